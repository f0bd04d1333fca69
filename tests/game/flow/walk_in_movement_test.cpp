// The players' walk along the path map: the hand-over at the arrival line, the states with
// their speeds and headings, the animation, the steering and the path steps at plain cells and
// junctions.
#include "game/flow/walk_in.h"
#include "tests/game/flow/flow_fixture.h"

namespace {

using namespace flow_test;

// Four different codes, so each animation frame can be told from the others.
constexpr uint16_t sprite_codes[4] = {0x0500, 0x0511, 0x0522, 0x0533};
// The walk-in step recognises a state by the address it finds in the state table, so these values
// have to match the ones it compares with.
constexpr uint32_t start_state = 0x07480A, slow_down_state = 0x074826;
constexpr uint32_t steady_state = 0x07484E, idle_state = 0x0748B8;

// The slope table's offset of row r at y-in-cell 3: r - 4 (negative for rows 0-3).
int16_t slope(uint32_t row) { return int16_t(row) - 4; }

SyntheticRom walk_rom() {
    SyntheticRom rom = flow_rom();
    // A slot's state is a byte offset into this table: 0 is the start, 4 the slow-down, 8 the
    // steady walk and 12 the idle state. Offset 16 gives an address that matches none of them.
    const uint32_t states[] = {start_state, slow_down_state, steady_state, idle_state, 0x001234};
    for (uint32_t i = 0; i < 5; ++i) rom.put32(walk_in::state_table + 4 * i, states[i]);
    for (uint32_t i = 0; i < 4; ++i) rom.put16(walk_in::sprite_table + 2 * i, sprite_codes[i]);
    // Rows of 16 signed bytes, one for each y within the cell. Column 3 holds the small slopes
    // from -4 to 3 and the other columns 0x40, so a lookup in a wrong column moves x by 64 and
    // stands out.
    for (uint32_t row = 0; row < 8; ++row)
        for (uint32_t y = 0; y < 16; ++y)
            rom.put8(walk_in::slope_table + 16 * row + y,
                     uint8_t(int8_t(y == 3 ? slope(row) : 0x40)));
    return rom;
}

// The path word of the cell at (x, y).
void put_path(SyntheticRom& rom, uint16_t x, uint16_t y, uint16_t word) {
    // A map row covers 16 pixels of y and takes 0x20 bytes, room for 16 cells of one word each. At
    // y 0x200 the row starts at 0x400, and an x 0x20 pixels from the origin adds 4. An x 256 or
    // more pixels from the origin would run into the next row.
    uint32_t offset = ((y & 0xFFF0u) << 1) | (((x - walk_in::path_origin_x) & 0xFFF0u) >> 3);
    rom.put16(walk_in::path_map + offset, word);
}

// Positions and speed are 16.16 fixed point, with the position's fraction starting at zero. The
// nonzero handler id marks the slot as in use, without which the player step would skip it.
void put_walker(uint32_t s, uint16_t x, uint16_t y, uint16_t state, uint32_t vel_y) {
    ram_write16(s + slot::handler_id, 4);
    ram_write32(s + slot::x, uint32_t(x) << 16);
    ram_write32(s + slot::y, uint32_t(y) << 16);
    ram_write16(s + slot::state, state);
    ram_write32(s + slot::vel_y, vel_y);
}

TEST(WalkInStep, HandsThePlayerOverAtTheArrivalLine) {
    struct Case {
        const char* what;
        uint16_t y;
        bool handed_over;
        uint16_t y_after;
    };
    // The line is tested before the move. From 0x85F the start state's 6 pixels carry the player
    // to 0x865, past the line, yet the done bit stays clear and the state becomes 4, so the
    // hand-over is left to a later call.
    const Case cases[] = {
        {"just above the line walks on", 0x85F, false, 0x85F + 6},
        {"exactly at the line is handed over", 0x860, true, 0x860},
        {"beyond the line is handed over", 0x900, true, 0x900},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = walk_rom();
        RoutineHarness h(rom);
        uint32_t s = p1, r = players::record_address(0);
        put_walker(s, 0x1900, c.y, 0, 0); // state 0: the start state, 6 pixels a frame
        h.ram.w16(s + player_slot::input_word, 0xAB00);
        // The low byte, 0x11, is player 1's input. It has to reach both the slot's input word and
        // the record, whether or not the player is handed over.
        h.ram.w32(core::player_inputs_new, 0x00332211);
        h.ram.w16(camera::camera_y, 0x800);
        h.ram.w16(camera::camera_x, 0x1880);
        round_transition_player_step();
        EXPECT_EQ(h.ram.r16(s + player_slot::input_word), 0xAB11) << c.what << ": high byte kept";
        EXPECT_EQ(h.ram.r8(r + player_record::entry_input), 0x11) << c.what;
        EXPECT_EQ(h.ram.r8(flow::walk_in_done_bits), c.handed_over ? 1 : 0) << c.what;
        EXPECT_EQ(h.ram.r16(s + slot::state), c.handed_over ? 13 : 4) << c.what;
        if (c.handed_over) {
            EXPECT_EQ(h.ram.r16(s + player_slot::contact_timer), 0x7FFF) << c.what;
        } else {
            EXPECT_EQ(h.ram.r16(s + slot::y), c.y_after) << c.what;
        }
    }
}

TEST(WalkInStep, SlotsNotInUseAreSkippedAndUnknownStatesOnlyMove) {
    SyntheticRom rom = walk_rom();
    RoutineHarness h(rom);
    // The speed of 2.0 pixels takes y from 0x200 to 0x202, which shows that the move does not
    // depend on a known state.
    put_walker(p1, 0x1900, 0x200, 16, 0x00020000); // state 16: an address of no state routine
    h.ram.w16(p1 + slot::sprite_code, 0x77);
    h.ram.w16(p2 + player_slot::input_word, 0xAB00);
    h.ram.w32(core::player_inputs_new, 0x00332211);
    round_transition_player_step();
    EXPECT_EQ(h.ram.r16(p1 + slot::y), 0x202) << "the move step still runs";
    EXPECT_EQ(h.ram.r16(p1 + slot::state), 16);
    EXPECT_EQ(h.ram.r16(p1 + slot::sprite_code), 0x77) << "no animation";
    EXPECT_EQ(h.ram.r16(p2 + player_slot::input_word), 0xAB00) << "player 2's slot is skipped";
}

TEST(WalkInStates, StartThenSlowDownToTheSteadyWalk) {
    SyntheticRom rom = walk_rom();
    RoutineHarness h(rom);
    put_walker(p1, 0x1900, 0x200, 0, 0);
    walk_in_start_state(p1);
    EXPECT_EQ(h.ram.r16(p1 + slot::state), 4);
    EXPECT_EQ(h.ram.r32(p1 + slot::vel_y), 0x00060000u);
    EXPECT_EQ(h.ram.r16(camera::scroll_hold_y), 0xFFFF);
    int calls = 0;
    // Each call takes 0x1000 off the speed, so going from 0x60000 to 0x40000 needs 0x20000 /
    // 0x1000 = 32 calls, the last of which also sets state 8. The limit of 100 ends the loop if
    // the state never changes.
    while (h.ram.r16(p1 + slot::state) == 4 && calls < 100) {
        // Cleared before each call, so the value found afterwards must have been written by that
        // call and not left from an earlier one.
        h.ram.w16(camera::scroll_hold_y, 0);
        walk_in_slow_down_state(p1);
        EXPECT_EQ(h.ram.r16(camera::scroll_hold_y), 0xFFFF);
        ++calls;
    }
    EXPECT_EQ(calls, 32) << "one sixteenth of a pixel a frame from 6.0 to 4.0";
    EXPECT_EQ(h.ram.r16(p1 + slot::state), 8);
    EXPECT_EQ(h.ram.r32(p1 + slot::vel_y), 0x00040000u);
    h.ram.w16(camera::scroll_hold_y, 0);
    walk_in_steady_state(p1);
    EXPECT_EQ(h.ram.r16(camera::scroll_hold_y), 0) << "the steady walk lets the camera move";
}

TEST(WalkInStates, SteadySpeedAndLeanByTheStick) {
    struct Case {
        const char* what;
        uint8_t stick;
        uint16_t ahead; // player y - camera y
        uint32_t vel_y;
        uint8_t heading;
    };
    // The speed is set afresh to 4.0, then up gives 4.5 at 296 pixels ahead or less, and down
    // gives 3.5 beyond 16. With both held at 17, down replaces up's speed, so the result is 3.5
    // and not 4.0. With both at 297, up fails its limit and down has no effect either, which
    // leaves 4.0.
    const Case cases[] = {
        {"no stick", 0x00, 100, 0x00040000, 0x11},
        {"up, 296 ahead", 0x01, 296, 0x00048000, 0x11},
        {"up, 297 ahead", 0x01, 297, 0x00040000, 0x11},
        {"down, 16 ahead", 0x02, 16, 0x00040000, 0x11},
        {"down, 17 ahead", 0x02, 17, 0x00038000, 0x11},
        {"both, 16 ahead", 0x03, 16, 0x00048000, 0x11},
        {"both, 17 ahead", 0x03, 17, 0x00038000, 0x11},
        {"both, 296 ahead", 0x03, 296, 0x00038000, 0x11},
        {"both, 297 ahead", 0x03, 297, 0x00040000, 0x11},
        {"left", 0x04, 100, 0x00040000, 0xE0},
        {"right", 0x08, 100, 0x00040000, 0x20},
        {"left and right lean right", 0x0C, 100, 0x00040000, 0x20},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = walk_rom();
        RoutineHarness h(rom);
        // The odd starting speed must not survive, since the steady state replaces the speed
        // instead of adjusting it.
        put_walker(p1, 0x1900, uint16_t(0x300 + c.ahead), 8, 0x00061234);
        h.ram.w16(camera::camera_y, 0x300);
        h.ram.w8(p1 + player_slot::input_word + 1, c.stick);
        // A heading the walk itself does not use, so a case without left or right shows that the
        // lean is left alone.
        h.ram.w8(p1 + slot::heading, 0x11);
        walk_in_steady_state(p1);
        EXPECT_EQ(h.ram.r32(p1 + slot::vel_y), c.vel_y) << c.what;
        EXPECT_EQ(h.ram.r8(p1 + slot::heading), c.heading) << c.what;
    }
}

TEST(WalkInStates, AnimationStepsEveryThirdCallFromTheFirst) {
    SyntheticRom rom = walk_rom();
    RoutineHarness h(rom);
    put_walker(p1, 0x1900, 0x200, 0, 0);
    // The first call already moves to frame 1, which then holds for calls 1 to 3. Frame 2 takes
    // calls 4 to 6, frame 3 calls 7 to 9, and call 10 wraps to frame 0.
    const uint16_t expected[] = {sprite_codes[1], sprite_codes[1], sprite_codes[1], sprite_codes[2],
                                 sprite_codes[2], sprite_codes[2], sprite_codes[3], sprite_codes[3],
                                 sprite_codes[3], sprite_codes[0]};
    for (uint32_t n = 0; n < 10; ++n) {
        step_walk_in_animation(p1);
        EXPECT_EQ(h.ram.r16(p1 + slot::sprite_code), expected[n]) << "call " << n + 1;
    }
    EXPECT_EQ(h.ram.r16(p1 + walk_in::anim_frame), 0);
}

TEST(WalkInPath, SteerTurnsOneStepAFrameWhereTheCellAllows) {
    struct Case {
        uint16_t path;
        uint8_t stick, heading, after;
    };
    const Case cases[] = {
        {0x4000, 0x04, 0x00, 0xE0}, {0x4000, 0x04, 0x20, 0x00}, {0x4000, 0x04, 0xE0, 0xE0},
        {0x4000, 0x08, 0x00, 0x20}, {0x4000, 0x08, 0xE0, 0x00}, {0x4000, 0x08, 0x20, 0x20},
        {0x4000, 0x0C, 0x00, 0xE0}, // left wins here
        {0x4000, 0x00, 0x20, 0x20}, {0x0000, 0x04, 0x00, 0x00},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = walk_rom();
        RoutineHarness h(rom);
        h.ram.w8(p1 + player_slot::input_word + 1, c.stick);
        h.ram.w8(p1 + slot::heading, c.heading);
        walk_in_steer(c.path, p1);
        EXPECT_EQ(h.ram.r8(p1 + slot::heading), c.after)
            << std::hex << c.path << " stick " << int(c.stick) << " heading " << int(c.heading);
    }
}

// One move step at rest (vel_y 0) in the cell at x 0x1900-0x190F, y 0x200-0x20F, at y 0x203:
// x is aligned to the cell, the slope and the 16-pixel steps follow.
TEST(WalkInPath, PlainCellsAndJunctions) {
    constexpr uint16_t J = walk_in::path_junction, P = walk_in::path_plus_x,
                       M = walk_in::path_minus_x;
    struct Case {
        const char* what;
        uint16_t path;
        uint8_t heading;
        int16_t dx; // from the aligned x 0x1900
        uint8_t heading_after;
    };
    // A plain cell takes its steps and sets the heading from its row. A junction takes the minus
    // step in rows 3 and 4 when heading left, and the plus step in rows 5 and 6 when heading
    // right; a refused step also drops the slope and zeroes the heading. Row 5 heading right gives
    // 1 + 16 = 17. Row 2 heading left uses row 3's slope, -1 - 16 = -17, and not its own -2.
    const Case cases[] = {
        {"plain, row 0, plus step", P, 0x20, 16, 0x00},
        {"plain, row 3: slope and lean left", 0x30, 0x00, slope(3), 0xE0},
        {"plain, row 5: slope and lean right", 0x50, 0x00, slope(5), 0x20},
        {"plain, row 7 with a minus step", 0x70 | M, 0x00, int16_t(slope(7) - 16), 0x20},
        {"junction row 3, heading 0: the minus step is lost", J | 0x30 | M, 0x00, 0, 0x00},
        {"junction row 4, heading right: lost too", J | 0x40 | M, 0x20, 0, 0x00},
        {"junction row 3, heading left: taken", J | 0x30 | M, 0xE0, int16_t(slope(3) - 16), 0xE0},
        {"junction row 5, heading 0: the plus step is lost", J | 0x50 | P, 0x00, 0, 0x00},
        {"junction row 6, heading left: lost too", J | 0x60 | P, 0xE0, 0, 0x00},
        {"junction row 5, heading right: taken", J | 0x50 | P, 0x20, int16_t(slope(5) + 16), 0x20},
        {"junction row 1, heading 0: both steps kept", J | 0x10 | P | M, 0x00, 0, 0x00},
        {"junction row 1, plus step kept", J | 0x10 | P, 0x00, 16, 0x00},
        {"junction row 2, heading left with a minus step", J | 0x20 | M, 0xE0,
         int16_t(slope(3) - 16), 0xE0},
        {"junction row 0, heading right with a minus step", J | M, 0x20, -16, 0x20},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = walk_rom();
        put_path(rom, 0x1900, 0x200, c.path);
        RoutineHarness h(rom);
        // The x starts 7 pixels into the cell, so each expected dx also proves the alignment to
        // 0x1900. The y of 0x203 selects the slope table's column 3.
        put_walker(p1, 0x1907, 0x203, 8, 0);
        h.ram.w8(p1 + slot::heading, c.heading);
        walk_in_move_step(p1);
        // The cast makes a move to the left negative; otherwise x 0x18FF would compare as a large
        // positive distance.
        EXPECT_EQ(int16_t(h.ram.r16(p1 + slot::x) - 0x1900), c.dx) << c.what;
        EXPECT_EQ(h.ram.r8(p1 + slot::heading), c.heading_after) << c.what;
        EXPECT_EQ(h.ram.r16(p1 + slot::y), 0x203) << c.what;
    }
}

// The slope index k is the path row and the y within the cell: k 0x2F is still flat, 0x30 on
// takes the slope (here 0x40 away from y 3) leaning left, 0x50 on leaning right.
TEST(WalkInPath, TheSlopeRowsStartAtIndex0x30And0x50) {
    struct Case {
        uint16_t path, y;
        int16_t dx;
        uint8_t heading_after;
    };
    // The lean follows the row and not the sign of the slope: index 0x4F shifts x by +0x40 yet
    // leans left, and 0x50 leans right with the same shift.
    for (Case c : {Case{0x20, 0x20F, 0, 0x00}, Case{0x30, 0x200, 0x40, 0xE0},
                   Case{0x40, 0x20F, 0x40, 0xE0}, Case{0x50, 0x200, 0x40, 0x20}}) {
        SyntheticRom rom = walk_rom();
        put_path(rom, 0x1900, 0x200, c.path);
        RoutineHarness h(rom);
        put_walker(p1, 0x1907, c.y, 8, 0);
        walk_in_move_step(p1);
        uint16_t k = uint16_t(c.path | (c.y & 0xF));
        EXPECT_EQ(int16_t(h.ram.r16(p1 + slot::x) - 0x1900), c.dx) << std::hex << k;
        EXPECT_EQ(h.ram.r8(p1 + slot::heading), c.heading_after) << std::hex << k;
    }
}

TEST(WalkInPath, TheStepThatReachesTheLineTakesNoPathStep) {
    struct Case {
        const char* what;
        uint16_t y;
        uint16_t x_after;
    };
    // The line is tested after y has moved. From 0x85C the 4 pixels reach 0x860 and x keeps even
    // its offset of 7. From 0x85B they end at 0x85F, so x is aligned to 0x1900 and the plus step
    // makes it 0x1910.
    const Case cases[] = {
        {"reaching 0x860", 0x85C, 0x1907},
        {"stopping short at 0x85F", 0x85B, 0x1910},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = walk_rom();
        // This cell covers y 0x850 to 0x85F, so both starting points lie in it and the different
        // outcome comes from the line alone. Its row is 0, which adds no slope.
        put_path(rom, 0x1900, 0x850, walk_in::path_steer | walk_in::path_plus_x);
        RoutineHarness h(rom);
        put_walker(p1, 0x1907, c.y, 8, 0x00040000);
        h.ram.w8(p1 + player_slot::input_word + 1, 0x04);
        h.ram.w8(p1 + slot::heading, 0x20);
        walk_in_move_step(p1);
        EXPECT_EQ(h.ram.r16(p1 + slot::y), c.y + 4) << c.what;
        EXPECT_EQ(h.ram.r16(p1 + slot::x), c.x_after) << c.what;
    }
}

} // namespace
