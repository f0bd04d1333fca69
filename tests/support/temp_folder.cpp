/*
 * Gives tests a scratch folder tied to an object's lifetime, and reads back the files they write.
 */
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

std::string temp_root() {
    const char* base = getenv("TMPDIR");
    // An empty TMPDIR counts as unset; trailing slashes go, but a lone "/" stays.
    std::string root = base && *base ? base : "/tmp";
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root;
}

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TempFolder::TempFolder(const char* stem) {
    std::string pattern = temp_root() + "/" + stem + "_XXXXXX";
    // `mkdtemp` replaces the X's in place, so it needs a writable, NUL-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) path = buffer.data();
    else ADD_FAILURE() << "cannot create a temporary folder " << pattern;
}

TempFolder::~TempFolder() {
    // With an error code, a failed removal does not throw from the destructor.
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
}
