/*
 * Pairs arrays of literal addresses with separately written counts, so adding an entry to
 * sound_addresses means raising its 3 as well.
 */
#include "board/registry.h"

const uint32_t sound_addresses[] = {0x001000, 0x001020, 0x001040};
const M68kCallSet sound_set = {sound_addresses, 3};

const uint32_t out_of_order[] = {0x05C0D0, 0x05C00E, 0x05C186};
const M68kCallSet out_of_order_set = {out_of_order, 3};

constexpr size_t short_count = 2;
const uint32_t counted[] = {0x010000, 0x010010, 0x010020};
const M68kCallSet counted_set = {counted, short_count};
