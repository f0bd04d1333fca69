// The three breakables of the stage objects 0x054130: they cycle their colours (1 and 2), take
// a limited number of hits from hitters of class 2 or 3, score rising amounts per hit, and when
// destroyed leave the hit checks, jump back 24 pixels and settle while a break animation plays.
// Breakables 1 and 2 keep a 0x38F0 piece whose byte +0x45 halves with each hit.
#include "game/objects/runners.h"
#include "game/types/t054130/local.h"

using namespace rt;
using namespace t054130_steps;

namespace {

constexpr uint32_t colour_index = 0x30;  // word: 0, 4 or 8 into the colour list table
constexpr uint32_t colour_wait = 0x32;   // word: calls to the next colour step
constexpr uint32_t hits_taken = 0x38;    // word; after the destruction the rest y
constexpr uint32_t piece_bits = 0x45;    // byte of the piece
constexpr uint16_t settled_sprite = 0x0EB6;

// byte: hits still accepted; the spawn copies it from the type record.
constexpr uint32_t hit_allowance = 0x25;

struct Colours {
    uint32_t table;        // 3 longs: palette group lists
    uint16_t damage[3];    // shown at 1 point left, at 0, when spent
};
constexpr Colours colours_1 = {0x05447E, {0x8037, 0x8034, 0x8031}};
constexpr Colours colours_2 = {0x0546EA, {0x802D, 0x802A, 0x8027}};

// breakable_054130_cycle_colours_1 / _2: on every fourth call the next list of three, then the
// damage colours by the hit points left.
template <const Colours& C> void cycle_colours(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, colour_wait)) return done();
    put16(a0, colour_wait, 3);
    uint16_t index = get16(a0, colour_index);
    r.a[1] = rt::data32(word_indexed(C.table, index));
    rt::charge(12 + 18); // lea table,a1; movea.l (a1,d0.w),a1
    charge_jsr_abs_l();
    apply_palette_group_list_lo(r.a[1]);
    uint16_t next = add16(a0, colour_index, 4);
    rt::charge(16); // cmpi.w #12,$30(a0)
    if (!bcs_s(next < 12)) put16(a0, colour_index, 0);
    uint8_t v = uint8_t(get8(a0, slot::hit_points) + 1);
    rt::charge(4 + 8); // addq.b #1,d0; cmpi.b #3,d0
    if (bcc_s(v >= 3)) return done();
    palette_lo(r, C.damage[0]);
    rt::charge(8); // cmpi.b #2,d0
    if (bcc_s(v >= 2)) return done();
    palette_lo(r, C.damage[1]);
    rt::charge(4); // tst.b d0
    if (bne_s(v != 0)) return done();
    palette_lo(r, C.damage[2]);
    done();
}

// The hit tests shared by the three: a partner uses one unit of the allowance; only classes 2
// and 3 go on. The partner in a1 when it counts.
bool accepted_hit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t a1 = partner(r);
    if (a1 == 0) return false;
    if (beq_s(get8(a0, hit_allowance) == 0)) return false;
    add8(a0, hit_allowance, -1);
    uint8_t c = get8(a1, slot::hit_class);
    rt::charge(4 + 8); // subq.b #2,d0; cmpi.b #1,d0
    return !bhi_s(uint8_t(c - 2) > 1);
}

// Destroyed: out of the hit checks, 24 pixels up, the rest y kept for the settle.
void break_off(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put8(a0, slot::flags, 0);
    put8(a0, slot::sprite_attr, 0x40);
    uint16_t y = get16(a0, slot::y);
    object_write16(a0, hits_taken, y);
    rt::charge(12); // move.w d0,$38(a0)
    add16(a0, slot::y, -24);
    add_state_byte(a0, 4);
}

// 0x05437C, 0x0545E8: breakable_054130_take_hit_1 / _2.
template <const Colours& C> void take_hit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    cycle_colours<C>(r);
    if (!accepted_hit(r)) return done();
    sound(r, 0x62);
    spawn_offset_untested(r, 0x2F60, 0, 48);
    pay_by_index<handler_steps::IndexLoad::field_addi>(
        r, uint16_t(object_read16(a0, hits_taken) + 3));
    add16(a0, hits_taken, 1);
    uint32_t piece = get32(a0, slot::link);
    object_write8(piece, piece_bits, uint8_t(object_read8(piece, piece_bits) >> 1));
    rt::charge(12 + 8 + 12); // move.b $45(a1),d0; lsr.b #1,d0; move.b d0,$45(a1)
    if (!bcs_s(lose_point(a0))) return done();
    break_off(r);
    done();
}

