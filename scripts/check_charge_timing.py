#!/usr/bin/env python3
"""Checks every cycle charge of the translated game against the instructions its comment names.

To check one folder of a tree: check_charge_timing.py TREE --only game/types/t032e7c (the
folder below TREE; headers and constants are read from the whole tree).

A charge is `charge(n)`, `rt::charge(n)`, `cycle_charge_plain(n)`, `charge_without_check(n)` or
`cycle_charge_fixed(n, k)` in a hand-written source file below game/, board/ or sound/. Its
comment (on the same line, or the comment line directly above it when that line holds only
instructions) names the 68000 instructions the charge stands for, separated by ';', for example

    charge(12 + 16); // move.b $11(a0),d0; cmpi.w #$40,$20(a0)

The check computes the MC68000's published time of each named instruction, effective address
included, from the instruction-timing tables of its user's manual (held below as data, table by
table), and compares it with the charge: term by term when the charge is a sum of as many
numbers as there are instructions (or such a sum times a repeat count), as a total otherwise.
Branches, calls and returns named in a comment are left out of the sum, because their own
helpers (beq_s and the other branch helpers, charge_dbcc, charge_bsr_w, cycle_charge_return,
and for jumps and calls through a register or a table rt::charge_jmp_ind,
rt::charge_jmp_pc_index, rt::charge_jsr_ind, rt::charge_jsr_pc_index, ...) charge them.

Every charge falls in one of four groups, and the summary counts each:
- timed: the comment names complete instruction forms, and their time is the charge;
- wrong: the same, but the time differs (each is listed, and the check fails);
- untimed: the comment names an instruction whose form it does not give in full (a missing
  operand), a time that depends on the operands (DIVU, MULU, a shift by a register count), or a
  charge that is not a number; listed with --list;
- unnamed: the comment names no instruction, or there is no comment; listed with --list.

With --at-least N the check also fails when fewer than N charges are timed, so a charge cannot
leave the check by losing its comment. With --complete it fails on any untimed or unnamed
charge, which it lists: a time that depends on the operands is charged through its helper
(rt::divu, rt::mulu, rt::charge_shift_w, rt::charge_shift_l), whose own charge is not a call
site of the tree.

The branches are checked as well. Each branch helper (beq_s, bne_s, ..., their _w forms) is
handed its branch's own condition, true when taken, so its argument must have its mnemonic's
shape: eq an `==`, a leading `!` or an eq_ test; ne a `!=` or a value with no comparison; cs
and lt a `<` (cs unsigned, lt signed) or lo_ / lt_; cc and ge `>=` or hs_ / ge_; hi and gt `>`
or hi_ / gt_; ls and le `<=` or ls_ / le_; mi a signed `< 0`, mi_ or a sign-bit mask `!= 0`; pl
`>= 0`, pl_ or the mask `== 0`; a top-level `&&`, `||` or `?:` is refused for all (one branch
tests one condition). A bare charge_branch_byte/word outside board/m68k.h is refused. A Bcc or
DBcc that a charge's comment names must be charged by its helper in the same statement (that
line, or the next code line): the same condition, dbf/dbra by charge_dbcc(counter), dbcc by
charge_dbcc(counter, condition); a helper line's own comment names its branch. Scc to a data
register is charged through scc_d, never as a fixed charge. Two tests (cmp, cmpi, cmpa, cmpm,
tst, btst) in one comment need a branch or Scc between them. A `.w` absolute operand
sign-extends (0x000000-0x007FFF, 0xFF8000-0xFFFFFF): `$hhhh.w` must be the address that the
code around the charge names, and `name.w` a name whose header address it reaches. Forms the
68000 does not have (a byte operation on an address register, moveq to memory, an immediate or
PC-relative destination, addq #9, ...) are refused, not timed.

The width a comment names is read against the accesses the code makes. Where a charge's comment
names exactly one instruction with a memory operand, and that is a sized move, clr, add, sub,
and, or, eor, cmp, tst, neg or not (or their a, i and q forms), the accesses of its statement
(the charge's line and the code lines above it, up to the previous charge, branch or loop
charge or the edge of the block) through the access helpers (ACCESS_HELPERS below: ram_*,
object_*, slot_*, read*/write*, m68k_*, data*, rom_read*, bus_*) that touch the operand, in
the way the instruction does (a move reads its source and writes its destination, clr writes,
cmp and tst read, the others read a source and read and write a destination), are paired with
it: for `$28(a0)` an address of one variable plus 0x28 (numbers and constants of the tree),
for `(a0)`, `(a0)+` and `-(a0)` one variable alone or with the address of a table it indexes
(and for a long its second word 2 past it), for an absolute operand its address. Such an
access must not be narrower than the instruction, and a write that begins at the operand
must have its width:

    write32(a0 + 0x28, d0); charge(12); // move.w d0,$28(a0)

is refused (the code writes a long: move.l d0,$28(a0), 16). A long carried out as two word
accesses at the operand and 2 past it passes only where a comment of the statement, or
directly above it, says so ("two word"). A wider read (the code reads once what several
instructions read: tst.w $18(a0), then movea.l $18(a0),a1) and a wider write that begins before
the operand (a byte stored within the word or long the code read) are no fault; an operand
with an index or a displacement the code does not give as a constant is paired with nothing.

Each such fault is listed with the rule summary's counts, and fails the check.

Usage: check_charge_timing.py ROOT [--only FOLDER] [--list] [--at-least N] [--complete]
"""
import os
import re
import sys
from check_root import root_fault

CHARGE_CALL = re.compile(
    r"\b(?:rt::)?(charge|cycle_charge_plain|charge_without_check|cycle_charge_fixed)\(")

# The MC68000's published instruction times in clock periods, table by table as its user's
# manual gives them (the counts of bus reads and writes left out). None marks a form the
# instruction does not have. Operand modes: dn, an, ind (An), post (An)+, pre -(An), d16
# (d16,An), d8x (d8,An,Xn), absw (xxx).W, absl (xxx).L, pcd (d16,PC), pcx (d8,PC,Xn), imm #.
# Rows are by operand size: "bw" byte or word, "b" byte only, "w" word only, "l" long.

# Effective-address calculation times: (byte or word, long).
EA_CALCULATION = {
    "dn": (0, 0), "an": (0, 0), "ind": (4, 8), "post": (4, 8), "pre": (6, 10),
    "d16": (8, 12), "d8x": (10, 14), "absw": (8, 12), "absl": (12, 16),
    "pcd": (8, 12), "pcx": (10, 14), "imm": (4, 8),
}

# MOVE byte or word, and MOVE long: a row per source, a column per destination.
MOVE_DESTINATIONS = ("dn", "an", "ind", "post", "pre", "d16", "d8x", "absw", "absl")
MOVE_BYTE_WORD = {
    "dn": (4, 4, 8, 8, 8, 12, 14, 12, 16),
    "an": (4, 4, 8, 8, 8, 12, 14, 12, 16),
    "ind": (8, 8, 12, 12, 12, 16, 18, 16, 20),
    "post": (8, 8, 12, 12, 12, 16, 18, 16, 20),
    "pre": (10, 10, 14, 14, 14, 18, 20, 18, 22),
    "d16": (12, 12, 16, 16, 16, 20, 22, 20, 24),
    "d8x": (14, 14, 18, 18, 18, 22, 24, 22, 26),
    "absw": (12, 12, 16, 16, 16, 20, 22, 20, 24),
    "absl": (16, 16, 20, 20, 20, 24, 26, 24, 28),
    "pcd": (12, 12, 16, 16, 16, 20, 22, 20, 24),
    "pcx": (14, 14, 18, 18, 18, 22, 24, 22, 26),
    "imm": (8, 8, 12, 12, 12, 16, 18, 16, 20),
}
MOVE_LONG = {
    "dn": (4, 4, 12, 12, 12, 16, 18, 16, 20),
    "an": (4, 4, 12, 12, 12, 16, 18, 16, 20),
    "ind": (12, 12, 20, 20, 20, 24, 26, 24, 28),
    "post": (12, 12, 20, 20, 20, 24, 26, 24, 28),
    "pre": (14, 14, 22, 22, 22, 26, 28, 26, 30),
    "d16": (16, 16, 24, 24, 24, 28, 30, 28, 32),
    "d8x": (18, 18, 26, 26, 26, 30, 32, 30, 34),
    "absw": (16, 16, 24, 24, 24, 28, 30, 28, 32),
    "absl": (20, 20, 28, 28, 28, 32, 34, 32, 36),
    "pcd": (16, 16, 24, 24, 24, 28, 30, 28, 32),
    "pcx": (18, 18, 26, 26, 26, 30, 32, 30, 34),
    "imm": (12, 12, 20, 20, 20, 24, 26, 24, 28),
}

