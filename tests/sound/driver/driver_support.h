// The sound driver's tests: a sound board on the synthetic sound program running the
// translated driver, with an FM write log, single-instruction steps and routine calls.
#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "sound/driver/memory.h"
#include "sound/soundboard.h"
#include "tests/sound/sound_support.h"
#include "tests/support/synthetic_sound.h"

struct FmWrite {
    uint64_t clock;
    uint32_t port;
    uint8_t value;
    uint8_t phase; // the FM chip's sample count & 15 just after the write
};

class DriverTest : public testing::Test {
  protected:
    // The board on `rom`, at its power-on instant (the driver's reset not yet run).
    void power_on();
    // Power on and run the reset until the driver idles.
    void reset_to_idle();
    // One instruction (or interrupt entry) of the sound CPU.
    void step();
    // Runs until pc reaches `pc` (at most `limit` instructions); false when it never does.
    bool run_to(uint16_t pc, uint32_t limit = 2000000);
    // Calls a routine with interrupts disabled, from the idle loop; returns its cycles.
    uint64_t call(uint16_t entry);
    // A latch write that reaches the board `ahead` cycles after its current time.
    void latch(uint8_t value, uint64_t ahead = 1);
    // Sound RAM by logical address or zero-page offset.
    uint8_t& ram(uint16_t logical) { return board.ram[snd_ram_index(logical)]; }
    uint8_t& zp(uint8_t offset) { return board.ram[offset]; }
    uint16_t zp16(uint8_t offset) { return static_cast<uint16_t>(zp(offset) | zp(offset + 1) << 8); }
    // Entries of a status queue (1 or 2), oldest first.
    std::vector<uint8_t> queue(int which);

    static void log_fm(void* user, uint64_t clock, uint32_t port, uint8_t value);

    SyntheticSound rom;
    SampleRom samples1, samples2;
    SoundRegions regions{};
    SoundBoard board{};
    std::vector<FmWrite> fm_log;
};
