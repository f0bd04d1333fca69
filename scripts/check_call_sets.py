#!/usr/bin/env python3
"""Checks every computed-call set of the translated routines.

A call set (`M68kCallSet`) is searched by halving, so its addresses must be listed in strictly
ascending order, and the count it gives must be the length of its list: an unsorted list or a
wrong count makes known addresses run nothing, without any other sign. The check reads the
sources below the given folder (default: the project), pairs each set with the address list it
names, and prints one line per fault. List entries may be numbers, named constants and macros
that stand for a run of addresses, defined in the file or in the project headers it includes;
a set made with `m68k_call_set(list)` takes its count from the list. A set whose list or count
cannot be read is a fault too, so no set goes unchecked. Exit code 0 when every set is sound.
"""
import os
import pathlib
import re
import sys
from check_root import read_arguments

LIST = re.compile(r"\buint32_t\s+(\w+)\s*\[\s*(\w*)\s*\]\s*=\s*\{([^}]*)\}\s*;", re.S)
# Every definition of a call set: `M68kCallSet name = ...` or `M68kCallSet name{...}`.
DEFINITION = re.compile(r"\bM68kCallSet\s+(\w+)\s*(=|\{)")
SET = re.compile(r"\bM68kCallSet\s+(\w+)\s*=?\s*\{\s*(\w+)\s*,\s*([^}]*?)\s*\}")
FROM_LIST = re.compile(r"\bM68kCallSet\s+(\w+)\s*=\s*m68k_call_set\s*\(\s*(\w+)\s*\)")
CONST = re.compile(r"\b(?:constexpr|const)\s+(?:size_t|int|uint16_t|uint32_t|unsigned)"
                   r"\s+(\w+)\s*=\s*([^;]+);")
DEFINE = re.compile(r"^[ \t]*#[ \t]*define[ \t]+(\w+)[ \t]+((?:[^\n]*\\\n)*[^\n]*)", re.M)
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]+"([^"]+)"', re.M)
ARITHMETIC = re.compile(r"[0-9+\-* ()]+|0x[0-9A-Fa-f]+")
SUFFIXES = {".cpp", ".h"}


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def number(token):
    token = token.strip().rstrip("uUlL")
    return int(token, 0)


class Names:
    """The constants and macros that a file sees: its own and those of its project headers."""

    def __init__(self, top):
        self.top = top
        self.cache = {}

    def of_file(self, path, seen=None):
        seen = set() if seen is None else seen
        if path in seen:
            return {}, {}
        seen.add(path)
        if path in self.cache:
            return self.cache[path]
        text = strip_comments(path.read_text(errors="replace"))
        consts, macros = {}, {}
        for m in INCLUDE.finditer(text):
            header = self.top / m.group(1)
            if header.is_file():
                c, d = self.of_file(header, seen)
                consts.update(c)
                macros.update(d)
        consts.update({m.group(1): m.group(2).strip() for m in CONST.finditer(text)})
        macros.update({m.group(1): m.group(2).replace("\\\n", " ").strip()
                       for m in DEFINE.finditer(text)})
        self.cache[path] = (consts, macros)
        return consts, macros


def value_of(token, consts, macros, depth=0):
    """The addresses a list entry stands for, or None when it cannot be read."""
    token = token.strip()
    if depth > 8:
        return None
    try:
        return [number(token)]
    except ValueError:
        pass
    if token in consts:
        return value_of(consts[token], consts, macros, depth + 1)
    if token in macros:
        out = []
        for item in macros[token].split(","):
            if not item.strip():
                continue
            v = value_of(item, consts, macros, depth + 1)
            if v is None:
                return None
            out += v
        return out
    if ARITHMETIC.fullmatch(token):
        return [eval(token, {"__builtins__": {}})]  # digits and + - * only
    return None


def check_file(path, rel, names, faults):
    text = strip_comments(path.read_text(errors="replace"))
    consts, macros = names.of_file(path)
    lists = {}  # name -> addresses, or the entry that could not be read
    for m in LIST.finditer(text):
        values = []
        for item in m.group(3).split(","):
            if not item.strip():
                continue
            v = value_of(item, consts, macros)
            if v is None:
                values = item.strip()
                break
            values += v
        lists[m.group(1)] = values
    read = {}
    for m in SET.finditer(text):
        read[m.group(1)] = (m.group(2), m.group(3))
    for m in FROM_LIST.finditer(text):
        read[m.group(1)] = (m.group(2), None)
    sets = 0
    for m in DEFINITION.finditer(text):
        name = m.group(1)
        sets += 1
        if name not in read:
            faults.append(f"{rel}: call set {name}: cannot read its list and count")
            continue
        array, count_text = read[name]
        if array not in lists:
            faults.append(f"{rel}: call set {name}: its list {array} is not an address list "
                          "of this file")
            continue
        values = lists[array]
        if isinstance(values, str):
            faults.append(f"{rel}: call set {name}: cannot tell the address '{values}' in {array}")
            continue
        for a, b in zip(values, values[1:]):
            if b <= a:
                faults.append(f"{rel}: call set {name}: 0x{b:06X} follows 0x{a:06X} in {array}, "
                              "not in ascending order")
                break
        if count_text is None:
            continue  # counted from the list itself
        count = None
        if count_text in consts:
            count_text = consts[count_text]
        if ARITHMETIC.fullmatch(count_text):
            count = eval(count_text, {"__builtins__": {}})  # digits and + - * only
        elif re.fullmatch(r"std::size\(\s*" + array + r"\s*\)", count_text) or \
                re.fullmatch(r"sizeof\s*\(?\s*" + array + r"\s*\)?\s*/\s*sizeof\s*\(?\s*" + array +
                             r"\s*\[0\]\s*\)?", count_text):
            count = len(values)
        if count is None:
            faults.append(f"{rel}: call set {name}: cannot tell its count '{count_text}'")
        elif count != len(values):
            faults.append(f"{rel}: call set {name}: count {count}, but {array} lists "
                          f"{len(values)} addresses")
    return sets


def sources(top):
    """The sources below TOP in name order. The build folders, the tests and .git are never
    entered: the tests make and remove folders in a build folder while this check runs."""
    for folder, dirs, files in os.walk(top):
        at_top = pathlib.Path(folder) == top
        dirs[:] = sorted(d for d in dirs if not (d.startswith(("build", ".git")) or
                                                 (at_top and d == "tests")))
        for name in sorted(files):
            path = pathlib.Path(folder) / name
            if path.suffix in SUFFIXES and path.is_file():
                yield path


def main():
    top, _ = read_arguments("check_call_sets.py", sys.argv[1:], ("game",),
                            default_root=str(pathlib.Path(__file__).parent.parent))
    top = pathlib.Path(top)
    names = Names(top)
    faults = []
    sets = 0
    for path in sources(top):
        sets += check_file(path, path.relative_to(top).as_posix(), names, faults)
    for line in faults:
        print(line)
    print(f"{sets} call sets checked; {len(faults)} with a fault")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
