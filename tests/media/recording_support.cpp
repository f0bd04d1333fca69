/*
 * Drives the recorder through short recordings, with a real ffmpeg or a shell script as the
 * encoder, and checks the files and processes left behind. A frame's sound is pushed before its
 * pictures are written, and a script must be on disk before the recording starts. Several process
 * checks reap an ended child as they look, so the order in which a case calls them matters.
 */
#include "tests/media/recording_support.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>

std::string quoted(const fs::path& p) {
    return std::string("'").append(p.string()).append("'");
}

std::string probe(const fs::path& file, const char* stream, const char* entries) {
    return command_output("ffprobe -v error -count_frames -select_streams " + std::string(stream) +
               " -show_entries stream=" + entries + " -of default=noprint_wrappers=1 " +
               quoted(file));
}

// The top byte is always 0xFF and the seed shifts only bits 16 to 23. With seed 8, the pixel at x
// = 1, y = 2 is 0xFF0F0603: 7 + 8, 2 * 3 and 1 ^ 2.
std::vector<uint32_t> test_picture(int width, int height, uint32_t seed) {
    std::vector<uint32_t> p((size_t)width * height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            p[(size_t)y * width + x] = 0xFF000000u | ((x * 7 + seed) & 0xFF) << 16 |
                                       ((y * 3) & 0xFF) << 8 | ((x ^ y) & 0xFF);
    return p;
}

// The bytes 78 56 34 12 (hexadecimal) give 0x12345678. The caller makes sure that four bytes stand
// at `at`.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

// A file that cannot be opened gives an empty vector, just like an empty file.
std::vector<uint8_t> read_file(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

RecordingOptions plain_options() { return {0, 0, 0, 0}; }

void write_script(const fs::path& p, const std::string& body) {
    // The unnamed stream closes the file at the end of this statement; a script still open for
    // writing could not be executed.
    std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
    chmod(p.c_str(), 0755);
}

std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // A directory iterator promises no order, so cases could not compare the names with a fixed
    // list without this.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

std::string read_text(const fs::path& p) {
    std::vector<uint8_t> b = read_file(p);
    return std::string(b.begin(), b.end());
}

int record(const fs::path& file, int frames, const RecordingLimits& limits) {
    RecordingOptions o = plain_options();
    char error[160];
    if (!recorder_start(file.c_str(), 1080, &o, limits, error, sizeof error)) return -1;
    std::vector<uint32_t> board = test_picture(320, 240, 8), portrait = test_picture(240, 320, 8);
    for (int f = 0; f < frames; f++) {
        // The two values differ so that they can be told apart; at i = 963 they are 7704 and -963,
        // both within int16_t.
        for (int i = 0; i < 964; i++) recorder_push_audio(int16_t(i * 8), int16_t(-i));
        if (!recorder_write_frame(board.data(), portrait.data(), nullptr, nullptr, &o)) {
            // The recording is ended here too, so a failed frame leaves none running behind the
            // -1.
            recorder_stop();
            return -1;
        }
    }
    return recorder_stop();
}

// Members are set up in the order of their declaration, so `script` has its path before `program`
// uses it. The comma expression writes the script first and then yields the path for the
// environment variable.
ScriptedRecording::ScriptedRecording(const fs::path& folder, const std::string& body,
                                     const RecordingLimits& limits)
    : script(folder / "the encoder"), file(folder / "out.mp4"),
      program((write_script(script, body), script.c_str())) {
    char error[160];
    started = recorder_start(file.c_str(), 1080, &options, limits, error, sizeof error) == 1;
    // A constructor cannot use ASSERT_TRUE, so the case goes on after a failed start and has to
    // look at `started` itself.
    EXPECT_TRUE(started) << error;
}

// Unlike record(), this leaves the recording as it is after a failure, for the case to examine or
// stop.
int ScriptedRecording::frame() {
    for (int i = 0; i < 964; i++) recorder_push_audio(int16_t(i * 8), int16_t(-i));
    return recorder_write_frame(board.data(), portrait.data(), nullptr, nullptr, &options);
}

// The failing frame is not counted: if the third one fails the result is 2, and a result of `most`
// means that none failed.
int ScriptedRecording::frames_until_failure(int most) {
    int written = 0;
    while (written < most && frame()) written++;
    return written;
}

void ScriptedRecording::wait_for_the_encoder() {
    siginfo_t info = {};
    // WNOWAIT leaves the ended child to be waited for again, so the recorder still gets its exit
    // status. Only an interrupted wait is repeated.
    while (waitid(P_PID, id_t(recorder.writer->encoder.pid), &info, WEXITED | WNOWAIT) != 0 &&
           errno == EINTR) {
    }
}

// Needs a recording that has started, since it writes straight into the recorder's current writer.
void ScriptedRecording::set_stall_limit(int ms) { recorder.writer->stall_limit_ms = ms; }

fs::path temporary_in(const fs::path& folder, const std::string& suffix) {
    for (const std::string& n : entries(folder))
        if (is_temporary(n, suffix)) return folder / n;
    return {};
}

// The id goes into a ".new" file that is then renamed, so told_pid never reads a file that exists
// but is still empty.
std::string tell_pid(const fs::path& file) {
    return "echo $$ > '" + file.string() + ".new' && mv '" + file.string() + ".new' '" +
           file.string() + "'\n";
}

pid_t told_pid(const fs::path& file, int seconds) {
    // One try each 10 ms makes 100 a second, so the default of 60 seconds allows 6000.
    for (int i = 0; i < seconds * 100; i++) {
        long pid = 0;
        if (std::ifstream(file) >> pid) return pid_t(pid);
        usleep(10000);
    }
    return 0;
}

bool process_gone(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return false; // it was left for the case to reap
    // Signal 0 only asks whether the process exists. ESRCH is required because EPERM would mean
    // that it does.
    return kill(pid, 0) != 0 && errno == ESRCH;
}

bool no_children_left() {
    int status = 0;
    // A running child gives 0 and an ended one its id, which also reaps it; only ECHILD means
    // there was none.
    return waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
}

bool process_ends(pid_t pid, int seconds) {
    // A pidfd becomes readable when its process ends, which works for processes that are not
    // children and reaps nothing. ESRCH means it had already gone.
    int handle = int(syscall(SYS_pidfd_open, pid, 0));
    if (handle < 0) return errno == ESRCH;
    pollfd ended = {handle, POLLIN, 0};
    bool gone = poll(&ended, 1, seconds * 1000) == 1;
    close(handle);
    return gone;
}

void kill_left(pid_t pid) {
    // An id of 0, which told_pid returns when none came, would signal the whole process group.
    if (pid > 0 && kill(pid, 0) == 0) kill(pid, SIGKILL);
}

int64_t clock_ms() {
    timespec t = {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

namespace {

bool answer_quit(void* user) {
    QuitHook& hook = *static_cast<QuitHook*>(user);
    hook.calls++;
    bool yes = hook.answer();
    // Later answers of yes keep the time of the first.
    if (yes && !hook.raised_at_ms) hook.raised_at_ms = clock_ms();
    return yes;
}

} // namespace

// The recorder is handed the address of this object, so it has to stay in place until the
// destructor takes the hook away.
QuitHook::QuitHook(std::function<bool()> answer) : answer(std::move(answer)) {
    const RecordingHooks hooks = {answer_quit, this, nullptr};
    recorder_set_hooks(&hooks);
}

QuitHook::~QuitHook() { recorder_set_hooks(nullptr); }

bool is_temporary(const std::string& name, const std::string& suffix) {
    const std::string stem = "vorlane-unfinished-";
    // The length is compared first, which keeps the indexes below in range:
    // "vorlane-unfinished-Ab3dE5gH.video.mp4" with the suffix ".video.mp4" has 19 + 8 + 10 = 37
    // characters.
    if (name.size() != stem.size() + 8 + suffix.size() || name.rfind(stem, 0) != 0) return false;
    for (size_t i = stem.size(); i < stem.size() + 8; i++)
        if (!isalnum((unsigned char)name[i])) return false;
    return name.compare(stem.size() + 8, std::string::npos, suffix) == 0;
}

// The names in a folder that are not the recorder's temporaries of the kind `suffix`, and
// how many are.
std::vector<std::string> others_than(const fs::path& folder, const std::string& suffix,
                                     int& temporaries) {
    std::vector<std::string> names;
    temporaries = 0;
    for (const std::string& n : entries(folder)) {
        if (is_temporary(n, suffix)) temporaries++;
        else names.push_back(n);
    }
    return names;
}

void make_there(const fs::path& file, There there) {
    fs::path mine = file.parent_path() / "mine";
    if (there == There::nothing) return;
    std::ofstream(mine) << "the player's own";
    // The rename leaves no "mine" behind, while the link needs it to stay as its target.
    if (there == There::file) fs::rename(mine, file);
    else fs::create_symlink(mine, file);
}

void expect_left_as_it_was(const fs::path& file, There there) {
    if (there == There::nothing) {
        // symlink_status does not follow links, so even a link to nothing counts as something
        // there.
        EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
        return;
    }
    EXPECT_EQ(fs::is_symlink(file), there == There::link);
    // For a link this reads "mine" through it, so a write that went through the link shows up as
    // well.
    EXPECT_EQ(read_text(file), "the player's own");
}

void limit_file_size(rlim_t bytes) {
    // An ignored signal stays ignored through an exec, so programs started later also get a failed
    // write. The hard limit drops too, and an unprivileged process cannot raise it again.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit = {bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
}
