// Runner post steps: the culls that free objects which left the view, the culls that also
// hide them, the pulls toward a target point and the group-8 grid probe step. Each works on
// the slot in the object register; the runner reads no register back.
//
// The view is camera_x <= x < camera_x + 256, camera_y <= y < camera_y + 320 in whole world
// units; edge tests take a 16-bit wrapping difference and look only at its bit 15.
#include "game/routine.h"
#include "game/objects/objects.h"
#include "game/objects/runners.h"

using namespace runner;
#include "game/playfield/playfield.h"

namespace {

// The long in which the group-8 probe step keeps the y before its probe.
constexpr uint32_t group8_saved_y = 0x54;

inline bool negative16(uint32_t v) { return (v & 0x8000) != 0; }

inline uint16_t camera_x_whole() {
    return ram_read16(camera::camera_x);
}
inline uint16_t camera_y_whole() {
    return ram_read16(camera::camera_y);
}

// clr.w (a0); rts
void free_slot_and_return(uint32_t a0) {
    object_write16(a0, slot::handler_id, 0);
    cycle_charge_plain(12); // clr.w (a0)
    cycle_charge_return();
}

// clr.w (a0); bsr set_draw_key_max; rts
void free_hide_and_return(uint32_t a0) {
    object_write16(a0, slot::handler_id, 0);
    cycle_charge_plain(12); // clr.w (a0)
    charge_bsr_w();
    uint32_t d7 = 0;
    set_draw_key_max(d7, a0);
    cycle_charge_return();
}

// The y tests of the plain cull: true when the object is off the view vertically by more
// than the margin.
bool off_view_y(uint32_t a0, uint16_t m) {
    uint16_t y = object_read16(a0, slot::y);
    cycle_charge_plain(12 + 4 + 16); // move.w $C(a0),d1; add.w d0,d1; sub.w camera_y,d1
    if (bne_s(negative16(uint32_t(y + m - camera_y_whole()))) ) return true;
    // move.w $C(a0),d1; sub.w d0,d1; subi.w #320,d1; sub.w camera_y,d1
    cycle_charge_plain(12 + 4 + 8 + 16);
    return beq_s(!negative16(uint32_t(y - m - 320 - camera_y_whole())));
}

bool off_view_x(uint32_t a0, uint16_t m) {
    uint16_t x = object_read16(a0, slot::x);
    cycle_charge_plain(12 + 4 + 16); // move.w 8(a0),d1; add.w d0,d1; sub.w camera_x,d1
    if (bne_s(negative16(uint32_t(x + m - camera_x_whole())))) return true;
    // move.w 8(a0),d1; sub.w d0,d1; subi.w #256,d1; sub.w camera_x,d1
    cycle_charge_plain(12 + 4 + 8 + 16);
    return beq_s(!negative16(uint32_t(x - m - 256 - camera_x_whole())));
}

// moveq #0,d0; move.b cull_margin(a0),d0
uint16_t read_margin(uint32_t a0) {
    cycle_charge_plain(4); // moveq #0,d0
    uint16_t m = object_read8(a0, slot::cull_margin);
    cycle_charge_plain(12); // move.b $15(a0),d0
    return m;
}

// btst #n,flags(a0); the branch taken when the bit is `when`.
bool flag_branch(uint32_t a0, rt::Imm8 bit, bool when) {
    bool set = (object_read8(a0, slot::flags) & bit.value) != 0;
    cycle_charge_plain(16); // btst #n,$24(a0)
    return beq_s(set == when);
}

// The pull point routines the two pull steps know.
const uint32_t pull_points_groups_4_5[] = {0x00E15E, 0x00E182};
const M68kCallSet pull_point_set_4_5 = {pull_points_groups_4_5, 2};
const uint32_t pull_points_group_8[] = {0x00E15E, 0x00E1A6, 0x00E20A};
const M68kCallSet pull_point_set_8 = {pull_points_group_8, 3};

// Calls the point routine named at `table` + pull_mode. Out: target y in d0, x in d1; an
// address the call site does not know leaves d0 = pull_mode and d1 = 0.
void call_pull_point(uint32_t a0, uint32_t table, const M68kCallSet& set, uint32_t& d0,
                     uint32_t& d1) {
    cycle_charge_plain(4 + 4); // moveq #0,d0; moveq #0,d1
    d0 = ram_read16(pull_mode);
    d1 = 0;
    cycle_charge_plain(16);    // move.w pull_mode,d0
    cycle_charge_fixed(12, 8); // lea table,a1
    uint32_t routine = bus_read32((table + uint32_t(int32_t(int16_t(d0)))) & 0xFFFFFF);
    cycle_charge_plain(18 + 16); // movea.l 0(a1,d0.w),a1; jsr (a1)
    M68kRegs regs{};
    regs.a[object_register] = a0;
    regs.d[0] = d0;
    regs.d[1] = d1;
    m68k_call_known(set, routine, regs);
    d0 = regs.d[0];
    d1 = regs.d[1];
}

// Aims from the object toward (d1 x, d0 y) and adds the velocity of `speed` to the object's.
void add_pull_velocity(uint32_t a0, uint32_t d0, uint32_t d1, bool speed_from_ram) {
    uint32_t d2 = object_read16(a0, slot::y);
    cycle_charge_plain(12); // move.w $C(a0),d2
    uint32_t d3 = object_read16(a0, slot::x);
    cycle_charge_plain(12); // move.w 8(a0),d3
    uint32_t d4 = 0, d5 = 0, d6 = 0, a1 = 0, x = 0;
    charge_bsr_w();
    angle_to_point_scaled(d0, d1, d2, d3, d4, d5, d6, a1, x);
    if (speed_from_ram) {
        d1 = (d1 & 0xFFFF0000u) | ram_read16(pull_speed);
        cycle_charge_plain(16); // move.w pull_speed,d1
    } else {
        d1 = 0x48;
        cycle_charge_plain(4); // moveq #$48,d1
    }
    charge_bsr_w();
    velocity_from_direction(d0, d1, d2, d3, a1, x);
    object_write32(a0, slot::vel_x, object_read32(a0, slot::vel_x) + d2);
    cycle_charge_plain(24); // add.l d2,$28(a0)
    object_write32(a0, slot::vel_y, object_read32(a0, slot::vel_y) + d3);
    cycle_charge_plain(24); // add.l d3,$2C(a0)
}

// Point routine results: word targets into the low words of d0 (y) and d1 (x).
inline void set_target(uint32_t& d0, uint32_t& d1, rt::Imm16 y, rt::Imm16 x) {
    d0 = (d0 & 0xFFFF0000u) | y.value;
    cycle_charge_plain(8); // move.w #y,d0
    d1 = (d1 & 0xFFFF0000u) | x.value;
    cycle_charge_plain(8); // move.w #x,d1
}

inline void set_pull_speed(rt::Imm16 speed) {
    ram_write16(pull_speed, speed.value);
    cycle_charge_plain(20); // move.w #speed,pull_speed
}

void pick_pull_point_a_thunk(M68kRegs& r) { pick_pull_point_a(r.a[0], r.d[0], r.d[1]); }
void pick_pull_point_b_thunk(M68kRegs& r) { pick_pull_point_b(r.a[0], r.d[0], r.d[1]); }
void pick_pull_point_c_thunk(M68kRegs& r) { pick_pull_point_c(r.a[0], r.d[0], r.d[1]); }
void pick_pull_point_d_thunk(M68kRegs& r) { pick_pull_point_d(r.a[0], r.d[0], r.d[1]); }

} // namespace

