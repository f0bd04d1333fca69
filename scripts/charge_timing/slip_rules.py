"""The rules on the slips that compile and that the other rules leave alone: a plain decision on a
board value, an if/else join with no branch, a test's width against its producer, .w and (pc)
operands at constants of a source file, a call's form against its comment, st/sf against the
value stored, a shift's count, an indexed operand, the register tested, a loop left past its
DBcc, a bool handed to a branch helper, and a function that returns an Imm."""
import os
import re

from .tables import *  # noqa: F401,F403
from .reader import *  # noqa: F401,F403
from .rules import *  # noqa: F401,F403
from .code_rules import ANY_BRANCH, DEFINITION_OPEN, block_at, constant_of, family, \
    functions_of, helper_calls, immediate_of, loops

CALL = re.compile(r"(?<![\w.])(?:[A-Za-z_]\w*::)*([A-Za-z_]\w*)\s*(?:<[^<>;()]*>)?\s*\(")
KEYWORDS = {"if", "for", "while", "switch", "return", "catch", "sizeof", "static_cast",
            "reinterpret_cast", "const_cast", "decltype", "alignof", "defined"}
SCC_HELPERS = re.compile(r"\bs(?:cc|eq|ne)_d\(")
# The comment by which the code says a decision is the port's own, no branch of the board's
# program (board/condition_codes.h): "the port's own guard", "no branch of the board's".
PORT_GUARD = re.compile(r"\bport's\b|\bthe port\b|\bno branch of the board", re.I)
# A register of the board as the code names it: d0, a1, r.d[2], r.a[0].
REGISTER_VALUE = re.compile(r"\b[ad][0-7]\b|\br\.[ad]\[[0-7]\]")
RETURN = re.compile(r"\breturn\b([^;]*);")
TYPED_HEAD = re.compile(r"\b(?:void|ZFlag|Flags|auto)\b")
LITERAL_RESULT = re.compile(r"^(?:true|false|\d+[uU]?|0[xX][0-9A-Fa-f]+[uU]?)$")


def calls_of(text):
    return {m.group(1) for m in CALL.finditer(text) if m.group(1) not in KEYWORDS}


def top_level(text):
    """The expression with the arguments of every call left out: `f(a0) & 1` for
    `f(object_read8(a0, 4)) & 1`, so that what is decided shows, not what a step is handed."""
    out, i = [], 0
    while i < len(text):
        m = CALL.match(text, i)
        if m and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] in "_.")):
            argument, end = call_argument(text, m.end() - 1)
            if argument is not None:
                out.append(text[i:m.end()] + ")")
                i = end + 1
                continue
        out.append(text[i])
        i += 1
    return "".join(out)


LAMBDA = re.compile(r"\bauto\s+(\w+)\s*=\s*\[[^\]]*\]\s*\([^)]*\)\s*(?:mutable\s*)?"
                    r"(?:->\s*[\w:]+\s*)?\{")


class Definition:
    def __init__(self, path, head, body):
        self.path, self.head, self.body = path, head, body
        self.folder = os.path.dirname(path)
        self.calls = calls_of(body)
        self.branches = bool(ANY_BRANCH.search(body))
        self.charges = bool(CHARGE_CALL.search(body))


