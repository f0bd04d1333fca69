// The multi-part structure 0x052D66 on a planted state table in the layout its routines are
// written for: the build, the damage step, the ends of plain structures and the re-arming
// kinds with their rebuild count and follow-up object.
#include "game/types/t01b998/t01b998.h"
#include "tests/game/types/failed_spawn.h"
#include "tests/game/types/t0512f8/fixture.h"
#include "tests/support/registered_call.h"

using namespace hp_test;

namespace {

constexpr uint32_t table = 0x052D7E;
constexpr uint32_t parent = own_slot(0);
constexpr uint32_t colours = 0x0A9000; // palette list of every build

FamilyRom structure_rom(uint16_t own_count = 24, uint16_t child_count = 32) {
    FamilyRom r(child_count, own_count);
    const std::pair<uint16_t, uint32_t> states[] = {
        {0x00, 0x052D7C},  {0x04, 0x053712},  {0x08, 0x053712},  {0x14, 0x053712},
        {0x18, 0x053712}, {0x60, 0x053712}, {0x30, 0x052F4E}, {0x3C, 0x053ABA}, {0x40, 0x05395E},
        {0x44, 0x053994},  {0x48, 0x0539C2},  {0x4C, 0x0539F0},  {0x50, 0x05395E},
        {0x54, 0x053994},  {0x58, 0x0539C2},  {0x80, 0x053022},  {0x84, 0x05305C},
        {0x88, 0x05308A},  {0x90, 0x0533A0},  {0x94, 0x0533CE},  {0x98, 0x0533FC},
        {0x100, 0x053A1E}, {0x104, 0x053A42}, {0x108, 0x053AFE}, {0x10C, 0x053A96},
        {0x110, 0x053A1E}, {0x114, 0x053B30}, {0x118, 0x053A72},
        {0x140, 0x0530E6}, {0x144, 0x053132}, {0x148, 0x05317E}, {0x150, 0x053458},
        {0x154, 0x0534A4}, {0x158, 0x0534F0}, {0x1B0, 0x053286}, {0x1B4, 0x0532CE},
        {0x1B8, 0x053314}, {0x1BC, 0x053216}, {0x1C0, 0x0535F8}, {0x1C4, 0x053640},
        {0x1C8, 0x053686}, {0x1CC, 0x053588},
    };
    for (auto [s, routine] : states) r.state(table, s, routine);
    // Builds: S = 4 three pieces of record 0x2DC0, S = 8 two, S = 0x14 / 0x18 the re-arming
    // kinds with two pieces.
    const std::pair<uint16_t, uint8_t> masks[] = {
        {4, 0x0F}, {8, 0x07}, {0x14, 0x07}, {0x18, 0x07}, {0x60, 0x07}};
    for (auto [s, mask] : masks) {
        uint32_t index = (s - 4) / 4;
        r.rom.put8(0x052F5C + index, mask).put8(0x052F6C + index, 0x10);
        r.rom.put32(0x052F8C + s, colours);
    }
    r.rom.put16(colours, 0x8100).put16(colours + 2, 0x8101).put16(colours + 4, 0x8102);
    r.rom.put16(colours + 6, 0x8103);
    r.record(0x2DC0, 0, 0, own_type).record(0x2740).record(0x3000);
    return r;
}

void run(uint32_t s, int calls = 1) {
    for (int k = 0; k < calls; ++k) {
        uint32_t a0 = s;
        multipart_structure_052D66_update(a0);
    }
}

uint32_t piece(uint32_t k) { return own_slot(24 - k); }

void build(FamilyTest& t, uint16_t s, uint8_t hit_points = 4, uint32_t at = parent) {
    put_object(at, s, hit_points, 200, 100);
    t.h.ram.w16(at + slot::sprite_code, 0x0600);
    run(at);
}

// Runs the part until it leaves its hit state, each call drawn and hit by the linked hitter.
void destroy(uint32_t part) {
    uint16_t s = ram_read16(part + slot::state);
    for (int k = 0; k < 12 && ram_read16(part + slot::state) == s; ++k) {
        ram_write8(part + slot::flags, slot_flag::drawn);
        run(part);
    }
}

TEST(MultipartStructure052D66, BuildInStateFourGivesTheParentAndThreePiecesTheirStates) {
    FamilyRom rom = structure_rom();
    FamilyTest t(rom);
    build(t, 4);
    EXPECT_EQ(t.h.ram.r16(parent + slot::state), 0x40);
    EXPECT_EQ(t.h.ram.r16(parent + 0x36), 4);
    EXPECT_EQ(t.h.ram.r8(parent + 0x44), 0x0F);
    EXPECT_EQ(t.h.ram.r8(parent + slot::last_published), 0x0F);
    EXPECT_EQ(t.h.ram.r32(parent + slot::link), parent);
    EXPECT_EQ(t.h.ram.r16(parent + 0x30), 0x0601);
    EXPECT_EQ(t.h.ram.r16(parent + 0x02), 5);
    EXPECT_EQ(t.h.ram.r16(parent + 0x34), 0x100);
    EXPECT_TRUE(palette_hi_shows(0x8100));
    EXPECT_TRUE(palette_hi_shows(0x8103));
    for (uint32_t k = 1; k <= 3; ++k) {
        uint32_t p = piece(k);
        ASSERT_EQ(t.h.ram.r16(p), own_type);
        EXPECT_EQ(t.h.ram.r16(p + slot::state), 0x40 + 4 * k);
        EXPECT_EQ(t.h.ram.r16(p + slot::y), 100 + 24 * k);
        EXPECT_EQ(t.h.ram.r16(p + slot::x), 200);
        EXPECT_EQ(t.h.ram.r16(p + slot::sprite_code), 0x0600);
        EXPECT_EQ(t.h.ram.r16(p + 0x30), 0x0601);
        EXPECT_EQ(t.h.ram.r16(p + 0x02), 5);
        EXPECT_EQ(t.h.ram.r16(p + 0x34), 0x100 + k);
        EXPECT_EQ(t.h.ram.r8(p + slot::hit_points), 4);
        EXPECT_EQ(t.h.ram.r32(p + slot::link), parent);
        EXPECT_TRUE(stamped_at(200, uint16_t(100 + 24 * k)));
    }
    EXPECT_TRUE(stamped_at(200, 100));
}

TEST(MultipartStructure052D66, MaskSevenBuildsTwoPiecesAndAFullPoolSkipsAPiece) {
    {
        FamilyRom rom = structure_rom();
        FamilyTest t(rom);
        build(t, 8);
        EXPECT_EQ(t.h.ram.r8(parent + 0x44), 0x07);
        EXPECT_EQ(t.h.ram.r16(piece(2) + slot::state), 0x58);
        EXPECT_EQ(t.h.ram.r16(piece(3)), 0);
    }
    {
        FamilyRom rom = structure_rom(3); // room for two pieces of three
        FamilyTest t(rom);
        put_object(parent, 4, 4, 200, 100);
        run(parent);
        EXPECT_EQ(t.h.ram.r8(parent + 0x44), 0x0F);
        EXPECT_EQ(t.h.ram.r16(own_slot(2) + slot::state), 0x44);
        EXPECT_EQ(t.h.ram.r16(own_slot(1) + slot::state), 0x48);
        EXPECT_FALSE(stamped_at(200, 172)) << "no third piece, no footprint";
    }
}

// The builds of three and of two pieces on a pool of the parent and one piece, with a
// non-object of the structure's type at ROM 0 placed on the grid: the pieces that find no slot
// are left out, and the only grid cells that change are those of the parent and of the piece
// made.
TEST(MultipartStructure052D66, PiecesLeftOutStampNoFootprint) {
    for (uint16_t s : {0x04, 0x08}) {
        FamilyRom rom = structure_rom(2);
        failed_spawn::put_non_object(rom.rom, own_type, 300, 300);
        FamilyTest t(rom);
        put_object(parent, s, 4, 200, 100);
        const std::vector<uint16_t> before = failed_spawn::grid_words();
        run(parent);
        EXPECT_EQ(t.h.ram.r16(own_slot(1)), own_type) << s;
        const auto slots = failed_spawn::pool_slots(own_first, 2);
        EXPECT_EQ(failed_spawn::changed_grid_words(before).size(), 2u) << s;
        EXPECT_TRUE(failed_spawn::stray_grid_words(before, slots).empty()) << s;
        EXPECT_FALSE(stamped_at(300, 300)) << s;
    }
}

// The build alone (0x053712), in S = 4 (three pieces) and S = 8 (two, mask 7), on a free pool
// and on a pool of the parent alone: its own instructions summed by hand beside its services,
// each timed alone on a board set up the same, in the build's order (grid_add_object and
// set_draw_key_from_y for the parent, each piece's spawn and, where it came, its
// grid_add_object at its y and its set_draw_key_from_y, apply_palette_group_list_hi,
// notify_parent once the parent links itself and holds its mask). The build does not look at
// its pieces' spawns: a piece that finds no slot charges its move.w d2,d0 4 and jsr
// spawn_child_object 20 and nothing of its steps.
// Own: move.w $20(a0),d4 12; move.l a0,$40(a0) 16; move.w $26(a0),d1 12, addq.w #1,d1 4,
// move.w d1,$30(a0) 12; move.w #5,2(a0) 16; jsr grid_add_object 20; jsr set_draw_key_from_y
// 20; move.w d0,d1 4, subq.w #4,d1 4, lsr.w #2,d1 10, lea record_table,a1 12, moveq #0,d2 4,
// move.b (a1,d1.w),d2 14, addi.w #$2DB0,d2 8, lea list_table,a2 12, movea.l (a2,d0.w),a2 18;
// lea mask_table,a1 12, move.b (a1,d1.w),d3 14, move.b d3,$44(a0) 12, cmpi.b #7,d3 8, beq.s
// 8 not taken (S = 4) or 10 taken (S = 8); move.w (a2),d0 8, andi.w #$FFF,d0 8, move.w
// d0,$34(a0) 12; movea.l a2,a1 4, jsr apply_palette_group_list_hi 20; move.w d4,$36(a0) 12,
// add.w d4,d4 4, add.w d4,d4 4, addi.w #$30,d4 8, move.w d4,$20(a0) 12; jsr notify_parent 20;
// rts 16: 380 (S = 4) or 382 (S = 8). Each piece 4 + 20, then (made) move.l a0,$40(a1) 16,
// move.w $C(a0),d0 12, addi.w #dy,d0 8, move.w d0,$C(a1) 12, move.w $26(a0),$26(a1) 20, move.w
// d4,d0 4, lsl.w #2,d0 10, addi.w #n,d0 8, move.w d0,$20(a1) 12, move.w 2(a0),2(a1) 20, move.w
// $30(a0),$30(a1) 20, move.w 2k(a2),d0 12, andi.w #$FFF,d0 8, move.w d0,$34(a1) 12, move.b
// $11(a0),$11(a1) 20, exg 6, jsr grid_add_object 20, jsr set_draw_key_from_y 20, exg 6: 246
// after the spawn. S = 4: 380 + 3 x 24 + (made) 3 x 246 = 1190; S = 8: 382 + 2 x 24 + 2 x 246 =
// 922. On the pool of the parent alone the pieces' steps are left out: the port's own time
// for the pieces it cannot make, 380 or 382 + 24 a piece.
TEST(MultipartStructure052D66, BuildTakesTheBoardsTimeOnAFreePoolAndOnlySpawnsForMissingPieces) {
    struct Case {
        uint16_t s;
        uint32_t pieces;
        uint8_t mask;
        uint64_t own_free, own_fixed;
    } cases[] = {{4, 3, 0x0F, 1190, 380}, {8, 2, 0x07, 922, 382}};
    for (const Case& c : cases) {
        for (uint16_t own_count : {24, 1}) {
            SCOPED_TRACE(testing::Message() << c.s << " " << own_count);
            FamilyRom rom = structure_rom(own_count);
            uint64_t services = 0;
            {
                FamilyTest t(rom);
                put_object(parent, c.s, 4, 200, 100);
                t.h.ram.w16(parent + slot::sprite_code, 0x0600);
                uint32_t d0 = 0, d1 = 0, d6 = 0, d7 = 0, a1 = 0, a2 = 0, a3 = 0;
                t.h.mark();
                grid_add_object(parent);
                set_draw_key_from_y(d6, d7, parent);
                for (uint32_t k = 1; k <= c.pieces; ++k) {
                    uint32_t z = 0;
                    d0 = 0x2DC0;
                    spawn_child_object(d0, d1, parent, a1, a2, a3, z);
                    if (z != 0) continue;
                    ram_write16(a1 + slot::y, uint16_t(100 + 24 * k));
                    grid_add_object(a1);
                    set_draw_key_from_y(d6, d7, a1);
                }
                apply_palette_group_list_hi(colours);
                t.h.ram.w32(parent + slot::link, parent);
                t.h.ram.w8(parent + 0x44, c.mask);
                notify_parent(d0, parent, a1);
                services = t.h.cycles();
            }
            FamilyTest t(rom);
            put_object(parent, c.s, 4, 200, 100);
            t.h.ram.w16(parent + slot::sprite_code, 0x0600);
            t.h.mark();
            call_registered(0x053712, parent);
            const bool free = own_count == 24;
            EXPECT_EQ(t.h.cycles(),
                      (free ? c.own_free : c.own_fixed + 24 * c.pieces) + services);
            EXPECT_EQ(t.h.ram.r16(piece(1)), free ? own_type : 0);
        }
    }
}

// A re-arming parent of the flag-1 kind going down with no rebuild left (0x0530E6), the
// effect 0x2740 on a free pool and on a full one, beside its services timed alone: bclr
// #1,piece_flags 24; move.w $34(a0),d0 12, ori.w #$8000,d0 8, jsr apply_palette_group_hi 20;
// move.w #$1BC,$20(a0) 16; jsr grid_remove_object 20; subq.w #1,2(a0) 16, bcc.s not taken 8;
// move.w #$128D,$26(a0) 16; move.w $34(a0),d0 12, ori.w #$4000,d0 8, move.w d0,$30(a0) 12;
// move.w #$30,$20(a0) 16; move.w #$2740,d0 8, moveq #0,d2 4, moveq #32,d3 4, jsr
// spawn_child_object_offset 20 with no branch after it (the spawn's result is not used); rts
// 16 = 240 either way.
TEST(MultipartStructure052D66, TheWreckTakesItsTimeWhetherOrNotItsEffectFindsASlot) {
    for (bool full : {false, true}) {
        SCOPED_TRACE(full ? "full pool" : "free pool");
        FamilyRom rom = structure_rom();
        auto board = [&] {
            put_object(parent, 0x140, 0, 200, 100);
            ram_write16(parent + 0x02, 0);
            ram_write16(parent + 0x34, 0x0123);
            ram_write8(structure::piece_flags, 0x02);
            if (full) fill_child_pool();
        };
        uint64_t services = 0;
        {
            FamilyTest t(rom);
            board();
            uint32_t d0 = 0x2740, d1 = 0, d2 = 0, d3 = 32, a0 = parent, a1 = 0, a2 = 0, a3 = 0;
            uint32_t z = 0;
            t.h.mark();
            apply_palette_group_hi(0x8123);
            ram_write16(parent + slot::state, 0x1BC);
            grid_remove_object(parent);
            spawn_child_object_offset(d0, d1, d2, d3, a0, a1, a2, a3, z);
            services = t.h.cycles();
        }
        FamilyTest t(rom);
        board();
        t.h.mark();
        call_registered(0x0530E6, parent);
        EXPECT_EQ(t.h.cycles(), 240 + services);
        EXPECT_EQ(t.h.ram.r16(parent + slot::state), 0x30);
        EXPECT_EQ(children(0x2740), full ? 0u : 1u);
    }
}

// Damage equal to the hit points leaves 0; the next damaging hit, four calls later, destroys
// with sounds 0x30 and 0x3F; an undrawn part counts no cooldown.
TEST(MultipartStructure052D66, DamageStepLeavesZeroAliveAndTheNextHitDestroys) {
    FamilyRom rom = structure_rom();
    FamilyTest t(rom);
    build(t, 4, 3);
    uint32_t p = piece(1);
    t.h.ram.w8(p + slot::flags, slot_flag::drawn);
    link_hitter(p, 1, 3);
    run(p);
    EXPECT_EQ(t.h.ram.r8(p + slot::hit_points), 0);
    EXPECT_EQ(t.h.ram.r16(p + slot::flash_code), 0x0601);
    t.h.ram.w8(p + slot::flags, 0);
    run(p, 5);
    EXPECT_EQ(t.h.ram.r16(p + slot::hit_cooldown), 3);
    t.h.ram.w8(p + slot::flags, slot_flag::drawn);
    t.h.ram.w8(hitter + slot::hit_points, 1);
    run(p, 3);
    EXPECT_EQ(t.h.ram.r16(p + slot::state), 0x44);
    run(p);
    EXPECT_EQ(t.h.ram.r16(p + slot::state), 0x104);
    EXPECT_EQ(t.h.ram.r16(p + slot::sprite_code), 0);
    EXPECT_EQ(t.h.ram.r8(parent + 0x44), 0x0D);
    EXPECT_TRUE(palette_hi_shows(0xC101));
    EXPECT_EQ(sounds(0x30), 2u);
    EXPECT_EQ(sounds(0x3F), 1u);
    ASSERT_GE(sound_log().size(), 2u);
    EXPECT_EQ(sound_log().back().command, 0x3F);
}

// A plain structure: pieces vanish or stay as rubble, the parent hides at 0x3C and leaves once
// the mask is empty, with a follow-up in the build state unless its heading is 0xFF.
TEST(MultipartStructure052D66, PlainParentLeavesWithItsFollowUpOnceEveryPartIsGone) {
    for (uint8_t heading : {0x00, 0xFF}) {
        FamilyRom rom = structure_rom();
        FamilyTest t(rom);
        build(t, 4, 0);
        t.h.ram.w8(parent + slot::heading, heading);
        for (uint32_t s : {parent, piece(1), piece(2), piece(3)}) {
            link_hitter(s, 1, 1);
            destroy(s);
            unlink_hitter(s);
            run(s);
        }
        EXPECT_EQ(t.h.ram.r16(parent + slot::state), 0x3C);
        EXPECT_FALSE(stamped_at(200, 100));
        EXPECT_EQ(t.h.ram.r16(piece(1)), 0) << "vanished";
        EXPECT_EQ(t.h.ram.r16(piece(2) + slot::sprite_code), 0x0FE7) << "rubble";
        EXPECT_EQ(t.h.ram.r16(piece(2) + slot::state), 0);
        EXPECT_EQ(t.h.ram.r16(piece(3)), 0);
        EXPECT_EQ(t.h.ram.r16(parent), own_type) << "the mask was emptied by the last piece";
        run(parent);
        EXPECT_EQ(t.h.ram.r16(parent), 0);
        EXPECT_EQ(children(0x3000), heading == 0xFF ? 0u : 1u);
        if (heading != 0xFF) {
            EXPECT_EQ(t.h.ram.r16(child_of(0x3000) + slot::state), 4);
        }
    }
}

// A piece of the flag-1 kind arms again after each of its first five destructions; the sixth
// wrecks it, with its wreck frame, its list-1 colour word and an effect 32 pixels below.
TEST(MultipartStructure052D66, RearmingPartArmsAfterFiveDestructionsAndTheSixthWrecksIt) {
    FamilyRom rom = structure_rom();
    FamilyTest t(rom);
    build(t, 0x14, 0);
    uint32_t p = piece(1);
    EXPECT_EQ(t.h.ram.r16(p + slot::state), 0x84);
    link_hitter(p, 1, 9);
    for (int n = 1; n <= 6; ++n) {
        destroy(p);
        ASSERT_EQ(t.h.ram.r16(p + slot::state), 0x144) << n;
        ram_write8(structure::piece_flags, 0xFF);
        run(p);
        EXPECT_EQ(ram_read8(structure::piece_flags), 0xFD) << "the kind's bit cleared";
        EXPECT_FALSE(stamped_at(200, 124));
        if (n == 6) break;
        EXPECT_EQ(t.h.ram.r16(p + slot::state), 0x1B4);
        EXPECT_EQ(t.h.ram.r16(p + 0x02), 5 - n);
        run(p, 2);
        EXPECT_EQ(t.h.ram.r16(p + slot::state), 0x1B4) << "down while the bit is clear";
        ram_write8(structure::piece_flags, 0x02);
        run(p);
        EXPECT_EQ(t.h.ram.r16(p + slot::state), 0x84);
        EXPECT_EQ(t.h.ram.r16(p + slot::sprite_code), 0x071A);
        EXPECT_EQ(t.h.ram.r8(p + slot::hit_points), 2);
        EXPECT_EQ(t.h.ram.r8(parent + 0x44) & 0x02, 0x02);
        EXPECT_TRUE(palette_hi_shows(0x4101));
    }
    EXPECT_EQ(t.h.ram.r16(p + slot::state), 0x30);
    EXPECT_EQ(t.h.ram.r16(p + slot::sprite_code), 0x128D);
    EXPECT_EQ(t.h.ram.r16(p + 0x30), 0x4101);
    uint32_t effect = child_of(0x2740);
    ASSERT_NE(effect, 0u);
    EXPECT_EQ(t.h.ram.r16(effect + slot::y), 124 + 32);
    clear_palette();
    run(p);
    EXPECT_TRUE(palette_hi_shows(0x4101)) << "the wreck display every call";
}

// The hit states of the re-arming kinds: the destroying hit adds 0xC0, colours through list 3
// and clears the part's bit; only the parents' copies clear their byte +0x48 on the way.
TEST(MultipartStructure052D66, RearmingHitStatesClearTheirPartsBitOnTheDestroyingHit) {
    const struct {
        uint16_t build_state;
        uint32_t part;
        uint16_t armed;
    } cases[] = {{0x14, 0, 0x80}, {0x14, 1, 0x84}, {0x14, 2, 0x88},
                 {0x18, 0, 0x90}, {0x18, 1, 0x94}, {0x18, 2, 0x98}};
    for (const auto& c : cases) {
        FamilyRom rom = structure_rom();
        FamilyTest t(rom);
        build(t, c.build_state, 0);
        uint32_t p = c.part == 0 ? parent : piece(c.part);
        ASSERT_EQ(t.h.ram.r16(p + slot::state), c.armed);
        t.h.ram.w8(p + slot::flags, slot_flag::drawn);
        t.h.ram.w8(p + 0x48, 0x55);
        link_hitter(p, 1, 1);
        clear_palette();
        run(p);
        EXPECT_EQ(t.h.ram.r16(p + slot::state), c.armed + 0xC0) << std::hex << c.armed;
        EXPECT_EQ(t.h.ram.r8(parent + 0x44), uint8_t(0x07 & ~(1u << c.part)));
        EXPECT_TRUE(palette_hi_shows(uint16_t(0xC100 + c.part)));
        EXPECT_EQ(t.h.ram.r8(p + 0x48), c.part == 0 ? 0 : 0x55) << std::hex << c.armed;
        EXPECT_EQ(sounds(0x3F), 1u);
    }
}

// A down piece arms in its first call that finds its kind's bit set: the armed frame, state
// - 0x130, 2 hit points, its bit in the parent's mask, the parent's heading and hit word 0, the
// list-1 colour; the other kind's bit leaves it down.
// Without its kind's bit, called as their routines: btst #1,piece_flags 20; beq.s taken 10;
// the clearing and the re-arm end there (rts 16); the idle parent goes on with
// move.b $44(a0),d0 12 and beq.s not taken 8 while a part stands, rts 16.
TEST(MultipartStructure052D66, WithoutItsKindsBitEachWaitTakesItsBeq) {
    const struct {
        uint32_t routine;
        uint32_t cycles;
    } cases[] = {{0x053286, 20 + 10 + 16}, {0x0532CE, 20 + 10 + 16},
                 {0x053216, 20 + 10 + 12 + 8 + 16}};
    ASSERT_EQ(m68k_registry_build(), nullptr);
    for (const auto& c : cases) {
        FamilyRom rom = structure_rom();
        FamilyTest t(rom);
        put_object(parent, 0x1BC, 2, 200, 100);
        t.h.ram.w8(parent + 0x44, 0x01);
        t.h.ram.w8(structure::piece_flags, 0x01); // the other kind's bit only
        M68kRegs r{};
        r.a[0] = parent;
        t.h.mark();
        m68k_registry_lookup(c.routine)(r);
        EXPECT_EQ(t.h.cycles(), c.cycles) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r16(parent + slot::state), 0x1BC) << std::hex << c.routine;
    }
}

