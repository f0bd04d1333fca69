# The charge check's runs over the tree and over its faulty trees of charges (included by
# checks/script_checks.cmake, after vorlane_script_check).
# Every cycle charge of the tree names its instructions (none is left untimed or unnamed: the
# operand-dependent times go through their helpers) and charges their published 68000 time,
# effective addresses included, and no fewer charges are timed than the tree had; the faulty
# tree shows a wrong single term, terms of a sum, a total over several instructions, a repeated
# sum, a wrong charge for each irregular row of the published tables, and the charges it cannot
# time or that name no instruction, which it counts and lists, and the rules' faults: among
# them a sized instruction whose comment names another width than the access the code makes
# at its operand, beside the rows that agree or whose pairing is not clear. With --complete, a
# small tree whose other charges all agree fails on its one untimed and its one unnamed charge
# (the operand-dependent helpers' own charges are no call sites), and passes without it.
# The control rows of a faulty tree, each a line that ends in `// control` (a row of the same
# shape as a fault, which the check leaves alone), as one pattern of the files' paths below
# `tree` and their marked lines: "game/types/t001000/family\\.cpp:(7|8):". A line added to a file
# moves its marks with it; configuring again follows the files.
function(vorlane_control_lines out tree)
  set(patterns)
  foreach(file ${ARGN})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tree}/${file})
    file(READ ${tree}/${file} text)
    foreach(character "\\" "[" "]" ";")
      string(REPLACE "${character}" "" text "${text}")
    endforeach()
    string(REPLACE "\n" ";" lines "${text}")
    set(number 0)
    set(numbers)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(line MATCHES "// control$")
        list(APPEND numbers ${number})
      endif()
    endforeach()
    string(REPLACE "." "\\." name "${file}")
    list(JOIN numbers "|" joined)
    list(APPEND patterns "${name}:(${joined}):")
  endforeach()
  list(JOIN patterns "|" joined)
  set(${out} "${joined}" PARENT_SCOPE)
endfunction()

vorlane_script_check(check_charge_timing.py ChargeTiming.EachChargeTakesItsInstructionsTime
  OPTIONS --complete --at-least 6749)