# Standard instructions: (op <ea>,An; op <ea>,Dn; op Dn,<M>), plus the effective-address time
# of <ea> or <M>. ADDA, SUBA and CMPA are the <ea>,An column.
STANDARD = {
    "add": {"bw": (8, 4, 8), "l": (6, 6, 12)},
    "and": {"bw": (None, 4, 8), "l": (None, 6, 12)},
    "cmp": {"bw": (6, 4, None), "l": (6, 6, None)},
    "divs": {"w": (None, 158, None)},
    "divu": {"w": (None, 140, None)},
    "eor": {"bw": (None, 4, 8), "l": (None, 8, 12)},
    "muls": {"w": (None, 70, None)},
    "mulu": {"w": (None, 70, None)},
    "or": {"bw": (None, 4, 8), "l": (None, 6, 12)},
    "sub": {"bw": (8, 4, 8), "l": (6, 6, 12)},
}
# The rows whose base time of 6 becomes 8 when the source is a register or an immediate.
SIX_OR_EIGHT = {("add", "l"), ("and", "l"), ("or", "l"), ("sub", "l")}
# The rows that give a maximum: the time depends on the operands.
MAXIMUM_ONLY = {"divs", "divu", "muls", "mulu"}

# Immediate instructions: (#,Dn; #,An; #,<M>), plus the effective-address time of <M>.
IMMEDIATE = {
    "addi": {"bw": (8, None, 12), "l": (16, None, 20)},
    "addq": {"b": (4, None, 8), "w": (4, 8, 8), "l": (8, 8, 12)},
    "andi": {"bw": (8, None, 12), "l": (14, None, 20)},
    "cmpi": {"bw": (8, None, 8), "l": (14, None, 12)},
    "eori": {"bw": (8, None, 12), "l": (16, None, 20)},
    "moveq": {"l": (4, None, None)},
    "ori": {"bw": (8, None, 12), "l": (16, None, 20)},
    "subi": {"bw": (8, None, 12), "l": (16, None, 20)},
    "subq": {"b": (4, None, 8), "w": (4, 8, 8), "l": (8, 8, 12)},
}

# Single-operand instructions: (register, memory), plus the effective-address time of memory.
# Scc has a row for a false and one for a true condition.
SINGLE_OPERAND = {
    "clr": {"bw": (4, 8), "l": (6, 12)},
    "nbcd": {"b": (6, 8)},
    "neg": {"bw": (4, 8), "l": (6, 12)},
    "negx": {"bw": (4, 8), "l": (6, 12)},
    "not": {"bw": (4, 8), "l": (6, 12)},
    "scc": {"false": (4, 8), "true": (6, 8)},
    "tas": {"b": (4, 14)},
    "tst": {"bw": (4, 4), "l": (4, 4)},
}

# Shift and rotate: (register, memory). A register takes 2 more per bit of its count; memory
# is a word shifted by one, plus its effective-address time.
SHIFT_ROTATE = {}
for _pair in (("asr", "asl"), ("lsr", "lsl"), ("ror", "rol"), ("roxr", "roxl")):
    for _name in _pair:
        SHIFT_ROTATE[_name] = {"bw": (6, 8), "l": (8, None)}

# Bit manipulation: (dynamic on a register, dynamic on memory, static on a register, static on
# memory); a register operand is a long, memory a byte plus its effective-address time.
BIT_MANIPULATION = {
    "bchg": {"b": (None, 8, None, 12), "l": (8, None, 12, None)},
    "bclr": {"b": (None, 8, None, 12), "l": (10, None, 14, None)},
    "bset": {"b": (None, 8, None, 12), "l": (8, None, 12, None)},
    "btst": {"b": (None, 4, None, 8), "l": (6, None, 10, None)},
}

# Conditional instructions: (branch taken, branch not taken) by displacement; DBcc by whether
# its condition is true. Scc is in the single-operand table.
CONDITIONAL = {
    "bcc": {"b": (10, 8), "w": (10, 12)},
    "bra": {"b": (10, None), "w": (10, None)},
    "bsr": {"b": (18, None), "w": (18, None)},
    "dbcc": {"true": (None, 12), "false": (10, 14)},
}

# JMP, JSR, LEA, PEA and MOVEM by the mode of their memory operand; MOVEM adds 4 per register
# for a word and 8 for a long.
CONTROL_MODES = ("ind", "post", "pre", "d16", "d8x", "absw", "absl", "pcd", "pcx")
CONTROL_ADDRESSING = {
    "jmp": (8, None, None, 10, 14, 10, 12, 10, 14),
    "jsr": (16, None, None, 18, 22, 18, 20, 18, 22),
    "lea": (4, None, None, 8, 12, 8, 12, 8, 12),
    "pea": (12, None, None, 16, 20, 16, 20, 16, 20),
    "movem to registers": (12, 12, None, 16, 18, 16, 20, 16, 18),
    "movem to memory": (8, None, 8, 12, 14, 12, 16, None, None),
}
MOVEM_PER_REGISTER = {"w": 4, "l": 8}

# Multi-precision instructions: (op Dn,Dn; op M,M), memory being -(An), or (An)+ for CMPM.
MULTI_PRECISION = {
    "addx": {"bw": (4, 18), "l": (8, 30)},
    "cmpm": {"bw": (None, 12), "l": (None, 20)},
    "subx": {"bw": (4, 18), "l": (8, 30)},
    "abcd": {"b": (6, 18)},
    "sbcd": {"b": (6, 18)},
}

# Miscellaneous instructions: (register, memory), plus the effective-address time of memory
# (for CHK, of its bound, which may also be a register). MOVEP: (register to memory, memory
# to register).
MISCELLANEOUS = {
    "andi to ccr": (20, None), "andi to sr": (20, None), "chk": (10, 10),
    "eori to ccr": (20, None), "eori to sr": (20, None),
    "ori to ccr": (20, None), "ori to sr": (20, None),
    "move from sr": (6, 8), "move to ccr": (12, 12), "move to sr": (12, 12),
    "exg": (6, None), "ext": (4, None), "link": (16, None),
    "move from usp": (4, None), "move to usp": (4, None), "nop": (4, None),
    "reset": (132, None), "rte": (20, None), "rtr": (20, None), "rts": (16, None),
    "stop": (4, None), "swap": (4, None), "trapv": (4, None), "unlk": (12, None),
}
MOVEP = {"w": (16, 16), "l": (24, 24)}

# Exception processing of the instructions that take an exception: TRAP always, CHK and TRAPV
# when they trap (CHK plus the effective-address time of its bound).
EXCEPTION_PROCESSING = {"chk": 40, "trap": 34, "trapv": 34}

CONDITIONS = "t f hi ls cc cs ne eq vc vs pl mi ge lt gt le hs lo".split()
BRANCHES = {"b" + c for c in CONDITIONS if c not in ("t", "f")} | {"bra", "bsr"}
DBCC = {"db" + c for c in CONDITIONS} | {"dbra"}
SCC = {"s" + c for c in CONDITIONS}
CONTROL = BRANCHES | DBCC | {"jmp", "jsr", "rts", "rte", "rtr"}

MNEMONICS = (set(STANDARD) | {"adda", "suba", "cmpa"} | set(IMMEDIATE) | set(SINGLE_OPERAND)
             | SCC | set(SHIFT_ROTATE) | set(BIT_MANIPULATION) | set(MULTI_PRECISION)
             | {"move", "movea", "movem", "movep", "lea", "pea", "exg", "ext", "link", "nop",
                "reset", "stop", "swap", "trapv", "unlk", "chk", "trap"} | CONTROL)
# Mnemonics that are also English words: without a size and without an operand that can only
# be an operand, the item is taken as prose.
WORDS = {"add", "sub", "and", "or", "not", "move", "tst", "clr", "neg", "ext", "swap", "st",
         "sf", "seq", "sne", "scc", "scs", "exg", "bra", "link", "stop", "reset", "trap"}


class Untimed(Exception):
    """The item names an instruction, but not a form whose time is fixed."""


class Impossible(Untimed):
    """The item names a form the 68000 does not have."""


def split_operands(text):
    parts, depth, current = [], 0, ""
    for ch in text:
        if ch == "(":
            depth += 1
        elif ch == ")":
            depth -= 1
        if ch == "," and depth == 0:
            parts.append(current)
            current = ""
        else:
            current += ch
    if current:
        parts.append(current)
    return [p.strip() for p in parts]


