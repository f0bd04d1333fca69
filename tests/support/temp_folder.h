// Temporary folders of the tests: below TMPDIR (or /tmp when it is unset), each removed with
// everything in it when its owner goes, also when the test that made it fails.
#pragma once

#include <string>

// The folder temporary files go to: $TMPDIR, else /tmp.
std::string temp_root();

// The whole content of the file at `path` (empty when it cannot be read).
std::string file_text(const std::string& path);

struct TempFolder {
    // A fresh folder "<temp root>/<stem>_XXXXXX"; `path` stays empty (and the test fails) when
    // it cannot be made.
    explicit TempFolder(const char* stem = "vorlane_test");
    ~TempFolder();
    std::string operator/(const std::string& name) const { return path + "/" + name; }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string path;
};
