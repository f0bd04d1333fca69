// The video chips: decoded graphics, the four tilemap layers, the two sprite chips and the
// priority mixing that turns board memory into the 320 x 240 board picture.
//
// The host owns one VideoState: video_init at start-up with the ROM set's graphics regions,
// set_mix_mode at every board reset, render_frame once per host frame between game frames,
// video_free at shutdown. Rendering reads BoardState as the game left it and writes only the
// picture and the state's own buffers.
#pragma once

#include <cstddef>
#include <cstdint>

struct BoardState;

// ---------------------------------------------------------------------------------------------
// Video state and graphics decode (video_decode.cpp)
// ---------------------------------------------------------------------------------------------

// One graphics region of the ROM set: its bytes, already descrambled, and its length.
struct VideoRegion {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// The ROM set's video regions, in the ROM set's order. A region left empty decodes as blank
// graphics; a priority PROM left empty (or shorter than 1 KB) counts as absent.
struct VideoRegions {
    VideoRegion characters;    // 128 KB, 4,096 8x8 characters
    VideoRegion tiles_a;       // 1 MB, 8,192 16x16 tiles (layers 1 and 2)
    VideoRegion tiles_b;       // 2 MB, 16,384 16x16 tiles (layers 3 and 4)
    VideoRegion sprites_a;     // 3 MB, 24,576 16x16 tiles (sprite chip A)
    VideoRegion sprites_b;     // 512 KB, 4,096 16x16 tiles (sprite chip B)
    VideoRegion priority_prom; // 1 KB
};

constexpr size_t characters_region_size = 0x20000;
constexpr size_t tiles_a_region_size = 0x100000;
constexpr size_t tiles_b_region_size = 0x200000;
constexpr size_t sprites_a_region_size = 0x300000;
constexpr size_t sprites_b_region_size = 0x80000;
constexpr size_t priority_prom_size = 0x400;

constexpr uint32_t character_count = 4096;
constexpr uint32_t tiles_a_count = 8192;
constexpr uint32_t tiles_b_count = 16384;
constexpr uint32_t sprites_a_count = 24576;
constexpr uint32_t sprites_b_count = 4096;

constexpr int picture_width = 320;
constexpr int picture_height = 240;
constexpr int first_board_line = 8;   // board line of picture row 0
constexpr int last_board_line = 247;  // board line of picture row 239
constexpr int board_lines = 256;      // lines of the sprite and priority buffers

constexpr int32_t mix_mode_mame = 0;  // fixed mixing table
constexpr int32_t mix_mode_board = 1; // the board's priority PROM

// Bytes after the mirrored cells of every pen buffer, zero, so that 16 pens can be read from
// any pen.
constexpr size_t pen_buffer_spare = 16;

// Each pen buffer holds its cells and after them the same cells mirrored left to right (the
// form the pixel loops read when they walk a cell backwards): pen (x, y) of cell n of size s
// is at n*s*s + y*s + x, and again at (count + n)*s*s + y*s + (s - 1 - x).
struct VideoState {
    uint8_t* characters; // 4,096 x 64 pens: character n, row r, column x at n*64 + r*8 + x
    uint8_t* tiles_a;    // 8,192 x 256 pens: tile t, row r, column x at t*256 + r*16 + x
    uint8_t* tiles_b;    // 16,384 x 256 pens
    uint8_t* sprites_a;  // 24,576 x 256 pens
    uint8_t* sprites_b;  // 4,096 x 256 pens
    const uint8_t* priority_prom; // 1 KB, not copied; null when absent
    // What each row of a layer cell holds, two bits a row (0 no pen, 1 some, 2 all pens),
    // row r at bits 2r: 4,096 characters, 8,192 tiles of chip A. Built with the mirrored cells.
    uint16_t* character_rows;
    uint32_t* tile_a_rows;
    uint16_t sprite_buffer_a[board_lines][picture_width]; // chip A pixel values by board line
    uint16_t sprite_buffer_b[board_lines][picture_width]; // chip B pixel values by board line
    uint8_t priority_buffer[board_lines][picture_width];  // layer 2 marks by board line
    uint8_t layer2_indices[picture_height][picture_width]; // layer 2 alone, as drawn by
                                                           // draw_tile_layer_indices
    int32_t mix_mode; // mix_mode_mame or mix_mode_board
    // The pixel loops may use the processor's 256-bit vector instructions (set by video_init
    // when the processor has them; cleared, the portable loops draw the same picture).
    bool wide_vectors;
};

// Whether this processor runs the render's 256-bit vector loops.
bool video_wide_vectors_available();

// Clears the state, decodes the graphics regions into one pen per byte and keeps the PROM
// pointer; mix mode `mame`. Returns 0, or -1 with a cleared state when memory runs out or a
// region given has the wrong length (nothing of it is read then).
int video_init(VideoState& state, const VideoRegions& regions);
// Rebuilds the mirrored cells of every pen buffer from the cells before them, and the row
// kinds, after the cells were changed in place.
void video_mirror_graphics(VideoState& state);
// Releases the decoded graphics and clears the whole state.
void video_free(VideoState& state);
// mix_mode_mame (0) or mix_mode_board (1); any other value counts as `mame`.
void set_mix_mode(VideoState& state, int32_t mode);
// Pen of the board font: character (code & 0xFF), row 0-7, column 0-7 counted from the right
// of the tilemap decode. 0 for an absent state or graphics, or a row or column out of range.
uint8_t font_pixel(const VideoState* state, uint32_t code, uint32_t row, uint32_t column);

// Decodes `count` cells of `size` x `size` pixels (8 or 16) from a bit-plane region of
// `length` bytes into `out` (count * size * size pens).
void decode_graphics(uint8_t* out, const uint8_t* region, size_t length, int size);

// ---------------------------------------------------------------------------------------------
// Tilemap layers (video_tilemap.cpp)
// ---------------------------------------------------------------------------------------------

// Everything one layer's renderer reads, gathered from BoardState and VideoState.
struct TileLayerView {
    const uint8_t* tile_ram;    // big-endian tile words
    const uint8_t* scroll_ram;  // 512 row entries, then 512 column entries, big-endian
    const uint8_t* source8;     // decoded 8x8 cells, or null
    uint32_t count8;
    const uint8_t* source16;    // decoded 16x16 cells
    uint32_t count16;
    const uint16_t* rows8;      // VideoState::character_rows, or null
    const uint32_t* rows16;     // VideoState::tile_a_rows, or null
    int cells_across;
    int cells_down;
    uint32_t colour_mask;
    uint32_t colour_bank;
    uint32_t palette_base;
    uint16_t scroll_x;
    uint16_t scroll_y;
    uint8_t ctrl1; // bit 7 enable, bits 3-6 row-scroll step, bits 0-2 column-scroll step
    uint8_t ctrl2; // bit 7 8x8 cells, 6 row scroll, 5 column scroll, 1-0 tile-word flips
    uint8_t ctrl3; // bits 4-5 tile bank
    bool wide_vectors; // VideoState::wide_vectors
};

// The view of layer n (1-4) as the board holds it now.
TileLayerView tile_layer_view(const BoardState& board, const VideoState& video, int layer);

// Draws layer 1 or 2 over board lines first-last of `picture` (240 rows, row 0 = line 8),
// or-ing `mark` into the priority bytes (256 board lines) of the pixels it draws.
void draw_tile_layer(const TileLayerView& layer, const uint32_t* palette, uint32_t* picture,
                     uint8_t* priority, bool flip, uint8_t mark, int first, int last);
// Stores what layer 1 or 2 shows at each pixel of board lines first-last into `rows` (240
// rows of 320, row 0 = line 8): its pen | its cell's colour << 4, pen 0 where the layer is
// transparent or off. Its colour is then palette[(colour + colour_bank) * 16 + pen].
void draw_tile_layer_indices(const TileLayerView& layer, uint8_t* rows, bool flip, int first,
                             int last);
// Draws the opaque back pair of layers 3 and 4 over board lines first-last.
void draw_back_pair(const TileLayerView& layer3, const TileLayerView& layer4,
                    const uint32_t* palette, uint32_t* picture, bool flip, int first, int last);

// ---------------------------------------------------------------------------------------------
// Sprite chips (video_sprites.cpp)
// ---------------------------------------------------------------------------------------------

// Draws one chip's latched 256-entry list into its line buffer (256 board lines x 320) for
// board lines first-last, after clearing those lines; `wide_vectors` as VideoState's.
void draw_sprite_list(uint16_t* line_buffer, const uint8_t* tiles, uint32_t tile_count,
                      const uint8_t* list, bool flip, uint64_t frame, int first, int last,
                      bool wide_vectors);

// ---------------------------------------------------------------------------------------------
// Frame render and priority mixing (video_render.cpp)
// ---------------------------------------------------------------------------------------------

// The board picture of frame `frame` (drives the sprite blink) from the global board state:
// 240 rows of 320 pixels 0xFFRRGGBB.
void render_frame(VideoState& state, uint32_t* picture, uint64_t frame);
// The same for board lines first-last only (limited to 8-247; nothing when first > last).
void render_board_lines(VideoState& state, const BoardState& board, uint32_t* picture,
                        uint64_t frame, int first, int last);
// The two mixing passes of layer 2 with the sprite chips, over board lines first-last.
void mix_mame(VideoState& state, const BoardState& board, uint32_t* picture, int first, int last);
void mix_board(VideoState& state, const BoardState& board, uint32_t* picture, int first,
               int last);
// Half-and-half mix of two colours, opaque.
inline uint32_t blend_colours(uint32_t x, uint32_t y) {
    return 0xFF000000u |
           ((((x & 0xFEFEFEu) + (y & 0xFEFEFEu)) >> 1) + (x & y & 0x010101u));
}
