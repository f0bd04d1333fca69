// The composite boss's two chains of five segments 0x0370FC: each segment hangs from its link
// (the master for a head, the segment before it otherwise), and the master's steps give every
// segment its state: pose from ROM tables, swing, hang, rise, stiffen and carry, a push passed
// from the tip to the head, and easing back. In some states the heads move the master itself.
#include <utility>

#include "game/types/t032e7c/composite_local.h"

using namespace rt;
using namespace t032e7c_steps;
using namespace composite_boss;

namespace {

// Fields of a segment.
constexpr uint32_t segment_index = 0x32; // word: segment_index, 0 head to 4 tip
constexpr uint32_t direction = 0x34;     // byte: swing direction; +0x35..+0x39 the delay line
constexpr uint32_t offset_x = 0x3A;      // word: segment_offset_x
constexpr uint32_t offset_y = 0x3C;      // word: segment_offset_y
constexpr uint32_t push_timer = 0x3E;    // word: segment_push_timer
constexpr uint32_t next = 0x44;          // long: segment_next

// ROM tables.
constexpr uint32_t step_states = 0x0376E8;  // word state by step index
constexpr uint32_t poses_a = 0x034E3E;      // long by 2 * level: the pose table of side 0
constexpr uint32_t poses_b = 0x034E52;      // the same for side 0xFF
constexpr uint32_t hang_limits = 0x037432;  // byte by index
constexpr uint32_t rise_limits = 0x037496;  // signed byte by index
constexpr uint32_t push_targets = 0x0376F4; // signed byte pair by level
constexpr uint32_t goals_a = 0x037674;      // signed byte pair by level: the head's goal
constexpr uint32_t goals_b = 0x03767E;
constexpr uint32_t turns = 0x0376DE;
constexpr uint32_t swing_up = 0x037398; // byte by level / 2
constexpr uint32_t swing_down = 0x03739F;
constexpr uint8_t swing_speed = 0x8A;

inline uint16_t idx(uint32_t a0) {
    charge(12); // move.w $32(a0),d0
    return object_read16(a0, segment_index);
}

inline uint32_t link_of(M68kRegs& r, uint32_t a0) {
    uint32_t l = object_read32(a0, slot::link);
    r.a[1] = l;
    charge(16); // movea.l $40(a0),a1
    return l;
}

inline uint8_t level() {
    charge(16); // move.b composite_boss_step,d0
    return ram_read8(composite_boss_step);
}

inline void set_state(uint32_t a0, Imm16 v) {
    put16(a0, part::state, v);
}

// The velocity that covers an eighth of `distance` per frame: the 16-bit difference as the
// integer word, shifted right by 3 with the sign kept.
inline uint32_t eighth(uint16_t distance) {
    charge(4 + 4 + 4 + 14); // ext.l d0; swap d0; clr.w d0; asr.l #3,d0
    return uint32_t(int32_t(uint32_t(distance) << 16) >> 3);
}

// The velocity of `dir` at the swing speed, integer words in (vx, vy).
void swing_vector(M68kRegs& r, uint8_t dir, uint16_t& vx, uint16_t& vy) {
    uint32_t x = 0;
    r.d[0] = set_low_byte(r.d[0], dir);
    r.d[1] = set_low_word(r.d[1], swing_speed);
    charge(12 + 8); // move.b $34(a0),d0; move.w #$8A,d1
    charge_jsr_abs_l();
    velocity_from_direction(r.d[0], r.d[1], r.d[2], r.d[3], r.a[1], x);
    vx = uint16_t(r.d[2] >> 16);
    vy = uint16_t(r.d[3] >> 16);
    charge(4 + 4); // swap d2; swap d3
}

// ---- The chain's shared steps ----

// `to` := `from` + the pose table's x offset at `offset` and its y offset 8 bytes on.
void place_by_pose(uint32_t to, uint32_t from, uint32_t table, uint16_t offset) {
    int8_t dx = int8_t(data8(word_indexed(table, offset))),
           dy = int8_t(data8(word_indexed(table, offset) + 8));
    object_write16(to, slot::x, uint16_t(object_read16(from, slot::x) + dx));
    object_write16(to, slot::y, uint16_t(object_read16(from, slot::y) + dy));
    // move.b 0(a2,d0.w),d1; ext.w d1; add.w $08(a1),d1; move.w d1,$08(a0); move.b 8(a2,d0.w),d1;
    // ext.w d1; add.w $0C(a1),d1; move.w d1,$0C(a0)
    charge(14 + 4 + 12 + 12 + 14 + 4 + 12 + 12);
    cycle_charge_return();
}

// The segment at its link + the pose table's offsets.
void composite_boss_chain_place_from_link(uint16_t offset, uint32_t seg, uint32_t link,
                                          uint32_t table) {
    place_by_pose(seg, link, table, offset);
}

// The link at the segment + the pose table's offsets.
void composite_boss_chain_place_link(uint16_t offset, uint32_t seg, uint32_t link, uint32_t table) {
    place_by_pose(link, seg, table, offset);
}

// As the one before, but a head (index 0) moves nothing.
void composite_boss_chain_place_link_unless_root(uint16_t offset, uint16_t i, uint32_t seg,
                                                 uint32_t link, uint32_t table) {
    charge(4); // tst.w d1; beq.s
    if (beq_s(i == 0)) return cycle_charge_return();
    charge_bra();
    composite_boss_chain_place_link(offset, seg, link, table);
}

// The push: the link's target is this segment + the level's offsets; it covers the distance in
// 8 moves; 8 frames of state 40.
void composite_boss_chain_pull_link(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint8_t s = level();
    int8_t dx = int8_t(data8(push_targets + s)), dy = int8_t(data8(push_targets + s + 1));
    uint16_t tx = uint16_t(object_read16(a0, slot::x) + dx);
    uint16_t ty = uint16_t(object_read16(a0, slot::y) + dy);
    object_write16(a0, offset_x, tx);
    object_write16(a0, offset_y, ty);
    // move.b 0(a1,d0.w),d1; ext.w d1; add.w $08(a0),d1; move.w d1,$3A(a0); move.b 1(a1,d0.w),d1;
    // ext.w d1; add.w $0C(a0),d1; move.w d1,$3C(a0)
    charge(14 + 4 + 12 + 12 + 14 + 4 + 12 + 12);
    uint32_t l = link_of(r, a0);
    object_write32(l, slot::vel_x, eighth(uint16_t(tx - object_read16(l, slot::x))));
    object_write32(l, slot::vel_y, eighth(uint16_t(ty - object_read16(l, slot::y))));
    // move.w $3A(a0),d0; sub.w $08(a1),d0; move.l d0,$28(a1); move.w $3C(a0),d0; sub.w $0C(a1),d0;
    // move.l d0,$2C(a1)
    charge(12 + 12 + 16 + 12 + 12 + 16);
    put16(a0, push_timer, 7);
    set_state(a0, 40);
    cycle_charge_return();
}

// The push's end: state 44, the link stopped on the target, and the push handed to the link
// unless this is the head.
void composite_boss_chain_release_link(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    set_state(a0, 44);
    uint32_t l = link_of(r, a0);
    put32(l, slot::vel_x, 0);
    put32(l, slot::vel_y, 0);
    if (!beq_s(idx(a0) == 0)) put16(l, part::state, 36); // beq.s
    object_write16(l, slot::x, object_read16(a0, offset_x));
    object_write16(l, slot::y, object_read16(a0, offset_y));
    charge(2 * 20); // move.w $3A(a0),$08(a1); move.w $3C(a0),$0C(a1)
    cycle_charge_return();
}

// ---- The handler's own states ----

// 0: out of the hit checks; the next segment while the index is below 4.
void composite_boss_chain_spawn_next(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    clear_bits(a0, slot::flags, slot_flag::hit_checks);
    put16(a0, slot::sprite_code, 0x0682);
    set_bits(a0, slot::sprite_attr, 0x40);
    uint16_t i = idx(a0);
    charge(8); // cmpi.w #4,d0; bcc.s
    if (bcc_s(i >= 4)) return cycle_charge_return();
    if (!spawn_offset(r, 0x2CA0, 0, 0)) return cycle_charge_return();
    uint32_t n = r.a[1];
    object_write32(n, slot::link, a0);
    object_write8(n, part::side, object_read8(a0, part::side));
    object_write16(n, segment_index, uint16_t(i + 1));
    object_write32(a0, next, n);
    // move.l a0,$40(a1); move.b $4E(a0),$4E(a1); addq.w #1,d0; move.w d0,$32(a1); move.l a1,$44(a0)
    charge(16 + 20 + 4 + 12 + 16);
    cycle_charge_return();
}

// A head on the circle of the swing speed around the master, at its swing direction.
void composite_boss_chain_place_root(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t vx = 0, vy = 0;
    swing_vector(r, object_read8(a0, direction), vx, vy);
    uint32_t m = held(composite_boss_master_obj);
    r.a[1] = m;
    object_write16(a0, slot::x, uint16_t(object_read16(m, slot::x) + vx));
    object_write16(a0, slot::y, uint16_t(object_read16(m, slot::y) + vy));
    // move.w $08(a1),d0; add.w d2,d0; move.w d0,$08(a0); move.w $0C(a1),d0; add.w d3,d0;
    // move.w d0,$0C(a0)
    charge(12 + 4 + 12 + 12 + 4 + 12);
    cycle_charge_return();
}

// Another segment at its link's direction of five frames ago, at the same radius.
void composite_boss_chain_follow_link(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t vx = 0, vy = 0;
    swing_vector(r, object_read8(a0, direction + 1), vx, vy);
    for (uint32_t k = 0; k < 5; ++k) {
        object_write8(a0, direction + k, object_read8(a0, direction + k + 1));
        charge(20); // move.b $35(a0),$34(a0) ... move.b $39(a0),$38(a0)
    }
    uint32_t l = link_of(r, a0);
    object_write8(a0, direction + 5, object_read8(l, direction));
    object_write16(a0, slot::x, uint16_t(object_read16(l, slot::x) + vx));
    object_write16(a0, slot::y, uint16_t(object_read16(l, slot::y) + vy));
    // move.b $34(a1),$39(a0); move.w $08(a1),d0; add.w d2,d0; move.w d0,$08(a0); move.w $0C(a1),d0;
    // add.w d3,d0; move.w d0,$0C(a0)
    charge(20 + 2 * (12 + 4 + 12));
    cycle_charge_return();
}

// One swing frame: other segments trail their link; the head sits on its circle, then turns
// by 2 toward `rising`'s side while the 8-bit difference limit - direction keeps its sign
// (0x00-0x7F rising, 0x80-0xFF falling), else takes `turn_state`.
void swing_step(M68kRegs& r, uint32_t limits, bool rising, Imm16 turn_state) {
    uint32_t a0 = r.a[0];
    charge(12); // tst.w $32(a0); bne.s
    if (bne_s(object_read16(a0, segment_index) != 0)) {
        charge_bsr_w();
        composite_boss_chain_follow_link(r);
        return cycle_charge_return();
    }
    charge_bsr_w();
    composite_boss_chain_place_root(r);
    uint8_t limit = data8(limits + (level() >> 1));
    uint8_t d = uint8_t(limit - object_read8(a0, direction));
    charge(8 + 14 + 12); // lsr.b #1,d0; move.b table(pc,d0.w),d1; sub.b $34(a0),d1; bmi.s / bpl.s
    bool turns = rising ? bmi_s((d & 0x80) != 0) : bpl_s((d & 0x80) == 0);
    if (!turns) {
        object_write8(a0, direction, uint8_t(object_read8(a0, direction) + (rising ? 2 : -2)));
        charge(16); // addq.b #2,$34(a0)
    } else {
        set_state(a0, turn_state);
    }
    cycle_charge_return();
}

// 8: the head's direction rises by 2 up to its limit, then state 12.
void composite_boss_chain_swing_increase(M68kRegs& r) {
    swing_step(r, swing_up, true, 12);
}

// 12: the mirror: the direction falls by 2 down to its limit, then state 8.
void composite_boss_chain_swing_decrease(M68kRegs& r) {
    swing_step(r, swing_down, false, 8);
}

// 24: on the link.
void segment_on_link(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t l = link_of(r, a0);
    object_write16(a0, slot::x, object_read16(l, slot::x));
    object_write16(a0, slot::y, object_read16(l, slot::y));
    charge(2 * 20); // move.w $08(a1),$08(a0); move.w $0C(a1),$0C(a0)
    cycle_charge_return();
}

// 28: the tip starts the push; every other segment keeps its offset to its link.
void composite_boss_chain_measure_link(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(16); // cmpi.w #4,$32(a0); bne.s
    if (!bne_s(object_read16(a0, segment_index) != 4)) {
        set_state(a0, 36);
        return cycle_charge_return();
    }
    uint32_t l = link_of(r, a0);
    object_write16(a0, offset_x, uint16_t(object_read16(l, slot::x) - object_read16(a0, slot::x)));
    object_write16(a0, offset_y, uint16_t(object_read16(l, slot::y) - object_read16(a0, slot::y)));
    // move.w $08(a1),d0; sub.w $08(a0),d0; move.w d0,$3A(a0); move.w $0C(a1),d0; sub.w $0C(a0),d0;
    // move.w d0,$3C(a0)
    charge(12 + 12 + 12 + 12 + 12 + 12);
    set_state(a0, 32);
    cycle_charge_return();
}

// ---- The state routines ----

// 4: the pose of the level and the master's cycle: place on the link, drag the link, or drag
// it unless this is the head, by the master's cycle mode.
void segment_pose_with(M68kRegs& r, uint32_t tables, Imm8 drag_bit, Imm8 unless_bit) {
    uint32_t a0 = r.a[0];
    uint32_t l = link_of(r, a0);
    uint8_t s = level();
    uint32_t table = data32(tables + 2 * s);
    r.a[2] = table;
    charge(4 + 18); // add.w d0,d0; movea.l table(pc,d0.w),a2
    uint32_t m = held(composite_boss_master_obj);
    uint16_t i = idx(a0);
    uint16_t at = uint16_t(i + 16 * object_read8(m, master::cycle));
    uint8_t mode = object_read8(m, master::cycle_mode);
    // moveq #0,d1; move.b $32(a3),d1; lsl.w #4,d1; add.w d1,d0; move.b $36(a3),d2
    charge(4 + 12 + 14 + 4 + 12);
    charge(10);                   // btst #n,d2; bne.s
    if (bne_s((mode & drag_bit.value) != 0)) {
        charge_bsr_w();
        composite_boss_chain_place_link(at, a0, l, table);
        return cycle_charge_return();
    }
    charge(10); // btst #n,d2
    if (bne_s((mode & unless_bit.value) != 0)) {
        charge_bsr_w();
        composite_boss_chain_place_link_unless_root(at, i, a0, l, table);
        return cycle_charge_return();
    }
    charge_bsr_w();
    composite_boss_chain_place_from_link(at, a0, l, table);
    cycle_charge_return();
}

void segment_pose(M68kRegs& r) {
    segment_pose_with(r, poses_a, 0x01, 0x02);
}
void segment_pose_b(M68kRegs& r) {
    segment_pose_with(r, poses_b, 0x02, 0x01);
}

// 16: under the link (a head beside the master), at most the table's distance below it.
void segment_hang_with(M68kRegs& r, Imm16 head_dx) {
    uint32_t a0 = r.a[0];
    uint32_t l = link_of(r, a0);
    uint16_t x = object_read16(l, slot::x);
    uint16_t i = idx(a0);
    charge(12 + 4); // move.w 8(a1),d1; tst.w d0; bne.s
    if (!bne_s(i != 0)) {
        x = uint16_t(x + head_dx.value);
        charge(8); // addi.w #dx,d1
    }
    object_write16(a0, slot::x, x);
    uint8_t h = data8(hang_limits + i);
    uint16_t ly = object_read16(l, slot::y);
    uint16_t d = uint16_t(object_read16(a0, slot::y) - ly);
    // move.w d1,8(a0); moveq #0,d1; move.b table(pc,d0.w),d1; move.w $C(a0),d2; sub.w $C(a1),d2;
    // cmp.w d1,d2; bls.s
    charge(12 + 4 + 14 + 12 + 12 + 4);
    if (!bls_s(d <= h)) {
        object_write16(a0, slot::y, uint16_t(ly + h));
        charge(12 + 12); // add.w $0C(a1),d1; move.w d1,$0C(a0)
    }
    cycle_charge_return();
}

void segment_hang(M68kRegs& r) {
    segment_hang_with(r, -9);
}
void segment_hang_b(M68kRegs& r) {
    segment_hang_with(r, 11);
}

// 20: at most the table's distance above the link.
void segment_rise_limit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t l = link_of(r, a0);
    int8_t p = int8_t(data8(rise_limits + idx(a0)));
    uint16_t ly = object_read16(l, slot::y);
    int16_t above = int16_t(uint16_t(ly - object_read16(a0, slot::y)));
    // move.b table(pc,d0.w),d1; ext.w d1; move.w $C(a1),d2; move.w d2,d3; sub.w $C(a0),d2;
    // cmp.w d1,d2; ble.s
    charge(14 + 4 + 12 + 4 + 12 + 4);
    if (!ble_s(int16_t(above) <= int16_t(p))) {
        object_write16(a0, slot::y, uint16_t(ly - p));
        charge(4 + 12); // sub.w d1,d3; move.w d3,$0C(a0)
    }
    cycle_charge_return();
}

