// The address map: work RAM image, video memory mirrors, control words, ports and palette.
#include <gtest/gtest.h>

#include "board/board.h"
#include "tests/support/harness.h"

namespace {

struct BusTest : testing::Test {
    SyntheticRom rom;
    void SetUp() override {
        rom.put16(0x000100, 0xBEEF).put16(0x0FFFFE, 0x1234);
        harness = new RoutineHarness(rom, false);
    }
    void TearDown() override { delete harness; }
    RoutineHarness* harness = nullptr;
};

TEST_F(BusTest, WorkRamIsByteReversed) {
    bus_write16(0xFEC000, 0xA1B2);
    EXPECT_EQ(board_state.work_ram_image[0xFFFF], 0xA1);
    EXPECT_EQ(board_state.work_ram_image[0xFFFE], 0xB2);
    bus_write32(0xFF8000, 0x01020304);
    uint32_t native;
    memcpy(&native, &board_state.work_ram_image[0x7FFC], 4);
    EXPECT_EQ(native, 0x01020304u);
    EXPECT_EQ(ram_read32(0xFF8000), 0x01020304u);
    EXPECT_EQ(ram_read8(0xFF8001), 0x02);
    // Sign-extended short addresses reach the same RAM.
    EXPECT_EQ(ram_read16(0xFFFF8000), 0x0102);
    // The windows' edges.
    ram_write16(0xFF3FFE, 0x5566);
    EXPECT_EQ(bus_read16(0xFF3FFE), 0x5566);
    ram_write16(0xFFFFFE, 0x7788);
    EXPECT_EQ(bus_read16(0xFFFFFE), 0x7788);
    EXPECT_TRUE(work_ram_contains(0xFF3FFC, 4));
    EXPECT_FALSE(work_ram_contains(0xFF3FFE, 4)); // a long straddling the low window's end
    EXPECT_FALSE(work_ram_contains(0xFFFFFE, 4));
    EXPECT_FALSE(work_ram_contains(0xFF7FFE, 2));
}

// The direct accessors take the image only for an access wholly inside one window; any other
// reaches what the bus reaches at the 68000's 24-bit address, in every build. Each row writes
// through one path and reads through the other.
TEST_F(BusTest, DirectAccessesOutsideTheWindowsGoThroughTheBus) {
    enum Via { direct_write, bus_write };
    struct Row {
        uint32_t address;
        uint32_t size;
        uint32_t value;    // written
        uint32_t expected; // read back the other way
        Via via;
    } rows[] = {
        // The windows' first and last bytes, words and longs.
        {0xFEC000, 1, 0xA1, 0xA1, direct_write},
        {0xFF3FFF, 1, 0xA2, 0xA2, direct_write},
        {0xFEC000, 2, 0xB1B2, 0xB1B2, direct_write},
        {0xFF3FFE, 2, 0xB3B4, 0xB3B4, direct_write},
        {0xFEC000, 4, 0xC1C2C3C4, 0xC1C2C3C4, direct_write},
        {0xFF3FFC, 4, 0xC5C6C7C8, 0xC5C6C7C8, direct_write},
        {0xFF8000, 1, 0xA3, 0xA3, direct_write},
        {0xFFFFFF, 1, 0xA4, 0xA4, direct_write},
        {0xFF8000, 2, 0xB5B6, 0xB5B6, direct_write},
        {0xFFFFFE, 2, 0xB7B8, 0xB7B8, direct_write},
        {0xFF8000, 4, 0xD1D2D3D4, 0xD1D2D3D4, direct_write},
        {0xFFFFFC, 4, 0xD5D6D7D8, 0xD5D6D7D8, direct_write},
        // Longs straddling an edge: the half outside is unmapped (0), I/O (0) or ROM at 0.
        {0xFEBFFE, 4, 0x11112222, 0x00002222, direct_write},
        {0xFF3FFE, 4, 0x33334444, 0x33330000, direct_write},
        {0xFF7FFE, 4, 0x55556666, 0x00006666, direct_write},
        {0xFFFFFE, 4, 0x77778888, 0x77770000, direct_write}, // low half: the ROM word at 0
        // A word straddling the low window's start is the bus's word at the even address.
        {0xFEBFFF, 2, 0x9999, 0x0000, direct_write},
        // The gap is the I/O window: unnamed addresses store nothing, the ports answer.
        {0xFF4000, 2, 0x1357, 0x0000, direct_write},
        {0xFF7FFF, 1, 0x24, 0x00, direct_write},
        {0xFF4582, 2, 0x0000, 0x4321, direct_write}, // the INPUTS word
        // Below the low window: ROM, video memory, nothing.
        {0x000100, 2, 0x0000, 0xBEEF, direct_write},
        {0xFF000100, 4, 0x0000, 0xBEEF0000, direct_write}, // the high byte is not decoded
        {0x202010, 2, 0x2468, 0x2468, direct_write},
        {0x100000, 4, 0x01020304, 0x00000000, direct_write},
        {0xFEBFFF, 1, 0x5A, 0x00, direct_write},
        // The other way: what the bus stores the direct reads find.
        {0x202012, 2, 0x369C, 0x369C, bus_write},
        {0x0FFFFE, 2, 0x0000, 0x1234, bus_write},
        {0xFF3FFE, 4, 0x0A0B0C0D, 0x0A0B0000, bus_write},
    };
    board_state.inputs_word = 0x4321;
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << r.address << " size " << r.size);
        uint8_t before[sizeof board_state.work_ram_image];
        memcpy(before, board_state.work_ram_image, sizeof before);
        uint32_t got = 0;
        if (r.via == direct_write) {
            if (r.size == 1) ram_write8(r.address, uint8_t(r.value));
            if (r.size == 2) ram_write16(r.address, uint16_t(r.value));
            if (r.size == 4) ram_write32(r.address, r.value);
            got = r.size == 1 ? bus_read8(r.address & 0xFFFFFF)
                  : r.size == 2 ? bus_read16(r.address & 0xFFFFFF)
                                : bus_read32(r.address & 0xFFFFFF);
        } else {
            if (r.size == 2) bus_write16(r.address, uint16_t(r.value));
            if (r.size == 4) bus_write32(r.address, r.value);
        }
        uint32_t direct = r.size == 1 ? ram_read8(r.address)
                          : r.size == 2 ? ram_read16(r.address)
                                        : ram_read32(r.address);
        EXPECT_EQ(direct, r.expected);
        if (r.via == direct_write) {
            EXPECT_EQ(got, r.expected);
        }
        // An access wholly outside the windows leaves the image as it was.
        bool touches_ram = work_ram_contains(r.address, 1) ||
                           work_ram_contains(r.address + r.size - 1, 1);
        if (!touches_ram) {
            EXPECT_EQ(memcmp(before, board_state.work_ram_image, sizeof before), 0);
        }
    }
    // The gap does not fold onto the high window, nor the high window onto the gap.
    bus_write16(0xFF8582, 0xACE1);
    EXPECT_EQ(ram_read16(0xFF4582), 0x4321);
    ram_write16(0xFF4100, 0xBEAD);
    EXPECT_EQ(bus_read16(0xFF8100), 0);
    // A byte to the sound command port through a direct write reaches the sound board.
    static uint8_t command;
    board_state.sound_command_hook = [](uint8_t c, uint64_t) { command = c; };
    ram_write8(0xFF4261, 0x5C);
    board_state.sound_command_hook = nullptr;
    EXPECT_EQ(command, 0x5C);
    // The host reads 0 outside work RAM.
    EXPECT_EQ(host_read_ram16(0x000100), 0);
    EXPECT_EQ(host_read_ram16(0xFF4582), 0);
    EXPECT_EQ(host_read_ram16(0xFF8582), 0xACE1);
}

