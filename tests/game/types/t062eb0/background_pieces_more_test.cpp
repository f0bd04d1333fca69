// The background pieces 0x065E04, 0x065EA8, 0x065FCE and 0x0660A6: the piece released by the
// countdown's signal with its hand-over, the two-step break-up, the 12-point target that the
// stage script waits for, and the sprite stepper.
#include "tests/game/types/t062eb0/stage_fixture.h"

using namespace stage_test;

namespace {

constexpr uint32_t table_e04 = 0x065DF4, table_ea8 = 0x065E98, table_fce = 0x065FC2;

FamilyRom more_rom() {
    FamilyRom rom = family_rom(
        {0x2730, 0x2440, 0x2980, 0x2990, 0x29A0, 0x29B0, 0x32D0, 0x32E0, 0x32F0}, {0x30});
    put_states(rom, table_e04, {0x065E12, 0x065E28, 0x065E44, 0x065E80});
    put_states(rom, table_ea8, {0x065AE0, 0x065EB6, 0x065EE2, 0x065F5A});
    put_states(rom, table_fce, {0x065FDC, 0x066010, 0x066034});
    rom.rom.put32(0x065AA2, 0x00112233).put32(0x065AA6, 0x80000000);
    rom.rom.put32(0x05E752, 0x00445566).put32(0x05E756, 0x80000000);
    rom.rom.put32(0x05E72E, 0x01778899).put32(0x05E732, 0x80000000);
    for (uint16_t b : {0x100, 0x104})
        put_tile_block(rom, b, 0x4321);
    return rom;
}

struct Piece {
    FamilyRom rom;
    FamilyTest t;
    void (*handler)(uint32_t);
    Piece(void (*h)(uint32_t), uint16_t state, uint32_t field = slot::state)
        : rom(more_rom()), t(rom), handler(h) {
        put_object(object, 0);
        ram_write16(object + field, state);
    }
    void update() { handler(object); }
};

// 0x065E04: the set-up clears the release signal and the report; the signal releases the piece
// without being cleared; the removal erases block 0x100 and places 0x2990 at (4768, 384).
TEST(CountdownPiece, ReleasedBySignalAndPlacesItsHandOver) {
    Piece p(object_065E04_update, 0);
    p.t.h.ram.w16(stage_countdown::piece_release_signal, 0xFFFF);
    p.t.h.ram.w16(flow::stage_event_word, 0xFFFF);
    p.t.h.ram.w16(flow::stage_event_word_2, 0xFFFF);
    p.update();
    EXPECT_EQ(p.t.h.ram.r16(stage_countdown::piece_release_signal), 0);
    EXPECT_EQ(p.t.h.ram.r16(flow::stage_event_word), 0);
    EXPECT_EQ(p.t.h.ram.r16(flow::stage_event_word_2), 0xFFFF);
    EXPECT_TRUE(stamped_at(200, 100));
    p.update();
    EXPECT_EQ(p.t.h.ram.r16(object + slot::state), 4);
    p.t.h.ram.w16(stage_countdown::piece_release_signal, 0xFFFF);
    p.update();
    EXPECT_EQ(p.t.h.ram.r16(object + slot::state), 8);
    EXPECT_EQ(p.t.h.ram.r16(stage_countdown::piece_release_signal), 0xFFFF);
    EXPECT_EQ(p.t.h.ram.r16(child_of(0x2730) + slot::y), 124);
    bus_write16(0x202000, 0x1111);
    p.update();
    EXPECT_EQ(p.t.h.ram.r16(object + slot::state), 12);
    EXPECT_FALSE(stamped_at(200, 100));
    EXPECT_EQ(bus_read16(0x202000), 0);
    uint32_t h = child_of(0x2990);
    EXPECT_EQ(p.t.h.ram.r32(object + 0x30), h);
    EXPECT_EQ(p.t.h.ram.r16(h + slot::x), 4768);
    EXPECT_EQ(p.t.h.ram.r16(h + slot::y), 384);
    EXPECT_EQ(p.t.h.ram.r16(flow::stage_event_word), 0xFFFF);
    EXPECT_EQ(children(0x2730), 2u);
}

// With the hand-over's pool full the removal runs again whole every call.
TEST(CountdownPiece, RemovalRepeatsUntilTheHandOverIsPlaced) {
    FamilyRom rom = more_rom();
    rom.record(0x2990, 0, 0, 0x0060);
    FamilyTest t(rom);
    for (uint32_t i = 1; i < 24; ++i)
        put_object(own_slot(i), 0x7000);
    put_object(object, 8);
    object_065E04_update(object);
    object_065E04_update(object);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 8);
    EXPECT_EQ(children(0x2730), 2u);
    t.h.ram.w16(own_slot(9), 0);
    object_065E04_update(object);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 12);
    EXPECT_EQ(t.h.ram.r32(object + 0x30), own_slot(9));
}

