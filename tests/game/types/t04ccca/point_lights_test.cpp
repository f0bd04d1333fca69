// The stage event controller's flag-bank colour states: a point lit by a detector and put out
// 33 runs later, the detector's run limit, and the colour switches mirrored into palette groups.
#include <vector>

#include "game/flow/flow.h"
#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "tests/game/types/t04ccca/controller_fixture.h"

using namespace t04ccca_controller_test;

namespace {

constexpr uint32_t colour_switch_bits = 0xFF2B00;
constexpr uint32_t colour_switch_groups = 0x050218;

class PointLightTest : public BoardHooksTest {};
class PointLightSwitchTest : public BoardHooksTest {};

// A detector at second following own, the display at third.
TEST_F(PointLightTest, APointLitByADetectorGoesOut33RunsLater) {
    SyntheticRom rom = controller_rom();
    // Points of light_points_a1: the second entry lies 3 px from the followed object (bit 35,
    // that is bit 3), the first 4 px away.
    rom.put16(0x04FEC6, 0x0104).put16(0x04FEC8, 0x0204).put16(0x04FECA, 1);
    rom.put16(0x04FECE, 0x0103).put16(0x04FED0, 0x0203).put16(0x04FED2, 35);
    rom.put16(0x050308 + 2 * 3, 0x0042); // the group of bit 3 of bank a
    plant_state(rom, table, 0x20, 0x04FE62);
    plant_state(rom, table, 0x24, 0x05032C);
    RoutineHarness h(rom);
    place(h.ram, own, 0x0004);
    h.ram.w16(own + slot::x, 0x0100);
    h.ram.w16(own + slot::y, 0x0200);
    place(h.ram, second, controller_type, 0x20);
    h.ram.w32(second + slot::link, own);
    place(h.ram, third, controller_type, 0x24);
    run_on(stage_event_controller_update, second);
    EXPECT_EQ(h.ram.r32(point_light_bits_a), 1u << 3);
    run_on(stage_event_controller_update, third);
    EXPECT_EQ(shown_lo(0x42), 2u) << "lit at the display's next run";
    EXPECT_EQ(h.ram.r8(third + 0x30 + 3), 0x20);
    for (int n = 1; n <= 32; ++n) {
        run_on(stage_event_controller_update, third);
        ASSERT_EQ(h.ram.r32(point_light_bits_a), 1u << 3) << n;
    }
    run_on(stage_event_controller_update, third); // the 33rd run after the one that lit it
    EXPECT_EQ(h.ram.r32(point_light_bits_a), 0u);
    EXPECT_EQ(shown_lo(0x42), 1u);
}

// The three detectors, each over its own points and into its own bank: a point 3 from the
// followed object on both axes sets its bit, one 5 away only for the tracker, whose bound is
// 6 and which also moves onto the followed object.
TEST_F(PointLightTest, EachDetectorSetsItsBanksBitNearOneOfItsPoints) {
    const struct {
        uint32_t routine, points, bank;
        uint16_t off;
        bool sets, moves;
    } cases[] = {
        {0x04FE62, 0x04FEC6, point_light_bits_a, 3, true, false},
        {0x04FE62, 0x04FEC6, point_light_bits_a, 5, false, false},
        {0x04FEFE, 0x04FF62, point_light_bits_b, 3, true, false},
        {0x04FEFE, 0x04FF62, point_light_bits_b, 5, false, false},
        {0x0500F6, 0x050168, point_light_bits_a, 5, true, true},
        {0x0500F6, 0x050168, point_light_bits_a, 6, false, false},
    };
    for (const auto& c : cases) {
        SyntheticRom rom = controller_rom();
        rom.put16(c.points, uint16_t(0x0100 + c.off)).put16(c.points + 2, uint16_t(0x0200 - c.off));
        rom.put16(c.points + 4, 5);
        plant_state(rom, table, 0x20, c.routine);
        RoutineHarness h(rom);
        place(h.ram, own, 0x0004);
        h.ram.w16(own + slot::x, 0x0100);
        h.ram.w16(own + slot::y, 0x0200);
        place(h.ram, second, controller_type, 0x20);
        h.ram.w32(second + slot::link, own);
        run_on(stage_event_controller_update, second);
        std::string what = std::to_string(c.routine) + "/" + std::to_string(c.off);
        EXPECT_EQ(h.ram.r32(c.bank), c.sets ? 1u << 5 : 0u) << what;
        EXPECT_EQ(h.ram.r16(second + slot::x), c.moves ? 0x0100 : 0) << what;
        EXPECT_EQ(h.ram.r16(second + slot::y), c.moves ? 0x0200 : 0) << what;
        EXPECT_EQ(h.ram.r16(second + 0x30), 1) << what;
    }
}

// The display of bank b keeps its y at the view centre and lights a newly set bit's group.
TEST_F(PointLightTest, TheDisplayOfBankBLightsANewBitAtTheViewCentre) {
    SyntheticRom rom = controller_rom();
    rom.put16(0x04FFC4 + 2 * 2, 0x0046);
    plant_state(rom, table, 0x24, 0x04FFE4);
    RoutineHarness h(rom);
    place(h.ram, third, controller_type, 0x24);
    h.ram.w16(camera::view_centre_y, 0x0321);
    h.ram.w32(point_light_bits_b, 1u << 2);
    run_on(stage_event_controller_update, third);
    EXPECT_EQ(h.ram.r16(third + slot::y), 0x0321);
    EXPECT_EQ(shown_lo(0x46), 2u);
    EXPECT_EQ(h.ram.r8(third + 0x30 + 2), 0x20);
    EXPECT_EQ(h.ram.r32(point_light_bits_b), 1u << 2);
}

// The resets of both banks: every group of the bank back to list 1 and the bank cleared; the
// one of bank b moves on, the one of bank a frees its slot.
TEST_F(PointLightTest, EachBankResetPutsItsGroupsToRestAndClearsTheBank) {
    const struct {
        uint32_t routine, groups, bank;
        uint32_t count;
        bool frees;
    } cases[] = {{0x04FF9A, 0x04FFC4, point_light_bits_b, 16, false},
                 {0x0502E0, 0x050308, point_light_bits_a, 18, true}};
    for (const auto& c : cases) {
        SyntheticRom rom = controller_rom();
        for (uint32_t k = 0; k < c.count; ++k) rom.put16(c.groups + 2 * k, uint16_t(0x40 + 4 * k));
        RoutineHarness h(rom);
        place_controller(rom, h.ram, c.routine);
        h.ram.w32(c.bank, 0xFFFFFFFF);
        run_controller();
        for (uint32_t k = 0; k < c.count; ++k) {
            EXPECT_EQ(shown_lo(0x40 + 4 * k), 1u) << std::hex << c.routine << " " << k;
        }
        EXPECT_EQ(h.ram.r32(c.bank), 0u) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), c.frees ? 0 : controller_type);
        if (!c.frees) {
            EXPECT_EQ(h.ram.r16(own + slot::state), 0x14);
        }
    }
}

