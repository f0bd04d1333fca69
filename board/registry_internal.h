// The registry's table and the computed-call step, for the board's own files and for the tests'
// support library (which stands routines in for others). Not for other subsystems.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "board/registry.h"

namespace registry_internal {

struct Entry {
    uint32_t address;
    M68kThunk thunk;
    const char* name;
    bool every_call;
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
    Entry* end = entries + entry_count;
    Entry* e = std::lower_bound(entries, end, address,
                                [](const Entry& a, uint32_t v) { return a.address < v; });
    return e != end && e->address == address ? e : nullptr;
}

// The computed call once its address is known: runs the routine registered there when the
// call site's set holds the address (all 32 bits of it when `whole`, else the low 24), or when
// the routine there is a shared one.
inline bool call_in_set(const M68kCallSet& set, uint32_t address, bool whole, M68kRegs& regs) {
    bool listed = whole ? set.contains_whole(address) : set.contains(address);
    if (!listed && whole && address > 0xFFFFFF) return false;
    const Entry* e = find(address);
    if (!e || !(listed || e->every_call)) return false;
    e->thunk(regs);
    return true;
}

} // namespace registry_internal
