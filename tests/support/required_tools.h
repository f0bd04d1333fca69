// Cases that need a program or a library of the system (Xvfb, libXdamage, sox, Info-ZIP zip,
// python3). scripts/test.sh installs every one of them through scripts/setup.sh and says so with
// VORLANE_REQUIRE_TOOLS=1: there a case whose tool is missing fails, so that a run never passes
// by skipping its peer. A developer who runs a test program without the tool sees it skipped.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

inline bool tools_required() {
    const char* v = std::getenv("VORLANE_REQUIRE_TOOLS");
    return v && !std::strcmp(v, "1");
}

#define SKIP_WITHOUT_TOOL(reason) \
    do { \
        if (tools_required()) FAIL() << reason << " (VORLANE_REQUIRE_TOOLS is 1)"; \
        GTEST_SKIP() << reason; \
    } while (0)
