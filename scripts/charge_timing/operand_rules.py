"""The rules on operands and instruction forms: a test's width against its producer, .w and
(pc) operands at constants of a source file, a call's form against its comment, st/sf against
the value stored, a shift's count, an indexed operand, the register tested and a function that
returns an Imm."""
import os
import re

from .tables import *  # noqa: F401,F403
from .reader import *  # noqa: F401,F403
from .rules import *  # noqa: F401,F403
from .code_rules import ANY_BRANCH, DEFINITION_OPEN, block_at, constant_of, family, \
    functions_of, helper_calls, immediate_of, loops
from .slip_base import *  # noqa: F401,F403


SIZED_TEST = re.compile(r"(?<![\w:])(?:rt::)?(tst|cmp|eq|ne|lo|hs|hi|ls|lt|ge|gt|le|mi|pl)"
                        r"_([bwl])\(")
READ_WIDTHS = {name: width for name, width in ACCESS_HELPERS.items() if "write" not in name}


def branches_after_test(lines, codes, number):
    """Each branch helper of the test's line `number` and of the next code line (unless that
    line charges an instruction of its own): (its match, its argument)."""
    for w in producer_lines(lines, codes, number):
        for m in BRANCH_HELPER.finditer(codes[w - 1]):
            argument, _ = call_argument(codes[w - 1], m.end() - 1)
            if argument is not None:
                yield m, argument


# The instructions that leave the flags of their size (a test, a move, arithmetic and logic,
# a shift), whose width a typed producer or compare helper of the code beside them takes; a
# quick add or subtract to an address register leaves the flags as they were.
FLAG_SETTERS = {"tst", "cmp", "cmpi", "cmpm", "move", "add", "addi", "addq", "addx", "sub", "subi",
                "subq", "subx", "and", "andi", "or", "ori", "eor", "eori", "neg", "negx", "not",
                "clr", "ext", "lsl", "lsr", "asl", "asr", "rol", "ror", "roxl", "roxr"}
# The instructions that leave the flags alone: the flags the code tests are an earlier one's.
FLAGS_KEPT = {"movea", "adda", "suba", "lea", "pea", "exg", "movem", "nop", "bra", "bsr", "jmp",
              "jsr", "rts", "dbra", "st", "sf"}
TYPED_SIZED = re.compile(r"(?<![\w:])(?:rt::)?(tst|cmp)_([bwl])\(")


def flags_left(named):
    """The named instruction whose flags the code after the comment tests: the last that sets
    them (none when that one's width is no flag width: btst, mulu, an unsized form)."""
    for item in reversed(named):
        name, ops = item[1], item[3]
        if name in FLAGS_KEPT or re.match(r"^(?:b[a-z]{2}|db[a-z]{1,2}|s[a-z]{2})$", name) and \
                name not in FLAG_SETTERS:
            continue
        if name in ("addq", "subq") and ops and REG_A.match(ops[-1].lower()):
            continue
        return item if name in FLAG_SETTERS and item[2] in ("b", "w", "l") else None
    return None


def test_width_faults(path, lines, codes, named_at, constants):
    """An instruction that leaves the flags (a test, a move, an add, ...) whose comment names
    another width than the code's test beside it: the typed producer or compare helper of its
    branch (tst.w over tst_b, cmpi.l over cmp_w, subq.b over cmp_w), a typed producer the code
    makes there (`return rt::tst_b(d0);` beside tst.w), or, for a tst, the read its branch tests
    whole (tst.l over a word read)."""
    faults = []
    for number, named in named_at.items():
        left = flags_left(named)
        if left is None:
            continue
        text_item, name, size, ops, _ = left
        verb = "tests" if name in ("tst", "cmp", "cmpi", "cmpm") else "leaves the flags of"
        seen = set()
        for m, argument in branches_after_test(lines, codes, number):
            a = unwrapped(" ".join(argument.split()))
            sizes = {x.group(2) for x in SIZED_TEST.finditer(a)}
            seen |= {x.group(0) for x in TYPED_SIZED.finditer(a)}
            if sizes and size not in sizes:
                faults.append(("test width", number, "%s %s a %s, but b%s_%s(%s) tests a "
                               "%s" % (text_item, verb, WIDTH_NAMES[ACCESS_WIDTHS[size]],
                                       m.group(1), m.group(2), short(argument),
                                       " or ".join(WIDTH_NAMES[ACCESS_WIDTHS[x]]
                                                   for x in sorted(sizes)))))
                continue
            if sizes or name != "tst":
                continue
            whole = re.match(r"^(?:rt::)?(\w+)\((.*)\)(?:\s*(?:==|!=)\s*0[uU]?)?$", a)
            if whole and whole.group(1) in READ_WIDTHS and \
                    call_argument(a, a.index("("))[1] == a.rfind(")") and \
                    READ_WIDTHS[whole.group(1)] < ACCESS_WIDTHS[size]:
                faults.append(("test width", number, "%s tests a %s, but b%s_%s(%s) tests "
                               "the %s that %s reads" % (
                                   text_item, WIDTH_NAMES[ACCESS_WIDTHS[size]], m.group(1),
                                   m.group(2), short(argument),
                                   WIDTH_NAMES[READ_WIDTHS[whole.group(1)]],
                                   whole.group(1))))
        for w in producer_lines(lines, codes, number):
            for x in TYPED_SIZED.finditer(codes[w - 1]):
                if x.group(0) in seen or x.group(2) == size:
                    continue
                seen.add(x.group(0))
                faults.append(("test width", number, "%s %s a %s, but the code makes the flags "
                               "of a %s (%s)" % (text_item, verb, WIDTH_NAMES[ACCESS_WIDTHS[size]],
                                                 WIDTH_NAMES[ACCESS_WIDTHS[x.group(2)]],
                                                 x.group(0).rstrip("("))))
    return faults


