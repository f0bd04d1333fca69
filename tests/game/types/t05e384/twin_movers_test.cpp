// The twin movers: the wait, the slide left or right for 64 runs, the animation and the link
// that frees the mover once its object is gone.
#include "tests/game/types/t05e384/fixture.h"

using namespace t05e384_test;

namespace {

constexpr uint16_t mover_id = 0x0084;
constexpr uint32_t body = 0xFEC860;

// State byte 1 slides left, 2 right; left pictures 0x301, 0x302; right 0x311, 0x312.
SyntheticRom mover_rom() {
    SyntheticRom rom = family_rom();
    // The outer table is indexed by four times the state byte, so side 1 reads offset 4 and side 2
    // offset 8. Each side then has its own table indexed by four times the byte at 0x38: the waits
    // differ, while both slides share 0x05F8CE.
    put_routine(rom, 0x05F7F8, 4, 0x05F800);
    put_routine(rom, 0x05F7F8, 8, 0x05F866);
    put_routine(rom, 0x05F826, 0, 0x05F83C);
    put_routine(rom, 0x05F826, 4, 0x05F8CE);
    put_routine(rom, 0x05F88E, 0, 0x05F8A4);
    put_routine(rom, 0x05F88E, 4, 0x05F8CE);
    rom.put16(0x05F82E, 0x301).put16(0x05F830, 0x302).put16(0x05F832, 0);
    rom.put16(0x05F896, 0x311).put16(0x05F898, 0x312).put16(0x05F89A, 0);
    return rom;
}

// The linked body must hold a nonzero id, because the mover frees itself once that word reads 0.
void mover(RamView ram, uint8_t side, uint8_t delay) {
    place(ram, body, 0x0060);
    place(ram, own, mover_id, side);
    ram.w8(own + 0x31, delay);
    ram.w32(own + slot::link, body);
}

void update() { object_05F7DE_update(own); }

class TwinMoverTest : public FamilyTest {};

TEST_F(TwinMoverTest, ADelayOfTwentyFourSlidesFromRunTwentyFourAndEndsSixtyFourLater) {
    struct Case {
        uint8_t side;
        // Signed 16.16 speed: 0xFFFF0000 is one pixel left per run, 0x00010000 one pixel right.
        uint32_t velocity;
        uint16_t codes;
    };
    for (Case c : {Case{1, 0xFFFF0000, 0x300}, Case{2, 0x00010000, 0x310}}) {
        SyntheticRom rom = mover_rom();
        RoutineHarness h(rom);
        mover(h.ram, c.side, 0x18);
        for (int run = 1; run < 24; ++run) {
            update();
            ASSERT_EQ(h.ram.r32(own + slot::vel_x), 0u) << run;
        }
        // The mask accepts either picture of a side, as 0x301 and 0x302 both give 0x300.
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code) & 0xFFF0, c.codes); // the state's list
        update();
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), c.velocity);
        EXPECT_EQ(h.ram.r8(own + 0x38), 1);
        // The wait's counter byte is reloaded with 64 and then times the slide.
        EXPECT_EQ(h.ram.r8(own + 0x31), 0x40);
        for (int run = 1; run < 64; ++run) {
            update();
            ASSERT_EQ(h.ram.r16(own), mover_id) << run;
        }
        update();
        EXPECT_EQ(h.ram.r16(own), 0);
    }
}

TEST_F(TwinMoverTest, ADelayOfZeroWaitsTwoHundredFiftySixRuns) {
    SyntheticRom rom = mover_rom();
    RoutineHarness h(rom);
    mover(h.ram, 1, 0);
    // The counter drops before its zero test, so 0 wraps to 255 and reaches 0 on run 256.
    for (int run = 1; run < 256; ++run) update();
    EXPECT_EQ(h.ram.r8(own + 0x38), 0);
    update();
    EXPECT_EQ(h.ram.r8(own + 0x38), 1);
}

TEST_F(TwinMoverTest, TheMoverGoesInTheRunAfterItsObjectIsFreed) {
    for (uint8_t sub : {0, 1}) {
        SyntheticRom rom = mover_rom();
        RoutineHarness h(rom);
        // A count of 10 cannot run out in two updates, so only the link can free the mover.
        mover(h.ram, 2, 10);
        h.ram.w8(own + 0x38, sub);
        update();
        EXPECT_EQ(h.ram.r16(own), mover_id);
        h.ram.w16(body, 0);
        update();
        EXPECT_EQ(h.ram.r16(own), 0) << int(sub);
    }
}

} // namespace
