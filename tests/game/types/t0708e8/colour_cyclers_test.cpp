// The colour cyclers 0x077212 and 0x07728A on planted scripts and list tables.
#include <vector>

#include "tests/game/types/t0708e8/exit_fixture.h"

using namespace t0708e8_test;

namespace {

struct Cycler {
    void (*update)(uint32_t);
    uint32_t script, table;
};
const Cycler cyclers[] = {{colour_cycler_a_update, 0x077268, 0x077272},
                          {colour_cycler_b_update, 0x0772E0, 0x0772EA}};

// List k of the table (offset 4 k) holds the one group word 0x4000 | 8 (k + 1) (a group load writes
// five colours).
constexpr uint32_t lists = 0x0A8000;
uint16_t group_of(uint32_t k) { return uint16_t(0x4000 | 8 * (k + 1)); }

FamilyRom cycler_rom(const Cycler& c, std::vector<uint8_t> script) {
    FamilyRom rom;
    put_palette_banks(rom.rom);
    for (uint32_t k = 0; k < 6; ++k) {
        rom.rom.put32(c.table + 4 * k, lists + 4 * k);
        rom.rom.put16(lists + 4 * k, group_of(k)).put16(lists + 4 * k + 2, 0);
    }
    for (size_t i = 0; i < script.size(); ++i) rom.rom.put8(c.script + uint32_t(i), script[i]);
    return rom;
}

// The lists (by table index) loaded in each call.
std::vector<std::vector<uint32_t>> run(const Cycler& c, int calls) {
    std::vector<std::vector<uint32_t>> loads;
    for (int n = 1; n <= calls; ++n) {
        clear_palette();
        c.update(object);
        std::vector<uint32_t> got;
        for (uint32_t k = 0; k < 6; ++k) {
            if (palette_hi_shows(group_of(k))) got.push_back(k);
        }
        loads.push_back(got);
    }
    return loads;
}

// Script (2, 4), (1, 8), (0, -): the start list and the first pair's in call 1, the second
// pair's in call 4 (two further calls held), then the end pair restarts the script in call 6
// and it goes on 1 -> 4 -> 6 -> 9 -> 11.
TEST(ScriptColourCycler, LoadsEachPairsListAfterThePreviousDelayAndLoops) {
    for (const Cycler& c : cyclers) {
        FamilyRom rom = cycler_rom(c, {2, 4, 1, 8, 0, 0});
        FamilyTest t(rom);
        put_object(object);
        auto loads = run(c, 12);
        std::vector<std::vector<uint32_t>> expect(12);
        expect[0] = {0, 1};
        expect[3] = {2};
        expect[5] = {1};
        expect[8] = {2};
        expect[10] = {1};
        EXPECT_EQ(loads, expect) << std::hex << c.script;
        EXPECT_EQ(t.h.ram.r8(object + 0x4F), 1);
        EXPECT_EQ(t.h.ram.r16(object + slot::draw_key), 0) << "no draw key";
        EXPECT_EQ(t.h.ram.r16(object), own_type) << "never ends";
    }
}

// Delays 1 and 255 hold their lists for two and 256 calls.
TEST(ScriptColourCycler, ADelayOfNHoldsItsListForNPlusOneCalls) {
    const Cycler& c = cyclers[0];
    FamilyRom rom = cycler_rom(c, {1, 4, 255, 8, 0, 0});
    FamilyTest t(rom);
    put_object(object);
    auto loads = run(c, 262);
    std::vector<int> calls_of_list_2, calls_of_list_1;
    for (int n = 0; n < 262; ++n) {
        for (uint32_t k : loads[size_t(n)]) {
            if (k == 2) calls_of_list_2.push_back(n + 1);
            if (k == 1) calls_of_list_1.push_back(n + 1);
        }
    }
    EXPECT_EQ(calls_of_list_1, (std::vector<int>{1, 259}));
    EXPECT_EQ(calls_of_list_2, (std::vector<int>{3, 261}));
}

} // namespace
