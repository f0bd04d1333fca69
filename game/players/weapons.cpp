// Firing: the weapon routine of the player's weapon kind, through the weapon routine table, and
// the five weapons. The single-press weapons fire on the frame of a new shot press; the two
// burst weapons load a count of three on the press and fire every second frame while it lasts.
// Each shot takes its velocity, heading, probe offsets and lifetime from the weapon's ROM
// tables; three weapons spawn an effect beside the player after the shot.
#include <iterator>

#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/routine.h"

using namespace rt;

namespace {

constexpr uint32_t weapon_routines[] = {0x00C908, 0x00C9C6, 0x00CA4A, 0x00CB24, 0x00CBA4};
const M68kCallSet weapon_routine_set{weapon_routines, std::size(weapon_routines)};

// Probe words at +0x1C: x offset in the high byte, y offset -24 in the low byte.
constexpr uint16_t probe_right = 0x0CE8;
constexpr uint16_t probe_left = 0xF4E8;

// btst #4,$31(a0); beq.s: the shot button went down this frame.
bool shot_pressed(uint32_t a0) {
    uint8_t presses = read8(a0 + player_slot::input_word + 1);
    charge(16); // btst #4,$31(a0)
    return !beq_s((presses & 0x10) == 0);
}

uint16_t direction_of(uint32_t a0) { return read16(a0 + player_slot::direction); }

// move.w (a0),d0; lea shot_record_bases,a1; move.w 0(a1,d0.w),d0: the player's record base.
uint16_t shot_base(uint32_t a0) {
    uint16_t id = read16(a0 + slot::handler_id);
    uint16_t base = read16(players::shot_record_bases + sign_extend16(id));
    charge(8 + 12 + 14); // move.w (a0),d0; lea shot_record_bases,a1; move.w 0(a1,d0.w),d0
    return base;
}

// The direction as the shot records' bits: move.w $36(a0),d1; lsl.w #5,d1; or.w d1,d0.
uint16_t direction_bits(uint32_t a0) {
    uint16_t d = uint16_t(direction_of(a0) << 5);
    charge(12 + 16 + 4); // move.w $36(a0),d1; lsl.w #5,d1; or.w d1,d0
    return d;
}

// jsr spawn_child_object; beq.s: the new slot, or 0 with `found` false.
uint32_t spawn_shot(uint32_t a0, uint16_t record, bool& found) {
    uint32_t d0 = record, d1 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
    charge_jsr_abs_l();
    spawn_child_object(d0, d1, a0, a1, a2, a3, z);
    found = !beq_s(rt::z_word(z));
    return a1;
}

// moveq #id,d0; jsr request_sound.
void weapon_sound(rt::Imm16 id) {
    uint32_t d0 = id.value;
    charge(4); // moveq #id,d0
    charge_jsr_abs_l();
    request_sound(d0);
}

// The effect beside the player: ((dir OR 0x3F8) + 2 x handler id) x 16, spawned untested.
void spawn_effect(uint32_t a0) {
    uint16_t d = uint16_t(direction_of(a0) | 0x3F8);
    uint16_t id = read16(a0 + slot::handler_id);
    uint16_t record = uint16_t((d + 2 * id) << 4);
    // move.w $36(a0),d0; ori.w #$3F8,d0; move.w (a0),d1; add.w d1,d1; add.w d1,d0; lsl.w #4,d0
    charge(12 + 8 + 8 + 4 + 4 + 14);
    bool found = false;
    spawn_shot(a0, record, found);
}

// The probe word after the bpl.s on the side's sign: the branch taken stores the left one
// (x -12), the other path the right one (x +12) and a bra.s past the first.
void store_probe(uint32_t a1, Flags side) {
    if (bpl_s(side)) { // bpl.s
        object_write16(a1, slot::step_xy, probe_left);
        charge(16); // move.w #$F4E8,$1C(a1)
        return;
    }
    object_write16(a1, slot::step_xy, probe_right);
    charge(16); // move.w #$0CE8,$1C(a1)
    charge_bra();
}

// Probe offsets by the heading byte: x -12 while its bit 7 is clear, +12 otherwise; y -24.
void probe_by_heading(uint32_t a1, uint8_t heading) {
    charge(4); // tst.b d1
    store_probe(a1, rt::tst_b(heading)); // bpl.s
}

// The fire pose of the burst weapons, after a shot that leaves two shots in the burst.
void burst_fire_pose(uint32_t a0) {
    uint16_t count = read16(a0 + player_slot::burst_count);
    charge(16); // cmpi.w #2,$40(a0)
    if (bne_s(count != 2)) return;
    charge_jsr_abs_l();
    player_shot_pose(a0);
}

// The burst weapons' press and cadence: true when a shot leaves in this call.
bool burst_step(uint32_t a0, rt::Imm16 sound) {
    if (shot_pressed(a0)) {
        write16(a0 + player_slot::burst_count, 3);
        charge(16); // move.w #3,$40(a0)
        weapon_sound(sound);
    }
    int16_t count = int16_t(read16(a0 + player_slot::burst_count));
    charge(12); // tst.w $40(a0)
    if (ble_s(count <= 0)) return false;
    int16_t timer = int16_t(read16(a0 + player_slot::burst_timer) - 1);
    write16(a0 + player_slot::burst_timer, uint16_t(timer));
    charge(16); // subq.w #1,$42(a0)
    if (bpl_s(timer >= 0)) return false;
    write16(a0 + player_slot::burst_timer, 1);
    charge(16); // move.w #1,$42(a0)
    write16(a0 + player_slot::burst_count, uint16_t(count - 1));
    charge(16); // subq.w #1,$40(a0)
    return true;
}

// The velocity and acceleration longs of a 16-byte shot entry.
void set_motion(uint32_t a1, uint32_t entry, bool with_acceleration) {
    object_write32(a1, slot::vel_x, read32(entry));
    object_write32(a1, slot::vel_y, read32(entry + 4));
    charge(24 + 24); // move.l (a2)+,$28(a1); move.l (a2)+,$2C(a1)
    if (!with_acceleration) return;
    object_write32(a1, shot_slot::accel_x, read32(entry + 8));
    object_write32(a1, shot_slot::accel_y, read32(entry + 12));
    charge(24 + 24); // move.l (a2)+,$38(a1); move.l (a2)+,$3C(a1)
}

// heading := (dir AND 7) x 0x20: move.w $36(a0),d1; andi.w #7,d1; lsl.w #5,d1; move.b d1,$25(a1).
uint8_t set_heading_from_direction(uint32_t a0, uint32_t a1) {
    uint8_t h = uint8_t((direction_of(a0) & 7) << 5);
    charge(12 + 8 + 16); // move.w $36(a0),d1; andi.w #7,d1; lsl.w #5,d1
    object_write8(a1, slot::heading, h);
    charge(12); // move.b d1,$25(a1)
    return h;
}

} // namespace

