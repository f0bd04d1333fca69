// The aiming spawner's fans: the nearest player as the target, the aim, and five shots of
// record 0x2820, one along the aimed facing and two on each side of it; pattern B's shots carry
// their own speeds and bytes and the end flag.
#include <utility>

#include "game/types/t0207ea/t0207ea.h"
#include "game/types/t022f22/local.h"
#include "game/types/t022f22/spawner_local.h"

using namespace t022f22_steps;
using namespace aiming_spawner;

namespace {

constexpr uint16_t shot_record = 0x2820;
constexpr uint32_t shot_sprite_table = 0x025186; // ROM: sprite word, second sprite word by d
constexpr uint32_t shot_offset_table = 0x0251C6; // ROM: dx word, dy word by d

// The shot's fields (those the timed projectile reads).
constexpr uint32_t shot_byte = 0x03;          // byte: the low byte of aux_word
constexpr uint32_t shot_end_flags = 0x36;     // byte: bit 0
constexpr uint32_t shot_speed = 0x39;         // byte
constexpr uint32_t shot_second_sprite = 0x3C; // word
constexpr uint32_t shot_direction = 0x45;     // byte

// The player number x 4 that find_nearest_player gave (0: none active); +0x44 and link are
// written only when its zero result is clear.
uint32_t aiming_spawner_pick_target(M68kRegs& r) {
    uint32_t a0 = r.a[0], z = 0, x = 0;
    charge_jsr_abs_l();
    find_nearest_player(r.d[0], r.d[1], r.d[2], r.d[3], r.d[4], r.d[5], r.d[6], a0, r.a[1], z, x);
    if (!beq_s(rt::z_word(z))) {
        object_write8(a0, target_player, uint8_t(r.d[0]));
        object_write32(a0, slot::link, r.a[1]);
        charge(12 + 16); // move.b d0,$44(a0); move.l a1,$40(a0)
    }
    cycle_charge_return();
    return r.d[0] & 0xFF;
}

// The placement common to both patterns; `b` marks the shot's end flag instead of its speed.
void place(uint32_t a0, uint32_t s, int8_t k, int8_t angle_offset, bool b) {
    if (b) {
        set_bits(s, shot_end_flags, 0x01);
    } else {
        put8(s, shot_speed, 0x54);
    }
    uint32_t d = uint8_t(k + get8(a0, target_facing)) & 15u;
    charge(4 + 8); // add.b d1,d0; andi.b #$0F,d0
    uint32_t e = 4 * d;
    object_write8(s, slot::heading, uint8_t(e));
    object_write8(s, shot_direction, uint8_t(object_read8(a0, aim_angle) + angle_offset));
    // add.w d0,d0; add.w d0,d0; move.b d0,$25(a1); move.b $45(a0),d2; add.b d3,d2;
    // move.b d2,$45(a1)
    charge(4 + 4 + 12 + 12 + 4 + 12);
    object_write16(s, slot::sprite_code, data16(shot_sprite_table + e));
    object_write16(s, shot_second_sprite, data16(shot_sprite_table + 2 + e));
    // lea shot_sprite_table,a2; move.w (a2,d0.w),$26(a1); move.w 2(a2,d0.w),$3C(a1)
    charge(12 + 22 + 22);
    object_write16(s, slot::x,
                   uint16_t(data16(shot_offset_table + e) + object_read16(a0, slot::x)));
    object_write16(s, slot::y,
                   uint16_t(data16(shot_offset_table + 2 + e) + object_read16(a0, slot::y)));
    // lea shot_offset_table,a2; move.w (a2,d0.w),d1; add.w 8(a0),d1; move.w d1,8(a1);
    // move.w 2(a2,d0.w),d1; add.w $C(a0),d1; move.w d1,$C(a1)
    charge(12 + 14 + 12 + 12 + 14 + 12 + 12);
    cycle_charge_return();
}

void aiming_spawner_place_shot_a(uint32_t a0, uint32_t s, int8_t k, int8_t angle_offset) {
    place(a0, s, k, angle_offset, false);
}
void aiming_spawner_place_shot_b(uint32_t a0, uint32_t s, int8_t k, int8_t angle_offset) {
    place(a0, s, k, angle_offset, true);
}

template <int8_t k, int8_t angle_offset> void shot_a(M68kRegs& r) {
    uint32_t s = spawn(r, shot_record);
    if (s != 0) {
        r.d[1] = uint8_t(k);
        r.d[2] = uint8_t(angle_offset);
        charge(4 + 4); // moveq #k,d1; moveq #offset,d2
        charge_bsr_w();
        aiming_spawner_place_shot_a(r.a[0], s, k, angle_offset);
    }
    cycle_charge_return();
}
template <int8_t k, int8_t angle_offset> void shot_b(M68kRegs& r, Imm8 speed,
                                                     Imm8 byte) {
    uint32_t s = spawn(r, shot_record);
    if (s != 0) {
        put8(s, shot_speed, speed);
        put8(s, shot_byte, byte);
        r.d[1] = uint8_t(k);
        r.d[2] = uint8_t(angle_offset);
        charge(4 + 4); // moveq #k,d1; moveq #offset,d2
        charge_bsr_w();
        aiming_spawner_place_shot_b(r.a[0], s, k, angle_offset);
    }
    cycle_charge_return();
}

void aiming_spawner_shot_a_p0(M68kRegs& r) { shot_a<0, 0>(r); }
void aiming_spawner_shot_a_p1(M68kRegs& r) { shot_a<1, 0x10>(r); }
void aiming_spawner_shot_a_m1(M68kRegs& r) { shot_a<-1, -0x10>(r); }
void aiming_spawner_shot_a_p2(M68kRegs& r) { shot_a<2, 0x20>(r); }
void aiming_spawner_shot_a_m2(M68kRegs& r) { shot_a<-2, -0x20>(r); }
void aiming_spawner_shot_b_p2(M68kRegs& r) { shot_b<2, 0x20>(r, 0x5A, 0x18); }
void aiming_spawner_shot_b_m2(M68kRegs& r) { shot_b<-2, -0x20>(r, 0x5A, 0xE8); }
void aiming_spawner_shot_b_p1(M68kRegs& r) { shot_b<1, 0x10>(r, 0x60, 0x0C); }
void aiming_spawner_shot_b_m1(M68kRegs& r) { shot_b<-1, -0x10>(r, 0x60, 0xF4); }
void aiming_spawner_shot_b_p0(M68kRegs& r) { shot_b<0, 0>(r, 0x54, 0x00); }

using ShotRoutine = void (*)(M68kRegs&);

// The fan step of both patterns; pattern B stays on its step while no player is active.
void fire_fan(M68kRegs& r, const ShotRoutine (&shots)[5], bool wait_for_player) {
    uint32_t a0 = r.a[0];
    if (!beq_s(test_bit(a0, slot::flags, slot_flag::drawn))) {
        charge_bsr_w();
        uint32_t number = aiming_spawner_pick_target(r);
        charge(4); // tst.b d0
        if (beq_s(number == 0)) {
            if (!wait_for_player) next(a0, step);
            return cycle_charge_return();
        }
        charge_jsr_abs_l();
        aim_at_target(r.d[0], r.d[1], r.d[2], r.d[3], r.d[4], r.d[5], r.d[6], a0, r.a[1], r.a[2]);
        for (ShotRoutine shot : shots) {
            charge_bsr_w();
            shot(r);
        }
    }
    next(a0, step);
    cycle_charge_return();
}

const ShotRoutine fan_a[5] = {aiming_spawner_shot_a_p0, aiming_spawner_shot_a_p1,
                              aiming_spawner_shot_a_m1, aiming_spawner_shot_a_p2,
                              aiming_spawner_shot_a_m2};
const ShotRoutine fan_b[5] = {aiming_spawner_shot_b_p2, aiming_spawner_shot_b_m2,
                              aiming_spawner_shot_b_p1, aiming_spawner_shot_b_m1,
                              aiming_spawner_shot_b_p0};

} // namespace

// 0x024B1C: fires a fan of five pattern-A shots, then the next step
void aiming_spawner_fire_fan_a(M68kRegs& r) { fire_fan(r, fan_a, false); }
// 0x024B4A: fires a fan of five pattern-B shots, then the next step unless it must wait for a
// player
void aiming_spawner_fire_fan_b(M68kRegs& r) { fire_fan(r, fan_b, true); }

M68K_ROUTINE(0x024B1C, aiming_spawner_fire_fan_a);
M68K_ROUTINE(0x024B4A, aiming_spawner_fire_fan_b);
