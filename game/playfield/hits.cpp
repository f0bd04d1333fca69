// Object hit detection: boxes from the ROM hit-box table, pairs of slot groups tested in one of
// three rotating orders, touching pairs linked through their hit partners.
#include "game/routine.h"
#include "game/playfield/local.h"
#include "game/playfield/playfield.h"

namespace {

constexpr uint32_t p1 = object_slot_address(0), p2 = object_slot_address(1),
                   p3 = object_slot_address(2);
// Group 0 in three runs of nine slots.
constexpr uint32_t group0_thirds[3] = {object_groups[0].first,
                                       object_groups[0].first + 9 * object_slot_size,
                                       object_groups[0].first + 18 * object_slot_size};
constexpr uint32_t groups_1_to_5 = object_groups[1].first;
constexpr uint32_t groups_3_4 = object_groups[3].first;
constexpr uint32_t group3 = object_groups[3].first;
constexpr uint32_t group5 = object_groups[5].first;
constexpr uint32_t group6 = object_groups[6].first;

bool takes_part(uint32_t s) {
    cycle_charge_plain(8); // tst.w (a0)
    if (beq_s(m68k_read16(s + slot::handler_id) == 0)) return false;
    uint8_t f = m68k_read8(s + slot::flags);
    cycle_charge_plain(16); // btst #0,$24(a0)
    if (beq_s((f & slot_flag::drawn) == 0)) return false;
    cycle_charge_plain(16); // btst #5,$24(a0)
    return !beq_s((f & slot_flag::hit_checks) == 0);
}

uint32_t hitbox_entry(uint32_t table, uint32_t s) {
    uint16_t offset = uint16_t(m68k_read16(s + slot::sprite_code) << 3);
    // moveq #0,d0; move.w $26(a0),d0; lsl.w #3,d0; lea 0(a5,d0.l),a2 (the offset unsigned)
    cycle_charge_plain(4 + 12 + 12 + 12);
    return table + offset;
}

void groups(bool class_3, uint32_t count_a, uint32_t count_b, uint32_t first_a, uint32_t first_b,
            uint32_t table) {
    uint32_t a = first_a;
    do {
        bool part = takes_part(a);
        if (part && class_3) {
            cycle_charge_plain(16); // cmpi.b #3,6(a0)
            part = !bne_s(m68k_read8(a + slot::hit_class) != 3);
        }
        if (part) {
            uint32_t entry_a = hitbox_entry(table, a);
            uint32_t b = first_b;
            uint32_t counter = count_b;
            cycle_charge_plain(4 + 4); // movea.l a4,a1; move.w d6,d5
            do {
                if (takes_part(b)) {
                    uint32_t entry_b = hitbox_entry(table, b);
                    uint32_t hit = 0;
                    charge_bsr_w();
                    test_object_pair_hit(a, b, entry_a, entry_b, hit);
                    if (!beq_s(hit == 0)) {
                        m68k_write32(b + slot::hit_partner, a);
                        m68k_write32(a + slot::hit_partner, b);
                        cycle_charge_plain(16 + 16); // move.l a0,$18(a1); move.l a1,$18(a0)
                    }
                }
                b += object_slot_size;
                cycle_charge_plain(8); // lea $60(a1),a1
            } while (charge_dbcc(counter));
        }
        a += object_slot_size;
        cycle_charge_plain(8); // lea $60(a0),a0
    } while (charge_dbcc(count_a));
    cycle_charge_return();
}

void call_groups(rt::Imm8 count_a, rt::Imm8 count_b, uint32_t first_a,
                 uint32_t first_b,
                 uint32_t table, bool class_3 = false) {
    cycle_charge_plain(4 + 4 + 12 + 12); // moveq #count_a,d7; moveq #count_b,d6; lea a,a0; lea b,a4
    charge_bsr_w();
    if (class_3)
        hit_test_groups_if_class_3(count_a.value, count_b.value, first_a, first_b, table);
    else
        hit_test_groups(count_a.value, count_b.value, first_a, first_b, table);
}

// A pass whose players and group-0 thirds come in the given order (one call each when the
// order is the plain one).
void rotated_pass(const uint32_t players[3], const uint32_t thirds[3], uint32_t table) {
    for (int i = 0; i < 3; ++i)
        call_groups(0, 111, players[i], groups_1_to_5, table);
    for (int i = 0; i < 3; ++i)
        call_groups(8, 47, thirds[i], groups_3_4, table);
    for (int i = 0; i < 3; ++i)
        call_groups(8, 31, thirds[i], group6, table);
    for (int i = 0; i < 3; ++i)
        call_groups(0, 31, players[i], group6, table, true);
    charge_bsr_w();
    hit_test_group5_vs_group3(table);
    charge_bsr_w();
    hit_test_group5_vs_group6(table);
    cycle_charge_return();
}

// Two extents on one axis, all 16-bit unsigned, the centres in d0 and d1, the half sizes in d2
// and d3: true when they do not overlap, where the bcc.s out of the test is taken.
bool apart(uint16_t ca, uint16_t ha, uint16_t cb, uint16_t hb) {
    cycle_charge_plain(4); // cmp.w d0,d1
    if (bcs_s(cb < ca)) {
        cycle_charge_plain(4 + 4 + 4); // sub.w d2,d0; add.w d3,d1; cmp.w d1,d0
        return bcc_s(rt::hs_w(ca - ha, cb + hb));
    }
    cycle_charge_plain(4 + 4 + 4); // sub.w d3,d1; add.w d2,d0; cmp.w d0,d1
    return bcc_s(rt::hs_w(cb - hb, ca + ha));
}

} // namespace

