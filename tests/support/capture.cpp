/*
 * Redirects a standard stream at descriptor level into an unlinked temporary file and reads the
 * text back when the capture ends. Each descriptor has its own slot, so standard output and
 * standard error can be captured at the same time.
 */
#include "tests/support/capture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

struct Capture {
    int saved = -1; // the stream's own file while it is captured
    int file = -1;  // where the capture goes
};

Capture captures[3]; // by the stream's file number

std::string end(int fd) {
    Capture& c = captures[fd];
    if (c.file < 0) {
        ADD_FAILURE() << "no capture of file " << fd << " is running";
        return "";
    }
    // Flushed while the descriptor still leads to the capture file; after the dup2, buffered text
    // would land in the real stream.
    fflush(nullptr);
    dup2(c.saved, fd);
    close(c.saved);
    std::string text;
    char buffer[4096];
    ssize_t n;
    // Reads from explicit offsets, since the writes have left the shared file position at the end.
    for (off_t at = 0; (n = pread(c.file, buffer, sizeof buffer, at)) > 0; at += n)
        text.append(buffer, size_t(n));
    close(c.file);
    c = Capture{};
    return text;
}

void begin(int fd) {
    if (captures[fd].file >= 0) end(fd);
    std::string pattern = temp_root() + "/vorlane_capture_XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int file = mkostemp(name.data(), O_CLOEXEC);
    if (file < 0) {
        ADD_FAILURE() << "cannot create a capture file " << pattern;
        return;
    }
    unlink(name.data());
    fflush(nullptr);
    // Numbers from 3 up keep the saved copy off the standard descriptors.
    captures[fd].saved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    captures[fd].file = file;
    dup2(file, fd);
}

} // namespace

void capture_stderr() { begin(STDERR_FILENO); }
std::string captured_stderr() { return end(STDERR_FILENO); }
void capture_stdout() { begin(STDOUT_FILENO); }
std::string captured_stdout() { return end(STDOUT_FILENO); }
