// The layer boss's flock: a leader 0x034C20 that launches with four members, brakes until its x
// velocity is exactly 0, dives once toward the nearest player and cruises on; members 0x034DB0
// that copy the leader's velocity and frame every frame and add a drift of their own. A screen
// wipe makes both mark themselves and free their slots some frames later.
#include <utility>

#include "game/routine.h"
#include "game/players/players.h"
#include "game/playfield/playfield.h"
#include "game/types/t032e7c/local.h"

using namespace rt;
using namespace t032e7c_steps;

namespace {

constexpr uint32_t launch_table = 0x034B4A;   // ROM: by variant, long acceleration, long x velocity
constexpr uint32_t fallback_x_table = 0x034B5A; // ROM: 2 words by variant / 4
constexpr uint32_t leader_states = 0x034B5E;  // ROM: 5 longs
constexpr uint32_t drift_table = 0x034D84;    // ROM: by variant, long drift x, long drift y
constexpr uint32_t member_states = 0x034DA4;  // ROM: 3 longs

constexpr uint32_t variant = 0x20;      // word: offset into the ROM tables
constexpr uint32_t flock_state = 0x30;  // word
constexpr uint32_t removal_count = 0x32; // word
constexpr uint32_t drift_x = 0x38;      // long
constexpr uint32_t drift_y = 0x3C;      // long
constexpr uint32_t acceleration = 0x48; // long: the leader's x acceleration
constexpr uint32_t leader = 0x4C;       // long: the member's leader
constexpr uint8_t wiped = 0x20;         // bit 5 of +0x10

const uint32_t leader_addresses[] = {0x034C50, 0x034CD4, 0x034CEE, 0x034D5E, 0x034D7A};
const M68kCallSet leader_set = {leader_addresses, 5};
const uint32_t member_addresses[] = {0x034DBE, 0x034DF0, 0x034E32};
const M68kCallSet member_set = {member_addresses, 3};

// The four members, each a primary record and its fallback.
// A member: move.w #record,d0; jsr spawn_child_object, and when that pool is full the same
// with the second record; the member linked to the leader (move.l a0,$4C(a1)). False when
// both pools were full.
[[nodiscard]] bool spawn_member(M68kRegs& r, uint32_t a0, rt::Imm16 record,
                                rt::Imm16 second) {
    if (!spawn(r, record) && !spawn(r, second)) return false;
    object_write32(r.a[1], leader, a0);
    charge(16); // move.l a0,$4C(a1)
    return true;
}

bool wipe_running() {
    charge(16); // tst.w object_wipe
    return !beq_s(tst_w(ram_read16(players::object_wipe))); // beq.s
}

// move.l field(a1),field(a0): a long copied from the linked object.
void copy_long(uint32_t a0, uint32_t from, uint32_t field) {
    object_write32(a0, field, object_read32(from, field));
    charge(28); // move.l field(a1),field(a0)
}

// move.w $26(a1),$26(a0)
void copy_frame(uint32_t a0, uint32_t from) {
    object_write16(a0, slot::sprite_code, object_read16(from, slot::sprite_code));
    charge(20); // move.w $26(a1),$26(a0)
}

// 0x034C50: the leader's launch: acceleration and x velocity from the launch table by its
// variant, y velocity 3, and up to four members spawned and linked to it
void layer_boss_flock_leader_launch(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t d = object_read16(a0, variant);
    charge(12 + 12); // move.w $20(a0),d0; lea table,a1
    object_write32(a0, acceleration, data32(launch_table + sign_extend16(d)));
    object_write32(a0, slot::vel_x, data32(launch_table + 4 + sign_extend16(d)));
    charge(30 + 30); // move.l 0(a1,d0.w),$48(a0); move.l 4(a1,d0.w),$28(a0)
    put32(a0, slot::vel_y, 0x00030000);
    put16(a0, flock_state, 0x04);
    spawn_member(r, a0, 0x33C0, 0x39C0) && spawn_member(r, a0, 0x33D0, 0x39D0) &&
        spawn_member(r, a0, 0x33E0, 0x39E0) && spawn_member(r, a0, 0x33F0, 0x39F0);
    cycle_charge_return();
}

// 0x034CD4: brakes: y velocity -= 0x4000 and x velocity += acceleration until x velocity is 0
void layer_boss_flock_leader_brake(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    object_write32(a0, slot::vel_y, object_read32(a0, slot::vel_y) - 0x4000);
    uint32_t vx = object_read32(a0, slot::vel_x) + object_read32(a0, acceleration);
    object_write32(a0, slot::vel_x, vx);
    // subi.l #$4000,$2C(a0); move.l $48(a0),d0; add.l d0,$28(a0); bne.s
    charge(32 + 16 + 24);
    if (!bne_s(vx != 0)) put16(a0, flock_state, 0x08);
    cycle_charge_return();
}

// 0x034CEE: dives once toward the nearest player (24 below its y), faster with every break of
// the boss; without a player toward a point by its variant
void layer_boss_flock_leader_dive(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t breaks = ram_read16(layer_boss_break_count);
    uint32_t player = nearest_player(r);
    uint16_t tx, ty;
    if (player != 0) {
        tx = object_read16(player, slot::x);
        ty = uint16_t(object_read16(player, slot::y) + 24);
        charge(12 + 12 + 8); // move.w $08(a1),d1; move.w $0C(a1),d0; addi.w #24,d0
    } else {
        uint16_t d = object_read16(a0, variant);
        tx = uint16_t(object_read16(a0, slot::x) + data16(fallback_x_table + (d >> 2)));
        ty = uint16_t(object_read16(a0, slot::y) + uint16_t(breaks << 6) - 224);
        // move.w $20(a0),d0; lsr.w #2,d0; lea fallback_x_table,a1; move.w 0(a1,d0.w),d1;
        // add.w 8(a0),d1
        charge(12 + 10 + 12 + 14 + 12);
        // move.w layer_boss_break_count,d0; lsl.w #6,d0; add.w $C(a0),d0; subi.w #224,d0
        charge(16 + 18 + 12 + 8);
        charge_bra();
    }
    uint8_t direction = direction_to(r, a0, tx, ty);
    uint8_t speed = uint8_t(2 * ram_read16(layer_boss_break_count) + 0x50);
    charge(16 + 4 + 8); // move.w layer_boss_break_count,d1; add.w d1,d1; addi.w #$50,d1
    set_boosted_velocity_in_d0_d1(r, a0, direction, speed);
    put16(a0, flock_state, 0x0C);
    cycle_charge_return();
}

// 0x034D5E: cruises on; a screen wipe marks it and starts its removal count of 32
void layer_boss_flock_leader_cruise(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (wipe_running()) {
        put16(a0, flock_state, 0x10);
        put16(a0, removal_count, 32);
        set_bits(a0, slot::spawn_param, wiped);
    }
    cycle_charge_return();
}

// 0x034D7A: the leader frees its slot once +0x32 runs out.
void layer_boss_flock_leader_remove(M68kRegs& r) {
    if (count_below_zero(r.a[0], removal_count)) free_slot(r.a[0]);
    cycle_charge_return();
}

uint32_t leader_of(uint32_t a0) {
    uint32_t l = object_read32(a0, leader);
    charge(16); // movea.l $4C(a0),a1
    return l;
}

// 0x034DBE: a member joins: its drift from the drift table by its variant, the leader's
// velocity and frame
void layer_boss_flock_member_join(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t l = leader_of(a0);
    r.a[1] = l;
    uint16_t d = object_read16(a0, variant);
    charge(12 + 12); // move.w $20(a0),d0; lea table,a2
    object_write32(a0, drift_x, data32(drift_table + sign_extend16(d)));
    object_write32(a0, drift_y, data32(drift_table + 4 + sign_extend16(d)));
    charge(30 + 30); // move.l 0(a2,d0.w),$38(a0); move.l 4(a2,d0.w),$3C(a0)
    copy_long(a0, l, slot::vel_x);
    copy_long(a0, l, slot::vel_y);
    put16(a0, flock_state, 0x04);
    copy_frame(a0, l);
    cycle_charge_return();
}

// 0x034DF0: a member follows: the leader's velocity and frame plus its own drift; a screen wipe
// marks it and starts its removal count of 31
void layer_boss_flock_member_follow(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t l = leader_of(a0);
    r.a[1] = l;
    copy_long(a0, l, slot::vel_x);
    copy_long(a0, l, slot::vel_y);
    object_write32(a0, slot::x, object_read32(a0, slot::x) + object_read32(a0, drift_x));
    object_write32(a0, slot::y, object_read32(a0, slot::y) + object_read32(a0, drift_y));
    charge(2 * (16 + 24)); // move.l $38(a0),d0; add.l d0,$08(a0)
    if (wipe_running()) {
        put16(a0, flock_state, 0x08);
        put16(a0, removal_count, 31);
        set_bits(a0, slot::spawn_param, wiped);
    }
    copy_frame(a0, l);
    cycle_charge_return();
}

// 0x034E32: a wiped member keeps the leader's frame until its removal count runs out, then is
// freed
void layer_boss_flock_member_fade(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_below_zero(a0, removal_count)) free_slot(a0);
    uint32_t l = leader_of(a0);
    r.a[1] = l;
    copy_frame(a0, l);
    cycle_charge_return();
}

} // namespace

