// A close while the recorder waits on its encoder: what the run leaves of the player's files is
// what the program acted on, saved once as the window went and not written after.
#include <gtest/gtest.h>

#include <SDL.h>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/program.h"
#include "media/recorder.h"
#include "tests/host/program_game.h"
#include "tests/host/recording_support.h"
#include "tests/support/required_tools.h"

namespace {

// Where the recorder waits when the keys are queued: nowhere (the quit key ends the run, and
// the shutdown saves), in F12's stop of the recording, or in the frame's write of its picture
// to a held encoder.
enum class Wait { none, stop, write };

struct CloseCase {
    const char* what;
    Wait wait;
    std::vector<SDL_Scancode> keys; // queued in one frame, in order
    bool score;                     // the top score rises in that frame
    // What the program acted on, and what its files hold.
    bool fullscreen, state_saved, paused;
    int slot;
    bool taken_in_a_wait; // the recorder's hook took the window away
};

const SDL_Scancode quit = SDL_SCANCODE_F10, stop = SDL_SCANCODE_F12,
                   full = SDL_SCANCODE_F11, save = SDL_SCANCODE_F5, slot = SDL_SCANCODE_F6,
                   pause_key = SDL_SCANCODE_P, menu = SDL_SCANCODE_ESCAPE;

// The case now running, and what its hook found when the window was taken away in a wait.
const CloseCase* now = nullptr;
HeldEncoder* held = nullptr;
std::string settings_path, top_score_path, states_path;
bool taken = false, queued = false;
uint64_t waiting_at = 0;
std::string settings_then, top_score_then;
std::set<std::string> states_then;

std::set<std::string> states_there() {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(states_path, ec))
        names.insert(e.path().filename());
    return names;
}

// In front of the host's hook: once the host's answer takes the window away, the files the
// close saved are read and then removed, so that any write after the window went is seen.
bool watch_the_close(void*) {
    if (held) held->let_go();
    bool was_taken = host.closed_for_player;
    bool yes = ask_the_host_behind();
    if (yes && !was_taken && !taken) {
        taken = true;
        settings_then = read_file(settings_path);
        top_score_then = read_file(top_score_path);
        states_then = states_there();
        std::filesystem::remove(settings_path);
        std::filesystem::remove(top_score_path);
    }
    return yes;
}

void queue_the_keys() {
    queued = true;
    if (now->score) write_top_score(0x00250000);
    for (SDL_Scancode key : now->keys) push_key(key);
}

void close_script(uint32_t frame) {
    if (frame == 0) write_top_score(0x00100000); // the game's power-on value
    if (frame == 1) hooks_in_front(watch_the_close);
    if (now->wait == Wait::write) {
        if (!waiting_at) waiting_at = frames_before_the_wait(2);
        if (waiting_at && host.recorded_frames == waiting_at && !queued) queue_the_keys();
    } else if (frame == 3) {
        queue_the_keys();
    }
}

} // namespace

