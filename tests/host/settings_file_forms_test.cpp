// A settings file in the forms players, editors, crashes and other programs leave: a run reads
// every line that parses, and its save at the end writes over only the program's own settings
// text (mended: the NUL bytes a crash left gone, every value read kept). Any other file is used
// for the run, stays byte for byte, and the run says once why it is not saved.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "host/host.h"
#include "host/program.h"
#include "host/settings.h"
#include "tests/host/file_state.h"
#include "tests/host/program_game.h"
#include "tests/host/settings_support.h"

namespace {

void press_fullscreen(uint32_t frame) {
    if (frame == 1) push_key(SDL_SCANCODE_F11);
}

// `text` with each line ending in `end` in place of LF.
std::string with_line_ends(const std::string& text, const std::string& end) {
    std::string out;
    for (char c : text) out += c == '\n' ? end : std::string(1, c);
    return out;
}

// `text` with its line `line` (a whole line, without its LF) replaced by `by`.
std::string with_line(std::string text, const std::string& line, const std::string& by) {
    size_t at = text.find("\n" + line + "\n");
    if (at == std::string::npos) return "no line " + line;
    return text.replace(at + 1, line.size(), by);
}

void put16(std::string& out, uint32_t v) {
    out += char(v & 0xFF);
    out += char(v >> 8 & 0xFF);
}

void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A jar (a zip archive) holding one stored file of `data`: its local header, central header
// and end.
std::string jar_bytes(const std::string& name, const std::string& data) {
    std::string z = "PK\x03\x04";
    put16(z, 20), put16(z, 0), put16(z, 0), put16(z, 0), put16(z, 0); // version .. date
    put32(z, 0), put32(z, uint32_t(data.size())), put32(z, uint32_t(data.size()));
    put16(z, uint32_t(name.size())), put16(z, 0);
    z += name + data;
    size_t central = z.size();
    z += "PK\x01\x02";
    put16(z, 20), put16(z, 20), put16(z, 0), put16(z, 0), put16(z, 0), put16(z, 0);
    put32(z, 0), put32(z, uint32_t(data.size())), put32(z, uint32_t(data.size()));
    put16(z, uint32_t(name.size())), put16(z, 0), put16(z, 0), put16(z, 0), put16(z, 0);
    put32(z, 0), put32(z, 0); // attributes, local header at 0
    z += name;
    size_t end = z.size();
    z += "PK\x05\x06";
    put16(z, 0), put16(z, 0), put16(z, 1), put16(z, 1);
    put32(z, uint32_t(end - central)), put32(z, uint32_t(central)), put16(z, 0);
    return z;
}

// A tar archive of one file of `data`: its 512-byte header (name, mode, sizes in octal, the
// ustar mark), the data padded to 512 bytes and the two empty blocks that end it.
std::string tar_bytes(const std::string& name, const std::string& data) {
    std::string h(512, '\0');
    h.replace(0, name.size(), name);
    h.replace(100, 7, "0000644");
    h.replace(108, 7, "0001750");
    h.replace(116, 7, "0001750");
    char size[16];
    snprintf(size, sizeof size, "%011o", unsigned(data.size()));
    h.replace(124, 11, size);
    h.replace(136, 11, "14751335640");
    h.replace(148, 8, "        ");
    h[156] = '0';
    h.replace(257, 6, std::string("ustar\0", 6));
    h.replace(263, 2, "00");
    unsigned sum = 0;
    for (char c : h) sum += uint8_t(c);
    snprintf(size, sizeof size, "%06o", sum);
    h.replace(148, 7, std::string(size, 6) + '\0');
    std::string body = data + std::string((512 - data.size() % 512) % 512, '\0');
    return h + body + std::string(1024, '\0');
}

// A BMP picture of 2 by 2 pixels, 24 bits each.
std::string bmp_bytes() {
    std::string b = "BM";
    put32(b, 70), put32(b, 0), put32(b, 54);
    put32(b, 40), put32(b, 2), put32(b, 2), put16(b, 1), put16(b, 24);
    put32(b, 0), put32(b, 16), put32(b, 2835), put32(b, 2835), put32(b, 0), put32(b, 0);
    b += std::string("\x10\x20\x30\x40\x50\x60\0\0\xF0\xE0\xD0\xC0\xB0\xA0\0\0", 16);
    return b;
}

// Bytes of every value but NUL, from a fixed seed.
std::string random_bytes() {
    std::mt19937 random(20261219);
    std::string r;
    while (r.size() < 4096) r += char(1 + random() % 255);
    return r;
}

// The bindings a file gives player 1's shot and the stick: none (the defaults), both
// sections', only the keyboard's (the controller's lines under a damaged header are not
// taken), or both but the stick line (it stood on the header's line after a NUL byte).
enum Binds { binds_default, binds_both, binds_keyboard, binds_no_stick, binds_comma };

// The values the table checks, as the record holds them after the run.
struct Values {
    int32_t volume = 100;
    bool check_updates = true;
    const char* rom = "";
    Binds binds = binds_default;
};

// The file the program writes for `v` after the run's one change (fullscreen on).
std::string saved_file(const Values& v) {
    std::string saved = settings_support::default_file;
    saved = with_line(saved, "fullscreen = off", "fullscreen = on");
    saved = with_line(saved, "volume = 100", "volume = " + std::to_string(v.volume));
    saved = with_line(saved, "check_updates = on",
                      v.check_updates ? "check_updates = on" : "check_updates = off");
    saved = with_line(saved, "rom = ", std::string("rom = ") + v.rom);
    if (v.binds == binds_comma)
        saved = with_line(saved, "p1_shot = Left Ctrl, Z", "p1_shot = Comma");
    else if (v.binds != binds_default)
        saved = with_line(saved, "p1_shot = Left Ctrl, Z", "p1_shot = Space");
    if (v.binds == binds_both || v.binds == binds_no_stick)
        saved = with_line(saved, "p1_shot = x, b", "p1_shot = y");
    if (v.binds == binds_both) saved = with_line(saved, "left_stick = on", "left_stick = off");
    return saved;
}

// `text` in UTF-16 (little-endian), after its byte-order mark, as an editor saves it.
std::string utf16_text(const std::string& text) {
    std::string out = "\xFF\xFE";
    for (char c : text) out += std::string(1, c) + '\0';
    return out;
}

void expect_values(const Settings& s, const Values& v, bool fullscreen = true) {
    EXPECT_EQ(s.fullscreen, fullscreen);
    EXPECT_EQ(s.volume, v.volume);
    EXPECT_EQ(s.check_updates, v.check_updates);
    EXPECT_STREQ(s.rom_folder, v.rom);
    KeyBinding key = {{SDL_SCANCODE_LCTRL, SDL_SCANCODE_Z, 0, 0}};
    PadBinding pad = {{{1, SDL_CONTROLLER_BUTTON_X}, {1, SDL_CONTROLLER_BUTTON_B}, {}, {}}};
    if (v.binds != binds_default) key = {{SDL_SCANCODE_SPACE, 0, 0, 0}};
    if (v.binds == binds_comma) key = {{SDL_SCANCODE_COMMA, 0, 0, 0}};
    if (v.binds == binds_both || v.binds == binds_no_stick)
        pad = {{{1, SDL_CONTROLLER_BUTTON_Y}, {}, {}, {}}};
    EXPECT_EQ(memcmp(&s.keys[4], &key, sizeof key), 0) << "p1_shot's keys";
    EXPECT_EQ(memcmp(&s.pads[4], &pad, sizeof pad), 0) << "p1_shot's controller inputs";
    EXPECT_EQ(s.left_stick, v.binds != binds_both);
}

// The settings file beside the program as it was before the test: it comes back when the test
// ends.
class DefaultSettingsFileGuard {
public:
    explicit DefaultSettingsFileGuard(const std::string& path) : path(path) {
        before = file_state(path);
    }
    ~DefaultSettingsFileGuard() {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        if (before.exists) settings_support::write_file(path, before.text);
    }
    DefaultSettingsFileGuard(const DefaultSettingsFileGuard&) = delete;
    DefaultSettingsFileGuard& operator=(const DefaultSettingsFileGuard&) = delete;

private:
    std::string path;
    FileState before;
};

} // namespace

