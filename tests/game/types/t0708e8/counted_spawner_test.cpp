// The counted spawner 0x074E1C: its start and companions, the drive and brakes with their
// markers, the sprite steps, the counted releases with the extra one, the departure and exit.
#include "game/playfield/playfield.h"
#include "game/types/t01b998/t01b998.h"
#include "tests/game/types/service_calls.h"
#include "tests/game/types/t0708e8/exit_fixture.h"

using namespace t0708e8_test;

namespace {

constexpr uint16_t rear = 0x3C30, upper = 0x3C20, marker = 0x3C40;
constexpr uint16_t extra = 0x25D0, release = 0x25B0, spare = 0x3FB0;
// The releases live in group 7 (type 0x5C), the spare releases in group 8 (type 0x54).
constexpr uint16_t release_type = 0x5C, spare_type = 0x54;
constexpr uint32_t release_first = 0xFF0760, spare_first = 0xFF1360;
constexpr uint16_t carrier_x = 1000, carrier_y = 400;

FamilyRom spawner_rom() {
    FamilyRom rom;
    rom.table(0x074DF0, {0x074E3C, 0x074E84, 0x074EAA, 0x074ED6, 0x074EFA, 0x074F14, 0x074F30,
                         0x074F56, 0x074FCA, 0x074FF0, 0x075012});
    rom.record(rear).record(upper).record(marker);
    put_type(rom.rom, release_type, 0, 0, 0, 0x18, 0);
    put_pool(rom.rom, 0x18, release_first, 32, 0x60);
    put_type(rom.rom, spare_type, 0, 0, 0, 0x20, 0);
    put_pool(rom.rom, 0x20, spare_first, 20, 0x60);
    put_spawn_record(rom.rom, extra, 0, 0, release_type, extra, 0, 0, 0);
    put_spawn_record(rom.rom, release, 0, 0, release_type, release, 0, 0, 0);
    put_spawn_record(rom.rom, spare, 0, 0, spare_type, spare, 0, 0, 0);
    return rom;
}

uint32_t count_in(uint32_t first, uint32_t n, uint16_t type, uint16_t code) {
    uint32_t c = 0;
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t s = first + 0x60 * i;
        c += ram_read16(s) == type && ram_read16(s + slot::sprite_code) == code;
    }
    return c;
}
uint32_t releases(uint16_t code) { return count_in(release_first, 32, release_type, code); }
uint32_t spares() { return count_in(spare_first, 20, spare_type, spare); }

void put_carrier(uint16_t state_30 = 0) {
    put_object(object, 0, carrier_x, carrier_y);
    ram_write16(object + 0x30, state_30);
    ram_write16(object + slot::sprite_code, 0x11E0);
    ram_write16(camera::view_centre_x, carrier_x);
    ram_write16(camera::camera_x, 0);
    ram_write16(timed_event::event_time_left, 3);
    ram_write16(timed_event::event_trigger, 0);
}

uint16_t state_of() { return ram_read16(object + 0x30); }

// Calls until the state word leaves `state` (at most `limit`).
int run_state(uint16_t state, int limit = 1000) {
    int n = 0;
    while (state_of() == state && n < limit) {
        counted_spawner_c_update(object);
        ++n;
    }
    return n;
}

TEST(CarrierSpawner, WaitsSixtyFourCallsThenBringsBothCompanions) {
    FamilyRom rom = spawner_rom();
    FamilyTest t(rom);
    put_carrier();
    EXPECT_EQ(run_state(0), 64);
    uint32_t r = child_of(rear), u = child_of(upper);
    ASSERT_NE(r, 0u);
    ASSERT_NE(u, 0u);
    EXPECT_EQ(t.h.ram.r32(object + 0x48), r);
    EXPECT_EQ(t.h.ram.r32(object + 0x4C), u);
    EXPECT_EQ(t.h.ram.r32(r + 0x4C), object);
    EXPECT_EQ(t.h.ram.r32(u + 0x4C), object);
    EXPECT_EQ(t.h.ram.r16(r + slot::x), carrier_x - 48);
    EXPECT_EQ(t.h.ram.r16(u + slot::y), carrier_y - 80);
    EXPECT_EQ(t.h.ram.r32(object + slot::vel_x), 0x00040000u);
    EXPECT_EQ(t.h.ram.r32(r + slot::vel_x), 0x00040000u) << "the rear moves with the carrier";
    EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), carrier_y - 32);
}

