// The line wipe: single columns of the text layer slid into and out of place, each line with
// its own 16.16 position, speed and state, run from the vertical-blank HUD jobs.
#include "game/playfield/local.h"
#include "game/playfield/playfield.h"
#include "game/text/text.h"

using text::text_column_scroll;
using text::text_tilemap;

namespace {

constexpr uint32_t task_state_table = 0x0063A0;
constexpr uint32_t line_state_table = 0x006514;

void line_wipe_run_thunk(M68kRegs& r) {
    line_wipe_run(r.d[1]);
}
// One line's addresses: a1 position, a2 target, a3 source, a4 scroll word, a5 speed, a6 state;
// d1 the carried word.
void line_fx_reset_thunk(M68kRegs& r) {
    line_fx_reset(r.a[1], r.a[2], r.a[3], r.a[4], r.a[5], r.a[6]);
}
void line_fx_move_thunk(M68kRegs& r) {
    line_fx_move(r.a[1], r.a[2], r.a[3], r.a[4], r.a[5], r.d[1]);
}

M68K_ROUTINE(0x0063B2, line_wipe_setup);
M68K_ROUTINE(0x0063C8, line_wipe_start);
M68K_ROUTINE(0x006494, line_wipe_run_thunk);
M68K_ROUTINE(0x006524, line_fx_reset_thunk);
M68K_ROUTINE(0x006550, line_fx_move_thunk);

constexpr uint32_t task_targets[] = {0x0063B0, 0x0063B2, 0x0063C8, 0x006494};
constexpr M68kCallSet task_calls = {task_targets, 4};
constexpr uint32_t line_targets[] = {0x0063B0, 0x006524, 0x006550};
constexpr M68kCallSet line_calls = {line_targets, 3};

ZFlag wide_mode() {
    return rt::btst_flag(ram_read8(line_wipe::hud_mode_flags) & 0x20);
}

// 32 rows of one text column (128 bytes apart) := 0.
void clear_column(uint32_t column) {
    uint32_t counter = 31;
    cycle_charge_plain(4); // moveq #31,d0
    do {
        m68k_write16(column, 0);
        cycle_charge_plain(12); // clr.w (a0)
        column += 128;
        cycle_charge_plain(8); // lea 128(a0),a0
    } while (charge_dbcc(counter));
}

// `words` words from `first` + row x 128 in each of the 32 rows := 0.
void clear_columns(uint32_t first, uint32_t words) {
    uint32_t rows = 31;
    cycle_charge_plain(12 + 4); // lea first,a0; moveq #31,d1
    do {
        uint32_t counter = words - 1;
        uint32_t p = first;
        cycle_charge_plain(4 + 4); // movea.l a0,a1; moveq #23,d0
        do {
            bus_write16(p, 0);
            p += 2;
            cycle_charge_plain(12); // clr.w (a1)+
        } while (charge_dbcc(counter));
        first += 128;
        cycle_charge_plain(8); // lea 128(a0),a0
    } while (charge_dbcc(rows));
}

} // namespace

void run_line_wipe_task(uint32_t& carried) {
    uint32_t routine = rom_read32(task_state_table + ram_read8(line_wipe::line_wipe_state));
    // moveq #0,d0; move.b line_wipe_state,d0; lea task_state_table,a0;
    // movea.l 0(a0,d0.w),a0; jsr (a0)
    cycle_charge_plain(4 + 16 + 12 + 18 + 16);
    M68kRegs regs = {};
    regs.d[1] = carried;
    m68k_call_known(task_calls, routine, regs);
    carried = regs.d[1];
    cycle_charge_return();
}

// 0x0063B2: the task's set-up: clears the column scroll, the line tables and the
// source page, then moves to state 4
void line_wipe_setup() {
    charge_bsr_w();
    clear_text_column_scroll();
    charge_bsr_w();
    clear_line_fx_tables();
    charge_bsr_w();
    clear_line_wipe_source();
    ram_write8(line_wipe::line_wipe_state, 4);
    cycle_charge_plain(20); // move.b #4,line_wipe_state
    cycle_charge_return();
}

