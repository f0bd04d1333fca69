// The colour-script colour wave: three base colours whose nine components swing along the
// first speed table with phases of their own, written straight into two palette blocks.
#include "game/types/t05e384/colour_local.h"

namespace t05e384_steps {

namespace {

constexpr uint32_t bases = 0x30;  // three longs: byte 0 unused, bytes 1-3 the components
constexpr uint32_t phases[3] = {0x40, 0x44, 0x48}; // longs: bytes 1-3 the component phases
constexpr uint32_t outputs[3] = {0x3C, 0x4C, 0x50}; // longs: bytes 1-3 computed
constexpr uint32_t blocks[2] = {colour_script::wave_colours_a, colour_script::wave_colours_b};

} // namespace

// 0x06137A: advances the nine component phases, swings each base component by its phase and writes
// the three colours into both palette blocks
void colour_script_wave_step(uint32_t a0) {
    for (uint32_t c = 0; c < 3; ++c)
        for (uint32_t k = 1; k <= 3; ++k) add8(a0, phases[c] + k, 1);
    for (uint32_t c = 0; c < 3; ++c) {
        for (uint32_t k = 1; k <= 3; ++k) {
            uint32_t d0 = object_read8(a0, phases[c] + k), d1 = 0xA0, d2 = 0, d3 = 0, a1 = 0;
            uint32_t x = 0;
            charge(12 + 4); // move.b phase(a0),d0; moveq #-96,d1
            charge_jsr_abs_l();
            velocity_from_direction(d0, d1, d2, d3, a1, x);
            uint8_t base = object_read8(a0, bases + 4 * c + k);
            object_write8(a0, outputs[c] + k, uint8_t(base + (d2 >> 16)));
            charge(4 + 12 + 12); // swap d2; add.b base(a0),d2; move.b d2,out(a0)
        }
    }
    for (uint32_t c = 0; c < 3; ++c) {
        uint32_t colour = object_read32(a0, outputs[c]);
        for (uint32_t block : blocks) {
            write16(block + 4 * c, uint16_t(colour >> 16));
            write16(block + 4 * c + 2, uint16_t(colour));
            charge(24 + 24); // move.w $3C(a0),$381904.l; move.w $3E(a0),$381906.l
        }
    }
    cycle_charge_return();
}

// 0x061346: sets up the three base colours and their phases, moves on a state and runs the first
// wave step
void colour_script_wave_start(uint32_t a0) {
    put32(a0, bases, 0x00C6C630);
    put32(a0, bases + 4, 0x00C69430);
    put32(a0, bases + 8, 0x00C69230);
    put32(a0, phases[0], 0x00001020);
    put32(a0, phases[1], 0x00081828);
    put32(a0, phases[2], 0x00102030);
    next_state(a0);
    call(colour_script_wave_step, a0);
    cycle_charge_return();
}

} // namespace t05e384_steps

M68K_ROUTINE(0x061346, t05e384_steps::colour_script_wave_start);
M68K_ROUTINE(0x06137A, t05e384_steps::colour_script_wave_step);
