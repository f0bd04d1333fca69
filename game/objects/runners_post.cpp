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

inline void op(uint32_t n) { cycle_charge_fixed(n, n - 4); }

inline bool negative16(uint32_t v) { return (v & 0x8000) != 0; }

inline uint16_t camera_x_whole() {
    return ram_read16(cam::camera_x);
}
inline uint16_t camera_y_whole() {
    return ram_read16(cam::camera_y);
}

// clr.w (a0); rts
void free_slot_and_return(uint32_t a0) {
    object_write16(a0, slot::handler_id, 0);
    op(12);
    cycle_charge_return();
}

// clr.w (a0); bsr set_draw_key_max; rts
void free_hide_and_return(uint32_t a0) {
    object_write16(a0, slot::handler_id, 0);
    op(12);
    charge_bsr_w();
    uint32_t d7 = 0;
    set_draw_key_max(d7, a0);
    cycle_charge_return();
}

// The y tests of the plain cull: true when the object is off the view vertically by more
// than the margin.
bool off_view_y(uint32_t a0, uint16_t m) {
    uint16_t y = object_read16(a0, slot::y);
    op(12);
    op(4);
    op(16);
    if (charge_branch_byte(negative16(uint32_t(y + m - camera_y_whole()))) ) return true;
    op(12);
    op(4);
    op(8);
    op(16);
    return charge_branch_byte(!negative16(uint32_t(y - m - 320 - camera_y_whole())));
}

bool off_view_x(uint32_t a0, uint16_t m) {
    uint16_t x = object_read16(a0, slot::x);
    op(12);
    op(4);
    op(16);
    if (charge_branch_byte(negative16(uint32_t(x + m - camera_x_whole())))) return true;
    op(12);
    op(4);
    op(8);
    op(16);
    return charge_branch_byte(!negative16(uint32_t(x - m - 256 - camera_x_whole())));
}

// moveq #0,d0; move.b cull_margin(a0),d0
uint16_t read_margin(uint32_t a0) {
    op(4);
    uint16_t m = object_read8(a0, slot::cull_margin);
    op(12);
    return m;
}

// btst #n,flags(a0); the branch taken when the bit is `when`.
bool flag_branch(uint32_t a0, uint8_t bit, bool when) {
    bool set = (object_read8(a0, slot::flags) & bit) != 0;
    op(16);
    return charge_branch_byte(set == when);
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
    op(4); // moveq #0,d0
    op(4); // moveq #0,d1
    d0 = ram_read16(pull_mode);
    d1 = 0;
    op(16);
    cycle_charge_fixed(12, 8); // lea table,an
    uint32_t routine = bus_read32((table + uint32_t(int32_t(int16_t(d0)))) & 0xFFFFFF);
    op(18);
    cycle_charge_fixed(16, 12); // jsr (a1)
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
    op(12);
    uint32_t d3 = object_read16(a0, slot::x);
    op(12);
    uint32_t d4 = 0, d5 = 0, d6 = 0, a1 = 0, x = 0;
    charge_bsr_w();
    angle_to_point_scaled(d0, d1, d2, d3, d4, d5, d6, a1, x);
    if (speed_from_ram) {
        d1 = (d1 & 0xFFFF0000u) | ram_read16(pull_speed);
        op(16);
    } else {
        d1 = 0x48;
        op(4);
    }
    charge_bsr_w();
    velocity_from_direction(d0, d1, d2, d3, a1, x);
    object_write32(a0, slot::vel_x, object_read32(a0, slot::vel_x) + d2);
    op(24);
    object_write32(a0, slot::vel_y, object_read32(a0, slot::vel_y) + d3);
    op(24);
}

// Point routine results: word targets into the low words of d0 (y) and d1 (x).
inline void set_target(uint32_t& d0, uint32_t& d1, uint16_t y, uint16_t x) {
    d0 = (d0 & 0xFFFF0000u) | y;
    op(8);
    d1 = (d1 & 0xFFFF0000u) | x;
    op(8);
}

