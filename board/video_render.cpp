// The frame render: back pair, layer 2 mixed with the two sprite chips, and the text layer on
// top, into the 320 x 240 board picture (board lines 8-247).
#include <algorithm>
#include <cstring>

#include "board/m68k.h"
#include "board/video.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VORLANE_WIDE_VECTORS 1
#define WIDE [[gnu::target("avx2")]]
#endif

namespace {

// Fixed priorities of `mame` mixing: chip A's value by attribute bits 5-7, chip B's value and
// the mark layer 2 leaves, for the first set and the second (priority_ctrl = 0x20).
struct PrioritySet {
    uint32_t chip_a[8];
    uint32_t chip_b;
    uint8_t layer2_mark;
};
constexpr PrioritySet priority_sets[2] = {
    {{512, 32, 8, 2, 256, 64, 4, 1}, 128, 8},
    {{128, 4, 2, 1, 256, 32, 8, 512}, 16, 0x40},
};

inline const PrioritySet& priority_set(const BoardState& board) {
    return priority_sets[board.priority_ctrl == 0x20 ? 1 : 0];
}

// What `mame` mixing does at a pixel, by chip A's table index (8 when chip A has no pen
// there), whether chip B has a pen and the priority byte there.
constexpr uint8_t show_chip_a = 1, show_chip_b = 2;

struct MameDecisions {
    uint8_t action[9][2][256];
    uint8_t spare[4]; // four-byte reads of the last entries stay inside
};

constexpr MameDecisions mame_decisions(const PrioritySet& set) {
    MameDecisions t{};
    for (uint32_t index = 0; index < 9; ++index)
        for (uint32_t b = 0; b < 2; ++b)
            for (uint32_t m = 0; m < 256; ++m) {
                bool a_drawn = index < 8 && set.chip_a[index] > m;
                uint32_t d = index < 8 ? set.chip_a[index] : 0;
                bool b_drawn = b && set.chip_b > m && (!a_drawn || set.chip_b > d);
                t.action[index][b][m] =
                    static_cast<uint8_t>((a_drawn ? show_chip_a : 0) | (b_drawn ? show_chip_b : 0));
            }
    return t;
}
constexpr MameDecisions mame_tables[2] = {mame_decisions(priority_sets[0]),
                                          mame_decisions(priority_sets[1])};

using Pens8 = uint8_t __attribute__((vector_size(8)));
using Values8 = uint16_t __attribute__((vector_size(16)));
using Colours4 = uint32_t __attribute__((vector_size(16)));

inline Colours4 load4(const uint32_t* p) {
    Colours4 v;
    memcpy(&v, p, 16);
    return v;
}
inline void store4(uint32_t* p, Colours4 v) { memcpy(p, &v, 16); }
// `yes` in the lanes where `condition` is not 0, else `no`.
template <class Condition> inline Colours4 choose4(Condition condition, Colours4 yes, Colours4 no) {
    Colours4 mask = reinterpret_cast<Colours4>(condition != 0);
    return (yes & mask) | (no & ~mask);
}
// blend_colours in four lanes.
inline Colours4 blend4(Colours4 x, Colours4 y) {
    return ((((x & 0xFEFEFEu) + (y & 0xFEFEFEu)) >> 1) + (x & y & 0x010101u)) | 0xFF000000u;
}

// Layer 2's colours: colour bank 16.
constexpr int layer2_palette = 16 * 16;

// What board mixing reads of the PROM in one frame: the action (prom_action) of each of the
// 128 addresses that can occur under the frame's priority control, by key: bits 0-2 chip A's
// value bits 8-10, bit 3 no chip A pen, bit 4 no chip B pen, bit 5 layer 2 transparent, bit 6
// chip B's value bit 8. `packed` holds them eight to a word: key bits 0-2 pick the nibble,
// bits 3-5 the word and bit 6 the half.
struct BoardMixActions {
    uint8_t action[128];
    uint32_t packed[16];
    // Without sprite pixels the key is 0x18 or, where layer 2 is transparent, 0x38. When
    // neither action blends nor picks a sprite chip, such runs reduce to "layer 2 or keep".
    bool plain_runs;
    bool runs_show_layer2;
};

inline bool no_sprite_pixels(const uint16_t* a, const uint16_t* b) {
    uint64_t w[4];
    memcpy(w, a, 16);
    memcpy(w + 2, b, 16);
    return !(w[0] | w[1] | w[2] | w[3]);
}

// The back pair covers every pixel exactly when it is on and its graphics are there.
bool back_pair_drawn(const TileLayerView& layer3, const VideoState& state) {
    return (layer3.ctrl1 & 0x80) && !(layer3.ctrl2 & 0x80) && state.tiles_b;
}

#ifdef VORLANE_WIDE_VECTORS

// The mixing loops eight pixels at a time with 256-bit vectors and table gathers; they make
// exactly the choices of the portable loops below.
WIDE inline __m256i load_values8(const uint16_t* p) {
    return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}
// blend_colours in eight lanes: the rounded-up byte average less the carry of odd sums.
WIDE inline __m256i blend8(__m256i x, __m256i y) {
    __m256i odd = _mm256_and_si256(_mm256_xor_si256(x, y), _mm256_set1_epi8(1));
    return _mm256_or_si256(_mm256_sub_epi8(_mm256_avg_epu8(x, y), odd),
                           _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
}
WIDE inline bool no_sprite_pixels8(const uint16_t* a, const uint16_t* b) {
    __m128i v = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)));
    return _mm_testz_si128(v, v);
}

