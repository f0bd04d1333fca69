#!/usr/bin/env python3
"""Finds the registered routines whose tests do not notice them missing.

For every routine registered with M68K_ROUTINE(address, function), runs the test cases of its
family (the test folder that mirrors the routine's source folder: tests/game/types/t048bf0 for
game/types/t048bf0) with the routine cut to nothing: VORLANE_DO_NOTHING_AT puts a do-nothing
stand-in at its address, wherever the program runs the routine by its address (a computed call,
the object handler dispatch, an exception entry), and VORLANE_CUT_NATIVE cuts its native
function to an immediate return, so that the calls made by its name (from another routine or
from a case) do nothing too. Each routine ends as one of:

    noticed    a case failed, the program crashed or it ran out of time
    unnoticed  the cut routine ran and every case passed
    unreached  every case passed and the cut routine never ran: no case of its family reaches it
    bare       the routine is a bare return on the board too (its comment says "bare return"),
               so nothing can notice it missing; not swept

The cut by name needs the function out of line: the sweep's own build (build/sweep, optimised
with -O1 and only the functions declared inline inlined) keeps it so. The script configures
and builds that build's test programs first (--no-build skips that; --build names another
build, in which a function inlined everywhere is cut only at its address).

First runs each family's cases once as they are; a family that fails so is left out. Then one
program runs the cases once for each of up to 40 routines (--gtest_repeat), the cut moving to
the next routine at each run; a crash or a hang counts as noticed for the routine it happened
with, and the routines after it run in a new program.

Usage: sweep_routines.py [--build DIR] [--no-build] [--family REGEX] [--routine ADDRESS]...
                         [-j N] [--timeout S] [--output FILE] [--exclude PATTERNS]
                         [--address-only]
--timeout limits the plain run of a family's cases (600 seconds); a run with a cut routine is
cut off when it lasts three times the plain run and five seconds more, and counts as noticed.
--family keeps the families whose source folder matches (e.g. --family t048bf0); --routine
keeps only the given addresses; --exclude leaves out the cases of GoogleTest's negative
patterns (e.g. 'Suite.Case:Other.*'), to sweep as if they were not there; --address-only puts
only the stand-in at the address and cuts no native function. Prints one line per routine that
no case notices and the figures; --output writes the same list to a file. Exits 0 when the
sweep ran, 1 when a family failed as it is or the build failed, 2 on a usage fault. Runs at
most 4 test programs at once (the machine is shared).
"""
import argparse
import bisect
import concurrent.futures
import os
import re
import select
import shutil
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


def function_name(text):
    """The name part of a demangled function (before its parameter list), without a return
    type and without '(anonymous namespace)::'."""
    text = text.replace('(anonymous namespace)::', '')
    depth = 0
    for i, c in enumerate(text):
        if c == '<':
            depth += 1
        elif c == '>':
            depth -= 1
        elif c == '(' and depth == 0:
            text = text[:i]
            break
    depth = 0
    start = 0
    for i, c in enumerate(text):
        if c == '<':
            depth += 1
        elif c == '>':
            depth -= 1
        elif c == ' ' and depth == 0:
            start = i + 1 # a template's return type comes first
    return text[start:]


