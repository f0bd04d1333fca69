// The one header every translated routine of the main program includes: the runtime and
// board records, the cycle charges, work RAM and ROM access, the bus and the runtime's
// entry points. Nothing else is needed to write a routine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "board/registry.h"

struct Task;

// ---------------------------------------------------------------------------------------------
// Runtime record: the 68000's clock, status register and interrupt nesting, and the game task.
// ---------------------------------------------------------------------------------------------

struct BoardRuntime {
    uint64_t cycle_counter; // main-CPU cycles since the last runtime reset; 34 after a reset
    uint64_t deadline;      // first cycle of the next board frame
    uint32_t wait_cycles;   // pending variable cycles of the instruction being charged
    uint16_t status_register; // only the bits under 0xA700: trace, supervisor, interrupt mask
    uint16_t sr_stack[16];    // saved SRs of the interrupts in progress
    uint32_t irq_depth;       // interrupts in progress, 0-16
    uint32_t irq_serial;      // interrupts taken since the last reset
    uint64_t eclock_next;     // cycle of the next E-clock edge used by the acknowledge
    void (*irq_hook)(uint32_t serial, uint64_t cycle); // called at each interrupt acknowledge
    bool task_started;
    bool reset_requested;
    Task* main_task;
    Task* game_task;
};

extern BoardRuntime board_runtime;

// ---------------------------------------------------------------------------------------------
// Board record: memory, chip control words, input words and the frame's interrupt state.
// Video memory is kept in 68000 byte order; control words in host order.
// ---------------------------------------------------------------------------------------------

struct BoardState {
    uint8_t work_ram_image[0x10000]; // both work RAM windows, byte-reversed
    uint8_t text_tilemap[0x1000];    // 0x200000, layer 1
    uint8_t layer2_tilemap[0x800];   // 0x202000
    uint8_t layer3_tilemap[0x800];   // 0x208000
    uint8_t layer4_tilemap[0x800];   // 0x20A000
    uint8_t text_scroll_ram[0x800];  // 0x204000
    uint8_t layer2_scroll_ram[0x800]; // 0x206000
    uint8_t layer3_scroll_ram[0x800]; // 0x20C000
    uint8_t layer4_scroll_ram[0x800]; // 0x20E000
    uint16_t video_ctrl_a[8];        // 0x300000-0x30000E
    uint16_t video_ctrl_b[8];        // 0x310000-0x31000E
    uint8_t sprite_list_a[0x800];    // 0x340000
    uint8_t sprite_list_b[0x800];    // 0x360000
    uint8_t sprite_latched_a[0x800]; // latched by a write to 0x350000
    uint8_t sprite_latched_b[0x800]; // latched by a write to 0x370000
    uint8_t palette_ram[0x2000];     // 0x380000, 2048 entries of 4 bytes
    uint8_t palette_dirty[2048];     // entry written since the last commit
    uint32_t palette_colours[2048];  // committed colours, 0x00RRGGBB
    uint16_t priority_ctrl;          // word last written to 0x320000
    uint16_t inputs_word;            // power-on 0xFFFF
    uint16_t system_word;            // power-on 0x0007
    uint16_t dsw_word;               // power-on 0x7FFF
    uint16_t dsw3_word;              // power-on 0x00FF
    bool irq_pending;                // the vertical-blank interrupt waits to be taken
    uint64_t board_frame_number;     // frames since the last board reset
    uint64_t vblank_phase_end_cycle; // end of the vertical-blank phase of the current frame
    const uint8_t* program_rom;      // the 1 MB program region, big-endian
    uint64_t (*bus_clock)();         // current bus cycle
    void (*sound_command_hook)(uint8_t command, uint64_t cycle);
};

extern BoardState board_state;

constexpr uint32_t program_rom_size = 0x100000;

// ---------------------------------------------------------------------------------------------
// Timing: frames and the cycle charges.
// ---------------------------------------------------------------------------------------------

