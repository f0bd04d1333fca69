// Structure 0x01CE08: the states in which parts take hits. Shot targets that report to the
// root, delayed shot targets, the class-hit parts that count hitters of class 2 and 3 (with a
// cooldown, or under the allowance byte +0x25), the tally set-up and the settle after a lift.
#include <utility>

#include "game/objects/objects.h"
#include "game/text/text.h"
#include "game/types/t01b998/structure_local.h"
#include "game/types/t01b998/t01b998.h"

using namespace rt;
using namespace structure_steps;

namespace {

// --- shots that report to the root ------------------------------------------------------------

struct ReportMember {
    bool suspendable;  // skips the damage check while hits_suspended is set
    Imm16 group;       // palette group word of the frame of destruction
    uint32_t sparse;   // sparse colour list, or 0
    Imm8 bit;          // piece bit: 0 the own mask, 1-3 the root's
    bool copy_mask;    // the new mask goes to structure_piece_mask
    bool bit_first;    // clears the bit before the palette group
};

constexpr ReportMember report_members[] = {
    {false, 0xC020, 0, 0, true, false},        // 0x01DCCC
    {false, 0xC025, 0, 1, true, false},        // 0x01DCFA
    {false, 0xC02A, 0, 2, true, false},        // 0x01DD2C
    {false, 0xC030, 0, 3, true, false},        // 0x01DD5E
    {false, 0xC070, 0, 0, false, false},       // 0x01E26C
    {false, 0xC075, 0, 1, false, false},       // 0x01E292
    {false, 0xC07A, 0, 2, false, false},       // 0x01E2BC
    {false, 0xC060, 0, 0, false, false},       // 0x01E372
    {false, 0xC065, 0, 1, false, false},       // 0x01E398
    {false, 0xC06A, 0, 2, false, false},       // 0x01E3C2
    {true, 0xC080, 0, 0, false, true},         // 0x01E478
    {true, 0xC085, 0, 1, false, true},         // 0x01E4A8
    {true, 0xC08A, 0, 2, false, true},         // 0x01E4DC
    {true, 0xC090, 0, 3, false, true},         // 0x01E510
    {false, 0xC0C5, 0x01E63A, 0, false, false}, // 0x01E608
    {false, 0xC0CA, 0x01E674, 1, false, false}, // 0x01E63E
    {false, 0xC0D0, 0x01E6AE, 2, false, false}, // 0x01E678
};

template <int N>
void take_shots_report(M68kRegs& r) {
    constexpr const ReportMember& m = report_members[N];
    uint32_t a0 = r.a[0];
    if (m.suspendable) {
        const Flags held = rt::tst_w(ram_read16(structure::hits_suspended));
        charge(16); // tst.w hits_suspended
        if (bne_s(held)) return cycle_charge_return();
    }
    const ZFlag drawn = rt::btst_flag(object_read8(a0, slot::flags) & slot_flag::drawn);
    charge(16); // btst #0,$24(a0)
    if (beq_s(drawn)) return cycle_charge_return();
    charge_bsr_w();
    if (beq_s(!take_shot_damage(r))) return cycle_charge_return();
    if (m.bit_first) clear_piece_bit(r, m.bit);
    group_hi(r, m.group);
    if (m.sparse) call_palette_sparse(r, m.sparse, 4);
    if (!m.bit_first) clear_piece_bit(r, m.bit);
    if (m.copy_mask) {
        uint32_t root = a0;
        if (m.bit.value != 0) {
            root = r.a[1] = object_read32(a0, slot::link);
            charge(16); // movea.l $40(a0),a1
        }
        ram_write8(structure::structure_piece_mask, object_read8(root, piece_mask));
        charge(24); // move.b $44(an),structure_piece_mask
    }
    notify_hit(r);
    cycle_charge_return();
}

// 0x01DCCC, 0x01DCFA, 0x01DD2C, 0x01DD5E, 0x01E26C, 0x01E292, 0x01E2BC, 0x01E372, 0x01E398,
// 0x01E3C2, 0x01E478, 0x01E4A8, 0x01E4DC, 0x01E510, 0x01E608, 0x01E63E, 0x01E678: a piece takes
// shots and reports them (one member of the table above per address)
template <int N> void piece_take_shots_report(M68kRegs& r) {
    take_shots_report<N>(r);
}

// --- shots after a delay ------------------------------------------------------------------

void wait_then_take_shots(M68kRegs& r, Imm16 sprite) {
    if (!countdown_ran_out(r)) return cycle_charge_return();
    object_write16(r.a[0], slot::countdown, 0);
    object_write16(r.a[0], slot::sprite_code, sprite.value);
    charge(16 + 16); // clr.w $4C(a0); move.w #sprite,$26(a0)
    charge_bsr_w();
    if (!beq_s(!take_shot_damage(r))) notify_hit(r);
    cycle_charge_return();
}

// 0x01DC2A: the draw key from y in every frame, then sprite 406 once the countdown has run out.
void wait_then_take_shots_01DC2A(M68kRegs& r) {
    key_from_y(r);
    wait_then_take_shots(r, 406);
}

// 0x01E0A4: the attribute flash in every frame, then sprite 412.
void wait_then_take_shots_01E0A4(M68kRegs& r) {
    flash_attribute(r);
    wait_then_take_shots(r, 412);
}

// --- hits of class 2 and 3 -----------------------------------------------------------------

// flags := 0; state 0x120; bit 6 of sprite_attr; +0x38 := y; y -= 24.
void knock_out(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    object_write8(a0, slot::flags, 0);
    object_write16(a0, slot::state, 0x120);
    object_write8(a0, slot::sprite_attr, object_read8(a0, slot::sprite_attr) | 0x40);
    uint16_t y = object_read16(a0, slot::y);
    object_write16(a0, score_step, y);
    object_write16(a0, slot::y, uint16_t(y - 24));
    charge(16 + 16 + 20); // clr.b $24(a0); move.w #$120,$20(a0); bset #6,$14(a0)
    charge(20 + 20); // move.w $C(a0),$38(a0); subi.w #24,$C(a0)
}

// The tail after the allowance was spent: d0 holds the partner's class and the carry of
// cmpi.b #2,d0 the caller's below-2 condition.
void class_hit_lose_point(M68kRegs& r, uint8_t hit_class) {
    if (bcs_s(hit_class < 2)) return cycle_charge_return(); // bcs.s
    charge(8);                                                     // cmpi.b #4,d0
    if (bcc_s(hit_class >= 4)) return cycle_charge_return();
    sound(r, 0x62);
    raise_score_step(r);
    uint32_t a0 = r.a[0];
    charge(16); // cmpi.w #4,$38(a0)
    if (!bcs_s(cmp_w(object_read16(a0, score_step), 4))) { // bcs.s: below the cap
        object_write16(a0, score_step, 4);
        charge(16); // move.w #4,$38(a0)
    }
    uint8_t points = object_read8(a0, slot::hit_points);
    object_write8(a0, slot::hit_points, uint8_t(points - 1));
    charge(16); // subq.b #1,$11(a0)
    if (!bcc_s(points >= 1)) knock_out(r); // bcc.s
    cycle_charge_return();
}

// 0x01D270: a linked partner spends one unit of the allowance, then the class decides.
void structure_01CE08_tally_hit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    const Flags linked = rt::tst_w(object_read16(a0, slot::hit_partner));
    charge(12); // tst.w $18(a0)
    if (beq_s(linked)) return cycle_charge_return();
    uint8_t allowance = object_read8(a0, slot::heading);
    charge(12); // tst.b $25(a0)
    if (beq_s(allowance == 0)) return cycle_charge_return();
    object_write8(a0, slot::heading, uint8_t(allowance - 1));
    r.a[1] = object_read32(a0, slot::hit_partner);
    uint8_t hit_class = object_read8(r.a[1], slot::hit_class);
    r.d[0] = set_low_byte(r.d[0], hit_class);
    // subq.b #1,$25(a0); movea.l $18(a0),a1; move.b 6(a1),d0; cmpi.b #2,d0
    charge(16 + 16 + 12 + 8);
    class_hit_lose_point(r, hit_class);
}

