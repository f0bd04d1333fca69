// The row and long column groups of the composite enemy 0x0598C2: their builders, the wake-up
// states of waiting members, the member states that cycle the sprite attribute while they take
// hits, and the timed steps that move a member on.
#include <utility>

#include "game/types/t0598c2/local.h"

using namespace rt;
using namespace composite;

namespace {

constexpr uint16_t piece_record = 0x3DB0, companion_record = 0x3D60, wake_record = 0x3A60;
constexpr uint16_t member_footprint = 0x00E0;
constexpr uint32_t attr_table = 0x05A3F0; // ROM, four words; the low byte is the attribute

// The second half of the row builders: the parent in state 0x80 and two pieces 24 and 48 pixels
// to its right, each with its footprint.
void make_row(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    found_group(r, 0x07);
    flash_from_sprite(a0);
    set_state(a0, 0x80);
    stamp_footprint(r, a0, member_footprint);
    for (uint32_t k = 1; k <= 2; ++k) {
        if (!spawn(r, piece_record)) continue;
        uint32_t a1 = r.a[1];
        join_group(a0, a1);
        object_write16(a1, slot::x, uint16_t(object_read16(a0, slot::x) + 24 * k));
        object_write16(a1, slot::sprite_code, object_read16(a0, slot::sprite_code));
        charge(12 + 8 + 12); // move.w 8(a0),d0; addi.w #24*k,d0; move.w d0,8(a1)
        charge(20);          // move.w $26(a0),$26(a1)
        put16_reg(a1, slot::state, uint16_t(0x80 + 4 * k));
        stamp_footprint(r, a1, member_footprint);
        exchange();
        key_from_y(r, a1);
        exchange();
    }
    done();
}

// 0x05A0E6 and 0x05A110: a companion 24 pixels above where its record puts it, then the row.
// No companion, no group: the step runs again.
template <uint16_t companion_sprite> void build_row(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!spawn(r, companion_record)) return done();
    uint32_t c = r.a[1];
    add16(c, slot::y, -24);
    put_address(c, slot::link, a0);
    put16(c, slot::flash_source, companion_sprite);
    put16(c, slot::sprite_code, companion_sprite);
    put16(c, slot::state, 0x50);
    charge_bsr_w();
    make_row(r);
    done();
}

// One piece of the long column, `dy` pixels below the parent, with its sprite and flash sprite
// (its hit points stay those of its record).
[[nodiscard]] uint32_t long_column_piece(M68kRegs& r, Imm16 dy, Imm16 state) {
    uint32_t a0 = r.a[0];
    if (!spawn(r, piece_record)) return 0;
    uint32_t a1 = r.a[1];
    object_write32(a1, slot::link, a0);
    object_write16(a1, slot::y, uint16_t(object_read16(a0, slot::y) + dy.value));
    object_write16(a1, slot::flash_source, object_read16(a0, slot::flash_source));
    object_write16(a1, slot::sprite_code, object_read16(a0, slot::sprite_code));
    // move.l a0,$40(a1); move.w $C(a0),d0; addi.w #dy,d0; move.w d0,$C(a1)
    charge(16 + 12 + 8 + 12);
    charge(20 + 20); // move.w $30(a0),$30(a1); move.w $26(a0),$26(a1)
    put16(a1, slot::state, state);
    return a1;
}

// 0x05A2A6: the parent in state 0x160 without a sprite and two pieces 34 and 68 pixels below
// it; no footprints, no draw keys.
void build_long_column(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    found_group(r, 0x07);
    set_state(a0, 0x160);
    put16(a0, slot::sprite_code, 0);
    put16(a0, slot::flash_source, 0x0E09);
    put16(a0, hit_tally, 0x2002);
    (void)long_column_piece(r, 34, 0x164); // its beq.s passes only its own steps
    uint32_t last = long_column_piece(r, 68, 0x168);
    if (last != 0) add8(last, slot::cull_margin, 16);
    done();
}

// The wake-up: the member state 0x110 lower, sprite 0x0E0A and the timer 1.
void wake(uint32_t a0) {
    add_state(a0, -0x110);
    put16(a0, slot::sprite_code, 0x0E0A);
    put16(a0, state_timer, 1);
}

// 0x05A432: wakes once its own wake count is non-zero, with an object of record 0x3A60 made.
void wake_on_own_count(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (beq_s(get16(a0, group_wake_count) == 0)) return done();
    spawn_record_untested(r, wake_record); // the new slot is not used
    wake(a0);
    done();
}

// 0x05A458 and 0x05A47A: wake once the parent's wake count reaches `least` (unsigned).
template <uint16_t least> void wake_on_parent_count(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t parent = register_steps::parent_of(r);
    charge(8); // cmpi.w #least,d0
    if (bcs_s(get16(parent, group_wake_count) < least)) return done();
    wake(a0);
    done();
}

// 0x05A49C: wakes once member 2 of the group is gone.
void wake_after_member_2(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t parent = register_steps::parent_of(r);
    if (bne_s(test_bits(parent, member_bits, 0x04))) return done();
    wake(a0);
    done();
}

// 0x05A328, 0x05A368 and 0x05A3AC: after the timer, on every call: sprite 0x0E08, the next
// attribute of the ROM table, and the damage step; a destroyed member clears its live bit and
// reports.
template <uint32_t bit> void cycling_member(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, state_timer)) return done();
    put16(a0, state_timer, 0);
    put16(a0, slot::sprite_code, 0x0E08);
    uint16_t step = add16(a0, attr_step, 2);
    r.d[0] = set_low_word(r.d[0], step & 6);
    r.a[1] = attr_table;
    charge(12 + 8 + 12); // move.w $32(a0),d0; andi.w #6,d0; lea attr_table,a1
    object_write8(a0, slot::sprite_attr, data8(attr_table + (step & 6) + 1));
    charge(22); // move.b 1(a1,d0.w),$14(a0)
    if (register_steps::destroyed_by(composite_enemy_0598C2_take_hit, r))
        report_destroyed<bit, false>(r);
    done();
}

// The timed steps: on the call that finds the timer at 0, the next sprite and the next state,
// with the footprint lifted where `lifts` says so.
template <uint16_t next, bool lifts> void timed_step(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_wrapped(a0, state_timer)) {
        add16(a0, slot::sprite_code, 1);
        if (lifts) clear_footprint(r, a0, member_footprint);
        set_state(a0, next);
    }
    done();
}

} // namespace

M68K_ROUTINE(0x05A0E6, build_row<0x0E90>);
M68K_ROUTINE(0x05A110, build_row<0x1278>);
M68K_ROUTINE(0x05A2A6, build_long_column);
M68K_ROUTINE(0x05A432, wake_on_own_count);
M68K_ROUTINE(0x05A458, wake_on_parent_count<2>);
M68K_ROUTINE(0x05A47A, wake_on_parent_count<3>);
M68K_ROUTINE(0x05A49C, wake_after_member_2);
M68K_ROUTINE(0x05A328, cycling_member<0>);
M68K_ROUTINE(0x05A368, cycling_member<1>);
M68K_ROUTINE(0x05A3AC, cycling_member<2>);
M68K_ROUTINE(0x05A096, (timed_step<0x10C, false>));
M68K_ROUTINE(0x05A23E, (timed_step<0x110, true>));
M68K_ROUTINE(0x05A25A, (timed_step<0, true>));
M68K_ROUTINE(0x05A274, (timed_step<0, true>));
