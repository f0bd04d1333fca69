// Computed calls by 68000 address.
#include <gtest/gtest.h>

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
[[gnu::noinline]] uint32_t add_seven(uint32_t v) { return v + 7; }
volatile uint32_t seven_argument = 1;

// The sweep cuts a routine's native function for the calls made by its name; the cut holds
// until it is restored, and with room for a jump it counts its runs.
TEST(Registry, ACutFunctionReturnsAtOnceUntilRestored) {
    struct Case {
        size_t room;
        bool counted;
    } cases[] = {{16, true}, {5, true}, {4, false}, {3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        ASSERT_EQ(add_seven(seven_argument), 8u); // the control row: the function works
        uint64_t runs = native_cut_runs();
        cut_native_function(reinterpret_cast<void*>(&add_seven), c.room);
        EXPECT_EQ(add_seven(seven_argument), 0u);
        EXPECT_EQ(add_seven(seven_argument), 0u);
        EXPECT_EQ(native_cut_runs() - runs, c.counted ? 2u : 0u);
        restore_native_function();
        EXPECT_EQ(add_seven(seven_argument), 8u);
    }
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
