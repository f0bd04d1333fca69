// The voice level of the driver: ADPCM voices and triggers, the ADPCM commands, the bank-6
// instrument library and its loaders, velocity level offsets, envelope-rate offsets, channel
// and track parameter commands, and a synthetic program heard through the mixer.
#include <algorithm>
#include <cstdlib>

#include "driver_support.h"

namespace {

struct AdpcmWrite {
    uint32_t chip;
    uint8_t value;
};

class VoiceTest : public DriverTest {
  protected:
    void SetUp() override {
        plant_driver_tables(rom);
        plant_voice_data(rom);
        // Phrase 1 of each chip: a second of full-swing nibbles.
        std::vector<uint8_t> data(0x3000);
        for (size_t i = 0; i < data.size(); ++i) data[i] = (i & 1) ? 0x77 : 0xF7;
        for (SampleRom* s : {&samples1, &samples2}) {
            for (int n = 1; n <= 8; ++n) s->phrase(0, n, 0x1000, 0x3FFF);
            s->fill(0, 0x1000, data);
        }
        reset_to_idle();
        soundboard_run_until(&board, board.cycles_run + 1000);
        board.adpcm_write_hook = log_adpcm;
        fm_log.clear();
    }
    static void log_adpcm(void* user, uint64_t, uint32_t chip, uint8_t value) {
        static_cast<VoiceTest*>(user)->adpcm_log.push_back({chip, value});
    }
    uint8_t& track(uint16_t field, int t) { return ram(uint16_t(field + t)); }
    void sequence(int t, const std::vector<uint8_t>& bytes, uint16_t at = 0x6400) {
        rom.put(at, bytes);
        track(TrackRecord::seq_ptr_lo, t) = uint8_t(at);
        track(TrackRecord::seq_ptr_hi, t) = uint8_t(at >> 8);
        track(TrackRecord::flags, t) = 0x81;
        track(TrackRecord::stack_depth, t) = 0;
        track(TrackRecord::octave, t) = 4;
    }
    uint64_t step_track(int t) {
        board.cpu.x = uint8_t(t);
        zp(snd_current_track) = uint8_t(t);
        return call(0xE936);
    }
    void trigger(int chip, uint8_t sample) {
        zp(snd_adpcm_chip) = uint8_t(chip);
        board.cpu.a = sample;
        call(0xF62F);
    }
    std::vector<AdpcmWrite> adpcm_log;
};

TEST_F(VoiceTest, FirstFourTriggersTakeVoicesZeroToThree) {
    for (uint8_t n = 0; n < 4; ++n) trigger(0, n);
    // Each: the stop byte (idle voices and the chosen one), the phrase, then start bit | 2.
    ASSERT_EQ(adpcm_log.size(), 12u); // no retries
    std::vector<uint8_t> stops, phrases, starts;
    for (size_t i = 0; i < 12; i += 3) {
        stops.push_back(adpcm_log[i].value);
        phrases.push_back(adpcm_log[i + 1].value);
        starts.push_back(adpcm_log[i + 2].value);
    }
    EXPECT_EQ(stops, (std::vector<uint8_t>{0x78, 0x70, 0x60, 0x40}));
    EXPECT_EQ(phrases, (std::vector<uint8_t>{0x81, 0x82, 0x83, 0x84}));
    EXPECT_EQ(starts, (std::vector<uint8_t>{0x12, 0x22, 0x42, 0x82}));
    for (const AdpcmWrite& w : adpcm_log) EXPECT_EQ(w.chip, 0u);
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(zp(uint8_t(snd_adpcm_voice + s)), 0x10) << s;
        EXPECT_EQ(zp(uint8_t(snd_adpcm_age + s)), 1);
        EXPECT_EQ(zp(uint8_t(snd_adpcm_age_high + s)), 0);
    }
    EXPECT_EQ(adpcm_status(&board.adpcm[0]) & 0x0F, 0x0F);
    EXPECT_EQ(zp(uint8_t(snd_adpcm_voice + 4)), 0xFF); // the other chip's slots untouched
}

