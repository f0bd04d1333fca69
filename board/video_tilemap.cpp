// The four tilemap layers: layer 1 (text) and layer 2 of chip A, and the opaque back pair of
// layers 3 and 4 of chip B. Each line is drawn in spans that stay inside one map cell and one
// scroll group; each tile word is read and resolved once per draw, when a line first reaches
// its map row.
#include <algorithm>
#include <bit>
#include <iterator>
#include <cstring>

#include "board/m68k.h"
#include "board/video.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VORLANE_WIDE_VECTORS 1
#define WIDE [[gnu::target("avx2")]]
#endif

namespace {

inline uint32_t be16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 8 | p[1]; }
inline uint32_t row_entry(const uint8_t* scroll, uint32_t index) {
    return be16(scroll + 2 * index);
}
inline uint32_t column_entry(const uint8_t* scroll, uint32_t index) {
    return be16(scroll + 0x400 + 2 * index);
}

// The map of a layer as its cell size makes it.
struct LayerMap {
    const uint8_t* tile_ram;
    const uint8_t* source; // decoded cells of the size below
    uint32_t count;
    const uint16_t* rows8;  // row kinds of 8x8 cells, or null
    const uint32_t* rows16; // row kinds of 16x16 cells, or null
    uint32_t count_mask;   // count - 1 when the count is a power of two, else 0
    uint32_t bank;         // added to the tile number
    uint32_t shift;        // 3 for 8x8 cells, 4 for 16x16
    uint32_t cell_mask;    // cell size - 1
    uint32_t width_mask;   // map width - 1
    uint32_t height_mask;  // map height - 1
    uint32_t cells_across;
    uint8_t word_flips;    // control byte 2 bits 0-1
};

LayerMap layer_map(const TileLayerView& layer, bool cells8) {
    LayerMap map;
    map.tile_ram = layer.tile_ram;
    map.source = cells8 ? layer.source8 : layer.source16;
    map.count = cells8 ? layer.count8 : layer.count16;
    map.rows8 = cells8 ? layer.rows8 : nullptr;
    map.rows16 = cells8 ? nullptr : layer.rows16;
    map.count_mask = std::has_single_bit(map.count) ? map.count - 1 : 0;
    map.bank = static_cast<uint32_t>((layer.ctrl3 >> 4) & 3) << 12;
    map.shift = cells8 ? 3 : 4;
    map.cell_mask = (1u << map.shift) - 1;
    map.width_mask = (static_cast<uint32_t>(layer.cells_across) << map.shift) - 1;
    map.height_mask = (static_cast<uint32_t>(layer.cells_down) << map.shift) - 1;
    map.cells_across = static_cast<uint32_t>(layer.cells_across);
    map.word_flips = layer.ctrl2 & 3;
    return map;
}

// One cell's pens along a span: pen k of the span is pens[k], read from the cell or from its
// mirrored copy, whichever runs the way the span goes; 16 pens can be read from there.
struct CellSpan {
    const uint8_t* pens;
    uint32_t colour_bits; // the cell's colour << 4 in each of the four bytes
};

using Pens16 = uint8_t __attribute__((vector_size(16)));
using Words4 = uint32_t __attribute__((vector_size(16)));

// Sixteen pens with the colour bits of their cell.
inline Pens16 coloured_pens(const uint8_t* pens, uint32_t colour_bits) {
    Pens16 p;
    memcpy(&p, pens, 16);
    Words4 c = {colour_bits, colour_bits, colour_bits, colour_bits};
    return p | reinterpret_cast<Pens16>(c);
}

// Sixteen pens 0, read for a cell row the row kinds show empty.
alignas(16) constexpr uint8_t no_pens[16] = {};

