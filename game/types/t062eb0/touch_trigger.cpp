// The player touch trigger 0x062EB0 and the player carrier 0x062F9E: a player who steps into
// the trigger's square (28 pixels either side, bounds included) is marked captured and handed
// to a carrier, which moves the player by the carry program's step once at set-up and once per
// update for the program's duration, animating over the player, then lets the player go.
#include "game/types/t062eb0/stage_local.h"

using namespace rt;
using namespace t062eb0_steps;

namespace {

constexpr uint32_t capture_word_table = 0x062EA4;  // ROM, a long per player: the capture word
constexpr uint32_t carrier_state_table = 0x062F16; // ROM, longs by the carrier's +0x32
constexpr uint32_t carry_table = 0x062F1E;         // ROM, three words: step x, step y, duration
constexpr uint16_t carrier_record = 0x3090;

// Carrier fields.
constexpr uint32_t carry_program = 0x20;  // word: offset into carry_table (from the trigger)
constexpr uint32_t carry_count = 0x30;    // word: updates left of the carry
constexpr uint32_t carrier_state = 0x32;  // word: offset into carrier_state_table
constexpr uint32_t frame_timer = 0x36;    // word: reloaded with 1
constexpr uint32_t capture_word = 0x38;   // long: address of the player's capture word
constexpr uint32_t carried_player = 0x3C; // long: the player's slot

constexpr uint32_t player_touch_flags = 0x4F;  // player byte: bit 7 keeps the player untouched
constexpr uint32_t player_release_wait = 0x4C; // player word: 128 at the release

// 0x062FB0: carrier set-up: takes the carry program's first step and count, stops the player off
// the grid path and puts the carrier on the player
void carrier_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t p = get32(a0, carried_player); // movea.l $3C(a0),a1
    r.a[1] = p;
    uint16_t program = get16(a0, carry_program); // move.w $20(a0),d0
    uint16_t dx = table_word(carry_table, program);
    put16_reg(a0, slot::vel_x, dx);
    object_write16(p, slot::x, uint16_t(object_read16(p, slot::x) + dx));
    charge(16); // add.w d1,8(a1)
    uint16_t dy = table_word(carry_table + 2, program);
    put16_reg(a0, slot::vel_y, dy);
    object_write16(p, slot::y, uint16_t(object_read16(p, slot::y) + dy));
    charge(16); // add.w d1,$C(a1)
    put16_reg(a0, carry_count, table_word(carry_table + 4, program));
    clear_bits(p, slot::flags, 0x40);
    put32(p, slot::vel_x, 0);
    put32(p, slot::vel_y, 0);
    object_write32(a0, slot::x, object_read32(p, slot::x));
    object_write32(a0, slot::y, object_read32(p, slot::y));
    charge(28 + 28); // move.l 8(a1),8(a0); move.l $C(a1),$C(a0)
    put16(a0, carrier_state, 4);
    done();
}

// 0x062FFC: carry: the frame every second update, the player moved by the step, and at the end of
// the count the player's release
void carrier_carry(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t p = get32(a0, carried_player);
    r.a[1] = p;
    if (count_below_zero(a0, frame_timer)) {
        put16(a0, frame_timer, 1);
        uint16_t code = add16(a0, slot::sprite_code, 1);
        charge(16); // cmpi.w #1776,$26(a0); bcs.s
        if (!bcs_s(code < 1776)) put16(a0, slot::sprite_code, 1764);
    }
    object_write32(p, slot::x, object_read32(p, slot::x) + object_read32(a0, slot::vel_x));
    object_write32(p, slot::y, object_read32(p, slot::y) + object_read32(a0, slot::vel_y));
    charge(2 * (16 + 24)); // move.l $28(a0),d0; add.l d0,8(a1)
    if (!count_below_zero(a0, carry_count)) return done();
    uint32_t w = get32(a0, capture_word); // movea.l $38(a0),a2
    write16(w, 0);
    charge(12); // clr.w (a2)
    put32(p, slot::vel_x, 0);
    put32(p, slot::vel_y, 0);
    set_bits(p, slot::flags, 0x40);
    clear_bits(p, slot::flags, 0x80);
    put16(p, player_release_wait, 128);
    set_bits(p, slot::spawn_param, 0x20);
    clear_bits(p, slot::sprite_attr, 0x80);
    free_slot(a0);
    done();
}

const uint32_t carrier_addresses[] = {0x062FB0, 0x062FFC};
const M68kCallSet carrier_set = m68k_call_set(carrier_addresses);

} // namespace

// 0x062EB0: player touch trigger: a player who steps into its square, not yet captured, is marked
// captured and handed to a new carrier
void player_touch_trigger_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    uint32_t x = 0;
    uint16_t cx = x_of(a0), cy = y_of(a0); // move.w 8(a0),d0; move.w $C(a0),d1
    charge(4 + 4);                         // moveq #28,d2; moveq #28,d3
    charge_jsr_abs_l();
    hit_test_players(cx, cy, 28, 28, r.d[4], r.d[5], r.d[6], r.d[7], r.a[1], r.a[2], x);
    charge(4); // tst.w d5; bmi.s
    if (bmi_s(int16_t(uint16_t(r.d[5])) < 0)) return done();
    uint32_t player = r.a[1];
    if (!beq_s(test_bits(player, player_touch_flags, 0x80))) return done();
    uint16_t index = uint16_t(r.d[5]);
    charge(10 + 12);                                      // lsl.w #2,d5; lea table,a2
    uint32_t w = data32(word_indexed(capture_word_table, 4u * index));
    charge(18 + 8); // movea.l (a2,d5.w),a2; tst.w (a2); bne.s
    if (bne_s(read16(w) != 0)) return done();
    r.a[4] = player;
    r.a[5] = w;
    charge(4 + 4); // movea.l a1,a4; movea.l a2,a5
    // The capture word is marked only once the carrier exists, so a full pool leaves the player
    // free to be captured by a later touch.
    if (!spawn(r, carrier_record)) return done();
    write16(w, 0xFFFF);
    charge(12); // move.w #-1,(a5)
    uint32_t carrier = r.a[1];
    object_write16(carrier, carry_program, object_read16(a0, carry_program));
    object_write32(carrier, capture_word, w);
    object_write32(carrier, carried_player, player);
    charge(20 + 16 + 16); // move.w $20(a0),$20(a1); move.l a5,$38(a1); move.l a4,$3C(a1)
    if (beq_s(get8(player, slot::hit_class) == 0)) return done();
    put8(player, slot::hit_class, 0);
    put16(player, slot::state, 0);
    put32(player, slot::vel_x, 0);
    put32(player, slot::vel_y, 0);
    add8(player, slot::sprite_attr, -3);
    done();
}

// 0x062F9E: player carrier handler: runs its state and clears its draw key
void object_062F9E_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    register_steps::dispatch_on(r, carrier_state, carrier_state_table, carrier_set);
    key_clear(r, a0);
    done();
}

M68K_ROUTINE(0x062FB0, carrier_setup);
M68K_ROUTINE(0x062FFC, carrier_carry);
M68K_ROUTINE(0x062EB0, player_touch_trigger_update);
M68K_ROUTINE(0x062F9E, object_062F9E_update);