TEST(MultipartStructure052D66, DownPieceArmsOnlyWhileItsKindsBitIsSet) {
    const struct {
        uint16_t build_state;
        uint32_t part;
        uint16_t down;
        uint8_t flags;
        bool arms;
        uint16_t frame;
    } cases[] = {
        {0x14, 1, 0x1B4, 0x02, true, 0x071A},  {0x14, 2, 0x1B8, 0x02, true, 0x071A},
        {0x18, 1, 0x1C4, 0x01, true, 0x0718},  {0x18, 2, 0x1C8, 0x01, true, 0x0718},
        {0x14, 1, 0x1B4, 0x01, false, 0x0600}, {0x18, 2, 0x1C8, 0x02, false, 0x0600},
    };
    for (const auto& c : cases) {
        FamilyRom rom = structure_rom();
        FamilyTest t(rom);
        build(t, c.build_state, 0);
        uint32_t p = piece(c.part);
        t.h.ram.w16(p + slot::state, c.down);
        t.h.ram.w8(parent + 0x44, 0);
        t.h.ram.w8(parent + slot::heading, 0x33);
        t.h.ram.w16(parent + 0x46, 0x1234);
        t.h.ram.w8(structure::piece_flags, c.flags);
        clear_palette();
        run(p);
        uint16_t group = uint16_t(0x100 + c.part);
        EXPECT_EQ(t.h.ram.r16(p + slot::state), c.arms ? c.down - 0x130 : c.down)
            << std::hex << c.down << " " << int(c.flags);
        EXPECT_EQ(t.h.ram.r16(p + slot::sprite_code), c.frame);
        EXPECT_EQ(t.h.ram.r8(p + slot::hit_points), c.arms ? 2 : 0);
        EXPECT_EQ(t.h.ram.r8(parent + 0x44), c.arms ? 1u << c.part : 0u);
        EXPECT_EQ(t.h.ram.r8(parent + slot::heading), c.arms ? 0 : 0x33);
        EXPECT_EQ(t.h.ram.r16(parent + 0x46), c.arms ? 0 : 0x1234);
        EXPECT_EQ(palette_hi_shows(uint16_t(0x4000 | group)), c.arms);
    }
}

