"""The rule on a decision held in a variable: a branch's result kept in a bool or an int (given
by the branch helper itself, or as a literal set on one side of a branch) is one decision, and
every later test of the variable in its function is a place where its two paths still differ.
The paths join after the last test; where code follows that join, the path laid out first on the
board jumps over the other (bra.s), unless it leaves, or the other is the taken side of the
decision's branch and charges nothing (the branch then lands at the join itself). A path that
charges two bras jumps twice where the board jumps once."""
import re

from .tables import *  # noqa: F401,F403
from .reader import *  # noqa: F401,F403
from .rules import *  # noqa: F401,F403
from .code_rules import ANY_BRANCH, block_at, functions_of
from .shape_rules import ternary_operands
from .slip_base import *  # noqa: F401,F403
from .decision_rules import LEAVES, RETURN_TAIL, arm_jumps, branching_step, charged_jumps, \
    charges_code, join_tail, statement_end, step_name

# The types of a held decision: bool and every integer type, of any width and spelling
# (`long`, `unsigned char`, `std::uint64_t`, ...), const or not, and auto.
HELD_TYPES = (r"(?:const\s+)?(?:std::)?(?:bool|auto|u?int(?:_fast|_least)?(?:8|16|32|64)_t|"
              r"u?intptr_t|size_t|ptrdiff_t|"
              r"(?:(?:un)?signed\s+)?(?:char|short|long\s+long|long|int)"
              r"(?:\s+int)?|(?:un)?signed)")
HELD_HEAD = re.compile(r"(?<![\w:<.>])(%s)\s+(?=[A-Za-z_])" % HELD_TYPES)
# A declarator of a held decision: `x`, `x = ...`, `x{...}` or `x(...)`.
DECLARATOR = re.compile(r"^\s*([A-Za-z_]\w*)\s*(?:=\s*(.+)|\{(.*)\}|\((.*)\))?\s*$", re.S)
# A parameter list (`uint32_t a0`): a function declared, no variable.
PARAMETERS = re.compile(r"^\s*(?:const\s+)?[A-Za-z_][\w:<>]*\s*[&*]*\s+[A-Za-z_]\w*\s*(?:,|$)")
TRUTH = {"true": True, "false": False, "0": False, "1": True, "0u": False, "1u": True}
LITERAL_RETURN = re.compile(r"^return\s+(?:true|false|\d+[uU]?|0[xX][0-9A-Fa-f]+[uU]?)\s*;")
BRA_CHARGE = re.compile(r"\bcharge_(?:bra|jmp)\w*\(")
# A helper's result alone, negated or not: `!bcc_s(c >= 4)`, `beq_s(z)`.
HELPER_VALUE = re.compile(r"^(!?)\s*(?:rt::)?b(?:eq|ne|cs|cc|hi|ls|ge|lt|gt|le|mi|pl|vs|vc)_[sw]\(")


def helper_alone(value):
    """The HELPER_VALUE match of a value that is a helper's result alone, or None."""
    v = value.strip()
    h = HELPER_VALUE.match(v)
    return h if h and closing_bracket(v, h.end() - 1) == len(v) - 1 else None


class LazyLines:
    """The lines whose charge folds in a jump (charged_jumps), read when first asked."""

    def __init__(self, lines):
        self.lines, self.numbers = lines, None

    def __iter__(self):
        if self.numbers is None:
            self.numbers = charged_jumps(self.lines)
        return iter(self.numbers)


def function_spans(codes, text):
    """(start, end) offsets in `text` of each function of the file."""
    owner = functions_of(codes)
    spans, offset = {}, 0
    for number, code in enumerate(codes):
        f = owner[number]
        if f:
            start, _ = spans.get(f, (offset, offset))
            spans[f] = (start, offset + len(code))
        offset += len(code) + 1
    return sorted(spans.values())


def branch_value(value, slips, path):
    """Whether a value is a branch's result: a branch helper in it or a step that branches."""
    return bool(ANY_BRANCH.search(value)) or \
        any(slips.branching(c, path) for c in calls_of(top_level(value)))


