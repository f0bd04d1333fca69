// The linked carrier pieces: the set-up that waits to be drawn, the camera gate, the shared
// pool of hit points on the owner, the class-4 release and the end.
#include "tests/game/types/t004302/fixture.h"

using namespace t004302_test;

namespace {

constexpr uint32_t table = 0x004886;
constexpr uint32_t owner = 0xFEC860;
constexpr uint16_t piece_id = 0x40;

// State 0x10 holds the main routine and 0x1C the end that follows a release. State 0 holds a
// set-up, but the ended piece lands there without running it, because that test stops at the
// update that ends the piece.
SyntheticRom pieces_rom() {
    SyntheticRom rom = family_rom();
    put_state(rom, table, 0, 0x0048AE);
    put_state(rom, table, 0x10, 0x0049CA);
    put_state(rom, table, 0x1C, 0x004A52);
    return rom;
}

// Two pieces of the owner in their main routine, the camera at `camera`.
void pieces(RamView ram, uint8_t pool, uint16_t camera = 0x3E0) {
    // Both pieces link to the same owner, so a hit on either draws on one pool. target_x is 16.16
    // fixed point and equals the pieces' starting x of 100, which keeps the easing from disturbing
    // the horizontal velocity checked later.
    for (uint32_t p : {own, other}) {
        place(ram, p, piece_id, 0x10);
        ram.w32(p + slot::link, owner);
        ram.w32(p + slot::target_x, 100u << 16);
    }
    place(ram, owner, 0x50);
    ram.w8(owner + slot::hit_points, pool);
    ram.w16(camera::camera_y, camera);
}

class PieceTest : public FamilyTest {};

// 0x3E0 is 992. The pool of 0x80 has its sign bit set and so already counts as exhausted, yet at
// 991 the piece stays in state 0x10 and spawns nothing: the gate comes before the look at the
// pool.
TEST_F(PieceTest, TheCameraGateOpensAt992EvenForAnExhaustedPool) {
    for (uint16_t camera : {0x3DF, 0x3E0}) {
        SyntheticRom rom = pieces_rom();
        RoutineHarness h(rom);
        pieces(h.ram, 0x80, camera);
        run<ease_release_004876_update>(own);
        EXPECT_EQ(h.ram.r16(own + slot::state), camera == 0x3E0 ? 0x1C : 0x10) << camera;
        EXPECT_EQ(children(16, 0x2920), camera == 0x3E0 ? 1u : 0u);
    }
}

// The owner's pool goes 3, 2, 1, 0, 0xFF: own then other in update 1, and the same order in update
// 7. The release comes on the wrap below zero, not on reaching zero.
TEST_F(PieceTest, APoolOfThreeFallsOnTheFourthHitOnAnyPieceAndTheOthersFollow) {
    SyntheticRom rom = pieces_rom();
    RoutineHarness h(rom);
    start_game(h.ram);
    pieces(h.ram, 3);
    hit_by(h.ram, own, 1);
    hit_by(h.ram, other, 2);
    // Hits in update 1 (both pieces), 7 (both pieces): the fourth, on `other`, releases it.
    for (int update = 1; update <= 7; ++update) {
        run<ease_release_004876_update>(own);
        run<ease_release_004876_update>(other);
        if (update < 7) {
            EXPECT_EQ(h.ram.r16(other + slot::state), 0x10) << update;
        }
    }
    // The run order matters here: own took the third hit before other wrapped the pool, so it is
    // still in its main state.
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x10);
    EXPECT_EQ(h.ram.r16(other + slot::state), 0x1C);
    EXPECT_EQ(h.ram.r8(owner + slot::hit_points), 0xFF);
    // This word on the owner counts hits, not points lost; the class-4 test below finds it at 1
    // with the pool untouched.
    EXPECT_EQ(h.ram.r16(owner + 0x32), 4);
    EXPECT_EQ(sounds(), std::vector<uint8_t>(4, 0x3C));
    // Two pushes of 2.0 on `other`; at its target the easing leaves the velocity alone.
    EXPECT_EQ(h.ram.r32(other + slot::vel_x), 0x00040000u);
    uint32_t released = child(16, 0x2920);
    ASSERT_NE(released, 0u);
    EXPECT_EQ(h.ram.r16(released + 0x30), 0x30);
    EXPECT_EQ(h.ram.r8(released + slot::hit_points), 5);
    EXPECT_EQ(h.ram.r16(child(16, 0x2700) + slot::y), 100 + 16);
    // With no partner there is no new hit, so only the shared pool can release this piece.
    h.ram.w32(own + slot::hit_partner, 0);
    run<ease_release_004876_update>(own); // sees the wrapped pool
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x1C);
}

