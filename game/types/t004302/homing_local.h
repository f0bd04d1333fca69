// The fields and steps of the homing enemy 0x068FC6 that its three files share.
#pragma once

#include <cstdint>

#include "game/types/t027cac/t027cac.h"
#include "game/types/t004302/local.h"

namespace t004302_steps {

namespace homing_enemy {
constexpr uint32_t countdown = 0x30;     // byte; radius phase in the orbit
constexpr uint32_t countdown_2 = 0x31;   // byte
constexpr uint32_t orbit_time = 0x32;    // byte
constexpr uint32_t orbit_turn = 0x33;    // byte, +4 or -4
constexpr uint32_t hover_drop = 0x34;    // long 16.16
constexpr uint32_t aim_dir = 0x44;       // byte
constexpr uint32_t orbit_angle = 0x45;   // byte; the hit count while stalking
constexpr uint32_t sway_phase_x = 0x46;  // byte
constexpr uint32_t sway_phase_y = 0x47;  // byte
constexpr uint32_t hit_gate = 0x4C;      // byte
constexpr uint32_t move_gate = 0x4D;     // byte
constexpr uint32_t anim_word = 0x4E;     // word: timer and index of animate_object
constexpr uint32_t probe_result = 0x1F;  // byte
constexpr uint32_t start_direction = 0x51; // byte: the heading of the view-centre set-up
// Of the anchor: the word its own type counts down to free it; kept at 31 while the enemy lives.
constexpr uint32_t anchor_keep_alive = 0x30;
} // namespace homing_enemy

inline bool homing_withdrawing() {
    charge(16); // tst.w homing_withdraw_flag
    return !beq_s(ram_read16(homing::homing_withdraw_flag) == 0);
}

// The orbit turn := +4, or -4 when bit 1 of the frame counter is set: btst #1,vblank_count+1
// (20); bne.s; each way its own move.b #n,$33(a0).
inline void set_orbit_turn(uint32_t a0) {
    charge(20); // btst #1,vblank_count+1
    if (bne_s((ram_read8(core::vblank_count + 1) & 0x02) != 0))
        put8(a0, homing_enemy::orbit_turn, 0xFC);
    else put8(a0, homing_enemy::orbit_turn, 4);
}

// homing_enemy.cpp
void homing_enemy_068FC6_hover(uint32_t a0);
void homing_enemy_068FC6_hover_slow(uint32_t a0);
void homing_enemy_068FC6_take_hit(uint32_t a0);
void homing_enemy_068FC6_animate_a(uint32_t a0);
void homing_enemy_068FC6_animate_b(uint32_t a0);
void homing_enemy_068FC6_animate_c(uint32_t a0);
void homing_enemy_068FC6_animate_d(uint32_t a0);
void homing_enemy_068FC6_keep_anchor_alive(uint32_t a0);
// homing_attacks.cpp
void homing_enemy_068FC6_dash_step(uint32_t a0);
void homing_enemy_068FC6_recoil_count(uint32_t a0);
// homing_flight.cpp
void homing_enemy_068FC6_expire(uint32_t a0);
void homing_enemy_068FC6_flight_step(uint32_t a0);

} // namespace t004302_steps
