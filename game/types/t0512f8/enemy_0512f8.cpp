// The enemy type 0x0512F8: its handler, the score targets and their plain variants, and the
// body with its two parts and their sub-objects. The releasers are in enemy_0512f8_releaser.cpp.
#include <utility>

#include "game/flow/flow.h"
#include "game/objects/runners.h"
#include "game/types/t0512f8/enemy_local.h"

using namespace rt;
using namespace t0512f8_steps;
using namespace enemy_0512F8;

namespace {

constexpr uint32_t state_table = 0x051308; // ROM longs by state
constexpr uint16_t part_record = 0x34E0;    // parts and sub-objects

// Score target fields.
constexpr uint32_t contacts_left = 0x25; // byte
constexpr uint32_t colour_index = 0x30;  // word: 0, 4, 8
constexpr uint32_t contacts = 0x38;      // word: counted contacts, then the y to sink back to

// Body and part fields.
constexpr uint32_t release_state = 0x30; // word: state of the released 0x30E0 objects
constexpr uint32_t sub_object = 0x34;    // long
constexpr uint32_t body_bits = 0x44;     // byte
constexpr uint32_t type_param = 0x16;    // word

struct TargetVariant {
    uint32_t contact_records, colour_lists, sprites;
    uint16_t child_word_4a, colours[3];
};
constexpr TargetVariant targets[2] = {
    {0x051430, 0x0514AC, 0x0514FC, 0x70, {0x801D, 0x801A, 0x8017}},
    {0x0515C2, 0x05163E, 0x05168E, 0x6C, {0x80FA, 0x80F7, 0x80F4}},
};

// 0x05138A, 0x05151C: object_0512F8_target_setup_a / _b.
void target_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put8(a0, slot::hit_class, 0x0C);
    put8(a0, slot::hit_points, 2);
    key_max(r, a0);
    add_state(a0, 4);
    done();
}

// The counted-contact step: true when a contact of class 2 or 3 was scored.
bool count_contact(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t h = partner(r);
    if (h == 0) return false;
    if (beq_s(get8(a0, contacts_left) == 0)) return false;
    add8(a0, contacts_left, -1);
    uint8_t c = get8(h, slot::hit_class);
    charge(8 + 8); // andi.b #$FE,d0; cmpi.b #2,d0
    if (bne_s((c & 0xFE) != 2)) return false;
    sound(r, 0x62);
    pay_by_index<handler_steps::IndexLoad::field_addq>(
        r, uint16_t(object_read16(a0, contacts) + 3));
    return true;
}

// 0x0513A0, 0x051532: object_0512F8_target_watch_a / _b.
template <int V> void target_watch(M68kRegs& r) {
    const TargetVariant& v = targets[V];
    uint32_t a0 = r.a[0];
    if (!count_contact(r)) return done();
    spawn_offset_untested(r, 0x2F60, 0, 48);
    uint16_t n = get16(a0, contacts);
    uint16_t record = data16(word_indexed(v.contact_records, 2u * n));
    charge(8 + 12 + 14); // lsl.w #1,d0; lea records,a1; move.w (a1,d0.w),d0
    // The record is in d0 already: jsr spawn_child_object; beq.s.
    uint32_t z = 0;
    r.d[0] = set_low_word(r.d[0], record);
    charge_jsr_abs_l();
    spawn_child_object(r.d[0], r.d[1], a0, r.a[1], r.a[2], r.a[3], z);
    if (!beq_s(rt::z_word(z))) put16(r.a[1], slot::hit_cooldown, v.child_word_4a);
    add16(a0, contacts, 1);
    if (!bcs_s(lose_point(a0))) return done();
    put8(a0, slot::flags, 0);
    set_bits(a0, slot::sprite_attr, 0x40);
    uint16_t y = get16(a0, slot::y);
    object_write16(a0, contacts, y);
    charge(12); // move.w d0,$38(a0)
    add16(a0, slot::y, -24);
    add_state(a0, 4);
    done();
}

// object_0512F8_target_colours_a / _b: every 4th call the next colour list, and the hit-point
// colours.
template <int V> void target_colours(M68kRegs& r) {
    constexpr const TargetVariant& v = targets[V];
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, call_divider)) return done();
    put16(a0, call_divider, 3);
    uint16_t i = get16(a0, colour_index);
    palette_list_lo<register_steps::ListLoad::table>(r, data32(v.colour_lists + i));
    uint16_t n = add16(a0, colour_index, 4);
    charge(16); // cmpi.w #12,$30(a0)
    if (!bcs_s(n < 12)) put16(a0, colour_index, 0);
    uint8_t h = uint8_t(get8(a0, slot::hit_points) + 1);
    charge(4 + 4); // addq.b #1,d1; subq.b #3,d1
    if (bcc_s(h >= 3)) return done();
    palette_lo(r, v.colours[0]);
    charge(4); // addq.b #1,d1
    if (bcc_s(h >= 2)) return done();
    palette_lo(r, v.colours[1]);
    charge(4); // addq.b #1,d1
    if (bne_s(h != 0)) return done();
    palette_lo(r, v.colours[2]);
    done();
}

