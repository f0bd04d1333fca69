// Placeholders for routines whose own code is not written yet, one line each.
#include "game/types/t04ccca/t04ccca.h"
#include "game/objects/runners.h"

// clang-format off
void object_04CCCA_update(uint32_t) {} OBJECT_HANDLER(0x04CCCA, object_04CCCA_update); // does nothing yet
void object_04E976_update(uint32_t) {} OBJECT_HANDLER(0x04E976, object_04E976_update); // does nothing yet
void stage_event_controller_update(uint32_t) {} OBJECT_HANDLER(0x04F75A, stage_event_controller_update); // does nothing yet
void object_050C3E_update(uint32_t) {} OBJECT_HANDLER(0x050C3E, object_050C3E_update); // does nothing yet
void object_050D1A_update(uint32_t) {} OBJECT_HANDLER(0x050D1A, object_050D1A_update); // does nothing yet
void object_050DD4_update(uint32_t) {} OBJECT_HANDLER(0x050DD4, object_050DD4_update); // does nothing yet
void object_050E66_update(uint32_t) {} OBJECT_HANDLER(0x050E66, object_050E66_update); // does nothing yet
void object_050F08_update(uint32_t) {} OBJECT_HANDLER(0x050F08, object_050F08_update); // does nothing yet
void object_051026_update(uint32_t) {} OBJECT_HANDLER(0x051026, object_051026_update); // does nothing yet
void object_05110A_update(uint32_t) {} OBJECT_HANDLER(0x05110A, object_05110A_update); // does nothing yet
void object_05121E_update(uint32_t) {} OBJECT_HANDLER(0x05121E, object_05121E_update); // does nothing yet
// clang-format on