WIDE void mix_mame_wide(VideoState& state, const BoardState& board, uint32_t* picture, int first,
                        int last) {
    // The choices of the decision table, made from the priorities themselves: chip A's by its
    // attribute bits 5-7 through a permute.
    const PrioritySet& set = priority_set(board);
    const __m256i chip_a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(set.chip_a));
    const __m256i chip_b = _mm256_set1_epi32(static_cast<int>(set.chip_b));
    const int* colours_a = reinterpret_cast<const int*>(board.palette_colours + 1024);
    const int* colours_b = reinterpret_cast<const int*>(board.palette_colours + 1536);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i bit8 = _mm256_set1_epi32(0x100), byte = _mm256_set1_epi32(0xFF);
    const __m256i mask_a = _mm256_set1_epi32(0x1FF);
    for (int L = first; L <= last; ++L) {
        uint32_t* out = picture + (L - first_board_line) * picture_width;
        const uint16_t* line_a = state.sprite_buffer_a[L];
        const uint16_t* line_b = state.sprite_buffer_b[L];
        const uint8_t* marks = state.priority_buffer[L];
        for (int i0 = 0; i0 < picture_width; i0 += 8) {
            if (no_sprite_pixels8(line_a + i0, line_b + i0)) continue;
            __m256i va = load_values8(line_a + i0), vb = load_values8(line_b + i0);
            __m256i vm = _mm256_cvtepu8_epi32(
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(marks + i0)));
            __m256i no_a = _mm256_cmpeq_epi32(va, zero), no_b = _mm256_cmpeq_epi32(vb, zero);
            __m256i d = _mm256_permutevar8x32_epi32(chip_a, _mm256_srli_epi32(va, 9));
            __m256i a_drawn = _mm256_andnot_si256(no_a, _mm256_cmpgt_epi32(d, vm));
            __m256i b_drawn = _mm256_and_si256(
                _mm256_andnot_si256(no_b, _mm256_cmpgt_epi32(chip_b, vm)),
                _mm256_or_si256(_mm256_cmpeq_epi32(a_drawn, zero), _mm256_cmpgt_epi32(chip_b, d)));
            __m256i ca = _mm256_or_si256(
                _mm256_i32gather_epi32(colours_a, _mm256_and_si256(va, mask_a), 4), opaque);
            __m256i cb = _mm256_or_si256(
                _mm256_i32gather_epi32(colours_b, _mm256_and_si256(vb, byte), 4), opaque);
            __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + i0));
            __m256i pixel = _mm256_blendv_epi8(old, ca, a_drawn);
            __m256i half = _mm256_cmpeq_epi32(_mm256_and_si256(vb, bit8), zero);
            __m256i over = _mm256_blendv_epi8(blend8(pixel, cb), cb, half);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i0),
                                _mm256_blendv_epi8(pixel, over, b_drawn));
        }
    }
}

