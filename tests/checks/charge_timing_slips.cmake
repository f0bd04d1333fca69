# The charge check's run over the faulty tree of the slips that compile (included by
# checks/script_checks.cmake, after vorlane_control_lines).
# The slips that compile and that the rules above leave alone, each beside a row of its shape that
# is right (its line ends in `// control`): a decision on a board value with no branch helper (a
# step's undecided result, the flags of a charged test, a read) beside a step that branches, a
# branch helper and the port's own guard; a plain operand joined to a branch helper by `||`, `&&`
# (also under `!` and a cast, and over two lines) or as a `?:`'s condition, or to a step that
# charges its own branch, and such joins in a while, a do-while, a for's condition and a return,
# and a while on a read of the board, beside the same rows marked as the port's own guard, joins
# of two helpers, of a helper and a step that branches and of two such steps, a returned `?:`'s
# values and a fold's pack;
# an if/else with code after its join whose arms neither return nor charge a bra, beside arms that
# do, an arm of the port's bookkeeping, a choice of the port's and a join followed only by the
# return (also one past an enclosing if, beside arms there that only call and a routine's body
# called just before); a test whose comment names another width than the typed producer, compare
# helper or whole read of its branch; a .w or (pc) operand at a source file's constant out of its
# reach (a .w's sign-extended 16 bits, a d16's 32 KB and an indexed d8's 128 bytes around the
# routine, its length allowed); a call helper of another form than its comment names, or of a fixed
# address where the code calls through one it computes; an st or sf whose statement stores the other
# value; a shift by an immediate whose statement shifts by another constant (beside a mask, which
# may scale it); an indexed operand whose statement reads one fixed address; a test of a data
# register whose branch decides on other registers; a break or return out of a DBcc loop under an if
# that charges no branch (a bra.s named in a comment alone among them), beside a branch helper, the
# DBcc's own exit, a charged bra (a bra helper, a charge naming it), the port's own guard and a loop
# with no DBcc; a bool handed to a branch helper whose value (its last assignment) is another
# compare than the mnemonic's, two, or none in sight (a parameter); a function or lambda that
# returns an Imm, beside a consteval one and Imm variables.
# Then the blind spots those rules had: a comment that speaks of the port but is not the marker of
# the port's own guard (or lies apart from the decision), beside the marker on the line, over two
# lines and at a loop's exit (the summary counts the decisions the marker lets pass); a marker
# that names one operand beside a read it does not name (the named one passes), one naming another
# operand and one of the old form naming none (refused itself too), beside markers naming their
# operand and naming two; a flag set in an arm of an if on a branch (the side on which a helper's
# branch is not taken, a step's) that skips code after it with no bra, beside the arm charging the
# bra, the taken side of a helper that charges nothing, the skipped code laid first with its bra
# and a skip followed only by the return; an if/else whose arms each branch, said "twice" and
# unsaid, a join followed by a step that is only the return and one by a step that charges, and a
# literal joined to a branch beside a plain operand; a bool cast to
# bool, a struct member or an array element handed to a branch, beside a cast of a bool whose
# compare is the mnemonic's and a member declared as typed flags; a member function, operator() and
# conversion that return an Imm, beside a consteval member; a branch or DBcc result dropped by a
# cast to void, std::ignore or a [[maybe_unused]] variable and the plain if after it, beside a
# variable dropped and a kept result decided on; an Scc result in an if, a while, a branch helper or
# a bool handed to one, beside an Scc byte stored; and a producer's width against the last
# instruction that leaves the flags (subq.b, addq.w, andi.w, tst.w beside a returned producer),
# beside the right widths and an addq to an address register, which leaves them.
string(CONCAT charge_timing_slips_faults
  "game/types/t001000/bools\\.cpp:14: bne_s\\(bool\\(given\\)\\) hands the branch a bool that "
  "the[^\n]*\n"
  "game/types/t001000/bools\\.cpp:15: bne_s\\(static_cast<bool>\\(given\\)\\) hands the branch "
  "a bool[^\n]*\n"
  "game/types/t001000/bools\\.cpp:20: bne_s\\(static_cast<bool>\\(none\\)\\): none = "
  "object_read16\\(a0,[^\n]*\n"
  "game/types/t001000/bools\\.cpp:21: bne_s\\(s\\.flag\\) hands the branch a member of a "
  "struct,[^\n]*\n"
  "game/types/t001000/bools\\.cpp:22: bne_s\\(p->flag\\) hands the branch a member of a "
  "struct,[^\n]*\n"
  "game/types/t001000/bools\\.cpp:23: beq_s\\(!marks\\[1\\]\\) hands the branch an element of "
  "an array,[^\n]*\n"
  "game/types/t001000/bools\\.cpp:24: bne_s\\(bool\\(s\\.flag\\)\\) hands the branch a member "
  "of a[^\n]*\n"
  "game/types/t001000/bools\\.cpp:31: \\(void\\)beq_s\\(d0 == 0\\) drops the result of beq_s: "
  "the code[^\n]*\n"
  "game/types/t001000/bools\\.cpp:32: if \\(d0 == 0\\) decides after the dropped beq_s with no "
  "branch helper\n"
  "game/types/t001000/bools\\.cpp:33: std::ignore = bne_s\\(d0 != 0\\) drops the result of "
  "bne_s:[^\n]*\n"
  "game/types/t001000/bools\\.cpp:34: \\[\\[maybe_unused\\]\\] bool taken = bcs_s\\(d0 < 5\\) "
  "drops the[^\n]*\n"
  "game/types/t001000/bools\\.cpp:35: static_cast<void>\\(charge_dbcc\\(d1\\)\\) drops the "
  "result of[^\n]*\n"
  "game/types/t001000/bools\\.cpp:43: if \\(scc_d\\(d0 == 0\\)\\) decides on the byte that "
  "scc_d sets:[^\n]*\n"
  "game/types/t001000/bools\\.cpp:44: bne_s\\(scc_d\\(d0 < 5\\)\\) decides on the byte that "
  "scc_d sets:[^\n]*\n"
  "game/types/t001000/bools\\.cpp:45: while \\(sne_d\\(rt::z_word\\(d0\\)\\)\\) decides on the "
  "byte that[^\n]*\n"
  "game/types/t001000/bools\\.cpp:47: bne_s\\(set\\): set = scc_d\\(d0 == 0\\): it holds the "
  "byte an[^\n]*\n"
  "game/types/t001000/decisions\\.cpp:21: if \\(bit_set\\(a0\\)\\) decides on the value of "
  "bit_set, which charges no branch with no branch helper[^\n]*\n"
  "game/types/t001000/decisions\\.cpp:24: if \\(int16_t\\(d0\\) < 0\\) decides on the flags of "
  "tst\\.w d0, charged before it[^\n]*\n"
  "game/types/t001000/decisions\\.cpp:27: if \\(object_read16\\(a0, 0x20\\) == 0\\) decides on "
  "a read of the board \\(object_read16\\)[^\n]*\n"
  "game/types/t001000/decisions\\.cpp:28: the marker [^\n]*`object_read16\\(a0, 0x20\\) == 0`, "
  "which reads[^\n]*\n"
  "game/types/t001000/decisions\\.cpp:34: if \\(beq_s\\(d0 == 0\\)\\) \\.\\.\\. else \\.\\.\\. "
  "joins "
  "before the code after it, but neither arm ends in a return or charges the bra\\.s[^\n]*\n"
  "game/types/t001000/decisions\\.cpp:75: tst\\.w d0 tests a word, but "
  "beq_s\\(rt::tst_b\\(d0\\)\\) "
  "tests a byte\n"
  "game/types/t001000/decisions\\.cpp:79: cmpi\\.l #\\$10,d1 tests a long, but "
  "bcs_s\\(rt::cmp_w\\(d1, 0x10\\)\\) tests a word\n"
  "game/types/t001000/decisions\\.cpp:83: tst\\.l d0 tests a long, but bne_s\\(object_read16\\(a0, "
  "0x20\\) != 0\\) tests the word that object_read16 reads\n"
  "game/types/t001000/decisions\\.cpp:89: cmpi\\.b #\\$10,\\$20\\(a0\\) tests a byte, but "
  "bcs_s\\(rt::lo_w\\(object_read8\\(a0, 0x20\\), 0x10\\)\\) tests a word\n"
  "game/types/t001000/decisions\\.cpp:95: tst\\.w d1 tests d1, but beq_s\\(d0 == 0\\) decides "
  "on d0\n"
  "game/types/t001000/decisions\\.cpp:99: cmpi\\.w #5,d2 tests d2, but "
  "bcs_s\\(uint16_t\\(r\\.d\\[1\\]\\) < 5\\) decides on d1\n"
  "game/types/t001000/decisions\\.cpp:111: break leaves the DBcc loop of line 118 under if "
  "\\(stop\\), which charges no branch: the way out is a Bcc of its own\n"
  "game/types/t001000/decisions\\.cpp:113: return leaves the DBcc loop of line 118 under if "
  "\\(stop\\), which charges no branch[^\n]*\n"
  "game/types/t001000/decisions\\.cpp:121: return leaves the DBcc loop of line 119 under if "
  "\\(stop\\), which charges no branch[^\n]*\n"
  "game/types/t001000/decisions\\.cpp:134: bne_s\\(none\\): none = object_read16\\(a0, 0x18\\) "
  "== 0: "
  "none tests eq, but bne is taken on [^\n]*\n"
  "game/types/t001000/decisions\\.cpp:139: bne_s\\(low\\): low = d0 < 15: low tests cs or lt, "
  "but bne is taken on [^\n]*\n"
  "game/types/t001000/decisions\\.cpp:143: beq_s\\(set\\): set = \\(d0 & 0x80\\) != 0: set "
  "tests mi "
  "or ne, but beq is taken on [^\n]*\n"
  "game/types/t001000/decisions\\.cpp:146: beq_s\\(!odd\\): odd = d0 != 0 && \\(d0 & 1\\) != "
  "0: one "
  "branch tests one condition[^\n]*\n"
  "game/types/t001000/decisions\\.cpp:147: bne_s\\(given\\) hands the branch a bool that the "
  "function gives no value the check can follow: write the compare in the call\n"
  "game/types/t001000/decisions\\.cpp:173: if \\(beq_s\\(d0 == 0\\)\\) \\.\\.\\. else \\.\\.\\. "
  "joins "
  "before the code after it[^\n]*\n"
  "game/types/t001000/decisions\\.cpp:202: tripled holds the decision of line 202, tested at "
  "line 206: its paths join after line 206 with code after the join, but neither charges the "
  "bra\\.s[^\n]*\n"
  "game/types/t001000/decisions\\.cpp:209: message holds the decision of line 209, tested at "
  "line 210: [^\n]*\n"
  "game/types/t001000/decisions\\.cpp:259: if \\(beq_s\\(d0 == 0\\)\\) \\.\\.\\. else \\.\\.\\. "
  "joins before the code after it[^\n]*\n"
  "game/types/t001000/decisions\\.cpp:280: if \\(beq_s\\(d0 == 0\\)\\) \\.\\.\\. else \\.\\.\\. "
  "joins before the code after it[^\n]*\n"
  "game/types/t001000/guards\\.cpp:9: if \\(object_read16\\(a0, 0x20\\) == 0\\) decides on a "
  "read of[^\n]*\n"
  "game/types/t001000/guards\\.cpp:10: if \\(object_read16\\(a0, 0x22\\) == 0\\) decides on a "
  "read of[^\n]*\n"
  "game/types/t001000/guards\\.cpp:11: the marker of the port's own guard names "
  "`read16\\(a0\\) == 0`, which reads the board \\(read16\\): the board decides on what it "
  "reads, through the branch of its mnemonic\n"
  "game/types/t001000/guards\\.cpp:12: the marker [^\n]*`object_read16\\(a0, 0x26\\) == 0`, "
  "which reads the board \\(object_read16\\)[^\n]*\n"
  "game/types/t001000/guards\\.cpp:15: the marker [^\n]*`object_read16\\(a0, 0x28\\) == 0`, "
  "which reads[^\n]*\n"
  "game/types/t001000/guards\\.cpp:17: if \\(object_read16\\(a0, 0x28\\) == 0\\) decides on a "
  "read of[^\n]*\n"
  "game/types/t001000/guards\\.cpp:21: break leaves the DBcc loop of line 23 under if "
  "\\(stop\\),[^\n]*\n"
  "game/types/t001000/guards\\.cpp:31: if \\(bhi_s\\(v > 44\\) \\|\\| \\(v & 3\\) != 0 \\|\\| "
  "object_read8\\(a0, 0x30\\) == 0\\) decides on object_read8\\(a0, 0x30\\) == 0 beside the "
  "branch of bhi_s[^\n]*\n"
  "game/types/t001000/guards\\.cpp:36: if \\(d0 == 0 && object_read16\\(a0, 0x2A\\) == 0\\) "
  "decides on a read of the board \\(object_read16\\)[^\n]*\n"
  "game/types/t001000/guards\\.cpp:37: the marker [^\n]*`object_read16\\(a0, 0x2C\\) == 0`, "
  "which reads[^\n]*\n"
  "game/types/t001000/guards\\.cpp:43: the marker of the port's own guard names no operand: "
  "[^\n]*\n"
  "game/types/t001000/guards\\.cpp:44: if \\(bhi_s\\(v > 44\\) \\|\\| \\(v & 3\\) != 0\\) decides "
  "on \\(v & 3\\) != 0 beside the branch of bhi_s[^\n]*\n"
  "game/types/t001000/guards\\.cpp:47: if \\(bhi_s\\(v > 44\\) \\|\\| \\(v & 3\\) != 0\\) decides "
  "on \\(v & 3\\) != 0 beside the branch of bhi_s[^\n]*\n"
  "game/types/t001000/immediates\\.cpp:7: chosen returns an Imm: [^\n]*\n"
  "game/types/t001000/immediates\\.cpp:8: picked returns an Imm: [^\n]*\n"
  "game/types/t001000/immediates\\.cpp:9: quick_step returns an Imm: [^\n]*\n"
  "game/types/t001000/immediates\\.cpp:14: a function or lambda returns an Imm \\(-> Imm16\\): "
  "[^\n]*\n"
  "game/types/t001000/immediates\\.cpp:27: operator\\(\\) returns an Imm: an immediate is a "
  "constant of[^\n]*\n"
  "game/types/t001000/immediates\\.cpp:28: step returns an Imm: an immediate is a constant of "
  "the[^\n]*\n"
  "game/types/t001000/immediates\\.cpp:29: operator Imm16 converts an object to an Imm: an "
  "immediate[^\n]*\n"
  "game/types/t001000/joined\\.cpp:16: if \\(bhi_s\\(v > 44\\) \\|\\| \\(v & 3\\) != 0\\) decides "
  "on \\(v & 3\\) != 0 beside the branch of bhi_s with no branch helper[^\n]*\n"
  "game/types/t001000/joined\\.cpp:18: if \\(!bhi_s\\(v > 44\\) && \\(v & 3\\) == 0\\) decides "
  "on \\(v & 3\\) == 0 beside the branch of bhi_s[^\n]*\n"
  "game/types/t001000/joined\\.cpp:20: if \\(!\\(bls_s\\(v <= 44\\) && bool\\(v & 1\\)\\)\\) "
  "decides on v & 1 beside the branch of bls_s[^\n]*\n"
  "game/types/t001000/joined\\.cpp:22: if \\(v > 3 \\? bhi_s\\(v > 44\\) : bls_s\\(v <= 44\\)\\) "
  "decides on v > 3 beside the branch of bhi_s[^\n]*\n"
  "game/types/t001000/joined\\.cpp:30: if \\(bhi_s\\(v > 44\\) \\|\\| \\(v & 1\\) != 0\\) decides "
  "on \\(v & 1\\) != 0 beside the branch of bhi_s[^\n]*\n"
  "game/types/t001000/joined\\.cpp:47: if \\(flag_taken\\(a0\\) \\|\\| \\(v & 3\\) != 0\\) "
  "decides on \\(v & 3\\) != 0 beside the branch of flag_taken[^\n]*\n"
  "game/types/t001000/joined\\.cpp:48: if \\(!flag_taken\\(a0\\) && object_read8\\(a0, 0x33\\) "
  "== 0\\) decides on object_read8\\(a0, 0x33\\) == 0 beside the branch of flag_taken[^\n]*\n"
  "game/types/t001000/joined\\.cpp:57: while \\(bne_s\\(object_read16\\(a0, 0x20\\) != 0\\) && "
  "\\(v & 1\\) != 0\\) decides on \\(v & 1\\) != 0 beside the branch of bne_s[^\n]*\n"
  "game/types/t001000/joined\\.cpp:58: for \\(; i < 4 && flag_taken\\(a0\\);\\) decides on i < 4 "
  "beside the branch of flag_taken[^\n]*\n"
  "game/types/t001000/joined\\.cpp:61: while \\(bne_s\\(d0 != 0\\) \\|\\| v == 3\\) decides on "
  "v == 3 beside the branch of bne_s[^\n]*\n"
  "game/types/t001000/joined\\.cpp:66: return bne_s\\(d0 != 0\\) && \\(v & 1\\) != 0 decides on "
  "\\(v & 1\\) != 0 beside the branch of bne_s[^\n]*\n"
  "game/types/t001000/joined\\.cpp:81: while \\(object_read16\\(a0, 0x20\\) != 0\\) decides on a "
  "read of the board \\(object_read16\\) with no branch helper[^\n]*\n"
  "game/types/t001000/joined\\.cpp:82: the marker [^\n]*`object_read16\\(a0, 0x20\\) != 0`, "
  "which reads[^\n]*\n"
  "game/types/t001000/joined\\.cpp:90: if \\(bhi_s\\(v > 44\\) \\|\\| v == 0\\) decides on "
  "v == 0 beside the branch of bhi_s[^\n]*\n"
  "game/types/t001000/operands\\.cpp:18: low_flag\\.w names 0xFF0100, which a \\.w operand "
  "cannot reach[^\n]*\n"
  "game/types/t001000/operands\\.cpp:21: far_table\\(pc\\) names 0x012000, which a \\(pc\\) "
  "operand of the routine at 0x001200 cannot reach \\(32 KB around it\\)\n"
  "game/types/t001000/operands\\.cpp:23: far_table\\(pc,d0\\.w\\) names 0x012000, which a "
  "\\(pc\\) operand of the routine at 0x001200 cannot reach \\(128 bytes around it\\)\n"
  "game/types/t001000/operands\\.cpp:25: mid_table\\(pc,d0\\.w\\) names 0x002200, which a "
  "\\(pc\\) operand of the routine at 0x001200 cannot reach \\(128 bytes around it\\)\n"
  "game/types/t001000/operands\\.cpp:31: the comment names jsr \\(a2\\), but "
  "charge_jsr_abs_l\\(\\) "
  "charges jsr label\\.l\n"
  "game/types/t001000/operands\\.cpp:33: the comment names jsr step_routine, but "
  "charge_bsr_w\\(\\) charges bsr\\.w label\n"
  "game/types/t001000/operands\\.cpp:35: the comment names bsr\\.w step_routine, but "
  "charge_bsr_s\\(\\) charges bsr\\.s label\n"
  "game/types/t001000/operands\\.cpp:37: charge_jsr_abs_l\\(\\) charges jsr label\\.l, but the "
  "code "
  "calls through an address it computes[^\n]*\n"
  "game/types/t001000/operands\\.cpp:46: st \\$32\\(a0\\) stores all ones \\(0xFF\\), but the code "
  "stores 0\n"
  "game/types/t001000/operands\\.cpp:50: sf d4 stores zero, but the code stores true\n"
  "game/types/t001000/operands\\.cpp:54: sf d4 stores zero, but the code stores 0xFF\n"
  "game/types/t001000/operands\\.cpp:60: lsl\\.w #4,d1 shifts by 4, but the code shifts by 3 "
  "\\(<< 3\\)\n"
  "game/types/t001000/operands\\.cpp:68: asr\\.w #8,d0 shifts by 8, but the code shifts by 1 "
  "\\(>> 1\\)\n"
  "game/types/t001000/operands\\.cpp:79: move\\.b \\(a1,d1\\.w\\),d2 indexes its operand "
  "\\(a1,d1\\.w\\), but the code reads a fixed address there \\(ram_read8 at 0xFF0200\\)\n"
  "game/types/t001000/operands\\.cpp:83: move\\.b 4\\(a1,d1\\.w\\),d2 indexes its operand "
  "4\\(a1,d1\\.w\\), but the code reads a fixed address there \\(ram_read8 at 0xFF0204\\)\n"
  "game/types/t001000/operands\\.cpp:87: move\\.w pc_table\\(pc,d1\\.w\\),d2 indexes its operand "
  "pc_table\\(pc,d1\\.w\\), but the code reads a fixed address there \\(data16 at 0x001240\\)\n"
  "game/types/t001000/operands\\.cpp:97: lsl\\.w #4,d1 shifts by 4, but the code shifts by 3 "
  "\\(<< 3\\)\n"
  "game/types/t001000/widths\\.cpp:8: subq\\.b #1,d0 leaves the flags of a byte, but[^\n]*\n"
  "game/types/t001000/widths\\.cpp:12: addq\\.w #1,d1 leaves the flags of a word, but[^\n]*\n"
  "game/types/t001000/widths\\.cpp:21: andi\\.w #\\$F0,d0 leaves the flags of a word, but the "
  "code[^\n]*\n"
  "game/types/t001000/widths\\.cpp:31: tst\\.w d0 tests a word, but the code makes the flags "
  "of a[^\n]*\n"
  ".* 23 decisions on board values with no branch helper; 1 markers of the port's own guard "
  "that name no operand; 6 markers of the port's own guard that name a read of the board; 0 "
  "decisions with no branch on the flags of a charged test \\(also as the port's own guard\\); 0 "
  "decisions passed as the port's own guard that the kept list does not hold, or entries of it "
  "that none is; 6 if/else joins \\(also through a flag\\) with no bra or return on "
  "either arm; 0 paths that charge two bras \\(of a held decision, or in a row\\); 8 tests whose "
  "width is not the width the code tests; 4 \\.w and \\(pc\\) operands out of reach of a "
  "source file's constant; 4 calls charged in another form than named or made; 3 st and sf "
  "that store the other value; 3 shifts by another count than the code's; 3 indexed operands "
  "where the code reads a fixed address; 2 tests of another register than the branch decides "
  "on; 4 ways out of a DBcc loop that charge no branch; 13 bools handed to a branch with "
  "another condition or none in sight; 7 functions and lambdas that return an Imm; 5 branch, "
  "DBcc and Scc results dropped, and plain ifs after them; 3 Scc results decided on as a "
  "branch; 0 word indexes added to an address without their sign; 0 if/else joins at a DBcc "
  "back edge with no bra on either arm; 0 \\?: choices between instruction sequences with no "
  "bra; 0 switches on a jump table's entry with no jmp charged; 0 MOVEM restores of another "
  "size than saved; 0 tests charged inside an arm of their own branch; 0 field reads of a "
  "branch tested again beside it; 0 moves of an immediate named in another form than the "
  "code's; 0 bras charged where they jump over nothing; 0 branches on a result "
  "that decide on the value before it; 0 decisions on an untested spawn's result not marked as "
  "the port's own guard, and functions handing it back under a name without _untested; 16 "
  "decisions passed as the port's own guard")
vorlane_control_lines(charge_timing_slips_controls
  ${CMAKE_CURRENT_SOURCE_DIR}/scripts/charge_timing_slips game/types/t001000/bools.cpp
  game/types/t001000/decisions.cpp game/types/t001000/guards.cpp
  game/types/t001000/immediates.cpp game/types/t001000/joined.cpp
  game/types/t001000/operands.cpp
  game/types/t001000/widths.cpp)
# The operand named by the marker beside the read that it does not name passes.
string(CONCAT charge_timing_slips_absent "${charge_timing_slips_controls}"
  "|guards\\.cpp:31: [^\n]*decides on \\(v & 3\\) != 0")
vorlane_script_check(check_charge_timing.py ChargeTiming.RefusesTheSlipsTheTypesLeaveOpen
  charge_timing_slips "${charge_timing_slips_faults}" "${charge_timing_slips_absent}")

