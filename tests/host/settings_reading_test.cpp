// The settings file read: values, their limits and refusals, bindings, the files that are not
// read, and the files a save may not write over.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "host/settings.h"
#include "tests/host/file_state.h"
#include "tests/host/settings_support.h"
#include "tests/support/bounded_child.h"
#include "tests/support/capture.h"
#include "tests/support/temp_folder.h"

using namespace settings_support;

TEST(Settings, OutOfRangeAndMalformedValuesLeaveFieldsAsTheyWere) {
    struct Case {
        const char* text;
        int32_t Settings::*field;
        int32_t expected;
    } cases[] = {
        {"[window]\nscale = 0\n", &Settings::scale, 3},
        {"[window]\nscale = 9\n", &Settings::scale, 3},
        {"[window]\nscale = 8\n", &Settings::scale, 8},
        {"[window]\nscale = 4294967297\n", &Settings::scale, 3}, // would wrap to 1
        {"[window]\nscale = -4294967295\n", &Settings::scale, 3},
        // A number that is not wholly one is no value: the field keeps what it held.
        {"[window]\nscale = 5x\n", &Settings::scale, 3},
        {"[window]\nscale = 5\n", &Settings::scale, 5},
        {"[window]\nscale = +5\n", &Settings::scale, 5},
        {"[window]\nscale = 1e2\n", &Settings::scale, 3},
        {"[window]\nscale = 4 2\n", &Settings::scale, 3},
        {"[window]\nscale = 5.0\n", &Settings::scale, 3},
        {"[sound]\nvolume = 0x30\n", &Settings::volume, 100}, // would mute as 0
        {"[sound]\nvolume = 30%\n", &Settings::volume, 100},
        {"[sound]\nvolume = 30\n", &Settings::volume, 30},
        {"[sound]\nlatency = 80ms\n", &Settings::latency, 50},
        {"[gamepad]\nstick_deadzone = 40 percent\n", &Settings::stick_deadzone, 30},
        {"[sound]\nvolume = loud\n", &Settings::volume, 100},
        {"[sound]\nvolume = max\n", &Settings::volume, 100},
        {"[sound]\nvolume =\n", &Settings::volume, 100},
        {"[sound]\nvolume = -\n", &Settings::volume, 100},
        {"[sound]\nvolume = 0\n", &Settings::volume, 0}, // a 0 written is a 0
        {"[window]\nscale = big\n", &Settings::scale, 3},
        {"[gamepad]\nstick_deadzone = wide\n", &Settings::stick_deadzone, 30},
        {"[sound]\nlatency = soon\n", &Settings::latency, 50},
        {"[sound]\nlatency = 14\n", &Settings::latency, 50},
        {"[sound]\nlatency = 15\n", &Settings::latency, 15},
        {"[gamepad]\nstick_deadzone = 81\n", &Settings::stick_deadzone, 30},
        {"[gamepad]\nstick_deadzone = 5\n", &Settings::stick_deadzone, 5},
        {"[video]\ncrt = PVM\n", &Settings::crt, 3},
        {"[video]\ncrt = tv\n", &Settings::crt, 0},
        {"[video]\nscaling = Integer\n", &Settings::scaling, 1},
        {"[video]\nsync = display\n", &Settings::sync, 1},
        {"[game]\naccuracy = exact\n", &Settings::accuracy, 0},
        {"volume = 10\n[sound]\n", &Settings::volume, 100},          // before any section
        {"[game]\n[sound\nvolume = 10\n", &Settings::volume, 100},   // no closing bracket
        {"[sound]\nvolume 10\n", &Settings::volume, 100},            // no equals sign
        {"[window]\nvolume = 10\n", &Settings::volume, 100},         // wrong section
        {"[sound]\n; volume = 10\n# volume = 10\n", &Settings::volume, 100},
        {"  [ SOUND ] trailing\n  VOLUME   =   40  \n", &Settings::volume, 40},
        {"[window]\nstate_slot = 5\n[game]\nstate_slot = 5\n", &Settings::state_slot, 1},
    };
    for (const Case& c : cases) {
        Settings s = load_text(c.text);
        EXPECT_EQ(s.*c.field, c.expected) << c.text;
    }
}

