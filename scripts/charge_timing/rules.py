"""The rules: each charge against the published time of the instructions its comment
names, and the rules on branches, comments and operands."""
import bisect
import os
import re

from .tables import *  # noqa: F401,F403
from .reader import *  # noqa: F401,F403


CONTROL_HELPER_HEADERS = ("board/m68k.h", "game/routine.h")


def line_locator(codes):
    """For code lines joined with newlines: the offset at which each line starts (and one past
    the last), and the function that gives the number of the line holding an offset."""
    starts = [0]
    for line in codes:
        starts.append(starts[-1] + len(line) + 1)

    def line_at(offset):
        return bisect.bisect_right(starts, offset)

    return starts, line_at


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

# The branch helpers of board/m68k.h, named by their mnemonic, and DBcc's.
BRANCH_HELPER = re.compile(r"\bb(eq|ne|cs|cc|hi|ls|ge|lt|gt|le|mi|pl|vs|vc)_([sw])\(")
DBCC_HELPER = re.compile(r"\bcharge_dbcc\(")
# charge_dbcc(counter[, condition]) and charge_dbeq / charge_dbne(counter, ZFlag).
LOOP_HELPER = re.compile(r"\bcharge_db(cc|eq|ne)\(")
# The headers that define the branch, DBcc and Scc helpers: their own bodies are no call sites.
HELPER_HEADERS = ("board/m68k.h", "board/condition_codes.h")

# The producers of typed condition codes (board/condition_codes.h): any mnemonic may read them,
# and the type makes each helper read its own flag.
TYPED_PRODUCERS = {"tst_b", "tst_w", "tst_l", "cmp_b", "cmp_w", "cmp_l", "btst_flag", "z_word"}
TYPED_RESULT = re.compile(r"\b(?:ZFlag|Flags)\s+(?:[\w:]+::)?(\w+)\s*\(")
TYPED_VARIABLE = re.compile(r"\b(?:ZFlag|Flags)\s*&?\s+(\w+)\s*(?:=|;|\{|\(|,|\))")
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
# A variable handed to a branch helper, negated or not (`found`, `!found`).
BOOL_VARIABLE = re.compile(r"^(!?)\s*([A-Za-z_]\w*)$")
# A bool wrapped in a cast (`bool(x)`, `static_cast<bool>(x)`), read as the value it wraps.
BOOL_CAST = re.compile(r"^(!?)\s*(?:bool|static_cast\s*<\s*bool\s*>)\s*\((.*)\)$")


def bool_variable(argument):
    """The BOOL_VARIABLE match of a branch helper's argument that is a variable, negated or not,
    also in a cast to bool (`!bool(found)` is read as `!found`), or None."""
    a = unwrapped(" ".join(argument.split()))
    c = BOOL_CAST.match(a)
    if c and balanced(c.group(2)):
        inner = unwrapped(c.group(2))
        if BOOL_VARIABLE.match(inner):
            negated = c.group(1) != BOOL_VARIABLE.match(inner).group(1)
            return BOOL_VARIABLE.match(("!" if negated else "") + inner.lstrip("! "))
        return None
    return BOOL_VARIABLE.match(a)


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


def code_lines(lines):
    """The lines without their comments (a faulty tree's control mark among them)."""
    return [line.split("//")[0] if comment_of(line) is not None or CONTROL_MARK.search(line)
            else line for line in lines]


def file_typed(typed, text):
    """The tree's typed names with the variables of typed condition codes the file declares."""
    return set(typed) | set(TYPED_VARIABLE.findall(text)) | {
        m.group(1) for m in re.finditer(r"\bauto\s+(\w+)\s*=\s*(?:[\w:]+::)?(\w+)\s*\(", text)
        if m.group(2) in typed}