// First cycle of board frame n, exact.
uint64_t frame_start_cycle(uint64_t n);
// End of the vertical-blank phase of board frame n, 529 microseconds after its start.
uint64_t vblank_phase_end(uint64_t n);

// Out of line: yields once per frame end the check cycle passed, then takes interrupts.
void m68k_check_deadline(uint64_t check);

// A fixed-time instruction of n cycles whose frame-end test lies k cycles in. Call it after
// the instruction's bus accesses.
inline void cycle_charge_fixed(uint32_t n, uint32_t k) {
    uint64_t check = board_runtime.cycle_counter - board_runtime.wait_cycles + k;
    board_runtime.cycle_counter += n;
    board_runtime.wait_cycles = 0;
    if (check >= board_runtime.deadline) m68k_check_deadline(check);
}

// The data-dependent part x of a variable-time instruction, added before its charge.
inline void cycle_add_extra(uint32_t x) {
    board_runtime.cycle_counter += x;
    board_runtime.wait_cycles += x;
}

// A variable-time instruction of base n cycles, after cycle_add_extra.
inline void cycle_charge(uint32_t n, uint32_t k_plain, uint32_t k_extra) {
    uint32_t w = board_runtime.wait_cycles;
    uint64_t base = board_runtime.cycle_counter - w;
    uint64_t check = base + (w ? k_extra + w : k_plain);
    board_runtime.cycle_counter += n;
    board_runtime.wait_cycles = 0;
    if (check >= board_runtime.deadline) m68k_check_deadline(check);
}

// RTS: 16 cycles, checked at 12.
inline void cycle_charge_return() { cycle_charge_fixed(16, 12); } // rts

// Bcc.S: 10 taken (check at 6), 8 not taken (check at 0). Returns `taken`. Routines name the
// branch instead (beq_s and the others below).
inline bool charge_branch_byte(bool taken) {
    if (taken) cycle_add_extra(2);
    cycle_charge(8, 0, 4);
    return taken;
}

// Bcc.W: 10 taken (check at 6), 12 not taken (check at 8). Returns `taken`.
inline bool charge_branch_word(bool taken) {
    if (!taken) cycle_add_extra(2);
    cycle_charge(10, 6, 6);
    return taken;
}

