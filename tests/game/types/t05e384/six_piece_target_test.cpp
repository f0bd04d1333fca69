// The six-piece target: the three set-ups with their pieces, movers and colour-switch pattern,
// the life timer and the periodic sound, hits with flash, signal and immunity, the destroyed
// count toward the event goal, and the end states that free the body and its pieces.
#include "game/flow/flow.h"
#include "game/text/text.h"
#include "game/types/t01b998/t01b998.h"
#include "game/types/t0207ea/t0207ea.h"
#include "tests/game/types/service_calls.h"
#include "tests/game/types/t05e384/fixture.h"
#include "tests/support/registered_call.h"

using namespace t05e384_test;

namespace {

constexpr uint16_t body_id = 0x0060;
constexpr uint16_t piece_records[6] = {0x2F70, 0x2F80, 0x2FC0, 0x2FD0, 0x2FE0, 0x2FF0};
constexpr uint16_t piece_types[6] = {0x70, 0x74, 0x78, 0x7C, 0x80, 0x84};
constexpr int16_t key_deltas[6] = {-2, -3, -1, -1, -1, -1};
constexpr uint16_t pool_size = 16;

// Placements: variant 1 piece k at (10k, -k), variants 2 and 3 at (-20k, 2k).
int16_t dx(int variant, int k) { return int16_t(variant == 1 ? 10 * k : -20 * k); }
int16_t dy(int variant, int k) { return int16_t(variant == 1 ? -k : 2 * k); }

// State bytes 1, 2 and 3 are the variants; sub-states 0-2 as the set-ups and the alive state
// write them; alive pictures 0x501-0x503.
SyntheticRom target_rom() {
    SyntheticRom rom = family_rom(pool_size, {0x2760, 0x3020, 0x3F00, 0x3F10});
    put_routine(rom, 0x05F284, 4, 0x05F2AC);
    put_routine(rom, 0x05F284, 8, 0x05F2CE);
    put_routine(rom, 0x05F284, 12, 0x05F2F0);
    const uint32_t subs[3][4] = {{0x05F2C2, 0x05F3A4, 0x05F622, 0x05F312},
                                 {0x05F2E4, 0x05F404, 0x05F622, 0x05F37A},
                                 {0x05F306, 0x05F46A, 0x05F622, 0x05F37A}};
    for (const auto& s : subs)
        for (uint16_t i = 0; i < 3; ++i) put_routine(rom, s[0], uint16_t(4 * i), s[1 + i]);
    for (int k = 1; k <= 6; ++k) {
        rom.put16(0x05F5F2 + 4 * (k - 1), uint16_t(dx(1, k)))
            .put16(0x05F5F4 + 4 * (k - 1), uint16_t(dy(1, k)));
        rom.put16(0x05F60A + 4 * (k - 1), uint16_t(dx(2, k)))
            .put16(0x05F60C + 4 * (k - 1), uint16_t(dy(2, k)));
        put_type(rom, piece_types[k - 1], 0, 0, 0, child_pool, 0);
        put_spawn_record(rom, piece_records[k - 1], 0, 0, piece_types[k - 1], piece_records[k - 1],
                         0, 0, 0);
    }
    rom.put16(0x05F7D8, 0x501).put16(0x05F7DA, 0x502).put16(0x05F7DC, 0x503);
    return rom;
}

void update(uint32_t a0 = own) { object_05F26A_update(a0); }

uint32_t piece(RamView ram, int k) {
    int16_t o = int16_t(ram.r16(own + 0x44 + 2 * (k - 1)));
    return uint32_t(int32_t(own) + o);
}

// A body of `variant` with 40 hit points and draw key `key`, set up by one run.
void set_up(RamView ram, int variant, uint16_t key = 0x2100) {
    place(ram, own, body_id, uint16_t(0x40 | variant));
    ram.w8(own + slot::hit_points, 40);
    ram.w16(own + slot::draw_key, key);
    ram.w8(own + slot::sprite_attr, 0x21);
    update();
}

// A hitter of class `cls` and damage `damage` touches the body.
void hit(RamView ram, uint8_t damage, uint8_t cls = 1) {
    hit_by(ram, own, cls);
    ram.w8(hitter + slot::hit_points, damage);
}

class SixPieceTargetTest : public FamilyTest {};

TEST_F(SixPieceTargetTest, TheFirstVariantPlacesItsSixPiecesAndItsMover) {
    SyntheticRom rom = target_rom();
    RoutineHarness h(rom);
    h.ram.w32(aim::turret_count, 0x05060708);
    set_up(h.ram, 1);
    EXPECT_EQ(h.ram.r16(own + slot::x), 1952);
    EXPECT_EQ(h.ram.r16(own + slot::y), 1224);
    EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0xFFFF0000u);
    EXPECT_EQ(h.ram.r8(own + 0x38), 1);
    EXPECT_EQ(h.ram.r8(own + 0x37), 0x3F);
    EXPECT_EQ(h.ram.r8(own + 0x3F), 0x20);
    EXPECT_EQ(h.ram.r8(own + 0x34), 0xF0);
    EXPECT_EQ(h.ram.r16(own + 0x42), 335);
    EXPECT_EQ(h.ram.r8(own + slot::flags) & slot_flag::hit_checks, slot_flag::hit_checks);
    EXPECT_EQ(h.ram.r32(aim::turret_count), 0u);
    EXPECT_EQ(h.ram.r32(colour_switch::colour_switch_script + 8), 0x18000300u);
    EXPECT_EQ(h.ram.r32(colour_switch::colour_switch_script + 4), 0u);
    EXPECT_EQ(h.ram.r16(colour_switch::colour_switch_script), 4);
    uint16_t key = uint16_t(1224 & 0xFFF) | 0x2000;
    EXPECT_EQ(h.ram.r16(own + slot::draw_key), key);
    for (int k = 1; k <= 6; ++k) {
        uint32_t p = piece(h.ram, k);
        ASSERT_EQ(p, pool_slot(uint32_t(k - 1))) << k; // the pool is searched forwards
        EXPECT_EQ(h.ram.r16(p), piece_types[k - 1]);
        EXPECT_EQ(h.ram.r32(p + 0x4C), own);
        EXPECT_EQ(h.ram.r32(p + slot::vel_x), 0xFFFF0000u);
        EXPECT_EQ(h.ram.r16(p + slot::x), uint16_t(1952 + dx(1, k)));
        EXPECT_EQ(h.ram.r16(p + slot::y), uint16_t(1224 + dy(1, k)));
        EXPECT_EQ(h.ram.r16(p + slot::draw_key),
                  uint16_t(((key + key_deltas[k - 1]) & 0xFFF) | 0x2000));
    }
    uint32_t mover = pool_slot(pool_size - 1); // searched from the last slot back
    EXPECT_EQ(h.ram.r16(mover + slot::sprite_code), 0x3F00);
    EXPECT_EQ(h.ram.r16(mover + slot::x), 1872);
    EXPECT_EQ(h.ram.r16(mover + slot::y), 1232);
    EXPECT_EQ(h.ram.r8(mover + 0x31), 0x18);
    EXPECT_EQ(h.ram.r32(mover + slot::link), own);
    EXPECT_EQ(children(pool_size), 7u);
}

