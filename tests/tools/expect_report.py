#!/usr/bin/env python3
"""Runs a check script and passes only when it ends with the exit status asked for and its
report (stdout and stderr together) holds the expected text and not the absent one.

    expect_report.py --status N [--expected FILE] [--absent FILE] -- COMMAND...
    expect_report.py --self-check

FILE holds a regular expression (searched in the whole report; `.` matches a line end too).
A check that prints the lines it is expected to print and then dies, or exits with another
status, fails: CTest's own PASS_REGULAR_EXPRESSION would ignore the status.

--self-check runs this reader over small stand-in commands: the expected report with the
expected status passes; the same report with another status, a report without the expected
text and one with the absent text fail.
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
    for fault in faults:
        print("expect_report: self check: %s" % fault)
    print("expect_report: self check: %d rows, %d faults" % (len(rows), len(faults)))
    return 1 if faults else 0


def main(argv):
    if argv == ["--self-check"]:
        return self_check()
    status, expected, absent = None, None, None
    words = list(argv)
    try:
        while words and words[0] != "--":
            option = words.pop(0)
            value = words.pop(0)
            if option == "--status":
                status = int(value)
            elif option == "--expected":
                expected = read_pattern(value)
            elif option == "--absent":
                absent = read_pattern(value)
            else:
                raise ValueError("unknown option %s" % option)
    except (IndexError, ValueError, OSError) as e:
        print("vorlane: expect_report.py: %s" % (e or "an option lacks its value"),
              file=sys.stderr)
        return 2
    if status is None or not words[1:]:
        print(__doc__, file=sys.stderr)
        return 2
    report, fault = verdict(status, expected, absent, words[1:])
    sys.stdout.write(report)
    if fault:
        print("expect_report: %s" % fault)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
