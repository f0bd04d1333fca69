// The demonstration's input script: its coordinate waits end on equality, its counts act in the
// (n + 1)-th later call, it waits on the panel's state through demo_message_b_slot, and its
// last burst gives nine shot presses, then direction 1 with the shot, then alternation.
#include <vector>

#include "tests/game/types/t0708e8/fixture.h"

using namespace t0708e8_test;

namespace {

constexpr uint32_t script_table = 0x072A74;
constexpr uint32_t panel = other;
constexpr uint32_t player_1_x = player_1 + slot::x;
constexpr uint32_t player_1_y = player_1 + slot::y;

FamilyRom script_rom() {
    FamilyRom r;
    r.table(script_table,
            {0x072AF2, 0x072B00, 0x072B1E, 0x072B38, 0x072B58, 0x072B76, 0x072B96, 0x072BA6,
             0x072BC4, 0x072BDE, 0x072BF4, 0x072C12, 0x072C2C, 0x072C42, 0x072C58, 0x072C76,
             0x072CB0, 0x072CDC, 0x072CF2, 0x072D08, 0x072D1E, 0x072D34, 0x072D4A, 0x072D58,
             0x072D76, 0x072D90, 0x072DAC, 0x072DDE});
    return r;
}

uint16_t forced() { return ram_read16(core::forced_input_words); }
uint16_t state() { return ram_read16(object + slot::state); }
void step() { demo_input_script_update(object); }

// The script in `state`, the panel published in `panel_state`, player 1 at (x, y).
void start_at(uint16_t s, uint16_t panel_state = 0, uint16_t x = 0, uint16_t y = 0) {
    put_object(object, s);
    put_object(panel, panel_state);
    ram_write32(demo::demo_message_b_slot, panel);
    ram_write16(player_1_x, x);
    ram_write16(player_1_y, y);
    ram_write16(core::forced_input_words, 0);
}

TEST(DemoInputScript, PublishesItselfAndWaitsForThePanelsFirstMessage) {
    FamilyRom r = script_rom();
    FamilyTest t(r);
    start_at(0, 12);
    step();
    EXPECT_EQ(ram_read32(demo::demo_script_slot), object);
    EXPECT_EQ(state(), 4);
    step();
    EXPECT_EQ(state(), 4);
    ram_write16(panel + slot::state, 16);
    step();
    EXPECT_EQ(state(), 8);
    EXPECT_EQ(forced(), 0x0007);
}

// A panel wait (0x072B00) leaves on bne.s after cmpi.w #16 until the panel is in state 16:
// movea.l demo_message_b_slot,a1 20; move.w $20(a1),d0 12; cmpi.w #16,d0 8; then bne.s taken
// 10 and rts 16, or bne.s 8, move.w #7,forced_input_words 20, move.w #8,$20(a0) 16, rts 16.
TEST(DemoInputScript, APanelWaitBranchesOnThePanelsState) {
    struct Case {
        uint16_t panel_state, state;
        uint32_t tail;
    };
    const Case cases[] = {{12, 4, 10 + 16}, {17, 4, 10 + 16}, {16, 8, 8 + 20 + 16 + 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel_state);
        FamilyRom r = script_rom();
        FamilyTest t(r);
        start_at(4, c.panel_state);
        const uint32_t wait[] = {0x072B00};
        M68kRegs regs{};
        regs.a[0] = object;
        t.h.mark();
        ASSERT_TRUE(m68k_call_known({wait, 1}, 0x072B00, regs));
        EXPECT_EQ(state(), c.state);
        EXPECT_EQ(t.h.cycles(), 20 + 12 + 8 + c.tail);
    }
}

// The wait for the targets (0x072CB0) leaves on bne.s after cmpi.w #28 while the panel is in
// another state, and counts only when it is 28: move.w #0,forced_input_words 20; movea.l
// demo_message_b_slot,a1 20; move.w $20(a1),d0 12; cmpi.w #28,d0 8; then bne.s taken 10 and
// rts 16, or bne.s 8, subq.w #1,$30(a0) 16, bpl.s taken 10 and rts 16.
TEST(DemoInputScript, TheTargetWaitCountsOnlyInPanelState28) {
    struct Case {
        uint16_t panel_state;
        uint16_t countdown; // after the call
        uint32_t tail;
    };
    const Case cases[] = {{24, 5, 10 + 16}, {29, 5, 10 + 16}, {28, 4, 8 + 16 + 10 + 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel_state);
        FamilyRom r = script_rom();
        FamilyTest t(r);
        start_at(64, c.panel_state);
        ram_write16(object + 0x30, 5);
        const uint32_t wait[] = {0x072CB0};
        M68kRegs regs{};
        regs.a[0] = object;
        t.h.mark();
        ASSERT_TRUE(m68k_call_known({wait, 1}, 0x072CB0, regs));
        EXPECT_EQ(ram_read16(object + 0x30), c.countdown);
        EXPECT_EQ(t.h.cycles(), 20 + 20 + 12 + 8 + c.tail);
    }
}

TEST(DemoInputScript, APanelWaitReadsTheObjectThatDemoMessageBSlotNames) {
    FamilyRom r = script_rom();
    FamilyTest t(r);
    start_at(4, 16);
    ram_write32(demo::demo_message_b_slot, 0);
    step();
    EXPECT_EQ(state(), 4);
    ram_write32(demo::demo_message_b_slot, object); // names the script itself, in state 4
    step();
    EXPECT_EQ(state(), 4);
    ram_write32(demo::demo_message_b_slot, panel);
    step();
    EXPECT_EQ(state(), 8);
}

TEST(DemoInputScript, EqualityEndsEveryCoordinateWait) {
    struct Case {
        uint16_t state;
        bool on_x;
        uint16_t short_of, at;
        uint16_t next, word;
    };
    for (Case c : {Case{8, true, 477, 476, 12, 0x0001}, Case{12, false, 351, 352, 16, 0xFF10},
                   Case{20, true, 499, 500, 24, 0x0001}, Case{32, true, 523, 524, 36, 0x0001},
                   Case{44, true, 547, 548, 48, 0x0001}, Case{60, false, 467, 468, 64, 0x0002},
                   Case{96, true, 575, 576, 100, 0x0001}}) {
        FamilyRom r = script_rom();
        FamilyTest t(r);
        start_at(c.state);
        ram_write16(c.on_x ? player_1_x : player_1_y, c.short_of);
        step();
        EXPECT_EQ(state(), c.state) << c.state;
        EXPECT_EQ(forced(), 0) << c.state;
        ram_write16(c.on_x ? player_1_x : player_1_y, c.at);
        step();
        EXPECT_EQ(state(), c.next) << c.state;
        EXPECT_EQ(forced(), c.word) << c.state;
    }
}

TEST(DemoInputScript, TheWalkToTheTargetsSetsTheScriptedWalkBitOnlyWhileItTests) {
    FamilyRom r = script_rom();
    FamilyTest t(r);
    start_at(60, 0, 0, 468);
    ram_write8(player_1 + player_slot::player_state_bits, 0x80);
    step();
    EXPECT_EQ(state(), 64);
    EXPECT_EQ(ram_read16(object + 0x30), 144);
    EXPECT_EQ(ram_read8(player_1 + player_slot::player_state_bits), 0x80);
}

TEST(DemoInputScript, ACountOf8ActsOnTheNinthCallWithNoInputBetween) {
    FamilyRom r = script_rom();
    FamilyTest t(r);
    start_at(12, 0, 0, 352);
    step();
    EXPECT_EQ(forced(), 0xFF10);
    for (int call = 1; call <= 8; ++call) {
        step();
        EXPECT_EQ(forced(), 0xFFFF) << call;
        EXPECT_EQ(state(), 16) << call;
    }
    step();
    EXPECT_EQ(forced(), 0x0003);
    EXPECT_EQ(state(), 20);
}

TEST(DemoInputScript, CountsOf64_37And128ActInCalls65_38And129) {
    struct Case {
        uint16_t state, count_state;
        int calls;
        uint16_t next;
    };
    for (Case c : {Case{48, 52, 65, 56}, Case{68, 72, 38, 76}, Case{84, 88, 129, 92}}) {
        FamilyRom r = script_rom();
        FamilyTest t(r);
        start_at(c.state);
        step();
        EXPECT_EQ(state(), c.count_state);
        int calls = 0;
        while (state() == c.count_state && calls < 300) {
            step();
            ++calls;
        }
        EXPECT_EQ(calls, c.calls) << c.state;
        EXPECT_EQ(state(), c.next) << c.state;
    }
}

TEST(DemoInputScript, TheTargetCountRunsOnlyInCallsThatFindThePanelInState28) {
    FamilyRom r = script_rom();
    FamilyTest t(r);
    start_at(64, 24);
    ram_write16(object + 0x30, 2);
    for (int call = 0; call < 5; ++call) step();
    EXPECT_EQ(ram_read16(object + 0x30), 2);
    EXPECT_EQ(forced(), 0xFFFF);
    ram_write16(panel + slot::state, 28);
    step();
    step();
    EXPECT_EQ(state(), 64);
    step();
    EXPECT_EQ(state(), 68);
    EXPECT_EQ(forced(), 0xFF10);
}

TEST(DemoInputScript, TheLastBurstGivesNinePressesThenWalkAndShotThenAlternation) {
    FamilyRom r = script_rom();
    FamilyTest t(r);
    start_at(96, 40, 576, 0);
    step(); // direction 1 for one call
    EXPECT_EQ(forced(), 0x0001);
    std::vector<int> presses;
    int walk_and_shoot = 0;
    for (int call = 1; call <= 80 && walk_and_shoot == 0; ++call) {
        step();
        if (forced() == 0xFF11) presses.push_back(call);
        else if (forced() == 0x0011) walk_and_shoot = call;
        else EXPECT_EQ(forced(), 0xFFFF) << call;
    }
    EXPECT_EQ(presses, (std::vector<int>{1, 8, 15, 22, 29, 36, 43, 50, 57}));
    EXPECT_EQ(walk_and_shoot, 64);
    EXPECT_EQ(state(), 108);
    for (uint16_t word : {0x0001, 0x0011, 0x0001, 0x0011}) {
        step();
        EXPECT_EQ(forced(), word);
    }
}

} // namespace
