// Frame render and priority mixing: the fixed table, the priority PROM, blending, opacity and
// the screen flip of the whole picture.
#include <random>

#include "tests/board/video_fixture.h"

namespace {

// The probe pixel is screen column 100 of board line 100. Layer 2's cell (6, 6) covers it, and
// one-tile sprites at X 96, Y 96 of either chip.
constexpr int probe_i = 100, probe_line = 100;

template <size_t N> void randomize(std::mt19937& rng, uint8_t (&bytes)[N]) {
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
}

struct Scene {
    int index = -1;         // chip A attribute bits 5-7; -1: no chip A sprite
    uint8_t a_bit4 = 0;     // chip A attribute bit 4 (pixel value bit 8)
    bool layer2 = false;    // layer 2 opaque at the probe
    bool chip_b = false;    // a chip B sprite at the probe
    bool b_half = false;    // chip B attribute bit 4: half-transparent
    uint16_t priority_ctrl = 0;
};

class VideoMixTest : public VideoTest {
protected:
    void build(const Scene& s) {
        put_ctrl_a(5, 0x8000); // layer 2 on, 16x16
        put_word(0x202000 + (6 * 32 + 6) * 2, s.layer2 ? 0x0005 : 0x0000);
        if (s.index >= 0)
            put_sprite(board_state.sprite_latched_a, 0, 96, 96, 0x11,
                       static_cast<uint8_t>(s.index << 5 | s.a_bit4 << 4), 0x11);
        if (s.chip_b)
            put_sprite(board_state.sprite_latched_b, 0, 96, 96, 0x11, s.b_half ? 0x10 : 0x00, 0x22);
        put_word(0x320000, s.priority_ctrl);
    }
    uint32_t value_a() const { return video->sprite_buffer_a[probe_line][probe_i]; }
    uint32_t value_b() const { return video->sprite_buffer_b[probe_line][probe_i]; }
    uint32_t colour(char who) const {
        switch (who) {
        case 'A': return opaque(1024 + (value_a() & 0x1FF));
        case 'B': return opaque(1536 + (value_b() & 0xFF));
        case 'L': return opaque(256 + pattern_pen(5, 4, 4));
        default: return opaque(512); // the background
        }
    }
    uint32_t probe() const { return pixel(probe_i, probe_line); }
    void use_prom(const uint8_t* prom) {
        video->priority_prom = prom;
        set_mix_mode(*video, mix_mode_board);
    }
};

// Winners by chip A index 0-7: A chip A, B chip B, L layer 2.
TEST_F(VideoMixTest, MameTruthTable) {
    struct Row {
        uint16_t priority_ctrl;
        bool layer2, chip_b;
        const char* winners;
        char without_a; // the winner when chip A draws nothing there
    };
    const Row rows[] = {
        {0x00, false, true, "ABBBABBB", 'B'}, {0x00, true, true, "ABBBABBB", 'B'},
        {0x00, false, false, "AAAAAAAA", '-'}, {0x00, true, false, "AALLAALL", 'L'},
        {0x20, false, true, "ABBBAABA", 'B'}, {0x20, true, true, "ALLLALLA", 'L'},
        {0x20, false, false, "AAAAAAAA", '-'}, {0x20, true, false, "ALLLALLA", 'L'},
    };
    // `board` mode without a PROM falls back to the same table.
    for (int32_t mode : {mix_mode_mame, mix_mode_board}) {
        for (const Row& row : rows) {
            for (int index = -1; index < 8; ++index) {
                SCOPED_TRACE(testing::Message()
                             << "mode " << mode << " ctrl " << row.priority_ctrl << " layer2 "
                             << row.layer2 << " chip B " << row.chip_b << " index " << index);
                SetUp();
                set_mix_mode(*video, mode);
                build({index, 0, row.layer2, row.chip_b, false, row.priority_ctrl});
                render();
                ASSERT_NE(value_a() != 0, index < 0);
                char want = index < 0 ? row.without_a : row.winners[index];
                EXPECT_EQ(probe(), colour(want)) << "want " << want;
            }
        }
    }
}

TEST_F(VideoMixTest, SpritesStayAboveTheBackPair) {
    for (int c = 0; c < 1024; ++c) put_word(0x208000 + 2 * c, 0x0009);
    put_ctrl_b(5, 0x0080);
    for (uint16_t ctrl : {0x00, 0x20}) {
        SCOPED_TRACE(ctrl);
        clear_sprites();
        build({2, 0, false, false, false, ctrl}); // index 2: behind an opaque layer 2
        render();
        EXPECT_EQ(probe(), colour('A'));
        EXPECT_EQ(pixel(200, 200), opaque(512 + pattern_pen(9, 200 & 15, 200 & 15)));
        clear_sprites();
        build({-1, 0, false, true, false, ctrl});
        render();
        EXPECT_EQ(probe(), colour('B'));
    }
}

TEST_F(VideoMixTest, PriorityCtrlSelectsTheSecondSetOnlyWhenExactly0x20) {
    // Index 7 over an opaque layer 2: behind it in the first set, in front in the second.
    const std::pair<uint16_t, char> cases[] = {{0x00, 'L'}, {0x20, 'A'}, {0x21, 'L'}, {0x120, 'L'}};
    for (auto [ctrl, want] : cases) {
        SetUp();
        build({7, 0, true, false, false, ctrl});
        render();
        EXPECT_EQ(probe(), colour(want)) << ctrl;
    }
}

TEST_F(VideoMixTest, BlendIsHalfAndHalfTruncated) {
    const std::tuple<uint32_t, uint32_t, uint32_t> cases[] = {
        {0x00FF0000, 0x000000FF, 0xFF7F007F}, {0xFF010203, 0x00030201, 0xFF020202},
        {0x00FFFFFF, 0x00FFFFFF, 0xFFFFFFFF}, {0x00000001, 0x00000000, 0xFF000000},
        {0x00FE00FF, 0x00FF0001, 0xFFFE0080},
    };
    for (auto [x, y, want] : cases)
        EXPECT_EQ(blend_colours(x, y), want) << std::hex << x << " " << y;
    // A chip B pixel with bit 8 over pure red in pure blue.
    board_state.palette_colours[512] = 0xFF0000;
    build({-1, 0, false, true, true, 0});
    // not the entry: bit 8 selects blending only
    board_state.palette_colours[1536 + (0x100 | 0)] = 0;
    render();
    uint32_t entry = 1536 + (value_b() & 0xFF);
    ASSERT_NE(value_b() & 0x100, 0u);
    board_state.palette_colours[entry] = 0x0000FF;
    render();
    EXPECT_EQ(probe(), 0xFF7F007Fu);
}

TEST_F(VideoMixTest, EmptyBoardShowsTheBackground) {
    board_state.palette_colours[512] = 0x123456;
    for (int32_t mode : {mix_mode_mame, mix_mode_board}) {
        set_mix_mode(*video, mode);
        render();
        for (uint32_t p : picture) ASSERT_EQ(p, 0xFF123456u);
    }
}

// Each PROM address bit: the one byte at the address the scene must form is the only one that
// shows chip A; everywhere else it shows the background, and the reverse.
TEST_F(VideoMixTest, BoardPromAddressBits) {
    struct Case {
        const char* name;
        Scene scene;
        uint32_t address;
    };
    const Case cases[] = {
        {"all present", {0, 0, true, true, false, 0}, 0x000},
        {"chip A bits 4-6", {2, 1, true, true, false, 0}, 0x005},
        {"chip A attribute bit 7 is not used", {4, 0, true, true, false, 0}, 0x000},
        {"chip A pen 0", {-1, 0, true, true, false, 0}, 0x008},
        {"chip B pen 0", {0, 0, true, false, false, 0}, 0x010},
        {"layer 2 transparent", {0, 0, false, true, false, 0}, 0x040},
        {"chip B bit 8", {0, 0, true, true, true, 0}, 0x100},
        {"priority_ctrl bit 5", {0, 0, true, true, false, 0x20}, 0x200},
        {"priority_ctrl 0x21", {0, 0, true, true, false, 0x21}, 0x200},
        {"priority_ctrl 0xDF", {0, 0, true, true, false, 0xDF}, 0x000},
        {"nothing but the back", {-1, 0, false, false, false, 0x20}, 0x258},
    };
    uint8_t prom[priority_prom_size];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool only : {true, false}) {
            SetUp();
            memset(prom, only ? 0x00 : 0x04, sizeof prom);
            prom[c.address] = only ? 0x04 : 0x00;
            use_prom(prom);
            build(c.scene);
            render();
            EXPECT_EQ(probe(), colour(only ? 'A' : '-')) << "only " << only;
        }
    }
}

