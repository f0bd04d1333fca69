// Pick-up collection: the contact test with the player whose turn it is, the six effects, the
// freeing and the sound, and the weapon item's short second life under id 436.
#include "tests/game/types/t01b998/pickup_fixture.h"

using namespace pickup_test;

namespace {

// Calls the contact routine directly, without a frame, so its three results can be checked apart
// from what a pick-up does with them.
TEST(PickupContact, WindowIsEighteenPixelsEachWayEdgesIncluded) {
    // On each axis 18 is the last distance that touches and 19 the first that does not. The pair
    // 18, -19 shows that one axis inside the window is not enough.
    struct Case {
        int16_t dx, dy;
        bool contact;
    } cases[] = {
        {0, 0, true},    {18, 0, true},   {-18, 0, true},  {0, 18, true},  {0, -18, true},
        {18, 18, true},  {-18, -18, true}, {19, 0, false}, {-19, 0, false}, {0, 19, false},
        {0, -19, false}, {19, 19, false}, {18, -19, false},
    };
    PickupRom rom;
    for (const Case& c : cases) {
        PickupTest t(rom);
        put_item(item, time_id, 1000, 800);
        put_player(player_2, uint16_t(1000 + c.dx), uint16_t(800 + c.dy));
        target(player_2, record_2, 4);
        // The start values differ from the expected results, so a register left alone can be told
        // from one written. On contact just the low word of d0 is checked; without contact the
        // whole of d0 must be -1.
        uint32_t d0 = 0x12345678, a1 = 0, a2 = 0xDEAD;
        test_player_contact(d0, item, a1, a2);
        EXPECT_EQ(a1, player_2) << "always the tested slot";
        if (c.contact) {
            EXPECT_EQ(uint16_t(d0), 4) << c.dx << "," << c.dy;
            EXPECT_EQ(a2, record_2);
        } else {
            EXPECT_EQ(d0, 0xFFFFFFFFu) << c.dx << "," << c.dy;
            EXPECT_EQ(a2, 0xDEADu) << "no record without contact";
        }
    }
}

// The positions coincide in every case, so the distance test passes and the outcome rests on the
// handler, the level bit and the state bits alone.
TEST(PickupContact, FreeSlotOtherLevelOrOutOfPlayNeverTouches) {
    // The level is bit 7 of the flags: 0x0E against 0x71 still touches because both have it clear.
    // Out of play is bit 3 of the byte at +0x4E, and 0xF7 sets all the other bits to show that
    // they do not matter.
    struct Case {
        const char* what;
        uint16_t handler;
        uint8_t item_flags, player_flags, state_bits;
        bool contact;
    } cases[] = {
        {"in play", 8, 0x00, 0x00, 0x00, true},
        {"both on the upper level", 8, 0x80, 0x80, 0x00, true},
        {"other bits of the flags differ", 8, 0x0E, 0x71, 0x00, true},
        {"free slot", 0, 0x00, 0x00, 0x00, false},
        {"player on the other level", 8, 0x00, 0x80, 0x00, false},
        {"item on the other level", 8, 0x80, 0x00, 0x00, false},
        {"out of play", 8, 0x00, 0x00, 0x08, false},
        {"other state bits", 8, 0x00, 0x00, 0xF7, true},
    };
    PickupRom rom;
    for (const Case& c : cases) {
        PickupTest t(rom);
        put_item(item, time_id, 1000, 800);
        t.h.ram.w8(item + slot::flags, c.item_flags);
        put_player(player_3, 1000, 800);
        // These writes must follow put_player, which clears the slot and gives it a handler id of
        // its own.
        t.h.ram.w16(player_3 + slot::handler_id, c.handler);
        t.h.ram.w8(player_3 + slot::flags, c.player_flags);
        t.h.ram.w8(player_3 + 0x4E, c.state_bits);
        target(player_3, record_3, 8);
        uint32_t d0 = 0, a1 = 0, a2 = 0;
        test_player_contact(d0, item, a1, a2);
        // The sign of the low word is the answer: the player index 0, 4 or 8 on contact, -1
        // without.
        EXPECT_EQ(int16_t(d0) >= 0, c.contact) << c.what;
        if (c.contact) {
            EXPECT_EQ(uint16_t(d0), 8) << c.what;
        }
    }
}

// Both players stand inside the window, so position cannot decide; the cycled target can.
TEST(PickupContact, OnlyThePlayerWhoseTurnItIsCollects) {
    PickupRom rom;
    PickupTest t(rom);
    // Phase 12 selects the fourth entry of the type's phase table, the rest routine, so the item
    // can be collected in the first frame.
    put_item(item, stock_id, 1000, 800, 12);
    put_player(player_1, 1000, 800);
    put_player(player_2, 1005, 805);
    t.h.ram.w16(player_1 + 0x46, 3);
    t.h.ram.w16(player_2 + 0x46, 7);
    target(player_2, record_2, 4);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(player_2 + 0x46), 8);
    EXPECT_EQ(t.h.ram.r16(player_1 + 0x46), 3);
    EXPECT_EQ(t.h.ram.r16(item + slot::handler_id), 0);
}