# Registers, also as the placeholders dn, dx, dy and an, ax, ay.
REG_D = re.compile(r"^d([0-7]|n|x|y)(\.[wl])?$")
REG_A = re.compile(r"^(a([0-7]|n|x|y)|sp)(\.[wl])?$")
REGLIST = re.compile(r"^([da][0-7](-[da][0-7])?)(/[da][0-7](-[da][0-7])?)*$")


def mode(op):
    o = op.lower()
    if o.startswith("#"):
        return "imm"
    if REG_D.match(o):
        return "dn"
    if REG_A.match(o):
        return "an"
    if o in ("sr", "ccr", "usp"):
        return o
    m = re.match(r"^(-?)(.*)\((.*)\)(\+?)$", o)
    if m:
        pre, disp, inner, post = m.groups()
        regs = [r.strip() for r in inner.split(",")]
        if regs[0] == "pc":
            return "pcx" if len(regs) > 1 else "pcd"
        if not REG_A.match(regs[0]):
            raise Untimed("cannot read the operand '%s'" % op)
        if len(regs) > 1:
            return "d8x"
        if pre:
            return "pre"
        if post:
            return "post"
        return "d16" if disp.strip() else "ind"
    if REGLIST.match(o):
        return "list"
    if o.endswith(".w"):
        return "absw"
    return "absl"


def ea(m, size):
    if m not in EA_CALCULATION:
        raise Untimed("the operand mode %s has no effective-address time" % m)
    return EA_CALCULATION[m][1 if size == "l" else 0]


def row_of(entry, size, name):
    """The row of a table entry for an operand size (None when the comment leaves it unsaid)."""
    keys = {"l": ("l",), "b": ("b", "bw"), "w": ("w", "bw"), None: ("w", "bw")}.get(size, ())
    for key in keys:
        if key in entry:
            return entry[key]
    if size is None and len(entry) == 1:
        return next(iter(entry.values()))  # the one size of MOVEQ, ABCD, NBCD, ...
    raise Impossible("%s has no form of size %s" % (name, size))


def cell(value, name, form):
    if value is None:
        raise Impossible("%s has no form %s" % (name, form))
    return value


def need(ops, n, name):
    if len(ops) != n:
        raise Untimed("%s names %d operand(s), not %d" % (name, len(ops), n))


def register_count(reglist):
    count = 0
    for part in reglist.lower().split("/"):
        if "-" in part:
            a, b = part.split("-")
            count += int(b[1]) - int(a[1]) + 1 if a[0] == b[0] else 99
        else:
            count += 1
    return count


def shift_count(op):
    v = op[1:].strip()
    if v.startswith("$"):
        n = int(v[1:], 16)
    elif v.isdigit():
        n = int(v)
    else:
        raise Untimed("the shift count %s is not a number" % op)
    return n


def time_of(name, size, ops):
    """Published MC68000 time of one instruction: the set of its times (two where it depends on
    a condition, as for Scc)."""
    modes = [mode(o) for o in ops]
    form_fault(name, size, ops, modes)
    if name in ("move", "movea"):
        need(ops, 2, name)
        return {move_time(name, size, modes)}
    if name == "movem":
        need(ops, 2, name)
        if modes[0] in ("list", "dn", "an"):
            table, registers, memory = "movem to memory", ops[0], modes[1]
        else:
            table, registers, memory = "movem to registers", ops[1], modes[0]
        base = cell(control_cell(table, memory), name, "with " + memory)
        return {base + MOVEM_PER_REGISTER["l" if size == "l" else "w"] * register_count(registers)}
    if name == "movep":
        need(ops, 2, name)
        return {MOVEP["l" if size == "l" else "w"][0 if modes[0] == "dn" else 1]}
    if name in ("adda", "suba", "cmpa"):
        need(ops, 2, name)
        if modes[1] != "an":
            raise Impossible("%s names no address register" % name)
        return {standard_time(name[:-1], size, modes)}
    if name in STANDARD:
        need(ops, 2, name)
        return {standard_time(name, size, modes)}
    if name == "moveq":
        return {IMMEDIATE[name]["l"][0]}  # its one form is #,Dn, whatever the comment names
    if name in IMMEDIATE:
        need(ops, 2, name)
        return {immediate_time(name, size, modes)}
    if name in SINGLE_OPERAND or name in SCC:
        need(ops, 1, name)
        return single_operand_times(name, size, modes[0])
    if name in SHIFT_ROTATE:
        return {shift_time(name, size, ops, modes)}
    if name in BIT_MANIPULATION:
        need(ops, 2, name)
        s, d = modes
        if s not in ("dn", "imm"):
            raise Untimed("%s takes its bit number from a register or an immediate" % name)
        row = BIT_MANIPULATION[name]["l" if d == "dn" else "b"]
        column = (0 if s == "dn" else 2) + (0 if d == "dn" else 1)
        return {cell(row[column], name, "on " + d) + (0 if d == "dn" else ea(d, "b"))}
    if name in ("lea", "pea"):
        need(ops, 2 if name == "lea" else 1, name)
        return {cell(control_cell(name, modes[0]), name, "with " + modes[0])}
    if name in MULTI_PRECISION:
        need(ops, 2, name)
        row = row_of(MULTI_PRECISION[name], size, name)
        return {cell(row[0 if modes[0] == "dn" else 1], name, "on " + modes[0])}
    if name == "chk":
        need(ops, 2, name)
        extra = ea(modes[0], "w")
        return {MISCELLANEOUS[name][0] + extra, EXCEPTION_PROCESSING[name] + extra}
    if name == "trap":
        return {EXCEPTION_PROCESSING[name]}
    if name == "trapv":
        return {MISCELLANEOUS[name][0], EXCEPTION_PROCESSING[name]}
    if name in MISCELLANEOUS:
        return {MISCELLANEOUS[name][0]}
    raise Untimed("no time known for %s" % name)


def literal(op):
    """The value of an immediate `#12`, `#$1F` or `#-1`, or None when it is not a number."""
    v = op.strip()
    if not v.startswith("#"):
        return None
    v = v[1:].strip()
    sign = -1 if v.startswith("-") else 1
    v = v.lstrip("-")
    if v.startswith("$") and re.match(r"^[0-9a-fA-F]+$", v[1:]):
        return sign * int(v[1:], 16)
    if v.isdigit():
        return sign * int(v)
    return None


def form_fault(name, size, ops, modes):
    """Raises Impossible for a form the 68000 does not have, whichever table would time it."""
    if size == "b" and "an" in modes:
        raise Impossible("the 68000 has no byte operation on an address register")
    if len(ops) == 2 and name != "btst":
        if modes[1] == "imm":
            raise Impossible("an immediate is no destination")
        if modes[1] in ("pcd", "pcx"):
            raise Impossible("a PC-relative operand is no destination")
    if name == "moveq":
        if size not in (None, "l"):
            raise Impossible("moveq has no form of size %s" % size)
        if len(ops) == 2 and modes[1] != "dn":
            raise Impossible("moveq loads only a data register")
        value = literal(ops[0]) if ops else None
        if value is not None and not -128 <= value <= 255:
            raise Impossible("moveq takes an immediate of -128 to 127")
    if name in ("addq", "subq") and ops:
        value = literal(ops[0])
        if value is not None and not 1 <= value <= 8:
            raise Impossible("%s takes an immediate of 1 to 8" % name)
    if name in SHIFT_ROTATE and len(ops) == 2 and modes[0] == "imm":
        value = literal(ops[0])
        if value is not None and not 1 <= value <= 8:
            raise Impossible("a shift takes an immediate count of 1 to 8")
    if name == "lea" and len(ops) == 2 and modes[1] != "an":
        raise Impossible("lea loads only an address register")


def move_time(name, size, modes):
    s, d = modes
    if d in ("sr", "ccr"):
        register, memory = MISCELLANEOUS["move to " + d]
        return (register if s == "dn" else memory) + ea(s, "w")
    if s == "sr":
        register, memory = MISCELLANEOUS["move from sr"]
        return register if d == "dn" else memory + ea(d, "w")
    if "usp" in modes:
        return MISCELLANEOUS["move from usp" if s == "usp" else "move to usp"][0]
    if "ccr" in modes:
        raise Impossible("the 68000 has no move from ccr")
    table = MOVE_LONG if size == "l" else MOVE_BYTE_WORD
    if s not in table or d not in MOVE_DESTINATIONS:
        raise Impossible("%s has no form from %s to %s" % (name, s, d))
    if name == "movea" and d != "an":
        raise Impossible("movea names no address register")
    return table[s][MOVE_DESTINATIONS.index(d)]


