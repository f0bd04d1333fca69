// Palette groups: colours loaded from the current bank's colour lists into the low and high
// palette windows, the glow colour and the default palette.
#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/playfield/local.h"
#include "game/playfield/playfield.h"

namespace {

// The colour list of `slot_offset` in the current bank of one bank table.
uint32_t colour_list(uint32_t bank_tables, uint32_t slot_offset) {
    uint32_t bank = m68k_data_read32(bank_tables + sign_extend16(ram_read16(palette_bank)));
    cycle_charge_plain(12 + 16 + 18); // lea tables,a1; move.w bank,d2; movea.l (a1,d2.w),a1
    uint32_t list = m68k_data_read32(bank + sign_extend16(slot_offset));
    cycle_charge_plain(18); // movea.l (a1,d1.w),a1
    return list;
}

void write_group(uint32_t bank_tables, uint32_t window, uint32_t n, uint32_t group,
                 uint32_t slot_offset) {
    uint32_t list = colour_list(bank_tables, slot_offset);
    uint32_t source = list + sign_extend16(uint16_t(group << 2));
    cycle_charge_plain(4 + 10 + 8); // move.w d0,d2; lsl.w #2,d2; adda.w d2,a1
    uint32_t stage = palette_stage;
    cycle_charge_plain(12); // lea palette_stage,a2
    // The n longs (3 for lo, 5 for hi) are copied by a DBF loop on a count each writer loads,
    // as the ranking table's defaults and copy_1k_block's 256 longs are: the writers differ only
    // in n and the bank table, and nothing names the moves written out one by one. The loop
    // costs its moveq and one dbf a long more than moves written out would: 4 + 10 + 10 + 14 =
    // 38 cycles for lo, 4 + 4 * 10 + 14 = 58 for hi.
    uint32_t counter = n - 1;
    cycle_charge_plain(4); // moveq #n-1,d3
    do {
        ram_write32(stage, m68k_data_read32(source));
        cycle_charge_plain(20); // move.l (a1)+,(a2)+
        source += 4;
        stage += 4;
    } while (charge_dbcc(counter));
    ram_write32(stage, 0xFFFFFFFF);
    cycle_charge_plain(20); // move.l #-1,(a2)
    uint32_t a0 = palette_stage;
    uint32_t a1 = window + (group & 0x7F) * 4;
    uint32_t d0 = 0;
    cycle_charge_plain(12 + 8 + 10); // lea stage,a0; andi.w #$7F,d0; lsl.w #2,d0
    cycle_charge_plain(12 + 8);      // lea window,a1; adda.w d0,a1
    charge_bsr_w();
    copy_long_list(d0, a0, a1);
    cycle_charge_return();
}

// group word -> (group, list slot offset)
void split(uint32_t word, uint32_t& group, uint32_t& slot_offset) {
    group = word & 0x3FFF;
    slot_offset = uint16_t(((word >> 14) & 3) * 4 - 4);
    // move.w d0,d1; andi.w #$3FFF,d0; rol.w #4,d1; andi.w #$C,d1; subq.w #4,d1
    cycle_charge_plain(4 + 8 + 14 + 8 + 4);
}

void apply_word(uint32_t word, void (*writer)(uint32_t, uint32_t)) {
    uint32_t group = 0, slot_offset = 0;
    split(word, group, slot_offset);
    charge_bsr_w();
    writer(group, slot_offset);
    cycle_charge_return();
}

void apply_list(uint32_t list, void (*writer)(uint32_t, uint32_t)) {
    for (;;) {
        uint16_t word = m68k_data_read16(list);
        cycle_charge_plain(8); // move.w (a0)+,d0
        if (beq_s(word == 0)) break;
        uint32_t group = 0, slot_offset = 0;
        split(word, group, slot_offset);
        charge_bsr_w();
        writer(group, slot_offset);
        list += 2;
        charge_bra();
    }
    cycle_charge_return();
}

// The low byte of the whole part of the X velocity of direction `d` at speed 0xA8, made
// positive.
uint8_t glow_component(uint32_t d) {
    uint32_t d0 = d & 0xFF, d1 = 0xA8, d2 = 0, d3 = 0, a1 = 0, x = 0;
    cycle_charge_plain(4 + 4 + 12); // moveq #0,d0; move.b d1,d0; move.l #$A8,d1
    charge_bsr_w();
    velocity_from_direction(d0, d1, d2, d3, a1, x);
    uint8_t c = uint8_t(d2 >> 16);
    cycle_charge_plain(4 + 4); // swap d2; tst.b d2
    if (!bpl_s(rt::tst_b(c))) { // bpl.s
        c = uint8_t(-c);
        cycle_charge_plain(4); // neg.b d2
    }
    return c;
}

} // namespace

void apply_palette_group_lo(uint32_t group_word) {
    apply_word(group_word, write_palette_group_lo);
}

void apply_palette_group_hi(uint32_t group_word) {
    apply_word(group_word, write_palette_group_hi);
}

void apply_palette_group_list_lo(uint32_t list) {
    apply_list(list, write_palette_group_lo);
}

void apply_palette_group_list_hi(uint32_t list) {
    apply_list(list, write_palette_group_hi);
}

void apply_palette_group_list_lo_indexed(uint32_t offset, uint32_t table) {
    uint32_t list = m68k_data_read32(table + sign_extend16(offset));
    cycle_charge_plain(18); // movea.l 0(a1,d0.w),a0
    apply_palette_group_list_lo(list);
}

