// The five panel objects: the tile wipes, frames and texts of the box and the strip, the
// strip's blink near a player, the slides run by the line wipe, and where the copies
// differ from each other.
#include <string>

#include "game/flow/flow.h"
#include "game/playfield/playfield.h"
#include "game/players/player_record.h"
#include "game/text/text.h"
#include "game/types/t01b998/t01b998.h"
#include "game/types/t02df28/panel_local.h"
#include "tests/support/routine_stand_ins.h"
#include "tests/game/types/t02df28/fixture.h"

using namespace t02df28_test;
using namespace panel;

namespace {

constexpr uint16_t panel_type = 0x0050;
constexpr uint32_t hits_suspended = structure::hits_suspended;

// Per copy: the handler, its routine addresses in the order of the state offsets below, and
// its literals as the copy table gives them.
struct Copy {
    void (*handler)(M68kRegs&);
    uint32_t table, opening, closing;
    uint32_t routines[16];
    uint8_t sound;
    uint16_t box_time, strip_time;
    uint32_t box_text, strip_text, slide9_count_texts[3];
};
// State offsets of the routines: box 0-8, nine-line 0x0C-0x18, strip 0x1C-0x24, eight-line
// 0x28 and 0x30, block 0x3C-0x48.
constexpr uint16_t offsets[16] = {0x00, 0x04, 0x08, 0x3C, 0x0C, 0x10, 0x14, 0x18,
                                  0x1C, 0x20, 0x24, 0x28, 0x30, 0x40, 0x44, 0x48};
enum Routine {
    box_in, box_show, box_out, block_start, slide9_start, slide9_stop, slide9_hold, advance,
    strip_in, strip_show, strip_out, slide8_start, slide8_stop, block_stop, block_hold, block_exit
};

const Copy copies[5] = {
    {panel_030752_update, 0x030766, 0x0307B6, 0x0307C8,
     {0x0307DA, 0x03085A, 0x030A30, 0x030A7E, 0x030B24, 0x030D9E, 0x030DE8, 0x030E98, 0x030F60,
      0x03102A, 0x03118C, 0x0311DA, 0x031322, 0x03135C, 0x03138A, 0x0313BC},
     0x33, 95, 127, 0x030910, 0x03110E, {0x030CDE, 0x030CFA, 0x030D16}},
    {panel_02FACC_update, 0x02FAE0, 0x02FB30, 0x02FB42,
     {0x02FB54, 0x02FBD4, 0x02FDAA, 0x02FDF8, 0x02FEA6, 0x030120, 0x03016A, 0x03021A, 0x0302E2,
      0x0303AC, 0x030518, 0x030566, 0x0306AE, 0x0306E8, 0x030716, 0},
     0x2F, 95, 127, 0x02FC8A, 0x030498, {0x030060, 0x03007C, 0x030098}},
    {panel_02EDC2_update, 0x02EDD6, 0x02EE26, 0x02EE38,
     {0x02EE4A, 0x02EECA, 0x02F0A0, 0x02F0EE, 0x02F194, 0x02F46A, 0x02F4B4, 0x02F564, 0x02F62C,
      0x02F6F6, 0x02F85A, 0x02F8A8, 0x02F9F0, 0x02FA2A, 0x02FA58, 0x02FA8A},
     0x2E, 127, 95, 0x02EF80, 0x02F7DA, {0x02F3AA, 0x02F3C6, 0x02F3E2}},
    {panel_0313FE_update, 0x031412, 0x031462, 0x031474,
     {0x031486, 0x031506, 0x0316DC, 0x03172A, 0x0317D0, 0x031A4A, 0x031A94, 0x031B44, 0x031C0C,
      0x031CD6, 0x031E3A, 0x031E88, 0x031FD0, 0x03200A, 0x032038, 0x03206A},
     0x35, 95, 127, 0x0315BC, 0x031DBA, {0x03198A, 0x0319A6, 0x0319C2}},
    {panel_0320AC_update, 0x0320C0, 0x032110, 0x032122,
     {0x032134, 0x0321B4, 0x03238A, 0x0323D8, 0x03247E, 0x0326F8, 0x032742, 0x0327F2, 0x0328BA,
      0x032984, 0x032AEA, 0x032B38, 0x032C80, 0x032CBA, 0x032CE8, 0x032D1A},
     0x43, 95, 127, 0x03226A, 0x032A68, {0x032638, 0x032654, 0x032670}},
};

uint16_t cell(uint32_t row, uint32_t col) { return bus_read16(0x200000 + row * 128 + col * 2); }
void put_cell(uint32_t row, uint32_t col, uint16_t v) {
    bus_write16(0x200000 + row * 128 + col * 2, v);
}
void fill_text(uint16_t v) {
    for (uint32_t i = 0; i < 0x1000; i += 2) bus_write16(0x200000 + i, v);
}
// True when every cell of rows r0-r1, columns c0-c1 holds v.
bool area_is(uint32_t r0, uint32_t c0, uint32_t r1, uint32_t c1, uint16_t v) {
    for (uint32_t r = r0; r <= r1; ++r)
        for (uint32_t c = c0; c <= c1; ++c)
            if (cell(r, c) != v) return false;
    return true;
}

// A ROM with the copy's state table, its opening and closing lists, one big-font character
// (code 0x1008 of font A: tiles 0x201-0x204) as every font-A text, the line wipe's tables
// (state 4 moves a line, 12 ends it) and the sound table.
SyntheticRom panel_rom(const Copy& c, std::vector<uint16_t> opening = {0x1001, 0x1002, 0x1003},
                       std::vector<uint16_t> closing = {0x2001, 0x2002}) {
    SyntheticRom rom;
    for (int i = 0; i < 16; ++i)
        if (c.routines[i]) rom.put32(c.table + offsets[i], c.routines[i]);
    for (uint32_t i = 0; i < opening.size(); ++i) rom.put16(c.opening + 2 * i, opening[i]);
    for (uint32_t i = 0; i < closing.size(); ++i) rom.put16(c.closing + 2 * i, closing[i]);
    for (uint16_t k = 0; k < 4; ++k) rom.put16(text::font_big_a + 8 + 2 * k, uint16_t(0x201 + k));
    for (uint32_t t : {c.box_text, c.strip_text, c.slide9_count_texts[0], c.slide9_count_texts[1],
                       c.slide9_count_texts[2]})
        rom.put16(t, 0x1008);
    rom.put32(0x0063A8, 0x006494);
    rom.put32(0x006514, 0x0063B0).put32(0x006518, 0x006550).put32(0x006520, 0x006524);
    put_sound_table(rom);
    return rom;
}

void put_panel(RamView ram, uint16_t state) {
    put_object(ram, own, panel_type);
    ram.w16(own + slot::state, state);
}

void run_copy(const Copy& c, int calls = 1) {
    for (int i = 0; i < calls; ++i) {
        M68kRegs regs{};
        regs.a[0] = own;
        c.handler(regs);
    }
}

// The line wipe's positions of lines 0-23 at rest (256.0) and its running state.
void rest_lines(RamView ram) {
    for (uint32_t i = 0; i < 40; ++i) ram.w32(line_wipe::line_fx_position + 4 * i, 0x01000000);
    ram.w8(line_wipe::line_wipe_state, 8);
}
void run_wipe(int runs) {
    for (int i = 0; i < runs; ++i) {
        uint32_t carried = 0;
        run_line_wipe_task(carried);
    }
}
uint16_t line_whole(uint32_t line) { return ram_read16(line_wipe::line_fx_position + 4 * line); }

// --- box and strip -----------------------------------------------------------------------------

TEST(Panel, WipesPutTheirWordsOnEveryOtherCallAndReachTheEndOnCallTwoNPlusOne) {
    for (const Copy& c : copies) {
        for (bool is_strip : {false, true}) {
            SCOPED_TRACE(testing::Message() << std::hex << c.table << " strip " << is_strip);
            SyntheticRom rom = panel_rom(c);
            RoutineHarness h(rom);
            fill_text(0xEEEE);
            put_panel(h.ram, is_strip ? 0x1C : 0x00);
            const uint32_t r0 = is_strip ? 4 : 3, c0 = is_strip ? 22 : 21;
            const uint32_t r1 = is_strip ? 27 : 28, c1 = is_strip ? 25 : 31;
            const uint16_t shown[] = {0x1001, 0x1001, 0x1002, 0x1002, 0x1003, 0x1003};
            for (int call = 1; call <= 6; ++call) {
                run_copy(c);
                EXPECT_TRUE(area_is(r0, c0, r1, c1, shown[call - 1])) << call;
                EXPECT_EQ(h.ram.r16(hits_suspended), 0xFFFF);
            }
            EXPECT_EQ(cell(r0 - 1, c0), 0xEEEE);
            EXPECT_EQ(cell(r0, c1 + 1), 0xEEEE);
            run_copy(c); // call 7 = 2n + 1: the 0 word, then the frame
            EXPECT_EQ(cell(r0, c0), 0xC38A);
            EXPECT_EQ(cell(r1, c1), 0xC385);
            EXPECT_EQ(cell(r0 + 2, c0 + 2), 0x1003); // the interior keeps the last word
            EXPECT_EQ(h.ram.r16(own + panel_timer), is_strip ? c.strip_time : c.box_time);
            EXPECT_EQ(h.ram.r16(own + panel_list_index), 0);
            EXPECT_EQ(h.ram.r16(own + slot::state), is_strip ? 0x20 : 0x04);
        }
    }
    // A list whose first word is 0 draws the frame on the first call.
    SyntheticRom rom = panel_rom(copies[0], {});
    RoutineHarness h(rom);
    put_panel(h.ram, 0);
    run_copy(copies[0]);
    EXPECT_EQ(cell(3, 21), 0xC38A);
    EXPECT_EQ(h.ram.r16(own + slot::state), 4);
}

TEST(Panel, HeldHudJobsStopTheWipeButHitsStaySuspended) {
    for (uint16_t state : {0x00, 0x1C}) {
        SyntheticRom rom = panel_rom(copies[0]);
        RoutineHarness h(rom);
        fill_text(0xEEEE);
        put_panel(h.ram, state);
        h.ram.w16(core::hud_jobs_hold, 1);
        for (int call = 0; call < 5; ++call) {
            h.ram.w16(hits_suspended, 0);
            run_copy(copies[0]);
            EXPECT_EQ(h.ram.r16(hits_suspended), 0xFFFF) << state;
        }
        EXPECT_EQ(cell(4, 22), 0xEEEE);
        EXPECT_EQ(h.ram.r16(own + panel_timer), 0);
        EXPECT_EQ(h.ram.r16(own + panel_list_index), 0);
        h.ram.w16(core::hud_jobs_hold, 0);
        run_copy(copies[0]);
        EXPECT_EQ(cell(4, 22), 0x1001);
    }
}

TEST(Panel, BoxShowsItsTextsForItsDisplayTimeAndWipesOut) {
    for (const Copy& c : copies) {
        SCOPED_TRACE(testing::Message() << std::hex << c.table);
        SyntheticRom rom = panel_rom(c);
        RoutineHarness h(rom);
        put_panel(h.ram, 0x04);
        h.ram.w16(own + panel_timer, c.box_time);
        h.ram.w16(hits_suspended, 0xFFFF);
        run_copy(c, c.box_time); // the display time less one step
        EXPECT_EQ(cell(4, 26), 0x1201); // the first text at row 4, column 26
        EXPECT_EQ(cell(5, 27), 0x1204);
        EXPECT_EQ(h.ram.r16(own + slot::state), 4);
        run_copy(c);
        EXPECT_EQ(h.ram.r16(own + slot::state), 8);
        EXPECT_TRUE(area_is(3, 21, 28, 31, 390));
        EXPECT_EQ(h.ram.r16(flow::event_tick), 58);
        EXPECT_EQ(h.ram.r16(hits_suspended), 0);
        EXPECT_EQ(h.ram.r16(own + panel_timer), 1);
        run_copy(c, 4); // the closing words on calls 2 and 4
        EXPECT_TRUE(area_is(3, 21, 28, 31, 0x2002));
        run_copy(c, 1);
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), panel_type);
        run_copy(c, 1); // the 0 word frees the slot
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0);
        EXPECT_TRUE(area_is(3, 21, 28, 31, 0x2002));
    }
}

