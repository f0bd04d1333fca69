// The rotating aim's way out of its passes: both ends of the dbf leave the same count, so the
// qualified pass's mark is tested after the loop before the default facing.
#include "game/types/t0207ea/t0207ea.h"
#include "tests/game/types/t022f22/aimer_fixture.h"

using namespace aimer_test;

namespace {

// Player 1 alone in play, from position 0 (positions 0, 3, 6 and 9 name player 1), each aim
// seeing facing 6. bsr.w 18; move.l #0,$40(a0) 24; move.b $21(a0),d6 12; move.b
// group_hit_index,d1 16; moveq #11,d7 4; moveq #0,d5 4. A pass: move.b d1,d2 4, add.b d2,d2 4,
// add.b d2,d2 4, lea rotation_test_table,a1 12, movea.l (a1,d2.w),a1 18, jsr (a1) 16 to btst
// #n,active_players_mask 20 and rts 16; beq.s taken 10 for a player not in play; else not
// taken 8, move.l d0,$40(a0) 16, jsr aim_at_target 20 (its own time probed on a fresh board of
// the same), move.b $46(a0),d0 12, lea window_low_table,a2 12, move.b d0,d3 4, sub.b
// (a2,d6.w),d3 14, bmi.s (taken 10 below the low bound; not taken 8, move.b d0,d3 4, sub.b
// 12(a2,d6.w),d3 14, bpl.s not taken 8 inside the window, addq.b #1,d5 4, moveq #0,d7 4). Then
// addq.b #1,d1 4, cmpi.b #12,d1 8, bne.s taken 10 (at 12 not taken 8 and moveq #0,d1 4),
// move.b d1,group_hit_index 16 and dbf d7 (10 looping, 14 at the end). After the loop tst.b d5
// 4; bne.s taken 10 past the default facing when a pass qualified; not taken 8, lea
// default_facing_table,a2 12, move.b (a2,d6.w),d0 14, move.b d0,$46(a0) 12 when none did. rts
// 16; addq.b #1,$3A(a0) 16; rts 16.
TEST(MultiModeAimer, TheRotationTestsItsQualifiedMarkAfterTheDbfBeforeTheDefaultFacing) {
    constexpr uint32_t head = 18 + 24 + 12 + 16 + 4 + 4;
    constexpr uint32_t test = 4 + 4 + 4 + 12 + 18 + 16 + 20 + 16;
    constexpr uint32_t aimed = 8 + 16 + 20; // and the aim's own time
    constexpr uint32_t window = 12 + 12 + 4 + 14;
    constexpr uint32_t advance = 4 + 8 + 10 + 16;
    constexpr uint32_t tail = 16 + 16 + 16;
    struct Case {
        const char* what;
        uint8_t low, high;
        uint32_t aims;   // how many passes aimed
        uint32_t others; // the rest, written out
        uint8_t facing;
    };
    const Case cases[] = {
        {"qualified", 6, 7, 1, head + test + window + (8 + 4 + 14 + 8 + 4 + 4) + advance + 14 +
                                   (4 + 10) + tail,
         6},
        {"none qualified", 7, 9, 4,
         head + 4 * (test + window + 10) + 8 * (test + 10) + 11 * advance + (4 + 8 + 8 + 4 + 16) +
             11 * 10 + 14 + (4 + 8 + 12 + 14 + 12) + tail,
         11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint64_t aim = 0;
        {
            AimerRom r;
            r.window(c.low, c.high);
            FamilyTest t(r);
            put_gun(t, 5);
            put_player(t, player_1, 0x0100, 0x0300);
            t.h.ram.w32(gun + slot::link, player_1);
            uint32_t d0 = 0, d1 = 0, d2 = 0, d3 = 0, d4 = 0, d5 = 0, d6 = 0, a1 = 0, a2 = 0;
            t.h.mark();
            aim_at_target(d0, d1, d2, d3, d4, d5, d6, gun, a1, a2);
            aim = t.h.cycles();
            ASSERT_EQ(t.h.ram.r8(gun + 0x46), 6);
        }
        AimerRom r;
        r.window(c.low, c.high);
        FamilyTest t(r);
        put_gun(t, 5);
        put_player(t, player_1, 0x0100, 0x0300);
        t.h.ram.w8(group_hit_index, 0);
        t.h.mark();
        run(t, 0x02356C);
        EXPECT_EQ(t.h.cycles(), c.others + c.aims * (aimed + aim));
        EXPECT_EQ(t.h.ram.r8(gun + 0x46), c.facing);
        EXPECT_EQ(t.h.ram.r32(gun + slot::link), player_1);
    }
}

} // namespace