// One map cell as this draw walks it: where its row 0 starts in the pen buffer (in the copy
// whose rows run the way the walk goes), its colour, its row kinds (every row drawn when the
// layer has none) and the y flip of its rows. A draw resolves each row of the map the first
// time one of its lines reads it.
struct ResolvedCell {
    uint32_t offset;
    uint32_t kinds;
    uint32_t colour_bits; // as CellSpan's
    uint32_t y_flip;      // cell_mask when the cell is flipped in y, else 0
};

constexpr int max_map_rows = 32;    // cells down of every layer
constexpr int max_map_columns = 64; // cells across of layer 1

struct CellCache {
    bool ready[max_map_rows];
    ResolvedCell cell[max_map_rows * max_map_columns];
};

// `backward` when the spans walk the map leftwards; the cell's own flip is resolved here, so
// that the pens always run forwards in memory. The words of a map line lie in runs of 32.
template <class Kinds>
void resolve_cells(const LayerMap& map, const Kinds* kinds, const uint8_t* words, uint32_t count,
                   bool backward, ResolvedCell* out) {
    uint32_t mask = map.cell_mask, area = (mask + 1) * (mask + 1);
    uint32_t mirror = backward ? 1 : 0;
    for (uint32_t column = 0; column < count; ++column) {
        uint32_t word = be16(words + 2 * column);
        uint32_t flips = (word & 0x8000) ? map.word_flips : 0;
        uint32_t number = map.bank + (word & 0xFFF);
        uint32_t tile = map.count_mask ? number & map.count_mask : number % map.count;
        // A cell flipped in x and walked backwards reads forwards again; the mirrored copy
        // serves the two other cases.
        bool mirrored = (mirror ^ (flips & 1)) != 0;
        ResolvedCell& r = out[column];
        r.offset = ((mirrored ? map.count : 0) + tile) * area;
        r.kinds = kinds ? kinds[tile] : 0x55555555u;
        r.colour_bits = ((word >> 12) & (flips ? 7u : 15u)) * 0x10101010u;
        r.y_flip = (flips & 2) ? mask : 0;
    }
}

void resolve_row(const LayerMap& map, CellCache& cache, uint32_t line, bool backward) {
    ResolvedCell* out = cache.cell + line * map.cells_across;
    for (uint32_t column = 0; column < map.cells_across; column += 32) {
        uint32_t first = map.shift == 3
                             ? line * map.cells_across + column
                             : (line & 0x20) << 6 | (column & 0x20) << 5 | (line & 31) << 5;
        uint32_t count = std::min(32u, map.cells_across - column);
        const uint8_t* words = map.tile_ram + 2 * first;
        if (map.rows8)
            resolve_cells(map, map.rows8, words, count, backward, out + column);
        else
            resolve_cells(map, map.rows16, words, count, backward, out + column);
    }
    cache.ready[line] = true;
}

inline void fetch_cell(const LayerMap& map, CellCache& cache, uint32_t X, uint32_t Y,
                       bool backward, CellSpan& span) {
    uint32_t column = X >> map.shift, line = Y >> map.shift;
    if (!cache.ready[line]) resolve_row(map, cache, line, backward);
    const ResolvedCell& c = cache.cell[line * map.cells_across + column];
    uint32_t mask = map.cell_mask;
    uint32_t y = (Y & mask) ^ c.y_flip;
    // The column within the row read is x, or mask - x when walking backwards.
    uint32_t x = (X & mask) ^ (backward ? mask : 0);
    uint32_t size = mask + 1;
    const uint8_t* row = map.source + c.offset + y * size;
    span.colour_bits = c.colour_bits;
    span.pens = row + x;
    // The graphics are far larger than the cache and each row is read once a frame. The
    // cell's rows four lines on lie in the next 64 bytes, up or down as its rows are walked:
    // asked for now, they are at hand when those lines come.
    if (size == 16) __builtin_prefetch(row + ((c.y_flip != 0) != backward ? -64 : 64));
    // A row without pens is not read.
    if (!((c.kinds >> (2 * y)) & 3)) span.pens = no_pens;
}

