// The recorder: lossless AVI files read back by ffprobe and ffmpeg, MP4 files through ffmpeg,
// failing encoders, and the composition of MP4 frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "media/recorder.h"
#include "tests/support/bounded_child.h"
#include "tests/support/capture.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// A temporary folder that stops a recording still running into it before it is removed.
struct RecordingFolder {
    TempFolder scratch{"vorlane_rec"};
    fs::path path{scratch.path};
    ~RecordingFolder() { recorder_stop(); }
};

std::string run(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
    return out;
}

std::string quoted(const fs::path& p) {
    return std::string("'").append(p.string()).append("'");
}

std::string probe(const fs::path& file, const char* stream, const char* entries) {
    return run("ffprobe -v error -count_frames -select_streams " + std::string(stream) +
               " -show_entries stream=" + entries + " -of default=noprint_wrappers=1 " +
               quoted(file));
}

std::vector<uint32_t> test_picture(int width, int height, uint32_t seed) {
    std::vector<uint32_t> p((size_t)width * height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            p[(size_t)y * width + x] = 0xFF000000u | ((x * 7 + seed) & 0xFF) << 16 |
                                       ((y * 3) & 0xFF) << 8 | ((x ^ y) & 0xFF);
    return p;
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

std::vector<uint8_t> read_file(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

RecordingOptions plain_options() { return {0, 0, 0, 0}; }

void write_script(const fs::path& p, const std::string& body) {
    std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
    chmod(p.c_str(), 0755);
}

struct EnvironmentValue {
    EnvironmentValue(const char* value, const char* name = "VORLANE_FFMPEG") : name(name) {
        setenv(name, value, 1);
    }
    ~EnvironmentValue() { unsetenv(name); }
    const char* name;
};

// The names in a folder, sorted.
std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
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

// Records `frames` plain frames into `file`; the result of the stop, or -1 when the start or a
// frame failed.
int record(const fs::path& file, int frames) {
    RecordingOptions o = plain_options();
    char error[160];
    if (!recorder_start(file.c_str(), 1080, &o, recording_limits, error, sizeof error)) return -1;
    std::vector<uint32_t> board = test_picture(320, 240, 8), portrait = test_picture(240, 320, 8);
    for (int f = 0; f < frames; f++) {
        for (int i = 0; i < 964; i++) recorder_push_audio(int16_t(i * 8), int16_t(-i));
        if (!recorder_write_frame(board.data(), portrait.data(), nullptr, nullptr, &o)) {
            recorder_stop();
            return -1;
        }
    }
    return recorder_stop();
}

// Whether `name` is one of the recorder's temporaries of the kind `suffix`: "vorlane-
// unfinished-", eight letters and digits, the suffix.
bool is_temporary(const std::string& name, const std::string& suffix) {
    const std::string stem = "vorlane-unfinished-";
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

// What stands at a recording's output before it starts: nothing, a file of the player's, or a
// link to the player's file "mine" beside it.
enum class There { nothing, file, link };
const char* const there_names[] = {"nothing there", "a file there", "a link there"};

void make_there(const fs::path& file, There there) {
    fs::path mine = file.parent_path() / "mine";
    if (there == There::nothing) return;
    std::ofstream(mine) << "the player's own";
    if (there == There::file) fs::rename(mine, file);
    else fs::create_symlink(mine, file);
}

// Whether what stood at the output is there as it was.
void expect_left_as_it_was(const fs::path& file, There there) {
    if (there == There::nothing) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
        return;
    }
    EXPECT_EQ(fs::is_symlink(file), there == There::link);
    EXPECT_EQ(read_text(file), "the player's own");
}

// Runs `body` in a child process, its standard error into `said`; its exit code.
template <class Body> int in_child(const fs::path& said, Body body) {
    return run_in_bounded_child([&] {
        int out = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (out < 0 || dup2(out, 2) < 0) return 100;
        return body();
    });
}

// Files may grow to `bytes` at most, in this process and the programs it starts, as on a disk
// that is full; a write that would pass it fails instead of ending the process.
void limit_file_size(rlim_t bytes) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit = {bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
}

// The working folder, changed for as long as it lives.
struct WorkingFolder {
    explicit WorkingFolder(const fs::path& p) : was(fs::current_path()) { fs::current_path(p); }
    ~WorkingFolder() { fs::current_path(was); }
    fs::path was;
};

} // namespace

TEST(AviRecording, FfprobeReadsFormatCountsAndFirstFrame) {
    RecordingFolder folder;
    fs::path file = folder.path / "take.AVI";
    RecordingOptions o = plain_options();
    char error[128];
    ASSERT_EQ(recorder_start(file.c_str(), 1080, &o, recording_limits, error, sizeof error), 1);
    EXPECT_TRUE(recorder_is_active());
    EXPECT_FALSE(recorder_is_composing());
    std::vector<uint32_t> board(320 * 240, 0xFF102030u);
    std::vector<uint32_t> first = test_picture(240, 320, 0);
    for (int f = 0; f < 4; f++) {
        int pairs = f == 2 ? 5000 : 964; // one interval holds more than a whole audio buffer
        for (int i = 0; i < pairs; i++) recorder_push_audio(int16_t(i * 31), int16_t(-i));
        std::vector<uint32_t> picture = f == 0 ? first : test_picture(240, 320, f);
        ASSERT_EQ(recorder_write_frame(board.data(), picture.data(), nullptr, nullptr, &o), 1);
    }
    EXPECT_EQ(recorder_stop(), 1);
    EXPECT_FALSE(recorder_is_active());

    EXPECT_EQ(probe(file, "v:0", "codec_name,pix_fmt,width,height,r_frame_rate,nb_read_frames"),
              "codec_name=rawvideo\nwidth=240\nheight=320\npix_fmt=bgr24\nr_frame_rate=58/1\n"
              "nb_read_frames=4\n");
    EXPECT_EQ(probe(file, "a:0", "codec_name,sample_rate,channels"),
              "codec_name=pcm_s16le\nsample_rate=55937\nchannels=2\n");

    std::string frame0 = run("ffmpeg -v error -i " + quoted(file) +
                             " -frames:v 1 -f rawvideo -pix_fmt bgr24 -");
    ASSERT_EQ(frame0.size(), 240u * 320 * 3);
    std::string expected;
    for (uint32_t p : first) expected += {char(p), char(p >> 8), char(p >> 16)};
    EXPECT_TRUE(frame0 == expected);

    std::vector<uint8_t> b = read_file(file);
    EXPECT_EQ(le32(b, 4), b.size() - 8);
    EXPECT_EQ(le32(b, 48), 4u);
    EXPECT_EQ(le32(b, 264), 964u * 3 + 5000);
}

TEST(AviRecording, StoppedBeforeTheFirstFrameHoldsHeaderAndEmptyIndex) {
    RecordingFolder folder;
    fs::path file = folder.path / "empty.avi";
    RecordingOptions o = plain_options();
    char error[128];
    ASSERT_EQ(recorder_start(file.c_str(), 0, &o, recording_limits, error, sizeof error), 1);
    EXPECT_EQ(recorder_stop(), 1);
    std::vector<uint8_t> b = read_file(file);
    ASSERT_EQ(b.size(), 334u);
    EXPECT_EQ(le32(b, 4), 326u);
    EXPECT_EQ(le32(b, 318), 4u);
    EXPECT_EQ(le32(b, 48), 0u);
    EXPECT_EQ(le32(b, 264), 0u);
    EXPECT_EQ(std::string(b.begin() + 326, b.begin() + 330), "idx1");
    EXPECT_EQ(le32(b, 330), 0u);
}

TEST(AviRecording, IndexStartsAtOffsetFourWithKeyFlags) {
    RecordingFolder folder;
    fs::path file = folder.path / "index.avi";
    RecordingOptions o = plain_options();
    char error[128];
    ASSERT_EQ(recorder_start(file.c_str(), 1080, &o, recording_limits, error, sizeof error), 1);
    std::vector<uint32_t> picture = test_picture(240, 320, 5);
    for (int i = 0; i < 10; i++) recorder_push_audio(1, 2);
    ASSERT_EQ(recorder_write_frame(picture.data(), picture.data(), nullptr, nullptr, &o), 1);
    ASSERT_EQ(recorder_stop(), 1);
    std::vector<uint8_t> b = read_file(file);
    size_t index = 326 + 8 + 40 + 8 + avi_frame_bytes;
    ASSERT_EQ(b.size(), index + 8 + 32);
    EXPECT_EQ(std::string(b.begin() + index, b.begin() + index + 4), "idx1");
    EXPECT_EQ(std::string(b.begin() + index + 8, b.begin() + index + 12), "01wb");
    EXPECT_EQ(le32(b, index + 12), 16u);
    EXPECT_EQ(le32(b, index + 16), 4u);
    EXPECT_EQ(le32(b, index + 20), 40u);
    EXPECT_EQ(std::string(b.begin() + index + 24, b.begin() + index + 28), "00dc");
    EXPECT_EQ(le32(b, index + 28), 16u);
    EXPECT_EQ(le32(b, index + 32), 4u + 8 + 40);
    EXPECT_EQ(le32(b, 318), index - 322);
}

TEST(AviRecording, FinishedCleanlyAtTheSizeLimit) {
    RecordingFolder folder;
    fs::path file = folder.path / "limit.avi";
    RecordingOptions o = plain_options();
    char error[128];
    const RecordingLimits small = {recording_limits.stall_ms, 1000000}; // four frames fit, not five
    ASSERT_EQ(recorder_start(file.c_str(), 1080, &o, small, error, sizeof error), 1);
    std::vector<uint32_t> picture = test_picture(240, 320, 9);
    int frames = 0;
    while (recorder_is_active() && frames < 20) {
        for (int i = 0; i < 964; i++) recorder_push_audio(3, 4);
        EXPECT_EQ(recorder_write_frame(picture.data(), picture.data(), nullptr, nullptr, &o), 1);
        frames++;
    }
    EXPECT_FALSE(recorder_is_active());
    EXPECT_EQ(frames, 5);
    std::vector<uint8_t> b = read_file(file);
    EXPECT_LE(b.size(), 1000000u);
    EXPECT_EQ(le32(b, 4), b.size() - 8);
    EXPECT_EQ(le32(b, 48), 4u);
    EXPECT_EQ(probe(file, "v:0", "nb_read_frames"), "nb_read_frames=4\n");
}

// A full disk ends the recording at the frame that does not fit: the file is finished as far as
// it goes, with the counts in its header and its index, and takes the output's name only when
// nothing stood there. With room, the recording replaces what stood there (a link as a name,
// never what it points to).
TEST(AviRecording, AFullDiskKeepsWhatStoodAtTheOutput) {
    // A frame with its sound is 3,864 + 230,408 bytes after the 326-byte header: with 1,000,000
    // bytes the fifth frame's sound fits, its picture does not.
    const uint64_t per_frame = 8 + 964 * 4 + 8 + avi_frame_bytes;
    for (bool full : {false, true})
        for (There there : {There::nothing, There::file, There::link}) {
            SCOPED_TRACE(std::string(full ? "full, " : "room, ") + there_names[int(there)]);
            RecordingFolder folder;
            TempFolder side("vorlane_said");
            fs::path file = folder.path / "take.avi", said = fs::path(side.path) / "said";
            make_there(file, there);
            int code = in_child(said, [&] {
                if (full) limit_file_size(1000000);
                RecordingOptions o = plain_options();
                char error[200];
                if (!recorder_start(file.c_str(), 0, &o, recording_limits, error, sizeof error))
                    return 99;
                std::vector<uint32_t> picture = test_picture(240, 320, 7);
                int frames = 0;
                for (; frames < 5; frames++) {
                    for (int i = 0; i < 964; i++) recorder_push_audio(int16_t(i), int16_t(-i));
                    if (!recorder_write_frame(picture.data(), picture.data(), nullptr, nullptr,
                                              &o))
                        break;
                }
                return frames * 10 + recorder_stop();
            });
            uint32_t frames = full ? 4 : 5;
            EXPECT_EQ(code, full ? 40 : 51) << read_text(said);
            int kept = 0;
            std::vector<std::string> others = others_than(folder.path, ".avi", kept);
            fs::path recording = file;
            std::string expected_said;
            if (full) {
                expected_said = "vorlane: cannot write the AVI recording: File too large\n";
                if (there == There::nothing) {
                    expected_said += "vorlane: the AVI recording ended early; its 4 frames are "
                                     "in " + file.string() + "\n";
                } else {
                    expect_left_as_it_was(file, there);
                    ASSERT_EQ(kept, 1);
                    std::string name;
                    for (const std::string& n : entries(folder.path))
                        if (is_temporary(n, ".avi")) name = n;
                    recording = folder.path / name;
                    expected_said += "vorlane: the AVI recording ended early; " + file.string() +
                                     " is left as it was, and the 4 frames recorded are kept "
                                     "in " + recording.string() + "\n";
                }
            } else {
                EXPECT_FALSE(fs::is_symlink(file));
                EXPECT_EQ(kept, 0);
            }
            EXPECT_EQ(read_text(said), expected_said);
            if (there == There::link) {
                EXPECT_EQ(read_text(folder.path / "mine"), "the player's own");
            }
            // Finished: the index follows the last whole chunk, and the header holds the counts.
            std::vector<uint8_t> b = read_file(recording);
            uint64_t chunks_end = 326 + per_frame * frames + (full ? 8 + 964 * 4 : 0);
            uint32_t chunks = 2 * frames + (full ? 1 : 0);
            ASSERT_EQ(b.size(), chunks_end + 8 + 16 * chunks);
            EXPECT_EQ(le32(b, 4), b.size() - 8);
            EXPECT_EQ(le32(b, 318), chunks_end - 322);
            EXPECT_EQ(le32(b, 48), frames);
            EXPECT_EQ(le32(b, 264), 964u * 5);
            EXPECT_EQ(std::string(b.begin() + chunks_end, b.begin() + chunks_end + 4), "idx1");
            // The chunks follow the header one after another: each frame's sound, then its
            // picture, whose first bytes are the picture's bottom row.
            std::vector<uint32_t> picture = test_picture(240, 320, 7);
            uint64_t at = 326;
            for (uint32_t i = 0; i < chunks && at + 12 <= b.size(); i++) {
                const char* id = i % 2 ? "00dc" : "01wb";
                EXPECT_EQ(std::string(b.begin() + at, b.begin() + at + 4), id) << i;
                EXPECT_EQ(le32(b, at + 4), i % 2 ? avi_frame_bytes : 964u * 4) << i;
                if (i == 1) {
                    uint32_t p = picture[319 * 240];
                    EXPECT_EQ(b[at + 8] | b[at + 9] << 8 | b[at + 10] << 16, int(p & 0xFFFFFF));
                }
                at += 8 + le32(b, at + 4);
            }
            EXPECT_EQ(at, chunks_end);
            EXPECT_EQ(probe(recording, "v:0", "nb_read_frames"),
                      "nb_read_frames=" + std::to_string(frames) + "\n");
        }
}

// An output the recording cannot end at is refused before anything is made, with the reason;
// a fifo is only looked at, never opened, so the start does not wait on it.
TEST(AviRecording, AnOutputThatCannotBeMadeIsRefusedAtTheStartWithTheReason) {
    struct Case {
        const char* what;
        const char* make; // what stands at "x.avi" first: "fifo", "device link", "dir"
        std::string path; // relative to the folder
        bool no_files;    // no file can be opened
        std::string error; // "%s" stands for the folder; empty: the recording starts
    };
    const std::string longest = std::string(251, 'n') + ".avi";
    const Case cases[] = {
        {"a new name", "", "x.avi", false, ""},
        {"a name of 255 characters", "", longest, false, ""},
        {"a name of 256 characters", "", "n" + longest, false,
         "cannot create AVI: File name too long"},
        {"a fifo", "fifo", "x.avi", false, "cannot create AVI: it is not a regular file"},
        {"a link to a device", "device link", "x.avi", false,
         "cannot create AVI: it is not a regular file"},
        {"a folder", "dir", "x.avi", false, "cannot create AVI: it is a folder"},
        {"in a folder that is not there", "", "missing/x.avi", false,
         "cannot create AVI: cannot write in %s/missing: No such file or directory"},
        {"no file can be opened", "", "x.avi", true,
         "cannot create AVI in %s: Too many open files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingFolder folder;
        TempFolder side("vorlane_said");
        fs::path x = folder.path / "x.avi", said = fs::path(side.path) / "said";
        std::string make = c.make;
        if (make == "fifo") {
            ASSERT_EQ(mkfifo(x.c_str(), 0600), 0);
        }
        if (make == "device link") fs::create_symlink("/dev/full", x);
        if (make == "dir") fs::create_directory(x);
        std::vector<std::string> before = entries(folder.path);
        fs::path file = folder.path / c.path;
        std::string expected = c.error;
        size_t at = expected.find("%s");
        if (at != std::string::npos) expected.replace(at, 2, folder.path.string());
        // In a child: a start that waited on the fifo would be ended by its alarm.
        int code = in_child(said, [&] {
            if (c.no_files) {
                rlimit limit = {3, 3}; // standard input, output and error only
                setrlimit(RLIMIT_NOFILE, &limit);
            }
            RecordingOptions o = plain_options();
            char error[400] = "unchanged";
            int started = recorder_start(file.c_str(), 0, &o, recording_limits, error,
                                         sizeof error);
            fprintf(stderr, "%s", started ? "" : error);
            return started ? 10 + recorder_stop() : 0;
        });
        if (c.error.empty()) {
            EXPECT_EQ(code, 11);
            EXPECT_EQ(read_file(file).size(), 334u); // the header and an empty index
            continue;
        }
        EXPECT_EQ(code, 0);
        EXPECT_EQ(read_text(said), expected);
        EXPECT_EQ(entries(folder.path), before); // nothing made
    }
}

// The output's folder removed while the recording runs: the message says what is true.
TEST(AviRecording, AFolderRemovedMidRecordingIsSaidSo) {
    for (bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "removed" : "kept");
        TempFolder outer("vorlane_rec");
        fs::path folder = fs::path(outer.path) / "takes", file = folder / "take.avi";
        fs::create_directory(folder);
        RecordingOptions o = plain_options();
        char error[200];
        ASSERT_EQ(recorder_start(file.c_str(), 0, &o, recording_limits, error, sizeof error), 1);
        std::vector<uint32_t> picture = test_picture(240, 320, 2);
        ASSERT_EQ(recorder_write_frame(picture.data(), picture.data(), nullptr, nullptr, &o), 1);
        if (removed) fs::remove_all(folder);
        capture_stderr();
        EXPECT_EQ(recorder_stop(), removed ? 0 : 1);
        EXPECT_EQ(captured_stderr(),
                  removed ? "vorlane: cannot put the AVI recording at " + file.string() +
                                " (its file was removed); nothing was kept\n"
                          : "");
        EXPECT_EQ(fs::exists(file), !removed);
    }
}

TEST(Mp4Recording, FfmpegEncodesVideoAndToneWithQuotedPath) {
    RecordingFolder folder;
    EnvironmentValue empty(""); // an empty value takes ffmpeg from the search path
    fs::path file = folder.path / "a \"b\" $(touch made) `touch made2` 'c'.mp4";
    RecordingOptions o = plain_options();
    char error[128];
    ASSERT_EQ(recorder_start(file.c_str(), 1080, &o, recording_limits, error, sizeof error), 1)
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
    EXPECT_EQ(run("ffprobe" + args +
                  "v:0 -show_entries stream=codec_name,pix_fmt,width,height,r_frame_rate "
                  "-of default=noprint_wrappers=1 '" + q + "'"),
              "codec_name=h264\nwidth=810\nheight=1080\npix_fmt=yuv420p\nr_frame_rate=58/1\n");
    EXPECT_EQ(run("ffprobe" + args + "a:0 -show_entries stream=codec_name,sample_rate,channels "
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
        fs::path script = folder.path / "fake ffmpeg";
        write_script(script, c.script);
        EnvironmentValue program(script.c_str());
        fs::path file = folder.path / "out.mp4";
        RecordingOptions o = plain_options();
        char error[128];
        ASSERT_EQ(recorder_start(file.c_str(), 1080, &o, recording_limits, error, sizeof error), 1);
        std::vector<uint32_t> board = test_picture(320, 240, 3),
                              portrait = test_picture(240, 320, 3);
        capture_stderr();
        int taken = 0;
        while (taken < 10 &&
               recorder_write_frame(board.data(), portrait.data(), nullptr, nullptr, &o))
            taken++;
        EXPECT_EQ(recorder_stop(), 0);
        EXPECT_EQ(captured_stderr(), c.said);
        EXPECT_EQ(taken, c.frames_taken);
        EXPECT_EQ(entries(folder.path), std::vector<std::string>{"fake ffmpeg"}); // nor temporaries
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

TEST(Mp4Recording, FailedMuxKeepsTheEncodedVideo) {
    RecordingFolder folder;
    fs::path script = folder.path / "ffmpeg-mux-fails";
    write_script(script, "case \"$*\" in *copy*) exit 1;; esac\nexec ffmpeg \"$@\"");
    EnvironmentValue program(script.c_str());
    fs::path file = folder.path / "out.mp4";
    RecordingOptions o = plain_options();
    char error[128];
    ASSERT_EQ(recorder_start(file.c_str(), 1080, &o, recording_limits, error, sizeof error), 1);
    std::vector<uint32_t> board = test_picture(320, 240, 4), portrait = test_picture(240, 320, 4);
    for (int f = 0; f < 3; f++)
        ASSERT_EQ(recorder_write_frame(board.data(), portrait.data(), nullptr, nullptr, &o), 1);
    capture_stderr();
    EXPECT_EQ(recorder_stop(), 0);
    std::string said = captured_stderr();
    EXPECT_FALSE(fs::exists(file));
    // Beside the script only the video is left, under the name the message gives.
    std::vector<std::string> left = entries(folder.path);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0], "ffmpeg-mux-fails");
    const std::string& kept = left[1];
    EXPECT_TRUE(is_temporary(kept, ".video.mp4")) << kept;
    EXPECT_EQ(said, "vorlane: the sound could not be added (exit status 1); the video is kept "
                    "in " + (folder.path / kept).string() + "\n");
    EXPECT_EQ(probe(folder.path / kept, "v:0", "nb_read_frames"), "nb_read_frames=3\n");
}

TEST(Composition, WidthsAndPanelPlaces) {
    RecordingOptions with = {0, 0, 0, 1}, without = {0, 0, 0, 0};
    EXPECT_EQ(recording_width(&without, 1080), 810);
    EXPECT_EQ(recording_width(&with, 1080), 1920);
    EXPECT_EQ(recording_width(&without, 1440), 1080);
    EXPECT_EQ(recording_width(&with, 1440), 2560);

    FrameComposer* c = composer_new();
    ASSERT_NE(c, nullptr);
    std::vector<uint32_t> board(320 * 240, 0xFF112233u), portrait(240 * 320, 0xFF445566u);
    std::vector<uint32_t> left(160 * 512, 0xFFAA0000u), right(160 * 512, 0xFF00BB00u);
    std::vector<uint32_t> frame(1920 * 1080);
    compose_frame(c, &with, board.data(), portrait.data(), left.data(), right.data(), frame.data(),
                  1920, 1080);
    auto at = [&](int x, int y) { return frame[(size_t)y * 1920 + x]; };
    EXPECT_EQ(at(114, 18), 0xFFAA0000u);
    EXPECT_EQ(at(113, 18), 0xFF060912u);
    EXPECT_EQ(at(114 + 325, 18 + 1043), 0xFFAA0000u);
    EXPECT_EQ(at(114 + 326, 18), 0xFF060912u);
    EXPECT_EQ(at(114, 17), 0xFF060912u);
    EXPECT_EQ(at(1479, 18), 0xFF00BB00u);
    EXPECT_EQ(at(1478, 18), 0xFF060912u);
    EXPECT_EQ(at(555, 0), 0xFF445566u);
    EXPECT_EQ(at(554, 0), 0xFF060912u);
    EXPECT_EQ(at(555 + 809, 1079), 0xFF445566u);

    // Panels switched on during an 810-wide recording: no room, none drawn.
    std::vector<uint32_t> narrow(810 * 1080);
    compose_frame(c, &with, board.data(), portrait.data(), left.data(), right.data(), narrow.data(),
                  810, 1080);
    for (uint32_t p : narrow) ASSERT_EQ(p, 0xFF445566u);
    composer_free(c);
}

TEST(Composition, PrescaledMapKeepsPixelsSharp) {
    // 240 columns to 810 with threefold enlargement: 720 enlarged columns spread over 810.
    std::vector<AxisMapEntry> map(810);
    build_axis_map(map.data(), 240, 3, 810);
    // Column 0: e = 0.5 * 720 / 810 - 0.5 < 0, both neighbours clamp into source column 0.
    EXPECT_EQ(map[0].first, 0);
    EXPECT_EQ(map[0].second, 0);
    EXPECT_EQ(map[0].weight, 0);
    // Column 3: e = 3.5 * 720 / 810 - 0.5 = 2.6111; enlarged 2 and 3 are source 0 and 1.
    EXPECT_EQ(map[3].first, 0);
    EXPECT_EQ(map[3].second, 1);
    EXPECT_EQ(map[3].weight, 156); // lround(0.6111 * 256)
    EXPECT_EQ(map[809].first, 239);
    EXPECT_EQ(map[809].second, 239);
    // Plain bilinear: 2 columns to 4.
    AxisMapEntry plain[4];
    build_axis_map(plain, 2, 1, 4);
    EXPECT_EQ(plain[1].first, 0);
    EXPECT_EQ(plain[1].second, 1);
    EXPECT_EQ(plain[1].weight, 64); // e = 0.25
    EXPECT_EQ(plain[2].weight, 192);
}

namespace {

// The composition as its rule reads, pixel by pixel with nothing reused: the oracle for the
// composer, which copies repeated rows, filters each source row once and draws only the panel
// rows that changed.
uint32_t rule_lerp(uint32_t a, uint32_t b, int w) {
    if (w == 0 || a == b) return a;
    uint32_t rb =
        ((a & 0xFF00FF) * uint32_t(256 - w) + (b & 0xFF00FF) * uint32_t(w)) / 256 & 0xFF00FF;
    uint32_t g = ((a & 0xFF00) * uint32_t(256 - w) + (b & 0xFF00) * uint32_t(w)) / 256 & 0xFF00;
    return 0xFF000000u | rb | g;
}

void rule_blit(const uint32_t* source, int sw, int sh, int k, std::vector<uint32_t>& frame,
               int pitch, int x, int y, int width, int height) {
    std::vector<AxisMapEntry> columns(width), rows(height);
    build_axis_map(columns.data(), sw, k, width);
    build_axis_map(rows.data(), sh, k, height);
    for (int j = 0; j < height; j++)
        for (int i = 0; i < width; i++) {
            const AxisMapEntry &r = rows[j], &c = columns[i];
            const uint32_t* r0 = source + size_t(r.first) * sw;
            const uint32_t* r1 = source + size_t(r.second) * sw;
            uint32_t p = rule_lerp(r0[c.first], r0[c.second], c.weight);
            if (r.weight)
                p = rule_lerp(p, rule_lerp(r1[c.first], r1[c.second], c.weight), r.weight);
            frame[size_t(y + j) * pitch + x + i] = p;
        }
}

std::vector<uint32_t> rule_compose(const RecordingOptions& o, const uint32_t* portrait,
                                   const uint32_t* left, const uint32_t* right, int W, int H) {
    std::vector<uint32_t> frame(size_t(W) * H, 0xFF060912u);
    int game_w = std::min(int(std::lround(H * 0.75 * 0.5)) * 2, W), x0 = (W - game_w) / 2;
    int k = o.smooth ? 1 : std::max(1, H / 320);
    rule_blit(portrait, 240, 320, k, frame, W, x0, 0, game_w, H);
    if (!o.panels || !left || !right || x0 < 120) return frame;
    int margin = 2 * (H / 60), room_w = x0 - margin, room_h = H - margin;
    int pw = room_w, ph = int(std::lround(room_w / 0.3125));
    if (room_h < room_w / 0.3125) pw = int(std::lround(room_h * 0.3125)), ph = room_h;
    int y = (H - ph) / 2;
    rule_blit(left, 160, 512, 1, frame, W, (x0 - pw) / 2, y, pw, ph);
    rule_blit(right, 160, 512, 1, frame, W, (W - pw - x0 - game_w) / 2 + x0 + game_w, y, pw, ph);
    return frame;
}

} // namespace

TEST(Composition, FramesIntoOneBufferMatchTheRuleFrameByFrame) {
    // Frames composed one after another into the same buffer, as a recording does: the game
    // picture changes every frame, the panels in a few rows or not at all, and the panels go
    // and come back. Each must equal the rule's own composition of that frame alone.
    struct Step {
        const char* what;
        int panels, smooth;
        int changed_rows; // panel rows changed from the frame before
        bool give_panels;
    };
    const Step steps[] = {
        {"first frame", 1, 0, 0, true},        {"panels unchanged", 1, 0, 0, true},
        {"twelve panel rows", 1, 0, 12, true}, {"every panel row", 1, 0, 512, true},
        {"smooth", 1, 1, 3, true},             {"panels switched off", 0, 0, 0, true},
        {"panels back", 1, 0, 1, true},        {"no panel pictures", 1, 0, 0, false},
        {"panels again", 1, 0, 0, true},
    };
    for (int H : {1080, 1440}) {
        int W = H == 1080 ? 1920 : 2560;
        FrameComposer* c = composer_new();
        ASSERT_NE(c, nullptr);
        std::vector<uint32_t> frame(size_t(W) * H, 0x12345678u);
        std::vector<uint32_t> left = test_picture(160, 512, 1), right = test_picture(160, 512, 2);
        int n = 0;
        for (const Step& s : steps) {
            SCOPED_TRACE(std::to_string(H) + " lines, " + s.what);
            std::vector<uint32_t> portrait = test_picture(240, 320, uint32_t(n * 13));
            for (int r = 0; r < s.changed_rows; r++)
                for (int x = 0; x < 160; x++) {
                    left[size_t((r * 37 + n) % 512) * 160 + x] += 0x010203u;
                    right[size_t((r * 11 + n) % 512) * 160 + x] ^= 0x00FF00u;
                }
            RecordingOptions o = {0, s.smooth, 0, s.panels};
            const uint32_t* l = s.give_panels ? left.data() : nullptr;
            const uint32_t* r = s.give_panels ? right.data() : nullptr;
            compose_frame(c, &o, nullptr, portrait.data(), l, r, frame.data(), W, H);
            std::vector<uint32_t> expected = rule_compose(o, portrait.data(), l, r, W, H);
            size_t differ = 0;
            for (size_t i = 0; i < frame.size(); i++) differ += frame[i] != expected[i];
            EXPECT_EQ(differ, 0u);
            n++;
        }
        composer_free(c);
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

TEST(Mp4Recording, AnEncoderThatTakesNothingEndsTheRecordingNotTheGame) {
    struct Case {
        const char* name;
        const char* script; // the encoder: reads a little, then nothing more
        bool stop_real_encoder;
        bool kept; // a playable file is left of what the encoder took
        bool never_reads;
    };
    const Case cases[] = {
        {"a real encoder, stopped after 3 frames", "exec ffmpeg \"$@\"", true, true, false},
        {"an encoder that never reads", "exec sleep 600", false, false, true},
        {"an encoder that stops reading", "head -c 4000000 >/dev/null; exec sleep 600", false,
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingFolder folder;
        fs::path script = folder.path / "encoder";
        write_script(script, c.script);
        EnvironmentValue program(script.c_str());
        fs::path file = folder.path / "out.mp4";
        RecordingOptions o = plain_options();
        char error[128];
        const RecordingLimits short_stall = {1000, recording_limits.avi_bytes};
        ASSERT_EQ(recorder_start(file.c_str(), 1080, &o, short_stall, error, sizeof error), 1)
            << error;
        std::vector<uint32_t> board = test_picture(320, 240, 5),
                              portrait = test_picture(240, 320, 5);
        int written = 0;
        capture_stderr();
        for (; written < 40; ++written) {
            if (c.stop_real_encoder && written == 3) kill(recorder.writer->encoder, SIGSTOP);
            if (!recorder_write_frame(board.data(), portrait.data(), nullptr, nullptr, &o)) break;
        }
        EXPECT_LT(written, 40); // the stall ended the recording
        if (c.stop_real_encoder) {
            EXPECT_EQ(written, 3);
        }
        EXPECT_EQ(recorder_stop(), 0);
        std::string said = captured_stderr();
        // The encoder's start has six times the limit.
        std::string limit_text = c.never_reads ? "6000" : "1000";
        EXPECT_NE(said.find("vorlane: the video encoder took nothing for " + limit_text +
                            " ms; the recording ends\n"),
                  std::string::npos)
            << said;
        EXPECT_FALSE(recorder_is_active());
        EXPECT_EQ(fs::exists(file), c.kept);
        if (c.kept) {
            EXPECT_EQ(probe(file, "v:0", "nb_read_frames"), "nb_read_frames=3\n");
        }
        // No temporaries are left.
        EXPECT_EQ(entries(folder.path),
                  c.kept ? sorted({"encoder", "out.mp4"}) : sorted({"encoder"}));
    }
}

TEST(Mp4Recording, TheBrokenPipeSignalIsLeftAsTheProgramHadIt) {
    PipeSignalView before = pipe_signal_view();
    ASSERT_FALSE(before.ignored);
    ASSERT_FALSE(before.blocked);
    RecordingFolder folder;
    fs::path script = folder.path / "gone";
    write_script(script, "exit 0"); // the pipe breaks at the first frame
    EnvironmentValue program(script.c_str());
    fs::path file = folder.path / "out.mp4";
    RecordingOptions o = plain_options();
    char error[128];
    ASSERT_EQ(recorder_start(file.c_str(), 1080, &o, recording_limits, error, sizeof error), 1);
    std::vector<uint32_t> board = test_picture(320, 240, 6), portrait = test_picture(240, 320, 6);
    int result = 1;
    for (int f = 0; f < 10 && result; f++)
        result = recorder_write_frame(board.data(), portrait.data(), nullptr, nullptr, &o);
    EXPECT_EQ(result, 0);
    PipeSignalView during = pipe_signal_view();
    EXPECT_FALSE(during.ignored);
    EXPECT_FALSE(during.blocked);
    sigset_t pending;
    sigpending(&pending);
    EXPECT_FALSE(sigismember(&pending, SIGPIPE)); // the signal the write raised was taken
    EXPECT_EQ(recorder_stop(), 0);
}

TEST(Mp4Recording, AFailedJoinLeavesWhatStoodAtTheOutputPath) {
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
    RecordingFolder folder;
    fs::path file = folder.path / "take.mp4";
    std::ofstream(file) << "an older take";
    EXPECT_EQ(record(file, 2), 1);
    EXPECT_EQ(probe(file, "v:0", "nb_read_frames"), "nb_read_frames=2\n");
    EXPECT_EQ(entries(folder.path), std::vector<std::string>{"take.mp4"});
}

TEST(Mp4Recording, NamesLikeOptionsOrProtocolsRecordUnderThatName) {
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
        {"a name ending in a slash", "", "new/", "it is a folder"},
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

// A full disk while the sound is added: the join cannot write its file whole, and what stood
// at the output stays; the video is kept, and the reason is said. With room, the recording
// replaces what stood there.
TEST(Mp4Recording, AFullDiskKeepsWhatStoodAtTheOutput) {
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
                if (!recorder_start(file.c_str(), 1080, &o, recording_limits, error, sizeof error))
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

// The join's wait is bounded as the encoder's is: a join that writes nothing for six times the
// stall limit is ended, and the video is kept; one that takes longer but keeps writing is
// waited for.
TEST(Mp4Recording, AJoinThatStopsWritingIsEnded) {
    struct Case {
        const char* what;
        const char* join;
        bool joined;
    };
    const Case cases[] = {
        {"a join that writes nothing", "exec sleep 90", false},
        // A whole file written over two seconds, one byte every tenth of a second.
        {"a join that writes for longer than the limit",
         R"(exec 3> "$last"
printf '\000\000\000\020ftypisom\000\000\002\000\000\000\000\010moov\000\000\000\034mdat' >&3
for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do sleep 0.1; printf x >&3; done)",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingFolder folder;
        TempFolder side("vorlane_said");
        fs::path file = folder.path / "take.mp4", script = folder.path / "ffmpeg-join",
                 said = fs::path(side.path) / "said";
        make_there(file, There::file);
        write_script(script, std::string("case \"$*\" in *copy*) for last; do :; done\n") +
                                 c.join + ";;\n*) exec cat >/dev/null;;\nesac");
        EnvironmentValue program(script.c_str());
        // Ended by its alarm, should the wait have no bound.
        int code = in_child(said, [&] {
            RecordingOptions o = plain_options();
            char error[200];
            const RecordingLimits short_stall = {200, recording_limits.avi_bytes};
            if (!recorder_start(file.c_str(), 1080, &o, short_stall, error, sizeof error))
                return 99;
            std::vector<uint32_t> board = test_picture(320, 240, 4),
                                  portrait = test_picture(240, 320, 4);
            for (int f = 0; f < 2; f++)
                if (!recorder_write_frame(board.data(), portrait.data(), nullptr, nullptr, &o))
                    return 98;
            return recorder_stop();
        });
        std::string text = read_text(said);
        int kept = 0;
        others_than(folder.path, ".video.mp4", kept);
        if (c.joined) {
            EXPECT_EQ(code, 1) << text;
            EXPECT_EQ(text, "");
            EXPECT_EQ(read_file(file).size(), 52u); // the file the join wrote
            EXPECT_EQ(kept, 0);
            continue;
        }
        EXPECT_EQ(code, 0) << text;
        expect_left_as_it_was(file, There::file);
        EXPECT_EQ(kept, 1);
        EXPECT_EQ(text.rfind("vorlane: the sound could not be added (ffmpeg wrote nothing for "
                             "1200 ms); the video is kept in ",
                             0),
                  0u)
            << text;
    }
}

// The output's folder removed while the recording runs: the message says what is true.
TEST(Mp4Recording, AFolderRemovedMidRecordingIsSaidSo) {
    for (bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "removed" : "kept");
        TempFolder outer("vorlane_rec");
        fs::path folder = fs::path(outer.path) / "takes", file = folder / "take.mp4";
        fs::create_directory(folder);
        RecordingOptions o = plain_options();
        char error[200];
        ASSERT_EQ(recorder_start(file.c_str(), 1080, &o, recording_limits, error, sizeof error),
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

// The composer's maps and buffers grow when a larger size is needed: a size one entry larger
// than the last, through the same composer, draws as the rule does (and, in the sanitizer
// build, within its buffers). Each step grows exactly one of them by one entry.
TEST(Composition, ScalingToOneMoreEntryGrowsTheBuffers) {
    struct Step {
        const char* what;
        int source_width, source_height, width, height;
    };
    const Step steps[] = {
        {"the first size", 6, 4, 9, 7},
        {"one column more", 6, 4, 10, 7},
        {"one row more", 6, 4, 10, 8},
        {"one source row more", 6, 5, 10, 8},
        {"one filtered pixel more (a one-row source)", 6, 1, 51, 8},
    };
    FrameComposer* c = composer_new();
    ASSERT_NE(c, nullptr);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        std::vector<uint32_t> source = test_picture(s.source_width, s.source_height, 11);
        std::vector<uint32_t> frame(size_t(s.width) * s.height, 0xFF000000u);
        std::vector<uint32_t> expected = frame;
        scale_blit(c, source.data(), s.source_width, s.source_height, 1, 1, frame.data(), s.width,
                   0, 0, s.width, s.height);
        rule_blit(source.data(), s.source_width, s.source_height, 1, expected, s.width, 0, 0,
                  s.width, s.height);
        EXPECT_EQ(frame, expected);
    }
    composer_free(c);
}
