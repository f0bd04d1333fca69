"""The rules that read what the code does beside what its comments say: the DBcc and Scc
helpers against the instruction their comment names, the back edge of each loop, a routine's
MOVEM save against its restore, a branch's constant against the test charged before it, a read
charged twice, the order and base of a comment's memory operands against the code's accesses.
"""
import os
import re

from .tables import *  # noqa: F401,F403
from .reader import *  # noqa: F401,F403
from .rules import *  # noqa: F401,F403

CONDITION_NAMES = "hi|ls|cc|cs|ne|eq|vc|vs|pl|mi|ge|lt|gt|le|hs|lo"
# charge_dbcc(counter[, condition]) and charge_dbeq / charge_dbne(counter, ZFlag).
DBCC_IN_COMMENT = re.compile(r"\bdb(ra|f|t|%s)\b" % CONDITION_NAMES)
# scc_d(condition) and seq_d / sne_d(ZFlag).
SCC_HELPER = re.compile(r"\bs(cc|eq|ne)_d\(")
SCC_IN_COMMENT = re.compile(r"\bs(%s)\s+d[0-7]\b" % CONDITION_NAMES)
ANY_BRANCH = re.compile(r"\bb(?:eq|ne|cs|cc|hi|ls|ge|lt|gt|le|mi|pl|vs|vc)_[sw]\(|"
                        r"\bcharge_db(?:cc|eq|ne)\(")
DEFINITION_OPEN = re.compile(r"(?:^|[\s*&])([A-Za-z_]\w*)\s*\(([^;]*)\)\s*(?:const\s*)?\{")
LOOP_OPEN = re.compile(r"^\s*(?:\}\s*)?(for|while)\s*\(")
DO_END = re.compile(r"^\s*\}\s*while\s*\(")
CODE_LITERAL = re.compile(r"^(?:u?int(?:8|16|32)_t\()?(0[xX][0-9A-Fa-f]+|\d+)[uU]?\)?$")
WIDTH_MASK = {"b": 0xFF, "w": 0xFFFF, "l": 0xFFFFFFFF, None: 0xFFFFFFFF}


class TreeIndex:
    """What the rules need to know of the whole tree: the functions that charge a branch (a
    call of one charges the back edge of a loop), the functions and variables of typed
    condition codes, and the field steps with the instruction each charges."""

    def __init__(self, files):
        self.branching = set()
        self.typed = set(TYPED_PRODUCERS)
        self.field_steps = {}  # name -> [(mnemonic, index of the field operand, reads)]
        bodies = {}
        for path, lines in files:
            codes = [line.split("//")[0] for line in lines]
            text = "\n".join(codes)
            self.typed.update(TYPED_RESULT.findall(text))
            for m in DEFINITION_OPEN.finditer(text):
                name, parameters = m.group(1), m.group(2)
                if name in ("if", "for", "while", "switch", "return", "catch"):
                    continue
                body = block_at(text, m.end() - 1)
                bodies.setdefault(name, []).append(body)
                if re.search(r"\buint32_t\s+field\b", parameters):
                    self.read_field_step(name, lines, text, m.end() - 1, body)
        changed = True
        while changed:
            changed = False
            for name, body_list in bodies.items():
                if name in self.branching:
                    continue
                for body in body_list:
                    called = set(re.findall(r"\b([A-Za-z_]\w*)\s*\(", body))
                    if ANY_BRANCH.search(body) or called & self.branching:
                        self.branching.add(name)
                        changed = True
                        break

    def read_field_step(self, name, lines, text, start, body):
        first = text.count("\n", 0, start)
        last = first + body.count("\n")
        steps = []
        for line in lines[first:last + 1]:
            comment = comment_of(line)
            if not comment or not CHARGE_CALL.search(line.split("//")[0]):
                continue
            for _, mnemonic, size, ops, _ in instructions(comment) or ():
                for index, op in enumerate(ops):
                    if re.match(r"^field\(a[0-7n]\)$", op):
                        steps.append((mnemonic, size, index, reads_operand(mnemonic, index,
                                                                           len(ops))))
        if steps:
            self.field_steps[name] = steps


