"""The rules on decisions and their joins: a plain decision on a board value or joined to a
branch helper or a step that branches (in an if, a while, a for or a return), a marker of the
port's own guard that names no operand or names a read of the board, a decision on the flags of
a charged test with no branch, an if/else join with no branch (a flag's join is flag_rules.py's),
a loop left past its DBcc and a bool handed to a branch helper."""
import os
import re

from .tables import *  # noqa: F401,F403
from .reader import *  # noqa: F401,F403
from .rules import *  # noqa: F401,F403
from .code_rules import ANY_BRANCH, DEFINITION_OPEN, block_at, constant_of, family, \
    functions_of, helper_calls, immediate_of, loops
from .slip_base import *  # noqa: F401,F403
from .operand_rules import FLAG_SETTERS, FLAGS_KEPT


def plain_decision_faults(path, lines, codes, text, line_at, slips, named_at):
    """An `if` that decides on a board value with no branch helper: a read of the board, a step
    that charges and returns its value undecided (no branch charged in it), or anything right
    after a charged test that no branch follows, unless a comment on its line or directly above
    it says it is the port's own guard. A condition that joins operands (`&&`, `||`, `?:`) is
    read operand by operand, in an `if`, a `while` (a do-while's too), a `for`'s condition and a
    `return`: where one is a branch, DBcc or Scc helper or a step of the tree that charges its
    own branch, every other operand is a plain decision beside the branch, refused whatever it
    reads unless the marker stands on the statement's line, the operand's, or directly above
    either. A returned `?:` is read for its condition only: the values it chooses are no
    decisions (`return beq_s(z) ? 0 : a1;`)."""
    faults = []
    for kind, condition, at, start in decided_conditions(text):
        number = line_at(start)
        joined = joined_plain_faults(path, lines, kind, condition, at, number, line_at, slips)
        if joined is not None:
            faults.extend(joined)
            continue
        if kind == "return" or ANY_BRANCH.search(condition) or SCC_HELPERS.search(condition):
            continue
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
        if why is None or port_guarded(path, lines, number, operand_texts(condition)):
            continue
        faults.append(("plain decision", number, "%s decides on %s with no branch helper: "
                       "the branch of its mnemonic (beq_s, bmi_s, ...), or a comment directly "
                       "above it that names it the port's own guard (the port's own guard "
                       "`%s`)" % (shown(kind, condition), why, " ".join(condition.split()))))
    return faults


def comment_runs(lines):
    """(first line, comments) of each comment of the file: a run of lines that hold only a
    comment, or the comment after a line's code."""
    runs, i = [], 0
    while i < len(lines):
        said = comment_of(lines[i])
        if said is None:
            i += 1
            continue
        run = (i + 1, [said])
        while lines[i].strip().startswith("//") and i + 1 < len(lines) and \
                lines[i + 1].strip().startswith("//"):
            i += 1
            run[1].append(comment_of(lines[i]) or "")
        runs.append(run)
        i += 1
    return runs


def guard_marker_faults(path, lines):
    """The words of the marker of the port's own guard with no operand named after them (the
    marker's old form, which named none): the marker lets pass only the operands it names. The
    words in double quotes are a mention of the marker, none."""
    faults = []
    for first, said in comment_runs(lines):
        parts = [" ".join(c.split()) for c in said]
        text = " ".join(parts)
        named = {m.start() for m in PORT_GUARD.finditer(text)}
        for m in PORT_GUARD_WORDS.finditer(text):
            if m.start() in named or text[m.start() - 1:m.start()] == '"':
                continue
            k, end = 0, len(parts[0])
            while end < m.start() and k + 1 < len(parts):
                k += 1
                end += 1 + len(parts[k])
            faults.append(("guard marker", first + k, "the marker of the port's own guard "
                           "names no operand: name the operand it lets pass after it, in "
                           "backquotes (the port's own guard `d0 < 4`)"))
    return faults


def operand_texts(condition):
    """The operands of a condition, each as condition_operands reads it: what a marker of the
    port's own guard on a plain decision names."""
    return [condition[s:e] for s, e, _ in condition_operands(condition)]


DECIDED_OPEN = re.compile(r"\b(if|while|for)\s*\(|\breturn\b")


