// The round boss of the fixed arena: its handler with the freeze, the state dispatch, the
// sprite step, the draw key and the flash; its set-up, the wait for the end of the stage
// script, the backdrop of sixteen tile-block steps and the wake.
#include "game/objects/runners.h"
#include "game/text/text.h"
#include "game/types/t048bf0/local.h"

namespace round_boss_steps {

using namespace large_enemy_048BF0;

namespace {

constexpr uint32_t hit_point_table = 0x048C3C; // ROM bytes by difficulty
constexpr uint16_t companion_record = 0x3780;  // the overlay and the marker
constexpr uint16_t gauge_record = 0x2DE0;
constexpr uint16_t first_playfield_block = 408;
constexpr uint16_t last_playfield_block = 468;
constexpr uint16_t first_back_block = 472;

} // namespace

// 0: fields, the overlay and the marker, state 4.
void large_enemy_048BF0_setup(uint32_t a0) {
    uint8_t h = initial_hit_points(a0, hit_point_table);
    put8_reg(a0, initial_hit_points_field, h);
    charge(4 + 10 + 4); // move.b d0,d1; lsr.b #2,d1; sub.b d1,d0
    put8_reg(a0, threshold, uint8_t(h - (h >> 2)));
    uint32_t overlay = spawn(a0, companion_record);
    if (overlay != 0) put_address(overlay, slot::link, a0);
    uint32_t marker = spawn(a0, companion_record);
    if (marker != 0) {
        put_address(marker, slot::link, a0);
        put16(marker, state_word, 0xFFFF);
        set_bits(marker, slot::spawn_param, 0x20);
    }
    put8(a0, fan_index, 8);
    put8(a0, action_toggle, 1);
    put16(a0, playfield_block, first_playfield_block);
    put16(a0, back_block, first_back_block);
    put16(a0, row_offset, 0);
    store_byte(round_end_object_049222_trigger, 0);
    store_word(core::shake_sound_off, 0xFFFF);
    clear_bits(a0, slot::flags, slot_flag::hit_checks);
    set_state(a0, 4);
    cycle_charge_return();
}

// 4: waits for the end of the stage script; then the gauge and state 16.
void large_enemy_048BF0_wait_script_end(uint32_t a0) {
    charge(16); // tst.b script_end_flag
    if (beq_s(ram_read8(flow::script_end_flag) == 0)) {
        cycle_charge_return();
        return;
    }
    put8(a0, step_timer, 0);
    spawn_untested(a0, gauge_record);
    uint32_t d0 = get8(a0, slot::hit_points), d1 = 0;
    charge_jsr_abs_l();
    start_boss_gauge(d0, d1);
    set_state(a0, 16);
    cycle_charge_return();
}

// 8, 16: one backdrop step every 9 frames; after the last, sound 0x16 and state + 4.
void large_enemy_048BF0_build_backdrop(uint32_t a0) {
    if (!count_wrapped8(a0, step_timer)) {
        cycle_charge_return();
        return;
    }
    tiles_pf1_in_d0(get16(a0, playfield_block)); // each block word read into d0 by get16
    tiles_pf2_in_d0(get16(a0, back_block));
    uint16_t offset = get16(a0, row_offset);
    write16(word_indexed(text::column_wave_enables, offset), 0xFFFF);
    charge(12 + 18); // lea column_wave_enables,a1; move.w #$FFFF,0(a1,d0.w)
    add16(a0, row_offset, 2);
    charge(16); // cmpi.w #468,$42(a0)
    if (beq_s(object_read16(a0, playfield_block) == last_playfield_block)) {
        sound(0x16);
        put8(a0, step_timer, 0x80);
        next_state(a0);
    } else {
        put8(a0, step_timer, 8);
        add16(a0, playfield_block, 4);
        add16(a0, back_block, 4);
    }
    cycle_charge_return();
}

// 12: lead-in of the backdrop step.
void large_enemy_048BF0_tiles_entry(uint32_t a0) { enter(large_enemy_048BF0_build_backdrop, a0); }

// 20: 129 frames, then sound 0x6D, the closed frame blinking and state 32.
void large_enemy_048BF0_wake(uint32_t a0) {
    if (count_wrapped8(a0, step_timer)) {
        sound(0x6D);
        put8(a0, step_timer, 0x80);
        put8(a0, frame, 6);
        set_bits(a0, bits, 0xC0);
        set_state(a0, 32);
    }
    cycle_charge_return();
}

// After every state: the sprite code from the phase and frame, on request or blinking.
void large_enemy_048BF0_update_sprite(uint32_t a0) {
    if (!beq_s(test_bits(a0, bits, 0x01))) {
        cycle_charge_return();
        return;
    }
    auto code = [&] {
        charge(4 + 12 + 14); // moveq #0,d0; move.b $32(a0),d0; lsl.w #4,d0
        charge(12 + 8);      // add.b $34(a0),d0; addi.w #$D20,d0
        return uint16_t(0xD20 + 16 * object_read8(a0, phase) + object_read8(a0, frame));
    };
    if (!beq_s(test_bits(a0, bits, 0x80))) {
        charge(12); // tst.w $26(a0)
        if (bne_s(object_read16(a0, slot::sprite_code) != 0)) {
            put16(a0, slot::sprite_code, 0);
        } else {
            put16_reg(a0, slot::sprite_code, code());
            charge_bra(); // bra.s past the blank
        }
    } else if (!beq_s(clear_bits(a0, bits, 0x40))) {
        put16_reg(a0, slot::sprite_code, code());
    }
    cycle_charge_return();
}

} // namespace round_boss_steps

