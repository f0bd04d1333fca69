// Board pictures of a known shape for the render's benchmark and its pinned-picture tests.
//
// A busy scene has all four layers on and scrolled and 256 sprites on each chip, with graphics
// shaped as game graphics are (opaque shapes with transparent edges, a text layer that is
// mostly blank). A noise scene is the worst case: every pen random, a full text layer and 256
// sprites of two by two tiles on each chip. Layout 0 is the benchmark's; the other layouts
// turn on the picture flip, the other scroll modes and cell sizes, blinking entries and the
// second priority set, so that every path of the render shows in some picture.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "board/m68k.h"
#include "board/video.h"

enum class SceneKind { busy, noise };

constexpr int scene_layouts = 4;

struct VideoScene {
    std::unique_ptr<VideoState> video = std::make_unique<VideoState>();
    std::unique_ptr<BoardState> board = std::make_unique<BoardState>();
    std::vector<uint32_t> picture = std::vector<uint32_t>(picture_width * picture_height);
    uint8_t prom[priority_prom_size] = {};
    uint64_t frame = 0; // the frame number the layout renders
    bool ready = false;

    VideoScene(SceneKind kind, int layout = 0);
    ~VideoScene();
    VideoScene(const VideoScene&) = delete;
    VideoScene& operator=(const VideoScene&) = delete;

    // The layout's board control words and sprite lists (the graphics stay).
    void set_layout(int layout);
    // Renders the whole picture in `mode` and gives its checksum.
    uint64_t render(int32_t mode);
};

// FNV-1a over the picture's pixels, row by row.
uint64_t picture_checksum(const uint32_t* picture);
