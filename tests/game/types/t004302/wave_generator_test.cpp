// The wave generator: the triggers, the edge spawner's sides, marks and free-slot test, the
// timed spawners' gates and periods, the handler's own states and the effect roles.
#include "board/registry.h"
#include "game/types/t04ccca/t04ccca.h"
#include "game/text/text.h"
#include "tests/game/types/service_calls.h"
#include "tests/game/types/t004302/fixture.h"

using namespace t004302_test;

namespace {

constexpr uint32_t table = 0x067D06;
constexpr uint16_t generator_id = 0x40;

// State 0 of the table names `routine`.
SyntheticRom generator_rom(uint32_t routine, uint16_t count = 16) {
    SyntheticRom rom = family_rom(count);
    put_state(rom, table, 0, routine);
    put_state(rom, table, 4, 0x067D04);
    return rom;
}

void generator(RamView ram, uint16_t state = 0) {
    place(ram, own, generator_id, state, 500, 600);
    ram.w16(camera::view_centre_x, 400);
    ram.w16(camera::view_centre_y, 700);
}

class WaveTest : public FamilyTest {};

TEST_F(WaveTest, TheDestroyedPieceTriggerWaitsAt12AndFiresAt13) {
    for (uint16_t count : {12, 13, 0x8000}) {
        SyntheticRom rom = generator_rom(0x067E9E);
        RoutineHarness h(rom);
        start_game(h.ram);
        generator(h.ram);
        h.ram.w16(family_004302::destroyed_piece_count, count);
        run<wave_generator_update>(own);
        bool fired = count >= 13;
        EXPECT_EQ(h.ram.r16(own) == 0, fired) << count;
        EXPECT_EQ(children(16, 0x3F80), fired ? 1u : 0u);
        EXPECT_EQ(sounds(), fired ? std::vector<uint8_t>{0x1F} : std::vector<uint8_t>{});
    }
}

// 0x067E9E firing, by its instructions (the 0x3F80 spawn is not tested): cmpi.w
// #13,destroyed_piece_count 20, bcs.s not taken 8; moveq #$1F,d0 4, jsr 20; move.w #$3F80,d0
// 8, jsr 20; clr.w (a0) 12; rts 16: 108, with a free slot for the spawn or none.
TEST_F(WaveTest, TheDestroyedPieceTriggerTakesTheTimeOfItsInstructions) {
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (uint16_t count : {uint16_t(16), uint16_t(1)}) {
        SyntheticRom rom = generator_rom(0x067E9E, count);
        auto with_board = [&](auto run_it) {
            RoutineHarness h(rom);
            start_game(h.ram);
            generator(h.ram);
            h.ram.w16(family_004302::destroyed_piece_count, 13);
            if (count == 1) h.ram.w16(pool_slot(0), child_type); // the pool's one slot taken
            run_it(h);
        };
        auto replay = [](service_calls::Replay& calls) {
            uint32_t d0 = 0x1F;
            request_sound(d0);
            calls.spawn(0x3F80, own);
        };
        EXPECT_EQ(service_calls::own_cycles(with_board, 0x067E9E, own, replay), 108)
            << (count == 1 ? "on a full pool" : "on a free pool");
    }
}

TEST_F(WaveTest, ClearingTheCountThenWaitingCountsOnlyLaterPieces) {
    SyntheticRom rom = generator_rom(0x067E92);
    put_state(rom, table, 4, 0x067E9E);
    RoutineHarness h(rom);
    generator(h.ram);
    h.ram.w16(family_004302::destroyed_piece_count, 20);
    run<wave_generator_update>(own);
    EXPECT_EQ(h.ram.r16(family_004302::destroyed_piece_count), 0);
    EXPECT_EQ(h.ram.r16(own + slot::state), 4);
    run<wave_generator_update>(own);
    EXPECT_EQ(h.ram.r16(own), generator_id);
}

TEST_F(WaveTest, TheDoneBitsTriggerNeedsTheLow24Bits) {
    for (uint32_t bits : {0x00FFFFFFu, 0xFFFFFFFFu, 0x00FFFFFEu, 0xFF7FFFFFu}) {
        SyntheticRom rom = generator_rom(0x068312);
        RoutineHarness h(rom);
        start_game(h.ram);
        generator(h.ram);
        h.ram.w32(flow::done_bits_b, bits);
        run<wave_generator_update>(own);
        bool fired = (bits & 0xFFFFFF) == 0xFFFFFF;
        EXPECT_EQ(h.ram.r16(own + slot::x), 400); // rides with the view
        EXPECT_EQ(h.ram.r16(own + slot::y), 700);
        EXPECT_EQ(h.ram.r16(own) == 0, fired) << std::hex << bits;
        uint32_t c = child(16, 0x35D0);
        EXPECT_EQ(c != 0, fired);
        if (c != 0) {
            EXPECT_EQ(h.ram.r8(c + slot::heading), 0);
            EXPECT_EQ(h.ram.r16(c + slot::x), 400);
        }
        EXPECT_EQ(sounds(), fired ? std::vector<uint8_t>{0x70} : std::vector<uint8_t>{});
    }
}

TEST_F(WaveTest, TheEdgeSpawnerNeedsTwelveFreeSlotsButMovesAndReloadsAnyway) {
    for (uint16_t free_slots : {11, 12}) {
        SyntheticRom rom = generator_rom(0x067FA8);
        RoutineHarness h(rom);
        generator(h.ram);
        put_grid(h.ram, 0, 0, 0);
        fill_pool(h.ram, 16 - free_slots);
        h.ram.w16(core::random_seed, 0);
        run<wave_generator_update>(own);
        EXPECT_EQ(h.ram.r16(own + 0x30), 8 + (0x9E29 & 7));
        if (free_slots == 11) {
            EXPECT_EQ(h.ram.r16(own + slot::x), 400);
            EXPECT_EQ(h.ram.r16(own + slot::y), 700);
        }
        uint32_t c = child(16, 0x30F0);
        EXPECT_EQ(c != 0, free_slots == 12) << free_slots;
        if (c != 0) {
            EXPECT_EQ(h.ram.r16(c + slot::state), 0x200);
        }
    }
}

TEST_F(WaveTest, EdgeTriesStepOutwardsAndABlockedSideIsMarked) {
    struct Case {
        bool sideways;
        uint8_t vblank;
        uint8_t mark32, mark33;
        int16_t step_x, step_y; // the outward step of each try, besides the spread
        uint8_t want32, want33;
    };
    const Case cases[] = {
        {false, 0x02, 0, 0, 0, 176, 0xFF, 0},  // plus side by the frame bit
        {false, 0x00, 0, 0, 0, -192, 0, 0xFF}, // minus side
        {true, 0x02, 0, 0, 144, 0, 0xFF, 0},
        {true, 0x02, 0xFF, 0, -144, 0, 0, 0xFF}, // plus blocked last time: minus first
        {true, 0x00, 0, 0xFF, 144, 0, 0xFF, 0},  // minus blocked last time: plus first
    };
    for (const Case& c : cases) {
        SyntheticRom rom = generator_rom(0x067FA8);
        RoutineHarness h(rom);
        generator(h.ram);
        put_grid(h.ram, 0x0001, 0, 0); // every cell blocked
        h.ram.w8(flow::side_spawn_mode, c.sideways ? 0xFF : 0);
        h.ram.w8(core::vblank_count + 1, c.vblank);
        h.ram.w8(own + 0x32, c.mark32);
        h.ram.w8(own + 0x33, c.mark33);
        h.ram.w16(core::random_seed, 0);
        run<wave_generator_update>(own);
        // Five random draws: the reload and four spreads.
        int spread = 0;
        for (int i = 2; i <= 5; ++i) spread += int((uint16_t(i * 0x9E29) & 0xFF)) - 128;
        int16_t want_x = int16_t(400 + 4 * c.step_x + (c.sideways ? 0 : spread));
        int16_t want_y = int16_t(700 + 4 * c.step_y + (c.sideways ? spread : 0));
        EXPECT_EQ(int16_t(h.ram.r16(own + slot::x)), want_x) << c.sideways << int(c.vblank);
        EXPECT_EQ(int16_t(h.ram.r16(own + slot::y)), want_y);
        EXPECT_EQ(h.ram.r8(own + 0x32), c.want32);
        EXPECT_EQ(h.ram.r8(own + 0x33), c.want33);
        EXPECT_EQ(children(16), 0u);
    }
}

// The edge spawner picks its side with tst.b $32(a0); bne.s, tst.b $33(a0); bne.s and
// btst #1,vblank_count+1 (20); beq.s, loads it into d7 (the plus side moveq #-1,d7 4 and bra.s
// past the minus side's moveq #0,d7 4), and each try steps out with a beq.s to the minus side.
// After four blocked tries (moveq #3,d6 4; dbf d6 10 three times and 14 at the end) tst.b d7 4
// and a beq.s to the minus side's mark choose the mark, each with its own rts.
// With every point beyond the grid window all four tries run the same path besides these
// branches and their arm's move (the y arm: bne.s 8, add.w d0,8(a0) 16, tst.b d7 4, addi.w
// #176 / subi.w #192,$C(a0) 20, bra.s to the probe 10; sideways: bne.s taken 10, add.w
// d0,$C(a0) 16, tst.b d7 4, addi.w / subi.w #144,8(a0) 20 and on the plus side bra.s past the
// minus move 10), written out below with the rest of the call.
TEST_F(WaveTest, TheEdgeSpawnerChargesItsSideTests) {
    ASSERT_EQ(m68k_registry_build(), nullptr);
    const M68kThunk step = m68k_registry_lookup(0x067FA8);
    ASSERT_NE(step, nullptr);
    struct Case {
        const char* what;
        uint8_t mark32, mark33, vblank, sideways;
        uint32_t side_tests; // the side pick, then the four tries' beq.s
        uint32_t arm;        // one try's arm
    };
    // The side's load into d7 and, after the tries, tst.b d7 and its beq.s to the mark.
    const uint32_t plus = (4 + 10) + (4 + 8), minus = 4 + (4 + 10);
    const uint32_t y_arm = 8 + 16 + 4 + 20 + 10;
    const Case cases[] = {
        {"plus marked", 0xFF, 0, 0x02, 0, (12 + 10) + minus + 4 * 10, y_arm},
        {"minus marked", 0, 0xFF, 0x00, 0, (12 + 8 + 12 + 10) + plus + 4 * 8, y_arm},
        {"frame bit set", 0, 0, 0x02, 0, (12 + 8 + 12 + 8 + 20 + 8) + plus + 4 * 8, y_arm},
        {"frame bit clear", 0, 0, 0x00, 0, (12 + 8 + 12 + 8 + 20 + 10) + minus + 4 * 10, y_arm},
        {"sideways, minus", 0xFF, 0, 0x02, 0xFF, (12 + 10) + minus + 4 * 10, 10 + 16 + 4 + 20},
        {"sideways, plus", 0, 0xFF, 0x00, 0xFF, (12 + 8 + 12 + 10) + plus + 4 * 8,
         10 + 16 + 4 + 20 + 10},
    };
    // One try past its side branch: jsr random_step 20 (move.w random_seed,d0 16; addi.w
    // #$9E29,d0 8; move.w d0,random_seed 16; rts 16); andi.w #$FF,d0 8; subi.w #$80,d0 8;
    // tst.b side_spawn_mode 16; (the arm and its beq.s); move.w 8(a0),d0 12; move.w
    // $C(a0),d1 12; jsr grid_test_at_object 20 (lea, move.w grid_ring_offset,d2, adda.w,
    // move.w grid_origin_x/y 12 + 16 + 8 + 16 + 16; bsr.w 18; move.w, sub.w, cmpi.w #512 4 + 4
    // + 8; bcc.s taken 10; rts 16; rts 16); tst.b d0 4; bne.s taken 10.
    const uint32_t one_try = (20 + 16 + 8 + 16 + 16) + (8 + 8) + 16 + (12 + 12) +
                             (20 + (12 + 16 + 8 + 16 + 16) + 18 + (4 + 4 + 8 + 10 + 16) + 16) +
                             (4 + 10);
    // The free-slot count of 16 free slots: lea spawn_record_table,a2 12; adda.w d0,a2 8; the
    // pool's descriptor (move.w 6(a2),d1 12; lsl.w #2,d1 10; lea, adda.w, moveq, move.b
    // 12 + 8 + 4 + 12; add.w d1,d1 4; lea pool_table,a3 12; adda.w d1,a3 8); move.w 4(a3), move.w
    // 6(a3), movea.l (a3),a1, moveq #0,d0 12 + 12 + 12 + 4; sixteen times tst.w (a1) 8, bne.s 8,
    // addq.l #1,d0 8, adda.w 8 with dbf 10 fifteen times and 14 at the end; rts 16.
    const uint32_t count_free = (12 + 8) + (12 + 10 + 12 + 8 + 4 + 12 + 4 + 12 + 8) +
                                (12 + 12 + 12 + 4) + 16 * (8 + 8 + 8 + 8) + 15 * 10 + 14 + 16;
    // tst.b script_end_flag 16; bne.s 8; tst.b event_running 16; bne.s 8; subq.w #1,$30(a0)
    // 16; bcc.s 8; jsr random_step 20 + 56; move.w d0,$30(a0) 12; andi.w #7,d0 8; addq.w #8,d0
    // 4; move.w view_centre_x,8(a0) 24; move.w view_centre_y,$C(a0) 24; move.w #$30F0,d0 8;
    // jsr count_free_spawn_slots 20; cmpi.b #12,d0 8; bcs.s 8; (the side); clr.w $32(a0) 16;
    // moveq #3,d6 4; the four tries with dbf d6; move.b #$FF,$32/$33(a0) 16; rts 16.
    const uint32_t rest = (16 + 8 + 16 + 8) + (16 + 8) + (20 + 56 + 12 + 8 + 4) + (24 + 24) +
                          (8 + 20 + count_free + 8 + 8) + 16 + 4 + 4 * one_try +
                          (3 * 10 + 14) + 16 + 16;
    // Sideways, the first try lies 144 from the view centre x 400: still left of the window.
    for (const Case& c : cases) {
        SyntheticRom rom = generator_rom(0x067FA8);
        RoutineHarness h(rom);
        generator(h.ram);
        put_grid(h.ram, 0, 2000, 0); // every point left of the window
        h.ram.w8(own + 0x32, c.mark32);
        h.ram.w8(own + 0x33, c.mark33);
        h.ram.w8(core::vblank_count + 1, c.vblank);
        h.ram.w16(core::random_seed, 0);
        h.ram.w8(flow::side_spawn_mode, c.sideways);
        M68kRegs regs{};
        regs.a[0] = own;
        h.mark();
        step(regs);
        EXPECT_EQ(children(16), 0u) << c.what;
        EXPECT_EQ(h.cycles(), rest + c.side_tests + 4 * c.arm) << c.what;
    }
}

// With its countdown run out, the edge spawner reloads it (8 + the random draw 0x9E29 & 7)
// and moves to the view centre, unless a flag holds it: then both stay.
TEST_F(WaveTest, TheEdgeSpawnerIdlesWhileTheScriptEndsOrAnEventRuns) {
    struct Case {
        const char* what;
        uint32_t flag; // 0: none set
        bool idles;
    };
    const Case cases[] = {
        {"no flag", 0, false},
        {"script end", flow::script_end_flag, true},
        {"event running", flow::event_running, true},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = generator_rom(0x067FA8);
        RoutineHarness h(rom);
        generator(h.ram);
        fill_pool(h.ram, 16); // no free slot: the spawner stays at the centre
        if (c.flag != 0) h.ram.w8(c.flag, 1);
        h.ram.w16(own + 0x30, 0);
        h.ram.w16(core::random_seed, 0);
        run<wave_generator_update>(own);
        EXPECT_EQ(h.ram.r16(own + 0x30), c.idles ? 0 : 9) << c.what;
        EXPECT_EQ(h.ram.r16(own + slot::x), c.idles ? 500 : 400) << c.what;
        EXPECT_EQ(h.ram.r16(own + slot::y), c.idles ? 600 : 700) << c.what;
    }
}

TEST_F(WaveTest, TimedSpawnerGatesFreeAtTheirLimits) {
    struct Case {
        uint32_t routine;
        uint16_t camera_x, camera_y;
        bool runs;
    };
    const Case cases[] = {
        {0x068A8A, 4704, 767, true},  {0x068A8A, 4704, 768, false}, {0x068A8A, 4703, 0, false},
        {0x06868E, 0, 927, true},     {0x06868E, 0, 928, false},    {0x0687C2, 0, 3519, true},
        {0x0687C2, 0, 3520, false},   {0x0686F4, 4480, 0, true},    {0x068736, 4479, 0, false},
        {0x0689DA, 4256, 0, true},    {0x0689DA, 4255, 0, false},   {0x068A24, 4703, 0, false},
        {0x06880C, 0, 0xFFFF, true},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = generator_rom(c.routine);
        RoutineHarness h(rom);
        generator(h.ram);
        h.ram.w16(camera::camera_x, c.camera_x);
        h.ram.w16(camera::camera_y, c.camera_y);
        run<wave_generator_update>(own);
        EXPECT_EQ(h.ram.r16(own) != 0, c.runs) << std::hex << c.routine << std::dec << " "
                                               << c.camera_x << "," << c.camera_y;
        EXPECT_EQ(children(16) != 0, c.runs); // a first run that passes its gate spawns
    }
}

TEST_F(WaveTest, TimedSpawnersSpawnOncePerPeriodWithTheirChildState) {
    struct Case {
        uint32_t routine;
        uint16_t record, child_state;
        int period;
        bool offset;
    };
    const Case cases[] = {
        {0x06868E, 0x36B0, 0x0004, 32, true},  {0x068778, 0x36C0, 0x003C, 16, false},
        {0x0688AE, 0x30F0, 0x0130, 32, false}, {0x068A24, 0x36B0, 0x0004, 32, true},
        {0x06880C, 0x30F0, 0x0138, 32, false}, {0x068842, 0x30F0, 0x013C, 32, false},
        {0x068878, 0x30F0, 0x0140, 32, false}, {0x0688E4, 0x30F0, 0x0134, 32, false},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = generator_rom(c.routine, 32);
        RoutineHarness h(rom);
        generator(h.ram);
        h.ram.w16(camera::camera_x, 4704);
        h.ram.w16(core::random_seed, 0);
        run<wave_generator_update>(own, c.period);
        EXPECT_EQ(children(32, c.record), 1u) << std::hex << c.routine;
        uint32_t first = child(32, c.record);
        EXPECT_EQ(h.ram.r16(first + slot::state), c.child_state);
        if (c.offset) {
            // y 160 below the view centre, x spread by (0x9E29 & 0x3F) - 32.
            EXPECT_EQ(h.ram.r16(first + slot::y), 700 + 160);
            EXPECT_EQ(int16_t(h.ram.r16(first + slot::x)), 400 + (0x9E29 & 0x3F) - 32);
        }
        run<wave_generator_update>(own);
        EXPECT_EQ(children(32, c.record), 2u);
    }
}

// The three random spawners wave at once, then reload 33 to 64 runs; 7 free slots, below
// their threshold of 8, skip the wave.
TEST_F(WaveTest, RandomPeriodsRunFrom33To64AndAThinPoolSkipsTheWave) {
    struct Case {
        uint32_t routine;
        uint16_t child_state;
        uint32_t taken;
    } cases[] = {{0x06891A, 0x010C, 9}, {0x06891A, 0x010C, 8}, {0x06895A, 0x0110, 9},
                 {0x06895A, 0x0110, 8}, {0x06899A, 0x0144, 9}, {0x06899A, 0x0144, 8}};
    for (const Case& c : cases) {
        SyntheticRom rom = generator_rom(c.routine, 16);
        RoutineHarness h(rom);
        SCOPED_TRACE(testing::Message() << std::hex << c.routine << " " << c.taken);
        generator(h.ram);
        h.ram.w16(core::random_seed, 0);
        fill_pool(h.ram, c.taken);
        run<wave_generator_update>(own);
        EXPECT_EQ(h.ram.r16(own + 0x30), 0x20 + (0x9E29 & 0x1F));
        EXPECT_EQ(children(16, 0x30F0), c.taken == 9 ? 0u : 1u);
        if (c.taken == 8) {
            EXPECT_EQ(h.ram.r16(child(16, 0x30F0) + slot::state), c.child_state);
        }
    }
}

TEST_F(WaveTest, TheHandlersOwnStates) {
    struct Case {
        uint32_t routine;
        bool frees;
        uint16_t state_after;
        uint8_t side_after;
    };
    const Case cases[] = {
        {0x067E7A, true, 0, 0},      {0x067E86, true, 0, 0xFF}, {0x067F9E, false, 4, 0x55},
        {0x067EBC, false, 0, 0x55},  {0x067EC8, false, 0, 0x55}, {0x0682F4, true, 0, 0x55},
        {0x06862A, true, 0, 0x55},   {0x06864E, true, 0, 0x55}, {0x067D04, false, 0, 0x55},
        {0x067E10, false, 0, 0x55}, // not one of the handler's routines: nothing
    };
    for (const Case& c : cases) {
        SyntheticRom rom = generator_rom(c.routine);
        RoutineHarness h(rom);
        generator(h.ram);
        h.ram.w8(flow::side_spawn_mode, 0x55);
        h.ram.w8(own + slot::cull_margin, 9);
        run<wave_generator_update>(own);
        EXPECT_EQ(h.ram.r16(own) == 0, c.frees) << std::hex << c.routine;
        EXPECT_EQ(h.ram.r16(own + slot::state), c.state_after);
        EXPECT_EQ(h.ram.r8(flow::side_spawn_mode), c.side_after);
        if (c.routine == 0x067F9E) {
            EXPECT_EQ(h.ram.r8(own + slot::cull_margin), 0);
        }
        if (c.routine == 0x067EBC || c.routine == 0x067EC8) {
            EXPECT_EQ(h.ram.r8(own + slot::sprite_attr), 0x20);
            // The draw key keeps the band of sprite_attr bit 5.
            EXPECT_EQ(h.ram.r16(own + slot::draw_key), c.routine == 0x067EBC ? 0x2FFF : 0x2000);
        }
    }
}

TEST_F(WaveTest, TheColourCycleStepsEverySecondRunThroughFiveLists) {
    SyntheticRom rom = generator_rom(0x067E14);
    RoutineHarness h(rom);
    generator(h.ram);
    std::vector<uint16_t> indices;
    for (int run_no = 1; run_no <= 12; ++run_no) {
        run<wave_generator_update>(own);
        indices.push_back(h.ram.r16(own + 0x32));
    }
    EXPECT_EQ(indices, (std::vector<uint16_t>{4, 4, 8, 8, 12, 12, 16, 16, 0, 0, 4, 4}));
    EXPECT_EQ(h.ram.r16(own), generator_id); // it never frees itself
}

TEST_F(WaveTest, TheColourTableSetUpReadsByStateAndEndsIn48) {
    SyntheticRom rom = family_rom();
    put_state(rom, table, 0x10, 0x068356);
    rom.put32(0x0683DA, 0x00071234);
    RoutineHarness h(rom);
    generator(h.ram, 0x10);
    run<wave_generator_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x48);
    EXPECT_EQ(h.ram.r32(own + 0x30), 0x00071234u);
}

