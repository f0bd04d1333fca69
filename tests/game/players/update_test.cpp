// The per-frame update of the three players: inputs, forced inputs, the status step, the object
// freeze, the cycled target and a scripted frame of three players together.
#include "tests/game/players/players_fixture.h"

namespace {

using namespace players_test;

// With bit 15 clear the word replaces the presses: its low nibble picks a table entry for the
// stick and the nibble above gives the buttons, so 0x0051 reads entry 1, 0x0B, and yields 0x5B.
// With bit 15 set the stick is blocked; then bit 7 drops the buttons, bit 6 keeps the player's own
// (0xFF comes out as 0x30), and otherwise bits 4 and 5 of the word are used.
TEST(PlayerUpdate, ForcedInputs) {
    struct Case {
        const char* what;
        uint16_t forced;
        uint8_t presses, want;
    };
    const Case cases[] = {
        {"none", 0x0000, 0x3F, 0x3F},
        {"stick from the table, buttons from the word", 0x0051, 0x0F, 0x5B},
        {"table entry 0", 0x00A0, 0x0F, 0xA0 | 0x0A},
        {"own buttons kept", 0x8040, 0xFF, 0x30},
        {"everything blocked", 0xFFFF, 0xFF, 0x00},
        {"buttons of the word", 0x8030, 0x0F, 0x30},
        {"bit 7 drops the buttons", 0x80B0, 0x0F, 0x00},
    };
    for (const Case& c : cases) {
        Fixture f;
        // Entry n is 0x0A ^ n, which differs from n in all 16 entries, so using the nibble without
        // the table lookup would show.
        for (uint32_t n = 0; n < 16; ++n) f.rom.put8(forced_stick_table + n, uint8_t(0x0A ^ n));
        f.h.ram.w8(p1 + player_slot::input_word, 0x77);
        f.h.ram.w8(p1 + player_slot::input_word + 1, c.presses);
        f.h.ram.w32(p1 + slot::hit_partner, hitter);
        f.h.ram.w16(core::forced_input_words, c.forced);
        apply_forced_input(p1, core::forced_input_words);
        EXPECT_EQ(f.h.ram.r8(p1 + player_slot::input_word + 1), c.want) << c.what;
        EXPECT_EQ(f.h.ram.r8(p1 + player_slot::input_word), 0x77) << c.what;
        EXPECT_EQ(f.h.ram.r32(p1 + slot::hit_partner), c.forced ? 0u : hitter) << c.what;
    }
    Fixture f;
    f.h.ram.w16(players::object_wipe, 0xFFFF);
    f.h.ram.w32(p1 + slot::hit_partner, hitter);
    apply_forced_input(p1, core::forced_input_words);
    EXPECT_EQ(f.h.ram.r32(p1 + slot::hit_partner), 0u) << "a ball attack drops the partner";
}

// Looks the routine up by its address and passes the slot in a0, where PullTowardPointB checks the
// same choice by a direct call. The point (5408, 816) is taken when x is above 5408 and y below
// 816; on either limit the choice is (5504, 912).
TEST(PlayerUpdate, SecondPullPointByItsAddress) {
    struct Case {
        int16_t x, y;
        uint16_t target_x, target_y;
    } cases[] = {
        {5409, 815, 5408, 816}, // above and right of the point
        {5409, 816, 5504, 912}, {5408, 815, 5504, 912},
    };
    for (const Case& c : cases) {
        SyntheticRom rom;
        RoutineHarness h(rom, false);
        constexpr uint32_t a0 = 0xFF0760;
        h.ram.w32(a0 + slot::x, uint32_t(uint16_t(c.x)) << 16);
        h.ram.w32(a0 + slot::y, uint32_t(uint16_t(c.y)) << 16);
        M68kRegs regs{};
        regs.a[0] = a0;
        // Marker values in the upper halves: the routine writes words, y to d0 and x to d1, and
        // must leave these halves as they were.
        regs.d[0] = 0xAAAA0000;
        regs.d[1] = 0xBBBB0000;
        m68k_registry_lookup(0x00AA58)(regs);
        EXPECT_EQ(regs.d[0], 0xAAAA0000u | c.target_y) << c.x << "," << c.y;
        EXPECT_EQ(regs.d[1], 0xBBBB0000u | c.target_x) << c.x << "," << c.y;
    }
}

// Player 2 has a press waiting, a forced word and a position that a clamp would change, but its
// slot has no handler id, so the update has to pass it over.
TEST(PlayerUpdate, AbsentPlayersGetNothing) {
    Fixture f;
    f.h.ram.w8(core::player_inputs_new + 2, 0x15); // player 2's byte
    f.h.ram.w16(core::forced_input_words + 2, 0xFFFF);
    f.h.ram.w16(p2 + slot::x, 5); // left of the view: a clamp would move it
    f.h.ram.w16(p2 + slot::state, player_state::one);
    update_players();
    EXPECT_EQ(f.h.ram.r16(p2 + player_slot::input_word), 0);
    EXPECT_EQ(f.h.ram.r16(p2 + slot::x), 5);
    EXPECT_EQ(f.h.ram.r16(p2 + slot::state), player_state::one);
    EXPECT_EQ(f.h.ram.r32(camera::scroll_step_limits), 0x7FFFFFFFu);
}

TEST(PlayerUpdate, InputBytesOfEachPlayer) {
    Fixture f;
    for (uint32_t i = 0; i < 3; ++i) put_player(f.h, i, player_state::idle_a, 100, 100);
    // The bytes run from the low end: player 1's is the last of the long, at + 3, and player 3's
    // is at + 1. A player's word takes the raw byte as its high half and the new presses as its
    // low half, so player 1 gets 0xAA11.
    f.h.ram.w32(core::player_inputs_new, 0x00332211);
    f.h.ram.w32(core::raw_player_inputs, 0x00CCBBAA);
    update_players();
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::input_word), 0xAA11);
    EXPECT_EQ(f.h.ram.r16(p2 + player_slot::input_word), 0xBB22);
    EXPECT_EQ(f.h.ram.r16(p3 + player_slot::input_word), 0xCC33);
}

