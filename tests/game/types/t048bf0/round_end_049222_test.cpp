// Round-end object 0x049222: the trigger kind's claim of the round end and its flag 193 frames
// later; the homing kind's blink-in, arming, link order and hit.
#include "game/text/text.h"
#include "tests/game/types/t048bf0/fixture.h"

using namespace t048bf0_test;

namespace {

constexpr uint16_t type_id = 0x0048;
constexpr uint32_t hitter = 0xFEC680;
constexpr uint32_t boss = 0xFEC800;

class RoundEndObjectTest : public BoardHooksTest {};

void place_trigger(RamView ram, uint32_t s) {
    place(ram, s, type_id, 0);
    ram.w8(s + 0x46, 0xFF);
}

void players_in(RamView ram) {
    for (uint32_t p : {0xFEC620u, 0xFEC680u, 0xFEC6E0u}) ram.w8(p + slot::flags, 0xFF);
}

TEST_F(RoundEndObjectTest, OfTwoTriggersHitInOneFrameOnlyTheFirstClaims) {
    SyntheticRom rom = family_rom();
    RoutineHarness h(rom);
    start_game(h.ram);
    players_in(h.ram);
    h.ram.w16(flow::timer_frame_count, 40);
    place_trigger(h.ram, own);
    place_trigger(h.ram, other);
    run<round_end_object_049222_update>(own);
    run<round_end_object_049222_update>(other);
    EXPECT_EQ(h.ram.r16(own + state_word), 4);
    EXPECT_EQ(h.ram.r8(own + slot::flags) & slot_flag::hit_checks, slot_flag::hit_checks);
    hit_by(h.ram, own, hitter, 1, 1);
    hit_by(h.ram, other, hitter, 2, 1);
    run<round_end_object_049222_update>(own);
    run<round_end_object_049222_update>(other);
    EXPECT_EQ(h.ram.r16(own + state_word), 12);
    EXPECT_EQ(h.ram.r16(other + state_word), 8);
    EXPECT_EQ(h.ram.r8(round_end_object_049222_trigger), 0xFF);
    EXPECT_EQ(h.ram.r16(flow::timer_frame_count), 0x7FFF);
    for (uint32_t p : {0xFEC620u, 0xFEC680u, 0xFEC6E0u}) EXPECT_EQ(h.ram.r8(p + slot::flags), 0xDF);
    EXPECT_EQ(sounds(), std::vector<uint8_t>{0x68});
    h.ram.w32(own + slot::hit_partner, 0);
    h.ram.w32(other + slot::hit_partner, 0);
    int flagged = 0, first = 0;
    for (int f = 1; f <= 500; ++f) {
        run<round_end_object_049222_update>(own);
        run<round_end_object_049222_update>(other);
        if (h.ram.r8(flow::round_flags) & 1) {
            ++flagged;
            if (first == 0) first = f;
            h.ram.w8(flow::round_flags, 0);
        }
    }
    EXPECT_EQ(first, 193);
    EXPECT_EQ(flagged, 1);
    EXPECT_EQ(children(16, 0x3930), 1u);
    EXPECT_EQ(h.ram.r16(own + state_word), 8);
}

TEST_F(RoundEndObjectTest, AnUnhitTriggerClaimsWhenItsWaitRunsOut) {
    SyntheticRom rom = family_rom();
    RoutineHarness h(rom);
    place_trigger(h.ram, own);
    run<round_end_object_049222_update>(own);
    int claimed = 0;
    for (int f = 1; f <= 200 && claimed == 0; ++f) {
        run<round_end_object_049222_update>(own);
        if (h.ram.r16(own + state_word) == 12) claimed = f;
    }
    EXPECT_EQ(claimed, 193);
    EXPECT_EQ(h.ram.r8(round_end_object_049222_trigger), 0xFF);
}

TEST_F(RoundEndObjectTest, ATriggerLeavesOnceAnotherHasClaimedAndIgnoresLaterHits) {
    SyntheticRom rom = family_rom();
    RoutineHarness h(rom);
    place_trigger(h.ram, own);
    run<round_end_object_049222_update>(own);
    h.ram.w8(round_end_object_049222_trigger, 0xFF);
    run<round_end_object_049222_update>(own);
    EXPECT_EQ(h.ram.r16(own + state_word), 8);
    h.ram.w16(flow::timer_frame_count, 40);
    hit_by(h.ram, own, hitter, 1, 1);
    run<round_end_object_049222_update>(own, 10);
    EXPECT_EQ(h.ram.r16(own + state_word), 8);
    EXPECT_EQ(h.ram.r16(flow::timer_frame_count), 40);
}

TEST_F(RoundEndObjectTest, HomingKindBlinksInArmsAndHomes) {
    SyntheticRom rom = family_rom();
    RoutineHarness h(rom);
    place(h.ram, own, type_id, 0);
    h.ram.w32(own + slot::link, boss);
    run<round_end_object_049222_update>(own);
    EXPECT_EQ(h.ram.r16(own + state_word), 4);
    std::vector<uint16_t> shown;
    for (int f = 1; f <= 17; ++f) {
        run<round_end_object_049222_update>(own);
        shown.push_back(h.ram.r16(own + slot::sprite_code));
    }
    EXPECT_EQ(shown[0], 0x0D47); // counter 15: odd
    EXPECT_EQ(shown[1], 0);
    EXPECT_EQ(shown[16], 0x0D47);
    EXPECT_EQ(h.ram.r16(own + state_word), 8);
    EXPECT_EQ(h.ram.r8(own + slot::hit_points), 0x10);
    run<round_end_object_049222_update>(own, 7);
    EXPECT_EQ(h.ram.r16(own + state_word), 8);
    run<round_end_object_049222_update>(own);
    EXPECT_EQ(h.ram.r16(own + state_word), 12);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0D48);
    EXPECT_EQ(h.ram.r8(own + slot::flags) & slot_flag::hit_checks, slot_flag::hit_checks);
    run<round_end_object_049222_update>(own, 64);
    EXPECT_EQ(h.ram.r16(own + state_word), 12);
    run<round_end_object_049222_update>(own);
    EXPECT_EQ(h.ram.r16(own + state_word), 20);
}

