// The walkers 0x051DAA on a planted state table, palette blocks and walk lists: the set-up,
// the look-ahead and its step, the kill bits of a group with their palette words, and the
// re-entry at the member's phase.
#include <vector>

#include "game/objects/steps.h"
#include "tests/game/types/t0512f8/fixture.h"

using namespace hp_test;

namespace {

constexpr uint32_t table = 0x051DBE;

FamilyRom walker_rom() {
    FamilyRom r;
    const std::pair<uint16_t, uint32_t> states[] = {
        {0x00, 0x051F66}, {0x04, 0x051F7E}, {0x08, 0x0523D4}, {0x20, 0x051FE4},
        {0x24, 0x052068}, {0x28, 0x051E60}, {0x30, 0x0521C2}, {0x34, 0x052250},
        {0x38, 0x051EDE}, {0x0C, 0x051FA0}, {0x10, 0x051FC2},
    };
    for (auto [s, routine] : states) r.state(table, s, routine);
    // Palette blocks: word j of group g's block is g << 4 | j.
    for (uint32_t g : {0x20u, 0x30u})
        for (uint32_t j = 0; j < 8; ++j) r.rom.put16(0x051DFE + g + 2 * j, uint16_t(g << 4 | j));
    r.rom.put16(0x052058, 0x0801).put16(0x05205A, 0x0802);
    r.rom.put16(0x052240, 0x0811).put16(0x052242, 0x0812);
    r.record(0x3DD0);
    return r;
}

// The grid window around the track: x 2304-2815.
void window() { ram_write16(grid::grid_origin_x, 2304); }

void run(int calls = 1) {
    for (int k = 0; k < calls; ++k) object_051DAA_update(object);
}

void player_at(uint16_t x, uint16_t y) {
    ram_write8(players::active_players_mask, 1);
    ram_write16(player_slots + slot::x, x);
    ram_write16(player_slots + slot::y, y);
}

TEST(Walker051DAA, SetUpStampsTheFootprintKeepsTheHitPointsAndStands) {
    struct Case {
        uint16_t state, stand;
        uint8_t probe;
    } cases[] = {{0x00, 0x24, 0x20}, {0x04, 0x34, 0xE0}, {0x0C, 0x44, 0x20}, {0x10, 0x54, 0xE0}};
    for (const Case& c : cases) {
        FamilyRom rom = walker_rom();
        FamilyTest t(rom);
        window();
        put_object(object, c.state, 6, 2400, 100);
        run();
        EXPECT_EQ(t.h.ram.r16(object + slot::state), c.stand) << std::hex << c.state;
        EXPECT_EQ(t.h.ram.r8(object + slot::step_xy), c.probe) << std::hex << c.state;
        EXPECT_EQ(t.h.ram.r8(object + 0x03), 6);
        EXPECT_TRUE(stamped_at(2400, 100));
    }
}

// The i-th kill of a group sets bit i and loads palette word 7 - i; a kill that finds the
// byte full keeps it at 0xFF and loads word 7.
TEST(Walker051DAA, KillsFillTheGroupByteAndLoadTheirPaletteWords) {
    struct Case {
        uint8_t before, after;
        uint16_t word;
    } cases[] = {{0x00, 0x01, 7}, {0x01, 0x03, 6}, {0x0F, 0x1F, 3},
                 {0x7F, 0xFF, 0}, {0xFF, 0xFF, 7}, {0x05, 0x0D, 4}};
    for (const Case& c : cases) {
        for (uint16_t g : {0x20, 0x30}) {
            FamilyRom rom = walker_rom();
            FamilyTest t(rom);
            uint32_t k = (g - 0x20) >> 4;
            put_object(object, uint16_t(g + 4), 0, 2560, 100);
            t.h.ram.w16(object + 0x30, 5);
            t.h.ram.w8(t0512f8::group_kill_bits + k, c.before);
            link_hitter(object, 1, 1);
            run();
            EXPECT_EQ(t.h.ram.r16(object + slot::state), g + 8);
            EXPECT_EQ(t.h.ram.r8(t0512f8::group_kill_bits + k), c.after) << int(c.before);
            EXPECT_TRUE(palette_lo_shows(uint16_t(0x8000 | g << 4 | c.word))) << int(c.before);
            EXPECT_EQ(children(0x3DD0), 1u);
            EXPECT_EQ(score_of_player_1(), points + 0x0100u) << "the type's and index 1";
            EXPECT_EQ(sounds(0x30), 1u);
        }
    }
}

// Hits count only inside the window, from partners of class 1 to 7.
TEST(Walker051DAA, HitsCountOnlyInsideTheWindow) {
    struct Case {
        uint16_t state, x;
        uint8_t hit_class;
        bool counts;
    } cases[] = {{0x24, 2431, 1, false}, {0x24, 2432, 1, true}, {0x24, 2687, 7, true},
                 {0x24, 2688, 1, false}, {0x34, 2447, 1, false}, {0x34, 2448, 1, true},
                 {0x34, 2703, 1, true},  {0x34, 2704, 1, false}, {0x24, 2560, 8, false},
                 {0x24, 2560, 0, false}};
    for (const Case& c : cases) {
        FamilyRom rom = walker_rom();
        FamilyTest t(rom);
        put_object(object, c.state, 3, c.x, 100);
        t.h.ram.w16(object + 0x30, 5);
        link_hitter(object, c.hit_class, 1);
        run();
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), c.counts ? 2 : 3) << c.x;
        EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code),
                  c.counts ? (c.state == 0x24 ? 1833 : 1825) : (c.state == 0x24 ? 1832 : 1824));
        EXPECT_EQ(t.h.ram.r16(object + slot::hit_cooldown), c.counts ? 3 : 0);
    }
}