M68K_ROUTINE(0x00E15E, pick_pull_point_a_thunk);
M68K_ROUTINE(0x00AA34, pick_pull_point_a_thunk);
M68K_ROUTINE(0x00E182, pick_pull_point_b_thunk);
M68K_ROUTINE(0x00E1A6, pick_pull_point_c_thunk);
M68K_ROUTINE(0x00E20A, pick_pull_point_d_thunk);

// ---------------------------------------------------------------------------------------------
// Culls.
// ---------------------------------------------------------------------------------------------

void cull_offscreen_object(uint32_t a0) {
    if (flag_branch(a0, slot_flag::drawn, true)) return cycle_charge_return();
    uint16_t m = read_margin(a0);
    if (beq_s(m == 0)) return cycle_charge_return();
    if (off_view_y(a0, m)) return free_slot_and_return(a0);
    if (flag_branch(a0, slot_flag::cull_x, false)) return cycle_charge_return();
    if (off_view_x(a0, m)) return free_slot_and_return(a0);
    cycle_charge_return();
}

void cull_offscreen_object_always(uint32_t a0) {
    uint16_t m = read_margin(a0);
    if (off_view_y(a0, m) || off_view_x(a0, m)) return free_slot_and_return(a0);
    cycle_charge_return();
}

void cull_and_hide_offscreen_y(uint32_t a0) {
    uint16_t m = read_margin(a0);
    if (beq_s(m == 0)) return cycle_charge_return();
    uint16_t y = object_read16(a0, slot::y);
    cycle_charge_plain(12 + 4 + 16); // move.w $C(a0),d1; add.w d0,d1; sub.w camera_y,d1
    if (bne_s(negative16(uint32_t(y + m - camera_y_whole()))))
        return free_hide_and_return(a0);
    // move.w $C(a0),d1; sub.w d0,d1; sub.w d0,d1; subi.w #320,d1; sub.w camera_y,d1
    cycle_charge_plain(12 + 4 + 4 + 8 + 16);
    // The lower edge takes twice the margin.
    if (beq_s(!negative16(uint32_t(y - 2 * m - 320 - camera_y_whole()))))
        return free_hide_and_return(a0);
    cycle_charge_return();
}

