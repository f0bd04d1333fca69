// Computed calls by 68000 address.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

#include "board/registry.h"
#include "tests/support/replacements/board.h"
#include "tests/support/routine_stand_ins.h"

namespace {

int calls_a, calls_b;
void routine_a(M68kRegs& r) { calls_a++; r.d[0] = 0xA; }
void routine_b(M68kRegs& r) { calls_b++; r.a[0] = 0xB; }
void routine_b_stand_in(M68kRegs& r) { r.d[1] = 0x5E; }
M68K_ROUTINE(0x010000, routine_a);
M68K_ROUTINE(0x010010, routine_b);
M68K_ROUTINE(0x010020, routine_a); // a folded routine at a second address
M68K_ROUTINE(0x010010, routine_b); // the same registration twice is harmless
int calls_shared;
void shared_routine(M68kRegs& r) { calls_shared++; r.d[2] = 0x5; }
M68K_SHARED_ROUTINE(0x010040, shared_routine);

TEST(Registry, FindsRoutinesByAddress) {
    ASSERT_EQ(m68k_registry_build(), nullptr);
    EXPECT_EQ(m68k_registry_lookup(0x010000), &m68k_thunk<routine_a>);
    EXPECT_EQ(m68k_registry_lookup(0x010020), &m68k_thunk<routine_a>);
    // upper address bits ignored
    EXPECT_EQ(m68k_registry_lookup(0xFF010010), &m68k_thunk<routine_b>);
    EXPECT_EQ(m68k_registry_lookup(0x010002), nullptr);
    EXPECT_STREQ(m68k_registry_name(0x010010), "routine_b");
}

TEST(Registry, CallSitesRunOnlyTheirKnownAddresses) {
    static const uint32_t known[] = {0x010000, 0x010030};
    M68kCallSet set{known, 2};
    M68kRegs regs{};
    calls_a = calls_b = 0;
    EXPECT_TRUE(m68k_call_known(set, 0x010000, regs));
    EXPECT_EQ(regs.d[0], 0xAu);
    // Registered but not known at this site: runs nothing.
    EXPECT_FALSE(m68k_call_known(set, 0x010010, regs));
    // Known but with no routine: runs nothing.
    EXPECT_FALSE(m68k_call_known(set, 0x010030, regs));
    EXPECT_EQ(calls_a, 1);
    EXPECT_EQ(calls_b, 0);
}

// A computed call ignores the high byte of its address, as the 68000's 24-bit address bus does;
// a whole-long dispatch runs only an address that equals a member of its set.
TEST(Registry, OnlyTheWholeLongFormRefusesAHighByte) {
    static const uint32_t known[] = {0x010000, 0x010010};
    M68kCallSet set{known, 2};
    struct Case {
        uint32_t address;
        bool bus_form_runs;
        bool whole_form_runs;
    } cases[] = {
        {0x00010000, true, true},   // plain address: both run it
        {0x01010000, true, false},  // high byte 0x01
        {0xFF010010, true, false},  // high byte 0xFF
        {0x01010002, false, false}, // low bits name no member
    };
    for (const Case& c : cases) {
        M68kRegs regs{};
        EXPECT_EQ(set.contains(c.address), c.bus_form_runs) << std::hex << c.address;
        EXPECT_EQ(set.contains_whole(c.address), c.whole_form_runs) << std::hex << c.address;
        calls_a = calls_b = 0;
        EXPECT_EQ(m68k_call_known(set, c.address, regs), c.bus_form_runs) << std::hex << c.address;
        EXPECT_EQ(calls_a + calls_b, c.bus_form_runs ? 1 : 0) << std::hex << c.address;
        calls_a = calls_b = 0;
        EXPECT_EQ(m68k_call_whole(set, c.address, regs), c.whole_form_runs)
            << std::hex << c.address;
        EXPECT_EQ(calls_a + calls_b, c.whole_form_runs ? 1 : 0) << std::hex << c.address;
    }
}

// A shared routine runs from every call site, whether its set lists it or not; a plain routine
// only from the sites that list it. The whole-long form still refuses a high byte.
TEST(Registry, SharedRoutinesRunFromEverySet) {
    static const uint32_t known[] = {0x010000};
    static const uint32_t listing[] = {0x010040};
    M68kCallSet set{known, 1}, listing_set{listing, 1};
    struct Case {
        const M68kCallSet* set;
        uint32_t address;
        bool known_runs, whole_runs;
        int shared, plain; // the routine's calls by the two forms together
    } cases[] = {
        {&set, 0x010040, true, true, 2, 0},         // shared, not listed
        {&listing_set, 0x010040, true, true, 2, 0}, // shared and listed
        {&set, 0x010010, false, false, 0, 0},       // plain, not listed
        {&set, 0x010000, true, true, 0, 2},         // plain, listed
        {&set, 0xFF010040, true, false, 1, 0},      // shared, high byte set
        {&set, 0x010042, false, false, 0, 0},       // no routine there
    };
    for (const Case& c : cases) {
        M68kRegs regs{};
        calls_a = calls_b = calls_shared = 0;
        EXPECT_EQ(m68k_call_known(*c.set, c.address, regs), c.known_runs) << std::hex << c.address;
        EXPECT_EQ(m68k_call_whole(*c.set, c.address, regs), c.whole_runs) << std::hex << c.address;
        EXPECT_EQ(calls_shared, c.shared) << std::hex << c.address;
        EXPECT_EQ(calls_a + calls_b, c.plain) << std::hex << c.address;
    }
}

// A stand-in for the computed calls picks the address each call runs; the set still decides.
uint32_t stand_in_address;
uint32_t stand_in(const M68kCallSet&, uint32_t) { return stand_in_address; }

TEST(Registry, AStandInChoosesTheAddressACallRuns) {
    static const uint32_t known[] = {0x010000, 0x010010};
    M68kCallSet set{known, 2};
    M68kRegs regs{};
    calls_a = calls_b = 0;
    m68k_call_known_stand_in = stand_in;
    stand_in_address = 0x010010;
    bool ran_b = m68k_call_known(set, 0x010000, regs);
    stand_in_address = 0x010020; // registered, but not known at this site
    bool ran_other = m68k_call_known(set, 0x010000, regs);
    m68k_call_known_stand_in = nullptr;
    EXPECT_TRUE(ran_b);
    EXPECT_FALSE(ran_other);
    EXPECT_EQ(calls_a, 0);
    EXPECT_EQ(calls_b, 1);
    EXPECT_TRUE(m68k_call_known(set, 0x010000, regs)) << "without the stand-in, the call's own";
    EXPECT_EQ(calls_a, 1);
}

// A routine of a test stands in where one is registered and where none is; restored, each
// address runs what its registrations give it again.
TEST(Registry, AStandInRunsUntilItsAddressIsRestored) {
    static const uint32_t known[] = {0x010000, 0x010008, 0x010010};
    M68kCallSet set{known, 3};
    struct Case {
        uint32_t address;
        int a_runs_restored; // calls of routine_a by the restored address
        int b_runs_restored;
        bool runs_restored;
    } cases[] = {
        {0x010000, 1, 0, true},  // registered: routine_a again
        {0x010008, 0, 0, false}, // none registered: nothing again
        {0x010010, 0, 1, true},  // registered: routine_b again
    };
    for (const Case& c : cases) {
        M68kRegs regs{};
        calls_a = calls_b = 0;
        stand_in_routine(c.address | 0xFF000000u, routine_b_stand_in); // high byte ignored
        EXPECT_TRUE(m68k_call_known(set, c.address, regs)) << std::hex << c.address;
        EXPECT_EQ(regs.d[1], 0x5Eu) << std::hex << c.address;
        EXPECT_EQ(calls_a + calls_b, 0) << std::hex << c.address;
        EXPECT_EQ(m68k_registry_lookup(0x010004), nullptr) << "no neighbour gained a routine";
        restore_routine(c.address);
        regs = {};
        EXPECT_EQ(m68k_call_known(set, c.address, regs), c.runs_restored) << std::hex << c.address;
        EXPECT_EQ(regs.d[1], 0u) << std::hex << c.address;
        EXPECT_EQ(calls_a, c.a_runs_restored) << std::hex << c.address;
        EXPECT_EQ(calls_b, c.b_runs_restored) << std::hex << c.address;
    }
    EXPECT_STREQ(m68k_registry_name(0x010010), "routine_b");
    EXPECT_EQ(m68k_registry_lookup(0x010008), nullptr);
}

// A routine called by its name, as another routine or a case calls it; the argument comes
// through a volatile so that no call is folded away.
int add_seven_runs;
[[gnu::noinline]] uint32_t add_seven(uint32_t v) {
    ++add_seven_runs;
    return v + 7;
}
volatile uint32_t seven_argument = 1;

#if defined(__x86_64__)

// A function in pages of its own, starting where a jump from its start to routine_cut_anchor
// goes `jump` bytes: it returns 8 (mov eax,8; ret), as add_seven does for 1.
struct PlacedFunction {
    explicit PlacedFunction(int64_t jump) {
        auto anchor = reinterpret_cast<uintptr_t>(&routine_cut_anchor);
        auto at = uintptr_t(int64_t(anchor) - 5 - jump);
        uintptr_t page_size = uintptr_t(sysconf(_SC_PAGESIZE));
        uintptr_t page = at & ~(page_size - 1);
        length = 2 * page_size;
        pages = mmap(reinterpret_cast<void*>(page), length, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
        if (pages == MAP_FAILED || pages != reinterpret_cast<void*>(page)) {
            ADD_FAILURE() << "cannot map a page at " << std::hex << page;
            if (pages != MAP_FAILED) munmap(pages, length);
            pages = MAP_FAILED;
            return;
        }
        static const unsigned char code[] = {0xB8, 0x08, 0x00, 0x00, 0x00, 0xC3};
        memcpy(reinterpret_cast<void*>(at), code, sizeof code);
        mprotect(pages, length, PROT_READ | PROT_EXEC);
        function = reinterpret_cast<uint32_t (*)(uint32_t)>(at);
    }
    ~PlacedFunction() {
        if (pages != MAP_FAILED) munmap(pages, length);
    }
    PlacedFunction(const PlacedFunction&) = delete;
    PlacedFunction& operator=(const PlacedFunction&) = delete;

    void* pages = MAP_FAILED;
    size_t length = 0;
    uint32_t (*function)(uint32_t) = nullptr;
};

// The sweep cuts a routine's native function for the calls made by its name; the cut holds
// until it is restored, and with room for a jump (five bytes, the counter within the reach of
// a 32-bit distance) it counts its runs; with three it returns 0, with one it only returns. A
// cut with no room, or with room for the jump but out of its reach, is refused and the
// function works on.
TEST(Registry, ACutFunctionReturnsAtOnceUntilRestored) {
    constexpr int64_t here = 0; // add_seven itself, wherever it lies
    struct Case {
        const char* what;
        int64_t jump; // from the function's start to the counter, for a placed function
        size_t room;
        bool cut;
        bool returns_0; // else what the register holds: only the skipped work shows the cut
        bool counted;
    } cases[] = {
        {"room beyond the jump", here, 16, true, true, true},
        {"room for the jump", here, 5, true, true, true},
        {"a byte short of the jump", here, 4, true, true, false},
        {"room for xor and ret", here, 3, true, true, false},
        {"room for ret", here, 1, true, false, false},
        {"no room", here, 0, false, false, false},
        {"the farthest jump back", INT32_MIN, 16, true, true, true},
        {"a byte beyond the farthest jump back", int64_t(INT32_MIN) - 1, 16, false, false, false},
        {"the farthest jump on", INT32_MAX, 16, true, true, true},
        {"a byte beyond the farthest jump on", int64_t(INT32_MAX) + 1, 16, false, false, false},
        {"beyond a jump, room for xor and ret", int64_t(INT32_MAX) + 1, 3, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<PlacedFunction> placed;
        uint32_t (*function)(uint32_t) = add_seven;
        if (c.jump != here) {
            placed = std::make_unique<PlacedFunction>(c.jump);
            if (!placed->function) continue;
            function = placed->function;
        }
        ASSERT_EQ(function(seven_argument), 8u); // the function works
        uint64_t runs = native_cut_runs();
        const char* refused = cut_native_function(reinterpret_cast<void*>(function), c.room);
        EXPECT_EQ(refused == nullptr, c.cut) << (refused ? refused : "");
        int work = add_seven_runs;
        uint32_t first = function(seven_argument);
        uint32_t second = function(seven_argument);
        if (!c.cut) {
            EXPECT_EQ(first, 8u);
            EXPECT_EQ(second, 8u);
        } else if (c.returns_0) {
            EXPECT_EQ(first, 0u);
            EXPECT_EQ(second, 0u);
        }
        if (function == add_seven) {
            EXPECT_EQ(add_seven_runs - work, c.cut ? 0 : 2);
        }
        EXPECT_EQ(native_cut_runs() - runs, c.counted ? 2u : 0u);
        restore_native_function();
        EXPECT_EQ(function(seven_argument), 8u);
    }
}

// The cut's own code runs while the page it writes is not executable: a cut of any of its
// functions, the writer of the code among them, is refused, and each works on.
TEST(Registry, ACutOfTheCutsOwnCodeIsRefused) {
    const struct {
        const char* what;
        void* function;
    } cases[] = {
        {"the cut", reinterpret_cast<void*>(&cut_native_function)},
        {"the restore", reinterpret_cast<void*>(&restore_native_function)},
        {"the writer of the code", reinterpret_cast<void*>(&write_native_code)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const char* refused = cut_native_function(c.function, 16);
        EXPECT_STREQ(refused, "the function shares a page of code with the cut itself");
    }
    // The control: a function of the program is cut, and whole again after the restore.
    ASSERT_EQ(cut_native_function(reinterpret_cast<void*>(&add_seven), 3), nullptr);
    EXPECT_EQ(add_seven(seven_argument), 0u);
    restore_native_function();
    EXPECT_EQ(add_seven(seven_argument), 8u);
}

#else

// The cut writes x86-64 code: on another machine it is refused, and the function works on.
TEST(Registry, ACutIsRefusedOnAnotherMachine) {
    const char* refused = cut_native_function(reinterpret_cast<void*>(&add_seven), 16);
    EXPECT_NE(refused, nullptr);
    EXPECT_EQ(add_seven(seven_argument), 8u);
    restore_native_function();
}

#endif

// The sweep finds the native function of each registration through its thunk: the list gives
// each registered address the distance of its thunk from routine_cut_anchor.
TEST(Registry, TheListGivesEachAddressItsThunk) {
    auto distance = [](M68kThunk thunk) {
        intptr_t d = reinterpret_cast<intptr_t>(thunk) -
                     reinterpret_cast<intptr_t>(&routine_cut_anchor);
        char text[32];
        snprintf(text, sizeof text, "%s%" PRIXPTR, d < 0 ? "-" : "", uintptr_t(d < 0 ? -d : d));
        return std::string(text);
    };
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    ASSERT_NE(out, nullptr);
    list_registered_routines(out);
    fclose(out);
    std::string list(text, size);
    free(text);
    struct Case {
        const char* address;
        M68kThunk thunk;
    } cases[] = {
        {"010000", m68k_thunk<routine_a>},
        {"010010", m68k_thunk<routine_b>},
        {"010020", m68k_thunk<routine_a>}, // a folded routine at a second address
        {"010040", m68k_thunk<shared_routine>},
    };
    for (const Case& c : cases) {
        std::string line = std::string("vorlane: routine ") + c.address + " thunk " +
                           distance(c.thunk) + "\n";
        EXPECT_NE(list.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(list.find("vorlane: routine 010008 "), std::string::npos) << "none registered";
}

TEST(RegistryDeathTest, TwoRoutinesAtOneAddressAreRefused) {
    EXPECT_EXIT(
        {
            static M68kRoutineRegistration clash(0x010000, routine_b, "routine_b");
            const char* error = m68k_registry_build();
            fprintf(stderr, "%s\n", error ? error : "(none)");
            _exit(error ? 2 : 0);
        },
        testing::ExitedWithCode(2),
        "the routines routine_[ab] and routine_[ab] both start at 010000");
}

} // namespace