TEST_F(SixPieceTargetTest, TheOtherVariantsStartElsewhereAndKeepTheTurretCount) {
    struct Case {
        int variant;
        uint16_t x, y, pattern, mover;
        uint8_t tag;
    };
    for (Case c : {Case{2, 1632, 1144, 8, 0x3F10, 0x24}, Case{3, 1632, 1224, 12, 0, 0x28}}) {
        SyntheticRom rom = target_rom();
        RoutineHarness h(rom);
        h.ram.w32(aim::turret_count, 0x05060708);
        set_up(h.ram, c.variant);
        EXPECT_EQ(h.ram.r16(own + slot::x), c.x);
        EXPECT_EQ(h.ram.r16(own + slot::y), c.y);
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0x00010000u);
        EXPECT_EQ(h.ram.r8(own + 0x3F), c.tag);
        EXPECT_EQ(h.ram.r32(aim::turret_count), 0x05000008u) << c.variant;
        EXPECT_EQ(h.ram.r16(colour_switch::colour_switch_script), c.pattern);
        for (int k = 1; k <= 6; ++k) {
            uint32_t p = piece(h.ram, k);
            EXPECT_EQ(h.ram.r16(p + slot::x), uint16_t(c.x + dx(2, k)));
            EXPECT_EQ(h.ram.r16(p + slot::y), uint16_t(c.y + dy(2, k)));
            EXPECT_EQ(h.ram.r32(p + slot::vel_x), 0x00010000u);
        }
        uint32_t mover = pool_slot(pool_size - 1);
        if (c.mover == 0) {
            EXPECT_EQ(children(pool_size), 6u);
        } else {
            EXPECT_EQ(h.ram.r16(mover + slot::sprite_code), c.mover);
            EXPECT_EQ(h.ram.r16(mover + slot::x), 1712);
            EXPECT_EQ(h.ram.r16(mover + slot::y), 1152);
        }
    }
}

