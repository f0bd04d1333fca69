// The player carriers: each holds its linked player on a fixed line with the player's own speed
// cleared and moves it by the step the capture gave; at the end point it hands the player to
// one of the player's own states and scores; after 65 runs of its countdown (or, on the drop
// path, once the player has passed y 1136) it sets the player out at a fixed exit point with a
// fixed speed and frees its own slot.
#include <utility>

#include "game/flow/flow.h"
#include "game/players/player_record.h"
#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "game/types/t04ccca/local.h"

using namespace t04ccca_steps;

namespace {

constexpr uint32_t release_count = 0x30; // word: runs left before the carrier lets go
constexpr uint32_t step = 0x44;          // long 16.16: added to the player's moving coordinate

// The carried player (the link).
uint32_t player(uint32_t a0) { return get32(a0, slot::link); }

// Speed cleared, the fixed coordinate's whole word set.
void pin(uint32_t p, uint32_t fixed_field, Imm16 value) {
    put32(p, slot::vel_x, 0);
    put32(p, slot::vel_y, 0);
    put16(p, fixed_field, value);
}

void advance(uint32_t a0, uint32_t p, uint32_t moving_field) {
    uint32_t s = get32(a0, step);
    add32_reg(p, moving_field, s);
}

// The arrival's common end: the carrier's partner := its link, then the score.
void score_for_player(uint32_t a0) {
    object_write32(a0, slot::hit_partner, object_read32(a0, slot::link));
    charge(28); // move.l $40(a0),$18(a0)
    call_steps::pay(a0);
}

// Release countdown: true on the run in which +0x30 goes negative (the carrier is then freed).
bool release_due(uint32_t a0) {
    uint16_t v = add16(a0, release_count, -1);
    if (bpl_s(int16_t(v) >= 0)) return false;
    free_slot(a0);
    return true;
}

// The whole position, fractions cleared (move.l #x,8(a1)), or the whole words only.
void exit_position_whole(uint32_t p, Imm32 x, Imm32 y) {
    put32(p, slot::x, x);
    put32(p, slot::y, y);
}
void exit_position(uint32_t p, Imm16 x, Imm16 y) {
    put16(p, slot::x, x);
    put16(p, slot::y, y);
}

void leave_state(uint32_t p) {
    put16(p, slot::state, 0x56);
    put8(p, slot::hit_class, 0);
}

void lower_priority(uint32_t p) { add8(p, slot::sprite_attr, -3); }

// The exit of the two carriers that hold the player at their stop, after its position.
void set_out_at_stop(uint32_t p) {
    leave_state(p);
    lower_priority(p);
    put16(p, slot::mode_word, 0);
    set_bits(p, slot::flags, 0x40);
    clear_bits(p, slot::flags, 0x80);
    put16(p, player_slot::anim_timer, 0);
    put16(p, player_slot::anim_frame, 0);
}

// The arrival of the two carriers that carry the player to a place: the carrier's release
// state with its count, and, when the effect 0x2CF0 has a slot, the player's state 0x44 with
// its input word, the sound 0x62 and the score (the score first when `score_first`).
void hand_over_at_arrival(M68kRegs& r, uint32_t p, Imm16 input, bool score_first) {
    uint32_t a0 = r.a[0];
    set_state(a0, 4);
    put16(a0, release_count, 0x40);
    put16(p, slot::state, 0x0B);
    if (spawn(r, 0x2CF0) == 0) return;
    put8(p, slot::hit_points, 0x20);
    put16(p, slot::state, 0x44);
    put16(p, player_slot::input_word, input);
    if (score_first) score_for_player(a0);
    t04ccca_steps::sound(r, 0x62);
    if (!score_first) score_for_player(a0);
}

// The exit of the two carriers that release the player on the move, at (x, y) (16.16) with
// speed +3.0 along x; `carried_marks` also takes off the marks of a carried player (flag 0x20
// set, 0x80 and the state bit 0x10 cleared).
void set_out_moving(uint32_t p, Imm32 x, Imm32 y, bool carried_marks) {
    leave_state(p);
    exit_position_whole(p, x, y);
    lower_priority(p);
    set_bits(p, slot::flags, 0x40);
    if (carried_marks) {
        set_bits(p, slot::flags, 0x20);
        clear_bits(p, slot::flags, 0x80);
    }
    put8(p, slot::heading, 0x40);
    put32(p, slot::vel_x, 0x00030000);
    put32(p, slot::vel_y, 0);
    put16(p, player_slot::anim_timer, 0);
    put16(p, player_slot::anim_frame, 0);
    if (carried_marks) clear_bits(p, player_slot::player_state_bits, 0x10);
}

} // namespace

