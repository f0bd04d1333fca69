#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/host.h"
#include "tests/support/capture.h"

namespace {

struct Parsed {
    const char* error;
    HostOptions options;
};

Parsed parse(std::vector<std::string> args) {
    args.insert(args.begin(), "vorlane");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    static std::vector<std::string> keep; // the options point into the arguments
    keep = args;
    argv.clear();
    for (std::string& a : keep) argv.push_back(a.data());
    Parsed p;
    p.error = parse_command_line(int(argv.size()), argv.data(), p.options);
    return p;
}

} // namespace

TEST(CommandLine, Options) {
    Parsed p = parse({"--frames", "100", "--menu", "0", "--crt", "arcade", "--accuracy", "board",
                      "roms1", "--practice", "3", "--no-sound", "roms2", "--settings", "s.ini"});
    ASSERT_EQ(p.error, nullptr);
    EXPECT_EQ(p.options.frames_limit, 100);
    EXPECT_EQ(p.options.menu_frame, 0);
    EXPECT_EQ(p.options.shot_frame, -1);
    EXPECT_EQ(p.options.crt_override, 2);
    EXPECT_EQ(p.options.accuracy_override, 1);
    EXPECT_EQ(p.options.practice_option, 3);
    EXPECT_TRUE(p.options.no_sound);
    EXPECT_FALSE(p.options.hidden);
    EXPECT_STREQ(p.options.rom_path_argument, "roms2"); // the last one wins
    EXPECT_STREQ(p.options.settings_path, "s.ini");

    Parsed q = parse({"--shot", "10", "s.bmp", "--crt", "tv", "--accuracy", "exact", "--practice",
                      "6", "-x", "--frames"});
    ASSERT_EQ(q.error, nullptr);
    EXPECT_EQ(q.options.shot_frame, 10);
    EXPECT_STREQ(q.options.shot_path, "s.bmp");
    EXPECT_TRUE(q.options.hidden);
    EXPECT_EQ(q.options.crt_override, -1);
    EXPECT_EQ(q.options.accuracy_override, 0);
    EXPECT_EQ(q.options.practice_option, 0);
    EXPECT_EQ(q.options.frames_limit, -1); // a missing value is not recognised
    EXPECT_EQ(q.options.rom_path_argument, nullptr);

    Parsed r = parse({"--shot", "10"}); // needs both values
    EXPECT_EQ(r.error, nullptr);
    EXPECT_EQ(r.options.shot_frame, -1);
    EXPECT_FALSE(r.options.hidden);
}

TEST(CommandLine, NegativeOrNonNumericCountsAreRefused) {
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"--frames", "-1"}, {"--frames", "ten"}, {"--frames", ""}, {"--menu", "5x"},
             {"--shot", "-3", "a.bmp"}, {"--frames", "2147483648"}, {"--menu", "+4"}}) {
        Parsed p = parse(args);
        ASSERT_NE(p.error, nullptr) << args[0] << " " << args[1];
        EXPECT_NE(std::string(p.error).find(args[0]), std::string::npos) << p.error;
    }
    EXPECT_EQ(parse({"--frames", "2147483647"}).options.frames_limit, 2147483647);
}

TEST(CommandLine, OptionsItDoesNotTakeAreNamedAndIgnored) {
    capture_stderr();
    Parsed p = parse({"--help", "roms", "-x", "--frames", "9", "--record"});
    std::string err = captured_stderr();
    EXPECT_EQ(p.error, nullptr);
    EXPECT_EQ(err, "vorlane: ignoring unknown option --help\n"
                   "vorlane: ignoring unknown option -x\n"
                   "vorlane: ignoring option --record without its value\n");
    EXPECT_STREQ(p.options.rom_path_argument, "roms");
    EXPECT_EQ(p.options.frames_limit, 9);
    EXPECT_EQ(p.options.record_path, nullptr);
}

