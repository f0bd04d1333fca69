/*
 * Builds the images of a ROM set in memory and writes them as zip archives or loose files. Image
 * bytes come from seeded noise or from regions the caller supplies, and each image then has its
 * last four bytes solved to meet the CRC-32 in the image table. The set writer takes those images,
 * and for archives passes them through the zip writer, which compresses with the Deflate encoder
 * here. Most steps report failure as a non-empty error text, which callers pass up at once. The
 * encoder, CRC solver and zip writer keep no state between calls.
 */
#include "tests/support/synthetic_set.h"
#include "romset/deflate_tables.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "romset/romset.h"
#include "tests/support/readable_set.h"
#include "tests/support/synthetic_sound.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Content
// ---------------------------------------------------------------------------------------------

// Noise with repeats: every fourth 64-byte block repeats an earlier stretch, so deflate has
// matches at several distances, and the rest is xorshift noise.
std::vector<uint8_t> generated_image(int row, uint32_t seed, size_t size) {
    std::vector<uint8_t> out(size);
    // Adding 1 to the row keeps row 0 from dropping out of the mix, so each row starts from its
    // own state for a given seed.
    uint32_t x = (seed * 0x9E3779B9u) ^ (uint32_t(row + 1) * 0x85EBCA6Bu);
    // Xorshift never leaves zero, so a zero start would fill the noise with zeros.
    if (!x) x = 0x1234567u;
    for (size_t i = 0; i < size; ++i) {
        size_t block = i / 64;
        // The copy distance reaches at most 512 bytes, and the test on i keeps it from running
        // before the start. The first block copied is 11: 11 / 4 is 2, so the distance is 64 * 3 =
        // 192 and the source is block 8. The generator does not advance during a copy.
        if (block % 4 == 3 && i >= 64 * 8) {
            size_t distance = 64 * (1 + (block / 4) % 8);
            out[i] = out[i - distance];
            continue;
        }
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out[i] = uint8_t(x >> 24);
    }
    return out;
}

// The cast matters because toupper is undefined for negative values, which a plain char can hold.
std::string upper(std::string s) {
    for (char& c : s)
        c = char(toupper(static_cast<unsigned char>(c)));
    return s;
}

// ---------------------------------------------------------------------------------------------
// Deflate encoder (fixed Huffman codes)
// ---------------------------------------------------------------------------------------------

struct BitWriter {
    std::vector<uint8_t> out;
    uint64_t bits = 0;
    unsigned count = 0;
    // The value must have no bits set above n, since nothing masks it and stray bits would mix
    // into the next field. Fewer than 8 bits stay pending between calls, so the 64-bit buffer has
    // room for a field of up to 32 bits.
    void put(uint32_t value, unsigned n) { // value's low n bits, least significant first
        bits |= uint64_t(value) << count;
        count += n;
        while (count >= 8) {
            out.push_back(uint8_t(bits));
            bits >>= 8;
            count -= 8;
        }
    }
    // Deflate packs fields from the low bit up but Huffman codes from their top bit, so the code
    // is mirrored first: the 5-bit code 00001 goes to put as 10000.
    void put_code(uint32_t code, unsigned n) { // a Huffman code, most significant bit first
        uint32_t reversed = 0;
        for (unsigned b = 0; b < n; ++b)
            reversed |= ((code >> b) & 1u) << (n - 1 - b);
        put(reversed, n);
    }
    // Pads the last partial byte with zero bits. It must come after the last field, because
    // anything put later would start on a new byte.
    void flush() {
        if (count) out.push_back(uint8_t(bits));
        bits = 0;
        count = 0;
    }
};

using namespace deflate_tables;

// The fixed code gives each range of symbols its own code length and first code. Literal 65
// becomes 0x30 + 65 = 0x71 in 8 bits, and the end marker 256 becomes seven zero bits.
void put_literal_length(BitWriter& w, unsigned symbol) {
    if (symbol < 144)
        w.put_code(0x30 + symbol, 8);
    else if (symbol < 256)
        w.put_code(0x190 + symbol - 144, 9);
    else if (symbol < 280)
        w.put_code(symbol - 256, 7);
    else
        w.put_code(0xC0 + symbol - 280, 8);
}

// Expects a length of 3 to 258 and a distance of 1 to 32768. Each scan runs down from the top
// entry to the largest base that does not exceed the value, and the remainder goes into extra
// bits. Length 20 uses base 19, so symbol 269 with remainder 1 in 2 bits; distance 192 uses base
// 129 with remainder 63 in 6 bits.
void put_match(BitWriter& w, unsigned length, unsigned distance) {
    int ls = 28;
    while (length_base[ls] > length)
        --ls;
    put_literal_length(w, 257 + ls);
    w.put(length - length_base[ls], length_extra[ls]);
    int ds = 29;
    while (distance_base[ds] > distance)
        --ds;
    w.put_code(ds, 5);
    w.put(distance - distance_base[ds], distance_extra[ds]);
}

} // namespace

