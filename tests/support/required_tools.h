// Cases that need a program or a library of the system (Xvfb, libXdamage, sox, Info-ZIP zip,
// python3, ffmpeg and ffprobe, openssl, tar, vim.tiny). scripts/test.sh installs every one of
// them through scripts/setup.sh and says so with VORLANE_REQUIRE_TOOLS=1: there a case whose
// tool is missing fails, so that a run never passes by skipping its peer. A developer who runs
// a test program without the tool sees it skipped.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

inline bool tools_required() {
    const char* v = std::getenv("VORLANE_REQUIRE_TOOLS");
    return v && !std::strcmp(v, "1");
}

#define SKIP_WITHOUT_TOOL(reason) \
    do { \
        if (tools_required()) FAIL() << reason << " (VORLANE_REQUIRE_TOOLS is 1)"; \
        GTEST_SKIP() << reason; \
    } while (0)

// Whether one of the search path's folders (an empty one is the working folder) holds an
// executable file `name`.
inline bool tool_on_path(const char* name) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        std::string folder = folders.substr(start, end - start);
        if (folder.empty()) folder = ".";
        if (access((folder + "/" + name).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// The first of `names` that is not on the search path; null when all are.
inline const char* first_missing_tool(std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (!tool_on_path(name)) return name;
    return nullptr;
}

// Skips the case, or fails it under VORLANE_REQUIRE_TOOLS=1, unless every program named (one
// or more texts) is on the search path. In a case's body or its fixture's SetUp.
#define SKIP_WITHOUT_PROGRAMS(...) \
    do { \
        if (const char* missing_tool = first_missing_tool({__VA_ARGS__})) \
            SKIP_WITHOUT_TOOL(missing_tool << " is not on the search path"); \
    } while (0)