def enclosing_branch_arm(text, begin, at, slips, path):
    """(taken, if start, arm start, arm end, other arm or None) of the arm of the innermost if
    on a branch in text[begin:at] whose arm holds `at`, or None; `taken` is True where the arm
    is the side on which its condition's one helper's branch is taken, False on the other side,
    None where no helper says (a step that branches)."""
    found = None
    for m in re.finditer(r"\bif\s*\(", text[begin:at]):
        start = begin + m.start()
        condition, close = call_argument(text, begin + m.end() - 1)
        if condition is None or not branch_value(condition, slips, path):
            continue
        first = statement_at(text, close + 1)
        second = None
        e = re.match(r"\s*else\b", text[first[1]:])
        if e:
            second = statement_at(text, first[1] + e.end())
        for arm, other, is_first in ((first, second, True), (second, first, False)):
            if arm and arm[0] <= at < arm[1] and (found is None or arm[0] >= found[2]):
                c = " ".join(condition.split())
                helper = c.lstrip("!").strip()
                taken = None
                if deciding_operand(helper) and not SCC_HELPERS.match(helper):
                    taken = is_first != c.startswith("!")
                found = (taken, start, arm[0], arm[1], other)
    return found


def leaving_branch_before(text, begin, at, slips, path):
    """The start of an `if (branch) continue;` (break, return) of the same block right before
    `at`, or None: a value set after it lies on the side that does not leave."""
    head = text[begin:at]
    for m in reversed(list(re.finditer(r"\bif\s*\(", head))):
        start = begin + m.start()
        condition, close = call_argument(text, begin + m.end() - 1)
        if condition is None:
            continue
        arm = statement_at(text, close + 1)
        if arm[1] > at or re.match(r"\s*else\b", text[arm[1]:]):
            continue
        if re.search(r"[{}]", text[arm[1]:at]):
            return None  # another block lies between
        body = text[arm[0]:arm[1]].strip("{} \n")
        if branch_value(condition, slips, path) and \
                re.match(r"^(?:continue|break|return\b[^;]*)\s*;$", body):
            return start
        return None
    return None


def test_of(condition, name):
    """The truth of the flag for which a condition that tests only the flag holds (`flag`,
    `!flag`, `flag == false`, `flag != 0`), or None where it is no such test."""
    c = " ".join(condition.split())
    m = re.match(r"^(!\s*)?\(?\s*%s\s*\)?(?:\s*(==|!=)\s*(true|false|0u?|1u?))?$" % re.escape(name),
                 c)
    if not m:
        m2 = re.match(r"^(true|false|0u?|1u?)\s*(==|!=)\s*%s$" % re.escape(name), c)
        if not m2:
            return None
        truth = TRUTH[m2.group(1)]
        return truth if m2.group(2) == "==" else not truth
    truth = not m.group(1)
    if m.group(2):
        value = TRUTH[m.group(3)]
        truth = (value if m.group(2) == "==" else not value) if truth else \
            not (value if m.group(2) == "==" else not value)
    return truth


def split_top(text, op):
    """The pieces of `text` between its top-level `op` (`&&` or `||`), brackets kept whole."""
    depth, pieces, last, i = 0, [], 0, 0
    while i < len(text):
        ch = text[i]
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
        elif depth == 0 and text.startswith(op, i):
            pieces.append(text[last:i])
            last = i = i + len(op)
            continue
        i += 1
    return pieces + [text[last:]]


BOTH = frozenset((True, False))


def outcomes(condition, name):
    """(what the condition may give where the flag is true, where it is false, whether any of
    its operands tests the flag): each a set of truths. An operand that tests the flag alone
    (`flag`, `!flag`, `flag == 0`, ...) gives one truth for each value of the flag, any other
    operand either; `&&`, `||`, `!`, brackets and casts join them."""
    e = condition.strip()
    if not e:
        return BOTH, BOTH, False
    depth = 0
    for ch in e:  # a `?:` at the top level: its choice is read as one operand
        depth += ch in "([{"
        depth -= ch in ")]}"
        if depth == 0 and ch == "?":
            return BOTH, BOTH, False
    for op in ("||", "&&"):
        pieces = split_top(e, op)
        if len(pieces) == 1:
            continue
        found = [outcomes(p, name) for p in pieces]
        given = []
        for v in (0, 1):
            sets = [f[v] for f in found]
            if op == "||":
                can = (any(True in x for x in sets), all(False in x for x in sets))
            else:
                can = (all(True in x for x in sets), any(False in x for x in sets))
            given.append(frozenset(t for t, c in zip((True, False), can) if c))
        return given[0], given[1], any(f[2] for f in found)
    if e.startswith("!") and not e.startswith("!="):
        t, f, tested = outcomes(e[1:], name)
        return frozenset(not x for x in t), frozenset(not x for x in f), tested
    if e.startswith("(") and closing_bracket(e, 0) == len(e) - 1:
        return outcomes(e[1:-1], name)
    c = C_CAST.match(e)
    if c and c.end() < len(e):
        return outcomes(e[c.end():], name)
    c = CAST_CALL.match(e)
    if c and closing_bracket(e, c.end() - 1) == len(e) - 1:
        return outcomes(e[c.end():-1], name)
    truth = test_of(e, name)
    if truth is None:
        return BOTH, BOTH, False
    return frozenset((truth,)), frozenset((not truth,)), True


