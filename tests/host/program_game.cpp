// The test game of the whole-program tests and the helpers they share.
#include "tests/host/program_game.h"

#include <fstream>
#include <sstream>

// Runs in place of the game's own reset code: a loop that notes the inputs, calls the test's
// script and sleeps until the next interrupt. Tests and loop share the one `game` object, so the
// script is set before a run and the counts are read after it.
TestGame game;

namespace {

void test_vblank(M68kRegs&) {
    bus_write16(0x320004, 0); // acknowledge
    cycle_charge_fixed(20, 16);
}
M68K_ROUTINE(0x000100, test_vblank);

} // namespace

void test_reset_entry(M68kRegs&) {
    game.resets += 1;
    game.frames = 0;
    m68k_write_sr(0x2000);
    for (;;) {
        game.inputs_seen = bus_read16(0xFF4582);
        game.dsw_seen = bus_read16(0xFF4672);
        game.system_seen = bus_read16(0xFF404C) & 0x0007;
        if (game.script) game.script(game.frames);
        // Raised after the script, so its first call after a reset gets 0.
        game.frames += 1;
        game.total_frames += 1;
        // Interrupt mask 0 lets the frame's interrupt end the stop.
        m68k_stop(0x2000);
    }
}

void push_key(SDL_Scancode code) {
    SDL_Event e = {};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
}

void push_key_up(SDL_Scancode code) {
    SDL_Event e = {};
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
}

void push_quit() {
    SDL_Event e = {};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

uint32_t read_top_score() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | ram_read8(0xFF803A + i);
    return v;
}

void write_top_score(uint32_t value) {
    // Highest byte first: 0x00012345 is stored as 00 01 23 45, by shifts of 24, 16, 8 and 0.
    for (int i = 0; i < 4; ++i) ram_write8(0xFF803A + i, uint8_t(value >> (24 - 8 * i)));
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string sanitizer_lines_removed(std::string err) {
    for (size_t at; (at = err.find("==")) != std::string::npos && (at == 0 || err[at - 1] == '\n');)
        err.erase(at, err.find('\n', at) - at + 1);
    return err;
}
