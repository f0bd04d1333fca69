// Helpers for writing the translated sound-program blocks.
//
// A block is one native routine per stretch of the sound program. It looks at `pc` and carries
// out instructions from there, one by one, until one of them leaves the block (a call, a
// return, a jump elsewhere) or the end-of-instruction step asks it to return (budget used up,
// interrupt taken). A `pc` that is not one of its instruction starts returns at once.
//
// The shape of a block:
//
//   void snd_example(SoundCpu* c) {
//       for (;;) {
//           switch (c->pc) {
//           SND_AT(0xF50B, 2) sound_steps::lda(c, 0xA0); SND_NEXT(0xF50D);   // LDA #$A0
//           ...
//           SND_RETURN(0xF512)                                        // RTS
//           default: return;
//           }
//       }
//   }
//
// Every case label is an instruction start; the dispatch tables are generated from them, and
// every address an instruction continues at (and so every address an interrupt or a return
// can come back to) is a case label of its block.
#pragma once

#include <cstdint>

#include "sound/board/h6280.h"

namespace sound_steps {

// The start of an instruction: its address, its documented cycle count (times the speed
// factor), and T cleared (the driver uses no T-flag forms).
inline void op(SoundCpu* c, uint16_t at, uint32_t cycles) {
    c->insn_pc = at;
    h6280_charge(c, cycles);
    c->p &= static_cast<uint8_t>(~h6280_flag_t);
}

inline bool flag(const SoundCpu* c, uint8_t f) { return (c->p & f) != 0; }
inline void set_flag(SoundCpu* c, uint8_t f, bool on) {
    c->p = static_cast<uint8_t>(on ? (c->p | f) : (c->p & ~f));
}

// ---------------------------------------------------------------------------------------------
// Memory
// ---------------------------------------------------------------------------------------------

inline uint32_t zp_physical(const SoundCpu* c, uint8_t zp) {
    return (static_cast<uint32_t>(c->mpr[1]) << 13) | zp;
}
inline uint8_t zp(SoundCpu* c, uint8_t a) { return h6280_read(c, zp_physical(c, a)); }
inline void zp_set(SoundCpu* c, uint8_t a, uint8_t v) { h6280_write(c, zp_physical(c, a), v); }
// Absolute and indexed accesses through the page registers.
inline uint8_t rd(SoundCpu* c, uint16_t logical) { return h6280_read_logical(c, logical); }
inline void wr(SoundCpu* c, uint16_t logical, uint8_t v) { h6280_write_logical(c, logical, v); }
// (zp),Y: the pointer at zp plus Y.
inline uint16_t indirect_y(SoundCpu* c, uint8_t zp_address) {
    return static_cast<uint16_t>(h6280_read_zp_pointer(c, zp_address) + c->y);
}

// ---------------------------------------------------------------------------------------------
// Registers and flags
// ---------------------------------------------------------------------------------------------

inline void nz(SoundCpu* c, uint8_t v) { h6280_set_nz(c, v); }
inline void lda(SoundCpu* c, uint8_t v) {
    c->a = v;
    nz(c, v);
}
inline void ldx(SoundCpu* c, uint8_t v) {
    c->x = v;
    nz(c, v);
}
inline void ldy(SoundCpu* c, uint8_t v) {
    c->y = v;
    nz(c, v);
}
// CMP, CPX, CPY: C = no borrow, N and Z from the difference.
inline void compare(SoundCpu* c, uint8_t reg, uint8_t m) {
    set_flag(c, h6280_flag_c, reg >= m);
    nz(c, static_cast<uint8_t>(reg - m));
}
inline uint8_t inc8(SoundCpu* c, uint8_t v) {
    v = static_cast<uint8_t>(v + 1);
    nz(c, v);
    return v;
}
inline uint8_t dec8(SoundCpu* c, uint8_t v) {
    v = static_cast<uint8_t>(v - 1);
    nz(c, v);
    return v;
}
inline void inc_zp(SoundCpu* c, uint8_t a) { zp_set(c, a, inc8(c, zp(c, a))); }
inline uint8_t asl(SoundCpu* c, uint8_t v) {
    set_flag(c, h6280_flag_c, v & 0x80);
    v = static_cast<uint8_t>(v << 1);
    nz(c, v);
    return v;
}
inline uint8_t lsr(SoundCpu* c, uint8_t v) {
    set_flag(c, h6280_flag_c, v & 0x01);
    v = static_cast<uint8_t>(v >> 1);
    nz(c, v);
    return v;
}
inline uint8_t rol(SoundCpu* c, uint8_t v) {
    uint8_t carry = flag(c, h6280_flag_c) ? 1 : 0;
    set_flag(c, h6280_flag_c, v & 0x80);
    v = static_cast<uint8_t>((v << 1) | carry);
    nz(c, v);
    return v;
}
inline uint8_t ror(SoundCpu* c, uint8_t v) {
    uint8_t carry = flag(c, h6280_flag_c) ? 0x80 : 0;
    set_flag(c, h6280_flag_c, v & 0x01);
    v = static_cast<uint8_t>((v >> 1) | carry);
    nz(c, v);
    return v;
}
// BIT: N and V from the operand, Z from A AND the operand.
inline void bit(SoundCpu* c, uint8_t m) {
    c->p = static_cast<uint8_t>((c->p & ~(h6280_flag_n | h6280_flag_v | h6280_flag_z)) |
                                (m & (h6280_flag_n | h6280_flag_v)) |
                                ((c->a & m) == 0 ? h6280_flag_z : 0));
}
// ADC and SBC on A (binary or decimal as D says).
inline void adc(SoundCpu* c, uint8_t m) { h6280_adc(c, m); }
inline void sbc(SoundCpu* c, uint8_t m) { h6280_sbc(c, m); }
inline void and_a(SoundCpu* c, uint8_t m) { h6280_and(c, m); }
inline void ora(SoundCpu* c, uint8_t m) { h6280_ora(c, m); }
inline void eor(SoundCpu* c, uint8_t m) { h6280_eor(c, m); }

// PLP: a restored I flag that comes clear lets a pending interrupt in one instruction later,
// as after CLI.
inline void plp(SoundCpu* c) {
    bool was_disabled = flag(c, h6280_flag_i);
    c->p = h6280_pull(c);
    if (was_disabled && !flag(c, h6280_flag_i)) h6280_arm_interrupt_check(c);
}

// TAI: alternate source (source, source + 1, source, ...), ascending destination.
inline void tai(SoundCpu* c, uint16_t source, uint16_t destination, uint32_t length) {
    for (uint32_t i = 0; i < length; ++i) {
        uint8_t v = rd(c, static_cast<uint16_t>(source + (i & 1)));
        wr(c, static_cast<uint16_t>(destination + i), v);
    }
}

// ---------------------------------------------------------------------------------------------
// Transfers of control that leave the block (the caller returns after them)
// ---------------------------------------------------------------------------------------------

// JSR (7 cycles) and BSR (8): push the address of the instruction's last byte, high byte first.
inline void call(SoundCpu* c, uint16_t at, uint32_t cycles, uint16_t last_byte, uint16_t target) {
    op(c, at, cycles);
    h6280_push(c, static_cast<uint8_t>(last_byte >> 8));
    h6280_push(c, static_cast<uint8_t>(last_byte));
    h6280_end_instruction(c, target);
}
inline void jsr(SoundCpu* c, uint16_t at, uint16_t target) {
    call(c, at, 7, static_cast<uint16_t>(at + 2), target);
}
inline void bsr(SoundCpu* c, uint16_t at, uint16_t target) {
    call(c, at, 8, static_cast<uint16_t>(at + 1), target);
}
inline void rts(SoundCpu* c, uint16_t at) {
    op(c, at, 7);
    uint16_t lo = h6280_pull(c);
    uint16_t hi = h6280_pull(c);
    h6280_end_instruction(c, static_cast<uint16_t>(((hi << 8) | lo) + 1));
}
inline void rti(SoundCpu* c, uint16_t at) {
    op(c, at, 7);
    h6280_rti(c);
    h6280_end_instruction(c, c->pc);
}
inline void jmp(SoundCpu* c, uint16_t at, uint16_t target) {
    op(c, at, 4);
    h6280_end_instruction(c, target);
}

// A routine that is not part of the driver (nothing can reach it in play): its entry returns at
// once (RTS).
inline void absent_return(SoundCpu* c, uint16_t entry) {
    if (c->pc == entry) rts(c, entry);
}

} // namespace sound_steps

