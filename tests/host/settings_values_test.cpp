// The settings values as a player or an earlier save wrote them, read, saved and read again: a
// comment after a value of every kind, the comma and semicolon keys as earlier saves wrote
// them, a list of which no piece reads, a key on its section's header line, a folder in quotes;
// every folder the program writes reads back as it is; and the program itself run twice on
// such files, and on a key the CONTROLS page binds that SDL gives no name.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/menu.h"
#include "host/settings.h"
#include "host/settings_keys.h"
#include "tests/host/program_game.h"
#include "tests/host/settings_support.h"
#include "tests/support/capture.h"
#include "tests/support/temp_folder.h"

namespace {

// The line of `text`'s section `section` that sets the key of `saved` (a line "key = value"),
// without its line end; empty when there is none.
std::string line_in(const std::string& text, const std::string& section, const std::string& saved) {
    const std::string key = "\n" + saved.substr(0, saved.find(" = ") + 3);
    size_t at = text.find("[" + section + "]\n");
    if (at == std::string::npos) return "";
    size_t line = text.find(key, at), end = text.find("\n[", at);
    if (line == std::string::npos || line >= end) return "";
    return text.substr(line + 1, text.find('\n', line + 1) - line - 1);
}

struct ValueRow {
    const char* what;
    const char* lines;               // after the program's own first line
    void (*expected)(Settings&);     // the defaults changed as the file reads
    const char* section;             // of the line the save is to write
    const char* saved;               // that line
    std::vector<std::string> named;  // the lines named at the first read, after "PATH:"
};

void keys_of(Settings& s, int action, KeyBinding keys) { s.keys[action] = keys; }

const std::string saves_whole_one = ": a save writes this file whole, without the line named "
                                    "above";

const ValueRow value_rows[] = {
    // A `;` that begins a value or follows a blank in it begins a comment, for every kind of
    // value; the control rows: a `;` after no blank is part of the value.
    {"a number", "[sound]\nvolume = 80 ; quieter\n", [](Settings& s) { s.volume = 80; },
     "sound", "volume = 80", {}},
    {"a number, a tab before the comment", "[sound]\nvolume = 80\t; quieter\n",
     [](Settings& s) { s.volume = 80; }, "sound", "volume = 80", {}},
    {"a number, a comment of no blank", "[sound]\nvolume = 80;quieter\n", [](Settings&) {},
     "sound", "volume = 100",
     {":3: `volume = 80;quieter` is not read (the value is not a whole number from 0 to 100)",
      saves_whole_one}},
    {"a number in [gamepad]", "[gamepad]\nstick_deadzone = 40 ; wider\n",
     [](Settings& s) { s.stick_deadzone = 40; }, "gamepad", "stick_deadzone = 40", {}},
    {"an on or off", "[video]\nsmooth = on ; softer\n", [](Settings& s) { s.smooth = true; },
     "video", "smooth = on", {}},
    {"a name", "[video]\ncrt = pvm ; like the monitor\n", [](Settings& s) { s.crt = 3; },
     "video", "crt = pvm", {}},
    {"a switch's option of blanks", "[game]\ncoin_a = 1 coin 2 credits ; cheaper\n",
     [](Settings& s) { s.dip_word = uint16_t((s.dip_word & ~0x0007) | 6); }, "game",
     "coin_a = 1 coin 2 credits", {}},
    {"a folder", "[files]\nrom = /games/my roms ; the set\n",
     [](Settings& s) { snprintf(s.rom_folder, sizeof s.rom_folder, "/games/my roms"); },
     "files", "rom = /games/my roms", {}},
    {"a folder, a comment of no blank", "[files]\nrom = /games/roms;old\n",
     [](Settings& s) { snprintf(s.rom_folder, sizeof s.rom_folder, "/games/roms;old"); },
     "files", "rom = /games/roms;old", {}},
    {"a key list", "[keyboard]\np1_shot = Space, X ; two keys\n",
     [](Settings& s) { keys_of(s, 4, {{SDL_SCANCODE_SPACE, SDL_SCANCODE_X, 0, 0}}); },
     "keyboard", "p1_shot = Space, X", {}},
    {"a key list of a comment alone", "[keyboard]\np1_shot = ; none\n",
     [](Settings& s) { keys_of(s, 4, {}); }, "keyboard", "p1_shot = ", {}},
    {"a pad list", "[gamepad]\np1_shot = a, y ; face buttons\n",
     [](Settings& s) {
         s.pads[4] = {{{1, SDL_CONTROLLER_BUTTON_A}, {1, SDL_CONTROLLER_BUTTON_Y}}};
     },
     "gamepad", "p1_shot = a, y", {}},
    // The semicolon key: alone between its commas it is the key, as earlier saves wrote it;
    // saved as "Semicolon".
    {"the semicolon key alone", "[keyboard]\np1_shot = ;\n",
     [](Settings& s) { keys_of(s, 4, {{SDL_SCANCODE_SEMICOLON, 0, 0, 0}}); }, "keyboard",
     "p1_shot = Semicolon", {}},
    {"the semicolon key last", "[keyboard]\np1_shot = Z, ;\n",
     [](Settings& s) { keys_of(s, 4, {{SDL_SCANCODE_Z, SDL_SCANCODE_SEMICOLON, 0, 0}}); },
     "keyboard", "p1_shot = Z, Semicolon", {}},
    {"the semicolon key first", "[keyboard]\np1_shot = ;, Z ; mine\n",
     [](Settings& s) { keys_of(s, 4, {{SDL_SCANCODE_SEMICOLON, SDL_SCANCODE_Z, 0, 0}}); },
     "keyboard", "p1_shot = Semicolon, Z", {}},
    {"a comment after a list's comma", "[keyboard]\np1_shot = Z, ; mine\n",
     [](Settings& s) { keys_of(s, 4, {{SDL_SCANCODE_Z, 0, 0, 0}}); }, "keyboard",
     "p1_shot = Z", {}},
    // The comma keys as earlier saves wrote them: a value that is only the key's SDL name, or a
    // list that ends in it. The control: a list that ends in a comma or two without a blank.
    {"the comma key alone", "[keyboard]\np1_shot = ,\n",
     [](Settings& s) { keys_of(s, 4, {{SDL_SCANCODE_COMMA, 0, 0, 0}}); }, "keyboard",
     "p1_shot = Comma", {}},
    {"the comma key last", "[keyboard]\np1_shot = Z, ,\n",
     [](Settings& s) { keys_of(s, 4, {{SDL_SCANCODE_Z, SDL_SCANCODE_COMMA, 0, 0}}); },
     "keyboard", "p1_shot = Z, Comma", {}},
    {"the keypad's comma key alone", "[keyboard]\np1_shot = Keypad ,\n",
     [](Settings& s) { keys_of(s, 4, {{SDL_SCANCODE_KP_COMMA, 0, 0, 0}}); }, "keyboard",
     "p1_shot = Keypad Comma", {}},
    {"the keypad's comma key last", "[keyboard]\np1_shot = Z, Keypad ,\n",
     [](Settings& s) { keys_of(s, 4, {{SDL_SCANCODE_Z, SDL_SCANCODE_KP_COMMA, 0, 0}}); },
     "keyboard", "p1_shot = Z, Keypad Comma", {}},
    {"a list that ends in commas", "[keyboard]\np1_shot = Z,,\n",
     [](Settings& s) { keys_of(s, 4, {{SDL_SCANCODE_Z, 0, 0, 0}}); }, "keyboard",
     "p1_shot = Z", {}},
    // A list of which no piece reads keeps the action's keys, the defaults or the file's own;
    // the controls: an empty list is no key, and one piece that reads is the list.
    {"a key list no piece reads", "[keyboard]\np1_shot = Spcae\n", [](Settings&) {},
     "keyboard", "p1_shot = Left Ctrl, Z",
     {":3: `p1_shot = Spcae` is not read whole (`Spcae` names no keys)", saves_whole_one}},
    {"a key list no piece reads after one that did",
     "[keyboard]\np1_shot = X\np1_shot = Spcae, Scancode0\n",
     [](Settings& s) { keys_of(s, 4, {{SDL_SCANCODE_X, 0, 0, 0}}); }, "keyboard",
     "p1_shot = X",
     {":4: `p1_shot = Spcae, Scancode0` is not read whole (`Spcae` names no keys)",
      saves_whole_one}},
    {"a pad list no piece reads", "[gamepad]\nmenu = leftx\n", [](Settings&) {}, "gamepad",
     "menu = guide, leftshoulder",
     {":3: `menu = leftx` is not read whole (`leftx` names no buttons or triggers)",
      saves_whole_one}},
    {"an empty key list", "[keyboard]\np1_shot =\n", [](Settings& s) { keys_of(s, 4, {}); },
     "keyboard", "p1_shot = ", {}},
    {"a key list one piece of which reads", "[keyboard]\np1_shot = Spcae, Z\n",
     [](Settings& s) { keys_of(s, 4, {{SDL_SCANCODE_Z, 0, 0, 0}}); }, "keyboard",
     "p1_shot = Z",
     {":3: `p1_shot = Spcae, Z` is not read whole (`Spcae` names no keys)", saves_whole_one}},
    // A key on its section's header line is named; the control: a comment there.
    {"a key on its section's header line", "[sound] volume = 40\nlatency = 80\n",
     [](Settings& s) { s.latency = 80; }, "sound", "volume = 100",
     {":2: `[sound] volume = 40` is not read whole (the text after `]` is not read)",
      saves_whole_one}},
    {"a comment on a header line", "[sound] ; mine\nvolume = 40\n",
     [](Settings& s) { s.volume = 40; }, "sound", "volume = 40", {}},
    // A value in double quotes is the text between them as it is; the control: blanks at a
    // folder's ends out of quotes are no part of it.
    {"a folder in quotes", "[files]\nrom = \" /games/roms ; old \" ; the set\n",
     [](Settings& s) { snprintf(s.rom_folder, sizeof s.rom_folder, " /games/roms ; old "); },
     "files", "rom = \" /games/roms ; old \"", {}},
    {"a folder of quotes in quotes", "[files]\nrom = \"\"roms\"\"\n",
     [](Settings& s) { snprintf(s.rom_folder, sizeof s.rom_folder, "\"roms\""); }, "files",
     "rom = \"\"roms\"\"", {}},
    {"a folder of blanks at its ends", "[files]\nrom =  /games/roms  \n",
     [](Settings& s) { snprintf(s.rom_folder, sizeof s.rom_folder, "/games/roms"); }, "files",
     "rom = /games/roms", {}},
    {"a name in quotes", "[video]\ncrt = \"pvm\"\n", [](Settings& s) { s.crt = 3; }, "video",
     "crt = pvm", {}},
};

// What a read said, each line after "vorlane: PATH".
std::string named_lines(const std::string& path, const std::vector<std::string>& named) {
    std::string said;
    for (const std::string& line : named) said += "vorlane: " + path + line + "\n";
    return said;
}

} // namespace