// Bit 2 of the request byte asks for a life and bit 0 for removal; both are cleared when served.
// From 1 the count goes to 0 and a restore is still requested, but from 0 there is nothing to take
// and no restore bit is set. The last-life bit follows the resulting count, so it is set at 0 even
// without a request.
TEST(PlayerUpdate, LifeLossAndRemoval) {
    struct Case {
        const char* what;
        uint16_t lives;
        uint8_t request;
        uint16_t want_lives;
        bool restore, last_life_bit, removed;
    };
    const Case cases[] = {
        {"lives 1", 1, 0x04, 0, true, true, false},
        {"lives 2", 2, 0x04, 1, true, false, false},
        {"lives 0", 0, 0x04, 0, false, true, false},
        {"no request, lives 0", 0, 0x00, 0, false, true, false},
        {"removal", 2, 0x01, 2, false, false, true},
        {"both", 0, 0x05, 0, false, true, true},
    };
    for (const Case& c : cases) {
        Fixture f;
        put_player(f.h, 1, player_state::idle_a, 100, 100);
        f.h.ram.w16(r2 + player_record::lives, c.lives);
        f.h.ram.w8(p2 + player_slot::player_state_bits, c.request);
        f.h.ram.w8(r2 + player_record::flags, 0);
        // The life has to be taken first: the restore bit is worked out from the slot's handler
        // id, 8 / 4 - 1 = bit 1 for player 2, and removal clears that id.
        take_life_on_request(p2, r2);
        remove_player_on_request(p2, r2);
        EXPECT_EQ(f.h.ram.r16(r2 + player_record::lives), c.want_lives) << c.what;
        EXPECT_EQ(f.h.ram.r8(restore_request_mask), c.restore ? 0x02 : 0) << c.what;
        EXPECT_EQ(f.h.ram.r8(p2 + player_slot::player_life_bits), c.last_life_bit ? 1 : 0)
            << c.what;
        EXPECT_EQ(f.h.ram.r8(p2 + player_slot::player_state_bits), 0) << c.what;
        EXPECT_EQ(f.h.ram.r16(p2 + slot::handler_id), c.removed ? 0 : 8) << c.what;
        EXPECT_EQ(f.h.ram.r8(active_players_mask), c.removed ? 0 : 0x02) << c.what;
        EXPECT_EQ(f.h.ram.r8(r2 + player_record::flags), c.removed ? 0x48 : 0) << c.what;
        EXPECT_EQ(f.h.ram.r16(r2 + player_record::continue_seconds), c.removed ? 9 : 0) << c.what;
        EXPECT_EQ(f.h.ram.r16(r2 + player_record::continue_frames), c.removed ? 64 : 0) << c.what;
    }
}

