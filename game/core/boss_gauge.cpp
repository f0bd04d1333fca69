// The boss gauge: 16 tiles of 8 eighths that only ever fall, kept in four words that a HUD job
// of the vertical blank draws.
#include "game/routine.h"
#include "game/core/core.h"
#include "game/core/local.h"
#include "game/text/text.h"

using namespace core;
using namespace rt;
using text::hud_job_request;

void start_boss_gauge(uint32_t& d0, uint32_t& d1) {
    d0 &= 0xFF;
    charge(14); // andi.l #$FF,d0
    ram_write16(boss_gauge_value, uint16_t(d0));
    charge(16); // move.w d0,boss_gauge_value
    ram_write16(boss_gauge_step, 0);
    charge(20); // clr.w boss_gauge_step
    ram_write32(text::bcd_print_value_b, d0);
    charge(20); // move.l d0,bcd_print_value_b
    charge(4); // tst.l d0
    if (!beq_s(d0 == 0)) {
        d1 = 0x10000;
        charge(12); // move.l #$10000,d1
        divu(d1, uint16_t(d0)); // divu d0,d1
        ram_write16(boss_gauge_step, uint16_t(d1));
        charge(16); // move.w d1,boss_gauge_step
    }
    ram_write16(boss_gauge_tiles, 15);
    charge(20); // move.w #15,boss_gauge_tiles
    ram_write16(boss_gauge_eighths, 8);
    charge(20); // move.w #8,boss_gauge_eighths
    ram_write8(hud_job_request + 1, ram_read8(hud_job_request + 1) | 0x02);
    charge(24); // bset #1,hud_job_request+1
    cycle_charge_return();
}

void update_boss_gauge(uint32_t& d0, uint32_t& d1, uint32_t& d2) {
    d0 &= 0xFF;
    charge(14); // andi.l #$FF,d0
    uint16_t value = ram_read16(boss_gauge_value);
    charge(16); // cmp.w boss_gauge_value,d0
    if (bcc_s(rt::hs_w(d0, value))) return cycle_charge_return();
    ram_write16(boss_gauge_value, uint16_t(d0));
    charge(16); // move.w d0,boss_gauge_value
    d1 = ram_read16(boss_gauge_step) | (d1 & 0xFFFF0000u);
    charge(16); // move.w boss_gauge_step,d1
    d1 = mulu(uint16_t(d1), uint16_t(d0)); // mulu d0,d1
    // The low word of M rotated left by 4 gives the tiles, by 3 more the eighths.
    uint16_t m = uint16_t(d1);
    uint16_t by4 = uint16_t(m << 4 | m >> 12);
    charge(14); // rol.w #4,d1
    d1 = (d1 & 0xFFFF0000u) | (by4 & 15);
    charge(4); // move.w d1,d2
    charge(8); // andi.w #15,d1
    ram_write16(boss_gauge_tiles, uint16_t(d1));
    charge(16); // move.w d1,boss_gauge_tiles
    uint16_t by7 = uint16_t(by4 << 3 | by4 >> 13);
    charge(12); // rol.w #3,d2
    d2 = (d2 & 0xFFFF0000u) | (by7 & 7);
    charge(8); // andi.w #7,d2
    ram_write16(boss_gauge_eighths, uint16_t(d2));
    charge(16); // move.w d2,boss_gauge_eighths
    cycle_charge_return();
}
