// The state file: a 40-byte header, the sound board's image and the input log's entries, all
// little-endian. Writing goes through a temporary file; reading checks the whole file before it
// hands anything back, and nothing is allocated for entries the file cannot hold.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "host/replays.h"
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

// The sound board's image on its way to the file, held outside the stack (12,856 bytes).
SoundBoard saved_image;

// Closes the file and hands the error on.
const char* refuse(FILE* file, const char* error) {
    fclose(file);
    return error;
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
    soundboard_save_image(&board, &saved_image);

    // Written whole beside the slot, then renamed over it: a failed save keeps the old state.
    FileReplace replace;
    FILE* file = file_replace_open(replace, path);
    if (!file) return "cannot create state file";
    bool ok = fwrite(header, 1, sizeof header, file) == sizeof header &&
              fwrite(&saved_image, 1, state_sound_size, file) == state_sound_size;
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

const char* state_file_read(const char* path, uint32_t rom_crc, SoundBoard& image,
                            StateFile& state) {
    state = {};
    // Only a regular file has a size to check the header's count against, and a fifo would
    // hold the program waiting: neither is opened for reading.
    FILE* file = open_regular_file(path);
    if (!file) return "state file not found";
    struct stat info;
    if (fstat(fileno(file), &info) != 0) return refuse(file, "state file not found");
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

    // The file's size must be exactly that of its header, image and entries.
    uint64_t size = uint64_t(info.st_size);
    uint64_t expected = state_header_size + uint64_t(state_sound_size) + count * state_entry_size;
    if (size < state_header_size + uint64_t(state_sound_size))
        return refuse(file, "truncated sound state");
    if (size < expected) return refuse(file, "truncated input log in state");
    if (size > expected) return refuse(file, "state file is longer than its input log");
    if (frame_count > state_frame_limit) return refuse(file, "state frame count out of range");
    if (get32(header + 12) > 1) return refuse(file, "state accuracy mode out of range");
    // A frame logs at most one change of each input word: a longer log is refused before
    // anything is allocated for it.
    if (count > state_entries_per_frame * frame_count)
        return refuse(file, "input log in state is longer than its frames allow");

    if (fread(&image, 1, state_sound_size, file) != state_sound_size)
        return refuse(file, "truncated sound state");
    if (const char* error = soundboard_validate(&image)) return refuse(file, error);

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
    state.frames = frame_count;
    state.accuracy = int32_t(get32(header + 12));
    state.dip_word = get16(header + 32);
    state.count = count;
    state.entries = entries;
    return nullptr;
}