// While the camera is at y 256 the piece waits; then the hand-over gets state 8, only while its
// slot still holds it, and the piece goes.
TEST(CountdownPiece, HandsOverOnceTheCameraLeavesY256) {
    for (bool reused : {false, true}) {
        Piece p(object_065E04_update, 12);
        uint32_t h = child_slot(12);
        put_object(h, 0);
        p.t.h.ram.w16(h, reused ? 0x7C : child_type);
        p.t.h.ram.w32(object + 0x30, h);
        put_camera(0, 256);
        p.update();
        EXPECT_NE(p.t.h.ram.r16(object), 0);
        put_camera(0, 257);
        p.update();
        EXPECT_EQ(p.t.h.ram.r16(object), 0);
        EXPECT_EQ(p.t.h.ram.r16(h + slot::state), reused ? 0 : 8);
    }
}

// The wait as the state routine: move.w camera_y,d0 16; cmpi.w #256,d0 8; then beq.s taken
// 10 and rts 16 = 50 while the camera is at y 256, else beq.s not taken 8;
// movea.l $30(a0),a1 16; move.w #8,$20(a1) 16; clr.w (a0) 12; rts 16 = 92. A slot that holds
// another object by then is left alone and takes the same 92: the board runs the move.w there
// too.
TEST(CountdownPiece, TheWaitTakesTheBoardsTimeWhateverThePlacedSlotHolds) {
    const struct {
        uint16_t camera_y;
        bool reused;
        uint32_t cycles;
    } cases[] = {{256, false, 16 + 8 + 10 + 16},
                 {257, false, 16 + 8 + 8 + 16 + 16 + 12 + 16},
                 {257, true, 16 + 8 + 8 + 16 + 16 + 12 + 16}};
    ASSERT_EQ(m68k_registry_build(), nullptr);
    const M68kThunk wait = m68k_registry_lookup(0x065E80);
    ASSERT_NE(wait, nullptr);
    for (const auto& c : cases) {
        Piece p(object_065E04_update, 12);
        uint32_t h = child_slot(12);
        put_object(h, 0);
        p.t.h.ram.w16(h, c.reused ? 0x7C : child_type);
        p.t.h.ram.w32(object + 0x30, h);
        put_camera(0, c.camera_y);
        M68kRegs r{};
        r.a[0] = object;
        p.t.h.mark();
        wait(r);
        std::string what = std::to_string(c.camera_y) + (c.reused ? " reused" : "");
        EXPECT_EQ(p.t.h.cycles(), c.cycles) << what;
        EXPECT_EQ(p.t.h.ram.r16(h + slot::state), c.camera_y == 256 || c.reused ? 0 : 8) << what;
    }
}

// 0x065EA8: the release places 0x29B0 at (4352, 832); destroyed it erases block 0x104, frees
// its child and places 0x2980 there; its break-up steps come on calls 1, 6 and 11.
TEST(TwoStepPiece, DestroyedThenBreaksUpInTwoSteps) {
    Piece p(object_065EA8_update, 4);
    p.t.h.ram.w16(flow::stage_event_word_2, 0xFFFF);
    p.update();
    uint32_t child = child_of(0x29B0);
    EXPECT_EQ(p.t.h.ram.r16(child + slot::x), 4352);
    EXPECT_EQ(p.t.h.ram.r16(child + slot::y), 832);
    EXPECT_EQ(p.t.h.ram.r16(flow::stage_event_word_2), 0);
    EXPECT_EQ(p.t.h.ram.r16(object + slot::state), 8);
    p.t.h.ram.w8(object + slot::hit_points, 1);
    link_hitter(object, 1, 1);
    p.update();
    EXPECT_EQ(bus_read32(0x3807A4), 0x00445566u);
    p.update();
    EXPECT_EQ(bus_read32(0x3807A4), 0x00112233u);
    p.t.h.ram.w16(object + 0x36, 0);
    p.t.h.ram.w16(object + slot::sprite_code, 0x0123);
    bus_write16(0x202000, 0x1111);
    p.update();
    EXPECT_EQ(p.t.h.ram.r16(object + slot::state), 12);
    EXPECT_EQ(children(0x29B0), 0u);
    EXPECT_EQ(child_of(0x2980), child); // placed in the slot its child left
    EXPECT_EQ(bus_read16(0x202000), 0);
    EXPECT_EQ(p.t.h.ram.r16(child + slot::x), 4352);
    EXPECT_EQ(p.t.h.ram.r16(object + slot::sprite_code), 0);
    EXPECT_EQ(children(0x2730), 1u);
    std::vector<int> steps;
    int call = 0;
    while (p.t.h.ram.r16(object) != 0 && call < 20) {
        uint32_t before = children(0x2730);
        p.update();
        ++call;
        if (children(0x2730) > before) steps.push_back(call);
    }
    EXPECT_EQ(steps, (std::vector<int>{1, 6}));
    EXPECT_EQ(call, 11);
    EXPECT_EQ(children(0x2730), 1u + 4u); // two children a step, one on each side
    EXPECT_EQ(p.t.h.ram.r16(flow::stage_event_word), 0xFFFF);
    for (int dx : {24, -24, 48, -48}) {
        bool found = false;
        for (uint32_t i = 0; i < 32; ++i)
            found |= ram_read16(child_slot(i) + slot::x) == uint16_t(200 + dx) &&
                     ram_read16(child_slot(i) + slot::y) == 118;
        EXPECT_TRUE(found) << dx;
    }
}