class SlipIndex:
    """The functions of the tree, each definition with its file, so that a name is read as the
    file that calls it sees it (its own file's, its folder's, else the tree's definitions)."""

    def __init__(self, files):
        self.defs = {}
        for path, lines in files:
            # The helpers of board/ and game/routine.h charge their instruction but are no steps
            # that branch (charge's own interrupt checks are no branch of the program).
            helper = not path.startswith(("game", "sound")) or \
                path.replace(os.sep, "/") in CONTROL_HELPER_HEADERS
            text = "\n".join(code_lines(lines))
            for m in DEFINITION_OPEN.finditer(text):
                name = m.group(1)
                if name in KEYWORDS:
                    continue
                head = text[text.rfind("\n", 0, m.start()) + 1:m.start() + 1]
                d = Definition(path, head, block_at(text, m.end() - 1))
                d.helper = helper
                d.branches = d.branches and not helper
                self.defs.setdefault(name, []).append(d)
            for m in LAMBDA.finditer(text):  # a lambda is its file's own step
                d = Definition(path, "auto ", block_at(text, m.end() - 1))
                d.helper = False
                self.defs.setdefault(m.group(1), []).append(d)
        # The functions that are only the return (done(): rts).
        self.returns_only = {name for name, found in self.defs.items() if found and all(
            re.match(r"^\{\s*(?:rt::)?cycle_charge_return\(\)\s*;\s*\}$", d.body)
            for d in found)}
        changed = True
        while changed:  # a function that calls one that branches (or charges) does too
            changed = False
            for definitions in self.defs.values():
                for d in definitions:
                    if not d.branches and not d.helper and \
                            any(self.branching(c, d.path) for c in d.calls):
                        d.branches = changed = True
                    if not d.charges and any(self.charging(c, d.path) for c in d.calls):
                        d.charges = changed = True

    def visible(self, name, path):
        found = self.defs.get(name, [])
        return [d for d in found if d.path == path] or \
            [d for d in found if d.folder == os.path.dirname(path)] or found

    def branching(self, name, path):
        """Whether a function of the name, as `path` sees it, may charge a branch."""
        return any(d.branches for d in self.visible(name, path))

    def charging(self, name, path):
        return any(d.charges for d in self.visible(name, path))

    def undecided_step(self, name, path):
        """Whether every function of the name that `path` sees charges instructions, charges no
        branch and returns a value (a bool or an integer, no typed condition code): a step whose
        result is a board value that no branch has decided."""
        found = self.visible(name, path)
        return bool(found) and all(d.charges and not TYPED_HEAD.search(d.head) and
                                   self.undecided_return(d) for d in found)

    def undecided_return(self, d):
        """Whether a function returns, on some path, a value no branch has decided: with no
        branch helper and no call of a step that branches, a value of a function that charges
        no branch, or a condition computed (a comparison, mask or `!`). A literal result is the
        end of a path the function decided itself."""
        for m in RETURN.finditer(d.body):
            e = m.group(1).strip()
            if not e or LITERAL_RESULT.match(e) or ANY_BRANCH.search(e) or \
                    any(self.branching(c, d.path) for c in calls_of(e)):
                continue
            if not d.branches or \
                    re.search(r"==|!=|<=|>=|[^<>-]<[^<=]|[^<>-]>[^>=]|[^&]&[^&]|^!", " %s " % e):
                return True
        return False


def said_above(lines, number):
    """The comment of line `number` and of the comment lines directly above it."""
    said = [comment_of(lines[number - 1]) or ""]
    k = number - 1
    while k >= 1 and lines[k - 1].strip().startswith("//"):
        said.append(lines[k - 1])
        k -= 1
    return said


def previous_code_line(codes, number):
    k = number - 1
    while k >= 1 and not codes[k - 1].strip():
        k -= 1
    return k if k >= 1 else None


def plain_decision_faults(path, lines, codes, text, line_at, slips, named_at):
    """An `if` that decides on a board value with no branch helper: a read of the board, a step
    that charges and returns its value undecided (no branch charged in it), or anything right
    after a charged test that no branch follows, unless a comment says it is the port's own."""
    faults = []
    for m in re.finditer(r"\bif\s*\(", text):
        condition, _ = call_argument(text, m.end() - 1)
        if condition is None or ANY_BRANCH.search(condition) or SCC_HELPERS.search(condition):
            continue
        number = line_at(m.start())
        top = top_level(condition)
        names = calls_of(top)
        why = None
        reads = [n for n in names if n in ACCESS_HELPERS and "read" in n or
                 n in ACCESS_HELPERS and n.startswith("data")]
        steps = sorted(n for n in names if slips.undecided_step(n, path))
        if reads:
            why = "a read of the board (%s)" % reads[0]
        elif steps:
            why = "the value of %s, which charges no branch" % steps[0]
        else:
            k = previous_code_line(codes, number)
            named = named_at.get(k, []) if k else []
            tests = [item for item in named if item[1] in TESTS]
            if tests and named[-1][1] in TESTS and not ANY_BRANCH.search(codes[k - 1]) and \
                    REGISTER_VALUE.search(condition):
                why = "the flags of %s, charged before it" % tests[-1][0]
        if why is None or any(PORT_GUARD.search(c) for c in said_above(lines, number)):
            continue
        faults.append(("plain decision", number, "if (%s) decides on %s with no branch helper: "
                       "the branch of its mnemonic (beq_s, bmi_s, ...), or a comment that the "
                       "test is the port's own" % (short(condition), why)))
    return faults