// A destroyed part of a re-arming kind runs its kind's down routine once: the kind's bit of
// piece_flags cleared, the list-2 colour, out of the grid and one rebuild counted; with no
// rebuild left it is wrecked instead, with an effect 32 pixels below.
TEST(MultipartStructure052D66, DownRoutinesClearTheKindsBitAndCountARebuildOrWreck) {
    const struct {
        uint16_t build_state;
        uint32_t part; // 0 the parent, 1 and 2 the pieces
        uint16_t destroyed, rebuilds, down;
        uint8_t flags_left;
        uint16_t wreck_frame; // 0: not wrecked
    } cases[] = {
        {0x14, 0, 0x140, 5, 0x1BC, 0xFD, 0},      {0x14, 1, 0x144, 2, 0x1B4, 0xFD, 0},
        {0x14, 2, 0x148, 1, 0x1B8, 0xFD, 0},      {0x18, 0, 0x150, 3, 0x1CC, 0xFE, 0},
        {0x18, 1, 0x154, 1, 0x1C4, 0xFE, 0},      {0x18, 2, 0x158, 4, 0x1C8, 0xFE, 0},
        {0x14, 1, 0x144, 0, 0x30, 0xFD, 0x128D}, {0x18, 0, 0x150, 0, 0x30, 0xFE, 0x128C},
        {0x18, 1, 0x154, 0, 0x30, 0xFE, 0x128C}, {0x18, 2, 0x158, 0, 0x30, 0xFE, 0x128C},
    };
    for (const auto& c : cases) {
        FamilyRom rom = structure_rom();
        FamilyTest t(rom);
        build(t, c.build_state, 0);
        uint32_t p = c.part == 0 ? parent : piece(c.part);
        uint16_t y = uint16_t(100 + 24 * c.part), group = uint16_t(0x100 + c.part);
        ASSERT_TRUE(stamped_at(200, y));
        t.h.ram.w16(p + slot::state, c.destroyed);
        t.h.ram.w16(p + 0x02, c.rebuilds);
        t.h.ram.w8(structure::piece_flags, 0xFF);
        clear_palette();
        run(p);
        EXPECT_EQ(t.h.ram.r16(p + slot::state), c.down) << std::hex << c.destroyed;
        EXPECT_EQ(t.h.ram.r8(structure::piece_flags), c.flags_left);
        EXPECT_TRUE(palette_hi_shows(uint16_t(0x8000 | group)));
        EXPECT_FALSE(stamped_at(200, y));
        EXPECT_EQ(t.h.ram.r16(p + 0x02), uint16_t(c.rebuilds - 1));
        bool wrecked = c.wreck_frame != 0;
        EXPECT_EQ(t.h.ram.r16(p + slot::sprite_code), wrecked ? c.wreck_frame : 0x0600);
        EXPECT_EQ(t.h.ram.r16(p + 0x30), wrecked ? 0x4000 | group : 0x0601);
        EXPECT_EQ(children(0x2740), wrecked ? 1u : 0u) << std::hex << c.destroyed;
        if (wrecked) {
            EXPECT_EQ(t.h.ram.r16(child_of(0x2740) + slot::y), y + 32);
        }
    }
}

