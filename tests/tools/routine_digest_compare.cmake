# The comparison of routine_digest on two small lists (routine_digest_compare/): the printed
# one against the kept one names each row by its change, "cycles only" where only the cycles
# digest differs, "state" where the state digest or the ends do, "renamed", "new" and "gone",
# leaves the unchanged row out and fails; a change of one row's cycles alone fails too; the
# kept list against itself passes.
set(lists "${CMAKE_CURRENT_LIST_DIR}/routine_digest_compare")
execute_process(COMMAND "${DIGEST}" --compare "${lists}/kept.txt" "${lists}/now.txt"
                RESULT_VARIABLE status OUTPUT_VARIABLE output)
if(NOT status EQUAL 1)
  message(FATAL_ERROR "a changed list compared with status ${status}, not 1:\n${output}")
endif()
string(CONCAT expected
  "cycles only: 000200 cycles_changed: cycles 3333333333333333, kept 2222222222222222\n"
  "state:       000300 state_changed: r2y0s0 4444444444444444 2222222222222222, "
  "kept r2y0s0 1111111111111111 2222222222222222\n"
  "state:       000400 state_and_cycles_changed: r2y0s0 4444444444444444 3333333333333333, "
  "kept r2y0s0 1111111111111111 2222222222222222\n"
  "state:       000500 ends_changed: r1y1s0 1111111111111111 2222222222222222, "
  "kept r2y0s0 1111111111111111 2222222222222222\n"
  "renamed:     000600 renamed_after, kept as renamed_before\n"
  "new:         000800 r2y0s0 1111111111111111 2222222222222222 new\n"
  "gone:        000700 r2y0s0 1111111111111111 2222222222222222 gone\n")
string(FIND "${output}" "${expected}" at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "the changed rows are not named so:\n${expected}\nbut:\n${output}")
endif()
string(CONCAT summary "against [^\n]*kept\\.txt, 3 routines changed their state and 1 their "
       "cycles only on their boards, 1 are renamed, 1 are new, 1 are gone")
if(NOT output MATCHES "${summary}" OR output MATCHES "000100")
  message(FATAL_ERROR "the summary does not count the changes so, or names the unchanged "
          "row:\n${output}")
endif()
execute_process(COMMAND "${DIGEST}" --compare "${lists}/kept.txt" "${lists}/cycles_only.txt"
                RESULT_VARIABLE status OUTPUT_VARIABLE output)
string(CONCAT expected
  "cycles only: 000200 cycles_changed: cycles 3333333333333333, kept 2222222222222222\n"
  "routine_digest: against ")
if(NOT status EQUAL 1 OR NOT output MATCHES "^${expected}")
  message(FATAL_ERROR "a change of cycles alone compared with status ${status}:\n${output}")
endif()
execute_process(COMMAND "${DIGEST}" --compare "${lists}/kept.txt" "${lists}/kept.txt"
                RESULT_VARIABLE status OUTPUT_VARIABLE output)
if(NOT status EQUAL 0 OR NOT output MATCHES "^routine_digest: every routine as kept in ")
  message(FATAL_ERROR "the kept list against itself compared with status ${status}:\n${output}")
endif()
