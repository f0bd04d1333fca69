#!/usr/bin/env python3
"""Checks that every fixed address of the main program's memory map has one name.

Scans the C++ headers and sources of the game, the host and the board for constants defined
as a bare address of work RAM (0xFEC000-0xFFFFFF, with the player records, the HUD request
bits and the I/O window 0xFF4000-0xFF7FFF) or of the video and control registers
(0x300000-0x3FFFFF), and fails, listing them, when an address is defined more than once.

Usage: check_ram_map.py [source root]    (default: the folder above this script)
"""
import os
import re
import sys

FOLDERS = ("game", "host", "board")
SUFFIXES = (".h", ".hpp", ".cpp", ".inc")

# A constant whose whole value is one hexadecimal literal:
#   constexpr uint32_t name = 0xFF2D58;   const uint32_t name{0xFF2D58};   #define NAME 0xFF2D58
DEFINITION = re.compile(
    r"(?:\b(?:constexpr|const)\b[^;=(){}]*?\b(?P<name>[A-Za-z_]\w*)\s*(?:=\s*|\{\s*)"
    r"|^\s*#\s*define\s+(?P<macro>[A-Za-z_]\w*)\s+)"
    r"\(?\s*0[xX](?P<value>[0-9A-Fa-f]+)[uUlL]*\s*\)?\s*(?:[;,}]|$)",
    re.MULTILINE)


def in_map(address):
    return 0xFEC000 <= address <= 0xFFFFFF or 0x300000 <= address <= 0x3FFFFF


def strip_comments(text):
    # Keeps line numbers: comments become blanks of the same line count.
    def blank(match):
        return re.sub(r"[^\n]", " ", match.group(0))
    return re.sub(r"//[^\n]*|/\*.*?\*/", blank, text, flags=re.DOTALL)


def scan(root):
    found = {}
    for folder in FOLDERS:
        base = os.path.join(root, folder)
        for directory, _, files in os.walk(base):
            for file_name in sorted(files):
                if not file_name.endswith(SUFFIXES):
                    continue
                path = os.path.join(directory, file_name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = strip_comments(f.read())
                for match in DEFINITION.finditer(text):
                    address = int(match.group("value"), 16)
                    if not in_map(address):
                        continue
                    name = match.group("name") or match.group("macro")
                    line = text.count("\n", 0, match.start("value")) + 1
                    found.setdefault(address, []).append(
                        (os.path.relpath(path, root), line, name))
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    root = os.path.abspath(root)
    found = scan(root)
    repeated = {a: places for a, places in found.items() if len(places) > 1}
    for address in sorted(repeated):
        print(f"0x{address:06X} is defined {len(repeated[address])} times:")
        for path, line, name in repeated[address]:
            print(f"    {path}:{line}: {name}")
    if repeated:
        count = len(repeated)
        print(f"{count} address{'es' if count != 1 else ''} with more than one definition: keep "
              "the owning subsystem's name and use it everywhere.")
        return 1
    print(f"{len(found)} fixed addresses, each defined once.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
