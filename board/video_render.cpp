// The frame render: back pair, layer 2 mixed with the two sprite chips, and the text layer on
// top, into the 320 x 240 board picture (board lines 8-247).
#include <algorithm>
#include <cstring>

#include "board/m68k.h"
#include "board/video.h"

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

} // namespace

void mix_mame(VideoState& state, const BoardState& board, uint32_t* picture, int first, int last) {
    const PrioritySet& set = priority_set(board);
    const uint32_t* colours_a = board.palette_colours + 1024;
    const uint32_t* colours_b = board.palette_colours + 1536;
    for (int L = first; L <= last; ++L) {
        uint32_t* out = picture + (L - first_board_line) * picture_width;
        const uint16_t* line_a = state.sprite_buffer_a[L];
        const uint16_t* line_b = state.sprite_buffer_b[L];
        const uint8_t* marks = state.priority_buffer[L];
        for (int i = 0; i < picture_width; ++i) {
            uint32_t a = line_a[i], b = line_b[i];
            if (!(a | b)) continue; // a value is 0 exactly where its chip drew no pen
            uint32_t m = marks[i];
            uint32_t d = set.chip_a[(a >> 9) & 7];
            bool drawn_a = false;
            uint32_t pixel = out[i];
            if ((a & 0xF) && d > m) {
                pixel = colours_a[a & 0x1FF] | 0xFF000000u;
                drawn_a = true;
            }
            if ((b & 0xF) && set.chip_b > m && (!drawn_a || set.chip_b > d)) {
                uint32_t colour = colours_b[b & 0xFF];
                pixel = (b & 0x100) ? blend_colours(pixel, colour) : colour | 0xFF000000u;
            }
            out[i] = pixel;
        }
    }
}

void mix_board(VideoState& state, const BoardState& board, uint32_t* picture, int first,
               int last) {
    const uint8_t* prom = state.priority_prom;
    const uint32_t* colours_a = board.palette_colours + 1024;
    const uint32_t* colours_b = board.palette_colours + 1536;
    uint32_t ctrl_bit = (board.priority_ctrl & 0x20u) << 4; // bit 5 to address bit 9
    for (int L = first; L <= last; ++L) {
        int row = L - first_board_line;
        uint32_t* out = picture + row * picture_width;
        const uint32_t* layer2 = state.layer2_picture[row];
        const uint16_t* line_a = state.sprite_buffer_a[L];
        const uint16_t* line_b = state.sprite_buffer_b[L];
        for (int i = 0; i < picture_width; ++i) {
            uint32_t a = line_a[i], b = line_b[i], l = layer2[i];
            uint32_t address = ((a >> 8) & 7) | ((a & 0xF) ? 0 : 0x08) | ((b & 0xF) ? 0 : 0x10) |
                               (l ? 0 : 0x40) | (b & 0x100) | ctrl_bit;
            uint32_t v = prom[address];
            uint32_t result = out[i];
            switch (v & 7) {
            case 1:
                // Layer 2 where it is transparent lets the pixel beneath show.
                if (l) result = l;
                break;
            case 4:
            case 5: result = colours_a[a & 0x1FF] | 0xFF000000u; break;
            case 6: result = colours_b[b & 0xFF] | 0xFF000000u; break;
            default: break;
            }
            if (v & 8) result = blend_colours(result, colours_b[b & 0xFF]);
            out[i] = result;
        }
    }
}

void render_board_lines(VideoState& state, const BoardState& board, uint32_t* picture,
                        uint64_t frame, int first, int last) {
    first = std::max(first, first_board_line);
    last = std::min(last, last_board_line);
    if (first > last) return;
    bool flip = board.video_ctrl_a[0] & 0x80;
    draw_sprite_list(&state.sprite_buffer_b[0][0], state.sprites_b, sprites_b_count,
                     board.sprite_latched_b, flip, frame, first, last);
    draw_sprite_list(&state.sprite_buffer_a[0][0], state.sprites_a, sprites_a_count,
                     board.sprite_latched_a, flip, frame, first, last);
    const uint32_t* palette = board.palette_colours;
    uint32_t background = palette[512] | 0xFF000000u;
    int rows = last - first + 1;
    uint32_t* rows_start = picture + (first - first_board_line) * picture_width;
    std::fill(rows_start, rows_start + rows * picture_width, background);
    memset(state.priority_buffer[first], 0, sizeof state.priority_buffer[0] * rows);
    draw_back_pair(tile_layer_view(board, state, 3), tile_layer_view(board, state, 4), palette,
                   picture, flip, first, last);
    TileLayerView layer2 = tile_layer_view(board, state, 2);
    uint8_t* priority = &state.priority_buffer[0][0];
    if (state.mix_mode == mix_mode_board && state.priority_prom) {
        uint32_t* layer2_rows = &state.layer2_picture[0][0];
        memset(state.layer2_picture[first - first_board_line], 0,
               sizeof state.layer2_picture[0] * rows);
        draw_tile_layer(layer2, palette, layer2_rows, priority, flip, 0, first, last);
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
