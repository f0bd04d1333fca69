// Searching archives and folders, loose files, and the synthetic set writer.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <utility>

#include "tests/host/file_state.h"
#include "tests/romset/romset_test_util.h"
#include "tests/support/bounded_child.h"
#include "tests/support/capture.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

std::vector<std::pair<std::string, int>> places;
void record_place(const char* place, int stored) {
    places.emplace_back(place, stored);
}

class SearchTest : public RomSetTest {
  protected:
    void SetUp() override {
        RomSetTest::SetUp();
        ASSERT_FALSE(tmp.path.empty());
        places.clear();
    }
    // rom_set_search, noting each place it reads in `places`.
    int search_noting_places(const std::string& path) {
        return rom_set_search_reporting(set, path.c_str(), record_place);
    }
    void loose(const std::string& folder, int row, const std::string& name = "") {
        fs::create_directories(folder);
        ASSERT_EQ(write_file(folder + "/" + (name.empty() ? rom_image_table[row].member : name),
                             test_images()[row]),
                  "");
    }
    void archive(const std::string& path, std::initializer_list<int> rows) {
        std::vector<ZipMember> members;
        for (int row : rows) {
            ZipMember m;
            m.name = rom_image_table[row].member;
            m.data = test_images()[row];
            m.method = row % 2 ? 8 : 0;
            members.push_back(m);
        }
        ASSERT_EQ(write_file(path, zip_archive(members)), "");
    }
    std::array<std::vector<uint8_t>, 10> expected_regions(const SyntheticSetOptions& o) {
        std::array<std::vector<uint8_t>, 10> r;
        EXPECT_EQ(synthetic_regions(o, r), "");
        return r;
    }
    void expect_regions(const std::array<std::vector<uint8_t>, 10>& expected) {
        for (int r = 0; r < rom_region_count; ++r)
            EXPECT_EQ(memcmp(rom_set_region(set, r), expected[r].data(), rom_region_sizes[r]), 0)
                << r;
    }
    TempFolder tmp;
};

TEST_F(SearchTest, ArchiveThenSetFolderPerSetThenLooseFiles) {
    // Images that lie in several places count only for the first place searched.
    archive(tmp / "vorlane.zip", {0, 1, 21});
    loose(tmp / "vorlane", 2);
    loose(tmp / "vorlane", 21); // already taken from vorlane.zip
    loose(tmp / "vorlane", 6);
    archive(tmp / "skyrondo.zip", {6, 7}); // 6 already taken from the vorlane folder
    loose(tmp / "skyrondo", 8);
    loose(tmp / "skyrondo", 7); // already taken from skyrondo.zip
    loose(tmp.path, 9);
    loose(tmp.path, 8); // already taken from the skyrondo folder
    EXPECT_EQ(search_noting_places(tmp.path), 8);
    std::vector<std::pair<std::string, int>> expected = {{tmp / "vorlane.zip", 3},
                                                         {tmp / "vorlane", 2},
                                                         {tmp / "skyrondo.zip", 1},
                                                         {tmp / "skyrondo", 1},
                                                         {tmp.path, 1}};
    EXPECT_EQ(places, expected);
    for (int row : {0, 1, 2, 6, 7, 8, 9, 21})
        EXPECT_EQ(set.found[row], 1) << row;
    EXPECT_EQ(rom_set_missing(set, nullptr, 0), 14);
}

// Each row found names the file its image was read from and that file's folder, by device and
// inode number: an image that lies in several places names the first one searched, and a row
// not found names nothing.
TEST_F(SearchTest, EachRowNamesTheFileItsImageWasReadFrom) {
    archive(tmp / "vorlane.zip", {0, 21});
    loose(tmp / "vorlane", 21); // already taken from vorlane.zip
    loose(tmp / "vorlane", 2);
    loose(tmp.path, 9);
    EXPECT_EQ(rom_set_search(set, tmp.path.c_str()), 4);
    const struct {
        int row;
        std::string file, folder;
    } rows[] = {{0, tmp / "vorlane.zip", tmp.path},
                {21, tmp / "vorlane.zip", tmp.path},
                {2, tmp / "vorlane/" + rom_image_table[2].member, tmp / "vorlane"},
                {9, tmp / rom_image_table[9].member, tmp.path}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        struct stat file, folder;
        ASSERT_EQ(stat(r.file.c_str(), &file), 0);
        ASSERT_EQ(stat(r.folder.c_str(), &folder), 0);
        const RomSource& s = set.sources[r.row];
        EXPECT_EQ(s.file_device, uint64_t(file.st_dev));
        EXPECT_EQ(s.file_inode, uint64_t(file.st_ino));
        EXPECT_EQ(s.folder_device, uint64_t(folder.st_dev));
        EXPECT_EQ(s.folder_inode, uint64_t(folder.st_ino));
    }
    const RomSource& none = set.sources[1];
    EXPECT_EQ(none.file_device | none.file_inode | none.folder_device | none.folder_inode, 0u);
}

