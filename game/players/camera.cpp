// The players' camera coupling: each present player pushes the camera toward the leading edge
// of the view, lowers the camera's step limits so that nobody is left behind the trailing
// margin and is kept inside the view; while a player is in a contact-attack mode the camera
// advances by itself.
#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/objects/object_slot.h"
#include "game/objects/runners.h"
#include "game/players/players.h"
#include "game/playfield/playfield.h"
#include "game/routine.h"

using namespace rt;

namespace {

constexpr uint32_t limit_right = camera::scroll_step_limits;     // +X cap
constexpr uint32_t limit_left = camera::scroll_step_limits + 4;  // -X cap
constexpr uint32_t limit_down = camera::scroll_step_limits + 8;  // +Y cap

// The larger of the request and v (signed longs) into the request: cmp.l abs.l,d0; ble; move.l.
// True when it went on past its ble.s and wrote the request.
bool raise_request(uint32_t request, uint32_t v) {
    int32_t old = int32_t(read32(request));
    charge(22); // cmp.l request,d0
    if (ble_s(rt::le_l(v, old))) return false;
    write32(request, v);
    charge(20); // move.l d0,request
    return true;
}

// The smaller of the limit and t into the limit.
// True when it went on past its bge.s and wrote the limit.
bool lower_limit(uint32_t limit, uint32_t t) {
    int32_t old = int32_t(read32(limit));
    charge(22); // cmp.l limit,d0
    if (bge_s(rt::ge_l(t, old))) return false;
    write32(limit, t);
    charge(20); // move.l d0,limit
    return true;
}

// t, or 0 when t is negative: tst.l d0; bpl.s; moveq #0,d0.
uint32_t not_below_zero(uint32_t t) {
    charge(4); // tst.l d0
    if (bpl_s(int32_t(t) >= 0)) return t;
    charge(4); // moveq #0,d0
    return 0;
}

// The automatic scroll routines of auto_scroll_table: each stores its requests while its hold
// word is 0.

// 0x00A9A6: requests a downward scroll while its hold word is 0
void auto_scroll_down() {
    uint16_t hold = read16(camera::scroll_hold_y);
    charge(16); // tst.w scroll_hold_y
    if (!bne_s(hold != 0)) store_long(camera::scroll_request, 0x8000);
    cycle_charge_return();
}

// 0x00A9BA: requests a left scroll while its hold word is 0
void auto_scroll_left() {
    uint16_t hold = read16(camera::scroll_hold_left);
    charge(16); // tst.w scroll_hold_left
    if (!bne_s(hold != 0)) {
        store_long(camera::scroll_request_left, 0x8000);
        store_long(camera::scroll_request_right, 0);
    }
    cycle_charge_return();
}

// 0x00A9D4: requests a right scroll while its hold word is 0
void auto_scroll_right() {
    uint16_t hold = read16(camera::scroll_hold_right);
    charge(16); // tst.w scroll_hold_right
    if (!bne_s(hold != 0)) {
        store_long(camera::scroll_request_right, 0x8000);
        store_long(camera::scroll_request_left, 0);
    }
    cycle_charge_return();
}

} // namespace

