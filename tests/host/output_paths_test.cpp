// What the program writes never replaces what it must not: a picture (--shot), a recording
// (--record) or the settings are judged at start-up, before anything is written and before the
// first frame, by the name they give (the folder resolved, also for a file not there yet) and
// by what stands there. Named at a file the program reads or writes as something else (an
// archive, a loose image or a folder the ROM set was read from, the top score file, the
// replay given to --inputs, a state slot, the replays folder, the program's own file, the
// settings file, the run's other output) or at a file of another kind (a picture replaces only
// a BMP, a recording only an MP4 or AVI), they are refused with the path and the reason, and
// what stood there stays as it was: a missing path stays missing.
#include <gtest/gtest.h>

#include <SDL.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "host/host.h"
#include "host/program.h"
#include "romset/romset.h"
#include "tests/host/file_state.h"
#include "tests/host/program_game.h"
#include "tests/support/required_tools.h"

namespace fs = std::filesystem;

namespace {

enum class Output { shot, record, settings };

// What stands at the output path, or the name it has, before the run.
enum class Target {
    fresh,               // nothing, at a name of no file of the program's
    archive,             // the set's archive vorlane.zip
    archive_link,        // a symbolic link to it, by another name in another folder
    loose_image,         // an image of a set of loose files
    set_folder,          // the folder those loose files lie in
    top_score,           // the program's vorlane.hi
    missing_top_score,   // vorlane.hi of a first run: not there yet
    dotted_top_score,    // the missing vorlane.hi named through "./" and "." parts
    top_score_link,      // a link to the missing vorlane.hi
    inputs_replay,       // the replay given to --inputs
    state,               // states/slot1.state
    empty_slot,          // states/slot3.state, not there yet
    slot_past_dot_dot,   // states/../states/slot2.state, not there yet
    slot_through_link,   // a link to the states folder, then slot4.state, not there yet
    settings_file,       // the settings file of the run
    other_folder,        // a folder of no file the program reads
    program_file,        // the running program's own file
    kept_replay,         // a file of the replays folder
    new_in_replays,      // a name in the replays folder, not there yet
    fifo,                // a named pipe
    device_link,         // a link to the null device
    notes,               // a text file of the player's
    bmp,                 // a BMP picture
    mp4,                 // an MP4 recording
    avi,                 // an AVI recording
    other_output,        // the path the run's other output is given too, not there yet
    empty_path,          // ""
};

// What a run does with its output's path.
enum class Verdict {
    written, // the output is written there
    refused, // the start-up refuses the path with the reason, exit code 1
    kept,    // the writer refuses it itself (a folder, no regular file, no settings text) and
             // the run goes on
};

struct Expected {
    Verdict verdict;
    const char* reason = nullptr; // the refusal's text
};

constexpr Expected written{Verdict::written}, kept{Verdict::kept};
constexpr Expected refused(const char* reason) { return {Verdict::refused, reason}; }

struct Row {
    const char* what;
    Target target;
    Expected shot, record, settings;
};

constexpr const char* rom_file = "it is a file the ROM set was read from";
constexpr const char* top_score = "it is the top score file";
constexpr const char* state = "it is a state file";
constexpr const char* replays = "it is in the folder of the kept replays";
constexpr const char* program = "it is the program's own file";
constexpr const char* not_regular = "it is not a regular file";
constexpr const char* not_bmp = "it is not a BMP picture";
constexpr const char* not_recording = "it is not an MP4 or AVI recording";

const Row rows[] = {
    {"a fresh path", Target::fresh, written, written, written},
    {"the set's archive", Target::archive, refused(rom_file), refused(rom_file),
     refused(rom_file)},
    {"the set's archive through a link", Target::archive_link, refused(rom_file),
     refused(rom_file), refused(rom_file)},
    {"a loose image of the set", Target::loose_image, refused(rom_file), refused(rom_file),
     refused(rom_file)},
    {"the folder of the set", Target::set_folder,
     refused("it is a folder the ROM set was read from"),
     refused("it is a folder the ROM set was read from"),
     refused("it is a folder the ROM set was read from")},
    {"the top score file", Target::top_score, refused(top_score), refused(top_score),
     refused(top_score)},
    {"the top score file not there yet", Target::missing_top_score, refused(top_score),
     refused(top_score), refused(top_score)},
    {"the top score file named with ./ and .", Target::dotted_top_score, refused(top_score),
     refused(top_score), refused(top_score)},
    {"a link to the top score file not there yet", Target::top_score_link, refused(top_score),
     refused(top_score), refused(top_score)},
    {"the replay given to --inputs", Target::inputs_replay,
     refused("it is the replay given to --inputs"), refused("it is the replay given to --inputs"),
     refused("it is the replay given to --inputs")},
    {"a state file", Target::state, refused(state), refused(state), refused(state)},
    {"an empty state slot", Target::empty_slot, refused(state), refused(state), refused(state)},
    {"an empty slot past states/..", Target::slot_past_dot_dot, refused(state), refused(state),
     refused(state)},
    {"an empty slot through a link to the states folder", Target::slot_through_link,
     refused(state), refused(state), refused(state)},
    // For the settings, the settings file it was already: written again.
    {"the settings file", Target::settings_file, refused("it is the settings file"),
     refused("it is the settings file"), written},
    // No file to write a picture into; a recording or the settings refuse it themselves, and
    // the run goes on.
    {"another folder", Target::other_folder, refused("Is a directory"), kept, kept},
    {"the program's own file", Target::program_file, refused(program), refused(program),
     refused(program)},
    {"a file of the replays folder", Target::kept_replay, refused(replays), refused(replays),
     refused(replays)},
    {"a new name in the replays folder", Target::new_in_replays, refused(replays),
     refused(replays), refused(replays)},
    {"a fifo", Target::fifo, refused(not_regular), kept, kept},
    {"a link to a device", Target::device_link, refused(not_regular), kept, kept},
    // No line of it a section or a setting: no settings file either.
    {"a text file", Target::notes, refused(not_bmp), refused(not_recording), kept},
    // Nor is any line of these a section or a setting: no settings file.
    {"a BMP picture", Target::bmp, written, refused(not_recording), kept},
    {"an MP4 recording", Target::mp4, refused(not_bmp), written, kept},
    {"an AVI recording", Target::avi, refused(not_bmp), written, kept},
    {"the path of the other output", Target::other_output,
     refused("it is also the recording's path"), refused("it is also the picture's path"),
     refused("it is also the picture's path")},
    {"an empty path", Target::empty_path, refused("the path is empty"),
     refused("the path is empty"), refused("the path is empty")},
};

const Expected& expected_of(const Row& row, Output output) {
    return output == Output::shot ? row.shot : output == Output::record ? row.record : row.settings;
}

// What a path holds: what stands there (never opened unless a regular file), what a link
// leads to, and a folder's names.
struct Held {
    FileState file, led_to;
    std::set<std::string> names;
    bool operator==(const Held&) const = default;
};

Held held_at(const std::string& path) {
    Held h;
    h.file = file_state(path);
    std::error_code ec;
    if (h.file.link) h.led_to = file_state(fs::weakly_canonical(path, ec));
    if (!h.file.link && fs::is_directory(path, ec))
        for (const auto& e : fs::directory_iterator(path, ec)) h.names.insert(e.path().filename());
    return h;
}

// An MP4's first box, "ftyp": its size, the brand, the version and two compatible brands.
const std::string mp4_header = std::string("\0\0\0\x18", 4) + "ftypisom" +
                              std::string("\0\0\2\0", 4) + "isommp41";
// An AVI's RIFF header with no chunk in it.
const std::string avi_header = "RIFF" + le32_bytes(4) + "AVI ";

class OutputPaths : public Program {
protected:
    void SetUp() override {
        Program::SetUp();
        archives = dir + "/archives";
        loose = dir + "/loose";
        SyntheticSetOptions flat;
        flat.layout = SyntheticLayout::flat;
        flat.compression = SyntheticCompression::stored;
        SyntheticSetOptions zipped; // deflated in part: an archive below a settings file's limit
        ASSERT_EQ(write_host_test_set(archives, zipped), "");
        ASSERT_EQ(write_host_test_set(loose, flat), "");
        archives_held = held_at(archives + "/vorlane.zip");
        loose_held = held_at(loose);
        image_held = held_at(loose + "/" + rom_image_table[0].member);
    }

