// Slot clearing, freeing, the removal state, the link hit timer, initial hit points and the
// readers for computed ROM addresses.
#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/routine.h"
#include "game/types/t0207ea/t0207ea.h"

using rt::charge;
using namespace services;

void clear_object_slots() {
    charge(12 + 8); // lea object_table,a0; move.w #260,d0
    uint32_t a0 = object_table;
    uint32_t d0 = object_slot_count - 1;
    do {
        uint32_t d1 = 23;
        charge(4); // moveq #23,d1
        do {
            ram_write32(a0, 0);
            a0 += 4;
            charge(20); // clr.l (a0)+
        } while (charge_dbcc(d1));
    } while (charge_dbcc(d0));
    cycle_charge_return();
}

void clear_object_codes() {
    charge(12 + 8); // lea object_table,a0; move.w #260,d0
    uint32_t a0 = object_table;
    uint32_t d0 = object_slot_count - 1;
    do {
        ram_write16(a0, 0);
        a0 += object_slot_size;
        charge(12 + 8); // clr.w (a0); lea $60(a0),a0
    } while (charge_dbcc(d0));
    cycle_charge_return();
}

void clear_line_scroll() {
    // 511 longs of each table: the last long (+0x7FC) keeps its value.
    const uint32_t tables[] = {text_scroll_ram, layer2_scroll_ram, layer3_scroll_ram,
                               layer4_scroll_ram};
    for (uint32_t base : tables) {
        charge(12 + 8); // lea table,a0; move.w #510,d0
        uint32_t d0 = 510;
        uint32_t a0 = base;
        do {
            bus_write32(a0, 0);
            a0 += 4;
            charge(20); // clr.l (a0)+
        } while (charge_dbcc(d0));
    }
    cycle_charge_return();
}

// 0x00D62C, 0x06068A, 0x026B10, 0x02BFEA: frees the running slot: its handler id becomes 0
void free_current_object(uint32_t a0) {
    rt::write16(a0 + slot::handler_id, 0);
    charge(12); // clr.w (a0)
    cycle_charge_return();
}

// 0x004BFC: the shared removal state: flags cleared, cull margin 0x10, the draw key
// at its maximum
void set_removal_state(uint32_t a0) {
    rt::write8(a0 + slot::flags, 0);
    charge(16); // clr.b $24(a0)
    rt::write8(a0 + slot::cull_margin, 0x10);
    charge(16); // move.b #$10,$15(a0)
    uint32_t d7 = 0;
    charge_bsr_w();
    set_draw_key_max(d7, a0);
    cycle_charge_return();
}

void check_link_timer(uint32_t& d0, uint32_t a0, uint32_t& a1, uint32_t& z) {
    uint16_t t = rt::read16(a0 + slot::hit_cooldown);
    rt::write16(a0 + slot::hit_cooldown, uint16_t(t - 1));
    charge(16); // subq.w #1,$4A(a0)
    bool hit = false;
    if (!bcc_s(rt::hs_w(t, 1))) { // bcc.s none: counted down by one
        rt::write16(a0 + slot::hit_cooldown, 0);
        charge(16); // clr.w $4A(a0)
        uint32_t partner = rt::read32(a0 + slot::hit_partner);
        charge(12); // tst.w $18(a0)
        if (!beq_s((partner >> 16) == 0)) {
            a1 = partner;
            uint8_t partner_class = rt::read8(partner + slot::hit_class);
            charge(16 + 12); // movea.l $18(a0),a1; tst.b 6(a1)
            if (!beq_s(partner_class == 0)) {
                rt::write16(a0 + slot::hit_cooldown, 5);
                charge(16); // move.w #5,$4A(a0)
                uint32_t d7 = 0;
                charge_bsr_w();
                set_draw_key_max(d7, a0);
                hit = true;
            }
        }
    }
    d0 = hit ? 0xFFFFFFFFu : 0;
    z = hit ? 0 : 1;
    charge(4); // moveq #-1,d0 / moveq #0,d0
    cycle_charge_return();
}

void set_initial_hit_points(uint32_t& d0, uint32_t a0, uint32_t a1, uint32_t& x) {
    uint16_t difficulty = ram_read16(core::difficulty_offset);
    uint32_t a = (a1 + uint32_t(int32_t(int16_t(difficulty)))) & 0xFFFFFF;
    rt::write8(a0 + slot::hit_points, rt::read8(a));
    charge(16 + 22); // move.w difficulty_offset,d0; move.b 0(a1,d0.w),$11(a0)
    uint16_t count = ram_read16(players::active_player_count);
    uint16_t index = uint16_t(count * 4);
    d0 = rt::set_low_word(d0, index);
    x = 0;
    // move.w active_player_count,d0; add.w d0,d0; add.w d0,d0; cmpi.w #12,d0
    charge(16 + 4 + 4 + 8);
    if (bhi_s(index > 12)) {
        cycle_charge_return();
        return;
    }
    rt::charge_jmp_pc_index(); // jmp steps(pc,d0.w)
    charge_bra();              // bra.w step
    switch (index) {
    case 0:
        hit_points_full(a0);
        break;
    case 8:
        hit_points_plus_quarter(d0, a0, x);
        break;
    case 12:
        hit_points_plus_half(d0, a0, x);
        break;
    default: // one player: the table value stands
        cycle_charge_return();
        break;
    }
}

uint32_t read_rom_long(uint32_t address) { return m68k_data_read32(address & 0xFFFFFF); }
uint16_t read_rom_word(uint32_t address) { return m68k_data_read16(address & 0xFFFFFF); }

M68K_ROUTINE(0x00D62C, free_current_object);
M68K_ROUTINE(0x026B10, free_current_object);
M68K_ROUTINE(0x02BFEA, free_current_object);
M68K_ROUTINE(0x004BFC, set_removal_state);
M68K_ROUTINE(0x06068A, free_current_object);