WIDE void mix_board_wide(const BoardMixActions& actions, VideoState& state,
                         const BoardState& board, uint32_t* picture, int first, int last) {
    const __m256i packed_low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(actions.packed));
    const __m256i packed_high =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(actions.packed + 8));
    const int* colours_a = reinterpret_cast<const int*>(board.palette_colours + 1024);
    const int* colours_b = reinterpret_cast<const int*>(board.palette_colours + 1536);
    const int* colours_2 = reinterpret_cast<const int*>(board.palette_colours + layer2_palette);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i seven = _mm256_set1_epi32(7), fifteen = _mm256_set1_epi32(15);
    const __m256i byte = _mm256_set1_epi32(0xFF), mask_a = _mm256_set1_epi32(0x1FF);
    bool plain_runs = actions.plain_runs, runs_show_layer2 = actions.runs_show_layer2;
    for (int L = first; L <= last; ++L) {
        int row = L - first_board_line;
        uint32_t* out = picture + row * picture_width;
        const uint8_t* layer2 = state.layer2_indices[row];
        const uint16_t* line_a = state.sprite_buffer_a[L];
        const uint16_t* line_b = state.sprite_buffer_b[L];
        for (int i0 = 0; i0 < picture_width; i0 += 8) {
            __m256i k = _mm256_cvtepu8_epi32(
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(layer2 + i0)));
            __m256i l = _mm256_or_si256(_mm256_i32gather_epi32(colours_2, k, 4), opaque);
            __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + i0));
            __m256i no_l = _mm256_cmpeq_epi32(_mm256_and_si256(k, fifteen), zero);
            __m256i under = _mm256_blendv_epi8(l, old, no_l); // layer 2, or what it lets show
            if (plain_runs && no_sprite_pixels8(line_a + i0, line_b + i0)) {
                if (runs_show_layer2)
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i0), under);
                continue;
            }
            __m256i va = load_values8(line_a + i0), vb = load_values8(line_b + i0);
            __m256i no_a = _mm256_cmpeq_epi32(va, zero), no_b = _mm256_cmpeq_epi32(vb, zero);
            // Each pixel's action from its key: the word by key bits 3-5, the half by bit 6,
            // then shifted so that the action's bits 0, 1 and 3 come to bits 28, 29 and 31.
            // The masks are -1 where set: word = 1, 2 and 4 for them.
            __m256i word = _mm256_sub_epi32(
                zero, _mm256_add_epi32(_mm256_add_epi32(no_a, _mm256_add_epi32(no_b, no_b)),
                                       _mm256_slli_epi32(no_l, 2)));
            __m256 pick_high = _mm256_castsi256_ps(_mm256_slli_epi32(vb, 23));
            __m256i packed = _mm256_castps_si256(_mm256_blendv_ps(
                _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(packed_low, word)),
                _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(packed_high, word)), pick_high));
            __m256i up = _mm256_slli_epi32(_mm256_andnot_si256(_mm256_srli_epi32(va, 8), seven), 2);
            __m256 act = _mm256_castsi256_ps(_mm256_sllv_epi32(packed, up));
            __m256 bit0 = _mm256_castsi256_ps(_mm256_slli_epi32(_mm256_castps_si256(act), 3));
            __m256 bit1 = _mm256_castsi256_ps(_mm256_slli_epi32(_mm256_castps_si256(act), 2));
            __m256 ca = _mm256_castsi256_ps(_mm256_or_si256(
                _mm256_i32gather_epi32(colours_a, _mm256_and_si256(va, mask_a), 4), opaque));
            __m256i cb = _mm256_or_si256(
                _mm256_i32gather_epi32(colours_b, _mm256_and_si256(vb, byte), 4), opaque);
            // Source 0 keeps the pixel, 1 shows layer 2 (or what it lets show), 2 chip A, 3 chip B.
            __m256 low = _mm256_blendv_ps(_mm256_castsi256_ps(old), _mm256_castsi256_ps(under),
                                          bit0);
            __m256 high = _mm256_blendv_ps(ca, _mm256_castsi256_ps(cb), bit0);
            __m256i result = _mm256_castps_si256(_mm256_blendv_ps(low, high, bit1));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i0),
                                _mm256_castps_si256(_mm256_blendv_ps(
                                    _mm256_castsi256_ps(result),
                                    _mm256_castsi256_ps(blend8(result, cb)), act)));
        }
    }
}

#endif

} // namespace

