// Helpers of the ROM set tests: temporary folders, running the installed zip tools, and a
// RomSet fixture.
#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "romset/internal.h"
#include "romset/romset.h"
#include "tests/support/synthetic_set.h"

extern char** environ;

// A fresh folder below the temporary folder, removed with its contents at the end.
struct TempFolder {
    std::string path;
    TempFolder() {
        const char* base = getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/romset_test_XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data())) path = buffer.data();
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
};

// Runs a program found on PATH with arguments (no shell), in `folder` when given. Its exit
// status, or -1 when it could not be started.
inline int run_program(const std::vector<std::string>& args, const std::string& folder = "") {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::vector<uint8_t> read_file(const std::string& path) {
    uint64_t size = 0;
    uint8_t* data = read_whole_file(path.c_str(), 0x4000000, &size);
    std::vector<uint8_t> out;
    if (data) out.assign(data, data + size);
    free(data);
    return out;
}

// The synthetic images of the default options, made once per test program.
inline const std::array<std::vector<uint8_t>, 22>& test_images() {
    static std::array<std::vector<uint8_t>, 22> images;
    static bool made = false;
    if (!made) {
        EXPECT_EQ(synthetic_images(SyntheticSetOptions{}, images), "");
        made = true;
    }
    return images;
}

inline int found_count(const RomSet& set) {
    return rom_image_count - rom_set_missing(set, nullptr, 0);
}

// A test with an allocated RomSet.
class RomSetTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(rom_set_alloc(set), 0); }
    void TearDown() override { rom_set_free(set); }
    // Forget every stored image, keeping the buffers.
    void clear_found() {
        for (uint8_t& f : set.found)
            f = 0;
    }
    RomSet set{};
};
