// The stage object 0x05BFFC: the state word picks the routine from the ROM state table, an
// address outside the routine set runs nothing, and the display objects, partners, timed object
// and blinking marker behave as their states say.
#include "tests/game/types/t05887a/fixture.h"

using namespace family_05887a_test;

namespace {

constexpr uint32_t table = 0x05C010;
constexpr uint32_t linked = child_slot(0);

// A stage object in state 8 whose table entry is `routine`.
struct Stage {
    FamilyRom rom = family_rom();
    explicit Stage(uint32_t routine) { rom.state(table, 8, routine); }
};

void run(uint32_t n = 1) {
    for (uint32_t i = 0; i < n; ++i) row_scroll_object_05BFFC_update(object);
}

// The small fixed-state entries and the draw-key entry; an unknown address does nothing.
TEST(StageObject05BFFC, FixedStatesAndUnknownAddresses) {
    struct Case {
        uint32_t routine;
        uint16_t state_after;
        uint8_t margin_after, attr_after;
        uint16_t key_after;
    } cases[] = {
        {0x05C498, 112, 0x30, 0x00, 0x7777}, {0x05C5C2, 96, 0x30, 0x00, 0x7777},
        {0x05C79A, 64, 0x30, 0x00, 0x7777},  {0x05C8BE, 48, 0x30, 0x00, 0x7777},
        {0x05C9E2, 32, 0x30, 0x00, 0x7777},  {0x05CB66, 12, 0x00, 0x00, 0x7777},
        {0x05C186, 8, 0x30, 0x40, 0x7777},   {0x00165E, 8, 0x30, 0x00, 0x0123},
        {0x05C00E, 8, 0x30, 0x00, 0x7777},   {0x05C0D0, 8, 0x30, 0x00, 0x7777},
        {0x05C188, 8, 0x30, 0x00, 0x7777},   {0x000000, 8, 0x30, 0x00, 0x7777},
    };
    for (const Case& c : cases) {
        Stage s(c.routine);
        FamilyTest t(s.rom);
        put_object(object, 8, 0, 200, 0x1123);
        t.h.ram.w8(object + slot::cull_margin, 0x30);
        t.h.ram.w16(object + slot::draw_key, 0x7777);
        run();
        EXPECT_EQ(t.h.ram.r16(object + slot::state), c.state_after) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(object + slot::cull_margin), c.margin_after) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r8(object + slot::sprite_attr), c.attr_after) << std::hex << c.routine;
        EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), c.key_after) << std::hex << c.routine;
    }
}

// A partner publishes itself with base code 0x1300 in state 140 and key 0; a second partner
// through the same state leaves only its own address.
TEST(StageObject05BFFC, PartnersPublishThemselves) {
    for (uint32_t routine : {0x05C18Eu, 0x05C1A6u}) {
        uint32_t published = routine == 0x05C18E ? stage_object::published_object_a
                                                 : stage_object::published_object_b;
        Stage s(routine);
        FamilyTest t(s.rom);
        for (uint32_t n : {0u, 1u}) {
            put_object(own_slot(n), 8);
            t.h.ram.w16(own_slot(n) + slot::draw_key, 0x0456);
            row_scroll_object_05BFFC_update(own_slot(n));
            EXPECT_EQ(t.h.ram.r16(own_slot(n) + 0x30), 0x1300);
            EXPECT_EQ(t.h.ram.r16(own_slot(n) + slot::state), 140);
            EXPECT_EQ(t.h.ram.r16(own_slot(n) + slot::draw_key), 0);
            EXPECT_EQ(t.h.ram.r32(published), own_slot(n));
        }
    }
}

// Flinch offsets that name their index: 0x10, 0x20, 0x30, 0x40.
void put_flinch_offsets(FamilyRom& rom) {
    for (uint32_t i = 0; i < 4; ++i) rom.rom.put16(0x05C26E + 2 * i, uint16_t(0x10 * (i + 1)));
}

