// The breakable targets of the set piece 0x05887A on a planted state table: the set-ups with
// three pieces and with the partner only, eight hits eight updates apart with the damage shown
// as 0x11CF + k on the display piece, the break and the removal eight updates later, and the
// hit animation mirrored on the partner with a child at each restart of its list.
#include "tests/game/types/t05887a/set_piece_fixture.h"

using namespace set_piece_test;

namespace {

struct Group {
    uint32_t three, partner_only, live, list, removal;
    uint16_t three_next, partner_next, partner_sprite, display_state, end_state, third_word;
    int display_dx, third_dx;
    uint16_t child_wait;
};
const Group group_1 = {0x0592E6, 0x05937C, 0x0593BE, 0x0594B2, 0x0594C4, 0x50, 0x58,
                       0x11F8,   0xF4,     0x70,     0xF930,   24,       -20,  12};
const Group group_2 = {0x0594EE, 0x059584, 0x0595C6, 0x0596BA, 0x0596CC, 0x40, 0x48,
                       0x1028,   0xF0,     0x60,     0xF430,   -24,      21,   20};

// The group's set-ups at 0x04 and 0x08 (group 3's at 0x0C), its live state at its next state,
// the removal after it.
FamilyRom breakable_rom(const Group& g) {
    FamilyRom r = set_piece_rom();
    r.state(set_piece_table, 0x04, g.three).state(set_piece_table, 0x08, g.partner_only);
    r.state(set_piece_table, 0x0C, 0x0596F6);
    r.state(set_piece_table, 0x30, 0x05972C).state(set_piece_table, 0x34, 0x059814);
    r.state(set_piece_table, g.three_next, g.live)
        .state(set_piece_table, g.three_next + 4, g.removal);
    r.state(set_piece_table, g.partner_next, g.live);
    r.state(set_piece_table, g.partner_next + 4, g.removal);
    for (uint16_t rec : {0x3A40, 0x3CF0, 0x3DB0, 0x2590, 0x2720})
        r.record(rec);
    for (uint32_t list : {0x0594B2u, 0x0596BAu, 0x059802u})
        put_list(r, list, {0x0901, 0x0902});
    return r;
}

void put_target(uint16_t state, uint8_t hp = 0) {
    put_object(object, state, hp, 200, 100);
    ram_write8(object + slot::cull_margin, 0x20);
}

uint32_t partner_of(uint32_t s) {
    return RamView().r32(s + 0x44);
}
uint32_t link_of(uint32_t s) {
    return RamView().r32(s + slot::link);
}

TEST(SetPieceBreakable, SetUpWithThreePieces) {
    for (const Group* g : {&group_1, &group_2}) {
        FamilyRom rom = breakable_rom(*g);
        FamilyTest t(rom);
        put_target(0x04, 3);
        run(object);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), g->three_next);
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_class), 0x0F);
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), 7);
        uint32_t p = partner_of(object), d = link_of(object), third = link_of(d);
        EXPECT_EQ(p, spawned(0));
        EXPECT_EQ(d, spawned(1));
        EXPECT_EQ(third, spawned(2));
        EXPECT_EQ(t.h.ram.r8(p + slot::spawn_param) & 0x20, 0x20);
        EXPECT_EQ(t.h.ram.r8(p + slot::cull_margin), 0x20);
        EXPECT_EQ(t.h.ram.r16(p + slot::y), 84);
        EXPECT_EQ(t.h.ram.r16(p + slot::sprite_code), g->partner_sprite);
        EXPECT_EQ(t.h.ram.r8(d + slot::cull_margin), 16);
        EXPECT_EQ(t.h.ram.r16(d + slot::x), 200 + g->display_dx);
        EXPECT_EQ(t.h.ram.r16(d + slot::y), 116);
        EXPECT_EQ(t.h.ram.r16(d + slot::sprite_code), 0x11D0);
        EXPECT_EQ(t.h.ram.r16(d + slot::state), g->display_state);
        EXPECT_EQ(t.h.ram.r8(d + slot::hit_points), 2);
        EXPECT_EQ(t.h.ram.r16(third + slot::state), 0x14);
        EXPECT_EQ(t.h.ram.r16(third + slot::sprite_code), 0x0DF3);
        EXPECT_EQ(t.h.ram.r16(third + 0x50), g->third_word);
        EXPECT_EQ(t.h.ram.r16(third + slot::x), 200 + g->third_dx);
        EXPECT_EQ(t.h.ram.r16(third + slot::y), 116);
    }
}