def decided_conditions(text):
    """(kind, condition, offset, start) of each condition the code decides on: an if's and a
    while's (a do-while's too), a for's middle part, and a return's expression; `offset` is the
    condition's place in the text, `start` its keyword's."""
    for m in DECIDED_OPEN.finditer(text):
        kind = m.group(1) or "return"
        if kind == "return":
            end = statement_end(text, m.end())
            if end is None:
                continue
            yield kind, text[m.end():end], m.end(), m.start()
            continue
        condition, _ = call_argument(text, m.end() - 1)
        if condition is None:
            continue
        if kind != "for":
            yield kind, condition, m.end(), m.start()
            continue
        cuts = top_level_semicolons(condition)
        if len(cuts) == 2:  # for (init; condition; step), not a range for
            yield kind, condition[cuts[0] + 1:cuts[1]], m.end() + cuts[0] + 1, m.start()


def statement_end(text, at):
    """The offset of the `;` that ends the statement going on at `at`, or None."""
    for i, ch in top_level_stops(text, at):
        return i if ch == ";" else None
    return None


def top_level_semicolons(text):
    return [i for i, ch in top_level_stops(text, 0) if ch == ";"]


def branching_step(operand, slips, path):
    """Whether an operand is one call of a step of the tree that charges its own branch and
    returns what that branch decided (count_wrapped, spawn, ...)."""
    m = CALL.match(operand)
    if not m or m.group(1) in KEYWORDS or \
            closing_bracket(operand, m.end() - 1) != len(operand) - 1:
        return False
    name = m.group(1)
    return slips.branching(name, path) and not slips.undecided_step(name, path)


def step_name(operand):
    return CALL.match(operand).group(1)


def shown(kind, condition):
    """The statement as a fault names it: `if (c)`, `while (c)`, `for (; c;)`, `return c`."""
    c = short(condition)
    return {"for": "for (; %s;)" % c, "return": "return %s" % c}.get(kind, "%s (%s)" % (kind, c))


def joined_plain_faults(path, lines, kind, condition, at, number, line_at, slips):
    """The faults of the plain operands of a condition that joins one or more branch, DBcc or Scc
    helpers, or calls of steps that charge their own branch, with other operands
    (`bhi_s(v > 44) || (v & 3) != 0`, `spawn(a0) && (v & 1) != 0`), or None where no operand
    is such a call. `at` is the condition's offset in the text; a returned condition's `?:`
    values are no operands of their own (only their joins are read)."""
    operands = [(s, e, condition[s:e], decides)
                for s, e, decides in condition_operands(condition, values=kind != "return")]
    deciding = [o for _, _, o, _ in operands
                if deciding_operand(o) or branching_step(o, slips, path)]
    if not deciding:
        return None
    helper = deciding[0]
    helper = DECIDING_CALL.match(helper).group(0).rstrip("( ").split("::")[-1] \
        if deciding_operand(helper) else step_name(helper)
    faults = []
    for s, _, operand, decides in operands:
        if not decides or deciding_operand(operand) or branching_step(operand, slips, path) or \
                LITERAL_OPERAND.match(operand) or operand == "...":  # a fold's pack
            continue
        k = line_at(at + s)
        if port_guarded(path, lines, number, [operand],
                        said_above(lines, k) if k != number else ()):
            continue
        faults.append(("plain decision", k, "%s decides on %s beside the branch of %s with "
                       "no branch helper: the branch of its mnemonic (beq_s, bmi_s, ...), or a "
                       "comment on its line or directly above it that names it the port's own "
                       "guard (the port's own guard `%s`)" % (
                           shown(kind, condition), short(operand), helper,
                           " ".join(operand.split()))))
    return faults




LEAVES = re.compile(r"(?:^|[;{}]\s*)(?:return\b[^;]*|break|continue|"
                    r"(?:rt::)?cycle_charge_return\(\))\s*;\s*\}?\s*$")
RETURN_TAIL = re.compile(r"^(?:(?:rt::)?cycle_charge_return\(\)\s*;\s*)?(?:return\b[^;]*;\s*)?\}")
# The comment by which the code says the board ends each arm in its own branch (or rts), the
# port deciding once after the join on what each arm's branch gave.
TAIL_TWICE = re.compile(r"\btwice\b|\beach arm\b", re.I)
JUMP_CHARGE = re.compile(r"\bcharge_(?:bra|jmp)\w*\(")
JUMPS = ("bra", "jmp", "rts")


