// The parts of the multi-part enemy: the part 0x02100C that follows the body through its damage
// phases and its wreck and ends the round, and the parts 0x021728 that strike, replay the
// body's trail or ride on it.
#include "game/flow/flow.h"
#include "game/types/t0207ea/multipart_local.h"

using namespace rt;
using namespace multipart_body;
using namespace multipart;

namespace {

constexpr uint32_t part_state = 0x30; // word
constexpr uint32_t end_delay = 0x48;  // word
constexpr uint32_t trail_select = 0x32; // word
constexpr uint32_t trail_offset = 0x34; // word
constexpr uint32_t blink = 0x36;        // word

// The word at table + (sprite - first) * 4 + extra; its reads are charged by the callers.
uint16_t table_word(uint32_t table, uint16_t sprite, uint16_t first, uint32_t extra = 0) {
    uint32_t i = sign_extend16(uint16_t((sprite - first) * 4));
    return data16(table + i + extra);
}

// bclr #0,$4F(a1): true when the bit was set.
bool take_new_frame(uint32_t link) {
    uint8_t s = object_read8(link, part_signals);
    object_write8(link, part_signals, s & ~0x01);
    charge(20); // bclr #0,$4F(a1)
    return !beq_s((s & 1) == 0);
}

void draw_key_from_link(M68kRegs& r) {
    uint32_t x = 0;
    r.d[0] = set_low_word(r.d[0], uint16_t(object_read16(r.a[0], trail_select) + 1));
    charge(12 + 4); // move.w $32(a0),d0; addq.w #1,d0
    charge_jsr_abs_l();
    set_draw_key_from_object_y(r.d[0], r.d[6], r.d[7], r.a[0], r.a[1], x);
}

void place_on_body(uint32_t a0, uint32_t link) {
    object_write16(a0, slot::x, x_of(link));
    object_write16(a0, slot::y, y_of(link));
    charge(20 + 20); // move.w 8(a1),8(a0); move.w $C(a1),$C(a0)
}

} // namespace

void object_02100C_follow(M68kRegs& r, uint32_t link);
void object_02100C_follow_phase0(M68kRegs& r, uint32_t link);
void object_02100C_follow_phase4(M68kRegs& r, uint32_t link);
void object_02100C_follow_phase8(M68kRegs& r, uint32_t link);
void object_02100C_enter_wreck(M68kRegs& r, uint32_t link);
void object_02100C_follow_wreck(M68kRegs& r, uint32_t link);
void object_02100C_end_round(M68kRegs& r);
void object_02100C_place_on_link(uint32_t a0, uint32_t link);
void object_02100C_copy_sprite(uint16_t offset, uint32_t a0, uint32_t link, uint32_t table);
void object_021728_strike(M68kRegs& r, uint32_t link);
void object_021728_await_trail(M68kRegs& r, uint32_t link);
void object_021728_trail_image(M68kRegs& r, uint32_t link);
void object_021728_follow(M68kRegs& r, uint32_t link);

M68K_ROUTINE(0x02100C, object_02100C_update);
M68K_ROUTINE(0x021728, object_021728_update);

// 0x02100C: handler of the part that follows the multipart enemy's body: by its part state, the
// first key, following the body's damage phases, following the wreck, or the end of the round
void object_02100C_update(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t link = object_read32(a0, slot::link);
    r.a[1] = link;
    uint16_t s = object_read16(a0, part_state);
    charge(16 + 12 + 8); // movea.l $40(a0),a1; move.w $30(a0),d0; cmpi.w #16,d0
    if (!bhi_s(cmp_w(s, 16))) { // bhi.s: a state above 16 runs no case
        charge(14); // move.w 6(pc,d0.w),d0
        rt::charge_jmp_pc_index(); // jmp 2(pc,d0.w)
        switch (s) {
        case 0:
            t0207ea_steps::key_from_y(r);
            put16(a0, part_state, 4);
            break;
        case 4: case 8: charge_bsr_w(); object_02100C_follow(r, link); break;
        case 12: charge_bsr_w(); object_02100C_follow_wreck(r, link); break;
        case 16: charge_bsr_w(); object_02100C_end_round(r); break;
        default: break;
        }
    }
    t0207ea_steps::key_from_y(r);
    cycle_charge_return();
}