TEST_F(VoiceTest, APhraseOnABusyVoiceStopsItFirst) {
    for (uint8_t n = 0; n < 4; ++n) trigger(0, n);
    adpcm_log.clear();
    trigger(0, 4); // priority 0x10 again: the oldest among equals, the first visited, voice 0
    ASSERT_GE(adpcm_log.size(), 3u);
    EXPECT_EQ(adpcm_log[0].value, 0x08); // all others busy: only voice 0's stop bit
    EXPECT_EQ(adpcm_log[1].value, 0x80 | 5); // sample 4 is phrase 5
    EXPECT_EQ(adpcm_log[2].value, 0x12);
    EXPECT_EQ(zp(uint8_t(snd_adpcm_voice + 3)), 0x10);
}

TEST_F(VoiceTest, ChoiceByPriorityAndAge) {
    // Slots 0-3 busy with priority bytes 0x10, 0x30, 0x30, 0x20 and ages 5, 9, 7, 40.
    const uint8_t prio[4] = {0x10, 0x30, 0x30, 0x20}, age[4] = {5, 9, 7, 40};
    struct Case { uint8_t priority, mask, expected; };
    const Case cases[] = {{0x30, 0x0F, 1}, {0x05, 0x0F, 1}, {0x31, 0x0F, 0xFF}, {0x30, 0x02, 2},
                          {0x20, 0x01, 3}, {0x30, 0x00, 0xFF}};
    for (const Case& k : cases) {
        for (int s = 0; s < 4; ++s) {
            zp(uint8_t(snd_adpcm_voice + s)) = prio[s];
            zp(uint8_t(snd_adpcm_age + s)) = age[s];
            zp(uint8_t(snd_adpcm_age_high + s)) = 0;
        }
        zp(snd_adpcm_chip) = 0;
        zp(snd_adpcm_mask) = k.mask;
        zp(snd_adpcm_mask_copy) = k.mask;
        board.cpu.a = k.priority;
        call(0xF749);
        EXPECT_EQ(board.cpu.a, k.expected) << int(k.priority) << " " << int(k.mask);
    }
    // Two free slots of equal age: the lower chip voice (the higher slot) wins.
    zp(snd_adpcm_chip) = 1;
    for (int s = 4; s < 8; ++s) zp(uint8_t(snd_adpcm_voice + s)) = 0x40;
    zp(snd_adpcm_voice + 5) = 0xFF;
    zp(snd_adpcm_voice + 6) = 0xFF;
    zp(snd_adpcm_mask) = zp(snd_adpcm_mask_copy) = 0x0F;
    board.cpu.a = 0x50;
    call(0xF749);
    EXPECT_EQ(board.cpu.a, 6);
}

TEST_F(VoiceTest, AdpcmWriteCostsItsCycles) {
    // 583 and 581 cycles with the caller's JSR of 7: the write, then the 526-cycle delay.
    zp(snd_adpcm_chip) = 0;
    board.cpu.a = 0x78;
    EXPECT_EQ(call(0xF7A4), 576u);
    EXPECT_EQ(board.cpu.a, 0x78);
    zp(snd_adpcm_chip) = 1;
    EXPECT_EQ(call(0xF7A4), 574u);
    ASSERT_EQ(adpcm_log.size(), 2u);
    EXPECT_EQ(adpcm_log[0].chip, 0u);
    EXPECT_EQ(adpcm_log[1].chip, 1u);
}

TEST_F(VoiceTest, AgeingFreesIdleVoicesAndStopsAtItsLimit) {
    trigger(1, 0); // slot 7: chip voice 0 of the second chip
    zp(snd_adpcm_age + 6) = 0x00;
    zp(snd_adpcm_age_high + 6) = 0xFF;
    zp(snd_adpcm_voice + 6) = 0x20; // playing by the slots, idle on the chip
    zp(snd_adpcm_age + 7) = 0xFF;
    zp(snd_adpcm_age_high + 7) = 0x00;
    zp(snd_adpcm_chip) = 1;
    call(0xF71D);
    EXPECT_EQ(zp(snd_adpcm_age + 7), 0x00); // busy: 0x00FF + 1
    EXPECT_EQ(zp(snd_adpcm_age_high + 7), 0x01);
    EXPECT_EQ(zp(snd_adpcm_voice + 6), 0xFF); // idle: freed, its age kept
    EXPECT_EQ(zp(snd_adpcm_age_high + 6), 0xFF);
    zp(snd_adpcm_age + 7) = 0x00;
    zp(snd_adpcm_age_high + 7) = 0xFF;
    call(0xF71D);
    EXPECT_EQ(zp(snd_adpcm_age + 7), 0x00); // 0xFF00 stays
    EXPECT_EQ(zp(snd_adpcm_age_high + 7), 0xFF);
}

