// Animation steppers: a frame timer counted down per step, and on run-out the next sprite code
// of a zero-terminated ROM list, starting over at the terminator.
#include "game/objects/objects.h"
#include "game/routine.h"

using rt::charge;
using rt::set_low_byte;
using rt::set_low_word;

namespace {

constexpr uint32_t byte_timer = 0x4E;
constexpr uint32_t byte_index = 0x4F;
constexpr uint32_t word_timer = 0x4C;
constexpr uint32_t word_index = 0x4E;

// Timer decrement of either width: true when the timer had run out (old value 0).
bool decrement_byte_timer(uint32_t a0) {
    uint8_t old = rt::read8(a0 + byte_timer);
    rt::write8(a0 + byte_timer, uint8_t(old - 1));
    charge(16); // subq.b #1,$4E(a0); bcc.s running
    return !bcc_s(rt::hs_b(old, 1));
}

bool decrement_word_timer(uint32_t a0) {
    uint16_t old = rt::read16(a0 + word_timer);
    rt::write16(a0 + word_timer, uint16_t(old - 1));
    charge(16); // subq.w #1,$4C(a0); bcc.s running
    return !bcc_s(rt::hs_w(old, 1));
}

// The run-out branch of either step: reload, read the code at the index, advance or start
// over. `dest` is +0x26 or +0x22.
void next_code_bytes(uint32_t& d0, uint32_t d1, uint32_t a0, uint32_t a1, uint32_t dest) {
    rt::write8(a0 + byte_timer, uint8_t(d1));
    uint32_t index = rt::read8(a0 + byte_index) & 0xFE;
    uint16_t code = rt::data16(a1 + index);
    // move.b d1,$4E(a0); moveq #0,d3; move.b $4F(a0),d3; andi.w #$FE,d3; move.w 0(a1,d3.w),d3
    charge(12 + 4 + 12 + 8 + 14);
    if (!beq_s(code == 0)) {
        rt::write8(a0 + byte_index, uint8_t(rt::read8(a0 + byte_index) + 2));
        rt::write16(a0 + dest, code);
        charge(16 + 12); // addq.b #2,$4F(a0); move.w d3,dest(a0)
    } else {
        rt::write16(a0 + dest, rt::data16(a1));
        rt::write8(a0 + byte_index, 2);
        d0 = 0;
        charge(16 + 16 + 4); // move.w (a1),dest(a0); move.b #2,$4F(a0); moveq #0,d0
    }
}

void next_code_words(uint32_t& d0, uint32_t d1, uint32_t& d2, uint32_t a0, uint32_t a1,
                     uint32_t dest) {
    rt::write16(a0 + word_timer, uint16_t(d1));
    int32_t index = int16_t(rt::read16(a0 + word_index));
    uint32_t at = a1 + uint32_t(index);
    d2 = set_low_word(d2, rt::data16(at - 2));
    uint16_t code = rt::data16(at);
    // move.w d1,$4C(a0); move.w $4E(a0),d3; move.w -2(a1,d3.w),d2; move.w 0(a1,d3.w),d3
    charge(12 + 12 + 14 + 14);
    if (!beq_s(code == 0)) {
        rt::write16(a0 + word_index, uint16_t(index + 2));
        rt::write16(a0 + dest, code);
        charge(16 + 12); // addq.w #2,$4E(a0); move.w d3,dest(a0)
    } else {
        rt::write16(a0 + dest, rt::data16(a1));
        rt::write16(a0 + word_index, 2);
        d0 = 0;
        charge(16 + 16 + 4); // move.w (a1),dest(a0); move.w #2,$4E(a0); moveq #0,d0
    }
}

// The timer still runs: a flash code is shown in place of the sprite code.
void copy_flash_code(uint32_t a0) {
    uint16_t flash = rt::read16(a0 + slot::flash_code);
    charge(12); // tst.w $22(a0); beq.s
    if (!beq_s(flash == 0)) {
        rt::write16(a0 + slot::sprite_code, flash);
        charge(20); // move.w $22(a0),$26(a0)
    }
}

// Entry routine ending: the result's low byte into the reload register; Z from it.
void finish_entry(uint32_t d0, uint32_t& d1, uint32_t& z) {
    d1 = set_low_byte(d1, d0);
    z = (d0 & 0xFF) == 0 ? 1 : 0;
    charge(4); // move.b d0,d1
    cycle_charge_return();
}

} // namespace

void step_animation_bytes(uint32_t& d0, uint32_t d1, uint32_t a0, uint32_t a1, bool expired) {
    if (expired) next_code_bytes(d0, d1, a0, a1, slot::sprite_code);
    else copy_flash_code(a0);
    cycle_charge_return();
}

void tick_animation_bytes(uint32_t& d0, uint32_t d1, uint32_t a0, uint32_t a1) {
    bool expired = decrement_byte_timer(a0);
    step_animation_bytes(d0, d1, a0, a1, expired);
}

void step_flash_animation_bytes(uint32_t& d0, uint32_t d1, uint32_t a0, uint32_t a1) {
    if (decrement_byte_timer(a0)) {
        next_code_bytes(d0, d1, a0, a1, slot::flash_code);
    } else {
        rt::write16(a0 + slot::flash_code, 0);
        charge(16); // clr.w $22(a0)
    }
    cycle_charge_return();
}

void step_animation_words(uint32_t& d0, uint32_t d1, uint32_t& d2, uint32_t a0, uint32_t a1) {
    if (decrement_word_timer(a0)) next_code_words(d0, d1, d2, a0, a1, slot::sprite_code);
    else copy_flash_code(a0);
    cycle_charge_return();
}

void step_flash_animation_words(uint32_t& d0, uint32_t d1, uint32_t& d2, uint32_t a0,
                                uint32_t a1) {
    if (decrement_word_timer(a0)) {
        next_code_words(d0, d1, d2, a0, a1, slot::flash_code);
    } else {
        rt::write16(a0 + slot::flash_code, 0);
        charge(16); // clr.w $22(a0)
    }
    cycle_charge_return();
}

void animate_object(uint32_t& d0, uint32_t& d1, uint32_t a0, uint32_t a1, uint32_t& z) {
    d0 = 0xFFFFFFFF;
    charge(4); // moveq #-1,d0
    bool expired = decrement_byte_timer(a0);
    charge_bsr_w();
    step_animation_bytes(d0, d1, a0, a1, expired);
    charge_bsr_w();
    step_flash_animation_bytes(d0, d1, a0, a1);
    finish_entry(d0, d1, z);
}

void step_animation_list(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t& d3, uint32_t a0,
                         uint32_t a1, uint32_t& z) {
    d0 = 0xFFFFFFFF;
    charge(4); // moveq #-1,d0
    charge_bsr_w();
    step_animation_words(d0, d1, d2, a0, a1);
    uint8_t flags = rt::read8(a0 + slot::flags);
    charge(16); // btst #1,$24(a0)
    if (bne_s(rt::btst_flag(flags & slot_flag::half_step))) {
        charge_bsr_w();
        step_flash_animation_words(d0, d1, d2, a0, a1);
    }
    d3 = set_low_word(d3, d2);
    charge(4); // move.w d2,d3
    finish_entry(d0, d1, z);
}

void animate_object_single(uint32_t& d0, uint32_t& d1, uint32_t a0, uint32_t a1, uint32_t& z) {
    d0 = 0xFFFFFFFF;
    charge(4); // moveq #-1,d0
    charge_bsr_w();
    tick_animation_bytes(d0, d1, a0, a1);
    finish_entry(d0, d1, z);
}
