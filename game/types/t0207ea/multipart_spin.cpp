// The multi-part enemy's spin attack of its last damage phase: the spin-up by a ROM script, the
// launch, the rise to the top of its band, the swoop to the bottom and what follows it.
#include <utility>

#include "game/types/t01b998/t01b998.h"
#include "game/types/t0207ea/multipart_local.h"

using namespace rt;
using namespace multipart_body;
using namespace multipart;

namespace {

constexpr uint32_t spin_script = 0x02046E; // ROM bytes, 0 ends
constexpr uint16_t spin_first = 725, spin_last = 728;

// The x band of the spin: below 444 or at 580 and beyond the body stands on the edge.
void keep_in_band(uint32_t a0) {
    auto stand_at = [a0](Imm16 edge) {
        put16(a0, slot::x, edge);
        put16(a0, slot::x + 2, 0);
        put32(a0, slot::vel_x, 0);
    };
    uint16_t x = x_of(a0);
    charge(12 + 8); // move.w 8(a0),d0; cmpi.w #444,d0
    if (!bcc_s(x >= 444)) return stand_at(444);
    charge(8); // cmpi.w #580,d0
    if (!bcs_s(x < 580)) stand_at(580);
}

} // namespace

// Whether an active player stands low: its y word 0x680 or more. The test is laid out as the
// other walks over the players (the cannon's: each active player's slot loaded with lea for the
// compare); a low player's bcc.s jumps to the low arm, and with none the tests fall through to
// the drop.
bool multipart_body::player_low() {
    uint8_t mask = ram_read8(players::active_players_mask);
    charge(16); // move.b active_players_mask,d0
    for (uint32_t n = 0; n < 3; ++n) {
        charge(10); // btst #n,d0
        if (beq_s((mask & (1u << n)) == 0)) continue;
        charge(12 + 16); // lea player_slot.l,a1; cmpi.w #$680,$C(a1)
        if (bcc_s(ram_read16(player_slots + 0x60 * n + slot::y) >= 0x680)) return true;
    }
    return false;
}

uint32_t multipart_enemy_step_action(M68kRegs& r, uint32_t selector, uint32_t script) {
    uint32_t a0 = r.a[0];
    charge(12 + 14); // move.w 4(a7),d0; move.w 6(pc,d0.w),d0
    rt::charge_jmp_pc_index(); // jmp 2(pc,d0.w)
    if (selector != 0 && selector != 4 && selector != 8 && selector != 12) return 0;
    uint32_t s = 1;
    if (selector == 0 || selector == 8) {
        s = data8(script + object_read8(a0, script_index));
        r.d[0] = s;
        charge(4 + 12 + 14); // moveq #0,d0; move.b $43(a0),d0; move.b (a1,d0.w),d0
        if (beq_s(s == 0)) {
            cycle_charge_return();
            return 0;
        }
        put16_reg(a0, step_timer, uint16_t(s));
        object_write8(a0, script_index, uint8_t(object_read8(a0, script_index) + 1));
        charge(16); // addq.b #1,$43(a0)
    } else {
        put16(a0, step_timer, 4);
    }
    uint16_t sprite = object_read16(a0, slot::sprite_code);
    charge(12); // move.w $26(a0),d0
    if (selector <= 4) {
        sprite = uint16_t(sprite + 1);
        charge(4 + 8); // addq.w #1,d0; cmpi.w #spin_last+1,d0
        if (!bcs_s(sprite < spin_last + 1)) { // bcs.s
            sprite = spin_first;
            charge(8); // move.w #spin_first,d0
        }
    } else {
        sprite = uint16_t(sprite - 1);
        charge(4 + 8); // subq.w #1,d0; cmpi.w #spin_first,d0
        if (!bcc_s(sprite >= spin_first)) { // bcc.s
            sprite = spin_last;
            charge(8); // move.w #spin_last,d0
        }
    }
    new_frame_reg(a0, sprite);
    cycle_charge_return();
    return s;
}

