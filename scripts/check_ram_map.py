#!/usr/bin/env python3
"""Checks that every fixed address of the board's memory maps has one name, in a header.

Two address spaces are checked, each on its own:
- the main program's, in the game, the host and the board: work RAM (0xFEC000-0xFFFFFF, with
  the player records, the HUD request bits and the I/O window 0xFF4000-0xFF7FFF), the video
  memory (0x200000-0x20FFFF) and the video and control registers (0x300000-0x3FFFFF);
- the sound program's, in sound/: the sound RAM as the sound program sees it (0x2000-0x3FFF).

A definition is a constant whose whole value is one hexadecimal literal in the map
(`constexpr uint32_t name = 0xFF2D58;`, `const uint32_t a{0xFF2D58}, b = 0xFF2D5A;`,
`#define NAME 0xFF2D58`); constants of type size_t are sizes, not addresses. The check fails,
listing them, when an address is defined more than once in its space or when an address is
defined in a source file (.cpp) instead of the header of the subsystem that owns it. The tests
are not scanned.

Usage: check_ram_map.py [source root]    (default: the folder above this script)
"""
import os
import re
import sys
from check_root import read_arguments

SUFFIXES = (".h", ".hpp", ".cpp", ".inc")
HEADER_SUFFIXES = (".h", ".hpp", ".inc")


class Space:
    def __init__(self, label, folders, ranges, digits):
        self.label = label
        self.folders = folders
        self.ranges = ranges
        self.digits = digits

    def name(self, address):
        return f"0x{address:0{self.digits}X}"

    def contains(self, address):
        return any(low <= address <= high for low, high in self.ranges)


SPACES = (
    Space("main program", ("game", "host", "board"),
          ((0xFEC000, 0xFFFFFF), (0x200000, 0x20FFFF), (0x300000, 0x3FFFFF)), 6),
    Space("sound program", ("sound",), ((0x2000, 0x3FFF),), 4),
)

# The start of a constant's declaration, and a #define of a bare literal.
DECLARATION = re.compile(r"\b(?:constexpr|const)\b")
MACRO = re.compile(r"^\s*#\s*define\s+(?P<name>[A-Za-z_]\w*)\s+\(?\s*0[xX](?P<value>[0-9A-Fa-f]+)"
                   r"[uUlL]*\s*\)?\s*$", re.MULTILINE)
# One declarator of the list: its name and its initialiser (after '=' or inside braces).
DECLARATOR = re.compile(r"(?P<name>[A-Za-z_]\w*)\s*(?:=\s*(?P<value>.*)|\{(?P<braced>.*)\})\Z",
                        re.DOTALL)
LITERAL = re.compile(r"\(?\s*0[xX](?P<digits>[0-9A-Fa-f]+)[uUlL]*\s*\)?\Z")


def strip_comments(text):
    # Keeps line numbers and offsets: comments and string literals become blanks.
    def blank(match):
        return re.sub(r"[^\n]", " ", match.group(0))
    return re.sub(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"', blank, text, flags=re.DOTALL)


def split_top_level(statement, start):
    """Splits a declaration at its commas outside brackets: (offset, text) pairs."""
    pieces, depth, begin = [], 0, 0
    for i, c in enumerate(statement):
        if c in "([{<":
            depth += 1
        elif c in ")]}>":
            depth -= 1
        elif c == "," and depth == 0:
            pieces.append((start + begin, statement[begin:i]))
            begin = i + 1
    pieces.append((start + begin, statement[begin:]))
    return pieces


def definitions(text):
    """Yields (offset of the value, name, value) of every constant defined as a bare literal."""
    for match in MACRO.finditer(text):
        yield match.start("value"), match.group("name"), int(match.group("value"), 16)
    for match in DECLARATION.finditer(text):
        end = text.find(";", match.end())
        if end < 0:
            continue
        statement = text[match.end():end]
        pieces = split_top_level(statement, match.end())
        first = pieces[0][1]
        head = re.split(r"[={]", first, maxsplit=1)[0]
        # A function, a cast or a condition, not a constant's declaration.
        if re.search(r"[()]", head) or "=" not in first and "{" not in first:
            continue
        if re.search(r"\bsize_t\b", head):
            continue
        for index, (offset, piece) in enumerate(pieces):
            body = piece.strip()
            if index == 0:
                # Drop the type: the declarator is the last name before the initialiser.
                declared = re.search(r"([A-Za-z_]\w*\s*(?:=|\{).*)\Z", body, re.DOTALL)
                if not declared:
                    break
                body = declared.group(1)
            declarator = DECLARATOR.match(body)
            if not declarator:
                break
            value = declarator.group("value")
            if value is None:
                value = declarator.group("braced")
            literal = LITERAL.match(value.strip())
            if not literal:
                continue
            digits_at = offset + piece.find(value) + value.find("0")
            yield digits_at, declarator.group("name"), int(literal.group("digits"), 16)


def scan(root, space):
    found = {}
    for folder in space.folders:
        base = os.path.join(root, folder)
        for directory, folders, files in os.walk(base):
            folders.sort()
            for file_name in sorted(files):
                if not file_name.endswith(SUFFIXES):
                    continue
                path = os.path.join(directory, file_name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = strip_comments(f.read())
                for offset, name, address in definitions(text):
                    if not space.contains(address):
                        continue
                    line = text.count("\n", 0, offset) + 1
                    found.setdefault(address, []).append(
                        (os.path.relpath(path, root), line, name))
    return found


def plural(count, word, many):
    return f"{count} {word if count == 1 else many}"


def check(root, space):
    """Prints the faults of one address space; returns (addresses found, faults)."""
    found = scan(root, space)
    repeated = {a: places for a, places in found.items() if len(places) > 1}
    in_source = {a: [p for p in places if not p[0].endswith(HEADER_SUFFIXES)]
                 for a, places in found.items()}
    in_source = {a: places for a, places in in_source.items() if places}
    for address in sorted(repeated):
        print(f"{space.label}: {space.name(address)} is defined {len(repeated[address])} times:")
        for path, line, name in repeated[address]:
            print(f"    {path}:{line}: {name}")
    if repeated:
        print(f"{space.label}: {plural(len(repeated), 'address', 'addresses')} with more than "
              "one definition: keep the owning subsystem's name and use it everywhere.")
    for address in sorted(in_source):
        for path, line, name in in_source[address]:
            print(f"{space.label}: {space.name(address)} is defined in a source file: "
                  f"{path}:{line}: {name}")
    if in_source:
        print(f"{space.label}: {plural(len(in_source), 'address', 'addresses')} defined in "
              "source files: define each in the header of the subsystem that owns it.")
    return len(found), len(repeated) + len(in_source)


def main():
    root, _ = read_arguments("check_ram_map.py", sys.argv[1:],
                             [f for space in SPACES for f in space.folders],
                             default_root=os.path.join(os.path.dirname(__file__), ".."))
    root = os.path.abspath(root)
    summary, failed = [], False
    for space in SPACES:
        count, faults = check(root, space)
        failed = failed or faults > 0
        summary.append(f"{space.label}: {plural(count, 'fixed address', 'fixed addresses')}")
    if failed:
        return 1
    print("; ".join(summary) + "; each defined once, in a header.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
