// The layer boss's gunner 0x034B8A: a gun that does not aim. It fires the SpawnRecord named by
// its word +0x20 at the fire interval or once on command (only inside the firing window of the
// view), and leaves the field with a final object when told to.
#include "game/playfield/playfield.h"
#include "game/types/t032e7c/local.h"

using namespace rt;
using namespace t032e7c_steps;

namespace {

constexpr uint32_t state_table = 0x034B72; // ROM: 6 longs by state
constexpr uint32_t shot_record = 0x20;     // word: SpawnRecord of the shot
constexpr uint32_t gunner_state = 0x30;    // word
constexpr uint32_t fire_countdown = 0x32;  // word

const uint32_t state_addresses[] = {0x034B98, 0x034BA8, 0x034BCE, 0x034BD8, 0x034C1E};
const M68kCallSet state_set = {state_addresses, 5};

void reload(uint32_t a0) {
    object_write16(a0, fire_countdown, ram_read16(layer_boss_fire_interval));
    charge(24); // move.w layer_boss_fire_interval,$32(a0)
}

// The shot's priority bits go and the gun's sound plays.
void shot_fired(M68kRegs& r) {
    uint32_t shot = r.a[1];
    object_write8(shot, slot::sprite_attr, uint8_t(object_read8(shot, slot::sprite_attr) & 0x9F));
    charge(20); // andi.b #$9F,$14(a1)
    sound_word(r, 0x49);
}

// move.w $20(a0),d0; jsr spawn_child_object; beq.s.
[[nodiscard]] bool spawn_shot(M68kRegs& r) {
    uint32_t z = 0;
    r.d[0] = set_low_word(r.d[0], object_read16(r.a[0], shot_record));
    charge(12); // move.w $20(a0),d0
    charge_jsr_abs_l();
    spawn_child_object(r.d[0], r.d[1], r.a[0], r.a[1], r.a[2], r.a[3], z);
    return !beq_s(rt::z_word(z));
}

// 0x034B98: loads the fire countdown and goes to the periodic fire (state 0x08)
void layer_boss_gunner_start(M68kRegs& r) {
    reload(r.a[0]);
    put16(r.a[0], gunner_state, 0x08);
    cycle_charge_return();
}

// 0x034BA8: fires its SpawnRecord each time the fire countdown runs out, then reloads it
void layer_boss_gunner_fire_periodic(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_below_zero(a0, fire_countdown) && spawn_shot(r)) {
        reload(a0);
        shot_fired(r);
    }
    cycle_charge_return();
}

// 0x034BD8: fires once on command while inside the firing window (camera x + 32 to + 224),
// else cancels the volley; either way state 0x14
void layer_boss_gunner_fire_once(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t x = object_read16(a0, slot::x);
    uint16_t camera = ram_read16(camera::camera_x);
    int16_t left = int16_t(uint16_t(camera + 32 - x));
    charge(16 + 8 + 12); // move.w camera_x,d0; addi.w #32,d0; sub.w $08(a0),d0
    bool outside = bpl_s(left >= 0); // bpl.s
    if (!outside) {
        int16_t right = int16_t(uint16_t(camera + 224 - x));
        charge(16 + 8 + 12); // move.w camera_x,d0; addi.w #224,d0; sub.w $08(a0),d0
        outside = bmi_s(right < 0); // bmi.s
    }
    if (outside) {
        store_word(layer_boss_volley_timer, 0);
        put16(a0, gunner_state, 0x14);
        return cycle_charge_return();
    }
    if (spawn_shot(r)) {
        put16(a0, gunner_state, 0x14);
        shot_fired(r);
    }
    cycle_charge_return();
}

// 0x034BCE: leaves the field: frees itself and spawns the final object 0x3AD0
void layer_boss_gunner_leave(M68kRegs& r) {
    free_slot(r.a[0]);
    spawn_record_untested(r, 0x3AD0);
    cycle_charge_return();
}

} // namespace

// 0x034B8A: the gunner's handler: runs its state routine
void layer_boss_companion_034B8A_update(M68kRegs& r) {
    dispatch_offset(r, state_table, object_read16(r.a[0], gunner_state), state_set);
    cycle_charge_return();
}

M68K_ROUTINE(0x034B8A, layer_boss_companion_034B8A_update);
M68K_ROUTINE(0x034B98, layer_boss_gunner_start);
M68K_ROUTINE(0x034BA8, layer_boss_gunner_fire_periodic);
M68K_ROUTINE(0x034BCE, layer_boss_gunner_leave);
M68K_ROUTINE(0x034BD8, layer_boss_gunner_fire_once);
