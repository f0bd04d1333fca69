"""The rule on the spawn that the board's program does not test (spawn_record_untested and the
forms of the step sets named spawn..._untested): no branch follows its call, so its result (the
new slot, or 0 when the pool was full) is the port's own look at a1, and a decision on it is the
port's own guard, marked and listed like the others."""
import re

from .rules import line_locator, short
from .code_rules import functions_of
from .reader import top_arguments
from .slip_base import CAST_CALL, C_CAST, LAMBDA, closing_bracket, condition_operands, \
    port_guarded, said_above, top_level_cuts

# A call of an untested form: spawn_record_untested, spawn_in_d0_untested,
# register_steps::spawn_from_register_untested, ..., and any function or lambda whose name ends
# in _untested (a function or lambda that hands such a result back must be so named).
UNTESTED_CALL = re.compile(r"(?<![\w.])(?:[A-Za-z_]\w*::)*([A-Za-z_]\w*_untested)\s*\(")
# A value given to a local: `name = value;` or `T name{value};`.
GIVEN = re.compile(r"(?<![\w.>\]])([A-Za-z_]\w*)\s*=(?!=)\s*([^;]*);|"
                   r"(?<=[\w>&*\s])\s([A-Za-z_]\w*)\s*\{([^{};]*)\}\s*;")
# The same through brackets: `T name(value);`, a type before it (a call statement is none).
TYPE = r"(?:\b(?:auto|bool|int|unsigned|long|short|char|size_t|(?:std::)?u?int(?:8|16|32|64)_t|" \
       r"[A-Z]\w*)\s*[&*]?\s*)"
GIVEN_BRACKETED = re.compile(r"%s(?<![\w.>:])([A-Za-z_]\w*)\s*\((.*?)\)\s*;" % TYPE)
# A field given a value: `piece.slot = value;`, `p->slot = value;`.
GIVEN_FIELD = re.compile(r"(?<![\w.>\]])((?:[A-Za-z_]\w*(?:\.|->))+[A-Za-z_]\w*)\s*=(?!=)\s*"
                         r"([^;]*);")
# What a pointer points at given a value (`*out = value;`), or a pointer given the address of a
# local (`T* p = &a1;`).
GIVEN_POINTED = re.compile(r"(?<![\w\])])\*\s*([A-Za-z_]\w*)\s*=(?!=)\s*([^;]*);")
POINTER_TO = re.compile(r"\*\s*([A-Za-z_]\w*)\s*=\s*&\s*([A-Za-z_][\w.]*)\s*;")
# An element given a value (`slots[i] = value;`), or an array or list given a braced list of
# values (`T slots[2] = {a, b};`, `std::array<T, 2> slots{a, b};`).
GIVEN_ELEMENT = re.compile(r"(?<![\w.>])([A-Za-z_]\w*)\s*\[[^\]]*\]\s*=(?!=)\s*([^;{]*);")
GIVEN_LIST = re.compile(r"(?<![\w.>])([A-Za-z_]\w*)\s*(?:\[[^\]]*\]\s*)?=?\s*\{([^;]*)\}\s*;")
# A range-for's variable and what it goes over.
RANGE_FOR = re.compile(r"\bfor\s*\(\s*[^;:()]*?([A-Za-z_]\w*)\s*:(?!:)\s*")
# The register the new slot is in: read after a spawn form whose result is thrown away.
SLOT_REGISTER = "r.a[1]"
ZERO = r"(?:0|0u|0U|nullptr)"
NUMBER = r"(?:0[xX][0-9A-Fa-f]+|\d+)[uUlL]*"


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


def top_level_operands(text, operators):
    """The operands of text's top-level binary operators of `operators` (`&` is no `&&`, `|` no
    `||`, `<<` and `>>` no compare), or [text] when it has none."""
    depth, cuts, i = 0, [], 0
    while i < len(text):
        ch = text[i]
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
        elif depth == 0:
            two = text[i:i + 2]
            if two in ("<<", ">>"):
                if two in operators:
                    cuts.append((i, 2))
                i += 2
                continue
            if two in ("&&", "||", "&=", "|=", "^="):
                i += 2
                continue
            if ch in operators and i > 0:
                cuts.append((i, 1))
        i += 1
    if not cuts:
        return [text]
    pieces, last = [], 0
    for at, width in cuts:
        pieces.append(text[last:at])
        last = at + width
    pieces.append(text[last:])
    return [p.strip() for p in pieces if p.strip()]


def untested_value(text, holders):
    """Whether a value is the untested form's result: its call, a local, field, pointed-at value
    or element holding it, or any of these compared with a number, masked or shifted (read
    through brackets, casts and `!`)."""
    v = bare(text)
    m = UNTESTED_CALL.match(v)
    if m and closing_bracket(v, m.end() - 1) == len(v) - 1:
        return True
    if v in holders:
        return True
    e = re.match(r"^([A-Za-z_]\w*)\s*\[", v)
    if e and closing_bracket(v, e.end() - 1) == len(v) - 1 and e.group(1) + "[]" in holders:
        return True
    compare = r"(?<![<>=!])(?:[!=]=|[<>]=?)(?![<>=])"
    c = re.match(r"^(.+?)\s*%s\s*(?:%s|%s)$" % (compare, ZERO, NUMBER), v) or \
        re.match(r"^(?:%s|%s)\s*%s\s*(.+)$" % (ZERO, NUMBER, compare), v)
    if c and untested_value(c.group(1), holders):
        return True
    pieces = top_level_operands(v, ("&", "|", "^", "<<", ">>"))
    return len(pieces) > 1 and any(untested_value(p, holders) for p in pieces)


