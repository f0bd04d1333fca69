// Routines whose address lines are right, missing, trailing, in lower case or alone.
#include "board/registry.h"

// 0x001000: a handler whose address line is right
void right_update(uint32_t a0) {}

void trailing_update(uint32_t a0) { // 0x001100
}

// Shows its sprite, but its comment does not lead with its address.
void unnamed_step(uint32_t a0) {}

// 0x001200: <what it does>
void marked_step(uint32_t a0) {}

// 0x0012ab: a comment with lower-case digits
void lower_step(uint32_t a0) {}

// 0x001010
void bare_step(uint32_t a0) {}

// 0x001020: a comment whose last line, the address of a table, stands alone on its line
// 0x001028
void wrapped_step(uint32_t a0) {}

// 0x001030, 0x001040:
// a routine under the list of its addresses, with the text on the line below
void listed_step(uint32_t a0) {}

// 0x001050
void called_step(uint32_t a0) {}

// 0x001060.
void stopped_step(uint32_t a0) {}

// 0x001070: a routine whose text follows its address
// 0x001078: the table it reads, named beside it.
void table_step(uint32_t a0) {}

M68K_ROUTINE(0x001000, right_update);
M68K_ROUTINE(0x001100, trailing_update);
M68K_ROUTINE(0x001180, unnamed_step);
M68K_ROUTINE(0x001200, marked_step);
M68K_ROUTINE(0x0012AB, lower_step);
M68K_ROUTINE(0x001300, not_defined_anywhere);
M68K_ROUTINE(0x001340, elsewhere_step);
M68K_ROUTINE(0x001010, bare_step);
M68K_ROUTINE(0x001020, wrapped_step);
M68K_ROUTINE(0x001030, listed_step);
M68K_ROUTINE(0x001040, listed_step);
M68K_ROUTINE(0x001060, stopped_step);
M68K_ROUTINE(0x001070, table_step);
