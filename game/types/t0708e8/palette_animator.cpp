// The palette animator 0x075592: copies seven starting colours from ROM to rom_block_colours,
// then rotates the first three one place every 17 calls and pulses the other four, each
// stepping eight times one way and eight times back, one step every four calls, the four
// staggered by 12 calls; the colours go to palette RAM from 0x381444.
#include "game/types/t0708e8/exit_local.h"

using namespace rt;
using namespace exit_steps;

namespace {

constexpr uint32_t rotation_timer = 0x02; // word
constexpr uint32_t pulse_timers = 0x30;   // 4 words
constexpr uint32_t pulse_counters = 0x38; // 4 words: steps modulo 8
constexpr uint32_t pulse_steps = 0x40;    // 4 longs

constexpr uint32_t state_table = 0x07558A;     // ROM, 2 longs
constexpr uint32_t start_colours = 0x07556E;   // ROM, 7 longs
constexpr uint32_t colours = t0708e8::rom_block_colours;
constexpr uint32_t rotating_entries = palette_ram + 0x1444; // 3 colour longs
constexpr uint32_t pulsing_entries = palette_ram + 0x1450;  // 4 colour longs

constexpr Imm32 start_steps[4] = {0xFFFEF1F2, 0xFFF6F1F7, 0xFFF1F1FF, 0xFFF8FBF9};

// lea colours,a1; lea entries,a2; moveq #n-1,d0; move.w (a1)+,(a2)+; move.w (a1)+,(a2)+;
// dbra d0: n colour longs into palette RAM, high word first.
void write_colours(uint32_t from, uint32_t to, rt::Imm8 n) {
    charge(12 + 12 + 4); // lea colours,a1; lea entries,a2; moveq #n,d0
    uint32_t d0 = n.value - 1u;
    uint32_t i = 0;
    do {
        uint32_t c = read32(from + 4 * i);
        write16(to + 4 * i, uint16_t(c >> 16));
        write16(to + 4 * i + 2, uint16_t(c));
        ++i;
        charge(12 + 12); // move.w (a1)+,(a2)+; move.w (a1)+,(a2)+
    } while (charge_dbcc(d0));
}

// 0x0755A0: rom_block_setup_0755A0.
void setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(12 + 12 + 4); // lea start_colours,a1; lea colours,a2; moveq #6,d0
    uint32_t d0 = 6;
    uint32_t i = 0;
    do {
        write32(colours + 4 * i, data32(start_colours + 4 * i));
        ++i;
        charge(20); // move.l (a1)+,(a2)+
    } while (charge_dbcc(d0));
    put16(a0, pulse_timers + 2, 12);
    put16(a0, pulse_timers + 4, 24);
    put16(a0, pulse_timers + 6, 36);
    put32(a0, pulse_steps, start_steps[0]);
    put32(a0, pulse_steps + 4, start_steps[1]);
    put32(a0, pulse_steps + 8, start_steps[2]);
    put32(a0, pulse_steps + 12, start_steps[3]);
    set_state(a0, 4);
    put16(a0, slot::sprite_code, 0x0FB0);
    done();
}

// rom_block_rotate_colours.
void rotate_colours(uint32_t a0) {
    if (count_below_zero(a0, rotation_timer)) {
        put16(a0, rotation_timer, 16);
        uint32_t last = read32(colours + 8);
        write32(colours + 8, read32(colours + 4));
        write32(colours + 4, read32(colours));
        write32(colours, last);
        charge(20 + 2 * 36 + 20); // move.l abs,d0; move.l abs,abs (twice); move.l d0,abs
        write_colours(colours, rotating_entries, 3);
    }
    done();
}

// rom_block_pulse_0 .. rom_block_pulse_3.
template <uint32_t K> void pulse(uint32_t a0) {
    uint32_t timer = pulse_timers + 2 * K, counter = pulse_counters + 2 * K;
    uint32_t step = pulse_steps + 4 * K, colour = colours + 12 + 4 * K;
    if (count_below_zero(a0, timer)) {
        put16(a0, timer, 3);
        write32(colour, read32(colour) + object_read32(a0, step));
        charge(16 + 28); // move.l $40(a0),d0; add.l d0,colours
        uint16_t n = uint16_t((object_read16(a0, counter) + 1) & 7);
        object_write16(a0, counter, n);
        charge(16 + 20); // addq.w #1,$38(a0); andi.w #7,$38(a0)
        if (!bne_s(n != 0)) {
            object_write32(a0, step, uint32_t(0) - object_read32(a0, step));
            charge(24); // neg.l $40(a0)
        }
    }
    done();
}

// 0x0755F8: rom_block_animate_0755F8.
void animate_colours(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_s();
    rotate_colours(a0);
    charge_bsr_s();
    pulse<0>(a0);
    charge_bsr_s();
    pulse<1>(a0);
    charge_bsr_s();
    pulse<2>(a0);
    charge_bsr_s();
    pulse<3>(a0);
    write_colours(colours + 12, pulsing_entries, 4);
    done();
}

const uint32_t state_addresses[] = {0x0755A0, 0x0755F8};
const M68kCallSet state_set = {state_addresses, 2};

} // namespace

// 0x075592: the palette animator's handler: runs its state routine
void rom_block_object_update(uint32_t a0) {
    run_state_on(a0, slot::state, state_table, state_set);
}

M68K_ROUTINE(0x075592, rom_block_object_update);
M68K_ROUTINE(0x0755A0, setup);
M68K_ROUTINE(0x0755F8, animate_colours);
