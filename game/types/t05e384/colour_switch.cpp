// The colour-switch controller 0x060918: it programs the colour-switch block with its own
// 4-step pattern once, then on every call writes the current step's 32 bits into
// colour_switch_bits and advances the step timer. init_colour_switch_script programs the
// 48-step pattern for other objects.
#include "game/types/t01b998/t01b998.h"
#include "game/types/t05e384/local.h"

namespace t05e384_steps {

using namespace colour_switch;

namespace {

constexpr uint32_t object_states = 0x060932; // ROM longs by the phase byte & 0x3F
constexpr uint32_t step_routines = 0x0609E4; // ROM longs by the block's state word
constexpr uint32_t phase = 0x38;             // byte of the controller's slot

const uint32_t object_state_addresses[] = {0x06093A, 0x0609C8};
const M68kCallSet object_state_set = {object_state_addresses, 2};
const uint32_t step_addresses[] = {0x0609F8, 0x060A1A, 0x060A3C, 0x060A5E, 0x060A80};
const M68kCallSet step_set = {step_addresses, 5};

// lea block,a1; clr.l (a1)+; clr.l (a1)+; move.l #steps,(a1).
void program_block(Imm32 steps) {
    ram_write32(colour_switch_script, 0);
    ram_write32(colour_switch_script + 4, 0);
    ram_write32(colour_switch_script + step_count, steps.value);
    // lea colour_switch_script,a1; clr.l (a1)+; clr.l (a1)+; move.l #steps,(a1)
    charge(12 + 20 + 20 + 20);
}

// The four bit bytes of step `step` from four byte tables `length` bytes apart from `first`.
void apply_step(uint32_t first, uint32_t length) {
    uint16_t i = ram_read8(colour_switch_script + step);
    charge(4 + 16); // moveq #0,d0; move.b step,d0
    for (uint32_t n = 0; n < 4; ++n) {
        ram_write8(timed_event::colour_switch_bits + n, data8(first + n * length + i));
        charge(12 + 26); // lea table,a1; move.b 0(a1,d0.w),colour_switch_bits
    }
    cycle_charge_return();
}

// The step timer: tick += 1; at period the step moves on, wrapping at step_count.
void advance() {
    uint32_t b = colour_switch_script;
    uint8_t t = uint8_t(ram_read8(b + tick) + 1);
    ram_write8(b + tick, t);
    // lea colour_switch_script,a1; addq.b #1,$B(a1); move.b $B(a1),d0; cmp.b $A(a1),d0
    charge(12 + 16 + 12 + 12);
    if (!beq_s(t == ram_read8(b + period))) return;
    ram_write8(b + tick, 0);
    uint8_t s = uint8_t(ram_read8(b + step) + 1);
    ram_write8(b + step, s);
    // clr.b $B(a1); addq.b #1,9(a1); move.b 9(a1),d0; cmp.b 8(a1),d0
    charge(16 + 16 + 12 + 12);
    if (!beq_s(s == ram_read8(b + step_count))) return;
    ram_write8(b + step, 0);
    charge(16); // clr.b 9(a1)
}

} // namespace

// 0x06093A: controller set-up: programs the block with its own 4-step pattern and moves on a phase
void colour_switch_setup(uint32_t a0) {
    program_block(0x04001000);
    add8(a0, phase, 1);
    cycle_charge_return();
}

// 0x0609C8: controller run: runs the step routine of the block's pattern, then advances the step
// timer
void colour_switch_run(uint32_t a0) {
    uint16_t s = ram_read16(colour_switch_script + colour_switch::state);
    charge(16); // move.w colour_switch_script,d0
    M68kRegs r{};
    r.a[0] = a0;
    r.d[0] = s;
    r.a[1] = data32(step_routines + sign_extend16(s));
    charge(12 + 18); // lea step_routines,a1; movea.l 0(a1,d0.w),a1
    charge_jsr_ind(); // jsr (a1)
    m68k_call_known(step_set, r.a[1], r);
    advance();
    cycle_charge_return();
}

// 0x0609F8: writes the current step's bits of the 4-step pattern
void colour_switch_apply_4(uint32_t) { apply_step(0x060AF8, 4); }
// 0x060A1A, 0x060A3C, 0x060A5E: writes the current step's bits of the 24-step pattern (the
// program holds three copies of this routine)
void colour_switch_apply_24(uint32_t) { apply_step(0x060B08, 24); }
// 0x060A80: writes the current step's bits of the 48-step pattern
void colour_switch_apply_48(uint32_t) { apply_step(0x060B68, 48); }

} // namespace t05e384_steps

M68K_ROUTINE(0x06093A, t05e384_steps::colour_switch_setup);
M68K_ROUTINE(0x0609C8, t05e384_steps::colour_switch_run);
M68K_ROUTINE(0x0609F8, t05e384_steps::colour_switch_apply_4);
M68K_ROUTINE(0x060A1A, t05e384_steps::colour_switch_apply_24);
M68K_ROUTINE(0x060A3C, t05e384_steps::colour_switch_apply_24);
M68K_ROUTINE(0x060A5E, t05e384_steps::colour_switch_apply_24);
M68K_ROUTINE(0x060A80, t05e384_steps::colour_switch_apply_48);

void init_colour_switch_script() {
    using namespace t05e384_steps;
    program_block(0x30000400);
    store_word(colour_switch_script + colour_switch::state, 16); // move.w #16,colour_switch_script
    cycle_charge_return();
}

// 0x060918: colour-switch controller handler: runs its set-up or run state by its phase byte
void object_060918_update(uint32_t a0) {
    using namespace t05e384_steps;
    uint8_t p = object_read8(a0, phase) & 0x3F;
    uint32_t routine = data32(object_states + 4u * p);
    // moveq #0,d0; move.b $38(a0),d0; andi.b #$3F,d0; lsl.w #2,d0; lea object_states,a1;
    // movea.l 0(a1,d0.w),a1
    charge(4 + 12 + 8 + 10 + 12 + 18);
    charge_jmp_ind(); // jmp (a1)
    M68kRegs r{};
    r.a[0] = a0;
    r.d[0] = 4u * p;
    r.a[1] = routine;
    if (!m68k_call_known(object_state_set, routine, r)) cycle_charge_return();
}
M68K_ROUTINE(0x060918, object_060918_update);
