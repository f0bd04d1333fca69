// The sequencer pass: tempo ticks, gates and durations of ticked tracks, waits of timed
// tracks, the master-level rewrite, and a fixture song through the latch for one second.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "driver_support.h"
#include "tests/support/temp_folder.h"

namespace {

class TickTest : public DriverTest {
  protected:
    void SetUp() override {
        plant_driver_tables(rom);
        // Sound 1: a music header, track 3, volume 0, length 24, note 4 forever.
        plant_sound(rom, 1, 0x6000, 0x08, 0x00, 0x01, 0x6100, {0x6200});
        rom.put(0x6200, {cmd_volume, 0x00, 0x18, cmd_loop, 0x00, 0x74, cmd_loop_end});
        // Sound 2: a timed effect on track 5: a wait of 0x200, the end.
        plant_sound(rom, 2, 0x6010, 0x20, 0x00, 0x00, 0x6110, {0x6300});
        rom.put(0x6300, {0x02, cmd_end_track});
    }
    static void sink(void* user, int16_t left, int16_t right) {
        TickTest* t = static_cast<TickTest*>(user);
        t->samples.push_back(left);
        t->samples.push_back(right);
    }
    // Runs until `n` more heartbeats have ended.
    void heartbeats(int n) {
        uint8_t target = uint8_t(zp(snd_tick_count) + n);
        for (int i = 0; i < 100000 && zp(snd_tick_count) != target; ++i)
            soundboard_run_until(&board, board.cycles_run + 256);
        ASSERT_EQ(zp(snd_tick_count), target);
        ASSERT_TRUE(run_to(0xE0E6));
    }
    std::vector<int16_t> samples;
};

TEST_F(TickTest, FixtureSongKeysOnAtTheTicksOfItsNotes) {
    reset_to_idle();
    ram(fm_key_mask + 3) = 0x0F;
    ram(fm_connect + 3) = 0xC7;
    fm_setup_tone(&board.fm, 3, 0x4A, 0x00, 0x01);
    board.sample_sink = sink;
    // 125 heartbeats without a sound: short passes, one divider call each: 12 ticks.
    int counted_before = zp(snd_beat_tick);
    heartbeats(125);
    EXPECT_EQ(zp(snd_beat_tick) - counted_before, 12);
    latch(0x01);
    heartbeats(1);
    ASSERT_EQ(ram(SoundSlot::sound + 15), 1);
    int ticks_before = zp(snd_beat_tick); // the music start set the counters back
    fm_log.clear();
    samples.clear();
    // One second instruction by instruction: the passes that count a tick (the beat counter
    // runs on every tick) and the heartbeat of every key write.
    uint64_t start = board.cycles_run;
    int passes = 0;
    std::vector<int> ticks, ons, offs;
    uint8_t reg = 0;
    size_t seen_writes = 0;
    while (board.cycles_run < start + 2685000) {
        step();
        if (board.cpu.pc == 0xFDD0) ticks.push_back(passes);
        if (board.cpu.pc == 0xE1F7) ++passes; // after the heartbeat count
        for (; seen_writes < fm_log.size(); ++seen_writes) {
            const FmWrite& w = fm_log[seen_writes];
            if (w.port == 0) {
                reg = w.value;
            } else if (reg == 0x08) {
                if (w.value == 0x7B) ons.push_back(passes);
                else if (w.value == 0x03) offs.push_back(passes);
                else ADD_FAILURE() << "key register " << int(w.value);
            }
        }
    }
    ASSERT_GE(passes, 490);
    ASSERT_LE(passes, 500);
    ASSERT_GE(ticks.size(), 43u);
    // The first tick steps the track (its first duration is 1); each note lasts 24 ticks and
    // is keyed off after its gate of 18.
    std::vector<int> expect_on, expect_off;
    for (size_t k = 0; k < ticks.size(); k += 24) expect_on.push_back(ticks[k]);
    expect_off.push_back(ticks[0]);
    for (size_t k = 18; k < ticks.size(); k += 24) expect_off.push_back(ticks[k]);
    EXPECT_EQ(ons, expect_on);
    EXPECT_EQ(offs, expect_off);
    // The beat counters saw every tick: 24 ticks a beat, 4 beats a measure.
    int counted = ((zp(snd_measure) - 1) * 4 + zp(snd_beat) - 1) * 24 + zp(snd_beat_tick);
    EXPECT_EQ(counted, ticks_before + int(ticks.size()));

    // The output as a WAV: one second at 55,937 Hz, not silent.
    TempFolder folder("sound_driver_test");
    ASSERT_FALSE(folder.path.empty());
    std::string path = folder / "fixture.wav";
    {
        std::ofstream out(path, std::ios::binary);
        auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.put(char(v >> (8 * i))); };
        auto u16 = [&](uint16_t v) { out.put(char(v)); out.put(char(v >> 8)); };
        uint32_t bytes = uint32_t(samples.size() * 2);
        out.write("RIFF", 4); u32(36 + bytes); out.write("WAVEfmt ", 8); u32(16); u16(1); u16(2);
        u32(uint32_t(sound_output_hz)); u32(uint32_t(sound_output_hz * 4)); u16(4); u16(16);
        out.write("data", 4); u32(bytes);
        out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(bytes));
        ASSERT_TRUE(out.good());
    }
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    size_t frames = samples.size() / 2;
    EXPECT_NEAR(double(frames), 55937.0, 2.0);
    EXPECT_EQ(size_t(in.tellg()), 44 + frames * 4);
    int peak = 0;
    for (int16_t s : samples) peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 1000);
}

