// The damage steps of the two composite enemies, called directly: damage equal to the hit
// points, damage beyond them, the cooldown of three ignored calls, the flash and the sprite
// while not cooling down; and the shared timed ends and group-cleared waits.
#include "tests/game/types/t0598c2/fixture.h"

using namespace composite_test;

namespace {

constexpr uint32_t member = own_slot(4);

struct Twin {
    const char* name;
    bool (*step)(M68kRegs&);
    uint32_t cooldown;     // the field of its cooldown
    bool restores_sprite;  // shows flash_source - 1 while not cooling down
};
const Twin twins[] = {
    {"0x0598C2", composite_enemy_0598C2_take_hit, 0x3C, true},
    {"0x05AB8C", composite_enemy_05AB8C_take_hit, slot::hit_cooldown, false},
};

bool take_hit(const Twin& twin, uint32_t& d0) {
    M68kRegs r{};
    r.a[0] = member;
    r.d[0] = 0x12345678;
    bool destroyed = twin.step(r);
    d0 = r.d[0];
    return destroyed;
}

// A hit equal to the hit points leaves 0 alive; the next three calls only count the cooldown
// with the flash shown; the fourth clears the flash and tests again, and a damage of 1 destroys:
// the hit points wrap, the state rises by 0x80, the sprite by 2, the timer is 1 and the sounds
// 0x30 and 0x3F come in that call.
TEST(CompositeTwinDamage, EqualDamageLeavesZeroAliveAndTheFourthCallDestroys) {
    for (const Twin& twin : twins) {
        SCOPED_TRACE(twin.name);
        CompositeRom rom;
        FamilyTest t(rom);
        put_member(member, 0x40, member, 3, 0x0D00, 0x0E01);
        link_hitter(member, 1, 3);
        uint32_t d0 = 0;
        EXPECT_FALSE(take_hit(twin, d0));
        EXPECT_EQ(d0, 0u);
        EXPECT_EQ(t.h.ram.r8(member + slot::hit_points), 0);
        EXPECT_EQ(t.h.ram.r16(member + twin.cooldown), 3);
        EXPECT_EQ(t.h.ram.r16(member + slot::flash_code), 0x0E01);
        EXPECT_EQ(t.h.ram.r16(member + slot::sprite_code), twin.restores_sprite ? 0x0E00 : 0x0D00);
        EXPECT_EQ(score_of_player_1(), points);
        t.h.ram.w8(hitter + slot::hit_points, 1);
        t.h.ram.w16(member + slot::sprite_code, 0x0D10);
        for (uint16_t left : {2, 1, 0}) {
            EXPECT_FALSE(take_hit(twin, d0));
            EXPECT_EQ(t.h.ram.r16(member + twin.cooldown), left);
            EXPECT_EQ(t.h.ram.r16(member + slot::flash_code), 0x0E01);
            EXPECT_EQ(t.h.ram.r16(member + slot::sprite_code), 0x0D10) << "no change while cooling";
        }
        EXPECT_EQ(sounds(0x30), 1u);
        EXPECT_TRUE(take_hit(twin, d0));
        EXPECT_EQ(d0, 0xFFFFFFFFu);
        EXPECT_EQ(t.h.ram.r8(member + slot::hit_points), 0xFF);
        EXPECT_EQ(t.h.ram.r16(member + slot::state), 0xC0);
        EXPECT_EQ(t.h.ram.r16(member + slot::sprite_code),
                  (twin.restores_sprite ? 0x0E00 : 0x0D10) + 2);
        EXPECT_EQ(t.h.ram.r16(member + slot::flash_code), 0);
        EXPECT_EQ(t.h.ram.r16(member + 0x38), 1);
        ASSERT_EQ(sound_log().size(), 3u);
        EXPECT_EQ(sound_log()[1].command, 0x30);
        EXPECT_EQ(sound_log()[2].command, 0x3F);
        EXPECT_EQ(score_of_player_1(), 2 * points);
    }
}

// No partner or a partner without a class: only the cooldown, the flash and (0x0598C2) the
// sprite change, on every call while not cooling down.
TEST(CompositeTwinDamage, HarmlessCallsChangeOnlyTheCooldownFlashAndSprite) {
    for (const Twin& twin : twins) {
        for (bool linked : {false, true}) {
            SCOPED_TRACE(twin.name);
            CompositeRom rom;
            FamilyTest t(rom);
            put_member(member, 0x40, member, 2, 0x0D00, 0x0E01);
            t.h.ram.w16(member + slot::flash_code, 0x0777);
            if (linked) link_hitter(member, 0, 5);
            uint32_t d0 = 0;
            for (int k = 0; k < 2; ++k) {
                t.h.ram.w16(member + slot::sprite_code, 0x0D00);
                EXPECT_FALSE(take_hit(twin, d0));
                EXPECT_EQ(t.h.ram.r16(member + slot::sprite_code),
                          twin.restores_sprite ? 0x0E00 : 0x0D00);
            }
            EXPECT_EQ(t.h.ram.r16(member + twin.cooldown), 0);
            EXPECT_EQ(t.h.ram.r16(member + slot::flash_code), 0);
            EXPECT_EQ(t.h.ram.r8(member + slot::hit_points), 2);
            EXPECT_EQ(t.h.ram.r16(member + slot::state), 0x40);
            EXPECT_EQ(sound_log().size(), 0u);
        }
    }
}

// The shared states on a planted table: the timed ends act on the call that finds the timer at
// 0 (a timer of 1 on the second call) with the next sprite and state 0 or 0x108; the
// group-cleared wait writes 0 only once no bit is left.
TEST(CompositeTwinStates, TimedEndsAndGroupClearedWait) {
    struct Case {
        uint32_t routine;
        uint16_t timer;
        int calls_before;
        uint16_t next;
        bool second_type; // run by the handler of 0x05AB8C
    } cases[] = {
        {0x059F2C, 1, 1, 0, false}, {0x059F3E, 2, 2, 0, false}, {0x05A0AA, 0, 0, 0, false},
        {0x05A0BC, 3, 3, 0, false}, {0x05A3FA, 1, 1, 0, false}, {0x05A40C, 2, 2, 0, false},
        {0x05A41E, 0, 0, 0, false}, {0x05B9AC, 1, 1, 0, true},  {0x059F18, 1, 1, 0x108, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine);
        CompositeRom rom;
        rom.at(c.second_type ? table_05ab8c : table_0598c2, 0x20, c.routine);
        FamilyTest t(rom);
        put_member(member, 0x20, member);
        t.h.ram.w16(member + 0x38, c.timer);
        auto run = [&](int calls) {
            if (c.second_type) run_05ab8c(member, calls);
            else run_0598c2(member, calls);
        };
        run(c.calls_before);
        EXPECT_EQ(t.h.ram.r16(member + slot::state), 0x20);
        EXPECT_EQ(t.h.ram.r16(member + slot::sprite_code), 0x0D00);
        run(1);
        EXPECT_EQ(t.h.ram.r16(member + slot::state), c.next);
        EXPECT_EQ(t.h.ram.r16(member + slot::sprite_code), 0x0D01);
    }
    for (uint32_t routine : {0x059DD2u, 0x059F50u, 0x05A0CEu, 0x05A28Eu}) {
        SCOPED_TRACE(routine);
        CompositeRom rom;
        rom.at(table_0598c2, 0x24, routine);
        FamilyTest t(rom);
        put_member(member, 0x24, member);
        t.h.ram.w8(member + 0x44, 0x80); // a bit no member will clear
        run_0598c2(member, 3);
        EXPECT_EQ(t.h.ram.r16(member + slot::state), 0x24);
        t.h.ram.w8(member + 0x44, 0);
        run_0598c2(member);
        EXPECT_EQ(t.h.ram.r16(member + slot::state), 0);
    }
}

// The handler: the damage step as a state, the removal state, the bare returns and an address
// outside the set, each followed by the draw key from y.
TEST(CompositeTwinStates, HandlerTakesTheDrawKeyFromYAfterEveryState) {
    struct Case {
        uint32_t routine;
        uint16_t cooldown_after;
    } cases[] = {{0x059A90, 3}, {0x004BFC, 0}, {0x0598DE, 0}, {0x059C0A, 0},
                 {0x05A3F8, 0}, {0x05A430, 0}, {0x059A92, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine);
        CompositeRom rom;
        rom.at(table_0598c2, 0x30, c.routine);
        FamilyTest t(rom);
        put_member(member, 0x30, member, 5);
        t.h.ram.w16(member + slot::sprite_attr, 0x4008);
        t.h.ram.w16(member + slot::y, 0x1234);
        link_hitter(member, 1, 1);
        run_0598c2(member);
        EXPECT_EQ(t.h.ram.r16(member + slot::draw_key), 0x4234);
        EXPECT_EQ(t.h.ram.r16(member + 0x3C), c.cooldown_after);
        EXPECT_EQ(t.h.ram.r16(member + slot::state), 0x30);
        if (c.routine == 0x004BFC) {
            EXPECT_EQ(t.h.ram.r8(member + slot::flags), 0);
            EXPECT_EQ(t.h.ram.r8(member + slot::cull_margin), 0x10);
        }
    }
}

} // namespace
