// The exception entries and the reset entry: the board and all of work RAM brought to a known
// state, the DIP switches turned into the game's settings, then the main sequence for good.
#include <initializer_list>

#include "game/core/core.h"
#include "game/core/local.h"
#include "game/flow/flow.h"
#include "game/objects/objects.h"
#include "game/playfield/playfield.h"
#include "game/text/text.h"

using namespace core;
using namespace rt;
using text::hud_job_request;

namespace {

// A word written to a board address.
void poke(uint32_t address, Imm16 value) {
    bus_write16(address, value.value);
    charge(20); // move.w #imm,abs.l
}

// Clears `count` units from base through the bus, a unit a pass of a dbf loop (the count less
// one is the loop's immediate).
void clear_through_bus(uint32_t base, Imm16 count, bool longs) {
    cycle_charge_fixed(12, 8); // lea base,a0
    uint32_t counter = uint16_t(count.value - 1);
    cycle_charge_fixed(8, 4); // move.w #count-1,d0
    uint32_t a = base;
    do {
        if (longs) {
            bus_write32(a, 0);
            a += 4;
            cycle_charge_fixed(20, 16); // clr.l (a0)+
        } else {
            bus_write16(a, 0);
            a += 2;
            cycle_charge_fixed(12, 8); // clr.w (a0)+
        }
    } while (charge_dbcc(counter));
}

// 65,536 passes of a decrement loop: 10 cycles a pass, 14 for the last.
void sound_start_wait() {
    uint32_t counter = 0xFFFF;
    cycle_charge_fixed(8, 4); // move.w #$FFFF,d0
    while (charge_dbcc(counter)) {
    }
}

} // namespace

// 0x000100, 0x00010A-0x000152: the exception entry and its ten stubs: stops the processor for
// good with every interrupt masked
[[noreturn]] void halt_on_exception() {
    charge(4); // nop
    charge(4); // nop
    for (;;) m68k_stop(0x2700); // mask 7: the vertical blank is never admitted
}

// 0x000108: the entry of the interrupts the game does not use: returns at once
void ignore_interrupt() {
    m68k_rte();
    charge_rte();
}

void load_boot_palette() {
    uint32_t a0 = boot_palette;
    cycle_charge_fixed(12, 8); // lea boot_palette,a0
    uint32_t a1 = 0x380000;
    cycle_charge_fixed(12, 8); // lea $380000,a1
    charge_bsr_w();
    copy_1k_block(a0, a1);
    cycle_charge_return();
}

void init_ranking_table() {
    cycle_charge_fixed(12, 8); // lea ranking_defaults,a0
    cycle_charge_fixed(12, 8); // lea ranking_table,a1
    uint32_t counter = 83;
    cycle_charge_fixed(8, 4); // move.w #83,d0
    uint32_t i = 0;
    do {
        ram_write32(ranking_table + 4 * i, rom_read32(ranking_defaults + 4 * i));
        cycle_charge_fixed(20, 16); // move.l (a0)+,(a1)+
        ++i;
    } while (charge_dbcc(counter));
    cycle_charge_return();
}