// A free look-ahead toggles the step bit; from 0 to 1 the member moves its footprint one step
// ahead and walks; the walk list once through takes it 32 pixels on.
TEST(Walker051DAA, FreeLookAheadOnEverySecondTryWalksOneStep) {
    FamilyRom rom = walker_rom();
    FamilyTest t(rom);
    window();
    put_object(object, 0x24, 3, 2560, 100);
    grid_add_object(object);
    player_at(2560, 200);
    t.h.ram.w8(object + slot::spawn_param, 0x81);
    run();
    EXPECT_EQ(t.h.ram.r8(object + slot::spawn_param), 0x80) << "only cleared";
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x24);
    run(15);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x24);
    run(); // the next look, 16 calls later
    EXPECT_EQ(t.h.ram.r8(object + slot::spawn_param), 0x81);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x20);
    EXPECT_EQ(t.h.ram.r16(object + slot::x), 2560);
    EXPECT_FALSE(stamped_at(2560, 100));
    EXPECT_TRUE(stamped_at(2592, 100));
    run(4);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x20);
    run(); // the list restarts
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x24);
    EXPECT_EQ(t.h.ram.r16(object + slot::x), 2592);
    EXPECT_EQ(t.h.ram.r16(object + 0x30), 15);
    EXPECT_EQ(t.h.ram.r8(object + slot::sprite_attr), 0x00);
}

// A near player, or a cell ahead taken by a footprint, stops the look-ahead; a cell with its
// low byte set but bits 8-9 clear does not.
TEST(Walker051DAA, LookAheadWaitsForANearPlayerOrATakenCell) {
    struct Case {
        uint16_t player_dy;
        uint16_t cell;
        bool active;
        bool toggles;
    } cases[] = {{31, 0, true, false},      {32, 0, true, true},   {40, 0x0101, true, false},
                 {40, 0x0201, true, false}, {40, 0x0001, true, true}, {40, 0x0300, true, true},
                 {40, 0, false, false}};
    for (const Case& c : cases) {
        FamilyRom rom = walker_rom();
        FamilyTest t(rom);
        window();
        put_object(object, 0x34, 3, 2560, 100);
        if (c.active) player_at(2560, uint16_t(100 + c.player_dy));
        t.h.ram.w16(grid_cell_of(2528, 100), c.cell);
        run();
        EXPECT_EQ(t.h.ram.r8(object + slot::spawn_param) & 1, c.toggles ? 1 : 0)
            << c.player_dy << " " << c.cell;
    }
}

// Each side's walk: its list once, then one step of 32 pixels its way into its stand state.
TEST(Walker051DAA, EachWalkStepsThirtyTwoPixelsItsWayWhenItsListRestarts) {
    const struct {
        uint16_t walk, stand, x_after;
    } sides[] = {{0x20, 0x24, 2592}, {0x30, 0x34, 2528}};
    for (const auto& d : sides) {
        FamilyRom rom = walker_rom();
        FamilyTest t(rom);
        put_object(object, d.walk, 3, 2560, 100);
        int calls = 0;
        while (t.h.ram.r16(object + slot::state) == d.walk && calls < 12) {
            EXPECT_EQ(t.h.ram.r16(object + slot::x), 2560) << std::hex << d.walk;
            run();
            ++calls;
        }
        EXPECT_EQ(t.h.ram.r16(object + slot::state), d.stand) << std::hex << d.walk;
        EXPECT_EQ(t.h.ram.r16(object + slot::x), d.x_after) << std::hex << d.walk;
        EXPECT_EQ(t.h.ram.r16(object + 0x30), 15) << std::hex << d.walk;
        EXPECT_EQ(t.h.ram.r8(object + slot::sprite_attr), 0x00) << std::hex << d.walk;
    }
}

// The walls of the track: a right walker at 2672 wraps to 2384 and is drawn with priority
// field 1 there.
TEST(Walker051DAA, RightWalkerAtTheEdgeWrapsToTheStartOfTheTrack) {
    FamilyRom rom = walker_rom();
    FamilyTest t(rom);
    put_object(object, 0x20, 3, 2672, 100);
    t.h.ram.w16(object + slot::sprite_code, 1833);
    t.h.ram.w8(object + slot::anim_timer, 1);
    run();
    EXPECT_EQ(t.h.ram.r8(object + slot::sprite_attr), 0x20) << "the hit code at the edge";
    EXPECT_EQ(t.h.ram.r16(object + slot::x), 2672);
    run(4);
    EXPECT_EQ(t.h.ram.r16(object + slot::x), 2672);
    run();
    EXPECT_EQ(t.h.ram.r16(object + slot::x), 2384);
    EXPECT_EQ(t.h.ram.r8(object + slot::sprite_attr), 0x20);
}