// The strip panel in its show state with the camera at y 1000 and one player at `py`.
struct Strip {
    SyntheticRom rom;
    explicit Strip(const Copy& c) : rom(panel_rom(c)) { put_children(rom, 4, {0x3180}); }
    static void set_up(RamView ram, uint16_t py, uint16_t timer) {
        fill_text(0xEEEE);
        put_panel(ram, 0x20);
        ram.w16(own + panel_timer, timer);
        ram.w32(camera::camera_y, 1000u << 16);
        ram.w8(players::active_players_mask, 1);
        ram.w16(player_slots + slot::handler_id, 4);
        ram.w16(player_slots + slot::y, py);
    }
};

TEST(Panel, StripNearTestCountsThirtyOneAsNearAndThirtyTwoAsFar) {
    const std::pair<int, bool> cases[] = {{0, true}, {31, true}, {32, false}, {-31, true},
                                          {-32, false}, {500, false}};
    for (auto [d, near] : cases) {
        Strip s(copies[0]);
        RoutineHarness h(s.rom);
        Strip::set_up(h.ram, uint16_t(1000 + 184 + d), 50);
        h.ram.w16(core::vblank_count, 0x0002); // bit 0 clear: the blank frames
        run_copy(copies[0]);
        EXPECT_EQ(h.ram.r16(own + slot::y), 1176) << d;
        EXPECT_EQ(h.ram.r8(own + slot::spawn_param) & 1, near ? 1 : 0) << d;
        EXPECT_EQ(area_is(4, 22, 27, 25, 0), near) << d; // near: blanked with tile 0
        EXPECT_EQ(h.ram.r16(own + panel_timer), near ? 50 : 49) << d;
    }
}