TEST_F(SixPieceTargetTest, SoundFiftySevenEverySixteenRunsFromTheSixteenth) {
    SyntheticRom rom = target_rom();
    RoutineHarness h(rom);
    start_game(h.ram);
    place(h.ram, own, body_id, 0x41);
    for (int run = 1; run <= 48; ++run) {
        update();
        std::vector<uint8_t> want;
        if (run % 16 == 0) want.push_back(0x57);
        ASSERT_EQ(sounds(), want) << run;
        capture_sound_commands();
    }
}

TEST_F(SixPieceTargetTest, ItIgnoresHitsForItsFirstSixteenAliveRuns) {
    SyntheticRom rom = target_rom();
    RoutineHarness h(rom);
    set_up(h.ram, 1);
    for (int run = 1; run <= 17; ++run) {
        EXPECT_EQ(h.ram.r16(own + 0x42), 336 - run) << run; // the life left as the run begins
        hit(h.ram, 1);
        update();
        ASSERT_EQ(h.ram.r8(own + slot::hit_points), run <= 16 ? 40 : 39) << run;
    }
}

TEST_F(SixPieceTargetTest, AHitOfResultEightyToFFDestroysTheBody) {
    struct Case {
        uint8_t hp, damage, cls;
        bool counts, destroys;
    };
    for (Case c : {Case{5, 5, 1, true, false}, Case{5, 6, 7, true, true},
                   Case{0x10, 0x90, 0x88, true, true}, Case{0x7F, 0x00, 1, true, false},
                   Case{5, 6, 0, false, false}, Case{5, 6, 8, false, false},
                   Case{5, 6, 0x87, false, false}}) {
        SyntheticRom rom = target_rom();
        RoutineHarness h(rom);
        set_up(h.ram, 1);
        h.ram.w8(own + 0x34, 0);
        h.ram.w8(own + slot::hit_points, c.hp);
        h.ram.w8(own + slot::owner_players, 0x08);
        h.ram.w8(aim::turret_count, 0);
        hit(h.ram, c.damage, c.cls);
        update();
        uint32_t second = piece(h.ram, 2);
        uint8_t want_hp = c.counts ? uint8_t(c.hp - c.damage) : c.hp;
        EXPECT_EQ(h.ram.r8(own + slot::hit_points), want_hp) << int(c.cls);
        EXPECT_EQ(h.ram.r8(own + 0x38), c.destroys ? 2 : 1);
        EXPECT_EQ(h.ram.r8(aim::turret_count), c.destroys ? 1 : 0);
        EXPECT_EQ(children(pool_size, 0x2760), c.destroys ? 1u : 0u);
        EXPECT_EQ(h.ram.r8(own + slot::flags) & slot_flag::hit_checks, c.destroys ? 0 : 0x20);
        bool survived = c.counts && !c.destroys;
        EXPECT_EQ(h.ram.r8(own + 0x34), survived ? 0xFC : 0x00);
        EXPECT_EQ(h.ram.r8(own + 0x36), survived ? 0x40 : 0x00);
        EXPECT_EQ(h.ram.r8(own + slot::sprite_attr), survived ? 0x3F : 0x21); // the flash
        EXPECT_EQ(h.ram.r8(second + 0x36), survived ? 0x01 : 0x00);          // the signal
        EXPECT_EQ(h.ram.r8(second + 0x44), survived ? 0x08 : 0x00);
        // The hitter stays set except after a surviving hit.
        EXPECT_EQ(h.ram.r16(own + slot::hit_partner), survived ? 0 : hitter >> 16);
    }
}

