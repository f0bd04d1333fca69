// Video RAM clears and block copies, all through the bus.
#include "game/core/core.h"
#include "game/core/local.h"
#include "game/text/text.h"

using namespace core;
using namespace rt;

namespace {

// 1024 longs of 0 from the base, a long a pass of a dbf loop: a0 is left 0x1000 beyond the
// base, the low word of d0 at 0xFFFF (its high word kept).
void clear_4k(uint32_t base, uint32_t& a0, uint32_t& d0) {
    a0 = base;
    cycle_charge_fixed(12, 8); // lea base,a0
    d0 = set_low_word(d0, 1023);
    cycle_charge_fixed(8, 4); // move.w #1023,d0
    do {
        bus_write32(a0, 0);
        a0 += 4;
        cycle_charge_fixed(20, 16); // clr.l (a0)+
    } while (charge_dbcc(d0));
    cycle_charge_return();
}

// The thunk's form of a clear: a0 and d0 of the register set, handed back as the clear leaves
// them.
template <void (*clear)(uint32_t&, uint32_t&)>
void clear_registers(M68kRegs& r) {
    clear(r.a[0], r.d[0]);
}

} // namespace

// 0x0008CA: clears the text tilemap (4 KB)
void clear_text_tilemap(uint32_t& a0, uint32_t& d0) { clear_4k(text::text_tilemap, a0, d0); }
// 0x0008D4: clears the layer 2 tilemap (4 KB)
void clear_tile_ram_1(uint32_t& a0, uint32_t& d0) { clear_4k(layer2_tilemap, a0, d0); }
// 0x0008DE: clears the layer 3 tilemap (4 KB)
void clear_tile_ram_2(uint32_t& a0, uint32_t& d0) { clear_4k(layer3_tilemap, a0, d0); }
// 0x0008E8: clears the layer 4 tilemap (4 KB)
void clear_tile_ram_3(uint32_t& a0, uint32_t& d0) { clear_4k(layer4_tilemap, a0, d0); }

// 0x0008BE: the first two, then on into the third
void clear_playfield_tilemaps(uint32_t& a0, uint32_t& d0) {
    charge_bsr_s();
    clear_tile_ram_1(a0, d0);
    charge_bsr_s();
    clear_tile_ram_2(a0, d0);
    clear_tile_ram_3(a0, d0);
}

void copy_1k_block(uint32_t& a0, uint32_t& a1) {
    uint32_t counter = 255;
    cycle_charge_fixed(8, 4); // move.w #255,d0
    do {
        // The long as its two word accesses, high word first: the bus moves a word at a time.
        bus_write16(a1, bus_read16(a0));
        bus_write16(a1 + 2, bus_read16(a0 + 2));
        a0 += 4;
        a1 += 4;
        cycle_charge_fixed(20, 16); // move.l (a0)+,(a1)+
    } while (charge_dbcc(counter));
    cycle_charge_return();
}

void copy_tile_block(uint32_t d0, uint32_t d1, uint32_t& a0, uint32_t& a1) {
    uint32_t rows = d0;
    do {
        uint32_t longs = d1;
        charge(4); // move.w d1,d2
        do {
            bus_write32(a1, bus_read32(a0));
            a0 += 4;
            a1 += 4;
            cycle_charge_fixed(20, 16); // move.l (a0)+,(a1)+
        } while (charge_dbcc(longs));
        a1 += 32;
        charge(8); // lea 32(a1),a1
    } while (charge_dbcc(rows));
    cycle_charge_return();
}

void copy_long_list(uint32_t& d0, uint32_t& a0, uint32_t& a1) {
    d0 = 0xFFFFFFFFu;
    charge(4); // moveq #-1,d0
    for (;;) {
        uint8_t skip = read8(a0);
        charge(8); // move.b (a0),d1
        if (bmi_s(rt::tst_b(skip))) break; // bmi.s
        charge(8); // andi.w #$7F,d1
        cycle_charge_fixed(10, 4); // lsl.w #2,d1
        a1 += 4u * skip;
        charge(8); // adda.w d1,a1
        write32(a1, read32(a0));
        a0 += 4;
        a1 += 4;
        cycle_charge_fixed(20, 16); // move.l (a0)+,(a1)+
        charge_bra();
    }
    cycle_charge_return();
}

M68K_ROUTINE(0x0008BE, clear_registers<clear_playfield_tilemaps>);
M68K_ROUTINE(0x0008CA, clear_registers<clear_text_tilemap>);
M68K_ROUTINE(0x0008D4, clear_registers<clear_tile_ram_1>);
M68K_ROUTINE(0x0008DE, clear_registers<clear_tile_ram_2>);
M68K_ROUTINE(0x0008E8, clear_registers<clear_tile_ram_3>);
