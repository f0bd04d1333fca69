// Object types of the handler family 0207EA: the multi-part enemy with its parts and dropped
// children, the seven tile-animating enemies, the turret, and the aiming, hit and players-below
// steps that other families share. The handlers are reached through the handler table and take
// and hand back the whole register set (object register a0), which their state routines carry
// on.
#pragma once

#include <cstdint>

#include "board/m68k.h"

// ---------------------------------------------------------------------------------------------
// Work RAM shared with other families.
// ---------------------------------------------------------------------------------------------

namespace aim {
constexpr uint32_t turret_count = 0xFF2A14;    // byte: live turrets of handler 0x02276A
constexpr uint32_t group_hit_index = 0xFF2A15; // byte: advanced by count_group_event
constexpr uint32_t group_hit_count = 0xFF2A16; // byte: bit 7 once the index reached 32

// Fields of an aiming object, as the shared steps use them.
constexpr uint32_t turret_variant = 0x21;    // byte: the low byte of the state word
constexpr uint32_t turret_wait = 0x31;       // byte: the wait steps' counter
constexpr uint32_t facing = 0x32;            // byte: 0-15
constexpr uint32_t facing_copy = 0x33;       // byte: the base of the fixed-direction turns
constexpr uint32_t hit_timer = 0x34;         // byte: 0 hits count; counted up to 0
constexpr uint32_t destroy_countdown = 0x35; // byte: 0 alive; counted up to 0, then freed
constexpr uint32_t mark_bits = 0x36;         // byte: bit 6 the hit flash shows, bit 7 marked
constexpr uint32_t saved_attr = 0x37;        // byte: the attribute that is not showing
constexpr uint32_t turret_mode = 0x38;       // byte
constexpr uint32_t turret_next_mode = 0x39;  // byte
constexpr uint32_t turret_step = 0x3A;       // byte
constexpr uint32_t muzzle_index = 0x3F;      // byte: offset of the own muzzle entry
constexpr uint32_t target_player = 0x44;     // byte: 4, 8, 12, or 0 with no player
constexpr uint32_t aim_angle = 0x45;         // byte: 256 per turn
constexpr uint32_t target_facing = 0x46;     // byte: 0-15

constexpr uint32_t muzzle_offset_table = 0x0224AA;     // ROM: y word, x word per entry
constexpr uint32_t facing_from_angle_table = 0x0224D6; // ROM: 32 bytes by angle >> 3
} // namespace aim

namespace multipart {
constexpr uint32_t multipart_flags = 0xFF299A;     // byte: bit 0 drops, 1 launch, 3 trail
constexpr uint32_t multipart_trail = 0xFF299C;     // 16 records of x, y, sprite words
constexpr uint32_t multipart_end_flags = 0xFF2A0C; // byte: bit 0 the enemy is destroyed
constexpr uint32_t big_enemy_hit_points = 0xFEC070; // byte: the enemy's hit points
} // namespace multipart

// ---------------------------------------------------------------------------------------------
// Handlers (whole register set, object register a0).
// ---------------------------------------------------------------------------------------------

void multipart_enemy_update(M68kRegs& r);   // 0x0207EA
void object_02100C_update(M68kRegs& r);     // 0x02100C
void object_02126E_update(M68kRegs& r);     // 0x02126E
void object_021728_update(M68kRegs& r);     // 0x021728
void tile_enemy_0218C4_update(M68kRegs& r); // 0x0218C4
void tile_enemy_021A8A_update(M68kRegs& r); // 0x021A8A
void tile_enemy_021B44_update(M68kRegs& r); // 0x021B44
void tile_enemy_021C4C_update(M68kRegs& r); // 0x021C4C
void tile_enemy_021E26_update(M68kRegs& r); // 0x021E26
void tile_enemy_021F54_update(M68kRegs& r); // 0x021F54
void tile_enemy_0220D2_update(M68kRegs& r); // 0x0220D2
void object_022414_update(M68kRegs& r);     // 0x022414
void turret_02276A_update(M68kRegs& r);     // 0x02276A
void object_022DC4_update(M68kRegs& r);     // 0x022DC4

// Hit-point steps of set_initial_hit_points (object register a0; d0 low byte h >> 2 or h >> 1;
// X the carry of the 8-bit addition).
void hit_points_full(uint32_t a0);
void hit_points_plus_quarter(uint32_t& d0, uint32_t a0, uint32_t& x);
void hit_points_plus_half(uint32_t& d0, uint32_t a0, uint32_t& x);

// ---------------------------------------------------------------------------------------------
// aiming.cpp: the aiming and hit steps of the aiming objects (object register a0).
// ---------------------------------------------------------------------------------------------

// find_nearest_player's registers; target_player := its code, link := its record.
void choose_target_player(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t& d3, uint32_t& d4,
                          uint32_t& d5, uint32_t& d6, uint32_t a0, uint32_t& a1);
// d0 the aim angle, d1 the angle >> 3, a1 the facing table; a2 the target record; d2-d6 as
// angle_to_point_scaled leaves them.
void aim_at_target(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t& d3, uint32_t& d4,
                   uint32_t& d5, uint32_t& d6, uint32_t a0, uint32_t& a1, uint32_t& a2);
// z: 1 when facing equals target_facing; d0 the facing.
void facing_matches_target(uint32_t& d0, uint32_t a0, uint32_t& z);
// One facing step toward target_facing by the shorter way; d0 the new facing, d1 scratch.
void turn_toward_target_facing(uint32_t& d0, uint32_t& d1, uint32_t a0);
// One facing step down or up from facing_copy; d0 the new facing, d1 the sprite code's low byte.
void step_facing_down(uint32_t& d0, uint32_t& d1, uint32_t a0);
void step_facing_up(uint32_t& d0, uint32_t& d1, uint32_t a0);
// d0 the facing; d1 the new low byte of the sprite code.
void set_sprite_facing(uint32_t d0, uint32_t& d1, uint32_t a0);
void count_group_event(uint32_t a0);
// z: 1 when the timer wrapped to 0 in this call.
void tick_hit_timer(uint32_t a0, uint32_t& z);
// d0 the attribute exchanged when the flash ended.
void restore_flash_attribute(uint32_t& d0, uint32_t a0);
// The spawn registers of spawn_child_object; a1 the hit partner or the spawned slot.
void turret_take_hit(uint32_t& d0, uint32_t& d1, uint32_t a0, uint32_t& a1, uint32_t& a2,
                     uint32_t& a3);
void destroy_turret(uint32_t& d0, uint32_t& d1, uint32_t a0, uint32_t& a1, uint32_t& a2,
                    uint32_t& a3);

// ---------------------------------------------------------------------------------------------
// players_below.cpp: the players-below test and hit immunity (object register a0).
// ---------------------------------------------------------------------------------------------

namespace below {
constexpr uint32_t players_below = 0x40; // word: players found below
constexpr uint32_t hit_immunity = 0x36;  // word: runs left of discarded hits
} // namespace below

// d0: the present count (0xFFFF when none is below); d1 the limit; a1 the last player slot;
// z: 1 when every present player is more than 64 pixels below the object.
void count_players_below(uint32_t& d0, uint32_t& d1, uint32_t a0, uint32_t& a1, uint32_t& z);
void tick_hit_immunity(uint32_t a0);
