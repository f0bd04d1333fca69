// The walker's flight after a hit and its end states: flying for its count, bouncing off
// marked cells, deflected by other objects or carried off by one of class 12, then sliding to
// rest, blinking and freeing its slot.
#include <utility>

#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/playfield/playfield.h"
#include "game/types/t0262a0/walker_local.h"

using namespace rt;
using namespace walker;

namespace {

constexpr uint8_t carrier_class = 12;

// animate_object with the flight list of the heading's eighth, frame time 1.
void animate_flight(M68kRegs& r, uint32_t lists) {
    uint32_t a0 = r.a[0];
    uint32_t i = d8(object_read8(a0, slot::heading)) << 2;
    r.d[0] = i;
    r.a[1] = data32(object_read32(a0, look) + lists + i);
    // moveq #0,d0; move.b $25(a0),d0; addi.b #$10,d0; lsr.b #5,d0; lsl.w #2,d0
    charge(4 + 12 + 8 + 16 + 10);
    charge(16 + 18); // movea.l $34(a0),a1; movea.l lists(a1,d0.w),a1
    t0262a0_steps::animate(r, 1);
}

// object_063FBA_flight_step of a variant: lists at look + lists, state s on a bounce.
void object_063FBA_flight_step(M68kRegs& r, uint32_t lists, Imm16 s) {
    uint32_t a0 = r.a[0];
    animate_flight(r, lists);
    if (!count_wrapped8(a0, turn_timer)) return;
    object_write8(a0, turn_timer, 0);
    uint8_t cell = object_read8(a0, probe_cell_low);
    r.d[0] = set_low_byte(r.d[0], cell);
    charge(16 + 12); // clr.b $4A(a0); move.b $1F(a0),d0
    if (!beq_s(cell == 0)) { // beq.s partners
        charge(10); // btst #4,d0
        if (!beq_s((cell & 0x10) == 0)) {
            charge_jsr_abs_l();
            bounce_object_by_zone(a0);
            object_write8(a0, step_count, 0x10);
            charge(16); // move.b #$10,$30(a0)
            charge_bra(); // bra.s past the rebuilt velocity
        } else {
            register_steps::rebuild_velocity(r);
            object_write16(a0, slot::aux_word, 0);
            object_write8(a0, contact_timer, 0);
            object_write8(a0, turn_timer, 7);
            charge(16 + 16 + 16); // clr.w $02(a0); clr.b $4B(a0); move.b #7,$4A(a0)
        }
        set_state(a0, s);
        call(object_063FBA_set_knock_step, r);
    }
    if (!count_wrapped8(a0, contact_timer)) return;
    object_write8(a0, contact_timer, 0);
    uint16_t high = object_read16(a0, slot::hit_partner);
    charge(16 + 12); // clr.b $4B(a0); tst.w $18(a0)
    if (beq_s(high == 0)) return; // beq.s done
    uint32_t p = object_read32(a0, slot::hit_partner);
    r.a[1] = p;
    uint8_t cls = object_read8(p, slot::hit_class);
    r.d[0] = set_low_byte(r.d[0], cls);
    charge(16 + 12 + 8); // movea.l $18(a0),a1; move.b 6(a1),d0; cmpi.b #12,d0
    if (beq_s(cls == carrier_class)) {
        object_write8(p, slot::heading, uint8_t(object_read8(p, slot::heading) + 1));
        charge(16); // addq.b #1,$25(a1)
        t0262a0_steps::add_state(a0, 0x18);
        object_write32(a0, script, object_read32(p, slot::x));
        object_write32(a0, checkpoint_x, object_read32(p, slot::y));
        uint16_t y = uint16_t(object_read16(p, slot::y) - 24);
        r.d[0] = set_low_word(r.d[0], y);
        object_write16(a0, release_y, y);
        object_write8(a0, slot::flags, object_read8(a0, slot::flags) & 0xBF);
        charge(28 + 28); // move.l $08(a1),$38(a0); move.l $0C(a1),$3C(a0)
        // move.w $0C(a1),d0; subi.w #24,d0; move.w d0,$46(a0); andi.b #$BF,$24(a0)
        charge(12 + 8 + 12 + 20);
        return;
    }
    charge(8); // cmpi.b #16,d0
    if (bcc_s(cls >= 16)) return;
    charge(8); // cmpi.b #4,d0
    if (!bcc_s(cls >= 4)) {
        object_write8(a0, slot::owner_players, object_read8(p, slot::owner_players));
        charge(20); // move.b $07(a1),$07(a0)
    }
    object_write8(a0, contact_timer, 7);
    charge(16); // move.b #7,$4B(a0)
    set_state(a0, s);
    uint32_t x = 0;
    charge_jsr_abs_l();
    bounce_heading_off_object(r.d[0], r.d[1], r.d[2], r.d[3], r.d[4], r.d[5], r.d[6], a0, r.a[1],
                              x);
    uint16_t d = register_steps::random(r);
    object_write8(a0, slot::heading,
                  uint8_t(object_read8(a0, slot::heading) + (d & 0x0F) - 4));
    charge(8 + 4 + 16); // andi.w #$F,d0; subq.b #4,d0; add.b d0,$25(a0)
    call(object_063FBA_set_knock_velocity, r);
    call(object_063FBA_set_knock_step, r);
}

void knocked_flight(M68kRegs& r, uint32_t lists, Imm16 s) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    object_063FBA_flight_step(r, lists, s);
    cycle_charge_return();
    if (count_wrapped8(a0, step_count)) {
        r.a[1] = object_read32(a0, look);
        uint8_t pose = uint8_t(object_read8(a0, slot::heading) - 0x70) >> 5;
        uint16_t code = uint16_t(data16(r.a[1] + look_away_base) + pose);
        r.d[0] = set_low_word(r.d[0], code);
        object_write16(a0, slot::sprite_code, code);
        object_write16(a0, slot::flash_code, 0);
        charge(16 + 12); // movea.l $34(a0),a1; move.w $64(a1),d0
        charge(4 + 12 + 8 + 16); // moveq #0,d1; move.b $25(a0),d1; subi.b #$70,d1; lsr.b #5,d1
        charge(4 + 12 + 16); // add.w d1,d0; move.w d0,$26(a0); clr.w $22(a0)
        t0262a0_steps::add_state(a0, 8);
    }
    cycle_charge_return();
}