TEST(PickupCollection, EachTypeAppliesItsEffectFreesTheItemAndPlaysItsSound) {
    PickupRom rom;
    // The weapon ids are left out because collecting them turns the item into another object
    // instead of freeing it at once; they have their own test below.
    for (uint16_t type : {points_id, arm_id, stock_id, time_id, shake_id}) {
        PickupTest t(rom);
        put_item(item, type, 1000, 800, 12);
        t.h.ram.w32(item + slot::vel_x, 0x11111);
        t.h.ram.w32(item + slot::vel_y, 0x22222);
        put_player(player_2, 1010, 790);
        target(player_2, record_2, 4);
        t.h.ram.w16(player_2 + 0x46, 2);
        t.h.ram.w16(flow::time_left, 0x0095);
        t.h.ram.w16(flow::timer_frame_count, 12);
        t.h.ram.w16(flow::round_music, 0x41);
        t.h.ram.w16(players::object_wipe, 0xFFFF);
        // The view centre differs from both the item and the player, so the position of the
        // spawned object shows which of them it was taken from.
        t.h.ram.w16(camera::view_centre_x, 1100);
        t.h.ram.w16(camera::view_centre_y, 900);
        t.frame();
        EXPECT_EQ(t.h.ram.r16(item + slot::handler_id), 0) << type;
        std::vector<uint8_t> expected_sounds = {0x2B};
        switch (type) {
        case points_id:
            EXPECT_EQ(t.h.ram.r8(item + slot::owner_players), 4);
            EXPECT_EQ(t.h.ram.r32(record_2 + player_record::round_bonus_points), 0x1230u);
            EXPECT_EQ(t.h.ram.r32(record_2 + player_record::score), 0x1230u);
            EXPECT_EQ(t.h.ram.r32(record_1 + player_record::score), 0u);
            break;
        case arm_id:
            EXPECT_EQ(t.h.ram.r8(item + slot::owner_players), 4);
            EXPECT_EQ(t.h.ram.r16(player_2 + slot::state), 12);
            EXPECT_EQ(t.h.ram.r8(player_2 + slot::flags), 0x08);
            EXPECT_EQ(t.h.ram.r16(player_2 + 0x4A), 900);
            EXPECT_EQ(t.h.ram.r8(player_2 + slot::hit_class), 3);
            EXPECT_EQ(t.h.ram.r16(players::object_wipe), 0);
            break;
        case stock_id:
            EXPECT_EQ(t.h.ram.r16(player_2 + 0x46), 3);
            break;
        case time_id:
            EXPECT_EQ(t.h.ram.r16(flow::time_left), 0x0125) << "0x0095 + 30 BCD seconds";
            EXPECT_EQ(t.h.ram.r16(flow::timer_frame_count), 58);
            // Collecting time also sends the round's music again, after the pick-up sound. The ROM
            // maps each sound id to itself, so 0x41 comes out as planted.
            expected_sounds.push_back(0x41);
            break;
        case shake_id: {
            EXPECT_EQ(t.h.ram.r16(core::shake_axis_select), 0xFFFF);
            EXPECT_EQ(t.h.ram.r8(core::shake_request), 0xFF);
            uint32_t spawned = pool_first + 0x60; // searched from the first slot: the item's
            bool found = false;                   // own slot is still taken then
            for (uint32_t s = pool_first; s < pool_first + 32 * 0x60; s += 0x60) {
                if (t.h.ram.r16(s) != spawned_id) continue;
                found = true;
                spawned = s;
            }
            // The start value of spawned already equals the slot expected below, so without this
            // check a spawn that did not happen would pass.
            ASSERT_TRUE(found);
            EXPECT_EQ(spawned, pool_first + 0x60);
            EXPECT_EQ(t.h.ram.r16(spawned + slot::x), 1100);
            EXPECT_EQ(t.h.ram.r16(spawned + slot::y), 900);
            break;
        }
        }
        EXPECT_EQ(sounds(), expected_sounds) << type;
    }
}

// The addition is decimal: 0x0095 + 0x30 makes 125 and is stored as 0x0125. Past 9999 the top
// carry is lost, so 0x9995 becomes 0x0025.
TEST(PickupCollection, BcdTimeCarriesIntoTheHighByteAndWrapsPast9999) {
    struct Case {
        uint16_t before, after;
    } cases[] = {{0x0095, 0x0125}, {0x0000, 0x0030}, {0x0069, 0x0099}, {0x0070, 0x0100},
                 {0x0999, 0x1029}, {0x9995, 0x0025}, {0x9970, 0x0000}};
    PickupRom rom;
    for (const Case& c : cases) {
        PickupTest t(rom);
        put_item(item, time_id, 1000, 800, 12);
        put_player(player_1, 1000, 800);
        target(player_1, record_1, 0);
        t.h.ram.w16(flow::time_left, c.before);
        t.frame();
        EXPECT_EQ(t.h.ram.r16(flow::time_left), c.after) << std::hex << c.before;
    }
}