// A drawn frame that blanks the strip, near a player or just after one left (bit 0 of +0x10
// set), on boards that differ only in the player's distance: near, bcc.s not taken 8, bset
// #0,$10(a0) 20, btst #0,vblank_count+1 20, beq.s 8, bsr.w 18 and bra.s 10 past the far arm;
// far, bcc.s taken 10, btst 20, beq.s 8, bclr #0,$10(a0) 20, beq.s 8 and bsr.w 18. The blank,
// the frame, the text and the timer step after them are the same.
TEST(Panel, TheNearArmJumpsPastTheFarArmToTheFrame) {
    auto run_at = [](uint16_t py) {
        Strip s(copies[0]);
        RoutineHarness h(s.rom);
        Strip::set_up(h.ram, py, 50);
        h.ram.w8(own + slot::spawn_param, 1);
        h.ram.w16(core::vblank_count, 1);
        h.mark();
        run_copy(copies[0]);
        EXPECT_EQ(cell(10, 24), 391) << py;
        EXPECT_EQ(h.ram.r16(own + panel_timer), 49) << py;
        return int64_t(h.cycles());
    };
    EXPECT_EQ(run_at(1184 + 10) - run_at(1184 + 100),
              (8 + 20 + 20 + 8 + 18 + 10) - (10 + 20 + 8 + 20 + 8 + 18));
}

