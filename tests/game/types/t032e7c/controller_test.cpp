// The layer boss controller: the set-up and its parts, the colour cycle, the alternating attack
// of the replacements, the step frame count and an unknown state.
#include "tests/game/types/t032e7c/fixture.h"

using namespace t032e7c_test;

namespace {

constexpr uint32_t colour_pointers = 0x033514;
constexpr uint32_t colour_lists = 0x0A0000;
constexpr uint32_t cycle_palette = 0x3807C0;

SyntheticRom boss_rom(uint16_t pool = 16) {
    SyntheticRom rom;
    put_boss_tables(rom);
    put_children(rom, pool);
    for (uint32_t k = 0; k < 4; ++k) {
        rom.put32(colour_pointers + 4 * k, colour_lists + 0x10 * k);
        rom.put32(colour_lists + 0x10 * k, 0x00C0FF00 + k)
            .put32(colour_lists + 0x10 * k + 4, 0xFF000000);
    }
    rom.put32(0x032DD4, 0x00123456).put32(0x032DD8, 0xFF000000);
    return rom;
}

TEST_F(LayerBossTest, SetUpClearsTheBlockSpawnsItsEightPiecesAndLoadsTheColours) {
    SyntheticRom rom = boss_rom();
    rom.put16(0x032E6C + 8, 100).put16(0x032E6E + 8, 300); // difficulty 2
    rom.put16(0x032E6C, 7).put16(0x032E6E, 9);
    RoutineHarness h(rom);
    h.ram.fill(block_first - 1, block_size + 2, 0xAA);
    h.ram.w16(core::difficulty_offset_l, 8);
    h.ram.w16(own + slot::handler_id, 0x40);
    h.ram.w16(own + slot::x, 0x300);
    h.ram.w16(own + slot::y, 0x500);
    run<layer_boss_update>(own);

    EXPECT_EQ(h.ram.r8(block_first - 1), 0xAA);
    EXPECT_EQ(h.ram.r8(block_first + block_size), 0xAA) << "the byte after the block";
    EXPECT_EQ(h.ram.r16(layer_boss_fire_interval), 100);
    EXPECT_EQ(h.ram.r16(layer_boss_volley_timer), 100);
    EXPECT_EQ(h.ram.r16(layer_boss_rest_reload), 300);
    EXPECT_EQ(h.ram.r32(layer_boss_slot), own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 4);
    // Cleared and not written again in the frame.
    for (uint32_t a : {layer_boss_state, layer_boss_step_phase, layer_boss_step_index,
                       layer_boss_guns_ready, layer_boss_break_count, layer_boss_rest_timer,
                       layer_boss_pattern_timer, layer_boss_min_x, layer_boss_max_y,
                       layer_boss_ending_timer, 0xFF2A74u}) {
        EXPECT_EQ(h.ram.r16(a), 0) << std::hex << a;
    }
    EXPECT_EQ(h.ram.r32(layer_boss_side_1_replacement), 0u);
    EXPECT_EQ(h.ram.r8(layer_boss_side_flags), 0);
    EXPECT_EQ(h.ram.r16(layer_boss_step_frames), 1) << "counted once in the set-up frame";
    EXPECT_EQ(h.ram.r16(layer_boss_last_x), 0x300);
    EXPECT_EQ(h.ram.r16(layer_boss_last_y), 0x500);

    // The parts: three from the first slot on, five from the last slot back.
    uint32_t aa0 = h.ram.r32(own + 0x38), ac0 = h.ram.r32(own + 0x40);
    uint32_t cannon = h.ram.r32(layer_boss_hit_part);
    EXPECT_EQ(aa0, pool_slot(0));
    EXPECT_EQ(cannon, pool_slot(1));
    EXPECT_EQ(ac0, pool_slot(2));
    EXPECT_EQ(h.ram.r32(cannon + 0x4C), ac0);
    EXPECT_EQ(h.ram.r32(cannon + 0x48), aa0);
    uint32_t shot = pool_slot(15);
    EXPECT_EQ(h.ram.r16(shot + slot::sprite_code), 0x2C40);
    EXPECT_EQ(h.ram.r32(shot + slot::vel_y), 0xFFFC0000u);
    EXPECT_EQ(h.ram.r16(shot + 0x40), 0x7FFF);
    EXPECT_EQ(h.ram.r16(shot + slot::draw_key) & 0x0FFF, 0x0FFF);
    struct Part {
        uint32_t held;
        uint16_t record;
        uint8_t heading;
    } parts[] = {{layer_boss_side_1, 0x2A80, 0x80},
                 {layer_boss_side_2, 0x2A90, 0x80},
                 {layer_boss_gun_1, 0x2AD0, 0x40},
                 {layer_boss_gun_2, 0x2AE0, 0x40}};
    uint32_t n = 14;
    for (const Part& p : parts) {
        uint32_t s = h.ram.r32(p.held);
        EXPECT_EQ(s, pool_slot(n--)) << std::hex << p.record;
        EXPECT_EQ(h.ram.r16(s + slot::sprite_code), p.record);
        EXPECT_EQ(h.ram.r8(s + slot::heading), p.heading);
    }
    EXPECT_EQ(h.ram.r8(h.ram.r32(layer_boss_gun_1) + slot::spawn_param), 0x80);
    EXPECT_EQ(h.ram.r8(h.ram.r32(layer_boss_gun_2) + slot::spawn_param), 0x00);

    EXPECT_EQ(bus_read32(0x381780), 0x00123456u);
    EXPECT_EQ(bus_read32(0x3817C0), 0x00123456u);
    EXPECT_EQ(h.ram.r16(layer_boss_colour_index), 4) << "entry 4 in the set-up frame";
    EXPECT_EQ(bus_read32(cycle_palette), 0x00C0FF01u);
}

TEST_F(LayerBossTest, SetUpWithFullPoolsWritesNothingForTheMissingParts) {
    SyntheticRom rom = boss_rom(2);
    RoutineHarness h(rom);
    h.ram.fill(pool_first, 0x60 * 2, 0);
    h.ram.w16(own + slot::handler_id, 0x40);
    run<layer_boss_update>(own);
    // Two parts came (0x2AA0 and 0x2AB0); the rest are address 0.
    EXPECT_EQ(h.ram.r32(own + 0x38), pool_slot(0));
    EXPECT_EQ(h.ram.r32(layer_boss_hit_part), pool_slot(1));
    EXPECT_EQ(h.ram.r32(own + 0x40), 0u);
    EXPECT_EQ(h.ram.r32(pool_slot(1) + 0x4C), 0u);
    for (uint32_t a : {layer_boss_side_1, layer_boss_side_2, layer_boss_gun_1, layer_boss_gun_2})
        EXPECT_EQ(h.ram.r32(a), 0u);
    EXPECT_EQ(h.ram.r16(own + slot::state), 4);
    // The following frames run on through the missing parts.
    run<layer_boss_update>(own, 3);
    EXPECT_EQ(h.ram.r16(layer_boss_step_frames), 4);
}

TEST_F(LayerBossTest, ColourCycleStepsEveryThirteenFrames) {
    SyntheticRom rom = boss_rom();
    RoutineHarness h(rom);
    h.ram.w16(own + slot::handler_id, 0x40);
    std::vector<std::pair<int, uint16_t>> steps;
    uint16_t last = 0xFFFF;
    for (int f = 1; f <= 53; ++f) {
        run<layer_boss_update>(own);
        uint16_t i = h.ram.r16(layer_boss_colour_index);
        if (i != last) steps.push_back({f, i});
        last = i;
        EXPECT_EQ(bus_read32(cycle_palette), 0x00C0FF00u + i / 4) << f;
    }
    std::vector<std::pair<int, uint16_t>> want = {{1, 4}, {14, 8}, {27, 12}, {40, 0}, {53, 4}};
    EXPECT_EQ(steps, want);
}

// A colour step's cycles over a frame without one: bpl.s falls through (8, not 10); move.w
// #12,abs.l 20; move.w abs.l,d0 16, addq.w 4, andi.w 8, move.w d0,abs.l 16; lea table,a1 12,
// movea.l (a1,d0.w),a0 18 (the list's address, read into a0); move.l a0,-(sp) 12, movea.l
// #palette,a1 12, jsr 20; the copy of one long (moveq 4; move.b 8, bne.s 8, andi.w 8, lsl.w 10,
// adda.w 8, move.l 20, bra 10; move.b 8, bne.s taken 10; rts 16); movea.l (sp)+,a0 12.
TEST_F(LayerBossTest, AColourStepTakesItsListFromTheTableInA0) {
    uint64_t frame[2] = {};
    for (uint16_t timer : {uint16_t(1), uint16_t(0)}) {
        SyntheticRom rom = boss_rom();
        RoutineHarness h(rom);
        h.ram.w16(own + slot::handler_id, 0x40);
        run<layer_boss_update>(own);
        h.ram.w16(layer_boss_colour_timer, timer);
        uint64_t before = h.cycles();
        run<layer_boss_update>(own);
        frame[timer] = h.cycles() - before;
        EXPECT_EQ(h.ram.r16(layer_boss_colour_index), timer == 0 ? 8 : 4) << timer;
    }
    uint64_t copy = 4 + (8 + 8 + 8 + 10 + 8 + 20 + 10) + (8 + 10) + 16;
    EXPECT_EQ(frame[0] - frame[1],
              uint64_t(8 - 10 + 20 + 16 + 4 + 8 + 16 + 12 + 18 + 12 + 12 + 20 + copy + 12));
}

// A controller in an empty state, the ending machine in an empty state and the steps parked,
// so that the frame tail's attack tick alone acts.
struct AttackCase {
    uint16_t ending_state;
    int period;
};

TEST_F(LayerBossTest, AttackTickAlternatesTheReplacementsAtTheIntervalOfTheEndingState) {
    for (AttackCase c : {AttackCase{0xFFF0, 76}, AttackCase{16, 51}, AttackCase{0x40, 51}}) {
        SyntheticRom rom = boss_rom();
        put_longs(rom, 0x033642 + 16, {0x0F0000}); // state 16 names no routine here
        RoutineHarness h(rom);
        const uint32_t a = pool_slot(4), b = pool_slot(5);
        h.ram.w16(own + slot::handler_id, 0x40);
        h.ram.w16(own + slot::state, 0x60); // no routine
        h.ram.w16(layer_boss_state, c.ending_state);
        h.ram.w16(layer_boss_step_phase, 16);
        h.ram.w16(layer_boss_fire_interval, 100);
        h.ram.w16(layer_boss_volley_timer, 100);
        h.ram.w8(layer_boss_side_flags, 0x0C);
        h.ram.w32(layer_boss_attacker_next, a);
        h.ram.w32(layer_boss_attacker_after, b);
        std::vector<std::pair<int, uint32_t>> fired;
        for (int f = 1; f <= 101 + 2 * c.period; ++f) {
            run<layer_boss_update>(own);
            for (uint32_t s : {a, b}) {
                if (h.ram.r16(s + 0x30) == 16) fired.push_back({f, s});
                h.ram.w16(s + 0x30, 0);
            }
        }
        std::vector<std::pair<int, uint32_t>> want = {
            {101, a}, {101 + c.period, b}, {101 + 2 * c.period, a}};
        EXPECT_EQ(fired, want) << c.ending_state;
    }
}

TEST_F(LayerBossTest, AttackTickWaitsForBothSideFlags) {
    struct Case {
        uint8_t flags;
        uint16_t timer; // after five frames
        uint16_t order; // the next attacker's word +0x30
    };
    // With both flags the first frame runs the timer out: the attacker starts and the timer
    // reloads with half the interval of 100 (state 0x40 adds no quarter), then counts 4 down.
    for (Case c : {Case{0x00, 0, 0}, Case{0x04, 0, 0}, Case{0x08, 0, 0}, Case{0x0C, 46, 16}}) {
        SyntheticRom rom = boss_rom();
        RoutineHarness h(rom);
        h.ram.w16(own + slot::handler_id, 0x40);
        h.ram.w16(own + slot::state, 0x60);
        h.ram.w16(layer_boss_state, 0x40);
        h.ram.w16(layer_boss_step_phase, 16);
        h.ram.w16(layer_boss_fire_interval, 100);
        h.ram.w16(layer_boss_volley_timer, 0);
        h.ram.w8(layer_boss_side_flags, c.flags);
        h.ram.w32(layer_boss_attacker_next, pool_slot(4));
        run<layer_boss_update>(own, 5);
        EXPECT_EQ(h.ram.r16(layer_boss_volley_timer), c.timer) << int(c.flags);
        EXPECT_EQ(h.ram.r16(pool_slot(4) + 0x30), c.order) << int(c.flags);
    }
}

TEST_F(LayerBossTest, StepFramesWrapAndAStepLoadRestartsThem) {
    SyntheticRom rom = boss_rom();
    rom.put32(0x032D5C + 8 * 6, 0x11112222).put32(0x032D60 + 8 * 6, 0x33334444);
    RoutineHarness h(rom);
    h.ram.w16(own + slot::handler_id, 0x40);
    h.ram.w16(own + slot::state, 0x60);
    h.ram.w16(layer_boss_state, 0x40);
    h.ram.w16(layer_boss_step_phase, 16);
    h.ram.w16(layer_boss_step_frames, 0xFFFF);
    run<layer_boss_update>(own);
    EXPECT_EQ(h.ram.r16(layer_boss_step_frames), 0);
    h.ram.w16(layer_boss_step_phase, 12);
    load_scene_step_pointers(6);
    EXPECT_EQ(h.ram.r16(layer_boss_step_index), 6);
    EXPECT_EQ(h.ram.r32(layer_boss_step_dx), 0x11112222u);
    EXPECT_EQ(h.ram.r32(layer_boss_step_dy), 0x33334444u);
    EXPECT_EQ(h.ram.r16(layer_boss_step_phase), 0);
    EXPECT_EQ(h.ram.r16(layer_boss_step_frames), 0);
}

} // namespace