def folds_jump(expression, comment, jumps=JUMPS):
    """Whether a charge folds in the bra, jmp or rts its comment names: its terms are the times
    of every instruction named, the jump among them, and not those of the others alone."""
    named = instructions(comment or "") or []
    if not any(item[1] in jumps for item in named):
        return False
    terms = charge_terms(expression)
    if terms is None:
        return False
    every, plain = [], []
    for text, name, size, ops, repeat in named:
        try:
            times = control_times(name, size, ops) if name in CONTROL else \
                time_of(name, size, ops)
        except Untimed:
            return False
        times = {t * repeat for t in times}
        every.append((text, times))
        if name not in CONTROL:
            plain.append((text, times))
    numbers = terms[1]
    return not compare(numbers, every) and bool(compare(numbers, plain))


def charged_jumps(lines):
    """The numbers of the lines whose charge folds in a bra, jmp or rts."""
    return {number for number, expression, comment in charges_of(lines)
            if folds_jump(expression, comment)}


def arm_jumps(body, first_line, last_line, folded):
    """Whether an arm charges the jump that leaves it: a bra or jmp helper, or a charge that
    folds in the bra, jmp or rts its comment names (a comment alone charges nothing)."""
    return bool(JUMP_CHARGE.search(body)) or \
        any(first_line <= k <= last_line for k in folded)


def decided_by_each_arm(after, arms, slips, path):
    """Whether the code after a join begins by deciding on a variable that each arm gives the
    result of a branch (a branch helper's, or a step's that branches): each arm then ends on
    the board in its own branch, and the port's decision is no instruction."""
    m = re.match(r"if\s*\(\s*!?\s*([A-Za-z_]\w*)\s*\)", after)
    if not m:
        return False
    name = m.group(1)
    for body in arms:
        values = re.findall(r"(?<![\w.>])%s\s*=(?!=)\s*([^;]*);" % re.escape(name), body)
        if not values or not all(
                ANY_BRANCH.search(v) or any(slips.branching(c, path) for c in calls_of(v))
                for v in values):
            return False
    return True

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


def branch_if_elses(path, text, slips):
    """(if match, condition, first arm span, second arm span) of each if/else on a branch of the
    board (not a choice of the port's), no else-if chain: its last if is read as its own."""
    for m in re.finditer(r"\bif\s*\(", text):
        condition, close = call_argument(text, m.end() - 1)
        if condition is None:
            continue
        if not ANY_BRANCH.search(condition) and \
                not any(slips.branching(c, path) for c in calls_of(top_level(condition))):
            continue
        first = statement_at(text, close + 1)
        e = re.match(r"\s*else\b", text[first[1]:])
        if not e:
            continue
        second = statement_at(text, first[1] + e.end())
        if re.match(r"\s*if\b", text[first[1] + e.end():second[1]]):
            continue
        yield m, condition, first, second


def join_faults(path, lines, codes, text, line_at, slips):
    """An if/else on a branch with code after its join, where neither arm ends in a return (or
    break, continue) or charges the bra that jumps over the other arm."""
    faults = []
    folded = charged_jumps(lines)
    for m, condition, first, second in branch_if_elses(path, text, slips):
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
            arms_end.append(bool(LEAVES.search(inner.strip() + ("" if inner.strip().endswith(
                (";", "}")) else ";"))) or
                arm_jumps(body, line_at(start), line_at(end - 1), folded))
        number = line_at(m.start())
        if any(arms_end):
            continue
        if any(TAIL_TWICE.search(c) for c in said_above(lines, number)) and \
                decided_by_each_arm(after, [text[s:e] for s, e in (first, second)], slips, path):
            continue
        faults.append(("join without bra", number, "if (%s) ... else ... joins before the code "
                       "after it, but neither arm ends in a return or charges the bra.s that "
                       "jumps over the other (charge_bra)" % short(condition)))
    return faults


def charges_code(body, slips, path):
    """Whether a statement charges instructions: a charge, a branch or a call that charges."""
    return bool(CHARGE_CALL.search(body) or ANY_BRANCH.search(body) or
                any(slips.charging(c, path) for c in calls_of(body)))


