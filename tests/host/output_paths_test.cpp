// What the program writes never replaces a file it reads as something else: a picture
// (--shot), a recording (--record) or the settings named at an archive, a loose image or a
// folder the ROM set was read from, at the top score file, the replay given to --inputs or a
// state file (and the picture or the recording at the settings file) are refused at start-up,
// before the first frame, with the path and the reason; the file stays as it was.
#include <gtest/gtest.h>

#include <SDL.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/host.h"
#include "host/program.h"
#include "romset/romset.h"
#include "tests/host/program_game.h"
#include "tests/support/required_tools.h"

namespace fs = std::filesystem;

namespace {

enum class Output { shot, record, settings };

// What stands at the output path before the run.
enum class Target {
    fresh,         // nothing: the output is written
    archive,       // the set's archive vorlane.zip
    archive_link,  // a symbolic link to it, by another name in another folder
    loose_image,   // an image of a set of loose files
    set_folder,    // the folder those loose files lie in
    top_score,     // the program's vorlane.hi
    inputs_replay, // the replay given to --inputs
    state,         // states/slot1.state
    settings_file, // the settings file of the run
    other_folder,  // a folder of no file the program reads
};

struct Row {
    const char* what;
    Target target;
    const char* reason; // the refusal's text; null for a fresh path
};

const Row rows[] = {
    {"a fresh path", Target::fresh, nullptr},
    {"the set's archive", Target::archive, "it is a file the ROM set was read from"},
    {"the set's archive through a link", Target::archive_link,
     "it is a file the ROM set was read from"},
    {"a loose image of the set", Target::loose_image, "it is a file the ROM set was read from"},
    {"the folder of the set", Target::set_folder, "it is a folder the ROM set was read from"},
    {"the top score file", Target::top_score, "it is the top score file"},
    {"the replay given to --inputs", Target::inputs_replay, "it is the replay given to --inputs"},
    {"a state file", Target::state, "it is a state file"},
    {"the settings file", Target::settings_file, "it is the settings file"},
    // No file to write a picture into; a recording or the settings refuse it themselves, and
    // the run goes on.
    {"another folder", Target::other_folder, "Is a directory"},
};

// What a path holds: a file's bytes, or a folder's names.
struct Held {
    bool exists = false, folder = false;
    std::string bytes;
    std::set<std::string> names;
    bool operator==(const Held&) const = default;
};

Held held_at(const std::string& path) {
    Held h;
    std::error_code ec;
    h.exists = fs::exists(path, ec);
    h.folder = fs::is_directory(path, ec);
    if (h.folder)
        for (const auto& e : fs::directory_iterator(path, ec)) h.names.insert(e.path().filename());
    else if (h.exists)
        h.bytes = read_file(path);
    return h;
}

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

