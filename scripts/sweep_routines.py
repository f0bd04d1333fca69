#!/usr/bin/env python3
"""Finds the registered routines whose tests do not notice them missing.

For every routine registered with M68K_ROUTINE or M68K_SHARED_ROUTINE(address, function), runs
the test cases of its family (the test folder that mirrors the routine's source folder:
tests/game/types/t048bf0 for game/types/t048bf0) with the routine cut to nothing:
VORLANE_DO_NOTHING_AT puts a do-nothing stand-in at its address, wherever the program runs the
routine by its address (a computed call, the object handler dispatch, an exception entry), and
VORLANE_CUT_NATIVE cuts its native function to an immediate return, so that the calls made by
its name (from another routine or from a case) do nothing too.

The native function is found from the registration's thunk: the test program, started with
VORLANE_LIST_ROUTINES=1, writes each registration's address and the distance of its thunk
from routine_cut_anchor; the thunk's symbol (nm) and its code (objdump) give the one function
it calls or jumps to, which is the registered function (a template instance like any other).
When that function is itself a thunk (its name ends in "_thunk", as `knockback_thunk<3>`) that
calls one function, the cut goes to that function, which the other routines call by name. A
thunk that calls no function of the registered name has the function inlined into it: such a
registration is cut at its address only and counted as inlined. A function declared
[[noreturn]] is cut at its address only too: its callers have no code after the call, so a
cut that returns would run on into whatever follows.

Each routine ends as one of (the columns of the list and of the final line):

    noticed    a case failed
    crashed    the program died by a signal, or ended without writing its result line
    timeout    the run lasted longer than its bound and was killed
    unnoticed  the cut routine ran and every case passed
    unreached  every case passed and the cut routine never ran: no case of its family reaches it
    short      every case passed, the stand-in at the address never ran, and the native cut had
               less room than the jump to the counter, so its runs by name are not counted
               (unreached or unnoticed, which the sweep cannot tell)
    bare       the routine is a bare return on the board too (its comment says "bare return"),
               so nothing can notice it missing; not swept

Crashed and timed-out runs name the case that was running. The final line gives the figures:
swept, noticed, crashed, timed out, unnoticed, unreached, bare returns, short cuts, cut by name
(the registrations whose native function was cut), inlined (no native function to cut) and
never return (cut at their address only).

The cut by name needs the function out of line: the sweep's own build (build/sweep, optimised
with -O1 and only the functions declared inline inlined) keeps it so. The script configures
and builds that build's test programs first (--no-build skips that; --build names another
build, in which more functions are inlined and cut only at their address). A program that
changes after its symbols were read (a rebuild under the sweep) would be cut at stale offsets:
the sweep checks its size and time before and after each run and stops with exit status 3.

First runs each family's cases once as they are; a family that fails so is left out. Then one
program runs the cases once for each of up to 40 routines (--gtest_repeat), the cut moving to
the next routine at each run; after a crash or a time-out the routines after it run in a new
program. Every run with a cut is bounded: it is killed when one routine's run lasts three
times the plain run and five seconds more (at most --timeout).

Usage: sweep_routines.py [--build DIR] [--no-build] [--family REGEX] [--routine ADDRESS]...
                         [-j N] [--timeout S] [--output FILE] [--exclude PATTERNS]
                         [--address-only] [--verbose]
       sweep_routines.py --self-check
--timeout limits the plain run of a family's cases (600 seconds). --family keeps the families
whose source folder matches (e.g. --family t048bf0); --routine keeps only the given addresses;
--exclude leaves out the cases of GoogleTest's negative patterns (e.g. 'Suite.Case:Other.*'),
to sweep as if they were not there; --address-only puts only the stand-in at the address and
cuts no native function; --verbose also lists the noticed routines and the cut of each, and
writes to stderr as each batch of routines is done. Prints one line per routine that is not
noticed (crashed, timeout, unnoticed, unreached, short), then the families left out and the
figures; --output writes the same lines to a file. Exits 0 when
the sweep ran, 1 when a family failed as it is or the build failed, 2 on a usage fault, 3 when
a program changed during the sweep. Runs at most 4 test programs at once (the machine is
shared). --self-check checks only the script's own reading of names, listings and outcomes
(CTest runs it) and exits 0 when all hold.
"""
import argparse
import bisect
import concurrent.futures
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import threading
import time

