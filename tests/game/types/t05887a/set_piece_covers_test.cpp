// The covers of the set piece 0x05887A on a planted state table: the animation played once, the
// hits counted once in four updates with their flash, damage equal to the hit points survived,
// the destruction and the end step, and the published stage object driven through its long.
#include "tests/game/types/t05887a/set_piece_fixture.h"

using namespace set_piece_test;

namespace {

struct Chain {
    uint32_t open, hit, end, list, published; // published: 0 for the chain without one
};
const Chain chains[] = {
    {0x05898A, 0x0589C0, 0x058A1C, 0x0589B8, stage_object::published_object_a},
    {0x058A44, 0x058A7A, 0x058AD6, 0x058A72, stage_object::published_object_b},
    {0x05982A, 0x059854, 0x0598B0, 0x05984C, 0},
};

// States 0x10, 0x14, 0x18: the chain's three states; the list holds two codes.
FamilyRom cover_rom(const Chain& c) {
    FamilyRom r = set_piece_rom();
    r.state(set_piece_table, 0x10, c.open).state(set_piece_table, 0x14, c.hit);
    r.state(set_piece_table, 0x18, c.end);
    put_list(r, c.list, {0x0D01, 0x0D02});
    return r;
}

// A stage object of handler id `type` with base code 0x1300, in state 0x0C, published in `p`.
void publish(uint32_t p, uint16_t type = stage_type) {
    RamView ram;
    ram.fill(stage_slot, 0x60, 0);
    ram.w16(stage_slot + slot::handler_id, type);
    ram.w16(stage_slot + slot::state, 0x0C);
    ram.w16(stage_slot + slot::flash_source, 0x1300);
    ram.w16(stage_slot + slot::sprite_code, 0x1234);
    ram.w16(stage_slot + 0x34, 5);
    if (p != 0) ram.w32(p, stage_slot);
}

// With frame time 3 a list of two codes restarts in the fifth update (two timer steps an
// update); the cover then stands with 0x0DFC and sets the published count to 0x7FFF.
TEST(SetPieceCover, AnimationPlaysOnceThenTheCoverStands) {
    for (const Chain& c : chains) {
        FamilyRom rom = cover_rom(c);
        FamilyTest t(rom);
        publish(c.published);
        put_object(object, 0x10);
        run(object, 4);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x10) << c.open;
        EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0D02);
        EXPECT_EQ(t.h.ram.r16(stage_slot + 0x34), 5);
        run(object);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x14) << c.open;
        EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0DFC);
        EXPECT_EQ(t.h.ram.r16(object + slot::flash_code), 0);
        EXPECT_EQ(t.h.ram.r16(stage_slot + 0x34), c.published ? 0x7FFF : 5) << c.open;
    }
}

// Hit points 3, damage 3 on a hit partner that stays: the first hit leaves 0 and flashes 0x0DFD
// for four updates; the hit in the fifth update destroys the cover (sound 0x3E, sprite + 2,
// flash cleared); two updates later the last sprite and state 0, and the published object gets
// its base code + 15 and state 0.
TEST(SetPieceCover, EqualDamageSurvivesAndTheNextHitDestroys) {
    for (const Chain& c : chains) {
        FamilyRom rom = cover_rom(c);
        FamilyTest t(rom);
        publish(c.published);
        put_object(object, 0x14, 3);
        t.h.ram.w16(object + slot::sprite_code, 0x0DFC);
        link_hitter(object, 1, 3);
        run(object);
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), 0) << c.hit;
        EXPECT_EQ(sounds(0x30), 1u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(t.h.ram.r16(object + slot::flash_code), 0x0DFD) << i;
            run(object);
        }
        EXPECT_EQ(t.h.ram.r16(object + slot::flash_code), 0x0DFD);
        EXPECT_EQ(sounds(0x30), 1u);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x14);
        run(object); // the fifth update counts again
        EXPECT_EQ(sounds(0x30), 2u);
        EXPECT_EQ(sounds(0x3E), 1u);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x18);
        EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0DFE);
        EXPECT_EQ(t.h.ram.r16(object + slot::flash_code), 0);
        EXPECT_EQ(t.h.ram.r16(object + slot::countdown), 1);
        run(object);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x18);
        EXPECT_EQ(t.h.ram.r16(stage_slot + slot::state), 0x0C);
        run(object);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), 0);
        EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0DFF);
        EXPECT_EQ(t.h.ram.r16(stage_slot + slot::state), c.published ? 0 : 0x0C) << c.end;
        EXPECT_EQ(t.h.ram.r16(stage_slot + slot::sprite_code), c.published ? 0x130F : 0x1234);
    }
}