// 0x050D28: object_050D1A's carrying state: carries the player down along y at x 1676; past the
// carrier's own y it hands the player to its state 0x44, plays a sound and scores
void object_050D1A_carry(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t p = player(a0);
    pin(p, slot::x, 0x68C);
    advance(a0, p, slot::y);
    uint16_t d = uint16_t(object_read16(a0, slot::y) - object_read16(p, slot::y));
    charge(12 + 12 + 4); // move.w $C(a0),d0; move.w $C(a1),d1; sub.w d1,d0
    if (bpl_s(int16_t(d) >= 0)) return cycle_charge_return();
    hand_over_at_arrival(r, p, 0x6D, false);
    cycle_charge_return();
}

// 0x050D8C: object_050D1A's release state: after 65 runs sets the player out at (1760, 893) with
// speed +3.0 along x and frees the carrier
void object_050D1A_release(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!release_due(a0)) return cycle_charge_return();
    set_out_moving(player(a0), 0x6E0u << 16, 0x37Du << 16, false);
    cycle_charge_return();
}

// 0x05122C: object_05121E's carrying state: carries the player along x at y 1462; 24 units left of
// camera_x it hands the player to its state 0x44 and scores; frees itself when the player is gone
void object_05121E_carry(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t p = player(a0);
    charge(8); // tst.w (a1)
    if (beq_s(object_read16(p, slot::handler_id) == 0)) {
        free_slot(a0);
        return cycle_charge_return();
    }
    pin(p, slot::y, 0x5B6);
    advance(a0, p, slot::x);
    uint16_t d = uint16_t(ram_read16(camera::camera_x) - 24 - object_read16(p, slot::x));
    charge(16 + 8 + 12 + 4); // move.w camera_x,d0; subi.w #24,d0; move.w 8(a1),d1; sub.w d1,d0
    if (bmi_s(int16_t(d) < 0)) return cycle_charge_return();
    hand_over_at_arrival(r, p, 0x10D, true);
    cycle_charge_return();
}

// 0x05129E: object_05121E's release state: after 65 runs sets the player out at (1312, 1524) with
// speed +3.0 along x and frees the carrier
void object_05121E_release(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!release_due(a0)) return cycle_charge_return();
    set_out_moving(player(a0), 0x520u << 16, 0x5F4u << 16, true);
    cycle_charge_return();
}

// 0x050F16: object_050F08's first state: carries the player down the column x 4749 to the stop at
// y 1116
void object_050F08_descend(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t p = player(a0);
    clear_bits(p, slot::flags, 0x40);
    pin(p, slot::x, 0x128D);
    advance(a0, p, slot::y);
    int16_t y = int16_t(get16(p, slot::y));
    charge(8); // cmpi.w #$45C,d0
    if (!ble_s(y <= 0x45C)) {
        put16(p, slot::y, 0x45C);
        set_state(a0, 4);
    }
    cycle_charge_return();
}

// 0x050F4C: object_050F08's state 4: at the stop, drops the player on while the big
// structure's signal is set, else holds it (state 0x0C) with a sound
void object_050F08_gate(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t p = player(a0);
    pin(p, slot::x, 0x128D);
    charge(16); // tst.w big_structure_signal
    if (!beq_s(ram_read16(flow::big_structure_signal) == 0)) {
        set_state(a0, 8);
        return cycle_charge_return();
    }
    put16(p, slot::state, 0x0B);
    set_state(a0, 0x0C);
    put16(a0, release_count, 0x40);
    t04ccca_steps::sound(r, 0x62);
    cycle_charge_return();
}

// 0x050F86: object_050F08's state 8: carries the player on down and lets it go at y 1136 with
// the carrier's step as its speed
void object_050F08_drop(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t p = player(a0);
    pin(p, slot::x, 0x128D);
    advance(a0, p, slot::y);
    uint16_t d = uint16_t(object_read16(p, slot::y) - 1136);
    charge(12 + 8); // move.w $C(a1),d0; subi.w #1136,d0
    if (bmi_s(int16_t(d) < 0)) return cycle_charge_return();
    free_slot(a0);
    set_bits(p, slot::flags, 0x40);
    object_write32(p, slot::vel_y, object_read32(a0, step));
    charge(28); // move.l $44(a0),$2C(a1)
    put16(p, slot::hit_cooldown, 0x800);
    cycle_charge_return();
}

