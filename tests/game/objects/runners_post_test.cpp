// Post steps: cull edges, the hiding culls, the pull point routines and the group-8 probe.
#include <gtest/gtest.h>

#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/playfield/playfield.h"
#include "tests/support/harness.h"

using namespace runner;

namespace {

constexpr uint32_t obj = 0xFEEF60; // a group-4 slot
// A nonzero handler_id marks the slot as in use; the culls free a slot by writing 0 there.
constexpr uint16_t live = 0x40;
// The camera is far enough from 0 that the small negative offsets of the cases do not wrap: 1000 -
// 17 is still 983.
constexpr uint16_t cx = 1000, cy = 3000;

// The offsets are ints so that a case can hold 40000, which does not fit a signed word; place()
// cuts the sum with the camera down to 16 bits.
struct Obj {
    int x, y; // offsets from the camera
    uint8_t margin;
    uint8_t flags;
};

// Positions are 16.16 longs. The camera gets a fraction of one half and the object one of nearly
// 1, so a cull that compared whole longs would see an object at 272 as almost 272.5 and miss the
// edge by a pixel. The culls must compare the high words alone.
void place(const RoutineHarness& h, const Obj& o) {
    h.ram.w32(camera::camera_x, uint32_t(cx) << 16 | 0x8000);
    h.ram.w32(camera::camera_y, uint32_t(cy) << 16 | 0x8000);
    h.ram.w16(obj + slot::handler_id, live);
    h.ram.w32(obj + slot::x, uint32_t(uint16_t(cx + o.x)) << 16 | 0xFFFF);
    h.ram.w32(obj + slot::y, uint32_t(uint16_t(cy + o.y)) << 16 | 0xFFFF);
    h.ram.w8(obj + slot::cull_margin, o.margin);
    h.ram.w8(obj + slot::flags, o.flags);
    h.ram.w8(obj + slot::sprite_attr, 0x60);
    h.ram.w16(obj + slot::draw_key, 0x0123);
}

// With keep, both handler_id and draw_key stay. With freed, handler_id becomes 0 and the key
// stays. With hidden, handler_id becomes 0 and the key becomes the one from set_draw_key_max.
enum Outcome { keep, freed, hidden };

// The key set_draw_key_max gives a slot placed as place() does.
uint16_t hidden_key(const RoutineHarness& h) {
    // The key is worked out on a second slot, so the slot under test keeps its 0x0123. The old key
    // and the word at +0x14 are set alike in both, so that the service starts from the same
    // values.
    constexpr uint32_t twin = 0xFEF560;
    h.ram.w16(twin + slot::draw_key, 0x0123);
    h.ram.w16(twin + 0x14, h.ram.r16(obj + 0x14));
    uint32_t d7 = 0;
    set_draw_key_max(d7, twin);
    return h.ram.r16(twin + slot::draw_key);
}

constexpr uint8_t fx = slot_flag::cull_x;
constexpr uint8_t fd = slot_flag::drawn;

// The visible area is 256 wide and 320 high, so with margin 0 the last kept offsets are 255 and
// 319. With margin 16 the plain cull keeps y from -16 to 335 and x up to 271. The hiding culls
// keep y up to 351 (319 + 2 * 16) and x up to 272 (255 + 16 + 1). Cases come in pairs on either
// side of an edge, so a limit that is off by one fails exactly one of them.
TEST(RunnerCulls, EdgesOfEachCull) {
    SyntheticRom rom;
    struct Case {
        const char* step;
        void (*run)(uint32_t);
        Obj o;
        Outcome expected;
    } cases[] = {
        // The plain cull: margin 16 on both vertical edges.
        {"cull y top in", cull_offscreen_object, {0, -16, 16, 0}, keep},
        {"cull y top out", cull_offscreen_object, {0, -17, 16, 0}, freed},
        {"cull y bottom in", cull_offscreen_object, {0, 335, 16, 0}, keep},
        {"cull y bottom out", cull_offscreen_object, {0, 336, 16, 0}, freed},
        {"cull x ignored", cull_offscreen_object, {5000, 10, 16, 0}, keep},
        {"cull x right in", cull_offscreen_object, {271, 10, 16, fx}, keep},
        {"cull x right out", cull_offscreen_object, {272, 10, 16, fx}, freed},
        {"cull x left out", cull_offscreen_object, {-17, 10, 16, fx}, freed},
        {"cull margin 0", cull_offscreen_object, {0, 5000, 0, fx}, keep},
        {"cull drawn", cull_offscreen_object, {0, 5000, 16, fd}, keep},
        {"cull wrapped", cull_offscreen_object, {0, 40000, 16, 0}, freed},
        // Groups 8 and 9: no exemption, margin 0 is a margin of 0.
        {"always margin 0 top", cull_offscreen_object_always, {0, -1, 0, fd}, freed},
        {"always margin 0 bottom", cull_offscreen_object_always, {0, 320, 0, 0}, freed},
        {"always in", cull_offscreen_object_always, {255, 319, 0, 0}, keep},
        {"always x right", cull_offscreen_object_always, {256, 0, 0, 0}, freed},
        {"always x left", cull_offscreen_object_always, {-1, 0, 0, 0}, freed},
        // The hiding culls: twice the margin below, the x edge one further out.
        {"hide y bottom in", cull_and_hide_offscreen_y, {0, 351, 16, 0}, keep},
        {"hide y bottom out", cull_and_hide_offscreen_y, {0, 352, 16, 0}, hidden},
        {"hide y top out", cull_and_hide_offscreen_y, {0, -17, 16, 0}, hidden},
        {"hide y margin 0", cull_and_hide_offscreen_y, {0, 5000, 0, 0}, keep},
        {"hide x right in", cull_and_hide_offscreen_x, {272, 0, 16, 0}, keep},
        {"hide x right out", cull_and_hide_offscreen_x, {273, 0, 16, 0}, hidden},
        {"hide x left in", cull_and_hide_offscreen_x, {-16, 0, 16, 0}, keep},
        {"hide x left out", cull_and_hide_offscreen_x, {-17, 0, 16, 0}, hidden},
        // Group 7: both axes unless drawn.
        {"group 7 x", cull_and_hide_offscreen, {300, 0, 16, 0}, hidden},
        {"group 7 both", cull_and_hide_offscreen, {300, 400, 16, 0}, hidden},
        {"group 7 drawn", cull_and_hide_offscreen, {300, 400, 16, fd}, keep},
        // Group 6: one axis, chosen by flags bit 4.
        {"group 6 y", cull_and_hide_offscreen_axis, {0, 400, 16, 0}, hidden},
        {"group 6 y ignores x", cull_and_hide_offscreen_axis, {900, 0, 16, 0}, keep},
        {"group 6 x", cull_and_hide_offscreen_axis, {900, 0, 16, fx}, hidden},
        {"group 6 x ignores y", cull_and_hide_offscreen_axis, {0, 900, 16, fx}, keep},
        {"group 6 drawn", cull_and_hide_offscreen_axis, {900, 900, 16, fd | fx}, keep},
    };
    for (const Case& c : cases) {
        // Each case gets a new harness, since a freed slot or a changed key would otherwise carry
        // over into the next one.
        RoutineHarness h(rom, false);
        place(h, c.o);
        // place() must come before this call, which reads the placed slot.
        uint16_t key = hidden_key(h);
        c.run(obj);
        EXPECT_EQ(h.ram.r16(obj + slot::handler_id), c.expected == keep ? live : 0) << c.step;
        // A freed slot must still hold 0x0123. That tells the plain culls, which leave the key
        // alone, from the hiding ones.
        EXPECT_EQ(h.ram.r16(obj + slot::draw_key), c.expected == hidden ? key : 0x0123) << c.step;
        if (c.expected != keep) {
            // The fraction of x was set to 0xFFFF by place(), so a step that cleared the slot as a
            // whole would show here.
            EXPECT_EQ(h.ram.r32(obj + slot::x) & 0xFFFF, 0xFFFFu) << "only handler_id changes";
        }
    }
}

// The post step does not look at handler_id first. The slot is already free, but at y offset 400
// it lies beyond the limit of 351, so its key is still replaced.
TEST(RunnerCulls, FreedSlotGetsThePostStepAgain) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    place(h, {0, 400, 16, 0});
    h.ram.w16(obj + slot::handler_id, 0); // the handler freed it
    uint16_t key = hidden_key(h);
    cull_and_hide_offscreen_axis(obj);
    EXPECT_EQ(h.ram.r16(obj + slot::draw_key), key) << "the key of a freed slot is written";
}

