// The player action routine: the state dispatch, the short states it carries out and the tail
// every state gets (hit partner, direction history, probe step, sprite frame, draw key).
#include "tests/game/players/players_fixture.h"

namespace {

using namespace players_test;

struct Tail {
    uint16_t state, frame, direction, dir_before, dir_before_that;
    uint8_t hit_class, presses, hold;
};

void put_tail(const RoutineHarness& h, const Tail& t) {
    h.ram.w16(p1 + slot::state, t.state);
    h.ram.w16(p1 + player_slot::anim_frame, t.frame);
    h.ram.w16(p1 + player_slot::direction, t.direction);
    h.ram.w16(p1 + player_slot::direction + 2, t.dir_before);
    h.ram.w16(p1 + player_slot::direction + 4, t.dir_before_that);
    h.ram.w8(p1 + slot::hit_class, t.hit_class);
    h.ram.w8(p1 + player_slot::input_word + 1, t.presses);
    h.ram.w8(p1 + slot::cull_margin, t.hold);
}

TEST(PlayerAction, TailOfAStateThatDoesNothing) {
    for (uint32_t address : {0x00C2E8u, 0x00C2EAu, 0x00C2ECu, 0x00C2EEu, 0x00BEEFu}) {
        Fixture f;
        f.rom.put32(player_state_table + 4 * 40, address);
        RoutineHarness h(f.rom);
        h.ram.w16(p1 + slot::handler_id, 4);
        put_tail(h, {40, 3, 5, 4, 1, 0, 0x02, 0x55});
        h.ram.w32(p1 + slot::hit_partner, hitter);
        h.ram.w16(p1 + slot::step_xy, 0x7777);
        h.ram.w32(p1 + slot::y, 0x01234567);
        h.ram.w16(p1 + slot::sprite_attr, 0xE000);
        player_action_update(p1);
        EXPECT_EQ(h.ram.r16(p1 + slot::state), 40) << std::hex << address;
        EXPECT_EQ(h.ram.r32(p1 + slot::hit_partner), 0u);
        EXPECT_EQ(h.ram.r16(p1 + player_slot::direction + 2), 5);
        EXPECT_EQ(h.ram.r16(p1 + player_slot::direction + 4), 4);
        EXPECT_EQ(h.ram.r16(p1 + slot::step_xy), step_of(5));
        EXPECT_EQ(h.ram.r16(p1 + slot::sprite_code), sprite_code_of(40, 3, 5));
        EXPECT_EQ(h.ram.r16(p1 + slot::draw_key), 0x0123 | 0x6000);
        EXPECT_EQ(h.ram.r8(p1 + slot::cull_margin), 0) << "the step hold byte is cleared";
    }
}

// A state whose routine is a bare return, in state 17 (no draw key): every instruction of the
// tail written out. The arm of hit class 0 is the beq.s's target (10): move.b $31(a0),d0 12,
// andi.b #$0F,d0 8 and its beq.s past the step (10) or on into it (8); the arm of a hit class
// goes on (8) to btst #4,$15(a0) 16, whose bne.s goes on (8) and jumps to the step (bra.s 10).
// The step loads the direction; a skipped step does not.
TEST(PlayerAction, ProbeStepArmsChargeTheirWayToTheStep) {
    // clr.b $15(a0) 16; move.w $20(a0),d0 12; add.w d0,d0 4 (twice); lea 12; movea.l
    // 0(a1,d0.w),a1 18; jsr (a1) 16; the bare rts 16; clr.l $18(a0) 24; move.w $38(a0),$3A(a0)
    // 20; move.w $36(a0),$38(a0) 20; clr.w $1C(a0) 16; tst.b 6(a0) 12.
    constexpr uint64_t head = 16 + 12 + 4 + 4 + 12 + 18 + 16 + 16 + 24 + 20 + 20 + 16 + 12;
    // move.w $36(a0),d0 12; add.w d0,d0 4.
    constexpr uint64_t direction = 12 + 4;
    // lea step_table,a1 12; move.w 0(a1,d0.w),$1C(a0) 22.
    constexpr uint64_t step = 12 + 22;
    // The frame: move.w $20(a0),d0 12, two add.w 4 + 4; lea 12; movea.l 0(a1,d0.w),a1 18;
    // move.w $32(a0),d0 12, two add.w 4 + 4; movea.l 0(a1,d0.w),a1 18; move.w $36(a0),d0 12;
    // add.w 4; move.w 0(a1,d0.w),$26(a0) 22; cmpi.w #17,$20(a0) 16; beq.s 10; rts 16.
    constexpr uint64_t tail =
        12 + 4 + 4 + 12 + 18 + 12 + 4 + 4 + 18 + 12 + 4 + 22 + 16 + 10 + 16;
    struct Case {
        const char* what;
        uint8_t hit_class, presses;
        bool refreshed;
        uint64_t cycles;
    };
    const Case cases[] = {
        {"stick held", 0, 0x01, true, head + 10 + 12 + 8 + 8 + direction + step + tail},
        {"only buttons", 0, 0x30, false, head + 10 + 12 + 8 + 10 + tail},
        {"contact mode", 3, 0x00, true, head + 8 + 16 + 8 + 10 + direction + step + tail},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.rom.put32(player_state_table + 4 * 17, 0x00C2E8);
        RoutineHarness h(f.rom);
        h.ram.w16(p1 + slot::handler_id, 4);
        put_tail(h, {17, 3, 5, 4, 1, c.hit_class, c.presses, 0});
        h.mark();
        player_action_update(p1);
        EXPECT_EQ(h.cycles(), c.cycles) << c.what;
        EXPECT_EQ(h.ram.r16(p1 + slot::step_xy), c.refreshed ? step_of(5) : 0) << c.what;
    }
}

TEST(PlayerAction, ProbeStepRefreshRules) {
    struct Case {
        const char* what;
        uint8_t hit_class, presses, hold;
        bool refreshed;
    };
    const Case cases[] = {
        {"stick held", 0, 0x01, 0, true},
        {"only buttons pressed", 0, 0x30, 0, false},
        {"contact mode without a hold", 3, 0x00, 0, true},
        {"contact mode with the hold bit, set by the state", 3, 0x00, 0x10, true},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.h.ram.w16(p1 + slot::handler_id, 4);
        put_tail(f.h, {player_state::idle_a, 0, 6, 6, 6, c.hit_class, c.presses, c.hold});
        player_action_update(p1);
        // the hold byte is cleared at entry, so only a state routine could set it
        EXPECT_EQ(f.h.ram.r16(p1 + slot::step_xy), c.refreshed ? step_of(6) : 0) << c.what;
        EXPECT_EQ(f.h.ram.r16(p1 + player_slot::direction), 6) << c.what;
    }
}

TEST(PlayerAction, StateSeventeenKeepsItsDrawKey) {
    Fixture f;
    f.h.ram.w16(p1 + slot::handler_id, 4);
    put_tail(f.h, {player_state::dropping, 2, 1, 1, 1, 0, 0, 0});
    f.h.ram.w16(p1 + slot::draw_key, 0x0BAD);
    f.h.ram.w32(p1 + slot::y, 0x00550000);
    player_action_update(p1);
    EXPECT_EQ(f.h.ram.r16(p1 + slot::draw_key), 0x0BAD);
    EXPECT_EQ(f.h.ram.r16(p1 + slot::sprite_code), sprite_code_of(17, 2, 1));
}

TEST(PlayerAction, ShortStatesOfTheRoutine) {
    {
        Fixture f;
        put_tail(f.h, {player_state::one, 0, 0, 0, 0, 0, 0, 0});
        player_action_update(p1);
        EXPECT_EQ(f.h.ram.r16(p1 + slot::state), 1);
        EXPECT_EQ(f.h.ram.r16(p1 + slot::sprite_code), sprite_code_of(1, 0, 0));
    }
    {
        // the slot is freed, yet the tail still runs on it
        Fixture f;
        f.h.ram.w16(p1 + slot::handler_id, 4);
        put_tail(f.h, {player_state::freed, 1, 2, 2, 2, 0, 0x04, 0});
        f.h.ram.w32(p1 + slot::hit_partner, hitter);
        f.h.ram.w32(p1 + slot::y, 0x00400000);
        player_action_update(p1);
        EXPECT_EQ(f.h.ram.r16(p1 + slot::handler_id), 0);
        EXPECT_EQ(f.h.ram.r32(p1 + slot::hit_partner), 0u);
        EXPECT_EQ(f.h.ram.r16(p1 + slot::step_xy), step_of(2));
        EXPECT_EQ(f.h.ram.r16(p1 + slot::sprite_code), sprite_code_of(16, 1, 2));
        EXPECT_EQ(f.h.ram.r16(p1 + slot::draw_key), 0x0040);
    }
    for (uint32_t id : {4u, 8u, 12u}) {
        // state 0, then the player's own follower: records 0x3040, 0x3050, 0x3060
        Fixture f;
        uint32_t s = slot_address(index_of_id(id));
        f.rom.put16(services::spawn_record_table + 0x3030 + 4 * id + 6, 0x40);
        f.h.ram.w16(s + slot::handler_id, uint16_t(id));
        f.h.ram.w16(s + slot::state, player_state::follower);
        player_action_update(s);
        EXPECT_EQ(f.h.ram.r16(s + slot::state), 0);
        uint32_t last = follower_pool_first + 3 * 0x60;
        EXPECT_EQ(f.h.ram.r16(last + slot::handler_id), 0x40) << id;
    }
}

TEST(PlayerAction, FollowerStateWithAFullPoolStillEndsInStateZero) {
    Fixture f;
    for (uint32_t n = 0; n < 4; ++n) f.h.ram.w16(follower_pool_first + 0x60 * n, 0x44);
    f.h.ram.w16(p1 + slot::handler_id, 4);
    f.h.ram.w16(p1 + slot::state, player_state::follower);
    player_action_update(p1);
    EXPECT_EQ(f.h.ram.r16(p1 + slot::state), 0);
}

TEST(PlayerAction, RemovalCountdown) {
    Fixture f;
    f.h.ram.w16(p1 + slot::state, player_state::removal);
    f.h.ram.w16(p1 + player_slot::anim_timer, 1);
    player_action_update(p1);
    EXPECT_EQ(f.h.ram.r16(p1 + slot::state), player_state::removal);
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_timer), 0);
    player_action_update(p1);
    EXPECT_EQ(f.h.ram.r16(p1 + slot::state), 11);
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_timer), 0xFFFF);
    EXPECT_EQ(f.h.ram.r8(p1 + player_slot::player_state_bits), 0x0F);
}

