// A player's edit of the settings file made while the program runs is kept: the run's saves
// write over only the file as the program last read or wrote it, and the run says once, on
// standard error and in the message bar, that its setting changes were not saved there. And
// what start-up says of the settings file shows its weightiest notice in the message bar too,
// under every CRT look.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "host/host.h"
#include "host/program.h"
#include "tests/support/required_tools.h"
#include "tests/host/file_state.h"
#include "tests/host/program_game.h"
#include "tests/host/settings_support.h"

namespace {

// How the player edits the file: not at all, as `cat >` (truncated and written in place), as
// `cat >>` (appended), as `sed -i` (a new file renamed over it), as an editor that saves a new
// file and renames it over the old, or in place to the same size with its time put back (as a
// file system that keeps whole seconds shows an edit in the second of the last save).
enum Edit { edit_none, edit_truncate, edit_append, edit_sed, edit_rename, edit_same_size_and_time };

Edit edit_kind = edit_none;
uint32_t edit_frame = 0;
std::string edit_path, edited_text, resumed_text;

void edit_the_file() {
    const std::string& path = edit_path;
    if (edit_kind == edit_truncate) settings_support::write_file(path, "[video]\ncrt = pvm\n");
    if (edit_kind == edit_append) {
        std::ofstream(path, std::ios::binary | std::ios::app) << "; mine\n";
    }
    if (edit_kind == edit_sed) {
        std::string command = "sed -i 's/volume = 50/volume = 60/' '" + path + "'";
        EXPECT_EQ(system(command.c_str()), 0);
    }
    if (edit_kind == edit_rename) {
        settings_support::write_file(path + ".new", "[sound]\nvolume = 70\n");
        EXPECT_EQ(rename((path + ".new").c_str(), path.c_str()), 0);
    }
    if (edit_kind == edit_same_size_and_time) {
        struct stat before;
        int fd = open(path.c_str(), O_WRONLY);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(fstat(fd, &before), 0);
        std::string text = settings_support::read_file(path);
        size_t at = text.find("volume = 50");
        EXPECT_NE(at, std::string::npos);
        EXPECT_EQ(pwrite(fd, "volume = 60", 11, off_t(at)), 11);
        struct timespec times[2] = {before.st_atim, before.st_mtim};
        EXPECT_EQ(futimens(fd, times), 0);
        close(fd);
    }
    edited_text = settings_support::read_file(path);
}

// Fullscreen on (F11) when `change`, and the menu opened and closed with RESUME, which saves.
void resume_after_f11(bool change = true) {
    if (change) push_key(SDL_SCANCODE_F11);
    push_key(SDL_SCANCODE_ESCAPE);
    push_key(SDL_SCANCODE_RETURN);
}

// Frame 1: fullscreen on (F11) and the menu opened and closed with RESUME, which saves; frame
// 2: the volume set to 40, which the save at the exit writes. The player's edit comes in frame
// `edit_frame`, before the save that follows it.
void edit_script(uint32_t frame) {
    if (frame == edit_frame) edit_the_file();
    if (frame == 1) resume_after_f11();
    if (frame == 2) {
        resumed_text = settings_support::read_file(edit_path);
        host.settings.volume = 40;
    }
}

} // namespace