void object_02100C_follow(M68kRegs& r, uint32_t link) {
    uint16_t phase = object_read16(link, damage_phase);
    charge(12); // move.w $3A(a1),d0
    bool known = beq_s(phase == 0);
    if (!known) {
        charge(8); // cmpi.w #4,d0
        known = beq_s(phase == 4);
    }
    if (!known) {
        charge(8); // cmpi.w #8,d0
        known = beq_s(phase == 8);
    }
    if (!known) {
        charge(8); // cmpi.w #12,d0
        known = beq_s(phase == 12);
    }
    if (!known) return cycle_charge_return();
    charge_bsr_w();
    if (phase == 0) object_02100C_follow_phase0(r, link);
    else if (phase == 4) object_02100C_follow_phase4(r, link);
    else if (phase == 8) object_02100C_follow_phase8(r, link);
    else object_02100C_enter_wreck(r, link);
    cycle_charge_return();
}

void object_02100C_follow_phase0(M68kRegs& r, uint32_t link) {
    charge_bsr_w();
    object_02100C_place_on_link(r.a[0], link);
    charge(8 + 12); // move.w #$10,d2; lea $02115E,a2
    charge_bsr_w();
    object_02100C_copy_sprite(0x10, r.a[0], link, 0x02115E);
    cycle_charge_return();
}

void object_02100C_follow_phase4(M68kRegs& r, uint32_t link) {
    charge_bsr_w();
    object_02100C_place_on_link(r.a[0], link);
    charge(8 + 12); // move.w #$1C,d2; lea $02116E,a2
    charge_bsr_w();
    object_02100C_copy_sprite(0x1C, r.a[0], link, 0x02116E);
    cycle_charge_return();
}

void object_02100C_place_on_link(uint32_t a0, uint32_t link) {
    uint16_t sprite = object_read16(link, slot::sprite_code);
    uint16_t dx = table_word(0x0211C0, sprite, 0x220);
    uint16_t dy = table_word(0x0211C0, sprite, 0x220, 2);
    // move.w $26(a1),d0; subi.w #$220,d0; add.w d0,d0; add.w d0,d0; lea $0211C0,a2
    charge(12 + 8 + 4 + 4 + 12);
    object_write16(a0, slot::x, uint16_t(x_of(link) + dx));
    charge(12 + 14 + 12); // move.w 8(a1),d1; add.w (a2,d0.w),d1; move.w d1,8(a0)
    object_write16(a0, slot::y, uint16_t(y_of(link) + dy));
    charge(12 + 14 + 12); // move.w $C(a1),d1; add.w 2(a2,d0.w),d1; move.w d1,$C(a0)
    cycle_charge_return();
}

void object_02100C_copy_sprite(uint16_t offset, uint32_t a0, uint32_t link, uint32_t table) {
    const Flags flashing = rt::tst_b(object_read8(link, flash_count));
    charge(12); // tst.b $40(a1)
    if (!beq_s(flashing)) { // beq.s
        const ZFlag attack = rt::btst_flag(object_read8(link, path_select) & 1);
        charge(16); // btst #0,$34(a1)
        if (!beq_s(attack)) { // beq.s
            uint8_t toggle = object_read8(link, flash_toggle) ^ 0x02;
            object_write8(link, flash_toggle, toggle);
            uint8_t index = uint8_t(toggle + 2 * object_read8(link, path_index));
            object_write16(a0, slot::sprite_code, data16(table + index));
            // bchg #1,$41(a1); moveq #0,d0; move.b $41(a1),d0; moveq #0,d1; move.b $35(a1),d1
            charge(20 + 4 + 12 + 4 + 12);
            charge(4 + 4 + 22); // add.b d1,d1; add.b d1,d0; move.w 0(a2,d0.w),$26(a0)
            return cycle_charge_return();
        }
    }
    if (take_new_frame(link)) {
        object_write16(a0, slot::sprite_code,
                       uint16_t(object_read16(link, slot::sprite_code) + offset));
        charge(12 + 4 + 12); // move.w $26(a1),d0; add.w d2,d0; move.w d0,$26(a0)
    }
    cycle_charge_return();
}

