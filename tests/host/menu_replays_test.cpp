// Deleting a replay through the menu removes only a plain ".inp" file listed in the replays
// folder: never a file through a link, never another kind of file, never outside the folder.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "host/host.h"
#include "host/menu.h"
#include "host/replays.h"
#include "host/services.h"
#include "platform/directory.h"
#include "tests/host/frontend_support.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

void write(const fs::path& path) { std::ofstream(path) << "0 INPUTS FFFF\n"; }

SDL_Event key(SDL_Scancode code) {
    SDL_Event e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = code;
    return e;
}

class MenuReplays : public ::testing::Test {
protected:
    TempFolder root_folder{"vorlane_menu"};
    std::string root;
    fs::path replays, outside;
    char saved_dir[sizeof host.replays_dir];
    Settings settings;

    void SetUp() override {
        root = root_folder.path;
        ASSERT_FALSE(root.empty());
        replays = fs::path(root) / "replays";
        outside = fs::path(root) / "outside";
        fs::create_directories(replays);
        fs::create_directories(outside);
        memcpy(saved_dir, host.replays_dir, sizeof saved_dir);
        snprintf(host.replays_dir, sizeof host.replays_dir, "%s", replays.c_str());
        settings_defaults(settings);
        menu_state = MenuState{};
        menu_state.pending_delete = -1;
    }
    void TearDown() override {
        memcpy(host.replays_dir, saved_dir, sizeof saved_dir);
        menu_build_replays_page(0, nullptr, nullptr);
        menu_state = MenuState{};
        menu_state.pending_delete = -1;
    }
    // Opens REPLAYS, goes down to the replay of list index `index`, marks and confirms it, and
    // carries the action out as the host does.
    int delete_from_menu(int index) {
        replay_list_refresh();
        open_menu();
        int changes = 0;
        for (int k = 0; k < 7; ++k) menu_handle_event(key(SDL_SCANCODE_DOWN), settings, changes);
        menu_handle_event(key(SDL_SCANCODE_RETURN), settings, changes);
        for (int k = 0; k < index; ++k)
            menu_handle_event(key(SDL_SCANCODE_DOWN), settings, changes);
        menu_handle_event(key(SDL_SCANCODE_DELETE), settings, changes);
        int action = menu_handle_event(key(SDL_SCANCODE_RETURN), settings, changes);
        if (action == menu_action_delete_replay) {
            int selected = menu_selected_replay();
            if (selected >= 0 && selected < replay_count()) {
                replay_delete_selected(selected);
                replay_list_refresh();
                menu_select_replay(selected > 0 ? selected - 1 : 0);
            }
        }
        return action;
    }
};

TEST_F(MenuReplays, DeletesTheListedPlainReplay) {
    write(replays / "20260102-100000-mame-0060.inp");
    write(replays / "20260101-100000-board-0030.inp");
    write(replays / "notes.txt");
    EXPECT_EQ(delete_from_menu(1), menu_action_delete_replay);
    EXPECT_FALSE(fs::exists(replays / "20260101-100000-board-0030.inp"));
    EXPECT_TRUE(fs::exists(replays / "20260102-100000-mame-0060.inp"));
    EXPECT_TRUE(fs::exists(replays / "notes.txt"));
    // The list is read again and the cursor is on the replay before.
    EXPECT_EQ(replay_count(), 1);
    EXPECT_EQ(menu_state.items, menu_state.replays_items);
    EXPECT_EQ(menu_state.cursor, 1);
    EXPECT_EQ(menu_state.count, 4);
}

TEST_F(MenuReplays, NeverThroughALink) {
    write(outside / "20260105-100000-mame-0010.inp");
    fs::create_symlink(outside / "20260105-100000-mame-0010.inp",
                       replays / "20260105-100000-mame-0010.inp");
    replay_list_refresh();
    ASSERT_EQ(replay_count(), 1); // listed, since it names a plain file
    EXPECT_EQ(delete_from_menu(0), menu_action_delete_replay);
    EXPECT_TRUE(fs::exists(outside / "20260105-100000-mame-0010.inp"));
    EXPECT_TRUE(fs::is_symlink(replays / "20260105-100000-mame-0010.inp"));
}

TEST_F(MenuReplays, AFileReplacedAfterListingIsKept) {
    write(replays / "20260103-100000-mame-0010.inp");
    replay_list_refresh();
    ASSERT_EQ(replay_count(), 1);
    // Between the listing and the deletion the name became a folder, then a link.
    fs::remove(replays / "20260103-100000-mame-0010.inp");
    fs::create_directory(replays / "20260103-100000-mame-0010.inp");
    replay_delete_selected(0);
    EXPECT_TRUE(fs::is_directory(replays / "20260103-100000-mame-0010.inp"));
    fs::remove(replays / "20260103-100000-mame-0010.inp");
    write(outside / "kept.inp");
    fs::create_symlink(outside / "kept.inp", replays / "20260103-100000-mame-0010.inp");
    replay_delete_selected(0);
    EXPECT_TRUE(fs::exists(outside / "kept.inp"));
    EXPECT_TRUE(fs::is_symlink(replays / "20260103-100000-mame-0010.inp"));
}

TEST_F(MenuReplays, OnlyInsideTheFolderAndOnlyInpFiles) {
    write(outside / "x.inp");
    write(replays / "a.txt");
    write(replays / "a");
    // Names that would reach outside the folder or another file are refused.
    EXPECT_FALSE(replay_delete(replays.c_str(), "../outside/x"));
    EXPECT_FALSE(replay_delete(replays.c_str(), "a")); // "a.inp": only that name is taken
    EXPECT_FALSE(replay_delete(replays.c_str(), ""));
    EXPECT_TRUE(fs::exists(outside / "x.inp"));
    EXPECT_TRUE(fs::exists(replays / "a.txt"));
    EXPECT_TRUE(fs::exists(replays / "a"));
    EXPECT_FALSE(remove_plain_file(replays.c_str(), ".."));
    EXPECT_FALSE(remove_plain_file(replays.c_str(), "."));
    EXPECT_TRUE(fs::exists(replays));
    // A stale index deletes nothing.
    replay_list_refresh();
    EXPECT_EQ(replay_count(), 0);
    replay_delete_selected(0);
    replay_delete_selected(-1);
    EXPECT_TRUE(fs::exists(replays / "a.txt"));
    EXPECT_EQ(delete_from_menu(0), menu_action_none); // the page has only BACK
    EXPECT_TRUE(fs::exists(replays / "a"));
}

} // namespace
