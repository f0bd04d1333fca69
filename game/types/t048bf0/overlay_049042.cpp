// The arena boss's overlay and marker (type 0x049042) and the overlay's fan shot (type
// 0x0495C2). The overlay sits on the boss, animates while it is open and fires the boss's fan
// of five shots; the marker shows above the boss from its first hold on.
#include "game/objects/runners.h"
#include "game/types/t048bf0/local.h"

namespace round_boss_steps {

namespace {

constexpr uint16_t shot_record = 0x37A0;
constexpr uint32_t open_sprites = 0x0491C6;  // ROM words by fan index - 6
constexpr uint32_t shot_offsets = 0x04920E;  // ROM: dx word, dy word by fan index - 6
constexpr uint32_t shot_sprites = 0x04960E;  // ROM words by fan index - 6

// Overlay fields; the boss's fan index and bits.
constexpr uint32_t open_frame = 0x32;  // word
constexpr uint32_t frame_timer = 0x34; // word
constexpr uint32_t fan_timer = 0x38;   // word
constexpr uint32_t marker_shown = 0x4F;

// Fan shot fields.
constexpr uint32_t shot_index = 0x32;
constexpr uint32_t shot_timer = 0x33;
constexpr uint32_t shot_steps = 0x34;

} // namespace

// One fan shot from the overlay at the boss's fan index, with sound 0x69.
void object_049042_fire(uint32_t a0) {
    uint32_t b = linked(a0);
    uint32_t p = spawn(a0, shot_record);
    if (p == 0) {
        cycle_charge_return();
        return;
    }
    uint8_t k = get8(b, large_enemy_048BF0::fan_index);
    put8_reg(p, shot_index, k);
    charge(4 + 8 + 4 + 4); // subq.b #6,d0; andi.w #$FF,d0; add.w d0,d0; add.w d0,d0
    // move.w shot_offsets(pc,d0.w),d1; move.w shot_offsets+2(pc,d0.w),d2
    charge(14 + 14);
    uint32_t entry = shot_offsets + 4 * uint32_t(uint8_t(k - 6));
    object_write16(p, slot::x, uint16_t(object_read16(p, slot::x) + data16(entry)));
    object_write16(p, slot::y, uint16_t(object_read16(p, slot::y) + data16(entry + 2)));
    charge(16 + 16); // add.w d1,8(a1); add.w d2,$C(a1)
    sound(0x69);
    cycle_charge_return();
}

// The overlay's sprite: 0 while the boss blinks, 0xD50 while it is closed, the open animation
// by the fan index while it is open.
void object_049042_update_sprite(uint32_t a0) {
    uint32_t b = linked(a0);
    charge(12); // tst.w $26(a1)
    if (beq_s(object_read16(b, slot::sprite_code) == 0)) {
        put16(a0, slot::sprite_code, 0);
    } else if (!bne_s(test_bits(b, large_enemy_048BF0::bits, 0x20))) {
        put16(a0, slot::sprite_code, 0xD50);
    } else if (count_wrapped(a0, frame_timer)) {
        put16(a0, frame_timer, 7);
        uint16_t f = object_read16(a0, open_frame);
        object_write16(a0, open_frame, uint16_t(f - 1));
        charge(16); // subq.w #1,$32(a0)
        if (!bcc_s(rt::hs_w(f, 1))) put16(a0, open_frame, 2); // bcc.s
        uint8_t k = get8(b, large_enemy_048BF0::fan_index);
        charge(4 + 8 + 4); // subq.b #6,d0; andi.w #$FF,d0; add.w d0,d0
        charge(14 + 12);   // move.w open_sprites(pc,d0.w),d1; add.w $32(a0),d1
        uint16_t code = data16(open_sprites + 2 * uint32_t(uint8_t(k - 6)));
        object_write16(a0, slot::sprite_code, uint16_t(code + object_read16(a0, open_frame)));
        charge(12); // move.w d1,$26(a0)
    }
    cycle_charge_return();
}

// Fan state 4: index 8 -> 10 every 4 frames, the first shot at 10.
void object_049042_fan_open(uint32_t a0) {
    if (count_wrapped(a0, fan_timer)) {
        put16(a0, fan_timer, 3);
        uint32_t b = linked(a0);
        uint8_t k = add8(b, large_enemy_048BF0::fan_index, 1);
        charge(16); // cmpi.b #10,$36(a1)
        if (beq_s(k == 10)) {
            put16(a0, fan_timer, 15);
            set_state(a0, 8);
            call(object_049042_fire, a0);
        }
    }
    cycle_charge_return();
}

// Fan state 8: every 16 frames index - 1 and a shot, to 6.
void object_049042_fan_sweep(uint32_t a0) {
    if (count_wrapped(a0, fan_timer)) {
        put16(a0, fan_timer, 15);
        uint32_t b = linked(a0);
        add8(b, large_enemy_048BF0::fan_index, -1);
        call(object_049042_fire, a0);
        b = linked(a0);
        charge(12 + 8); // move.b $36(a1),d0; cmpi.b #6,d0
        if (beq_s(object_read8(b, large_enemy_048BF0::fan_index) == 6)) set_state(a0, 12);
    }
    cycle_charge_return();
}

// Fan state 12: index 6 -> 8; at 8 the boss's fan request is cleared.
void object_049042_fan_close(uint32_t a0) {
    if (count_wrapped(a0, fan_timer)) {
        put16(a0, fan_timer, 3);
        uint32_t b = linked(a0);
        uint8_t k = add8(b, large_enemy_048BF0::fan_index, 1);
        charge(16); // cmpi.b #8,$36(a1)
        if (beq_s(k == 8)) {
            clear_bits(b, large_enemy_048BF0::bits, 0x10);
            set_state(a0, 0);
        }
    }
    cycle_charge_return();
}

// Fan shot state 0: the first sprite by the fan index, the timers, state 4.
void object_0495C2_setup(uint32_t a0) {
    key_clear(a0);
    uint8_t k = get8(a0, shot_index);
    // subq.b #6,d0; andi.w #$FF,d0; add.w d0,d0; move.w shot_sprites(pc,d0.w),d1
    charge(4 + 8 + 4 + 14);
    put16_reg(a0, slot::sprite_code, data16(shot_sprites + 2 * uint32_t(uint8_t(k - 6))));
    put8(a0, shot_timer, 2);
    put8(a0, shot_steps, 1);
    set_state(a0, 4);
    cycle_charge_return();
}

// Fan shot state 4: two animation steps of 3 frames, then the launch at 16 x the index.
void object_0495C2_launch(uint32_t a0) {
    if (count_wrapped8(a0, shot_timer)) {
        put8(a0, shot_timer, 2);
        add16(a0, slot::sprite_code, 1);
        if (count_wrapped8(a0, shot_steps)) {
            charge(12 + 14); // move.b $32(a0),d0; lsl.b #4,d0
            set_velocity(a0, loaded(uint8_t(object_read8(a0, shot_index) << 4)), 0x80, true);
            set_state(a0, 8);
            set_bits(a0, slot::flags, slot_flag::hit_checks);
        }
    }
    cycle_charge_return();
}

} // namespace round_boss_steps