// A partner of class 0 does nothing; one of damage 0 sounds and flashes but never destroys.
TEST(SetPieceCover, HarmlessPartnersNeverDestroy) {
    struct Case {
        uint8_t hit_class, damage;
        uint32_t sounds;
        uint16_t flash;
    } cases[] = {{0, 9, 0, 0}, {2, 0, 1, 0x0DFD}};
    for (const Case& c : cases) {
        FamilyRom rom = cover_rom(chains[2]);
        FamilyTest t(rom);
        put_object(object, 0x14, 0);
        link_hitter(object, c.hit_class, c.damage);
        run(object);
        EXPECT_EQ(sounds(0x30), c.sounds);
        EXPECT_EQ(t.h.ram.r16(object + slot::flash_code), c.flash);
        run(object, 12);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x14);
        EXPECT_EQ(sounds(0x3E), 0u);
    }
}

// The published long is written through whatever it holds: a slot of the stage type, of
// another type or a freed one takes the writes; a long of 0 addresses the program ROM and
// nothing changes. Against the chain without a long, the animation state costs movea.l
// published,a1; move.w #$7FFF,$34(a1) more, and the end state movea.l published,a1;
// move.w $30(a1),d0; addi.w #15,d0; move.w d0,$26(a1); move.w #0,$20(a1) more.
TEST(SetPieceCover, PublishedLongIsWrittenThroughWhateverItHolds) {
    constexpr uint64_t open_extra = 20 + 16;
    constexpr uint64_t end_extra = 20 + 12 + 8 + 12 + 16;
    struct Case {
        uint16_t type;
        bool published; // the long names the stage slot (else it holds 0)
    } cases[] = {{stage_type, true}, {other_type, true}, {0, true}, {stage_type, false}};
    for (const Case& c : cases) {
        uint64_t open_cycles[2], end_cycles[2];
        for (int with_long = 0; with_long < 2; ++with_long) {
            const Chain& chain = with_long ? chains[0] : chains[2];
            FamilyRom rom = cover_rom(chain);
            FamilyTest t(rom);
            publish(0, c.type);
            t.h.ram.w32(stage_object::published_object_a, c.published ? stage_slot : 0);
            put_object(object, 0x10);
            run(object, 4);
            t.h.mark();
            run(object);
            open_cycles[with_long] = t.h.cycles();
            EXPECT_EQ(t.h.ram.r16(object + slot::state), 0x14);
            t.h.ram.w16(object + slot::state, 0x18);
            t.h.ram.w16(object + slot::countdown, 0);
            t.h.mark();
            run(object);
            end_cycles[with_long] = t.h.cycles();
            EXPECT_EQ(t.h.ram.r16(object + slot::state), 0);
            if (!with_long) continue;
            bool written = c.published;
            EXPECT_EQ(t.h.ram.r16(stage_slot + 0x34), written ? 0x7FFF : 5) << c.type;
            EXPECT_EQ(t.h.ram.r16(stage_slot + slot::state), written ? 0 : 0x0C) << c.type;
            EXPECT_EQ(t.h.ram.r16(stage_slot + slot::sprite_code), written ? 0x130F : 0x1234);
            EXPECT_EQ(t.h.ram.r16(stage_slot + slot::handler_id), c.type);
        }
        EXPECT_EQ(open_cycles[1], open_cycles[0] + open_extra) << c.type << " " << c.published;
        EXPECT_EQ(end_cycles[1], end_cycles[0] + end_extra) << c.type << " " << c.published;
    }
}

} // namespace