TEST_F(VoiceTest, AdpcmCommands) {
    sequence(5, {cmd_adpcm_volume, 0x03, cmd_play_adpcm_2, 0x00, cmd_play_adpcm_2, 0x01,
                 cmd_stop_adpcm_1, cmd_chord, cmd_samples_high, 0x01});
    step_track(5);
    // The override reaches the first play only: index 3 (+ attenuation 0), then the entry's 2.
    ASSERT_EQ(adpcm_log.size(), 7u); // two triggers of three writes, one stop
    EXPECT_EQ(adpcm_log[2].value & 0x0F, 3);
    EXPECT_EQ(adpcm_log[5].value & 0x0F, 2);
    EXPECT_EQ(adpcm_log[0].chip, 1u);
    EXPECT_EQ(adpcm_log.back().chip, 0u);
    EXPECT_EQ(adpcm_log.back().value, 0x78);
    EXPECT_EQ(zp(snd_adpcm_volume_override), 0xFF);
    EXPECT_EQ(zp(snd_chord_flag), 0);             // track 5: no chord
    EXPECT_EQ(track(TrackRecord::sample_offset, 5), 0); // nor an offset
    sequence(14, {cmd_chord, cmd_samples_high, 0x01});
    step_track(14);
    EXPECT_EQ(zp(snd_chord_flag), 1);
    EXPECT_EQ(track(TrackRecord::sample_offset, 14), 0x40);
    sequence(14, {cmd_samples_low, 0x01});
    step_track(14);
    EXPECT_EQ(track(TrackRecord::sample_offset, 14), 0);
}

// The start byte's volume (its low nibble) is the override's index plus the chip's attenuation
// (its low three bits; the first chip reads the byte at $2B), clamped to 8 from 9 up (CMP #$09;
// BCC; LDA #$08): sums 7 and 8 pass as they are, 9 and 10 start at 8, a 9 from the index alone
// or from an attenuation byte with high bits set likewise.
TEST_F(VoiceTest, SampleStartVolumeIsClampedToEightFromNine) {
    struct Case {
        uint8_t override_index, attenuation, volume;
    };
    for (const Case& k : {Case{4, 3, 7}, Case{5, 3, 8}, Case{6, 3, 8}, Case{7, 3, 8},
                          Case{9, 0, 8}, Case{2, 0xFF, 8}}) {
        adpcm_log.clear();
        zp(snd_adpcm_volume_override) = k.override_index;
        zp(snd_adpcm2_atten) = k.attenuation;
        trigger(0, 0);
        ASSERT_EQ(adpcm_log.size(), 3u) << int(k.override_index) << " " << int(k.attenuation);
        EXPECT_EQ(adpcm_log[2].value & 0x0F, k.volume)
            << int(k.override_index) << " " << int(k.attenuation);
    }
}

TEST_F(VoiceTest, BankCommandsKeepTheOtherChipAndTheWaveformBits) {
    struct Case { uint8_t command, before, after; };
    const Case cases[] = {{cmd_adpcm_2_bank_0, 0xC0, 0x40}, {cmd_adpcm_1_bank_0, 0xC0, 0x80},
                          {cmd_adpcm_2_bank_1, 0x00, 0x80}, {cmd_adpcm_1_bank_1, 0x80, 0xC0}};
    for (const Case& k : cases) {
        zp(snd_fm_reg1b) = k.before;
        sequence(2, {k.command, 0x01});
        fm_log.clear();
        step_track(2);
        EXPECT_EQ(zp(snd_fm_reg1b), k.after);
        EXPECT_EQ(fm_registers(), (std::vector<FmRegister>{{0x1B, k.after, 0}}));
    }
    // The waveform command writes the bank bits with its waveform, keeping the copy.
    zp(snd_fm_reg1b) = 0x40;
    sequence(2, {cmd_lfo_wave, 0x07, 0x01});
    fm_log.clear();
    step_track(2);
    EXPECT_EQ(fm_registers(), (std::vector<FmRegister>{{0x1B, 0x43, 0}}));
    EXPECT_EQ(zp(snd_fm_reg1b), 0x40);
}

