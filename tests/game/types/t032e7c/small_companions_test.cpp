// The layer boss group's small companions: the contact marker, the two draw-key-only objects,
// the delayed trigger, the two animations, the rider and the burst spawner.
#include "game/playfield/playfield.h"
#include "game/types/t01b998/t01b998.h"
#include "tests/game/types/t032e7c/fixture.h"

using namespace t032e7c_test;

namespace {

// ROM for one companion: the child data and the two jump tables. A state is a byte offset into its
// table of longs, which is why states go up in steps of 4: state 0x08 picks the third animation
// entry.
struct Companions {
    SyntheticRom rom;
    explicit Companions(uint16_t pool = 8) {
        put_children(rom, pool);
        // Marker: 0x00 wait for contact, 0x04 removal.
        put_longs(rom, 0x034700, {0x03471A, 0x034756});
        // Animation: 0x00 and 0x04 animate, 0x08 removal.
        put_longs(rom, 0x034860, {0x03487E, 0x03487E, 0x0348A4});
    }
};

// Slot of the object that touches the marker. Its hit class counts only when the marker's
// hit_partner points here.
constexpr uint32_t hitter = 0xFED160;

// A live companion with sprite attributes 0x20 (draw key bits 0x2000) and a draw key of 0xABC.
void place(RamView ram, uint16_t state = 0) {
    ram.w16(own + slot::handler_id, 0x58);
    ram.w16(own + slot::state, state);
    ram.w8(own + slot::sprite_attr, 0x20);
    // A value the handlers under test do not produce, so a key still reading 0x0ABC was not
    // written.
    ram.w16(own + slot::draw_key, 0x0ABC);
    ram.w16(own + slot::x, 0x300);
    ram.w16(own + slot::y, 0x500);
}

// Frames until the slot is freed, at most `limit` (0 when it stays).
template <void (*Handler)(M68kRegs&)> int frames_to_free(int limit) {
    // Frames count from 1, which leaves 0 free to mean that the slot was still in use after the
    // limit.
    for (int n = 1; n <= limit; ++n) {
        run<Handler>(own);
        if (ram_read16(own + slot::handler_id) == 0) return n;
    }
    return 0;
}

// Each path of the contact marker's wait: move.l $18(a0),d0 16 and beq.s, taken 10 without a
// partner, then rts 16; with one beq.s 8, movea.l d0,a1 4, move.b 6(a1),d0 12 and beq.s: class
// 0 takes it (10) to its arm; any other class falls through (8) to cmpi.b #5,d0 8 and bne.s,
// taken 10 to the rts for a class that is not 5, else 8 to its own arm. Each arm: move.w
// #4,$20(a0) 16, move.w #3 or #32,$30(a0) 16, bset #5,$10(a0) 20 and its rts 16.
TEST_F(LayerBossTest, EachPathOfTheContactWaitTakesItsInstructionsTime) {
    struct Case {
        const char* path;
        bool partner;
        uint8_t hit_class;
        uint64_t cycles;
        uint16_t state_after, countdown_after;
    };
    const Case cases[] = {
        // 16 + 10 + 16
        {"no partner", false, 0, 42, 0, 0},
        // 16 + 8 + 4 + 12 + 10 + 16 + 16 + 20 + 16
        {"class 0", true, 0, 118, 4, 3},
        // 16 + 8 + 4 + 12 + 8 + 8 + 8 + 16 + 16 + 20 + 16
        {"class 5", true, 5, 132, 4, 32},
        // 16 + 8 + 4 + 12 + 8 + 8 + 10 + 16
        {"class 3", true, 3, 82, 0, 0},
    };
    ASSERT_EQ(m68k_registry_build(), nullptr);
    // The wait routine is looked up and called by its own address, so the cycles of the handler
    // that dispatches to it stay out of the count. The registry has to be built first.
    const M68kThunk wait = m68k_registry_lookup(0x03471A);
    ASSERT_NE(wait, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Companions k;
        RoutineHarness h(k.rom);
        place(h.ram);
        if (c.partner) h.ram.w32(own + slot::hit_partner, hitter);
        // Written even without a partner: the first case shows that the class is not looked at
        // then.
        h.ram.w8(hitter + slot::hit_class, c.hit_class);
        M68kRegs regs{};
        regs.a[0] = own;
        // The count starts here, after the setup, so it covers the routine alone.
        h.mark();
        wait(regs);
        EXPECT_EQ(h.cycles(), c.cycles);
        EXPECT_EQ(h.ram.r16(own + slot::state), c.state_after);
        EXPECT_EQ(h.ram.r16(own + 0x30), c.countdown_after);
        EXPECT_EQ(h.ram.r8(own + slot::spawn_param), c.state_after ? 0x20 : 0);
    }
}

TEST_F(LayerBossTest, ContactMarkerLeavesAfterAHitOfClassZeroOrFive) {
    struct Case {
        bool partner;
        uint8_t hit_class;
        int freed; // frames after the contact frame; 0: stays
    };
    // The slot is freed one frame after the countdown would reach zero: 3 gives 4 frames for class
    // 0, and 32 gives 33 for class 5.
    const Case cases[] = {{false, 0, 0}, {true, 1, 0}, {true, 7, 0}, {true, 0, 4}, {true, 5, 33}};
    for (const Case& c : cases) {
        Companions k;
        RoutineHarness h(k.rom);
        place(h.ram);
        if (c.partner) h.ram.w32(own + slot::hit_partner, hitter);
        h.ram.w8(hitter + slot::hit_class, c.hit_class);
        run<layer_boss_companion_034708_update>(own);
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x2000) << int(c.hit_class);
        EXPECT_EQ(h.ram.r8(own + slot::spawn_param), c.freed ? 0x20 : 0) << int(c.hit_class);
        // With the partner gone, a marker that was hit must leave by its countdown alone, and one
        // that was not hit has no later contact to react to.
        h.ram.w32(own + slot::hit_partner, 0);
        // Puts the old key back, so the check after the loop proves that the key is written again
        // and not left over from the contact frame.
        h.ram.w16(own + slot::draw_key, 0x0ABC);
        EXPECT_EQ(frames_to_free<layer_boss_companion_034708_update>(40), c.freed)
            << int(c.hit_class);
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x2000) << "also in the freeing frame";
    }
}