// Every part of a flag-0 structure down: the parent spawns its follow-up with the build state
// and releases it when it arms; a later clearing whose spawn fails releases nothing, even when
// the old follow-up's slot holds another object by then.
TEST(MultipartStructure052D66, ClearedParentReleasesOnlyTheFollowUpOfTheCurrentClearing) {
    FamilyRom rom = structure_rom();
    FamilyTest t(rom);
    build(t, 0x18, 0);
    EXPECT_EQ(t.h.ram.r16(parent + slot::state), 0x90);
    for (uint32_t s : {parent, piece(1), piece(2)}) {
        link_hitter(s, 1, 1);
        destroy(s);
        unlink_hitter(s);
        run(s);
    }
    EXPECT_EQ(t.h.ram.r16(parent + slot::state), 0x1CC);
    EXPECT_EQ(t.h.ram.r8(parent + 0x44), 0);
    run(parent);
    EXPECT_EQ(t.h.ram.r16(parent + slot::state), 0x1C0);
    uint32_t f = child_of(0x3000);
    ASSERT_NE(f, 0u);
    EXPECT_EQ(t.h.ram.r32(parent + 0x38), f);
    EXPECT_EQ(t.h.ram.r16(f + slot::state), 0x18);
    ram_write8(structure::piece_flags, 0x01);
    run(parent);
    EXPECT_EQ(t.h.ram.r16(f), 0) << "released";
    EXPECT_EQ(t.h.ram.r32(parent + 0x38), 0u);
    EXPECT_EQ(t.h.ram.r16(parent + slot::state), 0x90);
    EXPECT_EQ(t.h.ram.r8(parent + 0x44), 0x01);
    EXPECT_EQ(t.h.ram.r16(parent + slot::sprite_code), 0x0718);
    // Another object takes the old slot; the parent falls again with a full pool.
    t.h.ram.w16(f, child_type);
    fill_child_pool();
    link_hitter(parent, 1, 9);
    destroy(parent);
    unlink_hitter(parent);
    run(parent); // down: the bit is cleared
    run(parent); // every part down: the spawn fails
    EXPECT_EQ(t.h.ram.r16(parent + slot::state), 0x1C0);
    ram_write8(structure::piece_flags, 0x01);
    run(parent);
    EXPECT_EQ(t.h.ram.r16(parent + slot::state), 0x90);
    EXPECT_EQ(t.h.ram.r16(f), child_type) << "the other object keeps its slot";
}

