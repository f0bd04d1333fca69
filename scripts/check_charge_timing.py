#!/usr/bin/env python3
"""Checks every cycle charge of the translated game against the instructions its comment names.

To check one folder of a tree: check_charge_timing.py TREE --only game/types/t032e7c (the
folder below TREE; headers and constants are read from the whole tree). An --only that is an
absolute path, reaches outside the tree, names no folder or holds no charge is refused with
status 2, so that a check of nothing never passes.

A charge is `charge(n)`, `rt::charge(n)`, `cycle_charge_plain(n)`, `charge_without_check(n)` or
`cycle_charge_fixed(n, k)` in a hand-written source file below game/, board/ or sound/. Its
comment (on the same line, or the comment line directly above it when that line holds only
instructions) names the 68000 instructions the charge stands for, separated by ';', for example

    charge(12 + 16); // move.b $11(a0),d0; cmpi.w #$40,$20(a0)

The check computes the MC68000's published time of each named instruction, effective address
included, from the instruction-timing tables of its user's manual (held as data, table by
table, in charge_timing/tables.py), and compares it with the charge: term by term when the
charge is a sum of as many numbers as there are instructions (or such a sum times a repeat
count), as a total otherwise.
Branches, calls and returns named in a comment are left out of the sum, because their own
helpers (beq_s and the other branch helpers, charge_dbcc, charge_bsr_w, cycle_charge_return,
and for jumps and calls through a register or a table rt::charge_jmp_ind,
rt::charge_jmp_pc_index, rt::charge_jsr_ind, rt::charge_jsr_pc_index, ...) charge them.

Every charge falls in one of four groups, and the summary counts each:
- timed: the comment names complete instruction forms, and their time is the charge;
- wrong: the same, but the time differs (each is listed, and the check fails);
- untimed: the comment names an instruction whose form it does not give in full (a missing
  operand), a time that depends on the operands (DIVU, MULU, a shift by a register count), or a
  charge that is not a number; listed with --list;
- unnamed: the comment names no instruction, or there is no comment; listed with --list.

With --at-least N the check also fails when fewer than N charges are timed, so a charge cannot
leave the check by losing its comment. With --complete it fails on any untimed or unnamed
charge, which it lists: a time that depends on the operands is charged through its helper
(rt::divu, rt::mulu, rt::charge_shift_w, rt::charge_shift_l), whose own charge is not a call
site of the tree.

The branches are checked as well. Each branch helper (beq_s, bne_s, ..., their _w forms) is
handed its branch's own condition, true when taken, so its argument must have its mnemonic's
shape: eq an `==`, a leading `!` or an eq_ test; ne a `!=` or a value with no comparison; cs
and lt a `<` (cs unsigned, lt signed) or lo_ / lt_; cc and ge `>=` or hs_ / ge_; hi and gt `>`
or hi_ / gt_; ls and le `<=` or ls_ / le_; mi a signed `< 0`, mi_ or a sign-bit mask `!= 0`; pl
`>= 0`, pl_ or the mask `== 0`; a top-level `&&`, `||` or `?:` is refused for all (one branch
tests one condition). A bool variable handed to a helper (`found`, `!found`) is read by the
value its function last assigns it before the call, a parameter is refused (see below). A bare
charge_branch_byte/word outside board/m68k.h is refused. A Bcc or
DBcc that a charge's comment names must be charged by its helper in the same statement (that
line, or the next code line): the same condition, dbf/dbra by charge_dbcc(counter), dbcc by
charge_dbcc(counter, condition); a helper line's own comment names its branch. Scc to a data
register is charged through scc_d, never as a fixed charge. Two tests (cmp, cmpi, cmpa, cmpm,
tst, btst) in one comment need a branch or Scc between them. A `.w` absolute operand
sign-extends (0x000000-0x007FFF, 0xFF8000-0xFFFFFF): `$hhhh.w` must be the address that the
code around the charge names, and `name.w` a name whose header address it reaches. Forms the
68000 does not have (a byte operation on an address register, moveq to memory, an immediate or
PC-relative destination, addq #9, ...) are refused, not timed.

The width a comment names is read against the accesses the code makes. Where a charge's comment
names exactly one instruction with a memory operand, and that is a sized move, clr, add, sub,
and, or, eor, cmp, tst, neg or not (or their a, i and q forms), the accesses of its statement
(the charge's line and the code lines above it, up to the previous charge, branch or loop
charge or the edge of the block) through the access helpers (ACCESS_HELPERS of
charge_timing/reader.py: ram_*, object_*, slot_*, read*/write*, m68k_*, data*, rom_read*,
bus_*) that touch the operand, in
the way the instruction does (a move reads its source and writes its destination, clr writes,
cmp and tst read, the others read a source and read and write a destination), are paired with
it: for `$28(a0)` an address of one variable plus 0x28 (numbers and constants of the tree),
for `(a0)`, `(a0)+` and `-(a0)` one variable alone or with the address of a table it indexes
(and for a long its second word 2 past it), for an absolute operand its address. Such an
access must not be narrower than the instruction, and a write that begins at the operand
must have its width:

    write32(a0 + 0x28, d0); charge(12); // move.w d0,$28(a0)

is refused (the code writes a long: move.l d0,$28(a0), 16). A long carried out as two word
accesses at the operand and 2 past it passes only where a comment of the statement, or
directly above it, says so ("two word"). A wider read (the code reads once what several
instructions read: tst.w $18(a0), then movea.l $18(a0),a1) and a wider write that begins before
the operand (a byte stored within the word or long the code read) are no fault; an operand
with an index or a displacement the code does not give as a constant is paired with nothing.

The rules of charge_timing/code_rules.py read what the code does beside what the comments say:
- a DBcc helper's own comment names the DBcc it charges: dbf/dbra charge_dbcc(counter), dbeq
  and dbne charge_dbeq/charge_dbne or charge_dbcc(counter, condition), the others
  charge_dbcc(counter, condition) of their mnemonic's shape; an Scc helper's argument has the
  shape of the Scc its comment names (scc_d), or seq_d/sne_d is that Scc;
- a loop (for, while, do) whose body charges instructions charges its back edge: its condition
  or body holds a Bcc or DBcc helper, a call of a function of the tree that charges one, or a
  charge naming a branch (bra.s back), and a for (;;) its body's calls too; a range-for walks a
  table of the port, and a for of a fixed count (a constant bound, or a field of the constant
  table entry the routine is made from) or one whose comment says its instructions are
  "written out" stands for instructions the board's program writes one after another;
- a routine's MOVEM restore from (sp)+ names the registers its last save to -(sp) put there;
- a branch whose condition compares with a constant (`c <= 0x10C3`, hs_b(d0, 9), cmp_w(d0, 9))
  compares with the immediate of the test charged last before it (after a tst, with 0), and a
  branch on a one-bit mask after btst #n tests bit n (of a byte in memory, as read in a wider
  access at its address too);
- a read that a field step charges (a function of the tree taking `uint32_t field` whose charge
  names `field(a0)`: get16, test_bits, ...) is not charged again, as the same instruction, by a
  charge on its line or the line beside it;
- each memory operand of a comment that names several, at an address no other operand of the
  comment names, is paired with the accesses at it as a comment of one is (an access of its
  width there is its own; a narrower one another instruction's);
- a comment that names only register operands where its line reads memory through the access
  helpers, and a one-instruction comment whose line touches its base at another displacement
  than the one it names, name what the code does not do;
- AND, OR and EOR take no address register (a form the 68000 lacks, refused with the others).
The rules of charge_timing/slip_rules.py refuse the slips that compile and that the rules above
leave alone:
- an `if`, `while` (a do-while's too) or `for` condition on a read of the board, on the result
  of a step that charges and returns it undecided (no branch charged in it, or a condition
  computed past its branches), or on a register right after a charged test, with no branch
  helper, unless a comment on its line or directly above it holds the one marker of the port's
  own guard, the words "the port's own guard" (first letter capital or not, over a line break
  or not) followed by the operands it lets pass in backquotes (`d0 < 4`, several joined by ","
  or "and"; each read as an operand below is), naming each operand of the condition; and,
  whatever it reads, each operand of a condition of an if, a while, a for or a
  return that joins by `&&`, `||` or `?:` a branch, DBcc or Scc helper or a call of a step of
  the tree that charges its own branch and returns what it decided (count_wrapped, spawn, ...)
  to others (each operand read through a leading `!`, brackets and a cast), where the operand
  is neither such a helper nor such a call, nor a literal or a fold's `...` (`(v & 3) != 0` in
  `bhi_s(v > 44) || (v & 3) != 0`, `k.waits` in `k.waits && !drawn(a0)`, `(v & 1) != 0` in
  `return bne_s(d0 != 0) && (v & 1) != 0;`), unless the marker naming it stands on the
  statement's line or the operand's, or directly above either; the values a returned `?:`
  chooses are no operands (`return beq_s(z) ? 0 : a1;`); the summary counts the decisions the
  marker lets pass;
- the words of the marker of the port's own guard with no operand named after them (the words
  in double quotes are a mention of the marker, no marker);
- an if/else on a branch with code after its join (or after the enclosing if whose arm it
  ends, its arms then charging themselves) whose arms both charge, neither returning (return,
  break, continue, an rts charged) nor charging a bra or jmp (its helper, or a charge whose sum
  folds in the jump its comment names: a comment alone charges nothing); a join followed only
  by the return, an arm of the port's own bookkeeping, the body of a routine called just before
  (each arm ends in its rts) and a comment that each arm ends in its own branch ("twice", "each
  arm") where the code after the join first decides on a variable each arm gives a branch's
  result are left alone;
- a decision held in a variable of its function (charge_timing/flag_rules.py): a bool or an
  integer of any width and spelling (`int`, `long`, `unsigned char`, `std::uint64_t`, ...; auto),
  declared in the function in any declarator form (`bool x = ...;`, `bool x{false};`, `bool
  x(false);`, the second declarator of `bool a = false, b = false;`), or a struct member or an
  array element given a literal on every path (`s.hit = false;`, `hits[0] = false;`), that a
  branch helper gives (`bool first = !beq_s(...)`, `x = bcc_s(...)`, `x |= ...`), a step that
  branches gives (`x = count_to_zero8(a0, wait)`, its returns telling the value of its taken
  side), or that a literal sets on one side of a branch: in an arm of an if on a branch (the
  else arm too), or after an `if (branch) continue;` (break, return) of its block; a literal
  given outside every if and switch (a flag set afresh at the top of a loop) begins its reach
  again. Every later test of it in the function (an if whose condition tests it, alone or as an
  operand anywhere in it, `if (!hit && d1 != 0xFFFF)`; `if (x) {} else ...`, a switch on it, a
  `?:` statement on it, whose two values are its paths) is a place where its two paths still
  differ (a test inside a loop that the decision comes before, to the loop's end), and a read
  that is no test (a `?:` inside a statement, a value handed on or returned) keeps them apart
  to its statement's end. With code after the last of them (a literal returned counts: the
  caller goes on with it where the board goes on after both paths), the paths join there, and
  one of them charges a bra or jmp (in its arms or in the code both run), or leaves (return,
  break, continue, an rts; a goto is the port's jump, whose bra the board charges), or lands at
  the join by its branch: the taken side of every decision (or of the last, every if around it
  left by a taken branch too), charging nothing on its way (a decision inside the arm of a
  branch leaves the first value on that branch's other side, by its taken branch or its
  fall-through); otherwise the join is refused, and so is a path that charges two bras, two bras
  charged in a row in one block (no label, case, way out or block between; a jmp into a table of
  bra.w and the bra are two), and a decision whose taken side goes on to a later decision of the
  flag (`if (!stop) stop = ...` after one taken where stop is clear, or `!beq_s(t) || step(a0)`)
  while its fall-through goes round that one, with no bra charged, to code of its own truth;
- a marker of the port's own guard that names an operand which reads the board: an access
  helper's read (ram_read*, object_read*, bus_read*, data*, ...), a field step that reads its
  field (get16, test_bits, ...), or any function or lambda of the tree that reads the board
  itself or through another, in the operand or in a value its function gives, before the
  marker, to a local the operand names (followed through the locals that value names; a
  branch's result is the board's decision, charged, and not followed); the port's own looks of
  game/objects/port_guards.h (port_guards::port_read8/16/32, port_holds_record_type,
  port_holds_handler) read no board, directly or held in a local;
- a decision with no branch helper (an if's, a while's, a switch's or the condition of a `?:`;
  nor a step that branches; not only parameters of the function) after a charged instruction
  that sets the flags it would test, the statements between setting none (the port's own code,
  lea, movea, ...; a branch, jump, call, step, label, loop or block edge ends the walk back):
  a compare, tst, btst, subq or subi (to no address register), or a move, moveq, and, andi, or,
  ori, eor, eori, add, addi, addq, addx, sub or subx where the decision is on a variable its
  statement gives a value read from the board or on the data register it writes (no switch:
  after those it is the dispatch of a table the code computes), whose flags no branch, DBcc or
  Scc helper (nor a branch or Scc its comment names) reads before the next charged instruction
  that sets them, marked as the port's own guard or not: that is the board's decision with its
  branch taken away;
- the operands the markers of the port's own guard name against the tree's kept list,
  scripts/charge_timing/guard_markers.txt (`file: routine: `operand`` a line, each as often as
  the routine's markers name it; a tree without the file keeps none): an operand the list does
  not hold is refused at its marker, an entry no marker names (or one listed more often than the
  markers name it) at the list's line;
- an instruction that leaves the flags (the last of its comment that does: tst, cmp, move, add,
  subq, and, or, a shift, ...; not movea, lea or addq to an address register) whose width is not
  the typed producer's or compare helper's of its branch (tst.w over tst_b, subq.b over cmp_w)
  or of a typed producer the code makes beside it (`return rt::tst_b(d0);`), or, for tst, not
  the width of the read its branch tests whole;
- a `name.w` or `name(pc)` operand at a constant of a source file (no header's address) out of
  reach: a .w's sign-extended 16 bits, a d16's 32 KB or an indexed d8's 128 bytes around the
  routine's address, its length allowed;
- a call or jump helper of another form than its comment names (jsr (a2) charged as jsr abs.l),
  or a bsr or jsr abs.l where the code calls through an address it computes (m68k_call_known);
- an st or sf whose statement stores the other value;
- a shift by an immediate whose statement shifts by another constant (not beside a mask, add or
  lea, where the code may shift a scaled value);
- an indexed operand whose statement reads one fixed address;
- a test of a data register whose branch decides on other registers only;
- a break or return out of a loop whose back edge is a DBcc, under an if that charges no branch,
  unless its arm charges the bra, jmp or rts that leaves (a comment naming one charges
  nothing) or a comment is the marker of the port's own guard naming the if's operands;
- a bool variable handed to a branch helper (also cast to bool: `bool(x)`,
  `static_cast<bool>(x)`) whose last value before the call is not a compare of the mnemonic's
  shape (two compares, or an Scc's byte, are refused), or that its function gives no value; and a
  struct member or array element handed so (`s.flag`, `p->flag`, `flags[i]`), whose value is
  out of sight (a member the file declares as a typed condition code passes);
- a function, member function (an operator or a conversion among them) or lambda that returns
  an Imm8, Imm16 or Imm32 (not a consteval one);
- a branch, DBcc or Scc result dropped (cast to void, assigned to std::ignore, kept in a
  [[maybe_unused]] variable), and a plain `if` right after the drop; the tests that time a
  helper alone drop its result on purpose, with a comment, outside the tree's sources;
- an Scc helper's result (scc_d, seq_d, sne_d) decided on as a branch: in an if's or a while's
  condition or handed to a branch helper;
- a decision on the result of the spawn the board's program does not test (spawn_record_untested
  and the step sets' spawn..._untested forms: charge_timing/untested_rules.py): an if's, a
  while's, a for's or a switch's condition, a ?: condition or an operand of && or || on the call
  or on what holds its result (a local, also given in brackets, a field, a pointed-at value, an
  array's element or a range-for's variable over them; compared with a number, masked or
  shifted), or on r.a[1] after an untested form whose result is thrown away, that no marker of
  the port's own guard names; a value handed to a call or returned is none, but a function or
  lambda that hands it back carries _untested in its name;
The rules of charge_timing/shape_rules.py read the shapes a branch leaves:
- an if/else on a branch that ends the body of a loop whose condition is a DBcc helper, whose
  arms both charge and neither charges a bra (nor returns, breaks or charges an rts): the arm
  laid out first jumps to the DBcc;
- operands chosen by `?:` on a branch helper's result (or a bool its function last gave one)
  that both charge and neither charges a bra, in it or in the step it calls (a `?:` that is a
  statement of its own is two paths that go on by themselves), and two values that charge
  nothing chosen by `?:` right on a branch helper outside a return (each is loaded on its own
  path, the first ending in a bra that no path charges);
- a switch on a jump table's entry (a move from a pc- or register-indexed operand charged in
  the lines before it, or a value read at a computed address) with no jmp or jsr charged
  between the read and the switch;
- a MOVEM restore from (sp)+ of another size than the save to -(sp) before it (its routine's,
  else the file's last), and, past its routine, of other registers;
- a test (cmp, tst, btst) charged inside an arm of the if whose branch decides on what it
  tests (a data register the condition names, memory the condition reads at the test's
  displacement or address), with no branch, DBcc or Scc after it in the arm;
- a test charged on a branch's line, or the code line above it, of a field that a field step
  in the branch's condition reads and charges already;
- a move.l of an immediate of -128 to 127 (a literal or a constant, no Imm parameter) to a data
  register, which is moveq; a move.w of an immediate whose statement writes the whole register
  (r.d[n] = ...), and a moveq whose statement keeps the high part (set_low_word, set_low_byte),
  where no other instruction of the comment writes that register;
- a bra charged as the last statement of an arm of an if/else (not past an enclosing if's arm
  nor at a loop body's end) where the other arm charges nothing or ends in a bra too;
- a branch on Z, N or V (not bcc, bcs, bhi, bls) right after a charged subq, addq, sub or add,
  whose helper compares with 0 (or tests) a value that the code just above writes back, or
  gives another variable, plus or minus something: that is the value before the arithmetic,
  and the branch reads the result's flags.
The typed condition codes of board/condition_codes.h (ZFlag, Flags: tst_w, cmp_w, btst_flag,
z_word and every function of the tree that returns one, and the variables declared so) take any
branch, DBcc or Scc helper: the type makes each read the flag of its mnemonic.

Each such fault is listed with the rule summary's counts, and fails the check. An unknown
option or a second word after the tree is refused with status 2.

Usage: check_charge_timing.py ROOT [--only FOLDER] [--list] [--at-least N] [--complete]
"""
import os
import re
import sys