// A player's hit on the linked object starts the flinch: 15 steps of indices 3, 2, 1, 0, ...
// one every second update, then the base frame and back to the waiting state.
TEST(StageObject05BFFC, FlinchesWhenAPlayerHitsTheLinkedObject) {
    Stage s(0x05C1FC);
    s.rom.state(table, 12, 0x05C230);
    put_flinch_offsets(s.rom);
    FamilyTest t(s.rom);
    put_object(object, 8);
    t.h.ram.w16(object + 0x30, 0x0800);
    t.h.ram.w32(object + slot::link, linked);
    t.h.ram.w16(linked + slot::handler_id, child_type);
    run();
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 8); // no hit partner yet
    link_hitter(linked, 0x01);
    t.h.ram.w16(object + slot::draw_key, 0x0999);
    run();
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 12);
    EXPECT_EQ(t.h.ram.r16(object + 0x34), 15);
    EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 0);
    unlink_hitter(linked);
    const uint16_t shown[] = {0x40, 0x30, 0x20, 0x10, 0x40, 0x30, 0x20, 0x10,
                              0x40, 0x30, 0x20, 0x10, 0x40, 0x30, 0x20};
    for (uint16_t offset : shown) {
        run(); // the step timer starts at 0: the step is due at once
        EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0800 + offset);
        t.h.ram.w16(object + slot::sprite_code, 0x1111);
        run();
        EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x1111);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), 12);
    }
    run();
    EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0800);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 8);
}

// Only a hitter of class 1-7 with player bits starts the flinch, and only when the linked
// object's hit partner has a non-zero high word.
TEST(StageObject05BFFC, FlinchIgnoresHarmlessAndForeignHitters) {
    struct Case {
        uint8_t hit_class;
        uint32_t partner;
        bool starts;
    } cases[] = {{0x01, hitter, true},  {0x03, hitter, true},  {0x07, hitter, true},
                 {0x04, hitter, false}, {0x00, hitter, false}, {0x09, hitter, false},
                 {0x81, hitter, false}, {0x01, 0x0000FFFF, false}};
    for (const Case& c : cases) {
        Stage s(0x05C1FC);
        FamilyTest t(s.rom);
        put_object(object, 8);
        t.h.ram.w32(object + slot::link, linked);
        link_hitter(linked, c.hit_class);
        if (c.partner != hitter) t.h.ram.w32(linked + slot::hit_partner, c.partner);
        run();
        EXPECT_EQ(t.h.ram.r16(object + slot::state), c.starts ? 12 : 8) << int(c.hit_class);
    }
}

// The resting flinch stays in its state and shows the base frame once its count is out.
TEST(StageObject05BFFC, RestingFlinchStaysOnItsBaseFrame) {
    Stage s(0x05C1BE);
    put_flinch_offsets(s.rom);
    FamilyTest t(s.rom);
    put_object(object, 8);
    t.h.ram.w16(object + 0x30, 0x0800);
    t.h.ram.w16(object + 0x34, 1);
    t.h.ram.w16(object + 0x32, 3); // three updates pass before the first step
    run(3);
    EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0);
    run();
    EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0820);
    run(2);
    EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0800);
    EXPECT_EQ(t.h.ram.r16(object + 0x34), 0);
    run(2);
    EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x0800);
    EXPECT_EQ(t.h.ram.r16(object + 0x34), 0);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 8);
}