// 32: the link held at the stored offset.
void segment_carry_link(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t l = link_of(r, a0);
    object_write16(l, slot::x, uint16_t(object_read16(a0, slot::x) + object_read16(a0, offset_x)));
    object_write16(l, slot::y, uint16_t(object_read16(a0, slot::y) + object_read16(a0, offset_y)));
    // move.w $08(a0),d0; add.w $3A(a0),d0; move.w d0,$08(a1); move.w $0C(a0),d0; add.w $3C(a0),d0;
    // move.w d0,$0C(a1)
    charge(12 + 12 + 12 + 12 + 12 + 12);
    cycle_charge_return();
}

// 36 on side 0xFF: the head only waits; the others push.
void segment_push_start_b(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!bne_s(idx(a0) != 0)) { // bne.s
        put16(a0, push_timer, 7);
        set_state(a0, 40);
        return cycle_charge_return();
    }
    charge_bsr_w();
    composite_boss_chain_pull_link(r);
    cycle_charge_return();
}

// 40 on side 0: the push ends in the run that finds the timer at 0.
void segment_push_wait(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, push_timer)) return cycle_charge_return();
    charge_bsr_w();
    composite_boss_chain_release_link(r);
    cycle_charge_return();
}

// 40 on side 0xFF: the head goes on to 44; the others end their push.
void segment_push_wait_b(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, push_timer)) return cycle_charge_return();
    if (!bne_s(idx(a0) != 0)) { // bne.s
        set_state(a0, 44);
        return cycle_charge_return();
    }
    charge_bsr_w();
    composite_boss_chain_release_link(r);
    cycle_charge_return();
}

