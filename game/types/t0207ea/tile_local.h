// The tile-animating enemies: fields, shared steps and state routines (whole register set,
// object register a0).
#pragma once

#include <cstdint>

#include "game/flow/flow.h"
#include "game/playfield/playfield.h"
#include "game/types/t01b998/t01b998.h"
#include "game/types/t0207ea/local.h"

namespace tile_enemy {

// Shared steps, each from the one set that declares it.
// field_steps (game/objects/field_steps.h)
using field_steps::put16;
// register_steps (game/objects/register_steps.h)
using register_steps::copy_colours;

constexpr uint32_t step_countdown = 0x32; // word: runs before the next animation step
constexpr uint32_t step_index = 0x34;     // word: steps taken, or the tile list offset
constexpr uint32_t damage_taken = 0x38;   // byte: damage not yet shown as a colour step
constexpr uint32_t damage_colour = 0x3A;  // word: offset into damage_colour_table
constexpr uint32_t companion = 0x4C;      // long: the object of record 0x29B0

constexpr uint32_t damage_colour_table = 0x021882; // ROM: seven list longs
constexpr uint16_t companion_record = 0x29B0;
constexpr uint16_t break_record = 0x2730;
constexpr uint16_t opened_record = 0x2980;
constexpr uint16_t closed_record = 0x3080;

inline void invert_stage_event() {
    ram_write16(flow::stage_event_word, uint16_t(~ram_read16(flow::stage_event_word)));
    rt::charge(20); // not.w stage_event_word
}
// True when the whole camera y less `threshold` is not negative (tst, bmi).
inline bool camera_reached(rt::Imm16 threshold) {
    uint16_t d = uint16_t(ram_read16(camera::camera_y) - threshold.value);
    rt::charge(16 + 8); // move.w camera_y,d0; subi.w #threshold,d0
    return !bmi_s(int16_t(d) < 0);
}
inline void move_respawn_line(uint32_t a0) {
    ram_write16(camera::camera_y_reach, object_read16(a0, slot::y));
    rt::charge(24); // move.w $C(a0),camera_y_reach
}
// The break of a hit member ends its companion: clr.w (a1) for the address in +0x4C, only while
// that slot still holds the companion's type; the stored address is then cleared.
void end_companion(M68kRegs& r);

} // namespace tile_enemy

void tile_enemy_setup_0218D2(M68kRegs& r);
void tile_enemy_setup_021A98(M68kRegs& r);
void tile_enemy_setup_021C5A(M68kRegs& r);
void tile_enemy_setup_021F62(M68kRegs& r);
void tile_enemy_setup_0220E0(M68kRegs& r);
void tile_enemy_arm_0218F2(M68kRegs& r);
void tile_enemy_arm_021AAE(M68kRegs& r);
void tile_enemy_arm_021B52(M68kRegs& r);
void tile_enemy_arm_021C80(M68kRegs& r);
void tile_enemy_arm_021F7A(M68kRegs& r);
void tile_enemy_arm_0220F8(M68kRegs& r);
void tile_enemy_await_signal_021E48(M68kRegs& r);
void tile_enemy_take_hits_021920(M68kRegs& r);
void tile_enemy_take_hits_021B76(M68kRegs& r);
void tile_enemy_take_hits_021CA4(M68kRegs& r);
void tile_enemy_take_hits_021F9A(M68kRegs& r);
void tile_enemy_take_hits_02211E(M68kRegs& r);
void tile_enemy_await_event_021AD2(M68kRegs& r);
void tile_enemy_burst_021E5E(M68kRegs& r);
void tile_enemy_open_0219CE(M68kRegs& r);
void tile_enemy_close_021A42(M68kRegs& r);
void tile_enemy_open_021D1E(M68kRegs& r);
void tile_enemy_open_022008(M68kRegs& r);
void tile_enemy_open_02218C(M68kRegs& r);
void tile_enemy_open_021E98(M68kRegs& r);
void tile_enemy_close_021D74(M68kRegs& r);
void tile_enemy_close_022046(M68kRegs& r);
void tile_enemy_close_0221CA(M68kRegs& r);
void tile_enemy_close_021ED8(M68kRegs& r);
void tile_enemy_await_players_021A0E(M68kRegs& r);
void tile_enemy_release_gate_021DB2(M68kRegs& r);