// A value the program does not know keeps what the option gives it and is named on standard
// error in one line with the values it takes; a known value says nothing.
TEST(CommandLine, UnknownModeValuesAreNamedWithTheAcceptedOnes) {
    struct Case {
        std::vector<std::string> args;
        int32_t crt, accuracy, practice;
        std::string said;
    };
    const Case cases[] = {
        {{"--crt", "nope"}, -1, -1, 0,
         "vorlane: --crt nope is not a CRT mode (off, scanlines, arcade, pvm); "
         "the setting stays\n"},
        {{"--crt", "pvm"}, 3, -1, 0, ""},
        {{"--crt", "off"}, 0, -1, 0, ""},
        {{"--crt", "arcade", "--crt", "PVM"}, 2, -1, 0,
         "vorlane: --crt PVM is not a CRT mode (off, scanlines, arcade, pvm); the setting stays\n"},
        {{"--accuracy", "x"}, -1, 0, 0,
         "vorlane: --accuracy x is not an accuracy mode (board, mame); mame is used\n"},
        {{"--accuracy", "board"}, -1, 1, 0, ""},
        {{"--accuracy", "mame"}, -1, 0, 0, ""},
        {{"--practice", "99"}, -1, -1, 0,
         "vorlane: --practice 99 is not a stage (1, 2, 3, 4, 5); there is no practice start\n"},
        {{"--practice", "0"}, -1, -1, 0,
         "vorlane: --practice 0 is not a stage (1, 2, 3, 4, 5); there is no practice start\n"},
        {{"--practice", "5"}, -1, -1, 5, ""},
        {{"--practice", "1"}, -1, -1, 1, ""},
    };
    for (const Case& c : cases) {
        capture_stderr();
        Parsed p = parse(c.args);
        std::string said = captured_stderr();
        ASSERT_EQ(p.error, nullptr);
        EXPECT_EQ(said, c.said) << c.args[1];
        EXPECT_EQ(p.options.crt_override, c.crt) << c.args[1];
        EXPECT_EQ(p.options.accuracy_override, c.accuracy) << c.args[1];
        EXPECT_EQ(p.options.practice_option, c.practice) << c.args[1];
    }
}

// A name of the "--menu-keys" list that is no SDL key name is named, each on its line, as the
// other options' wrong values are; the list is kept whole and its other names are pressed. The
// names go as the menu frame splits them (at commas, an empty one being none) and as SDL takes
// them (in any letter case).
TEST(CommandLine, MenuKeyNamesThatAreNoKeysAreNamed) {
    auto no_key = [](const char* name) {
        return std::string("vorlane: --menu-keys ") + name +
               " is not a key name (SDL's names, such as Down, Return, Escape); it is not "
               "pressed\n";
    };
    const struct {
        const char* list;
        std::string said;
    } cases[] = {
        {"Dwon", no_key("Dwon")},
        {"Down", ""},
        {"Down,Dwon,Return", no_key("Dwon")},
        {"Down,Return,Escape", ""},
        {"Dwon,Retrun", no_key("Dwon") + no_key("Retrun")},
        {"down,RETURN,Keypad Enter", ""},
        {"", ""},
        {",Down,,", ""},
        {"Down ", no_key("Down ")},
    };
    for (const auto& c : cases) {
        capture_stderr();
        Parsed p = parse({"--menu-keys", c.list});
        std::string said = captured_stderr();
        EXPECT_EQ(p.error, nullptr) << c.list;
        EXPECT_EQ(said, c.said) << c.list;
        EXPECT_STREQ(p.options.menu_keys, c.list);
    }
}

