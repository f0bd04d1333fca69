// Unpacking a verified package (zip, or tar in gzip) into the staging folder "update_new/".
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "romset/inflate.h"
#include "updater/internal.h"

namespace {

// Name buffers are one byte larger, for the closing null. unpack_zip writes the same limit as a
// literal 512, so the two must change together.
constexpr size_t max_name = 511;
constexpr size_t max_path = 1699;
// Used when the archive gives no permission bits. Otherwise staged_mode works on what it gave:
// 0444 becomes 0644, and 04777 becomes 0755.
constexpr unsigned default_mode = 0644;

// Bytes are combined one at a time, so neither alignment nor the machine's byte order matters: 50
// 4B 03 04 reads as 0x04034B50. The caller checks that the bytes lie inside the buffer.
uint32_t le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }

bool is_separator(char c) { return c == '/' || c == '\\'; }

// Permission bits as staged: never more than 0755, always readable and writable by the owner.
unsigned staged_mode(unsigned mode) { return mode ? (mode & 0755) | 0600 : default_mode; }

// Writes the whole buffer; false on any failure.
bool write_all(int fd, const uint8_t* data, size_t size) {
    while (size) {
        ssize_t n = write(fd, data, size);
        // A signal may interrupt the call before anything is written, which is no failure. A short
        // write is continued from where it stopped.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Creates the file `relative` (below the program folder) anew. Every folder on the way is
// created when missing and entered without following a link, and the file itself is created
// exclusively, so nothing is written through a link.
bool write_new_file(const char* relative, const uint8_t* data, size_t size, unsigned mode) {
    const char* name = nullptr;
    int dir = open_updater_folder(relative, true, &name, nullptr, nullptr);
    if (dir < 0) return false;
    // An existing file or link is removed first, because O_EXCL refuses a name that exists. ENOENT
    // just means there was nothing to remove; a folder of that name makes the write fail.
    bool ok = unlinkat(dir, name, 0) == 0 || errno == ENOENT;
    int fd = ok ? openat(dir, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode)
                : -1;
    ok = fd >= 0 && write_all(fd, data, size);
    // A delayed write error may show up only at close, so its result counts too.
    if (fd >= 0 && close(fd) != 0) ok = false;
    close(dir);
    return ok;
}

// A tar header's octal field: digits up to the first other character.
uint64_t octal_field(const uint8_t* p, size_t length) {
    uint64_t value = 0;
    // The longest field passed in has 12 digits, 36 bits, so the value cannot overflow. "0000644"
    // gives 420, which is 0644.
    for (size_t i = 0; i < length && p[i] >= '0' && p[i] <= '7'; ++i) {
        value = value * 8 + (p[i] - '0');
    }
    return value;
}

void set_pending(char* pending, const uint8_t* text, size_t length) {
    size_t n = 0;
    // The text may carry its own closing null within `length`; copying stops there, or at
    // max_name.
    while (n < length && n < max_name && text[n]) {
        pending[n] = char(text[n]);
        ++n;
    }
    pending[n] = 0;
}

// The pax records of an extended header: a "path=" record names the next member.
void read_pax_path(const uint8_t* data, uint64_t size, char* pending) {
    uint64_t at = 0;
    while (at < size) {
        // A record is "length key=value" and a line feed, where the length counts the whole
        // record, its own digits included. The digit loop stops once the number exceeds `size`, so
        // it cannot wrap.
        uint64_t length = 0, i = at;
        while (i < size && data[i] >= '0' && data[i] <= '9' && length <= size)
            length = length * 10 + (data[i++] - '0');
        // A zero length would keep the loop in place forever, and one beyond the remaining bytes
        // would read past the data.
        if (length == 0 || length > size - at) return;
        const uint8_t* record = data + at;
        const auto* space = static_cast<const uint8_t*>(memchr(record, ' ', size_t(length)));
        if (space) {
            // For "21 path=dir/file.txt" and its line feed, value_at is 3 and the name has 21 - 3
            // - 5 - 1 = 12 characters.
            uint64_t value_at = uint64_t(space - record) + 1;
            if (length - value_at >= 5 && memcmp(record + value_at, "path=", 5) == 0 &&
                length - value_at - 5 >= 1) {
                uint64_t n = length - value_at - 5 - 1; // without the closing line feed
                if (n > max_name) n = max_name;
                memcpy(pending, record + value_at + 5, size_t(n));
                pending[n] = 0;
            }
        }
        at += length;
    }
}

} // namespace

bool relative_name_refused(const char* name) {
    if (!name[0] || is_separator(name[0]) || strchr(name, ':')) return true;
    for (const char* p = name; *p; ++p) {
        auto c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F) return true;
        // Dots count only as a whole part: "a/../b" and ".." are refused, while "a..b" and "..."
        // pass.
        bool starts_part = p == name || is_separator(p[-1]);
        if (starts_part && p[0] == '.' && p[1] == '.' && (!p[2] || is_separator(p[2]))) return true;
    }
    return false;
}

