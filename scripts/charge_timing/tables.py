"""The MC68000's published instruction times, table by table, and the time of one
instruction form read from them."""
import re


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
    if name in ("and", "or", "eor", "andi", "ori", "eori") and "an" in modes:
        raise Impossible("%s takes no address register: the 68000's logic operations have "
                         "none among their operands" % name)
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
