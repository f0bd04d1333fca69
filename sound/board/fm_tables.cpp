// The FM chip's constant tables.
#include <array>
#include <cmath>

#include "sound/board/fm.h"

namespace {

// Phase increments of block 7: each note row starts at its value and each following entry
// adds the digit x 32.
struct NoteRow {
    uint32_t start;
    // A digit is one entry's gain over the entry before it, so the 63 digits give entries 1 to 63
    // of the row and the start gives entry 0.
    const char* steps; // 63 digits
};

constexpr NoteRow note_rows[12] = {
    {41568, "111111121112111211111112111211121111111211121112111211121112111"},
    {44032, "111211121112111211121112111211121112111212111212111211121112111"},
    {46656, "111211121211121211121112121112131112121211121212111212121112121"},
    {49440, "111212121112121211121212111212131112121212121113111212121212111"},
    {52384, "111212121212111312121212121212131212121212121212121212121212121"},
    {55488, "121212122121212212121212212121231212212212122122121221221212212"},
    {58784, "121221221212212312122122212212131212212221221213122212221222122"},
    {62272, "122212221222122312221222122212221222122222122213122222131222221"},
    {65984, "122222131222221312222213122222131222221322131223122222132213122"},
    {69920, "122222132213122322213132222131332221313222213132222131322221313"},
    {74080, "222131322221313322213132222131342221313222233133222131322223313"},
    {78464, "222131322223313422213132222331342221313222233135222131322223313"},
};

constexpr std::array<uint32_t, 768> build_phase_steps() {
    std::array<uint32_t, 768> table{};
    for (int n = 0; n < 12; ++n) {
        // Each row restarts from its own start, so a wrong digit shifts the later entries of that
        // note only. In row 0 the eighth digit is the first 2, so entry 8 is 41568 + 7 x 32 + 64 =
        // 41856.
        uint32_t value = note_rows[n].start;
        table[64 * n] = value;
        for (int k = 0; k < 63; ++k) {
            value += static_cast<uint32_t>(note_rows[n].steps[k] - '0') * 32;
            table[64 * n + k + 1] = value;
        }
    }
    return table;
}

// The last row's digits sum to 141, and 78464 + 141 x 32 = 82976. This checks the last row only.
static_assert(build_phase_steps()[767] == 82976);

constexpr std::array<uint32_t, 64> build_eg_increments() {
    std::array<uint32_t, 64> t{};
    // Read each word as eight hex digits. The sums rise 4, 5, 6, 7 over four rates, and the first
    // four words of the next list carry on with 8, 10, 12, 14.
    constexpr uint32_t middle[4] = {0x10101010, 0x10111010, 0x11101110, 0x11111110};
    constexpr uint32_t high[16] = {0x11111111, 0x21112111, 0x21212121, 0x22212221,
                                   0x22222222, 0x42224222, 0x42424242, 0x44424442,
                                   0x44444444, 0x84448444, 0x84848484, 0x88848884,
                                   0x88888888, 0x88888888, 0x88888888, 0x88888888};
    for (int r = 0; r < 64; ++r) {
        // Rates 0 and 1 never move the envelope.
        if (r < 2)
            t[r] = 0;
        else if (r < 6)
            t[r] = 0x10101010;
        else if (r < 8)
            t[r] = 0x11101110;
        else if (r < 48)
            t[r] = middle[r & 3];
        else
            t[r] = high[r - 48];
    }
    return t;
}

struct Tables {
    uint16_t logsin[256];
    uint16_t sine[1024];
    uint16_t exp[256];
    uint16_t level[fm_level_table_size];
};

// Built on the first call, since std::sin and std::log2 need run time, then shared; the returned
// pointers stay valid until the program exits.
const Tables& tables() {
    static const Tables built = [] {
        Tables t{};
        const double pi = 3.14159265358979323846;
        for (int i = 0; i < 256; ++i) {
            double s = std::sin((i + 0.5) / 256.0 * pi / 2.0);
            t.logsin[i] = static_cast<uint16_t>(std::round(-std::log2(s) * 256.0));
            double e = (std::pow(2.0, (255 - i) / 256.0) - 1.0) * 1024.0;
            // Entries fall from 8168 at index 0 to 4096 at index 255, so they fit in 13 bits.
            t.exp[i] = static_cast<uint16_t>((std::round(e) + 1024) * 4);
        }
        for (int i = 0; i < 1024; ++i) {
            // The second quarter reads the first backwards: i = 256 takes logsin[255].
            uint16_t v = (i & 0x100) ? t.logsin[~i & 0xFF] : t.logsin[i & 0xFF];
            // Bit 15 is the sign, not attenuation, so it must be masked off before indexing the
            // level table.
            if (i & 0x200) v |= 0x8000;
            t.sine[i] = v;
        }
        // Each 256 steps of x halve the level: level[256] is 8168 >> 1 = 4084. x >> 8 reaches 143,
        // and shifting by that much would be undefined, hence the limit of 16.
        for (int x = 0; x < fm_level_table_size; ++x)
            t.level[x] = static_cast<uint16_t>((x >> 8) < 16 ? t.exp[x & 0xFF] >> (x >> 8) : 0);
        return t;
    }();
    return built;
}

} // namespace

// Filled at compile time, so other static initialisers can read it at any point.
constinit const std::array<uint32_t, 768> fm_phase_step_table = build_phase_steps();
constinit const std::array<uint32_t, 64> fm_eg_increment_table = build_eg_increments();

const uint8_t fm_detune_table[32][4] = {
    {0, 0, 1, 2},  {0, 0, 1, 2},  {0, 0, 1, 2},   {0, 0, 1, 2},   {0, 1, 2, 2},   {0, 1, 2, 3},
    {0, 1, 2, 3},  {0, 1, 2, 3},  {0, 1, 2, 4},   {0, 1, 3, 4},   {0, 1, 3, 4},   {0, 1, 3, 5},
    {0, 2, 4, 5},  {0, 2, 4, 6},  {0, 2, 4, 6},   {0, 2, 5, 7},   {0, 2, 5, 8},   {0, 3, 6, 8},
    {0, 3, 6, 9},  {0, 3, 7, 10}, {0, 4, 8, 11},  {0, 4, 8, 12},  {0, 4, 9, 13},  {0, 5, 10, 14},
    {0, 5, 11, 16}, {0, 6, 12, 17}, {0, 6, 13, 19}, {0, 7, 14, 20}, {0, 8, 16, 22}, {0, 8, 16, 22},
    {0, 8, 16, 22}, {0, 8, 16, 22},
};

// Offsets in phase step entries, 64 to a semitone: 384 is six semitones.
const uint16_t fm_dt2_table[4] = {0, 384, 500, 608};
const uint16_t fm_algorithm_table[8] = {0x035, 0x03A, 0x064, 0x071, 0x131, 0x313, 0x301, 0x380};

const uint16_t* fm_sine_table() { return tables().sine; }
const uint16_t* fm_level_table() { return tables().level; }