def arm_of(given, result, a, b):
    """(the flag's values on which the arm may run, those on which it always runs, start, end)
    of the arm that runs where the condition gives `result`."""
    runs = frozenset(v for v, g in ((True, given[0]), (False, given[1])) if result in g)
    full = frozenset(v for v, g in ((True, given[0]), (False, given[1])) if g == {result})
    return runs, full, a, b


def flag_tests(text, begin, end, name, slips=None, path=None):
    """(start, end, arms) of each test of the flag in text[begin:end]: an if (with its else) whose
    condition tests it, alone or as an operand anywhere in it (`!hit && d1 != 0xFFFF`), a switch
    on it and a `?:` statement on it (its two values the arms), `arms` a list of (runs, full,
    start, end): the code that may run where the flag has a truth of `runs`, and always runs
    where it has one of `full`. (A `?:` inside a statement is a read that keeps the paths apart
    to its statement's end; the ?: rule of shape_rules.py reads its operands.)"""
    tests = []
    word = re.escape(name)
    for m in re.finditer(r"\bif\s*\(", text[begin:end]):
        start = begin + m.start()
        condition, close = call_argument(text, begin + m.end() - 1)
        if condition is None:
            continue
        given = outcomes(condition, name)
        if not given[2]:
            continue
        first = statement_at(text, close + 1)
        arms = [arm_of(given, True, first[0], first[1])]
        stop = first[1]
        e = re.match(r"\s*else\b", text[first[1]:])
        if e:
            second = statement_at(text, first[1] + e.end())
            arms.append(arm_of(given, False, second[0], second[1]))
            stop = second[1]
        tests.append((start, stop, arms))
    for m in re.finditer(r"(?:^|(?<=[;{}]))(\s*)(?=[!(\s]*%s(?![\w\[])(?!\s*(?:\.|->)))" % word,
                         text[begin:end]):
        start = begin + m.end()
        stop = statement_end(text, start)
        if stop is None:
            continue
        cuts = top_level_cuts(text, start, stop)
        if len(cuts) != 3:
            continue
        given = outcomes(text[cuts[0][0]:cuts[0][1]], name)
        if given[2]:  # a ?: statement on the flag: its values are its two paths
            tests.append((start, stop + 1, [arm_of(given, True, *cuts[1]),
                                            arm_of(given, False, *cuts[2])]))
    for m in re.finditer(r"\bswitch\s*\(\s*%s\s*\)\s*\{" % word, text[begin:end]):
        open_at = begin + m.end() - 1
        body = block_at(text, open_at)
        labels = list(re.finditer(r"\b(?:case\s+(\w+)|default)\s*:", body))
        arms, seen = [], set()
        for k, label in enumerate(labels):
            a = open_at + label.end()
            b = open_at + (labels[k + 1].start() if k + 1 < len(labels) else len(body) - 1)
            tail = re.search(r"\bbreak\s*;\s*$", text[a:b])
            if tail:
                b = a + tail.start()  # the break goes to the join
            value = label.group(1)
            truth = TRUTH.get(value) if value else None
            if value and truth is None:
                arms = []
                break
            seen.add(truth)
            arms.append((truth, a, b))
        arms = [(t if t is not None else not ({True, False} & seen).pop() if
                 len({True, False} & seen) == 1 else None, a, b) for t, a, b in arms]
        if arms and all(t is not None for t, _, _ in arms):
            tests.append((begin + m.start(), open_at + len(body),
                          [(frozenset((t,)), frozenset((t,)), a, b) for t, a, b in arms]))
    return sorted(tests)


def leaves(body):
    inner = body.strip()
    inner = inner[1:-1] if inner.startswith("{") and inner.endswith("}") else inner
    inner = inner.strip()
    return bool(LEAVES.search(inner + ("" if inner.endswith((";", "}")) else ";")))


