// The objects that draw the results scene: each player's panel, which drops into place and
// prints the player's number beside it with its sprite chosen by the player's result; the two
// companion sprites that stay on a panel; the result mark that animates on a panel; and the two
// halves of the backdrop at the top of the view. They follow the sequencer through the results
// block of work RAM and never end by themselves.
#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/flow/results.h"
#include "game/flow/results_steps.h"
#include "game/objects/object_slot.h"
#include "game/objects/objects.h"
#include "game/objects/port_guards.h"
#include "game/playfield/playfield.h"
#include "game/players/player_record.h"
#include "game/routine.h"
#include "game/text/text.h"

using namespace results;
using results_steps::final_scene;
using rt::charge;

namespace {

using results_steps::Imm16;

constexpr uint16_t panel_drop_steps = 0x1D;
constexpr uint16_t companion_b_shown = 0x04AC;
constexpr uint32_t number_column = 0x13;
// The sequencer's state in which the panels make their entry (results_choose_path).
constexpr uint16_t entry_state = 8;

uint16_t word(uint32_t a0, uint32_t off) { return ram_read16(a0 + off); }
// move.w #v,d16(a0) (16): a constant into a word field.
void set_word(uint32_t a0, uint32_t off, Imm16 v) {
    ram_write16(a0 + off, v.value);
    charge(16); // move.w #v,d16(a0)
}
// move.w dn,d16(a0) (12): a value of a register into a word field.
void set_word_reg(uint32_t a0, uint32_t off, uint16_t v) {
    ram_write16(a0 + off, v);
    charge(12); // move.w d1,d16(a0)
}
// move.w d16(a1),d16(a0) (20): a word field copied from another slot's.
void copy_word(uint32_t a0, uint32_t to, uint32_t from_slot, uint32_t from) {
    ram_write16(a0 + to, ram_read16(from_slot + from));
    charge(20); // move.w d16(a1),d16(a0)
}
uint16_t camera_x_whole() { return ram_read16(camera::camera_x); }
uint16_t camera_y_whole() { return ram_read16(camera::camera_y); }
uint16_t x_of(uint32_t a) { return rt::read16(a + slot::x); }
uint16_t y_of(uint32_t a) { return rt::read16(a + slot::y); }

void set_sprite(uint32_t a0, Imm16 code) { set_word(a0, slot::sprite_code, code); }
void set_attr(uint32_t a0, rt::Imm8 v) {
    ram_write8(a0 + slot::sprite_attr, v.value);
    charge(16); // move.b #v,$14(a0)
}
void set_extents(uint32_t a0) { set_word(a0, slot::view_extent_x, 0x7F7F); }

void draw_key_max(uint32_t a0) {
    uint32_t d7 = 0;
    charge_jsr_abs_l();
    set_draw_key_max(d7, a0);
}
void draw_key_from_y(uint32_t a0) {
    uint32_t d6 = 0, d7 = 0;
    charge_jsr_abs_l();
    set_draw_key_from_y(d6, d7, a0);
}

// The table of the cabinet: the three-player one or the two-player one, into a1.
uint32_t cabinet_table(uint32_t three_table, uint32_t two_table) {
    uint8_t cabinet = ram_read8(core::three_player_cabinet);
    charge(16); // tst.b three_player_cabinet
    if (!beq_s(rt::tst_b(cabinet))) {
        charge(12); // lea three_table,a1
        charge_bra();
        return three_table;
    }
    charge(12); // lea two_table,a1
    return two_table;
}

// The panel's player offset (0, 4, 8) and bit number (0-2).
uint16_t panel_offset(uint32_t a0) { return word(a0, display_field::player); }
// The entry of a table at the panel's player offset, a word index that sign-extends.
uint32_t panel_entry(uint32_t table, uint32_t a0) { return word_indexed(table, panel_offset(a0)); }
uint32_t panel_bit(uint32_t a0) {
    charge(12 + 10 + 8); // move.w $30(a0),d0; lsr.w #2,d0; andi.w #7,d0
    return (panel_offset(a0) >> 2) & 7;
}

bool sequencer_entering() {
    charge(20); // cmpi.w #8,$FEEF90
    return !bne_s(ram_read16(sequencer_slot + sequencer_field::state) != entry_state);
}

// The state dispatch through a table of word offsets: true when the state is at most `last`
// and its routine runs.
bool dispatch(uint16_t state, rt::Imm16 last) {
    charge(12 + 8); // move.w state(a0),d0; cmpi.w #last,d0
    if (bhi_s(state > last.value)) return false;
    charge(14 + 14); // move.w table(pc,d0.w),d0; jmp table(pc,d0.w)
    return true;
}

// Counter +0x32 down; while it was non-zero the panel moves 4 down. True when it was 0: the
// panel is put on its resting y.
bool drop_step(uint32_t a0) {
    uint16_t before = word(a0, display_field::counter);
    ram_write16(a0 + display_field::counter, uint16_t(before - 1));
    charge(16); // subq.w #1,$32(a0)
    if (!bcs_s(rt::lo_w(before, 1))) { // bcs.s: it was 0
        ram_write16(a0 + slot::y, uint16_t(word(a0, slot::y) + 4));
        charge(16); // addq.w #4,$C(a0)
        return false;
    }
    set_word(a0, slot::y, panel_rest_y);
    return true;
}

void panel_setup(uint32_t a0) {
    uint32_t table = cabinet_table(panel_places_three, panel_places_two);
    uint32_t entry = panel_entry(table, a0);
    charge(12); // move.w $30(a0),d0
    uint8_t dx = rt::data8(entry), dy = rt::data8(entry + 1);
    charge(4 + 14); // moveq #0,d1; move.b 0(a1,d0.w),d1
    charge(4 + 14); // moveq #0,d2; move.b 1(a1,d0.w),d2
    charge(16 + 4); // move.w camera_x,d3; add.w d1,d3
    set_word_reg(a0, slot::x, uint16_t(camera_x_whole() + dx));
    charge(16 + 4); // move.w camera_y,d3; sub.w d2,d3
    set_word_reg(a0, slot::y, uint16_t(camera_y_whole() - dy));
    ram_write16(a0 + display_field::base_sprite, rt::data16(entry + 2));
    charge(22); // move.w 2(a1,d0.w),$38(a0)
    set_sprite(a0, 0x000F);
    draw_key_max(a0);
    set_attr(a0, 0);
    set_word(a0, display_field::counter, panel_drop_steps);
    set_extents(a0);
    uint32_t p = panel_bit(a0);
    charge(16); // btst d0,results_players
    if (beq_s(((ram_read8(results::players) >> p) & 1) == 0)) {
        set_word(a0, display_field::state, 16);
        return;
    }
    set_word(a0, display_field::state, 4);
    uint32_t cell = rt::data32(panel_entry(panel_cells, a0));
    charge(12 + 12 + 18); // lea panel_cells,a1; move.w $30(a0),d0; movea.l 0(a1,d0.w),a1
    rt::write32(cell, a0);
    charge(12); // move.l a0,(a1)
}

// The companion B two slots on shows its sprite, and the panel takes its next state.
void panel_enter(uint32_t a0, Imm16 next_state) {
    set_word(a0 + 2 * object_slot_size, slot::sprite_code, companion_b_shown);
    set_word(a0, display_field::state, next_state);
}

void panel_wait_show(uint32_t a0) {
    if (!sequencer_entering()) return;
    copy_word(a0, slot::sprite_code, a0, display_field::base_sprite); // move.w $38(a0),$26(a0)
    panel_enter(a0, 8);
}

void panel_drop(uint32_t a0) {
    if (drop_step(a0)) set_word(a0, display_field::state, 12);
}

void panel_show(uint32_t a0) {
    uint32_t p = panel_bit(a0);
    uint8_t mask = ram_read8(redraw_mask);
    charge(16); // btst d0,redraw_mask
    if (!beq_s(((mask >> p) & 1) == 0)) {
        ram_write8(redraw_mask, uint8_t(mask & ~(1u << p)));
        charge(20); // bclr d0,redraw_mask
        uint32_t entry = panel_entry(cabinet_table(panel_numbers_three, panel_numbers_two), a0);
        uint32_t colour = rt::data16(entry), row = rt::data16(entry + 2);
        charge(12 + 14 + 14); // move.w $30(a0),d4; move.w 0(a1,d4.w),d1; move.w 2(a1,d4.w),d2
        uint32_t value = ram_read32(panel_entry(shown_values, a0));
        charge(12 + 18 + 4); // lea shown_values,a2; move.l 0(a2,d4.w),d0; moveq #$13,d3
        uint8_t flags = ram_read8(display_flags);
        charge(20); // btst #0,display_flags
        if (!beq_s(rt::btst_flag(flags & 0x01))) {
            charge_jsr_abs_l();
            text_print_bcd_small(value, colour, row, number_column);
            charge_bra();
        } else {
            charge_jsr_abs_l();
            text_print_bcd_pairs(value, colour, row, number_column);
        }
    }
    charge(4 + 12); // moveq #0,d2; lea $FEEFA0,a1
    uint8_t result = ram_read8(sequencer_slot + sequencer_field::result + p);
    charge(14); // move.b 0(a1,d0.w),d1
    uint16_t k = 0;
    if (!beq_s(result == 0)) {
        uint8_t hide = ram_read8(mark_hide_mask);
        charge(16); // btst d0,mark_hide_mask
        if (!bne_s(rt::btst_flag(hide & (1u << p)))) {
            k = 1;
            charge(4 + 8); // moveq #1,d2; cmpi.b #1,d1
            if (!beq_s(result == passed)) {
                k = uint16_t(0x920 + result);
                charge(8 + 4); // move.w #$920,d2; add.b d1,d2
            }
        }
    }
    charge(12 + 4); // move.w $38(a0),d1; add.w d2,d1
    set_word_reg(a0, slot::sprite_code, uint16_t(word(a0, display_field::base_sprite) + k));
    draw_key_from_y(a0);
}

void panel_wait_absent(uint32_t a0) {
    if (!sequencer_entering()) return;
    charge(12 + 8); // move.w $38(a0),d1; addi.w #$920,d1
    set_word_reg(a0, slot::sprite_code, uint16_t(word(a0, display_field::base_sprite) + 0x920));
    panel_enter(a0, 20);
}

void panel_wait_join(uint32_t a0) {
    uint32_t p = panel_bit(a0);
    charge(16); // btst d0,active_players_mask
    if (beq_s(((ram_read8(players::active_players_mask) >> p) & 1) == 0)) return;
    uint32_t hud = text::hud_job_request + 3;
    ram_write8(hud, uint8_t(ram_read8(hud) | (1u << p)));
    charge(20); // bset d0,hud_job_request+3
    set_word(a0, display_field::state, 24);
}

void panel_drop_absent(uint32_t a0) {
    if (!drop_step(a0)) return;
    set_word(a0, display_field::state, 28);
    uint32_t row =
        rt::data16(panel_entry(cabinet_table(panel_numbers_three, panel_numbers_two), a0) + 2);
    charge(12 + 14); // move.w $30(a0),d0; move.w 2(a1,d0.w),d0
    ram_write16(text::text_cursor_row, uint16_t(row));
    charge(16); // move.w d0,text_cursor_row
    rt::store_word(text::text_cursor_col, number_column);
    uint32_t text = joining_text, a1 = 0;
    charge(12); // lea joining_text,a0
    charge_jsr_abs_l();
    text_print_small_b(text, a1);
}

// Animation step: the list's word at +0x34 becomes the sprite code; a 0 word restarts the list.
// A list with no non-zero word would restart without end within one frame: it is restarted
// once, and then the sprite code stays 0.
void animation_step(uint32_t a0, uint32_t list) {
    for (int restarts = 0;; ++restarts) {
        uint16_t w = rt::data16(word_indexed(list, word(a0, display_field::list_offset)));
        charge(12 + 14); // move.w $34(a0),d0; move.w 0(a1,d0.w),d1
        set_word_reg(a0, slot::sprite_code, w);
        if (!beq_s(w == 0)) {
            ram_write16(a0 + display_field::list_offset,
                        uint16_t(word(a0, display_field::list_offset) + 2));
            charge(16); // addq.w #2,$34(a0)
            return;
        }
        set_word(a0, display_field::list_offset, 0);
        if (restarts == 1) return;
        charge_bra();
    }
}

// The sequencer's step signal taken: true when it was set.
bool take_signal() {
    uint8_t flags = ram_read8(display_flags);
    ram_write8(display_flags, uint8_t(flags & 0x7F));
    charge(24); // bclr #7,results_display_flags
    return !beq_s(rt::btst_flag(flags & 0x80));
}

// Counter +0x32 down; true in the call in which it was 0 (it is then set to 1 again).
bool every_second_call(uint32_t a0) {
    uint16_t before = word(a0, display_field::counter);
    ram_write16(a0 + display_field::counter, uint16_t(before - 1));
    charge(16); // subq.w #1,$32(a0)
    if (bcc_s(rt::hs_w(before, 1))) return false; // bcc.s: it was not 0
    set_word(a0, display_field::counter, 1);
    return true;
}

void mark_wait(uint32_t a0) {
    if (!take_signal()) return;
    set_word(a0, display_field::state, 8);
    set_word(a0, display_field::counter, 0);
    set_word(a0, display_field::list_offset, 0);
}

void mark_animate(uint32_t a0) {
    if (take_signal()) {
        set_word(a0, display_field::counter, 0);
        set_word(a0, display_field::list_offset, 0);
        set_sprite(a0, 0);
        set_word(a0, display_field::state, 4);
        return;
    }
    if (!every_second_call(a0)) return;
    uint32_t list = rt::data32(word_indexed(mark_lists, ram_read16(anim_select)));
    charge(16 + 12 + 18); // move.w anim_select,d0; lea mark_lists,a1; movea.l 0(a1,d0.w),a1
    animation_step(a0, list);
}

void follow_focus(uint32_t a0) {
    uint16_t focus = ram_read16(focus_player);
    charge(16); // move.w focus_player,d0
    if (beq_s(focus == 0)) return;
    charge_jsr_abs_l();
    results_mark_follow_panel(focus, a0);
}

} // namespace

