#include "tests/support/routine_stand_ins.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "board/registry_internal.h"

using namespace registry_internal;

namespace {

// The first registration of an address in the list is the one a build keeps.
const M68kRoutineRegistration* registration_of(uint32_t address) {
    for (const M68kRoutineRegistration* r = registration_head; r; r = r->next)
        if (r->address == address) return r;
    return nullptr;
}

// The place of the first entry at or after `address`.
size_t place_of(uint32_t address) {
    return size_t(std::lower_bound(entries, entries + entry_count, address,
                                   [](const Entry& a, uint32_t v) { return a.address < v; }) -
                  entries);
}

} // namespace

void stand_in_routine(uint32_t address, M68kThunk thunk) {
    address &= 0xFFFFFF;
    if (Entry* e = find(address)) {
        e->thunk = thunk;
        return;
    }
    // An entry of its own, at its place in the sorted table.
    auto* grown = static_cast<Entry*>(realloc(entries, (entry_count + 1) * sizeof(Entry)));
    if (!grown) abort();
    entries = grown;
    size_t i = place_of(address);
    memmove(entries + i + 1, entries + i, (entry_count - i) * sizeof(Entry));
    entries[i] = {address, thunk, "stand-in", false};
    ++entry_count;
}

void restore_routine(uint32_t address) {
    address &= 0xFFFFFF;
    Entry* e = find(address);
    if (!e) return;
    if (const M68kRoutineRegistration* r = registration_of(address)) {
        e->thunk = r->thunk;
        e->name = r->name;
        return;
    }
    size_t i = size_t(e - entries);
    memmove(entries + i, entries + i + 1, (entry_count - i - 1) * sizeof(Entry));
    --entry_count;
}

const char* m68k_registry_name(uint32_t address) {
    const Entry* e = find(address);
    return e ? e->name : nullptr;
}
