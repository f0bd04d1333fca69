// The two sprite chips: each draws its latched list of 256 eight-byte entries into its own
// line buffer of pixel values (pen | attribute << 4, 0 = no sprite).
#include <algorithm>
#include <cstring>

#include "board/video.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VORLANE_WIDE_VECTORS 1
// Only functions marked so are built with AVX2 instructions; the rest keeps the build's own
// target, so the choice is made at run time through `wide_vectors`.
#define WIDE [[gnu::target("avx2")]]
#endif

namespace {

inline uint32_t be16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 8 | p[1]; }

using Pens8 = uint8_t __attribute__((vector_size(8)));
using Values8 = uint16_t __attribute__((vector_size(16)));

// Eight pixels of a row: where the pen is not 0 its value (pen | attribute) replaces the
// buffer's.
inline void draw_eight(uint16_t* out, const uint8_t* pens, Values8 attribute) {
    Pens8 p;
    memcpy(&p, pens, 8);
    Values8 v = __builtin_convertvector(p, Values8);
    // Each lane becomes all ones where the pen is not 0. The test comes before the attribute is
    // or-ed in, which would make a transparent pen look drawn.
    Values8 drawn = reinterpret_cast<Values8>(v != 0);
    Values8 old;
    memcpy(&old, out, 16);
    Values8 result = ((v | attribute) & drawn) | (old & ~drawn);
    memcpy(out, &result, 16);
}

// One 16x16 tile with its top-left corner at (x, y), clipped to columns 0-319 and the lines
// first-last. `pens` is the tile as it shows: its mirrored copy where it is mirrored in x, its
// rows taken from the bottom where it is mirrored in y.
void draw_sprite_tile(uint16_t* buffer, const uint8_t* pens, int x, int y, bool mirror_y,
                      uint16_t attribute, int first, int last) {
    // The part of the tile inside the picture: x = -5 gives pixels 5-15, x = 310 gives 0-9.
    int px0 = std::max(0, -x), px1 = std::min(15, picture_width - 1 - x);
    int py0 = std::max(0, first - y), py1 = std::min(15, last - y);
    Values8 values = {attribute, attribute, attribute, attribute,
                      attribute, attribute, attribute, attribute};
    for (int py = py0; py <= py1; ++py) {
        const uint8_t* row = pens + (mirror_y ? 15 - py : py) * 16;
        uint64_t w[2];
        memcpy(w, row, 16);
        if (!(w[0] | w[1])) continue; // a transparent row
        uint16_t* out = buffer + (y + py) * picture_width + x;
        // Writing eight values at a time is only right for a whole row; a clipped one would spill
        // into the neighbouring line.
        if (px0 == 0 && px1 == 15) {
            draw_eight(out, row, values);
            draw_eight(out + 8, row + 8, values);
            continue;
        }
        for (int px = px0; px <= px1; ++px) {
            uint16_t value = static_cast<uint16_t>(row[px] | attribute);
            out[px] = row[px] ? value : out[px];
        }
    }
}

#ifdef VORLANE_WIDE_VECTORS

// The tile as draw_sprite_tile draws it, its unclipped rows sixteen values at a time.
WIDE void draw_sprite_tile_wide(uint16_t* buffer, const uint8_t* pens, int x, int y,
                                bool mirror_y, uint16_t attribute, int first, int last) {
    int px0 = std::max(0, -x), px1 = std::min(15, picture_width - 1 - x);
    if (px0 != 0 || px1 != 15) {
        draw_sprite_tile(buffer, pens, x, y, mirror_y, attribute, first, last);
        return;
    }
    int py0 = std::max(0, first - y), py1 = std::min(15, last - y);
    const __m256i values = _mm256_set1_epi16(static_cast<short>(attribute));
    const __m256i zero = _mm256_setzero_si256();
    for (int py = py0; py <= py1; ++py) {
        const uint8_t* row = pens + (mirror_y ? 15 - py : py) * 16;
        __m256i p = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row)));
        __m256i* out = reinterpret_cast<__m256i*>(buffer + (y + py) * picture_width + x);
        __m256i old = _mm256_loadu_si256(out);
        // The compare mask picks the old value where the pen is 0. It fills whole 16-bit lanes, so
        // the bytewise blend never splits a value.
        _mm256_storeu_si256(out, _mm256_blendv_epi8(_mm256_or_si256(p, values), old,
                                                     _mm256_cmpeq_epi16(p, zero)));
    }
}

