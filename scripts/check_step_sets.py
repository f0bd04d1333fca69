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
  of that name, and a namespace that using-declares one name from two namespaces;
- a function of a step set that shares its name with another function of that set, where a
  call may move between them: an overload takes calls without any lookup changing
  (`put16(uint32_t, uint32_t, int)` beside the Imm16 form takes every `put16(a0, f, 0)`).
  Several functions of one name pass when no two of them take the same count of parameters
  (a default makes a range of counts), or when all but one take a template tag that a call
  cannot deduce (a template parameter with no default that no parameter's type names: the call
  names the tag, `palette_hi<GroupLoad::field_ori>(r, v)`, or reaches the one without);
  otherwise each of them that takes a count of parameters another takes is refused. A function
  is told from another by its template head (with its requires-clause, also one over several
  lines) and its parameter types, without their names and defaults.

A namespace alias (`namespace fsa = field_steps;`, at file scope, in a namespace or in a
function) stands for the namespace it names wherever a directive or a using-declaration names
it: those of a function count in that function, those at file scope of a source file in that
file, the others everywhere. Overloads outside the step sets are not resolved, and classes
(a member function hiding a step inside its class), argument-dependent lookup and macros are not
modelled.

Each fault is one line, `file:line: ...`, at the directive or using-declaration that brings the
later of the colliding functions in (or at the declaration of the later one), naming the
function and the namespaces it comes from. The sources are read as the tree writes them:
comments and strings stripped, namespace blocks opened at column 0, and a namespace's functions
declared at column 0 inside its block (a return type, then the name and its parameter list, on
one line or going on over the next ones: `inline uint16_t` above `get16(...)`, a template head
and its requires-clause above the function); a using-declaration, a using-directive or an alias
may go on over the next two lines.

Usage: check_step_sets.py ROOT [--at-least N]. Exits 1 on a fault, and with
--at-least N also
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
UNENDED = re.compile(r"\b(?:using|namespace(?:\s+\w+)?\s*=?)(?![^;]*;)[^;{}]*$")
ALIAS = re.compile(r"\bnamespace\s+(\w+)\s*=\s*((?:::)?\w+(?:::\w+)*)\s*;")
USING = re.compile(r"\busing\s+(?!namespace\b)((?:::)?\w+(?:::\w+)*)::(\w+)\s*;")
# A template head, with the requires-clause that may follow it.
TEMPLATE = r"template\s*<[^>]*>(?:\s*requires\s*\((?:[^()]|\([^()]*\))*\))?"
DECL = re.compile(r"^(?:" + TEMPLATE + r"\s*)?"
                  r"(?:(?:inline|constexpr|static|extern|\[\[\w+\]\])\s+)*"
                  r"[A-Za-z_][\w:<>,\s\*&]*?[\s\*&]([A-Za-z_]\w*)\s*\(")
NOT_NAMES = frozenset(("if", "for", "while", "switch", "return", "sizeof", "decltype"))
# A line that opens a declaration the next line goes on with: no parenthesis, brace, semicolon
# or assignment yet (`inline uint16_t` above `get16(uint32_t a, uint32_t field)`).
UNFINISHED = re.compile(r"^[A-Za-z_\[][^(){};=]*$")
NOT_STARTS = ("using", "namespace", "public", "private", "protected", "case", "default")
# The parameter words that are part of a type, never a parameter's name, and those of them
# that need a type after them.
TYPE_WORDS = frozenset(("const", "volatile", "unsigned", "signed", "long", "short", "int",
                        "char", "bool", "float", "double", "struct", "class", "enum",
                        "typename"))
QUALIFIERS = frozenset(("const", "volatile", "struct", "class", "enum", "typename"))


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
        self.step_directives = []  # directives of game/: (file, line, written, namespace,
        #                            the function's aliases or None)
        self.aliases = {}    # namespace of an alias -> (written, the namespace it stands in)
        self.signatures = {}  # (step set, name) -> {signature: (file, line)}
        self.shapes = {}  # signature -> (fewest parameters, most, whether it takes a tag)


class File:
    def __init__(self, path):
        self.path = path
        self.paths = set()       # the namespaces the file opens, () among them
        self.usings = []         # file scope: (written, name, line)
        self.directives = []     # file scope: (written, line)
        self.anonymous = []      # anonymous namespaces
        self.aliases = {}        # file scope: name -> (written, ())
        self.functions = []      # (namespace, line, directives, usings, aliases) of function
        #                          bodies; aliases: name -> (written, namespace)


def anonymous_name(path):
    """Every anonymous namespace block of a file in one namespace is one namespace."""
    return "@" + path


def parameters(text):
    """The parameter list of a declaration, from its opening parenthesis to the closing one
    (the text may go on after it); None when it does not close."""
    depth = 0
    for i, c in enumerate(text):
        if c in "(<[{":
            depth += 1
        elif c in ")>]}":
            depth -= 1
            if depth == 0:
                return text[1:i]
    return None


