// The colour cyclers 0x077212 and 0x07728A: each steps the high palette area through a looping
// ROM script of (delay, list offset) byte pairs, loading the list that its list table names
// whenever the current delay has run out; a pair with delay 0 ends the script, which starts
// over at its first pair in the same call. The two differ only in their script and table.
#include "game/playfield/playfield.h"
#include "game/types/t0708e8/exit_local.h"

using namespace rt;
using namespace exit_steps;

namespace {

constexpr uint32_t script_index = 0x30; // byte: offset of the next pair
constexpr uint32_t delay = 0x31;        // byte: calls left on the newest list
constexpr uint32_t started = 0x4F;      // byte: bit 0 set in the first call

// lea table,a1; jsr apply_palette_group_list_hi_indexed, the offset already in d0.
void load_list(uint32_t table, uint8_t offset) {
    charge(12); // lea table,a1
    charge_jsr_abs_l();
    apply_palette_group_list_hi_indexed(offset, table);
}

void cycle_colours(uint32_t a0, uint32_t script, uint32_t table) {
    uint8_t flags = object_read8(a0, started);
    object_write8(a0, started, uint8_t(flags | 1));
    charge(20); // bset #0,$4F(a0); bne.s
    if (!bne_s((flags & 1) != 0)) {
        charge(4); // moveq #0,d0
        load_list(table, 0);
        put16(a0, script_index, 0);
    }
    uint8_t left = object_read8(a0, delay);
    object_write8(a0, delay, uint8_t(left - 1));
    charge(16); // subq.b #1,$31(a0); bcc.s
    if (bcc_s(rt::hs_b(left, 1))) return done();
    uint8_t index = object_read8(a0, script_index);
    uint8_t d = data8(script + index);
    object_write8(a0, delay, d);
    // moveq #0,d0; move.b $30(a0),d0; lea script,a1; move.b (a1,d0.w),$31(a0)
    charge(4 + 12 + 12 + 22);
    if (!bne_s(d != 0)) { // bne.s
        put8(a0, script_index, 0);
        object_write8(a0, delay, data8(script));
        charge(16 + 4); // move.b (a1),$31(a0); moveq #0,d0
        index = 0;
    }
    uint8_t offset = data8(script + index + 1);
    charge(14); // move.b 1(a1,d0.w),d0
    object_write8(a0, script_index, uint8_t(index + 2));
    charge(16); // addq.b #2,$30(a0)
    load_list(table, offset);
    done();
}

} // namespace

// The two cyclers differ only in their script and list table, as the program's two copies do.

// 0x077212: steps the high palette area through script 0x077268 with list table 0x077272
void colour_cycler_a_update(uint32_t a0) {
    cycle_colours(a0, 0x077268, 0x077272);
}

// 0x07728A: the same with script 0x0772E0 and list table 0x0772EA
void colour_cycler_b_update(uint32_t a0) {
    cycle_colours(a0, 0x0772E0, 0x0772EA);
}

M68K_ROUTINE(0x077212, colour_cycler_a_update);
M68K_ROUTINE(0x07728A, colour_cycler_b_update);
