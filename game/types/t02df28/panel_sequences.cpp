// The panel routines that read a copy's ROM data: the box and the strip, drawn in place with
// tile wipes, frames and big-font texts, and the starts of the three slides, whose pictures
// are drawn into the line wipe's source columns.
#include <utility>

#include "game/routine.h"
#include "game/flow/flow.h"
#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "game/types/t01b998/t01b998.h"
#include "game/types/t02df28/local.h"
#include "game/types/t02df28/panel_local.h"

using namespace rt;
using namespace t02df28_steps;

namespace panel {

namespace {

constexpr uint16_t background_a = 390;
constexpr uint16_t background_b = 391;

struct Area {
    rt::Imm16 row, col;
    uint16_t rows, cols;
};
constexpr Area box = {3, 21, 26, 11};
constexpr Area strip = {4, 22, 24, 4};
constexpr Area picture = {3, 47, 26, 9};
constexpr Area slide8_picture = {3, 48, 26, 8};
constexpr Area block_text_column = {6, 60, 20, 4};

// The text services hand back a0 changed: the object register is kept on the stack around
// them (move.l a0,-(sp) ... movea.l (sp)+,a0).
// The fill with the tile word already in d2.
template <const Area& a>
void fill_d2(M68kRegs& r) {
    call_steps::set_cursor(a.row, a.col);
    r.d[0] = uint32_t(a.rows - 1);
    r.d[1] = uint32_t(a.cols - 1);
    charge(4 + 4 + 12); // moveq #rows-1,d0; moveq #cols-1,d1; move.l a0,-(sp)
    uint32_t cell = r.a[0];
    charge_jsr_abs_l();
    text_fill_at_cursor(r.d[0], r.d[1], r.d[2], cell);
    charge(12); // movea.l (sp)+,a0
}
template <const Area& a>
void fill(M68kRegs& r, Imm16 tile) {
    r.d[2] = set_low_word(r.d[2], tile.value);
    charge(8); // move.w #tile,d2
    fill_d2<a>(r);
}

template <const Area& a>
void frame(M68kRegs& r) {
    call_steps::set_cursor(a.row, a.col);
    r.d[0] = uint32_t(a.rows - 1);
    r.d[1] = uint32_t(a.cols - 1);
    charge(4 + 4); // moveq #rows-1,d0; moveq #cols-1,d1
    charge_jsr_abs_l();
    text_draw_frame(r.d[0], r.d[1]);
}

void print(M68kRegs& r, rt::Imm16 row, rt::Imm16 col, uint32_t text, bool font_b) {
    call_steps::set_cursor(row, col);
    uint32_t a0 = text, a1 = r.a[1];
    charge(12 + 12); // move.l a0,-(sp); lea text,a0
    charge_jsr_abs_l();
    if (font_b) text_print_big_b(a0, a1);
    else text_print_big(a0, a1);
    r.a[1] = a1;
    charge(12); // movea.l (sp)+,a0
}

// One step of a tile wipe over the area: true when the list's 0 word was reached (the
// routine's end action follows), false when the call ends here.
template <const Area& a>
bool wipe_step(M68kRegs& r, uint32_t list) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, panel_timer)) return false;
    put16(a0, panel_timer, 1);
    uint16_t index = object_read16(a0, panel_list_index);
    uint16_t w = data16(word_indexed(list, index));
    object_write16(a0, panel_list_index, uint16_t(index + 2));
    r.d[0] = set_low_word(r.d[0], index);
    r.d[2] = set_low_word(r.d[2], w);
    r.a[1] = list;
    // move.w $32(a0),d0; lea list,a1; move.w (a1,d0.w),d2; addq.w #2,$32(a0)
    charge(12 + 12 + 14 + 16);
    if (beq_s(w == 0)) return true; // beq.s end
    fill_d2<a>(r);
    return false;
}

// The display ends: timer 1, event_tick 58, the next state, the area filled with 390 and
// hits let through again.
template <const Area& a>
void display_end(M68kRegs& r) {
    put16(r.a[0], panel_timer, 1);
    store_word(flow::event_tick, 58);
    next_state(r.a[0]);
    fill<a>(r, background_a);
    store_word(structure::hits_suspended, 0);
}