def signature(name, template, text):
    """How a function's declarations are told apart: its template head, name and parameter
    types, without the parameters' names and defaults."""
    words = []
    for piece in top_pieces(text):
        piece = re.sub(r"\s+", " ", piece.split("=")[0]).strip()
        piece = re.sub(r"\s*([&*])\s*", r"\1 ", piece).strip()
        # The last word is the parameter's name when it is no type word and a type stands
        # before it (not only `const` or `struct`).
        m = re.match(r"^(.+?)\s+([A-Za-z_]\w*)(?:\s*\[[^\]]*\])?$", piece)
        if m and m.group(2) not in TYPE_WORDS and not set(m.group(1).split()) <= QUALIFIERS:
            piece = m.group(1)
        if piece and piece != "void":
            words.append(piece.replace(" &", "&").replace(" *", "*"))
    head = re.sub(r"\s+", " ", template).strip()
    return (head + " " if head else "") + "%s(%s)" % (name, ", ".join(words))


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
    pending = None  # (text, first line, lines) of a declaration whose name or parameters follow
    for number, line in enumerate(lines, 1):
        here.paths.add(namespace)
        using = "using" in line
        # A using-declaration, a using-directive or an alias that goes on on the next lines is
        # read whole at its first line.
        said = line
        if UNENDED.search(line):
            said = re.sub(r"\s*::\s*", "::", " ".join([line] + lines[number:number + 2]))
        block = next((e for e in stack if e[0] == "block"), None)
        for m in ALIAS.finditer(said) if "namespace" in line else ():
            if block:
                if function is None:
                    function = (namespace, block[1], [], [], {})
                    here.functions.append(function)
                function[4][m.group(1)] = (m.group(2), namespace)
            elif namespace == () and not header:
                here.aliases[m.group(1)] = (m.group(2), ())
            else:
                tree.aliases.setdefault(namespace + (m.group(1),), (m.group(2), namespace))
        if block:
            pending = None
            if function is None:
                function = (namespace, block[1], [], [], {})
                here.functions.append(function)
            for m in DIRECTIVE.finditer(said) if using else ():
                function[2].append((m.group(1), number))
            for m in USING.finditer(said) if using else ():
                function[3].append((m.group(1), m.group(2), number))
        else:
            function = None
            for m in DIRECTIVE.finditer(said) if using else ():
                if namespace == ():
                    here.directives.append((m.group(1), number))
                else:
                    tree.directives.setdefault(namespace, []).append((m.group(1), path, number))
            for m in USING.finditer(said) if using else ():
                if namespace == ():
                    here.usings.append((m.group(1), m.group(2), number))
                else:
                    tree.usings.setdefault(namespace, []).append(
                        (m.group(1), m.group(2), path, number))
            candidate = None
            stripped = line.strip()
            joined = 1  # the lines the candidate is read from
            if pending and (stripped.startswith("requires") or
                            pending[0].count("(") > pending[0].count(")")):
                # The template head's clause (also one that goes on over more lines): the
                # declaration follows on the next line.
                pending = (pending[0] + " " + stripped, pending[1], pending[2] + 1)
            elif pending and stripped and not line.startswith("#"):
                candidate = (pending[0] + " " + stripped, pending[1])
                joined = pending[2] + 1
            elif line[:1] not in ("", " ", "\t", "}", "#"):
                candidate = (line, number)
            if candidate or not stripped or line.startswith("#"):
                pending = None
            d = DECL.match(candidate[0]) if candidate else None
            if d and d.group(1) not in NOT_NAMES:
                name, at = d.group(1), (path, candidate[1])
                if namespace:
                    tree.decls.setdefault(namespace, {}).setdefault(name, at)
                elif header and global_top:
                    tree.globals.setdefault(name, at)
                if len(namespace) == 1 and namespace[0] in STEP_SETS:
                    following = "\n".join([candidate[0][d.end() - 1:]] + lines[number:number + 20])
                    listed = parameters(following)
                    if listed is not None:
                        template = re.match(r"^(?:%s)?" % TEMPLATE, candidate[0]).group(0)
                        told = signature(namespace[0] + "::" + name, template, listed)
                        tree.signatures.setdefault((namespace[0], name), {}).setdefault(told, at)
                        tree.shapes.setdefault(told, shape(template, listed))
            elif (candidate and UNFINISHED.match(stripped) and
                  not candidate[0].startswith(NOT_STARTS) and joined < 5):
                pending = (candidate[0], candidate[1], joined)
        if using and path.startswith("game" + os.sep):
            for m in DIRECTIVE.finditer(said):
                tree.step_directives.append((path, number, m.group(1), namespace,
                                             function[4] if block else None))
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