    // Puts what the row needs at its path, in the test's folder and the program's, and gives
    // the path, the set's folder and the options the row adds.
    std::string lay_out(const Row& row, Output output, std::string& set,
                        std::vector<std::string>& added) {
        std::error_code ec;
        set = row.target == Target::loose_image || row.target == Target::set_folder ? loose
                                                                                    : archives;
        write_text(dir + "/x.ini", "[game]\ncheck_updates = off\n[video]\npanels = off\n");
        std::string replay = dir + "/play.inp";
        write_text(replay, "0 INPUTS ffff\n");
        std::string base = base_folder(), states = base + "/states", kept = base + "/replays";
        fs::create_directory(states, ec);
        fs::create_directory(kept, ec);
        write_text(states + "/slot1.state", std::string("not a state\0\1\2", 14));
        for (const char* slot : {"/slot2.state", "/slot3.state", "/slot4.state"})
            fs::remove(states + slot, ec);
        write_text(kept + "/kept.replay", "0 INPUTS ffff\n100 INPUTS fffe\n");
        fs::remove(kept + "/new.inp", ec);
        write_text(base + "/vorlane.hi", std::string("\x00\x20\x00\x00", 4));
        for (const char* name : {"/link", "/folder", "/take.bmp", "/take.mp4", "/new.ini",
                                 "/same.bmp", "/fifo", "/notes.txt", "/kept.bmp", "/kept.mp4",
                                 "/kept.avi"})
            fs::remove_all(dir + name, ec);
        std::string path;
        switch (row.target) {
        case Target::fresh:
            path = dir + (output == Output::shot     ? "/take.bmp"
                          : output == Output::record ? "/take.mp4"
                                                     : "/new.ini");
            break;
        case Target::archive: path = archives + "/vorlane.zip"; break;
        case Target::archive_link:
            path = dir + "/link";
            fs::create_symlink(archives + "/vorlane.zip", path, ec);
            break;
        case Target::loose_image: path = loose + "/" + rom_image_table[0].member; break;
        case Target::set_folder: path = loose; break;
        case Target::top_score: path = base + "/vorlane.hi"; break;
        case Target::missing_top_score:
            path = base + "/vorlane.hi";
            fs::remove(path, ec);
            break;
        case Target::dotted_top_score:
            fs::remove(base + "/vorlane.hi", ec);
            path = "./" + fs::relative(base, fs::current_path()).string() + "/./vorlane.hi";
            break;
        case Target::top_score_link:
            fs::remove(base + "/vorlane.hi", ec);
            path = dir + "/link";
            fs::create_symlink(base + "/vorlane.hi", path, ec);
            break;
        case Target::inputs_replay: path = replay; break;
        case Target::state: path = states + "/slot1.state"; break;
        case Target::empty_slot: path = states + "/slot3.state"; break;
        case Target::slot_past_dot_dot: path = states + "/../states/slot2.state"; break;
        case Target::slot_through_link:
            fs::create_directory_symlink(states, dir + "/link", ec);
            path = dir + "/link/slot4.state";
            break;
        case Target::settings_file: path = dir + "/x.ini"; break;
        case Target::other_folder:
            path = dir + "/folder";
            fs::create_directory(path, ec);
            write_text(path + "/note", "kept");
            break;
        case Target::program_file: path = fs::read_symlink("/proc/self/exe", ec); break;
        case Target::kept_replay: path = kept + "/kept.replay"; break;
        case Target::new_in_replays: path = kept + "/new.inp"; break;
        case Target::fifo:
            path = dir + "/fifo";
            mkfifo(path.c_str(), 0600);
            break;
        case Target::device_link:
            path = dir + "/link";
            fs::create_symlink("/dev/null", path, ec);
            break;
        case Target::notes:
            path = dir + "/notes.txt";
            write_text(path, "Things to try:\nthe third stage with two players\n");
            break;
        case Target::bmp:
            path = dir + "/kept.bmp";
            write_text(path, one_pixel_bmp());
            break;
        case Target::mp4:
            path = dir + "/kept.mp4";
            write_text(path, mp4_header);
            break;
        case Target::avi:
            path = dir + "/kept.avi";
            write_text(path, avi_header);
            break;
        case Target::other_output: path = dir + "/same.bmp"; break;
        case Target::empty_path: path = ""; break;
        }
        added = {"--frames", "3"};
        if (output == Output::shot) added.insert(added.end(), {"--shot", "2", path});
        if (output == Output::record) added.insert(added.end(), {"--record", path});
        if (output == Output::settings) added.insert(added.end(), {"--settings", path});
        if (row.target == Target::inputs_replay) added.insert(added.end(), {"--inputs", replay});
        if (row.target == Target::other_output && output == Output::shot)
            added.insert(added.end(), {"--record", path});
        if (row.target == Target::other_output && output != Output::shot)
            added.insert(added.end(), {"--shot", "2", path});
        return path;
    }