bool compose_updater_path(char* out, size_t size, const char* a, const char* b, const char* c) {
    const char* folder = updater_record.program_folder;
    int n = snprintf(out, size, "%s%s%s%s", folder, a, b, c);
    // A cut path could name a different file, so the buffer is emptied instead.
    if (n < 0 || size_t(n) >= size) {
        if (size) out[0] = 0;
        return false;
    }
    // Starts behind the program folder, whose own characters stay as they were given.
    for (char* p = out + strlen(folder); *p; ++p)
        if (*p == '\\') *p = '/';
    return true;
}

int open_updater_folder(const char* relative, bool make, const char** last, int* first_made,
                        size_t* stopped_at) {
    const UpdaterRecord& u = updater_record;
    if (first_made) *first_made = -1;
    // The top folder is opened without O_NOFOLLOW, so the program folder itself may be a link; the
    // rule against links applies to the parts below it.
    const char* top = u.program_folder[0] ? u.program_folder : ".";
    int dir = open(top, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        if (stopped_at) *stopped_at = 0;
        return -1;
    }
    int depth = 0;
    // Holds one open folder at a time, each opened relative to the one before.
    // "update_new/x/f.txt" enters "update_new" and "x" and leaves `last` at "f.txt". A ".." part
    // is not refused here, so names from an archive must pass relative_name_refused first.
    for (const char* p = relative;; p++) {
        const char* end = p;
        while (*end && !is_separator(*end)) ++end;
        if (!*end) {
            *last = p;
            return dir;
        }
        size_t length = size_t(end - p);
        if (length == 0) continue; // "a//b"
        int next = -1, why = ENAMETOOLONG;
        char part[max_name + 1];
        if (length <= max_name) {
            memcpy(part, p, length);
            part[length] = 0;
            // A failed mkdirat is ignored because the folder usually exists already; the openat
            // below decides. If "update_new" exists and "x" does not, first_made becomes 1.
            if (make && mkdirat(dir, part, 0755) == 0 && first_made && *first_made < 0)
                *first_made = depth;
            next = openat(dir, part, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            // Saved at once, since fstatat and close may change errno.
            why = errno;
            struct stat info;
            if (next < 0 && fstatat(dir, part, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(info.st_mode))
                why = ELOOP;
        }
        close(dir);
        if (next < 0) {
            // For a stop at "x" in "update_new/x/f.txt" this is 12, the length of "update_new/x".
            if (stopped_at) *stopped_at = size_t(end - relative);
            errno = why;
            return -1;
        }
        dir = next;
        ++depth;
        p = end;
    }
}

void remove_updater_folders(const char* relative, int kept) {
    char folder[max_path + 1];
    snprintf(folder, sizeof folder, "%s", relative);
    for (;;) {
        // Drops the last part on each round, so the file name goes first and the folders follow
        // from the inside out.
        char* cut = folder + strlen(folder);
        while (cut > folder && !is_separator(*cut)) --cut;
        if (cut == folder) return;
        *cut = 0;
        int depth = 0; // the folders before the one to remove
        // Counts separators: "update_new/x" has depth 1 and "update_new" depth 0. With `kept` at 1
        // the first may be removed and the second stays.
        for (const char* p = folder; *p; ++p) depth += is_separator(*p);
        if (depth < kept) return;
        const char* name = nullptr;
        int dir = open_updater_folder(folder, false, &name, nullptr, nullptr);
        if (dir < 0) return;
        bool removed = unlinkat(dir, name, AT_REMOVEDIR) == 0;
        close(dir);
        // A folder that still holds something fails here, and then its parents cannot be empty
        // either.
        if (!removed) return;
    }
}

bool stage_file(const char* name, const uint8_t* data, size_t size, unsigned mode) {
    UpdaterRecord& u = updater_record;
    if (strlen(name) > max_name) return false;
    char clean[max_name + 1];
    snprintf(clean, sizeof clean, "%s", name);
    for (char* p = clean; *p; ++p)
        if (*p == '\\') *p = '/';
    const char* rest = clean;
    while (rest[0] == '.' && rest[1] == '/') rest += 2;
    size_t length = strlen(rest);
    if (length == 0 || rest[length - 1] == '/') return true;
    if (relative_name_refused(rest) || u.staged_count >= updater_max_staged) return false;
    char relative[max_path + 1];
    int n = snprintf(relative, sizeof relative, "%s/%s", updater_staging_name, rest);
    // The relative name must also fit together with the program folder in front of it, the full
    // path that compose_updater_path builds.
    if (n < 0 || size_t(n) >= sizeof relative || n + strlen(u.program_folder) > max_path)
        return false;
    if (!write_new_file(relative, data, size, staged_mode(mode))) return false;
    char* copy = strdup(rest);
    if (!copy) return false;
    // The list owns the copy until unpack_package frees it. The name is stored without
    // "update_new/" and with forward slashes.
    u.staged_names[u.staged_count++] = copy;
    return true;
}

void updater_remove_staged() {
    const UpdaterRecord& u = updater_record;
    // Works from the recorded names and leaves other files in the folder alone. The list itself is
    // not freed or reset here.
    for (int i = 0; i < u.staged_count; ++i) {
        char relative[max_path + 1];
        int n = snprintf(relative, sizeof relative, "%s/%s", updater_staging_name,
                         u.staged_names[i]);
        if (n < 0 || size_t(n) >= sizeof relative) continue;
        const char* name = nullptr;
        int dir = open_updater_folder(relative, false, &name, nullptr, nullptr);
        if (dir < 0) continue;
        unlinkat(dir, name, 0);
        close(dir);
        // Keeping 0 folders lets "update_new" itself go once it is empty.
        remove_updater_folders(relative, 0);
    }
}

bool unpack_zip(const uint8_t* data, size_t size) {
    if (size < 22) return false;
    size_t end = size - 22;
    // The end record has 22 bytes and may be followed by a comment of up to 65535, so the search
    // runs backwards over that range.
    size_t lowest = size > 65558 ? size - 65558 : 0;
    while (le32(data + end) != 0x06054B50) {
        if (end == lowest) return false;
        --end;
    }
    uint32_t entries = le16(data + end + 10);
    // Offsets are widened to 64 bits so that the sums in the bounds checks below cannot wrap.
    uint64_t at = le32(data + end + 16);
    for (uint32_t e = 0; e < entries; ++e) {
        if (at + 46 > size || le32(data + at) != 0x02014B50) return false;
        const uint8_t* entry = data + at;
        uint32_t method = le16(entry + 10);
        uint64_t packed = le32(entry + 20), unpacked = le32(entry + 24);
        uint32_t name_length = le16(entry + 28);
        uint64_t local = le32(entry + 42);
        if (name_length >= 512 || at + 46 + name_length > size) return false;
        char name[512];
        memcpy(name, entry + 46, name_length);
        name[name_length] = 0;
        // Moves to the next entry before the skips below, so that `continue` does not read the
        // same one again.
        at += 46 + uint64_t(name_length) + le16(entry + 30) + le16(entry + 32);
        // Permission bits when the archive was made on a Unix system; links are not files.
        unsigned mode = entry[5] == 3 ? le32(entry + 38) >> 16 : 0;
        if ((mode & S_IFMT) && !S_ISREG(mode)) continue;
        if (!name_length || is_separator(name[name_length - 1])) continue;
        // A null inside the name would make stage_file see a shorter name than the archive holds.
        if (memchr(name, 0, name_length)) return false;
        if (local + 30 > size || le32(data + local) != 0x04034B50) return false;
        // The local header has its own name and extra lengths, and the extra field may differ from
        // the directory's, so the data's start is computed from the local ones.
        uint64_t start = local + 30 + le16(data + local + 26) + le16(data + local + 28);
        if (start > size || packed > size - start || unpacked > updater_max_body) return false;
        // An empty file still asks for one byte, because malloc(0) may return null and would look
        // like a lack of memory.
        auto* out = static_cast<uint8_t*>(malloc(unpacked ? size_t(unpacked) : 1));
        if (!out) return false;
        bool ok = false;
        // Stored data must have equal sizes, and deflated data must unpack to exactly the stated
        // size. Another method leaves `ok` false and ends the unpacking.
        if (method == 0)
            ok = packed == unpacked && (memcpy(out, data + start, size_t(packed)), true);
        else if (method == 8)
            ok = inflate_raw(data + start, size_t(packed), out, size_t(unpacked)) ==
                 int64_t(unpacked);
        ok = ok && stage_file(name, out, size_t(unpacked), mode & 07777);
        free(out);
        if (!ok) return false;
    }
    return true;
}

bool unpack_tar(const uint8_t* data, size_t size) {
    char pending[max_name + 1] = "";
    uint64_t at = 0;
    while (size - at >= 512) {
        const uint8_t* header = data + at;
        // A block that starts with a null has no name and is taken as the end of the archive.
        if (header[0] == 0) return true;
        uint64_t member = octal_field(header + 124, 12);
        uint8_t type = header[156];
        // From here on the member's whole body is known to lie inside the buffer.
        if (member > size - at - 512) return false;
        char name[max_name + 1];
        // A long name from an earlier 'L' or 'x' header replaces the header's own and is cleared
        // so that it serves one member.
        if (pending[0]) {
            snprintf(name, sizeof name, "%s", pending);
            pending[0] = 0;
        } else if (memcmp(header + 257, "ustar", 5) == 0 && header[345]) {
            snprintf(name, sizeof name, "%.*s/%.*s", int(strnlen((const char*)header + 345, 155)),
                     (const char*)header + 345, int(strnlen((const char*)header, 100)),
                     (const char*)header);
        } else {
            snprintf(name, sizeof name, "%.*s", int(strnlen((const char*)header, 100)),
                     (const char*)header);
        }
        const uint8_t* body = header + 512;
        if (type == '0' || type == 0) {
            unsigned mode = unsigned(octal_field(header + 100, 8)) & 07777;
            if (!stage_file(name, body, size_t(member), mode)) return false;
        } else if (type == 'L') {
            set_pending(pending, body, size_t(member));
        } else if (type == 'x') {
            read_pax_path(body, member, pending);
        }
        // Bodies are padded to whole 512-byte blocks: 700 bytes take 1024, plus 512 for the
        // header. If the last padding is cut off, `at` passes `size`, and the loop condition would
        // wrap without the return below.
        at += 512 + (member + 511) / 512 * 512;
        if (at > size) return true;
    }
    return true;
}

bool unpack_package(const uint8_t* data, size_t size) {
    UpdaterRecord& u = updater_record;
    // The old files are removed before the list is freed, because the removal reads their names
    // from it.
    updater_remove_staged();
    for (int i = 0; i < u.staged_count; ++i) free(u.staged_names[i]);
    u.staged_count = 0;
    u.strip_length = 0;

    bool ok = false;
    if (size >= 4 && le32(data) == 0x04034B50) {
        ok = unpack_zip(data, size);
    } else if (size >= 18 && data[0] == 0x1F && data[1] == 0x8B && data[2] == 0x08) {
        uint8_t flags = data[3];
        uint64_t start = 10;
        // The extra field's two length bytes stand at 10 and 11, and its content starts at 12.
        if (flags & 0x04) start = 12 + le16(data + 10);
        for (uint8_t text_flag = 0x08; text_flag <= 0x10; text_flag <<= 1) { // name, comment
            if (!(flags & text_flag)) continue;
            while (start < size && data[start]) ++start;
            if (start < size) ++start;
        }
        if (flags & 0x02) start += 2;
        uint32_t unpacked = size >= 8 ? le32(data + size - 4) : 0;
        // The last 8 bytes are the gzip trailer, whose final four give the unpacked size. This
        // check also keeps size - 8 - start from wrapping.
        if (start + 8 <= size && unpacked >= 1 && unpacked <= updater_max_body) {
            auto* image = static_cast<uint8_t*>(malloc(unpacked));
            if (image) {
                ok = inflate_raw(data + start, size_t(size - 8 - start), image, unpacked) ==
                         int64_t(unpacked) &&
                     unpack_tar(image, unpacked);
                free(image);
            }
        }
    }
    // After a failure the files staged so far stay in the list, so the next call can remove them.
    if (!ok || u.staged_count == 0) return false;

    const char* first = u.staged_names[0];
    if (const char* slash = strchr(first, '/')) {
        // The length includes the slash: "top/a" and "top/b/c" give 4, while an added "readme"
        // gives 0. Once it is 0, strncmp compares nothing and returns 0, so it stays 0.
        u.strip_length = uint64_t(slash - first) + 1;
        for (int i = 1; i < u.staged_count; ++i)
            if (strncmp(u.staged_names[i], first, size_t(u.strip_length)) != 0) u.strip_length = 0;
    }
    return true;
}