def resolve(tree, written, where, path=None, function_aliases=None, depth=0):
    """The namespace a name written in namespace `where` names, or None outside the tree. A
    namespace alias stands for the namespace it names: those of the function `function_aliases`
    first, then those of file `path` at its file scope, then those of the namespaces."""
    if depth > 8:
        return None
    parts = tuple(written.lstrip(":").split("::"))
    if not written.startswith("::"):
        for local in (function_aliases, tree.files[path].aliases if path else None):
            if local and parts[0] in local:
                alias, at = local[parts[0]]
                inner = function_aliases if local is function_aliases else None
                base = resolve(tree, alias, at, path, inner, depth + 1)
                whole = base + parts[1:] if base is not None else None
                return whole if whole in tree.known else None
    scopes = [()] if written.startswith("::") else [where[:i]
                                                    for i in range(len(where), -1, -1)]
    for scope in scopes:
        if scope + parts in tree.known:
            return scope + parts
        if scope + parts[:1] in tree.aliases:
            alias, at = tree.aliases[scope + parts[:1]]
            base = resolve(tree, alias, at, None, None, depth + 1)
            if base is not None and base + parts[1:] in tree.known:
                return base + parts[1:]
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
            target = resolve(tree, written, namespace, path)
            if target is not None:
                found |= declaring(tree, target, name, seen)
    if not found:
        for written, path, line in tree.directives.get(namespace, []):
            target = resolve(tree, written, namespace, path)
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

    def using_entries(self, namespace, written, name, path, line, kind, function_aliases=None):
        """(declaring namespace, entry) of one using-declaration's functions."""
        target = resolve(self.tree, written, namespace, path, function_aliases)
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
            target = resolve(self.tree, written, namespace, path)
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
                                                 "local", function[4]):
                add(levels[depth + 1], name, d, entry)
    for at, written, path, line in directives:
        local = function[4] if function is not None and path == here.path else None
        target = resolve(tree, written, at, path, local)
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


def top_pieces(text):
    """The pieces of a list at its top level (parameters, template parameters)."""
    pieces, depth, start = [], 0, 0
    for i, c in enumerate(text + ","):
        if c in "(<[{":
            depth += 1
        elif c in ")>]}":
            depth -= 1
        elif c == "," and depth == 0:
            pieces.append(text[start:i].strip())
            start = i + 1
    return [p for p in pieces if p and p != "void"]


def shape(template, listed):
    """(the fewest parameters a call may give, the most, whether the function takes a template
    tag that a call cannot deduce): a template parameter with no default that no parameter's
    type names, so that a call reaches the function only by naming it (`palette_hi<Load>(r)`)."""
    parameters = top_pieces(listed)
    fewest = sum(1 for p in parameters if "=" not in p)
    head = re.match(r"^template\s*<(.*?)>", template, re.S)
    tagged = False
    for piece in top_pieces(head.group(1)) if head else ():
        name = re.search(r"([A-Za-z_]\w*)\s*$", piece)
        if "=" not in piece and name and not re.search(r"\b%s\b" % name.group(1), listed):
            tagged = True
    return fewest, len(parameters), tagged


def overload_faults(tree):
    """The overloads of a step set that a call may move between: several functions of one name
    in one set pass when no two of them take the same count of parameters (defaults counted), or
    when all but one take a template tag a call cannot deduce (the call names the tag, or
    reaches the one without); otherwise each function of the name that takes a count of
    parameters another takes is refused."""
    faults = set()
    for (_, name), sigs in tree.signatures.items():
        if len(sigs) < 2:
            continue
        shapes = {s: tree.shapes[s] for s in sigs}
        meets = {s for s in sigs for o in sigs if o != s and
                 shapes[s][0] <= shapes[o][1] and shapes[o][0] <= shapes[s][1]}
        untagged = [s for s in sigs if not shapes[s][2]]
        if not meets or len(untagged) <= 1:
            continue
        for s in sorted(meets):
            faults.add((sigs[s], "overload",
                        "%s is one of several functions of its name in its step set that take "
                        "its count of parameters, and %d of them take no template tag a call "
                        "must name: a call of %s may move to it" % (s, len(untagged), name)))
    return faults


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
    for path, line, written, where, aliases in tree.step_directives:
        target = resolve(tree, written, where, path, aliases)
        if target is not None and len(target) == 1 and target[0] in STEP_SETS:
            named = written if written.lstrip(":") == target[0] else "%s, an alias of %s," % (
                written, target[0])
            faults.add(((path, line), "directive",
                        "using namespace %s brings a whole step set in: using-declare the "
                        "steps called, or name the set at the call" % named))
    faults |= overload_faults(tree)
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
              for kind in ("directive", "reach", "own", "twice", "overload")}
    print("%d scopes checked, %d names looked up in them: %d using-directives of a step set "
          "in game/; %d names reached from two namespaces; %d names using-declared beside the "
          "namespace's own; %d names using-declared from two namespaces; %d overloads of a "
          "step that a call may move between"
          % (scopes, checked, counts["directive"], counts["reach"], counts["own"],
             counts["twice"], counts["overload"]))
    status = 1 if faults else 0
    if scopes < at_least:
        print("only %d scopes checked, fewer than the %d this tree had" % (scopes, at_least))
        status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
