// Replays, the state input log, save states and practice starts: the records and the
// operations behind the host's hooks (services.h), open to the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "sound/soundboard.h"

// ---------------------------------------------------------------------------------------------
// Input log (input_log.cpp): every change of the input words since the last board reset.
// ---------------------------------------------------------------------------------------------

enum InputLogKind : uint16_t { log_kind_inputs = 0, log_kind_system = 1, log_kind_dsw3 = 2 };

struct InputLogEntry {
    uint32_t frame; // low 32 bits of the host frame counter; written before that frame ran
    uint16_t kind;  // InputLogKind
    uint16_t value;
};

struct InputLog {
    uint16_t dip_word; // the DSW word at the last board reset
    uint16_t last_inputs, last_system, last_dsw3; // last logged; last_system never has bit 3
    InputLogEntry* entries;
    uint64_t count, capacity;
    // Set when an entry was lost or the run was changed outside its inputs (a practice start):
    // re-running the log from the reset would no longer lead to this run. Cleared by a restart.
    bool broken;
};

extern InputLog input_log; // the host's one log

void input_log_init(InputLog& log);
void input_log_restart(InputLog& log, uint16_t dip_word);
void input_log_record(InputLog& log, uint64_t frame, uint16_t inputs, uint16_t system,
                      uint16_t dsw3);
void input_log_append(InputLog& log, uint32_t frame, uint16_t kind, uint16_t value);
void input_log_free(InputLog& log);
// Writes an entry's value into the input word its kind names; other kinds change nothing.
void input_log_apply(const InputLogEntry& entry);

// ---------------------------------------------------------------------------------------------
// Replays (replays.cpp)
// ---------------------------------------------------------------------------------------------

struct ReplayEvent {
    int32_t frame;
    char kind[16];
    uint16_t value;
};

constexpr int replay_list_max = 20;
constexpr size_t replay_name_size = 64;
constexpr size_t replay_text_size = 16;

// One line of a replay file (without its line end, or with it): true with the event when the
// line yields a frame, a kind and a value.
bool replay_parse_line(const char* line, ReplayEvent& event);
// The events of a replay file (replay_file.cpp), in file order.
struct ReplayEvents {
    ReplayEvent* events; // from malloc, the caller's to free; null for none
    int32_t count, capacity;
};
// The largest replay file read: far beyond a day of play's changes.
constexpr uint64_t replay_file_limit = 64ull << 20;
// Reads every event of a replay file: null when it opened and was read whole (even with no
// events), else an error text with nothing kept: "cannot read" (errno tells why), or one of
// the two below for a name that is no regular file (never opened for reading, so a fifo holds
// nothing up) and for a file beyond `replay_file_limit`.
const char* replay_file_read(const char* path, ReplayEvents& list);
extern const char* const replay_not_regular;
extern const char* const replay_too_large;
// Writes one event line, "frame KIND value" with four hexadecimal digits; false when it failed.
bool replay_write_event(FILE* file, int64_t frame, const char* kind, uint16_t value);
void replay_apply_event(const ReplayEvent& event);
// Ends the live log: kept under its dated name, or deleted.
void replay_finish(bool keep);
// The kept name of a replay: "%s/%04d%02d%02d-%02d%02d%02d-%s-%04ld.inp". False when it does
// not fit into `size` bytes (the name is cut then).
bool replay_kept_name(char* out, size_t size, const char* folder, const tm& local, int accuracy,
                      uint64_t frames);
// Names (without ".inp") of at most `maximum` replay files of a folder, newest first.
int replay_list_scan(const char* folder, char (*names)[replay_name_size], int maximum);
void replay_describe(const char* name, char* label, size_t label_size, char* detail,
                     size_t detail_size);
int replay_name_compare(const void* a, const void* b);
// Builds the menu's REPLAYS page from a list of names such as replay_list_scan gives.
void replay_list_show(const char (*names)[replay_name_size], int count);
bool replay_delete(const char* folder, const char* name);

// ---------------------------------------------------------------------------------------------
// Save states (states.cpp)
// ---------------------------------------------------------------------------------------------

constexpr uint32_t state_header_size = 40;
constexpr uint32_t state_sound_size = sizeof(SoundBoard);
constexpr uint32_t state_entry_size = 8;
// A day of play at 58 frames a second: a state beyond it is taken for a damaged file (a load
// re-runs every frame) and is neither saved nor loaded.
constexpr uint64_t state_frame_limit = 58ull * 86400;
// A frame logs at most one change of each of the three input words.
constexpr uint64_t state_entries_per_frame = 3;

// Writes the state file (state_file.cpp) whole through a temporary file beside it.
const char* state_save(const char* path, const InputLog& log, const SoundBoard& board,
                       uint64_t frames, int32_t accuracy, uint32_t rom_crc);

// A state file's contents once read and checked whole.
struct StateFile {
    uint64_t frames;
    int32_t accuracy;
    uint16_t dip_word;
    uint64_t count;
    InputLogEntry* entries; // `count` entries from malloc, the caller's to free; null for none
};
// Reads and checks a state file for the program ROM of `rom_crc`: the sound board's image into
// `image` (checked), the rest into `state`. Null on success, else an error text with nothing
// kept. A count of entries that the file's size cannot hold, or longer than its frames can have
// logged, is refused before any allocation.
const char* state_file_read(const char* path, uint32_t rom_crc, SoundBoard& image,
                            StateFile& state);
// Called during the forward run of state_load before every frame that is a whole, non-zero
// multiple of progress_interval_frames, with that frame and the saved frame count; true stops
// the run there.
using StateLoadProgress = bool (*)(uint64_t done, uint64_t total);
// Checks the whole file first, and that its sound board's clock stands at the saved frame with
// its sample counters beside the clock; on success the board has been reset and run forward
// to the saved frame, the sound board and the log hold the saved state. A run forward stopped
// by its `progress` (none: never stopped) gives `state_load_stopped`: the log, the sound board
// and the input words are as they were before the load, but the main board stands part of the
// way from its reset, so the caller is to end the program.
const char* state_load(const char* path, InputLog& log, SoundBoard& board, uint64_t& frames,
                       int32_t& accuracy, uint32_t rom_crc,
                       StateLoadProgress progress = nullptr);
extern const char* const state_load_stopped;
