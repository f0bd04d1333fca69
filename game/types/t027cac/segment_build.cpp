// The segmented enemy's chain builders: a head that waits for room, spawns a companion and
// seven segments of one kind and starts moving; and two heads that spawn six segments of two
// kinds in alternation at once or free themselves. Each links its members into a ring. A
// segment spawn that fails in spite of the free-slot test frees what the attempt spawned.
#include <utility>

#include "game/objects/objects.h"
#include "game/objects/port_guards.h"
#include "game/types/t027cac/segment_local.h"

using namespace rt;
using namespace segment;

namespace {

constexpr uint16_t segment_record = 0x3A10;
constexpr uint16_t alternate_record = 0x2870;
constexpr uint16_t companion_record = 0x3000;

// Frees the members spawned by a build that could not finish (the head's chain_next run of
// `count` members, then `extra` when non-zero): the port's own undoing, which the board's
// builders never run (they count on every segment spawn succeeding), so it charges nothing.
void free_partial_build(uint32_t head, uint32_t count, uint32_t extra) {
    uint32_t m = head;
    for (uint32_t i = 0; i < count; ++i) {
        m = object_read32(m, chain_next);
        port_guards::port_free_slot(m);
    }
    if (extra != 0) port_guards::port_free_slot(extra);
}

// Links s behind p: the state byte, the ring links, the head, the index and the y word.
void link_common(uint32_t head, uint32_t s, uint32_t p, Imm8 state) {
    put8(s, state_byte, state);
    object_write32(s, chain_prev, p);
    object_write32(p, chain_next, s);
    object_write32(s, chain_head, head);
    object_write8(s, chain_index, uint8_t(object_read8(p, chain_index) + 1));
    object_write16(s, slot::y, uint16_t(object_read16(p, slot::y) + 8));
    // move.l a2,$54(a1); move.l a1,$40(a2); move.l a0,$44(a1); move.b $52(a2),d0; addq.b #1,d0;
    // move.b d0,$52(a1); move.w $0C(a2),d0; addq.w #8,d0; move.w d0,$0C(a1)
    charge(16 + 16 + 16 + 12 + 4 + 12 + 12 + 4 + 12);
    put8(s, slot::sprite_attr, 0x12);
}

void link_new_segment(uint32_t head, uint32_t s, uint32_t p, Imm8 state) {
    link_common(head, s, p, state);
    object_write8(s, hit_delay, object_read8(head, hit_delay));
    charge(20); // move.b $4D(a0),$4D(a1)
    put8(s, slot::heading, 0x80);
    object_write8(s, slot::hit_points, object_read8(head, slot::hit_points));
    charge(20); // move.b $11(a0),$11(a1)
}

void close_ring(uint32_t head, uint32_t tail) {
    object_write32(head, chain_prev, tail);
    object_write32(tail, chain_next, head);
    charge(16 + 16); // move.l a1,$54(a0); move.l a0,$40(a1)
    put8(tail, slot::hit_points, 0x0F);
}

void set_up_head(uint32_t a0, Imm8 rhythm, Imm8 heading, Imm8 delay,
                 Imm8 history) {
    put_address(a0, chain_head, a0);
    put8(a0, history_rhythm, rhythm);
    put8(a0, slot::heading, heading);
    put8(a0, head_mode, 6);
    put8(a0, segment_count, 8);
    put8(a0, slot::sprite_attr, 0x12);
    put8(a0, hit_delay, delay);
    for (uint32_t i = 0; i < 8; ++i) put8(a0, heading_history + i, history);
}

// 0x029F0A: head set-up after a delay: spawns a companion and seven segments linked into a ring,
// head state byte 0x08
void build_segment_chain(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped8(a0, hit_delay)) return cycle_charge_return();
    put8(a0, hit_delay, 0x0F);
    if (bcs_s(free_slots(r, segment_record, 7))) return cycle_charge_return();
    uint32_t companion = spawn(r, companion_record);
    if (companion == 0) return cycle_charge_return();
    object_write8(companion, slot::hit_points, object_read8(a0, slot::hit_points));
    charge(20); // move.b $11(a0),$11(a1)
    put16(companion, slot::state, 0x00F4);
    put8(a0, slot::hit_points, 0x0B);
    set_up_head(a0, 0x80, 0x80, 0x3F, 0x80);
    charge(4 + 4); // moveq #-128,d0; moveq #$58,d1
    velocity(r, 0x80, 0x58, true);
    store_velocity(r);
    uint32_t p = a0;
    for (uint32_t k = 1; k <= 7; ++k) {
        r.d[0] = set_low_word(r.d[0], segment_record);
        r.d[2] = 0;
        r.d[3] = 0;
        charge(8 + 4 + 4); // move.w #record,d0; moveq #0,d2; moveq #0,d3
        uint32_t z = 0;
        charge_jsr_abs_l();
        spawn_child_object_offset(r.d[0], r.d[1], r.d[2], r.d[3], a0, r.a[1], r.a[2], r.a[3], z);
        if (beq_s(rt::z_word(z))) {
            free_partial_build(a0, k - 1, companion);
            return cycle_charge_return();
        }
        uint32_t s = r.a[1];
        if (k == 7) link_common(a0, s, p, 0x18);
        else link_common(a0, s, p, 0x14);
        put8(s, hit_delay, 0x3F);
        put8(s, slot::heading, 0);
        if (k == 7) close_ring(a0, s);
        p = s;
    }
    uint8_t old = object_read8(a0, state_byte);
    put8(a0, state_byte, 0x08);
    charge(12 + 8); // move.b $20(a0),d0; cmpi.b #$0C,d0
    if (bne_s(old != 0x0C)) return cycle_charge_return();
    put8(a0, slot::sprite_attr, 0x32);
    uint32_t m = a0;
    for (uint32_t i = 0; i < 7; ++i) {
        m = object_read32(m, chain_next);
        charge(16); // movea.l $40(a1),a1
        put8(m, slot::sprite_attr, 0x32);
    }
    cycle_charge_return();
}

