// The stage camera script: the dispatcher's conditions and the writes of its steps, run through
// the dispatcher from planted script tables.
#include <algorithm>
#include <array>

#include "tests/game/flow/flow_fixture.h"

namespace {

using namespace flow_test;

// at() writes this both into the ROM table's address and into stage_script_base, and the
// dispatcher finds an entry from that base plus the step. If the two uses disagreed, a run would
// read a table the test had not planted.
constexpr uint32_t script_base = 0x00E456;

// A fixture around a one-entry script. A test plants a routine with at(), sets whatever further
// RAM words the step looks at, calls run_stage_script() once for each frame it wants, then reads
// the outcome through the short accessors. The RAM has to be set before the run, because a step
// acts on the camera, event and pool words as it finds them.
struct Script : Fixture {
    using Fixture::Fixture;
    // The script's entry at `step` names `routine`; the camera at whole (x, y).
    void at(uint32_t routine, uint16_t x = 0x100, uint16_t y = 0x100, uint16_t step = 0) {
        // Entries are 32-bit addresses, so the step is a byte offset and a multiple of 4: step 52
        // is index 52 / 4 = 13. With the default step 0, a step() that still reads 0 after a run
        // means the script did not move on.
        rom.put32(script_base + step, routine);
        h.ram.w32(flow::stage_script_base, script_base);
        h.ram.w16(flow::stage_script_step, step);
        // Camera positions are 16.16 fixed point: 0x100 is stored as 0x01000000, whole part in the
        // high word, fraction 0. Memory is big-endian, so r16() at the same address reads the
        // whole part.
        h.ram.w32(camera::camera_x, uint32_t(x) << 16);
        h.ram.w32(camera::camera_y, uint32_t(y) << 16);
    }
    uint16_t r16(uint32_t a) const { return h.ram.r16(a); }
    uint16_t step() const { return r16(flow::stage_script_step); }
    // The vertical request is one word in whole units, so up 2 reads as 2. The horizontal requests
    // are 32-bit with the whole part on top, so left 1 reads as 0x10000.
    uint16_t up() const { return r16(camera::scroll_request); }
    uint32_t right() const { return h.ram.r32(camera::scroll_request_right); }
    uint32_t left() const { return h.ram.r32(camera::scroll_request_left); }
    // Holds R, L, Y as three bits.
    int holds() const {
        // Any word but 0 counts as held, so a planted 0x1234 looks like a hold here; a test that
        // must tell it from 0xFFFF compares the raw words instead. Right and Y held give 4 | 1 =
        // 5.
        return (r16(camera::scroll_hold_right) ? 4 : 0) | (r16(camera::scroll_hold_left) ? 2 : 0) |
               (r16(camera::scroll_hold_y) ? 1 : 0);
    }
};
constexpr int R = 4, L = 2, Y = 1;

TEST(StageScript, RunsInGamesAndInTheDemoOnly) {
    struct Case {
        const char* what;
        uint16_t demo, game, freeze;
        bool runs;
    };
    // The rows fit one condition: in the demo the script runs whatever the other two words hold,
    // and outside it game_active must be set and object_freeze clear.
    const Case cases[] = {
        {"a game", 0, 0xFFFF, 0, true},
        {"a game with the objects frozen", 0, 0xFFFF, 0xFFFF, false},
        {"the demo, frozen", 0xFFFF, 0xFFFF, 0xFFFF, true},
        {"the demo while game_active is clear", 0xFFFF, 0, 0, true},
        {"the attract screens", 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        Script s;
        // This routine serves as the probe because it sets the end flag and holds R, L and Y
        // wherever the camera is, so a run that was let through is easy to see.
        s.at(0x00E8D0);
        s.h.ram.w16(core::demo_mode, c.demo);
        s.h.ram.w16(core::game_active, c.game);
        s.h.ram.w16(core::object_freeze, c.freeze);
        run_stage_script();
        EXPECT_EQ(s.h.ram.r8(flow::script_end_flag), c.runs ? 0xFF : 0) << c.what;
        EXPECT_EQ(s.holds(), c.runs ? R | L | Y : 0) << c.what;
    }
}

TEST(StageScript, StepOffsetSelectsTheEntry) {
    Script s;
    s.at(0x00F1D2, 0x100, 0x100, 52); // the fourteenth entry
    run_stage_script();
    // The next step is 84, not 56: a step names its successor outright instead of advancing by one
    // entry.
    EXPECT_EQ(s.step(), 84);
    EXPECT_EQ(s.h.ram.r8(flow::auto_scroll_mode), 128);
    EXPECT_EQ(sound_commands(), std::vector<uint8_t>{21});
    // Not a step routine: nothing, every frame.
    Script t;
    // Two bytes past a known routine. The dispatcher must ignore an address it has no step for,
    // and the second run shows that the first left nothing behind that would change this.
    t.at(0x00E8D2);
    run_stage_script();
    run_stage_script();
    EXPECT_EQ(t.h.ram.r8(flow::script_end_flag), 0);
    EXPECT_EQ(t.holds(), 0);
}

// Every address of every fixed step, run through the dispatcher: two addresses that share a
// routine perform the same writes. The holds start at 0x1234 so that a hold (0xFFFF), a free (0)
// and no write can be told apart.
TEST(StageScript, EveryFixedStepAddressPerformsItsWrites) {
    constexpr uint16_t H = 0xFFFF, F = 0x0000, N = 0x1234;
    struct Case {
        uint32_t address;
        uint16_t right, left, y;
        uint8_t end_flag;
        uint16_t timer, step;
        uint8_t auto_mode;
        std::vector<uint8_t> sounds;
    };
    // Rows with equal writes are separate addresses that behave alike, such as 0x00E8D0 and
    // 0x00F840. 0x00FEAE and 0x01002C expect no write to the listed words at all, and 0x00F1D2 is
    // the one row that moves the script on.
    const Case cases[] = {
        {0x00E8D0, H, H, H, 0xFF, 0x0100, 0, 0, {}},
        {0x00F840, H, H, H, 0xFF, 0x0100, 0, 0, {}},
        {0x00EC14, N, N, N, 0xFF, 0x0100, 0, 0, {}},
        {0x00F218, N, N, N, 0xFF, 0x0100, 0, 0, {}},
        {0x00ED8C, H, H, N, 0, 0x0100, 0, 0, {}},
        {0x00F280, H, H, H, 0, 0x0100, 0, 0, {}},
        {0x01001A, H, H, H, 0, 0x0100, 0, 0, {}},
        {0x00FA76, H, H, H, 0, 0x0100, 0, 0, {}},
        {0x00FD82, H, H, H, 0, 0x0100, 0, 0, {}},
        {0x00FFF2, H, H, H, 0, 0x0100, 0, 0, {}},
        {0x00FD66, H, H, H, 0, 0x7FFF, 0, 0, {}},
        {0x00EE64, F, F, H, 0, 0x0100, 0, 0, {}},
        {0x00F326, F, F, H, 0, 0x0100, 0, 0, {}},
        {0x00FEB0, H, H, F, 0, 0x0100, 0, 0, {}},
        {0x010006, H, H, F, 0, 0x0100, 0, 0, {}},
        {0x00FEAE, N, N, N, 0, 0x0100, 0, 0, {}},
        {0x01002C, N, N, N, 0, 0x0100, 0, 0, {}},
        {0x00F1D2, N, N, N, 0, 0x0100, 84, 128, {21}},
    };
    for (const Case& c : cases) {
        Script s;
        s.at(c.address);
        for (uint32_t hold :
             {camera::scroll_hold_right, camera::scroll_hold_left, camera::scroll_hold_y})
            s.h.ram.w16(hold, N);
        // The planted count makes a timer write visible: 0x00FD66 must turn it into 0x7FFF, and
        // the other rows must leave 0x0100 alone.
        s.h.ram.w16(flow::timer_frame_count, 0x0100);
        run_stage_script();
        EXPECT_EQ(s.r16(camera::scroll_hold_right), c.right) << std::hex << c.address;
        EXPECT_EQ(s.r16(camera::scroll_hold_left), c.left) << std::hex << c.address;
        EXPECT_EQ(s.r16(camera::scroll_hold_y), c.y) << std::hex << c.address;
        EXPECT_EQ(s.h.ram.r8(flow::script_end_flag), c.end_flag) << std::hex << c.address;
        EXPECT_EQ(s.r16(flow::timer_frame_count), c.timer) << std::hex << c.address;
        EXPECT_EQ(s.step(), c.step) << std::hex << c.address;
        EXPECT_EQ(s.h.ram.r8(flow::auto_scroll_mode), c.auto_mode) << std::hex << c.address;
        EXPECT_EQ(sound_commands(), c.sounds) << std::hex << c.address;
    }
}

TEST(StageScript, YGateRaisesItsSpeedBandByBand) {
    struct Case {
        uint16_t y;
        uint16_t up, step;
        int holds;
    };
    // 0x00E9C4: hold L, hold R, free Y; y >= 832 up 1, >= 928 up 2, >= 1024 hold Y, next 16.
    const Case cases[] = {
        {800, 0, 0, R | L}, {831, 0, 0, R | L},  {832, 1, 0, R | L},     {900, 1, 0, R | L},
        {928, 2, 0, R | L}, {1000, 2, 0, R | L}, {1024, 2, 16, R | L | Y}, {1500, 2, 16, R | L | Y},
    };
    for (const Case& c : cases) {
        Script s;
        s.at(0x00E9C4, 0x100, c.y);
        // Y starts held so that the free at the top of the step can be seen: at 800 the hold must
        // be gone, and at 1024 it must be set again, which works only if the hold comes after the
        // free.
        s.h.ram.w16(camera::scroll_hold_y, 0xFFFF);
        run_stage_script();
        EXPECT_EQ(s.up(), c.up) << c.y;
        EXPECT_EQ(s.step(), c.step) << c.y;
        EXPECT_EQ(s.holds(), c.holds) << c.y;
    }
}

TEST(StageScript, CentreOnXWalksToItsTarget) {
    struct Case {
        uint16_t x;
        uint32_t right, left;
        int holds;
        uint16_t step, limit_y;
    };
    // 0x00E68E: target 384; arrival next 12, limits Y 832, free Y.
    const Case cases[] = {
        {384, 0, 0, 0, 12, 832},
        {385, 0, 0x10000, R | Y, 0, 0x500},
        {500, 0, 0x10000, R | Y, 0, 0x500},
        {383, 0x10000, 0, L | Y, 0, 0x500},
    };
    for (const Case& c : cases) {
        Script s;
        s.at(0x00E68E, c.x);
        // 0x500 is 1280, different from the 832 that arrival writes, so a limit changed while the
        // camera is still walking would be noticed.
        s.h.ram.w16(camera::scroll_limit_y, 0x500);
        // Both requests start at speed 3. A 0 read back while walking therefore proves that the
        // step cleared that side, not that it was idle to begin with.
        s.h.ram.w32(camera::scroll_request_right, 0x00030000);
        s.h.ram.w32(camera::scroll_request_left, 0x00030000);
        run_stage_script();
        // Step 0 marks the cases still walking. Arrival writes no request, so the planted 3 is
        // still there, and the request columns of the 384 row are not compared.
        if (c.step == 0) {
            EXPECT_EQ(s.right(), c.right) << c.x;
            EXPECT_EQ(s.left(), c.left) << c.x;
        } else {
            EXPECT_EQ(s.right(), 0x00030000u) << c.x << ": no request on arrival";
        }
        EXPECT_EQ(s.holds(), c.holds) << c.x;
        EXPECT_EQ(s.step(), c.step) << c.x;
        EXPECT_EQ(s.r16(camera::scroll_limit_y), c.limit_y) << c.x;
    }
}

TEST(StageScript, CentringStepsGoOnAtTheirX) {
    struct Case {
        uint32_t routine;
        uint16_t target, step;
    };
    const Case cases[] = {
        {0x00F6DA, 4224, 92}, {0x00F798, 4224, 104}, {0x00F9CE, 5248, 28},
        {0x00FB40, 5248, 76}, {0x00FCC4, 5760, 76},
        {0x00E962, 1664, 12}, {0x00ECA2, 2944, 12}, {0x00F0A4, 3456, 64},
        {0x00F5A2, 4224, 68}, {0x00E7F0, 384, 32},  {0x00EB5E, 1296, 40},
        {0x00EECC, 2432, 88}, {0x00FF46, 6272, 12},
    };
    for (const Case& c : cases) {
        // Offset 0 must arrive and set the next step within the one call. Offset 40 must stay and
        // ask for left 1: 0x00F6DA, for example, starts at 4264 and has to head back to 4224.
        for (int16_t off : {0, 40}) { // at the target it goes on; right of it, it moves left
            Script s;
            s.at(c.routine, uint16_t(c.target + off), 0x100);
            run_stage_script();
            EXPECT_EQ(s.step(), off ? 0 : c.step) << std::hex << c.routine << " " << off;
            if (off) {
                EXPECT_EQ(s.left(), 0x10000u) << std::hex << c.routine;
            }
        }
    }
}

TEST(StageScript, CameraGatesGoOnPastTheirLastThreshold) {
    struct Case {
        uint32_t routine;
        uint16_t x, y;             // past the gate's last test
        uint16_t short_x, short_y; // before its first
        uint16_t step;
    };
    // A leftward gate has the larger x as its short position: 0x00F39A goes on at 4700 and stays
    // at 4800. The axis a gate does not test is parked at 0x100. A pair brackets the threshold
    // without fixing its exact value; for 0x00F39A the strict tests further down do that.
    const Case cases[] = {
        // Y gates.
        {0x00F33A, 0x100, 1216, 0x100, 1000, 16}, {0x00F4AA, 0x100, 560, 0x100, 300, 48},
        {0x00F604, 0x100, 1216, 0x100, 900, 72},  {0x00F674, 0x100, 1472, 0x100, 1200, 80},
        {0x00F802, 0x100, 3776, 0x100, 3500, 108}, {0x00F882, 0x100, 416, 0x100, 200, 4},
        {0x00F8EA, 0x100, 720, 0x100, 400, 12},   {0x00F952, 0x100, 896, 0x100, 600, 20},
        {0x00FA28, 0x100, 1216, 0x100, 900, 32},  {0x00FA8A, 0x100, 1520, 0x100, 1200, 40},
        {0x00FACA, 0x100, 1744, 0x100, 1500, 44}, {0x00FC4E, 0x100, 1744, 0x100, 1500, 68},
        {0x00FEC4, 0x100, 2044, 0x100, 1800, 4},
        {0x00E62A, 0x100, 512, 0x100, 300, 4},     {0x00E8EA, 0x100, 704, 0x100, 400, 4},
        {0x00EAFA, 0x100, 1664, 0x100, 1400, 32}, {0x00EE78, 0x100, 1696, 0x100, 1400, 32},
        {0x00F02E, 0x100, 1408, 0x100, 1200, 56}, {0x00ED04, 0x100, 896, 0x100, 600, 16},
        {0x00E6F0, 0x100, 832, 0x100, 600, 16},   {0x00E868, 0x100, 1408, 0x100, 1200, 40},
        {0x00E896, 0x100, 1472, 0x100, 1200, 44}, {0x00E766, 0x100, 1152, 0x100, 900, 24},
        {0x00F746, 0x100, 3456, 0x100, 3200, 96},
        // X gates: leftward, then rightward.
        {0x00F39A, 4700, 0x100, 4800, 0x100, 24}, {0x00F3C8, 4224, 0x100, 4400, 0x100, 116},
        {0x00F40C, 4480, 0x100, 4600, 0x100, 40}, {0x00F446, 4224, 0x100, 4400, 0x100, 44},
        {0x00FB9A, 5488, 0x100, 5400, 0x100, 56}, {0x00FBD0, 5776, 0x100, 5600, 0x100, 60},
        {0x00EA4E, 1296, 0x100, 1500, 0x100, 24}, {0x00F16E, 3200, 0x100, 3400, 0x100, 72},
        {0x00F1EA, 2944, 0x100, 3100, 0x100, 76}, {0x00EF20, 2688, 0x100, 2500, 0x100, 40},
        {0x00EF7E, 2944, 0x100, 2800, 0x100, 76}, {0x00EFAC, 3472, 0x100, 3300, 0x100, 52},
    };
    for (const Case& c : cases) {
        for (bool past : {true, false}) {
            Script s;
            s.at(c.routine, past ? c.x : c.short_x, past ? c.y : c.short_y);
            run_stage_script();
            // The step is the one thing compared here. Between its first and last threshold a gate
            // may already write requests, and the tests for single gates look at those.
            EXPECT_EQ(s.step(), past ? c.step : 0) << std::hex << c.routine << " " << past;
        }
    }
}

TEST(StageScript, GatesPastEveryThresholdCompleteInOneCall) {
    struct Case {
        uint32_t routine;
        uint16_t x, y;
        uint16_t up, step;
        int holds;
        uint16_t ev2;
    };
    // A camera already beyond several thresholds must not need a frame for each. One call works
    // through them all, and the last request written is the one that stays: 0x00F514 at y 2000
    // ends with up 2, never showing the up 1 that came before it.
    const Case cases[] = {
        {0x00F514, 0x100, 2000, 2, 60, Y, 0xFFFF},       // up 1, up 2, then ev2, hold Y, next 60
        {0x00FFA0, 0x100, 2400, 0, 16, R | L, 0},        // the last request is up 0
        {0x00EC1C, 0x100, 600, 1, 4, 0, 0},
        {0x00F294, 0x100, 600, 2, 12, 0, 0},
    };
    for (const Case& c : cases) {
        Script s;
        s.at(c.routine, c.x, c.y);
        run_stage_script();
        EXPECT_EQ(s.up(), c.up) << std::hex << c.routine;
        EXPECT_EQ(s.step(), c.step) << std::hex << c.routine;
        EXPECT_EQ(s.holds(), c.holds) << std::hex << c.routine;
        EXPECT_EQ(s.r16(flow::stage_event_word_2), c.ev2) << std::hex << c.routine;
    }
    // 0x00FFA0 also sets the end flag and plays sound 23, for which the table has no columns, so
    // it runs again in a fresh fixture.
    Script s;
    s.at(0x00FFA0, 0x100, 2400);
    run_stage_script();
    EXPECT_EQ(s.h.ram.r8(flow::script_end_flag), 0xFF);
    EXPECT_EQ(sound_commands(), std::vector<uint8_t>{23});
}

TEST(StageScript, StrictXTestsStopOneShortOfTheirValue) {
    struct Case {
        uint32_t routine;
        uint16_t x;
        uint32_t left, right;
        uint16_t step;
        uint8_t mode;
    };
    // The comparison is less than, not less than or equal, so a camera exactly on the value does
    // not pass. From 0x00F39A, 4717 goes on to step 24 with mode 132, while 4718 changes none of
    // the words compared. Loosening a test to include its value would fail the second case of its
    // pair.
    const Case cases[] = {
        // 0x00F39A: x < 4718 -> auto 132, next 24.
        {0x00F39A, 4717, 0, 0, 24, 132}, {0x00F39A, 4718, 0, 0, 0, 0},
        // 0x00F3C8: x < 4352 -> left 1.
        {0x00F3C8, 4351, 0x10000, 0, 0, 0}, {0x00F3C8, 4352, 0, 0, 0, 0},
        // 0x00EFAC: x < 3168 -> right 3.
        {0x00EFAC, 3167, 0, 0x30000, 0, 0}, {0x00EFAC, 3168, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Script s;
        s.at(c.routine, c.x, 0x100);
        run_stage_script();
        EXPECT_EQ(s.left(), c.left) << std::hex << c.routine << std::dec << " " << c.x;
        EXPECT_EQ(s.right(), c.right) << std::hex << c.routine << std::dec << " " << c.x;
        EXPECT_EQ(s.step(), c.step) << std::hex << c.routine << std::dec << " " << c.x;
        EXPECT_EQ(s.h.ram.r8(flow::auto_scroll_mode), c.mode)
            << std::hex << c.routine << std::dec << " " << c.x;
    }
}

TEST(StageScript, XGateWithADeadBand) {
    struct Case {
        uint16_t x;
        uint32_t left;
        uint16_t step;
    };
    // 0x00ED9A: x >= 2720 left 3; x <= 2528 left 1, then x <= 2416 the stop; nothing between.
    const Case cases[] = {
        {2800, 0x30000, 0}, {2720, 0x30000, 0}, {2600, 0, 0}, {2528, 0x10000, 0},
        {2416, 0x10000, 28},
    };
    for (const Case& c : cases) {
        Script s;
        s.at(0x00ED9A, c.x, 0x100);
        run_stage_script();
        EXPECT_EQ(s.left(), c.left) << c.x;
        EXPECT_EQ(s.step(), c.step) << c.x;
    }
}

TEST(StageScript, EventWaitsTakeTheirSignal) {
    struct Case {
        uint32_t routine;
        uint16_t step;
        uint16_t event_after;
    };
    // A step that clears the word uses the signal up. 0x00F65A and 0x00F85A do not, so a step
    // after them that reads the word finds it already set; adding a clear there would change what
    // that next step sees.
    const Case cases[] = {
        {0x00E928, 8, 0},      {0x00F220, 36, 0}, {0x00F256, 4, 0},
        {0x00EA14, 20, 0},     {0x00EACA, 28, 0}, {0x00F070, 60, 0},
        {0x00F65A, 76, 0x1234}, // advances and leaves the word set
        {0x00F85A, 76, 0x1234},
    };
    for (const Case& c : cases) {
        Script s;
        s.at(c.routine);
        run_stage_script();
        EXPECT_EQ(s.step(), 0) << std::hex << c.routine << ": waits";
        // Any word but 0 is a signal. The odd value also lets the last check tell a word left
        // alone from one rewritten as 0xFFFF.
        s.h.ram.w16(flow::stage_event_word, 0x1234);
        run_stage_script();
        EXPECT_EQ(s.step(), c.step) << std::hex << c.routine;
        EXPECT_EQ(s.r16(flow::stage_event_word), c.event_after) << std::hex << c.routine;
    }
    Script s;
    s.at(0x00F220);
    s.h.ram.w16(flow::stage_event_word, 1);
    run_stage_script();
    // The reversed pair, 2944 on the left and 2688 on the right, is the expected result. Sorting
    // or clamping the two limits on their way to RAM would break this step.
    EXPECT_EQ(s.r16(camera::scroll_limit_left), 2944) << "left limit above the right one";
    EXPECT_EQ(s.r16(camera::scroll_limit_right), 2688);
}

TEST(StageScript, FlagWaitsGoOnOnTheirFlag) {
    struct Case {
        uint32_t routine, flag;
        uint16_t step;
    };
    // The signal here is the flag named in the row, and the event word is not touched. 0x00EF5E
    // and 0x00F1AC wait on the same flag but lead to 44 and 80, so one cannot stand in for the
    // other.
    const Case cases[] = {
        {0x00EF5E, flow::blocker_destroyed_flag, 44},
        {0x00F1AC, flow::blocker_destroyed_flag, 80},
        {0x00F6B6, flow::cutscene_players_ready, 84},
    };
    for (const Case& c : cases) {
        Script s;
        s.at(c.routine);
        run_stage_script();
        EXPECT_EQ(s.step(), 0) << std::hex << c.routine << ": waits";
        s.h.ram.w16(c.flag, 0xFFFF);
        run_stage_script();
        EXPECT_EQ(s.step(), c.step) << std::hex << c.routine;
    }
}

TEST(StageScript, EventSpawnPlacesOneMarkerPerEvent) {
    // Two slots meet three events, so the loop covers both outcomes: events 1 and 2 take a slot
    // and clear the word, and event 3 must leave it set, or its marker would be lost for good.
    Script s(2);
    s.at(0x00E650);
    run_stage_script();
    EXPECT_TRUE(spawned_slots().empty());
    EXPECT_EQ(s.holds(), Y);
    for (int n = 1; n <= 3; ++n) {
        s.h.ram.w16(flow::stage_event_word, 0xFFFF);
        run_stage_script();
        size_t placed = spawned_slots().size();
        EXPECT_EQ(placed, size_t(n < 2 ? n : 2)) << n;
        // The third event finds the pool full: the event stays for the next frame.
        EXPECT_EQ(s.r16(flow::stage_event_word), n <= 2 ? 0 : 0xFFFF) << n;
    }
    // Both markers carry the same three values: a repeated event does not shift the spot or the
    // state.
    for (uint32_t m : spawned_slots()) {
        EXPECT_EQ(s.r16(m + slot::x), 512);
        EXPECT_EQ(s.r16(m + slot::y), 848);
        EXPECT_EQ(s.r16(m + slot::state), 8);
    }
    EXPECT_EQ(s.step(), 0) << "the players move the script on";
}

TEST(StageScript, EachEventSpawnPlacesItsMarker) {
    struct Case {
        uint32_t routine;
        uint16_t x, y, state;
    };
    const Case cases[] = {
        {0x00E724, 512, 1168, 20}, {0x00E7B2, 512, 1488, 28}, {0x00EC54, 3072, 928, 8},
    };
    for (const Case& c : cases) {
        Script s(2);
        s.at(c.routine);
        run_stage_script();
        EXPECT_TRUE(spawned_slots().empty()) << std::hex << c.routine << ": no event, no marker";
        s.h.ram.w16(flow::stage_event_word, 0xFFFF);
        run_stage_script();
        // Asserted rather than expected, because the next line indexes the list and an empty one
        // would be read out of bounds.
        ASSERT_EQ(spawned_slots().size(), 1u) << std::hex << c.routine;
        uint32_t m = spawned_slots()[0];
        EXPECT_EQ(s.r16(m + slot::x), c.x) << std::hex << c.routine;
        EXPECT_EQ(s.r16(m + slot::y), c.y) << std::hex << c.routine;
        EXPECT_EQ(s.r16(m + slot::state), c.state) << std::hex << c.routine;
        EXPECT_EQ(s.r16(flow::stage_event_word), 0) << std::hex << c.routine;
    }
}

TEST(StageScript, EveryEventWaitHoldsItsCameraAndMovesOnAtTheEvent) {
    struct Case {
        uint32_t routine;
        int holds; // held before the run: R and L
        uint16_t step;
    };
    const Case cases[] = {
        {0x00F220, R | L, 36},     {0x00F256, R | L | Y, 4}, {0x00F4E8, 0, 56},
        {0x00F8C0, Y, 8},          {0x00F928, Y, 16},
    };
    for (const Case& c : cases) {
        Script s;
        s.at(c.routine);
        // R and L start held and Y free. A row without R and L thus expects the waiting step to
        // free them, and a Y in a row was put there by the step. These writes happen on the
        // waiting frame, before any event.
        s.h.ram.w16(camera::scroll_hold_right, 0xFFFF);
        s.h.ram.w16(camera::scroll_hold_left, 0xFFFF);
        s.h.ram.w16(camera::scroll_limit_y, 0x1234);
        run_stage_script();
        EXPECT_EQ(s.holds(), c.holds) << std::hex << c.routine;
        EXPECT_EQ(s.step(), 0) << std::hex << c.routine << ": waits";
        // Only the top bit is set, so the wait must test the whole word; a test of the low byte
        // would miss this event.
        s.h.ram.w16(flow::stage_event_word, 0x8000);
        run_stage_script();
        EXPECT_EQ(s.step(), c.step) << std::hex << c.routine;
        EXPECT_EQ(s.r16(flow::stage_event_word), 0) << std::hex << c.routine;
        // Two rows do more when the event comes: 0x00F4E8 replaces the planted limit with 896, and
        // 0x00F220 starts auto scroll mode 136. The others must leave both words as they were.
        EXPECT_EQ(s.r16(camera::scroll_limit_y), c.routine == 0x00F4E8 ? 896 : 0x1234)
            << std::hex << c.routine;
        EXPECT_EQ(s.h.ram.r8(flow::auto_scroll_mode), c.routine == 0x00F220 ? 136 : 0)
            << std::hex << c.routine;
    }
}

TEST(StageScript, EveryEventSpawnPlacesItsOwnMarker) {
    struct Case {
        uint32_t routine;
        int holds; // held before the run: R and L
        uint16_t x, y, state;
    };
    // R and L are held beforehand, so a row of 0 means that the step frees both and leaves Y free,
    // and a row of Y means that it frees both and holds Y.
    const Case cases[] = {
        {0x00E650, Y, 512, 848, 8},    {0x00EB26, 0, 1424, 2000, 36},
        {0x00F56A, 0, 4352, 1215, 64}, {0x00F760, 0, 4352, 3776, 100},
        {0x00F990, Y, 5376, 1248, 24}, {0x00FB02, Y, 5376, 1968, 48},
        {0x00FC10, Y, 5888, 1535, 64}, {0x00FC86, Y, 5888, 1984, 72},
        {0x00FF08, Y, 6400, 2367, 8},
    };
    for (const Case& c : cases) {
        Script s;
        s.at(c.routine);
        s.h.ram.w16(camera::scroll_hold_right, 0xFFFF);
        s.h.ram.w16(camera::scroll_hold_left, 0xFFFF);
        run_stage_script();
        EXPECT_EQ(s.holds(), c.holds) << std::hex << c.routine;
        EXPECT_TRUE(spawned_slots().empty()) << std::hex << c.routine << ": no event, no marker";
        // The lowest bit alone must count as an event, the counterpart of the 0x8000 used for the
        // waits.
        s.h.ram.w16(flow::stage_event_word, 0x0001);
        run_stage_script();
        ASSERT_EQ(spawned_slots().size(), 1u) << std::hex << c.routine;
        uint32_t m = spawned_slots()[0];
        EXPECT_EQ(s.r16(m + slot::x), c.x) << std::hex << c.routine;
        EXPECT_EQ(s.r16(m + slot::y), c.y) << std::hex << c.routine;
        EXPECT_EQ(s.r16(m + slot::state), c.state) << std::hex << c.routine;
        EXPECT_EQ(s.r16(flow::stage_event_word), 0) << std::hex << c.routine;
        EXPECT_EQ(s.step(), 0) << std::hex << c.routine << ": the step stays current";
    }
}

TEST(StageScript, SpawnGatesRetryOrMoveOn) {
    // 0x00EE22 retries each frame without a slot; 0x00F106 moves on to 68 without the object.
    Script a(1);
    // A first word other than 0 marks the slot as taken. Writing 0 back later frees it without
    // having to run an object.
    a.h.ram.w16(pool_first, 0x44); // the pool's one slot is taken
    a.at(0x00EE22, 0x100, 1400);
    run_stage_script();
    EXPECT_EQ(a.step(), 0);
    a.h.ram.w16(pool_first, 0);
    run_stage_script();
    EXPECT_EQ(a.step(), 96) << "the next frame finds the slot";
    Script b(1);
    b.h.ram.w16(pool_first, 0x44);
    // For 0x00F106 the object is optional: past the gate it goes to 68 even with the pool full.
    // 0x00EE22 must stay put until it has its slot, so the two cannot share one spawn-and-advance
    // path.
    b.at(0x00F106, 0x100, 1700);
    run_stage_script();
    EXPECT_EQ(b.step(), 68);
    Script c(1);
    c.at(0x00EE22, 0x100, 1400);
    run_stage_script();
    EXPECT_EQ(c.step(), 96);
    ASSERT_EQ(spawned_slots().size(), 1u);
    EXPECT_EQ(c.r16(spawned_slots()[0] + slot::x), 2560);
    EXPECT_EQ(c.r16(spawned_slots()[0] + slot::y), 1663);
    // This step sets state 100 itself, whereas 0x00F106 below keeps the state that comes with the
    // spawn record.
    EXPECT_EQ(c.r16(spawned_slots()[0] + slot::state), 100);
    Script d(1);
    d.at(0x00F106, 0x100, 1700);
    run_stage_script();
    ASSERT_EQ(spawned_slots().size(), 1u);
    EXPECT_EQ(d.r16(spawned_slots()[0] + slot::state), 0x77) << "the record's own state";
}

TEST(StageScript, PinnedCameraSteps) {
    Script s;
    s.at(0x00ED4A, 0x100, 0x200);
    // The low word is the fraction, here one half. The step must write just the whole word: a
    // 32-bit write of 2944 would clear the 0x8000.
    s.h.ram.w16(camera::scroll_x + 2, 0x8000);
    run_stage_script();
    EXPECT_EQ(s.r16(camera::camera_x), 2944);
    EXPECT_EQ(s.r16(camera::scroll_x), 2944);
    EXPECT_EQ(s.r16(camera::scroll_x + 2), 0x8000) << "the fraction is kept";
    EXPECT_EQ(s.up(), 1);
    Script t;
    t.at(0x00FD66);
    run_stage_script();
    EXPECT_EQ(t.r16(flow::timer_frame_count), 0x7FFF);
}

// 0x00EBD6: free Y and up 1 every call; from y 1856 up 2, and once the gate is open hold Y,
// next 44 and sound 20, in that one call.
TEST(StageScript, GateStepWaitsForTheGateToOpen) {
    struct Case {
        const char* what;
        uint16_t y, gate;
        uint16_t up, step;
        int holds;
        std::vector<uint8_t> sounds;
    };
    // Height and gate are both needed. At 1855 an open gate changes nothing, and at 2400 a shut
    // one still keeps the script at step 0.
    const Case cases[] = {
        {"short of 1856, the gate open", 1855, 0xFFFF, 1, 0, R | L, {}},
        {"at 1856, the gate shut", 1856, 0, 2, 0, R | L, {}},
        {"far past, the gate shut", 2400, 0, 2, 0, R | L, {}},
        {"at 1856, the gate open", 1856, 0xFFFF, 2, 44, R | L | Y, {20}},
        {"past it, any gate word but 0", 1900, 0x0001, 2, 44, R | L | Y, {20}},
    };
    for (const Case& c : cases) {
        Script s;
        s.at(0x00EBD6, 0x100, c.y);
        // With all three held beforehand, a result of R | L shows that Y was freed and the sides
        // were left alone. On the completing call Y has to be held again after that free.
        for (uint32_t hold :
             {camera::scroll_hold_right, camera::scroll_hold_left, camera::scroll_hold_y})
            s.h.ram.w16(hold, 0xFFFF);
        s.h.ram.w16(flow::stage_gate_open, c.gate);
        run_stage_script();
        EXPECT_EQ(s.up(), c.up) << c.what;
        EXPECT_EQ(s.step(), c.step) << c.what;
        EXPECT_EQ(s.holds(), c.holds) << c.what;
        EXPECT_EQ(sound_commands(), c.sounds) << c.what;
    }
    // Shut, it asks up 2 every frame and plays nothing; the frame the gate opens it goes on.
    Script s;
    s.at(0x00EBD6, 0x100, 1856);
    for (int frame = 0; frame < 3; ++frame) {
        // Cleared before each run so that the 2 read afterwards was written in this frame and is
        // not left over from the last.
        s.h.ram.w16(camera::scroll_request, 0);
        run_stage_script();
        EXPECT_EQ(s.up(), 2) << frame;
        EXPECT_EQ(s.step(), 0) << frame;
    }
    // The sound belongs to the completing call. Sent while waiting, it would play again on each
    // frame the gate stays shut.
    EXPECT_TRUE(sound_commands().empty());
    s.h.ram.w16(flow::stage_gate_open, 0xFFFF);
    run_stage_script();
    EXPECT_EQ(s.step(), 44);
    EXPECT_EQ(sound_commands(), std::vector<uint8_t>{20});
}

// The objects of the pool as (x, y, state), in order.
std::vector<std::array<uint16_t, 3>> spawned_objects(const Script& s) {
    std::vector<std::array<uint16_t, 3>> out;
    for (uint32_t m : spawned_slots())
        out.push_back({s.r16(m + slot::x), s.r16(m + slot::y), s.r16(m + slot::state)});
    // Arrays compare by x, then y, then state. Sorting makes the result independent of which slot
    // an object was given.
    std::sort(out.begin(), out.end());
    return out;
}

// 0x00F2CE: free all; from y 992 the jump marker of step 120 at (4896, 1264), then next 124 and
// record 0x2980 at (4920, 1200) with its own state; without a slot for the marker, nothing.
TEST(StageScript, MarkerGatePlacesTheMarkerThenMovesOn) {
    struct Case {
        const char* what;
        uint16_t slots;
        bool taken; // the pool's first slot is taken
        uint16_t y, step;
        std::vector<std::array<uint16_t, 3>> objects;
    };
    const std::array<uint16_t, 3> marker{4896, 1264, 120}, second{4920, 1200, 0x77};
    // The order of the two spawns decides the one-slot row: the marker goes first and gets the
    // slot, the second object is dropped, and the script still moves to 124. With no slot for the
    // marker, neither object appears and the step stays 0.
    const Case cases[] = {
        {"short of 992", 2, false, 991, 0, {}},
        {"at 992", 2, false, 992, 124, {marker, second}},
        {"past it", 2, false, 1500, 124, {marker, second}},
        {"a slot for the marker only", 1, false, 992, 124, {marker}},
        {"no slot for the marker", 1, true, 992, 0, {}},
    };
    for (const Case& c : cases) {
        Script s(c.slots);
        if (c.taken) s.h.ram.w16(pool_first, 0x44);
        s.at(0x00F2CE, 0x100, c.y);
        for (uint32_t hold :
             {camera::scroll_hold_right, camera::scroll_hold_left, camera::scroll_hold_y})
            s.h.ram.w16(hold, 0xFFFF);
        run_stage_script();
        EXPECT_EQ(s.holds(), 0) << c.what;
        EXPECT_EQ(s.step(), c.step) << c.what;
        auto expected = c.objects;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(spawned_objects(s), expected) << c.what;
    }
    // Without a slot the gate is tried again each frame; the frame a slot is free it completes.
    Script s(1);
    s.h.ram.w16(pool_first, 0x44);
    s.at(0x00F2CE, 0x100, 992);
    run_stage_script();
    run_stage_script();
    EXPECT_EQ(s.step(), 0);
    s.h.ram.w16(pool_first, 0);
    run_stage_script();
    EXPECT_EQ(s.step(), 124);
    EXPECT_EQ(spawned_objects(s), (std::vector<std::array<uint16_t, 3>>{marker}));
}

// 0x00FD1E: free Y, hold R, hold L, up 1; from y 1920 up 2; from 2048 record 0x4190 where the
// record puts it (the view's centre plus its offsets) and next 80, with or without a slot.
TEST(StageScript, LastGateSpawnsItsRecordAndMovesOn) {
    struct Case {
        const char* what;
        bool taken; // the pool's one slot is taken
        uint16_t y, up, step;
        std::vector<std::array<uint16_t, 3>> objects;
    };
    // View centre (0x200, 0x1A0) plus the record's offsets (0x10, 0x20); the record's state.
    const std::array<uint16_t, 3> placed{0x210, 0x1C0, 0x77};
    // Both thresholds include their value, as 1919 against 1920 and 2047 against 2048 show. In the
    // last row the step still becomes 80: unlike the marker gate, this one does not let a full
    // pool hold the script back.
    const Case cases[] = {
        {"short of 1920", false, 1919, 1, 0, {}},
        {"at 1920", false, 1920, 2, 0, {}},
        {"short of 2048", false, 2047, 2, 0, {}},
        {"at 2048", false, 2048, 2, 80, {placed}},
        {"at 2048 without a slot", true, 2048, 2, 80, {}},
    };
    for (const Case& c : cases) {
        Script s(1);
        // The record must be in ROM before the run. Its offsets give 0x200 + 0x10 = 0x210 and
        // 0x1A0 + 0x20 = 0x1C0; the planted camera y of 2048 does not enter into the position.
        objects_test::put_spawn_record(s.rom, 0x4190, 0x10, 0x20, spawned_type, 0x100, 0, 0,
                                       0x77);
        if (c.taken) s.h.ram.w16(pool_first, 0x44);
        s.at(0x00FD1E, 0x100, c.y);
        // Y starts held, so ending with R | L takes all three writes: Y freed, right held, left
        // held.
        s.h.ram.w16(camera::scroll_hold_y, 0xFFFF);
        run_stage_script();
        EXPECT_EQ(s.up(), c.up) << c.what;
        EXPECT_EQ(s.step(), c.step) << c.what;
        EXPECT_EQ(s.holds(), R | L) << c.what;
        EXPECT_EQ(spawned_objects(s), c.objects) << c.what;
    }
}

} // namespace