// An instruction start inside a block's switch: `c` is the block's SoundCpu.
#define SND_AT(address, cycles)                                                                    \
    case address:                                                                                  \
        sound_steps::op(c, address, cycles);
// The end of an instruction that continues at `next` inside the block.
#define SND_NEXT(next)                                                                             \
    do {                                                                                           \
        if (h6280_end_instruction(c, static_cast<uint16_t>(next))) return;                         \
    } while (0);                                                                                   \
    continue
// A conditional branch (2 cycles, 4 when taken) to a target inside the block.
#define SND_BRANCH(address, condition, target, next)                                               \
    case address: {                                                                                \
        bool taken_ = (condition);                                                                 \
        sound_steps::op(c, address, taken_ ? 4 : 2);                                               \
        SND_NEXT(taken_ ? (target) : (next));                                                      \
    }
// BRA (4 cycles) to a target inside the block.
#define SND_BRA(address, target)                                                                   \
    SND_AT(address, 4)                                                                             \
    SND_NEXT(target);
// JSR and BSR to a routine outside the block.
#define SND_JSR(address, target)                                                                   \
    case address:                                                                                  \
        sound_steps::jsr(c, address, target);                                                      \
        return;
#define SND_BSR(address, target)                                                                   \
    case address:                                                                                  \
        sound_steps::bsr(c, address, target);                                                      \
        return;
#define SND_RETURN(address)                                                                        \
    case address:                                                                                  \
        sound_steps::rts(c, address);                                                              \
        return;
#define SND_RETURN_FROM_INTERRUPT(address)                                                         \
    case address:                                                                                  \
        sound_steps::rti(c, address);                                                              \
        return;
// JMP to an address outside the block.
#define SND_JMP(address, target)                                                                   \
    case address:                                                                                  \
        sound_steps::jmp(c, address, target);                                                      \
        return;
