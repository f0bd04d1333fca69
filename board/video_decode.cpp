// Video state and the one-time decode of the graphics regions into one pen per byte.
#include <bit>
#include <cstdlib>
#include <cstring>

#include "board/video.h"

namespace {

// spread[b] holds bit 7 - x of b in bit 0 of byte x, so that one plane byte becomes the
// plane's bit of eight pens at once.
struct PlaneSpread {
    uint64_t bits[256];
    constexpr PlaneSpread() : bits() {
        for (int b = 0; b < 256; ++b) {
            uint64_t v = 0;
            for (int x = 0; x < 8; ++x) v |= static_cast<uint64_t>((b >> (7 - x)) & 1) << (8 * x);
            bits[b] = v;
        }
    }
};
constexpr PlaneSpread plane_spread;

// Eight pens of one row: planes 0-1 at `low`, planes 2-3 at the same offset of the second half.
inline void decode_row(uint8_t* out, const uint8_t* low, const uint8_t* high) {
    uint64_t pens = plane_spread.bits[low[0]] | plane_spread.bits[low[1]] << 1 |
                    plane_spread.bits[high[0]] << 2 | plane_spread.bits[high[1]] << 3;
    if constexpr (std::endian::native == std::endian::little) {
        memcpy(out, &pens, 8);
    } else {
        for (int x = 0; x < 8; ++x) out[x] = static_cast<uint8_t>(pens >> (8 * x));
    }
}

struct DecodeJob {
    uint8_t* VideoState::*buffer;
    const VideoRegion VideoRegions::*region;
    size_t length;
    int size;
};

constexpr DecodeJob decode_jobs[] = {
    {&VideoState::characters, &VideoRegions::characters, characters_region_size, 8},
    {&VideoState::tiles_a, &VideoRegions::tiles_a, tiles_a_region_size, 16},
    {&VideoState::tiles_b, &VideoRegions::tiles_b, tiles_b_region_size, 16},
    {&VideoState::sprites_a, &VideoRegions::sprites_a, sprites_a_region_size, 16},
    {&VideoState::sprites_b, &VideoRegions::sprites_b, sprites_b_region_size, 16},
};

inline uint64_t reverse_bytes(uint64_t v) {
    v = (v & 0x00FF00FF00FF00FFull) << 8 | ((v >> 8) & 0x00FF00FF00FF00FFull);
    v = (v & 0x0000FFFF0000FFFFull) << 16 | ((v >> 16) & 0x0000FFFF0000FFFFull);
    return v << 32 | v >> 32;
}

// Writes the `pens` bytes of rows of `size` pens (8 or 16) at `from` mirrored to `to`.
void mirror_rows(uint8_t* to, const uint8_t* from, size_t pens, int size) {
    for (size_t i = 0; i < pens; i += static_cast<size_t>(size)) {
        uint64_t w[2];
        memcpy(w, from + i, static_cast<size_t>(size));
        if (size == 8) {
            w[0] = reverse_bytes(w[0]);
            memcpy(to + i, w, 8);
        } else {
            uint64_t m[2] = {reverse_bytes(w[1]), reverse_bytes(w[0])};
            memcpy(to + i, m, 16);
        }
    }
}

// Two bits a row: 0 when no pen of the row is set, 2 when every pen is, else 1.
template <class Word>
void classify_rows(Word* kinds, const uint8_t* pens, uint32_t count, int size) {
    for (uint32_t c = 0; c < count; ++c) {
        Word w = 0;
        for (int r = 0; r < size; ++r) {
            const uint8_t* row = pens + (static_cast<size_t>(c) * size + r) * size;
            int set = 0;
            for (int x = 0; x < size; ++x) set += row[x] != 0;
            Word kind = set == 0 ? 0 : set == size ? 2 : 1;
            w = static_cast<Word>(w | kind << (2 * r));
        }
        kinds[c] = w;
    }
}

void build_row_kinds(VideoState& state) {
    if (state.characters && state.character_rows)
        classify_rows(state.character_rows, state.characters, character_count, 8);
    if (state.tiles_a && state.tile_a_rows)
        classify_rows(state.tile_a_rows, state.tiles_a, tiles_a_count, 16);
}

} // namespace

