// The single frame wait shared by the attract screens and the demo.
#pragma once

#include <cstdint>

#include "board/m68k.h"
#include "game/core/core.h"

namespace core {

// One call of the per-frame wait that may start a game.
inline void one_frame() {
    uint32_t d0 = 0;
    charge_bsr_w();
    wait_frame_and_check_start(d0);
}

} // namespace core