inline void set_pull_speed(uint16_t speed) {
    ram_write16(pull_speed, speed);
    op(20);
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
    if (charge_branch_byte(m == 0)) return cycle_charge_return();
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
    if (charge_branch_byte(m == 0)) return cycle_charge_return();
    uint16_t y = object_read16(a0, slot::y);
    op(12);
    op(4);
    op(16);
    if (charge_branch_byte(negative16(uint32_t(y + m - camera_y_whole()))))
        return free_hide_and_return(a0);
    op(12);
    op(4);
    op(4);
    op(8);
    op(16);
    // The lower edge takes twice the margin.
    if (charge_branch_byte(!negative16(uint32_t(y - 2 * m - 320 - camera_y_whole()))))
        return free_hide_and_return(a0);
    cycle_charge_return();
}

void cull_and_hide_offscreen_x(uint32_t a0) {
    uint16_t m = read_margin(a0);
    if (charge_branch_byte(m == 0)) return cycle_charge_return();
    uint16_t cx = camera_x_whole();
    op(16);
    op(4);
    uint16_t left = uint16_t(cx - m);
    uint16_t x = object_read16(a0, slot::x);
    op(12);
    if (charge_branch_byte(rt::lt_w(x, left))) return free_hide_and_return(a0);
    op(16);
    op(4);
    op(8);
    op(12);
    // An object exactly at cx + 256 + m stays.
    if (charge_branch_byte(negative16(uint32_t(cx + m + 256 - x)))) return free_hide_and_return(a0);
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
    op(16);
    if (charge_branch_byte(mode == 0)) return cycle_charge_return();
    if (flag_branch(a0, slot_flag::pullable, false)) return cycle_charge_return();
    uint32_t d0, d1;
    call_pull_point(a0, pull_point_routines, pull_point_set_4_5, d0, d1);
    add_pull_velocity(a0, d0, d1, false);
    object_write16(a0, slot::step_xy, 0);
    op(16);
    cycle_charge_return();
}

void pull_group8_object_to_point(uint32_t a0) {
    uint16_t mode = ram_read16(pull_mode);
    op(16);
    if (charge_branch_byte(mode == 0)) return cycle_charge_return();
    if (flag_branch(a0, slot_flag::pullable, false)) return cycle_charge_return();
    uint32_t d0, d1;
    call_pull_point(a0, pull_point_routines_group8, pull_point_set_8, d0, d1);
    add_pull_velocity(a0, d0, d1, true);
    // The arrived mark (bit 7 of byte +0x02) ends the grid move.
    bool arrived = (object_read8(a0, slot::aux_word) & 0x80) != 0;
    op(16);
    if (charge_branch_byte(arrived)) return cycle_charge_return();
    object_write8(a0, slot::flags, object_read8(a0, slot::flags) | slot_flag::probe_grid);
    op(20);
    charge_bsr_w();
    move_player_on_grid(a0);
    object_write8(a0, slot::flags, object_read8(a0, slot::flags) & ~slot_flag::probe_grid);
    op(20);
    cycle_charge_return();
}

// First post step of group 8: while group8_probe_flag is set, an object with hit points 12
// probes the grid by its velocity; y is put back and vel_y becomes twice the y change.
void group8_probe_step(uint32_t a0) {
    uint16_t enabled = ram_read16(group8_probe_flag);
    op(16);
    if (charge_branch_byte(enabled == 0)) return cycle_charge_return();
    uint8_t hp = object_read8(a0, slot::hit_points);
    op(16);
    if (charge_branch_byte(hp != 12)) return cycle_charge_return();
    object_write32(a0, group8_saved_y, object_read32(a0, slot::y));
    op(24);
    uint32_t origin_x = ram_read16(grid::grid_origin_x);
    op(16);
    uint32_t origin_y = ram_read16(grid::grid_origin_y);
    op(16);
    cycle_charge_fixed(12, 8); // lea collision_grid,an
    uint32_t ring_base =
        grid::collision_grid + uint32_t(int32_t(int16_t(ram_read16(grid::grid_ring_offset))));
    cycle_charge_fixed(20, 18); // adda.w grid_ring_offset,an
    uint32_t result = 0;
    charge_bsr_w();
    move_object_probe_grid(origin_x, origin_y, a0, ring_base, result);
    uint32_t d = object_read32(a0, group8_saved_y);
    op(16);
    d -= object_read32(a0, slot::y);
    cycle_charge_fixed(18, 16);
    object_write32(a0, slot::y, object_read32(a0, slot::y) + d);
    op(24);
    d = 0u - d;
    cycle_charge_fixed(6, 4);
    d += d;
    cycle_charge_fixed(8, 4);
    object_write32(a0, slot::vel_y, d);
    op(16);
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
    op(12);
    op(8);
    bool first = false;
    if (!charge_branch_byte(!negative16(uint32_t(y - 516)))) {
        d1 = (d1 & 0xFFFF0000u) | x;
        op(12);
        op(8);
        first = !charge_branch_byte(!negative16(uint32_t(x - 5348)));
    }
    if (first) set_target(d0, d1, 516, 5348);
    else set_target(d0, d1, 608, 5248);
    cycle_charge_return();
}