class Held:
    """Where a held decision's reach begins: a declarator of a bool or integer variable (`bool x =
    ...`, `long x{...}`, `int a = 0, b = 0`, `bool x(false)`), or a literal given to the variable,
    or to a struct member or an array element (`s.hit`, `p->hit`, `hits[0]`), on every path
    (outside each if and switch of the function, and not after an `if (branch) continue;` of its
    block: a flag set afresh at the top of a loop)."""

    def __init__(self, name, start, end, initial, flag, limit):
        self.name, self.start, self.end, self.flag, self.limit = name, start, end, flag, limit
        self.initial = (initial or "").strip()


def held_declarations(text, begin, end):
    """(name, start, end, initial, bool) of each declarator of a bool or integer variable in
    text[begin:end]; `end` is past the declaration's `;`."""
    for m in HELD_HEAD.finditer(text, begin, end):
        stop = statement_end(text, m.end())
        if stop is None or stop > end:
            continue
        body = text[m.end():stop]
        pieces, depth, last = [], 0, 0
        for i, ch in enumerate(body):
            depth += ch in "([{"
            depth -= ch in ")]}"
            if ch == "," and depth == 0:
                pieces.append(body[last:i])
                last = i + 1
        pieces.append(body[last:])
        found = []
        for piece in pieces:
            d = DECLARATOR.match(piece)
            if not d:
                break
            braced = d.group(4)
            if braced is not None and (not braced.strip() or PARAMETERS.match(braced)):
                break  # a function declared
            initial = next((g for g in d.group(2, 3, 4) if g is not None), None)
            found.append((d.group(1), initial))
        else:
            flag = re.sub(r"^const\s+|^std::", "", m.group(1).strip()) == "bool"
            for name, initial in found:
                yield name, m.start(), stop + 1, initial, flag


def block_close(text, start, reach):
    """Where the block around `start` closes (or `reach`)."""
    depth = 0
    for i in range(start, reach):
        if text[i] in "{(":
            depth += 1
        elif text[i] in "})":
            depth -= 1
            if depth < 0:
                return i
    return reach


MEMBER = r"[A-Za-z_]\w*(?:(?:\.|->)[A-Za-z_]\w*|\[[^\[\];]*\])+"
LITERAL_SET = r"\s*=(?!=)\s*(true|false|0u?|1u?)\s*;"


def held_starts(text, begin, end, slips, path):
    """The Held of each reach of a decision held in the function text[begin:end]: its
    declarators, and the literals given afresh to a local or a member outside every if and switch
    (each ends the reach before it, as the next declaration of the name does)."""
    starts = [Held(name, start, stop, initial, flag, block_close(text, stop, end))
              for name, start, stop, initial, flag in held_declarations(text, begin, end)]
    outside = [(s, e) for _, s, e in if_spans(text, begin, end)]
    for m in re.finditer(r"\bswitch\s*\([^{};]*\)\s*\{", text[begin:end]):
        at = begin + m.end() - 1
        outside.append((begin + m.start(), at + len(block_at(text, at))))

    def plain(at):
        return not any(a <= at < b for a, b in outside)

    declared = {}
    for h in starts:
        declared.setdefault(h.name, h)
    for name, first in declared.items():
        for m in re.finditer(r"(?:(?<=[;{}])|^)\s*%s%s" % (re.escape(name), LITERAL_SET),
                             text[first.end:first.limit]):
            at = first.end + m.start()
            if plain(at) and leaving_branch_before(text, first.end, at, slips, path) is None:
                starts.append(Held(name, at, first.end + m.end(), m.group(1), first.flag,
                                   first.limit))
    for m in re.finditer(r"(?:(?<=[;{}])|^)\s*(%s)%s" % (MEMBER, LITERAL_SET),
                         text[begin:end]):
        at = begin + m.start()
        if plain(at) and m.group(1) not in declared and \
                leaving_branch_before(text, begin, at, slips, path) is None:
            starts.append(Held(m.group(1), at, begin + m.end(), m.group(2), False, end))
    starts.sort(key=lambda h: h.start)
    for k, h in enumerate(starts):  # the next start of the name ends this one's reach
        later = [g.start for g in starts[k + 1:] if g.name == h.name]
        if later:
            h.limit = min(h.limit, later[0])
    return starts


def held_flag_faults(path, lines, codes, text, line_at, slips):
    """The faults of the decisions held in a variable ("join without bra", "doubled bra")."""
    faults = []
    if not ANY_BRANCH.search(text):
        return faults
    folded = LazyLines(lines)
    for begin, end in function_spans(codes, text):
        for held in held_starts(text, begin, end, slips, path):
            faults.extend(held_faults(path, text, line_at, slips, folded, held))
    return faults