// 44: back toward the link (a head toward its goal beside the master), re-aimed on the beat.
void segment_ease_with(M68kRegs& r, uint32_t goals, bool signal) {
    uint32_t a0 = r.a[0];
    uint16_t i = idx(a0);
    if (signal) {
        if (!bne_s(i != 0)) block_set(composite_boss_flags, 0x80); // bne.s
    }
    charge(16); // tst.b composite_boss_beat_counter; bne.s
    if (bne_s(ram_read8(composite_boss_beat_counter) != 0))
        return cycle_charge_return();
    uint16_t gx = 0, gy = 0;
    charge(4); // tst.w d0
    if (!bne_s(i != 0)) {
        uint32_t m = held(composite_boss_master_obj);
        r.a[1] = m;
        uint8_t s = level();
        gx = uint16_t(object_read16(m, slot::x) + int8_t(data8(goals + s)));
        gy = uint16_t(object_read16(m, slot::y) + int8_t(data8(goals + s + 1)));
        // move.b 0(a2,d0.w),d1; ext.w d1; add.w $08(a1),d1; move.w d1,d2; move.b 1(a2,d0.w),d1;
        // ext.w d1; add.w $0C(a1),d1; move.w d1,d3
        charge(14 + 4 + 12 + 4 + 14 + 4 + 12 + 4);
        charge_bra(); // bra.s past the link's position
    } else {
        uint32_t l = link_of(r, a0);
        gx = object_read16(l, slot::x);
        gy = object_read16(l, slot::y);
        charge(2 * 12); // move.w $08(a1),d2; move.w $0C(a1),d3
    }
    object_write32(a0, slot::vel_x, eighth(uint16_t(gx - object_read16(a0, slot::x))));
    object_write32(a0, slot::vel_y, eighth(uint16_t(gy - object_read16(a0, slot::y))));
    // sub.w $08(a0),d2; move.w d2,d0; move.l d0,$28(a0); sub.w $0C(a0),d3; move.w d3,d0;
    // move.l d0,$2C(a0)
    charge(12 + 4 + 16 + 12 + 4 + 16);
    cycle_charge_return();
}

