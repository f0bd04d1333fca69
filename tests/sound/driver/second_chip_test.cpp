// The second FM chip's voice paths: the instrument command on tracks 8-15 through the bank-6
// library and its loader, the voice load by sequence command, and the envelope-rate writer.
// No chip is fitted at the second chip's page, so its register writes are seen as what its two
// ports received, or as the calls of the bank-0 routines that only return
// (DriverTest::opn_registers); the FM chip must see none.
#include "driver_support.h"

namespace {

class SecondChipTest : public DriverTest {
  protected:
    void SetUp() override {
        plant_driver_tables(rom);
        plant_voice_data(rom);
        reset_to_idle();
        soundboard_run_until(&board, board.cycles_run + 1000);
        clear_chip_logs();
    }
    uint8_t& track(uint16_t field, int t) { return ram(uint16_t(field + t)); }
    // Runs the command at `entry` for track t with its operands at $6400 (Y = 0).
    void command(uint16_t entry, int t, const std::vector<uint8_t>& operands) {
        rom.put(0x6400, operands);
        zp(snd_seq_ptr) = 0x00;
        zp(snd_seq_ptr + 1) = 0x64;
        zp(snd_current_track) = uint8_t(t);
        board.cpu.x = uint8_t(t);
        board.cpu.y = 0;
        clear_chip_logs();
        call(entry);
    }
    // The record group k whose operator offset is `offset` (the loaders' table U).
    static int group_at(uint8_t offset) {
        for (int k = 0; k < 4; ++k)
            if (opn_operator_offsets[k] == offset) return k;
        return -1;
    }
};

constexpr uint16_t cmd_set_instrument = 0xF1B8;
constexpr uint16_t cmd_load_voice = 0xEB59;
constexpr uint16_t cmd_set_attack_offset = 0xF304;
constexpr uint16_t cmd_set_release_offset = 0xF319;

TEST_F(SecondChipTest, InstrumentOnTracksEightToFifteenLoadsTheSecondChip) {
    for (int t = 8; t <= 15; ++t) {
        SCOPED_TRACE(t);
        const uint8_t ch = uint8_t(t & 7), volume = 0x10;
        track(TrackRecord::current_volume, t) = volume;
        command(cmd_set_instrument, t, {0x80});

        // The loader: 0xB0 + ch, the seven registers of each group in turn, and on channel 2
        // the third channel's mode register, all through the bank-6 routines.
        std::vector<FmRegister> load = {{uint8_t(0xB0 + ch), voice_record[0], 0}};
        for (int k = 0; k < 4; ++k) {
            uint8_t r = uint8_t(ch + opn_operator_offsets[k]);
            for (int j = 0; j < 7; ++j)
                load.push_back({uint8_t(0x30 + 0x10 * j + r), voice_record[2 + 7 * k + j], 0});
        }
        if (ch == 2) load.push_back({0x27, 0x00, 0});
        EXPECT_EQ(opn_registers(true), load);
        EXPECT_EQ(load.size(), ch == 2 ? 30u : 29u);

        // Then the levels (neutral velocity: no offset; every operator a carrier of algorithm
        // 7, so each gets the volume), the attack and the release rates (offsets 0), through
        // the bank-0 routines.
        std::vector<FmRegister> after;
        for (int op = 0; op < 4; ++op) {
            int k = group_at(uint8_t(4 * op));
            after.push_back(
                {uint8_t(0x40 + ch + 4 * op), uint8_t(voice_record[3 + 7 * k] + volume), 0});
        }
        for (int op = 0; op < 4; ++op)
            after.push_back(
                {uint8_t(0x50 + ch + 4 * op), voice_record[4 + 7 * group_at(uint8_t(4 * op))], 0});
        for (int op = 0; op < 4; ++op)
            after.push_back(
                {uint8_t(0x80 + ch + 4 * op), voice_record[7 + 7 * group_at(uint8_t(4 * op))], 0});
        EXPECT_EQ(opn_registers(false), after);
        EXPECT_TRUE(fm_log.empty());

        // The copies, at the channel's positions from the second chip's arrays.
        EXPECT_EQ(ram(uint16_t(opn_algorithm + ch)), voice_record[0]);
        EXPECT_EQ(ram(uint16_t(opn_key_mask + ch)), voice_record[30] & 0x0F);
        for (int k = 0; k < 4; ++k) {
            uint16_t r = uint16_t(ch + opn_operator_offsets[k]);
            EXPECT_EQ(ram(uint16_t(opn_tl + r)), voice_record[3 + 7 * k]) << k;
            EXPECT_EQ(ram(uint16_t(opn_ks_ar + r)), voice_record[4 + 7 * k]) << k;
            EXPECT_EQ(ram(uint16_t(opn_sl_rr + r)), voice_record[7 + 7 * k]) << k;
            EXPECT_EQ(ram(uint16_t(opn_level_scaling + r)), voice_record[33 + 2 * k]) << k;
        }
        EXPECT_EQ(track(TrackRecord::instrument, t), 0x80);
        std::vector<uint8_t> reports = queue(2);
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back(), t); // the bare track number
        EXPECT_EQ(reports.size(), size_t(t - 7));
        EXPECT_EQ(board.cpu.x, t);
        EXPECT_EQ(board.cpu.y, 1);
        EXPECT_EQ(board.cpu.mpr[2], synthetic_sound_mpr[2]);
        for (int i = 3; i < 8; ++i) EXPECT_EQ(board.cpu.mpr[i], synthetic_sound_mpr[i]) << i;
    }
}