TEST(PickupCollection, WithoutContactTheItemIsHeldStillAndStays) {
    PickupRom rom;
    for (uint16_t type : {weapon_id, points_id, arm_id, stock_id, time_id, shake_id}) {
        PickupTest t(rom);
        put_item(item, type, 1000, 800, 12);
        t.h.ram.w32(item + slot::vel_x, 0x11111);
        // This is one pixel up a call. The movement pass runs after the group in the same frame,
        // so y would end at 799 if the item did not clear its velocity first.
        t.h.ram.w32(item + slot::vel_y, 0xFFFF0000);
        t.h.ram.w16(item + 0x20, 100);
        // 19 pixels away is the nearest distance outside the window.
        put_player(player_1, 1019, 800);
        target(player_1, record_1, 0);
        t.frame();
        EXPECT_EQ(t.h.ram.r16(item + slot::handler_id), type);
        EXPECT_EQ(t.h.ram.r32(item + slot::vel_x), 0u) << type;
        EXPECT_EQ(t.h.ram.r32(item + slot::vel_y), 0u) << type;
        EXPECT_EQ(t.h.ram.r16(item + slot::y), 800) << "the movement pass moved nothing";
        EXPECT_TRUE(sounds().empty());
    }
}

TEST(PickupCollection, ArmingWaitsWhileThePlayerHasAHitClass) {
    PickupRom rom;
    PickupTest t(rom);
    put_item(item, arm_id, 1000, 800, 12);
    t.h.ram.w16(item + 0x20, 100);
    put_player(player_1, 1000, 800);
    t.h.ram.w8(player_1 + slot::hit_class, 2);
    target(player_1, record_1, 0);
    t.frame();
    EXPECT_EQ(t.h.ram.r16(item + slot::handler_id), arm_id);
    EXPECT_EQ(t.h.ram.r16(player_1 + slot::state), 0);
    EXPECT_EQ(t.h.ram.r8(player_1 + slot::hit_class), 2);
    EXPECT_TRUE(sounds().empty());
    // Once the class is gone a later call collects.
    t.h.ram.w8(player_1 + slot::hit_class, 0);
    // The target set before the first frame still names player 1, and the item waited in its rest
    // phase, so nothing else has to be set up again.
    t.frame();
    EXPECT_EQ(t.h.ram.r16(item + slot::handler_id), 0);
    EXPECT_EQ(t.h.ram.r8(player_1 + slot::hit_class), 3);
    EXPECT_EQ(sounds(), std::vector<uint8_t>{0x2B});
}

// The table offset is the id less 216: 216 reads the first entry, 10 and 1, and 220 the one four
// bytes on, 11 and 2.
TEST(PickupCollection, WeaponIdsTakeTheirTableEntriesAndTurnTheItemForSeventeenCalls) {
    struct Case {
        uint16_t id;
        uint16_t panel_count, weapon;
    } cases[] = {{weapon_id, 10, 1}, {weapon_id_2, 11, 2}};
    PickupRom rom;
    for (const Case& c : cases) {
        PickupTest t(rom);
        put_item(item, c.id, 1000, 800, 12);
        t.h.ram.w8(item + 0x10, 0xE5); // blinking, upper bits set
        t.h.ram.w8(item + slot::flags, 0x0E);
        t.h.ram.w16(item + 0x20, 0xFFF0); // blinking lifetime: the turned slot is not freed
        put_player(player_3, 1000, 800);
        target(player_3, record_3, 8);
        t.frame();
        EXPECT_EQ(t.h.ram.r16(item + slot::handler_id), turned_id);
        EXPECT_EQ(t.h.ram.r8(item + slot::owner_players), 8);
        EXPECT_EQ(t.h.ram.r16(record_3 + player_record::panel_count), c.panel_count);
        EXPECT_EQ(t.h.ram.r16(record_3 + player_record::panel_tick), 58);
        EXPECT_EQ(t.h.ram.r16(player_3 + 0x44), c.weapon);
        EXPECT_EQ(t.h.ram.r16(item + slot::sprite_code), c.weapon + 0x7D9);
        // 0xE5 with bits 5-7 cleared is 0x05, and setting bit 4 gives 0x15.
        EXPECT_EQ(t.h.ram.r8(item + 0x10), 0x15) << "bits 5-7 cleared, bit 4 set";
        EXPECT_EQ(t.h.ram.r8(item + 0x11), 0) << "phase cleared";
        // The count runs from 16 down through 0, which makes the 17 calls stepped through below.
        EXPECT_EQ(t.h.ram.r16(item + 0x30), 16);
        // 0x0E loses bit 3 and keeps the others.
        EXPECT_EQ(t.h.ram.r8(item + slot::flags), 0x06);
        EXPECT_EQ(sounds(), std::vector<uint8_t>{0x2B});
        // Then one pixel down a call, 17 calls in all.
        for (int call = 1; call <= 17; ++call) {
            t.frame();
            // The collecting frame left y at 800, so call 1 gives 801. In call 17 the object still
            // moves to 817 although its slot is freed, and y can be read there afterwards.
            EXPECT_EQ(t.h.ram.r16(item + slot::y), 800 + call);
            EXPECT_EQ(t.h.ram.r16(item + slot::handler_id), call == 17 ? 0 : turned_id) << call;
        }
    }
}

} // namespace