void cull_and_hide_offscreen_x(uint32_t a0) {
    uint16_t m = read_margin(a0);
    if (beq_s(m == 0)) return cycle_charge_return();
    uint16_t cx = camera_x_whole();
    cycle_charge_plain(16 + 4); // move.w camera_x,d1; sub.w d0,d1
    uint16_t left = uint16_t(cx - m);
    uint16_t x = object_read16(a0, slot::x);
    cycle_charge_plain(12); // cmp.w 8(a0),d1
    if (blt_s(rt::lt_w(x, left))) return free_hide_and_return(a0);
    // move.w camera_x,d1; add.w d0,d1; addi.w #256,d1; sub.w 8(a0),d1
    cycle_charge_plain(16 + 4 + 8 + 12);
    // An object exactly at cx + 256 + m stays.
    if (bne_s(negative16(uint32_t(cx + m + 256 - x)))) return free_hide_and_return(a0);
    cycle_charge_return();
}

void cull_and_hide_offscreen(uint32_t a0) {
    if (flag_branch(a0, slot_flag::drawn, true)) return cycle_charge_return();
    charge_bsr_w();
    cull_and_hide_offscreen_y(a0);
    charge_bsr_w();
    cull_and_hide_offscreen_x(a0); // also when the vertical step freed the slot
    cycle_charge_return();
}

void cull_and_hide_offscreen_axis(uint32_t a0) {
    if (flag_branch(a0, slot_flag::drawn, true)) return cycle_charge_return();
    bool horizontal = !flag_branch(a0, slot_flag::cull_x, false);
    charge_bra();
    if (horizontal) cull_and_hide_offscreen_x(a0);
    else cull_and_hide_offscreen_y(a0);
}

// ---------------------------------------------------------------------------------------------
// Pulls.
// ---------------------------------------------------------------------------------------------

void pull_object_to_point(uint32_t a0) {
    uint16_t mode = ram_read16(pull_mode);
    cycle_charge_plain(16); // tst.w pull_mode
    if (beq_s(mode == 0)) return cycle_charge_return();
    if (flag_branch(a0, slot_flag::pullable, false)) return cycle_charge_return();
    uint32_t d0, d1;
    call_pull_point(a0, pull_point_routines, pull_point_set_4_5, d0, d1);
    add_pull_velocity(a0, d0, d1, false);
    object_write16(a0, slot::step_xy, 0);
    cycle_charge_plain(16); // clr.w $1C(a0)
    cycle_charge_return();
}

