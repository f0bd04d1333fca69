// The set piece's emitters: one from set-up to its timed removal, and their colours.
#include "tests/game/types/t04ccca/set_piece_fixture.h"

using namespace t04ccca_set_piece_test;

namespace {

class SetPieceEmitterTest : public BoardHooksTest {};

TEST_F(SetPieceEmitterTest, AnEmitterEndsWithItsCompanionEightStepsAfterItsLastHit) {
    SyntheticRom rom = piece_rom();
    plant_state(rom, table, 0x04, 0x04F2A4);
    plant_state(rom, table, 0x08, 0x04F2D8);
    plant_state(rom, table, 0x0C, 0x04F37C);
    rom.put16(0x04F16E, 0x0300).put16(0x04F170, 0x0301).put16(0x04F172, 0);
    RoutineHarness h(rom);
    start_game(h.ram);
    place(h.ram, own, piece_type, 0x04);
    h.ram.w16(own + slot::x, 0x0100);
    h.ram.w16(own + slot::y, 0x0200);
    h.ram.w8(own + slot::hit_points, 1);
    run();
    uint32_t companion = last_pool_slot(pool_count);
    ASSERT_EQ(h.ram.r16(companion + slot::handler_id), companion_type);
    EXPECT_EQ(h.ram.r32(own + slot::link), companion);
    EXPECT_EQ(h.ram.r16(companion + slot::sprite_code), 0x288);
    EXPECT_EQ(h.ram.r16(companion + slot::x), 0x0100 + 12);
    EXPECT_EQ(h.ram.r16(companion + slot::y), 0x0200 - 10);
    EXPECT_EQ(h.ram.r8(own + slot::hit_class), 0x0F);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x08);
    hit_by(h.ram, own, hitter, 0, 0); // any partner counts
    run();
    EXPECT_EQ(h.ram.r8(own + slot::hit_points), 0);
    EXPECT_EQ(h.ram.r16(own + slot::hit_cooldown), 7);
    uint16_t count = h.ram.r16(own + 0x30);
    EXPECT_GE(count, 16);
    EXPECT_LE(count, 31);
    run(own, 7); // the lock counts: no hit is looked at
    EXPECT_EQ(h.ram.r8(own + slot::hit_points), 0);
    run(); // the 8th step after the hit: the hit that borrows
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x0C);
    EXPECT_EQ(children(pool_count, 0x2720), 1u);
    run(own, 7);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), piece_type);
    run();
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0);
    EXPECT_EQ(h.ram.r16(companion + slot::handler_id), 0);
    EXPECT_EQ(sounds(), (std::vector<uint8_t>{0x40, 0x40}));
}

// --- the emitters' colours ---------------------------------------------------------------------

struct EmitterVariant {
    int variant;
    uint32_t setup, alive, list;
    bool hi;
};
const EmitterVariant emitter_variants[] = {
    {2, 0x04F392, 0x04F3E2, 0x04F27C, false},
    {3, 0x04F4F2, 0x04F52E, 0x04F16E, true},
    {4, 0x04F626, 0x04F662, 0x04F27C, true},
};
constexpr uint16_t emitter_group = 0x0030;

SyntheticRom emitter_rom(const EmitterVariant& v) {
    SyntheticRom rom;
    put_children(rom, pool_count, {0x2590, 0x2720, 0x25B0, 0x3FB0});
    put_typed_record(rom, 0x2CF0, companion_type);
    put_sound_table(rom);
    put_palette_lists(rom);
    plant_state(rom, table, 0x04, v.setup);
    plant_state(rom, table, 0x08, v.alive);
    rom.put16(v.list, 0x0300).put16(v.list + 2, 0x0301).put16(v.list + 4, 0);
    return rom;
}
uint32_t emitter_shows(const EmitterVariant& v) {
    return v.hi ? shown_hi(emitter_group) : shown_lo(emitter_group);
}
void clear_emitter_window() {
    for (uint32_t a = 0x380000; a < 0x382000; a += 2) bus_write16(a, 0);
}