def block_at(text, start):
    """The text of the block whose `{` is at `start`, braces included."""
    depth = 0
    for i in range(start, len(text)):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
            if depth == 0:
                return text[start:i + 1]
    return text[start:]


def reads_operand(mnemonic, index, count):
    """Whether the instruction reads its operand number `index` of `count`."""
    if mnemonic in ("move", "movea", "lea", "pea", "clr", "st", "sf") or mnemonic in SCC:
        return index == 0 and mnemonic in ("move", "movea")
    return True


def family(mnemonic):
    """The instruction a mnemonic's quick, immediate and address forms belong to."""
    if mnemonic in ("addq", "addi", "adda", "subq", "subi", "suba", "cmpi", "cmpa", "andi",
                    "ori", "eori", "movea"):
        return mnemonic[:-1]
    return mnemonic


def functions_of(codes):
    """The number of the function each line lies in (0 outside any), a function being a block
    opened at the top level, or inside a namespace, by a line that is no namespace."""
    owner, depth, current, stack = [], 0, 0, []
    count = 0
    for code in codes:
        owner.append(current)
        for ch in code:
            if ch == "{":
                opens_namespace = re.match(r"^\s*(?:inline\s+)?namespace\b", code) or \
                    re.match(r"^\s*extern\s+\"C\"", code)
                stack.append(bool(opens_namespace))
                if not opens_namespace and all(stack[:-1]):
                    count += 1
                    current = count
                    owner[-1] = current
            elif ch == "}" and stack:
                stack.pop()
                if all(stack):
                    current = 0
        depth = len(stack)
    return owner


def register_set(text):
    """The registers of a MOVEM list (d0-d3/a0), or None when it is no list."""
    found = set()
    for part in text.lower().split("/"):
        m = re.match(r"^([da])([0-7])(?:-([da])([0-7]))?$", part)
        if not m:
            if part in ("sp", "a7"):
                found.add("a7")
                continue
            return None
        kind, low, kind_high, high = m.groups()
        if high is None:
            found.add(kind + low)
        elif kind_high != kind:
            return None
        else:
            found.update("%s%d" % (kind, n) for n in range(int(low), int(high) + 1))
    return found


def show_set(registers):
    return "/".join(sorted(registers, key=lambda r: (r[0] != "d", r)))


def immediate_of(text):
    """The value of a comment's immediate (#8, #$1F, #-1), or None."""
    return literal(text)


def constant_of(constants, path, text):
    """The value of a constant in the code (8, 0x1F, uint16_t(9), a constant's name), or None."""
    t = " ".join(text.split())
    m = CODE_LITERAL.match(t)
    if m:
        return int(m.group(1), 0)
    if re.match(r"^[A-Za-z_][\w:]*$", t):
        return constant_value(constants, t, path)
    return None


def compared_constant(constants, path, argument):
    """The constant a branch's condition compares with, or None: the right side of its one
    comparison, or the second argument of a compare helper (hs_b(d0, 8), rt::cmp_w(a, 9))."""
    a = unwrapped(" ".join(argument.split()))
    top = nested_blanked(a)
    operators = re.findall(r" (==|!=|<=|>=|<|>) ", top)
    if len(operators) == 1:
        at = top.index(" %s " % operators[0])
        right = a[at + len(operators[0]) + 2:].strip()
        return constant_of(constants, path, right), a[:at].strip()
    m = re.match(r"^(?:rt::)?(?:eq|ne|lo|hs|hi|ls|lt|ge|gt|le|cmp)_([bwl])\(", a)
    if m and whole_call(a, re.compile(re.escape(a[:m.end()]))):
        argument_text, _ = call_argument(a, m.end() - 1)
        parts = top_arguments(argument_text)
        if len(parts) == 2:
            return constant_of(constants, path, parts[1]), parts[0]
    return None, None


