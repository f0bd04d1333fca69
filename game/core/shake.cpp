// The screen shake: a four-state swing of the scroll position with a decaying amplitude, one
// state per handed-over frame, entered through the shake step table.
#include "game/core/core.h"
#include "game/core/local.h"
#include "game/flow/flow.h"
#include "game/playfield/playfield.h"

using namespace core;
using namespace rt;

namespace {

// Adds d to the shake axis: scroll_y, or scroll_x when the axis follows a horizontal stage.
void add_to_axis(uint32_t d) {
    uint32_t axis = camera::scroll_y;
    uint16_t select = ram_read16(shake_axis_select);
    charge(16); // tst.w shake_axis_select
    if (!beq_s(select == 0)) {
        uint8_t mode = ram_read8(flow::auto_scroll_mode);
        charge(16); // move.b auto_scroll_mode,d1
        charge(8); // andi.b #$C,d1
        if (!bne_s((mode & 0x0C) != 0)) axis = camera::scroll_x;
    }
    ram_write32(axis, ram_read32(axis) + d);
    charge(28); // add.l d0,scroll_y
}

void set_step(Imm16 step) {
    ram_write16(shake_step, step.value);
    charge(20); // move.w #step,shake_step
}

uint32_t load_amplitude() {
    uint32_t d = ram_read32(shake_amplitude);
    charge(20); // move.l shake_amplitude,d0
    return d;
}

void negate_amplitude(uint32_t d) {
    ram_write32(shake_amplitude, 0u - d);
    charge(28); // neg.l shake_amplitude
}

} // namespace

// 0x0006C6: shake idle state: on a shake request starts the swing at amplitude -4 pixels with the
// shake sound unless it is turned off
void shake_idle_step() {
    ram_write16(shake_active, 0);
    charge(20); // clr.w shake_active
    uint8_t request = ram_read8(shake_request);
    charge(16); // tst.b shake_request
    if (beq_s(request == 0)) return cycle_charge_return();
    ram_write8(shake_request, 0);
    charge(20); // clr.b shake_request
    set_step(4);
    ram_write32(shake_amplitude, 0xFFFC0000u);
    charge(28); // move.l #$FFFC0000,shake_amplitude
    ram_write16(shake_active, 0xFFFF);
    charge(20); // move.w #$FFFF,shake_active
    uint16_t quiet = ram_read16(shake_sound_off);
    charge(16); // tst.w shake_sound_off
    if (bne_s(quiet != 0)) return cycle_charge_return();
    uint32_t d0 = 84;
    charge(4); // moveq #84,d0
    charge_jsr_abs_l();
    request_sound(d0);
    cycle_charge_return();
}

// 0x000704: first shake state: the amplitude negated and added to the shake axis
void shake_phase_1_step() {
    uint32_t d = load_amplitude();
    negate_amplitude(d);
    set_step(8);
    add_to_axis(d);
    cycle_charge_return();
}

// 0x00073C: second shake state: the amplitude added to the shake axis again
void shake_phase_2_step() {
    uint32_t d = load_amplitude();
    set_step(12);
    add_to_axis(d);
    cycle_charge_return();
}

// 0x00076E: third shake state: the amplitude negated and added to the shake axis
void shake_phase_3_step() {
    uint32_t d = load_amplitude();
    negate_amplitude(d);
    set_step(16);
    add_to_axis(d);
    cycle_charge_return();
}

// 0x0007A6: fourth shake state: ends the shake once the amplitude has decayed to 0; else adds it,
// shrinks it by a pixel (a quarter when quiet) and starts over
void shake_phase_4_step() {
    uint32_t d = load_amplitude();
    charge(4); // tst.l d0
    if (!bne_s(d != 0)) {
        set_step(0);
        ram_write16(shake_active, 0);
        charge(20); // clr.w shake_active
        ram_write16(shake_axis_select, 0);
        charge(20); // clr.w shake_axis_select
        return cycle_charge_return();
    }
    add_to_axis(d);
    set_step(4);
    uint16_t quiet = ram_read16(shake_sound_off);
    charge(16); // tst.w shake_sound_off
    if (!beq_s(quiet == 0)) {
        d += 0x4000;
        charge(16); // addi.l #$4000,d0
        charge_bra();
    } else {
        d += 0x10000;
        charge(16); // addi.l #$10000,d0
    }
    ram_write32(shake_amplitude, d);
    charge(20); // move.l d0,shake_amplitude
    cycle_charge_return();
}

M68K_ROUTINE(0x0006C6, shake_idle_step);
M68K_ROUTINE(0x000704, shake_phase_1_step);
M68K_ROUTINE(0x00073C, shake_phase_2_step);
M68K_ROUTINE(0x00076E, shake_phase_3_step);
M68K_ROUTINE(0x0007A6, shake_phase_4_step);