def loop_exit_faults(path, lines, codes, text, line_at, slips):
    """A break or return out of a loop whose back edge is a DBcc, under an if that decides with
    no branch helper: on the board the way out of a DBcc loop is a branch, charged. The if's arm
    may charge the bra, jmp or rts that leaves (a bra or jmp helper, or a charge that folds in
    the jump its comment names, up to the exit); a comment alone charges nothing."""
    faults = []
    folded = charged_jumps(lines)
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
            if arm_jumps(text[start:at], line_at(start), k, folded) or \
                    port_guarded(path, lines, line_at(start), operand_texts(decided),
                                 [comment_of(lines[k - 1]) or ""]):
                continue
            faults.append(("loop exit", k, "%s leaves the DBcc loop of line %d under if (%s), "
                           "which charges no branch: the way out is a Bcc of its own" % (
                               m.group(1).rstrip(" ;"), number, short(decided))))
    return faults


# A member of a struct (`s.flag`, `p->flag`) or an element of an array (`flags[i]`), negated or
# not: its value is given where the check cannot follow it.
BOOL_PART = re.compile(r"^(!?)\s*([A-Za-z_]\w*(?:\s*(?:\.|->)\s*[A-Za-z_]\w*|\s*\[[^\[\]]*\])+)$")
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
        condition, size = m.group(1), m.group(2)
        if condition in ("vs", "vc"):
            continue
        c = BOOL_CAST.match(a)
        inner = unwrapped(c.group(2)) if c and balanced(c.group(2)) else a
        v = bool_variable(a)
        part = None if v else BOOL_PART.match(inner)
        if part and not typed_argument(re.split(r"\.|->|\[", part.group(2))[-1 if not
                                            part.group(2).endswith("]") else 0].strip(), typed):
            faults.append(("bool condition", number, "b%s_%s(%s) hands the branch %s, whose "
                           "value the check cannot follow: write the compare in the call" % (
                               condition, size, short(a), "an element of an array" if
                               part.group(2).endswith("]") else "a member of a struct")))
            continue
        if not v or typed_argument(v.group(2), typed) or v.group(2) in ("true", "false"):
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
            elif SCC_HELPERS.search(value):
                reason = "it holds the byte an Scc sets, which charges no branch"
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


# A result dropped: cast to void, assigned to std::ignore or kept in a [[maybe_unused]] variable.
DROPPED = re.compile(r"(?:\(\s*void\s*\)|\bstatic_cast\s*<\s*void\s*>\s*\(|\bstd::ignore\s*=|"
                     r"\[\[\s*maybe_unused\s*\]\]\s*(?:const\s+)?(?:auto|bool)\s*&{0,2}\s*\w+\s*"
                     r"(?:=|\{))[\s(!]*(%s)" % DECIDING_HELPER)


def dropped_branch_faults(path, lines, codes, text, line_at):
    """A branch, DBcc or Scc helper whose result is dropped (`(void)beq_s(...)`, `std::ignore =
    ...`, a [[maybe_unused]] variable): the path the helper charged is then no path the code
    takes, and a plain `if` after it decides in its place; both are refused. (A test that times
    a helper alone drops its result on purpose, with a comment: it lies outside the tree.)"""
    faults = []
    for m in DROPPED.finditer(text):
        number = line_at(m.start())
        helper = m.group(1).split("::")[-1].rstrip("( ")
        faults.append(("dropped branch", number, "%s drops the result of %s: the code takes "
                       "the path the helper charges, in an if or a loop on its result" % (
                           short(text[m.start():text.find(";", m.start())]), helper)))
        end = text.find(";", m.start())
        after = re.match(r"\s*if\s*\(", text[end + 1:]) if end >= 0 else None
        if after:
            condition, _ = call_argument(text, end + after.end())
            if condition is not None and not ANY_BRANCH.search(condition) and \
                    not SCC_HELPERS.search(condition):
                faults.append(("dropped branch", line_at(end + after.end()), "if (%s) decides "
                               "after the dropped %s with no branch helper" % (
                                   short(condition), helper)))
    return faults


def scc_branch_faults(path, lines, codes, text, line_at):
    """An Scc helper's result (scc_d, seq_d, sne_d) decided on as a branch: in an if's or a
    while's condition or handed to a branch helper. An Scc sets a byte and charges no branch;
    the branch on it is a Bcc (tst.b d0; bne.s) of its own."""
    faults = []
    for m in re.finditer(r"\b(if|while)\s*\(|%s" % BRANCH_HELPER.pattern, text):
        argument, _ = call_argument(text, m.end() - 1)
        if argument is None or not SCC_HELPERS.search(argument) or \
                m.group(1) and ANY_BRANCH.search(argument):
            continue  # (a branch helper in an if's condition is read as its own)
        scc = SCC_HELPERS.search(argument).group(0).rstrip("(")
        where = "%s (%s)" % (m.group(1), short(argument)) if m.group(1) else \
            "b%s_%s(%s)" % (m.group(2), m.group(3), short(argument))
        faults.append(("scc branch", line_at(m.start()), "%s decides on the byte that %s sets: "
                       "an Scc charges no branch, the branch on its byte is a Bcc of its own" % (
                           where, scc)))
    return faults


