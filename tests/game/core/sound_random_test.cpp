/*
 * Checks sound requests, the random step and the scene skip against fixed results, down to the
 * register values and, for some routines, the cycle totals. The sound and random tests prepare
 * memory in a harness and call the routine directly, setting the cycle mark just before the call
 * where cycles count. The scene skip waits for a vertical blank, so it runs as the program entry
 * of the frame harness instead. Its case goes in and its return is reported through two file-level
 * variables.
 */
#include <gtest/gtest.h>

#include "game/core/core.h"
#include "tests/game/core_support.h"
#include "tests/support/harness.h"

using namespace core;

namespace {

struct SoundCase {
    const char* name;
    uint16_t game_active_word, mute;
    uint8_t dip_high;
    uint16_t id, table_word;
    bool looked_up, sent;
    uint32_t cycles;
};

// The gates run in order. Outside a game, bit 7 of the inverted switches must be set: 0x80 passes,
// 0x7F does not. Then the mute word must be 0, and last a table word of 0 sends nothing. A branch
// costs 10 when taken and 12 when not, so the muted case totals 12 + 16 + 10 + 16 + 10 + 16 = 80.
TEST(CoreSound, RequestGatesAndCycles) {
    // 12 + 16 + branch, [20 + branch], 16 + branch, 8 + 4 + 8 + 14 + branch, [16], 16
    const SoundCase cases[] = {
        {"in a game", 1, 0, 0x00, 5, 0x0033, true, true,
         12 + 16 + 10 + 16 + 12 + 34 + 12 + 16 + 16},
        {"demo sounds on", 0, 0, 0x80, 5, 0x0033, true, true,
         12 + 16 + 12 + 20 + 12 + 16 + 12 + 34 + 12 + 16 + 16},
        {"demo sounds off", 0, 0, 0x7F, 5, 0x0033, false, false, 12 + 16 + 12 + 20 + 10 + 16},
        {"muted in a game", 1, 1, 0x80, 5, 0x0033, false, false, 12 + 16 + 10 + 16 + 10 + 16},
        {"table word 0", 1, 0, 0x00, 5, 0x0000, true, false, 12 + 16 + 10 + 16 + 12 + 34 + 10 + 16},
    };
    for (const SoundCase& c : cases) {
        SyntheticRom rom;
        rom.put16(sound_command_table + 2 * c.id, c.table_word);
        RoutineHarness h(rom);
        capture_sound_commands();
        h.ram.w16(game_active, c.game_active_word);
        h.ram.w16(sound_mute, c.mute);
        h.ram.w8(dip_high_inverted, c.dip_high);
        // The marker in the upper half of d0 must survive, because the lookup replaces just the
        // low word.
        uint32_t d0 = 0xABCD0000u | c.id, a0 = 0x1234, x = 0;
        h.mark();
        request_sound(d0, a0, x);
        EXPECT_EQ(sound_log().size(), c.sent ? 1u : 0u) << c.name;
        if (c.sent && !sound_log().empty()) {
            EXPECT_EQ(sound_log()[0].command, c.table_word & 0xFF);
        }
        EXPECT_EQ(h.cycles(), c.cycles) << c.name;
        if (c.looked_up) {
            EXPECT_EQ(d0, 0xABCD0000u | c.table_word) << c.name;
            EXPECT_EQ(a0, sound_command_table) << c.name;
        } else {
            EXPECT_EQ(d0, 0xABCD0000u | c.id) << c.name << ": the id stays on an early return";
            EXPECT_EQ(a0, 0x1234u) << c.name;
        }
    }
}

// Doubling the 16-bit id to index a word table pushes bit 15 out into X, so 0x8001 gives 1.
// Starting from 7 shows that X is written for both ids.
TEST(CoreSound, XTakesBit15OfTheId) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    capture_sound_commands();
    h.ram.w16(game_active, 1);
    for (uint16_t id : {0x0001, 0x8001}) {
        uint32_t d0 = id, a0 = 0, x = 7;
        request_sound(d0, a0, x);
        EXPECT_EQ(x, uint32_t(id >> 15)) << id;
    }
}

