// Vertical-blank jobs without text: the game-over palette fade, four blocks of the palette a
// step at a time, and the copies of a stage object's scroll table into the back layers'
// column and row scroll RAMs.
#include <initializer_list>

#include "game/core/core.h"
#include "game/routine.h"
#include "game/text/text.h"
#include "game/types/t04ccca/t04ccca.h"

using namespace rt;
using namespace text;

namespace {

constexpr uint32_t fade_step_routines = 0x06CE9E; // ROM: four longs, step addresses

// One palette bank faded a step by fade_palette_bank.
void fade(uint32_t bank) {
    charge(12); // lea bank,a0
    charge_bsr_w();
    fade_palette_bank(bank);
}

// 0x06CEAE: game-over fade step: fades the palette block at 0x380400 a step darker
void fade_step_a() { fade(0x380400); cycle_charge_return(); }
// 0x06CEBA: game-over fade step: fades the palette block at 0x380800 a step darker
void fade_step_b() { fade(0x380800); cycle_charge_return(); }
// 0x06CEC6: game-over fade step: fades the palette blocks at 0x381000 and 0x381400 a step darker
void fade_step_c() {
    fade(0x381000);
    fade(0x381400);
    cycle_charge_return();
}
// 0x06CEDC: game-over fade step: fades the palette block at 0x381800 a step darker
void fade_step_d() { fade(0x381800); cycle_charge_return(); }

M68K_ROUTINE(0x06CEAE, fade_step_a);
M68K_ROUTINE(0x06CEBA, fade_step_b);
M68K_ROUTINE(0x06CEC6, fade_step_c);
M68K_ROUTINE(0x06CEDC, fade_step_d);

constexpr uint32_t step_addresses[] = {0x06CEAE, 0x06CEBA, 0x06CEC6, 0x06CEDC};
constexpr M68kCallSet step_set = {step_addresses, 4};

uint8_t faded(uint8_t c) { return uint8_t(c - (c >> 5)); }

} // namespace

void fade_palette_step() {
    write16(core::cleared_entry + 2, 0);
    charge(20); // clr.w abs
    write16(core::cleared_entry, 0);
    charge(20); // clr.w abs
    uint16_t anim = ram_read16(hud_anim_counter);
    charge(16 + 8 + 4 + 4); // move.w abs,d0; andi.w #3,d0; add.w d0,d0 twice
    uint32_t routine = read32(fade_step_routines + 4 * (anim & 3));
    charge(12 + 18); // lea fade_step_routines,a0; movea.l 0(a0,d0.w),a0
    M68kRegs regs{};
    charge_jsr_ind(); // jsr (a0)
    m68k_call_known(step_set, routine, regs);
    cycle_charge_return();
}

void fade_palette_bank(uint32_t a0) {
    uint32_t counter = 255;
    charge(8); // move.w #255,d7
    do {
        uint16_t first = read16(a0), second = read16(a0 + 2);
        charge(8 + 12); // move.w (a0),d0; move.w 2(a0),d1
        // Each component less its eighth: blue in d0, red and then green in d1.
        uint8_t c1 = faded(uint8_t(first));
        charge(4 + 16 + 4); // move.b d0,d2; lsr.b #5,d2; sub.b d2,d0
        uint8_t c3 = faded(uint8_t(second));
        charge(4 + 16 + 4); // move.b d1,d2; lsr.b #5,d2; sub.b d2,d1
        uint8_t c2 = faded(uint8_t(second >> 8));
        // ror.w #8,d1; move.b d1,d2; lsr.b #5,d2; sub.b d2,d1; ror.w #8,d1
        charge(22 + 4 + 16 + 4 + 22);
        write16(a0, c1);
        charge(8); // move.w d0,(a0)
        write16(a0 + 2, uint16_t(c2 << 8 | c3));
        charge(12); // move.w d1,2(a0)
        a0 += 4;
        charge(8); // addq.l #4,a0
    } while (charge_dbcc(counter));
    cycle_charge_return();
}

void copy_wave_to_column_scroll() {
    for (uint32_t layer : {layer3_scroll_ram, layer4_scroll_ram}) {
        uint32_t counter = 23;
        charge(12 + 12 + 12 + 4); // lea table,a0; lea enables,a2; lea destination,a1; moveq #23,d7
        for (uint32_t i = 0;; ++i) {
            uint8_t enabled = ram_read8(column_wave_enables + 23 - i);
            charge(10); // move.b -(a2),d0
            uint16_t value = 0;
            if (!beq_s(enabled == 0)) {
                value = ram_read16(wave_row_offsets + 4 * i);
                charge(12); // move.w (a0),(a1)
                charge_bra(); // bra.s past the clear
            } else {
                charge(12); // clr.w (a1)
            }
            write16(layer + 0x450 + 2 * i, value);
            charge(8 + 8); // addq.l #4,a0; addq.l #2,a1
            if (!charge_dbcc(counter)) break;
        }
    }
    cycle_charge_return();
}

void copy_row_scroll_table() {
    uint32_t counter = 31;
    charge(12 + 12 + 12 + 4); // lea table,a0; lea layer3,a1; lea layer4,a2; moveq #31,d7
    for (uint32_t i = 0;; ++i) {
        uint16_t value = ram_read16(wave_row_offsets + 2 * i);
        charge(8); // move.w (a0)+,d0
        write16(layer3_scroll_ram + 2 * i, value);
        charge(8); // move.w d0,(a1)+
        write16(layer4_scroll_ram + 2 * i, value);
        charge(8); // move.w d0,(a2)+
        if (!charge_dbcc(counter)) break;
    }
    cycle_charge_return();
}
