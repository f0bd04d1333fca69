// Steps shared by the round bosses' routines: countdowns, field stores, the in-code state
// dispatch on +0x30, spawns, sounds, draw keys, aiming and velocities. Every access through a
// slot address read from a slot (a link, a companion, a spawn result) goes through
// object_read*/object_write*, so a missing object (address 0) reads ROM and its writes are
// dropped. The handlers carry only the object register a0; the services' scratch registers are
// locals of these steps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/objects/object_slot.h"
#include "game/objects/objects.h"
#include "game/objects/steps.h"
#include "game/routine.h"
#include "game/text/text.h"
#include "game/types/t01b998/t01b998.h"
#include "game/types/t048bf0/t048bf0.h"

namespace round_boss_steps {

using namespace rt;
using namespace round_bosses;

// Shared steps, each from the one set that declares it. The family's own set_bits, clear_bits,
// set_state, next_state and sound (below) stand in for the shared steps of those names.
// field_steps (game/objects/field_steps.h)
using field_steps::add16;
using field_steps::add8;
using field_steps::add8_reg;
using field_steps::count_wrapped;
using field_steps::count_wrapped8;
using field_steps::free_slot;
using field_steps::get16;
using field_steps::get32;
using field_steps::get8;
using field_steps::hitter;
using field_steps::put16;
using field_steps::put16_reg;
using field_steps::put32;
using field_steps::put32_reg;
using field_steps::put8;
using field_steps::put8_reg;
using field_steps::put_address;
using field_steps::stop;
using field_steps::test_bits;
// call_steps (game/objects/call_steps.h)
using call_steps::call;
using call_steps::in_register;
using call_steps::key_clear;
using call_steps::key_from_y;
using call_steps::key_max;
using call_steps::loaded;
using call_steps::nearest_player;
using call_steps::pay;
using call_steps::random;
using call_steps::set_velocity;
using call_steps::spawn;
using call_steps::spawn_offset;
using call_steps::spawn_offset_untested;
using call_steps::spawn_untested;
using call_steps::velocity;
using call_steps::Velocity;

// ---------------------------------------------------------------------------------------------
// Field access.
// ---------------------------------------------------------------------------------------------

// bset / bclr #n,field(a0); Z as the instruction leaves it, set when the bit was clear before
// the change, for the caller's beq / bne.
inline ZFlag set_bits(uint32_t a, uint32_t field, Imm8 mask) {
    uint8_t v = object_read8(a, field);
    object_write8(a, field, uint8_t(v | mask.value));
    charge(20); // bset #n,d16(a0)
    return btst_flag(v & mask.value);
}
inline ZFlag clear_bits(uint32_t a, uint32_t field, Imm8 mask) {
    uint8_t v = object_read8(a, field);
    object_write8(a, field, uint8_t(v & ~mask.value));
    charge(20); // bclr #n,d16(a0)
    return btst_flag(v & mask.value);
}
inline void toggle_bits(uint32_t a, uint32_t field, Imm8 mask) {
    object_write8(a, field, uint8_t(object_read8(a, field) ^ mask.value));
    charge(20); // eori.b #mask,d16(a0)
}
// tst.b field(a0); beq.s; subq.b #1,field(a0); eori.b #mask,sprite_attr(a0): true while the
// object still flashes, its count taken down and its palette bits toggled.
inline bool flash_step(uint32_t a, uint32_t field, Imm8 mask) {
    uint8_t f = get8(a, field);
    if (beq_s(f == 0)) return false;
    add8(a, field, -1);
    toggle_bits(a, slot::sprite_attr, mask);
    return true;
}

// The state word +0x30.
constexpr uint32_t state_word = 0x30;
inline void set_state(uint32_t a, Imm16 s) { put16(a, state_word, s); }
inline void next_state(uint32_t a) { add16(a, state_word, 4); }

// movea.l field(a0),a1: a linked object.
inline uint32_t linked(uint32_t a, uint32_t field = slot::link) { return get32(a, field); }

// ---------------------------------------------------------------------------------------------
// The in-code dispatch of a handler on its state word.
// ---------------------------------------------------------------------------------------------

using StateRoutine = void (*)(uint32_t a0);
// A case names a state routine on the object, or a routine that takes none (do_nothing).
struct StateCase {
    consteval StateCase(Imm16 v, StateRoutine r) : value(v), routine(r) {}
    consteval StateCase(Imm16 v, void (*r)()) : value(v), bare_routine(r) {}
    Imm16 value;
    StateRoutine routine = nullptr;
    void (*bare_routine)() = nullptr;
};

// move.w $30(a0),d0, then cmpi.w #value,d0; beq.w for each case in turn; at the match
// bsr.w routine and bra.w past the chain. A value with no case runs nothing. True when a
// routine ran.
template <size_t N> bool run_state(uint32_t a0, const StateCase (&cases)[N]) {
    uint16_t s = get16(a0, state_word);
    for (const StateCase& c : cases) {
        charge(8); // cmpi.w #value,d0
        if (beq_w(s == c.value.value)) {
            charge_bsr_w();
            if (c.routine) c.routine(a0);
            else c.bare_routine();
            charge_bra();
            return true;
        }
    }
    return false;
}

// A lead-in entry: bra.s into the shared routine.
inline void enter(StateRoutine routine, uint32_t a0) {
    charge_bra();
    routine(a0);
}

// ---------------------------------------------------------------------------------------------
// Services.
// ---------------------------------------------------------------------------------------------

// move.w #record,d0; jsr count_free_spawn_slots; tst.l d0.
inline uint32_t free_spawn_slots(Imm16 record) {
    uint32_t d0 = record.value, a2 = 0, a3 = 0;
    charge(8); // move.w #record,d0
    charge_jsr_abs_l();
    count_free_spawn_slots(d0, a2, a3);
    charge(4); // tst.l d0
    return d0;
}

// move.w #id,d0; jsr request_sound.
inline void sound(rt::Imm16 id) {
    uint32_t d0 = id.value;
    charge(8); // move.w #id,d0
    charge_jsr_abs_l();
    request_sound(d0);
}

// lea table,a1; jsr set_initial_hit_points: the hit points +0x11.
inline uint8_t initial_hit_points(uint32_t a0, uint32_t table) {
    uint32_t d0 = 0, x = 0;
    charge(12); // lea table,a1
    charge_jsr_abs_l();
    set_initial_hit_points(d0, a0, table, x);
    return object_read8(a0, slot::hit_points);
}

// Draw keys.
inline void key_from_y_minus_32(uint32_t a) {
    uint32_t d6 = 0, d7 = 0, x = 0;
    charge_jsr_abs_l();
    set_draw_key_from_y_minus_32(d6, d7, a, x);
}

// move.w #block,d0; jsr draw_tile_block_pf1 / draw_tile_block_pf2.
inline void tiles_pf1(rt::Imm16 block) {
    uint32_t a3 = 0;
    charge(8); // move.w #block,d0
    charge_jsr_abs_l();
    draw_tile_block_pf1(block.value, a3);
}
inline void tiles_pf2(rt::Imm16 block) {
    uint32_t a3 = 0;
    charge(8); // move.w #block,d0
    charge_jsr_abs_l();
    draw_tile_block_pf2(block.value, a3);
}
// jsr draw_tile_block_pf1 / draw_tile_block_pf2 with the block already in d0 (its load charged
// by the caller).
inline void tiles_pf1_in_d0(uint16_t block) {
    uint32_t a3 = 0;
    charge_jsr_abs_l();
    draw_tile_block_pf1(block, a3);
}
inline void tiles_pf2_in_d0(uint16_t block) {
    uint32_t a3 = 0;
    charge_jsr_abs_l();
    draw_tile_block_pf2(block, a3);
}

// jsr angle_to_point_scaled: the direction from (fx, fy) to (tx, ty), words.
inline uint8_t angle_scaled(uint16_t fx, uint16_t fy, uint16_t tx, uint16_t ty) {
    return call_steps::angle(fx, fy, tx, ty, true);
}

// move.w #$FFFF,$FEC612: a screen shake (shake_request) and every structure rebuild flag at once.
inline void shake() { store_word(structure::piece_flags, 0xFFFF); }

// bclr #5 of the flags byte of the three player slots: no player is hit or scores any more.
inline void players_out() {
    for (uint32_t n = 0; n < player_slot_count; ++n) {
        uint32_t p = player_slots + object_slot_size * n + slot::flags;
        ram_write8(p, uint8_t(ram_read8(p) & ~slot_flag::hit_checks));
        charge(24); // bclr #5,player_slot_flags
    }
}

// ---------------------------------------------------------------------------------------------
// The fields of the large enemy 0x048BF0.
// ---------------------------------------------------------------------------------------------

namespace large_enemy_048BF0 {
constexpr uint32_t phase = 0x32;
constexpr uint32_t initial_hit_points_field = 0x33;
constexpr uint32_t frame = 0x34;
constexpr uint32_t step_timer = 0x35;
constexpr uint32_t fan_index = 0x36;
constexpr uint32_t action_toggle = 0x37;
constexpr uint32_t flash = 0x40;
constexpr uint32_t threshold = 0x41;
constexpr uint32_t playfield_block = 0x42;
constexpr uint32_t back_block = 0x44;
constexpr uint32_t row_offset = 0x46;
constexpr uint32_t bits = 0x4F;

constexpr uint32_t spawn_index = 0x39;
constexpr uint32_t anim_timer = 0x38;
constexpr uint32_t target_x = 0x3A;
constexpr uint32_t target_y = 0x3C;
constexpr uint32_t back_direction = 0x3E;
constexpr uint32_t distance_code = 0x3F;
} // namespace large_enemy_048BF0

// ---------------------------------------------------------------------------------------------
// Steps that one file of the family calls in another.
// ---------------------------------------------------------------------------------------------

// large_enemy_048bf0_fight.cpp
void large_enemy_048BF0_hold(uint32_t a0);
void large_enemy_048BF0_pause_entry(uint32_t a0);
void large_enemy_048BF0_open(uint32_t a0);
void large_enemy_048BF0_ring_wait(uint32_t a0);
void large_enemy_048BF0_attack_wait(uint32_t a0);
void large_enemy_048BF0_drift_entry_a(uint32_t a0);
void large_enemy_048BF0_drift_entry_b(uint32_t a0);
void large_enemy_048BF0_close(uint32_t a0);
void large_enemy_048BF0_step_frames_entry_a(uint32_t a0);
void large_enemy_048BF0_step_frames_entry_b(uint32_t a0);
void large_enemy_048BF0_glide(uint32_t a0);
void large_enemy_048BF0_break_up(uint32_t a0);
void large_enemy_048BF0_ring_entry(uint32_t a0);
void large_enemy_048BF0_take_hit(uint32_t a0);

} // namespace round_boss_steps
