# The charge check's run over the faulty tree of the decisions held in a variable and of the marker
# of the port's own guard (included by checks/script_checks.cmake, after vorlane_control_lines).
# Each spelling of a held decision whose paths join with code after the join and no bra on either
# path is refused beside the same shape with its bra (or the taken side that charges nothing)
# passing: an if/else on the flag, `flag == false`, an empty first arm, an int set to 0 and 1, a
# bool declared with braces, a ?: that reads the flag again past code both paths charge, a switch,
# `|=`, a flag set after a continue, one set in the else arm, a skipped body that only calls steps
# that charge, a declaration of the function's own (a parameter of the name elsewhere is none), a
# path that charges two bras, a join followed by a literal handed back (beside one followed by a
# bare return), a path that goes round the last decision whose taken side lands at the join (beside
# the taken sides of every decision, or of the last one with every if around it, landing there), and
# a decision inside a branch's taken arm, whose fall-through keeps the first value (beside the arm
# on the branch's other side), and two bras in a row in one block (beside a jmp into a table of
# bra.w and its bra). Then the marker: one naming an object read, a field step's read and a
# bus read, beside one naming the port's own test; two operands in one pair of backquotes, beside
# the pair naming another operand; a decision with no branch on the flags of a charged subq (marked)
# or tst (unmarked), beside the branch helper and a marked decision whose flags a later branch
# reads; and the kept list, which must hold each operand a marker names (as often as the routine's
# markers name it) and no operand that none names, nor one more often than they name it. Then the
# spellings (spellings.cpp): a long, an unsigned char (beside a std::uint64_t with its bra), the
# flag beside another operand of its condition (`&&`, and last `||`), `bool x(false)`, a second
# declarator, a goto at an arm's end (beside the bra before it), a flag set afresh at the top of a
# loop, one a step that branches gives (beside its taken side landing at the join), a ?:
# statement on the flag, a struct member and an array element, and a decision whose taken side
# goes on to a later one (also in one condition), beside the bra of the fall-through (or the
# taken side that decides the whole). And
# the port's own looks (looks.cpp): a marker naming a board read held in a local, a step that
# reads with no parameter named `field`, a lambda that reads and a read inside brackets, beside
# the port's own looks of game/objects/port_guards.h held in a local or read directly, a step
# that reads nothing, a read the board uses for its own work and a step's decided result; a
# decision with no branch after a move, an andi, a statement between, in a ?:, a switch and a
# while, beside the branch that reads those flags and the port's own decision
# on another value; and a plain decision on a read inside brackets, beside the port's own look.
# The flags of each add, sub, or, and and eor form (flag_forms.cpp): a decision on the value read
# from the board (add, sub, or, and) or on the data register written (addi, addq, addx, subx,
# ori, eor, eori) with no branch, beside the branch that reads them; and two bras on one path
# where the second sits on the code both paths share (held.cpp), beside that bra alone.
# And the spawn the board does not test (untested.cpp): an if on the untested form's call, on a
# local holding its result and on a flag made from that local, a ?:, a && and a step set's
# form, each unmarked, beside the marked decision (listed), the result handed to a call or back
# undecided and the tested form's beq.s; and its further spellings (untested_spellings.cpp): a
# local given it in brackets, a field of a record and of a reference, a pointer, a range-for, a
# flag made with `>`, a masked and a shifted result, a function and a lambda handing it back
# under a name without _untested, the slot register after a form whose result is thrown away
# and a decision after an index bracket, beside their marked or undecided forms.
string(CONCAT held_joins "its paths join after line [0-9]+ with code after the join, but neither "
  "charges the bra\\.s that jumps over the other \\(charge_bra\\) nor leaves\n")
