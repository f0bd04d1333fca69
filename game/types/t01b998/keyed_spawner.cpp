// The counted spawner 0x020104: objects that arrive at marks held in them, count their
// arrivals in mark_arrivals_a-c, and once a count reads exactly 11 spawn an object per
// animation cycle or move to their final animation; a timed sequence spawns at two of its
// frames, sets event_trigger at frame 29 and ends by setting the object moving.
#include <cstddef>
#include <iterator>
#include <utility>

#include "game/routine.h"
#include "game/types/t01b998/local.h"

using namespace rt;
using namespace t01b998_steps;
using namespace timed_event;

namespace {

constexpr uint32_t state_table = 0x0200E4; // ROM: eight longs by state
constexpr uint32_t anim_tables = 0x01FD4E; // ROM: a long per type id, from id 0x140
constexpr uint32_t frame = 0x30;           // word: frame index of the animation list
constexpr uint32_t frame_timer = 0x32;     // word
constexpr uint32_t mark_a = 0x34, mark_b = 0x36, mark_c = 0x38; // words
constexpr uint32_t mark_velocity = 0x44;   // long: vel_y taken at mark a
constexpr uint32_t end_vel_x = 0x48, end_vel_y = 0x4C; // longs: taken at the sequence's end

// The 4-frame animation of period 3, with the flags it leaves for the caller's bne.s: Z set
// when the frame index wrapped back to 0 (move.w d0,$30(a0)); a frame that does not change
// leaves the flags of the cmpi, whose Z is clear after a bgt.s taken.
Flags keyed_spawner_animate(uint32_t a0) {
    uint16_t t = object_read16(a0, frame_timer);
    object_write16(a0, frame_timer, uint16_t(t - 1));
    charge(12 + 16 + 8); // move.w $32(a0),d0; subq.w #1,$32(a0); cmpi.w #1,d0
    Flags timer_flags = cmp_w(t, 1);
    if (bgt_s(timer_flags)) { // bgt.s
        cycle_charge_return();
        return timer_flags;
    }
    put16(a0, frame_timer, 3);
    uint16_t f = uint16_t((object_read16(a0, frame) + 1) & 3);
    object_write16(a0, frame, f);
    charge(12 + 4 + 8 + 12); // move.w $30(a0),d0; addq.w #1,d0; andi.w #3,d0; move.w d0,$30(a0)
    cycle_charge_return();
    return tst_w(f);
}

// The arrival states: whole x (or y) on the mark counts an arrival and moves on.
struct Arrival {
    uint32_t axis, mark, counter;
    uint16_t next_state;
    bool mark_a;
};
constexpr Arrival arrivals[3] = {{slot::x, mark_a, mark_arrivals_a, 8, true},
                                 {slot::x, mark_b, mark_arrivals_b, 12, false},
                                 {slot::y, mark_c, mark_arrivals_c, 24, false}};

// The arrival states: the keyed spawner moves toward mark N; on the mark, its next state and one
// more arrival counted.
template <int N> void arrive_at_mark(M68kRegs& r) {
    const Arrival& m = arrivals[N];
    uint32_t a0 = r.a[0];
    charge(12 + 12); // move.w axis(a0),d0; cmp.w mark(a0),d0; bne.s
    if (!bne_s(object_read16(a0, m.axis) != object_read16(a0, m.mark))) {
        put16(a0, slot::state, m.next_state);
        if (m.mark_a) {
            object_write32(a0, slot::vel_y, object_read32(a0, mark_velocity));
            charge(28); // move.l $44(a0),$2C(a0)
            clear_bits(a0, slot::sprite_attr, 0x20);
        }
        ram_write16(m.counter, uint16_t(ram_read16(m.counter) + 1));
        charge(20); // addq.w #1,counter
    }
    charge_bsr_w();
    keyed_spawner_animate(a0);
    cycle_charge_return();
}

// 0x02011A: arrival at the x mark +0x34: state 8, counted in mark_arrivals_a
void keyed_spawner_to_mark_a(M68kRegs& r) { arrive_at_mark<0>(r); }
// 0x020140: arrival at the x mark +0x36: state 12, counted in mark_arrivals_b
void keyed_spawner_to_mark_b(M68kRegs& r) { arrive_at_mark<1>(r); }
// 0x020222: arrival at the y mark +0x38: state 24, counted in mark_arrivals_c
void keyed_spawner_to_mark_c(M68kRegs& r) { arrive_at_mark<2>(r); }

// The first of the records that gives an object, moved 40 down with its words +0x48/+0x4A.
// Each record is a move.w #record,d0 of its own, tried in turn until one gives an object.
template <const auto& records>
void spawn_first_of(M68kRegs& r) {
    bool spawned = [&]<std::size_t... i>(std::index_sequence<i...>) {
        return (spawn(r, records[i]) || ...);
    }(std::make_index_sequence<std::size(records)>{});
    if (!spawned) return;
    uint32_t a1 = r.a[1];
    object_write16(a1, slot::y, uint16_t(object_read16(a1, slot::y) + 40));
    charge(20); // addi.w #40,$C(a1)
    put16(a1, 0x48, 40);
    put16(a1, 0x4A, 76);
}

constexpr rt::Imm16 records_no_time[] = {0x25C0, 0x3FC0, 0x25B0, 0x3FB0};
constexpr rt::Imm16 records_time[] = {0x25B0, 0x3FB0};

// 0x020162: while mark_arrivals_b reads 11, one spawn per animation cycle.
void keyed_spawner_spawn_on_count_b(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    if (bne_s(keyed_spawner_animate(a0))) return cycle_charge_return(); // bne.s
    charge(20); // cmpi.w #11,mark_arrivals_b; bne.s
    if (bne_s(ram_read16(mark_arrivals_b) != 11)) return cycle_charge_return();
    put16(a0, frame_timer, 4);
    charge(16); // tst.w event_time_left; bne.s
    if (!bne_s(ram_read16(event_time_left) != 0))
        spawn_first_of<records_no_time>(r);
    else spawn_first_of<records_time>(r);
    cycle_charge_return();
}

// 0x020244: the final animation once mark_arrivals_c reads 11.
void keyed_spawner_wait_count_c(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    if (bne_s(keyed_spawner_animate(a0))) return cycle_charge_return(); // bne.s
    charge(20); // cmpi.w #11,mark_arrivals_c; bne.s
    if (bne_s(ram_read16(mark_arrivals_c) != 11)) return cycle_charge_return();
    put16(a0, slot::state, 28);
    put16(a0, frame, 0);
    put16(a0, frame_timer, 4);
    cycle_charge_return();
}

// 0x0201B8: a frame every 5 calls; spawns at frames 14 and 29, the release signal at 29, and
// at frame 32 the object sets off with its end velocities.
void keyed_spawner_sequence(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_below_zero(a0, frame_timer)) return cycle_charge_return();
    put16(a0, frame_timer, 4);
    uint16_t f = uint16_t(object_read16(a0, frame) + 1);
    object_write16(a0, frame, f);
    charge(16 + 12 + 8); // addq.w #1,$30(a0); move.w $30(a0),d0; cmpi.w #32,d0; blt.s
    if (!blt_s(rt::lt_w(f, 32))) {
        put16(a0, slot::state, 20);
        object_write32(a0, slot::vel_x, object_read32(a0, end_vel_x));
        object_write32(a0, slot::vel_y, object_read32(a0, end_vel_y));
        charge(28 + 28); // move.l $48(a0),$28(a0); move.l $4C(a0),$2C(a0)
        put16(a0, frame, 0);
        put16(a0, frame_timer, 3);
        return cycle_charge_return();
    }
    charge(8); // cmpi.w #29,d0; bne.s
    if (!bne_s(f != 29)) {
        store_word(event_trigger, 0xFFFF);
        charge_bra(); // bra.s past the test of frame 14 to the spawn
    } else {
        charge(8); // cmpi.w #14,d0; bne.s
        if (bne_s(f != 14)) return cycle_charge_return();
    }
    spawn_first_of<records_time>(r);
    cycle_charge_return();
}