TEST(Panel, StripBlinksNearAPlayerAndRestoresItsBackgroundAfter) {
    Strip s(copies[0]);
    RoutineHarness h(s.rom);
    Strip::set_up(h.ram, 1184, 50);
    h.ram.w16(core::vblank_count, 1); // drawn frame, player near
    run_copy(copies[0]);
    EXPECT_EQ(cell(4, 22), 0xC38A); // frame
    EXPECT_EQ(cell(6, 23), 0x1201); // text
    EXPECT_EQ(cell(10, 24), 391);   // background of the blank
    EXPECT_EQ(h.ram.r16(own + panel_timer), 49);
    h.ram.w16(core::vblank_count, 2);
    run_copy(copies[0]);
    EXPECT_TRUE(area_is(4, 22, 27, 25, 0));
    EXPECT_EQ(h.ram.r16(own + panel_timer), 49);
    // The player leaves: a blank frame only steps the timer, the next drawn one restores 391.
    h.ram.w16(player_slots + slot::y, 1300);
    h.ram.w16(core::vblank_count, 4);
    run_copy(copies[0]);
    EXPECT_EQ(cell(10, 24), 0);
    EXPECT_EQ(h.ram.r16(own + panel_timer), 48);
    h.ram.w16(core::vblank_count, 5);
    run_copy(copies[0]);
    EXPECT_EQ(cell(10, 24), 391);
    EXPECT_EQ(cell(6, 23), 0x1201);
    EXPECT_EQ(h.ram.r8(own + slot::spawn_param) & 1, 0);
    EXPECT_EQ(h.ram.r16(own + panel_timer), 47);
    // With the bit already clear a drawn frame does not blank again.
    put_cell(10, 24, 0x7777);
    h.ram.w16(core::vblank_count, 7);
    run_copy(copies[0]);
    EXPECT_EQ(cell(10, 24), 0x7777);
}