TEST_F(SixPieceTargetTest, TheFlashShowsForTheRunOfTheHitOnTheBodyAndItsFirstPiece) {
    SyntheticRom rom = target_rom();
    RoutineHarness h(rom);
    set_up(h.ram, 1);
    uint32_t first = piece(h.ram, 1);
    h.ram.w8(first + slot::sprite_attr, 0x11);
    h.ram.w8(first + 0x37, 0x22);
    h.ram.w8(own + 0x34, 0);
    hit(h.ram, 1);
    update();
    EXPECT_EQ(h.ram.r8(own + slot::sprite_attr), 0x3F);
    EXPECT_EQ(h.ram.r8(own + 0x37), 0x21);
    EXPECT_EQ(h.ram.r8(first + slot::sprite_attr), 0x22);
    EXPECT_EQ(h.ram.r8(first + 0x37), 0x11);
    update();
    EXPECT_EQ(h.ram.r8(own + slot::sprite_attr), 0x21);
    EXPECT_EQ(h.ram.r8(first + slot::sprite_attr), 0x11);
    EXPECT_EQ(h.ram.r8(own + 0x36), 0);
}

TEST_F(SixPieceTargetTest, ABlockedSecondPieceGetsNoSignal) {
    SyntheticRom rom = target_rom();
    RoutineHarness h(rom);
    set_up(h.ram, 1);
    uint32_t second = piece(h.ram, 2);
    h.ram.w8(second + 0x36, 0x02);
    h.ram.w8(own + 0x34, 0);
    hit(h.ram, 1);
    update();
    EXPECT_EQ(h.ram.r8(second + 0x36), 0x02);
    EXPECT_EQ(h.ram.r8(own + slot::hit_points), 39);
}

TEST_F(SixPieceTargetTest, TheSecondDestroyedBodyReachesTheEventGoal) {
    for (uint8_t before : {0, 1, 2}) {
        SyntheticRom rom = target_rom();
        RoutineHarness h(rom);
        set_up(h.ram, 2);
        h.ram.w8(own + 0x34, 0);
        h.ram.w8(aim::turret_count, before);
        hit(h.ram, 100);
        update();
        EXPECT_EQ(h.ram.r8(aim::turret_count), before + 1);
        EXPECT_EQ(h.ram.r16(flow::event_goal_reached), before == 1 ? 0xFFFF : 0) << int(before);
    }
}

TEST_F(SixPieceTargetTest, TheAlivePicturesStepEveryTwoRuns) {
    SyntheticRom rom = target_rom();
    RoutineHarness h(rom);
    set_up(h.ram, 1);
    const uint16_t want[] = {0x501, 0x502, 0x502, 0x503, 0x503, 0x501, 0x501, 0x502};
    for (uint16_t w : want) {
        update();
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), w);
    }
}

TEST_F(SixPieceTargetTest, AtTheEndOfItsLifeTheBodyFreesItselfAndItsPieces) {
    struct Case {
        int variant;
        bool time_up, spawns_end;
    };
    for (Case c : {Case{1, false, true}, Case{1, true, false}, Case{2, false, false},
                   Case{3, false, false}}) {
        SyntheticRom rom = target_rom();
        RoutineHarness h(rom);
        set_up(h.ram, c.variant);
        h.ram.w32(aim::turret_count, 0x01020304);
        h.ram.w16(timed_event::event_01C33C_over, c.time_up ? 0xFFFF : 0);
        for (int run = 1; run <= 335; ++run) update();
        ASSERT_EQ(h.ram.r8(own + 0x38), 2);
        ASSERT_EQ(h.ram.r16(own), body_id);
        update();
        EXPECT_EQ(h.ram.r16(own), 0);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(h.ram.r16(pool_slot(uint32_t(k))), 0) << k;
        EXPECT_EQ(children(pool_size, 0x3020), c.spawns_end ? 1u : 0u);
        EXPECT_EQ(h.ram.r32(aim::turret_count), c.spawns_end ? 0x01020304u : 0u);
    }
}