    // The set as it was written, after a run that may have replaced a file of it.
    void keep_the_sets_whole() {
        SyntheticSetOptions flat;
        flat.layout = SyntheticLayout::flat;
        flat.compression = SyntheticCompression::stored;
        SyntheticSetOptions zipped;
        std::error_code ec;
        if (!(held_at(archives + "/vorlane.zip") == archives_held)) {
            fs::remove_all(archives, ec);
            ASSERT_EQ(write_host_test_set(archives, zipped), "");
        }
        if (!(held_at(loose) == loose_held) ||
            !(held_at(loose + "/" + rom_image_table[0].member) == image_held)) {
            fs::remove_all(loose, ec);
            ASSERT_EQ(write_host_test_set(loose, flat), "");
        }
    }

    void run_rows(Output output) {
        const char* refusal = output == Output::shot     ? "vorlane: cannot write %s: %s\n"
                              : output == Output::record ? "vorlane: cannot record %s: %s\n"
                                                         : "vorlane: cannot use %s as the "
                                                           "settings file: %s\n";
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            const Expected& expected = expected_of(row, output);
            game = TestGame{};
            std::string set;
            std::vector<std::string> added;
            std::string path = lay_out(row, output, set, added);
            Held before = held_at(path);
            added.push_back(set);
            std::string err;
            int code = run_capturing_stderr(added, err, false);
            Held after = held_at(path);
            if (expected.verdict == Verdict::refused) {
                std::string line(refusal);
                line.replace(line.find("%s"), 2, path.empty() ? "\"\"" : path); // shown as ""
                line.replace(line.find("%s"), 2, expected.reason);
                EXPECT_EQ(code, 1);
                EXPECT_EQ(game.frames, 0u) << "frames ran before the refusal";
                EXPECT_NE(err.find(line), std::string::npos) << err;
                EXPECT_TRUE(after == before) << "what stood there was changed";
            } else {
                EXPECT_EQ(code, 0) << err;
                EXPECT_EQ(game.frames, 3u);
                if (expected.verdict == Verdict::kept) {
                    EXPECT_TRUE(after == before) << "what stood there was changed";
                } else {
                    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
                    EXPECT_GT(after.file.text.size(), 0u);
                    EXPECT_FALSE(after == before) << "nothing was written";
                }
            }
            keep_the_sets_whole();
        }
    }