// The tail of the cooldown class hits: a palette group, sound 0x3E, the next score step, and a
// point less; the hit that finds none frees the slot.
void class_hit_flash_and_free(M68kRegs& r, Imm16 hit_group, Imm16 gone_group) {
    group_hi(r, hit_group);
    sound(r, 0x3E);
    raise_score_step(r);
    uint32_t a0 = r.a[0];
    uint8_t points = object_read8(a0, slot::hit_points);
    object_write8(a0, slot::hit_points, uint8_t(points - 1));
    charge(16); // subq.b #1,$11(a0)
    if (!bcc_s(rt::hs_b(points, 1))) { // bcc.s: points were left
        key_max(r);
        object_write16(a0, slot::handler_id, 0);
        charge(12); // clr.w (a0)
        group_hi(r, gone_group);
    }
    cycle_charge_return();
}

// The cooldown of 15 and the class bits (low two bits 2 or 3) of the partner.
void cooldown_class_hit(M68kRegs& r, Imm16 hit_group, Imm16 gone_group) {
    uint32_t a0 = r.a[0];
    uint16_t cooldown = object_read16(a0, slot::hit_cooldown);
    object_write16(a0, slot::hit_cooldown, uint16_t(cooldown - 1));
    charge(16); // subq.w #1,$4A(a0)
    if (bcc_s(rt::hs_w(cooldown, 1))) return cycle_charge_return(); // bcc.s: it was not 0
    object_write16(a0, slot::hit_cooldown, 0);
    const Flags linked = rt::tst_w(object_read16(a0, slot::hit_partner));
    charge(16 + 12); // clr.w $4A(a0); tst.w $18(a0)
    if (beq_s(linked)) return cycle_charge_return();
    r.a[1] = object_read32(a0, slot::hit_partner);
    uint8_t bits = object_read8(r.a[1], slot::hit_class) & 3;
    r.d[0] = set_low_byte(r.d[0], bits);
    charge(16 + 12 + 8 + 8); // movea.l $18(a0),a1; move.b 6(a1),d0; andi.b #3,d0; cmpi.b #2,d0
    if (bcs_s(bits < 2)) return cycle_charge_return();
    object_write16(a0, slot::hit_cooldown, 15);
    charge(16); // move.w #15,$4A(a0)
    class_hit_flash_and_free(r, hit_group, gone_group);
}

