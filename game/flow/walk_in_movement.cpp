// The players' walk into the walk-in round: each player walks toward larger y along the path
// map, its speed nudged by the stick and its heading steered at the cells that allow it, with
// a four-frame walking animation; once past the arrival line it is handed to the player action
// routine and moves like a player in play.
#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/flow/local.h"
#include "game/flow/walk_in.h"
#include "game/objects/object_slot.h"
#include "game/objects/objects.h"
#include "game/playfield/playfield.h"
#include "game/players/players.h"
#include "game/routine.h"

using namespace flow_steps;
using rt::charge;
using rt::read16;
using rt::read32;
using rt::read8;
using rt::store_word;
using rt::write16;
using rt::write32;
using rt::write8;

namespace {

constexpr uint16_t hand_over_state = 13;
constexpr uint8_t heading_minus_x = 0xE0;
constexpr uint8_t heading_plus_x = 0x20;

uint16_t whole_y(uint32_t a0) {
    uint16_t y = read16(a0 + slot::y);
    charge(12); // move.w $C(a0),d0
    return y;
}

// The heading set.
void set_heading(uint32_t a0, rt::Imm8 heading) {
    write8(a0 + slot::heading, heading.value);
    charge(16); // move.b #imm,$25(a0) or clr.b $25(a0)
}

// The slope offset onto the whole x.
void add_to_x(uint32_t a0, uint32_t d3) {
    write16(a0 + slot::x, uint16_t(read16(a0 + slot::x) + d3));
    charge(16); // add.w d3,8(a0)
}

// A cell's width, 16, onto the whole x or off it.
void step_x(uint32_t a0, bool plus) {
    write16(a0 + slot::x, uint16_t(read16(a0 + slot::x) + (plus ? 16 : -16)));
    charge(20); // addi.w #16,8(a0) or subi.w #16,8(a0)
}

// The end of every state that walks: the animation, then the draw key.
void animate_and_key(uint32_t a0) {
    charge_bsr_w();
    step_walk_in_animation(a0);
    uint32_t d6 = 0, d7 = 0;
    charge_jsr_abs_l();
    set_draw_key_from_y(d6, d7, a0);
    cycle_charge_return();
}

// The normal control of a player who has walked in.
void run_as_in_play(uint32_t a0) {
    charge_jsr_abs_l();
    player_action_update(a0);
    charge_jsr_abs_l();
    move_player_on_grid(a0);
    charge_jsr_abs_l();
    clamp_to_camera_view(a0);
}

constexpr uint32_t state_addresses[] = {0x07480A, 0x074826, 0x07484E, 0x0748B8};
constexpr M68kCallSet state_set = {state_addresses, 4};

} // namespace

M68K_ROUTINE(0x07480A, walk_in_start_state);
M68K_ROUTINE(0x074826, walk_in_slow_down_state);
M68K_ROUTINE(0x07484E, walk_in_steady_state);

void round_transition_player_step() {
    for (uint32_t i = 0; i < players::player_count; ++i) {
        uint32_t a0 = players::slot_address(i), a1 = players::record_address(i);
        charge(12 + 12); // lea slot,a0; lea record,a1
        charge(8);       // tst.w (a0)
        if (beq_s(read16(a0 + slot::handler_id) == 0)) continue;
        // Player 1's byte is the long's least significant one.
        uint8_t input = read8(core::player_inputs_new + 3 - i);
        charge(16); // move.b player_inputs_new+3,d0
        write8(a0 + player_slot::input_word + 1, input);
        write8(a1 + player_record::entry_input, input);
        charge(12 + 12); // move.b d0,$31(a0); move.b d0,$51(a1)
        uint8_t bit = players::mask_bit(i);
        uint8_t done = read8(flow::walk_in_done_bits);
        charge(20); // btst #i,abs.l
        if (!bne_s((done & bit) != 0)) {
            charge(8); // subi.w #$860,d0
            if (!bpl_s(int16_t(uint16_t(whole_y(a0) - walk_in::arrival_y)) >= 0)) {
                charge_bsr_w();
                run_walk_in_state(a0);
                charge_bsr_w();
                walk_in_move_step(a0);
                continue;
            }
            write8(flow::walk_in_done_bits, uint8_t(read8(flow::walk_in_done_bits) | bit));
            charge(24); // bset #i,abs.l
            write16(a0 + slot::state, hand_over_state);
            write16(a0 + player_slot::contact_timer, 0x7FFF);
            charge(16 + 16); // move.w #13,$20(a0); move.w #$7FFF,$4A(a0)
        }
        run_as_in_play(a0);
    }
    call(cycle_round_table_pointers);
    cycle_charge_return();
}

