// MP4 recordings. The system encoder service is tried first; without it, an external ffmpeg
// encodes the piped frames to a temporary video file while the sound goes to a temporary WAV,
// and a second ffmpeg run joins them. ffmpeg is started with an argument vector, never through
// a shell, so no character of a path is interpreted.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "media/recorder.h"
#include "platform/media_foundation.h"

extern char** environ;

void wav_write_header(uint8_t* h, int32_t rate, uint32_t data_bytes) {
    auto put32 = [](uint8_t* p, uint32_t v) {
        for (int i = 0; i < 4; i++) p[i] = uint8_t(v >> (8 * i));
    };
    memcpy(h, "RIFF", 4);
    put32(h + 4, data_bytes + 36);
    memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    h[20] = 1, h[21] = 0;
    h[22] = 2, h[23] = 0;
    put32(h + 24, uint32_t(rate));
    put32(h + 28, uint32_t(rate) * 4);
    h[32] = 4, h[33] = 0;
    h[34] = 16, h[35] = 0;
    memcpy(h + 36, "data", 4);
    put32(h + 40, data_bytes);
}

// Starts `argv` with its standard input from `input` (or /dev/null when -1); 0 when it could not.
static pid_t spawn_program(char* const* argv, int input) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input >= 0) posix_spawn_file_actions_adddup2(&actions, input, 0);
    else posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : 0;
}

// Waits for a child; true when it exited with status 0.
static bool wait_success(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

static int ffmpeg_open(Mp4Writer* w, uint32_t bit_rate, char* error, size_t error_size) {
    const char* program = getenv("VORLANE_FFMPEG");
    if (!program || !*program) program = "ffmpeg";
    snprintf(w->ffmpeg_path, sizeof w->ffmpeg_path, "%s", program);
    snprintf(w->temp_video_path, sizeof w->temp_video_path, "%s.video.mp4", w->output_path);
    snprintf(w->temp_wav_path, sizeof w->temp_wav_path, "%s.sound.wav", w->output_path);
    w->wav_file = fopen(w->temp_wav_path, "wbe");
    uint8_t header[44];
    wav_write_header(header, w->audio_rate, 0);
    if (!w->wav_file || fwrite(header, 1, 44, w->wav_file) != 44) {
        if (w->wav_file) {
            fclose(w->wav_file);
            remove(w->temp_wav_path);
        }
        w->wav_file = nullptr;
        if (error && error_size) snprintf(error, error_size, "cannot create temp wav");
        return 0;
    }
    // An encoder that exits early makes the frame write fail instead of ending the program.
    signal(SIGPIPE, SIG_IGN);
    char size[32], rate[32], maxrate[16], bufsize[16];
    snprintf(size, sizeof size, "%dx%d", w->width, w->height);
    snprintf(rate, sizeof rate, "%u/%u", w->rate_num, w->rate_den);
    snprintf(maxrate, sizeof maxrate, "%u", bit_rate);
    snprintf(bufsize, sizeof bufsize, "%u", bit_rate * 2);
    const char* argv[] = {w->ffmpeg_path, "-hide_banner", "-loglevel", "error", "-y", "-f", "rawvideo",
                          "-pix_fmt", "bgr0", "-s", size, "-framerate", rate, "-i", "-", "-c:v", "libx264",
                          "-preset", "veryfast", "-crf", "18", "-maxrate", maxrate, "-bufsize", bufsize,
                          "-pix_fmt", "yuv420p", w->temp_video_path, nullptr};
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) == 0) {
        w->encoder = spawn_program((char* const*)argv, fds[0]);
        close(fds[0]);
        if (w->encoder) {
            w->pipe = fds[1];
            return 1;
        }
        close(fds[1]);
    }
    fclose(w->wav_file);
    w->wav_file = nullptr;
    remove(w->temp_wav_path);
    if (error && error_size) snprintf(error, error_size, "ffmpeg unavailable");
    return 0;
}

Mp4Writer* mp4_open(const char* path, int width, int height, uint32_t rate_num, uint32_t rate_den,
                    uint32_t video_bit_rate, int32_t audio_rate, char* error, size_t error_size) {
    Mp4Writer* w = (Mp4Writer*)calloc(1, sizeof(Mp4Writer));
    if (!w) return nullptr;
    w->width = width;
    w->height = height;
    w->rate_num = rate_num;
    w->rate_den = rate_den;
    w->audio_rate = audio_rate;
    w->pipe = -1;
    snprintf(w->output_path, sizeof w->output_path, "%s", path);
    const char* reason = media_foundation_startup();
    if (!reason) media_foundation_shutdown(); // no sink writer exists behind the service here
    if (error && error_size) snprintf(error, error_size, "%s", reason ? reason : "cannot open MP4 sink writer");
    if (ffmpeg_open(w, video_bit_rate, error, error_size)) {
        if (error && error_size) error[0] = 0;
        return w;
    }
    free(w);
    return nullptr;
}

int mp4_write_video(Mp4Writer* w, const uint32_t* frame) {
    if (!w || w->failed) return 0;
    const uint8_t* p = (const uint8_t*)frame;
    size_t left = (size_t)w->width * w->height * 4;
    while (left > 0) {
        ssize_t n = write(w->pipe, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            w->failed = 1;
            return 0;
        }
        p += n;
        left -= (size_t)n;
    }
    w->frames_written += 1;
    return 1;
}

int mp4_write_audio(Mp4Writer* w, const int16_t* pairs, int count) {
    if (!w || count <= 0) return 1;
    if (w->failed) return 0;
    size_t bytes = 4u * (size_t)count;
    if (fwrite(pairs, 1, bytes, w->wav_file) != bytes) {
        w->failed = 1;
        return 0;
    }
    w->pairs_written += (uint64_t)count;
    return 1;
}

int mp4_finish(Mp4Writer* w) {
    if (!w) return 1;
    bool good = !w->failed;
    if (w->pipe >= 0) close(w->pipe);
    w->pipe = -1;
    bool encoded = w->encoder && wait_success(w->encoder);
    if (!encoded) {
        fprintf(stderr, "vorlane: the video encoder failed; nothing was recorded\n");
        good = false;
    }
    uint8_t header[44];
    uint64_t data = w->pairs_written * 4;
    wav_write_header(header, w->audio_rate, data > 0xFFFFFFD0u ? 0xFFFFFFD0u : uint32_t(data));
    if (fseek(w->wav_file, 0, SEEK_SET) != 0 || fwrite(header, 1, 44, w->wav_file) != 44) good = false;
    if (fclose(w->wav_file) != 0) good = false;
    w->wav_file = nullptr;
    bool keep_video = false;
    if (good) {
        const char* argv[] = {w->ffmpeg_path, "-hide_banner", "-loglevel", "error", "-y", "-i",
                              w->temp_video_path, "-i", w->temp_wav_path, "-c:v", "copy", "-c:a", "aac",
                              "-b:a", "192k", "-movflags", "+faststart", w->output_path, nullptr};
        pid_t pid = spawn_program((char* const*)argv, -1);
        if (!pid || !wait_success(pid)) {
            good = false;
            remove(w->output_path);
            keep_video = true;
            fprintf(stderr, "vorlane: the sound could not be added; the video is kept in %s\n",
                    w->temp_video_path);
        }
    }
    if (!keep_video) remove(w->temp_video_path);
    remove(w->temp_wav_path);
    free(w);
    return good ? 1 : 0;
}
