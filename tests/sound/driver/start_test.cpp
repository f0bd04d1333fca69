// The sound start: the header's tracks, the override rules, the slot claim, the music start
// and the tone-test requests.
#include "driver_support.h"

namespace {

class StartTest : public DriverTest {
  protected:
    void SetUp() override { plant_driver_tables(rom); }
    // Queues requests as the intake would and runs one start.
    uint64_t start(std::initializer_list<uint8_t> requests) {
        for (uint8_t r : requests) {
            ram(uint16_t(snd_request_fifo + zp(snd_request_write))) = r;
            zp(snd_request_write) = (zp(snd_request_write) + 1) & 15;
            ++zp(snd_request_count);
        }
        return call(0xE306);
    }
    uint8_t flags(int t) { return ram(uint16_t(TrackRecord::flags + t)); }
    uint8_t sound(int slot) { return ram(uint16_t(SoundSlot::sound + slot)); }
    void no_marks() {
        for (int s = 0; s < 16; ++s) EXPECT_EQ(sound(s) & 0x80, 0) << s;
    }
};

TEST_F(StartTest, TickedHeaderStartsItsTracksAndCopiesTheTable) {
    plant_sound(rom, 1, 0x6000, 0x03, 0x00, 0x01, 0x6100, {0x6200, 0x6300});
    for (int i = 0; i < 16; ++i) rom.put(uint16_t(0x6009 + i), uint8_t(0xA0 + i));
    reset_to_idle();
    start({1});
    EXPECT_EQ(sound(15), 1); // the first sound lands in slot 15
    EXPECT_EQ(ram(SoundSlot::live_tracks + 15), 2);
    EXPECT_EQ(ram(SoundSlot::track_mask_lo + 15), 0x03);
    for (int t = 0; t < 2; ++t) {
        uint16_t seq = t ? 0x6300 : 0x6200;
        EXPECT_EQ(ram(uint16_t(TrackRecord::seq_ptr_lo + t)), uint8_t(seq));
        EXPECT_EQ(ram(uint16_t(TrackRecord::seq_ptr_hi + t)), uint8_t(seq >> 8));
        EXPECT_EQ(flags(t), 0x01);
        EXPECT_EQ(ram(uint16_t(TrackRecord::note_length + t)), 0x18);
        EXPECT_EQ(ram(uint16_t(TrackRecord::duration + t)), 1);
        EXPECT_EQ(ram(uint16_t(TrackRecord::gate_count + t)), 1);
        EXPECT_EQ(ram(uint16_t(TrackRecord::gate_ratio + t)), 0xC8);
        EXPECT_EQ(ram(uint16_t(TrackRecord::octave + t)), 4);
        EXPECT_EQ(ram(uint16_t(TrackRecord::slot + t)), 15);
    }
    EXPECT_EQ(flags(2), 0);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(ram(uint16_t(snd_header_table + i)), 0xA0 + i);
    EXPECT_EQ(queue(1), (std::vector<uint8_t>{0x20, 0x30, 0x40, 0x50, 0x51, 0x60, 0x61, 0x70}));
    EXPECT_EQ(zp(snd_beat), 1);
    EXPECT_EQ(zp16(snd_measure), 0x0001);
    EXPECT_EQ(zp(snd_sound_started), 1);
    EXPECT_EQ(zp(snd_request_count), 0);
    // A music header turns every FM operator down before the tracks start.
    std::vector<FmRegister> regs = fm_registers();
    ASSERT_GE(regs.size(), 32u);
    for (int r = 0; r < 32; ++r)
        EXPECT_EQ(regs[regs.size() - 32 + r], (FmRegister{uint8_t(0x60 + r), 0x7F, 0}));
}

TEST_F(StartTest, TimedHeaderTracksWaitOneAndTheHighMaskKeepsNoBitZero) {
    plant_sound(rom, 2, 0x6000, 0x00, 0x03, 0x00, 0x6100, {0x6200, 0x6300});
    reset_to_idle();
    fm_log.clear();
    start({2});
    for (int t : {8, 9}) {
        EXPECT_EQ(flags(t), 0x81);
        EXPECT_EQ(ram(uint16_t(TrackRecord::note_length + t)), 1);
        EXPECT_EQ(ram(uint16_t(TrackRecord::duration + t)), 0);
    }
    EXPECT_EQ(ram(SoundSlot::track_mask_hi + 15), 0x02); // track 8's bit is never recorded
    EXPECT_TRUE(queue(1).empty());                      // no music start
    EXPECT_TRUE(fm_log.empty());
}

TEST_F(StartTest, UnknownSoundsAndAnEmptyQueueChangeNothing) {
    plant_sound(rom, 3, 0x6000, 0x01, 0x00, 0x01, 0x6100, {0x6200});
    reset_to_idle();
    start({});
    start({4, 0x7B});
    for (int s = 0; s < 16; ++s) EXPECT_EQ(sound(s), 0);
    EXPECT_EQ(zp(snd_sound_started), 0);
}

// Sound 1 holds tracks 0 and 1, sound 2 track 2; the new sounds want tracks 1 and 2.
class OverrideTest : public StartTest {
  protected:
    void SetUp() override {
        StartTest::SetUp();
        plant_sound(rom, 1, 0x6000, 0x03, 0x00, 0x00, 0x6100, {0x6200, 0x6200});
        plant_sound(rom, 2, 0x6010, 0x04, 0x00, 0x00, 0x6110, {0x6200});
        plant_sound(rom, 3, 0x6020, 0x06, 0x00, 0x00, 0x6120, {0x6200, 0x6200});
        rom.put(0x6200, 0x7F); // a long wait
    }
    void start_both() {
        reset_to_idle();
        start({1});
        start({2});
        ASSERT_EQ(sound(15), 1);
        ASSERT_EQ(sound(14), 2);
    }
};

TEST_F(OverrideTest, OneRefusalStopsNothing) {
    rom.put(0x6120, 0x01); // sound 3 may replace sound 1 only
    start_both();
    start({3});
    EXPECT_EQ(sound(15), 1);
    EXPECT_EQ(sound(14), 2);
    EXPECT_EQ(sound(13), 0);
    for (int t = 0; t < 3; ++t) EXPECT_EQ(flags(t), 0x81) << t;
    no_marks();
}

TEST_F(OverrideTest, AllowedSoundsStopCompletely) {
    rom.put(0x6120, 0x03); // sounds 1 and 2
    start_both();
    start({3});
    EXPECT_EQ(sound(15), 3); // the freed slots are claimed from the top
    EXPECT_EQ(sound(14), 0);
    EXPECT_EQ(flags(0), 0); // sound 1's track the new sound does not use is stopped too
    EXPECT_EQ(flags(1), 0x81);
    EXPECT_EQ(flags(2), 0x81);
    EXPECT_EQ(ram(uint16_t(TrackRecord::slot + 2)), 15);
    no_marks();
}

TEST_F(OverrideTest, ASoundReplacesItselfOnlyWithItsOwnBit) {
    start_both();
    start({1}); // bitmap 0x6100 is 0
    EXPECT_EQ(sound(15), 1);
    EXPECT_EQ(sound(13), 0);
    rom.put(0x6100, 0x01);
    start_both();
    start({1});
    EXPECT_EQ(sound(15), 1);
    EXPECT_EQ(sound(14), 2);
    EXPECT_EQ(ram(SoundSlot::live_tracks + 15), 2);
}

TEST_F(OverrideTest, AllSlotsBusyDropsTheRequest) {
    plant_sound(rom, 4, 0x6030, 0x00, 0x00, 0x00, 0x6130, {});
    plant_sound(rom, 5, 0x6040, 0x00, 0x80, 0x00, 0x6140, {0x6200});
    reset_to_idle();
    for (int i = 0; i < 16; ++i) start({4}); // no tracks, no conflicts
    for (int s = 0; s < 16; ++s) ASSERT_EQ(sound(s), 4);
    start({5});
    EXPECT_EQ(flags(15), 0);
    no_marks();
}

TEST_F(StartTest, RestartRequestLosesEverythingQueued) {
    plant_sound(rom, 1, 0x6000, 0x01, 0x00, 0x00, 0x6100, {0x6200});
    reset_to_idle();
    start({1});
    ASSERT_EQ(sound(15), 1);
    // 0x00 behind 0x01, then 0x01 again: the restart drops the rest of the queue.
    for (uint8_t r : {0x00, 0x01}) {
        ram(uint16_t(snd_request_fifo + zp(snd_request_write))) = r;
        zp(snd_request_write) = (zp(snd_request_write) + 1) & 15;
        ++zp(snd_request_count);
    }
    board.cpu.p |= h6280_flag_i;
    h6280_push(&board.cpu, 0xE0);
    h6280_push(&board.cpu, 0xE5);
    board.cpu.pc = 0xE306;
    ASSERT_TRUE(run_to(0xE000, 1000));
    ASSERT_TRUE(run_to(0xE0E6));
    EXPECT_EQ(zp(snd_request_count), 0);
    EXPECT_EQ(zp(snd_request_write), 0);
    EXPECT_EQ(sound(15), 0);
    EXPECT_EQ(flags(0), 0);
}

TEST_F(StartTest, ToneTestRequestsArmAndTakeTheirParameters) {
    reset_to_idle();
    start({0x7C, 0x7E, 0x7D}); // one request per start
    EXPECT_EQ(zp(snd_tone_test_mode), 1);
    start({});
    EXPECT_EQ(zp(snd_tone_test_coarse), 0x7E); // 0x7E was the parameter
    EXPECT_EQ(zp(snd_tone_test_mode), 0);
    start({});
    EXPECT_EQ(zp(snd_tone_test_mode), 2); // 0x7D only armed mode 2
    start({0x7F});
    EXPECT_EQ(zp(snd_tone_test_fine), 0x7F);
    EXPECT_EQ(zp(snd_tone_test_period), 0x7E); // high byte first: 0x7E7F - 1
    EXPECT_EQ(zp(snd_tone_test_period + 1), 0x7E);
    EXPECT_EQ(zp(snd_tone_test_mode), 0);
    EXPECT_EQ(zp(snd_tone_test_byte), 0x7F);
}

} // namespace
