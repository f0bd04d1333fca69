#include "tests/support/routine_stand_ins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "board/m68k.h"
#include "board/registry_internal.h"
#include "board/runtime_internal.h"

using namespace registry_internal;

// The board's fatal-stop hook, in the test programs that link the board's replacements.
extern void (*m68k_fatal_hook)(const char* text, uint32_t address) __attribute__((weak));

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

// With the stand-in at the reset entry, the entry returns at once and the board stops the
// program ("the program came to its end"): the case fails there instead, and the game task
// idles from frame to frame, so that the other cases still run and the run writes its result.
void idle_after_end(M68kRegs&) {
    for (;;) m68k_yield_frame();
}
void fail_case_at_the_end(const char* text, uint32_t) {
    if (strncmp(text, "the program came to its end", 27) != 0) return;
    ADD_FAILURE() << "68000 stopped: " << text;
    m68k_hand_over(idle_after_end, M68kRegs{});
}

// VORLANE_CUT_NATIVE: for run i, the native function to cut to an immediate return, so that
// also the calls made by its name (from another routine or from a case) do nothing. Each entry
// is "-" (none) or "OFFSET/ROOM": the function's distance in bytes from routine_cut_anchor
// (hex, "-" in front when it lies before it) and the bytes it may overwrite there (hex).
struct NativeCut {
    bool set = false;
    ptrdiff_t offset = 0;
    size_t room = 0;
};
std::vector<NativeCut> cut_list;
unsigned char* cut_at;
unsigned char cut_saved[5];
size_t cut_length;
uint64_t cut_runs;

} // namespace

// The anchor the offsets are measured from, and what a cut function jumps to: it counts the
// run and returns 0 to the cut function's caller.
extern "C" [[gnu::noinline, gnu::used]] uint64_t routine_cut_anchor() {
    ++cut_runs;
    return 0;
}

namespace {

// Makes the pages of [at, at + n) writable (or executable again).
void protect(unsigned char* at, size_t n, int mode) {
    uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    uintptr_t from = uintptr_t(at) & ~(page - 1);
    uintptr_t to = (uintptr_t(at) + n + page - 1) & ~(page - 1);
    if (mprotect(reinterpret_cast<void*>(from), to - from, mode) != 0) {
        perror("vorlane: cannot change the protection of the program's code");
        exit(2);
    }
}

// True when [at, at + n) shares a page with the first bytes of the cut's own code, which runs
// while the page it writes is not executable: every function on the way from a cut or a
// restore to the write, the writer itself included (a function of its own where the compiler
// does not inline it).
bool shares_page_with_cut_code(unsigned char* at, size_t n) {
    uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    uintptr_t from = uintptr_t(at) & ~(page - 1);
    uintptr_t to = (uintptr_t(at) + n + page - 1) & ~(page - 1);
    const uintptr_t own[] = {uintptr_t(&protect), uintptr_t(&write_native_code),
                             uintptr_t(&cut_native_function), uintptr_t(&restore_native_function)};
    for (uintptr_t code : own) {
        uintptr_t first = code & ~(page - 1);
        uintptr_t last = (code + 1024 + page - 1) & ~(page - 1);
        if (first < to && from < last) return true;
    }
    return false;
}

} // namespace

void write_native_code(unsigned char* at, const unsigned char* bytes, size_t length) {
    protect(at, length, PROT_READ | PROT_WRITE);
    memcpy(at, bytes, length);
    protect(at, length, PROT_READ | PROT_EXEC);
}

const char* cut_native_function(void* function, size_t room) {
#if defined(__x86_64__)
    auto* at = static_cast<unsigned char*>(function);
    if (shares_page_with_cut_code(at, room < 5 ? room : 5))
        return "the function shares a page of code with the cut itself";
    unsigned char code[5];
    size_t length;
    if (room == 0) return "the function has no room for a return";
    if (room >= 5) {
        int64_t distance = reinterpret_cast<unsigned char*>(&routine_cut_anchor) - (at + 5);
        if (distance < INT32_MIN || distance > INT32_MAX)
            return "the function lies farther from routine_cut_anchor than a jump reaches";
        int32_t rel = int32_t(distance);
        code[0] = 0xE9; // jmp rel32
        memcpy(code + 1, &rel, 4);
        length = 5;
    } else if (room >= 3) {
        code[0] = 0x31; // xor eax,eax
        code[1] = 0xC0;
        code[2] = 0xC3; // ret
        length = 3;
    } else {
        code[0] = 0xC3;
        length = 1;
    }
    restore_native_function();
    cut_at = at;
    cut_length = length;
    memcpy(cut_saved, cut_at, cut_length);
    write_native_code(cut_at, code, cut_length);
    return nullptr;
#else
    (void)function;
    (void)room;
    return "the cut writes x86-64 code, and this program is not built for x86-64";
#endif
}

void restore_native_function() {
    if (!cut_at) return;
    write_native_code(cut_at, cut_saved, cut_length);
    cut_at = nullptr;
}

uint64_t native_cut_runs() { return cut_runs; }