TEST_F(VoiceTest, FmInstrumentLoadMakesItsWritesInOrder) {
    sequence(2, {cmd_instrument, 0x80, 0x01});
    step_track(2);
    std::vector<FmRegister> regs = fm_registers();
    ASSERT_GE(regs.size(), 27u);
    std::vector<FmRegister> expected = {{0x22, uint8_t(voice_record[0] | 0xC0), 0}};
    for (int k = 0; k < 4; ++k) {
        uint8_t r = uint8_t(2 + fm_operator_offsets[k]);
        for (int j = 0; j < 6; ++j)
            expected.push_back({uint8_t(0x40 + 0x20 * j + r), voice_record[2 + 7 * k + j], 0});
    }
    expected.push_back({0x2A, voice_record[31], 0});
    expected.push_back({0x32, voice_record[32], 0});
    EXPECT_EQ(std::vector<FmRegister>(regs.begin(), regs.begin() + 27), expected);
    // Then the four levels, the attack and the release rates of the voice.
    ASSERT_EQ(regs.size(), 27u + 12u);
    for (int j = 0; j < 4; ++j) EXPECT_EQ(regs[27 + j].reg, 0x62 + 8 * j);
    for (int j = 0; j < 4; ++j) EXPECT_EQ(regs[31 + j].reg, 0x82 + 8 * j);
    for (int j = 0; j < 4; ++j) EXPECT_EQ(regs[35 + j].reg, 0xE2 + 8 * j);
    // The copies.
    EXPECT_EQ(ram(fm_connect + 2), voice_record[0] | 0xC0);
    EXPECT_EQ(ram(fm_key_mask + 2), voice_record[30] & 0x0F);
    for (int k = 0; k < 4; ++k) {
        uint8_t r = uint8_t(2 + fm_operator_offsets[k]);
        EXPECT_EQ(ram(uint16_t(fm_tl + r)), voice_record[3 + 7 * k]);
        EXPECT_EQ(ram(uint16_t(fm_ks_ar + r)), voice_record[4 + 7 * k]);
        EXPECT_EQ(ram(uint16_t(fm_d1l_rr + r)), voice_record[7 + 7 * k]);
        EXPECT_EQ(ram(uint16_t(fm_level_scaling + r)), voice_record[33 + 2 * k]);
    }
    EXPECT_EQ(track(TrackRecord::instrument, 2), 0x80);
    EXPECT_EQ(queue(2), (std::vector<uint8_t>{0x02})); // the bare track number
    EXPECT_EQ(board.cpu.mpr[2], 6);
    for (int i = 3; i < 8; ++i) EXPECT_EQ(board.cpu.mpr[i], synthetic_sound_mpr[i]) << i;
}

TEST_F(VoiceTest, LibraryServiceRestoresTheBanksAndReportsAFailedLookup) {
    for (uint8_t instrument : {uint8_t(0x80), uint8_t(0x81)}) {
        board.cpu.a = instrument;
        zp(snd_lib_channel) = 5;
        const uint16_t ptrs[6] = {fm_connect,       fm_key_mask, fm_tl,
                                  fm_level_scaling, fm_ks_ar,    fm_d1l_rr};
        for (int i = 0; i < 6; ++i) {
            zp(uint8_t(snd_lib_copy_ptrs + 2 * i)) = uint8_t(ptrs[i]);
            zp(uint8_t(snd_lib_copy_ptrs + 2 * i + 1)) = uint8_t(ptrs[i] >> 8);
        }
        fm_log.clear();
        uint8_t s = board.cpu.s;
        call(0x4203); // returns only with S as it was
        EXPECT_EQ(board.cpu.s, s);
        for (int i = 3; i < 8; ++i) EXPECT_EQ(board.cpu.mpr[i], synthetic_sound_mpr[i]) << i;
        EXPECT_EQ(board.cpu.p & h6280_flag_c, instrument == 0x80 ? 0 : h6280_flag_c);
        EXPECT_EQ(board.cpu.x, 4);
        EXPECT_EQ(board.cpu.y, 41);
        // The failed lookup loads the previous record again.
        std::vector<FmRegister> regs = fm_registers();
        ASSERT_EQ(regs.size(), 27u);
        EXPECT_EQ(regs[0], (FmRegister{0x25, uint8_t(voice_record[0] | 0xC0), 0}));
        EXPECT_EQ(zp16(snd_lib_voice), 0x4800);
        EXPECT_EQ(zp16(snd_lib_block), 0x4900);
    }
}