    // Puts what the row needs at its path and gives the path, the set's folder and the
    // options the row adds.
    std::string lay_out(const Row& row, Output output, std::string& set,
                        std::vector<std::string>& added) {
        std::error_code ec;
        set = row.target == Target::loose_image || row.target == Target::set_folder ? loose
                                                                                    : archives;
        write_text(dir + "/x.ini", "[game]\ncheck_updates = off\n[video]\npanels = off\n");
        std::string replay = dir + "/play.inp";
        write_text(replay, "0 INPUTS ffff\n");
        std::string states = base_folder() + "/states";
        fs::create_directory(states, ec);
        write_text(states + "/slot1.state", std::string("not a state\0\1\2", 14));
        write_text(base_folder() + "/vorlane.hi", std::string("\x00\x20\x00\x00", 4));
        std::string path;
        switch (row.target) {
        case Target::fresh:
            path = dir + (output == Output::shot     ? "/take.bmp"
                          : output == Output::record ? "/take.mp4"
                                                     : "/new.ini");
            fs::remove(path, ec);
            break;
        case Target::archive: path = archives + "/vorlane.zip"; break;
        case Target::archive_link:
            path = dir + "/link.zip";
            fs::remove(path, ec);
            fs::create_symlink(archives + "/vorlane.zip", path, ec);
            break;
        case Target::loose_image: path = loose + "/" + rom_image_table[0].member; break;
        case Target::set_folder: path = loose; break;
        case Target::top_score: path = base_folder() + "/vorlane.hi"; break;
        case Target::inputs_replay: path = replay; break;
        case Target::state: path = states + "/slot1.state"; break;
        case Target::settings_file: path = dir + "/x.ini"; break;
        case Target::other_folder:
            path = dir + "/folder";
            fs::create_directory(path, ec);
            write_text(path + "/note", "kept");
            break;
        }
        added = {"--frames", "3"};
        if (output == Output::shot) added.insert(added.end(), {"--shot", "2", path});
        if (output == Output::record) added.insert(added.end(), {"--record", path});
        if (output == Output::settings) added.insert(added.end(), {"--settings", path});
        if (row.target == Target::inputs_replay) added.insert(added.end(), {"--inputs", replay});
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
        const char* refused = output == Output::shot     ? "vorlane: cannot write %s: %s\n"
                              : output == Output::record ? "vorlane: cannot record %s: %s\n"
                                                         : "vorlane: cannot use %s as the "
                                                           "settings file: %s\n";
        for (const Row& row : rows) {
            if (output == Output::settings && row.target == Target::settings_file) continue;
            SCOPED_TRACE(row.what);
            game = TestGame{};
            std::string set;
            std::vector<std::string> added;
            std::string path = lay_out(row, output, set, added);
            Held before = held_at(path);
            added.push_back(set);
            std::string err;
            int code = run_capturing_stderr(added, err, false);
            bool goes_on = row.target == Target::other_folder && output != Output::shot;
            const char* reason = goes_on ? nullptr : row.reason;
            if (!reason) {
                EXPECT_EQ(code, 0) << err;
                EXPECT_EQ(game.frames, 3u);
                if (goes_on) {
                    EXPECT_TRUE(held_at(path) == before) << "the folder was changed";
                } else {
                    EXPECT_TRUE(fs::is_regular_file(path));
                    EXPECT_GT(read_file(path).size(), 0u);
                }
            } else {
                std::string line(refused);
                line.replace(line.find("%s"), 2, path);
                line.replace(line.find("%s"), 2, reason);
                EXPECT_EQ(code, 1);
                EXPECT_EQ(game.frames, 0u) << "frames ran before the refusal";
                EXPECT_NE(err.find(line), std::string::npos) << err;
                EXPECT_TRUE(held_at(path) == before) << "the file was written over";
            }
            keep_the_sets_whole();
        }
    }

    std::string archives, loose;
    Held archives_held, loose_held, image_held;
};

} // namespace

TEST_F(OutputPaths, APictureIsNeverWrittenOverAFileTheProgramReads) { run_rows(Output::shot); }

TEST_F(OutputPaths, ARecordingIsNeverWrittenOverAFileTheProgramReads) {
    SKIP_WITHOUT_PROGRAMS("ffmpeg");
    run_rows(Output::record);
}

TEST_F(OutputPaths, TheSettingsAreNeverWrittenOverAFileTheProgramReads) {
    run_rows(Output::settings);
}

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

// A recording started in the run (F12's) is refused at a file the program reads as the one
// "--record" names is, here through a link of an AVI's name to the set's archive; at a fresh
// path it starts.
TEST_F(OutputPaths, ARecordingStartedInTheRunIsRefusedAtAFileTheProgramReads) {
    struct Case {
        const char* what;
        bool link;
        const char* error;
    };
    const Case cases[] = {{"a fresh path", false, ""},
                          {"the set's archive", true, "it is a file the ROM set was read from"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game = TestGame{};
        game.script = start_a_recording;
        started_path = dir + "/take.avi";
        std::error_code ec;
        fs::remove(started_path, ec);
        if (c.link) fs::create_symlink(archives + "/vorlane.zip", started_path, ec);
        start_result = -1;
        std::string err;
        EXPECT_EQ(run_capturing_stderr({"--frames", "3", archives}, err, false), 0) << err;
        EXPECT_EQ(start_result, c.link ? 0 : 1);
        EXPECT_EQ(start_error, c.error);
        EXPECT_EQ(fs::is_symlink(started_path), c.link);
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