// A life taken: bclr #2,$4E(a0) 20; beq.s 8; subq.w #1,2(a1) 16; then bmi.s. With lives in
// reserve (not taken 8): move.w (a0),d0 8; lsr.w #2,d0 10; subq.w #1,d0 4; bset
// d0,restore_request_mask 20; bra.s 10 past the clear. On the last life (taken 10): clr.w 2(a1)
// 16. Then tst.w 2(a1) 12; bne.s (taken 10 while lives remain; else 8 and bset #0,$4F(a0) 20);
// rts 16.
TEST(PlayerUpdate, ALifeTakenWithLivesLeftJumpsPastTheClear) {
    // head is 44, restore 60 and clear 26 cycles, so the totals are 142 for two lives, 160 for one
    // and 126 for none. One life costs the most because it requests a restore and also sets the
    // last-life bit.
    const uint32_t head = 20 + 8 + 16, restore = 8 + (8 + 10 + 4) + 20 + 10, clear = 10 + 16;
    const struct {
        uint16_t lives;
        uint32_t cycles;
    } cases[] = {
        {2, head + restore + (12 + 10) + 16},
        {1, head + restore + (12 + 8 + 20) + 16},
        {0, head + clear + (12 + 8 + 20) + 16},
    };
    for (const auto& c : cases) {
        Fixture f;
        put_player(f.h, 1, player_state::idle_a, 100, 100);
        f.h.ram.w16(r2 + player_record::lives, c.lives);
        f.h.ram.w8(p2 + player_slot::player_state_bits, 0x04);
        f.h.mark();
        take_life_on_request(p2, r2);
        EXPECT_EQ(f.h.cycles(), c.cycles) << c.lives;
    }
}

TEST(PlayerUpdate, AFreedSlotLosesItsOwnLife) {
    // state 0x00D28A frees player 3's slot in the frame its life-loss request is taken
    Fixture f;
    // Player 3's id is 12, so its restore bit is 12 / 4 - 1 = 2, mask 0x04. With the id already
    // cleared the subtraction would give -1 and a different bit, so within the frame the life must
    // be taken before the slot is freed.
    put_player(f.h, 2, player_state::freed, 100, 100);
    f.h.ram.w8(p3 + player_slot::player_state_bits, 0x05);
    update_players();
    EXPECT_EQ(f.h.ram.r16(p3 + slot::handler_id), 0);
    EXPECT_EQ(f.h.ram.r16(r3 + player_record::lives), 1);
    EXPECT_EQ(f.h.ram.r8(restore_request_mask), 0x04);
    EXPECT_EQ(f.h.ram.r8(active_players_mask), 0x00);
    EXPECT_EQ(f.h.ram.r8(r3 + player_record::flags), 0x48);
}