// The step adds 0x9E29 modulo 65536 and leaves the carry in X: 0x61D7 + 0x9E29 = 0x10000, so the
// result is 0 and X is 1.
TEST(CoreRandom, StepsAddingOddConstant) {
    struct Case {
        uint16_t seed, result;
        uint32_t x;
    };
    const Case cases[] = {
        {0x0000, 0x9E29, 0}, {0x61D6, 0xFFFF, 0}, {0x61D7, 0x0000, 1}, {0xFFFF, 0x9E28, 1}};
    for (const Case& c : cases) {
        SyntheticRom rom;
        RoutineHarness h(rom);
        h.ram.w16(random_seed, c.seed);
        uint32_t d0 = 0x5A5A0000u | 0x1111, x = 9;
        h.mark();
        random_step(d0, x);
        EXPECT_EQ(d0, 0x5A5A0000u | c.result) << c.seed;
        EXPECT_EQ(h.ram.r16(random_seed), c.result);
        EXPECT_EQ(x, c.x) << c.seed;
        EXPECT_EQ(h.cycles(), 56u);
    }
}

// An odd step shares no factor with 65536, so the seed takes 65536 different values before it
// returns to its starting 0.
TEST(CoreRandom, FullPeriod) {
    SyntheticRom rom;
    RoutineHarness h(rom);
    std::vector<bool> seen(65536);
    uint32_t d0 = 0;
    for (uint32_t i = 0; i < 65536; ++i) {
        random_step(d0);
        ASSERT_FALSE(seen[d0 & 0xFFFF]) << i;
        seen[d0 & 0xFFFF] = true;
    }
    EXPECT_EQ(h.ram.r16(random_seed), 0u);
}

// The scene skip: new presses of the buttons end a scene.
struct SkipCase {
    const char* name;
    uint8_t three_player;
    uint32_t new_presses;
    uint8_t abort;
};
const SkipCase* skip_case;
bool skip_returned;

void skip_entry(M68kRegs&) {
    // Interrupt mask 5 lets the vertical blank through; the wait inside poll_scene_skip depends on
    // it.
    m68k_write_sr(0x2500);
    ram_write8(three_player_cabinet, skip_case->three_player);
    // The presses arrive through the input ports; the wait's vertical blank decodes them.
    board_state.inputs_word = uint16_t(~skip_case->new_presses);
    // The ports are active low, and player 3 has bits 16 to 23: presses 0x200000 become ~0x20 &
    // 0xFF = 0xDF.
    board_state.dsw3_word = uint16_t(~(skip_case->new_presses >> 16) & 0xFF);
    poll_scene_skip();
    skip_returned = true;
    // The entry must not return. Mask 7 holds off further vertical blanks, so vblank_count keeps
    // just the frame that was waited.
    for (;;) m68k_stop(0x2700);
}

class CoreSceneSkip : public BoardHooksTest {};

TEST_F(CoreSceneSkip, NewButtonPressesEndTheScene) {
    const SkipCase cases[] = {
        {"player 1 shot", 0x00, 0x000010, 0xFF},
        {"player 2 ball", 0x00, 0x002000, 0xFF},
        {"players 1 and 2 together", 0x00, 0x003030, 0xFF},
        {"stick only", 0x00, 0x0F0F0F, 0x00},
        {"player 3 on a two-player cabinet", 0x00, 0x100000, 0x00},
        {"player 3 on a three-player cabinet", 0xFF, 0x200000, 0xFF},
    };
    for (const SkipCase& c : cases) {
        skip_case = &c;
        skip_returned = false;
        SyntheticRom rom;
        rom.vblank_vector(0x00015A);
        ASSERT_EQ(frame_harness_setup(rom, skip_entry), nullptr);
        frame_harness_run(3);
        EXPECT_TRUE(skip_returned) << c.name;
        EXPECT_EQ(ram_read8(scene_abort), c.abort) << c.name;
        EXPECT_EQ(ram_read16(vblank_count), 1u) << c.name; // one frame waited
    }
}

} // namespace
