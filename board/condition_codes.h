// The condition codes a test leaves for the branch after it, as values that only a branch, DBcc
// or Scc helper can read.
//
// A step that ends with a test and leaves the branch to its caller (btst, tst, cmp, a routine's
// Z word) returns one of these instead of a bool. The C++ cannot act on it with a plain `if`:
// it has no conversion to bool and no public member. Only the helpers named by a 68000
// mnemonic read it, and each reads the flag of its mnemonic:
// - eq/ne: Z; mi/pl: N; cs/cc: C; vs/vc: V;
// - hi/ls: C and Z; ge/lt: N and V; gt/le: N, V and Z.
// So `if (bne_s(test_bits(...)))` takes the branch when the bit is set, and a sign test handed to
// beq, or a Z word handed the wrong way round, takes the other path, which a test sees.
//
// Two kinds:
// - ZFlag: only Z is known (btst, a routine's Z word). The eq and ne helpers take it; any other
//   mnemonic does not compile.
// - Flags: N, Z, V and C as the instruction leaves them (tst, move, cmp, arithmetic). Every
//   mnemonic takes it.
//
// Producers: btst_flag and z_word (a ZFlag), tst_b/w/l and cmp_b/w/l (a Flags), and nothing
// else: each type's constructor is private and names them as friends (there is no z_flag or
// flags_nzvc to make one from bools). They take the instruction's operands, integers, and no
// bool: a bool argument (either operand of a compare) picks a deleted overload, so
// `rt::z_word(x == y)`, `rt::btst_flag(done)`, `rt::tst_b(done)` or `rt::cmp_w(far, 32)` does not
// compile (an integer made from a bool, `rt::z_word(int(done))`, is not refused). A step that
// leaves a computed Z for its caller makes it with the instruction that sets it on the board:
// btst_flag for a btst, z_word for a routine's Z word, tst_ or cmp_ for a test or compare
// (`rt::cmp_w(a, b)` after cmp.w b,a).
//
// Readers: the branch, DBcc and Scc helpers below, and nothing else. ZFlag's Z is private to the
// eq/ne helpers; Flags' bits are private to FlagsReader, whose readings are private to the
// helpers of the mnemonics, so `if (FlagsReader::eq(rt::tst_b(s)))` does not compile. Every
// branch, DBcc and Scc helper (these and board/m68k.h's on a bool) returns the path taken (for
// Scc, the byte set) and is [[nodiscard]]: a call that drops it, while a plain `if` decides, is
// warned of, and refused in the tree's builds with VORLANE_WERROR (scripts/test.sh, CI). A drop
// that is meant (a test that times a helper alone) is cast to void with a comment saying why; in
// game/, board/ and sound/ scripts/check_charge_timing.py refuses every drop, `(void)`,
// `std::ignore =` or a [[maybe_unused]] variable, and a plain `if` after it.
//
// A decision of the port that is no branch of the board's program is a plain `if` on a plain
// value, with a comment on its line or directly above it that says it is "the port's own guard"
// and names, in backquotes after those words, the operand it covers (the port's own guard
// `h == 0`; several joined by "," or "and"). scripts/check_charge_timing.py refuses, unless that
// marker stands there naming the operand (the one marker it reads; it lets pass only the
// operands it names, and a marker that names none is refused): an `if`, `while` (a do-while's
// too) or `for` condition on a read of the board, on the undecided value of a step that charges
// or on a register right after a charged test; and every plain operand of a condition that joins
// it by `&&`, `||` or `?:` to a branch, DBcc or Scc helper or to a call of a step that charges
// its own branch and returns what it decided (`bhi_s(v > 44) || (v & 3) != 0`, `spawn(a0) &&
// k.waits`), whatever the operand reads, in an `if`, a `while`, a `for`'s condition or a
// `return` (the values a returned `?:` chooses are no decisions: `return beq_s(z) ? 0 : a1;`
// passes). A condition on a value of the port's alone (a parameter, a local) with no such call
// beside it is not refused.
#pragma once

#include <concepts>
#include <cstdint>

#include "board/m68k.h"

class ZFlag;
class Flags;