TEST(PlayerUpdate, ImmunityBlink) {
    Fixture f;
    // The first step brings 168 to 167 and the 168th brings it to 0. The loop makes one more call
    // to show that the countdown stops there.
    f.h.ram.w16(p1 + player_slot::countdown, 168);
    f.h.ram.w8(p1 + slot::sprite_attr, 0x07);
    for (int timer = 167; timer >= -1; --timer) {
        step_player_immunity(p1);
        // Blinking covers the values 25 to 127, which is 103 frames. Outside them bit 7 of the
        // attribute's high byte is set, 0x07 to 0x87; inside them it is clear and spawn_param
        // holds 0x20.
        bool blink = timer > 24 && timer < 128;
        ASSERT_EQ(f.h.ram.r16(p1 + player_slot::countdown), timer < 0 ? 0 : timer);
        ASSERT_EQ(f.h.ram.r8(p1 + slot::spawn_param), blink ? 0x20 : 0) << timer;
        ASSERT_EQ(f.h.ram.r8(p1 + slot::sprite_attr), blink ? 0x07 : 0x87) << timer;
    }
}

// A tick of 0 means the current unit is used up: the next step takes one from the count and
// reloads the tick with 58. A unit so lasts 59 calls, the reloading one and 58 that count down.
// The step that brings the count to 0 leaves the tick at 0 and resets the weapon to kind 0.
TEST(PlayerUpdate, WeaponTimeSteps59Frames) {
    Fixture f;
    f.h.ram.w16(r1 + player_record::panel_count, 2);
    f.h.ram.w16(r1 + player_record::panel_tick, 0);
    f.h.ram.w16(p1 + player_slot::weapon_kind, 3);
    step_weapon_time(p1, r1);
    EXPECT_EQ(f.h.ram.r16(r1 + player_record::panel_count), 1);
    EXPECT_EQ(f.h.ram.r16(r1 + player_record::panel_tick), 58);
    for (int n = 0; n < 58; ++n) step_weapon_time(p1, r1);
    EXPECT_EQ(f.h.ram.r16(r1 + player_record::panel_count), 1);
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::weapon_kind), 3);
    step_weapon_time(p1, r1);
    EXPECT_EQ(f.h.ram.r16(r1 + player_record::panel_count), 0);
    EXPECT_EQ(f.h.ram.r16(r1 + player_record::panel_tick), 0);
    EXPECT_EQ(f.h.ram.r16(p1 + player_slot::weapon_kind), 0);
    // paused in a contact mode and during the continue countdown
    f.h.ram.w16(r1 + player_record::panel_count, 5);
    // The tick is 0 at this point, so a step that was not paused would show at once as count 4 and
    // tick 58.
    f.h.ram.w8(p1 + slot::hit_class, 3);
    step_weapon_time(p1, r1);
    f.h.ram.w8(p1 + slot::hit_class, 0);
    f.h.ram.w8(r1 + player_record::flags, 0x40);
    step_weapon_time(p1, r1);
    EXPECT_EQ(f.h.ram.r16(r1 + player_record::panel_tick), 0);
    EXPECT_EQ(f.h.ram.r16(r1 + player_record::panel_count), 5);
}

TEST(PlayerUpdate, RoundWonState) {
    for (uint16_t state : {uint16_t(10), uint16_t(7), uint16_t(9), uint16_t(11), uint16_t(0x58),
                           uint16_t(3), uint16_t(30)}) {
        Fixture f;
        f.rom.put16(player_attribute_table, 0x0305);
        f.rom.put16(player_attribute_table + 2, 0x0004);
        f.h.ram.w8(flow::round_flags, 1);
        put_player(f.h, 0, state, 100, 100);
        f.h.ram.w16(p1 + player_slot::anim_timer, 9);
        f.h.ram.w32(p1 + slot::vel_x, 0x5555);
        player_status_step(p1, r1);
        bool set = state == 3 || state == 30;
        EXPECT_EQ(f.h.ram.r16(p1 + slot::state), set ? 10 : state);
        EXPECT_EQ(f.h.ram.r16(p1 + player_slot::anim_timer), set ? 1 : 9);
        EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_x), set ? 0u : 0x5555u);
        EXPECT_EQ(f.h.ram.r16(p1 + slot::sprite_attr), set ? 0x0305 : 0x8000) << state;
    }
    Fixture f;
    f.h.ram.w8(flow::round_flags, 1);
    put_player(f.h, 0, 3, 100, 100);
    // Bit 4 of the record flags keeps the player out of the round-won state, so state 3, which the
    // loop above sees changed to 10, stays.
    f.h.ram.w8(r1 + player_record::flags, 0x10);
    player_status_step(p1, r1);
    EXPECT_EQ(f.h.ram.r16(p1 + slot::state), 3) << "the name entry runs";
}

