# The charge check's run over the faulty tree of the shapes a branch leaves in the code (included
# by checks/script_checks.cmake, after vorlane_control_lines).
# Each fault beside a row of its shape that is right (its line ends in `// control`): an if/else
# whose arm names its bra in a comment that its charge does not fold in, beside one that does; a
# tail said to be written out on each arm that the port does not decide on each arm's branch,
# beside one it does; an if/else ending a DBcc loop's body with no bra on either arm, beside a
# charged bra, an arm of the port's bookkeeping and a loop with no DBcc; operands chosen by `?:`
# on a branch (its helper or a bool holding one) that both charge and neither charges a bra, and
# two values chosen on a branch helper, beside a step that charges the bra, a `?:` standing as its
# own statement, values chosen on a bool, one value chosen both ways and a decision's value handed
# back; a moveq whose statement keeps the high part beside one whose comment's other instruction
# writes the register; a bra at an arm's end that jumps over nothing beside one past an enclosing
# if's other arm; a switch
# on a table entry read (a pc-indexed move, a read at a computed address) with no jmp charged,
# beside a charged jmp and a switch on a plain value; a MOVEM restore of another size than its
# save, or past its routine of other registers, beside restores that match; a test charged inside
# an arm of the branch that decides on it (a register it names, memory it reads), beside tests
# before the branch and tests an arm's own branch reads; a test beside a branch whose field step
# charges the read already, beside a plain read; a move.l of a byte's immediate (a literal or a
# constant) to a data register, a move.w
# whose code writes the whole register and a moveq whose statement keeps the high word, beside a
# long immediate, the forms that match and an Imm's own choice; a bra at the end of an arm where
# the other arm stands for no instruction or ends in a bra too, beside a bra that jumps over an
# arm; a branch on Z or N after subq that compares with 0 the value before it (written back less
# 1, or held beside the register's result), beside the borrow's bcc, a compare with 1 as the
# result gives, the value written back itself and a variable given its own result.
string(CONCAT charge_timing_shapes_faults
  "game/types/t001000/shapes\\.cpp:12: if \\(beq_s\\(d0 == 0\\)\\) \\.\\.\\. else \\.\\.\\. "
  "joins before the code after it[^\n]*\n"
  "game/types/t001000/shapes\\.cpp:40: if \\(beq_s\\(d0 == 0\\)\\) \\.\\.\\. else \\.\\.\\. "
  "joins before the code after it[^\n]*\n"
  "game/types/t001000/shapes\\.cpp:51: if \\(beq_s\\(d0 == 0\\)\\) \\.\\.\\. else \\.\\.\\. "
  "ends the body of a DBcc loop, but neither arm charges the bra\\.s to the DBcc[^\n]*\n"
  "game/types/t001000/shapes\\.cpp:97: beq_s\\(d0 == 0\\) \\? first_list\\(a0\\) : "
  "second_list\\(a0\\) chooses between two instruction sequences[^\n]*\n"
  "game/types/t001000/shapes\\.cpp:99: beq_s\\(d0 == 0\\) \\? 0x001000 : 0x002000 chooses "
  "between two values that the board loads each on its own path[^\n]*\n"
  "game/types/t001000/shapes\\.cpp:101: zero \\? first_list\\(a0\\) : second_list\\(a0\\) "
  "chooses between two instruction sequences[^\n]*\n"
  "game/types/t001000/shapes\\.cpp:114: switch \\(entry\\) takes the entry of move\\.w "
  "6\\(pc,d0\\.w\\),d0 \\(line 113\\), but no jmp or jsr is charged between them[^\n]*\n"
  "game/types/t001000/shapes\\.cpp:128: switch \\(routine\\) takes the entry of a read of the "
  "table \\(read32\\(0x001300 \\+ 4 \\* d0\\)\\) \\(line 127\\)[^\n]*\n"
  "game/types/t001000/shapes\\.cpp:141: movem\\.w \\(sp\\)\\+,d0-d1 restores words, but the "
  "save at line 140 \\(movem\\.l d0-d1,-\\(sp\\)\\) put longs\n"
  "game/types/t001000/shapes\\.cpp:151: movem\\.l \\(sp\\)\\+,d0-d2 restores d0/d1/d2, but "
  "the save at line 148 put d0/d1 on the stack\n"
  "game/types/t001000/shapes\\.cpp:160: tst\\.w d0 stands inside an arm of if \\(beq_s\\(d0 "
  "== 0\\)\\), which decides on it[^\n]*\n"
  "game/types/t001000/shapes\\.cpp:176: tst\\.w \\$20\\(a0\\) stands inside an arm of if "
  "\\(beq_s\\(object_read16\\(a0, 0x20\\) == 0\\)\\), which decides on it[^\n]*\n"
  "game/types/t001000/shapes\\.cpp:193: tst\\.w \\$20\\(a0\\) tests \\$20\\(a0\\), which "
  "get16\\(a0, 0x20\\) reads and charges already \\(move\\) in the branch of line 194\n"
  "game/types/t001000/shapes\\.cpp:202: move\\.l #5,d0 moves an immediate of -128 to 127 to a "
  "data register: that is moveq #5,d0 \\(4\\), no move\\.l\n"
  "game/types/t001000/shapes\\.cpp:206: move\\.l #small_step,d0 moves an immediate of -128 to "
  "127[^\n]*\n"
  "game/types/t001000/shapes\\.cpp:209: move\\.w #7,d3 writes the low word of d3, but the "
  "code writes the whole register \\(r\\.d\\[3\\] = 7\\): moveq or move\\.l\n"
  "game/types/t001000/shapes\\.cpp:210: moveq #7,d4 writes the whole of d4, but the code "
  "keeps its high part[^\n]*\n"
  "game/types/t001000/shapes\\.cpp:213: moveq #9,d5 writes the whole of d5, but the code "
  "keeps its high part[^\n]*\n"
  "game/types/t001000/shapes\\.cpp:225: the bra charged at the end of an arm of if "
  "\\(beq_s\\(d0 == 0\\)\\) jumps over nothing: the other arm stands for no instruction\n"
  "game/types/t001000/shapes\\.cpp:234: the bra charged at the end of an arm of if "
  "\\(beq_s\\(d0 == 0\\)\\) jumps over nothing: the other arm ends in a bra too[^\n]*\n"
  "game/types/t001000/shapes\\.cpp:256: bne_s\\(t != 0\\) after subq\\.b #1,\\$30\\(a0\\) "
  "compares the value before the arithmetic \\(t is written back as uint8_t\\(t - 1\\)\\): "
  "the branch reads the result's flags\n"
  "game/types/t001000/shapes\\.cpp:260: bmi_s\\(rt::tst_w\\(w\\)\\) after subq\\.w "
  "#1,\\$32\\(a0\\) compares the value before the arithmetic[^\n]*\n"
  "game/types/t001000/shapes\\.cpp:263: beq_s\\(at == 0\\) after subq\\.w #1,d4 compares "
  "the value before the arithmetic \\(at gives left at - 1u\\)[^\n]*\n"
  "game/types/t001000/shapes\\.cpp:284: beq_s\\(d0 == 0\\) \\? 0x001000 : 0x002000 chooses "
  "between two values[^\n]*\n"
  "game/types/t001000/shapes\\.cpp:293: moveq #9,d1 writes the whole of d1, but the code keeps "
  "its high part[^\n]*\n"
  "game/types/t001000/shapes\\.cpp:314: the bra charged at the end of an arm of if "
  "\\(beq_s\\(d0 == 0\\)\\) jumps over nothing: the other arm stands for no instruction\n"
  ".* 2 if/else joins \\(also through a flag\\) with no bra or return on either arm;.* 1 "
  "if/else joins at a DBcc back edge with no bra on either arm; 4 \\?: choices between "
  "instruction sequences with no bra; "
  "2 switches on a jump table's entry with no jmp charged; 2 MOVEM restores of another size "
  "than saved; 2 tests charged inside an arm of their own branch; 1 field reads of a branch "
  "tested again beside it; 6 moves of an immediate named in another form than the code's; 3 "
  "bras charged where they jump over nothing; 3 branches on a result that decide on the value "
  "before it")
vorlane_control_lines(charge_timing_shapes_controls
  ${CMAKE_CURRENT_SOURCE_DIR}/scripts/charge_timing_shapes game/types/t001000/shapes.cpp)
vorlane_script_check(check_charge_timing.py ChargeTiming.RefusesTheShapesBranchesLeave
  charge_timing_shapes "${charge_timing_shapes_faults}" "${charge_timing_shapes_controls}"
  OPTIONS --complete)
