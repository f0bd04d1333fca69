// The round flow's steps that leave their flags to the caller's branch: the tests of work-RAM
// words and bytes, the camera script's compares and the results scene's final-scene compare,
// each read by the helper of its branch's mnemonic and charged as its instructions.
#include "game/flow/local.h"
#include "game/flow/results_steps.h"
#include "game/flow/script_ops.h"
#include "tests/game/flow/flow_fixture.h"

namespace {

using namespace flow_test;

constexpr uint32_t word_at = 0xFF8100;

// tst.w abs.l / tst.b abs.l 16, then Bcc.S: 10 taken, 8 not. A word of 0x0100 is not zero as
// a word; a byte of 0x80 is negative.
TEST(FlowTypedSteps, TestsOfWordsAndBytes) {
    struct Case {
        const char* what;
        bool word;
        uint16_t value;
        bool equal, minus;
    };
    const Case cases[] = {
        {"word 0", true, 0x0000, true, false},
        {"word 0x0100", true, 0x0100, false, false},
        {"word 0x8000", true, 0x8000, false, true},
        {"byte 0", false, 0x00, true, false},
        {"byte 0x80", false, 0x80, false, true},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = flow_rom();
        RoutineHarness h(rom);
        if (c.word)
            h.ram.w16(word_at, c.value);
        else
            h.ram.w8(word_at, uint8_t(c.value));
        auto test = [&] {
            return c.word ? flow_steps::test_word(word_at) : flow_steps::test_byte(word_at);
        };
        h.mark();
        EXPECT_EQ(beq_s(test()), c.equal) << c.what;
        EXPECT_EQ(h.cycles(), 16u + (c.equal ? 10 : 8)) << c.what;
        h.mark();
        EXPECT_EQ(bmi_s(test()), c.minus) << c.what;
        EXPECT_EQ(h.cycles(), 16u + (c.minus ? 10 : 8)) << c.what;
    }
}

// move.w camera,d0 16; cmpi.w #v,d0 8; then bmi.s, bpl.s or bgt.s (10 taken, 8 not), whose
// taken path is the false answer of each test: x_ge and y_ge take bmi.s below v, x_lt bpl.s
// from v up, x_le bgt.s above v. The compare is a signed word's.
TEST(FlowTypedSteps, CameraComparesReadTheirBranchesFlags) {
    struct Case {
        const char* what;
        uint16_t camera_x, camera_y;
        bool x_ge, x_lt, x_le, y_ge;
    };
    const Case cases[] = {
        {"below", 4999, 4999, false, true, true, false},
        {"at", 5000, 5000, true, false, true, true},
        {"above", 5001, 5001, true, false, false, true},
        {"negative", 0xFFF0, 0xFFF0, false, true, true, false},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = flow_rom();
        RoutineHarness h(rom);
        h.ram.w16(camera::camera_x, c.camera_x);
        h.ram.w16(camera::camera_y, c.camera_y);
        struct Row {
            const char* test;
            bool (*step)();
            bool want;
        };
        const Row rows[] = {
            {"x_ge", [] { return script::x_ge(5000); }, c.x_ge},
            {"x_lt", [] { return script::x_lt(5000); }, c.x_lt},
            {"x_le", [] { return script::x_le(5000); }, c.x_le},
            {"y_ge", [] { return script::y_ge(5000); }, c.y_ge},
        };
        for (const Row& row : rows) {
            h.mark();
            EXPECT_EQ(row.step(), row.want) << c.what << " " << row.test;
            EXPECT_EQ(h.cycles(), 16u + 8 + (row.want ? 8 : 10)) << c.what << " " << row.test;
        }
    }
}

// cmpi.w #$600,results_start_x 20; bne.s: taken (10) on every other scene, 8 on the final.
TEST(FlowTypedSteps, FinalSceneIsTheCompareOfItsStartX) {
    struct Case {
        uint16_t start_x;
        bool final_scene;
    };
    for (const Case& c : {Case{0x600, true}, Case{0x500, false}, Case{0x601, false}}) {
        SyntheticRom rom = flow_rom();
        RoutineHarness h(rom);
        h.ram.w16(flow::results_start_x, c.start_x);
        h.mark();
        EXPECT_EQ(results_steps::final_scene(), c.final_scene) << c.start_x;
        EXPECT_EQ(h.cycles(), 20u + (c.final_scene ? 8 : 10)) << c.start_x;
    }
}

} // namespace
