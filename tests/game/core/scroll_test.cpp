// The scroll registers, the scroll jobs, the video control requests and the one-shot tilemap
// clears.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/playfield/playfield.h"
#include "tests/game/core_support.h"
#include "tests/support/harness.h"

using namespace core;

namespace {

// Both helpers read the board's register arrays directly. Bits 1 to 3 of the address pick the
// word, so 0x300008 is index 4 and 0x31000A is index 5. The higher bits are dropped, so the caller
// has to match the helper to the 0x30 or 0x31 range.
uint16_t reg_a(uint32_t address) { return board_state.video_ctrl_a[(address >> 1) & 7]; }
uint16_t reg_b(uint32_t address) { return board_state.video_ctrl_b[(address >> 1) & 7]; }

// The two flags act independently: layer2 gates the A registers and the x word of the layer 2
// stream position, layer3 gates the B registers and the y word for layers 3 and 4. The rows cover
// the four combinations, and a fresh harness per row keeps values written by one row from counting
// as results of the next.
TEST(CoreScroll, FollowModeByFlags) {
    struct Case {
        uint8_t layer2, layer3;
        bool a_written, b_written;
    };
    const Case cases[] = {
        {0, 0, false, false}, {1, 0, true, false}, {0, 1, false, true}, {1, 1, true, true}};
    for (const Case& c : cases) {
        SyntheticRom rom;
        RoutineHarness h(rom);
        h.ram.w16(camera::camera_x, 0x0123);
        // Camera y sits near the top of the 16-bit range so that adding the centre offset
        // overflows: 0xFFA0 + 0xA0 = 0x10040, kept as 0x0040. The x side stays in range: 0x0123 +
        // 0x80 = 0x01A3.
        h.ram.w16(camera::camera_y, 0xFFA0);
        h.ram.w8(layer2_follows_camera, c.layer2);
        h.ram.w8(layer3_follows_camera, c.layer3);
        write_scroll_registers();
        EXPECT_EQ(h.ram.r16(camera::view_centre_x), 0x01A3u);
        EXPECT_EQ(h.ram.r16(camera::view_centre_y), 0x0040u); // wraps
        EXPECT_EQ(reg_a(0x300008), c.a_written ? 0x0123 : 0);
        EXPECT_EQ(reg_a(0x300006), c.a_written ? 0xFFA0 : 0);
        EXPECT_EQ(h.ram.r16((tilemap_stream::layer2_stream_pos + 2)), c.a_written ? 0x0123u : 0u);
        for (uint32_t r : {0x310004u, 0x310008u}) EXPECT_EQ(reg_b(r), c.b_written ? 0x0123 : 0);
        for (uint32_t r : {0x310002u, 0x310006u}) EXPECT_EQ(reg_b(r), c.b_written ? 0xFFA0 : 0);
        EXPECT_EQ(h.ram.r16(tilemap_stream::layer34_stream_pos), c.b_written ? 0xFFA0u : 0u);
        EXPECT_EQ(reg_a(0x300004), 0); // the text layer is not touched in follow mode
    }
}

// In fixed mode three x, y pairs go to the registers whatever the select byte holds. The select
// byte decides which pair also becomes the camera position: 0 leaves the camera alone, 1 takes
// pair 1, 3 takes pair 2 and 5 takes pair 3.
TEST(CoreScroll, FixedModeAndCameraSelect) {
    struct Case {
        uint8_t select;
        // The stream position for layers 3 and 4 keeps its seeded 0x5555 unless pair 3 is
        // selected; then it takes that pair's y, 0x0032.
        uint16_t camera_x_after, camera_y_after, stream34_y;
    };
    const Case cases[] = {{0x00, 0x7777, 0x8888, 0x5555}, {0x01, 0x0011, 0x0012, 0x5555},
                          {0x03, 0x0021, 0x0022, 0x5555}, {0x05, 0x0031, 0x0032, 0x0032}};
    for (const Case& c : cases) {
        SyntheticRom rom;
        RoutineHarness h(rom);
        h.ram.w16(fixed_scroll_mode, 1);
        h.ram.w8(fixed_scroll_camera_select, c.select);
        // Six different values, so a swapped axis or pair shows up as a wrong number.
        const uint16_t pairs[6] = {0x11, 0x12, 0x21, 0x22, 0x31, 0x32};
        for (int i = 0; i < 6; ++i) h.ram.w16(fixed_scroll_1_x + 2 * i, pairs[i]);
        h.ram.w16(camera::camera_x, 0x7777);
        h.ram.w16(camera::camera_y, 0x8888);
        h.ram.w16(tilemap_stream::layer34_stream_pos, 0x5555);
        write_scroll_registers();
        EXPECT_EQ(h.ram.r16(camera::camera_x), c.camera_x_after) << int(c.select);
        EXPECT_EQ(h.ram.r16(camera::camera_y), c.camera_y_after) << int(c.select);
        // The view centre follows the copied pair: select 1 gives x 0x11 + 128 = 0x91 and y 0x12 +
        // 160 = 0xB2.
        if (c.select) {
            EXPECT_EQ(h.ram.r16(camera::view_centre_x), uint16_t(c.camera_x_after + 128));
            EXPECT_EQ(h.ram.r16(camera::view_centre_y), uint16_t(c.camera_y_after + 160));
        }
        EXPECT_EQ(h.ram.r16(tilemap_stream::layer34_stream_pos), c.stream34_y);
        EXPECT_EQ(h.ram.r16((tilemap_stream::layer2_stream_pos + 2)), 0x21u); // pair 2 wins
        EXPECT_EQ(reg_a(0x300004), 0x11);
        EXPECT_EQ(reg_a(0x300002), 0x12);
        EXPECT_EQ(reg_a(0x300008), 0x21);
        EXPECT_EQ(reg_b(0x310008), 0x31);
        EXPECT_EQ(reg_b(0x310006), 0x32);
    }
}

// The zeros have to go out while fixed mode is still on. In follow mode with the layer flags at 0
// the B registers are not written, so 0x310008 would keep its 0x99.
TEST(CoreScroll, ResetZeroesInFixedModeThenFollows) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    h.ram.w16(fixed_scroll_mode, 1);
    h.ram.w8(fixed_scroll_camera_select, 0x07);
    for (int i = 0; i < 6; ++i) h.ram.w16(fixed_scroll_1_x + 2 * i, 0x40);
    h.ram.w16(job_scroll_2_x, 0x55); // the word after the six fixed scroll words
    h.ram.w16(camera::camera_x, 0x7777);
    bus_write16(0x310008, 0x99);
    reset_scroll_registers();
    EXPECT_EQ(h.ram.r16(job_scroll_2_x), 0x55u);
    EXPECT_EQ(h.ram.r16(fixed_scroll_mode), 0u);
    EXPECT_EQ(h.ram.r16(camera::camera_x), 0u);
    EXPECT_EQ(reg_b(0x310008), 0);
    // Offset 10 is the last of the six words. With the untouched word right after it, this pins
    // the end of the clear from both sides.
    EXPECT_EQ(h.ram.r16(fixed_scroll_1_x + 10), 0u);
}

