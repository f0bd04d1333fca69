// The sound CPU: a HuC6280 record, its reset, memory access, internal timer and interrupt
// controller, and the dispatcher that runs the translated sound-program blocks. The record
// is stored raw inside save states, so its layout is fixed (64-bit builds).
#pragma once

#include <cstddef>
#include <cstdint>

using H6280Read = uint8_t (*)(void* user, uint32_t physical);
using H6280Write = void (*)(void* user, uint32_t physical, uint8_t value);

// Status flag bits.
constexpr uint8_t h6280_flag_n = 0x80;
constexpr uint8_t h6280_flag_v = 0x40;
constexpr uint8_t h6280_flag_t = 0x20;
constexpr uint8_t h6280_flag_b = 0x10;
constexpr uint8_t h6280_flag_d = 0x08;
constexpr uint8_t h6280_flag_i = 0x04;
constexpr uint8_t h6280_flag_z = 0x02;
constexpr uint8_t h6280_flag_c = 0x01;

struct SoundCpu {
    uint16_t pc;              // 0x00 logical program counter
    uint16_t insn_pc;         // 0x02 logical address of the instruction being carried out
    uint8_t s;                // 0x04 stack pointer (stack at (MPR1 << 13) | 0x100 | s)
    uint8_t a;                // 0x05
    uint8_t x;                // 0x06
    uint8_t y;                // 0x07
    uint8_t p;                // 0x08 status NVTBDIZC
    uint8_t mpr[8];           // 0x09 page registers of the eight 8 KB logical ranges
    uint8_t irq_mask;         // 0x11 bit 0 IRQ2, bit 1 IRQ1, bit 2 timer; set = masked
    uint8_t timer_enabled;    // 0x12
    uint8_t speed;            // 0x13 cycle factor: 4 after reset, 1 after CSH
    int32_t timer_count;      // 0x14 in cycles; the visible value is timer_count >> 10
    int32_t timer_reload;     // 0x18 ((value & 0x7F) + 1) << 10
    uint8_t nmi_pending;      // 0x1C
    uint8_t irq1_line;        // 0x1D line 0: the sound latch
    uint8_t irq2_line;        // 0x1E line 1: the FM chip
    uint8_t timer_line;       // 0x1F line 2: internal timer
    uint8_t irq_check_delay;  // 0x20 countdown to the next interrupt check, 0 = none due
    uint8_t io_buffer;        // 0x21 last byte written to the internal I/O range
    uint8_t pad_22[2];        // 0x22
    int32_t budget;           // 0x24 cycles left in the current run
    uint64_t clock;           // 0x28 cycles since the last CPU reset
    void* user;               // 0x30 host pointer handed to the callbacks
    H6280Read read;           // 0x38
    H6280Write write;         // 0x40
};

static_assert(sizeof(SoundCpu) == 72);
static_assert(offsetof(SoundCpu, mpr) == 0x09);
static_assert(offsetof(SoundCpu, timer_count) == 0x14);
static_assert(offsetof(SoundCpu, nmi_pending) == 0x1C);
static_assert(offsetof(SoundCpu, irq_check_delay) == 0x20);
static_assert(offsetof(SoundCpu, budget) == 0x24);
static_assert(offsetof(SoundCpu, clock) == 0x28);
static_assert(offsetof(SoundCpu, user) == 0x30);
static_assert(offsetof(SoundCpu, write) == 0x40);

// ---------------------------------------------------------------------------------------------
// Translated blocks and their dispatch tables.
// ---------------------------------------------------------------------------------------------

// One translated stretch of the sound program; it continues at the instruction `pc` names.
using H6280Block = void (*)(SoundCpu* cpu);

constexpr uint32_t h6280_bank0_table_size = 7836; // physical 0x0000-0x1E9B (logical $E000-)
constexpr uint32_t h6280_bank6_table_size = 970;  // physical 0xC203-0xC5CC (logical $4203-)
constexpr uint32_t h6280_bank6_base = 0xC203;

// The dispatch tables: an entry is the number of the block with an instruction starting at
// that physical address, or the table's block count for none. A numbered entry whose block is
// null is one of the instructions the dispatcher runs inline.
struct H6280BlockSet {
    const uint8_t* bank0_table; // h6280_bank0_table_size entries
    const H6280Block* bank0_blocks;
    uint32_t bank0_count; // also the none value of bank0_table
    const uint8_t* bank6_table; // h6280_bank6_table_size entries
    const H6280Block* bank6_blocks;
    uint32_t bank6_count; // also the none value of bank6_table
};

// The translated sound program's own set.
extern const H6280BlockSet h6280_program_blocks;
// The set the dispatcher runs: the program's own. It lives alone in block_set.cpp, so that a
// test program can link its own in that file's place.
const H6280BlockSet& h6280_block_set();

// ---------------------------------------------------------------------------------------------
// CPU entry points (cpu.cpp).
// ---------------------------------------------------------------------------------------------

