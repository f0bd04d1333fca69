// The ranking name entry: once a player's game is over, the six ranking tables are searched
// for a place; a player who takes one enters three letters with the stick and the buttons
// (or lets the timer close the entry), and the player's values then go into every table that
// takes them. Either way the player's drop-out is requested at the end.
#include "game/core/core.h"
#include "game/objects/object_slot.h"
#include "game/players/player_record.h"
#include "game/routine.h"
#include "game/text/local.h"
#include "game/text/text.h"

using namespace rt;
using namespace text;
using namespace text_steps;

namespace {

constexpr uint32_t ranking_table_addresses = 0x06AE88; // ROM: longs by table
constexpr uint32_t ranking_value_offsets = 0x06AEA2;   // ROM: words, 4 bytes apart
constexpr uint32_t name_title_positions_3p = 0x06A2C2;  // ROM: (row, column) by id - 4
constexpr uint32_t name_title_positions_2p = 0x06A2CE;
constexpr uint32_t name_title_text = 0x06A2D6;
constexpr uint32_t name_entry_bits = text::hud_job_request + 2; // bits 0-2, players 1-3

constexpr uint8_t code_blank = 26, code_end = 29, code_delete = 30;

// A bit of the entry flags set: bset #n,$50(a1).
void set_entry_flag(uint32_t a1, rt::Imm8 bit) {
    ram_write8(a1 + player_record::entry_flags,
               uint8_t(ram_read8(a1 + player_record::entry_flags) | bit.value));
    charge(20); // bset #n,$50(a1)
}

// A letter code of a register into its place.
void put_code(uint32_t a1, uint32_t place, uint8_t code) {
    write8(a1 + player_record::entry_codes + place, code);
    charge(14); // move.b d3,$56(a1,d0.w)
}
// The code 0 into the place of d0.
void clear_code(uint32_t a1, uint32_t place) {
    write8(a1 + player_record::entry_codes + place, 0);
    charge(18); // clr.b $56(a1,d0.w)
}

// The table's address and the player's value that it ranks, by the table offset in d5.
void table_and_value(uint32_t i, uint32_t a1, uint32_t& table, uint32_t& value) {
    table = read32(ranking_table_addresses + 4 * i);
    uint16_t offset = read16(ranking_value_offsets + 4 * i);
    value = read32(word_indexed(a1, offset));
    // movea.l 0(a4,d5.w),a2; move.w 0(a5,d5.w),d1; move.l 0(a1,d1.w),d0
    charge(18 + 14 + 18);
}

} // namespace

