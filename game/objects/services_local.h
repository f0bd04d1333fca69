// Steps shared by the object services: spawning and the piece reports. The access and charge
// helpers are those of game/routine.h.
#pragma once

#include <cstdint>

#include "board/m68k.h"

namespace service_steps {

// Spawning steps shared by the spawn routines and stage placement (spawn.cpp).
enum class SpawnForm { child, child_offset, at_point, at_view };
// Record, type record, pool byte and descriptor (a2, a3); returns the type record address.
uint32_t locate_pool(uint32_t record, uint32_t& a2, uint32_t& a3, bool write_pool_offset);
// The first free slot of the pool from its last slot down or its first slot up, or 0.
uint32_t search_pool(uint32_t a3, bool downward, uint32_t& d1);
// Fills every spawned field of the slot; at_view takes the owner byte from record_offset.
void fill_slot(SpawnForm form, uint32_t slot, uint32_t record, uint32_t type, uint32_t parent,
               uint32_t record_offset, uint16_t x_word, uint16_t y_word);

// The start of a piece report (pieces.cpp): the hit counted and scored, the spawned flag d2
// cleared.
void start_piece_report(uint32_t& d0, uint32_t& d2, uint32_t& d3, uint32_t a0, uint32_t& a1);
// The end of a piece report (pieces.cpp): the last spawn placed when the spawned flag in d2 is
// set, then the parent's snapshot of its published state; a1 ends on the parent.
void finish_piece_report(uint32_t d2, uint32_t a0, uint32_t& a1);

// The 68000's long shifts by a register count, which it takes mod 64 (the callers pass it so
// reduced). ASL.L: a count of 32 or more leaves 0; x is the last bit shifted out, 0 past 32.
// ASR.L: a count of 32 or more leaves the sign in every bit, and x the sign. A count of 0
// changes neither the value nor x.
constexpr uint32_t shift_left_long(uint32_t value, uint32_t count, uint32_t& x) {
    if (count == 0) return value;
    if (count > 32) {
        x = 0;
        return 0;
    }
    x = (value >> (32 - count)) & 1;
    return count == 32 ? 0 : value << count;
}
constexpr uint32_t shift_right_arith_long(uint32_t value, uint32_t count, uint32_t& x) {
    if (count == 0) return value;
    uint32_t sign = value >> 31;
    if (count >= 32) {
        x = sign;
        return sign ? 0xFFFFFFFFu : 0;
    }
    x = (value >> (count - 1)) & 1;
    return uint32_t(int32_t(value) >> count);
}

} // namespace service_steps