// With one free slot the rear companion comes and goes again in the same call; once two slots
// are free both come, and no second rear companion is left behind.
TEST(CarrierSpawner, AStartWithoutASlotForTheUpperCompanionLeavesNoOrphan) {
    FamilyRom rom = spawner_rom();
    FamilyTest t(rom);
    put_carrier();
    t.h.ram.w16(object + slot::aux_word, 63);
    fill_child_pool();
    t.h.ram.w16(child_slot(5), 0);
    for (int n = 0; n < 3; ++n) {
        counted_spawner_c_update(object);
        EXPECT_EQ(state_of(), 0);
        EXPECT_EQ(children(rear), 0u) << n;
        EXPECT_EQ(t.h.ram.r16(child_slot(5)), 0) << "the slot is free again";
        EXPECT_EQ(t.h.ram.r32(object + 0x48), 0u);
    }
    t.h.ram.w16(child_slot(9), 0);
    counted_spawner_c_update(object);
    EXPECT_EQ(state_of(), 4);
    EXPECT_EQ(children(rear), 1u);
    EXPECT_EQ(children(upper), 1u);
    EXPECT_EQ(t.h.ram.r32(object + 0x48), child_of(rear));
}

// The start (0x074E3C) alone on its sixty-fourth call: addq.w #1,2(a0) 16, cmpi.w #64,2(a0) 16,
// blt.s 8; move.w #$3C30,d0 8, moveq #-48,d2 4, moveq #0,d3 4, jsr spawn_child_object_offset
// 20, beq.s (10 taken: rts 16, 102); move.l a1,$48(a0) 16, move.l a0,$4C(a1) 16; move.w
// #$3C20,d0 8, moveq #0,d2 4, moveq #-80,d3 4, jsr 20, beq.s (10 taken: rts 16, 178);
// move.l a0,$4C(a1) 16, move.l a1,$4C(a0) 16, move.w #4,$30(a0) 16, move.l #$40000,$28(a0)
// 24, rts 16: 248. The port's taking back of the rear companion when the upper one finds no
// slot is no instruction of the board's and charges nothing.
TEST(CarrierSpawner, TheStartTakesTheBoardsTimeWhicheverCompanionFindsNoSlot) {
    const struct {
        uint32_t free_slots;
        int64_t own;
    } cases[] = {{2, 248}, {1, 178}, {0, 102}};
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.free_slots);
        auto with_board = [&](auto run) {
            FamilyRom rom = spawner_rom();
            FamilyTest t(rom);
            put_carrier();
            t.h.ram.w16(object + slot::aux_word, 63);
            fill_child_pool();
            for (uint32_t i = 0; i < c.free_slots; ++i) t.h.ram.w16(child_slot(i), 0);
            run(t.h);
        };
        auto replay = [&](service_calls::Replay&) {
            uint32_t d0 = rear, d1 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
            spawn_child_object_offset(d0, d1, uint16_t(-48), 0, object, a1, a2, a3, z);
            EXPECT_EQ(z != 0, c.free_slots == 0);
            if (z != 0) return;
            d0 = upper;
            spawn_child_object_offset(d0, d1, 0, uint16_t(-80), object, a1, a2, a3, z);
            EXPECT_EQ(z != 0, c.free_slots == 1);
        };
        EXPECT_EQ(service_calls::own_cycles(with_board, 0x074E3C, object, replay), c.own);
    }
}

