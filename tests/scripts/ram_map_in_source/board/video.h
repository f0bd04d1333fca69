// Sizes are not addresses, even where they look like one.
#pragma once
#include <cstddef>
constexpr size_t region_size = 0x300000;
