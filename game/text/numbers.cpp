// Number printing: whole numbers to packed BCD, tile digits (fixed digit tiles or a ROM glyph
// table, one cell per digit) and small-font numbers (two cells per digit) with the game's
// rules for leading blanks and the mark before a score.
#include "game/routine.h"
#include "game/text/text.h"

using namespace rt;
using namespace text;

namespace {

// Digit i (0 = least significant) of the packed BCD long at `value`, read byte by byte.
uint32_t digit_at(uint32_t value, uint32_t i) {
    uint8_t b = read8(value + 3 - i / 2);
    charge(12); // move.b n(a0),d0
    if (i & 1) {
        charge(6 + 2 * 4); // lsr.b #4,d0
        return b >> 4;
    }
    charge(8); // andi.b #$F,d0
    return b & 0x0F;
}

void step_cursor_row() {
    ram_write16(text_cursor_row, uint16_t(ram_read16(text_cursor_row) + 1));
    charge(20); // addq.w #1,abs
}

// One digit tile: (0x30 + digit) OR the attribute, then one row on.
void put_digit_tile(uint32_t digit, uint32_t attribute, uint32_t& a1) {
    write16(a1, uint16_t((0x30 + digit) | attribute));
    charge(8 + 4 + 8); // addi.w #$30,d0; or.w d1,d0; move.w d0,(a1)
    a1 += 128;
    charge(8); // lea 128(a1),a1
    step_cursor_row();
}

// One glyph-table digit: the table's word for the digit OR the attribute, then one row on.
void put_glyph(uint32_t digit, uint32_t attribute, uint32_t a2, uint32_t& a1) {
    uint16_t glyph = read16(a2 + 2 * digit);
    write16(a1, uint16_t(glyph | attribute));
    charge(4 + 14 + 4 + 8); // add.w d0,d0; move.w 0(a2,d0.w),d0; or.w d1,d0; move.w d0,(a1)
    a1 += 128;
    charge(8); // lea 128(a1),a1
    step_cursor_row();
}

// Small-font digit character 0x30 + digit through `put`.
void put_small_digit(void (*put)(uint32_t, uint32_t, uint32_t&), uint32_t digit, uint32_t colour,
                     uint32_t& a1) {
    charge(8); // addi.w #$30,d0
    charge_bsr_w();
    put(0x30 + digit, colour, a1);
}

// The cursor set to (row, column) and its cell computed.
uint32_t cursor_at(uint32_t row, uint32_t column) {
    ram_write16(text_cursor_row, uint16_t(row));
    charge(16); // move.w d2,abs
    ram_write16(text_cursor_col, uint16_t(column));
    charge(16); // move.w d3,abs
    return text_cursor_cell();
}

void store_value(uint32_t d0) {
    ram_write32(bcd_print_value, d0);
    charge(20); // move.l d0,abs
}

// The tile-digit entries reached through the entry table.
void digits8_thunk(M68kRegs& r) { print_bcd_digits8(r.d[1], r.a[0], r.a[1]); }
void digits4_thunk(M68kRegs& r) { print_bcd_digits4(r.d[1], r.a[0], r.a[1]); }
void digits2_thunk(M68kRegs& r) { print_bcd_digits2(r.d[1], r.a[0], r.a[1]); }
void digits1_thunk(M68kRegs& r) { print_bcd_digits1(r.d[1], r.a[0], r.a[1]); }
void b_digits8_thunk(M68kRegs& r) { print_bcd_b_digits8(r.d[1], r.a[0], r.a[2], r.a[1]); }
void b_digits4_thunk(M68kRegs& r) { print_bcd_b_digits4(r.d[1], r.a[0], r.a[2], r.a[1]); }
void b_digits2_thunk(M68kRegs& r) { print_bcd_b_digits2(r.d[1], r.a[0], r.a[2], r.a[1]); }
void b_digits1_thunk(M68kRegs& r) { print_bcd_b_digits1(r.d[1], r.a[0], r.a[2], r.a[1]); }

M68K_ROUTINE(0x005C62, digits8_thunk);
M68K_ROUTINE(0x005DC8, digits4_thunk);
M68K_ROUTINE(0x005E06, digits2_thunk);
M68K_ROUTINE(0x005E26, digits1_thunk);
M68K_ROUTINE(0x006286, b_digits8_thunk);
M68K_ROUTINE(0x006306, b_digits4_thunk);
M68K_ROUTINE(0x006348, b_digits2_thunk);
M68K_ROUTINE(0x00636A, b_digits1_thunk);

constexpr uint32_t digit_entries[] = {0x005C62, 0x005DC8, 0x005E06, 0x005E26};
constexpr M68kCallSet digit_entry_set = {digit_entries, 4};
constexpr uint32_t glyph_entries[] = {0x006286, 0x006306, 0x006348, 0x00636A};
constexpr M68kCallSet glyph_entry_set = {glyph_entries, 4};

// Counts how often `unit` goes into d0 (unsigned), leaving the rest in d0.
uint32_t count_units(uint32_t& d0, rt::Imm32 unit) {
    uint32_t n = 0;
    charge(4); // moveq #0,d1
    for (;;) {
        charge(14); // cmpi.l #unit,d0
        if (bcs_s(d0 < unit.value)) break;
        d0 -= unit.value;
        ++n;
        charge(16 + 4 + 10); // subi.l #unit,d0; addq.b #1,d1; bra.s
    }
    return n;
}

} // namespace