using namespace round_boss_steps;

M68K_ROUTINE(0x048BF0, large_enemy_048BF0_update);

// 0x048BF0: the arena boss's handler: held while the freeze word counts down, else its state
// routine, the sprite step, the draw key from y, and the flash or a hit
void large_enemy_048BF0_update(uint32_t a0) {
    charge(16); // tst.w large_enemy_048BF0_freeze
    if (!beq_s(ram_read16(large_enemy_048BF0_freeze) == 0)) {
        ram_write16(large_enemy_048BF0_freeze, uint16_t(ram_read16(large_enemy_048BF0_freeze) - 1));
        charge(20); // subq.w #1,large_enemy_048BF0_freeze
        cycle_charge_return();
        return;
    }
    static const StateCase cases[] = {
        {0, large_enemy_048BF0_setup},
        {4, large_enemy_048BF0_wait_script_end},
        {8, large_enemy_048BF0_build_backdrop},
        {12, large_enemy_048BF0_tiles_entry},
        {16, large_enemy_048BF0_build_backdrop},
        {20, large_enemy_048BF0_wake},
        {24, large_enemy_048BF0_hold},
        {28, large_enemy_048BF0_pause_entry},
        {32, large_enemy_048BF0_hold},
        {36, large_enemy_048BF0_close},
        {40, large_enemy_048BF0_step_frames_entry_a},
        {44, large_enemy_048BF0_step_frames_entry_b},
        {48, large_enemy_048BF0_close},
        {52, large_enemy_048BF0_glide},
        {56, large_enemy_048BF0_open},
        {60, large_enemy_048BF0_ring_wait},
        {64, large_enemy_048BF0_ring_wait},
        {68, large_enemy_048BF0_attack_wait},
        {72, large_enemy_048BF0_drift_entry_a},
        {76, large_enemy_048BF0_drift_entry_b},
        {80, large_enemy_048BF0_attack_wait},
        {88, large_enemy_048BF0_break_up},
        {92, large_enemy_048BF0_ring_entry},
        {96, large_enemy_048BF0_break_up},
    };
    run_state(a0, cases);
    call(large_enemy_048BF0_update_sprite, a0);
    key_from_y(a0);
    charge(12); // tst.b $40(a0)
    if (beq_s(object_read8(a0, flash) == 0)) {
        object_write8(a0, slot::sprite_attr, uint8_t(object_read8(a0, slot::sprite_attr) | 0x0E));
        charge(20); // ori.b #$0E,$14(a0)
        if (!beq_s(object_read16(a0, slot::hit_partner) == 0))
            call(large_enemy_048BF0_take_hit, a0);
    } else {
        add8(a0, flash, -1);
        toggle_bits(a0, slot::sprite_attr, 0x0E);
    }
    cycle_charge_return();
}
