// Raw DEFLATE decoder.
//
// The decoder follows the format's rules exactly (canonical tables built from code lengths, the
// same error conditions); for speed each table also carries a lookup of its codes of up to
// fast_bits bits, read from a 64-bit bit buffer. Longer codes, and bit patterns that no code
// starts with, go to the bit-by-bit canonical decode.
#include "romset/inflate.h"
#include "romset/deflate_tables.h"

#include <climits>
#include <cstring>
#include <mutex>

namespace {

constexpr int max_code_bits = 15;
constexpr int fast_bits = 10;
constexpr uint32_t fast_size = 1u << fast_bits;

using namespace deflate_tables;
constexpr uint8_t code_length_order[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                           11, 4,  12, 3, 13, 2, 14, 1, 15};

// A canonical Huffman table (counts per length, symbols in code order) with its fast lookup.
// A fast entry holds symbol << 4 | code length; 0 sends the decode to the canonical walk.
struct HuffmanTable {
    uint16_t count[max_code_bits + 1];
    uint16_t symbol[288];
    uint16_t fast[fast_size];
};

// `huffman_build`: false only when the lengths over-subscribe the code space.
bool huffman_build(HuffmanTable& t, const uint8_t* lengths, int n) {
    std::memset(t.count, 0, sizeof t.count);
    for (int s = 0; s < n; ++s)
        t.count[lengths[s]]++;
    int left = 1;
    for (int len = 1; len <= max_code_bits; ++len) {
        left = 2 * left - t.count[len];
        if (left < 0) return false;
    }
    uint16_t offset[max_code_bits + 2];
    offset[1] = 0;
    for (int len = 1; len <= max_code_bits; ++len)
        offset[len + 1] = offset[len] + t.count[len];
    for (int s = 0; s < n; ++s)
        if (lengths[s]) t.symbol[offset[lengths[s]]++] = uint16_t(s);

    // Fast lookup: the codes of up to fast_bits bits, indexed by their bits as read (the
    // first code bit is the lowest index bit).
    std::memset(t.fast, 0, sizeof t.fast);
    uint32_t code = 0;
    int index = 0;
    for (int len = 1; len <= fast_bits; ++len) {
        for (int k = 0; k < t.count[len]; ++k, ++index, ++code) {
            uint32_t reversed = 0;
            for (int b = 0; b < len; ++b)
                reversed |= ((code >> b) & 1u) << (len - 1 - b);
            uint16_t entry = uint16_t(t.symbol[index] << 4 | len);
            for (uint32_t i = reversed; i < fast_size; i += 1u << len)
                t.fast[i] = entry;
        }
        code <<= 1;
    }
    return true;
}

struct InflateState {
    const uint8_t* source;
    size_t source_length;
    size_t position; // next source byte not yet in the bit buffer
    uint64_t bits;   // least significant bit first; bits above `count` are input not yet
                     // counted, or zero
    unsigned count;
    uint8_t* destination;
    size_t capacity;
    size_t written;
};

// Tops the bit buffer up to at least 56 bits while input lasts.
inline void refill(InflateState& s) {
    if (s.source_length - s.position >= 8) {
        uint64_t word;
        std::memcpy(&word, s.source + s.position, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        word = __builtin_bswap64(word);
#endif
        s.bits |= word << s.count;
        s.position += (63 - s.count) >> 3;
        s.count |= 56;
        return;
    }
    while (s.count <= 56 && s.position < s.source_length) {
        s.bits |= uint64_t(s.source[s.position++]) << s.count;
        s.count += 8;
    }
}

// n bits (n <= 32), or -1 when the input ends first.
inline int64_t read_bits(InflateState& s, unsigned n) {
    if (s.count < n) {
        refill(s);
        if (s.count < n) return -1;
    }
    uint64_t v = s.bits & ((uint64_t(1) << n) - 1);
    s.bits >>= n;
    s.count -= n;
    return int64_t(v);
}

// `huffman_decode`, one bit at a time through the canonical counts.
int huffman_decode_slow(InflateState& s, const HuffmanTable& t) {
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= max_code_bits; ++len) {
        int64_t bit = read_bits(s, 1);
        if (bit < 0) return -1;
        code |= int(bit);
        int count = t.count[len];
        if (code - first < count) return t.symbol[index + code - first];
        index += count;
        first = 2 * (first + count);
        code = 2 * code;
    }
    return -1;
}

// The next symbol, or -1 for a bit pattern outside the code or input that ends inside a code.
inline int huffman_decode(InflateState& s, const HuffmanTable& t) {
    if (s.count < max_code_bits) refill(s);
    uint16_t entry = t.fast[s.bits & (fast_size - 1)];
    unsigned len = entry & 15u;
    if (len == 0) return huffman_decode_slow(s, t);
    if (len > s.count) return -1; // the code runs past the end of the input
    s.bits >>= len;
    s.count -= len;
    return entry >> 4;
}

// The block loop: symbols until the end of the block. False on any error.
bool decode_symbols(InflateState& s, const HuffmanTable& lit, const HuffmanTable& dist) {
    uint8_t* const out = s.destination;
    const size_t capacity = s.capacity;
    size_t written = s.written;
    for (;;) {
        int sym = huffman_decode(s, lit);
        if (sym < 0) return false;
        if (sym < 256) {
            if (written >= capacity) return false;
            out[written++] = uint8_t(sym);
            continue;
        }
        if (sym == 256) break;
        if (sym > 285) return false;
        int64_t extra = read_bits(s, length_extra[sym - 257]);
        if (extra < 0) return false;
        size_t length = length_base[sym - 257] + size_t(extra);
        int dsym = huffman_decode(s, dist);
        if (dsym < 0 || dsym > 29) return false;
        extra = read_bits(s, distance_extra[dsym]);
        if (extra < 0) return false;
        size_t distance = distance_base[dsym] + size_t(extra);
        if (distance > written) return false;
        if (length > capacity - written) return false;
        // Byte by byte in effect: an overlapping copy repeats the recent bytes.
        uint8_t* to = out + written;
        const uint8_t* from = to - distance;
        if (distance >= 8) {
            size_t i = 0;
            for (; i + 8 <= length; i += 8)
                std::memcpy(to + i, from + i, 8);
            for (; i < length; ++i)
                to[i] = from[i];
        } else {
            for (size_t i = 0; i < length; ++i)
                to[i] = from[i];
        }
        written += length;
    }
    s.written = written;
    return true;
}

// The fixed-code tables, built once for the program's life (thread-safe).
struct FixedTables {
    HuffmanTable lit;
    HuffmanTable dist;
};

const FixedTables& fixed_tables() {
    static FixedTables tables;
    static std::once_flag once;
    std::call_once(once, [] {
        uint8_t lengths[288];
        for (int i = 0; i < 144; ++i)
            lengths[i] = 8;
        for (int i = 144; i < 256; ++i)
            lengths[i] = 9;
        for (int i = 256; i < 280; ++i)
            lengths[i] = 7;
        for (int i = 280; i < 288; ++i)
            lengths[i] = 8;
        huffman_build(tables.lit, lengths, 288);
        for (int i = 0; i < 30; ++i)
            lengths[i] = 5;
        huffman_build(tables.dist, lengths, 30);
    });
    return tables;
}

bool stored_block(InflateState& s) {
    // Back to the byte boundary, and return whole bytes still in the bit buffer to the input.
    s.count -= s.count & 7u;
    s.position -= s.count >> 3;
    s.bits = 0;
    s.count = 0;
    if (s.source_length - s.position < 4) return false;
    const uint8_t* p = s.source + s.position;
    uint32_t len = uint32_t(p[0]) | uint32_t(p[1]) << 8;
    uint32_t nlen = uint32_t(p[2]) | uint32_t(p[3]) << 8;
    s.position += 4;
    if (nlen != (len ^ 0xFFFFu)) return false;
    if (s.source_length - s.position < len) return false;
    if (len > s.capacity - s.written) return false;
    if (len) std::memcpy(s.destination + s.written, s.source + s.position, len);
    s.position += len;
    s.written += len;
    return true;
}

// `inflate_dynamic_block`.
bool dynamic_block(InflateState& s) {
    int64_t hlit = read_bits(s, 5), hdist = read_bits(s, 5), hclen = read_bits(s, 4);
    if (hlit < 0 || hdist < 0 || hclen < 0) return false;
    int nlit = int(hlit) + 257, ndist = int(hdist) + 1, nclen = int(hclen) + 4;
    if (nlit > 286 || ndist > 30) return false;

    uint8_t lengths[286 + 30];
    std::memset(lengths, 0, 19);
    for (int i = 0; i < nclen; ++i) {
        int64_t v = read_bits(s, 3);
        if (v < 0) return false;
        lengths[code_length_order[i]] = uint8_t(v);
    }
    HuffmanTable lit, dist; // the code-length table is built in `lit`, then replaced
    if (!huffman_build(lit, lengths, 19)) return false;

    const int total = nlit + ndist;
    int n = 0;
    while (n < total) {
        int sym = huffman_decode(s, lit);
        if (sym < 0) return false;
        if (sym < 16) {
            lengths[n++] = uint8_t(sym);
            continue;
        }
        uint8_t value = 0;
        int64_t repeat;
        if (sym == 16) {
            if (n == 0) return false;
            value = lengths[n - 1];
            repeat = read_bits(s, 2);
            if (repeat < 0) return false;
            repeat += 3;
        } else if (sym == 17) {
            repeat = read_bits(s, 3);
            if (repeat < 0) return false;
            repeat += 3;
        } else {
            repeat = read_bits(s, 7);
            if (repeat < 0) return false;
            repeat += 11;
        }
        if (n + repeat > total) return false;
        std::memset(lengths + n, value, size_t(repeat));
        n += int(repeat);
    }
    if (lengths[256] == 0) return false;
    if (!huffman_build(lit, lengths, nlit)) return false;
    if (!huffman_build(dist, lengths + nlit, ndist)) return false;
    return decode_symbols(s, lit, dist);
}

} // namespace

int inflate_raw(const uint8_t* source, size_t source_length, uint8_t* destination,
                size_t capacity) {
    if (!source) source_length = 0;
    if (!destination) capacity = 0;
    if (capacity > size_t(INT_MAX)) capacity = size_t(INT_MAX);
    InflateState s{source, source_length, 0, 0, 0, destination, capacity, 0};
    for (;;) {
        int64_t final_block = read_bits(s, 1);
        int64_t type = read_bits(s, 2);
        if (final_block < 0 || type < 0) return -1;
        bool ok;
        switch (type) {
        case 0:
            ok = stored_block(s);
            break;
        case 1: {
            const FixedTables& f = fixed_tables();
            ok = decode_symbols(s, f.lit, f.dist);
            break;
        }
        case 2:
            ok = dynamic_block(s);
            break;
        default:
            ok = false;
            break;
        }
        if (!ok) return -1;
        if (final_block) return int(s.written);
    }
}