// The whole course from the drive: the marker at the view centre, braking 24 calls to 1.0,
// halting 32 calls to 0, backing off 65 calls below -1.0, settling 65 calls to rest, the
// sprite steps every 13 calls up to 0x11E4, the releases, 33 + 4 x 13 calls of steps down to
// 0x11E0, 64 calls of departure to 2.0 with one event_trigger, and the exit 320 right of the
// camera that frees all three.
TEST(CarrierSpawner, RunsItsCourseFromTheDriveToTheExit) {
    FamilyRom rom = spawner_rom();
    FamilyTest t(rom);
    put_carrier();
    run_state(0);
    uint32_t r = child_of(rear), u = child_of(upper);
    t.h.ram.w16(camera::view_centre_x, carrier_x + 1);
    EXPECT_EQ(run_state(4, 5), 5) << "not yet at the view centre";
    t.h.ram.w16(camera::view_centre_x, carrier_x);
    EXPECT_EQ(run_state(4), 1);
    EXPECT_EQ(children(marker), 1u);
    EXPECT_EQ(t.h.ram.r16(child_of(marker) + slot::x), carrier_x + 48);
    EXPECT_EQ(run_state(8), 24);
    EXPECT_EQ(t.h.ram.r32(object + slot::vel_x), 0x00010000u);
    EXPECT_EQ(children(marker), 2u);
    EXPECT_EQ(run_state(12), 32);
    EXPECT_EQ(t.h.ram.r32(object + slot::vel_x), 0u);
    EXPECT_EQ(children(marker), 3u);
    EXPECT_EQ(run_state(16), 65);
    EXPECT_EQ(t.h.ram.r32(object + slot::vel_x), 0xFFFEFC00u);
    EXPECT_EQ(run_state(20), 65);
    EXPECT_EQ(t.h.ram.r32(object + slot::vel_x), 0u);
    EXPECT_EQ(t.h.ram.r32(r + slot::vel_x), 0u);
    EXPECT_EQ(run_state(24), 65);
    EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x11E4);
    EXPECT_EQ(run_state(28), 64) << "the extra release, 30 counted ones, then the end step";
    EXPECT_EQ(releases(extra), 1u);
    EXPECT_EQ(releases(release), 30u);
    EXPECT_EQ(t.h.ram.r16(object + 0x36), 30);
    EXPECT_EQ(run_state(32), 33 + 4 * 13);
    EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x11E0);
    EXPECT_EQ(t.h.ram.r16(timed_event::event_trigger), 0);
    EXPECT_EQ(run_state(36), 64);
    EXPECT_EQ(t.h.ram.r32(object + slot::vel_x), 0x00020000u);
    EXPECT_EQ(t.h.ram.r16(timed_event::event_trigger), 0xFFFF);
    t.h.ram.w16(timed_event::event_trigger, 0);
    t.h.ram.w16(camera::camera_x, carrier_x - 319);
    counted_spawner_c_update(object);
    EXPECT_EQ(t.h.ram.r16(object), own_type) << "319 right of the camera";
    t.h.ram.w16(camera::camera_x, carrier_x - 320);
    counted_spawner_c_update(object);
    EXPECT_EQ(t.h.ram.r16(object), 0);
    EXPECT_EQ(t.h.ram.r16(r), 0);
    EXPECT_EQ(t.h.ram.r16(u), 0);
    EXPECT_EQ(t.h.ram.r16(timed_event::event_trigger), 0) << "set once";
}

// The extra 0x25D0 release comes only with 3 or more seconds left; the flag is set either way.
// Every release sits 16 left and 16 below the carrier with its words 48 and 4.
TEST(CarrierSpawner, ReleasesTheExtraChildOnlyWithThreeSecondsLeft) {
    for (int16_t seconds : {2, 3, 9, -1}) {
        FamilyRom rom = spawner_rom();
        FamilyTest t(rom);
        put_carrier(28);
        t.h.ram.w16(timed_event::event_time_left, uint16_t(seconds));
        int calls = run_state(28);
        bool with_extra = seconds >= 3;
        EXPECT_EQ(calls, with_extra ? 64 : 62) << seconds;
        EXPECT_EQ(releases(extra), with_extra ? 1u : 0u) << seconds;
        EXPECT_EQ(releases(release), 30u) << seconds;
        EXPECT_EQ(t.h.ram.r16(object + 0x50), 0xFFFF);
        EXPECT_EQ(t.h.ram.r16(object + 0x32), 32);
        for (uint32_t i = 0; i < 32; ++i) {
            uint32_t s = release_first + 0x60 * i;
            if (t.h.ram.r16(s) != release_type) continue;
            EXPECT_EQ(t.h.ram.r16(s + slot::x), carrier_x - 16);
            EXPECT_EQ(t.h.ram.r16(s + slot::y), carrier_y + 16);
            EXPECT_EQ(t.h.ram.r16(s + 0x48), 48);
            EXPECT_EQ(t.h.ram.r16(s + 0x4A), 4);
        }
    }
}

