// The set piece: the colour-cycling targets, an emitter from set-up to its timed removal, the
// score target, the hit spawners and the hit animator.
#include "tests/game/types/t04ccca/fixture.h"

using namespace t04ccca_test;

namespace {

constexpr uint32_t table = 0x04E98E;
constexpr uint16_t piece_type = 0x0150;
constexpr uint16_t companion_type = 0x0154; // the type of record 0x2CF0
constexpr uint32_t hitter = 0xFEC680;
constexpr uint16_t pool_count = 12;

class SetPieceTest : public BoardHooksTest {};

SyntheticRom piece_rom(uint16_t pool = pool_count) {
    SyntheticRom rom;
    put_children(rom, pool, {0x2F60, 0x2590, 0x2720, 0x25B0, 0x3290, 0x3280, 0x3270, 0x31E0,
                             0x31F0, 0x2440, 0x2A00, 0x2A10, 0x2A20});
    put_typed_record(rom, 0x2CF0, companion_type);
    put_sound_table(rom);
    put_palette_lists(rom);
    return rom;
}

void run(uint32_t a = own, int times = 1) { run_on(object_04E976_update, a, times); }

// Target A in its alive state 0x14 (set-up at 0x10).
void place_target(SyntheticRom& rom, RamView ram) {
    plant_state(rom, table, 0x10, 0x04EA2E);
    plant_state(rom, table, 0x14, 0x04EA56);
    plant_state(rom, table, 0x18, 0x04EB84);
    rom.put32(0x04EB66, 0x072000).put32(0x04EB6A, 0x072010).put32(0x04EB6E, 0x072020);
    rom.put16(0x072000, 0x4061).put16(0x072010, 0x4062).put16(0x072020, 0x4063);
    rom.put16(0x04EAEA, 0x2A00).put16(0x04EAEC, 0x2A10).put16(0x04EAEE, 0x2A20);
    rom.put16(0x04EBB6, 0x0E00).put16(0x04EBB8, 0x0E01).put16(0x04EBBA, 0);
    place(ram, own, piece_type, 0x10);
    ram.w16(own + slot::y, 0x0300);
    run(own);
}

TEST_F(SetPieceTest, TheCyclingTargetTakesThreeHitsAndSettles) {
    SyntheticRom rom = piece_rom();
    RoutineHarness h(rom);
    start_game(h.ram);
    place_target(rom, h.ram);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x14);
    EXPECT_EQ(h.ram.r8(own + slot::hit_class), 0x0C);
    EXPECT_EQ(h.ram.r8(own + slot::hit_points), 2);
    h.ram.w8(own + slot::heading, 5); // the hit allowance
    hit_by(h.ram, own, hitter, 1, 1); // class 1: refused, but the allowance counts
    run();
    EXPECT_EQ(h.ram.r8(own + slot::heading), 4);
    EXPECT_EQ(h.ram.r8(own + slot::hit_points), 2);
    h.ram.w8(hitter + slot::hit_class, 2);
    for (int hit = 1; hit <= 3; ++hit) {
        run();
        EXPECT_EQ(h.ram.r16(own + 0x38), hit == 3 ? 0x0300 : hit) << hit;
    }
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x18);
    EXPECT_EQ(h.ram.r16(own + slot::y), 0x0300 - 24);
    EXPECT_EQ(h.ram.r8(own + slot::flags), 0);
    EXPECT_NE(h.ram.r8(own + slot::sprite_attr) & 0x40, 0);
    EXPECT_EQ(children(pool_count, 0x2F60), 3u);
    for (uint16_t rec : {0x2A00, 0x2A10, 0x2A20}) EXPECT_EQ(children(pool_count, rec), 1u) << rec;
    EXPECT_EQ(sounds(), (std::vector<uint8_t>{0x62, 0x62, 0x62}));
    // The y word comes back one per step; the state moves on at the list's first wrap.
    run();
    EXPECT_EQ(h.ram.r16(own + slot::y), 0x0300 - 23);
    for (int n = 0; n < 8 && h.ram.r16(own + slot::state) == 0x18; ++n) run();
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x1C);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0EB7);
}

