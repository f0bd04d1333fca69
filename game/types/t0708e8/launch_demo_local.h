// Steps shared by the routines of the launch group, the how-to-play demonstration and the
// collectibles of the family 0708E8. The field, spawn, sound, draw-key and footprint steps are
// those of the handler family 0512F8 (game/objects/handler_steps.h), the table dispatch on
// another state word, the spawn at a point and the RAM word the shared ones
// (game/objects/call_steps.h, game/objects/field_steps.h); this header adds the untested
// spawns, the spawn at the view, the RAM longs read as object addresses and the text steps.
// Register roles: a0 the object, a1 a new slot or a linked object, d0 the state word of the
// dispatch or a service's argument.
#pragma once

#include <cstdint>
#include <utility>

#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/objects/runners.h"
#include "game/players/player_record.h"
#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "game/objects/steps.h"
#include "game/types/t0708e8/t0708e8.h"

namespace launch_demo {

// Shared steps, each from the one set that declares it.
// field_steps (game/objects/field_steps.h)
using field_steps::add16;
using field_steps::clear_bits;
using field_steps::free_slot;
using field_steps::get16;
using field_steps::get32;
using field_steps::get8;
using field_steps::put16;
using field_steps::put16_reg;
using field_steps::put32;
using field_steps::put8;
using field_steps::put_address;
using field_steps::ram_word;
using field_steps::set_bits;
using field_steps::set_state;
// call_steps (game/objects/call_steps.h)
using call_steps::grid_add;
using call_steps::grid_remove;
using call_steps::run_state_on;
using call_steps::set_cursor;
// register_steps (game/objects/register_steps.h)
using register_steps::key_clear;
using register_steps::key_from_y;
using register_steps::key_max;
// handler_steps (game/objects/handler_steps.h)
using handler_steps::done;
using handler_steps::partner;
using handler_steps::pay;
using handler_steps::sound;
using handler_steps::spawn;
using handler_steps::spawn_offset;
using handler_steps::spawn_offset_untested;
using handler_steps::take_damage;

// The state word of the types whose table is indexed by +0x30.
constexpr uint32_t state_30 = 0x30;

// move.w #record,d0; jsr spawn_object_at_view; beq.s.
[[nodiscard]] inline bool spawn_at_view(M68kRegs& r, rt::Imm16 record) {
    uint32_t z = 0;
    r.d[0] = rt::set_low_word(r.d[0], record.value);
    rt::charge(8); // move.w #record,d0
    charge_jsr_abs_l();
    spawn_object_at_view(r.d[0], r.d[1], r.a[1], r.a[2], r.a[3], z);
    return !beq_s(rt::z_word(z));
}

// movea.l address,a1: an object address held in a RAM long.
inline uint32_t ram_object(uint32_t address) {
    rt::charge(20); // movea.l address,a1
    return rt::read32(address);
}
// move.l a0,address: an object address stored in a RAM long.
inline void store_address(uint32_t address, uint32_t a) {
    rt::write32(address, a);
    rt::charge(20); // move.l a0,address
}
// moveq #rows,d0; moveq #columns,d1; move.w #tile,d2; jsr text_fill_at_cursor.
inline void fill_at_cursor(rt::Imm8 rows, rt::Imm8 columns, rt::Imm16 tile) {
    uint32_t a0 = 0;
    rt::charge(4 + 4 + 8); // moveq #rows,d0; moveq #columns,d1; move.w #tile,d2
    charge_jsr_abs_l();
    text_fill_at_cursor(rows.value, columns.value, tile.value, a0);
}
// moveq #rows,d0; moveq #columns,d1; jsr text_draw_frame.
inline void draw_frame(rt::Imm8 rows, rt::Imm8 columns) {
    rt::charge(4 + 4); // moveq #rows,d0; moveq #columns,d1
    charge_jsr_abs_l();
    text_draw_frame(rows.value, columns.value);
}
// lea list,a0; jsr text_print_big.
inline void print_big(uint32_t list) {
    uint32_t a0 = list, a1 = 0;
    rt::charge(12); // lea list,a0
    charge_jsr_abs_l();
    text_print_big(a0, a1);
}
// The cursor set, then a text printed there.
inline void print_big_at(rt::Imm16 row, rt::Imm16 column, uint32_t list) {
    set_cursor(row, column);
    print_big(list);
}

} // namespace launch_demo
