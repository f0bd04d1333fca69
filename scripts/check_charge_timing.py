#!/usr/bin/env python3
"""Checks every cycle charge of the translated game against the instructions its comment names.

A charge is `charge(n)`, `rt::charge(n)`, `cycle_charge_plain(n)`, `charge_without_check(n)` or
`cycle_charge_fixed(n, k)` in a hand-written source file below game/, board/ or sound/. Its
comment (on the same line, or the comment line directly above it when that line holds only
instructions) names the 68000 instructions the charge stands for, separated by ';', for example

    charge(12 + 16); // move.b $11(a0),d0; cmpi.w #$40,$20(a0)

The check computes the MC68000's published time of each named instruction, effective address
included, and compares it with the charge: term by term when the charge is a sum of as many
numbers as there are instructions (or such a sum times a repeat count), as a total otherwise.
Branches, calls and returns named in a comment are left out of the sum, because their own
helpers (charge_branch_byte, charge_dbcc, charge_bsr_w, cycle_charge_return, ...) charge them.

Every charge falls in one of four groups, and the summary counts each:
- timed: the comment names complete instruction forms, and their time is the charge;
- wrong: the same, but the time differs (each is listed, and the check fails);
- untimed: the comment names an instruction whose form it does not give in full (a missing
  operand), a time that depends on the operands (DIVU, MULU, a shift by a register count), or a
  charge that is not a number; listed with --list;
- unnamed: the comment names no instruction, or there is no comment; listed with --list.

With --at-least N the check also fails when fewer than N charges are timed, so a charge cannot
leave the check by losing its comment.

Usage: check_charge_timing.py ROOT [--list] [--at-least N]
"""
import os
import re
import sys

CHARGE_CALL = re.compile(
    r"\b(?:rt::)?(charge|cycle_charge_plain|charge_without_check|cycle_charge_fixed)\(")

# Effective-address times of the published table: (byte or word, long).
EA_TIME = {
    "dn": (0, 0), "an": (0, 0), "ind": (4, 8), "post": (4, 8), "pre": (6, 10),
    "d16": (8, 12), "d8x": (10, 14), "absw": (8, 12), "absl": (12, 16),
    "pcd": (8, 12), "pcx": (10, 14), "imm": (4, 8),
}
MEMORY = {"ind", "post", "pre", "d16", "d8x", "absw", "absl", "pcd", "pcx"}
CONTROL_TIMES = {  # lea, pea, jmp, jsr by mode
    "lea": {"ind": 4, "d16": 8, "d8x": 12, "absw": 8, "absl": 12, "pcd": 8, "pcx": 12},
    "pea": {"ind": 12, "d16": 16, "d8x": 20, "absw": 16, "absl": 20, "pcd": 16, "pcx": 20},
    "jmp": {"ind": 8, "d16": 10, "d8x": 14, "absw": 10, "absl": 12, "pcd": 10, "pcx": 14},
    "jsr": {"ind": 16, "d16": 18, "d8x": 22, "absw": 18, "absl": 20, "pcd": 18, "pcx": 22},
}
MOVEM_TO_REGS = {"ind": 12, "post": 12, "d16": 16, "d8x": 18, "absw": 16, "absl": 20,
                 "pcd": 16, "pcx": 18}
MOVEM_TO_MEM = {"ind": 8, "pre": 8, "d16": 12, "d8x": 14, "absw": 12, "absl": 16}

CONDITIONS = "t f hi ls cc cs ne eq vc vs pl mi ge lt gt le hs lo".split()
BRANCHES = {"b" + c for c in CONDITIONS if c not in ("t", "f")} | {"bra", "bsr"}
DBCC = {"db" + c for c in CONDITIONS} | {"dbra"}
SCC = {"s" + c for c in CONDITIONS}
CONTROL = BRANCHES | DBCC | {"jmp", "jsr", "rts", "rte", "rtr"}

STANDARD = {"add", "sub", "and", "or"}
IMMEDIATE = {"addi", "subi", "andi", "ori", "eori"}
SINGLE = {"clr", "neg", "negx", "not"}
SHIFTS = {"asl", "asr", "lsl", "lsr", "rol", "ror", "roxl", "roxr"}
BITS = {"btst", "bset", "bclr", "bchg"}
OTHER = {"move", "movea", "moveq", "movem", "cmp", "cmpa", "cmpi", "cmpm", "eor", "adda", "suba",
         "addq", "subq", "tst", "ext", "swap", "exg", "nop", "lea", "pea", "abcd", "sbcd",
         "addx", "subx", "nbcd", "mulu", "muls", "divu", "divs", "tas"}
MNEMONICS = STANDARD | IMMEDIATE | SINGLE | SHIFTS | BITS | OTHER | CONTROL | SCC
# Mnemonics that are also English words: without a size and without an operand that can only
# be an operand, the item is taken as prose.
WORDS = {"add", "sub", "and", "or", "not", "move", "tst", "clr", "neg", "ext", "swap", "st",
         "sf", "seq", "sne", "scc", "scs", "exg", "bra"}


