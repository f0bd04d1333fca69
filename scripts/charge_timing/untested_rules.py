"""The rule on the spawn that the board's program does not test (spawn_record_untested and the
forms of the step sets named spawn..._untested): no branch follows its call, so its result (the
new slot, or 0 when the pool was full) is the port's own look at a1, and a decision on it is the
port's own guard, marked and listed like the others."""
import re

from .rules import line_locator, short
from .code_rules import functions_of
from .slip_base import CAST_CALL, C_CAST, closing_bracket, condition_operands, port_guarded, \
    said_above, top_level_cuts

# A call of an untested form: spawn_record_untested, spawn_in_d0_untested,
# register_steps::spawn_from_register_untested, ...
UNTESTED_CALL = re.compile(r"(?<![\w.])(?:[A-Za-z_]\w*::)*(spawn\w*_untested)\s*\(")
# A value given to a local: `name = value;` or `T name{value};`.
GIVEN = re.compile(r"(?<![\w.>\]])([A-Za-z_]\w*)\s*=(?!=)\s*([^;]*);|"
                   r"(?<=[\w>&*\s])\s([A-Za-z_]\w*)\s*\{([^{};]*)\}\s*;")
ZERO = r"(?:0|0u|0U|nullptr)"


def bare(text):
    """The value read through brackets around it, casts and a leading `!`."""
    text = text.strip()
    while True:
        if text.startswith("!") and not text.startswith("!="):
            text = text[1:].strip()
        elif text.startswith("(") and closing_bracket(text, 0) == len(text) - 1:
            text = text[1:-1].strip()
        elif C_CAST.match(text) and C_CAST.match(text).end() < len(text):
            text = text[C_CAST.match(text).end():].strip()
        elif CAST_CALL.match(text) and \
                closing_bracket(text, CAST_CALL.match(text).end() - 1) == len(text) - 1:
            text = text[CAST_CALL.match(text).end():-1].strip()
        else:
            return text


def untested_value(text, holders):
    """Whether a value is the untested form's result: its call, a local holding it, or either
    compared with 0 (read through brackets, casts and `!`)."""
    v = bare(text)
    m = UNTESTED_CALL.match(v)
    if m and closing_bracket(v, m.end() - 1) == len(v) - 1:
        return True
    if v in holders:
        return True
    c = re.match(r"^(.+?)\s*[!=]=\s*%s$" % ZERO, v) or re.match(r"^%s\s*[!=]=\s*(.+)$" % ZERO, v)
    return bool(c) and untested_value(c.group(1), holders)


def holders_of(body):
    """The locals of a function given the untested form's result (or a value that is it, as
    untested_value reads one), followed through the locals given one of those."""
    holders, changed = set(), True
    while changed:
        changed = False
        for m in GIVEN.finditer(body):
            name, value = (m.group(1), m.group(2)) if m.group(1) else (m.group(3), m.group(4))
            if name not in holders and untested_value(value, holders):
                holders.add(name)
                changed = True
    return holders


def enclosing(text, at):
    """The offset of the bracket opened before `at` that is still open there, or of the `;`,
    `{` or `}` that ends the statement before it; -1 at the start."""
    depth, i = 0, at - 1
    while i >= 0:
        ch = text[i]
        if ch in ")]":
            depth += 1
        elif ch in "([":
            if depth == 0:
                return i
            depth -= 1
        elif ch in ";{}" and depth == 0:
            return i
        i -= 1
    return -1


def closing(text, at):
    """The offset of the `;` that ends the statement going on at `at`, or of the bracket that
    closes one opened before it."""
    depth = 0
    for i in range(at, len(text)):
        ch = text[i]
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            if depth == 0:
                return i
            depth -= 1
        elif ch == ";" and depth == 0:
            return i
    return len(text)


def part_around(text, lo, hi, at):
    """The part of text[lo:hi] holding `at` between its top-level `,`, `;` and assignments."""
    depth, begin, end = 0, lo, hi
    for i in range(lo, hi):
        ch = text[i]
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
        elif depth == 0 and (ch in ",;" or ch == "=" and text[i - 1] not in "=!<>" and
                             text[i + 1:i + 2] != "="):
            if i < at:
                begin = i + 1
            elif end == hi:
                end = i
    m = re.match(r"\s*return\b", text[begin:end])
    return (begin + m.end() if m else begin), end