void run_walk_in_state(uint32_t a0) {
    M68kRegs regs{};
    regs.a[0] = a0;
    uint16_t state = read16(a0 + slot::state);
    charge(12 + 12); // move.w $20(a0),d0; lea table,a1
    call_from_table(state_set, walk_in::state_table, state, regs);
    cycle_charge_return();
}

// 0x07480A: walk-in start: a walk at 6 pixels a frame with y held, then the animation and draw key
void walk_in_start_state(uint32_t a0) {
    write16(a0 + slot::state, 4);
    write16(a0 + slot::vel_y, 6);
    charge(16 + 16); // move.w #4,$20(a0); move.w #6,$2C(a0)
    store_word(camera::scroll_hold_y, 0xFFFF);
    animate_and_key(a0);
}

// 0x074826: walk-in slow-down: y held, the walk slowed by a sixteenth of a pixel a frame down to 4
void walk_in_slow_down_state(uint32_t a0) {
    store_word(camera::scroll_hold_y, 0xFFFF);
    uint32_t v = read32(a0 + slot::vel_y) - 0x1000;
    write32(a0 + slot::vel_y, v);
    charge(32);      // subi.l #$1000,$2C(a0)
    charge(24);      // cmpi.l #$40000,$2C(a0)
    if (!bne_s(v != 0x00040000)) {
        write16(a0 + slot::state, 8);
        charge(16); // move.w #8,$20(a0)
    }
    animate_and_key(a0);
}

// 0x07484E: walk-in steady walk at 4 pixels a frame, faster or slower by the stick against the
// camera, and the heading from the stick
void walk_in_steady_state(uint32_t a0) {
    write32(a0 + slot::vel_y, 0x00040000);
    charge(24); // move.l #$40000,$2C(a0)
    uint8_t input = read8(a0 + player_slot::input_word + 1);
    charge(12); // move.b $31(a0),d0
    uint16_t camera = read16(camera::camera_y);
    bool skip_slow = false;
    charge(10); // btst #0,d0
    if (!beq_s((input & 0x01) == 0)) {
        charge(16 + 8); // move.w camera_y,d1; addi.w #296,d1
        uint16_t ahead = uint16_t(camera + 296 - read16(a0 + slot::y));
        charge(12); // sub.w $C(a0),d1
        skip_slow = bmi_s(int16_t(ahead) < 0);
        if (!skip_slow) {
            write16(a0 + slot::vel_y + 2, 0x8000);
            charge(16); // move.w #$8000,$2E(a0)
        }
    }
    if (!skip_slow) {
        charge(10); // btst #1,d0
        if (!beq_s((input & 0x02) == 0)) {
            charge(16 + 8); // move.w camera_y,d1; addi.w #16,d1
            uint16_t ahead = uint16_t(camera + 16 - read16(a0 + slot::y));
            charge(12); // sub.w $C(a0),d1
            if (!bpl_s(int16_t(ahead) >= 0)) {
                write32(a0 + slot::vel_y, 0x00038000);
                charge(24); // move.l #$38000,$2C(a0)
            }
        }
    }
    charge(10); // btst #2,d0
    if (!beq_s((input & 0x04) == 0)) set_heading(a0, heading_minus_x);
    charge(10); // btst #3,d0
    if (!beq_s((input & 0x08) == 0)) set_heading(a0, heading_plus_x);
    animate_and_key(a0);
}