// With bit 1 of the frame count set the cycle shows entry n of its ring of twelve through
// list 1 and entry n + 1 through list 2, the index wrapping at 24; with it clear, nothing.
TEST_F(WaveTest, TheColourTableCycleStepsItsRingOnAlternatePairsOfFrames) {
    struct Case {
        uint8_t frame;
        uint16_t index, next, first, second;
    } cases[] = {{0x02, 0, 2, 0x4010, 0x8011}, {0x07, 22, 0, 0x401B, 0x8010},
                 {0x01, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        SyntheticRom rom = generator_rom(0x0685E6);
        family_test::put_palette_lists(rom, {0x0041F4});
        for (uint32_t n = 0; n < 12; ++n) rom.put16(0x0B9000 + 2 * n, uint16_t(0x10 + n));
        RoutineHarness h(rom);
        SCOPED_TRACE(testing::Message() << int(c.frame) << " " << c.index);
        for (uint32_t a = 0x380A00; a < 0x380C00; a += 2) bus_write16(a, 0);
        generator(h.ram);
        h.ram.w32(own + 0x30, 0x0B9000);
        h.ram.w16(own + 0x34, c.index);
        h.ram.w8(core::vblank_count + 1, c.frame);
        run<wave_generator_update>(own);
        EXPECT_EQ(h.ram.r16(own + 0x34), c.next);
        if (c.first == 0) {
            EXPECT_EQ(bus_read32(0x380A00 + 4 * 0x10), 0u);
            EXPECT_EQ(bus_read32(0x380A00 + 4 * 0x11), 0u);
            continue;
        }
        EXPECT_TRUE(family_test::palette_hi_shows(c.first));
        EXPECT_TRUE(family_test::palette_hi_shows(c.second));
    }
}

TEST_F(WaveTest, TheColumnWaveStartsItsPhasesAndTheStepMovesEveryColumn) {
    SyntheticRom rom = generator_rom(0x068188);
    put_state(rom, table, 4, 0x0681D2);
    RoutineHarness h(rom);
    generator(h.ram);
    for (uint32_t i = 0; i < 32; ++i) {
        h.ram.w32(wave_row_offsets + 4 * i, 0x11110000);
        h.ram.w8(wave_row_phases + i, 0xFE);
    }
    h.ram.fill(text::column_wave_enables, 24, 1);
    run<wave_generator_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 4);
    EXPECT_EQ(h.ram.r32(wave_row_offsets), 0u);
    EXPECT_EQ(h.ram.r32(wave_row_offsets + 4 * 24), 0x11110000u); // 24-31 left alone
    EXPECT_EQ(h.ram.r8(wave_row_phases + 15), 0xF0);
    EXPECT_EQ(h.ram.r8(wave_row_phases + 16), 0x00);
    EXPECT_EQ(h.ram.r8(wave_row_phases + 23), 0x70);
    EXPECT_EQ(h.ram.r8(wave_row_phases + 24), 0xFE);
    EXPECT_EQ(h.ram.r8(text::column_wave_enables + 23), 0);
    EXPECT_NE(h.ram.r8(text::hud_job_request + 2) & 0x40, 0);
    run<wave_generator_update>(own);
    // Column 15: speed byte 88 (0x58: scale 5 halves the entry); phase 0xF0.
    EXPECT_EQ(h.ram.r32(wave_row_offsets + 4 * 15), x_of(0xF0) / 2 + 0x28000);
    EXPECT_EQ(h.ram.r8(wave_row_phases + 15), 0xF4);
    EXPECT_EQ(h.ram.r8(wave_row_phases + 24), 0x02); // 0xFE wraps to 0x02
}