void bin_to_bcd(uint32_t d0) {
    ram_write32(bcd_print_value, 0);
    charge(28); // clr.l abs
    ram_write8(bcd_print_value + 1, uint8_t(count_units(d0, 10000)));
    charge(16); // move.b d1,abs
    uint8_t thousands = uint8_t(count_units(d0, 1000) << 4);
    charge(14); // lsl.b #4,d1
    ram_write8(bcd_print_value + 2, thousands);
    charge(16); // move.b d1,bcd_print_value+2
    uint8_t hundreds = uint8_t(count_units(d0, 100));
    ram_write8(bcd_print_value + 2, uint8_t(ram_read8(bcd_print_value + 2) | hundreds));
    charge(20); // or.b d0,bcd_print_value+2
    uint8_t tens = uint8_t(count_units(d0, 10) << 4);
    charge(14); // lsl.b #4,d1
    ram_write8(bcd_print_value + 3, tens);
    charge(16); // move.b d1,bcd_print_value+3
    ram_write8(bcd_print_value + 3, uint8_t(ram_read8(bcd_print_value + 3) | uint8_t(d0)));
    charge(20); // or.b d0,bcd_print_value+3
    cycle_charge_return();
}

void print_bcd_digits(uint32_t d0, uint32_t d1, uint32_t& a1) {
    uint32_t entry = data32(bcd_digit_entry_table + (d0 & 0xFF));
    charge(8 + 12 + 18); // andi.w #$FF,d0; lea table,a0; movea.l 0(a0,d0.w),a0
    M68kRegs regs{};
    regs.d[0] = d0;
    regs.d[1] = d1;
    regs.a[0] = bcd_print_value;
    regs.a[1] = a1;
    charge(12 + 8); // lea abs,a0; jmp (a2)
    if (m68k_call_known(digit_entry_set, entry, regs)) {
        a1 = regs.a[1];
        return;
    }
    cycle_charge_return();
}

void print_bcd_digits_at_cursor(uint32_t d0, uint32_t d1, uint32_t& a1) {
    a1 = text_cursor_cell();
    charge_bra();
    print_bcd_digits(d0, d1, a1);
}

// 0x005C62: prints the value's low seven digits and a 0 (the value times ten); with an eighth
// digit, its top six digits, a tile for the seventh and the end tiles
void print_bcd_digits8(uint32_t d1, uint32_t a0, uint32_t& a1) {
    uint32_t top = digit_at(a0, 7);
    charge(4); // tst.b d7
    if (bne_s(top != 0)) {
        // Eight digits do not fit: d7-d2, the tile of d1 and the ROM's end tiles; d0 is not shown.
        for (uint32_t i = 7; i >= 2; --i) put_digit_tile(digit_at(a0, i), d1, a1);
        uint32_t ones = digit_at(a0, 1);
        write16(a1, uint16_t((0x286 + ones) | d1));
        charge(8 + 4 + 8); // addi.w #$286,d0; or.w d1,d0; move.w d0,(a1)
        a1 += 128;
        charge(8); // lea 128(a1),a1
        step_cursor_row();
        uint32_t list = bcd_top_digit_tiles;
        charge(12); // lea abs,a0
        charge_bsr_w();
        text_put_tiles(list, a1);
        cycle_charge_return();
        return;
    }
    for (uint32_t i = 6; i >= 4; --i) put_digit_tile(digit_at(a0, i), d1, a1);
    charge_bsr_w();
    print_bcd_digits4(d1, a0, a1);
    put_digit_tile(0, d1, a1); // the value shows times ten
    cycle_charge_return();
}

// 0x005DC8: prints the value's low four digits
void print_bcd_digits4(uint32_t d1, uint32_t a0, uint32_t& a1) {
    put_digit_tile(digit_at(a0, 3), d1, a1);
    put_digit_tile(digit_at(a0, 2), d1, a1);
    print_bcd_digits2(d1, a0, a1);
}

// 0x005E06: prints the value's low two digits
void print_bcd_digits2(uint32_t d1, uint32_t a0, uint32_t& a1) {
    put_digit_tile(digit_at(a0, 1), d1, a1);
    print_bcd_digits1(d1, a0, a1);
}

// 0x005E26: prints the value's lowest digit
void print_bcd_digits1(uint32_t d1, uint32_t a0, uint32_t& a1) {
    put_digit_tile(digit_at(a0, 0), d1, a1);
    cycle_charge_return();
}

