// The ROM set: the ten region buffers filled from the user's 22 ROM images, the image table,
// the search of archives and folders, and the graphics descrambling.
//
// Every other subsystem reads the regions, never the archives: the runtime reads `program`,
// the video chips the records of rom_set_video_regions, the sound board those of
// rom_set_sound_regions. The regions live from start-up to shutdown and never change after
// the hand-over. Nothing in this subsystem prints; failures only lower counts or return -1.
#pragma once

#include <cstddef>
#include <cstdint>

#include "romset/inflate.h"

// ---------------------------------------------------------------------------------------------
// Regions and the RomSet record: romset.cpp
// ---------------------------------------------------------------------------------------------

constexpr int rom_region_count = 10;
constexpr int rom_image_count = 22;

enum RomRegionIndex : uint8_t {
    rom_region_program = 0,       // 1 MB, 68000 byte order (even offsets hold high bytes)
    rom_region_sound_program = 1, // 64 KB
    rom_region_characters = 2,    // 128 KB
    rom_region_tiles_a = 3,       // 1 MB
    rom_region_tiles_b = 4,       // 2 MB
    rom_region_sprites_a = 5,     // 3 MB
    rom_region_sprites_b = 6,     // 512 KB, the second sprite chip's graphics
    rom_region_adpcm_1 = 7,       // 512 KB
    rom_region_adpcm_2 = 8,       // 512 KB
    rom_region_priority_prom = 9, // 1 KB
};

// Size in bytes of each region, by region index.
extern const uint32_t rom_region_sizes[rom_region_count];

// A file an image was read from and the folder that holds it, by device and inode number (all
// 0 for a row not read from a file): the host keeps the files it writes off them.
struct RomSource {
    uint64_t file_device, file_inode;
    uint64_t folder_device, folder_inode;
};

// An archive member holding an image packed by a method the zip reader cannot unpack.
struct RomUnpackable {
    char archive[1024];
    char member[256];
    uint16_t method; // the zip compression method
};

// An archive member holding an image whose directory entry cannot be right: stored (so the
// directory says), with a packed size other than its size.
struct RomDamagedMember {
    char archive[1024];
    char member[256];
};

// A place of the search that stands there but could not be opened (an archive, a loose image)
// or entered (a folder), and why.
struct RomUnreadable {
    char path[1024];
    int error;      // the errno of the failed open
    uint8_t folder; // 1 for a folder that could not be entered
    // What stands there (0 and 0 when it could not be looked at): another name of the same
    // file or folder names the same place.
    uint64_t device, inode;
};

constexpr int rom_unreadable_kept = 8;

// One instance, owned by the host start-up. Zero it (or rom_set_free it) before first use.
struct RomSet {
    uint8_t* program;               // 0x100000 bytes, rows 0-5
    uint8_t* sound_program;         // 0x10000, row 6
    uint8_t* characters;            // 0x20000, rows 7-8
    uint8_t* tiles_a;               // 0x100000, rows 9-10
    uint8_t* tiles_b;               // 0x200000, rows 11-12
    uint8_t* sprites_a;             // 0x300000, rows 13-16
    uint8_t* sprites_b;             // 0x80000, rows 17-18
    uint8_t* adpcm_1;               // 0x80000, row 19
    uint8_t* adpcm_2;               // 0x80000, row 20
    uint8_t* priority_prom;         // 0x400, row 21
    uint8_t found[rom_image_count]; // 1 once that table row's image was stored
    uint32_t descrambled;           // 1 once the graphics regions were descrambled
    // The first two archives found damaged, empty when none was: an empty file, no end record,
    // a directory entry out of bounds or with a wrong signature, or a missing image whose data
    // lie out of bounds, do not inflate or fail their CRC-32. The host names them beside the
    // list of missing images.
    char damaged_archives[2][1024];
    // The first folder a search could not look into because a path in it would pass 1,023
    // characters (cut to 1,023 characters itself when longer), empty when none: nothing of it
    // is read, as a cut path would name another file. The host names it beside the list of
    // missing images.
    char unsearched_folder[1024];
    // Where each row's image was read from: the archive or the loose file, and its folder.
    RomSource sources[rom_image_count];
    // By row, the first archive member found holding the row's image packed by a method this
    // reader cannot unpack (neither stored nor deflated): the archive, the member's name (cut
    // to 255 characters, control characters as '?'), the method; an empty name when none was.
    // The host names those of the rows still missing beside the list of missing images.
    RomUnpackable unpackable[rom_image_count];
    // By row, the first archive member found holding the row's image stored with a packed size
    // other than its size (also a deflated member the central directory calls stored): the
    // archive and the member's name, as in `unpackable`; an empty name when none was. The host
    // names those of the rows still missing as damaged beside the list of missing images.
    RomDamagedMember damaged_members[rom_image_count];
    // The first places found standing there but unreadable (each place once, whatever name
    // reached it; a permission that refuses the player, say), in the order met;
    // `unreadable_count` of them. The host names them beside the list of missing images, and
    // the drop window the first one.
    RomUnreadable unreadable[rom_unreadable_kept];
    int32_t unreadable_count;
    // The first place found unreadable since the latest rom_set_search began, also one met
    // before or past the kept ones; an empty path when none was. The drop window names it.
    RomUnreadable unreadable_of_search;
};

// Zeroes the record and allocates the ten zero-filled buffers. 0 on success; on any failure
// frees what was obtained, zeroes the record and returns -1.
int rom_set_alloc(RomSet& set);
// Frees the ten buffers and zeroes the whole record. Safe on a zeroed record.
void rom_set_free(RomSet& set);
// The buffer of a region by index (0-9), or null for an index out of range.
uint8_t* rom_set_region(RomSet& set, int region);

