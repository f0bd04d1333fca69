"""The reader of the tree: its sources, the charges and their comments, the instructions a
comment names, the tree's constants and addresses, and the accesses the code makes."""
import os
import re

from .tables import *  # noqa: F401,F403

CHARGE_CALL = re.compile(
    r"\b(?:rt::)?(charge|cycle_charge_plain|charge_without_check|cycle_charge_fixed)\(")

OPERANDS = re.compile(r"^[\w#$%+\-*()/.,<>']+$")
ITEM = re.compile(r"^([a-z]+)(?:\.([bwls]))?(?=\s|$)\s*(.*)$")


def parse_item(text):
    """(name, size, operands) of one instruction, or None when the text is not one."""
    m = ITEM.match(text.strip())
    if not m:
        return None
    name, size, rest = m.groups()
    if name == "dbf":
        name = "dbra"
    if name not in MNEMONICS:
        return None
    words = rest.split()
    operand_text = words[0].rstrip(":.") if words else ""
    remark = " ".join(words[1:])
    if size == "s" and name not in BRANCHES:
        return None
    if operand_text and not (OPERANDS.match(operand_text) and re.search(r"\w", operand_text)):
        operand_text, remark = "", rest
    if name in WORDS and size is None:
        # prose unless the operands can only be operands
        if not re.match(r"^(#|[da][0-7]\b|sp\b|-?\(|\$|\S*\(a[0-7]|\S*,)", operand_text):
            return None
    repeat = 2 if re.match(r"^\(?twice\)?", remark) else 1
    return name, size, split_operands(operand_text) if operand_text else [], repeat


# The mark of a control row in a faulty tree of the check's own tests (a row each rule leaves
# alone): a trailing `// control`, which is no part of the line's comment.
CONTROL_MARK = re.compile(r"\s*//\s*control\s*$")


def comment_of(line):
    """The text after the line's // (outside a string, without a control row's mark), or
    None."""
    line = CONTROL_MARK.sub("", line)
    in_string = False
    i = 0
    while i < len(line) - 1:
        ch = line[i]
        if ch == '"' and (i == 0 or line[i - 1] != "\\"):
            in_string = not in_string
        elif not in_string and line.startswith("//", i):
            return line[i + 2:].strip()
        i += 1
    return None


def call_argument(line, start):
    depth, i = 0, start
    while i < len(line):
        if line[i] == "(":
            depth += 1
        elif line[i] == ")":
            depth -= 1
            if depth == 0:
                return line[start + 1:i], i
        i += 1
    return None, len(line)


def charge_terms(expression):
    """The charge as (repeat, [terms]): its terms at the top level of its sum, each a constant
    (`6 + 2 * 8` is the two terms 6 and 16), or the terms of a sum times a repeat count
    (`2 * (16 + 24)`). None when it is not made of numbers alone."""
    e = expression.replace(" ", "")
    if "," in e:  # cycle_charge_fixed(n, k): the time is n
        e = e.split(",")[0]
    if not re.match(r"^[\d+*()]+$", e):
        return None
    repeat = 1
    m = re.match(r"^(\d+)\*\((.*)\)$", e) or re.match(r"^\((.*)\)\*(\d+)$", e)
    if m and balanced(m.group(2) if m.group(1).isdigit() else m.group(1)):
        a, b = m.groups()
        repeat, e = (int(a), b) if a.isdigit() else (int(b), a)
    terms, depth, current = [], 0, ""
    for ch in e:
        depth += {"(": 1, ")": -1}.get(ch, 0)
        if ch == "+" and depth == 0:
            terms.append(current)
            current = ""
        else:
            current += ch
    terms.append(current)
    try:
        return repeat, [int(eval(t, {"__builtins__": {}})) for t in terms]
    except (SyntaxError, ValueError):
        return None


def balanced(text):
    depth = 0
    for ch in text:
        depth += {"(": 1, ")": -1}.get(ch, 0)
        if depth < 0:
            return False
    return depth == 0


def instructions(comment):
    """The named instructions of a comment: a list of (text, name, size, operands), or None
    when its first item is not an instruction."""
    items = [t.strip() for t in comment.split(";") if t.strip()]
    found = []
    for index, text in enumerate(items):
        parsed = parse_item(text)
        if parsed is None:
            if index == 0:
                return None
            # a trailing remark after the instructions
            break
        found.append((text,) + parsed)
    return found


# The headers whose one-line helpers are the call, jump and return charges themselves: there a
# charge that names only a call, a jump or a return is timed as that instruction.


