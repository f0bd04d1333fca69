#include "tests/support/routine_stand_ins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

// The addresses of VORLANE_DO_NOTHING_AT, the one of this run of the cases, and how often its
// stand-in ran.
bool do_nothing_set;
std::vector<uint32_t> do_nothing_list;
uint32_t do_nothing_address;
uint64_t do_nothing_runs;

void do_nothing(M68kRegs&) { ++do_nothing_runs; }

// Run i of the cases (--gtest_repeat) takes address i; every case starts with the stand-in in
// place: a table built anew (after a registration of a case's own) starts from the
// registrations again.
class DoNothingListener : public testing::EmptyTestEventListener {
    void OnTestIterationStart(const testing::UnitTest&, int iteration) override {
        do_nothing_set = false;
        restore_routine(do_nothing_address);
        do_nothing_address = do_nothing_list[size_t(iteration) % do_nothing_list.size()];
        do_nothing_set = true;
        do_nothing_runs = 0;
    }
    void OnTestStart(const testing::TestInfo&) override {
        stand_in_routine(do_nothing_address, do_nothing);
    }
    void OnTestIterationEnd(const testing::UnitTest& unit, int) override {
        fprintf(stderr, "vorlane: the do-nothing routine at %06" PRIX32 " ran %" PRIu64
                " times; %d cases failed\n", do_nothing_address, do_nothing_runs,
                unit.failed_test_count());
    }
};

// A whole hex number of at most six digits, with or without "0x"; false for anything else.
bool parse_address(const std::string& text, uint32_t& address) {
    size_t from = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') ? 2 : 0;
    size_t n = text.size() - from;
    if (n == 0 || n > 6 || text.find_first_not_of("0123456789abcdefABCDEF", from) != text.npos)
        return false;
    address = uint32_t(strtoul(text.c_str() + from, nullptr, 16));
    return true;
}

// The addresses of VORLANE_DO_NOTHING_AT, separated by commas; false when it is not set.
bool install_do_nothing() {
    const char* text = getenv("VORLANE_DO_NOTHING_AT");
    if (!text) return false;
    std::string list = text;
    for (size_t from = 0; from <= list.size();) {
        size_t comma = std::min(list.find(',', from), list.size());
        uint32_t address;
        if (!parse_address(list.substr(from, comma - from), address)) {
            fprintf(stderr, "vorlane: VORLANE_DO_NOTHING_AT is not a list of 68000 addresses: %s\n",
                    text);
            exit(2);
        }
        do_nothing_list.push_back(address);
        from = comma + 1;
    }
    do_nothing_address = do_nothing_list[0];
    testing::UnitTest::GetInstance()->listeners().Append(new DoNothingListener);
    return true;
}

} // namespace

// Before main: GoogleTest's main runs the listener from the first case on.
[[maybe_unused]] static const bool do_nothing_installed = install_do_nothing();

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
    if (do_nothing_set && address == do_nothing_address) {
        stand_in_routine(address, do_nothing);
        return;
    }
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
