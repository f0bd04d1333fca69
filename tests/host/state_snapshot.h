// What a save state must bring back, taken whole for comparison: work RAM, video memory, the
// committed colours, the sound board image, the cycle counter and the board frame. And the
// sound board set-up these tests run on: an idle sound program, silent sample ROMs, commands
// forwarded to the latch.
#pragma once

#include <cstdint>
#include <vector>

#include "board/m68k.h"
#include "host/host.h"
#include "tests/support/synthetic_set.h"

struct StateSnapshot {
    std::vector<uint8_t> ram, video, colours, sound;
    uint64_t cycles = 0, frame = 0;
    bool operator==(const StateSnapshot&) const = default;
};

inline StateSnapshot state_snapshot() {
    StateSnapshot s;
    const BoardState& b = board_state;
    s.ram.assign(b.work_ram_image, b.work_ram_image + sizeof b.work_ram_image);
    auto add = [&](const uint8_t* p, size_t n) { s.video.insert(s.video.end(), p, p + n); };
    add(b.text_tilemap, sizeof b.text_tilemap);
    add(b.layer2_tilemap, sizeof b.layer2_tilemap);
    add(b.layer3_tilemap, sizeof b.layer3_tilemap);
    add(b.layer4_tilemap, sizeof b.layer4_tilemap);
    add(b.sprite_latched_a, sizeof b.sprite_latched_a);
    add(b.sprite_latched_b, sizeof b.sprite_latched_b);
    add(b.palette_ram, sizeof b.palette_ram);
    const uint8_t* c = reinterpret_cast<const uint8_t*>(b.palette_colours);
    s.colours.assign(c, c + sizeof b.palette_colours);
    static SoundBoard image;
    soundboard_save_image(&host.sound_board, &image);
    const uint8_t* i = reinterpret_cast<const uint8_t*>(&image);
    s.sound.assign(i, i + sizeof image);
    s.cycles = board_runtime.cycle_counter;
    s.frame = b.board_frame_number;
    return s;
}

inline void forward_to_sound_board(uint8_t command, uint64_t cycle) {
    soundboard_write_latch(&host.sound_board, command, cycle);
}

inline void idle_sound_board_init() {
    static std::vector<uint8_t> sound_program = idle_sound_program();
    static std::vector<uint8_t> samples(sound_sample_rom_size, 0);
    SoundRegions regions = {sound_program.data(), samples.data(), samples.data()};
    soundboard_init(&host.sound_board, &regions);
    host.sound_board.sample_sink = nullptr;
}
