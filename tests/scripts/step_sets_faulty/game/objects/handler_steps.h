// A small stand-in of the handler steps.
#pragma once

#include <cstdint>

namespace handler_steps {

inline uint32_t partner(uint32_t a0) { return a0 + 4; }
inline bool done(uint32_t a0) { return a0 == 0; }
// An overload of another count of parameters.
inline bool done(uint32_t a0, uint16_t mask) { return (a0 & mask) == 0; }

} // namespace handler_steps
