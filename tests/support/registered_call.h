// A registered routine reached by its 68000 address, as a computed call (a jsr through a state
// table) reaches it: for tests of a state routine alone, its cycles read around the call.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "board/registry.h"

// Runs the routine registered at `address` with a0 := `a0` and the other registers of `regs`;
// the registers it leaves. No routine there fails the case and runs nothing.
inline M68kRegs call_registered(uint32_t address, uint32_t a0, M68kRegs regs = {}) {
    regs.a[0] = a0;
    M68kThunk routine = m68k_registry_lookup(address);
    if (routine == nullptr) {
        ADD_FAILURE() << "no routine registered at 0x" << std::hex << address;
        return regs;
    }
    routine(regs);
    return regs;
}
