// The hit-point steps that set_initial_hit_points runs by player count.
#include "game/objects/object_slot.h"
#include "game/routine.h"
#include "game/types/t0207ea/t0207ea.h"

void hit_points_full(uint32_t a0) {
    rt::write8(a0 + slot::hit_points, 0xFF);
    rt::charge(16); // move.b #$FF,$11(a0)
    cycle_charge_return();
}

namespace {
// hp := hp + (hp >> shift), an 8-bit addition; d0's low byte keeps hp >> shift.
template <uint32_t shift>
void hit_points_plus_shifted(uint32_t& d0, uint32_t a0, uint32_t& x) {
    uint32_t h = rt::read8(a0 + slot::hit_points);
    rt::charge(12); // move.b $11(a0),d0
    uint32_t part = h >> shift;
    d0 = rt::set_low_byte(d0, part);
    if constexpr (shift == 1)
        rt::charge(8); // lsr.b #1,d0
    else
        rt::charge(10); // lsr.b #2,d0
    uint32_t sum = h + part;
    rt::write8(a0 + slot::hit_points, uint8_t(sum));
    x = sum > 0xFF;
    rt::charge(16); // add.b d0,$11(a0)
    cycle_charge_return();
}
} // namespace

void hit_points_plus_quarter(uint32_t& d0, uint32_t a0, uint32_t& x) {
    hit_points_plus_shifted<2>(d0, a0, x);
}

void hit_points_plus_half(uint32_t& d0, uint32_t a0, uint32_t& x) {
    hit_points_plus_shifted<1>(d0, a0, x);
}
