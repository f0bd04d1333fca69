// The settings file written: the text as saved and read back, and the files a save replaces,
// leaves as they are, or cannot write.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "host/settings.h"
#include "tests/host/file_state.h"
#include "tests/host/settings_support.h"
#include "tests/support/bounded_child.h"
#include "tests/support/capture.h"
#include "tests/support/temp_folder.h"

using namespace settings_support;

TEST(Settings, MissingFileIsCreatedWithTheDefaultsByteForByte) {
    TempFolder tmp;
    ASSERT_FALSE(tmp.path.empty());
    std::string path = tmp / "vorlane.ini";
    Settings s = defaults();
    bool created = false;
    EXPECT_EQ(settings_load(s, path.c_str(), &created), nullptr);
    EXPECT_TRUE(created);
    EXPECT_EQ(read_file(path), default_file);
}

TEST(Settings, UnwritableMissingFileReportsAndKeepsDefaults) {
    Settings s = defaults();
    bool created = true;
    EXPECT_STREQ(settings_load(s, "/nonexistent-folder/x/vorlane.ini", &created),
                 "cannot write settings file");
    EXPECT_FALSE(created);
    Settings d = defaults();
    EXPECT_EQ(memcmp(&s, &d, sizeof s), 0);
}

TEST(Settings, EveryFieldReadsBackAsSaved) {
    Settings s = defaults();
    s.dip_word = 0x0000 | 0x0200 | 0x0400 | 0x0005 | 0x0018 | 0x1000; // some of every switch
    s.accuracy = 1;
    s.keep_high_scores = false;
    s.keep_replays = false;
    s.check_updates = false;
    s.speedrun_timer = false;
    s.scale = 8;
    s.fullscreen = true;
    s.aspect = 1;
    s.scaling = 2;
    s.smooth = true;
    s.crt = 3;
    s.recording = 2;
    s.vsync = false;
    s.panels = false;
    s.sync = 1;
    s.sound_enabled = false;
    s.volume = 0;
    s.latency = 200;
    // A long folder: its "rom = " line is longer than any fixed line buffer of 512 bytes.
    memset(s.rom_folder, 'f', sizeof s.rom_folder - 1);
    s.rom_folder[0] = '/';
    s.rom_folder[sizeof s.rom_folder - 1] = 0;
    s.keys[4] = {{SDL_SCANCODE_SPACE, SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_5, SDL_SCANCODE_F9}};
    s.keys[key_quit] = {{SDL_SCANCODE_Q, 0, 0, 0}};
    s.keys[0] = {};
    s.pads[5] = {{{2, SDL_CONTROLLER_AXIS_TRIGGERRIGHT}, {1, SDL_CONTROLLER_BUTTON_Y}, {}, {}}};
    s.menu_pad = {{{2, SDL_CONTROLLER_AXIS_TRIGGERLEFT}, {}, {}, {}}};
    s.left_stick = false;
    s.stick_deadzone = 80;
    s.state_slot = 1;

    TempFolder tmp;
    ASSERT_FALSE(tmp.path.empty());
    std::string path = tmp / "v.ini";
    ASSERT_EQ(settings_save(s, path.c_str()), nullptr);
    Settings back = defaults();
    ASSERT_EQ(settings_load(back, path.c_str(), nullptr), nullptr);
    EXPECT_EQ(back.dip_word, s.dip_word);
    EXPECT_EQ(back.accuracy, 1);
    EXPECT_FALSE(back.keep_high_scores || back.keep_replays || back.check_updates ||
                 back.speedrun_timer);
    EXPECT_EQ(back.scale, 8);
    EXPECT_TRUE(back.fullscreen);
    EXPECT_EQ(back.aspect, 1);
    EXPECT_EQ(back.scaling, 2);
    EXPECT_TRUE(back.smooth);
    EXPECT_EQ(back.crt, 3);
    EXPECT_EQ(back.recording, 2);
    EXPECT_FALSE(back.vsync || back.panels || back.sound_enabled || back.left_stick);
    EXPECT_EQ(back.sync, 1);
    EXPECT_EQ(back.volume, 0);
    EXPECT_EQ(back.latency, 200);
    EXPECT_STREQ(back.rom_folder, s.rom_folder);
    EXPECT_EQ(back.stick_deadzone, 80);
    EXPECT_EQ(memcmp(back.keys, s.keys, sizeof s.keys), 0);
    EXPECT_EQ(memcmp(back.pads, s.pads, sizeof s.pads), 0);
    EXPECT_EQ(memcmp(&back.menu_pad, &s.menu_pad, sizeof s.menu_pad), 0);
    EXPECT_EQ(memcmp(&back, &s, sizeof s), 0);
}