// A word or long at an odd address is the one at the even address below it, for the direct
// accessors as for the bus: inside a window, and at a window's edge, where the odd address
// would straddle it. Each row writes a word or long at the even address with the bus and reads
// it back at the odd one directly, then writes another value at the odd address directly and
// reads it at the even one with the bus; the bytes around stay as they were.
TEST_F(BusTest, AnOddWordOrLongAddressIsTheEvenOne) {
    struct Row {
        uint32_t odd;
        uint32_t size;
        uint32_t value;    // written at the even address with the bus
        uint32_t expected; // read at the odd address directly
    } rows[] = {
        // Inside the low and the high window.
        {0xFEC101, 2, 0xA1B2, 0xA1B2},
        {0xFEC101, 4, 0xA1B2C3D4, 0xA1B2C3D4},
        {0xFF8001, 2, 0xB1C2, 0xB1C2},
        {0xFF8001, 4, 0xB1C2D3E4, 0xB1C2D3E4},
        {0xFFFF8101, 2, 0xC1D2, 0xC1D2}, // a sign-extended short address
        // The last word and long of each window: the odd address would straddle its end.
        {0xFF3FFF, 2, 0xD1E2, 0xD1E2},
        {0xFF3FFD, 4, 0xD1E2F3A4, 0xD1E2F3A4},
        {0xFFFFFF, 2, 0xE1F2, 0xE1F2},
        {0xFFFFFD, 4, 0xE1F2A3B4, 0xE1F2A3B4},
        // A long at the low window's last word: its low half is the I/O window's word (0).
        {0xFF3FFF, 4, 0xF1A2B3C4, 0xF1A20000},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << r.odd << " size " << r.size);
        uint32_t even = r.odd & 0xFFFFFE;
        // The bytes on either side of the access, and the access's own, numbered.
        for (uint32_t a = even - 2; a < even + r.size + 2; ++a) {
            if (work_ram_contains(a, 1)) bus_write8(a, uint8_t(a));
        }
        if (r.size == 2) bus_write16(even, uint16_t(r.value));
        else bus_write32(even, r.value);
        EXPECT_EQ(r.size == 2 ? ram_read16(r.odd) : ram_read32(r.odd), r.expected);
        uint32_t other = ~r.value;
        if (r.size == 2) ram_write16(r.odd, uint16_t(other));
        else ram_write32(r.odd, other);
        uint32_t in_ram = r.size == 2 ? bus_read16(even) : bus_read32(even);
        uint32_t ram_part = r.expected == r.value ? 0xFFFFFFFFu : 0xFFFF0000u;
        EXPECT_EQ(in_ram & ram_part, (r.size == 2 ? uint16_t(other) : other) & ram_part);
        for (uint32_t a : {even - 2, even - 1, even + r.size, even + r.size + 1}) {
            if (work_ram_contains(a, 1)) {
                EXPECT_EQ(bus_read8(a), uint8_t(a)) << std::hex << a;
            }
        }
    }
}