from check_root import read_arguments
from charge_timing.reader import SOURCE_TOPS, charges_of, header_addresses, sources, \
    tree_constants
from charge_timing.rules import CONTROL_HELPER_HEADERS, RULE_LABELS, RULES, classify, \
    code_lines, rule_faults
from charge_timing.code_rules import CODE_RULE_LABELS, CODE_RULES, TreeIndex, code_rule_faults
from charge_timing.slip_rules import SLIP_RULE_LABELS, SLIP_RULES, SlipIndex, slip_rule_faults
from charge_timing.slip_base import PORT_GUARD_MARKERS, PORT_GUARDS_PASSED, routine_at

# The kept list of the decisions that the port's own guard lets pass, in the tree.
GUARD_LIST = os.path.join("scripts", "charge_timing", "guard_markers.txt")


def read_guard_list(root):
    """(line, path, routine, operand) of each entry of the tree's kept list (none where the
    tree has no list): `path: routine: `operand`` a line, '#' lines and blank lines left out."""
    entries = []
    try:
        with open(os.path.join(root, GUARD_LIST), encoding="utf-8") as f:
            lines = f.read().splitlines()
    except FileNotFoundError:
        return entries
    for number, line in enumerate(lines, 1):
        m = re.match(r"^([^:#\s][^:]*): ([^:]*): `(.+)`$", line)
        if m:
            entries.append((number, m.group(1), m.group(2), m.group(3)))
        elif line.strip() and not line.startswith("#"):
            entries.append((number, None, None, line))
    return entries


