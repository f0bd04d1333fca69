#!/usr/bin/env python3
"""Checks that every unqualified call of a function reaches it from one namespace only.

The shared step sets are the namespaces field_steps, call_steps, register_steps and
handler_steps (game/objects/*_steps.h). A family takes the steps it calls into its own
namespace one by one, with a using-declaration (`using field_steps::put16;`), or names the set
at the call (`register_steps::parent_of(r)`). Functions overload silently, so a call could
otherwise move to another function of its name when any set grows. The check reports:

- a using-directive (`using namespace field_steps;`, at file scope, in a namespace or in a
  function) of a step set in a file below game/;
- a function name that unqualified lookup finds, in some scope of game/ or tests/, in two
  different namespaces at once: lookup walks from the scope's own namespace outward and stops
  at the first that has the name, so it is a fault when, at that one, the name comes from two
  declaring namespaces. A namespace holds its own functions, its using-declarations (each
  counts as a declaration of the function it names, so one function reached twice is no
  fault), the anonymous namespaces of the file inside it, and the names of the namespaces its
  using-directives bring in, taken transitively, which appear in the namespace that encloses
  both the directive and the named namespace (the global namespace for the top-level sets and
  families). The global namespace holds the functions declared at file scope in the headers of
  game/, board/ and sound/. The C library's functions are not counted (`::random` beside
  `call_steps::random()` and `register_steps::random(r)`): the C library does not grow, and a
  function of its name with a step's parameters makes the call ambiguous, which the compiler
  refuses. In tests/, only names that a step set shares count: a test calls the routines it
  tests and its own helpers by the names it chooses. A namespace is open: its directives and
  declarations anywhere in the tree count in every file that opens it; the directives and
  using-declarations at file scope or in a function count in that file, or that function,
  only;
- in particular, a namespace that using-declares a function and also declares its own function
  of that name, and a namespace that using-declares one name from two namespaces.

Each fault is one line, `file:line: ...`, at the directive or using-declaration that brings the
later of the colliding functions in (or at the declaration of the later one), naming the
function and the namespaces it comes from. The sources are read as the tree writes them:
comments and strings stripped, namespace blocks opened at column 0, and a namespace's functions
declared at column 0 inside its block (a return type, then the name and its parameter list).

Usage: check_step_sets.py ROOT [--at-least N]. Exits 1 on a fault, and with --at-least N also
when fewer than N scopes are checked, so that the check cannot pass by reading nothing; an
unknown option or a second word after the tree is refused with status 2.
"""
import os
import re
import sys

from check_root import read_arguments

STEP_SETS = ("field_steps", "call_steps", "register_steps", "handler_steps")
# Where the scopes are checked; the namespaces are read from all four folders.
SCOPE_TOPS = ("game", "tests")
READ_TOPS = ("game", "board", "sound", "tests")
# The global namespace's functions are those of these folders' headers.
GLOBAL_TOPS = ("game", "board", "sound")
# In tests/, only a name that a step set shares counts.
TESTS = "tests" + os.sep
# The check scripts' own small trees are not part of the project's code.
LEFT_OUT = (os.path.join("tests", "scripts"),)

GLOBAL_NAME = "the global namespace"

# A comment, a string, a character, or a number with digit separators (0x0300'1A00), whose
# quotes open no character.
TOKEN = re.compile(r"//[^\n]*|/\*.*?\*/|\"(?:\\.|[^\"\\\n])*\"|'(?:\\.|[^'\\\n])*'|"
                   r"\b\d\w*(?:'\w+)+", re.S)
# One brace of a line, or the opening of a namespace or a linkage block.
BRACE = re.compile(r"\bnamespace\s+(\w+(?:::\w+)*)?\s*\{|\bnamespace\s*\{|"
                   r"\bextern\s*\"\"\s*\{|\{|\}")
DIRECTIVE = re.compile(r"\busing\s+namespace\s+((?:::)?\w+(?:::\w+)*)\s*;")
USING = re.compile(r"\busing\s+(?!namespace\b)((?:::)?\w+(?:::\w+)*)::(\w+)\s*;")
DECL = re.compile(r"^(?:template\s*<[^>]*>\s*)?"
                  r"(?:(?:inline|constexpr|static|extern|\[\[\w+\]\])\s+)*"
                  r"[A-Za-z_][\w:<>,\s\*&]*?[\s\*&]([A-Za-z_]\w*)\s*\(")
NOT_NAMES = frozenset(("if", "for", "while", "switch", "return", "sizeof", "decltype"))


