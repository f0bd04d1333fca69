// A small sound memory map for the listings beside it.
#pragma once

#include <cstdint>

constexpr uint8_t snd_current_track = 0x1F;      // byte
constexpr uint16_t opn_key_mask = 0x242A;        // by channel
constexpr uint16_t opn_key_mask_by_track = opn_key_mask - 8;
constexpr uint16_t opn_copy_end = 0x242A + 3;
