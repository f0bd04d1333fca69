#!/usr/bin/env python3
"""Writes translated sound-program blocks from their assembly listing.

Usage: blockgen.py listing.s output.cpp

The translation of sound/driver/asm/NAME.s is committed as sound/driver/generated/NAME.cpp,
apart from the hand-written files of sound/driver. The output's first line marks it as
generated; scripts/check_sound_blocks.py regenerates every listing and compares the result with
the committed files.

The listing holds HuC6280 instructions, one a line, with labels and comments:

    ; a comment, copied into the output
    .head <text>          text for the file's head comment (one line each)
    .block name $E306     starts the block `name` at that address
    .org $E4E9            moves the address (a gap of ROM data before it)
    .doc <text>           comment put before the next block's function
    label: LDA snd_request_count   ; comment
           BEQ label

Operands name the driver's memory (memory.h in the folder above the listing's): a one-byte name
is a zero-page address, a two-byte name an absolute one; `name+n`, `name-n`, `$hex` and decimal
numbers also work. A constant of memory.h may itself be a sum or difference of literals and
names defined above it (`0x242A - 8`).
`#` marks an immediate. Every instruction charges its HuC6280 cycle count (speed 1).
"""
import re
import sys
from pathlib import Path


def load_symbols(memory):
    syms = {}
    struct = None
    for line in memory.read_text().splitlines():
        m = re.match(r"struct (\w+) \{", line)
        if m:
            struct = m.group(1)
            continue
        if line.startswith("};"):
            struct = None
            continue
        m = re.match(r"\s*(?:static )?constexpr uint(8|16)_t (\w+) = ([^;]+);", line)
        if m:
            width, name = int(m.group(1)), m.group(2)
            value = constant_value(m.group(3), syms, struct)
            if value is None:
                continue
            if struct:
                name = f"{struct}::{name}"
            syms[name] = (value, width == 8)
    return syms


def constant_value(expr, syms, struct):
    """Value of a constant's initialiser: literals and names defined before it, added and
    subtracted (`0x242A`, `120`, `0x242A - 8`, `opn_tl + 4`); None for any other form."""
    total, sign = 0, "+"
    for p in re.split(r"([+-])", expr):
        p = p.strip()
        if p in ("+", "-"):
            sign = p
            continue
        m = re.fullmatch(r"(0[xX][0-9A-Fa-f]+|\d+)[uU]?", p)
        if m:
            v = int(m.group(1), 0)
        elif struct and f"{struct}::{p}" in syms:
            v = syms[f"{struct}::{p}"][0]
        elif p in syms:
            v = syms[p][0]
        else:
            return None
        total = total + v if sign == "+" else total - v
    return total


# The names of the memory.h of the listing being translated (set by generate).
SYMS = {}


class Err(Exception):
    pass


def value_of(expr, labels=None):
    """(numeric value, C++ text, is_zero_page) of an operand expression."""
    expr = expr.strip()
    parts = re.split(r"([+-])", expr)
    total, text, zp = 0, [], None
    sign = "+"
    for p in parts:
        p = p.strip()
        if p in "+-":
            sign = p
            continue
        if p.startswith("$"):
            v = int(p[1:], 16)
            t = f"0x{v:02X}" if len(p) <= 3 else f"0x{v:04X}"
            z = len(p) <= 3
        elif re.fullmatch(r"\d+", p):
            v = int(p)
            t = str(v)
            z = v < 256
        elif p in SYMS:
            v, z = SYMS[p]
            t = p
        elif labels is not None and p in labels:
            v = labels[p]
            t = f"0x{v:04X}"
            z = False
        else:
            raise Err(f"unknown operand {p!r}")
        if zp is None:
            zp = z
        total = total + v if sign == "+" else total - v
        text.append(("" if not text else f" {sign} ") + t)
    return total, "".join(text), zp


# name: {mode: cycles}
READ_OPS = {"LDA", "LDX", "LDY", "ADC", "SBC", "AND", "ORA", "EOR", "CMP", "CPX", "CPY", "BIT"}
RMW_OPS = {"INC", "DEC", "ASL", "LSR", "ROL", "ROR"}
STORE_OPS = {"STA", "STX", "STY", "STZ"}
BRANCHES = {"BEQ": "flag(c, h6280_flag_z)", "BNE": "!flag(c, h6280_flag_z)",
            "BCS": "flag(c, h6280_flag_c)", "BCC": "!flag(c, h6280_flag_c)",
            "BMI": "flag(c, h6280_flag_n)", "BPL": "!flag(c, h6280_flag_n)",
            "BVS": "flag(c, h6280_flag_v)", "BVC": "!flag(c, h6280_flag_v)"}
