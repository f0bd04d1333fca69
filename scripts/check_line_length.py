#!/usr/bin/env python3
"""Lists every hand-written line over 100 columns.

Reads the C++ sources and headers, the Python and shell scripts and the CMake files below ROOT
(leaving out build folders and the version-control folder). A file whose first line says it is
generated is left out. A tab counts as one column, as the tree has none in its code.

Usage: check_line_length.py ROOT
"""
import os
import sys
from check_root import read_arguments

LIMIT = 100
SUFFIXES = (".cpp", ".h", ".py", ".sh", ".cmake")
SKIP = {".git", "build", "line_length_faulty"}  # the last: this check's own faulty tree


def hand_written(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return "generated" not in f.readline().lower()


def files(root):
    for folder, dirs, names in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d not in SKIP and not d.startswith("build"))
        for name in sorted(names):
            if name.endswith(SUFFIXES) or name == "CMakeLists.txt":
                yield os.path.join(folder, name)


def main():
    root, _ = read_arguments("check_line_length.py", sys.argv[1:], usage=__doc__)
    count = 0
    checked = 0
    for path in files(root):
        if not hand_written(path):
            continue
        checked += 1
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                width = len(line.rstrip("\n"))
                if width > LIMIT:
                    print("%s:%d: %d columns" % (os.path.relpath(path, root), number, width))
                    count += 1
    if not checked:
        print("vorlane: check_line_length.py: no hand-written file below %s" % root,
              file=sys.stderr)
        return 2
    print("%d hand-written files checked; %d lines over %d columns" % (checked, count, LIMIT))
    return 1 if count else 0


if __name__ == "__main__":
    sys.exit(main())