void text_print_bcd_b(uint32_t d1, uint32_t d0) {
    uint32_t a1 = text_cursor_cell();
    uint32_t entry = data32(bcd_b_entry_table + (d0 & 0xFF));
    charge(8 + 12 + 18); // andi.w #$FF,d0; lea bcd_b_entry_table,a0; movea.l 0(a0,d0.w),a3
    M68kRegs regs{};
    regs.d[0] = d0;
    regs.d[1] = d1;
    regs.a[0] = bcd_print_value_b;
    regs.a[1] = a1;
    regs.a[2] = bcd_b_digit_tiles;
    charge(12 + 12 + 8); // lea bcd_print_value_b,a0; lea bcd_b_digit_tiles,a2; jmp (a3)
    if (m68k_call_known(glyph_entry_set, entry, regs)) return;
    cycle_charge_return();
}

// 0x006286: prints the value's eight digits in the second digit glyphs
void print_bcd_b_digits8(uint32_t d1, uint32_t a0, uint32_t a2, uint32_t& a1) {
    for (uint32_t i = 7; i >= 4; --i) put_glyph(digit_at(a0, i), d1, a2, a1);
    print_bcd_b_digits4(d1, a0, a2, a1);
}

// 0x006306: prints the value's low four digits in the second digit glyphs
void print_bcd_b_digits4(uint32_t d1, uint32_t a0, uint32_t a2, uint32_t& a1) {
    put_glyph(digit_at(a0, 3), d1, a2, a1);
    put_glyph(digit_at(a0, 2), d1, a2, a1);
    print_bcd_b_digits2(d1, a0, a2, a1);
}

// 0x006348: prints the value's low two digits in the second digit glyphs
void print_bcd_b_digits2(uint32_t d1, uint32_t a0, uint32_t a2, uint32_t& a1) {
    put_glyph(digit_at(a0, 1), d1, a2, a1);
    print_bcd_b_digits1(d1, a0, a2, a1);
}

// 0x00636A: prints the value's lowest digit in the second digit glyphs
void print_bcd_b_digits1(uint32_t d1, uint32_t a0, uint32_t a2, uint32_t& a1) {
    put_glyph(digit_at(a0, 0), d1, a2, a1);
    cycle_charge_return();
}

void text_print_bcd_small(uint32_t d0, uint32_t d1, uint32_t d2, uint32_t d3) {
    store_value(d0);
    uint32_t a1 = cursor_at(d2, d3);
    charge(4); // moveq #$24,d0
    charge_bsr_w();
    text_put_char(0x24, d1, a1);
    uint8_t d4 = 0x00;
    charge(4); // sf d4
    for (uint32_t i = 6; i >= 1; --i) {
        uint32_t digit = digit_at(bcd_print_value, i);
        charge(4); // tst.b d4
        if (!bne_s(rt::tst_b(d4))) {
            if (beq_s(digit == 0)) {
                charge(4); // moveq #$20,d0
                charge_bsr_w();
                text_put_char_small_b(0x20, d1, a1);
                continue;
            }
            d4 = 0xFF;
            charge(6); // st d4
        }
        put_small_digit(text_put_char_small_b, digit, d1, a1);
    }
    put_small_digit(text_put_char_small_b, digit_at(bcd_print_value, 0), d1, a1);
    put_small_digit(text_put_char_small_b, 0, d1, a1);
    cycle_charge_return();
}

void text_print_bcd_pairs(uint32_t d0, uint32_t d1, uint32_t d2, uint32_t d3) {
    store_value(d0);
    uint32_t a1 = cursor_at(d2, d3);
    charge(4); // moveq #$24,d0
    charge_bsr_w();
    text_put_char(0x24, d1, a1);
    for (uint32_t i = 8; i-- > 0;)
        put_small_digit(text_put_char_small_b, digit_at(bcd_print_value, i), d1, a1);
    cycle_charge_return();
}

void print_score_small(uint32_t d1) {
    uint32_t a1 = text_cursor_cell();
    charge(4); // moveq #$24,d0
    charge_bsr_w();
    text_put_char(0x24, d1, a1);
    for (uint32_t i = 7; i-- > 0;)
        put_small_digit(text_put_char, digit_at(bcd_print_value, i), d1, a1);
    put_small_digit(text_put_char, 0, d1, a1);
    cycle_charge_return();
}

void text_print_bcd8(uint32_t d0, uint32_t d1, uint32_t& a1) {
    store_value(d0);
    for (uint32_t i = 8; i-- > 0;)
        put_small_digit(text_put_char, digit_at(bcd_print_value, i), d1, a1);
    cycle_charge_return();
}

void text_print_digit(uint32_t d0, uint32_t d1, uint32_t d2, uint32_t d3) {
    uint32_t a1 = cursor_at(d2, d3);
    charge(8); // andi.w #$F,d0
    put_small_digit(text_put_char, d0 & 0x0F, d1, a1);
    cycle_charge_return();
}