// Each row's file is read, saved and read again: the first read takes the value as the row
// says and names what it names; the save writes the row's line; the second read takes the
// same record and names nothing.
TEST(Settings, AValueReadsAsWrittenAndComesBackAsSaved) {
    TempFolder tmp;
    ASSERT_FALSE(tmp.path.empty());
    const std::string path = tmp / "v.ini";
    for (const ValueRow& row : value_rows) {
        SCOPED_TRACE(row.what);
        settings_support::write_file(path, std::string(settings_first_line) + "\n" + row.lines);
        Settings expected = settings_support::defaults();
        row.expected(expected);
        for (int read = 1; read <= 2; ++read) {
            SCOPED_TRACE(read == 1 ? "the first read" : "the read of the save");
            Settings s = settings_support::defaults();
            SettingsKept kept = {};
            capture_stderr();
            EXPECT_EQ(settings_load(s, path.c_str(), nullptr, &kept), nullptr);
            EXPECT_EQ(captured_stderr(), read == 1 ? named_lines(path, row.named) : "");
            EXPECT_EQ(memcmp(&s, &expected, sizeof s), 0);
            EXPECT_EQ(settings_save(s, path.c_str(), &kept), nullptr);
            settings_kept_free(kept);
            EXPECT_EQ(line_in(settings_support::read_file(path), row.section, row.saved),
                      row.saved);
        }
    }
}

