// The layer boss controller's states: the entrance (wait for the end of the stage script, take
// layer 2 over, move in to the view centre, start the parts) and the movement patterns that
// choose steps by the limits reached, the step's age and timers.
#include <utility>

#include "game/routine.h"
#include "game/flow/flow.h"
#include "game/playfield/playfield.h"
#include "game/types/t032e7c/local.h"

using namespace rt;
using namespace t032e7c_steps;

namespace {

constexpr uint32_t entrance_timer = 0x4E; // word
constexpr uint32_t pattern_d_timer = 0x02; // word
constexpr uint16_t time_out_frames = 192;

// move.w #s,$20(a0).
void set_state(uint32_t a0, Imm16 s) { put16(a0, slot::state, s); }

// moveq #n,d0; bsr load_scene_step_pointers.
void load_step(M68kRegs& r, Imm16 n) {
    r.d[0] = uint32_t(int8_t(n.value));
    charge(4); // moveq #n,d0
    charge_bsr_w();
    load_scene_step_pointers(r.d[0]);
}

// move.w $08(a0),d0; sub.w view_centre_x,d0: the x word's signed distance from the centre.
int16_t from_centre(M68kRegs& r) {
    uint16_t d = uint16_t(object_read16(r.a[0], slot::x) - ram_read16(camera::view_centre_x));
    r.d[0] = set_low_word(r.d[0], d);
    charge(12 + 16); // move.w $08(a0),d0; sub.w view_centre_x,d0
    return int16_t(d);
}

// bclr #n,layer_boss_bound_hits; bne.s: test and clear one limit bit.
bool take_limit(Imm8 bit) {
    const uint32_t n = bit.value & 7u;
    uint8_t v = ram_read8(layer_boss_bound_hits);
    ram_write8(layer_boss_bound_hits, uint8_t(v & ~(1u << n)));
    charge(24); // bclr #n,layer_boss_bound_hits
    return !beq_s(((v >> n) & 1) == 0);
}

// btst #n,layer_boss_bound_hits; beq.s: test only.
bool see_limit(Imm8 bit) {
    charge(20); // btst #n,layer_boss_bound_hits
    return !beq_s(((ram_read8(layer_boss_bound_hits) >> (bit.value & 7u)) & 1) == 0);
}

// cmpi.w #192,layer_boss_step_frames; bcc.s.
bool timed_out() {
    charge(20); // cmpi.w #192,layer_boss_step_frames
    return bcc_s(ram_read16(layer_boss_step_frames) >= time_out_frames);
}

// 0x032FB0: waits for the end of the stage script, then fixes the movement box.
void layer_boss_wait_script_end(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(16); // tst.b script_end_flag; beq.s
    if (beq_s(ram_read8(flow::script_end_flag) == 0)) return cycle_charge_return();
    store_word(core::vblank_oneshot_request, 8);
    uint16_t cx = ram_read16(camera::view_centre_x);
    ram_write16(layer_boss_max_x, uint16_t(cx + 112));
    ram_write16(layer_boss_min_x, uint16_t(cx - 112));
    // move.w view_centre_x,d0; addi.w #112,d0; move.w d0,layer_boss_max_x;
    // move.w view_centre_x,d0; subi.w #112,d0; move.w d0,layer_boss_min_x
    charge(16 + 8 + 16 + 16 + 8 + 16);
    uint16_t cy = ram_read16(camera::camera_y);
    ram_write16(layer_boss_min_y, uint16_t(cy + 224));
    ram_write16(layer_boss_max_y, uint16_t(cy + 336));
    // move.w camera_y,d0; addi.w #224,d0; move.w d0,layer_boss_min_y; move.w camera_y,d0;
    // addi.w #336,d0; move.w d0,layer_boss_max_y
    charge(16 + 8 + 16 + 16 + 8 + 16);
    put16(a0, entrance_timer, 48);
    set_state(a0, 8);
    cycle_charge_return();
}

// 0x033002: 49 frames, then the vertical blank's job 8.
void layer_boss_show_picture(M68kRegs& r) {
    if (!count_below_zero(r.a[0], entrance_timer)) return cycle_charge_return();
    store_word(core::vblank_scroll_job, 8);
    set_state(r.a[0], 12);
    cycle_charge_return();
}

// 0x033018: layer 2 leaves the camera and scrolls from the boss's own values.
void layer_boss_start_layer_scroll(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    store_byte(core::layer2_follows_camera, 0);
    store_word(core::job_scroll_2_x, 384);
    store_word(layer_boss_scroll_x, 384);
    uint16_t y0 = uint16_t(ram_read16(camera::camera_y) - 1680);
    r.d[0] = set_low_word(r.d[0], y0);
    ram_write16(core::job_scroll_2_y, y0);
    ram_write16(layer_boss_scroll_y, y0);
    // move.w camera_y,d0; subi.w #1680,d0; move.w d0,job_scroll_2_y; move.w d0,layer_boss_scroll_y
    charge(16 + 8 + 16 + 16);
    store_word(core::vblank_scroll_job, 4);
    store_word(layer_boss_scroll_x + 2, 0);
    store_word(layer_boss_scroll_y + 2, 0);
    set_state(a0, 16);
    put16(a0, entrance_timer, 128);
    cycle_charge_return();
}

// 0x033066: 129 frames, then step 10.
void layer_boss_wait_then_approach(M68kRegs& r) {
    if (!count_below_zero(r.a[0], entrance_timer)) return cycle_charge_return();
    load_step(r, 10);
    set_state(r.a[0], 20);
    cycle_charge_return();
}

// 0x03307A: ends the step once the body is at or left of the view centre.
void layer_boss_wait_centre(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t x = object_read16(a0, slot::x);
    charge(12 + 16); // move.w $08(a0),d0; cmp.w view_centre_x,d0; bgt.s
    if (bgt_s(rt::gt_w(x, ram_read16(camera::view_centre_x)))) {
        return cycle_charge_return();
    }
    store_word(layer_boss_step_index, 0);
    store_word(layer_boss_step_phase, 12);
    put16(a0, entrance_timer, 32);
    set_state(a0, 24);
    cycle_charge_return();
}

// 0x0330A2: 32 frames, then the side parts and the hit part start.
void layer_boss_start_parts(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_to_zero(a0, entrance_timer)) return cycle_charge_return();
    for (uint32_t part : {layer_boss_side_1, layer_boss_side_2, layer_boss_hit_part}) {
        put16(held(part), slot::state, 12); // movea.l part,a1; move.w #12,$20(a1)
    }
    store_word(layer_boss_pattern_timer, 640);
    set_state(a0, 28);
    cycle_charge_return();
}