def producer_lines(lines, codes, number):
    """The charge's line and the next code line, unless that one charges an instruction of its
    own: where the code makes the flags the comment's instruction leaves."""
    window = [number]
    k = next_code_line(lines, number)
    if k and not CHARGE_CALL.search(codes[k - 1]):
        window.append(k)
    return window


NAMED_OPERAND = re.compile(r"^([A-Za-z_]\w*)(?:\+(\$[0-9A-Fa-f]+|\d+))?"
                           r"(\.w|\(pc(?:,[ad][0-7](?:\.[wl])?)?\))$", re.I)
ROUTINE_ADDRESS = re.compile(r"^//\s*0x([0-9A-Fa-f]{6}):")
# How far from a routine's first instruction (its `// 0x......:` comment) a (pc) operand of it
# may lie before the check calls it out of reach: the 32 KB of a d16, or the 128 bytes of an
# indexed d8, and a routine's own length.
PC_REACH = {False: 0x8000 + 0x800, True: 0x80 + 0x380}


def reach_faults(path, lines, named_at, constants, addresses):
    """A `name.w` or `name(pc)` operand whose name is a constant of the tree that no header
    gives (a source file's own table or address), out of the operand's reach: a .w address
    sign-extends from 16 bits, a (pc) displacement reaches 32 KB around the routine."""
    faults = []
    routine = None
    routines = {}
    for number, line in enumerate(lines, 1):
        m = ROUTINE_ADDRESS.match(line)
        if m:
            routine = int(m.group(1), 16)
        routines[number] = routine
    for number, named in named_at.items():
        for text_item, name, size, ops, _ in named:
            for op in ops:
                m = NAMED_OPERAND.match(op.strip())
                if not m or REG_D.match(m.group(1).lower()) or REG_A.match(m.group(1).lower()) \
                        or m.group(1) in addresses:
                    continue  # a header's address: the word address rule reads it
                value = constant_value(constants, m.group(1), path)
                if value is None:
                    continue
                offset = m.group(2) or "0"
                value += int(offset[1:], 16) if offset.startswith("$") else int(offset)
                if m.group(3).lower() == ".w":
                    if not word_reach(value):
                        faults.append(("operand reach", number, "%s names 0x%06X, which a .w "
                                       "operand cannot reach (0x000000-0x007FFF, 0xFF8000-"
                                       "0xFFFFFF): it takes .l" % (op, value)))
                    continue
                indexed = "," in m.group(3)
                if routines.get(number) is not None and \
                        abs(value - routines[number]) > PC_REACH[indexed]:
                    faults.append(("operand reach", number, "%s names 0x%06X, which a (pc) "
                                   "operand of the routine at 0x%06X cannot reach (%s around "
                                   "it)" % (op, value, routines[number],
                                            "128 bytes" if indexed else "32 KB")))
    return faults


CALL_HELPER = re.compile(r"\bcharge_(bsr_w|bsr_s|jsr_abs_l|jsr_ind|jsr_pc_index|jmp_ind|"
                         r"jmp_pc_index|jmp_abs_l)\(\)")
