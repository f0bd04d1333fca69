#!/usr/bin/env python3
"""Writes one source file that compiles a batch of test files as one unit (tests/CMakeLists.txt).

Usage: unity_batch.py OUTPUT TEST_FILE...

Every test file is included inside a namespace of its own, so that the names each file keeps to
itself (its unnamed namespace, its helpers, its fixtures, its `using namespace`) stay apart from
the other files' as they do when each file is compiled alone. The headers the files include
come first, outside those namespaces, in the order the files name them: inside, each file's own
includes then find their header already read (every header is `#pragma once`) and add nothing.
A quoted include that names a file beside the test file is written with its full path.

A file that opens a named namespace at file scope (most often one its headers opened, which it
goes on with) or declares an outside name there (`extern`) would have it inside its own
namespace instead: tests/CMakeLists.txt compiles such a file alone, and one found here (made so
since cmake last ran) fails the batch with a message.

The output is rewritten only when its text changes, so that an edit of a test file that leaves
its includes alone recompiles the batch once (through the compiler's own dependencies) and no
more.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
NAMESPACE = re.compile(r'^(?:namespace ([A-Za-z_][A-Za-z_0-9]*) \{|(extern) )')


def includes_of(path):
    found = []
    folder = os.path.dirname(path)
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = INCLUDE.match(line)
            if not m:
                continue
            kind, name = m.groups()
            if kind == '"' and os.path.isfile(os.path.join(folder, name)):
                found.append('#include "%s"' % os.path.normpath(os.path.join(folder, name)))
            elif kind == '"':
                found.append('#include "%s"' % name)
            else:
                found.append("#include <%s>" % name)
    return found


def reason_to_compile_alone(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = NAMESPACE.match(line)
            if m:
                return "namespace " + m.group(1) if m.group(1) else "an extern declaration"
    return None


def main(argv):
    if len(argv) < 3:
        sys.stderr.write("usage: unity_batch.py OUTPUT TEST_FILE...\n")
        return 2
    output, sources = argv[1], [os.path.abspath(s) for s in argv[2:]]
    lines = ["// Written by tests/tools/unity_batch.py: these test files compiled as one unit.",
             # Warns of a class of an included file whose base lives in an unnamed namespace,
             # which only a header shared by several units could define twice: each test file
             # here is still a unit's only copy.
             '#pragma GCC diagnostic ignored "-Wsubobject-linkage"']
    seen = []
    for source in sources:
        for include in includes_of(source):
            if include not in seen:
                seen.append(include)
                lines.append(include)
    for i, source in enumerate(sources):
        name = reason_to_compile_alone(source)
        if name:
            # Inside the file's namespace it would open a new one, not go on with its headers'.
            sys.stderr.write("vorlane: %s has %s at file scope, so it is compiled alone: "
                             "run cmake again to take it out of its batch\n" % (source, name))
            return 1
        lines.append("namespace test_file_%d {" % i)
        lines.append('#include "%s"' % source)
        lines.append("} // namespace test_file_%d" % i)
    text = "\n".join(lines) + "\n"
    try:
        with open(output, encoding="utf-8") as f:
            if f.read() == text:
                return 0
    except OSError:
        pass
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