IMPLIED = {
    "INX": ("c->x = inc8(c, c->x)", 2), "DEX": ("c->x = dec8(c, c->x)", 2),
    "INY": ("c->y = inc8(c, c->y)", 2), "DEY": ("c->y = dec8(c, c->y)", 2),
    "TAX": ("ldx(c, c->a)", 2), "TXA": ("lda(c, c->x)", 2), "TAY": ("ldy(c, c->a)", 2),
    "TYA": ("lda(c, c->y)", 2), "TSX": ("ldx(c, c->s)", 2), "TXS": ("c->s = c->x", 2),
    "PHA": ("h6280_push(c, c->a)", 3), "PHX": ("h6280_push(c, c->x)", 3),
    "PHY": ("h6280_push(c, c->y)", 3), "PHP": ("h6280_push(c, c->p | h6280_flag_b)", 3),
    "PLA": ("lda(c, h6280_pull(c))", 4), "PLX": ("ldx(c, h6280_pull(c))", 4),
    "PLY": ("ldy(c, h6280_pull(c))", 4), "PLP": ("plp(c)", 4),
    "CLC": ("set_flag(c, h6280_flag_c, false)", 2), "SEC": ("set_flag(c, h6280_flag_c, true)", 2),
    "SEI": ("c->p |= h6280_flag_i", 2), "CLI": ("h6280_cli(c)", 2),
    "CLD": ("set_flag(c, h6280_flag_d, false)", 2), "NOP": ("(void)0", 2),
    "CLA": ("c->a = 0", 2), "CLX": ("c->x = 0", 2), "CLY": ("c->y = 0", 2),
    "INC A": ("c->a = inc8(c, c->a)", 2), "DEC A": ("c->a = dec8(c, c->a)", 2),
    "ASL A": ("c->a = asl(c, c->a)", 2), "LSR A": ("c->a = lsr(c, c->a)", 2),
    "ROL A": ("c->a = rol(c, c->a)", 2), "ROR A": ("c->a = ror(c, c->a)", 2),
}
CYCLES = {  # by addressing mode
    "imm": 2, "zp": 4, "zpx": 4, "zpy": 4, "abs": 5, "absx": 5, "absy": 5, "izy": 7, "iz": 7,
}
RMW_CYCLES = {"zp": 6, "zpx": 6, "abs": 7, "absx": 7}
LENGTH = {"imm": 2, "zp": 2, "zpx": 2, "zpy": 2, "abs": 3, "absx": 3, "absy": 3, "izy": 2, "iz": 2}


def parse_operand(s):
    s = s.strip()
    if s.startswith("#"):
        return "imm", s[1:]
    m = re.fullmatch(r"\((.+)\),\s*Y", s, re.I)
    if m:
        return "izy", m.group(1)
    m = re.fullmatch(r"\((.+)\)", s)
    if m:
        return "iz", m.group(1)
    m = re.fullmatch(r"(.+),\s*([XY])", s, re.I)
    if m:
        _, _, zp = value_of(m.group(1))
        return ("zp" if zp else "abs") + m.group(2).lower(), m.group(1)
    _, _, zp = value_of(s)
    return ("zp" if zp else "abs"), s


def address_text(mode, text):
    if mode == "zp":
        return None
    if mode == "zpx":
        return None
    if mode == "abs":
        return text
    if mode == "absx":
        return f"{text} + c->x"
    if mode == "absy":
        return f"{text} + c->y"
    if mode == "izy":
        return f"indirect_y(c, {text})"
    if mode == "iz":
        return f"h6280_read_zp_pointer(c, {text})"
    raise Err(mode)


def read_text(mode, text):
    if mode == "imm":
        return text
    if mode == "zp":
        return f"zp(c, {text})"
    if mode == "zpx":
        return f"zp(c, static_cast<uint8_t>({text} + c->x))"
    return f"rd(c, {address_text(mode, text)})"


def write_text(mode, text, value):
    if mode == "zp":
        return f"zp_set(c, {text}, {value})"
    if mode == "zpx":
        return f"zp_set(c, static_cast<uint8_t>({text} + c->x), {value})"
    return f"wr(c, {address_text(mode, text)}, {value})"


def instruction_size_and_kind(mn, operand):
    """Size of the instruction (for the address pass)."""
    if mn in BRANCHES or mn in ("BRA", "BSR"):
        return 2
    if mn in ("JSR", "JMP"):
        return 3
    if mn in ("TAM", "TMA") or re.fullmatch(r"[RS]MB[0-7]", mn):
        return 2
    if mn in ("RTS", "RTI"):
        return 1
    if operand is None or operand.upper() == "A":
        return 1
    mode, _ = parse_operand(operand)
    return LENGTH[mode]


