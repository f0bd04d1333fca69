// Collecting a resting pick-up: the contact test with the player whose turn it is, the six
// rest routines with their effects, and the short-lived object a collected weapon item turns
// into.
#include <initializer_list>

#include "game/routine.h"
#include "game/flow/flow.h"
#include "game/objects/runners.h"
#include "game/players/players.h"
#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "game/types/t01b998/local.h"

using namespace rt;
using namespace t01b998_steps;

namespace {

constexpr uint32_t draw_flags = 0x10;  // byte of the item
constexpr uint32_t countdown = 0x30;   // word of the turned weapon item
constexpr uint32_t weapon_table = 0x01B970; // ROM: word panel count, word weapon kind
constexpr uint16_t first_weapon_id = 216;
constexpr uint16_t turned_weapon_id = 436;

// The start of every rest routine: the item held still, the contact test. True on contact
// (the contact word in d0, the player slot in a1 and its record in a2).
bool hold_and_test(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put32(a0, slot::vel_x, 0);
    put32(a0, slot::vel_y, 0);
    charge_bsr_w();
    test_player_contact(r.d[0], a0, r.a[1], r.a[2]);
    charge(4); // tst.w d0; bmi.s
    return !bmi_s(int16_t(r.d[0]) < 0);
}

// The item's owner byte := the contact word's low byte.
void record_collector(M68kRegs& r) {
    object_write8(r.a[0], slot::owner_players, uint8_t(r.d[0]));
    charge(12); // move.b d0,7(a0)
}

// The collection's end: the item freed, sound 0x2B.
void collected(M68kRegs& r) {
    free_slot(r.a[0]);
    t01b998_steps::sound(r, 0x2B);
}

// 0x01BA64: the weapon from the table entry of the item's handler id; the item turns into a
// short-lived object of id 436 that shows the weapon.
void pickup_set_weapon(M68kRegs& r) {
    if (!hold_and_test(r)) return cycle_charge_return();
    uint32_t a0 = r.a[0], a1 = r.a[1], a2 = r.a[2];
    record_collector(r);
    uint32_t i = sign_extend16(uint16_t(object_read16(a0, slot::handler_id) - first_weapon_id));
    charge(8 + 8 + 12); // move.w (a0),d1; subi.w #216,d1; lea table,a3
    object_write16(a2, player_record::panel_count, data16(weapon_table + i));
    charge(22); // move.w (a3,d1.w),$24(a2)
    uint16_t w = data16(weapon_table + 2 + i);
    object_write16(a1, player_slot::weapon_kind, w);
    object_write16(a0, slot::sprite_code, uint16_t(w + 0x7D9));
    // move.w 2(a3,d1.w),d1; move.w d1,$44(a1); addi.w #$7D9,d1; move.w d1,$26(a0)
    charge(14 + 12 + 8 + 12);
    put16(a2, player_record::panel_tick, 58);
    object_write16(a0, slot::handler_id, turned_weapon_id);
    charge(12); // move.w #436,(a0)
    object_write16(a0, draw_flags, uint16_t(object_read16(a0, draw_flags) & 0x1F00));
    charge(20); // andi.w #$1F00,$10(a0)
    put16(a0, countdown, 16);
    set_bits(a0, draw_flags, 0x10);
    clear_bits(a0, slot::flags, 0x08);
    t01b998_steps::sound(r, 0x2B);
    cycle_charge_return();
}

// 0x01BBA6: the type's point value to the collector.
void pickup_award_points(M68kRegs& r) {
    if (!hold_and_test(r)) return cycle_charge_return();
    record_collector(r);
    charge_jsr_abs_l();
    award_object_points_b(r.a[0]);
    collected(r);
    cycle_charge_return();
}

// 0x01BC4C: a player of hit class 0 goes into state 12 with timer 900 and hit class 3.
void pickup_arm_player(M68kRegs& r) {
    if (!hold_and_test(r)) return cycle_charge_return();
    uint32_t a1 = r.a[1];
    const Flags armed = rt::tst_b(object_read8(a1, slot::hit_class));
    charge(12); // tst.b 6(a1)
    if (bne_s(armed)) return cycle_charge_return(); // bne.s
    record_collector(r);
    put16(a1, slot::state, 12);
    set_bits(a1, slot::flags, 0x08);
    put16(a1, player_slot::contact_timer, 900);
    put8(a1, slot::hit_class, 3);
    store_word(players::object_wipe, 0);
    collected(r);
    cycle_charge_return();
}

// 0x01BCB2: one more in the player's stock.
void pickup_add_stock(M68kRegs& r) {
    if (!hold_and_test(r)) return cycle_charge_return();
    uint32_t a1 = r.a[1];
    object_write16(a1, player_slot::ball_stock,
                   uint16_t(object_read16(a1, player_slot::ball_stock) + 1));
    charge(16); // addq.w #1,$46(a1)
    collected(r);
    cycle_charge_return();
}

// 0x01BCEE: 30 BCD seconds more round time, the second starting again, the music again.
void pickup_add_time(M68kRegs& r) {
    if (!hold_and_test(r)) return cycle_charge_return();
    uint16_t t = ram_read16(flow::time_left);
    uint8_t lo = uint8_t(t), hi = uint8_t(t >> 8);
    uint32_t carry = bcd_add_carry(lo, 0x30, 0);
    uint8_t new_lo = bcd_add_byte(lo, 0x30, 0);
    uint8_t new_hi = bcd_add_byte(hi, 0, carry); // the carry out of the high byte is lost
    ram_write16(flow::time_left, uint16_t(new_hi << 8 | new_lo));
    // move.w #$30,d0; move.w time_left,d1; sub.b d2,d2; abcd d0,d1; ror.w #8,d1; abcd d2,d1;
    // ror.w #8,d1; move.w d1,time_left
    charge(8 + 16 + 4 + 6 + 22 + 6 + 22 + 16);
    store_word(flow::timer_frame_count, 58);
    collected(r);
    round_music_again(r);
    cycle_charge_return();
}

// 0x01BD60: a screen shake and an object at the view centre; the spawn's result is not used.
void pickup_shake_and_spawn(M68kRegs& r) {
    if (!hold_and_test(r)) return cycle_charge_return();
    store_word(core::shake_axis_select, 0xFFFF);
    store_byte(core::shake_request, 0xFF);
    spawn_at<register_steps::PointLoad::ram_words>(r, 0x2F90, ram_read16(camera::view_centre_x),
                                                   ram_read16(camera::view_centre_y),
                                                   register_steps::untested);
    collected(r);
    cycle_charge_return();
}

} // namespace

