# The check scripts' runs over the project's tree and over their small faulty trees (included
# by tests/CMakeLists.txt).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
# vorlane_script_check(script name [tree expected [absent]] [OPTIONS ...]): a check script's
# run over the project's tree, which passes, or, given a small faulty tree of its own under
# scripts/, over that tree, whose report must match `expected` and, when given, must not match
# `absent` (what the check is to leave alone), and which must end with the status of a check
# that found faults (1): tools/expect_report.py reads both, so that a check that prints the
# expected lines and then dies fails. OPTIONS go to the script after the tree.
set(script_check_patterns ${CMAKE_CURRENT_BINARY_DIR}/script_check_patterns)
function(vorlane_script_check script name)
  cmake_parse_arguments(PARSE_ARGV 2 CHECK "" "" "OPTIONS")
  # Quoted, so that a ';' inside an expected text does not split it into list items.
  set(rest "${CHECK_UNPARSED_ARGUMENTS}")
  list(LENGTH rest count)
  if(count EQUAL 0)
    set(tree ${PROJECT_SOURCE_DIR})
  else()
    list(GET rest 0 folder)
    set(tree ${CMAKE_CURRENT_SOURCE_DIR}/scripts/${folder})
  endif()
  set(command ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/${script} ${tree}
              ${CHECK_OPTIONS})
  if(count GREATER 1)
    set(expect --status 1)
    foreach(kind expected absent)
      if(kind STREQUAL "expected")
        list(GET rest 1 pattern)
      elseif(count GREATER 2)
        list(GET rest 2 pattern)
      else()
        continue()
      endif()
      file(WRITE ${script_check_patterns}/${name}.${kind} "${pattern}")
      list(APPEND expect --${kind} ${script_check_patterns}/${name}.${kind})
    endforeach()
    set(command ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tools/expect_report.py
                ${expect} -- ${command})
  endif()
  add_test(NAME ${name} COMMAND ${command})
endfunction()

# The reader of a check's report and exit status: a check that prints the expected report and
# then exits with another status fails, as does a report without the expected text or with the
# absent one; the expected report and status pass.
add_test(NAME ScriptChecks.ReportAndExitStatusAreBothRead
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tools/expect_report.py
                 --self-check)

# The test batcher (tools/unity_batch.py) refuses a test file that opens a named namespace,
# declares an extern or defines at file scope a function of the program's libraries (inside its
# batch's namespace it would stop replacing the library's), beside the files it batches.
add_test(NAME UnityBatch.RefusesFilesThatCannotShareAUnit
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tools/unity_batch.py
                 --self-check)
# Each batched test file compiles alone too, as VORLANE_TEST_UNITY_FILES=1 compiles it: a file
# that uses a header only another file of its batch includes is named. The files are checked
# for syntax only (half the time of compiling each alone), two at a time, with the batches' own
# commands from the build's compile_commands.json, in the release build (the sanitizer build
# compiles the same text). Its six minutes of a core would take scripts/test.sh past twenty
# minutes on a two-core machine, so it runs on its own label: `ctest -L each_alone`.
if(NOT VORLANE_SANITIZE)
  add_test(NAME UnityBatch.EachTestFileCompilesAlone
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tools/unity_batch.py
                   --each-alone ${CMAKE_BINARY_DIR}/compile_commands.json 2)
  set_tests_properties(UnityBatch.EachTestFileCompilesAlone PROPERTIES PROCESSORS 2
                       LABELS each_alone)
endif()

# The list of the cases that depend on who runs them, which scripts/test.sh runs again as an
# ordinary user when it runs as root: read on a small tests folder of its own.
add_test(NAME UserDependentCases.SelfCheck
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/user_dependent_cases.py
                 --self-check)

# The routine sweep's own reading of demangled names (template instances among them), of the
# test programs' routine listings and of its outcome columns.
add_test(NAME SweepRoutines.SelfCheck
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/sweep_routines.py --self-check)

# Every fixed address of the game's memory map has one name, in a header: the check lists any
# address of work RAM, the I/O window, the video memory or the video registers defined twice in
# the game, the host or the board, or defined in a source file, and the same for the sound
# program's RAM in sound/, checked on its own. The other runs show, each in a small tree of its
# own, that it finds a repeated address and addresses defined in source files, that it keeps the
# two maps apart, and that it leaves sizes and the tests alone.
vorlane_script_check(check_ram_map.py RamMap.EachAddressHasOneDefinition)
string(CONCAT ram_map_repeated_faults
  "0xFF2D58 is defined 2 times:.*core\\.h:5: hud_job_request.*link\\.cpp:4: hud_requests.*1 "
  "address with more than one definition")