class Untimed(Exception):
    """The item names an instruction, but not a form whose time is fixed."""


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
    if m not in EA_TIME:
        raise Untimed("the operand mode %s has no effective-address time" % m)
    return EA_TIME[m][1 if size == "l" else 0]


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
    """Published MC68000 time of one instruction; a set of times where it has two (Scc)."""
    modes = [mode(o) for o in ops]
    if size is None:
        size = "w"
    if name in ("move", "movea"):
        need(ops, 2, name)
        s, d = modes
        if d == "sr" or d == "ccr":
            return {12 + ea(s, "w")}
        if s == "sr":
            return {6 if d == "dn" else 8 + ea(d, "w")}
        if s == "usp" or d == "usp":
            return {4}
        dst = 0 if d in ("dn", "an") else (4 if size != "l" else 8) if d == "pre" else ea(d, size)
        return {4 + ea(s, size) + dst}
    if name == "moveq":
        return {4}
    if name == "movem":
        need(ops, 2, name)
        if modes[0] == "list" or modes[0] in ("dn", "an"):
            table, reg, mem = MOVEM_TO_MEM, ops[0], modes[1]
        else:
            table, reg, mem = MOVEM_TO_REGS, ops[1], modes[0]
        if mem not in table:
            raise Untimed("movem with %s" % mem)
        return {table[mem] + (8 if size == "l" else 4) * register_count(reg)}
    if name in STANDARD or name in ("cmp", "eor"):
        need(ops, 2, name)
        s, d = modes
        if s == "imm" and d != "dn" and d != "an":
            return time_of({"add": "addi", "sub": "subi", "and": "andi", "or": "ori",
                            "cmp": "cmpi", "eor": "eori"}[name], size, ops)
        if d == "an":
            return time_of("cmpa" if name == "cmp" else name + "a", size, ops)
        if name == "cmp":
            return {(6 if size == "l" else 4) + ea(s, size)}
        if name == "eor":
            if d == "dn":
                return {8 if size == "l" else 4}
            return {(12 if size == "l" else 8) + ea(d, size)}
        if d == "dn":
            if size == "l":
                return {(8 if s in ("dn", "an", "imm") else 6) + ea(s, "l")}
            return {4 + ea(s, size)}
        return {(12 if size == "l" else 8) + ea(d, size)}
    if name in ("adda", "suba"):
        need(ops, 2, name)
        if size == "l":
            return {(8 if modes[0] in ("dn", "an", "imm") else 6) + ea(modes[0], "l")}
        return {8 + ea(modes[0], "w")}
    if name == "cmpa":
        need(ops, 2, name)
        return {6 + ea(modes[0], size)}
    if name in IMMEDIATE:
        need(ops, 2, name)
        d = modes[1]
        if d in ("sr", "ccr"):
            return {20}
        if d == "dn":
            return {16 if size == "l" else 8}
        return {(20 if size == "l" else 12) + ea(d, size)}
    if name == "cmpi":
        need(ops, 2, name)
        d = modes[1]
        if d == "dn":
            return {14 if size == "l" else 8}
        return {(12 if size == "l" else 8) + ea(d, size)}
    if name in ("addq", "subq"):
        need(ops, 2, name)
        d = modes[1]
        if d == "dn":
            return {8 if size == "l" else 4}
        if d == "an":
            return {8}
        return {(12 if size == "l" else 8) + ea(d, size)}
    if name in SINGLE:
        need(ops, 1, name)
        if modes[0] == "dn":
            return {6 if size == "l" else 4}
        return {(12 if size == "l" else 8) + ea(modes[0], size)}
    if name == "tst":
        need(ops, 1, name)
        return {4 + ea(modes[0], size)}
    if name in ("ext", "swap", "nop"):
        return {4}
    if name == "exg":
        return {6}
    if name in SCC:
        need(ops, 1, name)
        if modes[0] == "dn":
            return {4, 6}
        return {8 + ea(modes[0], "b")}
    if name in SHIFTS:
        if len(ops) == 1 and modes[0] == "imm":
            # the count alone: the register it shifts is left unsaid
            return {(8 if size == "l" else 6) + 2 * shift_count(ops[0])}
        if len(ops) == 1:
            if modes[0] == "dn":
                return {(8 if size == "l" else 6) + 2}
            return {8 + ea(modes[0], "w")}
        need(ops, 2, name)
        if modes[0] == "dn":
            raise Untimed("a shift by a register count takes a time of its count")
        if modes[0] != "imm" or modes[1] != "dn":
            raise Untimed("cannot read the shift")
        return {(8 if size == "l" else 6) + 2 * shift_count(ops[0])}
    if name in BITS:
        need(ops, 2, name)
        s, d = modes
        if d == "dn":
            if name == "btst":
                return {10 if s == "imm" else 6}
            if name == "bclr":
                return {14 if s == "imm" else 10}
            return {12 if s == "imm" else 8}
        base = {"btst": (8, 4)}.get(name, (12, 8))
        return {(base[0] if s == "imm" else base[1]) + ea(d, "b")}
    if name in ("lea", "pea"):
        need(ops, 2 if name == "lea" else 1, name)
        table = CONTROL_TIMES[name]
        if modes[0] not in table:
            raise Untimed("%s with %s" % (name, modes[0]))
        return {table[modes[0]]}
    if name in ("abcd", "sbcd", "addx", "subx"):
        need(ops, 2, name)
        if modes[0] == "dn":
            return {6 if name in ("abcd", "sbcd") else 8 if size == "l" else 4}
        return {30 if size == "l" and name in ("addx", "subx") else 18}
    if name == "nbcd":
        need(ops, 1, name)
        return {6 if modes[0] == "dn" else 8 + ea(modes[0], "b")}
    if name == "cmpm":
        return {20 if size == "l" else 12}
    if name == "tas":
        need(ops, 1, name)
        return {4 if modes[0] == "dn" else 14 + ea(modes[0], "b")}
    if name in ("mulu", "muls", "divu", "divs"):
        raise Untimed("%s takes a time of its operands: charge it through its helper" % name)
    raise Untimed("no time known for %s" % name)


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


