// The fonts and the string printers. A character is one word: bits 12-15 its colour, the low
// byte (or the low 12 bits) its code. The font entry's tile words, OR the colour, go into one
// cell, a column pair (lower cell first) or a 2 x 2 block; the text advances one row per cell
// of width. A string prints its first word always and stops before a word whose code field is
// zero.
#include "game/routine.h"
#include "game/text/text.h"

using namespace rt;
using namespace text;

namespace {

// One tile word of a font entry, read byte by byte from the program ROM.
uint16_t font_word(uint32_t entry) {
    return uint16_t(data8(entry) << 8 | data8(entry + 1));
}

void advance_cursor_row(rt::Imm16 rows) {
    ram_write16(text_cursor_row, uint16_t(ram_read16(text_cursor_row) + rows.value));
    charge(20); // addq.w #n,abs
}

// A two-word entry: lower cell, upper cell; one row on.
void put_pair(uint32_t entry, uint32_t colour, uint32_t& a1) {
    write16(a1, uint16_t(font_word(entry) | colour));
    charge(8 + 4 + 8); // move.w (a2)+,d2; or.w d1,d2; move.w d2,(a1)
    write16(a1 + 2, uint16_t(font_word(entry + 2) | colour));
    charge(8 + 4 + 12); // move.w (a2)+,d2; or.w d1,d2; move.w d2,2(a1)
    a1 += 128;
    charge(8); // lea 128(a1),a1
    advance_cursor_row(1);
}

// A four-word entry: the pair of this row, then the pair of the next; two rows on.
void put_block(uint32_t entry, uint32_t colour, uint32_t& a1) {
    write16(a1, uint16_t(font_word(entry) | colour));
    charge(8 + 4 + 8); // move.w (a2)+,d2; or.w d1,d2; move.w d2,(a1)
    write16(a1 + 2, uint16_t(font_word(entry + 2) | colour));
    charge(8 + 4 + 12); // move.w (a2)+,d2; or.w d1,d2; move.w d2,2(a1)
    write16(a1 + 128, uint16_t(font_word(entry + 4) | colour));
    charge(8 + 4 + 12); // move.w (a2)+,d2; or.w d1,d2; move.w d2,128(a1)
    write16(a1 + 130, uint16_t(font_word(entry + 6) | colour));
    charge(8 + 4 + 12); // move.w (a2)+,d2; or.w d1,d2; move.w d2,130(a1)
    a1 += 256;
    charge(8); // lea 256(a1),a1
    advance_cursor_row(2);
}

// The entry address of a character code in a font.
template <uint32_t shift> uint32_t entry_of(uint32_t font, uint32_t code, rt::Imm16 mask) {
    uint32_t offset = (code & mask.value) << shift;
    charge(8); // andi.w #mask,d0
    // The shift of the font's entry size, a constant of each font.
    if constexpr (shift == 1) charge(8); // lsl.w #1,d0
    else if constexpr (shift == 2) charge(10); // lsl.w #2,d0
    else if constexpr (shift == 3) charge(12); // lsl.w #3,d0
    charge(12 + 8); // lea font,a2; adda.w d0,a2
    return font + offset;
}

void put_small_a(uint32_t d0, uint32_t d1, uint32_t& a1) {
    put_pair(entry_of<2>(font_small_a, d0, 0xFF), d1, a1);
}
void put_small_b(uint32_t d0, uint32_t d1, uint32_t& a1) {
    put_pair(entry_of<2>(font_small_b, d0, 0xFF), d1, a1);
}
void put_big_a(uint32_t d0, uint32_t d1, uint32_t& a1) {
    uint32_t code = d0 & 0xFFF;
    uint32_t entry = entry_of<0>(font_big_a, d0, 0xFFF);
    charge(8); // cmpi.w #$F00,d0
    if (bcc_s(code >= 0xF00)) put_pair(entry, d1, a1);
    else put_block(entry, d1, a1);
}
void put_big_b(uint32_t d0, uint32_t d1, uint32_t& a1) {
    put_block(entry_of<3>(font_big_b, d0, 0xFF), d1, a1);
}
void put_big_c(uint32_t d0, uint32_t d1, uint32_t& a1) {
    put_block(entry_of<3>(font_big_c, d0, 0xFF), d1, a1);
}
void put_big_d(uint32_t d0, uint32_t d1, uint32_t& a1) {
    uint32_t entry = entry_of<1>(font_big_d, d0, 0xFFF);
    write16(a1, uint16_t(font_word(entry) | d1));
    charge(8 + 4 + 8); // move.w (a2),d2; or.w d1,d2; move.w d2,(a1)
    a1 += 128;
    charge(8); // lea 128(a1),a1
    advance_cursor_row(1);
}

// The string loop shared by every printer: read a word, put it with its own colour, go on
// while the next word's code field (the bits of `end_mask`) is not zero.
void print_string(void (*put)(uint32_t, uint32_t, uint32_t&), rt::Imm16 end_mask,
                  uint32_t& a0,
                  uint32_t& a1) {
    for (;;) {
        uint32_t d0 = read16(a0);
        a0 += 2;
        charge(8); // move.w (a0)+,d0
        uint32_t d1 = d0 & 0xF000;
        charge(4 + 8); // move.w d0,d1; andi.w #$F000,d1
        put(d0, d1, a1);
        uint32_t next = read16(a0) & end_mask.value;
        charge(8 + 8); // move.w (a0),d0; andi.w #mask,d0
        if (!bne_s(next != 0)) break;
    }
}

} // namespace