// The conditional branches, each named by its mnemonic: Bcc.S (bxx_s, 10 taken, 8 not) and
// Bcc.W (bxx_w, 10 taken, 12 not). The argument is the branch's own condition as the code
// computes it from the flags' operands, true when the branch is taken, and each returns it, so
// the path the code takes and the time charged for it are one value: `if (beq_s(d0 == 0))` after
// tst, `bne_s(test)` after btst, `bcc_s(rt::hs_b(d0, 8))` after cmpi.b #8,d0, `blt_s(rt::lt_w(a,
// b))` after cmp.w b,a. scripts/check_charge_timing.py reads each argument against its
// mnemonic (an eq branch takes an `==` or a `!`, a cs branch a `<` or a lo_ test, and so on).
[[nodiscard]] inline bool beq_s(bool taken) { return charge_branch_byte(taken); }
[[nodiscard]] inline bool bne_s(bool taken) { return charge_branch_byte(taken); }
[[nodiscard]] inline bool bcs_s(bool taken) { return charge_branch_byte(taken); }
[[nodiscard]] inline bool bcc_s(bool taken) { return charge_branch_byte(taken); }
[[nodiscard]] inline bool bhi_s(bool taken) { return charge_branch_byte(taken); }
[[nodiscard]] inline bool bls_s(bool taken) { return charge_branch_byte(taken); }
[[nodiscard]] inline bool bge_s(bool taken) { return charge_branch_byte(taken); }
[[nodiscard]] inline bool blt_s(bool taken) { return charge_branch_byte(taken); }
[[nodiscard]] inline bool bgt_s(bool taken) { return charge_branch_byte(taken); }
[[nodiscard]] inline bool ble_s(bool taken) { return charge_branch_byte(taken); }
[[nodiscard]] inline bool bmi_s(bool taken) { return charge_branch_byte(taken); }
[[nodiscard]] inline bool bpl_s(bool taken) { return charge_branch_byte(taken); }
[[nodiscard]] inline bool bvs_s(bool taken) { return charge_branch_byte(taken); }
[[nodiscard]] inline bool bvc_s(bool taken) { return charge_branch_byte(taken); }
[[nodiscard]] inline bool beq_w(bool taken) { return charge_branch_word(taken); }
[[nodiscard]] inline bool bne_w(bool taken) { return charge_branch_word(taken); }
[[nodiscard]] inline bool bcs_w(bool taken) { return charge_branch_word(taken); }
[[nodiscard]] inline bool bcc_w(bool taken) { return charge_branch_word(taken); }
[[nodiscard]] inline bool bhi_w(bool taken) { return charge_branch_word(taken); }
[[nodiscard]] inline bool bls_w(bool taken) { return charge_branch_word(taken); }
[[nodiscard]] inline bool bge_w(bool taken) { return charge_branch_word(taken); }
[[nodiscard]] inline bool blt_w(bool taken) { return charge_branch_word(taken); }
[[nodiscard]] inline bool bgt_w(bool taken) { return charge_branch_word(taken); }
[[nodiscard]] inline bool ble_w(bool taken) { return charge_branch_word(taken); }
[[nodiscard]] inline bool bmi_w(bool taken) { return charge_branch_word(taken); }
[[nodiscard]] inline bool bpl_w(bool taken) { return charge_branch_word(taken); }
[[nodiscard]] inline bool bvs_w(bool taken) { return charge_branch_word(taken); }
[[nodiscard]] inline bool bvc_w(bool taken) { return charge_branch_word(taken); }

// Scc to a data register: 6 cycles when the condition holds and the byte is set, 4 when it is
// cleared. The argument is the condition as the code computes it, and is returned. (Scc to
// memory takes one time either way, a plain charge.)
[[nodiscard]]
inline bool scc_d(bool set) { cycle_charge_fixed(set ? 6 : 4, set ? 2 : 0); return set; }

// DBcc: 10 while looping (check at 6), 14 when the count runs out (check at 10).
// Steps the low word of the counter when the condition is false; returns true while looping.
[[nodiscard]] inline bool charge_dbcc(uint32_t& counter, bool condition = false) {
    if (condition) { // condition true: falls through without counting, 12 cycles
        cycle_add_extra(2);
        cycle_charge(10, 6, 6);
        return false;
    }
    uint16_t low = static_cast<uint16_t>(counter) - 1;
    counter = (counter & 0xFFFF0000u) | low;
    if (low == 0xFFFF) {
        cycle_add_extra(4);
        cycle_charge(10, 6, 6);
        return false;
    }
    cycle_charge(10, 6, 6);
    return true;
}

// Common call forms, charged by the caller before it calls.
inline void charge_bsr_w() { cycle_charge_fixed(18, 14); } // bsr.w label
inline void charge_bsr_s() { cycle_charge_fixed(18, 14); } // bsr.s label
inline void charge_jsr_abs_l() { cycle_charge_fixed(20, 16); } // jsr label.l
inline void charge_bra() { cycle_charge_fixed(10, 6); } // bra.s label

// The most common form: an instruction of n cycles whose last bus cycle ends it (check at n - 4).
inline void cycle_charge_plain(uint32_t n) { cycle_charge_fixed(n, n > 4 ? n - 4 : 0); }

// The cycle of the bus access being made: 8 cycles into the accessing instruction.
inline uint64_t m68k_bus_time() {
    return board_runtime.cycle_counter - board_runtime.wait_cycles + 8;
}