def step_decides(value, slips, path, flag):
    """Whether a value is one call (negated or not) of a step that charges its own branch and
    returns what it decided; for an integer flag, a step that returns a bool."""
    v = value.strip().lstrip("!").strip()
    if not branching_step(v, slips, path):
        return False
    return flag or all(re.search(r"\bbool\b", d.head)
                       for d in slips.visible(step_name(v), path))


def step_taken(value, slips, path):
    """The value that a step that branches (a call alone, negated or not) gives on its branch's
    taken side, where its returns say it: `return !bne_s(...)` gives false there, `if
    (bne_w(...)) return true;` true (a return on the fall-through of such an if gives the
    other side's value only); None where they do not say, or disagree."""
    v = " ".join(value.split())
    negated = v.startswith("!")
    v = v.lstrip("!").strip()
    found = set()
    for d in slips.visible(step_name(v), path):
        for m in RETURN.finditer(d.body):
            e = " ".join(m.group(1).split())
            h = HELPER_VALUE.match(e)
            if h and closing_bracket(e, h.end() - 1) == len(e) - 1:
                found.add(not h.group(1))
                continue
            if e not in TRUTH:
                return None
            before = re.search(r"\bif\s*\(\s*(!?)\s*((?:rt::)?b\w\w_[sw])\s*\([^;{}]*\)\s*\)\s*$",
                               d.body[:m.start()])
            if before and not before.group(1):
                found.add(TRUTH[e])  # the taken side returns it
            elif before:
                continue  # the fall-through returns it: the taken side goes on
            elif not before:
                continue  # a return past the branches: another path's value
    if len(found) != 1:
        return None
    taken = found.pop()
    return not taken if negated else taken


def loop_ends(text, begin, end):
    """(body start, body end) of each loop (for, while, do) in text[begin:end]."""
    spans = []
    for m in re.finditer(r"\b(?:for|while)\s*\(|\bdo\s*\{", text[begin:end]):
        at = begin + m.end() - 1
        if text[at] == "(":
            _, close = call_argument(text, at)
            if close is None:
                continue
            body = statement_at(text, close + 1)
            if text[close + 1:body[0]].strip().startswith(";") or \
                    re.search(r"\}\s*$", text[begin:begin + m.start()]) and \
                    text[body[0]:body[0] + 1] == ";":
                continue  # a do-while's condition
            spans.append((begin + m.start(), body[1]))
        else:
            spans.append((begin + m.start(), at + len(block_at(text, at))))
    return spans


RETURNS = re.compile(r"(?:rt::)?cycle_charge_return\(\)\s*;|\breturn\b[^;]*;")


