// The sound program's own map: the same number as a main-program address means nothing here.
#pragma once
#include <cstdint>
constexpr uint16_t snd_request_fifo = 0x2410; // 16 bytes
constexpr uint32_t snd_latch_copy = 0xFF2D58; // not of the sound map: not counted
