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
    charge(16);
    charge(4);
    charge(16);
    charge(6);
    return w;
}

} // namespace

void read_start_buttons(uint32_t& d0) {
    uint32_t w = load_control_long();
    uint8_t dip = ram_read8(dip_high_inverted);
    charge(20);
    bool shot_starts = charge_branch_byte((dip & 0x20) != 0);
    if (!shot_starts) {
        charge(20);
        shot_starts = charge_branch_byte((dip & 0x40) != 0);
    }
    uint32_t held;
    if (shot_starts) {
        held = (w & 0x101010u) << 3;
        charge(16);
        cycle_charge_fixed(14, 4);
    } else {
        held = w & 0x408080u;
        charge(16);
        charge_bra();
    }
    d0 = held;
    uint32_t before = ram_read32(start_held);
    charge(20);
    charge(6);
    charge(8);
    ram_write32(start_pressed, held & ~before);
    charge(20);
    ram_write32(start_held, held);
    charge(20);
    cycle_charge_return();
}

void play_demo_inputs() {
    uint32_t frames = ram_read32(demo_input_frames);
    charge(20);
    if (!charge_branch_byte(frames != 0)) {
        do {
            uint32_t p = ram_read32(demo_input_ptr);
            charge(20);
            ram_write32(demo_input_value, m68k_data_read32(p));
            charge(28);
            frames = m68k_data_read32(p + 4);
            ram_write32(demo_input_frames, frames);
            charge(28);
            ram_write32(demo_input_ptr, p + 8);
            charge(20);
            charge(20);
        } while (charge_branch_byte(frames == 0));
    }
    ram_write32(raw_player_inputs, ram_read32(demo_input_value));
    charge(36);
    ram_write32(demo_input_frames, frames - 1);
    charge(28);
    cycle_charge_return();
}

void read_player_inputs() {
    uint16_t demo = ram_read16(demo_mode);
    charge(16);
    if (charge_branch_byte(demo == 0)) {
        ram_write32(raw_player_inputs, load_control_long());
        charge(20);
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
    charge(20);
    uint32_t prev = ram_read32(player_inputs);
    charge(20);
    ram_write32(player_inputs, raw);
    charge(20);
    uint32_t changed = raw ^ prev;
    charge(8);
    changed &= 0xF0F0F0u;
    charge(16);
    changed |= 0x0F0F0Fu;
    charge(16);
    ram_write32(player_inputs_new, raw & changed);
    charge(8);
    charge(20);
    cycle_charge_return();
}
