// Raw DEFLATE decoder: streams made by zlib inflate to identical bytes, the
// format's edge cases, and damaged streams that must fail cleanly.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "romset/inflate.h"
#include "tests/support/synthetic_set.h"
#include "tests/support/zlib_oracle.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Inflates into a buffer of exactly `capacity` bytes: the result, or -1.
int inflate_to(const Bytes& stream, Bytes& out, size_t capacity) {
    out.assign(capacity, 0xEE);
    return inflate_raw(stream.data(), stream.size(), out.data(), capacity);
}

Bytes random_bytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes v(n);
    for (uint8_t& b : v)
        b = uint8_t(rng());
    return v;
}

Bytes repetitive_bytes(size_t n) {
    Bytes v(n);
    const char* phrase = "VORLANE TREVIK ";
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t(i % 5000 < 4000 ? phrase[i % 15] : 0);
    return v;
}

// Bytes with a skewed, geometric byte distribution: dynamic codes up to 15 bits long.
Bytes skewed_bytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::geometric_distribution<int> g(0.35);
    Bytes v(n);
    for (uint8_t& b : v)
        b = uint8_t(std::min(g(rng), 255));
    return v;
}

// Words drawn from a small vocabulary: matches at many distances, literals of all kinds.
Bytes text_like(size_t n, uint32_t seed) {
    static const char* words[] = {"coin ",     "credit ",       "stage ",  "boss ",
                                  "\xF0\x91 ", "ball ",         "turret ", "homing ",
                                  "segment ",  "\x01\x02\x03 ", "OK\n"};
    std::mt19937 rng(seed);
    Bytes v;
    while (v.size() < n) {
        const char* w = words[rng() % 11];
        v.insert(v.end(), w, w + strlen(w));
        if (rng() % 4 == 0) v.push_back(uint8_t(rng()));
    }
    v.resize(n);
    return v;
}

int first_block_type(const Bytes& stream) {
    return stream.empty() ? -1 : (stream[0] >> 1) & 3;
}

void expect_round_trip(const Bytes& data, int level, int strategy, int expected_type = -1) {
    Bytes stream = zlib_deflate(data, level, strategy);
    if (expected_type >= 0) {
        ASSERT_EQ(first_block_type(stream), expected_type);
    }
    Bytes out;
    ASSERT_EQ(inflate_to(stream, out, data.size()), int(data.size()));
    ASSERT_TRUE(out == data);
    // A larger buffer is fine too: fewer bytes than the capacity is a success.
    ASSERT_EQ(inflate_to(stream, out, data.size() + 100), int(data.size()));
    ASSERT_TRUE(std::equal(data.begin(), data.end(), out.begin()));
}

// ---------------------------------------------------------------------------------------------
// zlib streams
// ---------------------------------------------------------------------------------------------

TEST(InflateZlib, StoredBlocks) {
    expect_round_trip(random_bytes(200000, 1), 0, Z_DEFAULT_STRATEGY, 0);
    expect_round_trip(repetitive_bytes(70000), 0, Z_DEFAULT_STRATEGY, 0);
}

TEST(InflateZlib, FixedHuffman) {
    expect_round_trip(text_like(100000, 2), 6, Z_FIXED, 1);
    expect_round_trip(repetitive_bytes(300000), 6, Z_FIXED, 1);
    expect_round_trip(skewed_bytes(50000, 3), 9, Z_FIXED, 1);
}

TEST(InflateZlib, DynamicHuffman) {
    expect_round_trip(repetitive_bytes(300000), 6, Z_DEFAULT_STRATEGY, 2);
    expect_round_trip(skewed_bytes(400000, 4), 6, Z_DEFAULT_STRATEGY, 2);
    expect_round_trip(text_like(400000, 4), 6, Z_DEFAULT_STRATEGY, 2);
    expect_round_trip(skewed_bytes(200000, 5), 6, Z_HUFFMAN_ONLY, 2);
    expect_round_trip(repetitive_bytes(200000), 6, Z_RLE, 2);
}

