// The dispatch tables generated from the translated blocks.
#include <gtest/gtest.h>

#include "sound/board/h6280.h"

namespace {

uint32_t entry(uint16_t logical) { return h6280_program_blocks.bank0_table[logical - 0xE000]; }

TEST(SoundProgramTables, InstructionStartsOnly) {
    const H6280BlockSet& set = h6280_program_blocks;
    // Entries, instructions inside blocks, a second entry inside a block, returns.
    for (uint16_t pc : {0xE000, 0xE005, 0xE0E6, 0xE138, 0xE21E, 0xE2A8, 0xE97A, 0xE988, 0xF541,
                        0xFD6E, 0xFE9A})
        EXPECT_LT(entry(pc), set.bank0_count) << std::hex << pc;
    // Operand bytes, ROM data between routines, the gap past the last routine.
    for (uint16_t pc : {0xE006, 0xE0E7, 0xE2CE, 0xE2E6, 0xE98B, 0xF614, 0xFE0C, 0xFE9B})
        EXPECT_EQ(entry(pc), set.bank0_count) << std::hex << pc;
    // One block serves every start of its stretch; blocks are numbered by address.
    EXPECT_EQ(entry(0xE0E6), entry(0xE000));
    EXPECT_EQ(entry(0xE138), entry(0xE0E8));
    EXPECT_LT(entry(0xE000), entry(0xE0E8));
    // The instructions the dispatcher runs itself.
    for (uint16_t pc : {0xEA6C, 0xF537, 0xF538, 0xF62E, 0xF8DB}) {
        ASSERT_LT(entry(pc), set.bank0_count) << std::hex << pc;
        EXPECT_EQ(set.bank0_blocks[entry(pc)], nullptr) << std::hex << pc;
    }
    for (uint16_t pc = 0x4203; pc <= 0x421E; pc += 3) {
        uint32_t e = set.bank6_table[(0xC000u | (pc & 0x1FFF)) - h6280_bank6_base];
        ASSERT_LT(e, set.bank6_count) << std::hex << pc;
        EXPECT_EQ(set.bank6_blocks[e], nullptr);
    }
}

} // namespace
