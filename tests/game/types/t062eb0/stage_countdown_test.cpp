// The stage countdown 0x0660CE and its pair trigger 0x06640E on planted state tables: the ten
// seconds, the cancel, the run-out, the spawn lists with their tile block and release signal,
// the final spawns and the trigger's camera test.
#include "tests/game/types/service_calls.h"
#include "tests/game/types/t062eb0/fixture.h"

using namespace family_test;

namespace {

constexpr uint32_t controller_table = 0x0660B2;
constexpr uint32_t trigger_table = 0x0663FE;
constexpr uint32_t list_a_records = 0x066182, list_a_positions = 0x0661FE;
constexpr uint32_t list_b_records = 0x066164, list_b_positions = 0x0661C6;
constexpr uint16_t countdown = 4, list_a = 8, arm = 12, pair = 16, single = 20, list_b = 24;
constexpr uint16_t final_record = 0x3880, trigger_record = 0x2980;

FamilyRom countdown_rom() {
    FamilyRom r = family_rom({final_record, trigger_record, 0x2000, 0x2010});
    put_states(r, controller_table,
               {0x0660DC, 0x06610A, 0x06627E, 0x0662EA, 0x066300, 0x066364, 0x0663A2});
    put_states(r, trigger_table, {0x06641C, 0x06642C, 0x066444, 0x066466});
    put_tile_block(r, 0x140, 0x4321);
    return r;
}

// A list of `count` entries of record 0x2000 (0x2010 at odd entries) at x 1000 + n, y 500 + n,
// then the end marker.
void put_list(FamilyRom& r, uint32_t records, uint32_t positions, uint16_t count) {
    for (uint16_t n = 0; n < count; ++n) {
        r.rom.put16(records + 2 * n, n % 2 ? 0x2010 : 0x2000);
        r.rom.put32(positions + 4 * n, uint32_t(1000 + n) << 16 | uint32_t(500 + n));
    }
    r.rom.put16(records + 2 * count, 0xFFFF);
}

void run(int updates) {
    for (int k = 0; k < updates; ++k)
        stage_flags_object_update(object);
}

uint16_t word(uint32_t a) {
    return RamView().r16(a);
}

// Live objects of group 6 at one of the two places of the final spawns.
uint32_t final_objects() {
    uint32_t n = 0;
    for (uint32_t i = 0; i < 32; ++i) {
        uint32_t s = child_slot(i);
        n += word(s) == child_type && (word(s + slot::y) == 575 || word(s + slot::y) == 400);
    }
    return n;
}

TEST(StageCountdown, StartShowsTenSecondsAndKeepsOtherHudRequests) {
    FamilyRom rom = countdown_rom();
    FamilyTest t(rom);
    put_object(object, 0);
    t.h.ram.w16(flow::countdown_expired_flag, 0xFFFF);
    t.h.ram.w16(text::hud_job_request, 0x0201);
    run(1);
    EXPECT_EQ(word(flow::countdown_expired_flag), 0);
    EXPECT_EQ(word(text::event_seconds), 10);
    EXPECT_EQ(word(flow::event_tick), 58);
    EXPECT_EQ(word(flow::event_running), 0xFFFF);
    EXPECT_EQ(word(text::hud_job_request), 0x0211);
    EXPECT_EQ(word(object + slot::state), countdown);
}

// A cancel set before the first countdown update acts at once, the seconds still at 10, and
// forgets a pair request raised before it.
TEST(StageCountdown, CancelSetAtTheStartActsAtOnce) {
    FamilyRom rom = countdown_rom();
    FamilyTest t(rom);
    put_object(object, 0);
    t.h.ram.w16(flow::countdown_cancel_flag, 0xFFFF);
    t.h.ram.w16(flow::pair_spawn_request, 0xFFFF);
    run(2);
    EXPECT_EQ(word(object + slot::state), list_a);
    EXPECT_EQ(word(text::event_seconds), 10);
    EXPECT_EQ(word(flow::event_tick), 58);
    EXPECT_EQ(word(text::hud_job_request), 0xD700);
    EXPECT_EQ(word(object + 0x32), 56);
    EXPECT_EQ(word(flow::pair_spawn_request), 0);
    EXPECT_EQ(word(flow::countdown_expired_flag), 0);
}

// Seconds of 59 updates: 9 on the 59th, 0 on the 590th, -1 and the run-out on the 649th. The
// run-out leaves a pair request alone.
TEST(StageCountdown, RunsOutOnItsSixHundredFortyNinthUpdate) {
    FamilyRom rom = countdown_rom();
    FamilyTest t(rom);
    put_object(object, 0);
    run(1);
    t.h.ram.w16(flow::pair_spawn_request, 0xFFFF);
    run(58);
    EXPECT_EQ(word(text::event_seconds), 10);
    run(1);
    EXPECT_EQ(word(text::event_seconds), 9);
    run(590 - 59);
    EXPECT_EQ(word(text::event_seconds), 0);
    run(648 - 590);
    EXPECT_EQ(word(object + slot::state), countdown);
    EXPECT_EQ(word(flow::countdown_expired_flag), 0);
    EXPECT_EQ(word(text::hud_job_request), 0x0010);
    run(1);
    EXPECT_EQ(word(text::event_seconds), 0xFFFF);
    EXPECT_EQ(word(flow::event_tick), 58);
    EXPECT_EQ(word(object + slot::state), list_b);
    EXPECT_EQ(word(flow::countdown_expired_flag), 0xFFFF);
    EXPECT_EQ(word(text::hud_job_request), 0xD700);
    EXPECT_EQ(word(object + 0x32), 56);
    EXPECT_EQ(word(flow::pair_spawn_request), 0xFFFF);
}

// List A of 20 entries: the first on the 57th update, then every third; each at its world
// position; the release signal at the 17th entry; the end marker at index 40 still draws the
// tile block.
TEST(StageCountdown, ListASpawnsEveryThirdUpdateAtItsPositions) {
    FamilyRom rom = countdown_rom();
    put_list(rom, list_a_records, list_a_positions, 20);
    FamilyTest t(rom);
    put_object(object, list_a);
    t.h.ram.w16(object + 0x32, 56);
    t.h.ram.w16(flow::event_running, 0xFFFF);
    run(56);
    EXPECT_EQ(children(0x2000), 0u);
    run(1);
    ASSERT_EQ(children(0x2000), 1u);
    uint32_t first = child_of(0x2000);
    EXPECT_EQ(word(first + slot::x), 1000);
    EXPECT_EQ(word(first + slot::y), 500);
    EXPECT_EQ(word(object + 0x30), 2);
    run(2);
    EXPECT_EQ(children(0x2010), 0u);
    run(1);
    ASSERT_EQ(children(0x2010), 1u);
    EXPECT_EQ(word(child_of(0x2010) + slot::x), 1001);
    EXPECT_EQ(word(child_of(0x2010) + slot::y), 501);
    run(3 * 14);
    EXPECT_EQ(word(object + 0x30), 32);
    EXPECT_EQ(word(stage_countdown::piece_release_signal), 0);
    run(3);
    EXPECT_EQ(word(stage_countdown::piece_release_signal), 0xFFFF);
    run(3 * 3);
    EXPECT_EQ(children(0x2000) + children(0x2010), 20u);
    EXPECT_EQ(word(object + slot::state), list_a);
    EXPECT_EQ(bus_read16(0x202000), 0);
    run(3);
    EXPECT_EQ(word(object + slot::state), arm);
    EXPECT_EQ(word(flow::event_running), 0);
    EXPECT_EQ(bus_read16(0x202000), 0x4321);
    EXPECT_EQ(children(0x2000) + children(0x2010), 20u);
}

// List B: a full pool keeps the index and tries again three updates later, drawing the tile
// block of index 26 on each try; a first negative word ends the list on the 57th update.
TEST(StageCountdown, ListBRetriesAFullPoolWithoutLosingItsEntry) {
    FamilyRom rom = countdown_rom();
    put_list(rom, list_b_records, list_b_positions, 16);
    FamilyTest t(rom);
    put_object(object, list_b);
    t.h.ram.w16(object + 0x30, 26);
    fill_child_pool();
    run(1);
    EXPECT_EQ(word(object + 0x30), 26);
    EXPECT_EQ(bus_read16(0x202000), 0x4321);
    bus_write16(0x202000, 0);
    run(3);
    EXPECT_EQ(word(object + 0x30), 26);
    EXPECT_EQ(bus_read16(0x202000), 0x4321);
    ram_write16(child_slot(0), 0);
    run(3);
    EXPECT_EQ(word(object + 0x30), 28);
    EXPECT_EQ(word(child_slot(0) + slot::x), 1013);
    EXPECT_EQ(word(child_slot(0) + slot::y), 513);

    FamilyRom empty = countdown_rom();
    empty.rom.put16(list_b_records, 0x8000);
    FamilyTest e(empty);
    put_object(object, list_b);
    e.h.ram.w16(object + 0x32, 56);
    e.h.ram.w16(flow::event_running, 0xFFFF);
    run(56);
    EXPECT_EQ(word(object + slot::state), list_b);
    run(1);
    EXPECT_EQ(word(object + slot::state), single);
    EXPECT_EQ(word(flow::event_running), 0);
}

TEST(StageCountdown, ArmSignalsTheScriptAndTheTrigger) {
    FamilyRom rom = countdown_rom();
    FamilyTest t(rom);
    put_object(object, arm);
    run(1);
    EXPECT_EQ(word(flow::stage_event_word_2), 0xFFFF);
    EXPECT_EQ(word(stage_countdown::pair_trigger_arm), 0xFFFF);
    EXPECT_EQ(word(object + slot::state), pair);
}

// The pair waits for the trigger's request. With room for only one object the first is freed
// again, so the retry leaves exactly two.
TEST(StageCountdown, PairSpawnRetriedAfterAFullPoolMakesNoDuplicate) {
    FamilyRom rom = countdown_rom();
    FamilyTest t(rom);
    put_object(object, pair);
    t.h.ram.w16(flow::event_running, 0xFFFF);
    run(3);
    EXPECT_EQ(children(final_record), 0u);
    t.h.ram.w16(flow::pair_spawn_request, 0xFFFF);
    leave_free_child_slots(1);
    run(1);
    EXPECT_EQ(word(child_slot(0)), 0) << "the first object is freed again";
    EXPECT_EQ(final_objects(), 0u);
    EXPECT_EQ(t.h.ram.r32(flow::event_object_a), 0u);
    EXPECT_EQ(word(object), own_type);
    ram_write16(child_slot(1), 0);
    run(1);
    EXPECT_EQ(final_objects(), 2u);
    uint32_t a = t.h.ram.r32(flow::event_object_a), b = t.h.ram.r32(flow::event_object_b);
    EXPECT_EQ(a, child_slot(0));
    EXPECT_EQ(b, child_slot(1));
    EXPECT_EQ(word(a + slot::x), 4896);
    EXPECT_EQ(word(a + slot::y), 575);
    EXPECT_EQ(word(a + slot::state), 12);
    EXPECT_EQ(word(a + slot::sprite_code), 0x128A);
    EXPECT_EQ(word(b + slot::x), 4768);
    EXPECT_EQ(word(b + slot::y), 400);
    EXPECT_EQ(word(b + slot::state), 8);
    EXPECT_EQ(word(b + slot::sprite_code), final_record);
    EXPECT_EQ(word(text::hud_job_request), 0xD700);
    EXPECT_EQ(word(flow::event_running), 0);
    EXPECT_EQ(word(object), 0);
}

// The pair spawn (0x066300) alone once asked: tst.w pair_spawn_request 16, beq.s 8; move.w
// #$3880,d0 8, move.w #4896,d2 8, move.w #575,d3 8, jsr spawn_object_at 20, beq.s (10 taken:
// rts 16, 94); move.w #12,$20(a1) 16, move.w #$128A,$26(a1) 16, move.l a1,event_object_a 20;
// the second spawn's 44, beq.s (10 taken: rts 16, 198); move.w #8,$20(a1) 16, move.l
// a1,event_object_b 20, move.w #$D700,hud_job_request 20, clr.w event_running 20, clr.w (a0)
// 12, rts 16: 284. The port's taking back of the first object when the second finds no slot
// is no instruction of the board's and charges nothing.
TEST(StageCountdown, PairSpawnTakesTheBoardsTimeWhicheverObjectFindsNoSlot) {
    const struct {
        uint32_t free_slots;
        int64_t own;
    } cases[] = {{2, 284}, {1, 198}, {0, 94}};
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.free_slots);
        auto with_board = [&](auto run_it) {
            FamilyRom rom = countdown_rom();
            FamilyTest t(rom);
            put_object(object, pair);
            t.h.ram.w16(flow::event_running, 0xFFFF);
            t.h.ram.w16(flow::pair_spawn_request, 0xFFFF);
            leave_free_child_slots(c.free_slots);
            run_it(t.h);
        };
        auto replay = [&](service_calls::Replay&) {
            uint32_t d0 = final_record, d1 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
            spawn_object_at(d0, d1, 4896, 575, object, a1, a2, a3, z);
            EXPECT_EQ(z != 0, c.free_slots == 0);
            if (z != 0) return;
            d0 = final_record;
            spawn_object_at(d0, d1, 4768, 400, object, a1, a2, a3, z);
            EXPECT_EQ(z != 0, c.free_slots == 1);
        };
        EXPECT_EQ(service_calls::own_cycles(with_board, 0x066300, object, replay), c.own);
    }
}