TEST(Settings, AnyDipWordReadsBackUnchanged) {
    for (uint16_t word : {0x0000, 0x1234, 0x7FFF, 0x8001, 0xA5A5, 0xFFFF}) {
        Settings s = defaults();
        s.dip_word = word;
        TempFolder tmp;
        ASSERT_FALSE(tmp.path.empty());
        std::string path = tmp / "v.ini";
        ASSERT_EQ(settings_save(s, path.c_str()), nullptr);
        Settings back = defaults();
        back.dip_word = uint16_t(~word);
        settings_load(back, path.c_str(), nullptr);
        EXPECT_EQ(back.dip_word, word);
    }
}

TEST(Settings, ControlCharactersNeverReachTheFile) {
    // A folder name with a line break must not add an ini line of its own.
    Settings s = defaults();
    snprintf(s.rom_folder, sizeof s.rom_folder, "/roms\n[sound]\nvolume = 1");
    TempFolder tmp;
    ASSERT_FALSE(tmp.path.empty());
    std::string path = tmp / "v.ini";
    ASSERT_EQ(settings_save(s, path.c_str()), nullptr);
    Settings back = defaults();
    settings_load(back, path.c_str(), nullptr);
    EXPECT_EQ(back.volume, 100);
    EXPECT_STREQ(back.rom_folder, "");
    // A value with a tab inside is not stored.
    Settings t = load_text("[files]\nrom = a\tb\n");
    EXPECT_STREQ(t.rom_folder, "");
    Settings u = load_text("[files]\nrom =  /my roms/set  \r\n");
    EXPECT_STREQ(u.rom_folder, "/my roms/set");
}

