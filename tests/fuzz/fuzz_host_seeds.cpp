// Writes the seed corpora of the host's file readers into three folders, each file by the
// program's own writer: settings files, replay files and state files.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>

#include "host/replays.h"
#include "host/settings.h"
#include "tests/fuzz/fuzz_host_seeds.h"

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

void write_state(const std::string& path, const SoundBoard& board, uint64_t frames,
                 std::vector<InputLogEntry> entries) {
    InputLog log = {};
    log.dip_word = 0x7FFF;
    log.entries = entries.data();
    log.count = log.capacity = entries.size();
    note(state_save(path.c_str(), log, board, frames, 0, fuzz_state_rom_crc) == nullptr, path);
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

    // The sound board at its reset, over ROMs of zeros.
    static uint8_t program[sound_program_size], samples[2][sound_sample_rom_size];
    static SoundBoard board;
    SoundRegions regions = {program, samples[0], samples[1]};
    soundboard_init(&board, &regions);
    write_state(states + "/reset.state", board, 0, {});
    write_state(states + "/played.state", board, 600,
                {{0, 1, 0x0007}, {0, 2, 0x00FF}, {310, 1, 0x0006}, {316, 1, 0x0007},
                 {402, 0, 0xFF7F}, {408, 0, 0xFFFF}, {599, 0, 0xFFEE}});

    if (!failures.empty()) {
        fprintf(stderr, "fuzz_host_seeds: cannot write%s\n", failures.c_str());
        return 1;
    }
    return 0;
}