string(CONCAT charge_timing_faults
  "board/m68k\\.h:12: charge 20 for bsr\\.w label, which takes 18\n"
  "game/types/t001000/family\\.cpp:23: charge 12 for cmpi\\.w #\\$10,\\$20\\(a0\\), which takes "
  "16\n"
  "game/types/t001000/family\\.cpp:24: charge 32 for move\\.l \\$38\\(a0\\),8\\(a0\\), which "
  "takes 28\n"
  "game/types/t001000/family\\.cpp:25: charge 16 for bclr #0,\\$24\\(a0\\), which takes 20\n"
  "game/types/t001000/family\\.cpp:25: charge 20 for btst #n,\\$10\\(a0\\), which takes 16\n"
  "game/types/t001000/family\\.cpp:26: charge 22 for ror\\.w #8,d0; sbcd d1,d0; ror\\.w #8,d0, "
  "which take 50\n"
  "game/types/t001000/family\\.cpp:27: charge 4 for lsl\\.w #4,d1, which takes 14\n"
  "game/types/t001000/family\\.cpp:28: charge 2 times: 28 for add\\.l d0,\\$28\\(a0\\), which "
  "takes 24\n"
  "game/types/t001000/family\\.cpp:34: charge 16 for andi\\.l #\\$FF,d0, which takes 14\n"
  "game/types/t001000/family\\.cpp:34: charge 16 for cmpi\\.l #\\$100,d1, which takes 14\n"
  "game/types/t001000/family\\.cpp:35: charge 14 for addi\\.l #1,d0, which takes 16\n"
  "game/types/t001000/family\\.cpp:35: charge 14 for subi\\.l #1,d0, which takes 16\n"
  "game/types/t001000/family\\.cpp:35: charge 14 for ori\\.l #1,d0, which takes 16\n"
  "game/types/t001000/family\\.cpp:35: charge 14 for eori\\.l #1,d0, which takes 16\n"
  "game/types/t001000/family\\.cpp:36: charge 8 for add\\.l \\(a0\\),d0, which takes 14\n"
  "game/types/t001000/family\\.cpp:36: charge 8 for sub\\.l \\(a0\\),d0, which takes 14\n"
  "game/types/t001000/family\\.cpp:36: charge 8 for and\\.l \\(a0\\),d0, which takes 14\n"
  "game/types/t001000/family\\.cpp:36: charge 8 for or\\.l \\(a0\\),d0, which takes 14\n"
  "game/types/t001000/family\\.cpp:39: charge 6 for add\\.l d1,d0, which takes 8\n"
  "game/types/t001000/family\\.cpp:39: charge 6 for sub\\.l d1,d0, which takes 8\n"
  "game/types/t001000/family\\.cpp:39: charge 6 for and\\.l d1,d0, which takes 8\n"
  "game/types/t001000/family\\.cpp:39: charge 6 for or\\.l d1,d0, which takes 8\n"
  "game/types/t001000/family\\.cpp:39: charge 14 for add\\.l #1,d0, which takes 16\n"
  "game/types/t001000/family\\.cpp:39: charge 14 for and\\.l #1,d0, which takes 16\n"
  "game/types/t001000/family\\.cpp:40: charge 4 for adda\\.w d1,a0, which takes 8\n"
  "game/types/t001000/family\\.cpp:40: charge 4 for suba\\.w d1,a0, which takes 8\n"
  "game/types/t001000/family\\.cpp:40: charge 6 for adda\\.l d1,a0, which takes 8\n"
  "game/types/t001000/family\\.cpp:40: charge 8 for suba\\.l \\(a1\\),a0, which takes 14\n"
  "game/types/t001000/family\\.cpp:41: charge 8 for cmpa\\.w d1,a0, which takes 6\n"
  "game/types/t001000/family\\.cpp:41: charge 8 for cmpa\\.l d1,a0, which takes 6\n"
  "game/types/t001000/family\\.cpp:42: charge 4 for addq\\.w #1,a0, which takes 8\n"
  "game/types/t001000/family\\.cpp:42: charge 4 for subq\\.l #1,a0, which takes 8\n"
  "game/types/t001000/family\\.cpp:43: charge 4 for clr\\.l d0, which takes 6\n"
  "game/types/t001000/family\\.cpp:43: charge 4 for neg\\.l d0, which takes 6\n"
  "game/types/t001000/family\\.cpp:43: charge 4 for not\\.l d0, which takes 6\n"
  "game/types/t001000/family\\.cpp:44: charge 4 for st d0, which takes 6\n"
  "game/types/t001000/family\\.cpp:44: charge 6 for sf d0, which takes 4\n"
  "game/types/t001000/family\\.cpp:45: charge 8 for moveq #1,d0, which takes 4\n"
  "game/types/t001000/family\\.cpp:46: charge 14 for lsl\\.w #3,d0, which takes 12\n"
  "game/types/t001000/family\\.cpp:46: charge 14 for asr\\.l #4,d1, which takes 16\n"
  "game/types/t001000/family\\.cpp:47: charge 4 for btst d1,d0, which takes 6\n"
  "game/types/t001000/family\\.cpp:47: charge 8 for btst #1,d0, which takes 10\n"
  "game/types/t001000/family\\.cpp:47: charge 4 for bchg d1,d0, which takes 8\n"
  "game/types/t001000/family\\.cpp:47: charge 8 for bchg #1,d0, which takes 12\n"
  "game/types/t001000/family\\.cpp:48: charge 4 for bset d1,d0, which takes 8\n"
  "game/types/t001000/family\\.cpp:48: charge 8 for bset #1,d0, which takes 12\n"
  "game/types/t001000/family\\.cpp:48: charge 8 for bclr d1,d0, which takes 10\n"
  "game/types/t001000/family\\.cpp:48: charge 12 for bclr #1,d0, which takes 14\n"
  "game/types/t001000/family\\.cpp:49: charge 4 for eor\\.w #1,d0, which takes 8\n"
  "game/types/t001000/family\\.cpp:49: charge 8 for eor\\.l #1,d0, which takes 16\n"
  "game/types/t001000/family\\.cpp:50: charge 12 for dbra d0,loop, which takes 10 or 14\n"
  "game/types/t001000/family\\.cpp:51: charge 16 for dbeq d0,loop, which takes 10 or 12 or 14\n"
  "game/types/t001000/family\\.cpp:52: charge 12 for bne\\.s next, which takes 8 or 10\n"
  "game/types/t001000/family\\.cpp:53: charge 8 for beq\\.w next, which takes 10 or 12\n"
  "game/types/t001000/family\\.cpp:56: charge 18 for jsr \\(a0\\), which takes 16\n"
  "game/types/t001000/family\\.cpp:56: charge 16 for jsr 4\\(a0\\), which takes 18\n"
  "game/types/t001000/family\\.cpp:56: charge 20 for jsr 4\\(a0,d0\\.w\\), which takes 22\n"
  "game/types/t001000/family\\.cpp:56: charge 16 for jsr \\$1234\\.w, which takes 18\n"
  "game/types/t001000/family\\.cpp:56: charge 18 for jsr \\$123456, which takes 20\n"
  "game/types/t001000/family\\.cpp:56: charge 16 for jsr 4\\(pc\\), which takes 18\n"
  "game/types/t001000/family\\.cpp:56: charge 20 for jsr 4\\(pc,d0\\.w\\), which takes 22\n"
  "game/types/t001000/family\\.cpp:59: charge 10 for jmp \\(a0\\), which takes 8\n"
  "game/types/t001000/family\\.cpp:59: charge 8 for jmp 4\\(a0\\), which takes 10\n"
  "game/types/t001000/family\\.cpp:59: charge 12 for jmp 4\\(a0,d0\\.w\\), which takes 14\n"
  "game/types/t001000/family\\.cpp:59: charge 12 for jmp \\$1234\\.w, which takes 10\n"
  "game/types/t001000/family\\.cpp:59: charge 10 for jmp \\$123456, which takes 12\n"
  "game/types/t001000/family\\.cpp:59: charge 12 for jmp 4\\(pc\\), which takes 10\n"
  "game/types/t001000/family\\.cpp:59: charge 12 for jmp 4\\(pc,d0\\.w\\), which takes 14\n"
  "game/types/t001000/family\\.cpp:123: charge for sne d0, whose time follows its condition \\(6 "
  "when it sets, 4 when it clears\\): charge it through scc_d\n"
  "game/types/t001000/family\\.cpp:150: charge for move\\.b d0,a0, a form the 68000 does not "
  "have: the 68000 has no byte operation on an address register\n"
  "game/types/t001000/family\\.cpp:152: charge for addq\\.b #1,a0, a form the 68000 does not "
  "have: the 68000 has no byte operation on an address register\n"
  "game/types/t001000/family\\.cpp:153: charge for moveq #1,\\(a0\\), a form the 68000 does not "
  "have: moveq loads only a data register\n"
  "game/types/t001000/family\\.cpp:154: charge for move\\.w d0,#4, a form the 68000 does not "
  "have: an immediate is no destination\n"
  "game/types/t001000/family\\.cpp:155: charge for cmp\\.b a0,d0, a form the 68000 does not "
  "have: the 68000 has no byte operation on an address register\n"
  "game/types/t001000/family\\.cpp:157: charge for clr\\.w a0, a form the 68000 does not have: "
  "clr has no form on an\n"
  "game/types/t001000/family\\.cpp:158: charge for lsl\\.w #9,d0, a form the 68000 does not "
  "have: a shift takes an immediate count of 1 to 8\n"
  "game/types/t001000/family\\.cpp:159: charge for addq\\.w #9,d0, a form the 68000 does not "
  "have: addq takes an immediate of 1 to 8\n"
  "game/types/t001000/family\\.cpp:160: charge for move\\.w d0,4\\(pc\\), a form the 68000 does "
  "not have: a PC-relative operand is no destination\n"
  "game/types/t001000/family\\.cpp:165: charge 10 for move\\.w d0,d1, which takes 4\n"
  "game/types/t001000/family\\.cpp:167: charge 20 for move\\.w d0,d1, which takes 4\n"
  "game/types/t001000/family\\.cpp:168: charge 12 for move\\.w \\(a0\\),d0, which takes 8\n"
  "game/types/t001000/reading\\.cpp:121: charge for and\\.w a0,d0, a form the 68000 does not "
  "have: and takes no address register: the 68000's logic operations have none among their "
  "operands\n"
  "game/types/t001000/reading\\.cpp:122: charge for or\\.w a1,d1, a form the 68000 does not "
  "have: or takes no address register\\b[^\n]*\n"
  "game/types/t001000/family\\.cpp:41: cmpa\\.w d1,a0 and cmpa\\.l d1,a0 with no branch between: "
  "the second test replaces the flags of the first\n"
  "game/types/t001000/family\\.cpp:47: btst d1,d0 and btst #1,d0 with no branch between: the "
  "second test replaces the flags of the first\n"
  "game/types/t001000/family\\.cpp:50: the comment names dbra d0,loop, which no charge_dbcc "
  "charges\n"
  "game/types/t001000/family\\.cpp:51: the comment names dbeq d0,loop, which no charge_dbcc "
  "charges\n"
  "game/types/t001000/family\\.cpp:52: the comment names bne\\.s next, which no branch helper "
  "charges\n"
  "game/types/t001000/family\\.cpp:53: the comment names beq\\.w next, which no branch helper "
  "charges\n"
  "game/types/t001000/family\\.cpp:79: beq_s\\(d0 != 0\\): beq is taken on `==`, a leading `!` "
  "or an eq_ test\n"
  "game/types/t001000/family\\.cpp:81: bcc_s\\(d0 < d1\\): bcc is taken on an unsigned `>=` or a "
  "hs_ test\n"
  "game/types/t001000/family\\.cpp:83: bne_s\\(!f\\): f = d0 != d1: !f tests eq, but bne is taken "
  "on `!=`, or a value with no comparison and no leading `!`\n"
  "game/types/t001000/family\\.cpp:85: bmi_s\\(int16_t\\(d0\\) >= 0\\): bmi is taken on a signed "
  "`< 0`, a mi_ test or a sign-bit mask `!= 0`\n"
  "game/types/t001000/family\\.cpp:88: bpl_s\\(\\(d0 & 0x40\\) == 0\\): bpl is taken on a signed "
  "`>= 0`, a pl_ test or a sign-bit mask `== 0`\n"
  "game/types/t001000/family\\.cpp:89: bne_s\\(f && d0 != 0\\): one branch tests one condition: "
  "two tests need two branches\n"
  "game/types/t001000/family\\.cpp:90: bcs_s\\(int16_t\\(d0\\) < int16_t\\(d1\\)\\): bcs is "
  "taken on an unsigned `<` or a lo_ test\n"
  "game/types/t001000/family\\.cpp:93: bge_s\\(rt::hs_w\\(d0, d1\\)\\): bge is taken on a signed "
  "`>=` or a ge_ test\n"
  "game/types/t001000/family\\.cpp:94: charge_branch_byte names no branch: charge it through the "
  "helper of its mnemonic \\(beq_s, bne_s, bcs_s, \\.\\.\\.\\)\n"
  "game/types/t001000/family\\.cpp:99: the comment names beq\\.s, but the branch charged there "
  "is bne_s\\(d0 != 0\\)\n"
  "game/types/t001000/family\\.cpp:103: the comment names bne\\.s next, which no branch helper "
  "charges\n"
  "game/types/t001000/family\\.cpp:105: the comment names beq\\.s, but the branch charged is "
  "bne_s\\(d0 != 0\\)\n"
  "game/types/t001000/family\\.cpp:107: the comment names dbf d0,loop, but charge_dbcc\\(count, "
  "d0 == 0\\) takes a condition\n"
  "game/types/t001000/family\\.cpp:111: the comment names dbne d0,loop, but charge_dbcc's "
  "condition d0 == 0 is not its own: bne is taken on `!=`, or a value with no comparison and no "
  "leading `!`\n"
  "game/types/t001000/family\\.cpp:115: the comment names dbeq d0,loop, but "
  "charge_dbcc\\(count\\) takes no condition\n"
  "game/types/t001000/family\\.cpp:117: the comment names dbf d0,loop, which no charge_dbcc "
  "charges\n"
  "game/types/t001000/family\\.cpp:130: tst\\.w d0 and cmpi\\.w #1,d1 with no branch between: "
  "the second test replaces the flags of the first\n"
  "game/types/t001000/family\\.cpp:131: tst\\.w d0 and tst\\.w d1 with no branch between: the "
  "second test replaces the flags of the first\n"
  "game/types/t001000/family\\.cpp:139: \\$2A70\\.w reaches 0x002A70, but the code touches "
  "0xFF2A70 \\(boss_child\\), which a \\.w operand cannot reach: it takes \\.l\n"
  "game/types/t001000/family\\.cpp:144: frame_count\\.w names 0xFEC000, which a \\.w operand "
  "cannot reach \\(0x000000-0x007FFF, 0xFF8000-0xFFFFFF\\): it takes \\.l\n"
  "game/types/t001000/family\\.cpp:173: blt_s\\(uint16_t\\(d0\\) < d1\\): blt is taken on a "
  "signed `<` or a lt_ test\n"
  "game/types/t001000/family\\.cpp:179: move\\.w d0,\\$28\\(a0\\) names a word, but the code "
  "writes a long there \\(write32\\)\n"
  "game/types/t001000/family\\.cpp:181: the code writes a0 \\+ 0x30 \\(write32\\), which the "
  "comment, naming \\$28 from a0, does not\n"
  "game/types/t001000/family\\.cpp:183: cmpi\\.w #1,\\$20\\(a0\\) names a word, but the code "
  "reads a byte there \\(object_read8\\)\n"
  "game/types/t001000/family\\.cpp:187: move\\.w d0,high_word names a word, but the code "
  "writes a long there \\(ram_write32\\)\n"
  "game/types/t001000/family\\.cpp:192: move\\.l d0,\\(a1\\) is carried out as two word "
  "writes, which no comment there says\n"
  "game/types/t001000/family\\.cpp:197: move\\.w a1,\\(a2\\)\\+ names a word, but the code "
  "writes a long there \\(write32\\)\n"
  "game/types/t001000/reading\\.cpp:10: the comment names dbne, but charge_dbcc\\(count\\): it is "
  "handed no condition, so it charges dbf\n"
  "game/types/t001000/reading\\.cpp:14: the comment names dbne, but charge_dbeq\\(count, z\\): it "
  "charges dbeq\n"
  "game/types/t001000/reading\\.cpp:18: the comment names dbf, but charge_dbcc\\(count, "
  "d0 == 0\\): dbf/dbra is charged by charge_dbcc\\(counter\\), without a condition\n"
  "game/types/t001000/reading\\.cpp:25: the comment names sne, but scc_d\\(d0 == d1\\): sne "
  "sets on `!=`[^\n]*\n"
  "game/types/t001000/reading\\.cpp:28: the comment names scs, but scc_d\\(d0 != 0\\): scs sets on "
  "an unsigned `<` or a lo_ test\n"
  "game/types/t001000/reading\\.cpp:29: the comment names sne, but seq_d\\(z\\): it sets on eq\n"
  "game/types/t001000/reading\\.cpp:37: the loop's back edge charges no DBcc or Bcc: its condition "
  "is no branch helper \\(uint32_t i = 0; i < count; \\+\\+i\\)\n"
  "game/types/t001000/reading\\.cpp:46: the loop's back edge charges no DBcc or Bcc: its condition "
  "is no branch helper \\(d0 < 8\\)\n"
  "game/types/t001000/reading\\.cpp:66: movem\\.l \\(sp\\)\\+,d0-d1 restores d0/d1, but the save "
  "at line 65 put d0/d1/a0 on the stack\n"
  "game/types/t001000/reading\\.cpp:72: bcc_s\\(rt::hs_b\\(d0, 9\\)\\) compares with 9, but the "
  "test charged before it is cmpi\\.b #8,d0\n"
  "game/types/t001000/reading\\.cpp:76: bls_s\\(d0 <= 0x10C3\\) compares with 4291, but the test "
  "charged before it is cmpi\\.w #\\$10C4,d0\n"
  "game/types/t001000/reading\\.cpp:82: bne_s\\(d0 != 1\\) compares with 1, but the test charged "
  "before it is tst\\.w d0, which compares with 0\n"
  "game/types/t001000/reading\\.cpp:90: move\\.w \\$20\\(a0\\),d0 reads \\$20\\(a0\\), which "
  "get16\\(a0, 0x20\\) charges already \\(move\\)\n"
  "game/types/t001000/reading\\.cpp:94: btst #2,\\$26\\(a0\\) reads \\$26\\(a0\\), which "
  "test_bits\\(a0, 0x26, 4\\) charges already \\(btst\\)\n"
  "game/types/t001000/reading\\.cpp:105: move\\.l \\$38\\(a0\\),d0 names a long, but the code "
  "reads a word there \\(object_read16\\)\n"
  "game/types/t001000/reading\\.cpp:113: tst\\.b d0 names registers only, but the code reads "
  "memory there \\(object_read8 at a0 \\+ 0x20\\)\n"
  "game/types/t001000/reading\\.cpp:115: the code reads a0 \\+ 0x24 \\(object_read16\\), which "
  "the comment, naming \\$20 from a0, does not\n"
  "game/types/t001000/reading\\.cpp:144: bcc_s\\(rt::cmp_w\\(d0, 9\\)\\) compares with 9, but the "
  "test charged before it is cmpi\\.w #8,d0\n"
  "game/types/t001000/reading\\.cpp:157: the loop's back edge charges no DBcc or Bcc: its "
  "condition is no branch helper \\(uint32_t i = 0; i < n; \\+\\+i\\)\n"
  "game/types/t001000/reading\\.cpp:167: bne_s\\(\\(d0 & 0x10\\) != 0\\) tests the bit of mask "
  "0x10, but the test charged before it is btst #3,d0 \\(mask 0x8\\)\n"
  "game/types/t001000/reading\\.cpp:176: move\\.w \\$2C\\(a0\\),d0 reads \\$2C\\(a0\\), which "
  "get16\\(a0, 0x2C\\) charges already \\(move\\)\n"
  "game/types/t001000/reading\\.cpp:195: the loop's back edge charges no DBcc or Bcc: its "
  "condition is no branch helper \\(uint32_t i = 0; i < count; \\+\\+i\\)"
  ".*family\\.cpp:64: untimed: .*family\\.cpp:65: untimed: .*divu.*family\\.cpp:66: untimed: "
  ".*eor takes its source from a data register.*family\\.cpp:71: unnamed: .*family\\.cpp:72: "
  "unnamed: .*family\\.cpp:73: unnamed: .*135 charges checked against the instructions they "
  "name: 93 agree, 42 disagree; 3 name an instruction without a form of fixed time; 3 name no "
  "instruction\n"
  "55 faults of the rules on branches, comments and operands: 8 branch conditions that are not "
  "their mnemonic's; 1 branch charges that name no branch; 5 comments naming another branch "
  "than the one charged; 6 branches named that no helper charges; 4 tests with no branch "
  "before the next test; 2 \\.w operands that are not the address touched; 5 sized "
  "instructions that the code carries out in another width; 3 DBcc helpers not handed their "
  "comment's condition; 3 Scc conditions that are not their mnemonic's; 4 loops whose back "
  "edge charges no branch; 1 MOVEM restores of other registers than saved; 5 branches on "
  "another constant than the test's; 3 reads charged by a field step and again beside it; 1 "
  "operands of many-operand comments accessed in another width; 1 register operands named "
  "where the code reads memory; 2 displacements the code reads that the comment does not name; "
  ".*; 1 bools handed to a branch with another condition or none in sight")
