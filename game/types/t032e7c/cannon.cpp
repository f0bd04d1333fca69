// The layer boss's cannon, the hit part through which hits reach the boss: it watches for a
// player in line, charges and fires upward, recoils with its neighbour part and returns, and
// breaks up in three waves of blasts when the ending machine orders it.
#include <utility>

#include "game/routine.h"
#include "game/players/player_record.h"
#include "game/types/t032e7c/local.h"

using namespace rt;
using namespace t032e7c_steps;

namespace {

constexpr uint32_t state_table = 0x03438A; // ROM longs by state
constexpr uint32_t fire_mark = 0x40;   // word: non-zero from the decision until back in place
constexpr uint32_t countdown = 0x44;   // word: charge, then the break waves
constexpr uint32_t rearm_delay = 0x46; // word
constexpr uint32_t recoil_part = 0x48; // long: the 0x2AA0 part
constexpr uint32_t anchor_part = 0x4C; // long: the 0x2AC0 part
constexpr uint32_t shot_mark = 0x40;   // word of the shot
constexpr uint32_t follower_target = 0x4C; // long of the follower
constexpr uint32_t weapon_kind = 0x44; // word of a player slot
constexpr uint16_t forced_x = 0x528;

const uint32_t state_addresses[] = {0x0343D8, 0x0343E0, 0x0343E8, 0x0343EA, 0x03443C, 0x03446C,
                                    0x0344A6, 0x034508, 0x034574, 0x0345B0, 0x0345F4, 0x034624};
const M68kCallSet state_set = {state_addresses, 12};

void decide_to_fire(uint32_t t) {
    put16(t, slot::state, 0x1C);
    put16(t, fire_mark, 0xFFFF);
    put16(t, countdown, 16);
    put16(t, rearm_delay, 64);
}

// The forced-shot test: true when it decided to fire.
bool layer_boss_companion_0343C6_check_forced(uint32_t t) {
    uint32_t boss = held(layer_boss_slot);
    charge(16); // cmpi.w #$20,$20(a1); bne.s no
    if (bne_s(object_read16(boss, slot::state) != 0x20)) return false;
    charge(16); // cmpi.w #$528,$08(a0); bne.s
    if (bne_s(object_read16(t, slot::x) != forced_x)) return false;
    charge(12); // tst.w $46(a0); bgt.s
    if (bgt_s(int16_t(object_read16(t, rearm_delay)) > 0)) return false;
    for (uint32_t n = 0; n < player_slot_count; ++n) {
        if (n == 2) {
            charge(16); // tst.b three_player_cabinet; beq.s
            if (beq_s(ram_read8(core::three_player_cabinet) == 0)) break;
        }
        uint32_t p = player_slots + object_slot_size * n;
        charge(16); // tst.w abs; beq.s
        if (beq_s(ram_read16(p + slot::handler_id) == 0)) continue;
        charge(20); // cmpi.w #2,abs; bge.s no
        if (bge_s(rt::ge_w(ram_read16(p + weapon_kind), 2))) return false;
    }
    decide_to_fire(t);
    return true;
}

// The player test: a player 0x60 or more above and in T's x - 7 to x + 8.
void layer_boss_companion_0343C6_check_player(uint32_t t, uint32_t p) {
    int16_t dy = int16_t(uint16_t(object_read16(t, slot::y) - object_read16(p, slot::y) - 0x60));
    charge(12 + 12 + 8); // move.w $0C(a0),d0; sub.w $0C(a1),d0; subi.w #$60,d0
    if (bmi_s(dy < 0)) return cycle_charge_return(); // bmi.s
    uint16_t dx = uint16_t(object_read16(t, slot::x) - 8 - object_read16(p, slot::x));
    charge(12 + 8 + 12); // move.w $08(a0),d0; subi.w #8,d0; sub.w $08(a1),d0
    if (bpl_s(int16_t(dx) >= 0)) return cycle_charge_return();
    charge(8); // addi.w #$10,d0
    if (bmi_s(int16_t(uint16_t(dx + 0x10)) < 0)) return cycle_charge_return();
    decide_to_fire(t);
    cycle_charge_return();
}

// 0x0343D8: goes to state 4
void layer_boss_cannon_to_4(M68kRegs& r) {
    put16(r.a[0], slot::state, 4);
    cycle_charge_return();
}
// 0x0343E0: goes to state 8
void layer_boss_cannon_to_8(M68kRegs& r) {
    put16(r.a[0], slot::state, 8);
    cycle_charge_return();
}

// 0x0343EA: the forced-shot test, then, while the boss's rest timer is negative and the count
// at +0x46 has run down to 1, the shot test of each active player.
void layer_boss_companion_0343C6_watch(M68kRegs& r) {
    uint32_t t = r.a[0];
    charge_bsr_w();
    // The result in d0: -1 when the shot was forced, else 0.
    uint8_t d0 = layer_boss_companion_0343C6_check_forced(t) ? 0xFF : 0x00;
    cycle_charge_return();
    charge(4); // tst.b d0
    if (bne_s(tst_b(d0))) return cycle_charge_return();
    charge(16); // tst.w layer_boss_rest_timer; bpl.s
    if (bpl_s(int16_t(ram_read16(layer_boss_rest_timer)) >= 0)) {
        return cycle_charge_return();
    }
    uint16_t n = object_read16(t, rearm_delay);
    object_write16(t, rearm_delay, uint16_t(n - 1));
    charge(12 + 16 + 8); // move.w $46(a0),d0; subq.w #1,$46(a0); cmpi.w #1,d0
    if (bgt_s(rt::gt_w(n, 1))) return cycle_charge_return();
    uint8_t mask = ram_read8(players::active_players_mask);
    for (uint32_t n2 = 0; n2 < player_slot_count; ++n2) {
        charge(20); // btst #n,active_players_mask; beq.s
        if (beq_s(((mask >> n2) & 1) == 0)) continue;
        r.a[1] = player_slots + object_slot_size * n2;
        charge(12); // lea $FEC620.l,a1
        charge_bsr_w();
        layer_boss_companion_0343C6_check_player(t, r.a[1]);
    }
    cycle_charge_return();
}

// The shot: up at 4.0 a frame, hidden draw key.
void arm_shot(M68kRegs& r, uint32_t s) {
    put32(s, slot::vel_y, 0xFFFC0000);
    put16(s, shot_mark, 16);
    put8(s, slot::sprite_attr, 0x55);
    key_max(r, s);
}

// The follower of the shot: owner bits 0x0C, the shot as its target.
void arm_follower(uint32_t f) {
    put8(f, slot::owner_players, 0x0C);
    object_write32(f, follower_target, ram_read32(layer_boss_companion_0343C6_child));
    ram_write32(layer_boss_companion_0343C6_child, f);
    charge(32 + 20); // move.l $FF2A70.l,$4C(a1); move.l a1,$FF2A70.l
}

// 0x034508: 17 frames of charge, then the shot and its follower.
void layer_boss_companion_0343C6_charge_and_fire(M68kRegs& r) {
    uint32_t t = r.a[0];
    if (!count_below_zero(t, countdown)) return cycle_charge_return();
    if (!spawn(r, 0x2C40)) return cycle_charge_return();
    uint32_t s = r.a[1];
    arm_shot(r, s);
    put16(t, slot::state, 16);
    ram_write16(layer_boss_rest_timer, ram_read16(layer_boss_rest_reload));
    charge(28); // move.w $FF2A8A.l,$FF2A88.l
    ram_write32(layer_boss_companion_0343C6_child, s);
    charge(20); // move.l a1,$FF2A70.l
    if (!spawn(r, 0x35A0)) return cycle_charge_return();
    arm_follower(r.a[1]);
    sound_word(r, 0x47);
    cycle_charge_return();
}

// 0x0344A6: the same shot at once.
void layer_boss_companion_0343C6_fire_now(M68kRegs& r) {
    uint32_t t = r.a[0];
    if (!spawn(r, 0x2C40)) return cycle_charge_return();
    uint32_t s = r.a[1];
    arm_shot(r, s);
    put16(t, slot::state, 12);
    put16(t, fire_mark, 64);
    ram_write32(layer_boss_companion_0343C6_child, s);
    charge(20); // move.l a1,$FF2A70.l
    sound_word(r, 0x47);
    if (!spawn(r, 0x35A0)) return cycle_charge_return();
    arm_follower(r.a[1]);
    cycle_charge_return();
}

// 0x03443C: kicked back by 4.0 a frame with the 0x2AA0 part.
void layer_boss_companion_0343C6_recoil(M68kRegs& r) {
    uint32_t t = r.a[0];
    object_write32(t, slot::y, object_read32(t, slot::y) + 0x40000);
    uint32_t q = object_read32(t, recoil_part);
    object_write32(q, slot::y, object_read32(q, slot::y) + 0x40000);
    // moveq #4,d0; swap d0; add.l d0,$0C(a0); movea.l $48(a0),a1; add.l d0,$0C(a1)
    charge(4 + 4 + 24 + 16 + 24);
    uint32_t a = object_read32(t, anchor_part);
    int32_t d = int32_t(object_read32(t, slot::y) - object_read32(a, slot::y) - 0x180000);
    // movea.l $4C(a0),a2; move.l $0C(a0),d0; sub.l $0C(a2),d0; subi.l #$180000,d0
    charge(16 + 16 + 18 + 16);
    if (!bmi_s(d < 0)) put16(t, slot::state, 20); // bmi.s
    cycle_charge_return();
}

// 0x03446C: back by 1.0 a frame until level with the 0x2AC0 part.
void layer_boss_companion_0343C6_return(M68kRegs& r) {
    uint32_t t = r.a[0];
    object_write16(t, slot::y, uint16_t(object_read16(t, slot::y) - 1));
    uint32_t q = object_read32(t, recoil_part);
    object_write16(q, slot::y, uint16_t(object_read16(q, slot::y) - 1));
    charge(16 + 16 + 16); // subq.w #1,$0C(a0); movea.l $48(a0),a1; subq.w #1,$0C(a1)
    uint32_t a = object_read32(t, anchor_part);
    uint32_t ay = object_read32(a, slot::y);
    charge(16 + 16 + 18); // movea.l $4C(a0),a2; move.l $0C(a2),d0; cmp.l $0C(a0),d0
    if (!ble_s(rt::le_l(ay, object_read32(t, slot::y)))) { // ble.s
        object_write32(t, slot::y, ay);
        object_write32(q, slot::y, ay);
        charge(16 + 16); // move.l d0,$0C(a0); move.l d0,$0C(a1)
        put16(t, slot::state, 12);
        put16(t, fire_mark, 0);
    }
    cycle_charge_return();
}

void blast_pair(M68kRegs& r, rt::Imm16 dx, rt::Imm16 dy) {
    spawn_offset_untested(r, 0x3AD0, dx, dy);
    spawn_offset_untested(r, 0x3AC0, dx, dy);
}

// 0x034574: the first wave, one frame.
void layer_boss_companion_0343C6_break_1(M68kRegs& r) {
    put16(r.a[0], slot::state, 0x24);
    put16(r.a[0], countdown, 3);
    blast_pair(r, 0, -120);
    blast_pair(r, -8, -96);
    cycle_charge_return();
}

// 0x0345B0: the second wave in its 4th frame.
void layer_boss_companion_0343C6_break_2(M68kRegs& r) {
    if (!count_below_zero(r.a[0], countdown)) return cycle_charge_return();
    put16(r.a[0], slot::state, 0x28);
    put16(r.a[0], countdown, 3);
    blast_pair(r, 8, -72);
    blast_pair(r, -8, -48);
    cycle_charge_return();
}

// 0x0345F4: the third wave and the wrecked picture.
void layer_boss_companion_0343C6_break_3(M68kRegs& r) {
    if (!count_below_zero(r.a[0], countdown)) return cycle_charge_return();
    put16(r.a[0], slot::state, 0x2C);
    put16(r.a[0], slot::sprite_code, 0x04D9);
    put16(r.a[0], fire_mark, 0);
    blast_pair(r, 8, -24);
    cycle_charge_return();
}

// 0x034624: sits on the boss's position.
void layer_boss_companion_0343C6_follow_boss(M68kRegs& r) {
    object_write16(r.a[0], slot::x, ram_read16(layer_boss_last_x));
    object_write16(r.a[0], slot::y, ram_read16(layer_boss_last_y));
    charge(2 * 24); // move.w $FF2A9C.l,$08(a0); move.w $FF2A9E.l,$0C(a0)
    cycle_charge_return();
}

} // namespace

