// The set piece 0x04E976: one handler and one ROM state table (0x04E98E) for several kinds of
// stage furniture, chosen by the state word the spawn gives. This file holds the handler and
// the two colour-cycling targets: they cycle three colour lists, show their damage groups,
// take three hits from partners of class 2 or 3 (as far as their hit allowance +0x25 lets
// them) with a rising score and two children per hit, then jump back 24 along y, settle and
// play their last animation.
#include "game/types/t04ccca/local.h"

using namespace t04ccca_steps;

namespace {

constexpr uint32_t state_table = 0x04E98E;

constexpr uint32_t colour_index = 0x30;   // word: 0, 4 or 8
constexpr uint32_t colour_timer = 0x32;   // word, reload 3
constexpr uint32_t hits_taken = 0x38;     // word; after the fall the resting y

struct Twin {
    uint32_t set_up_list;
    uint32_t colour_lists;
    Imm16 damage_groups[3];
    uint32_t hit_records;
    Imm16 child_word;
    uint32_t settle_list;
};
constexpr Twin twin_a = {0x04EA4E, 0x04EB66, {0x801D, 0x801A, 0x8017}, 0x04EAEA, 0x6C, 0x04EBB6};
constexpr Twin twin_b = {0x04EBF6, 0x04ED0E, {0x80FA, 0x80F7, 0x80F4}, 0x04EC92, 0x70, 0x04ED5E};

template <const Twin& t>
void colours(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, colour_timer)) return cycle_charge_return();
    put16(a0, colour_timer, 3);
    uint16_t i = get16(a0, colour_index);
    uint32_t list = data32(t.colour_lists + sign_extend16(i));
    charge(12 + 18); // lea colour_lists,a1; movea.l 0(a1,d0.w),a1
    palette_list_lo_a1(r, list);
    uint16_t next = add16(a0, colour_index, 4);
    charge(16); // cmpi.w #12,$30(a0)
    if (!bcs_s(next < 12)) put16(a0, colour_index, 0);
    uint8_t v = uint8_t(get8(a0, slot::hit_points) + 1);
    charge(4 + 8); // addq.b #1,d0; cmpi.b #3,d0
    if (!bcc_s(v >= 3)) {
        group_lo(r, t.damage_groups[0]);
        charge(8); // cmpi.b #2,d0
        if (!bcc_s(v >= 2)) {
            group_lo(r, t.damage_groups[1]);
            charge(4); // tst.b d0
            if (!bne_s(v != 0)) group_lo(r, t.damage_groups[2]);
        }
    }
    cycle_charge_return();
}

template <const Twin& t>
void set_up(M68kRegs& r, bool class_first) {
    uint32_t a0 = r.a[0];
    if (class_first) put8(a0, slot::hit_class, 0x0C);
    put8(a0, slot::hit_points, 2);
    if (!class_first) put8(a0, slot::hit_class, 0x0C);
    key_max(r, a0);
    palette_list_lo(r, t.set_up_list);
    next_state(a0);
    cycle_charge_return();
}

template <const Twin& t>
void hit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    colours<t>(r);
    uint32_t p = t04ccca_steps::partner(a0);
    if (p == 0) return cycle_charge_return();
    uint8_t allowance = get8(a0, slot::heading);
    if (beq_s(allowance == 0)) return cycle_charge_return();
    add8(a0, slot::heading, -1);
    uint8_t cls = object_read8(p, slot::hit_class);
    charge(16 + 12 + 8); // movea.l $18(a0),a1; move.b 6(a1),d0; cmpi.b #2,d0
    if (bcs_s(cls < 2)) return cycle_charge_return();
    charge(8); // cmpi.b #3,d0
    if (bhi_s(cls > 3)) return cycle_charge_return();
    t04ccca_steps::sound(r, 0x62);
    uint16_t taken = get16(a0, hits_taken);
    charge(4); // addq.w #3,d0
    score_by_index(r, uint16_t(taken + 3));
    spawn_offset_untested(r, 0x2F60, 0, 48);
    uint16_t record = data16(word_indexed(t.hit_records, 2u * object_read16(a0, hits_taken)));
    // move.w $38(a0),d0; add.w d0,d0; lea hit_records,a1; move.w 0(a1,d0.w),d0
    charge(12 + 4 + 12 + 14);
    uint32_t a1 = spawn_in_d0(r, record);
    if (a1 != 0) put16(a1, slot::hit_cooldown, t.child_word);
    add16(a0, hits_taken, 1);
    uint8_t hp = get8(a0, slot::hit_points);
    add8(a0, slot::hit_points, -1);
    if (!beq_s(hp == 0)) return cycle_charge_return();
    put8(a0, slot::flags, 0);
    set_bits(a0, slot::sprite_attr, 0x40);
    object_write16(a0, hits_taken, object_read16(a0, slot::y));
    charge(20); // move.w $C(a0),$38(a0)
    add16(a0, slot::y, -24);
    next_state(a0);
    cycle_charge_return();
}

