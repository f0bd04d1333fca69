/*
 * Static registration objects link themselves into a list, which a build flattens into an array
 * sorted by address; lookups then binary-search that array. Registering only links and clears the
 * flag, so the next build or lookup redoes the whole table.
 */
#include "board/registry.h"
#include "board/registry_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

const char* build_error;
char error_text[256];

} // namespace

namespace registry_internal {

// Zeroed before any constructor runs, so registrations may link in whatever order their files
// initialise.
M68kRoutineRegistration* registration_head;
Entry* entries;
size_t entry_count;
bool built;

} // namespace registry_internal

using namespace registry_internal;

M68kRoutineRegistration::M68kRoutineRegistration(uint32_t address_, M68kThunk thunk_,
                                                 const char* name_, bool every_call_)
    : address(address_ & 0xFFFFFF), thunk(thunk_), name(name_), every_call(every_call_),
      next(registration_head) {
    registration_head = this;
    built = false; // a registration after a build (a test's own) is taken in at the next build
}

const char* m68k_registry_build() {
    if (built) return build_error;
    size_t n = 0;
    for (auto* r = registration_head; r; r = r->next) ++n;
    // Entry pointers from an earlier find are dead from here on.
    free(entries);
    entry_count = 0;
    // At least one element, since calloc of zero may return null and pass for a failure.
    entries = static_cast<Entry*>(calloc(n ? n : 1, sizeof(Entry)));
    if (!entries) return "no memory for the routine registry";
    size_t i = 0;
    for (auto* r = registration_head; r; r = r->next)
        entries[i++] = {r->address, r->thunk, r->name, r->every_call};
    // Stability keeps the list's latest-first order among equal addresses, so the latest
    // registration's thunk and name survive the merge.
    std::stable_sort(entries, entries + n,
                     [](const Entry& a, const Entry& b) { return a.address < b.address; });
    build_error = nullptr;
    size_t out = 0;
    for (size_t j = 0; j < n; ++j) {
        if (out > 0 && entries[out - 1].address == entries[j].address) {
            entries[out - 1].every_call |= entries[j].every_call;
            // Only the first clash is reported, and the table is still completed.
            if (entries[out - 1].thunk != entries[j].thunk && !build_error) {
                snprintf(error_text, sizeof error_text, "the routines %s and %s both start at %06X",
                         entries[out - 1].name, entries[j].name, entries[j].address);
                build_error = error_text;
            }
            continue;
        }
        // Compacts in place: out never passes j, so addresses 100, 100, 200 end as two entries.
        entries[out++] = entries[j];
    }
    entry_count = out;
    built = true;
    return build_error;
}

M68kThunk m68k_registry_lookup(uint32_t address) {
    const Entry* e = find(address);
    return e ? e->thunk : nullptr;
}

bool M68kCallSet::contains(uint32_t address) const {
    return contains_whole(address & 0xFFFFFF);
}

bool M68kCallSet::contains_whole(uint32_t address) const {
    return std::binary_search(addresses, addresses + count, address);
}