def standard_time(name, size, modes):
    """op <ea>,An, op <ea>,Dn or op Dn,<M>; an immediate source to memory is the immediate
    instruction, as it is for EOR, whose only source is a data register."""
    s, d = modes
    if name in MAXIMUM_ONLY:
        raise Untimed("%s takes a time of its operands: charge it through its helper" % name)
    if s == "imm" and (name == "eor" or d not in ("dn", "an")):
        return immediate_time(name + "i", size, modes)
    if name == "eor" and s != "dn":
        raise Untimed("eor takes its source from a data register")
    row = row_of(STANDARD[name], size, name)
    if d in ("an", "dn"):
        base = cell(row[0 if d == "an" else 1], name, "<ea>," + d)
        if (name, size) in SIX_OR_EIGHT and s in ("dn", "an", "imm"):
            base = 8
        return base + ea(s, size)
    if s != "dn":
        raise Impossible("%s has no form from %s to memory" % (name, s))
    return cell(row[2], name, "Dn,<M>") + ea(d, size)


def immediate_time(name, size, modes):
    s, d = modes
    if d in ("sr", "ccr"):
        key = "%s to %s" % (name, d)
        if key not in MISCELLANEOUS:
            raise Impossible("%s has no form to %s" % (name, d))
        return MISCELLANEOUS[key][0]
    if s != "imm":
        raise Impossible("%s names no immediate" % name)
    row = row_of(IMMEDIATE[name], size, name)
    if d == "dn":
        return cell(row[0], name, "#,Dn")
    if d == "an":
        return cell(row[1], name, "#,An")
    return cell(row[2], name, "#,<M>") + ea(d, size)


def single_operand_times(name, size, m):
    if name in SCC:
        conditions = {"st": ("true",), "sf": ("false",)}.get(name, ("false", "true"))
        rows = [SINGLE_OPERAND["scc"][c] for c in conditions]
        size = "b"
    else:
        rows = [row_of(SINGLE_OPERAND[name], size, name)]
    if m == "dn":
        return {row[0] for row in rows}
    if m not in EA_CALCULATION or m in ("an", "imm", "pcd", "pcx"):
        raise Impossible("%s has no form on %s" % (name, m))
    return {cell(row[1], name, "on memory") + ea(m, size) for row in rows}


def shift_time(name, size, ops, modes):
    register, memory = row_of(SHIFT_ROTATE[name], size, name)
    if len(ops) == 1 and modes[0] == "imm":
        return register + 2 * shift_count(ops[0])  # the count alone: its register left unsaid
    if len(ops) == 1 and modes[0] == "dn":
        return register + 2  # shifted by one
    if len(ops) == 1:
        return cell(memory, name, "on memory") + ea(modes[0], "w")
    need(ops, 2, name)
    if modes[0] == "dn":
        raise Untimed("a shift by a register count takes a time of its count")
    if modes[0] == "imm" and modes[1] != "dn":
        raise Impossible("%s shifts memory only by one, without a count" % name)
    if modes[0] != "imm":
        raise Untimed("cannot read the shift")
    return register + 2 * shift_count(ops[0])


def control_cell(name, m):
    if m not in CONTROL_MODES:
        raise Impossible("%s has no form with %s" % (name, m))
    return CONTROL_ADDRESSING[name][CONTROL_MODES.index(m)]


OPERANDS = re.compile(r"^[\w#$%+\-*()/.,<>']+$")
ITEM = re.compile(r"^([a-z]+)(?:\.([bwls]))?(?=\s|$)\s*(.*)$")


def parse_item(text):
    """(name, size, operands) of one instruction, or None when the text is not one."""
    m = ITEM.match(text.strip())
    if not m:
        return None
    name, size, rest = m.groups()
    if name == "dbf":
        name = "dbra"
    if name not in MNEMONICS:
        return None
    words = rest.split()
    operand_text = words[0].rstrip(":.") if words else ""
    remark = " ".join(words[1:])
    if size == "s" and name not in BRANCHES:
        return None
    if operand_text and not (OPERANDS.match(operand_text) and re.search(r"\w", operand_text)):
        operand_text, remark = "", rest
    if name in WORDS and size is None:
        # prose unless the operands can only be operands
        if not re.match(r"^(#|[da][0-7]\b|sp\b|-?\(|\$|\S*\(a[0-7]|\S*,)", operand_text):
            return None
    repeat = 2 if re.match(r"^\(?twice\)?", remark) else 1
    return name, size, split_operands(operand_text) if operand_text else [], repeat


def comment_of(line):
    """The text after the line's // (outside a string), or None."""
    in_string = False
    i = 0
    while i < len(line) - 1:
        ch = line[i]
        if ch == '"' and (i == 0 or line[i - 1] != "\\"):
            in_string = not in_string
        elif not in_string and line.startswith("//", i):
            return line[i + 2:].strip()
        i += 1
    return None


def call_argument(line, start):
    depth, i = 0, start
    while i < len(line):
        if line[i] == "(":
            depth += 1
        elif line[i] == ")":
            depth -= 1
            if depth == 0:
                return line[start + 1:i], i
        i += 1
    return None, len(line)


def charge_terms(expression):
    """The charge as (repeat, [terms]): its terms at the top level of its sum, each a constant
    (`6 + 2 * 8` is the two terms 6 and 16), or the terms of a sum times a repeat count
    (`2 * (16 + 24)`). None when it is not made of numbers alone."""
    e = expression.replace(" ", "")
    if "," in e:  # cycle_charge_fixed(n, k): the time is n
        e = e.split(",")[0]
    if not re.match(r"^[\d+*()]+$", e):
        return None
    repeat = 1
    m = re.match(r"^(\d+)\*\((.*)\)$", e) or re.match(r"^\((.*)\)\*(\d+)$", e)
    if m and balanced(m.group(2) if m.group(1).isdigit() else m.group(1)):
        a, b = m.groups()
        repeat, e = (int(a), b) if a.isdigit() else (int(b), a)
    terms, depth, current = [], 0, ""
    for ch in e:
        depth += {"(": 1, ")": -1}.get(ch, 0)
        if ch == "+" and depth == 0:
            terms.append(current)
            current = ""
        else:
            current += ch
    terms.append(current)
    try:
        return repeat, [int(eval(t, {"__builtins__": {}})) for t in terms]
    except (SyntaxError, ValueError):
        return None


def balanced(text):
    depth = 0
    for ch in text:
        depth += {"(": 1, ")": -1}.get(ch, 0)
        if depth < 0:
            return False
    return depth == 0


def instructions(comment):
    """The named instructions of a comment: a list of (text, name, size, operands), or None
    when its first item is not an instruction."""
    items = [t.strip() for t in comment.split(";") if t.strip()]
    found = []
    for index, text in enumerate(items):
        parsed = parse_item(text)
        if parsed is None:
            if index == 0:
                return None
            # a trailing remark after the instructions
            break
        found.append((text,) + parsed)
    return found


# The headers whose one-line helpers are the call, jump and return charges themselves: there a
# charge that names only a call, a jump or a return is timed as that instruction.
CONTROL_HELPER_HEADERS = ("board/m68k.h", "game/routine.h")


def classify(comment, expression, control_helpers=False):
    """('timed' | 'wrong' | 'untimed' | 'unnamed', details). With `control_helpers`, a charge
    that names only branches, calls or returns is timed as them (their helpers' own charge)."""
    if comment is None:
        return "unnamed", "no comment"
    named = instructions(comment)
    if not named:
        return "unnamed", comment
    # Each instruction with its times. Branches, calls and returns are charged by their own
    # helpers, so a charge normally leaves them out; a charge may also fold them in (a bra.s
    # that is always taken, a jsr through a register).
    every, plain, impossible = [], [], []
    for text, name, size, ops, repeat in named:
        try:
            if name in SCC and name not in ("st", "sf") and ops and mode(ops[0]) == "dn":
                impossible.append("for %s, whose time follows its condition (6 when it sets, 4 "
                                  "when it clears): charge it through scc_d" % text)
                continue
            if name in CONTROL:
                times = control_times(name, size, ops)
            else:
                times = time_of(name, size, ops)
        except Impossible as e:
            impossible.append("for %s, a form the 68000 does not have: %s" % (text, e))
            continue
        except Untimed as e:
            if name in CONTROL:
                times = None
            else:
                return "untimed", "%s: %s" % (text, e)
        times = None if times is None else {t * repeat for t in times}
        every.append((text, times))
        if name not in CONTROL:
            plain.append((text, times))
    if impossible:
        return "wrong", impossible
    if not plain and control_helpers and every and all(t is not None for _, t in every):
        plain = every
    if not plain:
        return "unnamed", "only branches, calls or returns: " + comment
    terms = charge_terms(expression)
    if terms is None:
        return "untimed", "the charge %s is not a sum of numbers" % expression
    repeat, numbers = terms
    readings = [plain]
    if all(t is not None for _, t in every) and len(every) != len(plain):
        readings.append(every)
    faults = None
    for reading in readings:
        found = compare(numbers, reading)
        if not found:
            return "timed", None
        if faults is None or len(reading) == len(numbers):
            faults = found
    if repeat != 1:
        faults = ["%d times: %s" % (repeat, f) for f in faults]
    return "wrong", faults


