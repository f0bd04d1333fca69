// Credit taking and the start buttons: BCD takes with their cycle totals, and the masks that
// one or two starts leave.
#include <gtest/gtest.h>

#include "game/core/core.h"
#include "game/objects/object_slot.h"
#include "game/players/players.h"
#include "game/text/text.h"
#include "tests/support/harness.h"

using namespace core;
using text::hud_job_request;

namespace {

constexpr uint32_t credit_word = 0xFFA1B0;

// Credits are BCD words. A refused take leaves the count, a1 and X alone, which is why the refused
// rows expect the seeded X of 7 in borrow.
struct TakeCase {
    const char* name;
    bool two;
    uint16_t before, after;
    bool taken;
    uint32_t borrow;
    uint64_t cycles;
};

// The subtraction is decimal and borrows across digits and bytes: 0x0021 less 2 is 0x0019, and
// 0x0100 less 1 is 0x0099. A count below the price is refused before anything is subtracted, which
// is the short path of 66 cycles against 192.
TEST(Core2Credits, TakeOneOrTwoInBcd) {
    const TakeCase cases[] = {
        {"one from 0x10", false, 0x0010, 0x0009, true, 0, 192},
        {"two from 0x10", true, 0x0010, 0x0008, true, 0, 192},
        {"one from 1", false, 0x0001, 0x0000, true, 0, 192},
        {"borrow across the bytes", false, 0x0100, 0x0099, true, 0, 192},
        {"two from 0x21", true, 0x0021, 0x0019, true, 0, 192},
        {"one from none", false, 0x0000, 0x0000, false, 7, 66},
        {"two from one", true, 0x0001, 0x0001, false, 7, 66},
    };
    SyntheticRom rom;
    for (const TakeCase& c : cases) {
        RoutineHarness h(rom);
        h.ram.w16(credit_word, c.before);
        uint32_t d0 = 0x12345678, a1 = 0xCAFE, z = 5, x = 7;
        h.mark();
        if (c.two) take_two_credits(d0, credit_word, a1, z, x);
        else take_one_credit(d0, credit_word, a1, z, x);
        EXPECT_EQ(h.ram.r16(credit_word), c.after) << c.name;
        // Success is reported twice, as all ones in d0 and as Z clear; a refusal gives d0 0 and Z
        // set.
        EXPECT_EQ(d0, c.taken ? 0xFFFFFFFFu : 0u) << c.name;
        EXPECT_EQ(z, c.taken ? 0u : 1u) << c.name;
        EXPECT_EQ(x, c.borrow) << c.name;
        EXPECT_EQ(a1, c.taken ? 0xFFA1D0u : 0xCAFEu) << c.name;
        // The amount to take is stored at 0xFFA1D0 even when the take is then refused.
        EXPECT_EQ(h.ram.r16(0xFFA1D0), c.two ? 2u : 1u) << c.name;
        EXPECT_EQ(h.cycles(), c.cycles) << c.name;
    }
}

struct StartCase {
    const char* name;
    // One byte per player with the start button in bit 7: 0x80 is player 1, 0x8000 player 2 and
    // 0x800000 player 3.
    uint32_t presses;     // start_pressed long
    // Bit 4 of dip_high gives each player a separate chute count, and bit 7 of dip_low raises the
    // price of joining to two credits.
    uint8_t dip_high, dip_low, three_player;
    uint16_t credits, chutes[3];
    // A comeback needs both the player's joined bit and 0x40 in the record flags. With 0x10 in the
    // flags the start press is ignored.
    uint8_t joined, flags[3]; // joined mask and the record flag bytes before
    uint16_t locked;
    // After:
    uint16_t credits_after, chutes_after[3];
    // Player masks with bit 0 for player 1. A join sets the joined, active, pending and place
    // bits; a comeback sets active and respawn instead. The HUD byte uses the same order from bit
    // 4 up, so two joins give 0x30.
    uint8_t joined_after, active_after, pending_after, place_after, respawn_after, hud_after;
    // First word of each player slot: 4, 8 or 12 for players 1 to 3 once they enter, 0 otherwise.
    uint16_t handlers[3];
};

// Players are served in order from one credit count, so with two starts and one credit player 1
// gets in and player 2 is refused. The two-credit price applies to joining only: the comeback row
// goes from 2 credits to 1 with the switch on.
TEST(Core2Credits, StartsJoinAndComeBack) {
    const StartCase cases[] = {
        {"two starts, one shared credit", 0x8080, 0, 0, 0, 1, {}, 0, {}, 0,
         0, {}, 0x01, 0x01, 0x01, 0x01, 0, 0x10, {4, 0, 0}},
        {"two starts, two shared credits", 0x8080, 0, 0, 0, 2, {}, 0, {}, 0,
         0, {}, 0x03, 0x03, 0x03, 0x03, 0, 0x30, {4, 8, 0}},
        {"two-credit switch refuses one credit", 0x0080, 0, 0x80, 0, 1, {}, 0, {}, 0,
         1, {}, 0, 0, 0, 0, 0, 0, {0, 0, 0}},
        {"two-credit switch with two", 0x0080, 0, 0x80, 0, 2, {}, 0, {}, 0,
         0, {}, 0x01, 0x01, 0x01, 0x01, 0, 0x10, {4, 0, 0}},
        {"comeback costs one credit with the switch on", 0x0080, 0, 0x80, 0, 2, {}, 0x01,
         {0x40, 0, 0}, 0, 1, {}, 0x01, 0x01, 0, 0, 0x01, 0x10, {4, 0, 0}},
        {"not waiting: no comeback", 0x0080, 0, 0, 0, 2, {}, 0x01, {0x00, 0, 0}, 0,
         2, {}, 0x01, 0, 0, 0, 0, 0, {0, 0, 0}},
        {"in play is ignored", 0x0080, 0, 0, 0, 2, {}, 0, {0x10, 0, 0}, 0,
         2, {}, 0, 0, 0, 0, 0, 0, {0, 0, 0}},
        {"separate chutes: player 2 on chute 2", 0x8000, 0x10, 0, 0, 0, {0, 1, 0}, 0, {}, 0,
         0, {0, 0, 0}, 0x02, 0x02, 0x02, 0x02, 0, 0x20, {0, 8, 0}},
        {"two-player cabinet ignores player 3", 0x800000, 0, 0, 0, 1, {}, 0, {}, 0,
         1, {}, 0, 0, 0, 0, 0, 0, {0, 0, 0}},
        {"three-player cabinet: player 3 joins", 0x800000, 0, 0, 0xFF, 1, {}, 0, {}, 0,
         0, {}, 0x04, 0x04, 0x04, 0x04, 0, 0x40, {0, 0, 12}},
        {"locked", 0x808080, 0, 0, 0xFF, 3, {}, 0, {}, 1,
         3, {}, 0, 0, 0, 0, 0, 0, {0, 0, 0}},
    };
    SyntheticRom rom;
    for (const StartCase& c : cases) {
        RoutineHarness h(rom);
        h.ram.w32(start_pressed, c.presses);
        h.ram.w8(dip_high_inverted, c.dip_high);
        h.ram.w8(dip_low_inverted, c.dip_low);
        h.ram.w8(three_player_cabinet, c.three_player);
        h.ram.w16(credits, c.credits);
        for (int i = 0; i < 3; ++i) {
            // Chute counts are 6 bytes apart and player records 0x60 bytes apart, so index i has
            // to step both for the same player.
            h.ram.w16(chute_credits_1 + 6 * i, c.chutes[i]);
            h.ram.w8(players::player_records + 0x60 * i, c.flags[i]);
        }
        h.ram.w8(players::joined_players_mask, c.joined);
        h.ram.w16(0xFF2EDA, c.locked);
        uint32_t d0 = 0x11, a0 = 0x22, a1 = 0x33;
        handle_start_buttons(d0, a0, a1);
        EXPECT_EQ(h.ram.r16(credits), c.credits_after) << c.name;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(h.ram.r16(chute_credits_1 + 6 * i), c.chutes_after[i]) << c.name << i;
            EXPECT_EQ(h.ram.r16(player_slots + 0x60 * i), c.handlers[i]) << c.name << i;
        }
        EXPECT_EQ(h.ram.r8(players::joined_players_mask), c.joined_after) << c.name;
        EXPECT_EQ(h.ram.r8(players::active_players_mask), c.active_after) << c.name;
        EXPECT_EQ(h.ram.r8(players::pending_players_mask), c.pending_after) << c.name;
        EXPECT_EQ(h.ram.r8(0xFEC5AB), c.place_after) << c.name;
        EXPECT_EQ(h.ram.r8(0xFEC5AC), c.respawn_after) << c.name;
        EXPECT_EQ(h.ram.r8(hud_job_request + 3), c.hud_after) << c.name;
        // The sum 0x11 + 0x22 + 0x33 = 0x66 is checked only where no start is accepted for
        // handling: buttons locked, or player 3 pressing on a two-player cabinet.
        if (c.locked || (c.presses == 0x800000 && !c.three_player)) {
            EXPECT_EQ(d0 + a0 + a1, 0x66u) << c.name << ": registers untouched";
        }
    }
}

} // namespace

