#include <gtest/gtest.h>

#include <SDL.h>
#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "tests/host/file_state.h"
#include "tests/host/program_support.h"
#include "tests/support/bounded_child.h"
#include "tests/support/capture.h"

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

struct DropFixture : testing::Test {
    void SetUp() override {
        ASSERT_EQ(rom_set_alloc(set), 0);
        state = {};
        setting[0] = 'x';
        setting[1] = 0;
        ASSERT_FALSE(tmp.path.empty());
        dir = tmp.path;
        install = dir + "/install";
    }
    void TearDown() override { rom_set_free(set); }
    bool drop(const std::string& path) {
        return drop_item(set, state, path.c_str(), install.c_str(), setting, sizeof setting);
    }
    RomSet set = {};
    DropState state;
    char setting[512];
    TempFolder tmp;
    std::string dir, install;
};

// One archive per image row, for drops that add one image each.
std::string single_image_archive(const std::string& dir, int row) {
    std::array<std::vector<uint8_t>, 22> images;
    SyntheticSetOptions o;
    EXPECT_EQ(synthetic_images(o, images), "");
    std::string path = dir + "/row" + std::to_string(row) + ".zip";
    ZipMember member;
    member.name = "renamed.bin";
    member.data = images[row];
    EXPECT_EQ(write_file(path, zip_archive({member})), "");
    return path;
}

} // namespace

TEST_F(DropFixture, BothArchivesCompleteTheSetAndAreCopied) {
    std::string roms = dir + "/roms";
    ASSERT_EQ(write_synthetic_set(roms), "");
    setting[0] = 0;
    EXPECT_FALSE(drop(roms + "/vorlane.zip"));
    EXPECT_STREQ(state.status, "FOUND 6 FILES (6/22)");
    EXPECT_FALSE(drop(roms + "/vorlane.zip"));
    EXPECT_STREQ(state.status, "NO NEW VORLANE ROMS IN DROPPED ITEM");
    EXPECT_FALSE(exists(install));
    EXPECT_TRUE(drop(roms + "/skyrondo.zip"));
    EXPECT_STREQ(state.status, "FOUND 16 FILES (22/22)");
    EXPECT_EQ(read_file(install + "/vorlane.zip"), read_file(roms + "/vorlane.zip"));
    EXPECT_EQ(read_file(install + "/skyrondo.zip"), read_file(roms + "/skyrondo.zip"));
    EXPECT_STREQ(setting, ""); // archives are copied, not handed back
}

TEST_F(DropFixture, AFolderIsHandedBackAndNothingIsCopied) {
    std::string roms = dir + "/my roms";
    SyntheticSetOptions o;
    o.layout = SyntheticLayout::flat;
    ASSERT_EQ(write_synthetic_set(roms, o), "");
    EXPECT_TRUE(drop(roms));
    EXPECT_STREQ(setting, roms.c_str());
    EXPECT_FALSE(exists(install));
}

TEST_F(DropFixture, AFolderNameWithALineBreakIsNotHandedBack) {
    std::string roms = dir + "/evil\n[sound]\nvolume = 1";
    SyntheticSetOptions o;
    o.layout = SyntheticLayout::flat;
    ASSERT_EQ(write_synthetic_set(roms, o), "");
    setting[0] = 0;
    EXPECT_TRUE(drop(roms));
    EXPECT_STREQ(setting, "");
}

TEST_F(DropFixture, ANinthArchiveIsHandedBackInsteadOfCopied) {
    std::string rest = dir + "/rest";
    SyntheticSetOptions o;
    o.layout = SyntheticLayout::flat;
    o.omit_rows = 0x1FF; // rows 0-8 come in nine archives
    ASSERT_EQ(write_synthetic_set(rest, o), "");
    EXPECT_FALSE(drop(rest));
    EXPECT_STREQ(setting, rest.c_str());
    std::vector<std::string> archives;
    for (int row = 0; row < 9; ++row) archives.push_back(single_image_archive(dir, row));
    for (int row = 0; row < 8; ++row) EXPECT_FALSE(drop(archives[row])) << row;
    EXPECT_TRUE(drop(archives[8]));
    EXPECT_STREQ(setting, archives[8].c_str()); // the later item replaces the folder
    EXPECT_EQ(state.archive_count, 8);
    for (int row = 0; row < 8; ++row)
        EXPECT_TRUE(exists(install + "/row" + std::to_string(row) + ".zip")) << row;
    EXPECT_FALSE(exists(install + "/row8.zip"));
}