// A hit that destroys the body in the run in which its life runs out: sub_state is not raised
// past the end state, so the body ends as one destroyed with life left does. The next run
// frees it and its six pieces; variant 1 spawns 0x3020, variants 2 and 3 clear the long at
// 0xFF2A14, so a later body's destruction counts 1 and reaches no goal. The life step of the
// run: bsr.w 18; subq.w #1,$42(a0) 16; bne.s taken 10 and rts 16 (60) with life left; bne.s not
// taken 8, addq.b #1,$38(a0) 16 and rts 16 (74) as the life runs out, the board's addq.b run
// (and charged) for a destroyed body too, whose sub_state the port leaves alone; the look at
// its sub_state charges nothing. The rest of the run is the same with life left and without.
TEST_F(SixPieceTargetTest, ABodyDestroyedAsItsLifeEndsIsFreedAsAnyDestroyedBody) {
    struct Case {
        int variant;
        bool destroying;
        uint16_t life;
        uint64_t life_step;
    };
    const uint64_t left = 18 + 16 + 10 + 16;
    const uint64_t destroyed_out = 18 + 16 + 8 + 16 + 16, alive_out = 18 + 16 + 8 + 16 + 16;
    const Case cases[] = {{1, true, 2, left},  {1, true, 1, destroyed_out},
                          {2, true, 2, left},  {2, true, 1, destroyed_out},
                          {3, true, 2, left},  {3, true, 1, destroyed_out},
                          {2, false, 2, left}, {2, false, 1, alive_out}};
    uint64_t rest = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "variant " << c.variant << ", life " << c.life
                                        << (c.destroying ? ", destroyed" : ""));
        SyntheticRom rom = target_rom();
        RoutineHarness h(rom);
        set_up(h.ram, c.variant);
        h.ram.w8(own + 0x34, 0);
        h.ram.w16(own + 0x42, c.life);
        h.ram.w32(aim::turret_count, 0);
        if (c.destroying) hit(h.ram, 100);
        h.mark();
        update();
        if (c.life == 2) rest = h.cycles() - c.life_step;
        EXPECT_EQ(h.cycles(), rest + c.life_step);
        EXPECT_EQ(h.ram.r8(own + 0x38), c.destroying || c.life == 1 ? 2 : 1);
        EXPECT_EQ(h.ram.r16(own + 0x42), c.life - 1);
        EXPECT_EQ(h.ram.r8(aim::turret_count), c.destroying ? 1 : 0);
        if (!c.destroying) continue;
        update();
        EXPECT_EQ(h.ram.r16(own), 0);
        for (uint16_t record : piece_records) EXPECT_EQ(children(pool_size, record), 0u);
        EXPECT_EQ(children(pool_size, 0x3020), c.variant == 1 ? 1u : 0u);
        EXPECT_EQ(h.ram.r32(aim::turret_count), c.variant == 1 ? 0x01000000u : 0u);
        // A later body of variant 2, destroyed with life left.
        set_up(h.ram, 2);
        h.ram.w8(own + 0x34, 0);
        hit(h.ram, 100);
        update();
        EXPECT_EQ(h.ram.r8(aim::turret_count), c.variant == 1 ? 2 : 1);
        EXPECT_EQ(h.ram.r16(flow::event_goal_reached), c.variant == 1 ? 0xFFFF : 0);
    }
}

// The end 0x05F37A alone: clr.l $FF2A14 28; clr.w (a0) 12; for each of the six pieces movea.w
// $44+2k(a0),a1 12, adda.l a0,a1 8 and clr.w (a1) 12 (32, untested); rts 16 = 248. The board
// runs the same whether a piece found a slot or not and whatever its slot holds now; the port
// frees only the pieces still in their slots, charging the same.
TEST_F(SixPieceTargetTest, TheEndTakesTheBoardsTimeWhateverThePiecesAre) {
    enum class Pieces { all, none_found, third_taken };
    for (Pieces c : {Pieces::all, Pieces::none_found, Pieces::third_taken}) {
        SCOPED_TRACE(int(c));
        SyntheticRom rom = target_rom();
        RoutineHarness h(rom);
        if (c == Pieces::none_found) fill_pool(h.ram, pool_size);
        set_up(h.ram, 2);
        if (c == Pieces::third_taken) h.ram.w16(piece(h.ram, 3), 0x0099);
        h.mark();
        call_registered(0x05F37A, own);
        EXPECT_EQ(h.cycles(), 28u + 12u + 6u * (12u + 8u + 12u) + 16u); // 248
        EXPECT_EQ(h.ram.r16(own), 0);
        for (int k = 1; k <= 6; ++k) {
            if (c == Pieces::none_found) {
                EXPECT_EQ(h.ram.r16(own + 0x44 + 2 * (k - 1)), 0) << k;
            } else {
                bool taken = c == Pieces::third_taken && k == 3;
                EXPECT_EQ(h.ram.r16(piece(h.ram, k)), taken ? 0x0099 : 0) << k;
            }
        }
        if (c == Pieces::none_found) {
            for (uint32_t i = 0; i < pool_size; ++i)
                EXPECT_EQ(h.ram.r16(pool_slot(i)), 0x0099) << i;
        }
    }
}