void h6280_init(SoundCpu* cpu, void* user, H6280Read read, H6280Write write);
void h6280_reset(SoundCpu* cpu);
// Line 0 IRQ1, 1 IRQ2, 2 timer (levels), 3 NMI (a non-zero state requests it).
void h6280_set_line(SoundCpu* cpu, int line, int state);
uint8_t h6280_read(SoundCpu* cpu, uint32_t physical);
void h6280_write(SoundCpu* cpu, uint32_t physical, uint8_t value);
// Runs blocks for about `cycles` cycles; returns the cycles actually run. At an address with
// no code it ends the program (h6280_unreached).
int32_t h6280_run(SoundCpu* cpu, int32_t cycles);
// The same run, which at an address with no code stops there instead, with `pc` naming it,
// and returns false; `ran` is the cycles run up to then. Every frame on the way back returns
// normally.
bool h6280_run_to_stop(SoundCpu* cpu, int32_t cycles, int32_t& ran);
// True when the dispatcher finds an instruction to carry out at the CPU's `pc` under its page
// registers (a block that starts one there, or an instruction it runs itself); h6280_run
// stops the program as unreached where this is false. The CPU is not changed.
bool h6280_runs_at(const SoundCpu* cpu);
// The same for an instruction at the logical address `logical` under the CPU's page registers.
bool h6280_has_instruction_at(const SoundCpu* cpu, uint16_t logical);
// The end of an instruction when an interrupt check is due or the timer has run out.
int h6280_end_instruction_events(SoundCpu* cpu, uint16_t next_pc);
// Every translated instruction ends here; 1 tells its block to return to the dispatcher.
// Most instructions end with no interrupt check due and the timer still running down, and
// then only the program counter and the budget matter.
inline int h6280_end_instruction(SoundCpu* cpu, uint16_t next_pc) {
    if (cpu->irq_check_delay == 0 && !(cpu->timer_enabled && cpu->timer_count <= 0)) {
        cpu->pc = next_pc;
        return cpu->budget > 0 ? 0 : 1;
    }
    return h6280_end_instruction_events(cpu, next_pc);
}
// A loop of one instruction of `cycles` cycles that jumps to itself at `pc`, run until an
// interrupt leaves it or the run's budget is used up. The passes that reach neither an
// interrupt check nor the timer's end are charged at once; the counts, the timer and the
// interrupt times come out as pass by pass.
void h6280_spin(SoundCpu* cpu, uint16_t pc, uint32_t cycles);
void h6280_check_interrupts(SoundCpu* cpu);
void h6280_take_interrupt(SoundCpu* cpu, uint16_t vector);
// Prints the unreached-block line, runs the host's fatal-stop cleanup and ends the program
// with exit status 3, as the game program's fatal stop does.
[[noreturn]] void h6280_unreached(const SoundCpu* cpu);

// ---------------------------------------------------------------------------------------------
// Instruction helpers shared by the blocks (ops.cpp).
// ---------------------------------------------------------------------------------------------

// Charges an instruction's documented count, times the speed factor.
// The timer count keeps falling while the timer is stopped, so it wraps rather than overflows.
inline void h6280_charge(SoundCpu* cpu, uint32_t cycles) {
    uint32_t n = cycles * cpu->speed;
    cpu->budget = static_cast<int32_t>(static_cast<uint32_t>(cpu->budget) - n);
    cpu->timer_count = static_cast<int32_t>(static_cast<uint32_t>(cpu->timer_count) - n);
    cpu->clock += n;
}

inline uint32_t h6280_physical(const SoundCpu* cpu, uint16_t logical) {
    return (static_cast<uint32_t>(cpu->mpr[logical >> 13]) << 13) | (logical & 0x1FFFu);
}

// N and Z from a result byte.
inline void h6280_set_nz(SoundCpu* cpu, uint8_t value) {
    cpu->p = static_cast<uint8_t>((cpu->p & ~(h6280_flag_n | h6280_flag_z)) | (value & 0x80) |
                                  (value == 0 ? h6280_flag_z : 0));
}

uint8_t h6280_adc_core(SoundCpu* cpu, uint8_t a, uint8_t m);
uint8_t h6280_sbc_core(SoundCpu* cpu, uint8_t a, uint8_t m);
void h6280_adc(SoundCpu* cpu, uint8_t operand);
void h6280_sbc(SoundCpu* cpu, uint8_t operand);
void h6280_and(SoundCpu* cpu, uint8_t operand);
void h6280_ora(SoundCpu* cpu, uint8_t operand);
void h6280_eor(SoundCpu* cpu, uint8_t operand);
void h6280_tam(SoundCpu* cpu, uint8_t mask);
void h6280_tma(SoundCpu* cpu, uint8_t mask);
void h6280_push(SoundCpu* cpu, uint8_t value);
// Arms the interrupt check for the end of the instruction after the current one.
void h6280_arm_interrupt_check(SoundCpu* cpu);
// The effects of CLI and RTI: a pending interrupt waits for one more instruction.
void h6280_cli(SoundCpu* cpu);
void h6280_rti(SoundCpu* cpu);
uint8_t h6280_pull(SoundCpu* cpu);
uint8_t h6280_read_logical(SoundCpu* cpu, uint16_t logical);
void h6280_write_logical(SoundCpu* cpu, uint16_t logical, uint8_t value);
uint16_t h6280_read_word_logical(SoundCpu* cpu, uint16_t logical);
uint16_t h6280_read_zp_pointer(SoundCpu* cpu, uint8_t zp);
