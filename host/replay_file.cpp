// The replay file: one event a line, "frame KIND value" with the value in hexadecimal. Reading
// takes every line that yields the three fields and skips the rest; nothing of the host is
// touched, so the reader serves playback and "--inputs" alike.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

#include "host/replays.h"
#include "platform/files.h"

namespace {

constexpr int32_t first_event_capacity = 64;
constexpr size_t line_capacity = 256; // lines longer than 255 characters are skipped whole

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

const char* skip_spaces(const char* p) {
    while (is_space(*p)) ++p;
    return p;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Appends an event, growing the array to 64 and then by doubling; false when it cannot grow.
bool add_event(ReplayEvents& list, const ReplayEvent& event) {
    if (list.count == list.capacity) {
        if (list.capacity > INT32_MAX / 2) return false;
        int32_t capacity = list.capacity ? list.capacity * 2 : first_event_capacity;
        void* grown = realloc(list.events, size_t(capacity) * sizeof(ReplayEvent));
        if (!grown) return false;
        list.events = static_cast<ReplayEvent*>(grown);
        list.capacity = capacity;
    }
    list.events[list.count++] = event;
    return true;
}

// Reads one line into `line`; false at the end of the file. A line that does not fit is read
// to its end and handed back empty, so that its rest is never taken for a line of its own.
bool read_line(FILE* file, char (&line)[line_capacity], long& left) {
    size_t n = 0;
    bool too_long = false;
    int c;
    while ((c = fgetc(file)) != EOF) {
        if (--left < 0) return false;
        if (c == '\n') break;
        if (n + 1 < line_capacity) line[n++] = char(c);
        else too_long = true;
    }
    if (c == EOF && n == 0 && !too_long) return false;
    line[too_long ? 0 : n] = 0;
    return true;
}

} // namespace

bool replay_parse_line(const char* line, ReplayEvent& event) {
    if (line[0] == '\n' || line[0] == '\r' || line[0] == '#') return false;
    const char* p = skip_spaces(line);
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (*p < '0' || *p > '9') return false;
    int64_t frame = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        frame = frame * 10 + (*p - '0');
        if (frame > int64_t(INT32_MAX) + 1) return false; // beyond a signed 32-bit frame
    }
    if (negative) frame = -frame;
    if (frame > INT32_MAX || frame < INT32_MIN) return false;
    p = skip_spaces(p);
    size_t kind_length = 0;
    while (p[kind_length] && !is_space(p[kind_length])) ++kind_length;
    if (kind_length == 0 || kind_length >= sizeof event.kind) return false;
    ReplayEvent e = {};
    e.frame = int32_t(frame);
    memcpy(e.kind, p, kind_length);
    p = skip_spaces(p + kind_length);
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && hex_digit(p[2]) >= 0) p += 2;
    if (hex_digit(*p) < 0) return false;
    uint32_t value = 0;
    for (; hex_digit(*p) >= 0; ++p) value = (value << 4 | uint32_t(hex_digit(*p))) & 0xFFFF;
    e.value = uint16_t(value);
    event = e;
    return true;
}

const char* const replay_not_regular = "replay file is not a regular file";
const char* const replay_too_large = "replay file is larger than 64 MB";

const char* replay_file_read(const char* path, ReplayEvents& list) {
    list = {};
    // Never a fifo or a device, which would hold the program waiting for data.
    FILE* file = open_regular_file(path);
    if (!file) return errno == EINVAL ? replay_not_regular : "cannot read";
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || uint64_t(info.st_size) > replay_file_limit) {
        fclose(file);
        return replay_too_large;
    }
    long left = long(replay_file_limit); // a file that grows while it is read stops there too
    char line[line_capacity];
    bool ok = true;
    while (ok && read_line(file, line, left)) {
        ReplayEvent event;
        if (replay_parse_line(line, event)) ok = add_event(list, event);
    }
    if (ferror(file)) ok = false;
    int reason = errno; // of the failed read or allocation
    fclose(file);
    if (!ok || left < 0) {
        free(list.events);
        list = {};
        errno = reason;
        return left < 0 ? replay_too_large : "cannot read";
    }
    return nullptr;
}

bool replay_write_event(FILE* file, int64_t frame, const char* kind, uint16_t value) {
    return fprintf(file, "%" PRId64 " %s %04X\n", frame, kind, value) > 0;
}
