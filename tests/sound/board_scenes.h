// Sound boards in known states for the sound board's benchmark and its pinned-output tests:
// every FM channel sounding (LFO amplitude modulation, noise on channel 7, optionally LFO
// phase modulation on every channel) with all eight ADPCM voices kept playing, or the same
// registers with nothing keyed on and no voice playing. The sound CPU runs an idle loop of
// its own at its reset entry, so the chips alone decide the output.
#pragma once

#include <cstdint>
#include <vector>

#include "sound/soundboard.h"
#include "tests/support/replacements/sound.h"

namespace board_scenes {

// The idle loop at $E000: two cycles an instruction, as long as the run lasts.
inline void idle_block(SoundCpu* cpu) {
    if (cpu->pc != 0xE000) return;
    h6280_spin(cpu, 0xE000, 2);
}

struct IdleTable {
    uint8_t entry[h6280_bank0_table_size];
};
constexpr IdleTable idle_table() {
    IdleTable t{};
    for (uint8_t& e : t.entry)
        e = 1;      // none
    t.entry[0] = 0; // $E000
    return t;
}
inline constexpr IdleTable idle_entries = idle_table();
inline constexpr H6280Block idle_blocks[1] = {idle_block};
inline constexpr H6280BlockSet idle_set = {idle_entries.entry, idle_blocks, 1, nullptr, nullptr, 0};

enum class Scene { busy, busy_modulated, silent };

struct BoardScene {
    std::vector<uint8_t> program = std::vector<uint8_t>(sound_program_size, 0);
    std::vector<uint8_t> samples[2] = {std::vector<uint8_t>(sound_sample_rom_size, 0),
                                       std::vector<uint8_t>(sound_sample_rom_size, 0)};
    SoundBoard board{};
    uint64_t checksum = 0xCBF29CE484222325ull; // FNV-1a over every output pair
    uint64_t pairs = 0;
    uint64_t heard_pairs = 0; // pairs up to the last one that is not silence
    uint64_t time = 0;        // the end of the last frame run, in sound-CPU cycles
    bool keep_busy = false;

    static void sink(void* user, int16_t left, int16_t right) {
        BoardScene* s = static_cast<BoardScene*>(user);
        uint32_t pair =
            static_cast<uint16_t>(left) | static_cast<uint32_t>(static_cast<uint16_t>(right)) << 16;
        s->checksum = (s->checksum ^ pair) * 0x100000001B3ull;
        s->pairs += 1;
        if (left || right) s->heard_pairs = s->pairs;
    }

    // Host-side access between runs, at the board's own time.
    void poke(uint32_t physical, uint8_t value) {
        board.cpu.clock = board.cycles_run;
        soundboard_write(&board, physical, value);
    }
    void fm(uint8_t reg, uint8_t value) {
        poke(0x110000, reg);
        poke(0x110001, value);
    }
    // All four voices of both chips, restarted when they end.
    void keep_voices_busy() {
        for (uint32_t chip = 0; chip < 2; ++chip) {
            uint32_t base = 0x120000 + 0x10000 * chip;
            for (int k = 0; k < 4; ++k) {
                if (board.adpcm[chip].voice[k].playing) continue;
                poke(base, static_cast<uint8_t>(0x80 | k));
                poke(base, static_cast<uint8_t>((0x10 << k) | k));
            }
        }
    }
    void stop_voices() {
        poke(0x120000, 0x78);
        poke(0x130000, 0x78);
    }
    void key_all(bool on) {
        for (int ch = 0; ch < 8; ++ch)
            fm(0x08, static_cast<uint8_t>((on ? 0x78 : 0x00) | ch));
    }

    explicit BoardScene(Scene scene) {
        program[0x1FFE] = 0x00; // reset entry $E000
        program[0x1FFF] = 0xE0;
        for (int chip = 0; chip < 2; ++chip) {
            std::vector<uint8_t>& rom = samples[chip];
            for (int n = 0; n < 4; ++n) {
                uint32_t start = 0x400 + 0x8000 * static_cast<uint32_t>(n);
                uint32_t end = start + 0x7FFF;
                uint8_t* e = &rom[8 * n];
                e[0] = static_cast<uint8_t>(start >> 16), e[1] = static_cast<uint8_t>(start >> 8);
                e[2] = static_cast<uint8_t>(start);
                e[3] = static_cast<uint8_t>(end >> 16), e[4] = static_cast<uint8_t>(end >> 8);
                e[5] = static_cast<uint8_t>(end);
            }
            uint32_t seed = 12345u + static_cast<uint32_t>(chip);
            for (uint32_t i = 0x400; i < 0x40000; ++i) {
                seed = seed * 1103515245u + 12345u;
                rom[i] = static_cast<uint8_t>(seed >> 16);
            }
        }
        h6280_block_set_stand_in = &idle_set;
        SoundRegions regions = {program.data(), samples[0].data(), samples[1].data()};
        soundboard_init(&board, &regions);
        board.user = this;
        board.sample_sink = sink;
        fm(0x18, 0xC8); // LFO
        fm(0x19, 0x30);
        fm(0x19, 0xB0);
        fm(0x1B, 0x02);
        fm(0x0F, 0x90); // noise on channel 7
        bool modulated = scene == Scene::busy_modulated;
        for (int ch = 0; ch < 8; ++ch) {
            fm(static_cast<uint8_t>(0x20 + ch), static_cast<uint8_t>(0xC0 | (ch << 3 & 0x38) | ch));
            fm(static_cast<uint8_t>(0x28 + ch), static_cast<uint8_t>(0x30 + 7 * ch));
            fm(static_cast<uint8_t>(0x30 + ch), static_cast<uint8_t>(ch * 20));
            fm(static_cast<uint8_t>(0x38 + ch), modulated ? 0x62 : 0x02);
            for (int k = 0; k < 4; ++k) {
                uint8_t slot = static_cast<uint8_t>(ch + 8 * k);
                fm(static_cast<uint8_t>(0x40 + slot), static_cast<uint8_t>(0x11 + k));
                fm(static_cast<uint8_t>(0x60 + slot), static_cast<uint8_t>(8 * k));
                fm(static_cast<uint8_t>(0x80 + slot), 0x1A);
                fm(static_cast<uint8_t>(0xA0 + slot), 0x85);
                fm(static_cast<uint8_t>(0xC0 + slot), 0x42);
                fm(static_cast<uint8_t>(0xE0 + slot), 0x27);
            }
        }
        if (scene != Scene::silent) {
            key_all(true);
            keep_busy = true;
            keep_voices_busy();
        }
        h6280_block_set_stand_in = nullptr;
    }

    // `frames` frames of 1/58 second as the host runs them, keeping the voices busy in a
    // busy scene. The idle loop runs in place of the sound program meanwhile.
    void run_frames(int frames) {
        h6280_block_set_stand_in = &idle_set;
        for (int f = 0; f < frames; ++f) {
            time += sound_cpu_hz / 58;
            soundboard_run_until(&board, time);
            if (keep_busy) keep_voices_busy();
        }
        h6280_block_set_stand_in = nullptr;
    }

    // FNV-1a over the board's state image (host pointers zeroed).
    uint64_t image_checksum() const {
        static SoundBoard image;
        soundboard_save_image(&board, &image);
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&image);
        uint64_t h = 0xCBF29CE484222325ull;
        for (size_t i = 0; i < sizeof image; ++i)
            h = (h ^ p[i]) * 0x100000001B3ull;
        return h;
    }
};

} // namespace board_scenes