// The producers, declared here so that the two types can name them as friends (defined below).
namespace rt {
inline ZFlag z_word(uint32_t z);
inline ZFlag btst_flag(uint32_t bits);
inline Flags tst_b(uint32_t x);
inline Flags tst_w(uint32_t x);
inline Flags tst_l(uint32_t x);
inline Flags cmp_b(uint32_t a, uint32_t b);
inline Flags cmp_w(uint32_t a, uint32_t b);
inline Flags cmp_l(uint32_t a, uint32_t b);
// A bool is no Z word, no tested bits and no operand (of a compare, on either side): refused.
template <std::same_as<bool> B> ZFlag z_word(B) = delete;
template <std::same_as<bool> B> ZFlag btst_flag(B) = delete;
template <std::same_as<bool> B> Flags tst_b(B) = delete;
template <std::same_as<bool> B> Flags tst_w(B) = delete;
template <std::same_as<bool> B> Flags tst_l(B) = delete;
template <typename A, typename B>
    requires std::same_as<A, bool> || std::same_as<B, bool>
Flags cmp_b(A, B) = delete;
template <typename A, typename B>
    requires std::same_as<A, bool> || std::same_as<B, bool>
Flags cmp_w(A, B) = delete;
template <typename A, typename B>
    requires std::same_as<A, bool> || std::same_as<B, bool>
Flags cmp_l(A, B) = delete;
} // namespace rt

// The readers, declared here so that the types can name them as friends (defined below).
[[nodiscard]] inline bool beq_s(ZFlag f);
[[nodiscard]] inline bool bne_s(ZFlag f);
[[nodiscard]] inline bool beq_w(ZFlag f);
[[nodiscard]] inline bool bne_w(ZFlag f);
[[nodiscard]] inline bool charge_dbeq(uint32_t& counter, ZFlag f);
[[nodiscard]] inline bool charge_dbne(uint32_t& counter, ZFlag f);
[[nodiscard]] inline bool seq_d(ZFlag f);
[[nodiscard]] inline bool sne_d(ZFlag f);
[[nodiscard]] inline bool beq_s(Flags f);
[[nodiscard]] inline bool bne_s(Flags f);
[[nodiscard]] inline bool bmi_s(Flags f);
[[nodiscard]] inline bool bpl_s(Flags f);
[[nodiscard]] inline bool bcs_s(Flags f);
[[nodiscard]] inline bool bcc_s(Flags f);
[[nodiscard]] inline bool bvs_s(Flags f);
[[nodiscard]] inline bool bvc_s(Flags f);
[[nodiscard]] inline bool bhi_s(Flags f);
[[nodiscard]] inline bool bls_s(Flags f);
[[nodiscard]] inline bool bge_s(Flags f);
[[nodiscard]] inline bool blt_s(Flags f);
[[nodiscard]] inline bool bgt_s(Flags f);
[[nodiscard]] inline bool ble_s(Flags f);
[[nodiscard]] inline bool beq_w(Flags f);
[[nodiscard]] inline bool bne_w(Flags f);
[[nodiscard]] inline bool bmi_w(Flags f);
[[nodiscard]] inline bool bpl_w(Flags f);
[[nodiscard]] inline bool bcs_w(Flags f);
[[nodiscard]] inline bool bcc_w(Flags f);
[[nodiscard]] inline bool bvs_w(Flags f);
[[nodiscard]] inline bool bvc_w(Flags f);
[[nodiscard]] inline bool bhi_w(Flags f);
[[nodiscard]] inline bool bls_w(Flags f);
[[nodiscard]] inline bool bge_w(Flags f);
[[nodiscard]] inline bool blt_w(Flags f);
[[nodiscard]] inline bool bgt_w(Flags f);
[[nodiscard]] inline bool ble_w(Flags f);

// Z alone.
class ZFlag {
    bool z_;
    constexpr explicit ZFlag(bool z) : z_(z) {}
    friend ZFlag rt::z_word(uint32_t z);
    friend ZFlag rt::btst_flag(uint32_t bits);
    friend bool beq_s(ZFlag f);
    friend bool bne_s(ZFlag f);
    friend bool beq_w(ZFlag f);
    friend bool bne_w(ZFlag f);
    friend bool charge_dbeq(uint32_t& counter, ZFlag f);
    friend bool charge_dbne(uint32_t& counter, ZFlag f);
    friend bool seq_d(ZFlag f);
    friend bool sne_d(ZFlag f);
};

