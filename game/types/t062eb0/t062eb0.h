// Object types of the handler family 062EB0: handlers reached through the handler table
// (object register a0).
#pragma once

#include <cstdint>

#include "board/m68k.h"

void player_touch_trigger_update(uint32_t a0); // 0x062EB0
void object_062F9E_update(uint32_t a0); // 0x062F9E
void palette_set_object_update(uint32_t a0); // 0x0635A4
void palette_set_object_hi_update(uint32_t a0); // 0x0635D6
void counter_spawner_update(uint32_t a0); // 0x064A54
void counter_spawner_b_update(uint32_t a0); // 0x064B1C
void object_064C04_update(uint32_t a0); // 0x064C04
void object_064C5A_update(uint32_t a0); // 0x064C5A
void object_064C70_update(uint32_t a0); // 0x064C70
void object_064CDE_update(uint32_t a0); // 0x064CDE
void object_064D32_update(uint32_t a0); // 0x064D32
void object_064E10_update(uint32_t a0); // 0x064E10
void colour_cycle_object_update(uint32_t a0); // 0x064E2C
void circling_flyer_update(uint32_t a0); // 0x064FC2
void object_065842_update(uint32_t a0); // 0x065842
void object_0659C8_update(uint32_t a0); // 0x0659C8
void object_065AD2_update(uint32_t a0); // 0x065AD2
void object_065BD6_update(uint32_t a0); // 0x065BD6
void object_065CEA_update(uint32_t a0); // 0x065CEA
void object_065E04_update(uint32_t a0); // 0x065E04
void object_065EA8_update(uint32_t a0); // 0x065EA8
void object_065FCE_update(uint32_t a0); // 0x065FCE
void object_0660A6_update(uint32_t a0); // 0x0660A6
void stage_flags_object_update(uint32_t a0); // 0x0660CE
void object_06640E_update(uint32_t a0); // 0x06640E
void player_cutscene_update(uint32_t a0); // 0x0664B6
void object_066AB0_update(uint32_t a0); // 0x066AB0
void object_066B9E_update(uint32_t a0); // 0x066B9E
void object_066BF4_update(uint32_t a0); // 0x066BF4
void object_066C36_update(uint32_t a0); // 0x066C36
void object_066CEE_update(uint32_t a0); // 0x066CEE
void object_066D5C_update(uint32_t a0); // 0x066D5C
void object_066DB4_update(uint32_t a0); // 0x066DB4
void object_066FAC_update(uint32_t a0); // 0x066FAC
void object_067014_update(uint32_t a0); // 0x067014
void object_067076_update(uint32_t a0); // 0x067076
void object_06716A_update(uint32_t a0); // 0x06716A
void object_0673C4_update(uint32_t a0); // 0x0673C4
void object_067452_update(uint32_t a0); // 0x067452
void object_067532_update(uint32_t a0); // 0x067532
void aiming_shooter_update(uint32_t a0); // 0x067690
void object_067884_update(uint32_t a0); // 0x067884
void object_0678B2_update(uint32_t a0); // 0x0678B2
void object_067A56_update(uint32_t a0); // 0x067A56

// ---------------------------------------------------------------------------------------------
// The stage countdown and pair trigger, the rising head, the leftward flyers, the short-lived
// animations, the aiming shooter, the side spawner and the followers.
// ---------------------------------------------------------------------------------------------

namespace stage_countdown {
constexpr uint32_t piece_release_signal = 0xFF2CB6; // word: -1 releases the waiting piece
constexpr uint32_t pair_trigger_arm = 0xFF2CBC;     // word: -1 arms the pair trigger
} // namespace stage_countdown

namespace rising_head {
// The rising head's y velocity of each of the last 65 updates, newest first (long k is that of k
// updates ago); the head clears 1,024 bytes from here at its set-up.
constexpr uint32_t vel_y_history = 0xFF98D8; // 65 longs
constexpr uint32_t history_clear_bytes = 1024;
} // namespace rising_head

namespace side_spawner {
constexpr uint32_t last_spawned_object = 0xFF9DD8; // long: the side spawner's newest object
} // namespace side_spawner

// The cut-scene's step words between the carrier and the sliding pairs.
namespace cutscene {
constexpr uint32_t open_request = 0xFF2CCC;  // word: the pair is to slide open
constexpr uint32_t close_request = 0xFF2CCE; // word: the pair is to slide back
constexpr uint32_t slid_open = 0xFF2CD0;     // word: the pair is fully open
constexpr uint32_t sliding_back = 0xFF2CD2;  // word: the pair has started to close
} // namespace cutscene
