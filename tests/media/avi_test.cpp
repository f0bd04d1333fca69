// The lossless AVI: files read back by ffprobe and ffmpeg, its size limit, a full disk and a
// file-size limit, and outputs it cannot end at.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "tests/media/recording_support.h"
#include "tests/support/capture.h"
#include "tests/support/required_tools.h"

TEST(AviRecording, FfprobeReadsFormatCountsAndFirstFrame) {
    SKIP_WITHOUT_PROGRAMS("ffmpeg", "ffprobe");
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

    std::string frame0 = command_output("ffmpeg -v error -i " + quoted(file) +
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
    SKIP_WITHOUT_PROGRAMS("ffprobe");
    RecordingFolder folder;
    fs::path file = folder.path / "limit.avi";
    RecordingOptions o = plain_options();
    char error[128];
    // Four frames fit, not five.
    const RecordingLimits small = {recording_limits.stall_ms, 1000000, recording_limits.quit_ms};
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

// A frame whose sound fills the pairs' buffer flushes it at once; when the file has no room for
// that chunk, the frame's remaining pairs are lost, none written past the buffer, and the next
// frame finishes the file with what it held. The limit lets the first picture in (326 + 8 +
// 230,400 bytes, with room for its index entry and two more) but not 4,096 pairs after it
// (230,734 + 8 + 16,384 + 8 + 16 * 3 = 247,182 bytes). The frame brings 4,096 + 904 pairs.
TEST(AviRecording, AFullFileAtAnAudioFlushLosesThePairsStillToCome) {
    SKIP_WITHOUT_PROGRAMS("ffprobe");
    RecordingFolder folder;
    TempFolder side("vorlane_said");
    fs::path file = folder.path / "flush.avi", said = fs::path(side.path) / "said";
    const uint64_t first_frame_end = 326 + 8 + avi_frame_bytes;
    int code = in_child(said, [&] {
        RecordingOptions o = plain_options();
        char error[200];
        const RecordingLimits limits = {recording_limits.stall_ms, 240000,
                                        recording_limits.quit_ms};
        if (!recorder_start(file.c_str(), 0, &o, limits, error, sizeof error)) return 99;
        std::vector<uint32_t> picture = test_picture(240, 320, 5);
        if (!recorder_write_frame(picture.data(), picture.data(), nullptr, nullptr, &o))
            return 98;
        // What lies after the buffer in the recorder, as it stood before the pairs.
        const AviIndexEntry* index = recorder.index;
        const uint32_t index_count = recorder.index_count, capacity = recorder.index_capacity;
        const uint64_t limit = recorder.avi_limit;
        for (int i = 1; i <= avi_audio_capacity + 904; i++)
            recorder_push_audio(int16_t(i), int16_t(-i));
        if (recorder.index != index || recorder.index_count != index_count ||
            recorder.index_capacity != capacity || recorder.avi_limit != limit ||
            recorder.avi_failed != 0)
            _exit(97); // the recorder's index is no longer what it was: stop before using it
        // Nothing written, and no pair held past the buffer's 4,096.
        if (recorder.position != first_frame_end || recorder.audio_pending != avi_audio_capacity)
            return 96;
        int next = recorder_write_frame(picture.data(), picture.data(), nullptr, nullptr, &o);
        return next * 10 + recorder_is_active();
    });
    EXPECT_EQ(code, 10) << "97: the recorder after the buffer was overwritten, 96: pairs held "
                           "past the buffer or written, else 10 * the frame's result + active; "
                        << read_text(said);
    EXPECT_EQ(read_text(said), "vorlane: the AVI recording reached its size limit and was "
                               "finished\n");
    // The picture and its index entry: no sound chunk, no pair counted.
    std::vector<uint8_t> b = read_file(file);
    ASSERT_EQ(b.size(), first_frame_end + 8 + 16);
    EXPECT_EQ(le32(b, 4), b.size() - 8);
    EXPECT_EQ(le32(b, 48), 1u);
    EXPECT_EQ(le32(b, 264), 0u);
    EXPECT_EQ(std::string(b.begin() + first_frame_end, b.begin() + first_frame_end + 4), "idx1");
    EXPECT_EQ(probe(file, "v:0", "nb_read_frames"), "nb_read_frames=1\n");
}

// A full disk ends the recording at the frame that does not fit: the file is finished as far as
// it goes, with the counts in its header and its index, and takes the output's name only when
// nothing stood there. With room, the recording replaces what stood there (a link as a name,
// never what it points to).
TEST(AviRecording, AFullDiskKeepsWhatStoodAtTheOutput) {
    SKIP_WITHOUT_PROGRAMS("ffprobe");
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

// The recording's temporary renamed away by someone while it is recorded: it is not put in
// place, and it is not said to be kept under a name that no longer is its file.
TEST(AviRecording, ATemporaryRenamedAwayIsNotCalledKept) {
    for (bool renamed : {false, true}) {
        SCOPED_TRACE(renamed ? "renamed away" : "left");
        RecordingFolder folder;
        fs::path file = folder.path / "take.avi", moved = folder.path / "moved";
        RecordingOptions o = plain_options();
        char error[200];
        ASSERT_EQ(recorder_start(file.c_str(), 0, &o, recording_limits, error, sizeof error), 1);
        std::vector<uint32_t> picture = test_picture(240, 320, 3);
        ASSERT_EQ(recorder_write_frame(picture.data(), picture.data(), nullptr, nullptr, &o), 1);
        fs::path temp = temporary_in(folder.path, ".avi");
        if (renamed) fs::rename(temp, moved);
        capture_stderr();
        EXPECT_EQ(recorder_stop(), renamed ? 0 : 1);
        EXPECT_EQ(captured_stderr(),
                  renamed ? "vorlane: cannot put the AVI recording at " + file.string() + " (" +
                                temp.string() + " is no longer its file); nothing was kept\n"
                          : "");
        EXPECT_EQ(fs::exists(file), !renamed);
        EXPECT_EQ(fs::exists(moved), renamed);
    }
}

// A file-size limit, as a full disk: the header, a chunk or the index that would pass it fails
// with the system's reason, which is said. A start that could not write its header leaves
// nothing; a file whose index did not fit is finished without one, and its header says it has
// none. With room for the index, the header says it has one.
TEST(AviRecording, AFileSizeLimitIsSaidAndTheIndexFlagTellsTheTruth) {
    SKIP_WITHOUT_PROGRAMS("ffprobe");
    // One frame without sound: the chunks end at 326 + 8 + 230,400 bytes, the index takes 24.
    const uint64_t chunks_end = 326 + 8 + avi_frame_bytes;
    struct Case {
        const char* what;
        rlim_t limit; // 0: none
        int code;     // the start's result, then the stop's
        uint64_t size;
        uint32_t flags;
        std::string said; // "%s" stands for the output
    };
    const Case cases[] = {
        {"room for the index", 0, 11, chunks_end + 24, 16, ""},
        {"the index does not fit", chunks_end + 10, 10, chunks_end, 0,
         "vorlane: cannot write the AVI recording: File too large\n"
         "vorlane: the AVI recording ended early; its 1 frames are in %s\n"},
        {"a chunk does not fit", chunks_end - 10, 10, 326 + 8, 16, // the empty index fits
         "vorlane: cannot write the AVI recording: File too large\n"
         "vorlane: the AVI recording ended early; its 0 frames are in %s\n"},
        {"the header does not fit", 100, 0, 0, 0, "cannot write AVI: File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingFolder folder;
        TempFolder side("vorlane_said");
        fs::path file = folder.path / "take.avi", said = fs::path(side.path) / "said";
        int code = in_child(said, [&] {
            if (c.limit) limit_file_size(c.limit);
            RecordingOptions o = plain_options();
            char error[200];
            if (!recorder_start(file.c_str(), 0, &o, recording_limits, error, sizeof error)) {
                fprintf(stderr, "%s", error);
                return 0;
            }
            std::vector<uint32_t> picture = test_picture(240, 320, 3);
            recorder_write_frame(picture.data(), picture.data(), nullptr, nullptr, &o);
            return 10 + recorder_stop();
        });
        std::string expected = c.said;
        size_t at = expected.find("%s");
        if (at != std::string::npos) expected.replace(at, 2, file.string());
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(read_text(said), expected);
        if (!c.size) {
            EXPECT_EQ(entries(folder.path), std::vector<std::string>{}); // no temporary
            continue;
        }
        EXPECT_EQ(entries(folder.path), std::vector<std::string>{"take.avi"});
        std::vector<uint8_t> b = read_file(file);
        ASSERT_EQ(b.size(), c.size);
        EXPECT_EQ(le32(b, 4), b.size() - 8);
        EXPECT_EQ(le32(b, 44), c.flags);
        if (c.size > 334) {
            EXPECT_EQ(probe(file, "v:0", "nb_read_frames"), "nb_read_frames=1\n");
        }
    }
}

// The pairs are written as a chunk of their own once 4,096 are pending, and the rest at the
// stop: the "01wb" chunks after the header (at 326) hold 4 bytes a pair.
TEST(AviRecording, TheSoundIsWrittenOnceFourThousandNinetySixPairsWait) {
    struct Case {
        int pairs;
        std::vector<uint32_t> chunk_sizes;
    } cases[] = {
        {4095, {4 * 4095}},
        {4096, {4 * 4096}},
        {4097, {4 * 4096, 4 * 1}},
        {2 * 4096, {4 * 4096, 4 * 4096}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pairs);
        RecordingFolder folder;
        fs::path file = folder.path / "sound.avi";
        RecordingOptions o = plain_options();
        char error[128];
        ASSERT_EQ(recorder_start(file.c_str(), 0, &o, recording_limits, error, sizeof error), 1);
        for (int i = 0; i < c.pairs; i++) recorder_push_audio(int16_t(i), int16_t(-i));
        ASSERT_EQ(recorder_stop(), 1);
        std::vector<uint8_t> b = read_file(file);
        std::vector<uint32_t> sizes;
        size_t at = 326;
        while (at + 8 <= b.size() && std::string(b.begin() + at, b.begin() + at + 4) == "01wb") {
            sizes.push_back(le32(b, at + 4));
            at += 8 + le32(b, at + 4);
        }
        EXPECT_EQ(sizes, c.chunk_sizes);
        ASSERT_LE(at + 4, b.size());
        EXPECT_EQ(std::string(b.begin() + at, b.begin() + at + 4), "idx1");
    }
}
