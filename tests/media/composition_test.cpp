// The composition of MP4 frames: widths, panel places, the prescaled map, and frames composed
// one after another against the rule's own composition of each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/media/recording_support.h"

TEST(Composition, WidthsAndPanelPlaces) {
    RecordingOptions with = {0, 0, 0, 1}, without = {0, 0, 0, 0};
    EXPECT_EQ(recording_width(&without, 1080), 810);
    EXPECT_EQ(recording_width(&with, 1080), 1920);
    EXPECT_EQ(recording_width(&without, 1440), 1080);
    EXPECT_EQ(recording_width(&with, 1440), 2560);

    FrameComposer* c = composer_new();
    ASSERT_NE(c, nullptr);
    std::vector<uint32_t> board(320 * 240, 0xFF112233u), portrait(240 * 320, 0xFF445566u);
    std::vector<uint32_t> left(160 * 512, 0xFFAA0000u), right(160 * 512, 0xFF00BB00u);
    std::vector<uint32_t> frame(1920 * 1080);
    compose_frame(c, &with, board.data(), portrait.data(), left.data(), right.data(), frame.data(),
                  1920, 1080);
    auto at = [&](int x, int y) { return frame[(size_t)y * 1920 + x]; };
    EXPECT_EQ(at(114, 18), 0xFFAA0000u);
    EXPECT_EQ(at(113, 18), 0xFF060912u);
    EXPECT_EQ(at(114 + 325, 18 + 1043), 0xFFAA0000u);
    EXPECT_EQ(at(114 + 326, 18), 0xFF060912u);
    EXPECT_EQ(at(114, 17), 0xFF060912u);
    EXPECT_EQ(at(1479, 18), 0xFF00BB00u);
    EXPECT_EQ(at(1478, 18), 0xFF060912u);
    EXPECT_EQ(at(555, 0), 0xFF445566u);
    EXPECT_EQ(at(554, 0), 0xFF060912u);
    EXPECT_EQ(at(555 + 809, 1079), 0xFF445566u);

    // Panels switched on during an 810-wide recording: no room, none drawn.
    std::vector<uint32_t> narrow(810 * 1080);
    compose_frame(c, &with, board.data(), portrait.data(), left.data(), right.data(), narrow.data(),
                  810, 1080);
    for (uint32_t p : narrow) ASSERT_EQ(p, 0xFF445566u);
    composer_free(c);
}

TEST(Composition, PrescaledMapKeepsPixelsSharp) {
    // 240 columns to 810 with threefold enlargement: 720 enlarged columns spread over 810.
    std::vector<AxisMapEntry> map(810);
    build_axis_map(map.data(), 240, 3, 810);
    // Column 0: e = 0.5 * 720 / 810 - 0.5 < 0, both neighbours clamp into source column 0.
    EXPECT_EQ(map[0].first, 0);
    EXPECT_EQ(map[0].second, 0);
    EXPECT_EQ(map[0].weight, 0);
    // Column 3: e = 3.5 * 720 / 810 - 0.5 = 2.6111; enlarged 2 and 3 are source 0 and 1.
    EXPECT_EQ(map[3].first, 0);
    EXPECT_EQ(map[3].second, 1);
    EXPECT_EQ(map[3].weight, 156); // lround(0.6111 * 256)
    EXPECT_EQ(map[809].first, 239);
    EXPECT_EQ(map[809].second, 239);
    // Plain bilinear: 2 columns to 4.
    AxisMapEntry plain[4];
    build_axis_map(plain, 2, 1, 4);
    EXPECT_EQ(plain[1].first, 0);
    EXPECT_EQ(plain[1].second, 1);
    EXPECT_EQ(plain[1].weight, 64); // e = 0.25
    EXPECT_EQ(plain[2].weight, 192);
}

namespace {

// The composition as its rule reads, pixel by pixel with nothing reused: the oracle for the
// composer, which copies repeated rows, filters each source row once and draws only the panel
// rows that changed.
uint32_t rule_lerp(uint32_t a, uint32_t b, int w) {
    if (w == 0 || a == b) return a;
    uint32_t rb =
        ((a & 0xFF00FF) * uint32_t(256 - w) + (b & 0xFF00FF) * uint32_t(w)) / 256 & 0xFF00FF;
    uint32_t g = ((a & 0xFF00) * uint32_t(256 - w) + (b & 0xFF00) * uint32_t(w)) / 256 & 0xFF00;
    return 0xFF000000u | rb | g;
}

void rule_blit(const uint32_t* source, int sw, int sh, int k, std::vector<uint32_t>& frame,
               int pitch, int x, int y, int width, int height) {
    std::vector<AxisMapEntry> columns(width), rows(height);
    build_axis_map(columns.data(), sw, k, width);
    build_axis_map(rows.data(), sh, k, height);
    for (int j = 0; j < height; j++)
        for (int i = 0; i < width; i++) {
            const AxisMapEntry &r = rows[j], &c = columns[i];
            const uint32_t* r0 = source + size_t(r.first) * sw;
            const uint32_t* r1 = source + size_t(r.second) * sw;
            uint32_t p = rule_lerp(r0[c.first], r0[c.second], c.weight);
            if (r.weight)
                p = rule_lerp(p, rule_lerp(r1[c.first], r1[c.second], c.weight), r.weight);
            frame[size_t(y + j) * pitch + x + i] = p;
        }
}

std::vector<uint32_t> rule_compose(const RecordingOptions& o, const uint32_t* portrait,
                                   const uint32_t* left, const uint32_t* right, int W, int H) {
    std::vector<uint32_t> frame(size_t(W) * H, 0xFF060912u);
    int game_w = std::min(int(std::lround(H * 0.75 * 0.5)) * 2, W), x0 = (W - game_w) / 2;
    int k = o.smooth ? 1 : std::max(1, H / 320);
    rule_blit(portrait, 240, 320, k, frame, W, x0, 0, game_w, H);
    if (!o.panels || !left || !right || x0 < 120) return frame;
    int margin = 2 * (H / 60), room_w = x0 - margin, room_h = H - margin;
    int pw = room_w, ph = int(std::lround(room_w / 0.3125));
    if (room_h < room_w / 0.3125) pw = int(std::lround(room_h * 0.3125)), ph = room_h;
    int y = (H - ph) / 2;
    rule_blit(left, 160, 512, 1, frame, W, (x0 - pw) / 2, y, pw, ph);
    rule_blit(right, 160, 512, 1, frame, W, (W - pw - x0 - game_w) / 2 + x0 + game_w, y, pw, ph);
    return frame;
}

} // namespace

