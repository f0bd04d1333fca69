// The walker's reaction to a hit: it scores, becomes a hitter of its hitter's players and is
// sent flying, along the hitter's heading into pool 0x70 (hitter classes 1-3) or away from the
// hitter in its own slot (class 4 and above).
#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/text/text.h"
#include "game/types/t0262a0/walker_local.h"

using namespace rt;
using namespace walker;

namespace {

constexpr uint32_t knock_state_table = 0x027808; // ROM bytes, 8 x 8
constexpr uint8_t knock_pool = 0x70;

// The fields every hit writes: counts, animation, probe, class, speed and damage.
void become_hitter(uint32_t a0) {
    object_write8(a0, step_count, 0x3F);
    object_write8(a0, tick_count, 0x0F);
    object_write16(a0, slot::anim_timer, 0x0300);
    object_write8(a0, slot::flags, object_read8(a0, slot::flags) | 0x40);
    object_write8(a0, slot::hit_class, 2);
    object_write8(a0, launch_speed, 0x70);
    object_write8(a0, slot::hit_points, 3);
    // move.b #$3F,$30(a0); move.b #$0F,$31(a0); move.w #$0300,$4E(a0); ori.b #$40,$24(a0);
    // move.b #2,$06(a0); move.b #$70,$33(a0); move.b #3,$11(a0)
    charge(16 + 16 + 16 + 20 + 16 + 16 + 16);
}

// sprite_code := (word at look + base) + pose.
void set_pose(M68kRegs& r, uint32_t base, uint8_t pose) {
    uint32_t a0 = r.a[0];
    r.a[2] = object_read32(a0, look);
    uint16_t code = uint16_t(data16(r.a[2] + base) + pose);
    r.d[0] = set_low_word(r.d[0], code);
    object_write16(a0, slot::sprite_code, code);
    // movea.l $34(a0),a2; move.w base(a2),d0; add.w d1,d0; move.w d0,$26(a0)
    charge(16 + 12 + 4 + 12);
}

void knock_along(M68kRegs& r, uint32_t p) {
    uint32_t a0 = r.a[0];
    call_steps::pay(a0);
    object_write8(a0, slot::owner_players, object_read8(p, slot::owner_players));
    object_write8(a0, contact_timer, 0x0F);
    charge(20 + 16); // move.b 7(a1),7(a0); move.b #$0F,$4B(a0)
    uint8_t h0 = object_read8(a0, slot::heading);
    uint8_t h = uint8_t((object_read8(p, slot::heading) + 16) & 0xE0);
    object_write8(a0, slot::heading, h);
    charge(12 + 12); // move.b $25(a0),d1; move.b $25(a1),d0
    charge(8 + 8 + 12); // addi.b #$10,d0; andi.b #$E0,d0; move.b d0,$25(a0)
    uint32_t i = 8 * d8(h0) + (h >> 5);
    r.d[1] = i;
    r.a[2] = knock_state_table;
    uint8_t s = data8(knock_state_table + i);
    r.d[0] = s;
    object_write16(a0, slot::state, s);
    // addi.b #$10,d1; lsr.b #5,d1; lsl.b #3,d1; lsr.b #5,d0; add.b d0,d1; lea table,a2;
    // moveq #0,d0; move.b 0(a2,d1.w),d0; move.w d0,$20(a0)
    charge(8 + 16 + 12 + 16 + 4 + 12 + 4 + 14 + 12);
    uint16_t d = register_steps::random(r);
    uint8_t nh = uint8_t(object_read8(a0, slot::heading) + (d & 0x0F) - 4);
    object_write8(a0, slot::heading, nh);
    charge(8 + 4 + 16); // andi.w #$F,d0; subq.b #4,d0; add.b d0,$25(a0)
    object_write16(a0, slot::flash_code, 0);
    charge(16); // clr.w $22(a0)
    become_hitter(a0);
    r.d[1] = uint8_t(nh - 0x70) >> 5;
    charge(12 + 8 + 16); // move.b $25(a0),d1; subi.b #$70,d1; lsr.b #5,d1
    set_pose(r, look_along_base, uint8_t(r.d[1]));
    call(object_063FBA_set_knock_velocity, r);
    call(step_from_heading, r);
    register_steps::sound(r, 0x65);
    r.d[0] = knock_pool;
    charge(4); // moveq #$70,d0
    charge_jsr_abs_l();
    move_object_to_pool(r.d[0], a0, r.a[1]);
    charge(4); // tst.w d0
    if (!bne_s(uint16_t(r.d[0]) != 0)) { // bne.s done
        object_write8(a0, step_count, 0);
        charge(16); // clr.b $30(a0)
    }
}

void knock_away(M68kRegs& r, uint32_t p) {
    uint32_t a0 = r.a[0];
    call_steps::pay(a0);
    object_write8(a0, slot::owner_players, object_read8(p, slot::owner_players));
    charge(20); // move.b 7(a1),7(a0)
    become_hitter(a0);
    r.a[1] = p;
    uint8_t h = uint8_t(angle_to(r, false) - 0x78);
    object_write8(a0, slot::heading, h);
    charge(8 + 12); // subi.b #$78,d0; move.b d0,$25(a0)
    r.d[1] = (h & 0xE0) >> 5;
    charge(4 + 8 + 16); // move.b d0,d1; andi.b #$E0,d1; lsr.b #5,d1
    set_pose(r, look_away_base, uint8_t(r.d[1]));
    object_write16(a0, slot::flash_code, 0);
    charge(16); // clr.w $22(a0)
    call(object_063FBA_set_knock_velocity, r);
    call(step_from_heading, r);
    set_state(a0, 0x88);
    register_steps::sound(r, 0x65);
}

} // namespace

namespace walker {

// 0x0276D0: the walker's hit: keys its draw from y; a hitter of class 1-3 knocks it along
// the hitter's heading, one of class 4 or more knocks it away
void object_063FBA_take_hit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_jsr_abs_l();
    set_draw_key_from_y(r.d[6], r.d[7], a0);
    uint16_t high = object_read16(a0, slot::hit_partner);
    charge(12); // tst.w $18(a0)
    if (!beq_s(high == 0)) { // beq.s done
        uint32_t p = object_read32(a0, slot::hit_partner);
        r.a[1] = p;
        uint8_t cls = object_read8(p, slot::hit_class);
        r.d[0] = set_low_byte(r.d[0], cls);
        charge(16 + 12); // movea.l $18(a0),a1; move.b $06(a1),d0
        if (!beq_s(cls == 0)) { // beq.s done
            charge(8); // cmpi.b #4,d0
            if (bcc_s(cls >= 4)) knock_away(r, p);
            else knock_along(r, p);
        }
    }
    cycle_charge_return();
}

} // namespace walker

namespace {
void take_hit_thunk(M68kRegs& r) { object_063FBA_take_hit(r); }
} // namespace

M68K_ROUTINE(0x0276D0, take_hit_thunk);
