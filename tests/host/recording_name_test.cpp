// The file the record hotkey records into: named for the local time, and never one that is
// already there.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "host/host.h"
#include "media/output_file.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

tm five_past_seven() {
    tm local = {};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11; // December
    local.tm_mday = 16;
    local.tm_hour = 7;
    local.tm_min = 5;
    local.tm_sec = 9;
    return local;
}

// Makes what stands in the folder: a name ending in "/" is a folder, one ending in "@" a link
// to nothing, "*temporaries" the temporaries the recorder makes for an MP4 recording to the
// time name, any other a file.
void make(const std::string& folder, const std::string& entry) {
    std::string name = folder + "/" + entry;
    if (entry == "*temporaries") {
        for (const char* kind : {".video.mp4", ".sound.wav", ".joined.mp4"}) {
            char made[1200];
            int fd = create_temporary((folder + "/vorlane-20261216-070509.mp4").c_str(), kind,
                                      0600, made, sizeof made);
            ASSERT_GE(fd, 0) << kind;
            close(fd);
        }
    } else if (entry.back() == '/') fs::create_directory(name);
    else if (entry.back() == '@')
        fs::create_symlink(folder + "/nothing", name.substr(0, name.size() - 1));
    else std::ofstream(name) << "kept";
}

} // namespace

TEST(RecordingFileName, TheTimeNameOrTheFirstFreeNameAfterIt) {
    struct Case {
        const char* what;
        std::vector<std::string> there;
        const char* extension;
        const char* expected;
    };
    const std::string second = "vorlane-20261216-070509";
    const Case cases[] = {
        {"nothing there", {}, "mp4", "vorlane-20261216-070509.mp4"},
        {"a recording of the second before", {"vorlane-20261216-070508.avi"}, "avi",
         "vorlane-20261216-070509.avi"},
        {"the other kind of the same second", {second + ".mp4"}, "avi",
         "vorlane-20261216-070509.avi"},
        {"a recording of the same second", {second + ".mp4"}, "mp4",
         "vorlane-20261216-070509-2.mp4"},
        {"two of the same second", {second + ".avi", second + "-2.avi"}, "avi",
         "vorlane-20261216-070509-3.avi"},
        // The recorder's temporaries (a failed join keeps its video, an aborted run leaves all
        // of them) have names of their own: the time name stays free.
        {"the temporaries of a recording to that name", {"*temporaries"}, "mp4",
         "vorlane-20261216-070509.mp4"},
        {"a folder of that name", {second + ".mp4/"}, "mp4", "vorlane-20261216-070509-2.mp4"},
        {"a link to nothing of that name", {second + ".avi@"}, "avi",
         "vorlane-20261216-070509-2.avi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp("vorlane_recording_name");
        for (const std::string& entry : c.there) make(tmp.path, entry);
        char path[1200];
        ASSERT_TRUE(recording_file_name(path, sizeof path, tmp.path.c_str(), five_past_seven(),
                                        c.extension));
        EXPECT_EQ(std::string(path), tmp / c.expected);
        // What was there is left as it was.
        for (const std::string& entry : c.there)
            if (entry.back() != '/' && entry.back() != '@' && entry[0] != '*') {
                std::ifstream kept(tmp / entry);
                std::string text;
                kept >> text;
                EXPECT_EQ(text, "kept") << entry;
            }
    }
}

TEST(RecordingFileName, NoneFreeOrTooLongIsRefused) {
    TempFolder tmp("vorlane_recording_name");
    const std::string second = "vorlane-20261216-070509";
    make(tmp.path, second + ".mp4");
    for (int k = 2; k <= 98; ++k) make(tmp.path, second + "-" + std::to_string(k) + ".mp4");
    char path[1200];
    // The control: one name is still free.
    ASSERT_TRUE(recording_file_name(path, sizeof path, tmp.path.c_str(), five_past_seven(), "mp4"));
    EXPECT_EQ(std::string(path), tmp / (second + "-99.mp4"));
    make(tmp.path, second + "-99.mp4");
    EXPECT_FALSE(
        recording_file_name(path, sizeof path, tmp.path.c_str(), five_past_seven(), "mp4"));
    EXPECT_EQ(std::string(path), tmp / (second + ".mp4")); // named in the message
    char short_path[40];
    EXPECT_FALSE(recording_file_name(short_path, sizeof short_path, tmp.path.c_str(),
                                     five_past_seven(), "mp4"));
}
