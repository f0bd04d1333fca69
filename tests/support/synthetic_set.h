// A complete synthetic ROM set that matches the compiled-in image table (romset/images.tsv),
// for tests and for the make_synthetic_set tool.
//
// Every image has deterministic content (a seeded mix of noise and repeats, so that deflate
// finds matches) whose last four bytes are solved so that its CRC-32 equals the table's. The
// set is written as the two archives "vorlane.zip" (rows 0-5) and "skyrondo.zip" (rows 6-21),
// as loose files in the set folders "vorlane/" and "skyrondo/", or as loose files directly in
// the folder. Because the table is read from the library, the writer keeps working when the
// published names and CRC-32 values replace the stand-ins.
//
// The pieces (CRC forging, a fixed-Huffman deflate encoder, a zip writer with overrides for
// damaged archives) are also offered to tests of the reader.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class SyntheticLayout {
    archives,    // <folder>/vorlane.zip and <folder>/skyrondo.zip
    set_folders, // <folder>/vorlane/<member> and <folder>/skyrondo/<member>
    flat,        // <folder>/<member>
};

enum class SyntheticCompression {
    stored,   // method 0
    deflated, // method 8 (fixed Huffman codes)
    mixed,    // even rows stored, odd rows deflated: both kinds in each archive
};

struct SyntheticSetOptions {
    SyntheticLayout layout = SyntheticLayout::archives;
    SyntheticCompression compression = SyntheticCompression::mixed;
    uint32_t seed = 1;       // another seed gives other content (CRC-32s still match)
    uint32_t omit_rows = 0;  // bit r set: the image of row r is left out
    bool upper_case = false; // archive, set-folder and member names in upper case
    // A non-empty entry (exactly the region's size, board byte order) supplies the content of
    // that region's images in place of generated content, e.g. a test's program ROM. Only the
    // last four bytes of each image are changed to solve its CRC-32: for `program` that is
    // the eight bytes at 0x03FFF8, 0x07FFF8 and 0x0FFFF8.
    std::array<std::vector<uint8_t>, 10> regions;
    // The program and character regions not supplied above come from the readable set
    // (tests/support/readable_set.h): an attract program with plain texts, a font and a text
    // palette, so that the program's pictures can be read.
    bool readable = false;
};

// The synthetic sound program (tests/support/synthetic_sound.h): the driver resets on it and
// idles between its interrupts.
std::vector<uint8_t> idle_sound_program();

// The 22 images of a set; "" on success, else an error text.
std::string synthetic_images(const SyntheticSetOptions& options,
                             std::array<std::vector<uint8_t>, 22>& images);
// The ten regions a complete set of these images fills (before descrambling).
std::string synthetic_regions(const SyntheticSetOptions& options,
                              std::array<std::vector<uint8_t>, 10>& regions);
// Writes the set below `folder`, creating folders as needed. "" on success, else an error text.
std::string write_synthetic_set(const std::string& folder,
                                const SyntheticSetOptions& options = SyntheticSetOptions{});

// Solves the last four bytes of data (length >= 4) so that crc32(data, length) == crc.
void forge_crc32(uint8_t* data, size_t length, uint32_t crc);
// Raw DEFLATE: one final block of fixed Huffman codes with greedy LZ77 matches.
std::vector<uint8_t> deflate_fixed(const uint8_t* data, size_t length);
// Raw DEFLATE: stored blocks only.
std::vector<uint8_t> deflate_stored(const uint8_t* data, size_t length);

struct ZipMember {
    std::string name;
    std::vector<uint8_t> data; // uncompressed content
    uint16_t method = 8;       // 0 stored, 8 deflated; other values are written with the data
                               // stored as is
    // Overrides, for damaged archives: the values written into both headers, and the member
    // bytes written in place of the compressed data.
    std::optional<uint32_t> crc;
    std::optional<uint32_t> compressed_size;
    std::optional<uint32_t> uncompressed_size;
    std::optional<std::vector<uint8_t>> payload;
    // Permission and type bits of a member made on a Unix system (external attributes).
    std::optional<uint32_t> unix_mode;
};

// A zip archive of the members, in order, with an archive comment (at most 65,535 bytes).
std::vector<uint8_t> zip_archive(const std::vector<ZipMember>& members,
                                 const std::string& comment = "");
// Writes bytes to a file; "" on success, else an error text.
std::string write_file(const std::string& path, const std::vector<uint8_t>& bytes);
