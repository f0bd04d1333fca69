// How a spawn at an offset loads its record (d0) and its offsets (d2, d3). Both call forms take
// it: call_steps::spawn_offset<Load> (game/objects/call_steps.h) on a0 alone and
// register_steps::spawn_offset<Load> (game/objects/register_steps.h) on the register set; a
// family using-declares one of the two and names the set at the other's calls.
#pragma once

enum class OffsetLoad {
    immediates,        // move.w #record,d0; move.w #dx,d2; move.w #dy,d3
    zero_x_register_y, // move.w #record,d0; moveq #0,d2; move.w dn,d3
    record_in_d0,      // move.w #dx,d2; move.w field(a0),d3 (the record already in d0)
    zero_offsets,      // move.w #record,d0; moveq #0,d2; moveq #0,d3
    y_in_d3,           // move.w #record,d0; move.w #dx,d2 (y already read into d3)
    fields,            // move.w #record,d0; move.w dx_field(a0),d2; move.w dy_field(a0),d3
    registers,         // move.w #record,d0; move.w dn,d2; move.w dn,d3 (offsets computed)
    in_d2_d3,          // move.w #record,d0 (the offsets already loaded into d2 and d3)
};