TEST_F(SixPieceTargetTest, PiecesThatFoundNoSlotAreSkippedByTheFlashSignalAndEnd) {
    SyntheticRom rom = target_rom();
    RoutineHarness h(rom);
    // Only the first slot is free: piece 1 finds it, the other pieces and the mover none.
    fill_pool(h.ram, pool_size);
    h.ram.w16(pool_slot(0), 0);
    set_up(h.ram, 1);
    EXPECT_EQ(piece(h.ram, 1), pool_slot(0));
    for (int k = 2; k <= 6; ++k) EXPECT_EQ(h.ram.r16(own + 0x44 + 2 * (k - 1)), 0) << k;
    h.ram.w8(own + 0x34, 0);
    hit(h.ram, 1);
    update();
    EXPECT_EQ(h.ram.r8(own + 0x36), 0x40); // no signal bit 0 written into the body itself
    EXPECT_EQ(int16_t(h.ram.r16(own + 0x44)), int16_t(pool_slot(0) - own));
    EXPECT_EQ(h.ram.r8(own + slot::sprite_attr), 0x3F); // flashed once, not twice
    h.ram.w16(own + 0x42, 1);
    update();
    update();
    EXPECT_EQ(h.ram.r16(own), 0);
    // freed, then taken by the end spawn
    EXPECT_EQ(h.ram.r16(pool_slot(0) + slot::sprite_code), 0x3020);
    for (uint32_t i = 1; i < pool_size; ++i) EXPECT_EQ(h.ram.r16(pool_slot(i)), 0x0099) << i;
}

TEST_F(SixPieceTargetTest, TheEndLeavesAPieceSlotThatNowHoldsAnotherObject) {
    SyntheticRom rom = target_rom();
    RoutineHarness h(rom);
    set_up(h.ram, 3);
    uint32_t third = piece(h.ram, 3);
    h.ram.w16(third, 0x0099); // freed and taken again by another object
    uint32_t second = piece(h.ram, 2);
    h.ram.w16(second, 0);
    h.ram.w8(own + 0x34, 0);
    hit(h.ram, 1);
    update();
    EXPECT_EQ(h.ram.r8(second + 0x36), 0); // a freed piece gets no signal
    h.ram.w16(own + 0x42, 1);
    update();
    update();
    EXPECT_EQ(h.ram.r16(own), 0);
    EXPECT_EQ(h.ram.r16(third), 0x0099);
    for (int k : {1, 4, 5, 6}) EXPECT_EQ(h.ram.r16(piece(h.ram, k)), 0) << k;
}

// A piece slot freed and taken again by another type is not written through: not the flash of
// piece 1, not the signal of piece 2, not the free of the end; the slot still holding its
// piece's type gets each.
TEST_F(SixPieceTargetTest, APieceSlotTakenAgainByAnotherTypeIsNotWrittenThrough) {
    for (int taken : {0, 1, 2, 3}) {
        SCOPED_TRACE(taken);
        SyntheticRom rom = target_rom();
        RoutineHarness h(rom);
        set_up(h.ram, 2);
        for (int k = 1; k <= 6; ++k) {
            h.ram.w8(piece(h.ram, k) + slot::sprite_attr, 0x11);
            h.ram.w8(piece(h.ram, k) + 0x37, 0x22);
        }
        if (taken != 0) h.ram.w16(piece(h.ram, taken), 0x0099);
        h.ram.w8(own + 0x34, 0);
        hit(h.ram, 1);
        update();
        uint32_t first = piece(h.ram, 1), second = piece(h.ram, 2);
        EXPECT_EQ(h.ram.r8(first + slot::sprite_attr), taken == 1 ? 0x11 : 0x22);
        EXPECT_EQ(h.ram.r8(first + 0x37), taken == 1 ? 0x22 : 0x11);
        EXPECT_EQ(h.ram.r8(second + 0x36), taken == 2 ? 0 : 0x01);
        h.ram.w16(own + 0x42, 1);
        update();
        update();
        EXPECT_EQ(h.ram.r16(own), 0);
        for (int k = 1; k <= 6; ++k) {
            EXPECT_EQ(h.ram.r16(piece(h.ram, k)), k == taken ? 0x0099 : 0) << k;
        }
    }
}