// Whatever a file holds, its lines that parse are read. A save may write over it only when it
// is the program's own settings text: text (no control byte but the tab, CR and LF, NUL bytes
// only as one run up to the file's end, in any encoding but UTF-16) with no damaged header, and
// either the file beside the program or one that begins with the program's own first line,
// holds a setting that is read, or holds nothing but blanks, comments and whole headers of
// these settings' sections.
TEST(Settings, AFileIsTheProgramsOwnSettingsTextByItsBytesAndSections) {
    const std::string nul(1, '\0'), sound = "[sound]\nvolume = 40\n";
    const std::string long_header = "[" + std::string(settings_line_limit, 'x') + "\n";
    auto control = [](int line) {
        return "it is not text (line " + std::to_string(line) + " holds a control byte)";
    };
    const std::string utf16 = "it is UTF-16 text: save it as UTF-8";
    const char* none_of_these = "it holds none of these settings";
    const std::string line_2 = "its line 2 begins a section header but has no ']'";
    const std::string too_long_2 =
        "its line 2 begins a section header but is longer than 4096 characters";
    const std::string no_open_2 = "its line 2 has a ']' but no '[' to begin a section header";
    const std::string bom = "\xEF\xBB\xBF";
    struct Case {
        std::string text;
        int32_t volume;
        std::string given;  // why a save may not write it as the --settings file; "" when it may
        std::string beside; // the same, as the file beside the program
    } cases[] = {
        {sound, 40, "", ""},
        {"[sound]\n", 100, "", ""},
        {"[SOUND]\n", 100, "", ""},
        {"[my own notes]\n", 100, none_of_these, ""},
        {"[my own notes]\n" + sound, 40, "its line 1 is not read", ""},
        // A header: the rest of its line is not read, and only a comment there makes it a
        // section of these settings for the save (a reference link of notes does not).
        {"[sound] volume = 40\n", 100, none_of_these, ""},
        {"[video]: https://example.org/run.mp4\n[game]: https://example.org/rules\n", 100,
         none_of_these, ""},
        {"[video]: https://example.org/run.mp4\n" + sound, 40, "its line 1 is not read", ""},
        {"[sound] ; mine\nvolume = 40\n", 40, "", ""},
        {"[sound]  # mine\nvolume = 40\n", 40, "", ""},
        {"[sound] \t\nvolume = 40\n", 40, "", ""},
        {"[keyboard]\np1_shot = Space\n", 100, "", ""},
        {"", 100, "", ""},
        {"\n  \r\n\t\n", 100, "", ""},
        {"\xEF\xBB\xBF\n\xEF\xBB\xBF  \n", 100, "", ""}, // marks alone: blank
        {"volume = 40\n", 100, none_of_these, ""},            // a setting under no section
        // The program's own first line, comments alone, headers of these sections alone.
        {"; Vorlane Trevik settings\n# mine\n", 100, "", ""},
        {"\n  ; Vorlane Trevik settings  \n[input]\njoystick = 1\n", 100, "", ""},
        {"; Vorlane Trevik settings, mine\n[input]\njoystick = 1\n", 100, none_of_these, ""},
        {"# mine\n; Vorlane Trevik settings\n[input]\njoystick = 1\n", 100, none_of_these, ""},
        {"; mine\n# mine\n", 100, "", ""},
        {"[sound]\n[video] # mine\n; mine\n", 100, "", ""},
        // Another program's ini, whose sections are named as these or not: no line of it is
        // a setting read.
        {"[video]\nrenderer = opengl\n[input]\njoystick = 1\n", 100, none_of_these, ""},
        {"[input]\njoystick = 1\n", 100, none_of_these, ""},
        {"[sound]\nvolum = 30\n", 100, none_of_these, ""},
        {"[sound]\nvolume: 30\n", 100, none_of_these, ""},
        {"[sound]\nvolume = 0x30\n", 100, none_of_these, ""},
        {"[video]\ncrt = strongest\n", 100, none_of_these, ""},
        // One setting is read, but the line before it is not: the file is another's.
        {"[video]\nrenderer = opengl\ncrt = pvm\n", 100, "its line 2 is not read", ""},
        {"[files]\nrom = " + std::string(600, 'r') + "\n", 100, "", ""}, // a refused rom too
        {"Hello world\n", 100, none_of_these, ""},
        // A damaged header ends its section; reading goes on at the next whole one.
        {"[sound\nvolume = 40\n", 100, "its line 1 begins a section header but has no ']'",
         "its line 1 begins a section header but has no ']'"},
        {"[sound]\n[video\nvolume = 40\n", 100, line_2, line_2},
        {"[sound]\n[video\n" + sound, 40, line_2, line_2},
        {"[sound]\n[so" + nul + "und]\nvolume = 40\n", 100, control(2), control(2)},
        // A header beyond the line limit is damaged too, and so is a line that has a "]" but
        // no "=" and does not begin with "[" (a header that lost its "["): each ends its
        // section. A "]" in a setting is none.
        {"[sound]\n" + long_header + "volume = 40\n", 100, too_long_2, too_long_2},
        {"[sound]\n[video]" + std::string(settings_line_limit, ' ') + ";\nvolume = 40\n", 100,
         too_long_2, too_long_2},
        {"[sound]\nvideo]\nvolume = 40\n", 100, no_open_2, no_open_2},
        {"[sound]\n  video ] \nvolume = 40\n", 100, no_open_2, no_open_2},
        {"video]\n" + sound, 40, "its line 1 has a ']' but no '[' to begin a section header",
         "its line 1 has a ']' but no '[' to begin a section header"},
        {"[sound]\nvolume = 40\n[files]\nrom = /games]\n", 40, "", ""},
        {"[sound]\n; video]\nvolume = 40\n", 40, "", ""},
        // Byte-order marks, also after blanks and one after another, before a header.
        {"  " + bom + sound, 40, "", ""},
        {bom + bom + sound, 40, "", ""},
        {bom + " \t" + bom + sound, 40, "", ""},
        {sound + "\t" + bom + "[video]\nvolume = 30\n", 40, "its line 4 is not read", ""},
        {sound + bom + bom + "[video]\nvolume = 30\n", 40, "its line 4 is not read", ""},
        // Control bytes, named by their line.
        {"[so\x01und]\nvolume = 40\n", 100, control(1), control(1)},
        {"[sound]\nvolume = 40\x1b\n", 100, control(2), control(2)},
        {"[sound]\nvolume = 40\x7f\n", 100, control(2), control(2)},
        // The unit separator (0x1F) is the last control byte below the space.
        {sound + "; a\x1f b\n", 40, control(3), control(3)},
        {sound + "; a\x20\x7e\n", 40, "", ""},
        {"[sound]\n\n\n; fine\nvolume = 40\n\x0c\n", 40, control(6), control(6)},
        {"[sound]\nvolume =\t40\n", 40, "", ""},
        // NUL bytes: a line's text ends at the first; only one run up to the end is a crash's.
        {sound + nul + nul, 40, "", ""},
        {"[sound]\nvolume = 40" + nul + nul, 40, "", ""},
        {nul + nul + nul, 100, "", ""},
        {"[sound]\nvolume = 40" + nul + "\n", 40, control(2), control(2)},
        {"[sound]\nvolume = 40" + nul + "x" + nul, 40, control(2), control(2)},
        {"[sound]" + nul + "\nvolume = 40\n", 40, control(1), control(1)},
        {"[sound]" + nul + "volume = 40\nlatency = 80\n", 100, control(1), control(1)},
        // Bytes above 0x7F are text in any encoding: UTF-8, broken UTF-8, Latin-1.
        {sound + "; caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAE \xF4\x8F\xBF\xBF\n", 40, "", ""},
        {sound + "; \xC0\xAF\n", 40, "", ""},         // an overlong slash
        {sound + "; \xED\xA0\x80\n", 40, "", ""},     // a surrogate half
        {sound + "; \xE2\x82\n", 40, "", ""},         // cut short
        {sound + "; caf\xE9\n", 40, "", ""},          // Latin-1
        {"[files]\nrom = /spiele/r\xE4ume\n", 100, "", ""},
        // UTF-16, by its byte-order mark (its NUL bytes are control bytes too).
        {std::string("\xFF\xFE[\0s\0o\0u\0n\0d\0]\0\n\0", 18), 100, utf16, utf16},
        {std::string("\xFE\xFF\0[\0s\0o\0u\0n\0d\0]\0\n", 18), 100, utf16, utf16},
        {"\xFF\xFE", 100, utf16, utf16},
        {"\xFF\n" + sound, 40, "its line 1 is not read", ""}, // one byte of the mark is none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        TempFolder tmp;
        ASSERT_FALSE(tmp.path.empty());
        std::string path = tmp / "v.ini";
        write_file(path, c.text);
        Settings s = defaults();
        SettingsKept kept = {};
        capture_stderr(); // the lines not read are named
        EXPECT_EQ(settings_load(s, path.c_str(), nullptr, &kept), nullptr);
        captured_stderr();
        EXPECT_EQ(s.volume, c.volume);
        const char* given = settings_save_refusal(kept.form, false);
        const char* beside = settings_save_refusal(kept.form, true);
        EXPECT_EQ(given ? given : "", c.given);
        EXPECT_EQ(beside ? beside : "", c.beside);
        settings_kept_free(kept);
    }
}