// The indices of a line that reads one map line Y from X on: a span for each cell, the first
// one from X to its cell's edge, the others whole cells. Made once for each cell size and
// walking direction.
template <uint32_t size, bool backward>
void map_line_indices(const LayerMap& map, CellCache& cache, uint32_t X, uint32_t Y,
                      uint8_t* index) {
    constexpr uint32_t mask = size - 1, shift = size == 16 ? 4 : 3;
    uint32_t line = Y >> shift;
    if (!cache.ready[line]) resolve_row(map, cache, line, backward);
    const ResolvedCell* cells = cache.cell + line * map.cells_across;
    uint32_t column_mask = map.cells_across - 1, column = X >> shift;
    uint32_t step = backward ? column_mask : 1; // the next column, modulo the map width
    uint32_t y0 = Y & mask;
    // Walking backwards the column read within a row is mask - (X & mask).
    uint32_t x = (X & mask) ^ (backward ? mask : 0);
    for (int i = 0; i < picture_width; column = (column + step) & column_mask) {
        const ResolvedCell& c = cells[column];
        uint32_t y = y0 ^ c.y_flip;
        const uint8_t* row = map.source + c.offset + y * size;
        if (size == 16) __builtin_prefetch(row + ((c.y_flip != 0) != backward ? -64 : 64));
        bool empty = !((c.kinds >> (2 * y)) & 3);
        Pens16 p = coloured_pens(empty ? no_pens : row + x, c.colour_bits);
        memcpy(index + i, &p, 16);
        i += static_cast<int>(size - x);
        x = 0;
    }
}

void draw_map_line(const LayerMap& map, CellCache& cache, uint32_t X, uint32_t Y, bool backward,
                   uint8_t* index) {
    if (map.shift == 4)
        backward ? map_line_indices<16, true>(map, cache, X, Y, index)
                 : map_line_indices<16, false>(map, cache, X, Y, index);
    else
        backward ? map_line_indices<8, true>(map, cache, X, Y, index)
                 : map_line_indices<8, false>(map, cache, X, Y, index);
}

// Pixels until X leaves its cell (or any aligned block of `mask` + 1), moving by dir.
inline int run_in_block(uint32_t X, uint32_t mask, int dir) {
    return dir > 0 ? static_cast<int>(mask + 1 - (X & mask)) : static_cast<int>((X & mask) + 1);
}

} // namespace

TileLayerView tile_layer_view(const BoardState& board, const VideoState& video, int layer) {
    TileLayerView view{};
    const uint16_t* ctrl = layer <= 2 ? board.video_ctrl_a : board.video_ctrl_b;
    int high = (layer == 2 || layer == 4) ? 8 : 0; // second layer of a chip: the high bytes
    view.scroll_x = ctrl[high ? 3 : 1];
    view.scroll_y = ctrl[high ? 4 : 2];
    view.ctrl1 = static_cast<uint8_t>(ctrl[5] >> high);
    view.ctrl2 = static_cast<uint8_t>(ctrl[6] >> high);
    view.ctrl3 = static_cast<uint8_t>(ctrl[7] >> high);
    view.wide_vectors = video.wide_vectors;
    view.cells_across = layer == 1 ? 64 : 32;
    view.cells_down = 32;
    switch (layer) {
    case 1:
        view.tile_ram = board.text_tilemap;
        view.scroll_ram = board.text_scroll_ram;
        break;
    case 2:
        view.tile_ram = board.layer2_tilemap;
        view.scroll_ram = board.layer2_scroll_ram;
        view.colour_bank = 16;
        break;
    case 3:
        view.tile_ram = board.layer3_tilemap;
        view.scroll_ram = board.layer3_scroll_ram;
        break;
    default:
        view.tile_ram = board.layer4_tilemap;
        view.scroll_ram = board.layer4_scroll_ram;
        break;
    }
    if (layer <= 2) {
        view.source8 = video.characters;
        view.count8 = character_count;
        view.source16 = video.tiles_a;
        view.count16 = tiles_a_count;
        view.rows8 = video.character_rows;
        view.rows16 = video.tile_a_rows;
        view.colour_mask = 0xF;
    } else {
        view.source16 = video.tiles_b;
        view.count16 = tiles_b_count;
        view.palette_base = 512;
    }
    return view;
}

