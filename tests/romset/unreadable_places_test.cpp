// The places of the search that stand there but cannot be read: each file or folder is kept
// once, whatever name reaches it, and each search tells the first it met, also one met before
// or past the kept ones. Each search runs in a child process as the unprivileged user 65534, as
// permissions do not stop the superuser; the places are of mode 000, closed to their owner too.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/file_state.h"
#include "tests/romset/romset_test_util.h"
#include "tests/support/bounded_child.h"
#include "tests/support/temp_folder.h"

namespace {

std::string text_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs `searches` (paths from the test's folder; "|" ends a search whose first unreadable
// place is written) in a child as the user 65534 and gives what the set kept: the lines
// "first: <path>" of each search marked, then "kept: <path>" of each kept place.
std::string searched_as_player(RomSet& set, const TempFolder& run,
                               const std::vector<std::string>& searches) {
    std::string said = run / "said.txt";
    int code = run_in_bounded_child([&] {
        if (chdir(run.path.c_str()) != 0) return 90;
        if (!become_unprivileged()) return 91;
        FILE* out = fopen(said.c_str(), "w");
        if (!out) return 92;
        for (const std::string& s : searches) {
            bool marked = !s.empty() && s.back() == '|';
            std::string path = marked ? s.substr(0, s.size() - 1) : s;
            rom_set_search(set, path.c_str());
            if (marked) fprintf(out, "first: %s\n", set.unreadable_of_search.path);
        }
        for (int i = 0; i < set.unreadable_count; ++i)
            fprintf(out, "kept: %s\n", set.unreadable[i].path);
        fclose(out);
        return 0;
    });
    EXPECT_EQ(code, 0);
    std::string text = text_of(said);
    remove(said.c_str());
    return text;
}

void closed_file(const std::string& path) {
    std::ofstream(path, std::ios::binary) << "closed to others";
    ASSERT_EQ(chmod(path.c_str(), 0000), 0); // closed to its owner too
}

} // namespace

class UnreadablePlaces : public RomSetTest {};

// One closed archive reached by its relative name, its absolute name and a hard link is one
// place; two closed archives are two (the control).
TEST_F(UnreadablePlaces, OneFileUnderTwoNamesIsKeptOnce) {
    TempFolder run("vorlane_names");
    ASSERT_FALSE(run.path.empty());
    ASSERT_EQ(mkdir((run / "set").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((run / "other").c_str(), 0755), 0);
    closed_file(run / "set/vorlane.zip");
    ASSERT_EQ(link((run / "set/vorlane.zip").c_str(), (run / "other/vorlane.zip").c_str()), 0);
    closed_file(run / "set/skyrondo.zip");
    EXPECT_EQ(searched_as_player(set, run,
                                 {"set/vorlane.zip", run / "set/vorlane.zip", "other",
                                  "set/skyrondo.zip"}),
              "kept: set/vorlane.zip\nkept: set/skyrondo.zip\n");
}

// A search tells its first unreadable place when it was met before, or when eight others are
// kept already; a search that meets none tells none (the control, between them).
TEST_F(UnreadablePlaces, EachSearchTellsTheFirstItMet) {
    TempFolder run("vorlane_first");
    ASSERT_FALSE(run.path.empty());
    std::string expected;
    std::vector<std::string> searches;
    for (int i = 1; i <= 9; ++i) {
        std::string name = "closed" + std::to_string(i) + ".zip";
        closed_file(run / name);
        searches.push_back(name + "|");
        expected += "first: " + name + "\n";
    }
    searches.insert(searches.begin() + 1, {"closed1.zip|", "absent.zip|"});
    expected.insert(expected.find("first: closed2"), "first: closed1.zip\nfirst: \n");
    for (int i = 1; i <= 8; ++i) expected += "kept: closed" + std::to_string(i) + ".zip\n";
    EXPECT_EQ(searched_as_player(set, run, searches), expected);
}
