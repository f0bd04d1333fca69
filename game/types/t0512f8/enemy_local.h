// Steps of the enemy type 0x0512F8 that its two files share (enemy_0512f8.cpp and
// enemy_0512f8_releaser.cpp).
#pragma once

#include <cstdint>

#include "game/types/t0512f8/local.h"
#include "game/types/t0512f8/t0512f8.h"

namespace enemy_0512F8 {

// Word +0x32: the call divider of the colour cycling (every 4th call) and the periodic
// release (every 32nd call).
constexpr uint32_t call_divider = 0x32;

// Word +0x48 of the objects of record 0x2590 that the targets and releasers make; read by their
// own type.
constexpr uint32_t child_word_48 = 0x48;

// move.w #block,d0; jsr draw_tile_block_pf2.
inline void tiles_pf2(M68kRegs& r, rt::Imm16 block) {
    r.d[0] = rt::set_low_word(r.d[0], block.value);
    rt::charge(8); // move.w #block,d0
    charge_jsr_abs_l();
    draw_tile_block_pf2(r.d[0], r.a[3]);
}

// moveq #shape,d0; jsr grid_stamp_shape / grid_clear_shape.
inline void shape(M68kRegs& r, rt::Imm8 index, bool stamp) {
    r.d[0] = uint32_t(int32_t(int8_t(index.value)));
    rt::charge(4); // moveq #shape,d0
    charge_jsr_abs_l();
    if (stamp) grid_stamp_shape(r.d[0], r.a[0]);
    else grid_clear_shape(r.d[0], r.a[0]);
}

// The body and part hit step: no hit looked at or counted, a counted hit, or a destroying one.
enum class Hit { none, counted, destroyed };
Hit body_hit_step(M68kRegs& r);

} // namespace enemy_0512F8