void multipart_enemy_spin_up(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!timer_fires(a0)) return cycle_charge_return();
    charge(12 + 12); // move.w #0,-(sp); lea script,a1
    charge_bsr_w();
    uint32_t got = multipart_enemy_step_action(r, 0, spin_script);
    charge(8); // addq.l #2,a7
    charge(4); // tst.w d0
    if (!beq_s(got == 0)) return cycle_charge_return();
    uint16_t x = x_of(a0), y = y_of(a0), sprite = object_read16(a0, slot::sprite_code);
    charge(12 + 12 + 12); // move.w 8(a0),d0; move.w $C(a0),d1; move.w $26(a0),d2
    charge(12 + 4); // lea multipart_trail,a1; moveq #15,d3
    uint32_t count = 15;
    for (uint32_t k = 0; k < 16; ++k) {
        uint32_t e = multipart_trail + 6 * k;
        ram_write16(e, x);
        ram_write16(e + 2, y);
        ram_write16(e + 4, sprite);
        charge(8 + 8 + 8); // move.w d0,(a1)+; move.w d1,(a1)+; move.w d2,(a1)+
        if (!charge_dbcc(count)) break; // dbra d3
    }
    ram_write8(multipart_flags, ram_read8(multipart_flags) | 0x08);
    charge(24); // bset #3,multipart_flags
    charge_bsr_w();
    multipart_enemy_start_dash(r);
    cycle_charge_return();
}

void multipart_enemy_rise(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(12 + 8); // move.w $C(a0),d0; cmpi.w #$5D0,d0
    if (!bcc_s(y_of(a0) >= 0x05D0)) {
        ram_write8(multipart_flags, ram_read8(multipart_flags) & ~0x02);
        charge(24); // bclr #1,multipart_flags
        add_state(a0, 4);
        put32(a0, slot::vel_x, 0);
        put32(a0, slot::vel_y, 0);
        store_word(structure::piece_flags, 0xFFFF); // piece_flags and shake_request: both 0xFF
        return cycle_charge_return();
    }
    keep_in_band(a0);
    if (timer_fires(a0)) {
        charge(12); // move.w #4,-(a7)
        charge_bsr_w();
        multipart_enemy_step_action(r, 4, 0);
    charge(8); // addq.l #2,a7
        charge(8); // addq.l #2,a7
    }
    cycle_charge_return();
}

void multipart_enemy_aim_swoop(M68kRegs& r) {
    uint32_t a0 = r.a[0], x = 0;
    if (!timer_fires(a0)) return cycle_charge_return();
    charge(12); // move.w #4,-(a7)
    charge_bsr_w();
    multipart_enemy_step_action(r, 4, 0);
    charge(8); // addq.l #2,a7
    charge(16); // cmpi.w #$2D7,$26(a0)
    if (bne_s(object_read16(a0, slot::sprite_code) != 0x02D7))
        return cycle_charge_return();
    add_state(a0, 4);
    find_nearest(r);
    uint8_t d = angle_from_body_to_y(r, object_read16(r.a[1], slot::x), 1680);
    r.d[0] = d;
    r.d[1] = set_low_word(r.d[1], 0x69);
    charge(8); // move.w #$69,d1
    charge_jsr_abs_l();
    velocity_from_direction_boosted(r.d[0], r.d[1], r.d[2], r.d[3], r.a[1], x);
    register_steps::store_velocity(r);
    put16(a0, step_timer, 2);
    cycle_charge_return();
}

void multipart_enemy_swoop(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(12 + 8); // move.w $C(a0),d0; cmpi.w #$698,d0
    if (!bcs_s(y_of(a0) < 0x0698)) {
        add_state(a0, 4);
        put32(a0, slot::vel_x, 0);
        put32(a0, slot::vel_y, 0);
        return cycle_charge_return();
    }
    keep_in_band(a0);
    if (timer_fires(a0)) {
        charge(12); // move.w #12,-(a7)
        charge_bsr_w();
        multipart_enemy_step_action(r, 12, 0);
    charge(8); // addq.l #2,a7
        charge(8); // addq.l #2,a7
    }
    cycle_charge_return();
}

void multipart_enemy_after_swoop(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    new_frame(a0, spin_last);
    put8(a0, script_index, 0);
    put16(a0, path_select, 0);
    if (player_low()) {
        new_frame(a0, 0x02D3);
        put16(a0, step_timer, 16);
        find_nearest(r);
        uint8_t d = angle_from_body_to_y(r, object_read16(r.a[1], slot::x), 1472);
        put8_reg(a0, launch_direction, d);
        put16(a0, body_state, 84);
        charge_bsr_w();
        multipart_enemy_start_dash(r);
        return cycle_charge_return();
    }
    put16(a0, slot::sprite_code, 0x0DBD);
    charge_bsr_w();
    multipart_enemy_drop(r);
    put16(a0, step_timer, 16);
    put16(a0, body_state, 60);
    ram_write8(multipart_flags, uint8_t((ram_read8(multipart_flags) | 0x01) & ~0x08));
    charge(24 + 24); // bset #0,multipart_flags; bclr #3,multipart_flags
    cycle_charge_return();
}
