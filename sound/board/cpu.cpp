// The sound CPU: reset, the internal timer and interrupt controller, interrupt lines and the
// block dispatcher.
#include <cstdio>
#include <unistd.h>

#include "platform/process.h"
#include "sound/board/h6280.h"

namespace {

// Runs the sound program by translating pc through the page registers to a physical ROM address
// and calling the block that a table names for it, or carrying out a few instructions here.
// Instructions finish through h6280_end_instruction_events, which steps the interrupt countdown,
// reloads the timer and decides whether a block may go on or must return to the dispatcher. Lines,
// mask writes and the timer only arm irq_check_delay; the interrupt itself is taken at a later
// instruction's end. The clock, budget and timer count are shared by all of this.
constexpr uint32_t internal_first = 0x1FE800;
constexpr uint32_t internal_last = 0x1FF7FF;

// The 2 drops to 1 at the end of the current instruction, and the check falls at the end of the
// one after. A countdown already under way is left alone, so a second event cannot postpone it.
void arm_check(SoundCpu* cpu) {
    if (cpu->irq_check_delay == 0) cpu->irq_check_delay = 2;
}

uint8_t read_internal(SoundCpu* cpu, uint32_t physical) {
    // The count is kept in cycles and read in units of 1,024; bit 7 comes from the last value
    // written to the internal area.
    if (physical >= 0x1FEC00 && physical <= 0x1FEFFF) // timer
        return static_cast<uint8_t>((cpu->io_buffer & 0x80) | ((cpu->timer_count >> 10) & 0x7F));
    if (physical >= 0x1FF400) { // interrupt controller
        switch (physical & 3) {
        case 2:
            return static_cast<uint8_t>((cpu->io_buffer & 0xF8) | cpu->irq_mask);
        case 3:
            return static_cast<uint8_t>((cpu->io_buffer & 0xF8) | (cpu->irq2_line ? 1 : 0) |
                                        (cpu->irq1_line ? 2 : 0) | (cpu->timer_line ? 4 : 0));
        default:
            return cpu->io_buffer;
        }
    }
    return cpu->io_buffer; // sound generator and I/O port
}

void write_internal(SoundCpu* cpu, uint32_t physical, uint8_t value) {
    cpu->io_buffer = value;
    if (physical >= 0x1FEC00 && physical <= 0x1FEFFF) { // timer
        if ((physical & 1) == 0) {
            // A written 0 gives a period of 1,024 cycles, and 0x7F gives 0x20000, the value set at
            // reset.
            cpu->timer_reload = ((value & 0x7F) + 1) << 10;
        } else {
            uint8_t enable = value & 1;
            // Only the change from off to on loads the count; writing 1 to a running timer does
            // not restart it.
            if (enable && !cpu->timer_enabled) cpu->timer_count = cpu->timer_reload;
            cpu->timer_enabled = enable;
        }
    } else if (physical >= 0x1FF400) { // interrupt controller
        if ((physical & 3) == 2) {
            cpu->irq_mask = value & 7;
            arm_check(cpu);
        } else if ((physical & 3) == 3 && cpu->timer_line) {
            h6280_set_line(cpu, 2, 0); // acknowledge
        }
    }
}

// Runs one of the instructions the dispatcher carries out itself, when `pc` is its address.
// Returns false when `pc` names none of them.
bool run_inline_bank0(SoundCpu* cpu, uint32_t physical) {
    uint16_t pc = cpu->pc;
    // The same ROM byte seen through another page register has a different pc and is refused:
    // physical 0x0A6C runs at $EA6C but not at $4A6C.
    if (pc != (0xE000 | physical)) return false;
    cpu->insn_pc = pc;
    if (physical == 0x0A6C) { // $EA6C STA $21
        h6280_charge(cpu, 4);
        cpu->p &= static_cast<uint8_t>(~h6280_flag_t);
        // Zero page is the logical page at $2000, hence page register 1.
        h6280_write(cpu, (static_cast<uint32_t>(cpu->mpr[1]) << 13) | 0x21, cpu->a);
        h6280_end_instruction(cpu, 0xEA6E);
        return true;
    }
    if (physical == 0x1537 || physical == 0x1538 || physical == 0x162E || physical == 0x18DB) {
        h6280_charge(cpu, 7); // RTS
        cpu->p &= static_cast<uint8_t>(~h6280_flag_t);
        uint16_t lo = h6280_pull(cpu);
        uint16_t hi = h6280_pull(cpu);
        // The stack holds the address of the calling JSR's last byte, so a pulled $F537 resumes at
        // $F538.
        h6280_end_instruction(cpu, static_cast<uint16_t>(((hi << 8) | lo) + 1));
        return true;
    }
    return false;
}

// The jump-table entries of ROM page 6 at $4200 and $4203-$421E.
constexpr uint16_t bank6_jump_targets[10] = {0x4273, 0x42D0, 0x4316, 0x4331, 0x433D,
                                             0x4372, 0x42F5, 0x4299, 0x4288, 0x42AA};

void run_jump(SoundCpu* cpu, uint16_t target) {
    cpu->insn_pc = cpu->pc;
    h6280_charge(cpu, 4);
    cpu->p &= static_cast<uint8_t>(~h6280_flag_t);
    h6280_end_instruction(cpu, target);
}

bool run_inline_bank6(SoundCpu* cpu, uint32_t physical) {
    uint16_t pc = cpu->pc;
    if (pc < 0x4203 || pc > 0x421E || (pc - 0x4203) % 3 != 0) return false;
    if ((pc & 0x1FFF) != (physical & 0x1FFF)) return false;
    // Entries are three bytes apart: pc $4209 gives (0x4209 - 0x4203) / 3 = 2, so the jump goes to
    // $4316.
    run_jump(cpu, bank6_jump_targets[(pc - 0x4203) / 3]);
    return true;
}

// Runs the block a table names for `index`, or its inline instruction; false when none.
bool run_entry(SoundCpu* cpu, const uint8_t* table, uint32_t index, uint32_t size,
               const H6280Block* blocks, uint32_t count, uint32_t physical,
               bool (*run_inline)(SoundCpu*, uint32_t)) {
    if (!table || index >= size) return false;
    uint32_t entry = table[index];
    if (entry >= count) return false;
    H6280Block block = blocks[entry];
    // A null block marks an address whose instruction is carried out in this file.
    if (!block) return run_inline(cpu, physical);
    block(cpu);
    return true;
}

// Carries out the instruction or block at `pc`; false when nothing there can run.
bool dispatch(SoundCpu* cpu) {
    const H6280BlockSet* set = &h6280_block_set();
    uint32_t physical = h6280_physical(cpu, cpu->pc);
    if (physical == 0xC200) {
        if (cpu->pc != 0x4200) return false;
        run_jump(cpu, 0x4233);
        return true;
    }
    if (physical > 0xC200) {
        if (physical < h6280_bank6_base) return false;
        return run_entry(cpu, set->bank6_table, physical - h6280_bank6_base,
                         h6280_bank6_table_size, set->bank6_blocks, set->bank6_count, physical,
                         run_inline_bank6);
    }
    return run_entry(cpu, set->bank0_table, physical, h6280_bank0_table_size, set->bank0_blocks,
                     set->bank0_count, physical, run_inline_bank0);
}

// Carries out the instruction or block at `pc`; false when nothing ran there. A block that
// neither charges nor moves on has no instruction at this address (the same ROM byte reached
// through another page register, for one).
bool dispatch_ran(SoundCpu* cpu) {
    uint64_t clock_before = cpu->clock;
    uint16_t pc_before = cpu->pc;
    return dispatch(cpu) && (cpu->clock != clock_before || cpu->pc != pc_before);
}

} // namespace

