// The dispatch set, the draw-key and idle handlers, and the object types of the runners:
// colour animator and cycler, palette effect, script trigger and scene actors.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/flow/flow.h"
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "tests/support/harness.h"

using namespace runner;

namespace {

constexpr uint32_t obj = 0xFF0760; // a group-7 slot

// The registry is built before the lookups that ask it for a routine; a null result means no
// error. The sort check matters for the duplicate check too, since adjacent_find sees only equal
// neighbours and so proves uniqueness only in a sorted table.
TEST(RunnerDispatch, TheSetHoldsEveryHandlerOnceSortedAndRegistered) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    const char* error = m68k_registry_build();
    EXPECT_EQ(error, nullptr) << error;
    const M68kCallSet& set = object_handler_set;
    // An ASSERT, so a wrong count ends the test before the table is walked. Adding or removing a
    // handler means changing this number.
    ASSERT_EQ(set.count, 291u);
    EXPECT_TRUE(std::is_sorted(set.addresses, set.addresses + set.count));
    EXPECT_EQ(std::adjacent_find(set.addresses, set.addresses + set.count), set.addresses + set.count);
    for (size_t i = 0; i < set.count; ++i)
        EXPECT_NE(m68k_registry_lookup(set.addresses[i]), nullptr)
            << std::hex << set.addresses[i] << " has no routine";
    for (uint32_t a : {0x0016F6u, 0x00173Au, 0x00D62Cu, 0x026B10u, 0x06A0BCu, 0x074AC2u, 0x07734Au})
        EXPECT_TRUE(set.contains(a)) << std::hex << a;
    // Routines reached by other call sites are not object handlers.
    for (uint32_t a : {0x00E15Eu, 0x011F24u, 0x00165Eu, 0x062D71u}) EXPECT_FALSE(set.contains(a));
}

// The only time charged is the 16 cycles of a 68000 rts. An address outside the set costs nothing,
// so zero cycles is how the test sees that no routine ran.
TEST(RunnerDispatch, BareReturnsShareOneRoutineAndChargeTheReturn) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    const uint32_t bare[] = {0x00DF36, 0x01BCCE, 0x0200B8, 0x02EB18,
                             0x063064, 0x06647E, 0x06753A, 0x06A0BC};
    for (uint32_t a : bare) {
        EXPECT_EQ(m68k_registry_lookup(a), m68k_registry_lookup(bare[0]));
        M68kRegs regs{};
        h.mark();
        call_object_handler(a, regs);
        EXPECT_EQ(h.cycles(), 16u) << std::hex << a;
    }
    M68kRegs regs{};
    h.mark();
    call_object_handler(0x0012345, regs); // not in the set
    EXPECT_EQ(h.cycles(), 0u);
    // A long whose high byte is set names no handler, though its low 24 bits name a bare return.
    for (uint32_t high : {0x01000000u, 0x80000000u, 0xFF000000u}) {
        h.mark();
        call_object_handler(high | bare[0], regs);
        EXPECT_EQ(h.cycles(), 0u) << std::hex << (high | bare[0]);
    }
}

// The service runs directly first, to measure its cycles and take its key. The handler must then
// give the same key for that time plus 18 cycles for a bsr.w and 16 for the rts.
TEST(RunnerDispatch, DrawKeyFromYHandlerIsTheServiceWithCallAndReturn) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    h.ram.w32(obj + slot::y, 0x12345678);
    h.ram.w8(obj + slot::sprite_attr, 0x20);
    uint32_t d6 = 0, d7 = 0;
    h.mark();
    set_draw_key_from_y(d6, d7, obj);
    uint64_t service = h.cycles();
    uint16_t key = h.ram.r16(obj + slot::draw_key);
    // Wiped so that the key left by the direct call cannot pass for the handler's.
    h.ram.w16(obj + slot::draw_key, 0);
    M68kRegs regs{};
    regs.a[object_register] = obj;
    h.mark();
    call_object_handler(0x00DF32, regs);
    EXPECT_EQ(h.cycles(), 18 + 16 + service);
    EXPECT_EQ(h.ram.r16(obj + slot::draw_key), key);
}