vorlane_script_check(check_ram_map.py RamMap.ListsAnAddressDefinedTwice ram_map_repeated
  "${ram_map_repeated_faults}")
# Every computed-call set lists its addresses in ascending order and gives its list's length:
# the set is searched by halving, so either fault would make known addresses run nothing. The
# second run shows, on a small tree of its own, that both faults are reported, also in lists
# of named constants and macros from an included header and in sets counted from their list,
# and that a set whose list or count cannot be read is reported rather than passed over.
vorlane_script_check(check_call_sets.py CallSets.SortedAndCounted)
string(CONCAT call_sets_faults
  "game/named\\.cpp: call set named_late_set: 0x001028 follows 0x001704 in named_late, not in "
  "ascending order\n"
  "game/named\\.cpp: call set named_counted_set: count 3, but named_counted lists 4 addresses\n"
  "game/named\\.cpp: call set unknown_name_set: cannot tell the address 'not_defined_here' in "
  "unknown_name\n"
  "game/named\\.cpp: call set elsewhere_set: its list list_of_another_file is not an address "
  "list of this file\n"
  "game/named\\.cpp: call set built_set: cannot read its list and count\n"
  "game/sets\\.cpp: call set out_of_order_set: 0x05C00E follows 0x05C0D0 in out_of_order, not "
  "in ascending order\n"
  "game/sets\\.cpp: call set counted_set: count 2, but counted lists 3 addresses\n"
  "10 call sets checked; 7 with a fault")
vorlane_script_check(check_call_sets.py CallSets.ListsAnUnsortedSetAndAWrongCount call_sets_faulty
  "${call_sets_faults}"
  "sound_set|named_sound_whole")

# Every registered routine is defined under a comment that leads with its address, in the file
# that registers it, and no routine's comment has a line that is only an address; a family
# includes another only through its public header, each family test file names a source of its
# folder, and the family index lists every folder and handler; the faulty tree shows each kind
# of fault found (an address alone on a line, also with a full stop after it), and that a list
# of addresses ending in ':' above its text, and a line naming an address with its text, are
# accepted.
vorlane_script_check(check_routine_comments.py RoutineComments.AddressLinesAndFamilyIndex)
string(CONCAT routine_comments_faults
  "elsewhere_step: registered at 0x001340 in game/types/t001000/family\\.cpp, but defined in "
  "game/types/t001000/other\\.cpp\n"
  "not_defined_anywhere: registered at 0x001300 in game/types/t001000/family\\.cpp, but its "
  "definition was not found\n"
  "game/types/t001000/family\\.cpp:7: trailing_update carries its address after the definition "
  "line\n"
  "game/types/t001000/family\\.cpp:19: a line of the comment of bare_step is only an address: "
  "say what the routine does\n"
  "game/types/t001000/family\\.cpp:23: a line of the comment of wrapped_step is only an "
  "address: say what the routine does\n"
  "game/types/t001000/family\\.cpp:30: a line of the comment of called_step is only an "
  "address: say what the routine does\n"
  "game/types/t001000/family\\.cpp:33: a line of the comment of stopped_step is only an "
  "address: say what the routine does\n"
  "game/types/t001000/family\\.cpp: 1 routines still need \"<what it does>\" written\n"
  "game/types/t001000/family\\.cpp:16: an address in a comment has lower-case digits\n"
  "game/types/README\\.md: t001000 registers the handler 0x001100, not listed\n"
  "game/types/README\\.md: t001000 lists the handler 0x001400, which it does not register\n"
  "game/types/t001000/other\\.cpp:4: includes game/types/t002000/local\\.h, which is private "
  "to that family\n"
  "tests/game/types/t001000/helpers_test\\.cpp: names no source of game/types/t001000\n"
  "game/types/t001000/family\\.cpp:7: trailing_update \\(0x001100\\) has no leading \"// "
  "0x001100: \\.\\.\\.\" comment\n"
  "game/types/t001000/family\\.cpp:11: unnamed_step \\(0x001180\\) has no leading \"// "
  "0x001180: \\.\\.\\.\" comment\n"
  "game/types/t001000/family\\.cpp:17: lower_step \\(0x0012AB\\) has no leading \"// 0x0012AB: "
  "\\.\\.\\.\" comment\n"
  "11 registered routines checked; 16 faults")
vorlane_script_check(check_routine_comments.py RoutineComments.ListsEachKindOfFault
  routine_comments_faulty
  "${routine_comments_faults}"
  "right_update|listed_step|table_step|t002000\\.h|family_test|family_hits_test|other_test")


