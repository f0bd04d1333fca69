// The segmented enemy's leaving and waiting states, the head's entry run and path, and the
// tail's aim check and shot.
#include <vector>

#include "tests/game/types/t027cac/fixture.h"

using namespace t027cac_test;

namespace {

constexpr uint32_t state_table = 0x0297C6;
constexpr uint32_t chain_flags = 0x10, chain_next = 0x40, chain_head = 0x44;
constexpr uint32_t history_rhythm = 0x48, state_timer = 0x4A, chain_hit_timer = 0x4B;
constexpr uint32_t hit_delay = 0x4D, move_speed = 0x50, action_step = 0x51;
constexpr uint32_t chain_index = 0x52, chain_prev = 0x54;

constexpr uint8_t s_fly_a = 0x40, s_fly_b = 0x44, s_fly_plain = 0x48, s_count = 0x4C;
constexpr uint8_t s_hidden = 0x50, s_entry = 0x54, s_path_a = 0x58, s_tail = 0x5C;

SyntheticRom states_rom() {
    SyntheticRom rom = family_rom();
    for (uint32_t s = 0; s < 0x100; s += 4) rom.put32(state_table + s, 0x0297C4);
    rom.put32(state_table + s_fly_a, 0x02ACA0).put32(state_table + s_fly_b, 0x02AD38);
    rom.put32(state_table + s_fly_plain, 0x02ADD6).put32(state_table + s_count, 0x02AE4A);
    rom.put32(state_table + s_hidden, 0x02AE56).put32(state_table + s_entry, 0x029E68);
    rom.put32(state_table + s_path_a, 0x029A30).put32(state_table + s_tail, 0x02A34A);
    return rom;
}

// A ring of `n` members in group 2, the first the head, every one in state byte `state` and
// with a long hit delay.
void put_ring(RamView ram, uint32_t n, uint8_t state) {
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t m = group_slot(i);
        put_object(ram, m, id_segmented, 0x0100, uint16_t(0x0100 + 8 * i), uint16_t(state << 8));
        ram.w32(m + chain_head, group2);
        ram.w32(m + chain_next, group_slot((i + 1) % n));
        ram.w32(m + chain_prev, group_slot((i + n - 1) % n));
        ram.w8(m + chain_index, uint8_t(i));
        ram.w8(m + hit_delay, 0x70);
    }
    ram.w16(camera::view_centre_x, 0x0100);
    ram.w16(camera::view_centre_y, 0x0100);
}

TEST(SegmentLeaving, FlyOffsEndAfterTheirTimer) {
    struct Case {
        uint8_t state;
        uint8_t timer_after;
        uint16_t sprite;
        uint8_t flags_bit5;
    } cases[] = {{s_fly_a, 0x0F, 0x1234, 0x20}, {s_fly_b, 0x0F, 0x069E, 0x20},
                 {s_fly_plain, 3, 0x1234, 0x00}};
    for (const Case& c : cases) {
        for (uint8_t n : {0, 5}) {
            SyntheticRom rom = states_rom();
            for (uint32_t k = 0; k < 8; ++k) {
                rom.put32(0x02B022 + 4 * k, 0x071000).put32(0x02AFB2 + 4 * k, 0x071000);
            }
            rom.put16(0x071000, 0x1234).put16(0x071002, 0);
            RoutineHarness h(rom);
            put_ring(h.ram, 1, c.state);
            h.ram.w8(own + state_timer, n);
            h.ram.w16(own + slot::sprite_code, 0x1234);
            h.ram.w16(own + slot::flash_code, 0x4321);
            h.ram.w32(own + slot::vel_x, 0x00010000);
            for (int frame = 1; frame <= n; ++frame) {
                run_frame();
                ASSERT_EQ(h.ram.r8(own + slot::state), c.state) << frame;
            }
            run_frame();
            EXPECT_EQ(h.ram.r8(own + slot::state), c.state + 0x10) << int(c.state) << " " << int(n);
            EXPECT_EQ(h.ram.r8(own + state_timer), c.timer_after);
            EXPECT_EQ(h.ram.r8(own + chain_flags) & 0x20, c.flags_bit5);
            if (c.state == s_fly_plain) {
                EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0u);
                EXPECT_EQ(h.ram.r16(own + slot::flash_code), 0x4321);
            } else {
                EXPECT_EQ(h.ram.r16(own + slot::flash_code), 0);
                EXPECT_EQ(h.ram.r16(own + slot::sprite_code), c.sprite);
            }
        }
    }
}

