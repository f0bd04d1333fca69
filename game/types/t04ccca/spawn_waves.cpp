// The stage event controller's spawn waves: every 17 to 32 runs, unless a boss gauge is
// requested, a timed event runs or the pool of record 0x30D0 is nearly full, up to four tries
// just outside one edge of the view for a free grid point, and one object there. A side whose
// tries are all blocked hands the next wave to the other side. A try outside the collision
// grid's window sees the result register as the run carries it.
#include "game/flow/flow.h"
#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "game/types/t04ccca/local.h"

using namespace t04ccca_steps;

namespace {

constexpr uint32_t wave_timer = 0x30;  // word
constexpr uint32_t first_side = 0x32;  // byte: 0xFF after the first side failed
constexpr uint32_t second_side = 0x33; // byte: 0xFF after the second side failed

} // namespace

// 0x04FA40: spawn wave: every 17 to 32 runs, unless the boss gauge is requested, a timed
// event runs or record 0x30D0's pool is nearly full, one object just outside an edge of the view
void spawn_wave_at_view_edge(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(20); // btst #1,hud_job_request+1
    if (bne_s((ram_read8(text::hud_job_request + 1) & 0x02) != 0))
        return cycle_charge_return();
    charge(16); // tst.b event_running
    if (bne_s(ram_read8(flow::event_running) != 0)) return cycle_charge_return();
    if (!count_wrapped(a0, wave_timer)) return cycle_charge_return();
    uint16_t rnd = random(r);
    charge(8 + 8); // andi.w #$F,d0; addi.w #16,d0
    put16_reg(a0, wave_timer, uint16_t(16 + (rnd & 0x0F)));
    object_write16(a0, slot::x, ram_read16(camera::view_centre_x));
    object_write16(a0, slot::y, ram_read16(camera::view_centre_y));
    charge(24 + 24); // move.w view_centre_x,8(a0); move.w view_centre_y,$C(a0)
    const Flags n = free_spawn_slots(r, 0x30D0, 5);
    charge(8); // cmpi.b #5,d0
    if (bcs_s(n)) return cycle_charge_return();
    // The side goes into d6 (0xFF the first side, 0 the second), each try tests the axis and
    // the side, and the mark tests d6 again: the form of the wave generator's edge spawner.
    uint8_t side = 0;
    auto first_side_load = [&side] {
        side = 0xFF;
        charge(4);    // moveq #-1,d6
        charge_bra(); // bra.s past the second side
    };
    auto second_side_load = [&side] {
        side = 0;
        charge(4); // moveq #0,d6
    };
    if (bne_s(rt::tst_b(get8(a0, first_side)))) { // tst.b $32(a0); bne.s to the second side
        second_side_load();
    } else if (bne_s(rt::tst_b(get8(a0, second_side)))) { // tst.b $33(a0); bne.s to the first
        first_side_load();
    } else {
        charge(20); // btst #1,vblank_count+1
        if (beq_s(rt::btst_flag(ram_read8(core::vblank_count + 1) & 0x02))) second_side_load();
        else first_side_load();
    }
    put16(a0, first_side, 0); // clr.w $32(a0): both flags
    uint32_t k = 3;
    charge(4); // moveq #3,d7
    do {
        int16_t step = int16_t(int16_t(random(r) & 0xFF) - 128);
        charge(8 + 8); // andi.w #$FF,d0; subi.w #128,d0
        charge(16); // tst.b side_spawn_mode
        if (bne_s(rt::tst_b(ram_read8(flow::side_spawn_mode)))) {
            add16_reg(a0, slot::y, uint16_t(step));
            charge(4); // tst.b d6
            if (!beq_s(rt::tst_b(side))) { // beq.s: the second side
                add16(a0, slot::x, 144);
                charge_bra(); // bra.s to the probe
            } else {
                add16(a0, slot::x, -144);
            }
        } else {
            add16_reg(a0, slot::x, uint16_t(step));
            charge(4); // tst.b d6
            if (!beq_s(rt::tst_b(side))) { // beq.s: the second side
                add16(a0, slot::y, 176);
                charge_bra(); // bra.s to the probe, past the sideways moves
            } else {
                add16(a0, slot::y, -192);
                charge_bra(); // bra.s to the probe, past the sideways moves
            }
        }
        uint16_t x = object_read16(a0, slot::x);
        uint16_t y = object_read16(a0, slot::y);
        charge(12 + 12); // move.w 8(a0),d0; move.w $C(a0),d1
        charge_jsr_abs_l();
        grid_test_at_object(x, y, a0, r.d[5]);
        charge(4); // tst.b d5
        if (beq_s((r.d[5] & 0xFF) == 0)) {
            uint32_t a1 = spawn(r, 0x30D0);
            if (a1 != 0) put16(a1, slot::state, 0x200);
            return cycle_charge_return();
        }
    } while (charge_dbcc(k)); // dbra d7
    charge(4); // tst.b d6
    if (beq_s(rt::tst_b(side))) { // beq.s to the second side's mark
        put8(a0, second_side, 0xFF);
    } else {
        put8(a0, first_side, 0xFF);
    }
    cycle_charge_return(); // each mark ends in its own rts
}

M68K_ROUTINE(0x04FA40, spawn_wave_at_view_edge);