// An archive whose folder's name is too long for the record (1,024 characters or more) is
// read, and its file is its rows' source, but its folder stays unknown: a cut name could be
// another folder, such as one whose name is the first 1,023 characters of it. A folder name
// that fits is recorded (the control).
TEST_F(SearchTest, AFolderNameTooLongForTheRecordIsNoSource) {
    for (bool too_long : {false, true}) {
        SCOPED_TRACE(too_long ? "a folder name of 1,024 characters or more" : "one that fits");
        RomSet found = {};
        ASSERT_EQ(rom_set_alloc(found), 0);
        const size_t length = too_long ? 1100 : 900;
        std::string folder = tmp.path;
        while (folder.size() + 1 < length)
            folder += "/" + std::string(std::min<size_t>(200, length - folder.size() - 1), 'd');
        ASSERT_EQ(folder.size(), length);
        std::string cut = folder.substr(0, 1023);
        std::error_code ec;
        fs::create_directories(folder, ec);
        fs::create_directories(cut, ec); // the folder a cut name would be
        archive(folder + "/vorlane.zip", {0});
        EXPECT_EQ(rom_set_search(found, (folder + "/vorlane.zip").c_str()), 1);
        struct stat file, there;
        ASSERT_EQ(stat((folder + "/vorlane.zip").c_str(), &file), 0);
        ASSERT_EQ(stat(folder.c_str(), &there), 0);
        const RomSource& s = found.sources[0];
        EXPECT_EQ(s.file_inode, uint64_t(file.st_ino));
        EXPECT_EQ(s.folder_inode, too_long ? 0u : uint64_t(there.st_ino));
        EXPECT_EQ(s.folder_device, too_long ? 0u : uint64_t(there.st_dev));
        rom_set_free(found);
        fs::remove_all(tmp / std::string(200, 'd'), ec);
    }
}

TEST_F(SearchTest, SearchingAgainFindsNothingNew) {
    SyntheticSetOptions o;
    ASSERT_EQ(write_synthetic_set(tmp.path, o), "");
    EXPECT_EQ(rom_set_search(set, tmp.path.c_str()), 22);
    EXPECT_EQ(rom_set_search(set, tmp.path.c_str()), 0);
    EXPECT_EQ(rom_set_search(set, (tmp / "vorlane.zip").c_str()), 0);
}

TEST_F(SearchTest, NullEmptyAndAbsentPathsYieldNothing) {
    EXPECT_EQ(rom_set_search(set, nullptr), 0);
    EXPECT_EQ(rom_set_search(set, ""), 0);
    EXPECT_EQ(rom_set_search(set, (tmp / "absent").c_str()), 0);
    EXPECT_EQ(rom_set_search(set, (tmp / "absent.zip").c_str()), 0);
    EXPECT_EQ(rom_set_read_loose(set, nullptr), 0);
}

TEST_F(SearchTest, LooseFileOfTheWrongContentOrSizeIsNotStored) {
    Bytes wrong = test_images()[21];
    wrong[0] ^= 1;
    ASSERT_EQ(write_file(tmp / rom_image_table[21].member, wrong), "");
    Bytes longer = test_images()[6];
    longer.push_back(0);
    ASSERT_EQ(write_file(tmp / rom_image_table[6].member, longer), "");
    Bytes shorter(test_images()[0].begin(), test_images()[0].end() - 1);
    ASSERT_EQ(write_file(tmp / rom_image_table[0].member, shorter), "");
    ASSERT_EQ(write_file(tmp / rom_image_table[7].member, Bytes{}), "");
    ASSERT_EQ(write_file(tmp / rom_image_table[11].member, Bytes(0x100001, 0)), "");
    fs::create_directories(tmp / rom_image_table[8].member); // a folder of the member's name
    EXPECT_EQ(rom_set_read_loose(set, tmp.path.c_str()), 0);
    EXPECT_EQ(rom_set_search(set, tmp.path.c_str()), 0);
    EXPECT_EQ(rom_set_missing(set, nullptr, 0), 22);
}

