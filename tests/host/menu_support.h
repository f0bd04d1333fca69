// Helpers of the menu's tests: events written as key presses, controller buttons, pointer
// moves and the window's close, the updater as the menu sees it (counting what it is asked to
// start), and the paths from the main page to its sub-pages.
#pragma once

#include <SDL.h>
#include <vector>

#include "host/menu.h"

namespace menu_feed {

struct Ev {
    enum Kind { key_down, button_down, pointer_motion, window_close };
    Kind kind;
    int code;
    bool repeat;
};

inline Ev key(SDL_Scancode code, bool repeat = false) {
    return {Ev::key_down, int(code), repeat};
}
inline Ev button(SDL_GameControllerButton b) { return {Ev::button_down, int(b), false}; }
inline Ev pointer_motion() { return {Ev::pointer_motion, 0, false}; }
inline Ev window_close() { return {Ev::window_close, 0, false}; }

const Ev up = key(SDL_SCANCODE_UP), down = key(SDL_SCANCODE_DOWN), left = key(SDL_SCANCODE_LEFT),
         right = key(SDL_SCANCODE_RIGHT), enter = key(SDL_SCANCODE_RETURN),
         esc = key(SDL_SCANCODE_ESCAPE), del = key(SDL_SCANCODE_DELETE),
         space = key(SDL_SCANCODE_SPACE), backspace = key(SDL_SCANCODE_BACKSPACE),
         kp_enter = key(SDL_SCANCODE_KP_ENTER);

inline std::vector<Ev> repeat(Ev e, int n) { return std::vector<Ev>(size_t(n), e); }
inline std::vector<Ev> operator+(std::vector<Ev> a, const std::vector<Ev>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline SDL_Event to_sdl(const Ev& e) {
    SDL_Event s = {};
    switch (e.kind) {
    case Ev::button_down:
        s.type = SDL_CONTROLLERBUTTONDOWN;
        s.cbutton.button = uint8_t(e.code);
        s.cbutton.state = SDL_PRESSED;
        break;
    case Ev::key_down:
        s.type = SDL_KEYDOWN;
        s.key.state = SDL_PRESSED;
        s.key.repeat = e.repeat;
        s.key.keysym.scancode = SDL_Scancode(e.code);
        break;
    case Ev::pointer_motion:
        s.type = SDL_MOUSEMOTION;
        s.motion.x = 10;
        s.motion.y = 20;
        s.motion.xrel = 1;
        break;
    case Ev::window_close: s.type = SDL_QUIT; break;
    }
    return s;
}

// The updater as the menu sees it: what it reports is the case's, and it counts the downloads
// and retries it is asked to start.
struct FakeUpdater {
    static inline int state = 0, progress = 0, downloads = 0, retries = 0;
    static inline const char* release = "1.2.3";
    static int get_state() { return state; }
    static int get_progress() { return progress; }
    static const char* version() { return release; }
    static void start() { downloads += 1; }
    static void retry() { retries += 1; }
    static void reset() {
        state = progress = downloads = retries = 0;
        release = "1.2.3";
    }
    static inline const MenuUpdater record = {get_state, get_progress, version, start, retry};
};

// Main page rows: 2 RESUME, 3 SAVE STATE, 4 LOAD STATE, 5 PRACTICE, 6 GAME OPTIONS,
// 7 PICTURE & SOUND, 8 CONTROLS, 9 REPLAYS, 11 RESET BOARD, 12 QUIT. From RESUME:
const std::vector<Ev> to_practice = repeat(down, 3) + std::vector<Ev>{enter};
const std::vector<Ev> to_options = repeat(down, 4) + std::vector<Ev>{enter};
const std::vector<Ev> to_picture = repeat(down, 5) + std::vector<Ev>{enter};
const std::vector<Ev> to_controls = repeat(down, 6) + std::vector<Ev>{enter};
const std::vector<Ev> to_replays = repeat(down, 7) + std::vector<Ev>{enter};

} // namespace menu_feed
