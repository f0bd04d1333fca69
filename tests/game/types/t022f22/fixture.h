// Shared set-up of the tests of the family 022F22, on the set-up of the family 0207EA (the
// objects under test in runner group 2 and everything they spawn in group 6, a score routine,
// sounds that send their own id, frames run through the real runners and fake hitters): handler
// table entries for every type of this family in place of that family's.
#pragma once

#include "game/types/t022f22/t022f22.h"
#include "tests/game/types/t0207ea/fixture.h"

namespace t022f22_test {

using t0207ea_test::child_first;
using t0207ea_test::child_of;
using t0207ea_test::child_slot;
using t0207ea_test::child_type;
using t0207ea_test::children;
using t0207ea_test::hitter;
using t0207ea_test::link_hitter;
using t0207ea_test::own_slot;
using t0207ea_test::score_of_player_1;
using t0207ea_test::sounds;

// Type ids of the family's handlers in the synthetic handler table.
constexpr uint16_t aimer_type = 0x0060;
constexpr uint16_t ranged_shot_type = 0x0064;
constexpr uint16_t carrier_type = 0x0068;
constexpr uint16_t arc_companion_type = 0x006C;
constexpr uint16_t spawner_type = 0x0070;
constexpr uint16_t projectile_type = 0x0074;
constexpr uint16_t turret_type = 0x0078;
constexpr uint16_t directional_shot_type = 0x007C;
constexpr uint16_t reacting_type = 0x0080;
constexpr uint32_t nothing = 0x001028; // the routine that only returns

struct FamilyRom : t0207ea_test::FamilyRom {
    FamilyRom() {
        const struct {
            uint16_t type;
            uint32_t handler;
        } handlers[] = {{aimer_type, 0x022F22},        {ranged_shot_type, 0x024256},
                        {carrier_type, 0x0244EC},      {arc_companion_type, 0x0246D6},
                        {spawner_type, 0x02480A},      {projectile_type, 0x024EC0},
                        {turret_type, 0x025210},       {directional_shot_type, 0x02568C},
                        {reacting_type, 0x025C12}};
        for (auto h : handlers) own_type(h.type, h.handler);
    }
    // The long at table + 4 x n names `routine`.
    void entry(uint32_t table, uint32_t n, uint32_t routine) { rom.put32(table + 4 * n, routine); }
};

struct FamilyTest : t0207ea_test::FamilyTest {
    explicit FamilyTest(const FamilyRom& r) : t0207ea_test::FamilyTest(r) {}
    // A live object of `type` in slot `n` of group 2, its other bytes 0.
    uint32_t object(uint32_t n, uint16_t type, uint16_t state = 0) {
        uint32_t a = own_slot(n);
        h.ram.fill(a, 0x60, 0);
        h.ram.w16(a + slot::handler_id, type);
        h.ram.w16(a + slot::state, state);
        return a;
    }
};

} // namespace t022f22_test