// The release of a cleared parent (0x0535F8, flag-0 kind) with a follow-up in +0x38 against one
// with none: movea.l $38(a0),a1 is followed by beq.s, not taken 8 and clr.w (a1) 12 with a
// follow-up, taken 10 without: 10 more. The port's clear of +0x38 after the release is its own
// write and charges nothing.
TEST(MultipartStructure052D66, ReleasingTheFollowUpTakesOnlyTheBoardsClear) {
    uint64_t cycles[2] = {};
    for (bool held : {false, true}) {
        FamilyRom rom = structure_rom();
        FamilyTest t(rom);
        put_object(parent, 0x1C0, 0, 200, 100);
        t.h.ram.w32(parent + slot::link, parent);
        t.h.ram.w16(child_slot(3), child_type);
        t.h.ram.w32(parent + 0x38, held ? child_slot(3) : 0);
        ram_write8(structure::piece_flags, 0x01);
        t.h.mark();
        call_registered(0x0535F8, parent);
        cycles[held] = t.h.cycles();
        EXPECT_EQ(t.h.ram.r16(child_slot(3)), held ? 0 : child_type);
        EXPECT_EQ(t.h.ram.r32(parent + 0x38), 0u);
        EXPECT_EQ(t.h.ram.r16(parent + slot::state), 0x90);
    }
    EXPECT_EQ(cycles[1] - cycles[0], uint64_t(8 + 12 - 10));
}

