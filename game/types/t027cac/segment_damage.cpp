// The segmented enemy's damage: every member breaks away or vanishes when its head says so,
// and otherwise, once its hit delay has run out, tests its range from the view and takes a hit
// from a hitter of class 1-7, which sets the head's hit timer and may kill the member.
#include <utility>

#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "game/types/t027cac/segment_local.h"

using namespace rt;

namespace segment {

namespace {

uint16_t distance_to(uint16_t pos, uint16_t centre) {
    uint16_t d = uint16_t(pos - centre);
    charge(12 + 16); // move.w pos(a0),d0; sub.w centre,d0
    if (!bpl_s(rt::tst_w(d))) { // bpl.s
        d = uint16_t(-d);
        charge(4); // neg.w d0
    }
    return d;
}

// The leaving set-up shared by a kill and a break-away.
void leave_chain(M68kRegs& r, Imm8 timer) {
    uint32_t a0 = r.a[0];
    uint32_t head = head_of(r);
    object_write8(head, segment_count, uint8_t(object_read8(head, segment_count) - 1));
    charge(16); // subq.b #1,$49(a1)
    put8(a0, move_speed, 0x70);
    or8(a0, slot::flags, 0x60);
    add_state_byte(a0, 0x10);
    put8(a0, state_timer, timer);
}

void check_chain_in_range(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t dx = distance_to(object_read16(a0, slot::x), ram_read16(camera::view_centre_x));
    charge(8); // cmpi.w #$E0,d0; bcs.s
    if (bcs_s(dx < 0xE0)) {
        charge(8); // cmpi.w #$100,d0
        uint16_t y = object_read16(a0, slot::y);
        if (bcs_s(distance_to(y, ram_read16(camera::view_centre_y)) < 0x100))
            return cycle_charge_return();
    }
    uint32_t head = head_of(r);
    or8(head, chain_flags, flag_broken);
    or8(head, chain_flags, flag_out_of_range);
    cycle_charge_return();
}

} // namespace

bool segmented_enemy_take_hit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t head = head_of(r);
    uint8_t flags = object_read8(head, chain_flags);
    charge(16); // btst #0,$10(a1)
    if (!beq_s((flags & flag_broken) == 0)) {
        charge(16); // btst #1,$10(a1)
        if (!beq_s((flags & flag_out_of_range) == 0)) {
            free_slot(a0);
            cycle_charge_return();
            return false;
        }
        register_steps::random(r);
        object_write8(a0, slot::heading, uint8_t(r.d[0]));
        charge(12); // move.b d0,$25(a0)
        stop(a0);
        leave_chain(r, 0x1F);
        cycle_charge_return();
        return true;
    }
    if (!count_wrapped8(a0, hit_delay)) {
        cycle_charge_return();
        return false;
    }
    put8(a0, hit_delay, 0);
    and8(a0, slot::sprite_attr, 0xFE);
    charge_bsr_w();
    check_chain_in_range(r);
    charge(16); // tst.l $18(a0); beq.s
    if (beq_s(tst_l(object_read32(a0, slot::hit_partner)))) {
        cycle_charge_return();
        return false;
    }
    uint32_t p = object_read32(a0, slot::hit_partner);
    r.a[2] = p;
    uint8_t k = object_read8(p, slot::hit_class);
    charge(16 + 12); // movea.l $18(a0),a2; move.b 6(a2),d0
    if (beq_s(k == 0)) {
        cycle_charge_return();
        return false;
    }
    charge(8); // cmpi.b #8,d0
    if (bcc_s(k >= 8)) {
        cycle_charge_return();
        return false;
    }
    head = head_of(r);
    put8(head, chain_hit_timer, 0x0F);
    r.d[0] = set_low_word(r.d[0], 0x2D);
    charge(8); // move.w #$2D,d0
    charge_jsr_abs_l();
    request_sound(r.d[0]);
    call_steps::pay(a0);
    put8(a0, hit_delay, 3);
    or8(a0, slot::sprite_attr, 0x01);
    uint8_t damage = object_read8(p, slot::hit_points);
    uint8_t hp = object_read8(a0, slot::hit_points);
    object_write8(a0, slot::hit_points, uint8_t(hp - damage));
    charge(12 + 16); // move.b $11(a2),d0; sub.b d0,$11(a0)
    if (bcc_s(rt::hs_b(hp, damage))) { // bcc.s: no borrow, the damage did not exceed
        cycle_charge_return();
        return false;
    }
    put8(a0, slot::sprite_attr, 0x12);
    stop(a0);
    object_write8(a0, slot::heading, object_read8(p, slot::heading));
    charge(20); // move.b $25(a2),$25(a0)
    put16(a0, anim_word, 0);
    leave_chain(r, 0x3F);
    charge(12 + 8); // move.b 6(a2),d0; cmpi.b #4,d0
    if (!bcs_s(k < 4)) {
        r.d[0] = set_low_word(r.d[0], object_read16(p, slot::y));
        r.d[1] = set_low_word(r.d[1], object_read16(p, slot::x));
        r.d[2] = set_low_word(r.d[2], object_read16(a0, slot::y));
        r.d[3] = set_low_word(r.d[3], object_read16(a0, slot::x));
        // move.w $C(a2),d0; move.w 8(a2),d1; move.w $C(a0),d2; move.w 8(a0),d3
        charge(12 + 12 + 12 + 12);
        uint32_t x = 0;
        charge_jsr_abs_l();
        angle_to_point_scaled(r.d[0], r.d[1], r.d[2], r.d[3], r.d[4], r.d[5], r.d[6], r.a[1], x);
        object_write8(a0, slot::heading, uint8_t(r.d[0] + 0x80));
        charge(8 + 12); // addi.b #$80,d0; move.b d0,$25(a0)
    }
    cycle_charge_return();
    return true;
}

} // namespace segment
