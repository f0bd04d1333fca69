// The objects of the results scene: the panels' drop onto y 0x0E06 by cabinet, their sprites
// by result and hide bit, the reprint of one panel's number in either format, the panel of a
// player who joins during the scene, the result mark's animation and its step signals, a
// sprite-code list with no non-zero word, the final scene's marks, the companions and the
// backdrop.
#include <string>
#include <vector>

#include "game/flow/results.h"
#include "game/objects/object_slot.h"
#include "tests/game/flow/flow_fixture.h"
#include "tests/game/text_support.h"

namespace {

using namespace flow_test;
using namespace text_test;
using namespace results;

constexpr uint32_t seq_slot = sequencer_slot;
// Slots are 0x60 bytes apart. The companions must sit right behind the panel: the panel's update
// writes companion_b's sprite code, and the companions copy their position from the panel.
constexpr uint32_t panel = sequencer_slot + 0x60; // slot 1; its companions in slots 2 and 3
constexpr uint32_t companion_a = panel + 0x60, companion_b = panel + 0xC0;
constexpr uint32_t mark = sequencer_slot + 0x60 * 4;
// Planted in two ROM tables below, so the cell a panel writes its address to is the same one the
// mark later reads to find that panel.
constexpr uint32_t cells = 0xFFA100;     // the cells that hold the panels' addresses
constexpr uint32_t mark_list = 0x0F9000; // sprite-code lists
constexpr uint32_t empty_list = 0x0F9100;
constexpr uint32_t final_list = 0x0F9200;

// Synthetic ROM plus a harness over it, with the camera already where the results scene puts it.
// The tests call the object updates directly, one call standing for one frame, and set slot fields
// by hand to begin in a later state.
struct DisplayFixture {
    SyntheticRom rom;
    RoutineHarness h;
    // rom is declared before h, so it is fully planted by the time the harness is built from it.
    // Swapping the two members would hand the harness an unbuilt ROM.
    DisplayFixture() : rom(plant()), h(rom) {
        // Camera x and the scene's start x are equal here, so these tests do not tell which of the
        // two an object's x is based on.
        h.ram.w16(camera::camera_x, 0x300);
        h.ram.w16(camera::camera_y, 0x0DC0);
        h.ram.w16(flow::results_start_x, 0x300);
    }
    // Builds the tables with values that differ per player and per cabinet, so that a read of the
    // wrong row or the wrong table shows up as a wrong number in the expectations. Static because
    // it runs while the fixture's members are still being constructed.
    static SyntheticRom plant() {
        SyntheticRom rom = flow_rom();
        for (uint32_t p = 0; p < 3; ++p) {
            // Two-player cabinet: x offset 0x10 + p, y offset 0x2E, base 0x100 + 0x10p; the
            // three-player tables differ in every field.
            rom.put8(panel_places_two + 4 * p, uint8_t(0x10 + p))
                .put8(panel_places_two + 4 * p + 1, 0x2E)
                .put16(panel_places_two + 4 * p + 2, uint16_t(0x100 + 0x10 * p));
            rom.put8(panel_places_three + 4 * p, uint8_t(0x40 + p))
                .put8(panel_places_three + 4 * p + 1, 0x08)
                .put16(panel_places_three + 4 * p + 2, uint16_t(0x200 + 0x10 * p));
            // The two-player number table has no third entry: the joining text follows it.
            if (p < 2)
                rom.put16(panel_numbers_two + 4 * p, 0x1000)
                    .put16(panel_numbers_two + 4 * p + 2, uint16_t(4 + 8 * p));
            // First word 0x2000 against 0x1000 in the two-player table, and second words 2, 10, 18
            // against 4, 12. Player 3's 18 is the first argument with which the joining test looks
            // for its text.
            rom.put16(panel_numbers_three + 4 * p, 0x2000)
                .put16(panel_numbers_three + 4 * p + 2, uint16_t(2 + 8 * p));
            // Both tables get the same cell addresses: the panel publishes through panel_cells and
            // the mark looks it up through mark_panel_cells.
            rom.put32(panel_cells + 4 * p, cells + 4 * p);
            rom.put32(mark_panel_cells + 4 * p, cells + 4 * p);
            // One list per result, 1 to 3, with a single sprite code 0x700 + p before the 0 word.
            // The code therefore names the entry that was picked.
            rom.put32(final_mark_lists + 4 * p, final_list + 0x10 * p);
            put_words(rom, final_list + 0x10 * p, {uint16_t(0x700 + p), 0});
        }
        // The select word is a byte offset into the table, so 4 picks the three-step list and 8
        // the list of zeros.
        rom.put32(mark_lists + 4, mark_list).put32(mark_lists + 8, empty_list);
        put_words(rom, mark_list, {0x501, 0x502, 0x503, 0});
        put_words(rom, empty_list, {0, 0, 0});
        put_words(rom, joining_text, {0x0041, 0});
        plant_small_b(rom, {0x41});
        plant_number_fonts(rom);
        return rom;
    }
    uint16_t w(uint32_t a) const { return h.ram.r16(a); }
    // Makes the slot a panel. The offset is four times the zero-based player number, 0, 4 or 8,
    // because it indexes tables with entries of four bytes. The state is left as it is, so a fresh
    // fixture starts at the set-up.
    void spawn_panel(uint16_t offset) {
        h.ram.w16(panel, 0x14);
        h.ram.w16(panel + display_field::player, offset);
    }
};

// Follows one panel through its states: 0 sets it up, 4 waits, 8 drops, 12 rests. The start
// position is derived from the camera: x is 0x300 + 0x10 = 0x310 and y is 0x0DC0 - 0x2E = 0x0D92
// for player 1 of the two-player cabinet.
TEST(ResultsPanel, DropsOntoItsRestingPlaceByCabinet) {
    struct Case {
        const char* what;
        bool three;
        uint16_t offset;
        uint16_t x, start_y, base;
    };
    const Case cases[] = {
        {"two-player cabinet, player 1", false, 0, 0x310, 0x0D92, 0x100},
        {"two-player cabinet, player 3", false, 8, 0x312, 0x0D92, 0x120},
        {"three-player cabinet, player 2: another y offset, the same resting y", true, 4, 0x341,
         0x0DB8, 0x210},
    };
    for (const Case& c : cases) {
        DisplayFixture f;
        f.h.ram.w8(core::three_player_cabinet, c.three);
        // With all three players present the set-up leads to state 4. An absent player's panel
        // would go to state 16 instead.
        f.h.ram.w8(results::players, 7);
        f.spawn_panel(c.offset);
        // A single call must do the whole set-up: position, base sprite, extents and the published
        // address.
        results_panel_update(panel);
        EXPECT_EQ(f.w(panel + slot::x), c.x) << c.what;
        EXPECT_EQ(f.w(panel + slot::y), c.start_y) << c.what;
        EXPECT_EQ(f.w(panel + display_field::base_sprite), c.base) << c.what;
        EXPECT_EQ(f.w(panel + slot::sprite_code), 0x000F) << c.what;
        EXPECT_EQ(f.w(panel + slot::draw_key), 0x0FFF) << c.what;
        EXPECT_EQ(f.w(panel + slot::view_extent_x), 0x7F7F) << c.what;
        EXPECT_EQ(f.w(panel + display_field::state), 4) << c.what;
        EXPECT_EQ(f.h.ram.r32(cells + c.offset), panel) << c.what << ": the panel publishes itself";
        // It waits for the sequencer's state 8.
        f.h.ram.w16(seq_slot + sequencer_field::state, 4);
        for (int n = 0; n < 3; ++n) results_panel_update(panel);
        EXPECT_EQ(f.w(panel + display_field::state), 4) << c.what;
        f.h.ram.w16(seq_slot + sequencer_field::state, 8);
        // This call starts the drop: it swaps the placeholder code 0x000F for the base sprite and
        // gives companion_b its picture.
        results_panel_update(panel);
        EXPECT_EQ(f.w(panel + slot::sprite_code), c.base) << c.what;
        EXPECT_EQ(f.w(companion_b + slot::sprite_code), 0x04AC) << c.what;
        int calls = 0;
        // The bound of 100 keeps a panel that never leaves state 8 from hanging the test; the
        // count then fails the check below.
        while (f.w(panel + display_field::state) == 8 && calls < 100) {
            results_panel_update(panel);
            ++calls;
            // The drop is 4 a call and is ended by count, not by position. From 0x0D92, 29 steps
            // reach 0x0E06 exactly; from 0x0DB8 they reach 0x0E2C, past the resting place, and the
            // 30th call puts the panel back on 0x0E06.
            if (calls == 29) {
                EXPECT_EQ(f.w(panel + slot::y), uint16_t(c.start_y + 29 * 4)) << c.what;
            }
        }
        EXPECT_EQ(calls, 30) << c.what;
        EXPECT_EQ(f.w(panel + slot::y), panel_rest_y) << c.what;
        EXPECT_EQ(f.w(panel + display_field::state), 12) << c.what;
    }
}

// Results 0 and 1 are added to the base sprite directly, while 2 and 3 take a further 0x920: 0x110
// + 0x922 is 0xA32. A set hide bit brings back the bare base whatever the result.
TEST(ResultsPanel, SpriteFollowsTheResultUnlessHidden) {
    struct Case {
        uint8_t result;
        bool hidden;
        uint16_t sprite;
    };
    const Case cases[] = {
        {0, false, 0x110}, {1, false, 0x111}, {2, false, 0x110 + 0x922},
        {3, false, 0x110 + 0x923}, {1, true, 0x110}, {2, true, 0x110},
    };
    for (const Case& c : cases) {
        DisplayFixture f;
        f.spawn_panel(4);
        f.h.ram.w16(panel + display_field::state, 12);
        f.h.ram.w16(panel + display_field::base_sprite, 0x110);
        // The results are bytes, one per player, so the panel with offset 4 reads the byte at
        // index 1.
        f.h.ram.w8(seq_slot + sequencer_field::result + 1, c.result);
        // The hide mask has one bit per player. 0x02 is player 2's own bit; 0x05 sets the two
        // others, which must not hide this panel.
        f.h.ram.w8(mark_hide_mask, c.hidden ? 0x02 : 0x05);
        results_panel_update(panel);
        EXPECT_EQ(f.w(panel + slot::sprite_code), c.sprite) << int(c.result) << c.hidden;
    }
}

// Prints 0x00012340 for player 2. The plain format shows the eight digits 00012340; the score
// format blanks the leading zeros and adds a zero at the end, giving two blanks and 123400. Both
// are preceded by the same character a24.
TEST(ResultsPanel, ReprintsItsOwnNumberInTheFormatAsked) {
    struct Case {
        const char* what;
        uint8_t flags;
        std::vector<std::string> chars;
    };
    const Case cases[] = {
        {"all eight digits", 0x00,
         {"a24", "b30", "b30", "b30", "b31", "b32", "b33", "b34", "b30"}},
        {"score format", 0x01, {"a24", "b20", "b20", "b31", "b32", "b33", "b34", "b30", "b30"}},
    };
    for (const Case& c : cases) {
        DisplayFixture f;
        fill_cells(0);
        f.spawn_panel(4);
        // State 12 is the resting state, entered directly so that neither the set-up nor the drop
        // can touch the printed cells.
        f.h.ram.w16(panel + display_field::state, 12);
        // The shown values are longs, so offset 4 is player 2's.
        f.h.ram.w32(shown_values + 4, 0x00012340);
        f.h.ram.w8(display_flags, c.flags);
        f.h.ram.w8(redraw_mask, 7);
        results_panel_update(panel);
        EXPECT_EQ(f.h.ram.r8(redraw_mask), 5) << c.what << ": only player 2's bit cleared";
        // 12 and 0x1000 are player 2's words in the two-player number table: 4 + 8 for the second
        // entry, and its first word.
        EXPECT_EQ(small_chars(12, 0x13, 9, 0x1000), c.chars) << c.what;
        // The cells are wiped so that a second print of the same number could not pass unnoticed.
        fill_cells(0);
        results_panel_update(panel);
        EXPECT_EQ(cells_not(0), 0) << c.what << ": no reprint without a request";
    }
}

// The path of a player absent at the start: 16 waits for the sequencer, 20 for the player to join,
// 24 drops the panel, 28 follows. Player 3's offset 8 selects the third table entries, base 0x220
// among them.
TEST(ResultsPanel, PlayerWhoJoinsDuringTheSceneDropsInWithTheJoiningText) {
    DisplayFixture f;
    RoutineHarness& h = f.h;
    h.ram.w8(core::three_player_cabinet, 1);
    h.ram.w8(results::players, 1);
    f.spawn_panel(8);
    results_panel_update(panel);
    EXPECT_EQ(f.w(panel + display_field::state), 16);
    EXPECT_EQ(h.ram.r32(cells + 8), 0u) << "an absent player's panel does not publish";
    h.ram.w16(seq_slot + sequencer_field::state, 8);
    results_panel_update(panel);
    EXPECT_EQ(f.w(panel + slot::sprite_code), 0x220 + 0x920);
    EXPECT_EQ(f.w(companion_b + slot::sprite_code), 0x04AC);
    // Mask 3 is players 1 and 2. Another player's joining must not release this panel, which waits
    // for bit 2.
    h.ram.w8(players::active_players_mask, 3);
    for (int n = 0; n < 5; ++n) results_panel_update(panel);
    EXPECT_EQ(f.w(panel + display_field::state), 20) << "player 3 has not joined";
    h.ram.w8(players::active_players_mask, 7);
    // One request bit is set beforehand to show that the panel ORs its own bit in: 0x01 becomes
    // 0x05, and a request already pending for player 1 survives.
    h.ram.w8(text::hud_job_request + 3, 0x01);
    results_panel_update(panel);
    EXPECT_EQ(h.ram.r8(text::hud_job_request + 3), 0x05);
    EXPECT_EQ(f.w(panel + display_field::state), 24);
    // Clears the cells after the join was noticed, so the text found below must have been printed
    // by a call made during the drop.
    fill_cells(0);
    int calls = 0;
    while (f.w(panel + display_field::state) == 24 && calls < 100) {
        results_panel_update(panel);
        ++calls;
    }
    EXPECT_EQ(calls, 30);
    EXPECT_EQ(f.w(panel + slot::y), panel_rest_y);
    EXPECT_EQ(small_chars(18, 0x13, 1, 0), (std::vector<std::string>{"b41"}))
        << "the joining text on player 3's number row";
    results_panel_update(panel);
    EXPECT_EQ(f.w(panel + display_field::state), 28);
}

// The round scene's mark: one frame of the mark object with the panel of player 1 published.
struct MarkFixture : DisplayFixture {
    // The mark's player number counts from 1, unlike the panel's byte offset. Player 1 is also the
    // focus, and select 4 picks the three-step list. The panel stands at its resting place, so the
    // mark belongs at 0x340 + 0x28 and 0x0E06 + 0x18.
    MarkFixture() {
        h.ram.w16(mark, 0x20);
        h.ram.w16(mark + display_field::player, 1);
        h.ram.w32(cells, panel);
        h.ram.w16(panel + slot::x, 0x340);
        h.ram.w16(panel + slot::y, 0x0E06);
        h.ram.w16(focus_player, 1);
        h.ram.w16(anim_select, 4);
    }
    uint16_t sprite() const { return w(mark + slot::sprite_code); }
    // Sets bit 7 alone and keeps the other bits, since bit 0 of the same byte chooses the number
    // format.
    void signal() { h.ram.w8(display_flags, uint8_t(h.ram.r8(display_flags) | 0x80)); }
};

// State 4 is hidden and 8 is animating; a signal moves the mark from either one to the other. The
// mark clears the bit as it takes it, otherwise the same signal would toggle it again on the next
// frame.
TEST(ResultsMark, AnimatesOnTheFocusPanelBetweenTwoSignals) {
    MarkFixture f;
    std::vector<uint16_t> sprites;
    results_mark_update(mark);
    EXPECT_EQ(f.w(mark + display_field::state), 4);
    EXPECT_EQ(f.w(mark + slot::x), 0x368);
    EXPECT_EQ(f.w(mark + slot::y), 0x0E1E);
    results_mark_update(mark);
    EXPECT_EQ(f.w(mark + display_field::state), 4) << "hidden until the signal";
    f.signal();
    results_mark_update(mark);
    EXPECT_EQ(f.w(mark + display_field::state), 8);
    EXPECT_EQ(f.h.ram.r8(display_flags) & 0x80, 0) << "the mark takes the signal";
    // Ten calls cover the three steps of two frames each and four frames after the wrap, enough to
    // see that the 0 word costs no blank frame.
    for (int n = 0; n < 10; ++n) {
        results_mark_update(mark);
        sprites.push_back(f.sprite());
    }
    // A step every second frame; the 0 word restarts the list in the same frame.
    EXPECT_EQ(sprites, (std::vector<uint16_t>{0x501, 0x501, 0x502, 0x502, 0x503, 0x503, 0x501,
                                              0x501, 0x502, 0x502}));
    f.signal();
    results_mark_update(mark);
    EXPECT_EQ(f.sprite(), 0) << "a second signal removes it";
    EXPECT_EQ(f.w(mark + display_field::state), 4);
    // The animation was stopped at its second word, so 0x501 here shows that the list position was
    // reset and not resumed.
    f.signal();
    results_mark_update(mark);
    results_mark_update(mark);
    EXPECT_EQ(f.sprite(), 0x501) << "the list starts again at its first word";
}

// Restarting at a 0 word finds another 0 at the head of this list. The update must accept that and
// return; one that kept looking for a non-zero word would never end.
TEST(ResultsMark, ListWithNoNonZeroWordLeavesTheSpriteCodeAtZero) {
    MarkFixture f;
    f.h.ram.w16(anim_select, 8);
    f.h.ram.w16(mark + display_field::state, 8);
    // A value no list contains, so the 0 expected below has to be written by the update.
    f.h.ram.w16(mark + slot::sprite_code, 0x555);
    results_mark_update(mark);
    EXPECT_EQ(f.sprite(), 0);
    EXPECT_EQ(f.w(mark + display_field::list_offset), 0);
    results_mark_update(mark);
    results_mark_update(mark);
    EXPECT_EQ(f.sprite(), 0);
    EXPECT_EQ(f.w(mark + display_field::state), 8);
}

// The animation select word indexes the list longs (movea.l 0(a1,d0.w),a1 from mark_lists)
// sign-extended, as the board adds it: 0xFFFC takes the long 4 bytes below the table, 0xFF00
// the one 0x100 below it, 4 the second long.
TEST(ResultsMark, SelectWordIndexesTheListsSignExtended) {
    struct Case {
        uint16_t select;
        int32_t index; // the word as the board adds it
    };
    const Case cases[] = {{0xFFFC, -4}, {0xFF00, -0x100}, {4, 4}};
    for (const Case& c : cases) {
        MarkFixture f;
        // The addition is done signed, so -4 lands just below the table. Taking the word unsigned
        // would read 0xFFFC above it, where this test plants nothing.
        f.rom.put32(uint32_t(int32_t(mark_lists) + c.index), final_list);
        f.h.ram.w16(anim_select, c.select);
        f.h.ram.w16(mark + display_field::state, 8);
        results_mark_update(mark);
        EXPECT_EQ(f.sprite(), 0x700) << std::hex << c.select;
    }
}

// The focus word indexes the panel cells (add.w d0,d0 twice; movea.l 0(a1,d0.w),a1 from
// mark_panel_cells - 4) sign-extended: focus 0x2001 makes 0x8004, the long 0x8000 below the
// table. A decoy cell waits 0x8000 above it, where an index added without its sign lands.
TEST(ResultsMark, FocusWordIndexesThePanelCellsSignExtended) {
    struct Case {
        uint16_t focus;
        int32_t index; // from mark_panel_cells
    };
    const Case cases[] = {{1, 0}, {0x2001, -0x8000}};
    for (const Case& c : cases) {
        MarkFixture f;
        constexpr uint32_t other = panel + 0x180;
        f.rom.put32(uint32_t(int32_t(mark_panel_cells) + c.index), cells + 8);
        // The decoy leads to a cell that holds 0, so an unsigned index cannot end up at the
        // expected position.
        if (c.index < 0) f.rom.put32(mark_panel_cells + 0x8000, cells + 4);
        f.h.ram.w32(cells + 8, c.index < 0 ? other : panel);
        f.h.ram.w32(cells + 4, 0);
        f.h.ram.w16(other + slot::x, 0x340);
        f.h.ram.w16(other + slot::y, 0x0E06);
        f.h.ram.w16(focus_player, c.focus);
        results_mark_update(mark);
        EXPECT_EQ(f.w(mark + slot::x), 0x340 + 0x28) << std::hex << c.focus;
        EXPECT_EQ(f.w(mark + slot::y), 0x0E06 + 0x18) << std::hex << c.focus;
    }
}

// In a round's scene the mark of player 2 must leave its sprite, its position and the signal bit
// alone. If it took the signal, the mark of player 1 would never see it.
TEST(ResultsMark, OnlyThePlayerOneMarkActsInARoundScene) {
    MarkFixture f;
    f.h.ram.w16(mark + display_field::player, 2);
    f.h.ram.w16(mark + slot::sprite_code, 0x555);
    f.signal();
    results_mark_update(mark);
    EXPECT_EQ(f.sprite(), 0x555);
    EXPECT_EQ(f.w(mark + slot::x), 0);
    EXPECT_EQ(f.h.ram.r8(display_flags) & 0x80, 0x80) << "the signal stays for the mark of 1";
}

// The start x marks the scene as the final one, where a mark needs a non-zero focus instead of a
// signal. Its list is chosen by its player's result, counted from 1: result 3 takes the third
// list, code 0x702.
TEST(ResultsMark, FinalSceneMarksAnimateByResultOnceAFocusIsSet) {
    struct Case {
        uint16_t player;
        uint8_t result;
        uint16_t sprite;
    };
    const Case cases[] = {{1, 1, 0x700}, {2, 3, 0x702}, {3, 2, 0x701}};
    for (const Case& c : cases) {
        MarkFixture f;
        f.h.ram.w16(flow::results_start_x, final_start_x);
        f.h.ram.w16(focus_player, 0);
        f.h.ram.w32(cells + 4 * (c.player - 1), panel);
        f.h.ram.w16(mark + display_field::player, c.player);
        f.h.ram.w8(seq_slot + sequencer_field::result + c.player - 1, c.result);
        results_mark_update(mark);
        EXPECT_EQ(f.sprite(), 0) << "nothing before a focus";
        EXPECT_EQ(f.w(mark + slot::x), 0);
        // The same focus is used in the three cases, yet the mark stands on its own player's
        // panel: here the focus merely lets the marks start.
        f.h.ram.w16(focus_player, 2);
        results_mark_update(mark);
        EXPECT_EQ(f.sprite(), c.sprite) << c.player;
        EXPECT_EQ(f.w(mark + slot::x), 0x368) << c.player << ": on its own player's panel";
        // The panel is moved under a running mark. The next call keeps the old x 0x368, and the
        // one after it follows to 0x350 + 0x28 = 0x378.
        f.h.ram.w16(panel + slot::x, 0x350);
        results_mark_update(mark);
        EXPECT_EQ(f.w(mark + slot::x), 0x368) << "moves every second frame";
        results_mark_update(mark);
        EXPECT_EQ(f.w(mark + slot::x), 0x378);
    }
}

// The first call fills in the fixed fields and the second copies the position. Companion_b starts
// with the placeholder code 0x000F because the panel supplies its real code when the drop begins.
TEST(ResultsCompanions, SetUpOnceThenFollowTheirPanel) {
    DisplayFixture f;
    f.h.ram.w16(panel + slot::x, 0x345);
    f.h.ram.w16(panel + slot::y, 0x0D99);
    // The low word of the panel's x is made non-zero so that a copy of the whole long, fraction
    // included, would be caught.
    f.h.ram.w16(panel + slot::x + 2, 0x1234);
    results_companion_a_update(companion_a);
    results_companion_b_update(companion_b);
    EXPECT_EQ(f.w(companion_a + slot::sprite_code), 0x04AF);
    EXPECT_EQ(f.h.ram.r8(companion_a + slot::sprite_attr), 0x10);
    EXPECT_EQ(f.w(companion_a + slot::draw_key), 0);
    EXPECT_EQ(f.w(companion_b + slot::sprite_code), 0x000F);
    EXPECT_EQ(f.w(companion_b + slot::draw_key), 0x0FFF);
    EXPECT_EQ(f.w(companion_a + slot::x), 0) << "no move in the set-up call";
    results_companion_a_update(companion_a);
    results_companion_b_update(companion_b);
    for (uint32_t c : {companion_a, companion_b}) {
        EXPECT_EQ(f.w(c + slot::x), 0x345);
        EXPECT_EQ(f.w(c + slot::y), 0x0D99);
        EXPECT_EQ(f.w(c + slot::x + 2), 0) << "the fraction is not copied";
        EXPECT_EQ(f.w(c + slot::view_extent_x), 0x7F7F);
    }
}

// The cycles: move.w $30(a0),d0 12, cmpi.w #4,d0 8, then for 0 and 4 the bhi.s falling through
// 8, move.w d8(pc,d0.w),d0 14 and jmp d8(pc,d0.w) 14 to the half's set-up: move.w camera_x,d0
// 16, addq.w #8,d0 4 (left) or addi.w #$88,d0 8 (right), move.w d0,8(a0) 12,
// move.w camera_y,$C(a0) 24, move.w #code,$26(a0) 16, jsr clear_draw_key 20 (its
// move.w $14(a0),d0 12, andi.w #$6000,d0 8, move.w d0,$12(a0) 12, rts 16), move.b #0,$14(a0)
// 16, move.w #8,$30(a0) 16, move.w #$7F7F,$16(a0) 16 and rts 16; for 8 and more the bhi.s taken
// 10 to the rts 16.
TEST(ResultsBackdrop, HalvesSetUpOnceAndStay) {
    struct Case {
        uint16_t state, x, sprite, after;
        uint64_t cycles;
    };
    // The sums come to 56 for the dispatch, 48 for clearing the key and 184 for the rest, so the
    // left half costs 260 cycles, the right half 264, and a call that does nothing 46.
    const uint64_t table = 12 + 8 + 8 + 14 + 14, clear_key = 12 + 8 + 12 + 16,
                   setup_rest = 12 + 24 + 16 + 20 + clear_key + 16 + 16 + 16 + 16,
                   beyond = 12 + 8 + 10 + 16;
    const Case cases[] = {{0, 0x308, 0x04AD, 8, table + 16 + 4 + setup_rest},
                          {4, 0x388, 0x04AE, 8, table + 16 + 8 + setup_rest},
                          {8, 0, 0, 8, beyond},
                          {12, 0, 0, 12, beyond}};
    for (const Case& c : cases) {
        DisplayFixture f;
        uint32_t s = sequencer_slot + 0x60 * 5;
        // This object keeps its state in the word the panels use for the player offset. 0 and 4
        // choose the left and right half, and the set-up replaces either with 8.
        f.h.ram.w16(s + display_field::player, c.state);
        // A non-zero draw key shows both outcomes: the set-up clears it, and a call in state 8 or
        // more leaves it.
        f.h.ram.w16(s + slot::draw_key, 0x0FFF);
        f.h.mark();
        results_backdrop_update(s);
        EXPECT_EQ(f.h.cycles(), c.cycles) << c.state;
        EXPECT_EQ(f.w(s + slot::x), c.x) << c.state;
        // A zero x in the table means that no set-up is expected, so y must be untouched as well.
        EXPECT_EQ(f.w(s + slot::y), c.x ? 0x0DC0 : 0) << c.state;
        EXPECT_EQ(f.w(s + slot::sprite_code), c.sprite) << c.state;
        EXPECT_EQ(f.w(s + display_field::player), c.after) << c.state;
        EXPECT_EQ(f.w(s + slot::draw_key), c.x ? 0 : 0x0FFF) << c.state;
    }
}

} // namespace
