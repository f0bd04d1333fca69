/*
 * Builds call sets from address lists that mix literals, named constants and a macro, passing
 * either an explicit count or just the array to m68k_call_set.
 */
#include "board/registry.h"
#include "game/named.h"

constexpr uint32_t own_state = 0x065AE0;

const uint32_t named_sound[] = {only_returns, SHARED_ROUTINES, own_state, 0x065AF6};
// SHARED_ROUTINES expands to three elements, so the count is 1 + 3 + 1 + 1 = 6.
const M68kCallSet named_sound_set = {named_sound, 6};
const M68kCallSet named_sound_whole = m68k_call_set(named_sound);

const uint32_t named_late[] = {SHARED_ROUTINES, only_returns};
const M68kCallSet named_late_set = m68k_call_set(named_late);

const uint32_t named_counted[] = {only_returns, SHARED_ROUTINES};
const M68kCallSet named_counted_set = {named_counted, 3};

const uint32_t unknown_name[] = {only_returns, not_defined_here};
const M68kCallSet unknown_name_set = m68k_call_set(unknown_name);

const M68kCallSet elsewhere_set = m68k_call_set(list_of_another_file);

const M68kCallSet built_set = build_a_set();