// Files of random bytes, of every value, 64 KiB each: none is text a save may write over,
// neither given nor beside the program.
TEST(Settings, NoFileOfRandomBytesIsWrittenOver) {
    TempFolder tmp;
    ASSERT_FALSE(tmp.path.empty());
    std::string path = tmp / "v.ini";
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        std::mt19937 random(seed);
        std::string bytes(64 * 1024, '\0');
        for (char& b : bytes) b = char(random());
        write_file(path, bytes);
        Settings s = defaults();
        SettingsKept kept = {};
        capture_stderr(); // a rom line that happens to be too long is named
        EXPECT_EQ(settings_load(s, path.c_str(), nullptr, &kept), nullptr) << seed;
        captured_stderr();
        EXPECT_NE(settings_save_refusal(kept.form, false), nullptr) << seed;
        EXPECT_NE(settings_save_refusal(kept.form, true), nullptr) << seed;
        settings_kept_free(kept);
    }
}

TEST(Settings, AFileWithOneLineChangesOnlyThatField) {
    Settings s = load_text("[sound]\nvolume = 40\n");
    Settings d = defaults();
    d.volume = 40;
    EXPECT_EQ(memcmp(&s, &d, sizeof s), 0);
}

TEST(Settings, BooleansAndDipSwitches) {
    struct Case {
        const char* text;
        uint16_t dip;
        bool smooth;
    } cases[] = {
        {"[GAME]\nLIVES = 4\n", 0x7EFF, false},
        {"[game]\nlives = 5\n", 0x7FFF, false},
        {"[game]\ndifficulty = HARDEST\n", 0x73FF, false},
        {"[game]\ncoin_a = 3 coins 1 credit\n", 0x7FF8, false},
        {"[game]\ndemo_sounds = off\nflip_screen = on\n", 0xFFBF, false},
        {"[game]\nplayers = 3\n", 0x5FFF, false},
        {"[video]\nsmooth = YES\n", 0x7FFF, true},
        {"[video]\nsmooth = maybe\n", 0x7FFF, false},
        {"[video]\nsmooth = true\nsmooth = 0\n", 0x7FFF, false},
    };
    for (const Case& c : cases) {
        Settings s = load_text(c.text);
        EXPECT_EQ(s.dip_word, c.dip) << c.text;
        EXPECT_EQ(s.smooth, c.smooth) << c.text;
    }
}

