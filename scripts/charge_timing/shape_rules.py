"""The rules on the shapes a branch leaves in the code: the join at a DBcc loop's back edge and
the join of operands chosen by `?:`, a switch on a jump table's entry, a MOVEM restore of
another size than its save, a test charged inside one arm of its own branch, a field step's
read in a branch charged again beside it, a move of an immediate that is moveq's, a bra
charged where it jumps over nothing, and a branch on a result that decides on the value before
it."""
import re

from .tables import *  # noqa: F401,F403
from .reader import *  # noqa: F401,F403
from .rules import *  # noqa: F401,F403
from .code_rules import ANY_BRANCH, constant_of, family, functions_of, helper_calls, \
    immediate_of, movem_moves, register_set, show_set
from .slip_base import *  # noqa: F401,F403
from .decision_rules import JUMP_CHARGE, branch_if_elses, charged_jumps, folds_jump, \
    join_tail, opening_brace

# An arm's end that leaves a loop's join without the bra to its DBcc: a return, a break (a
# branch out, read by the loop exit rule), a goto or an rts charged. A `continue` is no
# instruction: it reaches the DBcc through the bra the board charges.
LEAVES_LOOP = re.compile(r"(?:^|[;{}]\s*)(?:return\b[^;]*|break|goto\s+\w+|"
                         r"(?:rt::)?cycle_charge_return\(\))\s*;\s*\}?\s*$")
CALL_CHARGE = re.compile(r"\b(?:rt::)?charge_(?:jmp|jsr)_\w+\(")
DATA_REGISTER = re.compile(r"^d([0-7])$")


def arm_charges(body, path, slips):
    """Whether an arm stands for instructions of the board: it charges, branches or calls a step
    that charges (else it is the port's own bookkeeping)."""
    return bool(CHARGE_CALL.search(body) or ANY_BRANCH.search(body) or
                JUMP_CHARGE.search(body) or
                any(slips.charging(c, path) for c in calls_of(body)))


def lines_of(line_at, start, end):
    return line_at(start), line_at(max(start, end - 1))


def arm_jumps_away(text, line_at, start, end, folded):
    """Whether an arm ends by leaving (return, break, goto, an rts charged) or charges a bra or
    jmp (a helper, or a charge that folds it in)."""
    body = text[start:end]
    inner = (body[1:-1] if body.startswith("{") else body).strip()
    first, last = lines_of(line_at, start, end)
    return bool(LEAVES_LOOP.search(inner + ("" if inner.endswith((";", "}")) else ";"))) or \
        bool(JUMP_CHARGE.search(body)) or any(first <= k <= last for k in folded)


def bracket_open(text):
    """The position of the `(` that the `)` ending `text` closes (-1 when there is none)."""
    k, depth = len(text) - 1, 0
    while k >= 0:
        depth += {")": 1, "(": -1}.get(text[k], 0)
        if depth == 0:
            break
        k -= 1
    return k


def loop_closing(text, close):
    """The condition of the loop (for, while, do ... while) whose body the `}` at `close` ends,
    "" for a do with no condition read, or None when it ends no loop's body."""
    start = opening_brace(text, close)
    if start is None:
        return None
    before = text[:start].rstrip()
    if re.search(r"\bdo$", before):
        w = re.match(r"\s*while\s*\(", text[close + 1:])
        return (call_argument(text, close + w.end())[0] or "") if w else ""
    if not before.endswith(")"):
        return None
    k = bracket_open(before)
    return before[k:] if re.search(r"\b(?:for|while)\s*$", before[:k]) else None


def dbcc_loop_closing(text, close):
    """Whether the `}` at `close` ends the body of a loop whose back edge is a DBcc helper in
    its condition."""
    return bool(LOOP_HELPER.search(loop_closing(text, close) or ""))