TEST_F(SearchTest, LooseFilesAreReadOnlyForMissingRows) {
    loose(tmp.path, 21);
    loose(tmp.path, 6);
    EXPECT_EQ(rom_set_read_loose(set, tmp.path.c_str()), 2);
    EXPECT_EQ(rom_set_read_loose(set, tmp.path.c_str()), 0);
    EXPECT_EQ(memcmp(set.sound_program, test_images()[6].data(), 0x10000), 0);
}

TEST_F(SearchTest, LooseImageUnderTheNameOfAnotherRowIsNotStored) {
    // Loose files are looked up by member name, and the content must be that row's image.
    loose(tmp.path, 21, rom_image_table[20].member);
    EXPECT_EQ(rom_set_read_loose(set, tmp.path.c_str()), 0);
}

TEST_F(SearchTest, NamesMatchWithoutRegardToCaseAsAFallback) {
    SyntheticSetOptions archives;
    archives.upper_case = true; // VORLANE.ZIP, SKYRONDO.ZIP with upper-case member names
    ASSERT_EQ(write_synthetic_set(tmp / "a", archives), "");
    EXPECT_EQ(search_noting_places(tmp / "a"), 22);
    EXPECT_EQ(places[0].first, tmp / "a/VORLANE.ZIP");

    clear_found();
    places.clear();
    SyntheticSetOptions folders;
    folders.layout = SyntheticLayout::set_folders;
    folders.upper_case = true; // VORLANE/PROG0H.BIN ...
    ASSERT_EQ(write_synthetic_set(tmp / "b", folders), "");
    EXPECT_EQ(search_noting_places(tmp / "b"), 22);
    EXPECT_EQ(places[1], std::make_pair(tmp / "b/VORLANE", 6));
    EXPECT_EQ(places[3], std::make_pair(tmp / "b/SKYRONDO", 16));

    clear_found();
    SyntheticSetOptions flat;
    flat.layout = SyntheticLayout::flat;
    flat.upper_case = true;
    ASSERT_EQ(write_synthetic_set(tmp / "c", flat), "");
    EXPECT_EQ(rom_set_read_loose(set, (tmp / "c").c_str()), 22);
}

TEST_F(SearchTest, ExactNamesComeBeforeOtherCases) {
    // "vorlane.zip" holds row 0, "VORLANE.ZIP" row 1: only the exact name is read.
    archive(tmp / "vorlane.zip", {0});
    archive(tmp / "VORLANE.ZIP", {1});
    EXPECT_EQ(rom_set_search(set, tmp.path.c_str()), 1);
    EXPECT_EQ(set.found[0], 1);
    EXPECT_EQ(set.found[1], 0);
    // Of several other-case names, the first in byte order.
    fs::create_directories(tmp / "x");
    archive(tmp / "x/Skyrondo.zip", {6});
    archive(tmp / "x/SKYRONDO.ZIP", {7});
    EXPECT_EQ(rom_set_search(set, (tmp / "x").c_str()), 1);
    EXPECT_EQ(set.found[7], 1);
    EXPECT_EQ(set.found[6], 0);
}

TEST_F(SearchTest, LongPathsAreCutNotOverrun) {
    std::string deep(3000, 'd');
    EXPECT_EQ(rom_set_search(set, deep.c_str()), 0);
    EXPECT_EQ(rom_set_read_loose(set, deep.c_str()), 0);
}

// ---------------------------------------------------------------------------------------------
// The synthetic set writer
// ---------------------------------------------------------------------------------------------