// Step 15 of the reset entry, the coin ratios from the inverted DIP word: written in line in the
// entry on the board (no call and no return of its own), a function here so that its paths can
// be timed alone.
void set_coin_ratios() {
    const uint8_t low = ram_read8(dip_low_inverted), high = ram_read8(dip_high_inverted);
    charge(20); // btst #7,dip_low_inverted
    if (!beq_s(rt::btst_flag(low & 0x80))) {
        for (uint32_t i = 0; i < 4; ++i) {
            ram_write16(coin_ratio + 2 * i, 1);
            charge(20); // move.w #1,coin_ratio
        }
        charge_bra(); // bra.s past the coinage table's ratios
    } else {
        uint32_t a = coinage_table + 4 * (low & 7);
        charge(16); // move.b dip_low_inverted,d0
        charge(8); // andi.w #7,d0
        cycle_charge_fixed(10, 4); // lsl.w #2,d0
        uint16_t coins = rom_read16(a), per_award = rom_read16(a + 2);
        ram_write16(coin_ratio, coins);
        charge(8 + 8 + 20); // lea coinage_table(pc),a0; adda.w d0,a0; move.w (a0),coin_ratio
        ram_write16(coin_ratio + 2, coins);
        charge(20); // move.w (a0),coin_ratio+2
        ram_write16(coin_ratio + 4, per_award);
        charge(24); // move.w 2(a0),coin_ratio+4
        ram_write16(coin_ratio + 6, per_award);
        charge(24); // move.w 2(a0),coin_ratio+6
        charge(20); // btst #4,dip_high_inverted
        if (!bne_s(rt::btst_flag(high & 0x10))) {
            uint32_t b = coinage_table + 4 * ((low >> 3) & 7);
            charge(16); // move.b dip_low_inverted,d0
            cycle_charge_fixed(8, 4); // lsr.b #1,d0
            charge(8); // andi.w #$1C,d0
            ram_write16(coin_ratio + 2, rom_read16(b));
            charge(8 + 8 + 20); // lea coinage_table(pc),a0; adda.w d0,a0; move.w (a0),coin_ratio+2
            ram_write16(coin_ratio + 6, rom_read16(b + 2));
            charge(24); // move.w 2(a0),coin_ratio+6
        }
    }
}

