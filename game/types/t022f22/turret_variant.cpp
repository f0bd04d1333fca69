// The turret variant 0x025210: a set-up that stamps its footprint, spawns its companion and
// fixes the round's turret phase, a script of aim, turn, wait and fire steps from the ROM, the
// hit step (flash, score, sound and the companion's reaction) and the removal fifteen calls
// after the destroying hit, with the drop that survives only for the turret the phase names.
#include "game/objects/port_guards.h"
#include "game/types/t0207ea/t0207ea.h"
#include "game/types/t022f22/local.h"

using namespace t022f22_steps;

namespace {

constexpr uint32_t phase_table = 0x02523A;
constexpr uint32_t script = 0x0252D6;
constexpr uint32_t muzzle_table = 0x025BD2; // ROM: dx word, dy word by facing
constexpr uint32_t drop_table = 0x025682;   // ROM words by turret number
constexpr uint16_t companion_record = 0x3C90;
constexpr uint16_t shot_record = 0x3C80;
constexpr uint16_t wreck_record = 0x2720;
constexpr uint16_t drop_record = 0x2540;
constexpr uint32_t turret_phase_high = turret::turret_phase; // byte: bit 7 the phase is fixed

constexpr uint32_t turret_number = 0x20; // word: from the spawn record's first state
constexpr uint32_t wait = 0x31;          // byte
constexpr uint32_t facing = 0x32;        // byte: 0-15
constexpr uint32_t hit_timer = 0x34;     // byte
constexpr uint32_t removal_timer = 0x35; // byte: 0xF0 at the destruction, counted up
constexpr uint32_t aim_flags = 0x36;     // byte: bit 6 the hit flash shows
constexpr uint32_t flash_attr = 0x37;    // byte
constexpr uint32_t phase = 0x38;         // byte
constexpr uint32_t step = 0x3A;          // byte
constexpr uint32_t muzzle_index = 0x3F;  // byte
constexpr uint32_t target_player = 0x44; // byte: 4, 8, 12, or 0 with no player
constexpr uint32_t aim_angle = 0x45;     // byte
constexpr uint32_t target_facing = 0x46; // byte
constexpr uint32_t companion = 0x48;     // long: the slot made from record 0x3C90
// The companion's reaction request.
constexpr uint32_t react_wait = 0x31;  // byte
constexpr uint32_t react_flags = 0x36; // byte: bit 1

const uint32_t phase_addresses[] = {0x025246, 0x0252C0, 0x025432};
const uint32_t script_addresses[] = {0x025322, 0x025348, 0x025366, 0x025398,
                                     0x0253AE, 0x0253E2, 0x0253F8};
const M68kCallSet phase_set = {phase_addresses, 3};
const M68kCallSet script_set = {script_addresses, 7};

// The shared aim steps on the whole register set.
void aim(M68kRegs& r) {
    charge_jsr_abs_l();
    aim_at_target(r.d[0], r.d[1], r.d[2], r.d[3], r.d[4], r.d[5], r.d[6], r.a[0], r.a[1], r.a[2]);
}
void choose(M68kRegs& r) {
    charge_jsr_abs_l();
    choose_target_player(r.d[0], r.d[1], r.d[2], r.d[3], r.d[4], r.d[5], r.d[6], r.a[0], r.a[1]);
}
// jsr facing_matches_target; beq.s; jsr turn_toward_target_facing: true when already aligned.
bool turn_unless_aligned(M68kRegs& r) {
    uint32_t z = 0;
    charge_jsr_abs_l();
    facing_matches_target(r.d[0], r.a[0], z);
    if (beq_s(rt::z_word(z))) return true;
    charge_jsr_abs_l();
    turn_toward_target_facing(r.d[0], r.d[1], r.a[0]);
    return false;
}

// 0x025246: set-up of the turret: grid probe and hit checks on, its facing from the sprite code,
// flash attribute 0x14, muzzle 4, the draw key, the footprint and its companion; the first turret
// picks the turret phase from the frame count
void turret_025210_set_up(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    set_bits(a0, slot::flags, slot_flag::probe_grid);
    set_bits(a0, slot::flags, slot_flag::hit_checks);
    uint8_t f = get8(a0, slot::sprite_code + 1) & 0x0F;
    r.d[0] = set_low_byte(r.d[0], f);
    charge(8 + 12); // andi.b #$0F,d0; move.b d0,facing(a0)
    object_write8(a0, facing, f);
    put8(a0, flash_attr, 0x14);
    put8(a0, muzzle_index, 4);
    put16(a0, slot::hit_partner, 0);
    key_from_y(r, a0);
    grid_add(a0);
    uint32_t c = spawn(r, companion_record);
    if (c != 0) {
        object_write32(a0, companion, c);
        charge(16); // move.l a1,$48(a0)
        uint32_t x = 0;
        r.d[0] = 0xFFFFFFFF;
        charge(4); // moveq #-1,d0
        charge_jsr_abs_l();
        set_draw_key_from_object_key(r.d[0], r.d[6], r.d[7], a0, c, x);
        next(a0, phase);
    }
    charge(16); // tst.b turret_phase
    if (!bmi_s(rt::tst_b(ram_read8(turret_phase_high)))) { // bmi.s
        uint16_t p = ram_read16(core::vblank_count) & 3;
        r.d[0] = set_low_word(r.d[0], p);
        ram_write16(turret::turret_phase, p);
        ram_write8(turret_phase_high, uint8_t(ram_read8(turret_phase_high) | 0x80));
        // move.w vblank_count,d0; andi.w #3,d0; move.w d0,abs; bset #7,abs
        charge(16 + 8 + 16 + 24);
    }
    cycle_charge_return();
}

// 0x0252C0: runs the routine of its step in the script 0x0252D6
void turret_025210_run_script(M68kRegs& r) {
    dispatch(r, script, word_offset(r.a[0], step), script_set);
    cycle_charge_return();
}

// 0x025322: aims at the target; the next step once the facing matches, else one turn toward it
void turret_025210_turn_until_facing(M68kRegs& r) {
    aim(r);
    if (turn_unless_aligned(r)) next(r.a[0], step);
    cycle_charge_return();
}

// 0x025348: chooses the target player; the next step once there is one
void turret_025210_pick_target(M68kRegs& r) {
    choose(r);
    if (!beq_s(get8(r.a[0], target_player) == 0)) next(r.a[0], step);
    cycle_charge_return();
}

void turret_025210_place_shot(uint32_t a0, uint32_t shot) {
    uint32_t e = muzzle_table + byte_offset(a0, facing);
    charge(12); // lea muzzle_table,a2
    object_write16(shot, slot::x, uint16_t(object_read16(a0, slot::x) + data16(e)));
    object_write16(shot, slot::y, uint16_t(object_read16(a0, slot::y) + data16(e + 2)));
    charge(2 * (12 + 14 + 12)); // move.w 8(a0),d1; add.w (a2,d0.w),d1; move.w d1,8(a1)
    object_write8(shot, aim_angle, object_read8(a0, aim_angle));
    object_write8(shot, target_facing, object_read8(a0, target_facing));
    uint8_t f = object_read8(a0, facing);
    object_write8(shot, facing, f);
    object_write8(shot, slot::heading, uint8_t(f << 4));
    // move.b $45(a0),$45(a1); move.b $46(a0),$46(a1); move.b $32(a0),d0; move.b d0,$32(a1);
    // lsl.b #4,d0; move.b d0,$25(a1)
    charge(20 + 20 + 12 + 12 + 14 + 12);
    cycle_charge_return();
}

// 0x025366: while drawn, fires a shot (record 0x3C80) placed at the muzzle, then the next step
void turret_025210_fire(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!beq_s(test_bit(a0, slot::flags, slot_flag::drawn))) {
        uint32_t s = spawn(r, shot_record);
        if (s != 0) {
            charge_bsr_w();
            turret_025210_place_shot(a0, s);
            next(a0, step);
        }
    }
    cycle_charge_return();
}