// 0x04C784: a player's results panel: runs its state (set-up, drop, show, the absent and joining
// panels)
void results_panel_update(uint32_t a0) {
    uint16_t state = word(a0, display_field::state);
    if (dispatch(state, 28)) {
        switch (state) {
        case 0: panel_setup(a0); break;
        case 4: panel_wait_show(a0); break;
        case 8: panel_drop(a0); break;
        case 12: panel_show(a0); break;
        case 16: panel_wait_absent(a0); break;
        case 20: panel_wait_join(a0); break;
        case 24: panel_drop_absent(a0); break;
        case 28: draw_key_from_y(a0); break;
        default: break;
        }
    }
    cycle_charge_return();
}

// 0x04CAF4: the result mark: an animated sprite placed on a panel, following the focus player in
// the final scene
void results_mark_update(uint32_t a0) {
    if (final_scene()) {
        uint16_t focus = ram_read16(focus_player);
        charge(16); // tst.w focus_player
        if (!beq_s(focus == 0) && every_second_call(a0)) {
            uint16_t n = word(a0, display_field::player);
            charge(12); // move.w $30(a0),d0
            charge_jsr_abs_l();
            results_mark_follow_panel(n, a0);
            uint8_t r = ram_read8(word_indexed(sequencer_slot + sequencer_field::result - 1, n));
            charge(12 + 4 + 14); // lea $FEEF9F,a1; moveq #0,d1; move.b 0(a1,d0.w),d1
            uint32_t list = rt::data32(final_mark_lists + 4 * (uint32_t(r) - 1));
            // add.w d1,d1; add.w d1,d1; lea final_mark_lists-4,a1; movea.l 0(a1,d1.w),a1
            charge(4 + 4 + 12 + 18);
            animation_step(a0, list);
        }
        return cycle_charge_return();
    }
    charge(16); // cmpi.w #1,$30(a0)
    if (bne_s(word(a0, display_field::player) != 1)) return cycle_charge_return();
    uint16_t state = word(a0, display_field::state);
    charge(12 + 8); // move.w $40(a0),d0; cmpi.w #8,d0
    if (!bhi_s(state > 8)) {
        charge(14 + 22); // move.w table(pc,d0.w),d0; jsr table(pc,d0.w)
        switch (state) {
        case 0:
            set_sprite(a0, 0);
            set_word(a0, display_field::state, 4);
            break;
        case 4: mark_wait(a0); break;
        case 8: mark_animate(a0); break;
        default: break;
        }
        cycle_charge_return();
    }
    follow_focus(a0);
    cycle_charge_return();
}

