// MP4 recordings: an external ffmpeg encodes the piped frames to a temporary video file while
// the sound goes to a temporary WAV, and a second ffmpeg run joins them into a third temporary
// file, which then replaces the output. The temporaries are new files of the recording's own
// beside the output (media/output_file.h), and ffmpeg is handed them open, as /dev/fd/N, never
// by name: it writes only the files made for it, whoever else can write in the folder. ffmpeg
// is started with an argument vector, never through a shell, and ends with the program.
//
// ffmpeg's exit status alone does not tell a whole file: it exits with 0 when writing a file's
// end failed (a full disk). Its error output is read as well ("-loglevel error": anything it
// says is an error), and the joined file must be a whole MP4 before it replaces anything. Every
// failure says why on standard error.
//
// A full pipe makes the frame loop wait for the encoder, so no frame is lost and a slow encoder
// slows the game; an encoder that takes nothing at all for the writer's stall limit ends the
// recording instead of holding the game for good, and so does a join that writes nothing for
// six times that limit. While it waits, the writer asks the host whether the player quit: from
// then on an ffmpeg that does nothing at all for the quit limit (no thread runs, waits to run or
// waits on the disk, it uses no processor time, reads and writes nothing) is stopped, and what
// can be kept of it is kept; one that works, however slowly on a busy machine, is waited for
// within its own limits, so its recording ends whole. The host has taken its window away by
// then, so the player does not wait on it.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "media/output_file.h"
#include "media/recorder.h"
#include "platform/process.h"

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

// The name under which a started program opens the file it was handed as `fd`.
static void handed_name(int fd, char* name, size_t size) { snprintf(name, size, "/dev/fd/%d", fd); }

