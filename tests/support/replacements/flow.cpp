// Linked in place of game/flow/frame_steps.cpp: the same calls, with the watch of
// tests/support/replacements/flow.h in front.
#include "tests/support/replacements/flow.h"

#include "game/flow/local.h"

void (*frame_step_watch)(void (*routine)()) = nullptr;

namespace {

template <typename Routine>
void note(Routine routine) {
    if (frame_step_watch) frame_step_watch(reinterpret_cast<void (*)()>(routine));
}

} // namespace

namespace flow_steps {

void call_step(void (*routine)()) {
    note(routine);
    charge_jsr_abs_l();
    routine();
}

void call_step(void (*routine)(M68kRegs&), M68kRegs& regs) {
    note(routine);
    charge_jsr_abs_l();
    routine(regs);
}

void call_step(void (*routine)(uint32_t&), uint32_t& d0) {
    note(routine);
    charge_jsr_abs_l();
    routine(d0);
}

void call_step(void (*routine)(uint32_t&, uint32_t&, uint32_t&), M68kRegs& regs) {
    note(routine);
    charge_jsr_abs_l();
    routine(regs.d[0], regs.a[0], regs.a[1]);
}

} // namespace flow_steps
