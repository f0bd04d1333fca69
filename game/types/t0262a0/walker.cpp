// The walker's handler: a set-up state places it from a ROM record, aims it at the nearest
// player when the way ahead is clear, or heads it by the state word; otherwise one state
// routine and one after-state routine through the ROM tables, the draw key and the cull by the
// distance from the view centre and by the camera's y. Also the movement steps that the state
// routines share.
#include "game/routine.h"
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/playfield/playfield.h"
#include "game/types/t0262a0/t0262a0.h"
#include "game/types/t0262a0/walker_local.h"

using namespace rt;
using namespace walker;

namespace {

constexpr uint32_t state_table = 0x026B14;       // ROM longs by state
constexpr uint32_t after_state_table = 0x026C14; // ROM longs by state
constexpr uint32_t placements = 0x06407C;        // ROM, 16-byte records
constexpr uint32_t direction_scripts = 0x06438A; // ROM, 4 bytes by 8-way direction
constexpr uint32_t default_look = 0x0783EA;      // ROM look record
constexpr uint32_t nothing = 0x026B12;
constexpr uint32_t take_hit_address = 0x0276D0;

// Every state routine of the type, sorted ascending.
const uint32_t walker_state_addresses[] = {
    0x026B12, 0x026D14, 0x026D7C, 0x026DCC, 0x026E20, 0x026EDE, 0x026FD0, 0x027080,
    0x02709A, 0x0270BC, 0x0270DA, 0x027232, 0x02726C, 0x0272DA, 0x0273D6, 0x027410,
    0x027486, 0x02749E, 0x0274D2, 0x027512, 0x0275C2, 0x0275E0, 0x027690, 0x0278C8,
    0x0279F6, 0x027B24, 0x027B68, 0x027C36, 0x027C84, 0x027CA0,
};
static_assert(sizeof walker_state_addresses / sizeof walker_state_addresses[0] == 30);
const M68kCallSet walker_state_set = {walker_state_addresses, 30};

const uint32_t after_state_addresses[] = {nothing, take_hit_address};
const M68kCallSet after_state_set = m68k_call_set(after_state_addresses);

// The speeds of the six probes of the aimed set-up.
constexpr uint16_t probe_speeds[6] = {0x68, 0x78, 0x88, 0x98, 0xA8, 0xB8};

void placement_setup(M68kRegs& r, uint16_t k) {
    uint32_t a0 = r.a[0];
    uint32_t rec = placements + 4u * k;
    r.d[0] = set_low_word(r.d[0], uint16_t(4u * k));
    r.a[1] = rec;
    charge(10 + 12 + 8); // lsl.w #2,d0; lea placements,a1; adda.w d0,a1
    set_state(a0, 0xFC);
    object_write16(a0, slot::x, data16(rec));
    object_write16(a0, slot::y, data16(rec + 2));
    object_write16(a0, slot::sprite_code, data16(rec + 4));
    object_write16(a0, placement_word, data16(rec + 6));
    object_write8(a0, slot::sprite_attr, data8(rec + 7));
    // move.w (a1)+,$08(a0); move.w (a1)+,$0C(a0); move.w (a1)+,$26(a0); move.w (a1),$4C(a0);
    // move.b 1(a1),$14(a0)
    charge(4 * 16 + 20);
    object_write8(a0, slot::flags, 2);
    object_write32(a0, look, data32(rec + 8));
    object_write32(a0, script, data32(rec + 12));
    charge(16 + 28 + 28); // move.b #2,$24(a0); move.l 2(a1),$34(a0); move.l 6(a1),$38(a0)
    charge_jsr_abs_l();
    set_draw_key_max(r.d[7], a0);
}

// The probe result lies in d5, where angle_to_point leaves its quadrant flag (0 or 1); a probe
// point outside the grid's window leaves it as the aim or the probe before left it.
void aimed_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    find_nearest(r);
    uint8_t h = uint8_t((angle_to(r, false) + 16) & 0xE0);
    r.d[0] = set_low_byte(r.d[0], h);
    object_write8(a0, slot::heading, h);
    charge(8 + 8 + 12); // addi.b #$10,d0; andi.b #$E0,d0; move.b d0,$25(a0)
    uint32_t s = direction_scripts + (h >> 3);
    r.d[1] = h >> 3;
    r.a[1] = s;
    object_write32(a0, script, s);
    object_write32(a0, look, default_look);
    charge(4 + 4 + 12); // moveq #0,d1; move.b d0,d1; lsr.b #3,d1
    charge(12 + 8 + 16); // lea direction_scripts,a1; adda.w d1,a1; move.l a1,$38(a0)
    charge(24); // move.l #look,$34(a0)
    set_state(a0, 0xFC);
    for (uint16_t speed : probe_speeds) {
        uint32_t x = 0;
        r.d[0] = object_read8(a0, slot::heading);
        r.d[1] = set_low_word(r.d[1], speed);
        charge(4 + 12 + 8); // moveq #0,d0; move.b $25(a0),d0; move.w #speed,d1
        charge_jsr_abs_l();
        velocity_from_direction(r.d[0], r.d[1], r.d[2], r.d[3], r.a[1], x);
        r.d[2] += object_read32(a0, slot::x);
        r.d[3] += object_read32(a0, slot::y);
        r.d[2] = r.d[2] << 16 | r.d[2] >> 16;
        r.d[3] = r.d[3] << 16 | r.d[3] >> 16;
        charge(18 + 18 + 4 + 4); // add.l $08(a0),d2; add.l $0C(a0),d3; swap d2; swap d3
        charge_jsr_abs_l();
        grid_test_at_object(r.d[2] & 0xFFFF, r.d[3] & 0xFFFF, a0, r.d[5]);
        charge(4); // tst.b d5
        if (bne_s((r.d[5] & 0xFF) != 0)) { // bne.s blocked
            free_slot(a0);
            return;
        }
    }
}