TEST_F(SearchTest, SyntheticSetLoadsInEveryLayoutAndCompression) {
    for (SyntheticLayout layout :
         {SyntheticLayout::archives, SyntheticLayout::set_folders, SyntheticLayout::flat}) {
        for (SyntheticCompression c : {SyntheticCompression::stored, SyntheticCompression::deflated,
                                       SyntheticCompression::mixed}) {
            if (layout != SyntheticLayout::archives && c != SyntheticCompression::mixed) continue;
            SCOPED_TRACE(testing::Message() << int(layout) << " " << int(c));
            SyntheticSetOptions o;
            o.layout = layout;
            o.compression = c;
            o.seed = 3;
            std::string folder =
                tmp / ("set" + std::to_string(int(layout)) + std::to_string(int(c)));
            ASSERT_EQ(write_synthetic_set(folder, o), "");
            clear_found();
            EXPECT_EQ(rom_set_search(set, folder.c_str()), 22);
            expect_regions(expected_regions(o));
        }
    }
    EXPECT_TRUE(fs::exists(tmp / "set00/vorlane.zip"));
    EXPECT_TRUE(fs::exists(tmp / "set00/skyrondo.zip"));
    EXPECT_TRUE(fs::exists(tmp / ("set12/vorlane/" + std::string(rom_image_table[0].member))));
    EXPECT_TRUE(fs::exists(tmp / ("set22/" + std::string(rom_image_table[21].member))));
}

TEST_F(SearchTest, SyntheticArchivesHoldTheirSetsImages) {
    ASSERT_EQ(write_synthetic_set(tmp.path), "");
    EXPECT_EQ(rom_set_read_zip(set, (tmp / "vorlane.zip").c_str()), 6);
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(set.found[row], 1);
    EXPECT_EQ(rom_set_read_zip(set, (tmp / "skyrondo.zip").c_str()), 16);
}

TEST_F(SearchTest, SyntheticSetOmitsRows) {
    SyntheticSetOptions o;
    o.omit_rows = 1u << 3 | 1u << 21;
    ASSERT_EQ(write_synthetic_set(tmp.path, o), "");
    EXPECT_EQ(rom_set_search(set, tmp.path.c_str()), 20);
    char text[512];
    EXPECT_EQ(rom_set_missing(set, text, sizeof text), 2);
    EXPECT_EQ(std::string(text),
              std::string(rom_image_table[3].member) + ", " + rom_image_table[21].member);
}

TEST_F(SearchTest, SyntheticSetCarriesAGivenProgramRom) {
    SyntheticSetOptions o;
    o.regions[rom_region_program].assign(0x100000, 0);
    for (size_t i = 0; i < 0x100000; ++i)
        o.regions[0][i] = uint8_t(i * 7 + (i >> 12));
    ASSERT_EQ(write_synthetic_set(tmp.path, o), "");
    EXPECT_EQ(rom_set_search(set, tmp.path.c_str()), 22);
    for (size_t i = 0; i < 0x100000; ++i) {
        bool forged =
            (i >= 0x03FFF8 && i < 0x040000) || (i >= 0x07FFF8 && i < 0x080000) || (i >= 0x0FFFF8);
        if (!forged) {
            ASSERT_EQ(set.program[i], o.regions[0][i]) << i;
        }
    }
    SyntheticSetOptions wrong;
    wrong.regions[rom_region_program].assign(100, 0);
    EXPECT_NE(write_synthetic_set(tmp / "w", wrong), "");
}

TEST(SyntheticSet, ForgedCrcMatchesForAnyContent) {
    for (size_t length : {size_t(4), size_t(5), size_t(64), size_t(1000), size_t(0x10000)}) {
        for (uint32_t target : {0u, 0xFFFFFFFFu, 0xC9B9D080u, 0x12345678u}) {
            std::vector<uint8_t> v(length);
            for (size_t i = 0; i < length; ++i)
                v[i] = uint8_t(i * 13 + target);
            forge_crc32(v.data(), v.size(), target);
            EXPECT_EQ(crc32(v.data(), v.size()), target) << length << " " << target;
        }
    }
}

