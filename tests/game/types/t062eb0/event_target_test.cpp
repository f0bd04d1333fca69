// The timed-event target and its companion: the counted hits and the goal word, the releases
// while an event counts, the camera line, the absorbing count and its final release, and the
// companion's opening cycle.
#include "game/types/t05e384/t05e384.h"
#include "game/text/text.h"
#include "tests/game/types/t062eb0/stage_fixture.h"

using namespace stage_test;

namespace {

constexpr uint32_t target_table = 0x06582E;
constexpr uint32_t companion_table = 0x0659AC;
constexpr uint32_t companion = 0xFEFB60 + 0x60 * 20; // a group-6 slot
constexpr uint32_t trigger = colour_script::colour_script_trigger;

FamilyRom target_rom() {
    FamilyRom rom = stage_rom();
    for (uint16_t r : {0x3330, 0x3450, 0x3460, 0x3470, 0x2440, 0x3480, 0x2730, 0x25D0, 0x3400})
        rom.record(r);
    put_states(rom, target_table, {0x065850, 0x06587A, 0x06591A, 0x065948, 0x0659AA});
    put_states(rom, companion_table,
               {0x0659D6, 0x0659EA, 0x0659FE, 0x065A24, 0x065A40, 0x065A54, 0x065A78});
    return rom;
}

// A watching target with its companion, the camera at y 900 and no event counting.
struct Target {
    FamilyRom rom;
    FamilyTest t;
    explicit Target(uint16_t state = 4) : rom(target_rom()), t(rom) {
        put_camera(0, 900);
        ram_write16(flow::event_tick, 0x7FFF);
        put_object(object, state, 7);
        ram_write32(object + 0x4C, companion);
        put_object(companion, 4);
        ram_write16(companion + slot::sprite_code, 0x0FD8);
    }
    void update() { object_065842_update(object); }
    // A class-`c` hitter with `heading` touching the target.
    void touch(uint8_t c, uint8_t heading, uint16_t id = 0x7C) {
        link_hitter(object, c);
        ram_write8(hitter + slot::heading, heading);
        ram_write16(hitter, id);
    }
    uint16_t state() const { return ram_read16(object + slot::state); }
};

// Placing the companion at (3072, 1104) clears the goal word and sets 7 hit points; a full pool
// retries.
TEST(EventTarget, PlacesItsCompanion) {
    Target g(0);
    g.t.h.ram.w16(flow::event_goal_reached, 0xFFFF);
    fill_child_pool();
    g.update();
    EXPECT_EQ(g.state(), 0);
    g.t.h.ram.w16(child_slot(3), 0);
    g.update();
    EXPECT_EQ(g.state(), 4);
    EXPECT_EQ(g.t.h.ram.r32(object + 0x4C), child_slot(3));
    EXPECT_EQ(g.t.h.ram.r16(child_slot(3) + slot::x), 3072);
    EXPECT_EQ(g.t.h.ram.r16(child_slot(3) + slot::y), 1104);
    EXPECT_EQ(g.t.h.ram.r16(flow::event_goal_reached), 0);
    EXPECT_EQ(g.t.h.ram.r8(object + slot::hit_points), 7);
}

// Eight counted hits: each frees the hitter, sounds 0x62, steps the colour trigger 1, 3, 5, ...
// and releases 0x3470; the eighth destroys the target, which sets the goal word, wrecks the
// companion and releases 0x2440 and 0x3480.
TEST(EventTarget, EighthCountedHitSetsTheGoalWord) {
    Target g;
    uint16_t trigger_after[] = {1, 3, 5, 7, 9, 11, 13, 15};
    for (int n = 0; n < 8; ++n) {
        g.touch(2, uint8_t(0x40 + 0x11 * n)); // headings 0x40 ... 0xB7
        g.update();
        EXPECT_EQ(g.t.h.ram.r16(hitter), 0) << n;
        EXPECT_EQ(g.t.h.ram.r16(trigger), trigger_after[n]) << n;
        EXPECT_EQ(g.state(), n < 7 ? 4 : 8) << n;
        g.t.h.ram.w32(object + slot::hit_partner, 0);
    }
    EXPECT_EQ(sounds(0x62), 8u);
    EXPECT_EQ(children(0x3470), 8u);
    EXPECT_EQ(g.t.h.ram.r16(flow::event_goal_reached), 0);
    g.update();
    EXPECT_EQ(g.t.h.ram.r16(flow::event_goal_reached), 0xFFFF);
    EXPECT_EQ(g.t.h.ram.r16(companion + slot::state), 24);
    EXPECT_EQ(g.t.h.ram.r16(companion + slot::sprite_code), 0x0AB8);
    EXPECT_EQ(g.state(), 12);
    EXPECT_EQ(children(0x2440), 1u);
    EXPECT_EQ(children(0x3480), 1u);
}

// A counted hit with the colour trigger at 0 and at 4, on boards that differ only in the
// trigger: at 0, beq.s taken 10 and move.w #1,colour_script_trigger 20; else beq.s 8, addq.w
// #2,colour_script_trigger 20 and bra.s 10 past the first step to the spawn.
TEST(EventTarget, AStepOfTheTriggerJumpsPastItsFirstStep) {
    auto hit_with = [](uint16_t before) {
        Target g;
        g.t.h.ram.w16(trigger, before);
        g.touch(2, 0x80);
        g.t.h.mark();
        g.update();
        EXPECT_EQ(g.t.h.ram.r16(trigger), before == 0 ? 1 : before + 2);
        return int64_t(g.t.h.cycles());
    };
    EXPECT_EQ(hit_with(4) - hit_with(0), (8 + 20 + 10) - (10 + 20));
}

// A class-2 hitter heading outside 0x40-0xBF only gets its byte +0x1F set; another class is
// ignored; the event's end moves on to absorbing, but not in the update of the eighth hit.
TEST(EventTarget, UncountedTouchesAndTheEventsEnd) {
    struct Case {
        uint8_t hit_class, heading;
        uint8_t probe_after;
    } cases[] = {{2, 0x3F, 1}, {2, 0xC0, 1}, {1, 0x80, 0}};
    for (const Case& c : cases) {
        Target g;
        g.touch(c.hit_class, c.heading);
        g.update();
        EXPECT_EQ(g.t.h.ram.r16(hitter), 0x7C);
        EXPECT_EQ(g.t.h.ram.r8(hitter + 0x1F), c.probe_after);
        EXPECT_EQ(g.t.h.ram.r8(object + slot::hit_points), 7);
    }
    for (uint8_t points : {7, 0}) {
        Target g;
        g.t.h.ram.w8(object + slot::hit_points, points);
        g.t.h.ram.w16(text::event_seconds, 0xFFFF);
        g.touch(2, 0x80);
        g.update();
        EXPECT_EQ(g.state(), points == 0 ? 8 : 12);
    }
}

// Below camera y 896 nothing happens: no release, no hit, no end of the event; from 896 on all
// three happen in one update.
TEST(EventTarget, DoesNothingAboveTheCameraLine) {
    for (uint16_t camera_y : {895, 896}) {
        Target g;
        put_camera(0, camera_y);
        g.t.h.ram.w16(flow::event_tick, 10);
        g.t.h.ram.w16(text::event_seconds, 0xFFFF);
        g.touch(2, 0x80);
        g.update();
        bool acts = camera_y >= 896;
        EXPECT_EQ(g.state(), acts ? 12 : 4) << camera_y;
        EXPECT_EQ(g.t.h.ram.r16(hitter), acts ? 0 : 0x7C) << camera_y;
        EXPECT_EQ(children(0x3450), acts ? 1u : 0u) << camera_y;
        EXPECT_EQ(children(0x3470), acts ? 1u : 0u) << camera_y;
    }
}

// While an event counts a pair comes in the first update, then every 33, with an open request.
TEST(EventTarget, ReleasesAPairEveryThirtyThreeUpdates) {
    Target g;
    g.t.h.ram.w16(flow::event_tick, 255);
    int pairs_at[3], n = 0;
    for (int u = 1; u <= 70 && n < 3; ++u) {
        uint32_t before = children(0x3450);
        g.update();
        if (children(0x3450) > before) pairs_at[n++] = u;
    }
    ASSERT_EQ(n, 3);
    EXPECT_EQ(pairs_at[0], 1);
    EXPECT_EQ(pairs_at[1], 34);
    EXPECT_EQ(pairs_at[2], 67);
    EXPECT_EQ(children(0x3460), 3u);
    EXPECT_EQ(g.t.h.ram.r16(companion + 0x4E), 0xFFFF);
    Target h;
    h.t.h.ram.w16(flow::event_tick, 256);
    h.update();
    EXPECT_EQ(children(0x3450), 0u);
}

// Absorbing swallows every partner but type 0x0194, counting from the record's start value;
// at 128 it stops, with the final release only after the event has finished.
TEST(EventTarget, AbsorbsUntilOneHundredTwentyEight) {
    {
        Target g(12);
        g.touch(1, 0, 0x0194);
        g.update();
        EXPECT_EQ(g.t.h.ram.r16(hitter), 0x0194);
        EXPECT_EQ(g.t.h.ram.r16(object + 0x50), 0);
        g.touch(0, 0);
        g.update();
        EXPECT_EQ(g.t.h.ram.r16(hitter), 0);
        EXPECT_EQ(g.t.h.ram.r16(object + 0x50), 1);
        EXPECT_EQ(sounds(0x62), 1u);
    }
    for (bool finished : {false, true}) {
        Target g(12);
        g.t.h.ram.w16(object + 0x50, 126);
        g.t.h.ram.w8(object + slot::flags, 0x21);
        g.t.h.ram.w16(flow::event_finished, finished ? 0xFFFF : 0);
        g.touch(1, 0);
        g.update();
        EXPECT_EQ(g.state(), 12);
        g.touch(1, 0);
        g.update();
        EXPECT_EQ(g.state(), 16);
        EXPECT_EQ(sounds(0x62), 1u);
        uint32_t a = child_of(0x2730), b = child_of(0x25D0);
        EXPECT_EQ(a != 0 && b != 0, finished);
        EXPECT_EQ(g.t.h.ram.r8(object + slot::flags), finished ? 0x01 : 0x21);
        if (!finished) continue;
        EXPECT_EQ(g.t.h.ram.r8(a + slot::flags) & 0x40, 0x40);
        EXPECT_EQ(g.t.h.ram.r16(b + slot::y), 100 + 40);
        EXPECT_EQ(g.t.h.ram.r16(b + 0x48), 40);
        EXPECT_EQ(g.t.h.ram.r16(b + 0x4A), 76);
    }
}

// The companion: 9 updates to open, 17 holding, the release of 0x3400, 33 more, 9 to close,
// then waiting with the request cleared.
TEST(EventTargetCompanion, OpensReleasesAndCloses) {
    FamilyRom rom = target_rom();
    FamilyTest t(rom);
    put_object(companion, 0);
    t.h.ram.w16(companion + slot::sprite_code, 0x0FD8);
    auto update = [] { object_0659C8_update(companion); };
    update(); // set-up
    EXPECT_EQ(t.h.ram.r8(companion + slot::sprite_attr) & 0x40, 0x40);
    EXPECT_EQ(t.h.ram.r16(companion + slot::draw_key), 0x4FFF); // the largest key, priority bit 6
    update();
    EXPECT_EQ(t.h.ram.r16(companion + slot::state), 4);
    t.h.ram.w16(companion + 0x4E, 0xFFFF);
    update(); // the request is seen
    auto run_until = [&](uint16_t state) {
        int n = 0;
        while (t.h.ram.r16(companion + slot::state) != state && n < 200)
            update(), ++n;
        return n;
    };
    EXPECT_EQ(run_until(12), 9);
    EXPECT_EQ(t.h.ram.r16(companion + slot::sprite_code), 0x0FDB);
    EXPECT_EQ(run_until(16), 17);
    EXPECT_EQ(children(0x3400), 1u);
    EXPECT_EQ(run_until(20), 33);
    EXPECT_EQ(run_until(4), 9);
    EXPECT_EQ(t.h.ram.r16(companion + slot::sprite_code), 0x0FD8);
    EXPECT_EQ(t.h.ram.r16(companion + 0x4E), 0);
}

} // namespace