namespace {

// A line is drawn in two passes: first each span stores its 16 pens, with the cell's colour
// in bits 4-7, at the span's start (the next span overwrites what lies past its end), then the
// line's pixels are coloured from those indices. Pen 0 is transparent.
constexpr int index_spare = 16;

#ifdef VORLANE_WIDE_VECTORS

// The line's opaque pixels from their indices into the layer's 256 colours, eight pixels a
// gather; `mark` is or-ed into the priority bytes of the pixels drawn.
WIDE void draw_index_line_wide(const uint8_t* index, const uint32_t* colours, uint32_t* out,
                               uint8_t* marks, uint8_t mark) {
    const int* table = reinterpret_cast<const int*>(colours);
    const __m256i fifteen = _mm256_set1_epi32(15), zero = _mm256_setzero_si256();
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i pen_bits = _mm_set1_epi8(15), mark8 = _mm_set1_epi8(static_cast<char>(mark));
    for (int i = 0; i < picture_width; i += 8) {
        __m128i k8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(index + i));
        __m128i pens8 = _mm_and_si128(k8, pen_bits);
        __m256i* to = reinterpret_cast<__m256i*>(out + i);
        if (_mm_testz_si128(pens8, _mm_set_epi64x(0, -1))) continue; // no pen drawn
        __m256i k = _mm256_cvtepu8_epi32(k8);
        __m256i c = _mm256_or_si256(_mm256_i32gather_epi32(table, k, 4), opaque);
        __m256i none = _mm256_cmpeq_epi32(_mm256_and_si256(k, fifteen), zero);
        _mm256_storeu_si256(to, _mm256_blendv_epi8(c, _mm256_loadu_si256(to), none));
        if (!mark) continue;
        __m128i m = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(marks + i));
        __m128i add = _mm_andnot_si128(_mm_cmpeq_epi8(pens8, _mm_setzero_si128()), mark8);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(marks + i), _mm_or_si128(m, add));
    }
}

// The back pair's line from its colour indices, eight pixels a gather.
WIDE void colour_pair_line_wide(const uint8_t* index, const uint32_t* colours, uint32_t* out) {
    const int* table = reinterpret_cast<const int*>(colours);
    for (int i = 0; i < picture_width; i += 8) {
        __m256i k = _mm256_cvtepu8_epi32(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(index + i)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_i32gather_epi32(table, k, 4));
    }
}

#endif

void draw_index_line(const uint8_t* index, const uint32_t* colours, uint32_t* out,
                     uint8_t* marks, uint8_t mark, bool wide_vectors) {
#ifdef VORLANE_WIDE_VECTORS
    if (wide_vectors) {
        draw_index_line_wide(index, colours, out, marks, mark);
        return;
    }
#else
    (void)wide_vectors;
#endif
    for (int i = 0; i < picture_width; i += 8) {
        uint64_t w;
        memcpy(&w, index + i, 8);
        if (!(w & 0x0F0F0F0F0F0F0F0Full)) continue; // no pen drawn
        for (int k = i; k < i + 8; ++k) {
            uint8_t v = index[k];
            uint32_t colour = colours[v] | 0xFF000000u;
            out[k] = (v & 15) ? colour : out[k];
        }
        if (mark)
            for (int k = i; k < i + 8; ++k)
                marks[k] = static_cast<uint8_t>(marks[k] | ((index[k] & 15) ? mark : 0));
    }
}

// The priority bytes of board line L, where the layer marks its pixels.
inline uint8_t* line_marks(uint8_t* priority, uint8_t mark, int L) {
    return mark ? priority + L * picture_width : nullptr;
}

