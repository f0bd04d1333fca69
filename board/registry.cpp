#include "board/registry.h"
#include "board/runtime.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

M68kRoutineRegistration* registration_head;

struct RegistryEntry {
    uint32_t address;
    M68kThunk thunk;
    const char* name;
};

RegistryEntry* entries;
size_t entry_count;
bool built;
const char* build_error;
char error_text[256];

} // namespace

M68kRoutineRegistration::M68kRoutineRegistration(uint32_t address_, M68kThunk thunk_,
                                                 const char* name_)
    : address(address_ & 0xFFFFFF), thunk(thunk_), name(name_), next(registration_head) {
    registration_head = this;
    built = false; // a registration after a build (a test's own) is taken in at the next build
}

const char* m68k_registry_build() {
    if (built) return build_error;
    size_t n = 0;
    for (auto* r = registration_head; r; r = r->next) ++n;
    free(entries);
    entries = static_cast<RegistryEntry*>(calloc(n ? n : 1, sizeof(RegistryEntry)));
    if (!entries) return "no memory for the routine registry";
    size_t i = 0;
    for (auto* r = registration_head; r; r = r->next) entries[i++] = {r->address, r->thunk, r->name};
    std::stable_sort(entries, entries + n,
                     [](const RegistryEntry& a, const RegistryEntry& b) { return a.address < b.address; });
    build_error = nullptr;
    size_t out = 0;
    for (size_t j = 0; j < n; ++j) {
        if (out > 0 && entries[out - 1].address == entries[j].address) {
            if (entries[out - 1].thunk != entries[j].thunk && !build_error) {
                snprintf(error_text, sizeof error_text, "the routines %s and %s both start at %06X",
                         entries[out - 1].name, entries[j].name, entries[j].address);
                build_error = error_text;
            }
            continue;
        }
        entries[out++] = entries[j];
    }
    entry_count = out;
    built = true;
    return build_error;
}

static const RegistryEntry* find_entry(uint32_t address) {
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

M68kThunk m68k_registry_lookup(uint32_t address) {
    const RegistryEntry* e = find_entry(address);
    return e ? e->thunk : nullptr;
}

const char* m68k_registry_name(uint32_t address) {
    const RegistryEntry* e = find_entry(address);
    return e ? e->name : nullptr;
}

size_t m68k_registry_count() {
    if (!built) m68k_registry_build();
    return entry_count;
}

bool M68kCallSet::contains(uint32_t address) const {
    return contains_whole(address & 0xFFFFFF);
}

bool M68kCallSet::contains_whole(uint32_t address) const {
    return std::binary_search(addresses, addresses + count, address);
}

uint32_t (*m68k_call_known_stand_in)(const M68kCallSet& set, uint32_t address) = nullptr;

namespace {

// Runs the routine registered at `address`, when there is one.
bool run_registered(uint32_t address, M68kRegs& regs) {
    M68kThunk thunk = m68k_registry_lookup(address);
    if (!thunk) return false;
    thunk(regs);
    return true;
}

} // namespace

bool m68k_call_known(const M68kCallSet& set, uint32_t address, M68kRegs& regs) {
    if (m68k_call_known_stand_in) address = m68k_call_known_stand_in(set, address);
    return set.contains(address) && run_registered(address, regs);
}

bool m68k_call_whole(const M68kCallSet& set, uint32_t address, M68kRegs& regs) {
    if (m68k_call_known_stand_in) address = m68k_call_known_stand_in(set, address);
    return set.contains_whole(address) && run_registered(address, regs);
}
