"""The rule on word indexes: an index register's word that an instruction sign-extends (adda.w
Dn,An, (An,Dn.w), d8(An,Dn.w), label(pc,Dn.w)) and that the code adds to an address as it is,
without the sign: a word of 0x8000 or more then reaches 64 KB past the base where the board
reaches 32 KB before it."""
import re

from .tables import *  # noqa: F401,F403
from .reader import *  # noqa: F401,F403
from .rules import *  # noqa: F401,F403
from .code_rules import DEFINITION_OPEN
from .slip_base import *  # noqa: F401,F403


# An operand that indexes by a register's word, and adda.w with a data register.
WORD_INDEX = re.compile(r"\((?:a[0-7]|sp|pc),[ad][0-7]\.w\)$", re.I)
# What sign-extends a word: the tree's helpers and a signed cast.
SIGNED = re.compile(r"\b(?:sign_extend16|word_indexed|int16_t)\s*\(|static_cast<int16_t>")
WORD_CAST = re.compile(r"^(?:(?:0[xX][0-9A-Fa-f]+|\d+)[uU]?\s*\*\s*)?"
                       r"(?:uint16_t\s*\(|static_cast<uint16_t>\s*\()")
WORD_MASK = re.compile(r"&\s*0[xX]0*[fF]{4}[uU]?$")
WORD_READS = sorted([name for name, width in ACCESS_HELPERS.items()
                     if width == 16 and "write" not in name] + ["get16", "field", "word"],
                    key=len, reverse=True)
WORD_READ = re.compile(r"^(?:rt::|::)?(?:%s)\(" % "|".join(WORD_READS))
ADDRESS_TARGET = re.compile(r"(?:\br\.a\[[0-7]\]|\ba[0-7])\s*=(?!=)\s*([^;]+);")
# A word variable whose value is bounded below 0x8000 where it is made: a mask of at most 15
# bits, a byte or a number.
SMALL_MASK = re.compile(r"&\s*(0[xX][0-9A-Fa-f]+|\d+)[uU]?\b")
# A word scaled by a number: N * word, word * N or word << N.
SCALED = re.compile(r"^(?:(?:0[xX][0-9A-Fa-f]+|\d+)[uU]?\s*\*\s*(.+)|(.+?)\s*(?:\*|<<)\s*"
                    r"(?:0[xX][0-9A-Fa-f]+|\d+)[uU]?)$")
BYTE_VALUE = re.compile(r"\b(?:\w*read8|data8|get8|uint8_t)\s*\(")


def word_index_operands(named):
    """The comment's operands that index by a word, and its adda.w from a data register."""
    found = []
    for text_item, name, size, ops, _ in named:
        if name == "adda" and size == "w" and ops and REG_D.match(ops[0].lower()):
            found.append(text_item)
        for op in ops:
            if WORD_INDEX.search(op.strip()):
                found.append(op.strip())
    return found


def code_after(lines, codes, number):
    """The code lines after a charge whose own statement makes no access, up to the next charge
    or block edge: the port may make the access a charge stands for after it."""
    after, k = [], number
    while True:
        k = next_code_line(lines, k)
        if not k or CHARGE_CALL.search(codes[k - 1]) or BRANCH_HELPER.search(codes[k - 1]) or \
                "{" in codes[k - 1] or "}" in codes[k - 1]:
            return "\n".join(after)
        after.append(codes[k - 1])


def address_sums(code):
    """The address expressions of the code: the address (and field) argument of each access
    helper and the value given to an address register."""
    for m in ACCESS_CALL.finditer(code):
        argument, _ = call_argument(code, m.end() - 1)
        if argument is None:
            continue
        args = top_arguments(argument)
        yield args[0]
        if m.group(1).startswith(FIELD_ACCESS) and len(args) > 1:
            yield args[1]
    for m in ADDRESS_TARGET.finditer(code):
        yield m.group(1)


def stripped(term):
    term = term.strip()
    while term.startswith("(") and call_argument(term, 0)[1] == len(term) - 1:
        term = term[1:-1].strip()
    return term