M68K_ROUTINE(0x00C908, fire_aimed_burst);
M68K_ROUTINE(0x00C9C6, fire_accel_shot);
M68K_ROUTINE(0x00CA4A, fire_scatter_burst);
M68K_ROUTINE(0x00CB24, fire_single_shot);
M68K_ROUTINE(0x00CBA4, fire_triple_spread);

void player_fire(uint32_t a0) {
    uint16_t kind = read16(a0 + player_slot::weapon_kind);
    uint32_t routine = read32(players::weapon_routine_table + sign_extend16(uint16_t(kind * 4)));
    // move.w $44(a0),d0; add.w d0,d0; add.w d0,d0; lea table,a1; movea.l 0(a1,d0.w),a1; jmp (a1)
    charge(12 + 4 + 4 + 12 + 18 + 8);
    M68kRegs regs{};
    regs.a[0] = a0;
    if (!m68k_call_known(weapon_routine_set, routine & 0xFFFFFF, regs)) cycle_charge_return();
}

// 0x00CB24: fires one shot in the facing direction while at least 7 spawn slots
// are free
void fire_single_shot(uint32_t a0) {
    if (!shot_pressed(a0)) return cycle_charge_return();
    uint32_t d0 = shot_base(a0), a2 = 0, a3 = 0;
    charge_jsr_abs_l();
    count_free_spawn_slots(d0, a2, a3);
    charge(8); // cmpi.w #6,d0
    if (ble_s(rt::le_w(uint16_t(d0), 6))) return cycle_charge_return();
    weapon_sound(0x25);
    uint16_t record = uint16_t((shot_base(a0) + 0x900) | direction_bits(a0));
    charge(8); // addi.w #$900,d0
    bool found = false;
    uint32_t a1 = spawn_shot(a0, record, found);
    if (!found) return cycle_charge_return();
    uint16_t d = direction_of(a0);
    uint8_t heading = uint8_t(d << 5);
    charge(12 + 16); // move.w $36(a0),d1; lsl.w #5,d1
    object_write8(a1, slot::heading, heading);
    charge(12); // move.b d1,$25(a1)
    uint32_t entry = players::single_shot_velocities + sign_extend16(uint16_t(d * 8));
    // move.w $36(a0),d0; lsl.w #3,d0; lea single_shot_velocities,a2; adda.w d0,a2
    charge(12 + 12 + 12 + 8);
    set_motion(a1, entry, false);
    probe_by_heading(a1, heading);
    object_write16(a1, shot_slot::frame_timer, 2);
    object_write16(a1, shot_slot::lifetime, 0x20);
    charge(16 + 16); // move.w #2,$30(a1); move.w #$20,$46(a1)
    charge_jsr_abs_l();
    player_shot_pose(a0);
    cycle_charge_return();
}

