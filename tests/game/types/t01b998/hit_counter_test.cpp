// The hit counter object run through the group runner on planted state tables, spawn
// records and a hitter linked as the hit pass links it.
#include "tests/game/text_support.h"
#include "tests/game/types/t01b998/event_fixture.h"

using namespace event_test;

namespace {

// --- hit counter object ---------------------------------------------------------------------

EventRom counter_rom() {
    // The second address is the base of the state table. The state word is a byte offset into it,
    // so state 8 runs the routine planted at +8 and state 12 the one at +12.
    EventRom rom(0x01CD14, 0x01CD28, {});
    rom.rom.put32(0x01CD28 + 0, 0x01CDCE).put32(0x01CD28 + 8, 0x01CDDA);
    rom.rom.put32(0x01CD28 + 12, 0x01CD4A).put32(0x01CD28 + 16, 0x01CD76);
    rom.rom.put32(0x01CD28 + 20, 0x01CDBA).put32(0x01CD28 + 24, 0x01CD48);
    // The child is tagged with the record number, so children(0x2460) and child_of(0x2460) pick
    // out what this record spawned.
    objects_test::put_spawn_record(rom.rom, 0x2460, 1, 2, child_type, 0x2460, 0, 0, 0);
    put_player_2_record(rom.rom);
    return rom;
}

TEST(HitCounterObject, BlockFallsAtHitPointsPlusOnePaying1000) {
    for (uint8_t hp : {0, 3}) {
        for (bool full : {false, true}) {
            EventRom rom = counter_rom();
            EventTest t(rom);
            // With the child slots taken the spawn finds no room, yet the score must still be
            // paid.
            if (full) t.fill_children(32);
            t.h.ram.w8(event_slot + slot::hit_points, hp);
            t.frame(); // set-up: state 8
            ASSERT_EQ(t.h.ram.r16(event_slot + slot::state), 8);
            link_hitter(event_slot, 0);
            t.frame(20);
            EXPECT_TRUE(t.alive()) << "a class-0 hitter never counts";
            link_hitter(event_slot, 2);
            int runs = 0;
            // The cap keeps a block that does not fall from hanging the test; the longest run
            // expected is 19 calls.
            while (t.alive() && runs < 100) {
                t.frame();
                ++runs;
            }
            // With 3 hit points four hits are needed: one in the first call, then three more six
            // calls apart, 1 + 6 * 3 = 19. With 0 the first hit is enough.
            EXPECT_EQ(runs, 1 + 6 * hp) << int(hp);
            EXPECT_EQ(ram_read32(0xFF2860 + player_record::score), 0x1000u);
            EXPECT_EQ(children(0x2460), full ? 0u : 1u);
            if (!full) {
                EXPECT_EQ(RamView().r16(child_of(0x2460) + slot::y), 2000 + 2 + 16);
            }
        }
    }
}

TEST(HitCounterObject, CounterPrintsOnThe4096thId164HitAndHoldsFor512Calls) {
    EventRom rom = counter_rom();
    // Six one-character texts; items 3 and 6 are tile words.
    text_test::plant_small_a(rom.rom, {0x41});
    for (uint32_t src : {0x06E41A, 0x06E444, 0x06E47A, 0x072DE8}) rom.rom.put16(src, 0x0410);
    rom.rom.put16(0x06E470, 0x7AB0).put16(0x06E494, 0x3CD0);
    EventTest t(rom);
    t.set_state(0);
    t.h.ram.w16(event_slot + slot::state, 12);
    // The mirror gives 2 * 700 - 1000 = 400, while the fraction word at x + 2 must stay as
    // planted.
    t.h.ram.w16(camera::view_centre_x, 700);
    t.h.ram.w16(event_slot + slot::x, 1000);
    t.h.ram.w16(event_slot + slot::x + 2, 0x8000);
    t.h.ram.w8(event_slot + slot::cull_margin, 0x10);
    t.h.ram.w8(event_slot + slot::flags, slot_flag::drawn); // not culled meanwhile
    t.frame();
    EXPECT_EQ(t.h.ram.r16(event_slot + slot::x), 400) << "mirrored about the view centre";
    EXPECT_EQ(t.h.ram.r16(event_slot + slot::x + 2), 0x8000);
    EXPECT_EQ(t.h.ram.r16(event_slot + slot::sprite_code), 0x57);
    // Here the id decides and not the class: the same class 0 counts once the id is 164.
    link_hitter(event_slot, 0, 160);
    t.frame(10);
    EXPECT_EQ(t.h.ram.r16(event_slot + 0x32), 0x0FFF) << "other ids are not counted";
    link_hitter(event_slot, 0, 164);
    int calls = 0;
    while (t.h.ram.r16(event_slot + slot::state) == 16 && calls < 20000) {
        t.frame();
        ++calls;
    }
    // The counter starts at 0x0FFF, so 4096 hits use it up: one at once and 4095 at four calls
    // each, 16381 calls, under the cap of 20000.
    EXPECT_EQ(calls, 1 + 4 * 4095) << "the first at once, then one every 4 calls";
    EXPECT_EQ(text_test::cell(24, 23), 0x70AB) << "unpacked: colour kept, code from bits 4-11";
    EXPECT_EQ(text_test::cell(2, 8), 0x30CD);
    EXPECT_EQ(text_test::small_chars(6, 26, 1, 0), std::vector<std::string>{"a41"});
    EXPECT_EQ(text_test::small_chars(8, 17, 1, 0), std::vector<std::string>{"a41"});
    EXPECT_EQ(t.h.ram.r8(event_slot + slot::cull_margin), 0);
    // A low bit is planted to show that the request sets bit 15 and keeps the rest: 0x0010 becomes
    // 0x8010.
    t.h.ram.w16(text::hud_job_request, 0x0010);
    for (int k = 1; k < 512; ++k) t.frame();
    EXPECT_TRUE(t.alive());
    t.frame();
    EXPECT_FALSE(t.alive()) << "the 512th call";
    EXPECT_EQ(t.h.ram.r16(text::hud_job_request), 0x8010);
}

} // namespace
