// Putting a player's character on the field: the request handlers, the six set-ups and their
// steps, the placements at an entry position, at a partner record, at the last position or at
// the first free spot of a search, and the entry effects that restart the round's time.
#include <initializer_list>

#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/objects/object_slot.h"
#include "game/players/local.h"
#include "game/players/players.h"
#include "game/playfield/playfield.h"
#include "game/routine.h"
#include "game/text/text.h"

using namespace rt;

namespace {

// One turn of the collision grid's ring of 64 cells: a search line without a free cell ends
// after this many steps.
constexpr uint32_t search_step_limit = 64;

using SetUp = void (*)(uint32_t d0, uint32_t a0, uint32_t a1);

// For players 1-3: the bit is taken from the mask; a set bit runs the set-up when the record
// allows it (a respawn needs the continue countdown).
void run_requests(uint32_t mask_address, bool needs_countdown, SetUp set_up) {
    for (uint32_t i = 0; i < players::player_count; ++i) {
        uint8_t mask = read8(mask_address);
        uint8_t bit = players::mask_bit(i);
        write8(mask_address, uint8_t(mask & ~bit));
        charge(24); // bclr #i,mask
        if (beq_s((mask & bit) == 0)) continue;
        uint32_t a1 = players::record_address(i);
        if (needs_countdown) {
            uint8_t flags = read8(a1 + player_record::flags);
            charge(12 + 12); // lea record,a1; btst #6,(a1)
            if (beq_s((flags & player_flag::continue_running) == 0)) continue;
        }
        charge(4 + 12 + 12); // moveq #id,d0; lea slot,a0; lea record,a1
        charge_bsr_w();
        set_up(players::handler_id_of(i), players::slot_address(i), a1);
    }
    cycle_charge_return();
}

void set_handler_id(uint32_t d0, uint32_t a0) {
    write16(a0 + slot::handler_id, uint16_t(d0));
    charge(8); // move.w d0,(a0)
}

// Sets up the grid probe of a placement: probing on, both velocities one fraction unit, no
// probe step.
void set_up_probe(uint32_t a0) {
    write8(a0 + slot::flags, uint8_t(read8(a0 + slot::flags) | slot_flag::probe_grid));
    charge(20); // bset #6,$24(a0)
    write32(a0 + slot::vel_x, 1);
    write32(a0 + slot::vel_y, 1);
    charge(24 + 24); // move.l #1,$28(a0); move.l #1,$2C(a0)
    write16(a0 + slot::step_xy, 0);
    charge(16); // clr.w $1C(a0)
}

// The grid pass on the slot; the cell word it met.
uint16_t probe(uint32_t a0) {
    charge_jsr_abs_l();
    move_player_on_grid(a0);
    uint16_t cell = read16(a0 + slot::mode_word);
    charge(12); // move.w $1E(a0),d0
    return cell;
}

uint16_t whole_word(uint32_t address) {
    uint16_t v = read16(address);
    charge(16); // move.w address,d0
    return v;
}

// The larger of a and b by the sign of their 16-bit difference.
uint16_t larger(uint16_t a, uint16_t b) {
    charge(4 + 4); // move.w d0,d2; sub.w d1,d2
    if (bpl_s(rt::pl_w(a, b))) return a; // bpl.s
    charge(4); // move.w d1,d0
    return b;
}

void set_position(uint32_t a0, uint16_t x, uint16_t y) {
    write16(a0 + slot::x, x);
    write16(a0 + slot::y, y);
    charge(12 + 12); // move.w d2,8(a0); move.w d3,$C(a0)
}

// Probes from (x, y) stepping (dx, dy) until a cell's low byte is 0; true when one was found.
// Without one in a whole turn of the ring the port ends the line and keeps the start position.
bool search_line(uint32_t a0, uint16_t x, uint16_t y, int16_t dx, int16_t dy, bool probe_each) {
    set_position(a0, x, y);
    if (!probe_each) set_up_probe(a0);
    for (uint32_t steps = 1;; ++steps) {
        if (probe_each) set_up_probe(a0);
        uint16_t cell = probe(a0);
        charge(4); // tst.b d0
        if (beq_s((cell & 0xFF) == 0)) return true;
        // One of the two is 0: the search steps along one axis.
        write16(a0 + slot::x, uint16_t(read16(a0 + slot::x) + dx));
        write16(a0 + slot::y, uint16_t(read16(a0 + slot::y) + dy));
        charge(16); // addq.w #8,8(a0) (subq.w to the left, $C(a0) downward)
        charge_bra(); // bra.s back to the probe
        // On the board a line without a free cell never ends: the port's own guard
        // `steps == search_step_limit` ends it after one turn of the ring, no instruction of
        // the board's (it charges nothing).
        if (steps == search_step_limit) break;
    }
    // The port's own end of the line: the start position back, charging nothing.
    write16(a0 + slot::x, x);
    write16(a0 + slot::y, y);
    return false;
}

void run_spot_search(uint32_t a0) {
    static const uint32_t known[] = {0x01AB80, 0x01ABC8, 0x01AC26};
    static const M68kCallSet set{known, 3};
    uint8_t mode = read8(flow::auto_scroll_mode);
    charge(16 + 8); // move.b auto_scroll_mode,d0; andi.w #$C,d0
    uint32_t routine = read32(players::spot_seek_table + (mode & 0x0C)) & 0xFFFFFF;
    charge(12 + 18 + 16); // lea table,a1; movea.l (a1,d0.w),a1; jsr (a1)
    M68kRegs regs{};
    regs.a[0] = a0;
    m68k_call_known(set, routine, regs);
}

// The window a partner or kept position must lie in: x from lo to camera_x + 240, y above
// top + 16 and at most camera_y + 304. x and y are in d2 and d3, lo in d4, top in d5.
bool inside_window(uint16_t x, uint16_t y, uint16_t lo, uint16_t top) {
    charge(4); // cmp.w d4,d2
    if (bmi_s(rt::mi_w(x, lo))) return false; // bmi.s
    uint16_t cx = whole_word(camera::camera_x);
    charge(8 + 4); // addi.w #240,d0; cmp.w d2,d0
    if (bmi_s(rt::mi_w(uint16_t(cx + 240), x))) return false; // bmi.s
    charge(8 + 4); // addi.w #16,d5; cmp.w d3,d5
    if (bpl_s(rt::pl_w(uint16_t(top + 16), y))) return false; // bpl.s
    uint16_t cy = whole_word(camera::camera_y);
    charge(8 + 4); // addi.w #304,d0; cmp.w d3,d0
    return !bmi_s(rt::mi_w(uint16_t(cy + 304), y)); // bmi.s
}

} // namespace