template <const Twin& t>
void settle(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    colours<t>(r);
    uint16_t y = get16(a0, slot::y);
    charge(12 + 4); // move.w $38(a0),d1; cmp.w d1,d0
    if (!beq_s(y == object_read16(a0, hits_taken))) add16(a0, slot::y, 1);
    if (!bne_s(animate(r, t.settle_list, 1))) {
        put16(a0, slot::flash_code, 0);
        put16(a0, slot::sprite_code, 0x0EB7);
        next_state(a0);
    }
    cycle_charge_return();
}

} // namespace

// 0x04EA2E: cycling target A's set-up: three hits, hit class 0x0C, maximum draw key and its
// set-up colours; moves on to the next state
void set_piece_cycling_target_setup_a(M68kRegs& r) { set_up<twin_a>(r, true); }
// 0x04EA56: cycling target A alive: cycles its colours and takes hits of class 2 or 3 with a
// rising score and two children; the last hit throws it 24 up and moves on
void set_piece_cycling_target_hit_a(M68kRegs& r) { hit<twin_a>(r); }
// 0x04EB84: cycling target A destroyed: cycles its colours, sinks back to its resting y and
// plays its settle animation, then shows its ruin frame and moves on
void set_piece_cycling_target_settle_a(M68kRegs& r) { settle<twin_a>(r); }
// 0x04EBD6: cycling target B's set-up, like target A's with its own colours
void set_piece_cycling_target_setup_b(M68kRegs& r) { set_up<twin_b>(r, false); }
// 0x04EBFE: cycling target B alive, like target A with its own groups, records and child word
void set_piece_cycling_target_hit_b(M68kRegs& r) { hit<twin_b>(r); }
// 0x04ED2C: cycling target B destroyed, like target A with its own settle animation
void set_piece_cycling_target_settle_b(M68kRegs& r) { settle<twin_b>(r); }

// 0x04EE0E: hit class 0x0C, then the controller's fixed pair of colour groups.
void set_piece_palette_set_up(M68kRegs& r) {
    put8(r.a[0], slot::hit_class, 0x0C);
    charge_bra();
    apply_fixed_group_pair(r);
}

namespace {
constexpr uint32_t states_04E976[] = {
    0x004BFC, 0x04E98C, 0x04EA2E, 0x04EA56, 0x04EB84, 0x04EBD6, 0x04EBFE, 0x04ED2C,
    0x04ED7E, 0x04ED9E, 0x04EE0E, 0x04EE1C, 0x04EE24, 0x04EE7A, 0x04EED0, 0x04EF32,
    0x04EF4E, 0x04F2A4, 0x04F2D8, 0x04F37C, 0x04F392, 0x04F3E2, 0x04F4DC, 0x04F4F2,
    0x04F52E, 0x04F610, 0x04F626, 0x04F662, 0x04F744};
constexpr M68kCallSet state_set = {states_04E976, sizeof states_04E976 / sizeof states_04E976[0]};
} // namespace

// 0x04E976: set piece: runs the routine of its state table 0x04E98E, which the spawn's state
// word chooses among the kinds of stage furniture
void object_04E976_update(M68kRegs& r) {
    dispatch(r, state_table, state_set);
    cycle_charge_return();
}

M68K_ROUTINE(0x04E976, object_04E976_update);
M68K_ROUTINE(0x04EA2E, set_piece_cycling_target_setup_a);
M68K_ROUTINE(0x04EA56, set_piece_cycling_target_hit_a);
M68K_ROUTINE(0x04EB84, set_piece_cycling_target_settle_a);
M68K_ROUTINE(0x04EBD6, set_piece_cycling_target_setup_b);
M68K_ROUTINE(0x04EBFE, set_piece_cycling_target_hit_b);
M68K_ROUTINE(0x04ED2C, set_piece_cycling_target_settle_b);
M68K_ROUTINE(0x04EE0E, set_piece_palette_set_up);