// 0x00CBA4: fires three accelerated shots spread around the facing direction while
// at least 3 spawn slots are free
void fire_triple_spread(uint32_t a0) {
    if (!shot_pressed(a0)) return cycle_charge_return();
    write16(a0 + player_slot::burst_count, 0);
    charge(16); // clr.w $40(a0)
    weapon_sound(0x26);
    uint32_t d0 = shot_base(a0), a2 = 0, a3 = 0;
    charge_jsr_abs_l();
    count_free_spawn_slots(d0, a2, a3);
    charge(8); // cmpi.w #2,d0
    if (ble_s(rt::le_w(uint16_t(d0), 2))) return cycle_charge_return();
    uint32_t entry = players::spread_shot_table +
                     sign_extend16(uint16_t(direction_of(a0) * 64));
    charge(12 + 18 + 12 + 8); // move.w $36(a0),d0; lsl.w #6,d0; lea table,a2; adda.w d0,a2
    uint32_t k = 2;
    charge(4); // moveq #2,d7
    do {
        uint16_t record = uint16_t((shot_base(a0) + 0xA00) | direction_bits(a0));
        charge(8); // addi.w #$A00,d0
        // The count above stands for all three: a spawn that finds no slot writes into
        // address 0, where the writes are dropped.
        uint32_t z = 0, d1 = 0, a1 = 0;
        uint32_t r0 = record;
        charge_jsr_abs_l();
        spawn_child_object(r0, d1, a0, a1, a2, a3, z);
        set_motion(a1, entry, true); // leaves a2 at the next entry
        set_heading_from_direction(a0, a1);
        entry += 16;
    } while (charge_dbcc(k));
    charge_jsr_abs_l();
    player_shot_pose(a0);
    cycle_charge_return();
}

