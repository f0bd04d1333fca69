// Reading whole files and zip archives. All offset and size arithmetic is done in
// 64 bits, so no field of a damaged archive can wrap a bounds test.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"
#include "romset/internal.h"
#include "romset/romset.h"

namespace {

constexpr uint64_t archive_limit = 0x2000000; // 32 MB
constexpr uint64_t member_limit = 0x100000;   // 1 MB, the inflate buffer
constexpr uint64_t end_record_size = 22;
constexpr uint64_t end_record_search = 65557; // 22 + the longest comment, 65,535
constexpr uint64_t central_header_size = 46;
constexpr uint64_t local_header_size = 30;

uint32_t le16(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
uint32_t le32(const uint8_t* p) {
    return le16(p) | le16(p + 2) << 16;
}

// The first missing row with this CRC-32 and size, or -1.
int candidate_row(const RomSet& set, uint32_t crc, uint64_t size) {
    for (int row = 0; row < rom_image_count; ++row)
        if (!set.found[row] && rom_image_table[row].crc32 == crc &&
            rom_image_table[row].size == size)
            return row;
    return -1;
}

// Copies the name of the member of central header `h`, read no further than `end` (the file's
// end), and `archive_path` into a member's record (control characters as '?', cut to fit).
void copy_member(char (&member)[256], char (&archive)[1024], const uint8_t* h,
                 const uint8_t* end, const char* archive_path) {
    const uint8_t* name = h + central_header_size;
    uint64_t length = le16(h + 28);
    if (uint64_t(end - name) < length) length = uint64_t(end - name);
    if (length > sizeof member - 1) length = sizeof member - 1;
    for (uint64_t i = 0; i < length; ++i)
        member[i] = name[i] < 0x20 || name[i] == 0x7F ? '?' : char(name[i]);
    member[length] = 0;
    if (!member[0]) snprintf(member, sizeof member, "a member without a name");
    snprintf(archive, sizeof archive, "%s", archive_path ? archive_path : "");
}

// Notes the member of central header `h` as holding row `row` packed by `method`, unless the
// row has a member noted already.
void note_unpackable(RomSet& set, int row, const uint8_t* h, const uint8_t* end,
                     uint32_t method, const char* archive_path) {
    RomUnpackable& u = set.unpackable[row];
    if (u.member[0]) return;
    copy_member(u.member, u.archive, h, end, archive_path);
    u.method = uint16_t(method);
}

// Notes the member of central header `h` as holding row `row` damaged, unless the row has a
// damaged member noted already.
void note_damaged_member(RomSet& set, int row, const uint8_t* h, const uint8_t* end,
                         const char* archive_path) {
    RomDamagedMember& d = set.damaged_members[row];
    if (!d.member[0]) copy_member(d.member, d.archive, h, end, archive_path);
}

} // namespace

const char* zip_method_name(uint32_t method) {
    const struct {
        uint32_t method;
        const char* name;
    } names[] = {{1, "shrinking"}, {6, "imploding"}, {9, "Deflate64"}, {12, "bzip2"},
                 {14, "LZMA"}, {93, "Zstandard"}, {95, "XZ"}, {98, "PPMd"},
                 {99, "WinZip AES encryption"}};
    for (const auto& n : names)
        if (n.method == method) return n.name;
    return nullptr;
}

uint8_t* read_whole_file(const char* path, uint64_t limit, uint64_t* size, RomSource* source) {
    if (!path || !*path) return nullptr;
    // Only regular files: a folder opens on Linux but is no file to read, and a fifo would
    // wait for a writer for good.
    FILE* f = open_regular_file(path);
    if (!f) return nullptr;
    if (source) *source = rom_source_of(fileno(f), path);
    if (fseeko(f, 0, SEEK_END) != 0) {
        fclose(f);
        return nullptr;
    }
    off_t end = ftello(f);
    if (end <= 0 || uint64_t(end) > limit || fseeko(f, 0, SEEK_SET) != 0) {
        fclose(f);
        return nullptr;
    }
    uint64_t length = uint64_t(end);
    if (size) *size = length;
    uint8_t* buffer = static_cast<uint8_t*>(romset_allocate(size_t(length)));
    if (!buffer) {
        fclose(f);
        return nullptr;
    }
    size_t got = fread(buffer, 1, size_t(length), f);
    fclose(f);
    if (got != length) {
        free(buffer);
        return nullptr;
    }
    return buffer;
}

int rom_set_read_zip_memory(RomSet& set, const uint8_t* file, uint64_t size, bool* damaged,
                            const char* archive_path) {
    bool ignored = false;
    bool& broken = damaged ? *damaged : ignored;
    if (!file) return 0;
    if (size < end_record_size) {
        broken = true;
        return 0;
    }

    // The end-of-central-directory record, searched backwards over the comment's reach.
    uint64_t lowest = size > end_record_search ? size - end_record_search : 0;
    uint64_t end_record = 0;
    bool found_end = false;
    for (uint64_t at = size - end_record_size;; --at) {
        if (le32(file + at) == 0x06054B50u) {
            end_record = at;
            found_end = true;
            break;
        }
        if (at == lowest) break;
    }
    if (!found_end) {
        broken = true;
        return 0;
    }
    uint64_t entries = le16(file + end_record + 10);
    uint64_t at = le32(file + end_record + 16);

    uint8_t* inflated = static_cast<uint8_t*>(romset_allocate(size_t(member_limit)));
    if (!inflated) return 0;

    int stored = 0;
    for (uint64_t e = 0; e < entries; ++e) {
        if (at > size || size - at < central_header_size || le32(file + at) != 0x02014B50u) {
            broken = true;
            break;
        }
        const uint8_t* h = file + at;
        uint32_t method = le16(h + 10);
        uint32_t crc = le32(h + 16);
        uint64_t compressed = le32(h + 20);
        uint64_t uncompressed = le32(h + 24);
        uint64_t name_length = le16(h + 28);
        uint64_t extra_length = le16(h + 30);
        uint64_t comment_length = le16(h + 32);
        uint64_t local = le32(h + 42);
        at += central_header_size + name_length + extra_length + comment_length;

        int row = candidate_row(set, crc, uncompressed);
        if (row < 0) continue;
        // The entry claims to be a missing image: data that cannot be read for it are damage
        // (a method other than stored or deflated is not).
        const uint8_t* l = local + local_header_size <= size ? file + local : nullptr;
        uint64_t data = l ? local + local_header_size + le16(l + 26) + le16(l + 28) : 0;
        if (!l || le32(l) != 0x04034B50u || data > size || compressed > size - data) {
            broken = true;
            continue;
        }
        const uint8_t* candidate = nullptr;
        if (method == 0) {
            // Stored data whose packed size is not their size were never stored so: the entry
            // is damaged (or a deflated member the directory calls stored).
            if (compressed != uncompressed) {
                note_damaged_member(set, row, h, file + size, archive_path);
                continue;
            }
            candidate = file + data;
        } else if (method == 8) {
            if (uncompressed > member_limit) continue;
            int n = inflate_raw(file + data, size_t(compressed), inflated, size_t(uncompressed));
            if (n < 0 || uint64_t(n) != uncompressed) {
                broken = true;
                continue;
            }
            candidate = inflated;
        } else {
            note_unpackable(set, row, h, file + size, method, archive_path);
            continue;
        }
        int image = rom_set_store_image(set, row, candidate, size_t(uncompressed));
        if (!image) broken = true; // its CRC-32 is not the directory's
        stored += image;
    }
    free(inflated);
    return stored;
}

namespace {

void note_damaged(RomSet& set, const char* archive_path) {
    for (char* kept : set.damaged_archives) {
        if (!strcmp(kept, archive_path)) return;
        if (kept[0]) continue;
        snprintf(kept, sizeof set.damaged_archives[0], "%s", archive_path);
        return;
    }
}

bool is_empty_file(const char* path) {
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0;
}

} // namespace

int rom_set_read_zip(RomSet& set, const char* archive_path) {
    uint64_t size = 0;
    RomSource source = {};
    errno = 0;
    uint8_t* file = read_whole_file(archive_path, archive_limit, &size, &source);
    if (!file) {
        int error = errno;
        if (archive_path && is_empty_file(archive_path)) note_damaged(set, archive_path);
        else if (archive_path && *archive_path) rom_set_note_unreadable(set, archive_path, error,
                                                                        false);
        return 0;
    }
    bool damaged = false;
    uint8_t found[rom_image_count];
    memcpy(found, set.found, sizeof found);
    int stored = rom_set_read_zip_memory(set, file, size, &damaged, archive_path);
    free(file);
    for (int row = 0; row < rom_image_count; ++row)
        if (set.found[row] && !found[row]) set.sources[row] = source;
    if (damaged) note_damaged(set, archive_path);
    return stored;
}