static int64_t now_ms() {
    timespec t = {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// How often a wait on ffmpeg asks the host whether the player quit.
constexpr int wait_step_ms = 100;

// Whether the player asked to quit, now or before (the host's hook, asked at every look of a
// wait): the writer remembers it for every later wait of the recording.
static bool quit_asked(Mp4Writer* w) {
    if (recording_hooks.quit_requested && recording_hooks.quit_requested(recording_hooks.user))
        w->quitting = 1;
    return w->quitting != 0;
}

// What a child does, as the system counts it, together with its descendants (a wrapper that
// runs ffmpeg as its own child, and ffmpeg's own children): the processor time they and the
// children they waited for used (clock ticks), the bytes they read and wrote and their read and
// write calls, and whether one of their threads runs or waits to run (R), or waits on the disk
// (D). Read only once the player quit, where it decides something.
struct ChildActivity {
    uint64_t ticks, bytes, calls;
    bool busy;
};

// Reads the file `path` into `text` (at most `size` - 1 bytes, ended by a zero); false when it
// cannot be read.
static bool read_small_file(const char* path, char* text, size_t size) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ssize_t n = read(fd, text, size - 1);
    close(fd);
    if (n <= 0) return false;
    text[n] = 0;
    return true;
}

// The state letter of the stat file `path` (a process's or a thread's), 0 when it cannot be read.
static char process_state(const char* path, uint64_t* ticks) {
    char text[1024];
    if (!read_small_file(path, text, sizeof text)) return 0;
    const char* at = strrchr(text, ')'); // the name may hold spaces; the fields follow it
    char state = 0;
    unsigned long long user = 0, system = 0, children_user = 0, children_system = 0;
    if (!at || sscanf(at + 1, " %c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu %llu %llu",
                      &state, &user, &system, &children_user, &children_system) != 5)
        return 0;
    if (ticks) *ticks = user + system + children_user + children_system;
    return state;
}

// How deep below the child its descendants are looked for.
constexpr int descendant_depth = 8;

// Adds what the process `pid` and its descendants have done so far to `a` (nothing of what
// cannot be read).
static void add_activity(pid_t pid, ChildActivity& a, int depth) {
    char path[64], text[1024];
    uint64_t ticks = 0;
    snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
    char state = process_state(path, &ticks);
    a.ticks += ticks;
    a.busy = a.busy || state == 'R' || state == 'D';
    snprintf(path, sizeof path, "/proc/%d/io", int(pid));
    if (read_small_file(path, text, sizeof text)) {
        for (const char* line = text; line; line = strchr(line, '\n')) {
            if (*line == '\n') line++;
            char key[32];
            unsigned long long value = 0;
            if (sscanf(line, "%31[^:]: %llu", key, &value) != 2) continue;
            if (!strcmp(key, "rchar") || !strcmp(key, "wchar")) a.bytes += value;
            else if (!strcmp(key, "syscr") || !strcmp(key, "syscw")) a.calls += value;
        }
    }
    // Its threads: one that works while the first waits for it makes the child busy; and the
    // children each thread started.
    snprintf(path, sizeof path, "/proc/%d/task", int(pid));
    DIR* tasks = opendir(path);
    if (!tasks) return;
    while (dirent* e = readdir(tasks)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        char thread[128];
        snprintf(thread, sizeof thread, "/proc/%d/task/%.20s/stat", int(pid), e->d_name);
        char s = a.busy ? 0 : process_state(thread, nullptr);
        a.busy = a.busy || s == 'R' || s == 'D';
        snprintf(thread, sizeof thread, "/proc/%d/task/%.20s/children", int(pid), e->d_name);
        if (depth >= descendant_depth || !read_small_file(thread, text, sizeof text)) continue;
        for (char* at = text; *at;) {
            char* end = nullptr;
            long child = strtol(at, &end, 10);
            if (end == at) break;
            if (child > 0) add_activity(pid_t(child), a, depth + 1);
            at = end;
        }
    }
    closedir(tasks);
}

// What the child `pid` and its descendants have done so far (all zero when nothing can be read
// of them).
static ChildActivity child_activity(pid_t pid) {
    ChildActivity a = {};
    add_activity(pid, a, 0);
    return a;
}

// Whether the child did anything since `before`, which becomes `now`: it is busy (running,
// waiting to run on a busy machine, or waiting on the disk), or it used processor time, read
// or wrote. A child that does none of these waits on something that does not come.
static bool child_moved(pid_t pid, ChildActivity& before) {
    ChildActivity now = child_activity(pid);
    bool moved = now.busy || now.ticks != before.ticks || now.bytes != before.bytes ||
                 now.calls != before.calls;
    before = now;
    return moved;
}

// The activity test of a wait once the player quit: the child's activity is first read at the
// first look after the quit (that look counts as activity), then compared at every later one.
// Before a quit nothing of the child is read.
struct ActivityWatch {
    ChildActivity last;
    bool started;
};

// Whether the child counts as active at this look of a wait after a quit.
static bool active_since_last_look(pid_t pid, ActivityWatch& watch) {
    if (watch.started) return child_moved(pid, watch.last);
    watch.last = child_activity(pid);
    watch.started = true;
    return true;
}

// How a wait on a child ended: the child ended (its status is given), the limit passed, or
// the player quit and the child did nothing for the quit limit.
enum class WaitEnd { ended, timed_out, quit };

// Waits for a child at most `limit_ms`: from the start, or, given a `file` that it writes
// (not -1), from the file's last change (its size or its time of change), so a child that
// keeps writing is waited for. With a writer, once the player quit, the child is also ended
// when it did nothing at all for the quit limit (child_moved): one that works, however slowly
// on a busy machine, is waited for within its own limit.
static WaitEnd wait_child(Mp4Writer* w, const ChildProcess& child, int file, int limit_ms,
                          int& status) {
    struct stat last = {};
    if (file >= 0) fstat(file, &last);
    ActivityWatch activity = {};
    int64_t changed = now_ms(), active = changed;
    for (;;) {
        // Asked first: a quit seen during any wait takes the window away at once.
        bool quit = w && quit_asked(w);
        bool ended = false;
        if (!look_for_child_end(child, ended, status)) return WaitEnd::timed_out;
        if (ended) return WaitEnd::ended;
        struct stat now = {};
        if (file >= 0 && fstat(file, &now) != 0) return WaitEnd::timed_out;
        if (file >= 0 && (now.st_size != last.st_size ||
                          now.st_mtim.tv_sec != last.st_mtim.tv_sec ||
                          now.st_mtim.tv_nsec != last.st_mtim.tv_nsec)) {
            last = now;
            changed = active = now_ms();
        }
        if (quit && active_since_last_look(child.pid, activity)) active = now_ms();
        int64_t left = changed + limit_ms - now_ms();
        if (left <= 0) return WaitEnd::timed_out;
        if (quit) {
            int64_t idle_left = active + w->quit_limit_ms - now_ms();
            if (idle_left <= 0) return WaitEnd::quit;
            if (idle_left < left) left = idle_left;
        }
        int step = left < wait_step_ms ? int(left) : wait_step_ms;
        if (child.handle >= 0) {
            pollfd ended = {child.handle, POLLIN, 0};
            poll(&ended, 1, step);
        } else {
            timespec pause = {0, 10 * 1000000}; // no process handle on this kernel: look again
            nanosleep(&pause, nullptr);
        }
    }
}

// How a child that did not end by itself was ended.
enum class Ending { stopped, killed };

// Ends a child that did not end by itself: it is asked to stop and gets `stop_limit_ms`; one
// that is still there then is killed. Either way it is waited for. The signals go through the
// child's handle, never to a number another process may have taken.
static Ending end_child(const ChildProcess& child, int stop_limit_ms) {
    int status = 0;
    signal_child(child, SIGTERM);
    if (wait_child(nullptr, child, -1, stop_limit_ms, status) == WaitEnd::ended)
        return Ending::stopped;
    signal_child(child, SIGKILL);
    wait_for_child(child, status);
    return Ending::killed;
}

static const char* ending_text(Ending e) {
    return e == Ending::stopped ? "it was stopped" : "it did not stop when asked and was killed";
}

// How long ffmpeg gets to stop when asked: the stall limit, or the quit limit once the player
// quit.
static int stop_limit(const Mp4Writer* w) {
    return w->quitting ? w->quit_limit_ms : w->stall_limit_ms;
}

// Whether ffmpeg wrote to its error output since it was last looked at.
static bool has_new_messages(const Mp4Writer* w) {
    struct stat info;
    return w->messages >= 0 && fstat(w->messages, &info) == 0 &&
           uint64_t(info.st_size) > w->messages_read;
}

// Passes on what ffmpeg wrote to its error output since it was last looked at, each line as
// "vorlane: ffmpeg: ...", at most 4 KiB of it, with control characters shown as '?'.
static void relay_messages(Mp4Writer* w) {
    if (w->messages < 0) return;
    char text[4096];
    ssize_t n = pread(w->messages, text, sizeof text, off_t(w->messages_read));
    if (n <= 0) return;
    struct stat info;
    w->messages_read = fstat(w->messages, &info) == 0 ? uint64_t(info.st_size)
                                                       : w->messages_read + uint64_t(n);
    for (ssize_t at = 0; at < n;) {
        ssize_t end = at;
        while (end < n && text[end] != '\n') end++;
        for (ssize_t i = at; i < end; i++)
            if ((unsigned char)text[i] < 0x20 && text[i] != '\t') text[i] = '?';
        if (end > at) fprintf(stderr, "vorlane: ffmpeg: %.*s\n", int(end - at), text + at);
        at = end + 1;
    }
}

// Why a finished ffmpeg run failed, put into `text`: its exit status, the signal that ended
// it, or, when `said_counts`, its error output; null when it exited with 0 (and said nothing).
static const char* run_fault(Mp4Writer* w, int status, bool said_counts, char* text,
                             size_t size) {
    if (WIFSIGNALED(status)) snprintf(text, size, "ended by signal %d", WTERMSIG(status));
    else if (!WIFEXITED(status)) snprintf(text, size, "ended");
    else if (WEXITSTATUS(status) != 0) snprintf(text, size, "exit status %d", WEXITSTATUS(status));
    else if (said_counts && has_new_messages(w)) snprintf(text, size, "ffmpeg reported an error");
    else return nullptr;
    return text;
}

static uint64_t be32(const uint8_t* p) {
    return uint64_t(p[0]) << 24 | uint64_t(p[1]) << 16 | uint64_t(p[2]) << 8 | p[3];
}

// Why the MP4 file open as `fd` is not whole, put into `text`: its top-level boxes must
// follow one another to the end of the file, and the ftyp, moov and mdat boxes must be there.
// Null when it is whole.
static const char* mp4_fault(int fd, char* text, size_t size) {
    struct stat info;
    if (fstat(fd, &info) != 0) {
        snprintf(text, size, "%s", strerror(errno));
        return text;
    }
    const uint64_t length = uint64_t(info.st_size);
    static const char* const needed[3] = {"ftyp", "moov", "mdat"};
    bool found[3] = {};
    for (uint64_t at = 0; at < length;) {
        uint8_t head[16] = {};
        uint64_t left = length - at, head_size = 8;
        ssize_t n = left >= 8 ? pread(fd, head, left >= 16 ? 16 : 8, off_t(at)) : 0;
        uint64_t box = n >= 8 ? be32(head) : 0;
        if (n >= 8 && box == 1) { // a 64-bit size follows the type
            box = n == 16 ? be32(head + 8) << 32 | be32(head + 12) : 0;
            head_size = 16;
        } else if (n >= 8 && box == 0) { // the box runs to the end of the file
            box = left;
        }
        if (box < head_size || box > left) {
            snprintf(text, size, "its boxes do not add up to its size");
            return text;
        }
        for (int i = 0; i < 3; i++) found[i] = found[i] || memcmp(head + 4, needed[i], 4) == 0;
        at += box;
    }
    for (int i = 0; i < 3; i++)
        if (!found[i]) {
            snprintf(text, size, "it has no %s box", needed[i]);
            return text;
        }
    return nullptr;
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

// A pipe buffer that holds a good part of a frame, where the system allows it: the encoder
// takes the frame in a few large reads, and the frame loop is woken less often. The largest
// size an unprivileged program may set is the system's pipe-max-size (1 MiB by default).
static void enlarge_pipe(int fd, size_t frame_bytes) {
    for (int size = 1 << 24; size >= 1 << 17; size >>= 1) {
        if (size_t(size) / 2 >= frame_bytes) continue;
        if (fcntl(fd, F_SETPIPE_SZ, size) >= 0) return;
    }
}

// Puts "<what> in <the output's folder>: <why>" into the error buffer.
static void say_in_folder(const Mp4Writer* w, char* error, size_t error_size, const char* what,
                          int why) {
    char folder[1024];
    folder_of(w->output_path, folder, sizeof folder);
    say_reason(error, error_size, "%s in %s: %s", what, folder, strerror(why));
}

// Closes the files of a writer and removes its temporaries, but for the video when
// `keep_video` is set (the joined file is gone or in place by then).
static void close_files(Mp4Writer* w, bool keep_video) {
    if (w->wav_file) {
        remove_temporary(fileno(w->wav_file), w->temp_wav_path);
        fclose(w->wav_file);
        w->wav_file = nullptr;
    }
    if (w->video_file >= 0) {
        if (!keep_video) remove_temporary(w->video_file, w->temp_video_path);
        close(w->video_file);
        w->video_file = -1;
    }
    if (w->joined_file >= 0) close(w->joined_file);
    w->joined_file = -1;
    if (w->messages >= 0) close(w->messages);
    w->messages = -1;
}

static int ffmpeg_open(Mp4Writer* w, uint32_t bit_rate, char* error, size_t error_size) {
    const char* program = getenv("VORLANE_FFMPEG");
    if (!program || !*program) program = "ffmpeg";
    // A name too long for its record is never run cut short: its first part may name another
    // program.
    if (strlen(program) >= sizeof w->ffmpeg_path) {
        snprintf(error, error_size, "the path in VORLANE_FFMPEG is too long (at most %zu "
                 "characters)", sizeof w->ffmpeg_path - 1);
        return 0;
    }
    snprintf(w->ffmpeg_path, sizeof w->ffmpeg_path, "%s", program);
    int wav = create_temporary(w->output_path, ".sound.wav", 0600, w->temp_wav_path,
                               sizeof w->temp_wav_path);
    int saved = errno;
    w->wav_file = wav >= 0 ? fdopen(wav, "wb") : nullptr;
    if (wav >= 0 && !w->wav_file) {
        saved = errno;
        unlink(w->temp_wav_path);
        close(wav);
    }
    uint8_t header[44];
    wav_write_header(header, w->audio_rate, 0);
    if (w->wav_file && fwrite(header, 1, 44, w->wav_file) != 44) saved = errno ? errno : EIO;
    if (!w->wav_file || ferror(w->wav_file)) {
        close_files(w, false);
        say_in_folder(w, error, error_size, "cannot create temp wav", saved);
        return 0;
    }
    w->video_file = create_temporary(w->output_path, ".video.mp4", 0600, w->temp_video_path,
                                     sizeof w->temp_video_path);
    if (w->video_file < 0) {
        saved = errno;
        close_files(w, false);
        say_in_folder(w, error, error_size, "cannot create temp video", saved);
        return 0;
    }
    // Without an anonymous file for its messages, ffmpeg's messages go to the program's own
    // standard error, and its exit status alone is judged.
    w->messages = memfd_create("ffmpeg messages", MFD_CLOEXEC);
    char size[32], rate[32], maxrate[16], bufsize[16], video[32];
    snprintf(size, sizeof size, "%dx%d", w->width, w->height);
    snprintf(rate, sizeof rate, "%u/%u", w->rate_num, w->rate_den);
    snprintf(maxrate, sizeof maxrate, "%u", bit_rate);
    snprintf(bufsize, sizeof bufsize, "%u", bit_rate * 2);
    handed_name(w->video_file, video, sizeof video);
    const char* argv[] = {w->ffmpeg_path, "-hide_banner", "-loglevel", "error", "-y",
                          "-f", "rawvideo", "-pix_fmt", "bgr0", "-s", size,
                          "-framerate", rate, "-i", "-", "-c:v", "libx264",
                          "-preset", "veryfast", "-crf", "18",
                          "-maxrate", maxrate, "-bufsize", bufsize,
                          "-pix_fmt", "yuv420p", "-f", "mp4", video, nullptr};
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) == 0) {
        enlarge_pipe(fds[1], size_t(w->width) * size_t(w->height) * 4);
        const ChildFiles files = {fds[0], w->messages, &w->video_file, 1};
        bool started = start_child((char* const*)argv, files, w->encoder);
        close(fds[0]);
        if (started) {
            // Written without blocking: a full pipe is waited on with a limit.
            int flags = fcntl(fds[1], F_GETFL);
            if (flags >= 0) fcntl(fds[1], F_SETFL, flags | O_NONBLOCK);
            w->pipe = fds[1];
            return 1;
        }
        close(fds[1]);
    }
    close_files(w, false);
    say_reason(error, error_size, "ffmpeg unavailable");
    return 0;
}