void check_object_hits() {
    charge_bsr_w();
    clear_hit_partners();
    uint16_t counter = uint16_t(ram_read16(hit_pass_counter) + 4);
    // move.w hit_pass_counter,d0; addq.w #4,d0; move.w d0,d1; andi.w #$C,d1
    cycle_charge_plain(16 + 4 + 4 + 8);
    while (beq_s((counter & 0xC) == 0)) {
        counter = uint16_t(counter + 4);
        cycle_charge_plain(4 + 4 + 8); // addq.w #4,d0; move.w d0,d1; andi.w #$C,d1
    }
    ram_write16(hit_pass_counter, counter);
    // move.w d0,hit_pass_counter; lea hitbox_table,a5; movea.l pass_table(pc,d1.w),a1;
    // jsr (a1)
    cycle_charge_plain(16 + 12 + 18 + 16);
    switch (counter & 0xC) {
    case 4:
        run_hit_pass_4(hitbox_table);
        break;
    case 8:
        run_hit_pass_8(hitbox_table);
        break;
    default:
        run_hit_pass_12(hitbox_table);
        break;
    }
    cycle_charge_return();
}

void clear_hit_partners() {
    uint32_t s = object_table;
    uint32_t counter = 244;
    cycle_charge_plain(12 + 4 + 8); // lea object_table,a0; moveq #0,d0; move.w #244,d7
    do {
        slot_write32(s, slot::hit_partner, 0);
        cycle_charge_plain(16); // move.l d0,$18(a0)
        s += object_slot_size;
        cycle_charge_plain(8); // lea $60(a0),a0
    } while (charge_dbcc(counter));
    cycle_charge_return();
}

void run_hit_pass_4(uint32_t table) {
    call_groups(2, 111, p1, groups_1_to_5, table);
    call_groups(26, 47, group0_thirds[0], groups_3_4, table);
    call_groups(26, 31, group0_thirds[0], group6, table);
    call_groups(2, 31, p1, group6, table, true);
    charge_bsr_w();
    hit_test_group5_vs_group3(table);
    charge_bsr_w();
    hit_test_group5_vs_group6(table);
    cycle_charge_return();
}

void run_hit_pass_8(uint32_t table) {
    const uint32_t players[3] = {p2, p3, p1};
    const uint32_t thirds[3] = {group0_thirds[1], group0_thirds[2], group0_thirds[0]};
    rotated_pass(players, thirds, table);
}

