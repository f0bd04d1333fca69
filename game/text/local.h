// Steps shared by the HUD jobs and screens of game/text: setting the cursor, request bits and
// the block copies through ROM tables of block addresses.
#pragma once

#include <cstdint>

#include "game/core/core.h"
#include "game/routine.h"
#include "game/text/text.h"

namespace text_steps {

// The text cursor set to (row, column).
inline void set_cursor(rt::Imm16 row, rt::Imm16 column) {
    rt::store_word(text::text_cursor_row, row);
    rt::store_word(text::text_cursor_col, column);
}

// The bit of a work-RAM byte, its Z for the branch after it.
inline ZFlag test_bit(uint32_t byte_address, rt::Imm8 bit) {
    ZFlag z = rt::btst_flag(ram_read8(byte_address) & (1u << bit.value));
    rt::charge(20); // btst #bit,abs.l
    return z;
}

// Bits of a work-RAM byte set or kept.
inline void or_byte(uint32_t byte_address, rt::Imm8 bits) {
    ram_write8(byte_address, uint8_t(ram_read8(byte_address) | bits.value));
    rt::charge(24); // ori.b #bits,abs.l
}
inline void and_byte(uint32_t byte_address, rt::Imm8 keep) {
    ram_write8(byte_address, uint8_t(ram_read8(byte_address) & keep.value));
    rt::charge(24); // andi.b #bits,abs.l
}

// The long at table + 4 x index, as movea.l 0(a0,d0.w),a0 after the index is scaled.
inline uint32_t table_long(uint32_t table, uint32_t index) {
    rt::charge(4 + 4 + 12); // add.w d0,d0 twice; lea table,a0
    rt::charge(18); // movea.l 0(a0,d0.w),a0
    return rt::read32(table + 4 * index);
}

// The cursor at (row, column), then the block whose address is entry `index` of `table`
// copied there: rows - 1 and columns - 1 as text_copy_block_at_cursor takes them.
inline void copy_table_block(rt::Imm16 row, rt::Imm16 column, uint32_t table,
                             uint32_t index,
                             rt::Imm8 rows_1, rt::Imm8 columns_1) {
    set_cursor(row, column);
    uint32_t block = table_long(table, index);
    rt::charge(4 + 4); // moveq #rows,dn; moveq #columns,dn
    charge_jsr_abs_l();
    text_copy_block_at_cursor(rows_1.value, columns_1.value, block);
}

// The cursor at (row, column), then a block at a fixed address copied there.
inline void copy_block(rt::Imm16 row, rt::Imm16 column, uint32_t block,
                       rt::Imm8 rows_1,
                       rt::Imm8 columns_1) {
    set_cursor(row, column);
    rt::charge(4 + 4 + 12); // moveq #rows,d0; moveq #columns,d1; lea block,a0
    charge_jsr_abs_l();
    text_copy_block_at_cursor(rows_1.value, columns_1.value, block);
}

// bin_to_bcd of a work-RAM word.
inline void convert_word(uint32_t address) {
    uint32_t value = ram_read16(address);
    rt::charge(4 + 16); // moveq #0,d0; move.w abs,d0
    charge_jsr_abs_l();
    bin_to_bcd(value);
}

// The cursor at (row, column) and bcd_print_value in tile digits with the attribute.
inline void print_digits_at(rt::Imm16 row, rt::Imm16 column,
                            rt::Imm16 attribute) {
    set_cursor(row, column);
    uint32_t a1 = 0;
    rt::charge(4 + 8); // moveq #8,d0; move.w #attr,d1
    charge_jsr_abs_l();
    print_bcd_digits_at_cursor(8, attribute.value, a1);
}

} // namespace text_steps
