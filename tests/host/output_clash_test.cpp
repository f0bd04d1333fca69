// The judgement of an output's path by its parts (output_clash, output_judge): the ROM set's
// files by device and inode together, a name judged also before its folder is there, a relative
// name when the current folder has no name, the program's own file without /proc, paths too
// long for the run's record (also where a link leads), a name that only looks like one of the
// updater's copies, and every copy the updater's list names.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "host/host.h"
#include "host/program.h"
#include "tests/host/output_paths_support.h"
#include "tests/host/program_support.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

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
    auto h = output_paths::own_host_state();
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
    auto h = output_paths::own_host_state();
    ASSERT_EQ(derive_paths(*h, program.c_str()), nullptr);
    ASSERT_EQ(run_files_build(*h, nullptr), nullptr);
    for (const Case& c : cases)
        EXPECT_STREQ(output_clash(*h, c.path.c_str(), ProgramOutput::picture), c.reason)
            << c.path;
}

// A relative name is judged from the current folder: when that folder cannot be named (it was
// removed), a relative output is refused with the reason, and an absolute one is judged as ever.
TEST(OutputClash, ARelativeNameIsRefusedWhenTheCurrentFolderHasNoName) {
    TempFolder tmp("vorlane_clash");
    ASSERT_FALSE(tmp.path.empty());
    std::string program = tmp / "program", gone = tmp / "gone";
    ASSERT_EQ(mkdir(program.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(gone.c_str(), 0755), 0);
    auto h = output_paths::own_host_state();
    ASSERT_EQ(derive_paths(*h, program.c_str()), nullptr);
    ASSERT_EQ(run_files_build(*h, nullptr), nullptr);
    std::string here = fs::current_path();
    ASSERT_EQ(chdir(gone.c_str()), 0);
    rmdir(gone.c_str());
    const char* relative = output_clash(*h, "take.bmp", ProgramOutput::picture);
    std::string said = relative ? relative : "";
    const char* absolute = output_clash(*h, (tmp / "take.bmp").c_str(), ProgramOutput::picture);
    EXPECT_EQ(chdir(here.c_str()), 0);
    EXPECT_EQ(said, "it is a relative name and the current folder cannot be named (No such "
                    "file or directory)");
    EXPECT_STREQ(absolute, nullptr);
}

namespace {

// A system without /proc: the program's own file cannot be read from it.
bool no_proc(char* path, size_t size) {
    if (size) path[0] = 0;
    return false;
}

} // namespace

// Without /proc the program's own file is the one it was started by (a link to it followed);
// when that names nothing either, no output is written, since none can be told apart from it.
TEST(OutputClash, WithoutProcTheProgramIsThePathItWasStartedBy) {
    TempFolder tmp("vorlane_clash");
    ASSERT_FALSE(tmp.path.empty());
    std::string program = tmp / "program", exe = program + "/vorlane", link = tmp / "run";
    ASSERT_EQ(mkdir(program.c_str(), 0755), 0);
    write_text(exe, "#!/bin/sh\n");
    ASSERT_EQ(chmod(exe.c_str(), 0755), 0);
    ASSERT_EQ(symlink(exe.c_str(), link.c_str()), 0);
    struct Case {
        const char* what;
        std::string started_as, path;
        const char* reason;
    };
    const char* own = "it is the program's own file";
    const char* unnamed =
        "the program's own file cannot be named, so nothing can be told apart from it";
    const Case cases[] = {
        {"started by its path", exe, exe, own},
        {"started through a link", link, exe, own},
        {"started through a link, another file", link, tmp / "take.bmp", nullptr},
        {"started by a name of nothing", tmp / "nothing", tmp / "take.bmp", unnamed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto h = output_paths::own_host_state();
        ASSERT_EQ(derive_paths(*h, program.c_str()), nullptr);
        ASSERT_EQ(run_files_build(*h, c.started_as.c_str(), no_proc), nullptr);
        EXPECT_STREQ(output_clash(*h, c.path.c_str(), ProgramOutput::picture), c.reason);
    }
}

// A path of the run's files is kept whole or the start-up refused: a cut one would name another
// file. The longest that fits is kept (the control).
TEST(OutputClash, APathTooLongForTheRecordIsRefused) {
    TempFolder tmp("vorlane_clash");
    ASSERT_FALSE(tmp.path.empty());
    auto h = output_paths::own_host_state();
    ASSERT_EQ(derive_paths(*h, tmp.path.c_str()), nullptr);
    std::string fits = "/" + std::string(1098, 'a'), over = fits + "a";
    h->options.inputs_path = fits.c_str();
    EXPECT_EQ(run_files_build(*h, nullptr), nullptr);
    h->options.inputs_path = over.c_str();
    const char* error = run_files_build(*h, nullptr);
    EXPECT_STREQ(error, ("the path " + over + " is too long (at most 1099 characters)").c_str());
}
namespace {

// Makes the folders of `folder` (absolute, below `from`, which is there), one name at a time.
bool make_folders(const std::string& from, const std::string& folder) {
    for (size_t at = folder.find('/', from.size() + 1); ; at = folder.find('/', at + 1)) {
        std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        if (at == std::string::npos) return true;
    }
}

// `length` characters of folder names below `from` ("/" and names of up to 200 letters).
std::string folder_of_length(const std::string& from, size_t length) {
    std::string folder = from;
    while (folder.size() < length) {
        size_t part = std::min<size_t>(200, length - folder.size() - 1);
        if (part == 0) part = 1, folder.pop_back(); // never a name of no letters
        folder += "/" + std::string(part, 'd');
    }
    return folder;
}

} // namespace

// A link is judged by the whole name it leads to: one too long for the run's record is refused
// as the start-up refuses a path too long, never cut (a cut name is another file, or none): also
// when its folder alone is that long. The longest that fits is judged and put (the control).
TEST(OutputClash, ALinkToAPathTooLongForTheRecordIsRefused) {
    TempFolder tmp("vorlane_clash");
    ASSERT_FALSE(tmp.path.empty());
    auto h = output_paths::own_host_state();
    ASSERT_EQ(derive_paths(*h, tmp.path.c_str()), nullptr);
    ASSERT_EQ(run_files_build(*h, nullptr), nullptr);
    struct Case {
        const char* what;
        size_t folder, whole; // the lengths of the link's target and its folder
        bool fits;
    };
    const Case cases[] = {
        {"a target of 1,099 characters", 1090, 1099, true},
        {"a target of 1,100 characters", 1090, 1100, false},
        {"a target in a folder of 1,100 characters", 1100, 1110, false},
    };
    std::string link = tmp / "take.bmp";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string folder = folder_of_length(tmp.path, c.folder);
        ASSERT_EQ(folder.size(), c.folder);
        ASSERT_TRUE(make_folders(tmp.path, folder));
        std::string target = folder + "/" + std::string(c.whole - c.folder - 1, 't');
        ASSERT_EQ(target.size(), c.whole);
        fs::remove(link);
        ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
        std::string too_long =
            "the path " + target + " is too long (at most 1099 characters)";
        const char* judged = output_judge(*h, link.c_str(), ProgramOutput::picture);
        EXPECT_EQ(judged ? judged : "", c.fits ? "" : too_long);
        if (!c.fits) continue;
        bool replace = true;
        EXPECT_STREQ(output_judged_again(*h, ProgramOutput::picture, replace), nullptr);
        EXPECT_FALSE(replace);
        EXPECT_EQ(output_target(*h, ProgramOutput::picture), target);
    }
}

// Links whose names add up past what the system can name (three links, each 1,500 characters
// of "a/../" before the next one's name) are refused as a path too long, the path named by its
// first 1,200 characters and "..." so that the reason stays whole.
TEST(OutputClash, ALinkToANameOfThousandsOfCharactersIsNamedCut) {
    TempFolder tmp("vorlane_clash");
    ASSERT_FALSE(tmp.path.empty());
    auto h = output_paths::own_host_state();
    ASSERT_EQ(derive_paths(*h, tmp.path.c_str()), nullptr);
    ASSERT_EQ(run_files_build(*h, nullptr), nullptr);
    ASSERT_EQ(mkdir((tmp / "a").c_str(), 0755), 0);
    std::string back;
    for (int i = 0; i < 300; ++i) back += "a/../";
    ASSERT_EQ(symlink((back + "second").c_str(), (tmp / "take.bmp").c_str()), 0);
    ASSERT_EQ(symlink((back + "third").c_str(), (tmp / "second").c_str()), 0);
    ASSERT_EQ(symlink((back + "end.bmp").c_str(), (tmp / "third").c_str()), 0);
    std::string reached = tmp / (back + back + back + "end.bmp");
    ASSERT_GT(reached.size(), 4500u);
    std::string expected = "the path " + reached.substr(0, 1200) +
                           "... is too long (at most 1099 characters)";
    const char* judged = output_judge(*h, (tmp / "take.bmp").c_str(), ProgramOutput::picture);
    EXPECT_EQ(judged ? judged : "", expected);
}

// A name beside a file of the program's folder with the updater's ending is the updater's copy
// only when the last update's list (update_old.txt) names it; else the judgement says it only
// looks like one, and of which file. Without the file beside it, it is no copy (the control).
TEST(OutputClash, ANameOnlyLooksLikeTheUpdatersCopy) {
    TempFolder tmp("vorlane_clash");
    ASSERT_FALSE(tmp.path.empty());
    write_text(tmp / "notes.txt", "Things to try:\nthe third stage\n");
    struct Case {
        const char* what;
        const char* name;
        bool listed; // update_old.txt names notes.txt
        const char* reason;
    };
    const Case cases[] = {
        {"no update ran", "notes.txt.old", false, "it is named as the updater's copy of notes.txt"},
        {"the update listed it", "notes.txt.old", true,
         "it is the updater's copy of a replaced file"},
        {"no file beside it", "diary.txt.old", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        fs::remove(tmp / "update_old.txt", ec);
        if (c.listed) write_text(tmp / "update_old.txt", "vorlane\nnotes.txt\n");
        auto h = output_paths::own_host_state();
        ASSERT_EQ(derive_paths(*h, tmp.path.c_str()), nullptr);
        ASSERT_EQ(run_files_build(*h, nullptr), nullptr);
        EXPECT_STREQ(output_clash(*h, (tmp / c.name).c_str(), ProgramOutput::picture), c.reason);
    }
}

// The updater's list of replaced files is read as the updater reads it: every copy it names is
// in the record, however many; a name whose copy's path does not fit the record is left out,
// and the run goes on (the updater cannot name that copy either); a line longer than the
// updater takes names nothing. The controls: a copy at the longest path that fits, and a line
// of the longest length the updater takes, are judged.
TEST(OutputClash, EveryCopyTheUpdatersListNamesIsJudged) {
    TempFolder tmp("vorlane_clash");
    ASSERT_FALSE(tmp.path.empty());
    // A program folder deep enough for a listed name to pass the record's 1,099 characters.
    std::string base = tmp.path + "/" + std::string(250, 'p') + "/" + std::string(250, 'q') +
                       "/" + std::string(100, 'r');
    std::error_code ec;
    fs::create_directories(base, ec);
    ASSERT_FALSE(ec);
    auto h = output_paths::own_host_state();
    ASSERT_EQ(derive_paths(*h, base.c_str()), nullptr);
    size_t room = 1099 - base.size() - 1 - 4; // the longest name: "/" before it, ".old" after
    ASSERT_LT(room, 511u);
    auto name_of_length = [](size_t n, char c) {
        std::string name;
        while (name.size() + 1 < n)
            name += std::string(std::min<size_t>(200, n - name.size() - 1), c) + "/";
        name += std::string(n - name.size(), c);
        return name;
    };
    std::string longest = name_of_length(room, 'l'), over = name_of_length(room + 1, 'o');
    std::string widest = name_of_length(511, 'w'), wider = name_of_length(512, 'x');
    std::string list = over + "\n" + longest + "\n";
    for (int i = 0; i < 100; ++i) list += "sub/copy" + std::to_string(i) + "\n";
    write_text(base + "/update_old.txt", list);
    const char* error = run_files_build(*h, nullptr);
    EXPECT_STREQ(error ? error : "", "");
    const char* copy = "it is the updater's copy of a replaced file";
    for (int i : {0, 60, 99}) {
        std::string at = base + "/sub/copy" + std::to_string(i) + ".old";
        const char* reason = output_clash(*h, at.c_str(), ProgramOutput::picture);
        EXPECT_STREQ(reason ? reason : "", copy) << i;
    }
    std::string at = base + "/" + longest + ".old";
    const char* reason = output_clash(*h, at.c_str(), ProgramOutput::picture);
    EXPECT_STREQ(reason ? reason : "", copy) << "the longest that fits";
    // Lines of the longest length the updater takes and one more, under a short folder.
    auto short_base = output_paths::own_host_state();
    ASSERT_EQ(derive_paths(*short_base, tmp.path.c_str()), nullptr);
    write_text(tmp / "update_old.txt", widest + "\n" + wider + "\n");
    EXPECT_EQ(run_files_build(*short_base, nullptr), nullptr);
    at = tmp / (widest + ".old");
    reason = output_clash(*short_base, at.c_str(), ProgramOutput::picture);
    EXPECT_STREQ(reason ? reason : "", copy) << "511 characters";
    at = tmp / (wider + ".old");
    reason = output_clash(*short_base, at.c_str(), ProgramOutput::picture);
    EXPECT_STREQ(reason ? reason : "", "") << "512 characters";
}