def board_reads(text, field_steps, slips=None, path=None):
    """The reads of the board in an operand: an access helper that reads (an object, bus, RAM
    or ROM read), a field step that reads its field (get16, test_bits, ...), and any function or
    lambda of the tree that reads (through one of those, or another such function), but the
    port's own looks of game/objects/port_guards.h (port_guards::port_read16, ...)."""
    found = []
    for name in calls_of(text):
        if slips is not None and slips.looking(name, path):
            continue
        if access_read(name) or any(step[3] for step in field_steps.get(name, ())) or \
                slips is not None and slips.reading(name, path):
            found.append(name)
    return found


# A value given to a name: `name = ...;` (`|=`, `+=`, ...), `T name{...}` or `T name(...)`.
def given_values(text, name):
    word = re.escape(name)
    for m in re.finditer(r"(?<![\w.>])%s\s*(?:[-+|&^*/]|<<|>>)?=(?!=)\s*([^;]*);" % word, text):
        yield m.start(), m.group(1)
    for m in re.finditer(r"(?<=[\w>&*\s])\s%s\s*(\{[^{};]*\}|\([^;]*\))\s*;" % word, text):
        yield m.start(), m.group(1)[1:-1]


LOCAL_NAME = re.compile(r"(?<![\w.>:])([A-Za-z_]\w*)\b(?!\s*[(:])")


def used_by_the_board(whole, operand, name):
    """True when the function `whole` uses the local `name` beyond the values it gives it and
    the marked operand that decides on it (`operand`, once in its condition): a value the
    board's program reads for its own work (an address it writes through, a count it goes on
    with), on which the port then decides too. Only a local that nothing but the port's
    decision uses is a read made for that decision."""
    word = r"(?<![\w.>:])%s\b" % re.escape(name)
    given = len(list(given_values(whole, name)))
    return len(re.findall(word, whole)) - given - len(re.findall(word, operand)) > 0


def held_reads(text, operand, field_steps, slips, path, seen=None, whole=None, decision=""):
    """The reads of the board in an operand and in the values its function gives, before it,
    to the locals it names (a board read held in a local: `uint8_t v = object_read8(...)`), each
    followed through the locals it names in turn. A local that the function also uses for the
    board's own work (`whole`, beyond the decision) holds the board's read, not one made for
    the port's decision: it is not followed."""
    seen = set() if seen is None else seen
    # A step that charges its own branch gives what its branch decided, as a spawn gives 0 where
    # its beq.s was taken: the board's decision, charged, whatever the step read to make it.
    found = [c for c in board_reads(operand, field_steps, slips, path)
             if slips is None or not slips.branching(c, path)]
    for name in LOCAL_NAME.findall(operand):
        if name in seen or name in KEYWORDS or name in ("true", "false"):
            continue
        seen.add(name)
        if whole is not None and used_by_the_board(whole, decision or operand, name):
            continue
        for _, value in given_values(text, name):
            if ANY_BRANCH.search(value) or DECIDING_CALL.search(value):
                continue  # a branch's result: the board's decision, charged (`aims = !bcc_s(...)`)
            found += held_reads(text, value, field_steps, slips, path, seen, whole, decision)
    return found


