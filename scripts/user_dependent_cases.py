#!/usr/bin/env python3
"""Lists the test cases whose outcome may depend on who runs them, by test program.

Usage: user_dependent_cases.py TESTS_FOLDER
       user_dependent_cases.py --self-check

A case depends on its user where its test file, or a test header it includes (directly or
through other test headers), changes or reads permissions or the user: chmod and its
neighbours, std::filesystem::permissions, umask, a folder or file made with a mode that keeps
from its owner what it needs (mkdir, open, creat), chown, access, geteuid and the other id
calls, become_unprivileged (tests/host/file_state.h), or an expected EACCES, EPERM or
"Permission denied". Permissions do not stop
the superuser, so such a case run as root alone can pass where a player's run would fail:
scripts/test.sh, run as root, runs these cases again as an ordinary user.

Prints one line per test program that has such cases: the program's path below the build's
tests folder, a tab and a GoogleTest filter naming them (`Suite.Case:...`; a parameterised
case as `*/Suite.Case/*`). Exits 1 when no case is found (the reading went wrong).
--self-check reads a small tests folder of its own, whose rows name the cases it must list and
those it must leave out.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

MARKERS = re.compile(r"\b(?:fchmod|fchmodat|chown|fchown|lchown|faccessat|geteuid|getuid|"
                     r"getegid|setuid|seteuid|setgid|become_unprivileged|umask|"
                     r"permissions)\s*\(|"
                     r"\bEACCES\b|\bEPERM\b|Permission denied")
# chmod and access count unless they only give permissions (a mode that keeps the owner's
# reading and writing and lets others read, 0755 or 0644) or look for a program (X_OK). A folder
# or file made with a mode (mkdir, mkdirat, open, openat, creat) counts when the mode keeps from
# its owner what the owner needs of it: reading, writing and entering a folder (0700), reading
# and writing a file (0600); a mode given by a name is judged by nothing and does not count.
CALLS = re.compile(r"\b(chmod|access|mkdir|mkdirat|open|openat|creat)\s*\(")
INCLUDE = re.compile(r'^\s*#\s*include\s*"(tests/[^"]+)"', re.M)
CASE = re.compile(r"^\s*(TEST|TEST_F|TEST_P)\(\s*(\w+)\s*,\s*(\w+)\s*\)", re.M)
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
# The test program of each folder below tests/, by its path in the build's tests folder.
PROGRAMS = {"platform": "test_platform", "board": "test_board", "romset": "test_romset",
            "sound": "test_sound", "game": "game_program/test_game", "host": "test_host",
            "updater": "test_updater", "media": "test_media"}


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return COMMENT.sub(" ", f.read())


def giving_only(mode):
    m = re.fullmatch(r"0([0-7])([0-7])([0-7])", mode.strip())
    return bool(m) and int(m.group(1)) >= 6 and int(m.group(3)) >= 4


def keeps_from_owner(mode, needed):
    """True when a literal mode lacks one of the owner's bits `needed` (a named mode: False)."""
    m = re.fullmatch(r"0([0-7])[0-7]{2}|0", mode.strip())
    return bool(m) and (int(m.group(1) or "0") & needed) != needed


def markers(text):
    """The offsets in a text where it changes or reads permissions or the user."""
    found = [m.start() for m in MARKERS.finditer(text)]
    for m in CALLS.finditer(text):
        depth, end = 1, m.end()
        while end < len(text) and depth:
            depth += {"(": 1, ")": -1}.get(text[end], 0)
            end += 1
        arguments = text[m.end():end - 1]
        last = arguments.rsplit(",", 1)[-1].strip()
        call = m.group(1)
        if call == "chmod":
            counts = not giving_only(last)
        elif call == "access":
            counts = last != "X_OK"
        elif "," not in arguments:
            counts = False
        else:
            counts = keeps_from_owner(last, 7 if call.startswith("mkdir") else 6)
        if counts:
            found.append(m.start())
    return found


