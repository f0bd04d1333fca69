// Object types of the handler family 0708E8: handlers reached through the handler table
// (object register a0).
#pragma once

#include <cstdint>

#include "board/m68k.h"

void launcher_c_update(uint32_t a0); // 0x0708E8
void twin_launcher_a_update(uint32_t a0); // 0x070AB6
void twin_launcher_b_update(uint32_t a0); // 0x070D3C
void follow_velocity_update(uint32_t a0); // 0x070FFE
void follow_x_until_stop_update(uint32_t a0); // 0x07100C
void object_071048_update(uint32_t a0); // 0x071048
void object_0711A4_update(uint32_t a0); // 0x0711A4
void object_0712AA_update(uint32_t a0); // 0x0712AA
void object_07132C_update(uint32_t a0); // 0x07132C
void demo_timer_update(uint32_t a0); // 0x0715D8
void object_07166E_update(uint32_t a0); // 0x07166E
void demo_panel_update(uint32_t a0); // 0x07195A
void demo_message_a_update(uint32_t a0); // 0x071A2C
void demo_sync_update(uint32_t a0); // 0x071D66
void demo_indicator_a_update(uint32_t a0); // 0x071E22
void demo_indicator_b_update(uint32_t a0); // 0x071E3C
void demo_indicator_c_update(uint32_t a0); // 0x071E78
void demo_indicator_d_update(uint32_t a0); // 0x071E94
void demo_message_b_update(uint32_t a0); // 0x07294A
void demo_input_script_update(uint32_t a0); // 0x072AE4
void object_072E2E_update(uint32_t a0); // 0x072E2E
void pickup_item_update(uint32_t a0); // 0x074A58
void object_074A7C_update(uint32_t a0); // 0x074A7C
void collectible_074B2E_update(uint32_t a0); // 0x074B2E
void collected_marker_update(uint32_t a0); // 0x074D5A
void object_074D76_update(uint32_t a0); // 0x074D76
void players_out_test_update(uint32_t a0); // 0x074D9E
void counted_spawner_c_update(uint32_t a0); // 0x074E1C
void follow_position_update(uint32_t a0); // 0x07503A
void object_075054_update(uint32_t a0); // 0x075054
void object_0750D0_update(uint32_t a0); // 0x0750D0
void object_075276_update(uint32_t a0); // 0x075276
void object_075360_update(uint32_t a0); // 0x075360
void object_0753B6_update(uint32_t a0); // 0x0753B6
void rom_block_object_update(uint32_t a0); // 0x075592
void text_pages_update(uint32_t a0); // 0x075AAA
void colour_cycler_a_update(uint32_t a0); // 0x077212
void colour_cycler_b_update(uint32_t a0); // 0x07728A
void object_077302_update(uint32_t a0); // 0x077302
void object_07734A_update(uint32_t a0); // 0x07734A

// ---------------------------------------------------------------------------------------------
// The launch group, the how-to-play demonstration and the collectibles: their shared words.
// ---------------------------------------------------------------------------------------------

namespace launch {
constexpr uint32_t launcher_child_slots = 0xFF2D66; // three longs: the stage children of the twins
constexpr uint32_t launch_end_signal = 0xFF2D74;    // word: -1 when a launch phase ends
} // namespace launch

// True when at least one player slot is live and every live player's y lies below `line`
// (the arm step of the twin launchers).
bool all_players_below(int16_t line);

namespace demo {
constexpr uint32_t demo_countdown_done = 0xFF2D78;   // word: 0xFFFF when the timer runs out
constexpr uint32_t demo_message_a_done = 0xFF2D7A;   // word: 0xFFFF at the item's end
constexpr uint32_t demo_burst_done = 0xFF2D7C;       // word: 0xFFFF at the end of a burst
constexpr uint32_t demo_burst_request = 0xFF2D7E;    // word: non-zero asks for a burst
constexpr uint32_t demo_shot_press_flags = 0xFF2D80; // byte: bits 0-1 set at every shot press
constexpr uint32_t demo_ball_press_flags = 0xFF2D81; // byte: bits 0-1 set at the ball press
constexpr uint32_t demo_message_b_slot = 0xFF2D82;   // long: the message panel object
constexpr uint32_t demo_script_slot = 0xFF2D86;      // long: the input script object
constexpr uint32_t demo_message_b_done = 0xFF2D8A;   // word: 0xFFFF at the panel's end
} // namespace demo

// Work RAM of the text pages and the palette animator.
namespace t0708e8 {
constexpr uint32_t text_pages_done = 0xFF2EC2;   // word: 0xFFFF once the text pages have closed
constexpr uint32_t rom_block_colours = 0xFFA184; // 7 longs: 3 rotating, then 4 pulsing colours
} // namespace t0708e8
