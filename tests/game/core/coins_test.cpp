/*
 * Plays coins by writing the board's port words, runs the coin and meter steps, then reads back
 * the work RAM words and the sound commands they leave. Credits go to one shared word or, with bit
 * 0x10 of dip_high_inverted set, to a word for each chute. Awards also owe pulses to the coin
 * meter, which a timer spreads over later blanks.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/core/core.h"
#include "tests/game/core_support.h"
#include "tests/support/harness.h"

using namespace core;

namespace {

// One vertical blank's coin steps with the given switches closed (active low on the ports).
struct Blank {
    bool coin1, coin2, coin3, service;
};

void run_blank(const Blank& b) {
    // A closed switch clears its bit: coin 1 with service gives 0x0007 & ~5 = 0x0002. Coin 3 comes
    // in on bit 7 of the other word.
    board_state.system_word =
        uint16_t(0x0007 & ~((b.coin1 ? 1 : 0) | (b.coin2 ? 2 : 0) | (b.service ? 4 : 0)));
    board_state.dsw3_word = uint16_t(b.coin3 ? 0x007F : 0x00FF);
    process_coins();
    pulse_coin_meter();
    // Only the change from open to closed counts. Without this pass the second coin of {c1, c1}
    // would read as the first one still held.
    board_state.system_word = 0x0007;
    board_state.dsw3_word = 0x00FF;
    process_coins(); // the release
    pulse_coin_meter();
}

// On side A, coins_a coins buy credits_a credits; side B goes by its own pair.
struct Ratios {
    uint16_t coins_a, coins_b, credits_a, credits_b;
};

void set_ratios(const RoutineHarness& h, Ratios r) {
    h.ram.w16(coin_ratio, r.coins_a);
    h.ram.w16(coin_ratio + 2, r.coins_b);
    h.ram.w16(coin_ratio + 4, r.credits_a);
    h.ram.w16(coin_ratio + 6, r.credits_b);
}

// Credits are BCD. coin_count is what is left towards the next side A award. meter_owed follows
// the credits really added, not the coins: 0x98 plus 2 stops at 0x99 and owes 1 pulse.
struct SharedCase {
    const char* name;
    Ratios ratios;
    uint16_t credits_before;
    std::vector<Blank> blanks;
    uint16_t credits, coin_count, sounds, meter_owed;
};

TEST(CoreCoins, SharedChutes) {
    const Blank c1{true, false, false, false}, c2{false, true, false, false},
        c3{false, false, true, false}, sv{false, false, false, true};
    const SharedCase cases[] = {
        {"2 coins a credit: first coin", {2, 1, 1, 1}, 0, {c1}, 0x00, 1, 1, 0},
        {"2 coins a credit: second coin", {2, 1, 1, 1}, 0, {c1, c1}, 0x01, 0, 2, 1},
        {"3 coins A, 1 coin B", {3, 1, 1, 1}, 0, {c1, c1, c2}, 0x01, 2, 3, 1},
        {"coin 3 takes ratio A", {1, 1, 2, 5}, 0, {c3}, 0x02, 0, 1, 2},
        {"BCD carry within two digits", {1, 1, 3, 3}, 0x08, {c1}, 0x11, 0, 1, 3},
        {"clamp at 99", {1, 1, 2, 2}, 0x98, {c1}, 0x99, 0, 1, 1},
        {"clamp consumes the coins", {1, 1, 2, 2}, 0x99, {c1}, 0x99, 0, 1, 0},
        {"service: one A coin, no meter", {1, 1, 1, 1}, 0, {sv}, 0x01, 0, 1, 0},
        {"three coins in one blank", {1, 1, 1, 1}, 0, {{true, true, true, false}}, 0x03, 0, 3, 3},
        {"service drops the coins of its blank", {1, 1, 1, 1}, 0, {{true, true, false, true}}, 0x01,
         0, 1, 0},
    };
    for (const SharedCase& c : cases) {
        SyntheticRom rom;
        RoutineHarness h(rom);
        capture_sound_commands();
        set_ratios(h, c.ratios);
        h.ram.w16(credit_sound_command, 0x0041);
        h.ram.w16(credits, c.credits_before);
        h.ram.w16(coin_meter_timer, 5); // the meter takes no pulse in these few blanks
        for (const Blank& b : c.blanks) run_blank(b);
        EXPECT_EQ(h.ram.r16(credits), c.credits) << c.name;
        EXPECT_EQ(h.ram.r16(total_credits), c.credits) << c.name;
        EXPECT_EQ(h.ram.r16(coin_count), c.coin_count) << c.name;
        EXPECT_EQ(sound_log().size(), c.sounds) << c.name;
        for (const SoundWrite& w : sound_log()) EXPECT_EQ(w.command, 0x41) << c.name;
        EXPECT_EQ(h.ram.r16(coin_meter_pending), c.meter_owed) << c.name;
    }
}

TEST(CoreCoins, HeldCoinCountsOnce) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    capture_sound_commands();
    set_ratios(h, {1, 1, 1, 1});
    // Bit 0 stays low for all ten calls, so only the first sees coin 1 close.
    board_state.system_word = 0x0006;
    for (int i = 0; i < 10; ++i) process_coins();
    EXPECT_EQ(h.ram.r16(credits), 1u);
    EXPECT_EQ(sound_log().size(), 1u);
}

struct SeparateCase {
    const char* name;
    std::vector<Blank> blanks;
    uint16_t chute[3];
    uint16_t sounds;
};

TEST(CoreCoins, SeparateChutes) {
    // Each coin gives 2 credits by ratio A. By ratio B a single coin in chute 2 would give nothing
    // yet, as B wants 3. Service adds 2 to all three chutes, a total of 6 for one sound.
    const SeparateCase cases[] = {
        {"each chute its own", {{true, false, false, false}, {false, false, true, false}},
         {2, 0, 2}, 2},
        {"coin 2 feeds chute 2 with ratio A", {{false, true, false, false}}, {0, 2, 0}, 1},
        {"service: a coin in every chute, one sound", {{false, false, false, true}}, {2, 2, 2}, 1},
    };
    for (const SeparateCase& c : cases) {
        SyntheticRom rom;
        RoutineHarness h(rom);
        capture_sound_commands();
        h.ram.w8(dip_high_inverted, 0x10);
        set_ratios(h, {1, 3, 2, 7}); // coin B's ratio is never used here
        h.ram.w16(credit_sound_command, 0x0041);
        for (const Blank& b : c.blanks) run_blank(b);
        uint16_t sum = 0;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(h.ram.r16(chute_credits_1 + chute_stride * i), c.chute[i]) << c.name << i;
            sum = uint16_t(sum + c.chute[i]);
        }
        EXPECT_EQ(h.ram.r16(total_credits), sum) << c.name;
        EXPECT_EQ(h.ram.r16(credits), 0u) << c.name;
        EXPECT_EQ(sound_log().size(), c.sounds) << c.name;
        // Three chutes' coin counts only: the ratio words after the third stay.
        EXPECT_EQ(h.ram.r16(coin_ratio + 2), 3u) << c.name;
    }
}

TEST(CoreCoins, SeparateTotalIsAPlainSum) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    h.ram.w8(dip_high_inverted, 0x10);
    h.ram.w16(chute_credits_1, 0x09);
    h.ram.w16(chute_credits_1 + chute_stride, 0x01);
    // No switch is closed here, yet the total is worked out afresh. The sum is binary: 9 + 1 gives
    // 0x0A, where BCD would give 0x10.
    process_coins();
    EXPECT_EQ(h.ram.r16(total_credits), 0x000Au);
}

TEST(CoreCoins, MeterPulses49BlanksApart) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    h.ram.w16(coin_meter_pending, 3);
    std::vector<int> pulses;
    // From 48, the timer needs 48 calls to reach 0 and the next call takes the pulse and sets 48
    // again, hence 49 apart. After blank 98 nothing is owed, so the last 101 calls leave it at 48.
    for (int blank = 0; blank < 200; ++blank) {
        uint16_t before = h.ram.r16(coin_meter_pending);
        pulse_coin_meter();
        if (h.ram.r16(coin_meter_pending) != before) pulses.push_back(blank);
    }
    EXPECT_EQ(pulses, (std::vector<int>{0, 49, 98}));
    EXPECT_EQ(h.ram.r16(coin_meter_timer), 48u);
    // The timer keeps its value while nothing is owed: the next award's pulse comes 49 later.
    h.ram.w16(coin_meter_pending, 1);
    int taken = -1;
    for (int blank = 0; blank < 60 && taken < 0; ++blank) {
        pulse_coin_meter();
        if (h.ram.r16(coin_meter_pending) == 0) taken = blank;
    }
    EXPECT_EQ(taken, 48);
}

TEST(CoreCoins, ConvertLeavesTheHighByte) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    h.ram.w16(coin_count, 5);
    h.ram.w16(credits, 0x1234);
    // One call makes one award, even though the 3 coins left would pay for another. In the low
    // byte 34 + 09 is 43 in BCD, and the 0x12 above it stays.
    convert_coins_to_credits(2, 0x09, coin_count, credits);
    EXPECT_EQ(h.ram.r16(coin_count), 3u);
    EXPECT_EQ(h.ram.r16(credits), 0x1243u);
}

} // namespace
