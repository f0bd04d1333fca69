// Placeholders for routines whose own code is not written yet, one line each.
#include "game/types/t022f22/t022f22.h"
#include "game/objects/runners.h"

// clang-format off
void object_022F22_update(uint32_t) {} OBJECT_HANDLER(0x022F22, object_022F22_update); // does nothing yet
void object_024256_update(uint32_t) {} OBJECT_HANDLER(0x024256, object_024256_update); // does nothing yet
void object_0244EC_update(uint32_t) {} OBJECT_HANDLER(0x0244EC, object_0244EC_update); // does nothing yet
void object_0246D6_update(uint32_t) {} OBJECT_HANDLER(0x0246D6, object_0246D6_update); // does nothing yet
void aiming_spawner_update(uint32_t) {} OBJECT_HANDLER(0x02480A, aiming_spawner_update); // does nothing yet
void object_024EC0_update(uint32_t) {} OBJECT_HANDLER(0x024EC0, object_024EC0_update); // does nothing yet
void turret_025210_update(uint32_t) {} OBJECT_HANDLER(0x025210, turret_025210_update); // does nothing yet
void object_02568C_update(uint32_t) {} OBJECT_HANDLER(0x02568C, object_02568C_update); // does nothing yet
void object_025C12_update(uint32_t) {} OBJECT_HANDLER(0x025C12, object_025C12_update); // does nothing yet
// clang-format on
