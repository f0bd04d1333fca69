// The level-6 vertical-blank interrupt: mask, nesting, E-clock acknowledge, STOP and RTE,
// and the entry table of the program's exception and interrupt entry points.
#include <algorithm>
#include <iterator>

#include "board/m68k.h"

namespace {

// Exception and interrupt entry points of the program and its reset entry; the routines are
// found in the registry. Eleven of the addresses share one folded routine.
constexpr uint32_t entry_table_addresses[] = {
    0x000100, 0x000108, 0x00010A, 0x000112, 0x00011A, 0x000122, 0x00012A,
    0x000132, 0x00013A, 0x000142, 0x00014A, 0x000152, 0x00015A, 0x077C90,
};

M68kThunk entry_table_lookup(uint32_t address) {
    const uint32_t* end = std::end(entry_table_addresses);
    if (!std::binary_search(std::begin(entry_table_addresses), end, address)) return nullptr;
    return m68k_registry_lookup(address);
}

} // namespace

void m68k_dispatch_interrupts() {
    BoardRuntime& r = board_runtime;
    uint32_t level = board_state.irq_pending ? 6 : 0;
    if (!level) return;
    while (level > ((r.status_register >> 8) & 7u)) {
        if (r.irq_depth == 16) m68k_fatal("too many interrupts nest", 0);
        uint32_t vector = 0x60 + 4 * level;
        uint32_t handler = uint32_t(*m68k_data_pointer(vector + 1)) << 16 |
                           uint32_t(*m68k_data_pointer(vector + 2)) << 8 |
                           *m68k_data_pointer(vector + 3);
        M68kThunk routine = entry_table_lookup(handler);
        if (!routine) m68k_fatal("no code of the program starts at", handler);
        r.sr_stack[r.irq_depth] = r.status_register;
        r.irq_depth += 1;
        r.status_register = uint16_t((r.status_register & ~0x8700u) | 0x2000u | (level << 8));
        // Acknowledge, synchronised to the E clock (one tenth of the CPU clock).
        uint64_t t = r.cycle_counter + 10;
        if (r.eclock_next < t) {
            uint64_t p = t % 10;
            r.eclock_next = t - p + (p >= 7 ? 20 : 10);
        }
        uint64_t w = r.eclock_next - t + 1;
        if (r.irq_hook) r.irq_hook(r.irq_serial, r.cycle_counter + 26 + w);
        r.cycle_counter += 44 + w;
        r.irq_serial += 1;
        M68kRegs regs{};
        routine(regs);
        r.irq_depth -= 1;
        r.status_register = r.sr_stack[r.irq_depth];
        level = board_state.irq_pending ? 6 : 0;
        if (!level) return;
        // A handler that left its interrupt unacknowledged is entered again at once, as the
        // processor does after its RTE; the frames still end meanwhile, so the host keeps
        // presenting them and reading its input.
        while (r.cycle_counter >= r.deadline) m68k_yield_frame();
    }
}

void m68k_stop(uint16_t immediate) {
    BoardRuntime& r = board_runtime;
    r.status_register = immediate & 0xA700;
    for (;;) {
        if (board_state.irq_pending && (r.status_register & 0x0700) < 0x0600) {
            m68k_dispatch_interrupts();
            return;
        }
        // Idle to the end of the frame; the counter never moves backwards.
        if (r.cycle_counter < r.deadline) r.cycle_counter = r.deadline;
        m68k_yield_frame();
    }
}

void m68k_rte() {
    BoardRuntime& r = board_runtime;
    if (r.irq_depth > 0) r.status_register = r.sr_stack[r.irq_depth - 1];
}