TEST(Settings, DipSwitchStepWrapsThroughTheOptionsInTableOrder) {
    Settings s = defaults(); // lives 3
    const char* expected_up[] = {"4", "1", "2", "3"};
    for (const char* text : expected_up) {
        dip_switch_step(s, 0, +1);
        EXPECT_STREQ(dip_switch_value_text(s, 0), text);
    }
    dip_switch_step(s, 3, -1); // coin_a from 1 coin 1 credit back to 2 coins 1 credit
    EXPECT_STREQ(dip_switch_value_text(s, 3), "2 coins 1 credit");
    EXPECT_EQ(s.dip_word & 0x0007, 1);
    EXPECT_EQ(dip_switch_count(), 10);
    EXPECT_STREQ(dip_switch_help(8), "SOUND DURING ATTRACT MODE DEMO.");
}

TEST(Settings, KeyAndPadLists) {
    struct KeyCase {
        const char* text;
        KeyBinding expected;
    } keys[] = {
        {"Left Ctrl, Nonsense, Z", {{SDL_SCANCODE_LCTRL, SDL_SCANCODE_Z, 0, 0}}},
        {"A, B, C, D, E", {{SDL_SCANCODE_A, SDL_SCANCODE_B, SDL_SCANCODE_C, SDL_SCANCODE_D}}},
        {"", {{0, 0, 0, 0}}},
        {" , ,Space ,", {{SDL_SCANCODE_SPACE, 0, 0, 0}}},
    };
    for (const KeyCase& c : keys) {
        KeyBinding b = {{9, 9, 9, 9}};
        parse_key_list(c.text, b);
        EXPECT_EQ(memcmp(&b, &c.expected, sizeof b), 0) << c.text;
    }
    struct PadCase {
        const char* text;
        PadBinding expected;
    } pads[] = {
        {"", {}},
        {"lefttrigger", {{{2, SDL_CONTROLLER_AXIS_TRIGGERLEFT}, {}, {}, {}}}},
        {"a, righty, righttrigger, b, x, y",
         {{{1, SDL_CONTROLLER_BUTTON_A}, {2, SDL_CONTROLLER_AXIS_TRIGGERRIGHT},
           {1, SDL_CONTROLLER_BUTTON_B}, {1, SDL_CONTROLLER_BUTTON_X}}}},
    };
    for (const PadCase& c : pads) {
        PadBinding b;
        memset(&b, 7, sizeof b);
        parse_pad_list(c.text, b);
        EXPECT_EQ(memcmp(&b, &c.expected, sizeof b), 0) << c.text;
    }
    // A list of which no piece reads (a stick axis) leaves the binding as it was.
    PadBinding held = {{{1, SDL_CONTROLLER_BUTTON_GUIDE}, {}, {}, {}}}, b = held;
    parse_pad_list("leftx", b);
    EXPECT_EQ(memcmp(&b, &held, sizeof b), 0);
    // An empty line clears the default keys of the action.
    Settings s = load_text("[keyboard]\np1_shot =\n[gamepad]\nmenu =\npause = a\n");
    EXPECT_EQ(s.keys[4].scancodes[0], 0);
    EXPECT_EQ(s.menu_pad.inputs[0].kind, 0);
    EXPECT_EQ(s.keys[key_pause].scancodes[0], SDL_SCANCODE_P); // window keys not in [gamepad]
}

