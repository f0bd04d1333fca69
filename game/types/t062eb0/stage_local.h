// Steps of the flyer, the event target, the touch trigger, the crossing spawners, the rising
// carrier, the colour objects, the small movers and the background pieces, on top of the
// family's shared steps (stage_steps.h): the whole-part camera and position words and ROM word
// tables.
#pragma once

#include <cstdint>

#include "game/objects/runners.h"
#include "game/types/t062eb0/stage_steps.h"

namespace t062eb0_steps {

// move.w abs.l,d0: the whole-part words of the camera.
inline uint16_t camera_x_word() {
    return ram_word(camera::camera_x);
}
inline uint16_t camera_y_word() {
    return ram_word(camera::camera_y);
}

// The whole-part words of the position.
inline uint16_t x_of(uint32_t a) {
    return get16(a, slot::x);
}
inline uint16_t y_of(uint32_t a) {
    return get16(a, slot::y);
}

// The word of a ROM word table next to the code at a byte offset (in d0).
inline uint16_t table_word(uint32_t table, uint16_t offset) {
    rt::charge(14); // move.w table(pc,d0.w),d0
    return rt::data16(table + sign_extend16(offset));
}

} // namespace t062eb0_steps
