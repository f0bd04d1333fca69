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
from .decision_rules import LEAVES, RETURN_TAIL, arm_jumps, charged_jumps, charges_code, \
    join_tail

HELD_TYPES = r"(?:bool|int|unsigned|u?int(?:8|16|32)_t|auto)"
# A variable declared with a value (`bool x = ...;`, `bool x{...};`) or none (`bool x;`).
HELD_DECLARATION = re.compile(r"(?<![\w:<])%s\s+([A-Za-z_]\w*)\s*(?:=\s*([^;{}]*)|\{([^{}]*)\})?"
                              r"\s*;" % HELD_TYPES)
TRUTH = {"true": True, "false": False, "0": False, "1": True, "0u": False, "1u": True}
LITERAL_RETURN = re.compile(r"^return\s+(?:true|false|\d+[uU]?|0[xX][0-9A-Fa-f]+[uU]?)\s*;")
BRA_CHARGE = re.compile(r"\bcharge_(?:bra|jmp)\w*\(")
# A helper's result alone, negated or not: `!bcc_s(c >= 4)`, `beq_s(z)`.
HELPER_VALUE = re.compile(r"^(!?)\s*(?:rt::)?b(?:eq|ne|cs|cc|hi|ls|ge|lt|gt|le|mi|pl|vs|vc)_[sw]\(")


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


def flag_tests(text, begin, end, name, slips=None, path=None):
    """(start, end, arms) of each test of the flag in text[begin:end]: an if (with its else) and
    a switch on it, `arms` a list of (truth, start, end): the code that runs where the flag has
    that truth. (A `?:` on it is a read that keeps the paths apart to its statement's end; the
    ?: rule of shape_rules.py reads its operands.)"""
    tests = []
    word = re.escape(name)
    for m in re.finditer(r"\bif\s*\(", text[begin:end]):
        start = begin + m.start()
        condition, close = call_argument(text, begin + m.end() - 1)
        if condition is None:
            continue
        truth = test_of(condition, name)
        if truth is None:
            continue
        first = statement_at(text, close + 1)
        arms = [(truth, first[0], first[1])]
        stop = first[1]
        e = re.match(r"\s*else\b", text[first[1]:])
        if e:
            second = statement_at(text, first[1] + e.end())
            arms.append((not truth, second[0], second[1]))
            stop = second[1]
        tests.append((start, stop, arms))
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
            tests.append((begin + m.start(), open_at + len(body), arms))
    return sorted(tests)


def leaves(body):
    inner = body.strip()
    inner = inner[1:-1] if inner.startswith("{") and inner.endswith("}") else inner
    inner = inner.strip()
    return bool(LEAVES.search(inner + ("" if inner.endswith((";", "}")) else ";")))


def held_flag_faults(path, lines, codes, text, line_at, slips):
    """The faults of the decisions held in a variable ("join without bra", "doubled bra")."""
    faults = []
    if not ANY_BRANCH.search(text):
        return faults
    folded = LazyLines(lines)
    for begin, end in function_spans(codes, text):
        for d in HELD_DECLARATION.finditer(text, begin, end):
            name = d.group(1)
            faults.extend(held_faults(path, text, line_at, slips, folded, name, d, end))
    return faults


def held_faults(path, text, line_at, slips, folded, name, declaration, end):
    word = re.escape(name)
    start = declaration.end()
    # The function's next declaration of the name ends this one's reach.
    again = HELD_DECLARATION.search(text, start, end)
    while again and again.group(1) != name:
        again = HELD_DECLARATION.search(text, again.end(), end)
    reach = again.start() if again else end
    # Where the block that declares the variable closes.
    depth, close = 0, reach
    for i in range(start, reach):
        if text[i] in "{(":
            depth += 1
        elif text[i] in "})":
            depth -= 1
            if depth < 0:
                close = i
                break
    reach = close
    initial = declaration.group(2) if declaration.group(2) is not None else declaration.group(3)
    initial = (initial or "").strip()
    # The sites: (offset, statement start, truth or None, taken truth or None, arm span,
    # other arm span).
    sites = []
    flag = declaration.group(0).lstrip().startswith("bool")

    def decides(value):  # a value a branch helper gives (a step's result is its own)
        return bool(ANY_BRANCH.search(value)) if flag else bool(HELPER_VALUE.match(value))

    if initial and initial not in TRUTH:
        if not decides(initial):
            return []
        h = HELPER_VALUE.match(initial)
        sites.append((declaration.start(), declaration.start(), None,
                      (not h.group(1)) if h else None, None, None))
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
            h = HELPER_VALUE.match(value)
            taken_truth = None
            if h and a.group(1) == "=":
                taken_truth = not h.group(1)
            elif h and a.group(1) == "|=" and not h.group(1):
                taken_truth = True
            sites.append((at, at, None, taken_truth, None, None))
            arm = enclosing_branch_arm(text, start, at, slips, path)
            if arm is not None and initial in TRUTH and arm[1] > declaration.start():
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
    for r in re.finditer(r"(?<![\w.>])%s\b(?!\s*(?:=|\|=|&=)(?!=))" % word, text[first:reach]):
        at = first + r.start()
        if any(t[0] <= at < t[1] for t in tests):
            continue
        stop = text.find(";", at)
        if re.match(r"\s*\?", text[r.end():]) and re.search(r"(?:^|[;{}])\s*$", text[:at]):
            stop = reach  # a ?: of its own: two paths that go on by themselves
        join = max(join, stop + 1 if stop >= 0 else reach)
    after, _ = join_tail(text, join)
    tail = re.match(r"^(?:[A-Za-z_]\w*::)*(\w+)\(\)\s*;\s*", after)
    if tail and tail.group(1) in slips.returns_only:
        after = after[tail.end():]
    if not after or after[0] == "}" or after.startswith("else") or \
            RETURN_TAIL.match(after) and not LITERAL_RETURN.match(after):
        return []  # (a literal handed back is the routine going on past the join: the caller
        # takes it up where the board's code goes on after both paths)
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
    for _, _, arms in tests:
        for truth, a, b in arms:
            parts[truth].append((a, b))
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
            return []
        if common_bras + sum(bras(p) for p in parts[truth]):
            return []
    # A truth lands at the join by a branch where the last decision gives it on its taken
    # side, every if around that decision is left by a taken branch too (or is a test entered
    # on that truth), and nothing is charged on its path from there to the join.
    takens = {s[3] for s in sites}
    for truth in (True, False):
        if takens == {truth} and not common_charges and \
                not any(charges(p) for p in parts[truth]):
            return []  # every decision's taken branch lands at the join itself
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
            return []  # the taken branch lands at the join itself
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
