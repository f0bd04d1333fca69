# Runs of replay_digest over a scripted replay on a readable set, in one of three modes:
# - MODE=twice (the default): two runs of 40 frames print the same lines, which hold the
#   digests of a run that got through its frames;
# - MODE=kept: a run of 6,000 frames prints the lines kept in KEPT (a file of the tree; lines
#   starting with # are comments), and on a difference shows both;
# - MODE=write: writes that run's lines to KEPT.
# The set and the replay live in a folder of the run's own, made with a unique name below
# TMPDIR, so that runs at once never share one, and removed at the end, also when a step failed.
if(NOT MODE)
  set(MODE twice)
endif()
set(kept_frames 6000)
set(kept_every 1000)
set(tmp "$ENV{TMPDIR}")
if(NOT tmp)
  set(tmp "/tmp")
endif()
execute_process(COMMAND mktemp -d "${tmp}/replay_digest.XXXXXXXX" RESULT_VARIABLE status
                OUTPUT_VARIABLE folder OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0 OR NOT IS_DIRECTORY "${folder}")
  message(FATAL_ERROR "cannot make a folder below ${tmp}: ${status}")
endif()
set(failure "")
execute_process(COMMAND "${MAKE_SET}" --readable "${folder}/set" RESULT_VARIABLE status
                OUTPUT_QUIET)
if(NOT status EQUAL 0)
  set(failure "make_synthetic_set failed: ${status}")
endif()
if(MODE STREQUAL "twice")
  set(frames 40)
  set(runs first second)
  set(every 10)
else()
  set(frames ${kept_frames})
  set(runs first)
  set(every ${kept_every})
endif()
if(NOT failure)
  execute_process(COMMAND "${DIGEST}" --write-replay "${folder}/smoke.replay" --frames ${frames}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    set(failure "writing the replay failed: ${status}")
  endif()
endif()
foreach(run ${runs})
  if(NOT failure)
    execute_process(COMMAND "${DIGEST}" --frames ${frames} --every ${every} "${folder}/set"
                            "${folder}/smoke.replay"
                    RESULT_VARIABLE status OUTPUT_VARIABLE ${run})
    if(NOT status EQUAL 0)
      set(failure "the ${run} run failed: ${status}")
    endif()
  endif()
endforeach()
file(REMOVE_RECURSE "${folder}")
if(failure)
  message(FATAL_ERROR "${failure}")
endif()
string(CONCAT frame_line "frame ${every} work RAM [0-9a-f]+ video [0-9a-f]+ video memory "
       "[0-9a-f]+ 68000 cycles [1-9]")
set(totals "\nframes ${frames}, replay events [1-9][0-9]*\nwork RAM digest [0-9a-f]+\n")
if(NOT first MATCHES "${frame_line}" OR NOT first MATCHES "${totals}")
  message(FATAL_ERROR "the run printed no digests:\n${first}")
endif()

set(header
    "# The lines replay_digest prints for ${kept_frames} frames of its scripted replay on the\n"
    "# readable set (make_synthetic_set --readable), every ${kept_every}th frame's own too, which\n"
    "# CTest's ReplayDigest.LinesAsKept compares with. Rewrite them when a change of the game's\n"
    "# runs is meant: cmake --build BUILD --target rewrite_digests\n")
if(MODE STREQUAL "twice")
  if(NOT first STREQUAL second)
    message(FATAL_ERROR "the two runs differ:\n${first}\n---\n${second}")
  endif()
elseif(MODE STREQUAL "write")
  string(CONCAT text ${header} "${first}")
  file(WRITE "${KEPT}.new" "${text}")
  file(RENAME "${KEPT}.new" "${KEPT}")
  message(STATUS "replay_digest: wrote ${KEPT}")
elseif(MODE STREQUAL "kept")
  file(STRINGS "${KEPT}" kept_lines REGEX "^[^#]")
  string(REPLACE "\n" ";" run_lines "${first}")
  list(REMOVE_ITEM run_lines "")
  if(NOT run_lines STREQUAL kept_lines)
    string(REPLACE ";" "\n" kept_text "${kept_lines}")
    message(FATAL_ERROR "replay_digest printed other lines than ${KEPT} keeps:\n${first}"
            "--- kept:\n${kept_text}\nWhen the change is meant, rewrite them: "
            "cmake --build BUILD --target rewrite_digests")
  endif()
else()
  message(FATAL_ERROR "MODE is twice, kept or write, not ${MODE}")
endif()
