// The two small object types of the round flow: the animated timed object and the warp box.
#include "tests/game/flow/flow_fixture.h"

namespace {

using namespace flow_test;

TEST(TimedObject, AnimatesEverySecondCallAndFreesItself) {
    // A state of N survives N calls and is freed on call N + 1, so state 3 is live after calls 1
    // to 3 and gone on call 4.
    struct Case {
        const char* what;
        uint16_t state, phase, code;
        int calls_alive; // calls after which the slot is still live
        // Zero means the code is not compared after the second call.
        uint16_t code_after_two;
    };
    // One step falls within the first two calls whether phase starts at 0 or 0xFFFF. The step adds
    // 1 to the low nibble without a carry, so 0x131F becomes 0x1310. From 0xE4E2 the result is
    // 0x0013: the nibble goes from 2 to 3, the high bits drop and bit 4 is set although it started
    // clear.
    const Case cases[] = {
        {"state 0, phase 0: freed on the first call", 0, 0, 0x0215, 0, 0},
        {"state 3: freed on call 4", 3, 0, 0x0215, 3, 0x0216},
        {"the low nibble wraps with bit 4 kept", 5, 0, 0x131F, 5, 0x1310},
        {"other bits cleared", 5, 0, 0xE4E2, 5, 0x0013},
        {"phase 0xFFFF steps on the first call", 5, 0xFFFF, 0x0210, 5, 0x0211},
    };
    for (const Case& c : cases) {
        Fixture f;
        uint32_t s = 0xFEFB60;
        f.h.ram.w16(s + slot::handler_id, 0x55);
        f.h.ram.w16(s + slot::state, c.state);
        f.h.ram.w16(s + 0x30, c.phase);
        f.h.ram.w16(s + slot::sprite_code, c.code);
        int alive = 0;
        // Eight calls outlast the longest case, so a slot that is never freed ends with alive at 8
        // and fails the count instead of looping forever.
        for (int n = 1; n <= 8 && f.h.ram.r16(s + slot::handler_id) != 0; ++n) {
            animated_timed_object_update(s);
            // This is checked after the freeing call as well, so the word at +0x50 must be written
            // even then.
            EXPECT_EQ(f.h.ram.r16(s + 0x50), 0xFFFF) << c.what;
            if (f.h.ram.r16(s + slot::handler_id) != 0) alive = n;
            uint16_t code = f.h.ram.r16(s + slot::sprite_code);
            if (n == 2 && c.code_after_two) {
                EXPECT_EQ(code, c.code_after_two) << c.what;
            }
            // A freeing first call must leave the sprite code as it was.
            if (n == 1 && c.state == 0) {
                EXPECT_EQ(code, c.code) << c.what;
            }
        }
        EXPECT_EQ(alive, c.calls_alive) << c.what;
    }
}

TEST(WarpBox, MovesTheLastPlayerInTheBox) {
    struct Player {
        uint16_t x, y;
        uint8_t flags, status;
    };
    struct Case {
        const char* what;
        uint16_t camera_y;
        Player p[2];
        bool moved[2];
        bool freed;
    };
    // The scan settles on the last player found in the box, and the level and status tests then
    // apply to that player alone. A rejected second player therefore does not hand the move back
    // to the first, while one out of play is passed over during the scan and leaves the first as
    // the find.
    const Case cases[] = {
        {"inside at the corner", 0x100, {{0x1110 - 15, 0x2C0 + 31, 0, 0}, {0, 0, 0, 0}},
         {true, false}, false},
        {"just outside", 0x100, {{0x1110 + 16, 0x2C0, 0, 0}, {0, 0, 0, 0}}, {false, false}, false},
        {"two inside: the second only", 0x100, {{0x1110, 0x2C0, 0, 0}, {0x1111, 0x2C1, 0, 0}},
         {false, true}, false},
        {"the second on the upper level: nobody", 0x100,
         {{0x1110, 0x2C0, 0, 0}, {0x1110, 0x2C0, 0x80, 0}}, {false, false}, false},
        {"the second with status bit 1: nobody", 0x100,
         {{0x1110, 0x2C0, 0, 0}, {0x1110, 0x2C0, 0, 0x02}}, {false, false}, false},
        {"the second out of play is not found", 0x100,
         {{0x1110, 0x2C0, 0, 0}, {0x1110, 0x2C0, 0, 0x08}}, {true, false}, false},
        {"camera at 0x1E0: freed, nobody moved", 0x1E0, {{0x1110, 0x2C0, 0, 0}, {0, 0, 0, 0}},
         {false, false}, true},
    };
    for (const Case& c : cases) {
        Fixture f;
        uint32_t box = 0xFEFB60;
        f.h.ram.w16(box + slot::handler_id, 0x66);
        f.h.ram.w16(camera::camera_y, c.camera_y);
        f.h.ram.w8(players::active_players_mask, 0x03);
        for (uint32_t i = 0; i < 2; ++i) {
            uint32_t s = players::slot_address(i);
            f.h.ram.w16(s + slot::handler_id, uint16_t(4 * (i + 1)));
            // The low words are distinct fractions, so a move that wrote the whole 32-bit position
            // would show.
            f.h.ram.w32(s + slot::x, uint32_t(c.p[i].x) << 16 | 0x1234);
            f.h.ram.w32(s + slot::y, uint32_t(c.p[i].y) << 16 | 0x5678);
            f.h.ram.w8(s + slot::flags, c.p[i].flags);
            f.h.ram.w8(s + 0x4E, c.p[i].status);
        }
        warp_box_object_update(box);
        for (uint32_t i = 0; i < 2; ++i) {
            uint32_t s = players::slot_address(i);
            EXPECT_EQ(f.h.ram.r16(s + slot::x), c.moved[i] ? 0x10B0 : c.p[i].x)
                << c.what << " " << i;
            EXPECT_EQ(f.h.ram.r16(s + slot::y), c.moved[i] ? 0x2A0 : c.p[i].y)
                << c.what << " " << i;
            EXPECT_EQ(f.h.ram.r16(s + slot::x + 2), 0x1234) << "fractions stay";
        }
        EXPECT_EQ(f.h.ram.r16(box + slot::handler_id), c.freed ? 0 : 0x66) << c.what;
    }
}

} // namespace