Mp4Writer* mp4_open(const char* path, int width, int height, uint32_t rate_num, uint32_t rate_den,
                    uint32_t video_bit_rate, int32_t audio_rate, const RecordingLimits& limits,
                    char* error, size_t error_size) {
    size_t length = strlen(path);
    if (length >= sizeof Mp4Writer::output_path) {
        say_reason(error, error_size, "the path is too long");
        return nullptr;
    }
    if (output_refusal(path, error, error_size)) return nullptr;
    Mp4Writer* w = (Mp4Writer*)calloc(1, sizeof(Mp4Writer));
    if (!w) return nullptr;
    w->width = width;
    w->height = height;
    w->rate_num = rate_num;
    w->rate_den = rate_den;
    w->audio_rate = audio_rate;
    w->pipe = -1;
    w->encoder = {0, -1};
    w->video_file = w->joined_file = w->messages = -1;
    w->stall_limit_ms = limits.stall_ms;
    w->quit_limit_ms = limits.quit_ms;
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
    int64_t last_taken = now_ms(), last_active = last_taken;
    ActivityWatch activity = {};
    // The encoder's own start (loading its codecs on a busy machine) gets six times as long.
    int limit = w->frames_written ? w->stall_limit_ms : 6 * w->stall_limit_ms;
    while (left > 0) {
        ssize_t n = write(w->pipe, p, left);
        if (n > 0) {
            p += n;
            left -= (size_t)n;
            last_taken = last_active = now_ms();
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            int64_t now = now_ms(), waited = now - last_taken;
            if (waited >= wait_step_ms) quit_asked(w);
            // Once the player quit, an encoder that does nothing at all is not waited for the
            // whole limit; one busy with what it took is.
            bool quit = w->quitting != 0;
            if (quit && active_since_last_look(w->encoder.pid, activity)) last_active = now;
            int64_t wait_left = limit - waited;
            bool idle = quit && last_active + w->quit_limit_ms - now < wait_left;
            if (idle) wait_left = last_active + w->quit_limit_ms - now;
            if (wait_left > 0) {
                pollfd room = {w->pipe, POLLOUT, 0};
                poll(&room, 1, wait_left < wait_step_ms ? int(wait_left) : wait_step_ms);
                continue;
            } else if (idle) {
                // Like a stall: what the encoder took is still made into a file.
                fprintf(stderr, "vorlane: the program is quitting; the recording ends\n");
            } else {
                fprintf(stderr,
                        "vorlane: the video encoder took nothing for %d ms; the recording ends\n",
                        limit);
            }
            w->stalled = 1;
        } else {
            int why = n < 0 ? errno : EIO;
            relay_messages(w);
            fprintf(stderr, "vorlane: the video encoder stopped taking frames (%s); the "
                    "recording ends\n", strerror(why));
        }
        w->failed = 1;
        return 0;
    }
    w->frames_written += 1;
    if (has_new_messages(w)) {
        relay_messages(w);
        fprintf(stderr, "vorlane: the video encoder reported an error; the recording ends\n");
        w->failed = 1;
        return 0;
    }
    return 1;
}