void update_player_status(uint32_t a0, uint32_t a1) {
    uint8_t entry = ram_read8(a1 + player_record::entry_flags);
    ram_write8(a1 + player_record::entry_flags, uint8_t(entry | 1));
    charge(20); // bset #0,$50(a1)
    if (!bne_s((entry & 1) != 0)) {
        charge_bsr_w();
        find_ranking_place(a1);
        charge(16); // cmpi.b #$FF,$55(a1)
        if (!bne_s(ram_read8(a1 + player_record::entry_rank_code) != 0xFF)) {
            ram_write8(a1 + player_record::flags,
                       uint8_t(ram_read8(a1 + player_record::flags) | player_flag::drop_out));
            charge(16); // bset #5,(a1)
            ram_write8(a1 + player_record::entry_flags, 0);
            charge(16); // clr.b $50(a1)
            return cycle_charge_return();
        }
        ram_write16(a1 + player_record::entry_timer, 0x0800);
        charge(16); // move.w #$800,$5A(a1)
        ram_write16(a1 + player_record::entry_codes, 0x001A); // codes 0, 26
        charge(16); // move.w #$1A,$56(a1)
        ram_write16(a1 + player_record::entry_codes + 2, 0x1A00); // code 26 and the end byte
        charge(16); // move.w #$1A00,$58(a1)
        set_entry_flag(a1, 0x02);
        ram_write8(a1 + player_record::entry_repeat, 10);
        charge(16); // move.b #10,$52(a1)
        ram_write8(a1 + player_record::entry_position, 0);
        charge(16); // clr.b $54(a1)
        ram_write8(a1 + player_record::entry_letter, 0); // the letter of place 0
        charge(16); // clr.b $53(a1)
        uint16_t id = ram_read16(a0 + slot::aux_word);
        charge(12 + 4 + 4 + 10); // move.w 2(a0),d0; subq.w #4,d0; move.w d0,d1; lsr.w #2,d1
        uint32_t player = uint32_t(id - 4) >> 2;
        ram_write8(name_entry_bits, uint8_t(ram_read8(name_entry_bits) | 1u << (player & 7)));
        charge(20); // bset d1,name_entry_bits
        charge(16); // tst.b three_player_cabinet
        uint32_t positions = name_title_positions_2p;
        if (!beq_s(ram_read8(core::three_player_cabinet) == 0)) {
            positions = name_title_positions_3p;
            charge(12); // lea name_title_positions_3p,a2
            charge_bra();
        } else {
            charge(12); // lea name_title_positions_2p,a2
        }
        uint32_t at = word_indexed(positions, id - 4);
        ram_write16(text_cursor_row, read16(at));
        ram_write16(text_cursor_col, read16(at + 2));
        // move.w 0(a2,d0.w),text_cursor_row; move.w 2(a2,d0.w),text_cursor_col
        charge(26 + 26);
        charge(12); // lea name_title_text,a0
        charge_jsr_abs_l();
        text_print_big_c(name_title_text);
        return cycle_charge_return();
    }

    uint32_t place = 0;
    charge_bsr_w();
    step_name_letter(a1, place);
    charge_bsr_w();
    handle_name_button(a1, place);
    uint8_t flags = ram_read8(a1 + player_record::entry_flags);
    ram_write8(a1 + player_record::entry_flags, uint8_t(flags & ~0x02));
    charge(20); // bclr #1,$50(a1)
    if (!beq_s((flags & 0x02) == 0)) {
        charge_jsr_abs_l();
        print_player_code_text(a0, a1);
    }
    charge(16); // btst #2,$50(a1)
    if (beq_s((ram_read8(a1 + player_record::entry_flags) & 0x04) == 0)) {
        uint16_t timer = ram_read16(a1 + player_record::entry_timer);
        ram_write16(a1 + player_record::entry_timer, uint16_t(timer - 1));
        charge(16); // subq.w #1,$5A(a1); bcc.s
        if (bcc_s(rt::hs_w(timer, 1))) return cycle_charge_return();
    }
    charge_bsr_w();
    store_player_rankings(a1);
    ram_write8(a1 + player_record::flags,
               uint8_t(ram_read8(a1 + player_record::flags) | player_flag::drop_out));
    charge(16); // bset #5,(a1)
    ram_write8(a1 + player_record::entry_flags, 0);
    charge(16); // clr.b $50(a1)
    uint16_t id = ram_read16(a0 + slot::aux_word);
    charge(12 + 4 + 10); // move.w 2(a0),d0; subq.w #4,d0; lsr.w #2,d0
    uint32_t player = uint32_t(id - 4) >> 2;
    ram_write8(name_entry_bits, uint8_t(ram_read8(name_entry_bits) & ~(1u << (player & 7))));
    charge(20); // bclr d0,name_entry_bits
    cycle_charge_return();
}

void step_name_letter(uint32_t a1, uint32_t& d0) {
    uint8_t stick = ram_read8(a1 + player_record::entry_input) & 0x0C;
    charge(12 + 8); // move.b $51(a1),d1; andi.b #$C,d1
    uint8_t n = 10;
    charge(4); // moveq #10,d2
    if (!beq_s(stick == 0)) {
        n = ram_read8(a1 + player_record::entry_repeat);
        charge(12); // move.b $52(a1),d2
    }
    n = uint8_t(n + 1);
    charge(4); // addq.b #1,d2
    d0 = ram_read8(a1 + player_record::entry_position);
    charge(4 + 12); // moveq #0,d0; move.b $54(a1),d0
    charge(8); // cmpi.b #16,d2
    if (bcs_s(n < 16)) {
        ram_write8(a1 + player_record::entry_repeat, n);
        charge(12); // move.b d2,$52(a1)
        return cycle_charge_return();
    }
    int x = ram_read8(a1 + player_record::entry_letter);
    charge(12); // move.b $53(a1),d3
    charge(10); // btst #2,d1
    if (!beq_s((stick & 0x04) == 0)) {
        x -= 1;
        charge(4); // subq.b #1,d3
        if (!bpl_s(x >= 0)) {
            x = code_delete;
            charge(4); // moveq #30,d3
        }
        charge_bra();
    } else {
        x += 1;
        charge(4 + 8); // addq.b #1,d3; cmpi.b #30,d3
        if (!ble_s(x <= code_delete)) {
            x = 0;
            charge(4); // moveq #0,d3
        }
    }
    ram_write8(a1 + player_record::entry_letter, uint8_t(x));
    charge(12); // move.b d3,$53(a1)
    put_code(a1, d0, uint8_t(x));
    set_entry_flag(a1, 0x02);
    ram_write8(a1 + player_record::entry_repeat, 8);
    charge(16); // move.b #8,$52(a1)
    cycle_charge_return();
}

