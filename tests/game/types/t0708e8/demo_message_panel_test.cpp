// The demonstration's message panel: its messages last 193 calls, it waits on the script's
// state through demo_script_slot, draws its boxes on the text layer, spawns its three targets at
// the camera plus (192, 320/360/400) and frees itself at its end.
#include "tests/game/types/t0708e8/fixture.h"

using namespace t0708e8_test;

namespace {

constexpr uint32_t panel_table = 0x07291E;
constexpr uint32_t script = other;
constexpr uint16_t target_record = 0x3B40;

FamilyRom panel_rom() {
    FamilyRom r;
    // Entry n serves state 4 * n, from 0 up to 40, the last message's closing wait.
    r.table(panel_table, {0x072958, 0x072966, 0x07296E, 0x07297E, 0x072990, 0x0729B0, 0x0729C8,
                          0x072A12, 0x072A32, 0x072A4A, 0x072A62});
    r.record(target_record, 5, 7);
    return r;
}

uint16_t state() { return ram_read16(object + slot::state); }
void step() { demo_message_b_update(object); }
uint16_t text_cell(uint32_t row, uint32_t column) {
    return bus_read16(0x200000 + row * 128 + column * 2);
}

// Places the script object as well and points demo_script_slot at it, because the panel's waiting
// states read the script's state through that pointer.
void start_at(uint16_t s, uint16_t script_state = 0) {
    put_object(object, s);
    put_object(script, script_state);
    ram_write32(demo::demo_script_slot, script);
}

// Calls made in `s` until the state changes.
int calls_in(uint16_t s) {
    // Gives 0 if the panel is not in `s` at the start, so a wrong state shows as a wrong count.
    // The call that leaves the state is included, and a freed object also ends the loop.
    int calls = 0;
    while (state() == s && ram_read16(object) != 0 && calls < 1000) {
        step();
        ++calls;
    }
    return calls;
}

TEST(DemoMessagePanel, PublishesItselfAndShowsEachMessageFor193Calls) {
    FamilyRom r = panel_rom();
    FamilyTest t(r);
    start_at(0);
    step();
    EXPECT_EQ(ram_read32(demo::demo_message_b_slot), object);
    // The three calls pass through states 0, 4 and 8, one each, and leave the first message
    // showing in state 12.
    step();
    step();
    EXPECT_EQ(state(), 12);
    EXPECT_EQ(calls_in(12), 193);
    EXPECT_EQ(state(), 16);
    // State 16 waits for the script to reach 56; once it has, a single call moves the panel on.
    ram_write16(script + slot::state, 56);
    step();
    EXPECT_EQ(state(), 20);
    EXPECT_EQ(calls_in(20), 193);
    EXPECT_EQ(state(), 24);
}

TEST(DemoMessagePanel, MessagesThreeAndFourLast193CallsEachAndTheEnd165More) {
    FamilyRom r = panel_rom();
    FamilyTest t(r);
    // State 28 waits for script state 92, which is already given here, so one step starts the
    // third message.
    start_at(28, 92);
    step();
    EXPECT_EQ(state(), 32);
    EXPECT_EQ(calls_in(32), 193);
    EXPECT_EQ(calls_in(36), 193);
    EXPECT_EQ(state(), 40);
    EXPECT_EQ(calls_in(40), 165);
    EXPECT_EQ(ram_read16(object), 0);
    EXPECT_EQ(ram_read16(demo::demo_message_b_done), 0xFFFF);
}

TEST(DemoMessagePanel, AScriptWaitReadsTheObjectThatDemoScriptSlotNames) {
    FamilyRom r = panel_rom();
    FamilyTest t(r);
    start_at(16, 56);
    // The script object already stands at 56, so a panel that looked at it directly, without the
    // pointer, would move on here.
    ram_write32(demo::demo_script_slot, 0);
    step();
    EXPECT_EQ(state(), 16);
    ram_write32(demo::demo_script_slot, script);
    ram_write16(script + slot::state, 52);
    step();
    EXPECT_EQ(state(), 16);
    ram_write16(script + slot::state, 56);
    step();
    EXPECT_EQ(state(), 20);
}

TEST(DemoMessagePanel, TheSmallBoxIsFilledAndFramedFromRow3Column17) {
    FamilyRom r = panel_rom();
    FamilyTest t(r);
    start_at(8);
    step();
    EXPECT_EQ(text_cell(27, 21), 0x0187); // inside the box, clear of the texts
    // The box's last column is 22, so column 23 must remain empty.
    EXPECT_EQ(text_cell(27, 23), 0);      // past its last column
    uint16_t corner = text_cell(3, 17);
    EXPECT_GE(corner, 0xC380);
    EXPECT_LE(corner, 0xC38F);
}

TEST(DemoMessagePanel, TheThreeTargetsStandAtTheCameraPlus192And320_360_400) {
    FamilyRom r = panel_rom();
    FamilyTest t(r);
    // The script is at 60 and the panel waits for 64, so the first step must spawn nothing.
    start_at(24, 60);
    ram_write16(camera::camera_x, 1000);
    ram_write16(camera::camera_y, 2000);
    step();
    EXPECT_EQ(state(), 24);
    EXPECT_EQ(children(target_record), 0u);
    ram_write16(script + slot::state, 64);
    step();
    EXPECT_EQ(state(), 28);
    ASSERT_EQ(children(target_record), 3u);
    // Targets are recognised by y, not by slot order: 2000 plus 320, 360 and 400 gives 2320, 2360
    // and 2400.
    bool seen[3] = {};
    for (uint32_t i = 0; i < 32; ++i) {
        uint32_t s = child_slot(i);
        if (ram_read16(s) != child_type) continue;
        EXPECT_EQ(ram_read16(s + slot::x), 1192);
        uint16_t y = ram_read16(s + slot::y);
        for (int k = 0; k < 3; ++k) seen[k] |= y == 2320 + 40 * k;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

TEST(DemoMessagePanel, AFullPoolLeavesTargetsMissingAndTheStateMovesOn) {
    FamilyRom r = panel_rom();
    FamilyTest t(r);
    start_at(24, 64);
    fill_child_pool();
    // A zero type word makes this one slot free again, so one of the three targets finds room. The
    // missing two do not hold the panel in state 24.
    ram_write16(child_slot(5), 0);
    step();
    EXPECT_EQ(state(), 28);
    EXPECT_EQ(children(target_record), 1u);
}

} // namespace

namespace {

// Player 1 moved one pixel a call by the forced word's direction: 7 toward smaller x, 3 toward
// larger x, 1 toward larger y.
void walk_player_1() {
    uint16_t word = ram_read16(core::forced_input_words);
    // With bit 15 set, as in 0xFFFF, no direction is forced and the player stays put.
    if (word & 0x8000) return;
    uint32_t x = player_1 + slot::x, y = player_1 + slot::y;
    switch (word & 0x0F) {
    case 7:
        ram_write16(x, uint16_t(ram_read16(x) - 1));
        break;
    case 3:
        ram_write16(x, uint16_t(ram_read16(x) + 1));
        break;
    case 1:
        ram_write16(y, uint16_t(ram_read16(y) + 1));
        break;
    default:
        break;
    }
}

TEST(DemoMessagePanel, PanelAndScriptHandOverToEachOtherToTheEnd) {
    FamilyRom r = panel_rom();
    // The script's own state table: 28 entries, so the last state is 27 * 4 = 108, the one the
    // loop below runs to.
    r.table(0x072A74, {0x072AF2, 0x072B00, 0x072B1E, 0x072B38, 0x072B58, 0x072B76, 0x072B96,
                       0x072BA6, 0x072BC4, 0x072BDE, 0x072BF4, 0x072C12, 0x072C2C, 0x072C42,
                       0x072C58, 0x072C76, 0x072CB0, 0x072CDC, 0x072CF2, 0x072D08, 0x072D1E,
                       0x072D34, 0x072D4A, 0x072D58, 0x072D76, 0x072D90, 0x072DAC, 0x072DDE});
    FamilyTest t(r);
    put_object(object);
    // Both objects start in state 0, and demo_script_slot is not filled in by the test here,
    // unlike in start_at.
    put_object(script);
    ram_write16(player_1 + slot::x, 520);
    ram_write16(player_1 + slot::y, 300);
    int calls = 0;
    // The player moves by the word that the previous script call left, then the script runs, then
    // the panel, which so sees the script's new state in the same round. The limit of 5000 ends a
    // run in which the two wait on each other.
    while (ram_read16(script + slot::state) != 108 && calls < 5000) {
        walk_player_1();
        demo_input_script_update(script);
        // The panel frees itself at its end and must not be updated after that.
        if (ram_read16(object) != 0) demo_message_b_update(object);
        ++calls;
    }
    EXPECT_EQ(ram_read16(script + slot::state), 108);
    EXPECT_EQ(children(target_record), 3u);
    // The script can finish first; 200 calls leave room for the panel's closing 165.
    for (int more = 0; more < 200 && ram_read16(object) != 0; ++more)
        demo_message_b_update(object);
    EXPECT_EQ(ram_read16(object), 0);
    EXPECT_EQ(ram_read16(demo::demo_message_b_done), 0xFFFF);
}

} // namespace