def guard_read_faults(path, lines, codes, text, line_at, slips, field_steps):
    """A marker of the port's own guard that names an operand which reads the board, in the
    operand or in a value its function gives a local it names before the marker: a read of the
    board is the board's own decision, charged through the branch of its mnemonic. The port's
    own looks (game/objects/port_guards.h) read no board. Each operand a marker names is kept
    for the comparison with the tree's kept list."""
    faults = []
    if not any("port's" in line for line in lines):
        return faults
    starts, _ = line_locator(codes)
    owner = None
    for first, said in comment_runs(lines):
        parts = [" ".join(c.split()) for c in said]
        comment = " ".join(parts)
        for m in PORT_GUARD.finditer(comment):
            k, end = 0, len(parts[0])
            while end < m.start() and k + 1 < len(parts):
                k += 1
                end += 1 + len(parts[k])
            for name in re.findall(r"`([^`]+)`", m.group(1)):
                PORT_GUARD_MARKERS.append((path, first + k, " ".join(name.split())))
                owner = owner or functions_of(codes)
                number = first + k
                f = owner[number - 1] if number <= len(owner) else 0
                scope = whole = decision = ""
                if f:
                    begin = owner.index(f)
                    end = len(owner) - owner[::-1].index(f)
                    # Up to the decision the marker stands above (or on).
                    last = number
                    while last < len(codes) and not codes[last - 1].strip():
                        last += 1
                    scope = text[starts[begin]:starts[last - 1] + len(codes[last - 1])]
                    whole = text[starts[begin]:starts[end - 1] + len(codes[end - 1])]
                    decision = name
                reads = held_reads(scope, name, field_steps, slips, path, None, whole,
                                   decision) if scope else \
                    board_reads(name, field_steps, slips, path)
                if reads:
                    faults.append(("guard read", number, "the marker of the port's own guard "
                                   "names `%s`, which reads the board (%s): the board decides on "
                                   "what it reads, through the branch of its mnemonic" % (
                                       name, reads[0])))
    return faults


# The instructions whose flags are a decision of the board's where nothing else reads them.
DECIDING_TESTS = TESTS | {"subq", "subi"}
FLAG_READERS = re.compile(r"%s|%s|\bcharge_db(?:cc|eq|ne)\(" % (ANY_BRANCH.pattern,
                                                                 SCC_HELPERS.pattern))


# The instructions that set the flags a branch would test: the tests, and the moves, logical
# operations and additions and subtractions to a data register or to memory.
FLAG_SETTING = DECIDING_TESTS | {"move", "moveq", "and", "andi", "or", "ori", "eor", "eori", "add",
                                 "addi", "addq", "addx", "sub", "subx"}
JUMPING = CONTROL | {"bra", "bsr", "jmp", "jsr", "rts", "dbra"}
# A statement the walk back to the flags' instruction does not pass: a block's edge, a label or
# case, an else, a loop.
WALK_STOP = re.compile(r"[{}]|^\s*(?:case\b|default\s*:|else\b|do\b|[A-Za-z_]\w*\s*:(?!:))|"
                       r"\b(?:for|while|switch)\s*\(")


def flag_decisions(text):
    """(kind, condition, start) of each decision that could read the flags: an if's and a
    while's condition, a switch's and the condition of each `?:`."""
    for kind, condition, at, start in decided_conditions(text):
        if kind in ("if", "while"):
            yield kind, condition, start
    for m in re.finditer(r"\bswitch\s*\(", text):
        condition, _ = call_argument(text, m.end() - 1)
        if condition is not None:
            yield "switch", condition, m.start()
    for m in re.finditer(r"\?", text):
        depth, i = 0, m.start() - 1
        while i >= 0:
            ch = text[i]
            if ch in ")]}":
                depth += 1
            elif ch in "([{":
                if depth == 0:
                    break
                depth -= 1
            elif depth == 0 and (ch in ";,?:" or ch == "=" and text[i - 1] not in "=!<>" and
                                 text[i + 1] != "="):
                break
            i -= 1
        condition = text[i + 1:m.start()]
        condition = re.sub(r"^\s*return\b", "", condition).strip()
        if condition:
            yield "?:", condition, i + 1 + len(text[i + 1:m.start()]) - len(
                text[i + 1:m.start()].lstrip())


def flags_before(codes, named_at, number, slips, path):
    """(line, named instruction) of the charged instruction whose flags a decision at line
    `number` would read: the last that sets them, walking back past the statements that set
    none (the port's own code, a charge of lea or movea, ...); None where a branch, DBcc or Scc
    helper reads them first, a jump, call or step stands between, or a block's edge, a label or
    a loop."""
    for w in range(number - 1, max(0, number - 16), -1):
        line = codes[w - 1]
        if not line.strip():
            continue
        if FLAG_READERS.search(line):
            return None
        named = named_at.get(w)
        if named:
            if any(item[1] in JUMPING | BRANCHES | DBCC | SCC for item in named):
                return None
            setters = [item for item in named if item[1] not in FLAGS_KEPT]
            if setters:
                return (w, setters[-1]) if setters[-1][1] in FLAG_SETTING else None
            continue
        if WALK_STOP.search(line) or CHARGE_CALL.search(line) or \
                any(slips.charging(c, path) for c in calls_of(line)):
            return None
    return None


