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
inline constexpr PanelCopy panel_copies[5] = {
    // copy 1 (0x030752)
    {0x030766, 0x0307B6, 0x0307C8, {0x030910, 0x03092C, 0x030948}, 0x03095C, 0x030AE4,
     {0x030CAA, 0x030CC4}, {0x030CDE, 0x030CFA, 0x030D16}, 0x03110E,
     {0x0312D4, 0x0312EE, 0x031308}, 0x33, 95, 127, 0},
    // copy 2 (0x02FACC): the block item is its block text
    {0x02FAE0, 0x02FB30, 0x02FB42, {0x02FC8A, 0x02FCA6, 0x02FCC2}, 0x02FCD6, 0x02FE90,
     {0x03002C, 0x030046}, {0x030060, 0x03007C, 0x030098}, 0x030498,
     {0x030660, 0x03067A, 0x030694}, 0x2F, 95, 127, 0x3180},
    // copy 3 (0x02EDC2): the two display times exchanged
    {0x02EDD6, 0x02EE26, 0x02EE38, {0x02EF80, 0x02EF9C, 0x02EFB8}, 0x02EFCC, 0x02F154,
     {0x02F376, 0x02F390}, {0x02F3AA, 0x02F3C6, 0x02F3E2}, 0x02F7DA,
     {0x02F9A2, 0x02F9BC, 0x02F9D6}, 0x2E, 127, 95, 0},
    // copy 4 (0x0313FE)
    {0x031412, 0x031462, 0x031474, {0x0315BC, 0x0315D8, 0x0315F4}, 0x031608, 0x031790,
     {0x031956, 0x031970}, {0x03198A, 0x0319A6, 0x0319C2}, 0x031DBA,
     {0x031F82, 0x031F9C, 0x031FB6}, 0x35, 95, 127, 0},
    // copy 5 (0x0320AC)
    {0x0320C0, 0x032110, 0x032122, {0x03226A, 0x032286, 0x0322A2}, 0x0322B6, 0x03243E,
     {0x032604, 0x03261E}, {0x032638, 0x032654, 0x032670}, 0x032A68,
     {0x032C32, 0x032C4C, 0x032C66}, 0x43, 95, 127, 0},
};

// panel_sequences.cpp: the routines that read the copy's ROM data.
void panel_box_wipe_in(M68kRegs& r, const PanelCopy& c, field_steps::Imm16 box_time);
void panel_box_show(M68kRegs& r, const PanelCopy& c);
void panel_box_wipe_out(M68kRegs& r, const PanelCopy& c);
void panel_block_start(M68kRegs& r, const PanelCopy& c);
void panel_block_text_start(M68kRegs& r, const PanelCopy& c);
void panel_slide9_start(M68kRegs& r, const PanelCopy& c, field_steps::Imm8 sound);
void panel_strip_wipe_in(M68kRegs& r, const PanelCopy& c, field_steps::Imm16 strip_time);
void panel_strip_show(M68kRegs& r, const PanelCopy& c, rt::Imm16 end_spawn);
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
void set_line_states(uint32_t first, field_steps::Imm32 count,
                     field_steps::Imm8 value);
void set_line_speeds(uint32_t first, field_steps::Imm32 count,
                     field_steps::Imm32 value);
// cmpi.w #limit,line_fx_position + 4 * line (its whole word); bcs.s: true when it is at the
// limit or beyond.
bool line_reached(uint32_t line, field_steps::Imm16 limit);
// tst.w hud_jobs_hold; bne.s: true while the drawing routines may act.
bool panel_gate_open();

} // namespace panel
