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
since cmake last ran) fails the batch with a message. So does a file that defines at file scope a
function that the program's libraries define too (the folders beside tests/ whose CMakeLists.txt
adds a library, their .cpp files; a function of the global namespace, neither static nor
inline, outside every class): alone, its definition replaces the library's at the link; inside
its namespace it would be another function, and the library's would run. Such a file is listed
in VORLANE_TEST_FILES_ALONE (tests/CMakeLists.txt).

    unity_batch.py --self-check

runs the batcher over small test files of its own in a temporary folder: a file that opens a
named namespace, one that declares an extern and those that define a function of a library
beside it (of its top folder, and of the first and the second file of its subfolder) are each
refused with their reason and status 1, beside a plain file, one whose
namespace is unnamed and one whose function no library defines, which are batched; and
--each-alone names the file of a batch that uses a header only the file before it includes.

    unity_batch.py --each-alone COMPILE_COMMANDS [JOBS]

checks every batched test file of a build (COMPILE_COMMANDS is its compile_commands.json) as
it would compile alone (VORLANE_TEST_UNITY_FILES=1): each file with its batch's command and
precompiled headers, checked for syntax only (-fsyntax-only: the names, types and templates are
all resolved, nothing is generated), JOBS at a time (2 unless told). A file that only compiles
after the files before it in its batch (a header it uses and does not include, which one of them
included) is named with the compiler's message, and the check fails. A file checked for syntax
takes about half the time of its compile alone, and the 400-odd files about five minutes of one
core so: compiling each alone as well as in its batch would have added twice that to CI.

The output is rewritten only when its text changes, so that an edit of a test file that leaves
its includes alone recompiles the batch once (through the compiler's own dependencies) and no
more.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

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


WORDS = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
FUNCTION_HEAD = re.compile(r"(?:^|[\s*&>])((?:[A-Za-z_]\w*::)*~?[A-Za-z_]\w*)\s*\([^;{}()]*"
                           r"(?:\([^;{}()]*\)[^;{}()]*)*\)\s*(?:const\s*)?(?:noexcept\s*)?"
                           r"(?:->\s*[\w:<>]+\s*)?$")
NOT_FUNCTIONS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "TEST", "TEST_F",
                 "TEST_P", "INSTANTIATE_TEST_SUITE_P", "TYPED_TEST"}


def file_scope_functions(text):
    """The qualified names of the functions a C++ text defines outside every class and
    function, neither static nor inline nor in an unnamed namespace (those a link could take
    from it): `ns::name` inside namespace ns, `name` in the global namespace."""
    text = WORDS.sub(" ", text)
    text = re.sub(r"^\s*#.*$", " ", text, flags=re.M)
    found, scopes, last = set(), [], 0
    for i, ch in enumerate(text):
        if ch in ";":
            last = i + 1
        elif ch == "}":
            if scopes:
                scopes.pop()
            last = i + 1
        elif ch == "{":
            head = " ".join(text[last:i].split())
            last = i + 1
            n = re.match(r"^(?:inline\s+)?namespace\s*([A-Za-z_][\w:]*)?\s*$", head)
            if n:
                scopes.append(("namespace", n.group(1)))
                continue
            if re.match(r'^extern\s*$', head):
                scopes.append(("namespace", ""))  # extern "C" { (its words taken out above)
                continue
            f = FUNCTION_HEAD.search(head)
            open_scope = all(kind == "namespace" for kind, _ in scopes)
            if f and open_scope and not re.search(r"\b(?:static|inline|constexpr|consteval|"
                                                  r"template|class|struct|enum|union)\b|=", head):
                name = f.group(1)
                inside = [n for _, n in scopes]
                if name.split("::")[-1] not in NOT_FUNCTIONS and None not in inside:
                    found.add("::".join([n for n in inside if n] + [name]))
            scopes.append(("function" if f else "block", None))
    return found


def library_folders(root):
    """The folders beside tests/ whose CMakeLists.txt adds a library: the program's libraries."""
    folders = []
    for name in sorted(os.listdir(root)):
        lists = os.path.join(root, name, "CMakeLists.txt")
        if name == "tests" or not os.path.isfile(lists):
            continue
        with open(lists, encoding="utf-8") as f:
            if re.search(r"^\s*add_library\(", f.read(), re.M):
                folders.append(os.path.join(root, name))
    return folders