M68K_ROUTINE(0x01AB80, seek_spot_plus_y);
M68K_ROUTINE(0x01ABC8, seek_spot_minus_x);
M68K_ROUTINE(0x01AC26, seek_spot_plus_x);

// ---------------------------------------------------------------------------------------------
// Request handlers.
// ---------------------------------------------------------------------------------------------

void respawn_players_on_request() {
    run_requests(players::respawn_request_mask, true, player_respawn);
}
void place_players_on_request() { run_requests(players::place_request_mask, false, player_place); }
void restore_players_on_request() {
    run_requests(players::restore_request_mask, false, player_restore);
}
void respawn_flagged_players_on_request() {
    run_requests(players::respawn_request_mask, true, player_respawn_between_rounds);
}

// ---------------------------------------------------------------------------------------------
// Set-ups.
// ---------------------------------------------------------------------------------------------

namespace {
// A fresh slot and record for handler id d0: header and body cleared, the handler id, the
// state, the lives and the record's counters.
void fresh_player(uint32_t d0, uint32_t a0, uint32_t a1) {
    charge_bsr_w();
    clear_player_slot_header(a0);
    charge_bsr_w();
    clear_player_slot_body(a0);
    set_handler_id(d0, a0);
    charge_bsr_w();
    reset_player_slot_state(a0, a1);
    charge_bsr_w();
    init_player_lives(a0, a1);
    charge_bsr_w();
    clear_player_record_counters(a1);
}

// player_place up to the slot flags: a fresh player with its attributes, place and balls.
void place_fresh_player(uint32_t d0, uint32_t a0, uint32_t a1) {
    fresh_player(d0, a0, a1);
    charge_bsr_w();
    init_player_attributes(a0);
    charge_bsr_w();
    place_player_at_partner(a0);
    charge_bsr_w();
    init_player_balls(a0, a1);
    charge_bsr_w();
    clear_player_slot_flags(a0);
}

// The respawn's slot set-up: header cleared, position kept, the handler id, the state, the
// attributes, lives, flags and balls.
void respawn_player(uint32_t d0, uint32_t a0, uint32_t a1) {
    charge_bsr_w();
    clear_player_slot_header(a0);
    charge_bsr_w();
    place_player_keep_position(a0);
    set_handler_id(d0, a0);
    charge_bsr_w();
    reset_player_slot_state(a0, a1);
    charge_bsr_w();
    init_player_attributes(a0);
    charge_bsr_w();
    init_player_lives(a0, a1);
    charge_bsr_w();
    clear_player_flags(a0, a1);
    charge_bsr_w();
    init_player_balls(a0, a1);
}

void immunity_and_entry_effects(uint32_t a0) {
    charge_bsr_w();
    start_hit_immunity(a0);
    charge_bsr_w();
    apply_player_entry_effects();
}
} // namespace