def loop_join_faults(path, lines, codes, text, line_at, slips):
    """An if/else that ends the body of a loop whose back edge is a DBcc, where both arms charge
    and neither charges the bra.s to the DBcc (nor leaves): on the board the arm laid out first
    jumps over the other to the DBcc."""
    faults = []
    folded = charged_jumps(lines)
    for m, condition, first, second in branch_if_elses(path, text, slips):
        after, _ = join_tail(text, second[1])
        if not after.startswith("}") or not dbcc_loop_closing(text, len(text) - len(after)):
            continue
        if any(not arm_charges(text[s:e], path, slips) or
               arm_jumps_away(text, line_at, s, e, folded) for s, e in (first, second)):
            continue
        faults.append(("loop join", line_at(m.start()), "if (%s) ... else ... ends the body of a "
                       "DBcc loop, but neither arm charges the bra.s to the DBcc that the arm "
                       "laid out first takes (charge_bra)" % short(condition)))
    return faults


def ternary_operands(text, at):
    """(first, second, end) of the operands of a `?:` whose `?` lies at `at`, or None."""
    depth, colon, nested, i = 0, None, 0, at + 1
    while i < len(text):
        ch = text[i]
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            if depth == 0:
                break
            depth -= 1
        elif depth == 0 and ch == "?":
            nested += 1
        elif depth == 0 and ch == ":" and text[i + 1:i + 2] != ":" and text[i - 1] != ":":
            if nested:
                nested -= 1
            elif colon is None:
                colon = i
        elif depth == 0 and ch in ",;":
            break
        i += 1
    if colon is None:
        return None
    return text[at + 1:colon], text[colon + 1:i], i


def ternary_join_faults(path, lines, codes, text, line_at, slips):
    """Operands chosen by `?:` on a branch (a branch helper's result, or a bool that holds one)
    where both stand for instructions of the board and neither charges the bra that the
    sequence laid out first ends in; and two values that stand for no instruction chosen right
    on a branch helper, outside a return: the board loads each on its own path."""
    faults = []
    owner = functions_of(codes)
    starts, _ = line_locator(codes)
    for m in re.finditer(r"\?", text):
        head = text[:m.start()].rstrip()
        branch = None
        if head.endswith(")"):
            start = head_call_start(head)
            if start is not None and BRANCH_HELPER.match(head[start:]):
                branch = head[start:]
        v = re.search(r"(?<![\w.>:])(\w+)$", head)
        if branch is None and v and held_branch(text, v.group(1), m.start(), function_start(
                owner, starts, line_at(m.start()))):
            branch = v.group(1)
        if branch is None:
            continue
        operands = ternary_operands(text, m.start())
        if operands is None:
            continue
        if re.search(r"(?:^|[;{}]|\bcase\b[^;:]*:|\bdefault\s*:)\s*!?\s*$",
                     head[:len(head) - len(branch)]):
            continue  # a statement of its own: each sequence goes on, or returns, by itself
        first, second, _ = operands
        statement = head[max(head.rfind(c) for c in ";{}") + 1:].strip()
        if not all(arm_charges(o, path, slips) for o in (first, second)):
            if any(arm_charges(o, path, slips) for o in (first, second)) or \
                    first.strip() == second.strip() or statement.startswith("return") or \
                    not BRANCH_HELPER.match(branch):
                continue  # one sequence, one value, the result the port hands back, or values
                # the port chose on a bool that may stand for more than the two loads
            faults.append(("ternary join", line_at(m.start()), "%s ? %s : %s chooses between "
                           "two values that the board loads each on its own path, the first "
                           "ending in a bra: an if/else that charges the loads and the bra" % (
                               short(branch), short(first.strip()), short(second.strip()))))
            continue
        if any(JUMP_CHARGE.search(o) or any(JUMP_CHARGE.search(d.body) for c in calls_of(o)
                                            for d in slips.visible(c, path))
               for o in (first, second)):
            continue  # the bra charged in the operand, or in the step it calls
        faults.append(("ternary join", line_at(m.start()), "%s ? %s : %s chooses between two "
                       "instruction sequences of the board, but neither charges the bra that "
                       "the first one ends in (charge_bra)" % (
                           short(branch), short(first.strip()), short(second.strip()))))
    return faults


def function_start(owner, starts, number):
    """The offset of the first line of the function that line `number` lies in."""
    first = number
    while first > 1 and owner[first - 2] == owner[number - 1] and owner[number - 1]:
        first -= 1
    return starts[first - 1]