TEST(InflateZlib, LevelsOneAndNine) {
    for (int level : {1, 9}) {
        SCOPED_TRACE(level);
        expect_round_trip(random_bytes(300000, 6), level, Z_DEFAULT_STRATEGY);
        expect_round_trip(text_like(300000, 6), level, Z_DEFAULT_STRATEGY, 2);
        expect_round_trip(repetitive_bytes(0x100000), level, Z_DEFAULT_STRATEGY);
        expect_round_trip(skewed_bytes(0x100000, 7), level, Z_DEFAULT_STRATEGY);
    }
}

TEST(InflateZlib, EmptyInput) {
    for (int level : {0, 1, 6, 9}) {
        for (int strategy : {Z_DEFAULT_STRATEGY, Z_FIXED}) {
            Bytes stream = zlib_deflate(Bytes{}, level, strategy);
            uint8_t dummy = 0;
            EXPECT_EQ(inflate_raw(stream.data(), stream.size(), &dummy, 0), 0);
            EXPECT_EQ(inflate_raw(stream.data(), stream.size(), nullptr, 0), 0);
        }
    }
}

TEST(InflateZlib, ManySizesAndContents) {
    std::mt19937 rng(8);
    for (int i = 0; i < 200; ++i) {
        size_t n = rng() % 5000;
        Bytes data = (i % 3 == 0) ? random_bytes(n, uint32_t(i)) : skewed_bytes(n, uint32_t(i));
        if (i % 3 == 2)
            for (size_t k = 0; k + 1 < n; k += 1 + rng() % 40)
                data[k + 1] = data[k];
        int level = int(rng() % 10);
        int strategy = int(rng() % 5); // default, filtered, huffman only, RLE, fixed
        SCOPED_TRACE(testing::Message()
                     << "n " << n << " level " << level << " strategy " << strategy);
        expect_round_trip(data, level, strategy);
    }
}

TEST(InflateZlib, OurEncoderRoundTrips) {
    for (const Bytes& data : {random_bytes(70000, 9), repetitive_bytes(200000), Bytes{}}) {
        Bytes out;
        Bytes fixed = deflate_fixed(data.data(), data.size());
        EXPECT_EQ(inflate_to(fixed, out, data.size()), int(data.size()));
        EXPECT_TRUE(out == data);
        Bytes stored = deflate_stored(data.data(), data.size());
        EXPECT_EQ(inflate_to(stored, out, data.size()), int(data.size()));
        EXPECT_TRUE(out == data);
        // zlib agrees with the test encoder.
        Bytes z(data.size() + 1);
        z_stream s{};
        ASSERT_EQ(inflateInit2(&s, -15), Z_OK);
        s.next_in = fixed.data();
        s.avail_in = uInt(fixed.size());
        s.next_out = z.data();
        s.avail_out = uInt(z.size());
        EXPECT_EQ(inflate(&s, Z_FINISH), Z_STREAM_END);
        EXPECT_EQ(s.total_out, data.size());
        inflateEnd(&s);
    }
}