void results_mark_follow_panel(uint32_t d0, uint32_t a0) {
    uint32_t cell = rt::data32(word_indexed(mark_panel_cells - 4, 4 * d0));
    // add.w d0,d0; add.w d0,d0; lea mark_panel_cells-4,a1; movea.l 0(a1,d0.w),a1
    charge(4 + 4 + 12 + 18);
    uint32_t panel = rt::read32(cell);
    charge(12); // movea.l (a1),a1
    charge(12 + 8); // move.w 8(a1),d1; addi.w #$28,d1
    set_word_reg(a0, slot::x, uint16_t(x_of(panel) + 0x28));
    charge(12 + 8); // move.w $C(a1),d1; addi.w #$18,d1
    set_word_reg(a0, slot::y, uint16_t(y_of(panel) + 0x18));
    cycle_charge_return();
}

// 0x04CA10: a companion sprite that stays on the object in the slot just before it (a panel)
void results_companion_a_update(uint32_t a0) {
    uint8_t bits = ram_read8(a0 + display_field::setup_bits);
    ram_write8(a0 + display_field::setup_bits, uint8_t(bits | 1));
    charge(20); // bset #0,$4F(a0)
    if (beq_s((bits & 1) == 0)) {
        set_sprite(a0, 0x04AF);
        set_attr(a0, 0x10);
        set_extents(a0);
        return cycle_charge_return();
    }
    copy_word(a0, slot::x, a0 - object_slot_size, slot::x); // move.w -$58(a0),8(a0)
    copy_word(a0, slot::y, a0 - object_slot_size, slot::y); // move.w -$54(a0),$C(a0)
    cycle_charge_return();
}