// Positions with the same hash form a chain: head holds the newest, prev links each to the one
// before, and -1 ends it. Empty input still gives a valid stream, the 3 header bits and the end
// marker, which is the bytes 03 00.
std::vector<uint8_t> deflate_fixed(const uint8_t* data, size_t length) {
    BitWriter w;
    w.put(1, 1); // BFINAL
    w.put(1, 2); // fixed codes
    constexpr size_t window = 32768, max_chain = 24;
    constexpr unsigned hash_bits = 15;
    std::vector<int64_t> head(size_t(1) << hash_bits, -1);
    std::vector<int64_t> prev(length, -1);
    // Reads three bytes from i, so callers must first check that i + 3 does not pass the end.
    auto hash = [&](size_t i) {
        uint32_t v = uint32_t(data[i]) | uint32_t(data[i + 1]) << 8 | uint32_t(data[i + 2]) << 16;
        return (v * 2654435761u) >> (32 - hash_bits);
    };
    // The last two positions are skipped, as no three bytes start there.
    auto insert = [&](size_t i) {
        if (i + 3 > length) return;
        uint32_t h = hash(i);
        prev[i] = head[h];
        head[h] = int64_t(i);
    };
    size_t i = 0;
    while (i < length) {
        size_t best_length = 0, best_distance = 0;
        if (i + 3 <= length) {
            int64_t candidate = head[hash(i)];
            size_t limit = std::min<size_t>(258, length - i);
            // The chain runs from newest to oldest, so distances only grow and the first one
            // beyond the window ends the search. Two different triples may share a hash; that does
            // no harm, because the bytes themselves are compared.
            for (size_t chain = 0; candidate >= 0 && chain < max_chain; ++chain) {
                size_t distance = i - size_t(candidate);
                if (distance > window) break;
                size_t n = 0;
                // A match may run past i into the bytes it is producing, which Deflate allows:
                // "aaaa" becomes one literal and a match of length 3 at distance 1.
                while (n < limit && data[size_t(candidate) + n] == data[i + n])
                    ++n;
                // Strictly greater keeps the nearest of equally long matches, which needs no more
                // distance bits than a farther one.
                if (n > best_length) {
                    best_length = n;
                    best_distance = distance;
                    if (n == limit) break;
                }
                candidate = prev[size_t(candidate)];
            }
        }
        if (best_length >= 3) {
            put_match(w, unsigned(best_length), unsigned(best_distance));
            // Positions inside the match are entered too, so later data can match from the middle
            // of it. Entering them after the search keeps a position from finding itself.
            for (size_t k = 0; k < best_length; ++k)
                insert(i + k);
            i += best_length;
        } else {
            put_literal_length(w, data[i]);
            insert(i);
            ++i;
        }
    }
    put_literal_length(w, 256);
    w.flush();
    return w.out;
}

std::vector<uint8_t> deflate_stored(const uint8_t* data, size_t length) {
    std::vector<uint8_t> out;
    size_t at = 0;
    // The body runs at least once, so empty input gives one final block, 01 00 00 FF FF. A block
    // holds at most 65,535 bytes: 70,000 bytes become blocks of 65,535 and 4,465. The length is
    // followed by its complement, low byte first, as the format requires.
    do {
        size_t n = std::min<size_t>(0xFFFF, length - at);
        bool final = at + n == length;
        out.push_back(final ? 1 : 0);
        out.push_back(uint8_t(n));
        out.push_back(uint8_t(n >> 8));
        out.push_back(uint8_t(~n));
        out.push_back(uint8_t(~n >> 8));
        out.insert(out.end(), data + at, data + at + n);
        at += n;
    } while (at < length);
    return out;
}

// Data shorter than four bytes is left unchanged.
void forge_crc32(uint8_t* data, size_t length, uint32_t crc) {
    if (length < 4) return;
    // The register after the four solved bytes depends only on the four table indices they
    // select: find those indices backwards from the wanted register, then the bytes forwards.
    uint32_t table[256];
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    uint8_t by_top_byte[256];
    // The 256 table entries all differ in their top byte, so that byte alone identifies the entry.
    for (uint32_t i = 0; i < 256; ++i)
        by_top_byte[table[i] >> 24] = uint8_t(i);
    // CRC-32 inverts its register at the end; this undoes that to get the register wanted after
    // the last byte.
    uint32_t want = ~crc;
    uint8_t index[4];
    // A forward step shifts the register right by 8 and XORs in a table entry, so the top byte
    // comes from the entry alone. Undoing a step leaves the low byte unknown, but over four steps
    // the unknown bytes never reach the top byte that is looked up.
    for (int k = 3; k >= 0; --k) {
        index[k] = by_top_byte[want >> 24];
        want = (want ^ table[index[k]]) << 8;
    }
    // Inverting the finished CRC of the preceding bytes gives back the running register at that
    // point.
    uint32_t reg = ~crc32(data, length - 4);
    for (int k = 0; k < 4; ++k) {
        data[length - 4 + k] = uint8_t((reg ^ index[k]) & 0xFF);
        reg = (reg >> 8) ^ table[index[k]];
    }
}

