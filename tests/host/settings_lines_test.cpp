// The settings file's lines as a save writes them and a read takes them back: every key and
// controller input the CONTROLS page can bind, every file the program saves (also after the
// player removed lines) taken as the program's own, and the program run on a player's file.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstring>
#include <string>
#include <vector>

#include "host/settings.h"
#include "tests/host/file_state.h"
#include "tests/host/program_support.h"
#include "tests/host/settings_support.h"
#include "tests/host/window_support.h"
#include "tests/support/capture.h"
#include "tests/support/temp_folder.h"

namespace {

// The record saved at `path` and read back over the defaults; what the read said goes to
// `said`.
Settings saved_and_read(const Settings& s, const std::string& path, std::string& said) {
    Settings back = settings_support::defaults();
    EXPECT_EQ(settings_save(s, path.c_str()), nullptr);
    capture_stderr();
    EXPECT_EQ(settings_load(back, path.c_str(), nullptr), nullptr);
    said = captured_stderr();
    return back;
}

// The line of `text` that begins with `start`, without its line end.
std::string line_of(const std::string& text, const std::string& start) {
    size_t at = text.find("\n" + start);
    if (at == std::string::npos) return "";
    return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

} // namespace

// The CONTROLS page binds any key the keyboard sends, by its scancode, and any controller
// button. Each of every scancode reads back as bound after a save: alone, and in a list
// between two other keys and after them (a list is split at its commas and a `;` after a blank
// begins a comment, so the comma keys are written by the names "Comma" and "Keypad Comma", the
// semicolon key as "Semicolon", the second Return key, whose SDL name is the first one's, as
// "Return2", and a key SDL gives no name by its scancode, "Scancode100").
TEST(Settings, EveryKeyAndButtonTheControlsPageBindsReadsBackAsBound) {
    TempFolder tmp;
    ASSERT_FALSE(tmp.path.empty());
    const std::string path = tmp / "v.ini";
    int keys = 0;
    for (int code = 1; code < SDL_NUM_SCANCODES; ++code) {
        SCOPED_TRACE(std::to_string(code) + " " + SDL_GetScancodeName(SDL_Scancode(code)));
        keys += 1;
        Settings s = settings_support::defaults();
        s.keys[4] = {{code, 0, 0, 0}};
        s.keys[key_quit] = {{SDL_SCANCODE_A, code, SDL_SCANCODE_B, 0}};
        s.keys[key_pause] = {{SDL_SCANCODE_A, SDL_SCANCODE_B, code, 0}};
        std::string said;
        Settings back = saved_and_read(s, path, said);
        const struct {
            int entry;
            const char* name;
        } lines[] = {{4, "p1_shot"}, {key_quit, "quit"}, {key_pause, "pause"}};
        for (const auto& line : lines)
            EXPECT_EQ(memcmp(&back.keys[line.entry], &s.keys[line.entry], sizeof s.keys[0]), 0)
                << line_of(settings_support::read_file(path), line.name);
        EXPECT_EQ(said, "");
    }
    EXPECT_EQ(keys, SDL_NUM_SCANCODES - 1);
    // The names the file gives the keys SDL's names cannot stand for.
    struct Named {
        SDL_Scancode code;
        const char* line;
    } named[] = {
        {SDL_SCANCODE_COMMA, "p1_shot = Comma"},
        {SDL_SCANCODE_KP_COMMA, "p1_shot = Keypad Comma"},
        {SDL_SCANCODE_RETURN2, "p1_shot = Return2"},
        {SDL_SCANCODE_SEMICOLON, "p1_shot = Semicolon"},
        {SDL_SCANCODE_NONUSBACKSLASH, "p1_shot = Scancode100"}, // SDL names none of these
        {SDL_SCANCODE_INTERNATIONAL1, "p1_shot = Scancode135"},
        {SDL_SCANCODE_LANG9, "p1_shot = Scancode152"},
        {SDL_SCANCODE_RETURN, "p1_shot = Return"}, // control: SDL's name
        {SDL_SCANCODE_PERIOD, "p1_shot = ."},
    };
    for (const Named& n : named) {
        Settings s = settings_support::defaults();
        s.keys[4] = {{n.code, 0, 0, 0}};
        std::string said;
        saved_and_read(s, path, said);
        EXPECT_EQ(line_of(settings_support::read_file(path), "p1_shot"), n.line);
    }
    for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
        SCOPED_TRACE("button " + std::to_string(button));
        Settings s = settings_support::defaults();
        s.pads[4] = {{{1, button}, {}, {}, {}}};
        s.pads[5] = {
            {{1, SDL_CONTROLLER_BUTTON_A}, {1, button}, {2, SDL_CONTROLLER_AXIS_TRIGGERLEFT}, {}}};
        std::string said;
        Settings back = saved_and_read(s, path, said);
        EXPECT_EQ(memcmp(&back.pads[4], &s.pads[4], sizeof s.pads[4]), 0);
        EXPECT_EQ(memcmp(&back.pads[5], &s.pads[5], sizeof s.pads[5]), 0);
        EXPECT_EQ(said, "");
    }
}

