// The player relocation events 0x077302 and 0x07734A: each watches a fixed box of the stage
// and moves one player found in it per call to a fixed point (0x077302 only a player on grid
// level 1 with a clear byte +0x06, put on level 0 with sprite attribute bit 5; 0x07734A any
// player, turned to heading 0xE0); each ends in the first call in which camera_y has reached
// the bottom of its box.
#include <utility>

#include "game/playfield/playfield.h"
#include "game/types/t0708e8/exit_local.h"

using namespace rt;
using namespace exit_steps;

namespace {

struct Box {
    uint16_t x, y, half_width, half_height;
};

// move.w #x,d0; move.w #y,d1; move.w #w,d2; move.w #h,d3; jsr hit_test_players; tst.w d5;
// bmi.s: the player slot in the box (a1), or 0 when none.
uint32_t player_in_box(const Box& b) {
    uint32_t d4 = 0, d5 = 0, d6 = 0, d7 = 0, a1 = 0, a2 = 0, x = 0;
    charge(8 + 8 + 8 + 8); // move.w #x,d0; move.w #y,d1; move.w #w,d2; move.w #h,d3
    charge_jsr_abs_l();
    hit_test_players(b.x, b.y, b.half_width, b.half_height, d4, d5, d6, d7, a1, a2, x);
    charge(4); // tst.w d5
    if (bmi_s(int16_t(d5) < 0)) return 0;
    return a1;
}

// move.w #x,8(a1); move.w #y,$C(a1).
void place(uint32_t a1, Imm16 x, Imm16 y) {
    put16(a1, slot::x, x);
    put16(a1, slot::y, y);
}

// move.w camera_y,d0; subi.w #end,d0; bmi.s; clr.w (a0); rts.
void end_at_camera_y(uint32_t a0, rt::Imm16 end) {
    uint16_t d = uint16_t(ram_read16(camera::camera_y) - end.value);
    charge(16 + 8); // move.w camera_y,d0; subi.w #end,d0
    if (!bmi_s(int16_t(d) < 0)) free_slot(a0);
    done();
}

} // namespace

// 0x077302: moves a player on grid level 1 with a clear byte +0x06 from its box to (4320, 640)
// on level 0; ends once camera_y reaches 656
void object_077302_update(uint32_t a0) {
    uint32_t a1 = player_in_box({4280, 544, 79, 112});
    if (a1 != 0) {
        charge(16); // btst #7,$24(a1); beq.s
        if (!beq_s(btst_flag(object_read8(a1, slot::flags) & slot_flag::grid_level))) {
            charge(12); // tst.b 6(a1); bne.s
            if (!bne_s(object_read8(a1, slot::hit_class) != 0)) {
                place(a1, 4320, 640);
                clear_bits(a1, slot::flags, slot_flag::grid_level);
                set_bits(a1, slot::sprite_attr, 0x20);
            }
        }
    }
    end_at_camera_y(a0, 656);
}

// 0x07734A: moves any player from its box to (4236, 591) with heading 0xE0; ends once camera_y
// reaches 592
void object_07734A_update(uint32_t a0) {
    uint32_t a1 = player_in_box({4264, 584, 8, 8});
    if (a1 != 0) {
        place(a1, 4236, 591);
        put8(a1, slot::heading, 0xE0);
    }
    end_at_camera_y(a0, 592);
}

M68K_ROUTINE(0x077302, object_077302_update);
M68K_ROUTINE(0x07734A, object_07734A_update);