def word_variables(text, before):
    """name -> initializer (None for a parameter) of each uint16_t the function around `before`
    makes before it."""
    start = 0
    for m in DEFINITION_OPEN.finditer(text, 0, before):
        start = text.rfind("\n", 0, m.start()) + 1
    found = {}
    for m in re.finditer(r"\buint16_t\s+([A-Za-z_]\w*)\s*(=[^;]*;|[,)])", text[start:before]):
        value = m.group(2)
        found[m.group(1)] = value[1:-1] if value.startswith("=") else None
    return found


def bounded(value):
    """Whether a word variable's value is bounded below 0x8000: a byte, a number or a mask."""
    if value is None:
        return False
    value = stripped(value)
    cast = re.match(r"^u?int(?:8|16|32)_t\s*\(", value)
    if cast and call_argument(value, cast.end() - 1)[1] == len(value) - 1:
        if value.startswith("uint8_t"):
            return True
        value = stripped(value[cast.end():-1])
    if re.match(r"^(?:0[xX][0-9A-Fa-f]+|\d+)[uU]?$", value):
        return int(value.rstrip("uU"), 0) < 0x8000
    choice = re.search(r"\?\s*(\d+)[uU]?\s*:\s*(\d+)[uU]?$", value)
    if choice:  # a choice of two numbers
        return int(choice.group(1)) < 0x8000 and int(choice.group(2)) < 0x8000
    if len(sum_terms(value)) == 1:  # a product of a mask or a shifted-down word, scaled
        most = [int(m.group(1), 0) for m in SMALL_MASK.finditer(value)]
        if not most and re.search(r">>\s*[1-9]", value) and \
                (WORD_READ.search(value) or "uint16_t" in value):
            most = [0xFFFF]
        if most:
            top = min(most)
            for m in re.finditer(r"(<<|>>|\*)\s*(0[xX][0-9A-Fa-f]+|\d+)[uU]?\b", value):
                n = int(m.group(2), 0)
                top = top << n if m.group(1) == "<<" else top >> n if m.group(1) == ">>" \
                    else top * n
            if top < 0x8000:
                return True
    return bool(BYTE_VALUE.search(value)) and not WORD_READ.search(value)


def unsigned_word(term, words):
    """What makes `term` a word added as it is, or None: a cast to 16 bits, a mask of 16 bits,
    a word read, or a uint16_t variable whose value may reach 0x8000; a word read or such a
    variable scaled by a number too."""
    term = stripped(term)
    if SIGNED.search(term) or bounded(term):
        return None
    cast = WORD_CAST.match(term)
    if cast and call_argument(term, cast.end() - 1)[1] == len(term) - 1:
        return "a cast to 16 bits"
    if WORD_MASK.search(term):
        return "a 16-bit mask"
    if WORD_READ.match(term) and call_argument(term, term.index("("))[1] == len(term) - 1:
        return "a word read"
    if re.match(r"^[A-Za-z_]\w*$", term) and term in words and not bounded(words[term]):
        return "the uint16_t %s" % term
    scaled = SCALED.match(term)
    if scaled:
        inner = scaled.group(1) or scaled.group(2)
        why = unsigned_word(inner, words)
        if why and not why.startswith("a cast"):
            return why + ", scaled"
    return None


def unsigned_index_faults(path, lines, codes, text, named_at):
    """A charge whose comment indexes by a register's word (adda.w Dn,An, (An,Dn.w)) where its
    statement adds a word to an address without its sign: a 16-bit cast or mask, a word read or
    a uint16_t variable not bounded below 0x8000. A sign-extended word and a .l index pass."""
    faults = []
    offsets = [0]
    for code in codes:
        offsets.append(offsets[-1] + len(code) + 1)
    for number, named in named_at.items():
        operands = word_index_operands(named)
        if not operands:
            continue
        code = "\n".join(codes[w - 1] for w in statement_lines(lines, codes, number))
        if not list(address_sums(code)):
            code = code_after(lines, codes, number)
        words = word_variables(text, offsets[number])
        for expression in address_sums(code):
            terms = sum_terms(expression)
            if len(terms) < 2:
                continue
            for _, term in terms:
                why = unsigned_word(term, words)
                if why:
                    faults.append(("unsigned index", number, "%s sign-extends its index "
                                   "word, but the code adds %s (%s) to the address as it is: "
                                   "word_indexed or sign_extend16" % (
                                       operands[0], short(term), why)))
                    break
            else:
                continue
            break
    return faults