// 0x077C90: the reset entry: the board and work RAM to a known state, the DIP switches into the
// settings, then the main sequence for good
[[noreturn]] void game_reset_entry() {
    // 1-4: board control words and the two tilemap chips.
    poke(0x200000, 0x0000);
    poke(0xFE0400, 0x000D);
    poke(0x390000, 0x0002);
    poke(0x300000, 0x0010);
    poke(0x300002, 0);
    poke(0x300004, 0);
    poke(0x300006, 0);
    poke(0x300008, 0);
    poke(0x30000A, 0x8380);
    poke(0x30000C, 0x00A0);
    poke(0x30000E, 0x2101);
    poke(0x310000, 0x0053);
    poke(0x310002, 0);
    poke(0x310004, 0);
    poke(0x310006, 0);
    poke(0x310008, 0);
    poke(0x31000A, 0x8888);
    poke(0x31000C, 0);
    poke(0x31000E, 0x4101);
    poke(sprite_build_mark, 0x0003);
    // 5: work RAM, tilemaps, scroll RAMs and the first 6 KB of palette RAM.
    clear_through_bus(0xFEC000, 8192, true);
    clear_through_bus(0xFF8000, 8192, true);
    for (uint32_t base : {text::text_tilemap, layer2_tilemap, layer3_tilemap, layer4_tilemap})
        clear_through_bus(base, 2048, false);
    for (uint32_t base : {text_scroll_ram, layer2_scroll_ram, layer3_scroll_ram, layer4_scroll_ram})
        clear_through_bus(base, 576, false);
    clear_through_bus(palette_ram, 3072, false);
    // 6-8.
    poke(sound_command_port, 0xFFFF);
    charge_jsr_abs_l();
    clear_sprite_lists();
    ram_write16(credit_sound_command, 0x0041);
    charge(20); // move.w #$41,credit_sound_command
    // 9: the DIP word, kept inverted.
    uint16_t dip = uint16_t(~bus_read16(dip_port));
    charge(16); // move.w dip_port,d0
    charge(4); // not.w d0
    ram_write16(dip_inverted, dip);
    charge(16); // move.w d0,dip_inverted
    // 10: difficulty.
    uint8_t high = uint8_t(dip >> 8);
    uint32_t setting = (high >> 2) & 3;
    charge(16); // move.b dip_high_inverted,d1
    cycle_charge_fixed(10, 4); // lsr.b #2,d1
    charge(8); // andi.w #3,d1
    uint16_t v = rom_read16(difficulty_table + 2 * setting);
    charge(4 + 14); // add.w d1,d1; move.w difficulty_table(pc,d1.w),d0
    // v, 2v and 4v, each into the live word and its saved copy; doubled between the pairs.
    for (uint32_t i = 0; i < 3; ++i) {
        if (i) {
            v = uint16_t(v * 2);
            charge(4); // add.w d0,d0
        }
        ram_write16(difficulty_offset + 2 * i, v);
        charge(16); // move.w d0,difficulty_offset
        ram_write16(difficulty_offset_saved + 2 * i, v);
        charge(16); // move.w d0,difficulty_offset_saved
    }
    // 11-12.
    charge(20); // btst #5,dip_high_inverted
    bool three = (high & 0x20) != 0;
    ram_write8(three_player_cabinet, three ? 0xFF : 0x00);
    charge(20); // sne $FF9048 (three_player_cabinet)
    poke(0x320000, 0);
    // 13: start the sound board.
    poke(sound_command_port, 0x0000);
    sound_start_wait();
    poke(sound_command_port, 0x0001);
    sound_start_wait();
    poke(sound_command_port, 0x0002);
    // 14: flip screen.
    poke(0x300000, 0x0010);
    uint8_t low = uint8_t(dip);
    charge(20); // btst #6,dip_low_inverted
    if (!beq_s((low & 0x40) == 0)) poke(0x300000, 0x0090);
    // 15: coin ratios.
    set_coin_ratios();
    // 16-18: latch the cleared sprite lists, drop the blanks of the boot, admit interrupts.
    poke(0x350000, 1);
    poke(0x370000, 1);
    poke(irq_ack, 0x00CA);
    poke(irq_ack, 0xFFFF);
    poke(irq_ack, 0x0080);
    m68k_write_sr(0x2500);
    m68k_dispatch_interrupts();
    charge(16); // move.w #$2500,sr
    // 19-28.
    ram_write16(sprite_latch_value_a, 0x0011);
    charge(20); // move.w #$11,sprite_latch_value_a
    ram_write16(sprite_latch_value_b, 0x0011);
    charge(20); // move.w #$11,sprite_latch_value_b
    charge_bsr_w();
    load_boot_palette();
    ram_write16(hud_job_request, 0x5000);
    charge(20); // move.w #$5000,hud_job_request
    charge_bsr_w();
    init_ranking_table();
    charge_jsr_abs_l();
    build_draw_order_table();
    ram_write16(back_layer_ctrl, 0x8888);
    charge(20); // move.w #$8888,back_layer_ctrl
    ram_write32(flow::stage_script_base, 0x0000E456);
    charge(28); // move.l #$E456,stage_script_base
    ram_write16(flow::stage_script_step, 0x0034);
    charge(20); // move.w #$34,stage_script_step
    ram_write32(top_score, 0x00100000);
    charge(28); // move.l #$100000,top_score
    ram_write32(glow_phase, 0);
    charge(28); // clr.l glow_phase
    ram_write32(services::placement_list_ptr, 0x00016494);
    charge(28); // move.l #$16494,placement_list_ptr
    // 29.
    charge_jsr_abs_l();
    main_sequence();
}

M68K_ROUTINE(0x000100, halt_on_exception);
M68K_ROUTINE(0x000108, ignore_interrupt);
M68K_ROUTINE(0x00010A, halt_on_exception);
M68K_ROUTINE(0x000112, halt_on_exception);
M68K_ROUTINE(0x00011A, halt_on_exception);
M68K_ROUTINE(0x000122, halt_on_exception);
M68K_ROUTINE(0x00012A, halt_on_exception);
M68K_ROUTINE(0x000132, halt_on_exception);
M68K_ROUTINE(0x00013A, halt_on_exception);
M68K_ROUTINE(0x000142, halt_on_exception);
M68K_ROUTINE(0x00014A, halt_on_exception);
M68K_ROUTINE(0x000152, halt_on_exception);
M68K_ROUTINE(0x077C90, game_reset_entry);
