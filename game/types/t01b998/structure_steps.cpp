// Service calls and short steps shared by the multi-piece structures, and the shot damage
// step of 0x01CE08 parts.
#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "game/types/t01b998/structure_local.h"

using namespace rt;

namespace structure_steps {

void call_palette_of_field(M68kRegs& r, uint32_t field) {
    uint16_t group = object_read16(r.a[0], field);
    r.d[0] = set_low_word(r.d[0], group);
    charge(12); // move.w field(a0),d0
    charge_jsr_abs_l();
    apply_palette_group_hi(group);
}

void call_palette_sparse(M68kRegs& r, uint32_t list, Imm8 mode) {
    r.d[0] = mode.value;
    r.a[1] = list;
    charge(4 + 12); // moveq #mode,d0; lea list,a1
    charge_jsr_abs_l();
    apply_palette_sparse_hi(mode.value, list);
}

void call_award_by_index(M68kRegs& r) {
    charge_jsr_abs_l();
    award_score_by_index(r.d[0], r.d[3], r.a[0]);
}

uint16_t raise_score_step(M68kRegs& r) {
    uint16_t step = uint16_t(object_read16(r.a[0], score_step) + 1);
    object_write16(r.a[0], score_step, step);
    r.d[0] = set_low_word(r.d[0], step);
    charge(16 + 12); // addq.w #1,$38(a0); move.w $38(a0),d0
    call_award_by_index(r);
    return step;
}

uint32_t spawn_offset_untested(M68kRegs& r, Imm16 record, Imm16 dx, Imm16 dy) {
    uint32_t z = 0;
    if (dx.moveq) {
        r.d[2] = uint32_t(int32_t(int16_t(dx.value)));
        charge(4); // moveq #dx,d2
    } else {
        r.d[2] = set_low_word(r.d[2], dx.value);
        charge(8); // move.w #dx,d2
    }
    if (dy.moveq) {
        r.d[3] = uint32_t(int32_t(int16_t(dy.value)));
        charge(4); // moveq #dy,d3
    } else {
        r.d[3] = set_low_word(r.d[3], dy.value);
        charge(8); // move.w #dy,d3
    }
    r.d[0] = set_low_word(r.d[0], record.value);
    charge(8); // move.w #record,d0
    charge_jsr_abs_l();
    spawn_child_object_offset(r.d[0], r.d[1], r.d[2], r.d[3], r.a[0], r.a[1], r.a[2], r.a[3], z);
    return z != 0 ? 0 : r.a[1];
}

void place_new_part(M68kRegs& r, bool footprint) {
    charge(6); // exg a0,a1
    if (footprint) {
        charge_jsr_abs_l();
        grid_add_object(r.a[1]);
    }
    charge_jsr_abs_l();
    set_draw_key_from_y(r.d[6], r.d[7], r.a[1]);
    charge(6); // exg a0,a1
}

bool countdown_ran_out(M68kRegs& r) {
    uint16_t before = object_read16(r.a[0], slot::countdown);
    object_write16(r.a[0], slot::countdown, uint16_t(before - 1));
    charge(16); // subq.w #1,$4C(a0)
    return !bcc_s(before >= 1); // bcc.s: no borrow, not yet
}

void flash_attribute(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t phase = uint16_t(object_read16(a0, flash_phase) + 2);
    object_write16(a0, flash_phase, phase);
    r.d[0] = set_low_word(r.d[0], phase & 6);
    r.a[1] = flash_table;
    charge(16 + 12 + 8 + 12); // addq.w #2,$32(a0); move.w $32(a0),d0; andi.w #6,d0; lea table,a1
    object_write8(a0, slot::sprite_attr, data8(flash_table + (phase & 6) + 1));
    charge(22); // move.b 1(a1,d0.w),$14(a0)
}

void clear_piece_bit(M68kRegs& r, Imm8 bit) {
    uint32_t root = r.a[0];
    if (bit.value != 0) {
        root = r.a[1] = object_read32(r.a[0], slot::link);
        charge(16); // movea.l $40(a0),a1
    }
    uint8_t mask = uint8_t(~(1u << (bit.value & 7)));
    object_write8(root, piece_mask, uint8_t(object_read8(root, piece_mask) & mask));
    charge(20); // bclr #bit,$44(an)
}

int land_shot(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t cooldown = object_read16(a0, slot::hit_cooldown);
    object_write16(a0, slot::hit_cooldown, uint16_t(cooldown - 1));
    charge(16); // subq.w #1,$4A(a0)
    if (bcc_s(cooldown >= 1)) return 0; // bcc.s
    object_write16(a0, slot::hit_cooldown, 0);
    object_write16(a0, slot::flash_code, 0);
    charge(16 + 16); // clr.w $4A(a0); clr.w $22(a0)
    const Flags linked = rt::tst_w(object_read16(a0, slot::hit_partner));
    charge(12); // tst.w $18(a0)
    if (beq_s(linked)) return 0;
    r.a[1] = object_read32(a0, slot::hit_partner);
    const Flags hitter = rt::tst_b(object_read8(r.a[1], slot::hit_class));
    charge(16 + 12); // movea.l $18(a0),a1; tst.b 6(a1)
    if (beq_s(hitter)) return 0;
    call_steps::pay(a0);
    sound(r, 0x30);
    object_write16(a0, slot::hit_cooldown, 3);
    object_write16(a0, slot::flash_code, object_read16(a0, slot::flash_source));
    charge(16 + 20); // move.w #3,$4A(a0); move.w $30(a0),$22(a0)
    r.a[1] = object_read32(a0, slot::hit_partner);
    uint8_t damage = object_read8(r.a[1], slot::hit_points);
    r.d[0] = set_low_byte(r.d[0], damage);
    uint8_t points = object_read8(a0, slot::hit_points);
    object_write8(a0, slot::hit_points, uint8_t(points - damage));
    charge(16 + 12 + 16); // movea.l $18(a0),a1; move.b $11(a1),d0; sub.b d0,$11(a0)
    return bcs_s(points < damage) ? 2 : 1; // bcs.s destroyed
}

} // namespace structure_steps

bool take_shot_damage(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (structure_steps::land_shot(r) == 2) {
        structure_steps::sound(r, 0x3E);
        object_write16(a0, slot::flash_code, 0);
        object_write16(a0, slot::state, uint16_t(object_read16(a0, slot::state) + 0x80));
        object_write16(a0, slot::countdown, 1);
        object_write16(a0, slot::sprite_code, uint16_t(object_read16(a0, slot::sprite_code) + 1));
        // clr.w $22(a0); addi.w #$80,$20(a0); move.w #1,$4C(a0); addq.w #1,$26(a0)
        charge(16 + 20 + 16 + 16);
        structure_steps::key_max(r);
        r.d[0] = 0xFFFFFFFF;
        charge(4); // moveq #-1,d0
        cycle_charge_return();
        return true;
    }
    r.d[0] = 0;
    charge(4); // moveq #0,d0
    cycle_charge_return();
    return false;
}