// ---------------------------------------------------------------------------------------------
// Work RAM: 0xFEC000-0xFF3FFF and 0xFF8000-0xFFFFFF, byte-reversed in work_ram_image.
// The direct accessors serve accesses that lie wholly inside one window; anything else goes
// through the bus.
// ---------------------------------------------------------------------------------------------

// True when [address, address + size) lies wholly inside one work RAM window.
inline bool work_ram_contains(uint32_t address, uint32_t size) {
    address &= 0xFFFFFF;
    uint64_t end = uint64_t(address) + size;
    return (address >= 0xFEC000 && end <= 0xFF4000) || (address >= 0xFF8000 && end <= 0x1000000);
}

// Folded offset A' of a work RAM address: 0x0000-0x7FFF low window, 0x8000-0xFFFF high.
inline uint32_t work_ram_offset(uint32_t address) {
    address &= 0xFFFFFF;
    return address >= 0xFF8000 ? address - 0xFF0000 : address - 0xFEC000;
}

// The bus's own answer where an access is not wholly inside one window (board/bus.cpp).
uint16_t bus_read16(uint32_t address, uint16_t mask = 0xFFFF);
void bus_write16(uint32_t address, uint16_t value, uint16_t mask = 0xFFFF);
uint8_t bus_read8(uint32_t address);
uint32_t bus_read32(uint32_t address);
void bus_write32(uint32_t address, uint32_t value);
// A byte write: a word write at the even address with the byte in both halves.
inline void bus_write8(uint32_t address, uint8_t value) {
    bus_write16(address & ~1u, uint16_t(value << 8 | value), (address & 1) ? 0x00FF : 0xFF00);
}

// The image bytes of an access wholly inside one window, for callers that have tested it.
inline uint8_t* work_ram_at(uint32_t address, uint32_t size) {
    return &board_state.work_ram_image[0x10000 - size - work_ram_offset(address)];
}

// The direct accessors: the image when the access lies wholly inside one window; anything
// else (the gap 0xFF4000-0xFF7FFF, an address below 0xFEC000, an access straddling a window's
// edge) goes through the bus as the 68000's 24-bit address, as on the board. A word or long
// access takes the even address, in the image as on the bus.
inline uint8_t ram_read8(uint32_t address) {
    if (!work_ram_contains(address, 1)) [[unlikely]]
        return bus_read8(address & 0xFFFFFF);
    return *work_ram_at(address, 1);
}
inline uint16_t ram_read16(uint32_t address) {
    address &= ~1u;
    if (!work_ram_contains(address, 2)) [[unlikely]]
        return bus_read16(address & 0xFFFFFF);
    uint16_t v;
    memcpy(&v, work_ram_at(address, 2), 2);
    return v;
}
inline uint32_t ram_read32(uint32_t address) {
    address &= ~1u;
    if (!work_ram_contains(address, 4)) [[unlikely]]
        return bus_read32(address & 0xFFFFFF);
    uint32_t v;
    memcpy(&v, work_ram_at(address, 4), 4);
    return v;
}
inline void ram_write8(uint32_t address, uint8_t value) {
    if (!work_ram_contains(address, 1)) [[unlikely]]
        return bus_write8(address & 0xFFFFFF, value);
    *work_ram_at(address, 1) = value;
}
inline void ram_write16(uint32_t address, uint16_t value) {
    address &= ~1u;
    if (!work_ram_contains(address, 2)) [[unlikely]]
        return bus_write16(address & 0xFFFFFF, value);
    memcpy(work_ram_at(address, 2), &value, 2);
}
inline void ram_write32(uint32_t address, uint32_t value) {
    address &= ~1u;
    if (!work_ram_contains(address, 4)) [[unlikely]]
        return bus_write32(address & 0xFFFFFF, value);
    memcpy(work_ram_at(address, 4), &value, 4);
}

// The host reads game variables through the same rule; 0 outside work RAM.
inline uint16_t host_read_ram16(uint32_t address) {
    return work_ram_contains(address, 2) ? ram_read16(address) : 0;
}