// --- colour objects ------------------------------------------------------------------------

// A program image whose three sparse colour lists of the animator each end after one entry.
SyntheticRom colour_rom() {
    SyntheticRom rom;
    for (uint32_t list : {0x00189Cu, 0x0018A6u, 0x0018B0u}) rom.put16(list, 0).put16(list + 2, 0xFFFF);
    return rom;
}

// The slot's bytes at +0x30 and +0x32 after a frame that changed either of them.
struct AnimatorTrace {
    uint8_t hi, lo;
};

// Only changes are recorded. In 108 frames they fall in frame 1 and in frames 9, 18 and so on to
// 108, which makes 1 + 12 = 13 steps. The high value climbs by 4 from 0 to 28 and then loops over
// 20, 24, 28; the low one alternates between 8 and 4.
TEST(RunnerColourAnimator, HighAndLowListsStepEveryNinthFrame) {
    SyntheticRom rom = colour_rom();
    rom.put16(0x001880, 0x0800); // script: (8, 0) ...
    RoutineHarness h(rom);
    std::vector<AnimatorTrace> steps;
    uint8_t last_hi = 0xFF, last_lo = 0xFF;
    for (int frame = 1; frame <= 9 * 12; ++frame) {
        colour_animator_00173A_update(obj);
        uint8_t hi = h.ram.r8(obj + 0x30), lo = h.ram.r8(obj + 0x32);
        if (hi != last_hi || lo != last_lo) {
            steps.push_back({hi, lo});
            EXPECT_TRUE(frame == 1 || frame % 9 == 0) << "a step in frame " << frame;
        }
        last_hi = hi, last_lo = lo;
    }
    const uint8_t hi_order[] = {0, 4, 8, 12, 16, 20, 24, 28, 20, 24, 28, 20, 24};
    const uint8_t lo_order[] = {8, 4, 8, 4, 8, 4, 8, 4, 8, 4, 8, 4, 8};
    ASSERT_EQ(steps.size(), 13u);
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].hi, hi_order[i]) << i;
        EXPECT_EQ(steps[i].lo, lo_order[i]) << i;
    }
    EXPECT_EQ(h.ram.r8(obj + slot::anim_index) & 1, 1);
}

// Frame 1 takes (0, 4), frame 2 takes (2, 99) and frames 3 and 4 wait. In frame 5 the zero delay
// at position 4 sends the script back and the first pair is taken in that same frame, so the
// position reads 2 and not 6. A zero delay in the first pair is no restart.
TEST(RunnerColourAnimator, ScriptPairsLastTheirDelayPlusOneAndRestartAtZero) {
    SyntheticRom rom = colour_rom();
    // (0, 4) one frame, (2, 99) three frames, (0, ...) restart.
    rom.put_bytes(0x001880, {0, 4, 2, 99, 0, 8});
    RoutineHarness h(rom);
    // Positions after each frame: the pair taken in that frame moves +0x36 on by 2.
    const uint8_t positions[] = {2, 4, 4, 4, 2, 4, 4, 4, 2};
    for (size_t f = 0; f < sizeof positions; ++f) {
        colour_animator_00173A_update(obj);
        EXPECT_EQ(h.ram.r8(obj + 0x36), positions[f]) << "frame " << f + 1;
    }
}

// The pair (1, 4) lasts two frames, so the countdown reads 1, then 0. The zero delay at position 2
// then restarts the script and (1, 4) is taken again in the same frame, which is why the position
// stays at 2.
TEST(RunnerColourCycler, FirstFrameTakesTheFirstPairAndDelaysHold) {
    SyntheticRom rom;
    rom.put_bytes(0x001A7A, {1, 4, 0, 8});
    RoutineHarness h(rom);
    // Frame 1: set-up, then the first pair at once (countdown 0).
    const uint8_t positions[] = {2, 2, 2, 2, 2, 2};
    const uint8_t countdowns[] = {1, 0, 1, 0, 1, 0};
    for (size_t f = 0; f < sizeof positions; ++f) {
        colour_cycler_001A24_update(obj);
        EXPECT_EQ(h.ram.r8(obj + 0x30), positions[f]) << "frame " << f + 1;
        EXPECT_EQ(h.ram.r8(obj + 0x31), countdowns[f]) << "frame " << f + 1;
    }
}

