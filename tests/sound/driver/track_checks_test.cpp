// The tracks of a state image, judged before it loads: every image the driver leaves (at any
// instruction of the bank service among them) loads, a track pointer or a loop or call entry
// that names no sequence data is refused, and what the judge cannot see (a return the sequence
// makes from an empty stack) resets the sound board after the load instead of ending the
// program.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "driver_support.h"
#include "tests/support/bounded_child.h"
#include "tests/support/capture.h"

namespace {

// Track 3's loop/call stack: $3000 + 32 x 3 (the test program's stack table).
constexpr uint16_t stack_of_3 = synthetic_sound_stack_base + 32 * 3;
// Sound-CPU cycles of one frame of the host (58 frames a second), rounded up.
constexpr uint64_t frame_cycles = sound_cpu_hz / 58 + 1;

class TrackChecksTest : public DriverTest {
  protected:
    void SetUp() override {
        plant_driver_tables(rom);
        plant_voice_data(rom);
    }
    // Sound 1, a ticked track 3 at `at` that loads the instrument before every note: a loop of
    // 256 times the instrument command, a note length of one tick and a note.
    void start_instrument_tune(uint16_t at) {
        rom.put(at, {cmd_loop, 0x00, cmd_instrument, 0x80, 0x01, 0x74, cmd_loop_end});
        start_sound(at);
    }
    // Sound 1, a ticked track 3 reading from `at`, started from the idle loop.
    void start_sound(uint16_t at) {
        plant_sound(rom, 1, 0x6000, 0x08, 0x00, 0x01, 0x6100, {at});
        rom.put(0x6100, 0x01);
        reset_to_idle();
        latch(1);
    }
    // The sound CPU runs the library of ROM page 6 (the bank service and its loaders).
    bool in_library() const {
        return board.cpu.mpr[2] == 6 && board.cpu.pc >= 0x4200 && board.cpu.pc <= 0x45CC;
    }
    SoundBoard image_of_board() const {
        SoundBoard out;
        soundboard_save_image(&board, &out);
        return out;
    }
    uint8_t& track(uint16_t field, int t) { return ram(uint16_t(field + t)); }
};

// A tune that loads an instrument before every note, its sequence in each page the sequences
// lie in ($4E00 of ROM page 6 at $4000, and pages 3-6), is saved at every instruction of one
// bank service (mapping the five banks after page 6 at $6000-$FFFF among them) and at the
// idle loop after it: every image runs on trial and loads.
TEST_F(TrackChecksTest, ImagesSavedAtEveryInstructionOfTheBankServiceLoad) {
    for (uint16_t at : {0x4E00, 0x6200, 0x8200, 0xA200, 0xC200}) {
        SCOPED_TRACE(testing::Message() << "sequence at $" << std::hex << at);
        start_instrument_tune(at);
        SoundBoard other{};
        soundboard_init(&other, &regions);
        int images = 0, mapped_away = 0, refused = 0;
        std::string first_refusal;
        bool left = false;
        for (uint32_t i = 0; i < 2000000 && !left; ++i) {
            step();
            if (!in_library()) {
                left = images > 0;
                continue;
            }
            SoundBoard image = image_of_board();
            images += 1;
            mapped_away += image.cpu.mpr[7] != 0; // the service's own page registers
            const char* error = soundboard_trial_run(&board, &image, frame_cycles);
            if (!error) error = soundboard_load_image(&other, &image);
            if (error && !refused++) first_refusal = error;
        }
        ASSERT_TRUE(left);
        EXPECT_EQ(refused, 0) << "of " << images << " images; the first: " << first_refusal;
        EXPECT_GT(mapped_away, 0);
        EXPECT_GT(images, 50);
        ASSERT_TRUE(run_to(0xE0E6));
        SoundBoard idle = image_of_board();
        EXPECT_EQ(idle.ram[snd_ram_index(uint16_t(TrackRecord::flags + 3))] & track_active, 1);
        EXPECT_EQ(soundboard_trial_run(&board, &idle, 8 * frame_cycles), nullptr);
        soundboard_reset(&other);
    }
}

// A tune whose every step calls a subroutine that loops twice over an instrument load and a
// note of one tick, its sequences in each page the sequences lie in, is saved at every
// instruction for a quarter of a second: the steps push and pop the loop and call entries
// (the depth is written before the entry) and the instrument loads map the banks away. Every
// image loads.
TEST_F(TrackChecksTest, ImagesSavedAtEveryInstructionOfTheTracksStepsLoad) {
    for (uint16_t at : {0x4E00, 0x6200, 0x8200, 0xA200, 0xC200}) {
        SCOPED_TRACE(testing::Message() << "sequences at $" << std::hex << at);
        uint16_t sub = uint16_t(at + 0x40);
        rom.put(sub, {cmd_loop, 0x02, cmd_instrument, 0x80, 0x01, 0x74, cmd_loop_end,
                      cmd_return});
        rom.put(uint16_t(at + 0x80), {cmd_call, uint8_t(sub), uint8_t(sub >> 8), cmd_jump,
                                      uint8_t(at + 0x80), uint8_t((at + 0x80) >> 8)});
        start_sound(uint16_t(at + 0x80));
        int images = 0, refused = 0, pushed = 0;
        std::string first_refusal;
        uint64_t end = board.cycles_run + sound_cpu_hz / 4;
        uint8_t last_depth = 0;
        while (board.cycles_run < end) {
            step();
            SoundBoard image = image_of_board();
            images += 1;
            uint8_t depth = image.ram[snd_ram_index(uint16_t(TrackRecord::stack_depth + 3))];
            pushed += depth > last_depth;
            last_depth = depth;
            if (const char* error = soundboard_trial_run(&board, &image, 1))
                if (!refused++) first_refusal = error;
        }
        EXPECT_EQ(refused, 0) << "of " << images << " images; the first: " << first_refusal;
        EXPECT_GT(pushed, 10);
    }
}

// The rows change one image saved at the idle loop with the tune playing (track 3's loop entry
// on its stack), then ask the judge; each refusal has a row beside it that loads. The pages as
// the driver steps the tracks: $0000 the device page, $2000 the sound RAM, $4000 ROM page 6
// (its library at $4200-$45CC code), $6000-$DFFF ROM pages 1-4 (the interrupts' bytes map
// $A000 and $C000), $E000 the driver's own page 0.
TEST_F(TrackChecksTest, TrackPointersAndStackEntriesThatNameNoSequenceDataAreRefused) {
    start_instrument_tune(0x6200);
    soundboard_run_until(&board, board.cycles_run + 20 * frame_cycles);
    ASSERT_TRUE(run_to(0xE0E6));
    const SoundBoard saved = image_of_board();
    ASSERT_EQ(saved.ram[snd_ram_index(uint16_t(TrackRecord::stack_depth + 3))], 3);

    const char* pointer =
        "sound track 3's sequence pointer names no sequence data of the sound ROM";
    const char* stack =
        "sound track 3's loop and call stack names no sequence data of the sound ROM";
    auto ram_of = [](SoundBoard& b, uint16_t logical) -> uint8_t& {
        return b.ram[snd_ram_index(logical)];
    };
    // Track 3 waits 255 ticks (five seconds), past every trial here, reading from `at`.
    auto reading = [=](uint16_t at) {
        return [=](SoundBoard& b) {
            ram_of(b, uint16_t(TrackRecord::duration + 3)) = 0xFF;
            ram_of(b, uint16_t(TrackRecord::seq_ptr_lo + 3)) = uint8_t(at);
            ram_of(b, uint16_t(TrackRecord::seq_ptr_hi + 3)) = uint8_t(at >> 8);
        };
    };
    // The stack holds `bytes` (entries from the bottom up, pointer high byte first).
    auto stacked = [=](std::vector<uint8_t> bytes) {
        return [=](SoundBoard& b) {
            reading(0x6200)(b);
            ram_of(b, uint16_t(TrackRecord::stack_depth + 3)) = uint8_t(bytes.size());
            for (size_t i = 0; i < bytes.size(); ++i)
                ram_of(b, uint16_t(stack_of_3 + i)) = bytes[i];
        };
    };
    // The same in the heartbeat (interrupt mask 0xF9) with track `t` the one being stepped.
    auto in_step_of = [=](int t, std::vector<uint8_t> bytes) {
        return [=](SoundBoard& b) {
            stacked(bytes)(b);
            b.cpu.irq_mask = 0xF9 & 7;
            b.ram[snd_current_track] = uint8_t(t);
        };
    };
    // The live board's ROM with one of the driver's page register bytes changed.
    std::vector<uint8_t> rom_mpr4_7 = rom.image, rom_mpr4_8 = rom.image;
    std::vector<uint8_t> rom_irq6_7 = rom.image, rom_irq6_8 = rom.image;
    rom_mpr4_7[snd_mpr_bytes + 4 - 0xE000] = 7; // MPR4, ROM page 7: the last one
    rom_mpr4_8[snd_mpr_bytes + 4 - 0xE000] = 8; // just past the ROM's last page
    rom_irq6_7[snd_irq_mpr_bytes + 1 - 0xE000] = 7;
    rom_irq6_8[snd_irq_mpr_bytes + 1 - 0xE000] = 8;
    struct Case {
        const char* what;
        std::function<void(SoundBoard&)> change;
        const std::vector<uint8_t>* live_rom; // null: the program's own
        const char* error;
    } cases[] = {
        {"as saved", [](SoundBoard&) {}, nullptr, nullptr},
        {"in ROM page 6 at $4000", reading(0x4E00), nullptr, nullptr},
        {"past ROM page 6's library", reading(0x45CD), nullptr, nullptr},
        {"in ROM page 1 at $6000", reading(0x6000), nullptr, nullptr},
        {"in ROM page 2 at $8000", reading(0x8200), nullptr, nullptr},
        {"in ROM page 3 at $A000", reading(0xA200), nullptr, nullptr},
        {"in ROM page 4 at $C000", reading(0xC200), nullptr, nullptr},
        {"at the last byte before the driver's page", reading(0xDFFF), nullptr, nullptr},
        {"at the first byte of the driver's page", reading(0xE000), nullptr, pointer},
        {"in the driver's page", reading(0xE100), nullptr, pointer},
        {"at the driver's vectors", reading(0xFFF6), nullptr, pointer},
        {"at ROM page 6's library", reading(0x4200), nullptr, pointer},
        {"at the library's last byte", reading(0x45CC), nullptr, pointer},
        {"in the device page", reading(0x0010), nullptr, pointer},
        {"in the sound RAM", reading(0x2400), nullptr, pointer},
        {"inactive, in the driver's page",
         [=](SoundBoard& b) {
             reading(0xE100)(b);
             ram_of(b, uint16_t(TrackRecord::flags + 3)) = 0;
         },
         nullptr, nullptr},
        // The ROM's page register bytes, which the judge reads from the live board's ROM.
        {"at $8200, page 4 mapping ROM page 7", reading(0x8200), &rom_mpr4_7, nullptr},
        {"at $8200, page 4 mapping a page past the ROM", reading(0x8200), &rom_mpr4_8, pointer},
        {"at $C200, the interrupts mapping ROM page 7", reading(0xC200), &rom_irq6_7, nullptr},
        {"at $C200, the interrupts mapping a page past the ROM", reading(0xC200), &rom_irq6_8,
         pointer},
        // The loop/call stack: entries a loop end or a return takes the pointer from.
        {"an empty stack", stacked({}), nullptr, nullptr},
        {"a loop entry in the sequences", stacked({0x62, 0x02, 0x05}), nullptr, nullptr},
        {"a loop entry in the driver's page", stacked({0xE1, 0x00, 0x05}), nullptr, stack},
        {"a loop entry in the sound RAM", stacked({0x24, 0x00, 0x05}), nullptr, stack},
        {"a call entry in the sequences", stacked({0x62, 0x02}), nullptr, nullptr},
        {"a call entry in the driver's page", stacked({0xE1, 0x00}), nullptr, stack},
        {"a call entry at the device page", stacked({0x00, 0x10}), nullptr, stack},
        {"a loop, then a call", stacked({0x62, 0x02, 0x05, 0x80, 0x40}), nullptr, nullptr},
        {"a loop, then a call in the driver's page", stacked({0x62, 0x02, 0x05, 0xFE, 0x40}),
         nullptr, stack},
        {"a call, then a loop", stacked({0x80, 0x40, 0xA2, 0x00, 0x00}), nullptr, nullptr},
        {"two calls", stacked({0x80, 0x40, 0xA2, 0x00}), nullptr, nullptr},
        {"a lone byte", stacked({0x62}), nullptr, stack},
        // A loop start stores the depth before the entry: in the heartbeat's step of the track
        // the top entry may still be unwritten.
        {"a loop entry unwritten in the track's step", in_step_of(3, {0x62, 0x02, 0x05, 0, 0, 0}),
         nullptr, nullptr},
        {"a call entry unwritten in the track's step", in_step_of(3, {0x62, 0x02, 0x05, 0, 0}),
         nullptr, nullptr},
        {"a loop entry unwritten in another track's step",
         in_step_of(4, {0x62, 0x02, 0x05, 0, 0, 0}), nullptr, stack},
        {"the entry below the top unwritten in the track's step",
         in_step_of(3, {0, 0, 0x62, 0x02, 0x05}), nullptr, stack},
        {"a loop entry in ROM page 7 at $8000", stacked({0x82, 0x00, 0x05}), &rom_mpr4_7,
         nullptr},
        {"a loop entry in a page past the ROM", stacked({0x82, 0x00, 0x05}), &rom_mpr4_8, stack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoundBoard image = saved;
        c.change(image);
        SoundBoard live = board;
        if (c.live_rom) live.rom = c.live_rom->data();
        const char* error = soundboard_trial_run(&live, &image, 1000);
        EXPECT_EQ(error ? std::string(error) : "", c.error ? std::string(c.error) : "");
    }
}

// A return from an empty stack (a sequence the judge cannot read ahead of) takes the pointer
// from the two bytes below the stack's base + 256, here one at a command whose table entry names
// no handler: the image loads, the sound program leaves its code some five seconds on, and the
// loaded board is reset with its message at its own clock and runs on; an image saved after
// the reset loads. A board that no state loaded since its last reset ends the program there, as
// ever. Each run in a child process, where an end of the program ends only the child.
TEST_F(TrackChecksTest, LeavingTheCodeAfterALoadResetsTheSoundBoard) {
    rom.put(0x6600, {cmd_return});
    rom.put(0x6610, {0xDF}); // ticked: the command of entry 0x4F, past the test program's table
    start_instrument_tune(0x6200);
    soundboard_run_until(&board, board.cycles_run + 20 * frame_cycles);
    ASSERT_TRUE(run_to(0xE0E6));
    SoundBoard image = image_of_board();
    auto ram_of = [&](uint16_t logical) -> uint8_t& { return image.ram[snd_ram_index(logical)]; };
    ram_of(uint16_t(TrackRecord::duration + 3)) = 0xFF; // 255 ticks: 5.3 s
    ram_of(uint16_t(TrackRecord::seq_ptr_lo + 3)) = 0x00;
    ram_of(uint16_t(TrackRecord::seq_ptr_hi + 3)) = 0x66;
    ram_of(uint16_t(TrackRecord::stack_depth + 3)) = 0;
    ram_of(uint16_t(stack_of_3 + 0xFE)) = 0x66; // the return's pointer high byte
    ram_of(uint16_t(stack_of_3 + 0xFF)) = 0x10; //   and low byte
    // The reset names the address the program left its code at (where the command table's
    // entry led, read from a byte past the test program's table); the table below names it
    // exactly for an address it plants.
    const std::string said_before = "vorlane: the loaded state's sound program left its code at $";
    const std::string said_after = "): the sound board was reset\n";
    enum { reset_and_ran_on = 10, ran_on_silently = 20, refused = 30, wrong_after = 40 };
    struct Case {
        const char* what;
        // The board is reset after the load and its sound RAM is the image's by hand: no state
        // loaded the board since its last reset.
        bool planted_by_hand;
        int expected;
    } cases[] = {
        {"loaded", false, reset_and_ran_on},
        {"planted by hand after a reset", true, 3}, // the program's own run: the fatal stop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int code = run_in_bounded_child([&] {
            if (soundboard_trial_run(&board, &image, 8 * frame_cycles)) return int(refused);
            if (soundboard_load_image(&board, &image)) return int(refused);
            if (c.planted_by_hand) {
                soundboard_reset(&board);
                if (!run_to(0xE0E6, 100000)) return int(wrong_after);
                memcpy(board.ram, image.ram, sizeof board.ram);
            }
            uint64_t start = board.cycles_run;
            capture_stderr();
            // Frame by frame; in the frame of the reset the driver runs no more than that
            // frame's heartbeats (499.44 a second: 9 at most) from its reset on.
            int heartbeats_in_that_frame = -1;
            for (uint64_t t = start; t < start + 7 * sound_cpu_hz;) {
                t += frame_cycles;
                bool playing = board.ram[snd_ram_index(uint16_t(TrackRecord::flags + 3))] &
                               track_active;
                soundboard_run_until(&board, t);
                if (playing && !(board.ram[snd_ram_index(uint16_t(TrackRecord::flags + 3))] &
                                 track_active))
                    heartbeats_in_that_frame = board.ram[snd_tick_count];
            }
            std::string said = captured_stderr();
            if (said.empty()) return int(ran_on_silently);
            fputs(said.c_str(), stderr);
            // Reset at its clock: the time line goes on, the sound RAM starts again, and an
            // image saved now loads.
            SoundBoard after = image_of_board();
            bool named = said.size() > said_before.size() + said_after.size() &&
                         said.compare(0, said_before.size(), said_before) == 0 &&
                         said.compare(said.size() - said_after.size(), said_after.size(),
                                      said_after) == 0 &&
                         said.find('\n') == said.size() - 1;
            bool good = named && heartbeats_in_that_frame >= 0 &&
                        heartbeats_in_that_frame <= 9 &&
                        board.cycles_run >= start + 7 * sound_cpu_hz &&
                        after.cpu.clock == after.cycles_run &&
                        !(board.ram[snd_ram_index(uint16_t(TrackRecord::flags + 3))] &
                          track_active) &&
                        soundboard_trial_run(&board, &after, 8 * frame_cycles) == nullptr;
            return good ? int(reset_and_ran_on) : int(wrong_after);
        });
        EXPECT_EQ(code, c.expected);
    }
}

