// The layer boss's aiming guns 0x03493A and 0x034A74, one design built twice: each turns in
// sixteen directions toward the nearest player, fires a shot whose kind depends on the
// direction, waits half the fire interval and aims again. They differ only in the sector of
// headings in which they hold their fire, carried by their fire routines.
#include "game/types/t032e7c/local.h"

using namespace rt;
using namespace t032e7c_steps;

namespace {

constexpr uint32_t shot_records = 0x0348CA; // ROM: 16 words, SpawnRecord by heading sector
constexpr uint32_t gun_sprites = 0x034B0C;  // ROM: 16 words, sprite code by heading sector
constexpr uint32_t table_03493A = 0x0348EA; // ROM: 10 longs by state
constexpr uint32_t table_034A74 = 0x034912; // ROM: 10 longs by state

constexpr uint32_t wait_count = 0x30;     // word: frames left after a shot
constexpr uint32_t target = 0x32;         // word: target heading (its low byte +0x33 counts)
constexpr uint32_t target_byte = 0x33;    // byte
constexpr uint32_t fire_countdown = 0x34; // word

const uint32_t set_03493A_addresses[] = {0x034950, 0x034952, 0x03498A, 0x034A0C,
                                         0x034A1A, 0x034A2C, 0x034A50};
const M68kCallSet set_03493A = {set_03493A_addresses, 7};
const uint32_t set_034A74_addresses[] = {0x034950, 0x034952, 0x034A0C, 0x034A1A,
                                         0x034A2C, 0x034A50, 0x034A8A};
const M68kCallSet set_034A74 = {set_034A74_addresses, 7};

// move.b $25(a0),d0; move.b $33(a0),d1; jsr turn_toward_dir16; add.b d0,$25(a0).
void turn_one_step(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    r.d[0] = set_low_byte(r.d[0], object_read8(a0, slot::heading));
    r.d[1] = set_low_byte(r.d[1], object_read8(a0, target_byte));
    charge(12 + 12); // move.b $25(a0),d0; move.b $33(a0),d1
    charge_jsr_abs_l();
    turn_toward_dir16(r.d[0], r.d[1], r.d[2], r.a[1]);
    object_write8(a0, slot::heading, uint8_t(object_read8(a0, slot::heading) + uint8_t(r.d[0])));
    charge(16); // add.b d0,$25(a0)
}

// move.b $25(a0),d0; cmp.b $33(a0),d0; beq.s: true when the gun faces its target.
bool on_target(uint32_t a0) {
    uint8_t heading = object_read8(a0, slot::heading);
    uint8_t target = object_read8(a0, target_byte);
    charge(12 + 12); // move.b $25(a0),d0; cmp.b $33(a0),d0
    return beq_s(cmp_b(heading, target));
}

// 0x034952: aims at the nearest player (24 below its y): the target sector, the fire countdown
// 32, then state 0x10
void layer_boss_aimgun_aim(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t player = nearest_player(r);
    if (player == 0) return cycle_charge_return();
    uint16_t px = object_read16(player, slot::x);
    uint16_t py = uint16_t(object_read16(player, slot::y) + 24);
    charge(8); // addi.w #24,d0
    uint8_t direction = direction_to(r, a0, px, py);
    uint16_t sector = uint16_t((direction + 8) & 0xF0);
    r.d[0] = set_low_word(r.d[0], sector);
    charge(4 + 8); // addq.b #8,d0; andi.w #$F0,d0
    object_write16(a0, target, sector);
    charge(12); // move.w d0,$32(a0)
    put16(a0, fire_countdown, 32);
    put16(a0, slot::state, 0x10);
    cycle_charge_return();
}

// 0x034A2C: turns one step toward the target; on target it goes to state 0x08 with the fire
// countdown at 0xFFFF
void layer_boss_aimgun_turn(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (on_target(a0)) {
        put16(a0, slot::state, 0x08);
        put16(a0, fire_countdown, 0xFFFF);
    } else {
        turn_one_step(r);
    }
    cycle_charge_return();
}

// The shared body of the two fire routines, with the hold-fire sector first..last.
void fire(M68kRegs& r, Imm8 first, Imm8 last) {
    uint32_t a0 = r.a[0];
    if (!on_target(a0)) {
        turn_one_step(r);
        return cycle_charge_return();
    }
    uint8_t heading = object_read8(a0, slot::heading);
    charge(8); // cmpi.b #first,d0; bcs.s
    bool below = bcs_s(heading < first.value);
    if (!below) {
        charge(8); // cmpi.b #last,d0; bhi.s
        if (!bhi_s(heading > last.value)) {
            put16(a0, slot::state, 0x0C);
            return cycle_charge_return();
        }
    }
    if (!count_below_zero(a0, fire_countdown)) return cycle_charge_return();
    uint16_t sector = uint16_t(heading & 0xF0);
    ram_write16(layer_boss_shot_heading, sector);
    charge(8 + 16); // andi.w #$F0,d0; move.w d0,abs.l
    uint16_t record = data16(shot_records + sector / 8u);
    charge(12 + 12 + 14); // lsr.w #3,d0; lea shot_records,a1; move.w 0(a1,d0.w),d0
    if (!spawn_in_d0(r, record)) return cycle_charge_return();
    put16(a0, slot::state, 0x14);
    uint16_t half = uint16_t(int16_t(ram_read16(layer_boss_fire_interval)) >> 1);
    object_write16(a0, wait_count, half);
    charge(16 + 8 + 12); // move.w layer_boss_fire_interval,d0; asr.w #1,d0; move.w d0,$30(a0)
    uint32_t shot = r.a[1];
    uint8_t kept = uint8_t(ram_read16(layer_boss_shot_heading));
    charge(16); // move.w abs.l,d0
    set_boosted_velocity<VelocityLoad::speed>(r, shot, kept, 0x62);
    object_write8(shot, slot::sprite_attr, uint8_t(object_read8(shot, slot::sprite_attr) & 0x9F));
    charge(20); // andi.b #$9F,$14(a1)
    sound_word(r, 0x48);
    cycle_charge_return();
}

// The two fire routines differ only in the sector of headings in which they hold their fire,
// as the program's two copies do.

// 0x03498A: the fire routine of gun 0x03493A, holding its fire for headings 0x97-0xD7
void layer_boss_aimgun_fire_03493A(M68kRegs& r) { fire(r, 0x97, 0xD7); }
// 0x034A8A: the fire routine of gun 0x034A74, holding its fire for headings 0x27-0x67
void layer_boss_aimgun_fire_034A74(M68kRegs& r) { fire(r, 0x27, 0x67); }

// 0x034A0C: waits half the fire interval, then aims again (state 0x0C)
void layer_boss_aimgun_wait(M68kRegs& r) {
    if (count_below_zero(r.a[0], wait_count)) put16(r.a[0], slot::state, 0x0C);
    cycle_charge_return();
}

// 0x034A1A: parks the gun: target 0x80, no fire countdown, state 0x1C
void layer_boss_aimgun_park(M68kRegs& r) {
    put16(r.a[0], target, 0x80);
    put16(r.a[0], slot::state, 0x1C);
    put16(r.a[0], fire_countdown, 0);
    cycle_charge_return();
}

// 0x034A50: breaks the gun: blasts 0x3AC0 (16 below) and 0x3AD0, hit checks off, no sprite,
// state 0x24
void layer_boss_aimgun_break(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    spawn_offset_untested(r, 0x3AC0, 0, 16);
    put16(a0, slot::state, 0x24);
    clear_bits(a0, slot::flags, slot_flag::hit_checks);
    put16(a0, slot::sprite_code, 0);
    spawn_record_untested(r, 0x3AD0);
    cycle_charge_return();
}

// The sprite follows the heading's sector while the gun takes part in hit checks.
void layer_boss_aimgun_show_heading(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(16); // btst #5,$24(a0); beq.s
    if (!beq_s((object_read8(a0, slot::flags) & slot_flag::hit_checks) == 0)) {
        uint16_t sector = uint16_t(object_read8(a0, slot::heading) & 0xF0);
        uint16_t code = data16(gun_sprites + sector / 8u);
        object_write16(a0, slot::sprite_code, code);
        // moveq #0,d0; move.b $25(a0),d0; andi.b #$F0,d0; lsr.w #3,d0; lea gun_sprites,a1;
        // move.w 0(a1,d0.w),$26(a0)
        charge(4 + 12 + 8 + 12 + 12 + 22);
    }
    cycle_charge_return();
}

void run_gun(M68kRegs& r, uint32_t table, const M68kCallSet& set) {
    dispatch_offset(r, table, object_read16(r.a[0], slot::state), set);
    charge_bsr_w();
    layer_boss_aimgun_show_heading(r);
    key_from_y(r, r.a[0]);
    cycle_charge_return();
}

} // namespace

// 0x03493A: the first aiming gun's handler: its state routine, the sprite of its heading and
// the draw key from y
void layer_boss_companion_03493A_update(M68kRegs& r) { run_gun(r, table_03493A, set_03493A); }
// 0x034A74: the second aiming gun's handler, the same with its own state table
void layer_boss_companion_034A74_update(M68kRegs& r) { run_gun(r, table_034A74, set_034A74); }

M68K_ROUTINE(0x03493A, layer_boss_companion_03493A_update);
M68K_ROUTINE(0x034A74, layer_boss_companion_034A74_update);
M68K_ROUTINE(0x034952, layer_boss_aimgun_aim);
M68K_ROUTINE(0x034A2C, layer_boss_aimgun_turn);
M68K_ROUTINE(0x03498A, layer_boss_aimgun_fire_03493A);
M68K_ROUTINE(0x034A8A, layer_boss_aimgun_fire_034A74);
M68K_ROUTINE(0x034A0C, layer_boss_aimgun_wait);
M68K_ROUTINE(0x034A1A, layer_boss_aimgun_park);
M68K_ROUTINE(0x034A50, layer_boss_aimgun_break);