// Layer 2 takes its job scroll in both runs. The B registers take theirs only while layer 3 does
// not follow the camera, otherwise the job would overwrite the position that follow mode writes.
TEST(CoreScroll, JobScrollLeavesFollowedBackLayers) {
    for (uint8_t follows : {0, 1}) {
        SyntheticRom rom;
        RoutineHarness h(rom);
        h.ram.w16(job_scroll_2_x, 1);
        h.ram.w16(job_scroll_2_y, 2);
        h.ram.w16(job_scroll_b_x, 3);
        h.ram.w16(job_scroll_b_y, 4);
        h.ram.w8(layer3_follows_camera, follows);
        M68kRegs regs{};
        m68k_registry_lookup(0x000826)(regs);
        EXPECT_EQ(reg_a(0x300008), 1);
        EXPECT_EQ(reg_a(0x300006), 2);
        EXPECT_EQ(reg_b(0x310004), follows ? 0 : 3);
        EXPECT_EQ(reg_b(0x310002), follows ? 0 : 4);
    }
}

// The source is packed, 16 words to a row, while tilemap rows are 64 bytes (32 columns) apart, so
// the copy has to skip half a row after 16 words. Row 7, column 15 is word 16 * 7 + 15 = 127, so
// 0x407F lands at 0x2021DE.
TEST(CoreScroll, FixedTileBlockJob) {
    SyntheticRom rom;
    for (uint32_t i = 0; i < 256; ++i) rom.put16(fixed_tile_block + 2 * i, uint16_t(0x4000 + i));
    RoutineHarness h(rom);
    bus_write16(0x202000 + 32, 0x1234);          // row 0, column 16: beside the block
    bus_write16(0x202000 + 64 * 16, 0x5678);     // row 16: below it
    M68kRegs regs{};
    m68k_registry_lookup(0x00086C)(regs);
    for (uint32_t row : {0u, 7u, 15u})
        for (uint32_t column : {0u, 15u})
            EXPECT_EQ(bus_read16(0x202000 + 64 * row + 2 * column), 0x4000 + 16 * row + column)
                << row << "," << column;
    EXPECT_EQ(bus_read16(0x202000 + 32), 0x1234u);
    EXPECT_EQ(bus_read16(0x202000 + 64 * 16), 0x5678u);
}

