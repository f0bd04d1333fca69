// The fields of the multi-mode aimer 0x022F22 and the routines that one of its files calls in
// another (whole register set, object register a0).
#pragma once

#include <cstdint>

#include "board/condition_codes.h"
#include "board/m68k.h"

namespace aimer {
constexpr uint32_t mode = 0x21;          // byte: the low byte of the state word
constexpr uint32_t pose = 0x30;          // byte: index of the pose sprite tables
constexpr uint32_t wait = 0x31;          // byte
constexpr uint32_t facing = 0x32;        // byte: 0-15
constexpr uint32_t hit_timer = 0x34;     // byte: counted up to 0; no hit while non-zero
constexpr uint32_t aim_flags = 0x36;     // byte: bit 0 no accepted player, bit 6 flash on
constexpr uint32_t flash_attr = 0x37;    // byte
constexpr uint32_t phase = 0x38;         // byte
constexpr uint32_t saved_mode = 0x39;    // byte: the mode at the destruction
constexpr uint32_t step = 0x3A;          // byte
constexpr uint32_t burst_count = 0x3C;   // byte
constexpr uint32_t shot_count = 0x3D;    // byte
constexpr uint32_t muzzle_index = 0x3F;  // byte
constexpr uint32_t target_player = 0x44; // byte: the target's number x 4
constexpr uint32_t aim_angle = 0x45;     // byte
constexpr uint32_t target_facing = 0x46; // byte

constexpr uint8_t destroyed_mode = 12;
} // namespace aimer

// aimer.cpp: the set-ups and the hit state.
void object_022F22_setup_a(M68kRegs& r); // 0x02324E
void object_022F22_setup_b(M68kRegs& r); // 0x0232A0
void object_022F22_setup_c(M68kRegs& r); // 0x0232F2
void object_022F22_take_hit(M68kRegs& r);

// aimer_turns.cpp: the pose sprites.
void object_022F22_sprite_from_pose_a(uint32_t a0);
void object_022F22_sprite_from_pose_b(uint32_t a0);
void object_022F22_sprite_from_pose_c(uint32_t a0);

// aimer_aim.cpp: the player tests (true while the player is active).
ZFlag object_022F22_player1_active(); // 0x023D04
ZFlag object_022F22_player2_active(); // 0x023D0E
ZFlag object_022F22_player3_active(); // 0x023D18

// aimer_fire.cpp: the wait steps and the flash end.
void object_022F22_set_wait_6(uint32_t a0);
void object_022F22_swap_flash_attribute(M68kRegs& r);
void object_022F22_sprite_from_step(uint32_t a0);
