// The script trigger, which sends the stage script to the step in its state word when a
// player touches it, and the scene actors, which move by shared speed longs.
#include "game/attract/attract.h"
#include "game/flow/flow.h"
#include "game/objects/runners.h"

using namespace runner;

namespace {

void add_speed(uint32_t a0, uint32_t field, uint32_t speed) {
    uint32_t v = ram_read32(speed);
    cycle_charge_plain(20); // move.l speed,d0
    object_write32(a0, field, object_read32(a0, field) + v);
    cycle_charge_plain(24); // add.l d0,field(a0)
}

void move_by(uint32_t a0, uint32_t speed_x, uint32_t speed_y) {
    add_speed(a0, slot::x, speed_x);
    add_speed(a0, slot::y, speed_y);
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x01002E, script_trigger_01002E_update);
M68K_ROUTINE(0x06B730, scene_scroller_06B730_update);
M68K_ROUTINE(0x06B746, scene_mover_06B746_update);
M68K_ROUTINE(0x06B75C, scene_drifter_06B75C_update);

// 0x01002E: fires when the object in hit_partner is a player (handler id 4, 8 or 12).
void script_trigger_01002E_update(uint32_t a0) {
    uint32_t partner = object_read32(a0, slot::hit_partner);
    cycle_charge_plain(16); // move.l $18(a0),d0
    if (beq_s(partner == 0)) return cycle_charge_return();
    cycle_charge_plain(4); // movea.l d0,a1
    uint16_t id = object_read16(partner, slot::handler_id);
    cycle_charge_plain(8); // move.w (a1),d0
    if (beq_s(id == 0)) return cycle_charge_return();
    cycle_charge_plain(8); // cmpi.w #16,d0
    if (beq_s(!(uint16_t(id - 16) & 0x8000))) return cycle_charge_return();
    ram_write16(flow::stage_script_step, object_read16(a0, slot::state));
    cycle_charge_plain(24); // move.w $20(a0),stage_script_step
    object_write16(a0, slot::handler_id, 0);
    cycle_charge_plain(12); // clr.w (a0)
    cycle_charge_return();
}

// 0x06B730: the scene scroller: moves by the scene scroll speed longs
void scene_scroller_06B730_update(uint32_t a0) {
    move_by(a0, attract::scene_scroll_speed, scene_scroll_speed_y);
}

// 0x06B746: the scene mover: moves by the scene mover speed longs
void scene_mover_06B746_update(uint32_t a0) {
    move_by(a0, scene_mover_speed_x, scene_mover_speed_y);
}

// 0x06B75C: the scene drifter: moves by the scene drift speed longs
void scene_drifter_06B75C_update(uint32_t a0) {
    move_by(a0, scene_drift_speed_x, scene_drift_speed_y);
}