def held_branch(text, name, at, begin):
    """Whether the variable `name` holds, at `at`, a branch helper's result: its last value
    given in its function before that point is one."""
    values = re.findall(r"(?<![\w.>])%s\s*=(?!=)\s*([^;]*);" % re.escape(name), text[begin:at])
    return bool(values) and bool(re.match(r"^!?\s*b(?:eq|ne|cs|cc|hi|ls|ge|lt|gt|le|mi|pl|vs|vc)_"
                                          r"[sw]\(", values[-1].strip()))


def head_call_start(head):
    """The start of the call `name(...)` that ends `head`, or None."""
    k = bracket_open(head)
    n = re.search(r"(?:[A-Za-z_]\w*::)*[A-Za-z_]\w*\s*$", head[:k])
    return n.start() if n else None


TABLE_READ = re.compile(r"^\(?[\w$]*\((?:pc|a[0-7]),[da][0-7](?:\.[wl])?\)$")
READ_CALL = re.compile(r"\b(?:rt::)?(?:data|rom_read|read|ram_read)(?:16|32)\(")


def switch_faults(path, lines, codes, text, line_at, named_at):
    """A switch on a jump table's entry (a move of an indexed table entry charged before it, or
    a value read from a table at a computed address) with no jmp or jsr charged between the read
    and the switch: on the board the entry is a jump's target."""
    faults = []
    owner = functions_of(codes)
    folded = {number for number, expression, comment in charges_of(lines)
              if folds_jump(expression, comment, ("jmp", "jsr"))}
    for m in re.finditer(r"\bswitch\s*\(", text):
        operand, _ = call_argument(text, m.end() - 1)
        if operand is None:
            continue
        number = line_at(m.start())
        read, why = None, None
        k = number - 1
        while k >= 1 and number - k <= 8 and owner[k - 1] == owner[number - 1]:
            for item_text, name, size, ops, _ in named_at.get(k, ()):
                if name in ("move", "movea") and len(ops) == 2 and TABLE_READ.match(ops[0]) and \
                        re.match(r"^[da][0-7]$", ops[1]):
                    read, why = k, item_text
            if read or ANY_BRANCH.search(codes[k - 1]):
                break
            k -= 1
        if read is None:
            name = re.match(r"^\s*(\w+)\s*(?:&\s*0x[0-9A-Fa-f]+)?\s*$", operand)
            scope = text[:m.start()]
            values = re.findall(r"(?<![\w.>])%s\s*=(?!=)\s*([^;]*);" % re.escape(name.group(1)),
                                scope) if name else []
            value = values[-1] if values else operand
            call = READ_CALL.search(value)
            if call:
                argument, _ = call_argument(value, call.end() - 1)
                if argument and "+" in argument:
                    at = scope.rfind(value)
                    read, why = line_at(at), "a read of the table (%s)" % short(value.strip())
        if read is None:
            continue
        span = "\n".join(codes[read - 1:number])
        if CALL_CHARGE.search(span) or any(read <= j <= number for j in folded):
            continue
        faults.append(("table switch", number, "switch (%s) takes the entry of %s (line %d), "
                       "but no jmp or jsr is charged between them (charge_jmp_pc_index, "
                       "charge_jmp_ind, ...)" % (short(operand), why, read)))
    return faults


def movem_size_faults(codes, named_at):
    """A MOVEM restore from (sp)+ of another size, or (past its routine) other registers, than
    the save to -(sp) before it: the save of its routine, else the last of the file."""
    faults = []
    saved, last = {}, None
    for number, function, text, size, ops, saves in movem_moves(codes, named_at):
        if saves:
            saved[function] = last = (number, size or "w", register_set(ops[0]), text)
            continue
        save = saved.get(function) or last
        if save is None:
            continue
        line, pushed_size, pushed, save_text = save
        registers = register_set(ops[1])
        if (size or "w") != pushed_size:
            faults.append(("movem size", number, "%s restores %ss, but the save at line %d (%s) "
                           "put %ss" % (text, WIDTH_NAMES[ACCESS_WIDTHS[size or "w"]], line,
                                        save_text, WIDTH_NAMES[ACCESS_WIDTHS[pushed_size]])))
        elif function not in saved and None not in (pushed, registers) and registers != pushed:
            faults.append(("movem size", number, "%s restores %s, but the save at line %d put "
                           "%s on the stack" % (text, show_set(registers), line,
                                                show_set(pushed))))
    return faults


