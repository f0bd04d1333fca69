// The speedrun timer: each game measured in board frames, from its first in-game frame.
#include <cinttypes>
#include <cstdio>

#include "host/host.h"

namespace {

struct SpeedrunTimer {
    int32_t state; // 0 idle, 1 running, 2 finished
    bool in_game;  // the in-game value of the previous update
    uint64_t start;
    uint64_t elapsed;
};

SpeedrunTimer speedrun;

} // namespace

void speedrun_reset() { speedrun = {}; }

void speedrun_update(bool in_game, uint64_t frame) {
    if (in_game && !speedrun.in_game) {
        speedrun.state = 1;
        speedrun.start = frame;
        speedrun.elapsed = 0;
        speedrun.in_game = true;
    } else if (in_game) {
        if (speedrun.state == 1) speedrun.elapsed = frame - speedrun.start;
    } else if (speedrun.in_game) {
        speedrun.in_game = false;
        if (speedrun.state == 1) speedrun.state = 2;
    }
}

SpeedrunReading speedrun_get() { return {speedrun.state, speedrun.elapsed}; }

void speedrun_format(char* buffer, size_t size, uint64_t frames) {
    uint64_t h = (frames * 100 + 29) / 58; // hundredths, rounded halves up
    uint64_t s = h / 100;
    uint64_t hundredths = h % 100, seconds = s % 60, minutes = s / 60;
    if (s < 3600)
        snprintf(buffer, size, "%" PRIu64 ":%02" PRIu64 ".%02" PRIu64, minutes, seconds,
                 hundredths);
    else
        snprintf(buffer, size, "%" PRIu64 ":%02" PRIu64 ":%02" PRIu64 ".%02" PRIu64, s / 3600,
                 minutes % 60, seconds, hundredths);
}
