// The homing states of the homing flyer: three set-ups, three homing steps that turn toward
// the nearest player and re-aim on a growing period, and their end routines.
#include "game/objects/objects.h"
#include "game/types/t02b092/flyer_local.h"

using namespace rt;
using namespace homing_flyer;

namespace {

constexpr uint32_t selector_lists = 0x02B2EE; // ROM longs by the selector word +0x56
constexpr uint32_t heading_lists = 0x02B684;  // ROM longs by heading sector (16)
constexpr uint32_t end_list = 0x02B2B8;       // ROM sprite list, played once
constexpr uint32_t end_spawn_record = 0x3AB0;

constexpr uint32_t life = 0x30;       // word: life timer (variants 1 and 2)
constexpr uint32_t aim_timer = 0x32;  // word: re-aim timer
constexpr uint32_t period = 0x34;     // word (variant 1), 16.16 long (variant 2)
constexpr uint32_t life_count = 0x34; // byte (variant 3)
constexpr uint32_t end_count = 0x35;  // byte (variant 3 and the heading end)
constexpr uint32_t speed = 0x40;      // byte
constexpr uint32_t target_dir = 0x41; // byte
constexpr uint32_t selector = 0x56;   // word

enum class Variant { one, two, three };

// The set-up steps common to the three variants: the target direction and speed, the
// velocity of direction d0 at speed 0x60 and the grid probe off.
void start_homing(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    object_write8(a0, target_dir, uint8_t(r.d[0]));
    object_write8(a0, speed, 0x60);
    charge(12 + 16); // move.b d0,$41(a0); move.b #$60,$40(a0)
    set_velocity(r, 0x60, true);
    grid_probe_off(a0);
}

// flyer_animate_by_selector: the list of ROM 0x02B2EE + selector, reload 0.
void flyer_animate_by_selector(M68kRegs& r) {
    uint16_t sel = object_read16(r.a[0], selector);
    r.d[0] = set_low_word(r.d[0], sel);
    uint32_t list = data32(selector_lists + sign_extend16(sel));
    charge(12 + 12 + 18); // move.w $56(a0),d0; lea selector_lists,a1; movea.l (a1,d0.w),a1
    animate(r, list, 0);
    cycle_charge_return();
}

// flyer_animate_by_heading: the list of the heading's sector (rounded to 16), reload 3.
void flyer_animate_by_heading(M68kRegs& r) {
    uint8_t h = object_read8(r.a[0], slot::heading);
    uint32_t offset = 4u * ((uint8_t(h + 8) >> 4) & 15);
    r.d[0] = set_low_word(r.d[0], offset);
    uint32_t list = data32(heading_lists + offset);
    // move.b $25(a0),d0; addq.b #8,d0; lsr.b #4,d0; andi.w #15,d0; lsl.w #2,d0;
    // lea heading_lists,a1; movea.l (a1,d0.w),a1
    charge(12 + 4 + 14 + 8 + 10 + 12 + 18);
    animate(r, list, 3);
    cycle_charge_return();
}

void homing_step(M68kRegs& r, Variant v) {
    uint32_t a0 = r.a[0];
    bool ended;
    if (v == Variant::three) {
        ended = count_wrapped8(a0, life_count);
    } else {
        // Laid out as the timed projectile's flight: a hit takes a bne.s to the end, the count
        // of the life falls into it, and its bcc.s while life is left jumps past it.
        const Flags touched = rt::tst_w(object_read16(a0, slot::hit_partner));
        charge(12); // tst.w $18(a0)
        ended = bne_s(touched) || count_wrapped(a0, life);
    }
    if (ended) {
        switch (v) {
        case Variant::one:
            object_write16(a0, slot::anim_timer, 0);
            charge(16); // clr.w $4E(a0)
            stop(a0);
            object_write8(a0, slot::flags, 0);
            charge(16); // clr.b $24(a0)
            next_state(a0);
            break;
        case Variant::two: {
            uint32_t z = 0;
            r.d[0] = set_low_word(r.d[0], end_spawn_record);
            charge(8); // move.w #$3AB0,d0
            charge_jsr_abs_l();
            spawn_child_object(r.d[0], r.d[1], a0, r.a[1], r.a[2], r.a[3], z);
            free_slot(a0);
            break;
        }
        case Variant::three:
            hit_checks_off(a0);
            blink_on(a0);
            next_state(a0);
            break;
        }
        cycle_charge_return();
        return;
    }
    if (v != Variant::three) {
        charge_bsr_w();
        if (v == Variant::one) flyer_animate_by_selector(r);
        else flyer_animate_by_heading(r);
    }
    // Turn one step toward the target direction.
    r.d[0] = set_low_byte(r.d[0], object_read8(a0, slot::heading));
    r.d[1] = set_low_byte(r.d[1], object_read8(a0, target_dir));
    charge(12 + 12); // move.b $25(a0),d0; move.b $41(a0),d1
    charge_jsr_abs_l();
    turn_toward_dir16(r.d[0], r.d[1], r.d[2], r.a[1]);
    object_write8(a0, slot::heading, uint8_t(object_read8(a0, slot::heading) + r.d[0]));
    charge(16); // add.b d0,$25(a0)
    // The velocity of the heading at the speed byte.
    load_heading(r);
    r.d[1] = set_low_byte(r.d[1], object_read8(a0, speed));
    charge(12); // move.b $40(a0),d1
    call_velocity(r, true);
    store_velocity(r);
    if (!count_wrapped(a0, aim_timer)) {
        cycle_charge_return();
        return;
    }
    // Re-aim: reload the timer from the period and lengthen the period.
    object_write16(a0, aim_timer, object_read16(a0, period));
    charge(20); // move.w $34(a0),$32(a0)
    switch (v) {
    case Variant::one:
        object_write16(a0, period, uint16_t(object_read16(a0, period) + 4));
        charge(16); // addq.w #4,$34(a0)
        break;
    case Variant::two:
        object_write32(a0, period, object_read32(a0, period) + 0x0001C000);
        charge(32); // addi.l #$1C000,$34(a0)
        break;
    case Variant::three:
        object_write8(a0, life_count, uint8_t(object_read8(a0, life_count) + 1));
        charge(16); // addq.b #1,$34(a0)
        break;
    }
    object_write8(a0, speed, uint8_t(object_read8(a0, speed) + 1));
    charge(16); // addq.b #1,$40(a0)
    uint32_t x = 0;
    register_steps::find_nearest(r);
    uint32_t p = r.a[1];
    r.d[0] = set_low_word(r.d[0], object_read16(p, slot::y) + 16);
    r.d[1] = set_low_word(r.d[1], object_read16(p, slot::x));
    r.d[2] = set_low_word(r.d[2], object_read16(a0, slot::y));
    r.d[3] = set_low_word(r.d[3], object_read16(a0, slot::x));
    // move.w $C(a1),d0; addi.w #16,d0; move.w 8(a1),d1; move.w $C(a0),d2; move.w 8(a0),d3
    charge(12 + 8 + 12 + 12 + 12);
    charge_jsr_abs_l();
    if (v == Variant::three)
        angle_to_point(r.d[0], r.d[1], r.d[2], r.d[3], r.d[4], r.d[5], r.d[6], r.a[1], x);
    else
        angle_to_point_scaled(r.d[0], r.d[1], r.d[2], r.d[3], r.d[4], r.d[5], r.d[6], r.a[1], x);
    object_write8(a0, target_dir, uint8_t(r.d[0]));
    charge(12); // move.b d0,$41(a0)
    cycle_charge_return();
}

// 0x02B1BC: set-up of variant 1, from the start direction in byte +0x51.
void flyer_homing_setup_1(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint8_t d = object_read8(a0, slot::reaction_armed);
    r.d[0] = set_low_byte(r.d[0], d);
    object_write8(a0, slot::heading, d);
    charge(12 + 12); // move.b $51(a0),d0; move.b d0,$25(a0)
    start_homing(r);
    object_write8(a0, slot::sprite_attr, 6);
    object_write16(a0, life, 31);
    object_write16(a0, period, 7);
    charge(16 + 16 + 16); // move.b #6,$14(a0); move.w #31,$30(a0); move.w #7,$34(a0)
    uint8_t pick = 0;
    charge(4 + 4); // moveq #0,d1; tst.b d0
    if (!bpl_s((d & 0x80) == 0)) { // bpl.s
        pick = 4;
        charge(4); // moveq #4,d1
    }
    r.d[1] = pick;
    object_write8(a0, selector + 1, pick);
    charge(12); // move.b d1,$57(a0)
    next_state(a0);
    cycle_charge_return();
}

// 0x02B594: set-up of variant 2, from the present heading.
void flyer_homing_setup_2(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    load_heading(r);
    start_homing(r);
    object_write8(a0, slot::sprite_attr, 6);
    object_write16(a0, life, 39);
    object_write16(a0, period, 3);
    charge(16 + 16 + 16); // move.b #6,$14(a0); move.w #39,$30(a0); move.w #3,$34(a0)
    next_state(a0);
    cycle_charge_return();
}

// 0x02B96E: set-up of variant 3, from the start direction in byte +0x11.
void flyer_homing_setup_3(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint8_t d = object_read8(a0, slot::hit_points);
    r.d[0] = set_low_byte(r.d[0], d);
    object_write8(a0, slot::heading, d);
    charge(12 + 12); // move.b $11(a0),d0; move.b d0,$25(a0)
    start_homing(r);
    object_write16(a0, period, 0x1F0F);
    charge(16); // move.w #$1F0F,$34(a0)
    next_state(a0);
    cycle_charge_return();
}

// 0x02B208: homing step of variant 1, animated by the selector word: a hit or the end of its
// life stops it into the next state; each re-aim lengthens the period by 4
void flyer_homing_1(M68kRegs& r) { homing_step(r, Variant::one); }
// 0x02B5CE: homing step of variant 2, animated by heading: a hit or the end of its life spawns
// record 0x3AB0 and frees it; each re-aim lengthens the period by 0x1C000 (16.16)
void flyer_homing_2(M68kRegs& r) { homing_step(r, Variant::two); }
// 0x02B9A0: homing step of variant 3, without animation: the end of its life count turns the
// hit checks off and starts the blink; each re-aim adds one to that count
void flyer_homing_3(M68kRegs& r) { homing_step(r, Variant::three); }

// 0x02B2A4: plays the list at 0x02B2B8 once, then frees.
void flyer_end_animation(M68kRegs& r) {
    charge(12); // lea end_list,a1
    if (!bne_s(animate(r, end_list, 0))) free_slot(r.a[0]); // bne.s keep
    cycle_charge_return();
}

// 0x02B656: animation by heading until the byte end count runs out.
void flyer_heading_end(M68kRegs& r) {
    charge_bsr_w();
    flyer_animate_by_heading(r);
    if (count_wrapped8(r.a[0], end_count)) free_slot(r.a[0]);
    cycle_charge_return();
}

// 0x02BA14: the byte end count of variant 3.
void flyer_homing_3_end(M68kRegs& r) {
    if (count_wrapped8(r.a[0], end_count)) free_slot(r.a[0]);
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x02B1BC, flyer_homing_setup_1);
M68K_ROUTINE(0x02B208, flyer_homing_1);
M68K_ROUTINE(0x02B2A4, flyer_end_animation);
M68K_ROUTINE(0x02B594, flyer_homing_setup_2);
M68K_ROUTINE(0x02B5CE, flyer_homing_2);
M68K_ROUTINE(0x02B656, flyer_heading_end);
M68K_ROUTINE(0x02B96E, flyer_homing_setup_3);
M68K_ROUTINE(0x02B9A0, flyer_homing_3);
M68K_ROUTINE(0x02BA14, flyer_homing_3_end);
