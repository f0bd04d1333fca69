// Two object types among the round flow's routines: an object that animates its sprite on every
// second call and frees itself when its countdown runs out, and a box that moves a player who
// walks into it to a fixed point until the camera passes y 0x1E0.
#include "game/flow/flow.h"
#include "game/flow/local.h"
#include "game/objects/object_slot.h"
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/playfield/playfield.h"
#include "game/players/player_record.h"
#include "game/routine.h"

using rt::charge;

namespace {

constexpr uint32_t call_mark = 0x50;  // word: set to 0xFFFF on every call
constexpr uint32_t phase_word = 0x30; // word: complemented on every call

} // namespace

// 0x00A7A6: animated timed object: steps its sprite code on every second call and frees itself when
// its countdown runs out
void animated_timed_object_update(uint32_t a0) {
    slot_write16(a0, call_mark, 0xFFFF);
    charge(16); // move.w #-1,$50(a0)
    uint16_t phase = uint16_t(~slot_read16(a0, phase_word));
    slot_write16(a0, phase_word, phase);
    charge(16); // not.w $30(a0)
    if (!bne_s(phase != 0)) {
        uint16_t code = slot_read16(a0, slot::sprite_code);
        code = uint16_t(((code + 1) & 0x131F) | 0x10);
        slot_write16(a0, slot::sprite_code, code);
        // move.w $26(a0),d0; addq.w #1,d0; andi.w #$131F,d0; ori.w #$10,d0; move.w d0,$26(a0)
        charge(12 + 4 + 8 + 8 + 12);
    }
    uint16_t left = uint16_t(slot_read16(a0, slot::state) - 1);
    slot_write16(a0, slot::state, left);
    charge(16); // subq.w #1,$20(a0)
    if (!bpl_s(int16_t(left) >= 0)) {
        slot_write16(a0, slot::handler_id, 0);
        charge(12); // clr.w (a0)
    }
    cycle_charge_return();
}
M68K_ROUTINE(0x00A7A6, animated_timed_object_update);

// 0x00AA7C: warp box: while the camera is above y 0x1E0 moves a player who walks into the box to
// (0x10B0, 0x2A0); frees itself once the camera passes it
void warp_box_object_update(uint32_t a0) {
    uint16_t y = ram_read16(camera::camera_y);
    charge(16 + 8); // move.w camera_y,d0; cmpi.w #$1E0,d0
    if (!bmi_s(rt::mi_w(y, 0x1E0))) {
        slot_write16(a0, slot::handler_id, 0);
        charge(12); // clr.w (a0)
        return cycle_charge_return();
    }
    uint32_t d4 = 0, d5 = 0, d6 = 0, d7 = 0, a1 = 0, a2 = 0, x = 0;
    // The centre, half width and half height.
    charge(8 + 8 + 4 + 4); // move.w #$1110,d0; move.w #$2C0,d1; moveq #15,d2; moveq #31,d3
    charge_jsr_abs_l();
    hit_test_players(0x1110, 0x2C0, 15, 31, d4, d5, d6, d7, a1, a2, x);
    charge(4); // tst.w d5
    if (bmi_s(int16_t(uint16_t(d5)) < 0)) return cycle_charge_return();
    charge(16); // btst #7,$24(a1)
    if (bne_s(rt::btst_flag(rt::read8(a1 + slot::flags) & 0x80))) return cycle_charge_return();
    charge(16); // btst #1,$4E(a1)
    uint8_t state_bits = rt::read8(a1 + player_slot::player_state_bits);
    if (bne_s((state_bits & player_state_bit::timed_out) != 0))
        return cycle_charge_return();
    rt::write16(a1 + slot::x, 0x10B0);
    charge(16); // move.w #$10B0,8(a1)
    rt::write16(a1 + slot::y, 0x2A0);
    charge(16); // move.w #$2A0,$C(a1)
    cycle_charge_return();
}
M68K_ROUTINE(0x00AA7C, warp_box_object_update);