// Each form runs through the program twice. The first run reads the file's values, says what
// it says of the file (the lines it does not read, why it never saves there) and, with one
// change made, saves the program's own text or leaves the file byte for byte; the second run,
// with no change, reads the same values from what the first left, says the same of a file
// kept, nothing of a file saved, and leaves it as it is.
TEST_F(Program, ASettingsFileIsSavedOverOnlyWhenItIsTheProgramsOwn) {
    const std::string player = "[sound]\nvolume = 50\n[game]\ncheck_updates = off\n"
                               "[files]\nrom = /games/roms\n";
    const std::string bom = "\xEF\xBB\xBF", nul(1, '\0'), nuls(64, '\0');
    const std::string shot = "[keyboard]\np1_shot = Space\n";
    const std::string pad_lines = "left_stick = off\np1_shot = y\n";
    const Values p = {50, false, "/games/roms", binds_default};
    const Values defaults = {};
    auto with_binds = [](Values v, Binds b) {
        v.binds = b;
        return v;
    };
    // given: --settings; beside: the default file beside the program; beside_named: the same
    // file, named by --settings in another way.
    enum Where { given, beside, beside_named };
    enum Outcome { saved, kept };
    const std::string none_of_these = "it holds none of these settings";
    auto control = [](int line) {
        return "it is not text (line " + std::to_string(line) + " holds a control byte)";
    };
    // A line the reading names: `@` stands for the path.
    auto stray = [](int line, const std::string& text, const std::string& why) {
        return "vorlane: @:" + std::to_string(line) + ": `" + text +
               "` stands before any section and is not read (" + why + ")\n";
    };
    auto unread = [](int line, const std::string& text, const std::string& why) {
        return "vorlane: @:" + std::to_string(line) + ": `" + text + "` is not read (" + why +
               ")\n";
    };
    // A header of these settings with text after its "]" that is no comment.
    auto after_close = [](int line, const std::string& text) {
        return "vorlane: @:" + std::to_string(line) + ": `" + text +
               "` is not read whole (the text after `]` is not read)\n";
    };
    // What the reading adds where a save writes over the file.
    const std::string whole = "vorlane: @: a save writes this file whole, without the lines "
                              "named above\n";
    const std::string whole_one = "vorlane: @: a save writes this file whole, without the line "
                                  "named above\n";
    auto under = [](const std::string& section) {
        return "it stands under [" + section + "], no section of these settings";
    };
    auto no_such = [](const std::string& section) {
        return "no section of these settings is named `" + section + "`";
    };
    const std::string damaged_3 = "it stands under the damaged header of line 3";
    const std::string under_damaged = unread(4, "left_stick = off", damaged_3) +
                                      unread(5, "p1_shot = y", damaged_3);
    // A volume line that is no whole number, in the player's file.
    auto volume_of = [&](const std::string& value) {
        return with_line(player, "volume = 50", "volume = " + value);
    };
    auto no_volume = [&](const std::string& value) {
        return unread(2, "volume = " + value, "the value is not a whole number from 0 to 100") +
               whole_one;
    };
    const std::string other_ini = "[video]\nrenderer = opengl\n[input]\njoystick = 1\n";
    const std::string other_ini_named =
        unread(2, "renderer = opengl", "the key is not one of [video]'s") +
        unread(3, "[input]", no_such("input")) + unread(4, "joystick = 1", under("input"));
    std::string many_unread, many_unread_named;
    for (int i = 1; i <= 25; ++i) {
        std::string line = "volume" + std::to_string(i) + " = 1";
        many_unread += line + "\n";
        if (i <= 20) many_unread_named += unread(6 + i, line, "the key is not one of [files]'s");
    }
    const Values p_no_volume = {100, false, "/games/roms", binds_default};
    struct Case {
        const char* what;
        Where where;
        std::string bytes;
        Values values;
        Outcome outcome;
        std::string reason; // why a kept file is kept
        bool there = true;  // else no file is there: the run makes it
        std::string named = ""; // what the reading says of the file's lines, before the reason
    };
    const Case cases[] = {
        // Controls: the program's own text, given and beside the program, and no file.
        {"no file", given, "", defaults, saved, "", false},
        {"no file beside the program", beside, "", defaults, saved, "", false},
        {"a plain LF file", given, player, p, saved, ""},
        {"a plain LF file beside the program", beside, player, p, saved, ""},
        {"a file of one known section among others", beside,
         "[my notes]\nhello\n[SOUND]\nvolume = 50\n", {50, true, "", binds_default}, saved,
         "", true,
         unread(1, "[my notes]", no_such("my notes")) + unread(2, "hello", under("my notes")) +
             whole},
        {"a file of [keyboard] only", given, shot, with_binds(defaults, binds_keyboard), saved,
         ""},
        {"a folder of letters beyond ASCII", given, "[files]\nrom =\t/spiele/r\xC3\xA4ume\n",
         {100, true, "/spiele/r\xC3\xA4ume", binds_default}, saved, ""},
        {"an empty file", given, "", defaults, saved, ""},
        {"blank lines", given, "\n  \r\n\t\n", defaults, saved, ""},
        {"only NUL bytes, as a crash leaves a file", given, nuls, defaults, saved, ""},
        // Line ends and byte-order marks.
        {"CRLF", given, with_line_ends(player, "\r\n"), p, saved, ""},
        {"a CR alone", given, with_line_ends(player, "\r"), p, saved, ""},
        {"mixed, the last line without an end", given,
         "[sound]\r\nvolume = 50\r[game]\ncheck_updates = off\n\r[files]\r\nrom = /games/roms",
         p, saved, ""},
        {"a byte-order mark, LF", given, bom + player, p, saved, ""},
        {"a byte-order mark, CRLF", given, bom + with_line_ends(player, "\r\n"), p, saved, ""},
        {"a byte-order mark on every line", given, bom + with_line_ends(player, "\n" + bom), p,
         saved, ""},
        {"a byte-order mark before a header in mid-file", given,
         player + shot + bom + "[gamepad]\n" + pad_lines, with_binds(p, binds_both), saved, ""},
        {"a byte-order mark after blanks before a header in mid-file", given,
         player + shot + "  " + bom + "[gamepad]\n" + pad_lines, with_binds(p, binds_both),
         saved, ""},
        {"two byte-order marks before a header in mid-file", given,
         player + shot + bom + bom + "[gamepad]\n" + pad_lines, with_binds(p, binds_both),
         saved, ""},
        // What a crash leaves.
        {"NUL bytes after the last line", given, player + nuls, p, saved, ""},
        {"NUL bytes right after a last line without its end", given,
         player.substr(0, player.size() - 1) + nuls, p, saved, ""},
        {"NUL bytes right after a last line without its end, beside the program", beside,
         player.substr(0, player.size() - 1) + nuls, p, saved, ""},
        // Damaged lines: read as far as they read, the file kept.
        {"a NUL byte inside a setting", given,
         "[sound]\nvol" + nul + "ume = 50\n[game]\ncheck_updates = off\n[files]\n"
                                "rom = /games/roms\n",
         {100, false, "/games/roms", binds_default}, kept, control(2)},
        {"a NUL byte inside the [gamepad] header", given,
         player + shot + "[game" + nul + "pad]\n" + pad_lines, with_binds(p, binds_keyboard),
         kept, control(9)},
        {"a NUL byte in place of the [gamepad] header's line end", given,
         player + shot + "[gamepad]" + nul + pad_lines, with_binds(p, binds_no_stick), kept,
         control(9)},
        {"a [ line without its ]", given, shot + "[gamepad\n" + pad_lines + player,
         with_binds(p, binds_keyboard), kept,
         "its line 3 begins a section header but has no ']'", true, under_damaged},
        {"a [ line without its ], beside the program", beside, shot + "[gamepad\n" + pad_lines +
         player, with_binds(p, binds_keyboard), kept,
         "its line 3 begins a section header but has no ']'", true, under_damaged},
        {"a header that lost its [", given, shot + "gamepad]\n" + pad_lines + player,
         with_binds(p, binds_keyboard), kept,
         "its line 3 has a ']' but no '[' to begin a section header", true, under_damaged},
        {"a header that lost its [, beside the program", beside,
         shot + "gamepad]\n" + pad_lines + player, with_binds(p, binds_keyboard), kept,
         "its line 3 has a ']' but no '[' to begin a section header", true, under_damaged},
        {"a [ line beyond the line limit", given,
         shot + "[gamepad]" + std::string(settings_line_limit, ' ') + "; mine\n" + pad_lines +
             player,
         with_binds(p, binds_keyboard), kept,
         "its line 3 begins a section header but is longer than 4096 characters", true,
         under_damaged},
        {"a control byte in a setting", given, "[sound]\nvolume = 50\x1b\n", defaults, kept,
         control(2)},
        // The unit separator (0x1F) is the last control byte before the space.
        {"a unit separator in a comment", given, player + "; a\x1f b\n", p, kept, control(7)},
        {"the space and the last letters before DEL in a comment", given,
         player + "; a\x20\x7e\n", p, saved, ""},
        // Text in another encoding than UTF-8 is text; UTF-16 is named.
        {"a folder in Latin-1", given, "[files]\nrom = /spiele/r\xE4ume\n",
         {100, true, "/spiele/r\xE4ume", binds_default}, saved, ""},
        {"a comment in Latin-1", given, player + "; caf\xE9\n", p, saved, ""},
        {"a comment in Latin-1, beside the program", beside, player + "; caf\xE9\n", p, saved,
         ""},
        {"the program's own file for a folder in Latin-1, beside the program", beside,
         with_line(settings_support::default_file, "rom = ", "rom = /spiele/r\xE4ume"),
         {100, true, "/spiele/r\xE4ume", binds_default}, saved, ""},
        {"UTF-16", given, utf16_text(player), defaults, kept,
         "it is UTF-16 text: save it as UTF-8"},
        {"UTF-16, beside the program", beside, utf16_text(player), defaults, kept,
         "it is UTF-16 text: save it as UTF-8"},
        // A number that is a word is no value (beside the program: given, the file would be
        // another's, as below).
        {"a volume that is a word", beside,
         "[sound]\nvolume = loud\n[game]\ncheck_updates = off\n", {100, false, "", binds_default},
         saved, "", true,
         unread(2, "volume = loud", "the value is not a whole number from 0 to 100") + whole_one},
        {"a volume of nothing", beside, "[sound]\nvolume =\n[game]\ncheck_updates = off\n",
         {100, false, "", binds_default}, saved, "", true,
         unread(2, "volume =", "the value is not a whole number from 0 to 100") + whole_one},
        // So is a number with more after its digits.
        {"a volume of 0x30", beside, volume_of("0x30"), p_no_volume, saved, "", true,
         no_volume("0x30")},
        {"a volume of 5x", beside, volume_of("5x"), p_no_volume, saved, "", true,
         no_volume("5x")},
        {"a volume of 1e2", beside, volume_of("1e2"), p_no_volume, saved, "", true,
         no_volume("1e2")},
        {"a volume of 4 2", beside, volume_of("4 2"), p_no_volume, saved, "", true,
         no_volume("4 2")},
        // The lines a player wrote that the program does not read are named, and the save of
        // the file beside the program leaves them out; a file given with --settings that holds
        // such a line is another's, kept.
        {"a misspelt key", beside, player + "[sound]\nvolum = 30\n", p, saved, "", true,
         unread(8, "volum = 30", "the key is not one of [sound]'s") + whole_one},
        {"a misspelt key, given", given, player + "[sound]\nvolum = 30\n", p, kept,
         "its line 8 is not read", true,
         unread(8, "volum = 30", "the key is not one of [sound]'s")},
        {"a key in the wrong section", beside, player + "[sound]\ncrt = pvm\n", p, saved, "",
         true,
         unread(8, "crt = pvm", "the key is not one of [sound]'s: it belongs under [video]") +
             whole_one},
        {"a line without '='", beside, "[sound]\nvolume: 40\n" + player, p, saved, "", true,
         unread(2, "volume: 40", "the line has no '='") + whole_one},
        {"a line without a key", beside, player + "= 40\n", p, saved, "", true,
         unread(7, "= 40", "no key stands before its '='") + whole_one},
        {"an unknown section and its lines", beside, player + "[input]\njoystick = 1\nrumble\n",
         p, saved, "", true,
         unread(7, "[input]", no_such("input")) + unread(8, "joystick = 1", under("input")) +
             unread(9, "rumble", under("input")) + whole},
        {"a value outside its set", beside, player + "[video]\ncrt = strongest\n", p, saved, "",
         true,
         unread(8, "crt = strongest", "the value is not one of off, scanlines, arcade, pvm") +
             whole_one},
        {"a switch outside its set", beside, player + "[game]\nlives = 9\n", p, saved, "", true,
         unread(8, "lives = 9", "the value is not one of 1, 2, 3, 4") + whole_one},
        {"a boolean outside its set", beside, player + "[video]\nvsync = sometimes\n", p, saved,
         "", true,
         unread(8, "vsync = sometimes",
                "the value is not one of on, off, yes, no, true, false, 1, 0") +
             whole_one},
        {"a line beyond the line limit", beside,
         player + "[sound]\nvolume = " + std::string(settings_line_limit, '5') + "\n", p, saved,
         "", true,
         unread(8, "volume = " + std::string(68, '5') + "...",
                "the line is longer than 4096 characters") +
             whole_one},
        // A binding list is read without the names of nothing.
        {"a key list with a name of no key", given, player + "[keyboard]\np2_shot = A, Spcae\n",
         p, saved, "", true,
         "vorlane: @:8: `p2_shot = A, Spcae` is not read whole (`Spcae` names no keys)\n" +
             whole_one},
        {"a pad list with a stick axis", given, player + "[gamepad]\np2_ball = leftx, a\n", p,
         saved, "", true,
         "vorlane: @:8: `p2_ball = leftx, a` is not read whole (`leftx` names no buttons or "
         "triggers)\n" +
             whole_one},
        // The first 20 lines not read are named, the rest counted.
        {"many lines not read", beside, player + many_unread, p, saved, "", true,
         many_unread_named + "vorlane: @: 5 more lines are not read\n" + whole},
        // The comma key, by its name in the file.
        {"the comma key", given, player + "[keyboard]\np1_shot = Comma\n",
         with_binds(p, binds_comma), saved, ""},
        // A player's file of no section: the program's own by being the file beside the
        // program only, however it is named.
        {"comments only, beside the program", beside, "; my settings\n# see the README\n",
         defaults, saved, ""},
        {"comments only, given", given, "; my settings\n# see the README\n", defaults, saved,
         ""},
        {"the program's first line, given", given, "; Vorlane Trevik settings\ncolour = red\n",
         defaults, saved, "", true,
         stray(2, "colour = red", "no section of these settings has the key `colour`") +
             whole_one},
        {"headers of these settings only, given", given, "[sound]\n\n[video] ; mine\n",
         defaults, saved, ""},
        {"comments only, the file beside the program given by another name", beside_named,
         "; my settings\n# see the README\n", defaults, saved, ""},
        // Settings before any section are not read; each line is named.
        {"settings before any section, beside the program", beside,
         "rom = /games/roms\nvolume = 50\n", defaults, saved, "", true,
         stray(1, "rom = /games/roms", "it belongs under [files]") +
             stray(2, "volume = 50", "it belongs under [sound]") + whole},
        {"settings before any section, given", given, "rom = /games/roms\nvolume = 50\n",
         defaults, kept, none_of_these, true,
         stray(1, "rom = /games/roms", "it belongs under [files]") +
             stray(2, "volume = 50", "it belongs under [sound]")},
        {"keys of no section and of two before the first section", beside,
         "; mine\ncolour = red\n FULLSCREEN=on\n= 5\n[sound]\nvolume = 50\n",
         {50, true, "", binds_default}, saved, "", true,
         stray(2, "colour = red", "no section of these settings has the key `colour`") +
             stray(3, "FULLSCREEN=on", "it belongs under [window] or [keyboard]") +
             stray(4, "= 5", "no key stands before its '='") + whole},
        {"a line before any section cut to be shown", beside,
         "p1_shot = " + std::string(100, 'x') + "\n", defaults, saved, "", true,
         stray(1, "p1_shot = " + std::string(67, 'x') + "...",
               "it belongs under [keyboard] or [gamepad]") +
             whole_one},
        // Other programs' files.
        {"a tar of settings files", given, tar_bytes("vorlane.ini", "; saved\n" + player), p,
         kept, control(1)},
        {"a jar", given, jar_bytes("config.ini", "; saved\n" + player), p, kept, control(1)},
        {"a BMP picture", given, bmp_bytes(), defaults, kept, control(1)},
        {"random bytes", given, random_bytes(), defaults, kept, control(1)},
        {"random bytes beside the program", beside, random_bytes(), defaults, kept, control(1)},
        {"a score log", given,
         "[2024-01-02] 12000 on stage 3\n[2024-01-03] 15100 on stage 4\n", defaults, kept,
         none_of_these, true,
         unread(1, "[2024-01-02] 12000 on stage 3", no_such("2024-01-02")) +
             unread(2, "[2024-01-03] 15100 on stage 4", no_such("2024-01-03"))},
        {"markdown notes", given,
         "# Notes\n\nSee [the manual][1].\n\n[1]: http://example.com/manual\n", defaults, kept,
         "its line 3 has a ']' but no '[' to begin a section header", true,
         unread(5, "[1]: http://example.com/manual", no_such("1"))},
        {"markdown notes with links named like sections", given,
         "# Run notes\n\n[video]: https://example.org/run.mp4\n"
         "[game]: https://example.org/rules\n",
         defaults, kept, none_of_these, true,
         after_close(3, "[video]: https://example.org/run.mp4") +
             after_close(4, "[game]: https://example.org/rules")},
        {"a header with a comment after it", given, "[sound] ; mine\nvolume = 50\n",
         {50, true, "", binds_default}, saved, ""},
        {"a desktop entry", given,
         "[Desktop Entry]\nType=Application\nName=Vorlane\nExec=vorlane %f\n", defaults, kept,
         none_of_these, true,
         unread(1, "[Desktop Entry]", no_such("Desktop Entry")) +
             unread(2, "Type=Application", under("Desktop Entry")) +
             unread(3, "Name=Vorlane", under("Desktop Entry")) +
             unread(4, "Exec=vorlane %f", under("Desktop Entry"))},
        {"another program's ini", given, "[General]\nvolume = 50\n[Paths]\nrom = /games/roms\n",
         defaults, kept, none_of_these, true,
         unread(1, "[General]", no_such("General")) +
             unread(2, "volume = 50", under("General")) +
             unread(3, "[Paths]", no_such("Paths")) +
             unread(4, "rom = /games/roms", under("Paths"))},
        {"another program's ini with sections named as these", given, other_ini, defaults, kept,
         none_of_these, true, other_ini_named},
        {"another program's ini with sections named as these, beside the program", beside,
         other_ini, defaults, saved, "", true, other_ini_named + whole},
    };
    const std::string given_path = dir + "/x.ini", beside_path = base_folder() + "/vorlane.ini";
    const std::string beside_named_path = base_folder() + "/./vorlane.ini";
    DefaultSettingsFileGuard guard(beside_path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string& path = c.where == given    ? given_path
                                  : c.where == beside ? beside_path
                                                      : beside_named_path;
        if (c.there) write_text(path, c.bytes);
        else remove(path.c_str());
        FileState before = file_state(path);
        std::vector<std::string> args = {"vorlane", "--hidden", "--no-sound", "--frames", "4"};
        if (c.where != beside) args.insert(args.begin() + 3, {"--settings", path});
        args.push_back(roms);
        std::string said = c.named;
        for (size_t at; (at = said.find('@')) != std::string::npos;) said.replace(at, 1, path);
        if (c.outcome == kept)
            said += "vorlane: settings are read from " + path + " but never saved there: " +
                    c.reason + "\n";
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE(run == 1 ? "the first run" : "the second run");
            game = TestGame{};
            if (run == 1) game.script = press_fullscreen; // a change, so that a save would write
            capture_stderr();
            int code = run_host_main(args);
            std::string err = sanitizer_lines_removed(captured_stderr());
            EXPECT_EQ(code, 0) << err;
            // The second run reads fullscreen on from a file saved, and nothing of it from one
            // kept.
            expect_values(host.settings, c.values, run == 1 || c.outcome == saved);
            if (c.outcome == kept) {
                EXPECT_EQ(err, said);
                EXPECT_TRUE(file_state(path) == before) << file_state(path).text.size() << " bytes";
            } else {
                EXPECT_EQ(err, run == 1 ? c.named.empty() ? "" : said : "");
                EXPECT_EQ(read_file(path), saved_file(c.values));
            }
        }
        remove(path.c_str());
    }
}

