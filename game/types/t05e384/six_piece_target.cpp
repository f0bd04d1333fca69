// The six-piece target 0x05F26A: a body that places six pieces, moves them with it, requests
// sound 0x57 every 16 runs, takes hits with a one-run flash for a limited life and then frees
// itself and its pieces. Its three variants differ in place, direction, piece layout, the
// colour-switch pattern they start and the mover they launch.
#include <utility>

#include "game/objects/port_guards.h"
#include "game/types/t01b998/t01b998.h"
#include "game/types/t05e384/target_local.h"

namespace t05e384_steps {

using namespace target;

namespace {

constexpr uint32_t variant_table = 0x05F284; // ROM longs by state byte & 0x3F
constexpr uint32_t sprite_codes = 0x05F7D8;  // ROM words: the three alive pictures

// Fields of the body.
constexpr uint32_t sound_tick = 0x33;    // byte
constexpr uint32_t variant_tag = 0x3F;   // byte
constexpr uint32_t anim_step = 0x40;     // byte: 0-5
constexpr uint32_t life_timer = 0x42;    // word

constexpr uint16_t life_length = 0x150;
constexpr uint8_t alive_state = 1; // sub_state of the alive routine 0x05F622

// Fields of other types that the body writes.
constexpr uint32_t mover_start_delay = 0x31; // byte of a twin mover: runs to wait before sliding
constexpr uint32_t signal_owner = 0x44;      // byte of the second piece: the hitter's players
constexpr uint8_t hit_signal = 0x01;         // bit 0 of the second piece's flash_flags
constexpr uint8_t signal_blocked = 0x02;     // bit 1 of the second piece's flash_flags

// The pieces in order: spawn record and draw key delta.
struct Piece {
    rt::Imm16 record;
    int16_t key_delta;
};
constexpr Piece pieces[6] = {{0x2F70, -2}, {0x2F80, -3}, {0x2FC0, -1},
                         {0x2FD0, -1}, {0x2FE0, -1}, {0x2FF0, -1}};

const uint32_t variant_addresses[] = {0x05F2AC, 0x05F2CE, 0x05F2F0};
const M68kCallSet variant_set = {variant_addresses, 3};
const uint32_t variant_1_addresses[] = {0x05F312, 0x05F3A4, 0x05F622};
const M68kCallSet variant_1_set = {variant_1_addresses, 3};
const uint32_t variant_2_addresses[] = {0x05F37A, 0x05F404, 0x05F622};
const M68kCallSet variant_2_set = {variant_2_addresses, 3};
const uint32_t variant_3_addresses[] = {0x05F37A, 0x05F46A, 0x05F622};
const M68kCallSet variant_3_set = {variant_3_addresses, 3};

void object_05F26A_step_sound(uint32_t a0) {
    uint8_t t = add8(a0, sound_tick, 1);
    charge(12 + 8); // move.b $33(a0),d0; andi.b #$F,d0
    if (!bne_s((t & 0x0F) != 0)) sound(0x57);
    cycle_charge_return();
}

void object_05F26A_tick_life(uint32_t a0) {
    uint16_t t = add16(a0, life_timer, -1);
    if (!bne_s(t != 0)) {
        // A body destroyed in this run has left the alive sub-state already: it is not advanced
        // again, so its end state frees it and its pieces in the next run, as any destroyed
        // body's. The board's program adds 1 whatever sub_state holds, so there such a body
        // reaches 3, past its sub-state table, and is never freed. The addq.b of such a body
        // goes through address 0 (ROM, where it is dropped), charged as the board runs it; the
        // look at sub_state charges nothing (the port's own guard
        // `port_guards::port_read8(a0, sub_state) == alive_state`).
        uint32_t alive = port_guards::port_read8(a0, sub_state) == alive_state ? a0 : 0;
        add8(alive, sub_state, 1);
    }
    cycle_charge_return();
}

void object_05F26A_set_life(uint32_t a0) {
    put16(a0, life_timer, life_length);
    cycle_charge_return();
}

// The piece k (0-5): movea.w piece_offsets+2k(a0),a1; adda.l a0,a1, untested. `at` is the
// address the board's program computes, through which it reads; `to` is the one the port
// writes through: `at` while that slot still holds the piece, else 0 (ROM, where the writes are
// dropped, charged as the board runs them).
struct PieceAddress {
    uint32_t at, to;
};
PieceAddress piece(uint32_t a0, int k) {
    uint16_t o = get16(a0, piece_offsets + 2 * k); // movea.w piece_offsets+2k(a0),a1
    uint32_t p = (a0 + sign_extend16(o)) & 0xFFFFFF;
    charge(8); // adda.l a0,a1
    uint16_t record = pieces[k].record.value;
    // The board's program writes through the stored offset whatever the slot holds by then; a
    // slot taken again by another type is not written through, nor the body itself, which a
    // piece that found no slot at the set-up names with its offset 0. The look at the type
    // charges nothing (the port's own guard `port_guards::port_holds_record_type(p, record)`).
    return {p, port_guards::port_holds_record_type(p, record) ? p : 0};
}

void object_05F26A_place_piece(uint32_t a0, uint32_t p, uint32_t q) {
    object_write16(p, slot::x, uint16_t(object_read16(a0, slot::x) + data16(q)));
    object_write16(p, slot::y, uint16_t(object_read16(a0, slot::y) + data16(q + 2)));
    // move.w 8(a0),d0; add.w (a2)+,d0; move.w d0,8(a1);
    // move.w $C(a0),d0; add.w (a2)+,d0; move.w d0,$C(a1)
    charge(12 + 8 + 12 + 12 + 8 + 12);
    object_write32(p, body_link, a0);
    charge(16); // move.l a0,$4C(a1)
    cycle_charge_return();
}

// One pass of the set-up's run over the pieces, piece K: move.w #record,d0; moveq #0,d2;
// moveq #0,d3; jsr spawn_child_object_offset, untested; and when a slot came its speed, place,
// draw key and offset.
template <int K> void object_05F26A_spawn_piece(uint32_t a0, uint32_t& q) {
    uint32_t p = spawn_offset_untested(a0, pieces[K].record, 0, 0);
    uint16_t offset = 0;
    // The board's program goes on through a1 whatever the spawn found; a piece that found no
    // slot is left out, its writes charging nothing, and keeps the offset 0 (the port's own
    // guard `p != 0`).
    if (p != 0) {
        object_write32(p, slot::vel_x, object_read32(a0, slot::vel_x));
        charge(28); // move.l $28(a0),$28(a1)
        charge_bsr_w();
        object_05F26A_place_piece(a0, p, q);
        uint32_t d0 = uint16_t(pieces[K].key_delta), d6 = 0, d7 = 0, x = 0;
        charge(8); // move.w #key_delta,d0
        charge_jsr_abs_l();
        set_draw_key_from_object_key(d0, d6, d7, a0, p, x);
        offset = uint16_t(p - a0);
        charge(4 + 8); // move.l a1,d0; sub.l a0,d0
    }
    q += 4;
    put16_reg(a0, piece_offsets + 2 * K, offset);
}
template <int... K>
void object_05F26A_spawn_each(uint32_t a0, uint32_t& q, std::integer_sequence<int, K...>) {
    (object_05F26A_spawn_piece<K>(a0, q), ...);
}

void object_05F26A_spawn_pieces(uint32_t a0, uint32_t placements) {
    key_from_y(a0);
    uint32_t q = placements;
    charge(12); // lea placements,a2
    object_05F26A_spawn_each(a0, q, std::make_integer_sequence<int, 6>{});
    cycle_charge_return();
}

// The mover launch of a set-up: record `record` at the absolute point (x, y), linked to the body.
void launch_mover(uint32_t a0, Imm16 record, Imm16 x, Imm16 y) {
    uint32_t m = spawn(a0, record);
    if (m != 0) {
        put16(m, slot::x, x);
        put16(m, slot::y, y);
        put8(m, mover_start_delay, 0x18);
        object_write32(m, slot::link, a0);
        charge(16); // move.l a0,$40(a1)
    }
    cycle_charge_return();
}

void object_05F26A_spawn_mover_1(uint32_t a0) { launch_mover(a0, 0x3F00, 1872, 1232); }
void object_05F26A_spawn_mover_2(uint32_t a0) { launch_mover(a0, 0x3F10, 1712, 1152); }

void object_05F26A_start_3(uint32_t a0) {
    put32(a0, slot::vel_x, 0x00010000);
    charge_bsr_w();
    object_05F26A_spawn_pieces(a0, 0x05F60A);
    cycle_charge_return();
}

// The common steps of the three set-ups.
struct SetUp {
    Imm16 x, y;
    Imm8 tag;
    bool clear_all;
    Imm32 velocity;
    uint32_t placements;
    rt::Imm16 pattern;
};
constexpr SetUp set_up_1 = {1952, 1224, 0x20, true, 0xFFFF0000, 0x05F5F2, 4};
constexpr SetUp set_up_2 = {1632, 1144, 0x24, false, 0x00010000, 0x05F60A, 8};
constexpr SetUp set_up_3 = {1632, 1224, 0x28, false, 0x00010000, 0x05F60A, 12};

template <const SetUp& s> void set_up(uint32_t a0, bool own_start) {
    set_bits(a0, slot::flags, slot_flag::hit_checks);
    put8(a0, sub_state, 1);
    put8(a0, alt_sprite_attr, 0x3F);
    put8(a0, hit_timer, 0xF0);
    put16(a0, slot::x, s.x);
    put16(a0, slot::y, s.y);
    put8(a0, variant_tag, s.tag);
    put16(a0, slot::hit_partner, 0);
    if (s.clear_all) {
        store_long(aim::turret_count, 0);
    } else {
        store_byte(aim::group_hit_index, 0);
        store_byte(aim::group_hit_count, 0);
    }
    call(object_05F26A_set_life, a0);
    if (own_start) {
        call(object_05F26A_start_3, a0);
    } else {
        put32(a0, slot::vel_x, s.velocity);
        charge_bsr_w();
        object_05F26A_spawn_pieces(a0, s.placements);
    }
    store_long(colour_switch::colour_switch_script, 0);
    store_long(colour_switch::colour_switch_script + 4, 0);
    store_long(colour_switch::colour_switch_script + colour_switch::step_count, 0x18000300);
    store_word(colour_switch::colour_switch_script + colour_switch::state, s.pattern);
    charge_bsr_w();
    object_05F26A_tick_life(a0);
}

void object_05F26A_swap_flash(uint32_t a0) {
    swap_attrs(a0);
    swap_attrs(piece(a0, 0).to);
    cycle_charge_return();
}

void object_05F26A_end_flash(uint32_t a0) {
    if (flash_was_on(a0)) call(object_05F26A_swap_flash, a0);
    cycle_charge_return();
}

void destroyed(uint32_t a0) {
    add8(a0, sub_state, 1);
    clear_bits(a0, slot::flags, slot_flag::hit_checks);
    spawn_untested(a0, 0x2760);
    uint8_t n = uint8_t(ram_read8(aim::turret_count) + 1);
    ram_write8(aim::turret_count, n);
    charge(20 + 20); // addq.b #1,turret_count; cmpi.b #2,turret_count
    if (!bne_s(n != 2)) store_word(flow::event_goal_reached, 0xFFFF);
}

void object_05F26A_take_hit(uint32_t a0) {
    uint32_t p = partner(a0);
    // p is 0 where partner's beq.s was taken: the port's own guard `p == 0`, no branch of the
    // board's.
    if (p == 0 || !damaging_class(p)) return cycle_charge_return();
    uint8_t hp = uint8_t(object_read8(a0, slot::hit_points) - object_read8(p, slot::hit_points));
    object_write8(a0, slot::hit_points, hp);
    charge(12 + 16); // move.b $11(a1),d0; sub.b d0,$11(a0)
    if (!bpl_s(rt::tst_b(hp))) { // bpl.s
        destroyed(a0);
        return cycle_charge_return();
    }
    put8(a0, hit_timer, 0xFC);
    call(object_05F26A_swap_flash, a0);
    set_bits(a0, flash_flags, 0x40);
    pay(a0);
    put16(a0, slot::hit_partner, 0);
    PieceAddress second = piece(a0, 1);
    charge(16); // btst #1,$36(a1)
    if (!bne_s((object_read8(second.at, flash_flags) & signal_blocked) != 0)) {
        object_write8(second.to, flash_flags, object_read8(second.to, flash_flags) | hit_signal);
        object_write8(second.to, signal_owner, object_read8(a0, slot::owner_players));
        charge(20 + 20); // bset #0,$36(a1); move.b 7(a0),$44(a1)
    }
    cycle_charge_return();
}

void object_05F26A_animate(uint32_t a0) {
    uint8_t s = uint8_t(get8(a0, anim_step) + 1);
    charge(4 + 8); // addq.b #1,d0; cmpi.b #6,d0
    if (!bne_s(s != 6)) {
        put8(a0, anim_step, 0);
        put16_reg(a0, slot::sprite_code, data16(sprite_codes));
        charge(16); // move.w sprite_codes,d0
        return cycle_charge_return();
    }
    put8_reg(a0, anim_step, s);
    put16_reg(a0, slot::sprite_code, data16(sprite_codes + (s & 0xFE)));
    charge(8 + 12 + 14); // andi.b #$FE,d0; lea sprite_codes,a1; move.w 0(a1,d0.w),d0
    cycle_charge_return();
}

// Frees the body, then each piece that its slot still holds (the clr.w (a1) of the others goes
// through address 0, charged).
void free_all(uint32_t a0) {
    free_slot(a0);
    for (int k = 0; k < 6; ++k) free_slot(piece(a0, k).to);
}

} // namespace

// 0x05F2AC: variant 1: runs the routine of its sub-state (set-up, alive, end)
void object_05F26A_variant_1(uint32_t a0) {
    call_by_byte(a0, 0x05F2C2, sub_state, variant_1_set);
    cycle_charge_return();
}
// 0x05F2CE: variant 2: runs the routine of its sub-state (set-up, alive, end)
void object_05F26A_variant_2(uint32_t a0) {
    call_by_byte(a0, 0x05F2E4, sub_state, variant_2_set);
    cycle_charge_return();
}
// 0x05F2F0: variant 3: runs the routine of its sub-state (set-up, alive, end)
void object_05F26A_variant_3(uint32_t a0) {
    call_by_byte(a0, 0x05F306, sub_state, variant_3_set);
    cycle_charge_return();
}

// 0x05F3A4: set-up of variant 1: places the body and its pieces moving left, starts the colour
// switch and launches its mover
void object_05F26A_set_up_1(uint32_t a0) {
    set_up<set_up_1>(a0, false);
    charge_bsr_w();
    object_05F26A_spawn_mover_1(a0);
    cycle_charge_return();
}
// 0x05F404: set-up of variant 2: places the body and its pieces moving right, starts the colour
// switch and launches its mover
void object_05F26A_set_up_2(uint32_t a0) {
    set_up<set_up_2>(a0, false);
    charge_bsr_w();
    object_05F26A_spawn_mover_2(a0);
    cycle_charge_return();
}
// 0x05F46A: set-up of variant 3: places the body and its pieces moving right and starts the colour
// switch
void object_05F26A_set_up_3(uint32_t a0) {
    set_up<set_up_3>(a0, true);
    cycle_charge_return();
}

// 0x05F622: alive: ends the flash, ticks the hit timer, takes a hit, animates and counts its life
// down
void object_05F26A_alive(uint32_t a0) {
    call(object_05F26A_end_flash, a0);
    hit_timer_step(a0);
    call(object_05F26A_take_hit, a0);
    call(object_05F26A_animate, a0);
    charge_bsr_w();
    object_05F26A_tick_life(a0);
    cycle_charge_return();
}

// 0x05F37A: end: clears the turret counts and frees the body and its pieces
void object_05F26A_end(uint32_t a0) {
    store_long(aim::turret_count, 0);
    free_all(a0);
    cycle_charge_return();
}

// 0x05F312: end of variant 1: as the end once the event's time is up, else frees the body and its
// pieces and spawns 0x3020
void object_05F26A_end_1(uint32_t a0) {
    charge(16); // tst.w event_time_up
    if (!beq_s(ram_read16(timed_event::event_01C33C_over) == 0)) {
        charge_bra(); // bra
        return object_05F26A_end(a0);
    }
    free_all(a0);
    spawn_untested(a0, 0x3020);
    cycle_charge_return();
}

} // namespace t05e384_steps