// A contact reported every frame turns the member once, then again 8 frames later.
TEST(SegmentLeaving, ProbeTurnsAtMostOnceInEightFrames) {
    SyntheticRom rom = states_rom();
    RoutineHarness h(rom);
    put_ring(h.ram, 1, s_fly_plain);
    h.ram.w8(own + state_timer, 40);
    h.ram.w8(own + slot::heading, 0x20);
    int turns = 0;
    std::vector<int> frames;
    for (int frame = 1; frame <= 20; ++frame) {
        uint8_t before = h.ram.r8(own + slot::heading);
        h.ram.w16(own + 0x1E, 0x0010); // a contact of kind 0: the heading reverses
        run_frame();
        if (h.ram.r8(own + slot::heading) != before) {
            ++turns;
            frames.push_back(frame);
        }
    }
    ASSERT_EQ(turns, 3);
    EXPECT_EQ(frames[0], 1);
    EXPECT_EQ(frames[1], 9);
    EXPECT_EQ(frames[2], 17);
}

TEST(SegmentLeaving, CountDownThenFree) {
    for (uint8_t n : {0, 0x0F}) {
        SyntheticRom rom = states_rom();
        RoutineHarness h(rom);
        put_ring(h.ram, 1, s_count);
        h.ram.w8(own + state_timer, n);
        for (int frame = 1; frame <= n; ++frame) run_frame();
        EXPECT_EQ(h.ram.r16(own), id_segmented) << int(n);
        run_frame();
        EXPECT_EQ(h.ram.r16(own), 0) << int(n);
    }
}

TEST(SegmentHidden, SitsOnItsNextMemberUntilBothTimersAndItsBitAllowIt) {
    SyntheticRom rom = states_rom();
    RoutineHarness h(rom);
    put_ring(h.ram, 2, 0);
    uint32_t m = group_slot(1);
    h.ram.w8(m + slot::state, s_hidden);
    h.ram.w8(m + state_timer, 1);
    h.ram.w8(m + chain_hit_timer, 1);
    h.ram.w16(m + slot::sprite_code, 0x0777);
    h.ram.w16(group2 + slot::x, 0x0155);
    h.ram.w16(group2 + slot::x + 2, 0x8000);
    h.ram.w16(group2 + slot::y, 0x0166);
    run_frame(); // state_timer 1 -> 0
    EXPECT_EQ(h.ram.r16(m + slot::sprite_code), 0x0777);
    run_frame(); // hidden on the head; chain_hit_timer 1 -> 0
    EXPECT_EQ(h.ram.r16(m + slot::sprite_code), 0);
    EXPECT_EQ(h.ram.r16(m + slot::x), 0x0155);
    EXPECT_EQ(h.ram.r16(m + slot::x + 2), 0) << "only the whole word";
    EXPECT_EQ(h.ram.r16(m + slot::y), 0x0166);
    EXPECT_EQ(h.ram.r8(m + state_timer), 0) << "stays 0";
    for (int frame = 0; frame < 5; ++frame) run_frame();
    EXPECT_EQ(h.ram.r16(m), id_segmented) << "its bit 0 is clear";
    EXPECT_EQ(h.ram.r8(m + chain_hit_timer), 0);
    h.ram.w8(m + chain_flags, 1);
    run_frame();
    EXPECT_EQ(h.ram.r16(m), 0);
}

// The entry run waits hit_points + 1 rhythm ticks, then shows eight objects along the ring
// (the head twice in a ring of 6) and moves on.
TEST(SegmentEntry, ShowsTheChainAtTheTickAfterItsCount) {
    for (uint8_t rhythm : {0x80, 0x00}) {
        SyntheticRom rom = states_rom();
        RoutineHarness h(rom);
        put_ring(h.ram, 6, 0);
        h.ram.w8(own + slot::state, s_entry);
        h.ram.w8(own + history_rhythm, rhythm);
        h.ram.w8(own + slot::hit_points, 1);
        for (uint32_t i = 0; i < 8; ++i) h.ram.w8(own + 0x30 + i, uint8_t(i));
        for (uint32_t i = 0; i < 6; ++i) h.ram.w8(group_slot(i) + slot::sprite_attr, 0x32);
        for (int frame = 1; frame <= 16; ++frame) run_frame();
        if (rhythm == 0) {
            EXPECT_EQ(h.ram.r8(own + slot::state), s_entry);
            EXPECT_EQ(h.ram.r8(own + slot::hit_points), 1);
            continue;
        }
        // Ticks on frames 1 and 9; the count of 1 runs out on the second.
        EXPECT_EQ(h.ram.r8(own + slot::state), 0x10);
        EXPECT_EQ(h.ram.r8(own + slot::hit_points), 0x0F);
        for (uint32_t i = 0; i < 6; ++i)
            EXPECT_EQ(h.ram.r8(group_slot(i) + slot::sprite_attr), 0x12);
        // Two forward shifts: [0] kept, [1] = [2] = 0, [k] = k - 2 beyond.
        EXPECT_EQ(h.ram.r8(own + 0x30), 0);
        EXPECT_EQ(h.ram.r8(own + 0x31), 0);
        EXPECT_EQ(h.ram.r8(own + 0x37), 5);
    }
}

