// Object types of the handler family 02DF28: the two scripted movers with their doors and
// followers, the gun carrier, the video-mode object, the escort and strafer, the preset
// animation and the five panels. The handlers are reached through the handler table and take
// and hand back the whole register set (object register a0).
#pragma once

#include <cstdint>

#include "board/m68k.h"

void scripted_mover_02DF28_update(M68kRegs& r); // 0x02DF28
void scripted_mover_02E300_update(M68kRegs& r); // 0x02E300
void video_mode_object_update(M68kRegs& r);     // 0x02E6BC
void object_02E7C0_update(M68kRegs& r);         // 0x02E7C0
void object_02EB1A_update(M68kRegs& r);         // 0x02EB1A
void object_02ECD4_update(M68kRegs& r);         // 0x02ECD4
void panel_02EDC2_update(M68kRegs& r);          // 0x02EDC2
void panel_02FACC_update(M68kRegs& r);          // 0x02FACC
void panel_030752_update(M68kRegs& r);          // 0x030752
void panel_0313FE_update(M68kRegs& r);          // 0x0313FE
void panel_0320AC_update(M68kRegs& r);          // 0x0320AC
