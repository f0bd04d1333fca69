// The panel routines that read no ROM data, one for all five copies: they stop, hold, speed up
// and end the lines of the line wipe that slide a panel's picture in and out, and blank the
// strip.
#include "game/flow/flow.h"
#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "game/types/t02df28/local.h"
#include "game/types/t02df28/panel_local.h"

using namespace rt;
using namespace t02df28_steps;

namespace panel {

bool panel_gate_open() {
    charge(16); // tst.w hud_jobs_hold; bne.s
    return !bne_s(tst_w(ram_read16(core::hud_jobs_hold)));
}

bool line_reached(uint32_t line, Imm16 limit) {
    uint16_t whole = ram_read16(line_wipe::line_fx_position + 4 * line);
    charge(20); // cmpi.w #limit,abs.l
    return !bcs_s(whole < limit.value); // bcs.s
}

// The state bytes of `count` lines from `first` := value.
void set_line_states(uint32_t first, Imm32 count, Imm8 value) {
    uint32_t d0 = count.value - 1;
    charge(12 + 4); // lea table,a1; moveq #count-1,d0
    uint32_t a = line_wipe::line_fx_state + first;
    do {
        ram_write8(a++, value.value);
        charge(12); // move.b #v,(a1)+
    } while (charge_dbcc(d0)); // dbf d0,loop
}

// The speed longs of `count` lines from `first` := value.
void set_line_speeds(uint32_t first, Imm32 count, Imm32 value) {
    uint32_t d0 = count.value - 1;
    charge(12 + 4); // lea table,a1; moveq #count-1,d0
    uint32_t a = line_wipe::line_fx_speed + 4 * first;
    do {
        ram_write32(a, value.value);
        a += 4;
        charge(20); // move.l #v,(a1)+
    } while (charge_dbcc(d0)); // dbf d0,loop
}

namespace {

// The speed longs of `count` lines from `first` += step.
void add_line_speeds(uint32_t first, Imm32 count, Imm32 step) {
    uint32_t d0 = count.value - 1;
    charge(12 + 4); // lea table,a1; moveq #count-1,d0
    uint32_t a = line_wipe::line_fx_speed + 4 * first;
    do {
        ram_write32(a, ram_read32(a) + step.value);
        a += 4;
        charge(28); // addi.l #step,(a1)+
    } while (charge_dbcc(d0)); // dbf d0,loop
}

} // namespace

// 0x02F46A, 0x030120, 0x030D9E, 0x031A4A, 0x0326F8: the nine lines stop once line 8 stands in
// place (512).
void panel_slide9_stop(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!line_reached(8, 512)) return cycle_charge_return();
    set_line_speeds(8, 9, 0);
    next_state(a0);
    put16(a0, panel_timer, 95);
    put16(a0, panel_list_index, 0);
    cycle_charge_return();
}

// 0x02F4B4, 0x03016A, 0x030DE8, 0x031A94, 0x032742: the display time, then the nine lines move
// on.
void panel_slide9_hold(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!panel_gate_open()) return cycle_charge_return();
    if (!count_wrapped(a0, panel_timer)) return cycle_charge_return();
    put16(a0, panel_timer, 1);
    set_line_states(8, 9, 4);
    set_line_speeds(8, 9, 0x80000);
    store_word(flow::event_tick, 58);
    next_state(a0);
    cycle_charge_return();
}

// 0x02F564, 0x03021A, 0x030E98, 0x031B44, 0x0327F2: the nine lines leave faster on every call;
// once line 8 has passed 768 they are ended.
void advance_row_offsets(M68kRegs& r) {
    add_line_speeds(8, 9, 0x2000);
    if (!line_reached(8, 768)) return cycle_charge_return();
    set_line_states(8, 9, 12);
    set_line_speeds(8, 9, 0);
    free_slot(r.a[0]);
    cycle_charge_return();
}

// 0x02F9F0, 0x0306AE, 0x031322, 0x031FD0, 0x032C80: the eight lines stop in place and stay;
// the panel's slot is freed.
void panel_slide8_stop(M68kRegs& r) {
    if (!line_reached(8, 512)) return cycle_charge_return();
    set_line_speeds(8, 8, 0);
    free_slot(r.a[0]);
    cycle_charge_return();
}

