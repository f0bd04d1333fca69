// Two short-lived animation objects that keep their state in the word +0x30 (the word +0x20
// holds a parameter from the spawn record). 0x066FAC blinks and shows the three frames after
// its base code, one each time its period runs out, and ends at the fourth; 0x067014 steps the
// low byte of its sprite code every second update until it passes 0xFF, then blinks its last
// frame briefly and ends.
#include "game/objects/runners.h"
#include "game/types/t062eb0/stage_steps.h"

using namespace rt;
using namespace t062eb0_steps;

namespace {

constexpr uint32_t flicker_table = 0x066FA4; // ROM longs by the word +0x30
constexpr uint32_t frames_table = 0x067008;  // ROM longs by the word +0x30
constexpr uint32_t own_state = 0x30;         // word
constexpr uint32_t delay = 0x32;             // word
constexpr uint32_t period = 0x20;            // word: reload of the delay (0x066FAC)
constexpr uint32_t base_code = 0x34;         // word (0x066FAC)
constexpr uint32_t frame = 0x36;             // word: 0-3 (0x066FAC)

// 0x066FBE: set-up: loads the delay from its period and keeps its sprite code as the base
void flicker_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    object_write16(a0, delay, object_read16(a0, period));
    object_write16(a0, base_code, object_read16(a0, slot::sprite_code));
    charge(20 + 20); // move.w $20(a0),$32(a0); move.w $26(a0),$34(a0)
    put16(a0, own_state, 4);
    done();
}

// 0x066FD2: blinks and shows the three frames after its base code, one each time its period runs
// out; it counts only on updates that leave the byte +0x10 non-zero, and the fourth frame step
// frees the object and still writes the base code
void flicker(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put16(a0, slot::sprite_code, 0);
    uint8_t p = uint8_t(object_read8(a0, slot::spawn_param) ^ 0x20);
    object_write8(a0, slot::spawn_param, p);
    charge(20); // eori.b #$20,$10(a0); beq.s
    if (beq_s(p == 0)) return done();
    if (!count_below_zero(a0, delay)) return done();
    object_write16(a0, delay, object_read16(a0, period));
    charge(20); // move.w $20(a0),$32(a0)
    uint16_t f = uint16_t((object_read16(a0, frame) + 1) & 3);
    object_write16(a0, frame, f);
    charge(12 + 4 + 8 + 12); // move.w $36(a0),d0; addq.w #1,d0; andi.w #3,d0; move.w d0,$36(a0)
    if (!bne_s(f != 0)) free_slot(a0);
    object_write16(a0, slot::sprite_code, uint16_t(object_read16(a0, base_code) + f));
    charge(12 + 12 + 12); // move.w $36(a0),d0; add.w $34(a0),d0; move.w d0,$26(a0)
    done();
}

// 0x067022: set-up: a delay of 2, then the frame steps
void frames_setup(M68kRegs& r) {
    put16(r.a[0], delay, 2);
    put16(r.a[0], own_state, 4);
    done();
}

// 0x067030: steps the low byte of its sprite code every second update; its carry ends the steps
// with the last frame blinking
void step_frames(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_below_zero(a0, delay)) return done();
    put16(a0, delay, 1);
    uint8_t low = object_read8(a0, slot::sprite_code + 1);
    object_write8(a0, slot::sprite_code + 1, uint8_t(low + 1));
    charge(16); // addq.b #1,$27(a0)
    if (bne_s(low != 0xFF)) return done();
    put8(a0, slot::sprite_code + 1, 0xFF);
    put16(a0, own_state, 8);
    set_bits(a0, slot::spawn_param, 0x20);
    done();
}

// 0x067054: frees the object once its delay runs out
void frames_end(M68kRegs& r) {
    if (count_below_zero(r.a[0], delay)) free_slot(r.a[0]);
    done();
}

const uint32_t flicker_addresses[] = {0x066FBE, 0x066FD2};
const M68kCallSet flicker_set = {flicker_addresses, 2};
const uint32_t frames_addresses[] = {0x067022, 0x067030, 0x067054};
const M68kCallSet frames_set = {frames_addresses, 3};

} // namespace

// 0x066FAC: blinking animation handler: runs its state and clears its draw key
void object_066FAC_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    register_steps::dispatch_on(r, own_state, flicker_table, flicker_set);
    key_clear(r, a0);
    cycle_charge_return();
}

// 0x067014: frame-stepping animation handler: runs its state
void object_067014_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    register_steps::jump_on(r, own_state, frames_table, frames_set);
}

M68K_ROUTINE(0x066FAC, object_066FAC_update);
M68K_ROUTINE(0x067014, object_067014_update);
M68K_ROUTINE(0x066FBE, flicker_setup);
M68K_ROUTINE(0x066FD2, flicker);
M68K_ROUTINE(0x067022, frames_setup);
M68K_ROUTINE(0x067030, step_frames);
M68K_ROUTINE(0x067054, frames_end);