    std::string archives, loose;
    Held archives_held, loose_held, image_held;
};

} // namespace

TEST_F(OutputPaths, APictureIsWrittenOnlyWhereItMayBe) { run_rows(Output::shot); }

TEST_F(OutputPaths, ARecordingIsWrittenOnlyWhereItMayBe) {
    SKIP_WITHOUT_PROGRAMS("ffmpeg");
    run_rows(Output::record);
}

TEST_F(OutputPaths, TheSettingsAreWrittenOnlyWhereTheyMayBe) { run_rows(Output::settings); }

namespace {

// The path the case's game starts a recording at in its first frame, and what the start gave.
std::string started_path, start_error;
int start_result = -1;

void start_a_recording(uint32_t frame) {
    if (frame != 1) return;
    char error[160] = "";
    start_result = start_recording(started_path.c_str(), error, sizeof error);
    start_error = error;
    if (start_result) stop_recording(nullptr, nullptr);
}

} // namespace

// A recording started in the run (F12's) is judged as the one "--record" names is: refused at
// a file the program reads (here through a link of an AVI's name to the set's archive), at the
// name of an empty state slot (which stays missing) and at a file of another kind; at a fresh
// path and over an AVI it starts.
TEST_F(OutputPaths, ARecordingStartedInTheRunIsJudgedAsOneAtTheStart) {
    struct Case {
        const char* what;
        std::string path;
        const char* error; // "": the recording starts
    };
    std::string slot = base_folder() + "/states/slot5.state";
    const Case cases[] = {
        {"a fresh path", dir + "/take.avi", ""},
        {"an AVI recording", dir + "/kept.avi", ""},
        {"the set's archive through a link", dir + "/link.avi",
         "it is a file the ROM set was read from"},
        {"an empty state slot", slot, "it is a state file"},
        {"a text file", dir + "/notes.avi", "it is not an MP4 or AVI recording"},
    };
    std::error_code ec;
    fs::create_directory(base_folder() + "/states", ec);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game = TestGame{};
        game.script = start_a_recording;
        started_path = c.path;
        for (const std::string& name : {dir + "/take.avi", dir + "/link.avi", slot})
            fs::remove(name, ec);
        fs::create_symlink(archives + "/vorlane.zip", dir + "/link.avi", ec);
        write_text(dir + "/kept.avi", avi_header);
        write_text(dir + "/notes.avi", "to record: the second stage\n");
        Held before = held_at(c.path);
        start_result = -1;
        std::string err;
        EXPECT_EQ(run_capturing_stderr({"--frames", "3", archives}, err, false), 0) << err;
        EXPECT_EQ(start_result, c.error[0] ? 0 : 1);
        EXPECT_EQ(start_error, c.error);
        if (c.error[0]) EXPECT_TRUE(held_at(c.path) == before) << "what stood there was changed";
        else EXPECT_FALSE(held_at(c.path) == before) << "nothing was written";
        EXPECT_TRUE(held_at(archives + "/vorlane.zip") == archives_held);
    }
}

