// Cost of one board picture. The busy frame has all four layers on and scrolled and 256
// sprites on each chip, with graphics shaped as game graphics are (opaque shapes with
// transparent edges, a text layer that is mostly blank). The noise frame is the worst case:
// every pen random, a full text layer and 256 sprites of two by two tiles on each chip.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "board/board.h"
#include "board/m68k.h"
#include "board/video.h"

namespace {

enum class Kind { busy, noise };

// Cells of `size` pixels: in a busy set an opaque ellipse of slowly changing pens in each cell
// (one cell in eight blank), in a noise set random pens, one in four transparent.
void fill_cells(uint8_t* cells, uint32_t count, int size, Kind kind, std::mt19937& rng) {
    for (uint32_t c = 0; c < count; ++c) {
        uint8_t* cell = cells + static_cast<size_t>(c) * size * size;
        if (kind == Kind::noise) {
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

struct Scene {
    std::unique_ptr<VideoState> video = std::make_unique<VideoState>();
    std::unique_ptr<BoardState> board = std::make_unique<BoardState>();
    std::vector<uint32_t> picture = std::vector<uint32_t>(picture_width * picture_height);
    uint8_t prom[priority_prom_size];
    bool ready = false;

    explicit Scene(Kind kind) {
        std::mt19937 rng(1234);
        if (video_init(*video, VideoRegions{}) != 0) return;
        fill_cells(video->characters, character_count, 8, kind, rng);
        fill_cells(video->tiles_a, tiles_a_count, 16, kind, rng);
        fill_cells(video->tiles_b, tiles_b_count, 16, kind, rng);
        fill_cells(video->sprites_a, sprites_a_count, 16, kind, rng);
        fill_cells(video->sprites_b, sprites_b_count, 16, kind, rng);
        for (uint8_t& b : prom) b = static_cast<uint8_t>(rng());
        video->priority_prom = prom;

        BoardState& s = *board;
        auto bytes = [&](uint8_t* p, size_t n) {
            for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(rng());
        };
        bytes(s.text_tilemap, sizeof s.text_tilemap);
        bytes(s.layer2_tilemap, sizeof s.layer2_tilemap);
        bytes(s.layer3_tilemap, sizeof s.layer3_tilemap);
        bytes(s.layer4_tilemap, sizeof s.layer4_tilemap);
        bytes(s.text_scroll_ram, sizeof s.text_scroll_ram);
        bytes(s.layer2_scroll_ram, sizeof s.layer2_scroll_ram);
        bytes(s.layer3_scroll_ram, sizeof s.layer3_scroll_ram);
        if (kind == Kind::busy) // text on one cell in five
            for (size_t i = 0; i < sizeof s.text_tilemap; i += 2)
                if (rng() % 5) s.text_tilemap[i] = s.text_tilemap[i + 1] = 0;
        for (uint32_t& c : s.palette_colours) c = rng() & 0xFFFFFF;
        uint16_t* a = s.video_ctrl_a;
        uint16_t* b = s.video_ctrl_b;
        a[1] = 13, a[2] = 7, a[3] = 301, a[4] = 77; // scroll of layers 1 and 2
        a[5] = 0x8880;                              // both on; layer 2 row-scroll step 1
        a[6] = 0x4380;                              // layer 1 8x8; layer 2 row scroll, word flips
        a[7] = 0x1000;                              // layer 2 bank 1
        b[1] = 155, b[2] = 402;                     // back pair scroll
        b[5] = 0x0089;                              // layer 3 on, row step 1, column step 1
        b[6] = 0x0360;                              // row and column scroll, word flips
        b[7] = 0x2010;
        uint8_t blocks = kind == Kind::noise ? 0x22 : 0x11;
        for (uint8_t* list : {s.sprite_latched_a, s.sprite_latched_b}) {
            for (int e = 0; e < 256; ++e) {
                uint8_t* p = list + 8 * e;
                uint32_t y = 8 + rng() % 224, x = rng() % 304;
                uint32_t flips = rng() & 0xC000;
                p[0] = static_cast<uint8_t>((flips | y) >> 8), p[1] = static_cast<uint8_t>(y);
                p[2] = static_cast<uint8_t>(x >> 8), p[3] = static_cast<uint8_t>(x);
                p[4] = blocks;
                p[5] = static_cast<uint8_t>(rng());
                p[6] = static_cast<uint8_t>(rng()), p[7] = static_cast<uint8_t>(rng());
            }
        }
        ready = true;
    }
    ~Scene() { video_free(*video); }
};

Scene& scene(Kind kind) {
    static Scene busy(Kind::busy), noise(Kind::noise);
    return kind == Kind::busy ? busy : noise;
}

void render(benchmark::State& state, Kind kind, int32_t mode) {
    Scene& s = scene(kind);
    if (!s.ready) {
        state.SkipWithError("video_init failed");
        return;
    }
    set_mix_mode(*s.video, mode);
    uint64_t frame = 0;
    for (auto _ : state) {
        render_board_lines(*s.video, *s.board, s.picture.data(), frame, first_board_line, last_board_line);
        frame += 2; // even frames: the blinking entries show
        benchmark::DoNotOptimize(s.picture.data());
        benchmark::ClobberMemory();
    }
}

void BM_BusyFrameMame(benchmark::State& state) { render(state, Kind::busy, mix_mode_mame); }
void BM_BusyFrameBoard(benchmark::State& state) { render(state, Kind::busy, mix_mode_board); }
void BM_NoiseFrameMame(benchmark::State& state) { render(state, Kind::noise, mix_mode_mame); }
void BM_NoiseFrameBoard(benchmark::State& state) { render(state, Kind::noise, mix_mode_board); }
BENCHMARK(BM_BusyFrameMame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusyFrameBoard)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NoiseFrameMame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NoiseFrameBoard)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