namespace {

// Cuts the function of `cut` for one run of the cases; a cut it cannot make ends the program.
void cut_native(const NativeCut& cut, uint32_t address) {
    if (!cut.set) return;
    const char* refused = cut_native_function(
        reinterpret_cast<unsigned char*>(&routine_cut_anchor) + cut.offset, cut.room);
    if (refused) {
        fprintf(stderr, "vorlane: cannot cut the native function of %06" PRIX32 ": %s\n", address,
                refused);
        exit(2);
    }
}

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
        cut_runs = 0;
        restore_native_function();
        if (!cut_list.empty())
            cut_native(cut_list[size_t(iteration) % cut_list.size()], do_nothing_address);
    }
    void OnTestStart(const testing::TestInfo&) override {
        stand_in_routine(do_nothing_address, do_nothing);
        if (&m68k_fatal_hook && do_nothing_address == m68k_reset_entry_address)
            m68k_fatal_hook = fail_case_at_the_end;
    }
    void OnTestEnd(const testing::TestInfo&) override {
        if (&m68k_fatal_hook && m68k_fatal_hook == fail_case_at_the_end) m68k_fatal_hook = nullptr;
    }
    void OnTestIterationEnd(const testing::UnitTest& unit, int) override {
        restore_native_function();
        fprintf(stderr, "vorlane: the do-nothing routine at %06" PRIX32 " ran %" PRIu64
                " times; %d cases failed\n", do_nothing_address, do_nothing_runs + cut_runs,
                unit.failed_test_count());
    }
};

// Whether `text` from `from` on is hex digits only (also when it is empty).
bool hex_digits(const std::string& text, size_t from = 0) {
    return text.find_first_not_of("0123456789abcdefABCDEF", from) == text.npos;
}

// The items of a list separated by commas (an empty text is one empty item).
std::vector<std::string> comma_items(const std::string& list) {
    std::vector<std::string> items;
    for (size_t from = 0; from <= list.size();) {
        size_t comma = std::min(list.find(',', from), list.size());
        items.push_back(list.substr(from, comma - from));
        from = comma + 1;
    }
    return items;
}

// A whole hex number of at most six digits, with or without "0x"; false for anything else.
bool parse_address(const std::string& text, uint32_t& address) {
    size_t from = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') ? 2 : 0;
    size_t n = text.size() - from;
    if (n == 0 || n > 6 || !hex_digits(text, from)) return false;
    address = uint32_t(strtoul(text.c_str() + from, nullptr, 16));
    return true;
}

// The entries of VORLANE_CUT_NATIVE, one for each address of VORLANE_DO_NOTHING_AT.
void read_native_cuts(const char* text) {
    for (const std::string& item : comma_items(text)) {
        NativeCut cut;
        if (item != "-") {
            size_t slash = item.find('/');
            bool before = !item.empty() && item[0] == '-';
            std::string distance = item.substr(before ? 1 : 0, slash - (before ? 1 : 0));
            std::string room = slash == item.npos ? "" : item.substr(slash + 1);
            if (slash == item.npos || distance.empty() || room.empty() || !hex_digits(distance) ||
                !hex_digits(room)) {
                fprintf(stderr, "vorlane: VORLANE_CUT_NATIVE is not a list of cuts: %s\n", text);
                exit(2);
            }
            cut.set = true;
            cut.offset = ptrdiff_t(strtoull(distance.c_str(), nullptr, 16)) * (before ? -1 : 1);
            cut.room = size_t(strtoull(room.c_str(), nullptr, 16));
        }
        cut_list.push_back(cut);
    }
    if (cut_list.size() != do_nothing_list.size()) {
        fprintf(stderr, "vorlane: VORLANE_CUT_NATIVE has %zu entries for %zu addresses\n",
                cut_list.size(), do_nothing_list.size());
        exit(2);
    }
}

// The addresses of VORLANE_DO_NOTHING_AT, separated by commas; false when it is not set.
bool install_do_nothing() {
    const char* text = getenv("VORLANE_DO_NOTHING_AT");
    if (!text) return false;
    for (const std::string& item : comma_items(text)) {
        uint32_t address;
        if (!parse_address(item, address)) {
            fprintf(stderr, "vorlane: VORLANE_DO_NOTHING_AT is not a list of 68000 addresses: %s\n",
                    text);
            exit(2);
        }
        do_nothing_list.push_back(address);
    }
    do_nothing_address = do_nothing_list[0];
    if (const char* cuts = getenv("VORLANE_CUT_NATIVE")) read_native_cuts(cuts);
    testing::UnitTest::GetInstance()->listeners().Append(new DoNothingListener);
    return true;
}

// VORLANE_LIST_ROUTINES: as the program starts (once every registration is made), one line on
// stdout for each registration, with the distance of its thunk from routine_cut_anchor.
class RoutineListListener : public testing::EmptyTestEventListener {
    void OnTestProgramStart(const testing::UnitTest&) override {
        list_registered_routines(stdout);
        fflush(stdout);
    }
};

bool install_routine_list() {
    if (!getenv("VORLANE_LIST_ROUTINES")) return false;
    testing::UnitTest::GetInstance()->listeners().Append(new RoutineListListener);
    return true;
}

} // namespace

// Before main: GoogleTest's main runs the listeners from the start of the program on.
[[maybe_unused]] static const bool do_nothing_installed = install_do_nothing();
[[maybe_unused]] static const bool routines_listed = install_routine_list();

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

void list_registered_routines(FILE* out) {
    auto anchor = reinterpret_cast<intptr_t>(&routine_cut_anchor);
    for (const M68kRoutineRegistration* r = registration_head; r; r = r->next) {
        intptr_t distance = reinterpret_cast<intptr_t>(r->thunk) - anchor;
        fprintf(out, "vorlane: routine %06" PRIX32 " thunk %s%" PRIXPTR "\n",
                r->address & 0xFFFFFF, distance < 0 ? "-" : "",
                uintptr_t(distance < 0 ? -distance : distance));
    }
}

const char* m68k_registry_name(uint32_t address) {
    const Entry* e = find(address);
    return e ? e->name : nullptr;
}
