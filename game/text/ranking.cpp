// The ranking screen after every game and demo: a fixed picture on the back layers, a title
// and five groups of three ranking lines, a few sprites and a colour script; a hold, a roll
// of the text layer by one pixel a frame that prints further texts and lines into the columns
// coming into view, a second hold and the wipe.
#include <iterator>

#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/objects/objects.h"
#include "game/playfield/playfield.h"
#include "game/routine.h"
#include "game/text/local.h"
#include "game/text/text.h"

using namespace rt;
using namespace text;
using namespace text_steps;

namespace {

// ROM data of the screen.
constexpr uint32_t title_text = 0x06A76E;
constexpr uint32_t line_layout = 0x06A844;   // 8 bytes per line: row, column, tile list
constexpr uint32_t roll_texts = 0x06A8EC;    // 20 longs: string addresses, or 0
constexpr uint32_t roll_line_text = 0x06A954;
constexpr uint32_t sprite_list = 0x06AA66;   // sprite code word, y word; ends at code 0
constexpr uint32_t colour_script = 0x06AC52; // byte pairs: duration, list offset
constexpr uint32_t colour_lists = 0x06AC7C;  // longs: palette group list addresses

constexpr uint32_t fixed_scroll_1_y = core::fixed_scroll_1_x + 2;
constexpr uint32_t sprite_slots = object_groups[3].first;
constexpr uint16_t roll_start = 0x06BF, roll_end = 0x04C0;

struct Group {
    rt::Imm16 column;
    uint32_t heading;
    bool starts;          // the group sets its first line index
    rt::Imm16 first;      // line indices: the first
    rt::Imm16 end;        // and one past the last
};

constexpr Group groups[5] = {
    {58, 0x06A786, true, 3, 6},  {46, 0x06A7A4, true, 0, 3},   {34, 0x06A7E8, true, 6, 9},
    {22, 0x06A7CA, false, 9, 12}, {10, 0x06A802, false, 12, 15},
};

void wait_one_frame() {
    uint32_t d0 = 0;
    charge_jsr_abs_l();
    wait_frame_and_check_start(d0);
}

// The set-up's copies: three palette blocks and four tile blocks.
void copy_screen_blocks() {
    static constexpr uint32_t palettes[3][2] = {
        {0x0EB800, 0x380400}, {0x0EBA00, 0x380800}, {0x0EBE00, 0x381800}};
    for (const auto& p : palettes) {
        uint32_t a0 = p[0], a1 = p[1];
        charge(12 + 12); // lea palette,a0; lea target,a1
        charge_jsr_abs_l();
        copy_1k_block(a0, a1);
    }
    static constexpr uint32_t blocks[4][2] = {{0x0C2A00, 0x202000},
                                              {0x0C2C00, 0x202020},
                                              {0x0C2E00, 0x208000},
                                              {0x0C3200, 0x208020}};
    for (const auto& b : blocks) {
        uint32_t a0 = b[0], a1 = b[1];
        charge(4 + 4 + 12 + 12); // moveq #15,d0; moveq #7,d1; lea source,a0; lea destination,a1
        charge_jsr_abs_l();
        copy_tile_block(15, 7, a0, a1);
    }
}

// A count counted down, its old value tested: true when it was 0 (the count has run out).
bool count_down(uint32_t timer) {
    uint16_t t = ram_read16(timer);
    ram_write16(timer, uint16_t(t - 1));
    charge(16 + 4 + 16); // move.w abs,d0; subq.w #1,d0 (flags of the old value); move.w d0,abs
    return !bne_s(t != 0);
}

} // namespace

void ranking_screen() {
    or_byte(core::fixed_scroll_camera_select, 0x01);
    and_byte(tilemap_stream::playfield_scroll_flags, 0xF7);
    charge_jsr_abs_l();
    build_draw_order_table();
    store_word(core::layer2_follows_camera, 0xFFFF);
    store_word(core::vblank_scroll_job, 0);
    store_long(ranking_colour_pos, 0); // the colour script's four bytes
    store_word(palette_bank, 24);
    store_word(camera::camera_x, 0);
    store_word(camera::camera_y, 0);
    bus_write16(layer_ctrl_a2, 0x2101);
    charge(20); // move.w #$2101,layer_ctrl_a2
    bus_write16(layer_ctrl_b2, 0x3111);
    charge(20); // move.w #$3111,layer_ctrl_b2
    copy_screen_blocks();
    charge_jsr_abs_l();
    clear_line_scroll();
    charge_bsr_w();
    place_ranking_sprites();
    uint32_t a0 = 0, d0 = 0; // the clear's registers, which this routine keeps no value in
    charge_jsr_abs_l();
    clear_text_tilemap(a0, d0);
    wait_one_frame();

    store_word(core::fixed_scroll_mode, 0xFFFF);
    store_long(flow::stage_script_base, 0x0000E626);
    store_word(flow::stage_script_step, 0);
    store_word(core::fixed_scroll_1_x, 0);
    store_word(fixed_scroll_1_y, roll_start);
    store_word(ranking_line_index, 0);
    store_word(ranking_roll_offset, 0);
    store_word(ranking_roll_column, 62);
    store_byte(ranking_phase, 0);

    set_cursor(11, 61);
    charge(12); // lea title_text,a0
    charge_jsr_abs_l();
    text_print(title_text);
    // The five groups are written out one after the other, each with its own immediates.
    rt::unrolled<std::size(groups)>([]<size_t I>() {
        constexpr const Group& g = groups[I];
        set_cursor(7, g.column);
        charge(12); // lea heading,a0
        charge_jsr_abs_l();
        text_print(g.heading);
        store_word(ranking_rank_number, 0);
        if constexpr (g.starts) store_word(ranking_line_index, g.first);
        for (;;) {
            charge_bsr_w();
            draw_ranking_line();
            uint16_t n = ram_read16(ranking_line_index);
            charge(20); // cmpi.w #end,abs
            if (!bcs_s(n < g.end.value)) break;
        }
    });
    store_word(ranking_rank_number, 0);
    store_word(ranking_timer, 64);
    store_byte(ranking_done, 0);

    for (;;) {
        wait_one_frame();
        charge_jsr_abs_l();
        sort_draw_order();
        charge_jsr_abs_l();
        build_sprite_lists();
        charge_bsr_w();
        step_ranking_screen();
        charge(20); // btst #0,ranking_done
        if (!beq_s((ram_read8(ranking_done) & 1) == 0)) break;
    }
    cycle_charge_return();
}

