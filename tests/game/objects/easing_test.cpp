#include "tests/game/objects_fixture.h"

using namespace objects_test;

namespace {

constexpr uint32_t obj = 0xFEC740;
constexpr uint32_t target = 0x01000000;

struct EaseCase {
    const char* name;
    int32_t offset; // position - target
    uint32_t vel;
    uint32_t pos_after, vel_after;
};

enum class Form { ease_x, ease_y, steer_x, steer_y };

// The cycles of the pull.
uint64_t run(Form form, const EaseCase& c) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    bool on_y = form == Form::ease_y || form == Form::steer_y;
    uint32_t pos = on_y ? slot::y : slot::x;
    uint32_t vel = on_y ? slot::vel_y : slot::vel_x;
    uint32_t tgt = on_y ? slot::target_y : slot::target_x;
    h.ram.w32(obj + pos, target + uint32_t(c.offset));
    h.ram.w32(obj + vel, c.vel);
    h.ram.w32(obj + tgt, target);
    h.ram.w16(obj + slot::draw_key, 0x7777);
    uint32_t d0 = 0, d1 = 0, d6 = 0, d7 = 0, x = 0;
    h.mark();
    switch (form) {
    case Form::ease_x: ease_to_target_x(d0, d1, d6, d7, obj, x); break;
    case Form::ease_y: ease_to_target_y(d0, d1, d6, d7, obj, x); break;
    case Form::steer_x: steer_toward_target_x(obj); break;
    case Form::steer_y: steer_toward_target_y(d0, d1, obj); break;
    }
    EXPECT_EQ(h.ram.r32(obj + pos), c.pos_after) << c.name;
    EXPECT_EQ(h.ram.r32(obj + vel), c.vel_after) << c.name;
    return h.cycles();
}

TEST(ObjectsEasing, EaseSnapThresholds) {
    const EaseCase cases[] = {
        {"on target: nothing", 0, 0x00020000, target, 0x00020000},
        {"0x1000 below: snap", -0x1000, 0, target, 0},
        {"0x1000 above: halved", 0x1000, 0, target + 0x1000, 0xFFFFF000},
        {"0x4000 below: no snap", -0x4000, 0, target - 0x4000, 0x4000},
        {"0x3FFF below: snap", -0x3FFF, 0, target, 0},
        {"moving fast: halved", -0x1000, 0x00030000, target - 0x1000, 0x00019000},
    };
    for (const EaseCase& c : cases) {
        run(Form::ease_x, c);
        run(Form::ease_y, c);
    }
    // Halving -1: -1 - (-1 asr 1) = 0.
    run(Form::ease_x, {"half of -1", 1, 0x00000001, target + 1, 0});
}

TEST(ObjectsEasing, EaseSetsTheDrawKeyOnlyWhenItWorks) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    h.ram.w32(obj + slot::x, target);
    h.ram.w32(obj + slot::target_x, target);
    h.ram.w32(obj + slot::y, 0x01230000);
    h.ram.w16(obj + slot::draw_key, 0x7777);
    uint32_t d0 = 0, d1 = 0x5555, d6 = 0, d7 = 0, x = 0;
    ease_to_target_x(d0, d1, d6, d7, obj, x);
    EXPECT_EQ(h.ram.r16(obj + slot::draw_key), 0x7777);
    EXPECT_EQ(d0, target);
    EXPECT_EQ(d1, 0x5555u);
    h.ram.w32(obj + slot::x, target - 0x1000);
    ease_to_target_x(d0, d1, d6, d7, obj, x);
    EXPECT_EQ(h.ram.r16(obj + slot::draw_key), 0x0123);
    EXPECT_EQ(d0, 0x2000u); // the size of the doubled distance
}

TEST(ObjectsEasing, SteerSnapThresholds) {
    const EaseCase x_cases[] = {
        {"0x7FFF below: snap", -0x7FFF, 0, target, 0},
        {"0x8000 below: no snap", -0x8000, 0, target - 0x8000, 0x4000},
        {"on target keeps working", 0, 0x00020000, target, 0x00010000},
    };
    for (const EaseCase& c : x_cases) run(Form::steer_x, c);
    const EaseCase y_cases[] = {
        {"0xFFFF below: snap", -0xFFFF, 0, target, 0},
        {"0x10000 below: no snap", -0x10000, 0, target - 0x10000, 0x4000},
    };
    for (const EaseCase& c : y_cases) run(Form::steer_y, c);
}