namespace {

// Low byte first, as zip headers need, and only the low 16 bits are kept. The signature 0x04034B50
// therefore comes out of put32 as 50 4B 03 04.
void put16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}
void put32(std::vector<uint8_t>& v, uint32_t x) {
    put16(v, x & 0xFFFF);
    put16(v, x >> 16);
}

} // namespace

// Local headers and bodies go straight to the output while the matching directory entries gather
// in a second buffer, appended once all members are placed. Both headers take the same CRC and
// sizes, so an override never makes them disagree.
std::vector<uint8_t> zip_archive(const std::vector<ZipMember>& members,
                                 const std::string& comment) {
    std::vector<uint8_t> out, central;
    for (const ZipMember& m : members) {
        std::vector<uint8_t> body;
        // A payload replaces the body whatever the method is. The CRC and uncompressed size still
        // come from the member's data unless they are overridden as well.
        if (m.payload)
            body = *m.payload;
        else if (m.method == 8)
            body = deflate_fixed(m.data.data(), m.data.size());
        else
            body = m.data;
        uint32_t crc = m.crc ? *m.crc : crc32(m.data.data(), m.data.size());
        uint32_t csize = m.compressed_size ? *m.compressed_size : uint32_t(body.size());
        uint32_t usize = m.uncompressed_size ? *m.uncompressed_size : uint32_t(m.data.size());
        // Taken before the local header is written, because the directory entry must point at the
        // start of that header.
        uint32_t local = uint32_t(out.size());
        put32(out, 0x04034B50u);
        put16(out, 20); // version needed
        put16(out, 0);  // flags
        put16(out, m.method);
        put16(out, 0);    // time
        put16(out, 0x21); // date: 1980-01-01
        put32(out, crc);
        put32(out, csize);
        put32(out, usize);
        put16(out, uint32_t(m.name.size()));
        put16(out, 0); // extra
        out.insert(out.end(), m.name.begin(), m.name.end());
        out.insert(out.end(), body.begin(), body.end());

        put32(central, 0x02014B50u);
        put16(central, m.unix_mode ? 0x0314 : 20); // version made by (3: Unix)
        put16(central, 20); // version needed
        put16(central, 0);
        put16(central, m.method);
        put16(central, 0);
        put16(central, 0x21);
        put32(central, crc);
        put32(central, csize);
        put32(central, usize);
        put16(central, uint32_t(m.name.size()));
        put16(central, 0); // extra
        put16(central, 0); // comment
        put16(central, 0); // disk
        put16(central, 0); // internal attributes
        put32(central, m.unix_mode ? *m.unix_mode << 16 : 0); // external attributes
        put32(central, local);
        central.insert(central.end(), m.name.begin(), m.name.end());
    }
    // The end record needs the offset where the directory starts, so it is read before the
    // directory is appended.
    uint32_t directory = uint32_t(out.size());
    out.insert(out.end(), central.begin(), central.end());
    put32(out, 0x06054B50u);
    put16(out, 0);
    put16(out, 0);
    put16(out, uint32_t(members.size()));
    put16(out, uint32_t(members.size()));
    put32(out, uint32_t(central.size()));
    put32(out, directory);
    size_t comment_length = std::min<size_t>(comment.size(), 0xFFFF);
    put16(out, uint32_t(comment_length));
    out.insert(out.end(), comment.begin(), comment.begin() + ptrdiff_t(comment_length));
    return out;
}

std::string write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return "cannot create " + path + ": " + strerror(errno);
    size_t n = bytes.empty() ? 0 : fwrite(bytes.data(), 1, bytes.size(), f);
    bool ok = n == bytes.size();
    // fclose stands first so that the file is closed even after a short write, and because
    // buffered data may fail only when it is flushed there.
    ok = (fclose(f) == 0) && ok;
    return ok ? "" : "cannot write " + path;
}