def round_faults(text, slips, path, folded, line_at, sites, tests, join, name, chains):
    """A decision whose taken side enters a later decision of the flag (`if (!stop) stop = ...`
    after a decision taken where stop is clear), while code that its fall-through's truth runs
    follows that later one: the fall-through goes round the later decision, by a bra (charged
    on its path), or leaves."""
    decided = sorted((s[0], s[3]) for s in sites if s[2] is None)
    arms = [arm for _, _, found in tests for arm in found]
    for at, value in chains:
        # `!beq_s(t) || step(a0)`: where the first helper's taken side gives the value on
        # which the join goes on to the next operand, its fall-through goes round that one.
        pieces = [(op, p) for op in ("||", "&&") for p in [split_top(value, op)] if len(p) > 1]
        if not pieces:
            continue
        op, parts = pieces[0]
        h = helper_alone(parts[0])
        if not h or not branch_value("".join(parts[1:]), slips, path):
            continue
        taken = not h.group(1)
        if taken != (op == "&&"):
            continue  # the taken side decides the whole: it goes round the rest itself
        other = op == "||"  # the fall-through's value
        end = statement_at(text, at)[1]
        rest = [(a, b) for runs, _, a, b in arms if a >= end and other in runs]
        rest.append((end, min([a for runs, _, a, b in arms if a >= end] + [join])))
        if not any(charges_code(RETURNS.sub("", text[a:b]), slips, path) for a, b in rest):
            continue
        spans = [(at, join)]
        for a, b in sorted((a, b) for runs, _, a, b in arms if runs == {not other}):
            spans = [piece for x, y in spans for piece in ((x, min(y, a)), (max(x, b), y))
                     if piece[0] < piece[1]]
        if any(BRA_CHARGE.search(text[a:b]) or any(
                line_at(a) <= n <= line_at(max(a, b - 1)) for n in folded) for a, b in spans):
            continue
        return [("join without bra", line_at(at), "%s holds the decision of line %d, whose "
                 "first branch's taken side goes on to the next operand of its %s: its "
                 "fall-through goes round that one to the code of the other side, but charges "
                 "no bra.s (charge_bra) nor leaves" % (name, line_at(at), op))]
    for k, (at, taken) in enumerate(decided):
        if taken is None:
            continue
        for later, _ in decided[k + 1:]:
            inside = [b for runs, _, a, b in arms if a <= later < b and runs == {taken}]
            if not inside:
                continue
            edge, other = max(inside), not taken
            only_taken = [(a, b) for runs, _, a, b in arms if runs == {taken}]
            rest, k0 = [], edge
            for a, b in sorted(only_taken):
                if b <= k0:
                    continue
                if a > k0:
                    rest.append((k0, min(a, join)))
                k0 = max(k0, b)
            if join > k0:
                rest.append((k0, join))
            if not any(charges_code(RETURNS.sub("", text[a:b]), slips, path)
                       for a, b in rest if a < b):
                continue  # nothing runs on its truth past the later decision (but the rts)
            spans = [(at, join)]
            for a, b in sorted(a_b for a_b in only_taken if a_b[0] >= at):
                spans = [piece for x, y in spans for piece in ((x, min(y, a)), (max(x, b), y))
                         if piece[0] < piece[1]]
            if any(BRA_CHARGE.search(text[a:b]) or any(
                    line_at(a) <= n <= line_at(max(a, b - 1)) for n in folded) for a, b in spans):
                continue
            if any(leaves(text[a:b]) for runs, full, a, b in arms if other in full):
                continue
            return [("join without bra", line_at(at), "%s holds the decision of line %d, whose "
                     "taken side goes on to the decision of line %d: its fall-through goes "
                     "round that one to the code of the other side, but charges no bra.s "
                     "(charge_bra) nor leaves" % (name, line_at(at), line_at(later)))]
    return []