TEST_F(LayerBossTest, DrawKeyOnlyObjectsSetNothingButTheirDrawKeys) {
    Companions k;
    RoutineHarness h(k.rom);
    place(h.ram);
    run<layer_boss_companion_034678_update>(own);
    // Attribute 0x20 gives the top bits 0x2000. This handler fills the low 12 bits with ones and
    // the next one with zeros; the old 0xABC is dropped by both.
    EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x2FFF);
    run<layer_boss_companion_034674_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x2000);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0x58);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0);
}

TEST_F(LayerBossTest, DelayedTriggerFiresOnceWhenItsLineIsAboveTheCameraLine) {
    struct Case {
        uint16_t y;
        bool fires;
    };
    // The limit is 128 lines below the camera's y, not included: 0x47F fires and 0x480 does not.
    // 0x8000 is negative as a signed word, so it counts as above the line.
    const Case cases[] = {{0x400 + 127, true}, {0x400 + 128, false}, {0x8000, true}};
    for (const Case& c : cases) {
        Companions k;
        RoutineHarness h(k.rom);
        place(h.ram);
        h.ram.w16(camera::camera_y, 0x400);
        h.ram.w16(own + slot::y, c.y);
        // A delay of 2 lets two updates pass without any effect; the third one acts.
        h.ram.w16(own + 0x40, 2);
        h.ram.w8(own + slot::sprite_attr, 0xFF);
        run<layer_boss_companion_03467C_update>(own, 2);
        EXPECT_EQ(h.ram.r8(own + slot::sprite_attr), 0xFF) << "the delay runs";
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x0ABC);
        EXPECT_EQ(children(8), 0u);
        run<layer_boss_companion_03467C_update>(own);
        std::string at = std::to_string(c.y);
        // Bits 5 and 6 are cleared whether or not the trigger fires: 0xFF becomes 0x9F, which also
        // leaves the draw key 0.
        EXPECT_EQ(h.ram.r8(own + slot::sprite_attr), 0x9F) << at;
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x0000) << at;
        EXPECT_EQ(h.ram.r16(structure::piece_flags), c.fires ? 0xFFFF : 0) << at;
        EXPECT_EQ(h.ram.r16(own + 0x42), c.fires ? 0xFFFF : 0) << at;
        EXPECT_EQ(children(8, 0x3AD0), c.fires ? 1u : 0u) << at;
        EXPECT_EQ(children(8, 0x3AC0), c.fires ? 1u : 0u) << at;
        // Both children appear 120 lines above the trigger, so y 0x47F gives 0x407. The order
        // matters because the first spawn takes the first pool slot.
        if (c.fires) {
            EXPECT_EQ(h.ram.r16(pool_slot(0) + slot::sprite_code), 0x3AD0) << "spawned first";
            EXPECT_EQ(h.ram.r16(pool_slot(0) + slot::y), uint16_t(c.y - 120)) << at;
            EXPECT_EQ(h.ram.r16(pool_slot(1) + slot::y), uint16_t(c.y - 120)) << at;
        }
        // Later frames: never again, never freed, the bits still cleared.
        h.ram.w16(structure::piece_flags, 0);
        h.ram.w8(own + slot::sprite_attr, 0xFF);
        // Firing again would set piece_flags back to 0xFFFF and raise the two children to four.
        // The word at 0x42, which became 0xFFFF on firing, is not reset here.
        run<layer_boss_companion_03467C_update>(own, 3);
        EXPECT_EQ(h.ram.r16(structure::piece_flags), 0) << at;
        EXPECT_EQ(children(8), c.fires ? 2u : 0u) << at;
        EXPECT_EQ(h.ram.r8(own + slot::sprite_attr), 0x9F) << at;
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0x58) << at;
    }
}

