// A small synthetic program on which the attract cycle runs from reset: the vertical-blank
// vector, one coin one credit for every coinage, a short boot notice page and one long demo
// input stream per demo.
#pragma once

#include "game/core/core.h"
#include "tests/support/synthetic_rom.h"

inline SyntheticRom attract_rom() {
    using core::coinage_table;
    SyntheticRom rom;
    rom.vblank_vector(0x00015A);
    for (uint32_t i = 0; i < 8; ++i) {
        rom.put16(coinage_table + 4 * i, 1);     // one coin
        rom.put16(coinage_table + 4 * i + 2, 1); // one credit
    }
    // Boot notice page: two characters, a line break, one more, the end.
    rom.put32(0x07BC92, 0x00200A00).put16(0x07BC96, 0x0011).put32(0x07BC98, 0x07BD00);
    rom.put_bytes(0x07BD00, {'V', 'O', 0x01, 'R', 0x02});
    // Demo table: the two-player demos, one stream entry each that lasts.
    rom.put32(0x067BAC, 0x067BE2).put32(0x067BB0, 0x067BFE);
    rom.put32(0x067BB4, 0x067C1A).put32(0x067BB8, 0x067C36);
    for (uint32_t stream : {0x07C000u, 0x07D000u, 0x07E000u, 0x07F000u})
        rom.put32(stream, 0x00000010).put32(stream + 4, 0x7FFFFFFF);
    return rom;
}

