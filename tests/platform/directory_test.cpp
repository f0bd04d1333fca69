// The rename that never replaces its target, through which a game's live log becomes a kept
// replay (the keep itself: ReplayLive.AKeptLogNeverReplacesAReplayOfTheSameName).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/directory.h"
#include "tests/support/temp_folder.h"

// With a file at the new name both stay as they were and the rename is refused; without one
// the file moves.
TEST(RenameNoReplace, AFileAtTheNewNameIsNeverReplaced) {
    struct Case {
        const char* what;
        bool taken;
    } cases[] = {{"a free name", false}, {"a name taken", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp("vorlane_rename");
        ASSERT_FALSE(tmp.path.empty());
        std::string from = tmp / "_active.tmp", to = tmp / "kept.inp";
        std::ofstream(from, std::ios::binary) << "new\n";
        if (c.taken) std::ofstream(to, std::ios::binary) << "old\n";
        EXPECT_EQ(rename_no_replace(from.c_str(), to.c_str()), !c.taken);
        EXPECT_EQ(file_text(to), c.taken ? "old\n" : "new\n");
        EXPECT_EQ(std::ifstream(from).good(), c.taken);
        if (c.taken) {
            EXPECT_EQ(file_text(from), "new\n");
        }
    }
}
