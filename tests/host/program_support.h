// Helpers for whole-program tests and benchmarks of the host: a synthetic ROM set the program
// can run on, temporary folders, in-process runs of host_main and BMP reading.
#pragma once

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "host/host.h"
#include "tests/support/synthetic_rom.h"
#include "tests/support/synthetic_set.h"

inline std::string make_temp_dir() {
    char pattern[] = "/tmp/vorlane_host_XXXXXX";
    const char* d = mkdtemp(pattern);
    return d ? d : "";
}

inline void write_text(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A program whose vertical-blank vector points at 0x000100, the test game's handler.
inline std::vector<uint8_t> test_program() {
    SyntheticRom rom;
    rom.vblank_vector(0x000100);
    return rom.image;
}

inline std::string write_host_test_set(const std::string& folder, SyntheticSetOptions options = {}) {
    options.regions[0] = test_program();
    options.regions[1] = idle_sound_program();
    return write_synthetic_set(folder, options);
}

// One complete set for the whole test program.
inline const std::string& synthetic_rom_folder() {
    static std::string folder = [] {
        std::string d = make_temp_dir();
        return write_host_test_set(d).empty() ? d : std::string();
    }();
    return folder;
}

// The folder SDL reports for the program (the top-score file lives there).
inline std::string base_folder() {
    char* b = SDL_GetBasePath();
    std::string s = b ? b : ".";
    SDL_free(b);
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

inline int run_host_main(std::vector<std::string> args) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return host_main(int(args.size()), argv.data());
}

struct Bmp {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb; // rows top to bottom
    uint32_t pixel(int x, int y) const {
        const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

// Reads an uncompressed 24-bit BMP.
inline bool read_bmp(const std::string& path, Bmp& bmp) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (d.size() < 54 || d[0] != 'B' || d[1] != 'M') return false;
    auto u32 = [&](size_t o) { return uint32_t(d[o] | d[o + 1] << 8 | d[o + 2] << 16 | d[o + 3] << 24); };
    uint32_t offset = u32(10);
    int32_t w = int32_t(u32(18)), h = int32_t(u32(22));
    int bits = d[28] | d[29] << 8;
    if (bits != 24 || w <= 0 || h == 0) return false;
    bool bottom_up = h > 0;
    if (h < 0) h = -h;
    size_t stride = (size_t(w) * 3 + 3) & ~size_t(3);
    if (offset + stride * size_t(h) > d.size()) return false;
    bmp.width = w;
    bmp.height = h;
    bmp.rgb.assign(size_t(w) * h * 3, 0);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = &d[offset + stride * size_t(bottom_up ? h - 1 - y : y)];
        for (int x = 0; x < w; ++x) {
            uint8_t* out = &bmp.rgb[(size_t(y) * w + x) * 3];
            out[0] = row[x * 3 + 2];
            out[1] = row[x * 3 + 1];
            out[2] = row[x * 3];
        }
    }
    return true;
}