// An option followed by another option takes it as its value, as the table of options has it,
// and says so: the option taken does not act ("--record --frames 10" records into "--frames",
// with no frame limit, and 10 is the ROM path). A plain value, one beginning with a single
// dash among them, says nothing. A count that is an option is no count and is refused.
TEST(CommandLine, AnOptionTakenAsAValueIsNamed) {
    using Text = const char* HostOptions::*;
    struct Case {
        std::vector<std::string> args;
        Text field; // where the value went (null: a mode, or nowhere)
        const char* value;
        std::string said;
        bool refused = false;
    };
    auto taken = [](const char* value, const char* option) {
        return std::string("vorlane: ") + value + " was taken as the value of " + option + "\n";
    };
    const Case cases[] = {
        {{"--record", "--frames", "10"}, &HostOptions::record_path, "--frames",
         taken("--frames", "--record")},
        {{"--record", "take.mp4"}, &HostOptions::record_path, "take.mp4", ""},
        {{"--record", "-take.mp4"}, &HostOptions::record_path, "-take.mp4", ""},
        {{"--settings", "--hidden"}, &HostOptions::settings_path, "--hidden",
         taken("--hidden", "--settings")},
        {{"--settings", "s.ini"}, &HostOptions::settings_path, "s.ini", ""},
        {{"--inputs", "--no-sound"}, &HostOptions::inputs_path, "--no-sound",
         taken("--no-sound", "--inputs")},
        {{"--inputs", "r.inp"}, &HostOptions::inputs_path, "r.inp", ""},
        {{"--shot", "5", "--hidden"}, &HostOptions::shot_path, "--hidden",
         taken("--hidden", "--shot")},
        {{"--shot", "5", "s.bmp"}, &HostOptions::shot_path, "s.bmp", ""},
        {{"--menu-keys", "--no-sound"}, &HostOptions::menu_keys, "--no-sound",
         taken("--no-sound", "--menu-keys") +
             "vorlane: --menu-keys --no-sound is not a key name (SDL's names, such as Down, "
             "Return, Escape); it is not pressed\n"},
        {{"--menu-keys", "-,Return"}, &HostOptions::menu_keys, "-,Return", ""},
        {{"--practice", "--hidden"}, nullptr, nullptr,
         taken("--hidden", "--practice") +
             "vorlane: --practice --hidden is not a stage (1, 2, 3, 4, 5); there is no "
             "practice start\n"},
        {{"--practice", "2"}, nullptr, nullptr, ""},
        {{"--accuracy", "--no-sound"}, nullptr, nullptr,
         taken("--no-sound", "--accuracy") +
             "vorlane: --accuracy --no-sound is not an accuracy mode (board, mame); mame is "
             "used\n"},
        {{"--accuracy", "board"}, nullptr, nullptr, ""},
        {{"--crt", "--hidden"}, nullptr, nullptr,
         taken("--hidden", "--crt") +
             "vorlane: --crt --hidden is not a CRT mode (off, scanlines, arcade, pvm); the "
             "setting stays\n"},
        {{"--crt", "pvm"}, nullptr, nullptr, ""},
        {{"--frames", "--hidden"}, nullptr, nullptr, "", true},
        {{"--menu", "--hidden"}, nullptr, nullptr, "", true},
        {{"--shot", "--hidden", "s.bmp"}, nullptr, nullptr, "", true},
        {{"--frames", "7"}, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        capture_stderr();
        Parsed p = parse(c.args);
        std::string said = captured_stderr();
        EXPECT_EQ(said, c.said) << line;
        EXPECT_EQ(p.error != nullptr, c.refused) << line;
        if (c.field) {
            EXPECT_STREQ(p.options.*c.field, c.value) << line;
        }
        // The options taken as values do not act.
        EXPECT_EQ(p.options.hidden, c.args[0] == "--shot" && !c.refused) << line;
        EXPECT_FALSE(p.options.no_sound) << line;
        EXPECT_EQ(p.options.frames_limit, c.args[0] == "--frames" && !c.refused ? 7 : -1)
            << line;
    }
    // The value after a taken option is the ROM path.
    capture_stderr();
    Parsed p = parse({"--record", "--frames", "10"});
    captured_stderr();
    EXPECT_STREQ(p.options.rom_path_argument, "10");
}

TEST(StartUp, PathsThatDoNotFitEndTheStartUp) {
    auto h = std::make_unique<HostState>();
    // The longest folder whose files all fit: "/vorlane.ini" and "/replays" add 12 characters.
    std::string fits = "/" + std::string(1023 - 12 - 1, 'f');
    EXPECT_EQ(derive_paths(*h, (fits + "/").c_str()), nullptr);
    EXPECT_EQ(std::string(h->base_path), fits);
    EXPECT_EQ(std::string(h->settings_path), fits + "/vorlane.ini");
    EXPECT_EQ(std::string(h->replays_dir), fits + "/replays");
    EXPECT_EQ(std::string(h->states_dir), fits + "/states");
    EXPECT_EQ(std::string(h->top_score_path), fits + "/vorlane.hi");

    std::string longer = fits + "g";
    const char* error = derive_paths(*h, longer.c_str());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(std::string(error), "the program folder's path is too long for its files: " + longer);
    std::string beyond(2000, 'b');
    EXPECT_NE(derive_paths(*h, beyond.c_str()), nullptr);

    // A settings file named on the command line fits or ends the start-up itself.
    std::string settings(1023, 's');
    h->options.settings_path = settings.c_str();
    EXPECT_EQ(derive_paths(*h, "/opt/vorlane"), nullptr);
    EXPECT_EQ(std::string(h->settings_path), settings);
    settings += "s";
    h->options.settings_path = settings.c_str();
    error = derive_paths(*h, "/opt/vorlane");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(std::string(error), "the settings file's path is too long: " + settings);
}

TEST(Pacing, SleepSpinAndResynchronise) {
    const double f = 58000.0; // 1,000 ticks a frame, 58 ticks a millisecond
    struct Case {
        uint64_t deadline, now;
        uint64_t next;
        uint32_t sleep_ms;
        bool spin;
    } cases[] = {
        {10000, 10000, 11000, 16, true},  // a whole frame early: sleep 17.2 - 1 ms, then spin
        {10000, 10800, 11000, 2, true},   // 3.4 ms early: sleep 2 ms
        {10000, 10870, 11000, 0, true},   // 2.2 ms early... still above 2: sleep 1
        {10000, 10900, 11000, 0, true},   // 1.7 ms early: spin only
        {10000, 11000, 11000, 0, false},  // on time
        {10000, 15000, 11000, 0, false},  // exactly four frames late: keep catching up
        {10000, 15001, 15001, 0, false},  // more than four: the deadline is reset to now
    };
    cases[2].sleep_ms = 1;
    for (const Case& c : cases) {
        PacingDecision d = pacing_decide(c.deadline, c.now, f);
        EXPECT_EQ(d.deadline, c.next) << c.now;
        EXPECT_EQ(d.sleep_ms, c.sleep_ms) << c.now;
        EXPECT_EQ(d.spin, c.spin) << c.now;
    }
    // The period is rounded to whole ticks: 1,000,000,000 / 58 = 17,241,379.3.
    EXPECT_EQ(pacing_decide(0, 0, 1e9).deadline, 17241379u);
}