// The partner-only set-ups wait while the pool is full, then make the partner; groups 1 and 2
// give 7 hit points and spawn_param bit 0, group 3 keeps both.
TEST(SetPieceBreakable, SetUpWithItsPartnerOnlyRetriesOnAFullPool) {
    struct Case {
        const Group* g;
        uint16_t state, next, sprite;
        uint8_t hp, param;
    } cases[] = {{&group_1, 0x08, 0x58, 0x11F8, 7, 0x01},
                 {&group_2, 0x08, 0x48, 0x1028, 7, 0x01},
                 {&group_1, 0x0C, 0x30, 0x1018, 3, 0x00}};
    for (const Case& c : cases) {
        FamilyRom rom = breakable_rom(*c.g);
        FamilyTest t(rom);
        put_target(c.state, 3);
        fill_child_pool();
        run(object, 2);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), c.state);
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_class), 0);
        t.h.ram.w16(spawned(0), 0);
        run(object);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), c.next);
        EXPECT_EQ(partner_of(object), spawned(0));
        EXPECT_EQ(t.h.ram.r16(spawned(0) + slot::sprite_code), c.sprite);
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_class), 0x0F);
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), c.hp);
        EXPECT_EQ(t.h.ram.r8(object + slot::spawn_param), c.param);
    }
}

// With a hitter that stays linked the hits count eight updates apart, each with sound 0x40 and
// the type's points; the k-th shows 0x11CF + k on the display piece and the eighth breaks the
// target (a 0x2720 child, flashes cleared); eight updates later the partner and the target are
// freed and the display piece goes to its last state.
TEST(SetPieceBreakable, EighthHitBreaksAndTheDisplayStepsTo11D7) {
    for (const Group* g : {&group_1, &group_2}) {
        FamilyRom rom = breakable_rom(*g);
        FamilyTest t(rom);
        put_target(0x04);
        run(object);
        uint32_t p = partner_of(object), d = link_of(object);
        link_hitter(object);
        int hits = 0, update = 0, last = -100;
        while (t.h.ram.r16(object + slot::state) == g->three_next && update < 200) {
            uint16_t before = t.h.ram.r8(object + slot::hit_points);
            run(object);
            ++update;
            if (t.h.ram.r8(object + slot::hit_points) != before) {
                ++hits;
                EXPECT_EQ(t.h.ram.r16(d + slot::sprite_code), 0x11CF + hits) << hits;
                if (hits > 1) {
                    EXPECT_EQ(update - last, 8);
                }
                last = update;
            }
        }
        EXPECT_EQ(hits, 8);
        EXPECT_EQ(sounds(0x40), 8u);
        EXPECT_EQ(score_of_player_1(), 8 * points);
        EXPECT_EQ(children(0x2720), 1u);
        EXPECT_EQ(t.h.ram.r16(object + slot::flash_code), 0);
        EXPECT_EQ(t.h.ram.r16(p + slot::flash_code), 0);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), g->three_next + 4);
        run(object, 7);
        EXPECT_EQ(t.h.ram.r16(object + slot::handler_id), own_type);
        EXPECT_EQ(t.h.ram.r16(p + slot::handler_id), child_type);
        run(object);
        EXPECT_EQ(t.h.ram.r16(object + slot::handler_id), 0);
        EXPECT_EQ(t.h.ram.r16(p + slot::handler_id), 0);
        EXPECT_EQ(t.h.ram.r16(d + slot::state), g->end_state);
        EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 0x0FFF);
    }
}

// spawn_param bit 0 keeps the live and the removal state off the link; group 3 never touches
// it, and a target spawned with 0 hit points breaks on its first hit.
TEST(SetPieceBreakable, WithoutADisplayTheLinkIsLeftAlone) {
    struct Case {
        const Group* g;
        uint16_t live, removal;
        uint8_t param, hp;
    } cases[] = {{&group_1, 0x58, 0x5C, 0x01, 0},
                 {&group_2, 0x48, 0x4C, 0x01, 0},
                 {&group_1, 0x30, 0x34, 0x00, 0}};
    for (const Case& c : cases) {
        FamilyRom rom = breakable_rom(*c.g);
        FamilyTest t(rom);
        uint32_t display = own_slot(8);
        put_object(display, 0x44);
        t.h.ram.w16(display + slot::sprite_code, 0x1111);
        put_target(c.live, c.hp);
        t.h.ram.w8(object + slot::spawn_param, c.param);
        t.h.ram.w32(object + slot::link, display);
        link_hitter(object);
        run(object);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), c.removal);
        EXPECT_EQ(children(0x2720), 1u);
        run(object, 8);
        EXPECT_EQ(t.h.ram.r16(object + slot::handler_id), 0);
        EXPECT_EQ(t.h.ram.r16(display + slot::sprite_code), 0x1111);
        EXPECT_EQ(t.h.ram.r16(display + slot::state), 0x44);
    }
}

