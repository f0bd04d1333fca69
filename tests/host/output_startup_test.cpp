// What the start-up judges of the program's outputs: a picture (--shot), a recording
// (--record) or the settings are judged before anything is written and before the first frame,
// by the name they give (the folder resolved, also for a file not there yet) and by what stands
// there. Named at a file the program reads or writes as something else (an archive, a loose
// image or a folder the ROM set was read from, the top score file, the replay given to
// --inputs, a state slot, the replays folder, the program's own file, the settings file, the
// run's other output) or at a file of another kind (a picture replaces only a BMP, a recording
// only an MP4 video or an AVI), they are refused with the path and the reason, and what stood
// there stays as it was: a missing path stays missing. A recording started in the run (F12's)
// is judged so too.
#include <gtest/gtest.h>

#include <SDL.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "host/host.h"
#include "host/program.h"
#include "tests/host/output_paths_support.h"
#include "tests/host/program_game.h"
#include "tests/support/required_tools.h"

using output_paths::OutputPaths;

namespace {

using namespace output_paths;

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
    // ISO media files of other brands are no recordings; video MP4s are (controls).
    {"an M4A song", Target::m4a, refused(not_bmp), refused(not_recording), kept},
    {"a HEIC photo", Target::heic, refused(not_bmp), refused(not_recording), kept},
    {"an AVIF photo", Target::avif, refused(not_bmp), refused(not_recording), kept},
    {"an MP4 of the brand mp42", Target::mp42, refused(not_bmp), written, kept},
    {"an MP4 of the brand M4V", Target::m4v, refused(not_bmp), written, kept},
    // Nothing to lose: any output may replace it. An empty settings file is read and saved.
    {"a file of no bytes", Target::no_bytes, written, written, written},
    {"a text that begins BMX notes", Target::bmx_notes, refused(not_bmp),
     refused(not_recording), kept},
    // A link is followed: the file it leads to is judged and written, the link stays.
    {"a link to an older BMP", Target::link_to_bmp, written, refused(not_recording), kept},
    {"a link to nothing in a folder that is there", Target::dangling_link, written, written,
     written},
    {"a loop of links", Target::link_loop, refused(loop), refused(loop), refused(loop)},
    {"a loop of links, one's text 1,204 characters", Target::long_link_loop, refused(loop),
     refused(loop), refused(loop)},
    {"a link into a folder that is not there", Target::link_into_nowhere,
     refused(into_nowhere), refused(into_nowhere), refused(into_nowhere)},
    {"the top score file not there yet, through another name of its folder",
     Target::other_name, refused(top_score), refused(top_score), refused(top_score)},
    {"the states folder not there yet", Target::states_folder, refused(states_folder),
     refused(states_folder), refused(states_folder)},
    {"the replays folder not there yet", Target::replays_folder, refused(replays_folder),
     refused(replays_folder), refused(replays_folder)},
    {"the install folder not there yet", Target::install_folder, refused(install_folder),
     refused(install_folder), refused(install_folder)},
    {"the updater's list of replaced files not there yet", Target::updater_list,
     refused(updater_list), refused(updater_list), refused(updater_list)},
    {"a name in the updater's staging folder", Target::staging_folder, refused(staging),
     refused(staging), refused(staging)},
    // No update ever ran (no list of replaced files): the name only looks like the updater's.
    {"the updater's copy of the program", Target::old_copy, refused(named_old_copy),
     refused(named_old_copy), refused(named_old_copy)},
    {"a text file's name and a slash", Target::slash_at_file, refused(not_folder),
     refused(not_folder), refused(not_folder)},
    {"a name of nothing and a slash", Target::slash_at_nothing, refused(no_folder),
     refused(no_folder), refused(no_folder)},
    // A video MP4's major brand, with no still picture's brand among the compatible ones: an
    // iTunes video lists "M4A " too. An ISO file of a video brand that lists a still picture's
    // (HEIC's, an AVIF sequence's) is none.
    {"an M4V that lists M4A as iTunes writes it", Target::m4v_listing_m4a, refused(not_bmp),
     written, kept},
    {"an isom file that lists HEIC's brands", Target::video_listing_heic, refused(not_bmp),
     refused(not_recording), kept},
    {"an iso8 file that lists an AVIF sequence's brands", Target::sequence_listing_avis,
     refused(not_bmp), refused(not_recording), kept},
    // A file the player made read-only is never replaced: a picture is refused as the start-up
    // judges it, a recording refuses it itself and the settings are not saved (the run goes on).
    {"a read-only file of its kind", Target::read_only_kind, refused(read_only), kept, kept},
};

} // namespace

