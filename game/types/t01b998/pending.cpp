// Placeholders for routines whose own code is not written yet, one line each.
#include "game/types/t01b998/t01b998.h"
#include "game/objects/runners.h"

// clang-format off
void pickup_01B998_update(uint32_t) {} OBJECT_HANDLER(0x01B998, pickup_01B998_update); // does nothing yet
void pickup_01BB00_update(uint32_t) {} OBJECT_HANDLER(0x01BB00, pickup_01BB00_update); // does nothing yet
void pickup_01BBC6_update(uint32_t) {} OBJECT_HANDLER(0x01BBC6, pickup_01BBC6_update); // does nothing yet
void pickup_01BC8C_update(uint32_t) {} OBJECT_HANDLER(0x01BC8C, pickup_01BC8C_update); // does nothing yet
void pickup_01BCD0_update(uint32_t) {} OBJECT_HANDLER(0x01BCD0, pickup_01BCD0_update); // does nothing yet
void pickup_01BD3C_update(uint32_t) {} OBJECT_HANDLER(0x01BD3C, pickup_01BD3C_update); // does nothing yet
void object_01BDD8_update(uint32_t) {} OBJECT_HANDLER(0x01BDD8, object_01BDD8_update); // does nothing yet
void timed_event_01BE6A_update(uint32_t) {} OBJECT_HANDLER(0x01BE6A, timed_event_01BE6A_update); // does nothing yet
void timed_event_01C33C_update(uint32_t) {} OBJECT_HANDLER(0x01C33C, timed_event_01C33C_update); // does nothing yet
void timed_event_01C57C_update(uint32_t) {} OBJECT_HANDLER(0x01C57C, timed_event_01C57C_update); // does nothing yet
void timed_event_01C840_update(uint32_t) {} OBJECT_HANDLER(0x01C840, timed_event_01C840_update); // does nothing yet
void timed_event_01CA2E_update(uint32_t) {} OBJECT_HANDLER(0x01CA2E, timed_event_01CA2E_update); // does nothing yet
void object_01CD14_update(uint32_t) {} OBJECT_HANDLER(0x01CD14, object_01CD14_update); // does nothing yet
void hit_count_target_update(uint32_t) {} OBJECT_HANDLER(0x01F6CC, hit_count_target_update); // does nothing yet
void counter_keyed_spawner_update(uint32_t) {} OBJECT_HANDLER(0x020104, counter_keyed_spawner_update); // does nothing yet
// clang-format on
