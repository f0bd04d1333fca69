#include <gtest/gtest.h>

#include <cstring>

#include "host/host.h"

TEST(Presentation, PictureRectangleForEachScalingMode) {
    struct Case {
        int scaling, w, h;
        PictureRect expected;
    } cases[] = {
        {0, 1280, 720, {370, 0, 540, 720}},
        {1, 1280, 720, {400, 40, 480, 640}},
        {2, 1280, 720, {0, 0, 1280, 720}},
        {0, 720, 1280, {0, 160, 720, 960}},   // tall output: full width
        {1, 300, 319, {30, 0, 239, 319}},     // lower than 320: integer falls back to fit
        {1, 239, 700, {0, 190, 239, 319}},     // not even 240 fits: falls back to fit
        {1, 479, 700, {119, 190, 240, 320}},   // 2 x 240 does not fit, 1 x 240 does
        {1, 480, 640, {0, 0, 480, 640}},       // an exact fit: 480 <= 480 and 640 <= 640
        {1, 479, 640, {119, 160, 240, 320}},   // one column short of 2 x 240
        {1, 480, 639, {120, 159, 240, 320}},   // one row short of 2 x 320
        {1, 500, 700, {10, 30, 480, 640}},
        {1, 1920, 1080, {600, 60, 720, 960}},
        {1, 3000, 2300, {660, 30, 1680, 2240}}, // seven times
        {0, 101, 1000, {0, 432, 101, 135}},    // 101 / 0.75 = 134.67 rounds to 135
        {0, 3, 2, {0, 0, 2, 2}},               // 2 x 0.75 = 1.5 rounds away from zero
    };
    for (const Case& c : cases) {
        PictureRect r = picture_rect(c.scaling, c.w, c.h);
        EXPECT_EQ(r.x, c.expected.x) << c.scaling << " " << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.expected.y) << c.scaling << " " << c.w << "x" << c.h;
        EXPECT_EQ(r.w, c.expected.w) << c.scaling << " " << c.w << "x" << c.h;
        EXPECT_EQ(r.h, c.expected.h) << c.scaling << " " << c.w << "x" << c.h;
    }
}

TEST(Presentation, SidePanels) {
    PictureRect left, right;
    // 1280 x 720 fit: margins 370; m = 346, a = 696; 696 < 346 / 0.3125 = 1107.2, so the
    // panels are 696 high and round(217.5) = 218 wide.
    PictureRect p = picture_rect(0, 1280, 720);
    ASSERT_TRUE(panel_rects(1280, 720, p, left, right));
    EXPECT_EQ(left.w, 218);
    EXPECT_EQ(left.h, 696);
    EXPECT_EQ(left.x, (370 - 218) / 2);
    EXPECT_EQ(left.y, 12);
    EXPECT_EQ(right.x, 370 + 540 + (370 - 218) / 2);
    EXPECT_EQ(right.y, 12);
    // A wide short window: height limits nothing, the margin does.
    PictureRect q = {300, 0, 300, 2000};
    ASSERT_TRUE(panel_rects(900, 2000, q, left, right));
    EXPECT_EQ(left.w, 276);
    EXPECT_EQ(left.h, 883); // round(276 / 0.3125) = 883.2
}

