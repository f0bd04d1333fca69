// The target 0x054D16 on a planted state table: the moving target's placements and its three
// hits, the cull at 160 pixels from the view centre, and the indexed pieces' palette groups,
// piece bytes and done bits.
#include "tests/game/types/t054130/fixture.h"

using namespace pods_test;

namespace {

constexpr uint32_t table = 0x054D4A;
constexpr uint32_t palette_words = 0x0550DE;
constexpr uint32_t piece_bytes = family_054130::piece_byte_table;

// States: 0x00 idle, 0x04 place 1, 0x08 hit wait, 0x0C timed wait, 0x10 place 2, 0x14 hit wait,
// 0x18 timed free; pieces 0x20 set-up saved, 0x24 hit wait reload, 0x28 finish A, 0x30 set-up
// grid, 0x34 hit wait, 0x38 finish B, 0x3C removal, 0x40 draw key from y.
FamilyRom target_rom() {
    FamilyRom r = pods_rom();
    r.state(table, 0x00, 0x054D48).state(table, 0x04, 0x054D9A).state(table, 0x08, 0x054DC2);
    r.state(table, 0x0C, 0x054E24).state(table, 0x10, 0x054E32).state(table, 0x14, 0x054E5A);
    r.state(table, 0x18, 0x054F54).state(table, 0x20, 0x054F60).state(table, 0x24, 0x054F9C);
    r.state(table, 0x28, 0x055036).state(table, 0x30, 0x055076).state(table, 0x34, 0x05515E);
    r.state(table, 0x38, 0x0551BA).state(table, 0x3C, 0x004BFC).state(table, 0x40, 0x00165E);
    // Palette group of index i: i + 0x10 (groups 0x10-0x10F).
    for (uint32_t i = 0; i < 256; i += 2) r.rom.put16(palette_words + i, uint16_t(0x10 + i));
    return r;
}

void centre_view_at(uint16_t x) { ram_write16(camera::view_centre_x, x); }
// The collision grid window over the moving target's points.
void grid_over_points() {
    ram_write16(grid::grid_origin_x, 4600);
    ram_write16(grid::grid_origin_y, 600);
}

TEST(Target054D16, PlacementsSetTheirPointsAndFirstWaits) {
    struct Case {
        uint8_t state;
        uint32_t routine;
        uint16_t wait, x, y;
    } cases[] = {{0x04, 0x054D9A, 3, 4884, 800},
                 {0x10, 0x054E32, 1, 4860, 824},
                 {0x10, 0x054ECA, 1, 4836, 848}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.routine);
        FamilyRom rom = target_rom();
        rom.state(table, c.state, c.routine);
        FamilyTest t(rom);
        centre_view_at(4860);
        grid_over_points();
        put_byte_state_object(object, c.state, 0, 9);
        object_054D16_update(object);
        EXPECT_EQ(t.h.ram.r16(object + slot::x), c.x);
        EXPECT_EQ(t.h.ram.r16(object + slot::y), c.y);
        EXPECT_EQ(t.h.ram.r16(object + slot::hit_cooldown), c.wait);
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), 2);
        EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0CF2);
        EXPECT_EQ(state_byte_of(object), c.state + 4);
        EXPECT_TRUE(stamped_at(c.x, c.y));
    }
}

// The timed wait that ends the moving target: the cooldown counts down and the call that finds
// it already at 0 frees the slot; the advancing wait at the same cooldown moves on instead.
TEST(Target054D16, TimedWaitFreesTheSlotWhenItsCooldownRunsOut) {
    struct Case {
        uint32_t routine;
        uint16_t cooldown;
        int calls_to_end;
        bool frees;
    } cases[] = {{0x054F54, 0, 1, true},
                 {0x054F54, 1, 2, true},
                 {0x054F54, 3, 4, true},
                 {0x054EBC, 1, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.routine << " " << c.cooldown);
        FamilyRom rom = target_rom();
        rom.state(table, 0x18, c.routine);
        FamilyTest t(rom);
        centre_view_at(4860);
        put_byte_state_object(object, 0x18, 0, 0, 4860, 824);
        t.h.ram.w16(object + slot::hit_cooldown, c.cooldown);
        for (int call = 1; call < c.calls_to_end; ++call) {
            object_054D16_update(object);
            EXPECT_EQ(t.h.ram.r16(object + slot::handler_id), own_type) << call;
            EXPECT_EQ(state_byte_of(object), 0x18) << call;
            EXPECT_EQ(t.h.ram.r16(object + slot::hit_cooldown), c.cooldown - call) << call;
        }
        object_054D16_update(object);
        EXPECT_EQ(t.h.ram.r16(object + slot::handler_id), c.frees ? 0 : own_type);
        EXPECT_EQ(state_byte_of(object), c.frees ? 0x18 : 0x1C);
    }
}