// 0x020266: the final animation, a frame every 5 calls through 16 frames.
void keyed_spawner_cycle(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_below_zero(a0, frame_timer)) return cycle_charge_return();
    put16(a0, frame_timer, 4);
    object_write16(a0, frame, uint16_t((object_read16(a0, frame) + 1) & 0xF));
    charge(12 + 4 + 8 + 12); // move.w $30(a0),d0; addq.w #1,d0; andi.w #$F,d0; move.w d0,$30(a0)
    cycle_charge_return();
}

// The sprite code of the type's list for the state and frame.
void keyed_spawner_set_sprite(uint32_t a0) {
    uint16_t offset = uint16_t(object_read16(a0, slot::handler_id) - 0x140);
    uint32_t table = data32(anim_tables + sign_extend16(offset));
    // move.w (a0),d0; subi.w #$140,d0; lea anim_tables,a1; movea.l (a1,d0.w),a1
    charge(8 + 8 + 12 + 18);
    uint32_t list = data32(table + sign_extend16(object_read16(a0, slot::state)));
    charge(12 + 18); // move.w $20(a0),d0; movea.l (a1,d0.w),a1
    uint16_t f = object_read16(a0, frame);
    object_write16(a0, slot::sprite_code, data16(list + sign_extend16(uint16_t(2 * f))));
    // move.w $30(a0),d0; add.w d0,d0; move.w (a1,d0.w),d0; move.w d0,$26(a0)
    charge(12 + 4 + 14 + 12);
    cycle_charge_return();
}

const uint32_t state_addresses[] = {0x02011A, 0x020140, 0x020162, 0x0201B8,
                                    0x020222, 0x020244, 0x020266};
const M68kCallSet state_set = {state_addresses, 7};

} // namespace

// 0x020104: handler of the keyed spawner: runs the routine of its state, sets its sprite from its
// type's list for the state and frame, then keys its draw from y
void counter_keyed_spawner_update(M68kRegs& r) {
    dispatch(r, state_table, state_set);
    charge_bsr_w();
    keyed_spawner_set_sprite(r.a[0]);
    register_steps::key_from_y(r);
    cycle_charge_return();
}

M68K_ROUTINE(0x020104, counter_keyed_spawner_update);
M68K_ROUTINE(0x02011A, keyed_spawner_to_mark_a);
M68K_ROUTINE(0x020140, keyed_spawner_to_mark_b);
M68K_ROUTINE(0x020222, keyed_spawner_to_mark_c);
M68K_ROUTINE(0x020162, keyed_spawner_spawn_on_count_b);
M68K_ROUTINE(0x020244, keyed_spawner_wait_count_c);
M68K_ROUTINE(0x0201B8, keyed_spawner_sequence);
M68K_ROUTINE(0x020266, keyed_spawner_cycle);
