// The homing enemies' hit routine: after its delay it settles the sprite attribute, then a
// player's hitter costs hit points and knocks the enemy back or destroys it into pool 0x70,
// and any other hitter knocks it away; a destroyed or knocked-away enemy is a thrown body.
#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/text/text.h"
#include "game/types/t027cac/homing_local.h"

using namespace rt;

namespace homing {

namespace {

constexpr uint8_t thrown_body_pool = 0x70;

void settle_sprite_attr(uint32_t a0) {
    or8(a0, type_flags, 0x01);
    if (!beq_s(test_bits(a0, type_flags, 0x20))) put8(a0, slot::sprite_attr, 0xAC);
    else put8(a0, slot::sprite_attr, 0x8C);
    cycle_charge_return();
}

// The fields of a body thrown off by a destroying or knocking-away hit.
void load_thrown_body(uint32_t a0) {
    put8(a0, step_count, 0x3F);
    put8(a0, frame_count, 0x0F);
    put16(a0, anim_word, 0x0300);
    or8(a0, slot::flags, 0x40);
    put8(a0, slot::hit_class, 2);
    put8(a0, speed, 0x70);
    put8(a0, slot::hit_points, 3);
}

void take_owner(uint32_t a0, uint32_t p) {
    object_write8(a0, slot::owner_players, object_read8(p, slot::owner_players));
    charge(20); // move.b $07(a1),$07(a0)
}

// The heading rounded to its 8-way direction with a jitter of -4..+3.
void jitter_heading(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    object_write8(a0, slot::heading, octant(object_read8(a0, slot::heading)));
    charge(12 + 8 + 8 + 12); // move.b $25(a0),d0; addi.b #$10,d0; andi.b #$E0,d0; move.b d0,$25(a0)
    uint16_t n = random(r);
    object_write8(a0, slot::heading, uint8_t(object_read8(a0, slot::heading) + (n & 7) - 4));
    charge(8 + 4 + 16); // andi.w #7,d0; subq.b #4,d0; add.b d0,$25(a0)
}

// The sprite code from the type table's word `entry` plus the index, which is in d0.
void set_sprite_from(uint32_t a0, uint32_t entry, uint8_t index) {
    uint16_t base = data16(object_read32(a0, type_table) + entry);
    object_write16(a0, slot::sprite_code, uint16_t(base + index));
    // movea.l $34(a0),a1; move.w entry(a1),d1; add.w d0,d1; move.w d1,$26(a0)
    charge(16 + 12 + 4 + 12);
}

// The octant index of the aim byte into d0, then its sprite from the table's word `entry`.
void set_sprite_from_aim(uint32_t a0, uint32_t entry) {
    uint8_t index = octant_index(object_read8(a0, aim));
    charge(4 + 12 + 8 + 16); // moveq #0,d0; move.b $49(a0),d0; addi.b #$10,d0; lsr.b #5,d0
    set_sprite_from(a0, entry, index);
}

void knock_back(M68kRegs& r, uint32_t p) {
    uint32_t a0 = r.a[0];
    take_owner(a0, p);
    copy8(a0, aim, a0, slot::heading);
    and8(a0, type_flags, 0xFE);
    uint8_t attr = object_read8(a0, slot::sprite_attr);
    object_write8(a0, slot::sprite_attr, uint8_t((attr & 0xF0) | 0x0D));
    charge(20 + 20); // andi.b #$F0,$14(a0); ori.b #$D,$14(a0)
    jitter_heading(r);
    put16(a0, slot::flash_code, 0);
    or8(a0, slot::flags, 0x40);
    put16(a0, anim_word, 0x0300);
    sound_word(r, 0x3C);
    set_sprite_from_aim(a0, destroyed_base);
    charge_bsr_w();
    set_velocity_from_heading(r);
    charge_bsr_w();
    set_step_from_heading(r);
    copy8(a0, slot::heading, a0, aim);
    set_state(a0, 0x28);
}

void destroy(M68kRegs& r, uint32_t p) {
    uint32_t a0 = r.a[0];
    copy8(a0, aim, a0, slot::heading);
    take_owner(a0, p);
    put8(a0, partner_timer, 1);
    uint8_t row = octant_index(object_read8(a0, slot::heading));
    // moveq #0,d2; move.b $25(a0),d2; addi.b #$10,d2; andi.b #$E0,d2; lsr.b #2,d2
    charge(4 + 12 + 8 + 8 + 10);
    jitter_heading(r);
    uint8_t column = octant_index(object_read8(a0, slot::heading));
    uint8_t s = data8(death_state_table + 8u * row + column);
    r.d[0] = s;
    object_write16(a0, slot::state, s);
    charge(12 + 8 + 16 + 4); // move.b $25(a0),d0; addi.b #$10,d0; lsr.b #5,d0; add.b d0,d2
    // lea death_state_table,a1; moveq #0,d0; move.b 0(a1,d2.w),d0; move.w d0,$20(a0)
    charge(12 + 4 + 14 + 12);
    put16(a0, slot::flash_code, 0);
    load_thrown_body(a0);
    set_sprite_from_aim(a0, destroyed_base);
    charge_bsr_w();
    set_velocity_from_heading(r);
    charge_bsr_w();
    set_step_from_heading(r);
    sound_word(r, 0x73);
    put16(a0, reaction_word, 0);
    r.d[0] = thrown_body_pool;
    charge(4); // moveq #$70,d0
    charge_jsr_abs_l();
    uint32_t a1 = r.a[1];
    move_object_to_pool(r.d[0], a0, a1); // the object register stays on the old slot
    r.a[1] = a1;
}

void knock_away(M68kRegs& r, uint32_t p) {
    uint32_t a0 = r.a[0];
    call_steps::pay(a0);
    take_owner(a0, p);
    load_thrown_body(a0);
    uint16_t px = object_read16(p, slot::x), py = uint16_t(object_read16(p, slot::y) + 8);
    charge(12 + 12 + 4); // move.w $C(a1),d0; move.w 8(a1),d1; addq.w #8,d0
    uint8_t h = uint8_t(angle_from_enemy(r, px, py) - 0x78);
    object_write8(a0, slot::heading, h);
    charge(8 + 12); // subi.b #$78,d0; move.b d0,$25(a0)
    charge(16 + 4); // lsr.b #5,d0; ext.w d0
    set_sprite_from(a0, knocked_base, uint8_t(h >> 5));
    put16(a0, slot::flash_code, 0);
    charge_bsr_w();
    set_velocity_from_heading(r);
    set_state(a0, 0x88);
    sound_word(r, 0x73);
}

} // namespace

// 0x028BAA: the hit routine: once partner_timer runs out it settles the sprite attribute; a
// player's hitter (class 1-3) costs hit points and knocks the enemy back or destroys it, any
// other hitter knocks it away
void homing_enemy_take_hit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped8(a0, partner_timer)) {
        cycle_charge_return();
        return;
    }
    put8(a0, partner_timer, 0);
    if (!bne_s(test_bits(a0, type_flags, 0x01))) {
        charge_bsr_w();
        settle_sprite_attr(a0);
    }
    charge(12); // tst.w $18(a0); beq.s
    if (beq_s(tst_w(object_read16(a0, slot::hit_partner)))) {
        cycle_charge_return();
        return;
    }
    uint32_t p = object_read32(a0, slot::hit_partner);
    r.a[1] = p;
    uint8_t k = object_read8(p, slot::hit_class);
    r.d[0] = set_low_byte(r.d[0], k);
    charge(16 + 12); // movea.l $18(a0),a1; move.b $06(a1),d0
    if (beq_s(k == 0)) {
        cycle_charge_return();
        return;
    }
    charge(8); // cmpi.b #4,d0
    if (!bcs_s(k < 4)) {
        knock_away(r, p);
        cycle_charge_return();
        return;
    }
    uint8_t level = object_read8(p, slot::flags) & 0x80;
    object_write8(a0, slot::flags, uint8_t((object_read8(a0, slot::flags) & 0x7F) | level));
    // move.b $24(a1),d0; andi.b #$80,d0; andi.b #$7F,$24(a0); or.b d0,$24(a0)
    charge(12 + 8 + 20 + 16);
    call_steps::pay(a0);
    p = r.a[1] = object_read32(a0, slot::hit_partner);
    uint8_t damage = object_read8(p, slot::hit_points);
    uint8_t hp = object_read8(a0, slot::hit_points);
    object_write8(a0, slot::hit_points, uint8_t(hp - damage));
    charge(16 + 12 + 16); // movea.l $18(a0),a1; move.b $11(a1),d0; sub.b d0,$11(a0)
    if (bcs_s(hp < damage)) destroy(r, p); // bcs.s destroy
    else knock_back(r, p);
    cycle_charge_return();
}

} // namespace homing

M68K_ROUTINE(0x028BAA, homing::homing_enemy_take_hit);