// 0x01DAF6: colours 0x80D5 and 0x40D5.
void structure_01CE08_class_hit(M68kRegs& r) { cooldown_class_hit(r, 0x80D5, 0x40D5); }

// 0x01DB5C: colours 0x80E0 and 0x40E0.
void take_class_hit_with_cooldown(M68kRegs& r) { cooldown_class_hit(r, 0x80E0, 0x40E0); }

// The hidden parts: hidden every frame; a linked partner spends one unit of the allowance and
// counts when its whole class byte is 2 or 3. There is no cooldown, so a partner that stays
// linked counts in every frame until the allowance is spent.
bool hidden_part_counts(M68kRegs& r) {
    key_max(r);
    uint32_t a0 = r.a[0];
    const Flags linked = rt::tst_w(object_read16(a0, slot::hit_partner));
    charge(12); // tst.w $18(a0)
    if (beq_s(linked)) return false;
    uint8_t allowance = object_read8(a0, slot::heading);
    charge(12); // tst.b $25(a0)
    if (beq_s(allowance == 0)) return false;
    object_write8(a0, slot::heading, uint8_t(allowance - 1));
    r.a[1] = object_read32(a0, slot::hit_partner);
    uint8_t hit_class = object_read8(r.a[1], slot::hit_class);
    r.d[0] = set_low_byte(r.d[0], hit_class);
    // subq.b #1,$25(a0); movea.l $18(a0),a1; move.b 6(a1),d0; cmpi.b #2,d0
    charge(16 + 16 + 12 + 8);
    if (bcs_s(hit_class < 2)) return false;
    charge(8); // cmpi.b #4,d0
    return !bcc_s(hit_class >= 4);
}

// 0x01DEF0: three counted hits pay 0x0500 and spawn the rewards.
void count_class_hits_bonus(M68kRegs& r) {
    if (!hidden_part_counts(r)) return cycle_charge_return();
    uint32_t a0 = r.a[0];
    object_write16(a0, slot::flash_source, uint16_t(object_read16(a0, slot::flash_source) + 16));
    uint16_t count = uint16_t(object_read16(a0, flash_phase) + 1);
    object_write16(a0, flash_phase, count);
    charge(20 + 16 + 16); // addi.w #16,flash(a0); addq.w #1,$32(a0); cmpi.w #3,$32(a0)
    if (!bcc_s(count >= 3)) {
        sound(r, 0x62);
        raise_score_step(r);
        return cycle_charge_return();
    }
    r.d[0] = 0x0500;
    charge(12); // move.l #$0500,d0
    charge_jsr_abs_l();
    add_player_score(r.d[0], a0);
    object_write16(a0, slot::state, 0x38);
    charge(16); // move.w #$38,$20(a0)
    spawn_record_untested(r, 0x2F60);
    if (spawn_record(r, 0x3640)) {
        object_write8(r.a[1], slot::state + 1, 0x20);
        charge(16); // move.b #$20,$21(a1)
    }
    cycle_charge_return();
}

// 0x01DF62, 0x01DFF8: each counted hit raises the root's tally and spawns a reward below;
// the third lifts the part.
void count_class_hits_tally(M68kRegs& r) {
    if (!hidden_part_counts(r)) return cycle_charge_return();
    uint32_t a0 = r.a[0];
    r.a[1] = object_read32(a0, slot::link);
    object_write16(r.a[1], hit_tally, uint16_t(object_read16(r.a[1], hit_tally) + 1));
    object_write16(a0, slot::flash_source, uint16_t(object_read16(a0, slot::flash_source) + 16));
    charge(16 + 16 + 20); // movea.l $40(a0),a1; addq.w #1,$34(a1); addi.w #16,flash(a0)
    sound(r, 0x62);
    structure_steps::spawn_offset_untested(r, 0x2F60, 0, 48);
    r.d[0] = set_low_word(r.d[0], uint16_t(object_read16(a0, flash_phase) + 3));
    charge(12 + 4); // move.w $32(a0),d0; addq.w #3,d0
    call_award_by_index(r);
    uint16_t count = uint16_t(object_read16(a0, flash_phase) + 1);
    object_write16(a0, flash_phase, count);
    charge(16 + 16); // addq.w #1,$32(a0); cmpi.w #3,$32(a0)
    if (!bcs_s(count < 3)) {
        object_write16(a0, slot::flash_source, 0x3FFF);
        charge(16); // move.w #$3FFF,$30(a0)
        knock_out(r);
    }
    cycle_charge_return();
}