// The flyer's start anchors it where it stands, takes its drift along direction +0x51 at
// speed 0x58 (half the entry), sets flag bit 4 and moves one state on.
TEST_F(WaveTest, TheFlyerStartAnchorsItAndSetsItsDrift) {
    SyntheticRom rom = generator_rom(0x067ED4);
    RoutineHarness h(rom);
    generator(h.ram);
    h.ram.w32(own + slot::x, (500u << 16) + 0x1234);
    h.ram.w32(own + slot::y, (600u << 16) + 0x5678);
    h.ram.w8(own + 0x51, 0x40);
    h.ram.w8(own + slot::flags, 0x01);
    run<wave_generator_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::state), 4);
    EXPECT_EQ(h.ram.r32(own + 0x38), (500u << 16) + 0x1234);
    EXPECT_EQ(h.ram.r32(own + 0x3C), (600u << 16) + 0x5678);
    EXPECT_EQ(h.ram.r32(own + 0x40), x_of(0x40) / 2);
    EXPECT_EQ(h.ram.r32(own + 0x44), y_of(0x40) / 2);
    EXPECT_EQ(h.ram.r8(own + slot::flags), 0x11);
}

// The blink shows the list 0x067E08 while bit 2 of the frame count is set, else 0x067E0E,
// and keeps its state.
TEST_F(WaveTest, TheBlinkSwapsItsTwoListsByBit2OfTheFrameCount) {
    struct Case {
        uint8_t frame;
        uint16_t shown, hidden;
    } cases[] = {{0x04, 0x4011, 0x4022}, {0x07, 0x4011, 0x4022}, {0x00, 0x4022, 0x4011},
                 {0x0B, 0x4022, 0x4011}};
    for (const Case& c : cases) {
        SyntheticRom rom = generator_rom(0x067DE6);
        family_test::put_palette_lists(rom, {0x00415E, 0x0041F4});
        rom.put16(0x067E08, 0x4011).put16(0x067E0A, 0);
        rom.put16(0x067E0E, 0x4022).put16(0x067E10, 0);
        RoutineHarness h(rom);
        SCOPED_TRACE(int(c.frame));
        for (uint32_t a = 0x380400; a < 0x380C00; a += 2) bus_write16(a, 0);
        generator(h.ram);
        h.ram.w8(core::vblank_count + 1, c.frame);
        run<wave_generator_update>(own);
        EXPECT_EQ(bus_read32(0x380400 + 4 * (c.shown & 0x7F)), 1u << 16 | (c.shown & 0x7F));
        EXPECT_EQ(bus_read32(0x380400 + 4 * (c.hidden & 0x7F)), 0u);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0);
    }
}