// Member k (0 to 5) of an alternating chain: move.w #record,d0 and the spawn, then the link
// behind p (the sixth as the tail, closing the ring); p becomes the member. The board's program
// does not test these spawns (it counted the free slots first). False when the pool was full
// all the same: the members spawned so far and the head are freed, and nothing is linked
// through the missing slot.
bool alternating_member(M68kRegs& r, uint32_t a0, uint32_t& p, uint32_t k, Imm16 record) {
    uint32_t s = spawn_record_untested(r, record);
    // A member that found no slot: the port's own guard `s == 0`.
    if (s == 0) {
        free_partial_build(a0, k, 0);
        port_guards::port_free_slot(a0); // the head too: the port's own, as the members
        return false;
    }
    charge_bsr_w();
    if (k == 5) link_new_segment(a0, s, p, 0x18);
    else link_new_segment(a0, s, p, 0x14);
    cycle_charge_return();
    if (k == 5) close_ring(a0, s);
    p = s;
    return true;
}

void build_alternating_chain(M68kRegs& r, Imm8 final_state) {
    uint32_t a0 = r.a[0];
    bool room = !bcs_s(free_slots(r, segment_record, 3));
    if (room) room = !bcs_s(free_slots(r, alternate_record, 3));
    if (!room) {
        free_slot(a0);
        return cycle_charge_return();
    }
    set_up_head(a0, 0x88, 0, 0x7F, 0);
    put8(a0, slot::hit_points, 7);
    uint32_t p = a0;
    bool built = alternating_member(r, a0, p, 0, alternate_record) &&
                 alternating_member(r, a0, p, 1, segment_record) &&
                 alternating_member(r, a0, p, 2, alternate_record) &&
                 alternating_member(r, a0, p, 3, segment_record) &&
                 alternating_member(r, a0, p, 4, alternate_record) &&
                 alternating_member(r, a0, p, 5, segment_record);
    if (!built) return cycle_charge_return();
    put8(a0, state_byte, final_state);
    cycle_charge_return();
}

// The two ring builders differ only in the state byte they end in, as the program's copies do.

// 0x0298C8: builds a head and six alternating segments closed in a ring, ending in state byte
// 0x60; without room in both pools the head frees itself
void build_alternating_chain_a(M68kRegs& r) { build_alternating_chain(r, 0x60); }
// 0x029B1A: the same ending in state byte 0x64
void build_alternating_chain_b(M68kRegs& r) { build_alternating_chain(r, 0x64); }

} // namespace

M68K_ROUTINE(0x0298C8, build_alternating_chain_a);
M68K_ROUTINE(0x029B1A, build_alternating_chain_b);
M68K_ROUTINE(0x029F0A, build_segment_chain);
