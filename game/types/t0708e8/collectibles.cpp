// The collectibles and the collected set. A collectible waits for the camera, takes hold of the
// first free player who walks into it, marks its bit in collected_set and pins the player to
// itself; once as many players are held as are active it lets its player sink, then hides the
// player and falls on in its place until y 0x948, where it records a value for that player,
// counts itself in collected_count and frees itself. The two markers show the collected set;
// the pick-up pays its type's points to the player who touches it.
#include "game/players/players.h"
#include "game/types/t01b998/t01b998.h"
#include "game/types/t0708e8/launch_demo_local.h"

using namespace rt;
using namespace launch_demo;

namespace {

constexpr uint32_t collectible_table = 0x074B0E; // ROM longs by the state word +0x30
constexpr uint32_t leave_sprites = 0x074B26;     // ROM, 4 words by the animation index
constexpr uint32_t collected_values = 0x074AE4;  // ROM words by the parameter
constexpr uint32_t taken_words = 0x074AFE;       // ROM longs by the player's handler id
constexpr uint32_t collected_words = 0x074AEE;   // ROM longs by the player's handler id
constexpr uint32_t marker_table = 0x074D6E;      // ROM longs by the state word +0x30

constexpr uint32_t parameter = slot::state;  // word: the spawn's initial state value
constexpr uint32_t frame_toggle = 0x32;      // word, later the animation index
constexpr uint32_t anim_countdown = 0x34;    // word
constexpr uint32_t held_player = 0x4C;       // long
constexpr uint32_t vel_y_whole = slot::vel_y; // word: the whole part of vel_y

constexpr uint16_t camera_line = 0x800;
constexpr uint16_t sunk_line = 0x8E8;
constexpr uint16_t gone_line = 0x948;
constexpr uint16_t take_sound = 0x2B;

constexpr uint16_t player_taken = 12, player_held = 13;

// The frame step of the waiting states: every second frame the next of four sprite codes.
void frame_step(uint32_t a0) {
    uint16_t t = uint16_t(object_read16(a0, frame_toggle) ^ 1);
    object_write16(a0, frame_toggle, t);
    charge(20); // eori.w #1,$32(a0)
    if (beq_s(t == 0)) return;
    uint16_t code = uint16_t((object_read16(a0, slot::sprite_code) + 1) & 0xFFFB);
    object_write16(a0, slot::sprite_code, code);
    charge(16 + 20); // addq.w #1,$26(a0); andi.w #$FFFB,$26(a0)
}

// subi.w #line,d0; bmi.s, the word already in d0: true when it is at the line or past it.
bool reached(uint16_t word, rt::Imm16 line) {
    charge(8); // subi.w #line,d0
    return !bmi_s(int16_t(word - line.value) < 0);
}

// The held player (the long +0x4C) into a1.
uint32_t held(M68kRegs& r) {
    r.a[1] = get32(r.a[0], held_player);
    return r.a[1];
}

// move.w #$10,$1E(a1): the player drawn at its position by the half-step sprite builder.
void pin_drawing(uint32_t p) { put16(p, slot::mode_word, 0x0010); }

// The address of the RAM word that the ROM long table names for the player's handler id.
uint32_t player_word(uint32_t table, uint32_t p) {
    uint16_t id = object_read16(p, slot::handler_id);
    charge(8); // move.w (a1),d0
    uint32_t address = data32(table + sign_extend16(id));
    charge(8 + 18); // lea table(pc),a2; movea.l 0(a2,d0.w),a2
    return address & 0xFFFFFF;
}

// jsr test_player_contact; tst.w d0; bmi.s: true on contact (the player in a1).
bool contact(M68kRegs& r) {
    charge_jsr_abs_l();
    test_player_contact(r.d[0], r.a[0], r.a[1], r.a[2]);
    charge(4); // tst.w d0
    return !bmi_s(int16_t(r.d[0]) < 0);
}

// 0x074B40: until the camera's y reaches 0x800.
void collectible_wait_074B40(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    frame_step(a0);
    uint16_t y = read16(camera::camera_y);
    charge(16); // move.w camera_y,d0
    if (reached(y, camera_line)) put16(a0, state_30, 4);
    done();
}

// 0x074B64: a free player who walks in is taken.
void collectible_touch_074B64(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    frame_step(a0);
    if (!contact(r)) return done();
    uint32_t p = r.a[1];
    if (bne_s(get8(p, slot::hit_class) != 0)) return done();
    put8(p, slot::hit_class, 3);
    field_steps::copy16(p, slot::x, a0, slot::x);
    put8(p, slot::mode_word, 0x10);
    set_bits(p, slot::sprite_attr, 0x20);
    put16(p, slot::state, player_taken);
    object_write8(p, slot::flags, uint8_t(object_read8(p, slot::flags) & 0xBF));
    charge(20); // andi.b #$BF,$24(a1)
    put8(p, slot::heading, 0);
    put32(p, slot::vel_x, 0);
    put16(p, vel_y_whole, 1);
    for (uint32_t field : {player_slot::direction, 0x38u, 0x3Au}) put16(p, field, 0);
    put16(p, slot::hit_cooldown, 0x7FFF);
    put_address(a0, held_player, p);
    write16(player_word(taken_words, p), 0xFFFF);
    charge(12); // move.w #$FFFF,(a2)
    put16(a0, state_30, 8);
    object_write8(a0, slot::sprite_attr, uint8_t(0xA0 | uint8_t(r.d[0] + 3)));
    charge(4 + 8 + 12); // addq.b #3,d0; ori.b #$A0,d0; move.b d0,$14(a0)
    store_word(players::object_wipe, 0);
    put16(a0, slot::sprite_code, 0);
    uint8_t bit = uint8_t((object_read16(a0, parameter) >> 2) & 7);
    write8(flow::collected_set, uint8_t(read8(flow::collected_set) | (1u << bit)));
    charge(12 + 10 + 8 + 20); // move.w $20(a0),d0; lsr.w #2,d0; andi.w #7,d0; bset d0,collected_set
    sound(r, take_sound);
    done();
}

// 0x074C08: the player pinned until its own routine has taken it to state 13.
void collectible_hold_074C08(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t p = held(r);
    pin_drawing(p);
    field_steps::copy16(p, slot::x, a0, slot::x);
    field_steps::copy16(p, slot::y, a0, slot::y);
    charge(12 + 8); // move.w $20(a1),d0; cmpi.w #13,d0
    if (bne_s(object_read16(p, slot::state) != player_held)) return done();
    field_steps::copy16(a0, slot::y, p, slot::y);
    write16(flow::collected_counter, uint16_t(read16(flow::collected_counter) + 1));
    charge(20); // addq.w #1,collected_counter
    put16(a0, state_30, 12);
    done();
}

// 0x074C3A: the player pinned until every active player is held.
void collectible_wait_all_074C3A(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t p = held(r);
    pin_drawing(p);
    field_steps::copy16(p, slot::y, a0, slot::y);
    uint16_t collected = read16(flow::collected_counter);
    uint16_t players = read16(players::active_player_count);
    // move.w collected_counter,d0; move.w active_player_count,d1; cmp.w d0,d1
    charge(16 + 16 + 4);
    if (!bne_s(cmp_w(players, collected))) { // bne.s past the next state
        put16(a0, state_30, 16);
        return done();
    }
    field_steps::copy16(p, slot::y, a0, slot::y);
    done();
}

// 0x074C68: the player sinks by its own velocity until y 0x8E8, where the object takes over.
void collectible_sink_074C68(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t p = held(r);
    pin_drawing(p);
    uint16_t y = object_read16(p, slot::y);
    charge(12); // move.w $C(a1),d0
    if (!reached(y, sunk_line)) return done();
    put16(p, slot::sprite_code, 0);
    put32(p, slot::vel_y, 0);
    field_steps::copy16(a0, slot::y, p, slot::y);
    put16(p, slot::y, sunk_line);
    field_steps::copy16(a0, frame_toggle, p, frame_toggle);
    field_steps::copy16(a0, anim_countdown, p, anim_countdown);
    put16(a0, vel_y_whole, 7);
    put16(a0, state_30, 20);
    done();
}

// 0x074CA2: the object falls in the player's place until y 0x948, then counts itself.
void collectible_leave_074CA2(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t p = held(r);
    put16(p, slot::sprite_code, 0);
    uint16_t left = add16(a0, anim_countdown, -1);
    if (!bpl_s(rt::tst_w(left))) { // bpl.s
        put16(a0, anim_countdown, 2);
        uint16_t index = uint16_t((object_read16(a0, frame_toggle) + 2) & 6);
        object_write16(a0, frame_toggle, index);
        charge(12 + 4 + 8 + 12); // move.w $32(a0),d0; addq.w #2,d0; andi.w #6,d0; move.w d0,$32(a0)
        uint16_t code = data16(leave_sprites + index);
        charge(8 + 14); // lea leave_sprites(pc),a1; move.w 0(a1,d0.w),d0
        put16_reg(a0, slot::sprite_code, code);
    }
    uint16_t y = object_read16(a0, slot::y);
    charge(12); // move.w $C(a0),d0
    if (!reached(y, gone_line)) return done();
    uint16_t value = data16(collected_values + sign_extend16(object_read16(a0, parameter)));
    charge(12 + 8 + 14); // move.w $20(a0),d1; lea collected_values(pc),a3; move.w 0(a3,d1.w),d1
    write16(player_word(collected_words, p), value);
    charge(8); // move.w d1,(a2)
    write16(flow::collected_count, uint16_t(read16(flow::collected_count) + 1));
    charge(20); // addq.w #1,collected_count
    free_slot(a0);
    done();
}

const uint32_t collectible_addresses[] = {0x074B40, 0x074B64, 0x074C08,
                                          0x074C3A, 0x074C68, 0x074CA2};
const M68kCallSet collectible_set = {collectible_addresses, 6};

// btst d0,collected_set: the marker's bit of the collected set.
bool marked(uint32_t a0) {
    uint8_t bit = uint8_t(object_read16(a0, parameter) & 7);
    charge(12 + 8 + 16); // move.w $20(a0),d0; andi.w #7,d0; btst d0,collected_set
    return !beq_s(((read8(flow::collected_set) >> bit) & 1) == 0);
}

// 0x074D84: one step of the sprite code once the bit is set.
void marker_wait_074D84(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!marked(a0)) return done();
    put16(a0, state_30, 4);
    add16(a0, slot::sprite_code, 1);
    done();
}

