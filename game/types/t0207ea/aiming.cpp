// The aiming and hit steps of the aiming objects: the nearest player as the target, the aim
// from the muzzle point, the 16-way facing turned toward it, the group count, the immunity and
// the one-frame flash after a hit, and the turret's damage, destruction and freeing.
#include "game/objects/objects.h"
#include "game/text/text.h"
#include "game/types/t0207ea/local.h"

using namespace rt;
using namespace aim;

namespace {
constexpr uint32_t hit_mode_table = 0x02261C;     // ROM: mode byte by hit class
constexpr uint32_t marked_spawn_table = 0x0226B4; // ROM: record words by variant
constexpr uint16_t wreck_record = 0x2720;         // spawned at the destruction
} // namespace

void choose_target_player(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t& d3, uint32_t& d4,
                          uint32_t& d5, uint32_t& d6, uint32_t a0, uint32_t& a1) {
    uint32_t z = 0, x = 0;
    charge_jsr_abs_l();
    find_nearest_player(d0, d1, d2, d3, d4, d5, d6, a0, a1, z, x);
    object_write8(a0, target_player, uint8_t(d0));
    object_write32(a0, slot::link, a1);
    charge(12 + 16); // move.b d0,$44(a0); move.l a1,$40(a0)
    cycle_charge_return();
}

void aim_at_target(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t& d3, uint32_t& d4,
                   uint32_t& d5, uint32_t& d6, uint32_t a0, uint32_t& a1, uint32_t& a2) {
    uint32_t k = object_read8(a0, muzzle_index);
    d0 = k;
    a1 = muzzle_offset_table;
    charge(4 + 12 + 12); // moveq #0,d0; move.b $3F(a0),d0; lea muzzle_offset_table,a1
    d2 = set_low_word(d2, object_read16(a0, slot::y) + data16(muzzle_offset_table + k));
    d3 = set_low_word(d3, object_read16(a0, slot::x) + data16(muzzle_offset_table + 2 + k));
    // move.w $C(a0),d2; add.w (a1,d0.w),d2; move.w 8(a0),d3; add.w 2(a1,d0.w),d3
    charge(12 + 14 + 12 + 14);
    a2 = object_read32(a0, slot::link);
    d0 = set_low_word(d0, object_read16(a2, slot::y) + data16(muzzle_offset_table));
    d1 = set_low_word(d1, object_read16(a2, slot::x) + data16(muzzle_offset_table + 2));
    // movea.l $40(a0),a2; move.w $C(a2),d0; add.w (a1),d0; move.w 8(a2),d1; add.w 2(a1),d1
    charge(16 + 12 + 8 + 12 + 12);
    uint32_t x = 0;
    charge_jsr_abs_l();
    angle_to_point_scaled(d0, d1, d2, d3, d4, d5, d6, a1, x);
    uint8_t angle = uint8_t(d0);
    object_write8(a0, aim_angle, angle);
    d1 = angle >> 3;
    a1 = facing_from_angle_table;
    object_write8(a0, target_facing, data8(facing_from_angle_table + d1));
    // move.b d0,$45(a0); moveq #0,d1; move.b d0,d1; lsr.b #3,d1; lea facing_from_angle_table,a1;
    // move.b 0(a1,d1.w),$46(a0)
    charge(12 + 4 + 4 + 12 + 12 + 22);
    cycle_charge_return();
}

void facing_matches_target(uint32_t& d0, uint32_t a0, uint32_t& z) {
    uint8_t f = object_read8(a0, facing);
    d0 = set_low_byte(d0, f);
    z = f == object_read8(a0, target_facing) ? 1 : 0;
    charge(12 + 12); // move.b $32(a0),d0; cmp.b $46(a0),d0
    cycle_charge_return();
}

void count_group_event(uint32_t a0) {
    int8_t count = int8_t(ram_read8(group_hit_count));
    charge(16); // tst.b group_hit_count
    if (!bmi_s(count < 0)) { // bmi.s
        uint8_t n = uint8_t(ram_read8(group_hit_index) + 1);
        ram_write8(group_hit_index, n);
        charge(20 + 20); // addq.b #1,group_hit_index; cmpi.b #32,group_hit_index
        if (!bne_s(n != 32)) {
            object_write8(a0, mark_bits, object_read8(a0, mark_bits) | 0x80);
            ram_write8(group_hit_count, ram_read8(group_hit_count) | 0x80);
            charge(20 + 24); // bset #7,$36(a0); bset #7,abs
        }
    }
    cycle_charge_return();
}

