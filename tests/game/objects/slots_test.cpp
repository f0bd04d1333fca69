/*
 * Exercises the slot routines on a synthetic ROM and emulated RAM: the hit link timer, starting
 * hit points, clearing and removal, line scroll and the ROM readers. The tests plant bytes, call a
 * routine and compare its by-reference registers with the memory it leaves. ROM contents are
 * planted before the harness is built on them.
 */
#include "game/core/core.h"
#include "game/players/players.h"
#include "tests/game/objects_fixture.h"

using namespace objects_test;

namespace {

constexpr uint32_t obj = 0xFEC740;
constexpr uint32_t hitter = 0xFED160;

// From 3, three calls count down to 0 and return 0. The fourth finds 0, so it returns -1 in d0,
// hands the partner over in a1 and reloads the cooldown with 5. d0 and z start at 7, so leaving
// them unwritten fails.
TEST(ObjectsSlots, LinkTimerCountsDownThenReportsAndReloads) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    h.ram.w16(obj + slot::hit_cooldown, 3);
    h.ram.w32(obj + slot::hit_partner, hitter);
    h.ram.w8(hitter + slot::hit_class, 2);
    const uint32_t expect_d0[] = {0, 0, 0, 0xFFFFFFFF};
    const uint16_t expect_cooldown[] = {2, 1, 0, 5};
    for (int i = 0; i < 4; ++i) {
        uint32_t d0 = 7, a1 = 0, z = 7;
        check_link_timer(d0, obj, a1, z);
        EXPECT_EQ(d0, expect_d0[i]) << i;
        EXPECT_EQ(z, d0 ? 0u : 1u) << i;
        EXPECT_EQ(h.ram.r16(obj + slot::hit_cooldown), expect_cooldown[i]) << i;
        if (i == 3) {
            EXPECT_EQ(a1, hitter);
            EXPECT_EQ(h.ram.r16(obj + slot::draw_key), 0x0FFF);
        }
    }
}

TEST(ObjectsSlots, LinkTimerWithoutPartner) {
    struct Case {
        const char* name;
        uint32_t partner;
        uint8_t partner_class;
        uint32_t a1;
    };
    // The cooldown is already 0, so the partner decides. Its high word alone tells whether there
    // is one: 0x0000C740 leaves a1 at 0xAAAA. A partner of class 0 still reaches a1 but is not
    // reported.
    const Case cases[] = {
        {"no partner", 0, 0, 0xAAAA},
        {"high word 0 counts as none", 0x0000C740, 2, 0xAAAA},
        {"harmless partner", hitter, 0, hitter},
    };
    for (const Case& c : cases) {
        SyntheticRom rom;
        RoutineHarness h(rom);
        h.ram.w32(obj + slot::hit_partner, c.partner);
        h.ram.w8(hitter + slot::hit_class, c.partner_class);
        uint32_t d0 = 7, a1 = 0xAAAA, z = 0;
        check_link_timer(d0, obj, a1, z);
        EXPECT_EQ(d0, 0u) << c.name;
        EXPECT_EQ(z, 1u) << c.name;
        EXPECT_EQ(a1, c.a1) << c.name;
        EXPECT_EQ(h.ram.r16(obj + slot::hit_cooldown), 0) << c.name; // held at 0
    }
}

TEST(ObjectsSlots, InitialHitPointsByDifficultyAndPlayers) {
    struct Case {
        uint16_t players;
        uint8_t table_byte;
        uint8_t hp;
    };
    // Two players add a quarter and three add a half, kept to a byte: 200 gives 250, then 300 -
    // 256 = 44. For three, 170 + 85 = 255 still fits, while 171 + 85 wraps to 0.
    const Case cases[] = {
        {1, 200, 200}, {2, 200, 250}, {3, 200, 44}, {0, 200, 255},
        {2, 240, 44},  {3, 170, 255}, {3, 171, 0},  {2, 0, 0}, {4, 200, 200},
    };
    for (const Case& c : cases) {
        SyntheticRom rom;
        rom.put8(0x020824 - 2, 0x11).put8(0x020824 + 3, c.table_byte);
        RoutineHarness h(rom);
        h.ram.w16(core::difficulty_offset, 3);
        h.ram.w16(players::active_player_count, c.players);
        uint32_t d0 = 0, x = 0;
        set_initial_hit_points(d0, obj, 0x020824, x);
        EXPECT_EQ(h.ram.r8(obj + slot::hit_points), c.hp) << c.players << " " << int(c.table_byte);
    }
    SyntheticRom rom;
    rom.put8(0x020824 - 2, 0x11);
    RoutineHarness h(rom);
    h.ram.w16(core::difficulty_offset, 0xFFFE); // signed
    h.ram.w16(players::active_player_count, 1);
    uint32_t d0 = 0, x = 0;
    set_initial_hit_points(d0, obj, 0x020824, x);
    EXPECT_EQ(h.ram.r8(obj + slot::hit_points), 0x11);
}

