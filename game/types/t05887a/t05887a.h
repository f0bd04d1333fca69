// Object types of the handler family 05887A: handlers reached through the handler table
// (object register a0).
#pragma once

#include <cstdint>

#include "board/m68k.h"

void object_05887A_update(uint32_t a0); // 0x05887A
void row_scroll_object_05BFFC_update(uint32_t a0); // 0x05BFFC
void object_05D446_update(uint32_t a0); // 0x05D446
void object_05D94C_update(uint32_t& a0); // 0x05D94C