// The head's mode state: the motion and then the animation that the head's mode & 7 names;
// the animation lists by the eighth of the heading (list k shows 0x0700 + k).
TEST(SegmentHeadMode, RunsTheMotionAndTheAnimationOfItsMode) {
    constexpr uint32_t motion_table = 0x02A2A0, anim_table = 0x02A2C0, lists = 0x02A46E;
    constexpr uint8_t s_head_mode = 0x60, head_mode = 0x53;
    struct Case {
        uint32_t motion, anim;
        uint16_t sprite;
        bool broken;
    } cases[] = {{0x0297C4, 0x02A42A, 0x0702, false}, // heading 0x40: the eighth 2
                 {0x0297C4, 0x02A44C, 0x0706, false}, // 0x40 + 0x80: the eighth 6
                 {0x0297C4, 0x0297C4, 0x1234, false}, // no animation
                 {0x02ABF8, 0x0297C4, 0x1234, true}}; // the chain breaks
    for (const Case& c : cases) {
        SyntheticRom rom = states_rom();
        rom.put32(state_table + s_head_mode, 0x02A24C);
        for (uint32_t k = 0; k < 8; ++k) {
            rom.put32(lists + 4 * k, 0x072000 + 0x10 * k);
            rom.put16(0x072000 + 0x10 * k, uint16_t(0x0700 + k));
            rom.put32(motion_table + 4 * k, 0x0297C4).put32(anim_table + 4 * k, 0x0297C4);
        }
        rom.put32(motion_table + 4 * 6, c.motion).put32(anim_table + 4 * 6, c.anim);
        RoutineHarness h(rom);
        put_ring(h.ram, 1, s_head_mode);
        h.ram.w8(own + head_mode, 0x0E); // & 7 = 6
        h.ram.w8(own + slot::heading, 0x40);
        h.ram.w16(own + slot::sprite_code, 0x1234);
        h.ram.w8(own + chain_hit_timer, 3);
        h.ram.w8(own + slot::sprite_attr, 0x13);
        run_frame();
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), c.sprite) << std::hex << c.anim;
        EXPECT_EQ(h.ram.r8(own + chain_hit_timer), 2) << std::hex << c.anim;
        EXPECT_EQ(h.ram.r8(own + slot::sprite_attr) & 0x01, 0) << std::hex << c.anim;
        EXPECT_EQ(h.ram.r8(own + chain_flags) & 0x01, c.broken ? 1 : 0) << std::hex << c.motion;
    }
}