// ---------------------------------------------------------------------------------------------
// Program ROM constants, read big-endian from the program region (no charge of their own).
// ---------------------------------------------------------------------------------------------

inline uint8_t rom_read8(uint32_t address) {
    return board_state.program_rom[address & (program_rom_size - 1)];
}
inline uint16_t rom_read16(uint32_t address) {
    const uint8_t* p = board_state.program_rom + (address & (program_rom_size - 2));
    return uint16_t(p[0] << 8 | p[1]);
}
inline uint32_t rom_read32(uint32_t address) {
    return uint32_t(rom_read16(address)) << 16 | rom_read16(address + 2);
}

// ---------------------------------------------------------------------------------------------
// The bus: every address outside work RAM.
// ---------------------------------------------------------------------------------------------

// The ports of the I/O window and the control addresses of the board.
constexpr uint32_t system_port = 0xFF404C;        // word read: system inputs, bit 3 vertical blank
constexpr uint32_t sound_command_port = 0xFF4260; // word write: low byte to the sound board
constexpr uint32_t inputs_port = 0xFF4582;        // word read: the INPUTS word
constexpr uint32_t dip_port = 0xFF4672;           // word read: DIP banks 1 and 2
constexpr uint32_t dsw3_port = 0x320000;      // word: DIP bank 3 on read, priority control on write
constexpr uint32_t irq_ack = 0x320004;        // word write: acknowledges the interrupt
constexpr uint32_t sprite_latch_a = 0x350000; // word write: latches sprite list A
constexpr uint32_t sprite_latch_b = 0x370000; // word write: latches sprite list B
constexpr uint32_t palette_commit = 0x390008; // word write: commits the palette RAM
constexpr uint32_t sprite_build_mark = 0x320002; // word write: 0 before a sprite build, 3 after
constexpr uint32_t layer_ctrl_a0 = 0x30000A; // word: control byte 0 of layers 1 and 2
constexpr uint32_t layer_ctrl_b0 = 0x31000A; // word: control byte 0 of layers 3 and 4
constexpr uint32_t layer_ctrl_b1 = 0x31000C; // word: control byte 1 of layers 3 and 4
constexpr uint32_t layer_ctrl_a2 = 0x30000E; // word: control byte 2 of layers 1 and 2 (tile bank)
constexpr uint32_t layer_ctrl_b2 = 0x31000E; // word: control byte 2 of layers 3 and 4 (tile bank)

// Video memory as the game addresses it (the text layer's tilemap is text::text_tilemap).
constexpr uint32_t layer2_tilemap = 0x202000;    // 0x800 bytes of tile words
constexpr uint32_t layer3_tilemap = 0x208000;    // 0x800 bytes of tile words
constexpr uint32_t layer4_tilemap = 0x20A000;    // 0x800 bytes of tile words
constexpr uint32_t text_scroll_ram = 0x204000;   // 0x800 bytes: row scroll, column scroll at +0x400
constexpr uint32_t layer2_scroll_ram = 0x206000; // 0x800 bytes: row scroll, column scroll at +0x400
constexpr uint32_t layer3_scroll_ram = 0x20C000; // 0x800 bytes: row scroll, column scroll at +0x400
constexpr uint32_t layer4_scroll_ram = 0x20E000; // 0x800 bytes: row scroll, column scroll at +0x400
constexpr uint32_t sprite_list_a = 0x340000;     // 0x800 bytes, 8-byte entries
constexpr uint32_t sprite_list_b = 0x360000;     // 0x800 bytes, 8-byte entries
constexpr uint32_t palette_ram = 0x380000;       // 2048 entries of 4 bytes

