// A small stand-in of the field steps: the names the rows below collide on.
#pragma once

#include <cstdint>

namespace field_steps {

inline uint16_t get16(uint32_t a, uint32_t field) { return uint16_t(a + field); }
inline void put16(uint32_t a, uint32_t field, uint16_t v) { (void)a, (void)field, (void)v; }
// An overload of the same count of parameters, that takes every call with a literal value.
inline void put16(uint32_t a, uint32_t field, int v) { (void)a, (void)field, (void)v; }
inline uint32_t partner(uint32_t a) { return a; }

} // namespace field_steps