TEST(PlayerAction, KnockBackSetUpsWriteOnlyStateFrameAndTimer) {
    for (uint32_t k = 0; k < 16; ++k) {
        Fixture f;
        f.h.ram.w16(p1 + slot::state, uint16_t(player_state::knock_set_up + k));
        f.h.ram.w16(p1 + player_slot::anim_frame, 5);
        f.h.ram.w16(p1 + player_slot::anim_timer, 9);
        f.h.ram.w16(p1 + player_slot::direction, 3);
        f.h.ram.w32(p1 + slot::vel_x, 0x11111111);
        f.h.ram.w32(p1 + slot::vel_y, 0x22222222);
        f.h.ram.w8(p1 + slot::hit_class, 0x33);
        player_action_update(p1);
        EXPECT_EQ(f.h.ram.r16(p1 + slot::state), 20 + 2 * k) << k;
        EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_frame), 0);
        EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_timer), 3);
        EXPECT_EQ(f.h.ram.r16(p1 + player_slot::direction), 3);
        EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_x), 0x11111111u);
        EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_y), 0x22222222u);
        EXPECT_EQ(f.h.ram.r8(p1 + slot::hit_class), 0x33);
    }
}

TEST(PlayerAction, AddressesBetweenTheSetUpsRunNothing) {
    for (uint32_t address : {0x00C38Au, 0x00C3D2u, 0x00C844u, 0x00C7FEu}) {
        Fixture f;
        f.rom.put32(player_state_table + 4 * 40, address);
        RoutineHarness h(f.rom);
        h.ram.w16(p1 + slot::state, 40);
        h.ram.w16(p1 + player_slot::anim_timer, 9);
        player_action_update(p1);
        EXPECT_EQ(h.ram.r16(p1 + slot::state), 40) << std::hex << address;
        EXPECT_EQ(h.ram.r16(p1 + player_slot::anim_timer), 9) << std::hex << address;
    }
}

} // namespace