// The leading head runs the action step at its action_step: the pause ends in a reload of 15,
// the fire request armed from the segment count and step 8; the aim countdown counts on rhythm
// ticks only and at its end clears bit 3 of the mode and goes back to step 0.
TEST(SegmentHeadMode, TheLeadingHeadRunsItsActionStep) {
    constexpr uint32_t motion_table = 0x02A2A0, action_table = 0x02A5AE;
    constexpr uint8_t s_head_mode = 0x60, head_mode = 0x53, segment_count = 0x49;
    struct Case {
        uint32_t action;
        uint8_t timer, rhythm;
        uint8_t timer_after, step_after, mode_after;
    } cases[] = {{0x02A64C, 0, 0x00, 0x0F, 8, 0x1E},  {0x02A64C, 2, 0x00, 1, 4, 0x0E},
                 {0x02A68C, 0, 0xFF, 0xFF, 0, 0x06}, {0x02A68C, 2, 0xFF, 1, 4, 0x0E},
                 {0x02A68C, 0, 0x00, 0, 4, 0x0E}};
    for (const Case& c : cases) {
        SyntheticRom rom = states_rom();
        rom.put32(state_table + s_head_mode, 0x02A24C);
        for (uint32_t k = 0; k < 8; ++k) rom.put32(motion_table + 4 * k, 0x0297C4);
        rom.put32(motion_table + 4 * 6, 0x02A4F4); // the head leads
        rom.put32(action_table + 4, c.action);
        RoutineHarness h(rom);
        put_ring(h.ram, 1, s_head_mode);
        h.ram.w8(own + head_mode, 0x0E); // & 7 = 6, bit 0 clear
        h.ram.w8(own + segment_count, 3);
        h.ram.w8(own + action_step, 4);
        h.ram.w8(own + state_timer, c.timer);
        h.ram.w8(own + history_rhythm, c.rhythm);
        run_frame();
        EXPECT_EQ(h.ram.r8(own + state_timer), c.timer_after) << std::hex << c.action;
        EXPECT_EQ(h.ram.r8(own + action_step), c.step_after) << std::hex << c.action;
        EXPECT_EQ(h.ram.r8(own + head_mode), c.mode_after) << std::hex << c.action;
        if (c.action == 0x02A64C) {
            EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0u) << "the head pauses";
            EXPECT_EQ(h.ram.r32(own + slot::vel_y), 0u) << "the head pauses";
        }
    }
}

// One heading per tick from the path's script; 0xFF restarts path A at position 1 with heading
// 0x40, path B at position 9 with heading 0x10.
TEST(SegmentPath, ScriptEndRestartsAtOnce) {
    constexpr uint8_t s_path_b = 0x64;
    struct Case {
        uint8_t state;
        uint32_t script;
        uint16_t restart;
        uint8_t heading;
    } cases[] = {{s_path_a, 0x029AF8, 1, 0x40}, {s_path_b, 0x029D86, 9, 0x10}};
    for (const Case& c : cases) {
        SyntheticRom rom = states_rom();
        rom.put32(state_table + s_path_b, 0x029C82);
        rom.put8(c.script, 0x30).put8(c.script + 1, 0x50).put8(c.script + 2, 0xFF);
        RoutineHarness h(rom);
        put_ring(h.ram, 1, c.state);
        h.ram.w8(own + history_rhythm, 0xFF); // a tick every frame
        h.ram.w16(own + slot::aux_word, 1);
        run_frame();
        EXPECT_EQ(h.ram.r8(own + slot::heading), 0x50) << int(c.state);
        EXPECT_EQ(h.ram.r16(own + slot::aux_word), 2) << int(c.state);
        run_frame();
        EXPECT_EQ(h.ram.r8(own + slot::heading), c.heading) << int(c.state);
        EXPECT_EQ(h.ram.r16(own + slot::aux_word), c.restart) << int(c.state);
        EXPECT_EQ(h.ram.r8(own + 0x30), 0x50) << "the motion direction turned onto the heading";
    }
}

// The tail fires only when the player lies less than 32 from the reverse of its heading.
TEST(SegmentTail, WaitStepFiresOnlyWhenAligned) {
    struct Case {
        uint8_t heading;
        bool fires;
    } cases[] = {{0x10, true}, {0x0F, true}, {0x30, false}, {0xF0, false}, {0x90, false}};
    for (const Case& c : cases) {
        SyntheticRom rom = states_rom();
        rom.put32(0x02A3A6, 0x02A704);     // tail_motion_table[0]: the tail leads
        rom.put32(0x02A7A2 + 4, 0x02A852); // tail_action_table[4]: the wait step
        put_angle_down_right(rom, 0x90);
        RoutineHarness h(rom);
        put_ring(h.ram, 2, 0);
        uint32_t tail = group_slot(1);
        h.ram.w8(tail + slot::state, s_tail);
        h.ram.w8(tail + action_step, 4);
        h.ram.w8(group2 + 0x30 + 1, c.heading); // the tail turns onto this entry
        h.ram.w16(tail + slot::x, 0x0100);
        h.ram.w16(tail + slot::y, 0x0100);
        put_player(h.ram, 0x0140, 0x0140);
        run_frame();
        EXPECT_EQ(h.ram.r8(tail + slot::heading), c.heading);
        EXPECT_EQ(h.ram.r8(tail + move_speed), 0x90) << int(c.heading);
        EXPECT_EQ(h.ram.r8(tail + action_step), c.fires ? 8 : 0) << int(c.heading);
        EXPECT_EQ(h.ram.r8(group2 + state_timer), 0x0F);
    }
}