TEST_F(BusTest, StraddlingAccessesGoThroughTheBusSafely) {
    bus_write32(0xFF3FFE, 0x11223344); // high word lands in RAM, low word at 0xFF4000 (I/O)
    EXPECT_EQ(bus_read16(0xFF3FFE), 0x1122);
    EXPECT_EQ(bus_read32(0xFFFFFE) >> 16, bus_read16(0xFFFFFE));
}

TEST_F(BusTest, MaskedWritesAndByteWrites) {
    bus_write16(0x202010, 0x1234);
    bus_write8(0x202011, 0xAB); // odd address: only the low byte
    EXPECT_EQ(bus_read16(0x202010), 0x12AB);
    bus_write8(0x202010, 0xCD);
    EXPECT_EQ(bus_read16(0x202010), 0xCDAB);
    EXPECT_EQ(bus_read8(0x202010), 0xCD);
    EXPECT_EQ(bus_read8(0x202011), 0xAB);
    bus_write8(0xFEC101, 0x5A);
    EXPECT_EQ(ram_read8(0xFEC101), 0x5A);
    EXPECT_EQ(ram_read8(0xFEC100), 0x00);
}

TEST_F(BusTest, VideoMemoryMirrors) {
    struct Row {
        uint32_t written, mirror;
    } rows[] = {
        {0x200000, 0x201000}, {0x202000, 0x202800}, {0x208010, 0x208810},
        {0x20A7FE, 0x20AFFE}, {0x204000, 0x204000}, {0x3407FE, 0x3407FE},
    };
    uint16_t v = 0x1111;
    for (const Row& r : rows) {
        bus_write16(r.written, v);
        EXPECT_EQ(bus_read16(r.mirror), v) << std::hex << r.mirror;
        v += 0x1111;
    }
    // Outside the scroll RAM pages nothing is stored.
    bus_write16(0x204800, 0x7777);
    EXPECT_EQ(bus_read16(0x204800), 0);
    EXPECT_EQ(board_state.text_scroll_ram[0], 0x55);
}