// 0x04CA40: a companion sprite that stays on the object two slots before it (a panel)
void results_companion_b_update(uint32_t a0) {
    uint8_t bits = ram_read8(a0 + display_field::setup_bits);
    ram_write8(a0 + display_field::setup_bits, uint8_t(bits | 1));
    charge(20); // bset #0,$4F(a0)
    if (beq_s((bits & 1) == 0)) {
        draw_key_max(a0);
        set_sprite(a0, 0x000F);
        set_extents(a0);
        return cycle_charge_return();
    }
    copy_word(a0, slot::x, a0 - 2 * object_slot_size, slot::x); // move.w -$B8(a0),8(a0)
    copy_word(a0, slot::y, a0 - 2 * object_slot_size, slot::y); // move.w -$B4(a0),$C(a0)
    cycle_charge_return();
}

namespace {

void backdrop_setup(uint32_t a0, Imm16 dx, Imm16 sprite) {
    charge(16); // move.w camera_x,d0
    if (dx.quick) charge(4); // addq.w #dx,d0
    else charge(8); // addi.w #dx,d0
    set_word_reg(a0, slot::x, uint16_t(camera_x_whole() + dx.value));
    ram_write16(a0 + slot::y, camera_y_whole());
    charge(24); // move.w camera_y,$C(a0)
    set_sprite(a0, sprite);
    uint32_t d0 = 0;
    charge_jsr_abs_l();
    clear_draw_key(d0, a0);
    set_attr(a0, 0);
    set_word(a0, display_field::player, 8);
    set_extents(a0);
    cycle_charge_return();
}

} // namespace

void results_backdrop_left_setup(uint32_t a0) { backdrop_setup(a0, 8, 0x04AD); }
void results_backdrop_right_setup(uint32_t a0) { backdrop_setup(a0, 0x88, 0x04AE); }

// 0x04CA74: one half of the static backdrop at the top of the view: sets up the left (0) or right
// (4) half
void results_backdrop_update(uint32_t a0) {
    uint16_t state = word(a0, display_field::player);
    // The state picks the entry the jmp through the table lands on: the port's own guard
    // `port_guards::port_read16(a0, display_field::player) == 0`, no branch of the board's.
    if (dispatch(state, 4) && port_guards::port_read16(a0, display_field::player) == 0)
        return results_backdrop_left_setup(a0);
    if (state == 4) return results_backdrop_right_setup(a0);
    cycle_charge_return();
}

M68K_ROUTINE(0x04C784, results_panel_update);
M68K_ROUTINE(0x04CA10, results_companion_a_update);
M68K_ROUTINE(0x04CA40, results_companion_b_update);
M68K_ROUTINE(0x04CA74, results_backdrop_update);
M68K_ROUTINE(0x04CAF4, results_mark_update);