namespace {

// What the game's script puts at the settings file's path in its first frame (a rename over
// it, as an editor saves), with the run's one change: none, another file, a link, or nothing
// (the file removed).
enum Put { put_nothing, put_file, put_link, put_removal };
std::string put_path, put_bytes;
Put put_kind = put_nothing;

void replace_the_settings_file(uint32_t frame) {
    if (frame != 1) return;
    push_key(SDL_SCANCODE_F11);
    std::string scratch = put_path + ".put";
    if (put_kind == put_file) {
        settings_support::write_file(scratch, put_bytes);
        rename(scratch.c_str(), put_path.c_str());
    }
    if (put_kind == put_link) {
        symlink(put_bytes.c_str(), scratch.c_str());
        rename(scratch.c_str(), put_path.c_str());
    }
    if (put_kind == put_removal) remove(put_path.c_str());
}

} // namespace

// The save at the end judges the file that stands at the settings path again as it writes
// it: a file put there during the run that is not the program's own settings text, or a link
// put there to a file of the run's, stays as it was put, and the run says once why; another
// settings text of the program's is the player's newer text, kept too, and a file removed is
// made again.
TEST_F(Program, ASettingsFileReplacedDuringTheRunIsSavedOverOnlyWhenItIsTheProgramsOwn) {
    const std::string player = "[sound]\nvolume = 50\n[game]\ncheck_updates = off\n"
                               "[files]\nrom = /games/roms\n";
    const Values p = {50, false, "/games/roms", binds_default};
    enum Where { given, beside };
    enum Outcome { saved, kept, edited }; // edited: kept as the player's edit
    struct Case {
        const char* what;
        Where where;
        Put put;
        std::string bytes; // what is put there, or the text of the link put there
        Outcome outcome;
        std::string reason; // why a kept file is kept
    };
    const std::string top_score = base_folder() + "/vorlane.hi";
    const Case cases[] = {
        // Controls: the program's own file as it was, or none.
        {"left as it was", given, put_nothing, "", saved, ""},
        // Another settings text of the program's is the player's edit: kept.
        {"another settings text of the program's", given, put_file, "[sound]\nvolume = 70\n",
         edited, ""},
        {"removed", given, put_removal, "", saved, ""},
        {"removed, beside the program", beside, put_removal, "", saved, ""},
        {"comments only, beside the program", beside, put_file, "; my settings\n", edited,
         ""},
        // Files that are not the program's own settings text.
        {"notes", given, put_file, "Things to try:\nthe third stage with two players\n", kept,
         "it holds none of these settings"},
        {"a binary with a NUL byte mid-file", given, put_file,
         "[sound]\nvolume = 70\n" + std::string("\0\x01\x02\n", 4) + "[game]\n", kept,
         "it is not text (line 3 holds a control byte)"},
        {"a binary with a NUL byte mid-file, beside the program", beside, put_file,
         "[sound]\nvolume = 70\n" + std::string("\0\x01\x02\n", 4) + "[game]\n", kept,
         "it is not text (line 3 holds a control byte)"},
        {"a text with a damaged header", given, put_file,
         "[sound]\nvolume = 70\n[gamepad\np1_shot = y\n", kept,
         "its line 3 begins a section header but has no ']'"},
        {"another program's ini", given, put_file,
         "[General]\nvolume = 50\n[Paths]\nrom = /games/roms\n", kept,
         "it holds none of these settings"},
        // A name of the run's files: the link's file is judged by its name (a first run's
        // top score, not there: nothing to read), and kept.
        {"a link to the top score file not there yet", given, put_link, top_score, kept,
         "it is the top score file"},
    };
    const std::string given_path = dir + "/x.ini", beside_path = base_folder() + "/vorlane.ini";
    DefaultSettingsFileGuard guard(beside_path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game = TestGame{};
        game.script = replace_the_settings_file;
        const std::string& path = c.where == given ? given_path : beside_path;
        write_text(path, player);
        put_path = path;
        put_bytes = c.bytes;
        put_kind = c.put;
        FileState top_before = file_state(top_score);
        if (c.put == put_link) remove(top_score.c_str());
        std::vector<std::string> args = {"vorlane", "--hidden", "--no-sound", "--frames", "4"};
        if (c.where == given) args.insert(args.begin() + 3, {"--settings", path});
        args.push_back(roms);
        capture_stderr();
        int code = run_host_main(args);
        std::string err = sanitizer_lines_removed(captured_stderr());
        EXPECT_EQ(code, 0) << err;
        EXPECT_GT(game.frames, 1u);
        expect_values(host.settings, p); // the run's values, as the file held them at start-up
        FileState after = file_state(path);
        if (c.outcome != saved) {
            EXPECT_EQ(err, c.outcome == edited
                               ? "vorlane: " + path + " was changed while the program ran: it "
                                 "is kept as it is, and this run's setting changes are not "
                                 "saved there\n"
                               : "vorlane: settings are read from " + path +
                                     " but never saved there: " + c.reason + "\n");
            EXPECT_EQ(after.link, c.put == put_link);
            EXPECT_EQ(after.text, c.bytes) << "what was put there was changed";
            EXPECT_EQ(read_file(top_score).find("[game]"), std::string::npos) << "saved there";
            // A later save of the run writes nothing and says nothing more.
            capture_stderr();
            save_settings(host);
            EXPECT_EQ(captured_stderr(), "");
            EXPECT_TRUE(file_state(path) == after) << "a later save wrote";
        } else {
            EXPECT_EQ(err, "");
            EXPECT_FALSE(after.link);
            EXPECT_EQ(after.text, saved_file(p));
        }
        remove(path.c_str());
        remove((path + ".put").c_str());
        remove(top_score.c_str());
        if (top_before.exists) settings_support::write_file(top_score, top_before.text);
    }
}

