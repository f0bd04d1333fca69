// Linked in place of sound/board/block_set.cpp: the same set, with the stand-in of
// tests/support/replacements/sound.h in front.
#include "tests/support/replacements/sound.h"

const H6280BlockSet* h6280_block_set_stand_in = nullptr;

const H6280BlockSet& h6280_block_set() {
    return h6280_block_set_stand_in ? *h6280_block_set_stand_in : h6280_program_blocks;
}