// A routine's own instructions: its run from `routine` less its services, replayed alone by
// `services` on a board that `board` makes as the routine's (the replay's jsr excluded).
template <typename Board, typename Services>
int64_t own_time(Board board, uint32_t routine, Services services) {
    auto with_board = [&](auto run) {
        SyntheticRom rom = target_rom();
        RoutineHarness h(rom);
        board(rom, h.ram);
        run(h);
    };
    auto replay = [&](service_calls::Replay&) { services(RamView{}); };
    return service_calls::own_cycles(with_board, routine, own, replay);
}

// The set-up of variant 3 (0x05F46A) alone, its six piece spawns untested. bset #5,$24(a0) 20;
// move.b #1,$38(a0), move.b #$3F,$37(a0), move.b #$F0,$34(a0) 16 each; move.w #1632,8(a0),
// move.w #1224,$C(a0) 16 each; move.b #$28,$3F(a0) 16; clr.w $18(a0) 16; clr.b
// group_hit_index, clr.b group_hit_count 20 each; bsr.w 18, move.w #$150,$42(a0) 16, rts 16
// (222 so far). bsr.w start_3 18: move.l #$10000,$28(a0) 24, bsr.w spawn_pieces 18: jsr
// set_draw_key_from_y 20, lea placements,a2 12, and each piece move.w #record,d0 8, moveq #0,d2
// 4, moveq #0,d3 4, jsr spawn_child_object_offset 20 (no branch after it: 36); a piece made
// then move.l $28(a0),$28(a1) 28, bsr.w place_piece 18 (move.w 8(a0),d0 12, add.w (a2)+,d0 8,
// move.w d0,8(a1) 12, the same for y 32, move.l a0,$4C(a1) 16, rts 16: 96), move.w #delta,d0
// 8, jsr set_draw_key_from_object_key 20, move.l a1,d0 4, sub.l a0,d0 8 (182); move.w
// d0,$44+2k(a0) 12; rts 16; rts 16 (412 + 6 x 182 = 1504). clr.l colour_switch_script and the
// next long 28 each, move.l #$18000300,abs.l 28, move.w #12,abs.l 20 (104); bsr.w tick_life
// 18, subq.w #1,$42(a0) 16, bne.s 10, rts 16 (60); rts 16. All six made 1906; none (a full
// pool: the writes through a1 left out) 814.
TEST_F(SixPieceTargetTest, TheSetUpTakesTheBoardsTimeWithAndWithoutItsPieces) {
    for (bool full : {false, true}) {
        SCOPED_TRACE(full);
        auto board = [&](SyntheticRom&, RamView ram) {
            if (full) fill_pool(ram, pool_size);
            place(ram, own, body_id, 0x43);
            ram.w16(own + slot::draw_key, 0x2100);
        };
        auto services = [&](RamView ram) {
            ram.w16(own + slot::x, 1632);
            ram.w16(own + slot::y, 1224);
            uint32_t d0 = 0, d1 = 0, d6 = 0, d7 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0, x = 0;
            set_draw_key_from_y(d6, d7, own);
            for (int k = 0; k < 6; ++k) {
                d0 = piece_records[k];
                spawn_child_object_offset(d0, d1, 0, 0, own, a1, a2, a3, z);
                if (z == 0) set_draw_key_from_object_key(uint16_t(key_deltas[k]), d6, d7, own,
                                                         a1, x);
            }
        };
        EXPECT_EQ(own_time(board, 0x05F46A, services), full ? 814 : 1906);
    }
}

// The end of variant 1 (0x05F312) with the event's time running: tst.w event_time_up 16, beq.s
// 10; clr.w (a0) 12; each piece movea.w $44+2k(a0),a1 12, adda.l a0,a1 8, clr.w (a1) 12 (192);
// move.w #$3020,d0 8, jsr spawn_child_object 20, no branch after it; rts 16: 274.
TEST_F(SixPieceTargetTest, TheEndOfTheFirstVariantTakesTheBoardsTime) {
    auto board = [](SyntheticRom&, RamView ram) {
        set_up(ram, 1);
        ram.w16(timed_event::event_01C33C_over, 0);
    };
    auto services = [](RamView ram) {
        ram.w16(own, 0);
        for (int k = 1; k <= 6; ++k) ram.w16(piece(ram, k), 0);
        service_calls::Replay calls;
        EXPECT_NE(calls.spawn(0x3020, own), 0u);
    };
    EXPECT_EQ(own_time(board, 0x05F312, services), 274);
}

