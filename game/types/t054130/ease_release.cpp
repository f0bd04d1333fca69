// The ease-and-release objects 0x058428: four kinds (hop, toss right, toss left, push) that take
// their spawn point as their target, are eased back there after every knock, and release their
// children on the hit that finds their hit points at 0. The hop and toss kinds free their slots
// 17 runs later; the push kind leaves a tile picture and stays as an empty slot in state 0.
#include "game/objects/runners.h"
#include "game/types/t004302/t004302.h"
#include "game/types/t054130/local.h"

using namespace rt;
using namespace t054130_steps;

namespace {

constexpr uint32_t colour_word = 0x30;   // word: the hop kind's colour group
constexpr uint32_t end_countdown = 0x30; // word: 16 at the release
constexpr uint32_t word_32 = 0x32;       // word, written at set-up only
constexpr uint32_t flash_pattern = 0x36; // word: the hop kind's rotating pattern
constexpr uint32_t word_48 = 0x48;       // word, written at set-up only
constexpr uint32_t saved_points = 0x4C;  // byte: the push kind's hit points at set-up
constexpr uint32_t variant = 0x20;       // byte: the push kind's colour variant, 0 or 4

constexpr uint32_t hop_colours = 0x058508;   // ROM, 2 words by (state - 4) / 2
constexpr uint32_t push_colours = 0x058760;  // ROM, 2 words by variant / 2
constexpr uint32_t flash_colours = 0x058814; // ROM, 2 words by variant / 2
constexpr uint16_t hop_footprint = 0x0270, push_footprint = 0x00F0;
constexpr uint16_t push_tile_block = 0x14;

// target_x := x; target_y := y (whole longs).
void take_position_as_target(uint32_t a0) {
    object_write32(a0, slot::target_x, object_read32(a0, slot::x));
    object_write32(a0, slot::target_y, object_read32(a0, slot::y));
    rt::charge(28 + 28); // move.l 8(a0),$38(a0); move.l $C(a0),$3C(a0)
}

void stamp(M68kRegs& r, Imm16 footprint) {
    r.d[0] = rt::set_low_word(r.d[0], footprint.value);
    rt::charge(8); // move.w #footprint,d0
    charge_jsr_abs_l();
    grid_stamp_footprint(r.d[0], r.a[0]);
}
void clear_stamp(M68kRegs& r, Imm16 footprint) {
    r.d[0] = rt::set_low_word(r.d[0], footprint.value);
    rt::charge(8); // move.w #footprint,d0
    charge_jsr_abs_l();
    grid_clear_footprint(r.d[0], r.a[0]);
}

// The colour word of a two-word table by the variant byte.
uint16_t variant_word(uint32_t a0, uint32_t table) {
    uint8_t v = object_read8(a0, variant);
    // moveq #0,d0; move.b $20(a0),d0; lsr.b #1,d0; lea table,a1; move.w (a1,d0.w),d0
    rt::charge(4 + 12 + 8 + 12 + 14);
    return rt::data16(table + v / 2);
}

// 0x0584A0: ease_release_058428_hop_setup, entered in state 4 or 8: waits until drawn.
void hop_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!drawn(a0)) return done();
    set_bits(a0, slot::flags, slot_flag::grid_level);
    take_position_as_target(a0);
    put16(a0, word_48, 0);
    put16(a0, word_32, 0x30);
    uint8_t state = object_read8(a0, state_byte);
    uint16_t word = rt::data16(hop_colours + uint8_t(state - 4) / 2);
    // moveq #0,d0; move.b $21(a0),d0; subq.b #4,d0; lsr.b #1,d0; lea hop_colours,a1
    rt::charge(4 + 12 + 4 + 8 + 12);
    rt::charge(14); // move.w (a1,d0.w),d0
    put16_reg(a0, colour_word, word);
    rt::charge(8); // ori.w #$4000,d0
    palette_lo<handler_steps::GroupLoad::in_d0>(r, uint16_t(word | 0x4000));
    put16(a0, flash_pattern, 0xAAAA);
    set_state_byte(a0, 0x20);
    stamp(r, hop_footprint);
    done();
}

// 0x05850C: ease_release_058428_hop_hits: frozen while not drawn.
void hop_hits(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!drawn(a0)) return done();
    register_steps::ease_y(r);
    uint16_t p = object_read16(a0, flash_pattern);
    p = uint16_t(p << 1 | p >> 15);
    object_write16(a0, flash_pattern, p);
    rt::charge(16); // rol.w $36(a0)
    rt::charge(12 + 10); // move.w $36(a0),d0; btst #8,d0
    bool flash = false;
    if (!beq_s((p & 0x0100) == 0)) { // beq.s
        rt::charge(12); // tst.w $4A(a0)
        flash = !beq_s(object_read16(a0, slot::hit_cooldown) == 0); // beq.s
    }
    // The flash's load follows the two tests and jumps past the plain one to the call with
    // bra.s, the form of the family's other two-way palette loads.
    const uint16_t group = uint16_t((flash ? 0x8000 : 0x4000) | object_read16(a0, colour_word));
    rt::charge(12 + 8); // move.w $30(a0),d0; ori.w #bits,d0
    if (flash) charge_bra(); // bra.s past the plain load
    palette_lo<handler_steps::GroupLoad::in_d0>(r, group);
    if (!register_steps::link_timer_hit(r)) return done();
    put32(a0, slot::vel_y, 0xFFFC0000u);
    pay(r);
    sound(r, 0x3D);
    if (!bcs_s(lose_point(a0))) return done();
    set_state_byte(a0, 0x24);
    put16(a0, end_countdown, 16);
    spawn_record_untested(r, 0x2920);
    spawn_record_untested(r, 0x2710);
    done();
}

