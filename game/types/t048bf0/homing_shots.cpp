// The arms' dropper with its three slowly turning shots (type 0x04ACAC) and the growing homing
// shot (type 0x04AEC0), with the aiming step they share.
#include <initializer_list>
#include <utility>

#include "game/objects/runners.h"
#include "game/types/t048bf0/local.h"

namespace round_boss_steps {

namespace {

constexpr uint32_t script = 0x04AD32; // ROM words, ended by a word with bit 15 set
constexpr uint16_t shot_record = 0x3BC0;

// 0x04ACAC fields.
constexpr uint32_t timer = 0x32;       // dropper: byte; the shots: word
constexpr uint32_t plays = 0x33;       // byte
constexpr uint32_t script_offset = 0x34; // word
constexpr uint32_t steer_timer = 0x38; // byte
constexpr uint32_t flight = 0x39;      // byte

// 0x04AEC0 fields.
constexpr uint32_t frame_timer = 0x32; // byte
constexpr uint32_t direction = 0x33;   // byte
constexpr uint32_t base_sprite = 0x34; // word
constexpr uint32_t row_offset = 0x36;  // word
constexpr uint32_t shot_steer = 0x38;  // byte

// The link test of the dropper and the waiting shots: the link at state 0x60 or more frees the
// slot; true then.
bool link_done(uint32_t a0) {
    uint32_t l = linked(a0);
    charge(12 + 8); // move.w $30(a1),d0; cmpi.w #$60,d0
    if (!bcs_s(object_read16(l, state_word) < 0x60)) {
        free_slot(a0);
        return true;
    }
    return false;
}

// The turn by 6 toward the nearest player, the other way for a target 0x70 or more ahead; the
// new direction.
uint8_t turn_toward_player(uint32_t a0, uint32_t field);

} // namespace

// The direction from the object to the nearest player's position 32 below its y.
uint8_t object_04ACAC_aim_at_player(uint32_t a0) {
    uint32_t p = nearest_player(a0);
    charge(8); // addi.w #32,d0
    uint8_t d = angle_scaled(object_read16(a0, slot::x), object_read16(a0, slot::y),
                             object_read16(p, slot::x), uint16_t(object_read16(p, slot::y) + 32));
    cycle_charge_return();
    return d;
}

namespace {
uint8_t turn_toward_player(uint32_t a0, uint32_t field) {
    charge_bsr_w();
    uint8_t t = object_04ACAC_aim_at_player(a0);
    uint8_t d = get8(a0, field);
    charge(4 + 8); // sub.b d1,d0; cmpi.b #$70,d0
    if (bcs_s(uint8_t(t - d) < 0x70)) {
        d = uint8_t(d + 6);
        charge(4); // addq.b #6,d1
    } else {
        d = uint8_t(d - 6);
        charge(4); // subq.b #6,d1
        charge_bra();
    }
    put8_reg(a0, field, d);
    return d;
}
} // namespace

// Dropper 0: three shots waiting 0x20, 0x28 and 0x30 frames, then the script.
void object_04ACAC_spawn_trio(uint32_t a0) {
    if (link_done(a0)) {
        cycle_charge_return();
        return;
    }
    auto shot = [a0](Imm16 delay) {
        uint32_t p = spawn(a0, shot_record);
        if (p == 0) return;
        put32_reg(p, slot::link, get32(a0, slot::link));
        put16(p, state_word, 16);
        put16(p, timer, delay);
    };
    shot(0x20);
    shot(0x28);
    shot(0x30);
    put8(a0, plays, 2);
    set_state(a0, 4);
    cycle_charge_return();
}

// Dropper 4: the script three times at 5 frames a sprite, then the slot is freed.
void object_04ACAC_play_script(uint32_t a0) {
    if (link_done(a0)) {
        cycle_charge_return();
        return;
    }
    if (count_wrapped8(a0, timer)) {
        put8(a0, timer, 4);
        uint16_t offset = get16(a0, script_offset);
        charge(14); // move.w script(pc,d0.w),d1
        uint16_t code = data16(word_indexed(script, offset));
        put16_reg(a0, slot::sprite_code, code);
        charge(4); // tst.w d1
        if (bpl_s(rt::tst_w(code))) { // bpl.s
            add16(a0, script_offset, 2);
        } else {
            put16(a0, script_offset, 0);
            if (count_wrapped8(a0, plays)) {
                free_slot(a0);
            } else {
                charge(16); // move.w script,d1
                put16_reg(a0, slot::sprite_code, data16(script));
                put16(a0, script_offset, 2);
            }
        }
    }
    cycle_charge_return();
}

// Shots 16: the delay given by the dropper, then sprite 0x1090 and state + 4.
void object_04ACAC_delay(uint32_t a0) {
    if (link_done(a0)) {
        cycle_charge_return();
        return;
    }
    if (count_wrapped(a0, timer)) {
        put16(a0, slot::sprite_code, 0x1090);
        put16(a0, timer, 3);
        next_state(a0);
    }
    cycle_charge_return();
}
void object_04ACAC_frames_entry(uint32_t a0) { enter(object_04ACAC_delay, a0); }

// Shots 20: 0x1090-0x1093 at 4 frames a step, then falling at 2.0 a frame.
void object_04ACAC_appear(uint32_t a0) {
    if (field_steps::count_reloaded(a0, timer, 3)) {
        uint16_t c = add16(a0, slot::sprite_code, 1);
        charge(16); // cmpi.w #$1094,$26(a0)
        if (!bcs_s(c < 0x1094)) {
            put16(a0, timer, 1);
            put32(a0, slot::vel_y, 0x00020000);
            next_state(a0);
        }
    }
    cycle_charge_return();
}

// Shots 24: falling frames up to 0x109C, then aimed at the nearest player with sound 0x51.
void object_04ACAC_fall(uint32_t a0) {
    if (field_steps::count_reloaded(a0, timer, 1)) {
        uint16_t c = add16(a0, slot::sprite_code, 1);
        charge(16); // cmpi.w #$109D,$26(a0)
        if (!bcs_s(c < 0x109D)) {
            charge_bsr_w();
            uint8_t d = object_04ACAC_aim_at_player(a0);
            put8_reg(a0, flight, d);
            set_velocity(a0, loaded(d), 0x70, true);
            put8(a0, steer_timer, 0x0F);
            put16(a0, slot::sprite_code, 0x10B0);
            next_state(a0);
            sound(0x51);
        }
    }
    cycle_charge_return();
}

// Shots 28: a turn every 16 frames and the homing frames 0x10B0-0x10BD.
void object_04ACAC_home(uint32_t a0) {
    if (count_wrapped8(a0, steer_timer)) {
        put8(a0, steer_timer, 0x0F);
        uint8_t d = turn_toward_player(a0, flight);
        set_velocity(a0, loaded(d), 0x70, true);
    }
    if (field_steps::count_reloaded(a0, timer, 1)) {
        uint16_t c = add16(a0, slot::sprite_code, 1);
        charge(16); // cmpi.w #$10BE,$26(a0)
        if (!bcs_s(c < 0x10BE)) put16(a0, slot::sprite_code, 0x10B0);
    }
    cycle_charge_return();
}

// Growing shot 0: base sprite 0x10C0, its start velocity, state 16.
void object_04AEC0_start(uint32_t a0) {
    put16(a0, base_sprite, 0x10C0);
    put8(a0, frame_timer, 3);
    set_velocity(a0, loaded(get8(a0, direction)), 0x58, false);
    set_state(a0, 16);
    cycle_charge_return();
}

// Growing shot 16: the base sprite up to 0x10C4 at 4 frames a step, then state + 4.
void object_04AEC0_grow(uint32_t a0) {
    if (count_wrapped8(a0, frame_timer)) {
        put8(a0, frame_timer, 3);
        uint16_t c = add16(a0, base_sprite, 1);
        charge(16); // cmpi.w #$10C4,$34(a0)
        if (!bcs_s(c < 0x10C4)) {
            put8(a0, shot_steer, 0);
            next_state(a0);
        }
    }
    cycle_charge_return();
}
void object_04AEC0_hold_entry_b(uint32_t a0) { enter(object_04AEC0_grow, a0); }
void object_04AEC0_hold_entry_a(uint32_t a0) { enter(object_04AEC0_hold_entry_b, a0); }

// Growing shot 20: homes every 4 frames until its link is at state 0x60.
void object_04AEC0_home(uint32_t a0) {
    if (count_wrapped8(a0, shot_steer)) {
        uint32_t l = linked(a0);
        charge(12 + 8); // move.w $30(a1),d0; cmpi.w #$60,d0
        if (beq_s(object_read16(l, state_word) == 0x60)) {
            put8(a0, frame_timer, 3);
            set_state(a0, 32);
            cycle_charge_return();
            return;
        }
        put8(a0, shot_steer, 3);
        uint8_t d = turn_toward_player(a0, direction);
        set_velocity(a0, loaded(d), 0x58, true);
    }
    cycle_charge_return();
}

// Growing shot 32: shrinks every frame after its timer ran out, then frees its slot.
void object_04AEC0_shrink(uint32_t a0) {
    if (count_wrapped8(a0, frame_timer)) {
        put8(a0, frame_timer, 0);
        uint16_t c = add16(a0, base_sprite, -1);
        charge(16); // cmpi.w #$10C0,$34(a0)
        if (!bcc_s(c >= 0x10C0)) {
            put16(a0, base_sprite, 0);
            put16(a0, row_offset, 0);
            free_slot(a0);
        }
    }
    cycle_charge_return();
}
void object_04AEC0_end_entry(uint32_t a0) { enter(object_04AEC0_shrink, a0); }

} // namespace round_boss_steps