include(${CMAKE_CURRENT_LIST_DIR}/charge_timing.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/charge_timing_slips.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/charge_timing_indexes.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/charge_timing_shapes.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/charge_timing_held.cmake)

# No file of game/ brings a whole step set in with a using-directive, and in every scope of
# game/ and tests/ a function name reaches unqualified lookup from one namespace only, so that
# no call can move to another function of its name when a step set or a family grows; no fewer
# scopes are checked than the tree had. The faulty tree shows, each beside a row of the same
# shape that the check leaves alone: a step set's directive in a namespace and in a function; two
# sets, two families (one reached through another's directive) and a set and a family that share
# a name; a step beside the C library's random, a family's function beside a global one and a
# step beside a function of the file's anonymous namespace, each at file scope (inside their own
# namespace they hide the outer one); a namespace brought into the one around it, whose
# functions meet that one's; a collision in a function; and a namespace that using-declares a
# step beside its own function of that name, or one name from two sets (also through a
# namespace that brings the set in). In tests/, a helper beside a step counts, two helpers of
# the tests alone do not. A step set brought in through a namespace alias (at file scope and in
# a function, beside an alias of a family; in tests/, two sets sharing a name, one through an
# alias, beside two that share none), a family's own step declared over two lines and a
# using-declaration over two lines beside the family's own (beside another name declared so),
# overloads inside a step set that a call may move between: two of one count of parameters
# (beside two of different counts, and a step declared and defined under other parameter names)
# and two of one count where a tag has a default or a parameter's type names it (beside a set
# of which all but one take a tag a call must name, one of them under a requires-clause over
# several lines). A smaller floor than the tree's count of scopes fails it.
vorlane_script_check(check_step_sets.py StepSets.EachNameFromOneNamespace OPTIONS --at-least 2000)
string(CONCAT step_sets_faults
  "game/objects/call_steps\\.h:20: template <Load L = Load::fields> call_steps::store8\\(uint32_t, "
  "uint16_t\\) is one of several functions of its name in its step set that take its count of "
  "parameters, and 2 of them take no template tag a call must name: a call of store8 may move "
  "to it\n"
  "game/objects/call_steps\\.h:21: call_steps::store8\\(uint32_t, uint16_t\\) is one of [^\n]*\n"
  "game/objects/call_steps\\.h:22: template <typename T> call_steps::store32\\(uint32_t, T\\) is "
  "one of [^\n]*\n"
  "game/objects/call_steps\\.h:23: call_steps::store32\\(uint32_t, uint32_t\\) is one of [^\n]*\n"
  "game/objects/call_steps\\.h:25: call_steps::nudge\\(uint32_t, uint16_t, int\\) is one of "
  "several functions of its name in its step set that take its count of parameters, and 2 of "
  "them take no template tag a call must name: a call of nudge may move to it\n"
  "game/objects/call_steps\\.h:26: call_steps::nudge\\(uint32_t, uint16_t\\) is one of [^\n]*\n"
  "game/objects/field_steps\\.h:9: field_steps::put16\\(uint32_t, uint32_t, uint16_t\\) is one "
  "of several functions of its name in its step set that take its count of parameters, and 2 "
  "of them take no template tag a call must name: a call of put16 may move to it\n"
  "game/objects/field_steps\\.h:11: field_steps::put16\\(uint32_t, uint32_t, int\\) is one of "
  "[^\n]*\n"
  "game/types/t001000/alias\\.cpp:5: using namespace fsa, an alias of field_steps, brings a "
  "whole step set in: using-declare the steps called, or name the set at the call\n"
  "game/types/t001000/anonymous\\.cpp:8: put16 comes from field_steps and the anonymous "
  "namespace of game/types/t001000/anonymous\\.cpp\n"
  "game/types/t001000/local\\.h:18: using namespace field_steps brings a whole step set in: "
  "using-declare the steps called, or name the set at the call\n"
  "game/types/t001000/local\\.h:47: own_and_used using-declares parent_of from register_steps "
  "and declares its own parent_of\n"
  "game/types/t001000/local\\.h:58: spawn_twice using-declares spawn from call_steps and "
  "register_steps\n"
  "game/types/t001000/local\\.h:71: step comes from nested_words and nested_words::inner\n"
  "game/types/t001000/local\\.h:84: own_split using-declares get16 from field_steps and "
  "declares its own get16\n"
  "game/types/t001000/local\\.h:94: split_using using-declares partner from field_steps and "
  "declares its own partner\n"
  "game/types/t001000/panel\\.cpp:5: draw_panel comes from panel_family and the global "
  "namespace\n"
  "game/types/t001000/steps\\.cpp:5: using namespace field_steps brings a whole step set in: "
  "using-declare the steps called, or name the set at the call\n"
  "game/types/t001000/steps\\.cpp:16: put16 comes from field_steps and own_put\n"
  "game/types/t001000/steps\\.cpp:22: using namespace steps, an alias of field_steps, brings a "
  "whole step set in: using-declare the steps called, or name the set at the call\n"
  "tests/game/alias_test\\.cpp:7: partner comes from field_steps and handler_steps\n"
  "tests/game/helper_step_test\\.cpp:8: put16 comes from field_steps and the anonymous "
  "namespace of tests/game/helper_step_test\\.cpp\n"
  "tests/game/own_step_test\\.cpp:5: put16 comes from field_steps and own_put\n"
  "tests/game/relay_test\\.cpp:12: relayed using-declares partner from field_steps and "
  "handler_steps\n"
  "tests/game/two_sets_test\\.cpp:6: partner comes from field_steps and handler_steps\n"
  "60 scopes checked, 97 names looked up in them: 4 using-directives of a step set in game/; 8 "
  "names reached from two namespaces; 3 names using-declared beside the namespace's own; 2 "
  "names using-declared from two namespaces; 8 overloads of a step that a call may move "
  "between\n"
  "only 60 scopes checked, fewer than the 65 this tree had")