void push_camera_by_player(uint32_t a0, uint32_t a1) {
    uint8_t flags = read8(a1 + player_record::flags);
    charge(12); // btst #3,(a1)
    if (bne_s((flags & player_flag::out_of_play) != 0)) return cycle_charge_return();
    uint8_t bits = read8(a0 + player_slot::player_state_bits);
    charge(16); // btst #1,$4E(a0)
    if (bne_s((bits & player_state_bit::timed_out) != 0)) return cycle_charge_return();

    uint32_t vx = read32(a1 + player_record::movement_x);
    charge(16); // move.l 8(a1),d0
    if (!beq_s(vx == 0)) {
        uint16_t x = read16(a0 + slot::x);
        uint16_t cx = read16(camera::camera_x);
        charge(12 + 16 + 4); // move.w 8(a0),d2; move.w camera_x,d1; tst.l d0
        if (bmi_s(int32_t(vx) < 0)) {
            int16_t d = int16_t(uint16_t(x - cx));
            charge(4 + 8); // sub.w d1,d2; cmpi.w #112,d2
            if (!bge_s(d >= 112)) {
                charge(6); // neg.l d0
                raise_request(camera::scroll_request_left, 0u - vx);
            }
        } else {
            int16_t edge = int16_t(uint16_t(x - 144));
            charge(8 + 4); // subi.w #144,d2; cmp.w d2,d1
            // The bge.s and the ble.s go straight to the join; the write jumps past the left
            // arm's code.
            if (!bge_s(rt::ge_w(cx, edge))) {
                if (raise_request(camera::scroll_request_right, vx)) charge_bra(); // bra.s
            }
        }
    }

    uint32_t vy = read32(a1 + player_record::movement_y);
    charge(16); // move.l $C(a1),d0
    if (bmi_s(int32_t(vy) < 0)) return cycle_charge_return();
    uint16_t y = read16(a0 + slot::y);
    uint16_t cy = read16(camera::camera_y);
    charge(12 + 16); // move.w $C(a0),d2; move.w camera_y,d1
    int16_t edge = int16_t(uint16_t(y - 112));
    charge(8 + 4); // subi.w #112,d2; cmp.w d2,d1
    if (!bge_s(rt::ge_w(cy, edge))) raise_request(camera::scroll_request, vy);
    cycle_charge_return();
}

void limit_scroll_by_player(uint32_t a0, uint32_t a1) {
    uint8_t flags = read8(a1 + player_record::flags);
    charge(12); // btst #3,(a1)
    if (bne_s((flags & player_flag::out_of_play) != 0)) return cycle_charge_return();

    uint32_t x = read32(a0 + slot::x);
    uint32_t cx = read32(camera::camera_x);
    uint32_t centre = read32(camera::view_centre_x);
    charge(16 + 20 + 22); // move.l 8(a0),d0; move.l camera_x,d1; cmp.l view_centre_x,d0
    if (bmi_s(rt::mi_l(x, centre))) {
        uint32_t t = x - cx - 0x100000;
        charge(8 + 16); // sub.l d1,d0; subi.l #$100000,d0
        lower_limit(limit_right, not_below_zero(t));
    } else {
        uint32_t t = cx + 0xF00000 - x;
        charge(16 + 8); // addi.l #$F00000,d1; sub.l d0,d1
        // The bge.s goes straight to the join; the write jumps past the right limit's code.
        if (lower_limit(limit_left, not_below_zero(t))) charge_bra(); // bra.s
    }

    uint32_t y = read32(a0 + slot::y);
    uint32_t cy = read32(camera::camera_y);
    uint32_t t = y - cy - 0x100000;
    charge(16 + 22 + 16); // move.l $C(a0),d0; sub.l camera_y,d0; subi.l #$100000,d0
    lower_limit(limit_down, not_below_zero(t));
    cycle_charge_return();
}

void auto_scroll_step() {
    uint16_t freeze = read16(core::object_freeze);
    charge(16); // tst.w object_freeze
    if (bne_s(freeze != 0)) return cycle_charge_return();
    bool any = false;
    for (uint32_t i = 0; i < players::player_count && !any; ++i) {
        uint8_t hit_class = read8(players::slot_address(i) + slot::hit_class);
        charge(16); // tst.b abs.l
        any = bne_s(rt::tst_b(hit_class));
    }
    if (!any) return cycle_charge_return();
    uint8_t mode = read8(flow::auto_scroll_mode);
    // move.b auto_scroll_mode,d0; lsr.b #2,d0; andi.w #3,d0; add.w d0,d0; add.w d0,d0
    charge(16 + 10 + 8 + 4 + 4);
    uint32_t routine = read32(players::auto_scroll_table + 4u * ((mode >> 2) & 3)) & 0xFFFFFF;
    charge(12 + 18 + 16); // lea table,a1; movea.l (a1,d0.w),a1; jsr (a1)
    switch (routine) {
    case 0x00A990: object_idle_update(0); break; // no automatic scroll: a bare return
    case 0x00A9A6: auto_scroll_down(); break;
    case 0x00A9BA: auto_scroll_left(); break;
    case 0x00A9D4: auto_scroll_right(); break;
    default: break; // no routine of its own at that address: nothing
    }
    cycle_charge_return();
}

