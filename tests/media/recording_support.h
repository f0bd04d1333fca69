// What the recorder's tests share: their folders, files and pictures, scripts that stand in for
// ffmpeg, children with bounded time, and a quit raised through the recorder's hook.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

#include "media/recorder.h"
#include "tests/support/bounded_child.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

// A temporary folder that stops a recording still running into it before it is removed.
struct RecordingFolder {
    TempFolder scratch{"vorlane_rec"};
    fs::path path{scratch.path};
    ~RecordingFolder() { recorder_stop(); }
};

// The limits for recordings through a real ffmpeg where no limit is what a case looks at:
// a minute for anything ffmpeg does, however busy the machine.
constexpr RecordingLimits patient_limits = {60000, recording_limits.avi_bytes,
                                            recording_limits.quit_ms};

std::string quoted(const fs::path& p);
// ffprobe's "key=value" lines of the entries of one stream, with every frame counted.
std::string probe(const fs::path& file, const char* stream, const char* entries);
std::vector<uint32_t> test_picture(int width, int height, uint32_t seed);
uint32_t le32(const std::vector<uint8_t>& b, size_t at);
std::vector<uint8_t> read_file(const fs::path& p);
std::string read_text(const fs::path& p);
RecordingOptions plain_options();
void write_script(const fs::path& p, const std::string& body);

struct EnvironmentValue {
    EnvironmentValue(const char* value, const char* name = "VORLANE_FFMPEG") : name(name) {
        setenv(name, value, 1);
    }
    ~EnvironmentValue() { unsetenv(name); }
    const char* name;
};

// The names in a folder, sorted.
std::vector<std::string> entries(const fs::path& folder);
std::vector<std::string> sorted(std::vector<std::string> names);

// Records `frames` plain frames with their sound into `file`, within `limits`; the result of
// the stop, or -1 when the start or a frame failed.
int record(const fs::path& file, int frames, const RecordingLimits& limits = patient_limits);

// An MP4 recording into "out.mp4" in `folder` whose ffmpeg is the script "the encoder" there with
// `body`, started within `limits` (`started` tells whether it was).
struct ScriptedRecording {
    ScriptedRecording(const fs::path& folder, const std::string& body,
                      const RecordingLimits& limits);
    // Writes frames until one fails, at most `most`; how many were written.
    int frames_until_failure(int most);
    // Waits until the encoder has ended by itself (it is left for the recorder to wait for).
    void wait_for_the_encoder();
    // From now on the recording's stall limit is `ms`: a case that proves a limit fires sets it
    // once the stand-ins have done what they do at their own pace.
    void set_stall_limit(int ms);
    // Writes one frame with its sound: recorder_write_frame's result.
    int frame();
    fs::path script, file;
    EnvironmentValue program;
    bool started;
    RecordingOptions options = plain_options();
    std::vector<uint32_t> board = test_picture(320, 240, 5), portrait = test_picture(240, 320, 5);
};

// Whether `name` is one of the recorder's temporaries of the kind `suffix`: "vorlane-
// unfinished-", eight letters and digits, the suffix.
bool is_temporary(const std::string& name, const std::string& suffix);
// The names in a folder that are not the recorder's temporaries of the kind `suffix`, and
// how many are.
std::vector<std::string> others_than(const fs::path& folder, const std::string& suffix,
                                     int& temporaries);
// The path of the one temporary of the kind `suffix` in `folder`; empty when there is none.
fs::path temporary_in(const fs::path& folder, const std::string& suffix);

// What stands at a recording's output before it starts: nothing, a file of the player's, or a
// link to the player's file "mine" beside it.
enum class There { nothing, file, link };
inline const char* const there_names[] = {"nothing there", "a file there", "a link there"};
void make_there(const fs::path& file, There there);
// Whether what stood at the output is there as it was.
void expect_left_as_it_was(const fs::path& file, There there);

// Runs `body` in a child process, its standard error into `said`; its exit code. A child that
// waits to open a fifo nobody opens is ended (run_in_bounded_child); no clock ends it.
template <class Body> int in_child(const fs::path& said, Body body) {
    return run_in_bounded_child([&] {
        int out = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (out < 0 || dup2(out, 2) < 0) return 100;
        return body();
    });
}

// Files may grow to `bytes` at most, in this process and the programs it starts, as on a disk
// that is full; a write that would pass it fails instead of ending the process.
void limit_file_size(rlim_t bytes);

// The working folder, changed for as long as it lives.
struct WorkingFolder {
    explicit WorkingFolder(const fs::path& p) : was(fs::current_path()) { fs::current_path(p); }
    ~WorkingFolder() { fs::current_path(was); }
    fs::path was;
};

// A script line that writes the script's process id into `file` (it stays the same through an
// exec) once the script runs.
std::string tell_pid(const fs::path& file);
// The process id in `file` once a script wrote it there, waiting as long as that takes (at
// most `seconds`); 0 when none came.
pid_t told_pid(const fs::path& file, int seconds = 60);
// Whether the process is gone: for a child of this process, waited for; for any other, ended.
bool process_gone(pid_t pid);
// Whether this process has no child left, running or not waited for.
bool no_children_left();
// Waits until the process `pid` (any, not only a child) has ended, as long as that takes (at
// most `seconds`); true when it ended.
bool process_ends(pid_t pid, int seconds);
// Kills a stand-in that may be left, when a case failed.
void kill_left(pid_t pid);

// The recorder's hook as a case sets it, for as long as it lives: every question whether the
// player quit is answered by `answer` (a quit the case raises), and the questions are counted;
// `raised_at_ms` is the time of the first yes on the monotonic clock (0: none yet).
struct QuitHook {
    explicit QuitHook(std::function<bool()> answer);
    ~QuitHook();
    std::function<bool()> answer;
    int calls = 0;
    int64_t raised_at_ms = 0;
};
// The monotonic clock in milliseconds, for the figures a case reports (never for a verdict).
int64_t clock_ms();