// Every even address of the video windows: the byte pair video_ram_decode names is the one the
// address map gives (region and offset; 2 KB regions repeat within their 4 KB page), odd
// addresses and the high byte do not change it, and the bus reads and writes exactly that pair.
// Where the map names nothing, the bus reads 0 and its writes change no video memory.
TEST_F(BusTest, VideoRamDecodeFollowsTheAddressMapAndTheBusAgrees) {
    BoardState& b = board_state;
    struct Region {
        uint32_t first, last;
        uint8_t* memory;
        uint32_t mask;
    } const regions[] = {
        {0x200000, 0x201FFF, b.text_tilemap, 0xFFE},
        {0x202000, 0x202FFF, b.layer2_tilemap, 0x7FE},
        {0x204000, 0x2047FF, b.text_scroll_ram, 0x7FE},
        {0x206000, 0x2067FF, b.layer2_scroll_ram, 0x7FE},
        {0x208000, 0x208FFF, b.layer3_tilemap, 0x7FE},
        {0x20A000, 0x20AFFF, b.layer4_tilemap, 0x7FE},
        {0x20C000, 0x20C7FF, b.layer3_scroll_ram, 0x7FE},
        {0x20E000, 0x20E7FF, b.layer4_scroll_ram, 0x7FE},
        {0x340000, 0x3407FF, b.sprite_list_a, 0x7FE},
        {0x360000, 0x3607FF, b.sprite_list_b, 0x7FE},
        {0x380000, 0x381FFF, b.palette_ram, 0x1FFE},
    };
    auto expected = [&](uint32_t a) -> uint8_t* {
        for (const Region& r : regions)
            if (a >= r.first && a <= r.last) return r.memory + (a & r.mask);
        return nullptr;
    };
    auto fill_regions = [&](uint8_t v) {
        for (const Region& r : regions) memset(r.memory, v, r.mask + 2);
    };
    const uint32_t windows[][2] = {
        {0x200000, 0x20FFFF}, {0x340000, 0x34FFFF}, {0x360000, 0x36FFFF}, {0x380000, 0x38FFFF}};
    fill_regions(0xA5);
    uint32_t named = 0, unnamed = 0;
    for (const auto& w : windows) {
        for (uint32_t a = w[0]; a < w[1]; a += 2) {
            uint8_t* p = video_ram_decode(a);
            ASSERT_EQ(p, expected(a)) << std::hex << a;
            ASSERT_EQ(video_ram_decode(a + 1), p) << std::hex << a;
            ASSERT_EQ(video_ram_decode(a | 0xAB000000), p) << std::hex << a;
            uint16_t v = uint16_t(a >> 1 ^ 0x5A3C);
            bus_write16(a, v);
            if (p) {
                ASSERT_EQ(p[0] << 8 | p[1], v) << std::hex << a;
                ASSERT_EQ(bus_read16(a), v) << std::hex << a;
                p[0] = p[1] = 0xA5;
                ++named;
            } else {
                ASSERT_EQ(bus_read16(a), 0) << std::hex << a;
                ++unnamed;
            }
        }
    }
    for (const Region& r : regions) {
        for (uint32_t i = 0; i <= r.mask + 1; ++i)
            ASSERT_EQ(r.memory[i], 0xA5) << std::hex << r.first + i;
    }
    EXPECT_EQ(named, (0x2000u + 0x1000 + 4 * 0x800 + 2 * 0x1000 + 2 * 0x800 + 0x2000) / 2);
    EXPECT_EQ(unnamed, 4 * 0x8000u - named);
}

TEST_F(BusTest, ControlWordsReadAsZero) {
    bus_write16(0x300004, 0xFFFF);
    bus_write16(0x300004, 0x1200, 0xFF00);
    EXPECT_EQ(board_state.video_ctrl_a[2], 0x12FF);
    EXPECT_EQ(bus_read16(0x300004), 0);
    bus_write16(0x31000E, 0x4321);
    EXPECT_EQ(board_state.video_ctrl_b[7], 0x4321);
    EXPECT_EQ(bus_read16(0x31000E), 0);
    // The priority word takes the whole value whatever the mask.
    bus_write16(0x320000, 0xABCD, 0x00FF);
    EXPECT_EQ(board_state.priority_ctrl, 0xABCD);
    EXPECT_EQ(bus_read16(0x320000), board_state.dsw3_word);
    EXPECT_EQ(bus_read16(0x320002), 0);
}

TEST_F(BusTest, RomReadsAndIgnoredWrites) {
    EXPECT_EQ(bus_read16(0x000100), 0xBEEF);
    EXPECT_EQ(bus_read16(0x0FFFFE), 0x1234);
    bus_write16(0x000100, 0);
    EXPECT_EQ(bus_read16(0x000100), 0xBEEF);
    EXPECT_EQ(bus_read16(0x100000), 0);
    EXPECT_EQ(bus_read16(0x400000), 0);
    EXPECT_EQ(bus_read32(0x000100), 0xBEEF0000u);
}