TEST_F(VoiceTest, LookupBounds) {
    // Index count - 1 found, index count refused; the record address is left in zp $F3/$F4.
    for (uint16_t index : {uint16_t(1), uint16_t(2), uint16_t(0x4001)}) {
        zp(snd_lib_voice) = 0x11;
        zp(snd_lib_voice + 1) = 0x22;
        zp(snd_lib_work) = uint8_t(index);
        zp(snd_lib_work + 1) = uint8_t(index >> 8);
        board.cpu.y = 0x99;
        board.cpu.mpr[2] = 6;
        call(0x4578);
        bool found = index < 2;
        EXPECT_EQ(board.cpu.p & h6280_flag_c, found ? 0 : h6280_flag_c) << index;
        EXPECT_EQ(board.cpu.y, found ? 3 : 0x99);
        EXPECT_EQ(zp16(snd_lib_voice), found ? 0x4840 : 0x2211);
        if (found) {
            EXPECT_EQ(zp16(snd_lib_work), 0x4700 + 2 + 4 * index);
        }
    }
}

TEST_F(VoiceTest, LevelOffsetGridForBothChips) {
    // Offsets by velocity for the sensitivities 0, 1, 8 and 15 (one per operator), with an
    // FM total level of 0 and a second-chip total level of 0x7F, which give the same values.
    struct Row { uint8_t velocity; uint8_t offsets[4]; };
    const Row grid[] = {
        {0x00, {0, 3, 31, 59}},        {0x10, {0, 3, 27, 51}},        {0x30, {0, 2, 19, 36}},
        {0x50, {0, 1, 11, 21}},        {0x70, {0, 0, 3, 6}},          {0x7F, {0, 0, 0, 0}},
        {0x80, {0, 0, 0, 0}},          {0x90, {0, 0, 0xFE, 0xFD}},    {0xB0, {0, 0, 0xFA, 0xF5}},
        {0xD0, {0, 0xFF, 0xF6, 0xEE}}, {0xF0, {0, 0xFF, 0xF2, 0xE6}}, {0xFF, {0, 0xFF, 0xF1, 0xE3}},
    };
    const uint8_t s[4] = {0, 1, 8, 15};
    for (int op = 0; op < 4; ++op) {
        ram(uint16_t(fm_level_scaling + 3 + 8 * op)) = uint8_t(s[op] << 4 | 0x0A);
        ram(uint16_t(fm_tl + 3 + 8 * op)) = 0x00;
        ram(uint16_t(opn_level_scaling - 8 + 9 + 4 * op)) = uint8_t(s[op] << 4);
        ram(uint16_t(opn_tl - 8 + 9 + 4 * op)) = 0x7F;
    }
    for (const Row& row : grid) {
        track(TrackRecord::velocity, 3) = row.velocity;
        track(TrackRecord::velocity, 9) = row.velocity;
        board.cpu.x = 3;
        zp(snd_current_track) = 3;
        call(0xF41F);
        board.cpu.x = 9;
        zp(snd_current_track) = 9;
        call(0xF472);
        for (int op = 0; op < 4; ++op) {
            EXPECT_EQ(ram(uint16_t(fm_level_offset + 3 + 8 * op)), row.offsets[op])
                << "FM velocity " << int(row.velocity) << " s " << int(s[op]);
            EXPECT_EQ(ram(uint16_t(opn_level_offset - 8 + 9 + 4 * op)), row.offsets[op])
                << "second chip velocity " << int(row.velocity) << " s " << int(s[op]);
        }
    }
    // Below 0x80 a quieter operator is attenuated less: s = 15, velocity 0.
    track(TrackRecord::velocity, 3) = 0;
    const uint8_t tl[4] = {0x00, 0x20, 0x40, 0x7F}, expected[4] = {59, 44, 29, 0};
    for (int op = 0; op < 4; ++op) {
        ram(uint16_t(fm_level_scaling + 3 + 8 * op)) = 0xF0;
        ram(uint16_t(fm_tl + 3 + 8 * op)) = tl[op];
    }
    board.cpu.x = 3;
    zp(snd_current_track) = 3;
    call(0xF41F);
    for (int op = 0; op < 4; ++op)
        EXPECT_EQ(ram(uint16_t(fm_level_offset + 3 + 8 * op)), expected[op]);
}