TEST_F(LayerBossTest, AnimationStepsEveryFiveFramesToItsLastCodeThenLeaves) {
    Companions k;
    RoutineHarness h(k.rom);
    place(h.ram);
    // Two codes before the last one: 0x8FE comes in frame 1 at once, 0x8FF five frames later in
    // frame 6.
    h.ram.w16(own + slot::sprite_code, 0x8FD);
    std::vector<int> steps;
    for (int n = 1; n <= 6; ++n) {
        uint16_t before = h.ram.r16(own + slot::sprite_code);
        run<layer_boss_companion_03486C_update>(own);
        if (h.ram.r16(own + slot::sprite_code) != before) steps.push_back(n);
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x2000);
        // Spoils the key after each frame, so the check in the next pass shows that it is written
        // every frame, also in those without a step.
        h.ram.w16(own + slot::draw_key, 0x0ABC);
    }
    EXPECT_EQ(steps, (std::vector<int>{1, 6}));
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x8FF);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x08);
    EXPECT_EQ(h.ram.r8(own + slot::spawn_param), 0x20);
    // Reaching the last code only changes the state. The slot stays for the length of one more
    // step, so 0x8FF is seen before it is freed.
    EXPECT_EQ(frames_to_free<layer_boss_companion_03486C_update>(10), 5);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x8FF);
}

TEST_F(LayerBossTest, SecondAnimationFreesItselfOnReaching0xFD4) {
    struct Case {
        uint16_t code;
        int freed;
    };
    // The first step comes in frame 1 and the others every five frames: 0xFD0 needs four steps, in
    // frames 1, 6, 11 and 16. 0xFE0 starts beyond the end and leaves after one step, so the test
    // is for 0xFD4 or more, not for equality.
    const Case cases[] = {{0xFD3, 1}, {0xFD2, 6}, {0xFD0, 16}, {0xFE0, 1}};
    for (const Case& c : cases) {
        Companions k;
        RoutineHarness h(k.rom);
        place(h.ram);
        h.ram.w16(own + slot::sprite_code, c.code);
        EXPECT_EQ(frames_to_free<layer_boss_companion_0348AE_update>(20), c.freed) << c.code;
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code),
                  uint16_t(c.code < 0xFD4 ? 0xFD4 : c.code + 1));
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x0ABC) << "no draw key";
    }
}