// Keys queued with the quit key act before the one save of the player's files, or not at all:
// F12's stop asks the recorder's hook, which sees the quit coming and takes the window away,
// saving then; nothing queued after F12 acts after that (a setting, a state saved, the pause,
// the menu, whose RESUME would write the settings again), and the shutdown does not save
// again. A frame whose write to the encoder sees the quit has its top score saved. Without a
// wait the same keys act, and the shutdown saves what they did; a key behind the quit key does
// not act (a state saved then would be of a long load the quit stopped halfway).
TEST_F(Program, ACloseDuringARecorderWaitLeavesTheFilesItActedOn) {
    SKIP_WITHOUT_PROGRAMS("ffmpeg");
    const CloseCase cases[] = {
        {"F11, quit", Wait::none, {full, quit}, false, true, false, false, 1, false},
        {"F5, quit", Wait::none, {save, quit}, false, false, true, false, 1, false},
        {"F6, quit", Wait::none, {slot, quit}, false, false, false, false, 2, false},
        {"pause, quit", Wait::none, {pause_key, quit}, false, false, false, true, 1, false},
        {"a score, quit", Wait::none, {quit}, true, false, false, false, 1, false},
        {"quit, F5", Wait::none, {quit, save}, false, false, false, false, 1, false},
        {"F12, F11, quit", Wait::stop, {stop, full, quit}, false, false, false, false, 1, true},
        {"F12, quit, F11", Wait::stop, {stop, quit, full}, false, false, false, false, 1, true},
        {"F12, F5, quit", Wait::stop, {stop, save, quit}, false, false, false, false, 1, true},
        {"F12, quit, F5", Wait::stop, {stop, quit, save}, false, false, false, false, 1, true},
        {"F12, F6, quit", Wait::stop, {stop, slot, quit}, false, false, false, false, 1, true},
        {"F12, quit, F6", Wait::stop, {stop, quit, slot}, false, false, false, false, 1, true},
        {"F12, pause, quit", Wait::stop, {stop, pause_key, quit}, false, false, false, false, 1,
         true},
        {"F12, quit, pause", Wait::stop, {stop, quit, pause_key}, false, false, false, false, 1,
         true},
        {"F12, the menu opened and closed, quit", Wait::stop, {stop, menu, menu, quit}, false,
         false, false, false, 1, true},
        {"F12, quit, the menu opened and closed", Wait::stop, {stop, quit, menu, menu}, false,
         false, false, false, 1, true},
        {"a score, F12, quit", Wait::stop, {stop, quit}, true, false, false, false, 1, true},
        {"a score, quit in the write", Wait::write, {quit}, true, false, false, false, 1, true},
        {"a score, F11, quit in the write", Wait::write, {full, quit}, true, false, false, false,
         1, true},
    };
    settings_path = dir + "/x.ini";
    top_score_path = base_folder() + "/vorlane.hi";
    states_path = base_folder() + "/states";
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.what);
        now = &c;
        game = TestGame{};
        game.script = close_script;
        taken = queued = false;
        waiting_at = 0;
        settings_then = top_score_then = "";
        states_then.clear();
        std::filesystem::remove(top_score_path);
        std::filesystem::remove(states_path + "/slot1.state");
        std::string path = dir + "/take.mp4";
        std::filesystem::remove(path);
        // The stop's finish asks the hook at once: ffmpeg itself serves there.
        std::unique_ptr<HeldEncoder> encoder;
        if (c.wait == Wait::write)
            encoder = std::make_unique<HeldEncoder>(dir, two_frames(810, 1080));
        held = encoder.get();
        write_text(settings_path, "[game]\ncheck_updates = off\n[video]\npanels = off\n"
                                  "[keyboard]\nquit = F10\n");
        std::set<std::string> states_before = states_there();
        std::string err;
        EXPECT_EQ(run_shown({"--frames", "30", "--record", path}, err), 0) << err;
        held = nullptr;
        EXPECT_EQ(taken, c.taken_in_a_wait);
        EXPECT_TRUE(queued);
        // The files as the close left them: read as the window went, else at the end.
        std::string settings = taken ? settings_then : read_file(settings_path);
        std::string top_score = taken ? top_score_then : read_file(top_score_path);
        std::set<std::string> states = taken ? states_then : states_there();
        if (taken) {
            EXPECT_FALSE(std::filesystem::exists(settings_path)) << "saved after the window went";
            EXPECT_FALSE(std::filesystem::exists(top_score_path))
                << "saved after the window went";
            EXPECT_EQ(states_there(), states_then) << "a state written after the window went";
        }
        EXPECT_EQ(host.settings.fullscreen, c.fullscreen);
        EXPECT_NE(settings.find(c.fullscreen ? "\nfullscreen = on\n" : "\nfullscreen = off\n"),
                  std::string::npos)
            << settings;
        EXPECT_EQ(states.count("slot1.state") > states_before.count("slot1.state"),
                  c.state_saved);
        EXPECT_EQ(host.settings.state_slot, c.slot);
        EXPECT_EQ(host.paused, c.paused);
        EXPECT_EQ(top_score, c.score ? std::string("\x00\x25\x00\x00", 4) : "");
    }
    recording_hooks = {};
}