def code_rule_faults(path, lines, codes, charges, index, constants):
    """(rule, line, message) of each fault of the rules that read the code."""
    faults = []
    own = path.replace(os.sep, "/") in HELPER_HEADERS
    text = "\n".join(codes)
    _, line_at = line_locator(codes)

    typed = file_typed(index.typed, text)
    charge_comments = {number: comment for number, _, comment in charges}
    named_at = {number: instructions(comment) or [] for number, comment in
                charge_comments.items() if comment}
    if not own:
        faults += loop_helper_faults(lines, codes, text, line_at, typed)
        faults += scc_faults(lines, text, line_at, typed)
        faults += back_edge_faults(path, lines, codes, index, named_at, constants)
        faults += constant_faults(path, lines, codes, text, line_at, named_at, constants)
        faults += double_read_faults(path, lines, codes, text, line_at, index, named_at,
                                     constants)
    faults += movem_faults(codes, named_at)
    faults += operand_faults(path, lines, codes, named_at, constants)
    faults += many_operand_faults(path, lines, codes, named_at, constants)
    return faults


def helper_calls(helper, text, line_at):
    """Each call of a helper in the text, not its definition (a `bool` before the name):
    (match, argument, line number)."""
    for m in helper.finditer(text):
        before = text[text.rfind("\n", 0, m.start()) + 1:m.start()]
        if re.search(r"\bbool\s+$", before):
            continue
        argument, _ = call_argument(text, m.end() - 1)
        if argument is None:
            continue
        yield m, argument, line_at(m.start())


def named_helper_calls(helper, in_comment, lines, text, line_at):
    """Each call of a helper (not its definition) whose line's comment names exactly one
    instruction of `in_comment`: (match, argument, line number, names)."""
    for m, argument, number in helper_calls(helper, text, line_at):
        names = in_comment.findall(comment_of(lines[number - 1]) or "")
        if len(names) == 1:
            yield m, argument, number, names


def loop_helper_faults(lines, codes, text, line_at, typed):
    """A DBcc helper whose comment names another DBcc than the one it charges: dbf/dbra by
    charge_dbcc(counter), dbeq and dbne by charge_dbeq/charge_dbne or charge_dbcc(counter,
    condition), the others by charge_dbcc(counter, condition) of their mnemonic's shape."""
    faults = []
    for m, argument, number, names in named_helper_calls(
            LOOP_HELPER, DBCC_IN_COMMENT, lines, text, line_at):
        named = "db" + names[0]
        condition = ALIASES.get(names[0], names[0])
        args = top_arguments(argument)
        call = "charge_db%s(%s)" % (m.group(1), short(argument))
        reason = None
        if condition in ("ra", "f"):
            if m.group(1) != "cc" or len(args) != 1:
                reason = "dbf/dbra is charged by charge_dbcc(counter), without a condition"
        elif condition == "t":
            reason = "dbt never loops: charge it as its fixed time"
        elif m.group(1) in ("eq", "ne"):
            if m.group(1) != condition:
                reason = "it charges db%s" % m.group(1)
        elif len(args) != 2:
            reason = "it is handed no condition, so it charges dbf"
        elif condition in SHAPES and not typed_argument(args[1], typed):
            reason = shape_fault(condition, args[1])
        if reason:
            faults.append(("loop condition", number, "the comment names %s, but %s: %s" % (
                named, call, reason)))
    return faults


def scc_faults(lines, text, line_at, typed):
    """An Scc helper whose argument is not its comment's condition: scc_d(condition) takes the
    shape of the Scc its comment names, seq_d and sne_d their own mnemonic."""
    faults = []
    for m, argument, number, names in named_helper_calls(
            SCC_HELPER, SCC_IN_COMMENT, lines, text, line_at):
        condition = ALIASES.get(names[0], names[0])
        call = "s%s_d(%s)" % (m.group(1), short(argument))
        reason = None
        if m.group(1) in ("eq", "ne"):
            if m.group(1) != condition:
                reason = "it sets on %s" % m.group(1)
        elif condition in SHAPES and not typed_argument(argument, typed):
            found, why = conditions_of(argument)
            if found is None:
                reason = why
            elif condition not in found:
                reason = "s%s sets on %s" % (names[0], SHAPES[condition])
        if reason:
            faults.append(("scc condition", number, "the comment names s%s, but %s: %s" % (
                names[0], call, reason)))
    return faults