// Two hit points fall to the third accepted hit; after each accepted hit the next three calls
// ignore partners and the fourth tests again; classes 0 and 8 never count.
TEST(Target054D16, TwoHitPointsFallToTheThirdAcceptedHit) {
    FamilyRom rom = target_rom();
    FamilyTest t(rom);
    centre_view_at(4884);
    grid_over_points();
    put_byte_state_object(object, 0x04, 0, 0, 4884, 800);
    object_054D16_update(object); // placement, cooldown 3
    EXPECT_EQ(state_byte_of(object), 0x08);
    for (uint8_t bad : {0, 8, 0xFF}) {
        link_hitter(object, bad);
        for (int i = 0; i < 5; ++i) object_054D16_update(object);
        EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), 2) << int(bad);
    }
    EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0CF0);
    link_hitter(object, 7);
    int accepted = 0;
    for (int call = 0; call < 40 && state_byte_of(object) == 0x08; ++call) {
        uint8_t before = t.h.ram.r8(object + slot::hit_points);
        object_054D16_update(object);
        if (t.h.ram.r8(object + slot::hit_points) != before) {
            ++accepted;
            if (state_byte_of(object) == 0x08) {
                EXPECT_EQ(t.h.ram.r16(object + slot::flash_code), 0x0CF1);
                EXPECT_EQ(t.h.ram.r16(object + slot::hit_cooldown), 3);
                for (int k = 0; k < 3; ++k) {
                    object_054D16_update(object);
                    EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), uint8_t(before - 1));
                }
            }
        }
    }
    EXPECT_EQ(accepted, 3);
    EXPECT_EQ(state_byte_of(object), 0x0C);
    EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0CF2);
    EXPECT_EQ(t.h.ram.r16(object + slot::flash_code), 0);
    EXPECT_EQ(t.h.ram.r16(object + slot::hit_cooldown), 1);
    EXPECT_FALSE(stamped_at(4884, 800));
    // The timed wait ends on its second call.
    unlink_hitter(object);
    object_054D16_update(object);
    EXPECT_EQ(state_byte_of(object), 0x0C);
    object_054D16_update(object);
    EXPECT_EQ(state_byte_of(object), 0x10);
}

// The hit wait of each of the three placements, planted at state 0x08: a hit that takes the last
// point ends it (state + 4, the placed sprite, a wait of 1); no partner leaves it waiting.
TEST(Target054D16, EachPlacementsHitWaitEndsOnTheLastPoint) {
    struct Case {
        uint32_t routine;
        bool hit;
        uint8_t want_state;
        uint16_t want_sprite, want_cooldown;
    };
    const Case cases[] = {
        {0x054DC2, true, 0x0C, 0x0CF2, 1}, {0x054DC2, false, 0x08, 0x0CF0, 0},
        {0x054E5A, true, 0x0C, 0x0CF2, 1}, {0x054E5A, false, 0x08, 0x0CF0, 0},
        {0x054EF2, true, 0x0C, 0x0CF2, 1}, {0x054EF2, false, 0x08, 0x0CF0, 0},
    };
    for (const Case& c : cases) {
        FamilyRom rom = target_rom();
        rom.state(table, 0x08, c.routine);
        FamilyTest t(rom);
        centre_view_at(4884);
        grid_over_points();
        put_byte_state_object(object, 0x08, 0, 0, 4884, 800);
        t.h.ram.w16(object + slot::hit_cooldown, 0);
        t.h.ram.w16(object + slot::sprite_code, 0x1234);
        if (c.hit) link_hitter(object, 7);
        object_054D16_update(object);
        EXPECT_EQ(state_byte_of(object), c.want_state) << std::hex << c.routine << " " << c.hit;
        EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), c.want_sprite)
            << std::hex << c.routine << " " << c.hit;
        EXPECT_EQ(t.h.ram.r16(object + slot::hit_cooldown), c.want_cooldown)
            << std::hex << c.routine << " " << c.hit;
    }
}

