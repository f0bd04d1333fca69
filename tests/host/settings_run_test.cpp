// A player's settings file survives a run of the program: one it cannot read, one made
// read-only, one in a folder it cannot write and one that holds a folder the record cannot
// take stay as they were, and the program says why; one behind a link is updated through the
// link, and one in a folder that becomes writable during the run is saved at the exit. Each
// run is a child process working in its own folder; the runs of the unreadable file and of the
// folders it cannot write are the unprivileged user 65534's when the tests run as the
// superuser, whom permissions do not stop.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "board/m68k.h"
#include "host/host.h"
#include "tests/host/file_state.h"
#include "tests/host/program_game.h"
#include "tests/host/program_support.h"
#include "tests/support/bounded_child.h"
#include "tests/support/temp_folder.h"

namespace {

bool change_a_setting = false; // the test game turns fullscreen on in its second frame
bool open_the_folder = false;   // and makes the folder it works in writable then

void setting_game_entry(M68kRegs&) {
    m68k_write_sr(0x2000);
    for (int frame = 0;; ++frame) {
        if (frame == 1 && change_a_setting) host.settings.fullscreen = true;
        if (frame == 1 && open_the_folder) chmod(".", 0755);
        m68k_stop(0x2000);
    }
}

int entry_count(const std::string& folder) {
    int entries = 0;
    std::error_code ec;
    for (auto e = std::filesystem::directory_iterator(folder, ec);
         !ec && e != std::filesystem::directory_iterator(); e.increment(ec))
        entries += 1;
    return entries;
}

// The shared ROM set's files in a folder of the run's own that everyone may read: linked
// where the file system allows it, else copied. False when that failed.
bool own_rom_set(const std::string& folder) {
    namespace fs = std::filesystem;
    const std::string& shared = synthetic_rom_folder();
    std::error_code ec;
    if (shared.empty() || !fs::create_directory(folder, ec)) return false;
    fs::permissions(folder, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add,
                    ec);
    for (const auto& e : fs::directory_iterator(shared, ec)) {
        fs::path to = fs::path(folder) / e.path().filename();
        fs::create_hard_link(e.path(), to, ec);
        if (ec && !fs::copy_file(e.path(), to, ec)) return false;
        fs::permissions(to, fs::perms::others_read, fs::perm_options::add, ec);
    }
    return !ec;
}

// The lines of `text` that name the settings file `name` or the settings.
std::string settings_lines(const std::string& text, const std::string& name) {
    std::string of_settings;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(at, end - at);
        if (line.find(name) != std::string::npos || line.find("settings") != std::string::npos)
            of_settings += line;
        at = end;
    }
    return of_settings;
}

// Where no settings file can be made at the start: the run's folder, read-only, is made
// writable (`nodir` empty), or the folder `nodir` the file is to lie in is made.
std::string own_saves_folder;
// Frame 1: the place opened and the volume set to 40, then RESUME, which makes the file;
// frame 2: fullscreen on (F11), then RESUME; frame 3: the file as that save left it copied
// beside it, and the volume set to 30, which the exit saves.
void own_saves_script(uint32_t frame) {
    if (frame == 1) {
        if (own_saves_folder.empty()) chmod(".", 0755);
        else mkdir(own_saves_folder.c_str(), 0755);
        host.settings.volume = 40;
        push_key(SDL_SCANCODE_ESCAPE);
        push_key(SDL_SCANCODE_RETURN);
    }
    if (frame == 2) {
        push_key(SDL_SCANCODE_F11);
        push_key(SDL_SCANCODE_ESCAPE);
        push_key(SDL_SCANCODE_RETURN);
    }
    if (frame == 3) {
        std::ifstream in(host.settings_path, std::ios::binary);
        std::ofstream("second.txt", std::ios::binary) << in.rdbuf();
        host.settings.volume = 30;
    }
}

} // namespace

class SettingsRun : public ProgramRunTest {};

