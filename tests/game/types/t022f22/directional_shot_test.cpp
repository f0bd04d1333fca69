// The directional shot run by the real group runner: its 40 frames of flight, or its impact
// when blocked.
#include "tests/game/types/t022f22/fixture.h"

using namespace t022f22_test;

namespace {

// Runs one directional shot in slot 0 through real runner frames and checks the slot's bytes after
// each stretch. DirectionalRom supplies the tables the handler reads, put_directional fills the
// slot, and the frames then move the phase byte at 0x38 from 0 (ready) to 1 (flight) and, when
// blocked, to 2 (impact). In ready and impact the byte at 0x3A picks the script step. The byte at
// 0x31 is a step's wait in the scripts and the lifetime in flight. Placing the object clears the
// slot, so a test plants its own bytes after that.
constexpr uint32_t shot = own_slot(0);

// ---------------------------------------------------------------------------------------------
// The directional shot 0x02568C.
// ---------------------------------------------------------------------------------------------

constexpr uint32_t dshot_phases = 0x0256A8;
constexpr uint32_t ready_script = 0x0256CE;
constexpr uint32_t impact_script = 0x0259D4;
constexpr uint32_t ready_sprites = 0x0257DA;
constexpr uint32_t impact_sprites = 0x025ABE;
constexpr uint32_t probe_table = 0x025716;
constexpr uint32_t flight_lists = 0x0258C8;
constexpr uint32_t shift_table = 0x025A20;
constexpr uint8_t direction = 5;

// Ready: probe set-up (wait 1), launch; impact: shift (wait 1), expire. Sprite lists of
// direction 5 with words 0x100 + i (ready) and 0x200 + i (impact).
struct DirectionalRom : FamilyRom {
    DirectionalRom() {
        entry(dshot_phases, 0, 0x0256B4);
        entry(dshot_phases, 1, 0x02589A);
        entry(dshot_phases, 2, 0x0259B0);
        entry(ready_script, 0, 0x0256E6);
        entry(ready_script, 1, 0x02574E);
        // Steps 2 to 7 only return, so a test can park the shot on one of them and see the sprite
        // choice alone.
        for (uint32_t s = 2; s < 8; ++s) entry(ready_script, s, nothing);
        entry(impact_script, 0, 0x0259EC);
        entry(impact_script, 1, 0x025A78);
        // Sprite tables hold one long per direction: the entry of direction 5 is at 0x0257DA + 4 x
        // 5 = 0x0257EE. No other direction is filled in here.
        entry(ready_sprites, direction, 0x070000);
        entry(impact_sprites, direction, 0x070100);
        for (uint16_t i = 0; i < 4; ++i) {
            rom.put16(0x070000 + 2 * i, uint16_t(0x100 + i));
            rom.put16(0x070100 + 2 * i, uint16_t(0x200 + i));
        }
        // The table keeps y before x while the slot keeps x before y; the unequal values 3 and -5
        // expose a copy that does not swap them.
        rom.put8(probe_table + 2 * direction, 3);    // y
        rom.put8(probe_table + 2 * direction + 1, 0xFB); // x: -5
        entry(flight_lists, direction, 0x070200);
        rom.put16(0x070200, 0x0300).put16(0x070202, 0x0301);
        // Two words per direction, so direction 5 starts at 0x025A20 + 20 = 0x025A34. 0xFFF8 is -8
        // as a signed word.
        rom.put16(shift_table + 4 * direction, 0xFFF8);   // dy -8
        rom.put16(shift_table + 4 * direction + 2, 12);  // dx +12
    }
};

// The cleared slot leaves phase and script step at 0, so the next frame runs the ready set-up.
uint32_t put_directional(FamilyTest& t) {
    uint32_t a = t.object(0, directional_shot_type);
    t.h.ram.w16(a + slot::x, 0x0100);
    t.h.ram.w16(a + slot::y, 0x0200);
    t.h.ram.w8(a + 0x46, direction);
    return a;
}

TEST(DirectionalShot, ReadySetsTheProbeYThenXAndLaunchesWithFortyFramesOfFlight) {
    DirectionalRom r;
    FamilyTest t(r);
    put_directional(t);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(shot + slot::step_xy), 0xFB) << "x from the second byte";
    EXPECT_EQ(t.h.ram.r8(shot + slot::step_xy + 1), 3) << "y from the first byte";
    EXPECT_EQ(t.h.ram.r16(shot + slot::sprite_code), 0x100);
    t.frame();
    EXPECT_EQ(t.h.ram.r8(shot + 0x38), 1);
    EXPECT_EQ(t.h.ram.r8(shot + 0x31), 0x28);
    EXPECT_EQ(t.h.ram.r8(shot + slot::flags), 0x64);
    EXPECT_EQ(t.h.ram.r8(shot + slot::sprite_attr), 0x0F);
    // The launch frame only loads 0x28 = 40. Each later frame takes one off, so 39 frames leave 1
    // and the next one reaches 0.
    t.frames(39);
    EXPECT_NE(t.h.ram.r16(shot), 0) << "39 flight frames";
    EXPECT_EQ(t.h.ram.r8(shot + 0x31), 1);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(shot), 0) << "freed in the 40th";
}