def register_names(condition):
    """The data registers an expression reads (d0, r.d[0])."""
    found = set(re.findall(r"\b(d[0-7])\b", condition))
    found.update("d" + n for n in re.findall(r"\br\.d\[([0-7])\]", condition))
    return found


def tested_operand(ops):
    return ops[-1] if ops else ""


def decides_on(operand, decided, read, constants, path):
    """Whether a test's operand is what a branch's condition decides on: one of its data
    registers, or memory that it reads (the displacement of a register operand, or the address
    of an absolute one)."""
    register = DATA_REGISTER.match(operand)
    if register:
        return "d" + register.group(1) in decided
    address = operand_address(constants, path, operand) \
        if mode_of_or_none(operand) in ("d16", "absw", "absl") else None
    if address is None or address[1] is None:
        return False
    if address[0] == "absolute":
        return any(base is None and offset & 0xFFFFFF == address[1] for base, offset in read)
    return any(base is not None and offset == address[1] for base, offset in read)


def arm_test_faults(path, lines, codes, text, line_at, named_at, slips, constants):
    """A test (cmp, tst, btst) charged inside an arm of the branch that decides on it: the
    register or memory the test reads is what the branch's condition decides on (a data
    register it names, memory it reads at the test's displacement), and nothing after the
    test in that arm reads its flags (no branch, DBcc or Scc). On the board the test comes
    before the branch, on both paths."""
    faults = []
    starts, _ = line_locator(codes)
    for m in re.finditer(r"\bif\s*\(", text):
        condition, close = call_argument(text, m.end() - 1)
        if condition is None or not BRANCH_HELPER.search(condition):
            continue
        decided = register_names(condition)
        read = [(base, offset) for _, _, writes, base, offset in
                code_accesses(constants, path, condition) if not writes]
        if not decided and not read:
            continue
        spans = [statement_at(text, close + 1)]
        e = re.match(r"\s*else\b", text[spans[0][1]:])
        if e:
            spans.append(statement_at(text, spans[0][1] + e.end()))
        for start, end in spans:
            first, last = lines_of(line_at, start, end)
            for k in range(first, last + 1):
                tests = [item for item in named_at.get(k, ()) if item[1] in TESTS]
                if not tests:
                    continue
                item_text, name, size, ops, _ = tests[0]
                if not decides_on(tested_operand(ops), decided, read, constants, path):
                    break
                rest = text[max(start, starts[k - 1]):end]
                if ANY_BRANCH.search(rest) or SCC_HELPERS.search(rest) or \
                        any(slips.branching(c, path) for c in calls_of(rest)):
                    break
                faults.append(("test in arm", k, "%s stands inside an arm of if (%s), which "
                               "decides on it: charge the test before the branch helper" % (
                                   item_text, short(condition))))
                break
    return faults


def field_branch_faults(path, lines, codes, text, line_at, named_at, constants, field_steps):
    """A field step that charges its read (get16, ...) called in a branch helper's condition,
    and a test of the same field (tst, cmp, btst) charged beside it: the read is charged twice,
    once by the step and once by the test."""
    faults = []
    if not field_steps:
        return faults
    pattern = re.compile(r"(?<![\w.>:])(?:\w+::)?(%s)\(" % "|".join(
        sorted(field_steps, key=len, reverse=True)))
    for b, argument, number in ((b, a, n) for b in BRANCH_HELPER.finditer(text)
                                for a, n in [(call_argument(text, b.end() - 1)[0],
                                              line_at(b.start()))] if a):
        for m in pattern.finditer(argument):
            inner, _ = call_argument(argument, m.end() - 1)
            args = top_arguments(inner or "")
            if len(args) < 2:
                continue
            field = constant_value(constants, args[1], path)
            steps = [s for s in field_steps[m.group(1)] if s[3]]
            if field is None or not steps:
                continue
            beside = [number]
            k = previous_code_line(codes, number)
            if k:
                beside.append(k)
            for k in beside:
                for item_text, name, size, ops, _ in named_at.get(k, ()):
                    if name not in TESTS or family(name) == family(steps[0][0]):
                        continue  # the step's own instruction: the double read rule's
                    for op in ops:
                        address = operand_address(constants, path, op) \
                            if mode_of_or_none(op) == "d16" else None
                        if address is not None and address[1] == field:
                            faults.append(("field test twice", k, "%s tests %s, which %s(%s) "
                                           "reads and charges already (%s) in the branch of "
                                           "line %d" % (item_text, op, m.group(1), short(inner),
                                                        steps[0][0], number)))
    return faults


