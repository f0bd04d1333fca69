// The replay and state file readers on files as they come from disk: what the writers make
// reads back whole, edges of the line buffer and of the last line, and paths that are no files.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "host/replays.h"
#include "tests/support/synthetic_set.h"
#include "tests/support/temp_folder.h"

namespace {

void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<ReplayEvent> read_events(const std::string& path, const char** error = nullptr) {
    ReplayEvents list;
    const char* e = replay_file_read(path.c_str(), list);
    if (error) *error = e;
    std::vector<ReplayEvent> events(list.events, list.events + list.count);
    free(list.events);
    return events;
}

} // namespace

TEST(ReplayFile, WrittenEventsReadBackWhole) {
    TempFolder scratch("vorlane_readers");
    ASSERT_FALSE(scratch.path.empty());
    std::string path = scratch / "r.inp";
    const ReplayEvent written[] = {{-1, "DSW", 0x7FFF},       {0, "SYSTEM", 0x0007},
                                   {INT32_MAX, "DSW3", 0x00FE}, {INT32_MIN, "INPUTS", 0x0000},
                                   {42, "FIFTEEN_LETTERS", 0xFFFF}};
    FILE* f = fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    for (const ReplayEvent& e : written)
        EXPECT_TRUE(replay_write_event(f, e.frame, e.kind, e.value));
    ASSERT_EQ(fclose(f), 0);
    const char* error = "not read";
    std::vector<ReplayEvent> events = read_events(path, &error);
    EXPECT_EQ(error, nullptr);
    ASSERT_EQ(events.size(), std::size(written));
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].frame, written[i].frame) << i;
        EXPECT_STREQ(events[i].kind, written[i].kind) << i;
        EXPECT_EQ(events[i].value, written[i].value) << i;
    }
}

// A line is written or said not to be: a full disk (/dev/full, taking each line at once)
// fails the write, which ends the live log.
TEST(ReplayFile, AWriteThatFailsIsSaidSo) {
    TempFolder scratch("vorlane_readers");
    ASSERT_FALSE(scratch.path.empty());
    struct Case {
        std::string path;
        bool written;
    } cases[] = {{scratch / "r.inp", true}, {"/dev/full", false}};
    for (const Case& c : cases) {
        FILE* f = fopen(c.path.c_str(), "w");
        ASSERT_NE(f, nullptr) << c.path;
        setvbuf(f, nullptr, _IONBF, 0);
        EXPECT_EQ(replay_write_event(f, 12, "INPUTS", 0xFFFE), c.written) << c.path;
        fclose(f);
    }
}

TEST(ReplayFile, LineEdges) {
    TempFolder scratch("vorlane_readers");
    ASSERT_FALSE(scratch.path.empty());
    std::string path = scratch / "r.inp";
    std::string line = "5 INPUTS 1234";
    std::string fits = line + std::string(255 - line.size(), ' ');  // 255 characters: taken
    std::string too_long = line + std::string(256 - line.size(), ' '); // 256: skipped whole
    struct Case {
        std::string text;
        std::vector<int32_t> frames; // of the events taken
    } cases[] = {
        {"1 INPUTS FFFE\n2 INPUTS FFFD", {1, 2}},             // a last line without its line end
        {"1 INPUTS FFFE\r\n2 SYSTEM 6\r\n", {1, 2}},          // CR LF line ends
        {fits + "\n7 DSW3 FE\n", {5, 7}},
        {too_long + "\n7 DSW3 FE\n", {7}},
        {too_long, {}},
        {std::string("3 INP\0UTS FFFE\n4 DSW 1\n", 23), {4}}, // a NUL ends the line's text
        {"", {}},
        {"\n\n\n", {}},
    };
    for (const Case& c : cases) {
        write_bytes(path, c.text);
        const char* error = "not read";
        std::vector<ReplayEvent> events = read_events(path, &error);
        EXPECT_EQ(error, nullptr);
        std::vector<int32_t> frames;
        for (const ReplayEvent& e : events) frames.push_back(e.frame);
        EXPECT_EQ(frames, c.frames) << c.text.substr(0, 40);
    }
}

TEST(ReplayFile, AFolderOrNothingIsNoReplay) {
    TempFolder scratch("vorlane_readers");
    ASSERT_FALSE(scratch.path.empty());
    struct Case {
        std::string path;
        const char* error;
    };
    for (const Case& c : {Case{scratch.path, replay_not_regular},
                          Case{scratch / "none.inp", "cannot read"}}) {
        const char* error = nullptr;
        EXPECT_TRUE(read_events(c.path, &error).empty());
        EXPECT_STREQ(error, c.error) << c.path;
    }
}

TEST(StateFile, WrittenStateReadsBackIntoItsRecord) {
    TempFolder scratch("vorlane_readers");
    ASSERT_FALSE(scratch.path.empty());
    std::string path = scratch / "s.state";
    static SoundBoard board, image;
    // The synthetic sound program: its reset vector leads to the translated driver, so the
    // saved board is one the board can run from.
    static std::vector<uint8_t> program = idle_sound_program();
    static uint8_t samples[2][sound_sample_rom_size];
    SoundRegions regions = {program.data(), samples[0], samples[1]};
    soundboard_init(&board, &regions);
    InputLogEntry entries[] = {{0, 1, 0x0007}, {0, 2, 0x00FF}, {12, 0, 0xFFEF}, {12, 1, 0x0006},
                               {99, 0, 0xFFFF}};
    InputLog log = {};
    log.dip_word = 0x7CFF;
    log.entries = entries;
    log.count = log.capacity = std::size(entries);
    ASSERT_EQ(state_save(path.c_str(), log, board, 100, 1, 0xC0FFEE), nullptr);

    StateFile state;
    ASSERT_EQ(state_file_read(path.c_str(), 0xC0FFEE, image, state), nullptr);
    EXPECT_EQ(state.frames, 100u);
    EXPECT_EQ(state.accuracy, 1);
    EXPECT_EQ(state.dip_word, 0x7CFF);
    ASSERT_EQ(state.count, std::size(entries));
    for (size_t i = 0; i < std::size(entries); ++i) {
        EXPECT_EQ(state.entries[i].frame, entries[i].frame) << i;
        EXPECT_EQ(state.entries[i].kind, entries[i].kind) << i;
        EXPECT_EQ(state.entries[i].value, entries[i].value) << i;
    }
    free(state.entries);
    // The image is the board's record with its host pointers cleared.
    SoundBoard expected;
    soundboard_save_image(&board, &expected);
    EXPECT_EQ(memcmp(&image, &expected, sizeof image), 0);

    // Another ROM set's checksum, or a folder in the file's place: refused, nothing kept.
    for (const std::string& p : {path, scratch.path}) {
        StateFile refused;
        refused.entries = entries; // whatever it held before
        EXPECT_NE(state_file_read(p.c_str(), p == path ? 0xC0FFEF : 0xC0FFEE, image, refused),
                  nullptr)
            << p;
        EXPECT_EQ(refused.entries, nullptr);
        EXPECT_EQ(refused.count, 0u);
    }
}