ASSIGNED = re.compile(r"(?<![\w.>])([A-Za-z_]\w*)\s*(?:\[[0-7]\])?\s*(?:[-+|&^]|<<|>>)?=(?!=)")


def decides_on_result(codes, named_at, k, number, setter, condition):
    """Whether a condition decides on what the instruction at line `k` (no test) leaves: a
    variable that its statement (its line and the code lines above it, up to the previous
    charge or branch) gives a value read from the board, or the data register it writes."""
    first = k
    while first > 1 and not named_at.get(first - 1) and codes[first - 2].strip() and \
            not WALK_STOP.search(codes[first - 2]) and not FLAG_READERS.search(codes[first - 2]):
        first -= 1
    given = set()
    for w in range(first, k + 1):
        for m in ASSIGNED.finditer(codes[w - 1]):
            if ACCESS_CALL.search(codes[w - 1][m.end():]):
                given.add(m.group(1))  # a value read from the board
        for m in re.finditer(r"\br\.d\[([0-7])\]\s*=(?!=)", codes[w - 1]):
            given.add("d" + m.group(1))
    ops = setter[3] or ()
    if ops and re.match(r"^d[0-7]$", ops[-1].lower()):
        given.add(ops[-1].lower())
    words = set(re.findall(r"(?<![\w.>:])([A-Za-z_]\w*)\b(?!\s*[(:])", condition))
    words |= {"d" + n for n in re.findall(r"\br\.d\[([0-7])\]", condition)}
    return bool(words & given)


def guard_flag_faults(path, lines, codes, text, line_at, named_at, slips):
    """A decision with no branch helper (an if's, a while's, a switch's or a `?:`'s) after a
    charged instruction that leaves the flags it would test (a compare, a tst, a move, an andi,
    an add or sub, ...; the statements between setting none) where no branch, DBcc or Scc helper
    reads those flags before the next instruction that sets them: that is the board's decision
    with its branch taken away, also under the marker of the port's own guard."""
    faults = []
    owner = None
    for kind, condition, start in flag_decisions(text):
        number = line_at(start)
        found = flags_before(codes, named_at, number, slips, path)
        if found is None or FLAG_READERS.search(condition) or \
                any(slips.branching(c, path) for c in calls_of(top_level(condition))):
            continue
        k, setter = found
        if setter[1] not in DECIDING_TESTS and (kind == "switch" or not decides_on_result(
                codes, named_at, k, number, setter, condition)):
            continue  # a move's or an and's flags, where the port decides on something else (a
            # switch after them is the dispatch of a table the code computes)
        owner = owner or functions_of(codes)
        f = owner[number - 1]
        head = codes[owner.index(f)] if f else ""
        words = set(re.findall(r"(?<![\w.>:])([A-Za-z_]\w*)\b(?!\s*[(:])", condition)) - {
            "true", "false"}
        if words and all(re.search(r"\b%s\b" % w, head) for w in words):
            continue  # a parameter's: the caller's choice, made where it calls
        if setter[1] in ("addq", "subq", "add", "sub") and setter[3] and \
                re.match(r"^a[0-7]$", setter[3][-1].lower()):
            continue  # to an address register: the flags stay
        read = False
        for w in range(number, len(codes) + 1):
            if FLAG_READERS.search(codes[w - 1]) or w > number and any(
                    item[1] in (BRANCHES | DBCC | SCC) - {"bra", "bsr"}
                    for item in named_at.get(w, ())):
                read = True  # (a branch or an Scc charged as named: `sne $FF9048`)
                break
            if w > number and named_at.get(w) and any(
                    item[1] in FLAG_SETTERS or item[1] in TESTS for item in named_at[w]):
                break
        if read:
            continue
        marked = guard_names(comment_text(list(reversed(said_above(lines, number)))))
        shown_as = "%s (%s)" % (kind, short(condition)) if kind == "switch" else \
            "%s ? ..." % short(condition) if kind == "?:" else shown(kind, condition)
        faults.append(("guard flags", number, "%s decides%s after %s, whose flags no branch "
                       "reads: that is the board's decision, charged through the branch of its "
                       "mnemonic" % (shown_as, " as the port's own guard" if marked else "",
                                     setter[0])))
    return faults
