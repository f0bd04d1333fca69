// The falling dropper, the one-shot animation and the low-exit object: lines against the
// camera's top, retries on a full pool, the four-frame cycle and the end of the animation.
#include "tests/game/types/t062eb0/stage_fixture.h"

using namespace stage_test;

namespace {

constexpr uint32_t dropper_table = 0x064C64;
constexpr uint32_t oneshot_table = 0x064BFC;
constexpr uint32_t oneshot_list = 0x064BEC;

FamilyRom dropper_rom() {
    FamilyRom rom = stage_rom();
    rom.record(0x3220).record(0x2500);
    rom.state(dropper_table, 0, 0x064C8C).state(dropper_table, 4, 0x064CBA);
    rom.state(dropper_table, 8, 0x064CDC);
    return rom;
}

// The start sends the companion down from where the dropper stood and puts the dropper 80
// above the view, both falling at 4 per update; a full pool retries the next update.
TEST(FallingDropper, StartSendsTheCompanionAndRestartsAboveTheView) {
    FamilyRom rom = dropper_rom();
    FamilyTest t(rom);
    put_camera(0, 1000);
    put_object_at(object, 0x30, 0, 120, 1100);
    t.h.ram.w16(object + 0x20, 0x2500);
    fill_child_pool();
    object_064C70_update(object);
    EXPECT_EQ(t.h.ram.r16(object + 0x30), 0);
    EXPECT_EQ(t.h.ram.r16(object + slot::y), 1100);
    t.h.ram.w16(child_slot(0), 0);
    object_064C70_update(object);
    EXPECT_EQ(t.h.ram.r16(object + 0x30), 4);
    EXPECT_EQ(t.h.ram.r16(object + slot::y), 920);
    EXPECT_EQ(t.h.ram.r32(object + slot::vel_y), 0x00040000u);
    EXPECT_EQ(t.h.ram.r16(child_slot(0) + slot::y), 1100);
    EXPECT_EQ(t.h.ram.r32(child_slot(0) + slot::vel_y), 0x00040000u);
}

// The load drops at 240 below the view's top, not 239; a full pool keeps the dropper trying.
TEST(FallingDropper, DropsItsLoadAtTwoHundredFortyBelowTheTop) {
    FamilyRom rom = dropper_rom();
    FamilyTest t(rom);
    put_camera(0, 1000);
    put_object_at(object, 0x30, 4, 120, 1239);
    t.h.ram.w16(object + 0x20, 0x2500);
    object_064C70_update(object);
    EXPECT_EQ(children(0x2500), 0u);
    t.h.ram.w16(object + slot::y, 1240);
    fill_child_pool();
    object_064C70_update(object);
    EXPECT_EQ(t.h.ram.r16(object + 0x30), 4);
    t.h.ram.w16(child_slot(7), 0);
    object_064C70_update(object);
    EXPECT_EQ(t.h.ram.r16(child_slot(7) + slot::sprite_code), 0x2500);
    EXPECT_EQ(t.h.ram.r16(object + 0x30), 8);
}

// The frame code cycles 0x0DD0-0x0DD3 in every state, the idle one too; the draw key is 0.
TEST(FallingDropper, FourFramesCycleInEveryState) {
    FamilyRom rom = dropper_rom();
    FamilyTest t(rom);
    put_object_at(object, 0x30, 8, 120, 1240);
    t.h.ram.w16(object + slot::sprite_code, 0x0DD2);
    t.h.ram.w16(object + slot::draw_key, 0x0123);
    for (uint16_t e : {0x0DD3, 0x0DD0, 0x0DD1, 0x0DD2}) {
        object_064C70_update(object);
        EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), e);
    }
    EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 0);
}

// A list whose end mark sits at offset 2 shows the spawn's sprite for one update, then the
// blinking 0x08FF for seven updates before the slot is freed.
TEST(OneShotAnimation, PlaysItsListThenBlinksSevenUpdates) {
    struct Case {
        std::initializer_list<uint16_t> list; // from offset 2
        int updates_before_end;
    } cases[] = {{{0xFFFF}, 0}, {{0x0301, 0x0302, 0x8000}, 4}};
    for (const Case& c : cases) {
        FamilyRom rom = stage_rom();
        rom.state(oneshot_table, 0, 0x064C16).state(oneshot_table, 4, 0x064C50);
        uint32_t at = oneshot_list + 2;
        for (uint16_t w : c.list)
            rom.rom.put16(at, w), at += 2;
        FamilyTest t(rom);
        put_object_at(object, slot::state, 0, 100, 0x0345);
        t.h.ram.w16(object + slot::sprite_code, 0x0300);
        int n = 0;
        while (t.h.ram.r16(object + slot::sprite_code) != 0x08FF && n < 20) {
            object_064C04_update(object);
            ++n;
        }
        EXPECT_EQ(n, c.updates_before_end + 1);
        EXPECT_EQ(t.h.ram.r8(object + slot::spawn_param), 0x20);
        EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 0x0345);
        int shown = 1;
        while (t.h.ram.r16(object) != 0 && shown < 20) {
            object_064C04_update(object);
            ++shown;
        }
        EXPECT_EQ(shown, 8); // seven updates showing it, freed in the eighth
    }
}

// 288 below the view's top stays, 289 goes; the draw key is cleared in either case.
TEST(LowExitObject, LeavesMoreThanTwoHundredEightyEightBelowTheTop) {
    for (uint16_t below : {288, 289}) {
        FamilyRom rom = stage_rom();
        FamilyTest t(rom);
        put_camera(0, 500);
        put_object_at(object, slot::state, 0, 100, uint16_t(500 + below));
        t.h.ram.w16(object + slot::draw_key, 0x6ABC);
        object_064CDE_update(object);
        EXPECT_EQ(t.h.ram.r16(object) == 0, below == 289);
        EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 0);
    }
}

} // namespace