def compare(numbers, timed):
    """The faults of a charge of the terms `numbers` for the instructions `timed`."""
    faults = []
    if len(numbers) == len(timed):
        for number, (text, times) in zip(numbers, timed):
            if number not in times:
                faults.append("%d for %s, which takes %s" % (number, text, show(times)))
        return faults
    total = sum(numbers)
    if total not in sums(timed):
        faults.append("%d for %s, which take %s" % (
            total, "; ".join(t for t, _ in timed), show(sums(timed))))
    return faults


def control_times(name, size, ops):
    """The times of a branch, call or return, as a charge that folds it in would take them."""
    if name in ("rts", "rte", "rtr"):
        return {MISCELLANEOUS[name][0]}
    if name in ("bra", "bsr"):
        return {CONDITIONAL[name]["w" if size == "w" else "b"][0]}
    if name in BRANCHES:
        return set(CONDITIONAL["bcc"]["w" if size == "w" else "b"])
    if name in DBCC:
        conditions = {"dbt": ("true",), "dbf": ("false",), "dbra": ("false",)}.get(
            name, ("true", "false"))
        return {t for c in conditions for t in CONDITIONAL["dbcc"][c] if t is not None}
    if len(ops) != 1:
        raise Untimed("%s without its target's form" % name)
    return {cell(control_cell(name, mode(ops[0])), name, "with " + mode(ops[0]))}


def sums(timed):
    totals = {0}
    for _, times in timed:
        totals = {a + b for a in totals for b in times}
    return totals


def show(times):
    return " or ".join(str(t) for t in sorted(times))