def loops(codes, text):
    """Each loop of the code lines: (line number, the do's closing match or None, the for or
    while's opening match or None, condition, first and last line of the body, the offset of
    each line's start in `text`, the code lines joined)."""
    starts, _ = line_locator(codes)
    for number, code in enumerate(codes, 1):
        do_end = DO_END.match(code)
        opened = LOOP_OPEN.match(code)
        if not do_end and not opened:
            continue
        condition, first, last = loop_span(text, starts, number, bool(do_end))
        yield number, do_end, opened, condition, first, last, starts


def loop_span(text, starts, number, do_end):
    """(condition, first and last line of the body) of the loop that line `number` opens (a for
    or while) or closes (the `} while (...)` of a do)."""
    at = starts[number - 1]
    keyword = re.compile(r"\b(for|while)\s*\(").search(text, at)
    open_at = text.index("(", keyword.start())
    condition, close = call_argument(text, open_at)
    condition = condition or ""
    if do_end:
        depth, k = 0, text.index("}", at)
        while k > 0:  # back to the `{` of the do
            if text[k] == "}":
                depth += 1
            elif text[k] == "{":
                depth -= 1
                if depth == 0:
                    break
            k -= 1
        return condition, text.count("\n", 0, k) + 1, number
    rest = text[close + 1:]
    stripped = rest.lstrip()
    begin = close + 1 + len(rest) - len(stripped)
    if stripped.startswith("{"):
        block = block_at(text, begin)
    else:
        end = text.find(";", begin)
        block = text[begin:end + 1 if end >= 0 else len(text)]
    first = text.count("\n", 0, begin) + 1
    return condition, first, first + block.count("\n")


def fixed_count(condition, constants, path, text):
    """Whether a for loop's condition runs it a fixed number of times: from a constant start,
    its test compares its counter with a number or a constant of the tree (i < 3, b > 0,
    i-- > 0, f < slot::reaction_select), or with a field of a constant table entry the routine
    is made from (b.children of a `const Burst& b`)."""
    parts = condition.split(";")
    if len(parts) != 3:
        return False
    test = parts[1].strip()
    m = re.match(r"^(\w+)\s*(?:--|\+\+)?\s*(<|<=|!=|>|>=)\s*([\w:.]+)$", test)
    if not m:
        return False
    bound = m.group(3)
    if constant_of(constants, path, bound) is not None:
        start = re.match(r"^\s*(?:u?int\d+_t\s+)?\w+\s*=\s*([\w:]+)\s*$", parts[0])
        return m.group(2) in ("<", "<=", "!=") or bool(start) and \
            constant_of(constants, path, start.group(1)) is not None
    entry = re.match(r"^(\w+)\.\w+$", bound)
    return bool(entry) and re.search(r"\bconst\s+\w+\s*&\s*%s\b" % entry.group(1),
                                     text) is not None


# The comment by which a loop of the port says it stands for instructions the board's program
# writes out one after another: its back edge is the port's own.
WRITTEN_OUT = re.compile(r"\bwritten out\b", re.I)


