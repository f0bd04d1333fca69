// A small stand-in of the steps on the register set.
#pragma once

#include <cstdint>

struct M68kRegs;

namespace register_steps {

uint32_t spawn(M68kRegs& r, uint16_t record);
uint32_t parent_of(M68kRegs& r);

} // namespace register_steps