# The rows each fault's twin leaves alone.
string(CONCAT step_sets_controls
  "local\\.h:(2[0-9]|3[0-9]|4[0-2]|5[0-2]|6[0-9]|7[2-9]|8[5-9]|9[0-3]|9[5-9]):|random\\.cpp|"
  "steps\\.cpp:(1[0-5]|2[3-9]|30):|alias\\.cpp:[6-9]:|handler_steps\\.h:|register_steps\\.cpp|"
  "call_steps\\.h:(1[0-9]|2[4789]|3[0-2]):|other_sets_test|alias_other_test|"
  "same_step_test|nested_anonymous_test|own_helpers_test|relay_test\\.cpp:1[3-9]:|core\\.h:")
vorlane_script_check(check_step_sets.py StepSets.ListsEachKindOfFault step_sets_faulty
  "${step_sets_faults}" "${step_sets_controls}" OPTIONS --at-least 65)

# Each check script refuses, with its reason and a failing exit status, an option where its tree
# belongs, a folder that does not exist, a tree without the folders it checks, an option it does
# not know (a typo of one it does) and a second word after its tree, so that a mistyped command
# line never passes as a clean tree: each ends with status 2.
function(vorlane_script_refusal script name argument expected)
  file(WRITE ${script_check_patterns}/${name}.expected "vorlane: ${script}: ${expected}")
  add_test(NAME ${name}
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tools/expect_report.py
                   --status 2 --expected ${script_check_patterns}/${name}.expected --
                   ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/${script} ${argument})
endfunction()
foreach(script check_call_sets check_charge_timing check_line_length check_ram_map
               check_routine_comments check_sound_blocks check_step_sets)
  vorlane_script_refusal(${script}.py ScriptRoots.${script}.RefusesAnOption --list
                         "--list stands where the tree's folder belongs")
  vorlane_script_refusal(${script}.py ScriptRoots.${script}.RefusesAMissingFolder
                         ${CMAKE_CURRENT_BINARY_DIR}/no_such_tree
                         "[^\n]*no_such_tree is not a folder")
  vorlane_script_refusal(${script}.py ScriptRoots.${script}.RefusesAnUnknownOption
                         "${PROJECT_SOURCE_DIR};--complet" "unknown option --complet\n")
  vorlane_script_refusal(${script}.py ScriptRoots.${script}.RefusesAWordAfterTheTree
                         "${PROJECT_SOURCE_DIR};game"
                         "game follows the tree's folder [^\n]*: one tree is checked at a time")
endforeach()
# A known option with a value refuses a missing or unreadable value.
vorlane_script_refusal(check_charge_timing.py ScriptRoots.check_charge_timing.RefusesANonNumber
  "${PROJECT_SOURCE_DIR};--at-least;many" "--at-least takes a number, not many\n")
vorlane_script_refusal(check_charge_timing.py ScriptRoots.check_charge_timing.RefusesAMissingValue
  "${PROJECT_SOURCE_DIR};--only" "--only takes a folder\n")
# An --only that would check nothing is refused: an absolute folder, one outside the tree, and
# a folder of the tree under which no charge lies (tests/); a folder that holds charges is
# checked (ChargeTiming.OnlyChecksTheFolderGiven).
vorlane_script_refusal(check_charge_timing.py ScriptRoots.check_charge_timing.RefusesAnAbsoluteOnly
  "${PROJECT_SOURCE_DIR};--only;${PROJECT_SOURCE_DIR}/game"
  "--only [^\n]*/game: not a folder below the tree ")