// While the list runs on, the hit animation tests the list's result again (tst.b d1) after the
// partner's words and leaves on its bne.s. The live state 0x0593BE with its cooldown out and no
// partner: bsr.w 18; move.w $30(a0),d0 12; beq.s 8; subq.w #1,$30(a0) 16; move.w, lsr.w #4,
// neg.w, addq.w #1 on d1 12 + 14 + 4 + 4; lea list,a1 12; jsr step_animation_list 20 (moveq #-1,d0
// 4; bsr.w 18; subq.w #1,$4C(a0) 16; bcc.s taken 10; tst.w $22(a0) 12; beq.s taken 10; rts 16;
// btst #1,$24(a0) 16; bne.s 8; move.w d2,d3 4; move.b d0,d1 4; rts 16); movea.l $44(a0),a1 16;
// move.w $22(a0),d0 12; beq.s taken 10; the partner's words 12 + 12 + 4 + 12; tst.b d1 4; bne.s
// taken 10; rts 16; then subq.w #1,$4A(a0) 16; bcc.s 8; clr.w $4A(a0) 16; tst.w $18(a0) 12;
// beq.s taken 10; rts 16.
TEST(SetPieceBreakable, TheHitAnimationTestsTheListsResultAgain) {
    FamilyRom rom = breakable_rom(group_1);
    FamilyTest t(rom);
    put_target(0x50);
    const uint32_t p = 0xFEC7A0;
    put_object(p, 0, 0, 200, 84);
    ram_write32(object + 0x44, p);
    ram_write16(object + slot::flash_source, 20);
    ram_write16(object + 0x4C, 3);
    ram_write16(object + slot::sprite_code, 0x0901);
    const uint32_t live[] = {0x0593BE};
    M68kRegs regs{};
    regs.a[0] = object;
    t.h.mark();
    ASSERT_TRUE(m68k_call_known({live, 1}, 0x0593BE, regs));
    EXPECT_EQ(t.h.ram.r16(p + slot::sprite_code), 0x0909);
    EXPECT_EQ(children(0x2590), 0u);
    const uint32_t list_step = 4 + 18 + (16 + 10 + (12 + 10) + 16) + 16 + 8 + 4 + (4 + 16);
    EXPECT_EQ(t.h.cycles(), 18 + (12 + 8) + (16 + (12 + 14 + 4 + 4) + 12 + 20 + list_step) +
                                (16 + 12 + 10) + (12 + 12 + 4 + 12) + (4 + 10) + 16 +
                                (16 + 8 + 16) + (12 + 10) + 16);
}

// A surviving hit draws a count of 16-31; while it runs the list steps (every update from 16
// up, every second one below), the partner shows the sprite + 8 and the flash + 8, and each
// restart of the list releases one 0x2590 child 16 further down with the group's cooldown;
// when the count is out both flash codes are cleared.
TEST(SetPieceBreakable, HitAnimationMirrorsOnItsPartnerAndReleasesChildren) {
    for (const Group* g : {&group_1, &group_2}) {
        FamilyRom rom = breakable_rom(*g);
        FamilyTest t(rom);
        put_target(0x04);
        run(object);
        uint32_t p = partner_of(object);
        EXPECT_EQ(t.h.ram.r16(p + slot::sprite_code), g->partner_sprite); // not hit: untouched
        link_hitter(object);
        run(object);
        unlink_hitter(object);
        uint16_t count = t.h.ram.r16(object + slot::flash_source);
        EXPECT_GE(count, 16);
        EXPECT_LE(count, 31);
        int updates = 0;
        while (t.h.ram.r16(object + slot::flash_source) != 0 && updates < 100) {
            run(object);
            ++updates;
            EXPECT_EQ(t.h.ram.r16(p + slot::sprite_code),
                      t.h.ram.r16(object + slot::sprite_code) + 8);
            uint16_t f = t.h.ram.r16(object + slot::flash_code);
            EXPECT_EQ(t.h.ram.r16(p + slot::flash_code), f ? f + 8 : 0);
        }
        EXPECT_GT(children(0x2590), 0u);
        uint32_t k = child_of(0x2590);
        EXPECT_EQ(t.h.ram.r16(k + slot::y), 116);
        EXPECT_EQ(t.h.ram.r16(k + 0x48), 16);
        EXPECT_EQ(t.h.ram.r16(k + slot::hit_cooldown), g->child_wait);
        t.h.ram.w16(object + slot::flash_code, 0x0555);
        t.h.ram.w16(p + slot::flash_code, 0x0666);
        run(object);
        EXPECT_EQ(t.h.ram.r16(object + slot::flash_code), 0);
        EXPECT_EQ(t.h.ram.r16(p + slot::flash_code), 0);
    }
}

} // namespace
