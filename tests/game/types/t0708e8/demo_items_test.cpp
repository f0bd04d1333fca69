// The item demonstration: the item rises from 368 to 312 in 56 calls and hands over weapon
// kinds 2 to 5, sinks back and asks for a burst; the burst object presses four times ten calls
// apart; the ball item presses the ball button; the box frame object acts every second call.
#include <vector>

#include "tests/game/types/t0708e8/fixture.h"

using namespace t0708e8_test;

namespace {

constexpr uint32_t item_table = 0x0719D4;
constexpr uint32_t caption_table = 0x071A08;
constexpr uint32_t burst_table = 0x071D5A;
constexpr uint32_t burst = other;
// The item keeps its state at 0x30 and its count at 0x32, whereas the burst object uses
// slot::state and has its count at 0x30. Helpers for one do not fit the other.
constexpr uint32_t item_state = 0x30;
// Steps by 4: 0 to 12 are the weapons, 16 the ball. It is used as it stands as an offset into the
// long table of captions and halved for the word tables of sprites.
constexpr uint32_t item_index = 0x34;

// A test that changes these tables must do so before it builds its FamilyTest from the ROM.
FamilyRom item_rom() {
    FamilyRom r;
    // Entry n serves state 4 * n, so the thirteen entries cover states 0 to 48, and the 0 must
    // stay in place to keep the later states aligned.
    r.table(item_table, {0x071A3A, 0x071A4A, 0x071A68, 0x071A80, 0x071AD2, 0x071AE2, 0x071B28,
                         0 /* state 28: none of the item's routines */, 0x071B5E, 0x071B8C,
                         0x071BD0, 0x071BF8, 0x071C10});
    r.table(caption_table, {0x071C9A, 0x071CB2, 0x071CE2, 0x071D12, 0x071D2A});
    r.table(burst_table, {0x071D74, 0x071D82, 0x071D9E});
    for (uint32_t i = 0; i < 4; ++i) {
        // Each value carries its own index in the low digit, so an expectation shows which entry
        // was read: item index 8 is halved to 4 and finds 0x0A12.
        r.rom.put16(0x071A1C + 2 * i, uint16_t(0x0A10 + i)); // rising sprites
        r.rom.put16(0x071A24 + 2 * i, uint16_t(0x0A20 + i)); // sprites after the hand-over
        // These words lie 4 bytes apart, not 2 like the sprites, so the item index is the offset
        // without halving.
        r.rom.put16(0x01B970 + 4 * i, uint16_t(0x30 + i));   // panel counts by index
    }
    r.record(0x3C20, 3, 4);
    return r;
}

uint16_t item(uint32_t field) { return ram_read16(object + field); }
// Reads 0xFF10 while the shot press stands, 0xFF20 for the ball press and 0xFFFF once a press has
// been withdrawn.
uint16_t forced() { return ram_read16(core::forced_input_words); }
void item_step() { demo_message_a_update(object); }

// The item in `state` with item index `index` at y `y`.
void place_item(uint16_t state, uint16_t index = 0, uint16_t y = 368) {
    put_object(object, state, 100, y, item_state);
    ram_write16(object + item_index, index);
}

// Counts the call that makes the change too. It also stops when the object frees itself, and at
// 1000 calls, so that a state that never ends fails the test instead of hanging it.
int calls_until_state_changes() {
    uint16_t s = item(item_state);
    int calls = 0;
    while (item(item_state) == s && ram_read16(object) != 0 && calls < 1000) {
        item_step();
        ++calls;
    }
    return calls;
}

TEST(DemoItem, ShowsItsRisingSpriteFor33CallsBeforeTheRise) {
    FamilyRom r = item_rom();
    FamilyTest t(r);
    place_item(16);
    // A count of 32 lasts 33 calls: 32 bring it to 0 and the next one, going below zero, changes
    // the state.
    ram_write16(object + 0x32, 32);
    EXPECT_EQ(calls_until_state_changes(), 33);
    EXPECT_EQ(item(item_state), 20);
    EXPECT_EQ(item(slot::y), 368);
}

TEST(DemoItem, RisesFrom368To312In56CallsAndHandsTheWeaponOver) {
    FamilyRom r = item_rom();
    FamilyTest t(r);
    place_item(20);
    // One pixel a call: 368 - 56 = 312. The hand-over happens in the same call that reaches 312,
    // so the weapon, panel and sprite are checked without a further step.
    EXPECT_EQ(calls_until_state_changes(), 56);
    EXPECT_EQ(item(slot::y), 312);
    EXPECT_EQ(item(item_state), 24);
    EXPECT_EQ(item(slot::sprite_code), 0x0A20);
    EXPECT_EQ(ram_read16(player_1 + player_slot::weapon_kind), 2);
    EXPECT_EQ(ram_read16(player_record_1 + player_record::panel_count), 0x30);
    EXPECT_EQ(ram_read16(player_record_1 + player_record::panel_tick), 58);
}

TEST(DemoItem, TheFourWeaponItemsGiveKinds2To5) {
    for (uint16_t index : {0, 4, 8, 12}) {
        FamilyRom r = item_rom();
        FamilyTest t(r);
        // One pixel short of the end of the rise, so a single step reaches 312 and hands over.
        // Index 12 then gives kind 12 / 4 + 2 = 5.
        place_item(20, index, 313);
        item_step();
        EXPECT_EQ(ram_read16(player_1 + player_slot::weapon_kind), index / 4 + 2);
        EXPECT_EQ(ram_read16(player_record_1 + player_record::panel_count), 0x30 + index / 4);
        EXPECT_EQ(item(slot::sprite_code), 0x0A20 + index / 4);
    }
}

TEST(DemoItem, SinksIn48CallsThenStandsAt368AndAsksForABurst) {
    FamilyRom r = item_rom();
    FamilyTest t(r);
    place_item(24, 4, 312);
    // The 56 pixels down take 48 calls, more than a pixel each, so y has a fraction in its low
    // word. It is cleared here to keep the number of calls exact.
    ram_write16(object + slot::y + 2, 0);
    // Set beforehand to show that asking for a burst clears it. A done word left by an earlier
    // burst would end the wait in state 8 at once.
    ram_write16(demo::demo_burst_done, 0xFFFF);
    EXPECT_EQ(calls_until_state_changes(), 48);
    EXPECT_EQ(item(slot::y), 368);
    EXPECT_EQ(item(slot::sprite_code), 0);
    // The index moves on with the request, 4 to 8, so the caption after the coming burst is
    // already the next item's.
    EXPECT_EQ(item(item_index), 8);
    EXPECT_EQ(item(item_state), 8);
    EXPECT_EQ(ram_read16(demo::demo_burst_request), 0xFFFF);
    EXPECT_EQ(ram_read16(demo::demo_burst_done), 0);
}

// The caption texts, each one big letter (font code 0x008) in a colour of its own: 1 to 8.
constexpr uint32_t caption_texts[] = {0x071C30, 0x071C3A, 0x071C42, 0x071C4C,
                                      0x071C58, 0x071C60, 0x071C6C, 0x071C76};

void plant_caption_texts(FamilyRom& r) {
    uint32_t glyph = text::font_big_a + 0x0008;
    // The four cells of the big letter in the order top left, top right, bottom left, bottom
    // right, as the caption test reads them back.
    for (uint16_t w : {0x0601, 0x0602, 0x0603, 0x0604}) {
        r.rom.put16(glyph, w);
        glyph += 2;
    }
    uint16_t colour = 1;
    for (uint32_t list : caption_texts) {
        // The colour goes into the top four bits above the font code: the first text becomes
        // 0x1008, the eighth 0x8008. A printed cell therefore tells which text it came from.
        r.rom.put16(list, uint16_t(colour++ << 12 | 0x0008));
        // A zero word ends the list, so each text prints a single letter.
        r.rom.put16(list + 2, 0);
    }
}

TEST(DemoItem, TheCaptionStepPrintsTheCaptionOfItsItem) {
    struct Letter {
        uint16_t row, column, colour;
    };
    struct Case {
        uint16_t index;
        std::vector<Letter> letters;
    };
    // Where a caption has two texts, both are listed in printing order, because the cursor check
    // below relies on the last one.
    const Case cases[] = {
        {0, {{20, 8, 1}}},              // 0x071C9A
        {4, {{20, 9, 2}, {22, 7, 3}}},  // 0x071CB2
        {8, {{20, 9, 4}, {24, 7, 5}}},  // 0x071CE2
        {12, {{20, 8, 6}}},             // 0x071D12
        {16, {{20, 9, 7}, {20, 7, 8}}}, // 0x071D2A, the ball's caption
    };
    for (const Case& c : cases) {
        FamilyRom r = item_rom();
        plant_caption_texts(r);
        FamilyTest t(r);
        place_item(12, c.index);
        item_step();
        for (const Letter& l : c.letters) {
            uint16_t colour = uint16_t(l.colour << 12);
            // A row is 128 bytes and a cell 2: row 20, column 8 lies at 0x200000 + 0xA00 + 0x10 =
            // 0x200A10.
            uint32_t at = 0x200000 + l.row * 128 + l.column * 2;
            EXPECT_EQ(bus_read16(at), colour | 0x0601) << c.index << " " << l.row;
            EXPECT_EQ(bus_read16(at + 2), colour | 0x0602) << c.index << " " << l.row;
            EXPECT_EQ(bus_read16(at + 128), colour | 0x0603) << c.index << " " << l.row;
            EXPECT_EQ(bus_read16(at + 130), colour | 0x0604) << c.index << " " << l.row;
        }
        // The cursor is left at the last text's column, two rows down because a big letter is two
        // cells high: for index 4, row 22 becomes 24 and the column stays 7.
        EXPECT_EQ(ram_read16(text::text_cursor_row), c.letters.back().row + 2) << c.index;
        EXPECT_EQ(ram_read16(text::text_cursor_col), c.letters.back().column) << c.index;
    }
}

TEST(DemoItem, TheCaptionStepShowsTheRisingSpriteOrTheBallForIndex16) {
    struct Case {
        uint16_t index, sprite, next;
    };
    // Index 20 takes the ball's arm as well: the choice is "16 or more", not "equal to 16". Index
    // 8 goes the other way, to 0x0A12 and state 16.
    for (Case c : {Case{8, 0x0A12, 16}, Case{16, 2034, 32}, Case{20, 2034, 32}}) {
        FamilyRom r = item_rom();
        FamilyTest t(r);
        place_item(12, c.index);
        item_step();
        EXPECT_EQ(item(slot::sprite_code), c.sprite) << c.index;
        EXPECT_EQ(item(item_state), c.next) << c.index;
        // Both arms start the same count, which gives the following state its 33 calls.
        EXPECT_EQ(item(0x32), 32) << c.index;
        EXPECT_EQ(bus_read16(0x200000 + 29 * 128 + 11 * 2), 0x0187) << c.index; // in the box
    }
}

// Index 12 shows its rising sprite and jumps past the ball's caption with bra.s; index 16 calls
// the ball's caption 0x071D2A itself. Here index 12's caption entry is 0x071D2A and index 16's
// names no caption, so both runs print the same caption once and differ by the two arms alone.
// Index 12: cmpi.w #16,d0 with bge.s not taken 8, lsr.w #1,d0 8, lea rising_sprites(pc),a1 8,
// move.w 0(a1,d0.w),d0 14, move.w d0,$26(a0) 12, move.w #16,$30(a0) 16, bra.s 10. Index 16:
// bge.s taken 10, bsr.w 18 (the caption), move.w #2034,$26(a0) 16, move.w #32,$30(a0) 16.
TEST(DemoItem, TheRisingSpriteJumpsPastTheBallsCaption) {
    uint64_t cycles[2] = {};
    const uint16_t indices[2] = {12, 16};
    for (int ball = 0; ball < 2; ++ball) {
        FamilyRom r = item_rom();
        r.rom.put32(caption_table + 12, 0x071D2A).put32(caption_table + 16, 0x071C00);
        FamilyTest t(r);
        place_item(12, indices[ball]);
        // Marked after the object is placed, so the measurement covers the one update and not its
        // preparation.
        t.h.mark();
        item_step();
        cycles[ball] = t.h.cycles();
        EXPECT_EQ(item(slot::sprite_code), ball ? 2034 : 0x0A13);
        EXPECT_EQ(item(item_state), ball ? 32 : 16);
    }
    // That is 76 cycles against 60. The code common to both runs cancels out in the subtraction,
    // leaving a difference of 16.
    const uint64_t rising = 8 + (8 + 8 + 14) + 12 + 16 + 10, ball = 10 + 18 + 16 + 16;
    EXPECT_EQ(cycles[0] - cycles[1], rising - ball);
}

TEST(DemoItem, TheBallAnimatesRisesAddsABallAndPressesTheBallButton) {
    FamilyRom r = item_rom();
    FamilyTest t(r);
    place_item(32, 16, 314);
    ram_write16(object + slot::sprite_code, 2034);
    // The count of 5 gives six calls in this state, enough for one full round of the three sprites
    // at two calls each.
    ram_write16(object + 0x32, 5);
    std::vector<uint16_t> codes;
    for (int call = 0; call < 6; ++call) {
        item_step();
        codes.push_back(item(slot::sprite_code));
    }
    // The code changes in the first call and then in every second one, and after 2036 it returns
    // to 2034.
    EXPECT_EQ(codes, (std::vector<uint16_t>{2035, 2035, 2036, 2036, 2034, 2034}));
    EXPECT_EQ(item(item_state), 36);
    // A stock other than zero shows that the ball is added to what the player has: 2 becomes 3.
    ram_write16(player_1 + player_slot::ball_stock, 2);
    item_step(); // 313
    item_step(); // 312: below the line
    EXPECT_EQ(item(item_state), 40);
    EXPECT_EQ(ram_read16(player_1 + player_slot::ball_stock), 3);
    EXPECT_EQ(item(slot::sprite_code), 0);
    EXPECT_EQ(calls_until_state_changes(), 33);
    EXPECT_EQ(forced(), 0xFF20);
    // Both bits are set, one for each ball indicator: the sprite takes bit 0 and the lift bit 1.
    EXPECT_EQ(ram_read8(demo::demo_ball_press_flags), 0x03);
    // The press is in force for one call; the next one puts the word back to 0xFFFF.
    item_step();
    EXPECT_EQ(forced(), 0xFFFF);
    // The last of these 97 calls frees the object, which is why the type word is 0 right after it.
    EXPECT_EQ(calls_until_state_changes(), 97);
    EXPECT_EQ(ram_read16(object), 0);
    EXPECT_EQ(ram_read16(demo::demo_message_a_done), 0xFFFF);
}

TEST(DemoItem, AsksForItsFirstBurst65CallsAfterItsSetUpAndWaitsForItsEnd) {
    FamilyRom r = item_rom();
    FamilyTest t(r);
    place_item(0);
    item_step();
    ram_write16(demo::demo_burst_done, 0xFFFF);
    EXPECT_EQ(calls_until_state_changes(), 65);
    EXPECT_EQ(ram_read16(demo::demo_burst_request), 0xFFFF);
    EXPECT_EQ(ram_read16(demo::demo_burst_done), 0);
    // With the done word clear the item stays in state 8 however often it is called.
    for (int call = 0; call < 10; ++call) item_step();
    EXPECT_EQ(item(item_state), 8);
    ram_write16(demo::demo_burst_done, 0xFFFF);
    item_step();
    EXPECT_EQ(item(item_state), 12);
    // The item consumes the done word, so its next wait needs a new one.
    EXPECT_EQ(ram_read16(demo::demo_burst_done), 0);
}

// Calls of the burst object (from its state 0) in which the shot press stands, over `calls`.
std::vector<int> burst_presses(int calls) {
    std::vector<int> presses;
    for (int call = 1; call <= calls; ++call) {
        demo_sync_update(burst);
        // Looks at the forced word after each call, not at the press flags. The fourth press of a
        // burst leaves 0xFFFF there and so does not appear in the list.
        if (forced() == 0xFF10) presses.push_back(call);
    }
    return presses;
}

TEST(DemoBurst, PressesFourTimesTenCallsApartAndFlagsEveryPress) {
    FamilyRom r = item_rom();
    FamilyTest t(r);
    put_object(burst);
    // The set-up call must come before the request, because it clears the request word.
    demo_sync_update(burst);
    ram_write16(demo::demo_burst_request, 0xFFFF);
    // Set so that the clearing shows: taking a request withdraws both it and any earlier done
    // word.
    ram_write16(demo::demo_burst_done, 0xFFFF);
    demo_sync_update(burst); // the request taken
    EXPECT_EQ(ram_read16(demo::demo_burst_request), 0);
    EXPECT_EQ(ram_read16(demo::demo_burst_done), 0);
    std::vector<int> flagged;
    for (int call = 1; call <= 40; ++call) {
        // No indicator runs here to take the bits, so they are cleared by hand; otherwise one
        // press would be counted in every later call.
        ram_write8(demo::demo_shot_press_flags, 0);
        demo_sync_update(burst);
        if (ram_read8(demo::demo_shot_press_flags) == 0x03) flagged.push_back(call);
        // The fourth press falls in call 31, so before it the burst must not report its end.
        if (call < 31) {
            EXPECT_EQ(ram_read16(demo::demo_burst_done), 0) << call;
        }
    }
    EXPECT_EQ(flagged, (std::vector<int>{1, 11, 21, 31}));
    EXPECT_EQ(ram_read16(demo::demo_burst_done), 0xFFFF);
    // Back in state 4 it waits for the next request without another set-up.
    EXPECT_EQ(ram_read16(burst + slot::state), 4);
    EXPECT_EQ(forced(), 0xFFFF); // the fourth press leaves no shot in force
}

TEST(DemoBurst, ALaterBurstPressesInTheTenthCallOfItsPressStep) {
    FamilyRom r = item_rom();
    FamilyTest t(r);
    put_object(burst, 4);
    // Nothing resets this count between bursts. A fresh object presses in call 1, but the 10 left
    // here puts the first press off to call 10.
    ram_write16(burst + 0x30, 10); // left by an earlier burst
    ram_write16(demo::demo_burst_request, 0xFFFF);
    demo_sync_update(burst);
    // The fourth press, in call 40, is missing from the list because it leaves no shot in force.
    EXPECT_EQ(burst_presses(40), (std::vector<int>{10, 20, 30}));
}

TEST(DemoBurst, ARequestBeforeItsFirstCallIsLost) {
    FamilyRom r = item_rom();
    FamilyTest t(r);
    put_object(burst);
    ram_write16(demo::demo_burst_request, 0xFFFF);
    // This set-up call wipes the request that is already waiting, so the 30 calls that follow
    // produce no press and the object stays in state 4.
    demo_sync_update(burst);
    EXPECT_EQ(ram_read16(demo::demo_burst_request), 0);
    EXPECT_TRUE(burst_presses(30).empty());
    EXPECT_EQ(ram_read16(burst + slot::state), 4);
}

TEST(DemoBoxFrame, DrawsItsFrameAndPlacesAChildInEverySecondCall) {
    FamilyRom r = item_rom();
    FamilyTest t(r);
    put_object(object);
    ram_write16(camera::view_centre_x, 700);
    ram_write16(camera::camera_y, 900);
    // The first call flips the toggle word and does nothing else; drawing and spawning wait for
    // the second.
    demo_panel_update(object);
    EXPECT_EQ(children(0x3C20) + children(0x1321), 0u);
    demo_panel_update(object);
    uint32_t child = child_of(0x1321);
    ASSERT_NE(child, 0u);
    EXPECT_EQ(ram_read16(child + slot::x), 700);
    // The child takes view_centre_x as it is, and camera_y plus 96: 900 + 96 = 996.
    EXPECT_EQ(ram_read16(child + slot::y), 996);
    uint16_t corner = bus_read16(0x200000 + 19 * 128 + 5 * 2);
    // The corner cell may hold any of sixteen codes, so its range is checked and not one value.
    EXPECT_GE(corner, 0xC380);
    EXPECT_LE(corner, 0xC38F);
    demo_panel_update(object);
    demo_panel_update(object);
    EXPECT_EQ(children(0x1321), 2u);
}

TEST(DemoBoxFrame, DoesNothingWhileItsOwnSpriteCodeIsSet) {
    // 0x8000 is there beside 1 to show that any bit of the word holds the object back, not just a
    // low or a positive value.
    for (uint16_t code : {0, 1, 0x8000}) {
        FamilyRom r = item_rom();
        FamilyTest t(r);
        put_object(object);
        ram_write16(object + slot::sprite_code, code);
        for (int call = 0; call < 3; ++call) demo_panel_update(object);
        bool acts = code == 0; // three toggles, the second of which draws and spawns
        EXPECT_EQ(children(0x1321), acts ? 1u : 0u) << code;
        // The toggle at 0x4E goes 0xFFFF, 0, 0xFFFF over three calls. With a sprite code set it
        // stays 0, so the skipped calls do not count toward the rhythm.
        EXPECT_EQ(ram_read16(object + 0x4E), acts ? 0xFFFF : 0) << code;
        uint16_t corner = bus_read16(0x200000 + 19 * 128 + 5 * 2);
        EXPECT_EQ(corner >= 0xC380 && corner <= 0xC38F, acts) << code;
    }
}

TEST(DemoBoxFrame, WithAFullPoolItOnlyDrawsTheFrame) {
    FamilyRom r = item_rom();
    FamilyTest t(r);
    put_object(object);
    // With no slot free the spawn fails, but the frame must still be drawn in the same second
    // call.
    fill_child_pool();
    demo_panel_update(object);
    demo_panel_update(object);
    EXPECT_EQ(children(0x1321), 0u);
    uint16_t corner = bus_read16(0x200000 + 19 * 128 + 5 * 2);
    EXPECT_GE(corner, 0xC380);
}

} // namespace