def held_faults(path, text, line_at, slips, folded, held):
    name = held.name
    word = re.escape(name)
    start, reach, initial, flag = held.end, held.limit, held.initial, held.flag
    # The sites: (offset, statement start, truth or None, taken truth or None, arm span,
    # other arm span).
    sites = []

    def decides(value):  # a value a branch helper or a step that branches gives
        return (bool(ANY_BRANCH.search(value)) if flag else bool(helper_alone(value))) or \
            step_decides(value, slips, path, flag)

    chains = []  # (offset, value) of each value that joins a branch to others
    if initial and initial not in TRUTH:
        if not decides(initial):
            return []
        chains.append((held.start, initial))
        h = helper_alone(initial)
        sites.append((held.start, held.start, None, (not h.group(1)) if h else
                      step_taken(initial, slips, path) if step_decides(initial, slips, path, flag)
                      else None, None, None))
    for a in re.finditer(r"(?<![\w.>])%s\s*(=|\|=|&=)(?!=)\s*([^;]*);" % word,
                         text[start:reach]):
        at = start + a.start()
        value = a.group(2).strip()
        if value in TRUTH:
            truth = TRUTH[value]
            if a.group(1) == "&=" and truth or a.group(1) == "|=" and not truth:
                continue  # leaves the value as it was
            arm = enclosing_branch_arm(text, start, at, slips, path)
            if arm is None:
                leaving = leaving_branch_before(text, start, at, slips, path)
                if leaving is None:
                    return []  # a value of the port's own, not a branch's
                sites.append((at, leaving, truth, None, None, None))
                continue
            taken, if_start, arm_start, arm_end, other = arm
            taken_truth = None if taken is None else (truth if taken else not truth)
            sites.append((at, if_start, truth, taken_truth, (arm_start, arm_end), other))
        elif decides(value):
            h = helper_alone(value)
            taken_truth = None
            if h and a.group(1) == "=":
                taken_truth = not h.group(1)
            elif h and a.group(1) == "|=" and not h.group(1):
                taken_truth = True
            elif not h and a.group(1) == "=" and step_decides(value, slips, path, flag):
                taken_truth = step_taken(value, slips, path)
            sites.append((at, at, None, taken_truth, None, None))
            chains.append((at, value))
            arm = enclosing_branch_arm(text, start, at, slips, path)
            if arm is not None and initial in TRUTH and arm[1] > held.start:
                # The side of the branch around it that does not enter the arm keeps the
                # first value, by a taken branch where the arm is the other side.
                sites.append((arm[1], arm[1], TRUTH[initial],
                              TRUTH[initial] if arm[0] is False else None, None, None))
        else:
            return []  # a value the port computes
    if not sites:
        return []
    first = min(s[1] for s in sites)
    last_site = max(s[0] for s in sites)
    tests = [t for t in flag_tests(text, last_site, reach, name, slips, path)]
    tests += [t for t in flag_tests(text, first, last_site, name, slips, path)
              if not any(t[0] == u[0] for u in tests)]
    tests = sorted(t for t in tests if t[0] > first)
    if not tests:
        return []
    join = max(t[1] for t in tests)
    # A read of the value that is no test (handed on, returned, chosen by) keeps the paths
    # apart up to the end of its statement.
    for r in re.finditer(r"(?<![\w.>])%s(?!\w)(?!\s*(?:=|\|=|&=)(?!=))" % word, text[first:reach]):
        at = first + r.start()
        if any(t[0] <= at < t[1] for t in tests):
            continue
        stop = text.find(";", at)
        if re.match(r"\s*\?", text[r.end():]) and re.search(r"(?:^|[;{}])\s*$", text[:at]):
            stop = reach  # a ?: of its own: two paths that go on by themselves
        join = max(join, stop + 1 if stop >= 0 else reach)
    went_round = round_faults(text, slips, path, folded, line_at, sites, tests, reach, name,
                              chains)
    # A test or read inside a loop that the decision comes before is made again on each round:
    # the paths stay apart to the loop's end.
    looked = [t[0] for t in tests] + [first + r.start() for r in re.finditer(
        r"(?<![\w.>])%s(?!\w)" % word, text[first:reach])]
    for a, b in loop_ends(text, first, reach):
        if any(a <= at < b for at in looked):
            join = max(join, b)
    after, _ = join_tail(text, join)
    tail = re.match(r"^(?:[A-Za-z_]\w*::)*(\w+)\(\)\s*;\s*", after)
    if tail and tail.group(1) in slips.returns_only:
        after = after[tail.end():]
    if not after or after[0] == "}" or after.startswith("else") or \
            RETURN_TAIL.match(after) and not LITERAL_RETURN.match(after):
        return went_round  # (a literal handed back is the routine going on past the join: the
        # caller takes it up where the board's code goes on after both paths)
    # The code each truth runs between the decision and the join, and the decisions' own
    # statements (the branch that decides, no path's own).
    parts = {True: [], False: []}
    own = []
    for at, if_start, truth, taken_truth, arm, other in sites:
        if arm is not None:
            parts[truth].append(arm)
            if other is not None:
                parts[not truth].append(other)
            own.append((if_start, max(arm[1], other[1] if other else 0)))
        else:
            own.append((if_start, statement_at(text, at)[1] if if_start == at else
                        statement_at(text, at)[1]))
    # An arm that runs on a truth only where another operand of its test allows (`!hit && c`)
    # is a part of that path, not the whole path: it charges on it, but leaves it not.
    partial = {True: [], False: []}
    for _, _, arms in tests:
        for runs, full, a, b in arms:
            for truth in runs:
                (parts if truth in full else partial)[truth].append((a, b))
            own.append((a, b))
    plain_common, k = [], first
    for a, b in sorted(own):
        if a > k:
            plain_common.append((k, a))
        k = max(k, b)
    if join > k:
        plain_common.append((k, join))

    def charges(span):
        return charges_code(text[span[0]:span[1]], slips, path)

    def bras(span):
        body = text[span[0]:span[1]]
        return len(BRA_CHARGE.findall(body)) + sum(
            1 for n in folded if line_at(span[0]) <= n <= line_at(max(span[0], span[1] - 1)))

    common_charges = any(charges(c) for c in plain_common)
    def top_bras(span):  # the bras outside the ifs of a span: on every path through it
        merged, k = [], span[0]
        for _, a, b in sorted(if_spans(text, *span), key=lambda x: (x[1], -x[2])):
            if a >= k:
                merged.append((a, min(b, span[1])))
                k = b
        return bras(span) - sum(bras(m) for m in merged)

    common_bras = sum(top_bras(c) for c in plain_common)
    number = line_at(first)
    shown_tests = ", ".join(str(line_at(t[0])) for t in tests)
    for truth in (True, False):
        count = common_bras + sum(bras(p) for p in parts[truth])
        if count > 1:
            return [("doubled bra", number, "the path on which %s is %s charges %d bras between "
                     "the decision and its join after the tests of line %s: the board jumps "
                     "once" % (name, "set" if truth else "clear", count, shown_tests))]
    for truth in (True, False):
        if any(leaves(text[a:b]) for a, b in parts[truth]):
            return went_round
        if common_bras + sum(bras(p) for p in parts[truth] + partial[truth]):
            return went_round
    for truth in (True, False):
        parts[truth] += partial[truth]  # what each path may charge
    # A truth lands at the join by a branch where the last decision gives it on its taken
    # side, every if around that decision is left by a taken branch too (or is a test entered
    # on that truth), and nothing is charged on its path from there to the join.
    takens = {s[3] for s in sites}
    for truth in (True, False):
        if takens == {truth} and not common_charges and \
                not any(charges(p) for p in parts[truth]):
            return went_round  # every decision's taken branch lands at the join itself
    last = max(sites, key=lambda x: x[0])
    at, if_start, site_truth, taken_truth, arm, other = last
    point = max(arm[1], other[1] if other else 0) if arm else statement_at(text, at)[1]
    own_if = if_start if arm else None

    def clipped(spans):
        return [(max(a, point), b) for a, b in spans if b > point]

    for truth in (True, False):
        if taken_truth != truth:
            continue
        around = True
        for m in re.finditer(r"\bif\s*\(", text[first:at]):
            start = first + m.start()
            if start == own_if:
                continue
            condition, close = call_argument(text, start + m.end() - m.start() - 1)
            if condition is None:
                continue
            one = statement_at(text, close + 1)
            e = re.match(r"\s*else\b", text[one[1]:])
            two = statement_at(text, one[1] + e.end()) if e else None
            inside = [(k, span) for k, span in enumerate((one, two)) if span and
                      span[0] <= at < span[1]]
            if not inside:
                continue
            k = inside[0][0]
            tested = test_of(condition, name)
            if tested is not None:
                around = around and (tested if k == 0 else not tested) == truth
            elif branch_value(condition, slips, path):
                c = " ".join(condition.split())
                helper = c.lstrip("!").strip()
                around = around and deciding_operand(helper) and \
                    (k == 0) == c.startswith("!")
        landing = (arm if site_truth == truth else other) if arm else None
        if landing and charges(landing):
            continue  # the branch lands at an arm that charges: it goes on to the join
        if around and not any(charges(c) for c in clipped(plain_common)) and \
                not any(charges(p) for p in clipped(parts[truth])):
            return went_round  # the taken branch lands at the join itself
    return refused(path, name, number, shown_tests, line_at, join)