void turn_toward_target_facing(uint32_t& d0, uint32_t& d1, uint32_t a0) {
    charge_bsr_w();
    count_group_event(a0);
    uint8_t f = object_read8(a0, facing);
    uint8_t g = object_read8(a0, target_facing);
    uint8_t diff = uint8_t(g - f);
    charge(12 + 12 + 4); // move.b $32(a0),d0; move.b $46(a0),d1; sub.b d0,d1
    if (!beq_s(diff == 0)) { // beq.s: store as it is
        bool up;
        charge(8); // cmpi.b #8,d1
        if (bcs_s(diff < 8)) { // bcs.s: 1 to 7 turns up
            up = true;
        } else {
            charge(4); // tst.b d1
            if (bpl_s((diff & 0x80) == 0)) { // bpl.s: 8 to 15 turns down
                up = false;
            } else { // -15 to -9 turns up, -8 to -1 down
                charge(4 + 8); // neg.b d1; cmpi.b #9,d1
                up = bcc_s(uint8_t(-diff) >= 9); // bcc.s
            }
        }
        // The turn down follows the bcc.s, so it jumps past the turn up with bra.s, as the
        // facing step of the aimer 0x022F22 does.
        if (up) {
            f = uint8_t(f + 1);
            charge(4); // addq.b #1,d0
        } else {
            f = uint8_t(f - 1);
            charge(4); // subq.b #1,d0
            charge_bra(); // bra.s past the turn up
        }
    }
    f &= 0x0F;
    d0 = set_low_byte(d0, f);
    d1 = set_low_byte(d1, diff);
    object_write8(a0, facing, f);
    object_write8(a0, facing_copy, f);
    uint8_t low = uint8_t((object_read8(a0, slot::sprite_code + 1) & 0xF0) | f);
    object_write8(a0, slot::sprite_code + 1, low);
    // andi.b #$0F,d0; move.b d0,$32(a0); move.b d0,$33(a0); andi.b #$F0,$27(a0); or.b d0,$27(a0)
    charge(8 + 12 + 12 + 20 + 16);
    cycle_charge_return();
}

void set_sprite_facing(uint32_t d0, uint32_t& d1, uint32_t a0) {
    uint8_t low = uint8_t((object_read8(a0, slot::sprite_code + 1) & 0xF0) | (d0 & 0x0F));
    object_write8(a0, slot::sprite_code + 1, low);
    d1 = set_low_byte(d1, low);
    charge(12 + 8 + 4 + 12); // move.b $27(a0),d1; andi.b #$F0,d1; or.b d0,d1; move.b d1,$27(a0)
    cycle_charge_return();
}

namespace {
// The step is the quick immediate of addq.b / subq.b (1..8 either way).
template <int Step> void step_facing(uint32_t& d0, uint32_t& d1, uint32_t a0) {
    static_assert(Step != 0 && Step >= -8 && Step <= 8, "addq.b / subq.b #1..8");
    charge_bsr_w();
    count_group_event(a0);
    uint8_t f = uint8_t((object_read8(a0, facing_copy) + Step) & 0x0F);
    d0 = set_low_byte(d0, f);
    object_write8(a0, facing_copy, f);
    object_write8(a0, facing, f);
    // move.b $33(a0),d0; addq.b #step,d0; andi.b #$0F,d0; move.b d0,$33(a0); move.b d0,$32(a0)
    charge(12 + 4 + 8 + 12 + 12);
    charge_bsr_w();
    set_sprite_facing(d0, d1, a0);
    cycle_charge_return();
}
} // namespace

void step_facing_down(uint32_t& d0, uint32_t& d1, uint32_t a0) { step_facing<-1>(d0, d1, a0); }
void step_facing_up(uint32_t& d0, uint32_t& d1, uint32_t a0) { step_facing<1>(d0, d1, a0); }

void tick_hit_timer(uint32_t a0, uint32_t& z) {
    uint8_t t = object_read8(a0, hit_timer);
    charge(12); // tst.b $34(a0)
    z = 0;
    if (!beq_s(t == 0)) { // beq.s
        t = uint8_t(t + 1);
        object_write8(a0, hit_timer, t);
        z = t == 0 ? 1 : 0;
        object_write16(a0, slot::hit_partner, 0);
        charge(16 + 16); // addq.b #1,$34(a0); clr.w $18(a0)
    }
    cycle_charge_return();
}

void restore_flash_attribute(uint32_t& d0, uint32_t a0) {
    uint8_t bits = object_read8(a0, mark_bits);
    object_write8(a0, mark_bits, bits & ~0x40);
    charge(20); // bclr #6,$36(a0)
    if (!beq_s((bits & 0x40) == 0)) { // beq.s
        uint8_t shown = object_read8(a0, slot::sprite_attr);
        object_write8(a0, slot::sprite_attr, object_read8(a0, saved_attr));
        object_write8(a0, saved_attr, shown);
        d0 = set_low_byte(d0, shown);
        charge(12 + 20 + 12); // move.b $14(a0),d0; move.b $37(a0),$14(a0); move.b d0,$37(a0)
        charge_bsr_w();
        count_group_event(a0);
    }
    cycle_charge_return();
}