// Each path of the four pulls on an object whose sprite_attr is 0. The ease: move.l $38(a0),d0
// 16, cmp.l 8(a0),d0 18 and beq.s (taken 10, then rts 16, on the target; else 8), sub.l 8(a0),d0
// 18, add.l d0,d0 8; the steer on x begins with movem.l d0-d1,-(sp) 24 and has no compare nor
// doubling, the steer on y has asr.l #1,d0 10 in place of the doubling. Then add.l d0,$28(a0)
// 24, move.w $28(a0),d1 12, bpl.s (taken 10; else 8 and neg.w d1 4), tst.w d1 4, bne.s (taken
// 10 to the halving; else 8, tst.l d0 4, bpl.s taken 10 or 8 and neg.l d0 6, cmpi.l #$8000,d0
// 14 and bcc.s, taken 10 to the halving, else 8 to the snap). The snap: move.l $38(a0),8(a0) 28,
// clr.l $28(a0) 24 and bra.s 10 over the halving; the halving: move.l $28(a0),d0 16, asr.l
// #1,d0 10, sub.l d0,$28(a0) 24. The ease ends in bsr.w 18 and set_draw_key_from_y 72 (move.w
// $0C(a0),d6 12, andi.w #$0FFF,d6 8, move.w $14(a0),d7 12, andi.w #$6000,d7 8, or.w d6,d7 4,
// move.w d7,$12(a0) 12, rts 16), the steer on x in movem.l (sp)+,d0-d1 28; each in rts 16.
TEST(ObjectsEasing, EachPathOfThePullsTakesItsInstructionsTime) {
    struct Case {
        Form form;
        EaseCase c;
        uint64_t cycles;
    };
    const Case cases[] = {
        // 16 + 18 + 10 + 16
        {Form::ease_x, {"on target", 0, 0x00020000, target, 0x00020000}, 60},
        // 16 + 18 + 8 + 18 + 8 + 24 + 12 + 10 + 4 + 8 + 4 + 10 + 14 + 8 + 52 + 10 + 18 + 72 + 16
        {Form::ease_x, {"a snap", -0x1000, 0, target, 0}, 330},
        // the same with bpl.s 8 and neg.l d0 6 for the distance from above
        {Form::ease_x, {"a snap from above", 0x1000, 0x5000, target, 0}, 334},
        // 104 + 10 + 4 + 8 + 4 + 10 + 14 + 10 + 50 + 18 + 72 + 16
        {Form::ease_x, {"too far to snap", -0x4000, 0, target - 0x4000, 0x4000}, 320},
        // 104 + 10 + 4 + 10 + 50 + 18 + 72 + 16
        {Form::ease_x, {"moving fast", -0x1000, 0x00030000, target - 0x1000, 0x00019000}, 284},
        // 104 + 8 + 4 + 4 + 10 + 50 + 18 + 72 + 16
        {Form::ease_x, {"moving back", 0x1000, 0, target + 0x1000, 0xFFFFF000}, 286},
        {Form::ease_y, {"on target", 0, 0x00020000, target, 0x00020000}, 60},
        {Form::ease_y, {"a snap", -0x1000, 0, target, 0}, 330},
        {Form::ease_y, {"too far to snap", -0x4000, 0, target - 0x4000, 0x4000}, 320},
        // 24 + 16 + 18 + 24 + 12 + 10 + 4 + 8 + 4 + 10 + 14 + 8 + 52 + 10 + 28 + 16
        {Form::steer_x, {"a snap", -0x7FFF, 0, target, 0}, 258},
        // 24 + 16 + 18 + 24 + 12 + 10 + 4 + 8 + 4 + 10 + 14 + 10 + 50 + 28 + 16
        {Form::steer_x, {"too far to snap", -0x8000, 0, target - 0x8000, 0x4000}, 248},
        // 24 + 16 + 18 + 24 + 12 + 10 + 4 + 10 + 50 + 28 + 16
        {Form::steer_x, {"moving", 0, 0x00020000, target, 0x00010000}, 212},
        // 16 + 18 + 10 + 24 + 12 + 10 + 4 + 8 + 4 + 10 + 14 + 8 + 52 + 10 + 16
        {Form::steer_y, {"a snap", -0xFFFF, 0, target, 0}, 216},
        // 16 + 18 + 10 + 24 + 12 + 10 + 4 + 8 + 4 + 10 + 14 + 10 + 50 + 16
        {Form::steer_y, {"too far to snap", -0x10000, 0, target - 0x10000, 0x4000}, 206},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.form));
        EXPECT_EQ(run(k.form, k.c), k.cycles) << k.c.name;
    }
}

} // namespace