M68K_ROUTINE(0x05F2AC, t05e384_steps::object_05F26A_variant_1);
M68K_ROUTINE(0x05F2CE, t05e384_steps::object_05F26A_variant_2);
M68K_ROUTINE(0x05F2F0, t05e384_steps::object_05F26A_variant_3);
M68K_ROUTINE(0x05F3A4, t05e384_steps::object_05F26A_set_up_1);
M68K_ROUTINE(0x05F404, t05e384_steps::object_05F26A_set_up_2);
M68K_ROUTINE(0x05F46A, t05e384_steps::object_05F26A_set_up_3);
M68K_ROUTINE(0x05F622, t05e384_steps::object_05F26A_alive);
M68K_ROUTINE(0x05F312, t05e384_steps::object_05F26A_end_1);
M68K_ROUTINE(0x05F37A, t05e384_steps::object_05F26A_end);

// 0x05F26A: six-piece target handler: runs its variant, then requests sound 0x57 every 16 runs
void object_05F26A_update(uint32_t a0) {
    using namespace t05e384_steps;
    call_by_byte<0x3F>(a0, variant_table, target::state_byte, variant_set);
    charge_bsr_w();
    object_05F26A_step_sound(a0);
    cycle_charge_return();
}
M68K_ROUTINE(0x05F26A, object_05F26A_update);