def guard_list_faults(root, only, markers, codes_of):
    """The operands that markers of the port's own guard name and the kept list does not hold
    (at the marker), and the list's entries that no marker names (at the list's line)."""
    found = {}
    for path, number, operand in markers:
        key = (path, routine_at(codes_of[path], number) or "(file)", operand)
        found.setdefault(key, []).append(number)
    listed = {}
    faults = []
    for number, path, routine, operand in read_guard_list(root):
        if path is None:
            faults.append((GUARD_LIST, "guard list", number, "%s is no entry of the kept list: "
                           "give `path: routine: `operand`` a line" % operand))
            continue
        if only and not (path == only or path.startswith(only + os.sep)):
            continue
        listed.setdefault((path, routine, operand), []).append(number)
    for key, numbers in sorted(found.items()):
        spare = len(numbers) - len(listed.get(key, []))
        for number in sorted(numbers)[len(numbers) - spare:] if spare > 0 else []:
            faults.append((key[0], "guard list", number, "the port's own guard lets `%s` pass "
                           "in %s, which %s does not list: a reader sees there each decision "
                           "the guard lets pass (add `%s: %s: `%s``)" % (
                               key[2], key[1], GUARD_LIST, key[0], key[1], key[2])))
    for key, numbers in sorted(listed.items()):
        named = len(found.get(key, ()))
        spare = len(numbers) - named
        for number in numbers[len(numbers) - spare:] if spare > 0 else []:
            if named:
                faults.append((GUARD_LIST, "guard list", number, "the kept list holds `%s` in %s "
                               "of %s more often than the markers of the port's own guard name "
                               "it (%d against %d): remove the spare entry" % (
                                   key[2], key[1], key[0], len(numbers), named)))
                continue
            faults.append((GUARD_LIST, "guard list", number, "the kept list holds `%s` in %s of "
                           "%s, which no marker of the port's own guard names: remove it" % (
                               key[2], key[1], key[0])))
    return sorted(faults, key=lambda f: (f[0] != GUARD_LIST, f[0], f[2]))


