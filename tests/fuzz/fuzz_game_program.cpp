// The translated game for the fuzz targets (tests/fuzz/fuzz_program.h): it runs from its own
// reset entry on the readable set's program, whose attract cycle runs through its pages and
// demos and whose credited game ends once the round's timer has run out.
#include "tests/fuzz/fuzz_program.h"
#include "tests/support/readable_set.h"

// Half a second of play after a load; a replay is played to its last change and on, up to the
// longest state loaded: a practice start's coins and start button and some play after them.
const uint64_t fuzz_frames_after_load = 30;
const uint64_t fuzz_replay_frames_most = 1500;
const uint64_t fuzz_state_frames_loaded = 1500;

const std::vector<uint8_t>& fuzz_program_rom() {
    static const std::vector<uint8_t> program = readable_game_end_program();
    return program;
}
