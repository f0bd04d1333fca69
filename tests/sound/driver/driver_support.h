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
    uint8_t phase;     // the FM chip's sample count & 15 just after the write
    uint8_t heartbeat; // the driver's heartbeat count (zp $00) at the write
};

// One FM register write: the register selected before the data write and the data.
struct FmRegister {
    uint8_t reg;
    uint8_t value;
    uint8_t heartbeat;
    bool operator==(const FmRegister& o) const { return reg == o.reg && value == o.value; }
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
    uint16_t zp16(uint8_t offset) {
        return static_cast<uint16_t>(zp(offset) | zp(offset + 1) << 8);
    }
    // Entries of a status queue (1 or 2), oldest first.
    std::vector<uint8_t> queue(int which);
    // The FM register writes of the log, in order.
    std::vector<FmRegister> fm_registers() const;
    // The second chip's register writes. The bank-0 pair ($F537/$F538) only returns, so its
    // writes are the byte in A at each entry of its address routine and its data routine,
    // paired as in fm_registers. The bank-6 pair ($43AD/$43BC) stores to the second chip's page
    // (0x80: address port at 0, data port at 1); no chip is fitted there, so its writes are what
    // those two ports received, paired the same way.
    std::vector<FmRegister> opn_registers(bool bank6) const;
    // Empties the logs of both chips.
    void clear_chip_logs();

    static void log_fm(void* user, uint64_t clock, uint32_t port, uint8_t value);
    // The sound CPU's bus writes, handed on to the board; the second chip's two ports logged.
    static void log_opn_port(void* board, uint32_t physical, uint8_t value);

    SyntheticSound rom;
    SampleRom samples1, samples2;
    SoundRegions regions{};
    SoundBoard board{};
    std::vector<FmWrite> fm_log;
    // Every instruction step that arrives at an entry of the bank-0 pair of the second chip's
    // write routines.
    struct OpnCall {
        uint16_t entry;
        uint8_t a;
    };
    std::vector<OpnCall> opn_calls;
    // Every byte the sound CPU stores to the second chip's ports, in order.
    struct OpnPortWrite {
        uint32_t port; // 0 address, 1 data
        uint8_t value;
    };
    std::vector<OpnPortWrite> opn_port_log;
};
