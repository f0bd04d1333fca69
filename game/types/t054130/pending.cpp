// Placeholders for routines whose own code is not written yet, one line each.
#include "board/m68k.h"

// clang-format off
M68K_ROUTINE(0x0541FA, [](M68kRegs&) {}, "object_054130_0541FA"); // does nothing yet
M68K_ROUTINE(0x054226, [](M68kRegs&) {}, "object_054130_054226"); // does nothing yet
M68K_ROUTINE(0x0542D8, [](M68kRegs&) {}, "object_054130_0542D8"); // does nothing yet
M68K_ROUTINE(0x0542F4, [](M68kRegs&) {}, "object_054130_0542F4"); // does nothing yet
M68K_ROUTINE(0x054326, [](M68kRegs&) {}, "object_054130_054326"); // does nothing yet
M68K_ROUTINE(0x05437C, [](M68kRegs&) {}, "object_054130_05437C"); // does nothing yet
M68K_ROUTINE(0x05449C, [](M68kRegs&) {}, "object_054130_05449C"); // does nothing yet
M68K_ROUTINE(0x0544F6, [](M68kRegs&) {}, "object_054130_0544F6"); // does nothing yet
M68K_ROUTINE(0x05451A, [](M68kRegs&) {}, "object_054130_05451A"); // does nothing yet
M68K_ROUTINE(0x05459A, [](M68kRegs&) {}, "object_054130_05459A"); // does nothing yet
M68K_ROUTINE(0x0545E8, [](M68kRegs&) {}, "object_054130_0545E8"); // does nothing yet
M68K_ROUTINE(0x054708, [](M68kRegs&) {}, "object_054130_054708"); // does nothing yet
M68K_ROUTINE(0x054762, [](M68kRegs&) {}, "object_054130_054762"); // does nothing yet
M68K_ROUTINE(0x054782, [](M68kRegs&) {}, "object_054130_054782"); // does nothing yet
M68K_ROUTINE(0x054802, [](M68kRegs&) {}, "object_054130_054802"); // does nothing yet
M68K_ROUTINE(0x0548C4, [](M68kRegs&) {}, "object_054130_0548C4"); // does nothing yet
M68K_ROUTINE(0x0548E2, [](M68kRegs&) {}, "object_054130_0548E2"); // does nothing yet
// clang-format on
