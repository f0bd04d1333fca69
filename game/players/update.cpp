// The per-frame update of the three players: input word, forced input, the action routine,
// the pull toward a point, the motion copy, the camera coupling, the status step (immunity,
// weapon time, life loss, removal, round won), the grid move and the view clamp; then the
// automatic scroll, the object freeze, the cycled contact-test target and the player count.
#include <initializer_list>

#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/players/local.h"
#include "game/players/players.h"
#include "game/playfield/playfield.h"
#include "game/routine.h"

using namespace rt;

namespace {

uint32_t forced_word_address(uint32_t i) { return core::forced_input_words + 2 * i; }
// Player i's byte of an input long: player 1 in the lowest byte (the highest address).
uint32_t input_byte(uint32_t long_address, uint32_t i) { return long_address + 3 - i; }

void run_pull_point_routine(uint32_t routine, uint32_t a0, uint32_t& d0, uint32_t& d1) {
    static const uint32_t known[] = {0x00AA34, 0x00AA58};
    static const M68kCallSet set{known, 2};
    M68kRegs regs{};
    regs.a[object_register] = a0;
    regs.d[0] = d0;
    regs.d[1] = d1;
    m68k_call_known(set, routine, regs);
    d0 = regs.d[0];
    d1 = regs.d[1];
}

void pick_pull_point_b_thunk(M68kRegs& r) { players::pick_pull_point_b(r.a[0], r.d[0], r.d[1]); }

} // namespace

M68K_ROUTINE(0x00AA58, pick_pull_point_b_thunk);

void update_players() {
    charge_bsr_w();
    respawn_players_on_request();
    charge_bsr_w();
    place_players_on_request();
    charge_bsr_w();
    restore_players_on_request();
    for (uint32_t k = 0; k < 3; ++k) store_long(camera::scroll_step_limits + 4 * k, 0x7FFFFFFF);

    for (uint32_t i = 0; i < players::player_count; ++i) {
        uint32_t a0 = players::slot_address(i);
        uint32_t a1 = players::record_address(i);
        uint32_t a2 = forced_word_address(i);
        charge(12 + 12 + 12); // lea slot,a0; lea record,a1; lea forced_word,a2
        uint16_t id = read16(a0 + slot::handler_id);
        charge(8); // tst.w (a0)
        if (beq_w(id == 0)) continue;
        write8(a0 + player_slot::input_word + 1, read8(input_byte(core::player_inputs_new, i)));
        charge(24); // move.b player_inputs_new+n,$31(a0)
        write8(a0 + player_slot::input_word, read8(input_byte(core::raw_player_inputs, i)));
        charge(24); // move.b raw_player_inputs+n,$30(a0)
        charge_bsr_w();
        apply_forced_input(a0, a2);
        charge_jsr_abs_l();
        player_action_update(a0);
        charge_bsr_w();
        pull_player_to_point(a0);
        charge_bsr_w();
        store_player_motion(a0, a1);
        charge_bsr_w();
        push_camera_by_player(a0, a1);
        charge_bsr_w();
        limit_scroll_by_player(a0, a1);
        charge_bsr_w();
        player_status_step(a0, a1);
        charge_jsr_abs_l();
        move_player_on_grid(a0);
        charge_bsr_w();
        clamp_to_camera_view(a0);
    }

    charge_bsr_w();
    auto_scroll_step();
    charge_bsr_w();
    update_object_freeze();
    charge_bsr_w();
    cycle_round_table_pointers();
    charge_bsr_w();
    count_active_players();
    int16_t cooldown = int16_t(read16(players::bounce_sound_timer));
    charge(16); // tst.w bounce_sound_timer
    if (!ble_s(cooldown <= 0)) {
        write16(players::bounce_sound_timer, uint16_t(cooldown - 1));
        charge(20); // subq.w #1,bounce_sound_timer
    }
    cycle_charge_return();
}