void player_place(uint32_t d0, uint32_t a0, uint32_t a1) {
    place_fresh_player(d0, a0, a1);
    immunity_and_entry_effects(a0);
    cycle_charge_return();
}

void place_player_for_next_round(uint32_t d0, uint32_t a0, uint32_t a1) {
    place_fresh_player(d0, a0, a1);
    cycle_charge_return();
}

void enter_player_from_top(uint32_t d0, uint32_t a0, uint32_t a1, uint32_t a2) {
    fresh_player(d0, a0, a1);
    charge_bsr_w();
    set_entry_position(a0);
    charge_bsr_w();
    init_player_attributes(a0);
    charge_bsr_w();
    init_player_balls(a0, a1);
    charge_bsr_w();
    clear_player_slot_flags(a0);
    write16(a0 + slot::y, 0xFFB0);
    charge(16); // move.w #$FFB0,$C(a0)
    write16(a2, 1);
    charge(12); // move.w #1,(a2)
    write8(a0 + slot::flags, 0);
    charge(16); // clr.b $24(a0)
    store_word(players::regroup_request, 0xFFFF);
    write8(a0 + slot::sprite_attr, uint8_t(read8(a0 + slot::sprite_attr) & 0x9F));
    charge(20); // andi.b #$9F,$14(a0)
    write8(a0 + player_slot::player_state_bits,
           uint8_t(read8(a0 + player_slot::player_state_bits) | player_state_bit::entering));
    charge(20); // bset #4,$4E(a0)
    cycle_charge_return();
}

void player_respawn(uint32_t d0, uint32_t a0, uint32_t a1) {
    respawn_player(d0, a0, a1);
    immunity_and_entry_effects(a0);
    cycle_charge_return();
}

void player_respawn_between_rounds(uint32_t d0, uint32_t a0, uint32_t a1) {
    respawn_player(d0, a0, a1);
    cycle_charge_return();
}

void player_restore(uint32_t d0, uint32_t a0, uint32_t a1) {
    charge_bsr_w();
    clear_player_slot_header(a0);
    write8(players::saved_slot_flags, read8(a0 + player_slot::player_state_bits));
    charge(24); // move.b $4E(a0),saved_slot_flags
    charge_bsr_w();
    place_player_keep_position(a0);
    write8(a0 + player_slot::player_state_bits, read8(players::saved_slot_flags));
    charge(24); // move.b saved_slot_flags,$4E(a0)
    set_handler_id(d0, a0);
    charge_bsr_w();
    reset_player_slot_state(a0, a1);
    charge_bsr_w();
    init_player_attributes(a0);
    charge_bsr_w();
    init_player_balls(a0, a1);
    immunity_and_entry_effects(a0);
    cycle_charge_return();
}