TEST_F(SecondChipTest, LibraryEntryForTheSecondChipLoadsAndReportsTheLookup) {
    // Entry 0x4200 called as the instrument command calls it, with channel 1 and the second
    // chip's copy arrays; instrument 0x81 names record index 5 of 2 and loads the record of
    // the last lookup again.
    const uint16_t ptrs[6] = {opn_algorithm,     opn_key_mask, opn_tl,
                              opn_level_scaling, opn_ks_ar,    opn_sl_rr};
    for (uint8_t instrument : {uint8_t(0x80), uint8_t(0x81)}) {
        SCOPED_TRACE(int(instrument));
        zp(snd_lib_channel) = 1;
        for (int i = 0; i < 6; ++i) {
            zp(uint8_t(snd_lib_copy_ptrs + 2 * i)) = uint8_t(ptrs[i]);
            zp(uint8_t(snd_lib_copy_ptrs + 2 * i + 1)) = uint8_t(ptrs[i] >> 8);
        }
        ram(opn_key_mask + 1) = 0xEE;
        clear_chip_logs();
        board.cpu.a = instrument;
        uint8_t s = board.cpu.s;
        call(0x4200);
        EXPECT_EQ(board.cpu.s, s);
        EXPECT_EQ(board.cpu.p & h6280_flag_c, instrument == 0x80 ? 0 : h6280_flag_c);
        EXPECT_EQ(board.cpu.x, 4);
        EXPECT_EQ(board.cpu.y, 41);
        EXPECT_EQ(board.cpu.mpr[0], 0x80);
        for (int i = 3; i < 8; ++i) EXPECT_EQ(board.cpu.mpr[i], synthetic_sound_mpr[i]) << i;
        std::vector<FmRegister> regs = opn_registers(true);
        ASSERT_EQ(regs.size(), 29u);
        EXPECT_EQ(regs[0], (FmRegister{0xB1, voice_record[0], 0}));
        EXPECT_EQ(regs[28], (FmRegister{0x9D, voice_record[2 + 7 * 3 + 6], 0})); // 0x90 + 1 + 12
        EXPECT_EQ(ram(opn_key_mask + 1), 0x0F);
        EXPECT_EQ(zp16(snd_lib_voice), 0x4800);
        EXPECT_TRUE(fm_log.empty());
    }
}

// Voice data for the load by sequence command, at $6600: a distinct byte at every offset.
constexpr uint16_t voice_at = 0x6600;
constexpr uint8_t voice_byte(int offset) { return uint8_t(0x40 + offset); }
// The second chip's operator offsets (ROM 0xF4C2) and the third channel's per-operator high
// frequency registers (ROM 0xF614) as the driver tables plant them.
constexpr uint8_t opn_voice_offsets[4] = {0, 8, 4, 12};
constexpr uint8_t third_channel_high[4] = {0xA4, 0xA5, 0xA6, 0xAC};