// 0x025398: sets a wait of 36, then the next step
void turret_025210_set_wait_36(M68kRegs& r) { set_wait(r.a[0], 0x24); }
// 0x0253E2: sets a wait of 48, then the next step
void turret_025210_set_wait_48(M68kRegs& r) { set_wait(r.a[0], 0x30); }

// 0x0253AE: counts the wait down (at 0 the next step) while aiming and turning toward the target
void turret_025210_aim_wait(M68kRegs& r) {
    if (count_to_zero8(r.a[0], wait)) next(r.a[0], step);
    aim(r);
    turn_unless_aligned(r);
    cycle_charge_return();
}

// 0x0253F8: counts the wait down (at 0 the script starts again) while choosing the target, aiming
// and turning toward it
void turret_025210_track_wait(M68kRegs& r) {
    if (count_to_zero8(r.a[0], wait)) put8(r.a[0], step, 0);
    choose(r);
    aim(r);
    turn_unless_aligned(r);
    cycle_charge_return();
}

void turret_025210_take_hit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t partner = hurting_partner(r, a0);
    if (partner == 0) return cycle_charge_return();
    if (take_damage(r, a0, partner)) {
        pay(a0);
        put8(a0, removal_timer, 0xF0);
        clear_bits(a0, slot::flags, slot_flag::hit_checks);
        put8(a0, phase, 2);
        spawn_record_untested(r, wreck_record);
        return cycle_charge_return();
    }
    put8(a0, hit_timer, 0xFC);
    swap_bytes(r, a0, slot::sprite_attr, flash_attr);
    set_bits(a0, aim_flags, 0x40);
    pay(a0);
    put16(a0, slot::hit_partner, 0);
    sound(r, 0x61);
    uint32_t c = get32(a0, companion);
    r.a[1] = c;
    // The board pokes the stored address whatever that slot now holds: the port's own guard
    // `port_guards::port_holds_record_type(c, companion_record)` sends the three pokes through
    // address 0 (ROM, where they are dropped) once the slot holds another type; the look
    // charges nothing and the pokes are charged on both paths, as the board runs them.
    uint32_t held = port_guards::port_holds_record_type(c, companion_record) ? c : 0;
    set_bits(held, react_flags, 0x02);
    put16(held, slot::anim_timer, 0);
    put8(held, react_wait, 0x25);
    cycle_charge_return();
}

