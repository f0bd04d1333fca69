// The ranged shot 0x024256: a flight in one of sixteen directions for a time from a ROM table
// (drawn 64 lines higher while much of it is left), ended early by a hit, then a burst of two
// sprite frames and the end.
#include "game/types/t022f22/local.h"

using namespace t022f22_steps;

namespace {

constexpr uint32_t state_table = 0x024270;
constexpr uint32_t range_table = 0x0242C4;  // ROM bytes by 2 x range_index
constexpr uint32_t cycle_sprites = 0x02449E; // ROM words by the cycle index

constexpr uint32_t state_high = 0x20;  // byte: the high byte of the state word
constexpr uint32_t wait = 0x31;        // byte
constexpr uint32_t facing = 0x32;      // byte: 0-15
constexpr uint32_t cycle_index = 0x3B; // byte: 0-15
constexpr uint32_t range_index = 0x3C; // byte

const uint32_t state_addresses[] = {0x024280, 0x0242D4, 0x024346, 0x024376};
const M68kCallSet state_set = {state_addresses, 4};

void next_state(uint32_t a0) {
    object_write16(a0, slot::state, uint16_t(object_read16(a0, slot::state) + 1));
    charge(16); // addq.w #1,$20(a0)
}

// 0x024280: launch: the velocity along its facing (speed byte 0x64), hit checks on and the flight
// time of its range, then the next state
void object_024256_launch(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint8_t f = get8(a0, facing);
    charge(14); // lsl.b #4,d0
    set_boosted_velocity(r, a0, uint8_t(f << 4), 0x64);
    set_bits(a0, slot::flags, slot_flag::hit_checks);
    uint8_t k = uint8_t(get8(a0, range_index) * 2);
    charge(4 + 12); // add.b d0,d0; lea range_table,a1
    object_write8(a0, wait, data8(range_table + k));
    charge(22); // move.b 0(a1,d0.w),$31(a0)
    next_state(a0);
    key_from_y(r, a0);
    cycle_charge_return();
}

// 0x0242D4: flies until its flight time runs out or it hits, keying its draw 64 pixels higher in
// the middle of the flight; then bursts
void object_024256_fly(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    // Laid out as the timed projectile's flight: a hit takes a bne.s to the end, the count of
    // the flight time falls into it, and its bne.s while time is left jumps to the flight's
    // draw key, laid out past the end.
    charge(12); // tst.w $18(a0)
    bool ends = bne_s(object_read16(a0, slot::hit_partner) != 0);
    if (!ends) {
        ends = count_to_zero8(a0, wait);
        if (!ends) {
            uint8_t w = uint8_t(get8(a0, wait) - 16);
            charge(8); // subi.b #16,d0
            if (!bmi_s((w & 0x80) != 0)) key_from_y_offset(r, a0, -64); // bmi.s
            else key_from_y(r, a0);
            return cycle_charge_return();
        }
    }
    put16(a0, slot::sprite_code, 0x0386);
    put8(a0, wait, 2);
    stop(a0);
    next_state(a0);
    key_from_y(r, a0);
    cycle_charge_return();
}

// 0x024346: counts the wait down; at 0, sprite 0x0387, a wait of 4 and the next state; the draw key
// from y
void object_024256_burst_a(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_to_zero8(a0, wait)) {
        put16(a0, slot::sprite_code, 0x0387);
        put8(a0, wait, 4);
        next_state(a0);
    }
    key_from_y(r, a0);
    cycle_charge_return();
}

// 0x024376: counts the wait down; at 0, frees the slot; the draw key from y
void object_024256_burst_b(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_to_zero8(a0, wait)) free_slot(a0);
    key_from_y(r, a0);
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x024256, object_024256_update);
M68K_ROUTINE(0x024280, object_024256_launch);
M68K_ROUTINE(0x0242D4, object_024256_fly);
M68K_ROUTINE(0x024346, object_024256_burst_a);
M68K_ROUTINE(0x024376, object_024256_burst_b);

// 0x024256: handler of the ranged shot: runs the routine of its state; in a state whose high byte
// is 1, also the sprite cycle
void object_024256_update(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t s = get16(a0, slot::state);
    charge(10); // lsl.b #2,d0
    dispatch(r, state_table, (s & 0xFF00u) | ((s << 2) & 0xFF), state_set);
    // The sprite cycle of a state word whose high byte is 1.
    charge(16); // cmpi.b #1,$20(a0)
    if (!bne_s(object_read8(a0, state_high) != 1)) {
        uint8_t i = uint8_t((get8(a0, cycle_index) + 1) & 0x0F);
        put8_reg(a0, cycle_index, i);
        // addq.b #1,d0; andi.b #$0F,d0; add.b d0,d0; lea cycle_sprites,a1; move.w (a1,d0.w),d0
        charge(4 + 8 + 4 + 12 + 14);
        put16_reg(a0, slot::sprite_code, data16(cycle_sprites + 2u * i));
    }
    cycle_charge_return();
}
