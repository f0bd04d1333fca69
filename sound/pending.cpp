// Placeholders for the translated sound program until the sound driver is built.
#include "sound/board/h6280.h"

namespace {

constexpr uint8_t none = 1;

struct Bank0Table {
    uint8_t entry[h6280_bank0_table_size];
};

constexpr Bank0Table make_bank0_table() {
    Bank0Table t{};
    for (uint8_t& e : t.entry) e = none;
    t.entry[0x0000] = 0; // $E000
    return t;
}

constexpr Bank0Table bank0_table = make_bank0_table();

// Placeholder for snd_reset ($E000): idles at the reset entry, two cycles an instruction.
void snd_reset(SoundCpu* cpu) {
    if (cpu->pc != 0xE000) return;
    for (;;) {
        cpu->insn_pc = 0xE000;
        h6280_charge(cpu, 2);
        if (h6280_end_instruction(cpu, 0xE000)) return;
    }
}

constexpr H6280Block bank0_blocks[1] = {snd_reset};

} // namespace

const H6280BlockSet h6280_program_blocks = {bank0_table.entry, bank0_blocks, 1, nullptr, nullptr, 0};