// 0x034C20: the leader's handler: steps its sprite code, frees itself 192 pixels above the
// camera and runs its flock state
void layer_boss_companion_034C20_update(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t code = uint16_t(((object_read16(a0, slot::sprite_code) + 1) & 0x4C3) | 4);
    object_write16(a0, slot::sprite_code, code);
    // move.w $26(a0),d0; addq.w #1,d0; andi.w #$4C3,d0; ori.w #4,d0; move.w d0,$26(a0)
    charge(12 + 4 + 8 + 8 + 12);
    uint16_t limit = uint16_t(ram_read16(camera::camera_y) - 192);
    charge(16 + 8 + 12); // move.w camera_y,d0; subi.w #192,d0; cmp.w $C(a0),d0; ble.s
    if (!ble_s(rt::le_w(limit, object_read16(a0, slot::y)))) free_slot(a0);
    dispatch_offset(r, leader_states, object_read16(a0, flock_state), leader_set);
    cycle_charge_return();
}

// 0x034DB0: a member's handler: runs its flock state
void layer_boss_companion_034DB0_update(M68kRegs& r) {
    dispatch_offset(r, member_states, object_read16(r.a[0], flock_state), member_set);
    cycle_charge_return();
}

M68K_ROUTINE(0x034C20, layer_boss_companion_034C20_update);
M68K_ROUTINE(0x034DB0, layer_boss_companion_034DB0_update);
M68K_ROUTINE(0x034C50, layer_boss_flock_leader_launch);
M68K_ROUTINE(0x034CD4, layer_boss_flock_leader_brake);
M68K_ROUTINE(0x034CEE, layer_boss_flock_leader_dive);
M68K_ROUTINE(0x034D5E, layer_boss_flock_leader_cruise);
M68K_ROUTINE(0x034D7A, layer_boss_flock_leader_remove);
M68K_ROUTINE(0x034DBE, layer_boss_flock_member_join);
M68K_ROUTINE(0x034DF0, layer_boss_flock_member_follow);
M68K_ROUTINE(0x034E32, layer_boss_flock_member_fade);
