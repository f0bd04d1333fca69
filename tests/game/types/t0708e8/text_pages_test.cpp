// The text pages 0x075AAA on planted fill lists, strings and fonts.
#include <vector>

#include "game/text/text.h"
#include "tests/game/types/t0708e8/exit_fixture.h"

using namespace t0708e8_test;

namespace {

const uint32_t big_strings[13] = {0x07591C, 0x075930, 0x07594A, 0x075964, 0x075978,
                                  0x075992, 0x0759AC, 0x0759C8, 0x0759E2, 0x0759F0,
                                  0x075A0A, 0x075A24, 0x075A36};

uint16_t cell(uint32_t row, uint32_t col) {
    return bus_read16(text::text_tilemap + row * 128 + col * 2);
}

// Small string k (0-10) is one code 0x10 + k, drawn as tile 0x0300 + code; large string i is
// one code 8 (i + 1), whose 2 x 2 tiles start with 0x2000 + 4 i.
uint16_t small_tile(uint32_t k) { return uint16_t(0x0310 + k); }
uint16_t big_tile(uint32_t i) { return uint16_t(0x2000 + 4 * i); }

FamilyRom pages_rom(std::vector<uint16_t> open, std::vector<uint16_t> close) {
    FamilyRom rom;
    rom.table(0x075A76, {0x075AB8, 0x075AC6, 0x075AD6, 0x075B1A, 0x075B36, 0x075C0A, 0x075CDE,
                         0x075CF2, 0x075D7E, 0x075E0A, 0x075E96, 0x075F26, 0x075F6A});
    for (size_t i = 0; i < open.size(); ++i) rom.rom.put16(0x075A50 + 2 * uint32_t(i), open[i]);
    for (size_t i = 0; i < close.size(); ++i) rom.rom.put16(0x075A62 + 2 * uint32_t(i), close[i]);
    for (uint32_t k = 0; k < 11; ++k) {
        rom.rom.put16(0x0756F6 + 50 * k, uint16_t(0x10 + k)).put16(0x0756F8 + 50 * k, 0);
        rom.rom.put16(text::font_big_d + 2 * (0x10 + k), small_tile(k));
    }
    for (uint32_t i = 0; i < 13; ++i) {
        rom.rom.put16(big_strings[i], uint16_t(8 * (i + 1))).put16(big_strings[i] + 2, 0);
        for (uint32_t j = 0; j < 4; ++j)
            rom.rom.put16(text::font_big_a + 8 * (i + 1) + 2 * j, uint16_t(big_tile(i) + j));
    }
    return rom;
}

// What shows in the box: the fill word of a corner, or a frame tile, or the first line.
struct Look {
    uint16_t corner, far_corner, line_17, line_18;
};
Look look() { return {cell(3, 3), cell(28, 19), cell(4, 17), cell(4, 18)}; }
bool operator==(const Look& a, const Look& b) {
    return a.corner == b.corner && a.far_corner == b.far_corner && a.line_17 == b.line_17 &&
           a.line_18 == b.line_18;
}

// From state 0: fills in calls 35 and 40, the end word in 45, the frame in 46, large pages in
// 79, 304, 529 and 754, the closing fill in 980, its end in 985, done and freed in 986.
TEST(TextPages, RunsTheLargePagesFromState0) {
    FamilyRom rom = pages_rom({0x1111, 0x2222, 0x8000}, {0x3333, 0x8000});
    FamilyTest t(rom);
    put_object(object, 0);
    t.h.ram.w16(t0708e8::text_pages_done, 0);
    std::vector<int> changes;
    std::vector<Look> looks;
    int call = 0;
    while (t.h.ram.r16(object) != 0 && call < 2000) {
        ++call;
        Look before = look();
        text_pages_update(object);
        if (!(look() == before)) {
            changes.push_back(call);
            looks.push_back(look());
        }
        EXPECT_EQ(t.h.ram.r16(t0708e8::text_pages_done), t.h.ram.r16(object) == 0 ? 0xFFFF : 0);
    }
    EXPECT_EQ(call, 986);
    EXPECT_EQ(changes, (std::vector<int>{35, 40, 46, 79, 304, 529, 754, 980}));
    ASSERT_EQ(looks.size(), 8u);
    EXPECT_EQ(looks[0].corner, 0x1111);
    EXPECT_EQ(looks[0].far_corner, 0x1111);
    EXPECT_EQ(looks[1].far_corner, 0x2222);
    EXPECT_EQ(looks[2].corner & 0xFFF0, 0xC380) << "frame";
    EXPECT_EQ(looks[3].line_17, big_tile(0));
    EXPECT_EQ(looks[4].line_17, big_tile(5));
    EXPECT_EQ(looks[5].line_17, big_tile(7));
    EXPECT_EQ(looks[6].line_17, big_tile(5));
    EXPECT_EQ(looks[7].corner, 0x3333);
    EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 0) << "no draw key";
}