// --- palette effect ------------------------------------------------------------------------

constexpr uint32_t block = 0x381480;

// The state is a byte offset into the table of long addresses at 0x011E64: state 36 reads the long
// at 0x011E88. The 32 effect colours follow at 0x011EA4, and the words at 0x011F80 are the
// animation list, closed by the zero word.
SyntheticRom palette_effect_rom() {
    SyntheticRom rom;
    rom.put32(0x011E64 + 0, 0x011F24);  // state 0: start
    rom.put32(0x011E64 + 36, 0x011F58); // its run state
    rom.put32(0x011E64 + 4, 0x011E5E);  // idle
    rom.put32(0x011E64 + 8, 0x011F25);  // no routine there
    for (uint32_t i = 0; i < 32; ++i) rom.put32(0x011EA4 + 4 * i, 0x00A00000 + i);
    rom.put16(0x011F80, 0x0101).put16(0x011F82, 0x0102).put16(0x011F84, 0);
    return rom;
}

// The first update saves the block to work RAM, loads the effect colours, moves the state from 0
// to 36 and sets bit 4 of the spawn parameter (0x21 becomes 0x31). The update that ends the
// animation list restores the block and clears the handler id.
TEST(RunnerPaletteEffect, StartLoadsTheBlockAndTheEndPutsItBack) {
    SyntheticRom rom = palette_effect_rom();
    RoutineHarness h(rom);
    for (uint32_t i = 0; i < 32; ++i) bus_write32(block + 4 * i, 0x00100000 + i);
    // The longs on either side of the block are marked to catch a copy that runs past its 32
    // longs.
    bus_write32(block - 4, 0x77);
    bus_write32(block + 128, 0x88);
    h.ram.w16(obj + slot::handler_id, 0x40);
    h.ram.w8(obj + slot::spawn_param, 0x21);
    palette_effect_011E4E_update(obj);
    EXPECT_EQ(h.ram.r16(obj + slot::state), 36);
    EXPECT_EQ(h.ram.r8(obj + slot::spawn_param), 0x31);
    for (uint32_t i = 0; i < 32; ++i) {
        EXPECT_EQ(bus_read32(block + 4 * i), 0x00A00000 + i);
        EXPECT_EQ(h.ram.r32(saved_effect_colours + 4 * i), 0x00100000 + i);
    }
    int frames = 0;
    // The limit keeps a list that never ends from hanging the test. The colours are checked before
    // each update, because the last one puts the old ones back.
    while (h.ram.r16(obj + slot::handler_id) != 0 && frames < 100) {
        EXPECT_EQ(bus_read32(block), 0x00A00000u) << "effect colours while it runs";
        palette_effect_011E4E_update(obj);
        ++frames;
    }
    ASSERT_LT(frames, 100) << "the animation list never ended";
    for (uint32_t i = 0; i < 32; ++i) EXPECT_EQ(bus_read32(block + 4 * i), 0x00100000 + i);
    EXPECT_EQ(bus_read32(block - 4), 0x77u);
    EXPECT_EQ(bus_read32(block + 128), 0x88u);
    EXPECT_EQ(h.ram.r8(obj + slot::spawn_param), 0x31) << "bit 4 stays set";
}

// Both slots share one save area. The first start saves 0x00100000 + i and loads 0x00A00000 + i;
// the second finds the loaded colours in the block and saves those over the originals.
TEST(RunnerPaletteEffect, SecondStartSavesTheColoursTheFirstLoaded) {
    SyntheticRom rom = palette_effect_rom();
    RoutineHarness h(rom, false);
    for (uint32_t i = 0; i < 32; ++i) bus_write32(block + 4 * i, 0x00100000 + i);
    for (uint32_t s : {obj, obj + object_slot_size}) {
        h.ram.w16(s + slot::handler_id, 0x40);
        palette_effect_011E4E_update(s);
    }
    for (uint32_t i = 0; i < 32; ++i)
        EXPECT_EQ(h.ram.r32(saved_effect_colours + 4 * i), 0x00A00000 + i);
}

