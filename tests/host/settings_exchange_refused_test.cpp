// A settings save over a file that stands there takes its place by an exchange of the two
// names; where the system refuses the exchange as not there (a file system that cannot, a
// kernel without renameat2, a filter's EPERM), the save still writes the file by a plain
// rename once it has judged the file again, and a refusal that means something else leaves
// the old file whole.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

#include "host/settings.h"
#include "platform/directory.h"
#include "platform/files.h"
#include "tests/host/settings_support.h"
#include "tests/support/temp_folder.h"

using namespace settings_support;

namespace {

// The answer the next calls of renameat2 give: 0 passes every call to the system; otherwise
// each call fails with this errno.
int renameat2_refusal = 0;
int renameat2_calls = 0;

} // namespace

extern "C" int renameat2(int from_dir, const char* from, int to_dir, const char* to,
                         unsigned int flags) noexcept {
    renameat2_calls += 1;
    if (renameat2_refusal != 0) {
        errno = renameat2_refusal;
        return -1;
    }
    return int(syscall(SYS_renameat2, from_dir, from, to_dir, to, flags));
}

namespace {

// The player's edit that lands in the moment before the new file takes the old one's place.
std::string landing_path;
void edit_lands(const char*) {
    std::ofstream(landing_path, std::ios::binary | std::ios::app) << "; mine\n";
}

} // namespace

// The control row has the system's own exchange; a refusal that means "not here" writes the
// file all the same; one that means "no" (the folder's own permission) leaves the old file.
// The plain rename in place of the exchange judges the file again just before it: an edit
// that lands before that look is kept, as the exchange keeps it.
TEST(Settings, ASaveOverTheFileIsWrittenWhereTheExchangeIsNotThere) {
    enum Outcome { saved, left, edit_kept };
    struct Case {
        const char* what;
        int refusal;
        bool edit;
        Outcome outcome;
    } cases[] = {
        {"the system's exchange", 0, false, saved},
        {"a file system that cannot exchange", EINVAL, false, saved},
        {"a kernel without renameat2", ENOSYS, false, saved},
        {"a filter that refuses the call", EPERM, false, saved},
        {"a file system that does not support the exchange", EOPNOTSUPP, false, saved},
        {"a refusal of the folder's", EACCES, false, left},
        {"the system's exchange, an edit", 0, true, edit_kept},
        {"a file system that cannot exchange, an edit", EINVAL, true, edit_kept},
        {"a kernel without renameat2, an edit", ENOSYS, true, edit_kept},
        {"a filter that refuses the call, an edit", EPERM, true, edit_kept},
        {"no support for the exchange, an edit", EOPNOTSUPP, true, edit_kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp;
        ASSERT_FALSE(tmp.path.empty());
        std::string path = tmp / "vorlane.ini";
        Settings s = defaults();
        ASSERT_EQ(settings_save(s, path.c_str()), nullptr); // the program's own file
        std::string before = read_file(path);
        SettingsKept kept = {};
        ASSERT_EQ(settings_load(s, path.c_str(), nullptr, &kept), nullptr);
        s.volume = 17;
        SettingsSaveJudge judge = {true, nullptr, false, false};
        landing_path = path;
        if (c.edit) file_replace_put_hook = edit_lands;
        renameat2_calls = 0;
        renameat2_refusal = c.refusal;
        const char* error = settings_save(s, path.c_str(), &kept, &judge);
        renameat2_refusal = 0;
        file_replace_put_hook = nullptr;
        EXPECT_GT(renameat2_calls, 0); // the save went through the exchange
        EXPECT_EQ(error == nullptr, c.outcome == saved) << (error ? error : "");
        EXPECT_EQ(judge.changed, c.outcome == edit_kept);
        if (c.outcome == edit_kept) {
            EXPECT_EQ(error, settings_changed);
            EXPECT_EQ(read_file(path), before + "; mine\n");
        } else {
            Settings back = defaults();
            ASSERT_EQ(settings_load(back, path.c_str(), nullptr), nullptr);
            EXPECT_EQ(back.volume, c.outcome == saved ? 17 : defaults().volume);
        }
        if (c.outcome == left) {
            EXPECT_EQ(read_file(path), before);
        }
        EXPECT_EQ(entry_count(tmp.path), 1); // no temporary left beside the file
        settings_kept_free(kept);
    }
}

// The rename that never replaces its target falls back on a hard link for the same answers.
TEST(RenameNoReplace, ALinkTakesTheNameWhereTheCallIsNotThere) {
    for (int refusal : {EINVAL, ENOSYS, EPERM, EOPNOTSUPP}) {
        SCOPED_TRACE(refusal);
        TempFolder tmp;
        ASSERT_FALSE(tmp.path.empty());
        std::string from = tmp / "new.tmp", to = tmp / "kept", taken = tmp / "taken";
        write_file(from, "new\n");
        write_file(taken, "old\n");
        renameat2_refusal = refusal;
        bool moved = rename_no_replace(from.c_str(), to.c_str());
        bool replaced = rename_no_replace(to.c_str(), taken.c_str());
        renameat2_refusal = 0;
        EXPECT_TRUE(moved);
        EXPECT_EQ(read_file(to), "new\n");
        EXPECT_EQ(access(from.c_str(), F_OK), -1);
        EXPECT_FALSE(replaced); // the taken name keeps its file
        EXPECT_EQ(read_file(taken), "old\n");
    }
}