def back_edge_faults(path, lines, codes, index, named_at, constants):
    """A loop that charges instructions but whose back edge charges no branch: neither its
    condition nor its body holds a Bcc or DBcc helper, a call of a function that charges one, or
    a charge whose comment names a branch (a bra back, a jmp)."""
    faults = []
    text = "\n".join(codes)
    for number, do_end, opened, condition, first, last, starts in loops(codes, text):
        if opened and not do_end and opened.group(1) == "for" and ";" not in condition:
            continue  # a range-for walks a table of the port
        if opened and not do_end and opened.group(1) == "for" and \
                fixed_count(condition, constants, path, text):
            continue  # instructions the board's program writes out one after another
        said = [comment_of(lines[number - 1]) or ""]
        if number >= 2 and lines[number - 2].strip().startswith("//"):
            said.append(lines[number - 2])
        if any(WRITTEN_OUT.search(c) for c in said):
            continue
        body = range(first, last + 1)
        body_text = "\n".join(codes[k - 1] for k in body)
        if not CHARGE_CALL.search(body_text):
            continue  # no instruction of the board's program runs in it
        # The calls that may charge the back edge: the condition's, and in a loop without one
        # (for (;;), while (true)) the body's, whose exit and back edge are its own.
        forever = not condition.strip(" ;") or condition.strip() in ("true", "1")
        called = set(re.findall(r"\b([A-Za-z_]\w*)\s*\(",
                                condition + ("\n" + body_text if forever else "")))
        if ANY_BRANCH.search(condition) or ANY_BRANCH.search(body_text) or \
                called & index.branching:
            continue
        if any(item[1] in CONTROL for k in body for item in named_at.get(k, ())):
            continue
        faults.append(("loop back edge", number, "the loop's back edge charges no DBcc or "
                       "Bcc: %s (%s)" % (
                           "its condition is no branch helper" if condition.strip() else
                           "it loops without a branch", short(condition) or "no condition")))
    return faults


def movem_moves(codes, named_at):
    """(line, function, text, size, operands, whether it saves) of each MOVEM save to -(sp) and
    restore from (sp)+ that the comments name, in the order of the file."""
    owner = functions_of(codes)
    for number in sorted(named_at):
        for text, name, size, ops, _ in named_at[number]:
            if name != "movem" or len(ops) != 2:
                continue
            if ops[1].lower() in ("-(sp)", "-(a7)"):
                yield number, owner[number - 1], text, size, ops, True
            elif ops[0].lower() in ("(sp)+", "(a7)+"):
                yield number, owner[number - 1], text, size, ops, False


def movem_faults(codes, named_at):
    """A MOVEM restore of a routine whose registers are not those its save before it put on the
    stack."""
    faults = []
    saved = {}  # function -> (line, registers)
    for number, function, text, size, ops, saves in movem_moves(codes, named_at):
        if saves:
            registers = register_set(ops[0])
            if registers is not None:
                saved[function] = (number, registers)
        elif function in saved:
            registers = register_set(ops[1])
            line, pushed = saved[function]
            if registers is not None and registers != pushed:
                faults.append(("movem lists", number, "%s restores %s, but the save at line "
                               "%d put %s on the stack" % (text, show_set(registers), line,
                                                           show_set(pushed))))
    return faults


def constant_faults(path, lines, codes, text, line_at, named_at, constants):
    """A branch whose condition compares with another constant than the immediate of the test
    charged last before it (cmpi.b #8,d0, then bcc_s(rt::hs_b(d0, 9))), or with a constant other
    than 0 after a tst."""
    faults = []
    for m, argument, number in helper_calls(BRANCH_HELPER, text, line_at):
        value, left = compared_constant(constants, path, argument)
        masks = re.findall(r"&\s*(0[xX][0-9A-Fa-f]+|\d+)[uU]?\b", argument)
        mask_value = int(masks[0], 0) if len(masks) == 1 else 0
        single_bit = mask_value and mask_value & (mask_value - 1) == 0
        if value is None and not single_bit:
            continue
        test = None
        k = number
        while k >= 1 and number - k < 8:
            items = named_at.get(k, ())
            tests = [item for item in items if item[1] in TESTS]
            if tests:
                test = tests[-1]
                break
            if k != number and (BRANCH_HELPER.search(codes[k - 1]) or
                                DBCC_HELPER.search(codes[k - 1]) or
                                re.search(r"[{}]", codes[k - 1]) or items):
                break
            k -= 1
        if test is None:
            continue
        item_text, name, size, ops, _ = test
        mask = WIDTH_MASK.get(size, 0xFFFFFFFF)
        if name == "btst" and len(ops) == 2 and single_bit and immediate_of(ops[0]) is not None:
            register = mode_of_or_none(ops[1]) == "dn"
            bit = immediate_of(ops[0]) & (31 if register else 7)
            # A byte of memory may be read as the high byte of a word or long at its address.
            places = {1 << bit} if register else {1 << (bit + 8 * k) for k in range(4)}
            if mask_value not in places:
                faults.append(("branch constant", number, "b%s_%s(%s) tests the bit of mask "
                               "0x%X, but the test charged before it is %s (mask 0x%X)" % (
                                   m.group(1), m.group(2), short(argument), mask_value,
                                   item_text, 1 << bit)))
            continue
        if value is None:
            continue
        if name in ("cmpi", "cmp", "cmpa") and ops and ops[0].startswith("#"):
            immediate = immediate_of(ops[0])
            if immediate is None:
                immediate = constant_of(constants, path, ops[0][1:].replace("$", "0x"))
            if immediate is not None and (immediate & mask) != (value & mask) and \
                    not re.search(r"[-+]", left or ""):
                faults.append(("branch constant", number, "b%s_%s(%s) compares with %d, but the "
                               "test charged before it is %s" % (
                                   m.group(1), m.group(2), short(argument), value, item_text)))
        elif name == "tst" and value & mask != 0:
            faults.append(("branch constant", number, "b%s_%s(%s) compares with %d, but the "
                           "test charged before it is %s, which compares with 0" % (
                               m.group(1), m.group(2), short(argument), value, item_text)))
    return faults