#endif

} // namespace

// Entries are drawn in list order, so a later one covers an earlier one where its pens are not 0.
// `tiles` must hold `tile_count` tiles of 256 pens, then as many mirrored copies. `wide_vectors`
// may be true only on a processor with AVX2.
void draw_sprite_list(uint16_t* line_buffer, const uint8_t* tiles, uint32_t tile_count,
                      const uint8_t* list, bool flip, uint64_t frame, int first, int last,
                      bool wide_vectors) {
    first = std::max(first, first_board_line);
    last = std::min(last, last_board_line);
    if (first > last) return;
    // Cleared before the tiles are checked, so that without graphics the lines come out empty
    // instead of keeping old sprites.
    memset(line_buffer + first * picture_width, 0,
           sizeof(uint16_t) * picture_width * static_cast<size_t>(last - first + 1));
    if (!tiles || !tile_count) return;
    bool odd_frame = frame & 1;
    auto draw = draw_sprite_tile;
#ifdef VORLANE_WIDE_VECTORS
    if (wide_vectors) draw = draw_sprite_tile_wide;
#else
    (void)wide_vectors;
#endif
    for (int e = 0; e < 256; ++e) {
        const uint8_t* entry = list + 8 * e;
        uint32_t w0 = be16(entry), w1 = be16(entry + 2);
        if ((w0 & 0x2000) && odd_frame) continue; // blink
        int across = entry[4] & 15, down = entry[4] >> 4;
        if (!across || !down) continue;
        // The attribute fills bits 4-11, leaving bits 0-3 to the pen.
        uint16_t attribute = static_cast<uint16_t>(entry[5] << 4);
        uint32_t first_tile = be16(entry + 6);
        bool flip_x = w0 & 0x4000, flip_y = w0 & 0x8000;
        int x_pos = static_cast<int>(w1 & 0x1FF), y_pos = static_cast<int>(w0 & 0x1FF);
        int x0, y0, step_x, step_y;
        bool mirror_x, mirror_y;
        if (!flip) {
            // Positions above 384 count as negative, so a sprite can enter from the left or top:
            // 500 becomes -12.
            x0 = x_pos > 384 ? x_pos - 512 : x_pos;
            y0 = y_pos > 384 ? y_pos - 512 : y_pos;
            step_x = step_y = 16;
            mirror_x = !flip_x;
            mirror_y = !flip_y;
        } else {
            // This equals 304 minus the unflipped x0, 304 being the last whole tile column: x_pos
            // 0 gives 560 - 256 = 304, and x_pos 304 gives 512, wrapped to 0.
            x0 = 560 - (x_pos ^ 0x100);
            if (x0 >= 432) x0 -= 512;
            y0 = 496 - (y_pos ^ 0x100);
            if (y0 >= 384) y0 -= 512;
            step_x = step_y = -16;
            mirror_x = flip_x;
            mirror_y = flip_y;
        }
        // The mirrored copies follow the tiles.
        const uint8_t* source = tiles + (mirror_x ? static_cast<size_t>(tile_count) * 256 : 0);
        for (int a = 0; a < across; ++a) {
            // A flipped sprite also reverses the order of its tiles: with 3 across, column 0 lands
            // at x0 + 2 * step_x.
            int x = x0 + step_x * (flip_x ? across - 1 - a : a);
            if (x < -15 || x > picture_width - 1) continue;
            // Tile numbers run down each column first: from tile 100 with 4 down, column 2 starts
            // at 108. They come from `a`, so skipped columns do not shift the others.
            uint32_t tile = (first_tile + static_cast<uint32_t>(a * down)) % tile_count;
            for (int d = 0; d < down; ++d, tile = tile + 1 == tile_count ? 0 : tile + 1) {
                int y = y0 + step_y * (flip_y ? down - 1 - d : d);
                const uint8_t* pens = source + static_cast<size_t>(tile) * 256;
                // A tile is 16 lines high, so one starting up to 15 lines above `first` still
                // reaches it.
                if (y >= first - 15 && y <= last)
                    draw(line_buffer, pens, x, y, mirror_y, attribute, first, last);
                // Lines wrap at 512, so a tall sprite running past the bottom returns at the top:
                // a tile at y = 504 is drawn at -8 and shows its last eight rows.
                if (y - 512 >= first - 15 && y - 512 <= last)
                    draw(line_buffer, pens, x, y - 512, mirror_y, attribute, first, last);
            }
        }
    }
}
