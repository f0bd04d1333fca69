// The layer enemy's core (type 0x04AA44), the arms' fan shots (type 0x04AB9C) and two small
// helpers: one that frees itself on a grid probe result (0x04AB7C) and one that takes its draw
// key from its link once (0x04AB64).
#include "game/objects/runners.h"
#include "game/types/t048bf0/local.h"

namespace round_boss_steps {

namespace {

constexpr uint32_t timed_reloads = 0x04AAFA; // ROM bytes by loop count; 0 ends the cycle
constexpr uint32_t first_sprites = 0x04ABA8; // ROM words by 2 x (direction step - 4)
constexpr uint32_t last_sprites = 0x04ABBA;  // ROM words, same index

// Core fields.
constexpr uint32_t core_timer = 0x32; // byte
constexpr uint32_t loop_count = 0x33; // byte

// Fan shot fields.
constexpr uint32_t direction_step = 0x32; // byte
constexpr uint32_t shot_timer = 0x33;     // byte
constexpr uint32_t last_sprite = 0x34;    // word
constexpr uint32_t launch_steps = 0x36;   // byte
// The key follower (0x04AB64).
constexpr uint32_t keyed_bits = 0x4F; // byte: bit 0 set once it has taken its draw key
// The probe helper (0x04AB7C).
constexpr uint32_t probe_result = slot::mode_word + 1; // byte: the grid probe's result

} // namespace

// Core 16, 32: opens 0x1074 to 0x1077 at 4 frames a step, then state + 4.
void object_04AA44_open(uint32_t a0) {
    if (field_steps::count_reloaded8(a0, core_timer, 3)) {
        uint16_t c = add16(a0, slot::sprite_code, 1);
        charge(16); // cmpi.w #$1077,$26(a0)
        if (!bcs_s(c < 0x1077)) next_state(a0);
    }
    cycle_charge_return();
}
void object_04AA44_frames_entry(uint32_t a0) { enter(object_04AA44_open, a0); }

// Core 20, 40: cycles 0x1077-0x1087 at 2 frames a step, without end.
void object_04AA44_cycle(uint32_t a0) {
    if (field_steps::count_reloaded8(a0, core_timer, 1)) {
        uint16_t c = add16(a0, slot::sprite_code, 1);
        charge(16); // cmpi.w #$1088,$26(a0)
        if (!bcs_s(c < 0x1088)) put16(a0, slot::sprite_code, 0x1077);
    }
    cycle_charge_return();
}

// Core 24: closes to 0x1074 at 4 frames a step, then state + 4 with the timer at 0.
void object_04AA44_close(uint32_t a0) {
    if (field_steps::count_reloaded8(a0, core_timer, 3)) {
        uint16_t c = add16(a0, slot::sprite_code, -1);
        charge(16); // cmpi.w #$1075,$26(a0)
        if (!bcc_s(c >= 0x1075)) {
            put8(a0, core_timer, 0);
            put16(a0, slot::sprite_code, 0x1074);
            next_state(a0);
        }
    }
    cycle_charge_return();
}

// Core 36: the cycle with the step times of the ROM list; its 0 entry ends it (state + 4).
void object_04AA44_cycle_timed(uint32_t a0) {
    if (count_wrapped8(a0, core_timer)) {
        uint8_t i = get8(a0, loop_count);
        charge(14); // move.b timed_reloads(pc,d0.w),d1
        uint8_t r = data8(timed_reloads + i);
        put8_reg(a0, core_timer, r);
        charge(4); // tst.b d1
        if (beq_s(r == 0)) {
            put8(a0, core_timer, 1);
            next_state(a0);
        } else {
            uint16_t c = add16(a0, slot::sprite_code, 1);
            charge(16); // cmpi.w #$1088,$26(a0)
            if (!bcs_s(c < 0x1088)) {
                add8(a0, loop_count, 1);
                put16(a0, slot::sprite_code, 0x1077);
            }
        }
    }
    cycle_charge_return();
}

// Fan shot 0: the sprite range of its direction step, the timers, state 4.
void object_04AB9C_start(uint32_t a0) {
    uint8_t step = get8(a0, direction_step);
    charge(4 + 8 + 4); // subq.b #4,d0; andi.w #$FF,d0; add.w d0,d0
    uint32_t i = 2u * uint8_t(step - 4);
    charge(14); // move.w first_sprites(pc,d0.w),d1
    put16_reg(a0, slot::sprite_code, data16(first_sprites + i));
    charge(14); // move.w last_sprites(pc,d0.w),d2
    put16_reg(a0, last_sprite, data16(last_sprites + i));
    put8(a0, shot_timer, 3);
    put8(a0, launch_steps, 2);
    set_state(a0, 4);
    cycle_charge_return();
}

// Fan shot 4: three frame steps of 4 frames in place, then the flight at 16 x the step.
void object_04AB9C_launch(uint32_t a0) {
    if (field_steps::count_reloaded8(a0, shot_timer, 3)) {
        add16(a0, slot::sprite_code, 1);
        if (count_wrapped8(a0, launch_steps)) {
            charge(12 + 14); // move.b $32(a0),d0; lsl.b #4,d0
            set_velocity(a0, loaded(uint8_t(object_read8(a0, direction_step) << 4)), 0x60, false);
            set_state(a0, 16);
        }
    }
    cycle_charge_return();
}

// Fan shot 16: animates; the last two frames of its range alternate.
void object_04AB9C_fly(uint32_t a0) {
    if (field_steps::count_reloaded8(a0, shot_timer, 3)) {
        uint16_t c = add16(a0, slot::sprite_code, 1);
        uint16_t last = get16(a0, last_sprite);
        charge(12); // cmp.w $26(a0),d1
        if (!bls_s(c <= last)) put16_reg(a0, slot::sprite_code, uint16_t(last - 1));
    }
    cycle_charge_return();
}
void object_04AB9C_frames_entry(uint32_t a0) { enter(object_04AB9C_fly, a0); }

} // namespace round_boss_steps