def double_read_faults(path, lines, codes, text, line_at, index, named_at, constants):
    """A read that a field step charges (get16, test_bits, count_wrapped8, ...) and that a
    charge on its line or the code line beside it names again."""
    faults = []
    if not index.field_steps:
        return faults
    pattern = re.compile(r"(?<![\w.>:])(?:\w+::)?(%s)\(" % "|".join(
        sorted(index.field_steps, key=len, reverse=True)))
    for m in pattern.finditer(text):
        before = text[text.rfind("\n", 0, m.start()) + 1:m.start()]
        if re.search(r"\b(?:inline|bool|void|u?int\d+_t)\s+$", before):
            continue
        argument, _ = call_argument(text, m.end() - 1)
        if argument is None:
            continue
        args = top_arguments(argument)
        if len(args) < 2:
            continue
        field = constant_value(constants, args[1], path)
        if field is None:
            continue
        steps = [s for s in index.field_steps[m.group(1)] if s[3]]
        if not steps:
            continue
        number = line_at(m.start())
        beside = [number]
        for step in (-1, 1):
            k = number + step
            while 1 <= k <= len(lines) and not lines[k - 1].strip():
                k += step
            if 1 <= k <= len(lines):
                beside.append(k)
        for k in beside:
            for item_text, name, size, ops, _ in named_at.get(k, ()):
                for i, op in enumerate(ops):
                    address = operand_address(constants, path, op) \
                        if mode_of_or_none(op) == "d16" else None
                    if address is None or address[1] != field:
                        continue
                    same = [s for s in steps if family(s[0]) == family(name) and s[2] == i and
                            (s[1] is None or size is None or s[1] == size)]
                    if not same or not reads_operand(name, i, len(ops)):
                        continue  # another instruction that reads the field again
                    faults.append(("read charged twice", k, "%s reads %s, which %s(%s) charges "
                                   "already (%s)" % (item_text, op, m.group(1), short(argument),
                                                     steps[0][0])))
    return faults


def many_operand_faults(path, lines, codes, named_at, constants):
    """The width of each memory operand of a comment that names several, against the code's
    accesses there, as the access width rule reads a comment of one: each operand whose address
    no other operand of the comment names is paired with the accesses at it."""
    faults = []
    for number, named in named_at.items():
        touching = [item for item in named
                    if any(mode_of_or_none(op) in MEMORY_MODES for op in item[3])]
        if len(touching) < 2:
            continue
        places = []
        for item in touching:
            for op in item[3]:
                if mode_of_or_none(op) in MEMORY_MODES:
                    places.append(operand_address(constants, path, op))
        for item in touching:
            if item[1] not in SIZED_DATA:
                continue
            own = [operand_address(constants, path, op) for op in item[3]
                   if mode_of_or_none(op) in MEMORY_MODES]
            if any(place is None or place[1] is None or places.count(place) > 1
                   for place in own):
                continue  # an operand at no plain address, or named twice: no clear pairing
            for fault in access_faults(constants, path, lines, codes, number, [item],
                                       paired=True):
                faults.append(("operand width", number, fault))
    return faults


