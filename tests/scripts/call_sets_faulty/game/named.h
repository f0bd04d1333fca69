/*
 * Shares call addresses; SHARED_ROUTINES is a bare comma list that becomes three initializer
 * elements.
 */
#pragma once

#include <cstdint>

constexpr uint32_t only_returns = 0x001028;
#define SHARED_ROUTINES 0x00165E, 0x0016F6, 0x001704