void h6280_init(SoundCpu* cpu, void* user, H6280Read read, H6280Write write) {
    cpu->user = user;
    cpu->read = read;
    cpu->write = write;
    // The bus callbacks must be in place by now, because the reset reads its vector through them.
    h6280_reset(cpu);
}

void h6280_reset(SoundCpu* cpu) {
    cpu->pc = 0;
    cpu->insn_pc = 0;
    cpu->s = 0xFF;
    cpu->a = cpu->x = cpu->y = 0;
    cpu->p = h6280_flag_i | h6280_flag_b;
    for (uint8_t& m : cpu->mpr) m = 0;
    cpu->irq_mask = 0;
    cpu->timer_enabled = 0;
    cpu->speed = 4;
    cpu->timer_count = 0;
    cpu->timer_reload = 0x20000;
    cpu->nmi_pending = cpu->irq1_line = cpu->irq2_line = cpu->timer_line = 0;
    cpu->irq_check_delay = 0;
    cpu->io_buffer = 0;
    cpu->pad_22[0] = cpu->pad_22[1] = 0;
    cpu->budget = 0;
    cpu->clock = 0;
    // With every page register just cleared, the vector comes from physical 0x1FFE and 0x1FFF.
    uint32_t vector = static_cast<uint32_t>(cpu->mpr[7]) << 13;
    uint8_t lo = cpu->read ? cpu->read(cpu->user, vector | 0x1FFE) : 0;
    uint8_t hi = cpu->read ? cpu->read(cpu->user, vector | 0x1FFF) : 0;
    cpu->pc = static_cast<uint16_t>(lo | (hi << 8));
}

