// What is judged again as an output is put in place: a picture (--shot) and a recording
// (--record, F12's) just before they take their path, the settings at every save. Where nothing
// stood at the start they take the path only while it is free, so that a file put there during
// the run is kept; over a file that stood there, what stands there then is judged as at the
// start (a player's notes put over a picture are kept). The settings save puts its file in
// place by an exchange with what stands there and looks at what it took out: a file put there
// in that moment is put back. A refusal of the file's identity or kind holds for the run, with
// its text; a file that cannot be read or written is a failed save, tried again.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "host/host.h"
#include "host/program.h"
#include "platform/files.h"
#include "tests/host/file_state.h"
#include "tests/host/output_paths_support.h"
#include "tests/host/program_game.h"
#include "tests/support/capture.h"
#include "tests/support/required_tools.h"
#include "tests/support/temp_folder.h"

using output_paths::OutputPaths;

namespace {

using namespace output_paths;

const Row rows[] = {
    // Nothing put there: the output takes its path.
    {"a fresh path", Target::fresh, written, written, written},
    // Where nothing stood, a file that appears is kept. The settings of a fresh path are
    // written at the start-up, so nothing can appear at them: written, as a fresh path.
    {"notes put there during the run", Target::notes_appear, late(not_bmp),
     late(not_recording), written},
    {"a file of no bytes put there during the run", Target::empty_appears, late(put_there),
     late(put_there), written},
    // Over a file of its kind, what stands there then is judged, also for the settings (their
    // save at the end).
    {"notes put over a file of its kind during the run", Target::notes_over, late(not_bmp),
     late(not_recording), unsaved("it holds none of these settings")},
};

} // namespace

TEST_F(OutputPaths, APictureIsJudgedAgainAsItIsPut) { run_rows(rows, Output::shot); }

TEST_F(OutputPaths, ARecordingIsJudgedAgainAsItIsPut) {
    SKIP_WITHOUT_PROGRAMS("ffmpeg");
    run_rows(rows, Output::record);
}

TEST_F(OutputPaths, TheSettingsAreJudgedAgainAsTheyAreSaved) {
    run_rows(rows, Output::settings);
}

namespace {

// The case's F12 recording: started in frame 1, a player's file put at its path in frame 2,
// stopped in frame 3 as the key stops it.
std::string f12_path, f12_put, f12_stop_message;
bool f12_put_there = false;
int f12_started = -1, f12_stopped = -1;

void record_while_a_file_comes(uint32_t frame) {
    char error[160] = "";
    if (frame == 1) f12_started = start_recording(f12_path.c_str(), error, sizeof error);
    if (frame == 2 && f12_put_there) write_text(f12_path, f12_put);
    if (frame == 3 && f12_started) {
        f12_stopped = stop_recording("RECORDING STOPPED", "RECORDING ERROR");
        f12_stop_message = host.message_text;
    }
}

} // namespace

// A recording started in the run is judged again as it is put in place: a file put where
// nothing stood is kept, the refusal named as at the start and on the screen; the run goes on.
// With nothing put there (the control) the recording takes the path.
TEST_F(OutputPaths, ARecordingStartedInTheRunKeepsAFilePutAtItsPath) {
    struct Case {
        const char* what;
        bool put_there;
        std::string put;
        const char* reason; // null: recorded
    };
    const Case cases[] = {
        {"nothing put there", false, "", nullptr},
        {"notes put there", true, "my notes\n", "it is not an MP4 or AVI recording"},
        {"a file of no bytes put there", true, "", "a file was put there during the run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game = TestGame{};
        game.script = record_while_a_file_comes;
        f12_path = dir + "/take.avi";
        f12_put = c.put;
        f12_put_there = c.put_there;
        f12_started = f12_stopped = -1;
        f12_stop_message.clear();
        std::error_code ec;
        fs::remove(f12_path, ec);
        std::string err;
        EXPECT_EQ(run_capturing_stderr({"--frames", "5", archives}, err, false), 0) << err;
        EXPECT_EQ(f12_started, 1) << err;
        if (c.reason) {
            EXPECT_EQ(f12_stopped, 0);
            EXPECT_EQ(f12_stop_message, "CANNOT RECORD");
            EXPECT_NE(err.find("vorlane: cannot record " + f12_path + ": " + c.reason),
                      std::string::npos) << err;
            EXPECT_EQ(read_file(f12_path), c.put) << "the file put there was replaced";
        } else {
            EXPECT_EQ(f12_stopped, 1) << err;
            EXPECT_EQ(f12_stop_message, "RECORDING STOPPED");
            EXPECT_EQ(read_file(f12_path).substr(0, 4), "RIFF");
        }
        // A refused recording is kept beside the path, and said so.
        int kept = 0;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("vorlane-unfinished-", 0) == 0) {
                kept++;
                EXPECT_NE(err.find("is kept in " + e.path().string()), std::string::npos)
                    << err;
                fs::remove(e.path(), ec);
            }
        EXPECT_EQ(kept, c.reason ? 1 : 0);
    }
}