// The span's 16 pens with its cell's colour, at `to`.
inline void store_span(uint8_t* to, const CellSpan& cell) {
    Pens16 p = coloured_pens(cell.pens, cell.colour_bits);
    memcpy(to, &p, 16);
}

} // namespace

namespace {

// Draws the layer's lines into `picture`, or with `index_rows` stores their indices there
// (240 rows of 320). Returns false when the layer draws nothing.
bool draw_layer(const TileLayerView& layer, const uint32_t* palette, uint32_t* picture,
                uint8_t* priority, bool flip, uint8_t mark, int first, int last,
                uint8_t* index_rows) {
    if (!(layer.ctrl1 & 0x80)) return false;
    bool cells8 = layer.ctrl2 & 0x80;
    LayerMap map = layer_map(layer, cells8);
    if (!map.source || !map.count) return false;
    uint32_t W = map.width_mask + 1, H = map.height_mask + 1;
    uint32_t r = (layer.ctrl1 >> 3) & 15, m = layer.ctrl1 & 7;
    uint32_t mode = layer.ctrl2 & 0x60;
    const uint8_t* scroll = layer.scroll_ram;
    uint32_t sx = layer.scroll_x, sy = layer.scroll_y;
    int dir = flip ? -1 : 1;
    const uint32_t* colours =
        palette ? palette + layer.colour_bank * 16 + layer.palette_base : nullptr;
    alignas(16) uint8_t index[picture_width + index_spare];
    CellSpan cell;
    CellCache cache;
    std::fill(std::begin(cache.ready), std::end(cache.ready), false);
    auto finish_line = [&](int L) {
        if (index_rows) {
            memcpy(index_rows + (L - first_board_line) * picture_width, index, picture_width);
            return;
        }
        draw_index_line(index, colours, picture + (L - first_board_line) * picture_width,
                        line_marks(priority, mark, L), mark, layer.wide_vectors);
    };

    if (mode == 0x60) {
        // Row and column scroll together; a flip mirrors the map.
        uint32_t group = 1u << (3 + m);
        uint32_t group_mask = group >= 1024 ? 0 : group - 1; // 0: one group over the whole map
        uint32_t y = (sy + static_cast<uint32_t>(first)) & map.height_mask;
        for (int L = first; L <= last; ++L, y = (y + 1) & map.height_mask) {
            uint32_t x = (sx + row_entry(scroll, y >> r)) & map.width_mask;
            for (int i = 0; i < picture_width;) {
                uint32_t X = flip ? map.width_mask - x : x;
                int n = std::min(picture_width - i, run_in_block(X, map.cell_mask, dir));
                if (group_mask) n = std::min(n, run_in_block(x, group_mask, 1));
                uint32_t Y = (y + column_entry(scroll, (x & 0x1FF) >> (3 + m))) & map.height_mask;
                if (flip) Y = map.height_mask - Y;
                fetch_cell(map, cache, X, Y, flip, cell);
                store_span(index + i, cell);
                i += n;
                x = (x + static_cast<uint32_t>(n)) & map.width_mask;
            }
            finish_line(L);
        }
        return true;
    }

    uint32_t row_shift = 0;
    if (mode == 0x40) {
        uint32_t entries = r <= 8 ? 512u >> r : 1u;
        if (cells8) entries >>= 1;
        entries = std::clamp(entries, 1u, H);
        while ((1u << row_shift) < H / entries) ++row_shift;
    }
    uint32_t column_shift = 0, column_index_mask = 0;
    if (mode == 0x20) {
        uint32_t group = 8u << m;
        if ((group & 1023) == 0) group = 1024;
        uint32_t columns = 1024 / group;
        if (cells8) columns >>= 1;
        columns = std::max(columns, 1u);
        uint32_t width = std::max(W / columns, 1u);
        column_shift = static_cast<uint32_t>(std::countr_zero(width));
        column_index_mask = m == 7 ? 0 : (64u >> m) - 1;
    }
    uint32_t column_block = (1u << column_shift) - 1;

    for (int L = first; L <= last; ++L) {
        uint32_t line = static_cast<uint32_t>(flip ? 255 - L : L);
        uint32_t y = (sy + line) & map.height_mask;
        uint32_t x0 = sx + (mode == 0x40 ? row_entry(scroll, y >> row_shift) : 0);
        uint32_t X = (x0 + (flip ? picture_width - 1 : 0)) & map.width_mask;
        if (mode != 0x20) {
            draw_map_line(map, cache, X, y, flip, index);
            finish_line(L);
            continue;
        }
        for (int i = 0; i < picture_width;) {
            int n = std::min(picture_width - i, run_in_block(X, map.cell_mask, dir));
            uint32_t Y = y;
            if (mode == 0x20) {
                n = std::min(n, run_in_block(X, column_block, dir));
                Y = (sy + column_entry(scroll, (X >> column_shift) & column_index_mask) + line) &
                    map.height_mask;
            }
            fetch_cell(map, cache, X, Y, flip, cell);
            store_span(index + i, cell);
            i += n;
            X = (X + static_cast<uint32_t>(dir * n)) & map.width_mask;
        }
        finish_line(L);
    }
    return true;
}

} // namespace