// The strip's display time: one step of the timer and, when it fires, the end of the
// display (and copy 2's spawn).
void strip_timer_step(M68kRegs& r, rt::Imm16 end_spawn) {
    if (!count_wrapped(r.a[0], panel_timer)) return;
    display_end<strip>(r);
    if (end_spawn.value != 0) spawn_record_untested(r, end_spawn);
}

} // namespace

void panel_box_wipe_in(M68kRegs& r, const PanelCopy& c, Imm16 box_time) {
    uint32_t a0 = r.a[0];
    store_word(structure::hits_suspended, 0xFFFF);
    if (!panel_gate_open()) return cycle_charge_return();
    if (!wipe_step<box>(r, c.opening_list)) return cycle_charge_return();
    put16(a0, panel_timer, box_time);
    put16(a0, panel_list_index, 0);
    next_state(a0);
    frame<box>(r);
    cycle_charge_return();
}

void panel_box_show(M68kRegs& r, const PanelCopy& c) {
    if (!panel_gate_open()) return cycle_charge_return();
    print(r, 4, 26, c.box_texts[0], false);
    print(r, 4, 24, c.box_texts[1], false);
    print(r, 4, 22, c.box_texts[2], false);
    print(r, 11, 29, c.box_text_4, true);
    if (count_wrapped(r.a[0], panel_timer)) display_end<box>(r);
    cycle_charge_return();
}

void panel_box_wipe_out(M68kRegs& r, const PanelCopy& c) {
    if (!panel_gate_open()) return cycle_charge_return();
    if (wipe_step<box>(r, c.closing_list)) free_slot(r.a[0]);
    cycle_charge_return();
}

void panel_strip_wipe_in(M68kRegs& r, const PanelCopy& c, Imm16 strip_time) {
    uint32_t a0 = r.a[0];
    store_word(structure::hits_suspended, 0xFFFF);
    if (!panel_gate_open()) return cycle_charge_return();
    if (!wipe_step<strip>(r, c.opening_list)) return cycle_charge_return();
    put16(a0, panel_timer, strip_time);
    put16(a0, panel_list_index, 0);
    put16(a0, slot::state, 0x20);
    frame<strip>(r);
    cycle_charge_return();
}

// The strip follows the camera; near the nearest player (by y) it blinks, and its display
// time runs only on the frames it is drawn.
void panel_strip_show(M68kRegs& r, const PanelCopy& c, rt::Imm16 end_spawn) {
    uint32_t a0 = r.a[0];
    if (!panel_gate_open()) return cycle_charge_return();
    uint16_t camera = ram_read16(camera::camera_y);
    object_write16(a0, slot::y, uint16_t(camera + 176));
    charge(16 + 8 + 12); // move.w camera_y,d0; addi.w #176,d0; move.w d0,$0C(a0)
    charge_jsr_abs_l();
    find_nearest_player_y(r.d[0], r.d[2], r.d[3], r.d[4], r.d[5], r.d[6], a0, r.a[1]);
    int16_t d = int16_t(object_read16(r.a[1], slot::y) - camera - 184);
    charge(12 + 16 + 8); // move.w $0C(a1),d0; sub.w camera_y,d0; subi.w #184,d0
    if (!bpl_s(d >= 0)) { // bpl.s
        d = int16_t(-d);
        charge(4); // neg.w d0
    }
    r.d[0] = set_low_word(r.d[0], uint16_t(d));
    charge(8); // cmpi.w #32,d0; bcc.s far
    if (!bcc_s(rt::hs_w(d, 32))) {
        object_write8(a0, slot::spawn_param, uint8_t(object_read8(a0, slot::spawn_param) | 1));
        charge(20 + 20); // bset #0,$10(a0); btst #0,vblank_count+1; beq.s
        if (beq_s(btst_flag(ram_read8(core::vblank_count + 1) & 1))) {
            fill<strip>(r, 0);
            return cycle_charge_return();
        }
        charge_bsr_w();
        panel_strip_blank(r);
        charge_bra(); // bra.s past the far arm to the frame
    } else {
        charge(20); // btst #0,vblank_count+1; beq.s
        if (beq_s(btst_flag(ram_read8(core::vblank_count + 1) & 1))) {
            strip_timer_step(r, end_spawn);
            return cycle_charge_return();
        }
        uint8_t p = object_read8(a0, slot::spawn_param);
        object_write8(a0, slot::spawn_param, uint8_t(p & ~1));
        charge(20); // bclr #0,$10(a0); beq.s
        if (!beq_s((p & 1) == 0)) {
            charge_bsr_w();
            panel_strip_blank(r);
        }
    }
    frame<strip>(r);
    print(r, 6, 23, c.strip_text, false);
    strip_timer_step(r, end_spawn);
    cycle_charge_return();
}