TEST_F(VideoMixTest, BoardPromOutputSelectsAndBlends) {
    struct Case {
        uint8_t v;
        char pick;
        bool blend;
    };
    const Case cases[] = {
        {0x00, '-', false}, {0x01, 'L', false}, {0x02, '-', false}, {0x03, '-', false},
        {0x04, 'A', false}, {0x05, 'A', false}, {0x06, 'B', false}, {0x07, '-', false},
        {0x08, '-', true},  {0x09, 'L', true},  {0x0C, 'A', true},  {0x0E, 'B', true},
        {0xF1, 'L', false}, // bits 4-7 are not used
    };
    uint8_t prom[priority_prom_size];
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "PROM byte " << int(c.v));
        SetUp();
        for (uint32_t i = 0; i < 2048; ++i)
            board_state.palette_colours[i] = i * 0x010203u & 0xFFFFFF;
        memset(prom, c.v, sizeof prom);
        use_prom(prom);
        build({1, 0, true, true, false, 0});
        render();
        auto colour_of = [&](char who) {
            switch (who) {
            case 'A': return board_state.palette_colours[1024 + (value_a() & 0x1FF)] | 0xFF000000u;
            case 'B': return board_state.palette_colours[1536 + (value_b() & 0xFF)] | 0xFF000000u;
            case 'L': return board_state.palette_colours[256 + pattern_pen(5, 4, 4)] | 0xFF000000u;
            default: return board_state.palette_colours[512] | 0xFF000000u;
            }
        };
        uint32_t want = colour_of(c.pick);
        if (c.blend) want = blend_colours(want, colour_of('B'));
        EXPECT_EQ(probe(), want);
    }
}