root = os.path.abspath(os.path.join(os.path.dirname(__file__), '..'))
source_folders = ['game', 'board']
# The test program of each top source folder, by its path under the build folder.
programs = {'game': 'tests/game_program/test_game', 'board': 'tests/test_board'}

registration = re.compile(
    r'^\s*M68K_(?:SHARED_)?ROUTINE\(\s*0x([0-9A-Fa-f]+)\s*,\s*(.+?)\)\s*;', re.M)
test_case = re.compile(r'^\s*(?:TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\(\s*(\w+)\s*,', re.M)
locked = re.compile(r'set\(VORLANE_LOCKED_SUITES_(\w+)\s+([^)]*)\)')
ran_line = re.compile(r'^vorlane: the do-nothing routine at ([0-9A-F]{6}) ran (\d+) times; '
                      r'(\d+) cases failed$')
listed_line = re.compile(r'^vorlane: routine ([0-9A-F]{6}) thunk (-?)([0-9A-F]+)$')
case_line = re.compile(r'^\[ RUN      \] (\S+)')
code_line = re.compile(r'^\s*([0-9a-f]+):\s+(?:bnd\s+|notrack\s+)*(call|j[a-z]+)q?\s+'
                       r'([0-9a-f]+)\b')
function_line = re.compile(r'^([0-9a-f]+) <(.*)>:$')

# The room a cut needs for its jump to the counter (jmp rel32).
jump_room = 5


class ProgramChanged(Exception):
    pass


stop = threading.Event() # set when a program changed: the other runs end early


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
                    line = text.count('\n', 0, m.start(1)) + 1
                    function = m.group(2).strip()
                    if function.startswith('(') and function.endswith(')'):
                        function = function[1:-1].strip()
                    found.append((int(m.group(1), 16), function, f'{rel}:{line}',
                                  os.path.dirname(rel)))
    return found


def base_name(text):
    """The last identifier of a function's name, without template arguments, parameters and
    qualifiers: 'knockback_thunk' for 'void (anonymous namespace)::knockback_thunk<0u>(M68kRegs&)'
    and for 'knockback_thunk<0>'."""
    text = re.sub(r'\s*\[clone [^\]]*\]', '', text.replace('(anonymous namespace)', ''))
    depth = 0
    kept = []
    for c in text:
        if c in '<(':
            depth += 1
        elif c in '>)':
            depth -= 1
        elif depth == 0:
            kept.append(c)
    words = re.findall(r'[A-Za-z_]\w*', ''.join(kept))
    return words[-1] if words else ''


def program_stamp(program):
    """What tells a rebuilt program apart: its size, time and inode."""
    s = os.stat(program)
    return s.st_size, s.st_mtime_ns, s.st_ino


changed = [] # the program that changed


def check_stamp(info):
    """Stops the sweep when the program is not the one whose symbols were read."""
    if program_stamp(info['program']) != info['stamp']:
        changed.append(info['program'])
        stop.set()
        raise ProgramChanged(info['program'])


