// Colour-script states that move the object: the edge spawner, which brings objects in at
// grid-tested places beyond the view's edges, and the drifter with its home position.
#include "game/flow/flow.h"
#include "game/types/t05e384/colour_local.h"

namespace t05e384_steps {

using namespace colour;

namespace {

constexpr uint32_t plus_edge_failed = 0x32;  // byte
constexpr uint32_t minus_edge_failed = 0x33; // byte
constexpr uint16_t edge_child = 0x3410;

constexpr uint32_t home_x = 0x38;        // long 16.16
constexpr uint32_t home_y = 0x3C;        // long 16.16
constexpr uint32_t drift_delay = 0x50;   // byte
constexpr uint32_t drift_heading = 0x51; // byte
constexpr uint32_t drift_lists = 0x061740;  // ROM, 8 longs by direction / 8
constexpr uint32_t drift_speeds = 0x061738; // ROM, 8 bytes by the list entry shown
constexpr uint16_t home_line = 464;

// One try of the edge spawner from the position reached: true when it found a free cell.
// `side` is d6 (0xFF the plus side, 0 the minus side); each try tests the axis and the side,
// the form of the wave generator's edge spawner.
bool edge_try(uint32_t a0, uint8_t side) {
    uint16_t r = random();
    uint16_t d = uint16_t((r & 0xFF) - 128);
    charge(8 + 8); // andi.w #$FF,d0; subi.w #128,d0
    charge(16); // tst.b side_spawn_mode
    if (bne_s(rt::tst_b(ram_read8(flow::side_spawn_mode)))) {
        field_steps::add16_reg(a0, slot::y, d);
        charge(4); // tst.b d6
        if (!beq_s(rt::tst_b(side))) { // beq.s: the minus side
            add16(a0, slot::x, 128);
            charge_bra(); // bra.s to the probe
        } else {
            add16(a0, slot::x, -128);
        }
    } else {
        field_steps::add16_reg(a0, slot::x, d);
        charge(4); // tst.b d6
        if (!beq_s(rt::tst_b(side))) { // beq.s: the minus side
            add16(a0, slot::y, 160);
            charge_bra(); // bra.s to the probe, past the sideways moves
        } else {
            add16(a0, slot::y, -160);
            charge_bra(); // bra.s to the probe, past the sideways moves
        }
    }
    // A point outside the grid's window has no cell: it counts as blocked.
    uint32_t cell = 0xFF;
    charge(4 + 12 + 12); // moveq #-1,d5; move.w 8(a0),d0; move.w $C(a0),d1
    charge_jsr_abs_l();
    grid_test_at_object(object_read16(a0, slot::x), object_read16(a0, slot::y), a0, cell);
    charge(4); // tst.b d5
    return beq_s((cell & 0xFF) == 0);
}

} // namespace

// 0x061980: edge spawner: at random intervals, while no script end or event runs, tries four
// grid-free places beyond one edge of the view and spawns an object there
void colour_script_edge_spawner(uint32_t a0) {
    charge(16); // tst.b script_end_flag
    if (!beq_s(ram_read8(flow::script_end_flag) == 0)) return cycle_charge_return();
    charge(16); // tst.b event_running
    if (!beq_s(ram_read8(flow::event_running) == 0)) return cycle_charge_return();
    if (!count_wrapped(a0, script_timer)) return cycle_charge_return();
    uint16_t r = random();
    put16_reg(a0, script_timer, uint16_t((r & 0x0F) + 0x10));
    charge(8 + 8); // andi.w #$F,d0; addi.w #$10,d0
    object_write16(a0, slot::x, ram_read16(camera::view_centre_x));
    object_write16(a0, slot::y, ram_read16(camera::view_centre_y));
    charge(24 + 24); // move.w view_centre_x,8(a0); move.w view_centre_y,$C(a0)
    if (!free_slots_at_least(edge_child, 5)) return cycle_charge_return();
    // The side goes into d6: the plus side's load falls through after the frame bit's beq.s
    // and jumps past the minus side's, as in the wave generator's edge spawner.
    uint8_t side = 0;
    auto plus_side = [&side] {
        side = 0xFF;
        charge(4);    // moveq #-1,d6
        charge_bra(); // bra.s past the minus side
    };
    auto minus_side = [&side] {
        side = 0;
        charge(4); // moveq #0,d6
    };
    if (bne_s(rt::tst_b(get8(a0, plus_edge_failed)))) { // tst.b $32(a0); bne.s to the minus
        minus_side();
    } else if (bne_s(rt::tst_b(get8(a0, minus_edge_failed)))) { // tst.b $33(a0); bne.s
        plus_side();
    } else {
        charge(20); // btst #1,vblank_count+1
        if (beq_s(rt::btst_flag(ram_read8(core::vblank_count + 1) & 0x02))) minus_side();
        else plus_side();
    }
    put16(a0, plus_edge_failed, 0);
    uint32_t d7 = 3;
    charge(4); // moveq #3,d7
    do {
        if (edge_try(a0, side)) {
            uint32_t c = spawn(a0, edge_child);
            if (c != 0) {
                put16(c, slot::state, 8);
                object_write8(c, slot::heading, object_read8(a0, slot::heading));
                charge(20); // move.b $25(a0),$25(a1)
            }
            return cycle_charge_return();
        }
    } while (charge_dbcc(d7)); // dbra d7
    charge(4); // tst.b d6
    if (beq_s(rt::tst_b(side))) { // beq.s to the minus side's mark
        put8(a0, minus_edge_failed, 0xFF);
    } else {
        put8(a0, plus_edge_failed, 0xFF);
    }
    cycle_charge_return(); // each mark ends in its own rts
}

// 0x06169E: drifter set-up: keeps its position as home, loads its delay, shows in front and moves
// on a state
void colour_script_drifter_init(uint32_t a0) {
    object_write32(a0, home_x, object_read32(a0, slot::x));
    object_write32(a0, home_y, object_read32(a0, slot::y));
    charge(28 + 28); // move.l 8(a0),$38(a0); move.l $C(a0),$3C(a0)
    set_bits(a0, slot::sprite_attr, 0x40);
    object_write16(a0, script_timer, object_read8(a0, drift_delay));
    charge(4 + 12 + 12); // moveq #0,d0; move.b $50(a0),d0; move.w d0,$30(a0)
    put8(a0, slot::cull_margin, 0x7F);
    key_max(a0);
    next_state(a0);
    cycle_charge_return();
}

// 0x0616D8: drifter: animates and moves by its heading's list and speed, and goes back home once
// below line 464
void colour_script_drifter_move(uint32_t a0) {
    uint8_t dir = uint8_t((get8(a0, drift_heading) + 0x10) & 0xE0);
    charge(8 + 8); // addi.b #$10,d0; andi.b #$E0,d0
    uint32_t list = data32(drift_lists + (dir >> 3));
    // moveq #0,d1; move.b d0,d1; lsr.b #3,d1; lea drift_lists,a1; movea.l 0(a1,d1.w),a1
    charge(4 + 4 + 12 + 12 + 18);
    uint32_t d0 = 0, d1 = 9, d2 = 0, d3 = 0, z = 0;
    charge(4); // moveq #9,d1
    charge_jsr_abs_l();
    step_animation_list(d0, d1, d2, d3, a0, list, z);
    uint8_t speed = data8(drift_speeds + (object_read8(a0, slot::anim_index) >> 1));
    // moveq #0,d0; move.b $4F(a0),d0; lsr.b #1,d0; lea drift_speeds,a1; move.b 0(a1,d0.w),d1
    charge(4 + 12 + 8 + 12 + 14);
    set_velocity_in_d0_d1(a0, dir, speed, true);
    uint16_t y = get16(a0, slot::y);
    charge(8); // cmpi.w #464,d0
    if (!bcs_s(y < home_line)) {
        object_write32(a0, slot::x, object_read32(a0, home_x));
        object_write32(a0, slot::y, object_read32(a0, home_y));
        charge(28 + 28); // move.l $38(a0),8(a0); move.l $3C(a0),$C(a0)
    }
    cycle_charge_return();
}

} // namespace t05e384_steps

M68K_ROUTINE(0x061980, t05e384_steps::colour_script_edge_spawner);
M68K_ROUTINE(0x06169E, t05e384_steps::colour_script_drifter_init);
M68K_ROUTINE(0x0616D8, t05e384_steps::colour_script_drifter_move);
