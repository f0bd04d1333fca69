// Player inputs, start buttons and the demo input stream, read in the vertical blank.
#include "game/core/core.h"
#include "game/core/local.h"
#include "game/text/text.h"

using namespace core;
using namespace rt;

namespace {

// The control long as the routines load it: the DSW3 byte, a swap, the INPUTS word and a
// complement.
uint32_t load_control_long() {
    uint32_t w = read_control_long();
    charge(16); // move.b dsw3_port,d0
    charge(4); // swap d0
    charge(16); // move.w inputs_port,d0
    charge(6); // not.l d0
    return w;
}

} // namespace

void read_start_buttons(uint32_t& d0) {
    uint32_t w = load_control_long();
    uint8_t dip = ram_read8(dip_high_inverted);
    charge(20); // btst #5,dip_high_inverted
    bool shot_starts = bne_s((dip & 0x20) != 0);
    if (!shot_starts) {
        charge(20); // btst #6,dip_high_inverted
        shot_starts = bne_s((dip & 0x40) != 0);
    }
    uint32_t held;
    if (shot_starts) {
        held = (w & 0x101010u) << 3;
        charge(14); // andi.l #$101010,d0
        cycle_charge_fixed(14, 4); // lsl.l #3,d0
    } else {
        held = w & 0x408080u;
        charge(14); // andi.l #$408080,d0
        charge_bra();
    }
    d0 = held;
    uint32_t before = ram_read32(start_held);
    charge(20); // move.l start_held,d1
    charge(6); // not.l d1
    charge(8); // and.l d0,d1
    ram_write32(start_pressed, held & ~before);
    charge(20); // move.l d1,start_pressed
    ram_write32(start_held, held);
    charge(20); // move.l d0,start_held
    cycle_charge_return();
}

void play_demo_inputs() {
    uint32_t frames = ram_read32(demo_input_frames);
    charge(20); // tst.l demo_input_frames
    if (!bne_s(frames != 0)) {
        do {
            uint32_t p = ram_read32(demo_input_ptr);
            charge(20); // movea.l demo_input_ptr,a0
            ram_write32(demo_input_value, m68k_data_read32(p));
            charge(28); // move.l (a0)+,demo_input_value
            frames = m68k_data_read32(p + 4);
            ram_write32(demo_input_frames, frames);
            charge(28); // move.l (a0)+,demo_input_frames
            ram_write32(demo_input_ptr, p + 8);
            charge(20); // move.l a0,demo_input_ptr
            charge(20); // tst.l demo_input_frames
        } while (beq_s(frames == 0));
    }
    ram_write32(raw_player_inputs, ram_read32(demo_input_value));
    charge(36); // move.l demo_input_value,raw_player_inputs
    ram_write32(demo_input_frames, frames - 1);
    charge(28); // subq.l #1,demo_input_frames
    cycle_charge_return();
}

void read_player_inputs() {
    uint16_t demo = ram_read16(demo_mode);
    charge(16); // tst.w demo_mode
    if (beq_s(demo == 0)) {
        ram_write32(raw_player_inputs, load_control_long());
        charge(20); // move.l d0,raw_player_inputs
        return cycle_charge_return();
    }
    charge_bsr_w();
    play_demo_inputs();
    charge_jsr_abs_l();
    print_blink_message();
    cycle_charge_return();
}

void decode_player_inputs() {
    charge_bsr_w();
    read_player_inputs();
    uint32_t raw = ram_read32(raw_player_inputs);
    charge(20); // move.l raw_player_inputs,d0
    uint32_t prev = ram_read32(player_inputs);
    charge(20); // move.l player_inputs,d1
    ram_write32(player_inputs, raw);
    charge(20); // move.l d0,player_inputs
    uint32_t changed = raw ^ prev;
    charge(8); // eor.l d0,d1
    changed &= 0xF0F0F0u;
    charge(14); // andi.l #$F0F0F0,d1
    changed |= 0x0F0F0Fu;
    charge(16); // ori.l #$0F0F0F,d1
    ram_write32(player_inputs_new, raw & changed);
    charge(8); // and.l d0,d1
    charge(20); // move.l d1,player_inputs_new
    cycle_charge_return();
}
