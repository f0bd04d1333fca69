#!/usr/bin/env python3
"""Finds the registered routines whose tests do not notice them missing.

For every routine registered with M68K_ROUTINE(address, function), runs the test cases of its
family (the test folder that mirrors the routine's source folder: tests/game/types/t048bf0 for
game/types/t048bf0) with VORLANE_DO_NOTHING_AT set to its address, so that a do-nothing
stand-in runs wherever the program would run the routine by its address (a computed call, the
object handler dispatch, an exception entry); no rebuild is needed. Each routine ends as one of:

    noticed    a case failed, the program crashed or it ran out of time
    unnoticed  the stand-in ran and every case passed
    unreached  every case passed and the stand-in never ran: no case reaches the address
               (a routine only ever called by its function name is out of this sweep's reach)

First runs each family's cases once as they are; a family that fails so is left out.

Usage: sweep_routines.py [--build build/test] [--family REGEX] [--routine ADDRESS]...
                         [-j N] [--timeout S] [--output FILE]
--family keeps the families whose source folder matches (e.g. --family t048bf0); --routine
keeps only the given addresses. Prints one line per routine that no case notices and the
figures; --output writes the same list to a file. Exits 0 when the sweep ran, 1 when a family
failed as it is, 2 on a usage fault. Runs at most 4 test programs at once (the machine is
shared).
"""
import argparse
import concurrent.futures
import os
import re
import subprocess
import sys

root = os.path.abspath(os.path.join(os.path.dirname(__file__), '..'))
source_folders = ['game', 'board']
# The test program of each top source folder, by its path under the build folder.
programs = {'game': 'tests/game_program/test_game', 'board': 'tests/test_board'}

registration = re.compile(r'^\s*M68K_ROUTINE\(\s*0x([0-9A-Fa-f]+)\s*,\s*(.+?)\)\s*;', re.M)
test_case = re.compile(r'^\s*(?:TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\(\s*(\w+)\s*,', re.M)
locked = re.compile(r'set\(VORLANE_LOCKED_SUITES_(\w+)\s+([^)]*)\)')
ran_line = re.compile(r'^vorlane: the do-nothing routine at ([0-9A-F]{6}) ran (\d+) times$', re.M)


def routines():
    """(address, function, file:line, family folder) of every registration."""
    found = []
    for folder in source_folders:
        for top, dirs, files in os.walk(os.path.join(root, folder)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(('.cpp', '.h')):
                    continue
                path = os.path.join(top, name)
                text = open(path, encoding='utf-8').read()
                rel = os.path.relpath(path, root)
                for m in registration.finditer(text):
                    line = text.count('\n', 0, m.start()) + 1
                    found.append((int(m.group(1), 16), m.group(2), f'{rel}:{line}',
                                  os.path.dirname(rel)))
    return found


def locked_suites():
    """Suites that run the whole program in a paced window: minutes a run, left out."""
    text = open(os.path.join(root, 'tests', 'CMakeLists.txt'), encoding='utf-8').read()
    return {s for m in locked.finditer(text) for s in m.group(2).split()}


def family_filter(family, leave_out):
    """The --gtest_filter of the cases in the family's test folder, or None when it has none."""
    folder = os.path.join(root, 'tests', family)
    suites = set()
    for top, dirs, files in os.walk(folder):
        for name in files:
            if name.endswith('.cpp'):
                text = open(os.path.join(top, name), encoding='utf-8').read()
                suites.update(test_case.findall(text))
    suites -= leave_out
    if not suites:
        return None
    return ':'.join(f'{s}.*:*/{s}.*' for s in sorted(suites))


def run(program, gtest_filter, address, timeout):
    """(passed, stand-in runs) of one run of the family's cases; runs is None without a
    stand-in, and -1 when the run did not report them."""
    env = dict(os.environ)
    env.pop('GTEST_TOTAL_SHARDS', None)
    env.pop('GTEST_SHARD_INDEX', None)
    if address is not None:
        env['VORLANE_DO_NOTHING_AT'] = f'{address:06X}'
    try:
        p = subprocess.run([program, f'--gtest_filter={gtest_filter}', '--gtest_brief=1'],
                           env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                           timeout=timeout, cwd=os.path.dirname(program))
    except subprocess.TimeoutExpired:
        return False, None
    if address is None:
        return p.returncode == 0, None
    m = ran_line.search(p.stderr.decode('utf-8', 'replace'))
    return p.returncode == 0, int(m.group(2)) if m else -1


def main():
    parser = argparse.ArgumentParser(add_help=True)
    parser.add_argument('--build', default=os.path.join(root, 'build', 'test'))
    parser.add_argument('--family', default='')
    parser.add_argument('--routine', action='append', default=[])
    parser.add_argument('-j', type=int, default=4)
    parser.add_argument('--timeout', type=float, default=120)
    parser.add_argument('--output')
    args = parser.parse_args()
    if not 1 <= args.j <= 4:
        print('sweep_routines: -j takes 1 to 4', file=sys.stderr)
        return 2
    try:
        keep = {int(a, 16) for a in args.routine}
    except ValueError:
        print('sweep_routines: --routine takes hex addresses', file=sys.stderr)
        return 2

    chosen = [r for r in routines()
              if re.search(args.family, r[3]) and (not keep or r[0] in keep)]
    leave_out = locked_suites()
    families = {}
    for r in chosen:
        families.setdefault(r[3], []).append(r)

    jobs = []
    failed = []
    no_cases = []
    with concurrent.futures.ThreadPoolExecutor(args.j) as pool:
        plain = {}
        for family in sorted(families):
            gtest_filter = family_filter(family, leave_out)
            program = os.path.join(args.build, programs[family.split('/')[0]])
            if gtest_filter is None:
                no_cases.append(family)
                continue
            plain[family] = (program, gtest_filter,
                             pool.submit(run, program, gtest_filter, None, args.timeout * 4))
        for family, (program, gtest_filter, future) in sorted(plain.items()):
            if not future.result()[0]:
                failed.append(family)
                continue
            for r in families[family]:
                jobs.append((r, pool.submit(run, program, gtest_filter, r[0], args.timeout)))

        counts = {'noticed': 0, 'unnoticed': 0, 'unreached': 0}
        lines = []
        for r, future in jobs:
            passed, runs = future.result()
            if not passed:
                counts['noticed'] += 1
                continue
            kind = 'unreached' if runs == 0 else 'unnoticed'
            counts[kind] += 1
            ran = f'ran {runs} times' if runs > 0 else 'never ran'
            lines.append(f'{r[0]:06X} {kind:9} {r[1]} ({r[2]}; {ran})')

    for line in lines:
        print(line)
    for family in no_cases:
        print(f'{family}: no test folder with cases; its routines are not swept')
    for family in failed:
        print(f'{family}: its cases fail as they are; its routines are not swept')
    swept = len(jobs)
    print(f'{swept} routines swept: {counts["noticed"]} noticed, {counts["unnoticed"]} '
          f'unnoticed, {counts["unreached"]} unreached')
    if args.output:
        with open(args.output, 'w', encoding='utf-8') as f:
            f.write(''.join(line + '\n' for line in lines))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
