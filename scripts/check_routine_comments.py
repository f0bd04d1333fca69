#!/usr/bin/env python3
"""Checks how the translated routines carry their 68000 addresses.

Every function registered with M68K_ROUTINE(address, function) is defined under a leading
comment whose first line starts with its address:

    // 0x026D14: what the routine does
    void object_026D14_update(uint32_t& a0) {

A function registered at several addresses names at least one of them there; the others are
on its registration lines. Template instances are found through their registration lines, and
thunks (functions named *_thunk) through the function they call. Addresses in comments are
written 0x with upper-case digits, and a definition line carries no trailing address comment.
No line of a routine's comment (registered or not) is only an address, with or without a mark
after it (`// 0x026D14.`): the comment says what the routine does.

A registration names a function defined in the registering file. A family of game/types
includes another family only through its public header <folder>.h, each test file of
tests/game/types/<folder> is named after a source of game/types/<folder> or after the stem
that several of them share, and game/types/README.md lists every folder, the handlers each
registers and the span of its registrations.

Usage: check_routine_comments.py [tree] [--fix]. Prints one line per fault and a summary;
exits 1 when there is a fault. --fix writes the address line itself where it can: it moves a
trailing address comment up, puts the addresses in front of an existing leading comment, and
leaves "<what it does>" to be written where the routine had no comment.
"""
import os
import re
import sys
from check_root import read_arguments

folders = ['game', 'board']


# The tree is the first argument unless that is --fix (then the folder above this script).
root, options = read_arguments('check_routine_comments.py', sys.argv[1:], ("game",),
                               flags=('--fix',),
                               default_root=os.path.join(os.path.dirname(__file__), '..'))
root = os.path.abspath(root)

# M68K_ROUTINE, and M68K_SHARED_ROUTINE for the services every computed call reaches.
register_macro = r'M68K_(?:SHARED_)?ROUTINE\('
registration = re.compile(r'^\s*' + register_macro + r'\s*(0x[0-9A-Fa-f]+)\s*,\s*(.+?)\)\s*;',
                          re.M)
lower_address = re.compile(r'//.*\b0x[0-9A-Fa-f]*[a-f][0-9A-Fa-f]*\b')
address_in = re.compile(r'0x([0-9A-F]{4,6})\b')


