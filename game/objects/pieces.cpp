// Piece notification: a multi-piece object's pieces report hits and state changes to their
// parent, which counts the hits, scores them, spawns hit effects and draws reaction bits.
#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/objects/services_local.h"
#include "game/routine.h"
#include "game/text/text.h"

using rt::charge;
using rt::set_low_byte;
using rt::set_low_word;
using namespace services;

namespace {

// The word of a placed hit effect that its record's third word goes to; the effect's type
// reads it.
constexpr uint32_t hit_effect_word = 0x48;

constexpr uint32_t link_of(uint32_t s) { return s + slot::link; }

// The nine reaction routines by 68000 address.
void run_piece_reaction(uint32_t routine, uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t& d3,
                        uint32_t a0, uint32_t& a1, uint32_t& a2, uint32_t& a3) {
    switch (routine) {
    case 0x006816: piece_reaction_006816(d0, d1, d2, d3, a0, a1, a2, a3); break;
    case 0x0068BA: piece_reaction_0068BA(d0, d1, d2, d3, a0, a1, a2, a3); break;
    case 0x0069C8: piece_reaction_0069C8(d0, d1, d2, d3, a0, a1, a2, a3); break;
    case 0x006A78: piece_reaction_006A78(d0, d1, d2, d3, a0, a1, a2, a3); break;
    case 0x006B28: piece_reaction_006B28(d0, d1, d2, d3, a0, a1, a2, a3); break;
    case 0x006C4E: piece_reaction_006C4E(d0, d1, d2, d3, a0, a1, a2, a3); break;
    case 0x006E84: piece_reaction_006E84(d0, d1, d2, d3, a0, a1, a2, a3); break;
    case 0x006EFC: piece_reaction_006EFC(d0, d1, d2, d3, a0, a1, a2, a3); break;
    case 0x00700E: piece_reaction_00700E(d0, d1, d2, d3, a0, a1, a2, a3); break;
    default: break; // no reaction there: the report ends
    }
}

} // namespace

void notify_parent_hit(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t& d3, uint32_t a0,
                       uint32_t& a1, uint32_t& a2, uint32_t& a3) {
    a1 = rt::read32(link_of(a0));
    uint8_t armed = rt::read8(a1 + slot::reaction_armed);
    charge(16 + 12 + 8); // movea.l $40(a0),a1; move.b $51(a1),d1; andi.b #$F0,d1
    if (beq_s((armed & 0xF0) == 0)) {
        cycle_charge_return();
        return;
    }
    uint8_t select = rt::read8(a1 + slot::reaction_select);
    charge(12); // tst.b $50(a1)
    if (!beq_s(select == 0)) {
        uint16_t index = uint16_t((select & 0xF0) >> 2);
        d0 = set_low_word(d0, index);
        a1 = rt::data32(piece_reaction_table + index);
        // move.b $50(a1),d0; andi.w #$F0,d0; lsr.w #2,d0; lea table,a1; movea.l 0(a1,d0.w),a1;
        // jsr (a1)
        charge(12 + 8 + 10 + 12 + 18 + 16);
        run_piece_reaction(a1, d0, d1, d2, d3, a0, a1, a2, a3);
        cycle_charge_return();
        return;
    }
    service_steps::start_piece_report(d0, d2, d3, a0, a1);
    charge_bsr_w();
    maybe_spawn_hit_effect(d0, d1, d2, a0, a1, a2, a3);
    service_steps::finish_piece_report(d2, a0, a1);
    cycle_charge_return();
}

void service_steps::start_piece_report(uint32_t& d0, uint32_t& d2, uint32_t& d3, uint32_t a0,
                             uint32_t& a1) {
    charge_bsr_w();
    count_piece_hit(d0, a0, a1);
    charge_bsr_w();
    award_piece_hit_score(d0, d3, a0, a1);
    d2 = 0;
    charge(4); // moveq #0,d2
}

void service_steps::finish_piece_report(uint32_t d2, uint32_t a0, uint32_t& a1) {
    charge(4); // tst.b d2
    if (!beq_s((d2 & 0xFF) == 0)) {
        charge_bsr_w();
        place_hit_effect(a0);
    }
    a1 = rt::read32(link_of(a0));
    rt::write8(a1 + slot::last_published, rt::read8(a1 + slot::published_state));
    charge(16 + 20); // movea.l $40(a0),a1; move.b $44(a1),$52(a1)
}