void test_player_contact(uint32_t& d0, uint32_t a0, uint32_t& a1, uint32_t& a2) {
    d0 = 0xFFFFFFFF;
    a1 = ram_read32(players::cycled_target_slot);
    charge(4 + 20); // moveq #-1,d0; movea.l cycled_target_slot,a1
    charge(8); // tst.w (a1); beq.s
    if (beq_s(object_read16(a1, slot::handler_id) == 0)) return cycle_charge_return();
    uint8_t levels = uint8_t(object_read8(a0, slot::flags) ^ object_read8(a1, slot::flags));
    charge(12 + 12 + 4); // move.b $24(a0),d1; move.b $24(a1),d2; eor.b d2,d1; bmi.s
    if (bmi_s(int8_t(levels) < 0)) return cycle_charge_return(); // grid_level is bit 7
    for (uint32_t axis : {slot::y, slot::x}) {
        int16_t own = int16_t(object_read16(a0, axis));
        int16_t other = int16_t(object_read16(a1, axis));
        charge(12 + 8 + 12); // move.w axis(a0),d1; subi.w #18,d1; cmp.w axis(a1),d1; bgt.s
        if (bgt_s(rt::gt_w(own - 18, other))) return cycle_charge_return();
        charge(8 + 12); // addi.w #36,d1; sub.w axis(a1),d1; bmi.s
        if (bmi_s(int16_t(own + 18 - other) < 0)) return cycle_charge_return();
    }
    const ZFlag out = rt::btst_flag(object_read8(a1, player_slot::player_state_bits) & 0x08);
    charge(16); // btst #3,$4E(a1); bne.s
    if (bne_s(out)) return cycle_charge_return();
    d0 = set_low_word(d0, ram_read16(players::cycled_player_index));
    a2 = ram_read32(players::cycled_target_record);
    charge(16 + 20); // move.w abs,d0; movea.l abs,a2
    cycle_charge_return();
}

// 0x01BDD8: one pixel down a call until the countdown runs out.
void object_01BDD8_update(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    object_write16(a0, slot::y, uint16_t(object_read16(a0, slot::y) + 1));
    charge(16); // addq.w #1,$C(a0)
    if (count_below_zero(a0, countdown)) free_slot(a0);
    cycle_charge_return();
}

M68K_ROUTINE(0x01BA64, pickup_set_weapon);
M68K_ROUTINE(0x01BBA6, pickup_award_points);
M68K_ROUTINE(0x01BC4C, pickup_arm_player);
M68K_ROUTINE(0x01BCB2, pickup_add_stock);
M68K_ROUTINE(0x01BCEE, pickup_add_time);
M68K_ROUTINE(0x01BD60, pickup_shake_and_spawn);
M68K_ROUTINE(0x01BDD8, object_01BDD8_update);