// 0x00C908: fires one burst step aimed by the direction held two frames before
void fire_aimed_burst(uint32_t a0) {
    if (!burst_step(a0, 0x21)) return cycle_charge_return();
    uint16_t before = read16(a0 + player_slot::direction + 4);
    uint8_t aim = read8(players::aim_table + sign_extend16(uint16_t(before * 8)) +
                        sign_extend16(direction_of(a0)));
    // move.w $3A(a0),d0; lsl.w #3,d0; move.w $36(a0),d1; add.w d1,d0; lea aim_table,a1;
    // move.b 0(a1,d0.w),d0
    charge(12 + 12 + 12 + 4 + 12 + 14);
    uint16_t record = uint16_t(shot_base(a0) | aim);
    charge(4); // or.w d1,d0
    bool found = false;
    uint32_t a1 = spawn_shot(a0, record, found);
    if (!found) return cycle_charge_return();
    uint8_t heading = uint8_t(aim & 0xF0);
    charge(8); // andi.w #$F0,d1
    object_write8(a1, slot::heading, heading);
    charge(12); // move.b d1,$25(a1)
    uint32_t entry = players::aimed_velocities + (heading >> 1);
    charge(8 + 12 + 8); // lsr.w #1,d1; lea aimed_velocities,a2; adda.w d1,a2
    set_motion(a1, entry, false);
    object_write16(a1, shot_slot::lifetime, 0x10);
    charge(16); // move.w #$10,$46(a1)
    int32_t vel_x = int32_t(object_read32(a1, slot::vel_x));
    charge(16); // tst.l $28(a1)
    store_probe(a1, rt::tst_l(uint32_t(vel_x))); // bpl.s
    spawn_effect(a0);
    burst_fire_pose(a0);
    cycle_charge_return();
}

// 0x00C9C6: fires one accelerated shot in the facing direction
void fire_accel_shot(uint32_t a0) {
    if (!shot_pressed(a0)) return cycle_charge_return();
    uint16_t record = uint16_t((shot_base(a0) + 0x200) | direction_bits(a0));
    charge(8); // addi.w #$200,d0
    bool found = false;
    uint32_t a1 = spawn_shot(a0, record, found);
    if (!found) return cycle_charge_return();
    weapon_sound(0x23);
    uint32_t entry = players::accel_shot_table + sign_extend16(uint16_t(direction_of(a0) * 16));
    charge(12 + 14 + 12 + 8); // move.w $36(a0),d0; lsl.w #4,d0; lea table,a2; adda.w d0,a2
    set_motion(a1, entry, true);
    uint8_t heading = set_heading_from_direction(a0, a1);
    probe_by_heading(a1, heading);
    object_write16(a1, shot_slot::lifetime, 0x13);
    charge(16); // move.w #$13,$46(a1)
    spawn_effect(a0);
    charge_jsr_abs_l();
    player_shot_pose(a0);
    cycle_charge_return();
}

// 0x00CA4A: fires one burst step of a shot scattered by a random entry of the
// direction's scatter table
void fire_scatter_burst(uint32_t a0) {
    if (!burst_step(a0, 0x24)) return cycle_charge_return();
    uint16_t record = uint16_t((shot_base(a0) + 0x800) | direction_bits(a0));
    charge(8); // addi.w #$800,d0
    bool found = false;
    uint32_t a1 = spawn_shot(a0, record, found);
    if (!found) return cycle_charge_return();
    uint32_t r = 0;
    charge_jsr_abs_l();
    random_step(r);
    uint16_t index = uint16_t((r & 0x1F) * 2);
    uint16_t offset = read16(players::scatter_offsets + index);
    charge(8 + 4 + 12 + 14); // andi.w #$1F,d0; add.w d0,d0; lea offsets,a1; move.w 0(a1,d0.w),d0
    uint32_t table = read32(players::scatter_tables +
                            sign_extend16(uint16_t(direction_of(a0) * 4)));
    // move.w $36(a0),d1; add.w d1,d1; add.w d1,d1; lea tables,a2; movea.l 0(a2,d1.w),a2
    charge(12 + 4 + 4 + 12 + 18);
    uint32_t entry = (table + sign_extend16(offset)) & 0xFFFFFF;
    charge(8); // adda.w d0,a2
    set_motion(a1, entry, false);
    uint8_t heading = read8(entry + 11);
    object_write8(a1, slot::heading, heading);
    charge(12 + 12); // move.b 3(a2),d1; move.b d1,$25(a1)
    probe_by_heading(a1, heading);
    object_write16(a1, shot_slot::frame_timer, 1);
    object_write16(a1, shot_slot::lifetime, 0x20);
    charge(16 + 16); // move.w #1,$30(a1); move.w #$20,$46(a1)
    spawn_effect(a0);
    burst_fire_pose(a0);
    cycle_charge_return();
}