class Program:
    """What the sweep reads from a test program before it runs it."""

    def __init__(self, program, native):
        self.program = program
        self.stamp = program_stamp(program)
        self.anchor = None
        self.starts = []    # sorted start addresses of the program's functions
        self.names = {}     # start address: demangled name
        self.ends = {}      # start address: the next function's start (or its own end)
        self.thunks = {}    # 68000 address: [thunk addresses] of its registrations
        self.targets = {}   # function start: [functions it calls or jumps to]
        if native:
            self.read_symbols()
            self.read_thunks()
            self.read_code()

    def info(self):
        return {'program': self.program, 'stamp': self.stamp}

    def read_symbols(self):
        try:
            out = subprocess.run(['nm', '--defined-only', '-C', '-n', '-S', self.program],
                                 capture_output=True, text=True, check=True).stdout
        except (OSError, subprocess.CalledProcessError):
            return
        sized = []
        for line in out.splitlines():
            parts = line.split(' ', 3)
            if len(parts) == 3: # no size
                parts = [parts[0], '0', parts[1], parts[2]]
            if len(parts) < 4 or parts[2] not in 'tTWi':
                continue
            address = int(parts[0], 16)
            if parts[3] == 'routine_cut_anchor':
                self.anchor = address
            self.names.setdefault(address, parts[3])
            sized.append((address, int(parts[1], 16)))
        self.starts = sorted(self.names)
        for address, size in sized:
            i = bisect.bisect_right(self.starts, address)
            self.ends[address] = self.starts[i] if i < len(self.starts) else address + size

    def read_thunks(self):
        if self.anchor is None:
            return
        env = clean_env()
        env['VORLANE_LIST_ROUTINES'] = '1'
        try:
            out = subprocess.run([self.program, '--gtest_filter=-*'], env=env, timeout=120,
                                 capture_output=True, text=True,
                                 cwd=os.path.dirname(self.program)).stdout
        except (OSError, subprocess.TimeoutExpired):
            return
        for line in out.splitlines():
            m = listed_line.match(line)
            if m:
                distance = int(m.group(3), 16) * (-1 if m.group(2) else 1)
                self.thunks.setdefault(int(m.group(1), 16), []).append(self.anchor + distance)

    def read_code(self):
        """The calls and jumps out of each thunk and of each function named as a thunk."""
        wanted = {t for ts in self.thunks.values() for t in ts}
        wanted |= {a for a, n in self.names.items() if base_name(n).endswith('_thunk')}
        if not wanted:
            return
        p = subprocess.Popen(['objdump', '-d', '--no-show-raw-insn', '-j', '.text',
                              self.program], stdout=subprocess.PIPE, text=True,
                             errors='replace')
        current = None
        for line in p.stdout:
            m = function_line.match(line)
            if m:
                start = int(m.group(1), 16)
                current = start if start in wanted else None
                if current is not None:
                    self.targets[current] = []
                continue
            if current is None:
                continue
            m = code_line.match(line)
            if m:
                target = int(m.group(3), 16)
                end = self.ends.get(current, current)
                if not current <= target < end and target not in self.targets[current]:
                    self.targets[current].append(target)
        p.wait()

    def cut_of(self, address, function, noreturn=()):
        """(VORLANE_CUT_NATIVE entry, how: 'name', 'short', 'inlined', 'noreturn' or 'none',
        the cut function's name) of the registration of `function` at `address`. A function
        that never returns (named in `noreturn`) is cut at its address only."""
        thunks = self.thunks.get(address, [])
        if self.anchor is None or not thunks:
            return '-', 'none', ''
        wanted = base_name(function)
        if wanted in noreturn:
            return '-', 'noreturn', ''
        chosen = None
        for thunk in thunks:
            targets = [t for t in self.targets.get(thunk, []) if t in self.names]
            named = [t for t in targets if base_name(self.names[t]) == wanted]
            if len(named) == 1:
                chosen = named[0]
                break
        if chosen is None:
            return '-', 'inlined', ''
        # A thunk of the routine's own (`knockback_thunk<3>`) that calls one function: the
        # routine the other routines call by name.
        if base_name(self.names[chosen]).endswith('_thunk'):
            inner = [t for t in self.targets.get(chosen, []) if t in self.names]
            if len(inner) == 1:
                if base_name(self.names[inner[0]]) in noreturn:
                    return '-', 'noreturn', ''
                chosen = inner[0]
        room = self.ends.get(chosen, chosen) - chosen
        distance = chosen - self.anchor
        entry = f'{"-" if distance < 0 else ""}{abs(distance):X}/{room:X}'
        return entry, 'name' if room >= jump_room else 'short', self.names[chosen]


bare_mark = re.compile(r'\bbare return\b')
noreturn_mark = re.compile(r'\[\[noreturn\]\]\s*(?:static\s+|inline\s+)*[\w:<>]+\s+(\w+)\s*\(')


