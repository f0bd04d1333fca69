// The five panel objects: the fields of a panel, the ROM data and literals of each copy, and
// the state routines they share. Every copy runs the same routines on its own data; the
// routines that read no ROM data are one routine for all copies.
#pragma once

#include <cstdint>

#include "board/m68k.h"
#include "game/objects/field_steps.h"

namespace panel {

// Fields of a panel.
constexpr uint32_t panel_timer = 0x30;      // word: countdown
constexpr uint32_t panel_list_index = 0x32; // word: byte index into the tile list
constexpr uint32_t panel_hold_count = 0x4E; // word: the block's hold countdown

// The ROM data and literals of one copy. The block item is the tile block of the block
// sequence, or copy 2's block text.
struct PanelCopy {
    uint32_t state_table;
    uint32_t opening_list, closing_list;
    uint32_t box_texts[3], box_text_4;
    uint32_t block;
    uint32_t slide9_texts[2], slide9_count_texts[3];
    uint32_t strip_text;
    uint32_t slide8_texts[3];
    field_steps::Imm8 slide9_sound;
    field_steps::Imm16 box_time, strip_time;
    rt::Imm16 strip_end_spawn; // spawn record at the end of the strip's display; 0: none
};

// The copies, 0-4 for copies 1-5 (handlers 0x030752, 0x02FACC, 0x02EDC2, 0x0313FE,
// 0x0320AC).
extern const PanelCopy panel_copies[5];

// panel_sequences.cpp: the routines that read the copy's ROM data.
void panel_box_wipe_in(M68kRegs& r, const PanelCopy& c);
void panel_box_show(M68kRegs& r, const PanelCopy& c);
void panel_box_wipe_out(M68kRegs& r, const PanelCopy& c);
void panel_block_start(M68kRegs& r, const PanelCopy& c);
void panel_block_text_start(M68kRegs& r, const PanelCopy& c);
void panel_slide9_start(M68kRegs& r, const PanelCopy& c);
void panel_strip_wipe_in(M68kRegs& r, const PanelCopy& c);
void panel_strip_show(M68kRegs& r, const PanelCopy& c);
void panel_strip_wipe_out(M68kRegs& r, const PanelCopy& c);
void panel_slide8_start(M68kRegs& r, const PanelCopy& c);

// panel_lines.cpp: the routines that read no ROM data, one for all copies.
void panel_slide9_stop(M68kRegs& r);
void panel_slide9_hold(M68kRegs& r);
void advance_row_offsets(M68kRegs& r);
void panel_slide8_stop(M68kRegs& r);
void panel_block_stop(M68kRegs& r);
void panel_block_hold(M68kRegs& r);
void panel_block_exit(M68kRegs& r);
void panel_block_hold_end(M68kRegs& r);
// Fills the strip (rows 4-27, columns 22-25) with tile 391.
void panel_strip_blank(M68kRegs& r);

// panel_lines.cpp: the line wipe's tables for `count` lines from `first`: every state byte
// or every speed long := value; speeds += step.
void set_line_states(uint32_t first, uint32_t count, uint8_t value);
void set_line_speeds(uint32_t first, uint32_t count, uint32_t value);
// cmpi.w #limit,line_fx_position + 4 * line (its whole word); bcs.s: true when it is at the
// limit or beyond.
bool line_reached(uint32_t line, uint16_t limit);
// tst.w hud_jobs_hold; bne.s: true while the drawing routines may act.
bool panel_gate_open();

} // namespace panel
