// The linked followers 0x07503A, 0x075054 and 0x0750D0.
#include <vector>

#include "tests/game/types/t0708e8/exit_fixture.h"

using namespace t0708e8_test;

namespace {

constexpr uint32_t leader = child_first + 0x60 * 3;

void put_leader(uint32_t x, uint16_t word_30 = 0) {
    RamView ram;
    ram.fill(leader, 0x60, 0);
    ram.w16(leader, child_type);
    ram.w32(leader + slot::x, x);
    ram.w16(leader + 0x30, word_30);
}

TEST(PositionFollower, TakesTheWholeXOfItsLeaderAndIsNotDrawn) {
    FamilyRom rom;
    FamilyTest t(rom);
    put_object(object, 0, 10, 300);
    t.h.ram.w32(object + 0x4C, leader);
    put_leader(0x04D28000);
    follow_position_update(object);
    EXPECT_EQ(t.h.ram.r32(object + slot::x), 0x04D28000u);
    EXPECT_EQ(t.h.ram.r16(object + slot::y), 300);
    EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 0x0FFF);
    put_leader(0x00100001);
    follow_position_update(object);
    EXPECT_EQ(t.h.ram.r32(object + slot::x), 0x00100001u);
}

// From the spawn's code a step every four calls from call 5, up to 4584, down to 4581, and the
// slot is freed in the call that reaches 4581; x stays 48 right of the leader from call 1.
TEST(CountingFollower, CountsItsSpriteUpTo4584AndDownTo4581ThenEnds) {
    struct Case {
        uint16_t start;
        std::vector<uint16_t> steps; // the codes after each step
    } cases[] = {{4582, {4583, 4584, 4583, 4582, 4581}},
                 {4584, {4585, 4584, 4583, 4582, 4581}},
                 {4580, {4581, 4582, 4583, 4584, 4583, 4582, 4581}}};
    FamilyRom rom;
    rom.table(0x075048, {0x075072, 0x075080, 0x0750A0});
    for (const Case& c : cases) {
        FamilyTest t(rom);
        put_object(object, 0, 0, 50);
        t.h.ram.w16(object + 0x0A, 0x7777);
        t.h.ram.w16(object + slot::sprite_code, c.start);
        t.h.ram.w32(object + 0x4C, leader);
        const int last = 1 + 4 * int(c.steps.size()); // step s comes in call 1 + 4 s
        for (int call = 1; call <= last; ++call) {
            ASSERT_EQ(t.h.ram.r16(object), own_type) << c.start << " call " << call;
            put_leader(uint32_t((0x100 + call) << 16));
            object_075054_update(object);
            EXPECT_EQ(t.h.ram.r16(object + slot::x), 0x100 + call + 48);
            EXPECT_EQ(t.h.ram.r16(object + 0x0A), 0x7777) << "fraction kept";
            int steps = (call - 1) / 4;
            EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code),
                      steps == 0 ? c.start : c.steps[size_t(steps - 1)])
                << c.start << " call " << call;
        }
        EXPECT_EQ(t.h.ram.r16(object), 0) << c.start << " ends in call " << last;
    }
}

// The top of the count is a signed compare: a code that reads as negative has not reached
// 4584, though its difference from 4584 overflows to a positive word.
TEST(CountingFollower, ANegativeCodeHasNotReachedTheTop) {
    FamilyRom rom;
    rom.table(0x075048, {0x075072, 0x075080, 0x0750A0});
    FamilyTest t(rom);
    put_object(object, 0, 0, 50);
    t.h.ram.w16(object + slot::sprite_code, 0x7FFF);
    t.h.ram.w32(object + 0x4C, leader);
    for (int call = 1; call <= 9; ++call) {
        put_leader(0x01000000);
        object_075054_update(object);
    }
    EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), 0x8001); // two steps up
}

// Lists k = 0, 4, 8, 12, 16 hold the codes 0x100 k + i.
uint16_t code(uint32_t list, uint32_t i) { return uint16_t(0x100 * list + i); }

// The two-code loop until the leader's +0x30 reaches 8 (looked at when the frame timer runs
// out), list 4's codes 0-18 three calls each, list 8's first code until the leader's +0x30
// reaches 36 (looked at every call), list 12's codes 0-11, then list 16's first two in a loop.
TEST(ListFollower, PlaysItsListsAsItsLeaderAdvances) {
    FamilyRom rom;
    rom.table(0x0750BC, {0x0750E2, 0x075110, 0x075134, 0x075148, 0x07516C});
    for (uint32_t k = 0; k <= 16; k += 4) {
        rom.rom.put32(0x075184 + k, 0x0A9000 + 0x100 * k);
        for (uint32_t i = 0; i < 40; ++i) rom.rom.put16(0x0A9000 + 0x100 * k + 2 * i, code(k, i));
    }
    FamilyTest t(rom);
    put_object(object, 0, 70, 80);
    t.h.ram.w16(object + slot::sprite_code, 0x1234);
    t.h.ram.w32(object + 0x4C, leader);
    put_leader(0);
    struct Step {
        int calls;        // number of calls
        uint16_t leader;  // the leader's word +0x30 during them
        std::vector<uint16_t> codes; // the code after each call
    };
    std::vector<uint16_t> first_pass, second_pass;
    for (uint32_t i = 0; i < 19; ++i) {
        for (int k = 0; k < 3; ++k) first_pass.push_back(code(4, i));
    }
    for (uint32_t i = 0; i < 12; ++i) {
        for (int k = 0; k < 3; ++k) second_pass.push_back(code(12, i));
    }
    const Step steps[] = {
        {6, 7, {code(0, 1), code(0, 1), code(0, 1), code(0, 0), code(0, 0), code(0, 0)}},
        // Reached 8 between two expiries: the change waits for the next one (call 7).
        {57, 8, first_pass},
        {4, 35, {code(8, 0), code(8, 0), code(8, 0), code(8, 0)}},
        {36, 36, second_pass},
        {7, 36, {code(16, 0), code(16, 0), code(16, 0), code(16, 1), code(16, 1), code(16, 1),
                 code(16, 0)}},
    };
    int call = 0;
    for (const Step& s : steps) {
        ASSERT_EQ(s.codes.size(), size_t(s.calls));
        for (int n = 0; n < s.calls; ++n) {
            ++call;
            put_leader(0, s.leader);
            object_0750D0_update(object);
            EXPECT_EQ(t.h.ram.r16(object + slot::sprite_code), s.codes[size_t(n)]) << call;
        }
    }
    EXPECT_EQ(t.h.ram.r16(object + slot::x), 70) << "never moves";
    EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 0) << "no draw key";
    EXPECT_EQ(t.h.ram.r16(object), own_type);
}

} // namespace
