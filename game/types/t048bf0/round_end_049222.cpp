// Round-end object 0x049222. Byte +0x46 picks the kind: 0 is a small homing enemy that blinks
// in, homes on the nearest player and dies from a hit or a touch of a group-6 object (or,
// without score, on its link's order); any other value is one of a set of which the first
// hit or timed-out one starts the end of the round, 193 frames before bit 0 of round_flags.
#include <utility>

#include "game/objects/runners.h"
#include "game/playfield/playfield.h"
#include "game/types/t048bf0/local.h"

namespace round_boss_steps {

namespace {

constexpr uint32_t headings_a = 0x0492F4; // ROM bytes by (+0x44) >> 2: the homing kind
constexpr uint32_t headings_b = 0x0494C4; // ROM bytes by (+0x44) >> 2: the trigger kind
constexpr uint32_t hitbox_table = 0x08AE20; // ROM, 8 bytes per sprite code
constexpr uint16_t end_record = 0x3930;

constexpr uint32_t countdown = 0x32;  // word; its low byte +0x33 gives the blink parity
constexpr uint32_t shown = 0x34;      // word: the blink-in sprite, or the life countdown
constexpr uint32_t index = 0x44;      // byte: heading index
constexpr uint32_t turn_timer = 0x45; // byte
constexpr uint32_t kind = 0x46;       // byte: 0 homing
constexpr uint32_t homing_time = 0x48; // word
constexpr uint32_t link_bits = 0x4F;   // byte of the link: bit 0 orders the homing kind to stop

// move.b index(a0),d0; lsr.b #2,d0; move.b table(pc,d0.w),$25(a0).
void heading_from(uint32_t a0, uint32_t table) {
    uint8_t i = uint8_t(get8(a0, index) >> 2);
    charge(10 + 22); // lsr.b #2,d0; move.b table(pc,d0.w),$25(a0)
    object_write8(a0, slot::heading, data8(table + i));
}

// bchg #0,$27(a0): the other animation frame.
void toggle_frame(uint32_t a0) {
    object_write16(a0, slot::sprite_code, uint16_t(object_read16(a0, slot::sprite_code) ^ 1));
    charge(20); // bchg #0,$27(a0)
}

// The countdown with a reload and a frame toggle at each run-out.
void animate(uint32_t a0, Imm16 reload) {
    if (count_wrapped(a0, countdown)) {
        put16(a0, countdown, reload);
        toggle_frame(a0);
    }
}

// Flying off: velocity along the heading at speed 0x64, countdown 3, state `next`.
void fly_off(uint32_t a0, Imm16 next) {
    charge(12); // move.b $25(a0),d0
    set_velocity(a0, loaded(object_read8(a0, slot::heading)), 0x64, true);
    put16(a0, countdown, 3);
    set_state(a0, next);
}

} // namespace

// The hit of the homing kind: stopped, dying, score, sound 0x68.
void round_end_object_049222_take_hit(uint32_t a0) {
    stop(a0);
    set_state(a0, 16);
    pay(a0);
    put16(a0, slot::sprite_code, 0x0D3E);
    put16(a0, countdown, 5);
    sound(0x68);
    cycle_charge_return();
}

namespace {

// The touch test of one slot of group 6: live, drawn, hit-checked and touching.
bool touches(uint32_t a0, uint32_t s) {
    charge(8); // tst.w (a1)
    if (beq_s(ram_read16(s + slot::handler_id) == 0)) return false;
    charge(16); // btst #0,$24(a1)
    if (beq_s((ram_read8(s + slot::flags) & slot_flag::drawn) == 0)) return false;
    charge(16); // btst #5,$24(a1)
    if (beq_s((ram_read8(s + slot::flags) & slot_flag::hit_checks) == 0))
        return false;
    uint32_t ea = word_indexed(hitbox_table, 8u * object_read16(a0, slot::sprite_code));
    uint32_t eb = word_indexed(hitbox_table, 8u * ram_read16(s + slot::sprite_code));
    uint32_t hit = 0;
    charge(12 + 12 + 12); // move.w $26(a0),d0; lsl.w #3,d0; lea (a2,d0.w),a3
    charge(12 + 12 + 12); // move.w $26(a1),d1; lsl.w #3,d1; lea (a2,d1.w),a4
    charge_jsr_abs_l();
    test_object_pair_hit(a0, s, ea, eb, hit);
    charge(4); // tst.w d0
    return !beq_s(hit == 0);
}

} // namespace

// The touch test against the live, drawn, hit-checked objects of group 6; the first touched
// gets 0xFFFF in its word +0x02 and this object takes the hit.
void round_end_object_049222_check_contact(uint32_t a0) {
    const ObjectGroup& g = object_groups[6];
    uint32_t d7 = g.count - 1;
    charge(12 + 12 + 4); // lea hitbox_table,a2; lea $FEFB60,a1; moveq #31,d7
    for (uint32_t n = 0;; ++n) {
        uint32_t s = g.first + object_slot_size * n;
        if (touches(a0, s)) {
            ram_write16(s + slot::aux_word, 0xFFFF);
            charge(16); // move.w #$FFFF,2(a1)
            call(round_end_object_049222_take_hit, a0);
            charge_bra();
            break;
        }
        charge(8); // lea $60(a1),a1
        if (!charge_dbcc(d7)) break;
    }
    cycle_charge_return();
}

// Homing 0: start heading, draw key 0, the blink-in countdown, state 4.
void round_end_object_049222_homing_init(uint32_t a0) {
    heading_from(a0, headings_a);
    key_clear(a0);
    put16(a0, countdown, 16);
    put16(a0, shown, 0x0D47);
    set_state(a0, 4);
    cycle_charge_return();
}

// Homing 4: shown on every other frame for 17 frames, then 16 hit points and state 8.
void round_end_object_049222_appear(uint32_t a0) {
    if (count_wrapped(a0, countdown)) {
        put16_reg(a0, slot::sprite_code, get16(a0, shown));
        put16(a0, countdown, 7);
        put8(a0, slot::hit_points, 0x10);
        set_state(a0, 8);
    } else if (!beq_s(test_bits(a0, countdown + 1, 0x01))) {
        put16_reg(a0, slot::sprite_code, get16(a0, shown));
    } else {
        put16(a0, slot::sprite_code, 0);
    }
    cycle_charge_return();
}

// Homing 8: 8 frames, then solid, 64 frames of homing, state 12.
void round_end_object_049222_arm(uint32_t a0) {
    if (count_wrapped(a0, countdown)) {
        put16(a0, countdown, 0);
        put8(a0, turn_timer, 0);
        set_state(a0, 12);
        put16(a0, slot::sprite_code, 0x0D48);
        set_bits(a0, slot::flags, slot_flag::hit_checks);
        put16(a0, homing_time, 64);
    }
    cycle_charge_return();
}

// Homing 12: turns by 6 toward the nearest player on every other frame; the touch test on the
// other frames; after 65 frames it coasts.
void round_end_object_049222_home(uint32_t a0) {
    animate(a0, 4);
    if (count_wrapped(a0, homing_time)) {
        set_state(a0, 20);
    } else if (count_wrapped8(a0, turn_timer)) {
        put8(a0, turn_timer, 1);
        uint32_t p = nearest_player(a0);
        uint8_t t = angle_scaled(object_read16(a0, slot::x), object_read16(a0, slot::y),
                                 object_read16(p, slot::x), object_read16(p, slot::y));
        uint8_t h = get8(a0, slot::heading);
        charge(4 + 8); // sub.b d1,d0; cmpi.b #$80,d0
        if (bcs_s(uint8_t(t - h) < 0x80)) {
            h = uint8_t(h + 6);
            charge(4); // addq.b #6,d1
        } else {
            h = uint8_t(h - 6);
            charge(4); // subq.b #6,d1
            charge_bra();
        }
        put8_reg(a0, slot::heading, h);
        set_velocity(a0, in_register(h), 0x6C, true);
        cycle_charge_return();
        return;
    }
    call(round_end_object_049222_check_contact, a0);
    cycle_charge_return();
}

// Homing 16: the dying frames 0x0D3E and 0x0D3F, then the slot is freed.
void round_end_object_049222_die(uint32_t a0) {
    if (count_wrapped(a0, countdown)) {
        put16(a0, countdown, 4);
        uint16_t c = add16(a0, slot::sprite_code, 1);
        charge(16); // cmpi.w #$D40,$26(a0)
        if (beq_s(c == 0x0D40)) free_slot(a0);
    }
    cycle_charge_return();
}

// Homing 20: straight on, animating, with the touch test.
void round_end_object_049222_coast(uint32_t a0) {
    animate(a0, 4);
    call(round_end_object_049222_check_contact, a0);
    cycle_charge_return();
}

// Trigger 0: heading, draw key 0, the 193-frame wait, hit checks on, state 4.
void round_end_object_049222_trigger_init(uint32_t a0) {
    heading_from(a0, headings_b);
    key_clear(a0);
    set_state(a0, 4);
    put16(a0, slot::sprite_code, 0x0D48);
    put16(a0, shown, 192);
    set_bits(a0, slot::flags, slot_flag::hit_checks);
    cycle_charge_return();
}

// Trigger 4: waits up to 193 frames; flies off once the round end has been started, or starts
// it itself when hit or when its wait runs out.
void round_end_object_049222_wait(uint32_t a0) {
    bool start = count_wrapped(a0, shown);
    if (!start) {
        animate(a0, 7);
        charge(16); // tst.b round_end_object_049222_trigger
        if (!beq_s(ram_read8(round_end_object_049222_trigger) == 0)) {
            fly_off(a0, 8);
            cycle_charge_return();
            return;
        }
        start = hitter(a0) != 0;
    }
    if (start) {
        charge(16 + 8); // move.b round_end_object_049222_trigger,d0; cmpi.b #$FF,d0
        if (beq_s(ram_read8(round_end_object_049222_trigger) == 0xFF)) {
            fly_off(a0, 8);
        } else {
            store_byte(round_end_object_049222_trigger, 0xFF);
            sound(0x68);
            players_out();
            store_word(flow::timer_frame_count, 0x7FFF);
            put16(a0, shown, 192);
            fly_off(a0, 12);
        }
    }
    cycle_charge_return();
}

// Trigger 8: flies on, animating every 4 frames, until the runner culls it.
void round_end_object_049222_leave(uint32_t a0) {
    animate(a0, 3);
    cycle_charge_return();
}

// Trigger 12: flies on; 193 frames later spawns 0x3930, sets bit 0 of round_flags and
// leaves.
void round_end_object_049222_end_round(uint32_t a0) {
    animate(a0, 3);
    if (count_wrapped(a0, shown)) {
        spawn_untested(a0, end_record);
        ram_write8(flow::round_flags, uint8_t(ram_read8(flow::round_flags) | 0x01));
        charge(24); // ori.b #1,round_flags
        set_state(a0, 8);
    }
    cycle_charge_return();
}

} // namespace round_boss_steps