def native_functions(program):
    """{name: [(address, room)]} of the program's functions (the name without its parameters,
    return type and anonymous namespace), the address of routine_cut_anchor, and the program
    (for source_files); ({}, None, program) when nm cannot read it."""
    try:
        out = subprocess.run(['nm', '--defined-only', '-C', '-n', '-S', program],
                             capture_output=True, text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return {}, None, program
    symbols = []
    anchor = None
    for line in out.splitlines():
        parts = line.split(' ', 3)
        if len(parts) < 4 or parts[2] not in 'tTW':
            continue
        address = int(parts[0], 16)
        if parts[3] == 'routine_cut_anchor':
            anchor = address
        symbols.append((address, int(parts[1], 16), function_name(parts[3])))
    starts = sorted({s[0] for s in symbols})
    found = {}
    for address, size, name in symbols:
        if size == 0:
            continue
        i = bisect.bisect_right(starts, address)
        room = (starts[i] - address) if i < len(starts) else size
        found.setdefault(name.replace(' ', ''), []).append((address, room))
    return found, anchor, program


def source_files(program, addresses):
    """{address: source file of the function that holds it} (the outermost of an inlined
    chain), read from the line tables."""
    if not addresses:
        return {}
    try:
        out = subprocess.run(['addr2line', '-a', '-i', '-e', program] +
                             [f'{a:x}' for a in addresses],
                             capture_output=True, text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return {}
    files = {}
    current = None
    for line in out.splitlines():
        if line.startswith('0x'):
            current = int(line, 16)
        elif current is not None:
            files[current] = line.split(':')[0] # the last line wins
    return files


def native_cuts(natives, registrations):
    """The VORLANE_CUT_NATIVE entry of each (name, source file) registration: '-' when the
    program has no one function of its name (inlined everywhere, or several of that name of
    which none is defined in the registration's file)."""
    functions, anchor, program = natives
    if anchor is None:
        return ['-'] * len(registrations)
    def places_of(name):
        places = list(functions.get(name, []))
        for full, more in functions.items():
            if full.endswith('::' + name):
                places.extend(more)
        return places

    candidates = []
    for name, _ in registrations:
        name = name.strip().replace(' ', '')
        # A registered thunk (`test_player_1_thunk`) wraps the routine of its name without
        # "_thunk", which other routines call by that name: the cut goes there.
        wrapped = places_of(name[:-len('_thunk')]) if name.endswith('_thunk') else []
        candidates.append(wrapped or places_of(name))
    files = source_files(program, sorted({p[0] for c in candidates if len(c) > 1 for p in c}))
    cuts = []
    for (_, source), places in zip(registrations, candidates):
        if len(places) > 1:
            places = [p for p in places
                      if os.path.normpath(files.get(p[0], '')).endswith(os.sep + source)]
        if len(places) != 1:
            cuts.append('-')
            continue
        address, room = places[0]
        distance = address - anchor
        cuts.append(f'{"-" if distance < 0 else ""}{abs(distance):X}/{room:X}')
    return cuts


bare_mark = re.compile(r'\bbare return\b')


def is_bare(name, source):
    """Whether the comment directly above the definition of `name` in `source` says the
    routine is a bare return on the board."""
    base = re.escape(name.split('<')[0].split('::')[-1].strip())
    text = open(os.path.join(root, source), encoding='utf-8').read().split('\n')
    definition = re.compile(r'^(?:template\s*<.*>\s*)?(?:static\s+|inline\s+)*[\w:<>]+\s+'
                            + base + r'\s*\(')
    for i, line in enumerate(text):
        if not definition.match(line):
            continue
        j = i - 1
        comment = []
        while j >= 0 and (text[j].lstrip().startswith('//') or
                          text[j].lstrip().startswith('template')):
            comment.append(text[j])
            j -= 1
        if bare_mark.search(' '.join(comment)):
            return True
    return False


def build_programs(build):
    """Configures the sweep's build and builds its two test programs; False when that fails."""
    flags = ('-O1 -fno-inline-functions-called-once -fno-inline-small-functions '
             '-fno-early-inlining -g1 -DNDEBUG')
    configure = ['cmake', '-S', root, '-B', build, '-G', 'Ninja',
                 '-DCMAKE_BUILD_TYPE=RelWithDebInfo', '-DVORLANE_BENCH=OFF',
                 f'-DCMAKE_CXX_FLAGS_RELWITHDEBINFO={flags}']
    if shutil.which('ccache'): # builds of several checkouts share their objects
        configure.append('-DCMAKE_CXX_COMPILER_LAUNCHER=ccache')
    if subprocess.run(configure, stdout=subprocess.DEVNULL).returncode != 0:
        return False
    return subprocess.run(['cmake', '--build', build, '--target', 'test_game', 'test_board'],
                          stdout=subprocess.DEVNULL).returncode == 0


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
    env.pop('VORLANE_CUT_NATIVE', None)
    return env


def run_batch(program, gtest_filter, addresses, cuts, seconds):
    """{address: (passed, stand-in runs)} of the family's cases run once per address in one
    program (--gtest_repeat), each run with the stand-in at its address. A run that crashes, or
    that takes longer than `seconds`, counts as noticed; the addresses after it run in a new
    program."""
    results = {}
    while addresses:
        env = clean_env()
        env['VORLANE_DO_NOTHING_AT'] = ','.join(f'{a:06X}' for a in addresses)
        env['VORLANE_CUT_NATIVE'] = ','.join(cuts[:len(addresses)])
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
        cuts = cuts[done:]
    return results


def main():
    parser = argparse.ArgumentParser(add_help=True)
    parser.add_argument('--build')
    parser.add_argument('--no-build', action='store_true')
    parser.add_argument('--family', default='')
    parser.add_argument('--routine', action='append', default=[])
    parser.add_argument('-j', type=int, default=4)
    parser.add_argument('--timeout', type=float, default=600)
    parser.add_argument('--output')
    parser.add_argument('--exclude', default='')
    parser.add_argument('--address-only', dest='native', action='store_false')
    args = parser.parse_args()
    if not 1 <= args.j <= 4:
        print('sweep_routines: -j takes 1 to 4', file=sys.stderr)
        return 2
    try:
        keep = {int(a, 16) for a in args.routine}
    except ValueError:
        print('sweep_routines: --routine takes hex addresses', file=sys.stderr)
        return 2

    if args.build is None:
        args.build = os.path.join(root, 'build', 'sweep')
        if not args.no_build and not build_programs(args.build):
            print('sweep_routines: the sweep build failed', file=sys.stderr)
            return 1

    chosen = [r for r in routines()
              if re.search(args.family, r[3]) and (not keep or r[0] in keep)]
    bare = [r for r in chosen if is_bare(r[1], r[2].rsplit(':', 1)[0])]
    chosen = [r for r in chosen if r not in bare]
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
        natives = {}
        for program, _, _ in plain.values():
            if program not in natives:
                natives[program] = (native_functions(program) if args.native
                                     else ({}, None, program))
        jobs = []
        cut_names = 0
        for family, (program, gtest_filter, future) in sorted(plain.items()):
            passed, seconds = future.result()
            if not passed:
                failed.append(family)
                continue
            rs = families[family]
            for i in range(0, len(rs), batch):
                part = rs[i:i + batch]
                cuts = native_cuts(natives[program],
                                   [(r[1], r[2].rsplit(':', 1)[0]) for r in part])
                cut_names += sum(c != '-' for c in cuts)
                # A run of the cases is cut off at three times the plain run and five seconds.
                jobs.append((part, pool.submit(run_batch, program, gtest_filter,
                                               [r[0] for r in part], cuts, 3 * seconds + 5)))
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
          f'unnoticed, {counts["unreached"]} unreached; {cut_names} cut also by their name; '
          f'{len(bare)} bare returns not swept')
    if args.output:
        with open(args.output, 'w', encoding='utf-8') as f:
            f.write(''.join(line + '\n' for line in lines))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