CALL_NAMES = {"bsr_w": "bsr.w label", "bsr_s": "bsr.s label", "jsr_abs_l": "jsr label.l",
              "jsr_ind": "jsr (an)", "jsr_pc_index": "jsr d(pc,dn.w)", "jmp_ind": "jmp (an)",
              "jmp_pc_index": "jmp d(pc,dn.w)", "jmp_abs_l": "jmp label.l"}
# A call through an address the code computes: a routine looked up in its call set.
COMPUTED_CALL = re.compile(r"\bm68k_call_(?:known|whole)\(")


def call_form(name, size, op):
    """The call helper's form (bsr_w, jsr_ind, ...) of a named call, or None when unclear."""
    if name == "bsr":
        return {"w": {"bsr_w"}, "s": {"bsr_s"}, None: {"bsr_w", "bsr_s"}}.get(size)
    if name not in ("jsr", "jmp") or not op:
        return None
    found = mode_of_or_none(op)
    form = {"ind": "ind", "pcx": "pc_index", "absl": "abs_l", "absw": "abs_l"}.get(found)
    if found is None and re.match(r"^[A-Za-z_]\w*(?:\.l)?$", op):
        form = "abs_l"  # a routine's name
    return {name + "_" + form} if form else None


def call_form_faults(path, lines, codes):
    """A call or jump helper whose line's comment names another form of the call (jsr (a2)
    charged as jsr abs.l, bsr.w as jsr), and a call charged as to a fixed address (bsr, jsr
    abs.l) that the code makes through an address it computes."""
    faults = []
    for number, code in enumerate(codes, 1):
        helpers = CALL_HELPER.findall(code)
        if len(helpers) != 1:
            continue
        helper = helpers[0]
        named = [item for item in instructions(comment_of(lines[number - 1]) or "") or []
                 if item[1] in ("bsr", "jsr", "jmp")]
        if len(named) == 1:
            text_item, name, size, ops, _ = named[0]
            forms = call_form(name, size, ops[0] if ops else "")
            if forms is not None and helper not in forms:
                faults.append(("call form", number, "the comment names %s, but charge_%s() "
                               "charges %s" % (text_item, helper, CALL_NAMES[helper])))
                continue
        if helper in ("bsr_w", "bsr_s", "jsr_abs_l", "jmp_abs_l"):
            k, seen = number, 0
            while k and seen < 2:
                if COMPUTED_CALL.search(codes[k - 1]):
                    faults.append(("call form", number, "charge_%s() charges %s, but the code "
                                   "calls through an address it computes (%s): jsr (an) or "
                                   "jsr d(pc,dn.w)" % (helper, CALL_NAMES[helper],
                                                       short(codes[k - 1]))))
                    break
                k = next_code_line(lines, k)
                seen += 1
    return faults


ASSIGNED_CONSTANT = re.compile(r"(?<![=!<>+\-*/&|^%])=\s*(true|false|0[xX][0-9A-Fa-f]+|\d+|-1)"
                               r"[uU]?\s*;")
STORES = {"move", "moveq", "movea", "clr", "st", "sf", "movem", "movep"}


def set_clear_faults(path, lines, codes, named_at, constants):
    """An st (all ones) or sf (zero) whose statement stores the other value: a byte write or an
    assignment of a constant that is not the byte st or sf leaves."""
    faults = []
    for number, named in named_at.items():
        marks = [item for item in named if item[1] in ("st", "sf")]
        if len(marks) != 1 or any(item[1] in STORES for item in named if item is not marks[0]):
            continue
        text_item, name = marks[0][0], marks[0][1]
        window = statement_lines(lines, codes, number)
        code = "\n".join(codes[w - 1] for w in window)
        values = []
        for m in ACCESS_CALL.finditer(code):
            if "write" not in m.group(1) or ACCESS_HELPERS[m.group(1)] != 8:
                continue
            argument, _ = call_argument(code, m.end() - 1)
            if argument is not None:
                values.append(top_arguments(argument)[-1])
        for m in re.finditer(r"\bset_low_byte\(", code):
            argument, _ = call_argument(code, m.end() - 1)
            if argument is not None and len(top_arguments(argument)) == 2:
                values.append(top_arguments(argument)[1])
        values += [m.group(1) for m in ASSIGNED_CONSTANT.finditer(code)]
        for value in values:
            v = {"true": 0xFF, "false": 0, "-1": 0xFF}.get(value.strip())
            if v is None:
                v = constant_of(constants, path, value)
            if v is None:
                continue
            if (v & 0xFF) != (0xFF if name == "st" else 0):
                faults.append(("set or clear", number, "%s stores %s, but the code stores %s" % (
                    text_item, "all ones (0xFF)" if name == "st" else "zero", value.strip())))
                break
    return faults