TEST(Target054D16, FreedAtOneHundredSixtyPixelsFromTheViewCentreOrMore) {
    struct Case {
        uint16_t centre, x;
        bool freed;
    } cases[] = {{1000, 1160, true},  {1000, 840, true},   {1000, 1159, false},
                 {1000, 841, false},  {1000, 1000, false}, {0x0100, 0x8100, true},
                 {0x8100, 0x0100, true}, {0x0100, 0x8101, true},
                 // The difference is a 16-bit word: two words 0x8000 or more apart can stand
                 // close across the wrap (0xFFF0 - 0x0010 = 0xFFE0, -32 as a word).
                 {0xFFF0, 0x0010, false}, {0x0010, 0xFFF0, false}, {0xFFF0, 0x0090, true},
                 {0x00B0, 0xFFF0, true}};
    for (const Case& c : cases) {
        FamilyRom rom = target_rom();
        FamilyTest t(rom);
        centre_view_at(c.centre);
        put_byte_state_object(object, 0x00, 0, 0, c.x, 300);
        object_054D16_update(object);
        EXPECT_EQ(t.h.ram.r16(object + slot::handler_id), c.freed ? 0 : own_type)
            << c.centre << " " << c.x;
        EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), c.freed ? 0xFFF : 0) << c.x;
    }
}

// The cull also follows the removal state and the draw key from y.
TEST(Target054D16, CullFollowsTheSharedStates) {
    for (uint8_t state : {0x3C, 0x40}) {
        FamilyRom rom = target_rom();
        FamilyTest t(rom);
        centre_view_at(1000);
        put_byte_state_object(object, state, 0, 0, 1200, 300);
        object_054D16_update(object);
        EXPECT_EQ(t.h.ram.r16(object + slot::handler_id), 0);
        EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 0xFFF);
    }
}

// piece_index 64 sets bit 0 of done_bits_b at the end of its countdown in finish B, but bit 0
// of done_bits_a in finish A; index 2 sets bit 1 of done_bits_a in both.
TEST(Target054D16, DoneBitsOfTheTwoFinishes) {
    struct Case {
        uint8_t state, index;
        uint32_t bits_a, bits_b;
        uint16_t group;
        bool high;
    } cases[] = {{0x38, 64, 0, 1, 0x8000 | 0x50, false}, {0x28, 64, 1, 0, 0x8000 | 0x50, true},
                 {0x38, 2, 2, 0, 0x8000 | 0x12, true},   {0x28, 2, 2, 0, 0x8000 | 0x12, true},
                 {0x38, 0, 1, 0, 0x8000 | 0x10, true},   {0x38, 126, 0, 0x80000000, 0x808E, false}};
    for (const Case& c : cases) {
        FamilyRom rom = target_rom();
        FamilyTest t(rom);
        centre_view_at(200);
        put_byte_state_object(object, c.state, c.index);
        t.h.ram.w16(object + 0x4C, 0);
        object_054D16_update(object);
        EXPECT_EQ(t.h.ram.r32(flow::done_bits_a), c.bits_a) << int(c.index);
        EXPECT_EQ(t.h.ram.r32(flow::done_bits_b), c.bits_b) << int(c.index);
        EXPECT_TRUE(c.high ? palette_hi_shows(c.group) : palette_lo_shows(c.group))
            << int(c.index);
        if (c.state == 0x38) EXPECT_EQ(t.h.ram.r16(object + slot::handler_id), 0);
        else EXPECT_EQ(state_byte_of(object), c.state + 4);
    }
}

