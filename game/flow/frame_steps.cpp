// The calls of the round's frame steps. They live alone in this file, in a library of their
// own: the tests' support library links its own calls in their place, ones that also note each
// routine they call.
#include "game/flow/local.h"

namespace flow_steps {

void call_step(void (*routine)()) {
    charge_jsr_abs_l();
    routine();
}

void call_step(void (*routine)(M68kRegs&), M68kRegs& regs) {
    charge_jsr_abs_l();
    routine(regs);
}

void call_step(void (*routine)(uint32_t&), uint32_t& d0) {
    charge_jsr_abs_l();
    routine(d0);
}

void call_step(void (*routine)(uint32_t&, uint32_t&, uint32_t&), M68kRegs& regs) {
    charge_jsr_abs_l();
    routine(regs.d[0], regs.a[0], regs.a[1]);
}

} // namespace flow_steps