TEST_F(LayerBossTest, RiderSitsOnItsCarrierAndTakesPartInHitsOnlyBelow0x880) {
    // The rider's y is the carrier's less 0x10. It takes part in hits below 0x880 and is freed at
    // 0x800 or less, so carrier y 0x811 gives 0x801 and stays, while 0x810 gives 0x800 and leaves.
    struct Case {
        uint16_t carrier_y, y;
        bool hits, freed;
    };
    // Both limits are signed: y 0x8000 lies below them.
    const Case cases[] = {{0x890, 0x880, false, false}, {0x88F, 0x87F, true, false},
                          {0x811, 0x801, true, false},  {0x810, 0x800, true, true},
                          {0x700, 0x6F0, true, true},   {0x8010, 0x8000, true, true}};
    constexpr uint32_t carrier = 0xFEC800;
    for (const Case& c : cases) {
        Companions k;
        RoutineHarness h(k.rom);
        place(h.ram);
        h.ram.w32(own + 0x4C, carrier);
        h.ram.w32(own + slot::x, 0x0100ABCD);
        h.ram.w32(own + slot::y, 0x01001234);
        // Starts the flags opposite to the expected result. Ending at 0x20 or 0xDF then shows that
        // bit 5 was really set or cleared and that the other bits were kept.
        h.ram.w8(own + slot::flags, c.hits ? 0 : 0xFF);
        h.ram.w32(carrier + slot::x, 0x0345FFFF);
        h.ram.w16(carrier + slot::y, c.carrier_y);
        run<layer_boss_companion_0346CA_update>(own);
        EXPECT_EQ(h.ram.r32(own + slot::x), 0x0345ABCDu) << c.carrier_y;
        EXPECT_EQ(h.ram.r16(own + slot::y), c.y) << c.carrier_y;
        // Only the high words follow the carrier; the rider's own fractions survive.
        EXPECT_EQ(h.ram.r16(own + slot::y + 2), 0x1234) << c.carrier_y;
        EXPECT_EQ(h.ram.r8(own + slot::flags), c.hits ? 0x20 : 0xDF) << c.carrier_y;
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), c.freed ? 0 : 0x58) << c.carrier_y;
        EXPECT_EQ(h.ram.r16(own + slot::draw_key), 0x0ABC) << c.carrier_y;
    }
}

TEST_F(LayerBossTest, BurstSpawnerSpawnsInFramesOneFourSevenAndFreesInTen) {
    Companions k;
    RoutineHarness h(k.rom);
    constexpr uint32_t source = 0xFEC800;
    place(h.ram);
    h.ram.w32(own + 0x40, source);
    // The offset from the source is signed: -8 in x and 20 in y.
    h.ram.w16(own + 0x44, uint16_t(-8));
    h.ram.w16(own + 0x46, 20);
    std::vector<int> spawns;
    int freed = 0;
    for (int n = 1; n <= 12 && !freed; ++n) {
        // The source moves each frame, so a child placed from an old position would show. In frame
        // 1 it is at 0x401.8 and 0x201, which puts the child at 0x3F9 and 0x215.
        h.ram.w32(source + slot::x, 0x04000000 + 0x10000 * n + 0x8000);
        h.ram.w32(source + slot::y, 0x02000000 + 0x10000 * n);
        uint32_t before = children(8);
        run<layer_boss_companion_033C1A_update>(own);
        if (children(8) != before) {
            spawns.push_back(n);
            // The children are not updated here and none leaves, so the pool fills in order and
            // the count before the spawn is the index of the new child.
            uint32_t child = pool_slot(before);
            EXPECT_EQ(h.ram.r16(child + slot::sprite_code), 0x3B10);
            EXPECT_EQ(h.ram.r16(child + slot::x), 0x400 + n - 8) << n;
            EXPECT_EQ(h.ram.r16(child + slot::y), 0x200 + n + 20) << n;
            EXPECT_EQ(h.ram.r16(child + 0x30), 4) << n;
            EXPECT_EQ(h.ram.r32(own + slot::x), 0x04008000u + 0x10000u * n) << "whole long";
        }
        if (h.ram.r16(own + slot::handler_id) == 0) freed = n;
    }
    EXPECT_EQ(spawns, (std::vector<int>{1, 4, 7}));
    // Frame 10 would be the turn of a fourth spawn; the slot is freed instead.
    EXPECT_EQ(freed, 10);
}

TEST_F(LayerBossTest, BurstSpawnerSkipsASpawnOnAFullPool) {
    Companions k(1);
    RoutineHarness h(k.rom);
    place(h.ram);
    h.ram.w32(own + 0x40, 0xFEC800);
    // A nonzero first word marks the only pool slot as taken, so the spawn due in frame 1 finds no
    // room.
    h.ram.w16(pool_slot(0), 0x44);
    run<layer_boss_companion_033C1A_update>(own);
    h.ram.w16(pool_slot(0), 0);
    // The slot is free again, yet frames 2 and 3 spawn nothing: a failed spawn is lost, and the
    // next one keeps its usual time in frame 4.
    run<layer_boss_companion_033C1A_update>(own, 2);
    EXPECT_EQ(children(1), 0u) << "not retried";
    run<layer_boss_companion_033C1A_update>(own);
    EXPECT_EQ(children(1), 1u);
    EXPECT_EQ(h.ram.r16(own + 0x32), 2);
}

} // namespace