TEST(Target054D16, FinishBWaitsForItsCountdown) {
    FamilyRom rom = target_rom();
    FamilyTest t(rom);
    centre_view_at(200);
    put_byte_state_object(object, 0x38, 64);
    t.h.ram.w16(object + 0x4C, 1);
    object_054D16_update(object);
    EXPECT_EQ(t.h.ram.r32(flow::done_bits_b), 0u);
    EXPECT_EQ(t.h.ram.r16(object + slot::handler_id), own_type);
    object_054D16_update(object);
    EXPECT_EQ(t.h.ram.r32(flow::done_bits_b), 1u);
    EXPECT_EQ(t.h.ram.r16(object + slot::handler_id), 0);
}

// Index 0 in the set-up with saved points, the hit wait with reload and finish A loads no
// group, writes no piece byte and sets no done bit.
TEST(Target054D16, IndexZeroLeavesColoursBytesAndBitsInThreeStates) {
    for (uint8_t state : {0x20, 0x24, 0x28}) {
        FamilyRom rom = target_rom();
        FamilyTest t(rom);
        centre_view_at(200);
        put_byte_state_object(object, state, 0, 0);
        t.h.ram.w8(piece_bytes, 0x77);
        link_hitter(object, 3, 5);
        object_054D16_update(object);
        EXPECT_EQ(t.h.ram.r8(piece_bytes), 0x77) << int(state);
        EXPECT_EQ(t.h.ram.r32(flow::done_bits_a), 0u);
        for (uint16_t bits : {0x4000, 0x8000, 0xC000}) {
            EXPECT_FALSE(palette_hi_shows(uint16_t(bits | 0x10)));
            EXPECT_FALSE(palette_lo_shows(uint16_t(bits | 0x10)));
        }
    }
}

TEST(Target054D16, SetUpsClearThePieceByteAndLoadListOne) {
    struct Case {
        uint8_t state, index;
        bool high;
    } cases[] = {{0x20, 6, true}, {0x30, 6, true}, {0x30, 0, true}, {0x30, 64, false},
                 {0x30, 254, false}};
    for (const Case& c : cases) {
        FamilyRom rom = target_rom();
        FamilyTest t(rom);
        centre_view_at(200);
        put_byte_state_object(object, c.state, c.index, 4);
        t.h.ram.w8(piece_bytes + c.index / 2, 0x55);
        object_054D16_update(object);
        uint16_t group = uint16_t(0x4000 | (0x10 + c.index));
        EXPECT_EQ(t.h.ram.r8(piece_bytes + c.index / 2), 0) << int(c.index);
        EXPECT_TRUE(c.high ? palette_hi_shows(group) : palette_lo_shows(group)) << int(c.index);
        EXPECT_EQ(state_byte_of(object), c.state + 4);
        if (c.state == 0x20) EXPECT_EQ(t.h.ram.r8(object + 0x4C), 4);
        else EXPECT_TRUE(stamped_at(200, 100));
    }
}

// The hit wait with reload: damage from the partner; the destroying hit restores the saved
// points in the same call that advances, pays index 2, steps the sprite and records the class.
TEST(Target054D16, HitWaitWithReloadRestoresTheSavedPoints) {
    FamilyRom rom = target_rom();
    FamilyTest t(rom);
    centre_view_at(200);
    put_byte_state_object(object, 0x20, 8, 5);
    object_054D16_update(object); // saved 5
    t.h.ram.w16(object + slot::sprite_code, 0x0300);
    t.h.ram.w16(object + slot::mode_word, 0x1234);
    link_hitter(object, 6, 5);
    object_054D16_update(object); // 5 - 5 = 0, no borrow
    EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), 0);
    EXPECT_EQ(t.h.ram.r16(object + slot::mode_word), 0);
    EXPECT_EQ(state_byte_of(object), 0x24);
    EXPECT_EQ(sounds(0x30), 1u);
    for (int i = 0; i < 3; ++i) object_054D16_update(object);
    EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), 0);
    object_054D16_update(object); // borrow
    EXPECT_EQ(state_byte_of(object), 0x28);
    EXPECT_EQ(t.h.ram.r8(object + slot::hit_points), 5);
    EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0301);
    EXPECT_EQ(t.h.ram.r16(object + slot::hit_cooldown), 3);
    EXPECT_EQ(score_of_player_1(), 0x0200u);
    EXPECT_EQ(t.h.ram.r8(piece_bytes + 4), 6);
    EXPECT_TRUE(palette_hi_shows(0xC000 | 0x18));
}