using namespace round_boss_steps;

M68K_ROUTINE(0x04AA44, object_04AA44_update);
M68K_ROUTINE(0x04AB9C, object_04AB9C_update);
M68K_ROUTINE(0x04AB7C, object_04AB7C_update);
M68K_ROUTINE(0x04AB64, object_04AB64_update);

// 0x04AA44: the core's handler: its first run takes the draw key from y and sprite 0x1074,
// later runs open, cycle and close by its state
void object_04AA44_update(uint32_t a0) {
    charge(12); // tst.w $30(a0)
    if (beq_s(object_read16(a0, state_word) == 0)) {
        key_from_y(a0);
        put16(a0, slot::sprite_code, 0x1074);
        round_boss_steps::next_state(a0);
        cycle_charge_return();
        return;
    }
    static const StateCase cases[] = {
        {8, object_04AA44_frames_entry}, {12, object_04AA44_frames_entry},
        {16, object_04AA44_open},        {20, object_04AA44_cycle},
        {24, object_04AA44_close},       {32, object_04AA44_open},
        {36, object_04AA44_cycle_timed}, {40, object_04AA44_cycle},
    };
    run_state(a0, cases);
    cycle_charge_return();
}

// 0x04AB9C: the fan shot's handler: start, launch, then fly
void object_04AB9C_update(uint32_t a0) {
    static const StateCase cases[] = {
        {0, object_04AB9C_start},        {4, object_04AB9C_launch},
        {8, object_04AB9C_frames_entry}, {12, object_04AB9C_frames_entry},
        {16, object_04AB9C_fly},
    };
    run_state(a0, cases);
    cycle_charge_return();
}

// 0x04AB7C: frees itself once the low byte of its mode word (a grid probe result) is non-zero
void object_04AB7C_update(uint32_t a0) {
    charge(12); // tst.b $1F(a0)
    if (!beq_s(object_read8(a0, probe_result) == 0)) free_slot(a0);
    cycle_charge_return();
}

// 0x04AB64: takes its draw key from its link's y on its first run only
void object_04AB64_update(uint32_t a0) {
    if (!bne_s(round_boss_steps::set_bits(a0, keyed_bits, 0x01))) {
        uint32_t l = linked(a0);
        uint32_t d6 = 0, d7 = 0, x = 0;
        charge(4); // moveq #3,d0
        charge_jsr_abs_l();
        set_draw_key_from_object_y(3, d6, d7, a0, l, x);
    }
    cycle_charge_return();
}
