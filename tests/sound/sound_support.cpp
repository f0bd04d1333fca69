/*
 * Lets a test run hand-written instruction tables as the sound CPU's program, and builds the
 * memory, ROM images and FM register writes around it. TestProgram::install turns the block lists
 * into lookup tables from address to block number and publishes them as the dispatch set; the
 * block functions then find their instructions through one global pointer. The set points into the
 * TestProgram's own vectors, so that object must stay alive and unchanged until uninstall clears
 * both pointers.
 */
#include "sound_support.h"

#include <cstring>

#include "tests/support/replacements/sound.h"

namespace {

TestProgram* installed = nullptr;

// A block function receives only the CPU, so its block number is a template argument. It runs on
// until the pc has no entry in the list or h6280_end_instruction returns true.
template <int B> void run_test_block(SoundCpu* cpu) {
    const std::vector<TestInsn>& list = installed->bank0_blocks[B];
    for (;;) {
        const TestInsn* insn = nullptr;
        // The search doesn't stop at a match, so the last of two entries with the same pc wins.
        for (const TestInsn& i : list)
            if (i.pc == cpu->pc) insn = &i;
        if (!insn) return;
        cpu->insn_pc = insn->pc;
        h6280_charge(cpu, insn->cycles);
        // Cleared before the effect runs, so that a T flag set by the effect lasts into the next
        // instruction.
        cpu->p &= static_cast<uint8_t>(~h6280_flag_t);
        uint16_t next = insn->effect ? insn->effect(cpu, insn->next) : insn->next;
        if (h6280_end_instruction(cpu, next)) return;
    }
}

constexpr H6280Block block_functions[8] = {run_test_block<0>, run_test_block<1>, run_test_block<2>,
                                           run_test_block<3>, run_test_block<4>, run_test_block<5>,
                                           run_test_block<6>, run_test_block<7>};

} // namespace

void TestProgram::install() {
    // count0 is also the table value for an address without a block: two blocks plus inline
    // addresses give 0 and 1 for the blocks, 2 for inline and 3 for the rest.
    uint32_t count0 = static_cast<uint32_t>(bank0_blocks.size() + (bank0_inline.empty() ? 0 : 1));
    bank0_table.assign(h6280_bank0_table_size, static_cast<uint8_t>(count0));
    bank0_functions.clear();
    for (size_t b = 0; b < bank0_blocks.size(); ++b) {
        bank0_functions.push_back(block_functions[b]);
        for (const TestInsn& i : bank0_blocks[b])
            bank0_table[i.pc - 0xE000] = static_cast<uint8_t>(b);
    }
    if (!bank0_inline.empty()) {
        bank0_functions.push_back(nullptr);
        for (uint16_t pc : bank0_inline)
            bank0_table[pc - 0xE000] = static_cast<uint8_t>(count0 - 1);
    }
    uint32_t count6 = bank6_inline.empty() ? 0 : 1;
    bank6_table.assign(h6280_bank6_table_size, static_cast<uint8_t>(count6));
    bank6_functions.assign(count6, nullptr);
    // Only the offset within the 8 KB page counts: $4203 becomes 0xC203 before the table's base is
    // subtracted.
    for (uint16_t pc : bank6_inline) bank6_table[(0xC000u | (pc & 0x1FFFu)) - h6280_bank6_base] = 0;
    set = {bank0_table.data(), bank0_functions.data(), count0,
           bank6_table.data(), bank6_functions.data(), count6};
    installed = this;
    h6280_block_set_stand_in = &set;
}

void TestProgram::uninstall() {
    h6280_block_set_stand_in = nullptr;
    installed = nullptr;
}

uint8_t FlatBus::read(void* user, uint32_t physical) {
    return static_cast<FlatBus*>(user)->memory[physical & 0x1FFFFF];
}

void FlatBus::write(void* user, uint32_t physical, uint8_t value) {
    static_cast<FlatBus*>(user)->memory[physical & 0x1FFFFF] = value;
}

std::vector<uint8_t> sound_program_with_vectors(uint16_t reset, uint16_t timer, uint16_t irq1,
                                                uint16_t irq2) {
    // Vectors are stored low byte first: a reset of 0xE000 puts 00 at 0x1FFE and E0 at 0x1FFF.
    std::vector<uint8_t> rom(sound_program_size, 0);
    auto put = [&rom](uint32_t at, uint16_t v) {
        rom[at] = static_cast<uint8_t>(v);
        rom[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    put(0x1FF6, irq2);
    put(0x1FF8, irq1);
    put(0x1FFA, timer);
    put(0x1FFE, reset);
    return rom;
}

void fm_poke(FmChip* chip, uint8_t reg, uint8_t value) {
    fm_write(chip, 0, reg);
    fm_write(chip, 1, value);
}

void fm_setup_tone(FmChip* chip, int ch, uint8_t kc, uint8_t kf, uint8_t mul) {
    fm_poke(chip, static_cast<uint8_t>(0x20 + ch), 0xC7); // both outputs, no feedback, algorithm 7
    fm_poke(chip, static_cast<uint8_t>(0x28 + ch), kc);
    fm_poke(chip, static_cast<uint8_t>(0x30 + ch), kf);
    for (int k = 0; k < 4; ++k) {
        // A channel's four operators lie 8 registers apart: channel 2 uses slots 2, 10, 18 and 26.
        uint8_t slot = static_cast<uint8_t>(ch + 8 * k);
        fm_poke(chip, static_cast<uint8_t>(0x40 + slot), mul);
        fm_poke(chip, static_cast<uint8_t>(0x60 + slot), k == 0 ? 0x00 : 0x7F);
        fm_poke(chip, static_cast<uint8_t>(0x80 + slot), 0x1F);
        fm_poke(chip, static_cast<uint8_t>(0xA0 + slot), 0x00);
        fm_poke(chip, static_cast<uint8_t>(0xC0 + slot), 0x00);
        fm_poke(chip, static_cast<uint8_t>(0xE0 + slot), 0x0F);
    }
    // Keyed on last, once every operator has its settings.
    fm_poke(chip, 0x08, static_cast<uint8_t>(0x78 | ch)); // all four operators on
}

SampleRom& SampleRom::phrase(int bank, int n, uint32_t start, uint32_t end) {
    // Entries are 8 bytes and banks 0x40000: bank 1, phrase 2 starts at 0x40010. Bytes 6 and 7
    // keep their values.
    uint8_t* e = &bytes[static_cast<uint32_t>(bank) * 0x40000 + static_cast<uint32_t>(n) * 8];
    e[0] = static_cast<uint8_t>(start >> 16);
    e[1] = static_cast<uint8_t>(start >> 8);
    e[2] = static_cast<uint8_t>(start);
    e[3] = static_cast<uint8_t>(end >> 16);
    e[4] = static_cast<uint8_t>(end >> 8);
    e[5] = static_cast<uint8_t>(end);
    return *this;
}

SampleRom& SampleRom::fill(int bank, uint32_t address, const std::vector<uint8_t>& data) {
    std::memcpy(&bytes[static_cast<uint32_t>(bank) * 0x40000 + address], data.data(), data.size());
    return *this;
}
