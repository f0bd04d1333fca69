// Object types of the handler family 01B998: handlers reached through the handler table
// (object register a0).
#pragma once

#include <cstdint>

#include "board/m68k.h"

void pickup_01B998_update(uint32_t a0); // 0x01B998
void pickup_01BB00_update(uint32_t a0); // 0x01BB00
void pickup_01BBC6_update(uint32_t a0); // 0x01BBC6
void pickup_01BC8C_update(uint32_t a0); // 0x01BC8C
void pickup_01BCD0_update(uint32_t a0); // 0x01BCD0
void pickup_01BD3C_update(uint32_t a0); // 0x01BD3C
void object_01BDD8_update(uint32_t a0); // 0x01BDD8
void timed_event_01BE6A_update(uint32_t a0); // 0x01BE6A
void timed_event_01C33C_update(uint32_t a0); // 0x01C33C
void timed_event_01C57C_update(uint32_t a0); // 0x01C57C
void timed_event_01C840_update(uint32_t a0); // 0x01C840
void timed_event_01CA2E_update(uint32_t a0); // 0x01CA2E
void object_01CD14_update(uint32_t a0); // 0x01CD14
void structure_01CE08_update(uint32_t& a0); // 0x01CE08
void structure_01E710_update(uint32_t& a0); // 0x01E710
void hit_count_target_update(uint32_t a0); // 0x01F6CC
void counter_keyed_spawner_update(uint32_t a0); // 0x020104