def translate(mn, operand, addr, nxt, labels):
    """C++ text for one instruction."""
    def target(expr):
        v, _, _ = value_of(expr, labels)
        return v

    if mn in BRANCHES or mn in ("BRA", "BSR"):
        off = target(operand) - nxt
        if not -128 <= off <= 127:
            raise Err(f"branch out of range ({off})")
    m = re.fullmatch(r"([RS])MB([0-7])", mn)
    if m:
        _, text, _ = value_of(operand)
        bit = 1 << int(m.group(2))
        expr = (f"zp(c, {text}) & 0x{0xFF ^ bit:02X}" if m.group(1) == "R"
                else f"zp(c, {text}) | 0x{bit:02X}")
        return (f"zp_set(c, {text}, static_cast<uint8_t>({expr}))", 7)
    if mn in BRANCHES:
        t = target(operand)
        return f"SND_BRANCH(0x{addr:04X}, {BRANCHES[mn]}, 0x{t:04X}, 0x{nxt:04X})"
    if mn == "BRA":
        return f"SND_BRA(0x{addr:04X}, 0x{target(operand):04X})"
    if mn == "JSR":
        return f"SND_JSR(0x{addr:04X}, 0x{target(operand):04X})"
    if mn == "BSR":
        return f"SND_BSR(0x{addr:04X}, 0x{target(operand):04X})"
    if mn == "RTS":
        return f"SND_RETURN(0x{addr:04X})"
    if mn == "RTI":
        return f"SND_RETURN_FROM_INTERRUPT(0x{addr:04X})"
    if mn == "JMP":
        m = re.fullmatch(r"\((.+)\)", operand.strip())
        if m:
            _, text, _ = value_of(m.group(1))
            return (f"case 0x{addr:04X}: op(c, 0x{addr:04X}, 7); "
                    f"h6280_end_instruction(c, h6280_read_word_logical(c, {text})); return;")
        return ("JMPIN", f"0x{target(operand):04X}")
    if mn in ("TAM", "TMA"):
        v, text, _ = value_of(operand.lstrip("#"))
        f = "h6280_tam" if mn == "TAM" else "h6280_tma"
        return (f"{f}(c, {text})", 5 if mn == "TAM" else 4)
    key = mn if operand is None else f"{mn} {operand.strip().upper()}"
    if key in IMPLIED:
        return IMPLIED[key]
    if operand is None:
        raise Err(f"{mn} needs an operand")
    mode, text = parse_operand(operand)
    _, ctext, _ = value_of(text) if mode != "imm" else value_of(text)
    if mn in READ_OPS:
        src = read_text(mode, ctext)
        cyc = CYCLES[mode]
        code = {"LDA": f"lda(c, {src})", "LDX": f"ldx(c, {src})", "LDY": f"ldy(c, {src})",
                "ADC": f"adc(c, {src})", "SBC": f"sbc(c, {src})", "AND": f"and_a(c, {src})",
                "ORA": f"ora(c, {src})", "EOR": f"eor(c, {src})",
                "CMP": f"compare(c, c->a, {src})", "CPX": f"compare(c, c->x, {src})",
                "CPY": f"compare(c, c->y, {src})", "BIT": f"bit(c, {src})"}[mn]
        return (code, cyc)
    if mn in STORE_OPS:
        v = {"STA": "c->a", "STX": "c->x", "STY": "c->y", "STZ": "0"}[mn]
        return (write_text(mode, ctext, v), CYCLES[mode])
    if mn in RMW_OPS:
        fn = {"INC": "inc8", "DEC": "dec8", "ASL": "asl", "LSR": "lsr", "ROL": "rol",
              "ROR": "ror"}[mn]
        cyc = RMW_CYCLES[mode]
        if mode == "zp":
            return (f"zp_set(c, {ctext}, {fn}(c, zp(c, {ctext})))", cyc)
        if mode == "zpx":
            a = f"static_cast<uint8_t>({ctext} + c->x)"
            return (f"zp_set(c, {a}, {fn}(c, zp(c, {a})))", cyc)
        a = address_text(mode, ctext)
        return (f"wr(c, {a}, {fn}(c, rd(c, {a})))", cyc)
    raise Err(f"unknown instruction {mn}")