bool video_wide_vectors_available() {
#ifdef VORLANE_WIDE_VECTORS
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

// A sprite value is 0 exactly where its chip drew no pen, so runs without sprites keep the
// picture as the layers left it.
void mix_mame(VideoState& state, const BoardState& board, uint32_t* picture, int first, int last) {
#ifdef VORLANE_WIDE_VECTORS
    if (state.wide_vectors) {
        mix_mame_wide(state, board, picture, first, last);
        return;
    }
#endif
    const MameDecisions& table = mame_tables[board.priority_ctrl == 0x20 ? 1 : 0];
    const uint8_t* flat = &table.action[0][0][0];
    const uint32_t* colours_a = board.palette_colours + 1024;
    const uint32_t* colours_b = board.palette_colours + 1536;
    for (int L = first; L <= last; ++L) {
        uint32_t* out = picture + (L - first_board_line) * picture_width;
        const uint16_t* line_a = state.sprite_buffer_a[L];
        const uint16_t* line_b = state.sprite_buffer_b[L];
        const uint8_t* marks = state.priority_buffer[L];
        for (int i0 = 0; i0 < picture_width; i0 += 8) {
            if (no_sprite_pixels(line_a + i0, line_b + i0)) continue;
            // The table keys of the eight pixels, then their colours fetched one by one,
            // then the choices made four pixels at a time without a branch.
            Values8 va, vb, vm;
            memcpy(&va, line_a + i0, 16);
            memcpy(&vb, line_b + i0, 16);
            Pens8 m8;
            memcpy(&m8, marks + i0, 8);
            vm = __builtin_convertvector(m8, Values8);
            Values8 no_a = reinterpret_cast<Values8>(va == 0);
            Values8 index = (((va >> 9) & 7) & ~no_a) | (no_a & 8);
            Values8 key = (index << 9) | (reinterpret_cast<Values8>(vb != 0) & 256) | vm;
            alignas(16) uint32_t action[8], colour_a[8], colour_b[8];
            for (int k = 0; k < 8; ++k) {
                action[k] = flat[key[k]] | ((line_b[i0 + k] & 0x100) ? 4u : 0u);
                colour_a[k] = colours_a[line_a[i0 + k] & 0x1FF];
                colour_b[k] = colours_b[line_b[i0 + k] & 0xFF];
            }
            for (int h = 0; h < 8; h += 4) {
                Colours4 act = load4(action + h), ca = load4(colour_a + h) | 0xFF000000u;
                Colours4 cb = load4(colour_b + h) | 0xFF000000u;
                Colours4 pixel = choose4(act & show_chip_a, ca, load4(out + i0 + h));
                Colours4 over = choose4(act & 4, blend4(pixel, cb), cb);
                store4(out + i0 + h, choose4(act & show_chip_b, over, pixel));
            }
        }
    }
}

namespace {

// What the PROM byte v asks for, as a source (0 keep the pixel, 1 layer 2, 2 chip A, 3 chip B)
// with v's blend bit 8.
inline uint8_t prom_action(uint8_t v) {
    uint32_t pick = v & 7;
    uint32_t source = pick == 1 ? 1 : (pick == 4 || pick == 5) ? 2 : pick == 6 ? 3 : 0;
    return static_cast<uint8_t>(source | (v & 8));
}

BoardMixActions board_mix_actions(const uint8_t* prom, const BoardState& board) {
    BoardMixActions t{};
    uint32_t ctrl_bit = (board.priority_ctrl & 0x20u) << 4; // bit 5 to address bit 9
    for (uint32_t k = 0; k < 128; ++k) {
        uint32_t address = (k & 0x1F) | (k & 0x20) << 1 | (k & 0x40) << 2 | ctrl_bit;
        t.action[k] = prom_action(prom[address]);
        t.packed[k >> 3] |= static_cast<uint32_t>(t.action[k]) << (4 * (k & 7));
    }
    uint32_t over_layer2 = t.action[0x18], over_nothing = t.action[0x38];
    t.plain_runs = over_layer2 <= 1 && over_nothing <= 1;
    t.runs_show_layer2 = over_layer2 == 1;
    return t;
}

void mix_board_lines(const BoardMixActions& actions, VideoState& state, const BoardState& board,
                     uint32_t* picture, int first, int last) {
#ifdef VORLANE_WIDE_VECTORS
    if (state.wide_vectors) {
        mix_board_wide(actions, state, board, picture, first, last);
        return;
    }
#endif
    const uint32_t* colours_a = board.palette_colours + 1024;
    const uint32_t* colours_b = board.palette_colours + 1536;
    const uint32_t* colours_2 = board.palette_colours + layer2_palette;
    for (int L = first; L <= last; ++L) {
        int row = L - first_board_line;
        uint32_t* out = picture + row * picture_width;
        const uint8_t* indices = state.layer2_indices[row];
        const uint16_t* line_a = state.sprite_buffer_a[L];
        const uint16_t* line_b = state.sprite_buffer_b[L];
        alignas(16) uint32_t layer2[picture_width]; // its colours, 0 where transparent
        for (int i = 0; i < picture_width; ++i)
            layer2[i] = (indices[i] & 15) ? colours_2[indices[i]] | 0xFF000000u : 0;
        for (int i0 = 0; i0 < picture_width; i0 += 8) {
            if (actions.plain_runs && no_sprite_pixels(line_a + i0, line_b + i0)) {
                if (actions.runs_show_layer2)
                    for (int i = i0; i < i0 + 8; ++i) out[i] = layer2[i] ? layer2[i] : out[i];
                continue;
            }
            Values8 va, vb;
            memcpy(&va, line_a + i0, 16);
            memcpy(&vb, line_b + i0, 16);
            Values8 key = ((va >> 8) & 7) | (reinterpret_cast<Values8>(va == 0) & 0x08) |
                          (reinterpret_cast<Values8>(vb == 0) & 0x10) | ((vb >> 2) & 0x40);
            alignas(16) uint32_t action[8], colour_a[8], colour_b[8];
            for (int k = 0; k < 8; ++k) {
                action[k] = actions.action[key[k] | (layer2[i0 + k] ? 0 : 0x20)];
                colour_a[k] = colours_a[line_a[i0 + k] & 0x1FF];
                colour_b[k] = colours_b[line_b[i0 + k] & 0xFF];
            }
            for (int h = 0; h < 8; h += 4) {
                Colours4 act = load4(action + h), old = load4(out + i0 + h);
                Colours4 ca = load4(colour_a + h) | 0xFF000000u;
                Colours4 cb = load4(colour_b + h) | 0xFF000000u;
                Colours4 l = load4(layer2 + i0 + h);
                Colours4 source = act & 3;
                // A transparent layer 2 lets the pixel beneath show.
                Colours4 result = choose4(source == 1, choose4(l, l, old), old);
                result = choose4(source == 2, ca, result);
                result = choose4(source == 3, cb, result);
                store4(out + i0 + h, choose4(act & 8, blend4(result, cb), result));
            }
        }
    }
}

} // namespace

void mix_board(VideoState& state, const BoardState& board, uint32_t* picture, int first,
               int last) {
    mix_board_lines(board_mix_actions(state.priority_prom, board), state, board, picture, first,
                    last);
}

void render_board_lines(VideoState& state, const BoardState& board, uint32_t* picture,
                        uint64_t frame, int first, int last) {
    first = std::max(first, first_board_line);
    last = std::min(last, last_board_line);
    if (first > last) return;
    bool flip = board.video_ctrl_a[0] & 0x80;
    draw_sprite_list(&state.sprite_buffer_b[0][0], state.sprites_b, sprites_b_count,
                     board.sprite_latched_b, flip, frame, first, last, state.wide_vectors);
    draw_sprite_list(&state.sprite_buffer_a[0][0], state.sprites_a, sprites_a_count,
                     board.sprite_latched_a, flip, frame, first, last, state.wide_vectors);
    const uint32_t* palette = board.palette_colours;
    int rows = last - first + 1;
    memset(state.priority_buffer[first], 0, sizeof state.priority_buffer[0] * rows);
    TileLayerView layer3 = tile_layer_view(board, state, 3);
    if (!back_pair_drawn(layer3, state)) {
        // Only the background shows behind layer 2 and the sprites.
        uint32_t background = palette[512] | 0xFF000000u;
        uint32_t* rows_start = picture + (first - first_board_line) * picture_width;
        std::fill(rows_start, rows_start + rows * picture_width, background);
    } else {
        // The back pair writes every pixel of its lines, the background among them.
        draw_back_pair(layer3, tile_layer_view(board, state, 4), palette, picture, flip, first,
                       last);
    }
    TileLayerView layer2 = tile_layer_view(board, state, 2);
    uint8_t* priority = &state.priority_buffer[0][0];
    if (state.mix_mode == mix_mode_board && state.priority_prom) {
        draw_tile_layer_indices(layer2, &state.layer2_indices[0][0], flip, first, last);
        mix_board(state, board, picture, first, last);
    } else {
        draw_tile_layer(layer2, palette, picture, priority, flip,
                        priority_set(board).layer2_mark, first, last);
        mix_mame(state, board, picture, first, last);
    }
    draw_tile_layer(tile_layer_view(board, state, 1), palette, picture, priority, flip, 0, first,
                    last);
}

void render_frame(VideoState& state, uint32_t* picture, uint64_t frame) {
    render_board_lines(state, board_state, picture, frame, first_board_line, last_board_line);
}
