// What the seeds of the host's file readers and their fuzz targets agree on.
#pragma once

#include <cstdint>

// The program ROM checksum the seed states are stamped with and the state target reads for.
constexpr uint32_t fuzz_state_rom_crc = 0x5EED0B0Eu;
