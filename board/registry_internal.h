// The registry's table and the computed-call step, for the board's own files and for the tests'
// support library (which stands routines in for others). Not for other subsystems.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/registry.h"

namespace registry_internal {

struct Entry {
    uint32_t address;
    M68kThunk thunk;
    const char* name;
};

// The registrations, the latest first.
extern M68kRoutineRegistration* registration_head;

// The built table, sorted by address with each address once; `built` is cleared by every
// registration made after a build, and m68k_registry_build then builds the table anew.
extern Entry* entries;
extern size_t entry_count;
extern bool built;

// The entry at a 68000 address (its high byte ignored), or null; builds the table first.
inline Entry* find(uint32_t address) {
    if (!built) m68k_registry_build();
    address &= 0xFFFFFF;
    size_t lo = 0, hi = entry_count;
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (entries[mid].address < address)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < entry_count && entries[lo].address == address) return &entries[lo];
    return nullptr;
}

// True when the sorted list holds the value.
inline bool list_holds(const uint32_t* list, size_t count, uint32_t value) {
    size_t lo = 0, hi = count;
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (list[mid] < value)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < count && list[lo] == value;
}

// The computed call once its address is known: runs the routine registered there when the
// call site's set holds the address (all 32 bits of it when `whole`, else the low 24).
inline bool call_in_set(const M68kCallSet& set, uint32_t address, bool whole, M68kRegs& regs) {
    if (!list_holds(set.addresses, set.count, whole ? address : address & 0xFFFFFF)) return false;
    const Entry* e = find(address);
    if (!e) return false;
    e->thunk(regs);
    return true;
}

} // namespace registry_internal