def operand_holding(text, lo, hi, at):
    """The (start, end) of the operand of the condition text[lo:hi] that holds `at`, or None
    where it holds it as a value a `?:` chooses."""
    for s, e, decides in condition_operands(text, lo, hi):
        if s <= at < e:
            return (s, e) if decides else None
    return None


def decision_at(text, at, end):
    """(operand start, operand end) where the value text[at:end] is decided on: an operand of an
    if's, a while's, a for's or a switch's condition, of a `&&` or `||`, or the condition of a
    `?:`, reached through brackets and casts (a value handed to a call is none); None
    otherwise."""
    lo, hi = at, end
    while True:
        i = enclosing(text, lo)
        j = closing_bracket(text, i) if i >= 0 and text[i] in "([" else closing(text, hi)
        if j is None:
            return None
        begin, stop = part_around(text, i + 1, j, at)
        pieces = top_level_cuts(text, begin, stop)
        if len(pieces) == 3 and text[pieces[0][1]] == "?":
            if pieces[0][0] <= at < pieces[0][1]:
                return operand_holding(text, *pieces[0], at)
        elif len(pieces) > 1:
            return operand_holding(text, begin, stop, at)
        if i < 0 or text[i] != "(":
            return None
        before = text[:i].rstrip()
        keyword = re.search(r"(?<![\w.])(if|while|for|switch)$", before)
        if keyword:
            return operand_holding(text, begin, stop, at)
        cast = re.search(r"(?:static_cast\s*<[^<>()]*>|\bbool|\bint|\bunsigned|"
                         r"(?<![\w:])(?:std::)?u?int(?:8|16|32|64)_t)$", before)
        if re.search(r"[\w>\]]$", before) and not cast:
            return None  # handed to a call: the callee decides, not this statement
        lo, hi = i, j + 1


def statement_start(text, at):
    """The offset of the first character of the statement that holds `at`."""
    depth, i = 0, at - 1
    while i >= 0:
        ch = text[i]
        if ch in ")]":
            depth += 1
        elif ch in "([":
            depth -= 1
        elif ch in ";{}" and depth <= 0:
            break
        i -= 1
    i += 1
    while i < at and text[i].isspace():
        i += 1
    return i


def untested_spawn_faults(path, lines, codes, text):
    """A decision (an if, a while, a for, a switch, a `?:`, a `&&` or `||`) on the result of an
    untested spawn form, directly or through a local holding it, that no marker of the port's own
    guard names: the board's program tests nothing there, so a decision on the result is the
    port's own guard, marked and listed, or the spawn is the tested form (spawn_record, whose
    beq.s is charged) where the board tests it."""
    faults = []
    if "_untested" not in text:
        return faults
    starts, line_at = line_locator(codes)
    owner = functions_of(codes)
    seen = set()
    for f in sorted(set(owner) - {0}):
        first = owner.index(f)
        last = len(owner) - owner[::-1].index(f)
        lo = starts[first]
        body = text[lo:starts[last] - 1]
        places = []
        for m in UNTESTED_CALL.finditer(body):
            close = closing_bracket(body, m.end() - 1)
            if close is not None:
                places.append((m.start(), close + 1, m.group(1)))
        holders = holders_of(body)
        for name in holders:
            for m in re.finditer(r"(?<![\w.>:])%s\b(?!\s*\()" % re.escape(name), body):
                if re.match(r"\s*(?:(?:[-+|&^*/]|<<|>>)?=(?!=)|\{)", body[m.end():]):
                    continue  # the value given to it
                places.append((m.start(), m.end(), name))
        for at, end, name in sorted(places):
            found = decision_at(body, at, end)
            if found is None:
                continue
            operand = body[found[0]:found[1]]
            number = line_at(lo + statement_start(body, at))
            k = line_at(lo + found[0])
            if (number, operand) in seen:
                continue
            seen.add((number, operand))
            if port_guarded(path, lines, number, [operand],
                            said_above(lines, k) if k != number else ()):
                continue
            faults.append(("untested spawn", k, "`%s` decides on the result of an untested spawn "
                           "(%s), which the board's program does not test: mark it the port's "
                           "own guard and list it (the port's own guard `%s`), or spawn through "
                           "the tested form (spawn_record, its beq.s charged) where the board "
                           "tests the spawn" % (
                               short(operand), name, " ".join(operand.split()))))
    return faults
