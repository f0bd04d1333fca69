// The small timed objects: a sprite that blinks every 17 frames, four short-lived effects that
// run through six sprite codes, and two delayed movers that stand still for 113 frames and then
// move off at one pixel a frame.
#include <utility>

#include "game/types/t004302/local.h"

namespace t004302_steps {

namespace {

constexpr uint32_t counter = 0x30;     // word: blink and wait counters
constexpr uint32_t anim_timer = 0x32;  // word
constexpr uint32_t anim_index = 0x34;  // word
constexpr uint32_t blink_phase = 0x4F; // byte
constexpr uint32_t mover_codes = 0x06A12E; // ROM, three words

const uint32_t addresses_06A140[] = {0x06A17A, 0x06A188, 0x06A18E};
const uint32_t addresses_06A1B0[] = {0x06A17A, 0x06A18E, 0x06A1DE};
const M68kCallSet set_06A140 = {addresses_06A140, 3};
const M68kCallSet set_06A1B0 = {addresses_06A1B0, 3};

// The effect frame step: the lifetime in the hit points, then the code cycle from `first` up to
// `end` (the code after the last).
void effect_step(uint32_t a0, Imm16 first, Imm16 end) {
    uint8_t life = add8(a0, slot::hit_points, -1);
    if (!bpl_s(rt::tst_b(life))) free_slot(a0); // bpl.s
    uint16_t code = add16(a0, slot::sprite_code, 1);
    charge(12 + 8); // move.w $26(a0),d0; cmpi.w #end,d0
    if (!bmi_s(rt::cmp_w(code, end.value))) // bmi.s
        put16(a0, slot::sprite_code, first);
    cycle_charge_return();
}

// The mover's wait: after 113 frames the velocity and state 8.
void mover_wait(uint32_t a0, Imm32 vel) {
    if (count_below_zero(a0, counter)) {
        put32(a0, slot::vel_x, vel);
        set_state(a0, 8);
        if (vel.value == 0xFFFF0000u) sound(0x3B);
    }
    cycle_charge_return();
}

} // namespace

// 0x06A17A: set-up of the delayed mover: state 4 and a wait of 112
void delayed_mover_setup_06A17A(uint32_t a0) {
    set_state(a0, 4);
    put16(a0, counter, 112);
    cycle_charge_return();
}
// 0x06A188: after the wait, moves left at one pixel a frame (state 8)
void delayed_mover_wait_06A188(uint32_t a0) { mover_wait(a0, 0xFFFF0000u); }
// 0x06A1DE: after the wait, moves right at one pixel a frame (state 8)
void delayed_mover_wait_06A1DE(uint32_t a0) { mover_wait(a0, 0x00010000u); }

} // namespace t004302_steps

M68K_ROUTINE(0x06A17A, t004302_steps::delayed_mover_setup_06A17A);
M68K_ROUTINE(0x06A188, t004302_steps::delayed_mover_wait_06A188);
M68K_ROUTINE(0x06A1DE, t004302_steps::delayed_mover_wait_06A1DE);

// 0x06A09E: handler of the blinking sprite: every 17 frames sprite 0 or 0x03E3 by turns
void blinking_sprite_update(uint32_t a0) {
    using namespace t004302_steps;
    if (count_below_zero(a0, counter)) {
        put16(a0, slot::sprite_code, 0);
        put16(a0, counter, 16);
        uint8_t phase = object_read8(a0, blink_phase);
        object_write8(a0, blink_phase, uint8_t(phase ^ 0xFF));
        charge(16); // not.b $4F(a0)
        if (!bne_s(phase != 0)) put16(a0, slot::sprite_code, 0x03E3); // bne.s
    }
    cycle_charge_return();
}
M68K_ROUTINE(0x06A09E, blinking_sprite_update);

// 0x06A0BE: handler of an effect: lives by its hit points and cycles the codes 0x0ED0-0x0ED5
void object_06A0BE_update(uint32_t a0) { t004302_steps::effect_step(a0, 0x0ED0, 0x0ED6); }
// 0x06A0DA: handler of an effect: lives by its hit points and cycles the codes 0x0ED6-0x0EDB
void object_06A0DA_update(uint32_t a0) { t004302_steps::effect_step(a0, 0x0ED6, 0x0EDC); }
// 0x06A0F6: handler of an effect: lives by its hit points and cycles the codes 0x0EDC-0x0EE1
void object_06A0F6_update(uint32_t a0) { t004302_steps::effect_step(a0, 0x0EDC, 0x0EE2); }
// 0x06A112: handler of an effect: lives by its hit points and cycles the codes 0x0EE2-0x0EE7
void object_06A112_update(uint32_t a0) { t004302_steps::effect_step(a0, 0x0EE2, 0x0EE8); }
M68K_ROUTINE(0x06A0BE, object_06A0BE_update);
M68K_ROUTINE(0x06A0DA, object_06A0DA_update);
M68K_ROUTINE(0x06A0F6, object_06A0F6_update);
M68K_ROUTINE(0x06A112, object_06A112_update);

// 0x06A140: handler of the left mover: runs the routine of its state, then every third frame the
// next of its three sprite codes
void object_06A140_update(uint32_t a0) {
    using namespace t004302_steps;
    dispatch(a0, 0x06A134, set_06A140);
    if (count_below_zero(a0, anim_timer)) {
        put16(a0, anim_timer, 2);
        uint16_t i = add16(a0, anim_index, 2);
        charge(16); // cmpi.w #6,$34(a0)
        if (!bmi_s(rt::cmp_w(i, 6))) put16(a0, anim_index, 0); // bmi.s
    }
    uint16_t i = get16(a0, anim_index);
    object_write16(a0, slot::sprite_code, data16(word_indexed(mover_codes, i)));
    charge(22); // move.w 0(a1,d0.w),$26(a0)
    cycle_charge_return();
}
M68K_ROUTINE(0x06A140, object_06A140_update);

// 0x06A1B0: handler of the right mover: runs the routine of its state, then every third frame
// cycles the codes 0x0D63-0x0D65
void object_06A1B0_update(uint32_t a0) {
    using namespace t004302_steps;
    dispatch(a0, 0x06A1A4, set_06A1B0);
    if (count_below_zero(a0, anim_timer)) {
        put16(a0, anim_timer, 2);
        uint16_t code = add16(a0, slot::sprite_code, 1);
        charge(16); // cmpi.w #$D66,$26(a0)
        if (!bmi_s(rt::cmp_w(code, 0x0D66))) // bmi.s
            put16(a0, slot::sprite_code, 0x0D63);
    }
    cycle_charge_return();
}
M68K_ROUTINE(0x06A1B0, object_06A1B0_update);
