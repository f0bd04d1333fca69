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

} // namespace