TEST_F(Program, APlayersEditDuringTheRunIsKept) {
    const std::string path = dir + "/x.ini";
    const std::string said = "vorlane: " + path + " was changed while the program ran: it is "
                             "kept as it is, and this run's setting changes are not saved "
                             "there\n";
    struct Case {
        const char* what;
        Edit edit;
        uint32_t frame; // the frame of the edit
        bool kept;
    } cases[] = {
        {"no edit: both saves write", edit_none, 0, false},
        {"cat >", edit_truncate, 1, true},
        {"cat >>", edit_append, 1, true},
        {"sed -i", edit_sed, 1, true},
        {"an editor that renames its new file over the old", edit_rename, 1, true},
        {"the same size in the same second", edit_same_size_and_time, 1, true},
        {"cat >> after the run's own save", edit_append, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_text(path, "[sound]\nvolume = 50\n");
        game = TestGame{};
        game.script = edit_script;
        edit_kind = c.edit;
        edit_frame = c.frame;
        edit_path = path;
        edited_text = resumed_text = "";
        std::string err;
        int code = run_capturing_stderr({"--frames", "4"}, err);
        edit_kind = edit_none;
        EXPECT_EQ(code, 0) << err;
        EXPECT_GT(game.frames, 2u);
        std::string after = read_file(path);
        if (c.kept) {
            EXPECT_EQ(err, said);
            EXPECT_EQ(after, edited_text);
            EXPECT_STREQ(host.message_text, "SETTINGS NOT SAVED");
        } else {
            EXPECT_EQ(err, "");
            EXPECT_STRNE(host.message_text, "SETTINGS NOT SAVED");
            EXPECT_NE(resumed_text.find("\nfullscreen = on\n"), std::string::npos)
                << "RESUME saved nothing";
            EXPECT_NE(after.find("\nfullscreen = on\n"), std::string::npos) << after;
            EXPECT_NE(after.find("\nvolume = 40\n"), std::string::npos) << after;
        }
        if (c.frame == 2) { // the run's own save came first
            EXPECT_NE(resumed_text.find("\nfullscreen = on\n"), std::string::npos);
        }
        remove(path.c_str());
        remove((path + ".new").c_str());
    }
}

// What start-up says of the settings file (a line it does not read, a file it never saves
// over, one it cannot read) goes to standard error and its weightiest notice to the message
// bar (the changes not saved, then the file not read, then a line not read), which the window
// shows: a shot of the picture holds the bar's box. A file with nothing to say leaves the bar
// empty (the control).
TEST_F(Program, TheStartUpsWeightiestNoticeOfTheSettingsIsInTheMessageBar) {
    const std::string path = dir + "/x.ini";
    const std::string long_folder = "/" + std::string(600, 'f');
    enum Kind { text_file, read_only, fifo, unmade };
    struct Case {
        const char* what;
        Kind kind;
        std::string text;
        std::string said; // `@` stands for the path
        const char* bar;
    } cases[] = {
        {"nothing to say", text_file, "[video]\npanels = off\n", "", ""},
        {"a line before any section", text_file, "volume = 50\n[video]\npanels = off\n",
         "vorlane: @:1: `volume = 50` stands before any section and is not read (it belongs "
         "under [sound])\nvorlane: settings are read from @ but never saved there: its line 1 "
         "is not read\n",
         "SETTINGS NOT SAVED"},
        {"a rom folder too long", text_file,
         "[video]\npanels = off\n[files]\nrom = " + long_folder + "\n",
         "vorlane: @:4: the rom folder is longer than 511 characters and is not used\n",
         "SETTINGS LINE NOT READ"},
        {"another program's ini", text_file, "[General]\nvolume = 50\n",
         "vorlane: @:1: `[General]` is not read (no section of these settings is named "
         "`General`)\nvorlane: @:2: `volume = 50` is not read (it stands under [General], no "
         "section of these settings)\nvorlane: settings are read from @ but never saved "
         "there: it holds none of these settings\n",
         "SETTINGS NOT SAVED"},
        {"a line before any section of another program's file", text_file, "volume = 50\n",
         "vorlane: @:1: `volume = 50` stands before any section and is not read (it belongs "
         "under [sound])\nvorlane: settings are read from @ but never saved there: it holds "
         "none of these settings\n",
         "SETTINGS NOT SAVED"},
        {"another program's [video] section", text_file, "; its own comment\n"
         "[video]\nrenderer = opengl\n",
         "vorlane: @:3: `renderer = opengl` is not read (the key is not one of [video]'s)\n"
         "vorlane: settings are read from @ but never saved there: it holds none of these "
         "settings\n",
         "SETTINGS NOT SAVED"},
        {"a read-only file", read_only, "[video]\npanels = off\n",
         "vorlane: settings file is read-only: @ (changed settings are not saved while it is "
         "read-only)\n",
         "SETTINGS NOT SAVED"},
        {"a fifo", fifo, "",
         "vorlane: settings file is not a regular file: @ (the default settings are used and "
         "not saved)\n",
         "SETTINGS FILE NOT READ"},
        // A folder that takes no new file, whoever runs the program: /proc.
        {"a missing file that cannot be made", unmade, "",
         "vorlane: cannot write /proc/vorlane-settings.ini: No such file or directory\n",
         "SETTINGS NOT SAVED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game = TestGame{};
        if (c.kind == fifo) {
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        } else if (c.kind == unmade) {
            ASSERT_NE(access("/proc/vorlane-settings.ini", F_OK), 0);
        } else {
            write_text(path, c.text);
        }
        if (c.kind == read_only) {
            ASSERT_EQ(chmod(path.c_str(), 0444), 0);
        }
        std::string said = c.said;
        for (size_t at; (at = said.find('@')) != std::string::npos;) said.replace(at, 1, path);
        const std::string shot = dir + "/shot.bmp";
        std::string err;
        std::vector<std::string> extra = {"--frames", "4", "--shot", "2", shot};
        if (c.kind == unmade) { // the last --settings is the one taken
            extra.insert(extra.begin(), {"--settings", "/proc/vorlane-settings.ini"});
        }
        int code = run_capturing_stderr(extra, err);
        EXPECT_EQ(code, 0) << err;
        EXPECT_EQ(err, said);
        EXPECT_STREQ(host.message_text, c.bar);
        // The bar's box on the shot, where the picture fills the shot's height in its middle
        // (720 x 960 alone; between the side panels of the defaults, 540 x 720 of 1280 x 720);
        // none without a notice.
        EXPECT_EQ(shot_shows_message_bar(shot), c.bar[0] != 0);
        chmod(path.c_str(), 0644);
        remove(path.c_str());
        remove(shot.c_str());
    }
}

namespace {

// How the file is given its own bytes again: by `touch`, by `cp -p` of an identical copy made
// at another time, by its text written again in place, by `vim` saving it without a change,
// by `sed -i` that changes nothing (a new file renamed over it) and by the same bytes renamed
// over it; or edited for real (appended to).
enum Again { again_touch, again_copy, again_written, again_vim, again_sed, again_renamed,
             again_edit };

Again again_kind = again_touch;

bool shell(const std::string& command) {
    return system((command + " </dev/null >/dev/null 2>&1").c_str()) == 0;
}

void write_the_same_again() {
    const std::string& path = edit_path;
    const std::string text = settings_support::read_file(path), side = path + ".copy";
    switch (again_kind) {
    case again_touch: EXPECT_TRUE(shell("touch '" + path + "'")); break;
    case again_copy:
        settings_support::write_file(side, text);
        EXPECT_TRUE(shell("touch -d @1600000000 '" + side + "'"));
        EXPECT_TRUE(shell("cp -p '" + side + "' '" + path + "'"));
        break;
    case again_written: settings_support::write_file(path, text); break;
    case again_vim: {
        const std::string vim = tool_on_path("vim.tiny") ? "vim.tiny" : "vim";
        EXPECT_TRUE(shell(vim + " -u NONE -i NONE -n -es -c wq '" + path + "'"));
        break;
    }
    case again_sed: EXPECT_TRUE(shell("sed -i 's/no such text//' '" + path + "'")); break;
    case again_renamed:
        settings_support::write_file(side, text);
        EXPECT_EQ(rename(side.c_str(), path.c_str()), 0);
        break;
    case again_edit:
        std::ofstream(path, std::ios::binary | std::ios::app) << "; mine\n";
        break;
    }
    remove(side.c_str());
    edited_text = settings_support::read_file(path);
}

// Frame 1: the file given its bytes again, then fullscreen on (F11) and RESUME, which saves;
// frame 2: the volume set to 40, which the exit saves.
void again_script(uint32_t frame) {
    if (frame == 1) {
        write_the_same_again();
        resume_after_f11();
    }
    if (frame == 2) host.settings.volume = 40;
}

} // namespace

// A file that holds the bytes the program last read is no edit, whatever its time or
// identity: both saves write over it, and the next run reads what they saved. A real edit is
// kept (the control).
TEST_F(Program, AFileGivenItsOwnBytesAgainIsSavedOver) {
    const std::string path = dir + "/x.ini";
    struct Case {
        const char* what;
        Again again;
    } cases[] = {
        {"touch", again_touch},
        {"cp -p of an identical copy", again_copy},
        {"the same text written again", again_written},
        {"vim -c wq", again_vim},
        {"sed -i that changes nothing", again_sed},
        {"the same bytes renamed over it", again_renamed},
        {"a real edit", again_edit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // scripts/setup.sh installs vim.tiny; a developer without any vim sees the row left out.
        if (c.again == again_vim && !tool_on_path("vim.tiny") && !tool_on_path("vim")) {
            if (tools_required()) ADD_FAILURE() << "no vim (VORLANE_REQUIRE_TOOLS is 1)";
            continue;
        }
        bool edit = c.again == again_edit;
        write_text(path, "[sound]\nvolume = 50\n");
        game = TestGame{};
        game.script = again_script;
        again_kind = c.again;
        edit_path = path;
        std::string err;
        int code = run_capturing_stderr({"--frames", "4"}, err);
        EXPECT_EQ(code, 0) << err;
        EXPECT_GT(game.frames, 2u);
        std::string after = read_file(path);
        if (edit) {
            EXPECT_EQ(err, "vorlane: " + path + " was changed while the program ran: it is kept "
                           "as it is, and this run's setting changes are not saved there\n");
            EXPECT_EQ(after, edited_text);
        } else {
            EXPECT_EQ(err, "");
            EXPECT_NE(after.find("\nfullscreen = on\n"), std::string::npos) << after;
            EXPECT_NE(after.find("\nvolume = 40\n"), std::string::npos) << after;
        }
        // The next read.
        game = TestGame{};
        code = run_capturing_stderr({"--frames", "3"}, err);
        EXPECT_EQ(code, 0) << err;
        EXPECT_EQ(err, "");
        EXPECT_EQ(host.settings.fullscreen, !edit);
        EXPECT_EQ(host.settings.volume, edit ? 50 : 40);
        remove(path.c_str());
    }
}

namespace {

bool change_in_frame_1 = false, change_in_frame_2 = false;

// Frame `edit_frame`: the player's edit (appended to the file); frame 1: fullscreen on (F11)
// when `change_in_frame_1`, and RESUME, which saves; frame 2: the volume set to 40 when
// `change_in_frame_2`, which the exit saves.
void unsaved_script(uint32_t frame) {
    if (frame == edit_frame) {
        std::ofstream(edit_path, std::ios::binary | std::ios::app) << "[video]\ncrt = pvm\n";
        edited_text = settings_support::read_file(edit_path);
    }
    if (frame == 1) resume_after_f11(change_in_frame_1);
    if (frame == 2 && change_in_frame_2) host.settings.volume = 40;
}

} // namespace

// A player's edit during the run is kept; the run says that its setting changes are not saved
// there only when a change of the run is left unsaved: not in a run that changed nothing, nor
// in one whose change was saved before the edit. A save that found the edit with nothing to
// save leaves the later saves to judge the file again: a change made after it is named at the
// exit, and the edit still kept. The next run reads the player's edit.
TEST_F(Program, TheUnsavedChangesAreNamedOnlyWhereAChangeIsLeftUnsaved) {
    const std::string path = dir + "/x.ini";
    struct Case {
        const char* what;
        bool change;
        uint32_t edit_frame;
        bool said;
        bool later_change = false;
    } cases[] = {
        {"nothing changed", false, 1, false},
        {"a change saved before the edit", true, 2, false},
        {"a change left unsaved", true, 1, true},
        {"a change after a save that had nothing to save", false, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_text(path, "[sound]\nvolume = 50\n");
        game = TestGame{};
        game.script = unsaved_script;
        change_in_frame_1 = c.change;
        change_in_frame_2 = c.later_change;
        edit_frame = c.edit_frame;
        edit_path = path;
        std::string err;
        int code = run_capturing_stderr({"--frames", "4"}, err);
        EXPECT_EQ(code, 0) << err;
        EXPECT_GT(game.frames, 2u);
        EXPECT_EQ(read_file(path), edited_text);
        EXPECT_EQ(err, c.said ? "vorlane: " + path + " was changed while the program ran: it "
                                "is kept as it is, and this run's setting changes are not saved "
                                "there\n"
                              : "");
        EXPECT_EQ(std::string(host.message_text) == "SETTINGS NOT SAVED", c.said);
        // The next read takes the player's edit.
        game = TestGame{};
        code = run_capturing_stderr({"--frames", "3"}, err);
        EXPECT_EQ(code, 0) << err;
        EXPECT_EQ(err, "");
        EXPECT_EQ(host.settings.crt, 3);
        EXPECT_EQ(host.settings.volume, 50);
        EXPECT_EQ(host.settings.fullscreen, c.change && c.edit_frame == 2);
        remove(path.c_str());
    }
}

namespace {

constexpr uint32_t never = UINT32_MAX;
uint32_t writable_frame = never; // the frame the read-only file is made writable in

// Frame `writable_frame`: the file made writable; frame 1: fullscreen on (F11) and RESUME,
// which saves; frame 2: the volume set to 40, which the exit saves.
void read_only_script(uint32_t frame) {
    if (frame == writable_frame) chmod(edit_path.c_str(), 0644);
    if (frame == 1) resume_after_f11();
    if (frame == 2) host.settings.volume = 40;
}

} // namespace

// A settings file that is read-only at the start is tried again at each save: once it is made
// writable, the next save writes it; while it stays read-only it is kept as it is (the
// control). The next run reads what was saved.
TEST_F(Program, AReadOnlySettingsFileIsSavedOnceItIsMadeWritable) {
    const std::string path = dir + "/x.ini";
    const std::string text = "[sound]\nvolume = 50\n";
    struct Case {
        const char* what;
        uint32_t writable_frame;
        bool saved;
    } cases[] = {
        {"made writable before RESUME", 1, true},
        {"made writable after RESUME", 2, true},
        {"read-only all through the run", never, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_text(path, text);
        ASSERT_EQ(chmod(path.c_str(), 0444), 0);
        game = TestGame{};
        game.script = read_only_script;
        writable_frame = c.writable_frame;
        edit_path = path;
        std::string err;
        int code = run_capturing_stderr({"--frames", "4"}, err);
        EXPECT_EQ(code, 0) << err;
        EXPECT_GT(game.frames, 2u);
        EXPECT_EQ(err, "vorlane: settings file is read-only: " + path +
                           " (changed settings are not saved while it is read-only)\n");
        std::string after = read_file(path);
        if (c.saved) {
            EXPECT_NE(after.find("\nfullscreen = on\n"), std::string::npos) << after;
            EXPECT_NE(after.find("\nvolume = 40\n"), std::string::npos) << after;
        } else {
            EXPECT_EQ(after, text);
        }
        // The next read.
        chmod(path.c_str(), 0644);
        game = TestGame{};
        code = run_capturing_stderr({"--frames", "3"}, err);
        EXPECT_EQ(code, 0) << err;
        EXPECT_EQ(err, "");
        EXPECT_EQ(host.settings.fullscreen, c.saved);
        EXPECT_EQ(host.settings.volume, c.saved ? 40 : 50);
        remove(path.c_str());
    }
}

// The message bar shows over every CRT look as over the plain picture: a shot under each look,
// given by "--crt" or by the setting, holds the bar's box where a given file with a line it does
// not read (so never saved there) puts it; a file with nothing to say shows none under the same
// look (the control).
TEST_F(Program, TheMessageBarShowsUnderEveryCrtLook) {
    const std::string path = dir + "/x.ini";
    const std::string shot = dir + "/shot.bmp";
    struct Look {
        const char* what;
        std::vector<std::string> options;
        const char* setting; // the [video] section's line of the look
    } looks[] = {
        {"none", {}, ""},
        {"--crt scanlines", {"--crt", "scanlines"}, ""},
        {"--crt arcade", {"--crt", "arcade"}, ""},
        {"--crt pvm", {"--crt", "pvm"}, ""},
        {"the setting pvm", {}, "crt = pvm\n"},
        {"the setting scanlines", {}, "crt = scanlines\n"},
    };
    for (const Look& look : looks) {
        for (bool notice : {true, false}) {
            SCOPED_TRACE(testing::Message() << look.what << (notice ? ", a notice" : ", none"));
            game = TestGame{};
            std::string text = std::string(notice ? "volume = 50\n" : "") + "[video]\n";
            write_text(path, text + "panels = off\n" + look.setting);
            std::vector<std::string> extra = look.options;
            extra.insert(extra.end(), {"--frames", "4", "--shot", "2", shot});
            std::string err;
            EXPECT_EQ(run_capturing_stderr(extra, err), 0) << err;
            EXPECT_STREQ(host.message_text, notice ? "SETTINGS NOT SAVED" : "");
            EXPECT_EQ(shot_shows_message_bar(shot), notice);
            remove(path.c_str());
            remove(shot.c_str());
        }
    }
}

// The bar takes the weightiest of what start-up says of the settings file, whatever the order
// it was said in: the changes not saved, then the file not read, then a line not read; the
// first of equals; nothing when nothing is said.
TEST(SettingsNoticesBar, TheWeightiestNoticeIsShown) {
    const char* const line = settings_bar_line_not_read;
    const char* const file = settings_bar_file_not_read;
    const char* const saved = settings_bar_not_saved;
    struct Case {
        std::vector<const char*> said;
        const char* shown;
    } cases[] = {
        {{}, nullptr},
        {{line}, line},
        {{file}, file},
        {{saved}, saved},
        {{line, line}, line},
        {{line, saved}, saved},
        {{saved, line}, saved},
        {{line, file}, file},
        {{file, line}, file},
        {{file, saved}, saved},
        {{saved, file}, saved},
        {{line, file, saved}, saved},
        {{saved, file, line}, saved},
        {{line, saved, file, line}, saved},
    };
    for (const Case& c : cases) {
        SettingsNotices notices;
        std::string order;
        for (const char* bar : c.said) {
            notices.push_back({"vorlane: a notice\n", bar});
            order += std::string(bar) + "; ";
        }
        EXPECT_EQ(settings_notices_bar(notices), c.shown) << order;
    }
}
