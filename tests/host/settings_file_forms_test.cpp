// A player's settings file in the forms editors and crashes leave it in: a byte-order mark,
// CRLF or CR line ends, stray NUL bytes. A run reads every line that parses and its save at
// the end mends the file (the NUL bytes gone); a file in which no line is a section or a
// setting (an archive, a picture, random bytes) is not read and stays byte for byte.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdint>
#include <random>
#include <string>

#include "host/host.h"
#include "host/settings.h"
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

// A zip archive holding one empty stored file: its local header, central header and end.
std::string zip_bytes() {
    const std::string name = "empty.txt";
    std::string z = "PK\x03\x04";
    put16(z, 20), put16(z, 0), put16(z, 0), put16(z, 0), put16(z, 0); // version .. date
    put32(z, 0), put32(z, 0), put32(z, 0);                            // CRC-32, sizes
    put16(z, uint32_t(name.size())), put16(z, 0);
    z += name;
    size_t central = z.size();
    z += "PK\x01\x02";
    put16(z, 20), put16(z, 20), put16(z, 0), put16(z, 0), put16(z, 0), put16(z, 0);
    put32(z, 0), put32(z, 0), put32(z, 0);
    put16(z, uint32_t(name.size())), put16(z, 0), put16(z, 0), put16(z, 0), put16(z, 0);
    put32(z, 0), put32(z, 0); // attributes, local header at 0
    z += name;
    size_t end = z.size();
    z += "PK\x05\x06";
    put16(z, 0), put16(z, 0), put16(z, 1), put16(z, 1);
    put32(z, uint32_t(end - central)), put32(z, uint32_t(central)), put16(z, 0);
    return z;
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

// Bytes of every value but NUL, from a fixed seed: no line of them is text.
std::string random_bytes() {
    std::mt19937 random(20261219);
    std::string r;
    while (r.size() < 4096) r += char(1 + random() % 255);
    return r;
}

} // namespace

TEST_F(Program, EveryLineThatParsesIsReadAndTheSaveMendsTheFile) {
    const std::string player = "[sound]\nvolume = 50\n[game]\ncheck_updates = off\n"
                               "[files]\nrom = /games/roms\n";
    const std::string bom = "\xEF\xBB\xBF", nul(1, '\0'), nuls(64, '\0');
    struct Case {
        const char* what;
        std::string bytes;
        bool taken; // read, and written at the end
        int32_t volume;
        bool check_updates;
        const char* rom;
    };
    const Case cases[] = {
        {"a plain LF file", player, true, 50, false, "/games/roms"},
        {"CRLF", with_line_ends(player, "\r\n"), true, 50, false, "/games/roms"},
        {"a CR alone", with_line_ends(player, "\r"), true, 50, false, "/games/roms"},
        {"mixed, the last line without an end",
         "[sound]\r\nvolume = 50\r[game]\ncheck_updates = off\n\r[files]\r\nrom = /games/roms",
         true, 50, false, "/games/roms"},
        {"a byte-order mark, LF", bom + player, true, 50, false, "/games/roms"},
        {"a byte-order mark, CRLF", bom + with_line_ends(player, "\r\n"), true, 50, false,
         "/games/roms"},
        {"NUL bytes after the last line", player + nuls, true, 50, false, "/games/roms"},
        {"a NUL byte inside a setting",
         "[sound]\nvol" + nul + "ume = 50\n[game]\ncheck_updates = off\n[files]\n"
                                "rom = /games/roms\n",
         true, 100, false, "/games/roms"},
        {"a NUL byte inside a section header", // its settings fall under no section
         "[so" + nul + "und]\nvolume = 50\n[game]\ncheck_updates = off\n", true, 100, false, ""},
        {"an empty file", "", true, 100, true, ""},
        {"zip bytes", zip_bytes(), false, 100, true, ""},
        {"BMP bytes", bmp_bytes(), false, 100, true, ""},
        {"random bytes", random_bytes(), false, 100, true, ""},
        {"only NUL bytes", nuls, false, 100, true, ""},
    };
    std::string path = dir + "/x.ini";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game = TestGame{};
        game.script = press_fullscreen; // a change, so that a save would write
        write_text(path, c.bytes);
        std::string err;
        EXPECT_EQ(run_capturing_stderr({"--frames", "4"}, err), 0) << err;
        EXPECT_TRUE(host.settings.fullscreen);
        EXPECT_EQ(host.settings.volume, c.volume);
        EXPECT_EQ(host.settings.check_updates, c.check_updates);
        EXPECT_STREQ(host.settings.rom_folder, c.rom);
        std::string now = read_file(path);
        if (!c.taken) {
            EXPECT_EQ(err, "vorlane: settings file holds no settings (no line is a section or a "
                           "setting): " + path + " (the default settings are used and not "
                           "saved)\n");
            EXPECT_TRUE(now == c.bytes) << now.size() << " bytes";
            continue;
        }
        EXPECT_EQ(err, "");
        std::string saved = settings_support::default_file;
        saved = with_line(saved, "fullscreen = off", "fullscreen = on");
        saved = with_line(saved, "volume = 100", "volume = " + std::to_string(c.volume));
        saved = with_line(saved, "check_updates = on",
                          c.check_updates ? "check_updates = on" : "check_updates = off");
        saved = with_line(saved, "rom = ", std::string("rom = ") + c.rom);
        EXPECT_EQ(now, saved);
    }
}