// The file a save of the run made is the program's: the saves after it write over it. The
// unprivileged user starts in a read-only folder that is made writable during the run; the
// superuser names a file in a folder made during the run. The next run reads what they saved.
TEST_F(SettingsRun, TheFileARunsSaveMadeIsSavedOverByItsLaterSaves) {
    struct Case {
        const char* what;
        const char* folder; // made during the run; empty: the run's own, made writable
        const char* settings;
        const char* said; // at the start, of the settings
    } cases[] = {
        {"a read-only folder made writable", "", "vorlane.ini",
         "vorlane: cannot write vorlane.ini: Permission denied\n"},
        {"a folder made during the run", "nodir", "nodir/x.ini",
         "vorlane: cannot write nodir/x.ini: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp("vorlane_settings_run");
        ASSERT_FALSE(tmp.path.empty());
        ASSERT_TRUE(own_rom_set(tmp / "set"));
        std::string said = tmp / "said.txt", path = tmp / c.settings;
        own_saves_folder = c.folder;
        stand_in_reset_entry(test_reset_entry);
        game = TestGame{};
        game.script = own_saves_script;
        int code = run_in_bounded_child([&] {
            int fd = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, 2) < 0) return 90;
            close(fd);
            if (chdir(tmp.path.c_str()) != 0) return 91;
            if (!*c.folder && (!become_unprivileged() || chmod(".", 0555) != 0)) return 92;
            return run_host_main({"vorlane", "--hidden", "--no-sound", "--settings", c.settings,
                                  "--frames", "5", "set"});
        });
        chmod(tmp.path.c_str(), 0755);
        std::string text = file_state(said).text;
        EXPECT_EQ(code, 0) << text;
        EXPECT_EQ(settings_lines(text, c.settings), c.said);
        std::string second = file_state(tmp / "second.txt").text;
        EXPECT_NE(second.find("\nfullscreen = on\n"), std::string::npos) << "F11's save";
        EXPECT_NE(second.find("\nvolume = 40\n"), std::string::npos) << second;
        std::string last = file_state(path).text;
        EXPECT_NE(last.find("\nfullscreen = on\n"), std::string::npos) << "the exit's save";
        EXPECT_NE(last.find("\nvolume = 30\n"), std::string::npos) << last;
        // The next run reads what the exit saved, and says nothing of it.
        game = TestGame{};
        capture_stderr();
        code = run_host_main({"vorlane", "--hidden", "--no-sound", "--settings", path,
                              "--frames", "3", tmp / "set"});
        std::string again = sanitizer_lines_removed(captured_stderr());
        EXPECT_EQ(code, 0) << again;
        EXPECT_EQ(settings_lines(again, c.settings), "");
        EXPECT_TRUE(host.settings.fullscreen);
        EXPECT_EQ(host.settings.volume, 30);
    }
}