void draw_tile_layer(const TileLayerView& layer, const uint32_t* palette, uint32_t* picture,
                     uint8_t* priority, bool flip, uint8_t mark, int first, int last) {
    first = std::max(first, first_board_line);
    last = std::min(last, last_board_line);
    if (first > last) return;
    draw_layer(layer, palette, picture, priority, flip, mark, first, last, nullptr);
}

void draw_tile_layer_indices(const TileLayerView& layer, uint8_t* rows, bool flip, int first,
                             int last) {
    first = std::max(first, first_board_line);
    last = std::min(last, last_board_line);
    if (first > last) return;
    if (!draw_layer(layer, nullptr, nullptr, nullptr, flip, 0, first, last, rows))
        memset(rows + (first - first_board_line) * picture_width, 0,
               static_cast<size_t>(last - first + 1) * picture_width);
}

namespace {

// The layers 3 and 4 of the back pair as one draw reads them.
struct PairLayout {
    LayerMap map3, map4;
    const uint32_t* column_y; // column scroll by group
    uint32_t column_shift;    // 3 + m: pixels of a column group, as a shift
    uint32_t group_mask;      // group - 1 when the groups are narrower than the map, else 0
};

// The colour indices of one line of the back pair, x being the map column of its first pixel
// before the flip. `flip` walks the map backwards and mirrors it.
template <bool flip>
void pair_line_indices(const PairLayout& pair, CellCache& cache3, CellCache& cache4, uint32_t x,
                       uint32_t y, uint8_t* index) {
    for (int i = 0; i < picture_width;) {
        uint32_t X = flip ? 511 - x : x;
        int n = std::min(picture_width - i, run_in_block(X, 15, flip ? -1 : 1));
        if (pair.group_mask) n = std::min(n, run_in_block(x, pair.group_mask, 1));
        uint32_t Y = (y + pair.column_y[x >> pair.column_shift]) & 511;
        if (flip) Y = 511 - Y;
        // The two layers share the map's shape, so the cell and its row are found once.
        uint32_t line = Y >> 4;
        if (!cache3.ready[line]) {
            resolve_row(pair.map3, cache3, line, flip);
            resolve_row(pair.map4, cache4, line, flip);
        }
        uint32_t at = line * 32 + (X >> 4);
        const ResolvedCell& c3 = cache3.cell[at];
        const ResolvedCell& c4 = cache4.cell[at];
        uint32_t x_in = (X & 15) ^ (flip ? 15 : 0);
        const uint8_t* row3 = pair.map3.source + c3.offset + ((Y & 15) ^ c3.y_flip) * 16;
        const uint8_t* row4 = pair.map4.source + c4.offset + ((Y & 15) ^ c4.y_flip) * 16;
        __builtin_prefetch(row3 + ((c3.y_flip != 0) != flip ? -64 : 64));
        __builtin_prefetch(row4 + ((c4.y_flip != 0) != flip ? -64 : 64));
        Pens16 p3, p4;
        memcpy(&p3, row3 + x_in, 16);
        memcpy(&p4, row4 + x_in, 16);
        Pens16 both = (p4 << 4) | p3;
        memcpy(index + i, &both, 16);
        i += n;
        x = (x + static_cast<uint32_t>(n)) & 511;
    }
}

} // namespace

