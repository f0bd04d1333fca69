// Whole-file replaces through a temporary file of their own, and reading only regular files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/support/bounded_child.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

void write_text(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(FileReplace, TheTemporaryNameIsFreshAndUnguessable) {
    TempFolder tmp("vorlane_replace");
    ASSERT_FALSE(tmp.path.empty());
    std::string target = tmp / "a.ini";
    FileReplace first, second;
    ASSERT_NE(file_replace_open(first, target.c_str()), nullptr);
    ASSERT_NE(file_replace_open(second, target.c_str()), nullptr);
    // "<folder>/vorlane-<twelve hexadecimal digits>.tmp", whatever the target's own name.
    const std::string start = tmp.path + "/vorlane-";
    for (const FileReplace* r : {&first, &second}) {
        std::string name = r->temp_path;
        ASSERT_EQ(name.size(), start.size() + 12 + 4) << name;
        EXPECT_EQ(name.substr(0, start.size()), start);
        EXPECT_EQ(name.find_first_not_of("0123456789abcdef", start.size()), start.size() + 12)
            << name;
        EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
    }
    EXPECT_STRNE(first.temp_path, second.temp_path);
    file_replace_abort(first);
    file_replace_abort(second);
    EXPECT_TRUE(names_in(tmp.path).empty());
}

// A target whose name is as long as the file system allows (255 bytes) is written like any
// other; one byte more is refused by the file system with its reason, and nothing is left.
// Names within 17 bytes of the longest are among the rows: they once had no temporary name.
TEST(FileReplace, TheLongestNameIsWrittenAndOneMoreIsRefused) {
    TempFolder tmp("vorlane_replace_long");
    ASSERT_FALSE(tmp.path.empty());
    struct Case {
        size_t length;
        bool written;
    } cases[] = {{200, true}, {238, true}, {239, true}, {255, true}, {256, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::string target = tmp / std::string(c.length, 'n');
        errno = 0;
        EXPECT_EQ(write_file_replace(target.c_str(), "data", 4), c.written);
        if (c.written) {
            EXPECT_EQ(file_text(target), "data");
            EXPECT_EQ(names_in(tmp.path), std::vector<std::string>{std::string(c.length, 'n')});
            fs::remove(target);
        } else {
            EXPECT_EQ(errno, ENAMETOOLONG);
            EXPECT_TRUE(names_in(tmp.path).empty());
        }
    }
}

TEST(FileReplace, ALinkAtTheOldTemporaryNameIsNeverWrittenThrough) {
    TempFolder tmp("vorlane_replace_link");
    ASSERT_FALSE(tmp.path.empty());
    std::string target = tmp / "vorlane.ini", victim = tmp / "victim.txt";
    write_text(victim, "the player's file");
    // A name another user could have planted for the program's next save.
    std::string planted = target + "." + std::to_string(getpid()) + ".tmp";
    fs::create_symlink(victim, planted);
    ASSERT_TRUE(write_file_replace(target.c_str(), "new", 3));
    EXPECT_EQ(file_text(victim), "the player's file");
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(file_text(target), "new");
    EXPECT_TRUE(fs::is_symlink(planted)); // left as it was
}

TEST(FileReplace, AFullDiskLeavesTheOldFileAndNoTemporary) {
    TempFolder tmp("vorlane_replace_full");
    ASSERT_FALSE(tmp.path.empty());
    std::string target = tmp / "list.txt";
    struct Case {
        const char* what;
        bool full;
    };
    for (const Case& c : {Case{"room enough", false}, Case{"the disk is full", true}}) {
        SCOPED_TRACE(c.what);
        write_text(target, "old");
        int code = run_in_bounded_child([&] {
            if (c.full) {
                // No file may grow past 100 bytes, as on a disk that is full.
                signal(SIGXFSZ, SIG_IGN);
                rlimit limit = {100, 100};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            std::string data(5000, 'x');
            return write_file_replace(target.c_str(), data.data(), data.size()) ? 0 : 1;
        });
        EXPECT_EQ(code, c.full ? 1 : 0);
        EXPECT_EQ(file_text(target), c.full ? "old" : std::string(5000, 'x'));
        EXPECT_EQ(names_in(tmp.path), std::vector<std::string>{"list.txt"});
    }
}

TEST(OpenRegularFile, OnlyRegularFilesOpenAndNothingWaits) {
    TempFolder tmp("vorlane_regular");
    ASSERT_FALSE(tmp.path.empty());
    write_text(tmp / "plain", "data");
    fs::create_symlink(tmp / "plain", tmp / "link");
    fs::create_directory(tmp / "folder");
    ASSERT_EQ(mkfifo((tmp / "fifo").c_str(), 0644), 0);
    struct Case {
        const char* name;
        bool opens;
        int reason;
    };
    const Case cases[] = {{"plain", true, 0},         {"link", true, 0},
                          {"fifo", false, EINVAL},    {"folder", false, EINVAL},
                          {"/dev/null", false, EINVAL}, {"missing", false, ENOENT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = c.name[0] == '/' ? std::string(c.name) : tmp / c.name;
        int code = run_in_bounded_child([&] {
            errno = 0;
            FILE* f = open_regular_file(path.c_str());
            if (!f) return errno == c.reason && !c.opens ? 0 : 1;
            char text[8] = {};
            bool read = fread(text, 1, 4, f) == 4 && !strcmp(text, "data");
            fclose(f);
            return read && c.opens ? 0 : 2;
        });
        EXPECT_EQ(code, 0);
    }
}

// A start removes the temporaries a killed program left: only plain files of the replace's own
// naming (twelve digits 0-9 and a-f), unchanged for the age limit and locked by no running
// program. A replace still open (locked), a new temporary, a link with that name (and what it
// points to), a folder and every other name (a player's vorlane-mybackupfile.tmp, another
// ending than .tmp, also one of the same length or in capitals, another prefix of the same
// length, such as a player's vorlane_0123456789ab.tmp) stay.
TEST(FileReplace, AbandonedTemporariesAreRemovedAndNothingElse) {
    TempFolder tmp("vorlane_abandoned");
    ASSERT_FALSE(tmp.path.empty());
    const time_t now = time(nullptr), old = now - abandoned_temporary_seconds;
    struct Case {
        const char* name;
        const char* kind; // "file", "link" (to "target"), "folder" or "open" (a live replace)
        time_t changed;
        bool removed;
    };
    const Case cases[] = {
        {"vorlane-0123456789ab.tmp", "file", old, true},
        {"vorlane-ffffffffffff.tmp", "file", old - 86400, true},
        {"vorlane-0123456789ac.tmp", "file", old + 1, false},  // too new
        {"vorlane-0123456789ad.tmp", "link", old, false},
        {"vorlane-0123456789ae.tmp", "folder", old, false},
        {"vorlane-0123456789AB.tmp", "file", old, false},      // not the replace's digits
        {"vorlane-abcdefabcdef.tmp", "file", old, true},       // every lower-case digit
        {"vorlane-0123456789ag.tmp", "file", old, false},      // g is no digit
        {"vorlane-mybackupfile.tmp", "file", old, false},      // a player's own, in lower case
        {"vorlane-0123456789a.tmp", "file", old, false},       // one digit short
        {"vorlane-0123456789abc.tmp", "file", old, false},     // one digit more
        {"vorlane-0123456789ab.tmp.keep", "file", old, false},
        {"vorlane-0123456789ab.tmx", "file", old, false},      // the length, another ending
        {"vorlane-0123456789ab.tmP", "file", old, false},
        {"vorlane-0123456789ab.TMP", "file", old, false},
        {"vorlane-0123456789ab.tm~", "file", old, false},
        {"vorlane-0123456789ab.tm", "file", old, false},       // the ending cut short
        {"vorlane-0123456789a.tmpx", "file", old, false},      // the length, a longer ending
        {"vorlane_0123456789ab.tmp", "file", old, false},      // another last letter of the
        {"vorlane.0123456789ab.tmp", "file", old, false},      // prefix, the length kept
        {"vorlanee0123456789ab.tmp", "file", old, false},
        {"Vorlane-0123456789ab.tmp", "file", old, false},      // another first letter
        {"vorlan-00123456789ab.tmp", "file", old, false},      // a prefix a letter short
        {"vorlane-unfinished-Ab3dE5gH.video.mp4", "file", old, false}, // may be a kept video
        {"vorlane.ini", "file", old, false},
        {"target", "file", old, false},
        {"", "open", old, false}, // a replace of a running program, made old
    };
    FileReplace live;
    for (const Case& c : cases) {
        std::string path = tmp / c.name;
        std::string kind = c.kind;
        if (kind == "open") {
            ASSERT_NE(file_replace_open(live, (tmp / "list.txt").c_str()), nullptr);
            path = live.temp_path;
        } else if (kind == "file") {
            write_text(path, "left");
        } else if (kind == "link") {
            fs::create_symlink(tmp / "target", path);
        } else {
            fs::create_directory(path);
        }
        timespec times[2] = {{c.changed, 0}, {c.changed, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
    }
    EXPECT_EQ(remove_abandoned_temporaries(tmp.path.c_str(), now), 3);
    for (const Case& c : cases) {
        std::string path = std::string(c.kind) == "open" ? live.temp_path : tmp / c.name;
        SCOPED_TRACE(path);
        EXPECT_EQ(!fs::exists(fs::symlink_status(path)), c.removed);
    }
    EXPECT_EQ(file_text(tmp / "target"), "left");
    EXPECT_TRUE(file_replace_commit(live)); // the live replace was left to finish
    EXPECT_EQ(remove_abandoned_temporaries((tmp / "no such folder").c_str(), now), 0);
}

// A commit that may not replace takes only a free name: where something was put at the target
// after the temporary was made, that stays, the commit fails with EEXIST and no temporary is
// left; with nothing there it is written (the control), and a replacing commit replaces.
TEST(FileReplace, ACommitThatMayNotReplaceTakesOnlyAFreeName) {
    TempFolder tmp("vorlane_replace");
    ASSERT_FALSE(tmp.path.empty());
    struct Case {
        const char* what;
        bool put_there, replace, written;
    };
    const Case cases[] = {
        {"nothing there", false, false, true},
        {"a file put there meanwhile", true, false, false},
        {"a file put there, replaced", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string target = tmp / "take.bmp";
        std::error_code ec;
        fs::remove(target, ec);
        FileReplace replace;
        FILE* file = file_replace_open(replace, target.c_str());
        ASSERT_NE(file, nullptr);
        fputs("new", file);
        if (c.put_there) write_text(target, "my notes\n");
        errno = 0;
        EXPECT_EQ(file_replace_commit(replace, c.replace), c.written);
        if (!c.written) {
            EXPECT_EQ(errno, EEXIST);
        }
        std::ifstream in(target, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), c.written ? "new" : "my notes\n");
        EXPECT_EQ(names_in(tmp.path), std::vector<std::string>{"take.bmp"});
    }
}

// A path that ends in a slash names a folder: at a file it is "not a folder", at nothing there
// is "no folder at" its name; at a folder, or without the slash, nothing is said.
TEST(TrailingSlash, SaysWhatStandsThere) {
    TempFolder tmp("vorlane_slash");
    ASSERT_FALSE(tmp.path.empty());
    write_text(tmp / "notes.txt", "notes\n");
    ASSERT_EQ(mkdir((tmp / "folder").c_str(), 0755), 0);
    struct Case {
        std::string path;
        std::string reason; // "": none
    };
    const Case cases[] = {
        {tmp / "notes.txt/", "it is not a folder"},
        {tmp / "new.mp4/", "no folder at " + (tmp / "new.mp4")},
        {tmp / "new.mp4//", "no folder at " + (tmp / "new.mp4")},
        {tmp / "folder/", ""},
        {tmp / "notes.txt", ""},
        {tmp / "new.mp4", ""},
    };
    for (const Case& c : cases) {
        char reason[1200];
        const char* said = trailing_slash_refusal(c.path.c_str(), reason, sizeof reason);
        EXPECT_EQ(said ? said : "", c.reason) << c.path;
    }
}