// 0x00E182: the pull point of a slot by its position
void pick_pull_point_b(uint32_t a0, uint32_t& d0, uint32_t& d1) {
    int16_t y = int16_t(object_read16(a0, slot::y));
    int16_t x = int16_t(object_read16(a0, slot::x));
    op(16);
    bool first = false;
    if (!charge_branch_byte(y <= 816)) {
        op(16);
        first = !charge_branch_byte(x <= 5408);
    }
    if (first) set_target(d0, d1, 816, 5408);
    else set_target(d0, d1, 912, 5504);
    cycle_charge_return();
}

// 0x00E1A6: a group-8 pull point by the slot's position
void pick_pull_point_c(uint32_t a0, uint32_t& d0, uint32_t& d1) {
    int16_t y = int16_t(object_read16(a0, slot::y));
    int16_t x = int16_t(object_read16(a0, slot::x));
    op(16);
    bool in_box = false;
    if (!charge_branch_byte(x > 5346)) {
        d0 = (d0 & 0xFFFF0000u) | uint16_t(y);
        op(12);
        op(8);
        if (!charge_branch_byte(negative16(uint32_t(uint16_t(y) - 560)))) {
            op(16);
            in_box = !charge_branch_byte(y > 656);
        }
    }
    if (in_box) {
        object_write8(a0, slot::aux_word, object_read8(a0, slot::aux_word) | 0x80);
        op(20);
        set_pull_speed(0x88);
        set_target(d0, d1, 608, 5120);
        return cycle_charge_return();
    }
    set_pull_speed(0x70);
    d0 = (d0 & 0xFFFF0000u) | uint16_t(y);
    op(12);
    op(8);
    bool second = false;
    if (charge_branch_byte(negative16(uint32_t(uint16_t(y) - 516)))) {
        d1 = (d1 & 0xFFFF0000u) | uint16_t(x);
        op(12);
        op(8);
        second = charge_branch_byte(negative16(uint32_t(uint16_t(x) - 5348)));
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
    op(12);
    op(8);
    if (!charge_branch_byte(negative16(uint32_t(uint16_t(x) - 5406)))) {
        d0 = (d0 & 0xFFFF0000u) | uint16_t(y);
        op(12);
        op(8);
        if (!charge_branch_byte(negative16(uint32_t(uint16_t(y) - 864)))) {
            op(16);
            in_box = !charge_branch_byte(y > 960);
        }
    }
    if (in_box) {
        object_write8(a0, slot::aux_word, object_read8(a0, slot::aux_word) | 0x80);
        op(20);
        set_pull_speed(0x80);
        set_target(d0, d1, 912, 5632);
        return cycle_charge_return();
    }
    set_pull_speed(0x70);
    op(16);
    bool second = false;
    if (!charge_branch_byte(y <= 816)) {
        op(16);
        second = !charge_branch_byte(x <= 5408);
    }
    if (second) set_target(d0, d1, 816, 5408);
    else set_target(d0, d1, 912, 5408);
    cycle_charge_return();
}