SHIFTS = {"lsl", "lsr", "asl", "asr", "rol", "ror", "roxl", "roxr"}
# The instructions beside which the code may shift a masked or scaled value by another count
# (andi.b #$E0,d0; lsr.b #2,d0 as `(x & 0xE0) >> 5`, an index 8 apart).
SCALES = {"and", "or", "add", "sub", "lea", "mulu", "muls", "divu", "divs"}
CODE_SHIFT = re.compile(r"(<<|>>)\s*(0[xX][0-9A-Fa-f]+|\d+)[uU]?\b")


def shift_count_faults(path, lines, codes, named_at):
    """A shift by an immediate count whose statement shifts by another constant: lsl.w #4,d1
    beside a `<< 3`."""
    faults = []
    for number, named in named_at.items():
        shifts = [item for item in named if item[1] in SHIFTS]
        if len(shifts) != 1 or len(shifts[0][3]) != 2 or \
                any(family(item[1]) in SCALES for item in named):
            continue  # a mask or an add beside it: the code may shift a scaled value
        text_item, name, size, ops, _ = shifts[0]
        count = immediate_of(ops[0]) if ops[0].startswith("#") else None
        if count is None:
            continue
        window = statement_lines(lines, codes, number)
        code = "\n".join(codes[w - 1] for w in window)
        found = [(m.group(1), int(m.group(2), 0)) for m in CODE_SHIFT.finditer(code)]
        direction = ">>" if name[-1] == "r" else "<<"
        if name.startswith("ro"):
            continue  # a rotation is written with both shifts
        same = [n for d, n in found if d == direction]
        if len(found) == 1 and same and same[0] != (count or 8):
            faults.append(("shift count", number, "%s shifts by %d, but the code shifts by %d "
                           "(%s %d)" % (text_item, count or 8, same[0], direction, same[0])))
    return faults


def address_terms(constants, path, argument, field=None):
    """(variable terms, constant part) of an access's address (and its field's), or None."""
    terms = sum_terms(argument) + (sum_terms(field) if field is not None else [])
    variables, offset = [], 0
    for sign, term in terms:
        value = constant_value(constants, term, path)
        if value is None:
            variables.append(" ".join(term.split()))
        else:
            offset += sign * value
    return variables, offset


def access_address_terms(code, helper):
    """The (sign, text) terms of the address of the first access of `helper` in the code."""
    m = re.search(r"(?<![\w.>])(?:rt::|::)?%s\(" % helper, code)
    argument, _ = call_argument(code, m.end() - 1)
    args = top_arguments(argument)
    return sum_terms(args[0]) + (sum_terms(args[1]) if helper.startswith(FIELD_ACCESS) and
                                 len(args) > 1 else [])


def index_faults(path, lines, codes, named_at, constants):
    """A comment's one indexed memory operand (0(a1,d0.w), table(pc,d0.w)) against the one
    access of its statement, where the code reads a fixed address (numbers and the file's own
    constants). A plain operand read at an index is left alone: a loop of the port may stand for
    instructions written out, each at its own address, the comment naming the first."""
    faults = []
    for number, named in named_at.items():
        memory = [(item, op) for item in named for op in item[3]
                  if mode_of_or_none(op) in MEMORY_MODES and item[1] not in ("lea", "pea")]
        if len(memory) != 1 or memory[0][0][1] in CONTROL:
            continue
        (text_item, name, size, ops, _), op = memory[0]
        kind = mode_of_or_none(op)
        window = statement_lines(lines, codes, number)
        code = "\n".join(codes[w - 1] for w in window)
        accesses = []
        for m in ACCESS_CALL.finditer(code):
            argument, _ = call_argument(code, m.end() - 1)
            if argument is None:
                continue
            args = top_arguments(argument)
            field = args[1] if m.group(1).startswith(FIELD_ACCESS) and len(args) > 1 else None
            accesses.append((m.group(1), address_terms(constants, path, args[0], field)))
        if len(accesses) != 1:
            continue
        helper, (variables, offset) = accesses[0]
        names = [t for _, t in access_address_terms(code, accesses[0][0])
                 if re.match(r"^[A-Za-z_]\w*$", t)]
        if variables or any(not any(r[0] == path for r in constants.get(n, ())) for n in names):
            continue  # an index, or a name of no constant of this file (a local value may share
            # the name of another file's constant)
        if kind in ("d8x", "pcx"):
            faults.append(("index", number, "%s indexes its operand %s, but the code reads a "
                           "fixed address there (%s at 0x%06X)" % (text_item, op, helper,
                                                                 offset & 0xFFFFFF)))
    return faults