TEST_F(VoiceTest, VelocityCommandRewritesTheLevels) {
    ram(fm_connect + 1) = 7;
    for (int op = 0; op < 4; ++op) {
        ram(uint16_t(fm_level_scaling + 1 + 8 * op)) = 0xF0;
        ram(uint16_t(fm_tl + 1 + 8 * op)) = 0x10;
    }
    sequence(1, {cmd_velocity_10, 0x01});
    fm_log.clear();
    step_track(1);
    EXPECT_EQ(track(TrackRecord::velocity, 1), 0x10);
    std::vector<FmRegister> regs = fm_registers();
    ASSERT_EQ(regs.size(), 4u);
    // s = 15, t = 0x6F: p = 104; 104 x 0x6F / 256 = 45; 0x10 + 45 = 0x3D.
    for (int op = 0; op < 4; ++op)
        EXPECT_EQ(regs[op], (FmRegister{uint8_t(0x61 + 8 * op), 0x3D, 0}));
    // On tone tracks only the byte changes.
    sequence(12, {cmd_velocity, 0x44, 0x01});
    fm_log.clear();
    step_track(12);
    EXPECT_EQ(track(TrackRecord::velocity, 12), 0x44);
    EXPECT_TRUE(fm_registers().empty());
}

// The velocity command rewrites the levels of the second chip's tracks 8-10 as of the FM
// tracks, and on tracks 11-15 stores the velocity only: neither chip hears of it. Algorithm 7
// (every operator a carrier), total level 0x10, sensitivity 0 (no offset), volume 0x20:
// 0x10 + 0x20 to registers 0x40, 0x44, 0x48, 0x4C + channel.
TEST_F(VoiceTest, VelocityCommandReachesTheSecondChipOnTracksEightToTenOnly) {
    for (int t : {8, 10, 11, 15}) {
        SCOPED_TRACE(t);
        const bool written = t < 11;
        for (int op = 0; op < 4; ++op) {
            ram(uint16_t(opn_tl - 8 + t + 4 * op)) = 0x10;
            ram(uint16_t(opn_level_scaling - 8 + t + 4 * op)) = 0x00;
            ram(uint16_t(opn_level_offset - 8 + t + 4 * op)) = 0x55;
        }
        ram(uint16_t(opn_algorithm - 8 + t)) = 7;
        track(TrackRecord::current_volume, t) = 0x20;
        sequence(t, {cmd_velocity, 0x44, 0x01});
        clear_chip_logs();
        step_track(t);
        EXPECT_EQ(track(TrackRecord::velocity, t), 0x44);
        std::vector<FmRegister> levels;
        for (int op = 0; op < 4; ++op)
            if (written) levels.push_back({uint8_t(0x40 + t - 8 + 4 * op), 0x30, 0});
        EXPECT_EQ(opn_registers(false), levels);
        EXPECT_TRUE(fm_registers().empty());
        for (int op = 0; op < 4; ++op)
            EXPECT_EQ(ram(uint16_t(opn_level_offset - 8 + t + 4 * op)), written ? 0 : 0x55)
                << "operator " << op;
    }
}