namespace {

// A run's record for the settings file `path` (kept by the caller) given to a program in
// `folder`, judged as the start-up judges it; its settings the defaults with the volume at 55.
std::unique_ptr<HostState, FreeHostState> judged_settings(const std::string& folder,
                                                        const std::string& path) {
    auto h = own_host_state();
    h->options.settings_path = path.c_str(); // given with --settings
    if (derive_paths(*h, folder.c_str()) || run_files_build(*h, nullptr) ||
        output_judge(*h, h->settings_path, ProgramOutput::settings))
        return nullptr;
    settings_defaults(h->settings);
    h->settings.volume = 55;
    return h;
}

// What the case's hook does at the moment before the save's file takes the settings' place.
enum class AtPut { nothing, new_file, notes_in_it, own_text_in_it };
AtPut at_put = AtPut::nothing;
constexpr const char* players_settings = "[sound]\nvolume = 40\n";

void put_at_the_put(const char* target) {
    std::string path = target;
    if (at_put == AtPut::new_file) { // an editor's save: a new file renamed over the old
        write_text(path + ".new", "[sound]\nvolume = 30\n");
        rename((path + ".new").c_str(), path.c_str());
    }
    if (at_put == AtPut::notes_in_it) write_text(path, "my notes\n"); // the same file
    if (at_put == AtPut::own_text_in_it) write_text(path, "[sound]\nvolume = 35\n");
}

// The hook is taken away also when a case fails.
struct PutHook {
    PutHook() { file_replace_put_hook = put_at_the_put; }
    ~PutHook() {
        file_replace_put_hook = nullptr;
        at_put = AtPut::nothing;
    }
};

} // namespace

// The settings save puts its file in place by exchanging it with the file it judged: a file an
// editor saves there in that very moment (a new file, or notes written into the old one) is
// put back and kept, the refusal said once, and no later save of the run writes there. The old
// file still holding the program's own text (written into it meanwhile) is saved over, as is the
// file nothing touched (the control).
TEST(SettingsSave, AFilePutAtTheSavesMomentIsKept) {
    TempFolder tmp("vorlane_put");
    ASSERT_FALSE(tmp.path.empty());
    struct Case {
        const char* what;
        AtPut put;
        const char* kept; // the text that stays; null: the save's text is there
    };
    const Case cases[] = {
        {"nothing put there", AtPut::nothing, nullptr},
        {"an editor's new file", AtPut::new_file, "[sound]\nvolume = 30\n"},
        {"notes written into the file", AtPut::notes_in_it, "my notes\n"},
        {"the program's own text written into it", AtPut::own_text_in_it, nullptr},
    };
    std::string path = tmp / "mine.ini";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_text(path, players_settings);
        auto h = judged_settings(tmp.path, path);
        ASSERT_TRUE(h);
        std::string said, again;
        {
            PutHook hook;
            at_put = c.put;
            capture_stderr();
            save_settings(*h);
            said = captured_stderr();
        }
        FileState after = file_state(path);
        capture_stderr();
        h->settings.volume = 60;
        save_settings(*h); // a later save of the run
        again = captured_stderr();
        FileState later = file_state(path);
        if (c.kept) {
            EXPECT_EQ(said, "vorlane: settings are read from " + path +
                                " but never saved there: a file was put there during the run\n");
            EXPECT_EQ(after.text, c.kept) << "the file put there was replaced";
            EXPECT_EQ(again, "");
            EXPECT_EQ(later.text, c.kept) << "a later save wrote there";
        } else {
            EXPECT_EQ(said, "");
            EXPECT_NE(after.text.find("\nvolume = 55\n"), std::string::npos) << after.text;
            EXPECT_NE(later.text.find("\nvolume = 60\n"), std::string::npos) << later.text;
        }
        // Nothing of the save is left beside the file.
        int names = 0;
        for (const auto& e : fs::directory_iterator(tmp.path)) names += e.is_regular_file();
        EXPECT_EQ(names, 1);
        fs::remove(path);
    }
}

// A refusal that holds for the run keeps its own text: the judgements made after it (which
// write their reasons into a buffer of their own) leave it as it was said.
TEST(SettingsSave, ARefusalAtThePutKeepsItsText) {
    TempFolder tmp("vorlane_put");
    ASSERT_FALSE(tmp.path.empty());
    std::string elsewhere = tmp / "elsewhere", link = tmp / "link.ini";
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0755), 0);
    write_text(elsewhere + "/mine.ini", players_settings);
    ASSERT_EQ(symlink("elsewhere/mine.ini", link.c_str()), 0);
    auto h = judged_settings(tmp.path, link);
    ASSERT_TRUE(h);
    fs::remove_all(elsewhere); // the link now leads into a folder that is not there
    capture_stderr();
    save_settings(*h);
    std::string said = captured_stderr();
    std::string reason = "it is a link into a folder that is not there (" + elsewhere + ")";
    EXPECT_EQ(said, "vorlane: settings are read from " + link + " but never saved there: " +
                        reason + "\n");
    ASSERT_NE(h->settings_refusal, nullptr);
    EXPECT_STREQ(output_clash(*h, (tmp / "nothing/").c_str(), ProgramOutput::picture),
                 ("no folder at " + tmp / "nothing").c_str());
    EXPECT_EQ(std::string(h->settings_refusal), reason);
}