// The panels show when both margins are at least 100 pixels, and none when either is below.
// At 100 and 100 beside a 540 x 720 picture: m = 100 - 24 = 76, a = 720 - 24 = 696, and 696 is
// at least 76 / 0.3125 = 243.2, so the panels are 76 wide and 243 high, at y = (720 - 243) / 2.
TEST(Presentation, PanelsNeedMarginsOfAtLeastOneHundredPixels) {
    struct Case {
        int left_margin, right_margin;
        bool shown;
    } cases[] = {
        {99, 400, false}, {400, 99, false}, {99, 99, false},
        {100, 100, true}, {100, 400, true}, {400, 100, true}, {101, 101, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left_margin << " and " << c.right_margin);
        PictureRect p = {c.left_margin, 0, 540, 720}, left, right;
        EXPECT_EQ(panel_rects(c.left_margin + 540 + c.right_margin, 720, p, left, right),
                  c.shown);
        if (!c.shown) {
            EXPECT_EQ(left.w, 0);
            EXPECT_EQ(right.w, 0);
        } else if (c.left_margin == 100 && c.right_margin == 100) {
            EXPECT_EQ(left.w, 76);
            EXPECT_EQ(left.h, 243);
            EXPECT_EQ(left.x, (100 - 76) / 2);
            EXPECT_EQ(left.y, (720 - 243) / 2);
            EXPECT_EQ(right.x, 100 + 540 + (100 - 76) / 2);
            EXPECT_EQ(right.w, 76);
        }
    }
}

// The window opens at its setting's size unless that is larger than the usable bounds of the
// display; then the scale steps down to the largest that fits, the panel window keeps its shape.
TEST(Presentation, WindowOpenSizeFitsTheUsableBounds) {
    struct Case {
        bool panels;
        int scale, fit_w, fit_h;
        WindowSize expected;
    } cases[] = {
        {false, 3, 0, 0, {720, 960}},        // no bounds known: as set
        {false, 8, 0, 0, {1920, 2560}},
        {false, 8, 1920, 1040, {720, 960}},  // 4 x 320 = 1280 is too high, 3 x 320 fits
        {false, 8, 2560, 1400, {960, 1280}},
        {false, 2, 1920, 1040, {480, 640}},  // fits: unchanged
        {false, 3, 1024, 768, {480, 640}},
        {false, 5, 1200, 1600, {1200, 1600}}, // exactly the bounds: fits
        {false, 5, 1199, 1600, {960, 1280}},  // one pixel too narrow
        {false, 4, 200, 200, {240, 320}},     // never below scale 1
        {true, 3, 1920, 1040, {1280, 720}},
        {true, 3, 1280, 720, {1280, 720}},
        {true, 3, 1024, 768, {1024, 576}},   // the width limits
        {true, 3, 1366, 600, {1066, 600}},   // the height limits: 600 x 16 / 9 = 1066.7
    };
    for (const Case& c : cases) {
        WindowSize size = window_open_size(c.panels, c.scale, c.fit_w, c.fit_h);
        EXPECT_EQ(size.w, c.expected.w)
            << c.panels << " " << c.scale << " " << c.fit_w << "x" << c.fit_h;
        EXPECT_EQ(size.h, c.expected.h)
            << c.panels << " " << c.scale << " " << c.fit_w << "x" << c.fit_h;
    }
}

TEST(Presentation, PrescaleFactor) {
    for (auto [h, k] : {std::pair{100, 1}, {319, 1}, {640, 2}, {1919, 5}, {1920, 6}, {4000, 6}})
        EXPECT_EQ(prescale_factor(h), k) << h;
}

TEST(Presentation, RotationTurnsAQuarterCounterClockwise) {
    memset(host.board_picture, 0, sizeof host.board_picture);
    struct Marker {
        int x, y;
        uint32_t colour;
        int column, row;
    } markers[] = {
        {0, 0, 0xFFFF0000, 0, 319},     // top-left goes to the bottom-left
        {319, 0, 0xFF00FF00, 0, 0},     // the right edge becomes the top row
        {319, 239, 0xFF0000FF, 239, 0},
        {10, 20, 0xFF123456, 20, 309},
    };
    for (const Marker& m : markers) host.board_picture[m.y * board_width + m.x] = m.colour;
    rotate_picture();
    int set = 0;
    for (uint32_t p : host.portrait_picture) set += p != 0;
    EXPECT_EQ(set, 4);
    for (const Marker& m : markers)
        EXPECT_EQ(host.portrait_picture[m.row * portrait_width + m.column], m.colour)
            << m.x << "," << m.y;
}