// One call of a point routine: the slot's position going in, and the target, speed and mark it
// must leave behind.
struct Pick {
    void (*run)(uint32_t, uint32_t&, uint32_t&);
    int16_t x, y;
    uint16_t target_x, target_y;
    uint16_t speed; // pull_speed afterwards (0x1111: untouched)
    bool arrived;
};

TEST(RunnerPullPoints, TargetsSpeedsAndArrivedMark) {
    SyntheticRom rom;
    // Routine a gives its near target 5348,516 only when x is below 5348 and y is below 516; one
    // step over on either axis gives 5248,608. Routine b mirrors this above 5408 and 816. Routines
    // c and d also set pull_speed. At x 5346, c marks arrival for y 560 to 656 and falls back to
    // speed 0x70 at 657. At x 5406, d does so for y 864 to 960, while x 5405 is still outside.
    const Pick cases[] = {
        {pick_pull_point_a, 5347, 515, 5348, 516, 0x1111, false},
        {pick_pull_point_a, 5347, 516, 5248, 608, 0x1111, false},
        {pick_pull_point_a, 5348, 515, 5248, 608, 0x1111, false},
        {pick_pull_point_b, 5409, 817, 5408, 816, 0x1111, false},
        {pick_pull_point_b, 5409, 816, 5504, 912, 0x1111, false},
        {pick_pull_point_b, 5408, 817, 5504, 912, 0x1111, false},
        {pick_pull_point_c, 5346, 560, 5120, 608, 0x88, true},
        {pick_pull_point_c, 5346, 656, 5120, 608, 0x88, true},
        {pick_pull_point_c, 5346, 657, 5344, 608, 0x70, false},
        {pick_pull_point_c, 5347, 515, 5348, 516, 0x70, false},
        {pick_pull_point_c, 5347, 600, 5344, 608, 0x70, false},
        {pick_pull_point_d, 5406, 864, 5632, 912, 0x80, true},
        {pick_pull_point_d, 5406, 960, 5632, 912, 0x80, true},
        {pick_pull_point_d, 5405, 900, 5408, 912, 0x70, false},
        {pick_pull_point_d, 5409, 817, 5408, 816, 0x70, false},
        {pick_pull_point_d, 5409, 961, 5408, 816, 0x70, false},
        {pick_pull_point_d, 5408, 817, 5408, 912, 0x70, false},
    };
    for (const Pick& c : cases) {
        RoutineHarness h(rom, false);
        h.ram.w16(pull_speed, 0x1111);
        h.ram.w32(obj + slot::x, uint32_t(uint16_t(c.x)) << 16);
        h.ram.w32(obj + slot::y, uint32_t(uint16_t(c.y)) << 16);
        // The routines return words: y in the low half of d0 and x in the low half of d1. The
        // patterns in the high halves must survive.
        uint32_t d0 = 0xAAAA0000, d1 = 0xBBBB0000;
        c.run(obj, d0, d1);
        EXPECT_EQ(d0, 0xAAAA0000u | c.target_y) << c.x << "," << c.y;
        EXPECT_EQ(d1, 0xBBBB0000u | c.target_x) << c.x << "," << c.y;
        EXPECT_EQ(h.ram.r16(pull_speed), c.speed) << c.x << "," << c.y;
        // Arrival is the top bit of the byte at aux_word, set in the same cases that give the
        // speeds 0x88 and 0x80.
        EXPECT_EQ((h.ram.r8(obj + slot::aux_word) & 0x80) != 0, c.arrived) << c.x << "," << c.y;
    }
}