std::string synthetic_images(const SyntheticSetOptions& given,
                             std::array<std::vector<uint8_t>, 22>& images) {
    // A copy, so that filling in the readable regions leaves the caller's options alone.
    SyntheticSetOptions options = given;
    if (options.readable) {
        if (options.regions[rom_region_program].empty())
            options.regions[rom_region_program] = readable_program();
        if (options.regions[rom_region_characters].empty())
            options.regions[rom_region_characters] = readable_characters();
        if (options.regions[rom_region_sound_program].empty())
            options.regions[rom_region_sound_program] = idle_sound_program();
    }
    // Runs after the readable regions are filled in, so they are checked too, and before any image
    // is changed. The indexing of regions below relies on these sizes.
    for (int r = 0; r < rom_region_count; ++r)
        if (!options.regions[r].empty() && options.regions[r].size() != rom_region_sizes[r])
            return "region " + std::to_string(r) + " must be " +
                   std::to_string(rom_region_sizes[r]) + " bytes";
    for (int row = 0; row < rom_image_count; ++row) {
        const RomImage& image = rom_image_table[row];
        const std::vector<uint8_t>& region = options.regions[image.region];
        std::vector<uint8_t>& out = images[row];
        if (region.empty()) {
            out = generated_image(row, options.seed, image.size);
        } else {
            out.resize(image.size);
            // Picks out the bytes one chip holds when several share a region: with offset 1 and
            // step 2, image byte 3 is region byte 7.
            for (size_t i = 0; i < image.size; ++i)
                out[i] = region[image.offset + i * image.step];
        }
        forge_crc32(out.data(), out.size(), image.crc32);
    }
    return "";
}

// Spreads the images back over their regions, the reverse of the split above. The result includes
// the solved CRC bytes, so it can differ from a region the caller supplied, and bytes that no
// image covers stay zero.
std::string synthetic_regions(const SyntheticSetOptions& options,
                              std::array<std::vector<uint8_t>, 10>& regions) {
    std::array<std::vector<uint8_t>, 22> images;
    std::string error = synthetic_images(options, images);
    if (!error.empty()) return error;
    for (int r = 0; r < rom_region_count; ++r)
        regions[r].assign(rom_region_sizes[r], 0);
    for (int row = 0; row < rom_image_count; ++row) {
        const RomImage& image = rom_image_table[row];
        for (size_t i = 0; i < image.size; ++i)
            regions[image.region][image.offset + i * image.step] = images[row][i];
    }
    return "";
}

std::string write_synthetic_set(const std::string& folder, const SyntheticSetOptions& options) {
    namespace fs = std::filesystem;
    std::array<std::vector<uint8_t>, 22> images;
    // All images are built before the disk is touched, so a region of the wrong size creates no
    // folder. A later write error leaves the files already written in place.
    std::string error = synthetic_images(options, images);
    if (!error.empty()) return error;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return "cannot create " + folder + ": " + ec.message();

    auto name_of = [&](const std::string& s) { return options.upper_case ? upper(s) : s; };
    auto set_of = [](int row) { return row < 6 ? 0 : 1; }; // vorlane: the program ROMs
    for (int set = 0; set < 2; ++set) {
        std::vector<ZipMember> members;
        std::string set_folder = folder + "/" + name_of(rom_set_names[set]);
        if (options.layout == SyntheticLayout::set_folders) {
            fs::create_directories(set_folder, ec);
            if (ec) return "cannot create " + set_folder + ": " + ec.message();
        }
        for (int row = 0; row < rom_image_count; ++row) {
            // A set bit skips its row: omit_rows of 5 leaves out rows 0 and 2.
            if (set_of(row) != set || (options.omit_rows >> row & 1)) continue;
            std::string member = name_of(rom_image_table[row].member);
            switch (options.layout) {
            case SyntheticLayout::archives: {
                ZipMember m;
                m.name = member;
                m.data = images[row];
                m.method = options.compression == SyntheticCompression::stored ? 0
                           : options.compression == SyntheticCompression::deflated
                               ? 8
                               : (row % 2 ? 8 : 0);
                members.push_back(std::move(m));
                break;
            }
            case SyntheticLayout::set_folders:
                error = write_file(set_folder + "/" + member, images[row]);
                break;
            case SyntheticLayout::flat:
                error = write_file(folder + "/" + member, images[row]);
                break;
            }
            if (!error.empty()) return error;
        }
        // A set with every row omitted gets no archive, though the set-folder layout still creates
        // its empty folder. The set folder's path serves here as the stem of the archive name.
        if (options.layout == SyntheticLayout::archives && !members.empty()) {
            error = write_file(set_folder + name_of(".zip"), zip_archive(members));
            if (!error.empty()) return error;
        }
    }
    return "";
}

std::vector<uint8_t> idle_sound_program() { return synthetic_sound_program(); }
