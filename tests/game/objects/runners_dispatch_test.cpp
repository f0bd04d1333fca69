// The dispatch set and the draw-key and idle handlers of the runners.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/flow/flow.h"
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "tests/support/harness.h"

using namespace runner;

namespace {

constexpr uint32_t obj = 0xFF0760; // a group-7 slot

// The set is checked against the registry built just before, so the build has to come first. A set
// address without a registered routine shows up as a null lookup.
TEST(RunnerDispatch, TheSetHoldsEveryHandlerOnceSortedAndRegistered) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    const char* error = m68k_registry_build();
    EXPECT_EQ(error, nullptr) << error;
    const M68kCallSet& set = object_handler_set;
    ASSERT_EQ(set.count, 291u);
    // Sorting puts equal addresses side by side, so the search for adjacent equals that follows
    // finds a duplicate anywhere in the set only while this check holds.
    EXPECT_TRUE(std::is_sorted(set.addresses, set.addresses + set.count));
    EXPECT_EQ(std::adjacent_find(set.addresses, set.addresses + set.count),
              set.addresses + set.count);
    for (size_t i = 0; i < set.count; ++i)
        EXPECT_NE(m68k_registry_lookup(set.addresses[i]), nullptr)
            << std::hex << set.addresses[i] << " has no routine";
    for (uint32_t a : {0x0016F6u, 0x00173Au, 0x00D62Cu, 0x026B10u, 0x06A0BCu, 0x074AC2u, 0x07734Au})
        EXPECT_TRUE(set.contains(a)) << std::hex << a;
    // Routines reached by other call sites are not object handlers.
    for (uint32_t a : {0x00E15Eu, 0x011F24u, 0x00165Eu, 0x062D71u}) EXPECT_FALSE(set.contains(a));
}

TEST(RunnerDispatch, BareReturnsShareOneRoutineAndChargeTheReturn) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    const uint32_t bare[] = {0x00DF36, 0x01BCCE, 0x0200B8, 0x02EB18,
                             0x063064, 0x06647E, 0x06753A, 0x06A0BC};
    for (uint32_t a : bare) {
        // Comparing the looked-up pointers shows that the eight addresses lead to one routine, not
        // to eight that merely behave alike.
        EXPECT_EQ(m68k_registry_lookup(a), m68k_registry_lookup(bare[0]));
        M68kRegs regs{};
        h.mark();
        call_object_handler(a, regs);
        EXPECT_EQ(h.cycles(), 16u) << std::hex << a;
    }
    M68kRegs regs{};
    h.mark();
    // Zero cycles mean that nothing ran: even a bare return would have charged 16.
    call_object_handler(0x0012345, regs); // not in the set
    EXPECT_EQ(h.cycles(), 0u);
    // A long whose high byte is set names no handler, though its low 24 bits name a bare return.
    for (uint32_t high : {0x01000000u, 0x80000000u, 0xFF000000u}) {
        h.mark();
        call_object_handler(high | bare[0], regs);
        EXPECT_EQ(h.cycles(), 0u) << std::hex << (high | bare[0]);
    }
}

TEST(RunnerDispatch, DrawKeyFromYHandlerIsTheServiceWithCallAndReturn) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    // The service is first called directly, to learn its cost and the key it gives for this slot.
    h.ram.w32(obj + slot::y, 0x12345678);
    h.ram.w8(obj + slot::sprite_attr, 0x20);
    uint32_t d6 = 0, d7 = 0;
    h.mark();
    set_draw_key_from_y(d6, d7, obj);
    uint64_t service = h.cycles();
    uint16_t key = h.ram.r16(obj + slot::draw_key);
    // The key is cleared so that the comparison below can pass only if the handler writes it
    // again.
    h.ram.w16(obj + slot::draw_key, 0);
    M68kRegs regs{};
    regs.a[object_register] = obj;
    h.mark();
    call_object_handler(0x00DF32, regs);
    // The handler costs a bsr.w (18) and an rts (16) on top of the service itself.
    EXPECT_EQ(h.cycles(), 18 + 16 + service);
    EXPECT_EQ(h.ram.r16(obj + slot::draw_key), key);
}

} // namespace