void step_walk_in_animation(uint32_t a0) {
    uint16_t count = uint16_t(read16(a0 + walk_in::anim_countdown) - 1);
    write16(a0 + walk_in::anim_countdown, count);
    charge(16); // subq.w #1,$32(a0)
    if (bpl_s(int16_t(count) >= 0)) return cycle_charge_return();
    write16(a0 + walk_in::anim_countdown, 2);
    charge(16); // move.w #2,$32(a0)
    uint16_t frame = uint16_t((read16(a0 + walk_in::anim_frame) + 1) & 3);
    write16(a0 + walk_in::anim_frame, frame);
    // move.w $34(a0),d0; addq.w #1,d0; andi.w #3,d0; move.w d0,$34(a0); add.w d0,d0;
    // lea sprite_table,a1
    charge(12 + 4 + 8 + 12 + 4 + 12);
    write16(a0 + slot::sprite_code, rt::data16(walk_in::sprite_table + 2 * frame));
    charge(22); // move.w 0(a1,d0.w),$26(a0)
    cycle_charge_return();
}

void walk_in_move_step(uint32_t a0) {
    uint32_t y = read32(a0 + slot::y) + read32(a0 + slot::vel_y);
    write32(a0 + slot::y, y);
    charge(16 + 24); // move.l $2C(a0),d0; add.l d0,$C(a0)
    charge(8);       // subi.w #$860,d0
    if (bpl_s(int16_t(uint16_t(whole_y(a0) - walk_in::arrival_y)) >= 0))
        return cycle_charge_return();
    uint32_t d0 = 0;
    charge_bsr_w();
    walk_in_path_cell(a0, d0);
    charge_bsr_w();
    walk_in_steer(d0, a0);
    charge_bsr_w();
    walk_in_follow_path(a0, d0);
    charge(10); // btst #13,d0
    if (!beq_s((d0 & walk_in::path_plus_x) == 0)) step_x(a0, true);
    charge(10); // btst #11,d0
    if (!beq_s((d0 & walk_in::path_minus_x) == 0)) step_x(a0, false);
    cycle_charge_return();
}

void walk_in_path_cell(uint32_t a0, uint32_t& d0) {
    uint16_t x = read16(a0 + slot::x);
    uint16_t column = uint16_t(int16_t(uint16_t((x - walk_in::path_origin_x) & 0xFFF0)) >> 3);
    charge(12 + 8 + 8 + 12); // move.w 8(a0),d1; subi.w #origin,d1; andi.w #$FFF0,d1; asr.w #3,d1
    uint16_t row = uint16_t((whole_y(a0) & 0xFFF0) << 1);
    charge(8 + 4 + 4 + 12); // andi.w #$FFF0,d2; add.w d2,d2; or.w d1,d2; lea map,a1
    uint32_t offset = sign_extend16(uint16_t(row | column));
    d0 = rt::set_low_word(d0, rt::data16(walk_in::path_map + offset));
    charge(14); // move.w 0(a1,d2.w),d0
    cycle_charge_return();
}

void walk_in_steer(uint32_t d0, uint32_t a0) {
    charge(10); // btst #14,d0
    if (beq_s((d0 & walk_in::path_steer) == 0)) return cycle_charge_return();
    uint8_t input = read8(a0 + player_slot::input_word + 1);
    uint8_t h = read8(a0 + slot::heading);
    charge(12 + 12); // move.b $31(a0),d1; move.b $25(a0),d2
    charge(10); // btst #2,d1
    if (!beq_s((input & 0x04) == 0)) {
        h = uint8_t(h - 0x20);
        charge(8); // subi.b #$20,d2
        if (!bpl_s(rt::tst_b(h))) { // bpl.s
            h = heading_minus_x;
            charge(4); // moveq #-$20,d2
        }
        charge_bra();
    } else {
        charge(10); // btst #3,d1
        if (beq_s((input & 0x08) == 0)) return cycle_charge_return();
        charge(4 + 8); // move.b d2,d3; addi.b #$20,d3
        if (bgt_s(int(int8_t(h)) + 0x20 > 0)) {
            h = heading_plus_x;
            charge(4); // moveq #$20,d2
        } else {
            h = uint8_t(h + 0x20);
            charge(4); // move.b d3,d2
            charge_bra();
        }
    }
    write8(a0 + slot::heading, h);
    charge(12); // move.b d2,$25(a0)
    cycle_charge_return();
}

