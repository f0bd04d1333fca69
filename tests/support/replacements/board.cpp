// Linked in place of board/computed_call.cpp and board/fatal.cpp: the same steps, with the
// hooks of tests/support/replacements/board.h in front.
#include "tests/support/replacements/board.h"

#include "board/m68k.h"
#include "board/registry_internal.h"
#include "board/runtime_internal.h"

uint32_t (*m68k_call_known_stand_in)(const M68kCallSet& set, uint32_t address) = nullptr;
void (*m68k_fatal_hook)(const char* text, uint32_t address) = nullptr;

bool m68k_call_known(const M68kCallSet& set, uint32_t address, M68kRegs& regs) {
    if (m68k_call_known_stand_in) address = m68k_call_known_stand_in(set, address);
    return registry_internal::call_in_set(set, address, false, regs);
}

bool m68k_call_whole(const M68kCallSet& set, uint32_t address, M68kRegs& regs) {
    if (m68k_call_known_stand_in) address = m68k_call_known_stand_in(set, address);
    return registry_internal::call_in_set(set, address, true, regs);
}

void m68k_fatal(const char* text, uint32_t address) {
    // Runs first because m68k_fatal_stop ends the process: afterwards a test could neither record
    // the text nor hand control over.
    if (m68k_fatal_hook) m68k_fatal_hook(text, address);
    m68k_fatal_stop(text, address);
}