void pull_group8_object_to_point(uint32_t a0) {
    uint16_t mode = ram_read16(pull_mode);
    cycle_charge_plain(16); // tst.w pull_mode
    if (beq_s(mode == 0)) return cycle_charge_return();
    if (flag_branch(a0, slot_flag::pullable, false)) return cycle_charge_return();
    uint32_t d0, d1;
    call_pull_point(a0, pull_point_routines_group8, pull_point_set_8, d0, d1);
    add_pull_velocity(a0, d0, d1, true);
    // The arrived mark (bit 7 of byte +0x02) ends the grid move.
    uint8_t aux = object_read8(a0, slot::aux_word);
    cycle_charge_plain(16); // btst #7,2(a0)
    if (bne_s(rt::btst_flag(aux & 0x80))) return cycle_charge_return();
    object_write8(a0, slot::flags, object_read8(a0, slot::flags) | slot_flag::probe_grid);
    cycle_charge_plain(20); // bset #6,$24(a0)
    charge_bsr_w();
    move_player_on_grid(a0);
    object_write8(a0, slot::flags, object_read8(a0, slot::flags) & ~slot_flag::probe_grid);
    cycle_charge_plain(20); // bclr #6,$24(a0)
    cycle_charge_return();
}

// First post step of group 8: while group8_probe_flag is set, an object with hit points 12
// probes the grid by its velocity; y is put back and vel_y becomes twice the y change.
void group8_probe_step(uint32_t a0) {
    uint16_t enabled = ram_read16(group8_probe_flag);
    cycle_charge_plain(16); // tst.w group8_probe_flag
    if (beq_s(enabled == 0)) return cycle_charge_return();
    uint8_t hp = object_read8(a0, slot::hit_points);
    cycle_charge_plain(16); // cmpi.b #12,$11(a0)
    if (bne_s(hp != 12)) return cycle_charge_return();
    object_write32(a0, group8_saved_y, object_read32(a0, slot::y));
    cycle_charge_plain(28); // move.l $C(a0),$54(a0)
    uint32_t origin_x = ram_read16(grid::grid_origin_x);
    cycle_charge_plain(16); // move.w grid_origin_x,d4
    uint32_t origin_y = ram_read16(grid::grid_origin_y);
    cycle_charge_plain(16);    // move.w grid_origin_y,d5
    cycle_charge_fixed(12, 8); // lea collision_grid,a4
    uint32_t ring_base =
        grid::collision_grid + uint32_t(int32_t(int16_t(ram_read16(grid::grid_ring_offset))));
    cycle_charge_fixed(20, 18); // adda.w grid_ring_offset,a4
    uint32_t result = 0;
    charge_bsr_w();
    move_object_probe_grid(origin_x, origin_y, a0, ring_base, result);
    uint32_t d = object_read32(a0, group8_saved_y);
    cycle_charge_plain(16); // move.l $54(a0),d0
    d -= object_read32(a0, slot::y);
    cycle_charge_fixed(18, 16); // sub.l $C(a0),d0
    object_write32(a0, slot::y, object_read32(a0, slot::y) + d);
    cycle_charge_plain(24); // add.l d0,$C(a0)
    d = 0u - d;
    cycle_charge_fixed(6, 4); // neg.l d0
    d += d;
    cycle_charge_fixed(8, 4); // add.l d0,d0
    object_write32(a0, slot::vel_y, d);
    cycle_charge_plain(16); // move.l d0,$2C(a0)
    cycle_charge_return();
}

// ---------------------------------------------------------------------------------------------
// Pull point routines. Whole-word position tests; targets come back as y in d0, x in d1.
// ---------------------------------------------------------------------------------------------

// 0x00E15E, 0x00AA34: the pull point of a slot by its position
void pick_pull_point_a(uint32_t a0, uint32_t& d0, uint32_t& d1) {
    uint16_t y = object_read16(a0, slot::y);
    uint16_t x = object_read16(a0, slot::x);
    d0 = (d0 & 0xFFFF0000u) | y;
    cycle_charge_plain(12 + 8); // move.w $C(a0),d0; cmpi.w #516,d0
    bool first = false;
    if (!beq_s(!negative16(uint32_t(y - 516)))) {
        d1 = (d1 & 0xFFFF0000u) | x;
        cycle_charge_plain(12 + 8); // move.w 8(a0),d1; cmpi.w #5348,d1
        first = !beq_s(!negative16(uint32_t(x - 5348)));
    }
    if (first) set_target(d0, d1, 516, 5348);
    else set_target(d0, d1, 608, 5248);
    cycle_charge_return();
}