TEST_F(SettingsRun, APlayersSettingsFileSurvivesTheRun) {
    const std::string long_folder = "/" + std::string(4999, 'f');
    const std::string player_text = "[sound]\nvolume = 40\n";
    const std::string long_text = "[files]\nrom = " + long_folder + "\n[sound]\nvolume = 40\n";
    // locked_folder: the folder cannot be written in the whole run; opened_folder: at the
    // start only, and the save at the exit is a save tried again.
    enum Kind { plain, unreadable, read_only, linked, locked_folder, opened_folder };
    struct Case {
        const char* what;
        Kind kind;
        const std::string* text;
        bool change;
        bool rewritten; // else the file (the link's file for a link) stays as it was
        const char* said; // on standard error beside the program's other lines; %s the path
    } cases[] = {
        {"a writable file", plain, &player_text, true, true, ""},
        {"a file it cannot read", unreadable, &player_text, true, false,
         "vorlane: settings file cannot be read (Permission denied): vorlane.ini (the default "
         "settings are used and not saved)\n"},
        {"a read-only file", read_only, &player_text, true, false,
         "vorlane: settings file is read-only: vorlane.ini (changed settings are not saved while "
         "it is read-only)\n"},
        {"a link to a file elsewhere", linked, &player_text, true, true, ""},
        {"a writable file in a folder it cannot write", locked_folder, &player_text, true, false,
         "vorlane: settings folder cannot be written (Permission denied): . (changed settings "
         "are not saved while it cannot be written)\n"},
        {"a folder that cannot be written at the start only", opened_folder, &player_text,
         true, true,
         "vorlane: settings folder cannot be written (Permission denied): . (changed settings "
         "are not saved while it cannot be written)\n"},
        {"a refused rom folder, nothing changed", plain, &long_text, false, false,
         "vorlane: vorlane.ini:2: the rom folder is longer than 511 characters and is not "
         "used\n"},
        {"a refused rom folder, a setting changed", plain, &long_text, true, true,
         "vorlane: vorlane.ini:2: the rom folder is longer than 511 characters and is not "
         "used\n"},
    };
    stand_in_reset_entry(setting_game_entry);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp("vorlane_settings_run");
        ASSERT_FALSE(tmp.path.empty());
        // The run's own ROM set, named from the folder the run works in: the unprivileged
        // user reads it without passing through the folders above.
        ASSERT_TRUE(own_rom_set(tmp / "set"));
        std::string path = tmp / "vorlane.ini", file = path, elsewhere = tmp / "elsewhere";
        if (c.kind == linked) {
            ASSERT_EQ(mkdir(elsewhere.c_str(), 0755), 0);
            file = elsewhere + "/mine.ini";
            ASSERT_EQ(symlink("elsewhere/mine.ini", path.c_str()), 0);
        }
        std::ofstream(file, std::ios::binary) << *c.text;
        mode_t mode = c.kind == unreadable ? 0000 : c.kind == read_only ? 0444 : 0640;
        ASSERT_EQ(chmod(file.c_str(), mode), 0);
        bool folder_locked = c.kind == locked_folder || c.kind == opened_folder;
        if (folder_locked && geteuid() == 0) { // the unprivileged player's own file
            ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
        }
        FileState link_before = file_state(path), before = file_state(file);
        std::string said = tmp / "said.txt";
        change_a_setting = c.change;
        open_the_folder = c.kind == opened_folder;
        int code = run_in_bounded_child([&] {
            int fd = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, 2) < 0) return 90;
            close(fd);
            if (chdir(tmp.path.c_str()) != 0) return 91;
            bool unprivileged = c.kind == unreadable || folder_locked;
            if (unprivileged && !become_unprivileged()) return 92;
            if (folder_locked && chmod(".", 0555) != 0) return 93;
            return run_host_main({"vorlane", "--hidden", "--no-sound", "--settings", "vorlane.ini",
                                  "--frames", "4", "set"});
        });
        change_a_setting = open_the_folder = false;
        chmod(tmp.path.c_str(), 0755);
        std::string text = file_state(said).text;
        EXPECT_EQ(code, 0) << text;
        // What the run said of the settings file, and nothing else of it.
        EXPECT_EQ(settings_lines(text, "vorlane.ini"), c.said);
        FileState after = file_state(file);
        if (c.kind == linked) {
            EXPECT_TRUE(file_state(path) == link_before) << "the link itself";
        }
        if (!c.rewritten) {
            EXPECT_TRUE(after == before);
        } else {
            EXPECT_NE(after.text.find("\nfullscreen = on\n"), std::string::npos) << after.text;
            EXPECT_NE(after.text.find("\nvolume = 40\n"), std::string::npos) << after.text;
            EXPECT_EQ(after.mode, mode);
            if (c.text == &long_text) {
                EXPECT_NE(after.text.find("\nrom = " + long_folder + "\n"), std::string::npos);
            }
        }
        // No temporary file is left beside the file or the link: the name, said.txt and the
        // set (and the link's folder, with its one file).
        EXPECT_EQ(entry_count(tmp.path), c.kind == linked ? 4 : 3);
        if (c.kind == linked) {
            EXPECT_EQ(entry_count(elsewhere), 1);
        }
    }
}