def classify(comment, expression):
    """('timed' | 'wrong' | 'untimed' | 'unnamed', details)."""
    if comment is None:
        return "unnamed", "no comment"
    named = instructions(comment)
    if not named:
        return "unnamed", comment
    # Each instruction with its times. Branches, calls and returns are charged by their own
    # helpers, so a charge normally leaves them out; a charge may also fold them in (a bra.s
    # that is always taken, a jsr through a register).
    every, plain = [], []
    for text, name, size, ops, repeat in named:
        try:
            if name in CONTROL:
                times = control_times(name, size, ops)
            else:
                times = time_of(name, size, ops)
        except Untimed as e:
            if name in CONTROL:
                times = None
            else:
                return "untimed", "%s: %s" % (text, e)
        times = None if times is None else {t * repeat for t in times}
        every.append((text, times))
        if name not in CONTROL:
            plain.append((text, times))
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
    if name in ("rts",):
        return {16}
    if name in ("rte", "rtr"):
        return {20}
    if name == "bra":
        return {10}
    if name == "bsr":
        return {18}
    if name in BRANCHES:
        return {10, 12} if size == "w" else {8, 10}
    if name in DBCC:
        return {10, 12, 14}
    table = CONTROL_TIMES[name]
    if len(ops) != 1 or mode(ops[0]) not in table:
        raise Untimed("%s without its target's form" % name)
    return {table[mode(ops[0])]}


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


def charges(root):
    walks = [os.walk(os.path.join(root, top)) for top in ("game", "board", "sound")]
    for folder, _, files in sorted(w for walk in walks for w in walk):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            if generated(path):
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                lines = f.read().split("\n")
            for number, line in enumerate(lines, 1):
                code = line.split("//")[0]
                calls = list(CHARGE_CALL.finditer(code))
                if not calls:
                    continue
                if re.match(r"^\s*(inline\s+)?void\s", code):
                    continue  # the helpers' own definitions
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
                yield os.path.relpath(path, root), number, "+".join(expressions), comment


def main():
    args = sys.argv[1:]
    if not args:
        print(__doc__)
        return 2
    root = args[0]
    listing = "--list" in args
    at_least = 0
    if "--at-least" in args:
        at_least = int(args[args.index("--at-least") + 1])
    groups = {"timed": [], "wrong": [], "untimed": [], "unnamed": []}
    for path, number, expression, comment in charges(root):
        kind, details = classify(comment, expression)
        groups[kind].append((path, number, expression, details))
    for path, number, expression, faults in groups["wrong"]:
        for fault in faults:
            print("%s:%d: charge %s" % (path, number, fault))
    if listing:
        for kind in ("untimed", "unnamed"):
            for path, number, expression, details in groups[kind]:
                print("%s:%d: %s: charge(%s): %s" % (path, number, kind, expression, details))
    total_named = len(groups["timed"]) + len(groups["wrong"])
    print("%d charges checked against the instructions they name: %d agree, %d disagree; "
          "%d name an instruction without a form of fixed time; %d name no instruction"
          % (total_named, len(groups["timed"]), len(groups["wrong"]), len(groups["untimed"]),
             len(groups["unnamed"])))
    status = 1 if groups["wrong"] else 0
    if len(groups["timed"]) < at_least:
        print("only %d charges are timed, fewer than the %d this tree had"
              % (len(groups["timed"]), at_least))
        status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
