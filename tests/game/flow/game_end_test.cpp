// The end of a credited game through the whole program, in a window (the SDL dummy driver):
// a coin and start 1 from the keyboard begin a game on the readable set whose player states
// take a timed-out player out; the round's timer runs out, the continue countdown and the
// name entry's timer end the game, the game-over page asks whether to keep the replay, and a
// top score above the default is kept in vorlane.hi.
#include <gtest/gtest.h>

#include <SDL.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/m68k.h"
#include "board/registry.h"
#include "game/core/core.h"
#include "game/players/players.h"
#include "host/host.h"
#include "host/menu.h"
#include "tests/host/program_support.h"
#include "tests/support/readable_set.h"
#include "tests/support/temp_folder.h"

namespace {

// What the keyboard does in each frame of the run, and what the run saw.
struct EndedGame {
    std::vector<SDL_Scancode> page_keys; // tapped while the game runs: the page reads them
    uint64_t last_frame = ~uint64_t(0);
    uint64_t start_frame = 0, end_frame = 0; // frames in which the game was seen running, ended
    bool page_open = false;                  // the game-over page was up when the game ended
} ended;

// The top score the game reaches in its first frame of play.
constexpr uint32_t planted_top_score = 0x00123450;

void tap(SDL_Scancode code) {
    SDL_Event e = {};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

// At each vertical blank: the coin key held in frames 100-103 (a tap in each frame), start 1
// in frames 400-403. While the game runs the page's keys are tapped in every frame, so that
// they wait in the queue when the page opens at the end of the game's last frame. The first
// vertical blank after the page has closed ends the run.
void keyboard() {
    uint64_t frame = board_state.board_frame_number;
    if (frame == ended.last_frame) return;
    ended.last_frame = frame;
    if (frame >= 100 && frame < 104) tap(SDL_SCANCODE_5);
    if (frame >= 400 && frame < 404) tap(SDL_SCANCODE_1);
    if (ended.end_frame) {
        SDL_Event quit = {};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        return;
    }
    if (host.game_was_in_progress) {
        if (!ended.start_frame) {
            ended.start_frame = frame;
            for (int i = 0; i < 4; ++i)
                ram_write8(core::top_score + i, uint8_t(planted_top_score >> (24 - 8 * i)));
        }
        for (SDL_Scancode k : ended.page_keys) tap(k);
    } else if (ended.start_frame) {
        ended.end_frame = frame;
        ended.page_open = menu_state.items == menu_state.game_over_items;
    }
}

// The keyboard runs at each interrupt acknowledge, after the host's own count: the board's
// reset entry (where this stands in) puts it behind the hook the host set, then starts the
// game's own reset entry.
void (*host_irq_hook)(uint32_t, uint64_t) = nullptr;
void keyboard_irq(uint32_t serial, uint64_t cycle) {
    if (host_irq_hook) host_irq_hook(serial, cycle);
    keyboard();
}
void keyboard_reset_entry(M68kRegs& regs) {
    if (board_runtime.irq_hook != keyboard_irq) {
        host_irq_hook = board_runtime.irq_hook;
        board_runtime.irq_hook = keyboard_irq;
    }
    (void)regs;
    game_reset_entry();
}

std::set<std::string> kept_replays() {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(base_folder() + "/replays", ec))
        names.insert(e.path().filename());
    return names;
}

using GameEnd = ProgramRunTest;

TEST_F(GameEnd, TheGameOverPageKeepsOrDiscardsTheReplayAndTheTopScoreIsKept) {
    TempFolder tmp("game_end");
    ASSERT_FALSE(tmp.path.empty());
    SyntheticSetOptions options;
    options.readable = true;
    options.regions[rom_region_program] = readable_game_end_program();
    ASSERT_EQ(write_synthetic_set(tmp / "set", options), "");
    // A window: the game-over page opens only where someone can see it. The run is paced
    // like a game, about 4,000 frames (70 seconds) each.
    write_text(tmp / "x.ini",
               "[game]\ncheck_updates = off\nkeep_replays = on\nkeep_high_scores = on\n"
               "[video]\npanels = off\n");
    struct Case {
        std::vector<SDL_Scancode> page_keys;
        size_t replays; // files in replays/ after the run
        const char* message;
    } cases[] = {
        {{SDL_SCANCODE_RETURN}, 1, "REPLAY SAVED"},
        {{SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN}, 0, ""},
    };
    std::string top_score_path = base_folder() + "/vorlane.hi";
    const std::set<std::string> earlier = kept_replays(); // what other runs left there stays
    auto added = [&] {
        std::vector<std::string> names;
        for (const std::string& name : kept_replays())
            if (!earlier.count(name)) names.push_back(name);
        return names;
    };
    for (const Case& c : cases) {
        std::error_code ec;
        for (const std::string& name : added())
            std::filesystem::remove(base_folder() + "/replays/" + name, ec);
        std::filesystem::remove(top_score_path, ec);
        ended = EndedGame{};
        ended.page_keys = c.page_keys;
        stand_in_reset_entry(keyboard_reset_entry);
        host.message_text[0] = 0;
        int code = run_host_main({"vorlane", "--no-sound", "--settings", tmp / "x.ini", "--frames",
                                  "4500", tmp / "set"});
        ASSERT_EQ(code, 0);
        EXPECT_GT(ended.start_frame, 400u) << "start 1 began the game";
        ASSERT_GT(ended.end_frame, ended.start_frame) << "the game ended";
        EXPECT_TRUE(ended.page_open) << "the game-over page was up";
        EXPECT_FALSE(host.menu_open) << "the page's choice closed it";
        EXPECT_EQ(ram_read8(players::joined_players_mask), 0u);
        EXPECT_EQ(added().size(), c.replays);
        EXPECT_STREQ(host.message_text, c.message);
        EXPECT_EQ(file_text(top_score_path), std::string("\x00\x12\x34\x50", 4));
    }
}

} // namespace