void draw_back_pair(const TileLayerView& layer3, const TileLayerView& layer4,
                    const uint32_t* palette, uint32_t* picture, bool flip, int first, int last) {
    if (!(layer3.ctrl1 & 0x80) || (layer3.ctrl2 & 0x80)) return;
    first = std::max(first, first_board_line);
    last = std::min(last, last_board_line);
    PairLayout pair;
    pair.map3 = layer_map(layer3, false);
    pair.map4 = layer_map(layer4, false);
    LayerMap& map3 = pair.map3;
    LayerMap& map4 = pair.map4;
    if (!map3.source || !map4.source || !map3.count || !map4.count) return;
    // Layer 4 is sized and scrolled with layer 3.
    map4.width_mask = map3.width_mask = 511;
    map4.height_mask = map3.height_mask = 511;
    map4.cells_across = map3.cells_across = 32;
    bool row_on = layer3.ctrl2 & 0x40, column_on = layer3.ctrl2 & 0x20;
    uint32_t r = (layer3.ctrl1 >> 3) & 15, m = layer3.ctrl1 & 7;
    uint32_t group = 1u << (3 + m);
    pair.group_mask = column_on && group < 1024 ? group - 1 : 0;
    pair.column_shift = 3 + m;
    const uint8_t* scroll = layer3.scroll_ram;
    // The pair's 256 colours, opaque, by layer 4's pen << 4 | layer 3's pen.
    alignas(64) uint32_t colours[256];
    for (int k = 0; k < 256; ++k) colours[k] = palette[512 + k] | 0xFF000000u;
    // Each span's sixteen colour indices are stored at its start; the next span overwrites
    // what lies past its end (the pen buffers carry 16 spare bytes for the last reads).
    alignas(16) uint8_t index[picture_width + index_spare];
    CellCache cache3, cache4;
    std::fill(std::begin(cache3.ready), std::end(cache3.ready), false);
    std::fill(std::begin(cache4.ready), std::end(cache4.ready), false);
    // The column scroll of each column group (8 << m pixels wide), read once.
    uint32_t column_y[64];
    for (uint32_t g = 0; g <= (511u >> (3 + m)); ++g)
        column_y[g] = column_on ? column_entry(scroll, g) : 0;
    pair.column_y = column_y;
    uint32_t y = (layer3.scroll_y + static_cast<uint32_t>(first)) & 511;
    for (int L = first; L <= last; ++L, y = (y + 1) & 511) {
        uint32_t x = (layer3.scroll_x + (row_on ? row_entry(scroll, y >> r) : 0)) & 511;
        if (flip)
            pair_line_indices<true>(pair, cache3, cache4, x, y, index);
        else
            pair_line_indices<false>(pair, cache3, cache4, x, y, index);
        uint32_t* out = picture + (L - first_board_line) * picture_width;
#ifdef VORLANE_WIDE_VECTORS
        if (layer3.wide_vectors) {
            colour_pair_line_wide(index, colours, out);
            continue;
        }
#endif
        for (int i = 0; i < picture_width; i += 8) {
            uint64_t w;
            memcpy(&w, index + i, 8);
            for (int k = 0; k < 8; ++k) out[i + k] = colours[(w >> (8 * k)) & 0xFF];
        }
    }
}