// 0x0063C8: the start: clears the targets, the source page and the column scroll,
// sets lines 0-23 to state 8 and the task to state 8
void line_wipe_start() {
    charge_bsr_w();
    clear_line_wipe_targets();
    charge_bsr_w();
    clear_line_wipe_source();
    charge_bsr_w();
    clear_text_column_scroll();
    uint32_t counter = 23;
    cycle_charge_plain(12 + 4); // lea line_fx_state,a0; moveq #23,d0
    uint32_t p = line_wipe::line_fx_state;
    do {
        ram_write8(p++, 8);
        cycle_charge_plain(12); // move.b #8,(a0)+
    } while (charge_dbcc(counter));
    ram_write8(line_wipe::line_wipe_state, 8);
    cycle_charge_plain(20); // move.b #8,line_wipe_state
    cycle_charge_return();
}

// 0x006494: runs every line's routine by its line state, 24 lines (40 in the
// wide mode)
void line_wipe_run(uint32_t& carried) {
    const ZFlag mode = wide_mode();
    cycle_charge_plain(20);   // btst #5,flags
    const bool wide = bne_s(mode); // bne.s: the 40-line mode's addresses
    uint32_t counter = wide ? 39 : 23;
    uint32_t target = wide ? 0x20004E : 0x20003E;
    uint32_t source = wide ? 0xFF808C : 0x20007E;
    uint32_t scroll = wide ? 0x20444E : 0x20443E;
    // moveq #23,d7 (#39 in the wide mode); lea line_fx_position,a1; lea target,a2;
    // lea source,a3; lea scroll,a4; lea line_fx_speed,a5; lea line_fx_state,a6
    cycle_charge_plain(4 + 12 + 12 + 12 + 12 + 12 + 12);
    if (!wide) charge_bra(); // past the wide mode's addresses
    uint32_t i = 0;
    do {
        uint32_t state = line_wipe::line_fx_state + i;
        uint32_t routine = rom_read32(line_state_table + ram_read8(state));
        // moveq #0,d0; move.b (a6),d0; lea line_state_table,a0; movea.l 0(a0,d0.w),a0;
        // jsr (a0)
        cycle_charge_plain(4 + 8 + 12 + 18 + 16);
        M68kRegs regs = {};
        regs.d[1] = carried;
        regs.a[1] = line_wipe::line_fx_position + 4 * i;
        regs.a[2] = target - 2 * i;
        regs.a[3] = source - 2 * i;
        regs.a[4] = scroll - 2 * i;
        regs.a[5] = line_wipe::line_fx_speed + 4 * i;
        regs.a[6] = state;
        m68k_call_known(line_calls, routine, regs);
        carried = regs.d[1];
        ++i;
        // addq.l #4,a1; subq.l #2,a2; subq.l #2,a3; subq.l #2,a4; addq.l #4,a5; addq.l #1,a6
        cycle_charge_plain(8 + 8 + 8 + 8 + 8 + 8);
    } while (charge_dbcc(counter));
    cycle_charge_return();
}

// 0x006524: puts a line back: scroll 0, position 0x0100.0000, speed and
// state 0, its target and source columns cleared
void line_fx_reset(uint32_t position, uint32_t target, uint32_t source, uint32_t scroll,
                   uint32_t speed, uint32_t state) {
    m68k_write16(scroll, 0);
    cycle_charge_plain(12); // clr.w (a4)
    m68k_write32(position, 0x01000000);
    m68k_write32(speed, 0);
    m68k_write8(state, 0);
    cycle_charge_plain(20 + 20 + 12); // move.l #$01000000,(a1); clr.l (a5); clr.b (a6)
    cycle_charge_plain(4);            // movea.l a2,a0
    clear_column(target);
    cycle_charge_plain(4); // movea.l a3,a0
    clear_column(source);
    cycle_charge_return();
}