namespace {

// With the buttons unlocked (tst.w start_buttons_locked 16, bne.w 12): btst #4 of the high
// switches 20 and its bne.w (10 with separate chutes, 12 without); each player's btst #7 of
// its start byte 20 and beq.w (10 when not pressed, 12 pressed); a pressed start with no
// credit tst.w credits 16 and beq.w 10; tst.b three_player_cabinet 16 and beq.w (10 without,
// 12 with, then the third player's test); rts 16.
TEST(Core2Credits, StartButtonTestsChargeTheirBranches) {
    struct Case {
        const char* name;
        bool separate, three;
        uint32_t presses;
        uint64_t cycles;
    };
    // head is the cost up to the chute switch test, 48, without that test's branch because its
    // cost depends on the case. idle is one player's unpressed start, 30.
    constexpr uint64_t head = 16 + 12 + 20, idle = 20 + 10;
    // The shared chute row totals 48 + 12 + 60 + 16 + 10 + 16 = 162. Separate chutes save 2 for
    // 160, and a third player adds one idle test and 2 for the branch, 194. Pressing start without
    // credit costs 58 in place of 30, so that row comes to 190.
    const Case cases[] = {
        {"shared chute", false, false, 0, head + 12 + 2 * idle + 16 + 10 + 16},
        {"separate chutes", true, false, 0, head + 10 + 2 * idle + 16 + 10 + 16},
        {"three players", false, true, 0, head + 12 + 3 * idle + 16 + 12 + 16},
        {"player 1 with no credit", false, false, 0x80,
         head + 12 + (20 + 12 + 16 + 10) + idle + 16 + 10 + 16},
    };
    for (const auto& c : cases) {
        SyntheticRom rom;
        RoutineHarness h(rom);
        h.ram.w16(start_buttons_locked, 0);
        h.ram.w8(dip_high_inverted, c.separate ? 0x10 : 0x00);
        h.ram.w8(three_player_cabinet, c.three ? 0xFF : 0x00);
        h.ram.w32(start_pressed, c.presses);
        // With no credit the pressed start ends at the credit test, so no cycles of a credit take
        // enter the total.
        h.ram.w16(credits, 0);
        for (uint32_t i = 0; i < 3; ++i) h.ram.w16(chute_credits_1 + chute_stride * i, 0);
        uint32_t d0 = 0, a0 = 0, a1 = 0;
        h.mark();
        handle_start_buttons(d0, a0, a1);
        EXPECT_EQ(h.cycles(), c.cycles) << c.name;
    }
}

} // namespace