void apply_palette_group_list_hi_indexed(uint32_t offset, uint32_t table) {
    uint32_t list = m68k_data_read32(table + sign_extend16(offset));
    cycle_charge_plain(18); // movea.l 0(a1,d0.w),a0
    apply_palette_group_list_hi(list);
}

void write_palette_group_lo(uint32_t group, uint32_t slot_offset) {
    write_group(palette_bank_tables_lo, palette_ram + 0x400, 3, group, slot_offset);
}

void write_palette_group_hi(uint32_t group, uint32_t slot_offset) {
    write_group(palette_bank_tables_hi, palette_ram + 0xA00, 5, group, slot_offset);
}

void apply_palette_sparse_hi(uint32_t slot_offset, uint32_t list) {
    uint32_t colours = colour_list(palette_bank_tables_hi, slot_offset);
    uint16_t first = m68k_data_read16(list);
    cycle_charge_plain(8); // move.w (a0)+,d0
    uint32_t source = colours + sign_extend16(uint16_t(first << 2));
    cycle_charge_plain(4 + 10 + 8); // move.w d0,d2; lsl.w #2,d2; adda.w d2,a1
    uint32_t stage = palette_stage;
    ram_write32(stage, m68k_data_read32(source));
    cycle_charge_plain(12 + 20); // lea palette_stage,a2; move.l (a1)+,(a2)+
    source += 4;
    stage += 4;
    list += 2;
    for (;;) {
        uint16_t k = m68k_data_read16(list);
        cycle_charge_plain(8); // move.w (a0)+,d0
        if (bmi_s(rt::tst_w(k))) break; // bmi.s
        list += 2;
        // a list without its end word runs the stage on past its RAM: through the bus
        m68k_write32(stage, 0);
        cycle_charge_plain(20); // clr.l (a2)
        m68k_write8(stage, uint8_t(k));
        cycle_charge_plain(8); // move.b d0,(a2)
        source += sign_extend16(uint16_t(k << 2));
        cycle_charge_plain(10 + 8); // lsl.w #2,d0; adda.w d0,a1
        m68k_write32(stage, m68k_read32(stage) | m68k_data_read32(source));
        cycle_charge_plain(12 + 20); // move.l (a1)+,d1; or.l d1,(a2)+
        source += 4;
        stage += 4;
        charge_bra();
    }
    m68k_write32(stage, 0xFFFFFFFF);
    cycle_charge_plain(20); // move.l #-1,(a2)
    uint32_t a0 = palette_stage;
    uint32_t a1 = palette_ram + 0xA00 + ((uint32_t(first) << 2) & 0x1FF);
    uint32_t d0 = 0;
    // lea palette_stage,a0; andi.w #$1FF,d2; lea window,a1; adda.w d2,a1
    cycle_charge_plain(12 + 8 + 12 + 8);
    charge_bsr_w();
    copy_long_list(d0, a0, a1);
    cycle_charge_return();
}

void animate_palette_glow() {
    uint16_t phase = ram_read16(glow_phase);
    uint32_t d1 = phase >> 8;
    phase = uint16_t(phase + 0x80);
    ram_write16(glow_phase, phase);
    cycle_charge_plain(16 + 22 + 24); // move.w phase,d1; lsr.w #8,d1; addi.w #$80,phase
    uint8_t c1 = glow_component(d1);
    uint32_t colour = ram_read32(glow_colour);
    colour = (colour & 0xFF00FFFFu) | uint32_t(uint8_t(c1 + 0x30)) << 16;
    ram_write32(glow_colour, colour);
    cycle_charge_plain(8 + 16); // addi.b #$30,d0; move.b d0,glow_colour+1: the blue byte
    uint32_t d2 = uint8_t((phase >> 8) + 0x40);
    cycle_charge_plain(4 + 16 + 8); // moveq #0,d1; move.b glow_phase,d1; addi.b #$40,d1
    uint8_t c2 = glow_component(d2);
    colour = (ram_read32(glow_colour) & 0xFFFF00FFu) | uint32_t(uint8_t(c2 + 0x20)) << 8;
    ram_write32(glow_colour, colour);
    cycle_charge_plain(8 + 16); // addi.b #$20,d0; move.b d0,glow_colour+2: the green byte
    bus_write32(0x380444, colour);
    bus_write32(0x381344, colour);
    bus_write32(0x380448, 0);
    bus_write32(0x381348, 0);
    // move.l glow_colour,d0; move.l d0,$380444; move.l d0,$381344; clr.l $380448;
    // clr.l $381348
    cycle_charge_plain(20 + 20 + 20 + 28 + 28);
    cycle_charge_return();
}

void load_default_palette() {
    static constexpr uint32_t blocks[6][2] = {
        {0x0ECE00, 0x380000}, {0x0ED200, 0x380400}, {0x0EDA00, 0x380800},
        {0x0EC200, 0x381000}, {0x0EC600, 0x381400}, {0x0ECA00, 0x381800},
    };
    for (const auto& b : blocks) {
        uint32_t a0 = b[0], a1 = b[1];
        cycle_charge_plain(12 + 12); // lea source,a0; lea destination,a1
        charge_bsr_w();
        copy_1k_block(a0, a1);
    }
    cycle_charge_return();
}
