#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "board/m68k.h"
#include "host/host.h"
#include "host/replays.h"
#include "host/services.h"
#include "tests/host/replays_support.h"

TEST(ReplayParse, LineForms) {
    struct Case {
        const char* line;
        bool ok;
        int32_t frame;
        const char* kind;
        uint16_t value;
    } cases[] = {
        {"-1 DSW 7FFF\n", true, -1, "DSW", 0x7FFF},
        {"12 INPUTS FF6F\r\n", true, 12, "INPUTS", 0xFF6F}, // a CRLF line end
        {"5 SYSTEM 0006", true, 5, "SYSTEM", 0x0006},
        {"7 INPUTS 1FFFF\n", true, 7, "INPUTS", 0xFFFF},     // low 16 bits stored
        {"7 INPUTS 123456789ABCDEF\n", true, 7, "INPUTS", 0xCDEF},
        {"9 DSW3 0x7F\n", true, 9, "DSW3", 0x007F},
        {"3 FOO 1\n", true, 3, "FOO", 1},                    // stored, ignored when applied
        {"2147483647 INPUTS 0\n", true, 2147483647, "INPUTS", 0},
        {"2147483648 INPUTS 0\n", false, 0, "", 0},          // beyond a 32-bit frame
        {"99999999999999999999 INPUTS 0\n", false, 0, "", 0},
        {"1 ABCDEFGHIJKLMNOP 1\n", false, 0, "", 0},         // a kind of 16 characters
        {"1 ABCDEFGHIJKLMNO 1\n", true, 1, "ABCDEFGHIJKLMNO", 1},
        {"# 5 INPUTS 0000\n", false, 0, "", 0},
        {"\n", false, 0, "", 0},
        {"\r\n", false, 0, "", 0},
        {"5 INPUTS\n", false, 0, "", 0},
        {"5 INPUTS zz\n", false, 0, "", 0},
        {"x 5 INPUTS 0\n", false, 0, "", 0},
    };
    for (const Case& c : cases) {
        ReplayEvent e = {};
        ASSERT_EQ(replay_parse_line(c.line, e), c.ok) << c.line;
        if (!c.ok) continue;
        EXPECT_EQ(e.frame, c.frame) << c.line;
        EXPECT_STREQ(e.kind, c.kind) << c.line;
        EXPECT_EQ(e.value, c.value) << c.line;
    }
}

TEST(ReplayRead, FileOrderCommentsAndLongLines) {
    TempFolder tmp;
    ASSERT_FALSE(tmp.path.empty());
    const std::string& dir = tmp.path;
    std::string path = dir + "/r.inp";
    std::string long_comment = "#" + std::string(300, 'x') + " 4 INPUTS 0000\n";
    replay_test::write_text(path, "# header\n\n-1 DSW 7EFF\r\n" + long_comment +
                         "5 INPUTS FFFE\n5 INPUTS FFFD\n6 SYSTEM 0006\n");
    ASSERT_EQ(replay_read(path.c_str()), nullptr);
    EXPECT_TRUE(host.replay_loaded);
    // The rest of the over-long comment is no event: frame 4 changes nothing below.
    host.host_frame_counter = 0;
    board_state.inputs_word = 0xFFFF;
    replay_apply_leading_events();
    EXPECT_EQ(board_state.dsw_word, 0x7EFF);
    struct Step {
        uint64_t frame;
        uint16_t inputs, system;
    } steps[] = {{0, 0xFFFF, 0x0007},
                 {4, 0xFFFF, 0x0007},
                 {5, 0xFFFD, 0x0007},
                 {6, 0xFFFD, 0x0006}};
    board_state.system_word = 0x0007;
    for (const Step& s : steps) {
        host.host_frame_counter = s.frame;
        replay_apply_due_events();
        EXPECT_EQ(board_state.inputs_word, s.inputs) << s.frame; // the later line wins
        EXPECT_EQ(board_state.system_word, s.system) << s.frame;
    }
    // A file of only a comment is read whole, with no event: it replaces the replay above, and
    // playing it from its reset changes no word. A file with one event changes its word.
    struct Next {
        const char* what;
        const char* text;
        uint16_t inputs, system; // after eight frames from words 1234 and 0003
    } nexts[] = {
        {"only a comment", "# only a comment\n\n", 0x1234, 0x0003},
        {"a comment and an event", "# a comment\n3 INPUTS 00FF\n", 0x00FF, 0x0003},
    };
    for (const Next& n : nexts) {
        SCOPED_TRACE(n.what);
        replay_test::write_text(path, n.text);
        ASSERT_EQ(replay_read(path.c_str()), nullptr);
        EXPECT_TRUE(host.replay_loaded);
        board_state.inputs_word = 0x1234;
        board_state.system_word = 0x0003;
        replay_apply_leading_events(); // as at the board reset that starts it
        for (host.host_frame_counter = 0; host.host_frame_counter < 8; ++host.host_frame_counter)
            replay_apply_due_events();
        EXPECT_EQ(board_state.inputs_word, n.inputs);
        EXPECT_EQ(board_state.system_word, n.system);
        // The first file again, so that the next row starts from a replay with events.
        replay_test::write_text(path, "-1 DSW 7EFF\n5 INPUTS FFFD\n6 SYSTEM 0006\n");
        ASSERT_EQ(replay_read(path.c_str()), nullptr);
    }
    EXPECT_NE(replay_read((dir + "/none.inp").c_str()), nullptr);
    EXPECT_FALSE(host.replay_loaded);
    replay_drop_loaded();
}

