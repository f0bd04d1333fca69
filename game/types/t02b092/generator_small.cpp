// Small states of the generator's objects: the pair counters, the twinkling, orbiting and
// hit-following children and the link countdown that starts the gauge states.
#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/types/t02b092/generator_local.h"

using namespace rt;
using namespace enemy_generator;

namespace {

constexpr uint32_t orbit_angle = 0x11;  // byte
constexpr uint32_t orbit_centre = 0x30; // long
constexpr uint32_t link_countdown = 0x30; // word of the linked object
constexpr uint32_t countdown_list = 0x02C626; // ROM sprite list

// The pair counters: hold, then wait for the report count and the frame phase.
template <uint16_t Holding, bool PhaseSet, uint16_t Next> void generator_pair_wait(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t h = object_read16(a0, hold_count);
    object_write16(a0, hold_count, uint16_t(h - 1));
    charge(16); // subq.w #1,$32(a0)
    if (!bcs_s(h < 1)) { // bcs.s out
        object_write16(a0, slot::state, Holding);
        charge(16); // move.w #holding,$20(a0)
        return cycle_charge_return();
    }
    object_write16(a0, hold_count, 0);
    charge(16); // clr.w $32(a0)
    charge(16); // cmpi.w #2,$34(a0)
    if (bne_s(object_read16(a0, report_count) != 2)) return cycle_charge_return(); // bne.s
    bool phase = (ram_read8(core::vblank_count + 1) & 0x02) != 0;
    charge(20); // btst #1,vblank_count+1
    if (bne_s(phase != PhaseSet)) return cycle_charge_return();
    object_write16(a0, colour_delay, 0);
    object_write16(a0, colour_index, 0);
    object_write16(a0, slot::state, Next);
    charge(16 + 16 + 16); // clr.w $36(a0); clr.w $30(a0); move.w #next,$20(a0)
    cycle_charge_return();
}

// sprite_code + 1 into flash_code: move.w $26(a0),d0; addq.w #1,d0; move.w d0,$22(a0).
void flash_next_sprite(M68kRegs& r) {
    uint16_t f = uint16_t(object_read16(r.a[0], slot::sprite_code) + 1);
    r.d[0] = set_low_word(r.d[0], f);
    object_write16(r.a[0], slot::flash_code, f);
    charge(12 + 4 + 12); // move.w $26(a0),d0; addq.w #1,d0; move.w d0,$22(a0)
}

// 0x02C3FA: random flashes of the next sprite code.
void generator_child_twinkle(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(16); // tst.w generator_clear
    if (!beq_s(tst_w(ram_read16(generator_clear)))) { // beq.s
        object_write16(a0, slot::handler_id, 0);
        charge(12); // clr.w (a0)
        return cycle_charge_return();
    }
    object_write16(a0, slot::flash_code, 0);
    charge(16); // clr.w $22(a0)
    uint32_t x = 0;
    charge_jsr_abs_l();
    random_step(r.d[0], x);
    r.d[0] = set_low_word(r.d[0], r.d[0] & 0x0F);
    charge(8); // andi.w #$F,d0
    if (!bne_s((r.d[0] & 0x0F) != 0)) flash_next_sprite(r); // bne.s
    cycle_charge_return();
}

// The centre point: the centre object's position with 32 added to the whole part of y.
void take_centre(uint32_t a0, uint32_t a1) {
    object_write32(a0, slot::target_x, object_read32(a1, slot::x));
    object_write32(a0, slot::target_y, object_read32(a1, slot::y));
    object_write16(a0, slot::target_y, uint16_t(object_read16(a0, slot::target_y) + 32));
    charge(28 + 28 + 20); // move.l $08(a1),$38(a0); move.l $0C(a1),$3C(a0); addi.w #32,$3C(a0)
}

// 0x02C3D6: orbit set-up.
void generator_child_orbit_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    object_write8(a0, slot::cull_margin, 0x7F);
    object_write16(a0, slot::state, uint16_t(object_read16(a0, slot::state) + 4));
    r.a[1] = object_read32(a0, orbit_centre);
    charge(16 + 16 + 16); // move.b #$7F,$15(a0); addq.w #4,$20(a0); movea.l $30(a0),a1
    take_centre(a0, r.a[1]);
    cycle_charge_return();
}