// A binding's list is read whole, however long, within the line limit: each list ends in a
// real name after padding (empty pieces), and that name binds. Cut to 255 characters, the
// list of 256 would end in "F1" (the menu key, bound as the quit key) or in no name. The
// file saved then holds the list as the binding reads.
TEST(Settings, AKeyListIsReadWholeAtAnyLengthWithinALine) {
    struct Case {
        const char* section;
        const char* key;
        const char* last; // the list's last name
        size_t length;    // of the whole list
        const char* saved;
    } cases[] = {
        {"keyboard", "quit", "F10", 255, "quit = F10"},
        {"keyboard", "quit", "F10", 256, "quit = F10"},
        {"keyboard", "quit", "F10", 4000, "quit = F10"},
        {"gamepad", "p1_shot", "righttrigger", 255, "p1_shot = righttrigger"},
        {"gamepad", "p1_shot", "righttrigger", 256, "p1_shot = righttrigger"},
        {"gamepad", "p1_shot", "righttrigger", 4000, "p1_shot = righttrigger"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " of " + std::to_string(c.length));
        std::string list;
        while (list.size() + strlen(c.last) < c.length) list += list.size() % 2 ? " " : ",";
        list += c.last;
        ASSERT_EQ(list.size(), c.length);
        TempFolder tmp;
        ASSERT_FALSE(tmp.path.empty());
        std::string path = tmp / "v.ini";
        write_file(path, std::string("[") + c.section + "]\n" + c.key + " = " + list + "\n");
        Settings s = defaults();
        ASSERT_EQ(settings_load(s, path.c_str(), nullptr), nullptr);
        KeyBinding quit = {{SDL_SCANCODE_F10, 0, 0, 0}};
        PadBinding shot = {{{2, SDL_CONTROLLER_AXIS_TRIGGERRIGHT}, {}, {}, {}}};
        if (!strcmp(c.key, "quit")) {
            EXPECT_EQ(memcmp(&s.keys[key_quit], &quit, sizeof quit), 0);
        } else {
            EXPECT_EQ(memcmp(&s.pads[4], &shot, sizeof shot), 0);
        }
        ASSERT_EQ(settings_save(s, path.c_str()), nullptr);
        EXPECT_NE(read_file(path).find(std::string("\n") + c.saved + "\n"), std::string::npos);
    }
}

