// The cut-scene's trigger objects 0x066AB0, 0x066B9E and 0x066D5C on planted state tables: the
// target's wake-up, first hit and sprite run, the start flag's countdown, the counted hits after
// a finished event and the step-word clearer.
#include "tests/game/types/t062eb0/fixture.h"

using namespace family_test;

namespace {

constexpr uint32_t target_table = 0x066A98, countdown_table = 0x066B92, clearer_table = 0x066D54;
constexpr uint32_t signal = flow::cutscene_y + 2;
constexpr uint16_t counting = 0x0C;

FamilyRom trigger_rom() {
    FamilyRom r = family_rom({0x25C0});
    put_states(r, target_table, {0x066AC8, 0x066ADA, 0x066AFC, 0x066B24, 0x066B7C, 0x066B90});
    put_states(r, countdown_table, {0x066BB6, 0x066BCC, 0x066B24});
    put_states(r, clearer_table, {0x066D6A, 0x066D84});
    r.rom.put32(0x00765C + 4, player_slots); // player 1
    return r;
}

uint16_t word(uint32_t a) {
    return ram_read16(a);
}

void run_target(int updates) {
    for (int k = 0; k < updates; ++k)
        object_066AB0_update(object);
}

TEST(CutsceneTarget, WakesAtCameraY1472) {
    FamilyRom rom = trigger_rom();
    FamilyTest t(rom);
    put_object(object, 0);
    t.h.ram.w16(camera::camera_y, 1471);
    run_target(1);
    EXPECT_EQ(word(object + slot::state), 0);
    EXPECT_EQ(ram_read8(object + slot::sprite_attr), 0x20);
    EXPECT_EQ(word(object + slot::draw_key), 0x2FFF);
    t.h.ram.w16(camera::camera_y, 1472);
    run_target(1);
    EXPECT_EQ(word(object + slot::state), 4);
}

// The camera's whole-part word is compared unsigned: a camera y of 0x8000 or more is past 1472.
TEST(CutsceneTarget, TheCameraTestIsUnsigned) {
    struct Case {
        uint16_t camera_y, want_state;
    } cases[] = {{1471, 0}, {1472, 4}, {0x7FFF, 4}, {0x8000, 4}, {0xFFFF, 4}};
    for (const Case& c : cases) {
        FamilyRom rom = trigger_rom();
        FamilyTest t(rom);
        put_object(object, 0);
        t.h.ram.w16(camera::camera_y, c.camera_y);
        run_target(1);
        EXPECT_EQ(word(object + slot::state), c.want_state) << c.camera_y;
    }
}

// Hitters of class 1-7 and 0x88-0xFF start the run; 0 and 8-0x87 do not.
TEST(CutsceneTarget, FirstHitOfAStrikingClassStartsTheSpriteRun) {
    struct Case {
        uint8_t hit_class;
        bool starts;
    } cases[] = {{0, false},    {1, true},    {7, true},   {8, false},
                 {0x87, false}, {0x88, true}, {0xFF, true}};
    for (const Case& c : cases) {
        FamilyRom rom = trigger_rom();
        FamilyTest t(rom);
        put_object(object, 4);
        t.h.ram.w16(object + 0x30, 5);
        link_hitter(object, c.hit_class);
        run_target(1);
        EXPECT_EQ(word(object + slot::state), c.starts ? 8 : 4) << int(c.hit_class);
        EXPECT_EQ(word(object + 0x30), c.starts ? 0 : 5);
    }
}

// Eight codes every update; the update that reaches 3063 or more signals the cut-scene.
TEST(CutsceneTarget, SpriteRunSignalsAt3063) {
    FamilyRom rom = trigger_rom();
    FamilyTest t(rom);
    put_object(object, 8);
    t.h.ram.w16(object + slot::sprite_code, 3000);
    run_target(7);
    EXPECT_EQ(word(object + slot::sprite_code), 3056);
    EXPECT_EQ(word(object + slot::state), 8);
    EXPECT_EQ(word(signal), 0);
    run_target(1);
    EXPECT_EQ(word(object + slot::sprite_code), 3064);
    EXPECT_EQ(word(object + slot::state), counting);
    EXPECT_EQ(word(signal), 0xFFFF);
    EXPECT_EQ(word(flow::cutscene_y), 0) << "only the low word";
}

// The step that ends on 3062 runs on; the ones that end on 3063 and 3064 signal.
TEST(CutsceneTarget, SpriteRunLimitIs3063Itself) {
    struct Case {
        uint16_t code_after;
        bool signals;
    } cases[] = {{3062, false}, {3063, true}, {3064, true}};
    for (const Case& c : cases) {
        FamilyRom rom = trigger_rom();
        FamilyTest t(rom);
        put_object(object, 8);
        t.h.ram.w16(object + slot::sprite_code, uint16_t(c.code_after - 8));
        run_target(1);
        EXPECT_EQ(word(object + slot::sprite_code), c.code_after);
        EXPECT_EQ(word(object + slot::state), c.signals ? counting : 8) << c.code_after;
        EXPECT_EQ(word(signal), c.signals ? 0xFFFF : 0) << c.code_after;
    }
}

// After a finished event, only hitters of class exactly 1 whose player has no weapon kind
// count; the ninth such update spawns the child, a full pool lets the count go on.
TEST(CutsceneTarget, CountsQualifyingHitsAfterAFinishedEvent) {
    struct Case {
        uint16_t finished;
        uint8_t hit_class;
        uint16_t weapon;
        bool counts;
    } cases[] = {
        {0, 1, 0, false}, {0xFFFF, 2, 0, false}, {0xFFFF, 1, 3, false}, {0xFFFF, 1, 0, true}};
    for (const Case& c : cases) {
        FamilyRom rom = trigger_rom();
        FamilyTest t(rom);
        put_object(object, counting, 0, 300, 400);
        t.h.ram.w8(object + slot::flags, 0x21);
        t.h.ram.w16(object + 0x50, 7);
        t.h.ram.w16(flow::event_finished, c.finished);
        t.h.ram.w16(player_slots + 0x44, c.weapon);
        link_hitter(object, c.hit_class);
        run_target(1);
        EXPECT_EQ(word(object + 0x50), c.counts ? 8 : 7);
        if (!c.counts) continue;
        EXPECT_EQ(word(object + slot::state), counting);
        fill_child_pool();
        run_target(1);
        EXPECT_EQ(word(object + 0x50), 9);
        EXPECT_EQ(word(object + slot::state), counting);
        ram_write16(child_slot(6), 0);
        run_target(1);
        EXPECT_EQ(word(object + 0x50), 10);
        EXPECT_EQ(word(object + slot::state), 0x10);
        EXPECT_EQ(ram_read8(object + slot::flags), 0x01);
        EXPECT_EQ(word(object + slot::sprite_code), 3318);
        EXPECT_EQ(word(child_slot(6) + slot::y), 384);
        EXPECT_EQ(ram_read8(child_slot(6) + slot::hit_points), 12);
        EXPECT_EQ(word(child_slot(6) + slot::state), 0x100);
        run_target(2);
        EXPECT_EQ(word(object + slot::sprite_code), 3320);
        EXPECT_EQ(word(object + slot::state), 0x10);
        run_target(1);
        EXPECT_EQ(word(object + slot::sprite_code), 3321);
        EXPECT_EQ(word(object + slot::state), 0x14);
        run_target(1);
        EXPECT_EQ(word(object + slot::sprite_code), 3321) << "the rest state";
    }
}

// The update that brings the count to 9 spawns the child; the one that brings it to 8 does not.
TEST(CutsceneTarget, TheNinthQualifyingHitSpawnsTheChild) {
    struct Case {
        uint16_t count;
        bool spawns;
    } cases[] = {{7, false}, {8, true}};
    for (const Case& c : cases) {
        FamilyRom rom = trigger_rom();
        FamilyTest t(rom);
        put_object(object, counting, 0, 300, 400);
        t.h.ram.w8(object + slot::flags, 0x21);
        t.h.ram.w16(object + 0x50, c.count);
        t.h.ram.w16(flow::event_finished, 0xFFFF);
        link_hitter(object, 1);
        fill_child_pool();
        ram_write16(child_slot(6), 0);
        run_target(1);
        EXPECT_EQ(word(object + 0x50), c.count + 1);
        EXPECT_EQ(word(object + slot::state), c.spawns ? 0x10 : counting) << c.count;
        EXPECT_EQ(ram_read8(object + slot::flags), c.spawns ? 0x01 : 0x21) << c.count;
        EXPECT_EQ(word(child_slot(6) + slot::state), c.spawns ? 0x100 : 0) << c.count;
    }
}

void run_countdown(int updates) {
    for (int k = 0; k < updates; ++k)
        object_066B9E_update(object);
}

// The first step comes 33 updates after the signal; the step that brings the code to 3192 or
// below sets the start flag.
TEST(CutsceneCountdown, StepsItsSpriteDownThenSetsTheStartFlag) {
    struct Case {
        uint16_t code;
        int steps;
    } cases[] = {{3194, 2}, {3192, 1}, {3000, 1}, {0x8001, 1}}; // 0x8000 is below 3192 signed
    for (const Case& c : cases) {
        FamilyRom rom = trigger_rom();
        FamilyTest t(rom);
        put_object(object, 0);
        t.h.ram.w16(object + slot::sprite_code, c.code);
        run_countdown(2);
        EXPECT_EQ(word(object + slot::state), 0);
        EXPECT_EQ(word(object + slot::draw_key), 0x2000);
        t.h.ram.w16(signal, 0xFFFF);
        run_countdown(1);
        EXPECT_EQ(word(object + slot::state), 4);
        run_countdown(33 * c.steps - 1);
        EXPECT_EQ(word(flow::cutscene_start_flag), 0) << c.code;
        run_countdown(1);
        EXPECT_EQ(word(flow::cutscene_start_flag), 0xFFFF) << c.code;
        EXPECT_EQ(word(object + slot::sprite_code), c.code - c.steps);
        EXPECT_EQ(word(object + slot::state), 8);
    }
}

// Past its three states only the tail runs.
TEST(CutsceneCountdown, RunsNoStateAfterItsCountFired) {
    FamilyRom rom = trigger_rom();
    FamilyTest t(rom);
    put_object(object, 0x10);
    t.h.ram.w16(object + slot::sprite_code, 3318);
    t.h.ram.w16(flow::event_finished, 0xFFFF);
    link_hitter(object, 1);
    run_countdown(3);
    EXPECT_EQ(word(object + slot::state), 0x10);
    EXPECT_EQ(word(object + 0x50), 0);
    EXPECT_EQ(ram_read8(object + slot::sprite_attr), 0x20);
}

TEST(CutsceneStepClearer, ClearsThePairWordsAndEndsOnTheSignal) {
    FamilyRom rom = trigger_rom();
    FamilyTest t(rom);
    put_object(object, 0, 0, 300, 400);
    for (uint32_t a : {cutscene::open_request, cutscene::close_request, cutscene::slid_open,
                       cutscene::sliding_back})
        t.h.ram.w16(a, 0xFFFF);
    object_066D5C_update(object);
    EXPECT_EQ(word(object + slot::state), 4);
    EXPECT_EQ(word(cutscene::open_request), 0);
    EXPECT_EQ(word(cutscene::close_request), 0);
    EXPECT_EQ(word(cutscene::slid_open), 0);
    EXPECT_EQ(word(cutscene::sliding_back), 0xFFFF);
    EXPECT_EQ(word(object + slot::draw_key), 0);
    object_066D5C_update(object);
    EXPECT_EQ(word(object), own_type);
    t.h.ram.w16(signal, 0xFFFF);
    object_066D5C_update(object);
    EXPECT_EQ(word(object), 0);
}

} // namespace