// 0x01D24A, 0x01DE3C (the same routine): a hitter of class 0x0C without allowance, sprite
// 87, the next state.
void structure_01CE08_tally_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    object_write8(a0, slot::flags, object_read8(a0, slot::flags) | 0x02);
    object_write8(a0, slot::heading, 0);
    object_write8(a0, slot::hit_class, 0x0C);
    object_write16(a0, slot::sprite_code, 87);
    object_write16(a0, slot::state, uint16_t(object_read16(a0, slot::state) + 4));
    // bset #1,$24(a0); clr.b $25(a0); move.b #$0C,6(a0); move.w #87,$26(a0); addq.w #4,$20(a0)
    charge(20 + 16 + 16 + 16 + 16);
    cycle_charge_return();
}

// 0x01D1F2: sinks back by a pixel a frame to the y kept in +0x38 and animates; when the list
// wraps, the lifted picture and the next state.
void structure_01CE08_settle(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t y = object_read16(a0, slot::y);
    charge(12 + 12); // move.w $0C(a0),d0; cmp.w $38(a0),d0
    if (!beq_s(y == object_read16(a0, score_step))) {
        object_write16(a0, slot::y, uint16_t(y + 1));
        charge(16); // addq.w #1,$C(a0)
    }
    uint32_t z = 0;
    r.a[1] = 0x01D22A;
    r.d[1] = 1;
    charge(12 + 4); // lea list,a1; moveq #1,d1
    charge_jsr_abs_l();
    animate_object(r.d[0], r.d[1], a0, r.a[1], z);
    if (!bne_s(rt::z_word(z))) {
        object_write16(a0, slot::flash_code, 0);
        object_write16(a0, slot::sprite_code, 0xEB7);
        object_write16(a0, slot::state, uint16_t(object_read16(a0, slot::state) + 4));
        charge(16 + 16 + 16); // clr.w $22(a0); move.w #$EB7,$26(a0); addq.w #4,$20(a0)
    }
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x01D1F2, structure_01CE08_settle);
M68K_ROUTINE(0x01D24A, structure_01CE08_tally_setup);
M68K_ROUTINE(0x01DE3C, structure_01CE08_tally_setup);
M68K_ROUTINE(0x01D270, structure_01CE08_tally_hit);
M68K_ROUTINE(0x01DAF6, structure_01CE08_class_hit);
M68K_ROUTINE(0x01DB5C, take_class_hit_with_cooldown);
M68K_ROUTINE(0x01DC2A, wait_then_take_shots_01DC2A);
M68K_ROUTINE(0x01E0A4, wait_then_take_shots_01E0A4);
M68K_ROUTINE(0x01DEF0, count_class_hits_bonus);
M68K_ROUTINE(0x01DF62, count_class_hits_tally);
M68K_ROUTINE(0x01DFF8, count_class_hits_tally);
M68K_ROUTINE(0x01DCCC, piece_take_shots_report<0>);
M68K_ROUTINE(0x01DCFA, piece_take_shots_report<1>);
M68K_ROUTINE(0x01DD2C, piece_take_shots_report<2>);
M68K_ROUTINE(0x01DD5E, piece_take_shots_report<3>);
M68K_ROUTINE(0x01E26C, piece_take_shots_report<4>);
M68K_ROUTINE(0x01E292, piece_take_shots_report<5>);
M68K_ROUTINE(0x01E2BC, piece_take_shots_report<6>);
M68K_ROUTINE(0x01E372, piece_take_shots_report<7>);
M68K_ROUTINE(0x01E398, piece_take_shots_report<8>);
M68K_ROUTINE(0x01E3C2, piece_take_shots_report<9>);
M68K_ROUTINE(0x01E478, piece_take_shots_report<10>);
M68K_ROUTINE(0x01E4A8, piece_take_shots_report<11>);
M68K_ROUTINE(0x01E4DC, piece_take_shots_report<12>);
M68K_ROUTINE(0x01E510, piece_take_shots_report<13>);
M68K_ROUTINE(0x01E608, piece_take_shots_report<14>);
M68K_ROUTINE(0x01E63E, piece_take_shots_report<15>);
M68K_ROUTINE(0x01E678, piece_take_shots_report<16>);
