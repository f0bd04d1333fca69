// Refuses a loaded state image whose index fields would send the board out of its tables, from
// which the board cannot run (no translated code at the sound CPU's program counter, FM timers
// or busy time off the board's time line), or whose sound CPU holds what the sound program
// never leaves there between two runs.
#include <cmath>

#include "sound/soundboard.h"

namespace {

// The interrupt masks the sound program writes: 0 from the CPU's reset until the driver's
// reset writes 0xFC (the internal timer masked), 0xF9 while a heartbeat runs (IRQ2 masked) and
// 0xFC again at its end; the register keeps the low three bits. The event tail's 0xFF and 0xFD
// are never written: the tail runs only while a byte that nothing writes is non-zero.
bool mask_written(uint8_t mask) { return mask == 0 || mask == (0xFC & 7) || mask == (0xF9 & 7); }

// Between runs the budget is what the last run left: not above 0 (a run goes on while it is
// positive), and not below 1 less the most one instruction can charge, the driver's reset
// clearing the sound RAM with interrupts disabled (TAI over 8 KB: 17 + 6 x 8,192 cycles).
constexpr int32_t budget_lowest = 1 - (17 + 6 * 0x2000);

// What a state this program saved can hold: the fields' own ranges, and what the sound
// program leaves in them between two runs.
const char* validate_cpu(const SoundCpu& cpu) {
    if (cpu.speed != 1 && cpu.speed != 4) return "sound CPU speed is neither 1 nor 4";
    if (cpu.timer_reload < 0x400 || cpu.timer_reload > 0x20000 || (cpu.timer_reload & 0x3FF))
        return "sound CPU timer reload out of range";
    if (cpu.timer_enabled > 1) return "sound CPU timer state out of range";
    if (cpu.timer_enabled && (cpu.timer_count <= -0x100000 || cpu.timer_count > 0x20000))
        return "sound CPU timer count out of range";
    // T is set only by SET, which the sound program does not have; every instruction clears it
    // and the status the stack gives back was pushed with it clear. D is the program's own:
    // the play time and the beat count add in decimal between a SED and a CLD.
    if (cpu.p & h6280_flag_t) return "sound CPU T flag out of range";
    if (!mask_written(cpu.irq_mask)) return "sound CPU interrupt mask out of range";
    if (cpu.irq_check_delay > 2) return "sound CPU interrupt check out of range";
    // Nothing on the board raises the NMI.
    if (cpu.nmi_pending != 0) return "sound CPU NMI request out of range";
    if (cpu.irq1_line > 1 || cpu.irq2_line > 1 || cpu.timer_line > 1)
        return "sound CPU interrupt line out of range";
    if (cpu.budget > 0 || cpu.budget < budget_lowest) return "sound CPU cycle budget out of range";
    // The translated program is asked, so the checks hold for whatever blocks it has.
    if (!h6280_runs_at(&cpu))
        return "sound CPU program counter and page register name no code of the sound program";
    // The last instruction carried out; 0 from the reset until the first one.
    if (!(cpu.insn_pc == 0 && cpu.clock == 0) && !h6280_has_instruction_at(&cpu, cpu.insn_pc))
        return "sound CPU instruction address names no code of the sound program";
    return nullptr;
}

// The longest FM timer periods in sound-CPU cycles (FM clocks x 3 / 4): timer A counts up to
// 1,024 steps of 64 clocks, timer B up to 256 x 16 steps of 64 clocks.
constexpr uint64_t fm_timer_longest[2] = {1024ull * 64 * 3 / 4, 256ull * 16 * 64 * 3 / 4};
// The FM chip reads busy for 64 clocks after a data write.
constexpr uint64_t fm_busy_longest = 64 * 3 / 4;

// Between runs every running FM timer expires after the board's clock (the catch-up has fired
// the ones before it), within a timer's period, and the busy time ends within its length. A
// deadline long past would have the next catch-up fire the timer again for every period of
// the gap; one far ahead, or a busy time without end, would leave the sound program waiting
// for ever.
const char* validate_time_line(const SoundBoard& board) {
    for (int k = 0; k < 2; ++k) {
        uint64_t deadline = board.timer_deadline[k];
        if (deadline == sound_deadline_none) continue;
        if (deadline <= board.cycles_run || deadline - board.cycles_run > fm_timer_longest[k])
            return "FM timer deadline out of range";
    }
    if (board.fm_busy_until > board.cycles_run &&
        board.fm_busy_until - board.cycles_run > fm_busy_longest)
        return "FM busy time out of range";
    return nullptr;
}

const char* validate_fm(const FmChip& fm) {
    for (uint32_t ch = 0; ch < 8; ++ch) {
        const FmChannel& c = fm.channel[ch];
        if (c.number != ch) return "FM channel number out of range";
        if (c.slots[0] != ch || c.slots[1] != ch + 16 || c.slots[2] != ch + 8 ||
            c.slots[3] != ch + 24)
            return "FM channel slot number out of range";
    }
    for (uint32_t s = 0; s < 32; ++s) {
        const FmOperator& op = fm.op[s];
        if (op.slot != s || op.channel != (s & 7)) return "FM operator slot number out of range";
        if (op.env_state < fm_env_attack || op.env_state > fm_env_release)
            return "FM envelope state out of range";
        if (op.env_attenuation > 0x3FF) return "FM envelope attenuation out of range";
        if (op.key_state > 1) return "FM key state out of range";
        for (uint8_t rate : op.eg_rate)
            if (rate > 63) return "FM envelope rate out of range";
        if (op.block_freq >= 0x2000) return "FM block and frequency out of range";
        if (op.multiple > 30 || op.total_level > 0x3F8 || op.eg_sustain > 0x3E0)
            return "FM operator level out of range";
        if (op.detune < -22 || op.detune > 22) return "FM detune out of range";
    }
    if (fm.noise_state > 1 || fm.irq_state > 1 || fm.timer_running[0] > 1 ||
        fm.timer_running[1] > 1)
        return "FM state flag out of range";
    return nullptr;
}

const char* validate_adpcm(const AdpcmChip& chip) {
    if (chip.rom_size != sound_sample_rom_size) return "ADPCM ROM size out of range";
    if (chip.bank_offset != 0 && chip.bank_offset != 0x40000) return "ADPCM bank out of range";
    if (chip.pending_phrase < -1 || chip.pending_phrase > 127)
        return "ADPCM pending phrase out of range";
    for (const AdpcmVoice& v : chip.voice) {
        if (v.playing > 1) return "ADPCM voice state out of range";
        if (v.step < 0 || v.step > 48) return "ADPCM step index out of range";
        if (v.signal < -2048 || v.signal > 2047) return "ADPCM signal out of range";
        if (v.start > 0x3FFFF || v.length > 0x80000 || v.position > v.length)
            return "ADPCM voice position out of range";
        if (v.gain > 32) return "ADPCM voice gain out of range";
    }
    return nullptr;
}

bool sample_in_range(double v) { return std::isfinite(v) && v >= -4.0 && v <= 4.0; }

} // namespace

const char* soundboard_validate(const SoundBoard* board) {
    if (!board) return "no sound board image";
    if (const char* e = validate_cpu(board->cpu)) return e;
    if (const char* e = validate_fm(board->fm)) return e;
    // The FM chip drives the CPU's IRQ2 line at every change of its own interrupt level.
    if (board->cpu.irq2_line != board->fm.irq_state)
        return "sound CPU FM interrupt line does not agree with the FM chip";
    if (const char* e = validate_time_line(*board)) return e;
    for (const AdpcmChip& chip : board->adpcm)
        if (const char* e = validate_adpcm(chip)) return e;
    for (int k = 0; k < 2; ++k)
        if (!sample_in_range(board->adpcm_prev[k]) || !sample_in_range(board->adpcm_cur[k]))
            return "ADPCM mixer sample out of range";
    return nullptr;
}