// 0x006550: moves a line by its speed and copies the columns it passed
void line_fx_move(uint32_t position, uint32_t target, uint32_t source, uint32_t scroll,
                  uint32_t speed, uint32_t& carried) {
    uint32_t before = m68k_read32(position);
    uint32_t after = before + m68k_read32(speed);
    m68k_write32(position, after);
    // move.w (a1),d2; move.l (a1),d0; add.l (a5),d0; move.l d0,(a1)
    cycle_charge_plain(8 + 12 + 14 + 12);
    uint16_t old = playfield_steps::whole(before), m = playfield_steps::whole(after);
    carried = (carried & 0xFFFFFF00u) | (m & 7);
    m68k_write16(scroll, uint16_t(carried));
    cycle_charge_plain(4 + 4 + 8 + 8); // swap d0; move.b d0,d1; andi.b #7,d1; move.w d1,(a4)
    cycle_charge_plain(4);             // cmp.w d0,d2
    if (beq_s(m == old)) {
        cycle_charge_return();
        return;
    }
    uint32_t mask_address = speed + 24 * 4;
    uint16_t p = uint16_t((m & 0x1F8) * 16);
    // move.w d0,d2; andi.w #$1F8,d2; lsl.w #4,d2; lea 96(a5),a6; moveq #31,d3
    cycle_charge_plain(4 + 8 + 14 + 8 + 4);
    uint32_t row = 0;
    uint32_t counter = 31;
    // The row's paths: masked with the bit clear and plain inside the source copy the word;
    // the others write 0 and end with a bra.s past the copy.
    do {
        uint32_t at = target + 128 * row;
        cycle_charge_plain(20); // btst #7,flags
        if (!beq_s(rt::btst_flag(ram_read8(line_wipe::hud_mode_flags) & 0x80))) {
            uint32_t mask = m68k_read32(mask_address);
            carried = mask;
            cycle_charge_plain(12 + 6); // move.l (a6),d1; btst d3,d1
            if (!beq_s((mask & (1u << (31 - row))) == 0)) {
                m68k_write16(at, 0);
                cycle_charge_plain(12); // clr.w (a2)
                charge_bra();
            } else {
                m68k_write16(at, m68k_read16(source + p));
                cycle_charge_plain(18); // move.w 0(a3,d2.w),(a2)
            }
        } else {
            cycle_charge_plain(8); // cmpi.w #$1000,d2
            if (!bcc_s(p >= 0x1000)) { // bcc.s
                m68k_write16(at, m68k_read16(source + p));
                cycle_charge_plain(18); // move.w 0(a3,d2.w),(a2)
            } else {
                m68k_write16(at, 0);
                cycle_charge_plain(12); // clr.w (a2)
                charge_bra();
            }
        }
        p = uint16_t((p + 128) & 0x1F80);
        cycle_charge_plain(8 + 8 + 8); // addi.w #128,d2; andi.w #$1F80,d2; lea 128(a2),a2
        ++row;
    } while (charge_dbcc(counter));
    cycle_charge_return();
}

void clear_line_fx_tables() {
    uint32_t counter = 39;
    // lea line_fx_state,a0; lea line_fx_position,a1; lea line_fx_speed,a2;
    // lea line_fx_spare,a3; lea line_delays,a4; moveq #39,d0; moveq #0,d1
    cycle_charge_plain(12 + 12 + 12 + 12 + 12 + 4 + 4);
    uint32_t i = 0;
    do {
        ram_write8(line_wipe::line_fx_state + i, 0);
        ram_write32(line_wipe::line_fx_position + 4 * i, 0x01000000);
        ram_write32(line_wipe::line_fx_speed + 4 * i, 0);
        ram_write32(line_wipe::line_fx_spare + 4 * i, 0);
        ram_write16(line_wipe::line_delays + 2 * i, 0);
        // clr.b (a0)+; move.l #$01000000,(a1)+; move.l d1,(a2)+; move.l d1,(a3)+;
        // move.w d1,(a4)+
        cycle_charge_plain(12 + 20 + 12 + 12 + 8);
        ++i;
    } while (charge_dbcc(counter));
    cycle_charge_return();
}

void clear_line_wipe_source() {
    cycle_charge_plain(20); // btst #5,flags
    if (bne_s(wide_mode())) {
        uint32_t counter = 1023;
        uint32_t p = line_wipe::line_wipe_image;
        cycle_charge_plain(12 + 8); // lea line_wipe_image,a0; move.w #1023,d0
        do {
            ram_write32(p, 0);
            p += 4;
            cycle_charge_plain(20); // clr.l (a0)+
        } while (charge_dbcc(counter));
        return cycle_charge_return(); // each arm ends in its own rts, no bra.s to a shared one
    }
    clear_columns(text_tilemap + 0x50, 24);
    cycle_charge_return();
}

void clear_line_wipe_targets() {
    clear_columns(text_tilemap + 0x10, 24);
    cycle_charge_return();
}

void clear_text_column_scroll() {
    uint32_t counter = 63;
    uint32_t p = text_column_scroll;
    cycle_charge_plain(12 + 4); // lea text_column_scroll,a0; moveq #63,d0
    do {
        bus_write16(p, 0);
        p += 2;
        cycle_charge_plain(12); // clr.w (a0)+
    } while (charge_dbcc(counter));
    cycle_charge_return();
}