HEAD_NAME = re.compile(r"(?:\b(?:class|struct)\s+(\w+)[^()]*$|\b(\w+)\s*\([^;{}]*\)\s*"
                       r"(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?(?::[^;{}]*)?$)")


def enclosing_names(text, at):
    """The classes and functions whose bodies hold the offset `at` of a text."""
    names, stack, last = [], [], 0
    for i, ch in enumerate(text[:at]):
        if ch in ";":
            last = i + 1
        elif ch == "{":
            m = HEAD_NAME.search(" ".join(text[last:i].split()))
            stack.append((m.group(1) or m.group(2)) if m else None)
            last = i + 1
        elif ch == "}":
            if stack:
                stack.pop()
            last = i + 1
    return {n for n in stack if n and n not in ("if", "for", "while", "switch", "catch", "TEST",
                                                "TEST_F", "TEST_P")}


def header_names(text):
    """The names a header gives whose use depends on the user: the classes and functions
    holding a marker, and those that use such a name, until nothing changes."""
    names = set()
    for at in markers(text):
        names |= enclosing_names(text, at)
    grown = True
    while grown:
        grown = False
        for name in list(names):
            for m in re.finditer(r"\b%s\b" % re.escape(name), text):
                for outer in enclosing_names(text, m.start()) - names:
                    names.add(outer)
                    grown = True
    return names


def used_names(text, names):
    """The names of the headers a text includes that depend on the user and that it uses."""
    return {n for i in INCLUDE.findall(text) for n in names.get(i, ())
            if re.search(r"\b%s\b" % re.escape(n), text)}


def header_names_using(text, used):
    """The classes and functions of a header that use one of the names `used`."""
    found = set()
    for name in used:
        for m in re.finditer(r"\b%s\b" % re.escape(name), text):
            found |= enclosing_names(text, m.start())
    return found


SELF_CHECK_FILES = {
    "host/helper_support.h": "#pragma once\n#include <unistd.h>\n"
                             "inline bool readable(const char* p) {\n"
                             "    return access(p, R_OK) == 0;\n}\n"
                             "inline bool found(const char* p) { return access(p, X_OK) == 0; }\n"
                             "inline bool looks(const char* p) { return readable(p); }\n",
    "host/a_test.cpp": "#include \"tests/host/helper_support.h\"\n"
                       "namespace {\nvoid close_it(const char* p) { chmod(p, 0000); }\n}\n"
                       "TEST(A, ClosedByItsOwnCall) {\n    chmod(\"x\", 0);\n}\n"
                       "TEST(A, OpenedOnly) {\n    chmod(\"x\", 0755);\n"
                       "    chmod(\"y\", 0644);\n}\n"
                       "TEST(A, ClosedByAHelperOfItsFile) {\n    close_it(\"x\");\n}\n"
                       "TEST(A, ReadsThroughAHeaderHelper) {\n    looks(\"x\");\n}\n"
                       "TEST(A, LooksForAProgram) {\n    found(\"x\");\n}\n"
                       "TEST(A, ExpectsARefusal) {\n    EXPECT_EQ(errno, EACCES);\n}\n"
                       "// TEST(A, Commented) { chmod(\"x\", 0); }\n"
                       "TEST_P(B, AsAnotherUser) {\n    become_unprivileged();\n}\n",
    "host/d_test.cpp": "TEST(E, FolderMadeClosed) {\n    mkdir(\"x\", 0555);\n}\n"
                       "TEST(E, FolderMadeOpen) {\n    mkdir(\"x\", 0755);\n"
                       "    mkdir(\"y\", 0700);\n    mkdir(\"z\", mode);\n}\n"
                       "TEST(E, PermissionsChanged) {\n"
                       "    std::filesystem::permissions(p, fs::perms::none);\n}\n"
                       "TEST(E, FileMadeClosed) {\n"
                       "    int fd = open(\"x\", O_CREAT | O_WRONLY, 0000);\n}\n"
                       "TEST(E, FileMadeOpen) {\n"
                       "    int fd = open(\"x\", O_CREAT | O_WRONLY, 0644);\n"
                       "    int gd = ::openat(dir, \"y\", O_CREAT | O_WRONLY, 0600);\n"
                       "    int hd = open(\"z\", O_RDONLY);\n}\n"
                       "TEST(E, ExpectsEperm) {\n    EXPECT_EQ(errno, EPERM);\n}\n"
                       "TEST(E, MasksItsModes) {\n    umask(077);\n}\n"
                       "TEST(E, FileMadeByCreat) {\n    creat(\"x\", 0444);\n}\n",
    "romset/b_test.cpp": "TEST_F(C, Plain) {\n    EXPECT_EQ(1, 1);\n}\n",
    "tools/c_test.cpp": "TEST(D, NoProgram) {\n    chmod(\"x\", 0);\n}\n",
}
SELF_CHECK_LISTED = "test_host\tA.ClosedByItsOwnCall:A.ClosedByAHelperOfItsFile:" \
                    "A.ReadsThroughAHeaderHelper:A.ExpectsARefusal:*/B.AsAnotherUser/*:" \
                    "E.FolderMadeClosed:E.PermissionsChanged:E.FileMadeClosed:" \
                    "E.ExpectsEperm:E.MasksItsModes:E.FileMadeByCreat\n"


