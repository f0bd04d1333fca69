# The optimisation and definitions of the program's own build (scripts/run.sh) and of the
# warnings-as-errors build of the tests (scripts/test.sh), in one place, so that the build the
# tests check for warnings is the build a player runs. Line tables (-g1) are all a failing
# test's trace needs and change no warning. Sourced, not run.
# shellcheck shell=bash
release_build_flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo
                     "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