TEST_F(OutputPaths, APictureIsWrittenOnlyWhereItMayBe) { run_rows(rows, Output::shot); }

TEST_F(OutputPaths, ARecordingIsWrittenOnlyWhereItMayBe) {
    SKIP_WITHOUT_PROGRAMS("ffmpeg");
    run_rows(rows, Output::record);
}

TEST_F(OutputPaths, TheSettingsAreWrittenOnlyWhereTheyMayBe) {
    run_rows(rows, Output::settings);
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
// it waits in the queue for the window's poll. Ends with the drop pushed or the run ended. An
// empty `folder` closes the window instead, as the player does who has no set to give.
class FolderDropper {
public:
    explicit FolderDropper(std::string folder) : folder(std::move(folder)) {
        thread = std::thread([this] {
            while (!ended) {
                if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_EventState(SDL_DROPFILE, SDL_QUERY)) {
                    SDL_Event e = {};
                    if (this->folder.empty()) {
                        e.type = SDL_QUIT;
                        if (SDL_PushEvent(&e) == 1) return;
                        continue;
                    }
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


// A drop window closed without a set ends the run, and what start-up had to say of the
// settings file is said then (the settings path is never judged). The control gives the set.
TEST_F(OutputPaths, TheSettingsNoticesAreSaidWhenTheDropWindowIsClosed) {
    const std::string notice = "x.ini:1: `volume = 50` stands before any section and is not read";
    std::string empty = dir + "/no_roms";
    fs::create_directory(empty);
    for (bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "closed" : "a set dropped");
        game = TestGame{};
        write_text(dir + "/x.ini",
                   "volume = 50\n[game]\ncheck_updates = off\n[video]\npanels = off\n");
        capture_stderr();
        int code;
        {
            FolderDropper dropper(closed ? "" : archives);
            code = run_host_main({"vorlane", "--no-sound", "--settings", dir + "/x.ini",
                                  "--frames", "3", empty});
        }
        std::string err = sanitizer_lines_removed(captured_stderr());
        EXPECT_EQ(code, closed ? 1 : 0) << err;
        size_t at = err.find(notice);
        EXPECT_NE(at, std::string::npos) << err;
        EXPECT_EQ(err.find(notice, at + 1), std::string::npos) << "said twice: " << err;
    }
}

// A folder dropped onto the drop window is kept in the settings as it is named, and the next
// start finds the set there through the settings alone: a name with a blank at its end or a
// `;` after a blank (which would begin a comment) is kept in quotes. The control: a plain name.
TEST_F(OutputPaths, AFolderDroppedIsFoundThereAtTheNextStart) {
    struct Case {
        const char* name;
        bool quoted; // the settings hold the folder in quotes
    } cases[] = {{"set", false}, {"set ", true}, {"my ; set", true}};
    std::string empty = dir + "/no_roms";
    fs::create_directory(empty);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("`") + c.name + "`");
        const std::string set = dir + "/" + c.name, settings = dir + "/x.ini";
        ASSERT_EQ(write_host_test_set(set), "");
        write_text(settings, "[game]\ncheck_updates = off\n[video]\npanels = off\n");
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE(run == 1 ? "the run the folder is dropped in" : "the next start");
            game = TestGame{};
            std::vector<std::string> args = {"vorlane", "--no-sound", "--settings", settings,
                                             "--frames", "3", empty};
            if (run == 2) args.insert(args.begin() + 1, "--hidden");
            capture_stderr();
            int code;
            if (run == 1) {
                FolderDropper dropper(set);
                code = run_host_main(args);
            } else {
                code = run_host_main(args);
            }
            std::string err = sanitizer_lines_removed(captured_stderr());
            EXPECT_EQ(code, 0) << err;
            EXPECT_STREQ(host.settings.rom_folder, set.c_str());
            std::string line = c.quoted ? "rom = \"" + set + "\"" : "rom = " + set;
            EXPECT_NE(read_file(settings).find("\n" + line + "\n"), std::string::npos)
                << read_file(settings);
        }
        fs::remove_all(set);
    }
}
