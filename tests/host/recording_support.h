// Helpers for the host's recording tests: a stand-in encoder the case holds, and a hook of the
// case's in front of the host's while the recorder waits.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "media/recorder.h"

// What a recording run wrote to standard error, less the note at the recording's end that the
// encoder did not keep up ("vorlane: the recording holds 8 frames of the 66 its 1.1 s were
// due: ..."): how fast the encoder ran beside the paced loop is the machine's, not the case's,
// so a case of something else judges every other line and leaves that one out.
inline std::string without_short_recording_note(const std::string& err) {
    static const std::regex note("vorlane: the recording holds [0-9]+ frames of the [0-9]+ its "
                                 "[0-9.]+ s were due: the encoder did not keep up\n");
    return std::regex_replace(err, note, "");
}

// The bytes of two MP4 frames of `width` x `height`.
constexpr uint64_t two_frames(uint64_t width, uint64_t height) { return 2 * width * height * 4; }

// A script the program runs as its ffmpeg (VORLANE_FFMPEG) while the object lives, made in
// `folder`, which outlives it: `at_the_join` runs before ffmpeg's run that joins the video and
// the sound, `encoding` as the encoder (both with ffmpeg's arguments); ffmpeg itself does what
// they leave to it.
class FfmpegStandIn {
public:
    FfmpegStandIn(const std::string& folder, const std::string& at_the_join,
                  const std::string& encoding = "exec ffmpeg \"$@\"")
        : script(folder + "/ffmpeg") {
        std::ofstream(script, std::ios::binary)
            << "#!/bin/sh\ncase \"$*\" in *copy*) " << at_the_join
            << "\nexec ffmpeg \"$@\";; esac\n" << encoding << "\n";
        made = chmod(script.c_str(), 0755) == 0;
        setenv("VORLANE_FFMPEG", script.c_str(), 1);
    }
    ~FfmpegStandIn() { unsetenv("VORLANE_FFMPEG"); }
    FfmpegStandIn(const FfmpegStandIn&) = delete;
    FfmpegStandIn& operator=(const FfmpegStandIn&) = delete;
    bool ready() const { return made; }

private:
    std::string script;
    bool made = false;
};

// A stand-in for ffmpeg that the case holds: its encoder takes the first `taken` bytes of the
// frames, then waits on a fifo until the case lets it go, then runs `then` with ffmpeg's
// arguments (by default ffmpeg itself, which encodes the frames after); the join is ffmpeg's.
// Made in `folder`, which outlives it.
class HeldEncoder {
public:
    HeldEncoder(const std::string& folder, uint64_t taken,
                const std::string& then = "exec ffmpeg \"$@\"")
        : fifo(folder + "/go"), made(unlink(fifo.c_str()) == 0 || errno == ENOENT),
          stand_in(folder, ":",
                   "head -c " + std::to_string(taken) + " >/dev/null\nread -r go < '" + fifo +
                       "'\n" + then) {
        made = made && mkfifo(fifo.c_str(), 0600) == 0 && stand_in.ready();
    }
    ~HeldEncoder() {
        if (go >= 0) close(go);
    }
    HeldEncoder(const HeldEncoder&) = delete;
    HeldEncoder& operator=(const HeldEncoder&) = delete;

    bool ready() const { return made; }
    // Lets the encoder go on (once): the line stays in the fifo until the stand-in reads it.
    void let_go() {
        if (go >= 0) return;
        go = open(fifo.c_str(), O_RDWR | O_CLOEXEC); // opens whether or not it is read
        if (go < 0 || write(go, "go\n", 3) != 3) ADD_FAILURE() << "no go written";
    }

private:
    std::string fifo;
    bool made;
    FfmpegStandIn stand_in;
    int go = -1;
};

// The host's hooks while the case's stand in front of them (hooks_in_front).
inline RecordingHooks host_hooks_behind;

// From now on the recorder asks `ask` in place of the host's hook; ask_the_host_behind asks the
// host's.
inline void hooks_in_front(bool (*ask)(void*)) {
    host_hooks_behind = recording_hooks;
    recording_hooks = {ask, nullptr, host_hooks_behind.judge_put}; // the put still judged
}
inline bool ask_the_host_behind() {
    return host_hooks_behind.quit_requested(host_hooks_behind.user);
}

// The frames written before the first write that waits on an MP4 stand-in encoder which takes
// `taken` frames and then nothing: the frames it took, and those its pipe holds whole (a
// privileged run may have a pipe larger than a frame). 0 when no MP4 recording runs.
inline uint64_t frames_before_the_wait(uint64_t taken) {
    const Mp4Writer* w = recorder.writer;
    if (!w || w->pipe < 0) return 0;
    int pipe_bytes = fcntl(w->pipe, F_GETPIPE_SZ);
    uint64_t frame_bytes = uint64_t(w->width) * uint64_t(w->height) * 4;
    return taken + (pipe_bytes > 0 ? uint64_t(pipe_bytes) / frame_bytes : 0);
}