// With the release pool full the spare record takes its place; with both full the step still
// counts. An extra release that finds no slot is replaced by a counted one in the same step.
TEST(CarrierSpawner, FallsBackToTheSpareReleaseAndCountsStepsWithoutASlot) {
    FamilyRom rom = spawner_rom();
    FamilyTest t(rom);
    put_carrier(28);
    for (uint32_t i = 0; i < 32; ++i) t.h.ram.w16(release_first + 0x60 * i, release_type);
    for (uint32_t i = 0; i < 15; ++i) t.h.ram.w16(spare_first + 0x60 * i, spare_type);
    EXPECT_EQ(run_state(28), 62);
    EXPECT_EQ(spares(), 5u) << "five free spare slots";
    EXPECT_EQ(t.h.ram.r16(object + 0x36), 30) << "every step counted";
    EXPECT_EQ(releases(extra), 0u);
}

// The drive's view-centre test and the exit's camera test compare whole x words as signed
// words: x 0x7FF0 is right of a line at 0x8010 (-32752), though their difference is negative.
TEST(CarrierSpawner, TheDriveAndTheExitCompareWholeXAsSignedWords) {
    FamilyRom rom = spawner_rom();
    FamilyTest t(rom);
    put_carrier(4);
    t.h.ram.w16(object + slot::x, 0x7FF0);
    t.h.ram.w16(camera::view_centre_x, 0x8010);
    counted_spawner_c_update(object);
    EXPECT_EQ(state_of(), 8);
    EXPECT_EQ(children(marker), 1u);

    put_carrier(40);
    uint32_t r = child_slot(20), u = child_slot(21);
    put_object(r);
    put_object(u);
    t.h.ram.w32(object + 0x48, r);
    t.h.ram.w32(object + 0x4C, u);
    t.h.ram.w16(object + slot::x, 0x7FF0);
    t.h.ram.w16(camera::camera_x, uint16_t(0x8010 - 320));
    counted_spawner_c_update(object);
    EXPECT_EQ(t.h.ram.r16(object), 0);
    EXPECT_EQ(t.h.ram.r16(r), 0);
    EXPECT_EQ(t.h.ram.r16(u), 0);
}

// The step down compares the sprite code with 0x11DF as a signed word: 0x11DF and every code
// that reads as negative end the steps at 0x11E0 with state 36; 0x11E0 and the codes from
// 0x7FFF down to it step on.
TEST(CarrierSpawner, TheStepDownEndsAtSpriteCodesOfAtMost0x11DFAsSignedWords) {
    const struct {
        uint16_t code;  // before the step
        bool ends;
    } cases[] = {{0x11E1, false}, {0x11E0, true}, {0x0000, true},
                 {0x8000, false}, {0x8001, true}};
    for (const auto& c : cases) {
        FamilyRom rom = spawner_rom();
        FamilyTest t(rom);
        put_carrier(32);
        t.h.ram.w16(object + slot::sprite_code, c.code);
        t.h.ram.w16(object + 0x32, 0);
        counted_spawner_c_update(object);
        uint16_t stepped = uint16_t(c.code - 1);
        EXPECT_EQ(state_of(), c.ends ? 36 : 32) << std::hex << c.code;
        EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), c.ends ? 0x11E0 : stepped)
            << std::hex << c.code;
        EXPECT_EQ(t.h.ram.r16(object + 0x32), 12) << std::hex << c.code;
    }
}

} // namespace
