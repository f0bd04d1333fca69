// The homing enemies' bounce and capture states: a thrown body bounces off walls through the
// zone map, rebounds off other terrain, is deflected by hitters or caught by a catcher (hit
// class 12) and then rises into it; and the slide, count-down and vanish states.
#include <initializer_list>

#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/playfield/playfield.h"
#include "game/types/t027cac/homing_local.h"

using namespace rt;
using namespace homing;

namespace {

struct Variant {
    uint32_t walk_lists; // type-table offset of the variant's eight walk lists
    uint16_t reaction_state;
};
constexpr Variant variant_a = {0x40, 0x84};
constexpr Variant variant_b = {0x20, 0x80};

constexpr uint32_t catcher_count = 0x25; // byte of the catcher

void bounce_animation(M68kRegs& r, const Variant& v) {
    uint32_t a0 = r.a[0];
    uint32_t offset = octant(object_read8(a0, slot::heading)) >> 3;
    r.d[0] = set_low_word(r.d[0], offset);
    uint32_t list = data32(object_read32(a0, type_table) + v.walk_lists + offset);
    r.a[1] = list;
    r.d[1] = 1;
    // move.b $25(a0),d0; addi.b #$10,d0; andi.b #$E0,d0; lsr.b #3,d0; movea.l $34(a0),a1;
    // lea walk_lists(a1),a1; movea.l 0(a1,d0.w),a1; moveq #1,d1
    charge(12 + 8 + 8 + 12 + 16 + 8 + 18 + 4);
    uint32_t z = 0;
    charge_jsr_abs_l();
    animate_object(r.d[0], r.d[1], a0, list, z);
}

void set_caught_sprite_attr(uint32_t a0) {
    put8(a0, slot::sprite_attr, 0x4C);
    if (!beq_s(test_bits(a0, type_flags, 0x10))) put8(a0, slot::sprite_attr, 0x2C);
    cycle_charge_return();
}

void catch_by(M68kRegs& r, uint32_t p) {
    uint32_t a0 = r.a[0];
    object_write8(p, catcher_count, uint8_t(object_read8(p, catcher_count) + 1));
    charge(16); // addq.b #1,$25(a1)
    add_state(a0, 0x18);
    object_write16(a0, slot::x, object_read16(p, slot::x));
    object_write16(a0, slot::y, object_read16(p, slot::y));
    object_write32(a0, slot::target_x, object_read32(p, slot::x));
    object_write32(a0, slot::target_y, object_read32(p, slot::y));
    object_write16(a0, rise_limit, uint16_t(object_read16(p, slot::y) - 24));
    // move.w $08(a1),$08(a0); move.w $0C(a1),$0C(a0); move.l $08(a1),$38(a0);
    // move.l $0C(a1),$3C(a0); move.w $0C(a1),d0; subi.w #24,d0; move.w d0,$46(a0)
    charge(20 + 20 + 28 + 28 + 12 + 8 + 12);
    and8(a0, slot::flags, uint8_t(~0x40));
    charge_bsr_w();
    set_caught_sprite_attr(a0);
}

template <const Variant& v> void deflect_from(M68kRegs& r, uint32_t p, uint8_t k) {
    uint32_t a0 = r.a[0];
    charge(8); // cmpi.b #4,d0
    if (!bcc_s(k >= 4)) {
        object_write8(a0, slot::owner_players, object_read8(p, slot::owner_players));
        charge(20); // move.b 7(a1),7(a0)
    }
    put8(a0, partner_timer, 7);
    set_state(a0, v.reaction_state);
    uint32_t x = 0;
    charge_jsr_abs_l();
    bounce_heading_off_object(r.d[0], r.d[1], r.d[2], r.d[3], r.d[4], r.d[5], r.d[6], a0, r.a[1],
                              x);
    uint16_t n = random(r);
    object_write8(a0, slot::heading, uint8_t(object_read8(a0, slot::heading) + (n & 0x0F) - 4));
    charge(8 + 4 + 16); // andi.w #$F,d0; subq.b #4,d0; add.b d0,$25(a0)
    charge_bsr_w();
    set_velocity_from_heading(r);
    charge_bsr_w();
    set_step_from_heading(r);
}

template <const Variant& v> void bounce_and_catch_step(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    bounce_animation(r, v);
    if (!count_wrapped8(a0, contact_timer)) return cycle_charge_return();
    put8(a0, contact_timer, 0);
    uint8_t c = object_read8(a0, contact_byte);
    r.d[0] = set_low_byte(r.d[0], c);
    charge(12 + 10); // move.b $1F(a0),d0; btst #4,d0; beq.s
    if (!beq_s((c & 0x10) == 0)) {
        charge_jsr_abs_l();
        bounce_object_by_zone(a0);
        put8(a0, step_count, 0x10);
        set_state(a0, v.reaction_state);
        charge_bsr_w();
        set_step_from_heading(r);
        charge_bra(); // bra.s past the other contacts
    } else {
        charge(4); // tst.b d0
        bool passive = beq_s(c == 0);
        if (!passive) {
            charge(8); // cmpi.b #$40,d0
            passive = beq_s(c == 0x40);
        }
        if (!passive) {
            uint32_t x = 0;
            charge_jsr_abs_l();
            rebuild_velocity_from_heading(r.d[0], r.d[1], r.d[2], r.d[3], r.d[4], r.d[5], r.d[6],
                                          a0, r.a[1], r.a[2], r.a[3], x);
            put8(a0, contact_timer, 7);
            put16(a0, slot::aux_word, 0);
            put8(a0, partner_timer, 0);
            set_state(a0, v.reaction_state);
            charge_bsr_w();
            set_step_from_heading(r);
        }
    }
    if (!count_wrapped8(a0, partner_timer)) return cycle_charge_return();
    put8(a0, partner_timer, 0);
    charge(12); // tst.w $18(a0); beq.s
    if (beq_s(tst_w(object_read16(a0, slot::hit_partner)))) return cycle_charge_return();
    uint32_t p = object_read32(a0, slot::hit_partner);
    r.a[1] = p;
    uint8_t k = object_read8(p, slot::hit_class);
    r.d[0] = set_low_byte(r.d[0], k);
    charge(16 + 12 + 8); // movea.l $18(a0),a1; move.b 6(a1),d0; cmpi.b #15,d0
    if (beq_s(k == 15)) return cycle_charge_return();
    charge(8); // cmpi.b #12,d0
    if (beq_s(k == 12)) {
        catch_by(r, p);
        return cycle_charge_return();
    }
    charge(8); // cmpi.b #32,d0
    if (!bcc_s(k >= 32)) deflect_from<v>(r, p, k);
    cycle_charge_return();
}

template <const Variant& v> void bounce_phase(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    bounce_and_catch_step<v>(r);
    if (!count_wrapped8(a0, step_count)) return cycle_charge_return();
    put8(a0, step_count, 0);
    uint16_t base = data16(object_read32(a0, type_table) + knocked_base);
    object_write16(a0, slot::sprite_code,
                   uint16_t(base + octant_index(uint8_t(object_read8(a0, slot::heading) + 0x80))));
    charge(16 + 12); // movea.l $34(a0),a1; move.w $64(a1),d1
    // moveq #0,d0; move.b $25(a0),d0; addi.b #$80,d0; addi.b #$10,d0; lsr.b #5,d0
    charge(4 + 12 + 8 + 8 + 16);
    charge(4 + 12); // add.w d0,d1; move.w d1,$26(a0)
    put16(a0, slot::flash_code, 0);
    add_state(a0, 8);
    cycle_charge_return();
}

void rise_into_catcher(M68kRegs& r, const Variant& v) {
    uint32_t a0 = r.a[0];
    bounce_animation(r, v);
    object_write32(a0, slot::target_y, object_read32(a0, slot::target_y) - 0x40000);
    charge(12 + 24); // move.l #$40000,d0; sub.l d0,$3C(a0)
    charge_jsr_abs_l();
    steer_toward_target_x(a0);
    charge_jsr_abs_l();
    steer_toward_target_y(r.d[0], r.d[1], a0);
    charge(12 + 12); // move.w $0C(a0),d0; cmp.w $46(a0),d0
    uint16_t limit = object_read16(a0, rise_limit);
    if (!bhi_s(object_read16(a0, slot::y) > limit)) free_slot(a0);
    cycle_charge_return();
}

// The two variants of the bounce and rise states differ only in the type-table offset of their
// walk lists and their reaction state, as the program's two copies do.

// 0x028E74: a thrown body bounces, is caught or deflected until step_count runs out, then shows
// its knocked picture and moves on 8 states (walk lists +0x40, reaction state 0x84)
void bounce_phase_a(M68kRegs& r) { bounce_phase<variant_a>(r); }
// 0x028FC6: the same with walk lists +0x20 and reaction state 0x80
void bounce_phase_b(M68kRegs& r) { bounce_phase<variant_b>(r); }
// 0x029118: a caught body rises into its catcher and is freed at rise_limit (walk lists +0x40)
void rise_into_catcher_a(M68kRegs& r) { rise_into_catcher(r, variant_a); }
// 0x02915C: the same with walk lists +0x20
void rise_into_catcher_b(M68kRegs& r) { rise_into_catcher(r, variant_b); }

// 0x02922A: slides to a stop: loses a sixteenth of its velocity a frame and turns on a grid
// contact; at the end of its frame count it stops, step count 3 and state + 8
void slide_to_stop(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_wrapped8(a0, contact_timer)) {
        put8(a0, contact_timer, 0);
        charge(12); // tst.b $1F(a0)
        if (!beq_s(object_read8(a0, contact_byte) == 0)) {
            uint32_t x = 0;
            charge_jsr_abs_l();
            rebuild_velocity_from_heading(r.d[0], r.d[1], r.d[2], r.d[3], r.d[4], r.d[5], r.d[6],
                                          a0, r.a[1], r.a[2], r.a[3], x);
            put8(a0, contact_timer, 7);
            charge_bsr_w();
            set_step_from_heading(r);
        }
    }
    for (uint32_t field : {slot::vel_x, slot::vel_y}) {
        uint32_t v = object_read32(a0, field);
        object_write32(a0, field, v - uint32_t(int32_t(v) >> 4));
        charge(16 + 16 + 24); // move.l $28(a0),d0; asr.l #4,d0; sub.l d0,$28(a0)
    }
    if (!count_wrapped8(a0, frame_count)) return cycle_charge_return();
    stop(a0);
    put8(a0, step_count, 3);
    add_state(a0, 8);
    cycle_charge_return();
}

// 0x029278: counts its step count down, then sets bit 5 of its spawn byte, step count 7 and state +
// 0x10
void wait_then_flag_and_advance(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped8(a0, step_count)) return cycle_charge_return();
    or8(a0, slot::spawn_param, 0x20);
    put8(a0, step_count, 7);
    add_state(a0, 0x10);
    cycle_charge_return();
}

// 0x029294: counts its step count down, then frees the slot
void count_then_vanish(M68kRegs& r) {
    if (count_wrapped8(r.a[0], step_count)) free_slot(r.a[0]);
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x028E74, bounce_phase_a);
M68K_ROUTINE(0x028FC6, bounce_phase_b);
M68K_ROUTINE(0x029118, rise_into_catcher_a);
M68K_ROUTINE(0x02915C, rise_into_catcher_b);
M68K_ROUTINE(0x02922A, slide_to_stop);
M68K_ROUTINE(0x029278, wait_then_flag_and_advance);
M68K_ROUTINE(0x029294, count_then_vanish);