// With one record out of play (flags 0x48) the word becomes 0xFFFF when no slot is occupied and 0
// when one is. With two out of play it is left alone, which is why those rows start from 0x1234, a
// value that is neither of the two results.
TEST(PlayerUpdate, ObjectFreezeAndCounts) {
    struct Case {
        const char* what;
        uint8_t flags[3];
        bool present[3];
        uint16_t before, want;
        // Clear by default for the rows that do not use it. The last row sets it to 0x48: counted
        // as a player it would make two out of play and leave the word at 0 where 0xFFFF is
        // wanted.
        uint8_t after_third = 0; // the flags byte of a record past the third
    };
    const Case cases[] = {
        {"one out of play, nobody on the field", {0x48, 0, 0}, {false, false, false}, 0, 0xFFFF},
        {"one out of play, one present", {0x48, 0, 0}, {false, true, false}, 0xFFFF, 0},
        {"two out of play keep the value", {0x48, 0x48, 0}, {false, false, false}, 0x1234,
         0x1234},
        {"present but out of play", {0x48, 0x48, 0}, {true, false, false}, 0x1234, 0x1234},
        {"three records only: the bytes after the third are no player", {0x48, 0, 0},
         {false, false, false}, 0, 0xFFFF, 0x48},
    };
    for (const Case& c : cases) {
        Fixture f;
        for (uint32_t i = 0; i < 3; ++i) {
            f.h.ram.w8(record_address(i) + player_record::flags, c.flags[i]);
            if (c.present[i]) f.h.ram.w16(slot_address(i), uint16_t(handler_id_of(i)));
        }
        f.h.ram.w8(record_address(3) + player_record::flags, c.after_third);
        f.h.ram.w16(core::object_freeze, c.before);
        update_object_freeze();
        EXPECT_EQ(f.h.ram.r16(core::object_freeze), c.want) << c.what;
    }
    Fixture f;
    for (uint8_t mask = 0; mask < 16; ++mask) {
        f.h.ram.w8(active_players_mask, mask);
        count_active_players();
        EXPECT_EQ(f.h.ram.r16(active_player_count), __builtin_popcount(mask & 7));
    }
}

// The index is stepped before the table is read, so from a zero index the first call yields entry
// 1, and entry 0 comes third.
TEST(PlayerUpdate, CycledTargetStartsAtEntryOne) {
    Fixture f;
    for (uint32_t e = 0; e < 3; ++e) {
        f.rom.put32(cycled_player_table + 8 * e, 0xFEC620 + 0x60 * e);
        f.rom.put32(cycled_player_table + 8 * e + 4, 0xFF2800 + 0x60 * e);
    }
    const uint32_t order[] = {1, 2, 0, 1, 2, 0};
    for (uint32_t e : order) {
        cycle_round_table_pointers();
        EXPECT_EQ(f.h.ram.r32(cycled_target_slot), 0xFEC620 + 0x60 * e);
        EXPECT_EQ(f.h.ram.r32(cycled_target_record), 0xFF2800 + 0x60 * e);
        EXPECT_EQ(f.h.ram.r16(cycled_player_offset), 8 * e);
        EXPECT_EQ(f.h.ram.r16(cycled_player_index), 4 * e);
    }
}

TEST(PlayerUpdate, SoundCooldown) {
    // A timer above zero drops by one per frame; 0 and negative values stay put, so a cooldown
    // that has run out does not wrap round.
    for (auto [before, after] : {std::pair{5, 4}, std::pair{1, 0}, std::pair{0, 0},
                                 std::pair{-3, -3}}) {
        Fixture f;
        f.h.ram.w16(bounce_sound_timer, uint16_t(before));
        update_players();
        EXPECT_EQ(int16_t(f.h.ram.r16(bounce_sound_timer)), after);
    }
}

