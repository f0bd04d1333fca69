"""What the rules on slips share: the definitions of a file and the functions they call, and
the readings of statements, comments and if spans that several rules take."""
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
# The one marker by which the code says a decision is the port's own guard, no branch of the
# board's program (board/condition_codes.h): a comment on the decision's line or directly above
# it (for an operand of a joined condition, also on the operand's line or directly above that)
# with the words "the port's own guard" (its first letter may be a capital; the words may run on
# over the comment's next line), followed by the operand it covers in backquotes, or by several
# joined by "," or "and": "the port's own guard `d0 < 4`". The marker lets pass only the operands
# it names, so that a read added beside a guard in the same condition is refused.
PORT_GUARD_WORDS = re.compile(r"\b[Tt]he port's own guard\b")
PORT_GUARD = re.compile(r"\b[Tt]he port's own guard((?: ?`[^`]+`(?: ?,| and)?)+)")
# The decisions that a rule would refuse and the marker lets pass, (path, line, operands) each:
# the check's summary counts them, and compares them with the tree's kept list.
PORT_GUARDS_PASSED = []
# The operands that the markers of the port's own guard name, (path, line, operand) each: the
# check compares them with the tree's kept list.
PORT_GUARD_MARKERS = []


def comment_text(said):
    """The comment lines `said` (each a comment or a line that begins with //) as one text, each
    run of spaces and line breaks one space."""
    return " ".join(" ".join(re.sub(r"^\s*//", "", c).split()) for c in said)


def guard_names(text):
    """The operands the markers of the port's own guard in a comment text name, each read as an
    operand of a condition is (through a leading `!`, brackets and a cast; a name joining
    several by `&&` or `||` names each) and without its spaces."""
    names = set()
    for m in PORT_GUARD.finditer(text):
        for name in re.findall(r"`([^`]+)`", m.group(1)):
            names |= {plain_operand(name[s:e]) for s, e, _ in condition_operands(name)}
    return names


def plain_operand(text):
    return "".join(text.split())


def port_guarded(path, lines, number, operands, also=()):
    """Whether the comment of line `number`, or one directly above it (or one of `also`), holds
    the marker of the port's own guard naming each of `operands` (operands of a condition as
    condition_operands reads them); each decision it lets pass is counted."""
    said = list(reversed(said_above(lines, number))) + list(also)
    names = guard_names(comment_text(said))
    if operands and all(plain_operand(o) in names for o in operands):
        PORT_GUARDS_PASSED.append((path, number, tuple(" ".join(o.split()) for o in operands)))
        return True
    return False


# A register of the board as the code names it: d0, a1, r.d[2], r.a[0].
REGISTER_VALUE = re.compile(r"\b[ad][0-7]\b|\br\.[ad]\[[0-7]\]")
RETURN = re.compile(r"\breturn\b([^;]*);")
TYPED_HEAD = re.compile(r"\b(?:void|ZFlag|Flags|auto)\b")
LITERAL_RESULT = re.compile(r"^(?:true|false|\d+[uU]?|0[xX][0-9A-Fa-f]+[uU]?)$")


def calls_of(text):
    return {m.group(1) for m in CALL.finditer(text) if m.group(1) not in KEYWORDS}


# The helpers whose result is the path taken or the byte set: a branch, DBcc or Scc helper.
DECIDING_HELPER = r"(?:rt::)?(?:b(?:eq|ne|cs|cc|hi|ls|ge|lt|gt|le|mi|pl|vs|vc)_[sw]|" \
    r"charge_db(?:cc|eq|ne)|s(?:cc|eq|ne)_d)\s*\("
DECIDING_CALL = re.compile(DECIDING_HELPER)
# A cast that wraps an operand whole: `bool(x)`, `static_cast<bool>(x)`, `uint16_t(x)`, and the
# C form `(bool)x`.
CAST_CALL = re.compile(r"(?:static_cast\s*<[^<>()]*>|bool|int|unsigned|"
                       r"(?:std::)?u?int(?:8|16|32|64)_t)\s*\(")
C_CAST = re.compile(r"\(\s*(?:bool|int|unsigned|(?:std::)?u?int(?:8|16|32|64)_t)\s*\)")
LITERAL_OPERAND = re.compile(r"^(?:true|false|\d+[uU]?|0[xX][0-9A-Fa-f]+[uU]?)$")


