// The eased hit target 0x04CCCA: its set-up, hits, the undrawn rule and its removal.
#include "game/flow/flow.h"
#include "game/playfield/playfield.h"
#include "tests/game/types/t04ccca/fixture.h"

using namespace t04ccca_test;

namespace {

// Sizes the pool planted in the ROM and is also passed to the live-child count, so both uses must
// agree.
constexpr uint16_t pool_count = 8;
constexpr uint32_t hitter = 0xFEC680; // player slot 1 as a shot's owner

class EasedTargetTest : public BoardHooksTest {};

SyntheticRom family_rom() {
    SyntheticRom rom;
    put_children(rom, pool_count, {0x2920, 0x2710, 0x2CF0, 0x2D80, 0x31B0, 0x3A80, 0x3A90});
    put_sound_table(rom);
    put_palette_lists(rom);
    return rom;
}

// The target at own, set up from state 8 (the second entry of its tables).
void set_up_target(SyntheticRom& rom, RamView ram, uint8_t hp) {
    // State 0x08 selects the set-up routine, 0x20 the standing target and 0x24 the destroyed one.
    // The two words planted below come back at +0x30 and +0x4C after the set-up.
    plant_state(rom, 0x04CCDA, 0x08, 0x04CD0E);
    plant_state(rom, 0x04CCDA, 0x20, 0x04CDBC);
    plant_state(rom, 0x04CCDA, 0x24, 0x04CE78);
    rom.put16(0x04CDA8 + 2, 0x0031).put16(0x04CDB2 + 2, 0x0008);
    place(ram, own, 0x0120, 0x08);
    // The low word is nonzero so that a set-up keeping only the high word of the place would show.
    ram.w32(own + slot::x, 0x01008000);
    ram.w32(own + slot::y, 0x02000000);
    ram.w8(own + slot::hit_points, hp);
    // This one run is the set-up itself, so callers receive the target already in state 0x20.
    run_on(object_04CCCA_update, own);
}

TEST_F(EasedTargetTest, TheSetUpKeepsThePlaceAndLoadsTheGroupOfItsEntry) {
    SyntheticRom rom = family_rom();
    RoutineHarness h(rom);
    set_up_target(rom, h.ram, 0);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x20);
    EXPECT_EQ(h.ram.r32(own + slot::target_x), 0x01008000u);
    EXPECT_EQ(h.ram.r32(own + slot::target_y), 0x02000000u);
    EXPECT_EQ(h.ram.r16(own + 0x30), 0x0031);
    EXPECT_EQ(h.ram.r16(own + 0x4C), 0x0008);
    EXPECT_EQ(h.ram.r16(own + 0x36), 0xAAAA);
    EXPECT_EQ(h.ram.r16(own + 0x32), 0x30);
    EXPECT_EQ(shown_lo(0x31), 1u);
}

TEST_F(EasedTargetTest, ATargetWithNHitPointsTakesNPlusOneHits) {
    for (uint8_t n : {0, 1, 3}) {
        SyntheticRom rom = family_rom();
        RoutineHarness h(rom);
        start_game(h.ram);
        set_up_target(rom, h.ram, n);
        // Hits count only on a drawn target, so the flag has to be set before the loop.
        h.ram.w8(own + slot::flags, slot_flag::drawn);
        hit_by(h.ram, own, hitter, 1, 1);
        int hits = 0;
        // The hit is planted once and stays pending, so the cooldown alone spaces the hits. With n
        // = 1 the first hit leaves state 0x20 standing and the second moves it to 0x24, which ends
        // the loop; 100 runs is only a bound against hanging.
        for (int run = 0; run < 100 && h.ram.r16(own + slot::state) == 0x20; ++run) {
            // Read before the run, because a hit is counted on a run that starts with the cooldown
            // at 0.
            uint16_t before = h.ram.r16(own + slot::hit_cooldown);
            run_on(object_04CCCA_update, own);
            if (before == 0) {
                ++hits;
                // Only the high word is compared: 0xFFFC is -4 as a signed word.
                EXPECT_EQ(h.ram.r32(own + slot::vel_y) & 0xFFFF0000u, 0xFFFC0000u) << int(n);
            }
        }
        EXPECT_EQ(hits, n + 1) << int(n);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x24) << int(n);
        EXPECT_EQ(children(pool_count), 2u) << int(n);
        EXPECT_EQ(sounds().size(), size_t(n + 1)) << int(n);
    }
}

TEST_F(EasedTargetTest, AnUndrawnTargetTakesNoHitAndItsTimerStands) {
    SyntheticRom rom = family_rom();
    RoutineHarness h(rom);
    set_up_target(rom, h.ram, 0);
    h.ram.w8(own + slot::flags, 0);
    // Four runs would outlast a cooldown of 3 if it counted, and with 0 hit points a single hit
    // would then leave state 0x20.
    h.ram.w16(own + slot::hit_cooldown, 3);
    hit_by(h.ram, own, hitter, 1, 1);
    run_on(object_04CCCA_update, own, 4);
    EXPECT_EQ(h.ram.r16(own + slot::hit_cooldown), 3);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x20);
}

TEST_F(EasedTargetTest, TheDestroyedTargetFreesItselfOnItsSeventeenthRun) {
    SyntheticRom rom = family_rom();
    RoutineHarness h(rom);
    set_up_target(rom, h.ram, 0);
    h.ram.w16(own + slot::state, 0x24);
    // Replaces the group word 0x0031 left here by the set-up. With 0x10, sixteen runs keep the
    // handler id and the next one clears it.
    h.ram.w16(own + 0x30, 0x10);
    run_on(object_04CCCA_update, own, 16);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0x0120);
    run_on(object_04CCCA_update, own);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0);
}

} // namespace