using namespace round_boss_steps;

M68K_ROUTINE(0x04ACAC, object_04ACAC_update);
M68K_ROUTINE(0x04AEC0, object_04AEC0_update);

// 0x04ACAC: the dropper's handler: spawns its three shots, plays its script, then delays,
// appears, falls and homes
void object_04ACAC_update(uint32_t a0) {
    // States 32-44 would rerun the handler with the state unchanged, without end: they run
    // nothing.
    static const StateCase cases[] = {
        {0, object_04ACAC_spawn_trio},   {4, object_04ACAC_play_script},
        {8, object_04ACAC_frames_entry}, {12, object_04ACAC_frames_entry},
        {16, object_04ACAC_delay},       {20, object_04ACAC_appear},
        {24, object_04ACAC_fall},        {28, object_04ACAC_home},
    };
    run_state(a0, cases);
    cycle_charge_return();
}

// 0x04AEC0: the growing homing shot's handler: its state routine, the row offset stepped by 5
// through 10, 5, 0 onto the base sprite, and a hit while homing (state 20) that starts the
// shrink
void object_04AEC0_update(uint32_t a0) {
    static const StateCase cases[] = {
        {0, object_04AEC0_start},        {4, object_04AEC0_hold_entry_a},
        {8, object_04AEC0_hold_entry_a}, {12, object_04AEC0_hold_entry_b},
        {16, object_04AEC0_grow},        {20, object_04AEC0_home},
        {24, object_04AEC0_end_entry},   {28, object_04AEC0_end_entry},
        {32, object_04AEC0_shrink},
    };
    run_state(a0, cases);
    uint16_t r = get16(a0, row_offset);
    charge(8); // cmpi.w #5,d0
    if (bcc_s(r >= 5)) {
        charge(4); // subq.w #5,d0
        put16_reg(a0, row_offset, uint16_t(r - 5));
    } else {
        put16(a0, row_offset, 10);
        charge_bra();
    }
    charge(12 + 12); // move.w $34(a0),d0; add.w $36(a0),d0
    put16_reg(a0, slot::sprite_code,
              uint16_t(object_read16(a0, base_sprite) + object_read16(a0, row_offset)));
    if (hitter(a0) != 0) {
        charge(12 + 8); // move.w $30(a0),d0; cmpi.w #20,d0
        if (beq_s(object_read16(a0, state_word) == 20)) {
            put8(a0, frame_timer, 3);
            round_boss_steps::set_state(a0, 32);
        }
    }
    cycle_charge_return();
}