void draw_ranking_line() {
    uint16_t n = ram_read16(ranking_line_index);
    charge(16); // move.w ranking_line_index,d0
    ram_write16(ranking_line_index, uint16_t(n + 1));
    charge(20); // addq.w #1,abs
    uint16_t rank = uint16_t(ram_read16(ranking_rank_number) + 1);
    ram_write16(ranking_rank_number, rank);
    charge(20); // addq.w #1,ranking_rank_number
    uint32_t layout = word_indexed(line_layout, 8u * n);
    charge(12 + 12 + 8); // lsl.w #3,d0; lea table,a0; adda.w d0,a0
    uint8_t row = read8(layout), column = read8(layout + 1);
    ram_write16(text_cursor_row, row);
    ram_write16(text_cursor_col, column);
    // moveq #0,d1; move.b (a0),d1; move.w d1,text_cursor_row;
    // moveq #0,d1; move.b 1(a0),d1; move.w d1,text_cursor_col
    charge(4 + 8 + 16 + 4 + 12 + 16);
    uint32_t a1 = 0;
    charge(4 + 16 + 8); // moveq #$30,d0; add.b rank+1,d0; move.w #$1000,d1
    charge_jsr_abs_l();
    text_put_big_char_c_at_cursor(0x30 + (rank & 0xFF), 0x1000, a1);
    uint32_t list = layout + 2;
    charge(8); // addq.l #2,a0
    charge_jsr_abs_l();
    text_put_tiles(list, a1);
    a1 += 256;
    charge(8); // lea 256(a1),a1
    uint32_t name = word_indexed(core::ranking_table, ranking_entry_size * n);
    charge(14 + 12 + 8); // lsl.w #4,d0; lea table,a0; adda.w d0,a0
    uint32_t a0 = name;
    charge_jsr_abs_l();
    text_print_big_c_at(a0, a1);
    a1 += 256;
    charge(8); // lea 256(a1),a1
    charge(4 + 8); // moveq #$24,d0; move.w #$1000,d1
    charge_jsr_abs_l();
    text_put_char(0x24, 0x1000, a1);
    uint32_t score = read32(name + 8);
    charge(16 + 16); // move.l 8(a0),d0; lsl.l #4,d0
    charge(8); // move.w #$1000,d1
    charge_jsr_abs_l();
    text_print_bcd8(score << 4, 0x1000, a1);
    cycle_charge_return();
}

void place_ranking_sprites() {
    charge_jsr_abs_l();
    clear_object_slots();
    uint32_t record = sprite_list, slot = sprite_slots;
    charge(12 + 12); // lea sprite_list,a0; lea sprite_slots,a1
    for (;;) {
        write16(slot + slot::handler_id, 0x320);
        charge(12); // move.w #$320,(a1)
        write16(slot + slot::x, 128);
        charge(16); // move.w #128,8(a1)
        write8(slot + slot::view_extent_y, 0x20);
        charge(16); // move.b #$20,$17(a1)
        write16(slot + slot::sprite_code, read16(record));
        charge(16); // move.w (a0)+,$26(a1)
        write16(slot + slot::y, read16(record + 2));
        charge(16); // move.w (a0)+,$C(a1)
        record += 4;
        slot += object_slot_size;
        charge(8); // lea $60(a1),a1
        uint16_t next = read16(record);
        charge(8); // tst.w (a0)
        if (!bne_s(next != 0)) break;
    }
    cycle_charge_return();
}

