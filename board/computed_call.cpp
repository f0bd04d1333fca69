// The two forms of a computed call. They live alone in this file: the tests' support library
// links its own pair in their place, one that can pick the address each call runs.
#include "board/registry_internal.h"

bool m68k_call_known(const M68kCallSet& set, uint32_t address, M68kRegs& regs) {
    return registry_internal::call_in_set(set, address, false, regs);
}

bool m68k_call_whole(const M68kCallSet& set, uint32_t address, M68kRegs& regs) {
    return registry_internal::call_in_set(set, address, true, regs);
}