TEST(Composition, FramesIntoOneBufferMatchTheRuleFrameByFrame) {
    // Frames composed one after another into the same buffer, as a recording does: the game
    // picture changes every frame, the panels in a few rows or not at all, and the panels go
    // and come back. Each must equal the rule's own composition of that frame alone.
    struct Step {
        const char* what;
        int panels, smooth;
        int changed_rows; // panel rows changed from the frame before
        bool give_panels;
    };
    const Step steps[] = {
        {"first frame", 1, 0, 0, true},        {"panels unchanged", 1, 0, 0, true},
        {"twelve panel rows", 1, 0, 12, true}, {"every panel row", 1, 0, 512, true},
        {"smooth", 1, 1, 3, true},             {"panels switched off", 0, 0, 0, true},
        {"panels back", 1, 0, 1, true},        {"no panel pictures", 1, 0, 0, false},
        {"panels again", 1, 0, 0, true},
    };
    for (int H : {1080, 1440}) {
        int W = H == 1080 ? 1920 : 2560;
        FrameComposer* c = composer_new();
        ASSERT_NE(c, nullptr);
        std::vector<uint32_t> frame(size_t(W) * H, 0x12345678u);
        std::vector<uint32_t> left = test_picture(160, 512, 1), right = test_picture(160, 512, 2);
        int n = 0;
        for (const Step& s : steps) {
            SCOPED_TRACE(std::to_string(H) + " lines, " + s.what);
            std::vector<uint32_t> portrait = test_picture(240, 320, uint32_t(n * 13));
            for (int r = 0; r < s.changed_rows; r++)
                for (int x = 0; x < 160; x++) {
                    left[size_t((r * 37 + n) % 512) * 160 + x] += 0x010203u;
                    right[size_t((r * 11 + n) % 512) * 160 + x] ^= 0x00FF00u;
                }
            RecordingOptions o = {0, s.smooth, 0, s.panels};
            const uint32_t* l = s.give_panels ? left.data() : nullptr;
            const uint32_t* r = s.give_panels ? right.data() : nullptr;
            compose_frame(c, &o, nullptr, portrait.data(), l, r, frame.data(), W, H);
            std::vector<uint32_t> expected = rule_compose(o, portrait.data(), l, r, W, H);
            size_t differ = 0;
            for (size_t i = 0; i < frame.size(); i++) differ += frame[i] != expected[i];
            EXPECT_EQ(differ, 0u);
            n++;
        }
        composer_free(c);
    }
}
// The composer's maps and buffers grow when a larger size is needed: a size one entry larger
// than the last, through the same composer, draws as the rule does (and, in the sanitizer
// build, within its buffers). Each step grows exactly one of them by one entry.
TEST(Composition, ScalingToOneMoreEntryGrowsTheBuffers) {
    struct Step {
        const char* what;
        int source_width, source_height, width, height;
    };
    const Step steps[] = {
        {"the first size", 6, 4, 9, 7},
        {"one column more", 6, 4, 10, 7},
        {"one row more", 6, 4, 10, 8},
        {"one source row more", 6, 5, 10, 8},
        {"one filtered pixel more (a one-row source)", 6, 1, 51, 8},
    };
    FrameComposer* c = composer_new();
    ASSERT_NE(c, nullptr);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        std::vector<uint32_t> source = test_picture(s.source_width, s.source_height, 11);
        std::vector<uint32_t> frame(size_t(s.width) * s.height, 0xFF000000u);
        std::vector<uint32_t> expected = frame;
        scale_blit(c, source.data(), s.source_width, s.source_height, 1, 1, frame.data(), s.width,
                   0, 0, s.width, s.height);
        rule_blit(source.data(), s.source_width, s.source_height, 1, expected, s.width, 0, 0,
                  s.width, s.height);
        EXPECT_EQ(frame, expected);
    }
    composer_free(c);
}