using namespace round_boss_steps;

M68K_ROUTINE(0x049222, round_end_object_049222_update);

// 0x049222: the round-end object's handler: the trigger states for a non-zero kind byte; for
// kind 0 the homing enemy's states, its link's stop order and its hit
void round_end_object_049222_update(uint32_t a0) {
    charge(12); // tst.b $46(a0)
    if (!beq_s(object_read8(a0, kind) == 0)) {
        static const StateCase trigger_cases[] = {
            {0, round_end_object_049222_trigger_init},
            {4, round_end_object_049222_wait},
            {8, round_end_object_049222_leave},
            {12, round_end_object_049222_end_round},
        };
        run_state(a0, trigger_cases);
        cycle_charge_return();
        return;
    }
    uint32_t l = linked(a0);
    if (!beq_s(test_bits(l, link_bits, 0x01))) {
        charge(12 + 8); // move.w $30(a0),d0; cmpi.w #16,d0
        if (!beq_s(object_read16(a0, state_word) == 16)) {
            stop(a0);
            round_boss_steps::set_state(a0, 16);
            put16(a0, slot::sprite_code, 0x0D3E);
            put16(a0, countdown, 5);
        }
    }
    static const StateCase homing_cases[] = {
        {0, round_end_object_049222_homing_init},
        {4, round_end_object_049222_appear},
        {8, round_end_object_049222_arm},
        {12, round_end_object_049222_home},
        {16, round_end_object_049222_die},
        {20, round_end_object_049222_coast},
    };
    run_state(a0, homing_cases);
    if (hitter(a0) != 0) call(round_end_object_049222_take_hit, a0);
    cycle_charge_return();
}
