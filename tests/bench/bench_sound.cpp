// Seconds of board audio produced per second of CPU, with all eight FM channels sounding
// (LFO amplitude modulation on) and all eight ADPCM voices of both chips playing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "sound/soundboard.h"

namespace {

struct Fixture {
    std::vector<uint8_t> program = std::vector<uint8_t>(sound_program_size, 0);
    std::vector<uint8_t> samples[2] = {std::vector<uint8_t>(sound_sample_rom_size, 0),
                                       std::vector<uint8_t>(sound_sample_rom_size, 0)};
    SoundBoard board{};
    int64_t checksum = 0;

    static void sink(void* user, int16_t left, int16_t right) {
        static_cast<Fixture*>(user)->checksum += left - right;
    }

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

    explicit Fixture(bool phase_modulation) {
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
        SoundRegions regions = {program.data(), samples[0].data(), samples[1].data()};
        soundboard_init(&board, &regions);
        board.user = this;
        board.sample_sink = sink;
        fm(0x18, 0xC8); // LFO
        fm(0x19, 0x30);
        fm(0x19, 0xB0);
        fm(0x1B, 0x02);
        fm(0x0F, 0x90); // noise on channel 7
        for (int ch = 0; ch < 8; ++ch) {
            fm(static_cast<uint8_t>(0x20 + ch), static_cast<uint8_t>(0xC0 | (ch << 3 & 0x38) | ch));
            fm(static_cast<uint8_t>(0x28 + ch), static_cast<uint8_t>(0x30 + 7 * ch));
            fm(static_cast<uint8_t>(0x30 + ch), static_cast<uint8_t>(ch * 20));
            fm(static_cast<uint8_t>(0x38 + ch), phase_modulation ? 0x62 : 0x02);
            for (int k = 0; k < 4; ++k) {
                uint8_t slot = static_cast<uint8_t>(ch + 8 * k);
                fm(static_cast<uint8_t>(0x40 + slot), static_cast<uint8_t>(0x11 + k));
                fm(static_cast<uint8_t>(0x60 + slot), static_cast<uint8_t>(8 * k));
                fm(static_cast<uint8_t>(0x80 + slot), 0x1A);
                fm(static_cast<uint8_t>(0xA0 + slot), 0x85);
                fm(static_cast<uint8_t>(0xC0 + slot), 0x42);
                fm(static_cast<uint8_t>(0xE0 + slot), 0x27);
            }
            fm(0x08, static_cast<uint8_t>(0x78 | ch));
        }
        keep_voices_busy();
    }
};

// Argument 1: every channel also takes the LFO's phase modulation, the chip's costliest case.
void BM_SoundBoardSecond(benchmark::State& state) {
    static Fixture plain(false), modulated(true);
    Fixture& f = state.range(0) ? modulated : plain;
    uint64_t t = f.board.cycles_run;
    for (auto _ : state) {
        // One second of board time in frames, as the host runs it.
        for (int frame = 0; frame < 58; ++frame) {
            t += sound_cpu_hz / 58;
            soundboard_run_until(&f.board, t);
            f.keep_voices_busy();
        }
        benchmark::DoNotOptimize(f.checksum);
    }
    state.counters["audio_s_per_cpu_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_SoundBoardSecond)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