TEST(StageCountdown, SingleSpawnArmsTheTriggerAndRetriesAFullPool) {
    FamilyRom rom = countdown_rom();
    FamilyTest t(rom);
    put_object(object, single);
    t.h.ram.w16(flow::event_running, 0xFFFF);
    fill_child_pool();
    run(1);
    EXPECT_EQ(word(stage_countdown::pair_trigger_arm), 0xFFFF);
    EXPECT_EQ(word(object), own_type);
    ram_write16(child_slot(5), 0);
    run(1);
    EXPECT_EQ(t.h.ram.r32(flow::event_object_a), child_slot(5));
    EXPECT_EQ(word(child_slot(5) + slot::state), 12);
    EXPECT_EQ(word(child_slot(5) + slot::sprite_code), 0x128A);
    EXPECT_EQ(word(text::hud_job_request), 0xD700);
    EXPECT_EQ(word(flow::event_running), 0);
    EXPECT_EQ(word(object), 0);
}

void run_trigger(int updates) {
    for (int k = 0; k < updates; ++k)
        object_06640E_update(object);
}

// The set-up drops an earlier arm and stamps the footprint; an arm asks for the pair; the child
// comes at (4896, 512) and the footprint goes.
TEST(PairTrigger, WaitsForTheArmThenSpawnsItsObjectAndLeavesTheGrid) {
    FamilyRom rom = countdown_rom();
    FamilyTest t(rom);
    put_object(object, 0);
    t.h.ram.w16(stage_countdown::pair_trigger_arm, 0xFFFF);
    run_trigger(1);
    EXPECT_EQ(word(stage_countdown::pair_trigger_arm), 0);
    EXPECT_TRUE(stamped_at(200, 100));
    run_trigger(2);
    EXPECT_EQ(word(object + slot::state), 4);
    EXPECT_EQ(word(flow::pair_spawn_request), 0);
    t.h.ram.w16(stage_countdown::pair_trigger_arm, 0xFFFF);
    run_trigger(1);
    EXPECT_EQ(word(flow::pair_spawn_request), 0xFFFF);
    EXPECT_EQ(word(object + slot::state), 8);
    fill_child_pool();
    run_trigger(1);
    EXPECT_EQ(word(object + slot::state), 8);
    EXPECT_TRUE(stamped_at(200, 100));
    ram_write16(child_slot(3), 0);
    run_trigger(1);
    EXPECT_EQ(t.h.ram.r32(object + 0x30), child_slot(3));
    EXPECT_EQ(word(child_slot(3) + slot::x), 4896);
    EXPECT_EQ(word(child_slot(3) + slot::y), 512);
    EXPECT_EQ(word(object + slot::state), 12);
    EXPECT_FALSE(stamped_at(200, 100));
}

// The release compares the camera's whole x as a signed word with 4735.
TEST(PairTrigger, ReleasesItsObjectOnceTheCameraIsLeftOf4735) {
    struct Case {
        uint16_t camera_x;
        bool released;
    } cases[] = {{4735, false}, {4734, true}, {5000, false}, {0x8000, true}};
    for (const Case& c : cases) {
        FamilyRom rom = countdown_rom();
        FamilyTest t(rom);
        put_object(object, 12);
        uint32_t held = child_slot(7);
        t.h.ram.w16(held, child_type);
        t.h.ram.w16(held + slot::state, 4);
        t.h.ram.w32(object + 0x30, held);
        t.h.ram.w16(camera::camera_x, c.camera_x);
        run_trigger(1);
        EXPECT_EQ(word(held + slot::state), c.released ? 8 : 4) << c.camera_x;
        EXPECT_EQ(word(object), c.released ? 0 : own_type) << c.camera_x;
    }
}

} // namespace