TEST(InflateZlib, ConcurrentCallsAgree) {
    Bytes data = repetitive_bytes(0x40000);
    Bytes stream = zlib_deflate(data, 6, Z_FIXED);
    std::vector<std::thread> threads;
    std::vector<int> ok(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            Bytes out(data.size());
            bool good = true;
            for (int k = 0; k < 8; ++k)
                good = good &&
                       inflate_raw(stream.data(), stream.size(), out.data(), out.size()) ==
                           int(data.size()) &&
                       out == data;
            ok[t] = good;
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_TRUE(ok[t]) << t;
}

// ---------------------------------------------------------------------------------------------
// Hand-made streams for the decoder's edge cases
// ---------------------------------------------------------------------------------------------

struct Bits {
    Bytes out;
    uint64_t acc = 0;
    unsigned n = 0;
    Bits& put(uint32_t v, unsigned count) {
        for (unsigned i = 0; i < count; ++i) {
            acc |= uint64_t((v >> i) & 1) << n;
            if (++n == 8) {
                out.push_back(uint8_t(acc));
                acc = 0;
                n = 0;
            }
        }
        return *this;
    }
    Bits& code(uint32_t c, unsigned len) { // Huffman code, most significant bit first
        for (unsigned i = len; i-- > 0;)
            put((c >> i) & 1, 1);
        return *this;
    }
    Bytes bytes() const {
        Bytes b = out;
        if (n) b.push_back(uint8_t(acc));
        return b;
    }
};

// Canonical codes of a set of lengths (RFC 1951, 3.2.2).
std::vector<uint32_t> canonical(const std::vector<uint8_t>& lengths) {
    uint32_t count[16] = {}, next[16] = {};
    for (uint8_t l : lengths)
        count[l]++;
    count[0] = 0;
    uint32_t code = 0;
    for (int b = 1; b < 16; ++b) {
        code = (code + count[b - 1]) << 1;
        next[b] = code;
    }
    std::vector<uint32_t> codes(lengths.size());
    for (size_t s = 0; s < lengths.size(); ++s)
        if (lengths[s]) codes[s] = next[lengths[s]]++;
    return codes;
}

// Fixed codes.
void fixed_literal(Bits& b, unsigned sym) {
    if (sym < 144)
        b.code(0x30 + sym, 8);
    else if (sym < 256)
        b.code(0x190 + sym - 144, 9);
    else if (sym < 280)
        b.code(sym - 256, 7);
    else
        b.code(0xC0 + sym - 280, 8);
}

const uint8_t clen_order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// A dynamic block header: HLIT, HDIST, all 19 code-length code lengths, then the literal and
// distance lengths written one symbol each (no repeat codes). Returns the literal/length and
// distance codes.
struct Dynamic {
    std::vector<uint8_t> lit_lengths, dist_lengths;
    std::vector<uint32_t> lit_codes, dist_codes;
    void header(Bits& b, bool final = true) {
        b.put(final, 1).put(2, 2);
        b.put(uint32_t(lit_lengths.size() - 257), 5).put(uint32_t(dist_lengths.size() - 1), 5);
        std::vector<uint8_t> clen(19, 0);
        // Code-length symbols 0-15 with 4 bits each: a complete code, no repeats.
        for (int i = 0; i < 16; ++i)
            clen[i] = 4;
        b.put(15, 4); // HCLEN = 19
        for (int i = 0; i < 19; ++i)
            b.put(clen[clen_order[i]], 3);
        std::vector<uint32_t> cc = canonical(clen);
        for (uint8_t l : lit_lengths)
            b.code(cc[l], 4);
        for (uint8_t l : dist_lengths)
            b.code(cc[l], 4);
        lit_codes = canonical(lit_lengths);
        dist_codes = canonical(dist_lengths);
    }
    void lit(Bits& b, unsigned sym) { b.code(lit_codes[sym], lit_lengths[sym]); }
    void dist(Bits& b, unsigned sym) { b.code(dist_codes[sym], dist_lengths[sym]); }
};

int inflate_bytes(const Bytes& stream, size_t capacity, Bytes* out = nullptr) {
    Bytes local;
    Bytes& o = out ? *out : local;
    return inflate_to(stream, o, capacity);
}

TEST(InflateEdge, StoredFinalBlockOfLengthZero) {
    Bytes s = {0x01, 0x00, 0x00, 0xFF, 0xFF};
    EXPECT_EQ(inflate_bytes(s, 0), 0);
    EXPECT_EQ(inflate_bytes(s, 10), 0);
}

TEST(InflateEdge, StoredBlockWithBadNlen) {
    Bytes s = {0x01, 0x03, 0x00, 0xFC, 0xFE, 'a', 'b', 'c'}; // NLEN should be 0xFFFC
    EXPECT_EQ(inflate_bytes(s, 10), -1);
    s[4] = 0xFF;
    Bytes out;
    EXPECT_EQ(inflate_bytes(s, 10, &out), 3);
    EXPECT_EQ(out[0], 'a');
}

TEST(InflateEdge, StoredBlockLongerThanInputOrCapacity) {
    Bytes s = {0x01, 0x04, 0x00, 0xFB, 0xFF, 'a', 'b', 'c'};
    EXPECT_EQ(inflate_bytes(s, 10), -1); // LEN 4, only 3 bytes remain
    s.push_back('d');
    EXPECT_EQ(inflate_bytes(s, 4), 4);
    EXPECT_EQ(inflate_bytes(s, 3), -1);
}

TEST(InflateEdge, OneByteMoreThanCapacityFails) {
    Bytes data = repetitive_bytes(5000);
    Bytes fixed = zlib_deflate(data, 6, Z_FIXED);
    ASSERT_EQ(first_block_type(fixed), 1);
    EXPECT_EQ(inflate_bytes(fixed, 5000), 5000);
    EXPECT_EQ(inflate_bytes(fixed, 4999), -1);
    EXPECT_EQ(inflate_bytes(fixed, 0), -1);
    for (int level : {0, 9}) {
        Bytes other = zlib_deflate(data, level);
        EXPECT_EQ(inflate_bytes(other, 4999), -1) << level;
    }
    // A literal that does not fit.
    Bits b;
    b.put(1, 1).put(1, 2);
    fixed_literal(b, 'x');
    fixed_literal(b, 256);
    EXPECT_EQ(inflate_bytes(b.bytes(), 1), 1);
    EXPECT_EQ(inflate_bytes(b.bytes(), 0), -1);
}

TEST(InflateEdge, DistanceBeyondOutputFails) {
    // Literal 'a', then length 3 (symbol 257) at distance 2 (symbol 1): only 1 byte written.
    Bits b;
    b.put(1, 1).put(1, 2);
    fixed_literal(b, 'a');
    fixed_literal(b, 257);
    b.code(1, 5);
    fixed_literal(b, 256);
    EXPECT_EQ(inflate_bytes(b.bytes(), 100), -1);
    // A back reference as the very first symbol.
    Bits c;
    c.put(1, 1).put(1, 2);
    fixed_literal(c, 257);
    c.code(0, 5);
    fixed_literal(c, 256);
    EXPECT_EQ(inflate_bytes(c.bytes(), 100), -1);
}

TEST(InflateEdge, DistanceOneLength258RepeatsTheLastByte) {
    Bits b;
    b.put(1, 1).put(1, 2);
    fixed_literal(b, 'q');
    fixed_literal(b, 'z');
    fixed_literal(b, 285); // length 258
    b.code(0, 5);          // distance 1
    fixed_literal(b, 256);
    Bytes out;
    ASSERT_EQ(inflate_bytes(b.bytes(), 260, &out), 260);
    EXPECT_EQ(out[0], 'q');
    for (int i = 1; i < 260; ++i)
        ASSERT_EQ(out[i], 'z') << i;
    EXPECT_EQ(inflate_bytes(b.bytes(), 259), -1);
}

TEST(InflateEdge, OverlappingCopiesRepeatRecentBytes) {
    // "abc" then length 10 at distance 3, then length 5 at distance 7 (extra bits).
    Bits b;
    b.put(1, 1).put(1, 2);
    for (char ch : {'a', 'b', 'c'})
        fixed_literal(b, uint8_t(ch));
    fixed_literal(b, 264);  // length 10
    b.code(2, 5);           // distance 3
    fixed_literal(b, 259);  // length 5
    b.code(5, 5).put(0, 1); // distance symbol 5: 7 + 0
    fixed_literal(b, 256);
    std::string expected = "abc";
    for (int i = 0; i < 10; ++i)
        expected += expected[expected.size() - 3];
    for (int i = 0; i < 5; ++i)
        expected += expected[expected.size() - 7];
    Bytes out;
    ASSERT_EQ(inflate_bytes(b.bytes(), expected.size(), &out), int(expected.size()));
    EXPECT_EQ(std::string(out.begin(), out.end()), expected);
}

TEST(InflateEdge, FixedDistanceSymbols30And31Fail) {
    for (uint32_t sym : {30u, 31u}) {
        Bits b;
        b.put(1, 1).put(1, 2);
        fixed_literal(b, 'a');
        fixed_literal(b, 257);
        b.code(sym, 5);
        fixed_literal(b, 256);
        EXPECT_EQ(inflate_bytes(b.bytes(), 100), -1) << sym;
    }
}

TEST(InflateEdge, LiteralLengthSymbols286And287Fail) {
    for (unsigned sym : {286u, 287u}) {
        Bits b;
        b.put(1, 1).put(1, 2);
        fixed_literal(b, 'a');
        fixed_literal(b, sym);
        fixed_literal(b, 256);
        EXPECT_EQ(inflate_bytes(b.bytes(), 100), -1) << sym;
    }
}

TEST(InflateEdge, BlockType3Fails) {
    EXPECT_EQ(inflate_bytes(Bytes{0x07, 0x00, 0x00}, 100), -1);
    EXPECT_EQ(inflate_bytes(Bytes{0x06, 0x00, 0x00}, 100), -1);
}

TEST(InflateEdge, NonFinalBlockThenEndOfInputFails) {
    Bytes s = {0x00, 0x01, 0x00, 0xFE, 0xFF, 'a'}; // stored, not final
    EXPECT_EQ(inflate_bytes(s, 10), -1);
    s.insert(s.end(), {0x01, 0x00, 0x00, 0xFF, 0xFF});
    EXPECT_EQ(inflate_bytes(s, 10), 1);
}

TEST(InflateEdge, EmptyAndNullSourceFail) {
    uint8_t out[4];
    EXPECT_EQ(inflate_raw(nullptr, 0, out, 4), -1);
    EXPECT_EQ(inflate_raw(out, 0, out, 4), -1);
}

TEST(InflateEdge, DynamicFirstCodeLengthSymbol16Fails) {
    Bits b;
    b.put(1, 1).put(2, 2).put(0, 5).put(0, 5).put(0, 4); // HLIT 257, HDIST 1, HCLEN 4
    // Code lengths of 16, 17, 18, 0: symbols 0 and 16 get one bit each (0 -> "0", 16 -> "1").
    b.put(1, 3).put(0, 3).put(0, 3).put(1, 3);
    b.code(1, 1); // symbol 16 before any length
    b.put(0, 2);
    EXPECT_EQ(inflate_bytes(b.bytes(), 100), -1);
}

TEST(InflateEdge, DynamicHlitField30Fails) {
    Bits b;
    b.put(1, 1).put(2, 2).put(30, 5).put(0, 5).put(15, 4);
    for (int i = 0; i < 19; ++i)
        b.put(4, 3);
    for (int i = 0; i < 40; ++i)
        b.put(0, 8);
    EXPECT_EQ(inflate_bytes(b.bytes(), 100), -1);
    Bits c; // HDIST field 30: 31 distance codes
    c.put(1, 1).put(2, 2).put(0, 5).put(30, 5).put(15, 4);
    for (int i = 0; i < 40; ++i)
        c.put(0, 8);
    EXPECT_EQ(inflate_bytes(c.bytes(), 100), -1);
}

TEST(InflateEdge, DynamicEndOfBlockWithoutCodeFails) {
    Dynamic d;
    d.lit_lengths.assign(257, 0);
    for (int i = 0; i < 256; ++i)
        d.lit_lengths[i] = 8; // complete over 0-255, 256 has none
    d.dist_lengths = {1};
    Bits b;
    d.header(b);
    d.lit(b, 'a');
    b.put(0, 16);
    EXPECT_EQ(inflate_bytes(b.bytes(), 100), -1);
}

TEST(InflateEdge, DynamicWithOneDistanceCodeDecodes) {
    Dynamic d;
    d.lit_lengths.assign(258, 0);
    d.lit_lengths['a'] = 1;
    d.lit_lengths[256] = 2;
    d.lit_lengths[257] = 2;
    d.dist_lengths = {1}; // only distance symbol 0: an incomplete code
    Bits b;
    d.header(b);
    d.lit(b, 'a');
    d.lit(b, 257); // length 3
    d.dist(b, 0);  // distance 1
    d.lit(b, 256);
    Bytes out;
    ASSERT_EQ(inflate_bytes(b.bytes(), 10, &out), 4);
    EXPECT_EQ(std::string(out.begin(), out.begin() + 4), "aaaa");
}

TEST(InflateEdge, DynamicBitPatternOutsideAnIncompleteCodeFails) {
    Dynamic d;
    d.lit_lengths.assign(257, 0);
    d.lit_lengths['a'] = 1; // "0"
    d.lit_lengths[256] = 2; // "10"; "11" is no code
    d.dist_lengths = {0};
    Bits b;
    d.header(b);
    d.lit(b, 'a');
    b.code(3, 2);
    b.put(0, 16);
    EXPECT_EQ(inflate_bytes(b.bytes(), 10), -1);
    // The same stream with the end code decodes.
    Bits c;
    d.header(c);
    d.lit(c, 'a');
    d.lit(c, 256);
    EXPECT_EQ(inflate_bytes(c.bytes(), 10), 1);
    // No distance code at all: a back reference fails.
    d.lit_lengths.push_back(2); // symbol 257 "11"
    Bits e;
    d.header(e);
    d.lit(e, 'a');
    d.lit(e, 257);
    e.put(0, 16);
    EXPECT_EQ(inflate_bytes(e.bytes(), 10), -1);
}

TEST(InflateEdge, DynamicOversubscribedFails) {
    Dynamic d;
    d.lit_lengths.assign(257, 0);
    d.lit_lengths['a'] = 1;
    d.lit_lengths['b'] = 1;
    d.lit_lengths[256] = 1; // three codes of one bit
    d.dist_lengths = {1};
    Bits b;
    d.header(b);
    b.put(0, 16);
    EXPECT_EQ(inflate_bytes(b.bytes(), 10), -1);
    // Over-subscribed code-length code: 19 lengths of 1.
    Bits c;
    c.put(1, 1).put(2, 2).put(0, 5).put(0, 5).put(15, 4);
    for (int i = 0; i < 19; ++i)
        c.put(1, 3);
    c.put(0, 16);
    EXPECT_EQ(inflate_bytes(c.bytes(), 10), -1);
}

TEST(InflateEdge, DynamicRepeatPastTheLengthsFails) {
    // HLIT 257 + HDIST 1 = 258 lengths; symbol 18 with 138 zeros twice = 276 > 258.
    Bits b;
    b.put(1, 1).put(2, 2).put(0, 5).put(0, 5).put(0, 4); // HCLEN 4: 16, 17, 18, 0
    b.put(0, 3).put(0, 3).put(1, 3).put(1, 3);           // 0 -> "0", 18 -> "1"
    b.code(1, 1).put(127, 7);
    b.code(1, 1).put(127, 7);
    b.put(0, 16);
    EXPECT_EQ(inflate_bytes(b.bytes(), 10), -1);
}

// A stream whose dynamic block's code lengths end in repeat code 16, 17 or 18, in front of it a
// fixed block of `lead` literals of nine bits. Literal/length lengths: 0-255 zero (code 18
// twice), 256 one bit (the end code, "0"). Distance lengths: for code 16 a 2 first, repeated
// by the code; for 17 and 18 the code's zeros. The header counts `counted` lengths. With
// `count_bits` the repeat's extra bits follow (0: the code's least repeat) and then the end
// code; without them the stream ends after the repeat code, its last byte filled with zeros.
struct RepeatAtTheEnd {
    Bytes stream;
    unsigned spare_bits = 0; // the last byte's bits after the repeat code (without extra bits)
};

RepeatAtTheEnd repeat_at_the_end(unsigned code, int counted, bool count_bits, unsigned lead) {
    Bits b;
    b.put(0, 1).put(1, 2); // fixed, not final
    for (unsigned i = 0; i < lead; ++i)
        fixed_literal(b, 0x90 + i);
    fixed_literal(b, 256);
    b.put(1, 1).put(2, 2).put(0, 5).put(uint32_t(counted - 257 - 1), 5).put(14, 4);
    // The code-length code: 16, 17, 18 of two bits, 1 and 2 of three: a complete code.
    std::vector<uint8_t> clen(19, 0);
    clen[16] = clen[17] = clen[18] = 2;
    clen[1] = clen[2] = 3;
    for (int i = 0; i < 18; ++i)
        b.put(clen[clen_order[i]], 3);
    std::vector<uint32_t> cc = canonical(clen);
    b.code(cc[18], 2).put(138 - 11, 7);
    b.code(cc[18], 2).put(118 - 11, 7);
    b.code(cc[1], 3); // length 256
    if (code == 16) b.code(cc[2], 3);
    b.code(cc[code], 2);
    RepeatAtTheEnd r;
    r.spare_bits = b.n ? 8 - b.n : 0;
    if (count_bits) {
        b.put(0, code == 16 ? 2 : code == 17 ? 3 : 7);
        b.code(0, 1); // end of block
    }
    r.stream = b.bytes();
    return r;
}

// A repeat code's count cut off by the end of the input fails like every other cut, and the
// decoder reads nothing beyond the input (each stream is a buffer of its own size). The cut
// streams end with one spare bit, a 0, and count one length fewer than the code's least repeat
// gives: a decoder that took the missing count for a repeat one below the least would end the
// table there and read the spare bit as the end code. The same stream with the count present
// fails (the least repeat runs past the lengths); counting the repeat's lengths, it decodes.
TEST(InflateEdge, DynamicRepeatCountCutByTheEndOfInputFails) {
    struct Case {
        unsigned code;
        int least_repeat;
        int lengths_before; // written before the repeat code
    };
    const Case codes[] = {{16, 3, 258}, {17, 3, 257}, {18, 11, 257}};
    for (const Case& c : codes) {
        // The lead that leaves one spare bit after the repeat code (the count field's width
        // is fixed, so the count does not move the bits).
        unsigned lead = 1;
        while (lead <= 8 && repeat_at_the_end(c.code, 258, false, lead).spare_bits != 1)
            ++lead;
        ASSERT_LE(lead, 8u) << c.code;
        Bytes lead_bytes;
        for (unsigned i = 0; i < lead; ++i)
            lead_bytes.push_back(uint8_t(0x90 + i));
        struct Row {
            int counted;
            bool count_bits;
            int expected;
        };
        const int fewer = c.lengths_before + c.least_repeat - 1;
        const int all = c.lengths_before + c.least_repeat;
        const Row rows[] = {
            {fewer, false, -1},
            {all, false, -1},
            {fewer, true, -1},
            {all, true, int(lead)},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << "code " << c.code << " lengths " << row.counted
                                            << (row.count_bits ? " with" : " without")
                                            << " the count");
            RepeatAtTheEnd r = repeat_at_the_end(c.code, row.counted, row.count_bits, lead);
            ASSERT_EQ(r.spare_bits, 1u);
            Bytes out;
            ASSERT_EQ(inflate_bytes(r.stream, 64, &out), row.expected);
            if (row.expected > 0) {
                EXPECT_TRUE(std::equal(lead_bytes.begin(), lead_bytes.end(), out.begin()));
            }
        }
    }
}