TEST_F(VoiceTest, RateOffsetsClampAtBothEnds) {
    struct Case { uint8_t command, copy, offset, written; };
    const Case cases[] = {
        {cmd_attack_offset, 0xDA, 0x00, 0xDA}, {cmd_attack_offset, 0xDA, 0x0A, 0xDF},
        {cmd_attack_offset, 0xDA, 0xF0, 0xCA}, {cmd_attack_offset, 0xDA, 0xE0, 0xC0},
        {cmd_attack_offset, 0xDF, 0x61, 0xC0}, {cmd_release_offset, 0xAF, 0x01, 0xAF},
        {cmd_release_offset, 0xA0, 0xFF, 0xA0}, {cmd_release_offset, 0xA5, 0x03, 0xA8},
    };
    for (const Case& k : cases) {
        bool attack = k.command == cmd_attack_offset;
        for (int op = 0; op < 4; ++op)
            ram(uint16_t((attack ? fm_ks_ar : fm_d1l_rr) + 4 + 8 * op)) = k.copy;
        sequence(4, {k.command, k.offset, 0x01});
        fm_log.clear();
        step_track(4);
        std::vector<FmRegister> regs = fm_registers();
        ASSERT_EQ(regs.size(), 4u);
        for (int op = 0; op < 4; ++op)
            EXPECT_EQ(regs[op],
                      (FmRegister{uint8_t((attack ? 0x84 : 0xE4) + 8 * op), k.written, 0}))
                << int(k.copy) << " + " << int(k.offset);
        EXPECT_EQ(ram(uint16_t((attack ? fm_ks_ar : fm_d1l_rr) + 4)), k.copy); // copies unchanged
    }
    sequence(13, {cmd_attack_offset, 0x05, 0x01});
    fm_log.clear();
    step_track(13);
    EXPECT_EQ(track(TrackRecord::attack_offset, 13), 0x05);
    EXPECT_TRUE(fm_registers().empty());
}

TEST_F(VoiceTest, ChannelCommands) {
    ram(fm_lfo_sens + 2) = 0x83;
    sequence(2, {cmd_pms, 0x05, 0x01});
    fm_log.clear();
    step_track(2);
    EXPECT_EQ(ram(fm_lfo_sens + 2), 0xD3);
    EXPECT_EQ(fm_registers(), (std::vector<FmRegister>{{0x3A, 0x53, 0}}));
    sequence(2, {cmd_ams, 0x02, cmd_lfo_pmd, 0x7F, cmd_lfo_amd, 0xFF, cmd_lfo_rate, 0x33, 0x01});
    fm_log.clear();
    step_track(2);
    EXPECT_EQ(ram(fm_lfo_sens + 2), 0xD2);
    EXPECT_EQ(fm_registers(),
              (std::vector<FmRegister>{
                  {0x3A, 0x52, 0}, {0x19, 0xFF, 0}, {0x19, 0x7F, 0}, {0x18, 0x33, 0}}));
    sequence(2, {cmd_sync_off, cmd_sync_on, cmd_pms, 0xFF, 0x01});
    fm_log.clear();
    step_track(2);
    EXPECT_EQ(ram(fm_lfo_sens + 2), 0xF2);
    EXPECT_EQ(fm_registers(), (std::vector<FmRegister>{{0x3A, 0x72, 0}}));
    // Pan: bits 0-1 to the output enables.
    for (auto [value, result] : {std::pair{1, 0x45}, std::pair{2, 0x85}, std::pair{0, 0x05}}) {
        ram(fm_connect + 2) = 0xC5;
        sequence(2, {cmd_pan, uint8_t(value), 0x01});
        fm_log.clear();
        step_track(2);
        EXPECT_EQ(ram(fm_connect + 2), result);
        EXPECT_EQ(fm_registers(), (std::vector<FmRegister>{{0x22, uint8_t(result), 0}}));
    }
    // Tracks 8 and on are not FM tracks: the pan writes nothing and keeps every copy.
    for (int t : {8, 9}) {
        SCOPED_TRACE(t);
        for (int k = 0; k < 16; ++k) ram(uint16_t(fm_connect + k)) = 0xC5;
        sequence(t, {cmd_pan, 1, 0x01});
        fm_log.clear();
        step_track(t);
        EXPECT_TRUE(fm_registers().empty());
        for (int k = 0; k < 16; ++k) EXPECT_EQ(ram(uint16_t(fm_connect + k)), 0xC5) << k;
    }
}

TEST_F(VoiceTest, TrackParameterCommands) {
    struct Case { uint8_t operand, stored; };
    for (const Case& k : {Case{0x01, 0xFE}, Case{0x7F, 0x80}, Case{0x80, 0x7F}, Case{0x00, 0x00}}) {
        sequence(6, {cmd_glide, k.operand, cmd_slide, k.operand, 0x01});
        step_track(6);
        EXPECT_EQ(track(TrackRecord::glide, 6), k.stored);
        EXPECT_EQ(track(TrackRecord::slide, 6), k.stored);
    }
    // Detune with the glide off sets the pitch at once.
    track(TrackRecord::note, 6) = 0x30;
    sequence(6, {cmd_detune, 0x80, 0xFF, cmd_report, 0x21, cmd_time_signature, 0x34, 0x01});
    fm_log.clear();
    step_track(6);
    EXPECT_EQ(track(TrackRecord::pitch_note, 6), 0x2F);
    EXPECT_EQ(track(TrackRecord::pitch_frac, 6), 0x80);
    EXPECT_EQ(fm_registers().size(), 2u);
    EXPECT_EQ(track(TrackRecord::report_value, 6), 0x21);
    EXPECT_EQ(queue(2), (std::vector<uint8_t>{0x26}));
    EXPECT_EQ(zp(snd_time_signature), 0x34);
}