// A rom folder of 511 characters is taken whole; one of 512 or more (also one whose line is
// longer than other lines may be) does not fit and is refused with a message naming the file
// and line: the field keeps what it held (a folder cut to fit would be another one), the lines
// after it are still read, and the file written then reads back as the same file. The value
// of 517 characters is the one the round trip once lost: its cut ended in a space, which the
// next read trimmed.
TEST(Settings, ARomFolderTooLongForItsFieldIsRefusedWithAMessage) {
    struct Case {
        std::string value;
        bool taken;
    };
    const Case cases[] = {
        {std::string(511, 'r'), true},
        {"/" + std::string(509, 'r') + "k", true},
        {std::string(512, 'r'), false},
        {"/" + std::string(508, 'r') + "k " + std::string(6, 'r'), false}, // 517, cut: "k "
        {std::string(4096, 'r'), false}, // its line is beyond the limit of other lines
        {std::string(9000, 'r'), false},
    };
    for (const Case& c : cases) {
        TempFolder tmp;
        ASSERT_FALSE(tmp.path.empty());
        std::string path = tmp / "v.ini";
        write_file(path, "[files]\nrom = " + c.value + "\n[sound]\nvolume = 40\n");
        Settings s = defaults();
        snprintf(s.rom_folder, sizeof s.rom_folder, "/earlier");
        capture_stderr();
        EXPECT_EQ(settings_load(s, path.c_str(), nullptr), nullptr);
        std::string said = captured_stderr();
        EXPECT_EQ(std::string(s.rom_folder), c.taken ? c.value : "/earlier") << c.value.size();
        EXPECT_EQ(said, c.taken ? "" : "vorlane: " + path + ":2: the rom folder is longer than "
                                      "511 characters and is not used\n")
            << c.value.size();
        EXPECT_EQ(s.volume, 40) << c.value.size();

        ASSERT_EQ(settings_save(s, path.c_str()), nullptr);
        std::string first = read_file(path);
        Settings back = defaults();
        EXPECT_EQ(settings_load(back, path.c_str(), nullptr), nullptr);
        EXPECT_STREQ(back.rom_folder, s.rom_folder) << c.value.size();
        ASSERT_EQ(settings_save(back, path.c_str()), nullptr);
        EXPECT_EQ(read_file(path), first) << c.value.size();
    }
}