// The tail animates by the head's mode only while its action_step is 0: a step of its own
// leaves the sprite to the action steps.
TEST(SegmentTail, AnimatesByTheHeadsModeOnlyWithoutAnActionStep) {
    constexpr uint32_t tail_motion = 0x02A3A6, tail_anim = 0x02A3C6, lists = 0x02A46E;
    constexpr uint32_t head_mode = 0x53;
    struct Case {
        uint8_t step;
        uint16_t sprite;
    } cases[] = {{0, 0x0702}, {4, 0x1234}, {0x0C, 0x1234}}; // heading 0x40: the eighth 2
    for (const Case& c : cases) {
        SyntheticRom rom = states_rom();
        for (uint32_t k = 0; k < 8; ++k) {
            rom.put32(lists + 4 * k, 0x072000 + 0x10 * k);
            rom.put16(0x072000 + 0x10 * k, uint16_t(0x0700 + k));
            rom.put32(tail_motion + 4 * k, 0x0297C4).put32(tail_anim + 4 * k, 0x0297C4);
        }
        rom.put32(tail_anim + 4 * 6, 0x02A42A);
        RoutineHarness h(rom);
        put_ring(h.ram, 2, 0);
        uint32_t tail = group_slot(1);
        h.ram.w8(tail + slot::state, s_tail);
        h.ram.w8(group2 + head_mode, 0x0E); // & 7 = 6
        h.ram.w8(tail + action_step, c.step);
        h.ram.w8(tail + slot::heading, 0x40);
        h.ram.w16(tail + slot::sprite_code, 0x1234);
        run_frame();
        EXPECT_EQ(h.ram.r16(tail + slot::sprite_code), c.sprite) << int(c.step);
        EXPECT_EQ(h.ram.r8(tail + action_step), c.step) << int(c.step);
    }
}

// The firing animation spawns once, at the end of its list, from the record of move_speed's
// eighth.
TEST(SegmentTail, FireStepSpawnsAtTheEndOfItsList) {
    for (uint8_t aim : {0x0F, 0x10, 0xF0, 0x30}) {
        SyntheticRom rom = states_rom();
        rom.put32(0x02A3A6, 0x02A704);
        rom.put32(0x02A7A2 + 8, 0x02A8B4);
        const uint8_t e = uint8_t(((aim + 16) & 0xFF) >> 5);
        rom.put32(0x02A908 + 4 * e, 0x070000);
        rom.put16(0x070000, 0x0601).put16(0x070002, 0);
        put_pools(rom, 4);
        for (uint32_t k = 0; k < 8; ++k) put_record(rom, 0x3100 + 0x10 * k);
        RoutineHarness h(rom);
        put_ring(h.ram, 2, 0);
        uint32_t tail = group_slot(1);
        h.ram.w8(tail + slot::state, s_tail);
        h.ram.w8(tail + action_step, 8);
        h.ram.w8(tail + move_speed, aim);
        int frames = 0;
        while (h.ram.r8(tail + action_step) == 8 && frames < 20) {
            run_frame();
            ++frames;
        }
        EXPECT_EQ(live_in_pool(4), 1u) << int(aim);
        EXPECT_EQ(h.ram.r16(pool_slot(3) + slot::sprite_code), 0x3100 + 0x10 * e) << int(aim);
        EXPECT_EQ(h.ram.r8(tail + action_step), 0x0C);
        EXPECT_EQ(h.ram.r16(tail + slot::sprite_code), 0);
    }
}