// Every binding of one key that earlier saves wrote by SDL's name (the CONTROLS page binds one
// key; a hand-edited list could add others before or after it) reads as that key: alone, after
// another key and before it. Earlier saves gave the second Return key the first one's name, and
// wrote a comma key only alone (no list they read could hold one), so a list that begins with
// one is none of theirs.
TEST(Settings, EveryKeyAnEarlierSaveWroteReadsAsThatKey) {
    int keys = 0;
    for (int code = 1; code < SDL_NUM_SCANCODES; ++code) {
        const std::string name = SDL_GetScancodeName(SDL_Scancode(code));
        if (name.empty() || code == SDL_SCANCODE_RETURN2) continue;
        SCOPED_TRACE(std::to_string(code) + " " + name);
        keys += 1;
        const bool comma = code == SDL_SCANCODE_COMMA || code == SDL_SCANCODE_KP_COMMA;
        const struct {
            std::string list;
            KeyBinding keys;
        } forms[] = {
            {name, {{code, 0, 0, 0}}},
            {"X, " + name, {{SDL_SCANCODE_X, code, 0, 0}}},
            {comma ? "" : name + ", X", {{code, SDL_SCANCODE_X, 0, 0}}},
        };
        for (const auto& form : forms) {
            if (form.list.empty()) continue;
            std::string text = "[keyboard]\np1_shot = " + form.list + "\n";
            FILE* file = fmemopen(text.data(), text.size(), "r");
            ASSERT_NE(file, nullptr);
            Settings s = settings_support::defaults();
            EXPECT_EQ(settings_read(s, file, nullptr), nullptr);
            fclose(file);
            EXPECT_EQ(memcmp(&s.keys[4], &form.keys, sizeof form.keys), 0) << text;
        }
    }
    EXPECT_GT(keys, 200);
}