void count_piece_hit(uint32_t& d0, uint32_t a0, uint32_t& a1) {
    a1 = rt::read32(a0 + slot::hit_partner);
    uint8_t bits = rt::read8(a1 + slot::hit_class) & 3;
    d0 = set_low_byte(d0, bits);
    charge(16 + 12 + 8); // movea.l $18(a0),a1; move.b 6(a1),d0; andi.b #3,d0
    if (beq_s(bits == 0)) {
        cycle_charge_return();
        return;
    }
    a1 = rt::read32(link_of(a0));
    rt::write8(a1 + slot::hit_count_x16, uint8_t(rt::read8(a1 + slot::hit_count_x16) + 0x10));
    uint8_t count = uint8_t(rt::read8(a1 + slot::hit_count) + 1);
    rt::write8(a1 + slot::hit_count, count);
    d0 = set_low_byte(d0, count);
    // movea.l $40(a0),a1; addi.b #$10,$46(a1); addq.b #1,$47(a1); move.b $47(a1),d0; cmpi.b #6,d0
    charge(16 + 20 + 16 + 12 + 8);
    if (!bcs_s(count < 6)) {
        rt::write8(a1 + slot::hit_count_x16, 0x50);
        rt::write8(a1 + slot::hit_count, 5);
        d0 = 5;
        charge(16 + 16 + 4); // move.b #$50,$46(a1); move.b #5,$47(a1); moveq #5,d0
    }
    cycle_charge_return();
}

void award_piece_hit_score(uint32_t& d0, uint32_t& d3, uint32_t a0, uint32_t& a1) {
    a1 = rt::read32(a0 + slot::hit_partner);
    charge(16 + 16); // movea.l $18(a0),a1; cmpi.b #12,7(a1)
    if (beq_s(rt::read8(a1 + slot::owner_players) == 12)) {
        cycle_charge_return();
        return;
    }
    uint32_t bits = rt::read8(a1 + slot::hit_class) & 3;
    d3 = bits;
    charge(4 + 12 + 8); // moveq #0,d3; move.b 6(a1),d3; andi.w #3,d3
    if (beq_s(bits == 0)) {
        cycle_charge_return();
        return;
    }
    uint32_t list = rt::data32(piece_hit_score_table + 4 * bits);
    charge(10 + 12 + 18); // lsl.w #2,d3; lea piece_hit_score_table,a1; movea.l 0(a1,d3.w),a1
    uint16_t n = uint16_t(d0 & 0x0F);
    d0 = set_low_word(d0, n);
    charge(8); // andi.w #$F,d0
    if (beq_s(n == 0)) {
        cycle_charge_return();
        return;
    }
    uint32_t entry = list + 8u * n;
    d3 = set_low_word(d3, rt::data16(entry));
    d0 = rt::data32(entry + 4);
    charge(12 + 14 + 18); // lsl.w #3,d0; move.w 0(a2,d0.w),d3; move.l 4(a2,d0.w),d0
    charge_bsr_w();
    add_player_score(d0, a0);
    d0 = 0;
    charge(4); // moveq #0,d0
    cycle_charge_return();
}

void maybe_spawn_hit_effect(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t a0, uint32_t& a1,
                            uint32_t& a2, uint32_t& a3) {
    a1 = rt::read32(a0 + slot::hit_partner);
    uint8_t hit_class = rt::read8(a1 + slot::hit_class);
    charge(16 + 12 + 8); // movea.l $18(a0),a1; move.b 6(a1),d1; cmpi.b #8,d1
    if (bcc_s(hit_class >= 8)) {
        cycle_charge_return();
        return;
    }
    charge(8 + 8); // andi.b #3,d1; cmpi.b #2,d1
    if (bcs_s((hit_class & 3) < 2)) {
        cycle_charge_return();
        return;
    }
    charge_bra();
    spawn_hit_effect(d0, d1, d2, a0, a1, a2, a3);
}

void spawn_hit_effect(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t a0, uint32_t& a1,
                      uint32_t& a2, uint32_t& a3) {
    a2 = rt::read32(link_of(a0));
    uint8_t v = uint8_t(((rt::read8(a1 + slot::hit_class) & 3) - 1) << 4);
    // movea.l $40(a0),a2; moveq #0,d0; move.b 6(a1),d0; andi.b #3,d0; subq.b #1,d0; lsl.b #4,d0
    charge(16 + 4 + 12 + 8 + 4 + 14);
    uint16_t offset = uint16_t(0x2580 + (rt::read8(a2 + slot::hit_count_x16) & 0xF0) + v);
    // moveq #0,d1; move.b $46(a2),d1; andi.w #$F0,d1; add.w d1,d0; addi.w #$2580,d0;
    // cmpi.w #$25E0,d0
    charge(4 + 12 + 8 + 4 + 8 + 8);
    if (!bcs_s(offset < 0x25E0)) {
        offset = 0x25D0;
        charge(8); // move.w #$25D0,d0
    }
    d0 = set_low_word(d0, offset);
    uint32_t z = 0;
    charge_bsr_w();
    spawn_child_object(d0, d1, a0, a1, a2, a3, z);
    if (!beq_s(rt::z_word(z))) {
        ram_write32(last_reaction_spawn, a1);
        d2 = 0xFFFFFFFF;
        charge(20 + 4); // move.l a1,last_reaction_spawn; moveq #-1,d2
    }
    cycle_charge_return();
}