def strip(text):
    """The text without comments, and with empty strings and characters, line for line."""
    def blank(m):
        s = m.group(0)
        if s.startswith("//"):
            return ""
        if s.startswith("/*"):
            return "\n" * s.count("\n") or " "
        if s[0] in "\"'":
            return s[0] * 2
        return s
    return TOKEN.sub(blank, text)


class Tree:
    """What the sources declare, namespace by namespace. A namespace is a tuple of its names
    from the global namespace (()); an anonymous one is named after its file."""

    def __init__(self):
        self.decls = {}      # namespace -> {name: (file, line)}
        self.usings = {}     # namespace -> [(written, name, file, line)]
        self.directives = {}  # namespace -> [(written, file, line)]
        self.known = {()}
        self.globals = {}    # name -> (file, line): file-scope functions of the headers
        self.files = {}      # file -> File
        self.step_directives = []  # directives of game/: (file, line, written, namespace)


class File:
    def __init__(self, path):
        self.path = path
        self.paths = set()       # the namespaces the file opens, () among them
        self.usings = []         # file scope: (written, name, line)
        self.directives = []     # file scope: (written, line)
        self.anonymous = []      # anonymous namespaces
        self.functions = []      # (namespace, line, directives, usings) of function bodies


def anonymous_name(path):
    """Every anonymous namespace block of a file in one namespace is one namespace."""
    return "@" + path


def read_file(tree, root, path):
    """Reads one source into `tree`; None, or why it cannot be read."""
    try:
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            lines = strip(f.read()).split("\n")
    except OSError as e:
        return "cannot read %s: %s" % (path, e.strerror)
    here = tree.files[path] = File(path)
    header = path.endswith(".h")
    global_top = path.split(os.sep)[0] in GLOBAL_TOPS
    stack = []  # ("namespace", path) | ("linkage",) | ("block", line)
    function = None
    namespace = ()
    for number, line in enumerate(lines, 1):
        here.paths.add(namespace)
        using = "using" in line
        block = next((e for e in stack if e[0] == "block"), None)
        if block:
            if function is None:
                function = (namespace, block[1], [], [])
                here.functions.append(function)
            for m in DIRECTIVE.finditer(line) if using else ():
                function[2].append((m.group(1), number))
            for m in USING.finditer(line) if using else ():
                function[3].append((m.group(1), m.group(2), number))
        else:
            function = None
            for m in DIRECTIVE.finditer(line) if using else ():
                if namespace == ():
                    here.directives.append((m.group(1), number))
                else:
                    tree.directives.setdefault(namespace, []).append((m.group(1), path, number))
            for m in USING.finditer(line) if using else ():
                if namespace == ():
                    here.usings.append((m.group(1), m.group(2), number))
                else:
                    tree.usings.setdefault(namespace, []).append(
                        (m.group(1), m.group(2), path, number))
            if line[:1] not in ("", " ", "\t", "}", "#"):
                d = DECL.match(line)
                if d and d.group(1) not in NOT_NAMES:
                    if namespace:
                        tree.decls.setdefault(namespace, {}).setdefault(d.group(1),
                                                                        (path, number))
                    elif header and global_top:
                        tree.globals.setdefault(d.group(1), (path, number))
        if using and path.startswith("game" + os.sep):
            for m in DIRECTIVE.finditer(line):
                tree.step_directives.append((path, number, m.group(1), namespace))
        if "{" not in line and "}" not in line:
            continue
        for m in BRACE.finditer(line):
            token = m.group(0)
            if token == "}":
                if stack:
                    stack.pop()
                namespace = next((e[1] for e in reversed(stack) if e[0] == "namespace"), ())
            elif token.startswith("namespace"):
                if m.group(1):
                    inner = namespace + tuple(m.group(1).split("::"))
                else:
                    inner = namespace + (anonymous_name(path),)
                    if inner not in here.anonymous:
                        here.anonymous.append(inner)
                namespace = inner
                tree.known.add(inner)
                stack.append(("namespace", inner))
            elif token.startswith("extern"):
                stack.append(("linkage",))
            else:
                stack.append(("block", number))
    return None


def resolve(tree, written, where):
    """The namespace a name written in namespace `where` names, or None outside the tree."""
    if written.startswith("::"):
        whole = tuple(written[2:].split("::"))
        return whole if whole in tree.known else None
    parts = tuple(written.split("::"))
    for i in range(len(where), -1, -1):
        if where[:i] + parts in tree.known:
            return where[:i] + parts
    return None