TEST(Panel, OnlyCopyTwoSpawnsWhenTheStripDisplayEndsNearOrFar) {
    for (int k = 0; k < 5; ++k) {
        for (uint16_t py : {1184, 1400}) {
            for (uint16_t vblank : {0, 1}) {
                if (py == 1184 && vblank == 0) continue; // a blank frame steps no timer
                SCOPED_TRACE(testing::Message() << k << " " << py << " " << vblank);
                Strip s(copies[k]);
                RoutineHarness h(s.rom);
                Strip::set_up(h.ram, py, 1);
                h.ram.w16(core::vblank_count, vblank);
                h.ram.w16(hits_suspended, 0xFFFF);
                run_copy(copies[k]);
                EXPECT_EQ(children(4), 0u);
                EXPECT_EQ(h.ram.r16(own + slot::state), 0x20);
                run_copy(copies[k]);
                EXPECT_EQ(h.ram.r16(own + slot::state), 0x24);
                EXPECT_TRUE(area_is(4, 22, 27, 25, 390));
                EXPECT_EQ(h.ram.r16(hits_suspended), 0);
                EXPECT_EQ(children(4, 0x3180), k == 1 ? 1u : 0u);
                run_copy(copies[k], 6); // the closing wipe: no more spawns
                EXPECT_EQ(children(4), k == 1 ? 1u : 0u);
            }
        }
    }
    // Copy 2 with a full pool goes on as if it had spawned.
    Strip s(copies[1]);
    RoutineHarness h(s.rom);
    for (uint32_t i = 0; i < 4; ++i) put_object(h.ram, pool_slot(i));
    Strip::set_up(h.ram, 1400, 0);
    h.ram.w16(core::vblank_count, 1);
    run_copy(copies[1]);
    EXPECT_EQ(h.ram.r16(own + slot::state), 0x24);
    EXPECT_TRUE(area_is(4, 22, 27, 25, 390));
}

TEST(Panel, StripWipesOutWithItsCopysClosingListAndFreesItsSlot) {
    for (const Copy& c : copies) {
        SCOPED_TRACE(testing::Message() << std::hex << c.table);
        SyntheticRom rom = panel_rom(c);
        RoutineHarness h(rom);
        fill_text(0xEEEE);
        put_panel(h.ram, 0x24);
        h.ram.w16(own + panel_timer, 1);
        run_copy(c, 4); // the closing words on calls 2 and 4
        EXPECT_TRUE(area_is(4, 22, 27, 25, 0x2002));
        EXPECT_EQ(cell(3, 22), 0xEEEE);
        EXPECT_EQ(cell(4, 26), 0xEEEE);
        run_copy(c, 1);
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), panel_type);
        run_copy(c, 1); // the 0 word frees the slot
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0);
        EXPECT_TRUE(area_is(4, 22, 27, 25, 0x2002));
    }
}

// Which routine each address of the five copies runs: the routines that read the copy's data
// run on that copy's data; those that read none are one routine for all copies. Copy 2 has
// its block text in place of the block and ends its block after the hold.
TEST(Panel, EveryCopysAddressRunsItsRoutine) {
    static const char* const routine_names[16] = {
        "panel_box_wipe_in",   "panel_box_show",      "panel_box_wipe_out",
        "panel_block_start",   "panel_slide9_start",  "panel_slide9_stop",
        "panel_slide9_hold",   "advance_row_offsets", "panel_strip_wipe_in",
        "panel_strip_show",    "panel_strip_wipe_out", "panel_slide8_start",
        "panel_slide8_stop",   "panel_block_stop",    "panel_block_hold",
        "panel_block_exit"};
    static const bool reads_copy[16] = {true, true, true, true, true, false, false, false,
                                        true, true, true, true, false, false, false, false};
    m68k_registry_build();
    for (int k = 0; k < 5; ++k) {
        for (int i = 0; i < 16; ++i) {
            uint32_t address = copies[k].routines[i];
            std::string want = routine_names[i];
            if (k == 1 && i == block_start) want = "panel_block_text_start";
            if (k == 1 && i == block_hold) want = "panel_block_hold_end";
            if (k == 1 && i == block_exit) {
                EXPECT_EQ(address, 0u) << "copy 2 has no block exit";
                continue;
            }
            if (reads_copy[i]) want = "(on_copy<" + want + ", " + std::to_string(k) + ">)";
            const char* name = m68k_registry_name(address);
            ASSERT_NE(name, nullptr) << std::hex << address;
            EXPECT_EQ(std::string(name), want) << std::hex << address;
        }
    }
}

