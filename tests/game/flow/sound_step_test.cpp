// The round flow's sound step: the effect id loaded as the constant it is (moveq up to 0x7F,
// move.w beyond), then the call of request_sound.
#include "game/flow/local.h"
#include "tests/game/flow/flow_fixture.h"

namespace {

using namespace flow_test;

TEST(FlowSoundStep, LoadsTheIdByItsRangeThenRequests) {
    // request_sound in a game: three 4-cycle steps, tst.w game_active and its taken word branch,
    // tst.w sound_mute and its branch not taken, lea, a 4-cycle step, the shift, the table read,
    // the branch not taken on a non-zero word, the port write and the return.
    constexpr uint64_t request = 12 + 16 + 10 + 16 + 12 + 8 + 4 + 8 + 14 + 12 + 16 + 16;
    struct Case {
        uint16_t id;
        uint64_t load; // moveq #id,d0 or move.w #id,d0
    };
    const Case cases[] = {{0x7F, 4}, {0x80, 8}, {0x90, 8}};
    for (const Case& c : cases) {
        SyntheticRom rom = flow_rom();
        rom.put16(core::sound_command_table + 2 * c.id, 0x0055);
        RoutineHarness h(rom);
        capture_sound_commands();
        h.ram.w16(core::game_active, 0xFFFF);
        h.mark();
        switch (c.id) {
        case 0x7F: flow_steps::sound(0x7F); break;
        case 0x80: flow_steps::sound(0x80); break;
        default: flow_steps::sound(0x90); break;
        }
        EXPECT_EQ(h.cycles(), c.load + 20 + request) << c.id;
        std::vector<uint8_t> sent = sound_commands();
        board_state.sound_command_hook = nullptr;
        ASSERT_EQ(sent.size(), 1u) << c.id;
        EXPECT_EQ(sent[0], 0x55) << c.id;
    }
}

} // namespace