// Every folder of up to five bytes of blanks, `;`, `"`, `#`, `=`, `,` and a letter reads back
// from the file a save writes as the folder it was: written as it is where it reads so, else
// in quotes.
TEST(Settings, EveryFolderTheProgramWritesReadsBackAsItIs) {
    const char alphabet[] = " ;\"#=,a";
    const size_t letters = sizeof alphabet - 1;
    long folders = 0, quoted = 0;
    for (size_t length = 1; length <= 5; ++length) {
        size_t count = 1;
        for (size_t i = 0; i < length; ++i) count *= letters;
        for (size_t n = 0; n < count; ++n) {
            std::string folder;
            for (size_t i = 0, rest = n; i < length; ++i, rest /= letters)
                folder += alphabet[rest % letters];
            Settings s = settings_support::defaults();
            memcpy(s.rom_folder, folder.c_str(), folder.size() + 1);
            std::string text = settings_text(s, nullptr);
            std::string line = line_in(text, "files", "rom = ");
            quoted += line != "rom = " + folder;
            FILE* file = fmemopen(text.data(), text.size(), "r");
            ASSERT_NE(file, nullptr);
            Settings back = settings_support::defaults();
            EXPECT_EQ(settings_read(back, file, nullptr), nullptr);
            fclose(file);
            EXPECT_STREQ(back.rom_folder, folder.c_str()) << line;
            folders += 1;
        }
    }
    EXPECT_EQ(folders, 7 + 49 + 343 + 2401 + 16807);
    EXPECT_GT(quoted, 0);
}

namespace {

// The CONTROLS page as the player uses it, in the first frame: the menu opened, CONTROLS
// chosen, P1 SHOT (the fifth key item) chosen and the key `bound` pressed, and the menu left
// (a RESUME, which saves, as the exit does).
SDL_Scancode bound = SDL_SCANCODE_UNKNOWN;

void bind_on_the_controls_page(uint32_t frame) {
    if (frame != 1) return;
    push_key(SDL_SCANCODE_ESCAPE);
    for (int i = 0; i < 6; ++i) push_key(SDL_SCANCODE_DOWN); // RESUME to CONTROLS
    push_key(SDL_SCANCODE_RETURN);
    for (int i = 0; i < 4; ++i) push_key(SDL_SCANCODE_DOWN); // P1 UP to P1 SHOT
    push_key(SDL_SCANCODE_RETURN);
    push_key(bound);
    push_key(SDL_SCANCODE_BACKSPACE); // back to the main page
    push_key(SDL_SCANCODE_BACKSPACE); // and RESUME, which saves
}

} // namespace

