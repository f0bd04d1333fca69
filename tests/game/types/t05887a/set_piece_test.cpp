// The handler of the set piece 0x05887A on a planted state table: the routine of the table
// entry runs once and nothing after it, an address outside the routine set runs nothing, and
// the handler's own states (waiting, the draw key at its maximum, the two resets).
#include "tests/game/types/t05887a/set_piece_fixture.h"

using namespace set_piece_test;

namespace {

TEST(SetPieceHandler, RunsTheTableEntryOfTheStateWord) {
    struct Case {
        uint16_t state;
        uint32_t routine;
        uint8_t param; // spawn_param after the update
        uint16_t next; // state after the update
        uint16_t key;  // draw key after the update
    } cases[] = {
        {0x00, 0x0590D4, 0x00, 0x00, 0x0123}, // reset: spawn_param 0x00, state 0
        {0xF4, 0x0591DA, 0x80, 0x00, 0x0123}, // reset: spawn_param 0x80, state 0
        {0x18, 0x058890, 0x5A, 0x18, 0x0123}, // waits
        {0x1C, 0x001704, 0x5A, 0x1C, 0x6FFF}, // the draw key at its maximum
        {0x20, 0x00165E, 0x5A, 0x20, 0x6064}, // the shared key from y (y 100)
        {0x28, 0x05BFFC, 0x5A, 0x28, 0x0123}, // registered, not of the set: nothing
        {0x24, 0x058892, 0x5A, 0x24, 0x0123}, // not a routine of the set: nothing
    };
    for (const Case& c : cases) {
        FamilyRom rom = set_piece_rom();
        rom.state(set_piece_table, c.state, c.routine);
        FamilyTest t(rom);
        put_object(object, c.state);
        t.h.ram.w8(object + slot::spawn_param, 0x5A);
        t.h.ram.w16(object + slot::sprite_attr, 0x6000);
        t.h.ram.w16(object + slot::draw_key, 0x0123);
        run(object);
        EXPECT_EQ(t.h.ram.r8(object + slot::spawn_param), c.param) << c.routine;
        EXPECT_EQ(t.h.ram.r16(object + slot::state), c.next) << c.routine;
        EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), c.key) << c.routine;
        EXPECT_EQ(t.h.ram.r16(object + slot::handler_id), own_type);
    }
}

// The reset to state 0 runs the first table entry only from the next update on.
TEST(SetPieceHandler, OneStateRoutineAnUpdate) {
    FamilyRom rom = set_piece_rom();
    rom.state(set_piece_table, 0x00, 0x0590E0).state(set_piece_table, 0x04, 0x058890);
    rom.state(set_piece_table, 0x08, 0x0591DA);
    FamilyTest t(rom);
    put_object(object, 0x08);
    run(object);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 0);
    EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0);
    run(object);
    EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x11D9);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x04);
}

} // namespace