using namespace round_boss_steps;

M68K_ROUTINE(0x049042, object_049042_update);
M68K_ROUTINE(0x0495C2, object_0495C2_update);

// 0x049042: the overlay and marker: as marker (state 0xFFFF) it shows above the boss from its
// first hold on; as overlay it follows the boss, animates, and runs the fan while the boss is
// open
void object_049042_update(uint32_t a0) {
    uint32_t b = linked(a0);
    uint16_t s = get16(a0, state_word);
    charge(8); // cmpi.w #$FFFF,d0
    if (beq_s(s == 0xFFFF)) {
        key_max(a0);
        if (!bne_s(test_bits(a0, marker_shown, 0x01))) {
            charge(12 + 8); // move.w $30(a1),d0; cmpi.w #32,d0
            if (!beq_s(object_read16(b, state_word) == 32)) {
                cycle_charge_return();
                return;
            }
            round_boss_steps::set_bits(a0, marker_shown, 0x01);
        }
        if (!beq_s(test_bits(b, large_enemy_048BF0::bits, 0x01))) {
            put16(a0, slot::sprite_code, 0);
        } else {
            put16(a0, slot::sprite_code, 0xD3D);
            put16_reg(a0, slot::x, get16(b, slot::x));
            charge(12 + 8); // move.w $C(a1),d0; subi.w #40,d0
            object_write16(a0, slot::y, uint16_t(object_read16(b, slot::y) - 40));
            charge(12); // move.w d0,$C(a0)
        }
        cycle_charge_return();
        return;
    }
    if (!beq_s(test_bits(b, large_enemy_048BF0::bits, 0x01))) {
        free_slot(a0);
        cycle_charge_return();
        return;
    }
    key_clear(a0);
    put16_reg(a0, slot::x, get16(b, slot::x));
    put16_reg(a0, slot::y, get16(b, slot::y));
    call(object_049042_update_sprite, a0);
    b = linked(a0);
    if (!bne_s(test_bits(b, large_enemy_048BF0::bits, 0x10))) {
        cycle_charge_return();
        return;
    }
    static const StateCase cases[] = {
        {4, object_049042_fan_open},
        {8, object_049042_fan_sweep},
        {12, object_049042_fan_close},
    };
    charge(12); // tst.w $30(a0)
    if (beq_s(object_read16(a0, state_word) == 0)) {
        put16(a0, fan_timer, 3);
        round_boss_steps::set_state(a0, 4);
    } else {
        run_state(a0, cases);
    }
    cycle_charge_return();
}

// 0x0495C2: the overlay's fan shot: set-up, then launch
void object_0495C2_update(uint32_t a0) {
    static const StateCase cases[] = {
        {0, object_0495C2_setup},
        {4, object_0495C2_launch},
    };
    run_state(a0, cases);
    cycle_charge_return();
}