// 0x00AABC: keeps the player inside the camera's view, holding the scroll at the
// edges it presses against, unless it is entering
void clamp_to_camera_view(uint32_t a0) {
    uint8_t bits = read8(a0 + player_slot::player_state_bits);
    charge(16); // btst #4,$4E(a0)
    if (!bne_w((bits & player_state_bit::entering) != 0)) {
        // Right edge.
        uint16_t r = uint16_t(read16(camera::camera_x) + 241);
        charge(16 + 8); // move.w camera_x,d0; addi.w #241,d0
        uint16_t x = read16(a0 + slot::x);
        charge(12); // cmp.w 8(a0),d0
        if (!bgt_s(rt::cmp_w(r, x))) {
            store_word(camera::scroll_hold_left, 0xFFFF);
            store_long(camera::scroll_request_left, 0);
            int32_t vx = int32_t(read32(a0 + slot::vel_x));
            charge(16); // tst.l $28(a0)
            if (!bmi_s(vx < 0)) {
                write16(a0 + slot::x, r);
                charge(12); // move.w d0,8(a0)
            }
        }
        // Left edge.
        uint16_t l = uint16_t(read16(camera::camera_x) + 15);
        charge(16 + 8); // move.w camera_x,d0; addi.w #15,d0
        x = read16(a0 + slot::x);
        charge(12); // cmp.w 8(a0),d0
        if (!blt_s(rt::cmp_w(l, x))) {
            store_word(camera::scroll_hold_right, 0xFFFF);
            store_long(camera::scroll_request_right, 0);
            int32_t vx = int32_t(read32(a0 + slot::vel_x));
            charge(16); // tst.l $28(a0)
            if (!bgt_s(vx > 0)) {
                write16(a0 + slot::x, l);
                charge(12); // move.w d0,8(a0)
            }
        }
        // Bottom.
        uint16_t b = uint16_t(read16(camera::camera_y) + 284);
        charge(16 + 8); // move.w camera_y,d0; addi.w #284,d0
        uint16_t y = read16(a0 + slot::y);
        charge(12); // cmp.w $C(a0),d0
        if (!bgt_s(rt::cmp_w(b, y))) {
            write16(a0 + slot::y, b);
            charge(12); // move.w d0,$C(a0)
        }
        write8(a0 + player_slot::player_life_bits,
               uint8_t(read8(a0 + player_slot::player_life_bits) & ~0x40));
        charge(20); // bclr #6,$4F(a0)
        // Top.
        uint16_t t = uint16_t(read16(camera::camera_y) + 8);
        charge(16 + 4); // move.w camera_y,d0; addq.w #8,d0
        y = read16(a0 + slot::y);
        charge(12); // cmp.w $C(a0),d0
        if (bgt_s(rt::cmp_w(t, y))) {
            store_long(camera::scroll_request, 0);
            store_word(camera::scroll_hold_y, 0xFFFF);
            write8(a0 + player_slot::player_life_bits,
                   uint8_t(read8(a0 + player_slot::player_life_bits) | 0x40));
            charge(20); // bset #6,$4F(a0)
            int16_t vy = int16_t(read16(a0 + slot::vel_y));
            charge(12); // tst.w $2C(a0)
            if (!bgt_s(vy > 0)) {
                write16(a0 + slot::y, t);
                charge(12); // move.w d0,$C(a0)
            }
        }
    }
    uint16_t cell = read16(a0 + slot::mode_word);
    charge(12 + 8 + 8); // move.w $1E(a0),d0; andi.w #$F000,d0; cmpi.w #$A000,d0
    if (!bne_s((cell & 0xF000) != 0xA000)) {
        write8(a0 + slot::flags, uint8_t(read8(a0 + slot::flags) | slot_flag::grid_level));
        charge(20); // bset #7,$24(a0)
    }
    cycle_charge_return();
}
M68K_ROUTINE(0x00AABC, clamp_to_camera_view);