// ---------------------------------------------------------------------------------------------
// Steps.
// ---------------------------------------------------------------------------------------------

void clear_player_slot_header(uint32_t a0) {
    write32(a0 + slot::handler_id, 0);
    charge(20); // clr.l (a0)
    for (uint32_t offset : {0x04u, 0x10u, 0x14u, 0x18u, 0x20u, 0x24u}) {
        write32(a0 + offset, 0);
        charge(24); // clr.l d16(a0)
    }
    cycle_charge_return();
}

void clear_player_slot_body(uint32_t a0) {
    for (uint32_t offset = 0x30; offset < 0x50; offset += 4) {
        write32(a0 + offset, 0);
        charge(24); // clr.l d16(a0)
    }
    cycle_charge_return();
}

void clear_player_flags(uint32_t a0, uint32_t a1) {
    write16(a0 + player_slot::player_state_bits,
            uint16_t(read16(a0 + player_slot::player_state_bits) & 0xFDFD));
    charge(20); // andi.w #$FDFD,$4E(a0)
    write8(a1 + player_record::flags, uint8_t(read8(a1 + player_record::flags) & 0xB7));
    charge(16); // andi.b #$B7,(a1)
    write16(a1 + player_record::continue_frames, 0);
    write16(a1 + player_record::continue_seconds, 0);
    charge(16 + 16); // clr.w 6(a1); clr.w 4(a1)
    cycle_charge_return();
}

void clear_player_record_counters(uint32_t a1) {
    for (uint32_t offset : {0x10u, 0x14u, 0x18u, 0x1Cu, 0x30u, 0x34u, 0x38u, 0x3Cu, 0x40u, 0x44u,
                            0x48u, 0x4Cu, 0x20u}) {
        write32(a1 + offset, 0);
        charge(24); // clr.l d16(a1)
    }
    cycle_charge_return();
}

void clear_player_slot_flags(uint32_t a0) {
    write16(a0 + player_slot::player_state_bits, 0);
    charge(16); // clr.w $4E(a0)
    cycle_charge_return();
}

void init_player_lives(uint32_t a0, uint32_t a1) {
    uint32_t index = read8(core::dip_high_inverted) & 3;
    charge(16 + 8 + 4); // move.b dip_high_inverted,d0; andi.w #3,d0; add.w d0,d0
    uint16_t lives = read16(players::lives_table + 2 * index);
    write16(a1 + player_record::lives, lives);
    charge(12 + 22); // lea lives_table,a2; move.w 0(a2,d0.w),2(a1)
    if (!bne_s(lives != 0)) {
        write8(a0 + player_slot::player_life_bits,
               uint8_t(read8(a0 + player_slot::player_life_bits) | 0x01));
        charge(20); // bset #0,$4F(a0)
    }
    cycle_charge_return();
}

void init_player_balls(uint32_t a0, uint32_t a1) {
    write16(a0 + player_slot::ball_stock, 2);
    write16(a1 + player_record::balls, 2);
    charge(16 + 16); // move.w #2,$46(a0); move.w #2,$26(a1)
    cycle_charge_return();
}

