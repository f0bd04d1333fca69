// Graphics decode, the board font and the video state's life cycle.
#include <cstdlib>
#include <memory>
#include <random>

#include "tests/board/video_fixture.h"

namespace {

// The seed is fixed, so a failing case repeats exactly. The mask keeps pens within 0-15, because
// encode_cells stores only four bits per pen and a larger value could not survive the round trip.
std::vector<uint8_t> random_pens(size_t count, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> pens(count);
    for (uint8_t& p : pens) p = static_cast<uint8_t>(rng() & 15);
    return pens;
}

TEST(VideoDecode, RoundTripOfPenGrids) {
    struct Case {
        int size;
        size_t cells;
    };
    // Planes 0-1 fill the first half of a region and planes 2-3 the second, so the split moves
    // with the cell count. A single cell puts it at byte 16 for 8x8 and at byte 64 for 16x16.
    for (Case c : {Case{8, 64}, Case{16, 40}, Case{8, 1}, Case{16, 1}}) {
        SCOPED_TRACE(testing::Message() << c.size << "x" << c.size << ", " << c.cells << " cells");
        std::vector<uint8_t> pens = random_pens(c.cells * c.size * c.size, 7u + c.cells);
        std::vector<uint8_t> region = encode_cells(pens, c.size);
        // 0xEE is no possible pen, so a pixel the decoder leaves unwritten fails the comparison.
        std::vector<uint8_t> decoded(pens.size(), 0xEE);
        decode_graphics(decoded.data(), region.data(), region.size(), c.size);
        EXPECT_EQ(decoded, pens);
    }
}

// Single plane bytes of one row: which pens appear where.
TEST(VideoDecode, PlaneBitsOfOneRow) {
    struct Case {
        int plane;       // 0-3
        uint8_t byte;    // the plane byte of row 2
        int column;      // the one column whose pen is set
    };
    const Case cases[] = {{0, 0x80, 0}, {1, 0x80, 0}, {2, 0x01, 7}, {3, 0x10, 3}, {0, 0x02, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "plane " << c.plane << " byte " << int(c.byte));
        std::vector<uint8_t> region(64, 0); // two characters
        // In each half a character takes 16 bytes, two per row, which gives offset 20. Plane 3
        // adds 32 for the second half and 1 for the odd plane, so its bit goes into byte 53.
        size_t offset = 16 + 2 * 2;          // character 1, row 2
        region[(c.plane >= 2 ? 32 : 0) + offset + (c.plane & 1)] = c.byte;
        uint8_t decoded[128];
        decode_graphics(decoded, region.data(), region.size(), 8);
        for (int i = 0; i < 128; ++i) {
            // Character 1 starts at pixel 64 and its row 2 at pixel 80. For plane 3 with byte 0x10
            // (column 3), pixel 83 must hold pen 8 and the other 127 must hold 0.
            bool lit = i == 64 + 2 * 8 + c.column;
            EXPECT_EQ(decoded[i], lit ? 1 << c.plane : 0) << "pixel " << i;
        }
    }
}

TEST(VideoDecode, LeftHalfOfATileComesFromItsUpperBytes) {
    std::vector<uint8_t> region(128, 0); // one tile
    // A tile has 64 bytes in each half of the region. Setting bytes 32-63 of both halves sets all
    // four planes, hence pen 15 in the left eight columns.
    for (int i = 32; i < 64; ++i) region[i] = region[64 + i] = 0xFF;
    uint8_t decoded[256];
    decode_graphics(decoded, region.data(), region.size(), 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(decoded[y * 16 + x], x < 8 ? 15 : 0) << x << "," << y;
}

// Full-size regions through video_init: every source decodes into its own buffer.
TEST(VideoDecode, InitDecodesEveryRegion) {
    struct Source {
        size_t length;
        int size;
        uint8_t* VideoState::*buffer;
        VideoRegion VideoRegions::*region;
    };
    const Source sources[] = {
        {characters_region_size, 8, &VideoState::characters, &VideoRegions::characters},
        {tiles_a_region_size, 16, &VideoState::tiles_a, &VideoRegions::tiles_a},
        {tiles_b_region_size, 16, &VideoState::tiles_b, &VideoRegions::tiles_b},
        {sprites_a_region_size, 16, &VideoState::sprites_a, &VideoRegions::sprites_a},
        {sprites_b_region_size, 16, &VideoState::sprites_b, &VideoRegions::sprites_b},
    };
    // `given` points into the inner vectors. Growing the outer ones moves the inner vectors
    // without moving their bytes, so those pointers stay valid, but both must live until
    // video_init has run.
    std::vector<std::vector<uint8_t>> pens, regions;
    VideoRegions given;
    uint32_t seed = 1;
    for (const Source& s : sources) {
        // Four bits per pen make two pixels per region byte. The seed changes with each source, so
        // data decoded into another source's buffer shows up as a mismatch.
        pens.push_back(random_pens(s.length * 2, seed++));
        regions.push_back(encode_cells(pens.back(), s.size));
        ASSERT_EQ(regions.back().size(), s.length);
        given.*s.region = {regions.back().data(), regions.back().size()};
    }
    uint8_t prom[priority_prom_size] = {};
    given.priority_prom = {prom, sizeof prom};
    auto state = std::make_unique<VideoState>();
    ASSERT_EQ(video_init(*state, given), 0);
    for (size_t i = 0; i < std::size(sources); ++i) {
        SCOPED_TRACE(testing::Message() << "source " << i);
        EXPECT_EQ(memcmp(state.get()->*sources[i].buffer, pens[i].data(), pens[i].size()), 0);
    }
    // The state holds the caller's PROM pointer rather than a copy, so the PROM must outlive its
    // use by the state.
    EXPECT_EQ(state->priority_prom, prom);
    EXPECT_EQ(state->mix_mode, mix_mode_mame);
    video_free(*state);
}

TEST(VideoDecode, InitRejectsRegionsOfTheWrongLength) {
    std::vector<uint8_t> short_tiles(tiles_a_region_size - 2, 0xFF);
    VideoRegions given;
    given.tiles_a = {short_tiles.data(), short_tiles.size()};
    auto state = std::make_unique<VideoState>();
    // Starting from the other mode shows that a failed video_init also resets the mode.
    state->mix_mode = mix_mode_board;
    EXPECT_EQ(video_init(*state, given), -1);
    // One bad region fails the whole call: even the characters, for which no region was given, get
    // no buffer.
    EXPECT_EQ(state->characters, nullptr);
    EXPECT_EQ(state->tiles_a, nullptr);
    EXPECT_EQ(state->mix_mode, mix_mode_mame);
}

TEST(VideoDecode, PromIsAbsentWhenMissingOrShort) {
    uint8_t prom[priority_prom_size] = {};
    struct Case {
        VideoRegion region;
        bool kept;
    };
    // A PROM one byte short is dropped while video_init still succeeds, unlike a graphics region
    // of the wrong length.
    const Case cases[] = {{{nullptr, 0}, false}, {{prom, 0x3FF}, false}, {{prom, 0x400}, true}};
    for (const Case& c : cases) {
        VideoRegions given;
        given.priority_prom = c.region;
        auto state = std::make_unique<VideoState>();
        ASSERT_EQ(video_init(*state, given), 0);
        EXPECT_EQ(state->priority_prom, c.kept ? prom : nullptr) << c.region.size;
        video_free(*state);
    }
}

TEST(VideoDecode, FreeClearsTheState) {
    auto state = std::make_unique<VideoState>();
    ASSERT_EQ(video_init(*state, VideoRegions{}), 0);
    set_mix_mode(*state, mix_mode_board);
    EXPECT_EQ(state->mix_mode, mix_mode_board);
    video_free(*state);
    EXPECT_EQ(state->mix_mode, mix_mode_mame);
    EXPECT_EQ(state->sprites_a, nullptr);
    // With its buffers gone, the state must still be accepted by font_pixel, which then reads 0.
    EXPECT_EQ(font_pixel(state.get(), 'A', 0, 0), 0);
}

// Each row of a layer cell is known as empty (0), partly drawn (1) or full (2), also after
// the cells are changed in place and mirrored again.
TEST(VideoDecode, RowKindsFollowThePens) {
    auto state = std::make_unique<VideoState>();
    ASSERT_EQ(video_init(*state, VideoRegions{}), 0);
    // Without regions, video_init still provides the buffers, with every pen 0, so each row counts
    // as empty.
    EXPECT_EQ(state->character_rows[5], 0);
    EXPECT_EQ(state->tile_a_rows[8191], 0u);
    uint8_t* character = state->characters + 5 * 64;
    character[1 * 8 + 7] = 3;                                 // row 1: one pen
    for (int x = 0; x < 8; ++x) character[6 * 8 + x] = 1;    // row 6: every pen
    uint8_t* tile = state->tiles_a + 8191 * 256;
    for (int x = 0; x < 15; ++x) tile[15 * 16 + x] = 9;       // row 15: all but one
    for (int x = 0; x < 16; ++x) tile[0 * 16 + x] = 15;       // row 0: every pen
    // The row kinds are derived from the pens, so edits made directly in the buffers count only
    // after this call.
    video_mirror_graphics(*state);
    // Row r takes two bits starting at bit 2r. Row 1 partly drawn gives 1 << 2 and row 6 full
    // gives 2 << 12, together 0x2004.
    EXPECT_EQ(state->character_rows[5], 1u << 2 | 2u << 12);
    EXPECT_EQ(state->tile_a_rows[8191], 2u | 1u << 30);
    EXPECT_EQ(state->character_rows[4], 0);
    video_free(*state);
    EXPECT_EQ(state->tile_a_rows, nullptr);
}

TEST(VideoDecode, MixModeTakesOnlyTheTwoModes) {
    auto state = std::make_unique<VideoState>();
    // The order matters: 2 comes right after 1, so a result of 0 shows that an unknown mode falls
    // back to 0 instead of keeping the previous one.
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {1, 1}, {2, 0}, {-1, 0}};
    for (auto [given, kept] : cases) {
        set_mix_mode(*state, given);
        EXPECT_EQ(state->mix_mode, kept) << given;
    }
}

TEST(VideoFont, PixelIsTheCharacterMirrored) {
    std::vector<uint8_t> pens(character_count * 64, 0);
    pens[0x41 * 64 + 3 * 8 + 0] = 1; // 'A', row 3, decoded column 0
    pens[0x141 * 64 + 3 * 8 + 0] = 9; // beyond the first 256: never the font
    std::vector<uint8_t> region = encode_cells(pens, 8);
    // The plane bytes of that row are 0x80, 0, 0, 0.
    EXPECT_EQ(region[0x41 * 16 + 6], 0x80);
    VideoRegions given;
    given.characters = {region.data(), region.size()};
    auto state = std::make_unique<VideoState>();
    ASSERT_EQ(video_init(*state, given), 0);
    struct Case {
        uint32_t code, row, column;
        uint8_t pen;
    };
    // Column c reads decoded column 7 - c, so the pen set in column 0 appears at column 7. Code
    // 0x141 gives pen 1, not 9, because only its low eight bits count. Rows and columns above 7
    // read 0, up to 0xFFFFFFFF.
    const Case cases[] = {
        {0x41, 3, 7, 1}, {0x41, 3, 0, 0}, {0x141, 3, 7, 1}, {0x41, 8, 7, 0},
        {0x41, 3, 8, 0}, {0x41, 2, 7, 0}, {0x41, 0xFFFFFFFF, 7, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(font_pixel(state.get(), c.code, c.row, c.column), c.pen)
            << c.code << " " << c.row << " " << c.column;
    EXPECT_EQ(font_pixel(nullptr, 0x41, 3, 7), 0);
    video_free(*state);
}

} // namespace
