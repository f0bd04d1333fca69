#!/usr/bin/env python3
"""Counts the test cases that CTest's batches ran in one build and names each one that failed.

Usage: test_summary.py LABEL BUILD_FOLDER

Every batch of a test program writes BUILD_FOLDER/tests/test_results/<program>.<batch>.xml. A
batch that ended without writing its results (a crash, a time-out) is named as such; its log in
CTest's output shows the case it was running. Prints one line per skipped case with its reason
and one per failed case, then "LABEL: N passed, N failed, N skipped", and exits 1 when any case
failed or any batch is missing.
"""
import glob
import os
import re
import sys
import xml.etree.ElementTree as ET


def batch_names(build):
    """The batches CTest knows, read from the test files CMake wrote."""
    names = set()
    for path in glob.glob(os.path.join(build, "**", "CTestTestfile.cmake"), recursive=True):
        with open(path, encoding="utf-8") as f:
            for m in re.finditer(r'add_test\(\[=\[(test_[a-z]+\.[0-9A-Za-z_]+)\]=\]', f.read()):
                names.add(m.group(1))
    return names


def main(argv):
    if len(argv) != 3:
        print("usage: test_summary.py LABEL BUILD_FOLDER", file=sys.stderr)
        return 2
    label, build = argv[1], argv[2]
    results = os.path.join(build, "tests", "test_results")
    passed = failed = skipped = 0
    failures = []
    skips = []
    seen = set()
    for path in sorted(glob.glob(os.path.join(results, "*.xml"))):
        batch = os.path.basename(path)[:-4]
        seen.add(batch)
        try:
            root = ET.parse(path).getroot()
        except ET.ParseError as e:
            failures.append(f"{batch}: its results cannot be read ({e})")
            continue
        for suite in root.iter("testsuite"):
            for case in suite.iter("testcase"):
                if case.get("status") == "notrun":
                    continue
                name = f"{suite.get('name')}.{case.get('name')}"
                if case.find("failure") is not None or case.find("error") is not None:
                    failed += 1
                    failures.append(f"{name} failed ({batch})")
                elif case.get("result") == "skipped" or case.find("skipped") is not None:
                    skipped += 1
                    said = case.find("skipped")
                    reason = (said.get("message") or "").strip().splitlines() if said is not None \
                        else []
                    skips.append(f"{name} skipped ({batch})" +
                                 (f": {reason[-1]}" if reason else ""))
                else:
                    passed += 1
    for batch in sorted(batch_names(build) - seen):
        failures.append(f"{batch}: ended without writing its results (see its output above)")
    for line in skips + failures:
        print(f"{label}: {line}")
    print(f"{label}: {passed} passed, {failed} failed, {skipped} skipped")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