def parse(path):
    blocks, head, doc = [], [], []
    cur = None
    addr = None
    for lineno, raw in enumerate(path.read_text().splitlines(), 1):
        line = raw.rstrip()
        comment = ""
        if ";" in line:
            line, comment = line.split(";", 1)
            comment = comment.strip()
        s = line.strip()
        try:
            if s.startswith(".head"):
                head.append(raw.split(".head", 1)[1].strip())
                continue
            if s.startswith(".doc"):
                doc.append(raw.split(".doc", 1)[1].strip())
                continue
            if s.startswith(".block"):
                _, name, at = s.split()
                new = int(at.lstrip("$"), 16)
                if addr is not None and new < addr:
                    raise Err(f"the block before runs to ${addr:04X}, past ${new:04X}")
                addr = new
                cur = {"name": name, "first": addr, "items": [], "doc": doc}
                doc = []
                blocks.append(cur)
                continue
            if s.startswith(".org"):
                new = int(s.split()[1].lstrip("$"), 16)
                if new < addr:
                    raise Err(f"the code before runs to ${addr:04X}, past ${new:04X}")
                addr = new
                continue
            if not s:
                if comment and cur is not None and not raw.lstrip().startswith(";;"):
                    cur["items"].append(("comment", comment))
                continue
            label = None
            m = re.match(r"(\w+):\s*(.*)", s)
            if m and m.group(1).upper() not in IMPLIED:
                label, s = m.group(1), m.group(2)
            if label:
                cur["items"].append(("label", label, addr))
            if not s:
                if comment:
                    cur["items"].append(("comment", comment))
                continue
            parts = s.split(None, 1)
            mn = parts[0].upper()
            operand = parts[1] if len(parts) > 1 else None
            size = instruction_size_and_kind(mn, operand)
            cur["items"].append(("insn", mn, operand, addr, size, comment, lineno, s))
            addr += size
        except Err as e:
            sys.exit(f"{path}:{lineno}: {e}")
    return head, blocks


def generate(src):
    """(text of the translated file, list of block ranges) of the listing at src."""
    global SYMS
    SYMS = load_symbols(src.resolve().parent.parent / "memory.h")
    head, blocks = parse(src)
    # Labels are local to their block; a label of another block is reached when its name is
    # used in one block only.
    every = {}
    for b in blocks:
        b["labels"] = {}
        for it in b["items"]:
            if it[0] == "label":
                if it[1] in b["labels"]:
                    sys.exit(f"{src}: label {it[1]} defined twice in {b['name']}")
                b["labels"][it[1]] = it[2]
                every.setdefault(it[1], []).append(it[2])
    shared = {k: v[0] for k, v in every.items() if len(v) == 1}
    lines = [f"// Generated by sound/driver/asm/blockgen.py from sound/driver/asm/{src.name}; "
             "do not edit."]
    lines += ["// " + h if h else "//" for h in head]
    lines += ["#include \"sound/driver/block.h\"", "#include \"sound/driver/blocks.h\"",
              "#include \"sound/driver/memory.h\"", "", "using namespace sound_steps;", ""]
    for b in blocks:
        labels = dict(shared)
        labels.update(b["labels"])
        insns = [it for it in b["items"] if it[0] == "insn"]
        lo = b["first"]
        hi = max(it[3] for it in insns) + 1
        for d in b["doc"]:
            lines.append("// " + d if d else "//")
        lines.append(f"void {b['name']}(SoundCpu* c) {{")
        lines.append("    for (;;) {")
        lines.append("        switch (c->pc) {")
        for it in b["items"]:
            if it[0] == "comment":
                lines.append(f"        // {it[1]}")
                continue
            if it[0] == "label":
                continue
            _, mn, operand, addr, size, comment, lineno, text = it
            nxt = addr + size
            try:
                r = translate(mn, operand, addr, nxt, labels)
            except Err as e:
                sys.exit(f"{src}:{lineno}: {e}")
            note = text + (f": {comment}" if comment else "")
            if isinstance(r, tuple) and r[0] == "JMPIN":
                t = int(r[1], 16)
                if lo <= t <= hi:
                    code = f"SND_AT(0x{addr:04X}, 4) SND_NEXT({r[1]});"
                else:
                    code = f"SND_JMP(0x{addr:04X}, {r[1]})"
            elif isinstance(r, tuple):
                code = f"SND_AT(0x{addr:04X}, {r[1]}) {r[0]}; SND_NEXT(0x{nxt:04X});"
            else:
                code = r
            lines.append(f"        {code} // {note}")
        lines.append("        default:")
        lines.append("            return;")
        lines.append("        }")
        lines.append("    }")
        lines.append("}")
        lines.append("")
    # The address ranges (for the block list).
    ranges = []
    for b in blocks:
        insns = [it for it in b["items"] if it[0] == "insn"]
        last = insns[-1]
        ranges.append(f"{b['name']}: ${b['first']:04X}-${last[3]:04X} "
                      f"(next free ${last[3]+last[4]:04X})")
    return "\n".join(lines).rstrip() + "\n", ranges


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: blockgen.py listing.s output.cpp")
    src, out = Path(sys.argv[1]), Path(sys.argv[2])
    text, ranges = generate(src)
    for r in ranges:
        print(r)
    out.write_text(text)


if __name__ == "__main__":
    main()
