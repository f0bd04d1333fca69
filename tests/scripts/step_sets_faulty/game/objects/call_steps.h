// A small stand-in of the steps on a0 alone.
#pragma once

#include <cstdint>

namespace call_steps {

inline uint32_t spawn(uint32_t a0, uint16_t record) { return a0 + record; }
inline uint16_t random(uint32_t a0) { return uint16_t(a0); }

enum class Load { immediates, fields };
// Overloads of which all but one take a tag that a call must name.
inline void load8(uint32_t a0, uint16_t v) { (void)a0, (void)v; }
template <Load L> inline void load8(uint32_t a0, uint16_t v) { (void)a0, (void)v; }
template <Load L>
    requires(L == Load::fields ||
             L == Load::immediates)
inline void load8(uint32_t a0, int v) { (void)a0, (void)v; }
// A tag with a default, or one that a parameter's type names, is deduced: no call names it.
template <Load L = Load::fields> inline void store8(uint32_t a0, uint16_t v) { (void)a0, (void)v; }
inline void store8(uint32_t a0, uint16_t v) { (void)a0, (void)v; }
template <typename T> inline void store32(uint32_t a0, T v) { (void)a0, (void)v; }
inline void store32(uint32_t a0, uint32_t v) { (void)a0, (void)v; }
// A default makes a range of counts: 2 or 3 meets the other's 2, but not the third's 1.
inline void nudge(uint32_t a0, uint16_t v, int step = 1) { (void)a0, (void)v, (void)step; }
inline void nudge(uint32_t a0, uint16_t v) { (void)a0, (void)v; }
inline void shift(uint32_t a0, uint16_t v, int step = 1) { (void)a0, (void)v, (void)step; }
inline void shift(uint32_t a0) { (void)a0; }
// A declaration with its default and the definition without it are one function.
void advance(uint32_t a0, int steps = 2);
void advance(uint32_t a0, int steps);

} // namespace call_steps