// --- slides ------------------------------------------------------------------------------------

TEST(Panel, NineLineStartPlaysTheCopysSoundAndPrintsThePlayerCountText) {
    for (const Copy& c : copies) {
        for (uint16_t players : {0, 1, 2, 7}) {
            SCOPED_TRACE(testing::Message() << std::hex << c.table << " " << players);
            SyntheticRom rom = panel_rom(c);
            for (int t = 0; t < 3; ++t)
                rom.put16(c.slide9_count_texts[t], uint16_t(0x1008 + 8 * t));
            for (uint16_t k = 0; k < 12; ++k)
                rom.put16(text::font_big_a + 8 + 2 * k, uint16_t(0x201 + k));
            RoutineHarness h(rom);
            start_game(h.ram);
            fill_text(0xEEEE);
            put_panel(h.ram, 0x0C);
            h.ram.w16(flow::player_count_index, players);
            run_copy(c);
            EXPECT_EQ(sounds(), std::vector<uint8_t>{c.sound});
            int t = players > 1 ? 2 : players;
            EXPECT_EQ(cell(4, 48), 0x1201 + 4 * t);
            EXPECT_EQ(cell(3, 47), 0xC38A);
            EXPECT_EQ(cell(10, 49), 391);
            EXPECT_EQ(h.ram.r16(own + slot::state), 0x10);
            for (uint32_t line = 7; line <= 17; ++line) {
                bool moved = line >= 8 && line <= 16;
                EXPECT_EQ(h.ram.r8(line_wipe::line_fx_state + line), moved ? 4 : 0) << line;
                EXPECT_EQ(h.ram.r32(line_wipe::line_fx_speed + 4 * line), moved ? 0x80000u : 0u);
            }
        }
    }
}

TEST(Panel, NineLineSlideStopsInPlaceHoldsAndLeavesWithGrowingSpeed) {
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        const Copy& c = copies[k];
        SyntheticRom rom = panel_rom(c);
        RoutineHarness h(rom);
        put_panel(h.ram, 0x0C);
        rest_lines(h.ram);
        run_copy(c);
        run_wipe(31);
        run_copy(c);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x10); // line 8 at 504
        run_wipe(1);
        EXPECT_EQ(line_whole(8), 512);
        run_copy(c);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x14);
        EXPECT_EQ(h.ram.r32(line_wipe::line_fx_speed + 4 * 16), 0u);
        EXPECT_EQ(h.ram.r8(line_wipe::line_fx_state + 16), 4);
        EXPECT_EQ(h.ram.r16(own + panel_timer), 95);
        h.ram.w16(core::hud_jobs_hold, 1); // the hold is gated
        run_copy(c, 10);
        EXPECT_EQ(h.ram.r16(own + panel_timer), 95);
        h.ram.w16(core::hud_jobs_hold, 0);
        run_copy(c, 95);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x14);
        run_copy(c); // the 96th step
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x18);
        EXPECT_EQ(h.ram.r32(line_wipe::line_fx_speed + 4 * 8), 0x80000u);
        EXPECT_EQ(h.ram.r16(flow::event_tick), 58);
        // Without line wipe runs the speeds keep growing.
        run_copy(c, 3);
        EXPECT_EQ(h.ram.r32(line_wipe::line_fx_speed + 4 * 12), 0x86000u);
        h.ram.w32(line_wipe::line_fx_position + 4 * 8, 0x02FFFFFF);
        run_copy(c);
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), panel_type);
        h.ram.w32(line_wipe::line_fx_position + 4 * 8, 0x03000000);
        run_copy(c);
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0);
        for (uint32_t line = 8; line <= 16; ++line) {
            EXPECT_EQ(h.ram.r8(line_wipe::line_fx_state + line), 12);
            EXPECT_EQ(h.ram.r32(line_wipe::line_fx_speed + 4 * line), 0u);
        }
    }
}

TEST(Panel, EightLinePictureStaysInViewAfterItsSlotIsFreed) {
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        const Copy& c = copies[k];
        SyntheticRom rom = panel_rom(c);
        RoutineHarness h(rom);
        put_panel(h.ram, 0x28);
        rest_lines(h.ram);
        h.ram.w8(line_wipe::line_fx_state + 16, 0x55);
        run_copy(c);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x30);
        EXPECT_EQ(cell(3, 48), 0xC38A);
        run_wipe(32);
        run_copy(c);
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0);
        for (uint32_t line = 8; line <= 15; ++line) {
            EXPECT_EQ(h.ram.r8(line_wipe::line_fx_state + line), 4);
            EXPECT_EQ(h.ram.r32(line_wipe::line_fx_speed + 4 * line), 0u);
            EXPECT_EQ(line_whole(line), 512);
        }
        EXPECT_EQ(h.ram.r8(line_wipe::line_fx_state + 16), 0x55);
    }
}