void h6280_set_line(SoundCpu* cpu, int line, int state) {
    uint8_t* lines[3] = {&cpu->irq1_line, &cpu->irq2_line, &cpu->timer_line};
    if (line >= 0 && line < 3) {
        uint8_t level = state != 0;
        // An unchanged level arms nothing, so a device may repeat its state freely.
        if (*lines[line] == level) return;
        *lines[line] = level;
        arm_check(cpu);
    } else if (line == 3 && state) {
        cpu->nmi_pending = 1;
        arm_check(cpu);
    }
}

uint8_t h6280_read(SoundCpu* cpu, uint32_t physical) {
    physical &= 0x1FFFFF;
    if (physical >= internal_first && physical <= internal_last) {
        return read_internal(cpu, physical);
    }
    return cpu->read ? cpu->read(cpu->user, physical) : 0;
}

void h6280_write(SoundCpu* cpu, uint32_t physical, uint8_t value) {
    physical &= 0x1FFFFF;
    if (physical >= internal_first && physical <= internal_last) {
        write_internal(cpu, physical, value);
        return;
    }
    if (cpu->write) cpu->write(cpu->user, physical, value);
}

int h6280_end_instruction_events(SoundCpu* cpu, uint16_t next_pc) {
    cpu->pc = next_pc;
    if (cpu->irq_check_delay == 1) {
        if (!(cpu->p & h6280_flag_i)) {
            cpu->irq_check_delay = 0;
            h6280_check_interrupts(cpu);
        }
    } else if (cpu->irq_check_delay > 1) {
        cpu->irq_check_delay -= 1;
    }
    if (cpu->timer_enabled && cpu->timer_count <= 0) {
        // Set before h6280_set_line, whose arm_check would otherwise choose 2 and delay the timer
        // interrupt by one more instruction.
        if (cpu->irq_check_delay == 0) cpu->irq_check_delay = 1;
        if (cpu->timer_reload > 0) {
            while (cpu->timer_count <= 0) cpu->timer_count += cpu->timer_reload;
        }
        h6280_set_line(cpu, 2, 1);
    }
    // A block may run straight on only with budget left and no interrupt having moved pc;
    // otherwise 1 sends it back to the dispatcher.
    return (cpu->budget > 0 && cpu->pc == next_pc) ? 0 : 1;
}

// Stands for an instruction that loops on itself until something interrupts it, skipping in one
// step the passes in which nothing can happen. With n = 4 and a budget of 100, (100 - 1) / 4 = 24
// passes take 96 cycles, and the ordinary pass below uses the last 4.
void h6280_spin(SoundCpu* cpu, uint16_t pc, uint32_t cycles) {
    for (;;) {
        cpu->insn_pc = pc;
        uint32_t n = cycles * cpu->speed;
        // An armed countdown must be stepped instruction by instruction, so nothing is skipped
        // while one is running.
        if (cpu->irq_check_delay == 0 && n > 0 && cpu->pc == pc) {
            // Passes after which the budget and a running timer's count stay above 0; the
            // pass that reaches either goes the ordinary way below.
            int64_t passes = cpu->budget > 0 ? (static_cast<int64_t>(cpu->budget) - 1) / n : 0;
            if (cpu->timer_enabled) {
                int64_t timer =
                    cpu->timer_count > 0 ? (static_cast<int64_t>(cpu->timer_count) - 1) / n : 0;
                if (timer < passes) passes = timer;
            }
            if (passes > 0) {
                uint32_t total = static_cast<uint32_t>(passes) * n;
                cpu->budget = static_cast<int32_t>(static_cast<uint32_t>(cpu->budget) - total);
                // A stopped timer puts no limit on the passes, so its count may fall past the
                // int32_t range; unsigned arithmetic avoids the undefined signed overflow.
                cpu->timer_count =
                    static_cast<int32_t>(static_cast<uint32_t>(cpu->timer_count) - total);
                cpu->clock += total;
            }
        }
        h6280_charge(cpu, cycles);
        if (h6280_end_instruction(cpu, pc)) return;
    }
}