// Request 1 sends 0x8380 to the A register and back_layer_ctrl to the B register; request 2 sends
// 0x0300 and 0x0808. With both raised, the values of request 2 are the ones that remain. Both
// words end at 0, and with neither raised the registers stay as they were.
TEST(CoreScroll, VideoControlRequests) {
    struct Case {
        uint16_t r1, r2, a, b;
    };
    const Case cases[] = {
        {1, 0, 0x8380, 0x1234}, {0, 1, 0x0300, 0x0808}, {1, 1, 0x0300, 0x0808}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        SyntheticRom rom;
        RoutineHarness h(rom);
        h.ram.w16(video_ctrl_request_1, c.r1);
        h.ram.w16(video_ctrl_request_2, c.r2);
        h.ram.w16(back_layer_ctrl, 0x1234);
        write_video_ctrl_requests();
        EXPECT_EQ(reg_a(0x30000A), c.a);
        EXPECT_EQ(reg_b(0x31000A), c.b);
        EXPECT_EQ(h.ram.r16(video_ctrl_request_1), 0u);
        EXPECT_EQ(h.ram.r16(video_ctrl_request_2), 0u);
    }
}

// The request word is a byte offset into a table of 32-bit addresses: request 8 selects the long
// at tilemap_clear_table + 8, where the case puts its target. That address decides which maps are
// cleared.
TEST(CoreScroll, OneShotClearByTable) {
    struct Case {
        uint32_t target;
        bool text, layer2, layer3, layer4;
    };
    const Case cases[] = {
        {0x0008BE, false, true, true, true}, {0x0008CA, true, false, false, false},
        {0x0008D4, false, true, false, false}, {0x0008DE, false, false, true, false},
        {0x0008E8, false, false, false, true}, {0x000824, false, false, false, false},
        {0x001234, false, false, false, false},
    };
    for (const Case& c : cases) {
        SyntheticRom rom;
        rom.put32(tilemap_clear_table + 8, c.target);
        RoutineHarness h(rom);
        // The 0xAA fill tells an untouched map from a cleared one. The probes sit at different
        // offsets, so a text clear that stops before byte 0xFFF fails.
        memset(board_state.text_tilemap, 0xAA, sizeof board_state.text_tilemap);
        memset(board_state.layer2_tilemap, 0xAA, sizeof board_state.layer2_tilemap);
        memset(board_state.layer3_tilemap, 0xAA, sizeof board_state.layer3_tilemap);
        memset(board_state.layer4_tilemap, 0xAA, sizeof board_state.layer4_tilemap);
        h.ram.w16(vblank_oneshot_request, 8);
        clear_tilemap_on_request();
        EXPECT_EQ(h.ram.r16(vblank_oneshot_request), 0u);
        EXPECT_EQ(board_state.text_tilemap[0xFFF], c.text ? 0 : 0xAA) << std::hex << c.target;
        EXPECT_EQ(board_state.layer2_tilemap[0x7FF], c.layer2 ? 0 : 0xAA) << std::hex << c.target;
        EXPECT_EQ(board_state.layer3_tilemap[0], c.layer3 ? 0 : 0xAA) << std::hex << c.target;
        EXPECT_EQ(board_state.layer4_tilemap[0x400], c.layer4 ? 0 : 0xAA) << std::hex << c.target;
    }
}

} // namespace