def closing_bracket(text, at):
    """The position of the bracket that closes the one at `at`, or None."""
    depth = 0
    for i in range(at, len(text)):
        if text[i] in "([{":
            depth += 1
        elif text[i] in ")]}":
            depth -= 1
            if depth == 0:
                return i
    return None


def top_level_cuts(text, start, end):
    """The pieces (start, end) of text[start:end] at its top level: the condition and the two
    values of a `?:`, else the operands of its `&&` and `||` (brackets kept whole); one piece
    when there is neither."""
    depth, i, joins, question = 0, start, [], None
    while i < end:
        ch = text[i]
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
        elif depth == 0 and text[i:i + 2] in ("&&", "||"):
            joins.append(i)
            i += 2
            continue
        elif depth == 0 and ch == "?" and question is None:
            question = i
        i += 1
    if question is not None:  # `?:` binds last: a && b ? c : d is (a && b) ? c : d
        depth, nested, i = 0, 0, question + 1
        while i < end:
            ch = text[i]
            if ch in "([{":
                depth += 1
            elif ch in ")]}":
                depth -= 1
            elif depth == 0 and text[i:i + 2] == "::":
                i += 2
                continue
            elif depth == 0 and ch == "?":
                nested += 1
            elif depth == 0 and ch == ":":
                if nested == 0:
                    return [(start, question), (question + 1, i), (i + 1, end)]
                nested -= 1
            i += 1
        return [(start, end)]
    if not joins:
        return [(start, end)]
    edges = [start] + [j for k in joins for j in (k, k + 2)] + [end]
    return list(zip(edges[0::2], edges[1::2]))


def condition_operands(text, start=0, end=None, values=True):
    """(start, end, decides) of each operand of a condition: its top-level `&&`, `||` and `?:`
    split, and each part read through a leading `!`, the brackets around it and a cast to bool or
    to an integer (`!(a && bne_s(x))` gives a and bne_s(x)). With `values` false (a returned
    expression) the values a `?:` chooses decide nothing: an operand of theirs comes with
    `decides` false, unless a join of its own (`&&`, `||`) makes it a decision."""
    end = len(text) if end is None else end
    while start < end and text[start].isspace():
        start += 1
    while end > start and text[end - 1].isspace():
        end -= 1
    if start >= end:
        return []
    pieces = top_level_cuts(text, start, end)
    if len(pieces) == 3 and not values:  # a ?: returned: its condition, then its two values
        chosen = []
        for p in pieces[1:]:
            value = condition_operands(text, p[0], p[1], values=False)
            chosen += value if len(value) > 1 else [(s, e, False) for s, e, _ in value]
        return condition_operands(text, *pieces[0]) + chosen
    if len(pieces) > 1:
        return [o for s, e in pieces for o in condition_operands(text, s, e)]
    if text[start] == "!" and text[start:start + 2] != "!=":
        return condition_operands(text, start + 1, end, values)
    if text[start] == "(" and closing_bracket(text, start) == end - 1:
        return condition_operands(text, start + 1, end - 1, values)
    c = C_CAST.match(text, start)
    if c and c.end() < end:
        return condition_operands(text, c.end(), end, values)
    c = CAST_CALL.match(text, start)
    if c and closing_bracket(text, c.end() - 1) == end - 1:
        return condition_operands(text, c.end(), end - 1, values)
    return [(start, end, True)]


def deciding_operand(operand):
    """Whether an operand of a condition is one call of a branch, DBcc or Scc helper."""
    m = DECIDING_CALL.match(operand)
    return bool(m) and closing_bracket(operand, m.end() - 1) == len(operand) - 1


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


LAMBDA = re.compile(r"\bauto\s+(\w+)\s*=\s*\[[^\]]*\]\s*(\([^)]*\)\s*)?(?:mutable\s*)?"
                    r"(?:->\s*[\w:]+\s*)?\{")
# The port's own looks at the board (port_guards::port_read16, ...): reads for the port's own
# guards, which charge nothing and are no read of the board's program.
PORT_LOOKS = os.path.join("game", "objects", "port_guards.h")


