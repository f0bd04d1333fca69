// The access and charge helpers of the translated routines of the game, in namespace `rt`.
//
// A routine file includes this header, board/m68k.h (which it brings) and the headers of the
// subsystems whose names it uses; it defines no helpers of its own. Write
// `using namespace rt;` (or `using rt::charge;` and the like) at the top of the file, or name
// the helpers as `rt::read16(...)`.
//
// - charge(n): a plain instruction (or run of instructions) of n cycles, after its bus
//   accesses; the frame-end test lies in its last bus cycle.
// - charge_without_check(n): cycles charged with no frame-end test, for the first steps of a
//   read-modify-write whose last step is charged with `charge`.
// - read8/16/32, write8/16/32: access at a computed address, work RAM directly and anything
//   else through the bus; word and long accesses take the even address, as the bus does.
// - data8/16/32: ROM data (program ROM or work RAM) at a computed address, byte by byte.
// - store_byte/word/long(address, #imm): a move of an immediate (or a clear) to an absolute
//   long address, 20, 20 and 28 cycles; the immediate is an Imm8/16/32, known when the program
//   is compiled (taken by value, as every helper takes one). store_byte_reg/word_reg/long_reg
//   (address, value): a value computed at run time, moved from a data register, 16, 16 and 20
//   cycles.
// - set_low_word, set_low_byte: a register with its low word or low byte replaced, as a
//   .w or .b move into a data register leaves it.
// - Branch conditions after `cmp b,a` (a - b): signed lt/le/gt/ge (N xor V, with Z for le and
//   gt), unsigned lo/ls/hi/hs (C, with Z for ls and hi), and mi/pl (the sign of a - b alone),
//   each for byte, word and long operands: lt_w(a, b) is what blt takes after cmp.w b,a.
// - divu(d, s, ea), mulu(a, b, ea): DIVU and MULU with their data-dependent times; `ea` is the
//   time of the source operand's addressing (0 for a data register, 4 for an immediate word).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility> // std::index_sequence

#include "board/condition_codes.h"
#include "board/m68k.h"