int mp4_write_audio(Mp4Writer* w, const int16_t* pairs, int count) {
    if (!w || count <= 0) return 1;
    if (w->failed) return 0;
    size_t bytes = 4u * (size_t)count;
    if (fwrite(pairs, 1, bytes, w->wav_file) != bytes) {
        fprintf(stderr, "vorlane: cannot write the recording's sound: %s\n", strerror(errno));
        w->failed = 1;
        return 0;
    }
    w->pairs_written += (uint64_t)count;
    return 1;
}

// Joins the video and the sound into a new temporary, which is whole and on the disk after
// it; null, or why not, put into `text` (the joined temporary is gone then).
static const char* join(Mp4Writer* w, char* text, size_t size) {
    w->joined_file = create_temporary(w->output_path, ".joined.mp4", 0666, w->temp_join_path,
                                      sizeof w->temp_join_path);
    if (w->joined_file < 0) {
        int why = errno;
        char folder[1024];
        folder_of(w->output_path, folder, sizeof folder);
        snprintf(text, size, "cannot create the joined file in %s: %s", folder, strerror(why));
        return text;
    }
    char video[32], sound[32], joined[32];
    handed_name(w->video_file, video, sizeof video);
    handed_name(fileno(w->wav_file), sound, sizeof sound);
    handed_name(w->joined_file, joined, sizeof joined);
    const char* argv[] = {w->ffmpeg_path, "-hide_banner", "-loglevel", "error", "-y",
                          "-i", video, "-i", sound, "-c:v", "copy",
                          "-c:a", "aac", "-b:a", "192k", "-movflags", "+faststart",
                          "-f", "mp4", joined, nullptr};
    const int passed[3] = {w->video_file, fileno(w->wav_file), w->joined_file};
    const ChildFiles files = {-1, w->messages, passed, 3};
    ChildProcess joiner;
    const char* fault = nullptr;
    char detail[200];
    if (!start_child((char* const*)argv, files, joiner)) {
        fault = "ffmpeg could not be started";
    } else {
        int status = 0, limit = 6 * w->stall_limit_ms;
        WaitEnd end = wait_child(w, joiner, w->joined_file, limit, status);
        if (end == WaitEnd::ended) {
            fault = run_fault(w, status, true, text, size);
        } else {
            const char* ending = ending_text(end_child(joiner, stop_limit(w)));
            if (end == WaitEnd::quit) snprintf(text, size, "the program is quitting; %s", ending);
            else snprintf(text, size, "ffmpeg wrote nothing for %d ms; %s", limit, ending);
            fault = text;
        }
        relay_messages(w);
        release_child(joiner);
    }
    if (!fault && mp4_fault(w->joined_file, detail, sizeof detail))
        snprintf(text, size, "the joined file is not whole: %s", detail), fault = text;
    if (!fault && fsync(w->joined_file) != 0 && errno != EINVAL) {
        snprintf(text, size, "cannot write the joined file to the disk: %s", strerror(errno));
        fault = text;
    }
    if (fault) {
        remove_temporary(w->joined_file, w->temp_join_path);
        close(w->joined_file);
        w->joined_file = -1;
    }
    return fault;
}