// What a save writes is the program's own settings text, which a later save writes over: a
// rom folder that would make it other text (one with a line break) is left out; any other is
// written as the bytes it has (a name in Latin-1 too).
TEST(Settings, TheFileASaveWritesIsOneALaterSaveWritesOver) {
    struct Case {
        const char* folder;
        const char* written;
    } cases[] = {
        {"", ""},
        {"/spiele/r\xC3\xA4ume", "/spiele/r\xC3\xA4ume"},
        {"/spiele/r\xE4ume", "/spiele/r\xE4ume"},
        {"/roms\n[sound]", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        TempFolder tmp;
        ASSERT_FALSE(tmp.path.empty());
        std::string path = tmp / "v.ini";
        Settings s = defaults();
        snprintf(s.rom_folder, sizeof s.rom_folder, "%s", c.folder);
        ASSERT_EQ(settings_save(s, path.c_str()), nullptr);
        Settings back = defaults();
        SettingsKept kept = {};
        EXPECT_EQ(settings_load(back, path.c_str(), nullptr, &kept), nullptr);
        EXPECT_STREQ(back.rom_folder, c.written);
        EXPECT_EQ(settings_save_refusal(kept.form, false), nullptr);
        settings_kept_free(kept);
    }
}

// Every file the program writes is its own settings text for a later save given it with
// --settings, also once the player took its first line away: for every key the file can
// bind, every controller input, every value of each setting of a set and the ends of each
// range. And every file the last version wrote, which wrote the comma key as `,`.
TEST(Settings, EveryFileTheProgramOrItsLastVersionWroteIsItsOwn) {
    std::vector<Settings> records;
    auto with = [&](auto change) {
        Settings s = defaults();
        change(s);
        records.push_back(s);
    };
    with([](Settings&) {});
    for (int code = 1; code < SDL_NUM_SCANCODES; ++code)
        with([&](Settings& s) { s.keys[4] = {{code, 0, 0, 0}}; });
    for (int code = 0; code < SDL_CONTROLLER_BUTTON_MAX; ++code)
        with([&](Settings& s) { s.pads[4] = {{{1, code}, {}, {}, {}}}; });
    for (int axis : {SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT})
        with([&](Settings& s) { s.menu_pad = {{{2, axis}, {}, {}, {}}}; });
    for (int row = 0; row < dip_switch_count(); ++row)
        for (int step = 0; step < dip_switch_table[row].option_count; ++step)
            with([&](Settings& s) {
                for (int i = 0; i <= step; ++i) dip_switch_step(s, row, 1);
            });
    for (int v = 0; v < 4; ++v)
        with([&](Settings& s) {
            s.accuracy = v % 2, s.aspect = v % 2, s.scaling = v % 3, s.crt = v, s.sync = v % 2;
            s.recording = v % 3;
        });
    with([](Settings& s) {
        s.keep_high_scores = s.keep_replays = s.check_updates = s.speedrun_timer = false;
        s.vsync = s.panels = s.sound_enabled = s.left_stick = false;
        s.fullscreen = s.smooth = true;
        s.scale = 1, s.volume = 0, s.latency = 15, s.stick_deadzone = 5;
        s.keys[4] = s.keys[key_menu] = {};
        s.pads[4] = s.menu_pad = {};
    });
    with([](Settings& s) {
        s.scale = 8, s.volume = 100, s.latency = 200, s.stick_deadzone = 80;
        memset(s.rom_folder, 'f', sizeof s.rom_folder - 1);
    });
    TempFolder tmp;
    ASSERT_FALSE(tmp.path.empty());
    const std::string path = tmp / "v.ini", variant = tmp / "w.ini";
    std::vector<std::string> texts;
    for (const Settings& s : records) {
        ASSERT_EQ(settings_save(s, path.c_str()), nullptr);
        texts.push_back(read_file(path));
    }
    const std::string first = "; Vorlane Trevik settings\n";
    for (const char* comma : {"p1_shot = ,", "p1_shot = Left Ctrl, ,"}) {
        std::string text = default_file;
        texts.push_back(text.replace(text.find("p1_shot = Left Ctrl, Z"), 22, comma));
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        for (bool without_first : {false, true}) {
            std::string text = texts[i];
            ASSERT_EQ(text.compare(0, first.size(), first), 0);
            if (without_first) text.erase(0, first.size());
            SCOPED_TRACE(text.substr(0, 400));
            write_file(variant, text);
            Settings back = defaults();
            SettingsKept kept = {};
            capture_stderr();
            EXPECT_EQ(settings_load(back, variant.c_str(), nullptr, &kept), nullptr);
            std::string said = captured_stderr();
            const char* refusal = settings_save_refusal(kept.form, false);
            EXPECT_EQ(refusal ? refusal : "", std::string()) << said;
            settings_kept_free(kept);
        }
    }
}

TEST(Settings, FailedSaveLeavesNoTraceAndReportsIt) {
    // The target is a folder that holds a file, so the final rename cannot succeed.
    TempFolder tmp;
    ASSERT_FALSE(tmp.path.empty());
    const std::string& dir = tmp.path;
    std::string path = dir + "/v.ini";
    mkdir(path.c_str(), 0700);
    write_file(path + "/keep", "old");
    Settings s = defaults();
    EXPECT_STREQ(settings_save(s, path.c_str()), "cannot write settings file");
    EXPECT_EQ(read_file(path + "/keep"), "old");
    EXPECT_EQ(entry_count(dir), 1); // no temporary file left behind
}

// A save through a symbolic link replaces the file the link leads to, in that file's folder
// and with its mode; the link stays as it was. A link to a missing file makes that file.
TEST(Settings, ALinkIsWrittenThroughToItsFile) {
    struct Case {
        const char* what;
        std::vector<std::string> links; // from the path: each link's text, in order
        bool target_exists;
    } cases[] = {
        {"a plain file", {}, true},
        {"an absolute link", {"@/real.ini"}, true},
        {"a relative link", {"../files/real.ini"}, true},
        {"two links", {"second.ini", "../files/real.ini"}, true},
        {"a link to a missing file", {"../files/real.ini"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp;
        ASSERT_FALSE(tmp.path.empty());
        std::string links = tmp / "links", files = tmp / "files";
        ASSERT_EQ(mkdir(links.c_str(), 0700), 0);
        ASSERT_EQ(mkdir(files.c_str(), 0700), 0);
        std::string path = links + "/vorlane.ini", target = files + "/real.ini";
        if (c.links.empty()) target = path;
        if (c.target_exists) {
            write_file(target, "[sound]\nvolume = 40\n");
            ASSERT_EQ(chmod(target.c_str(), 0640), 0);
        }
        std::string at = path;
        std::vector<std::string> texts;
        for (std::string text : c.links) {
            if (text[0] == '@') text = files + text.substr(1);
            ASSERT_EQ(symlink(text.c_str(), at.c_str()), 0);
            texts.push_back(text);
            at = links + "/" + text; // the next link, when this one names one in the same folder
        }
        Settings s = defaults();
        ASSERT_EQ(settings_save(s, path.c_str()), nullptr);
        EXPECT_EQ(read_file(target), default_file);
        struct stat info;
        ASSERT_EQ(lstat(target.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        if (c.target_exists) {
            EXPECT_EQ(info.st_mode & 07777, 0640u);
        }
        at = path;
        for (const std::string& text : texts) {
            char back[4096] = {};
            ASSERT_EQ(lstat(at.c_str(), &info), 0);
            EXPECT_TRUE(S_ISLNK(info.st_mode));
            EXPECT_GT(readlink(at.c_str(), back, sizeof back - 1), 0);
            EXPECT_EQ(std::string(back), text);
            at = links + "/" + text;
        }
        // No temporary file is left, nor anything made beside the links.
        EXPECT_EQ(entry_count(links), c.links.empty() ? 1 : int(c.links.size()));
        EXPECT_EQ(entry_count(files), c.links.empty() ? 0 : 1);
    }
}

// A file the player made read-only is never replaced, also not through a link, and also not
// by the superuser; a writable one is.
TEST(Settings, AReadOnlyFileIsLeftAsItIs) {
    struct Case {
        mode_t mode;
        bool through_link;
        bool read_only;
    } cases[] = {
        {0444, false, true}, {0400, false, true}, {0444, true, true},
        {0644, false, false}, {0600, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.through_link ? " through a link" : ""));
        TempFolder tmp;
        ASSERT_FALSE(tmp.path.empty());
        std::string file = tmp / "real.ini", path = file;
        write_file(file, "[sound]\nvolume = 40\n");
        ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
        if (c.through_link) {
            path = tmp / "vorlane.ini";
            ASSERT_EQ(symlink("real.ini", path.c_str()), 0);
        }
        FileState before = file_state(file);
        EXPECT_EQ(settings_file_read_only(path.c_str()), c.read_only);
        Settings s = defaults();
        errno = 0;
        const char* error = settings_save(s, path.c_str());
        if (!c.read_only) {
            EXPECT_EQ(error, nullptr);
            EXPECT_EQ(read_file(file), default_file);
            continue;
        }
        EXPECT_EQ(error, settings_read_only);
        EXPECT_EQ(errno, EACCES);
        EXPECT_TRUE(file_state(file) == before);
        EXPECT_EQ(entry_count(tmp.path), c.through_link ? 2 : 1);
    }
}

// A rom line whose folder the record cannot hold is named at every load and kept in the file:
// a save with nothing changed leaves the file as it is, a changed setting writes the file with
// that line's folder, and a new folder takes its place. A folder the record holds is written
// from the record, and the file is rewritten at every save.
TEST(Settings, ARefusedRomFolderSurvivesEveryRewrite) {
    struct Case {
        size_t length;
        bool refused;
    } cases[] = {{511, false}, {512, true}, {4095, true}, {4096, true}, {70000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        TempFolder tmp;
        ASSERT_FALSE(tmp.path.empty());
        std::string path = tmp / "vorlane.ini", folder = "/" + std::string(c.length - 1, 'f');
        std::string message = "vorlane: " + path + ":3: the rom folder is longer than 511 "
                              "characters and is not used\n";
        write_file(path, "[files]\n; the set\nROM=" + folder + "\n[sound]\nvolume = 40\n");
        SettingsKept kept = {};
        Settings s = defaults();
        capture_stderr();
        EXPECT_EQ(settings_load(s, path.c_str(), nullptr, &kept), nullptr);
        EXPECT_EQ(captured_stderr(), c.refused ? message : "");
        EXPECT_EQ(std::string(s.rom_folder), c.refused ? "" : folder);
        EXPECT_EQ(s.volume, 40);

        FileState before = file_state(path);
        ASSERT_EQ(settings_save(s, path.c_str(), &kept), nullptr);
        EXPECT_EQ(file_state(path) == before, c.refused);

        s.volume = 41;
        ASSERT_EQ(settings_save(s, path.c_str(), &kept), nullptr);
        std::string written = read_file(path);
        EXPECT_NE(written.find("\n[files]\nrom = " + folder + "\n"), std::string::npos);
        EXPECT_NE(written.find("\nvolume = 41\n"), std::string::npos);
        s.volume = 40; // back as the file first had it: a change from what is there now
        ASSERT_EQ(settings_save(s, path.c_str(), &kept), nullptr);
        EXPECT_NE(read_file(path).find("\nvolume = 40\n"), std::string::npos);

        Settings back = defaults();
        SettingsKept again = {};
        capture_stderr();
        EXPECT_EQ(settings_load(back, path.c_str(), nullptr, &again), nullptr);
        std::string said = captured_stderr();
        EXPECT_EQ(said.empty(), !c.refused) << said;
        EXPECT_EQ(back.volume, 40);
        settings_kept_free(again);

        snprintf(s.rom_folder, sizeof s.rom_folder, "/new");
        ASSERT_EQ(settings_save(s, path.c_str(), &kept), nullptr);
        EXPECT_NE(read_file(path).find("\nrom = /new\n"), std::string::npos);
        EXPECT_EQ(kept.refused_rom, nullptr);
        settings_kept_free(kept);
    }
}

// A file holding a rom folder the record refused is left as it is by a save with nothing
// changed, unless it holds lines with NUL bytes: that save mends it (those lines gone, the
// settings and the refused folder's line kept), and the next one leaves the mended file.
TEST(Settings, ASaveMendsAFileWithNulBytesAlsoWithNothingChanged) {
    const std::string folder = "/" + std::string(600, 'f');
    const std::string text = "[files]\nrom = " + folder + "\n[sound]\nvolume = 40\n";
    struct Case {
        const char* what;
        std::string stray; // after the file's lines
        bool mended;
    } cases[] = {
        {"no NUL byte", "", false},
        {"NUL bytes after the last line", std::string(64, '\0'), true},
        {"a line holding a NUL byte", std::string("vol") + '\0' + "ume = 7\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp;
        ASSERT_FALSE(tmp.path.empty());
        std::string path = tmp / "vorlane.ini";
        write_file(path, text + c.stray);
        SettingsKept kept = {};
        Settings s = defaults();
        capture_stderr();
        EXPECT_EQ(settings_load(s, path.c_str(), nullptr, &kept), nullptr);
        captured_stderr();
        EXPECT_EQ(s.volume, 40);
        FileState before = file_state(path);
        ASSERT_EQ(settings_save(s, path.c_str(), &kept), nullptr);
        std::string written = read_file(path);
        EXPECT_EQ(!(file_state(path) == before), c.mended);
        if (c.mended) {
            EXPECT_EQ(written.find('\0'), std::string::npos);
            EXPECT_NE(written.find("\n[files]\nrom = " + folder + "\n"), std::string::npos);
            EXPECT_NE(written.find("\nvolume = 40\n"), std::string::npos);
        }
        FileState mended = file_state(path);
        ASSERT_EQ(settings_save(s, path.c_str(), &kept), nullptr);
        EXPECT_TRUE(file_state(path) == mended);
        settings_kept_free(kept);
    }
}

// The last rom line is the one the file names: a folder taken after a refused one is written
// from the record, and a refused one after a taken one is kept.
TEST(Settings, TheLastRomLineIsTheOneKept) {
    std::string long_folder = "/" + std::string(600, 'f');
    struct Case {
        std::string lines;
        std::string written;
    } cases[] = {
        {"rom = " + long_folder + "\nrom = /short\n", "/short"},
        {"rom = /short\nrom = " + long_folder + "\n", long_folder},
    };
    for (const Case& c : cases) {
        TempFolder tmp;
        ASSERT_FALSE(tmp.path.empty());
        std::string path = tmp / "vorlane.ini";
        write_file(path, "[files]\n" + c.lines);
        SettingsKept kept = {};
        Settings s = defaults();
        capture_stderr();
        EXPECT_EQ(settings_load(s, path.c_str(), nullptr, &kept), nullptr);
        captured_stderr();
        s.volume = 41;
        ASSERT_EQ(settings_save(s, path.c_str(), &kept), nullptr);
        EXPECT_NE(read_file(path).find("\nrom = " + c.written + "\n"), std::string::npos)
            << c.written.size();
        settings_kept_free(kept);
    }
}

// A writable file in a folder that cannot be written: no temporary file can be made beside it,
// so no save could replace it. The folder and its reason are named; a writable folder, and a
// missing file (which the load makes or names itself), are not.
TEST(Settings, AFolderThatCannotBeWrittenIsNamed) {
    struct Case {
        const char* what;
        bool file;
        mode_t folder_mode;
        const char* said;
    } cases[] = {
        {"a writable folder", true, 0755, ""},
        {"a folder it cannot write", true, 0555,
         "settings folder cannot be written (Permission denied): files"},
        {"no file in a folder it cannot write", false, 0555, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp;
        ASSERT_FALSE(tmp.path.empty());
        std::string folder = tmp / "files";
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        std::string file = folder + "/vorlane.ini";
        if (c.file) write_file(file, "[sound]\nvolume = 40\n");
        if (geteuid() == 0) { // the unprivileged user's own, as a player's files are
            ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
            ASSERT_TRUE(!c.file || chown(file.c_str(), 65534, 65534) == 0);
        }
        std::string said = tmp / "said";
        int code = run_unprivileged(tmp.path, [&] {
            if (chmod("files", c.folder_mode) != 0) return 82;
            char place[1024] = "";
            const char* reason = settings_folder_unwritable("files/vorlane.ini", place,
                                                            sizeof place);
            write_file("said", reason ? std::string(reason) + ": " + place : "");
            return 0;
        });
        chmod(folder.c_str(), 0755);
        ASSERT_EQ(code, 0);
        EXPECT_EQ(read_file(said), c.said);
    }
}

namespace {

// How many of the next calls of open_memstream fail as when memory runs out; the others are
// the C library's.
int memory_stream_failures = 0;

} // namespace

extern "C" FILE* open_memstream(char** data, size_t* size) noexcept {
    using Open = FILE* (*)(char**, size_t*);
    static const Open system_open = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open_memstream"));
    if (memory_stream_failures > 0) {
        memory_stream_failures -= 1;
        errno = ENOMEM;
        return nullptr;
    }
    return system_open(data, size);
}

// A save makes the file's text in memory: when that cannot be made, the save fails and the
// file stays as it was, also where the file holds a rom folder the record refused and the
// save compares the record with what was loaded (two texts that both failed are not "nothing
// changed"). The control rows make every text and save nothing for an unchanged record.
TEST(Settings, ASaveWhoseTextCannotBeMadeFails) {
    const char* failed = "cannot write settings file";
    struct Case {
        const char* what;
        bool refused_rom;
        int failures;
        const char* error;
    } cases[] = {
        {"the text made", false, 0, nullptr},
        {"the text not made", false, 1, failed},
        {"a refused folder, both texts made", true, 0, nullptr},
        {"a refused folder, the record's text not made", true, 1, failed},
        {"a refused folder, neither text made", true, 2, failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp;
        ASSERT_FALSE(tmp.path.empty());
        std::string path = tmp / "vorlane.ini";
        std::string folder = c.refused_rom ? "/" + std::string(600, 'f') : "/roms";
        write_file(path, "[files]\nrom = " + folder + "\n[sound]\nvolume = 40\n");
        SettingsKept kept = {};
        Settings s = defaults();
        capture_stderr();
        ASSERT_EQ(settings_load(s, path.c_str(), nullptr, &kept), nullptr);
        captured_stderr();
        ASSERT_EQ(kept.refused_rom != nullptr, c.refused_rom);
        FileState before = file_state(path);
        memory_stream_failures = c.failures;
        const char* error = settings_save(s, path.c_str(), &kept);
        memory_stream_failures = 0;
        EXPECT_EQ(error ? std::string(error) : "", c.error ? std::string(c.error) : "");
        if (c.error || c.refused_rom) {
            EXPECT_TRUE(file_state(path) == before);
        }
        EXPECT_EQ(entry_count(tmp.path), 1); // nothing left beside the file
        settings_kept_free(kept);
    }
}