TEST_F(RoundEndObjectTest, LinkOrderKillsWithoutScoreOrSoundAndIsNotRepeated) {
    SyntheticRom rom = family_rom();
    RoutineHarness h(rom);
    start_game(h.ram);
    place(h.ram, own, type_id, 20);
    h.ram.w32(own + slot::link, boss);
    h.ram.w8(boss + 0x4F, 0x01);
    h.ram.w32(own + slot::vel_x, 0x00012345);
    h.ram.w16(text::frames_since_score_change, 9);
    run<round_end_object_049222_update>(own);
    EXPECT_EQ(h.ram.r16(own + state_word), 16);
    EXPECT_EQ(h.ram.r32(own + slot::vel_x), 0u);
    // The order's countdown 5 is stepped once by the dying state in the same frame.
    EXPECT_EQ(h.ram.r16(own + 0x32), 4);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0D3E);
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(h.ram.r16(text::frames_since_score_change), 9);
    // 0x0D3E shows for 6 frames, 0x0D3F for 5; then the slot is freed.
    run<round_end_object_049222_update>(own, 4);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0D3E);
    run<round_end_object_049222_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::sprite_code), 0x0D3F);
    run<round_end_object_049222_update>(own, 4);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), type_id);
    run<round_end_object_049222_update>(own);
    EXPECT_EQ(h.ram.r16(own + slot::handler_id), 0);
}

TEST_F(RoundEndObjectTest, HomingKindHitPaysAndPlaysItsSound) {
    SyntheticRom rom = family_rom();
    RoutineHarness h(rom);
    start_game(h.ram);
    place(h.ram, own, type_id, 20);
    h.ram.w32(own + slot::link, boss);
    h.ram.w16(text::frames_since_score_change, 9);
    hit_by(h.ram, own, hitter, 3, 1);
    run<round_end_object_049222_update>(own);
    EXPECT_EQ(h.ram.r16(own + state_word), 16);
    EXPECT_EQ(h.ram.r16(own + 0x32), 5);
    EXPECT_EQ(h.ram.r16(text::frames_since_score_change), 0);
    EXPECT_EQ(sounds(), std::vector<uint8_t>{0x68});
}

// A coasting homer (state 20) whose countdown does not run out, with no hit partner: the touch
// test walks all 32 slots of group 6. Cycles: tst.b $46(a0) 12, beq.s taken 10; movea.l
// $40(a0),a1 16, btst #0,$4F(a1) 16, beq.s taken 10; move.w $30(a0),d0 12, five cmpi.w #n,d0
// with beq.w not taken (8 + 12), cmpi.w #20,d0 8, beq.w taken 10, bsr.w 18; subq.w #1,$32(a0)
// 16, bcc.s taken 10; bsr.w 18; lea, lea, moveq 12 + 12 + 4; per free slot tst.w (a1) 8, beq.s
// taken 10, lea $60(a1),a1 8, and dbf 10 (14 on the last); rts 16; rts 16; bra.w 10; tst.w
// $18(a0) 12, beq.s taken 10 (no partner, the way out); rts 16. A live slot that was not drawn
// adds beq.s not taken (8 instead of 10), btst #0,$24(a1) 16 and beq.s taken 10.
TEST_F(RoundEndObjectTest, CoastingHomersTouchTestWalksGroupSix) {
    constexpr uint64_t before = 12 + 10 + 16 + 16 + 10 + 12 + 5 * (8 + 12) + 8 + 10 + 18 + 16 +
                                10 + 18;
    constexpr uint64_t walk = 12 + 12 + 4 + 32 * (8 + 10 + 8) + 31 * 10 + 14 + 16;
    constexpr uint64_t after = 16 + 10 + 12 + 10 + 16;
    struct Case {
        const char* what;
        bool live_undrawn;
        uint64_t want;
    };
    const Case cases[] = {
        {"every slot free", false, before + walk + after},
        {"one live slot not drawn", true, before + walk + after - 10 + 8 + 16 + 10},
    };
    for (const Case& c : cases) {
        SyntheticRom rom = family_rom();
        RoutineHarness h(rom);
        place(h.ram, own, type_id, 20);
        h.ram.w16(own + 0x32, 5);
        if (c.live_undrawn) h.ram.w16(0xFEFB60 + 5 * object_slot_size, 0x0044);
        h.mark();
        run<round_end_object_049222_update>(own);
        EXPECT_EQ(h.cycles(), c.want) << c.what;
        EXPECT_EQ(h.ram.r16(own + state_word), 20) << c.what;
    }
}

} // namespace
