// Shared pieces of the sound tests: hand-written sound-program blocks described as tables of
// instructions, a flat memory standing in for the board, and synthetic ROM images.
#pragma once

#include <cstdint>
#include <vector>

#include "sound/soundboard.h"

// One hand-written instruction: its address, its documented cycle count, the address that
// follows it and an optional effect, which may hand back another next address.
struct TestInsn {
    uint16_t pc;
    uint8_t cycles;
    uint16_t next;
    uint16_t (*effect)(SoundCpu* cpu, uint16_t next);
};

// Up to eight blocks of bank 0 ($E000-$FE9B) and one of bank 6, installed as the dispatch set.
struct TestProgram {
    std::vector<std::vector<TestInsn>> bank0_blocks; // block n covers its instructions
    std::vector<uint16_t> bank0_inline;  // addresses the dispatcher runs inline ($EA6C, ...)
    // jump-table entries ($4203, ...), phys 0xC000 | (pc & 0x1FFF)
    std::vector<uint16_t> bank6_inline;
    std::vector<uint8_t> bank0_table;
    std::vector<uint8_t> bank6_table;
    std::vector<H6280Block> bank0_functions;
    std::vector<H6280Block> bank6_functions;
    H6280BlockSet set{};

    // Builds the tables and installs them; the program's own set comes back with
    // uninstall().
    void install();
    static void uninstall();
};

// A 2 MB flat memory behind the CPU's callbacks.
struct FlatBus {
    std::vector<uint8_t> memory = std::vector<uint8_t>(0x200000, 0);
    static uint8_t read(void* user, uint32_t physical);
    static void write(void* user, uint32_t physical, uint8_t value);
};

// A 64 KB sound program holding the reset vector and the interrupt vectors.
std::vector<uint8_t> sound_program_with_vectors(uint16_t reset, uint16_t timer = 0xE200,
                                                uint16_t irq1 = 0xE100, uint16_t irq2 = 0xE300);

// Writes FM register `reg` through the chip's two ports.
void fm_poke(FmChip* chip, uint8_t reg, uint8_t value);

// A tone on FM channel `ch`: algorithm 7, operator M1 only audible, instant attack.
void fm_setup_tone(FmChip* chip, int ch, uint8_t kc, uint8_t kf, uint8_t mul);

// A sample ROM with phrase n at [start, end] in the given bank.
struct SampleRom {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(sound_sample_rom_size, 0);
    SampleRom& phrase(int bank, int n, uint32_t start, uint32_t end);
    SampleRom& fill(int bank, uint32_t address, const std::vector<uint8_t>& data);
};