// Access at a computed address: work RAM directly when the access lies wholly inside one
// window, otherwise through the bus.
inline uint8_t m68k_read8(uint32_t a) {
    return work_ram_contains(a, 1) ? ram_read8(a) : bus_read8(a & 0xFFFFFF);
}
inline uint16_t m68k_read16(uint32_t a) {
    a &= 0xFFFFFE; // word and long accesses use the even address, in RAM as on the bus
    return work_ram_contains(a, 2) ? ram_read16(a) : bus_read16(a & 0xFFFFFF);
}
inline uint32_t m68k_read32(uint32_t a) {
    a &= 0xFFFFFE;
    return work_ram_contains(a, 4) ? ram_read32(a) : bus_read32(a & 0xFFFFFF);
}
inline void m68k_write8(uint32_t a, uint8_t v) {
    if (work_ram_contains(a, 1)) ram_write8(a, v);
    else bus_write8(a & 0xFFFFFF, v);
}
inline void m68k_write16(uint32_t a, uint16_t v) {
    a &= 0xFFFFFE;
    if (work_ram_contains(a, 2)) ram_write16(a, v);
    else bus_write16(a & 0xFFFFFF, v);
}
inline void m68k_write32(uint32_t a, uint32_t v) {
    a &= 0xFFFFFE;
    if (work_ram_contains(a, 4)) ram_write32(a, v);
    else bus_write32(a & 0xFFFFFF, v);
}

// 68000 sign extensions (EXT.W / EXT.L and address-register word loads).
inline uint32_t sign_extend8(uint32_t v) { return uint32_t(int32_t(int8_t(uint8_t(v)))); }
inline uint32_t sign_extend16(uint32_t v) { return uint32_t(int32_t(int16_t(uint16_t(v)))); }
// An address plus an index register's word, sign-extended as adda.w Dn,An and (An,Dn.w) add it:
// a word of 0x8000 or more reaches below the base. The sum is an address on the 24-bit bus.
inline uint32_t word_indexed(uint32_t base, uint32_t index) {
    return (base + sign_extend16(index)) & 0xFFFFFF;
}

// The byte at a computed address in program ROM or work RAM; any other address stops the
// program. Consecutive 68000 bytes are not consecutive in the image: fetch each byte alone.
const uint8_t* m68k_data_pointer(uint32_t address);
// Word and long reads through m68k_data_pointer, byte by byte.
uint16_t m68k_data_read16(uint32_t address);
uint32_t m68k_data_read32(uint32_t address);

// ---------------------------------------------------------------------------------------------
// Status register, interrupts and STOP.
// ---------------------------------------------------------------------------------------------

inline uint16_t m68k_read_sr() { return board_runtime.status_register; }
inline void m68k_write_sr(uint16_t value) { board_runtime.status_register = value & 0xA700; }
void m68k_dispatch_interrupts();
void m68k_stop(uint16_t immediate);
void m68k_rte();

// ---------------------------------------------------------------------------------------------
// Runtime entry points.
// ---------------------------------------------------------------------------------------------

// The frame-end switch to the host, and the start of the next frame on resume.
void m68k_yield_frame();
// Called at every turn of the game's per-frame wait loop; changes nothing observable.
void m68k_idle_mark();
// The wait loop's turns that cannot change anything, taken at once: at a turn's start, with no
// interrupt the mask admits pending, every whole turn of `pass_cycles` cycles whose last
// frame-end check, `last_check` cycles into it, falls before the frame's end. Charges them and
// counts their marks; returns how many. The turn that reaches the frame's end runs as usual,
// so the frame ends at the same check and cycle. The caller knows the turns would repeat.
uint64_t m68k_idle_passes(uint32_t pass_cycles, uint32_t last_check);
// Fatal stop of the emulated program: prints the line and ends the process with exit code 3.
[[noreturn]] void m68k_fatal(const char* text, uint32_t address);
// Hands control over for good to `target`, run at the task entry with `regs`: the routines in
// progress are abandoned, so no native frames pile up. Only at interrupt depth 0.
[[noreturn]] void m68k_hand_over(M68kThunk target, const M68kRegs& regs);
