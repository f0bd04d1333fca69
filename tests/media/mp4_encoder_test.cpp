// MP4 recordings, the encoder's side: real ffmpeg runs, encoders that fail, stall or are
// waited on when the player quits, the pipe that feeds them, the sound's temporary under a
// file-size limit, and outputs that cannot be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "tests/media/recording_support.h"
#include "tests/support/capture.h"
#include "tests/support/required_tools.h"

TEST(Mp4Recording, FfmpegEncodesVideoAndToneWithQuotedPath) {
    SKIP_WITHOUT_PROGRAMS("ffmpeg", "ffprobe");
    RecordingFolder folder;
    EnvironmentValue empty(""); // an empty value takes ffmpeg from the search path
    fs::path file = folder.path / "a \"b\" $(touch made) `touch made2` 'c'.mp4";
    RecordingOptions o = plain_options();
    char error[128];
    ASSERT_EQ(recorder_start(file.c_str(), 1080, &o, patient_limits, error, sizeof error), 1)
        << error;
    EXPECT_TRUE(recorder_is_composing());
    std::vector<uint32_t> board = test_picture(320, 240, 2);
    std::vector<uint32_t> portrait = test_picture(240, 320, 2);
    int t = 0;
    for (int f = 0; f < 10; f++) {
        for (int i = 0; i < 964; i++, t++) {
            int16_t v = int16_t(8000 * ((t / 64) % 2 ? 1 : -1));
            recorder_push_audio(v, v);
        }
        ASSERT_EQ(recorder_write_frame(board.data(), portrait.data(), nullptr, nullptr, &o), 1);
    }
    EXPECT_EQ(recorder_stop(), 1);
    ASSERT_TRUE(fs::exists(file));
    // No temporaries are left.
    EXPECT_EQ(entries(folder.path), std::vector<std::string>{file.filename().string()});
    EXPECT_FALSE(fs::exists(fs::current_path() / "made"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "made2"));
    std::string path = file.string();
    std::string q;
    for (char c : path) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    std::string args = " -v error -select_streams ";
    EXPECT_EQ(command_output("ffprobe" + args +
                             "v:0 -show_entries stream=codec_name,pix_fmt,width,height,"
                             "r_frame_rate -of default=noprint_wrappers=1 '" + q + "'"),
              "codec_name=h264\nwidth=810\nheight=1080\npix_fmt=yuv420p\nr_frame_rate=58/1\n");
    EXPECT_EQ(command_output("ffprobe" + args +
                             "a:0 -show_entries stream=codec_name,sample_rate,channels "
                             "-of default=noprint_wrappers=1 '" + q + "'"),
              "codec_name=aac\nsample_rate=48000\nchannels=2\n");
}