// N, Z, V and C.
class Flags {
    bool n_, z_, v_, c_;
    constexpr Flags(bool n, bool z, bool v, bool c) : n_(n), z_(z), v_(v), c_(c) {}
    friend Flags rt::tst_b(uint32_t x);
    friend Flags rt::tst_w(uint32_t x);
    friend Flags rt::tst_l(uint32_t x);
    friend Flags rt::cmp_b(uint32_t a, uint32_t b);
    friend Flags rt::cmp_w(uint32_t a, uint32_t b);
    friend Flags rt::cmp_l(uint32_t a, uint32_t b);
    friend class FlagsReader;
};

// The branch helpers' reading of Flags: private, and the helpers of the mnemonics its friends.
class FlagsReader {
    static constexpr bool eq(Flags f) { return f.z_; }
    static constexpr bool mi(Flags f) { return f.n_; }
    static constexpr bool cs(Flags f) { return f.c_; }
    static constexpr bool vs(Flags f) { return f.v_; }
    static constexpr bool hi(Flags f) { return !f.c_ && !f.z_; }
    static constexpr bool ge(Flags f) { return f.n_ == f.v_; }
    static constexpr bool gt(Flags f) { return f.n_ == f.v_ && !f.z_; }
    friend bool beq_s(Flags f);
    friend bool bne_s(Flags f);
    friend bool bmi_s(Flags f);
    friend bool bpl_s(Flags f);
    friend bool bcs_s(Flags f);
    friend bool bcc_s(Flags f);
    friend bool bvs_s(Flags f);
    friend bool bvc_s(Flags f);
    friend bool bhi_s(Flags f);
    friend bool bls_s(Flags f);
    friend bool bge_s(Flags f);
    friend bool blt_s(Flags f);
    friend bool bgt_s(Flags f);
    friend bool ble_s(Flags f);
    friend bool beq_w(Flags f);
    friend bool bne_w(Flags f);
    friend bool bmi_w(Flags f);
    friend bool bpl_w(Flags f);
    friend bool bcs_w(Flags f);
    friend bool bcc_w(Flags f);
    friend bool bvs_w(Flags f);
    friend bool bvc_w(Flags f);
    friend bool bhi_w(Flags f);
    friend bool bls_w(Flags f);
    friend bool bge_w(Flags f);
    friend bool blt_w(Flags f);
    friend bool bgt_w(Flags f);
    friend bool ble_w(Flags f);
};

namespace rt {

// The Z flag as a routine leaves it in its Z word (1 when Z is set).
inline ZFlag z_word(uint32_t z) { return ZFlag(z != 0); }

// btst: Z is set when the bit tested is clear. `bits` is the value ANDed with the bit's mask.
inline ZFlag btst_flag(uint32_t bits) { return ZFlag(bits == 0); }

// tst, move and the logic operations: N and Z of the result, V and C cleared.
inline Flags tst_b(uint32_t x) { return Flags((x & 0x80u) != 0, uint8_t(x) == 0, false, false); }
inline Flags tst_w(uint32_t x) {
    return Flags((x & 0x8000u) != 0, uint16_t(x) == 0, false, false);
}
inline Flags tst_l(uint32_t x) { return Flags((x & 0x80000000u) != 0, x == 0, false, false); }

// cmp b,a (and sub b,a for the flags): the flags of a - b.
inline Flags cmp_b(uint32_t a, uint32_t b) {
    uint8_t x = uint8_t(a), y = uint8_t(b), d = uint8_t(x - y);
    return Flags((d & 0x80u) != 0, d == 0, ((x ^ y) & (x ^ d) & 0x80u) != 0, y > x);
}
inline Flags cmp_w(uint32_t a, uint32_t b) {
    uint16_t x = uint16_t(a), y = uint16_t(b), d = uint16_t(x - y);
    return Flags((d & 0x8000u) != 0, d == 0, ((x ^ y) & (x ^ d) & 0x8000u) != 0, y > x);
}
inline Flags cmp_l(uint32_t a, uint32_t b) {
    uint32_t d = a - b;
    bool overflow = ((a ^ b) & (a ^ d) & 0x80000000u) != 0;
    return Flags((d & 0x80000000u) != 0, d == 0, overflow, b > a);
}

} // namespace rt