// 0x065FCE: 12 hit points from its set-up with its two children and colours; it falls on the
// 13th counted hit of 1, sounding 0x30 on every one, flashing attribute 0x16 for that call.
TEST(DestructiblePiece, FallsOnThirteenHitsOfOne) {
    for (uint16_t record : {0x32D0, 0x32E0}) {
        Piece p(object_065FCE_update, 0, 0x30);
        p.t.h.ram.w16(object + 0x20, record);
        p.update();
        EXPECT_EQ(p.t.h.ram.r8(object + slot::hit_points), 12);
        EXPECT_EQ(children(record), 1u);
        EXPECT_EQ(children(uint16_t(record + 0x10)), 1u);
        EXPECT_EQ(bus_read32(0x381980 + 4), 0x01778899u);
        EXPECT_TRUE(stamped_at(200, 100));
        p.t.h.ram.w16(flow::stage_event_word_2, 0xFFFF);
        p.update();
        EXPECT_EQ(p.t.h.ram.r16(object + 0x30), 8);
        uint32_t child = child_of(0x29B0);
        int hits = 0;
        while (p.t.h.ram.r16(object) != 0 && hits < 20) {
            link_hitter(object, 1, 1);
            p.update();
            ++hits;
            if (p.t.h.ram.r16(object) == 0) break;
            EXPECT_EQ(p.t.h.ram.r8(object + slot::sprite_attr), 0x16);
            for (int k = 0; k < 4; ++k)
                p.update(); // hits ignored
            EXPECT_EQ(p.t.h.ram.r8(object + slot::sprite_attr), 0x17);
        }
        EXPECT_EQ(hits, 13);
        EXPECT_EQ(sounds(0x30), 13u);
        EXPECT_EQ(p.t.h.ram.r16(flow::blocker_destroyed_flag), 0xFFFF);
        EXPECT_EQ(p.t.h.ram.r16(child), 0);
        EXPECT_FALSE(stamped_at(200, 100));
        EXPECT_EQ(p.t.h.ram.r16(child_of(0x2440) + slot::y), 118);
        uint16_t last = record == 0x32D0 ? 0x29A0 : 0x2990;
        EXPECT_EQ(p.t.h.ram.r16(child_of(last) + slot::y), 116);
    }
}

// The stepper counts its low three bits and clears bits 3, 8 and 12-15.
TEST(SpriteStepper, StepsItsLowThreeBits) {
    struct Case {
        uint16_t before, after;
    } cases[] = {{0x0A47, 0x0A40}, {0x1A48, 0x0A41}, {0x0EF0, 0x0EF1}};
    for (const Case& c : cases) {
        Piece p(object_0660A6_update, 0);
        p.t.h.ram.w16(object + slot::sprite_code, c.before);
        p.update();
        EXPECT_EQ(p.t.h.ram.r16(object + slot::sprite_code), c.after) << c.before;
    }
}

TEST(SpriteStepper, AStepCostsItsFourInstructionsAndTheReturn) {
    Piece p(object_0660A6_update, 0);
    p.t.h.ram.w16(object + slot::sprite_code, 0x0A47);
    p.t.h.mark();
    p.update();
    // move.w $26(a0),d0; addq.w #1,d0; andi.w #$EF7,d0; move.w d0,$26(a0); rts
    EXPECT_EQ(p.t.h.cycles(), 12u + 4 + 8 + 12 + 16);
}

} // namespace