void object_02100C_follow_phase8(M68kRegs& r, uint32_t link) {
    uint32_t a0 = r.a[0];
    const ZFlag grounded = rt::btst_flag(ram_read8(multipart_flags) & 0x01);
    charge(20); // btst #0,abs
    uint16_t sprite = object_read16(link, slot::sprite_code);
    if (!beq_s(grounded)) { // beq.s
        object_write16(a0, slot::x, x_of(link));
        charge(20); // move.w 8(a1),8(a0)
        object_write16(a0, slot::y, uint16_t(y_of(link) - 8));
        charge(12 + 4 + 12); // move.w $C(a1),d0; subq.w #8,d0; move.w d0,$C(a0)
        charge(12 + 8); // move.w $26(a1),d1; cmpi.w #$DBD,d1
        if (!bne_s(sprite != 0x0DBD)) { // bne.s
            put16(a0, slot::sprite_code, 0x243);
            return cycle_charge_return();
        }
        charge(8); // cmpi.w #$2D3,d1
        if (!bne_s(sprite != 0x02D3)) put16(a0, slot::sprite_code, 0x245); // bne.s
        else put16(a0, slot::sprite_code, 0x247);
        return cycle_charge_return();
    }
    object_write8(link, part_signals, object_read8(link, part_signals) & ~0x01);
    charge(20); // bclr #0,$4F(a1)
    // move.w $26(a1),d0; subi.w #$2D3,d0; add.w d0,d0; add.w d0,d0; lea $02117E,a2
    charge(12 + 8 + 4 + 4 + 12);
    object_write16(a0, slot::sprite_code, table_word(0x02117E, sprite, 0x2D3));
    uint16_t dy = table_word(0x02117E, sprite, 0x2D3, 2);
    object_write16(a0, slot::x, x_of(link));
    charge(22 + 20); // move.w (a2,d0.w),$26(a0); move.w 8(a1),8(a0)
    object_write32(a0, slot::y, object_read32(link, slot::y) + (uint32_t(dy) << 16));
    charge(16 + 14 + 4 + 4); // move.l $C(a1),d1; move.w 2(a2,d0.w),d2; swap d2; clr.w d2
    charge(8 + 16); // add.l d2,d1; move.l d1,$C(a0)
    cycle_charge_return();
}

void object_02100C_enter_wreck(M68kRegs& r, uint32_t link) {
    put16(r.a[0], part_state, 12);
    charge_bra();
    object_02100C_follow_wreck(r, link);
}

void object_02100C_follow_wreck(M68kRegs& r, uint32_t link) {
    uint32_t a0 = r.a[0];
    const ZFlag ended = rt::btst_flag(object_read8(link, part_signals) & 0x80);
    charge(16); // btst #7,$4F(a1)
    if (!beq_s(ended)) { // beq.s
        put16(a0, part_state, 16);
        put16(a0, end_delay, 16);
        return cycle_charge_return();
    }
    if (take_new_frame(link)) {
        uint16_t sprite = object_read16(link, slot::sprite_code);
        // move.w $26(a1),d0; subi.w #$22C,d0; add.w d0,d0; add.w d0,d0; lea $021238,a2
        charge(12 + 8 + 4 + 4 + 12);
        object_write16(a0, slot::sprite_code, table_word(0x021238, sprite, 0x22C));
        charge(22); // move.w (a2,d0.w),$26(a0)
        uint16_t dy = table_word(0x021238, sprite, 0x22C, 2);
        object_write32(a0, slot::y, object_read32(link, slot::y) + (uint32_t(dy) << 16));
        charge(16 + 14 + 4 + 4); // move.l $C(a1),d1; move.w 2(a2,d0.w),d2; swap d2; clr.w d2
        charge(8 + 16); // add.l d2,d1; move.l d1,$C(a0)
    }
    cycle_charge_return();
}

void object_02100C_end_round(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!t0207ea_steps::count_wrapped(a0, end_delay)) return cycle_charge_return();
    put16(a0, slot::sprite_code, 0x0252);
    spawn_record_untested(r, 0x3900);
    ram_write8(flow::round_flags, ram_read8(flow::round_flags) | 0x01);
    charge(24); // bset #0,round_flags
    cycle_charge_return();
}

// 0x021728: handler of the striking part: by its part state, the strike while the body dashes, the
// wait for the trail, the trail image, or following the body
void object_021728_update(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t link = object_read32(a0, slot::link);
    r.a[1] = link;
    uint16_t s = object_read16(a0, part_state);
    charge(16 + 12 + 8); // movea.l $40(a0),a1; move.w $30(a0),d0; cmpi.w #12,d0
    if (bhi_s(cmp_w(s, 12))) return cycle_charge_return(); // bhi.s: a state above 12 runs no case
    charge(14); // move.w 6(pc,d0.w),d0
    rt::charge_jmp_pc_index(); // jmp 2(pc,d0.w)
    switch (s) {
    case 0: charge_bsr_w(); object_021728_strike(r, link); break;
    case 4: charge_bsr_w(); object_021728_await_trail(r, link); break;
    case 8: charge_bsr_w(); object_021728_trail_image(r, link); break;
    case 12: charge_bsr_w(); object_021728_follow(r, link); break;
    default: break;
    }
    cycle_charge_return();
}

