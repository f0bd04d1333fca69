// The players' steps of the ending: each present player, on its own slot, is placed by rank,
// shows its pose and result panel, and the players not ranked first are covered by a band; the
// player ranked first scrolls the view to itself and, with a high enough score, is replaced by
// a picture of sprites. The steps are timed by the slot's step timer.
#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/flow/local.h"
#include "game/objects/object_slot.h"
#include "game/objects/objects.h"
#include "game/players/player_record.h"
#include "game/routine.h"
#include "game/text/text.h"

using namespace flow_rt;
using namespace ending;
using rt::charge;
using rt::read16;
using rt::write16;

namespace {

constexpr uint32_t ending_position_table = 0x076AFA;
constexpr uint32_t result_block_table = 0x076B3C;
constexpr uint32_t stand_sprite_table = 0x076B36;
constexpr uint32_t ending_record_table = 0x076EEA;
constexpr uint32_t pose_sprite_table = 0x076C1A;
constexpr uint32_t panel_column_table = 0x076C96;
constexpr uint32_t result_text_table = 0x076CA0;
constexpr uint32_t winner_picture_list = 0x076F2C;
constexpr uint32_t winner_own_sprite_table = 0x076F90;
constexpr uint16_t winner_tile_block = 0x2F8;
constexpr uint32_t picture_first_slot = object_groups[3].first; // the first slot of pool 3
constexpr uint16_t picture_handler_id = 0x320;

uint16_t field(uint32_t s, uint32_t f) {
    uint16_t v = read16(s + f);
    charge(12);
    return v;
}
void set_field(uint32_t s, uint32_t f, uint16_t v) {
    write16(s + f, v);
    charge(12);
}
void next_state(uint32_t s, uint16_t by) {
    set_field(s, player_ending::state, uint16_t(field(s, player_ending::state) + by));
}

// The player's byte offsets into word and long tables, from its handler id.
uint32_t word_index(uint32_t s) { return uint32_t(uint16_t(field(s, slot::handler_id) - 4)) >> 1; }
uint32_t long_index(uint32_t s) { return uint16_t(field(s, slot::handler_id) - 4); }

uint32_t player_score(uint32_t s) {
    uint32_t record = rt::data32(ending_record_table + long_index(s));
    charge(18);
    uint32_t score = rt::read32(record + player_record::score);
    charge(16);
    return score;
}

// The result code used for the pose and the text: with exactly two players a 2 is taken as 3.
uint16_t shown_code(uint32_t s) {
    uint16_t code = field(s, player_ending::result_code);
    charge(20); // cmpi.w #2,ending_player_count
    if (ram_read16(ending_player_count) == 2 && code == 2) code = 3;
    return code;
}

void draw_block(uint16_t block, bool erase) {
    uint32_t a3 = 0;
    charge(4);
    charge_jsr_abs_l();
    if (erase) erase_tile_block_pf1(block, a3);
    else draw_tile_block_pf1(block, a3);
}

void set_cursor(uint16_t row, uint16_t column) {
    rt::store_word(text::text_cursor_row, row);
    ram_write16(text::text_cursor_col, column);
    charge(16); // move.w d0,text_cursor_col
}

void print_big(uint32_t text_address) {
    uint32_t a0 = text_address, a1 = 0;
    charge(12);
    charge_jsr_abs_l();
    text_print_big(a0, a1);
}

bool timer_acts(uint32_t s) {
    uint16_t before = field(s, player_ending::timer);
    set_field(s, player_ending::timer, uint16_t(before - 1));
    return !charge_branch_byte(before != 0);
}

void reset_panel(uint32_t s) {
    set_field(s, player_ending::timer, 0);
    set_field(s, player_ending::list_index, 0);
}

uint16_t panel_column(uint32_t s) {
    uint16_t column = rt::data16(panel_column_table + field(s, player_ending::panel_offset));
    charge(14);
    return column;
}

// One turn of a panel step. False while the list goes on (a tile was filled, or the timer did
// not act); true when the list's end word was read and the end action is due.
bool panel_turn(uint32_t s, uint16_t reload, uint16_t row, uint16_t column, uint32_t list,
                uint16_t rows, uint16_t columns, bool fill) {
    if (!timer_acts(s)) return false;
    set_field(s, player_ending::timer, reload);
    set_cursor(row, column);
    uint16_t index = field(s, player_ending::list_index);
    uint16_t tile = rt::data16(list + index);
    charge(14);
    if (charge_branch_byte(tile == 0)) return true;
    set_field(s, player_ending::list_index, uint16_t(index + 2));
    if (fill) {
        uint32_t a0 = 0;
        charge(4 + 4);
        charge_jsr_abs_l();
        text_fill_at_cursor(rows, columns, tile, a0);
    }
    return false;
}

bool ranked_first(uint32_t s) {
    charge(8);
    return field(s, player_ending::rank) == 1;
}

void player_ending_place(uint32_t s) {
    uint16_t n = ram_read16(ending_player_count);
    charge(16);
    uint32_t list = rt::data32(ending_position_table + 4 * uint16_t(n - 1));
    charge(18);
    uint32_t record = list + 8 * uint16_t(field(s, player_ending::rank) - 1);
    charge(10 + 8);
    set_field(s, player_ending::panel_offset, rt::data16(record + 4));
    write16(s + slot::y, rt::data16(record));
    charge(12);
    write16(s + slot::x, 0x950);
    charge(12);
    if (!charge_branch_byte(n != 1)) {
        uint32_t score = player_score(s);
        uint16_t code = 3;
        if (score >= 0x00500000) code = 2;
        if (score >= 0x00750000) code = 1;
        charge(2 * (14 + 10));
        set_field(s, player_ending::result_code, code);
    }
    uint32_t blocks = rt::data32(result_block_table + 2 * field(s, player_ending::panel_offset));
    charge(18);
    uint16_t code = field(s, player_ending::result_code);
    set_field(s, player_ending::result_block, rt::data16(blocks + 2 * uint16_t(code - 1)));
    draw_block(rt::data16(record + 6), false);
    set_field(s, slot::sprite_code, rt::data16(stand_sprite_table + word_index(s)));
    next_state(s, 4);
}

void player_ending_pose(uint32_t s) {
    reset_panel(s);
    draw_block(field(s, player_ending::result_block), false);
    uint32_t list = rt::data32(pose_sprite_table + 4 * uint16_t(shown_code(s) - 1));
    charge(18);
    set_field(s, slot::sprite_code, rt::data16(list + word_index(s)));
    set_field(s, slot::x, uint16_t(field(s, slot::x) + 0x30));
    set_field(s, slot::y, uint16_t(field(s, slot::y) - 4));
    next_state(s, 4);
}

void player_ending_open_result_panel(uint32_t s) {
    uint16_t column = panel_column(s);
    if (!panel_turn(s, 7, 1, column, panel_open_tiles, 9, 3, true)) return;
    charge(4 + 4);
    charge_jsr_abs_l();
    text_draw_frame(9, 3);
    set_cursor(2, uint16_t(column + 1));
    uint32_t text_address = rt::data32(result_text_table + 4 * uint16_t(shown_code(s) - 1));
    charge(18);
    print_big(text_address);
    set_field(s, player_ending::timer, 0x100);
    set_field(s, player_ending::list_index, 0);
    next_state(s, 4);
}

void player_ending_close_result_panel(uint32_t s) {
    if (!panel_turn(s, 7, 1, panel_column(s), panel_close_tiles, 9, 3, true)) return;
    reset_panel(s);
    next_state(s, 4);
}

void player_ending_open_band(uint32_t s) {
    bool first = ranked_first(s);
    if (!panel_turn(s, 7, 0, panel_column(s), panel_open_tiles, 31, 9, !first)) return;
    reset_panel(s);
    if (!first) {
        draw_block(field(s, player_ending::result_block), true);
        set_field(s, slot::sprite_code, 0);
    }
    next_state(s, 4);
}

void player_ending_close_band(uint32_t s) {
    bool first = ranked_first(s);
    if (!panel_turn(s, 7, 0, panel_column(s), panel_close_tiles, 31, 9, !first)) return;
    reset_panel(s);
    next_state(s, first ? 4 : 8);
}

void player_ending_scroll_to_winner(uint32_t s) {
    uint16_t scroll = ram_read16(fixed_scroll_2_y);
    charge(16);
    if (!charge_branch_byte(rt::lo_w(field(s, slot::y) - scroll, 0xD0))) {
        uint8_t b = ram_read8(ending_winner_ready);
        ram_write8(ending_winner_ready, uint8_t(b | 0x01));
        charge(24); // bset #0,abs.l
        set_field(s, player_ending::state, 0x40);
        return;
    }
    ram_write16(fixed_scroll_2_y, uint16_t(scroll - 1));
    charge(20); // subq.w #1,abs.l
}

void player_ending_check_top_score(uint32_t s) {
    charge(14 + 10);
    if (!charge_branch_byte(player_score(s) >= 0x01000000)) {
        set_field(s, player_ending::state, 60);
        return;
    }
    reset_panel(s);
    set_field(s, player_ending::state, 68);
}

void player_ending_show_winner_picture(uint32_t s) {
    if (!panel_turn(s, 5, 0, 26, panel_open_tiles, 31, 9, true)) return;
    reset_panel(s);
    set_field(s, slot::sprite_code, 0);
    rt::store_word(fixed_scroll_2_y, 0x8C0);
    draw_block(field(s, player_ending::result_block), true);
    draw_block(winner_tile_block, false);
    copy_palette_block(0x0EFA00, 0x380400);
    copy_palette_block(0x0EEA00, 0x381000);
    copy_palette_block(0x0EEE00, 0x381400);
    uint32_t slot_address = picture_first_slot;
    for (uint32_t entry = winner_picture_list;; entry += 4) {
        uint16_t code = rt::data16(entry + 2);
        rt::write16(slot_address + slot::handler_id, picture_handler_id);
        rt::write16(slot_address + slot::sprite_code, code);
        charge(12 + 12 + 14);
        if (charge_branch_byte(code == 0)) break;
        rt::write16(slot_address + slot::x, rt::data16(entry));
        rt::write16(slot_address + slot::y, 0x998);
        rt::write16(slot_address + slot::view_extent_x, 0x0020); // both view extents
        charge(14 + 12 + 12 + 12);
        slot_address += object_slot_size;
        charge(8);
        charge_bra();
    }
    rt::write16(slot_address + slot::sprite_code,
                rt::data16(winner_own_sprite_table + word_index(s)));
    rt::write16(slot_address + slot::x, 0x980);
    rt::write16(slot_address + slot::y, 0x998);
    rt::write16(slot_address + slot::view_extent_x, 0x0020); // both view extents
    charge(14 + 3 * 12);
    next_state(s, 4);
}

void player_ending_close_winner_band(uint32_t s) {
    if (!panel_turn(s, 5, 0, 26, panel_close_tiles, 31, 9, true)) return;
    reset_panel(s);
    set_field(s, player_ending::state, 60);
}

} // namespace

void run_player_ending_step(uint32_t a0) {
    uint16_t state = field(a0, player_ending::state);
    charge(18); // the jump through the state table
    switch (state) {
    case 4: player_ending_place(a0); break;
    case 12:
    case 16: player_ending_pose(a0); break;
    case 24:
    case 28:
    case 32: player_ending_open_result_panel(a0); break;
    case 36: player_ending_close_result_panel(a0); break;
    case 44:
    case 48: player_ending_open_band(a0); break;
    case 52: player_ending_close_band(a0); break;
    case 56: player_ending_scroll_to_winner(a0); break;
    case 64: player_ending_check_top_score(a0); break;
    case 68: player_ending_show_winner_picture(a0); break;
    case 72: player_ending_close_winner_band(a0); break;
    default: break;
    }
    cycle_charge_return();
}