// 0x050FBC: object_050F08's state 0x0C: holds the player at the stop; after 65 runs sets it out
// at (4840, 1128) with speed +3.0 along x and frees the carrier
void object_050F08_hold(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t p = player(a0);
    pin(p, slot::x, 0x128D);
    put16(p, slot::y, 0x45C);
    if (!release_due(a0)) return cycle_charge_return();
    exit_position(p, 0x12E8, 0x468);
    set_out_at_stop(p);
    put8(p, slot::heading, 0x40);
    put32(p, slot::vel_x, 0x00030000);
    put32(p, slot::vel_y, 0);
    cycle_charge_return();
}

// 0x051034: object_051026's carrying state: carries the player down the column x 4749 to y 1200,
// then hands it to its state 0x0B, moves the stage script to step 120 and scores
void object_051026_descend(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t p = player(a0);
    pin(p, slot::x, 0x128D);
    advance(a0, p, slot::y);
    Flags d = rt::cmp_w(object_read16(p, slot::y), 1200);
    charge(12 + 8); // move.w $C(a1),d0; subi.w #1200,d0
    if (bmi_s(d)) return cycle_charge_return(); // bmi.s
    put16(p, slot::y, 1200);
    put16(p, slot::state, 0x0B);
    put8(p, slot::hit_points, 0x20);
    set_state(a0, 4);
    put16(a0, release_count, 0x40);
    store_word(flow::stage_script_step, 120);
    t04ccca_steps::sound(r, 0x62);
    score_for_player(a0);
    cycle_charge_return();
}

// 0x05108E: object_051026's release state: holds the player at (4784, 1232); after 65 runs sets it
// out at (4794, 1250) with speed +3.0 along both axes and frees the carrier
void object_051026_release(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t p = player(a0);
    pin(p, slot::x, 0x12B0);
    put16(p, slot::y, 0x4D0);
    if (!release_due(a0)) return cycle_charge_return();
    exit_position(p, 0x12BA, 0x4E2);
    set_out_at_stop(p);
    put16(p, slot::step_xy, 0x0606);
    put8(p, slot::heading, 0x20);
    put32(p, slot::vel_x, 0x00030000);
    put32(p, slot::vel_y, 0x00030000);
    cycle_charge_return();
}

namespace {
constexpr uint32_t states_050D1A[] = {0x050D28, 0x050D8C};
constexpr M68kCallSet set_050D1A = {states_050D1A, 2};
constexpr uint32_t states_05121E[] = {0x05122C, 0x05129E};
constexpr M68kCallSet set_05121E = {states_05121E, 2};
constexpr uint32_t states_050F08[] = {0x050F16, 0x050F4C, 0x050F86, 0x050FBC};
constexpr M68kCallSet set_050F08 = {states_050F08, 4};
constexpr uint32_t states_051026[] = {0x051034, 0x05108E};
constexpr M68kCallSet set_051026 = {states_051026, 2};
} // namespace

// 0x050D1A: player carrier along y: runs the routine of its state table 0x050D12
void object_050D1A_update(M68kRegs& r) {
    dispatch(r, 0x050D12, set_050D1A);
    cycle_charge_return();
}
// 0x05121E: player carrier along x: runs the routine of its state table 0x051216
void object_05121E_update(M68kRegs& r) {
    dispatch(r, 0x051216, set_05121E);
    cycle_charge_return();
}
// 0x050F08: player carrier down to a stop that drops or holds the player: runs the routine of
// its state table 0x050EF8
void object_050F08_update(M68kRegs& r) {
    dispatch(r, 0x050EF8, set_050F08);
    cycle_charge_return();
}
// 0x051026: player carrier down to a stop further on: runs the routine of its state
// table 0x05101E
void object_051026_update(M68kRegs& r) {
    dispatch(r, 0x05101E, set_051026);
    cycle_charge_return();
}

M68K_ROUTINE(0x050D1A, object_050D1A_update);
M68K_ROUTINE(0x050D28, object_050D1A_carry);
M68K_ROUTINE(0x050D8C, object_050D1A_release);
M68K_ROUTINE(0x05121E, object_05121E_update);
M68K_ROUTINE(0x05122C, object_05121E_carry);
M68K_ROUTINE(0x05129E, object_05121E_release);
M68K_ROUTINE(0x050F08, object_050F08_update);
M68K_ROUTINE(0x050F16, object_050F08_descend);
M68K_ROUTINE(0x050F4C, object_050F08_gate);
M68K_ROUTINE(0x050F86, object_050F08_drop);
M68K_ROUTINE(0x050FBC, object_050F08_hold);
M68K_ROUTINE(0x051026, object_051026_update);
M68K_ROUTINE(0x051034, object_051026_descend);
M68K_ROUTINE(0x05108E, object_051026_release);
