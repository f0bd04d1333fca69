// The placement generator: every 33 to 64 runs it moves to the view centre and tries up to
// four points beyond one edge of the view, spawning an enemy at the first free one.
#include "game/routine.h"
#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/playfield/playfield.h"
#include "game/types/t02b092/generator_local.h"

using namespace rt;
using namespace enemy_generator;

namespace {

constexpr uint16_t placed_enemy = 0x30C0;
constexpr uint32_t blocked_pos = 0x32; // byte
constexpr uint32_t blocked_neg = 0x33; // byte

// 0x02C194. Registers: d1/d2 the tried point, d3 the step, d4 the try count, d5 the grid
// result, d6 the field the step goes along.
void generator_place_spawn(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    const Flags ended = rt::tst_b(ram_read8(script_end_flag));
    charge(16); // tst.b script_end_flag
    if (bne_s(ended)) return cycle_charge_return(); // bne.s
    const Flags event = rt::tst_b(ram_read8(event_running));
    charge(16); // tst.b event_running
    if (bne_s(event)) return cycle_charge_return(); // bne.s
    uint16_t t = object_read16(a0, place_timer);
    object_write16(a0, place_timer, uint16_t(t - 1));
    charge(16); // subq.w #1,$30(a0)
    if (bcc_s(t >= 1)) return cycle_charge_return(); // bcc.s
    uint32_t x = 0;
    charge_jsr_abs_l();
    random_step(r.d[0], x);
    uint16_t reload = uint16_t((r.d[0] & 0x1F) + 0x20);
    r.d[0] = set_low_word(r.d[0], reload);
    object_write16(a0, place_timer, reload);
    charge(8 + 8 + 12); // andi.w #$1F,d0; addi.w #$20,d0; move.w d0,$30(a0)
    object_write16(a0, slot::x, ram_read16(camera::view_centre_x));
    object_write16(a0, slot::y, ram_read16(camera::view_centre_y));
    charge(24 + 24); // move.w view_centre_x,$08(a0); move.w view_centre_y,$0C(a0)
    r.d[0] = set_low_word(r.d[0], placed_enemy);
    charge(8); // move.w #$30C0,d0
    charge_jsr_abs_l();
    count_free_spawn_slots(r.d[0], r.a[2], r.a[3]);
    charge(8); // cmpi.b #6,d0
    if (bcs_w(rt::lo_b(r.d[0], 6))) return cycle_charge_return(); // bcs.w

    // Axis and side. The side goes into d7 (0xFF the positive side, 0 the negative side) and
    // each axis's arm picks its step by a test of d7: the form of the wave generator's edge
    // spawner, whose plus side's load falls through after the frame bit's beq.s and jumps past
    // the minus side's.
    uint8_t side = 0;
    auto positive_side = [&side] {
        side = 0xFF;
        charge(4);    // moveq #-1,d7
        charge_bra(); // bra.s past the negative side
    };
    auto negative_side = [&side] {
        side = 0;
        charge(4); // moveq #0,d7
    };
    const Flags pos_marked = rt::tst_b(object_read8(a0, blocked_pos));
    charge(12); // tst.b $32(a0)
    if (bne_s(pos_marked)) { // bne.s negative
        negative_side();
    } else {
        const Flags neg_marked = rt::tst_b(object_read8(a0, blocked_neg));
        charge(12); // tst.b $33(a0)
        if (bne_s(neg_marked)) { // bne.s positive
            positive_side();
        } else {
            const ZFlag bit = rt::btst_flag(ram_read8(core::vblank_count + 1) & 0x02);
            charge(20); // btst #1,vblank_count+1
            if (beq_s(bit)) negative_side(); // beq.s
            else positive_side();
        }
    }
    const bool positive = side != 0;
    // The axis: beq.s to the vertical step; the sideways step goes on with a bra.s past it.
    charge(16); // tst.b placement_sideways
    bool sideways = !beq_s(ram_read8(placement_sideways) == 0);
    uint32_t along = sideways ? slot::x : slot::y;
    uint32_t across = sideways ? slot::y : slot::x;
    int16_t step = sideways ? (positive ? 160 : -160) : (positive ? 176 : -192);
    r.d[3] = set_low_word(r.d[3], uint16_t(step));
    r.d[6] = along;
    charge(4 + 4); // moveq #field,d6; tst.b d7
    if (!beq_s(rt::tst_b(side))) { // beq.s to the negative step
        charge(8);    // move.w #step,d3
        charge_bra(); // bra.s past the other steps
    } else {
        charge(8); // move.w #-step,d3
        if (sideways) charge_bra(); // bra.s past the vertical step
    }
    object_write16(a0, blocked_pos, 0);
    charge(16); // clr.w $32(a0)

    r.d[4] = 3;
    charge(4); // moveq #3,d4
    for (;;) {
        charge_jsr_abs_l();
        random_step(r.d[0], x);
        uint16_t offset = uint16_t((r.d[0] & 0xFF) - 0x80);
        r.d[0] = set_low_word(r.d[0], offset);
        object_write16(a0, across, uint16_t(object_read16(a0, across) + offset));
        object_write16(a0, along, uint16_t(object_read16(a0, along) + uint16_t(step))); // d3
        // andi.w #$FF,d0; subi.w #$80,d0; add.w d0,across(a0); add.w d3,along(a0)
        charge(8 + 8 + 16 + 16);
        r.d[1] = set_low_word(r.d[1], object_read16(a0, slot::x));
        r.d[2] = set_low_word(r.d[2], object_read16(a0, slot::y));
        charge(12 + 12); // move.w $08(a0),d1; move.w $0C(a0),d2
        charge_jsr_abs_l();
        // Outside the grid's window the result register keeps what it held.
        grid_test_at_object(r.d[1] & 0xFFFF, r.d[2] & 0xFFFF, a0, r.d[5]);
        charge(4); // tst.b d5
        if (!bne_s((r.d[5] & 0xFF) != 0)) { // bne.s blocked
            if (spawn_record(r, placed_enemy)) {
                object_write16(r.a[1], slot::state, 0x200);
                charge(16); // move.w #$200,$20(a1)
            }
            return cycle_charge_return();
        }
        if (!charge_dbcc(r.d[4])) break;
    }
    // Every try was blocked: mark the side.
    charge(4); // tst.w d3
    const bool mark_positive = !bmi_s(step < 0); // bmi.s
    object_write8(a0, mark_positive ? blocked_pos : blocked_neg, 0xFF); // st $32(a0) / st $33(a0)
    charge(16); // st.b side(a0)
    if (mark_positive) charge_bra();
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x02C194, generator_place_spawn);