vorlane_script_refusal(check_charge_timing.py ScriptRoots.check_charge_timing.RefusesAnOnlyOutside
  "${CMAKE_CURRENT_SOURCE_DIR}/scripts/charge_timing_faulty;--only;../charge_timing_incomplete"
  "--only \\.\\./charge_timing_incomplete: not a folder below the tree ")
vorlane_script_refusal(check_charge_timing.py ScriptRoots.check_charge_timing.RefusesAnOnlyOfNothing
  "${PROJECT_SOURCE_DIR};--only;tests" "--only tests: no charge below it ")
vorlane_script_check(check_charge_timing.py ChargeTiming.OnlyChecksTheFolderGiven
  charge_timing_faulty "board/m68k\\.h:12: charge 20 for bsr\\.w label" "game/types/"
  OPTIONS --only board)
vorlane_script_refusal(check_charge_timing.py ScriptRoots.check_charge_timing.RefusesAnEmptyTree
  ${CMAKE_CURRENT_SOURCE_DIR}/scripts/line_length_faulty/game
  "[^\n]*game holds none of the folders game, board, sound")

string(CONCAT ram_map_in_source_faults
  "main program: 0x20C000 is defined in a source file: game/core/start_buttons\\.cpp:5: "
  "row_scroll_a\n"
  "main program: 0x20E000 is defined in a source file: game/core/start_buttons\\.cpp:5: "
  "row_scroll_b\n"
  "main program: 0xFF2EDA is defined in a source file: game/core/start_buttons\\.cpp:4: "
  "start_buttons_locked\n"
  "main program: 3 addresses defined in source files.*sound program: 0x2410 is defined 2 "
  "times:\n"
  "    sound/driver/intake\\.cpp:4: request_fifo\n"
  "    sound/driver/memory\\.h:4: snd_request_fifo\n"
  ".*sound program: 0x2410 is defined in a source file: sound/driver/intake\\.cpp:4: "
  "request_fifo\n"
  "sound program: 1 address defined in source files")
vorlane_script_check(check_ram_map.py RamMap.ListsAddressesDefinedInSourceFiles ram_map_in_source
  "${ram_map_in_source_faults}"
  "0xFF2D58|0x300000|locked_high|planted|each defined once")

# The translated sound-program blocks are made from their listings by blockgen.py and kept in
# sound/driver/generated: the check translates every listing into a temporary folder and
# compares the result with the committed file. The second run shows, on a small tree of its
# own, that it reports a listing that does not translate, a file that differs, a missing file,
# a generated file without a listing and one left among the hand-written files (which it
# leaves alone), and that it reads a memory map constant given as a difference of a name and
# a number.
vorlane_script_check(check_sound_blocks.py SoundBlocks.EachMatchesItsListing)
string(CONCAT sound_blocks_faults
  "sound/driver/asm/broken\\.s does not translate: [^\n"
  "]*broken\\.s:2: unknown operand 'opn_unknown_copy'\n"
  "sound/driver/generated/stale\\.cpp differs from what blockgen\\.py makes of asm/stale\\.s "
  "\\(first at line 12\\)\n"
  "sound/driver/generated/unbuilt\\.cpp is missing: blockgen\\.py makes it from "
  "asm/unbuilt\\.s\n"
  "sound/driver/generated/orphan\\.cpp is marked generated but has no listing\n"
  "sound/driver/stray\\.cpp is marked generated but lies outside sound/driver/generated\n"
  "4 listings checked; 5 faults")
vorlane_script_check(check_sound_blocks.py SoundBlocks.ListsStaleMissingAndUnlistedFiles
  sound_blocks_faulty
  "${sound_blocks_faults}"
  "fine\\.(cpp|s)|written")

# No hand-written line is over 100 columns; the faulty tree shows a long C++ line and a long
# CMake line listed, a line of exactly 100 columns passing and a generated file left alone.
vorlane_script_check(check_line_length.py LineLength.NoHandWrittenLineOver100Columns)
string(CONCAT line_length_faults
  "CMakeLists\\.txt:2: 118 columns\ngame/long\\.cpp:3: 101 columns\n"
  "2 hand-written files checked; 2 lines over 100 columns")
vorlane_script_check(check_line_length.py LineLength.ListsEachLongLine line_length_faulty
  "${line_length_faults}" "long\\.cpp:2:|blocks\\.cpp")