TEST_F(VoiceTest, MixerAndNoiseCommands) {
    rom.put(uint16_t(snd_mixer_bits_2 + 12), 0x01);
    rom.put(uint16_t(snd_carrier_table + 12), 0x00);
    sequence(12, {cmd_mixer_enable_2, cmd_mixer_disable_1, 0x01});
    step_track(12);
    EXPECT_EQ(ram(opn_mixer_copy), 0xF8); // enable: bit already clear; disable: mask 0
    sequence(12, {cmd_mixer_disable_2, 0x01});
    step_track(12);
    EXPECT_EQ(ram(opn_mixer_copy), 0xF9);
    sequence(12, {cmd_mixer_enable_1, cmd_mixer_enable_2, 0x01});
    step_track(12);
    EXPECT_EQ(ram(opn_mixer_copy), 0xF8);
    sequence(12, {cmd_set_noise, 0xF0, cmd_add_noise, 0x20, 0x01});
    step_track(12);
    EXPECT_EQ(ram(opn_noise_copy), 0x10);
    sequence(12, {cmd_set_noise, 0x05, cmd_sub_noise, 0x06, 0x01});
    step_track(12);
    EXPECT_EQ(ram(opn_noise_copy), 0xFF);
}

// The whole road: sounds through the latch, an FM instrument and an ADPCM phrase heard from
// the mixer.
class ProgramTest : public VoiceTest {
  protected:
    void SetUp() override {
        VoiceTest::SetUp();
        // Sound 1: FM track 3 with the instrument; sound 2: ADPCM track 14; sound 3: both.
        rom.put(0x6200,
                {cmd_instrument, 0x80, cmd_volume, 0x00, 0x18, cmd_loop, 0x00, 0x74, cmd_loop_end});
        rom.put(0x6300, {cmd_volume, 0x00, 0x30, cmd_loop, 0x00, 0x70, cmd_loop_end});
        plant_sound(rom, 1, 0x6000, 0x08, 0x00, 0x01, 0x6100, {0x6200});
        plant_sound(rom, 2, 0x6010, 0x00, 0x40, 0x01, 0x6100, {0x6300});
        plant_sound(rom, 3, 0x6020, 0x08, 0x40, 0x01, 0x6100, {0x6200, 0x6300});
        rom.put(0x6100, 0x07); // each may replace the others
        board.sample_sink = sink;
    }
    static void sink(void* user, int16_t left, int16_t right) {
        ProgramTest* t = static_cast<ProgramTest*>(user);
        t->peak = std::max({t->peak, std::abs(int(left)), std::abs(int(right))});
    }
    // The peak output of a second after the request, and whether ADPCM chip 2 sounded.
    void play(uint8_t request) {
        peak = 0;
        latch(request);
        adpcm_heard = false;
        for (int i = 0; i < 100; ++i) {
            soundboard_run_until(&board, board.cycles_run + sound_cpu_hz / 100);
            adpcm_heard |= board.adpcm_cur[1] != 0.0;
        }
    }
    int peak = 0;
    bool adpcm_heard = false;
};

TEST_F(ProgramTest, FmInstrumentAndAdpcmPhraseAreHeard) {
    play(1);
    EXPECT_GT(peak, 2000);
    EXPECT_FALSE(adpcm_heard);
    EXPECT_EQ(ram(fm_key_mask + 3), 0x0F); // the instrument's voice
    latch(0x00);
    soundboard_run_until(&board, board.cycles_run + 200000); // past the restart's clearing
    play(2);
    EXPECT_TRUE(adpcm_heard);
    EXPECT_GT(peak, 500);
    play(3);
    EXPECT_TRUE(adpcm_heard);
    EXPECT_GT(peak, 2000);
}

} // namespace