void turret_025210_removal_step(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (beq_s(get8(a0, removal_timer) == 0)) return cycle_charge_return();
    if (bne_s(add8(a0, removal_timer, 1) != 0)) return cycle_charge_return();
    grid_remove(a0);
    uint32_t c = get32(a0, companion);
    // The board frees the stored address whatever that slot now holds: the port's own guard
    // `port_guards::port_holds_record_type(c, companion_record)` sends the clr.w through
    // address 0 (ROM, where it is dropped) once the slot holds another type; the look charges
    // nothing and the clr.w is charged on both paths, as the board runs it.
    free_slot(port_guards::port_holds_record_type(c, companion_record) ? c : 0);
    free_slot(a0);
    uint32_t d = spawn(r, drop_record);
    if (d == 0) return cycle_charge_return();
    uint16_t n = get16(a0, turret_number);
    uint8_t chosen = uint8_t(ram_read8(turret::turret_phase + 1) + 1);
    charge(16 + 4 + 4); // move.b turret_phase+1,d1; addq.b #1,d1; cmp.b d1,d0
    if (!bne_s(uint8_t(n) != chosen)) {
        uint32_t k = sign_extend16(uint16_t(n * 2));
        object_write16(d, 0x30, data16(drop_table + k));
        charge(4 + 12 + 22); // add.w d0,d0; lea drop_table,a2; move.w 0(a2,d0.w),$30(a1)
    } else {
        object_write16(d, slot::handler_id, 0);
        charge(12); // clr.w (a1)
    }
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x025210, turret_025210_update);
M68K_ROUTINE(0x025246, turret_025210_set_up);
M68K_ROUTINE(0x0252C0, turret_025210_run_script);
M68K_ROUTINE(0x025322, turret_025210_turn_until_facing);
M68K_ROUTINE(0x025348, turret_025210_pick_target);
M68K_ROUTINE(0x025366, turret_025210_fire);
M68K_ROUTINE(0x025398, turret_025210_set_wait_36);
M68K_ROUTINE(0x0253AE, turret_025210_aim_wait);
M68K_ROUTINE(0x0253E2, turret_025210_set_wait_48);
M68K_ROUTINE(0x0253F8, turret_025210_track_wait);

// 0x025210: handler of the turret variant: runs the routine of its phase, the hit timer, the flash
// attribute, the hit and the removal step
void turret_025210_update(M68kRegs& r) {
    uint32_t z = 0;
    dispatch(r, phase_table, word_offset(r.a[0], phase), phase_set);
    charge_jsr_abs_l();
    tick_hit_timer(r.a[0], z);
    charge_jsr_abs_l();
    restore_flash_attribute(r.d[0], r.a[0]);
    charge_bsr_w();
    turret_025210_take_hit(r);
    charge_bsr_w();
    turret_025210_removal_step(r);
    cycle_charge_return();
}