TEST(RunnerPullPoints, SameRoutineAtBothAddressesOfTheFirstPicker) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    // Two failed lookups would also compare equal, so the first address must be shown to have a
    // routine before the two are compared.
    EXPECT_NE(m68k_registry_lookup(0x00E15E), nullptr);
    EXPECT_EQ(m68k_registry_lookup(0x00E15E), m68k_registry_lookup(0x00AA34));
    for (uint32_t a : {0x00E182u, 0x00E1A6u, 0x00E20Au})
        EXPECT_NE(m68k_registry_lookup(a), nullptr);
}

TEST(RunnerPullPoints, EachPickerByItsAddress) {
    struct Case {
        uint32_t address;
        int16_t x, y;
        uint16_t target_x, target_y;
    } cases[] = {
        {0x00E15E, 5347, 515, 5348, 516}, {0x00E182, 5409, 817, 5408, 816},
        {0x00E1A6, 5346, 560, 5120, 608}, {0x00E20A, 5406, 864, 5632, 912},
    };
    SyntheticRom rom;
    for (const Case& c : cases) {
        RoutineHarness h(rom, false);
        h.ram.w32(obj + slot::x, uint32_t(uint16_t(c.x)) << 16);
        h.ram.w32(obj + slot::y, uint32_t(uint16_t(c.y)) << 16);
        M68kRegs regs{};
        // Called through the registry, a point routine takes its slot in a0 and returns in d0 and
        // d1, with the same results as the direct call.
        regs.a[0] = obj;
        regs.d[0] = 0xAAAA0000;
        regs.d[1] = 0xBBBB0000;
        m68k_registry_lookup(c.address)(regs);
        EXPECT_EQ(regs.d[0], 0xAAAA0000u | c.target_y) << std::hex << c.address;
        EXPECT_EQ(regs.d[1], 0xBBBB0000u | c.target_x) << std::hex << c.address;
    }
}

