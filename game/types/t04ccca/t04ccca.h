// Object types of the handler family 04CCCA: handlers reached through the handler table. They
// take and hand back the whole register set, which their state routines carry on (the object
// register a0).
#pragma once

#include <cstdint>

#include "board/m68k.h"

// The line-scroll wave: one signed 16.16 sideways offset per row of the back layer's band.
constexpr uint32_t wave_row_offsets = 0xFF2B08; // 48 longs
constexpr uint32_t wave_row_phases = 0xFF2C08;  // 48 bytes, 256 per turn

// The point-light banks of the stage event controller: one bit per lit point.
constexpr uint32_t point_light_bits_a = 0xFF2AFC; // long, bits 0-17 shown
constexpr uint32_t point_light_bits_b = 0xFF2B04; // long, bits 0-15 shown

void object_04CCCA_update(M68kRegs& r); // 0x04CCCA
void structure_04CECA_update(M68kRegs& r); // 0x04CECA
void structure_04DBBE_update(M68kRegs& r); // 0x04DBBE
void object_04E976_update(M68kRegs& r); // 0x04E976
void stage_event_controller_update(M68kRegs& r); // 0x04F75A
// The display of point_light_bits_a and the follower of colour_switch_bits, states of the
// stage event controller.
void show_point_lights_a(M68kRegs& r);    // 0x05032C
void follow_colour_switches(M68kRegs& r); // 0x050258
void object_050C3E_update(M68kRegs& r); // 0x050C3E
void object_050D1A_update(M68kRegs& r); // 0x050D1A
void object_050DD4_update(M68kRegs& r); // 0x050DD4
void object_050E66_update(M68kRegs& r); // 0x050E66
void object_050F08_update(M68kRegs& r); // 0x050F08
void object_051026_update(M68kRegs& r); // 0x051026
void object_05110A_update(M68kRegs& r); // 0x05110A
void object_05121E_update(M68kRegs& r); // 0x05121E

// free_with_link_on_timeout.cpp: the timed removal shared by the set piece's emitters
// (0x04F37C, 0x04F4DC, 0x04F610, 0x04F744, registered there with companion record 0x2CF0) and
// the releasers of family 0512F8 (0x051C06, 0x051D66, which register their own thunks with
// their companion's record). a0 the object; the countdown in +0x4A, the companion in +0x40.
// The companion is freed only while its slot still holds the type of `companion_record`.
void free_with_link_on_timeout(M68kRegs& r, uint16_t companion_record);

// line_wave.cpp: the vertical-blank copy of the wave rows into the back layer's row scroll.
void copy_wave_to_row_scroll();