void handle_name_button(uint32_t a1, uint32_t d0) {
    uint8_t buttons = ram_read8(a1 + player_record::entry_input) & 0x30;
    charge(12 + 8); // move.b $51(a1),d1; andi.b #$30,d1
    if (beq_s(buttons == 0)) return cycle_charge_return();
    uint8_t x = ram_read8(a1 + player_record::entry_letter);
    uint32_t p = d0 & 0xFF;
    charge(12 + 8); // move.b $53(a1),d1; cmpi.b #30,d1
    if (!bne_s(x != code_delete)) {
        charge(4); // tst.b d0
        if (!bne_s(p != 0)) {
            write8(a1 + player_record::entry_codes, 0);
            charge(16); // clr.b $56(a1)
            ram_write8(a1 + player_record::entry_position, 0);
            charge(16); // clr.b $54(a1)
            charge_bra();
        } else {
            write8(a1 + player_record::entry_codes + p, code_blank);
            charge(18); // move.b #26,$56(a1,d0.w)
            ram_write8(a1 + player_record::entry_position, uint8_t(p - 1));
            charge(4 + 12); // subq.b #1,d0; move.b d0,$54(a1)
            clear_code(a1, p - 1);
        }
        ram_write8(a1 + player_record::entry_letter, 0); // the letter of the place moved to
        charge(16); // clr.b $53(a1)
        set_entry_flag(a1, 0x02);
        return cycle_charge_return();
    }
    charge(8); // cmpi.b #29,d1
    if (!bne_s(x != code_end)) {
        set_entry_flag(a1, 0x04);
        set_entry_flag(a1, 0x02);
        return cycle_charge_return();
    }
    ram_write8(a1 + player_record::entry_letter, 0);
    charge(16); // clr.b $53(a1)
    charge(4 + 8); // addq.b #1,d0; cmpi.b #3,d0
    if (!bne_s(p + 1 != 3)) {
        set_entry_flag(a1, 0x04);
        set_entry_flag(a1, 0x02);
        return cycle_charge_return();
    }
    ram_write8(a1 + player_record::entry_position, uint8_t(p + 1));
    charge(12); // move.b d0,$54(a1)
    clear_code(a1, p + 1);
    set_entry_flag(a1, 0x02);
    cycle_charge_return();
}

void find_ranking_place(uint32_t a1) {
    uint32_t count = 5;
    charge(4 + 4); // moveq #5,d6; moveq #0,d5
    charge(12 + 12); // lea ranking_table_addresses,a4; lea ranking_value_offsets,a5
    for (uint32_t i = 0; i < 6; ++i) {
        uint32_t table = 0, value = 0;
        table_and_value(i, a1, table, value);
        uint32_t left = count;
        charge(4); // move.w d6,d7
        charge_bsr_w();
        if (search_ranking_table(left, value, table)) {
            ram_write8(a1 + player_record::entry_rank_code, uint8_t(9 - left));
            charge(4 + 4 + 12); // moveq #9,d0; sub.w d7,d0; move.b d0,$55(a1)
            return cycle_charge_return();
        }
        count = 2;
        charge(4 + 4); // moveq #2,d6; addq.w #4,d5
        if (!bcs_s(i + 1 < 6)) break; // the next of the six tables
    }
    ram_write8(a1 + player_record::entry_rank_code, 0xFF);
    charge(16); // move.b #$FF,$55(a1)
    cycle_charge_return();
}

bool search_ranking_table(uint32_t& d7, uint32_t d0, uint32_t a2) {
    uint32_t entry = a2 + 8;
    charge(8); // lea 8(a2),a0
    for (;;) {
        uint32_t v = read32(entry);
        charge(14); // cmp.l (a0),d0
        if (!bcc_s(rt::hs_l(v, d0))) {
            cycle_charge_return();
            return true;
        }
        entry += ranking_entry_size;
        charge(8); // lea 16(a0),a0
        if (!charge_dbcc(d7)) break;
    }
    cycle_charge_return();
    return false;
}