TEST(InflateEdge, StreamCutAnywhereFails) {
    for (int strategy : {Z_DEFAULT_STRATEGY, Z_FIXED}) {
        Bytes data = skewed_bytes(3000, 12);
        for (size_t k = 0; k < data.size(); k += 7)
            data[k] = uint8_t(k);
        Bytes stream = zlib_deflate(data, 9, strategy);
        for (size_t cut = 0; cut < stream.size(); ++cut) {
            Bytes part(stream.begin(), stream.begin() + cut);
            ASSERT_EQ(inflate_bytes(part, data.size()), -1) << "cut " << cut;
        }
    }
    Bytes stored = zlib_deflate(random_bytes(1000, 3), 0);
    for (size_t cut = 0; cut < stored.size(); ++cut) {
        Bytes part(stored.begin(), stored.begin() + cut);
        ASSERT_EQ(inflate_bytes(part, 1000), -1) << "cut " << cut;
    }
}

TEST(InflateEdge, GarbageNeverOverrunsTheBuffer) {
    std::mt19937 rng(99);
    for (int i = 0; i < 20000; ++i) {
        Bytes in = random_bytes(1 + rng() % 200, rng());
        size_t capacity = rng() % 600;
        Bytes out(capacity + 16, 0xA5);
        int n = inflate_raw(in.data(), in.size(), out.data(), capacity);
        ASSERT_GE(n, -1);
        ASSERT_LE(n, int(capacity));
        for (size_t k = capacity; k < out.size(); ++k)
            ASSERT_EQ(out[k], 0xA5);
    }
}

TEST(InflateEdge, CorruptedZlibStreamsFailOrStayInBounds) {
    Bytes data = skewed_bytes(20000, 13);
    Bytes stream = zlib_deflate(data, 9);
    std::mt19937 rng(5);
    for (int i = 0; i < 3000; ++i) {
        Bytes bad = stream;
        bad[rng() % bad.size()] ^= uint8_t(1u << (rng() % 8));
        Bytes out(data.size() + 8, 0xA5);
        int n = inflate_raw(bad.data(), bad.size(), out.data(), data.size());
        ASSERT_LE(n, int(data.size()));
        for (size_t k = data.size(); k < out.size(); ++k)
            ASSERT_EQ(out[k], 0xA5);
    }
}

} // namespace