TEST_F(SetPieceEmitterTest, EmitterColoursAtSetUpAndAtRestFollowTheVariantAndItsFlag) {
    for (const EmitterVariant& v : emitter_variants) {
        for (uint8_t flag : {0, 1}) {
            SyntheticRom rom = emitter_rom(v);
            RoutineHarness h(rom);
            start_game(h.ram);
            clear_emitter_window();
            place(h.ram, own, piece_type, 0x04);
            h.ram.w8(own + 0x10, flag);
            h.ram.w16(own + 0x50, emitter_group);
            run();
            SCOPED_TRACE(v.variant * 10 + flag);
            bool coloured = v.variant != 2 || flag == 1; // variant 2 only with its flag
            EXPECT_EQ(emitter_shows(v), coloured ? 1u : 0u);
            EXPECT_EQ(h.ram.r16(own + slot::state), 0x08);
            // At rest (run counter 0): the resting colours again, flash code 0.
            clear_emitter_window();
            h.ram.w16(own + slot::flash_code, 0x0123);
            run();
            EXPECT_EQ(emitter_shows(v), coloured ? 1u : 0u);
            EXPECT_EQ(h.ram.r16(own + slot::flash_code), 0);
        }
    }
}

TEST_F(SetPieceEmitterTest, EmitterColoursWhileItAnimates) {
    for (const EmitterVariant& v : emitter_variants) {
        for (uint8_t flag : {0, 1}) {
            SyntheticRom rom = emitter_rom(v);
            RoutineHarness h(rom);
            start_game(h.ram);
            place(h.ram, own, piece_type, 0x08);
            h.ram.w8(own + 0x10, flag);
            h.ram.w16(own + 0x50, emitter_group);
            h.ram.w16(own + 0x30, 20); // running: a new frame every step
            std::vector<uint32_t> lists;
            for (int call = 1; call <= 6; ++call) {
                clear_emitter_window();
                run();
                lists.push_back(emitter_shows(v));
            }
            SCOPED_TRACE(v.variant * 10 + flag);
            std::vector<uint32_t> expected;
            if (v.variant == 2) {
                // The flash: a list change every second step, from list 1; none without the flag.
                expected = flag ? std::vector<uint32_t>{1, 0, 2, 0, 1, 0}
                                : std::vector<uint32_t>{0, 0, 0, 0, 0, 0};
            } else {
                // A list change at each pass of the two-frame list: step 3 reaches its end, and
                // as the restart shows the first frame at once the next end comes at step 5. The
                // lit list when the phase bit was clear, the resting one when it was set.
                expected = flag ? std::vector<uint32_t>{0, 0, 1, 0, 2, 0}
                                : std::vector<uint32_t>{0, 0, 2, 0, 1, 0};
            }
            EXPECT_EQ(lists, expected);
            if (v.variant != 2) {
                EXPECT_EQ(h.ram.r8(own + 0x10) & 1, flag); // flipped twice
                EXPECT_EQ(children(pool_count, 0x3FB0), 2u);
            }
        }
    }
}

// Each flip of a phase bit is followed by its branch: the list 0x8000 falls through the branch
// (not taken 8) and goes on with a bra.s past the other list (10), the list 0x4000 is the branch
// taken (10). Variant 2's flash tests its bit 1 with beq.s (bit set before the flip: list
// 0x8000), variant 3's pass its bit 0 with bne.s (bit clear before the flip: list 0x8000). The
// run measured is the one that flips: variant 2's first, variant 3's third (its first pass).
TEST_F(SetPieceEmitterTest, EachPhaseFlipChargesTheBranchOfTheListItPicks) {
    struct Case {
        int variant;
        uint8_t flags;
        int measured_run;
        bool list_8000;
    };
    const Case cases[] = {{2, 0x01, 1, false}, {2, 0x03, 1, true},
                          {3, 0x01, 3, false}, {3, 0x00, 3, true}};
    uint64_t list_4000 = 0;
    for (const Case& c : cases) {
        const EmitterVariant& v = emitter_variants[c.variant - 2];
        SyntheticRom rom = emitter_rom(v);
        RoutineHarness h(rom);
        start_game(h.ram);
        place(h.ram, own, piece_type, 0x08);
        h.ram.w8(own + 0x10, c.flags);
        h.ram.w16(own + 0x50, emitter_group);
        h.ram.w16(own + 0x30, 20);
        h.ram.w16(own + slot::hit_cooldown, 0x40); // the lock counts: no hit looked at
        run(own, c.measured_run - 1);
        clear_emitter_window();
        h.mark();
        run();
        uint64_t cycles = h.cycles();
        SCOPED_TRACE(c.variant * 10 + c.flags);
        EXPECT_EQ(emitter_shows(v), c.list_8000 ? 2u : 1u);
        if (!c.list_8000) list_4000 = cycles;
        else EXPECT_EQ(int64_t(cycles - list_4000), 8 + 10 - 10);
    }
}

} // namespace