// Each line of a large page at row 4, columns 17, 14, 11, 8, 5.
TEST(TextPages, PrintsTheFiveLinesOfEachLargePage) {
    struct Case {
        uint16_t state;
        uint32_t strings[5];
        uint16_t next;
    } cases[] = {{28, {0, 1, 2, 3, 4}, 32},
                 {32, {5, 5, 6, 5, 5}, 36},
                 {36, {7, 8, 9, 10, 11}, 40},
                 {40, {5, 5, 12, 5, 5}, 24}};
    FamilyRom rom = pages_rom({0x8000}, {0x8000});
    for (const Case& c : cases) {
        FamilyTest t(rom);
        put_object(object, c.state);
        t.h.ram.w16(object + 0x32, 6);
        text_pages_update(object);
        for (uint32_t i = 0; i < 5; ++i) {
            uint32_t col = 17 - 3 * i;
            EXPECT_EQ(cell(4, col), big_tile(c.strings[i])) << c.state << " " << i;
            EXPECT_EQ(cell(5, col + 1), big_tile(c.strings[i]) + 3) << c.state << " " << i;
        }
        EXPECT_EQ(t.h.ram.r16(object + slot::state), c.next);
        EXPECT_EQ(t.h.ram.r16(object + 0x30), 224);
        EXPECT_EQ(t.h.ram.r16(object + 0x32), c.state == 40 ? 0 : 6) << "page 4 clears it";
    }
}

// From state 16: small page 1 in call 1, small page 2 in call 514, the closing fill in 708 and
// the end in 714.
TEST(TextPages, RunsTheSmallPagesFromState16) {
    FamilyRom rom = pages_rom({0x1111, 0x8000}, {0x3333, 0x8000});
    FamilyTest t(rom);
    put_object(object, 16);
    text_pages_update(object);
    for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(cell(4, 18 - 2 * k), small_tile(k)) << k;
    EXPECT_EQ(cell(3, 3), 0) << "no fill, no frame";
    int call = 1;
    while (cell(4, 16) == small_tile(1) && call < 1000) {
        ++call;
        text_pages_update(object);
    }
    EXPECT_EQ(call, 514);
    const uint32_t page_2[8] = {8, 8, 8, 9, 10, 8, 8, 8};
    for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(cell(4, 18 - 2 * k), small_tile(page_2[k])) << k;
    while (cell(3, 3) == 0 && call < 1000) {
        ++call;
        text_pages_update(object);
    }
    EXPECT_EQ(call, 708);
    EXPECT_EQ(cell(28, 19), 0x3333);
    while (t.h.ram.r16(object) != 0 && call < 1000) {
        ++call;
        text_pages_update(object);
    }
    EXPECT_EQ(call, 714);
    EXPECT_EQ(t.h.ram.r16(t0708e8::text_pages_done), 0xFFFF);
}

// A fill list that starts with its end word fills nothing: opening goes straight to the
// frame, closing straight to the end.
TEST(TextPages, AnEmptyFillListGoesStraightOn) {
    FamilyRom rom = pages_rom({0x8000}, {0x8000});
    FamilyTest t(rom);
    put_object(object, 8);
    t.h.ram.w16(object + 0x30, 0xFFFF);
    text_pages_update(object);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 12);
    EXPECT_EQ(t.h.ram.r16(object + 0x30), 32);
    EXPECT_EQ(cell(3, 3), 0);
    put_object(object, 44);
    t.h.ram.w16(object + 0x30, 0xFFFF);
    text_pages_update(object);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 48);
    EXPECT_EQ(t.h.ram.r16(object + 0x30), 0);
    text_pages_update(object);
    EXPECT_EQ(t.h.ram.r16(object), 0);
}

} // namespace