TEST_F(TickTest, LevelCommandRewritesTickedTracksInOnePass) {
    reset_to_idle();
    ram(fm_connect + 3) = 7;
    latch(0x01);
    heartbeats(2);
    fm_log.clear();
    latch(0x90); // attenuation 0x7F - 4 x 16 = 0x3F
    heartbeats(1);
    std::vector<FmRegister> levels;
    for (const FmRegister& r : fm_registers())
        if (r.reg >= 0x60 && r.reg < 0x80) levels.push_back(r);
    EXPECT_EQ(levels, (std::vector<FmRegister>{
                          {0x63, 0x3F, 0}, {0x6B, 0x3F, 0}, {0x73, 0x3F, 0}, {0x7B, 0x3F, 0}}));
    EXPECT_EQ(zp(snd_fm_level), 0x3F); // the change bit cleared after the pass
    fm_log.clear();
    heartbeats(1);
    for (const FmRegister& r : fm_registers()) EXPECT_FALSE(r.reg >= 0x60 && r.reg < 0x80);
}

TEST_F(TickTest, TimedTrackStepsWhenItsWaitIsUsedUp) {
    reset_to_idle();
    latch(0x02);
    heartbeats(1); // started and stepped at once (its first wait is 1): the wait 0x200
    EXPECT_EQ(ram(TrackRecord::flags + 5), 0x81);
    EXPECT_EQ(ram(TrackRecord::duration + 5), 0x02);
    EXPECT_EQ(ram(TrackRecord::note_length + 5), 0x00);
    heartbeats(1); // 436 of the 512 units
    EXPECT_EQ(ram(TrackRecord::flags + 5), 0x81);
    EXPECT_EQ(ram(TrackRecord::duration + 5) << 8 | ram(TrackRecord::note_length + 5), 512 - 436);
    heartbeats(1);
    EXPECT_EQ(ram(TrackRecord::flags + 5), 0); // the end of the track
    EXPECT_EQ(queue(2), (std::vector<uint8_t>{0x45}));
    EXPECT_EQ(ram(SoundSlot::sound + 15), 0); // its only track: the slot is free again
}

TEST_F(TickTest, ExactlyUsedUpWaitStepsInThePass) {
    reset_to_idle();
    for (int wait : {436, 437}) {
        ram(TrackRecord::flags + 5) = 0x81;
        ram(TrackRecord::seq_ptr_lo + 5) = 0x00;
        ram(TrackRecord::seq_ptr_hi + 5) = 0x63;
        ram(TrackRecord::note_length + 5) = uint8_t(wait);
        ram(TrackRecord::duration + 5) = uint8_t(wait >> 8);
        zp(snd_elapsed_time) = uint8_t(436);
        zp(snd_elapsed_time + 1) = uint8_t(436 >> 8);
        call(0xE5C9);
        EXPECT_EQ(ram(TrackRecord::seq_ptr_lo + 5), wait == 436 ? 0x01 : 0x00) << wait;
    }
    EXPECT_EQ(ram(TrackRecord::note_length + 5), 1); // 437 - 436 left
}

TEST_F(TickTest, RestartRequestThroughTheLatchEmptiesTheQueue) {
    reset_to_idle();
    latch(0x05);
    soundboard_run_until(&board, board.cycles_run + 1000); // taken in
    latch(0x00);
    soundboard_run_until(&board, board.cycles_run + 1000); // taken in
    latch(0x01);
    soundboard_run_until(&board, board.cycles_run + 1000); // taken in
    ASSERT_EQ(zp(snd_request_count), 3);
    heartbeats(1); // 0x05 is dropped
    EXPECT_EQ(zp(snd_request_count), 2);
    // The next pass takes 0x00: the driver starts again and the queued 0x01 is lost.
    for (int i = 0; i < 100000 && board.cpu.pc != 0xE000; ++i) step();
    ASSERT_EQ(board.cpu.pc, 0xE000);
    ASSERT_TRUE(run_to(0xE0E6));
    EXPECT_EQ(zp(snd_request_count), 0);
    heartbeats(3);
    EXPECT_EQ(ram(SoundSlot::sound + 15), 0);
    EXPECT_EQ(zp(snd_sound_started), 0);
}

TEST_F(TickTest, TiedNoteIsNotKeyedOffAndARestIsNotKeyedOn) {
    // Track 3 ticked: a tied note of length 2, then a rest of length 2, then the end.
    rom.put(0x6200, {0x02, cmd_tie, 0x74, cmd_rest, cmd_end_track});
    ram(fm_key_mask + 3) = 0x0F;
    reset_to_idle();
    ram(fm_key_mask + 3) = 0x0F;
    zp(snd_tempo_step) = 0xE2; // a tick every heartbeat
    zp(snd_tempo_step + 1) = 0x04;
    latch(0x01);
    fm_log.clear();
    heartbeats(1); // the start and the first tick: key off (gate 1), the tied note keyed on
    heartbeats(1); // gate 1 of the tied note runs out: no key off
    heartbeats(1); // its duration ends: note-off reported, the rest: no key on
    heartbeats(2);
    std::vector<int> keys;
    for (const FmRegister& r : fm_registers())
        if (r.reg == 0x08) keys.push_back(r.value);
    // Key off at the first step, key on of the tied note, key off by the rest command,
    // and the key off when the rest's gate runs out; then the end of the track keys off.
    EXPECT_EQ(keys, (std::vector<int>{0x03, 0x7B, 0x03, 0x03, 0x03}));
    EXPECT_EQ(ram(TrackRecord::flags + 3), 0);
}

} // namespace
