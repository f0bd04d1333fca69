// The layer enemy 0x049864: a round boss drawn into the back tile layers, with two arms that
// take its hits in turn, a core and a further object. Its states run the intro (fanfare with
// the sounds muted, the wake animation, the core's opening), the two arm phases and the final
// phase in which it fires freely and takes the hits itself; its destruction hands the end of
// the round to a round-end object 0x04A27E.
#include <initializer_list>
#include <utility>

#include "game/objects/runners.h"
#include "game/playfield/playfield.h"
#include "game/types/t048bf0/local.h"

namespace round_boss_steps {

namespace {

constexpr uint32_t hit_point_table = 0x0498CA; // ROM bytes by difficulty
constexpr uint32_t wake_table = 0x049A26;      // ROM pairs: frames, sprite offset
constexpr uint32_t attack_table = 0x049660;    // ROM pairs, ended by a frame byte 0

constexpr uint32_t timer = 0x32;        // word
constexpr uint32_t wake_timer = 0x34;   // byte; afterwards bit 0 is the arms' turn
constexpr uint32_t wake_index = 0x35;   // byte
constexpr uint32_t pause = 0x36;        // word
constexpr uint32_t attack_timer = 0x38; // byte; the word +0x38 with the index
constexpr uint32_t attack_index = 0x39; // byte
constexpr uint32_t flash = 0x3E;        // byte
constexpr uint32_t mode = 0x3F;         // byte
constexpr uint32_t arm_a = 0x40;        // long
constexpr uint32_t arm_b = 0x44;        // long
constexpr uint32_t core_object = 0x48;  // long
constexpr uint32_t cover = 0x4C;        // long
constexpr uint32_t arm_bits = 0x4F;     // byte of an arm
// Fields of an arm (0x049E54), of the core (0x04AA44) and of the shots of record 0x3D30.
constexpr uint32_t arm_handed_damage = 0x38; // byte: damage the body hands to the arm
constexpr uint32_t arm_other_arm = 0x3C;     // long
constexpr uint32_t arm_reserve = 0x50;       // byte: the arm's second hit points
constexpr uint32_t core_timer = 0x32;        // byte
constexpr uint32_t shot_direction = 0x33;    // byte

// The 8-bit sum of the body's hit points and both arms' two sets.
uint8_t gauge_units(uint32_t a0) {
    uint32_t a = linked(a0, arm_a), b = linked(a0, arm_b);
    // move.b $11(a0),d0; add.b $11(a1),d0; add.b $50(a1),d0; add.b $11(a2),d0; add.b $50(a2),d0
    charge(12 + 12 + 12 + 12 + 12);
    return uint8_t(object_read8(a0, slot::hit_points) + object_read8(a, slot::hit_points) +
                   object_read8(a, arm_reserve) + object_read8(b, slot::hit_points) +
                   object_read8(b, arm_reserve));
}

// The arms' turn: bit 0 of +0x34 is flipped; the candidate is the second arm when it was set.
struct Turn {
    uint32_t candidate, other;
    bool second;
};
Turn next_turn(uint32_t a0) {
    ZFlag first = test_bits(a0, wake_timer, 0x01);
    toggle_bits(a0, wake_timer, 0x01);
    uint32_t a = linked(a0, arm_a), b = linked(a0, arm_b);
    bool second = bne_s(first);
    return second ? Turn{b, a, true} : Turn{a, b, false};
}

// The destruction: the wreck into the tile layers, the players out of the hit checks, the
// round timer parked and the round-end object that ends the round.
void destroy(uint32_t a0) {
    put8(a0, slot::hit_points, 0);
    spawn_offset_untested(a0, 0x2440, 0, 0);
    put16(linked(a0, cover), slot::sprite_code, 0x106D);
    free_slot(linked(a0, core_object));
    tiles_pf1(0x294);
    tiles_pf2(0x28C);
    players_out();
    store_word(flow::timer_frame_count, 0x7FFF);
    uint32_t e = spawn_offset(a0, 0x3B70, 8, 48);
    if (e != 0) {
        put16(e, timer, 0x40);
        put16(e, state_word, 0x50);
        put16(e, slot::sprite_code, 0x10F0);
    }
    clear_bits(a0, mode, 0x20);
    clear_bits(a0, slot::flags, slot_flag::hit_checks);
    put16(a0, slot::sprite_code, 0x106B);
    set_state(a0, 96);
    uint32_t s = spawn(a0, 0x2710);
    if (s != 0) add16(s, slot::y, 32);
}

} // namespace

// 0: the back layers on the playfield's position, the body picture, the arms, the core and
// the cover, the hit points; no hits yet; state 4. The spawns are not tested: a missing object
// is slot 0, which reads ROM and takes no writes.
void layer_enemy_049864_setup(uint32_t a0) {
    store_byte(core::layer3_follows_camera, 0xFF);
    store_word(layer_enemy_049864_back_layer_word, 0xFFFF);
    ram_write16(tilemap_stream::layer34_stream_pos, ram_read16(tilemap_stream::layer2_stream_pos));
    ram_write16(tilemap_stream::layer34_stream_pos + 2,
                ram_read16(tilemap_stream::layer2_stream_pos + 2));
    // move.w layer2_stream_pos,layer34_stream_pos; move.w layer2_stream_pos+2,layer34_stream_pos+2
    charge(28 + 28);
    uint16_t v = uint16_t(ram_read16(tilemap_stream::layer2_stream_pos) + 32);
    charge(16 + 8); // move.w layer2_stream_pos,d0; addi.w #32,d0
    write16(0x310002, v);
    write16(0x310006, v);
    charge(16 + 16); // move.w d0,$310002; move.w d0,$310006
    tiles_pf2(0x2D8);
    uint32_t a = spawn_offset_untested(a0, 0x3B60, -80, 32);
    put_address(a, slot::link, a0);
    put_address(a0, arm_a, a);
    uint32_t b = spawn_offset_untested(a0, 0x3B60, 80, 32);
    put_address(b, slot::link, a0);
    set_bits(b, arm_bits, 0x01);
    put_address(a0, arm_b, b);
    put_address(b, arm_other_arm, a);
    put_address(a, arm_other_arm, b);
    uint32_t c = spawn_untested(a0, 0x3BD0);
    put_address(c, slot::link, a0);
    put_address(a0, core_object, c);
    uint32_t d = spawn_untested(a0, 0x3BE0);
    put16(d, slot::sprite_code, 0x106C);
    put_address(d, slot::link, a0);
    put_address(a0, cover, d);
    initial_hit_points(a0, hit_point_table);
    key_from_y(a0);
    set_bits(a0, mode, 0x04);
    set_state(a0, 4);
    cycle_charge_return();
}

// 4: waits for the end of the stage script; the gauge over the body and both arms, the core
// to state 16, state 8.
void layer_enemy_049864_wait_script_end(uint32_t a0) {
    charge(16); // tst.b script_end_flag
    if (beq_s(ram_read8(flow::script_end_flag) == 0)) {
        cycle_charge_return();
        return;
    }
    uint32_t d0 = gauge_units(a0), d1 = 0;
    charge_jsr_abs_l();
    start_boss_gauge(d0, d1);
    put16(linked(a0, core_object), state_word, 16);
    put16(a0, timer, 64);
    set_state(a0, 8);
    cycle_charge_return();
}

// 8: after 65 frames the fanfare, then every sound muted; state 12.
void layer_enemy_049864_fanfare(uint32_t a0) {
    if (count_wrapped(a0, timer)) {
        store_word(core::credit_sound_command, 0x6E);
        sound(0x4D);
        store_word(core::sound_mute, 0xFFFF);
        put16(a0, timer, 256);
        set_state(a0, 12);
    }
    cycle_charge_return();
}

// 12: the wake animation for 257 frames; then the sounds back, sprite 0x1070, state 16.
void layer_enemy_049864_wake(uint32_t a0) {
    if (count_wrapped8(a0, wake_timer)) {
        // The offset byte is widened and added as a word, the form of the structure 052D66's
        // piece records: moveq #0,d2 before its load, addi.w #$1070,d2 after.
        uint8_t i = get8(a0, wake_index);
        // move.b wake_table(pc,d0.w),d1; moveq #0,d2; move.b wake_table+1(pc,d0.w),d2;
        // addi.w #$1070,d2
        charge(14 + 4 + 14 + 8);
        put8_reg(a0, wake_timer, data8(wake_table + i));
        put16_reg(a0, slot::sprite_code, uint16_t(0x1070 + data8(wake_table + i + 1)));
        add8(a0, wake_index, 2);
    }
    if (count_wrapped(a0, timer)) {
        store_word(core::credit_sound_command, 0x41);
        store_word(core::sound_mute, 0);
        put16(a0, slot::sprite_code, 0x1070);
        set_state(a0, 16);
    }
    cycle_charge_return();
}

// 16: once the core shows 0x1080 it closes (its timer 3, sprite 0x1077, state + 4); state 20.
void layer_enemy_049864_open_core(uint32_t a0) {
    uint32_t c = linked(a0, core_object);
    charge(12 + 8); // move.w $26(a1),d0; cmpi.w #$1080,d0
    if (beq_s(object_read16(c, slot::sprite_code) == 0x1080)) {
        put8(c, core_timer, 3);
        put16(c, slot::sprite_code, 0x1077);
        add16(c, state_word, 4);
        put16(a0, timer, 64);
        set_state(a0, 20);
    }
    cycle_charge_return();
}

// 20: after 65 frames hits are handled; state 32.
void layer_enemy_049864_arm_hits(uint32_t a0) {
    if (count_wrapped(a0, timer)) {
        clear_bits(a0, mode, 0x04);
        put16(a0, timer, 64);
        set_state(a0, 32);
    }
    cycle_charge_return();
}

// 32: phase one: the body attacks with pauses; every 193 frames the arm of the turn still on
// its first set aims its hand; both spent ends the phase (no hits, state 48).
void layer_enemy_049864_send_arms(uint32_t a0) {
    uint16_t p = get16(a0, pause);
    if (beq_s(p == 0)) {
        set_bits(a0, mode, 0x20);
    } else {
        add16(a0, pause, -1);
        charge_bra(); // bra.s past the bset
    }
    if (count_wrapped(a0, timer)) {
        Turn t = next_turn(a0);
        if (!bne_s(test_bits(t.candidate, arm_bits, 0x02))) {
            put16(t.candidate, state_word, 16);
            put16(a0, timer, 192);
        } else if (!beq_s(test_bits(t.other, arm_bits, 0x02))) {
            set_bits(a0, mode, 0x04);
            set_state(a0, 48);
        } else {
            put16(a0, timer, 192);
        }
    }
    cycle_charge_return();
}
void layer_enemy_049864_alternate_entry(uint32_t a0) { enter(layer_enemy_049864_send_arms, a0); }

// 48: the core to state 32; state 52 after the rest attribute.
void layer_enemy_049864_regroup(uint32_t a0) {
    put8(a0, slot::sprite_attr, 0x15);
    put16(linked(a0, core_object), state_word, 32);
    put16(a0, timer, 192);
    set_state(a0, 52);
    cycle_charge_return();
}
void layer_enemy_049864_open_entry_b(uint32_t a0) { enter(layer_enemy_049864_regroup, a0); }
void layer_enemy_049864_open_entry_a(uint32_t a0) { enter(layer_enemy_049864_open_entry_b, a0); }

// 52: after 193 frames both arms start their own attack; state 56.
void layer_enemy_049864_start_arm_attacks(uint32_t a0) {
    if (count_wrapped(a0, timer)) {
        put16(linked(a0, arm_a), state_word, 48);
        put16(linked(a0, arm_b), state_word, 48);
        put16(a0, timer, 192);
        set_state(a0, 56);
    }
    cycle_charge_return();
}

// 56: after 193 frames the arms' and the body's hits are on again; state 64.
void layer_enemy_049864_rearm(uint32_t a0) {
    if (count_wrapped(a0, timer)) {
        clear_bits(linked(a0, arm_a), arm_bits, 0x04);
        clear_bits(linked(a0, arm_b), arm_bits, 0x04);
        clear_bits(a0, mode, 0x04);
        put16(a0, timer, 0);
        set_state(a0, 64);
    }
    cycle_charge_return();
}

// 64: phase two: the arm of the turn still on its second set drops an object (state 80);
// both spent sends the body to state 80, taking its hits itself.
void layer_enemy_049864_send_arms_again(uint32_t a0) {
    if (count_wrapped(a0, timer)) {
        Turn t = next_turn(a0);
        if (!beq_s(test_bits(t.candidate, arm_bits, 0x02))) {
            put16(t.candidate, state_word, 80);
            if (t.second) put16(a0, timer, 128);
            else put16(a0, timer, 192);
        } else {
            put16(a0, timer, 64);
            if (!bne_s(test_bits(t.other, arm_bits, 0x02))) {
                set_state(a0, 80);
                set_bits(a0, mode, 0x02);
            }
        }
    }
    cycle_charge_return();
}

// 80: the attack step again on the frame after each attack.
void layer_enemy_049864_fire_freely(uint32_t a0) {
    set_bits(a0, mode, 0x20);
    cycle_charge_return();
}
void layer_enemy_049864_attack_entry_b(uint32_t a0) { enter(layer_enemy_049864_fire_freely, a0); }
void layer_enemy_049864_attack_entry_a(uint32_t a0) {
    enter(layer_enemy_049864_attack_entry_b, a0);
}

// 96: nothing.
void layer_enemy_049864_end_entry_b(uint32_t a0) {
    (void)a0;
    charge_bra();
    do_nothing();
}
void layer_enemy_049864_end_entry_a(uint32_t a0) { enter(layer_enemy_049864_end_entry_b, a0); }

// The attack step: the sprites of the attack list; three shots when the index reaches 8; the
// list's end pauses the next attack 256 frames in phase one.
void layer_enemy_049864_attack(uint32_t a0) {
    if (count_wrapped8(a0, attack_timer)) {
        uint8_t i = get8(a0, attack_index);
        charge(14); // move.b attack_table(pc,d0.w),d1
        uint8_t frames = data8(attack_table + i);
        put8_reg(a0, attack_timer, frames);
        charge(4); // tst.b d1
        if (beq_s(frames == 0)) {
            put16(a0, pause, 255);
            put16(a0, attack_timer, 0);
            clear_bits(a0, mode, 0x20);
        } else {
            // moveq #0,d2; move.b attack_table+1(pc,d0.w),d2; addi.w #$1070,d2 (the offset
            // byte widened and added as a word, as in the wake above)
            charge(4 + 14 + 8);
            put16_reg(a0, slot::sprite_code, uint16_t(0x1070 + data8(attack_table + i + 1)));
            uint8_t n = add8(a0, attack_index, 2);
            charge(16); // cmpi.b #8,$39(a0)
            if (!bne_s(n != 8)) { // bne.s past the shots
                // One shot: false when the pool was full, which ends the three.
                auto shot = [a0](Imm8 d) {
                    uint32_t s = spawn(a0, 0x3D30);
                    if (s == 0) return false;
                    put8(s, shot_direction, d);
                    put_address(s, slot::link, a0);
                    return true;
                };
                if (shot(0xA0) && shot(0x80)) shot(0x60);
            }
            charge_bra(); // bra.s past the end of the list
        }
    }
    cycle_charge_return();
}

} // namespace round_boss_steps