def refused(path, name, number, shown_tests, line_at, join):
    return [("join without bra", number, "%s holds the decision of line %d, tested at line %s: "
             "its paths join after line %d with code after the join, but neither charges the "
             "bra.s that jumps over the other (charge_bra) nor leaves" % (
                 name, number, shown_tests, line_at(join - 1)))]


BRA_STATEMENT = re.compile(r"^(?:rt::)?charge_bra\w*\(\)$")


def block_bra_faults(path, text, line_at):
    """Two bras charged one after the other in one block (no label, case, way out or block of
    its own between): the path that runs the first never runs the second on the board. (A jmp
    into a table of bra.w, then the bra, is two jumps the board makes.)"""
    faults = []
    if text.count("charge_bra") < 2:
        return faults
    for m in re.finditer(r"\{", text):
        depth, statement, start, count = 0, [], m.end(), 0
        i = m.end()
        while i < len(text):
            ch = text[i]
            if ch in "{(":
                depth += 1
            elif ch in "})":
                if depth == 0:
                    break
                depth -= 1
                if depth == 0 and ch == "}" and not text[i + 1:].lstrip().startswith(("else",
                                                                                        ";")):
                    count, start = 0, i + 1  # a block statement: its own paths
            elif ch == ";" and depth == 0:
                piece = " ".join(text[start:i].split())
                if re.match(r"^(?:case\b|default\s*:|\w+\s*:(?!:))", piece) or \
                        re.match(r"^(?:return|break|continue|goto)\b", piece) or \
                        re.match(r"^(?:if|else|for|while|switch|do)\b", piece):
                    count = 0
                piece = re.sub(r"^(?:case\b[^:]*|default\s*):\s*", "", piece)
                if BRA_STATEMENT.match(piece):
                    count += 1
                    if count == 2:
                        faults.append(("doubled bra", line_at(i), "a second bra charged right "
                                       "after the first in one block: the board jumps once"))
                start = i + 1
            i += 1
    return faults