TEST(ObjectsSlots, ClearsAndRemoval) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    // The 0x5A fill shows which bytes a clear touches, and 0x77 just past the table catches an
    // overrun. Clearing codes zeroes a slot's first word and leaves the next one.
    h.ram.fill(object_table, object_table_end - object_table, 0x5A);
    h.ram.w8(object_table_end, 0x77);
    clear_object_codes();
    EXPECT_EQ(h.ram.r16(object_slot_address(0)), 0);
    EXPECT_EQ(h.ram.r16(object_slot_address(260)), 0);
    EXPECT_EQ(h.ram.r16(object_slot_address(260) + 2), 0x5A5A);
    clear_object_slots();
    for (uint32_t a = object_table; a < object_table_end; ++a) ASSERT_EQ(h.ram.r8(a), 0) << a;
    EXPECT_EQ(h.ram.r8(object_table_end), 0x77);

    h.ram.w16(obj, 0x40);
    h.ram.w8(obj + slot::flags, 0xFF);
    h.ram.w8(obj + slot::sprite_attr, 0x40);
    set_removal_state(obj);
    EXPECT_EQ(h.ram.r16(obj), 0x40); // still live
    EXPECT_EQ(h.ram.r8(obj + slot::flags), 0);
    EXPECT_EQ(h.ram.r8(obj + slot::cull_margin), 0x10);
    // The top digit comes from the sprite attribute 0x40, the rest is 0xFFF.
    EXPECT_EQ(h.ram.r16(obj + slot::draw_key), 0x4FFF);

    M68kRegs r{};
    r.a[0] = obj;
    // These registered routines take the slot in a0 and zero its id word; the margin 0x10 is left
    // from set_removal_state above.
    for (uint32_t address : {0x00D62Cu, 0x026B10u, 0x02BFEAu, 0x06068Au}) {
        h.ram.w16(obj, 0x40);
        ASSERT_NE(m68k_registry_lookup(address), nullptr);
        m68k_registry_lookup(address)(r);
        EXPECT_EQ(h.ram.r16(obj), 0) << address;
        EXPECT_EQ(h.ram.r8(obj + slot::cull_margin), 0x10) << address; // nothing else
    }
}

TEST(ObjectsSlots, LineScrollKeepsTheLastLong) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    // The clear stops one long short of 0x800 bytes, so offset 0x7F8 is the last long zeroed.
    for (uint32_t base : {0x204000u, 0x206000u, 0x20C000u, 0x20E000u}) {
        bus_write32(base, 0x11111111);
        bus_write32(base + 0x7F8, 0x22222222);
        bus_write32(base + 0x7FC, 0x33333333);
    }
    clear_line_scroll();
    for (uint32_t base : {0x204000u, 0x206000u, 0x20C000u, 0x20E000u}) {
        EXPECT_EQ(bus_read32(base), 0u);
        EXPECT_EQ(bus_read32(base + 0x7F8), 0u);
        EXPECT_EQ(bus_read32(base + 0x7FC), 0x33333333u);
    }
}

// A 68000 word access faults on an odd address, so these readers must not depend on alignment.
TEST(ObjectsSlots, RomReadersTakeOddAddresses) {
    SyntheticRom rom;
    rom.put_bytes(0x001001, {0x12, 0x34, 0x56, 0x78});
    RoutineHarness h(rom);
    EXPECT_EQ(read_rom_word(0x001001), 0x1234);
    EXPECT_EQ(read_rom_long(0x001001), 0x12345678u);
    h.ram.w16(0xFF8100, 0xBEEF);
    EXPECT_EQ(read_rom_word(0xFF8100), 0xBEEF);
}

TEST(ObjectsSlotsDeath, RomReaderOutsideRomAndRamStops) {
    // The harness is built inside the statement because the death test runs it in a child process.
    EXPECT_EXIT(
        {
            SyntheticRom rom;
            RoutineHarness h(rom);
            read_rom_long(0x400000);
        },
        testing::ExitedWithCode(3), "68000 stopped");
}

} // namespace