void place_hit_effect(uint32_t a0) {
    uint32_t parent = rt::read32(link_of(a0));
    uint32_t record =
        hit_effect_offset_table + 8u * (rt::read8(parent + slot::reaction_armed) & 0xF);
    // movea.l $40(a0),a1; moveq #0,d0; move.b $51(a1),d0; andi.w #$F,d0; lsl.w #3,d0;
    // lea hit_effect_offset_table,a1; adda.w d0,a1
    charge(16 + 4 + 12 + 8 + 12 + 12 + 8);
    uint32_t obj = ram_read32(last_reaction_spawn);
    charge(20); // movea.l last_reaction_spawn,a2
    rt::write16(obj + slot::x, uint16_t(rt::read16(obj + slot::x) + rt::data16(record)));
    rt::write16(obj + slot::y, uint16_t(rt::read16(obj + slot::y) + rt::data16(record + 2)));
    charge(2 * (8 + 16)); // move.w (a1)+,d0; add.w d0,8(a2)
    rt::write16(obj + hit_effect_word, rt::data16(record + 4));
    rt::write16(obj + slot::hit_cooldown, rt::data16(record + 6));
    charge(16 + 16); // move.w (a1)+,$48(a2); move.w (a1)+,$4A(a2)
    cycle_charge_return();
}

void notify_parent(uint32_t& d0, uint32_t a0, uint32_t& a1) {
    charge_bsr_w();
    choose_reaction_bit_1(d0, a0, a1);
    charge_bsr_w();
    choose_reaction_bit_2(d0, a0, a1);
    a1 = rt::read32(link_of(a0));
    rt::write8(a1 + slot::last_published, rt::read8(a1 + slot::published_state));
    rt::write8(a1 + slot::notify_event, rt::read8(a1 + slot::notify_event) | 0x80);
    charge(16 + 20 + 20); // movea.l $40(a0),a1; move.b $44(a1),$52(a1); bset #7,$54(a1)
    cycle_charge_return();
}

namespace {
// Up to four list tries from list number s; `accept` decides on each byte.
template <typename Accept>
void choose_bit(uint32_t a0, uint32_t& a1, uint32_t s, uint32_t field, Accept accept) {
    a1 = rt::read32(link_of(a0));
    uint32_t published = rt::read8(a1 + slot::published_state);
    uint32_t counter = 3;
    charge(16 + 4 + 12 + 4); // movea.l $40(a0),a1; moveq #0,d2; move.b $44(a1),d2; moveq #3,d3
    for (;;) {
        uint32_t list = rt::data32(reaction_choice_table + 4 * (s & 3));
        uint8_t bit = rt::data8(list + published);
        rt::write8(a1 + field, bit);
        // move.w dn,d2; andi.w #3,dn; lsl.w #2,dn; lea table,a2; movea.l 0(a2,dn.w),a2;
        // move.b 0(a2,d2.w),$56(a1)
        charge(4 + 8 + 10 + 12 + 18 + 22);
        if (bne_s(accept(bit))) break;
        s = (s + 1) & 0xFFFF;
        charge(4); // addq.w #1,d1
        if (!charge_dbcc(counter)) break;
    }
}
} // namespace

void choose_reaction_bit_1(uint32_t& d0, uint32_t a0, uint32_t& a1) {
    uint32_t x = 0;
    charge_bsr_w();
    random_step(d0, x);
    uint32_t s =
        (uint32_t(ram_read16(core::vblank_count) >> 1) + d0) & 0xFFFF;
    charge(16 + 8 + 4); // move.w vblank_count,d1; lsr.w #1,d1; add.w d1,d0
    choose_bit(a0, a1, s, slot::reaction_bit_1, [](uint8_t bit) { return bit < 0x80; });
    cycle_charge_return();
}

void choose_reaction_bit_2(uint32_t& d0, uint32_t a0, uint32_t& a1) {
    uint32_t x = 0;
    charge_bsr_w();
    random_step(d0, x);
    charge_bsr_w();
    random_step(d0, x);
    uint32_t s = d0 & 0xFF;
    charge(4 + 4); // moveq #0,d1; move.b d0,d1
    uint32_t parent = rt::read32(link_of(a0));
    uint8_t first = rt::read8(parent + slot::reaction_bit_1);
    choose_bit(a0, a1, s, slot::reaction_bit_2,
               [first](uint8_t bit) { return bit < 0x80 && bit != first; });
    cycle_charge_return();
}

void award_score_by_index(uint32_t& d0, uint32_t& d3, uint32_t a0) {
    uint32_t entry = score_table + 8u * (d0 & 0xF);
    d3 = set_low_word(d3, rt::data16(entry));
    d0 = rt::data32(entry + 4);
    // andi.w #$F,d0; lsl.w #3,d0; lea score_table,a1; move.w 0(a1,d0.w),d3; move.l 4(a1,d0.w),d0
    charge(8 + 12 + 12 + 14 + 18);
    charge_bsr_w();
    add_player_score(d0, a0);
    d0 = 0;
    charge(4); // moveq #0,d0
    cycle_charge_return();
}