// Offers `data` as the image of table row `row` (0-21). Returns 1 when its length and CRC-32
// equal the row's and it was laid into its region (found flag set, `descrambled` cleared),
// else 0. Does not test the found flag.
int rom_set_store_image(RomSet& set, int row, const uint8_t* data, size_t length);
// The number of rows still missing (0: the set is complete). With a buffer, also writes their
// member names in table order separated by ", "; a list longer than the buffer is cut (always
// terminated when capacity > 0) while the count stays exact.
int rom_set_missing(const RomSet& set, char* text, size_t capacity);

// What the video initialisation reads, in this order. Already descrambled.
struct RomVideoRegions {
    const uint8_t* characters;    // 0x20000
    const uint8_t* tiles_a;       // 0x100000
    const uint8_t* tiles_b;       // 0x200000
    const uint8_t* sprites_a;     // 0x300000
    const uint8_t* sprites_b;     // 0x80000
    const uint8_t* priority_prom; // 0x400
};
RomVideoRegions rom_set_video_regions(const RomSet& set);

// What soundboard_init reads, in this order. Must outlive the SoundBoard.
struct RomSoundRegions {
    const uint8_t* sound_program; // 0x10000
    const uint8_t* adpcm_1;       // 0x80000
    const uint8_t* adpcm_2;       // 0x80000
};
RomSoundRegions rom_set_sound_regions(const RomSet& set);

// ---------------------------------------------------------------------------------------------
// The image table: images.cpp, from the data file romset/images.tsv
// ---------------------------------------------------------------------------------------------

struct RomImage {
    const char* member; // file name in the set's list: loose files and the missing list
    uint32_t size;      // bytes
    uint32_t crc32;
    uint8_t region;  // RomRegionIndex
    uint32_t offset; // first byte in the region
    uint8_t step;    // 1: one block; 2: every other byte from `offset`
};

// 22 rows; row order is also the order of the missing list.
extern const RomImage rom_image_table[rom_image_count];
// "vorlane", then "skyrondo": the archives "%s/%s.zip" and set folders "%s/%s".
extern const char* const rom_set_names[2];

// ---------------------------------------------------------------------------------------------
// Finding and reading the set: search.cpp, zip.cpp
// ---------------------------------------------------------------------------------------------

// Searches one place: a path ending in ".zip" (any case) is read as an archive; any other path
// as a folder holding "vorlane.zip" and the "vorlane" set folder, then "skyrondo.zip" and the
// "skyrondo" set folder, then loose images of its own. Returns the number of images newly
// stored. On Linux, archive, set-folder and member names that do not open as given are also
// matched without regard to letter case.
int rom_set_search(RomSet& set, const char* path);
// Reads one zip archive (at most 32 MB); images are recognised by CRC-32 and size alone. The
// rows stored take the archive as their source. An archive that is there but cannot be opened
// is noted in `unreadable`.
int rom_set_read_zip(RomSet& set, const char* archive_path);
// Tries every missing row as the file of its member name in `folder` (at most 1 MB each). The
// rows stored take their file as their source. A folder that cannot be entered, and a file
// that is there but cannot be opened, are noted in `unreadable`.
int rom_set_read_loose(RomSet& set, const char* folder);
// The common name of a zip compression method ("bzip2" for 12, "LZMA" for 14), or null for a
// method that has none.
const char* zip_method_name(uint32_t method);
// The whole file in a new buffer (release with free()), or null when it cannot be opened, is
// empty, is larger than `limit` or cannot be read completely. `size` is written once the size
// passed the limit test, even when the allocation or the read then fails; `source` (when
// given) once the file is open: the file read and the folder of `path`.
uint8_t* read_whole_file(const char* path, uint64_t limit, uint64_t* size,
                         RomSource* source = nullptr);

// ---------------------------------------------------------------------------------------------
// Graphics descrambling: descramble.cpp, tables in romset/descramble.inc
// ---------------------------------------------------------------------------------------------

// One table set. Both sets of the board point at the shared descramble_xor_values and
// descramble_bit_orders; tests may build sets of their own.
struct DescrambleTables {
    const uint16_t* address_permutation; // 2048 words, a permutation of 0-2047
    const uint8_t* xor_select;           // 2048 entries 0-15, an index into xor_values
    const uint8_t* bit_order_select;     // 2048 entries 0-7, a row of bit_orders
    const uint16_t* xor_values;          // 16 words
    const uint8_t (*bit_orders)[16];     // 8 rows; r[k] is the source bit of result bit 15 - k
};

extern const uint16_t descramble_xor_values[16];
extern const uint8_t descramble_bit_orders[8][16];
extern const DescrambleTables descramble_tables_a; // characters, tiles_a
extern const DescrambleTables descramble_tables_b; // tiles_b

// Descrambles `characters`, `tiles_a` and `tiles_b` once, in place, and sets `descrambled`;
// does nothing when it is already set. Returns 0 on success, -1 when the work buffer could not
// be allocated: then no region has changed and `descrambled` stays clear, so start-up must end
// with a message rather than show wrong graphics.
int rom_set_descramble(RomSet& set);
// Rearranges one region (big-endian 16-bit words, `length` even) in place, through `work`, a
// buffer of at least `length` bytes.
void descramble_region(uint8_t* region, size_t length, const DescrambleTables& tables,
                       uint8_t* work);