TEST(Settings, PadBindingPressed) {
    PadSnapshot pad = {};
    pad.buttons[SDL_CONTROLLER_BUTTON_A] = 1;
    pad.axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT] = 10001;
    pad.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] = 10000;
    pad.axes[SDL_CONTROLLER_AXIS_LEFTY] = -32768;
    struct Case {
        const PadSnapshot* pad;
        PadInput input;
        bool pressed;
    } cases[] = {
        {&pad, {1, SDL_CONTROLLER_BUTTON_A}, true},
        {&pad, {1, SDL_CONTROLLER_BUTTON_B}, false},
        {nullptr, {1, SDL_CONTROLLER_BUTTON_A}, false},
        {&pad, {0, SDL_CONTROLLER_BUTTON_A}, false},
        {&pad, {2, SDL_CONTROLLER_AXIS_TRIGGERLEFT}, true},
        {&pad, {2, SDL_CONTROLLER_AXIS_TRIGGERRIGHT}, false},
        {&pad, {2, SDL_CONTROLLER_AXIS_LEFTY}, false}, // only the positive half counts
        {&pad, {1, 99}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(pad_binding_pressed(c.pad, c.input), c.pressed);
}

TEST(Settings, OnlyARegularFileIsReadOrReplaced) {
    TempFolder tmp;
    ASSERT_FALSE(tmp.path.empty());
    std::string fifo = tmp / "pipe.ini", folder = tmp / "folder.ini", link = tmp / "zero.ini";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(symlink("/dev/zero", link.c_str()), 0);
    for (const std::string& path : {std::string("/dev/zero"), fifo, folder, link}) {
        Settings s = defaults();
        s.volume = 55;
        bool created = true;
        // Neither waits for a writer nor reads without end.
        EXPECT_EQ(settings_load(s, path.c_str(), &created), settings_not_regular) << path;
        EXPECT_FALSE(created);
        EXPECT_EQ(s.volume, 55) << path;
    }
    Settings s = defaults();
    for (const std::string& path : {fifo, folder, link})
        EXPECT_STREQ(settings_save(s, path.c_str()), "cannot write settings file") << path;
    struct stat info;
    ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(entry_count(tmp.path), 3); // no temporary file beside them
}

TEST(Settings, LinesAndFilesBeyondTheirLimitsAreRefused) {
    // A line of 4,096 characters is read; one of 4,097 is skipped whole, the next line is read.
    std::string at_limit = "volume = 7" + std::string(4096 - 10, ' ');
    std::string over_limit = "volume = 8" + std::string(4097 - 10, ' ');
    Settings a = load_text("[sound]\n" + at_limit + "\nlatency = 80\n");
    EXPECT_EQ(a.volume, 7);
    EXPECT_EQ(a.latency, 80);
    Settings b = load_text("[sound]\n" + over_limit + "\nlatency = 80\n");
    EXPECT_EQ(b.volume, 100);
    EXPECT_EQ(b.latency, 80);
    Settings c = load_text("[sound]\n" + over_limit); // the last line, without a line end
    EXPECT_EQ(c.volume, 100);

    // A file of 1 MB (1,048,576 bytes) is read; one byte more and it is refused as a whole.
    TempFolder tmp;
    ASSERT_FALSE(tmp.path.empty());
    std::string head = "[sound]\nvolume = 9\n";
    std::string comment = ";" + std::string(1022, 'x') + "\n"; // 1,024 bytes
    std::string file = head;
    while (file.size() + comment.size() <= size_t(1 << 20)) file += comment;
    file += std::string((1 << 20) - file.size() - 1, ';') + "\n";
    ASSERT_EQ(file.size(), 1048576u);
    std::string path = tmp / "v.ini";
    write_file(path, file);
    Settings d = defaults();
    EXPECT_EQ(settings_load(d, path.c_str(), nullptr), nullptr);
    EXPECT_EQ(d.volume, 9);
    write_file(path, file + "\n");
    Settings e = defaults();
    EXPECT_EQ(settings_load(e, path.c_str(), nullptr), settings_too_large);
    EXPECT_EQ(e.volume, 100);
}

// A file that is there but cannot be opened is neither read nor written over: the load names
// the system's reason and the record keeps the defaults. Only a missing file is made.
TEST(Settings, AFileThatCannotBeOpenedIsNeitherReadNorReplaced) {
    enum Kind { file, loop, none };
    struct Case {
        const char* what;
        Kind kind;        // a file, a link that leads back to itself, or nothing
        mode_t mode;      // of the file
        const char* said; // the load's text; null when it reads or makes the file
        int32_t volume;
        bool created;
    } cases[] = {
        {"unreadable", file, 0000, "settings file cannot be read (Permission denied)", 100,
         false},
        {"a link that leads round", loop, 0,
         "settings file cannot be read (Too many levels of symbolic links)", 100, false},
        {"readable", file, 0644, nullptr, 40, false},
        {"missing", none, 0, nullptr, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp;
        ASSERT_FALSE(tmp.path.empty());
        std::string path = tmp / "vorlane.ini";
        if (c.kind == file) {
            write_file(path, "[sound]\nvolume = 40\n");
            ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        }
        if (c.kind == loop) {
            ASSERT_EQ(symlink("vorlane.ini", path.c_str()), 0);
        }
        FileState before = file_state(path);
        std::string said = tmp / "said";
        int code = run_unprivileged(tmp.path, [&] {
            Settings s = defaults();
            bool created = false;
            const char* error = settings_load(s, "vorlane.ini", &created);
            write_file("said", std::string(error ? error : "") + "\n" +
                                   std::to_string(s.volume) + (created ? " created" : ""));
            return 0;
        });
        ASSERT_EQ(code, 0);
        EXPECT_EQ(read_file(said), std::string(c.said ? c.said : "") + "\n" +
                                       std::to_string(c.volume) + (c.created ? " created" : ""));
        remove(said.c_str());
        if (c.created) {
            EXPECT_EQ(read_file(path), default_file);
            continue;
        }
        EXPECT_TRUE(file_state(path) == before);
        EXPECT_EQ(entry_count(tmp.path), 1); // nothing beside it
    }
}

namespace {

// A file that gives its first `good` bytes and then fails to read with `reason` (never, when
// `reason` is 0), as a disk with a bad block does.
struct FailingRead {
    std::string text;
    size_t good, at;
    int reason;
};

ssize_t failing_read(void* cookie, char* out, size_t size) {
    FailingRead& f = *static_cast<FailingRead*>(cookie);
    size_t end = f.reason ? f.good : f.text.size();
    if (f.at >= end) {
        if (!f.reason) return 0;
        errno = f.reason;
        return -1;
    }
    size_t n = std::min(size, end - f.at);
    memcpy(out, f.text.data() + f.at, n);
    f.at += n;
    return ssize_t(n);
}

} // namespace

// A read that fails part-way refuses the whole file with the system's reason: the record keeps
// what it held, and the host writes nothing over the file then. The same file read to its end
// is taken. The program's own memory, read from its start, is a real file whose first read
// fails.
TEST(Settings, AReadErrorRefusesTheWholeFile) {
    const std::string text = "[sound]\nvolume = 40\n[video]\ncrt = pvm\n";
    struct Case {
        const char* what;
        int reason;
        const char* said;
        int32_t volume, crt;
    } cases[] = {
        {"read to the end", 0, nullptr, 40, 3},
        {"a read error after the volume", EIO, "settings file cannot be read (Input/output error)",
         100, 0},
        {"a folder's read error", EISDIR, "settings file cannot be read (Is a directory)", 100,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FailingRead source = {text, text.find("[video]"), 0, c.reason};
        cookie_io_functions_t calls = {failing_read, nullptr, nullptr, nullptr};
        FILE* file = fopencookie(&source, "r", calls);
        ASSERT_NE(file, nullptr);
        Settings s = defaults();
        const char* said = settings_read(s, file, "v.ini");
        fclose(file);
        EXPECT_STREQ(said, c.said);
        EXPECT_EQ(s.volume, c.volume);
        EXPECT_EQ(s.crt, c.crt);
    }
    Settings s = defaults();
    s.volume = 7;
    EXPECT_STREQ(settings_load(s, "/proc/self/mem", nullptr),
                 "settings file cannot be read (Input/output error)");
    EXPECT_EQ(s.volume, 7);
}