void decode_graphics(uint8_t* out, const uint8_t* region, size_t length, int size) {
    const uint8_t* high = region + length / 2;
    if (size == 8) {
        for (size_t n = 0; n < length / 32; ++n) {
            for (size_t r = 0; r < 8; ++r) {
                size_t offset = n * 16 + r * 2;
                decode_row(out + n * 64 + r * 8, region + offset, high + offset);
            }
        }
        return;
    }
    for (size_t t = 0; t < length / 128; ++t) {
        for (size_t r = 0; r < 16; ++r) {
            size_t left = t * 64 + 32 + r * 2; // the left half comes from the upper 32 bytes
            size_t right = t * 64 + r * 2;
            uint8_t* row = out + t * 256 + r * 16;
            decode_row(row, region + left, high + left);
            decode_row(row + 8, region + right, high + right);
        }
    }
}

int video_init(VideoState& state, const VideoRegions& regions) {
    memset(&state, 0, sizeof state);
    for (const DecodeJob& job : decode_jobs) {
        const VideoRegion& region = regions.*job.region;
        if (region.data && region.size != job.length) return -1;
    }
    for (const DecodeJob& job : decode_jobs) {
        size_t pens = job.length * 2; // four bits a pixel become one byte
        // The cells, then mirrored, then 16 spare bytes: the pixel loops read 16 pens from
        // any pen of any row.
        uint8_t* buffer = static_cast<uint8_t*>(malloc(2 * pens + pen_buffer_spare));
        if (!buffer) {
            video_free(state);
            return -1;
        }
        state.*job.buffer = buffer;
        const VideoRegion& region = regions.*job.region;
        if (region.data) {
            decode_graphics(buffer, region.data, job.length, job.size);
            memset(buffer + 2 * pens, 0, pen_buffer_spare);
        } else {
            memset(buffer, 0, 2 * pens + pen_buffer_spare);
        }
    }
    state.character_rows = static_cast<uint16_t*>(malloc(character_count * sizeof(uint16_t)));
    state.tile_a_rows = static_cast<uint32_t*>(malloc(tiles_a_count * sizeof(uint32_t)));
    if (!state.character_rows || !state.tile_a_rows) {
        video_free(state);
        return -1;
    }
    video_mirror_graphics(state); // the mirrored cells and the row kinds
    if (regions.priority_prom.data && regions.priority_prom.size >= priority_prom_size)
        state.priority_prom = regions.priority_prom.data;
    state.mix_mode = mix_mode_mame;
    state.wide_vectors = video_wide_vectors_available();
    return 0;
}

void video_mirror_graphics(VideoState& state) {
    for (const DecodeJob& job : decode_jobs) {
        uint8_t* buffer = state.*job.buffer;
        size_t pens = job.length * 2;
        if (buffer) mirror_rows(buffer + pens, buffer, pens, job.size);
    }
    build_row_kinds(state);
}

void video_free(VideoState& state) {
    for (const DecodeJob& job : decode_jobs) free(state.*job.buffer);
    free(state.character_rows);
    free(state.tile_a_rows);
    memset(&state, 0, sizeof state);
}

void set_mix_mode(VideoState& state, int32_t mode) {
    state.mix_mode = mode == mix_mode_board ? mix_mode_board : mix_mode_mame;
}

uint8_t font_pixel(const VideoState* state, uint32_t code, uint32_t row, uint32_t column) {
    if (!state || !state->characters || row >= 8 || column >= 8) return 0;
    return state->characters[(code & 0xFF) * 64 + row * 8 + (7 - column)];
}