// Bcc.S and Bcc.W on a Z flag.
inline bool beq_s(ZFlag f) { return charge_branch_byte(f.z_); }
inline bool bne_s(ZFlag f) { return charge_branch_byte(!f.z_); }
inline bool beq_w(ZFlag f) { return charge_branch_word(f.z_); }
inline bool bne_w(ZFlag f) { return charge_branch_word(!f.z_); }

// Bcc.S and Bcc.W on the full flags, each reading the flags of its mnemonic.
inline bool beq_s(Flags f) { return charge_branch_byte(FlagsReader::eq(f)); }
inline bool bne_s(Flags f) { return charge_branch_byte(!FlagsReader::eq(f)); }
inline bool bmi_s(Flags f) { return charge_branch_byte(FlagsReader::mi(f)); }
inline bool bpl_s(Flags f) { return charge_branch_byte(!FlagsReader::mi(f)); }
inline bool bcs_s(Flags f) { return charge_branch_byte(FlagsReader::cs(f)); }
inline bool bcc_s(Flags f) { return charge_branch_byte(!FlagsReader::cs(f)); }
inline bool bvs_s(Flags f) { return charge_branch_byte(FlagsReader::vs(f)); }
inline bool bvc_s(Flags f) { return charge_branch_byte(!FlagsReader::vs(f)); }
inline bool bhi_s(Flags f) { return charge_branch_byte(FlagsReader::hi(f)); }
inline bool bls_s(Flags f) { return charge_branch_byte(!FlagsReader::hi(f)); }
inline bool bge_s(Flags f) { return charge_branch_byte(FlagsReader::ge(f)); }
inline bool blt_s(Flags f) { return charge_branch_byte(!FlagsReader::ge(f)); }
inline bool bgt_s(Flags f) { return charge_branch_byte(FlagsReader::gt(f)); }
inline bool ble_s(Flags f) { return charge_branch_byte(!FlagsReader::gt(f)); }
inline bool beq_w(Flags f) { return charge_branch_word(FlagsReader::eq(f)); }
inline bool bne_w(Flags f) { return charge_branch_word(!FlagsReader::eq(f)); }
inline bool bmi_w(Flags f) { return charge_branch_word(FlagsReader::mi(f)); }
inline bool bpl_w(Flags f) { return charge_branch_word(!FlagsReader::mi(f)); }
inline bool bcs_w(Flags f) { return charge_branch_word(FlagsReader::cs(f)); }
inline bool bcc_w(Flags f) { return charge_branch_word(!FlagsReader::cs(f)); }
inline bool bvs_w(Flags f) { return charge_branch_word(FlagsReader::vs(f)); }
inline bool bvc_w(Flags f) { return charge_branch_word(!FlagsReader::vs(f)); }
inline bool bhi_w(Flags f) { return charge_branch_word(FlagsReader::hi(f)); }
inline bool bls_w(Flags f) { return charge_branch_word(!FlagsReader::hi(f)); }
inline bool bge_w(Flags f) { return charge_branch_word(FlagsReader::ge(f)); }
inline bool blt_w(Flags f) { return charge_branch_word(!FlagsReader::ge(f)); }
inline bool bgt_w(Flags f) { return charge_branch_word(FlagsReader::gt(f)); }
inline bool ble_w(Flags f) { return charge_branch_word(!FlagsReader::gt(f)); }

// DBEQ / DBNE on a Z flag: the loop ends early when the condition holds (12 cycles), else the
// counter steps as DBF's does. True while looping.
inline bool charge_dbeq(uint32_t& counter, ZFlag f) { return charge_dbcc(counter, f.z_); }
inline bool charge_dbne(uint32_t& counter, ZFlag f) { return charge_dbcc(counter, !f.z_); }

// SEQ / SNE to a data register on a Z flag: 6 cycles when set, 4 when cleared. True when set.
inline bool seq_d(ZFlag f) { return scc_d(f.z_); }
inline bool sne_d(ZFlag f) { return scc_d(!f.z_); }