def statement_at(text, at):
    """(start, end) of the statement or block that begins at or after `at`: a `{...}` block, or
    the text up to its `;` at the top level (an if's own statement)."""
    while at < len(text) and text[at].isspace():
        at += 1
    if at < len(text) and text[at] == "{":
        return at, at + len(block_at(text, at))
    depth = 0
    for i in range(at, len(text)):
        if text[i] in "([{":
            depth += 1
        elif text[i] in ")]}":
            depth -= 1
            if depth < 0:
                return at, i
        elif text[i] == ";" and depth == 0:
            return at, i + 1
    return at, len(text)


# An arm's end that leaves the join: a return, break, continue or goto, or an rts charged.
LEAVES = re.compile(r"(?:^|[;{}]\s*)(?:return\b[^;]*|break|continue|goto\s+\w+|"
                    r"(?:rt::)?cycle_charge_return\(\))\s*;\s*\}?\s*$")
RETURN_TAIL = re.compile(r"^(?:(?:rt::)?cycle_charge_return\(\)\s*;\s*)?(?:return\b[^;]*;\s*)?\}")
# The comment by which the code says the board writes the tail out on each arm.
TAIL_TWICE = re.compile(r"\btwice\b|\beach arm\b", re.I)
JUMP_CHARGE = re.compile(r"\bcharge_(?:bra|jmp)\w*\(")
JUMP_NAMED = re.compile(r"\b(?:bra(?:\.[sw])?|jmp|rts)\b")

# A call charged right before an if/else: the if/else is the called routine's own body.
CALL_BEFORE = re.compile(r"\bcharge_(?:bsr_[sw]|jsr_\w+)\(\)\s*;\s*$")


def opening_brace(text, close):
    """The position of the `{` that the `}` at `close` closes, or None."""
    depth = 0
    for i in range(close, -1, -1):
        if text[i] == "}":
            depth += 1
        elif text[i] == "{":
            depth -= 1
            if depth == 0:
                return i
    return None


def join_tail(text, end):
    """(the code that runs after an if/else that ends at `end`, whether it lies past an
    enclosing if): the text after it, or, where it is the last statement of an arm of an
    enclosing if (or if/else), what follows that one."""
    nested = False
    while True:
        after = text[end:].lstrip()
        if not after.startswith("}"):
            return after, nested
        close = end + text[end:].index("}")
        start = opening_brace(text, close)
        if start is None:
            return after, nested
        before = text[:start].rstrip()
        if before.endswith("else"):
            head = before[:-4]
        elif before.endswith(")"):
            head = before
        else:
            return after, nested  # the end of a function's or a loop's block
        if before.endswith(")"):
            k = len(before) - 1
            depth = 0
            while k >= 0:  # back to the `(` of the condition
                depth += {")": 1, "(": -1}.get(before[k], 0)
                if depth == 0:
                    break
                k -= 1
            if not re.search(r"\bif\s*$", before[:k]):
                return after, nested  # a loop's body, a function's, a lambda's
            outer_end = close + 1
            e = re.match(r"\s*else\b", text[outer_end:])
            if e:
                outer_end = statement_at(text, outer_end + e.end())[1]
        else:
            outer_end = close + 1
        end = outer_end
        nested = True
        del head