// 0x054782: breakable_054130_take_hit_3: scores 1, 2, 3, 4, then 5 on every later hit.
void take_hit_3(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!accepted_hit(r)) return done();
    sound(r, 0x62);
    uint16_t index = add16(a0, hits_taken, 1);
    pay_by_index<handler_steps::IndexLoad::field>(r, index);
    rt::charge(16); // cmpi.w #3,$38(a0)
    if (bhi_s(index > 3)) put16(a0, hits_taken, 4);
    if (!bcs_s(lose_point(a0))) return done();
    spawn_offset_untested(r, 0x2F60, 0, 48);
    break_off(r);
    done();
}

// 0x054326: breakable_054130_setup_1: the piece at (4812, 936); retried while its pool is full.
void setup_1(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!spawn(r, 0x38F0)) return done();
    uint32_t a1 = r.a[1];
    put16(a1, slot::x, 4812);
    put16(a1, slot::y, 936);
    put16(a1, slot::state, 0x002C);
    put16(a1, slot::reaction_select, 0xC030);
    object_write32(a0, slot::link, a1);
    rt::charge(16); // move.l a1,$40(a0)
    set_bits(a1, piece_bits, 0x08);
    put8(a0, slot::hit_points, 2);
    put8(a0, slot::hit_class, 0x0C);
    key_max(r, a0);
    palette_list_lo(r, 0x054374);
    add_state_byte(a0, 4);
    done();
}

// 0x05459A: breakable_054130_setup_2: the piece beside it; retried while its pool is full.
void setup_2(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!spawn(r, 0x38F0)) return done();
    uint32_t a1 = r.a[1];
    object_write32(a0, slot::link, a1);
    rt::charge(16); // move.l a1,$40(a0)
    put16(a1, slot::state, 0x001C);
    set_bits(a1, slot::spawn_param, 0x01);
    set_bits(a1, piece_bits, 0x08);
    put8(a0, slot::hit_class, 0x0C);
    put8(a0, slot::hit_points, 2);
    put8(a0, hit_allowance, 0);
    key_max(r, a0);
    palette_list_lo(r, 0x0545E0);
    add_state_byte(a0, 4);
    done();
}

// 0x054762: breakable_054130_setup_3.
void setup_3(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    set_bits(a0, slot::flags, slot_flag::half_step);
    put8(a0, slot::hit_class, 0x0C);
    put16(a0, slot::sprite_code, 0x0057);
    put8(a0, hit_allowance, 0);
    key_max(r, a0);
    add_state_byte(a0, 4);
    done();
}

// breakable_054130_settle_1 / _2 / _3: one pixel a call back to the rest y while the break
// animation plays; when it wraps, the settled picture and the next state.
template <const Colours* C, uint32_t List> void settle(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if constexpr (C != nullptr) {
        charge_bsr_w();
        cycle_colours<*C>(r);
    }
    key_max(r, a0);
    uint16_t y = get16(a0, slot::y);
    rt::charge(12 + 4); // move.w $38(a0),d1; cmp.w d1,d0
    if (!beq_s(y == object_read16(a0, hits_taken))) add16(a0, slot::y, 1);
    if (bne_s(animate(r, List, 1))) return done();
    put8(a0, slot::sprite_attr, 0);
    put16(a0, slot::flash_code, 0);
    put16(a0, slot::sprite_code, settled_sprite);
    add_state_byte(a0, 4);
    done();
}

} // namespace

M68K_ROUTINE(0x054326, setup_1);
M68K_ROUTINE(0x05437C, take_hit<colours_1>);
M68K_ROUTINE(0x05449C, (settle<&colours_1, 0x0544D6>));
M68K_ROUTINE(0x05459A, setup_2);
M68K_ROUTINE(0x0545E8, take_hit<colours_2>);
M68K_ROUTINE(0x054708, (settle<&colours_2, 0x054742>));
M68K_ROUTINE(0x054762, setup_3);
M68K_ROUTINE(0x054782, take_hit_3);
M68K_ROUTINE(0x054802, (settle<nullptr, 0x054838>));
