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

void run(Form form, const EaseCase& c) {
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
    switch (form) {
    case Form::ease_x: ease_to_target_x(d0, d1, d6, d7, obj, x); break;
    case Form::ease_y: ease_to_target_y(d0, d1, d6, d7, obj, x); break;
    case Form::steer_x: steer_toward_target_x(obj); break;
    case Form::steer_y: steer_toward_target_y(d0, d1, obj); break;
    }
    EXPECT_EQ(h.ram.r32(obj + pos), c.pos_after) << c.name;
    EXPECT_EQ(h.ram.r32(obj + vel), c.vel_after) << c.name;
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

} // namespace