def join_faults(path, lines, codes, text, line_at, slips):
    """An if/else on a branch with code after its join, where neither arm ends in a return (or
    break, continue) or charges the bra that jumps over the other arm."""
    faults = []
    for m in re.finditer(r"\bif\s*\(", text):
        condition, close = call_argument(text, m.end() - 1)
        if condition is None:
            continue
        if not ANY_BRANCH.search(condition) and \
                not any(slips.branching(c, path) for c in calls_of(top_level(condition))):
            continue  # a choice of the port's, no branch of the board's
        first = statement_at(text, close + 1)
        rest = text[first[1]:]
        e = re.match(r"\s*else\b", rest)
        if not e:
            continue
        second = statement_at(text, first[1] + e.end())
        if re.match(r"\s*if\b", text[first[1] + e.end():second[1]]):
            continue  # an else-if chain: its last if is read as its own
        after, nested = join_tail(text, second[1])
        if CALL_BEFORE.search(text[:m.start()]):
            continue  # the body of a routine called just before: each arm ends in its rts
        tail = re.match(r"^(?:[A-Za-z_]\w*::)*(\w+)\(\)\s*;\s*", after)
        if tail and tail.group(1) in slips.returns_only:
            after = after[tail.end():]  # done(): the return itself
        if not after or after[0] == "}" or after.startswith("else") or RETURN_TAIL.match(after):
            continue  # no code after the join in this block, or only the return that each arm
            # may end in on the board
        arms_end = []
        for start, end in (first, second):
            body = text[start:end]
            if nested and not CHARGE_CALL.search(body):
                arms_end.append(True)  # past an enclosing if, only arms that charge themselves
                continue
            if not CHARGE_CALL.search(body) and not ANY_BRANCH.search(body) and \
                    not any(slips.charging(c, path) for c in calls_of(body)):
                arms_end.append(True)  # an arm of the port's own bookkeeping: the branch
                continue  # itself lands where the code after the join begins
            inner = body[1:-1] if body.startswith("{") else body
            said = " ".join(comment_of(lines[k - 1]) or ""
                            for k in range(line_at(start), line_at(end - 1) + 1))
            arms_end.append(bool(LEAVES.search(inner.strip() + ("" if inner.strip().endswith(
                (";", "}")) else ";"))) or bool(JUMP_CHARGE.search(body)) or
                bool(JUMP_NAMED.search(said)))
        number = line_at(m.start())
        if any(arms_end) or any(TAIL_TWICE.search(c) for c in said_above(lines, number)):
            continue
        faults.append(("join without bra", number, "if (%s) ... else ... joins before the code "
                       "after it, but neither arm ends in a return or charges the bra.s that "
                       "jumps over the other (charge_bra)" % short(condition)))
    return faults


SIZED_TEST = re.compile(r"(?<![\w:])(?:rt::)?(tst|cmp|eq|ne|lo|hs|hi|ls|lt|ge|gt|le|mi|pl)"
                        r"_([bwl])\(")
READ_WIDTHS = {name: width for name, width in ACCESS_HELPERS.items() if "write" not in name}


def branches_after_test(lines, codes, number):
    """Each branch helper of the test's line `number` and of the next code line (unless that
    line charges an instruction of its own): (its match, its argument)."""
    window = [number]
    k = next_code_line(lines, number)
    if k and not CHARGE_CALL.search(codes[k - 1]):
        window.append(k)
    for w in window:
        for m in BRANCH_HELPER.finditer(codes[w - 1]):
            argument, _ = call_argument(codes[w - 1], m.end() - 1)
            if argument is not None:
                yield m, argument