TEST_F(SetPieceTest, TheColourListsTakeTurnsAndTheDamageGroupsFollowTheHitPoints) {
    struct Case {
        uint8_t hp;
        int groups; // damage groups loaded
    };
    for (Case c : {Case{2, 0}, Case{1, 1}, Case{0, 2}, Case{0xFF, 3}}) {
        SyntheticRom rom = piece_rom();
        RoutineHarness h(rom);
        place_target(rom, h.ram);
        h.ram.w8(own + slot::hit_points, c.hp);
        run(); // the countdown was 0: the first list and the damage groups
        EXPECT_EQ(shown_lo(0x61), 1u);
        EXPECT_EQ(h.ram.r16(own + 0x30), 4);
        EXPECT_EQ(shown_lo(0x1D) == 2, c.groups >= 1) << int(c.hp);
        EXPECT_EQ(shown_lo(0x1A) == 2, c.groups >= 2) << int(c.hp);
        EXPECT_EQ(shown_lo(0x17) == 2, c.groups >= 3) << int(c.hp);
    }
    SyntheticRom rom = piece_rom();
    RoutineHarness h(rom);
    place_target(rom, h.ram);
    std::vector<uint16_t> index;
    for (int n = 0; n < 13; ++n) {
        run();
        index.push_back(h.ram.r16(own + 0x30));
    }
    EXPECT_EQ(index, (std::vector<uint16_t>{4, 4, 4, 4, 8, 8, 8, 8, 0, 0, 0, 0, 4}));
}

TEST_F(SetPieceTest, AnEmitterEndsWithItsCompanionEightStepsAfterItsLastHit) {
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

TEST_F(SetPieceTest, TheScoreTargetRefusesClassesOneFiveAndAboveSevenAndUnflaggedPartners) {
    struct Case {
        uint8_t cls, flags;
        bool accepted;
    };
    for (Case c : {Case{0, 0x80, true}, Case{2, 0x80, true}, Case{3, 0x80, true},
                   Case{4, 0x80, true}, Case{6, 0x80, true}, Case{7, 0x80, true},
                   Case{1, 0x80, false}, Case{5, 0x80, false}, Case{8, 0x80, false},
                   Case{2, 0x00, false}}) {
        SyntheticRom rom = piece_rom();
        plant_state(rom, table, 0x04, 0x04ED7E);
        plant_state(rom, table, 0x44, 0x04ED9E);
        RoutineHarness h(rom);
        place(h.ram, own, piece_type, 0x04);
        h.ram.w16(own + slot::sprite_code, 0x0500);
        h.ram.w16(own + 0x50, 0x0501);
        run();
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x44);
        hit_by(h.ram, own, hitter, c.cls, 0);
        h.ram.w8(hitter + slot::flags, c.flags);
        run();
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), c.accepted ? 0x0501 : 0x0500) << int(c.cls);
        EXPECT_EQ(h.ram.r16(own + 0x34), c.accepted ? 3 : 2) << int(c.cls);
    }
}

TEST_F(SetPieceTest, TheScoreTargetsFourthAndLaterHitsPayIndexFour) {
    SyntheticRom rom = piece_rom();
    plant_state(rom, table, 0x44, 0x04ED9E);
    RoutineHarness h(rom);
    place(h.ram, own, piece_type, 0x44);
    h.ram.w16(own + 0x34, 2);
    hit_by(h.ram, own, hitter, 2, 0);
    h.ram.w8(hitter + slot::flags, 0x80);
    std::vector<uint16_t> next;
    for (int hit = 0; hit < 5; ++hit) {
        run(own, 16); // a hit, then the 15 steps of its lock
        next.push_back(h.ram.r16(own + 0x34));
    }
    EXPECT_EQ(next, (std::vector<uint16_t>{3, 4, 4, 4, 4}));
}