TEST(SyntheticSet, ImagesMatchTheTableAndDependOnTheSeed) {
    std::array<std::vector<uint8_t>, 22> a, b;
    SyntheticSetOptions o;
    ASSERT_EQ(synthetic_images(o, a), "");
    o.seed = 2;
    ASSERT_EQ(synthetic_images(o, b), "");
    for (int row = 0; row < rom_image_count; ++row) {
        EXPECT_EQ(a[row].size(), rom_image_table[row].size);
        EXPECT_EQ(crc32(a[row].data(), a[row].size()), rom_image_table[row].crc32);
        EXPECT_EQ(crc32(b[row].data(), b[row].size()), rom_image_table[row].crc32);
        EXPECT_NE(a[row], b[row]);
    }
    std::array<std::vector<uint8_t>, 22> again;
    ASSERT_EQ(synthetic_images(SyntheticSetOptions{}, again), "");
    EXPECT_EQ(again, a); // deterministic
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Names that are no regular file, and paths that do not fit
// ---------------------------------------------------------------------------------------------

TEST_F(SearchTest, AFifoNamedLikeAMemberOrAnArchiveIsPassedOverAtOnce) {
    struct Case {
        const char* what;
        std::string name; // below the searched folder
        bool fifo;
        int stored;
    };
    const std::string member = rom_image_table[0].member;
    const Case cases[] = {
        {"a loose member", member, false, 1},
        {"a fifo named like a member", member, true, 0},
        {"an archive", "vorlane.zip", false, 1},
        {"a fifo named like an archive", "vorlane.zip", true, 0},
        {"a fifo named like a set folder's member", "vorlane/" + member, true, 0},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string folder = tmp / ("case" + std::to_string(index++));
        fs::create_directories(fs::path(folder + "/" + c.name).parent_path());
        std::string path = folder + "/" + c.name;
        if (c.fifo) {
            ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        } else if (c.name == member) {
            loose(folder, 0);
        } else {
            archive(path, {0});
        }
        clear_found();
        int stored = run_in_bounded_child([&] { return rom_set_search(set, folder.c_str()); });
        EXPECT_EQ(stored, c.stored);
    }
    // An archive given by its own name.
    std::string named = tmp / "named.zip";
    ASSERT_EQ(mkfifo(named.c_str(), 0644), 0);
    EXPECT_EQ(run_in_bounded_child([&] { return rom_set_search(set, named.c_str()); }), 0);
}

// A member path of up to 1,023 characters is searched; a longer one is refused, not cut (cut,
// it would name the file planted under the member name without its last letters), and its
// folder is kept in the set for the host to name. Nothing is printed.
TEST_F(SearchTest, APathThatDoesNotFitIsRefusedNotCut) {
    const int row = 0;
    const std::string member = rom_image_table[row].member;
    ASSERT_GT(member.size(), 4u);
    struct Case {
        size_t length; // of the folder, a slash and the member name
        size_t cut;    // the letters of the name the planted file lacks
        int stored;
    } cases[] = {{1023, 0, 1}, {1024, 1, 0}, {1026, 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::string folder = tmp / std::to_string(c.length);
        size_t want = c.length - 1 - member.size();
        while (folder.size() < want) {
            size_t room = want - folder.size() - 1;
            folder += "/" + std::string(std::min<size_t>(room, 200), 'd');
        }
        ASSERT_EQ(folder.size() + 1 + member.size(), c.length);
        loose(folder, row, member.substr(0, member.size() - c.cut));
        for (int r = 0; r < rom_image_count; ++r) set.found[r] = r != row; // only this one
        set.unsearched_folder[0] = 0;
        capture_stderr();
        EXPECT_EQ(rom_set_read_loose(set, folder.c_str()), c.stored);
        EXPECT_EQ(captured_stderr(), "");
        EXPECT_EQ(set.found[row], c.stored);
        EXPECT_STREQ(set.unsearched_folder, c.stored ? "" : folder.c_str());
    }
}

// A place of the search that stands there but cannot be opened or entered is noted with its
// path and reason, once; nothing is noted for a place that is not there, and a readable one is
// read (the control). The places are closed to everyone (mode 000 stops their owner too); each
// search runs in a child process, as the unprivileged user 65534 where the test runs as the
// superuser, whom permissions do not stop.
TEST_F(SearchTest, PlacesThatCannotBeOpenedOrEnteredAreNoted) {
    struct Case {
        const char* what;
        mode_t archive, loose_image, set_folder, folder;
        int stored;
        std::string noted; // "path: errno, file or folder" lines
    } cases[] = {
        {"all readable", 0644, 0644, 0755, 0755, 8, ""},
        {"the archive closed", 0000, 0644, 0755, 0755, 3,
         "set/vorlane.zip: " + std::to_string(EACCES) + ", file\n"},
        {"the set folder closed", 0644, 0644, 0000, 0755, 6,
         "set/vorlane: " + std::to_string(EACCES) + ", folder\n"},
        {"a loose image closed", 0644, 0000, 0755, 0755, 7,
         std::string("set/") + rom_image_table[21].member + ": " + std::to_string(EACCES) +
             ", file\n"},
        {"the folder closed", 0644, 0644, 0755, 0000, 0,
         "set: " + std::to_string(EACCES) + ", folder\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder run("vorlane_closed");
        ASSERT_FALSE(run.path.empty());
        std::string folder = run / "set";
        // The program's images in the archive, rows 6-7 in the set folder, row 21 loose.
        fs::create_directories(folder);
        archive(folder + "/vorlane.zip", {0, 1, 2, 3, 4});
        loose(folder + "/vorlane", 6);
        loose(folder + "/vorlane", 7);
        loose(folder, 21);
        ASSERT_EQ(chmod((folder + "/vorlane.zip").c_str(), c.archive), 0);
        ASSERT_EQ(chmod((folder + "/" + rom_image_table[21].member).c_str(), c.loose_image), 0);
        ASSERT_EQ(chmod((folder + "/vorlane").c_str(), c.set_folder), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.folder), 0);
        std::string said = run / "said.txt";
        int code = run_in_bounded_child([&] {
            if (chdir(run.path.c_str()) != 0) return 90;
            if (!become_unprivileged()) return 91;
            int stored = rom_set_search(set, "set");
            rom_set_search(set, "set"); // a second look notes nothing twice
            rom_set_search(set, "absent"); // nothing there: nothing noted
            rom_set_search(set, "absent.zip");
            FILE* out = fopen("said.txt", "w");
            if (!out) return 92;
            fprintf(out, "%d\n", stored);
            for (int i = 0; i < set.unreadable_count; ++i)
                fprintf(out, "%s: %d, %s\n", set.unreadable[i].path, set.unreadable[i].error,
                        set.unreadable[i].folder ? "folder" : "file");
            fclose(out);
            return 0;
        });
        ASSERT_EQ(code, 0);
        std::vector<uint8_t> text = read_file(said);
        EXPECT_EQ(std::string(text.begin(), text.end()), std::to_string(c.stored) + "\n" + c.noted);
        chmod(folder.c_str(), 0755);
        chmod((folder + "/vorlane").c_str(), 0755);
    }
}

// The record keeps the first eight unreadable places met and no more: a set folder of eight,
// nine or ten loose images closed (mode 000, the rows in the table's order) notes the first
// eight, in order, and the count stays within the record; eight closed and the rest readable
// note all eight and store the rest (the control). The searches run as in the case above.
TEST_F(SearchTest, AtMostEightUnreadablePlacesAreNoted) {
    ASSERT_EQ(rom_unreadable_kept, 8);
    for (int closed : {8, 9, 10}) {
        SCOPED_TRACE(std::to_string(closed) + " images closed");
        TempFolder run("vorlane_closed_many");
        ASSERT_FALSE(run.path.empty());
        std::string folder = run / "set";
        for (int row = 0; row < 12; ++row) loose(folder, row);
        for (int row = 0; row < closed; ++row)
            ASSERT_EQ(chmod((folder + "/" + rom_image_table[row].member).c_str(), 0000), 0);
        std::string said = run / "said.txt";
        int code = run_in_bounded_child([&] {
            if (chdir(run.path.c_str()) != 0) return 90;
            if (!become_unprivileged()) return 91;
            int stored = rom_set_search(set, "set");
            FILE* out = fopen("said.txt", "w");
            if (!out) return 92;
            fprintf(out, "%d, %d noted\n", stored, set.unreadable_count);
            for (int i = 0; i < std::min(set.unreadable_count, 16); ++i)
                fprintf(out, "%s\n", set.unreadable[i].path);
            fclose(out);
            return 0;
        });
        ASSERT_EQ(code, 0);
        std::string noted = std::to_string(12 - closed) + ", 8 noted\n";
        for (int row = 0; row < 8; ++row)
            noted += std::string("set/") + rom_image_table[row].member + "\n";
        std::vector<uint8_t> text = read_file(said);
        EXPECT_EQ(std::string(text.begin(), text.end()), noted);
    }
}
