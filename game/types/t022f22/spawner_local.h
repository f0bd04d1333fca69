// The fields of the aiming spawner 0x02480A and its two fan steps, which the pattern tables
// name (whole register set, object register a0).
#pragma once

#include <cstdint>

#include "board/m68k.h"

namespace aiming_spawner {
constexpr uint32_t wait = 0x31;          // byte
constexpr uint32_t hit_timer = 0x34;     // byte: 0xFA after a survived hit
constexpr uint32_t aim_flags = 0x36;     // byte: bit 1 hit since pattern A looked, 6 flash on
constexpr uint32_t flash_attr = 0x37;    // byte
constexpr uint32_t phase = 0x38;         // byte
constexpr uint32_t step = 0x3A;          // byte
constexpr uint32_t muzzle_index = 0x3F;  // byte
constexpr uint32_t target_player = 0x44; // byte: the target's number x 4
constexpr uint32_t aim_angle = 0x45;     // byte
constexpr uint32_t target_facing = 0x46; // byte
} // namespace aiming_spawner

void aiming_spawner_fire_fan_a(M68kRegs& r); // 0x024B1C
void aiming_spawner_fire_fan_b(M68kRegs& r); // 0x024B4A