def test_width_faults(path, lines, codes, named_at, constants):
    """A test whose comment names another width than the code's test beside it: the typed
    producer or compare helper of its branch (tst.w over tst_b, cmpi.l over cmp_w), or the read
    its branch tests whole (tst.l over a word read)."""
    faults = []
    for number, named in named_at.items():
        tests = [item for item in named if item[1] in ("tst", "cmp", "cmpi", "cmpa") and item[2]]
        if len(tests) != 1 or tests[0] is not [i for i in named if i[1] in TESTS][-1]:
            continue
        text_item, name, size, ops, _ = tests[0]
        for m, argument in branches_after_test(lines, codes, number):
            a = unwrapped(" ".join(argument.split()))
            sizes = {x.group(2) for x in SIZED_TEST.finditer(a)}
            if sizes and size not in sizes:
                faults.append(("test width", number, "%s tests a %s, but b%s_%s(%s) tests a "
                               "%s" % (text_item, WIDTH_NAMES[ACCESS_WIDTHS[size]],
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
    return faults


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


def if_spans(text, begin, end):
    """(condition, start, end) of each if's own statement and else statement in text[begin:end]."""
    spans = []
    for m in re.finditer(r"\bif\s*\(", text[begin:end]):
        at = begin + m.start()
        condition, close = call_argument(text, at + m.end() - m.start() - 1)
        if condition is None:
            continue
        first = statement_at(text, close + 1)
        spans.append((condition, at, first[1]))
        e = re.match(r"\s*else\b", text[first[1]:])
        if e:
            second = statement_at(text, first[1] + e.end())
            spans.append((condition, at, second[1]))
    return spans


def loop_exit_faults(path, lines, codes, text, line_at, slips):
    """A break or return out of a loop whose back edge is a DBcc, under an if that decides with
    no branch helper: on the board the way out of a DBcc loop is a branch, charged."""
    faults = []
    for number, _, _, condition, first, last, starts in loops(codes, text):
        begin, end = starts[first - 1], starts[last]
        body = text[begin:end]
        if not LOOP_HELPER.search(body) and not LOOP_HELPER.search(condition):
            continue  # no DBcc back edge
        spans = if_spans(text, begin, end)
        for m in re.finditer(r"\b(break\s*;|return\b)", body):
            at = begin + m.start()
            inner = [s for s in spans if s[1] < at < s[2]]
            if not inner:
                continue
            decided, start, _ = max(inner, key=lambda s: s[1])
            if ANY_BRANCH.search(decided) or SCC_HELPERS.search(decided) or \
                    any(slips.branching(c, path) for c in calls_of(top_level(decided))):
                continue
            k = line_at(at)
            said = said_above(lines, line_at(start)) + [comment_of(lines[k - 1]) or ""]
            if any(PORT_GUARD.search(c) or JUMP_NAMED.search(c) for c in said):
                continue
            faults.append(("loop exit", k, "%s leaves the DBcc loop of line %d under if (%s), "
                           "which charges no branch: the way out is a Bcc of its own" % (
                               m.group(1).rstrip(" ;"), number, short(decided))))
    return faults


INVERSE = {"eq": "ne", "ne": "eq", "mi": "pl", "pl": "mi", "cs": "cc", "cc": "cs", "lt": "ge",
           "ge": "lt", "hi": "ls", "ls": "hi", "gt": "le", "le": "gt"}


def bool_condition_faults(path, lines, codes, text, line_at, typed):
    """A bool variable handed to a branch helper: each value the function gives it before the
    call (its initialiser, its assignments) must have the shape of the helper's mnemonic, as a
    compare written in the call would (`found = d0 == 0` for beq_s(found), `!found` for bne_s); a
    variable the function gives no value (a parameter) is refused: the compare is not in sight.
    The value read is the last the function assigns before the call."""
    faults = []
    owner = functions_of(codes)
    starts, _ = line_locator(codes)
    for m, argument, number in helper_calls(BRANCH_HELPER, text, line_at):
        a = unwrapped(" ".join(argument.split()))
        v = BOOL_VARIABLE.match(a)
        if not v or typed_argument(a, typed) or v.group(2) in ("true", "false"):
            continue
        condition, size = m.group(1), m.group(2)
        if condition in ("vs", "vc"):
            continue
        function = owner[number - 1]
        first = number
        while first > 1 and owner[first - 2] == function and function:
            first -= 1
        scope = text[starts[first - 1]:m.start()]
        name = v.group(2)
        # The value it holds: the last assignment before the call (a declarator's own, up to
        # the next declarator of its line).
        values = [top_arguments(e.group(1))[0] for e in re.finditer(
            r"(?<![\w.>])%s\s*=(?!=)\s*([^;]*);" % re.escape(name), scope)][-1:]
        call = "b%s_%s(%s)" % (condition, size, a)
        if not values:
            faults.append(("bool condition", number, "%s hands the branch a bool that the "
                           "function gives no value the check can follow: write the compare in "
                           "the call" % call))
            continue
        for value in values:
            if ANY_BRANCH.search(value):
                reason = "it holds a branch helper's result, charged already"
            else:
                found, reason = conditions_of(value)
                if found is not None:
                    if v.group(1):
                        found = {INVERSE[c] for c in found if c in INVERSE}
                    reason = None if condition in found else \
                        "%s tests %s, but b%s is taken on %s" % (
                            a, " or ".join(sorted(found)) or "nothing a branch names",
                            condition, SHAPES[condition])
            if reason:
                faults.append(("bool condition", number, "%s: %s = %s: %s" % (
                    call, name, short(value), reason)))
                break
    return faults


IMM_TYPE = (r"(?:const\s+)?(?:(?:rt|operand)::)?(?:Imm(?:8|16|32)\b|Imm\s*<[^<>;()]*>)\s*"
            r"(?:const\s*)?[&*]*")
IMM_FUNCTION = re.compile(r"(?:^|[\s;{}(,])((?:(?:inline|static|constexpr|consteval|extern|friend|"
                          r"virtual|\[\[nodiscard\]\])\s+)*)%s\s*([A-Za-z_][\w:]*)\s*\(" % IMM_TYPE)
IMM_TRAILING = re.compile(r"\)\s*(?:mutable\s*)?(?:constexpr\s*)?(?:noexcept\s*)?->\s*%s"
                          % IMM_TYPE)
PARAMETER = re.compile(r"^\s*(?:const\s+)?[A-Za-z_][\w:<>,\s]*?[&*\s]\s*[A-Za-z_]\w*\s*(?:=.*)?$")


def imm_result_faults(path, codes, text, line_at):
    """A function or lambda that returns an Imm (Imm8, Imm16, Imm32): a result is a value made
    at run time, which would reach a helper that takes its Imm as a constant of the program. A
    consteval function's result is a constant, and passes."""
    faults = []
    for m in IMM_FUNCTION.finditer(text):
        if "consteval" in m.group(1) or m.group(2) in KEYWORDS:
            continue
        open_at = text.index("(", m.end(2))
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
    for m in IMM_TRAILING.finditer(text):
        faults.append(("imm result", line_at(m.start()), "a function or lambda returns an Imm "
                       "(-> %s): an immediate is a constant of the program, never a function's "
                       "result" % " ".join(m.group(0).split("->")[1].split())))
    return faults


def slip_rule_faults(path, lines, codes, charges, slips, constants, addresses, typed):
    """(rule, line, message) of each fault of the rules on slips."""
    if path.replace(os.sep, "/") in HELPER_HEADERS + CONTROL_HELPER_HEADERS:
        return []
    text = "\n".join(codes)
    _, line_at = line_locator(codes)

    named_at = {number: instructions(comment) or [] for number, _, comment in charges
                if comment}
    faults = []
    faults += plain_decision_faults(path, lines, codes, text, line_at, slips, named_at)
    faults += join_faults(path, lines, codes, text, line_at, slips)
    faults += test_width_faults(path, lines, codes, named_at, constants)
    faults += reach_faults(path, lines, named_at, constants, addresses)
    faults += call_form_faults(path, lines, codes)
    faults += set_clear_faults(path, lines, codes, named_at, constants)
    faults += shift_count_faults(path, lines, codes, named_at)
    faults += index_faults(path, lines, codes, named_at, constants)
    faults += tested_register_faults(path, lines, codes, named_at)
    faults += loop_exit_faults(path, lines, codes, text, line_at, slips)
    faults += bool_condition_faults(path, lines, codes, text, line_at, file_typed(typed, text))
    faults += imm_result_faults(path, codes, text, line_at)
    return faults


SLIP_RULES = ("plain decision", "join without bra", "test width", "operand reach",
              "call form", "set or clear", "shift count", "index", "tested register",
              "loop exit", "bool condition", "imm result")
SLIP_RULE_LABELS = {
    "plain decision": "decisions on board values with no branch helper",
    "join without bra": "if/else joins with no bra or return on either arm",
    "test width": "tests whose width is not the width the code tests",
    "operand reach": ".w and (pc) operands out of reach of a source file's constant",
    "call form": "calls charged in another form than named or made",
    "set or clear": "st and sf that store the other value",
    "shift count": "shifts by another count than the code's",
    "index": "indexed operands where the code reads a fixed address",
    "tested register": "tests of another register than the branch decides on",
    "loop exit": "ways out of a DBcc loop that charge no branch",
    "bool condition": "bool variables handed to a branch with another condition or none in sight",
    "imm result": "functions and lambdas that return an Imm",
}
