// The handlers of 0x054130, 0x05789C and 0x058428 on planted state tables: the state byte or
// word selects the routine, an address outside the set runs nothing, and the ease-and-release
// handler always ends with the draw key from y.
#include "tests/game/types/t054130/fixture.h"

using namespace pods_test;

namespace {

constexpr uint32_t stage_table = 0x05414A;
constexpr uint32_t column_table = 0x0578AC;
constexpr uint32_t ease_table = 0x05843E;

// The draw key from y follows every routine, also the removal state that set the largest key
// and a toss end that hid the object and freed its slot.
TEST(EaseRelease058428Handler, KeysFromYAfterEveryRoutine) {
    struct Case {
        uint32_t routine;
        uint8_t flags_after, margin_after;
        bool freed;
    } cases[] = {{0x004BFC, 0x00, 0x10, false},
                 {0x05849E, 0x01, 0x00, false},
                 {0x123456, 0x01, 0x00, false},
                 {0x058650, 0x01, 0x00, true}};
    for (const Case& c : cases) {
        FamilyRom rom = pods_rom();
        rom.state(ease_table, 0x0C, c.routine);
        FamilyTest t(rom);
        put_byte_state_object(object, 0x0C, 0x04, 0, 200, 0x1234);
        t.h.ram.w16(object + slot::sprite_attr, 0x6000);
        ease_release_058428_update(object);
        EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 0x0234 | 0x6000) << c.routine;
        EXPECT_EQ(t.h.ram.r8(object + slot::flags), c.flags_after) << c.routine;
        EXPECT_EQ(t.h.ram.r8(object + slot::cull_margin), c.margin_after) << c.routine;
        EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x040C);
        EXPECT_EQ(t.h.ram.r16(object + slot::handler_id), c.freed ? 0 : own_type) << c.routine;
    }
}

// A one-step state shows the next sprite frame and moves 20 entries (0x50 bytes) on; the idle
// states and an unknown address change nothing; the object register comes back unchanged.
TEST(Structure05789CHandler, OneStepStatesAndIdleStates) {
    struct Case {
        uint32_t routine;
        uint16_t sprite_after, state_after;
    } cases[] = {{0x0581C0, 0x0101, 0x0060}, {0x0581E4, 0x0101, 0x0060},
                 {0x058204, 0x0101, 0x0060}, {0x058224, 0x0101, 0x0060},
                 {0x0582DC, 0x0101, 0x0060}, {0x058300, 0x0101, 0x0060},
                 {0x0583B8, 0x0101, 0x0060}, {0x0583DC, 0x0101, 0x0060},
                 {0x057A0C, 0x0100, 0x0010}, {0x057C8E, 0x0100, 0x0010},
                 {0x0581C4, 0x0100, 0x0010}};
    for (const Case& c : cases) {
        FamilyRom rom = pods_rom();
        rom.state(column_table, 0x10, c.routine);
        FamilyTest t(rom);
        put_object(object, 0x0010);
        t.h.ram.w16(object + slot::sprite_code, 0x0100);
        uint32_t a0 = object;
        structure_05789C_update(a0);
        EXPECT_EQ(a0, object);
        EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), c.sprite_after) << c.routine;
        EXPECT_EQ(t.h.ram.r16(object + slot::state), c.state_after) << c.routine;
    }
}

// The state byte +0x21 selects, the high byte +0x20 does not; 0x054592 sets the cull margin
// and never advances; 0x054148 and an unknown address do nothing.
TEST(Object054130Handler, DispatchesOnTheStateByte) {
    struct Case {
        uint32_t routine;
        uint8_t margin_after;
    } cases[] = {{0x054592, 0x80}, {0x054148, 0x00}, {0x054594, 0x00}};
    for (const Case& c : cases) {
        FamilyRom rom = pods_rom();
        rom.state(stage_table, 0x08, c.routine);
        rom.state(stage_table, 0x00, 0x054592); // would show the margin if +0x20 were read
        FamilyTest t(rom);
        put_byte_state_object(object, 0x08, 0x7F);
        object_054130_update(object);
        EXPECT_EQ(t.h.ram.r8(object + slot::cull_margin), c.margin_after) << c.routine;
        EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x7F08);
    }
}

} // namespace