TEST(PlayerUpdate, PullTowardPointB) {
    struct Case {
        uint16_t x, y;
        uint16_t px, py;
    };
    const Case cases[] = {{5409, 815, 5408, 816}, {5408, 815, 5504, 912}, {5409, 816, 5504, 912}};
    for (const Case& c : cases) {
        SyntheticRom rom;
        RoutineHarness h(rom);
        h.ram.w16(p1 + slot::x, c.x);
        h.ram.w16(p1 + slot::y, c.y);
        uint32_t d0 = 0xAAAA0000, d1 = 0xBBBB0000;
        players::pick_pull_point_b(p1, d0, d1);
        EXPECT_EQ(d0, 0xAAAA0000u | c.py);
        EXPECT_EQ(d1, 0xBBBB0000u | c.px);
    }
    // no pull without the mode or without the slot's pull bit
    Fixture f;
    // Known values, so that a pull can be told from no pull. The first call has flag bit 3 but no
    // pull mode, the second has mode 4 but not the bit.
    f.h.ram.w32(p1 + slot::vel_x, 0x1234);
    f.h.ram.w16(p1 + slot::step_xy, 0x0101);
    f.h.ram.w8(p1 + slot::flags, 0x08);
    pull_player_to_point(p1);
    f.h.ram.w16(runner::pull_mode, 4);
    f.h.ram.w8(p1 + slot::flags, 0x00);
    pull_player_to_point(p1);
    EXPECT_EQ(f.h.ram.r32(p1 + slot::vel_x), 0x1234u);
    EXPECT_EQ(f.h.ram.r16(p1 + slot::step_xy), 0x0101);
    // with both, the pull adds to the velocity and clears the probe step
    f.h.ram.w8(p1 + slot::flags, 0x08);
    pull_player_to_point(p1);
    EXPECT_EQ(f.h.ram.r16(p1 + slot::step_xy), 0);
}

TEST(PlayerUpdate, MotionCopy) {
    Fixture f;
    f.h.ram.w32(p1 + slot::vel_x, 0x12345678);
    f.h.ram.w32(p1 + slot::vel_y, 0x9ABCDEF0);
    f.h.ram.w16(p1 + player_slot::ball_stock, 7);
    f.h.mark();
    store_player_motion(p1, r1);
    EXPECT_EQ(f.h.ram.r32(r1 + player_record::movement_x), 0x12345678u);
    EXPECT_EQ(f.h.ram.r32(r1 + player_record::movement_y), 0x9ABCDEF0u);
    EXPECT_EQ(f.h.ram.r16(r1 + player_record::balls), 7);
    // move.l $28(a0),8(a1) 28; move.l $2C(a0),$C(a1) 28; move.w $46(a0),$26(a1) 20; rts 16.
    EXPECT_EQ(f.h.cycles(), 28u + 28 + 20 + 16);
}

