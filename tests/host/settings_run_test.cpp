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

} // namespace

class SettingsRun : public ProgramRunTest {};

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
         "vorlane: settings file is read-only: vorlane.ini (changed settings are not saved)\n"},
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
        std::string of_settings;
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('\n', at);
            end = end == std::string::npos ? text.size() : end + 1;
            std::string line = text.substr(at, end - at);
            if (line.find("vorlane.ini") != std::string::npos || line.find("settings") !=
                std::string::npos)
                of_settings += line;
            at = end;
        }
        EXPECT_EQ(of_settings, c.said);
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