namespace {

// Drops `folder` onto the drop window of a run in this process: pushed once SDL takes drops,
// it waits in the queue for the window's poll. Ends with the drop pushed or the run ended.
class FolderDropper {
public:
    explicit FolderDropper(std::string folder) : folder(std::move(folder)) {
        thread = std::thread([this] {
            while (!ended) {
                if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_EventState(SDL_DROPFILE, SDL_QUERY)) {
                    SDL_Event e = {};
                    e.type = SDL_DROPFILE;
                    e.drop.file = SDL_strdup(this->folder.c_str());
                    if (SDL_PushEvent(&e) == 1) return;
                    SDL_free(e.drop.file);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~FolderDropper() {
        ended = true;
        thread.join();
    }

private:
    std::string folder;
    std::atomic<bool> ended{false};
    std::thread thread;
};

} // namespace

// The folder dropped onto the drop window is saved in the settings before the outputs are
// looked at: a refused recording keeps it, as a run that goes on does; a settings path that
// names a file the program reads (the replay given to --inputs, here text) gets nothing.
TEST_F(OutputPaths, AFolderDroppedIsKeptWhenARecordingIsRefused) {
    struct Case {
        const char* what;
        bool record_at_archive, settings_at_replay;
        int code;
        const char* refused; // the start of the refusal's line; null when the run goes on
    };
    const Case cases[] = {
        {"a recording at a fresh path", false, false, 0, nullptr},
        {"a recording at the set's archive", true, false, 1, "vorlane: cannot record "},
        {"the settings at the replay given to --inputs", false, true, 1,
         "vorlane: cannot use "},
    };
    std::string empty = dir + "/no_roms", replay = dir + "/play.inp";
    fs::create_directory(empty);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game = TestGame{};
        std::string settings = c.settings_at_replay ? replay : dir + "/x.ini";
        write_text(dir + "/x.ini", "[game]\ncheck_updates = off\n[video]\npanels = off\n");
        write_text(replay, "0 INPUTS ffff\n");
        std::string before = read_file(settings);
        std::string take = c.record_at_archive ? archives + "/vorlane.zip" : dir + "/take.avi";
        std::vector<std::string> args = {"vorlane", "--no-sound", "--settings", settings,
                                         "--frames", "3", "--record", take};
        if (c.settings_at_replay) args.insert(args.end(), {"--inputs", replay});
        args.push_back(empty);
        capture_stderr();
        int code;
        {
            FolderDropper dropper(archives);
            code = run_host_main(args);
        }
        std::string err = sanitizer_lines_removed(captured_stderr());
        EXPECT_EQ(code, c.code) << err;
        if (c.refused) {
            EXPECT_NE(err.find(c.refused), std::string::npos) << err;
        }
        std::string now = read_file(settings);
        if (c.settings_at_replay) {
            EXPECT_EQ(now, before) << "the settings were saved over the replay";
        } else {
            EXPECT_NE(now.find("\nrom = " + archives + "\n"), std::string::npos) << now;
        }
        EXPECT_TRUE(held_at(archives + "/vorlane.zip") == archives_held);
    }
}

// The ROM set's files are told apart by device and inode together: a source record whose inode
// is a file's but whose device is another's names a file elsewhere, not this one.
TEST(OutputClash, AFileOfTheSetIsItsDeviceAndInodeTogether) {
    TempFolder tmp("vorlane_clash");
    ASSERT_FALSE(tmp.path.empty());
    std::string picture = tmp / "kept.bmp";
    write_text(picture, one_pixel_bmp());
    struct Case {
        const char* what;
        std::string path;
        bool folder;
        uint64_t device_step; // added to the device of what stands at the path
        const char* reason;   // null: the picture may be written there
    };
    const Case cases[] = {
        {"a file's device and inode", picture, false, 0, "it is a file the ROM set was read from"},
        {"a file's inode on another device", picture, false, 1, nullptr},
        {"a folder's device and inode", tmp.path, true, 0,
         "it is a folder the ROM set was read from"},
        {"a folder's inode on another device", tmp.path, true, 1, "Is a directory"},
    };
    auto h = std::make_unique<HostState>();
    ASSERT_EQ(derive_paths(*h, tmp.path.c_str()), nullptr); // the program's files beside it
    ASSERT_EQ(run_files_build(*h, nullptr), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        struct stat info;
        ASSERT_EQ(stat(c.path.c_str(), &info), 0);
        RomSource& source = h->rom_set.sources[3];
        source = {};
        (c.folder ? source.folder_device : source.file_device) = info.st_dev + c.device_step;
        (c.folder ? source.folder_inode : source.file_inode) = info.st_ino;
        run_files_take_rom_set(*h);
        EXPECT_STREQ(output_clash(*h, c.path.c_str(), ProgramOutput::picture), c.reason);
    }
}

// A name is judged with its folder resolved as far as it is there and the rest read as
// written: the program's files are caught before their folders are made (a states or replays
// folder is made during a run), through "..", and through a link to the program's folder.
TEST(OutputClash, ANameIsJudgedAlsoBeforeItsFolderIsThere) {
    TempFolder tmp("vorlane_clash");
    ASSERT_FALSE(tmp.path.empty());
    std::string program = tmp / "program", link = tmp / "link";
    ASSERT_EQ(mkdir(program.c_str(), 0755), 0);
    ASSERT_EQ(symlink("program", link.c_str()), 0);
    struct Case {
        std::string path;
        const char* reason; // null: the picture may be written there
    };
    const Case cases[] = {
        {program + "/shot.bmp", nullptr},
        {program + "/states/slot6.state", "it is a state file"},
        {program + "/states/../states/slot6.state", "it is a state file"},
        {link + "/vorlane.hi", "it is the top score file"},
        {link + "/./states/slot2.state", "it is a state file"},
        {program + "/replays/shot.bmp", "it is in the folder of the kept replays"},
        {program + "/replays/../shot.bmp", nullptr},
    };
    auto h = std::make_unique<HostState>();
    ASSERT_EQ(derive_paths(*h, program.c_str()), nullptr);
    ASSERT_EQ(run_files_build(*h, nullptr), nullptr);
    for (const Case& c : cases)
        EXPECT_STREQ(output_clash(*h, c.path.c_str(), ProgramOutput::picture), c.reason)
            << c.path;
}
