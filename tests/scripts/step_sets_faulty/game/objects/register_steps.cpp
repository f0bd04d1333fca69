// A step declared in its header and defined here, under other names of its parameters: one
// function, no overload.
#include "game/objects/register_steps.h"

namespace register_steps {

uint32_t spawn(M68kRegs& regs, uint16_t record_offset) {
    (void)regs;
    return record_offset;
}

} // namespace register_steps