# The rows each rule leaves alone.
vorlane_control_lines(charge_timing_marked ${CMAKE_CURRENT_SOURCE_DIR}/scripts/charge_timing_faulty
  board/m68k.h game/types/t001000/family.cpp game/types/t001000/reading.cpp)
set(charge_timing_controls "right_steps|field_steps\\.h:|${charge_timing_marked}")
vorlane_script_check(check_charge_timing.py ChargeTiming.ListsEachKindOfFault charge_timing_faulty
  "${charge_timing_faults}" "${charge_timing_controls}" OPTIONS --list)
vorlane_control_lines(charge_timing_incomplete_marked
  ${CMAKE_CURRENT_SOURCE_DIR}/scripts/charge_timing_incomplete game/types/t001000/family.cpp)
string(CONCAT charge_timing_incomplete_faults
  "family\\.cpp:14: untimed: charge\\(140\\): divu #3,d0: divu takes a time of its operands: "
  "charge it through its helper\n"
  "game/types/t001000/family\\.cpp:15: unnamed: charge\\(16\\): no comment\n"
  "2 charges checked against the instructions they name: 2 agree, 0 disagree; 1 name an "
  "instruction without a form of fixed time; 1 name no instruction\n"
  "2 charges untimed or unnamed, where --complete asks for every charge timed")
vorlane_script_check(check_charge_timing.py ChargeTiming.CompleteFailsOnUntimedAndUnnamed
  charge_timing_incomplete "${charge_timing_incomplete_faults}" "${charge_timing_incomplete_marked}"
  OPTIONS --complete)
vorlane_script_check(check_charge_timing.py ChargeTiming.CompleteOnlyWhenAsked
  charge_timing_incomplete)