// A key the CONTROLS page binds is saved at the exit and bound again at the next start: one
// SDL names (the control) and ones it does not (the ISO key, International 1, Lang 1, the
// last scancode), and the semicolon and comma keys.
TEST_F(Program, AKeyTheControlsPageBindsIsBoundAtTheNextStart) {
    const std::string path = dir + "/x.ini";
    struct Case {
        SDL_Scancode key;
        const char* saved;
    } cases[] = {
        {SDL_SCANCODE_B, "p1_shot = B"},
        {SDL_SCANCODE_NONUSBACKSLASH, "p1_shot = Scancode100"},
        {SDL_SCANCODE_INTERNATIONAL1, "p1_shot = Scancode135"},
        {SDL_SCANCODE_LANG1, "p1_shot = Scancode144"},
        {SDL_Scancode(SDL_NUM_SCANCODES - 1), "p1_shot = Scancode511"},
        {SDL_SCANCODE_SEMICOLON, "p1_shot = Semicolon"},
        {SDL_SCANCODE_COMMA, "p1_shot = Comma"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        write_text(path, std::string(settings_first_line) + "\n");
        const KeyBinding keys = {{c.key, 0, 0, 0}};
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE(run == 1 ? "the run that binds" : "the next start");
            game = TestGame{};
            menu_state.main_cursor = 0; // the menu opens on RESUME, as in a run of its own
            bound = c.key;
            game.script = run == 1 ? bind_on_the_controls_page : nullptr;
            std::string err;
            EXPECT_EQ(run_capturing_stderr({"--frames", "3"}, err), 0) << err;
            EXPECT_EQ(err, "");
            EXPECT_EQ(memcmp(&host.settings.keys[4], &keys, sizeof keys), 0)
                << host.settings.keys[4].scancodes[0];
            EXPECT_EQ(line_in(read_file(path), "keyboard", c.saved), c.saved);
        }
    }
}

// The program run twice on a player's file or one an earlier save wrote: the first run reads
// the value, names what it names and saves the file; the next start reads the same value and
// names nothing.
TEST_F(Program, ASettingsValueComesBackAtTheNextStart) {
    const std::string path = dir + "/x.ini";
    struct Case {
        const char* what;
        const char* lines; // after the program's own first line
        const char* said;  // at the first run, after "vorlane: PATH:"
        const char* section;
        const char* saved;
        bool (*holds)(const Settings&);
    } cases[] = {
        {"a comment after the volume", "[sound]\nvolume = 80 ; quieter\n", "", "sound",
         "volume = 80", [](const Settings& s) { return s.volume == 80; }},
        {"the comma key an earlier save wrote", "[keyboard]\np1_shot = ,\n", "", "keyboard",
         "p1_shot = Comma",
         [](const Settings& s) {
             return s.keys[4].scancodes[0] == SDL_SCANCODE_COMMA && !s.keys[4].scancodes[1];
         }},
        {"a key list no piece reads", "[keyboard]\np1_shot = Spcae\n",
         "3: `p1_shot = Spcae` is not read whole (`Spcae` names no keys)\n", "keyboard",
         "p1_shot = Left Ctrl, Z",
         [](const Settings& s) {
             return s.keys[4].scancodes[0] == SDL_SCANCODE_LCTRL &&
                    s.keys[4].scancodes[1] == SDL_SCANCODE_Z;
         }},
        {"a key on its section's header line", "[sound] volume = 40\n",
         "2: `[sound] volume = 40` is not read whole (the text after `]` is not read)\n",
         "sound", "volume = 100", [](const Settings& s) { return s.volume == 100; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_text(path, std::string(settings_first_line) + "\n" + c.lines);
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE(run == 1 ? "the first run" : "the next start");
            game = TestGame{};
            std::string err;
            EXPECT_EQ(run_capturing_stderr({"--frames", "3"}, err), 0) << err;
            std::string said = run == 2 || !*c.said
                                   ? ""
                                   : "vorlane: " + path + ":" + c.said + "vorlane: " + path +
                                         ": a save writes this file whole, without the line "
                                         "named above\n";
            EXPECT_EQ(err, said);
            EXPECT_TRUE(c.holds(host.settings));
            EXPECT_EQ(line_in(read_file(path), c.section, c.saved), c.saved);
        }
    }
}
