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

First runs each family's cases once as they are; a family that fails so is left out. Then one
program runs the cases once for each of up to 40 routines (--gtest_repeat), the stand-in moving
to the next routine's address at each run; a crash or a hang counts as noticed for the routine
it happened with, and the routines after it run in a new program.

Usage: sweep_routines.py [--build build/test] [--family REGEX] [--routine ADDRESS]...
                         [-j N] [--timeout S] [--output FILE] [--exclude PATTERNS]
--timeout limits the plain run of a family's cases (600 seconds); a run with a stand-in is cut
off when it lasts three times the plain run and five seconds more, and counts as noticed.
--family keeps the families whose source folder matches (e.g. --family t048bf0); --routine
keeps only the given addresses; --exclude leaves out the cases of GoogleTest's negative
patterns (e.g. 'Suite.Case:Other.*'), to sweep as if they were not there. Prints one line
per routine that no case notices and the figures; --output writes the same list to a file.
Exits 0 when the sweep ran, 1 when a family failed as it is, 2 on a usage fault. Runs at most 4
test programs at once (the machine is shared).
"""
import argparse
import concurrent.futures
import os
import re
import select
import subprocess
import sys
import time

root = os.path.abspath(os.path.join(os.path.dirname(__file__), '..'))
source_folders = ['game', 'board']
# The test program of each top source folder, by its path under the build folder.
programs = {'game': 'tests/game_program/test_game', 'board': 'tests/test_board'}

registration = re.compile(r'^\s*M68K_ROUTINE\(\s*0x([0-9A-Fa-f]+)\s*,\s*(.+?)\)\s*;', re.M)
test_case = re.compile(r'^\s*(?:TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\(\s*(\w+)\s*,', re.M)
locked = re.compile(r'set\(VORLANE_LOCKED_SUITES_(\w+)\s+([^)]*)\)')
ran_line = re.compile(r'^vorlane: the do-nothing routine at ([0-9A-F]{6}) ran (\d+) times; '
                      r'(\d+) cases failed$', re.M)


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


def run_plain(program, gtest_filter, timeout):
    """(passed, seconds) of one run of the family's cases as they are."""
    start = time.monotonic()
    try:
        p = subprocess.run([program, f'--gtest_filter={gtest_filter}', '--gtest_brief=1'],
                           env=clean_env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=timeout, cwd=os.path.dirname(program))
    except subprocess.TimeoutExpired:
        return False, timeout
    return p.returncode == 0, time.monotonic() - start


def clean_env():
    env = dict(os.environ)
    env.pop('GTEST_TOTAL_SHARDS', None)
    env.pop('GTEST_SHARD_INDEX', None)
    env.pop('VORLANE_DO_NOTHING_AT', None)
    return env


def run_batch(program, gtest_filter, addresses, seconds):
    """{address: (passed, stand-in runs)} of the family's cases run once per address in one
    program (--gtest_repeat), each run with the stand-in at its address. A run that crashes, or
    that takes longer than `seconds`, counts as noticed; the addresses after it run in a new
    program."""
    results = {}
    while addresses:
        env = clean_env()
        env['VORLANE_DO_NOTHING_AT'] = ','.join(f'{a:06X}' for a in addresses)
        args = [program, f'--gtest_filter={gtest_filter}', '--gtest_brief=1',
                f'--gtest_repeat={len(addresses)}']
        try:
            p = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                 cwd=os.path.dirname(program))
        except OSError: # the program is being rebuilt: try again
            time.sleep(5)
            continue
        done = 0
        buffered = b''
        deadline = time.monotonic() + seconds
        with p:
            while done < len(addresses):
                left = deadline - time.monotonic()
                ready, _, _ = select.select([p.stderr], [], [], max(left, 0))
                if not ready: # this address's run hangs
                    p.kill()
                    break
                chunk = os.read(p.stderr.fileno(), 65536)
                if not chunk: # the program ended
                    break
                buffered += chunk
                lines = buffered.split(b'\n')
                buffered = lines.pop()
                for line in lines:
                    m = ran_line.match(line.decode('utf-8', 'replace'))
                    if m and done < len(addresses):
                        results[addresses[done]] = (int(m.group(3)) == 0, int(m.group(2)))
                        done += 1
                        deadline = time.monotonic() + seconds
            p.kill()
        if done < len(addresses):
            results[addresses[done]] = (False, None) # it crashed or ran out of time
            done += 1
        addresses = addresses[done:]
    return results


def main():
    parser = argparse.ArgumentParser(add_help=True)
    parser.add_argument('--build', default=os.path.join(root, 'build', 'test'))
    parser.add_argument('--family', default='')
    parser.add_argument('--routine', action='append', default=[])
    parser.add_argument('-j', type=int, default=4)
    parser.add_argument('--timeout', type=float, default=600)
    parser.add_argument('--output')
    parser.add_argument('--exclude', default='')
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

    batch = 40
    failed = []
    no_cases = []
    lines = []
    counts = {'noticed': 0, 'unnoticed': 0, 'unreached': 0}
    with concurrent.futures.ThreadPoolExecutor(args.j) as pool:
        plain = {}
        for family in sorted(families):
            gtest_filter = family_filter(family, leave_out)
            if gtest_filter and args.exclude:
                gtest_filter += '-' + args.exclude
            program = os.path.join(args.build, programs[family.split('/')[0]])
            if gtest_filter is None:
                no_cases.append(family)
                continue
            plain[family] = (program, gtest_filter,
                             pool.submit(run_plain, program, gtest_filter, args.timeout))
        jobs = []
        for family, (program, gtest_filter, future) in sorted(plain.items()):
            passed, seconds = future.result()
            if not passed:
                failed.append(family)
                continue
            rs = families[family]
            for i in range(0, len(rs), batch):
                part = rs[i:i + batch]
                # A run of the cases is cut off at three times the plain run and five seconds.
                jobs.append((part, pool.submit(run_batch, program, gtest_filter,
                                               [r[0] for r in part], 3 * seconds + 5)))
        swept = 0
        for part, future in jobs:
            results = future.result()
            for r in part:
                swept += 1
                passed, runs = results[r[0]]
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
    print(f'{swept} routines swept: {counts["noticed"]} noticed, {counts["unnoticed"]} '
          f'unnoticed, {counts["unreached"]} unreached')
    if args.output:
        with open(args.output, 'w', encoding='utf-8') as f:
            f.write(''.join(line + '\n' for line in lines))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
