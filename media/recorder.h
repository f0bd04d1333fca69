// The recorder's record: a lossless board-size AVI or an MP4 composed at 1080 or 1440 lines and
// encoded by an external ffmpeg.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sys/types.h>

#include "host/resampler.h"
#include "media/recording.h"
#include "platform/process.h"

struct CrtState;

struct AxisMapEntry {
    int32_t first;
    int32_t second;
    int32_t weight; // of the second, 0-256
};

// What the composer remembers of a side panel between frames: the picture it last drew from,
// and where, so that only the rows drawn from changed picture rows are drawn again.
struct ComposedPanel {
    uint32_t* picture; // a copy of the last picture drawn, 160 x 512
    int32_t x, y, width, height;
};

struct FrameComposer {
    CrtState* crt;
    AxisMapEntry* columns;
    int32_t column_capacity;
    AxisMapEntry* rows;
    int32_t row_capacity;
    // Source rows filtered along the row, one output width each, made once per frame and
    // shared by every output row drawn from them; `lines_ready` marks those of this picture.
    uint32_t* lines;
    size_t lines_capacity; // pixels
    uint8_t* lines_ready;
    int32_t ready_capacity;
    // The last frame composed: its buffer and size, and its panels (width 0: none drawn). The
    // next frame into the same buffer and size redraws the game picture and only the changed
    // panel rows; the background and the rest stay as they are.
    const uint32_t* last_frame;
    int32_t last_width, last_height;
    ComposedPanel panels[2];
};

struct AviIndexEntry {
    char id[4];
    uint32_t offset;
    uint32_t size;
};

struct Mp4Writer {
    int32_t width, height;
    uint32_t rate_num, rate_den;
    int32_t audio_rate;
    uint64_t frames_written;
    uint64_t pairs_written;
    int32_t failed;
    int32_t stalled; // the encoder took nothing for the stall limit, or the player quit
    // The player asked to quit: ffmpeg may do nothing only for the quit limit.
    int32_t quitting;
    // How long a frame write waits for an encoder that takes nothing before the recording ends
    // (milliseconds), and how long ffmpeg gets to stop once the player quit, as the recording
    // was started with.
    int32_t stall_limit_ms;
    int32_t quit_limit_ms;
    int pipe;      // the encoder's standard input, -1 when closed
    ChildProcess encoder; // pid 0 when none
    FILE* wav_file;
    // The temporaries (media/output_file.h), kept open: ffmpeg is handed the open files, never
    // their names. The joined file replaces the output once the join succeeded.
    int video_file;
    int joined_file; // -1 until the join
    // What ffmpeg writes to its standard error (an anonymous file, -1 when none could be
    // made): with "-loglevel error" anything there is an error. `messages_read` bytes of it
    // have been looked at.
    int messages;
    uint64_t messages_read;
    char ffmpeg_path[512];
    char temp_video_path[1100];
    char temp_wav_path[1100];
    char temp_join_path[1100];
    char output_path[1024];
};

constexpr int avi_width = 240;
constexpr int avi_height = 320;
constexpr uint32_t avi_frame_bytes = avi_width * avi_height * 3;
constexpr int avi_audio_capacity = 4096;
constexpr uint32_t avi_header_bytes = 326;

struct Recorder {
    int32_t active;
    int32_t composing;
    Mp4Writer* writer;
    FrameComposer* composer;
    uint32_t* frame;
    int32_t width, height;
    ResamplerState resampler;
    int16_t audio_out[4096 * 2];
    // Lossless AVI
    int avi_file;      // the temporary the recording is written into
    char avi_temp_path[1100];
    char avi_path[1024]; // the output, which the temporary replaces once it is finished
    uint8_t* pixels;
    uint32_t movi_base;
    uint64_t position;  // bytes written so far, the file position
    uint64_t whole_end; // the end of the last chunk written whole and indexed
    uint32_t video_frames;
    uint32_t audio_frames;
    int32_t audio_pending;
    int16_t audio_buffer[avi_audio_capacity * 2];
    AviIndexEntry* index;
    uint32_t index_count, index_capacity;
    int32_t avi_failed;
    // The largest AVI file written, as the recording was started with; the file is finished
    // before a chunk would pass it.
    uint64_t avi_limit;
};

extern Recorder recorder;
// The host's hooks (recorder_set_hooks); no function while none are set.
extern RecordingHooks recording_hooks;
// put_in_place (media/output_file.h) once the host's judge_put hook lets the recording be put
// at `path`: `refused` tells that it did not (the host named why; the reason is the fault).
// Where only a free name was to be taken and something came there meanwhile, the host judges
// again, to name what is there.
const char* put_recording_in_place(int fd, const char* name, const char* path, bool replace,
                                   char* reason, size_t size, bool& refused);

int recording_width(const RecordingOptions* options, int height);
FrameComposer* composer_new();
void composer_free(FrameComposer* composer);
void build_axis_map(AxisMapEntry* map, int n, int k, int m);
void scale_blit(FrameComposer* composer, const uint32_t* source, int source_width,
                int source_height, int kx, int ky, uint32_t* destination, int pitch, int x, int y,
                int width, int height);
void compose_frame(FrameComposer* composer, const RecordingOptions* options,
                   const uint32_t* board_picture, const uint32_t* portrait_picture,
                   const uint32_t* panel_left, const uint32_t* panel_right, uint32_t* frame,
                   int width, int height);

// AVI
int avi_start(const char* path, uint64_t size_limit, char* error, size_t error_size);
int avi_write_frame(const uint32_t* portrait_picture);
void avi_push_audio(int16_t left, int16_t right);
int avi_stop();

// MP4
// The output path is checked first: a folder, a file that cannot be written or a folder
// that cannot be written in is refused with the reason. The limits' stall and quit times
// bound the waits on ffmpeg.
Mp4Writer* mp4_open(const char* path, int width, int height, uint32_t rate_num, uint32_t rate_den,
                    uint32_t video_bit_rate, int32_t audio_rate, const RecordingLimits& limits,
                    char* error, size_t error_size);
int mp4_write_video(Mp4Writer* writer, const uint32_t* frame);
int mp4_write_audio(Mp4Writer* writer, const int16_t* pairs, int count);
int mp4_finish(Mp4Writer* writer);
void wav_write_header(uint8_t* header, int32_t rate, uint32_t data_bytes);
