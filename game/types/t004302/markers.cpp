// The camera-carried markers: each spawns a companion and both stay at one place of the screen
// while the camera moves in the marker's direction, until the camera has gone 48 pixels; then
// both vanish. The companion is held by slot address only, so every write through it first
// checks that the slot still holds the companion's type.
#include <initializer_list>
#include <utility>

#include "game/objects/port_guards.h"
#include "game/types/t004302/local.h"

namespace t004302_steps {

namespace {

constexpr uint32_t limit = 0x30; // word: the camera value at which the marker ends

const uint32_t addresses_069F30[] = {0x069F4E, 0x069F78, 0x069F9C};
const uint32_t addresses_069FB6[] = {0x069F9C, 0x069FCE, 0x069FFE};
const uint32_t addresses_06A030[] = {0x069F9C, 0x06A048, 0x06A078};
const M68kCallSet set_069F30 = {addresses_069F30, 3};
const M68kCallSet set_069FB6 = {addresses_069FB6, 3};
const M68kCallSet set_06A030 = {addresses_06A030, 3};

constexpr uint16_t record_y = 0x2950;
constexpr uint16_t record_x_down = 0x2960;
constexpr uint16_t record_x_up = 0x2970;

template <int16_t offset>
void marker_setup(uint32_t a0, rt::Imm16 record, bool lower, uint32_t camera) {
    uint32_t c = spawn(a0, record);
    if (c == 0) {
        cycle_charge_return();
        return;
    }
    if (lower) add16(c, slot::y, 16);
    object_write32(a0, slot::link, c);
    charge(16); // move.l a1,$40(a0)
    set_state(a0, 4);
    uint16_t at = uint16_t(ram_read16(camera) + offset);
    if constexpr (offset >= 0)
        charge(16 + 8); // move.w camera,d0; addi.w #offset,d0
    else
        charge(16 + 8); // move.w camera,d0; subi.w #-offset,d0
    put16_reg(a0, limit, at);
    sound(0x39);
    cycle_charge_return();
}

// movea.l $40(a0),a1: the companion when its slot still holds it, else 0. The board writes
// through the stored address whatever that slot now holds; the port writes through 0 (ROM, where
// the write is dropped) once it holds another type, and charges the write all the same.
uint32_t companion(uint32_t a0, uint16_t record) {
    uint32_t c = get32(a0, slot::link);
    // The port's own guard `port_guards::port_holds_record_type(c, record)`, no instruction
    // of the board's (it charges nothing).
    return port_guards::port_holds_record_type(c, record) ? c : 0;
}

// Both freed, the companion first.
void marker_end(uint32_t a0, uint16_t record) {
    free_slot(companion(a0, record)); // clr.w (a1)
    free_slot(a0);
}

// Marker and companion moved by the camera step d along `field`.
void carry(uint32_t a0, uint16_t record, uint32_t field, uint16_t d) {
    add16_reg(a0, field, d);
    add16_reg(companion(a0, record), field, d); // add.w d0,field(a1)
}

// Direction of an x marker: -1 decreasing, +1 increasing.
void marker_carry_x(uint32_t a0, uint16_t record, int direction) {
    uint16_t d = ram_read16(camera::camera_step_x);
    charge(16 + 4); // move.w camera_step_x,d0; tst.w d0
    // A step against the marker's direction ends it: bgt.s when decreasing, bmi.s when
    // increasing.
    bool wrong = direction < 0 ? bgt_s(rt::tst_w(d)) : bmi_s(rt::tst_w(d));
    if (wrong) {
        marker_end(a0, record);
        cycle_charge_return();
        return;
    }
    carry(a0, record, slot::x, d);
    uint16_t at = object_read16(a0, limit), camera_at = ram_read16(camera::camera_x);
    charge(12 + 16); // move.w $30(a0),d0; sub.w camera_x,d0
    // The limit passed ends it: bpl.s when decreasing, bmi.s when increasing.
    bool ends = direction < 0 ? bpl_s(rt::cmp_w(at, camera_at)) : bmi_s(rt::cmp_w(at, camera_at));
    if (ends) marker_end(a0, record);
    cycle_charge_return();
}

} // namespace

// 0x069F4E: spawns the marker's companion (0x2950), limit camera y + 48, state 4 and sound 0x39
void camera_marker_setup_069F4E(uint32_t a0) {
    marker_setup<48>(a0, record_y, false, camera::camera_y);
}
// 0x069FCE: spawns the marker's companion (0x2960) 16 pixels lower, limit camera x - 48, state 4
// and sound 0x39
void camera_marker_setup_069FCE(uint32_t a0) {
    marker_setup<-48>(a0, record_x_down, true, camera::camera_x);
}
// 0x06A048: spawns the marker's companion (0x2970) 16 pixels lower, limit camera x + 48, state 4
// and sound 0x39
void camera_marker_setup_06A048(uint32_t a0) {
    marker_setup<48>(a0, record_x_up, true, camera::camera_x);
}

// 0x069F78: carries the marker and its companion by the camera's y step; both end once the camera
// passes the limit
void camera_marker_carry_069F78(uint32_t a0) {
    uint16_t d = ram_read16(camera::camera_step_y);
    charge(16); // move.w camera_step_y,d0
    carry(a0, record_y, slot::y, d);
    int16_t left = int16_t(object_read16(a0, limit) - ram_read16(camera::camera_y));
    charge(12 + 16); // move.w $30(a0),d0; sub.w camera_y,d0
    if (bmi_s(left < 0)) marker_end(a0, record_y); // bmi.s
    cycle_charge_return();
}
// 0x069FFE: carries the marker and its companion by the camera's x step while the camera moves
// left; both end when it moves right or passes the limit
void camera_marker_carry_069FFE(uint32_t a0) { marker_carry_x(a0, record_x_down, -1); }
// 0x06A078: carries the marker and its companion by the camera's x step while the camera moves
// right; both end when it moves left or passes the limit
void camera_marker_carry_06A078(uint32_t a0) { marker_carry_x(a0, record_x_up, 1); }

// 0x069F9C: shared by the three marker types: frees the marker and, when its link is set, the
// companion, which the port frees only while its slot holds one of the three companions' types
void camera_marker_remove(uint32_t a0) {
    free_slot(a0);
    uint32_t c = get32(a0, slot::link);
    charge(4); // move.l a1,d0
    if (!beq_s(c == 0)) {
        // The board frees the stored address whatever that slot now holds: the port's own
        // guard `held` sends the clr.w (a1) through address 0 (ROM, where it is dropped) unless
        // the slot holds one of the three companions' types; the look charges nothing and the
        // clr.w is charged on both paths, as the board runs it.
        bool held = false;
        for (uint16_t record : {record_y, record_x_down, record_x_up})
            held = held || port_guards::port_holds_record_type(c, record);
        free_slot(held ? c : 0);
    }
    cycle_charge_return();
}

} // namespace t004302_steps

