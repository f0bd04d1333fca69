// The round start phase: 258 frames in which the players appear and settle under forced-off
// input while only the players, the fixed objects and object groups 10, 6 and 8 run.
#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/flow/local.h"
#include "game/objects/runners.h"
#include "game/playfield/playfield.h"
#include "game/players/players.h"
#include "game/routine.h"

using namespace flow_steps;
using rt::charge;
using rt::store_word;

namespace {

// Both frames of a pair open with this, and the wait comes first, so one call stands for one
// frame. The wait works on its own d0, which never reaches r.
void phase_frame_start(M68kRegs& r) {
    uint32_t d0 = 0;
    call_step(wait_frame_and_check_start, d0);
    call_step(handle_start_buttons, r);
    call_step(respawn_players_on_request);
    call_step(place_players_on_request);
    call_step(update_players);
    call_step(update_fixed_objects, r);
    call_step(run_object_group_10, r);
}

} // namespace

void run_round_start_phase() {
    // One register set lives through the whole phase, so the d0 given to the move steps is
    // whatever the earlier calls left in it.
    M68kRegs r{};
    for (uint32_t i = 0; i < 3; ++i) {
        uint32_t word = core::forced_input_words + 2 * i;
        // Only a zero word is filled; one that is already nonzero keeps its value.
        if (!bne_s(test_word(word))) store_word(word, 0xFFFF);
    }
    store_word(flow::start_phase_counter, 128);
    store_word(core::credit_sound_command, 0x6E);
    for (;;) {
        phase_frame_start(r);
        // Groups 6 and 8 and move_objects_b run in the first frame only, so at half the rate of
        // move_objects_a.
        call_step(run_object_group_6, r);
        call_step(run_object_group_8, r);
        call_step(move_objects_a, r.d[0]);
        call_step(move_objects_b, r.d[0]);
        call_step(sort_draw_order);
        call_step(sort_draw_order);
        call_step(build_sprite_lists_half_step);

        phase_frame_start(r);
        call_step(move_objects_a, r.d[0]);
        call_step(sort_draw_order);
        call_step(sort_draw_order);
        call_step(build_sprite_lists);

        uint16_t left = uint16_t(ram_read16(flow::start_phase_counter) - 1);
        ram_write16(flow::start_phase_counter, left);
        charge(20); // subq.w #1,abs.l
        // The pass that reaches 0 still loops and -1 ends it: from 128 that makes 129 pairs, 258
        // frames.
        if (!bpl_w(int16_t(left) >= 0)) break;
    }
    store_word(core::credit_sound_command, 0x41);
    cycle_charge_return();
}