TEST_F(WaveTest, TheFlyerPicksItsListByTheNearestEighthAndClosesASixteenth) {
    struct Case {
        uint8_t direction;
        uint16_t list_code;
    };
    for (Case c :
         {Case{0x0F, 0x0A00}, Case{0x10, 0x0A01}, Case{0xEF, 0x0A07}, Case{0xF0, 0x0A00}}) {
        SyntheticRom rom = generator_rom(0x067EFE);
        for (uint32_t s = 0; s < 8; ++s) rom.put16(0x067F5E + 8 * s, uint16_t(0x0A00 + s));
        RoutineHarness h(rom);
        generator(h.ram);
        h.ram.w8(own + 0x51, c.direction);
        h.ram.w32(own + 0x38, 500u << 16);
        h.ram.w32(own + 0x3C, 600u << 16);
        h.ram.w32(own + slot::x, (500u << 16) + 16 * 0x1000);
        run<wave_generator_update>(own);
        EXPECT_EQ(h.ram.r16(own + slot::sprite_code), c.list_code) << std::hex << int(c.direction);
        EXPECT_EQ(h.ram.r16(own + 0x30), 2);
        // Speed byte 0x80: four times the entry of direction 2.
        uint32_t gx = 4 * x_of(2) - 16 * 0x1000;
        EXPECT_EQ(h.ram.r32(own + slot::vel_x), gx >> 4);
    }
}

