// Easing and steering: an axis velocity pulled toward a target point like a damped spring,
// snapped onto the target once close and slow enough.
#include "game/objects/objects.h"
#include "game/routine.h"

using rt::charge;
using rt::set_low_word;

namespace {

enum class Pull { ease, steer_x, steer_y };

// One axis step. d0 ends with the last value worked on, d1's low word with the non-negative
// integer word of the new velocity. Returns false when ease found the object on its target.
bool pull_axis(Pull pull, uint32_t& d0, uint32_t& d1, uint32_t a0, uint32_t pos_field,
               uint32_t vel_field, uint32_t target_field, uint32_t& x) {
    uint32_t target = rt::read32(a0 + target_field);
    uint32_t pos = rt::read32(a0 + pos_field);
    d0 = target;
    if (pull == Pull::ease) {
        charge(16 + 18); // move.l $38(a0),d0; cmp.l 8(a0),d0
        if (beq_s(target == pos)) return false;
    } else {
        charge(16); // move.l $38(a0),d0
    }
    uint32_t d = target - pos;
    charge(18); // sub.l 8(a0),d0
    if (pull == Pull::ease) {
        x = (d >> 31) & 1;
        d <<= 1;
        charge(8); // add.l d0,d0
    } else if (pull == Pull::steer_y) {
        x = d & 1;
        d = uint32_t(int32_t(d) >> 1);
        charge(10); // asr.l #1,d0
    }
    d0 = d;
    uint32_t vel = rt::read32(a0 + vel_field) + d;
    rt::write32(a0 + vel_field, vel);
    charge(24); // add.l d0,$28(a0)
    uint16_t whole = uint16_t(vel >> 16);
    charge(12); // move.w $28(a0),d1
    if (!bpl_s((whole & 0x8000) == 0)) { // bpl.s
        whole = uint16_t(-whole);
        charge(4); // neg.w d1
    }
    d1 = set_low_word(d1, whole);
    bool snap = false;
    charge(4); // tst.w d1
    if (!bne_s(whole != 0)) {
        uint32_t size = d;
        charge(4); // tst.l d0
        if (!bpl_s(int32_t(size) >= 0)) { // bpl.s
            size = 0u - size;
            charge(6); // neg.l d0
        }
        d0 = size;
        charge(14); // cmpi.l #$8000,d0
        snap = !bcc_s(size >= 0x8000);
    }
    if (snap) {
        rt::write32(a0 + pos_field, target);
        rt::write32(a0 + vel_field, 0);
        charge(28 + 24); // move.l $38(a0),8(a0); clr.l $28(a0)
        // The snap falls through both branches to the halving and jumps over it with bra.s,
        // on to the ease's draw key. The steer routines leave the same way, past the halving
        // to their end, in the ease's form.
        charge_bra(); // bra.s
    } else {
        uint32_t half = uint32_t(int32_t(vel) >> 1);
        x = vel < half;
        rt::write32(a0 + vel_field, vel - half);
        d0 = half;
        charge(16 + 10 + 24); // move.l $28(a0),d0; asr.l #1,d0; sub.l d0,$28(a0)
    }
    return true;
}

void ease(uint32_t& d0, uint32_t& d1, uint32_t& d6, uint32_t& d7, uint32_t a0, uint32_t& x,
          uint32_t pos, uint32_t vel, uint32_t target) {
    if (pull_axis(Pull::ease, d0, d1, a0, pos, vel, target, x)) {
        charge_bsr_w();
        set_draw_key_from_y(d6, d7, a0);
    }
    cycle_charge_return();
}

} // namespace

void ease_to_target_x(uint32_t& d0, uint32_t& d1, uint32_t& d6, uint32_t& d7, uint32_t a0,
                      uint32_t& x) {
    ease(d0, d1, d6, d7, a0, x, slot::x, slot::vel_x, slot::target_x);
}

void ease_to_target_y(uint32_t& d0, uint32_t& d1, uint32_t& d6, uint32_t& d7, uint32_t a0,
                      uint32_t& x) {
    ease(d0, d1, d6, d7, a0, x, slot::y, slot::vel_y, slot::target_y);
}

void steer_toward_target_x(uint32_t a0) {
    uint32_t d0 = 0, d1 = 0, x = 0;
    charge(24); // movem.l d0-d1,-(sp)
    pull_axis(Pull::steer_x, d0, d1, a0, slot::x, slot::vel_x, slot::target_x, x);
    charge(28); // movem.l (sp)+,d0-d1
    cycle_charge_return();
}

void steer_toward_target_y(uint32_t& d0, uint32_t& d1, uint32_t a0) {
    uint32_t x = 0;
    pull_axis(Pull::steer_y, d0, d1, a0, slot::y, slot::vel_y, slot::target_y, x);
    cycle_charge_return();
}
