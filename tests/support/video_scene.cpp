#include "tests/support/video_scene.h"

#include <random>

namespace {

// Cells of `size` pixels: in a busy set an opaque ellipse of slowly changing pens in each cell
// (one cell in eight blank), in a noise set random pens, one in four transparent.
void fill_cells(uint8_t* cells, uint32_t count, int size, SceneKind kind, std::mt19937& rng) {
    for (uint32_t c = 0; c < count; ++c) {
        uint8_t* cell = cells + static_cast<size_t>(c) * size * size;
        if (kind == SceneKind::noise) {
            for (int i = 0; i < size * size; ++i)
                cell[i] = (rng() & 3) ? static_cast<uint8_t>(rng() & 15) : 0;
            continue;
        }
        bool blank = rng() % 8 == 0;
        int rx = size / 4 + static_cast<int>(rng() % (size / 4 + 1));
        int ry = size / 4 + static_cast<int>(rng() % (size / 4 + 1));
        uint32_t base = rng() & 15;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                int dx = 2 * x + 1 - size, dy = 2 * y + 1 - size;
                bool inside = dx * dx * ry * ry + dy * dy * rx * rx <= 4 * rx * rx * ry * ry;
                cell[y * size + x] = static_cast<uint8_t>(
                    blank || !inside ? 0 : 1 + (base + static_cast<uint32_t>(x + y) / 4) % 15);
            }
    }
}

// Control words of one layout: video_ctrl_a, video_ctrl_b, priority_ctrl and the frame.
struct Layout {
    uint16_t a[8];
    uint16_t b[8];
    uint16_t priority_ctrl;
    uint64_t frame;
    uint16_t sprite_flag_mask; // flip and blink bits an entry may take
};

constexpr Layout layouts[scene_layouts] = {
    // Layer 1 8x8 unscrolled, layer 2 row scroll with word flips and bank 1; the back pair
    // with row and column scroll.
    {{0, 13, 7, 301, 77, 0x8880, 0x4380, 0x1000},
     {0, 155, 402, 0, 0, 0x0089, 0x0360, 0x2010},
     0,
     0,
     0xC000},
    // Flipped picture, second priority set, odd frame: layer 1 16x16 with row and column
    // scroll, layer 2 column scroll, the back pair row scroll only.
    {{0x80, 501, 33, 18, 260, 0x8A91, 0x2163, 0x2030},
     {0, 77, 9, 0, 0, 0x0090, 0x0042, 0x1020},
     0x20,
     7,
     0xE000},
    // Layer 1 8x8 with row scroll, layer 2 8x8 with row and column scroll, the back pair
    // column scroll only; priority_ctrl 0x21.
    {{0, 3, 250, 99, 511, 0x9B80, 0xE2C1, 0x0010},
     {0, 300, 140, 0, 0, 0x0083, 0x0021, 0x0000},
     0x21,
     2,
     0xE000},
    // Flipped picture, odd frame, back pair and layer 1 off: the background behind layer 2
    // (16x16, unscrolled, word flips) and the sprites.
    {{0x80, 0, 0, 40, 17, 0x8000, 0x0300, 0x0000},
     {0, 0, 0, 0, 0, 0x0000, 0x0000, 0x0000},
     0,
     9,
     0xE000},
};

} // namespace

VideoScene::VideoScene(SceneKind kind, int layout) {
    std::mt19937 rng(1234);
    if (video_init(*video, VideoRegions{}) != 0) return;
    fill_cells(video->characters, character_count, 8, kind, rng);
    fill_cells(video->tiles_a, tiles_a_count, 16, kind, rng);
    fill_cells(video->tiles_b, tiles_b_count, 16, kind, rng);
    fill_cells(video->sprites_a, sprites_a_count, 16, kind, rng);
    fill_cells(video->sprites_b, sprites_b_count, 16, kind, rng);
    video_mirror_graphics(*video);
    for (uint8_t& b : prom)
        b = static_cast<uint8_t>(rng());
    video->priority_prom = prom;

    BoardState& s = *board;
    auto bytes = [&](uint8_t* p, size_t n) {
        for (size_t i = 0; i < n; ++i)
            p[i] = static_cast<uint8_t>(rng());
    };
    bytes(s.text_tilemap, sizeof s.text_tilemap);
    bytes(s.layer2_tilemap, sizeof s.layer2_tilemap);
    bytes(s.layer3_tilemap, sizeof s.layer3_tilemap);
    bytes(s.layer4_tilemap, sizeof s.layer4_tilemap);
    bytes(s.text_scroll_ram, sizeof s.text_scroll_ram);
    bytes(s.layer2_scroll_ram, sizeof s.layer2_scroll_ram);
    bytes(s.layer3_scroll_ram, sizeof s.layer3_scroll_ram);
    if (kind == SceneKind::busy) // text on one cell in five
        for (size_t i = 0; i < sizeof s.text_tilemap; i += 2)
            if (rng() % 5) s.text_tilemap[i] = s.text_tilemap[i + 1] = 0;
    for (uint32_t& c : s.palette_colours)
        c = rng() & 0xFFFFFF;
    uint8_t blocks = kind == SceneKind::noise ? 0x22 : 0x11;
    for (uint8_t* list : {s.sprite_list_a, s.sprite_list_b}) {
        for (int e = 0; e < 256; ++e) {
            uint8_t* p = list + 8 * e;
            uint32_t y = 8 + rng() % 224, x = rng() % 304;
            uint32_t flags = rng() & 0xE000;
            p[0] = static_cast<uint8_t>((flags | y) >> 8), p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(x >> 8), p[3] = static_cast<uint8_t>(x);
            p[4] = blocks;
            p[5] = static_cast<uint8_t>(rng());
            p[6] = static_cast<uint8_t>(rng()), p[7] = static_cast<uint8_t>(rng());
        }
    }
    set_layout(layout);
    ready = true;
}

VideoScene::~VideoScene() {
    video_free(*video);
}

void VideoScene::set_layout(int layout) {
    const Layout& l = layouts[layout];
    BoardState& s = *board;
    for (int i = 0; i < 8; ++i) {
        s.video_ctrl_a[i] = l.a[i];
        s.video_ctrl_b[i] = l.b[i];
    }
    s.priority_ctrl = l.priority_ctrl;
    frame = l.frame;
    // The drawn lists: the full lists with only the flag bits the layout allows.
    for (int chip = 0; chip < 2; ++chip) {
        const uint8_t* from = chip ? s.sprite_list_b : s.sprite_list_a;
        uint8_t* to = chip ? s.sprite_latched_b : s.sprite_latched_a;
        for (int e = 0; e < 256; ++e) {
            for (int k = 0; k < 8; ++k)
                to[8 * e + k] = from[8 * e + k];
            to[8 * e] = static_cast<uint8_t>((from[8 * e] & (l.sprite_flag_mask >> 8)) |
                                             (from[8 * e] & 0x1F));
        }
    }
}

uint64_t VideoScene::render(int32_t mode) {
    set_mix_mode(*video, mode);
    render_board_lines(*video, *board, picture.data(), frame, first_board_line, last_board_line);
    return picture_checksum(picture.data());
}

uint64_t picture_checksum(const uint32_t* picture) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (int i = 0; i < picture_width * picture_height; ++i) {
        uint32_t p = picture[i];
        for (int k = 0; k < 4; ++k) {
            h ^= (p >> (8 * k)) & 0xFF;
            h *= 0x100000001B3ull;
        }
    }
    return h;
}
