// The timed removal with a companion: the wait, the two frees, the hidden draw key, and a
// companion whose slot has gone to another type.
#include "tests/game/types/t04ccca/fixture.h"

using namespace t04ccca_test;

namespace {

constexpr uint16_t emitter_type = 0x0120;
constexpr uint16_t companion_record = 0x2CF0;
constexpr uint16_t companion_type = 0x0124;

class TimedRemovalTest : public BoardHooksTest {};

SyntheticRom removal_rom() {
    SyntheticRom rom;
    put_spawn_record(rom, companion_record, 0, 0, companion_type, 0x288, 0, 0, 0);
    return rom;
}

// The step in which the object's slot was freed (0 when never within `limit` steps) for a
// countdown of n, and whether the companion went with it.
struct Removal {
    int step;
    bool companion_freed;
};
Removal remove_after(RamView ram, uint16_t n, uint32_t link, int limit) {
    place(ram, own, emitter_type, 0x0C);
    ram.w16(own + slot::hit_cooldown, n);
    ram.w32(own + slot::link, link);
    for (int step = 1; step <= limit; ++step) {
        run_on([](M68kRegs& r) { free_with_link_on_timeout(r, companion_record); }, own);
        if (ram.r16(own + slot::handler_id) == 0)
            return {step, ram.r16(second + slot::handler_id) == 0};
        EXPECT_EQ(ram.r16(second + slot::handler_id), companion_type) << "step " << step;
    }
    return {0, false};
}

TEST_F(TimedRemovalTest, ACountdownOfNFreesBothSlotsInStepNPlusOne) {
    for (uint16_t n : {0, 1, 7}) {
        SyntheticRom rom = removal_rom();
        RoutineHarness h(rom);
        place(h.ram, second, companion_type);
        Removal got = remove_after(h.ram, n, second, 20);
        EXPECT_EQ(got.step, n + 1) << n;
        EXPECT_TRUE(got.companion_freed) << n;
        EXPECT_EQ(h.ram.r16(own + slot::hit_cooldown), 0xFFFF) << n;
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x0C) << "the state word stays";
    }
}

TEST_F(TimedRemovalTest, TheRemovalHidesTheObjectKeepingItsFlipBits) {
    SyntheticRom rom = removal_rom();
    RoutineHarness h(rom);
    h.ram.w16(own + slot::sprite_attr, 0x6A15); // flip bits 0x6000 kept
    h.ram.w16(own + slot::draw_key, 0x0123);
    remove_after(h.ram, 0, 0, 1);
    EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x6FFF);
}

struct Case {
    uint32_t link;
    uint16_t type_in_slot; // what the linked slot holds when the removal acts
};

TEST_F(TimedRemovalTest, ACompanionThatIsGoneOrReplacedIsLeftAlone) {
    for (Case c : {Case{0, companion_type}, Case{second, 0x0128}, Case{second, 0}}) {
        SyntheticRom rom = removal_rom();
        RoutineHarness h(rom);
        place(h.ram, second, c.type_in_slot);
        h.ram.w16(own + slot::hit_cooldown, 0);
        h.ram.w32(own + slot::link, c.link);
        place(h.ram, own, emitter_type, 0x0C);
        run_on([](M68kRegs& r) { free_with_link_on_timeout(r, companion_record); }, own);
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0) << c.link;
        EXPECT_EQ(h.ram.r16(second + slot::handler_id), c.type_in_slot) << c.link;
    }
}

TEST_F(TimedRemovalTest, AWaitingStepCostsTheCountdownItsBranchAndTheReturn) {
    SyntheticRom rom = removal_rom();
    RoutineHarness h(rom);
    place(h.ram, own, emitter_type, 0x0C);
    h.ram.w16(own + slot::hit_cooldown, 3);
    h.mark();
    run_on([](M68kRegs& r) { free_with_link_on_timeout(r, companion_record); }, own);
    EXPECT_EQ(h.cycles(), 16u + 10 + 16); // subq.w, bcc.s taken, rts
}

// The acting step: subq.w #1,$4A(a0) 16; bcc.s not taken 8; movea.l $40(a0),a1 16; clr.w (a1)
// 12; jsr set_draw_key_max 20 (move.w $14(a0),d7 12; andi.w #$6000,d7 8; ori.w #$0FFF,d7 8;
// move.w d7,$12(a0) 12; rts 16); clr.w (a0) 12; rts 16: 196 cycles, whatever the linked slot
// holds (the look at its type charges nothing).
TEST_F(TimedRemovalTest, TheActingStepTakesTheSameTimeWhateverTheLinkedSlotHolds) {
    for (Case c : {Case{second, companion_type}, Case{second, 0x0128}, Case{0, 0}}) {
        SyntheticRom rom = removal_rom();
        RoutineHarness h(rom);
        place(h.ram, second, c.type_in_slot);
        place(h.ram, own, emitter_type, 0x0C);
        h.ram.w32(own + slot::link, c.link);
        h.mark();
        run_on([](M68kRegs& r) { free_with_link_on_timeout(r, companion_record); }, own);
        EXPECT_EQ(h.cycles(), 16u + 8 + 16 + 12 + 20 + (12 + 8 + 8 + 12 + 16) + 12 + 16)
            << c.type_in_slot;
    }
}

TEST_F(TimedRemovalTest, TheEmitterEndStatesReachItByAddress) {
    for (uint32_t address : {0x04F37Cu, 0x04F4DCu, 0x04F610u, 0x04F744u}) {
        SyntheticRom rom = removal_rom();
        RoutineHarness h(rom);
        ASSERT_EQ(m68k_registry_build(), nullptr);
        place(h.ram, second, companion_type);
        place(h.ram, own, emitter_type, 0x0C);
        h.ram.w32(own + slot::link, second); // countdown 0: acts at once
        M68kRegs r{};
        r.a[0] = own;
        ASSERT_NE(m68k_registry_lookup(address), nullptr) << std::hex << address;
        m68k_registry_lookup(address)(r);
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0) << std::hex << address;
        EXPECT_EQ(h.ram.r16(second + slot::handler_id), 0) << std::hex << address;
    }
}

} // namespace