void text_put_char(uint32_t d0, uint32_t d1, uint32_t& a1) {
    put_small_a(d0, d1, a1);
    cycle_charge_return();
}

void text_put_char_at_cursor(uint32_t d0, uint32_t d1, uint32_t& a1) {
    a1 = text_cursor_cell();
    charge_bra();
    text_put_char(d0, d1, a1);
}

void text_put_char_small_b(uint32_t d0, uint32_t d1, uint32_t& a1) {
    put_small_b(d0, d1, a1);
    cycle_charge_return();
}

void text_put_big_char(uint32_t d0, uint32_t d1, uint32_t& a1) {
    put_big_a(d0, d1, a1);
    cycle_charge_return();
}

void text_put_big_char_b(uint32_t d0, uint32_t d1, uint32_t& a1) {
    put_big_b(d0, d1, a1);
    cycle_charge_return();
}

void text_put_big_char_c(uint32_t d0, uint32_t d1, uint32_t& a1) {
    put_big_c(d0, d1, a1);
    cycle_charge_return();
}

void text_put_big_char_c_at_cursor(uint32_t d0, uint32_t d1, uint32_t& a1) {
    a1 = text_cursor_cell();
    charge_bra();
    text_put_big_char_c(d0, d1, a1);
}

void text_print(uint32_t& a0, uint32_t& a1) {
    a1 = text_cursor_cell();
    print_string(put_small_a, 0x00FF, a0, a1);
    cycle_charge_return();
}

void text_print(uint32_t a0) {
    uint32_t a1 = 0;
    text_print(a0, a1);
}

void text_print_small_b(uint32_t& a0, uint32_t& a1) {
    a1 = text_cursor_cell();
    print_string(put_small_b, 0x00FF, a0, a1);
    cycle_charge_return();
}

void text_print_big(uint32_t& a0, uint32_t& a1) {
    a1 = text_cursor_cell();
    print_string(put_big_a, 0x0FFF, a0, a1);
    cycle_charge_return();
}

void text_print_big_b(uint32_t& a0, uint32_t& a1) {
    a1 = text_cursor_cell();
    print_string(put_big_b, 0x00FF, a0, a1);
    cycle_charge_return();
}

void text_print_big_c(uint32_t& a0, uint32_t& a1) {
    a1 = text_cursor_cell();
    charge_bra();
    text_print_big_c_at(a0, a1);
}

void text_print_big_c(uint32_t a0) {
    uint32_t a1 = 0;
    text_print_big_c(a0, a1);
}

void text_print_big_c_at(uint32_t& a0, uint32_t& a1) {
    print_string(put_big_c, 0x00FF, a0, a1);
    cycle_charge_return();
}

void text_print_big_d(uint32_t& a0, uint32_t& a1) {
    a1 = text_cursor_cell();
    print_string(put_big_d, 0x00FF, a0, a1);
    cycle_charge_return();
}
