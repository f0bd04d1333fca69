// Whether every present player is more than 64 pixels beyond the object in y, and the runs of
// hit immunity after a hit.
#include "game/types/t0207ea/local.h"

using namespace rt;
using below::hit_immunity;
using below::players_below;

void count_players_below(uint32_t& d0, uint32_t& d1, uint32_t a0, uint32_t& a1, uint32_t& z) {
    object_write16(a0, players_below, 0);
    uint16_t limit = uint16_t(object_read16(a0, slot::y) + 64);
    d1 = set_low_word(d1, limit);
    charge(16 + 12 + 8); // clr.w $40(a0); move.w $C(a0),d1; addi.w #64,d1
    uint16_t found = 0;
    for (uint32_t n = 0; n < player_slot_count; ++n) {
        a1 = player_slots + object_slot_size * n;
        charge(12); // lea player_slot,a1
        const Flags present = rt::tst_w(ram_read16(a1 + slot::handler_id));
        charge(8); // tst.w (a1)
        if (beq_s(present)) continue; // beq.s
        const ZFlag out = rt::btst_flag(ram_read8(a1 + 0x4E) & 0x08);
        charge(16); // btst #3,$4E(a1)
        if (bne_s(out)) continue; // bne.s
        uint16_t diff = uint16_t(limit - ram_read16(a1 + slot::y));
        d0 = set_low_word(d0, diff);
        charge(4 + 12); // move.w d1,d0; sub.w $C(a1),d0
        if (bpl_s((diff & 0x8000) == 0)) continue; // bpl.s
        ++found;
        object_write16(a0, players_below, found);
        charge(16); // addq.w #1,$40(a0)
    }
    charge(12); // tst.w $40(a0)
    if (!bne_s(found != 0)) {
        d0 = set_low_word(d0, 0xFFFF);
        z = 0;
        charge(4); // moveq #-1,d0
        return cycle_charge_return();
    }
    uint16_t present = 0;
    charge(4); // moveq #0,d0
    for (uint32_t n = 0; n < player_slot_count; ++n) {
        const Flags live = rt::tst_w(ram_read16(player_slots + object_slot_size * n));
        charge(16); // tst.w abs
        if (beq_s(live)) continue; // beq.s
        ++present;
        charge(4); // addq.w #1,d0
    }
    d0 = set_low_word(d0, present);
    z = present == found ? 1 : 0;
    charge(12); // cmp.w $40(a0),d0
    cycle_charge_return();
}

void tick_hit_immunity(uint32_t a0) {
    uint16_t n = object_read16(a0, hit_immunity);
    charge(12); // tst.w $36(a0)
    if (!beq_s(n == 0)) { // beq.s
        object_write32(a0, slot::hit_partner, 0);
        object_write16(a0, hit_immunity, uint16_t(n - 1));
        charge(24 + 16); // clr.l $18(a0); subq.w #1,$36(a0)
    }
    cycle_charge_return();
}
