// Graphics descrambling. The tables are data in romset/descramble.inc.
#include <cstdlib>
#include <cstring>

#include "romset/internal.h"
#include "romset/romset.h"

// The two shared tables are defined here with the external linkage of their declarations in
// romset.h; the table sets stay in this file.
#define DESCRAMBLE_XOR_VALUES constexpr uint16_t descramble_xor_values[16] =
// Each macro ends at its equals sign, so the text that follows its use in the include must be the
// initializer. The array sizes are fixed here, and a longer list fails to compile.
#define DESCRAMBLE_BIT_ORDERS constexpr uint8_t descramble_bit_orders[8][16] =
#define DESCRAMBLE_ADDRESS_PERMUTATION_A constexpr uint16_t permutation_a[2048] =
#define DESCRAMBLE_XOR_SELECT_A constexpr uint8_t xor_select_a[2048] =
#define DESCRAMBLE_BIT_ORDER_SELECT_A constexpr uint8_t bit_order_select_a[2048] =
#define DESCRAMBLE_ADDRESS_PERMUTATION_B constexpr uint16_t permutation_b[2048] =
#define DESCRAMBLE_XOR_SELECT_B constexpr uint8_t xor_select_b[2048] =
#define DESCRAMBLE_BIT_ORDER_SELECT_B constexpr uint8_t bit_order_select_b[2048] =
#include "romset/descramble.inc"

namespace {

// N values that are all below N and never repeat must hit each index exactly once, so no separate
// check for gaps is needed.
template <typename T, size_t N> constexpr bool is_permutation(const T (&values)[N]) {
    bool seen[N] = {};
    for (T v : values) {
        // The range test has to come first, since it keeps `seen[v]` inside the array.
        if (size_t(v) >= N || seen[v]) return false;
        seen[v] = true;
    }
    return true;
}

template <size_t N> constexpr bool below(const uint8_t (&values)[N], unsigned limit) {
    for (uint8_t v : values)
        if (v >= limit) return false;
    return true;
}

constexpr bool bit_orders_valid() {
    for (const auto& row : descramble_bit_orders)
        if (!is_permutation(row)) return false;
    return true;
}

static_assert(bit_orders_valid(), "descramble.inc: each bit order must permute bits 0-15");
static_assert(is_permutation(permutation_a) && is_permutation(permutation_b),
              "descramble.inc: each address permutation must permute 0-2047");
static_assert(below(xor_select_a, 16) && below(xor_select_b, 16),
              "descramble.inc: XOR selectors must be 0-15");
static_assert(below(bit_order_select_a, 8) && below(bit_order_select_b, 8),
              "descramble.inc: bit-order selectors must be 0-7");

// Sizes the one work buffer, so it must be no less than the longest length that rom_set_descramble
// passes on.
constexpr size_t largest_region = 0x200000; // tiles_b

} // namespace

const DescrambleTables descramble_tables_a = {permutation_a, xor_select_a, bit_order_select_a,
                                              descramble_xor_values, descramble_bit_orders};
const DescrambleTables descramble_tables_b = {permutation_b, xor_select_b, bit_order_select_b,
                                              descramble_xor_values, descramble_bit_orders};

// Works on big-endian 16-bit words in blocks of 2048. `out` needs room for `length` bytes and must
// be separate from `region`: a word may come from a position already passed, which writing in
// place would have overwritten. An odd last byte stays unchanged.
void descramble_region(uint8_t* region, size_t length, const DescrambleTables& t, uint8_t* out) {
    const size_t words = length / 2;
    for (size_t i = 0; i < words; ++i) {
        // The upper bits keep the block and the low 11 are permuted within it: for i = 0x1805 and
        // a table entry 5 of 0x123, s is 0x1800 | 0x123 = 0x1923.
        size_t s = (i & ~size_t(0x7FF)) | (t.address_permutation[i & 0x7FF] & 0x7FFu);
        if (s >= words) s = i; // only in a final block shorter than 4 KB (never on the board)
        uint16_t w = uint16_t(region[2 * s] << 8 | region[2 * s + 1]);
        // The XOR value is selected by the source position s, but the bit order below by the
        // destination i. The XOR comes first, so its bits refer to the word as stored.
        w ^= t.xor_values[t.xor_select[s & 0x7FF] & 15];
        const uint8_t* r = t.bit_orders[t.bit_order_select[i & 0x7FF] & 7];
        uint16_t result = 0;
        // r[k] names the source bit that lands in bit 15 - k, so r[0] = 3 moves bit 3 to the top.
        for (int k = 0; k < 16; ++k)
            result |= uint16_t(((w >> (r[k] & 15)) & 1) << (15 - k));
        out[2 * i] = uint8_t(result >> 8);
        out[2 * i + 1] = uint8_t(result);
    }
    std::memcpy(region, out, words * 2);
}

// Returns 0 when done or already done, -1 when the buffer can't be had. Call it after the regions
// are loaded: a null region is skipped, and the flag then turns later calls away, as a second pass
// would permute the data again.
int rom_set_descramble(RomSet& set) {
    if (set.descrambled) return 0;
    // One work buffer for all three regions, taken before any region changes, so that a
    // failure leaves the set exactly as it was.
    uint8_t* out = static_cast<uint8_t*>(romset_allocate(largest_region));
    if (!out) return -1;
    // The lengths are in bytes and make 32, 256 and 512 whole 4 KB blocks.
    if (set.characters) descramble_region(set.characters, 0x20000, descramble_tables_a, out);
    if (set.tiles_a) descramble_region(set.tiles_a, 0x100000, descramble_tables_a, out);
    if (set.tiles_b) descramble_region(set.tiles_b, 0x200000, descramble_tables_b, out);
    free(out);
    set.descrambled = 1;
    return 0;
}
