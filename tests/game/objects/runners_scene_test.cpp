// The script trigger and the scene actors.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/flow/flow.h"
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "tests/support/harness.h"

using namespace runner;

namespace {

constexpr uint32_t obj = 0xFF0760; // a group-7 slot

// The partner counts by its handler_id, not by its address: 4, 8 and 12 fire, even in a slot
// outside the player slots, while 16, 0x40 and 0 do not. Firing copies the trigger's state to
// stage_script_step and frees the trigger.
TEST(RunnerScriptTrigger, FiresOnlyForPlayerPartners) {
    SyntheticRom rom;
    constexpr uint32_t partner = 0xFED160;
    struct Case {
        uint32_t partner_address;
        uint16_t partner_id;
        bool fires;
    } cases[] = {
        {player_slots, 4, true},       {player_slots + 0x60, 8, true}, {partner, 12, true},
        {partner, 16, false},          {partner, 0x40, false},         {partner, 0, false},
        {0, 0, false},
    };
    for (const Case& c : cases) {
        RoutineHarness h(rom, false);
        // The script step starts at a value unlike the state 0x0018, so a trigger that does not
        // fire is seen to leave it alone.
        h.ram.w16(flow::stage_script_step, 0x5555);
        h.ram.w16(obj + slot::handler_id, 0x30);
        h.ram.w16(obj + slot::state, 0x0018);
        h.ram.w32(obj + slot::hit_partner, c.partner_address);
        // A partner address of 0 means no partner, so there is no slot to give an id.
        if (c.partner_address) h.ram.w16(c.partner_address, c.partner_id);
        script_trigger_01002E_update(obj);
        EXPECT_EQ(h.ram.r16(flow::stage_script_step), c.fires ? 0x0018 : 0x5555) << c.partner_id;
        EXPECT_EQ(h.ram.r16(obj + slot::handler_id), c.fires ? 0 : 0x30) << c.partner_id;
        EXPECT_EQ(h.ram.r32(obj + slot::hit_partner), c.partner_address) << "left as it was";
    }
}

TEST(RunnerSceneActors, MoveByTheirSharedSpeeds) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    h.ram.w32(0xFF9F7A, 0xFFF80000); // scene_scroll_speed -8.0
    h.ram.w32(0xFF9F86, 0x00020000); // scene_drift_speed_y 2.0
    // The mover's longs are only ever cleared in play; set here, they show what it adds.
    h.ram.w32(0xFF9FB2, 0x00018000); // scene_mover_speed_x 1.5
    h.ram.w32(0xFF9FB6, 0xFFFFC000); // scene_mover_speed_y -0.25
    struct Case {
        void (*run)(uint32_t);
        int32_t dx, dy;
    } cases[] = {
        {scene_scroller_06B730_update, -0x80000, 0},
        {scene_mover_06B746_update, 0x18000, -0x4000},
        {scene_drifter_06B75C_update, 0, 0x20000},
    };
    for (const Case& c : cases) {
        // The position is set again for each actor so that moves do not add up across cases. The
        // fractions are nonzero so that carries count: y 0x02005678 less 3 * 0x4000 is 0x01FF9678,
        // which borrows from the whole part.
        h.ram.w32(obj + slot::x, 0x01001234);
        h.ram.w32(obj + slot::y, 0x02005678);
        // All three actors must cost the same 312 cycles for three frames, so each one adds a
        // speed on both axes even where that speed is 0.
        h.mark();
        for (int f = 0; f < 3; ++f) c.run(obj);
        EXPECT_EQ(h.ram.r32(obj + slot::x), uint32_t(0x01001234 + 3 * c.dx));
        EXPECT_EQ(h.ram.r32(obj + slot::y), uint32_t(0x02005678 + 3 * c.dy));
        // Per frame and axis move.l abs.l,d0 (20) and add.l d0,d16(a0) (24); then rts (16).
        EXPECT_EQ(h.cycles(), 3u * (2 * (20 + 24) + 16));
    }
}

} // namespace