def declaring(tree, namespace, name, seen=None):
    """The namespaces whose function `name` a qualified name namespace::name reaches."""
    seen = set() if seen is None else seen
    if namespace in seen:
        return set()
    seen.add(namespace)
    if name in tree.decls.get(namespace, {}):
        return {namespace}
    found = set()
    for written, used, path, line in tree.usings.get(namespace, []):
        if used == name:
            target = resolve(tree, written, namespace)
            if target is not None:
                found |= declaring(tree, target, name, seen)
    if not found:
        for written, path, line in tree.directives.get(namespace, []):
            target = resolve(tree, written, namespace)
            if target is not None:
                found |= declaring(tree, target, name, seen)
    return found


def label(namespace):
    """How a report names a namespace."""
    if namespace == ():
        return GLOBAL_NAME
    if namespace[-1].startswith("@"):
        return "the anonymous namespace of %s" % namespace[-1][1:]
    return "::".join(namespace)


def common_length(a, b):
    """The length of the namespace that encloses both namespaces a and b."""
    n = 0
    while n < len(a) and n < len(b) and a[n] == b[n]:
        n += 1
    return n


class Lookup:
    """The functions each namespace's using-directives bring in, worked out once each."""

    def __init__(self, tree):
        self.tree = tree
        self.memo = {}

    def using_entries(self, namespace, written, name, path, line, kind):
        """(declaring namespace, entry) of one using-declaration's functions."""
        target = resolve(self.tree, written, namespace)
        if target is None:
            return []
        return [(d, ((path, line), kind, namespace)) for d in declaring(self.tree, target, name)]

    def brought(self, namespace, active=None):
        """{name: {declaring namespace: (file, line)}} of what a directive naming `namespace`
        brings in: its functions, its using-declarations, and what its own directives bring."""
        if namespace in self.memo:
            return self.memo[namespace]
        active = set() if active is None else active
        if namespace in active:
            return {}
        active.add(namespace)
        names = {}
        for name, place in self.tree.decls.get(namespace, {}).items():
            names.setdefault(name, {})[namespace] = place
        for written, name, path, line in self.tree.usings.get(namespace, []):
            for d, (place, kind, owner) in self.using_entries(namespace, written, name, path,
                                                              line, "using"):
                names.setdefault(name, {}).setdefault(d, place)
        for written, path, line in self.tree.directives.get(namespace, []):
            target = resolve(self.tree, written, namespace)
            if target is None:
                continue
            for name, sources in self.brought(target, active).items():
                for d, place in sources.items():
                    names.setdefault(name, {}).setdefault(d, place)
        active.discard(namespace)
        self.memo[namespace] = names
        return names


def add(level, name, declaring_namespace, entry):
    level.setdefault(name, {}).setdefault(declaring_namespace, entry)


def scope_faults(tree, lookup, here, namespace, function):
    """The faults of one scope: the namespace `namespace` of file `here`, or a function body in
    it (namespace, line, directives, usings): ([((file, line), kind, message)], the number of
    names looked up)."""
    depth = len(namespace)
    levels = [{} for _ in range(depth + 2)]
    for j in range(1, depth + 1):
        at = namespace[:j]
        for name, place in tree.decls.get(at, {}).items():
            add(levels[j], name, at, (place, "decl", at))
        for written, name, path, line in tree.usings.get(at, []):
            for d, entry in lookup.using_entries(at, written, name, path, line, "using"):
                add(levels[j], name, d, entry)
    for written, name, line in here.usings:
        for d, entry in lookup.using_entries((), written, name, here.path, line, "using"):
            add(levels[0], name, d, entry)
    for anonymous in here.anonymous:
        parent = anonymous[:-1]
        if namespace[:len(parent)] == parent and namespace[:len(anonymous)] != anonymous:
            for name, place in tree.decls.get(anonymous, {}).items():
                add(levels[len(parent)], name, anonymous, (place, "anonymous", parent))
    directives = [((), written, here.path, line) for written, line in here.directives]
    for j in range(1, depth + 1):
        directives += [(namespace[:j],) + d for d in tree.directives.get(namespace[:j], [])]
    if function is not None:
        directives += [(namespace, written, here.path, line) for written, line in function[2]]
        for written, name, line in function[3]:
            for d, entry in lookup.using_entries(namespace, written, name, here.path, line,
                                                 "local"):
                add(levels[depth + 1], name, d, entry)
    for at, written, path, line in directives:
        target = resolve(tree, written, at)
        if target is None:
            continue
        level = levels[common_length(at, target)]
        for name, sources in lookup.brought(target).items():
            for d in sources:
                add(level, name, d, ((path, line), "directive", at))
    faults = []
    found = set()
    in_tests = here.path.startswith(TESTS)
    for j in range(len(levels) - 1, -1, -1):
        for name, sources in levels[j].items():
            if name in found:
                continue
            found.add(name)
            if j == 0:
                if name in tree.globals:
                    sources = dict(sources)
                    sources.setdefault((), (tree.globals[name], "global", ()))
            if len(sources) > 1 and (not in_tests or any(
                    d[:1] and d[0] in STEP_SETS for d in sources)):
                faults.append(collision(name, sources, here.path))
    return faults, len(found)


