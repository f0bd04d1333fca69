// The breakable piece 0x06022A of a six-piece target: damaging hits take its hit points with a
// one-call hit picture, sound 0x3F, the type's points and four calls of immunity for it and its
// body; when the points fall below zero it breaks: it leaves the hit checks, shows its wreck,
// drops 5 pixels, counts itself in group_hit_count, awards a score step and drops a reward
// chosen by the player count, the body's state byte and that count.
#include "game/types/t05e384/target_local.h"

namespace t05e384_steps {

using namespace target;

namespace {

constexpr uint32_t state_table = 0x060240;   // ROM longs by byte offset kind x 4
constexpr uint32_t phase_table = 0x060266;   // ROM longs by byte offset sub_state x 4
constexpr uint32_t kind_pictures = 0x06039E; // ROM words by byte offset kind x 2
constexpr uint32_t reward_tables = 0x0604F4; // ROM longs by active player count

constexpr uint8_t broken = 0x10;         // bit 4 of flash_flags
constexpr uint8_t reward_pending = 0x08; // bit 3 of flash_flags

// Words of the reward object's own type, written over its spawn record's values.
constexpr uint32_t reward_word_a = 0x48; // word: 32
constexpr uint32_t reward_word_b = 0x4A; // word: 48

const uint32_t state_addresses[] = {0x060250};
const M68kCallSet state_set = {state_addresses, 1};
const uint32_t phase_addresses[] = {0x060272, 0x060298, 0x0602B6};
const M68kCallSet phase_set = {phase_addresses, 3};

uint16_t kind_picture(uint32_t a0) {
    uint8_t o = uint8_t(get8(a0, state_byte) * 2);
    charge(4 + 4 + 12 + 14); // moveq #0,d0; add.b d0,d0; lea kind_pictures,a1; move.w 0(a1,d0.w),d0
    return data16(kind_pictures + o);
}

void breakable_piece_end_flash(uint32_t a0) {
    if (flash_was_on(a0)) swap_attrs(a0);
    cycle_charge_return();
}

void break_up(uint32_t a0) {
    pay(a0);
    clear_bits(a0, slot::flags, slot_flag::hit_checks);
    set_bits(a0, flash_flags, broken);
    ram_write8(aim::group_hit_count, uint8_t(ram_read8(aim::group_hit_count) + 1));
    charge(20); // addq.b #1,group_hit_count
    set_bits(a0, flash_flags, reward_pending);
    uint32_t d0 = ram_read8(aim::group_hit_index), d3 = 0, a1 = 0;
    charge(4 + 16); // moveq #0,d0; move.b group_hit_index,d0
    charge_jsr_abs_l();
    award_piece_hit_score(d0, d3, a0, a1);
    put16_reg(a0, slot::sprite_code, kind_picture(a0));
    add16(a0, slot::y, 5);
    add8(a0, sub_state, 1);
}

void breakable_piece_take_hit(uint32_t a0) {
    uint32_t p = get32(a0, slot::hit_partner);
    if (!damaging_class(p)) {
        put16(a0, slot::flash_code, 0);
        return cycle_charge_return();
    }
    uint8_t hp = uint8_t(object_read8(a0, slot::hit_points) - object_read8(p, slot::hit_points));
    object_write8(a0, slot::hit_points, hp);
    charge(12 + 16); // move.b $11(a1),d0; sub.b d0,$11(a0)
    if (!bpl_s(rt::tst_b(hp))) break_up(a0); // bpl.s
    put8(a0, hit_timer, 0xFC);
    uint32_t body = get32(a0, body_link);
    object_write8(body, hit_timer, 0xFC);
    charge(16); // move.b #$FC,$34(a1)
    put16_reg(a0, slot::flash_code, kind_picture(a0));
    sound(0x3F);
    pay(a0);
    put16(a0, slot::hit_partner, 0);
    cycle_charge_return();
}

void breakable_piece_drop_reward(uint32_t a0) {
    uint8_t f = object_read8(a0, flash_flags);
    object_write8(a0, flash_flags, f & ~reward_pending);
    charge(20); // bclr #3,$36(a0)
    if (beq_s((f & reward_pending) == 0)) return cycle_charge_return();
    uint16_t n = ram_read16(players::active_player_count);
    uint32_t t = data32(word_indexed(reward_tables, 4u * n));
    // move.w active_player_count,d0; add.w d0,d0; add.w d0,d0; lea reward_tables,a1;
    // movea.l 0(a1,d0.w),a1
    charge(16 + 4 + 4 + 12 + 18);
    uint32_t body = get32(a0, body_link);
    uint8_t s = uint8_t(object_read8(body, state_byte) * 4);
    uint32_t t2 = data32(t + s);
    // moveq #0,d0; move.b $21(a2),d0; add.b d0,d0; add.b d0,d0; movea.l 0(a1,d0.w),a1
    charge(4 + 12 + 4 + 4 + 18);
    uint8_t c = uint8_t(ram_read8(aim::group_hit_count) * 2);
    uint16_t record = data16(t2 + c);
    // moveq #0,d0; move.b group_hit_count,d0; add.b d0,d0; move.w 0(a1,d0.w),d0
    charge(4 + 16 + 4 + 14);
    if (beq_s(record == 0)) return cycle_charge_return();
    uint32_t r = spawn_in_d0(a0, record);
    if (r == 0) return cycle_charge_return();
    object_write16(r, slot::y, uint16_t(object_read16(r, slot::y) + 32));
    object_write16(r, reward_word_a, 32);
    object_write16(r, reward_word_b, 48);
    object_write32(r, body_link, a0); // the reward's link to the piece that dropped it
    // addi.w #32,$C(a1); move.w #32,$48(a1); move.w #48,$4A(a1); move.l a0,$4C(a1)
    charge(20 + 16 + 16 + 16);
    cycle_charge_return();
}

} // namespace

// 0x060250: runs the routine of its phase: set-up, active or broken
void breakable_piece_run_phase(uint32_t a0) {
    call_by_byte<0xFF, true>(a0, phase_table, sub_state, phase_set);
    cycle_charge_return();
}

// 0x060272: set-up: joins the hit checks, sets the second attribute byte and goes active
void breakable_piece_setup(uint32_t a0) {
    set_bits(a0, slot::flags, slot_flag::hit_checks);
    add8(a0, sub_state, 1);
    put8(a0, alt_sprite_attr, 0x1F);
    set_bits(a0, alt_sprite_attr, 0x20);
    put16(a0, slot::hit_partner, 0);
    cycle_charge_return();
}

// 0x060298: active phase: ticks the hit timer, ends the flash, takes a hit when hit and drops a
// pending reward
void breakable_piece_active(uint32_t a0) {
    hit_timer_step(a0);
    call(breakable_piece_end_flash, a0);
    charge(12); // tst.w $18(a0)
    if (!beq_s(object_read16(a0, slot::hit_partner) == 0)) {
        call(breakable_piece_take_hit, a0);
        charge_bra(); // bra.s past the clear of the hit picture
    } else {
        put16(a0, slot::flash_code, 0);
    }
    call(breakable_piece_drop_reward, a0);
    cycle_charge_return();
}

} // namespace t05e384_steps

M68K_ROUTINE(0x060250, t05e384_steps::breakable_piece_run_phase);
M68K_ROUTINE(0x060272, t05e384_steps::breakable_piece_setup);
M68K_ROUTINE(0x060298, t05e384_steps::breakable_piece_active);

// 0x06022A: breakable piece handler: runs the routine that the ROM table names for its state byte
void object_06022A_update(uint32_t a0) {
    using namespace t05e384_steps;
    call_by_byte<0xFF, true>(a0, state_table, target::state_byte, state_set);
    cycle_charge_return();
}
M68K_ROUTINE(0x06022A, object_06022A_update);