void heading_setup(M68kRegs& r, uint16_t k) {
    uint32_t a0 = r.a[0];
    object_write32(a0, look, default_look);
    uint8_t h = uint8_t(k);
    object_write8(a0, slot::heading, h);
    charge(24 + 12); // move.l #look,$34(a0); move.b d0,$25(a0)
    uint32_t d = d8(h);
    r.d[1] = d;
    charge(4 + 4 + 8 + 16); // moveq #0,d1; move.b d0,d1; addi.b #$10,d1; lsr.b #5,d1
    uint16_t base = data16(default_look + look_stand_base);
    r.d[2] = set_low_word(r.d[2], uint16_t(base + d));
    object_write16(a0, slot::sprite_code, uint16_t(base + d));
    charge(16 + 4 + 12); // move.w look+$60,d2; add.w d1,d2; move.w d2,$26(a0)
    object_write8(a0, slot::flags, object_read8(a0, slot::flags) | 0x60);
    charge(20); // ori.b #$60,$24(a0)
    uint32_t s = direction_scripts + 4 * d;
    r.d[1] = 4 * d;
    r.a[1] = s;
    object_write32(a0, script, s);
    // lsl.w #2,d1; lea direction_scripts,a1; adda.w d1,a1; move.l a1,$38(a0)
    charge(10 + 12 + 8 + 16);
    set_state(a0, 0x14);
}

void setup(M68kRegs& r, uint16_t state) {
    uint16_t k = uint16_t((state & 0xFFFC) - 0x100);
    r.d[0] = set_low_word(r.d[0], k);
    charge(8 + 8 + 8); // andi.w #$FFFC,d0; subi.w #$100,d0; cmpi.w #$100,d0
    if (bcs_s(k < 0x100)) {
        placement_setup(r, k);
    } else {
        charge(8); // cmpi.w #$300,d0
        if (bcs_s(k < 0x300)) aimed_setup(r);
        else heading_setup(r, k);
    }
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x063FBA, object_063FBA_update);

// 0x063FBA: handler of the walker: the set-up of a state from 0x100 on, else the routines of its
// state and after-state tables and the draw key from y; frees the walker 168 pixels or more off the
// view centre or 32 above the camera's top
void object_063FBA_update(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t state = object_read16(a0, slot::state);
    r.d[0] = set_low_word(r.d[0], state);
    charge(12 + 8); // move.w $20(a0),d0; cmpi.w #$100,d0
    if (bcc_w(state >= 0x100)) { // bcc.w setup
        setup(r, state);
        return;
    }
    uint32_t routine = t0262a0_steps::state_routine(r, state_table);
    charge_jsr_ind();
    m68k_call_known(walker_state_set, routine, r);
    routine = t0262a0_steps::state_routine(r, after_state_table);
    charge_jsr_ind();
    m68k_call_known(after_state_set, routine, r);
    charge_jsr_abs_l();
    set_draw_key_from_y(r.d[6], r.d[7], a0);
    // The cull, on the slot the handler was called with.
    uint16_t d = uint16_t(ram_read16(camera::view_centre_x) - object_read16(a0, slot::x));
    charge(16 + 12); // move.w view_centre_x,d0; sub.w $08(a0),d0
    if (!bpl_s(int16_t(d) >= 0)) { // bpl.s
        d = uint16_t(-d);
        charge(4); // neg.w d0
    }
    r.d[0] = set_low_word(r.d[0], d);
    charge(8); // cmpi.w #168,d0
    bool freed = false;
    if (bcc_s(d >= 168)) { // bcc.s free
        freed = true;
    } else {
        uint16_t top = uint16_t(ram_read16(camera::camera_y) - 32);
        r.d[0] = set_low_word(r.d[0], top);
        charge(16 + 8 + 12); // move.w camera_y,d0; subi.w #32,d0; cmp.w $0C(a0),d0
        freed = !bcs_s(top < object_read16(a0, slot::y)); // bcs.s keep
    }
    if (freed) free_slot(a0);
    cycle_charge_return();
}