// The level animation steps through twelve frames and adds 0, 4, 6 or 7 by the linked
// object's unsigned level word; its key is cleared on every update.
TEST(StageObject05BFFC, LevelAnimationFollowsTheLinkedLevel) {
    struct Case {
        uint16_t level, added;
    } cases[] = {{0, 0}, {1, 4}, {2, 6}, {3, 7}, {0x8000, 7}};
    for (const Case& c : cases) {
        Stage s(0x05C286);
        for (uint32_t i = 0; i < 12; ++i) s.rom.rom.put16(0x05C2E8 + 2 * i, uint16_t(0x100 * i));
        FamilyTest t(s.rom);
        put_object(object, 8);
        t.h.ram.w16(object + 0x30, 0x2000);
        t.h.ram.w32(object + slot::link, linked);
        t.h.ram.w16(linked + 0x38, c.level);
        for (uint32_t step = 0; step < 13; ++step) {
            t.h.ram.w16(object + slot::draw_key, 0x0555);
            run();
            EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 0);
            EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code),
                      0x2000 + 0x100 * (step % 12) + c.added)
                << c.level << " " << step;
            EXPECT_EQ(t.h.ram.r16(object + 0x34), (step + 1) % 12);
            run(); // not due
        }
    }
}

// The byte-frame display shows the base code plus the linked object's byte +0x4C.
TEST(StageObject05BFFC, FrameFollowsTheLinkedByte) {
    Stage s(0x05C782);
    FamilyTest t(s.rom);
    put_object(object, 8);
    t.h.ram.w16(object + 0x30, 0x1F00);
    t.h.ram.w32(object + slot::link, linked);
    t.h.ram.w8(linked + 0x4C, 0xF3);
    run();
    EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x1FF3);
    EXPECT_EQ(t.h.ram.r16(object + slot::state), 8);
}

// The byte-frame state on its own: the base code copied field to field, the link, the byte
// zero-extended and added, and the return.
TEST(StageObject05BFFC, FrameFromTheLinkedByteCostsItsSixInstructions) {
    Stage s(0x05C782);
    FamilyTest t(s.rom);
    ASSERT_EQ(m68k_registry_build(), nullptr);
    put_object(object, 8);
    t.h.ram.w16(object + 0x30, 0x1F00);
    t.h.ram.w32(object + slot::link, linked);
    t.h.ram.w8(linked + 0x4C, 0x05);
    M68kRegs r{};
    r.a[0] = object;
    t.h.mark();
    m68k_registry_lookup(0x05C782)(r);
    EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x1F05);
    // move.w $30(a0),$26(a0); movea.l $40(a0),a1; moveq #0,d0; move.b $4C(a1),d0;
    // add.w d0,$26(a0); rts
    EXPECT_EQ(t.h.cycles(), 20u + 16 + 4 + 12 + 16 + 16);
}

// The timed object sorts last and frees itself on the update after its countdown reaches 0.
TEST(StageObject05BFFC, TimedObjectEndsAfterItsCountdown) {
    Stage s(0x05C276);
    FamilyTest t(s.rom);
    put_object(object, 8);
    t.h.ram.w16(object + 0x30, 3);
    run(3);
    EXPECT_EQ(t.h.ram.r16(object + slot::handler_id), own_type);
    EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 0x0FFF);
    run();
    EXPECT_EQ(t.h.ram.r16(object + slot::handler_id), 0);
}

// The marker shows the next frame while vblank_count AND 6 is 0 and keeps its margin of 64.
TEST(StageObject05BFFC, MarkerBlinksTwoFramesInEight) {
    Stage s(0x05CB36);
    FamilyTest t(s.rom);
    put_object(object, 8);
    t.h.ram.w16(object + slot::sprite_code, 0x0A10);
    for (uint16_t frame = 0; frame < 8; ++frame) {
        t.h.ram.w16(core::vblank_count, uint16_t(0x100 + frame));
        t.h.ram.w8(object + slot::cull_margin, 0x05);
        run();
        EXPECT_EQ(t.h.ram.r16(object + slot::flash_code), (frame & 6) == 0 ? 0x0A11 : 0) << frame;
        EXPECT_EQ(t.h.ram.r8(object + slot::cull_margin), 0x40);
        EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 0x0FFF);
        EXPECT_EQ(t.h.ram.r16(object + slot::state), 8);
    }
}

} // namespace