// 0x02FA2A, 0x0306E8, 0x03135C, 0x03200A, 0x032CBA: the block's four lines stop once line 0
// stands in place (512), and the hold count starts at 63.
void panel_block_stop(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!line_reached(0, 512)) return cycle_charge_return();
    set_line_speeds(0, 4, 0);
    put16(a0, panel_hold_count, 63);
    next_state(a0);
    cycle_charge_return();
}

// 0x02FA58, 0x03138A, 0x032038, 0x032CE8: after the hold count the block's four lines move on
// at 4 pixels a frame.
void panel_block_hold(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, panel_hold_count)) return cycle_charge_return();
    set_line_speeds(0, 4, 0x40000);
    next_state(a0);
    cycle_charge_return();
}

// 0x02FA8A, 0x0313BC, 0x03206A, 0x032D1A: once line 0 has passed 768 the block's four lines
// are ended and the panel's slot is freed.
void panel_block_exit(M68kRegs& r) {
    if (!line_reached(0, 768)) return cycle_charge_return();
    set_line_states(0, 4, 12);
    set_line_speeds(0, 4, 0);
    free_slot(r.a[0]);
    cycle_charge_return();
}

// 0x030716: copy 2: after the hold the block's lines are ended where they stand.
void panel_block_hold_end(M68kRegs& r) {
    if (!count_wrapped(r.a[0], panel_hold_count)) return cycle_charge_return();
    set_line_states(0, 4, 12);
    set_line_speeds(0, 4, 0);
    free_slot(r.a[0]);
    cycle_charge_return();
}

void panel_strip_blank(M68kRegs& r) {
    store_word(text::text_cursor_row, 4);
    store_word(text::text_cursor_col, 22);
    r.d[0] = 23;
    r.d[1] = 3;
    r.d[2] = set_low_word(r.d[2], 391);
    charge(4 + 4 + 8); // moveq #23,d0; moveq #3,d1; move.w #391,d2
    uint32_t cell = r.a[0];
    charge(12); // move.l a0,-(sp)
    charge_jsr_abs_l();
    text_fill_at_cursor(r.d[0], r.d[1], r.d[2], cell);
    charge(12); // movea.l (sp)+,a0
    cycle_charge_return();
}

} // namespace panel

using namespace panel;

M68K_ROUTINE(0x02F46A, panel_slide9_stop);
M68K_ROUTINE(0x02F4B4, panel_slide9_hold);
M68K_ROUTINE(0x02F564, advance_row_offsets);
M68K_ROUTINE(0x02F9F0, panel_slide8_stop);
M68K_ROUTINE(0x02FA2A, panel_block_stop);
M68K_ROUTINE(0x02FA58, panel_block_hold);
M68K_ROUTINE(0x02FA8A, panel_block_exit);
M68K_ROUTINE(0x030120, panel_slide9_stop);
M68K_ROUTINE(0x03016A, panel_slide9_hold);
M68K_ROUTINE(0x03021A, advance_row_offsets);
M68K_ROUTINE(0x0306AE, panel_slide8_stop);
M68K_ROUTINE(0x0306E8, panel_block_stop);
M68K_ROUTINE(0x030716, panel_block_hold_end);
M68K_ROUTINE(0x030D9E, panel_slide9_stop);
M68K_ROUTINE(0x030DE8, panel_slide9_hold);
M68K_ROUTINE(0x030E98, advance_row_offsets);
M68K_ROUTINE(0x031322, panel_slide8_stop);
M68K_ROUTINE(0x03135C, panel_block_stop);
M68K_ROUTINE(0x03138A, panel_block_hold);
M68K_ROUTINE(0x0313BC, panel_block_exit);
M68K_ROUTINE(0x031A4A, panel_slide9_stop);
M68K_ROUTINE(0x031A94, panel_slide9_hold);
M68K_ROUTINE(0x031B44, advance_row_offsets);
M68K_ROUTINE(0x031FD0, panel_slide8_stop);
M68K_ROUTINE(0x03200A, panel_block_stop);
M68K_ROUTINE(0x032038, panel_block_hold);
M68K_ROUTINE(0x03206A, panel_block_exit);
M68K_ROUTINE(0x0326F8, panel_slide9_stop);
M68K_ROUTINE(0x032742, panel_slide9_hold);
M68K_ROUTINE(0x0327F2, advance_row_offsets);
M68K_ROUTINE(0x032C80, panel_slide8_stop);
M68K_ROUTINE(0x032CBA, panel_block_stop);
M68K_ROUTINE(0x032CE8, panel_block_hold);
M68K_ROUTINE(0x032D1A, panel_block_exit);