def noreturn_functions():
    """The names of the functions declared [[noreturn]] in the source folders: a caller
    emits no code after its call to one, so a cut that returns would run on into whatever
    follows."""
    names = set()
    for folder in source_folders:
        for top, dirs, files in os.walk(os.path.join(root, folder)):
            for name in files:
                if name.endswith(('.cpp', '.h')):
                    text = open(os.path.join(top, name), encoding='utf-8').read()
                    names.update(noreturn_mark.findall(text))
    return names


def is_bare(name, source):
    """Whether the comment directly above the definition of `name` in `source` says the
    routine is a bare return on the board."""
    base = re.escape(base_name(name))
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
        configure.append('-DCMAKE_C_COMPILER_LAUNCHER=ccache')
    if subprocess.run(configure, stdout=subprocess.DEVNULL).returncode != 0:
        return False
    return subprocess.run(['cmake', '--build', build, '-j', '3', '--target', 'test_game',
                           'test_board'], stdout=subprocess.DEVNULL).returncode == 0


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


def clean_env():
    env = dict(os.environ)
    for name in ('GTEST_TOTAL_SHARDS', 'GTEST_SHARD_INDEX', 'VORLANE_DO_NOTHING_AT',
                 'VORLANE_CUT_NATIVE', 'VORLANE_LIST_ROUTINES'):
        env.pop(name, None)
    return env


def kill_group(p):
    """Ends the program and whatever it started."""
    try:
        os.killpg(p.pid, signal.SIGKILL)
    except OSError:
        pass


def run_plain(info, gtest_filter, timeout):
    """(passed, seconds) of one run of the family's cases as they are."""
    if stop.is_set():
        return False, 0
    check_stamp(info)
    program = info['program']
    start = time.monotonic()
    p = subprocess.Popen([program, f'--gtest_filter={gtest_filter}', '--gtest_brief=1'],
                         env=clean_env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                         cwd=os.path.dirname(program), start_new_session=True)
    try:
        p.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        kill_group(p)
        p.wait()
        return False, timeout
    check_stamp(info)
    return p.returncode == 0, time.monotonic() - start


def run_batch(info, gtest_filter, addresses, cuts, seconds):
    """{address: (outcome, stand-in runs, case)} of the family's cases run once per address in
    one program (--gtest_repeat), each run with the stand-in at its address. The outcome is
    'passed', 'noticed', 'crashed' or 'timeout'; the case is the one that ran when a run
    crashed or timed out. A run that takes longer than `seconds` is killed; the addresses after
    a crash or a time-out run in a new program."""
    program = info['program']
    results = {}
    while addresses and not stop.is_set():
        check_stamp(info)
        env = clean_env()
        env['VORLANE_DO_NOTHING_AT'] = ','.join(f'{a:06X}' for a in addresses)
        env['VORLANE_CUT_NATIVE'] = ','.join(cuts[:len(addresses)])
        args = [program, f'--gtest_filter={gtest_filter}', f'--gtest_repeat={len(addresses)}']
        p = subprocess.Popen(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             cwd=os.path.dirname(program), start_new_session=True)
        done = 0
        buffered = b''
        case = ''
        timed_out = False
        deadline = time.monotonic() + seconds
        try:
            while done < len(addresses):
                left = deadline - time.monotonic()
                if left <= 0 or stop.is_set(): # this address's run hangs
                    timed_out = True
                    break
                ready, _, _ = select.select([p.stdout], [], [], left)
                if not ready:
                    continue
                chunk = os.read(p.stdout.fileno(), 65536)
                if not chunk: # the program ended
                    break
                buffered += chunk
                lines = buffered.split(b'\n')
                buffered = lines.pop()
                for line in lines:
                    text = line.decode('utf-8', 'replace')
                    m = case_line.match(text)
                    if m:
                        case = m.group(1)
                        continue
                    m = ran_line.match(text)
                    if m and done < len(addresses):
                        outcome = 'passed' if int(m.group(3)) == 0 else 'noticed'
                        results[addresses[done]] = (outcome, int(m.group(2)), '')
                        done += 1
                        case = ''
                        deadline = time.monotonic() + seconds
        finally:
            kill_group(p)
            p.wait()
            p.stdout.close()
        check_stamp(info)
        if done < len(addresses):
            if stop.is_set():
                break
            outcome = 'timeout' if timed_out else 'crashed'
            results[addresses[done]] = (outcome, None, case)
            done += 1
        addresses = addresses[done:]
        cuts = cuts[done:]
    return results