// The bit loops' times. A display of bank a: move.l 2(a0),d1 16; move.l point_light_bits_a,d0
// 20; then twice (timing, then showing) moveq #0,d7 4 and per bit btst d7,d1 6, beq.s taken
// 10, addq.w #1,d7 4, cmpi.w #18,d7 8, bcs.s taken 10 seventeen times and 8 at the end; between
// them move.l d0,point_light_bits_a 20 and eor.l d0,d1 8; then move.w d0,4(a0) 12, swap d0 4,
// move.w d0,2(a0) 12; rts 16. A seen bit whose byte runs on takes its beq.s not taken (8, not
// 10), subq.b #1,$30(a0,d7.w) 18 and a bne.s taken 10; the bank keeps the bit, so nothing is
// shown.
TEST_F(PointLightTest, TheDisplayTakesItsBitLoopsTimes) {
    const uint64_t loop = 18 * (6 + 10 + 4 + 8) + 17 * 10 + 8;
    const uint64_t idle = 16 + 20 + 4 + loop + 20 + 8 + 4 + loop + 12 + 4 + 12 + 16;
    const struct {
        bool seen_bit;
        uint64_t cycles;
    } cases[] = {{false, idle}, {true, idle - 10 + 8 + 18 + 10}};
    for (const auto& c : cases) {
        SyntheticRom rom = controller_rom();
        RoutineHarness h(rom);
        place(h.ram, third, controller_type, 0x24);
        if (c.seen_bit) {
            h.ram.w32(point_light_bits_a, 1);
            h.ram.w16(third + 0x04, 1);
            h.ram.w8(third + 0x30, 5);
        }
        M68kRegs r{};
        r.a[0] = third;
        h.mark();
        show_point_lights_a(r);
        EXPECT_EQ(h.cycles(), c.cycles) << c.seen_bit;
        EXPECT_EQ(h.ram.r8(third + 0x30), c.seen_bit ? 4 : 0) << c.seen_bit;
    }
}

TEST_F(PointLightTest, TheDetectorTestsThirtyOneRunsAndFreesOnTheNext) {
    for (auto [counter, freed] : {std::pair<uint16_t, bool>{30, false}, {31, true}}) {
        SyntheticRom rom = controller_rom();
        RoutineHarness h(rom);
        place_controller(rom, h.ram, 0x04FE62);
        h.ram.w16(own + 0x30, counter);
        h.ram.w32(own + slot::link, second);
        run_controller();
        EXPECT_EQ(h.ram.r16(own + slot::handler_id) == 0, freed) << counter;
    }
}