// 0x0330DC: step 4 left of the centre, else step 12.
void layer_boss_pick_centre_step(M68kRegs& r) {
    int16_t d = from_centre(r);
    if (!bge_s(d >= 0)) { // bge.s
        load_step(r, 4);
        charge_bra(); // bra.s past step 12 to the state
    } else {
        load_step(r, 12);
    }
    set_state(r.a[0], 32);
    cycle_charge_return();
}

// 0x033100: rests once the step has ended.
void layer_boss_rest(M68kRegs& r) {
    charge(16); // tst.w layer_boss_step_phase; bne.s
    if (bne_s(ram_read16(layer_boss_step_phase) != 0)) return cycle_charge_return();
    if (!ram_count_below_zero(layer_boss_rest_timer)) return cycle_charge_return();
    set_state(r.a[0], 28);
    cycle_charge_return();
}

// Starts of the patterns A and C: right of (or at) the centre the first pair, else the second.
template <uint16_t RightState, uint16_t RightStep, uint16_t LeftState, uint16_t LeftStep,
          bool LongRest>
void layer_boss_start_sweep(M68kRegs& r) {
    if (LongRest) store_word(layer_boss_rest_timer, 0x7FFF);
    int16_t d = from_centre(r);
    if (!bmi_s(d < 0)) { // bmi.s
        set_state(r.a[0], RightState);
        load_step(r, RightStep);
    } else {
        set_state(r.a[0], LeftState);
        load_step(r, LeftStep);
    }
    cycle_charge_return();
}

