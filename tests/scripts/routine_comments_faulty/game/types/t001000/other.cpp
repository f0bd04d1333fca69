// A routine registered in family.cpp, and includes of another family's public and private
// headers.
#include "game/types/t002000/t002000.h"
#include "game/types/t002000/local.h"

// 0x001340: a step registered in another file
void elsewhere_step(uint32_t a0) {}