def self_check():
    scratch = tempfile.mkdtemp(prefix="vorlane-user-cases-")
    try:
        tests = os.path.join(scratch, "tests")
        for name, text in SELF_CHECK_FILES.items():
            os.makedirs(os.path.dirname(os.path.join(tests, name)), exist_ok=True)
            with open(os.path.join(tests, name), "w", encoding="utf-8") as f:
                f.write(text)
        run = subprocess.run([sys.executable, os.path.abspath(__file__), tests],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    if run.returncode != 0 or run.stdout != SELF_CHECK_LISTED:
        print("vorlane: user_dependent_cases.py --self-check: status %d and\n%s\nwhere 0 and\n%s"
              % (run.returncode, run.stdout, SELF_CHECK_LISTED), file=sys.stderr)
        return 1
    print("user_dependent_cases.py --self-check: the cases listed as they should be")
    return 0


def main(argv):
    if argv[1:] == ["--self-check"]:
        return self_check()
    if len(argv) != 2 or not os.path.isdir(argv[1]):
        print("usage: user_dependent_cases.py TESTS_FOLDER", file=sys.stderr)
        return 2
    tests = os.path.abspath(argv[1])
    top = os.path.dirname(tests)
    texts = {}
    for folder, dirs, files in os.walk(tests):
        dirs.sort()
        for name in sorted(files):
            if name.endswith((".cpp", ".h")):
                path = os.path.join(folder, name)
                texts[os.path.relpath(path, top)] = read(path)
    # The names of each header that depend on the user, also through another header it uses.
    names = {path: header_names(text) for path, text in texts.items() if path.endswith(".h")}
    grown = True
    while grown:
        grown = False
        for path, text in texts.items():
            if path.endswith(".h"):
                more = header_names_using(text, used_names(text, names)) - names[path]
                if more:
                    names[path] |= more
                    grown = True
    cases = {}
    for path, text in sorted(texts.items()):
        parts = path.split(os.sep)
        program = PROGRAMS.get(parts[1]) if len(parts) > 2 else None
        if not program or not path.endswith(".cpp"):
            continue
        # Its own classes and functions that depend on the user, and the headers' it uses.
        own = header_names(text)
        own |= header_names_using(text, used_names(text, names) | own)
        found = list(CASE.finditer(text))
        for i, m in enumerate(found):
            body = text[m.start():found[i + 1].start() if i + 1 < len(found) else len(text)]
            kind, suite, case = m.groups()
            if not markers(body) and not any(re.search(r"\b%s\b" % re.escape(n), body)
                                             for n in own | used_names(text, names)):
                continue
            name = "*/%s.%s/*" % (suite, case) if kind == "TEST_P" else "%s.%s" % (suite, case)
            cases.setdefault(program, []).append(name)
    for program in sorted(cases):
        print("%s\t%s" % (program, ":".join(cases[program])))
    return 0 if cases else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