def sources():
    for folder in folders:
        for top, dirs, files in os.walk(os.path.join(root, folder)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(('.cpp', '.h')):
                    path = os.path.join(top, name)
                    yield os.path.relpath(path, root), open(path, encoding='utf-8').read()


def canonical(address):
    return '0x%06X' % int(address, 16)


texts = dict(sources())
faults = []
registered = {}  # function -> list of (address, registering file)
for path, text in texts.items():
    for m in registration.finditer(text):
        function = m.group(2).strip()
        registered.setdefault(function, []).append((canonical(m.group(1)), path))

# Definitions: a line that starts (after indentation) with a return type and a function's
# name, whose parameter list is followed by an opening brace. Indexed once by name.
definition = re.compile(r'^[ \t]*(?:\[\[noreturn\]\] )?(?:static |inline |constexpr )*'
                        r'[\w:<>]+[ \t]*[&*]?[ \t]+(?:\w+::)*(\w+)\(', re.M)
index = {}
for path, text in texts.items():
    for m in definition.finditer(text):
        tail = text[m.end():m.end() + 2000]
        depth = 1
        i = 0
        while i < len(tail) and depth:
            depth += {'(': 1, ')': -1}.get(tail[i], 0)
            i += 1
        after = tail[i:i + 40].lstrip()
        if after.startswith('{') or after.startswith('const {'):
            index.setdefault(m.group(1), []).append((path, text.count('\n', 0, m.start())))


def definition_of(function, where):
    """The definition a registration in file `where` names: in its own file, else in its
    folder, else the only one in the tree."""
    found = index.get(function.split('::')[-1], [])
    for near in (lambda p: p == where,
                 lambda p: os.path.dirname(p) == os.path.dirname(where),
                 lambda p: True):
        places = [f for f in found if near(f[0])]
        if len(places) == 1:
            return places[0]
        if len(places) > 1:
            return None
    return None


def leading_comment(path, line):
    lines = texts[path].split('\n')
    comment = []
    i = line - 1
    while i >= 0 and lines[i].strip().startswith('template'):
        i -= 1
    while i >= 0 and lines[i].strip().startswith('//'):
        comment.insert(0, lines[i].strip())
        i -= 1
    return comment, lines[line]


routines = {}  # (path, line) -> (function, [(address, registering file)])
for function, places in sorted(registered.items()):
    if '<' in function or function.endswith('_thunk'):
        continue
    for address, where in places:
        place = definition_of(function, where)
        if place is None:
            faults.append('%s: registered at %s in %s, but its definition was not found'
                          % (function, address, where))
            continue
        if place[0] != where:
            faults.append('%s: registered at %s in %s, but defined in %s'
                          % (function, address, where, place[0]))
        routines.setdefault(place, (function, []))[1].append((address, where))

missing = []
for (path, line), (function, places) in sorted(routines.items()):
    addresses = sorted({a for a, _ in places})
    comment, first = leading_comment(path, line)
    if re.search(r'\{\s*//\s*0x', first):
        faults.append('%s:%d: %s carries its address after the definition line'
                      % (path, line + 1, function))
    if not (comment and any(comment[0].startswith('// ' + a) for a in addresses)):
        missing.append((function, addresses[0], path, line + 1))
        continue
    named = set('0x' + d for d in address_in.findall(' '.join(comment)))
    for a, where in places:
        if a not in named and where != path:
            faults.append('%s:%d: %s is registered at %s in %s, which its comment does not name'
                          % (path, line + 1, function, a, where))

# A routine comment says what the routine does: no line of it is only addresses, with or
# without a closing mark (`// 0x0343EA`, `// 0x0343EA.`), except a list of them that ends in
# ':' with the text on the lines below. Every definition under a comment that leads with an
# address is a routine, registered or called directly.
address_only = re.compile(r'^//\s*0x[0-9A-Fa-f]{4,6}'
                          r'(?:(?:[,;]\s*|\s+and\s+|\s+)0x[0-9A-Fa-f]{4,6})*'
                          r'\s*([.:;,]?)\s*$')
definitions = sorted((path, line, name) for name, places in index.items()
                     for path, line in places)
for path, line, name in definitions:
    lines = texts[path].split('\n')
    end = line
    while end > 0 and lines[end - 1].strip().startswith('template'):
        end -= 1
    start = end
    while start > 0 and lines[start - 1].strip().startswith('//'):
        start -= 1
    comment = [text.strip() for text in lines[start:end]]
    if not (comment and re.match(r'//\s*0x[0-9A-Fa-f]{4,6}\b', comment[0])):
        continue
    for k, text in enumerate(comment):
        m = address_only.match(text)
        if m and not (m.group(1) == ':' and k + 1 < len(comment)):
            faults.append('%s:%d: a line of the comment of %s is only an address: say what the '
                          'routine does' % (path, start + k + 1, name))


def address_list(places, path):
    addresses = sorted({a for a, _ in places})
    if len(addresses) <= 3:
        return addresses
    elsewhere = sorted({a for a, where in places if where != path} - {addresses[0]})
    return [addresses[0]] + elsewhere


if options['--fix']:
    edits = {}  # path -> list of (line, addresses)
    for (path, line), (function, places) in routines.items():
        comment, first = leading_comment(path, line)
        if comment and any(comment[0].startswith('// ' + a) for a, _ in places):
            continue
        edits.setdefault(path, []).append((line, address_list(places, path)))
    for path, items in edits.items():
        lines = texts[path].split('\n')
        for line, addresses in sorted(items, reverse=True):
            head = ', '.join(addresses)
            trailing = re.search(r'\{\s*//\s*(0x[0-9A-Fa-f]{4,6}(?:(?:,| and) 0x[0-9A-Fa-f]{4,6})*)'
                                 r'(?::\s*|\s+|$)(.*)$', lines[line])
            said = ''
            if trailing:
                lines[line] = lines[line][:trailing.start()].rstrip() + ' {'
                said = trailing.group(2).strip()
                named = ['0x' + d.upper()
                         for d in re.findall(r'0x([0-9A-Fa-f]+)', trailing.group(1))]
                for a in named:
                    if a not in addresses:
                        addresses.append(a)
                head = ', '.join(addresses)
            indent = re.match(r'[ \t]*', lines[line]).group(0)
            top = line
            while top > 0 and lines[top - 1].strip().startswith('template'):
                top -= 1
            if top > 0 and lines[top - 1].strip().startswith('//'):
                start = top - 1
                while start > 0 and lines[start - 1].strip().startswith('//'):
                    start -= 1
                text = lines[start].strip()[2:].strip()
                lines[start] = '%s// %s: %s' % (indent, head, text)
                if said:
                    lines.insert(top, '%s// %s' % (indent, said))
            else:
                lines.insert(top, '%s// %s: %s' % (indent, head, said or '<what it does>'))
        open(os.path.join(root, path), 'w', encoding='utf-8').write('\n'.join(lines))
    print('address lines written in %d files' % len(edits))
    sys.exit(0)

for path, text in texts.items():
    if '<what it does>' in text:
        faults.append('%s: %d routines still need "<what it does>" written'
                      % (path, text.count('<what it does>')))
    for number, line in enumerate(text.split('\n'), 1):
        if lower_address.search(line) and not line.lstrip().startswith('#'):
            faults.append('%s:%d: an address in a comment has lower-case digits' % (path, number))

# The family index lists every folder of game/types, the handlers each registers and the span
# of its routine addresses.
types = os.path.join(root, 'game', 'types')
if os.path.isdir(types):
    dispatch = texts.get(os.path.join('game', 'objects', 'runners_dispatch.cpp'), '')
    table = re.search(r'object_handler_addresses\[\] = \{(.*?)\};', dispatch, re.S)
    handlers = ({int(a, 16) for a in re.findall(r'0x[0-9A-F]{6}', table.group(1))}
                if table else set())
    readme_path = os.path.join(types, 'README.md')
    readme = open(readme_path, encoding='utf-8').read() if os.path.exists(readme_path) else ''
    sections = dict(re.findall(r'^## (t[0-9a-f]{6})\n(.*?)(?=^## |\Z)', readme, re.M | re.S))
    for folder in sorted(os.listdir(types)):
        if not os.path.isdir(os.path.join(types, folder)):
            continue
        where = os.path.join('game', 'types', folder)
        registered_here = sorted({int(a, 16) for path, text in texts.items()
                                  if os.path.dirname(path) == where
                                  for a in re.findall(register_macro + r'\s*(0x[0-9A-Fa-f]+)',
                                                      text)})
        if folder not in sections:
            faults.append('game/types/README.md: no section for the folder %s' % folder)
            continue
        handlers_part = sections[folder].split('- Routines')[0].split('- Handlers')[-1]
        listed = {int(a, 16) for a in re.findall(r'0x([0-9A-F]{6})', handlers_part)}
        own = {a for a in registered_here if a in handlers}
        for a in sorted(own - listed):
            faults.append('game/types/README.md: %s registers the handler 0x%06X, not listed'
                          % (folder, a))
        for a in sorted(listed - own):
            faults.append('game/types/README.md: %s lists the handler 0x%06X, '
                          'which it does not register'
                          % (folder, a))
        span = ('- Routines: 0x%06X to 0x%06X' % (registered_here[0], registered_here[-1])
                if registered_here else '')
        if span and span not in sections[folder]:
            faults.append('game/types/README.md: %s should say "%s"' % (folder, span))

# A family includes another family's code only through that family's public header
# game/types/<folder>/<folder>.h.
include_line = re.compile(r'^#include "game/types/(t[0-9a-f]{6})/([^"]+)"', re.M)
for path, text in sorted(texts.items()):
    parts = path.split(os.sep)
    own = parts[2] if parts[:2] == ['game', 'types'] and len(parts) > 3 else None
    for m in include_line.finditer(text):
        if m.group(1) != own and m.group(2) != m.group(1) + '.h':
            faults.append('%s:%d: includes game/types/%s/%s, which is private to that family'
                          % (path, text.count('\n', 0, m.start()) + 1, m.group(1), m.group(2)))

# A test file of tests/game/types/<folder> is named <stem>_test.cpp or <stem>_<what>_test.cpp,
# where the folder game/types/<folder> has the source <stem>.cpp or sources <stem>_*.cpp.
tests_types = os.path.join(root, 'tests', 'game', 'types')
if os.path.isdir(tests_types):
    for folder in sorted(os.listdir(tests_types)):
        where = os.path.join(tests_types, folder)
        if not os.path.isdir(where):
            continue
        stems = [n[:-4] for n in os.listdir(os.path.join(types, folder))
                 if n.endswith('.cpp')] if os.path.isdir(os.path.join(types, folder)) else []
        for name in sorted(os.listdir(where)):
            if not name.endswith('_test.cpp'):
                continue
            stem = name[:-len('_test.cpp')]
            names = [stem] + [stem[:i] for i in range(len(stem)) if stem[i] == '_']
            if any(s == n or s.startswith(n + '_') for n in names for s in stems):
                continue
            faults.append('tests/game/types/%s/%s: names no source of game/types/%s'
                          % (folder, name, folder))

for function, address, path, line in missing:
    faults.append('%s:%d: %s (%s) has no leading "// %s: ..." comment'
                  % (path, line, function, address, address))
for fault in faults:
    print(fault)
print('%d registered routines checked; %d faults' % (len(routines), len(faults)))
sys.exit(1 if faults else 0)