// A PROM that picks layer 2 where layer 2 is transparent shows the pixel beneath, opaque.
TEST_F(VideoMixTest, BoardPromPickOfTransparentLayer2ShowsWhatIsBeneath) {
    uint8_t prom[priority_prom_size];
    memset(prom, 0x01, sizeof prom);
    use_prom(prom);
    for (int c = 0; c < 1024; ++c) put_word(0x208000 + 2 * c, 0x0009);
    put_ctrl_b(5, 0x0080);
    build({3, 0, false, true, false, 0});
    render();
    EXPECT_EQ(probe(), opaque(512 + pattern_pen(9, 4, 4)));
    for (uint32_t p : picture) ASSERT_EQ(p >> 24, 0xFFu);
}

// Random board memory of every kind: every pixel of both mixing modes is opaque.
TEST_F(VideoMixTest, EveryPixelIsOpaque) {
    uint8_t prom[priority_prom_size];
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        randomize(rng, board_state.text_tilemap);
        randomize(rng, board_state.layer2_tilemap);
        randomize(rng, board_state.layer3_tilemap);
        randomize(rng, board_state.layer4_tilemap);
        randomize(rng, board_state.text_scroll_ram);
        randomize(rng, board_state.layer2_scroll_ram);
        randomize(rng, board_state.layer3_scroll_ram);
        randomize(rng, board_state.sprite_latched_a);
        randomize(rng, board_state.sprite_latched_b);
        randomize(rng, prom);
        for (uint32_t& c : board_state.palette_colours) c = rng() & 0xFFFFFF;
        for (int n = 0; n < 8; ++n) {
            board_state.video_ctrl_a[n] = static_cast<uint16_t>(rng());
            board_state.video_ctrl_b[n] = static_cast<uint16_t>(rng());
        }
        board_state.video_ctrl_a[5] |= 0x8080; // keep layers 1 and 2 on
        board_state.priority_ctrl = static_cast<uint16_t>(rng());
        video->priority_prom = prom;
        for (int32_t mode : {mix_mode_mame, mix_mode_board}) {
            set_mix_mode(*video, mode);
            render(seed);
            for (uint32_t p : picture) ASSERT_EQ(p >> 24, 0xFFu) << "mode " << mode;
        }
    }
}

