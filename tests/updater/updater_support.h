// Helpers of the updater's tests: a temporary program folder, tar and gzip writers (gzip
// through zlib), and reading back what was staged or installed.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/replacements/updater.h"
#include "tests/support/run_program.h"
#include "tests/support/synthetic_set.h"
#include "tests/support/temp_folder.h"
#include "tests/support/zlib_oracle.h"
#include "updater/internal.h"

using Bytes = std::vector<uint8_t>;

inline Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

inline std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_text(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline bool exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

inline unsigned mode_of(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0xFFFFu;
}

struct TarMember {
    TarMember(std::string name_, std::string data_, char type_ = '0', unsigned mode_ = 0644,
              std::string prefix_ = "")
        : name(std::move(name_)), data(std::move(data_)), type(type_), mode(mode_),
          prefix(std::move(prefix_)) {}
    std::string name;
    std::string data;
    char type;
    unsigned mode;
    std::string prefix; // the ustar prefix field
};

// One 512-byte ustar header and the member's data padded to 512 bytes.
inline void tar_add(Bytes& out, const TarMember& m) {
    uint8_t h[512] = {};
    memcpy(h, m.name.data(), std::min<size_t>(m.name.size(), 100));
    snprintf(reinterpret_cast<char*>(h + 100), 8, "%07o", m.mode);
    snprintf(reinterpret_cast<char*>(h + 108), 8, "%07o", 0);
    snprintf(reinterpret_cast<char*>(h + 116), 8, "%07o", 0);
    snprintf(reinterpret_cast<char*>(h + 124), 12, "%011o", unsigned(m.data.size()));
    snprintf(reinterpret_cast<char*>(h + 136), 12, "%011o", 0);
    h[156] = uint8_t(m.type);
    memcpy(h + 257, "ustar", 6);
    memcpy(h + 263, "00", 2);
    memcpy(h + 345, m.prefix.data(), std::min<size_t>(m.prefix.size(), 155));
    memset(h + 148, ' ', 8);
    unsigned sum = 0;
    for (uint8_t b : h) sum += b;
    snprintf(reinterpret_cast<char*>(h + 148), 8, "%06o", sum);
    out.insert(out.end(), h, h + 512);
    out.insert(out.end(), m.data.begin(), m.data.end());
    out.resize((out.size() + 511) / 512 * 512, 0);
}

// A tar image of the members, ended by two zero blocks unless `end_blocks` is false.
inline Bytes tar_image(const std::vector<TarMember>& members, bool end_blocks = true) {
    Bytes out;
    for (const TarMember& m : members) tar_add(out, m);
    if (end_blocks) out.resize(out.size() + 1024, 0);
    return out;
}

// A pax "path=" record with its own length in front.
inline std::string pax_path_record(const std::string& path) {
    std::string body = " path=" + path + "\n";
    size_t length = body.size() + 1;
    while (std::to_string(length).size() + body.size() != length) ++length;
    return std::to_string(length) + body;
}

struct GzipHeader {
    uint8_t flags = 0;       // FHCRC 0x02, FEXTRA 0x04, FNAME 0x08, FCOMMENT 0x10
    std::string extra = "xy";
    std::string name = "package.tar";
    std::string comment = "made for a test";
    bool isize_zero = false; // a trailer that claims an empty stream
};

// A gzip file: the header with the chosen fields, zlib's raw DEFLATE, CRC-32 and ISIZE.
inline Bytes gzip_file(const Bytes& data, const GzipHeader& g = {}) {
    Bytes out = {0x1F, 0x8B, 0x08, g.flags, 0, 0, 0, 0, 0, 3};
    if (g.flags & 0x04) {
        out.push_back(uint8_t(g.extra.size()));
        out.push_back(uint8_t(g.extra.size() >> 8));
        out.insert(out.end(), g.extra.begin(), g.extra.end());
    }
    for (const std::string* text : {&g.name, &g.comment}) {
        if (!(g.flags & (text == &g.name ? 0x08 : 0x10))) continue;
        out.insert(out.end(), text->begin(), text->end());
        out.push_back(0);
    }
    if (g.flags & 0x02) {
        out.push_back(0x12);
        out.push_back(0x34);
    }
    Bytes body = zlib_deflate(data);
    out.insert(out.end(), body.begin(), body.end());
    uint32_t crc = uint32_t(::crc32(0, data.data(), uInt(data.size())));
    uint32_t size = g.isize_zero ? 0 : uint32_t(data.size());
    for (uint32_t v : {crc, size})
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    return out;
}

// Starts the installed program (the argument recorder) with `args` as the relaunch does,
// waits for it and returns what it recorded in the file named by args[1].
inline std::string relaunch_and_record(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = relaunch_program_process(argv.data());
    EXPECT_GT(pid, 0);
    if (pid <= 0) return "";
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return read_text(args[1]);
}

// Every argument followed by a zero byte, as the recorder writes them.
inline std::string recorded(const std::vector<std::string>& args) {
    std::string s;
    for (const std::string& a : args) s += a + std::string(1, '\0');
    return s;
}

// A temporary program folder set as the updater's, with a fresh updater record.
class ProgramFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        updater_reset();
        ASSERT_FALSE(tmp.path.empty());
        folder = tmp.path + "/";
        snprintf(updater_record.program_folder, sizeof updater_record.program_folder, "%s",
                 folder.c_str());
        old_umask = umask(022);
    }
    void TearDown() override {
        umask(old_umask);
        updater_reset();
    }
    std::vector<std::string> staged() const {
        std::vector<std::string> names;
        for (int i = 0; i < updater_record.staged_count; ++i)
            names.push_back(updater_record.staged_names[i]);
        return names;
    }
    bool unpack(const Bytes& package) { return unpack_package(package.data(), package.size()); }

    TempFolder tmp{"updater_test"};
    std::string folder; // with its slash
    mode_t old_umask = 022;
};