void reset_player_slot_state(uint32_t a0, uint32_t a1) {
    write16(a1 + player_record::panel_count, 0);
    charge(16); // clr.w $24(a1)
    write16(a0 + slot::x + 2, 0);
    write16(a0 + slot::y + 2, 0);
    charge(16 + 16); // clr.w $A(a0); clr.w $E(a0)
    for (uint32_t offset : {0x28u, 0x2Cu, 0x30u, 0x34u, 0x38u}) {
        write32(a0 + offset, 0);
        charge(24); // clr.l d16(a0)
    }
    write16(a0 + player_slot::burst_count, 0);
    write16(a0 + player_slot::weapon_kind, 0);
    charge(16 + 16); // clr.w $40(a0); clr.w $44(a0)
    write8(a0 + slot::hit_points, 1);
    charge(16); // move.b #1,$11(a0)
    write16(a0 + slot::view_extent_x, 0x2030);
    charge(16); // move.w #$2030,$16(a0)
    write16(a0 + slot::state, 87);
    charge(16); // move.w #87,$20(a0)
    write8(a0 + slot::flags, 0x68);
    charge(16); // move.b #$68,$24(a0)
    write16(a0 + slot::sprite_code, 0x10);
    charge(16); // move.w #$10,$26(a0)
    write8(a0 + player_slot::player_state_bits,
           uint8_t(read8(a0 + player_slot::player_state_bits) & 0x05));
    charge(20); // andi.b #$05,$4E(a0)
    store_word(text::frames_since_score_change, 0);
    cycle_charge_return();
}

void init_player_attributes(uint32_t a0) {
    uint16_t id = read16(a0 + slot::handler_id);
    charge(8); // move.w (a0),d0
    if (beq_s(id == 0)) return cycle_charge_return();
    uint32_t entry = players::player_attribute_table + sign_extend16(uint16_t(id - 4));
    charge(4 + 12 + 8); // subq.w #4,d0; lea table,a1; adda.w d0,a1
    write16(a0 + slot::sprite_attr, read16(entry));
    write16(a0 + slot::hit_class, read16(entry + 2));
    charge(16 + 20); // move.w (a1),$14(a0); move.w 2(a1),6(a0)
    uint8_t bits = read8(flow::round_attr_bits + 1);
    write8(a0 + slot::sprite_attr, uint8_t(read8(a0 + slot::sprite_attr) | bits));
    charge(16 + 16); // move.b round_attr_bits+1,d0; or.b d0,$14(a0)
    cycle_charge_return();
}

void set_entry_position(uint32_t a0) {
    uint8_t present = uint8_t(read8(players::pending_players_mask) |
                              read8(players::active_players_mask));
    // move.b pending_players_mask,d1; or.b active_players_mask,d1; moveq #0,d0
    charge(16 + 16 + 4);
    uint32_t count = 0;
    for (uint32_t i = 0; i < players::player_count; ++i) {
        if (i == 2) {
            uint8_t cabinet = read8(core::three_player_cabinet);
            charge(16); // tst.b three_player_cabinet
            if (beq_s(cabinet == 0)) break;
        }
        charge(10); // btst #i,d1
        if (!beq_s((present & players::mask_bit(i)) == 0)) {
            ++count;
            charge(4); // addq.w #1,d0
        }
    }
    uint32_t list = data32(players::entry_offset_lists + 4 * count);
    charge(4 + 4 + 12 + 18); // add.w d0,d0; add.w d0,d0; lea lists,a1; movea.l 0(a1,d0.w),a1
    uint32_t entry = list + sign_extend16(read16(players::entry_index));
    charge(16 + 8); // move.w entry_index,d0; adda.w d0,a1
    uint16_t dy = data16(entry);
    uint16_t dx = data16(entry + 2);
    charge(8 + 12); // move.w (a1),d1; move.w 2(a1),d0
    write16(a0 + slot::x, uint16_t(read16(camera::camera_x) + dx));
    write16(a0 + slot::y, uint16_t(read16(camera::camera_y) + dy));
    // move.w camera_x,d2; add.w d0,d2; move.w d2,8(a0);
    // move.w camera_y,d2; add.w d1,d2; move.w d2,$C(a0)
    charge(16 + 4 + 12 + 16 + 4 + 12);
    write16(players::entry_index, uint16_t(read16(players::entry_index) + 4));
    charge(20); // addq.w #4,entry_index
    cycle_charge_return();
}