// A settings path the run is refused for is named by that refusal alone: nothing is said
// first of the settings the run would have used. A path the run goes on with is named as
// ever (the controls).
TEST_F(Program, ASettingsPathTheRunIsRefusedForIsNamedOnceByTheRefusal) {
    namespace fs = std::filesystem;
    const std::string loop = dir + "/loop.ini", pipe = dir + "/pipe.ini";
    const std::string replays = base_folder() + "/replays", archive = roms + "/vorlane.zip";
    ASSERT_EQ(symlink("loop.ini", loop.c_str()), 0);
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_TRUE(fs::is_regular_file(archive));
    std::error_code ec;
    bool made_replays = fs::create_directory(replays, ec);
    struct Case {
        const char* what;
        std::string path;
        int code;
        std::string said; // `@` stands for the path
    } cases[] = {
        {"a loop of links", loop, 1,
         "vorlane: cannot use @ as the settings file: its links go round in a loop\n"},
        {"the replays folder", replays, 1,
         "vorlane: cannot use @ as the settings file: it is the folder of the kept replays\n"},
        {"the set's archive", archive, 1,
         "vorlane: cannot use @ as the settings file: it is a file the ROM set was read from\n"},
        // Its line before any section is not named: the refusal alone is said.
        {"a text in the replays folder with a line before any section", replays + "/notes.ini",
         1, "vorlane: cannot use @ as the settings file: it is in the folder of the kept "
            "replays\n"},
        {"a fifo", pipe, 0,
         "vorlane: settings file is not a regular file: @ (the default settings are used and "
         "not saved)\n"},
        {"another program's ini", dir + "/other.ini", 0,
         "vorlane: @:1: `[General]` is not read (no section of these settings is named "
         "`General`)\nvorlane: @:2: `volume = 50` is not read (it stands under [General], no "
         "section of these settings)\nvorlane: settings are read from @ but never saved there: "
         "it holds none of these settings\n"},
    };
    write_text(dir + "/other.ini", "[General]\nvolume = 50\n");
    write_text(replays + "/notes.ini", "volume = 50\n");
    FileState archive_before = file_state(archive);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game = TestGame{};
        std::string said = c.said;
        for (size_t at; (at = said.find('@')) != std::string::npos;) said.replace(at, 1, c.path);
        capture_stderr();
        int code = run_host_main({"vorlane", "--hidden", "--no-sound", "--settings", c.path,
                                  "--frames", "3", roms});
        std::string err = sanitizer_lines_removed(captured_stderr());
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(err, said);
    }
    EXPECT_TRUE(file_state(archive) == archive_before);
    EXPECT_EQ(read_file(replays + "/notes.ini"), "volume = 50\n");
    fs::remove(replays + "/notes.ini", ec);
    if (made_replays) fs::remove(replays, ec);
}

