// Helpers for whole-program tests and benchmarks of the host: a synthetic ROM set the program
// can run on, the program's own folder, in-process runs of host_main and BMP reading.
#pragma once

#include <SDL.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "host/host.h"
#include "media/recorder.h"
#include "tests/support/harness.h"
#include "tests/support/synthetic_rom.h"
#include "tests/support/synthetic_set.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_sets.h"

inline void write_text(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A complete set whose program's vertical-blank vector points at 0x000100, the test game's
// handler.
inline std::string write_host_test_set(const std::string& folder,
                                       SyntheticSetOptions options = {}) {
    return write_test_set(folder, TestSet::vblank_handler, options);
}

// The shared set of the program tests.
inline const std::string& synthetic_rom_folder() {
    return shared_test_set(TestSet::vblank_handler);
}

// The little-endian long at `at` of a file's bytes (an AVI's sizes and counts).
inline uint32_t le32_at(const std::string& bytes, size_t at) {
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

// The little-endian bytes of a 32-bit value.
inline std::string le32_bytes(uint32_t v) {
    return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

// A BMP picture of one black pixel (24 bits): the file header, the 40-byte info header and its
// one row, padded to four bytes.
inline std::string one_pixel_bmp() {
    auto le = le32_bytes;
    return "BM" + le(58) + le(0) + le(54) + le(40) + le(1) + le(1) +
           std::string("\x01\x00\x18\x00", 4) + le(0) + le(4) + le(2835) + le(2835) + le(0) +
           le(0) + le(0);
}

// The folder SDL reports for the program (the top-score file lives there).
inline std::string base_folder() {
    char* b = SDL_GetBasePath();
    std::string s = b ? b : ".";
    SDL_free(b);
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

// What the program keeps in its own folder (the folder of the test program): the replays and
// states folders and the top-score file. What a test's runs add there goes when the guard
// goes, and the top-score file comes back as it was.
class ProgramFolderGuard {
public:
    ProgramFolderGuard() {
        std::string base = base_folder();
        for (const char* name : {"replays", "states"}) {
            Folder f{base + "/" + name, false, {}};
            std::error_code ec;
            f.existed = std::filesystem::is_directory(f.path, ec);
            if (f.existed)
                for (const auto& e : std::filesystem::directory_iterator(f.path, ec))
                    f.names.insert(e.path().filename());
            folders.push_back(f);
        }
        top_score_path = base + "/vorlane.hi";
        std::ifstream in(top_score_path, std::ios::binary);
        top_score_existed = bool(in);
        if (in)
            top_score.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ~ProgramFolderGuard() {
        std::error_code ec;
        for (const Folder& f : folders) {
            if (!f.existed) {
                std::filesystem::remove_all(f.path, ec);
                continue;
            }
            std::vector<std::filesystem::path> added;
            for (const auto& e : std::filesystem::directory_iterator(f.path, ec))
                if (!f.names.count(e.path().filename())) added.push_back(e.path());
            for (const auto& p : added) std::filesystem::remove_all(p, ec);
        }
        if (top_score_existed) std::ofstream(top_score_path, std::ios::binary) << top_score;
        else std::filesystem::remove(top_score_path, ec);
    }
    ProgramFolderGuard(const ProgramFolderGuard&) = delete;
    ProgramFolderGuard& operator=(const ProgramFolderGuard&) = delete;

private:
    struct Folder {
        std::string path;
        bool existed;
        std::set<std::filesystem::path> names;
    };
    std::vector<Folder> folders;
    std::string top_score_path, top_score;
    bool top_score_existed = false;
};

// A test that runs the program with a test game in place of the reset entry: the hooks are
// cleared and what the runs keep in the program's folder goes after it.
class ProgramRunTest : public BoardHooksTest {
protected:
    ProgramFolderGuard program_folder;
};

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
    auto u32 = [&](size_t o) {
        return uint32_t(d[o] | d[o + 1] << 8 | d[o + 2] << 16 | d[o + 3] << 24);
    };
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