def generated(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return "generated" in f.readline().lower()


SOURCE_TOPS = ("game", "board", "sound")


def sources(root, unreadable):
    """(path below ROOT, lines) of each hand-written source of game/, board/ and sound/; a folder
    that cannot be read is added to `unreadable`."""
    def refused(error):
        unreadable.append("%s: %s" % (error.filename, error.strerror))
    walks = [os.walk(os.path.join(root, top), onerror=refused) for top in SOURCE_TOPS
             if os.path.isdir(os.path.join(root, top))]
    for folder, _, files in sorted(w for walk in walks for w in walk):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            if generated(path):
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                yield os.path.relpath(path, root), f.read().split("\n")


# A one-line definition: `inline void name(params) {`, with its qualifiers and result.
DEFINITION = re.compile(
    r"^\s*(?:(?:inline|static|constexpr)\s+)*(?:void|bool|u?int\d+_t)\s+(\w+)\(([^)]*)\)")


def site_calls(code):
    """The charge calls of a line that are charge sites. On a line that defines a helper, the
    definition's own name is none, nor is a charge made of the helper's parameters (a helper
    whose time is its argument's, or that depends on it); its fixed charges are read as any."""
    calls = list(CHARGE_CALL.finditer(code))
    definition = DEFINITION.match(code)
    if not definition:
        return calls
    parameters = set()
    for part in definition.group(2).split(","):
        names = re.findall(r"([A-Za-z_]\w*)\s*(?:=.*)?$", part.strip())
        parameters.update(names)
    kept = []
    for call in calls:  # the definition's own name takes its parameters: no site either
        argument, _ = call_argument(code, call.end() - 1)
        if argument is None or set(re.findall(r"[A-Za-z_]\w*", argument)) & parameters:
            continue
        kept.append(call)
    return kept


def charges_of(lines):
    """(line number, charge expression, comment, number of the comment's last line) of each
    charge site of a file's lines."""
    for number, line in enumerate(lines, 1):
        code = line.split("//")[0]
        calls = site_calls(code)
        if not calls:
            continue
        expressions = []
        for call in calls:
            argument, _ = call_argument(line, call.end() - 1)
            if argument is not None:
                expressions.append(argument)
        comment = comment_of(line)
        if comment is None:
            # the comment lines directly above, when they name instructions
            block, k = [], number - 2
            while k >= 0 and lines[k].strip().startswith("//"):
                block.insert(0, lines[k].strip()[2:].strip())
                k -= 1
            text = " ".join(block)
            if block and instructions(text):
                comment = text
        if len(expressions) > 1:
            expressions = ["(%s)" % e if "*" in e else e for e in expressions]
        yield number, "+".join(expressions), comment


# The branch helpers of board/m68k.h, named by their mnemonic, and DBcc's.
BRANCH_HELPER = re.compile(r"\bb(eq|ne|cs|cc|hi|ls|ge|lt|gt|le|mi|pl|vs|vc)_([sw])\(")
DBCC_HELPER = re.compile(r"\bcharge_dbcc\(")
BARE_BRANCH = re.compile(r"\bcharge_branch_(byte|word)\(")
BRANCH_IN_COMMENT = re.compile(r"\bb(eq|ne|cs|cc|hi|ls|ge|lt|gt|le|mi|pl|vs|vc|hs|lo)\.([sw])\b")
ALIASES = {"hs": "cc", "lo": "cs"}
COMPARE_HELPER = re.compile(r"^(?:rt::)?(eq|ne|lo|hs|hi|ls|lt|ge|gt|le|mi|pl)_[bwl]\(")
SIGNED_CAST = re.compile(r"^(?:int(?:8|16|32)_t\(|static_cast<int(?:8|16|32)_t>\()")
UNSIGNED_CAST = re.compile(r"^(?:uint(?:8|16|32)_t\(|static_cast<uint(?:8|16|32)_t>\()")
SIGN_MASK = re.compile(r"^\(.* & (0x80|0x8000|0x80000000)u?\)$", re.I)
UNSIGNED_CONDITIONS = {"cs", "cc", "hi", "ls"}
SIGNED_CONDITIONS = {"lt", "ge", "gt", "le", "mi", "pl"}
# What each branch's condition looks like in the code.
SHAPES = {
    "eq": "`==`, a leading `!` or an eq_ test",
    "ne": "`!=`, or a value with no comparison and no leading `!`",
    "cs": "an unsigned `<` or a lo_ test", "cc": "an unsigned `>=` or a hs_ test",
    "hi": "an unsigned `>` or a hi_ test", "ls": "an unsigned `<=` or a ls_ test",
    "lt": "a signed `<` or a lt_ test", "ge": "a signed `>=` or a ge_ test",
    "gt": "a signed `>` or a gt_ test", "le": "a signed `<=` or a le_ test",
    "mi": "a signed `< 0`, a mi_ test or a sign-bit mask `!= 0`",
    "pl": "a signed `>= 0`, a pl_ test or a sign-bit mask `== 0`",
}
TESTS = {"cmp", "cmpi", "cmpa", "cmpm", "tst", "btst"}


def nested_blanked(text):
    """The text with everything inside brackets blanked, so that its top level shows."""
    out, depth = [], 0
    for ch in text:
        if ch in ")]}":
            depth -= 1
        out.append(ch if depth == 0 else "_")
        if ch in "([{":
            depth += 1
    return "".join(out)


def unwrapped(text):
    text = text.strip()
    while text.startswith("(") and text.endswith(")") and balanced(text[1:-1]) and \
            "(" not in nested_blanked(text[1:-1]).replace("_", ""):
        text = text[1:-1].strip()
    return text


def whole_call(text, pattern):
    """True when the text is one call that the pattern's match begins."""
    m = pattern.match(text)
    if not m:
        return False
    argument, end = call_argument(text, text.index("(", m.start()))
    return argument is not None and end == len(text) - 1


def conditions_of(argument):
    """(the branch conditions the expression can be, or None, and why not)."""
    a = unwrapped(" ".join(argument.split()))
    top = nested_blanked(a)
    if re.search(r" (&&|\|\|) ", top) or " ? " in top:
        return None, "one branch tests one condition: two tests need two branches"
    operators = re.findall(r" (==|!=|<=|>=|<|>) ", top)
    if len(operators) > 1:
        return None, "more than one comparison"
    if operators:
        op = operators[0]
        at = top.index(" %s " % op)
        left, right = a[:at].strip(), a[at + len(op) + 2:].strip()
        zero = right in ("0", "0u", "0x0")
        found = {"==": {"eq"}, "!=": {"ne"}, "<": {"cs", "lt"}, ">=": {"cc", "ge"},
                 ">": {"hi", "gt"}, "<=": {"ls", "le"}}[op]
        if zero and op == "<":
            found = {"mi", "lt"}
        if zero and op == ">=":
            found = {"pl", "ge"}
        if SIGN_MASK.match(left) and op in ("==", "!="):
            found = found | {"pl" if op == "==" else "mi"}
        casts = [whole_call(x, SIGNED_CAST) for x in (left, right)]
        if any(casts):
            found -= UNSIGNED_CONDITIONS
        if any(whole_call(x, UNSIGNED_CAST) for x in (left, right)):
            found -= SIGNED_CONDITIONS
        return found, None
    if a.startswith("!"):
        return {"eq"}, None
    if whole_call(a, COMPARE_HELPER):
        name = COMPARE_HELPER.match(a).group(1)
        return {ALIASES.get(name, name)}, None
    return {"ne"}, None


def shape_fault(condition, argument):
    """Why the argument is not the condition of a branch on `condition`, or None."""
    found, reason = conditions_of(argument)
    if found is None:
        return reason
    if condition in ("vs", "vc") or condition in found:
        return None
    return "b%s is taken on %s" % (condition, SHAPES[condition])


def top_arguments(argument):
    parts, current, depth = [], "", 0
    for ch in argument:
        depth += {"(": 1, ")": -1}.get(ch, 0)
        if ch == "," and depth == 0:
            parts.append(current)
            current = ""
        else:
            current += ch
    parts.append(current)
    return [p.strip() for p in parts]


def short(text):
    text = " ".join(text.split())
    return text if len(text) <= 60 else text[:57] + "..."


def header_addresses(root):
    """Each name a header of the tree gives a fixed address: name -> set of addresses."""
    names = {}
    constant = re.compile(r"\b(?:constexpr|const)\s+[\w:]+\s+([A-Za-z_]\w*)\s*(?:=\s*|\{\s*)"
                          r"0[xX]([0-9A-Fa-f]+)[uUlL]*\s*[;},]")
    for top in SOURCE_TOPS + ("host",):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if name.endswith(".h"):
                    with open(os.path.join(folder, name), encoding="utf-8",
                              errors="replace") as f:
                        for m in constant.finditer(f.read()):
                            names.setdefault(m.group(1), set()).add(int(m.group(2), 16))
    return names


def word_reach(address):
    return address <= 0x7FFF or 0xFF8000 <= address <= 0xFFFFFF


def word_address_faults(named, code_text, addresses):
    """The faults of the `.w` absolute operands of a comment's instructions, against the
    addresses that the code around the charge names."""
    faults = []
    touched = set()
    for word in re.findall(r"[A-Za-z_]\w*", code_text):
        if len(addresses.get(word, ())) == 1:
            touched.add((next(iter(addresses[word])), word))
    for value in re.findall(r"\b0[xX]([0-9A-Fa-f]{5,6})\b", code_text):
        touched.add((int(value, 16), "0x" + value.upper()))
    for text, name, size, ops, repeat in named:
        for op in ops:
            m = re.match(r"^\$([0-9a-fA-F]{1,4})\.w$", op)
            if m:
                low = int(m.group(1), 16)
                reached = low if low <= 0x7FFF else 0xFF0000 | low
                for address, what in sorted(touched):
                    if address & 0xFFFF == low and address != reached:
                        faults.append("%s reaches 0x%06X, but the code touches 0x%06X (%s), "
                                      "which %s" % (op, reached, address, what,
                                                    "a .w operand cannot reach: it takes .l"
                                                    if not word_reach(address) else
                                                    "is another address"))
                continue
            m = re.match(r"^([A-Za-z_]\w*)(?:\+(\$[0-9a-fA-F]+|\d+))?\.w$", op)
            if not m or REG_D.match(op.lower()) or REG_A.match(op.lower()):
                continue
            values = addresses.get(m.group(1), set())
            if len(values) != 1:
                continue
            offset = m.group(2) or "0"
            address = next(iter(values)) + (int(offset[1:], 16) if offset.startswith("$")
                                             else int(offset))
            if not word_reach(address):
                faults.append("%s names 0x%06X, which a .w operand cannot reach (0x000000-"
                              "0x007FFF, 0xFF8000-0xFFFFFF): it takes .l" % (op, address))
    return faults


# The access helpers of the tree, by the width of the access each makes, which charge nothing of
# their own (the steps of game/objects, store_word and the like charge their instruction
# themselves and are no access of a charge's statement). object_* and slot_* take a slot
# address and a field; the others an address. A bus_read16 or bus_write16 with a mask argument
# is a byte access at a word address, of no fixed width.
ACCESS_HELPERS = {"%s%d" % (base, width): width
                  for base in ("ram_read", "ram_write", "object_read", "object_write",
                               "slot_read", "slot_write", "read", "write", "m68k_read",
                               "m68k_write", "m68k_data_read", "data", "rom_read", "bus_read",
                               "bus_write")
                  for width in (8, 16, 32)}
FIELD_ACCESS = ("object_", "slot_")
ACCESS_CALL = re.compile(r"(?<![\w.>])(?:rt::|::)?(%s)\(" % "|".join(
    sorted(ACCESS_HELPERS, key=len, reverse=True)))
MEMORY_MODES = {"ind", "post", "pre", "d16", "d8x", "absw", "absl", "pcd", "pcx"}
# The sized instructions whose memory operand the access rule reads against the code.
SIZED_DATA = {"move", "movea", "clr", "add", "adda", "addi", "addq", "sub", "suba", "subi",
              "subq", "and", "andi", "or", "ori", "eor", "eori", "cmp", "cmpa", "cmpi", "tst",
              "neg", "not"}
ACCESS_WIDTHS = {"b": 8, "w": 16, "l": 32}
WIDTH_NAMES = {8: "byte", 16: "word", 32: "long"}
# The comment by which the code says that it carries a long out as its two word accesses.
TWO_WORDS = re.compile(r"\btwo word", re.I)

CONSTANT = re.compile(r"\b(?:constexpr|const)\s+(?:u?int(?:8|16|32)_t|int|unsigned|size_t)\s+"
                      r"([A-Za-z_]\w*)\s*=\s*([^;{}]+);")
NAMESPACE_OPEN = re.compile(r"^namespace\s+(\w+)\s*\{")
NAMESPACE_CLOSE = re.compile(r"^\}\s*//\s*namespace\b")


def tree_constants(root):
    """name -> {(path, namespace, expression)} of each integer constant of the tree's sources."""
    found = {}
    for top in SOURCE_TOPS + ("host",):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(folder, name)
                spaces = []
                with open(path, encoding="utf-8", errors="replace") as f:
                    for line in f:
                        stripped = line.strip()
                        m = NAMESPACE_OPEN.match(stripped)
                        if m:
                            spaces.append(m.group(1))
                        elif NAMESPACE_CLOSE.match(stripped) and spaces:
                            spaces.pop()
                        for m in CONSTANT.finditer(line.split("//")[0]):
                            found.setdefault(m.group(1), set()).add(
                                (os.path.relpath(path, root), spaces[-1] if spaces else "",
                                 m.group(2).strip()))
    return found


def sum_terms(expression):
    """The (sign, text) terms of a sum at its top level."""
    out, current, depth, sign = [], "", 0, 1
    for ch in expression.strip():
        depth += {"(": 1, "[": 1, ")": -1, "]": -1}.get(ch, 0)
        if ch in "+-" and depth == 0 and current.strip():
            out.append((sign, current.strip()))
            current, sign = "", 1 if ch == "+" else -1
        else:
            current += ch
    if current.strip():
        out.append((sign, current.strip()))
    return out


def constant_value(constants, text, path, depth=0):
    """The value of a sum of numbers and constant names as seen from the file `path`, or None
    when a term is no number and no name of one value there."""
    total = 0
    for sign, term in sum_terms(text):
        m = re.match(r"^(0[xX][0-9A-Fa-f]+|\d+)[uU]?[lL]*$", term)
        if m:
            total += sign * int(m.group(1), 0)
            continue
        if depth > 4 or not re.match(r"^[A-Za-z_][\w:]*$", term):
            return None
        parts = term.split("::")
        rows = [r for r in constants.get(parts[-1], ())
                if r[0] == path or r[0].endswith(".h")]  # what the file can see
        if len(parts) > 1:
            rows = [r for r in rows if r[1] == parts[-2]]
        else:  # the file's own, then its folder's headers', then the tree's
            rows = ([r for r in rows if r[0] == path] or
                    [r for r in rows if os.path.dirname(r[0]) == os.path.dirname(path)] or
                    rows)
        values = {constant_value(constants, r[2], r[0], depth + 1) for r in rows}
        if len(values) != 1 or None in values:
            return None
        total += sign * next(iter(values))
    return total


def operand_address(constants, path, op):
    """('register', offset) of a register-relative memory operand or ('absolute', address) of
    an absolute one, or None where the operand does not give its address plainly."""
    m = mode(op)
    if m in ("ind", "post", "pre"):
        return "register", None  # where the register points: see register_points
    if m == "d16":
        found = re.match(r"^(-?)(\$[0-9a-f]+|\d+)\((?:a[0-7n]|sp)\)$", op.strip().lower())
        if not found:
            return None
        sign, d = found.groups()
        return "register", (-1 if sign else 1) * (int(d[1:], 16) if d.startswith("$") else int(d))
    if m in ("absw", "absl"):
        text = re.sub(r"\.[wl]$", "", op.strip(), flags=re.I)
        value = constant_value(constants, re.sub(r"\$([0-9a-fA-F]+)", r"0x\1", text), path)
        if value is None:
            return None
        if m == "absw" and value <= 0xFFFF:
            value = value if value <= 0x7FFF else 0xFF0000 | value
        return "absolute", value & 0xFFFFFF
    return None


def code_accesses(constants, path, code):
    """(helper, width, writes, base, offset) of each access of the code with a fixed width:
    `base` the one term of its address that is no constant (None for an absolute address),
    `offset` the constant rest; an address with more than one such term is left out."""
    found = []
    for m in ACCESS_CALL.finditer(code):
        argument, _ = call_argument(code, m.end() - 1)
        if argument is None:
            continue
        helper, args = m.group(1), top_arguments(argument)
        writes = "write" in helper
        if helper.startswith("bus_") and helper.endswith("16") and \
                len(args) > (2 if writes else 1):
            continue  # a masked bus access
        if helper.startswith(FIELD_ACCESS):
            if len(args) < 2:
                continue
            address = sum_terms(args[0]) + sum_terms(args[1])
        else:
            address = sum_terms(args[0])
        offset, variables = 0, []
        for sign, term in address:
            value = constant_value(constants, term, path)
            if value is None:
                variables.append((sign, " ".join(term.split())))
            else:
                offset += sign * value
        if len(variables) > 1 or variables and variables[0][0] != 1 or not address:
            continue
        found.append((helper, ACCESS_HELPERS[helper], writes,
                      variables[0][1] if variables else None, offset))
    return found


def register_points(offset):
    """Whether an access at a variable plus `offset` is where an address register points, as
    (a0), (a0)+ or -(a0) address it: the variable alone, or with the address of a table the
    variable indexes (a small offset is a field's displacement, another instruction's)."""
    return offset == 0 or not -0x8000 <= offset <= 0x7FFF


def overlaps(start, width, other, other_width):
    return start < other + other_width // 8 and other < start + width // 8


def statement_lines(lines, codes, number):
    """The line of a charge and the code lines above it up to the previous charge, branch or
    loop charge, or the edge of its block."""
    window = [number]
    k = number - 1
    while k >= 1:
        stripped = lines[k - 1].strip()
        if stripped and not stripped.startswith("//"):
            code = codes[k - 1]
            if CHARGE_CALL.search(code) or "{" in code or "}" in code or \
                    BRANCH_HELPER.search(code) or DBCC_HELPER.search(code):
                break
            window.append(k)
        k -= 1
    return sorted(window)


def access_faults(constants, path, lines, codes, number, named):
    """The faults of a charge whose comment names one sized instruction with a memory operand,
    against the accesses of its statement that touch that operand: an access narrower than the
    instruction, a long carried out as two word accesses where no comment of the statement
    says so, and a wider write that begins at the operand. A wider read is the code reading
    once what several instructions read (tst.w $18(a0), then movea.l $18(a0),a1), and a wider
    write that begins before the operand stores the operand's bytes within the whole it read:
    neither is a fault. Where the pairing is not clear, none."""
    touching = [item for item in named
                if any(mode_of_or_none(op) in MEMORY_MODES for op in item[3])]
    if len(touching) != 1:
        return []
    _, name, size, ops, _ = touching[0]
    if name not in SIZED_DATA or size not in ACCESS_WIDTHS:
        return []
    text = "%s.%s %s" % (name, size, ",".join(ops))
    width = ACCESS_WIDTHS[size]
    operands = []  # (kind, address, what the instruction does there: reads, writes)
    for index, op in enumerate(ops):
        address = operand_address(constants, path, op) \
            if mode_of_or_none(op) in MEMORY_MODES else None
        if address is None:
            continue
        if name in ("move", "movea"):
            done = {index == 1}
        elif name == "clr":
            done = {True}
        elif name in ("cmp", "cmpa", "cmpi", "tst") or index < len(ops) - 1:
            done = {False}
        else:
            done = {False, True}  # read, changed and written back
        operands.append(address + (done,))
    if not operands:
        return []
    window = statement_lines(lines, codes, number)
    matched = []  # (access, the start of the operand it touches)
    for access in code_accesses(constants, path, "\n".join(codes[w - 1] for w in window)):
        helper, access_width, writes, base, offset = access
        for kind, value, done in operands:
            if value is None and (register_points(offset) or width == 32 and
                                  access_width == 16 and register_points(offset - 2)):
                value = offset  # (the second word of a long lies 2 past where it points)
            if (kind == "register") == (base is not None) and writes in done and \
                    value is not None and overlaps(offset, access_width, value, width):
                matched.append((access, value))
                break
    faults = []
    halves = []
    for writes in (False, True) if width == 32 else ():
        words = sorted(a[4] for a, _ in matched if a[2] == writes and a[1] == 16)
        if len(words) == 2 and words[1] == words[0] + 2:
            matched = [(a, v) for a, v in matched if a[2] != writes or a[1] != 16]
            halves.append("writes" if writes else "reads")
    above = window[0] - 1  # the comment lines directly above the statement
    while above >= 1 and lines[above - 1].strip().startswith("//"):
        above -= 1
    said = any(TWO_WORDS.search(comment_of(lines[k - 1]) or "")
               for k in range(above + 1, number + 1))
    if halves and not said:
        faults.append("%s is carried out as two word %s, which no comment there says" % (
            text, " and ".join(halves)))
    for (helper, access_width, writes, base, offset), start in matched:
        if access_width < width or writes and access_width > width and offset == start:
            faults.append("%s names a %s, but the code %s a %s there (%s)" % (
                text, WIDTH_NAMES[width], "writes" if writes else "reads",
                WIDTH_NAMES[access_width], helper))
    return faults


def mode_of_or_none(op):
    try:
        return mode(op)
    except Untimed:
        return None


def next_code_line(lines, number):
    """The number of the first line after line `number` that holds code, or None."""
    k = number
    while k < len(lines):
        stripped = lines[k].strip()
        if stripped and not stripped.startswith("//"):
            return k + 1
        k += 1
    return None


def rule_faults(path, lines, addresses, constants):
    """(rule, line, message) of each fault of the rules on branches, comments and operands."""
    faults = []
    codes = [line.split("//")[0] if comment_of(line) is not None else line for line in lines]
    text = "\n".join(codes)
    starts = [0]
    for line in codes:
        starts.append(starts[-1] + len(line) + 1)

    def line_at(offset):
        low, high = 0, len(starts) - 1
        while low < high - 1:
            middle = (low + high) // 2
            if starts[middle] <= offset:
                low = middle
            else:
                high = middle
        return low + 1

    helpers = {}  # line -> [(condition, size, argument)], None for a bare charge
    dbccs = {}  # line -> [arguments]
    own_helpers = path.replace(os.sep, "/") == "board/m68k.h"
    for m in BRANCH_HELPER.finditer(text):
        before = text[text.rfind("\n", 0, m.start()) + 1:m.start()]
        if re.search(r"\bbool\s+$", before):
            continue  # the helper's own definition
        argument, _ = call_argument(text, m.end() - 1)
        if argument is None:
            continue
        number = line_at(m.start())
        condition, size = m.group(1), m.group(2)
        helpers.setdefault(number, []).append((condition, size, argument))
        reason = shape_fault(condition, argument)
        if reason:
            faults.append(("branch condition", number, "b%s_%s(%s): %s" % (
                condition, size, short(argument), reason)))
    for m in BARE_BRANCH.finditer(text):
        before = text[text.rfind("\n", 0, m.start()) + 1:m.start()]
        if own_helpers or re.search(r"\bbool\s+$", before):
            continue
        number = line_at(m.start())
        helpers.setdefault(number, []).append(None)
        faults.append(("bare branch charge", number, "charge_branch_%s names no branch: charge "
                       "it through the helper of its mnemonic (beq_s, bne_s, bcs_s, ...)"
                       % m.group(1)))
    for m in DBCC_HELPER.finditer(text):
        before = text[text.rfind("\n", 0, m.start()) + 1:m.start()]
        if re.search(r"\bbool\s+$", before):
            continue
        argument, _ = call_argument(text, m.end() - 1)
        if argument is not None:
            dbccs.setdefault(line_at(m.start()), []).append(top_arguments(argument))

    charge_lines = set()
    for number, expression, comment in charges_of(lines):
        charge_lines.add(number)
        named = instructions(comment) if comment else None
        if not named:
            continue
        # Two tests with no branch between: the second one's flags replace the first one's.
        pending = None
        for item in named:
            if item[1] in TESTS:
                if pending:
                    faults.append(("two tests", number, "%s and %s with no branch between: the "
                                   "second test replaces the flags of the first" % (
                                       pending, item[0])))
                pending = item[0]
            elif item[1] in CONTROL or item[1] in SCC:
                pending = None
        # The branches the comment names, against the helpers of its statement.
        branches = [item for item in named if item[1] in BRANCHES - {"bra", "bsr"}]
        loops = [item for item in named if item[1] in DBCC]
        if branches or loops:
            window = [number]
            k = next_code_line(lines, number)
            if k:
                window.append(k)
            while True:
                count = sum(len(helpers.get(w, ())) + len(dbccs.get(w, ())) for w in window)
                k = next_code_line(lines, window[-1])
                last = window[-1]
                if count >= len(branches) + len(loops) or not k or len(window) > 1 and \
                        not (helpers.get(last) or dbccs.get(last)) or \
                        not (helpers.get(k) or dbccs.get(k)) or k in charge_lines:
                    break
                window.append(k)
            available = [h for w in window for h in helpers.get(w, [])]
            for text_item, name, size, ops, _ in branches:
                condition = ALIASES.get(name[1:], name[1:])
                match = next((h for h in available if h is not None and h[0] == condition
                              and (size is None or size == h[1])), None)
                if match is None:
                    match = next((h for h in available if h is None), None)
                    if match is None and None not in available:
                        others = [h for h in available if h is not None]
                        if others:
                            faults.append(("branch comment", number, "the comment names %s, but "
                                           "the branch charged there is b%s_%s(%s)" % (
                                               text_item, others[0][0], others[0][1],
                                               short(others[0][2]))))
                        else:
                            faults.append(("uncharged branch", number, "the comment names %s, "
                                           "which no branch helper charges" % text_item))
                        continue
                available.remove(match)
            loop_calls = [d for w in window for d in dbccs.get(w, [])]
            for text_item, name, size, ops, _ in loops:
                if not loop_calls:
                    faults.append(("uncharged branch", number, "the comment names %s, which "
                                   "no charge_dbcc charges" % text_item))
                    continue
                call = loop_calls.pop(0)
                plain = name in ("dbra", "dbf")
                if plain and len(call) != 1:
                    faults.append(("branch comment", number, "the comment names %s, but "
                                   "charge_dbcc(%s) takes a condition" % (
                                       text_item, short(", ".join(call)))))
                elif not plain and len(call) != 2:
                    faults.append(("branch comment", number, "the comment names %s, but "
                                   "charge_dbcc(%s) takes no condition" % (
                                       text_item, short(", ".join(call)))))
                elif not plain:
                    condition = ALIASES.get(name[2:], name[2:])
                    reason = condition in SHAPES and shape_fault(condition, call[1])
                    if reason:
                        faults.append(("branch comment", number, "the comment names %s, but "
                                       "charge_dbcc's condition %s is not its own: %s" % (
                                           text_item, short(call[1]), reason)))
        # The .w absolute operands against the addresses the code around the charge names.
        around = [number]
        k = number - 1
        while k >= 1 and len(around) < 4 and (k not in charge_lines or k == number):
            if lines[k - 1].strip() and not lines[k - 1].strip().startswith("//"):
                around.append(k)
            k -= 1
        k = next_code_line(lines, number)
        if k and not CHARGE_CALL.search(codes[k - 1]):
            around.append(k)
        for fault in word_address_faults(named, "\n".join(codes[w - 1] for w in around),
                                         addresses):
            faults.append(("word address", number, fault))
        # The width the comment names against the accesses the code makes at its operand.
        for fault in access_faults(constants, path, lines, codes, number, named):
            faults.append(("access width", number, fault))

    # A helper line's own comment names its branch.
    for number, calls in helpers.items():
        if number in charge_lines or len(calls) != 1 or calls[0] is None:
            continue
        comment = comment_of(lines[number - 1]) or ""
        names = BRANCH_IN_COMMENT.findall(comment)
        if len(names) != 1:
            continue
        condition, size = ALIASES.get(names[0][0], names[0][0]), names[0][1]
        if (condition, size) != calls[0][:2]:
            faults.append(("branch comment", number, "the comment names b%s.%s, but the branch "
                           "charged is b%s_%s(%s)" % (names[0][0], size, calls[0][0],
                                                      calls[0][1], short(calls[0][2]))))
    return sorted(faults, key=lambda f: f[1])


RULES = ("branch condition", "bare branch charge", "branch comment", "uncharged branch",
         "two tests", "word address", "access width")
RULE_LABELS = {
    "branch condition": "branch conditions that are not their mnemonic's",
    "bare branch charge": "branch charges that name no branch",
    "branch comment": "comments naming another branch than the one charged",
    "uncharged branch": "branches named that no helper charges",
    "two tests": "tests with no branch before the next test",
    "word address": ".w operands that are not the address touched",
    "access width": "sized instructions that the code carries out in another width",
}


def main():
    args = sys.argv[1:]
    if not args:
        print(__doc__)
        return 2
    root = args[0]
    fault = root_fault(root, SOURCE_TOPS)
    if fault:
        print("vorlane: check_charge_timing.py: %s" % fault, file=sys.stderr)
        return 2
    complete = "--complete" in args
    listing = "--list" in args or complete
    at_least = 0
    only = None
    try:
        if "--at-least" in args:
            at_least = int(args[args.index("--at-least") + 1])
        if "--only" in args:
            only = os.path.normpath(args[args.index("--only") + 1])
    except (IndexError, ValueError):
        print("vorlane: check_charge_timing.py: --at-least takes a number and --only a folder",
              file=sys.stderr)
        return 2
    if only and not os.path.isdir(os.path.join(root, only)):
        print("vorlane: check_charge_timing.py: --only %s: no such folder below %s" % (only, root),
              file=sys.stderr)
        return 2
    addresses = header_addresses(root)
    constants = tree_constants(root)
    groups = {"timed": [], "wrong": [], "untimed": [], "unnamed": []}
    found = []
    unreadable = []
    for path, lines in sources(root, unreadable):
        if only and not (path == only or path.startswith(only + os.sep)):
            continue
        for number, expression, comment in charges_of(lines):
            kind, details = classify(comment, expression, path in CONTROL_HELPER_HEADERS)
            groups[kind].append((path, number, expression, details))
        found.extend((path,) + f for f in rule_faults(path, lines, addresses, constants))
    if unreadable:
        for folder in unreadable:
            print("vorlane: check_charge_timing.py: cannot read %s" % folder, file=sys.stderr)
        return 2
    for path, number, expression, faults in groups["wrong"]:
        for fault in faults:
            print("%s:%d: charge %s" % (path, number, fault))
    for path, rule, number, message in found:
        print("%s:%d: %s" % (path, number, message))
    if listing:
        for kind in ("untimed", "unnamed"):
            for path, number, expression, details in groups[kind]:
                print("%s:%d: %s: charge(%s): %s" % (path, number, kind, expression, details))
    total_named = len(groups["timed"]) + len(groups["wrong"])
    print("%d charges checked against the instructions they name: %d agree, %d disagree; "
          "%d name an instruction without a form of fixed time; %d name no instruction"
          % (total_named, len(groups["timed"]), len(groups["wrong"]), len(groups["untimed"]),
             len(groups["unnamed"])))
    status = 1 if groups["wrong"] or found else 0
    incomplete = len(groups["untimed"]) + len(groups["unnamed"])
    if complete and incomplete:
        print("%d charges untimed or unnamed, where --complete asks for every charge timed"
              % incomplete)
        status = 1
    if len(groups["timed"]) < at_least:
        print("only %d charges are timed, fewer than the %d this tree had"
              % (len(groups["timed"]), at_least))
        status = 1
    counts = {rule: sum(1 for f in found if f[1] == rule) for rule in RULES}
    print("%d faults of the rules on branches, comments and operands: %s" % (
        len(found), "; ".join("%d %s" % (counts[r], RULE_LABELS[r]) for r in RULES)))
    return status


if __name__ == "__main__":
    sys.exit(main())