TEST(Mp4Recording, FailingEncodersLeaveNoOutputAndDoNotEndTheProgram) {
    struct Case {
        const char* name;
        const char* script;
        int frames_taken;  // frames written before one fails
        const char* said;
    };
    // What each says on standard error: the encoder's own lines, then the reason.
    const Case cases[] = {
        {"exits with 1", "cat >/dev/null; exit 1", 10,
         "vorlane: the video encoder failed (exit status 1); nothing was recorded\n"},
        {"exits at once", "exit 0", 0,
         "vorlane: the video encoder stopped taking frames (Broken pipe); the recording ends\n"
         "vorlane: the recording failed; nothing was recorded\n"},
        {"reports an error, exits with 0", "echo 'Error: out of luck' >&2; cat >/dev/null", 0,
         "vorlane: ffmpeg: Error: out of luck\n"
         "vorlane: the video encoder reported an error; the recording ends\n"
         "vorlane: the recording failed; nothing was recorded\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingFolder folder;
        ScriptedRecording recording(folder.path, c.script, patient_limits);
        ASSERT_TRUE(recording.started);
        capture_stderr();
        int taken = recording.frames_until_failure(10);
        EXPECT_EQ(recorder_stop(), 0);
        EXPECT_EQ(captured_stderr(), c.said);
        EXPECT_EQ(taken, c.frames_taken);
        EXPECT_EQ(entries(folder.path), std::vector<std::string>{"the encoder"}); // nor temporaries
    }
}

TEST(Mp4Recording, MissingFfmpegCannotRecord) {
    RecordingFolder folder;
    EnvironmentValue program((folder.path / "no-such-program").c_str());
    fs::path file = folder.path / "out.mp4";
    RecordingOptions o = plain_options();
    char error[128];
    EXPECT_EQ(recorder_start(file.c_str(), 1080, &o, recording_limits, error, sizeof error), 0);
    EXPECT_STREQ(error, "ffmpeg unavailable");
    EXPECT_EQ(entries(folder.path), std::vector<std::string>{}); // the temporaries went
}
// An encoder's path longer than its record (511 characters) is refused, never run cut short:
// here its first 511 characters name a program that would run. The control: a path of 511
// characters is run.
TEST(Mp4Recording, AnEncoderPathTooLongIsNeverRunCutShort) {
    struct Case {
        const char* what;
        size_t extra; // characters after the 511 that name the stand-in
        bool runs;
    };
    const Case cases[] = {{"511 characters", 0, true},
                          {"512 characters", 1, false},
                          {"600 characters", 89, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingFolder folder;
        fs::path script = folder.path / "enc";
        {
            std::ofstream out(script);
            out << "#!/bin/sh\ntouch \"$0.ran\"\nexit 1\n";
        }
        fs::permissions(script, fs::perms::owner_all);
        // The folder's name padded with slashes to 511 characters in all, then "enc".
        std::string name = folder.path.string();
        ASSERT_LT(name.size() + 4, 511u);
        name += std::string(511 - name.size() - 3, '/') + "enc";
        ASSERT_EQ(name.size(), 511u);
        name += std::string(c.extra, 'x');
        EnvironmentValue program(name.c_str());
        fs::path file = folder.path / "out.mp4";
        RecordingOptions o = plain_options();
        char error[128] = "";
        if (recorder_start(file.c_str(), 1080, &o, recording_limits, error, sizeof error))
            recorder_stop();
        EXPECT_EQ(fs::exists(folder.path / "enc.ran"), c.runs);
        if (!c.runs) {
            EXPECT_STREQ(error, "the path in VORLANE_FFMPEG is too long (at most 511 characters)");
        }
    }
}

TEST(Mp4Writer, WavHeaderHoldsRateAndSize) {
    uint8_t h[44];
    wav_write_header(h, 48000, 4000);
    std::vector<uint8_t> b(h, h + 44);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(le32(b, 4), 4036u);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le32(b, 24), 48000u);
    EXPECT_EQ(le32(b, 28), 192000u);
    EXPECT_EQ(le32(b, 40), 4000u);
}

namespace {

// The broken-pipe signal as the rest of the program sees it: its action and whether it is held.
struct PipeSignalView {
    bool ignored, blocked;
};
PipeSignalView pipe_signal_view() {
    struct sigaction action = {};
    sigaction(SIGPIPE, nullptr, &action);
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    return {action.sa_handler == SIG_IGN, sigismember(&mask, SIGPIPE) == 1};
}

} // namespace

// The stall limit fires only on an encoder that takes nothing: one that never reads, and a real
// encoder stopped by the case after two frames, whose frames are still made into a file. Until
// then the real one has the patient limits, and it is let finish with them.
TEST(Mp4Recording, AnEncoderThatTakesNothingEndsTheRecordingNotTheGame) {
    SKIP_WITHOUT_PROGRAMS("ffmpeg", "ffprobe");
    struct Case {
        const char* name;
        bool real; // a real encoder, stopped by the case; else one that never reads
    };
    for (const Case& c : {Case{"an encoder that never reads", false},
                          Case{"a real encoder, stopped after two frames", true}}) {
        SCOPED_TRACE(c.name);
        RecordingFolder folder;
        const RecordingLimits short_stall = {200, recording_limits.avi_bytes, 200};
        ScriptedRecording recording(folder.path, c.real ? "exec ffmpeg \"$@\"" : "exec sleep 600",
                                    c.real ? patient_limits : short_stall);
        ASSERT_TRUE(recording.started);
        pid_t encoder = recorder.writer->encoder.pid;
        int written = 0;
        if (c.real) {
            written = recording.frames_until_failure(2);
            ASSERT_EQ(written, 2);
            kill(recorder.writer->encoder.pid, SIGSTOP);
            recorder.writer->stall_limit_ms = 200;
        }
        capture_stderr();
        written += recording.frames_until_failure(40);
        if (c.real) recorder.writer->stall_limit_ms = patient_limits.stall_ms;
        EXPECT_EQ(recorder_stop(), 0);
        std::string said = captured_stderr();
        EXPECT_TRUE(process_gone(encoder));
        EXPECT_LT(written, 40); // the stall ended the recording
        // The encoder's start has six times the limit.
        EXPECT_NE(said.find(std::string("vorlane: the video encoder took nothing for ") +
                            (c.real ? "200" : "1200") + " ms; the recording ends\n"),
                  std::string::npos)
            << said;
        EXPECT_FALSE(recorder_is_active());
        EXPECT_EQ(fs::exists(recording.file), c.real);
        if (c.real) {
            // The frames written whole: two, and one more where the pipe held a whole frame.
            EXPECT_GE(written, 2);
            EXPECT_EQ(probe(recording.file, "v:0", "nb_read_frames"),
                      "nb_read_frames=" + std::to_string(written) + "\n");
        } else {
            EXPECT_EQ(written, 0);
        }
        // No temporaries are left.
        EXPECT_EQ(entries(folder.path), c.real ? sorted({"the encoder", "out.mp4"})
                                               : sorted({"the encoder"}));
    }
}

TEST(Mp4Recording, TheBrokenPipeSignalIsLeftAsTheProgramHadIt) {
    PipeSignalView before = pipe_signal_view();
    ASSERT_FALSE(before.ignored);
    ASSERT_FALSE(before.blocked);
    RecordingFolder folder;
    // The pipe breaks at the first frame.
    ScriptedRecording recording(folder.path, "exit 0", patient_limits);
    ASSERT_TRUE(recording.started);
    EXPECT_LT(recording.frames_until_failure(10), 10);
    PipeSignalView during = pipe_signal_view();
    EXPECT_FALSE(during.ignored);
    EXPECT_FALSE(during.blocked);
    sigset_t pending;
    sigpending(&pending);
    EXPECT_FALSE(sigismember(&pending, SIGPIPE)); // the signal the write raised was taken
    EXPECT_EQ(recorder_stop(), 0);
}

TEST(Mp4Recording, NamesLikeOptionsOrProtocolsRecordUnderThatName) {
    SKIP_WITHOUT_PROGRAMS("ffmpeg", "ffprobe");
    RecordingFolder folder;
    WorkingFolder here(folder.path);
    for (const char* name : {"plain.mp4", "-x.mp4", "-", "a:b.mp4", "file:c.mp4", "pipe:1.mp4"}) {
        SCOPED_TRACE(name);
        capture_stderr();
        EXPECT_EQ(record(name, 2), 1);
        std::string said = captured_stderr();
        EXPECT_EQ(said, "");
        EXPECT_EQ(probe(folder.path / name, "v:0", "nb_read_frames"), "nb_read_frames=2\n");
        EXPECT_EQ(entries(folder.path), std::vector<std::string>{name});
        fs::remove(folder.path / name);
    }
}

TEST(Mp4Recording, AnOutputThatCannotBeMadeIsRefusedAtTheStartWithTheReason) {
    SKIP_WITHOUT_PROGRAMS("ffmpeg", "ffprobe");
    struct Case {
        const char* what;
        const char* make; // what stands in the folder first: "dir", "file" or "link" at "x"
        std::string path; // relative to the folder
        std::string error; // "%s" stands for the folder; empty: the recording starts
    };
    // The longest name the system takes, and one more: the temporaries' names do not grow
    // with the output's.
    const std::string longest = std::string(251, 'n') + ".mp4", too_long = "n" + longest;
    const Case cases[] = {
        {"a new name", "", "x.mp4", ""},
        {"a name of 255 characters", "", longest, ""},
        {"a name of 256 characters", "", too_long, "File name too long"},
        {"a fifo", "fifo", "x", "it is not a regular file"},
        {"a folder", "dir", "x", "it is a folder"},
        {"a link to a folder", "link", "x", "it is a folder"},
        {"a name of nothing ending in a slash", "", "new/", "no folder at %s/new"},
        {"a file's name ending in a slash", "file", "x/", "it is not a folder"},
        {"a folder's name ending in a slash", "dir", "x/", "it is a folder"},
        {"in a folder that is not there", "", "missing/x.mp4",
         "cannot write in %s/missing: No such file or directory"},
        {"in a file as its folder", "file", "x/y.mp4", "Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingFolder folder;
        fs::path x = folder.path / "x";
        if (std::string(c.make) == "dir") fs::create_directory(x);
        if (std::string(c.make) == "file") std::ofstream(x) << "a file";
        if (std::string(c.make) == "link") {
            fs::create_directory(folder.path / "elsewhere");
            fs::create_symlink(folder.path / "elsewhere", x);
        }
        if (std::string(c.make) == "fifo") {
            ASSERT_EQ(mkfifo(x.c_str(), 0600), 0);
        }
        std::vector<std::string> before = entries(folder.path);
        fs::path file = folder.path / c.path;
        std::string expected = c.error;
        size_t at = expected.find("%s");
        if (at != std::string::npos) expected.replace(at, 2, folder.path.string());
        if (c.error.empty()) {
            EXPECT_EQ(record(file, 1), 1);
            EXPECT_EQ(probe(file, "v:0", "nb_read_frames"), "nb_read_frames=1\n");
            continue;
        }
        RecordingOptions o = plain_options();
        char error[400] = "unchanged";
        int started = recorder_start(file.c_str(), 1080, &o, recording_limits, error, sizeof error);
        EXPECT_EQ(started, 0);
        EXPECT_EQ(std::string(error), expected);
        EXPECT_FALSE(recorder_is_active());
        EXPECT_EQ(entries(folder.path), before); // nothing made
    }
}

TEST(Mp4Recording, TheEncoderIsFedThroughAPipeOfAtLeastAMebibyte) {
    RecordingFolder folder;
    fs::path report = folder.path / "report";
    EnvironmentValue program(DISCARD_INPUT_PROGRAM);
    EnvironmentValue told(report.c_str(), "DISCARD_INPUT_REPORT");
    // What it discards makes no video, so the joined file is not a whole MP4 either: the
    // recording fails, and says why.
    capture_stderr();
    EXPECT_EQ(record(folder.path / "out.mp4", 1), 0);
    EXPECT_NE(captured_stderr().find("(the joined file is not whole: it has no ftyp box)"),
              std::string::npos);
    std::ifstream lines(report);
    long size = 0;
    lines >> size; // the encoder's line comes first, the join's second
    long system_largest = 0;
    std::ifstream("/proc/sys/fs/pipe-max-size") >> system_largest;
    EXPECT_GE(size, std::min(1L << 20, system_largest));
}


// A quit while the recorder waits on an encoder that does nothing ends the wait after the quit
// limit: the encoder is stopped, what can be kept is kept, and the reason is said. With the
// patient limits only the quit can end these waits soon; the rows without a quit end by the
// short limits they set.
// No encoder is left: the case's child, which made it, has no child left. An encoder that
// ignores the stop is started so: the case's child ignores it, and the ignoring is handed on.
TEST(Mp4Recording, AQuitWhileWaitingOnTheEncoderEndsTheWait) {
    struct Case {
        const char* what;
        const char* encoder;
        bool quit;
        int frames; // written before the stop
        const char* said;
    };
    const Case cases[] = {
        {"a full pipe, no quit", "exec sleep 600", false, 0,
         "vorlane: the video encoder took nothing for 1200 ms; the recording ends\n"
         "vorlane: the video encoder failed (it wrote nothing for 1200 ms; it was stopped); "
         "nothing was recorded\n"},
        {"a full pipe, the player quits", "exec sleep 600", true, 0,
         "vorlane: the program is quitting; the recording ends\n"
         "vorlane: the program is quitting, so the sound was not added, and the video is not "
         "whole (it has no ftyp box); nothing was kept\n"},
        {"its finish, no quit", "cat >/dev/null; exec sleep 600", false, 2,
         "vorlane: the video encoder failed (it wrote nothing for 1200 ms; it was stopped); "
         "nothing was recorded\n"},
        {"its finish, the player quits", "cat >/dev/null; exec sleep 600", true, 2,
         "vorlane: the program is quitting, so the sound was not added, and the video is not "
         "whole (it has no ftyp box); nothing was kept\n"},
        {"its finish ignoring the stop, the player quits", "cat >/dev/null; exec sleep 600", true,
         2,
         "vorlane: the program is quitting, so the sound was not added, and the video is not "
         "whole (it has no ftyp box); nothing was kept\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingFolder folder;
        TempFolder side("vorlane_said");
        fs::path said = fs::path(side.path) / "said";
        const RecordingLimits short_stall = {200, recording_limits.avi_bytes, 200};
        int code = in_child(said, [&] {
            if (std::string(c.what).find("ignoring") != std::string::npos)
                signal(SIGTERM, SIG_IGN);
            // An encoder that never reads meets the short limit from the start; one that reads
            // has the patient limits for its frames, and the short one for its finish.
            bool reads = c.frames > 0;
            ScriptedRecording recording(folder.path, c.encoder,
                                        c.quit || reads ? patient_limits : short_stall);
            if (!recording.started) return 99;
            // The full pipe's quit is raised in the first frame's wait; the finish's once the
            // frames are written.
            bool frames_done = false;
            QuitHook hook([&] { return c.quit && (c.frames == 0 || frames_done); });
            int written = recording.frames_until_failure(c.frames == 0 ? 1 : c.frames);
            frames_done = true;
            if (reads && !c.quit) recording.set_stall_limit(200);
            int result = recorder_stop();
            int64_t end = clock_ms();
            if (hook.raised_at_ms)
                printf("[ figure   ] %s: %lld ms from the quit to the end of the stop\n", c.what,
                       (long long)(end - hook.raised_at_ms));
            return written * 10 + result * 2 + (no_children_left() ? 1 : 0);
        });
        EXPECT_EQ(code, c.frames * 10 + 1) << read_text(said);
        EXPECT_EQ(read_text(said), c.said);
        EXPECT_EQ(entries(folder.path), std::vector<std::string>{"the encoder"});
    }
}

// A file-size limit, as a full disk: the write that passes it fails with the system's reason,
// which is said, and the recording's temporaries go. The sound's temporary meets the limit set
// after the start (the encoder, started before, has none); the video's meets it in a real
// encoder started under it.
TEST(Mp4Recording, AFileSizeLimitIsSaidAndLeavesNoTemporary) {
    SKIP_WITHOUT_PROGRAMS("ffmpeg", "ffprobe");
    struct Case {
        const char* what;
        const char* encoder;
        bool limit_before_start, limit_after_start;
        bool recorded;
    };
    const Case cases[] = {
        {"no limit", "exec ffmpeg \"$@\"", false, false, true},
        {"the sound's temporary", "exec cat >/dev/null", false, true, false},
        {"the video's temporary", "exec ffmpeg \"$@\"", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingFolder folder;
        TempFolder side("vorlane_said");
        fs::path said = fs::path(side.path) / "said";
        int code = in_child(said, [&] {
            // Three frames' sound is about 10,000 bytes, their video many times that.
            if (c.limit_before_start) limit_file_size(16384);
            ScriptedRecording recording(folder.path, c.encoder, patient_limits);
            if (!recording.started) return 99;
            if (c.limit_after_start) limit_file_size(8000);
            recording.frames_until_failure(3);
            return recorder_stop();
        });
        std::string text = read_text(said);
        EXPECT_EQ(code, c.recorded ? 1 : 0) << text;
        if (c.recorded) {
            EXPECT_EQ(text, "");
            EXPECT_EQ(probe(folder.path / "out.mp4", "v:0", "nb_read_frames"),
                      "nb_read_frames=3\n");
            EXPECT_EQ(entries(folder.path), sorted({"out.mp4", "the encoder"}));
            continue;
        }
        EXPECT_NE(text.find("File too large"), std::string::npos) << text;
        EXPECT_NE(text.find("; nothing was recorded\n"), std::string::npos) << text;
        if (c.limit_after_start) {
            EXPECT_NE(text.find("vorlane: cannot write the recording's sound: File too large\n"),
                      std::string::npos)
                << text;
        }
        EXPECT_EQ(entries(folder.path), std::vector<std::string>{"the encoder"});
    }
}