def generated(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return "generated" in f.readline().lower()


SOURCE_TOPS = ("game", "board", "sound")


def sources(root, unreadable):
    """(path below ROOT, lines) of each hand-written source of game/, board/ and sound/; a folder
    that cannot be read is added to `unreadable`."""
    def refused(error):
        unreadable.append("%s: %s" % (error.filename, error.strerror))
    walks = [os.walk(os.path.join(root, top), onerror=refused) for top in SOURCE_TOPS
             if os.path.isdir(os.path.join(root, top))]
    for folder, _, files in sorted(w for walk in walks for w in walk):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            if generated(path):
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                yield os.path.relpath(path, root), f.read().split("\n")


# A one-line definition: `inline void name(params) {`, with its qualifiers and result.
DEFINITION = re.compile(
    r"^\s*(?:(?:inline|static|constexpr)\s+)*(?:void|bool|u?int\d+_t)\s+(\w+)\(([^)]*)\)")


def site_calls(code):
    """The charge calls of a line that are charge sites. On a line that defines a helper, the
    definition's own name is none, nor is a charge made of the helper's parameters (a helper
    whose time is its argument's, or that depends on it); its fixed charges are read as any."""
    calls = list(CHARGE_CALL.finditer(code))
    definition = DEFINITION.match(code)
    if not definition:
        return calls
    parameters = set()
    for part in definition.group(2).split(","):
        names = re.findall(r"([A-Za-z_]\w*)\s*(?:=.*)?$", part.strip())
        parameters.update(names)
    kept = []
    for call in calls:  # the definition's own name takes its parameters: no site either
        argument, _ = call_argument(code, call.end() - 1)
        if argument is None or set(re.findall(r"[A-Za-z_]\w*", argument)) & parameters:
            continue
        kept.append(call)
    return kept


def charges_of(lines):
    """(line number, charge expression, comment, number of the comment's last line) of each
    charge site of a file's lines."""
    for number, line in enumerate(lines, 1):
        code = line.split("//")[0]
        calls = site_calls(code)
        if not calls:
            continue
        expressions = []
        for call in calls:
            argument, _ = call_argument(line, call.end() - 1)
            if argument is not None:
                expressions.append(argument)
        comment = comment_of(line)
        if comment is None:
            # the comment lines directly above, when they name instructions
            block, k = [], number - 2
            while k >= 0 and lines[k].strip().startswith("//"):
                block.insert(0, lines[k].strip()[2:].strip())
                k -= 1
            text = " ".join(block)
            if block and instructions(text):
                comment = text
        if len(expressions) > 1:
            expressions = ["(%s)" % e if "*" in e else e for e in expressions]
        yield number, "+".join(expressions), comment


def header_addresses(root):
    """Each name a header of the tree gives a fixed address: name -> set of addresses."""
    names = {}
    constant = re.compile(r"\b(?:constexpr|const)\s+[\w:]+\s+([A-Za-z_]\w*)\s*(?:=\s*|\{\s*)"
                          r"0[xX]([0-9A-Fa-f]+)[uUlL]*\s*[;},]")
    for top in SOURCE_TOPS + ("host",):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if name.endswith(".h"):
                    with open(os.path.join(folder, name), encoding="utf-8",
                              errors="replace") as f:
                        for m in constant.finditer(f.read()):
                            names.setdefault(m.group(1), set()).add(int(m.group(2), 16))
    return names


# The access helpers of the tree, by the width of the access each makes, which charge nothing of
# their own (the steps of game/objects, store_word and the like charge their instruction
# themselves and are no access of a charge's statement). object_* and slot_* take a slot
# address and a field; the others an address. A bus_read16 or bus_write16 with a mask argument
# is a byte access at a word address, of no fixed width.
ACCESS_HELPERS = {"%s%d" % (base, width): width
                  for base in ("ram_read", "ram_write", "object_read", "object_write",
                               "slot_read", "slot_write", "read", "write", "m68k_read",
                               "m68k_write", "m68k_data_read", "data", "rom_read", "bus_read",
                               "bus_write")
                  for width in (8, 16, 32)}
FIELD_ACCESS = ("object_", "slot_")
ACCESS_CALL = re.compile(r"(?<![\w.>])(?:rt::|::)?(%s)\(" % "|".join(
    sorted(ACCESS_HELPERS, key=len, reverse=True)))
MEMORY_MODES = {"ind", "post", "pre", "d16", "d8x", "absw", "absl", "pcd", "pcx"}
# The sized instructions whose memory operand the access rule reads against the code.
SIZED_DATA = {"move", "movea", "clr", "add", "adda", "addi", "addq", "sub", "suba", "subi",
              "subq", "and", "andi", "or", "ori", "eor", "eori", "cmp", "cmpa", "cmpi", "tst",
              "neg", "not"}
ACCESS_WIDTHS = {"b": 8, "w": 16, "l": 32}
WIDTH_NAMES = {8: "byte", 16: "word", 32: "long"}
# The comment by which the code says that it carries a long out as its two word accesses.
TWO_WORDS = re.compile(r"\btwo word", re.I)

CONSTANT = re.compile(r"\b(?:constexpr|const)\s+(?:u?int(?:8|16|32)_t|int|unsigned|size_t)\s+"
                      r"([A-Za-z_]\w*)\s*=\s*([^;{}]+);")
NAMESPACE_OPEN = re.compile(r"^namespace\s+(\w+)\s*\{")
NAMESPACE_CLOSE = re.compile(r"^\}\s*//\s*namespace\b")


def tree_constants(root):
    """name -> {(path, namespace, expression)} of each integer constant of the tree's sources."""
    found = {}
    for top in SOURCE_TOPS + ("host",):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(folder, name)
                spaces = []
                with open(path, encoding="utf-8", errors="replace") as f:
                    for line in f:
                        stripped = line.strip()
                        m = NAMESPACE_OPEN.match(stripped)
                        if m:
                            spaces.append(m.group(1))
                        elif NAMESPACE_CLOSE.match(stripped) and spaces:
                            spaces.pop()
                        for m in CONSTANT.finditer(line.split("//")[0]):
                            found.setdefault(m.group(1), set()).add(
                                (os.path.relpath(path, root), spaces[-1] if spaces else "",
                                 m.group(2).strip()))
    return found


def sum_terms(expression):
    """The (sign, text) terms of a sum at its top level."""
    out, current, depth, sign = [], "", 0, 1
    for ch in expression.strip():
        depth += {"(": 1, "[": 1, ")": -1, "]": -1}.get(ch, 0)
        if ch in "+-" and depth == 0 and current.strip():
            out.append((sign, current.strip()))
            current, sign = "", 1 if ch == "+" else -1
        else:
            current += ch
    if current.strip():
        out.append((sign, current.strip()))
    return out


def constant_value(constants, text, path, depth=0):
    """The value of a sum of numbers and constant names as seen from the file `path`, or None
    when a term is no number and no name of one value there."""
    total = 0
    for sign, term in sum_terms(text):
        m = re.match(r"^(0[xX][0-9A-Fa-f]+|\d+)[uU]?[lL]*$", term)
        if m:
            total += sign * int(m.group(1), 0)
            continue
        if depth > 4 or not re.match(r"^[A-Za-z_][\w:]*$", term):
            return None
        parts = term.split("::")
        rows = [r for r in constants.get(parts[-1], ())
                if r[0] == path or r[0].endswith(".h")]  # what the file can see
        if len(parts) > 1:
            rows = [r for r in rows if r[1] == parts[-2]]
        else:  # the file's own, then its folder's headers', then the tree's
            rows = ([r for r in rows if r[0] == path] or
                    [r for r in rows if os.path.dirname(r[0]) == os.path.dirname(path)] or
                    rows)
        values = {constant_value(constants, r[2], r[0], depth + 1) for r in rows}
        if len(values) != 1 or None in values:
            return None
        total += sign * next(iter(values))
    return total


def operand_address(constants, path, op):
    """('register', offset) of a register-relative memory operand or ('absolute', address) of
    an absolute one, or None where the operand does not give its address plainly."""
    m = mode(op)
    if m in ("ind", "post", "pre"):
        return "register", None  # where the register points: see register_points
    if m == "d16":
        found = re.match(r"^(-?)(\$[0-9a-f]+|\d+)\((?:a[0-7n]|sp)\)$", op.strip().lower())
        if not found:
            return None
        sign, d = found.groups()
        return "register", (-1 if sign else 1) * (int(d[1:], 16) if d.startswith("$") else int(d))
    if m in ("absw", "absl"):
        text = re.sub(r"\.[wl]$", "", op.strip(), flags=re.I)
        value = constant_value(constants, re.sub(r"\$([0-9a-fA-F]+)", r"0x\1", text), path)
        if value is None:
            return None
        if m == "absw" and value <= 0xFFFF:
            value = value if value <= 0x7FFF else 0xFF0000 | value
        return "absolute", value & 0xFFFFFF
    return None


def code_accesses(constants, path, code):
    """(helper, width, writes, base, offset) of each access of the code with a fixed width:
    `base` the one term of its address that is no constant (None for an absolute address),
    `offset` the constant rest; an address with more than one such term is left out."""
    found = []
    for m in ACCESS_CALL.finditer(code):
        argument, _ = call_argument(code, m.end() - 1)
        if argument is None:
            continue
        helper, args = m.group(1), top_arguments(argument)
        writes = "write" in helper
        if helper.startswith("bus_") and helper.endswith("16") and \
                len(args) > (2 if writes else 1):
            continue  # a masked bus access
        if helper.startswith(FIELD_ACCESS):
            if len(args) < 2:
                continue
            address = sum_terms(args[0]) + sum_terms(args[1])
        else:
            address = sum_terms(args[0])
        offset, variables = 0, []
        for sign, term in address:
            value = constant_value(constants, term, path)
            if value is None:
                variables.append((sign, " ".join(term.split())))
            else:
                offset += sign * value
        if len(variables) > 1 or variables and variables[0][0] != 1 or not address:
            continue
        found.append((helper, ACCESS_HELPERS[helper], writes,
                      variables[0][1] if variables else None, offset))
    return found


def mode_of_or_none(op):
    try:
        return mode(op)
    except Untimed:
        return None


def next_code_line(lines, number):
    """The number of the first line after line `number` that holds code, or None."""
    k = number
    while k < len(lines):
        stripped = lines[k].strip()
        if stripped and not stripped.startswith("//"):
            return k + 1
        k += 1
    return None


def top_arguments(argument):
    parts, current, depth = [], "", 0
    for ch in argument:
        depth += {"(": 1, ")": -1}.get(ch, 0)
        if ch == "," and depth == 0:
            parts.append(current)
            current = ""
        else:
            current += ch
    parts.append(current)
    return [p.strip() for p in parts]