def final_outcome(outcome, runs, how):
    """The column of a routine from its run's outcome, the cut routine's runs and how its
    native function was cut."""
    if outcome != 'passed':
        return outcome
    if runs:
        return 'unnoticed'
    return 'short' if how == 'short' else 'unreached'


def self_check():
    """Checks the script's own reading of names, listings and outcomes; 0 when all hold."""
    faults = []

    def expect(what, got, wanted):
        if got != wanted:
            faults.append(f'{what}: {got!r}, expected {wanted!r}')

    for text, wanted in [
            ('void (anonymous namespace)::knockback_thunk<0u>(M68kRegs&)', 'knockback_thunk'),
            ('knockback_thunk<0>', 'knockback_thunk'),
            ('void (anonymous namespace)::end_body_step<(unsigned short)32800, (unsigned short)'
             '320, false>(M68kRegs&)', 'end_body_step'),
            ('end_body_step<0x8020, 0x140, false>', 'end_body_step'),
            ('stage_object::publish_partner<stage_object::published_object_a>',
             'publish_partner'),
            ('players::pick_pull_point_b(unsigned int, unsigned int&, unsigned int&)',
             'pick_pull_point_b'),
            ('turn_step(unsigned int) [clone .constprop.0]', 'turn_step'),
            ('void m68k_thunk<&(game_reset_entry())>(M68kRegs&)', 'm68k_thunk')]:
        expect(f'base_name({text})', base_name(text), wanted)
    text = ('M68K_ROUTINE(0x05DDA4, (turn<0x00, 0x10>));\n'
            '    M68K_SHARED_ROUTINE(0x00165E, set_draw_key_from_y_thunk);\n')
    expect('registrations', [(m.group(1), m.group(2)) for m in registration.finditer(text)],
           [('05DDA4', '(turn<0x00, 0x10>)'), ('00165E', 'set_draw_key_from_y_thunk')])
    expect('[[noreturn]]', noreturn_mark.findall('[[noreturn]] void halt_on_exception() {\n'
                                                 '[[noreturn]] void run_round_loop(M68kRegs& r);'),
           ['halt_on_exception', 'run_round_loop'])
    m = listed_line.match('vorlane: routine 048BF0 thunk -1A2B40')
    expect('listed thunk', m and m.groups(), ('048BF0', '-', '1A2B40'))
    m = code_line.match('  4011d6:\tjmp    401130 <_Z3foov>')
    expect('jump', m and (m.group(2), m.group(3)), ('jmp', '401130'))
    m = code_line.match('  4011d6:\tcall   *%rax')
    expect('computed call', m, None)
    m = ran_line.match('vorlane: the do-nothing routine at 048BF0 ran 12 times; 1 cases failed')
    expect('result line', m and m.groups(), ('048BF0', '12', '1'))
    for given, wanted in [(('noticed', 3, 'name'), 'noticed'), (('crashed', None, 'name'),
                                                                 'crashed'),
                          (('timeout', None, 'name'), 'timeout'),
                          (('passed', 2, 'name'), 'unnoticed'),
                          (('passed', 2, 'short'), 'unnoticed'),
                          (('passed', 0, 'name'), 'unreached'),
                          (('passed', 0, 'short'), 'short'),
                          (('passed', 0, 'noreturn'), 'unreached')]:
        expect(f'final_outcome{given}', final_outcome(*given), wanted)
    for fault in faults:
        print(f'sweep_routines: {fault}', file=sys.stderr)
    print(f'sweep_routines: self check: {len(faults)} faults')
    return 1 if faults else 0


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
    parser.add_argument('--verbose', action='store_true')
    parser.add_argument('--self-check', action='store_true')
    args = parser.parse_args()
    if args.self_check:
        return self_check()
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
    noreturn = noreturn_functions()
    families = {}
    for r in chosen:
        families.setdefault(r[3], []).append(r)

    batch = 40
    failed = []
    no_cases = []
    lines = []
    counts = dict.fromkeys(['noticed', 'crashed', 'timeout', 'unnoticed', 'unreached', 'short'],
                           0)
    how_counts = dict.fromkeys(['name', 'short', 'inlined', 'noreturn', 'none'], 0)
    readings = {}
    try:
        with concurrent.futures.ThreadPoolExecutor(args.j) as pool:
            plain = {}
            for family in sorted(families):
                gtest_filter = family_filter(family, leave_out)
                if gtest_filter is None:
                    no_cases.append(family)
                    continue
                if args.exclude:
                    gtest_filter += '-' + args.exclude
                program = os.path.join(args.build, programs[family.split('/')[0]])
                if program not in readings:
                    if not os.path.exists(program):
                        print(f'sweep_routines: there is no {program}', file=sys.stderr)
                        return 1
                    readings[program] = Program(program, args.native)
                info = readings[program].info()
                plain[family] = (program, gtest_filter,
                                 pool.submit(run_plain, info, gtest_filter, args.timeout))
            jobs = []
            for family, (program, gtest_filter, future) in sorted(plain.items()):
                passed, seconds = future.result()
                if stop.is_set():
                    raise ProgramChanged(changed[0])
                if not passed:
                    failed.append(family)
                    continue
                reading = readings[program]
                rs = families[family]
                for i in range(0, len(rs), batch):
                    part = rs[i:i + batch]
                    made = [reading.cut_of(r[0], r[1], noreturn) for r in part]
                    for _, how, _ in made:
                        how_counts[how] += 1
                    cuts = [c[0] for c in made]
                    # A routine's run of the cases is cut off at three times the plain run and
                    # five seconds.
                    bound = min(3 * seconds + 5, args.timeout)
                    job = pool.submit(run_batch, reading.info(), gtest_filter,
                                      [r[0] for r in part], cuts, bound)
                    if args.verbose:
                        job.add_done_callback(
                            lambda _, f=family, n=len(part): print(
                                f'sweep_routines: {f}: {n} routines swept', file=sys.stderr,
                                flush=True))
                    jobs.append((part, made, job))
            swept = 0
            for part, made, future in jobs:
                results = future.result()
                if stop.is_set(): # another run found its program changed
                    raise ProgramChanged(changed[0])
                for r, (_, how, cut_name) in zip(part, made):
                    swept += 1
                    outcome, runs, case = results[r[0]]
                    outcome = final_outcome(outcome, runs, how)
                    counts[outcome] += 1
                    if outcome == 'noticed' and not args.verbose:
                        continue
                    if outcome in ('crashed', 'timeout'):
                        detail = f'in {case}' if case else 'before its first case'
                    elif outcome == 'noticed':
                        detail = f'ran {runs} times'
                    elif runs:
                        detail = f'ran {runs} times'
                    else:
                        detail = 'never ran'
                    cut = f'; cut {cut_name}' if args.verbose and cut_name else ''
                    lines.append(f'{r[0]:06X} {outcome:9} {r[1]} ({r[2]}; {detail}{cut})')
    except ProgramChanged as e:
        stop.set()
        print(f'sweep_routines: {e} changed after its symbols were read (rebuilt during the '
              'sweep?); sweep again once it is built', file=sys.stderr)
        return 3

    for line in lines:
        print(line)
    for family in no_cases:
        print(f'{family}: no test folder with cases; its routines are not swept')
    for family in failed:
        print(f'{family}: its cases fail as they are; its routines are not swept')
    print(f'{swept} swept: {counts["noticed"]} noticed, {counts["crashed"]} crashed, '
          f'{counts["timeout"]} timed out, {counts["unnoticed"]} unnoticed, '
          f'{counts["unreached"]} unreached, {len(bare)} bare returns, '
          f'{counts["short"]} short cuts, {how_counts["name"] + how_counts["short"]} cut by name '
          f'({how_counts["short"]} with less room than the jump), '
          f'{how_counts["inlined"]} inlined, {how_counts["noreturn"]} never return (cut at '
          'their address only)')
    if args.output:
        with open(args.output, 'w', encoding='utf-8') as f:
            f.write(''.join(line + '\n' for line in lines))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