// The settle step: one pixel back a call, animated, until y is back at +0x38.
template <int V> void settle(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t list = 0x05173E;
    if constexpr (V >= 0) {
        charge_bsr_w();
        target_colours<V>(r);
        list = targets[V].sprites;
    }
    uint16_t y = get16(a0, slot::y);
    charge(12); // cmp.w $38(a0),d0
    bool back = beq_s(y == object_read16(a0, contacts));
    if (!back) add16(a0, slot::y, 1);
    animate(r, list, 1);
    if (back) {
        put16(a0, slot::flash_code, 0);
        put16(a0, slot::sprite_code, 0x0EB7);
        add_state(a0, 4);
    }
    done();
}

// 0x0516AE: object_0512F8_plain_setup.
void plain_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    set_bits(a0, slot::flags, 0x02);
    put8(a0, contacts_left, 0);
    put8(a0, slot::hit_class, 0x0C);
    put16(a0, slot::sprite_code, 0x0F87);
    add_state(a0, 4);
    done();
}

// 0x0516CA: object_0512F8_score_contacts.
void score_contacts(M68kRegs& r) {
    if (count_contact(r)) add16(r.a[0], contacts, 1);
    done();
}

// object_0512F8_periodic_release: one chance every 32 calls, when 13 or more slots of the
// 0x30E0 pool are free; true when it made an object.
bool periodic_release(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    bool made = false;
    if (count_wrapped(a0, call_divider)) {
        put16(a0, call_divider, 31);
        const Flags n = register_steps::free_spawn_slots_w(r, 0x30E0, 13);
        charge(8); // cmpi.w #13,d0
        if (!bcs_s(n) && spawn(r, 0x30E0)) {
            object_write16(r.a[1], slot::state, object_read16(a0, release_state));
            charge(20); // move.w $30(a0),$20(a1)
            made = true;
        }
    }
    r.d[0] = made ? 0xFFFFFFFFu : 0;
    charge(4); // moveq #0,d0 (or moveq #-1,d0)
    done();
    return !beq_s(rt::tst_l(r.d[0]));
}

// A sub-object hung below the body or a part; false when the pool is full.
bool hang_sub_object(M68kRegs& r, rt::Imm16 dx, rt::Imm16 dy) {
    uint32_t a0 = r.a[0];
    if (!spawn_offset(r, part_record, dx, dy)) return false;
    uint32_t a1 = r.a[1];
    put8(a1, slot::cull_margin, 0);
    put16(a1, slot::state, 0x50);
    object_write32(a0, sub_object, a1);
    charge(16); // move.l a1,$34(a0)
    add_state(a0, 4);
    return true;
}

// One part of the body: its hit points, place, sprite, state and release state; false when the
// pool is full.
bool body_part(M68kRegs& r, Imm16 x, Imm16 sprite, Imm16 state,
               Imm16 release) {
    uint32_t a0 = r.a[0];
    if (!spawn(r, part_record)) return false;
    uint32_t a1 = r.a[1];
    object_write8(a1, slot::hit_points, object_read8(a0, slot::hit_points));
    charge(20); // move.b $11(a0),$11(a1)
    put16(a1, slot::x, x);
    put16(a1, slot::y, 728);
    put16(a1, slot::sprite_code, sprite);
    put16(a1, slot::state, state);
    object_write32(a1, slot::link, a0);
    charge(16); // move.l a0,$40(a1)
    put8(a1, slot::sprite_attr, 0x1F);
    put16(a1, release_state, release);
    put8(a1, slot::hit_class, 0x0F);
    exchange();
    key_clear(r, a1);
    exchange();
    return true;
}

// 0x05175E: object_0512F8_body_setup.
void body_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put8(a0, slot::cull_margin, 0);
    put8(a0, body_bits, 7);
    put16(a0, type_param, 0x2020);
    add_state(a0, 4);
    put8(a0, slot::sprite_attr, 0x1F);
    put16(a0, release_state, 0x184);
    put8(a0, slot::hit_class, 0x0F);
    key_clear(r, a0);
    if (body_part(r, 3001, 0x0AB1, 0x30, 0x180)) body_part(r, 3143, 0x0AB2, 0x40, 0x188);
    done();
}

// 0x051856: object_0512F8_body_wait.
void body_wait(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!drawn(a0)) return done();
    tiles_pf2(r, 0xB4);
    charge(16 + 8); // move.w camera_y,d0; cmpi.w #576,d0
    if (bcs_s(ram_read16(camera::camera_y) < 576)) return done();
    tiles_pf2(r, 0xB4);
    shape(r, 0, true);
    hang_sub_object(r, 0, 36);
    done();
}