TEST_F(SecondChipTest, VoiceLoadBySequenceCommandOnTracksEightToTen) {
    struct Case {
        int track;
        uint8_t flags; // data byte 29
    };
    const Case cases[] = {{8, 0x0F}, {9, 0x05}, {9, 0x8F}, {10, 0x0F}, {10, 0x83}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "track " << c.track << " flags " << int(c.flags));
        const uint8_t ch = uint8_t(c.track - 8);
        std::vector<uint8_t> data(38);
        for (int i = 0; i < 38; ++i) data[size_t(i)] = voice_byte(i);
        data[29] = c.flags;
        rom.put(voice_at, data);
        // Copies the load leaves alone, and no level offset.
        for (int j = 0; j < 16; ++j) {
            ram(uint16_t(opn_ks_ar + j)) = 0xA1;
            ram(uint16_t(opn_sl_rr + j)) = 0xA2;
            ram(uint16_t(opn_level_scaling + j)) = 0xA3;
            ram(uint16_t(opn_level_offset + j)) = 0;
        }
        command(cmd_load_voice, c.track, {uint8_t(voice_at), uint8_t(voice_at >> 8)});

        std::vector<FmRegister> expected = {{uint8_t(0xB0 + ch), voice_byte(0), 0}};
        for (int k = 0; k < 4; ++k) {
            uint8_t r = uint8_t(ch + opn_voice_offsets[k]);
            for (int j = 0; j < 7; ++j)
                expected.push_back({uint8_t(0x30 + 0x10 * j + r), voice_byte(1 + 7 * k + j), 0});
        }
        if (!(c.flags & 0x80)) {
            expected.push_back({uint8_t(0xA4 + ch), voice_byte(31), 0});
            expected.push_back({uint8_t(0xA0 + ch), voice_byte(30), 0});
            if (ch == 2) expected.push_back({0x27, 0x00, 0});
        } else if (ch == 2) {
            for (int k = 0; k < 4; ++k) {
                expected.push_back({third_channel_high[k], voice_byte(31 + 2 * k), 0});
                expected.push_back({uint8_t(third_channel_high[k] - 4), voice_byte(30 + 2 * k), 0});
            }
            expected.push_back({0x27, 0x40, 0});
        }
        // Then the command rewrites the channel's levels from the new copies (zp $21 = 0, no
        // offset): each operator's total level as loaded.
        for (int op = 0; op < 4; ++op) {
            int k = 0;
            while (opn_voice_offsets[k] != 4 * op) ++k;
            expected.push_back({uint8_t(0x40 + ch + 4 * op), voice_byte(2 + 7 * k), 0});
        }
        EXPECT_EQ(opn_registers(false), expected);
        EXPECT_TRUE(opn_registers(true).empty());
        EXPECT_TRUE(fm_log.empty());

        EXPECT_EQ(ram(uint16_t(opn_algorithm + ch)), voice_byte(0));
        EXPECT_EQ(ram(uint16_t(opn_key_mask + ch)), c.flags & 0x0F);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(ram(uint16_t(opn_tl + ch + opn_voice_offsets[k])), voice_byte(2 + 7 * k))
                << k;
        for (int j = 0; j < 16; ++j) {
            EXPECT_EQ(ram(uint16_t(opn_ks_ar + j)), 0xA1) << j;
            EXPECT_EQ(ram(uint16_t(opn_sl_rr + j)), 0xA2) << j;
            EXPECT_EQ(ram(uint16_t(opn_level_scaling + j)), 0xA3) << j;
        }
        EXPECT_EQ(zp16(snd_voice_ptr), voice_at);
        EXPECT_EQ(zp(snd_temp_a), 0);
        EXPECT_EQ(board.cpu.x, c.track);
        EXPECT_EQ(board.cpu.y, 2);
    }
}

TEST_F(SecondChipTest, RateOffsetsOnTheSecondChipsTracks) {
    // The copies of channel ch at ch + 4 x operator, with a different key-scaling (or decay
    // level) part per operator; their neighbours of the other channels hold other values.
    struct Case {
        uint16_t command;
        int track;
        uint8_t rate, offset, result;
    };
    const Case cases[] = {
        {cmd_set_attack_offset, 8, 0x1A, 0x00, 0x1A},
        {cmd_set_attack_offset, 9, 0x1A, 0x0A, 0x1F},
        {cmd_set_attack_offset, 10, 0x1A, 0xF0, 0x0A},
        {cmd_set_attack_offset, 9, 0x1A, 0xE0, 0x00},
        {cmd_set_attack_offset, 8, 0x1F, 0x61, 0x00},
        {cmd_set_release_offset, 10, 0x0F, 0x01, 0x0F},
        {cmd_set_release_offset, 9, 0x00, 0xFF, 0x00},
        {cmd_set_release_offset, 8, 0x05, 0x03, 0x08},
        {cmd_set_release_offset, 10, 0x0A, 0xFC, 0x06},
        // On the tone and ADPCM tracks only the offset is stored.
        {cmd_set_attack_offset, 11, 0x1A, 0x05, 0},
        {cmd_set_release_offset, 15, 0x05, 0x03, 0},
    };
    const uint8_t kept_attack[4] = {0xC0, 0x80, 0x40, 0x00},
                  kept_release[4] = {0xF0, 0xA0, 0x50, 0x00};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "track " << c.track << " rate " << int(c.rate)
                                        << " offset " << int(c.offset));
        const bool attack = c.command == cmd_set_attack_offset;
        const uint16_t copies = attack ? opn_ks_ar : opn_sl_rr;
        const uint8_t* kept = attack ? kept_attack : kept_release;
        const int ch = c.track - 8;
        for (int j = 0; j < 16; ++j) ram(uint16_t(copies + j)) = 0x33;
        for (int op = 0; op < 4 && c.track <= 10; ++op)
            ram(uint16_t(copies + ch + 4 * op)) = uint8_t(kept[op] | c.rate);
        command(c.command, c.track, {c.offset});

        EXPECT_EQ(track(attack ? TrackRecord::attack_offset : TrackRecord::release_offset, c.track),
                  c.offset);
        std::vector<FmRegister> expected;
        if (c.track <= 10) {
            for (int op = 0; op < 4; ++op)
                expected.push_back({uint8_t((attack ? 0x50 : 0x80) + ch + 4 * op),
                                    uint8_t(kept[op] | c.result), 0});
            for (int op = 0; op < 4; ++op) // the copies keep the instrument's own rates
                EXPECT_EQ(ram(uint16_t(copies + ch + 4 * op)), kept[op] | c.rate) << op;
        }
        EXPECT_EQ(opn_registers(false), expected);
        EXPECT_TRUE(fm_log.empty());
        EXPECT_EQ(board.cpu.x, c.track);
        EXPECT_EQ(board.cpu.y, 1);
    }
}

} // namespace
