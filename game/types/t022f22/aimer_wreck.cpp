// The destruction mode of the multi-mode aimer: by the saved mode the wreck glides 16 frames
// at +2 pixels a frame in y (and 0, +2 or -2 in x), blinks, stops, waits 12 frames and goes;
// or it goes at once, counted as a lost child of a background spawner or not.
#include <utility>

#include "game/types/t05e384/t05e384.h"
#include "game/types/t022f22/aimer_local.h"
#include "game/types/t022f22/local.h"

using namespace t022f22_steps;
using namespace aimer;

namespace {

constexpr uint32_t wreck_table = 0x023902;

const uint32_t wreck_addresses[] = {0x023932, 0x023968, 0x02399E, 0x023AB0, 0x023AC4};
const uint32_t wreck_a_addresses[] = {0x0239D4, 0x023A58, 0x023A76, 0x023A98, 0x023AB0};
const uint32_t wreck_b_addresses[] = {0x023A00, 0x023A58, 0x023A76, 0x023A98, 0x023AB0};
const uint32_t wreck_c_addresses[] = {0x023A2C, 0x023A58, 0x023A76, 0x023A98, 0x023AB0};
const M68kCallSet wreck_set = {wreck_addresses, 5};
const M68kCallSet wreck_a_set = {wreck_a_addresses, 5};
const M68kCallSet wreck_b_set = {wreck_b_addresses, 5};
const M68kCallSet wreck_c_set = {wreck_c_addresses, 5};

// 0x0238D4: the destroyed gun: no shots counted and no muzzle flash, then the wreck routine of the
// mode it had
void object_022F22_destroyed_mode(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put8(a0, shot_count, 0);
    put16(a0, slot::flash_code, 0);
    dispatch(r, wreck_table, word_offset(a0, saved_mode), wreck_set);
    cycle_charge_return();
}

void wreck(M68kRegs& r, uint32_t step_table, const M68kCallSet& set) {
    dispatch(r, step_table, word_offset(r.a[0], step), set);
    cycle_charge_return();
}
// 0x023932: wreck A: runs the step routine from the table 0x023954
void object_022F22_wreck_a(M68kRegs& r) { wreck(r, 0x023954, wreck_a_set); }
// 0x023968: wreck B: runs the step routine from the table 0x02398A
void object_022F22_wreck_b(M68kRegs& r) { wreck(r, 0x02398A, wreck_b_set); }
// 0x02399E: wreck C: runs the step routine from the table 0x0239C0
void object_022F22_wreck_c(M68kRegs& r) { wreck(r, 0x0239C0, wreck_c_set); }

void wreck_start(uint32_t a0, Imm16 sprite, Imm32 vel_x) {
    put16(a0, slot::sprite_code, sprite);
    put32(a0, slot::vel_x, vel_x);
    put32(a0, slot::vel_y, 0x00020000);
    put8(a0, wait, 16);
    next(a0, step);
    cycle_charge_return();
}
// 0x0239D4: starts wreck A: sprite 0x0371 falling right (x speed 2, y speed 2) for 16 frames, then
// the next step
void object_022F22_wreck_start_a(M68kRegs& r) { wreck_start(r.a[0], 0x0371, 0x00020000); }
// 0x023A00: starts wreck B: sprite 0x0370 falling straight down (y speed 2) for 16 frames, then the
// next step
void object_022F22_wreck_start_b(M68kRegs& r) { wreck_start(r.a[0], 0x0370, 0); }
// 0x023A2C: starts wreck C: sprite 0x0377 falling left (x speed -2, y speed 2) for 16 frames, then
// the next step
void object_022F22_wreck_start_c(M68kRegs& r) { wreck_start(r.a[0], 0x0377, 0xFFFE0000); }

// 0x023A58: counts the wait down; at 0 the sprites blink and the next step
void object_022F22_wreck_glide(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_to_zero8(a0, wait)) {
        set_bits(a0, slot::spawn_param, 0x20);
        next(a0, step);
    }
    cycle_charge_return();
}

// 0x023A76: stops the wreck, sets a wait of 12, then the next step
void object_022F22_wreck_stop(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    stop(a0);
    put8(a0, wait, 12);
    next(a0, step);
    cycle_charge_return();
}

// 0x023A98: counts the wait down; at 0, the next step
void object_022F22_wreck_wait(M68kRegs& r) {
    if (count_to_zero8(r.a[0], wait)) next(r.a[0], step);
    cycle_charge_return();
}

// 0x023AB0: takes the footprint out and frees the slot
void object_022F22_remove(M68kRegs& r) {
    grid_remove(r.a[0]);
    free_slot(r.a[0]);
    cycle_charge_return();
}

// 0x023AC4: counts one more spawner child gone, takes the footprint out and frees the slot
void object_022F22_remove_spawner_child(M68kRegs& r) {
    uint16_t n = uint16_t(ram_read16(background_spawner::spawner_child_count) + 1);
    ram_write16(background_spawner::spawner_child_count, n);
    charge(20); // addq.w #1,spawner_child_count
    grid_remove(r.a[0]);
    free_slot(r.a[0]);
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x0238D4, object_022F22_destroyed_mode);
M68K_ROUTINE(0x023932, object_022F22_wreck_a);
M68K_ROUTINE(0x023968, object_022F22_wreck_b);
M68K_ROUTINE(0x02399E, object_022F22_wreck_c);
M68K_ROUTINE(0x0239D4, object_022F22_wreck_start_a);
M68K_ROUTINE(0x023A00, object_022F22_wreck_start_b);
M68K_ROUTINE(0x023A2C, object_022F22_wreck_start_c);
M68K_ROUTINE(0x023A58, object_022F22_wreck_glide);
M68K_ROUTINE(0x023A76, object_022F22_wreck_stop);
M68K_ROUTINE(0x023A98, object_022F22_wreck_wait);
M68K_ROUTINE(0x023AB0, object_022F22_remove);
M68K_ROUTINE(0x023AC4, object_022F22_remove_spawner_child);
