// A map that names one address twice, once in a comment only.
#pragma once
#include <cstdint>
namespace core {
constexpr uint32_t hud_job_request = 0xFF2D58; // four bytes
// constexpr uint32_t old_name = 0xFEC000;
constexpr uint32_t vblank_count = 0xFEC000; // word
constexpr uint32_t rom_table = 0x0006A2;    // ROM, not in the map
}