void apply_forced_input(uint32_t a0, uint32_t a2) {
    uint16_t wipe = read16(players::object_wipe);
    charge(16); // tst.w object_wipe
    if (!beq_s(wipe == 0)) {
        write32(a0 + slot::hit_partner, 0);
        charge(24); // clr.l $18(a0)
    }
    uint16_t w = read16(a2);
    charge(8); // move.w (a2),d0
    if (beq_s(w == 0)) return cycle_charge_return();
    write32(a0 + slot::hit_partner, 0);
    charge(24); // clr.l $18(a0)
    uint32_t presses = a0 + player_slot::input_word + 1;
    charge(10); // btst #15,d0
    if (beq_s(rt::btst_flag(w & 0x8000))) {
        uint8_t stick = read8(players::forced_stick_table + (w & 0x0F));
        // move.w d0,d1; andi.w #$F,d1; lea table,a3; move.b 0(a3,d1.w),d1
        charge(4 + 8 + 12 + 14);
        write8(presses, uint8_t(stick | (w & 0xF0)));
        charge(8 + 4 + 12); // andi.b #$F0,d0; or.b d0,d1; move.b d1,$31(a0)
        return cycle_charge_return();
    }
    charge(4 + 8 + 8); // move.w d0,d1; andi.w #$C0,d1; cmpi.w #$40,d1
    if (beq_s((w & 0xC0) == 0x40)) {
        write8(presses, uint8_t(read8(presses) & 0x30));
        charge(20); // andi.b #$30,$31(a0)
        return cycle_charge_return();
    }
    write8(presses, 0);
    charge(16); // clr.b $31(a0)
    charge(10); // btst #7,d0
    if (!bne_s(rt::btst_flag(w & 0x80))) {
        write8(presses, uint8_t(w & 0x30));
        charge(8 + 12); // andi.b #$30,d0; move.b d0,$31(a0)
    }
    cycle_charge_return();
}

void pull_player_to_point(uint32_t a0) {
    uint16_t mode = read16(runner::pull_mode);
    charge(16); // move.w pull_mode,d0
    if (beq_s(mode == 0)) return cycle_charge_return();
    uint8_t flags = read8(a0 + slot::flags);
    charge(16); // btst #3,$24(a0)
    if (beq_s((flags & slot_flag::pullable) == 0)) return cycle_charge_return();
    uint32_t routine =
        read32(players::player_pull_point_table + sign_extend16(mode)) & 0xFFFFFF;
    charge(12 + 18 + 16); // lea table,a1; movea.l (a1,d0.w),a1; jsr (a1)
    uint32_t d0 = 0, d1 = 0; // the point, (0, 0) when no routine runs
    charge(4 + 4);           // moveq #0,d0; moveq #0,d1
    run_pull_point_routine(routine, a0, d0, d1);
    uint32_t d2 = read16(a0 + slot::y);
    uint32_t d3 = read16(a0 + slot::x);
    charge(12 + 12); // move.w $C(a0),d2; move.w 8(a0),d3
    uint32_t d4 = 0, d5 = 0, d6 = 0, a1 = 0, x = 0;
    charge_bsr_w();
    angle_to_point_scaled(d0, d1, d2, d3, d4, d5, d6, a1, x);
    d1 = 0x3C;
    charge(4); // moveq #$3C,d1
    charge_bsr_w();
    velocity_from_direction(d0, d1, d2, d3, a1, x);
    write32(a0 + slot::vel_x, read32(a0 + slot::vel_x) + d2);
    write32(a0 + slot::vel_y, read32(a0 + slot::vel_y) + d3);
    charge(24 + 24); // add.l d2,$28(a0); add.l d3,$2C(a0)
    write16(a0 + slot::step_xy, 0);
    charge(16); // clr.w $1C(a0)
    cycle_charge_return();
}