// The hit wait through the damage step: with aux_word non-zero a point is lost every fourth
// call without a partner, and the piece falls when its points were 0; the piece byte then
// takes the byte +0x06 of whatever hit_partner names.
TEST(Target054D16, DamageStepWithAuxWordCountsCooldownsAsHits) {
    FamilyRom rom = target_rom();
    FamilyTest t(rom);
    centre_view_at(200);
    put_byte_state_object(object, 0x34, 66, 1);
    t.h.ram.w16(object + slot::aux_word, 1);
    t.h.ram.w16(object + slot::sprite_code, 0x0400);
    int lost_at[3] = {}, n = 0;
    for (int call = 1; call <= 12 && state_byte_of(object) == 0x34; ++call) {
        uint8_t before = t.h.ram.r8(object + slot::hit_points);
        object_054D16_update(object);
        if (t.h.ram.r8(object + slot::hit_points) != before && n < 3) lost_at[n++] = call;
    }
    EXPECT_EQ(n, 2);
    EXPECT_EQ(lost_at[0], 1);
    EXPECT_EQ(lost_at[1], 5);
    EXPECT_EQ(state_byte_of(object), 0x38);
    EXPECT_EQ(t.h.ram.r16(object + 0x4C), 1);
    EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0402);
    EXPECT_EQ(t.h.ram.r16(object + slot::flash_code), 0);
    EXPECT_EQ(sounds(0x3E), 1u);
    EXPECT_EQ(score_of_player_1(), 0u); // no partner: nobody is credited
    EXPECT_TRUE(palette_lo_shows(0x8000 | (0x10 + 66)));
}

// The damage step with aux_word set ends in the branch of its point loss, taken on the last
// point to the destroyed step, or in its own return of 0; it jumps over no other arm. Both:
// subq.w #1,$4A(a0) 16; bcc.s 8; clr.w $4A(a0) 16; clr.w $22(a0) 16; tst.w 2(a0) 12; beq.s 8;
// moveq #$30,d0 4; jsr request_sound 20 (nop 4 three times, tst.w game_active 16, bne.w
// taken 10, tst.w sound_mute 16, bne.w 12, lea $B80.w,a0 8, nop 4, asl.w #1,d0 8, move.w
// 0(a0,d0.w),d0 14, beq.w 12, move.w d0,sound_command_port 16, rts 16); move.w #3,$4A(a0)
// 16; move.w $26(a0),d0 12; addq.w #1,d0 4; move.w d0,$22(a0) 12; subq.b #1,$11(a0) 16.
TEST(Target054D16, TheAuxArmBranchesToTheDestroyedStepOrReturnsItself) {
    const uint32_t request_sound = 3 * 4 + 16 + 10 + 16 + 12 + 8 + 4 + 8 + 14 + 12 + 16 + 16;
    const uint32_t head = (16 + 8) + (16 + 16) + (12 + 8) + (4 + 20 + request_sound) + 16 +
                          (12 + 4 + 12) + 16;
    struct Case {
        uint8_t hit_points;
        uint32_t d0;
        uint32_t tail;
    };
    const Case cases[] = {
        // the branch not taken; moveq #0,d0 4; rts 16
        {1, 0, 8 + (4 + 16)},
        // the branch taken; moveq #$3E,d0 4 and jsr request_sound; clr.w $22(a0) 16; addq.b
        // #4,$21(a0) 16; move.w #1,$4C(a0) 16; addq.w #2,$26(a0) 16; moveq #-1,d0 4; rts 16
        {0, 0xFFFFFFFF, 10 + (4 + 20 + request_sound) + 16 + 16 + 16 + 16 + (4 + 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.hit_points));
        FamilyRom rom = target_rom();
        FamilyTest t(rom);
        centre_view_at(200);
        put_byte_state_object(object, 0x34, 66, c.hit_points);
        t.h.ram.w16(object + slot::aux_word, 1);
        uint32_t d0 = 0x1234, a1 = 0, z = 0;
        t.h.mark();
        object_054D16_take_hit(d0, object, a1, z);
        EXPECT_EQ(d0, c.d0);
        EXPECT_EQ(t.h.cycles(), head + c.tail);
    }
}