void turret_take_hit(uint32_t& d0, uint32_t& d1, uint32_t a0, uint32_t& a1, uint32_t& a2,
                     uint32_t& a3) {
    charge(12); // tst.w $18(a0)
    if (beq_s(object_read16(a0, slot::hit_partner) == 0)) return cycle_charge_return(); // beq.s
    a1 = object_read32(a0, slot::hit_partner);
    uint8_t h = object_read8(a1, slot::hit_class);
    d0 = set_low_byte(d0, h);
    charge(16 + 12); // movea.l $18(a0),a1; move.b 6(a1),d0
    if (beq_s(h == 0)) return cycle_charge_return(); // beq.s
    uint8_t below = uint8_t(h - 8);
    d0 = set_low_byte(d0, below);
    charge(4); // subq.b #8,d0
    if (bpl_s((below & 0x80) == 0)) return cycle_charge_return(); // bpl.s
    uint8_t damage = object_read8(a1, slot::hit_points);
    uint8_t left = uint8_t(object_read8(a0, slot::hit_points) - damage);
    object_write8(a0, slot::hit_points, left);
    d1 = set_low_byte(d1, damage);
    charge(12 + 16); // move.b $11(a1),d1; sub.b d1,$11(a0)
    if (!bpl_s((left & 0x80) == 0)) { // bpl.s: survives
        call_steps::pay(a0);
        object_write8(a0, destroy_countdown, 0xF0);
        object_write8(a0, slot::flags, object_read8(a0, slot::flags) & ~slot_flag::hit_checks);
        object_write8(a0, turret_mode, 4);
        charge(16 + 20 + 16); // move.b #$F0,$35(a0); bclr #5,$24(a0); move.b #4,$38(a0)
        uint32_t z = 0;
        d0 = set_low_word(d0, wreck_record);
        charge(8); // move.w #$2720,d0
        charge_jsr_abs_l();
        spawn_child_object(d0, d1, a0, a1, a2, a3, z);
        return cycle_charge_return();
    }
    object_write8(a0, hit_timer, 0xFC);
    d0 = h;
    a2 = hit_mode_table;
    object_write8(a0, turret_next_mode, data8(hit_mode_table + h));
    // move.b #$FC,$34(a0); moveq #0,d0; move.b 6(a1),d0; lea hit_mode_table,a2;
    // move.b (a2,d0.w),$39(a0)
    charge(16 + 4 + 12 + 12 + 22);
    uint8_t shown = object_read8(a0, slot::sprite_attr); // exchange sprite_attr and saved_attr
    object_write8(a0, slot::sprite_attr, object_read8(a0, saved_attr));
    object_write8(a0, saved_attr, shown);
    object_write8(a0, mark_bits, object_read8(a0, mark_bits) | 0x40);
    d0 = set_low_byte(d0, shown);
    // move.b $14(a0),d0; move.b $37(a0),$14(a0); move.b d0,$37(a0); bset #6,$36(a0)
    charge(12 + 20 + 12 + 20);
    call_steps::pay(a0);
    object_write16(a0, slot::hit_partner, 0);
    charge(16); // clr.w $18(a0)
    cycle_charge_return();
}

void destroy_turret(uint32_t& d0, uint32_t& d1, uint32_t a0, uint32_t& a1, uint32_t& a2,
                    uint32_t& a3) {
    uint8_t c = object_read8(a0, destroy_countdown);
    charge(12); // tst.b $35(a0)
    if (beq_s(c == 0)) return cycle_charge_return(); // beq.s
    c = uint8_t(c + 1);
    object_write8(a0, destroy_countdown, c);
    charge(16); // addq.b #1,$35(a0)
    if (bne_s(c != 0)) return cycle_charge_return(); // bne.s
    const ZFlag marked = rt::btst_flag(object_read8(a0, mark_bits) & 0x80);
    charge(16); // btst #7,$36(a0)
    if (!beq_s(marked)) { // beq.s
        uint8_t v = object_read8(a0, turret_variant);
        d0 = v;
        charge(4 + 12); // moveq #0,d0; move.b $21(a0),d0
        if (!beq_s(v == 0)) { // beq.s
            charge(8); // cmpi.b #3,d0
            if (!beq_s(v == 3)) {
                uint32_t offset = (v * 2) & 0xFF;
                a1 = marked_spawn_table;
                d0 = set_low_word(d0, data16(marked_spawn_table + offset));
                charge(4 + 12 + 14); // add.b d0,d0; lea marked_spawn_table,a1; move.w (a1,d0.w),d0
                uint32_t z = 0;
                charge_jsr_abs_l();
                spawn_child_object(d0, d1, a0, a1, a2, a3, z);
            }
        }
    }
    charge_jsr_abs_l();
    grid_remove_object(a0);
    object_write16(a0, slot::handler_id, 0);
    ram_write8(turret_count, uint8_t(ram_read8(turret_count) - 1));
    charge(12 + 20); // clr.w (a0); subq.b #1,turret_count
    cycle_charge_return();
}