// 0x00E182: the pull point of a slot by its position
void pick_pull_point_b(uint32_t a0, uint32_t& d0, uint32_t& d1) {
    int16_t y = int16_t(object_read16(a0, slot::y));
    int16_t x = int16_t(object_read16(a0, slot::x));
    cycle_charge_plain(16); // cmpi.w #816,$C(a0)
    bool first = false;
    if (!ble_s(y <= 816)) {
        cycle_charge_plain(16); // cmpi.w #5408,8(a0)
        first = !ble_s(x <= 5408);
    }
    if (first) set_target(d0, d1, 816, 5408);
    else set_target(d0, d1, 912, 5504);
    cycle_charge_return();
}

// 0x00E1A6: a group-8 pull point by the slot's position
void pick_pull_point_c(uint32_t a0, uint32_t& d0, uint32_t& d1) {
    int16_t y = int16_t(object_read16(a0, slot::y));
    int16_t x = int16_t(object_read16(a0, slot::x));
    cycle_charge_plain(16); // cmpi.w #5346,8(a0)
    bool in_box = false;
    if (!bgt_s(x > 5346)) {
        d0 = (d0 & 0xFFFF0000u) | uint16_t(y);
        cycle_charge_plain(12 + 8); // move.w $C(a0),d0; cmpi.w #560,d0
        if (!bne_s(negative16(uint32_t(uint16_t(y) - 560)))) {
            cycle_charge_plain(16); // cmpi.w #656,$C(a0)
            in_box = !bgt_s(y > 656);
        }
    }
    if (in_box) {
        object_write8(a0, slot::aux_word, object_read8(a0, slot::aux_word) | 0x80);
        cycle_charge_plain(20); // bset #7,2(a0)
        set_pull_speed(0x88);
        set_target(d0, d1, 608, 5120);
        return cycle_charge_return();
    }
    set_pull_speed(0x70);
    d0 = (d0 & 0xFFFF0000u) | uint16_t(y);
    cycle_charge_plain(12 + 8); // move.w $C(a0),d0; cmpi.w #516,d0
    bool second = false;
    if (bne_s(negative16(uint32_t(uint16_t(y) - 516)))) {
        d1 = (d1 & 0xFFFF0000u) | uint16_t(x);
        cycle_charge_plain(12 + 8); // move.w 8(a0),d1; cmpi.w #5348,d1
        second = bne_s(negative16(uint32_t(uint16_t(x) - 5348)));
    }
    if (second) set_target(d0, d1, 516, 5348);
    else set_target(d0, d1, 608, 5344);
    cycle_charge_return();
}

// 0x00E20A: a group-8 pull point by the slot's position
void pick_pull_point_d(uint32_t a0, uint32_t& d0, uint32_t& d1) {
    int16_t y = int16_t(object_read16(a0, slot::y));
    int16_t x = int16_t(object_read16(a0, slot::x));
    bool in_box = false;
    d1 = (d1 & 0xFFFF0000u) | uint16_t(x);
    cycle_charge_plain(12 + 8); // move.w 8(a0),d1; cmpi.w #5406,d1
    if (!bne_s(negative16(uint32_t(uint16_t(x) - 5406)))) {
        d0 = (d0 & 0xFFFF0000u) | uint16_t(y);
        cycle_charge_plain(12 + 8); // move.w $C(a0),d0; cmpi.w #864,d0
        if (!bne_s(negative16(uint32_t(uint16_t(y) - 864)))) {
            cycle_charge_plain(16); // cmpi.w #960,$C(a0)
            in_box = !bgt_s(y > 960);
        }
    }
    if (in_box) {
        object_write8(a0, slot::aux_word, object_read8(a0, slot::aux_word) | 0x80);
        cycle_charge_plain(20); // bset #7,2(a0)
        set_pull_speed(0x80);
        set_target(d0, d1, 912, 5632);
        return cycle_charge_return();
    }
    set_pull_speed(0x70);
    cycle_charge_plain(16); // cmpi.w #816,$C(a0)
    bool second = false;
    if (!ble_s(y <= 816)) {
        cycle_charge_plain(16); // cmpi.w #5408,8(a0)
        second = !ble_s(x <= 5408);
    }
    if (second) set_target(d0, d1, 816, 5408);
    else set_target(d0, d1, 912, 5408);
    cycle_charge_return();
}