// A set that is missing where the settings file holds its rom line before any section: the
// missing files' message says so too. The controls: a line before any section that is no
// rom line, and the rom line under [files], which finds the set.
TEST_F(Program, AMissingSetNamesTheRomLineThatStandsBeforeAnySection) {
    const std::string path = base_folder() + "/vorlane.ini";
    DefaultSettingsFileGuard guard(path);
    std::string missing = "vorlane: missing ROM files: ";
    std::string names;
    for (int row = 0; row < rom_image_count; ++row)
        names += std::string(row ? ", " : "") + rom_image_table[row].member;
    missing += names.substr(0, 511);
    const std::string rom_line = "rom = " + roms;
    const std::string whole_one = "vorlane: " + path + ": a save writes this file whole, "
                                  "without the line named above\n";
    struct Case {
        const char* what;
        std::string text;
        int code;
        std::string said;
    } cases[] = {
        {"a rom line before any section", rom_line + "\n", 1,
         "vorlane: " + path + ":1: `" + rom_line + "` stands before any section and is not "
         "read (it belongs under [files])\n" + whole_one + missing + " (the rom line on " + path +
         ":1 stands before any section and is not read: it belongs under [files])\n"},
        {"another line before any section", "; mine\nvolume = 50\n", 1,
         "vorlane: " + path + ":2: `volume = 50` stands before any section and is not read "
         "(it belongs under [sound])\n" + whole_one + missing + "\n"},
        {"the rom line under [files]", "[files]\n" + rom_line + "\n", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game = TestGame{};
        write_text(path, c.text);
        capture_stderr();
        int code = run_host_main({"vorlane", "--hidden", "--no-sound", "--frames", "3"});
        std::string err = sanitizer_lines_removed(captured_stderr());
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(err, c.said);
        remove(path.c_str());
    }
}

// A file given with --settings that shares a key or two with these settings but holds lines
// they do not read (another program's ini, notes quoting a setting) is read, named once with
// its first line not read, and never written: its bytes stay in a run that changed nothing and
// in one that changed something, and the next run reads and says the same. The controls are
// the forms that are the program's: empty, blank, beginning with its own first line, or of
// nothing but comments, blank lines, these headers and settings read; the runs save them.
TEST_F(Program, AnotherProgramsFileThatSharesAKeyIsNeverWrittenOver) {
    const std::string path = dir + "/other.ini";
    auto unread = [](int line, const std::string& text, const std::string& why) {
        return "vorlane: @:" + std::to_string(line) + ": `" + text + "` is not read (" + why +
               ")\n";
    };
    struct Case {
        const char* what;
        std::string bytes;
        Values values;
        bool saved;
        std::string said; // `@` stands for the path
    } cases[] = {
        {"another program's ini",
         "[video]\nvsync = 1\nrenderer = opengl\n[sound]\nvolume = 80\ndevice = default\n"
         "[input]\njoystick = 1\n",
         {80, true, "", binds_default}, false,
         unread(3, "renderer = opengl", "the key is not one of [video]'s") +
             unread(6, "device = default", "the key is not one of [sound]'s") +
             unread(7, "[input]", "no section of these settings is named `input`") +
             unread(8, "joystick = 1", "it stands under [input], no section of these settings") +
             "vorlane: settings are read from @ but never saved there: its line 3 is not "
             "read\n"},
        {"notes quoting a setting", "Quieter sound:\n\n[sound]\nvolume = 40\n\nworks at night.\n",
         {40, true, "", binds_default}, false,
         "vorlane: @:1: `Quieter sound:` stands before any section and is not read (the line "
         "has no '=')\n" +
             unread(6, "works at night.", "the line has no '='") +
             "vorlane: settings are read from @ but never saved there: its line 1 is not "
             "read\n"},
        {"an empty file", "", {}, true, ""},
        {"a blank file", "\n \t\n", {}, true, ""},
        {"the program's first line before another program's lines",
         "; Vorlane Trevik settings\n[video]\nvsync = 1\nrenderer = opengl\n", {}, true,
         unread(4, "renderer = opengl", "the key is not one of [video]'s") +
             "vorlane: @: a save writes this file whole, without the line named above\n"},
        {"comments, blank lines, headers and settings read",
         "; mine\n\n[sound]\n# quieter\nvolume = 80\n[video]\n", {80, true, "", binds_default},
         true, ""},
    };
    for (const Case& c : cases) {
        for (bool change : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (change ? ", a change" : ", nothing changed"));
            write_text(path, c.bytes);
            FileState before = file_state(path);
            std::string said = c.said;
            for (size_t at; (at = said.find('@')) != std::string::npos;)
                said.replace(at, 1, path);
            for (int run = 1; run <= 2; ++run) {
                SCOPED_TRACE(run == 1 ? "the save" : "the next read");
                game = TestGame{};
                if (run == 1 && change) game.script = press_fullscreen;
                capture_stderr();
                int code = run_host_main({"vorlane", "--hidden", "--no-sound", "--settings", path,
                                          "--frames", "3", roms});
                std::string err = sanitizer_lines_removed(captured_stderr());
                EXPECT_EQ(code, 0) << err;
                expect_values(host.settings, c.values, change && (run == 1 || c.saved));
                if (!c.saved) {
                    EXPECT_EQ(err, said);
                    EXPECT_TRUE(file_state(path) == before) << file_state(path).text;
                } else {
                    EXPECT_EQ(err, run == 1 ? said : "");
                    std::string written = saved_file(c.values);
                    if (!change)
                        written = with_line(written, "fullscreen = on", "fullscreen = off");
                    EXPECT_EQ(read_file(path), written);
                }
            }
            remove(path.c_str());
        }
    }
}
