// The row-scroll controller of 0x05BFFC: the start, the drift of every second frame (none while
// objects are frozen), the still bands, the camera limits and the redraw of the back picture.
#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "tests/game/types/t05887a/fixture.h"

using namespace family_05887a_test;

namespace {

constexpr uint32_t table = 0x05C010;
constexpr uint32_t rows = 0xFF2B08;          // 32 words
constexpr uint32_t copy_request = 0xFF2D5A;  // bit 5
constexpr uint16_t picture_word = 0x4321;    // first word of the back picture's first block

struct Scroll {
    FamilyRom rom = family_rom();
    explicit Scroll(uint32_t routine) {
        rom.state(table, 8, routine);
        rom.rom.put16(0x0E8C00, picture_word);
    }
};

void put_controller(RamView& ram, uint16_t camera_x, uint16_t camera_y) {
    put_object(object, 8);
    ram.w16(camera::camera_x, camera_x);
    ram.w16(camera::camera_y, camera_y);
    for (uint32_t i = 0; i < 32; ++i) ram.w16(rows + 2 * i, uint16_t(0x100 + i));
    bus_write16(0x208000, 0);
    bus_write16(0x20A000, 0);
}
uint16_t row(uint32_t i) { return ram_read16(rows + 2 * i); }
bool still(uint32_t i) { return (i >= 5 && i <= 11) || (i >= 20 && i <= 26); }

// Both start entries clear the table, request its copy, clear the margin and move on.
TEST(RowScroll05BFFC, StartClearsTheTableAndRequestsItsCopy) {
    for (uint32_t routine : {0x05C300u, 0x05C42Cu}) {
        Scroll s(routine);
        FamilyTest t(s.rom);
        put_controller(t.h.ram, 0, 0);
        t.h.ram.w8(object + slot::cull_margin, 0x20);
        t.h.ram.w8(copy_request, 0x41);
        row_scroll_object_05BFFC_update(object);
        for (uint32_t i = 0; i < 32; ++i) EXPECT_EQ(row(i), 0) << i;
        EXPECT_EQ(t.h.ram.r8(copy_request), 0x61);
        EXPECT_EQ(t.h.ram.r8(object + slot::cull_margin), 0);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), 12);
    }
}

// The drifting states raise every entry by one in frames with bit 0 of vblank_count clear and
// no object freeze; 0x05C35C then holds entries 5-11 and 20-26 at 0.
TEST(RowScroll05BFFC, DriftsEveryOtherFrameUnlessFrozen) {
    struct Frame {
        uint16_t vblank, freeze;
        bool moves;
    } frames[] = {
        {0x0010, 0, true}, {0x0011, 0, false}, {0x0010, 1, false}, {0x0013, 0x8000, false}};
    for (uint32_t routine : {0x05C324u, 0x05C35Cu, 0x05C3DCu, 0x05C450u}) {
        for (const Frame& f : frames) {
            Scroll s(routine);
            FamilyTest t(s.rom);
            put_controller(t.h.ram, 100, 100);
            t.h.ram.w16(rows + 2 * 31, 0xFFFF);
            t.h.ram.w16(core::vblank_count, f.vblank);
            t.h.ram.w16(core::object_freeze, f.freeze);
            row_scroll_object_05BFFC_update(object);
            for (uint32_t i = 0; i < 31; ++i) {
                uint16_t expected = uint16_t(0x100 + i + (f.moves ? 1 : 0));
                if (f.moves && routine == 0x05C35C && still(i)) expected = 0;
                EXPECT_EQ(row(i), expected) << std::hex << routine << " " << f.vblank << " " << i;
            }
            EXPECT_EQ(row(31), f.moves ? 0 : 0xFFFF) << std::hex << routine;
            EXPECT_EQ(t.h.ram.r16(object + slot::state), 8);
            EXPECT_EQ(t.h.ram.r16(object + slot::handler_id), own_type);
            // Only the redraw state redraws, and only in the frames of the drift.
            EXPECT_EQ(bus_read16(0x208000), routine == 0x05C3DC && f.moves ? picture_word : 0);
        }
    }
}

// The still bands read 0 after every drift step while the other entries keep rising.
TEST(RowScroll05BFFC, StillBandsReadZeroAfterEachStep) {
    Scroll s(0x05C35C);
    FamilyTest t(s.rom);
    put_controller(t.h.ram, 0, 1999);
    for (uint16_t frame = 0; frame < 8; ++frame) {
        t.h.ram.w16(core::vblank_count, frame);
        row_scroll_object_05BFFC_update(object);
        for (uint32_t i = 0; i < 32; ++i)
            EXPECT_EQ(row(i), still(i) ? 0 : 0x100 + i + frame / 2 + 1) << frame << " " << i;
    }
}

// Each limit is met exactly at its value: one below drifts, the limit itself moves on, frees
// the controller or clears, redraws and goes to state 168.
TEST(RowScroll05BFFC, CameraLimitsAreExact) {
    struct Case {
        uint32_t routine;
        uint16_t camera_x, camera_y;
        bool drifts;
        uint16_t state_after, handler_after;
        bool cleared, redrawn;
    } cases[] = {
        {0x05C324, 5463, 9999, true, 8, own_type, false, false},
        {0x05C324, 5464, 0, false, 12, own_type, false, false},
        {0x05C324, 0xFFFF, 0, false, 12, own_type, false, false},
        {0x05C35C, 9999, 1999, true, 8, own_type, false, false},
        {0x05C35C, 0, 2000, false, 168, own_type, true, true},
        {0x05C450, 9999, 2143, true, 8, own_type, false, false},
        {0x05C450, 0, 2144, false, 8, 0, true, false},
        {0x05C450, 0, 0x8000, false, 8, 0, true, false},
    };
    for (const Case& c : cases) {
        Scroll s(c.routine);
        FamilyTest t(s.rom);
        put_controller(t.h.ram, c.camera_x, c.camera_y);
        t.h.ram.w16(core::vblank_count, 0);
        row_scroll_object_05BFFC_update(object);
        uint16_t first = c.cleared ? 0 : c.drifts ? 0x101 : 0x100;
        EXPECT_EQ(row(0), first) << std::hex << c.routine << " " << c.camera_y;
        EXPECT_EQ(row(31), c.cleared ? 0 : c.drifts ? 0x120 : 0x11F);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), c.state_after) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r16(object + slot::handler_id), c.handler_after);
        EXPECT_EQ(bus_read16(0x208000), c.redrawn ? picture_word : 0);
        EXPECT_EQ(bus_read16(0x20A000), c.redrawn ? picture_word : 0);
    }
}

} // namespace
