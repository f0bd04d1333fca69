// Helpers of the replay, state and practice tests: temporary folders, a synthetic ROM set the
// program runs on, and in-process runs of host_main under SDL's dummy drivers.
#pragma once

#include <SDL.h>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "host/host.h"
#include "tests/support/synthetic_rom.h"
#include "tests/support/synthetic_set.h"

namespace replay_test {

inline std::string temp_dir() {
    char pattern[] = "/tmp/vorlane_replays_XXXXXX";
    const char* d = mkdtemp(pattern);
    return d ? d : "";
}

inline void write_text(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A sound program that holds only its reset vector ($E000, where the sound CPU idles).
inline std::vector<uint8_t> idle_sound() {
    std::vector<uint8_t> p(0x10000, 0);
    p[0x1FFE] = 0x00;
    p[0x1FFF] = 0xE0;
    return p;
}

// One complete set for the whole test program; empty when it could not be written.
inline const std::string& rom_folder() {
    static std::string folder = [] {
        std::string d = temp_dir();
        SyntheticSetOptions options;
        options.regions[0] = SyntheticRom().image;
        options.regions[1] = idle_sound();
        return write_synthetic_set(d, options).empty() ? d : std::string();
    }();
    return folder;
}

// The folder SDL reports for the program (replays are kept below it).
inline std::string base_folder() {
    char* b = SDL_GetBasePath();
    std::string s = b ? b : ".";
    SDL_free(b);
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

inline int run_program(std::vector<std::string> args) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return host_main(int(args.size()), argv.data());
}

} // namespace replay_test