// The grid set-up and the falling hit wait of a piece load its palette group high below index
// 64 and low from 64: cmpi.b #$40,d0 8 and a bcc.s to the low load. Index 62 falls through
// (8), loads high and jumps past the low load with bra.s 10; index 64 takes the bcc.s (10) and
// loads low. Both indices name the same group word here. The high load stages 5 longs where the
// low one stages 3: per long one more move.l (a1)+,(a2)+ 20 with its dbf d3 taken 10, and one
// more pass of the window copy (move.b (a0),d1 8; bmi.s 8; andi.w #$7F,d1 8; lsl.w #2,d1 10;
// adda.w d1,a1 8; move.l (a0)+,(a1)+ 20; bra.s 10).
TEST(Target054D16, AHighPaletteLoadJumpsPastTheLowLoad) {
    struct Case {
        uint8_t state, hit_points, next_state;
        uint16_t high_group, low_group;
    };
    for (Case c : {Case{0x30, 5, 0x34, 0x4040, 0x4040}, Case{0x34, 0, 0x38, 0xC040, 0x8040}}) {
        SCOPED_TRACE(int(c.state));
        uint64_t cycles[2] = {};
        const uint8_t indices[2] = {62, 64};
        for (int low = 0; low < 2; ++low) {
            FamilyRom rom = target_rom();
            rom.rom.put16(palette_words + 62, 0x0040).put16(palette_words + 64, 0x0040);
            FamilyTest t(rom);
            centre_view_at(200);
            put_byte_state_object(object, c.state, indices[low], c.hit_points);
            if (c.state == 0x34) link_hitter(object, 0x01, 1); // 0 - 1 borrows: it falls
            t.h.mark();
            object_054D16_update(object);
            cycles[low] = t.h.cycles();
            EXPECT_EQ(state_byte_of(object), c.next_state);
            EXPECT_TRUE(low ? palette_lo_shows(c.low_group) : palette_hi_shows(c.high_group));
        }
        const uint64_t long_more = 20 + 10 + (8 + 8 + 8 + 10 + 8 + 20 + 10);
        EXPECT_EQ(cycles[0] - cycles[1], uint64_t((8 + 10) - 10) + 2 * long_more);
    }
}

// The ordinary damage step: any non-zero class is taken (no upper bound), the type's points
// on every hit (the scoring pays classes below 8 only), sound 0x30, then 0x3E on the
// destroying hit, index 1 paid, the destroyer's class recorded.
TEST(Target054D16, DamageStepPaysEveryHitAndRecordsTheDestroyer) {
    struct Case {
        uint8_t hit_class;
        uint32_t type_points;
    } cases[] = {{0x01, points}, {0x0E, 0}};
    for (const Case& c : cases) {
        FamilyRom rom = target_rom();
        FamilyTest t(rom);
        centre_view_at(200);
        put_byte_state_object(object, 0x34, 4, 2);
        link_hitter(object, c.hit_class, 2);
        object_054D16_update(object); // 2 - 2 = 0
        EXPECT_EQ(state_byte_of(object), 0x34);
        EXPECT_EQ(score_of_player_1(), c.type_points);
        for (int i = 0; i < 3; ++i) object_054D16_update(object);
        EXPECT_EQ(sounds(0x30), 1u);
        object_054D16_update(object); // borrow
        EXPECT_EQ(state_byte_of(object), 0x38);
        EXPECT_EQ(sounds(0x30), 2u);
        EXPECT_EQ(sounds(0x3E), 1u);
        EXPECT_EQ(score_of_player_1(), 2 * c.type_points + 0x0100);
        EXPECT_EQ(t.h.ram.r8(piece_bytes + 2), c.hit_class);
        EXPECT_TRUE(palette_hi_shows(0xC000 | 0x14));
    }
}

} // namespace