using namespace round_boss_steps;

M68K_ROUTINE(0x049864, layer_enemy_049864_update);

// 0x049864: the layer enemy's handler: its state routine, the attack while mode bit 5 is set,
// the boss gauge, and a hit that goes to the arm in turn or, in the final phase, to the body
void layer_enemy_049864_update(uint32_t a0) {
    static const StateCase cases[] = {
        {0, layer_enemy_049864_setup},            {4, layer_enemy_049864_wait_script_end},
        {8, layer_enemy_049864_fanfare},          {12, layer_enemy_049864_wake},
        {16, layer_enemy_049864_open_core},       {20, layer_enemy_049864_arm_hits},
        {24, layer_enemy_049864_alternate_entry}, {28, layer_enemy_049864_alternate_entry},
        {32, layer_enemy_049864_send_arms},       {36, layer_enemy_049864_open_entry_a},
        {40, layer_enemy_049864_open_entry_a},    {44, layer_enemy_049864_open_entry_b},
        {48, layer_enemy_049864_regroup},         {52, layer_enemy_049864_start_arm_attacks},
        {56, layer_enemy_049864_rearm},           {60, layer_enemy_049864_send_arms_again},
        {64, layer_enemy_049864_send_arms_again}, {68, layer_enemy_049864_attack_entry_a},
        {72, layer_enemy_049864_attack_entry_a},  {76, layer_enemy_049864_attack_entry_b},
        {80, layer_enemy_049864_fire_freely},     {84, layer_enemy_049864_end_entry_a},
        {88, layer_enemy_049864_end_entry_a},     {92, layer_enemy_049864_end_entry_b},
        {96, do_nothing},
    };
    run_state(a0, cases);
    if (!beq_s(test_bits(a0, mode, 0x20))) {
        call(layer_enemy_049864_attack, a0);
    }
    uint32_t d0 = gauge_units(a0), d1 = 0, d2 = 0;
    charge_jsr_abs_l();
    update_boss_gauge(d0, d1, d2);
    if (!beq_s(test_bits(a0, mode, 0x04))) {
        cycle_charge_return();
        return;
    }
    if (flash_step(a0, flash, 0x03)) {
        cycle_charge_return();
        return;
    }
    put8(a0, slot::sprite_attr, 0x15);
    charge(12); // tst.w $18(a0)
    if (!bne_s(object_read16(a0, slot::hit_partner) != 0)) {
        cycle_charge_return();
        return;
    }
    charge(12 + 8); // move.w $30(a0),d0; cmpi.w #32,d0
    if (!bcc_s(object_read16(a0, state_word) >= 32)) {
        cycle_charge_return();
        return;
    }
    uint32_t p = hitter(a0);
    if (p == 0) {
        cycle_charge_return();
        return;
    }
    round_boss_steps::sound(0x5F);
    put8(a0, flash, 0x10);
    uint8_t damage = get8(p, slot::hit_points);
    if (!bne_s(test_bits(a0, mode, 0x02))) {
        ZFlag was = test_bits(a0, mode, 0x01);
        toggle_bits(a0, mode, 0x01);
        // bne.s to the second arm's load; the first arm's load, laid out first, ends in a bra.s
        // past it, as the hand's steps lay out their two ways (hand_04a534.cpp).
        uint32_t target_arm;
        if (bne_s(was)) {
            target_arm = linked(a0, arm_b);
        } else {
            target_arm = linked(a0, arm_a);
            charge_bra(); // bra.s past the second arm's load
        }
        put32_reg(target_arm, slot::hit_partner, get32(a0, slot::hit_partner));
        put8_reg(target_arm, arm_handed_damage, damage);
        cycle_charge_return();
        return;
    }
    pay(a0);
    uint8_t before = object_read8(a0, slot::hit_points);
    add8_reg(a0, slot::hit_points, uint8_t(-damage)); // sub.b d0,$11(a0)
    if (!bhi_s(before > damage)) destroy(a0);
    cycle_charge_return();
}
