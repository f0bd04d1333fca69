// Helpers of the round flow's routines beyond the shared ones of game/routine.h: tests of work
// RAM words, calls and the camera-script write forms shared by the stage script steps.
#pragma once

#include <cstdint>

#include "game/core/core.h"
#include "game/objects/field_steps.h"
#include "game/objects/objects.h"
#include "game/routine.h"

namespace flow_steps {

// The steps of the round loop's frames and end checks, of the round start phase's frames and
// of the ending's script: JSR to an absolute long address, then the routine. They live alone
// in game/flow/frame_steps.cpp: the tests' support library links its own in their place, one
// that also notes each routine it calls.
void call_step(void (*routine)());
void call_step(void (*routine)(M68kRegs&), M68kRegs& regs);
void call_step(void (*routine)(uint32_t&), uint32_t& d0);
// A routine of the registers d0, a0 and a1 (handle_start_buttons).
void call_step(void (*routine)(uint32_t&, uint32_t&, uint32_t&), M68kRegs& regs);

// TST.W / TST.B of an absolute long address: 16 cycles; the flags, for the caller's branch.
inline Flags test_word(uint32_t address) {
    uint16_t v = ram_read16(address);
    rt::charge(16); // tst.w abs.l
    return rt::tst_w(v);
}
inline Flags test_byte(uint32_t address) {
    uint8_t v = ram_read8(address);
    rt::charge(16); // tst.b abs.l
    return rt::tst_b(v);
}

// JSR to an absolute long address, then the routine.
inline void call(void (*routine)()) {
    charge_jsr_abs_l();
    routine();
}
// jsr to a clear of the video RAM, whose a0 and d0 the caller keeps no value in.
inline void call_clear(void (*clear)(uint32_t&, uint32_t&)) {
    uint32_t a0 = 0, d0 = 0;
    charge_jsr_abs_l();
    clear(a0, d0);
}

// The sound request of effect `id`, a constant of the program.
inline void sound(field_steps::Imm16 id) {
    uint32_t d0 = id.value;
    if (id.moveq) rt::charge(4); // moveq #id,d0
    else rt::charge(8); // move.w #id,d0
    charge_jsr_abs_l();
    request_sound(d0);
}

// A call through a ROM table of routine longs at a word index (a signed byte offset), once the
// caller has loaded the index and the table: movea.l 0(an,d0.w),an; jsr (an). The routine runs
// when its address is in `set`.
inline void call_from_table(const M68kCallSet& set, uint32_t table, uint16_t index,
                            M68kRegs& regs) {
    uint32_t routine = rt::read32(table + sign_extend16(index)) & 0xFFFFFF;
    rt::charge(18 + 16); // movea.l 0(an,d0.w),an; jsr (an)
    m68k_call_known(set, routine, regs);
}

// One frame wait that may start a credited game, through wait_frame_and_check_start.
inline void frame_wait() {
    uint32_t d0 = 0;
    charge_jsr_abs_l();
    wait_frame_and_check_start(d0);
}

// One kilobyte of colours copied by copy_1k_block.
inline void copy_palette_block(uint32_t source, uint32_t target) {
    uint32_t a0 = source, a1 = target;
    rt::charge(12 + 12); // lea source,a0; lea target,a1
    charge_jsr_abs_l();
    copy_1k_block(a0, a1);
}

// spawn_object_at_view with a spawn record, the result unused.
inline void spawn_at_view(field_steps::Imm16 record) {
    uint32_t d0 = record.value, d1 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
    rt::charge(8); // move.w #record,d0
    charge_jsr_abs_l();
    spawn_object_at_view(d0, d1, a1, a2, a3, z);
}

} // namespace flow_steps
