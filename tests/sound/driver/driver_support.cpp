#include "driver_support.h"

void DriverTest::log_fm(void* user, uint64_t clock, uint32_t port, uint8_t value) {
    DriverTest* t = static_cast<DriverTest*>(user);
    t->fm_log.push_back({clock, port, value, static_cast<uint8_t>(t->board.fm.total_clocks & 15)});
}

void DriverTest::power_on() {
    regions = {rom.image.data(), samples1.bytes.data(), samples2.bytes.data()};
    soundboard_init(&board, &regions);
    board.user = this;
    board.fm_write_hook = log_fm;
    fm_log.clear();
}

void DriverTest::reset_to_idle() {
    power_on();
    ASSERT_TRUE(run_to(0xE0E6, 100000));
}

void DriverTest::step() { soundboard_run_until(&board, board.cycles_run + 1); }

bool DriverTest::run_to(uint16_t pc, uint32_t limit) {
    for (uint32_t i = 0; i < limit; ++i) {
        step();
        if (board.cpu.pc == pc) return true;
    }
    return false;
}

uint64_t DriverTest::call(uint16_t entry) {
    board.cpu.p |= h6280_flag_i;
    uint8_t s = board.cpu.s;
    h6280_push(&board.cpu, 0xE0); // returns to the idle loop at $E0E6
    h6280_push(&board.cpu, 0xE5);
    board.cpu.pc = entry;
    uint64_t start = board.cycles_run;
    for (uint32_t i = 0; i < 2000000; ++i) {
        step();
        if (board.cpu.pc == 0xE0E6 && board.cpu.s == s) return board.cycles_run - start;
    }
    ADD_FAILURE() << "the routine at " << std::hex << entry << " did not return";
    return 0;
}

void DriverTest::latch(uint8_t value, uint64_t ahead) {
    uint64_t t = board.cycles_run + ahead;
    uint64_t main_cycle = (t * 2800 + 536) / 537; // the first main cycle that reaches t
    soundboard_write_latch(&board, value, main_cycle);
}

std::vector<uint8_t> DriverTest::queue(int which) {
    uint8_t count = zp(which == 1 ? snd_status_count_1 : snd_status_count_2);
    uint8_t write = zp(which == 1 ? snd_status_write_1 : snd_status_write_2);
    uint16_t ring = which == 1 ? snd_status_queue_1 : snd_status_queue_2;
    std::vector<uint8_t> out;
    for (int i = 0; i < count; ++i) out.push_back(ram(static_cast<uint16_t>(ring + uint8_t(write - count + i))));
    return out;
}
