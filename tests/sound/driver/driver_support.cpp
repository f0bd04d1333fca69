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
    if (pc == 0xF537 || pc == 0xF538) opn_calls.push_back({pc, board.cpu.a});
}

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
    for (int i = 0; i < count; ++i)
        out.push_back(ram(static_cast<uint16_t>(ring + uint8_t(write - count + i))));
    return out;
}

std::vector<FmRegister> DriverTest::fm_registers() const {
    std::vector<FmRegister> out;
    uint8_t reg = 0;
    for (const FmWrite& w : fm_log) {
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

void plant_driver_tables(SyntheticSound& rom) {
    const uint16_t handlers[] = {
        0xEA23, 0xEA31, 0xEA37, 0xEA3D, 0xEA56, 0xEB1A, 0xEB23, 0xEB59, 0xEB7A, 0xEB8E,
        0xEB9D, 0xEBC0, 0xEBE8, 0xEC13, 0xEC96, 0xECAC, 0xECC7, 0xECE3, 0xECF7, 0xED0B,
        0xED1E, 0xED36, 0xED4F, 0xED60, 0xED71, 0xEDB5, 0xEDF9, 0xEFAF,
        0xF1B8, 0xF17A, 0xF156, 0xF304, 0xF319, 0xF0B5, 0xF0D8, 0xF0F7, 0xF105, 0xF113,
        0xF121, 0xF13B, 0xF144, 0xF2A5, 0xF09E, 0xF08B, 0xF083, 0xF079, 0xF0AF, 0xF14D,
        0xF2E8, 0xF2F6, 0xF2CC, 0xF2DA, 0xF4FE, 0xF502, 0xF4CA, 0xF05F, 0xF06C, 0xF1A5,
        0xF1B2, 0xEFF7, 0xF000, 0xF009, 0xF01A, 0xF029, 0xF035, 0xF045,
    };
    for (size_t i = 0; i < sizeof handlers / sizeof handlers[0]; ++i)
        rom.put16(static_cast<uint16_t>(snd_command_table + 2 * i), handlers[i]);
    rom.put(snd_carrier_table, {0x08, 0x08, 0x08, 0x08, 0x0C, 0x0E, 0x0E, 0x0F});
    rom.put(snd_operator_bit_table, {0x01, 0x02, 0x04, 0x08});
    rom.put(snd_fm_note_code_table, {14, 0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13});
    rom.put(snd_fm_octave_adjust_table, {0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    rom.put(snd_opn_operator_offset_table, {0, 8, 4, 12});
    rom.put(snd_opn_pair_register_table, {0xA4, 0xA5, 0xA6, 0xAC});
    for (int s = 0; s < 12; ++s) {
        rom.put16(static_cast<uint16_t>(snd_opn_fnum_table + 2 * s),
                  static_cast<uint16_t>(0x268 + 37 * s));
        rom.put(static_cast<uint16_t>(snd_opn_fnum_slope_table + s),
                static_cast<uint8_t>(0x24 + 2 * s));
        rom.put16(static_cast<uint16_t>(snd_ssg_period_table + 2 * s),
                  static_cast<uint16_t>(0xEEE - 0xE1 * s));
    }
}

void plant_sound(SyntheticSound& rom, uint8_t n, uint16_t header, uint8_t mask_lo,
                 uint8_t mask_hi, uint8_t flags, uint16_t bitmap,
                 const std::vector<uint16_t>& sequences) {
    rom.put16(static_cast<uint16_t>(snd_sound_headers + 2 * n), header);
    if (rom.image[SyntheticSound::physical(snd_sound_table)] < n) rom.put(snd_sound_table, n);
    rom.put(header, {mask_lo, mask_hi, flags});
    rom.put16(static_cast<uint16_t>(header + 3), bitmap);
    for (size_t i = 0; i < sequences.size(); ++i)
        rom.put16(static_cast<uint16_t>(header + 5 + 2 * i), sequences[i]);
}

void plant_voice_data(SyntheticSound& rom) {
    rom.put(snd_loader_bank, 6);
    rom.put16(0x4000 + 2 * 0x80, 0);
    rom.put16(0x4000 + 2 * 0x81, 5);
    rom.put16(snd_instrument_table_address, 0x4700);
    rom.put16(0x4700, 2);
    rom.put(0x4702, {0x00, 0x48, 0x00, 0x49, 0x40, 0x48, 0x10, 0x49});
    for (uint16_t at : {0x4800, 0x4840})
        rom.put(at, std::vector<uint8_t>(voice_record, voice_record + sizeof voice_record));
    rom.put(snd_fm_operator_offsets,
            std::vector<uint8_t>(fm_operator_offsets, fm_operator_offsets + 4));
    rom.put(snd_opn_operator_offsets,
            std::vector<uint8_t>(opn_operator_offsets, opn_operator_offsets + 4));
    rom.put16(snd_sample_tables, 0x6800);
    rom.put16(snd_sample_tables + 4, 0x6A00);
    for (int n = 0; n < 8; ++n) {
        rom.put(static_cast<uint16_t>(0x6800 + 4 * n), {uint8_t(n + 2), 2, 0x10, 0x0F});
        rom.put(static_cast<uint16_t>(0x6A00 + 4 * n), {uint8_t(n + 2), 2, 0x10, 0x0F});
    }
}