// 0x00AA58: the player's pull point: x 5408, y 816 above and right of it,
// else x 5504, y 912
void players::pick_pull_point_b(uint32_t a0, uint32_t& d0, uint32_t& d1) {
    int16_t y = int16_t(read16(a0 + slot::y));
    int16_t x = int16_t(read16(a0 + slot::x));
    charge(16); // cmpi.w #816,$0C(a0)
    bool first = false;
    if (blt_s(y < 816)) {
        charge(16); // cmpi.w #5408,8(a0)
        first = bgt_s(x > 5408);
    }
    if (first) {
        d0 = set_low_word(d0, 816);
        d1 = set_low_word(d1, 5408);
        charge(8 + 8); // move.w #816,d0; move.w #5408,d1
    } else {
        d0 = set_low_word(d0, 912);
        d1 = set_low_word(d1, 5504);
        charge(8 + 8); // move.w #912,d0; move.w #5504,d1
    }
    cycle_charge_return();
}

void store_player_motion(uint32_t a0, uint32_t a1) {
    write32(a1 + player_record::movement_x, read32(a0 + slot::vel_x));
    charge(28); // move.l $28(a0),8(a1)
    write32(a1 + player_record::movement_y, read32(a0 + slot::vel_y));
    charge(28); // move.l $2C(a0),$C(a1)
    write16(a1 + player_record::balls, read16(a0 + player_slot::ball_stock));
    charge(20); // move.w $46(a0),$26(a1)
    cycle_charge_return();
}

void player_status_step(uint32_t a0, uint32_t a1) {
    charge_bsr_w();
    step_player_immunity(a0);
    charge_bsr_w();
    step_weapon_time(a0, a1);
    charge_bsr_w();
    take_life_on_request(a0, a1);
    charge_bsr_w();
    remove_player_on_request(a0, a1);

    uint8_t round = read8(flow::round_flags);
    charge(20); // btst #0,round_flags
    if (beq_s((round & 1) == 0)) return cycle_charge_return();
    uint8_t flags = read8(a1 + player_record::flags);
    charge(8 + 8); // move.b (a1),d0; andi.b #$50,d0
    if (bne_s((flags & 0x50) != 0)) return cycle_charge_return();
    uint16_t state = read16(a0 + slot::state);
    charge(12); // move.w $20(a0),d0
    for (uint16_t s : {uint16_t(10), uint16_t(7), uint16_t(9), uint16_t(11), uint16_t(0x58)}) {
        charge(8); // cmpi.w #s,d0
        if (beq_s(state == s)) return cycle_charge_return();
    }
    write16(a0 + slot::state, 10);
    charge(16); // move.w #10,$20(a0)
    write32(a0 + slot::vel_x, 0);
    write32(a0 + slot::vel_y, 0);
    charge(24 + 24); // clr.l $28(a0); clr.l $2C(a0)
    write16(a0 + player_slot::anim_frame, 0);
    write16(a0 + player_slot::anim_timer, 1);
    charge(16 + 16); // clr.w $32(a0); move.w #1,$34(a0)
    write16(a0 + player_slot::direction, 0);
    write16(a0 + player_slot::direction + 2, 0);
    write16(a0 + player_slot::direction + 4, 0);
    charge(16 + 16 + 16); // clr.w $36(a0); clr.w $38(a0); clr.w $3A(a0)
    write16(a0 + player_slot::burst_count, 0);
    write16(a0 + player_slot::countdown, 0);
    charge(16 + 16); // clr.w $40(a0); clr.w $4C(a0)
    charge_jsr_abs_l();
    init_player_attributes(a0);
    cycle_charge_return();
}