TEST(RunnerPulls, NothingWithoutPullModeOrPermission) {
    SyntheticRom rom;
    // Both routine tables are indexed by pull_mode as a byte offset, so mode 4 reads the long at
    // +4.
    rom.put32(pull_point_routines + 4, 0x00E15E);
    rom.put32(pull_point_routines_group8 + 4, 0x00E1A6);
    struct Case {
        uint16_t mode;
        uint8_t flags;
    } cases[] = {{0, slot_flag::pullable}, {4, 0}};
    // Each case lacks one of the two conditions: the first has the pullable flag but mode 0, the
    // second has mode 4 but no flag.
    for (const Case& c : cases) {
        for (auto step : {pull_object_to_point, pull_group8_object_to_point}) {
            RoutineHarness h(rom);
            h.ram.w16(pull_mode, c.mode);
            h.ram.w16(pull_speed, 0x1111);
            h.ram.w8(obj + slot::flags, c.flags);
            h.ram.w16(obj + slot::step_xy, 0x0102);
            h.ram.w32(obj + slot::x, 5347u << 16);
            h.ram.w32(obj + slot::y, 600u << 16);
            step(obj);
            EXPECT_EQ(h.ram.r16(obj + slot::step_xy), 0x0102);
            // At x 5347 and y 600 the group-8 routine would set the speed to 0x70, so 0x1111 shows
            // that it was not called.
            EXPECT_EQ(h.ram.r16(pull_speed), 0x1111) << "no point routine ran";
            EXPECT_EQ(h.ram.r8(obj + slot::flags), c.flags);
        }
    }
}

TEST(RunnerPulls, ActivePullRunsThePointRoutineOfTheMode) {
    SyntheticRom rom;
    rom.put32(pull_point_routines + 4, 0x00E15E);
    rom.put32(pull_point_routines_group8 + 4, 0x00E1A6);
    rom.put32(pull_point_routines_group8 + 8, 0x00E182); // not known to the group-8 pull
    RoutineHarness h(rom);
    h.ram.w16(pull_mode, 4);
    h.ram.w8(obj + slot::flags, slot_flag::pullable);
    // A nonzero step_xy makes the clearing by the pull visible.
    h.ram.w16(obj + slot::step_xy, 0x0102);
    // At x 5346 and y 600 the routine at 0x00E1A6 reports arrival, so the group-8 pull below must
    // leave speed 0x88 and the mark in aux_word.
    h.ram.w32(obj + slot::x, 5346u << 16);
    h.ram.w32(obj + slot::y, 600u << 16);
    pull_object_to_point(obj);
    EXPECT_EQ(h.ram.r16(obj + slot::step_xy), 0) << "the pull clears step_xy";

    pull_group8_object_to_point(obj);
    EXPECT_EQ(h.ram.r16(pull_speed), 0x88);
    EXPECT_NE(h.ram.r8(obj + slot::aux_word) & 0x80, 0);
    EXPECT_EQ(h.ram.r8(obj + slot::flags), slot_flag::pullable) << "probe bit only around the move";

    h.ram.w16(pull_mode, 8);
    h.ram.w16(pull_speed, 0x1111);
    pull_group8_object_to_point(obj);
    EXPECT_EQ(h.ram.r16(pull_speed), 0x1111) << "an unknown routine runs nothing";
}

// The probe acts only when its flag is set and hit_points is exactly 12; 11 and 13 guard against a
// test for a range.
TEST(RunnerGroup8Probe, ActsOnlyForHitPoints12WhileEnabled) {
    SyntheticRom rom;
    struct Case {
        uint16_t flag;
        uint8_t hp;
        bool acts;
    } cases[] = {{0xFFFF, 12, true}, {0xFFFF, 11, false}, {0xFFFF, 13, false}, {0, 12, false}};
    for (const Case& c : cases) {
        RoutineHarness h(rom, false);
        h.ram.w16(group8_probe_flag, c.flag);
        uint32_t s = object_groups[8].first;
        h.ram.w8(s + slot::hit_points, c.hp);
        h.ram.w32(s + slot::y, 0x01238000);
        h.ram.w32(s + slot::vel_y, 0x00050000);
        // This value stays unless the probe acts. When it does, the long at +0x54 receives the
        // slot's full y with its fraction, 0x01238000, and vel_y goes from 5.0 to 0.
        h.ram.w32(s + 0x54, 0xDEADBEEF);
        group8_probe_step(s);
        EXPECT_EQ(h.ram.r32(s + slot::y), 0x01238000u);
        // A move that leaves y alone gives vel_y 0.
        EXPECT_EQ(h.ram.r32(s + slot::vel_y), c.acts ? 0u : 0x00050000u) << int(c.hp);
        EXPECT_EQ(h.ram.r32(s + 0x54), c.acts ? 0x01238000u : 0xDEADBEEFu) << int(c.hp);
    }
}

} // namespace
