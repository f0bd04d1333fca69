// The firing steps of the multi-mode aimer (bursts whose length grows with the difficulty,
// shots placed by the facing, with or without muzzle flash and sound, and the linked shot of
// the spawner-bound modes), its wait setters and wait steps, the end of the hit flash and the
// set-up phase of the spawner-bound modes.
#include "game/types/t022f22/aimer_local.h"
#include "game/types/t022f22/local.h"

using namespace t022f22_steps;
using namespace aimer;

namespace {

constexpr uint32_t shot_offset_table_a = 0x0243DC; // ROM: x word, y word by facing
constexpr uint32_t shot_offset_table_b = 0x02441C;
constexpr uint32_t step_sprite_table = 0x023758; // ROM words by step
constexpr uint16_t shot_record = 0x2810;
constexpr uint16_t linked_shot_record = 0x3370;
constexpr uint32_t difficulty_low = core::difficulty_offset + 1; // byte

// The shot's fields that it takes from the gun.
constexpr uint32_t shot_facing = 0x32; // byte
constexpr uint32_t shot_range = 0x3C;  // byte: the burst count left

uint8_t difficulty() {
    charge(16); // move.b difficulty_low,d0
    return ram_read8(difficulty_low);
}

void object_022F22_place_shot(uint32_t a0, uint32_t s, uint32_t table) {
    uint32_t e = table + byte_offset(a0, facing);
    charge(12); // lea table,a2
    object_write16(s, slot::x, uint16_t(object_read16(a0, slot::x) + data16(e)));
    object_write16(s, slot::y, uint16_t(object_read16(a0, slot::y) + data16(e + 2)));
    // move.w 8(a0),d1; add.w (a2,d0.w),d1; move.w d1,8(a1); move.w $C(a0),d1; add.w 2(a2,d0.w),d1;
    // move.w d1,$C(a1)
    charge(12 + 14 + 12 + 12 + 14 + 12);
    object_write8(s, shot_facing, object_read8(a0, facing));
    object_write8(s, slot::heading, object_read8(a0, aim_angle));
    object_write8(s, shot_range, object_read8(a0, burst_count));
    charge(20 + 20 + 20); // move.b $32(a0),$32(a1); move.b $45(a0),$25(a1); move.b $3C(a0),$3C(a1)
    cycle_charge_return();
}

void object_022F22_place_linked_shot(uint32_t a0, uint32_t s) {
    object_write16(s, slot::x, object_read16(a0, slot::x));
    object_write16(s, slot::y, object_read16(a0, slot::y));
    object_write32(s, slot::link, object_read32(a0, slot::link));
    charge(20 + 20 + 28); // move.w 8(a0),8(a1); move.w $C(a0),$C(a1); move.l $40(a0),$40(a1)
    cycle_charge_return();
}

enum class Shot { flash, plain, linked };

void fire(M68kRegs& r, Shot kind) {
    uint32_t a0 = r.a[0];
    if (kind == Shot::flash) next(a0, shot_count);
    if (!beq_s(test_bit(a0, aim_flags, 0x01))) {
        next(a0, step);
        return cycle_charge_return();
    }
    if (beq_s(test_bit(a0, slot::flags, slot_flag::drawn))) return cycle_charge_return();
    uint32_t s = kind == Shot::linked ? spawn(r, linked_shot_record) : spawn(r, shot_record);
    if (s == 0) return cycle_charge_return();
    charge_bsr_w();
    if (kind == Shot::linked) {
        object_022F22_place_linked_shot(a0, s);
    } else {
        object_022F22_place_shot(a0, s, kind == Shot::flash ? shot_offset_table_a
                                                            : shot_offset_table_b);
    }
    if (kind == Shot::flash) {
        sound(r, 0x46);
        uint16_t code = uint16_t(get16(a0, slot::sprite_code) + 9);
        charge(8); // addi.w #9,d0
        put16_reg(a0, slot::flash_code, code);
    }
    next(a0, step);
    cycle_charge_return();
}

// 0x0237D4: counts the shot, then fires a shot from the offsets A with sound 0x46 and the muzzle
// flash; the next step once the aim flags say stop, or after a shot
void object_022F22_fire_shot_flash(M68kRegs& r) { fire(r, Shot::flash); }
// 0x02382A: fires a shot from the offsets B while drawn; the next step once the aim flags say stop,
// or after a shot
void object_022F22_fire_shot(M68kRegs& r) { fire(r, Shot::plain); }
// 0x023864: fires the linked shot (record 0x3370) while drawn; the next step once the aim flags say
// stop, or after a shot
void object_022F22_fire_linked_shot(M68kRegs& r) { fire(r, Shot::linked); }

// 0x023776: starts a burst: no shots counted, step 1, a burst of difficulty + 3 shots
void object_022F22_start_burst_plus3(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put8(a0, shot_count, 0);
    put8(a0, step, 1);
    uint8_t n = uint8_t(difficulty() + 3);
    charge(4 + 12); // addq.b #3,d0; move.b d0,$3C(a0)
    object_write8(a0, burst_count, n);
    cycle_charge_return();
}

// 0x02379E: starts a burst: step 1, a burst of difficulty + 1 shots
void object_022F22_start_burst_plus1(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put8(a0, step, 1);
    uint8_t n = uint8_t(difficulty() + 1);
    charge(4 + 12); // addq.b #1,d0; move.b d0,$3C(a0)
    object_write8(a0, burst_count, n);
    cycle_charge_return();
}

// 0x02389E: counts the burst down; at its end a wait of 6, bit 0 of the aim flags cleared, no shots
// counted and no muzzle flash; else back to step 1
void object_022F22_burst_countdown(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!bne_s(add8(a0, burst_count, -1) != 0)) {
        charge_bsr_w();
        object_022F22_set_wait_6(a0);
        clear_bits(a0, aim_flags, 0x01);
        put8(a0, shot_count, 0);
        put16(a0, slot::flash_code, 0);
    } else {
        put8(a0, step, 1);
    }
    cycle_charge_return();
}