// 0x0343C6: the cannon's handler: its state routine, then the draw key cleared
void layer_boss_companion_0343C6_update(M68kRegs& r) {
    dispatch_offset(r, state_table, object_read16(r.a[0], slot::state), state_set);
    key_clear(r, r.a[0]);
    cycle_charge_return();
}

M68K_ROUTINE(0x0343C6, layer_boss_companion_0343C6_update);
M68K_ROUTINE(0x0343D8, layer_boss_cannon_to_4);
M68K_ROUTINE(0x0343E0, layer_boss_cannon_to_8);
M68K_ROUTINE(0x0343EA, layer_boss_companion_0343C6_watch);
M68K_ROUTINE(0x03443C, layer_boss_companion_0343C6_recoil);
M68K_ROUTINE(0x03446C, layer_boss_companion_0343C6_return);
M68K_ROUTINE(0x0344A6, layer_boss_companion_0343C6_fire_now);
M68K_ROUTINE(0x034508, layer_boss_companion_0343C6_charge_and_fire);
M68K_ROUTINE(0x034574, layer_boss_companion_0343C6_break_1);
M68K_ROUTINE(0x0345B0, layer_boss_companion_0343C6_break_2);
M68K_ROUTINE(0x0345F4, layer_boss_companion_0343C6_break_3);
M68K_ROUTINE(0x034624, layer_boss_companion_0343C6_follow_boss);
