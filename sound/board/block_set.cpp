// The block set the sound CPU's dispatcher runs. It lives alone in this file: the tests'
// support library links its own in its place, one that can run blocks of a test's own.
#include "sound/board/h6280.h"

const H6280BlockSet& h6280_block_set() { return h6280_program_blocks; }