DATA_REGISTER = re.compile(r"\b(d[0-7])\b|\br\.d\[([0-7])\]")


def tested_register_faults(path, lines, codes, named_at):
    """A test of a data register (tst.w d1, cmpi.w #5,d2, btst #3,d0) whose branch beside it
    decides on other registers of the code than the one tested."""
    faults = []
    for number, named in named_at.items():
        tests = [item for item in named if item[1] in TESTS]
        if not tests or named[-1] is not tests[-1]:
            continue  # the test's flags are not the last an instruction leaves
        text_item, name, size, ops, _ = tests[-1]
        if not ops or mode_of_or_none(ops[-1]) != "dn":
            continue
        tested = {op.lower() for op in ops if mode_of_or_none(op) == "dn"}
        for m, argument in branches_after_test(lines, codes, number):
            read = {a or "d" + b for a, b in DATA_REGISTER.findall(argument)}
            if read and not read & tested:
                faults.append(("tested register", number, "%s tests %s, but b%s_%s(%s) "
                               "decides on %s" % (text_item, "/".join(sorted(tested)),
                                                  m.group(1), m.group(2),
                                                  short(argument),
                                                  "/".join(sorted(read)))))
    return faults






IMM_TYPE = (r"(?:const\s+)?(?:(?:rt|operand)::)?(?:Imm(?:8|16|32)\b|Imm\s*<[^<>;()]*>)\s*"
            r"(?:const\s*)?[&*]*")
# A function's name: a plain or qualified one, or an operator's (`operator()`, `operator[]`,
# `operator+`), a member's as much as a free function's.
IMM_FUNCTION = re.compile(r"(?:^|[\s;{}(,])((?:(?:inline|static|constexpr|consteval|extern|friend|"
                          r"virtual|\[\[nodiscard\]\])\s+)*)%s\s*((?:[A-Za-z_]\w*::)*(?:operator"
                          r"\s*(?:\(\s*\)|\[\s*\]|[^\s\w()\[\];]+)|[A-Za-z_]\w*))\s*\(" % IMM_TYPE)
# A member that converts its object to an Imm (`operator Imm16() const`).
IMM_CONVERSION = re.compile(r"\boperator\s+(%s)\s*\(\s*\)" % IMM_TYPE)
IMM_TRAILING = re.compile(r"\)\s*(?:mutable\s*)?(?:constexpr\s*)?(?:noexcept\s*)?->\s*%s"
                          % IMM_TYPE)
PARAMETER = re.compile(r"^\s*(?:const\s+)?[A-Za-z_][\w:<>,\s]*?[&*\s]\s*[A-Za-z_]\w*\s*(?:=.*)?$")


def imm_result_faults(path, codes, text, line_at):
    """A function, member function (an operator or a conversion among them) or lambda that
    returns an Imm (Imm8, Imm16, Imm32): a result is a value made at run time, which would reach
    a helper that takes its Imm as a constant of the program. A consteval function's result is
    a constant, and passes."""
    faults = []
    for m in IMM_FUNCTION.finditer(text):
        if "consteval" in m.group(1) or m.group(2) in KEYWORDS:
            continue
        open_at = m.end() - 1
        parameters, close = call_argument(text, open_at)
        if parameters is None:
            continue
        after = text[close + 1:].lstrip()
        parts = [p for p in top_arguments(parameters) if p.strip()] if parameters.strip() else []
        if not re.match(r"^(?:const\b|noexcept\b|->|\{|;|=\s*delete|override\b)", after) or \
                parts and not all(PARAMETER.match(p) and not re.match(r"^\s*[\d\-(]", p)
                                  for p in parts):
            continue  # a variable made by a constructor, no function
        faults.append(("imm result", line_at(m.start(2)), "%s returns an Imm: an immediate is a "
                       "constant of the program, handed on as the helper's operand, never a "
                       "function's result" % m.group(2)))
    for m in IMM_CONVERSION.finditer(text):
        faults.append(("imm result", line_at(m.start()), "operator %s converts an object to an "
                       "Imm: an immediate is a constant of the program, never a function's "
                       "result" % " ".join(m.group(1).split())))
    for m in IMM_TRAILING.finditer(text):
        faults.append(("imm result", line_at(m.start()), "a function or lambda returns an Imm "
                       "(-> %s): an immediate is a constant of the program, never a function's "
                       "result" % " ".join(m.group(0).split("->")[1].split())))
    return faults