// A loaded state's data leads the sound program until every track it plays has stopped or been
// started anew by a sound, each step up to then reading on from where the state's pointer led:
// a fault of the program before that resets the board, with the address it left its code at
// named; one after it is the program's own and stops the program there, as does one after the
// board's next reset or set-up, and one after a load with no track playing once the first run
// after the load is over. The fault is planted by hand: the program counter at $2100, the
// sound RAM (MPR1 holds 0xF8 from the driver's reset: physical 0x1F0100), where no code is.
// The tune steps track 3 at every tick, some 48 a second (the tempo divider takes 120 off
// 1,250 at each of the 499.44 heartbeats a second), so a second of play steps it many times.
// Each run in a child process, where an end of the program ends only the child.
TEST_F(TrackChecksTest, TheLoadedStatesLeadEndsOnceItsTracksHaveEnded) {
    rom.put(0x6300, {0x01, 0x74, cmd_end_track}); // a note of one tick, then the track's end
    start_instrument_tune(0x6200);
    soundboard_run_until(&board, board.cycles_run + 20 * frame_cycles);
    ASSERT_TRUE(run_to(0xE0E6));
    const SoundBoard playing = image_of_board();
    ASSERT_EQ(playing.ram[snd_ram_index(uint16_t(TrackRecord::flags + 3))] & track_active, 1);
    auto ram_of = [](SoundBoard& b, uint16_t logical) -> uint8_t& {
        return b.ram[snd_ram_index(logical)];
    };
    SoundBoard waiting = playing;
    ram_of(waiting, uint16_t(TrackRecord::duration + 3)) = 0xFF; // 255 ticks: 5.3 s
    SoundBoard ending = playing; // its next step reads the end of the track
    ram_of(ending, uint16_t(TrackRecord::seq_ptr_lo + 3)) = 0x00;
    ram_of(ending, uint16_t(TrackRecord::seq_ptr_hi + 3)) = 0x63;
    SoundBoard silent = playing;
    ram_of(silent, uint16_t(TrackRecord::flags + 3)) = 0; // no track plays
    const std::string reset =
        "vorlane: the loaded state's sound program left its code at $2100 (physical 0x1F0100): "
        "the sound board was reset\n";
    enum { reset_and_ran_on = 10, refused = 30, wrong = 40, said_before_the_fault = 50 };
    enum After { nothing, second_of_play, frame_of_play, sound_again, board_reset, board_set_up };
    struct Case {
        const char* what;
        const SoundBoard* image;
        After after; // between the load and the fault
        int expected;
    } cases[] = {
        {"at once after the load", &playing, nothing, reset_and_ran_on},
        {"with its track playing on", &playing, second_of_play, reset_and_ran_on},
        {"with its track still waiting", &waiting, second_of_play, reset_and_ran_on},
        {"once its track has ended", &ending, second_of_play, 3},
        {"once the sound has started its track anew", &playing, sound_again, 3},
        {"with no track playing, at once", &silent, nothing, reset_and_ran_on},
        {"with no track playing, after a frame", &silent, frame_of_play, 3},
        {"after the board's reset", &playing, board_reset, 3},
        {"after the board's set-up", &playing, board_set_up, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int code = run_in_bounded_child([&] {
            if (soundboard_trial_run(&board, c.image, 8 * frame_cycles)) return int(refused);
            if (soundboard_load_image(&board, c.image)) return int(refused);
            capture_stderr();
            if (c.after == sound_again) latch(1);
            uint64_t t = board.cycles_run;
            int frames = c.after == frame_of_play ? 1 : c.after == nothing ? 0 : 58;
            if (c.after == board_reset || c.after == board_set_up) frames = 0;
            for (int f = 0; f < frames; ++f) soundboard_run_until(&board, t += frame_cycles);
            if (c.after == board_reset) soundboard_reset(&board);
            if (c.after == board_set_up) soundboard_init(&board, &regions);
            if (c.after == board_reset || c.after == board_set_up) {
                if (!run_to(0xE0E6, 100000)) return int(wrong);
                t = board.cycles_run;
            }
            if (!captured_stderr().empty()) return int(said_before_the_fault);
            capture_stderr();
            board.cpu.pc = 0x2100;
            if (board.cpu.mpr[1] != 0xF8 || h6280_runs_at(&board.cpu)) return int(wrong);
            soundboard_run_until(&board, t + frame_cycles);
            std::string said = captured_stderr();
            fputs(said.c_str(), stderr);
            bool good = said == reset && board.cycles_run >= t + frame_cycles &&
                        h6280_runs_at(&board.cpu) && !soundboard_led_by_state(&board);
            return good ? int(reset_and_ran_on) : int(wrong);
        });
        EXPECT_EQ(code, c.expected);
    }
}

} // namespace