// The alive state (0x05F622) on a hit: bsr.w end_flash 18, bclr #6,$36(a0) 20, beq.s 10, rts
// 16 (64); jsr tick_hit_timer 20; bsr.w take_hit 18: tst.w $18(a0) 12, beq.s 8, movea.l
// $18(a0),a1 16, move.b 6(a1),d0 12, beq.s 8, subq.b #8,d0 4, bpl.s 8, move.b $11(a1),d0 12,
// sub.b d0,$11(a0) 16 (114 with the bsr). Destroyed: bpl.s 8; addq.b #1,$38(a0) 16, bclr
// #5,$24(a0) 20, move.w #$2760,d0 8, jsr spawn_child_object 20 (no branch after it),
// addq.b #1,turret_count 20, cmpi.b #2,turret_count 20, bne.s 10; rts 16 (252). Alive: bpl.s
// 10; move.b #$FC,$34(a0) 16; bsr.w swap_flash 18 (the body's attributes exchanged, move.b
// $14(a1),d0 12, move.b $37(a1),$14(a1) 20, move.b d0,$37(a1) 12: 44; movea.w $44(a0),a1 12,
// adda.l a0,a1 8; the first piece's 44; rts 16: 142); bset #6,$36(a0) 20; jsr
// award_object_score 20; clr.w $18(a0) 16; movea.w $46(a0),a1 12, adda.l a0,a1 8; btst
// #1,$36(a1) 16; bne.s 10 (blocked) or 8 and bset #0,$36(a1) 20, move.b 7(a0),$44(a1) 20; rts
// 16 (400 blocked, 438 signalled). bsr.w animate 18: move.b $40(a0),d0 12, addq.b #1,d0 4,
// cmpi.b #6,d0 8, bne.s 10, move.b d0,$40(a0) 12, move.w d0,$26(a0) 12, andi.b #$FE,d0 8, lea
// sprite_codes,a1 12, move.w 0(a1,d0.w),d0 14, rts 16 (126); bsr.w tick_life 18, subq.w
// #1,$42(a0) 16, bne.s 10, rts 16 (60); rts 16. Destroyed 538; blocked 686; signalled 724.
enum class Second { destroyed, blocked, taken_blocked, taken_clear, signalled };
int64_t alive_time(Second c) {
    auto board = [c](SyntheticRom& rom, RamView ram) {
        // The byte that a read at +0x36 of address 0 finds: the other way from the slot's.
        rom.put16(0x000036, c == Second::taken_clear ? 0x0200 : 0x0000);
        set_up(ram, 3);
        uint32_t second = piece(ram, 2);
        if (c == Second::taken_blocked || c == Second::taken_clear) ram.w16(second, 0x0099);
        if (c == Second::blocked || c == Second::taken_blocked) ram.w8(second + 0x36, 0x02);
        ram.w8(own + 0x34, 0);
        ram.w8(own + slot::hit_points, 5);
        hit(ram, c == Second::destroyed ? 6 : 1);
    };
    auto services = [c](RamView) {
        uint32_t z = 0;
        tick_hit_timer(own, z);
        if (c == Second::destroyed) {
            service_calls::Replay calls;
            EXPECT_NE(calls.spawn(0x2760, own), 0u);
        } else {
            award_object_score(own);
        }
    };
    return own_time(board, 0x05F622, services);
}

// The destroying hit's spawn of 0x2760 is untested, and the second piece's signal test reads
// the slot the stored offset names, whatever it holds (the writes of a taken slot go through
// address 0): its time is the board's however the piece's own slot and address 0 differ.
TEST_F(SixPieceTargetTest, AHitTakesTheBoardsTimeWhateverTheSecondSlotHolds) {
    struct Case {
        Second second;
        int64_t own;
    } cases[] = {{Second::destroyed, 538},    {Second::blocked, 686},
                 {Second::taken_blocked, 686}, {Second::taken_clear, 724},
                 {Second::signalled, 724}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.second));
        EXPECT_EQ(alive_time(c.second), c.own);
    }
}

} // namespace