void panel_strip_wipe_out(M68kRegs& r, const PanelCopy& c) {
    if (!panel_gate_open()) return cycle_charge_return();
    if (wipe_step<strip>(r, c.closing_list)) free_slot(r.a[0]);
    cycle_charge_return();
}

// The nine-line picture in columns 47-55, then lines 8-16 start to slide it in.
void panel_slide9_start(M68kRegs& r, const PanelCopy& c, Imm8 slide9_sound) {
    if (!panel_gate_open()) return cycle_charge_return();
    sound(r, slide9_sound);
    fill<picture>(r, background_b);
    frame<picture>(r);
    print(r, 4, 53, c.slide9_texts[0], true);
    print(r, 4, 51, c.slide9_texts[1], true);
    set_line_states(8, 9, 4);
    set_line_speeds(8, 9, 0x80000);
    put16(r.a[0], slot::state, 0x10);
    uint16_t players = ram_read16(flow::player_count_index);
    uint32_t text = c.slide9_count_texts[2];
    charge(16); // move.w player_count_index,d0; beq.s
    if (beq_s(players == 0)) {
        text = c.slide9_count_texts[0];
    } else {
        charge(4); // subq.w #1,d0
        if (beq_s(players == 1)) text = c.slide9_count_texts[1];
    }
    print(r, 4, 48, text, false);
    cycle_charge_return();
}

void panel_slide8_start(M68kRegs& r, const PanelCopy& c) {
    if (!panel_gate_open()) return cycle_charge_return();
    print(r, 4, 53, c.slide8_texts[0], true);
    print(r, 4, 51, c.slide8_texts[1], true);
    print(r, 4, 49, c.slide8_texts[2], true);
    frame<slide8_picture>(r);
    set_line_states(8, 8, 4);
    set_line_speeds(8, 8, 0x80000);
    put16(r.a[0], slot::state, 0x30);
    cycle_charge_return();
}

// The 8 x 4 tile block to rows 12-19 of columns 60-63, then lines 0-3 start.
void panel_block_start(M68kRegs& r, const PanelCopy& c) {
    if (!panel_gate_open()) return cycle_charge_return();
    r.d[0] = 7;
    r.d[1] = 3;
    r.a[1] = text::text_tilemap + 12 * 128 + 60 * 2;
    // moveq #7,d0; moveq #3,d1; move.l a0,-(sp); lea block,a0; lea $200678,a1
    charge(4 + 4 + 12 + 12 + 12);
    charge_jsr_abs_l();
    text_copy_block(r.d[0], r.d[1], c.block, r.a[1]);
    charge(12); // movea.l (sp)+,a0
    set_line_states(0, 4, 4);
    set_line_speeds(0, 4, 0x40000);
    put16(r.a[0], slot::state, 0x40);
    cycle_charge_return();
}

// Copy 2: a framed column of big characters in rows 6-25 of columns 60-63, four times as fast.
void panel_block_text_start(M68kRegs& r, const PanelCopy& c) {
    if (!panel_gate_open()) return cycle_charge_return();
    print(r, 6, 61, c.block, true);
    frame<block_text_column>(r);
    set_line_states(0, 4, 4);
    set_line_speeds(0, 4, 0x100000);
    put16(r.a[0], slot::state, 0x40);
    cycle_charge_return();
}

} // namespace panel