const uint32_t marker_addresses[] = {0x074D84, 0x074D9C};
const M68kCallSet marker_set = {marker_addresses, 2};

} // namespace

// 0x074B2E: the collectible's handler: its state routine by word +0x30, then the highest draw
// key
void collectible_074B2E_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    register_steps::dispatch_on(r, state_30, collectible_table, collectible_set);
    key_max(r, a0);
    done();
}

// 0x074D5A: the first marker: flips its sprite code's bit 0 every call while its bit of the
// collected set is set
void collected_marker_update(uint32_t a0) {
    if (marked(a0)) {
        object_write16(a0, slot::sprite_code, uint16_t(object_read16(a0, slot::sprite_code) ^ 1));
        charge(20); // eori.w #1,$26(a0)
    }
    done();
}

// 0x074D76: the second marker: runs its state routine by word +0x30
void object_074D76_update(uint32_t a0) {
    run_state_on(a0, state_30, marker_table, marker_set);
}

// 0x074A58: the pick-up: on a player's contact it pays its points to that player, frees itself
// and plays its sound; otherwise the highest draw key
void pickup_item_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    if (!contact(r)) {
        key_max(r, a0);
        return done();
    }
    put_address(a0, slot::hit_partner, r.a[1]);
    object_write8(a0, slot::owner_players, uint8_t(r.d[0]));
    charge(12); // move.b d0,7(a0)
    pay(r);
    free_slot(a0);
    sound(r, take_sound);
    key_clear(r, a0);
    done();
}

M68K_ROUTINE(0x074B2E, collectible_074B2E_update);
M68K_ROUTINE(0x074D5A, collected_marker_update);
M68K_ROUTINE(0x074D76, object_074D76_update);
M68K_ROUTINE(0x074A58, pickup_item_update);
M68K_ROUTINE(0x074B40, collectible_wait_074B40);
M68K_ROUTINE(0x074B64, collectible_touch_074B64);
M68K_ROUTINE(0x074C08, collectible_hold_074C08);
M68K_ROUTINE(0x074C3A, collectible_wait_all_074C3A);
M68K_ROUTINE(0x074C68, collectible_sink_074C68);
M68K_ROUTINE(0x074CA2, collectible_leave_074CA2);
M68K_ROUTINE(0x074D84, marker_wait_074D84);
