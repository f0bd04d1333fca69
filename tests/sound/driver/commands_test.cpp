// The sequence interpreters and commands: notes, lengths and gates, flow (loops and calls
// nest), key on and off, volume and its slide, the glide, direct pitch, operator levels and
// the tempo.
#include "driver_support.h"

namespace {

class CommandsTest : public DriverTest {
  protected:
    void SetUp() override {
        plant_driver_tables(rom);
        reset_to_idle();
        soundboard_run_until(&board, board.cycles_run + 1000); // past the reset's busy time
        fm_log.clear();
    }
    uint8_t& track(uint16_t field, int t) { return ram(uint16_t(field + t)); }
    // Plants a sequence for track t at `at` and makes the track active.
    void sequence(int t, const std::vector<uint8_t>& bytes, bool timed, uint16_t at = 0x6400) {
        rom.put(at, bytes); // the board reads the same image
        track(TrackRecord::seq_ptr_lo, t) = uint8_t(at);
        track(TrackRecord::seq_ptr_hi, t) = uint8_t(at >> 8);
        track(TrackRecord::flags, t) = timed ? 0x81 : 0x01;
        track(TrackRecord::stack_depth, t) = 0;
        track(TrackRecord::octave, t) = 4; // as a sound start leaves them
        if (!timed) track(TrackRecord::gate_ratio, t) = 0xC8;
    }
    // One step of track t.
    uint64_t step_track(int t, bool timed) {
        board.cpu.x = uint8_t(t);
        zp(snd_current_track) = uint8_t(t);
        return call(timed ? 0xE936 : 0xE68C);
    }
    uint16_t seq_ptr(int t) {
        return uint16_t(track(TrackRecord::seq_ptr_lo, t) | track(TrackRecord::seq_ptr_hi, t) << 8);
    }
    uint16_t pitch(int t) {
        return uint16_t(track(TrackRecord::pitch_note, t) << 8 | track(TrackRecord::pitch_frac, t));
    }
    // Calls a routine with X = t and returns the FM register writes it made.
    std::vector<FmRegister> fm_call(uint16_t entry, int t) {
        fm_log.clear();
        board.cpu.x = uint8_t(t);
        zp(snd_current_track) = uint8_t(t);
        call(entry);
        return fm_registers();
    }
};

TEST_F(CommandsTest, TickedNotesInAllFourRanges) {
    for (uint8_t note : {0x74, 0x84, 0xE4, 0xF4}) {
        sequence(3, {0x18, note, 0x55}, false);
        step_track(3, false);
        EXPECT_EQ(track(TrackRecord::note_length, 3), 0x18);
        EXPECT_EQ(track(TrackRecord::gate_length, 3), 18); // 24 x 0xC8 / 256
        EXPECT_EQ(track(TrackRecord::note, 3), 4 + 12 * 4) << int(note);
        EXPECT_EQ(seq_ptr(3), 0x6402); // after the note
    }
    // Ratio 0 gives gate length 1; length 0 too.
    sequence(3, {0x30, 0x70}, false);
    track(TrackRecord::gate_ratio, 3) = 0;
    step_track(3, false);
    EXPECT_EQ(track(TrackRecord::gate_length, 3), 1);
    sequence(3, {0x00, 0x70}, false);
    step_track(3, false);
    EXPECT_EQ(track(TrackRecord::gate_length, 3), 1);
}

TEST_F(CommandsTest, TimedWaitsAndNotes) {
    sequence(5, {0x10, 0x83}, true);
    step_track(5, true);
    EXPECT_EQ(track(TrackRecord::duration, 5), 0x10); // wait 0x1000
    EXPECT_EQ(track(TrackRecord::note_length, 5), 0);
    track(TrackRecord::duration, 5) = 0xFF; // what the tick left
    step_track(5, true);
    EXPECT_EQ(track(TrackRecord::note, 5), 3 + 48);
    EXPECT_EQ(track(TrackRecord::duration, 5), 0xFF); // a note leaves the wait alone
    EXPECT_EQ(seq_ptr(5), 0x6402);
}

TEST_F(CommandsTest, OctaveCommandsClamp) {
    struct Case { uint8_t start; std::vector<uint8_t> bytes; uint8_t expected; };
    const Case cases[] = {
        {7, {cmd_octave_up}, 7},          {0, {cmd_octave_down}, 0},
        {3, {cmd_octave_up}, 4},          {3, {cmd_octave_down}, 2},
        {3, {cmd_set_octave, 0x85}, 0},   {3, {cmd_set_octave, 0x0C}, 7},
        {3, {cmd_set_octave, 0x05}, 5},
    };
    for (const Case& k : cases) {
        std::vector<uint8_t> bytes = k.bytes;
        bytes.push_back(0x01);
        sequence(6, bytes, true);
        track(TrackRecord::octave, 6) = k.start;
        step_track(6, true);
        EXPECT_EQ(track(TrackRecord::octave, 6), k.expected)
            << int(k.start) << " " << int(bytes[0]);
    }
}

TEST_F(CommandsTest, GateRatioTieAndRest) {
    track(TrackRecord::note_length, 2) = 0x18;
    sequence(2, {cmd_gate_ratio, 0x80, cmd_tie, 0x70}, false);
    step_track(2, false);
    EXPECT_EQ(track(TrackRecord::gate_ratio, 2), 0x80);
    EXPECT_EQ(track(TrackRecord::gate_length, 2), 0x0C);
    EXPECT_EQ(track(TrackRecord::flags, 2), 0x09);
    track(TrackRecord::note_length, 2) = 1;
    sequence(2, {cmd_gate_ratio, 0xFF, 0x70}, false);
    step_track(2, false);
    EXPECT_EQ(track(TrackRecord::gate_length, 2), 1);
    // A rest keys off and ends the step after itself.
    sequence(2, {cmd_rest, 0x70}, false);
    std::vector<FmRegister> regs = fm_call(0xE68C, 2);
    EXPECT_EQ(regs, (std::vector<FmRegister>{{0x08, 0x02, 0}}));
    EXPECT_EQ(track(TrackRecord::flags, 2), 0x11);
    EXPECT_EQ(seq_ptr(2), 0x6401);
    // The note start skips the key on of a rest but loads the counts.
    track(TrackRecord::note_length, 2) = 0x20;
    track(TrackRecord::gate_length, 2) = 0x10;
    regs = fm_call(0xE91C, 2);
    EXPECT_TRUE(regs.empty());
    EXPECT_EQ(track(TrackRecord::duration, 2), 0x20);
    EXPECT_EQ(track(TrackRecord::gate_count, 2), 0x10);
}

TEST_F(CommandsTest, LoopsAndCallsNest) {
    rom.put(0x6500, {cmd_loop, 3, 0x81, cmd_loop_end, cmd_return});
    sequence(5, {cmd_call, 0x00, 0x65, 0x85, cmd_end_track}, true);
    track(TrackRecord::slot, 5) = 4;
    ram(SoundSlot::sound + 4) = 9;
    ram(SoundSlot::live_tracks + 4) = 2;
    ram(SoundSlot::track_mask_lo + 4) = 0x21;
    std::vector<int> depths, notes;
    for (int i = 0; i < 4; ++i) {
        step_track(5, true);
        depths.push_back(track(TrackRecord::stack_depth, 5));
        notes.push_back(track(TrackRecord::note, 5));
    }
    EXPECT_EQ(depths, (std::vector<int>{5, 5, 5, 0})); // call 2 + loop 3, then both popped
    EXPECT_EQ(notes, (std::vector<int>{49, 49, 49, 53}));
    EXPECT_EQ(seq_ptr(5), 0x6404); // reading resumed after the call's operands
    // The call entry: return pointer high, then low; the loop entry above it.
    EXPECT_EQ(ram(0x30A0), 0x64);
    EXPECT_EQ(ram(0x30A1), 0x03);
    EXPECT_EQ(ram(0x30A2), 0x65);
    EXPECT_EQ(ram(0x30A3), 0x02);
    step_track(5, true); // the end of the track
    EXPECT_EQ(track(TrackRecord::flags, 5), 0);
    EXPECT_EQ(seq_ptr(5), 0x6404); // not advanced
    EXPECT_EQ(queue(2), (std::vector<uint8_t>{0x45}));
    EXPECT_EQ(ram(SoundSlot::live_tracks + 4), 1);
    EXPECT_EQ(ram(SoundSlot::track_mask_lo + 4), 0x01);
    EXPECT_EQ(ram(SoundSlot::sound + 4), 9);
}

TEST_F(CommandsTest, LoopCountZeroPlaysTheBody256Times) {
    sequence(4, {cmd_loop, 0, 0x81, cmd_loop_end, 0x82}, true);
    int ones = 0;
    for (int i = 0; i < 300; ++i) {
        step_track(4, true);
        if (track(TrackRecord::note, 4) != 49) break;
        ++ones;
    }
    EXPECT_EQ(ones, 256);
    EXPECT_EQ(track(TrackRecord::note, 4), 50);
    EXPECT_EQ(track(TrackRecord::stack_depth, 4), 0);
}

TEST_F(CommandsTest, JumpReadsOnAtTheTarget) {
    rom.put(0x6600, 0x86);
    sequence(4, {cmd_jump, 0x00, 0x66, 0x81}, true);
    step_track(4, true);
    EXPECT_EQ(track(TrackRecord::note, 4), 54);
    EXPECT_EQ(seq_ptr(4), 0x6601);
}

TEST_F(CommandsTest, EndOfTrackReleasesItsSlot) {
    sequence(9, {cmd_end_track}, true);
    track(TrackRecord::slot, 9) = 4;
    ram(SoundSlot::sound + 4) = 7;
    ram(SoundSlot::live_tracks + 4) = 1;
    ram(SoundSlot::track_mask_hi + 4) = 0x06;
    ram(SoundSlot::track_mask_hi + 5) = 0x06;
    step_track(9, true);
    EXPECT_EQ(track(TrackRecord::flags, 9), 0);
    EXPECT_EQ(queue(2), (std::vector<uint8_t>{0x49}));
    EXPECT_EQ(ram(SoundSlot::live_tracks + 4), 0);
    EXPECT_EQ(ram(SoundSlot::sound + 4), 0); // the last track: the slot is free
    EXPECT_EQ(ram(SoundSlot::track_mask_hi + 4), 0x04);
    EXPECT_EQ(ram(SoundSlot::track_mask_hi + 5), 0x06);
    EXPECT_EQ(board.cpu.x, 9);
}

TEST_F(CommandsTest, KeyOnAndOff) {
    ram(fm_key_mask + 3) = 0x0F;
    EXPECT_EQ(fm_call(0xEC51, 3), (std::vector<FmRegister>{{0x08, 0x7B, 0}}));
    EXPECT_EQ(fm_call(0xEC29, 3), (std::vector<FmRegister>{{0x08, 0x03, 0}}));
    // The LFO-sync flag: register 1 gets 2 and then 0, one address write for it.
    ram(fm_lfo_sens + 3) = 0x80;
    fm_log.clear();
    std::vector<FmRegister> regs = fm_call(0xEC51, 3);
    EXPECT_EQ(regs, (std::vector<FmRegister>{{0x08, 0x7B, 0}, {0x01, 0x02, 0}, {0x01, 0x00, 0}}));
    int addresses = 0;
    for (const FmWrite& w : fm_log) addresses += w.port == 0;
    EXPECT_EQ(addresses, 2);
    EXPECT_EQ(fm_call(0xEC51, 0), (std::vector<FmRegister>{{0x08, 0x00, 0}}));
    for (int t = 8; t < 16; ++t) {
        EXPECT_TRUE(fm_call(0xEC51, t).empty()) << t;
        EXPECT_TRUE(fm_call(0xEC29, t).empty()) << t;
        EXPECT_EQ(board.cpu.x, t);
    }
}

TEST_F(CommandsTest, FmVolumeWriterCases) {
    struct Case {
        uint8_t algorithm; // 7: every operator a carrier; 0: only the operator of index 3
        uint8_t tl[4];
        uint8_t offset[4];
        uint8_t level;
        uint8_t expected[4];
    };
    const Case cases[] = {
        {7, {0x10, 0x10, 0x10, 0x10}, {0, 0, 0, 0}, 0x20, {0x30, 0x30, 0x30, 0x30}},
        {0, {0x10, 0x10, 0x10, 0x10}, {0, 0, 0, 0}, 0x20, {0x10, 0x10, 0x10, 0x30}},
        {7, {0x70, 0x70, 0x70, 0x70}, {0x20, 0x20, 0x20, 0x20}, 0x00, {0x7F, 0x7F, 0x7F, 0x7F}},
        {7, {0x70, 0x70, 0x70, 0x70}, {0x20, 0x20, 0x20, 0x20}, 0x35, {0x7F, 0x7F, 0x7F, 0x7F}},
        {0, {0x08, 0x08, 0x08, 0x08}, {0xF0, 0xF0, 0xF0, 0xF0}, 0x40, {0x00, 0x00, 0x00, 0x40}},
        {7, {0x60, 0x00, 0x64, 0x05}, {0x00, 0x00, 0x3B, 0xE3}, 0x30, {0x7F, 0x30, 0x7F, 0x30}},
    };
    for (const Case& k : cases) {
        const int ch = 5;
        ram(uint16_t(fm_connect + ch)) = uint8_t(0xC0 | k.algorithm);
        for (int op = 0; op < 4; ++op) {
            ram(uint16_t(fm_tl + ch + 8 * op)) = k.tl[op];
            ram(uint16_t(fm_level_offset + ch + 8 * op)) = k.offset[op];
        }
        zp(snd_temp_a) = k.level;
        board.cpu.y = 0x44;
        std::vector<FmRegister> regs = fm_call(0xEA6E, ch);
        ASSERT_EQ(regs.size(), 4u);
        for (int op = 0; op < 4; ++op)
            EXPECT_EQ(regs[op], (FmRegister{uint8_t(0x65 + 8 * op), k.expected[op], 0}))
                << "algorithm " << int(k.algorithm) << " operator " << op;
        EXPECT_EQ(board.cpu.x, ch);
        EXPECT_EQ(board.cpu.y, 0x44);
    }
}

TEST_F(CommandsTest, ScaleVolumeByTrackKind) {
    struct Case { int track; uint8_t volume, fm_level, chip2_level, adpcm1, expected; };
    const Case cases[] = {
        {0, 0x30, 0x00, 0x00, 0x00, 0x30}, {7, 0x01, 0xFF, 0x00, 0x00, 0x7F},
        {3, 0xF0, 0xA0, 0x00, 0x00, 0x10}, {2, 0x7F, 0x83, 0x00, 0x00, 0x7F},
        {9, 0x10, 0x7F, 0x85, 0x00, 0x15}, {13, 0x70, 0x00, 0x90, 0x00, 0x7F},
        {15, 0x30, 0x7F, 0x7F, 0x80, 0x30}, {15, 0x30, 0x00, 0x00, 0x87, 0xA0},
        {14, 0xA0, 0x00, 0x00, 0x87, 0x10},
    };
    for (const Case& k : cases) {
        zp(snd_fm_level) = k.fm_level;
        zp(snd_chip2_level) = k.chip2_level;
        zp(snd_adpcm1_atten) = k.adpcm1;
        board.cpu.a = k.volume;
        board.cpu.x = uint8_t(k.track);
        board.cpu.y = 0x66;
        call(0xF4DA);
        EXPECT_EQ(board.cpu.a, k.expected) << "track " << k.track << " volume " << int(k.volume);
        EXPECT_EQ(zp(snd_work_level), k.volume);
        EXPECT_EQ(board.cpu.x, k.track);
        EXPECT_EQ(board.cpu.y, 0x66);
    }
}

TEST_F(CommandsTest, VolumeCommandWithTheSlideOffRewritesAtOnce) {
    ram(fm_connect + 2) = 7;
    sequence(2, {cmd_volume, 0x25, 0x01}, true);
    fm_log.clear();
    step_track(2, true);
    EXPECT_EQ(track(TrackRecord::volume, 2), 0x25);
    EXPECT_EQ(track(TrackRecord::current_volume, 2), 0x25);
    EXPECT_EQ(queue(2), (std::vector<uint8_t>{0x12}));
    std::vector<FmRegister> regs = fm_registers();
    ASSERT_EQ(regs.size(), 4u);
    for (int op = 0; op < 4; ++op)
        EXPECT_EQ(regs[op], (FmRegister{uint8_t(0x62 + 8 * op), 0x25, 0}));
    // With the slide on only the target changes.
    track(TrackRecord::slide, 2) = 0x90;
    sequence(2, {cmd_volume, 0x40, 0x01}, true);
    step_track(2, true);
    EXPECT_EQ(track(TrackRecord::volume, 2), 0x40);
    EXPECT_EQ(track(TrackRecord::current_volume, 2), 0x25);
}

// The volume command rewrites the carriers of the track's chip: tracks 0-7 the FM chip's
// channel (registers 0x60, 0x68, 0x70, 0x78 + channel), tracks 8-10 the second chip's
// (0x40, 0x44, 0x48, 0x4C + channel); all four operators are carriers of algorithm 7, at total
// level 0x10 without offsets: 0x10 + the volume 0x25.
TEST_F(CommandsTest, VolumeCommandWritesTheCarriersOfTheTracksChip) {
    for (int t : {0, 7, 8, 10}) {
        SCOPED_TRACE(t);
        const bool fm = t < 8;
        for (int op = 0; op < 4; ++op) {
            if (fm) {
                ram(uint16_t(fm_tl + t + 8 * op)) = 0x10;
                ram(uint16_t(fm_level_offset + t + 8 * op)) = 0;
            } else {
                ram(uint16_t(opn_tl - 8 + t + 4 * op)) = 0x10;
                ram(uint16_t(opn_level_offset - 8 + t + 4 * op)) = 0;
            }
        }
        if (fm) ram(uint16_t(fm_connect + t)) = 7;
        else ram(uint16_t(opn_algorithm - 8 + t)) = 7;
        sequence(t, {cmd_volume, 0x25, 0x01}, true);
        clear_chip_logs();
        step_track(t, true);
        std::vector<FmRegister> carriers;
        for (int op = 0; op < 4; ++op) {
            uint8_t reg = fm ? uint8_t(0x60 + t + 8 * op) : uint8_t(0x40 + t - 8 + 4 * op);
            carriers.push_back({reg, 0x35, 0});
        }
        EXPECT_EQ(fm_registers(), fm ? carriers : std::vector<FmRegister>{});
        EXPECT_EQ(opn_registers(false), fm ? std::vector<FmRegister>{} : carriers);
        EXPECT_EQ(track(TrackRecord::current_volume, t), 0x25);
    }
}

TEST_F(CommandsTest, SlideStepsTowardTheTargetAndStopsOnIt) {
    track(TrackRecord::slide, 1) = 0xC0; // speed 0x40
    track(TrackRecord::current_volume, 1) = 0x10;
    track(TrackRecord::volume, 1) = 0x12;
    std::vector<int> current;
    for (int i = 0; i < 9; ++i) {
        fm_call(0xE8CF, 1);
        current.push_back(track(TrackRecord::current_volume, 1));
    }
    EXPECT_EQ(current, (std::vector<int>{0x10, 0x10, 0x10, 0x11, 0x11, 0x11, 0x11, 0x12, 0x12}));
    EXPECT_TRUE(fm_registers().empty()); // at the target nothing is written
    // Down, with a step that would pass the target.
    track(TrackRecord::slide, 1) = 0xFF;
    track(TrackRecord::volume_frac, 1) = 0x00;
    track(TrackRecord::volume, 1) = 0x11;
    fm_call(0xE8CF, 1);
    EXPECT_EQ(track(TrackRecord::current_volume, 1), 0x11);
    // 0x00 - 0x7F, the borrow taken from the volume
    EXPECT_EQ(track(TrackRecord::volume_frac, 1), 0x81);
    // Speed 0 never moves.
    track(TrackRecord::slide, 1) = 0x80;
    track(TrackRecord::volume, 1) = 0x20;
    fm_call(0xE8CF, 1);
    EXPECT_EQ(track(TrackRecord::current_volume, 1), 0x11);
}

TEST_F(CommandsTest, ToneVolumeWriterValues) {
    struct Case { uint8_t volume, chip2_level, written; };
    const Case cases[] = {
        {0x0F, 0x00, 0x0F}, {0x0F, 0x83, 0x00}, {0x10, 0xFF, 0x10}, {0x0C, 0x10, 0x0A}};
    for (const Case& k : cases) {
        track(TrackRecord::volume, 12) = k.volume;
        zp(snd_chip2_level) = k.chip2_level;
        board.cpu.p |= h6280_flag_i | h6280_flag_c;
        board.cpu.x = 12;
        h6280_push(&board.cpu, 0xE0);
        h6280_push(&board.cpu, 0xE5);
        board.cpu.pc = 0xEAFD;
        ASSERT_TRUE(run_to(0xF537, 100));
        EXPECT_EQ(board.cpu.a, 12 - 3); // the tone channel's volume register
        ASSERT_TRUE(run_to(0xF538, 100));
        EXPECT_EQ(board.cpu.a, k.written) << int(k.volume) << " " << int(k.chip2_level);
        ASSERT_TRUE(run_to(0xE0E6, 100));
    }
    // The volume update writes nothing for tone and ADPCM tracks.
    for (int t = 11; t < 16; ++t) EXPECT_TRUE(fm_call(0xEA62, t).empty());
}

TEST_F(CommandsTest, GlideEndsExactlyOnTheTarget) {
    struct Case { uint16_t from, to; uint8_t step; std::vector<uint16_t> path; };
    const Case cases[] = {
        {0x3000, 0x3100, 0x40, {0x3040, 0x3080, 0x30C0, 0x3100}},
        {0x3000, 0x3100, 0x30, {0x3030, 0x3060, 0x3090, 0x30C0, 0x30F0, 0x3100}},
        {0x3100, 0x3000, 0x70, {0x3090, 0x3020, 0x3000}},
        {0x30F8, 0x3105, 0x7F, {0x3105}},
    };
    for (const Case& k : cases) {
        track(TrackRecord::glide, 0) = uint8_t(0x80 | k.step);
        track(TrackRecord::note, 0) = uint8_t(k.to >> 8);
        track(TrackRecord::detune_coarse, 0) = 0;
        track(TrackRecord::detune_fine, 0) = uint8_t(k.to);
        track(TrackRecord::pitch_note, 0) = uint8_t(k.from >> 8);
        track(TrackRecord::pitch_frac, 0) = uint8_t(k.from);
        std::vector<uint16_t> path;
        for (size_t i = 0; i < k.path.size(); ++i) {
            std::vector<FmRegister> regs = fm_call(0xE865, 0);
            path.push_back(pitch(0));
            ASSERT_EQ(regs.size(), 2u);
            EXPECT_EQ(regs[0].reg, 0x28);
            EXPECT_EQ(regs[1], (FmRegister{0x30, uint8_t(pitch(0)), 0}));
        }
        EXPECT_EQ(path, k.path);
        EXPECT_TRUE(fm_call(0xE865, 0).empty()); // on the target: no more writes
    }
}

TEST_F(CommandsTest, NotesSetThePitchFromTheKeyCodeTables) {
    // Note 1 in octave 4 (49 = octave 4, semitone 1) with the glide off, detune +1 semitone
    // and fraction 0x40: pitch 50:0x40, key code octave 4 | code of semitone 2.
    track(TrackRecord::detune_coarse, 1) = 1;
    track(TrackRecord::detune_fine, 1) = 0x40;
    sequence(1, {0x81}, true);
    fm_log.clear();
    step_track(1, true);
    EXPECT_EQ(pitch(1), 0x3240);
    EXPECT_EQ(fm_registers(), (std::vector<FmRegister>{{0x29, 0x41, 0}, {0x31, 0x40, 0}}));
    // Semitone 0 takes the octave adjustment of its table: note 48 is octave 3 in the code.
    track(TrackRecord::detune_coarse, 1) = 0;
    track(TrackRecord::detune_fine, 1) = 0;
    sequence(1, {0x80}, true);
    fm_log.clear();
    step_track(1, true);
    EXPECT_EQ(fm_registers(), (std::vector<FmRegister>{{0x29, 0x3E, 0}, {0x31, 0x00, 0}}));
    // With the glide on a note rewrites the old pitch.
    track(TrackRecord::glide, 1) = 0x80;
    sequence(1, {0x85}, true);
    fm_log.clear();
    step_track(1, true);
    EXPECT_EQ(pitch(1), 0x3000);
    EXPECT_EQ(track(TrackRecord::note, 1), 53);
    EXPECT_EQ(fm_registers(), (std::vector<FmRegister>{{0x29, 0x3E, 0}, {0x31, 0x00, 0}}));
}

TEST_F(CommandsTest, DirectPitchOnAnFmTrack) {
    sequence(2, {cmd_set_pitch_word, 0x83, 60, 0x01}, true);
    step_track(2, true);
    // 60 = 5 x 12: semitone 0, octave 5 + the table's -1.
    EXPECT_EQ(fm_registers(), (std::vector<FmRegister>{{0x2A, 0x4E, 0}, {0x32, 0x80, 0}}));
    EXPECT_EQ(track(TrackRecord::octave, 2), 60);
    struct Case { std::vector<uint8_t> bytes; uint16_t before, after; };
    const Case cases[] = {
        {{cmd_add_pitch_word, 1}, 0x12FF, 0x1300}, {{cmd_sub_pitch_word, 1}, 0x1300, 0x12FF},
        {{cmd_add_coarse, 0xFF}, 0x0577, 0x0477},  {{cmd_sub_coarse, 2}, 0x0177, 0xFF77},
        {{cmd_add_pitch_word, 0xFF}, 0xFFFF, 0x00FE},
    };
    for (int t : {2, 9, 12, 15}) {
        for (const Case& k : cases) {
            std::vector<uint8_t> bytes = k.bytes;
            bytes.push_back(0x01);
            sequence(t, bytes, true);
            track(TrackRecord::octave, t) = uint8_t(k.before >> 8);
            track(TrackRecord::direct_fine, t) = uint8_t(k.before);
            fm_log.clear();
            step_track(t, true);
            EXPECT_EQ(track(TrackRecord::octave, t) << 8 | track(TrackRecord::direct_fine, t),
                      k.after);
            EXPECT_EQ(fm_registers().size(), t < 8 ? 2u : 0u);
            EXPECT_EQ(seq_ptr(t), 0x6400 + k.bytes.size() + 1);
        }
    }
}

// The direct pitch goes to the chip of the track's kind, and only there: track 7 is the last
// of the FM chip's, track 8 the first of the second chip's, track 11 the first tone track (its
// period pair). Set to low 0x57 or 0x40, high 50 on the test program's tables:
//   FM track 7: 50 = 4 x 12 + 2: key code (4 + 0) << 4 | code 1 = 0x41 to 0x2F; 0x57 & 0xFC =
//     0x54 to 0x37;
//   second-chip tracks 8 and 10 (channel 0 and 2): semitone 50, octave 4, s 2: f = 0x2B2 +
//     0x28 x 0x40 / 256 = 0x2BC, block 2: high 0x12 to 0xA4 + ch, low 0xBC to 0xA0 + ch;
//   tone track 11: register 0 = the low byte 0x40, register 1 = the high byte 50 (0x32).
TEST_F(CommandsTest, DirectPitchReachesTheChipOfItsTrackOnly) {
    struct Case {
        int track;
        uint8_t low;
        std::vector<FmRegister> fm, second_chip;
    };
    const Case cases[] = {
        {7, 0x57, {{0x2F, 0x41, 0}, {0x37, 0x54, 0}}, {}},
        {8, 0x40, {}, {{0xA4, 0x12, 0}, {0xA0, 0xBC, 0}}},
        {10, 0x40, {}, {{0xA6, 0x12, 0}, {0xA2, 0xBC, 0}}},
        {11, 0x40, {}, {{0x00, 0x40, 0}, {0x01, 0x32, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.track);
        sequence(c.track, {cmd_set_pitch_word, c.low, 50, 0x01}, true);
        clear_chip_logs();
        step_track(c.track, true);
        EXPECT_EQ(fm_registers(), c.fm);
        EXPECT_EQ(opn_registers(false), c.second_chip);
        EXPECT_EQ(track(TrackRecord::octave, c.track), 50);
        EXPECT_EQ(track(TrackRecord::direct_fine, c.track), c.low);
    }
}

TEST_F(CommandsTest, PairCommandsKeepTheTrack) {
    sequence(3, {cmd_set_pair, 2, 0x40, 0xF4, cmd_add_pair, 2, 0xC0, cmd_add_pair_semitone, 1, 5,
                 cmd_sub_pair_semitone, 1, 7, cmd_sub_pair, 3, 1, 0x83},
             true);
    step_track(3, true);
    EXPECT_EQ(ram(opn_pair_fine + 2), 0x00);
    EXPECT_EQ(ram(opn_pair_semitone + 2), 0xF5);
    EXPECT_EQ(ram(opn_pair_semitone + 1), 0xFE);
    EXPECT_EQ(ram(opn_pair_fine + 3), 0xFF);
    EXPECT_EQ(ram(opn_pair_semitone + 3), 0xFF);
    EXPECT_EQ(track(TrackRecord::note, 3), 3 + 48); // the note went to track 3
    EXPECT_EQ(seq_ptr(3), 0x6411);
}

// A pair command writes the pair's two frequency registers to the second chip: its high
// register from the pair table (0xA4, 0xA5, 0xA6, 0xAC) and the one four below. On the test
// program's tables (f-number 0x268 + 37 s, slope 0x24 + 2 s by semitone s):
//   pair 0, semitone 30, fine 0x80: octave 2, s 6: f = 0x346 + 0x30 x 0x80 / 256 = 0x35E,
//     block 0: high 0x03, low 0x5E;
//   pair 3, semitone 50, fine 0x40: octave 4, s 2: f = 0x2B2 + 0x28 x 0x40 / 256 = 0x2BC,
//     block 2: high 0x12, low 0xBC;
//   pair 1, semitone -13, fine 0: octave -1, s 1: f = 0x28D shifted right 3 = 0x51, block 0.
TEST_F(CommandsTest, PairCommandWritesThePairsRegistersToTheSecondChip) {
    struct Case {
        uint8_t pair, fine, semitone;
        std::vector<FmRegister> writes;
    };
    const Case cases[] = {
        {0, 0x80, 30, {{0xA4, 0x03, 0}, {0xA0, 0x5E, 0}}},
        {3, 0x40, 50, {{0xAC, 0x12, 0}, {0xA8, 0xBC, 0}}},
        {1, 0x00, 0xF3, {{0xA5, 0x00, 0}, {0xA1, 0x51, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.pair));
        sequence(3, {cmd_set_pair, c.pair, c.fine, c.semitone, 0x01}, true);
        clear_chip_logs();
        step_track(3, true);
        EXPECT_EQ(opn_registers(false), c.writes);
        EXPECT_TRUE(fm_registers().empty());
        EXPECT_EQ(board.cpu.x, 3) << "the track stays selected";
    }
}

TEST_F(CommandsTest, OperatorLevelCommands) {
    // Track 9, operator 0 (offset 0 in the test table: index 9).
    ram(opn_algorithm - 8 + 9) = 7;
    ram(opn_tl - 8 + 9) = 0x20;
    zp(snd_chip2_level) = 0xFF;
    sequence(9, {cmd_set_operator_level, 0, 0x10, 0x01}, true);
    step_track(9, true);
    EXPECT_EQ(ram(opn_level_offset - 8 + 9), 0x10);
    ram(opn_level_offset - 8 + 9) = 0x20;
    sequence(9, {cmd_add_operator_level, 0, 0xF0, 0x01}, true);
    step_track(9, true);
    EXPECT_EQ(ram(opn_level_offset - 8 + 9), 0x10);
    sequence(9, {cmd_sub_operator_level, 1, 0x01, 0x01}, true); // operator 1: index 17
    step_track(9, true);
    EXPECT_EQ(ram(opn_level_offset - 8 + 17), 0xFF);
    EXPECT_EQ(board.cpu.x, 9);
    // FM tracks read no operand: the next byte is a wait.
    sequence(4, {cmd_add_operator_level, 0x05, 0x86}, true);
    step_track(4, true);
    EXPECT_EQ(track(TrackRecord::duration, 4), 0x05);
    // Tone tracks change the volume.
    track(TrackRecord::volume, 12) = 0xF8;
    sequence(12, {cmd_add_operator_level, 0x10, cmd_sub_operator_level, 0x03, 0x01}, true);
    step_track(12, true);
    EXPECT_EQ(track(TrackRecord::volume, 12), 0x05);
    sequence(12, {cmd_set_operator_level, 0x0B, 0x01}, true);
    step_track(12, true);
    EXPECT_EQ(track(TrackRecord::volume, 12), 0x0B);
}

TEST_F(CommandsTest, OperatorLevelWrittenValue) {
    struct Case { uint8_t algorithm, chip2_level, written; };
    // Set 0x10 on TL 0x20: 0x30; a carrier adds the level's 7 bits, at most 0x7F.
    const Case cases[] = {{7, 0xFF, 0x7F}, {0, 0xFF, 0x30}, {7, 0x85, 0x35}};
    for (const Case& k : cases) {
        ram(opn_algorithm - 8 + 9) = k.algorithm;
        ram(opn_tl - 8 + 9) = 0x20;
        zp(snd_chip2_level) = k.chip2_level;
        sequence(9, {cmd_set_operator_level, 0, 0x10, 0x01}, true);
        track(TrackRecord::flags, 9) = 0x81;
        zp(snd_current_track) = 9;
        board.cpu.x = 9;
        board.cpu.p |= h6280_flag_i;
        h6280_push(&board.cpu, 0xE0);
        h6280_push(&board.cpu, 0xE5);
        board.cpu.pc = 0xE936;
        ASSERT_TRUE(run_to(0xF537, 200));
        EXPECT_EQ(board.cpu.a, 0x38 + 9); // the operator's level register
        ASSERT_TRUE(run_to(0xF538, 200));
        EXPECT_EQ(board.cpu.a, k.written);
        ASSERT_TRUE(run_to(0xE0E6, 1000));
    }
    // A non-carrier sum is masked to 7 bits, not limited.
    ram(opn_algorithm - 8 + 9) = 0;
    ram(opn_tl - 8 + 9) = 0x80;
    sequence(9, {cmd_set_operator_level, 0, 0x10, 0x01}, true);
    board.cpu.x = 9;
    h6280_push(&board.cpu, 0xE0);
    h6280_push(&board.cpu, 0xE5);
    board.cpu.pc = 0xE936;
    ASSERT_TRUE(run_to(0xF538, 200));
    EXPECT_EQ(board.cpu.a, 0x10);
    ASSERT_TRUE(run_to(0xE0E6, 1000));
}

TEST_F(CommandsTest, TempoCommandSetsTheStepWithTheTrim) {
    sequence(0, {cmd_tempo, 0xF0, 0x00, 0x01}, true);
    step_track(0, true);
    EXPECT_EQ(zp16(snd_base_tempo), 0xF0);
    EXPECT_EQ(zp16(snd_tempo_step), 240);
    EXPECT_EQ(queue(1), (std::vector<uint8_t>{0x30}));
    zp(snd_tempo_trim) = 0xC0; // -64
    sequence(0, {cmd_tempo, 0xF0, 0x00, 0x01}, true);
    step_track(0, true);
    EXPECT_EQ(zp16(snd_tempo_step), 176);
    EXPECT_EQ(board.cpu.x, 0);
}

TEST_F(CommandsTest, LoadVoiceOnAnFmTrackOnlySkipsItsOperands) {
    sequence(3, {cmd_load_opn_voice, 0x34, 0x12, 0x01}, true);
    step_track(3, true);
    EXPECT_EQ(seq_ptr(3), 0x6404);
    EXPECT_EQ(zp16(snd_voice_ptr), 0x1234);
}

} // namespace
