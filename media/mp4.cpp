// MP4 recordings: an external ffmpeg encodes the piped frames to a temporary video file while
// the sound goes to a temporary WAV, and a second ffmpeg run joins them into a third temporary
// file, which then replaces the output. The temporaries are new files beside the output under
// names nobody can guess, so no file of the user's is written or removed on the way. ffmpeg is
// started with an argument vector, never through a shell, and every path it is given begins
// with "/" or "./", so no character of a path is read as an option or a protocol.
//
// A full pipe makes the frame loop wait for the encoder, so no frame is lost and a slow encoder
// slows the game; an encoder that takes nothing at all for the writer's stall limit ends the
// recording instead of holding the game for good.
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/random.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "media/recorder.h"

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

// Starts `argv` with its standard input from `input` (or /dev/null when -1), with no signal
// blocked and the broken-pipe signal at its default; 0 when it could not.
static pid_t spawn_program(char* const* argv, int input) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input >= 0) posix_spawn_file_actions_adddup2(&actions, input, 0);
    else posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, pipe_signal;
    sigemptyset(&none);
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &pipe_signal);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : 0;
}

static int64_t now_ms() {
    timespec t = {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Waits for a child; true when it exited with status 0.
static bool wait_success(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Waits at most `limit_ms` for a child to end; true with its status when it did.
static bool wait_bounded(pid_t pid, int limit_ms, int& status) {
    int64_t end = now_ms() + limit_ms;
    int handle = int(syscall(SYS_pidfd_open, pid, 0));
    for (;;) {
        pid_t got = waitpid(pid, &status, WNOHANG);
        if (got == pid || (got < 0 && errno != EINTR)) {
            if (handle >= 0) close(handle);
            return got == pid;
        }
        int64_t left = end - now_ms();
        if (left <= 0) break;
        if (handle >= 0) {
            pollfd ended = {handle, POLLIN, 0};
            poll(&ended, 1, int(left));
        } else {
            timespec step = {0, 10 * 1000000}; // no process handle on this kernel: look again
            nanosleep(&step, nullptr);
        }
    }
    if (handle >= 0) close(handle);
    return false;
}

// Ends the encoder after its input was closed: it gets `limit_ms` to finish its file (what it
// still holds is encoded then), then it is asked to stop and gets `stop_limit_ms`, and at last
// it is killed. True when it exited with status 0.
static bool end_encoder(pid_t pid, int limit_ms, int stop_limit_ms) {
    int status = 0;
    if (!wait_bounded(pid, limit_ms, status)) {
        kill(pid, SIGTERM);
        if (!wait_bounded(pid, stop_limit_ms, status)) {
            kill(pid, SIGKILL);
            wait_success(pid);
            return false;
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The writes to the encoder's pipe run with the broken-pipe signal held back, so that an
// encoder that is gone fails the write instead of ending the program; a signal they raise is
// taken before the old mask comes back, and nothing of the rest of the program changes.
struct PipeSignalHeld {
    sigset_t pipe_signal, old_mask;
    bool was_pending;
    PipeSignalHeld() {
        sigemptyset(&pipe_signal);
        sigaddset(&pipe_signal, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        was_pending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_signal, &old_mask);
    }
    ~PipeSignalHeld() {
        if (!was_pending) {
            int saved = errno;
            timespec zero = {0, 0};
            while (sigtimedwait(&pipe_signal, nullptr, &zero) < 0 && errno == EINTR) {
            }
            errno = saved;
        }
        pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
    }
};

// Where a path's file lies: its folder, "." for a bare name.
static void folder_of(const char* path, char* folder, size_t size) {
    const char* slash = strrchr(path, '/');
    if (!slash) snprintf(folder, size, ".");
    else if (slash == path) snprintf(folder, size, "/");
    else snprintf(folder, size, "%.*s", int(slash - path), path);
}

// Puts a reason into the error buffer, when there is one.
__attribute__((format(printf, 3, 4))) static void say(char* error, size_t error_size,
                                                      const char* format, ...) {
    if (!error || !error_size) return;
    va_list values;
    va_start(values, format);
    vsnprintf(error, error_size, format, values);
    va_end(values);
}

// Puts "<what> in <the output's folder>: <why>" into the error buffer.
static void say_in_folder(const Mp4Writer* w, char* error, size_t error_size, const char* what,
                          int why) {
    char folder[1024];
    folder_of(w->output_path, folder, sizeof folder);
    say(error, error_size, "%s in %s: %s", what, folder, strerror(why));
}

// Whether the recording can end at `path`: not a folder, not a file that cannot be written,
// and in a folder that can be written in (the finished file is renamed into place there).
static bool output_usable(const char* path, char* error, size_t error_size) {
    size_t length = strlen(path);
    struct stat there;
    bool found = stat(path, &there) == 0;
    int missing = found ? 0 : errno;
    if (length == 0 || path[length - 1] == '/' || (found && S_ISDIR(there.st_mode))) {
        say(error, error_size, "it is a folder");
        return false;
    }
    if (found ? access(path, W_OK) != 0 : missing != ENOENT) {
        say(error, error_size, "%s", strerror(found ? errno : missing));
        return false;
    }
    char folder[1024];
    folder_of(path, folder, sizeof folder);
    if (access(folder, W_OK | X_OK) != 0) {
        say(error, error_size, "cannot write in %s: %s", folder, strerror(errno));
        return false;
    }
    return true;
}

// Creates a new file beside `path` named "<path>.XXXXXXXX<suffix>" with eight random letters
// and digits, never one that is there already (and never through a link), and leaves its name
// in `name`. Relative names begin with "./", so that ffmpeg reads no name as an option or a
// protocol. The open file, or -1 with errno.
static int create_beside(const char* path, const char* suffix, mode_t mode, char* name,
                         size_t size) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; attempt++) {
        uint8_t random[8];
        if (getrandom(random, sizeof random, 0) != ssize_t(sizeof random)) return -1;
        char tag[9];
        for (int i = 0; i < 8; i++) tag[i] = letters[random[i] % 62];
        tag[8] = 0;
        int n = snprintf(name, size, "%s%s.%s%s", path[0] == '/' ? "" : "./", path, tag, suffix);
        if (n < 0 || size_t(n) >= size) {
            errno = ENAMETOOLONG;
            return -1;
        }
        int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// A pipe buffer that holds a good part of a frame, where the system allows it: the encoder
// takes the frame in a few large reads, and the frame loop is woken less often. The largest
// size an unprivileged program may set is the system's pipe-max-size (1 MiB by default).
static void enlarge_pipe(int fd, size_t frame_bytes) {
    for (int size = 1 << 24; size >= 1 << 17; size >>= 1) {
        if (size_t(size) / 2 >= frame_bytes) continue;
        if (fcntl(fd, F_SETPIPE_SZ, size) >= 0) return;
    }
}

static int ffmpeg_open(Mp4Writer* w, uint32_t bit_rate, char* error, size_t error_size) {
    const char* program = getenv("VORLANE_FFMPEG");
    if (!program || !*program) program = "ffmpeg";
    snprintf(w->ffmpeg_path, sizeof w->ffmpeg_path, "%s", program);
    int wav = create_beside(w->output_path, ".sound.wav", 0600, w->temp_wav_path,
                            sizeof w->temp_wav_path);
    int saved = errno;
    w->wav_file = wav >= 0 ? fdopen(wav, "wb") : nullptr;
    if (wav >= 0 && !w->wav_file) saved = errno, close(wav);
    uint8_t header[44];
    wav_write_header(header, w->audio_rate, 0);
    if (w->wav_file && fwrite(header, 1, 44, w->wav_file) != 44) saved = errno ? errno : EIO;
    if (!w->wav_file || ferror(w->wav_file)) {
        if (w->wav_file) fclose(w->wav_file);
        if (wav >= 0) unlink(w->temp_wav_path);
        w->wav_file = nullptr;
        say_in_folder(w, error, error_size, "cannot create temp wav", saved);
        return 0;
    }
    int video = create_beside(w->output_path, ".video.mp4", 0600, w->temp_video_path,
                              sizeof w->temp_video_path);
    if (video < 0) {
        saved = errno;
        fclose(w->wav_file);
        w->wav_file = nullptr;
        unlink(w->temp_wav_path);
        say_in_folder(w, error, error_size, "cannot create temp video", saved);
        return 0;
    }
    close(video); // the encoder writes it by name, over the empty file made for it
    char size[32], rate[32], maxrate[16], bufsize[16];
    snprintf(size, sizeof size, "%dx%d", w->width, w->height);
    snprintf(rate, sizeof rate, "%u/%u", w->rate_num, w->rate_den);
    snprintf(maxrate, sizeof maxrate, "%u", bit_rate);
    snprintf(bufsize, sizeof bufsize, "%u", bit_rate * 2);
    const char* argv[] = {w->ffmpeg_path, "-hide_banner", "-loglevel", "error", "-y",
                          "-f", "rawvideo", "-pix_fmt", "bgr0", "-s", size,
                          "-framerate", rate, "-i", "-", "-c:v", "libx264",
                          "-preset", "veryfast", "-crf", "18",
                          "-maxrate", maxrate, "-bufsize", bufsize,
                          "-pix_fmt", "yuv420p", w->temp_video_path, nullptr};
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) == 0) {
        enlarge_pipe(fds[1], size_t(w->width) * size_t(w->height) * 4);
        w->encoder = spawn_program((char* const*)argv, fds[0]);
        close(fds[0]);
        if (w->encoder) {
            // Written without blocking: a full pipe is waited on with a limit.
            int flags = fcntl(fds[1], F_GETFL);
            if (flags >= 0) fcntl(fds[1], F_SETFL, flags | O_NONBLOCK);
            w->pipe = fds[1];
            return 1;
        }
        close(fds[1]);
    }
    fclose(w->wav_file);
    w->wav_file = nullptr;
    unlink(w->temp_wav_path);
    unlink(w->temp_video_path);
    say(error, error_size, "ffmpeg unavailable");
    return 0;
}

Mp4Writer* mp4_open(const char* path, int width, int height, uint32_t rate_num, uint32_t rate_den,
                    uint32_t video_bit_rate, int32_t audio_rate, int32_t stall_limit_ms,
                    char* error, size_t error_size) {
    size_t length = strlen(path);
    if (length >= sizeof Mp4Writer::output_path) {
        say(error, error_size, "the path is too long");
        return nullptr;
    }
    if (!output_usable(path, error, error_size)) return nullptr;
    Mp4Writer* w = (Mp4Writer*)calloc(1, sizeof(Mp4Writer));
    if (!w) return nullptr;
    w->width = width;
    w->height = height;
    w->rate_num = rate_num;
    w->rate_den = rate_den;
    w->audio_rate = audio_rate;
    w->pipe = -1;
    w->stall_limit_ms = stall_limit_ms;
    memcpy(w->output_path, path, length + 1);
    if (ffmpeg_open(w, video_bit_rate, error, error_size)) return w;
    free(w);
    return nullptr;
}

int mp4_write_video(Mp4Writer* w, const uint32_t* frame) {
    if (!w || w->failed) return 0;
    const uint8_t* p = (const uint8_t*)frame;
    size_t left = (size_t)w->width * w->height * 4;
    PipeSignalHeld held;
    int64_t last_taken = now_ms();
    // The encoder's own start (loading its codecs on a busy machine) gets six times as long.
    int limit = w->frames_written ? w->stall_limit_ms : 6 * w->stall_limit_ms;
    while (left > 0) {
        ssize_t n = write(w->pipe, p, left);
        if (n > 0) {
            p += n;
            left -= (size_t)n;
            last_taken = now_ms();
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            int64_t waited = now_ms() - last_taken;
            if (waited < limit) {
                pollfd room = {w->pipe, POLLOUT, 0};
                poll(&room, 1, int(limit - waited));
                continue;
            }
            fprintf(stderr,
                    "vorlane: the video encoder took nothing for %d ms; the recording ends\n",
                    limit);
            w->stalled = 1;
        }
        w->failed = 1;
        return 0;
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
    // After a stall the frames the encoder took are still made into a file: the recording
    // failed, but what it holds so far plays.
    bool joinable = good || w->stalled;
    if (w->pipe >= 0) close(w->pipe);
    w->pipe = -1;
    // A stalled encoder may have been stopped: it is let go on so that it finishes what it took.
    if (w->encoder && w->stalled) kill(w->encoder, SIGCONT);
    bool encoded = w->encoder && end_encoder(w->encoder, 6 * w->stall_limit_ms, w->stall_limit_ms);
    if (!encoded) {
        fprintf(stderr, "vorlane: the video encoder failed; nothing was recorded\n");
        good = joinable = false;
    }
    uint8_t header[44];
    uint64_t data = w->pairs_written * 4;
    wav_write_header(header, w->audio_rate, data > 0xFFFFFFD0u ? 0xFFFFFFD0u : uint32_t(data));
    if (fseek(w->wav_file, 0, SEEK_SET) != 0 || fwrite(header, 1, 44, w->wav_file) != 44)
        good = joinable = false;
    if (fclose(w->wav_file) != 0) good = joinable = false;
    w->wav_file = nullptr;
    bool keep_video = false;
    if (joinable) {
        // The join writes a new file of its own, which replaces the output only when complete:
        // a failed join leaves whatever stood at the output path as it was.
        int joined = create_beside(w->output_path, ".joined.mp4", 0666, w->temp_join_path,
                                   sizeof w->temp_join_path);
        if (joined >= 0) close(joined);
        const char* argv[] = {w->ffmpeg_path, "-hide_banner", "-loglevel", "error", "-y",
                              "-i", w->temp_video_path, "-i", w->temp_wav_path, "-c:v", "copy",
                              "-c:a", "aac", "-b:a", "192k", "-movflags", "+faststart",
                              w->temp_join_path, nullptr};
        pid_t pid = joined >= 0 ? spawn_program((char* const*)argv, -1) : 0;
        if (!pid || !wait_success(pid)) {
            good = false;
            if (joined >= 0) unlink(w->temp_join_path);
            keep_video = true;
            fprintf(stderr, "vorlane: the sound could not be added; the video is kept in %s\n",
                    w->temp_video_path);
        } else if (rename(w->temp_join_path, w->output_path) != 0) {
            good = false;
            fprintf(stderr, "vorlane: cannot put the recording at %s (%s); it is kept in %s\n",
                    w->output_path, strerror(errno), w->temp_join_path);
        }
    }
    if (!keep_video) unlink(w->temp_video_path);
    unlink(w->temp_wav_path);
    free(w);
    return good ? 1 : 0;
}