def typed_argument(argument, typed):
    """Whether a branch helper's argument is a typed condition code: a call of a producer, or a
    name the file declares as one."""
    a = " ".join(argument.split())
    m = re.match(r"^(?:[\w:]+::)?([A-Za-z_]\w*)\s*\(", a)
    if m and whole_call(a, re.compile(re.escape(a[:m.end()]))):
        return m.group(1) in typed
    return bool(re.match(r"^[A-Za-z_]\w*$", a)) and a in typed


def shape_fault(condition, argument):
    """Why the argument is not the condition of a branch on `condition`, or None."""
    found, reason = conditions_of(argument)
    if found is None:
        return reason
    if condition in ("vs", "vc") or condition in found:
        return None
    return "b%s is taken on %s" % (condition, SHAPES[condition])


def short(text):
    text = " ".join(text.split())
    return text if len(text) <= 60 else text[:57] + "..."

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


def access_faults(constants, path, lines, codes, number, named, paired=False):
    """The faults of a charge whose comment names one sized instruction with a memory operand,
    against the accesses of its statement that touch that operand: an access narrower than the
    instruction, a long carried out as two word accesses where no comment of the statement
    says so, and a wider write that begins at the operand. A wider read is the code reading
    once what several instructions read (tst.w $18(a0), then movea.l $18(a0),a1), and a wider
    write that begins before the operand stores the operand's bytes within the whole it read:
    neither is a fault. Where the pairing is not clear, none. With `paired` (one instruction of
    several that the comment names), an access of the instruction's width at its operand is
    its own, and a narrower one there another instruction's."""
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
    if paired:
        own = {a[2] for a, _ in matched if a[1] == width}
        matched = [(a, v) for a, v in matched if a[2] not in own or a[1] >= width]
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


def rule_faults(path, lines, addresses, constants, typed=frozenset()):
    """(rule, line, message) of each fault of the rules on branches, comments and operands.
    `typed` names the functions and variables of typed condition codes, whose flag the helper
    of each mnemonic reads itself."""
    faults = []
    codes = code_lines(lines)
    typed = file_typed(typed, "\n".join(codes))
    text = "\n".join(codes)
    _, line_at = line_locator(codes)

    helpers = {}  # line -> [(condition, size, argument)], None for a bare charge
    dbccs = {}  # line -> [(cc, eq or ne for charge_dbcc, charge_dbeq or charge_dbne, arguments)]
    own_helpers = path.replace(os.sep, "/") in HELPER_HEADERS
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
        # A bool variable (also one cast to bool) is followed to its initialiser by the bool
        # condition rule (slip_rules.py); every other argument is read here.
        reason = not typed_argument(argument, typed) and not bool_variable(argument) and \
            shape_fault(condition, argument)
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
    for m in LOOP_HELPER.finditer(text):
        before = text[text.rfind("\n", 0, m.start()) + 1:m.start()]
        if own_helpers or re.search(r"\bbool\s+$", before):
            continue
        argument, _ = call_argument(text, m.end() - 1)
        if argument is not None:
            dbccs.setdefault(line_at(m.start()), []).append(
                (m.group(1), top_arguments(argument)))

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
                kind, call = loop_calls.pop(0)
                plain = name in ("dbra", "dbf")
                if kind != "cc":
                    if ALIASES.get(name[2:], name[2:]) != kind:
                        faults.append(("branch comment", number, "the comment names %s, but "
                                       "charge_db%s(%s) charges db%s" % (
                                           text_item, kind, short(", ".join(call)), kind)))
                elif plain and len(call) != 1:
                    faults.append(("branch comment", number, "the comment names %s, but "
                                   "charge_dbcc(%s) takes a condition" % (
                                       text_item, short(", ".join(call)))))
                elif not plain and len(call) != 2:
                    faults.append(("branch comment", number, "the comment names %s, but "
                                   "charge_dbcc(%s) takes no condition" % (
                                       text_item, short(", ".join(call)))))
                elif not plain:
                    condition = ALIASES.get(name[2:], name[2:])
                    reason = condition in SHAPES and not typed_argument(call[1], typed) and \
                        shape_fault(condition, call[1])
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
