// Small steps shared by the attract screens, the wipes and the demo: immediate stores to
// absolute addresses and the single frame wait.
#pragma once

#include <cstdint>

#include "board/m68k.h"
#include "game/core/core.h"

namespace core {

// MOVE.W #imm / CLR.W to an absolute long address: 20 cycles.
inline void store_word(uint32_t address, uint16_t value) {
    m68k_write16(address, value);
    cycle_charge_plain(20);
}

// MOVE.B #imm / CLR.B to an absolute long address: 20 cycles.
inline void store_byte(uint32_t address, uint8_t value) {
    m68k_write8(address, value);
    cycle_charge_plain(20);
}

// MOVE.L #imm / CLR.L to an absolute long address: 28 cycles.
inline void store_long(uint32_t address, uint32_t value) {
    m68k_write32(address, value);
    cycle_charge_plain(28);
}

// One call of the per-frame wait that may start a game.
inline void one_frame() {
    uint32_t d0 = 0;
    charge_bsr_w();
    wait_frame_and_check_start(d0);
}

} // namespace core