TEST(RunnerPaletteEffect, IdleAndUnknownStatesDoNothing) {
    SyntheticRom rom = palette_effect_rom();
    // State 4 leads to the idle routine, state 8 to an address without a routine.
    for (uint16_t state : {4, 8}) {
        RoutineHarness h(rom);
        bus_write32(block, 0x123);
        h.ram.w16(obj + slot::handler_id, 0x40);
        h.ram.w16(obj + slot::state, state);
        palette_effect_011E4E_update(obj);
        EXPECT_EQ(h.ram.r16(obj + slot::state), state);
        EXPECT_EQ(h.ram.r16(obj + slot::handler_id), 0x40);
        EXPECT_EQ(bus_read32(block), 0x123u);
    }
}

// --- script trigger and scene actors -------------------------------------------------------

TEST(RunnerScriptTrigger, FiresOnlyForPlayerPartners) {
    SyntheticRom rom;
    // The id decides: at this one address 12 fires, while 16, 0x40 and 0 do not.
    constexpr uint32_t partner = 0xFED160;
    struct Case {
        uint32_t partner_address;
        uint16_t partner_id;
        bool fires;
    } cases[] = {
        {player_slots, 4, true},       {player_slots + 0x60, 8, true}, {partner, 12, true},
        {partner, 16, false},          {partner, 0x40, false},         {partner, 0, false},
        {0, 0, false},
    };
    for (const Case& c : cases) {
        RoutineHarness h(rom, false);
        // 0x5555 shows whether the step was written. On firing, the trigger's own state word,
        // 0x0018, becomes the script step and its handler id is cleared.
        h.ram.w16(flow::stage_script_step, 0x5555);
        h.ram.w16(obj + slot::handler_id, 0x30);
        h.ram.w16(obj + slot::state, 0x0018);
        h.ram.w32(obj + slot::hit_partner, c.partner_address);
        if (c.partner_address) h.ram.w16(c.partner_address, c.partner_id);
        script_trigger_01002E_update(obj);
        EXPECT_EQ(h.ram.r16(flow::stage_script_step), c.fires ? 0x0018 : 0x5555) << c.partner_id;
        EXPECT_EQ(h.ram.r16(obj + slot::handler_id), c.fires ? 0 : 0x30) << c.partner_id;
        EXPECT_EQ(h.ram.r32(obj + slot::hit_partner), c.partner_address) << "left as it was";
    }
}

TEST(RunnerSceneActors, MoveByTheirSharedSpeeds) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    // Speeds are 16.16 fixed point, so -8.0 adds -0x80000 per frame. The mover is expected to stay
    // put although both speeds are set.
    h.ram.w32(0xFF9F7A, 0xFFF80000); // scene_scroll_speed -8.0
    h.ram.w32(0xFF9F86, 0x00020000); // scene_drift_speed_y 2.0
    struct Case {
        void (*run)(uint32_t);
        int32_t dx, dy;
    } cases[] = {
        {scene_scroller_06B730_update, -0x80000, 0},
        {scene_mover_06B746_update, 0, 0},
        {scene_drifter_06B75C_update, 0, 0x20000},
    };
    for (const Case& c : cases) {
        // The fraction in the low word must survive: three frames at -8.0 take x from 0x01001234
        // to 0x00E81234.
        h.ram.w32(obj + slot::x, 0x01001234);
        h.ram.w32(obj + slot::y, 0x02005678);
        for (int f = 0; f < 3; ++f) c.run(obj);
        EXPECT_EQ(h.ram.r32(obj + slot::x), uint32_t(0x01001234 + 3 * c.dx));
        EXPECT_EQ(h.ram.r32(obj + slot::y), uint32_t(0x02005678 + 3 * c.dy));
    }
}

} // namespace
