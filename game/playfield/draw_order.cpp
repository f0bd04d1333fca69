// The draw order table: the 206 lower slots in the order the sprite builder draws them.
#include "game/playfield/local.h"
#include "game/playfield/playfield.h"

void build_draw_order_table() {
    cycle_charge_plain(12); // lea table,a0
    cycle_charge_plain(12); // lea first_slot,a1
    cycle_charge_plain(8);  // move.w #205,d7
    uint32_t slot_address = object_table;
    uint32_t counter = draw_order_count - 1;
    uint32_t entry = draw_order_table;
    do {
        ram_write32(entry, slot_address);
        cycle_charge_plain(12); // move.l a1,(a0)+
        entry += 4;
        slot_address += object_slot_size;
        cycle_charge_plain(8); // lea $60(a1),a1
    } while (charge_dbcc(counter));
    cycle_charge_return();
}

void sort_draw_order() {
    cycle_charge_plain(12); // lea table,a0
    cycle_charge_plain(8);  // move.w #204,d7
    uint32_t counter = draw_order_count - 2;
    uint32_t entry = draw_order_table;
    do {
        uint32_t a = ram_read32(entry);
        cycle_charge_plain(12); // move.l (a0),a1
        uint32_t b = ram_read32(entry + 4);
        cycle_charge_plain(16); // move.l 4(a0),a2
        uint16_t d = m68k_read16(a + slot::draw_key);
        cycle_charge_plain(12); // move.w $12(a1),d0
        d = uint16_t(d - m68k_read16(b + slot::draw_key));
        cycle_charge_plain(12); // sub.w $12(a2),d0
        if (!bpl_s(rt::tst_w(d))) { // bpl.s
            uint32_t t = a;
            a = b;
            b = t;
            cycle_charge_plain(6); // exg a1,a2
        }
        ram_write32(entry, a);
        cycle_charge_plain(12); // move.l a1,(a0)+
        entry += 4;
        ram_write32(entry, b);
        cycle_charge_plain(12); // move.l a2,(a0)
    } while (charge_dbcc(counter));
    cycle_charge_return();
}