void place_player_at_partner(uint32_t a0) {
    uint32_t p = 8 * player_steps::player_of_slot(a0);
    uint32_t a = data32(players::partner_record_table + p) & 0xFFFFFF;
    uint32_t b = data32(players::partner_record_table + p + 4) & 0xFFFFFF;
    // lea partner_record_table,a1; movea.l 0(a1,d0.w),a2; movea.l 4(a1,d0.w),a3
    charge(12 + 18 + 18);
    uint32_t r = 0;
    bool usable = true;
    uint16_t in_use = object_read16(a, slot::handler_id);
    charge(8); // tst.w (a2)
    if (!beq_s(in_use == 0)) {
        // The first partner's arm lies first: its beq.s jumps past the second's to the x test;
        // a marked partner goes on to a bra.s to the search.
        uint8_t marked = object_read8(a, slot::hit_class);
        charge(12); // tst.b 6(a2)
        usable = beq_s(marked == 0);
        if (!usable) charge_bra(); // bra.s to the search
        r = a;
    } else {
        uint16_t second = object_read16(b, slot::handler_id);
        charge(8); // tst.w (a3)
        usable = !beq_s(second == 0);
        r = b;
        if (usable) charge(4); // movea.l a3,a2
    }
    uint16_t x = 0, y = 0;
    if (usable) {
        x = object_read16(r, slot::x);
        charge(12); // move.w 8(a2),d2
        usable = !beq_s(x == 0);
    }
    if (usable) {
        write16(a0 + slot::x, x);
        charge(12); // move.w d2,8(a0)
        y = object_read16(r, slot::y);
        charge(12); // move.w $C(a2),d3
        usable = !beq_s(y == 0);
    }
    if (usable) {
        write16(a0 + slot::y, y);
        charge(12); // move.w d3,$C(a0)
        uint16_t hold = whole_word(players::player_entry_hold);
        if (bne_s(hold != 0)) return cycle_charge_return();
        set_up_probe(a0);
        uint16_t cell = probe(a0);
        charge(4); // tst.b d0
        usable = beq_s((cell & 0xFF) == 0);
    }
    if (usable) {
        uint16_t lo = whole_word(camera::camera_x);
        lo = uint16_t(lo + 16);
        charge(8); // addi.w #16,d4
        uint16_t top = whole_word(camera::camera_y);
        if (inside_window(x, y, lo, top)) return cycle_charge_return();
    }
    // The free-spot search.
    run_spot_search(a0);
    write16(a0 + slot::aux_word, 0);
    write16(a0 + slot::mode_word, 0);
    charge(16 + 16); // clr.w 2(a0); clr.w $1E(a0)
    cycle_charge_return();
}

void place_player_keep_position(uint32_t a0) {
    uint16_t x = read16(a0 + slot::x);
    uint16_t y = read16(a0 + slot::y);
    charge(12 + 12); // move.w 8(a0),d2; move.w $C(a0),d3
    charge_bsr_w();
    clear_player_slot_body(a0);
    set_position(a0, x, y);
    uint16_t hold = whole_word(players::player_entry_hold);
    if (bne_s(hold != 0)) {
        charge_bsr_w();
        place_player_at_partner(a0);
        return cycle_charge_return();
    }
    uint16_t lo = whole_word(camera::camera_x);
    lo = uint16_t(lo + 16);
    charge(8); // addi.w #16,d4
    uint16_t min_x = whole_word(camera::placement_min_x);
    charge(4); // cmp.w d0,d4
    if (!bpl_s(rt::pl_w(lo, min_x))) { // bpl.s
        lo = min_x;
        charge(4); // move.w d0,d4
    }
    uint16_t top = whole_word(camera::camera_y_reach);
    bool stands = inside_window(x, y, lo, top);
    if (stands) {
        set_up_probe(a0);
        uint16_t cell = probe(a0);
        charge(8); // andi.w #$3F,d0
        stands = beq_s((cell & 0x3F) == 0);
    }
    if (!stands) {
        charge_bsr_w();
        place_player_at_partner(a0);
    }
    cycle_charge_return();
}