// 0x0518AA: object_0512F8_body_active.
void body_active(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    periodic_release(r);
    if (body_hit_step(r) != Hit::destroyed) return done();
    add_state(a0, 4);
    spawn_record_untested(r, 0x2700);
    tiles_pf2(r, 0xB8);
    shape(r, 0, false);
    done();
}

// 0x051932: object_0512F8_body_remove.
void body_remove(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped8(a0, slot::hit_cooldown)) return done();
    store_word(flow::stage_event_word_2, 0xFFFF);
    uint32_t sub = get32(a0, sub_object);
    r.a[1] = sub;
    object_write16(sub, slot::handler_id, 0);
    charge(12); // clr.w (a1)
    key_max(r, a0);
    free_slot(a0);
    done();
}

// 0x051950, 0x051A1E: object_0512F8_part_setup_a / _b.
template <int16_t Dx> void part_setup(M68kRegs& r) {
    hang_sub_object(r, Dx, 48);
    done();
}

// 0x051976, 0x051A44: object_0512F8_part_active_a / _b.
template <uint16_t Extra> void part_active(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (periodic_release(r)) spawn_record_untested(r, Extra);
    if (body_hit_step(r) != Hit::destroyed) return done();
    add_state(a0, 4);
    spawn_offset_untested(r, 0x2700, 0, 16);
    done();
}

// 0x051A04, 0x051AD2: object_0512F8_part_remove.
void part_remove(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped8(a0, slot::hit_cooldown)) return done();
    uint32_t sub = get32(a0, sub_object);
    r.a[1] = sub;
    put16(sub, slot::state, 0x5C);
    key_max(r, a0);
    free_slot(a0);
    done();
}

const uint32_t state_addresses[] = {
    0x004BFC, 0x051388, 0x05138A, 0x0513A0, 0x0514CA, 0x05151C, 0x051532, 0x05165C, 0x0516AE,
    0x0516CA, 0x051710, 0x05175E, 0x051856, 0x0518AA, 0x051932, 0x051950, 0x051976, 0x051A04,
    0x051A1E, 0x051A44, 0x051AD2, 0x051AEC, 0x051B24, 0x051C06, 0x051C4C, 0x051C84, 0x051D66,
};
constexpr size_t state_count = sizeof state_addresses / sizeof state_addresses[0];
static_assert(state_count == 27);
const M68kCallSet state_set = {state_addresses, state_count};

} // namespace

namespace enemy_0512F8 {

// The body and part hit step.
Hit body_hit_step(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put8(a0, slot::sprite_attr, 0x1F);
    if (!count_wrapped8(a0, slot::hit_cooldown)) return Hit::none;
    put8(a0, slot::hit_cooldown, 0);
    uint32_t h = partner(r);
    if (h == 0) return Hit::none;
    uint8_t c = get8(h, slot::hit_class);
    charge(8); // cmpi.b #8,d0
    if (!bcs_s(c < 8)) return Hit::none;
    uint16_t reach = uint16_t(get16(a0, slot::y) + 32);
    charge(8 + 12); // addi.w #32,d0; cmp.w $C(a1),d0
    if (bhi_s(object_read16(h, slot::y) > reach)) return Hit::none;
    pay_amount(r, 0x20);
    sound(r, 0x30);
    put8(a0, slot::hit_cooldown, 3);
    put8(a0, slot::sprite_attr, 0x10);
    return take_damage(a0, object_read32(a0, slot::hit_partner)) ? Hit::destroyed : Hit::counted;
}

} // namespace enemy_0512F8

// 0x0512F8: enemy type 0x0512F8 (score targets, body and parts, releasers): runs the routine
// of its state table 0x051308 for the object's state
void object_0512F8_update(uint32_t& a0) {
    M68kRegs r{};
    r.a[0] = a0;
    jump(r, state_table, state_set);
    a0 = r.a[0];
}

M68K_ROUTINE(0x0512F8, object_0512F8_update);
M68K_ROUTINE(0x05138A, target_setup);
M68K_ROUTINE(0x05151C, target_setup);
M68K_ROUTINE(0x0513A0, target_watch<0>);
M68K_ROUTINE(0x051532, target_watch<1>);
M68K_ROUTINE(0x0514CA, settle<0>);
M68K_ROUTINE(0x05165C, settle<1>);
M68K_ROUTINE(0x0516AE, plain_setup);
M68K_ROUTINE(0x0516CA, score_contacts);
M68K_ROUTINE(0x051710, settle<-1>);
M68K_ROUTINE(0x05175E, body_setup);
M68K_ROUTINE(0x051856, body_wait);
M68K_ROUTINE(0x0518AA, body_active);
M68K_ROUTINE(0x051932, body_remove);
M68K_ROUTINE(0x051950, part_setup<-4>);
M68K_ROUTINE(0x051A1E, part_setup<4>);
M68K_ROUTINE(0x051976, part_active<0x41A0>);
M68K_ROUTINE(0x051A44, part_active<0x41B0>);
M68K_ROUTINE(0x051A04, part_remove);
M68K_ROUTINE(0x051AD2, part_remove);
