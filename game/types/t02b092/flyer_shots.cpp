// Shots, fragments, the stopper and the timed ends of the homing flyer.
#include "game/objects/objects.h"
#include "game/types/t02b092/flyer_local.h"

using namespace rt;
using namespace homing_flyer;

namespace {

constexpr uint32_t shot_lists = 0x02B7E0;     // ROM longs 8 apart, by quarter
constexpr uint32_t fragment_lists = 0x02B924; // ROM longs by truncated sector
constexpr uint32_t stopper_list = 0x02BF48;   // ROM sprite list

constexpr uint32_t wall = 0x1F;       // byte
constexpr uint32_t life = 0x30;       // word: shot life; a fragment's final sprite
constexpr uint32_t count = 0x32;      // word: fragment flight and end counts
constexpr uint32_t end_timer = 0x36;  // word

// 0x02B744: straight launch with probe offsets.
void flyer_straight_probe_launch(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    load_heading(r);
    set_velocity(r, 0x60, true);
    load_heading(r);
    set_probe_offsets(r, 0x68, true);
    object_write16(a0, end_timer, 128);
    charge(16); // move.w #128,$36(a0)
    set_state(a0, 0x24);
    cycle_charge_return();
}

// 0x02B77A: straight shot launch.
void flyer_shot_launch(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    load_heading(r);
    set_velocity(r, 0x60, true);
    object_write16(a0, life, 24);
    charge(16); // move.w #24,$30(a0)
    next_state(a0);
    cycle_charge_return();
}

// The start of the shot flight and fade: free at a wall, else animate by quarter. Returns
// false when the slot was freed.
bool shot_step(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    const Flags hit_wall = rt::tst_b(object_read8(a0, wall));
    charge(12); // tst.b $1F(a0)
    if (!beq_s(hit_wall)) { // beq.s
        free_slot(a0);
        return false;
    }
    uint32_t q = (uint8_t(object_read8(a0, slot::heading) + 0x10) >> 6) & 3;
    r.d[0] = q << 3;
    // moveq #0,d0; move.b $25(a0),d0; addi.b #$10,d0; lsr.b #6,d0; lsl.w #3,d0; lea shot_lists,a1;
    // movea.l (a1,d0.w),a1
    charge(4 + 12 + 8 + 18 + 12 + 12 + 18);
    animate(r, data32(shot_lists + (q << 3)), 3);
    return true;
}

// 0x02B79A: shot flight.
void flyer_shot_flight(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (shot_step(r) && count_wrapped(a0, life)) {
        object_write16(a0, life, 8);
        charge(16); // move.w #8,$30(a0)
        next_state(a0);
        blink_on(a0);
        hit_checks_off(a0);
    }
    cycle_charge_return();
}

// 0x02B830: shot fade.
void flyer_shot_fade(M68kRegs& r) {
    if (shot_step(r) && count_wrapped(r.a[0], life)) free_slot(r.a[0]);
    cycle_charge_return();
}

// flyer_launch_fragment (d0 the direction).
void flyer_launch_fragment(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    object_write8(a0, slot::heading, uint8_t(r.d[0]));
    charge(12); // move.b d0,$25(a0)
    set_velocity(r, 0x78, true);
    object_write8(a0, slot::anim_timer, 3);
    object_write16(a0, count, 15);
    charge(16 + 16); // move.b #3,$4E(a0); move.w #15,$32(a0)
    grid_probe_off(a0);
    set_state(a0, 0xA0);
    cycle_charge_return();
}

template <uint8_t D, uint16_t Final> void flyer_fragment_setup(M68kRegs& r) {
    r.d[0] = sign_extend8(D);
    charge(4); // moveq #d,d0
    charge_bsr_w();
    flyer_launch_fragment(r);
    object_write16(r.a[0], life, Final);
    charge(16); // move.w #final,$30(a0)
    cycle_charge_return();
}

// 0x02B8DE: fragment flight.
void flyer_fragment_flight(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t t = (object_read8(a0, slot::heading) >> 5) & 7;
    r.d[0] = t << 2;
    // moveq #0,d0; move.b $25(a0),d0; lsr.b #5,d0; lsl.w #2,d0; lea fragment_lists,a1;
    // movea.l (a1,d0.w),a1
    charge(4 + 12 + 16 + 10 + 12 + 18);
    animate(r, data32(fragment_lists + (t << 2)), 3);
    charge(16); // cmpi.b #2,$4F(a0)
    const Flags other = rt::cmp_b(object_read8(a0, slot::anim_index), 2);
    if (!bne_s(other) && count_wrapped(a0, count)) { // bne.s
        stop(a0);
        object_write16(a0, count, 7);
        object_write16(a0, slot::sprite_code, object_read16(a0, life));
        charge(16 + 20); // move.w #7,$32(a0); move.w $30(a0),$26(a0)
        next_state(a0);
    }
    cycle_charge_return();
}

// 0x02B962: fragment end count.
void flyer_fragment_end(M68kRegs& r) {
    if (count_wrapped(r.a[0], count)) free_slot(r.a[0]);
    cycle_charge_return();
}

// 0x02BEF4: the stopper.
void flyer_stopper(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(12); // lea stopper_list,a1
    animate(r, stopper_list, 3);
    bool stops = false;
    const Flags touched = rt::tst_w(object_read16(a0, slot::hit_partner));
    charge(12); // tst.w $18(a0)
    if (!beq_s(touched)) { // beq.s
        r.a[1] = object_read32(a0, slot::hit_partner);
        charge(16 + 12); // movea.l $18(a0),a1; tst.b 6(a1)
        stops = !bne_s(object_read8(r.a[1], slot::hit_class) != 0);
        // A partner of hit class 0 falls through and jumps past the wall and timer tests to the
        // stop.
        if (stops) charge_bra(); // bra.s
    }
    if (!stops) {
        const Flags hit_wall = rt::tst_b(object_read8(a0, wall));
        charge(12); // tst.b $1F(a0)
        stops = bne_s(hit_wall) || count_wrapped(a0, end_timer); // bne.s
    }
    if (stops) {
        stop(a0);
        object_write16(a0, slot::sprite_code, 902);
        object_write16(a0, end_timer, 1);
        charge(16 + 16); // move.w #902,$26(a0); move.w #1,$36(a0)
        set_state(a0, 0x28);
    }
    cycle_charge_return();
}

// 0x02BECE: end timer, then blink.
void flyer_end_timer(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_wrapped(a0, end_timer)) {
        object_write16(a0, end_timer, 3);
        charge(16); // move.w #3,$36(a0)
        blink_on(a0);
        next_state(a0);
    }
    cycle_charge_return();
}