def operand_faults(path, lines, codes, named_at, constants):
    """The memory operands of a comment that names several, against the accesses of its
    statement, in order: the k-th access of a base must be at the k-th operand of its register
    named there, and a base the code reads at a displacement the comment does not name is
    another operand than the one charged. A comment that names only register operands where
    its statement reads memory through the access helpers names what the code does not do."""
    faults = []
    for number, named in named_at.items():
        window = statement_lines(lines, codes, number)
        accesses = code_accesses(constants, path, "\n".join(codes[w - 1] for w in window))
        own_line = codes[number - 1][:CHARGE_CALL.search(codes[number - 1]).start()] \
            if CHARGE_CALL.search(codes[number - 1]) else ""
        here = code_accesses(constants, path, own_line)
        reads = [a for a in here if not a[2]]
        memory = [(item, op) for item in named for op in item[3]
                  if mode_of_or_none(op) in MEMORY_MODES]
        plain = [item for item in named if item[1] not in CONTROL]
        if not memory:
            registers = [item for item in plain if item[3] and all(
                mode_of_or_none(op) in ("dn", "an", "imm") for op in item[3])]
            if reads and registers and len(registers) == len(plain) and \
                    not any(item[1] == "moveq" for item in plain):
                a = reads[0]
                faults.append(("register operand", number, "%s names registers only, but the "
                               "code reads memory there (%s at %s)" % (
                                   "; ".join(i[0] for i in plain), a[0],
                                   "%s + 0x%X" % (a[3], a[4]) if a[3] else "0x%06X" % a[4])))
            continue
        # The displacements the comment names from each address register.
        displacements = {}
        for item, op in memory:
            found = re.match(r"^(-?)(\$[0-9a-fA-F]+|\d+)\((a[0-7])\)$", op.strip().lower())
            if found:
                sign, d, register = found.groups()
                value = int(d[1:], 16) if d.startswith("$") else int(d)
                displacements.setdefault(register, []).append(-value if sign else value)
        if len(displacements) != 1:
            continue
        register, named_offsets = next(iter(displacements.items()))
        small = [a for a in accesses if a[3] is not None and -0x8000 <= a[4] <= 0x7FFF]
        bases = {a[3] for a in small}
        if len(bases) != 1:
            continue
        touched = [a for a in small if any(overlaps(a[4], a[1], o, 8) for o in named_offsets)]
        if not touched and len(named) != 1:
            continue  # which base is which register is not clear
        for a in here if len(named) == 1 else ():
            if a[3] not in bases or a in touched or \
                    any(overlaps(a[4], a[1], o, 8) for o in named_offsets):
                continue
            faults.append(("operand displacement", number, "the code %s %s + 0x%X (%s), which "
                           "the comment, naming %s from %s, does not" % (
                               "writes" if a[2] else "reads", a[3], a[4], a[0],
                               ", ".join("$%X" % o for o in named_offsets), register)))
            break
        continue
    return faults


CODE_RULES = ("loop condition", "scc condition", "loop back edge", "movem lists",
              "branch constant", "read charged twice", "operand width", "register operand",
              "operand displacement")
CODE_RULE_LABELS = {
    "loop condition": "DBcc helpers not handed their comment's condition",
    "scc condition": "Scc conditions that are not their mnemonic's",
    "loop back edge": "loops whose back edge charges no branch",
    "movem lists": "MOVEM restores of other registers than saved",
    "branch constant": "branches on another constant than the test's",
    "read charged twice": "reads charged by a field step and again beside it",
    "operand width": "operands of many-operand comments accessed in another width",
    "register operand": "register operands named where the code reads memory",
    "operand displacement": "displacements the code reads that the comment does not name",
}
