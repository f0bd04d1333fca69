// The timed projectile 0x024EC0: its velocity set once from its own direction and speed, a
// flight of 24 runs or until hit, a wait, and the end (with the follow-up object of record
// 0x2DF0 when asked); its two sprite codes exchanged every fourth run.
#include "game/types/t022f22/local.h"

using namespace t022f22_steps;

namespace {

constexpr uint32_t state_table = 0x024EDC;
constexpr uint32_t phase_table = 0x024EFA;
constexpr uint16_t end_record = 0x2DF0;

constexpr uint32_t wait = 0x31;               // byte
constexpr uint32_t flip_count = 0x33;         // byte
constexpr uint32_t end_flags = 0x36;          // byte: bit 0 spawns the follow-up object
constexpr uint32_t phase = 0x38;              // byte
constexpr uint32_t speed = 0x39;              // byte
constexpr uint32_t direction_offset = 0x3B;   // byte: turns the velocity only
constexpr uint32_t second_sprite_code = 0x3C; // word
constexpr uint32_t direction = 0x45;          // byte, 256 per turn

const uint32_t state_addresses[] = {return_only, 0x024EE4};
const uint32_t phase_addresses[] = {return_only, 0x024F0A, 0x024F5E, 0x024F9C, 0x024FBE};
const M68kCallSet state_set = m68k_call_set(state_addresses);
const M68kCallSet phase_set = m68k_call_set(phase_addresses);

// flip_count += 1; every fourth run the two sprite codes change places.
void object_024EC0_flip_sprite(uint32_t a0) {
    uint8_t n = add8(a0, flip_count, 1);
    charge(4 + 12); // moveq #3,d0; and.b $33(a0),d0
    if (!bne_s((n & 3) != 0)) {
        uint16_t shown = object_read16(a0, slot::sprite_code);
        object_write16(a0, slot::sprite_code, object_read16(a0, second_sprite_code));
        object_write16(a0, second_sprite_code, shown);
        charge(12 + 20 + 12); // move.w $26(a0),d0; move.w $3C(a0),$26(a0); move.w d0,$3C(a0)
    }
    cycle_charge_return();
}

void flip(uint32_t a0) {
    charge_bsr_w();
    object_024EC0_flip_sprite(a0);
}

// 0x024EE4: runs the routine of its phase
void object_024EC0_run_phase(M68kRegs& r) {
    dispatch(r, phase_table, masked_offset(r.a[0], phase), phase_set);
    cycle_charge_return();
}

// 0x024F0A: launch: the velocity of its direction plus offset at its speed, the probe steps of its
// direction, hit checks on, a wait of 24 and the next phase; flips the sprite
void object_024EC0_launch(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint8_t d = uint8_t(get8(a0, direction) + object_read8(a0, direction_offset));
    charge(12); // add.b $3B(a0),d0
    uint8_t s = get8(a0, speed);
    boosted_velocity_loaded(r, d, s);
    store_boosted_velocity(r, a0);
    boosted_velocity(r, get8(a0, direction), 0x68);
    object_write8(a0, slot::step_xy, uint8_t(r.d[2] >> 16));
    object_write8(a0, slot::step_xy + 1, uint8_t(r.d[3] >> 16));
    charge(4 + 12 + 4 + 12); // swap d2; move.b d2,$1C(a0); swap d3; move.b d3,$1D(a0)
    set_bits(a0, slot::flags, slot_flag::hit_checks);
    put8(a0, wait, 24);
    next(a0, phase);
    flip(a0);
    cycle_charge_return();
}

// 0x024F5E: flies until it hits or its wait runs out; then a wait of 8 and two phases on; flips the
// sprite
void object_024EC0_fly(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(12); // tst.w $18(a0)
    bool ends = bne_s(object_read16(a0, slot::hit_partner) != 0);
    if (!ends) ends = count_to_zero8(a0, wait);
    if (ends) {
        put8(a0, wait, 8);
        add8(a0, phase, 2);
    }
    flip(a0);
    cycle_charge_return();
}

// 0x024F9C: counts the wait down; at 0, the next phase; flips the sprite
void object_024EC0_wait_step(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_to_zero8(a0, wait)) next(a0, phase);
    flip(a0);
    cycle_charge_return();
}

// 0x024FBE: spawns record 0x2DF0 when bit 0 of its end flags was set (the bit cleared), then frees
// the slot
void object_024EC0_finish(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!beq_s(take_bit(a0, end_flags, 0x01))) spawn_record_untested(r, end_record);
    free_slot(a0);
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x024EC0, object_024EC0_update);
M68K_ROUTINE(0x024EE4, object_024EC0_run_phase);
M68K_ROUTINE(0x024F0A, object_024EC0_launch);
M68K_ROUTINE(0x024F5E, object_024EC0_fly);
M68K_ROUTINE(0x024F9C, object_024EC0_wait_step);
M68K_ROUTINE(0x024FBE, object_024EC0_finish);

// 0x024EC0: handler of the timed projectile: runs the routine of its state, then keys its draw from
// y
void object_024EC0_update(M68kRegs& r) {
    uint16_t s = get16(r.a[0], slot::state);
    charge(4 + 4); // add.b d0,d0; add.b d0,d0
    dispatch(r, state_table, (s & 0xFF00u) | ((s * 4u) & 0xFF), state_set);
    key_from_y(r, r.a[0]);
    cycle_charge_return();
}
