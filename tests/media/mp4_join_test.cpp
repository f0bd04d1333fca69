// MP4 recordings, the join's side: a join that fails, writes a file that is not whole, stops
// writing or is waited on when the player quits; what stood at the output; what is kept of a
// recording that could not be finished; and ffmpeg's children when the program ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "tests/media/recording_support.h"
#include "tests/support/capture.h"
#include "tests/support/required_tools.h"

TEST(Mp4Recording, AFailedJoinLeavesWhatStoodAtTheOutputPath) {
    SKIP_WITHOUT_PROGRAMS("ffmpeg");
    struct Case {
        const char* what;
        const char* there; // "": nothing, "file": a file of the user's, "link": a link to one
    };
    const Case cases[] = {
        {"nothing there", ""}, {"a file there", "file"}, {"a link there", "link"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingFolder folder;
        fs::path file = folder.path / "take.mp4", mine = folder.path / "mine";
        std::vector<std::string> expected = {"ffmpeg-mux-fails"};
        if (*c.there) {
            std::ofstream(mine) << "the user's own";
            if (std::string(c.there) == "file") fs::rename(mine, file);
            else fs::create_symlink(mine, file), expected.push_back("mine");
            expected.push_back("take.mp4");
        }
        fs::path script = folder.path / "ffmpeg-mux-fails";
        // The join writes some of its file, then fails.
        write_script(script, "case \"$*\" in *copy*) for last; do :; done; echo half > \"$last\"; "
                             "exit 1;; esac\nexec ffmpeg \"$@\"");
        EnvironmentValue program(script.c_str());
        capture_stderr();
        EXPECT_EQ(record(file, 2), 0);
        captured_stderr();
        if (*c.there) {
            EXPECT_EQ(fs::is_symlink(file), std::string(c.there) == "link");
            EXPECT_EQ(read_text(file), "the user's own");
        }
        // Besides what was there, only the kept video: the join's half file went.
        std::vector<std::string> left = entries(folder.path);
        ASSERT_EQ(left.size(), expected.size() + 1);
        std::vector<std::string> others;
        for (const std::string& n : left)
            if (n.find(".video.mp4") == std::string::npos) others.push_back(n);
        EXPECT_EQ(others, sorted(expected));
    }
}

TEST(Mp4Recording, FilesNamedLikeTemporariesAreLeftAsTheyWere) {
    SKIP_WITHOUT_PROGRAMS("ffmpeg", "ffprobe");
    RecordingFolder folder;
    fs::path file = folder.path / "out.mp4", victim = folder.path / "victim";
    std::ofstream(folder.path / "out.mp4.video.mp4") << "a video of the user's";
    std::ofstream(victim) << "the user's own";
    fs::create_symlink(victim, folder.path / "out.mp4.sound.wav");
    fs::create_symlink(victim, folder.path / "out.mp4.joined.mp4");
    EXPECT_EQ(record(file, 3), 1);
    EXPECT_EQ(read_text(folder.path / "out.mp4.video.mp4"), "a video of the user's");
    EXPECT_TRUE(fs::is_symlink(folder.path / "out.mp4.sound.wav"));
    EXPECT_TRUE(fs::is_symlink(folder.path / "out.mp4.joined.mp4"));
    EXPECT_EQ(read_text(victim), "the user's own");
    EXPECT_EQ(probe(file, "v:0", "nb_read_frames"), "nb_read_frames=3\n");
    EXPECT_EQ(entries(folder.path), sorted({"out.mp4", "out.mp4.joined.mp4", "out.mp4.sound.wav",
                                            "out.mp4.video.mp4", "victim"}));
}

TEST(Mp4Recording, AnExistingOutputIsReplacedWhenTheJoinSucceeds) {
    SKIP_WITHOUT_PROGRAMS("ffmpeg", "ffprobe");
    RecordingFolder folder;
    fs::path file = folder.path / "take.mp4";
    std::ofstream(file) << "an older take";
    EXPECT_EQ(record(file, 2), 1);
    EXPECT_EQ(probe(file, "v:0", "nb_read_frames"), "nb_read_frames=2\n");
    EXPECT_EQ(entries(folder.path), std::vector<std::string>{"take.mp4"});
}

// A full disk while the sound is added: the join cannot write its file whole, and what stood
// at the output stays; the video is kept, and the reason is said. With room, the recording
// replaces what stood there.
TEST(Mp4Recording, AFullDiskKeepsWhatStoodAtTheOutput) {
    SKIP_WITHOUT_PROGRAMS("ffmpeg", "ffprobe");
    for (bool full : {false, true})
        for (There there : {There::nothing, There::file, There::link}) {
            SCOPED_TRACE(std::string(full ? "full, " : "room, ") + there_names[int(there)]);
            RecordingFolder folder;
            TempFolder side("vorlane_said");
            fs::path file = folder.path / "take.mp4", said = fs::path(side.path) / "said";
            make_there(file, there);
            int code = in_child(said, [&] {
                RecordingOptions o = plain_options();
                char error[200];
                if (!recorder_start(file.c_str(), 1080, &o, patient_limits, error, sizeof error))
                    return 99;
                std::vector<uint32_t> board = test_picture(320, 240, 4),
                                      portrait = test_picture(240, 320, 4);
                for (int f = 0; f < 2; f++) {
                    for (int i = 0; i < 964; i++) recorder_push_audio(int16_t(i), int16_t(-i));
                    if (!recorder_write_frame(board.data(), portrait.data(), nullptr, nullptr, &o))
                        return 98;
                }
                // The encoder has its file; the join, started now, finds the disk full.
                if (full) limit_file_size(16384);
                return recorder_stop();
            });
            std::string text = read_text(said);
            EXPECT_EQ(code, full ? 0 : 1) << text;
            int kept = 0;
            std::vector<std::string> others = others_than(folder.path, ".video.mp4", kept);
            std::vector<std::string> expected_others;
            if (there == There::link) expected_others.push_back("mine");
            if (full && there == There::nothing) {
                EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
            } else {
                expected_others.push_back("take.mp4");
            }
            std::sort(expected_others.begin(), expected_others.end());
            EXPECT_EQ(others, expected_others);
            if (full) {
                expect_left_as_it_was(file, there);
                EXPECT_EQ(kept, 1);
                EXPECT_NE(text.find("vorlane: ffmpeg: "), std::string::npos) << text;
                EXPECT_NE(text.find("File too large"), std::string::npos) << text;
                size_t at = text.find("vorlane: the sound could not be added (");
                ASSERT_NE(at, std::string::npos) << text;
                EXPECT_NE(text.find("); the video is kept in " + folder.path.string() +
                                    "/vorlane-unfinished-", at),
                          std::string::npos)
                    << text;
            } else {
                EXPECT_EQ(text, "");
                EXPECT_EQ(kept, 0);
                EXPECT_FALSE(fs::is_symlink(file));
                EXPECT_EQ(probe(file, "v:0", "nb_read_frames"), "nb_read_frames=2\n");
                if (there == There::link) {
                    EXPECT_EQ(read_text(folder.path / "mine"), "the player's own");
                }
            }
        }
}

// ffmpeg's exit status alone does not make a whole file: a joined file whose top-level boxes
// do not add up, or that lacks one of ftyp, moov and mdat, never replaces the output, and
// neither does one whose join said an error.
TEST(Mp4Recording, AJoinedFileThatIsNotWholeNeverReplacesTheOutput) {
    SKIP_WITHOUT_PROGRAMS("ffmpeg", "ffprobe");
    struct Case {
        const char* what;
        const char* join; // the join's part of the script; "$last" is its output
        const char* reason; // null: the join succeeds
        const char* ffmpeg_said;
    };
    const Case cases[] = {
        {"the real join", R"(exec ffmpeg "$@")", nullptr, ""},
        {"no moov box, exit 0, nothing said",
         R"(printf '\000\000\000\020ftypisom\000\000\002\000\000\000\000\010mdat' > "$last")",
         "the joined file is not whole: it has no moov box", ""},
        {"a box past the end, exit 0, nothing said",
         R"(printf '\000\000\000\040ftypisom\000\000\002\000' > "$last")",
         "the joined file is not whole: its boxes do not add up to its size", ""},
        {"an empty file, exit 0, nothing said", R"(: > "$last")",
         "the joined file is not whole: it has no ftyp box", ""},
        {"a whole file and an error said, exit 0",
         R"(ffmpeg "$@"; echo 'Error writing trailer: No space left on device' >&2)",
         "ffmpeg reported an error",
         "vorlane: ffmpeg: Error writing trailer: No space left on device\n"},
    };
    for (const Case& c : cases)
        for (There there : {There::file, There::link}) {
            SCOPED_TRACE(std::string(c.what) + ", " + there_names[int(there)]);
            RecordingFolder folder;
            fs::path file = folder.path / "take.mp4", script = folder.path / "ffmpeg-join";
            make_there(file, there);
            write_script(script, std::string("case \"$*\" in *copy*) for last; do :; done\n") +
                                     c.join + ";;\n*) exec ffmpeg \"$@\";;\nesac");
            EnvironmentValue program(script.c_str());
            capture_stderr();
            int result = record(file, 2);
            std::string said = captured_stderr();
            int kept = 0;
            others_than(folder.path, ".video.mp4", kept);
            if (!c.reason) {
                EXPECT_EQ(result, 1);
                EXPECT_EQ(said, "");
                EXPECT_FALSE(fs::is_symlink(file));
                EXPECT_EQ(probe(file, "v:0", "nb_read_frames"), "nb_read_frames=2\n");
                EXPECT_EQ(kept, 0);
                continue;
            }
            EXPECT_EQ(result, 0);
            expect_left_as_it_was(file, there);
            ASSERT_EQ(kept, 1);
            std::string video;
            for (const std::string& n : entries(folder.path))
                if (is_temporary(n, ".video.mp4")) video = (folder.path / n).string();
            EXPECT_EQ(said, std::string(c.ffmpeg_said) + "vorlane: the sound could not be added (" +
                                c.reason + "); the video is kept in " + video + "\n");
            EXPECT_EQ(probe(video, "v:0", "nb_read_frames"), "nb_read_frames=2\n");
        }
}


namespace {

// Writes a small whole MP4 to "$last": ftyp, moov, and an mdat box that runs to the end of the
// file.
const std::string write_whole_mp4 = R"(printf '\000\000\000\020ftypisom\000\000\002\000)"
                                    R"(\000\000\000\010moov\000\000\000\000mdat' > "$last")";

// A stand-in encoder that takes two frames of 810x1080 and ends, with a small whole MP4 written:
// a video that may be kept.
const std::string whole_video_encoder =
    "head -c 6998400 >/dev/null; for last; do :; done\n" + write_whole_mp4;

// A script whose join (the run that copies the video) runs `join`, with "$last" its output,
// and whose encoder runs `encoder`.
std::string join_script(const std::string& join, const std::string& encoder) {
    return "case \"$*\" in *copy*) for last; do :; done\n" + join + ";;\n*) " + encoder +
           ";;\nesac";
}

} // namespace

// The join's wait is bounded as the encoder's is: a join that writes nothing for six times the
// stall limit, or for the quit limit once the player quit, is asked to stop, and killed when it
// does not; the video is kept. A join that takes longer but keeps writing is waited for, also
// after a quit: the case's hook adds to the joined file at every look, until the wait has
// lasted twice the limit.
// No join is left: the case's child, which made it, has no child left. A join that ignores the
// stop is started so: the case's child ignores it, and the ignoring is handed on.
TEST(Mp4Recording, AJoinThatStopsWritingIsEnded) {
    struct Case {
        const char* what;
        std::string join;
        bool quit, joined;
        const char* reason;
    };
    const Case cases[] = {
        {"writes nothing", "exec sleep 600", false, false,
         "ffmpeg wrote nothing for 1200 ms; it was stopped"},
        {"writes nothing, ignores the stop", "exec sleep 600", false, false,
         "ffmpeg wrote nothing for 1200 ms; it did not stop when asked and was killed"},
        {"the player quits", "exec sleep 600", true, false,
         "the program is quitting; it was stopped"},
        {"the player quits, the stop ignored", "exec sleep 600", true, false,
         "the program is quitting; it did not stop when asked and was killed"},
        {"keeps writing for longer than the limit",
         write_whole_mp4 + "\nuntil [ -e \"$DONE\" ]; do sleep 0.05; done", false, true,
         nullptr},
        {"keeps writing for longer than the quit limit, the player quits",
         write_whole_mp4 + "\nuntil [ -e \"$DONE\" ]; do sleep 0.05; done", true, true,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingFolder folder;
        TempFolder side("vorlane_said");
        fs::path file = folder.path / "out.mp4", said = fs::path(side.path) / "said",
                 done = fs::path(side.path) / "done";
        bool ignores = std::string(c.what).find("ignore") != std::string::npos;
        make_there(file, There::file);
        EnvironmentValue mark(done.c_str(), "DONE");
        int code = in_child(said, [&] {
            if (ignores) signal(SIGTERM, SIG_IGN);
            ScriptedRecording recording(folder.path, join_script(c.join, whole_video_encoder),
                                        patient_limits);
            if (!recording.started || recording.frames_until_failure(2) != 2) return 99;
            // Only the quit ends the patient waits soon; without one, the join has six times
            // 200 ms.
            recording.wait_for_the_encoder();
            if (!c.quit) recording.set_stall_limit(200);
            int64_t joining_since = 0;
            QuitHook hook([&] {
                fs::path joined = temporary_in(folder.path, ".joined.mp4");
                if (joined.empty()) return false;
                if (c.joined) {
                    if (!joining_since) joining_since = clock_ms();
                    std::ofstream(joined, std::ios::app) << 'x';
                    int limit = c.quit ? patient_limits.quit_ms : 6 * 200;
                    if (clock_ms() - joining_since > 2 * limit) std::ofstream(done) << "";
                }
                return c.quit;
            });
            int result = recorder_stop();
            if (hook.raised_at_ms)
                printf("[ figure   ] %s: %lld ms from the quit to the end of the stop\n", c.what,
                       (long long)(clock_ms() - hook.raised_at_ms));
            return result * 2 + (no_children_left() ? 1 : 0);
        });
        std::string text = read_text(said);
        int kept = 0;
        others_than(folder.path, ".video.mp4", kept);
        if (c.joined) {
            EXPECT_EQ(code, 3) << text;
            EXPECT_EQ(text, "");
            std::vector<uint8_t> b = read_file(file);
            EXPECT_GT(b.size(), 32u); // the file the join wrote, grown while it was waited on
            EXPECT_EQ(std::string(b.begin() + 28, b.begin() + 32), "mdat");
            EXPECT_EQ(kept, 0);
            continue;
        }
        EXPECT_EQ(code, 1) << text;
        expect_left_as_it_was(file, There::file);
        ASSERT_EQ(kept, 1);
        EXPECT_EQ(text, "vorlane: the sound could not be added (" + std::string(c.reason) +
                            "); the video is kept in " +
                            temporary_in(folder.path, ".video.mp4").string() + "\n");
    }
}

// Once the player quit, a join that works is waited for within its own limits, however slowly
// it goes on a busy machine; one that waits on nothing that comes is still ended after the quit
// limit. The working stand-in writes nothing and uses next to no processor time: it reads one
// step at a time from a fifo that the case's hook feeds at every look of the wait, until the
// wait has lasted three times the quit limit; then the real join runs and adds the sound.
TEST(Mp4Recording, AQuitDuringAWorkingJoinKeepsTheSound) {
    SKIP_WITHOUT_PROGRAMS("ffmpeg", "ffprobe");
    struct Case {
        const char* what;
        const char* join;
        bool works;
    };
    const Case cases[] = {
        {"reads its steps slowly",
         "exec 3<\"$STEPS\"\nwhile read -r step <&3 && [ \"$step\" != done ]; do :; done\n"
         "exec 3<&-\nexec ffmpeg \"$@\"",
         true},
        {"waits on nothing that comes", "exec sleep 600", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingFolder folder;
        TempFolder side("vorlane_said");
        fs::path said = fs::path(side.path) / "said", steps = fs::path(side.path) / "steps";
        ASSERT_EQ(mkfifo(steps.c_str(), 0600), 0);
        EnvironmentValue fifo(steps.c_str(), "STEPS");
        int code = in_child(said, [&] {
            signal(SIGPIPE, SIG_IGN);
            ScriptedRecording recording(folder.path, join_script(c.join, "exec ffmpeg \"$@\""),
                                        patient_limits);
            if (!recording.started || recording.frames_until_failure(2) != 2) return 99;
            int feed = -1;
            int64_t joining_since = 0;
            bool fed = false;
            QuitHook hook([&] {
                if (temporary_in(folder.path, ".joined.mp4").empty()) return true;
                if (!joining_since) joining_since = clock_ms();
                // Open once the stand-in opened its end; a step, or the last, at every look.
                if (feed < 0) feed = open(steps.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (feed >= 0 && !fed) {
                    bool last = clock_ms() - joining_since > 3 * patient_limits.quit_ms;
                    fed = write(feed, last ? "done\n" : "step\n", 5) == 5 && last;
                }
                return true;
            });
            int result = recorder_stop();
            if (feed >= 0) close(feed);
            return result * 2 + (no_children_left() ? 1 : 0);
        });
        std::string text = read_text(said);
        fs::path file = folder.path / "out.mp4";
        if (c.works) {
            EXPECT_EQ(code, 3) << text;
            EXPECT_EQ(text, "");
            EXPECT_EQ(probe(file, "v:0", "nb_read_frames"), "nb_read_frames=2\n");
            EXPECT_EQ(probe(file, "a:0", "codec_name"), "codec_name=aac\n");
            EXPECT_TRUE(temporary_in(folder.path, ".video.mp4").empty());
            continue;
        }
        EXPECT_EQ(code, 1) << text;
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(text, "vorlane: the sound could not be added (the program is quitting; it was "
                        "stopped); the video is kept in " +
                            temporary_in(folder.path, ".video.mp4").string() + "\n");
    }
}

namespace {

// The state letter and the processor time (clock ticks, user and system) of process `pid`, as
// the system counts them; false when its stat file cannot be read.
bool stat_of(pid_t pid, char& state, unsigned long long& ticks) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = text.rfind(')');
    unsigned long long user = 0, system = 0;
    if (at == std::string::npos ||
        sscanf(text.c_str() + at + 1, " %c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu",
               &state, &user, &system) != 3)
        return false;
    ticks = user + system;
    return true;
}

} // namespace

// Once the player quit, each sign of work counts by itself, also for what a VORLANE_FFMPEG
// wrapper runs as its own child (without exec): such a join is waited for and adds the sound.
// Each stand-in shows only one sign while the recorder looks, until the join has lasted three
// times the quit limit; then the real join runs.
// - threads: the first thread waits for a second that waits in vfork (D) for a child that
//   sleeps; no processor time, nothing read or written (tools/waiting_threads).
// - computes: a loop that only computes, let run by the case's hook until its processor time
//   grew and stopped (T) again before each look: only its time moves.
// - wrapped: the wrapper's own child reads its steps from a fifo the hook feeds at every look;
//   the wrapper itself sleeps.
// A wrapped child that waits on nothing that comes is stopped with its wrapper (their process
// group is signalled): none is left.
TEST(Mp4Recording, EachSignOfWorkKeepsAJoinAfterAQuit) {
    SKIP_WITHOUT_PROGRAMS("ffmpeg", "ffprobe");
    enum class Kind { threads, computes, wrapped, wrapped_idle };
    struct Case {
        const char* what;
        Kind kind;
        std::string join;
    };
    const std::string reads_steps =
        "exec 3<\"$STEPS\"; while read -r step <&3 && [ \"$step\" != done ]; do :; done; "
        "exec 3<&-; exec ffmpeg \"$@\"";
    const Case cases[] = {
        {"a second thread waits in vfork while the first waits", Kind::threads,
         "exec \"$WAITING_THREADS\" \"$PIDS\" ffmpeg \"$@\""},
        {"it only computes", Kind::computes,
         "echo $$ > \"$PIDS.new\" && mv \"$PIDS.new\" \"$PIDS\"\n"
         "until [ -e \"$DONE\" ]; do :; done\nexec ffmpeg \"$@\""},
        {"the wrapper's child reads its steps", Kind::wrapped,
         "sh -c '" + reads_steps + "' wrapped \"$@\""},
        {"the wrapper's child waits on nothing that comes", Kind::wrapped_idle,
         "sh -c 'echo $$ > \"$PIDS.new\" && mv \"$PIDS.new\" \"$PIDS\" && exec sleep 600'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingFolder folder;
        TempFolder side("vorlane_said");
        fs::path said = fs::path(side.path) / "said", steps = fs::path(side.path) / "steps",
                 pids = fs::path(side.path) / "pid", done = fs::path(side.path) / "done";
        ASSERT_EQ(mkfifo(steps.c_str(), 0600), 0);
        EnvironmentValue fifo(steps.c_str(), "STEPS"), pid_file(pids.c_str(), "PIDS"),
            done_mark(done.c_str(), "DONE"), helper(WAITING_THREADS_PROGRAM, "WAITING_THREADS");
        bool works = c.kind != Kind::wrapped_idle;
        int code = in_child(said, [&] {
            signal(SIGPIPE, SIG_IGN);
            ScriptedRecording recording(folder.path, join_script(c.join, "exec ffmpeg \"$@\""),
                                        patient_limits);
            if (!recording.started || recording.frames_until_failure(2) != 2) return 99;
            int feed = -1;
            int64_t joining_since = 0;
            bool released = false;
            QuitHook hook([&] {
                if (temporary_in(folder.path, ".joined.mp4").empty()) return true;
                if (!joining_since) joining_since = clock_ms();
                bool last = clock_ms() - joining_since > 3 * patient_limits.quit_ms;
                long pid = 0;
                if (released || !(std::ifstream(pids) >> pid) || pid <= 0) pid = 0;
                if (c.kind == Kind::threads && pid && last) {
                    released = kill(pid_t(pid), SIGTERM) == 0; // the vfork child
                } else if (c.kind == Kind::computes && pid) {
                    if (last) std::ofstream(done) << "";
                    kill(pid_t(pid), SIGCONT);
                    released = last;
                    char state = 0;
                    unsigned long long before = 0, now = 0;
                    stat_of(pid_t(pid), state, before);
                    while (!last && stat_of(pid_t(pid), state, now) && now == before)
                        usleep(1000);
                    if (!last) kill(pid_t(pid), SIGSTOP);
                    while (!last && stat_of(pid_t(pid), state, now) && state != 'T')
                        usleep(1000);
                } else if (c.kind == Kind::wrapped) {
                    // Open once the stand-in opened its end; a step, or the last, at every look.
                    if (feed < 0) feed = open(steps.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    if (feed >= 0 && !released)
                        released = write(feed, last ? "done\n" : "step\n", 5) == 5 && last;
                }
                return true;
            });
            int result = recorder_stop();
            if (feed >= 0) close(feed);
            return result * 2 + (no_children_left() ? 1 : 0);
        });
        std::string text = read_text(said);
        fs::path file = folder.path / "out.mp4";
        if (works) {
            EXPECT_EQ(code, 3) << text;
            EXPECT_EQ(text, "");
            EXPECT_EQ(probe(file, "v:0", "nb_read_frames"), "nb_read_frames=2\n");
            EXPECT_EQ(probe(file, "a:0", "codec_name"), "codec_name=aac\n");
            EXPECT_TRUE(temporary_in(folder.path, ".video.mp4").empty());
        } else {
            EXPECT_EQ(code, 1) << text;
            EXPECT_FALSE(fs::exists(file));
            EXPECT_EQ(text, "vorlane: the sound could not be added (the program is quitting; it "
                            "was stopped); the video is kept in " +
                                temporary_in(folder.path, ".video.mp4").string() + "\n");
        }
        // Nothing the stand-in started is left: the vfork child, the wrapped sleep.
        long left = 0;
        if (std::ifstream(pids) >> left && left > 0) {
            EXPECT_TRUE(process_ends(pid_t(left), 30)) << "process " << left << " was left";
            kill_left(pid_t(left));
        }
    }
}

// A video is kept in place of a recording whose sound could not be added only when it is a
// whole MP4: an encoder that exited with 0 but wrote nothing, or wrote bytes that are no MP4,
// leaves nothing, and the message says so.
TEST(Mp4Recording, AKeptVideoIsAWholeVideo) {
    SKIP_WITHOUT_PROGRAMS("ffmpeg", "ffprobe");
    struct Case {
        const char* what;
        const char* encoder;
        const char* kept; // the end of the message; null: the video is kept
    };
    const Case cases[] = {
        {"a real video", "exec ffmpeg \"$@\"", nullptr},
        {"an encoder that wrote nothing", "cat >/dev/null", "it has no ftyp box"},
        {"an encoder that wrote noise",
         "cat >/dev/null; for last; do :; done; head -c 300000 /dev/urandom > \"$last\"",
         "its boxes do not add up to its size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingFolder folder;
        ScriptedRecording recording(folder.path, join_script("exit 1", c.encoder),
                                    patient_limits);
        ASSERT_TRUE(recording.started);
        ASSERT_EQ(recording.frames_until_failure(2), 2);
        capture_stderr();
        EXPECT_EQ(recorder_stop(), 0);
        std::string said = captured_stderr();
        fs::path video = temporary_in(folder.path, ".video.mp4");
        if (!c.kept) {
            EXPECT_EQ(said, "vorlane: the sound could not be added (exit status 1); the video is "
                            "kept in " + video.string() + "\n");
            EXPECT_EQ(probe(video, "v:0", "nb_read_frames"), "nb_read_frames=2\n");
            EXPECT_EQ(entries(folder.path), sorted({"the encoder", video.filename().string()}));
            continue;
        }
        EXPECT_EQ(said, "vorlane: the sound could not be added (exit status 1), and the video is "
                        "not whole (" + std::string(c.kept) + "); nothing was kept\n");
        EXPECT_EQ(entries(folder.path), std::vector<std::string>{"the encoder"});
    }
}

// The video of a recording whose sound could not be added is said to be kept only under a name
// that still is its file: one renamed away by someone, with or without a file of theirs put at
// its name, is not called kept, and what stands at the name is left alone.
TEST(Mp4Recording, AVideoIsCalledKeptOnlyUnderItsOwnName) {
    struct Case {
        const char* what;
        const char* join; // "$video" is the video's temporary
        bool kept;
    };
    const Case cases[] = {
        {"left where it is", "exit 1", true},
        {"renamed away", "mv \"$video\" \"$moved\"; exit 1", false},
        {"renamed away, another file at its name",
         "mv \"$video\" \"$moved\"; echo theirs > \"$video\"; exit 1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingFolder folder;
        fs::path moved = folder.path / "moved";
        std::string find = "for video in '" + folder.path.string() +
                           "'/vorlane-unfinished-*.video.mp4; do :; done; moved='" +
                           moved.string() + "'\n";
        ScriptedRecording recording(folder.path,
                                    join_script(find + c.join, whole_video_encoder),
                                    patient_limits);
        ASSERT_TRUE(recording.started);
        ASSERT_EQ(recording.frames_until_failure(2), 2);
        fs::path video = temporary_in(folder.path, ".video.mp4");
        capture_stderr();
        EXPECT_EQ(recorder_stop(), 0);
        std::string said = captured_stderr();
        if (c.kept) {
            EXPECT_EQ(said, "vorlane: the sound could not be added (exit status 1); the video is "
                            "kept in " + video.string() + "\n");
            EXPECT_EQ(read_file(video).size(), 32u); // the stand-in's whole MP4
            continue;
        }
        EXPECT_EQ(said, "vorlane: the sound could not be added (exit status 1), and " +
                            video.string() + " is no longer the video's file; nothing was kept\n");
        EXPECT_EQ(read_file(moved).size(), 32u);
        bool theirs = std::string(c.what).find("another") != std::string::npos;
        EXPECT_EQ(fs::exists(video), theirs);
        if (theirs) {
            EXPECT_EQ(read_text(video), "theirs\n");
        }
    }
}

// The program ended by a signal while it waits on a join, one that its handlers never see
// among them: the join ends with it, and no ffmpeg is left running.
TEST(Mp4Recording, FfmpegEndsWithTheProgram) {
    for (int signal_number : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(strsignal(signal_number));
        RecordingFolder folder;
        TempFolder side("vorlane_said");
        fs::path told = fs::path(side.path) / "pid", said = fs::path(side.path) / "said";
        fflush(stdout);
        fflush(stderr);
        pid_t program = fork();
        ASSERT_GE(program, 0);
        if (program == 0) {
            alarm(600);
            int out = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (out < 0 || dup2(out, 2) < 0) _exit(100);
            ScriptedRecording recording(folder.path,
                                        join_script(tell_pid(told) + "exec sleep 600",
                                                    whole_video_encoder),
                                        patient_limits);
            if (!recording.started || recording.frames_until_failure(2) != 2) _exit(99);
            recorder_stop(); // waits on the join until the signal comes
            _exit(98);
        }
        pid_t join = told_pid(told);
        EXPECT_NE(join, 0) << read_text(said);
        kill(program, signal_number);
        int status = 0;
        waitpid(program, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
        if (join) {
            EXPECT_TRUE(process_ends(join, 30));
            kill_left(join);
        }
    }
}

// An ffmpeg wrapper (VORLANE_FFMPEG) that ends by itself, with a child of its own still running
// in its process group, ends with that child: once the recorder's wait saw the wrapper end,
// the child is gone, for the encoder's wrapper and for the join's. The recording fails as the
// wrapper's exit status says.
TEST(Mp4Recording, AWrapperThatEndsByItselfEndsWhatItStarted) {
    struct Case {
        const char* what;
        bool in_join; // the join's wrapper starts the child, else the encoder's
    };
    for (const Case& c : {Case{"the encoder's wrapper", false}, Case{"the join's wrapper", true}}) {
        SCOPED_TRACE(c.what);
        RecordingFolder folder;
        TempFolder side("vorlane_said");
        fs::path told = fs::path(side.path) / "pid";
        const std::string leaves_a_child = "sleep 600 & echo $! > '" + told.string() + "'\n";
        ScriptedRecording recording(
            folder.path,
            c.in_join ? join_script(leaves_a_child + "exit 1", whole_video_encoder)
                      : join_script("exit 1", leaves_a_child + "cat >/dev/null; exit 1"),
            patient_limits);
        ASSERT_TRUE(recording.started);
        EXPECT_EQ(recording.frames_until_failure(2), 2);
        capture_stderr();
        EXPECT_EQ(recorder_stop(), 0);
        std::string said = captured_stderr();
        fs::path video = temporary_in(folder.path, ".video.mp4");
        EXPECT_EQ(said, c.in_join ? "vorlane: the sound could not be added (exit status 1); the "
                                    "video is kept in " + video.string() + "\n"
                                  : "vorlane: the video encoder failed (exit status 1); nothing "
                                    "was recorded\n");
        pid_t left = told_pid(told);
        ASSERT_NE(left, 0) << "the wrapper said no child";
        EXPECT_TRUE(process_ends(left, 60)) << "the wrapper's child " << left << " still runs";
        kill_left(left);
    }
}

// The output's folder removed while the recording runs: the message says what is true.
TEST(Mp4Recording, AFolderRemovedMidRecordingIsSaidSo) {
    SKIP_WITHOUT_PROGRAMS("ffmpeg");
    for (bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "removed" : "kept");
        TempFolder outer("vorlane_rec");
        fs::path folder = fs::path(outer.path) / "takes", file = folder / "take.mp4";
        fs::create_directory(folder);
        RecordingOptions o = plain_options();
        char error[200];
        ASSERT_EQ(recorder_start(file.c_str(), 1080, &o, patient_limits, error, sizeof error),
                  1);
        std::vector<uint32_t> board = test_picture(320, 240, 2),
                              portrait = test_picture(240, 320, 2);
        ASSERT_EQ(recorder_write_frame(board.data(), portrait.data(), nullptr, nullptr, &o), 1);
        if (removed) fs::remove_all(folder);
        capture_stderr();
        EXPECT_EQ(recorder_stop(), removed ? 0 : 1);
        EXPECT_EQ(captured_stderr(),
                  removed ? "vorlane: the sound could not be added (cannot create the joined "
                            "file in " + folder.string() + ": No such file or directory), and "
                            "the video's file was removed; nothing was kept\n"
                          : "");
        EXPECT_EQ(fs::exists(file), !removed);
    }
}

// ffmpeg is handed the files made for it, open, never their names: a name made a link to a
// file of the player's while ffmpeg runs (by anyone who can write in the folder) is not
// written through, and a joined file whose name no longer is that file is not put in place.
TEST(Mp4Recording, FfmpegWritesOnlyTheFilesMadeForItWhateverTheirNamesBecome) {
    SKIP_WITHOUT_PROGRAMS("ffmpeg", "ffprobe");
    struct Case {
        const char* what;
        const char* swap_in_encoder; // the temporary whose name is made a link, by its suffix
        const char* swap_in_join;
        bool recorded;
    };
    const Case cases[] = {
        {"nobody touches the temporaries", "", "", true},
        {"the video's name is made a link while it is encoded", ".video.mp4", "", true},
        {"the sound's name is made a link before the join", "", ".sound.wav", true},
        {"the joined file's name is made a link while it is joined", "", ".joined.mp4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingFolder folder;
        fs::path file = folder.path / "take.mp4", victim = folder.path / "victim",
                 script = folder.path / "ffmpeg-swaps";
        std::ofstream(victim) << "the player's own";
        std::string swap = "swap() { [ -n \"$1\" ] || return 0; for f in '" +
                           folder.path.string() + "'/vorlane-unfinished-*\"$1\"; do rm \"$f\"; "
                           "ln -s '" + victim.string() + "' \"$f\"; done; }\n";
        write_script(script, swap + "case \"$*\" in *copy*) swap '" + c.swap_in_join +
                                 "';; *) swap '" + c.swap_in_encoder +
                                 "';; esac\nexec ffmpeg \"$@\"");
        EnvironmentValue program(script.c_str());
        capture_stderr();
        int result = record(file, 2);
        std::string said = captured_stderr();
        EXPECT_EQ(read_text(victim), "the player's own");
        EXPECT_FALSE(fs::is_symlink(file));
        if (c.recorded) {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(said, "");
            EXPECT_EQ(probe(file, "v:0", "nb_read_frames"), "nb_read_frames=2\n");
            EXPECT_EQ(probe(file, "a:0", "codec_name"), "codec_name=aac\n");
        }
        // The links put at the temporaries' names are left alone; besides them only the video
        // is left, when the recording could not be put in place.
        int links = 0;
        std::string video;
        for (const std::string& n : entries(folder.path)) {
            if (fs::is_symlink(folder.path / n)) links += n.rfind("vorlane-unfinished-", 0) == 0;
            else if (is_temporary(n, ".video.mp4")) video = (folder.path / n).string();
            else EXPECT_TRUE(n == "take.mp4" || n == "victim" || n == "ffmpeg-swaps") << n;
        }
        EXPECT_EQ(links, *c.swap_in_encoder || *c.swap_in_join ? 1 : 0);
        if (c.recorded) {
            EXPECT_EQ(video, "");
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_FALSE(fs::exists(file));
            ASSERT_FALSE(video.empty());
            EXPECT_EQ(said, "vorlane: cannot put the recording at " + file.string() +
                                " (its file was removed); the video is kept in " + video + "\n");
            EXPECT_EQ(probe(video, "v:0", "nb_read_frames"), "nb_read_frames=2\n");
        }
    }
}