// 0x0585A4: ease_release_058428_hop_vanish.
void hop_vanish(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    register_steps::ease_y(r);
    if (!count_wrapped(a0, end_countdown)) return done();
    clear_stamp(r, hop_footprint);
    key_max(r, a0);
    free_slot(a0);
    done();
}

// 0x0585CE, 0x05866C: the toss set-ups.
void toss_setup(M68kRegs& r) {
    take_position_as_target(r.a[0]);
    add_state_byte(r.a[0], 4);
    done();
}

// 0x0585EC, 0x05868A: the toss hit phases (the first right, the second left).
template <uint32_t VelX> void toss_hits(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    register_steps::ease_x(r);
    register_steps::ease_y(r);
    if (!register_steps::link_timer_hit(r)) return done();
    put32(a0, slot::vel_x, VelX);
    put32(a0, slot::vel_y, 0xFFFE0000u);
    pay(r);
    sound(r, 0x3C);
    if (!bcs_s(lose_point(a0))) return done();
    add_state_byte(a0, 4);
    put16(a0, end_countdown, 16);
    spawn_record_untested(r, 0x2710);
    spawn_record_untested(r, 0x2930);
    done();
}

// 0x058650, 0x0586EE: the toss ends, alike, but two routines of their own (`at` names each).
template <uint32_t at> void toss_vanish(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    register_steps::ease_x(r);
    register_steps::ease_y(r);
    if (!count_wrapped(a0, end_countdown)) return done();
    key_max(r, a0);
    free_slot(a0);
    done();
}

// 0x058716: ease_release_058428_push_setup.
void push_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    take_position_as_target(a0);
    add_state_byte(a0, 4);
    put16(a0, word_48, 0);
    put16(a0, word_32, 0x30);
    object_write8(a0, saved_points, object_read8(a0, slot::hit_points));
    rt::charge(20); // move.b $11(a0),$4C(a0)
    palette_lo<handler_steps::GroupLoad::in_d0>(r, variant_word(a0, push_colours));
    stamp(r, push_footprint);
    done();
}

// ease_release_058428_push_colours: the flash colours while the cooldown is odd.
void push_colours_step(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t cooldown = object_read16(a0, slot::hit_cooldown);
    rt::charge(12 + 10); // move.w $4A(a0),d0; btst #0,d0
    bool flash = !beq_s(btst_flag(cooldown & 1)); // beq.s
    palette_lo<handler_steps::GroupLoad::in_d0>(
        r, variant_word(a0, flash ? flash_colours : push_colours));
    done();
}

// 0x058764: ease_release_058428_push_hits.
void push_hits(M68kRegs& r) {
    uint32_t a0 = r.a[0], z = 0;
    charge_bsr_w();
    push_colours_step(r);
    register_steps::ease_x(r);
    register_steps::ease_y(r);
    charge_jsr_abs_l();
    take_hit_knockback(r.d[0], r.d[1], r.d[2], r.d[3], r.d[4], r.d[5], r.d[6], r.d[7], a0, r.a[1],
                       z);
    if (beq_s(rt::z_word(z))) return done();
    pay(r);
    sound(r, 0x3D);
    if (!bcs_s(lose_point(a0))) return done();
    palette_lo<handler_steps::GroupLoad::in_d0>(r, variant_word(a0, push_colours));
    add_state_byte(a0, 4);
    put16(a0, end_countdown, 16);
    spawn_offset_untested(r, 0x2710, 0, 0x20);
    if (spawn(r, 0x2920)) {
        object_write8(r.a[1], slot::hit_points, object_read8(a0, saved_points));
        rt::charge(20); // move.b $4C(a0),$11(a1)
    }
    done();
}

// 0x058818: ease_release_058428_push_settle: the tile picture; the slot stays, in state 0.
void push_settle(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    register_steps::ease_x(r);
    register_steps::ease_y(r);
    if (!count_wrapped(a0, end_countdown)) return done();
    clear_stamp(r, push_footprint);
    r.d[0] = rt::set_low_word(r.d[0], push_tile_block);
    rt::charge(8); // move.w #$14,d0
    charge_jsr_abs_l();
    draw_tile_block_pf1(r.d[0], r.a[3]);
    set_state_byte(a0, 0);
    put16(a0, slot::sprite_code, 0);
    put8(a0, slot::flags, 0);
    done();
}

} // namespace

M68K_ROUTINE(0x0584A0, hop_setup);
M68K_ROUTINE(0x05850C, hop_hits);
M68K_ROUTINE(0x0585A4, hop_vanish);
M68K_ROUTINE(0x0585CE, toss_setup);
M68K_ROUTINE(0x0585EC, toss_hits<0x00020000u>);
M68K_ROUTINE(0x058650, toss_vanish<0x058650>);
M68K_ROUTINE(0x05866C, toss_setup);
M68K_ROUTINE(0x05868A, toss_hits<0xFFFE0000u>);
M68K_ROUTINE(0x0586EE, toss_vanish<0x0586EE>);
M68K_ROUTINE(0x058716, push_setup);
M68K_ROUTINE(0x058764, push_hits);
M68K_ROUTINE(0x058818, push_settle);
