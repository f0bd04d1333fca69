// A small stand-in of the steps on a0 alone.
#pragma once

#include <cstdint>

namespace call_steps {

inline uint32_t spawn(uint32_t a0, uint16_t record) { return a0 + record; }
inline uint16_t random(uint32_t a0) { return uint16_t(a0); }

} // namespace call_steps
