// Putting staged files in place with ".old" copies and roll-back, removing the ".old" files
// at the next start, and starting the installed program again.
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "platform/process.h"
#include "tests/support/bounded_child.h"
#include "tests/support/capture.h"
#include "tests/updater/updater_support.h"

namespace {

class InstallTest : public ProgramFolderTest {
  protected:
    // Stages the package and marks it ready, as the download thread does.
    void stage(const std::vector<ZipMember>& members) {
        ASSERT_TRUE(unpack(zip_archive(members)));
        SDL_AtomicSet(&updater_record.state, updater_ready);
    }
    static ZipMember file(const std::string& name, const std::string& data) {
        ZipMember m;
        m.name = name;
        m.data = bytes_of(data);
        m.method = 0;
        return m;
    }
    std::string list() const { return read_text(folder + "update_old.txt"); }
};

TEST_F(InstallTest, ReplacesAndAddsFiles) {
    write_text(folder + "vorlane", "old program");
    write_text(folder + "vorlane.old", "from an earlier update");
    write_text(folder + "update_old.txt", "vorlane\n"); // its removal is still due
    stage({file("pkg-2/vorlane", "new program"), file("pkg-2/data/new.txt", "added")});
    ASSERT_TRUE(updater_install());
    EXPECT_TRUE(updater_record.installed);
    EXPECT_EQ(read_text(folder + "vorlane"), "new program");
    EXPECT_EQ(read_text(folder + "vorlane.old"), "old program");
    EXPECT_EQ(read_text(folder + "data/new.txt"), "added");
    EXPECT_FALSE(exists(folder + "data/new.txt.old"));
    EXPECT_EQ(list(), "vorlane\n"); // only replaced files are listed
    EXPECT_FALSE(exists(folder + "update_new"));
    // The running executable's path was taken.
    char own[1200];
    ASSERT_TRUE(program_own_path(own, sizeof own));
    EXPECT_STREQ(updater_record.module_path, own);

    // The next start deletes the listed ".old" files and the list.
    updater_reset();
    updater_cleanup_old(folder.c_str());
    EXPECT_FALSE(exists(folder + "vorlane.old"));
    EXPECT_FALSE(exists(folder + "update_old.txt"));
    EXPECT_EQ(read_text(folder + "vorlane"), "new program");
}

// A ".old" file that no update listed is the player's own: it is never removed. Beside a file
// to replace it stops the installation, which rolls back what it moved before; beside a file
// the update adds it plays no part. A listed one, an earlier update's, is replaced.
TEST_F(InstallTest, APlayersOwnOldFileIsNeverRemoved) {
    struct Case {
        const char* what;
        bool replaced; // "two" is there before the update
        bool listed;   // "two.old" is listed in update_old.txt
        bool installs;
    } cases[] = {
        {"an earlier update's .old beside a replaced file", true, true, true},
        {"a player's .old beside a replaced file", true, false, false},
        {"a player's .old beside an added file", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_text(folder + "one", "old 1");
        if (c.replaced) write_text(folder + "two", "old 2");
        write_text(folder + "two.old", "the player's notes");
        if (c.listed) write_text(folder + "update_old.txt", "two\n");
        stage({file("one", "new 1"), file("two", "new 2")});
        EXPECT_EQ(updater_install(), c.installs);
        EXPECT_EQ(read_text(folder + "one"), c.installs ? "new 1" : "old 1");
        EXPECT_EQ(read_text(folder + "two"), c.installs ? "new 2" : "old 2");
        std::string old_two = c.installs && c.replaced ? "old 2" : "the player's notes";
        EXPECT_EQ(read_text(folder + "two.old"), old_two);
        // A rolled-back installation leaves nothing listed: "one" is back under its name.
        EXPECT_EQ(list(), c.installs ? c.replaced ? "two\none\n" : "one\n" : "");
        EXPECT_EQ(exists(folder + "update_old.txt"), c.installs);
        for (const char* name : {"one", "one.old", "two", "two.old", "update_new",
                                 "update_old.txt"})
            std::filesystem::remove_all(folder + name);
        updater_reset();
        snprintf(updater_record.program_folder, sizeof updater_record.program_folder, "%s",
                 folder.c_str());
    }
}

TEST_F(InstallTest, OnlyWhenReady) {
    write_text(folder + "a", "old");
    ASSERT_TRUE(unpack(zip_archive({file("a", "new")})));
    for (int state : {updater_idle, updater_available, updater_downloading, updater_error}) {
        SDL_AtomicSet(&updater_record.state, state);
        EXPECT_FALSE(updater_install());
        EXPECT_EQ(updater_state(), state);
    }
    EXPECT_EQ(read_text(folder + "a"), "old");
}

TEST_F(InstallTest, UnreadableTargetIsStillMovedAside) {
    // A link to nothing cannot be opened, but it exists and is kept for a roll-back.
    ASSERT_EQ(symlink("nowhere", (folder + "tool").c_str()), 0);
    stage({file("tool", "new tool")});
    ASSERT_TRUE(updater_install());
    EXPECT_EQ(read_text(folder + "tool"), "new tool");
    char target[64] = {};
    EXPECT_EQ(readlink((folder + "tool.old").c_str(), target, sizeof target - 1), 7);
    EXPECT_STREQ(target, "nowhere");
    EXPECT_EQ(list(), "tool\n");
}

TEST_F(InstallTest, FailedMoveRollsBack) {
    write_text(folder + "one", "old 1");
    write_text(folder + "two", "old 2");
    write_text(folder + "three", "old 3");
    ASSERT_EQ(mkdir((folder + "empty").c_str(), 0755), 0);
    stage({file("one", "new 1"), file("fresh", "new fresh"), file("new/deep/x", "new x"),
           file("new/y", "new y"), file("empty/z", "new z"), file("two", "new 2"),
           file("three", "new 3"), file("four", "new 4"), file("late/w", "new w")});
    // The third replaced file's staged copy is gone, so its move fails.
    ASSERT_EQ(unlink((folder + "update_new/three").c_str()), 0);
    EXPECT_FALSE(updater_install());
    EXPECT_EQ(updater_state(), updater_error);
    EXPECT_FALSE(updater_record.installed);
    EXPECT_EQ(read_text(folder + "one"), "old 1");
    EXPECT_EQ(read_text(folder + "two"), "old 2");
    EXPECT_EQ(read_text(folder + "three"), "old 3");
    EXPECT_FALSE(exists(folder + "one.old"));
    EXPECT_FALSE(exists(folder + "three.old"));
    // The added files go, and so do the folders made for them; a folder that was there stays.
    EXPECT_FALSE(exists(folder + "fresh"));
    EXPECT_FALSE(exists(folder + "new"));
    EXPECT_FALSE(exists(folder + "empty/z"));
    EXPECT_TRUE(std::filesystem::is_directory(folder + "empty"));
    EXPECT_FALSE(exists(folder + "four"));
    EXPECT_FALSE(exists(folder + "late"));
    EXPECT_EQ(read_text(folder + "update_new/four"), "new 4"); // not moved: still staged
    // Every replaced file is back: none is left to remove, so no list is left either.
    EXPECT_FALSE(exists(folder + "update_old.txt"));
}

// After a roll-back the list names only the ".old" files still to remove: those of earlier
// updates the installation did not reach. A ".old" file the player makes later under a name
// the installation had moved aside survives the next start; beside an installed update's
// files, the update's own ".old" files go.
TEST_F(InstallTest, ARolledBackInstallationListsOnlyWhatIsLeftToRemove) {
    struct Case {
        const char* what;
        const char* listed;   // update_old.txt before the installation ("": none)
        bool fails;           // "two"'s staged copy is gone, so its move fails
        const char* list;     // update_old.txt after it ("": none)
    } cases[] = {
        {"an installation that completes", "", false, "one\ntwo\nlate\n"},
        {"nothing listed before", "", true, ""},
        {"an earlier update's .old the installation replaced", "one\n", true, ""},
        {"an earlier update's .old it did not reach", "late\n", true, "late\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"one", "two", "late"}) write_text(folder + name, "old");
        std::string listed = c.listed;
        if (!listed.empty()) {
            write_text(folder + "update_old.txt", listed);
            listed.pop_back();
            write_text(folder + listed + ".old", "from an earlier update");
        }
        stage({file("one", "new 1"), file("two", "new 2"), file("late", "new late")});
        if (c.fails) {
            ASSERT_EQ(unlink((folder + "update_new/two").c_str()), 0);
        }
        EXPECT_EQ(updater_install(), !c.fails);
        EXPECT_EQ(list(), c.list);
        EXPECT_EQ(exists(folder + "update_old.txt"), c.list[0] != 0);
        // The player keeps copies of their own under the free ".old" names.
        std::vector<std::string> players;
        for (const char* name : {"one", "two"})
            if (!exists(folder + name + ".old")) {
                write_text(folder + name + ".old", "the player's copy");
                players.push_back(name);
            }
        EXPECT_EQ(players.size(), c.fails ? 2u : 0u);
        updater_reset();
        updater_cleanup_old(folder.c_str());
        for (const std::string& name : players)
            EXPECT_EQ(read_text(folder + name + ".old"), "the player's copy") << name;
        if (!c.fails) {
            EXPECT_FALSE(exists(folder + "one.old"));
            EXPECT_FALSE(exists(folder + "two.old"));
        }
        EXPECT_FALSE(exists(folder + "late.old")); // an earlier update's goes at the next start
        EXPECT_FALSE(exists(folder + "update_old.txt"));
        for (const char* name : {"one", "one.old", "two", "two.old", "late", "late.old",
                                 "update_new", "update_old.txt"})
            std::filesystem::remove_all(folder + name);
        updater_reset();
        snprintf(updater_record.program_folder, sizeof updater_record.program_folder, "%s",
                 folder.c_str());
    }
}

// The file that fails is one the update adds: the folders made for it go with the files added
// before it. With its staged copy there, the same package installs.
TEST_F(InstallTest, AFailedAddedFileLeavesNoFolderMadeForIt) {
    for (bool fails : {true, false}) {
        write_text(folder + "one", "old 1");
        stage({file("one", "new 1"), file("added", "new a"), file("sub/dir/f", "new f")});
        if (fails) {
            ASSERT_EQ(unlink((folder + "update_new/sub/dir/f").c_str()), 0);
        }
        EXPECT_EQ(updater_install(), !fails) << fails;
        EXPECT_EQ(read_text(folder + "one"), fails ? "old 1" : "new 1") << fails;
        EXPECT_EQ(exists(folder + "added"), !fails) << fails;
        EXPECT_EQ(exists(folder + "sub"), !fails) << fails;
        if (!fails) {
            EXPECT_EQ(read_text(folder + "sub/dir/f"), "new f");
        }
        for (const char* name : {"one.old", "added", "sub", "update_new", "update_old.txt"})
            std::filesystem::remove_all(folder + name);
    }
}

TEST_F(InstallTest, UnmovableTargetStopsInstallation) {
    write_text(folder + "one", "old 1");
    write_text(folder + "two", "old 2");
    // "two.old" is a folder with a file in it: neither deleted nor replaced by a rename.
    ASSERT_EQ(mkdir((folder + "two.old").c_str(), 0755), 0);
    write_text(folder + "two.old/x", "x");
    stage({file("one", "new 1"), file("two", "new 2")});
    EXPECT_FALSE(updater_install());
    EXPECT_EQ(read_text(folder + "one"), "old 1");
    EXPECT_EQ(read_text(folder + "two"), "old 2");
    EXPECT_EQ(read_text(folder + "update_new/two"), "new 2");
}

TEST_F(InstallTest, UnwritableListMovesNothing) {
    write_text(folder + "a", "old");
    ASSERT_EQ(mkdir((folder + "update_old.txt").c_str(), 0755), 0);
    stage({file("a", "new")});
    EXPECT_FALSE(updater_install());
    EXPECT_EQ(updater_state(), updater_error);
    EXPECT_EQ(read_text(folder + "a"), "old");
    EXPECT_EQ(read_text(folder + "update_new/a"), "new");
}

// A link standing at the list's name is never written through: the installation moves nothing
// and the file the link names keeps its text. Without the link the same files install.
TEST_F(InstallTest, ALinkAtTheListMovesNothingAndIsNotWrittenThrough) {
    for (bool link : {true, false}) {
        write_text(folder + "a", "old");
        write_text(folder + "elsewhere", "kept");
        std::filesystem::remove(folder + "update_old.txt");
        if (link) {
            ASSERT_EQ(symlink((folder + "elsewhere").c_str(), (folder + "update_old.txt").c_str()),
                      0);
        }
        stage({file("a", "new")});
        EXPECT_EQ(updater_install(), !link) << link;
        EXPECT_EQ(read_text(folder + "a"), link ? "old" : "new") << link;
        EXPECT_EQ(read_text(folder + "elsewhere"), "kept") << link;
        if (!link) {
            EXPECT_EQ(list(), "a\n");
        }
        std::filesystem::remove(folder + "a.old");
        std::filesystem::remove(folder + "update_old.txt");
    }
}

// A link in the program's folders where the update's files go (a "rom" folder that is a link
// to the player's collection) takes none of them: the installation is refused with the reason
// before anything moves, and the collection and the program's files stay as they were. A link
// in the staging folder is refused the same way. With real folders there the same package
// installs.
TEST_F(InstallTest, NothingIsInstalledThroughALinkInTheProgramsFolders) {
    struct Case {
        const char* what;
        const char* link; // the folder made a link to the collection; "": none
        const char* said; // the reason, after "update failed: "
    };
    const Case cases[] = {
        {"real folders", "", ""},
        {"the rom folder is a link", "rom", "cannot install rom/deep/x.bin: rom is a link"},
        {"a folder below it is a link", "rom/deep",
         "cannot install rom/deep/x.bin: rom/deep is a link"},
        {"a staging folder is a link", "update_new/rom/deep",
         "cannot install update_new/rom/deep/x.bin: update_new/rom/deep is a link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder collection("updater_collection");
        write_text(collection / "x.bin", "the player's own");
        write_text(collection / "x.bin.old", "the player's old one");
        write_text(folder + "vorlane", "old program");
        std::filesystem::create_directories(folder + "rom/deep");
        write_text(folder + "rom/deep/x.bin", "old x");
        stage({file("vorlane", "new program"), file("rom/deep/x.bin", "new x")});
        std::string link = c.link;
        if (!link.empty()) {
            std::filesystem::remove_all(folder + link);
            ASSERT_EQ(symlink(collection.path.c_str(), (folder + link).c_str()), 0);
        }
        capture_stderr();
        bool installed = updater_install();
        std::string said = captured_stderr();
        EXPECT_EQ(read_text(collection / "x.bin"), "the player's own");
        EXPECT_EQ(read_text(collection / "x.bin.old"), "the player's old one");
        if (link.empty()) {
            EXPECT_TRUE(installed);
            EXPECT_EQ(said, "");
            EXPECT_EQ(read_text(folder + "vorlane"), "new program");
            EXPECT_EQ(read_text(folder + "rom/deep/x.bin"), "new x");
            EXPECT_EQ(list(), "vorlane\nrom/deep/x.bin\n");
        } else {
            EXPECT_FALSE(installed);
            EXPECT_EQ(updater_state(), updater_error);
            EXPECT_EQ(said, "vorlane: update failed: " + std::string(c.said) + "\n");
            EXPECT_STREQ(updater_failure(), c.said);
            // As it was: nothing moved aside or listed, the staged files still staged.
            EXPECT_EQ(read_text(folder + "vorlane"), "old program");
            EXPECT_FALSE(exists(folder + "vorlane.old"));
            EXPECT_FALSE(exists(folder + "update_old.txt"));
            EXPECT_EQ(read_text(folder + "update_new/vorlane"), "new program");
        }
        for (const char* name : {"vorlane", "vorlane.old", "rom", "update_new", "update_old.txt"})
            std::filesystem::remove_all(folder + name);
        updater_reset();
        snprintf(updater_record.program_folder, sizeof updater_record.program_folder, "%s",
                 folder.c_str());
    }
}

// The clean-up at the next start never deletes through a link: a listed name whose way leads
// through one names nothing of the program's, and is dropped from the list. Through a real
// folder the listed ".old" file goes.
TEST_F(InstallTest, CleanupDeletesNothingThroughALink) {
    for (bool link : {false, true}) {
        SCOPED_TRACE(link ? "rom is a link" : "rom is a folder");
        TempFolder collection("updater_collection");
        write_text(collection / "x.bin.old", "the player's own");
        if (link) {
            ASSERT_EQ(symlink(collection.path.c_str(), (folder + "rom").c_str()), 0);
        } else {
            ASSERT_EQ(mkdir((folder + "rom").c_str(), 0755), 0);
            write_text(folder + "rom/x.bin.old", "replaced");
        }
        write_text(folder + "update_old.txt", "rom/x.bin\n");
        updater_cleanup_old(folder.c_str());
        EXPECT_EQ(read_text(collection / "x.bin.old"), "the player's own");
        if (!link) {
            EXPECT_FALSE(exists(folder + "rom/x.bin.old"));
        }
        EXPECT_FALSE(exists(folder + "update_old.txt")); // the line is done with either way
        std::filesystem::remove_all(folder + "rom");
    }
}

TEST_F(InstallTest, CleanupSkipsUnsafeLinesAndKeepsWhatStays) {
    TempFolder outside("updater_outside");
    write_text(outside / "x.old", "outside");
    write_text(folder + "gone.old", "1");
    ASSERT_EQ(mkdir((folder + "sub").c_str(), 0755), 0);
    write_text(folder + "sub/lib.old", "2");
    // A folder cannot be deleted as a file: it stays, and its name stays listed.
    ASSERT_EQ(mkdir((folder + "busy.old").c_str(), 0755), 0);
    write_text(folder + "busy.old/f", "3");
    std::string escape = "../" + outside.path.substr(outside.path.rfind('/') + 1) + "/x";
    write_text(folder + "update_old.txt", "gone\r\n" + escape + "\nc:x\n/abs\n\nsub\\lib\nbusy\n" +
                                              "missing\n" + std::string(600, 'y') + "\n");
    updater_cleanup_old(folder.c_str());
    EXPECT_FALSE(exists(folder + "gone.old"));
    EXPECT_FALSE(exists(folder + "sub/lib.old"));
    EXPECT_TRUE(exists(folder + "busy.old/f"));
    EXPECT_EQ(read_text(outside / "x.old"), "outside");
    EXPECT_EQ(list(), "busy\n");

    // Once it is gone, the list goes too.
    std::filesystem::remove_all(folder + "busy.old");
    updater_cleanup_old(folder.c_str());
    EXPECT_FALSE(exists(folder + "update_old.txt"));
    updater_cleanup_old(folder.c_str()); // no list: nothing happens
}

// The list's lines are taken up to 511 characters: a copy named by a line of that length is
// removed, one named by a line a character longer stays (a part of the line would name
// another file), and so does the copy that the longer line's first 511 characters name when
// only the longer line lists it.
TEST_F(InstallTest, CleanupTakesListLinesOfUpTo511Characters) {
    std::string folders = std::string(200, 'a') + "/" + std::string(200, 'b');
    std::string longest = folders + "/" + std::string(511 - folders.size() - 1, 'c');
    std::string longer = longest + "d";
    ASSERT_EQ(longest.size(), 511u);
    struct Case {
        const char* what;
        std::string list;
        bool longest_stays, longer_stays;
    } cases[] = {
        {"both listed", longest + "\n" + longer + "\r\n", false, true},
        {"the longer alone", longer + "\n", true, true},
        {"the longest alone", longest + "\n", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(std::filesystem::create_directories(folder + folders));
        write_text(folder + longest + ".old", "1");
        write_text(folder + longer + ".old", "2");
        write_text(folder + "update_old.txt", c.list);
        updater_cleanup_old(folder.c_str());
        EXPECT_EQ(exists(folder + longest + ".old"), c.longest_stays);
        EXPECT_EQ(exists(folder + longer + ".old"), c.longer_stays);
        EXPECT_FALSE(exists(folder + "update_old.txt"));
        std::filesystem::remove_all(folder + std::string(200, 'a'));
        std::filesystem::remove(folder + "update_old.txt");
    }
}

TEST_F(InstallTest, RelaunchPassesTheSameArguments) {
    // The package brings the program, which must be able to run once installed.
    std::string helper = read_text(RECORD_ARGUMENTS_PROGRAM);
    ASSERT_FALSE(helper.empty());
    ZipMember program = file("pkg/vorlane", helper);
    program.unix_mode = 0100755;
    write_text(folder + "vorlane", "old program");
    stage({program});
    ASSERT_TRUE(updater_install());
    EXPECT_EQ(mode_of(folder + "vorlane"), 0755u);
    // Installed here as the running program.
    snprintf(updater_record.module_path, sizeof updater_record.module_path, "%svorlane",
             folder.c_str());

    std::vector<std::string> args = {"vorlane", folder + "args.bin", "two words", "say \"hi\"",
                                     "back\\slash", "", "--settings", "a b.ini"};
    EXPECT_EQ(relaunch_and_record(args), recorded(args));
}

TEST_F(InstallTest, NoRelaunchWithoutInstallation) {
    std::string name = "vorlane";
    char* argv[] = {name.data(), nullptr};
    EXPECT_FALSE(relaunch_program(argv));
    updater_record.installed = true; // but no program path
    EXPECT_FALSE(relaunch_program(argv));
}

} // namespace

TEST_F(InstallTest, ARewrittenListSurvivesAFullDisk) {
    struct Case {
        const char* what;
        bool full;
    };
    for (const Case& c : {Case{"room enough", false}, Case{"the disk is full", true}}) {
        SCOPED_TRACE(c.what);
        // Two files stay (folders cannot be deleted as files), one goes.
        const std::string kept_name = "busy_" + std::string(200, 'k');
        for (const std::string& name : {kept_name, std::string("other")}) {
            ASSERT_EQ(mkdir((folder + name + ".old").c_str(), 0755), 0);
            write_text(folder + name + ".old/f", "x");
        }
        write_text(folder + "gone.old", "1");
        std::string old_list = "gone\n" + kept_name + "\nother\n";
        write_text(folder + "update_old.txt", old_list);
        int code = run_in_bounded_child([&] {
            if (c.full) {
                // No file may grow past 100 bytes, as on a disk that is full.
                signal(SIGXFSZ, SIG_IGN);
                rlimit limit = {100, 100};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            updater_cleanup_old(folder.c_str());
            return 0;
        });
        EXPECT_EQ(code, 0);
        EXPECT_FALSE(exists(folder + "gone.old"));
        // The old list, names of gone files and all, rather than a cut one.
        EXPECT_EQ(list(), c.full ? old_list : kept_name + "\nother\n");
        for (const auto& e : std::filesystem::directory_iterator(folder))
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
        for (const std::string& name : {kept_name, std::string("other")})
            std::filesystem::remove_all(folder + name + ".old");
        std::filesystem::remove(folder + "update_old.txt");
    }
}