// 0x02BEE8: blink count, then free.
void flyer_blink_end(M68kRegs& r) {
    if (count_wrapped(r.a[0], end_timer)) free_slot(r.a[0]);
    cycle_charge_return();
}

// 0x02BF50: sprite 903 until the count runs out, then free.
void flyer_last_sprite(M68kRegs& r) {
    object_write16(r.a[0], slot::sprite_code, 903);
    charge(16); // move.w #903,$26(a0)
    if (count_wrapped(r.a[0], end_timer)) free_slot(r.a[0]);
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x02B744, flyer_straight_probe_launch);
M68K_ROUTINE(0x02B77A, flyer_shot_launch);
M68K_ROUTINE(0x02B79A, flyer_shot_flight);
M68K_ROUTINE(0x02B830, flyer_shot_fade);
M68K_ROUTINE(0x02B860, (flyer_fragment_setup<0x40, 0x0B69>));
M68K_ROUTINE(0x02B870, (flyer_fragment_setup<0x60, 0x0B6A>));
M68K_ROUTINE(0x02B880, (flyer_fragment_setup<0x80, 0x0B6B>));
M68K_ROUTINE(0x02B890, (flyer_fragment_setup<0xA0, 0x0B6A>));
M68K_ROUTINE(0x02B8A0, (flyer_fragment_setup<0xC0, 0x0B69>));
M68K_ROUTINE(0x02B8DE, flyer_fragment_flight);
M68K_ROUTINE(0x02B962, flyer_fragment_end);
M68K_ROUTINE(0x02BECE, flyer_end_timer);
M68K_ROUTINE(0x02BEE8, flyer_blink_end);
M68K_ROUTINE(0x02BEF4, flyer_stopper);
M68K_ROUTINE(0x02BF50, flyer_last_sprite);
