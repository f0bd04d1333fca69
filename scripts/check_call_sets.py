#!/usr/bin/env python3
"""Checks every computed-call set of the translated routines.

A call set (`M68kCallSet`) is searched by halving, so its addresses must be listed in strictly
ascending order, and the count it gives must be the length of its list: an unsorted list or a
wrong count makes known addresses run nothing, without any other sign. The check reads the
sources below the given folder (default: the project), pairs each set with the address list it
names in the same file, and prints one line per fault. Exit code 0 when every set is sound.
"""
import pathlib
import re
import sys

LIST = re.compile(r"\buint32_t\s+(\w+)\s*\[\s*(\w*)\s*\]\s*=\s*\{([^}]*)\}\s*;", re.S)
SET = re.compile(r"\bM68kCallSet\s+(\w+)\s*=?\s*\{\s*(\w+)\s*,\s*([^}]*?)\s*\}")
CONST = re.compile(r"\b(?:constexpr|const)\s+(?:size_t|int|uint32_t|unsigned)\s+(\w+)\s*=\s*([^;]+);")
ARITHMETIC = re.compile(r"[0-9+\-* ()]+|0x[0-9A-Fa-f]+")
SUFFIXES = {".cpp", ".h"}


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def number(token):
    token = token.strip().rstrip("uUlL")
    return int(token, 0)


def check_file(path, rel, faults):
    text = strip_comments(path.read_text(errors="replace"))
    lists = {}
    for m in LIST.finditer(text):
        items = [t for t in m.group(3).split(",") if t.strip()]
        try:
            lists[m.group(1)] = [number(t) for t in items]
        except ValueError:
            continue  # a list of computed values: not an address list
    consts = {m.group(1): m.group(2).strip() for m in CONST.finditer(text)}
    sets = 0
    for m in SET.finditer(text):
        name, array, count_text = m.group(1), m.group(2), m.group(3)
        if array not in lists:
            continue  # a list from another file or a computed one
        sets += 1
        values = lists[array]
        for a, b in zip(values, values[1:]):
            if b <= a:
                faults.append(f"{rel}: call set {name}: 0x{b:06X} follows 0x{a:06X} in {array}, "
                              "not in ascending order")
                break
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


def main():
    top = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    faults = []
    sets = 0
    for path in sorted(top.rglob("*")):
        if path.suffix not in SUFFIXES or not path.is_file():
            continue
        rel = path.relative_to(top).as_posix()
        if rel.startswith(("build", "tests/", ".git")):
            continue
        sets += check_file(path, rel, faults)
    for line in faults:
        print(line)
    print(f"{sets} call sets checked; {len(faults)} with a fault")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