void step_player_immunity(uint32_t a0) {
    write8(a0 + slot::spawn_param, uint8_t(read8(a0 + slot::spawn_param) & ~0x20));
    charge(20); // bclr #5,$10(a0)
    write8(a0 + slot::sprite_attr, uint8_t(read8(a0 + slot::sprite_attr) | 0x80));
    charge(20); // bset #7,$14(a0)
    int16_t t = int16_t(read16(a0 + player_slot::countdown) - 1);
    write16(a0 + player_slot::countdown, uint16_t(t));
    charge(16); // subq.w #1,$4C(a0)
    if (bmi_s(t < 0)) {
        write16(a0 + player_slot::countdown, 0);
        charge(16); // clr.w $4C(a0)
        return cycle_charge_return();
    }
    charge(12 + 8); // move.w $4C(a0),d0; cmpi.w #24,d0
    if (ble_s(t <= 24)) return cycle_charge_return();
    charge(8); // cmpi.w #128,d0
    if (bge_s(t >= 128)) return cycle_charge_return();
    write8(a0 + slot::spawn_param, uint8_t(read8(a0 + slot::spawn_param) | 0x20));
    charge(20); // bset #5,$10(a0)
    write8(a0 + slot::sprite_attr, uint8_t(read8(a0 + slot::sprite_attr) & ~0x80));
    charge(20); // bclr #7,$14(a0)
    cycle_charge_return();
}

void step_weapon_time(uint32_t a0, uint32_t a1) {
    uint16_t time = read16(a1 + player_record::panel_count);
    charge(12); // tst.w $24(a1)
    if (beq_s(time == 0)) return cycle_charge_return();
    uint8_t flags = read8(a1 + player_record::flags);
    charge(12); // btst #6,(a1)
    if (bne_s((flags & player_flag::continue_running) != 0))
        return cycle_charge_return();
    uint8_t hit_class = read8(a0 + slot::hit_class);
    charge(12); // tst.b 6(a0)
    if (bne_s(hit_class != 0)) return cycle_charge_return();
    int16_t tick = int16_t(read16(a1 + player_record::panel_tick) - 1);
    write16(a1 + player_record::panel_tick, uint16_t(tick));
    charge(16); // subq.w #1,$28(a1)
    if (bpl_s(tick >= 0)) return cycle_charge_return();
    write16(a1 + player_record::panel_tick, 58);
    charge(16); // move.w #58,$28(a1)
    int16_t old = int16_t(read16(a1 + player_record::panel_count));
    write16(a1 + player_record::panel_count, uint16_t(old - 1));
    charge(12 + 16); // move.w $24(a1),d0; subq.w #1,$24(a1)
    charge(8); // cmpi.w #1,d0
    if (bgt_s(old > 1)) return cycle_charge_return();
    write16(a1 + player_record::panel_count, 0);
    write16(a1 + player_record::panel_tick, 0);
    write16(a0 + player_slot::weapon_kind, 0);
    charge(16 + 16 + 16); // clr.w $24(a1); clr.w $28(a1); clr.w $44(a0)
    cycle_charge_return();
}

void take_life_on_request(uint32_t a0, uint32_t a1) {
    uint8_t d = read8(a0 + player_slot::player_state_bits);
    write8(a0 + player_slot::player_state_bits, uint8_t(d & ~player_state_bit::life_loss));
    charge(20); // bclr #2,$4E(a0)
    if (!beq_s((d & player_state_bit::life_loss) == 0)) {
        int16_t lives = int16_t(read16(a1 + player_record::lives) - 1);
        write16(a1 + player_record::lives, uint16_t(lives));
        charge(16); // subq.w #1,2(a1)
        if (bmi_s(lives < 0)) {
            write16(a1 + player_record::lives, 0);
            charge(16); // clr.w 2(a1)
        } else {
            uint32_t i = player_steps::player_of_slot(a0);
            charge(8 + 10 + 4); // move.w (a0),d0; lsr.w #2,d0; subq.w #1,d0
            uint8_t mask = read8(players::restore_request_mask);
            write8(players::restore_request_mask, uint8_t(mask | players::mask_bit(i)));
            charge(20); // bset d0,restore_request_mask
            charge_bra(); // bra.s past the clear of the lives
        }
    }
    uint16_t lives = read16(a1 + player_record::lives);
    charge(12); // tst.w 2(a1)
    if (!bne_s(lives != 0)) {
        write8(a0 + player_slot::player_life_bits,
               uint8_t(read8(a0 + player_slot::player_life_bits) | 0x01));
        charge(20); // bset #0,$4F(a0)
    }
    cycle_charge_return();
}

