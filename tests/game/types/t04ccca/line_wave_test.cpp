// The line-scroll wave: its start at camera x 3288, its steps and the copy of its rows.
#include "game/flow/flow.h"
#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "tests/game/types/t04ccca/controller_fixture.h"

using namespace t04ccca_controller_test;

namespace {

class LineWaveTest : public BoardHooksTest {};

TEST_F(LineWaveTest, TheWaveRunsFromCameraX3288AndTheCopyPlacesItsRows) {
    SyntheticRom rom = controller_rom();
    plant_state(rom, table, 0x14, 0x04FD7E);
    RoutineHarness h(rom);
    place_controller(rom, h.ram, 0x04FD32);
    h.ram.w16(camera::camera_x, 3287);
    run_controller();
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x10) << "it waits below 3288";
    h.ram.w16(camera::camera_x, 3288);
    for (uint32_t k = 0; k < 48; ++k) h.ram.w32(wave_row_offsets + 4 * k, 0x12345678);
    run_controller();
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x14);
    EXPECT_NE(h.ram.r8(text::hud_job_request + 2) & 0x80, 0);
    const uint8_t phases[] = {0, 10, 21, 31, 42, 52, 63, 74, 84, 95, 105, 116, 127, 137, 148, 158,
                              169, 180, 190, 201, 211, 222, 233, 243, 254, 8, 19, 30, 40, 51, 61,
                              72, 83, 93, 104, 114, 125, 136, 146, 157, 167, 178, 189, 199, 210,
                              220, 231, 242};
    for (uint32_t k = 0; k < 48; ++k) {
        EXPECT_EQ(h.ram.r32(wave_row_offsets + 4 * k), 0u) << k;
        EXPECT_EQ(h.ram.r8(wave_row_phases + k), phases[k]) << k;
    }
    // Long k lands in entry (232 + k) mod 256 of both back-layer tables.
    for (uint32_t k = 0; k < 48; ++k) h.ram.w32(wave_row_offsets + 4 * k, (0x0100 + k) << 16);
    copy_wave_to_row_scroll();
    for (uint32_t k = 0; k < 48; ++k) {
        uint32_t entry = (232 + k) % 256;
        EXPECT_EQ(bus_read16(0x20C000 + 2 * entry), 0x0100 + k) << k;
        EXPECT_EQ(bus_read16(0x20E000 + 2 * entry), 0x0100 + k) << k;
    }
    EXPECT_EQ(bus_read16(0x20C000 + 2 * 24), 0) << "entries 24-231 are not written";
    // The step keeps the wave while the camera stays at 3288 and turns every phase by 4.
    run_controller();
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), controller_type);
    EXPECT_EQ(h.ram.r8(wave_row_phases + 24), uint8_t(254 + 4));
    // 3287 ends the wave: the job off, all four scroll RAMs cleared, the slot freed.
    for (uint32_t base : {0x204000u, 0x206000u, 0x20C000u, 0x20E000u}) bus_write16(base + 8, 0x55);
    h.ram.w16(camera::camera_x, 3287);
    run_controller();
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0);
    EXPECT_EQ(h.ram.r8(text::hud_job_request + 2) & 0x80, 0);
    for (uint32_t base : {0x204000u, 0x206000u, 0x20C000u, 0x20E000u}) {
        EXPECT_EQ(bus_read16(base + 8), 0) << std::hex << base;
    }
}

// The set-up's time: move.w camera_x,d0 16, cmpi.w #3288,d0 8 and bcs.s not taken 8; lea 12 and
// two moveq 4; 48 rows of move.l d0,(a1)+ 12 under dbra (10 while looping, 14 out); lea 12 and
// moveq 4; 48 rows of swap 4, move.b d0,(a1)+ 8, swap 4 and addi.l #imm,d0 16 under dbra; jsr
// clear_line_scroll 20 and what it takes; bset #7,abs.l 24; addq.w #4,$20(a0) 16; rts 16.
TEST_F(LineWaveTest, TheSetUpClearsAndSpreadsItsRowsUnderTwoCountedLoops) {
    SyntheticRom rom = controller_rom();
    RoutineHarness h(rom);
    h.mark();
    clear_line_scroll();
    const uint64_t service = h.cycles();
    ASSERT_EQ(m68k_registry_build(), nullptr);
    place_controller(rom, h.ram, 0x04FD32);
    h.ram.w16(camera::camera_x, 3288);
    M68kRegs r{};
    r.a[0] = own;
    const M68kThunk start = m68k_registry_lookup(0x04FD32);
    ASSERT_NE(start, nullptr);
    h.mark();
    start(r);
    const uint64_t loops = 48 * 12 + 47 * 10 + 14 + 48 * (4 + 8 + 4 + 16) + 47 * 10 + 14;
    EXPECT_EQ(h.cycles(), 32 + 20 + 16 + loops + 20 + service + 24 + 16 + 16);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x14);
    EXPECT_EQ(h.ram.r8(wave_row_phases + 47), 242);
}

} // namespace