// Takes at most one interrupt per call, in the order NMI, timer, IRQ1, IRQ2. A set mask bit
// disables its source.
void h6280_check_interrupts(SoundCpu* cpu) {
    if (cpu->nmi_pending) {
        cpu->nmi_pending = 0;
        h6280_take_interrupt(cpu, 0xFFFC);
        return;
    }
    if (cpu->p & h6280_flag_i) return;
    if (cpu->timer_line && !(cpu->irq_mask & 4))
        h6280_take_interrupt(cpu, 0xFFFA);
    else if (cpu->irq1_line && !(cpu->irq_mask & 2))
        h6280_take_interrupt(cpu, 0xFFF8);
    else if (cpu->irq2_line && !(cpu->irq_mask & 1))
        h6280_take_interrupt(cpu, 0xFFF6);
}

void h6280_take_interrupt(SoundCpu* cpu, uint16_t vector) {
    h6280_charge(cpu, 7);
    h6280_push(cpu, static_cast<uint8_t>(cpu->pc >> 8));
    h6280_push(cpu, static_cast<uint8_t>(cpu->pc));
    h6280_push(cpu, static_cast<uint8_t>(cpu->p & ~h6280_flag_b));
    cpu->p = static_cast<uint8_t>((cpu->p & ~h6280_flag_d) | h6280_flag_i);
    cpu->pc = h6280_read_word_logical(cpu, vector);
}

void h6280_unreached(const SoundCpu* cpu) {
    uint32_t physical = h6280_physical(cpu, cpu->pc);
    std::fprintf(stderr, "h6280 AOT: unreached phys=0x%05X pc=0x%04X mpr=%02X\n", physical,
                 cpu->pc, cpu->mpr[cpu->pc >> 13]);
    // _exit does not flush stdio, so the message is pushed out first.
    std::fflush(stderr);
    run_fatal_stop_cleanup();
    _exit(3); // the fatal stop's status, as the game program's
}

bool h6280_runs_at(const SoundCpu* cpu) { return h6280_has_instruction_at(cpu, cpu->pc); }

bool h6280_has_instruction_at(const SoundCpu* cpu, uint16_t logical) {
    // The dispatcher itself, on a scratch CPU at that address under the same page registers:
    // no bus, so nothing outside the scratch record changes, and no budget, so exactly one
    // instruction runs when there is one.
    SoundCpu probe{};
    probe.pc = logical;
    probe.s = cpu->s;
    probe.p = cpu->p;
    for (int i = 0; i < 8; ++i) probe.mpr[i] = cpu->mpr[i];
    // dispatch_ran recognises an instruction that jumps to itself only by the clock, and cycles
    // are scaled by the speed, so it must not be 0.
    probe.speed = 1;
    return dispatch_ran(&probe);
}

// Runs until the budget is spent, or returns false where nothing can run at pc. In both cases
// `ran` is the clock's advance, which may exceed `cycles` because the last instruction is
// finished, or fall short when a timer set during the run cuts the budget.
bool h6280_run_to_stop(SoundCpu* cpu, int32_t cycles, int32_t& ran) {
    ran = 0;
    if (cycles < 1) return true;
    uint64_t start = cpu->clock;
    cpu->budget = cycles;
    // A line raised between runs has no current instruction to wait out, so one step of the
    // countdown is dropped.
    if (cpu->irq_check_delay == 2) cpu->irq_check_delay = 1;
    bool running = true;
    while (running && cpu->budget > 0) running = dispatch_ran(cpu);
    ran = static_cast<int32_t>(cpu->clock - start);
    return running;
}

int32_t h6280_run(SoundCpu* cpu, int32_t cycles) {
    int32_t ran;
    if (!h6280_run_to_stop(cpu, cycles, ran)) h6280_unreached(cpu);
    return ran;
}