TEST(Panel, BlockOfCopyTwoArrivesAfterSixteenRunsAndEndsInPlace) {
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        const Copy& c = copies[k];
        SyntheticRom rom = panel_rom(c);
        rom.put16(0x02FE90, 0x0001); // copy 2's block text: one font-B character
        for (uint16_t t = 0; t < 4; ++t)
            rom.put16(text::font_big_b + 8 + 2 * t, uint16_t(0x301 + t));
        for (uint16_t i = 0; i < 32; ++i) rom.put16(0x030AE4 + 2 * i, uint16_t(0x400 + i));
        for (uint32_t b : {0x02F154u, 0x031790u, 0x03243Eu})
            for (uint16_t i = 0; i < 32; ++i) rom.put16(b + 2 * i, uint16_t(0x400 + i));
        RoutineHarness h(rom);
        put_panel(h.ram, 0x3C);
        rest_lines(h.ram);
        run_copy(c);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x40);
        if (k == 1) {
            EXPECT_EQ(cell(6, 60), 0xC38A); // the frame over the text's first row
            EXPECT_EQ(cell(6, 61), 0xC389);
            EXPECT_EQ(cell(7, 61), 0x303);
            EXPECT_EQ(cell(25, 63), 0xC385);
        } else {
            EXPECT_EQ(cell(12, 60), 0x400);
            EXPECT_EQ(cell(19, 63), 0x41F);
        }
        const int runs = k == 1 ? 16 : 64;
        run_wipe(runs - 1);
        run_copy(c);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x40);
        run_wipe(1);
        EXPECT_EQ(line_whole(0), 512);
        run_copy(c);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x44);
        EXPECT_EQ(h.ram.r32(line_wipe::line_fx_speed), 0u);
        h.ram.w16(core::hud_jobs_hold, 1); // the hold runs anyway
        run_copy(c, 63);
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x44);
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), panel_type);
        run_copy(c); // the 64th call
        h.ram.w16(core::hud_jobs_hold, 0);
        if (k == 1) {
            EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0);
            for (uint32_t line = 0; line < 4; ++line) {
                EXPECT_EQ(h.ram.r8(line_wipe::line_fx_state + line), 12);
                EXPECT_EQ(line_whole(line), 512); // left where they stopped
            }
            continue;
        }
        EXPECT_EQ(h.ram.r16(own + slot::state), 0x48);
        EXPECT_EQ(h.ram.r32(line_wipe::line_fx_speed + 12), 0x40000u);
        run_wipe(63);
        run_copy(c);
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), panel_type);
        run_wipe(1);
        run_copy(c);
        EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0);
        EXPECT_EQ(h.ram.r8(line_wipe::line_fx_state + 3), 12);
        EXPECT_EQ(h.ram.r32(line_wipe::line_fx_speed), 0u);
    }
}

TEST(Panel, StateTableTargetsOutsideTheCopysRoutinesDoNothing) {
    SyntheticRom rom = panel_rom(copies[0]);
    rom.put32(copies[0].table + 0x4C, 0x030764);      // the handler's own return
    rom.put32(copies[0].table + 0x38, 0x02FB54);      // copy 2's box wipe-in
    rom.put32(copies[0].table + 0x34, 0x031322);      // a line stop of this copy
    RoutineHarness h(rom);
    fill_text(0xEEEE);
    for (uint16_t state : {0x4C, 0x38}) {
        put_panel(h.ram, state);
        h.mark();
        run_copy(copies[0], 3);
        EXPECT_EQ(h.ram.r16(own + slot::state), state);
        EXPECT_EQ(h.ram.r16(hits_suspended), 0);
        EXPECT_EQ(cell(3, 21), 0xEEEE);
        EXPECT_GT(h.cycles(), 0u);
    }
    // A stop whose line is already in place acts on its first call.
    put_panel(h.ram, 0x34);
    h.ram.w32(line_wipe::line_fx_position + 4 * 8, 0x02400000);
    run_copy(copies[0]);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0);
}

} // namespace
