// Placeholders for routines whose own code is not written yet, one line each.
#include "board/registry.h"
#include "game/routine.h"

namespace {
void not_built(M68kRegs&) { cycle_charge_return(); }
} // namespace

// clang-format off
M68K_ROUTINE(0x056FE0, not_built, "structure_0552D4_state_056FE0"); // does nothing yet
M68K_ROUTINE(0x057074, not_built, "structure_0552D4_state_057074"); // does nothing yet
M68K_ROUTINE(0x0570BA, not_built, "structure_0552D4_state_0570BA"); // does nothing yet
M68K_ROUTINE(0x057108, not_built, "structure_0552D4_state_057108"); // does nothing yet
M68K_ROUTINE(0x057144, not_built, "structure_0552D4_state_057144"); // does nothing yet
M68K_ROUTINE(0x057192, not_built, "structure_0552D4_state_057192"); // does nothing yet
M68K_ROUTINE(0x0571CE, not_built, "structure_0552D4_state_0571CE"); // does nothing yet
M68K_ROUTINE(0x0571FA, not_built, "structure_0552D4_state_0571FA"); // does nothing yet
M68K_ROUTINE(0x057234, not_built, "structure_0552D4_state_057234"); // does nothing yet
M68K_ROUTINE(0x05726C, not_built, "structure_0552D4_state_05726C"); // does nothing yet
M68K_ROUTINE(0x0572BA, not_built, "structure_0552D4_state_0572BA"); // does nothing yet
M68K_ROUTINE(0x0572F2, not_built, "structure_0552D4_state_0572F2"); // does nothing yet
M68K_ROUTINE(0x057340, not_built, "structure_0552D4_state_057340"); // does nothing yet
M68K_ROUTINE(0x057378, not_built, "structure_0552D4_state_057378"); // does nothing yet
M68K_ROUTINE(0x0573A4, not_built, "structure_0552D4_state_0573A4"); // does nothing yet
M68K_ROUTINE(0x0573DE, not_built, "structure_0552D4_state_0573DE"); // does nothing yet
M68K_ROUTINE(0x057464, not_built, "structure_0552D4_state_057464"); // does nothing yet
M68K_ROUTINE(0x0574EA, not_built, "structure_0552D4_state_0574EA"); // does nothing yet
M68K_ROUTINE(0x05754E, not_built, "structure_0552D4_state_05754E"); // does nothing yet
M68K_ROUTINE(0x0575A4, not_built, "structure_0552D4_state_0575A4"); // does nothing yet
M68K_ROUTINE(0x0575BA, not_built, "structure_0552D4_state_0575BA"); // does nothing yet
M68K_ROUTINE(0x0575D0, not_built, "structure_0552D4_state_0575D0"); // does nothing yet
M68K_ROUTINE(0x0575EA, not_built, "structure_0552D4_state_0575EA"); // does nothing yet
M68K_ROUTINE(0x057604, not_built, "structure_0552D4_state_057604"); // does nothing yet
M68K_ROUTINE(0x057630, not_built, "structure_0552D4_state_057630"); // does nothing yet
M68K_ROUTINE(0x057686, not_built, "structure_0552D4_state_057686"); // does nothing yet
M68K_ROUTINE(0x05769C, not_built, "structure_0552D4_state_05769C"); // does nothing yet
M68K_ROUTINE(0x0576B2, not_built, "structure_0552D4_state_0576B2"); // does nothing yet
M68K_ROUTINE(0x0576CC, not_built, "structure_0552D4_state_0576CC"); // does nothing yet
M68K_ROUTINE(0x0576E6, not_built, "structure_0552D4_state_0576E6"); // does nothing yet
M68K_ROUTINE(0x057712, not_built, "structure_0552D4_state_057712"); // does nothing yet
M68K_ROUTINE(0x057768, not_built, "structure_0552D4_state_057768"); // does nothing yet
M68K_ROUTINE(0x05777E, not_built, "structure_0552D4_state_05777E"); // does nothing yet
M68K_ROUTINE(0x057794, not_built, "structure_0552D4_state_057794"); // does nothing yet
M68K_ROUTINE(0x0577AE, not_built, "structure_0552D4_state_0577AE"); // does nothing yet
M68K_ROUTINE(0x0577C8, not_built, "structure_0552D4_state_0577C8"); // does nothing yet
// clang-format on