namespace rt {

inline void charge(uint32_t n) { cycle_charge_plain(n); }

// An immediate operand (#imm): a value written into the instruction, so known when the
// program is compiled. The immediate forms take one and choose their form from it then (addq /
// subq for 1..8, else addi / subi; moveq for -128..127); a value computed at run time goes
// through a register form. Every helper and step takes its Imm by value (`Imm16 v`, never a
// reference), and the type lets a value into such a parameter only from a constant:
// - from an integer by conversion only (`put16(a0, field, 8)`, `Imm16 x = 8`, a constant
//   integer of any width, which is cut to the Imm's): the constructor is consteval, so a
//   run-time integer does not compile (nor a constexpr integer table at a run-time index).
//   Written construction from any integer type, `Imm16(4)`, `Imm16{4}`, `Imm16(4LL)`, is
//   deleted, so two written immediates cannot be chosen between at run time with `?:`; and
//   construction from a bool, a floating value or an enum is deleted in every form.
// - by copy of a const Imm (a constexpr variable, a table entry, a struct member, whatever a
//   `const Imm16&` or a pointer to one reaches): at compile time only, so an Imm read from a
//   constexpr table or std::array at a run-time index, a member of a struct chosen at run time,
//   `c ? a : b` of two constexpr Imms, the result of a function or lambda returning
//   `const Imm16&`, `*p` or `p[i]` of a pointer, or a `const Imm16&` bound at run time does not
//   compile when handed to a parameter.
// - not by move: the move constructors are deleted (from an Imm and from a const Imm), so
//   `std::move` of an Imm, const, constexpr or not, and a function that returns a parameter or
//   variable (`return v;`, `return c ? std::move(a) : std::move(b);`) do not compile; nor by
//   width conversion (`Imm16(imm8)` is deleted; a table entry of another width is handed on as
//   its integer, `s.value.value`); nor by assignment (deleted, and the members are const).
// A parameter itself is a non-const Imm, and a non-const Imm is copied at run time: that is
// how a helper hands its parameter on to the next. So the compiler does not refuse a choice at
// run time among non-const Imms (`c ? a : b` of two parameters; a variable or array of Imms,
// or of structs that hold them, defined neither const nor constexpr; a mutable lambda's
// capture), nor an Imm made fresh in a function or lambda that returns one by value
// (`Imm16 pick(bool c) { if (c) return 4; return 8; }`). None is written in the tree; a
// function or lambda returning an Imm (other than a consteval one, whose result is a constant)
// is the timing check's to refuse (scripts/check_charge_timing.py). The operand lives in a
// namespace of its own, so that a call with one finds no helper by argument-dependent lookup in
// place of a family's own step of the same name.
namespace operand {
// The integer types an immediate is converted from: any but bool.
template <typename V>
concept Integer = std::is_integral_v<V> && !std::is_same_v<V, bool>;
// The same types, for the deleted written construction: more constrained, so it wins over the
// conversion wherever both are candidates (direct and list initialisation).
template <typename V>
concept WrittenInteger = Integer<V> && std::is_integral_v<V>;

template <typename T>
struct Imm {
    const T value;
    const bool quick; // addq / subq #1..8 (the quick forms have no #0)
    const bool moveq; // moveq #-128..127 loads it into a data register
    template <Integer V>
    consteval Imm(V v)
        : value(T(v)), quick(is_quick(static_cast<long long>(v))),
          moveq(static_cast<long long>(v) >= -128 && static_cast<long long>(v) <= 127) {}
    // Written construction from an integer: refused (an immediate is converted, never built).
    template <WrittenInteger V>
    explicit Imm(V) = delete;
    // A bool, a floating value or an enum is no immediate.
    template <typename V>
        requires std::is_same_v<V, bool> || std::is_floating_point_v<V> || std::is_enum_v<V>
    Imm(V) = delete;
    // A copy of a const Imm: at compile time only.
    consteval Imm(const Imm& o) : value(o.value), quick(o.quick), moveq(o.moveq) {}
    // A copy of a non-const Imm (a parameter handed on): at run time too.
    constexpr Imm(Imm& o) : value(o.value), quick(o.quick), moveq(o.moveq) {}
    Imm(Imm&&) = delete;
    Imm(const Imm&&) = delete;
    // An immediate of another width: refused.
    template <typename U>
    Imm(const Imm<U>&) = delete;
    Imm& operator=(const Imm&) = delete;

private:
    static consteval bool is_quick(long long v) { return v != 0 && v >= -8 && v <= 8; }
};
} // namespace operand
using Imm8 = operand::Imm<uint8_t>;
using Imm16 = operand::Imm<uint16_t>;
using Imm32 = operand::Imm<uint32_t>;

// An unrolled run over a constexpr table of immediates: step.template operator()<I>() for I = 0
// to N - 1, in order, each pass a call of its own made when the program is compiled, so that
// `table[I]` is a constant and each pass keeps its own immediate form (the board's code writes
// such a run out instruction by instruction). Write the step as `[]<size_t I>() { ... }`.
template <size_t N, typename Step> constexpr void unrolled(Step step) {
    [&]<size_t... I>(std::index_sequence<I...>) {
        (step.template operator()<I>(), ...);
    }(std::make_index_sequence<N>{});
}

// Calls, jumps and returns that board/m68k.h has no helper for, charged on their own as the
// branch helpers are: JSR (An) 16 (checked at 12), JSR (d8,PC,Xn) 22 (at 18), JMP (An) 8 (at
// 4), JMP (d8,PC,Xn) 14 (at 10), JMP (xxx).L 12 (at 8), RTE 20 (at 16).
inline void charge_jsr_ind() { cycle_charge_fixed(16, 12); } // jsr (a0)
inline void charge_jsr_pc_index() { cycle_charge_fixed(22, 18); } // jsr 2(pc,d0.w)
inline void charge_jmp_ind() { cycle_charge_fixed(8, 4); } // jmp (a0)
inline void charge_jmp_pc_index() { cycle_charge_fixed(14, 10); } // jmp 2(pc,d0.w)
inline void charge_jmp_abs_l() { cycle_charge_fixed(12, 8); } // jmp label.l
inline void charge_rte() { cycle_charge_fixed(20, 16); } // rte

// A read-modify-write of a word that the vertical blank also changes (a credit word: read,
// change, write back) charges its first instructions with this and the last one with
// `charge`, so the vertical blank runs before or after the whole sequence and never between
// its read and its write; the total stays the same.
inline void charge_without_check(uint32_t n) {
    board_runtime.cycle_counter += n;
    board_runtime.wait_cycles = 0;
}

inline uint8_t read8(uint32_t a) { return m68k_read8(a); }
inline uint16_t read16(uint32_t a) { return m68k_read16(a); }
inline uint32_t read32(uint32_t a) { return m68k_read32(a); }
inline void write8(uint32_t a, uint8_t v) { m68k_write8(a, v); }
inline void write16(uint32_t a, uint16_t v) { m68k_write16(a, v); }
inline void write32(uint32_t a, uint32_t v) { m68k_write32(a, v); }

inline uint8_t data8(uint32_t a) { return *m68k_data_pointer(a & 0xFFFFFF); }
inline uint16_t data16(uint32_t a) { return m68k_data_read16(a & 0xFFFFFF); }
inline uint32_t data32(uint32_t a) { return m68k_data_read32(a & 0xFFFFFF); }

// MOVE.B / MOVE.W #imm or CLR.B / CLR.W to an absolute long address: 20 cycles.
inline void store_byte(uint32_t address, Imm8 value) {
    m68k_write8(address, value.value);
    cycle_charge_plain(20); // move.b #imm,(xxx).l
}
inline void store_word(uint32_t address, Imm16 value) {
    m68k_write16(address, value.value);
    cycle_charge_plain(20); // move.w #imm,(xxx).l
}
// MOVE.L #imm / CLR.L to an absolute long address: 28 cycles.
inline void store_long(uint32_t address, Imm32 value) {
    m68k_write32(address, value.value);
    cycle_charge_plain(28); // move.l #imm,(xxx).l
}
// MOVE.B / MOVE.W Dn to an absolute long address: 16 cycles; MOVE.L Dn: 20.
inline void store_byte_reg(uint32_t address, uint8_t value) {
    m68k_write8(address, value);
    cycle_charge_plain(16); // move.b d0,(xxx).l
}
inline void store_word_reg(uint32_t address, uint16_t value) {
    m68k_write16(address, value);
    cycle_charge_plain(16); // move.w d0,(xxx).l
}
inline void store_long_reg(uint32_t address, uint32_t value) {
    m68k_write32(address, value);
    cycle_charge_plain(20); // move.l d0,(xxx).l
}

// Branch conditions after cmp b,a, that is of a - b. The signed ones compare the two values as
// signed numbers, which is what N xor V gives also when the subtraction overflows; mi and pl
// test only the sign of the difference and differ from lt and ge exactly then.
inline bool lt_b(uint32_t a, uint32_t b) { return int8_t(a) < int8_t(b); }
inline bool lt_w(uint32_t a, uint32_t b) { return int16_t(a) < int16_t(b); }
inline bool lt_l(uint32_t a, uint32_t b) { return int32_t(a) < int32_t(b); }
inline bool le_b(uint32_t a, uint32_t b) { return int8_t(a) <= int8_t(b); }
inline bool le_w(uint32_t a, uint32_t b) { return int16_t(a) <= int16_t(b); }
inline bool le_l(uint32_t a, uint32_t b) { return int32_t(a) <= int32_t(b); }
inline bool gt_b(uint32_t a, uint32_t b) { return int8_t(a) > int8_t(b); }
inline bool gt_w(uint32_t a, uint32_t b) { return int16_t(a) > int16_t(b); }
inline bool gt_l(uint32_t a, uint32_t b) { return int32_t(a) > int32_t(b); }
inline bool ge_b(uint32_t a, uint32_t b) { return int8_t(a) >= int8_t(b); }
inline bool ge_w(uint32_t a, uint32_t b) { return int16_t(a) >= int16_t(b); }
inline bool ge_l(uint32_t a, uint32_t b) { return int32_t(a) >= int32_t(b); }
inline bool lo_b(uint32_t a, uint32_t b) { return uint8_t(a) < uint8_t(b); }
inline bool lo_w(uint32_t a, uint32_t b) { return uint16_t(a) < uint16_t(b); }
inline bool lo_l(uint32_t a, uint32_t b) { return a < b; }
inline bool ls_b(uint32_t a, uint32_t b) { return uint8_t(a) <= uint8_t(b); }
inline bool ls_w(uint32_t a, uint32_t b) { return uint16_t(a) <= uint16_t(b); }
inline bool ls_l(uint32_t a, uint32_t b) { return a <= b; }
inline bool hi_b(uint32_t a, uint32_t b) { return uint8_t(a) > uint8_t(b); }
inline bool hi_w(uint32_t a, uint32_t b) { return uint16_t(a) > uint16_t(b); }
inline bool hi_l(uint32_t a, uint32_t b) { return a > b; }
inline bool hs_b(uint32_t a, uint32_t b) { return uint8_t(a) >= uint8_t(b); }
inline bool hs_w(uint32_t a, uint32_t b) { return uint16_t(a) >= uint16_t(b); }
inline bool hs_l(uint32_t a, uint32_t b) { return a >= b; }
inline bool mi_b(uint32_t a, uint32_t b) { return ((a - b) & 0x80u) != 0; }
inline bool mi_w(uint32_t a, uint32_t b) { return ((a - b) & 0x8000u) != 0; }
inline bool mi_l(uint32_t a, uint32_t b) { return ((a - b) & 0x80000000u) != 0; }
inline bool pl_b(uint32_t a, uint32_t b) { return !mi_b(a, b); }
inline bool pl_w(uint32_t a, uint32_t b) { return !mi_w(a, b); }
inline bool pl_l(uint32_t a, uint32_t b) { return !mi_l(a, b); }

// DIVU time without the source's addressing: 10 when the quotient does not fit in 16 bits;
// otherwise 2t, where t starts at 38 and each of 15 steps of the shift-and-subtract adds 0 (a
// one bit shifted out), 1 (the divisor fits) or 2 (it does not).
inline uint32_t divu_cycles(uint32_t dividend, uint16_t divisor) {
    if (divisor == 0 || dividend / divisor > 0xFFFF) return 10;
    uint32_t t = 38;
    uint64_t r = dividend;
    const uint64_t shifted = uint64_t(divisor) << 16;
    for (int i = 0; i < 15; ++i) {
        bool out = (r & 0x80000000u) != 0;
        r = (r << 1) & 0xFFFFFFFFu;
        if (out) {
            r -= shifted;
        } else if (r >= shifted) {
            r -= shifted;
            t += 1;
        } else {
            t += 2;
        }
    }
    return 2 * t;
}

// MULU time without the source's addressing: 38 plus 2 for every set bit of the source.
inline uint32_t mulu_cycles(uint16_t source) {
    return 38 + 2 * uint32_t(__builtin_popcount(source));
}

// DIVU <ea>,Dn: divides d by s; the quotient goes to the low word and the remainder to the high
// word. A quotient that does not fit leaves d as it was (V set): returns false then. Charged as
// a variable-time instruction. Callers rule out a divisor of 0 before (the 68000 traps on it);
// one that reaches here is taken as an overflow.
inline bool divu(uint32_t& d, uint16_t s, uint32_t ea = 0) {
    uint32_t total = ea + divu_cycles(d, s);
    bool fits = s != 0 && d / s <= 0xFFFF;
    if (fits) d = (d % s) << 16 | (d / s);
    cycle_add_extra(total - 4);
    cycle_charge(4, 0, 0);
    return fits;
}

// MULU <ea>,Dn: the unsigned 16 x 16 -> 32-bit product of the low words a (the destination)
// and b (the source), charged as a variable-time instruction.
inline uint32_t mulu(uint16_t a, uint16_t b, uint32_t ea = 0) {
    cycle_add_extra(ea + mulu_cycles(b) - 4);
    cycle_charge(4, 0, 0);
    return uint32_t(a) * b;
}

// A shift or rotate of a data register by a count held in a register (asl / asr / lsl / lsr /
// rol / ror / roxl / roxr dx,dy): 6 + 2n cycles for .b and .w, 8 + 2n for .l, where n is the
// count modulo 64.
inline void charge_shift_w(uint32_t count) { charge(6 + 2 * (count & 63)); }
inline void charge_shift_l(uint32_t count) { charge(8 + 2 * (count & 63)); }

inline uint32_t set_low_word(uint32_t r, uint32_t w) { return (r & 0xFFFF0000u) | (w & 0xFFFF); }
inline uint32_t set_low_byte(uint32_t r, uint32_t b) { return (r & 0xFFFFFF00u) | (b & 0xFF); }

} // namespace rt