def main():
    root, options = read_arguments(
        "check_charge_timing.py", sys.argv[1:], SOURCE_TOPS, flags=("--complete", "--list"),
        values={"--at-least": (int, "a number"), "--only": (os.path.normpath, "a folder")},
        usage=__doc__)
    complete = options["--complete"]
    listing = options["--list"] or complete
    at_least = options["--at-least"] or 0
    only = options["--only"] if options["--only"] != os.curdir else None
    if only and (os.path.isabs(only) or only == os.pardir or
                 only.startswith(os.pardir + os.sep)):
        print("vorlane: check_charge_timing.py: --only %s: not a folder below the tree %s: give "
              "it relative to the tree (game/types/t032e7c)" % (only, root), file=sys.stderr)
        return 2
    if only and not os.path.isdir(os.path.join(root, only)):
        print("vorlane: check_charge_timing.py: --only %s: no such folder below %s" % (only, root),
              file=sys.stderr)
        return 2
    addresses = header_addresses(root)
    constants = tree_constants(root)
    groups = {"timed": [], "wrong": [], "untimed": [], "unnamed": []}
    found = []
    unreadable = []
    files = list(sources(root, unreadable))
    index = TreeIndex(files)
    slips = SlipIndex(files)
    codes_of = {}
    for path, lines in files:
        if only and not (path == only or path.startswith(only + os.sep)):
            continue
        charges = list(charges_of(lines))
        for number, expression, comment in charges:
            kind, details = classify(comment, expression, path in CONTROL_HELPER_HEADERS)
            groups[kind].append((path, number, expression, details))
        codes = code_lines(lines)
        codes_of[path] = codes
        faults = rule_faults(path, lines, addresses, constants, index.typed) + \
            code_rule_faults(path, lines, codes, charges, index, constants) + \
            slip_rule_faults(path, lines, codes, charges, slips, constants, addresses,
                             index.typed, index.field_steps)
        found.extend((path,) + f for f in sorted(faults, key=lambda f: f[1]))
    if unreadable:
        for folder in unreadable:
            print("vorlane: check_charge_timing.py: cannot read %s" % folder, file=sys.stderr)
        return 2
    if only and not any(groups.values()):
        print("vorlane: check_charge_timing.py: --only %s: no charge below it (the check reads "
              "the sources of %s)" % (only, ", ".join(t + "/" for t in SOURCE_TOPS)),
              file=sys.stderr)
        return 2
    found.extend(guard_list_faults(root, only, PORT_GUARD_MARKERS, codes_of))
    for path, number, expression, faults in groups["wrong"]:
        for fault in faults:
            print("%s:%d: charge %s" % (path, number, fault))
    for path, rule, number, message in found:
        print("%s:%d: %s" % (path, number, message))
    if listing:
        for kind in ("untimed", "unnamed"):
            for path, number, expression, details in groups[kind]:
                print("%s:%d: %s: charge(%s): %s" % (path, number, kind, expression, details))
    total_named = len(groups["timed"]) + len(groups["wrong"])
    print("%d charges checked against the instructions they name: %d agree, %d disagree; "
          "%d name an instruction without a form of fixed time; %d name no instruction"
          % (total_named, len(groups["timed"]), len(groups["wrong"]), len(groups["untimed"]),
             len(groups["unnamed"])))
    status = 1 if groups["wrong"] or found else 0
    incomplete = len(groups["untimed"]) + len(groups["unnamed"])
    if complete and incomplete:
        print("%d charges untimed or unnamed, where --complete asks for every charge timed"
              % incomplete)
        status = 1
    if len(groups["timed"]) < at_least:
        print("only %d charges are timed, fewer than the %d this tree had"
              % (len(groups["timed"]), at_least))
        status = 1
    labels = dict(RULE_LABELS, **CODE_RULE_LABELS, **SLIP_RULE_LABELS)
    every_rule = RULES + CODE_RULES + SLIP_RULES
    counts = {rule: sum(1 for f in found if f[1] == rule) for rule in every_rule}
    print("%d faults of the rules on branches, comments and operands: %s; %d decisions passed "
          "as the port's own guard" % (
              len(found), "; ".join("%d %s" % (counts[r], labels[r]) for r in every_rule),
              len({(p, n) for p, n, _ in PORT_GUARDS_PASSED})))
    return status


if __name__ == "__main__":
    sys.exit(main())