def library_functions(root):
    """{qualified name: the library file that defines it} of the program's libraries."""
    found = {}
    for folder in library_folders(root):
        for top, dirs, files in os.walk(folder):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(".cpp"):
                    path = os.path.join(top, name)
                    with open(path, encoding="utf-8", errors="replace") as f:
                        for function in file_scope_functions(f.read()):
                            found.setdefault(function, path)
    return found


def replaced_function(path, defined):
    """The first function a test file defines at file scope that a library defines too, with
    that library file, or None."""
    with open(path, encoding="utf-8") as f:
        mine = file_scope_functions(f.read())
    for name in sorted(mine):
        if name in defined:
            return name, defined[name]
    return None


def each_alone_faults(scratch, script):
    """--each-alone over a batch of two files, the second of which uses a header only the first
    includes: it alone is named, and the check fails; a batch of the first alone passes."""
    faults = []
    folder = os.path.join(scratch, "alone")
    os.makedirs(os.path.join(folder, "unity"))
    files = {"includes_test.cpp": "#include <vector>\nstd::vector<int> kept;\n",
             "leans_test.cpp": "std::vector<int> also_kept;\n"}
    for name, text in files.items():
        with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
            f.write(text)
    compiler = shutil.which("c++") or "c++"
    for batch, status in ((["includes_test.cpp", "leans_test.cpp"], 1),
                          (["includes_test.cpp"], 0)):
        unit = os.path.join(folder, "unity", "batch.cpp")
        if subprocess.run([sys.executable, script, unit] +
                          [os.path.join(folder, name) for name in batch]).returncode != 0:
            faults.append("--each-alone: the fixture's batch was not written")
            continue
        commands = os.path.join(folder, "compile_commands.json")
        with open(commands, "w", encoding="utf-8") as f:
            f.write('[{"directory": "%s", "file": "%s", "command": '
                    '"%s -std=c++20 -o unit.o -c %s"}]' % (folder, unit, compiler, unit))
        run = subprocess.run([sys.executable, script, "--each-alone", commands],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        named = [name for name in batch if "%s does not compile alone" % name in run.stdout]
        want = batch[1:]
        if run.returncode != status or [os.path.basename(n) for n in named] != want or \
                "%d test files" % len(batch) not in run.stdout:
            faults.append("--each-alone over %s: status %d, named %s, where %d and %s: %s" % (
                " ".join(batch), run.returncode, named, status, want, run.stdout.strip()))
        if os.path.exists(os.path.join(folder, "unit.o")):
            faults.append("--each-alone wrote the batch's object")
    return faults


def self_check():
    """Runs the batcher over small test files of its own; 0 when each is read as it should be."""
    faults = []
    scratch = tempfile.mkdtemp(prefix="vorlane-unity-")
    try:
        root = os.path.join(scratch, "project")
        os.makedirs(os.path.join(root, "lib"))
        os.makedirs(os.path.join(root, "tests", "tools"))
        with open(os.path.join(root, "lib", "CMakeLists.txt"), "w", encoding="utf-8") as f:
            f.write("add_library(lib STATIC lib.cpp)\n")
        with open(os.path.join(root, "lib", "lib.cpp"), "w", encoding="utf-8") as f:
            f.write("namespace lib {\nint helper(int v) { return v; }\n}\n"
                    "void board_fatal(const char* what) { (void)what; }\n"
                    "static int kept() { return 1; }\n")
        # A subfolder of the library, whose first file is read as the others are.
        os.makedirs(os.path.join(root, "lib", "sub"))
        for name, function in (("first.cpp", "first_in_sub"), ("second.cpp", "second_in_sub")):
            with open(os.path.join(root, "lib", "sub", name), "w", encoding="utf-8") as f:
                f.write("int %s() { return 3; }\n" % function)
        cases = [
            ("plain_test.cpp", "#include <cstdint>\nTEST(A, B) {\n}\n", None),
            ("unnamed_test.cpp", "namespace {\nvoid board_fatal(const char*) {}\n}\n", None),
            ("other_test.cpp", "int kept() { return 2; }\nint helper(int v) { return v; }\n",
             None),
            ("named_test.cpp", "namespace lib {\nint x;\n}\n", "has namespace lib at file "
             "scope"),
            ("extern_test.cpp", "extern int counter;\n", "has an extern declaration at file "
             "scope"),
            ("replacing_test.cpp", "// A fatal stop that the test sees.\n"
             "void board_fatal(const char* what) {\n    (void)what;\n}\n",
             "defines board_fatal at file scope, which lib/lib.cpp defines too"),
            ("replacing_first_in_sub_test.cpp", "int first_in_sub() { return 4; }\n",
             "defines first_in_sub at file scope, which lib/sub/first.cpp defines too"),
            ("replacing_second_in_sub_test.cpp", "int second_in_sub() { return 4; }\n",
             "defines second_in_sub at file scope, which lib/sub/second.cpp defines too"),
        ]
        script = os.path.join(root, "tests", "tools", "unity_batch.py")
        shutil.copy(os.path.abspath(__file__), script)
        for name, text, refusal in cases:
            path = os.path.join(root, "tests", name)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            output = os.path.join(scratch, "out", name)
            run = subprocess.run([sys.executable, script, output, path], stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, text=True)
            if refusal is None and (run.returncode != 0 or not os.path.isfile(output)):
                faults.append("%s: batched with status %d, not 0: %s" % (
                    name, run.returncode, run.stdout.strip()))
            elif refusal is not None and (run.returncode != 1 or refusal not in run.stdout or
                                          os.path.exists(output)):
                faults.append("%s: status %d and %r, where the batcher refuses it (%s)" % (
                    name, run.returncode, run.stdout.strip(), refusal))
        faults += each_alone_faults(scratch, script)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for fault in faults:
        print("vorlane: unity_batch.py --self-check: %s" % fault, file=sys.stderr)
    print("unity_batch.py --self-check: %d cases, %d faults" % (len(cases) + 2, len(faults)))
    return 1 if faults else 0


def batched_files(unit):
    """The test files a batch written by this script holds, in order."""
    found = []
    with open(unit, encoding="utf-8") as f:
        inside = False
        for line in f:
            if line.startswith("namespace test_file_"):
                inside = True
            elif inside:
                m = INCLUDE.match(line)
                if m:
                    found.append(m.group(2))
                inside = False
    return found


def alone_command(command, unit, source):
    """A batch's compile command (its words) made into a syntax-only compile of `source`."""
    words, skip = [], False
    for word in command:
        if skip:
            skip = False
        elif word in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
        elif word in ("-MD", "-MMD") or word.startswith("-o"):
            continue
        elif word == unit:
            words.append(source)
        else:
            words.append(word)
    return words + ["-fsyntax-only"]


def each_alone(compile_commands, jobs):
    """Compiles every batched test file of a build alone, for syntax only; 0 when all pass."""
    import concurrent.futures
    import json
    import shlex
    with open(compile_commands, encoding="utf-8") as f:
        entries = json.load(f)
    runs = []
    for entry in entries:
        unit = entry["file"]
        if os.path.basename(os.path.dirname(unit)) != "unity":
            continue
        command = entry.get("arguments") or shlex.split(entry["command"])
        for source in batched_files(unit):
            runs.append((source, entry["directory"], alone_command(command, unit, source)))
    if not runs:
        print("vorlane: unity_batch.py --each-alone: no batched test file in %s" %
              compile_commands, file=sys.stderr)
        return 1

    def compile_alone(run):
        source, folder, words = run
        done = subprocess.run(words, cwd=folder, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True)
        return source, done.returncode, done.stdout

    faults = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for source, code, said in pool.map(compile_alone, runs):
            if code != 0:
                faults += 1
                print("vorlane: %s does not compile alone, only in its batch:\n%s" % (
                    source, said.rstrip()), file=sys.stderr)
    print("unity_batch.py --each-alone: %d test files, %d do not compile alone" % (
        len(runs), faults))
    return 1 if faults else 0


def main(argv):
    if argv[1:] == ["--self-check"]:
        return self_check()
    if argv[1:2] == ["--each-alone"] and len(argv) in (3, 4):
        if len(argv) == 4 and not argv[3].isdigit():
            sys.stderr.write("usage: unity_batch.py --each-alone COMPILE_COMMANDS [JOBS]\n")
            return 2
        return each_alone(argv[2], max(1, int(argv[3])) if len(argv) == 4 else 2)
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
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    defined = library_functions(root)
    for i, source in enumerate(sources):
        name = reason_to_compile_alone(source)
        replaced = replaced_function(source, defined)
        if replaced:
            sys.stderr.write("vorlane: %s defines %s at file scope, which %s defines too: inside "
                             "its batch's namespace it would no longer replace it, so list the "
                             "file in VORLANE_TEST_FILES_ALONE (tests/CMakeLists.txt) to compile "
                             "it alone\n" % (source, replaced[0],
                                             os.path.relpath(replaced[1], root)))
            return 1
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