string(CONCAT charge_timing_held_faults
  "game/types/t001000/flag_forms\\.cpp:12: if \\(s == 0\\) decides after "
  "add\\.w \\$30\\(a0\\),d1, whose flags no branch reads[^\n]*\n"
  "game/types/t001000/flag_forms\\.cpp:15: if \\(u == 0\\) decides after "
  "sub\\.w \\$30\\(a0\\),d1, whose flags no branch reads[^\n]*\n"
  "game/types/t001000/flag_forms\\.cpp:18: if \\(o == 0\\) decides after "
  "or\\.w \\$30\\(a0\\),d1, whose flags no branch reads[^\n]*\n"
  "game/types/t001000/flag_forms\\.cpp:21: if \\(n == 0\\) decides after "
  "and\\.w \\$30\\(a0\\),d1, whose flags no branch reads[^\n]*\n"
  "game/types/t001000/flag_forms\\.cpp:31: if \\(d1 == 0\\) decides after "
  "addi\\.w #4,d1, whose flags no branch reads[^\n]*\n"
  "game/types/t001000/flag_forms\\.cpp:34: if \\(d1 == 0\\) decides after "
  "addq\\.w #1,d1, whose flags no branch reads[^\n]*\n"
  "game/types/t001000/flag_forms\\.cpp:37: if \\(d1 == 0\\) decides after "
  "addx\\.w d2,d1, whose flags no branch reads[^\n]*\n"
  "game/types/t001000/flag_forms\\.cpp:40: if \\(d1 == 0\\) decides after "
  "subx\\.w d2,d1, whose flags no branch reads[^\n]*\n"
  "game/types/t001000/flag_forms\\.cpp:43: if \\(d1 == 0\\) decides after "
  "ori\\.w #4,d1, whose flags no branch reads[^\n]*\n"
  "game/types/t001000/flag_forms\\.cpp:46: if \\(d1 == 0\\) decides after "
  "eor\\.w d2,d1, whose flags no branch reads[^\n]*\n"
  "game/types/t001000/flag_forms\\.cpp:49: if \\(d1 == 0\\) decides after "
  "eori\\.w #4,d1, whose flags no branch reads[^\n]*\n"
  "game/types/t001000/held\\.cpp:15: first holds the decision of line 15, tested at line 16: "
  "${held_joins}"
  "game/types/t001000/held\\.cpp:34: done holds the decision of line 34, tested at line 38: "
  "${held_joins}"
  "game/types/t001000/held\\.cpp:55: found holds the decision of line 55, tested at line 56: "
  "${held_joins}"
  "game/types/t001000/held\\.cpp:75: hit holds the decision of line 75, tested at line 79: "
  "${held_joins}"
  "game/types/t001000/held\\.cpp:96: hit holds the decision of line 96, tested at line 100: "
  "${held_joins}"
  "game/types/t001000/held\\.cpp:116: more holds the decision of line 116, tested at line 117: "
  "${held_joins}"
  "game/types/t001000/held\\.cpp:131: odd holds the decision of line 131, tested at line 132: "
  "${held_joins}"
  "game/types/t001000/held\\.cpp:159: hit holds the decision of line 159, tested at line 163: "
  "${held_joins}"
  "game/types/t001000/held\\.cpp:182: seen holds the decision of line 182, tested at line 185: "
  "${held_joins}"
  "game/types/t001000/held\\.cpp:205: plain holds the decision of line 205, tested at line 207: "
  "${held_joins}"
  "game/types/t001000/held\\.cpp:225: tripled holds the decision of line 225, tested at line 229: "
  "${held_joins}"
  "game/types/t001000/held\\.cpp:253: gone holds the decision of line 253, tested at line 257: "
  "${held_joins}"
  "game/types/t001000/held\\.cpp:272: the path on which far is set charges 2 bras between the "
  "decision and its join after the tests of line 277: the board jumps once\n"
  "game/types/t001000/held\\.cpp:295: snap holds the decision of line 295, tested at line 296: "
  "${held_joins}"
  "game/types/t001000/held\\.cpp:330: more holds the decision of line 330, tested at line 331, "
  "335: ${held_joins}"
  "game/types/t001000/held\\.cpp:342: more holds the decision of line 342, tested at line 346: "
  "${held_joins}"
  "game/types/t001000/held\\.cpp:363: a second bra charged right after the first in one "
  "block: the board jumps once\n"
  "game/types/t001000/held\\.cpp:374: the path on which far is set charges 2 bras between the "
  "decision and its join after the tests of line 381: the board jumps once\n"
  "game/types/t001000/looks\\.cpp:24: the marker [^\n]*`\\(s & 3\\) != 0`, which reads the board "
  "\\(object_read16\\)[^\n]*\n"
  "game/types/t001000/looks\\.cpp:34: the marker [^\n]*`state_of\\(a0\\) == 0`, which reads the "
  "board \\(state_of\\)[^\n]*\n"
  "game/types/t001000/looks\\.cpp:41: the marker [^\n]*`seen\\(\\)`, which reads the board "
  "\\(seen\\)[^\n]*\n"
  "game/types/t001000/looks\\.cpp:44: the marker [^\n]*`\\(object_read8\\(a0, 0x31\\) & 1\\) "
  "!= 0`, which reads the board \\(object_read8\\)[^\n]*\n"
  "game/types/t001000/looks\\.cpp:51: if \\(m == 0\\) decides after move\\.w \\$30\\(a0\\),d0, "
  "whose flags no branch reads[^\n]*\n"
  "game/types/t001000/looks\\.cpp:54: if \\(n == 0\\) decides after andi\\.w #\\$F,d1, whose flags "
  "no branch reads[^\n]*\n"
  "game/types/t001000/looks\\.cpp:58: if \\(t == 0\\) decides after tst\\.w d1, whose flags no "
  "branch reads[^\n]*\n"
  "game/types/t001000/looks\\.cpp:60: t == 0 \\? \\.\\.\\. decides after tst\\.w d1, whose flags "
  "no branch reads[^\n]*\n"
  "game/types/t001000/looks\\.cpp:62: switch \\(t\\) decides after tst\\.w d1, whose flags no "
  "branch reads[^\n]*\n"
  "game/types/t001000/looks\\.cpp:68: while \\(t != 0\\) decides after tst\\.w d1, whose flags no "
  "branch reads: that is the board's decision, charged through the branch of its mnemonic\n"
  "game/types/t001000/looks\\.cpp:82: if \\(\\(object_read8\\(a0, 0x31\\) & 1\\) != 0\\) decides "
  "on a read of the board \\(object_read8\\) with no branch helper[^\n]*\n"
  "game/types/t001000/markers\\.cpp:18: the marker of the port's own guard names "
  "`object_read8\\(a0, 0x30\\) == 0`, which reads the board \\(object_read8\\): the board "
  "decides on what it reads, through the branch of its mnemonic\n"
  "game/types/t001000/markers\\.cpp:21: the marker [^\n]*`get16\\(a0, 0x20\\) == 0`, which "
  "reads the board \\(get16\\)[^\n]*\n"
  "game/types/t001000/markers\\.cpp:24: the marker [^\n]*`bus_read16\\(0x300000\\) != 0`, "
  "which reads the board \\(bus_read16\\)[^\n]*\n"
  "game/types/t001000/markers\\.cpp:38: if \\(bhi_s\\(v > 44\\) \\|\\| d0 == 0 \\|\\| "
  "\\(v & 1\\) != 0\\) decides on \\(v & 1\\) != 0 beside the branch of bhi_s[^\n]*\n"
  "game/types/t001000/markers\\.cpp:47: if \\(beat < 1\\) decides as the port's own guard "
  "after subq\\.b #1,\\$30\\(a0\\), whose flags no branch reads: that is the board's decision, "
  "charged through the branch of its mnemonic\n"
  "game/types/t001000/markers\\.cpp:49: if \\(t == 0\\) decides after tst\\.w d1, whose flags "
  "no branch reads[^\n]*\n"
  "game/types/t001000/spellings\\.cpp:20: hit holds the decision of line 20, tested at line "
  "24: [^\n]*\n"
  "game/types/t001000/spellings\\.cpp:29: hit holds the decision of line 29, tested at line "
  "33: [^\n]*\n"
  "game/types/t001000/spellings\\.cpp:50: hit holds the decision of line 50, tested at line "
  "54: [^\n]*\n"
  "game/types/t001000/spellings\\.cpp:71: hit holds the decision of line 71, tested at line "
  "75: [^\n]*\n"
  "game/types/t001000/spellings\\.cpp:80: hit holds the decision of line 80, tested at line "
  "84: [^\n]*\n"
  "game/types/t001000/spellings\\.cpp:101: hit holds the decision of line 101, tested at line "
  "106: [^\n]*\n"
  "game/types/t001000/spellings\\.cpp:128: hit holds the decision of line 128, tested at line "
  "132: [^\n]*\n"
  "game/types/t001000/spellings\\.cpp:152: hit holds the decision of line 152, tested at line "
  "153, 154: [^\n]*\n"
  "game/types/t001000/spellings\\.cpp:166: hit holds the decision of line 166, tested at line "
  "167: [^\n]*\n"
  "game/types/t001000/spellings\\.cpp:182: s\\.hit holds the decision of line 182, tested at line "
  "186: [^\n]*\n"
  "game/types/t001000/spellings\\.cpp:191: hits\\[0\\] holds the decision of line 191, tested at "
  "line 195: [^\n]*\n"
  "game/types/t001000/spellings\\.cpp:212: stop holds the decision of line 212, whose taken side "
  "goes on to the decision of line 213: its fall-through goes round that one to the code of the "
  "other side, but charges no bra\\.s \\(charge_bra\\) nor leaves\n"
  "game/types/t001000/spellings\\.cpp:225: stop holds the decision of line 225, whose first "
  "branch's taken side goes on to the next operand of its \\|\\|: [^\n]*\n"
  "game/types/t001000/spellings\\.cpp:238: hit holds the decision of line 238, tested at line "
  "242: [^\n]*\n"
  "game/types/t001000/untested\\.cpp:11: `spawn_record_untested\\(r, 0x3A10\\) == 0` decides "
  "on the result of an untested spawn "
  "\\(spawn_record_untested\\), which the board's program does not test[^\n]*\n"
  "game/types/t001000/untested\\.cpp:13: `a1 == 0` decides on the result of an untested spawn "
  "\\(a1\\), which the board's program does not test[^\n]*\n"
  "game/types/t001000/untested\\.cpp:15: `made` decides on the result of an untested spawn "
  "\\(made\\), which the board's program does not test[^\n]*\n"
  "game/types/t001000/untested\\.cpp:16: `a1 != 0` decides on the result of an untested spawn "
  "\\(a1\\), which the board's program does not test[^\n]*\n"
  "game/types/t001000/untested\\.cpp:17: `a1 != 0` decides on the result of an untested spawn "
  "\\(a1\\), which the board's program does not test[^\n]*\n"
  "game/types/t001000/untested\\.cpp:18: "
  "`register_steps::spawn_from_register_untested\\(r, count\\)` decides on the result of an "
  "untested spawn "
  "\\(spawn_from_register_untested\\), which the board's program does not test[^\n]*\n"
  "game/types/t001000/untested_spellings\\.cpp:16: the function new_piece"
  " hands back the result of an untested spawn,"
  " which the board's program does not test: name it new_piece_untested[^\n]*\n"
  "game/types/t001000/untested_spellings\\.cpp:20: `a1 == 0`"
  " decides on the result of an untested spawn \\(a1\\),"
  " which the board's program does not test[^\n]*\n"
  "game/types/t001000/untested_spellings\\.cpp:23: `pieces\\.first`"
  " decides on the result of an untested spawn \\(pieces\\.first\\),"
  " which the board's program does not test[^\n]*\n"
  "game/types/t001000/untested_spellings\\.cpp:25: `kept\\.second == 0`"
  " decides on the result of an untested spawn \\(kept\\.second\\),"
  " which the board's program does not test[^\n]*\n"
  "game/types/t001000/untested_spellings\\.cpp:27: `\\*out == 0`"
  " decides on the result of an untested spawn \\(\\*out\\),"
  " which the board's program does not test[^\n]*\n"
  "game/types/t001000/untested_spellings\\.cpp:29: `\\*at != 0`"
  " decides on the result of an untested spawn \\(\\*at\\),"
  " which the board's program does not test[^\n]*\n"
  "game/types/t001000/untested_spellings\\.cpp:32: `slot == 0`"
  " decides on the result of an untested spawn \\(slot\\),"
  " which the board's program does not test[^\n]*\n"
  "game/types/t001000/untested_spellings\\.cpp:34: `made`"
  " decides on the result of an untested spawn \\(made\\),"
  " which the board's program does not test[^\n]*\n"
  "game/types/t001000/untested_spellings\\.cpp:36: `low`"
  " decides on the result of an untested spawn \\(low\\),"
  " which the board's program does not test[^\n]*\n"
  "game/types/t001000/untested_spellings\\.cpp:38: `high`"
  " decides on the result of an untested spawn \\(high\\),"
  " which the board's program does not test[^\n]*\n"
  "game/types/t001000/untested_spellings\\.cpp:39: the lambda piece"
  " hands back the result of an untested spawn,"
  " which the board's program does not test: name it piece_untested[^\n]*\n"
  "game/types/t001000/untested_spellings\\.cpp:42: `r\\.a\\[1\\] == 0`"
  " decides on the result of an untested spawn \\(r\\.a\\[1\\]\\),"
  " which the board's program does not test[^\n]*\n"
  "game/types/t001000/untested_spellings\\.cpp:44: `a1 == 0`"
  " decides on the result of an untested spawn \\(a1\\),"
  " which the board's program does not test[^\n]*\n"
  "scripts/charge_timing/guard_markers\\.txt:5: the kept list holds `\\(v & 8\\) != 0` in "
  "gone_markers of game/types/t001000/markers\\.cpp, which no marker of the port's own guard "
  "names: remove it\n"
  "scripts/charge_timing/guard_markers\\.txt:19: the kept list holds `masked\\(v\\) == 0` in "
  "read_looks of game/types/t001000/looks\\.cpp more often than the markers of the port's own "
  "guard name it \\(2 against 1\\): remove the spare entry\n"
  "game/types/t001000/markers\\.cpp:65: the port's own guard lets `\\(v & 4\\) != 0` pass in "
  "listed_markers, which scripts/charge_timing/guard_markers\\.txt does not list: [^\n]*\n"
  "game/types/t001000/markers\\.cpp:68: the port's own guard lets `\\(v & 2\\) != 0` pass in "
  "listed_markers, which scripts/charge_timing/guard_markers\\.txt does not list: [^\n]*\n"
  ".* 2 decisions on board values with no branch helper; 0 markers of the port's own guard "
  "that name no operand; 7 markers of the port's own guard that name a read of the board; 19 "
  "decisions with no branch on the flags of a charged test \\(also as the port's own guard\\); "
  "4 decisions passed as the port's own guard that the kept list does not hold, or entries of "
  "it that none is; 29 if/else joins \\(also through a flag\\) with no bra or return on either "
  "arm; 3 paths that charge two bras \\(of a held decision, or in a row\\);.*; 19 decisions on "
  "an untested spawn's result not marked as the port's own guard, and functions handing it "
  "back under a name without _untested;")
vorlane_control_lines(charge_timing_held_controls
  ${CMAKE_CURRENT_SOURCE_DIR}/scripts/charge_timing_held game/types/t001000/held.cpp
  game/types/t001000/markers.cpp game/types/t001000/spellings.cpp game/types/t001000/looks.cpp
  game/types/t001000/untested.cpp game/types/t001000/untested_spellings.cpp
  game/types/t001000/flag_forms.cpp)
vorlane_script_check(check_charge_timing.py ChargeTiming.RefusesHeldJoinsAndMarkersOutOfTheList
  charge_timing_held "${charge_timing_held_faults}" "${charge_timing_held_controls}")
