// The closing playfield piece 0x07132C.
#include <vector>

#include "game/playfield/playfield.h"
#include "tests/game/types/service_calls.h"
#include "tests/game/types/t0708e8/exit_fixture.h"

using namespace t0708e8_test;

namespace {

constexpr uint16_t piece_x = 5600, piece_y = 300;
constexpr uint16_t companion = 0x29A0, final_object = 0x3080;

// Block b (a multiple of 4) is one tile word 0x7000 + b at cell b / 4 of the playfield tilemap.
void put_block(SyntheticRom& rom, uint16_t b) {
    uint32_t record = 0x0AB000 + 0x10u * (b / 4u);
    rom.put32(services::tile_block_table + b, record);
    rom.put8(record, 1).put8(record + 1, 1).put32(record + 2, record + 8);
    rom.put16(record + 6, uint16_t(2 * (b / 4))).put16(record + 8, uint16_t(0x7000 + b));
}
bool block_drawn(uint16_t b) { return bus_read16(layer2_tilemap + 2 * (b / 4u)) == 0x7000 + b; }

FamilyRom piece_rom(std::vector<uint16_t> list) {
    FamilyRom rom;
    rom.table(0x07131C, {0x07133A, 0x071354, 0x071372, 0x071384});
    rom.record(companion, 0, 0).record(final_object, 4, -8);
    put_block(rom.rom, 636);
    for (size_t i = 0; i < list.size(); ++i) {
        rom.rom.put16(0x07130A + 2 * uint32_t(i), list[i]);
        if ((list[i] & 0x8000) == 0) put_block(rom.rom, list[i]);
    }
    return rom;
}

void put_piece(uint16_t state) { put_object(object, state, piece_x, piece_y); }

TEST(ClosingPiece, DrawsItsPictureOnceTheCameraReaches1558) {
    FamilyRom rom = piece_rom({0x8000});
    FamilyTest t(rom);
    put_piece(0);
    t.h.ram.w16(camera::camera_x, 0x1557);
    object_07132C_update(object);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 0);
    EXPECT_FALSE(block_drawn(636));
    t.h.ram.w16(camera::camera_x, 0x1558);
    object_07132C_update(object);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 4);
    EXPECT_TRUE(block_drawn(636));
    EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 0) << "no draw key";
}

// At 0x15C0 the companion comes 48 below the piece; the state moves on even with no slot.
TEST(ClosingPiece, BringsItsCompanionAt15C0WithOrWithoutASlot) {
    for (bool full : {false, true}) {
        FamilyRom rom = piece_rom({0x8000});
        FamilyTest t(rom);
        put_piece(4);
        if (full) fill_child_pool();
        t.h.ram.w16(camera::camera_x, 0x15BF);
        object_07132C_update(object);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), 4);
        t.h.ram.w16(camera::camera_x, 0x15C0);
        object_07132C_update(object);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), 8) << full;
        uint32_t c = child_of(companion);
        EXPECT_EQ(c != 0, !full);
        if (c != 0) {
            EXPECT_EQ(t.h.ram.r16(c + slot::x), piece_x);
            EXPECT_EQ(t.h.ram.r16(c + slot::y), piece_y + 48);
        }
    }
}

// Players more than 40 pixels right of the piece have passed; every present one must, and at
// least one must be present.
TEST(ClosingPiece, WaitsUntilEveryPresentPlayerIsMoreThan40PixelsRight) {
    struct Case {
        bool here[3];
        int16_t dx[3];
        bool closes;
    } cases[] = {
        {{true, false, false}, {40, 0, 0}, false},
        {{true, false, false}, {41, 0, 0}, true},
        {{false, false, false}, {0, 0, 0}, false}, // no player: waits for ever
        {{true, true, false}, {41, 40, 0}, false},
        {{true, false, true}, {300, -500, 41}, true}, // an absent slot's x is not looked at
        {{true, true, true}, {41, 41, -41}, false},
    };
    FamilyRom rom = piece_rom({0x8000});
    for (const Case& c : cases) {
        FamilyTest t(rom);
        put_piece(8);
        for (uint32_t i = 0; i < 3; ++i) put_player(i, c.here[i], uint16_t(piece_x + c.dx[i]), 100);
        for (int n = 0; n < 3; ++n) object_07132C_update(object);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), c.closes ? 12 : 8)
            << c.dx[0] << " " << c.dx[1] << " " << c.dx[2];
        EXPECT_EQ(t.h.ram.r16(object + slot::grid_cell) != 0, c.closes) << "footprint stamped";
    }
}

// One block of the list a call from the spawn's timer 0; at the end word the entry line goes
// to x + 48, the slot is freed and the final object placed at the piece plus its offsets.
TEST(ClosingPiece, PlaysItsBlocksThenRaisesTheEntryLineAndLeavesItsFinalObject) {
    FamilyRom rom = piece_rom({8, 12, 16, 0x8000});
    FamilyTest t(rom);
    put_piece(12);
    t.h.ram.w16(camera::placement_min_x, 0);
    const uint16_t blocks[] = {8, 12, 16};
    for (int n = 0; n < 3; ++n) {
        object_07132C_update(object);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(block_drawn(blocks[k]), k <= n) << n << " " << k;
        EXPECT_EQ(t.h.ram.r16(object), own_type);
    }
    EXPECT_EQ(child_of(final_object), 0u);
    object_07132C_update(object);
    EXPECT_EQ(t.h.ram.r16(object), 0);
    EXPECT_EQ(t.h.ram.r16(camera::placement_min_x), piece_x + 48);
    uint32_t f = child_of(final_object);
    ASSERT_NE(f, 0u);
    EXPECT_EQ(t.h.ram.r16(f + slot::x), piece_x + 4);
    EXPECT_EQ(t.h.ram.r16(f + slot::y), piece_y - 8);
}

TEST(ClosingPiece, AListThatStartsWithItsEndDrawsNothing) {
    FamilyRom rom = piece_rom({0x8004});
    FamilyTest t(rom);
    put_piece(12);
    object_07132C_update(object);
    EXPECT_EQ(t.h.ram.r16(object), 0);
    EXPECT_EQ(t.h.ram.r16(camera::placement_min_x), piece_x + 48);
    EXPECT_NE(child_of(final_object), 0u);
    for (uint32_t cell = 0; cell < 8; ++cell) EXPECT_EQ(bus_read16(layer2_tilemap + 2 * cell), 0);
}

// The companion's step (0x071354) alone once the camera is there, its spawn untested: move.w
// camera_x,d0 16, subi.w #$15C0,d0 8, bmi.s 8; move.w #8,$20(a0) 16; move.w #$29A0,d0 8,
// moveq #0,d2 4, moveq #48,d3 4, jsr spawn_child_object_offset 20; rts 16: 100 beside the
// spawn, with room and on a full pool.
TEST(ClosingPiece, TheCompanionStepTakesTheBoardsTimeWithAndWithoutRoom) {
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (bool full : {false, true}) {
        SCOPED_TRACE(full);
        auto with_board = [&](auto run) {
            FamilyRom rom = piece_rom({0x8000});
            FamilyTest t(rom);
            if (full) fill_child_pool();
            put_piece(4);
            t.h.ram.w16(camera::camera_x, 0x15C0);
            run(t.h);
        };
        auto replay = [&](service_calls::Replay&) {
            uint32_t d0 = companion, d1 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
            spawn_child_object_offset(d0, d1, 0, 48, object, a1, a2, a3, z);
            EXPECT_EQ(z != 0, full);
        };
        EXPECT_EQ(service_calls::own_cycles(with_board, 0x071354, object, replay), 100);
    }
}

} // namespace