// 0x0278C8: knocked flight, variant A: flies and reacts to cells and hitters (state 0x84); at the
// count's end, the pose against its heading and state + 8
void object_063FBA_knocked_flight_a(M68kRegs& r) { knocked_flight(r, look_flight_a, 0x84); }
// 0x0279F6: knocked flight, variant B: the same with its own lists and state 0x80
void object_063FBA_knocked_flight_b(M68kRegs& r) { knocked_flight(r, look_flight_b, 0x80); }

void carried_off(M68kRegs& r, uint32_t lists) {
    uint32_t a0 = r.a[0];
    animate_flight(r, lists);
    object_write16(a0, checkpoint_x, uint16_t(object_read16(a0, checkpoint_x) - 4));
    charge(16); // subq.w #4,$3C(a0)
    charge_jsr_abs_l();
    steer_toward_target_x(a0);
    charge_jsr_abs_l();
    steer_toward_target_y(r.d[0], r.d[1], a0);
    uint16_t limit = object_read16(a0, release_y);
    r.d[0] = set_low_word(r.d[0], limit);
    charge(12 + 12); // move.w $46(a0),d0; cmp.w $0C(a0),d0
    if (!bcs_s(limit < object_read16(a0, slot::y))) free_slot(a0); // bcs.s keep
    cycle_charge_return();
}

// 0x027B24: carried off, variant A: rises 4 pixels a frame after its carrier's point and is freed
// at its release height
void object_063FBA_carried_off_a(M68kRegs& r) { carried_off(r, look_flight_a); }
// 0x027B68: carried off, variant B: the same with its own lists
void object_063FBA_carried_off_b(M68kRegs& r) { carried_off(r, look_flight_b); }

// vel -= vel >> 4 (arithmetic).
void slow(uint32_t a0, uint32_t field) {
    int32_t v = int32_t(object_read32(a0, field));
    object_write32(a0, field, uint32_t(v - (v >> 4)));
    // move.l vel(a0),d0; move.l d0,d1; asr.l #4,d1; sub.l d1,d0; move.l d0,vel(a0)
    charge(16 + 4 + 16 + 8 + 16);
}

// 0x027C36: slides to rest: loses a sixteenth of its velocity a frame, turning at marked cells; at
// its tick count's end stops, state + 8
void object_063FBA_slide_to_rest(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_wrapped8(a0, turn_timer)) {
        object_write8(a0, turn_timer, 0);
        uint8_t cell = object_read8(a0, probe_cell_low);
        charge(16 + 12); // clr.b $4A(a0); tst.b $1F(a0)
        if (!beq_s(cell == 0)) { // beq.s slow
            register_steps::rebuild_velocity(r);
            object_write8(a0, turn_timer, 7);
            charge(16); // move.b #7,$4A(a0)
            call(step_from_heading, r);
        }
    }
    slow(a0, slot::vel_x);
    slow(a0, slot::vel_y);
    if (count_wrapped8(a0, tick_count)) {
        field_steps::stop(a0);
        object_write8(a0, step_count, 3);
        charge(16); // move.b #3,$30(a0)
        t0262a0_steps::add_state(a0, 8);
    }
    cycle_charge_return();
}

// 0x027C84: counts its step count down, then turns its blink bit on, step count 7 and state + 0x10
void object_063FBA_start_blinking(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_wrapped8(a0, step_count)) {
        object_write8(a0, slot::spawn_param, object_read8(a0, slot::spawn_param) | 0x20);
        object_write8(a0, step_count, 7);
        charge(20 + 16); // bset #5,$10(a0); move.b #7,$30(a0)
        t0262a0_steps::add_state(a0, 0x10);
    }
    cycle_charge_return();
}

// 0x027CA0: counts its step count down, then frees the slot
void object_063FBA_blink_out(M68kRegs& r) {
    if (count_wrapped8(r.a[0], step_count)) free_slot(r.a[0]);
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x0278C8, object_063FBA_knocked_flight_a);
M68K_ROUTINE(0x0279F6, object_063FBA_knocked_flight_b);
M68K_ROUTINE(0x027B24, object_063FBA_carried_off_a);
M68K_ROUTINE(0x027B68, object_063FBA_carried_off_b);
M68K_ROUTINE(0x027C36, object_063FBA_slide_to_rest);
M68K_ROUTINE(0x027C84, object_063FBA_start_blinking);
M68K_ROUTINE(0x027CA0, object_063FBA_blink_out);
