// The scatter object 0x037896 and the follower 0x035F5C.
#include "game/core/core.h"
#include "tests/game/types/t032e7c/fixture.h"

using namespace t032e7c_test;

namespace {

// ---------------------------------------------------------------------------------------------
// The scatter object.
// ---------------------------------------------------------------------------------------------

constexpr uint32_t speeds = 0x0A5000;

// All 16 speed pointers lead to one table, so the speed the object picks does not matter. Each
// entry holds its own offset, so a velocity read back tells which entry was used.
struct Scatter {
    SyntheticRom rom;
    Scatter() {
        // Speed tables whose x entry at offset o is 0x10000 + o.
        for (uint32_t k = 0; k < 16; ++k) rom.put32(services::speed_table_pointers + 4 * k, speeds);
        // The y velocity is read 0x40 bytes after the x one, so the table must run past 0x100: the
        // last y entry is at 0xFC + 0x40 = 0x13C.
        for (uint32_t o = 0; o < 0x140; o += 4) rom.put32(speeds + o, 0x10000 + o);
    }
};

// Sets up the object before its first update. The subtraction wraps at 16 bits: a wanted random
// value of 0 needs the seed 0x61D7.
void place_scatter(RamView ram, uint16_t base, uint16_t random) {
    ram.w16(own + slot::handler_id, 0x60);
    ram.w16(own + 0x32, base);
    ram.w16(own + slot::y, 0x345);
    ram.w16(core::random_seed, uint16_t(random - 0x9E29)); // the next step gives `random`
}

TEST_F(LayerBossTest, ScatterObjectSpreadsItsDirectionAroundTheBase) {
    struct Case {
        uint16_t base, random;
        uint8_t direction;
    };
    // The low four random bits are the offset and bit 4 makes it negative; higher bits are
    // ignored. 0xFF15 gives 0x40 - 5 = 0x3B. The sum wraps at 8 bits: 0xF8 + 0x0F = 0x07.
    const Case cases[] = {
        {0x40, 0x0000, 0x40}, {0x40, 0x0010, 0x40}, {0x40, 0x0005, 0x45}, {0x40, 0xFF15, 0x3B},
        {0xFFF8, 0x001F, 0xE9}, {0xFFF8, 0x000F, 0x07}, {0xFFF8, 0x0020, 0xF8},
    };
    for (const Case& c : cases) {
        Scatter s;
        RoutineHarness h(s.rom);
        place_scatter(h.ram, c.base, c.random);
        run<object_037896_update>(own);
        std::string at = std::to_string(c.base) + "/" + std::to_string(c.random);
        // The velocity entry is the one of the direction rounded to 64 steps.
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0x10000u + ((c.direction + 2) & 0xFC)) << at;
        // For direction 0x45 the offset is 0x47 & 0xFC = 0x44, so x reads 0x10044 and y 0x10084.
        EXPECT_EQ(h.ram.r32(own + slot::vel_y), 0x10040u + ((c.direction + 2) & 0xFC)) << at;
        EXPECT_EQ(h.ram.r16(own + 0x30), 4) << at;
        EXPECT_EQ(h.ram.r16(own + 0x34), 8) << at;
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0xD8) << at;
        EXPECT_EQ(h.ram.r16(core::random_seed), c.random) << at;
    }
}

TEST_F(LayerBossTest, ScatterObjectAnimatesInItsLoopUntilItsProbeFindsSomething) {
    Scatter s;
    RoutineHarness h(s.rom);
    place_scatter(h.ram, 0x40, 0);
    std::vector<uint16_t> codes;
    for (int n = 1; n <= 30; ++n) {
        run<object_037896_update>(own);
        codes.push_back(h.ram.r16(own + slot::sprite_code));
    }
    // The first code shows for 9 frames and the next four for 5 each, which makes 29. Frame 30
    // shows the wrap: the loop goes back to 0xDA, not to 0xD8.
    std::vector<uint16_t> expected(9, 0xD8);
    for (uint16_t code : {0xD9, 0xDA, 0xDB, 0xDC}) expected.insert(expected.end(), 5, code);
    expected.push_back(0xDA);
    EXPECT_EQ(codes, expected);
    EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x345);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0x60);

    h.ram.w16(own + slot::mode_word, 0x0100); // only the low byte counts
    run<object_037896_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0x60);
    h.ram.w16(own + slot::mode_word, 0x0001);
    // A new y tells the key written in the freeing frame from the 0x345 of the frames before.
    h.ram.w16(own + slot::y, 0x456);
    run<object_037896_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0);
    EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x456) << "the key is set before the test";
}

TEST_F(LayerBossTest, ScatterObjectWithAnotherStateOnlySetsItsKey) {
    Scatter s;
    RoutineHarness h(s.rom);
    place_scatter(h.ram, 0x40, 0);
    // State 8 is neither the setup nor the animation, so the code stays and no random number is
    // drawn.
    h.ram.w16(own + 0x30, 8);
    h.ram.w16(own + slot::sprite_code, 0x1234);
    run<object_037896_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x1234);
    EXPECT_EQ(h.ram.r16(core::random_seed), uint16_t(0 - 0x9E29));
    EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x345);
}

// ---------------------------------------------------------------------------------------------
// The follower.
// ---------------------------------------------------------------------------------------------

TEST_F(LayerBossTest, FollowerSitsOnItsParentWhileTheParentsStateIs0x24) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    constexpr uint32_t parent = 0xFEC800;
    h.ram.w16(own + slot::handler_id, 0x64);
    h.ram.w32(own + 0x40, parent);
    // The low words differ from the parent's, so the long reads below show that only the high word
    // is copied and the follower keeps its own fraction.
    h.ram.w32(own + slot::x, 0x01001111);
    h.ram.w32(own + slot::y, 0x02002222);
    h.ram.w32(parent + slot::x, 0x0345FFFF);
    h.ram.w32(parent + slot::y, 0x0678FFFF);
    h.ram.w16(parent + 0x30, 0x24);
    run<parent_follower_035F5C_update>(own);
    EXPECT_EQ(h.ram.r32(own + slot::x), 0x03451111u);
    EXPECT_EQ(h.ram.r32(own + slot::y), 0x06782222u);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0x64);

    h.ram.w16(parent + 0x30, 0x28);
    h.ram.w16(parent + slot::x, 0x0999);
    run<parent_follower_035F5C_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0);
    EXPECT_EQ(h.ram.r16(own + slot::x), 0x0345) << "not moved in the freeing frame";
}

} // namespace