void segment_ease(M68kRegs& r) {
    segment_ease_with(r, goals_a, true);
}
void segment_ease_b(M68kRegs& r) {
    segment_ease_with(r, goals_b, false);
}

// The state and side dispatch (0-44; any other value runs nothing).
void segment_dispatch(M68kRegs& r, uint16_t v, uint8_t side) {
    r.d[0] = set_low_word(r.d[0], v);
    charge(12 + 8); // move.w $30(a0),d0; cmpi.w #44,d0; bhi.s
    // A state between the table's entries (no multiple of 4) runs nothing: the port's own
    // guard `(v & 3) != 0`; the board's program tests only the bound (bhi.s).
    if (bhi_s(v > 44) || (v & 3) != 0) return;
    charge(12); // tst.b $4E(a0); bne.s
    bool side_b = bne_s(tst_b(side));
    call_through_table();
    switch (v) {
    case 0:
        set_state(r.a[0], 16);
        composite_boss_chain_spawn_next(r);
        break;
    case 4:
        side_b ? segment_pose_b(r) : segment_pose(r);
        break;
    case 8:
        composite_boss_chain_swing_increase(r);
        break;
    case 12:
        composite_boss_chain_swing_decrease(r);
        break;
    case 16:
        side_b ? segment_hang_b(r) : segment_hang(r);
        break;
    case 20:
        segment_rise_limit(r);
        break;
    case 24:
        segment_on_link(r);
        break;
    case 28:
        if (side_b) {
            if (!bne_s(idx(r.a[0]) != 0)) { // bne.s
                set_state(r.a[0], 32);
                break;
            }
        }
        composite_boss_chain_measure_link(r);
        break;
    case 32:
        segment_carry_link(r);
        break;
    case 36:
        side_b ? segment_push_start_b(r) : composite_boss_chain_pull_link(r);
        break;
    case 40:
        side_b ? segment_push_wait_b(r) : segment_push_wait(r);
        break;
    default:
        side_b ? segment_ease_b(r) : segment_ease(r);
        break; // 44
    }
}

} // namespace

// 0x0370FC: a chain segment's handler: copies the master's colour, scatters once the master's
// hit points are 0, else takes the master's step, sets its draw key by its index and runs the
// state routine of its chain
void composite_boss_part_0370FC_update(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t m = composite_boss_part_follow_attr(r);
    charge(12); // tst.b $11(a1); bne.s
    if (!bne_s(object_read8(m, slot::hit_points) != 0)) {
        composite_boss_part_scatter(r, turns, false);
        return cycle_charge_return();
    }
    if (composite_boss_part_take_step(a0, step_states)) {
        put32(a0, slot::vel_x, 0);
        put32(a0, slot::vel_y, 0);
    }
    uint16_t i = object_read16(a0, segment_index);
    charge(12 + 4); // move.w $32(a0),d0; addq.w #8,d0
    composite_boss_part_key(r, ram_read32(composite_boss_master_obj), uint16_t(i + 8));
    segment_dispatch(r, object_read16(a0, part::state), object_read8(a0, part::side));
    r.a[0] = a0;
    cycle_charge_return();
}

M68K_ROUTINE(0x0370FC, composite_boss_part_0370FC_update);