TEST(SegmentTail, RecoverStepStandsUntilTheEndOfItsListAndSpawnsNothing) {
    for (uint8_t aim : {0x0F, 0x10, 0xF0}) {
        SyntheticRom rom = states_rom();
        rom.put32(0x02A3A6, 0x02A704);
        rom.put32(0x02A7A2 + 0x0C, 0x02A9A8);
        const uint8_t e = uint8_t(((aim + 16) & 0xFF) >> 5);
        rom.put32(0x02A9E2 + 4 * e, 0x070000);
        rom.put16(0x070000, 0x0602).put16(0x070002, 0);
        put_pools(rom, 4);
        RoutineHarness h(rom);
        put_ring(h.ram, 2, 0);
        uint32_t tail = group_slot(1);
        h.ram.w8(tail + slot::state, s_tail);
        h.ram.w8(tail + action_step, 0x0C);
        h.ram.w8(tail + move_speed, aim);
        h.ram.w16(tail + slot::flash_code, 0x0333);
        run_frame();
        EXPECT_EQ(h.ram.r16(tail + slot::sprite_code), 0x0602) << int(aim);
        EXPECT_EQ(h.ram.r32(tail + slot::vel_x), 0u);
        int frames = 1;
        while (h.ram.r8(tail + action_step) == 0x0C && frames < 40) {
            run_frame();
            ++frames;
        }
        EXPECT_LT(frames, 40) << int(aim);
        EXPECT_EQ(h.ram.r8(tail + action_step), 0) << int(aim);
        EXPECT_EQ(h.ram.r16(tail + slot::sprite_code), 0) << int(aim);
        EXPECT_EQ(h.ram.r16(tail + slot::flash_code), 0) << int(aim);
        EXPECT_EQ(live_in_pool(4), 0u) << int(aim);
    }
}

// The aim steps move the head's heading history on each rhythm tick before they aim: the head's
// forward ([k] := [k - 1], [0] the new aim), the tail's backward ([k] := [k + 1], its own entry
// the new aim). Without a tick nothing moves.
TEST(SegmentAim, TheAimStepsShiftTheHistoryOnRhythmTicksOnly) {
    struct Case {
        bool tail;
        uint8_t rhythm;
    } cases[] = {{false, 0xFF}, {false, 0x00}, {true, 0xFF}, {true, 0x00}};
    for (const Case& c : cases) {
        SyntheticRom rom = states_rom();
        rom.put32(state_table + 0x60, 0x02A24C);
        for (uint32_t k = 0; k < 8; ++k) rom.put32(0x02A2A0 + 4 * k, 0x02A4F4); // the head leads
        rom.put32(0x02A5AE, 0x02A5CE);                                         // head_aim_step
        rom.put32(0x02A3A6, 0x02A704);                                         // the tail leads
        rom.put32(0x02A7A2, 0x02A7C2);                                         // tail_aim_step
        RoutineHarness h(rom);
        put_ring(h.ram, 2, 0);
        uint32_t m = c.tail ? group_slot(1) : group2;
        h.ram.w8(m + slot::state, c.tail ? s_tail : 0x60);
        h.ram.w8(m + action_step, 0);
        h.ram.w8(group2 + history_rhythm, c.rhythm);
        for (uint32_t i = 0; i < 8; ++i) h.ram.w8(group2 + 0x30 + i, uint8_t(0x10 * i + 1));
        put_player(h.ram, 0x0140, 0x0140);
        run_frame();
        for (uint32_t i = 0; i < 8; ++i) {
            uint8_t expected = uint8_t(0x10 * i + 1);
            if (c.rhythm != 0 && !c.tail && i > 0) expected = uint8_t(0x10 * (i - 1) + 1);
            if (c.rhythm != 0 && c.tail && i < 7) expected = uint8_t(0x10 * (i + 1) + 1);
            bool aimed = c.rhythm != 0 && i == (c.tail ? 1u : 0u);
            if (!aimed) {
                EXPECT_EQ(h.ram.r8(group2 + 0x30 + i), expected) << c.tail << " " << i;
            }
        }
    }
}

// A head whose mode says so follows the member behind: half the way to it (the speed tables all
// zero, so the point behind it is the member itself).
TEST(SegmentHeadMode, AHeadThatFollowsGoesHalfTheWayToTheMemberBehind) {
    SyntheticRom rom = states_rom();
    rom.put32(state_table + 0x60, 0x02A24C);
    for (uint32_t k = 0; k < 8; ++k) rom.put32(0x02A2A0 + 4 * k, 0x02AB86);
    for (uint32_t n = 0; n < 16; ++n) rom.put32(services::speed_table_pointers + 4 * n, 0x073000);
    RoutineHarness h(rom);
    put_ring(h.ram, 2, 0);
    h.ram.w8(group2 + slot::state, 0x60);
    h.ram.w16(group_slot(1) + slot::x, 0x0120);
    run_frame();
    EXPECT_EQ(h.ram.r32(group2 + slot::vel_x), 0x00100000u); // (0x120 - 0x100) / 2
    EXPECT_EQ(h.ram.r32(group2 + slot::vel_y), 0x00040000u); // (0x108 - 0x100) / 2
}

} // namespace