void object_021728_strike(M68kRegs& r, uint32_t link) {
    uint32_t a0 = r.a[0];
    place_on_body(a0, link);
    charge(20); // btst #1,abs
    if (beq_s(btst_flag(ram_read8(multipart_flags) & 0x02))) return cycle_charge_return();
    uint32_t own = hitbox_table + sign_extend16(uint16_t(object_read16(a0, slot::sprite_code) * 8));
    charge(12 + 12 + 12 + 8); // move.w $26(a0),d0; lsl.w #3,d0; lea hitbox_table,a1; adda.w d0,a1
    // lea $FEFB60,a2; moveq #31,d7
    charge(12 + 4);
    static_assert(object_groups[6].first == 0xFEFB60 && object_groups[6].count == 32);
    uint32_t d7 = object_groups[6].count - 1;
    // One slot: true when it was struck, which ends the walk; every other way out goes on to
    // the next slot's lea $60(a2),a2; dbf d7.
    auto strike = [&](uint32_t s) {
        charge(8); // tst.w (a2)
        if (beq_s(ram_read16(s) == 0)) return false;
        uint8_t f = ram_read8(s + slot::flags);
        charge(16); // btst #0,$24(a2)
        if (beq_s((f & slot_flag::drawn) == 0)) return false; // beq.s
        charge(16); // btst #5,$24(a2)
        if (beq_s((f & slot_flag::hit_checks) == 0)) return false; // beq.s
        uint32_t other =
            hitbox_table + sign_extend16(uint16_t(ram_read16(s + slot::sprite_code) * 8));
        // move.w $26(a2),d0; lsl.w #3,d0; lea hitbox_table,a3; adda.w d0,a3
        charge(12 + 12 + 12 + 8);
        uint32_t hit = 0;
        charge_jsr_abs_l();
        test_object_pair_hit(a0, s, own, other, hit);
        if (!beq_s(hit == 0)) {
            ram_write32(s + slot::hit_partner, a0);
            charge(16); // move.l a0,$18(a2)
            return true;
        }
        return false;
    };
    uint32_t s = object_groups[6].first;
    r.a[2] = s;
    do {
        if (strike(s)) break;
        s += object_slot_size;
        r.a[2] = s;
        charge(8); // lea $60(a2),a2
    } while (charge_dbcc(d7)); // dbf d7
    cycle_charge_return();
}

void object_021728_await_trail(M68kRegs& r, uint32_t link) {
    uint32_t a0 = r.a[0];
    draw_key_from_link(r);
    r.a[1] = link;
    charge(20); // btst #3,multipart_flags
    if (!beq_s(btst_flag(ram_read8(multipart_flags) & 0x08))) { // beq.s: no trail recorded
        uint16_t lag = data16(0x0217F0 + sign_extend16(object_read16(a0, trail_select)));
        object_write16(a0, trail_offset, lag);
        charge(12 + 12 + 22); // move.w $32(a0),d0; lea $0217F0,a2; move.w (a2,d0.w),$34(a0)
        put16(a0, part_state, 8);
        put16(a0, blink, 0);
    }
    cycle_charge_return();
}

void object_021728_trail_image(M68kRegs& r, uint32_t link) {
    uint32_t a0 = r.a[0];
    draw_key_from_link(r);
    r.a[1] = link;
    uint32_t e = multipart_trail + sign_extend16(object_read16(a0, trail_offset));
    r.a[2] = e;
    uint16_t x = object_read16(e, 0);
    // lea multipart_trail,a2; move.w $34(a0),d1; adda.w d1,a2; move.w (a2),d0
    charge(12 + 12 + 8 + 8);
    if (beq_s(x == 0)) { // beq.s
        put16(a0, slot::sprite_code, 0);
        put16(a0, part_state, 4);
        return cycle_charge_return();
    }
    object_write16(a0, slot::x, x);
    object_write16(a0, slot::y, object_read16(e, 2));
    charge(12 + 20); // move.w d0,8(a0); move.w 2(a2),$C(a0)
    if (t0207ea_steps::count_wrapped(a0, blink)) {
        object_write16(a0, slot::sprite_code, object_read16(e, 4));
        charge(20); // move.w 4(a2),$26(a0)
        put16(a0, blink, 1);
    } else {
        put16(a0, slot::sprite_code, 0);
    }
    cycle_charge_return();
}

void object_021728_follow(M68kRegs& r, uint32_t link) {
    uint32_t a0 = r.a[0];
    place_on_body(a0, link);
    const ZFlag destroyed = rt::btst_flag(ram_read8(multipart_end_flags) & 0x01);
    charge(20); // btst #0,multipart_end_flags
    if (!beq_s(destroyed)) {
        object_write16(a0, slot::y, uint16_t(y_of(a0) + 16));
        charge(20); // addi.w #16,$C(a0)
    }
    cycle_charge_return();
}