// 0x01ABC8: searches for a free spot to the left, from camera_x + 208 at view_centre_y
// - 24; the player ends 8 pixels past the free cell
void seek_spot_minus_x(uint32_t a0) {
    uint16_t from = uint16_t(whole_word(camera::camera_x) + 208);
    charge(8); // addi.w #208,d0
    uint16_t x = larger(from, whole_word(camera::placement_min_x));
    uint16_t y = uint16_t(whole_word(camera::view_centre_y) - 24);
    charge(8); // subi.w #24,d0
    if (search_line(a0, x, y, -8, 0, false)) {
        write16(a0 + slot::x, uint16_t(read16(a0 + slot::x) - 8));
        charge(16); // subq.w #8,8(a0)
    }
    cycle_charge_return();
}

// 0x01AB80: searches for a free spot downward, from view_centre_x at camera_y_reach +
// 48
void seek_spot_plus_y(uint32_t a0) {
    uint16_t x = whole_word(camera::view_centre_x);
    uint16_t y = uint16_t(whole_word(camera::camera_y_reach) + 48);
    charge(8); // addi.w #48,d0
    search_line(a0, x, y, 0, 8, true);
    cycle_charge_return();
}

// 0x01AC26: searches for a free spot to the right, from camera_x + 48 at
// view_centre_y - 48
void seek_spot_plus_x(uint32_t a0) {
    uint16_t from = uint16_t(whole_word(camera::camera_x) + 48);
    charge(8); // addi.w #48,d0
    uint16_t x = larger(from, whole_word(camera::placement_min_x));
    uint16_t y = uint16_t(whole_word(camera::view_centre_y) - 48);
    charge(8); // subi.w #48,d0
    search_line(a0, x, y, 8, 0, false);
    cycle_charge_return();
}

void start_hit_immunity(uint32_t a0) {
    write16(a0 + player_slot::countdown, 168);
    charge(16); // move.w #168,$4C(a0)
    write8(a0 + slot::spawn_param, uint8_t(read8(a0 + slot::spawn_param) | 0x20));
    charge(20); // bset #5,$10(a0)
    write8(a0 + slot::sprite_attr, uint8_t(read8(a0 + slot::sprite_attr) & 0x7F));
    charge(20); // bclr #7,$14(a0)
    cycle_charge_return();
}

void apply_player_entry_effects() {
    if (bne_s(whole_word(flow::between_round_active) != 0))
        return cycle_charge_return();
    if (!beq_s(whole_word(flow::round_in_progress) == 0)) {
        uint32_t d0 = 0x79;
        charge(4); // moveq #$79,d0
        charge_jsr_abs_l();
        request_sound(d0);
    }
    charge_jsr_abs_l();
    reset_second_counter();
    write16(flow::time_left, read16(flow::round_time_start));
    charge(28); // move.w round_time_start,time_left
    store_word(flow::time_out_flag, 0);
    store_word(flow::time_out_done, 0);
    charge_bsr_w();
    draw_entry_block();
    if (beq_s(whole_word(flow::low_time_music_on) == 0)) return cycle_charge_return();
    store_word(flow::low_time_music_on, 0);
    uint32_t d0 = 0x18;
    charge(4); // moveq #$18,d0
    uint8_t ended = read8(flow::script_end_flag);
    charge(16); // tst.b script_end_flag
    if (!bne_s(ended != 0)) {
        d0 = read16(flow::round_music);
        charge(16); // move.w round_music,d0
    }
    charge_jsr_abs_l();
    request_sound(d0);
    cycle_charge_return();
}

void draw_entry_block() {
    store_word(text::text_cursor_row, 12);
    store_word(text::text_cursor_col, 12);
    charge(4 + 4 + 12); // moveq #9,d0; moveq #1,d1; lea entry_block,a0
    charge_jsr_abs_l();
    text_copy_block_at_cursor(9, 1, players::entry_block);
    cycle_charge_return();
}