void run_hit_pass_12(uint32_t table) {
    const uint32_t players[3] = {p3, p1, p2};
    const uint32_t thirds[3] = {group0_thirds[2], group0_thirds[0], group0_thirds[1]};
    rotated_pass(players, thirds, table);
}

void hit_test_group5_vs_group3(uint32_t table) {
    call_groups(15, 31, group5, group3, table);
    cycle_charge_return();
}

void hit_test_group5_vs_group6(uint32_t table) {
    call_groups(15, 31, group5, group6, table);
    cycle_charge_return();
}

void hit_test_groups(uint32_t count_a, uint32_t count_b, uint32_t first_a, uint32_t first_b,
                     uint32_t table) {
    groups(false, count_a, count_b, first_a, first_b, table);
}

void hit_test_groups_if_class_3(uint32_t count_a, uint32_t count_b, uint32_t first_a,
                                uint32_t first_b, uint32_t table) {
    groups(true, count_a, count_b, first_a, first_b, table);
}

void test_object_pair_hit(uint32_t a, uint32_t b, uint32_t entry_a, uint32_t entry_b,
                          uint32_t& hit) {
    hit = 0;
    cycle_charge_plain(4); // moveq #0,d7
    uint16_t ya = uint16_t(m68k_read16(a + slot::y) + m68k_data_read16(entry_a + 4));
    uint16_t yb = uint16_t(m68k_read16(b + slot::y) + m68k_data_read16(entry_b + 4));
    // move.w $C(a0),d0; add.w 4(a2),d0 (and the same with a1 and a3 into d1)
    cycle_charge_plain(2 * (12 + 12));
    uint16_t ha = *m68k_data_pointer(entry_a + 1);
    uint16_t hb = *m68k_data_pointer(entry_b + 1);
    cycle_charge_plain(4 + 12); // moveq #0,d2; move.b 1(a2),d2
    bool flat = beq_s(rt::tst_b(ha)); // beq.s
    if (!flat) {
        cycle_charge_plain(4 + 12); // moveq #0,d3; move.b 1(a3),d3
        flat = beq_s(rt::tst_b(hb)); // beq.s
    }
    if (flat) {
        cycle_charge_return();
        return;
    }
    if (apart(ya, ha, yb, hb)) {
        cycle_charge_return();
        return;
    }
    uint16_t xa = uint16_t(m68k_read16(a + slot::x) + m68k_data_read16(entry_a + 2));
    uint16_t xb = uint16_t(m68k_read16(b + slot::x) + m68k_data_read16(entry_b + 2));
    uint16_t wa = *m68k_data_pointer(entry_a);
    uint16_t wb = *m68k_data_pointer(entry_b);
    // move.w 8(a0),d0; add.w 2(a2),d0; moveq #0,d2; move.b (a2),d2 (and the same with a1 and
    // a3 into d1 and d3)
    cycle_charge_plain(2 * (12 + 12 + 4 + 8));
    if (apart(xa, wa, xb, wb)) {
        cycle_charge_return();
        return;
    }
    uint8_t fa = m68k_read8(a + slot::flags), fb = m68k_read8(b + slot::flags);
    cycle_charge_plain(16); // btst #2,$24(a0)
    bool any_level = bne_s((fa & slot_flag::any_level) != 0);
    if (!any_level) {
        cycle_charge_plain(16); // btst #2,$24(a1)
        any_level = bne_s((fb & slot_flag::any_level) != 0);
    }
    if (any_level) {
        hit = 1;
        cycle_charge_plain(4); // moveq #1,d7
    } else {
        // move.b $24(a0),d0; move.b $24(a1),d1; eor.b d1,d0; andi.b #$80,d0
        cycle_charge_plain(12 + 12 + 4 + 8);
        hit = scc_d(((fa ^ fb) & slot_flag::grid_level) == 0) ? 1 : 0; // seq d7
    }
    cycle_charge_return();
}
