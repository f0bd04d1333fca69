// Addresses for the timing check's own test.
#pragma once
#include <cstdint>

constexpr uint32_t boss_child = 0xFF2A70;
constexpr uint32_t high_word = 0xFFF010;
constexpr uint32_t frame_count = 0xFEC000;