def holders_of(body):
    """The locals of a function given the untested form's result (or a value that is it, as
    untested_value reads one), followed through the locals given one of those: also through
    brackets (`T a1(value);`), into a field, through a pointer, into an array's element (kept as
    `name[]`) and into a range-for's variable going over such an array or list of values."""
    holders, changed = set(), True

    def add(name):
        nonlocal changed
        if name not in holders:
            holders.add(name)
            changed = True

    while changed:
        changed = False
        for m in GIVEN.finditer(body):
            name, value = (m.group(1), m.group(2)) if m.group(1) else (m.group(3), m.group(4))
            if untested_value(value, holders):
                add(name)
        for pattern, shape in ((GIVEN_BRACKETED, "%s"), (GIVEN_FIELD, "%s"),
                               (GIVEN_POINTED, "*%s"), (GIVEN_ELEMENT, "%s[]")):
            for m in pattern.finditer(body):
                if untested_value(m.group(2), holders):
                    add(shape % m.group(1))
        for m in POINTER_TO.finditer(body):
            if m.group(2) in holders:
                add("*" + m.group(1))
        for m in GIVEN_LIST.finditer(body):
            if any(untested_value(v, holders) for v in top_arguments(m.group(2))):
                add(m.group(1) + "[]")
        for m in RANGE_FOR.finditer(body):
            over = body[m.end():]
            o = re.match(r"([A-Za-z_]\w*)\s*\)", over)
            if o and o.group(1) + "[]" in holders:
                add(m.group(1))
            elif over.startswith("{"):
                close = closing_bracket(over, 0)
                if close is not None and any(untested_value(v, holders)
                                             for v in top_arguments(over[1:close])):
                    add(m.group(1))
    return holders


def slot_register_reads(body):
    """The (start, end) of each read of the slot register after a call of an untested form
    whose result is thrown away (the call is its statement), up to the register's next write."""
    reads = []
    for m in UNTESTED_CALL.finditer(body):
        close = closing_bracket(body, m.end() - 1)
        if close is None:
            continue
        before = body[:m.start()].rstrip()
        before = re.sub(r"\(\s*void\s*\)\s*$", "", before).rstrip()
        before = re.sub(r"(?:[A-Za-z_]\w*::)+$", "", before).rstrip()
        if not (before == "" or before[-1] in ";{}") or \
                not re.match(r"\s*;", body[close + 1:]):
            continue
        write = re.compile(r"%s\s*=(?!=)" % re.escape(SLOT_REGISTER))
        w = write.search(body, close)
        stop = w.start() if w else len(body)
        for r in re.finditer(r"(?<![\w.])%s" % re.escape(SLOT_REGISTER), body[close:stop]):
            reads.append((close + r.start(), close + r.end()))
    return reads


def lambda_spans(body):
    """The (name, body start, body end) of each lambda given to a local (slip_base.LAMBDA)."""
    spans = []
    for m in LAMBDA.finditer(body):
        close = closing_bracket(body, m.end() - 1)
        if close is not None:
            spans.append((m.group(1), m.end(), close))
    return spans


def function_name(text, lo, body):
    """The name of the function whose body text starts at `lo` (its header may begin on an
    earlier line)."""
    start = max(text.rfind(";", 0, lo), text.rfind("}", 0, lo), text.rfind("{", 0, lo)) + 1
    brace = body.find("{")
    header = text[start:lo] + (body[:brace] if brace >= 0 else body)
    m = re.search(r"([A-Za-z_]\w*)\s*\((?:[^()]|\([^()]*\))*\)\s*(?:const\s*)?"
                  r"(?:noexcept\s*)?(?:->\s*[\w:<>]+\s*)?$", header.strip())
    return m.group(1) if m else None


def hands_back(body, holders, lo, hi):
    """Whether body[lo:hi] returns the untested form's result (a nested lambda's returns are
    its own)."""
    inner = [(s, e) for _, s, e in lambda_spans(body) if lo <= s and e <= hi and (s, e) != (lo, hi)]
    for m in re.finditer(r"\breturn\b([^;]*);", body[lo:hi]):
        at = lo + m.start()
        if any(s <= at < e for s, e in inner):
            continue
        if untested_value(m.group(1), holders):
            return True
    return False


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
            element = name.endswith("[]")
            pattern = re.escape(name[:-2]) + r"(?=\s*\[)" if element else re.escape(name)
            for m in re.finditer(r"(?<![\w.>:])%s(?!\w)(?!\s*\()" % pattern, body):
                end = closing_bracket(body, body.index("[", m.end())) + 1 if element else m.end()
                if re.match(r"\s*(?:(?:[-+|&^*/]|<<|>>)?=(?!=)|\{|:(?!:))", body[end:]):
                    continue  # the value given to it, or a range-for's variable
                places.append((m.start(), end, name))
        for at, end in slot_register_reads(body):
            places.append((at, end, SLOT_REGISTER))
        # A function or lambda that hands the result back is read at its calls only when its
        # name says so.
        handing = [(function_name(text, lo, body), 0, len(body), "function")] + \
            [(name, s, e, "lambda") for name, s, e in lambda_spans(body)]
        for name, s, e, kind in handing:
            if name and not name.endswith("_untested") and hands_back(body, holders, s, e):
                number = line_at(lo + s)
                if (number, name) not in seen:
                    seen.add((number, name))
                    faults.append(("untested spawn", number, "the %s %s hands back the result of "
                                   "an untested spawn, which the board's program does not test: "
                                   "name it %s_untested, so that a decision on its call is read "
                                   "as one on the spawn's" % (kind, name, name)))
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