void remove_player_on_request(uint32_t a0, uint32_t a1) {
    uint8_t d = read8(a0 + player_slot::player_state_bits);
    write8(a0 + player_slot::player_state_bits, uint8_t(d & ~player_state_bit::out_of_lives));
    charge(20); // bclr #0,$4E(a0)
    if (beq_s((d & player_state_bit::out_of_lives) == 0)) return cycle_charge_return();
    uint32_t i = player_steps::player_of_slot(a0);
    charge(8 + 10 + 4); // move.w (a0),d0; lsr.w #2,d0; subq.w #1,d0
    uint8_t mask = read8(players::active_players_mask);
    write8(players::active_players_mask, uint8_t(mask & ~players::mask_bit(i)));
    charge(20); // bclr d0,active_players_mask
    write8(a1 + player_record::flags, uint8_t(read8(a1 + player_record::flags) | 0x48));
    charge(16); // ori.b #$48,(a1)
    write16(a1 + player_record::continue_seconds, 9);
    write16(a1 + player_record::continue_frames, 64);
    charge(16 + 16); // move.w #9,4(a1); move.w #64,6(a1)
    write16(a0 + slot::handler_id, 0);
    charge(12); // clr.w (a0)
    cycle_charge_return();
}

void update_object_freeze() {
    uint16_t count = 0;
    charge(4); // moveq #0,d0
    for (uint32_t i = 0; i < players::player_count; ++i) {
        uint8_t flags = read8(players::record_address(i) + player_record::flags);
        charge(20); // btst #3,abs.l
        if (!beq_s((flags & player_flag::out_of_play) == 0)) {
            ++count;
            charge(4); // addq.w #1,d0
        }
    }
    write16(players::out_of_play_count, count);
    charge(16); // move.w d0,out_of_play_count
    charge(8); // cmpi.w #1,d0
    if (!bne_s(count != 1)) store_word(core::object_freeze, 0xFFFF);
    for (uint32_t i = 0; i < players::player_count; ++i) {
        uint16_t id = read16(players::slot_address(i) + slot::handler_id);
        charge(16); // tst.w slot
        if (beq_s(id == 0)) continue;
        uint8_t flags = read8(players::record_address(i) + player_record::flags);
        charge(20); // btst #3,record
        if (bne_s((flags & player_flag::out_of_play) != 0)) continue;
        store_word(core::object_freeze, 0);
    }
    cycle_charge_return();
}

void cycle_round_table_pointers() {
    uint16_t index = uint16_t(read16(players::cycled_player_index) + 4);
    write16(players::cycled_player_index, index);
    charge(20); // addq.w #4,cycled_player_index
    uint16_t offset = uint16_t(read16(players::cycled_player_offset) + 8);
    write16(players::cycled_player_offset, offset);
    charge(20 + 16 + 8); // addq.w #8,offset; move.w offset,d0; cmpi.w #24,d0
    if (!blt_s(rt::lt_w(offset, 24))) {
        store_word(players::cycled_player_index, 0);
        store_word(players::cycled_player_offset, 0);
    }
    uint32_t entry =
        players::cycled_player_table + sign_extend16(read16(players::cycled_player_offset));
    charge(16 + 12 + 8); // move.w offset,d0; lea table,a1; adda.w d0,a1
    write32(players::cycled_target_slot, read32(entry));
    write32(players::cycled_target_record, read32(entry + 4));
    charge(28 + 32); // move.l (a1),cycled_target_slot; move.l 4(a1),cycled_target_record
    cycle_charge_return();
}

void count_active_players() {
    uint8_t mask = read8(players::active_players_mask);
    uint16_t n = 0;
    charge(16 + 4); // move.b active_players_mask,d0; moveq #0,d1
    for (uint32_t bit = 0; bit < 3; ++bit) {
        charge(10); // btst #bit,d0
        if (!beq_s((mask & (1u << bit)) == 0)) {
            ++n;
            charge(4); // addq.w #1,d1
        }
    }
    write16(players::active_player_count, n);
    charge(16); // move.w d1,active_player_count
    cycle_charge_return();
}
