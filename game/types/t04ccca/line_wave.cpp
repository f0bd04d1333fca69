// The line-scroll wave's vertical-blank copy: the whole pixels of the 48 wave rows into the
// per-row scroll words of both tilemaps of the back layer.
#include "game/routine.h"
#include "game/types/t04ccca/t04ccca.h"

using namespace rt;

namespace {

// One run of 24 rows: word `dst` + 2i := the high word of long `first` + i.
void copy_rows(uint32_t first, uint32_t dst) {
    uint32_t a0 = wave_row_offsets + 4 * first;
    uint32_t a1 = dst;
    uint32_t d0 = 23;
    charge(12 + 12 + 4); // lea abs,a0; lea abs,a1; moveq #23,d0
    do {
        write16(a1, ram_read16(a0));
        a1 += 2;
        a0 += 4;
        charge(12 + 8); // move.w (a0),(a1)+; addq.l #4,a0
    } while (charge_dbcc(d0));
}

} // namespace

void copy_wave_to_row_scroll() {
    copy_rows(24, 0x20C000);
    copy_rows(24, 0x20E000);
    copy_rows(0, 0x20C1D0);
    copy_rows(0, 0x20E1D0);
    cycle_charge_return();
}