void store_player_rankings(uint32_t a1) {
    ram_write8(a1 + player_record::entry_rank_code, 0xFF);
    charge(16); // move.b #$FF,$55(a1)
    uint32_t count = 5;
    charge(4 + 4); // moveq #5,d6; moveq #0,d5
    charge(12 + 12); // lea ranking_table_addresses,a4; lea ranking_value_offsets,a5
    for (uint32_t i = 0; i < 6; ++i) {
        uint32_t table = 0, value = 0;
        table_and_value(i, a1, table, value);
        uint32_t left = count, offset = 0, flag = 0;
        charge(4 + 4); // move.w d6,d7; move.w d5,d1
        charge_bsr_w();
        open_ranking_slot(value, 4 * i, table, left, offset, flag);
        charge(4); // tst.w d3
        if (!bne_s(flag != 0)) {
            charge_bsr_w();
            write_ranking_entry(offset, value, a1, table);
            ram_write8(a1 + player_record::entry_rank_code, uint8_t(9 - left));
            charge(4 + 4 + 12); // moveq #9,d0; sub.w d7,d0; move.b d0,$55(a1)
        }
        count = 2;
        charge(4 + 4); // moveq #2,d6; addq.w #4,d5
        if (!bcs_s(i + 1 < 6)) break; // the next of the six tables
    }
    cycle_charge_return();
}

void open_ranking_slot(uint32_t d0, uint32_t d1, uint32_t a2, uint32_t& d7, uint32_t& d2,
                       uint32_t& d3) {
    for (uint32_t k = 0;; ++k) {
        uint32_t v = read32(a2 + ranking_entry_size * k + 8);
        charge(20); // cmp.l 8(a2,d2.w),d0
        if (!bcc_s(rt::hs_l(v, d0))) {
            // The entries from this one on move down one place, the last one dropping out.
            charge(4); // tst.w d1
            uint32_t last = 32;
            if (!bne_s(d1 != 0)) {
                last = 80;
                charge(4); // moveq #80,d4
                charge_bra();
            } else {
                charge(4); // moveq #32,d4
            }
            // lea 0(a2,d4.w),a0; lea 16(a0),a1; lea 0(a2,d2.w),a3
            charge(12 + 8 + 12);
            for (int32_t j = int32_t(last) - 16;; j -= 16) {
                charge(6); // cmpa.l a3,a0
                if (blt_s(j < int32_t(ranking_entry_size * k))) break;
                for (uint32_t b = 16; b > 0; b -= 4) {
                    write32(a2 + uint32_t(j) + 12 + b, read32(a2 + uint32_t(j) + b - 4));
                    charge(22); // move.l -(a0),-(a1)
                }
                charge_bra();
            }
            d2 = ranking_entry_size * k;
            d3 = 0;
            charge(4); // moveq #0,d3
            cycle_charge_return();
            return;
        }
        charge(4); // tst.w d7
        if (!bne_s(uint16_t(d7) != 0)) {
            d2 = ranking_entry_size * k;
            d3 = 0;
            charge(4 + 20); // moveq #0,d3; cmp.l 8(a2,d2.w),d0
            if (!bpl_s(rt::pl_l(d0, v))) {
                d3 = 1;
                charge(4); // moveq #1,d3
            }
            cycle_charge_return();
            return;
        }
        d7 = (d7 & 0xFFFF0000u) | uint16_t(d7 - 1);
        charge(4 + 8); // subq.w #1,d7; addi.w #16,d2
        charge_bra();
    }
}

void write_ranking_entry(uint32_t d2, uint32_t d0, uint32_t a1, uint32_t a2) {
    uint32_t e = a2 + d2;
    charge(12 + 8); // lea (a2,d2.w),a0; lea $44(a1),a3
    for (uint32_t w = 0; w < 3; ++w) {
        uint16_t c = ram_read16(a1 + player_record::entry_name + 2 * w);
        charge(8 + 8); // move.w (a3)+,d1; cmpi.b #$20,d1
        if (!bcc_s((c & 0xFF) >= 0x20)) {
            c = 0x0020;
            charge(8); // move.w #$20,d1
        }
        write16(e + 2 * w, c);
        charge(8); // move.w d1,(a0)+
    }
    write16(e + 6, ram_read16(a1 + player_record::entry_name + 6));
    charge(12); // move.w (a3),(a0)+
    write32(e + 8, d0);
    charge(12); // move.l d0,(a0)
    cycle_charge_return();
}
