// The sound CPU's block set with a way in for tests. A test program that links
// vorlane_test_sound_replacements runs this in place of the program's own (sound/board/
// block_set.cpp): with the stand-in unset it gives the program's own set.
#pragma once

#include "sound/board/h6280.h"

// When set, the dispatcher runs this set in place of the translated program's.
extern const H6280BlockSet* h6280_block_set_stand_in;
