/*
 * Drives the line wipe, which scrolls text columns independently, and checks text memory, the
 * scroll words and the line state in RAM. The task's state byte selects set-up, start, run or
 * idle; in the run state, each line's own state byte selects whether it stays still, moves or
 * resets. Both dispatches go through address tables in ROM, so wipe_rom() has to supply them
 * before the task is run. A moving line adds its speed to a 16.16 position, writes a fine scroll
 * value and copies its column from a source, which is either in text memory or in a RAM image.
 */
#include <gtest/gtest.h>

#include <utility>

#include "game/playfield/playfield.h"
#include "tests/support/harness.h"
#include "tests/support/routine_stand_ins.h"

namespace {

// The task's states 0 (set-up), 4 (start), 8 (run) and 12 (nothing); a line's states 0
// (still), 4 (moving, as the boot page and the title start their lines), 8 (reset, as the
// start leaves lines 0-23) and 12 (still).
SyntheticRom wipe_rom() {
    SyntheticRom rom;
    // A state value is a byte offset into a table of longs, which is why states count in fours.
    // This table serves the task: state 8 reads the long at 0x0063A8 and reaches the run routine
    // at 0x006494.
    rom.put32(0x0063A0, 0x0063B2).put32(0x0063A4, 0x0063C8).put32(0x0063A8, 0x006494);
    rom.put32(0x0063AC, 0x0063B0);
    // The table for the line states: 4 leads to the move routine, 8 to the reset, and 0 and 12
    // share the idle routine.
    rom.put32(0x006514, 0x0063B0).put32(0x006518, 0x006550).put32(0x00651C, 0x006524);
    rom.put32(0x006520, 0x0063B0);
    return rom;
}

// A text row takes 128 bytes, or 64 columns of one word. Narrow line i is shown in column 31 - i
// and read from column 63 - i.
uint16_t text(uint32_t row, uint32_t column) {
    return bus_read16(0x200000 + row * 128 + column * 2);
}
void fill_text(uint16_t v) {
    for (uint32_t i = 0; i < 0x1000; i += 2)
        bus_write16(0x200000 + i, v);
}
// The source column of narrow line i: row r holds 0x100 + r.
void fill_narrow_source(uint32_t line) {
    // 0x20007E is column 63 of row 0; each further line lies one column to the left.
    for (uint32_t r = 0; r < 32; ++r)
        bus_write16(0x20007E - 2 * line + r * 128, uint16_t(0x100 + r));
}

struct MoveCase {
    const char* what;
    uint32_t position, speed;
    uint8_t mode_flags; // byte 0xFF2D59
    uint32_t mask;
    int first_source_row; // target row r shows source row (first + r) & 63; -1: no redraw
};

TEST(PlayfieldLineWipe, LinePositions) {
    // The first source row is the new whole position divided by 8, modulo 64. 264 / 8 gives 33, so
    // target row 31 reads row (33 + 31) & 63 = 0. Position -8 gives row 63, one blank row above
    // the text. A redraw depends on the whole part changing, not on the row: 3 to 5 redraws within
    // row 0, while 8.5 to 8.75 leaves the column untouched.
    const MoveCase cases[] = {
        {"position 0", 0xFFFF0000, 0x00010000, 0, 0, 0},
        {"position 8", 0x00070000, 0x00010000, 0, 0, 1},
        {"within a row still redraws", 0x00030000, 0x00020000, 0, 0, 0},
        {"position 256: empty", 0x00FF0000, 0x00010000, 0, 0, 32},
        {"position 264: row 0 enters at the bottom", 0x01070000, 0x00010000, 0, 0, 33},
        {"position -8", 0xFFF70000, 0x00010000, 0, 0, 63},
        {"speed 0 never redraws", 0x00080000, 0, 0, 0, -1},
        {"fraction only", 0x00088000, 0x00004000, 0, 0, -1},
        {"masked", 0xFFFF0000, 0x00010000, 0x80, 0xA0000001, 0},
        {"masked past row 32", 0x01070000, 0x00010000, 0x80, 0x00000000, 33},
    };
    for (const MoveCase& c : cases) {
        SyntheticRom rom = wipe_rom();
        RoutineHarness h(rom, false);
        // A marker that no source row contains, so columns that were not redrawn can be told apart
        // from blank ones.
        fill_text(0xEEEE);
        fill_narrow_source(0);
        h.ram.w8(line_wipe::hud_mode_flags, c.mode_flags);
        h.ram.w8(line_wipe::line_fx_state, 4);
        h.ram.w32(line_wipe::line_fx_position, c.position);
        h.ram.w32(line_wipe::line_fx_speed, c.speed);
        h.ram.w32(line_wipe::line_fx_mask, c.mask);
        h.ram.w8(line_wipe::line_wipe_state, 8);
        // The high byte passed in must come out in the scroll word, joined with the low three bits
        // of the position: position 5 gives 0x1205.
        uint32_t carried = 0x1200;
        run_line_wipe_task(carried);
        uint32_t after = c.position + c.speed;
        EXPECT_EQ(h.ram.r32(line_wipe::line_fx_position), after) << c.what;
        uint16_t m = uint16_t(after >> 16);
        // The scroll word is written even when the column is not redrawn.
        EXPECT_EQ(bus_read16(0x20443E), 0x1200 | (m & 7)) << c.what;
        for (uint32_t r = 0; r < 32; ++r) {
            uint16_t got = text(r, 31);
            if (c.first_source_row < 0) {
                EXPECT_EQ(got, 0xEEEE) << c.what;
                continue;
            }
            uint32_t src = (uint32_t(c.first_source_row) + r) & 63;
            // Source rows 32 to 63 count as blank, which is how a line leaves the screen at
            // position 256.
            uint16_t want = src < 32 ? uint16_t(0x100 + src) : 0;
            if (c.mode_flags & 0x80) {
                // Bit 31 belongs to row 0, so 0xA0000001 blanks rows 0, 2 and 31. With the mask in
                // use, source rows from 32 on are read from the memory following row 31 instead of
                // being shown as blank.
                if (c.mask & (1u << (31 - r)))
                    want = 0;
                else if (src >= 32)
                    want = src < 64 ? bus_read16(0x20007E + src * 128) : 0;
            }
            EXPECT_EQ(got, want) << c.what << " row " << r;
        }
        EXPECT_EQ(text(0, 30), 0xEEEE) << c.what; // line 1 is in state 0
    }
}

TEST(PlayfieldLineWipe, WideModeReadsTheImage) {
    SyntheticRom rom = wipe_rom();
    RoutineHarness h(rom, false);
    fill_text(0xEEEE);
    for (uint32_t r = 0; r < 32; ++r)
        h.ram.w16(0xFF808C - 2 * 39 + r * 128, uint16_t(0x300 + r));
    h.ram.w8(line_wipe::hud_mode_flags, 0x20);
    h.ram.w8(line_wipe::line_fx_state + 39, 4);
    // Adding a speed of 1 carries through the whole fraction, so the smallest possible step is
    // enough to cause a redraw.
    h.ram.w32(line_wipe::line_fx_position + 4 * 39, 0x000FFFFF);
    h.ram.w32(line_wipe::line_fx_speed + 4 * 39, 0x00000001); // whole part 15 -> 16
    h.ram.w8(line_wipe::line_wipe_state, 8);
    uint32_t carried = 0;
    run_line_wipe_task(carried);
    // Position 16 is source row 2, so target rows 0 to 29 show rows 2 to 31, and target row 30 is
    // already past the end of the source.
    for (uint32_t r = 0; r < 30; ++r)
        EXPECT_EQ(text(r, 0), 0x300 + r + 2) << r;
    EXPECT_EQ(text(30, 0), 0);
    EXPECT_EQ(bus_read16(0x20444E - 2 * 39), 0);
}

// The steps build on each other: set-up moves the task to state 4, start moves it to 8, and the
// following runs work on the lines that start has left behind.
TEST(PlayfieldLineWipe, TaskStatesAndLineReset) {
    SyntheticRom rom = wipe_rom();
    RoutineHarness h(rom, false);
    fill_text(0xEEEE);
    for (uint32_t i = 0; i < 0x80; i += 2)
        bus_write16(0x204400 + i, 0x1111);
    // Nonzero filler, so the values checked after set-up must have been written by it.
    h.ram.fill(line_wipe::line_fx_position, 0x200, 0x55);
    h.ram.w8(line_wipe::line_wipe_state, 0);
    uint32_t carried = 0;
    run_line_wipe_task(carried); // set-up
    EXPECT_EQ(h.ram.r8(line_wipe::line_wipe_state), 4);
    for (uint32_t i = 0; i < 40; ++i) {
        // Whole position 256, where a line shows only blank rows.
        EXPECT_EQ(h.ram.r32(line_wipe::line_fx_position + 4 * i), 0x01000000u);
        EXPECT_EQ(h.ram.r32(line_wipe::line_fx_speed + 4 * i), 0u);
        EXPECT_EQ(h.ram.r8(line_wipe::line_fx_state + i), 0);
        EXPECT_EQ(h.ram.r32(line_wipe::line_fx_spare + 4 * i), 0u);
        EXPECT_EQ(h.ram.r16(line_wipe::line_delays + 2 * i), 0);
    }
    EXPECT_EQ(bus_read16(0x20447E), 0);
    EXPECT_EQ(text(5, 40), 0); // narrow source cleared
    EXPECT_EQ(text(5, 31), 0xEEEE);
    run_line_wipe_task(carried); // start
    EXPECT_EQ(h.ram.r8(line_wipe::line_wipe_state), 8);
    EXPECT_EQ(text(5, 8), 0);
    EXPECT_EQ(text(5, 31), 0);
    EXPECT_EQ(text(5, 7), 0xEEEE);
    EXPECT_EQ(text(5, 32), 0xEEEE);
    for (uint32_t i = 0; i < 40; ++i)
        EXPECT_EQ(h.ram.r8(line_wipe::line_fx_state + i), i < 24 ? 8 : 0);

    // The lines the start left in the reset state clear themselves and their columns in the
    // next run; line 24 onward is left alone.
    fill_text(0xEEEE);
    for (uint32_t i = 0; i < 0x80; i += 2)
        bus_write16(0x204400 + i, 0x0707);
    h.ram.w32(line_wipe::line_fx_position + 12, 0x12345678);
    h.ram.w32(line_wipe::line_fx_speed + 12, 0x9);
    h.ram.w32(line_wipe::line_fx_speed + 4 * 24, 0x9);
    run_line_wipe_task(carried);
    for (uint32_t i = 0; i < 24; ++i) {
        EXPECT_EQ(h.ram.r8(line_wipe::line_fx_state + i), 0) << i;
        EXPECT_EQ(h.ram.r32(line_wipe::line_fx_position + 4 * i), 0x01000000u) << i;
        EXPECT_EQ(h.ram.r32(line_wipe::line_fx_speed + 4 * i), 0u) << i;
        EXPECT_EQ(bus_read16(0x20443E - 2 * i), 0) << i;
        for (uint32_t r = 0; r < 32; ++r) {
            EXPECT_EQ(text(r, 31 - i), 0) << i << " row " << r;
            // The reset clears the source column too, so old text cannot come back when the line
            // moves again.
            EXPECT_EQ(text(r, 63 - i), 0) << i << " row " << r;
        }
    }
    EXPECT_EQ(h.ram.r32(line_wipe::line_fx_speed + 4 * 24), 0x9u);
    EXPECT_EQ(bus_read16(0x20443E - 2 * 24), 0x0707);
    for (uint32_t r = 0; r < 32; ++r) {
        EXPECT_EQ(text(r, 7), 0xEEEE) << r;
        EXPECT_EQ(text(r, 39), 0xEEEE) << r;
    }

    // A line set moving after the reset moves.
    h.ram.w8(line_wipe::line_fx_state + 3, 4);
    h.ram.w32(line_wipe::line_fx_position + 12, 0x00000000);
    h.ram.w32(line_wipe::line_fx_speed + 12, 0x00030000);
    run_line_wipe_task(carried);
    EXPECT_EQ(h.ram.r32(line_wipe::line_fx_position + 12), 0x00030000u);
    EXPECT_EQ(bus_read16(0x20443E - 6) & 0xFF, 3);

    // state 12 and unknown addresses do nothing
    h.ram.w8(line_wipe::line_wipe_state, 12);
    fill_text(0xEEEE);
    run_line_wipe_task(carried);
    EXPECT_EQ(h.ram.r8(line_wipe::line_wipe_state), 12);
    EXPECT_EQ(text(0, 31), 0xEEEE);
}

// The registered routines are exactly the addresses that wipe_rom() puts into the two tables, so
// every state has a named routine to go to.
TEST(PlayfieldLineWipe, StateRoutinesAreRegistered) {
    EXPECT_EQ(m68k_registry_build(), nullptr);
    const std::pair<uint32_t, const char*> routines[] = {
        {0x0063B0, "object_idle_update"},
        {0x0063B2, "line_wipe_setup"},
        {0x0063C8, "line_wipe_start"},
        {0x006494, "line_wipe_run_thunk"},
        {0x006524, "line_fx_reset_thunk"},
        {0x006550, "line_fx_move_thunk"},
    };
    for (auto [address, name] : routines) {
        // Stops the test on a missing name, because the string comparison below needs a valid
        // pointer.
        ASSERT_NE(m68k_registry_name(address), nullptr) << std::hex << address;
        EXPECT_STREQ(m68k_registry_name(address), name);
    }
}

// With bit 0x20 set, the clear works on the RAM image instead of the text columns, and it must
// cover all 0x1000 bytes.
TEST(PlayfieldLineWipe, WideSourceClear) {
    SyntheticRom rom = wipe_rom();
    RoutineHarness h(rom, false);
    h.ram.fill(line_wipe::line_wipe_image, 0x1000, 0x66);
    h.ram.w8(line_wipe::hud_mode_flags, 0x20);
    clear_line_wipe_source();
    for (uint32_t i = 0; i < 0x1000; i += 4)
        ASSERT_EQ(h.ram.r32(line_wipe::line_wipe_image + i), 0u);
    EXPECT_EQ(h.ram.r8(line_wipe::line_wipe_image + 0x1000), 0);
}

} // namespace
