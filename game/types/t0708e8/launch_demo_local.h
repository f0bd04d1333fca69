// Steps shared by the routines of the launch group, the how-to-play demonstration and the
// collectibles of the family 0708E8. The field, spawn, sound, draw-key and footprint steps are
// those of the handler family 0512F8 (game/types/t0512f8/local.h); this header adds the table
// dispatch on another state word, the spawns at a point, the RAM words read as object
// addresses and the text steps. Register roles: a0 the object, a1 a new slot or a linked
// object, d0 the state word of the dispatch or a service's argument.
#pragma once

#include <cstdint>

#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/objects/runners.h"
#include "game/players/player_record.h"
#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "game/types/t0512f8/local.h"
#include "game/types/t0708e8/t0708e8.h"

namespace launch_demo {

using namespace hp;

// The state word of the types whose table is indexed by +0x30.
constexpr uint32_t state_30 = 0x30;

// move.w field(a0),d0; lea table,a1; movea.l (a1,d0.w),a1; jsr (a1): the routine that the ROM
// state table names for the state word at `field`; an address outside the set runs nothing.
inline void dispatch_on(M68kRegs& r, uint32_t field, uint32_t table, const M68kCallSet& set) {
    uint16_t state = object_read16(r.a[0], field);
    r.d[0] = rt::set_low_word(r.d[0], state);
    rt::charge(12 + 12);
    uint32_t target = rt::data32(table + sign_extend16(state));
    r.a[1] = target;
    rt::charge(18);
    cycle_charge_fixed(16, 12);
    m68k_call_known(set, target, r);
}

// A handler that runs its state routine and returns.
inline void run_state(uint32_t a0, uint32_t field, uint32_t table, const M68kCallSet& set) {
    M68kRegs r{};
    r.a[0] = a0;
    dispatch_on(r, field, table, set);
    done();
}

// move.w #record,d0; move.w #x,d2; move.w #y,d3; jsr spawn_object_at; beq.s: true when a
// slot came (in a1, else 0). `operand_cycles` is what loading x and y costs; a call whose
// result is not tested has no beq.s.
inline bool spawn_at(M68kRegs& r, uint16_t record, uint16_t x, uint16_t y,
                     uint32_t operand_cycles = 16, bool tested = true) {
    uint32_t z = 0;
    r.d[0] = rt::set_low_word(r.d[0], record);
    r.d[2] = rt::set_low_word(r.d[2], x);
    r.d[3] = rt::set_low_word(r.d[3], y);
    rt::charge(8 + operand_cycles);
    charge_jsr_abs_l();
    spawn_object_at(r.d[0], r.d[1], r.d[2], r.d[3], r.a[0], r.a[1], r.a[2], r.a[3], z);
    return tested ? !charge_branch_byte(z != 0) : z == 0;
}

// A spawn whose result is not tested: move.w #record,d0; jsr spawn_child_object.
inline void spawn_untested(M68kRegs& r, uint16_t record) {
    uint32_t z = 0;
    r.d[0] = rt::set_low_word(r.d[0], record);
    rt::charge(8);
    charge_jsr_abs_l();
    spawn_child_object(r.d[0], r.d[1], r.a[0], r.a[1], r.a[2], r.a[3], z);
}
// move.w #record,d0; move.w #dx,d2; move.w #dy,d3; jsr spawn_child_object_offset, untested.
inline void spawn_offset_untested(M68kRegs& r, uint16_t record, int16_t dx, int16_t dy) {
    uint32_t z = 0;
    r.d[0] = rt::set_low_word(r.d[0], record);
    r.d[2] = rt::set_low_word(r.d[2], uint16_t(dx));
    r.d[3] = rt::set_low_word(r.d[3], uint16_t(dy));
    rt::charge(8 + 4 + 4);
    charge_jsr_abs_l();
    spawn_child_object_offset(r.d[0], r.d[1], r.d[2], r.d[3], r.a[0], r.a[1], r.a[2], r.a[3], z);
}

// move.w #record,d0; jsr spawn_object_at_view; beq.s.
inline bool spawn_at_view(M68kRegs& r, uint16_t record) {
    uint32_t z = 0;
    r.d[0] = rt::set_low_word(r.d[0], record);
    rt::charge(8);
    charge_jsr_abs_l();
    spawn_object_at_view(r.d[0], r.d[1], r.a[1], r.a[2], r.a[3], z);
    return !charge_branch_byte(z != 0);
}

// movea.l address,a1: an object address held in a RAM long.
inline uint32_t ram_object(uint32_t address) {
    rt::charge(20);
    return rt::read32(address);
}
// tst.w / move.w address: a RAM word.
inline uint16_t ram_word(uint32_t address) {
    rt::charge(16);
    return rt::read16(address);
}
// move.l a0,address: an object address stored in a RAM long.
inline void store_address(uint32_t address, uint32_t a) {
    rt::write32(address, a);
    rt::charge(20);
}
// move.l a1,field(a0): a slot address stored in a field.
inline void put_address(uint32_t to, uint32_t field, uint32_t a) {
    object_write32(to, field, a);
    rt::charge(16);
}
// clr.w (a1): another object's slot freed (a missing object frees nothing).
inline void free_other(uint32_t a1) {
    object_write16(a1, slot::handler_id, 0);
    rt::charge(12);
}

// The text cursor set to (row, column).
inline void cursor(uint16_t row, uint16_t column) {
    rt::store_word(text::text_cursor_row, row);
    rt::store_word(text::text_cursor_col, column);
}
// moveq #rows,d0; moveq #columns,d1; move.w #tile,d2; jsr text_fill_at_cursor.
inline void fill_at_cursor(uint32_t rows, uint32_t columns, uint16_t tile) {
    uint32_t a0 = 0;
    rt::charge(4 + 4 + 8);
    charge_jsr_abs_l();
    text_fill_at_cursor(rows, columns, tile, a0);
}
// moveq #rows,d0; moveq #columns,d1; jsr text_draw_frame.
inline void draw_frame(uint32_t rows, uint32_t columns) {
    rt::charge(4 + 4);
    charge_jsr_abs_l();
    text_draw_frame(rows, columns);
}
// lea list,a0; jsr text_print_big.
inline void print_big(uint32_t list) {
    uint32_t a0 = list, a1 = 0;
    rt::charge(12);
    charge_jsr_abs_l();
    text_print_big(a0, a1);
}
// The cursor set, then a text printed there.
inline void print_big_at(uint16_t row, uint16_t column, uint32_t list) {
    cursor(row, column);
    print_big(list);
}

} // namespace launch_demo