// With only sprites and layers in the simple scroll modes, the flipped picture is the
// unflipped one turned by 180 degrees.
TEST_F(VideoMixTest, FlippedPictureIsTheUnflippedTurnedRound) {
    uint8_t prom[priority_prom_size];
    for (uint32_t seed = 11; seed <= 16; ++seed) {
        SCOPED_TRACE(seed);
        SetUp();
        std::mt19937 rng(seed);
        randomize(rng, board_state.text_tilemap);
        randomize(rng, board_state.layer2_tilemap);
        randomize(rng, board_state.text_scroll_ram);
        randomize(rng, board_state.layer2_scroll_ram);
        randomize(rng, prom);
        // Sparse text so the layers beneath show; entries spread over the whole coordinate
        // range, one in four blinking.
        for (size_t i = 0; i < sizeof board_state.text_tilemap; i += 2)
            if (rng() % 4) board_state.text_tilemap[i] = board_state.text_tilemap[i + 1] = 0;
        for (uint8_t* list : {board_state.sprite_latched_a, board_state.sprite_latched_b})
            for (int e = 0; e < 256; ++e) {
                uint16_t w0 = static_cast<uint16_t>(rng() & 0xE1FF),
                         w1 = static_cast<uint16_t>(rng() & 0x1FF);
                put_sprite(list, e, w0, w1, static_cast<uint8_t>(rng() & 0x77),
                           static_cast<uint8_t>(rng()), static_cast<uint16_t>(rng()));
            }
        for (int layer = 0; layer < 2; ++layer) {
            int high = layer ? 8 : 0;
            uint32_t ctrl1 = 0x80 | (rng() & 0x7F);
            uint32_t ctrl2 = rng() & 0xBF; // bit 6 clear: never row and column scroll together
            if (rng() & 1) ctrl2 = (ctrl2 & ~0x20u) | 0x40;
            board_state.video_ctrl_a[5] =
                static_cast<uint16_t>(board_state.video_ctrl_a[5] | ctrl1 << high);
            board_state.video_ctrl_a[6] =
                static_cast<uint16_t>(board_state.video_ctrl_a[6] | ctrl2 << high);
            board_state.video_ctrl_a[7] =
                static_cast<uint16_t>(board_state.video_ctrl_a[7] | (rng() & 0x30) << high);
        }
        for (int n = 1; n <= 4; ++n) board_state.video_ctrl_a[n] = static_cast<uint16_t>(rng());
        board_state.priority_ctrl = (seed & 1) ? 0x20 : 0x00;
        video->priority_prom = prom;
        for (int32_t mode : {mix_mode_mame, mix_mode_board}) {
            for (uint64_t frame : {0, 1}) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << " frame " << frame);
                set_mix_mode(*video, mode);
                board_state.video_ctrl_a[0] = 0x0000;
                render(frame);
                std::vector<uint32_t> upright = picture;
                board_state.video_ctrl_a[0] = 0x0080;
                render(frame);
                for (int row = 0; row < picture_height; ++row)
                    for (int i = 0; i < picture_width; ++i)
                        ASSERT_EQ(picture[row * picture_width + i],
                                  upright[(picture_height - 1 - row) * picture_width
                                          + (picture_width - 1 - i)])
                            << "row " << row << " column " << i;
            }
        }
    }
}

} // namespace

namespace {

// Pixels without sprites form the PROM address 0x18 (layer 2 opaque) or 0x58 (transparent);
// every such pixel takes what those two bytes say.
TEST_F(VideoMixTest, BoardPromWithoutSprites) {
    struct Case {
        uint8_t over_layer2, over_nothing;
        char opaque_shows, transparent_shows; // L layer 2, A palette 1024, - background
        bool blend;
    };
    const Case cases[] = {
        {0x01, 0x00, 'L', '-', false}, {0x00, 0x01, '-', '-', false}, {0x04, 0x00, 'A', '-', false},
        {0x00, 0x05, '-', 'A', false}, {0x09, 0x08, 'L', '-', true},
    };
    uint8_t prom[priority_prom_size];
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.over_layer2) << " " << int(c.over_nothing));
        SetUp();
        memset(prom, 0x06, sizeof prom); // chip B at every other address: never formed here
        prom[0x18] = c.over_layer2;
        prom[0x58] = c.over_nothing;
        use_prom(prom);
        poke_cell(video->tiles_a, 16, 5, [](int x, int) { return x < 8 ? 0 : 3; });
        put_ctrl_a(5, 0x8000);
        for (int cell = 0; cell < 1024; ++cell) put_word(0x202000 + 2 * cell, 0x0005);
        render();
        for (int line = 8; line <= 247; line += 7)
            for (int i = 0; i < 320; ++i) {
                bool opaque_there = (i & 15) >= 8;
                char shows = opaque_there ? c.opaque_shows : c.transparent_shows;
                uint32_t want = shows == 'L'   ? opaque(256 + 3)
                                : shows == 'A' ? opaque(1024)
                                               : opaque(512);
                if (c.blend) want = blend_colours(want, 1536);
                ASSERT_EQ(pixel(i, line), want) << i << "," << line;
            }
    }
}

} // namespace