// Every drop of an archive the player cannot read says so: the same one dropped again, and
// each of nine different ones (more than the set keeps); a readable one dropped after them
// says what it found (the control). The drops are the unprivileged user 65534's, in a child
// process, as permissions do not stop the superuser.
TEST_F(DropFixture, EveryDropOfAnUnreadableArchiveSaysSo) {
    std::string roms = dir + "/roms";
    ASSERT_EQ(write_synthetic_set(roms), "");
    std::vector<std::string> drops = {roms + "/closed1.zip"};
    std::vector<std::string> statuses = {"CANNOT READ CLOSED1.ZIP"}; // dropped twice
    for (int i = 1; i <= 9; ++i) {
        std::string name = "closed" + std::to_string(i) + ".zip";
        write_text(roms + "/" + name, "closed to others");
        ASSERT_EQ(chmod((roms + "/" + name).c_str(), 0000), 0); // to its owner too
        drops.push_back(roms + "/" + name);
        statuses.push_back("CANNOT READ " + name);
        for (char& c : statuses.back()) c = char(toupper(uint8_t(c)));
    }
    drops.push_back(roms + "/vorlane.zip");
    statuses.push_back("FOUND 6 FILES (6/22)");
    std::string said = dir + "/said.txt";
    int code = run_in_bounded_child([&] {
        if (chdir(dir.c_str()) != 0) return 90;
        if (!become_unprivileged()) return 91;
        std::ofstream out("said.txt");
        for (const std::string& path : drops) {
            drop(path);
            out << state.status << "\n";
        }
        return 0;
    });
    EXPECT_EQ(code, 0);
    std::string expected;
    for (const std::string& status : statuses) expected += status + "\n";
    EXPECT_EQ(read_file(said), expected);
}

TEST(CopyFile, CopiesWholeOrNotAtAll) {
    TempFolder tmp;
    ASSERT_FALSE(tmp.path.empty());
    const std::string& dir = tmp.path;
    std::string big(100000, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = char(i * 7 + i / 300);
    write_text(dir + "/a", big);
    write_text(dir + "/old", "old");
    EXPECT_TRUE(copy_file((dir + "/a").c_str(), (dir + "/b").c_str()));
    EXPECT_EQ(read_file(dir + "/b"), big);
    EXPECT_FALSE(copy_file((dir + "/none").c_str(), (dir + "/old").c_str()));
    EXPECT_EQ(read_file(dir + "/old"), "old");
    EXPECT_FALSE(copy_file((dir + "/a").c_str(), (dir + "/no/such/b").c_str()));
    // A destination that cannot be replaced keeps its contents and leaves no temporary file.
    mkdir((dir + "/folder").c_str(), 0700);
    write_text(dir + "/folder/inside", "x");
    EXPECT_FALSE(copy_file((dir + "/a").c_str(), (dir + "/folder").c_str()));
    EXPECT_EQ(read_file(dir + "/folder/inside"), "x");
}

TEST(BlockText, GlyphsCellsAndAdvance) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(r, nullptr);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    draw_block_text(r, 0, 0, 1, "a ?-", 0x302010); // red 0x10, green 0x20, blue 0x30
    SDL_RenderPresent(r);
    auto at = [&](int x, int y) {
        return static_cast<uint32_t*>(surface->pixels)[y * (surface->pitch / 4) + x] & 0xFFFFFF;
    };
    // A: 0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11.
    const uint8_t a[7] = {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11};
    for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 5; ++column)
            EXPECT_EQ(at(column, row), (a[row] & (0x10 >> column)) ? 0x102030u : 0u)
                << row << column;
    // The space and the question mark draw nothing but advance; the dash is the fourth cell.
    for (int x = 5; x < 18; ++x)
        for (int y = 0; y < 7; ++y) EXPECT_EQ(at(x, y), 0u) << x << "," << y;
    for (int x = 18; x < 23; ++x) EXPECT_EQ(at(x, 3), 0x102030u) << x;
    EXPECT_EQ(at(18, 2), 0u);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
}