void walk_in_follow_path(uint32_t a0, uint32_t& d0) {
    write16(a0 + slot::x, uint16_t(read16(a0 + slot::x) & 0xFFF0));
    charge(20); // andi.w #$FFF0,8(a0)
    uint32_t k = (d0 & walk_in::path_slope_row) | (whole_y(a0) & 0xF);
    // move.w d0,d1; andi.w #row,d1; andi.w #$F,d2; or.w d2,d1; lea table,a1
    charge(4 + 8 + 8 + 4 + 12);
    uint32_t d3 = sign_extend16(uint16_t(int8_t(rt::data8(walk_in::slope_table + k))));
    charge(14 + 4); // move.b 0(a1,d1.w),d3; ext.w d3
    charge(10);     // btst #12,d0
    if (!bne_s((d0 & walk_in::path_junction) != 0)) {
        set_heading(a0, 0);
        charge(8); // cmpi.w #$2F,d1
        if (bls_s(k <= 0x2F)) return cycle_charge_return();
        add_to_x(a0, d3);
        set_heading(a0, heading_minus_x);
        charge(8); // cmpi.w #$4F,d1
        if (bls_s(k <= 0x4F)) return cycle_charge_return();
        set_heading(a0, heading_plus_x);
        return cycle_charge_return();
    }
    charge(8); // cmpi.w #$30,d1
    if (!bcc_s(k >= 0x30)) {
        charge(10); // btst #11,d0
        if (beq_s((d0 & walk_in::path_minus_x) == 0)) return cycle_charge_return();
        uint8_t h = read8(a0 + slot::heading);
        charge(12); // tst.b $25(a0)
        if (bpl_s(rt::tst_b(h))) return cycle_charge_return(); // bpl.s
        set_heading(a0, heading_minus_x);
        uint32_t row3 = 0x30 + (whole_y(a0) & 0xF);
        charge(8 + 14 + 4); // andi.w #$F,d2; move.b $30(a1,d2.w),d3; ext.w d3
        add_to_x(a0, sign_extend16(uint16_t(int8_t(rt::data8(walk_in::slope_table + row3)))));
        return cycle_charge_return();
    }
    charge(8); // cmpi.w #$50,d1
    if (!bcc_s(k >= 0x50)) {
        charge_bsr_w();
        walk_in_branch_minus_x(k, d3, a0, d0);
        return cycle_charge_return();
    }
    uint8_t h = read8(a0 + slot::heading);
    charge(12); // tst.b $25(a0)
    if (ble_s(int8_t(h) <= 0)) {
        d0 &= ~uint32_t(walk_in::path_plus_x);
        charge(14); // bclr #13,d0
        set_heading(a0, 0);
        return cycle_charge_return();
    }
    add_to_x(a0, d3);
    set_heading(a0, heading_plus_x);
    cycle_charge_return();
}

void walk_in_branch_minus_x(uint32_t, uint32_t d3, uint32_t a0, uint32_t& d0) {
    uint8_t h = read8(a0 + slot::heading);
    charge(12); // tst.b $25(a0)
    if (bpl_s(rt::tst_b(h))) { // bpl.s
        d0 &= ~uint32_t(walk_in::path_minus_x);
        charge(14); // bclr #11,d0
        set_heading(a0, 0);
        return cycle_charge_return();
    }
    add_to_x(a0, d3);
    set_heading(a0, heading_minus_x);
    cycle_charge_return();
}
