/*
 * Moves the emulated sound board along in single instructions and records what the driver sends to
 * the two sound chips. Powering on installs the write hooks, and stepping then fills the raw logs.
 * The register views replay those logs afterwards, pairing each data write with the address
 * written before it. Both run_to and call advance through step, so arrivals at the bank-0 write
 * routines are logged under either.
 */
#include "driver_support.h"

void DriverTest::log_fm(void* user, uint64_t clock, uint32_t port, uint8_t value) {
    DriverTest* t = static_cast<DriverTest*>(user);
    t->fm_log.push_back({clock, port, value, static_cast<uint8_t>(t->board.fm.total_clocks & 15),
                         t->board.ram[snd_tick_count]});
}

// The second chip's page: page register value 0x80, address port at 0 and data port at 1.
constexpr uint32_t opn_port_base = 0x80u << 13;

void DriverTest::log_opn_port(void* board, uint32_t physical, uint8_t value) {
    SoundBoard* b = static_cast<SoundBoard*>(board);
    uint32_t at = physical & 0x1FFFFF;
    // The base is 0x80 << 13 = 0x100000, so a store to 0x100001 is logged as port 1.
    if (at == opn_port_base || at == opn_port_base + 1)
        static_cast<DriverTest*>(b->user)->opn_port_log.push_back({at - opn_port_base, value});
    soundboard_write(board, physical, value);
}

void DriverTest::power_on() {
    regions = {rom.image.data(), samples1.bytes.data(), samples2.bytes.data()};
    soundboard_init(&board, &regions);
    board.user = this;
    board.fm_write_hook = log_fm;
    board.cpu.write = log_opn_port;
    fm_log.clear();
    opn_port_log.clear();
}

void DriverTest::clear_chip_logs() {
    fm_log.clear();
    opn_calls.clear();
    opn_port_log.clear();
}

void DriverTest::reset_to_idle() {
    power_on();
    ASSERT_TRUE(run_to(0xE0E6, 100000));
}

void DriverTest::step() {
    soundboard_run_until(&board, board.cycles_run + 1);
    uint16_t pc = board.cpu.pc;
    // The instruction at pc has not run yet, so A still holds the byte handed to the routine.
    if (pc == 0xF537 || pc == 0xF538) opn_calls.push_back({pc, board.cpu.a});
}

bool DriverTest::run_to(uint16_t pc, uint32_t limit) {
    for (uint32_t i = 0; i < limit; ++i) {
        // Steps before comparing: a CPU already at the target must leave and come back to it,
        // which lets callers wait for the next pass of the idle loop.
        step();
        if (board.cpu.pc == pc) return true;
    }
    return false;
}

uint64_t DriverTest::call(uint16_t entry) {
    board.cpu.p |= h6280_flag_i;
    uint8_t s = board.cpu.s;
    // RTS adds one to the address it pulls, so $E0E5 is pushed, high byte first.
    h6280_push(&board.cpu, 0xE0); // returns to the idle loop at $E0E6
    h6280_push(&board.cpu, 0xE5);
    board.cpu.pc = entry;
    uint64_t start = board.cycles_run;
    for (uint32_t i = 0; i < 2000000; ++i) {
        step();
        // The stack pointer must be back as well, so reaching $E0E6 with the return address still
        // stacked does not end the call.
        if (board.cpu.pc == 0xE0E6 && board.cpu.s == s) return board.cycles_run - start;
    }
    ADD_FAILURE() << "the routine at " << std::hex << entry << " did not return";
    return 0;
}

void DriverTest::latch(uint8_t value, uint64_t ahead) {
    uint64_t t = board.cycles_run + ahead;
    // Rounds up: t = 1 gives 3336 / 537 = 6, while main cycle 5 would still fall short of sound
    // cycle 1.
    uint64_t main_cycle = (t * 2800 + 536) / 537; // the first main cycle that reaches t
    soundboard_write_latch(&board, value, main_cycle);
}

std::vector<uint8_t> DriverTest::queue(int which) {
    uint8_t count = zp(which == 1 ? snd_status_count_1 : snd_status_count_2);
    uint8_t write = zp(which == 1 ? snd_status_write_1 : snd_status_write_2);
    uint16_t ring = which == 1 ? snd_status_queue_1 : snd_status_queue_2;
    std::vector<uint8_t> out;
    // The uint8_t cast wraps the index at 256: with write 2 and count 3 the entries read are 255,
    // 0 and 1.
    for (int i = 0; i < count; ++i)
        out.push_back(ram(static_cast<uint16_t>(ring + uint8_t(write - count + i))));
    return out;
}

std::vector<FmRegister> DriverTest::fm_registers() const {
    std::vector<FmRegister> out;
    uint8_t reg = 0;
    for (const FmWrite& w : fm_log) {
        // A data write leaves the selection alone, so several in a row all go to the same
        // register.
        if (w.port == 0) reg = w.value;
        else out.push_back({reg, w.value, w.heartbeat});
    }
    return out;
}

std::vector<FmRegister> DriverTest::opn_registers(bool bank6) const {
    std::vector<FmRegister> out;
    uint8_t reg = 0;
    if (bank6) {
        for (const OpnPortWrite& w : opn_port_log) {
            if (w.port == 0) reg = w.value;
            else out.push_back({reg, w.value, 0});
        }
        return out;
    }
    for (const OpnCall& call : opn_calls) {
        if (call.entry == 0xF537) reg = call.a;
        else if (call.entry == 0xF538) out.push_back({reg, call.a, 0});
    }
    return out;
}