def collision(name, sources, path):
    """The fault of a name that one level of a scope of file `path` reaches from several
    namespaces, at the last place in that file that brings one in (else the last elsewhere)."""
    places = [entry[0] for entry in sources.values() if entry[0] is not None]
    places = [p for p in places if p[0] == path] or places
    kinds = {entry[1] for entry in sources.values()}
    owners = {entry[2] for entry in sources.values()}
    named = sorted(label(d) for d in sources)
    if kinds <= {"decl", "using"} and "using" in kinds and len(owners) == 1:
        owner = owners.pop()
        usings = sorted(entry[0] for entry in sources.values() if entry[1] == "using")
        if "decl" in kinds:
            used = sorted(label(d) for d, e in sources.items() if e[1] == "using")
            return (usings[-1], "own", "%s using-declares %s from %s and declares its own %s"
                    % (label(owner), name, " and ".join(used), name))
        return (usings[-1], "twice", "%s using-declares %s from %s"
                % (label(owner), name, " and ".join(named)))
    return (max(places), "reach", "%s comes from %s" % (name, " and ".join(named)))


def tree_files(root, tops):
    """(file below root, None) of each source of the folders `tops`, then (None, why) of each
    folder that cannot be read."""
    unreadable = []
    for top in tops:
        base = os.path.join(root, top)
        if not os.path.isdir(base):
            continue
        for folder, dirs, files in os.walk(base, onerror=lambda e: unreadable.append(e)):
            dirs.sort()
            relative = os.path.relpath(folder, root)
            if any(relative == o or relative.startswith(o + os.sep) for o in LEFT_OUT):
                dirs[:] = []
                continue
            for name in sorted(files):
                if name.endswith((".h", ".cpp")):
                    yield os.path.join(relative, name), None
    for e in unreadable:
        yield None, "cannot read %s: %s" % (os.path.relpath(e.filename, root), e.strerror)


def main():
    root, options = read_arguments("check_step_sets.py", sys.argv[1:], ("game",),
                                   values={"--at-least": (int, "a number")}, usage=__doc__)
    at_least = options["--at-least"] or 0
    tree = Tree()
    problems = []
    for path, problem in tree_files(root, READ_TOPS):
        problem = problem or read_file(tree, root, path)
        if problem:
            problems.append(problem)
    if problems:
        for problem in problems:
            print("vorlane: check_step_sets.py: %s" % problem, file=sys.stderr)
        return 2
    faults = set()
    for path, line, written, where in tree.step_directives:
        target = resolve(tree, written, where)
        if target is not None and len(target) == 1 and target[0] in STEP_SETS:
            faults.add(((path, line), "directive",
                        "using namespace %s brings a whole step set in: using-declare the "
                        "steps called, or name the set at the call" % target[0]))
    lookup = Lookup(tree)
    checked = 0
    scopes = 0
    for path, here in sorted(tree.files.items()):
        if path.split(os.sep)[0] not in SCOPE_TOPS:
            continue
        for namespace in sorted(here.paths):
            scopes += 1
            found, names = scope_faults(tree, lookup, here, namespace, None)
            faults.update(found)
            checked += names
        for function in here.functions:
            if function[2] or function[3]:
                scopes += 1
                found, names = scope_faults(tree, lookup, here, function[0], function)
                faults.update(found)
                checked += names
    for (path, line), kind, message in sorted(faults):
        print("%s:%d: %s" % (path, line, message))
    counts = {kind: sum(1 for f in faults if f[1] == kind)
              for kind in ("directive", "reach", "own", "twice")}
    print("%d scopes checked, %d names looked up in them: %d using-directives of a step set "
          "in game/; %d names reached from two namespaces; %d names using-declared beside the "
          "namespace's own; %d names using-declared from two namespaces"
          % (scopes, checked, counts["directive"], counts["reach"], counts["own"],
             counts["twice"]))
    status = 1 if faults else 0
    if scopes < at_least:
        print("only %d scopes checked, fewer than the %d this tree had" % (scopes, at_least))
        status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
