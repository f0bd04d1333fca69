// The file the readers of the fuzz targets take their input from: one scratch file below the
// temporary folder (TMPDIR), rewritten for every input and removed when the run ends.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

class FuzzFile {
public:
    FuzzFile() {
        const char* base = getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/vorlane_fuzz_XXXXXX";
        int fd = mkstemp(pattern.data());
        if (fd < 0) abort();
        close(fd);
        path_ = pattern;
    }
    ~FuzzFile() {
        remove(path_.c_str());
        remove((path_ + ".again").c_str());
    }
    FuzzFile(const FuzzFile&) = delete;
    FuzzFile& operator=(const FuzzFile&) = delete;

    // The file's path after it was made to hold exactly these bytes.
    const char* hold(const uint8_t* data, size_t size) {
        FILE* f = fopen(path_.c_str(), "wb");
        if (!f || (size && fwrite(data, 1, size, f) != size) || fclose(f) != 0) abort();
        return path_.c_str();
    }
    const char* path() const { return path_.c_str(); }
    // A second path beside it, for what a target writes back.
    std::string again() const { return path_ + ".again"; }

private:
    std::string path_;
};
