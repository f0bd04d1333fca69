// Placeholders for routines whose own code is not written yet, one line each.
#include "game/types/t01b998/t01b998.h"
#include "game/objects/runners.h"

// clang-format off
void timed_event_01BE6A_update(M68kRegs&) {} M68K_ROUTINE(0x01BE6A, timed_event_01BE6A_update, "timed_event_01BE6A_update"); // does nothing yet
void timed_event_01C33C_update(M68kRegs&) {} M68K_ROUTINE(0x01C33C, timed_event_01C33C_update, "timed_event_01C33C_update"); // does nothing yet
void timed_event_01C57C_update(M68kRegs&) {} M68K_ROUTINE(0x01C57C, timed_event_01C57C_update, "timed_event_01C57C_update"); // does nothing yet
void timed_event_01C840_update(M68kRegs&) {} M68K_ROUTINE(0x01C840, timed_event_01C840_update, "timed_event_01C840_update"); // does nothing yet
void timed_event_01CA2E_update(M68kRegs&) {} M68K_ROUTINE(0x01CA2E, timed_event_01CA2E_update, "timed_event_01CA2E_update"); // does nothing yet
void object_01CD14_update(M68kRegs&) {} M68K_ROUTINE(0x01CD14, object_01CD14_update, "object_01CD14_update"); // does nothing yet
void hit_count_target_update(M68kRegs&) {} M68K_ROUTINE(0x01F6CC, hit_count_target_update, "hit_count_target_update"); // does nothing yet
void counter_keyed_spawner_update(M68kRegs&) {} M68K_ROUTINE(0x020104, counter_keyed_spawner_update, "counter_keyed_spawner_update"); // does nothing yet
// clang-format on