WHOLE_WRITE = re.compile(r"\br\.d\[([0-7])\]\s*=(?!=)\s*([^;]*);")
LOW_WRITE = re.compile(r"\bset_low_(?:word|byte)\(\s*r\.d\[([0-7])\]")


def moveq_faults(path, lines, codes, named_at, constants):
    """A move.l of an immediate of -128 to 127 to a data register, which is moveq (4 cycles, no
    12); a move.w of an immediate whose line writes the whole register (moveq's or move.l's
    effect); and a moveq whose line keeps the register's high word (a move.w's)."""
    faults = []
    for number in sorted(named_at):
        items = named_at[number]
        for item_text, name, size, ops, _ in items:
            if len(ops) != 2 or not ops[0].startswith("#"):
                continue
            register = DATA_REGISTER.match(ops[1])
            if not register:
                continue
            value = immediate_of(ops[0])
            name_given = ops[0][1:]
            if value is None and not re.search(r"\bImm(?:8|16|32)\s+%s\b" % re.escape(
                    name_given), "\n".join(codes)):
                value = constant_of(constants, path, name_given.replace("$", "0x"))
            if name == "move" and size == "l" and value is not None:
                signed = value - (1 << 32) if value & 0x80000000 else value
                if -128 <= signed <= 127:
                    faults.append(("moveq named move", number, "%s moves an immediate of -128 "
                                   "to 127 to a data register: that is moveq %s,%s (4), no "
                                   "move.l" % (item_text, ops[0], ops[1])))
                continue
            n = register.group(1)
            if sum(1 for item in items if item[3] and item[3][-1] == ops[1]) != 1:
                continue  # another instruction of the comment writes the register too
            code = "\n".join(codes[k - 1] for k in statement_lines(lines, codes, number))
            whole = [w for w in WHOLE_WRITE.finditer(code) if w.group(1) == n and
                     "set_low" not in w.group(2)]
            kept = [w for w in LOW_WRITE.finditer(code) if w.group(1) == n]
            if name == "move" and size == "w" and whole:
                faults.append(("moveq named move", number, "%s writes the low word of d%s, but "
                               "the code writes the whole register (r.d[%s] = %s): moveq or "
                               "move.l" % (item_text, n, n, short(whole[0].group(2)))))
            elif name == "moveq" and kept:
                faults.append(("moveq named move", number, "%s writes the whole of d%s, but the "
                               "code keeps its high part (set_low_...): a move.w or move.b" % (
                                   item_text, n)))
    return faults


# A bra charged as an arm's last statement (not the statement of an if inside the arm).
LAST_BRA = re.compile(r"(?:^|[;{}])\s*(?:rt::)?charge_bra\(\)\s*;\s*$")


def idle_bra_faults(path, lines, codes, text, line_at, slips):
    """A bra charged at the end of an arm of an if/else where it jumps over nothing: the other
    arm stands for no instruction, or ends in a bra of its own (one of the two is laid out
    last, next to the join)."""
    faults = []
    for m, condition, first, second in branch_if_elses(path, text, slips):
        after, nested = join_tail(text, second[1])
        if nested or after.startswith("}") and \
                loop_closing(text, len(text) - len(after)) is not None:
            continue  # past an enclosing if's other arm, or back to a loop's head
        ends = []
        for start, end in (first, second):
            body = text[start:end]
            inner = (body[1:-1] if body.startswith("{") else body).strip()
            ends.append(bool(LAST_BRA.search(inner)))
        charging = [arm_charges(text[s:e], path, slips) for s, e in (first, second)]
        for i, (start, end) in enumerate((first, second)):
            if not ends[i]:
                continue
            other = 1 - i
            if not charging[other]:
                why = "the other arm stands for no instruction"
            elif ends[other] and i == 1:
                why = "the other arm ends in a bra too, and one of them lies next to the join"
            else:
                continue
            faults.append(("idle bra", line_at(end - 1), "the bra charged at the end of an arm "
                           "of if (%s) jumps over nothing: %s" % (short(condition), why)))
    return faults