namespace walker {

// The velocity of the heading's direction at the speed; its whole parts' low bytes into the
// probe step bytes.
void probe_step_at(M68kRegs& r, Imm16 speed) {
    uint32_t x = 0;
    r.d[0] = uint8_t((object_read8(r.a[0], slot::heading) + 16) & 0xE0);
    r.d[1] = set_low_word(r.d[1], speed.value);
    // moveq #0,d0; move.b $25(a0),d0; addi.b #$10,d0; andi.b #$E0,d0; move.w #speed,d1
    charge(4 + 12 + 8 + 8 + 8);
    charge_jsr_abs_l();
    velocity_from_direction(r.d[0], r.d[1], r.d[2], r.d[3], r.a[1], x);
    r.d[2] = r.d[2] << 16 | r.d[2] >> 16;
    r.d[3] = r.d[3] << 16 | r.d[3] >> 16;
    object_write8(r.a[0], slot::step_xy, uint8_t(r.d[2]));
    object_write8(r.a[0], slot::step_xy + 1, uint8_t(r.d[3]));
    charge(4 + 12 + 4 + 12); // swap d2; move.b d2,$1C(a0); swap d3; move.b d3,$1D(a0)
    cycle_charge_return();
}

void step_from_heading(M68kRegs& r) { probe_step_at(r, 0x70); }
void object_063FBA_set_knock_step(M68kRegs& r) { probe_step_at(r, 0x58); }

void velocity_from_heading(M68kRegs& r) {
    uint32_t a0 = r.a[0], x = 0;
    r.d[0] = uint8_t((object_read8(a0, slot::heading) + 16) & 0xE0);
    charge(4 + 12 + 8 + 8); // moveq #0,d0; move.b $25(a0),d0; addi.b #$10,d0; andi.b #$E0,d0
    uint32_t i = object_read8(a0, slot::anim_index) >> 1;
    r.a[1] = speed_class_table;
    r.d[1] = data8(speed_class_table + i);
    // moveq #0,d1; move.b $4F(a0),d1; lsr.b #1,d1; lea table,a1; move.b 0(a1,d1.w),d1
    charge(4 + 12 + 8 + 12 + 14);
    charge_jsr_abs_l();
    velocity_from_direction_boosted(r.d[0], r.d[1], r.d[2], r.d[3], r.a[1], x);
    store_velocity(r);
}

void object_063FBA_set_knock_velocity(M68kRegs& r) {
    uint32_t x = 0;
    r.d[0] = object_read8(r.a[0], slot::heading);
    r.d[1] = set_low_word(r.d[1], 0x68);
    charge(4 + 12 + 8); // moveq #0,d0; move.b $25(a0),d0; move.w #$68,d1
    charge_jsr_abs_l();
    velocity_from_direction(r.d[0], r.d[1], r.d[2], r.d[3], r.a[1], x);
    store_velocity(r);
}

void object_063FBA_set_launch_velocity(M68kRegs& r) {
    uint32_t x = 0;
    r.d[0] = object_read8(r.a[0], slot::heading);
    r.d[1] = object_read8(r.a[0], launch_speed);
    charge(4 + 12 + 4 + 12); // moveq #0,d0; move.b $25(a0),d0; moveq #0,d1; move.b $33(a0),d1
    charge_jsr_abs_l();
    velocity_from_direction_boosted(r.d[0], r.d[1], r.d[2], r.d[3], r.a[1], x);
    store_velocity(r);
}

void object_063FBA_face_and_stop(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    r.a[1] = object_read32(a0, look);
    uint16_t base = data16(r.a[1] + look_stand_base);
    uint32_t d = d8(object_read8(a0, slot::heading));
    r.d[1] = d;
    r.d[0] = set_low_word(r.d[0], uint16_t(base + d));
    object_write16(a0, slot::sprite_code, uint16_t(base + d));
    charge(16 + 12); // movea.l $34(a0),a1; move.w $60(a1),d0
    charge(4 + 12 + 8 + 16); // moveq #0,d1; move.b $25(a0),d1; addi.b #$10,d1; lsr.b #5,d1
    charge(4 + 12); // add.w d1,d0; move.w d0,$26(a0)
    object_write16(a0, slot::flash_code, 0);
    charge(16); // clr.w $22(a0)
    field_steps::stop(a0);
    object_write16(a0, slot::anim_timer, 0);
    charge(16); // clr.w $4E(a0)
    cycle_charge_return();
}

void object_063FBA_walk_step(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t i = d8(object_read8(a0, slot::heading)) << 2;
    r.d[0] = i;
    r.a[1] = data32(object_read32(a0, look) + i);
    r.d[1] = object_read8(a0, anim_frame_time);
    // moveq #0,d0; move.b $25(a0),d0; addi.b #$10,d0; lsr.b #5,d0; lsl.w #2,d0
    charge(4 + 12 + 8 + 16 + 10);
    // movea.l $34(a0),a1; movea.l 0(a1,d0.w),a1; moveq #0,d1; move.b $32(a0),d1
    charge(16 + 18 + 4 + 12);
    uint32_t z = 0;
    charge_jsr_abs_l();
    animate_object(r.d[0], r.d[1], a0, r.a[1], z);
    call(velocity_from_heading, r);
    call(step_from_heading, r);
    cycle_charge_return();
}

bool object_063FBA_pass_checkpoint(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(16); // tst.l $28(a0)
    bool along_x = !beq_s(tst_l(object_read32(a0, slot::vel_x))); // beq.s on_y
    uint32_t pos = along_x ? slot::x : slot::y;
    uint32_t mark = along_x ? checkpoint_x : checkpoint_y;
    uint16_t old = object_read16(a0, mark);
    int16_t d = int16_t(object_read16(a0, pos) - old);
    uint16_t m = uint16_t(d);
    charge(12 + 12); // move.w pos(a0),d0; sub.w mark(a0),d0
    if (!bpl_s(d >= 0)) { // bpl.s
        m = uint16_t(-m);
        charge(4); // neg.w d0
    }
    r.d[0] = set_low_word(r.d[0], m);
    charge(8); // cmpi.b #8,d0
    if (bcs_s(rt::lo_b(m, 8))) { // bcs.s not passed
        cycle_charge_return();
        return false;
    }
    object_write16(a0, checkpoint_x, object_read16(a0, slot::x));
    object_write16(a0, checkpoint_y, object_read16(a0, slot::y));
    charge(20 + 20); // move.w $08(a0),$3C(a0); move.w $0C(a0),$3E(a0)
    // subq.w #8,d0; then sub.w (d positive) or add.w (d negative) d0 at the axis' checkpoint.
    uint16_t back = uint16_t(m - 8);
    uint16_t now = object_read16(a0, mark);
    object_write16(a0, mark, uint16_t(d >= 0 ? now - back : now + back));
    charge(4); // subq.w #8,d0
    if (bmi_s(d < 0)) charge(16); // bmi.s; add.w d0,mark(a0)
    else charge(16); // sub.w d0,mark(a0)
    cycle_charge_return();
    return true;
}

void object_063FBA_read_script_step(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t p = object_read32(a0, script);
    r.a[1] = p;
    uint8_t s = data8(p);
    uint8_t b = data8(p + 1);
    object_write16(a0, slot::state, s);
    object_write8(a0, step_count, uint8_t(b & 0x0F));
    object_write8(a0, slot::heading, uint8_t(b & 0xF0));
    r.d[0] = b & 0x0F;
    r.d[1] = set_low_byte(r.d[1], b & 0xF0);
    r.a[1] = p + 2;
    object_write32(a0, script, p + 2);
    // movea.l $38(a0),a1; moveq #0,d0; move.b (a1)+,d0; move.w d0,$20(a0); move.b (a1)+,d0;
    // move.b d0,d1; andi.b #$0F,d0; move.b d0,$30(a0); andi.b #$F0,d1; move.b d1,$25(a0);
    // move.l a1,$38(a0)
    charge(16 + 4 + 8 + 12 + 8 + 4 + 8 + 12 + 8 + 12 + 16);
    cycle_charge_return();
}

} // namespace walker