TEST_F(BusTest, PortsAndPowerOnWords) {
    EXPECT_EQ(bus_read16(0xFF4582), 0xFFFF);
    EXPECT_EQ(bus_read16(0xFF4672), 0x7FFF);
    EXPECT_EQ(bus_read16(0x320000), 0x00FF);
    board_state.inputs_word = 0x1234;
    board_state.dsw_word = 0x5678;
    EXPECT_EQ(bus_read16(0xFF4582), 0x1234);
    EXPECT_EQ(bus_read16(0xFF4672), 0x5678);
    EXPECT_EQ(bus_read16(0xFF4000), 0);
    // Without a hook a sound command vanishes; with one it carries the low byte.
    bus_write16(0xFF4260, 0x1234);
    static uint8_t command;
    board_state.sound_command_hook = [](uint8_t c, uint64_t) { command = c; };
    bus_write16(0xFF4260, 0x1234);
    board_state.sound_command_hook = nullptr;
    EXPECT_EQ(command, 0x34);
}

TEST_F(BusTest, InterruptAcknowledgeAndSpriteLatches) {
    board_state.irq_pending = true;
    bus_write16(0x320004, 0x5555);
    EXPECT_FALSE(board_state.irq_pending);
    bus_write16(0x340010, 0xCAFE);
    bus_write16(0x360010, 0xF00D);
    EXPECT_EQ(board_state.sprite_latched_a[0x10], 0);
    bus_write16(0x350000, 0);
    EXPECT_EQ(board_state.sprite_latched_a[0x10], 0xCA);
    EXPECT_EQ(board_state.sprite_latched_b[0x10], 0);
    bus_write16(0x370000, 0);
    EXPECT_EQ(board_state.sprite_latched_b[0x11], 0x0D);
}

TEST_F(BusTest, PaletteTakesEffectOnlyThroughACommit) {
    // Entry 5 as 0x00BBGGRR: blue 0x11, green 0x22, red 0x33.
    bus_write32(0x380014, 0x00112233);
    EXPECT_EQ(board_state.palette_colours[5], 0u);
    bus_write16(0x390008, 0);
    EXPECT_EQ(board_state.palette_colours[5], 0x332211u);
    EXPECT_EQ(board_state.palette_dirty[5], 0);
    // Only entries written since the last commit are converted.
    board_state.palette_ram[4 * 7 + 3] = 0xFF; // behind the bus's back: not dirty
    bus_write8(0x380019, 0x44);                // entry 6, blue
    bus_write16(0x390008, 0);
    EXPECT_EQ(board_state.palette_colours[7], 0u);
    EXPECT_EQ(board_state.palette_colours[6], 0x000044u);
    // The last entry.
    bus_write32(0x381FFC, 0x00FFFFFF);
    bus_write16(0x390008, 0);
    EXPECT_EQ(board_state.palette_colours[2047], 0xFFFFFFu);
}

TEST_F(BusTest, InitAndResetValues) {
    board_state.sound_command_hook = [](uint8_t, uint64_t) {};
    auto hook = board_state.sound_command_hook;
    bus_write16(0x202000, 0x1234);
    board_init(rom.data());
    EXPECT_EQ(board_state.sound_command_hook, hook);
    EXPECT_EQ(bus_read16(0x202000), 0);
    EXPECT_EQ(board_state.system_word, 0x0007);
    board_state.sound_command_hook = nullptr;
    bus_write16(0x202000, 0x1234);
    board_state.priority_ctrl = 9;
    board_state.board_frame_number = 7;
    board_reset();
    EXPECT_EQ(bus_read16(0x202000), 0x1234); // memory survives a reset
    EXPECT_EQ(board_state.priority_ctrl, 0);
    EXPECT_EQ(board_state.board_frame_number, 0u);
    EXPECT_EQ(board_state.vblank_phase_end_cycle, 7407u);
}

TEST_F(BusTest, DataPointerReachesRomAndRam) {
    EXPECT_EQ(*m68k_data_pointer(0x000100), 0xBE);
    ram_write16(0xFF9000, 0x1234);
    EXPECT_EQ(*m68k_data_pointer(0xFF9001), 0x34);
    EXPECT_EQ(m68k_data_read16(0xFF9000), 0x1234);
    EXPECT_EQ(m68k_data_read32(0x0000FE), 0x0000BEEFu);
}

TEST(BusDeathTest, DataPointerOutsideRomAndRamStops) {
    EXPECT_EXIT(
        {
            SyntheticRom rom;
            RoutineHarness h(rom, false);
            m68k_data_pointer(0x320000);
        },
        testing::ExitedWithCode(3),
        "68000 stopped: the program read data where it has none, at 320000 "
        "\\(frame 0, cycle 34\\)\n$");
}

} // namespace