# The arithmetic whose flags a branch right after it reads, and a compare of one value with 0.
ARITHMETIC = re.compile(r"^(?:subq|addq|subi|addi|sub|add)\.[bwl]\b")
ZERO_COMPARE = r"^(?:(?:rt::)?tst_[bwl]\(\s*{v}\s*\)|(?:u?int(?:8|16|32)_t\()?\s*{v}\s*\)?" \
    r"\s*(?:==|!=|<|>=|<=|>)\s*0)$"


def count_before_faults(path, lines, codes, text, line_at, named_at):
    """A branch on Z, N or V (beq, bne, bmi, bpl, ...) right after a subq, addq, sub or add
    charged, whose helper compares with 0 a value that the code writes back as itself plus or
    minus something just above (or gives another variable so): the branch reads the result's
    flags, and that value is the one from before the arithmetic (a decision on it goes through
    bcc or bcs, or compares the value before as the result does: `rt::cmp_w(v, 1)`, `v != 1`)."""
    faults = []
    for m, argument, number in helper_calls(BRANCH_HELPER, text, line_at):
        condition = m.group(1)
        if condition in ("cs", "cc", "hi", "ls"):
            continue
        k = previous_code_line(codes, number)
        if k is None or k == number:
            continue
        named = named_at.get(k, [])
        if not named or not ARITHMETIC.match(named[-1][0]):
            continue
        a = unwrapped(" ".join(argument.split()))
        above = "\n".join(codes[max(0, k - 4):k])
        for e in re.finditer(r"\b\w*write\w*\(([^;]*)\)\s*;|(?<![\w.>])([A-Za-z_]\w*)\s*=(?!=)"
                             r"\s*([^;]*);", above):
            written = e.group(1) if e.group(1) is not None else e.group(3)
            for v in re.findall(r"\b([A-Za-z_]\w*)\s*[-+]\s*[\w(]", written):
                if re.search(r"(?<![\w.>]){v}\s*=(?!=)[^;]*\b{v}\s*[-+]".format(v=re.escape(v)),
                             above):
                    continue  # given the result itself
                if re.match(ZERO_COMPARE.format(v=re.escape(v)), a):
                    given = "is written back as %s" % short(written.split(",")[-1].strip()) \
                        if e.group(1) is not None else "gives %s %s" % (e.group(2), short(written))
                    faults.append(("count before", number, "b%s_%s(%s) after %s compares the "
                                   "value before the arithmetic (%s %s): the branch reads the "
                                   "result's flags" % (condition, m.group(2), short(a),
                                                       named[-1][0], v, given)))
                    break
            else:
                continue
            break
    return faults


def shape_rule_faults(path, lines, codes, text, line_at, slips, named_at, constants,
                      field_steps):
    faults = []
    faults += loop_join_faults(path, lines, codes, text, line_at, slips)
    faults += ternary_join_faults(path, lines, codes, text, line_at, slips)
    faults += switch_faults(path, lines, codes, text, line_at, named_at)
    faults += movem_size_faults(codes, named_at)
    faults += arm_test_faults(path, lines, codes, text, line_at, named_at, slips,
                              constants)
    faults += field_branch_faults(path, lines, codes, text, line_at, named_at, constants,
                                  field_steps)
    faults += moveq_faults(path, lines, codes, named_at, constants)
    faults += idle_bra_faults(path, lines, codes, text, line_at, slips)
    faults += count_before_faults(path, lines, codes, text, line_at, named_at)
    return faults


SHAPE_RULES = ("loop join", "ternary join", "table switch", "movem size", "test in arm",
               "field test twice", "moveq named move", "idle bra", "count before")
SHAPE_RULE_LABELS = {
    "loop join": "if/else joins at a DBcc back edge with no bra on either arm",
    "ternary join": "?: choices between instruction sequences with no bra",
    "table switch": "switches on a jump table's entry with no jmp charged",
    "movem size": "MOVEM restores of another size than saved",
    "test in arm": "tests charged inside an arm of their own branch",
    "field test twice": "field reads of a branch tested again beside it",
    "moveq named move": "moves of an immediate named in another form than the code's",
    "idle bra": "bras charged where they jump over nothing",
    "count before": "branches on a result that decide on the value before it",
}
