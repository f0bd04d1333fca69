// Save states: the DIP word, the input log since the last board reset, the frame count and the
// sound board's image. A load checks the whole file, then re-runs the board from its reset to
// the saved frame and puts the sound board's image back.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "board/m68k.h"
#include "board/runtime.h"
#include "host/host.h"
#include "host/replays.h"
#include "host/services.h"
#include "platform/files.h"

namespace {

constexpr uint8_t state_magic[4] = {'V', 'L', 'S', 'T'};
constexpr uint32_t state_version = 1;

void put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
    put16(p, uint16_t(v));
    put16(p + 2, uint16_t(v >> 16));
}
void put64(uint8_t* p, uint64_t v) {
    put32(p, uint32_t(v));
    put32(p + 4, uint32_t(v >> 32));
}
uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t get32(const uint8_t* p) { return get16(p) | uint32_t(get16(p + 2)) << 16; }
uint64_t get64(const uint8_t* p) { return get32(p) | uint64_t(get32(p + 4)) << 32; }

// The sound board's image, held outside the stack (it is 12,856 bytes).
SoundBoard sound_image;

// Closes the file and hands the error on.
const char* refuse(FILE* file, const char* error) {
    fclose(file);
    return error;
}

int32_t accuracy_in_effect() {
    return host.options.accuracy_override >= 0 ? host.options.accuracy_override
                                               : host.settings.accuracy;
}

void state_path(char* out, size_t size, int slot) {
    snprintf(out, size, "%s/slot%d.state", host.states_dir, slot);
}

} // namespace

const char* state_save(const char* path, const InputLog& log, const SoundBoard& board,
                       uint64_t frames, int32_t accuracy, uint32_t rom_crc) {
    uint8_t header[state_header_size] = {};
    memcpy(header, state_magic, 4);
    put32(header + 4, state_version);
    put32(header + 8, rom_crc);
    put32(header + 12, uint32_t(accuracy));
    put32(header + 16, state_sound_size);
    put32(header + 20, uint32_t(log.count));
    put64(header + 24, frames);
    put16(header + 32, log.dip_word);
    soundboard_save_image(&board, &sound_image);

    // Written whole beside the slot, then renamed over it: a failed save keeps the old state.
    FileReplace replace;
    FILE* file = file_replace_open(replace, path);
    if (!file) return "cannot create state file";
    bool ok = fwrite(header, 1, sizeof header, file) == sizeof header &&
              fwrite(&sound_image, 1, state_sound_size, file) == state_sound_size;
    for (uint64_t i = 0; ok && i < log.count; ++i) {
        uint8_t entry[state_entry_size];
        put32(entry, log.entries[i].frame);
        put16(entry + 4, log.entries[i].kind);
        put16(entry + 6, log.entries[i].value);
        ok = fwrite(entry, 1, sizeof entry, file) == sizeof entry;
    }
    if (!ok) {
        int reason = errno; // the reason the write failed, not what tidying up gives
        file_replace_abort(replace);
        errno = reason;
        return "failed writing state file";
    }
    if (!file_replace_commit(replace)) return "failed writing state file";
    return nullptr;
}

