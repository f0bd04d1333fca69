// The knock-back hit step: the hit test of the link timer with a push added to the velocity,
// along the hitter's heading for a player's shot and straight away from any other hitter.
#include "game/objects/objects.h"
#include "game/routine.h"
#include "game/types/t004302/t004302.h"

using rt::charge;

namespace {
constexpr uint16_t cooldown_after_hit = 5;
constexpr uint8_t first_other_class = 4; // classes below push along the hitter's heading
constexpr uint8_t push_speed = 0x60;
constexpr uint8_t half_turn = 0x80;
} // namespace

void take_hit_knockback(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t& d3, uint32_t& d4,
                        uint32_t& d5, uint32_t& d6, uint32_t& d7, uint32_t a0, uint32_t& a1,
                        uint32_t& z) {
    uint16_t t = object_read16(a0, slot::hit_cooldown);
    object_write16(a0, slot::hit_cooldown, uint16_t(t - 1));
    charge(16); // subq.w #1,$4A(a0)
    bool hit = false;
    if (!bcc_s(t >= 1)) { // bcc.s none
        object_write16(a0, slot::hit_cooldown, 0);
        charge(16); // clr.w $4A(a0)
        uint32_t partner = object_read32(a0, slot::hit_partner);
        charge(12); // tst.w $18(a0)
        if (!beq_s((partner >> 16) == 0)) {
            a1 = partner;
            uint8_t partner_class = object_read8(partner, slot::hit_class);
            d0 = rt::set_low_byte(d0, partner_class);
            charge(16 + 12); // movea.l $18(a0),a1; move.b 6(a1),d0
            if (!beq_s(partner_class == 0)) {
                object_write16(a0, slot::hit_cooldown, cooldown_after_hit);
                charge(16 + 8); // move.w #5,$4A(a0); cmpi.b #4,d0
                uint32_t x = 0;
                if (!bcc_s(partner_class >= first_other_class)) { // bcc.s away
                    d0 = rt::set_low_byte(d0, object_read8(partner, slot::heading));
                    charge(12 + 10); // move.b $25(a1),d0; bra.s push
                } else {
                    d0 = rt::set_low_word(d0, object_read16(partner, slot::y));
                    d1 = rt::set_low_word(d1, object_read16(partner, slot::x));
                    d2 = rt::set_low_word(d2, object_read16(a0, slot::y));
                    d3 = rt::set_low_word(d3, object_read16(a0, slot::x));
                    // move.w $C(a1),d0; move.w 8(a1),d1; move.w $C(a0),d2; move.w 8(a0),d3
                    charge(4 * 12);
                    charge_jsr_abs_l();
                    angle_to_point(d0, d1, d2, d3, d4, d5, d6, a1, x);
                    d0 = rt::set_low_byte(d0, uint8_t(d0 + half_turn));
                    charge(8); // addi.b #$80,d0
                }
                d1 = push_speed;
                charge(4); // moveq #$60,d1
                charge_jsr_abs_l();
                velocity_from_direction(d0, d1, d2, d3, a1, x);
                object_write32(a0, slot::vel_x, object_read32(a0, slot::vel_x) + d2);
                object_write32(a0, slot::vel_y, object_read32(a0, slot::vel_y) + d3);
                charge(24 + 24); // add.l d2,$28(a0); add.l d3,$2C(a0)
                charge_jsr_abs_l();
                set_draw_key_max(d7, a0);
                hit = true;
            }
        }
    }
    d0 = hit ? 0xFFFFFFFFu : 0;
    z = hit ? 0 : 1;
    charge(4); // moveq #-1,d0 / moveq #0,d0
    cycle_charge_return();
}
