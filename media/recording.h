// What the host calls of the recorder: the recording options it fills from the settings, and
// the operations that start, feed and stop a recording.
#pragma once

#include <cstddef>
#include <cstdint>

struct RecordingOptions {
    int32_t aspect_3_4;
    int32_t smooth;
    int32_t crt_mode;
    int32_t panels;
};

// The limits a recording runs within.
struct RecordingLimits {
    int32_t stall_ms;    // how long a frame write waits for an MP4 encoder that takes nothing
    uint64_t avi_bytes;  // the largest AVI file; it is finished before a chunk would pass it
    // Once the player quit: how long ffmpeg may do nothing at all (no thread runs, waits to
    // run or waits on the disk, it uses no processor time, reads and writes nothing) before it
    // is asked to stop, and how long it gets to stop then. One that works is waited for within
    // the limits above.
    int32_t quit_ms;
};
// The program's limits: an encoder that takes nothing for 5 s ends the recording, an AVI's
// sizes and offsets are 32-bit, and once the player quit an ffmpeg that does nothing is ended
// within about 1.2 s.
constexpr RecordingLimits recording_limits = {5000, 0x7FFFFFFFu, 600};

// What the recorder asks of the host while it waits on ffmpeg (a full pipe, the encoder's
// finish, the join): called on the main thread, about every 100 ms of such a wait.
struct RecordingHooks {
    // True when the player asked to quit: from then on ffmpeg may do nothing at all only for
    // the quit limit before it is stopped; what can be kept of the recording is kept, and the
    // reason goes to standard error. The host takes its window away when it answers yes.
    bool (*quit_requested)(void* user);
    void* user;
    // Asked just before a finished recording is put at `path`: null when it may be, with
    // `*replace` whether it may replace what stands there (on entry, whether the recorder
    // would), else the reason it may not, which the host has named; the recording then stays
    // in its temporary.
    const char* (*judge_put)(const char* path, bool* replace, void* user);
};
// The hooks the recorder calls from now on; null for none.
void recorder_set_hooks(const RecordingHooks* hooks);

int recorder_start(const char* path, int height, const RecordingOptions* options,
                   const RecordingLimits& limits, char* error, size_t error_size);
int recorder_stop();
int recorder_is_active();
int recorder_is_composing();
int recorder_write_frame(const uint32_t* board_picture, const uint32_t* portrait_picture,
                         const uint32_t* panel_left, const uint32_t* panel_right,
                         const RecordingOptions* options);
void recorder_push_audio(int16_t left, int16_t right);
