// Helpers of the ROM set tests: temporary folders and installed tools (tests/support), reading
// files, the test images and a RomSet fixture.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "romset/internal.h"
#include "romset/romset.h"
#include "tests/support/run_program.h"
#include "tests/support/synthetic_set.h"
#include "tests/support/temp_folder.h"

// Descrambles a whole region in place.
inline void descramble(std::vector<uint8_t>& region, const DescrambleTables& tables) {
    std::vector<uint8_t> work(region.size());
    descramble_region(region.data(), region.size(), tables, work.data());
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
