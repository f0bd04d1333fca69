// The port's own looks at the board, as the tree's game/objects/port_guards.h holds them: reads
// that charge nothing, for the port's own guards alone.
#pragma once

#include <cstdint>

namespace port_guards {

inline uint8_t port_read8(uint32_t a, uint32_t field) { return object_read8(a, field); }
inline uint16_t port_read16(uint32_t a, uint32_t field) { return object_read16(a, field); }

} // namespace port_guards
