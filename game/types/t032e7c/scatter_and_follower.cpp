// The scatter object 0x037896, which flies off in a randomly spread direction around its base
// direction, animates and frees itself when the movement pass's grid probe finds something; and
// the follower 0x035F5C, which sits on its parent while the parent's word +0x30 is 0x24.
#include "game/types/t032e7c/local.h"

using namespace rt;
using namespace t032e7c_steps;

namespace {

constexpr uint32_t probe_byte = 0x1F;     // low byte of the grid probe word +0x1E
constexpr uint32_t scatter_state = 0x30;  // word: 0 or 4
constexpr uint32_t base_direction = 0x32; // word
constexpr uint32_t anim_count = 0x34;     // word
constexpr uint32_t parent = 0x40;         // long: the follower's parent
constexpr uint32_t parent_state = 0x30;   // word of the parent

void object_037896_launch(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put16(a0, slot::sprite_code, 0xD8);
    put16(a0, anim_count, 8);
    register_steps::random(r);
    uint16_t random = uint16_t(r.d[0]);
    uint16_t spread = uint16_t(random & 0x0F);
    charge(4 + 8 + 10); // move.w d0,d1; andi.w #$F,d1; btst #4,d0; beq.s
    if (!beq_s((random & 0x10) == 0)) {
        spread = uint16_t(-spread);
        charge(4); // neg.w d1
    }
    uint8_t direction = uint8_t(object_read16(a0, base_direction) + spread);
    charge(12); // add.w $32(a0),d1
    set_boosted_velocity<VelocityLoad::direction_and_speed>(r, a0, direction, 0x60);
    put16(a0, scatter_state, 4);
}

void object_037896_animate(uint32_t a0) {
    if (!count_wrapped(a0, anim_count)) return;
    put16(a0, anim_count, 4);
    uint16_t code = uint16_t(object_read16(a0, slot::sprite_code) + 1);
    charge(16 + 12 + 8); // addq.w #1,$26(a0); move.w $26(a0),d0; cmpi.w #$DD,d0; bcs.s
    if (!bcs_s(code < 0xDD)) {
        code = 0xDA;
        charge(16); // move.w #$DA,$26(a0)
    }
    object_write16(a0, slot::sprite_code, code);
}

} // namespace

// 0x037896: the scatter object's handler: launch (state 0), animation (state 4), the draw key
// from y, and freed once the grid probe finds something
void object_037896_update(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t state = object_read16(a0, scatter_state);
    charge(12); // move.w $30(a0),d0; beq.s
    if (beq_s(state == 0)) {
        charge_bsr_w();
        object_037896_launch(r);
        cycle_charge_return();
    } else {
        charge(4); // subq.w #4,d0; beq.s
        if (beq_s(state == 4)) {
            charge_bsr_w();
            object_037896_animate(a0);
            cycle_charge_return();
        }
    }
    key_from_y(r, a0);
    charge(12); // tst.b $1F(a0); beq.s
    if (!beq_s(object_read8(a0, probe_byte) == 0)) free_slot(a0);
    cycle_charge_return();
}

// 0x035F5C: sits on its parent while the parent's word +0x30 is 0x24, else frees itself
void parent_follower_035F5C_update(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t p = object_read32(a0, parent);
    r.a[1] = p;
    charge(16 + 16); // movea.l $40(a0),a1; cmpi.w #$24,$30(a1); bne.s
    if (bne_s(object_read16(p, parent_state) != 0x24)) {
        free_slot(a0);
        return cycle_charge_return();
    }
    object_write16(a0, slot::x, object_read16(p, slot::x));
    object_write16(a0, slot::y, object_read16(p, slot::y));
    charge(20 + 20); // move.w 8(a1),8(a0); move.w $C(a1),$C(a0)
    cycle_charge_return();
}

M68K_ROUTINE(0x037896, object_037896_update);
M68K_ROUTINE(0x035F5C, parent_follower_035F5C_update);
