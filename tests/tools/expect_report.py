#!/usr/bin/env python3
"""Runs a check script and passes only when it ends with the exit status asked for and its
report (stdout and stderr together) holds the expected text and not the absent one.

    expect_report.py --status N [--expected FILE] [--absent FILE] -- COMMAND...
    expect_report.py --self-check

FILE holds a regular expression (searched in the whole report; `.` matches a line end too).
A check that prints the lines it is expected to print and then dies, or exits with another
status, fails: CTest's own PASS_REGULAR_EXPRESSION would ignore the status.

An option without its value, an unknown option, a status that is no number, a pattern file that
cannot be read and a missing status or command are refused with their reason and status 2.

--self-check runs this reader over small stand-in commands: the expected report with the
expected status passes; the same report with another status, a report without the expected
text and one with the absent text fail; and over the command lines refused above, beside
command lines it reads.
"""
import os
import re
import subprocess
import sys
import tempfile


def read_pattern(path):
    with open(path, encoding="utf-8") as f:
        return re.compile(f.read(), re.S)


def verdict(status, expected, absent, command):
    """(the run's report, None when it passes or why it fails)."""
    run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                         errors="replace")
    report = run.stdout
    if run.returncode != status:
        return report, "the check exited with status %d, not %d" % (run.returncode, status)
    if expected is not None and not expected.search(report):
        return report, "the report lacks the expected text"
    if absent is not None:
        found = absent.search(report)
        if found:
            return report, "the report holds what it must not: %s" % found.group(0)
    return report, None


def self_check():
    faults = []
    with tempfile.TemporaryDirectory(prefix="vorlane-expect-") as scratch:
        def pattern(text):
            path = os.path.join(scratch, "pattern")
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            return read_pattern(path)

        def stand_in(lines, status):
            return [sys.executable, "-c", "import sys; print(%r); sys.exit(%d)" % (lines, status)]

        expected = pattern("a\\.cpp:1: fault\n.*2 faults")
        absent = pattern("b\\.cpp:")
        rows = [  # (what, command, passes)
            ("the report and status asked for", stand_in("a.cpp:1: fault\nx\n2 faults", 1), True),
            ("the report, then another status", stand_in("a.cpp:1: fault\n2 faults", 3), False),
            ("the report, then a clean status", stand_in("a.cpp:1: fault\n2 faults", 0), False),
            ("the status without the report", stand_in("a.cpp:1: fault", 1), False),
            ("the report with the absent text", stand_in("a.cpp:1: fault\nb.cpp:2\n2 faults", 1),
             False),
        ]
        for what, command, passes in rows:
            _, fault = verdict(1, expected, absent, command)
            if (fault is None) != passes:
                faults.append("%s: %s" % (what, fault or "passed"))
        # The command lines refused with their reason, beside one read whole.
        command = stand_in("x", 0)
        readings = [  # (words, the reason, or None when they are read)
            (["--status", "0", "--"] + command, None),
            (["--status", "0", "--expected", os.path.join(scratch, "pattern"), "--"] + command,
             None),
            (["--status"], "--status takes a number"),
            (["--status", "--"] + command, "--status takes a number"),
            (["--status", "0", "--expected"], "--expected takes a file"),
            (["--status", "0", "--absent", "--"] + command, "--absent takes a file"),
            (["--status", "one", "--"] + command, "--status takes a number, not one"),
            (["--status", "0", "--expected", os.path.join(scratch, "none"), "--"] + command,
             "cannot read %s: No such file or directory" % os.path.join(scratch, "none")),
            (["--stat", "0", "--"] + command, "unknown option --stat"),
            (["--expected", os.path.join(scratch, "pattern"), "--"] + command,
             "--status is missing"),
            (["--status", "0", "--"], "no command after --"),
        ]
        for words, reason in readings:
            status, _, _, read = read_options(words)
            got = None if read is not None else status
            if got != reason:
                faults.append("%s: %s, not %s" % (" ".join(words[:4]), got or "read",
                                                  reason or "read"))
        rows += readings
    for fault in faults:
        print("expect_report: self check: %s" % fault)
    print("expect_report: self check: %d rows, %d faults" % (len(rows), len(faults)))
    return 1 if faults else 0


USAGE = ("usage: expect_report.py --status N [--expected FILE] [--absent FILE] -- COMMAND..."
         " | --self-check")
# What each option's value is.
VALUES = {"--status": "a number", "--expected": "a file", "--absent": "a file"}


def read_options(argv):
    """(status, expected, absent, command), or (why the words are refused, None, None, None)."""
    status, expected, absent = None, None, None
    words = list(argv)
    while words and words[0] != "--":
        option = words.pop(0)
        if option not in VALUES:
            return "unknown option %s" % option, None, None, None
        if not words or words[0] == "--":
            return "%s takes %s" % (option, VALUES[option]), None, None, None
        value = words.pop(0)
        if option == "--status":
            try:
                status = int(value)
            except ValueError:
                return "--status takes a number, not %s" % value, None, None, None
            continue
        try:
            pattern = read_pattern(value)
        except (OSError, UnicodeDecodeError) as e:
            return "cannot read %s: %s" % (value, getattr(e, "strerror", None) or e), None, \
                None, None
        except re.error as e:
            return "%s is no regular expression: %s" % (value, e), None, None, None
        if option == "--expected":
            expected = pattern
        else:
            absent = pattern
    if status is None:
        return "--status is missing", None, None, None
    if not words[1:]:
        return "no command after --", None, None, None
    return status, expected, absent, words[1:]


def main(argv):
    if argv == ["--self-check"]:
        return self_check()
    status, expected, absent, command = read_options(argv)
    if command is None:
        print("vorlane: expect_report.py: %s\n%s" % (status, USAGE), file=sys.stderr)
        return 2
    report, fault = verdict(status, expected, absent, command)
    sys.stdout.write(report)
    if fault:
        print("expect_report: %s" % fault)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