// 0x023AF6: sets a wait of 2 - difficulty / 2, then the next step
void object_022F22_set_wait_by_difficulty(M68kRegs& r) {
    uint8_t n = uint8_t(2 - (difficulty() >> 1));
    charge(8 + 4 + 4); // lsr.b #1,d0; moveq #2,d1; sub.b d0,d1
    set_wait_reg(r.a[0], n);
}
// 0x023B18: sets a wait of 3, then the next step
void object_022F22_set_wait_3(M68kRegs& r) { set_wait(r.a[0], 3); }
// 0x023B56: sets a wait of 1, then the next step
void object_022F22_set_wait_1(M68kRegs& r) { set_wait(r.a[0], 1); }
// 0x023B82: sets a wait of 5, then the next step
void object_022F22_set_wait_5(M68kRegs& r) { set_wait(r.a[0], 5); }

// 0x023B2E: step 0 when the target facing is 0, else a wait of 2 and the next step
void object_022F22_set_wait_2_if_facing(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (beq_s(get8(a0, target_facing) == 0)) {
        put8(a0, step, 0);
        return cycle_charge_return();
    }
    set_wait(a0, 2);
}

// 0x023B98: counts the wait down; at 0, the next step
void object_022F22_wait_step(M68kRegs& r) {
    if (count_to_zero8(r.a[0], wait)) next(r.a[0], step);
    cycle_charge_return();
}

// 0x023BB4: counts the wait down; at 0, phase 1 from step 0
void object_022F22_wait_then_phase_1(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_to_zero8(a0, wait)) {
        put8(a0, phase, 1);
        put8(a0, step, 0);
    }
    cycle_charge_return();
}

// 0x02334A: set-up phase of the spawner-bound gun: no muzzle flash, facing 8, the muzzle offset,
// the draw key and phase 1
void object_022F22_setup_phase(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put16(a0, slot::flash_code, 0);
    put8(a0, facing, 8);
    put8(a0, phase, 1);
    put8(a0, muzzle_index, 0x1C);
    key_from_y(r, a0);
    cycle_charge_return();
}

} // namespace

void object_022F22_set_wait_6(uint32_t a0) { set_wait(a0, 6); }

void object_022F22_swap_flash_attribute(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!beq_s(take_bit(a0, aim_flags, 0x40))) swap_bytes(r, a0, slot::sprite_attr, flash_attr);
    cycle_charge_return();
}

void object_022F22_sprite_from_step(uint32_t a0) {
    charge(4); // moveq #0,d0
    uint32_t k = uint8_t(get8(a0, step) * 2);
    charge(4 + 12 + 14); // add.b d0,d0; lea step_sprite_table,a1; move.w (a1,d0.w),d0
    put16_reg(a0, slot::sprite_code, data16(step_sprite_table + k));
    cycle_charge_return();
}

M68K_ROUTINE(0x02334A, object_022F22_setup_phase);
M68K_ROUTINE(0x023776, object_022F22_start_burst_plus3);
M68K_ROUTINE(0x02379E, object_022F22_start_burst_plus1);
M68K_ROUTINE(0x0237D4, object_022F22_fire_shot_flash);
M68K_ROUTINE(0x02382A, object_022F22_fire_shot);
M68K_ROUTINE(0x023864, object_022F22_fire_linked_shot);
M68K_ROUTINE(0x02389E, object_022F22_burst_countdown);
M68K_ROUTINE(0x023AF6, object_022F22_set_wait_by_difficulty);
M68K_ROUTINE(0x023B18, object_022F22_set_wait_3);
M68K_ROUTINE(0x023B2E, object_022F22_set_wait_2_if_facing);
M68K_ROUTINE(0x023B56, object_022F22_set_wait_1);
M68K_ROUTINE(0x023B82, object_022F22_set_wait_5);
M68K_ROUTINE(0x023B98, object_022F22_wait_step);
M68K_ROUTINE(0x023BB4, object_022F22_wait_then_phase_1);