const char* state_load(const char* path, InputLog& log, SoundBoard& board, uint64_t& frames,
                       int32_t& accuracy, uint32_t rom_crc) {
    FILE* file = fopen(path, "rb");
    if (!file) return "state file not found";
    uint8_t header[state_header_size];
    if (fread(header, 1, sizeof header, file) != sizeof header)
        return refuse(file, "truncated state header");
    if (memcmp(header, state_magic, 4) != 0 || get32(header + 4) != state_version)
        return refuse(file, "unsupported state file format");
    if (get32(header + 8) != rom_crc) return refuse(file, "state is for a different ROM set");
    if (get32(header + 16) != state_sound_size)
        return refuse(file, "state is from an incompatible build");
    uint64_t count = get32(header + 20);
    uint64_t frame_count = get64(header + 24);
    uint16_t dip_word = get16(header + 32);

    // The file's size must be exactly that of its header, image and entries.
    struct stat info;
    if (fstat(fileno(file), &info) != 0) return refuse(file, "state file not found");
    uint64_t size = uint64_t(info.st_size);
    uint64_t expected = state_header_size + uint64_t(state_sound_size) + count * state_entry_size;
    if (size < state_header_size + uint64_t(state_sound_size))
        return refuse(file, "truncated sound state");
    if (size < expected) return refuse(file, "truncated input log in state");
    if (size > expected) return refuse(file, "state file is longer than its input log");
    if (frame_count > UINT32_MAX) return refuse(file, "state frame count out of range");

    if (fread(&sound_image, 1, state_sound_size, file) != state_sound_size)
        return refuse(file, "truncated sound state");
    if (const char* error = soundboard_validate(&sound_image)) return refuse(file, error);

    InputLogEntry* entries = nullptr;
    if (count) {
        entries = static_cast<InputLogEntry*>(malloc(size_t(count) * sizeof(InputLogEntry)));
        if (!entries) return refuse(file, "truncated input log in state");
        for (uint64_t i = 0; i < count; ++i) {
            uint8_t raw[state_entry_size];
            if (fread(raw, 1, sizeof raw, file) != sizeof raw) {
                free(entries);
                return refuse(file, "truncated input log in state");
            }
            entries[i] = {get32(raw), get16(raw + 4), get16(raw + 6)};
            // Entries come in frame order, each written before a frame the state has run.
            bool in_order = entries[i].frame < frame_count &&
                            (i == 0 || entries[i].frame >= entries[i - 1].frame);
            if (!in_order) {
                free(entries);
                return refuse(file, "input log in state out of order");
            }
        }
    }
    fclose(file);

    // Everything is checked: re-run the board from its reset, unheard and unseen.
    auto sound_hook = board_state.sound_command_hook;
    auto irq_hook = board_runtime.irq_hook;
    board_state.sound_command_hook = nullptr;
    board_runtime.irq_hook = nullptr;
    request_board_reset();
    board_state.dsw_word = dip_word;
    board_state.dsw3_word = 0x00FF;
    board_state.inputs_word = 0xFFFF;
    board_state.system_word = 0x0007;
    uint64_t next = 0;
    for (uint64_t f = 0; f < frame_count; ++f) {
        while (next < count && entries[next].frame <= f) input_log_apply(entries[next++]);
        run_game_frame();
    }
    soundboard_load_image(&board, &sound_image); // validated above
    board_state.sound_command_hook = sound_hook;
    board_runtime.irq_hook = irq_hook;

    free(log.entries);
    log.entries = entries;
    log.count = log.capacity = count;
    log.dip_word = dip_word;
    log.last_inputs = board_state.inputs_word;
    log.last_system = board_state.system_word & uint16_t(~0x0008u);
    log.last_dsw3 = board_state.dsw3_word;
    log.broken = false;
    frames = frame_count;
    accuracy = int32_t(get32(header + 12));
    return nullptr;
}

void state_slot_save(int slot) {
    HostState& h = host;
    // A log that lost entries, or a run changed outside its inputs, would re-run into another
    // game; such states are refused until the next board reset. So are frames past 32 bits.
    bool ok = !input_log.broken && h.host_frame_counter <= UINT32_MAX;
    if (ok) {
        make_directory(h.states_dir);
        char path[1200];
        state_path(path, sizeof path, slot);
        errno = 0;
        ok = state_save(path, input_log, h.sound_board, h.host_frame_counter, accuracy_in_effect(),
                        h.program_rom_crc) == nullptr;
        if (!ok) report_write_failure(path);
    }
    char text[64];
    if (ok) snprintf(text, sizeof text, "STATE %d SAVED", slot);
    else snprintf(text, sizeof text, "SAVE FAILED");
    show_message(text);
}

void state_slot_load(int slot) {
    HostState& h = host;
    char path[1200], text[64];
    state_path(path, sizeof path, slot);
    uint64_t frames = 0;
    int32_t accuracy = 0;
    if (state_load(path, input_log, h.sound_board, frames, accuracy, h.program_rom_crc)) {
        snprintf(text, sizeof text, "NO STATE %d", slot);
        show_message(text);
        return;
    }
    h.host_frame_counter = frames;
    memset(h.lost_frame_ring, 0, sizeof h.lost_frame_ring);
    h.lost_frame_total = 0;
    speedrun_reset();
    replay_drop_loaded();
    replay_discard_live();
    render_frame(h.video, h.board_picture, frames ? frames - 1 : 0);
    rotate_picture();
    snprintf(text, sizeof text, "STATE %d LOADED", slot);
    show_message(text);
}