M68K_ROUTINE(0x069F4E, t004302_steps::camera_marker_setup_069F4E);
M68K_ROUTINE(0x069FCE, t004302_steps::camera_marker_setup_069FCE);
M68K_ROUTINE(0x06A048, t004302_steps::camera_marker_setup_06A048);
M68K_ROUTINE(0x069F78, t004302_steps::camera_marker_carry_069F78);
M68K_ROUTINE(0x069FFE, t004302_steps::camera_marker_carry_069FFE);
M68K_ROUTINE(0x06A078, t004302_steps::camera_marker_carry_06A078);
M68K_ROUTINE(0x069F9C, t004302_steps::camera_marker_remove);

namespace {
// The sprite cycle, then the state routine.
template <uint16_t mask, uint16_t set_bits>
void marker_update(uint32_t a0, uint32_t table, const M68kCallSet& set) {
    using namespace t004302_steps;
    uint16_t code = uint16_t(((object_read16(a0, slot::sprite_code) + 1) & mask) | set_bits);
    charge(12 + 4 + 8); // move.w $26(a0),d0; addq.w #1,d0; andi.w #mask,d0
    if constexpr (set_bits != 0) charge(8); // ori.w #set_bits,d0
    object_write16(a0, slot::sprite_code, code);
    charge(12); // move.w d0,$26(a0)
    dispatch(a0, table, set);
    cycle_charge_return();
}
} // namespace

// 0x069F30: handler of the y marker: the sprite cycle (mask 0x0EEF, bits 8), then the routine of
// its state
void object_069F30_update(uint32_t a0) {
    marker_update<0x0EEF, 8>(a0, 0x069F24, t004302_steps::set_069F30);
}
// 0x069FB6: handler of the decreasing x marker: the sprite cycle (mask 0x0EF7), then the routine of
// its state
void object_069FB6_update(uint32_t a0) {
    marker_update<0x0EF7, 0>(a0, 0x069FAA, t004302_steps::set_069FB6);
}
// 0x06A030: handler of the increasing x marker: the sprite cycle (mask 0x0EF7), then the routine of
// its state
void object_06A030_update(uint32_t a0) {
    marker_update<0x0EF7, 0>(a0, 0x06A024, t004302_steps::set_06A030);
}
M68K_ROUTINE(0x069F30, object_069F30_update);
M68K_ROUTINE(0x069FB6, object_069FB6_update);
M68K_ROUTINE(0x06A030, object_06A030_update);