// A build in state 0x60 starts every part down (flag-1 kind): the first set bit arms them, and
// the parent's release frees nothing, since no follow-up was spawned.
TEST(MultipartStructure052D66, BuildInState0x60StartsDownAndArmsAtTheFirstSetBit) {
    FamilyRom rom = structure_rom();
    FamilyTest t(rom);
    build(t, 0x60, 3);
    EXPECT_EQ(t.h.ram.r16(parent + slot::state), 0x1B0);
    EXPECT_EQ(t.h.ram.r16(piece(1) + slot::state), 0x1B4);
    EXPECT_EQ(t.h.ram.r16(piece(2) + slot::state), 0x1B8);
    run(parent);
    run(piece(1));
    EXPECT_EQ(t.h.ram.r16(parent + slot::state), 0x1B0) << "the bit is clear";
    ram_write8(structure::piece_flags, 0x02);
    uint32_t live_before = children(0x3000);
    run(parent);
    run(piece(1));
    run(piece(2));
    EXPECT_EQ(children(0x3000), live_before);
    EXPECT_EQ(t.h.ram.r16(parent + slot::state), 0x80);
    EXPECT_EQ(t.h.ram.r16(piece(1) + slot::state), 0x84);
    EXPECT_EQ(t.h.ram.r16(piece(2) + slot::state), 0x88);
    EXPECT_EQ(t.h.ram.r8(parent + 0x44), 0x07);
    EXPECT_EQ(t.h.ram.r8(piece(2) + slot::hit_points), 2);
}

// Heading 0xFF on a parent of a re-arming kind: the follow-up is still spawned and kept, its
// state as the spawn set it.
TEST(MultipartStructure052D66, HeadingFFLeavesTheFollowUpInItsSpawnState) {
    FamilyRom rom = structure_rom();
    rom.record(0x3000, 0, 0, child_type, 0, 0x0042);
    FamilyTest t(rom);
    build(t, 0x14, 0);
    t.h.ram.w8(parent + 0x44, 0);
    t.h.ram.w8(parent + slot::heading, 0xFF);
    t.h.ram.w16(parent + slot::state, 0x1BC);
    run(parent);
    EXPECT_EQ(t.h.ram.r16(parent + slot::state), 0x1B0);
    uint32_t f = child_of(0x3000);
    ASSERT_NE(f, 0u);
    EXPECT_EQ(t.h.ram.r32(parent + 0x38), f);
    EXPECT_EQ(t.h.ram.r16(f + slot::state), 0x0042);
}

} // namespace
