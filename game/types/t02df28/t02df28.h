// Object types of the handler family 02DF28: handlers reached through the handler table
// (object register a0).
#pragma once

#include <cstdint>

#include "board/m68k.h"

void scripted_mover_02DF28_update(uint32_t a0); // 0x02DF28
void scripted_mover_02E300_update(uint32_t a0); // 0x02E300
void video_mode_object_update(uint32_t a0); // 0x02E6BC
void object_02E7C0_update(uint32_t a0); // 0x02E7C0
void object_02EB1A_update(uint32_t a0); // 0x02EB1A
void object_02ECD4_update(uint32_t a0); // 0x02ECD4
void panel_02EDC2_update(uint32_t a0); // 0x02EDC2
void panel_02FACC_update(uint32_t a0); // 0x02FACC
void panel_030752_update(uint32_t a0); // 0x030752
void panel_0313FE_update(uint32_t a0); // 0x0313FE
void panel_0320AC_update(uint32_t a0); // 0x0320AC
