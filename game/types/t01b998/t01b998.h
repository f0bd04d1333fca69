// Object types of the handler family 01B998: handlers reached through the handler table
// (object register a0), and the work RAM words that the multi-piece structures share with the
// rest of the game.
#pragma once

#include <cstdint>

#include "board/m68k.h"
#include "game/flow/flow.h"

// ---------------------------------------------------------------------------------------------
// Pick-ups, timed events, the hit-count target, the hit counter and the counted spawner. The
// handlers take and hand back the whole register set (object register a0), which their phase
// and state routines carry on.
// ---------------------------------------------------------------------------------------------

void pickup_01B998_update(M68kRegs& r); // 0x01B998
void pickup_01BB00_update(M68kRegs& r); // 0x01BB00
void pickup_01BBC6_update(M68kRegs& r); // 0x01BBC6
void pickup_01BC8C_update(M68kRegs& r); // 0x01BC8C
void pickup_01BCD0_update(M68kRegs& r); // 0x01BCD0
void pickup_01BD3C_update(M68kRegs& r); // 0x01BD3C
void object_01BDD8_update(M68kRegs& r); // 0x01BDD8
void timed_event_01BE6A_update(M68kRegs& r); // 0x01BE6A
void timed_event_01C33C_update(M68kRegs& r); // 0x01C33C
void timed_event_01C57C_update(M68kRegs& r); // 0x01C57C
void timed_event_01C840_update(M68kRegs& r); // 0x01C840
void timed_event_01CA2E_update(M68kRegs& r); // 0x01CA2E
void object_01CD14_update(M68kRegs& r); // 0x01CD14
void hit_count_target_update(M68kRegs& r); // 0x01F6CC
void counter_keyed_spawner_update(M68kRegs& r); // 0x020104

// The contact test of the pick-ups, also called by other families: does the player whose turn
// it is this frame (the slot cycled_target_slot names) touch the object a0? Same grid level,
// within 18 pixels in x and y (edges included, signed 16-bit whole parts), slot in use and bit
// 3 of its byte +0x4E clear. d0: the low word 0, 4 or 8 (cycled_player_index) on contact, else
// -1; a1: the tested player slot, always; a2: its PlayerRecord, on contact only.
void test_player_contact(uint32_t& d0, uint32_t a0, uint32_t& a1, uint32_t& a2);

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
constexpr uint32_t structure_ready = 0xFF2A32;      // byte: 0xFF once a row structure is wholly
                                                    // down
constexpr uint32_t hits_suspended = 0xFF2A34;       // word: non-zero holds some structure hits
constexpr uint32_t tally_object = 0xFF2D8C;         // long: the tally target of the last column
                                                    // build
} // namespace structure

// The timed events' block 0xFF2974-0xFF2998 (words unless marked), with the words that other
// owners name: event_seconds (text), event_running, generator_clear, event_goal_reached, the
// start request timed_event_start, event_timeout_flag, event_finished, event_object_a and
// event_object_b (flow), and event_kill_count above.
namespace timed_event {
using flow::event_tick;       // 0xFF2976: countdown steps to the next second
constexpr uint32_t event_reward_index = 0xFF297C;  // byte offset of the next reward record
constexpr uint32_t event_01C33C_over = 0xFF2986;   // -1 once the event 0x01C33C has ended
using structure::event_trigger; // 0xFF2988: release signal written by other objects
constexpr uint32_t event_jingle_played = 0xFF298A; // -1 after a success played the jingle
constexpr uint32_t event_time_left = 0xFF2990;     // seconds left at a success
constexpr uint32_t mark_arrivals_a = 0xFF2994;     // arrivals at the first marks
constexpr uint32_t mark_arrivals_b = 0xFF2996;     // arrivals at the second marks
constexpr uint32_t mark_arrivals_c = 0xFF2998;     // arrivals at the third marks
constexpr uint32_t colour_switch_bits = 0xFF2B00;  // long: 32 flag bits turned into colours
constexpr uint32_t launch_signal = 0xFF2D72;       // launcher pieces wait for it
} // namespace timed_event

namespace pickup {
constexpr uint32_t pickup_cleared_word = 0xFF295A; // word: cleared by every run of 0x01BBC6
} // namespace pickup