TEST(DirectionalShot, ABlockedProbeStopsItAndTheImpactShiftsItOnceThenEnds) {
    DirectionalRom r;
    FamilyTest t(r);
    put_directional(t);
    t.frames(2);
    // Planted between the launch and the first flight frame, so the first flight run already meets
    // the block.
    t.h.ram.w8(shot + 0x1F, 0x11); // the first probe was blocked
    t.frame();
    EXPECT_EQ(t.h.ram.r8(shot + 0x38), 2);
    EXPECT_EQ(t.h.ram.r8(shot + 0x3A), 0);
    EXPECT_EQ(t.h.ram.r32(shot + slot::vel_x), 0u);
    EXPECT_EQ(t.h.ram.r32(shot + slot::vel_y), 0u);
    EXPECT_EQ(t.h.ram.r16(shot + slot::anim_timer), 0);
    EXPECT_EQ(t.h.ram.r8(shot + 0x31), 0x27) << "one lifetime count";
    t.frame();
    EXPECT_EQ(t.h.ram.r16(shot + slot::sprite_code), 0x200);
    // 0x0200 - 8 = 0x01F8, and for x 0x0100 + 12 = 0x010C.
    EXPECT_EQ(t.h.ram.r16(shot + slot::y), 0x01F8);
    EXPECT_EQ(t.h.ram.r16(shot + slot::x), 0x010C);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(shot), 0);
    // Freeing clears the type word but leaves x readable, so a second shift would show here as
    // 0x0118.
    EXPECT_EQ(t.h.ram.r16(shot + slot::x), 0x010C) << "shifted once";
}

TEST(DirectionalShot, ReadySpriteChangesEverySecondStep) {
    DirectionalRom r;
    FamilyTest t(r);
    // The list index is the step halved: steps 4 and 5 give word 2, steps 6 and 7 give word 3.
    const uint16_t expected[] = {0x102, 0x102, 0x103, 0x103};
    for (uint8_t s = 4; s < 8; ++s) {
        put_directional(t);
        t.h.ram.w8(shot + 0x3A, s);
        t.frame();
        EXPECT_EQ(t.h.ram.r16(shot + slot::sprite_code), expected[s - 4]) << int(s);
        EXPECT_EQ(t.h.ram.r8(shot + 0x3A), s) << "an empty step";
    }
}

// The wait steps of both scripts, planted at step 2: a set-up makes the wait 1 and steps on; a
// wait step counts down and steps on when it reaches 0 (from 0 it wraps to 255); an empty step
// changes neither.
TEST(DirectionalShot, TheWaitStepsOfBothScriptsCountTheirWaitAndStepOn) {
    struct Case {
        const char* what;
        uint8_t phase;
        uint32_t routine;
        // The wait at 0x31 before the single frame; the two wanted values are read after it. The
        // step starts at 2, so a wanted 3 means it stepped on.
        uint8_t wait;
        uint8_t want_wait, want_step;
    };
    const Case cases[] = {
        {"ready set-up", 0, 0x025700, 9, 1, 3},
        {"ready wait", 0, 0x025736, 3, 2, 2},
        {"ready wait ending", 0, 0x025736, 1, 0, 3},
        {"ready wait from 0", 0, 0x025736, 0, 255, 2},
        {"ready empty step", 0, nothing, 3, 3, 2},
        {"impact set-up", 2, 0x025A0A, 9, 1, 3},
        {"impact wait", 2, 0x025A60, 3, 2, 2},
        {"impact wait ending", 2, 0x025A60, 1, 0, 3},
        {"impact wait from 0", 2, 0x025A60, 0, 255, 2},
        {"impact empty step", 2, nothing, 3, 3, 2},
    };
    for (const Case& c : cases) {
        DirectionalRom r;
        // Replaces step 2 before the test object is built from the image. The impact script has
        // entries for steps 0 and 1 only, so its cases depend on this line.
        r.entry(c.phase == 0 ? ready_script : impact_script, 2, c.routine);
        FamilyTest t(r);
        put_directional(t);
        t.h.ram.w8(shot + 0x38, c.phase);
        t.h.ram.w8(shot + 0x3A, 2);
        t.h.ram.w8(shot + 0x31, c.wait);
        t.frame();
        EXPECT_EQ(t.h.ram.r8(shot + 0x31), c.want_wait) << c.what;
        EXPECT_EQ(t.h.ram.r8(shot + 0x3A), c.want_step) << c.what;
        // Neither a set-up nor a wait may change the phase; only the step moves.
        EXPECT_EQ(t.h.ram.r8(shot + 0x38), c.phase) << c.what;
        EXPECT_NE(t.h.ram.r16(shot), 0) << c.what;
    }
}

} // namespace