// The flyer adds its drift longs to its anchor from a register (move.l $40(a0),d0; add.l
// d0,$38(a0)), so it takes as long with a drift beyond addq's range as with one inside it.
TEST_F(WaveTest, TheFlyerTakesTheSameTimeForAnyDrift) {
    ASSERT_EQ(m68k_registry_build(), nullptr);
    const M68kThunk fly = m68k_registry_lookup(0x067EFE);
    ASSERT_NE(fly, nullptr);
    for (uint32_t drift : {0x00000001u, 0x00018000u}) {
        SyntheticRom rom = generator_rom(0x067EFE);
        RoutineHarness h(rom);
        generator(h.ram);
        h.ram.w32(own + 0x38, 500u << 16);
        h.ram.w32(own + 0x3C, 600u << 16);
        h.ram.w32(own + 0x40, drift);
        h.ram.w32(own + 0x44, drift);
        M68kRegs regs{};
        regs.a[0] = own;
        h.mark();
        fly(regs);
        EXPECT_EQ(h.cycles(), 850u) << std::hex << drift;
        EXPECT_EQ(h.ram.r32(own + 0x38), (500u << 16) + drift);
    }
}

TEST_F(WaveTest, TheShortLivedSpriteIsFreedOnItsEighthRun) {
    SyntheticRom rom = generator_rom(0x068AE0);
    RoutineHarness h(rom);
    generator(h.ram);
    run<wave_generator_update>(own, 7);
    EXPECT_EQ(h.ram.r8(own + 0x30), 7);
    EXPECT_EQ(h.ram.r16(own), generator_id);
    run<wave_generator_update>(own);
    EXPECT_EQ(h.ram.r16(own), 0);
}

} // namespace
