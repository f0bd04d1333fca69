// Writes the seed corpora of the host's file readers into three folders, each file by the
// program's own writer: settings files, replay files and state files, these saved from runs of
// the program's board, as the state target loads them.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>

#include "board/m68k.h"
#include "host/host.h"
#include "host/replays.h"
#include "host/settings.h"
#include "sound/driver/memory.h"
#include "tests/fuzz/fuzz_host_seeds.h"
#include "tests/fuzz/fuzz_program.h"

namespace {

std::string failures;

void note(bool ok, const std::string& path) {
    if (!ok) failures += " " + path;
}

void write_settings(const std::string& folder) {
    Settings s;
    settings_defaults(s);
    note(settings_save(s, (folder + "/defaults.ini").c_str()) == nullptr, folder + "/defaults.ini");
    s.dip_word = 0x0240;
    s.accuracy = 1;
    s.keep_replays = false;
    s.scale = 8;
    s.fullscreen = true;
    s.aspect = 1;
    s.scaling = 2;
    s.crt = 3;
    s.recording = 2;
    s.sync = 1;
    s.volume = 40;
    s.latency = 200;
    snprintf(s.rom_folder, sizeof s.rom_folder, "/home/player/roms/set.zip");
    s.keys[0] = {};
    s.keys[32].scancodes[0] = SDL_SCANCODE_Q;
    s.pads[4].inputs[2] = {2, SDL_CONTROLLER_AXIS_TRIGGERRIGHT};
    s.menu_pad = {};
    s.left_stick = false;
    s.stick_deadzone = 80;
    note(settings_save(s, (folder + "/changed.ini").c_str()) == nullptr, folder + "/changed.ini");
    // Not the writer's: a rom folder of 517 characters, too long for its field, which a cut to
    // fit (ending in "k ") once read back as another folder.
    std::string long_rom = folder + "/long_rom.ini";
    FILE* f = fopen(long_rom.c_str(), "w");
    std::string text =
        "[files]\nrom = /" + std::string(508, 'r') + "k " + std::string(6, 'r') + "\n";
    bool ok = f && fputs(text.c_str(), f) >= 0;
    if (f && fclose(f) != 0) ok = false;
    note(ok, long_rom);
}

void write_replay(const std::string& path, const std::vector<ReplayEvent>& events) {
    FILE* f = fopen(path.c_str(), "w");
    bool ok = f != nullptr;
    for (const ReplayEvent& e : events) ok = ok && replay_write_event(f, e.frame, e.kind, e.value);
    if (f && fclose(f) != 0) ok = false;
    note(ok, path);
}

// The board's inputs of a short scripted run: a coin, then the first player's start button and
// a direction.
uint64_t script_frame;
void scripted_inputs() {
    uint64_t f = script_frame++;
    board_state.system_word = (f >= 2 && f < 4) ? 0x0006 : 0x0007;
    board_state.inputs_word = (f >= 6 && f < 8) ? 0xFF7F : (f >= 9 ? 0xFFEE : 0xFFFF);
}

// The inputs of a run that starts sound 1 (or 2) at frame 4: the stand-in game sends its
// command.
void tune_inputs() {
    uint64_t f = script_frame++;
    board_state.inputs_word = f >= 4 ? fuzz_inputs_sending_sound_1 : 0xFFFF;
}
void ending_inputs() {
    uint64_t f = script_frame++;
    board_state.inputs_word = f >= 4 ? fuzz_inputs_sending_sound_2 : 0xFFFF;
}

// Runs the board from its reset for `frames` frames of the script and saves the state there.
void write_state(const std::string& path, uint64_t frames, void (*script)() = scripted_inputs) {
    fuzz_program_reset();
    script_frame = 0;
    fuzz_program_frames(frames, script);
    note(state_save(path.c_str(), input_log, host.sound_board, host.host_frame_counter, 0,
                    fuzz_state_rom_crc) == nullptr,
         path);
}

// A state saved while sound 1 plays: its track 3 is active, so the load's judge of the tracks
// reads it.
void write_tune_state(const std::string& path, uint64_t frames, void (*script)() = tune_inputs) {
    write_state(path, frames, script);
    uint8_t flags = host.sound_board.ram[snd_ram_index(uint16_t(TrackRecord::flags + 3))];
    note((flags & track_active) != 0, path + " (no track plays)");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: fuzz_host_seeds SETTINGS_FOLDER REPLAY_FOLDER STATE_FOLDER\n");
        return 2;
    }
    std::string settings = argv[1], replays = argv[2], states = argv[3];
    write_settings(settings);

    // A live log as a game writes it, and a short one of every kind.
    write_replay(replays + "/game.inp", {{-1, "DSW", 0x7FFF},
                                         {0, "SYSTEM", 0x0007},
                                         {0, "DSW3", 0x00FF},
                                         {310, "SYSTEM", 0x0006},
                                         {316, "SYSTEM", 0x0007},
                                         {402, "INPUTS", 0xFF7F},
                                         {408, "INPUTS", 0xFFFF},
                                         {900, "INPUTS", 0xFFEE},
                                         {2000, "DSW3", 0x00FE}});
    write_replay(replays + "/kinds.inp", {{-1, "DSW", 0x3FFF}, {5, "INPUTS", 0x7F7F}});
    // Changes inside the frames the replay target plays: a coin and a start button.
    write_replay(replays + "/start.inp", {{-1, "DSW", 0x7FFF},
                                          {0, "SYSTEM", 0x0006},
                                          {1, "SYSTEM", 0x0007},
                                          {1, "DSW3", 0x00FE},
                                          {2, "INPUTS", 0xFF7F}});

    // Runs of the program's board: at its reset, short ones the state target loads and runs on,
    // and one longer than it loads, for the reader alone.
    fuzz_program_setup(true);
    write_state(states + "/reset.state", 0);
    write_state(states + "/coin.state", 5);
    write_state(states + "/played.state", fuzz_state_frames_loaded);
    write_state(states + "/long.state", 600);
    for (uint64_t frames : {6, 9, 12, 16})
        write_tune_state(states + "/tune" + std::to_string(frames) + ".state", frames);
    // Saved while sound 2 plays: it loads, and its return resets the sound board after it.
    write_tune_state(states + "/ending.state", 6, ending_inputs);

    if (!failures.empty()) {
        fprintf(stderr, "fuzz_host_seeds: cannot write%s\n", failures.c_str());
        return 1;
    }
    return 0;
}