// Group words of the switch bits: bit n even names lo group 0x40 + 2n, odd the hi group
// 0x100 + 4(n - 1) (a word of 0x100 or more goes through the hi window). A lo group fills three
// colours of its window and a hi group five, so these never overlap.
uint16_t switch_group(uint32_t n) {
    return uint16_t(n % 2 == 0 ? 0x40 + 2 * n : 0x100 + 4 * (n - 1));
}
void put_switch_groups(SyntheticRom& rom) {
    for (uint32_t n = 0; n < 32; ++n) rom.put16(colour_switch_groups + 2 * n, switch_group(n));
}
// The list a switch bit's group shows now: 0 when none was applied.
uint32_t switch_shows(uint32_t n) {
    uint16_t g = switch_group(n);
    return n % 2 == 0 ? shown_lo(g) : shown_hi(g);
}
void clear_windows() {
    for (uint32_t a = 0x380000; a < 0x382000; a += 2) bus_write16(a, 0);
}

TEST_F(PointLightSwitchTest, TheSwitchFollowerShowsEachChangedBitInItsGroupsWindow) {
    SyntheticRom rom = controller_rom();
    put_switch_groups(rom);
    plant_state(rom, table, 0x10, 0x050258);
    RoutineHarness h(rom);
    place(h.ram, own, controller_type, 0x10);
    clear_windows();
    h.ram.w32(colour_switch_bits, 0x80000005); // bits 0, 2 and 31; seen bits 0 after a spawn
    run_controller();
    for (uint32_t n = 0; n < 32; ++n) {
        bool lit = n == 0 || n == 2 || n == 31;
        EXPECT_EQ(switch_shows(n), lit ? 2u : 0u) << n;
        EXPECT_EQ(h.ram.r8(own + 0x30 + n), lit ? 1 : 0) << n;
    }
    EXPECT_EQ(h.ram.r16(own + 0x02), 0x8000);
    EXPECT_EQ(h.ram.r16(own + 0x04), 0x0005);
    // Bits 0 and 31 go out, bit 1 comes on; bit 2 keeps its value and is not applied again.
    clear_windows();
    h.ram.w32(colour_switch_bits, 0x00000006);
    run_controller();
    EXPECT_EQ(switch_shows(0), 1u);
    EXPECT_EQ(switch_shows(31), 1u);
    EXPECT_EQ(switch_shows(1), 2u);
    EXPECT_EQ(switch_shows(2), 0u);
    EXPECT_EQ(h.ram.r8(own + 0x30 + 31), 0);
    EXPECT_EQ(h.ram.r8(own + 0x30 + 1), 1);
    // Changed and changed back between two runs: nothing applied. A run with no change at all
    // applies nothing either.
    clear_windows();
    h.ram.w32(colour_switch_bits, 0x00000016);
    h.ram.w32(colour_switch_bits, 0x00000006);
    run_controller();
    for (uint32_t n = 0; n < 32; ++n) EXPECT_EQ(switch_shows(n), 0u) << n;
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x10);
}

// The follower with no changed bit: move.l 2(a0),d1 16; move.l colour_switch_bits,d0 20;
// eor.l d0,d1 8; lea colour_switch_groups,a1 12; moveq #0,d7 4; per bit btst d7,d1 6, beq.s
// taken 10, addq.w #1,d7 4, cmpi.w #32,d7 8, bcs.s taken 10 thirty-one times and 8 at the end;
// move.w d0,4(a0) 12; swap d0 4; move.w d0,2(a0) 12; rts 16.
TEST_F(PointLightSwitchTest, TheSwitchFollowerTakesItsBitLoopsTime) {
    SyntheticRom rom = controller_rom();
    RoutineHarness h(rom);
    place(h.ram, own, controller_type, 0x10);
    h.ram.w32(colour_switch_bits, 0x00000005);
    h.ram.w16(own + 0x04, 0x0005); // seen: no bit changed
    M68kRegs r{};
    r.a[0] = own;
    h.mark();
    follow_colour_switches(r);
    const uint64_t loop = 32 * (6 + 10 + 4 + 8) + 31 * 10 + 8;
    EXPECT_EQ(h.cycles(), 16 + 20 + 8 + 12 + 4 + loop + 12 + 4 + 12 + 16);
}

TEST_F(PointLightSwitchTest, TheSwitchResetShowsEveryGroupAtRestAndClearsTheBank) {
    SyntheticRom rom = controller_rom();
    put_switch_groups(rom);
    plant_state(rom, table, 0x10, 0x0501D8);
    RoutineHarness h(rom);
    place(h.ram, own, controller_type, 0x10);
    clear_windows();
    h.ram.w32(colour_switch_bits, 0xFFFF00FF);
    h.ram.w16(own + 0x02, 0x1234);
    h.ram.w8(own + 0x30 + 5, 1);
    h.ram.w8(own + slot::flags, 0x01);
    run_controller();
    for (uint32_t n = 0; n < 32; ++n) EXPECT_EQ(switch_shows(n), 1u) << n;
    EXPECT_EQ(h.ram.r32(colour_switch_bits), 0u);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x14);
    EXPECT_EQ(h.ram.r8(own + slot::flags), 0x11);
    EXPECT_EQ(h.ram.r16(own + 0x02), 0x1234); // seen bits and per-bit bytes stay
    EXPECT_EQ(h.ram.r8(own + 0x30 + 5), 1);
}

} // namespace