// The sweeps of the patterns A and C: the time-out or the first limit end the pattern; the
// second limit loads the next step.
template <uint16_t EndState, uint8_t TurnBit, uint16_t TurnState, uint16_t TurnStep>
void layer_boss_sweep(M68kRegs& r) {
    if (timed_out() || take_limit(0)) {
        set_state(r.a[0], EndState);
        return cycle_charge_return();
    }
    if (take_limit(TurnBit)) {
        set_state(r.a[0], TurnState);
        load_step(r, TurnStep);
    }
    cycle_charge_return();
}

// The sweeps of pattern B: the time-out or the max_y limit return to the centre pattern with
// no rest and a fresh pattern timer.
template <uint8_t TurnBit, uint16_t TurnState, uint16_t TurnStep>
void layer_boss_sweep_b(M68kRegs& r) {
    if (timed_out() || take_limit(1)) {
        store_word(layer_boss_rest_timer, 0);
        set_state(r.a[0], 28);
        store_word(layer_boss_pattern_timer, 640);
        return cycle_charge_return();
    }
    if (take_limit(TurnBit)) {
        set_state(r.a[0], TurnState);
        load_step(r, TurnStep);
    }
    cycle_charge_return();
}

// 0x0332DC: pattern D, 193 frames of steps 4 and 12.
void layer_boss_start_sweep_d(M68kRegs& r) {
    put16(r.a[0], pattern_d_timer, 192);
    int16_t d = from_centre(r);
    if (!bge_s(d >= 0)) { // bge.s
        set_state(r.a[0], 76);
        load_step(r, 4);
    } else {
        set_state(r.a[0], 80);
        load_step(r, 12);
    }
    cycle_charge_return();
}

template <uint8_t TurnBit, uint16_t TurnState, uint16_t TurnStep>
void layer_boss_sweep_d(M68kRegs& r) {
    if (count_below_zero(r.a[0], pattern_d_timer)) {
        set_state(r.a[0], 48);
        return cycle_charge_return();
    }
    if (see_limit(TurnBit)) {
        set_state(r.a[0], TurnState);
        load_step(r, TurnStep);
    }
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x032FB0, layer_boss_wait_script_end);
M68K_ROUTINE(0x033002, layer_boss_show_picture);
M68K_ROUTINE(0x033018, layer_boss_start_layer_scroll);
M68K_ROUTINE(0x033066, layer_boss_wait_then_approach);
M68K_ROUTINE(0x03307A, layer_boss_wait_centre);
M68K_ROUTINE(0x0330A2, layer_boss_start_parts);
M68K_ROUTINE(0x0330DC, layer_boss_pick_centre_step);
M68K_ROUTINE(0x033100, layer_boss_rest);
M68K_ROUTINE(0x033118, (layer_boss_start_sweep<44, 10, 40, 6, true>));
M68K_ROUTINE(0x033144, (layer_boss_sweep<48, 3, 44, 10>));
M68K_ROUTINE(0x033176, (layer_boss_sweep<48, 2, 40, 6>));
M68K_ROUTINE(0x0331A8, (layer_boss_start_sweep<56, 14, 52, 2, false>));
M68K_ROUTINE(0x0331CC, (layer_boss_sweep_b<3, 56, 14>));
M68K_ROUTINE(0x03320C, (layer_boss_sweep_b<2, 52, 2>));
M68K_ROUTINE(0x03324C, (layer_boss_start_sweep<64, 10, 68, 6, true>));
M68K_ROUTINE(0x033278, (layer_boss_sweep<72, 3, 68, 10>));
M68K_ROUTINE(0x0332AA, (layer_boss_sweep<72, 2, 64, 6>));
M68K_ROUTINE(0x0332DC, layer_boss_start_sweep_d);
M68K_ROUTINE(0x033306, (layer_boss_sweep_d<3, 80, 12>));
M68K_ROUTINE(0x03332C, (layer_boss_sweep_d<2, 76, 4>));