void step_ranking_colours() {
    charge(20); // btst #0,abs
    if (!bne_s((ram_read8(ranking_colour_started) & 1) != 0)) {
        or_byte(ranking_colour_started, 0x01);
        charge(4 + 12); // moveq #0,d0; lea table,a0
        charge_jsr_abs_l();
        apply_palette_group_list_lo_indexed(0, colour_lists);
    }
    uint8_t t = ram_read8(ranking_colour_timer);
    ram_write8(ranking_colour_timer, uint8_t(t - 1));
    // move.b ranking_colour_timer,d0; subq.b #1,d0; move.b d0,ranking_colour_timer
    charge(16 + 4 + 16);
    if (bne_s(t != 0)) return cycle_charge_return();
    uint32_t p = ram_read8(ranking_colour_pos);
    charge(4 + 16 + 12); // moveq #0,d0; move.b abs,d0; lea script,a0
    uint8_t d = read8(colour_script + p);
    ram_write8(ranking_colour_timer, d);
    charge(14 + 16); // move.b 0(a0,d0.w),d1; move.b d1,ranking_colour_timer
    if (!bne_s(d != 0)) {
        ram_write8(ranking_colour_pos, 0);
        charge(20); // clr.b ranking_colour_pos
        p = 0;
        charge(4); // moveq #0,d0
        ram_write8(ranking_colour_timer, read8(colour_script));
        charge(28); // move.b colour_script,ranking_colour_timer
    }
    ram_write8(ranking_colour_pos, uint8_t(p + 2));
    charge(4 + 16); // addq.b #2,d1; move.b d1,abs
    uint8_t offset = read8(colour_script + 1 + p);
    charge(4 + 14 + 12); // moveq #0,d0; move.b 1(a0,d0.w),d0; lea lists,a0
    charge_jsr_abs_l();
    apply_palette_group_list_lo_indexed(offset, colour_lists);
    cycle_charge_return();
}

void step_ranking_screen() {
    charge_bsr_w();
    step_ranking_colours();
    charge(20); // btst #0,ranking_phase
    if (!bne_s((ram_read8(ranking_phase) & 1) != 0)) {
        if (!count_down(ranking_timer)) return cycle_charge_return();
        or_byte(ranking_phase, 0x01);
    }
    charge(20); // btst #1,ranking_phase
    if (!bne_s((ram_read8(ranking_phase) & 2) != 0)) {
        charge_bsr_w();
        roll_ranking_text();
        return cycle_charge_return();
    }
    if (!count_down(ranking_timer)) return cycle_charge_return();
    charge_jsr_abs_l();
    wipe_screen_and_clear_layers();
    bus_write16(core::cleared_entry + 2, 0);
    charge(20); // clr.w cleared_entry+2
    bus_write16(core::cleared_entry, 0);
    charge(20); // clr.w cleared_entry
    charge_jsr_abs_l();
    reset_scroll_registers();
    store_long(flow::stage_script_base, 0x0000E622);
    or_byte(ranking_done, 0x01);
    charge_jsr_abs_l();
    clear_object_slots();
    cycle_charge_return();
}

void roll_ranking_text() {
    uint16_t s = ram_read16(fixed_scroll_1_y);
    uint16_t t = uint16_t(s - 1);
    charge(16 + 4 + 4); // move.w abs,d0; move.w d0,d1; subq.w #1,d1
    charge(8); // cmpi.w #$4C0,d1
    if (!bcc_s(t >= roll_end)) {
        or_byte(ranking_phase, 0x02);
        store_word(ranking_timer, 128);
        return cycle_charge_return();
    }
    ram_write16(fixed_scroll_1_y, t);
    charge(16); // move.w d1,fixed_scroll_1_y
    charge(8 + 8 + 4); // andi.w #$FFF0,dn; andi.w #$FFF0,dn; cmp.w dn,dn
    if (beq_s((t & 0xFFF0) == (s & 0xFFF0))) return cycle_charge_return();
    uint16_t m = ram_read16(ranking_roll_offset);
    charge(16 + 8); // move.w ranking_roll_offset,d0; cmpi.w #$50,d0
    if (bcc_s(m >= 0x50)) return cycle_charge_return();
    ram_write16(text_cursor_row, 3);
    charge(20); // move.w #3,text_cursor_row
    ram_write16(text_cursor_col, ram_read16(ranking_roll_column));
    charge(28); // move.w ranking_roll_column,text_cursor_col
    uint32_t a = read32(word_indexed(roll_texts, m));
    charge(12 + 18); // lea roll_texts,a0; move.l 0(a0,d0.w),d1
    if (!beq_s(a == 0)) {
        charge(4); // movea.l d1,a0
        charge_jsr_abs_l();
        text_print(a);
        charge_bra();
    } else {
        charge(12); // lea roll_line_text,a0
        charge_jsr_abs_l();
        text_print(roll_line_text);
        charge_bsr_w();
        draw_ranking_line();
    }
    ram_write16(ranking_roll_offset, uint16_t(m + 4));
    charge(20); // addq.w #4,ranking_roll_offset
    ram_write16(ranking_roll_column, uint16_t(ram_read16(ranking_roll_column) - 2));
    charge(20); // subq.w #2,ranking_roll_column
    cycle_charge_return();
}