// One frame of three players: player 1's countdown ends (life, restore, removal) and its freed
// slot still moves and is clamped; player 2 is hit by class 0x10; player 3 walks into a wall.
TEST(PlayerUpdate, ScriptedFrameOfThreePlayers) {
    Fixture f;
    const RamView& r = f.h.ram;
    // Player 1 starts in the removal state and its timer is set to 0 below, so the life loss, the
    // restore request and the freeing of the slot fall into one update.
    put_player(f.h, 0, player_state::removal, 100, 290);
    put_player(f.h, 1, player_state::stand, 150, 100);
    put_player(f.h, 2, player_state::walk, 103, 60);
    r.w8(joined_players_mask, 7);
    r.w16(p1 + player_slot::anim_timer, 0);
    r.w16(p1 + slot::mode_word, 0xA123); // a clamp before the grid move would see level 0xA
    r.w32(p1 + slot::vel_y, fx(1.0));
    r.w16(p2 + player_slot::direction, 3);
    r.w16(p2 + player_slot::direction + 2, 3);
    r.w16(p2 + player_slot::direction + 4, 2);
    // The class and heading are read through this link, so the hitter's bytes must be in place
    // before the update.
    r.w32(p2 + slot::hit_partner, hitter);
    r.w8(hitter + slot::hit_class, 0x10);
    r.w8(hitter + slot::heading, 0x18);
    r.w8(core::player_inputs_new + 1, 4); // player 3: walk in direction 3, (+2, +4) a frame
    // A wall at x 121-128, where player 3's probe step (17 pixels ahead) looks.
    for (uint32_t row = 0; row < 64; ++row) block_cell(f.h, 15, row);
    update_players();

    EXPECT_EQ(r.r16(p1 + slot::handler_id), 0);
    EXPECT_EQ(r.r16(p1 + slot::state), 11);
    EXPECT_EQ(r.r16(r1 + player_record::lives), 1);
    EXPECT_EQ(r.r8(restore_request_mask), 0x01);
    EXPECT_EQ(r.r8(p1 + player_slot::player_state_bits), 0x0A);
    EXPECT_EQ(r.r8(r1 + player_record::flags), 0x48);
    EXPECT_EQ(r.r8(active_players_mask), 0x06);
    EXPECT_EQ(r.r16(p1 + slot::mode_word), 0) << "the grid move ran on the freed slot";
    EXPECT_EQ(r.r8(p1 + slot::flags) & 0x80, 0);
    EXPECT_EQ(r.r16(p1 + slot::y), 284) << "moved by the grid, then clamped";

    EXPECT_EQ(r.r16(p2 + slot::state), hit_state_of(3, 2));
    EXPECT_EQ(r.r32(p2 + slot::vel_x), knock_velocity_x(2));
    // The record already holds the knock-back velocity in the frame of the hit, so the motion copy
    // has to run after the hit check.
    EXPECT_EQ(r.r32(r2 + player_record::movement_y), knock_velocity_y(2));
    EXPECT_EQ(r.r32(p2 + slot::hit_partner), 0u);
    EXPECT_EQ(sound_commands(), std::vector<uint8_t>{0x28});

    EXPECT_EQ(r.r16(p3 + slot::x), 103) << "the wall stops the x move";
    EXPECT_EQ(r.r16(p3 + slot::y), 64) << "and the player slides along it";
    EXPECT_EQ(r.r16(p3 + slot::state), 3);

    EXPECT_EQ(r.r16(active_player_count), 2);

    // The next frame restores player 1 where it was, with its immunity started.
    update_players();
    // The restore bit set in the frame before is used up here and the id is back at 4. The life
    // was paid for with the request, so the count stays at 1.
    EXPECT_EQ(r.r16(p1 + slot::handler_id), 4);
    EXPECT_EQ(r.r8(restore_request_mask), 0);
    EXPECT_EQ(r.r16(p1 + slot::x), 100);
    EXPECT_EQ(r.r16(p1 + slot::y), 284);
    // One below the 168 that the blink test starts from: the immunity is already stepped in the
    // frame of the restore.
    EXPECT_EQ(r.r16(p1 + player_slot::countdown), 167);
    EXPECT_EQ(r.r16(p1 + player_slot::ball_stock), 2);
    EXPECT_EQ(r.r16(r1 + player_record::lives), 1);
    // player 2's knock-back set-up ran; 15 frames of its motion follow, the 16th ends it
    EXPECT_EQ(r.r16(p2 + slot::state), 20 + 2 * (hit_state_of(3, 2) - player_state::knock_set_up));
    // With k as the distance of the hit state from knock_set_up, the motion runs in state 20 + 2 *
    // k and ends in state 51 + k. The state has to hold through these 15 updates and change in the
    // next, the 18th counted from the frame of the hit.
    for (int n = 1; n <= 15; ++n) update_players();
    EXPECT_EQ(r.r16(p2 + slot::state), 20 + 2 * (hit_state_of(3, 2) - player_state::knock_set_up));
    update_players();
    EXPECT_EQ(r.r16(p2 + slot::state), 51 + (hit_state_of(3, 2) - player_state::knock_set_up));
    EXPECT_EQ(r.r32(p2 + slot::vel_y), 0x8000u);
}

} // namespace