// Keeps the encoder's video of a recording that could not be finished, when it is a whole
// MP4 still under its own name (the name still is the file it wrote); `failure` says why the
// recording could not be finished, and the message says what was kept. True when the video is
// kept.
static bool keep_video(Mp4Writer* w, const char* failure) {
    char detail[200];
    if (!still_named(w->video_file)) {
        fprintf(stderr, "vorlane: %s, and the video's file was removed; nothing was kept\n",
                failure);
    } else if (!names_open_file(w->video_file, w->temp_video_path)) {
        fprintf(stderr, "vorlane: %s, and %s is no longer the video's file; nothing was kept\n",
                failure, w->temp_video_path);
    } else if (mp4_fault(w->video_file, detail, sizeof detail)) {
        fprintf(stderr, "vorlane: %s, and the video is not whole (%s); nothing was kept\n",
                failure, detail);
    } else {
        fprintf(stderr, "vorlane: %s; the video is kept in %s\n", failure, w->temp_video_path);
        return true;
    }
    return false;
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
    if (w->stalled) signal_child(w->encoder, SIGCONT);
    // It gets six times the stall limit without writing to finish its file (what it still holds
    // is encoded then); once the player quit, the quit limit.
    int status = 0, limit = 6 * w->stall_limit_ms;
    WaitEnd end = wait_child(w, w->encoder, w->video_file, limit, status);
    char why[1300];
    const char* fault = why;
    bool keep = false;
    if (end == WaitEnd::ended) {
        // After a stall its input ends inside a frame, which it reports; what it made of the
        // frames before is judged by the join.
        fault = run_fault(w, status, !w->stalled, why, sizeof why);
    } else {
        const char* ending = ending_text(end_child(w->encoder, stop_limit(w)));
        snprintf(why, sizeof why, "it wrote nothing for %d ms; %s", limit, ending);
    }
    relay_messages(w);
    release_child(w->encoder);
    if (end == WaitEnd::quit) {
        // No join is waited for: what the encoder made of the frames is kept when it is whole.
        good = joinable = false;
        keep = keep_video(w, "the program is quitting, so the sound was not added");
    } else if (fault) {
        fprintf(stderr, "vorlane: the video encoder failed (%s); nothing was recorded\n", fault);
        good = joinable = false;
    } else if (!joinable) {
        fprintf(stderr, "vorlane: the recording failed; nothing was recorded\n");
    }
    uint8_t header[44];
    uint64_t data = w->pairs_written * 4;
    wav_write_header(header, w->audio_rate, data > 0xFFFFFFD0u ? 0xFFFFFFD0u : uint32_t(data));
    bool sound = fflush(w->wav_file) == 0 && pwrite(fileno(w->wav_file), header, 44, 0) == 44;
    if (!sound && joinable) {
        fprintf(stderr, "vorlane: cannot finish the recording's sound (%s); nothing was "
                "recorded\n", strerror(errno));
        good = joinable = false;
    }
    if (joinable) {
        // The join writes a new file of its own, which replaces the output only when whole:
        // a failed join leaves whatever stood at the output path as it was.
        const char* failed = join(w, why, sizeof why);
        char reason[1300], failure[2700];
        if (failed) {
            good = false;
            snprintf(failure, sizeof failure, "the sound could not be added (%s)", failed);
            keep = keep_video(w, failure);
        } else if (bool refused = false;
                   put_recording_in_place(w->joined_file, w->temp_join_path, w->output_path,
                                          true, reason, sizeof reason, refused)) {
            // The joined file stays where it is; when its name is gone, the video does.
            good = false;
            snprintf(failure, sizeof failure, "cannot put the recording at %s (%s)",
                     w->output_path, reason);
            if (refused && names_open_file(w->joined_file, w->temp_join_path))
                fprintf(stderr, "vorlane: the recording is kept in %s\n", w->temp_join_path);
            else if (names_open_file(w->joined_file, w->temp_join_path))
                fprintf(stderr, "vorlane: %s; it is kept in %s\n", failure, w->temp_join_path);
            else
                keep = keep_video(w, failure);
        }
    }
    close_files(w, keep);
    free(w);
    return good ? 1 : 0;
}