// One half of the orbit step: angle += 2, then the position from the centre along one axis.
void orbit_axis(M68kRegs& r, Imm32 speed, bool x_axis) {
    uint32_t a0 = r.a[0];
    uint8_t angle = uint8_t(object_read8(a0, orbit_angle) + 2);
    object_write8(a0, orbit_angle, angle);
    r.d[0] = set_low_byte(r.d[0], angle);
    r.d[1] = set_low_word(r.d[1], speed.value);
    charge(16 + 12 + 8); // addq.b #2,$11(a0); move.b $11(a0),d0; move.w #speed,d1
    uint32_t x = 0;
    charge_jsr_abs_l();
    velocity_from_direction(r.d[0], r.d[1], r.d[2], r.d[3], r.a[1], x);
    if (x_axis) {
        r.d[2] += object_read32(a0, slot::target_x);
        object_write32(a0, slot::x, r.d[2]);
    } else {
        r.d[3] += object_read32(a0, slot::target_y);
        object_write32(a0, slot::y, r.d[3]);
    }
    charge(18 + 16); // add.l $38(a0),d2; move.l d2,$08(a0)
}

// 0x02C378: circles the centre object; frees itself when that object is gone or in state 0.
void generator_child_orbit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t c = object_read32(a0, orbit_centre);
    r.a[1] = c;
    charge(16 + 8); // movea.l $30(a0),a1; tst.w (a1); beq.s
    if (beq_s(object_read16(c, slot::handler_id) == 0)) {
        call_free_current_object(r);
        return cycle_charge_return();
    }
    charge(12); // tst.w $20(a1)
    if (beq_s(object_read16(c, slot::state) == 0)) { // beq.s
        call_free_current_object(r);
        return cycle_charge_return();
    }
    take_centre(a0, c);
    orbit_axis(r, 0x90, true);
    orbit_axis(r, 0x80, false);
    cycle_charge_return();
}

// 0x02D928: flashes with the linked object's hits; hidden draw key.
void generator_child_follow_hits(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    object_write16(a0, slot::flash_code, 0);
    r.a[1] = object_read32(a0, slot::link);
    charge(16 + 16); // clr.w $22(a0); movea.l $40(a0),a1
    charge(12); // tst.w $4A(a1)
    if (!beq_s(tst_w(object_read16(r.a[1], slot::hit_cooldown)))) { // beq.s
        charge(16); // cmpi.b #$FF,$11(a1)
        if (!bne_s(cmp_b(object_read8(r.a[1], slot::hit_points), 0xFF))) { // bne.s
            object_write16(a0, slot::state, 0x144);
            charge(16); // move.w #$144,$20(a0)
            return cycle_charge_return();
        }
        flash_next_sprite(r);
    }
    charge_jsr_abs_l();
    set_draw_key_max(r.d[7], a0);
    object_write8(a0, slot::cull_margin, 0x40);
    charge(16); // move.b #$40,$15(a0)
    charge(16); // tst.w generator_clear
    if (!beq_s(tst_w(ram_read16(generator_clear)))) { // beq.s
        object_write16(a0, slot::handler_id, 0);
        charge(12); // clr.w (a0)
    }
    cycle_charge_return();
}

} // namespace

namespace enemy_generator {

// The first step of the gauge states: while the linked countdown runs, animate and count it.
void generator_link_countdown_step(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    r.a[1] = object_read32(a0, slot::link);
    charge(16 + 12); // movea.l $40(a0),a1; tst.w $30(a1)
    if (beq_s(object_read16(r.a[1], link_countdown) == 0)) { // beq.s
        return cycle_charge_return();
    }
    uint32_t z = 0;
    r.a[1] = countdown_list;
    r.d[1] = 3;
    charge(12 + 4); // lea list,a1; moveq #3,d1
    charge_jsr_abs_l();
    step_animation_list(r.d[0], r.d[1], r.d[2], r.d[3], a0, r.a[1], z);
    r.a[1] = object_read32(a0, slot::link);
    uint16_t left = uint16_t(object_read16(r.a[1], link_countdown) - 1);
    object_write16(r.a[1], link_countdown, left);
    charge(16 + 16); // movea.l $40(a0),a1; subq.w #1,$30(a1)
    if (!bne_s(left != 0)) { // bne.s
        object_write16(a0, slot::sprite_code, 0x2E3);
        charge(16); // move.w #$2E3,$26(a0)
    }
    cycle_charge_return();
}

} // namespace enemy_generator

M68K_ROUTINE(0x02C8F8, (generator_pair_wait<0x98, true, 0x9C>));
M68K_ROUTINE(0x02CA54, (generator_pair_wait<0xA8, false, 0xAC>));
M68K_ROUTINE(0x02CBD4, (generator_pair_wait<0xB8, true, 0xBC>));
M68K_ROUTINE(0x02C3FA, generator_child_twinkle);
M68K_ROUTINE(0x02C3D6, generator_child_orbit_setup);
M68K_ROUTINE(0x02C378, generator_child_orbit);
M68K_ROUTINE(0x02D928, generator_child_follow_hits);