TEST_F(DropFixture, TheWindowTakesDropsUntilTheSetIsComplete) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    std::string roms = dir + "/roms";
    ASSERT_EQ(write_synthetic_set(roms), "");
    for (const char* name : {"/vorlane.zip", "/skyrondo.zip"}) {
        SDL_Event e = {};
        e.type = SDL_DROPFILE;
        e.drop.file = SDL_strdup((roms + name).c_str());
        SDL_PushEvent(&e);
    }
    EXPECT_TRUE(rom_drop_window(set, install.c_str(), setting, sizeof setting));
    EXPECT_STREQ(setting, "");
    EXPECT_TRUE(exists(install + "/skyrondo.zip"));

    // Escape after partial progress gives false; what was found stays stored.
    RomSet other = {};
    ASSERT_EQ(rom_set_alloc(other), 0);
    SDL_Event drop = {};
    drop.type = SDL_DROPFILE;
    drop.drop.file = SDL_strdup((roms + "/vorlane.zip").c_str());
    SDL_PushEvent(&drop);
    SDL_Event escape = {};
    escape.type = SDL_KEYDOWN;
    escape.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&escape);
    EXPECT_FALSE(rom_drop_window(other, install.c_str(), setting, sizeof setting));
    EXPECT_EQ(rom_set_missing(other, nullptr, 0), 16);
    rom_set_free(other);
    SDL_Quit();
}

TEST_F(DropFixture, AFolderPathTooLongForTheSettingsIsNotKeptCut) {
    struct Case {
        const char* what;
        size_t length; // of the dropped folder's path
        bool kept;
    };
    const Case cases[] = {{"511 characters fit", 511, true}, {"512 do not", 512, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string roms = dir + "/" + std::to_string(c.length);
        while (roms.size() < c.length) // in names of at most 200 characters
            roms += "/" + std::string(std::min<size_t>(200, c.length - roms.size() - 1), 'r');
        ASSERT_EQ(roms.size(), c.length);
        SyntheticSetOptions o;
        o.layout = SyntheticLayout::flat;
        ASSERT_EQ(write_synthetic_set(roms, o), "");
        rom_set_free(set);
        ASSERT_EQ(rom_set_alloc(set), 0);
        setting[0] = 0;
        capture_stderr();
        EXPECT_TRUE(drop(roms));
        std::string said = captured_stderr();
        EXPECT_STREQ(setting, c.kept ? roms.c_str() : "");
        EXPECT_EQ(said, c.kept ? ""
                               : "vorlane: the folder's path is too long to keep in the settings "
                                 "(at most 511 characters): " + roms + "\n");
    }
}

// The window opens with the first place of the search that stands there but could not be
// read in place of its request for the archives (the control: nothing unreadable); a dropped
// archive the player cannot read (mode 000, which stops its owner too) says so (the drop is made
// in a child process, as the unprivileged user 65534 where the test runs as the superuser, whom
// permissions do not stop), and a readable one what it found.
TEST_F(DropFixture, APlaceThatCannotBeReadIsShownOnTheStatusLine) {
    struct Row {
        const char* path;
        bool folder;
        const char* status;
    } rows[] = {
        {nullptr, false, "DROP VORLANE.ZIP AND SKYRONDO.ZIP HERE"},
        {"/games/vorlane.zip", false, "CANNOT READ VORLANE.ZIP"},
        {"roms/vorlane", true, "CANNOT ENTER VORLANE"},
        {"set/", true, "CANNOT ENTER SET/"},
    };
    for (const Row& r : rows) {
        RomSet noted = {};
        if (r.path) {
            snprintf(noted.unreadable[0].path, sizeof noted.unreadable[0].path, "%s", r.path);
            noted.unreadable[0].error = EACCES;
            noted.unreadable[0].folder = r.folder;
            noted.unreadable_count = 1;
        }
        char status[128];
        drop_opening_status(noted, status, sizeof status);
        EXPECT_STREQ(status, r.status) << (r.path ? r.path : "nothing unreadable");
    }
    std::string roms = dir + "/roms";
    ASSERT_EQ(write_synthetic_set(roms), "");
    for (mode_t mode : {0000, 0644}) { // 000 stops its owner too
        ASSERT_EQ(chmod((roms + "/vorlane.zip").c_str(), mode), 0);
        std::string said = dir + "/said.txt";
        int code = run_in_bounded_child([&] {
            if (chdir(dir.c_str()) != 0) return 90;
            if (!become_unprivileged()) return 91;
            drop(roms + "/vorlane.zip");
            std::ofstream("said.txt") << state.status;
            return 0;
        });
        EXPECT_EQ(code, 0);
        EXPECT_EQ(read_file(said),
                  mode == 0000 ? "CANNOT READ VORLANE.ZIP" : "FOUND 6 FILES (6/22)");
    }
}