// Files saved before keep reading as they did: SDL's names, in any letter case; the names of
// the comma and semicolon keys, the second Return key and a key by its scancode read in any
// letter case too.
TEST(Settings, KeyListsOfEveryFormReadTheirKeys) {
    struct Case {
        const char* line;
        KeyBinding keys;
    } cases[] = {
        {"p1_shot = Left Ctrl, Z", {{SDL_SCANCODE_LCTRL, SDL_SCANCODE_Z, 0, 0}}},
        {"p1_shot = left ctrl,z", {{SDL_SCANCODE_LCTRL, SDL_SCANCODE_Z, 0, 0}}},
        {"p1_shot = Comma", {{SDL_SCANCODE_COMMA, 0, 0, 0}}},
        {"p1_shot = comma, KEYPAD COMMA, return2, Return",
         {{SDL_SCANCODE_COMMA, SDL_SCANCODE_KP_COMMA, SDL_SCANCODE_RETURN2, SDL_SCANCODE_RETURN}}},
        // A name is read as it is spelt: this one names no key, and the keys stay.
        {"p1_shot = Keypad  Comma", {{SDL_SCANCODE_LCTRL, SDL_SCANCODE_Z, 0, 0}}},
        {"p1_shot = Comma Key, Z", {{SDL_SCANCODE_Z, 0, 0, 0}}},
        {"p1_shot = Keypad =, =, ;, #, [, ]",
         {{SDL_SCANCODE_KP_EQUALS, SDL_SCANCODE_EQUALS, SDL_SCANCODE_SEMICOLON,
           SDL_SCANCODE_NONUSHASH}}},
        // A key by its scancode, also one SDL names, in any letter case; a number that is no
        // scancode, or not written as the file writes one, names none.
        {"p1_shot = Scancode100, scancode135, SCANCODE4, Scancode511",
         {{SDL_SCANCODE_NONUSBACKSLASH, SDL_SCANCODE_INTERNATIONAL1, SDL_SCANCODE_A,
           SDL_Scancode(511)}}},
        {"p1_shot = Scancode0, Scancode512, Scancode0100, Scancode 100, Scancode+5, Scancode, "
         "Scancode99999999999, Scancode100x, Z",
         {{SDL_SCANCODE_Z, 0, 0, 0}}},
        {"p1_shot = Semicolon, SEMICOLON",
         {{SDL_SCANCODE_SEMICOLON, SDL_SCANCODE_SEMICOLON, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Settings s = settings_support::load_text(std::string("[keyboard]\n") + c.line + "\n");
        EXPECT_EQ(memcmp(&s.keys[4], &c.keys, sizeof c.keys), 0);
    }
}

// A list is read without the pieces it cannot take, and the line is named with the first of
// them: a name of nothing it binds, or a piece after the fourth place is filled.
TEST(Settings, APieceALineLeavesOutIsNamed) {
    struct Case {
        const char* lines;
        const char* said; // after the path and the line number
    } cases[] = {
        {"[keyboard]\np1_shot = Left Ctrl, Spcae, Z",
         "`p1_shot = Left Ctrl, Spcae, Z` is not read whole (`Spcae` names no keys)"},
        {"[keyboard]\np1_shot = A, B, C, D, E, F",
         "`p1_shot = A, B, C, D, E, F` is not read whole (a binding holds at most four keys)"},
        {"[keyboard]\np1_shot = A, B, C, D", ""}, // control: four are taken
        {"[keyboard]\np1_shot = A,, B ,", ""},    // empty pieces are none
        {"[gamepad]\nmenu = leftx, lefttrigger",
         "`menu = leftx, lefttrigger` is not read whole (`leftx` names no buttons or triggers)"},
        {"[gamepad]\nmenu = a, b, x, y, start",
         "`menu = a, b, x, y, start` is not read whole (a binding holds at most four buttons or "
         "triggers)"},
        {"[gamepad]\nmenu = a, b, x, righttrigger", ""},
    };
    TempFolder tmp;
    ASSERT_FALSE(tmp.path.empty());
    const std::string path = tmp / "v.ini";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        settings_support::write_file(path, std::string(c.lines) + "\n");
        Settings s = settings_support::defaults();
        SettingsKept kept = {};
        capture_stderr();
        EXPECT_EQ(settings_load(s, path.c_str(), nullptr, &kept), nullptr);
        std::string said = captured_stderr();
        std::string expected = *c.said ? "vorlane: " + path + ":2: " + c.said + "\nvorlane: " +
                                             path + ": a save writes this file whole, without "
                                                    "the line named above\n"
                                       : "";
        EXPECT_EQ(said, expected);
        // A line read in part is a setting read: the file is the program's.
        EXPECT_EQ(settings_save_refusal(kept.form, false), nullptr);
        settings_kept_free(kept);
    }
}

// Every file the program saves is its own settings text, which a later save writes over when
// it is given with --settings: as saved, and after the player removed any one line, the lines
// before any one line or after it, or all but one section.
TEST(Settings, EveryFileTheProgramSavesIsItsOwnAlsoWithLinesRemoved) {
    Settings changed = settings_support::defaults();
    changed.dip_word = 0x0000;
    changed.accuracy = 1;
    changed.fullscreen = changed.smooth = true;
    changed.crt = 2;
    changed.volume = 0;
    snprintf(changed.rom_folder, sizeof changed.rom_folder, "/spiele/r\xE4ume");
    changed.keys[4] = {{SDL_SCANCODE_COMMA, SDL_SCANCODE_KP_COMMA, SDL_SCANCODE_RETURN2, 0}};
    changed.keys[key_quit] = {};
    changed.pads[4] = {};
    Settings long_rom = settings_support::defaults();
    memset(long_rom.rom_folder, 'f', sizeof long_rom.rom_folder - 1);
    TempFolder tmp;
    ASSERT_FALSE(tmp.path.empty());
    const std::string path = tmp / "v.ini", variant = tmp / "w.ini";
    for (const Settings* s : {&changed, &long_rom}) {
        ASSERT_EQ(settings_save(*s, path.c_str()), nullptr);
        const std::string text = settings_support::read_file(path);
        std::vector<std::string> lines;
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('\n', at);
            lines.push_back(text.substr(at, end - at + 1));
            at = end + 1;
        }
        ASSERT_GT(lines.size(), 100u);
        auto join = [&](size_t from, size_t to, size_t left_out) {
            std::string out;
            for (size_t i = from; i < to; ++i)
                if (i != left_out) out += lines[i];
            return out;
        };
        std::vector<std::string> variants = {text};
        for (size_t i = 0; i < lines.size(); ++i) {
            variants.push_back(join(0, lines.size(), i)); // one line removed
            variants.push_back(join(0, i + 1, lines.size())); // the lines after it removed
            if (lines[i][0] != '[') continue;
            variants.push_back(join(i, lines.size(), lines.size())); // those before a header
            size_t next = i + 1;
            while (next < lines.size() && lines[next][0] != '[') ++next;
            variants.push_back(join(i, next, lines.size())); // one section alone
        }
        for (const std::string& v : variants) {
            SCOPED_TRACE(v.substr(0, 200));
            settings_support::write_file(variant, v);
            Settings back = settings_support::defaults();
            SettingsKept kept = {};
            capture_stderr(); // a line left under another section is named
            EXPECT_EQ(settings_load(back, variant.c_str(), nullptr, &kept), nullptr);
            std::string said = captured_stderr();
            EXPECT_EQ(settings_save_refusal(kept.form, false), nullptr) << said;
            settings_kept_free(kept);
            // As saved, the file holds no line a read does not take.
            if (v == text) {
                EXPECT_EQ(said.find(" is not read "), std::string::npos) << said;
            }
        }
    }
}

// The program itself, run twice on a player's file: the first run names once each line it
// does not read and says that the save leaves it out, then saves the file whole with the
// comma key bound; the second run says nothing and reads the comma key back. Another
// program's ini is named and kept byte for byte by both runs.
TEST(ProgramBinary, APlayersLinesNotReadAreNamedAndAnotherProgramsIniIsKept) {
    TempFolder tmp;
    std::string dir = tmp.path, roms = synthetic_rom_folder();
    ASSERT_FALSE(dir.empty());
    ASSERT_FALSE(roms.empty());
    const std::string mine = dir + "/mine.ini", other = dir + "/other.ini";
    write_text(mine, "; Vorlane Trevik settings\n[sound]\nvolum = 30\nvolume = 0x30\n"
                     "[video]\ncrt = strongest\nrenderer: opengl\n[input]\njoystick = 1\n"
                     "[keyboard]\np1_shot = Comma, Z\n");
    const std::string other_text = "[video]\nrenderer = opengl\n[input]\njoystick = 1\n";
    write_text(other, other_text);
    auto run = [&](const std::string& settings) {
        std::string err_path = dir + "/err.txt";
        pid_t pid = spawn({program_path(), "--hidden", "--no-sound", "--settings", settings,
                           "--frames", "3", roms},
                          {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, {}, err_path);
        EXPECT_GT(pid, 0);
        EXPECT_EQ(pid > 0 ? wait_exit(pid) : -1, 0);
        std::string err = read_whole(err_path);
        remove(err_path.c_str());
        return err;
    };
    const std::string at = "vorlane: " + mine + ":";
    EXPECT_EQ(run(mine),
              at + "3: `volum = 30` is not read (the key is not one of [sound]'s)\n" + at +
                  "4: `volume = 0x30` is not read (the value is not a whole number from 0 to "
                  "100)\n" +
                  at + "6: `crt = strongest` is not read (the value is not one of off, "
                       "scanlines, arcade, pvm)\n" +
                  at + "7: `renderer: opengl` is not read (the line has no '=')\n" + at +
                  "8: `[input]` is not read (no section of these settings is named `input`)\n" +
                  at + "9: `joystick = 1` is not read (it stands under [input], no section of "
                       "these settings)\n"
                  "vorlane: " + mine +
                  ": a save writes this file whole, without the lines named above\n");
    std::string saved = settings_support::read_file(mine);
    EXPECT_EQ(line_of(saved, "p1_shot"), "p1_shot = Comma, Z");
    EXPECT_EQ(line_of(saved, "volume"), "volume = 100");
    EXPECT_EQ(saved.find("volum "), std::string::npos);
    EXPECT_EQ(saved.find("[input]"), std::string::npos);
    EXPECT_EQ(run(mine), "");
    EXPECT_EQ(settings_support::read_file(mine), saved);

    const std::string named =
        "vorlane: " + other + ":2: `renderer = opengl` is not read (the key is not one of "
        "[video]'s)\nvorlane: " + other + ":3: `[input]` is not read (no section of these "
        "settings is named `input`)\nvorlane: " + other + ":4: `joystick = 1` is not read (it "
        "stands under [input], no section of these settings)\nvorlane: settings are read from " +
        other + " but never saved there: it holds none of these settings\n";
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time == 1 ? "the first run" : "the second run");
        EXPECT_EQ(run(other), named);
        EXPECT_EQ(settings_support::read_file(other), other_text);
    }
}
