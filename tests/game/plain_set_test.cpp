// The whole program on a set that make_synthetic_set writes without a sound option: the tool's
// default sound program is the idle one, so the program runs its frames and ends normally. The
// set's program is the readable set's attract program, given to the tool as a file (a random
// or zeroed program jumps into no code at once).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/host/program_support.h"
#include "tests/support/readable_set.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(PlainSyntheticSet, TheProgramRunsItsFrames) {
    TempFolder folder("plain_set");
    ASSERT_FALSE(folder.path.empty());
    std::vector<uint8_t> image = readable_program();
    write_text(folder / "program.bin", std::string(image.begin(), image.end()));
    ASSERT_EQ(run_program({MAKE_SYNTHETIC_SET_PROGRAM, "--program", folder / "program.bin",
                           folder / "set"}),
              0);
    // The program runs from a folder of its own, where it keeps its top score and replays.
    std::filesystem::create_directories(folder / "program");
    std::string program = folder / "program/vorlane";
    std::error_code ec;
    std::filesystem::copy_file(VORLANE_PROGRAM, program, ec);
    ASSERT_FALSE(ec) << ec.message();
    write_text(folder / "x.ini", "[game]\ncheck_updates = off\n[video]\npanels = off\n");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EQ(run_program({program, "--hidden", "--no-sound", "--settings", folder / "x.ini",
                           "--frames", "240", folder / "set"}),
              0);
}

} // namespace
