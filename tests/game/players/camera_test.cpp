// The players' camera coupling: pushes, step limits, the automatic scroll and the view clamp.
#include "tests/game/players/players_fixture.h"

namespace {

using namespace players_test;

constexpr uint16_t cx = 1000, cy = 2000;

struct Push {
    const char* what;
    uint16_t x, y;
    uint32_t vx, vy;
    uint8_t record_flags, state_bits;
    uint32_t left, right, down; // requests before
    uint32_t want_left, want_right, want_down;
};

TEST(PlayerCamera, PushRequests) {
    const Push cases[] = {
        {"left inside the margin", cx + 111, cy, -fx(2), 0, 0, 0, 0, 0, 0, fx(2), 0, 0},
        {"left at the margin", cx + 112, cy, -fx(2), 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"a larger push wins", cx + 50, cy, -fx(1), 0, 0, 0, fx(3), 0, 0, fx(3), 0, 0},
        {"right past the margin", cx + 145, cy, fx(1.5), 0, 0, 0, 0, 0, 0, 0, fx(1.5), 0},
        {"right at the margin", cx + 144, cy, fx(1.5), 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"down past the margin", cx, cy + 113, 0, fx(1), 0, 0, 0, 0, 0, 0, 0, fx(1)},
        {"down at the margin", cx, cy + 112, 0, fx(1), 0, 0, 0, 0, 0, 0, 0, 0},
        {"moving up: no push", cx, cy + 300, 0, -fx(1), 0, 0, 0, 0, fx(0.5), 0, 0, fx(0.5)},
        {"out of play", cx + 10, cy + 300, -fx(1), fx(1), 0x08, 0, 0, 0, 0, 0, 0, 0},
        {"timed out", cx + 10, cy + 300, -fx(1), fx(1), 0, 0x02, 0, 0, 0, 0, 0, 0},
    };
    for (const Push& c : cases) {
        Fixture f;
        set_camera(f.h, cx, cy);
        f.h.ram.w16(p1 + slot::x, c.x);
        f.h.ram.w16(p1 + slot::y, c.y);
        f.h.ram.w32(r1 + player_record::movement_x, uint32_t(c.vx));
        f.h.ram.w32(r1 + player_record::movement_y, uint32_t(c.vy));
        f.h.ram.w8(r1 + player_record::flags, c.record_flags);
        f.h.ram.w8(p1 + player_slot::player_state_bits, c.state_bits);
        f.h.ram.w32(camera::scroll_request_left, c.left);
        f.h.ram.w32(camera::scroll_request_right, c.right);
        f.h.ram.w32(camera::scroll_request, c.down);
        push_camera_by_player(p1, r1);
        EXPECT_EQ(f.h.ram.r32(camera::scroll_request_left), c.want_left) << c.what;
        EXPECT_EQ(f.h.ram.r32(camera::scroll_request_right), c.want_right) << c.what;
        EXPECT_EQ(f.h.ram.r32(camera::scroll_request), c.want_down) << c.what;
    }
}

// The two x arms of the push: moving left takes the bmi.s (10) to its own code; moving right
// goes on (8), and when its request is raised (bge.s and ble.s not taken 8 each, move.l
// d0,request 20) jumps past the left arm's code (bra.s 10); a request already larger takes the
// ble.s (10) straight to the join.
TEST(PlayerCamera, PushArmsChargeTheirJoin) {
    // btst #3,(a1) 12; bne.s 8; btst #1,$4E(a0) 16; bne.s 8; move.l 8(a1),d0 16; beq.s 8;
    // move.w 8(a0),d2 12; move.w camera_x,d1 16; tst.l d0 4.
    constexpr uint64_t head = 12 + 8 + 16 + 8 + 16 + 8 + 12 + 16 + 4;
    // cmp.l request,d0 22, then ble.s.
    constexpr uint64_t raised = 22 + 8 + 20, kept = 22 + 10;
    // move.l $C(a1),d0 16; bmi.s 8; move.w $C(a0),d2 12; move.w camera_y,d1 16; subi.w #112,d2
    // 8; cmp.w d2,d1 4; bge.s taken 10 (the player at the top); rts 16.
    constexpr uint64_t y_part = 16 + 8 + 12 + 16 + 8 + 4 + 10 + 16;
    struct Case {
        const char* what;
        uint16_t x;
        uint32_t vx, request;
        uint64_t cycles;
    };
    const Case cases[] = {
        // bmi.s 10; sub.w d1,d2 4; cmpi.w #112,d2 8; bge.s 8; neg.l d0 6.
        {"left, raised", cx + 50, uint32_t(-fx(1)), 0, head + 10 + 4 + 8 + 8 + 6 + raised + y_part},
        // bmi.s 8; subi.w #144,d2 8; cmp.w d2,d1 4; bge.s 8; then bra.s 10 after the write.
        {"right, raised", cx + 200, fx(1), 0, head + 8 + 8 + 4 + 8 + raised + 10 + y_part},
        {"right, kept", cx + 200, fx(1), fx(2), head + 8 + 8 + 4 + 8 + kept + y_part},
    };
    for (const Case& c : cases) {
        Fixture f;
        set_camera(f.h, cx, cy);
        f.h.ram.w16(p1 + slot::x, c.x);
        f.h.ram.w16(p1 + slot::y, cy);
        f.h.ram.w32(r1 + player_record::movement_x, c.vx);
        f.h.ram.w32(r1 + player_record::movement_y, 0);
        f.h.ram.w8(r1 + player_record::flags, 0);
        f.h.ram.w8(p1 + player_slot::player_state_bits, 0);
        f.h.ram.w32(camera::scroll_request_left, c.request);
        f.h.ram.w32(camera::scroll_request_right, c.request);
        f.h.mark();
        push_camera_by_player(p1, r1);
        EXPECT_EQ(f.h.cycles(), c.cycles) << c.what;
    }
}

TEST(PlayerCamera, StepLimits) {
    Fixture f;
    set_camera(f.h, cx, cy);
    for (uint32_t k = 0; k < 3; ++k) f.h.ram.w32(camera::scroll_step_limits + 4 * k, 0x7FFFFFFF);
    // player 1 left of the centre, 10 pixels from the left edge: no move right this frame
    f.h.ram.w32(p1 + slot::x, uint32_t(cx + 10) << 16);
    f.h.ram.w32(p1 + slot::y, uint32_t(cy + 40) << 16 | 0x8000);
    limit_scroll_by_player(p1, r1);
    EXPECT_EQ(f.h.ram.r32(camera::scroll_step_limits), 0u);
    EXPECT_EQ(f.h.ram.r32(camera::scroll_step_limits + 4), 0x7FFFFFFFu);
    EXPECT_EQ(f.h.ram.r32(camera::scroll_step_limits + 8), fx(24.5));
    // player 2 right of the centre lowers the left cap
    f.h.ram.w32(p2 + slot::x, uint32_t(cx + 200) << 16);
    f.h.ram.w32(p2 + slot::y, uint32_t(cy + 100) << 16);
    limit_scroll_by_player(p2, r2);
    EXPECT_EQ(f.h.ram.r32(camera::scroll_step_limits), 0u);
    EXPECT_EQ(f.h.ram.r32(camera::scroll_step_limits + 4), fx(40));
    EXPECT_EQ(f.h.ram.r32(camera::scroll_step_limits + 8), fx(24.5));
    // above the top margin: 0; out of play: nothing
    f.h.ram.w32(p3 + slot::x, uint32_t(cx + 300) << 16);
    f.h.ram.w32(p3 + slot::y, uint32_t(cy + 3) << 16);
    f.h.ram.w8(r3 + player_record::flags, 0x48);
    limit_scroll_by_player(p3, r3);
    EXPECT_EQ(f.h.ram.r32(camera::scroll_step_limits + 8), fx(24.5));
    f.h.ram.w8(r3 + player_record::flags, 0);
    limit_scroll_by_player(p3, r3);
    EXPECT_EQ(f.h.ram.r32(camera::scroll_step_limits + 4), 0u);
    EXPECT_EQ(f.h.ram.r32(camera::scroll_step_limits + 8), 0u);
}

// The two x arms: left of the centre takes the bmi.s (10) and falls into the y limit; right
// of it goes on (8), and when its cap is lowered (bge.s not taken 8, move.l d0,limit 20) jumps
// past the left arm's code (bra.s 10); a cap already below takes the bge.s (10) straight to
// the join. Every difference here is 0 or more (tst.l d0 4, bpl.s 10).
TEST(PlayerCamera, StepLimitArmsChargeTheirJoin) {
    // btst #3,(a1) 12; bne.s 8; move.l 8(a0),d0 16; move.l camera_x,d1 20;
    // cmp.l view_centre_x,d0 22.
    constexpr uint64_t head = 12 + 8 + 16 + 20 + 22;
    constexpr uint64_t positive = 4 + 10;
    constexpr uint64_t lowered = 22 + 8 + 20, kept = 22 + 10;
    // move.l $C(a0),d0 16; sub.l camera_y,d0 22; subi.l #$100000,d0 16; the cap of 0 kept; rts.
    constexpr uint64_t y_part = 16 + 22 + 16 + positive + kept + 16;
    struct Case {
        const char* what;
        uint16_t x;
        uint32_t cap;
        uint64_t cycles;
    };
    const Case cases[] = {
        // bmi.s 10; sub.l d1,d0 8; subi.l #$100000,d0 16.
        {"left of the centre", cx + 50, 0x7FFFFFFF,
         head + 10 + 8 + 16 + positive + lowered + y_part},
        // bmi.s 8; addi.l #$F00000,d1 16; sub.l d0,d1 8; then bra.s 10 after the write.
        {"right, cap lowered", cx + 200, 0x7FFFFFFF,
         head + 8 + 16 + 8 + positive + lowered + 10 + y_part},
        {"right, cap kept", cx + 200, 0, head + 8 + 16 + 8 + positive + kept + y_part},
    };
    for (const Case& c : cases) {
        Fixture f;
        set_camera(f.h, cx, cy);
        f.h.ram.w32(camera::scroll_step_limits, c.cap);
        f.h.ram.w32(camera::scroll_step_limits + 4, c.cap);
        f.h.ram.w32(camera::scroll_step_limits + 8, 0);
        f.h.ram.w32(p1 + slot::x, uint32_t(c.x) << 16);
        f.h.ram.w32(p1 + slot::y, uint32_t(cy + 100) << 16);
        f.h.ram.w8(r1 + player_record::flags, 0);
        f.h.mark();
        limit_scroll_by_player(p1, r1);
        EXPECT_EQ(f.h.cycles(), c.cycles) << c.what;
    }
}

TEST(PlayerCamera, AutomaticScroll) {
    struct Case {
        const char* what;
        uint32_t routine;
        uint8_t p3_class;
        uint16_t freeze, hold;
        uint32_t right, left, down;
    };
    const Case cases[] = {
        {"down", 0x00A9A6, 3, 0, 0, fx(9), fx(9), 0x8000},
        {"down held", 0x00A9A6, 3, 0, 1, fx(9), fx(9), fx(9)},
        {"left", 0x00A9BA, 3, 0, 0, 0, 0x8000, fx(9)},
        {"right", 0x00A9D4, 3, 0, 0, 0x8000, 0, fx(9)},
        {"right held", 0x00A9D4, 3, 0, 1, fx(9), fx(9), fx(9)},
        {"none", 0x00A990, 3, 0, 0, fx(9), fx(9), fx(9)},
        {"unknown address", 0x00A992, 3, 0, 0, fx(9), fx(9), fx(9)},
        {"frozen", 0x00A9A6, 3, 0xFFFF, 0, fx(9), fx(9), fx(9)},
        {"no contact mode", 0x00A9A6, 0, 0, 0, fx(9), fx(9), fx(9)},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.rom.put32(auto_scroll_table + 8, c.routine);
        f.h.ram.w8(flow::auto_scroll_mode, 0x88); // bits 2-3: entry 2
        f.h.ram.w8(p3 + slot::hit_class, c.p3_class); // the slot is not even in use
        f.h.ram.w16(core::object_freeze, c.freeze);
        f.h.ram.w16(camera::scroll_hold_y, c.hold);
        f.h.ram.w16(camera::scroll_hold_right, c.hold);
        f.h.ram.w16(camera::scroll_hold_left, c.hold);
        f.h.ram.w32(camera::scroll_request_right, fx(9));
        f.h.ram.w32(camera::scroll_request_left, fx(9));
        f.h.ram.w32(camera::scroll_request, fx(9));
        auto_scroll_step();
        EXPECT_EQ(f.h.ram.r32(camera::scroll_request_right), c.right) << c.what;
        EXPECT_EQ(f.h.ram.r32(camera::scroll_request_left), c.left) << c.what;
        EXPECT_EQ(f.h.ram.r32(camera::scroll_request), c.down) << c.what;
    }
}

struct Clamp {
    const char* what;
    uint16_t x, y;
    uint32_t vx, vy;
    uint16_t want_x, want_y;
    bool hold_left, hold_right, hold_y, top_bit;
};

// Each edge's compare leaves the flags of its limit less the player's word (cmp.w 8(a0),d0 and
// cmp.w $C(a0),d0), read by the branch of its mnemonic: the player inside passes all four edges,
// one at the limit is held at the right, left and bottom edges but passes the top.
TEST(PlayerCamera, ViewClamp) {
    const Clamp cases[] = {
        {"inside", cx + 100, cy + 100, 0, 0, cx + 100, cy + 100, false, false, false, false},
        {"still at the right edge", cx + 241, cy + 100, 0, 0, cx + 241, cy + 100, true, false,
         false, false},
        {"past the right edge moving right", cx + 250, cy + 100, fx(1), 0, cx + 241, cy + 100,
         true, false, false, false},
        {"right edge moving left", cx + 250, cy + 100, -fx(1), 0, cx + 250, cy + 100, true, false,
         false, false},
        {"past the right edge at rest", cx + 250, cy + 100, 0, 0, cx + 241, cy + 100, true, false,
         false, false},
        {"past the right edge, a fraction left", cx + 250, cy + 100, 0xFFFFFFFF, 0, cx + 250,
         cy + 100, true, false, false, false},
        {"left edge moving right", cx + 15, cy + 100, fx(1), 0, cx + 15, cy + 100, false, true,
         false, false},
        {"past the left edge", cx + 3, cy + 100, 0, 0, cx + 15, cy + 100, false, true, false,
         false},
        {"still at the left edge", cx + 15, cy + 100, 0, 0, cx + 15, cy + 100, false, true,
         false, false},
        {"at the top", cx + 100, cy + 8, 0, 0, cx + 100, cy + 8, false, false, false, false},
        {"a pixel above the top", cx + 100, cy + 7, 0, 0, cx + 100, cy + 8, false, false, true,
         true},
        {"below the bottom", cx + 100, cy + 290, 0, fx(5), cx + 100, cy + 284, false, false,
         false, false},
        {"above the top moving up", cx + 100, cy + 2, 0, -fx(1), cx + 100, cy + 8, false, false,
         true, true},
        {"above the top moving down", cx + 100, cy + 2, 0, fx(1), cx + 100, cy + 2, false, false,
         true, true},
        {"above the top, less than a pixel down", cx + 100, cy + 2, 0, 0xC000, cx + 100, cy + 8,
         false, false, true, true},
    };
    for (const Clamp& c : cases) {
        Fixture f;
        set_camera(f.h, cx, cy);
        f.h.ram.w32(p1 + slot::x, uint32_t(c.x) << 16 | 0x1234);
        f.h.ram.w32(p1 + slot::y, uint32_t(c.y) << 16 | 0x5678);
        f.h.ram.w32(p1 + slot::vel_x, uint32_t(c.vx));
        f.h.ram.w32(p1 + slot::vel_y, uint32_t(c.vy));
        f.h.ram.w8(p1 + player_slot::player_life_bits, 0x40);
        f.h.ram.w32(camera::scroll_request_left, fx(1));
        f.h.ram.w32(camera::scroll_request_right, fx(1));
        f.h.ram.w32(camera::scroll_request, fx(1));
        clamp_to_camera_view(p1);
        EXPECT_EQ(f.h.ram.r32(p1 + slot::x), uint32_t(c.want_x) << 16 | 0x1234) << c.what;
        EXPECT_EQ(f.h.ram.r32(p1 + slot::y), uint32_t(c.want_y) << 16 | 0x5678) << c.what;
        EXPECT_EQ(f.h.ram.r16(camera::scroll_hold_left), c.hold_left ? 0xFFFF : 0) << c.what;
        EXPECT_EQ(f.h.ram.r32(camera::scroll_request_left), c.hold_left ? 0 : fx(1)) << c.what;
        EXPECT_EQ(f.h.ram.r16(camera::scroll_hold_right), c.hold_right ? 0xFFFF : 0) << c.what;
        EXPECT_EQ(f.h.ram.r32(camera::scroll_request_right), c.hold_right ? 0 : fx(1)) << c.what;
        EXPECT_EQ(f.h.ram.r16(camera::scroll_hold_y), c.hold_y ? 0xFFFF : 0) << c.what;
        EXPECT_EQ(f.h.ram.r32(camera::scroll_request), c.hold_y ? 0 : fx(1)) << c.what;
        EXPECT_EQ(f.h.ram.r8(p1 + player_slot::player_life_bits), c.top_bit ? 0x40 : 0) << c.what;
    }
}

TEST(PlayerCamera, ClampOffStillTestsTheProbeCell) {
    for (uint16_t cell : {uint16_t(0xA000), uint16_t(0xAFFF), uint16_t(0xB000), uint16_t(0x0A00)}) {
        Fixture f;
        set_camera(f.h, cx, cy);
        f.h.ram.w16(p1 + slot::x, cx + 300);
        f.h.ram.w8(p1 + player_slot::player_state_bits, 0x10);
        f.h.ram.w16(p1 + slot::mode_word, cell);
        clamp_to_camera_view(p1);
        EXPECT_EQ(f.h.ram.r16(p1 + slot::x), cx + 300) << std::hex << cell;
        EXPECT_EQ(f.h.ram.r16(camera::scroll_hold_left), 0) << std::hex << cell;
        bool level = (cell & 0xF000) == 0xA000;
        EXPECT_EQ(f.h.ram.r8(p1 + slot::flags), level ? 0x80 : 0) << std::hex << cell;
    }
}

} // namespace
