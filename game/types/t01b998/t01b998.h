// Object types of the handler family 01B998: handlers reached through the handler table
// (object register a0), and the work RAM words that the multi-piece structures share with the
// rest of the game.
#pragma once

#include <cstdint>

#include "board/m68k.h"

void pickup_01B998_update(uint32_t a0); // 0x01B998
void pickup_01BB00_update(uint32_t a0); // 0x01BB00
void pickup_01BBC6_update(uint32_t a0); // 0x01BBC6
void pickup_01BC8C_update(uint32_t a0); // 0x01BC8C
void pickup_01BCD0_update(uint32_t a0); // 0x01BCD0
void pickup_01BD3C_update(uint32_t a0); // 0x01BD3C
void object_01BDD8_update(uint32_t a0); // 0x01BDD8
void timed_event_01BE6A_update(uint32_t a0); // 0x01BE6A
void timed_event_01C33C_update(uint32_t a0); // 0x01C33C
void timed_event_01C57C_update(uint32_t a0); // 0x01C57C
void timed_event_01C840_update(uint32_t a0); // 0x01C840
void timed_event_01CA2E_update(uint32_t a0); // 0x01CA2E
void object_01CD14_update(uint32_t a0); // 0x01CD14
void hit_count_target_update(uint32_t a0); // 0x01F6CC
void counter_keyed_spawner_update(uint32_t a0); // 0x020104

// The two multi-piece structures: the handlers take and hand back the whole register set,
// which their state routines carry on.
void structure_01CE08_update(M68kRegs& r); // 0x01CE08
void structure_01E710_update(M68kRegs& r); // 0x01E710

// 0x01E6D0, and the same routine at 0x056650 that the largest structure object runs as one of
// its states: when the countdown +0x4C has run out, palette group 0x80CA, sprite code 0, the
// type's footprint out of the grid, the draw key at its maximum and the slot freed.
void remove_piece_after_countdown(M68kRegs& r);

namespace structure {
constexpr uint32_t piece_flags = 0xFEC612;          // byte: bit k lets structure variant k rebuild
constexpr uint32_t event_kill_count = 0xFF297E;     // word: targets destroyed during a timed event
constexpr uint32_t event_trigger = 0xFF2988;        // word: -1 from the trigger objects
constexpr uint32_t structure_piece_mask = 0xFF2A2C; // byte: copy of a four-part root's piece mask
constexpr uint32_t structure_ready = 0xFF2A32;      // byte: 0xFF once a row structure is wholly down
constexpr uint32_t hits_suspended = 0xFF2A34;       // word: non-zero holds some structure hits
constexpr uint32_t tally_object = 0xFF2D8C;         // long: the tally target of the last column build
} // namespace structure
