// Shared pieces of the game core tests: the sound command log.
#pragma once

#include <cstdint>
#include <vector>

#include "board/m68k.h"

struct SoundWrite {
    uint8_t command;
    uint64_t cycle;
};

// Every byte written to the sound command port since the last clear, with its bus cycle.
inline std::vector<SoundWrite>& sound_log() {
    static std::vector<SoundWrite> log;
    return log;
}

inline void capture_sound_commands() {
    sound_log().clear();
    board_state.sound_command_hook = [](uint8_t command, uint64_t cycle) {
        sound_log().push_back({command, cycle});
    };
}