// A destroyed member re-enters at its phase with its start hit points while its group has a
// re-entry left, at the start of its own side's track; without one it frees its slot at its
// phase.
TEST(Walker051DAA, DestroyedMemberReentersAtItsPhaseOrLeaves) {
    const struct {
        uint16_t state, stand, reentry_x;
        uint32_t group;
    } sides[] = {{0x28, 0x24, 2320, 0}, {0x38, 0x34, 2768, 1}};
    for (const auto& d : sides) {
        for (uint8_t left : {1, 0}) {
            FamilyRom rom = walker_rom();
            FamilyTest t(rom);
            put_object(object, d.state, 0, 2448 + 32 * 2, 100);
            t.h.ram.w8(object + 0x03, 4);
            t.h.ram.w16(object + slot::hit_cooldown, 3);
            t.h.ram.w16(object + slot::sprite_code, 1833);
            t.h.ram.w8(t0512f8::group_reentry_counts + d.group, left);
            t.h.ram.w16(core::vblank_count, 0x40);
            run(3);
            EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 1833);
            run();
            EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0);
            run(5);
            EXPECT_EQ(t.h.ram.r16(object + slot::state), d.state) << "not its phase";
            t.h.ram.w16(core::vblank_count, 0x1050); // phase 0x50
            run();
            if (left) {
                EXPECT_EQ(t.h.ram.r16(object + slot::state), d.stand);
                EXPECT_EQ(t.h.ram.r16(object + slot::x), d.reentry_x);
                EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), 4);
                EXPECT_EQ(t.h.ram.r8(object + slot::sprite_attr), 0x20);
                EXPECT_EQ(t.h.ram.r8(t0512f8::group_reentry_counts + d.group), 0);
            } else {
                EXPECT_EQ(t.h.ram.r16(object), 0);
                EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 100) << "the handler's key";
            }
        }
    }
}

// The right walk (0x051FE4) called as its routine: lea list,a1 12; moveq #1,d1 4;
// jsr animate_object_single 20 and the service's own time (taken alone on a copy of the slot);
// move.w $26(a0),d0 12; cmpi.w #1833,d0 8; beq.s not taken 8; tst.b d1 4 (the list's result
// tested anew, as the compare has set Z); then bne.s taken 10 and rts 16 while the list runs,
// or bne.s not taken 8 and the step: move.w 8(a0),d0 12; cmpi.w #2672,d0 8; bcs.s taken 10;
// addi.w #32,8(a0) 20; addq.w #4,$20(a0) 16; move.w #15,$30(a0) 16; move.w #0,$4A(a0) 16;
// move.b #0,$14(a0) 16; move.w 8(a0),d0 12; subi.w #2560,d0 8; bpl.s not taken 8 (x 2432);
// neg.w d0 4; cmpi.w #128,d0 8; bcs.s not taken 8; move.b #$20,$14(a0) 16; rts 16.
TEST(Walker051DAA, TheWalkTestsItsListsResultAnewAfterTheSpriteCompare) {
    constexpr uint32_t head = 12 + 8 + 8 + 4;
    constexpr uint32_t step = 12 + 8 + 10 + 20 + 16 + 16 + 16 + 16 + 12 + 8 + 8 + 4 + 8 + 8 + 16;
    struct Case {
        uint8_t timer, index;
        bool stepped;
        uint32_t rest;
    } cases[] = {{5, 2, false, head + 10 + 16}, {0, 4, true, head + 8 + step + 16}};
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (const Case& c : cases) {
        FamilyRom rom = walker_rom();
        FamilyTest t(rom);
        put_object(object, 0x20, 3, 2400, 300);
        t.h.ram.w16(object + slot::sprite_code, 0x0801);
        t.h.ram.w8(object + slot::anim_timer, c.timer);
        t.h.ram.w8(object + slot::anim_index, c.index);
        std::vector<uint8_t> saved;
        for (uint32_t k = 0; k < 0x60; ++k) saved.push_back(t.h.ram.r8(object + k));
        M68kRegs probe{};
        probe.a[0] = object;
        t.h.mark();
        (void)handler_steps::animate(probe, 0x052058, 1, true);
        const uint64_t animate = t.h.cycles();
        for (uint32_t k = 0; k < 0x60; ++k) t.h.ram.w8(object + k, saved[k]);
        M68kRegs r{};
        r.a[0] = object;
        t.h.mark();
        m68k_registry_lookup(0x051FE4)(r);
        EXPECT_EQ(t.h.cycles(), animate + c.rest) << int(c.timer);
        EXPECT_EQ(t.h.ram.r16(object + slot::x), c.stepped ? 2432 : 2400);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), c.stepped ? 0x24 : 0x20);
    }
}

} // namespace