TEST_F(SetPieceTest, TheHitSpawnerLinksItsChildToTheHitterWhileEightSlotsAreFree) {
    for (uint16_t pool : {uint16_t(9), uint16_t(7)}) {
        SyntheticRom rom = piece_rom(pool);
        plant_state(rom, table, 0x20, 0x04EE24);
        RoutineHarness h(rom);
        place(h.ram, own, piece_type, 0x20);
        hit_by(h.ram, own, hitter, 3, 0);
        run();
        EXPECT_EQ(h.ram.r16(own + 0x30), 0x1F) << pool;
        EXPECT_EQ(children(pool, 0x3290), pool == 9 ? 1u : 0u) << pool;
        if (pool == 9) {
            EXPECT_EQ(h.ram.r32(last_pool_slot(pool) + slot::link), hitter);
        }
        run(own, 31);
        EXPECT_EQ(children(pool, 0x3290), pool == 9 ? 1u : 0u) << "the lock holds 32 steps";
        run();
        EXPECT_EQ(children(pool, 0x3290), pool == 9 ? 2u : 0u) << pool;
    }
}

TEST_F(SetPieceTest, TheHitAnimatorFollowsTheHittersClassAndHeading) {
    struct Case {
        uint8_t cls, heading;
        uint16_t record;    // 0: refused
        uint16_t direction;
    };
    for (Case c : {Case{3, 0x3F, 0x31F0, 0}, Case{7, 0x40, 0x31F0, 0xFFFF},
                   Case{2, 0xBF, 0x31E0, 0xFFFF}, Case{6, 0xC0, 0x31E0, 0},
                   Case{1, 0x00, 0, 0}, Case{5, 0x00, 0, 0}, Case{8, 0x00, 0, 0}}) {
        SyntheticRom rom = piece_rom();
        plant_state(rom, table, 0x28, 0x04EF4E);
        RoutineHarness h(rom);
        place(h.ram, own, piece_type, 0x28);
        h.ram.w8(own + slot::hit_points, 1);
        hit_by(h.ram, own, hitter, c.cls, 0);
        h.ram.w8(hitter + slot::heading, c.heading);
        run();
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x28E);
        EXPECT_EQ(children(pool_count), c.record ? 1u : 0u) << int(c.cls);
        if (c.record == 0) continue;
        EXPECT_EQ(children(pool_count, c.record), 1u) << int(c.cls);
        EXPECT_EQ(h.ram.r16(own + 0x32), c.direction) << int(c.heading);
        EXPECT_EQ(h.ram.r16(own + slot::hit_cooldown), 0x3F);
        EXPECT_EQ(h.ram.r16(own + 0x30), 1);
    }
}

TEST_F(SetPieceTest, TheHitAnimatorWithNoHitPointsEndsOnItsFirstHit) {
    SyntheticRom rom = piece_rom();
    plant_state(rom, table, 0x28, 0x04EF4E);
    RoutineHarness h(rom);
    place(h.ram, own, piece_type, 0x28);
    hit_by(h.ram, own, hitter, 2, 0);
    run();
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0);
    EXPECT_EQ(children(pool_count, 0x31E0), 1u);
    EXPECT_EQ(children(pool_count, 0x2440), 1u);
}

TEST_F(SetPieceTest, TheLauncherStateSpawnsItsCountPlusOneChildrenAndEnds) {
    SyntheticRom rom = piece_rom();
    put_typed_record(rom, 0x2CF0, companion_type);
    plant_state(rom, table, 0x2C, 0x04EE1C);
    RoutineHarness h(rom);
    place(h.ram, own, piece_type, 0x2C);
    h.ram.w8(own + slot::hit_points, 2);
    run();
    EXPECT_EQ(children(pool_count), 1u) << "on the first run";
    uint16_t state = h.ram.r16(last_pool_slot(pool_count) + slot::state);
    EXPECT_TRUE(state == 0xA0 || state == 0xA4) << state;
    EXPECT_EQ(h.ram.r8(last_pool_slot(pool_count) + slot::hit_points), 0x10);
    run(own, 31);
    EXPECT_EQ(children(pool_count), 1u);
    run(own, 64);
    EXPECT_EQ(children(pool_count), 3u);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0);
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

TEST_F(SetPieceTest, EmitterColoursAtSetUpAndAtRestFollowTheVariantAndItsFlag) {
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

TEST_F(SetPieceTest, EmitterColoursWhileItAnimates) {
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

} // namespace