TEST_F(PieceTest, AClassFourHitterReleasesWithoutTakingAPoint) {
    SyntheticRom rom = pieces_rom();
    RoutineHarness h(rom);
    pieces(h.ram, 3);
    hit_by(h.ram, own, 4);
    run<ease_release_004876_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x1C);
    EXPECT_EQ(h.ram.r8(owner + slot::hit_points), 3);
    EXPECT_EQ(h.ram.r16(owner + 0x32), 1);
}

TEST_F(PieceTest, TheEndComesSeventeenUpdatesAfterTheReleaseAndCountsOnTheOwner) {
    SyntheticRom rom = pieces_rom();
    RoutineHarness h(rom);
    // With an empty pool the first hit wraps it and releases the piece at once.
    pieces(h.ram, 0);
    hit_by(h.ram, own, 1);
    run<ease_release_004876_update>(own);
    ASSERT_EQ(h.ram.r16(own + slot::state), 0x1C);
    h.ram.w8(own + slot::flags, slot_flag::drawn);
    run<ease_release_004876_update>(own, 16);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x1C);
    run<ease_release_004876_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0);
    // Unlike the carriers' ends, which clear sprite and flags, this one leaves sprite 0x2E9 in
    // place and keeps the drawn flag.
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x2E9);
    EXPECT_EQ(h.ram.r16(owner + 0x34), 1);
    EXPECT_EQ(h.ram.r8(own + slot::flags), slot_flag::drawn);
}

// Each of the three set-ups, in state 4, 8 and 0x0C of the table, with its own state and
// piece word.
TEST_F(PieceTest, ASetUpWaitsToBeDrawnThenCopiesThePool) {
    struct Case {
        uint32_t routine;
        uint16_t state, word;
    } cases[] = {{0x0048AE, 0x10, 0x40}, {0x004910, 0x14, 0x44}, {0x004972, 0x18, 0x48}};
    for (const Case& c : cases) {
        SyntheticRom rom = pieces_rom();
        // Each set-up is planted at state 4 in turn. The last two cases finish in states 0x14 and
        // 0x18, for which pieces_rom plants no routine, so the piece is not run again after its
        // checks.
        put_state(rom, table, 4, c.routine);
        RoutineHarness h(rom);
        SCOPED_TRACE(testing::Message() << std::hex << c.routine);
        place(h.ram, own, piece_id, 4, 120, 140);
        h.ram.w32(own + slot::link, owner);
        place(h.ram, owner, 0x50);
        h.ram.w8(owner + slot::hit_points, 9);
        // Three updates without the drawn flag set the sprite but neither advance the state nor
        // copy the owner's 9 points.
        run<ease_release_004876_update>(own, 3);
        EXPECT_EQ(h.ram.r16(own + slot::state), 4);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x182);
        EXPECT_EQ(h.ram.r8(own + slot::hit_points), 0);
        h.ram.w8(own + slot::flags, slot_flag::drawn);
        run<ease_release_004876_update>(own);
        EXPECT_EQ(h.ram.r16(own + slot::state), c.state);
        EXPECT_EQ(h.ram.r8(own + slot::hit_points), 9);
        EXPECT_EQ(h.ram.r16(own + 0x48), c.word);
        EXPECT_EQ(h.ram.r16(own + 0x32), 0x28);
        EXPECT_EQ(h.ram.r16(own + slot::target_x), 120);
        EXPECT_EQ(h.ram.r16(own + slot::target_y), 140);
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), 140);
    }
}

} // namespace