def access_read(name):
    """Whether a name is an access helper that reads (an object, bus, RAM or ROM read)."""
    return name in ACCESS_HELPERS and ("read" in name or name.startswith("data"))


class Definition:
    def __init__(self, path, head, body):
        self.path, self.head, self.body = path, head, body
        self.folder = os.path.dirname(path)
        self.calls = calls_of(body)
        self.branches = bool(ANY_BRANCH.search(body))
        self.charges = bool(CHARGE_CALL.search(body))
        self.look = os.path.normpath(path) == PORT_LOOKS
        self.reads = not self.look and any(access_read(c) for c in self.calls)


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
                d.reads = d.reads and not helper  # (an access helper reads by its name)
                self.defs.setdefault(name, []).append(d)
            for m in LAMBDA.finditer(text):  # a lambda is its file's own step
                d = Definition(path, "auto ", block_at(text, m.end() - 1))
                d.helper = False
                # One with no parameter list (`[&] { ... }`) is read for its reads of the board
                # alone.
                d.bare = m.group(2) is None
                if d.bare:
                    d.branches = d.charges = False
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
                    if getattr(d, "bare", False):
                        pass
                    elif not d.branches and not d.helper and \
                            any(self.branching(c, d.path) for c in d.calls):
                        d.branches = changed = True
                    if getattr(d, "bare", False):
                        pass
                    elif not d.charges and any(self.charging(c, d.path) for c in d.calls):
                        d.charges = changed = True
                    if not d.reads and not d.look and not d.helper and \
                            any(self.reading(c, d.path) for c in d.calls):
                        d.reads = changed = True

    def visible(self, name, path):
        found = self.defs.get(name, [])
        return [d for d in found if d.path == path] or \
            [d for d in found if d.folder == os.path.dirname(path)] or found

    def branching(self, name, path):
        """Whether a function of the name, as `path` sees it, may charge a branch."""
        return any(d.branches for d in self.visible(name, path))

    def reading(self, name, path):
        """Whether a function (or lambda) of the name, as `path` sees it, reads the board: an
        access helper's read in it or in a function it calls (the port's own looks of
        game/objects/port_guards.h read none)."""
        return any(d.reads for d in self.visible(name, path))

    def looking(self, name, path):
        """Whether every function of the name that `path` sees is one of the port's own looks."""
        found = self.visible(name, path)
        return bool(found) and all(d.look for d in found)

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




def statement_at(text, at):
    """(start, end) of the statement or block that begins at or after `at`: a `{...}` block, or
    the text up to its `;` at the top level (an if's own statement)."""
    while at < len(text) and text[at].isspace():
        at += 1
    if at < len(text) and text[at] == "{":
        return at, at + len(block_at(text, at))
    for i, ch in top_level_stops(text, at):
        return at, (i + 1 if ch == ";" else i)
    return at, len(text)


def top_level_stops(text, at):
    """(offset, character) of each `;` of text from `at` on outside the brackets opened there,
    then of the bracket that closes one opened before `at`, where the scan ends."""
    depth = 0
    for i in range(at, len(text)):
        if text[i] in "([{":
            depth += 1
        elif text[i] in ")]}":
            depth -= 1
            if depth < 0:
                yield i, text[i]
                return
        elif text[i] == ";" and depth == 0:
            yield i, ";"


# An arm's end that leaves the join: a return, break or continue, or an rts charged (a goto is
# the port's jump: the board's is a bra, charged).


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


def routine_at(codes, number):
    """The name of the function that line `number` lies in, or "" outside any."""
    owner = functions_of(codes)
    f = owner[number - 1] if 0 < number <= len(owner) else 0
    if not f:
        return ""
    first = owner.index(f)
    k = first
    while k > 0 and codes[k - 1].strip() and not codes[k - 1].rstrip().endswith((";", "}", "{")):
        k -= 1
    head = "\n".join(codes[k:first + 1])
    head = head[:head.index("{") + 1] if "{" in head else head
    names = [m.group(1) for m in re.finditer(r"(?:^|[\s*&:~])([A-Za-z_]\w*)\s*(?:<[^<>]*>)?\s*\(",
                                             head) if m.group(1) not in KEYWORDS]
    return names[0] if names else ""