TEST(ReplayList, NamesDescriptionsAndOrder) {
    struct Case {
        const char* name;
        const char* label;
        const char* detail;
    } cases[] = {
        {"20261215-043007-board-0095", "12-15 04:30", "BOARD 01:35"},
        {"20261215-043007-mame", "12-15 04:30", "MAME 00:00"},
        {"my favourite replay", "my favourite re", "REPLAY"},
    };
    for (const Case& c : cases) {
        char label[16], detail[16];
        replay_describe(c.name, label, sizeof label, detail, sizeof detail);
        EXPECT_STREQ(label, c.label);
        EXPECT_STREQ(detail, c.detail);
    }
    tm local = {};
    local.tm_year = 126, local.tm_mon = 11, local.tm_mday = 15, local.tm_hour = 4, local.tm_min = 5;
    char name[256];
    replay_kept_name(name, sizeof name, "r", local, 1, 30); // 30 frames: 1 second at least
    EXPECT_STREQ(name, "r/20261215-040500-board-0001.inp");
    replay_kept_name(name, sizeof name, "r", local, 0, 58 * 75);
    EXPECT_STREQ(name, "r/20261215-040500-mame-0075.inp");

    TempFolder tmp;
    ASSERT_FALSE(tmp.path.empty());
    const std::string& dir = tmp.path;
    for (int i = 0; i < 25; ++i)
        replay_test::write_text(dir + "/2026010" + std::to_string(i % 10) + "-" +
                                    std::to_string(100000 + i) + ".inp",
                                "");
    replay_test::write_text(dir + "/notes.txt", "");
    char names[replay_list_max][replay_name_size];
    int n = replay_list_scan(dir.c_str(), names, replay_list_max);
    EXPECT_EQ(n, 20);
    for (int i = 1; i < n; ++i) EXPECT_GT(std::string(names[i - 1]), std::string(names[i]));
}

// A kept name has room for 63 characters before its ".inp": longer names, and a bare ".inp",
// stay out of the list, and a listed name that is not a kept one is labelled by its first 15.
TEST(ReplayList, NamesOfUpTo63CharactersBeforeTheSuffixAreListed) {
    struct Case {
        char letter;
        size_t length; // before ".inp"
        bool listed;
    };
    const Case cases[] = {{'-', 0, false}, {'a', 1, true},   {'b', 62, true},
                          {'c', 63, true}, {'d', 64, false}, {'e', 65, false},
                          {'f', 200, false}};
    TempFolder tmp;
    ASSERT_FALSE(tmp.path.empty());
    std::set<std::string> want;
    for (const Case& c : cases) {
        std::string name(c.length, c.letter);
        replay_test::write_text(tmp.path + "/" + name + ".inp", "");
        if (c.listed) want.insert(name);
    }
    char names[replay_list_max][replay_name_size];
    int n = replay_list_scan(tmp.path.c_str(), names, replay_list_max);
    std::set<std::string> got;
    for (int i = 0; i < n; ++i) got.insert(names[i]);
    EXPECT_EQ(got, want);
    char label[16], detail[16];
    replay_describe(std::string(63, 'c').c_str(), label, sizeof label, detail, sizeof detail);
    EXPECT_STREQ(label, "ccccccccccccccc");
    EXPECT_STREQ(detail, "REPLAY");
}
