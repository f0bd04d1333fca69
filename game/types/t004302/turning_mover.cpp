// The turning mover 0x068AF8: a sliding kind that moves out from its start point, plays its
// animations and restarts there (or frees itself when started from state 0), and an orbiting
// kind that flies a 2:1 figure around its start point. One animation releases children frame
// by frame and is the only phase in which a hit ends the object.
#include <utility>

#include "game/types/t027cac/t027cac.h"
#include "game/types/t004302/homing_local.h"
#include "game/types/t004302/local.h"

namespace t004302_steps {

namespace {

constexpr uint32_t table = 0x068B2A; // ROM longs by state
constexpr uint32_t slide_list = 0x068D90;
constexpr uint32_t fire_list = 0x068E9C;
constexpr uint32_t action_table = 0x068E14; // ROM longs by frame index

constexpr uint32_t timer = 0x30;      // byte; the whole word before the restart
constexpr uint32_t y_phase = 0x34;    // byte
constexpr uint32_t orbit_word = 0x36; // word
constexpr uint32_t hit_delay = 0x4C;  // byte
constexpr uint32_t anim_word = 0x4E;  // word: timer and index of animate_object
constexpr uint32_t start_state = 0x52; // word

const uint32_t addresses[] = {0x068B28, 0x068BAA, 0x068BCC, 0x068BEE, 0x068C10,
                              0x068C32, 0x068C5C, 0x068CA0, 0x068CE4, 0x068D0E, 0x068D9A,
                              0x068DD2, 0x068F06, 0x068F36, 0x068F4A, 0x068F76, 0x068F8C};
const M68kCallSet state_set = {addresses, 17};

// d: the distance between x and the start x, whole words.
uint16_t start_distance(uint32_t a0) {
    uint16_t d = uint16_t(object_read16(a0, slot::x) - object_read16(a0, slot::target_x));
    charge(12 + 12); // move.w 8(a0),d0; sub.w $38(a0),d0
    return magnitude(d);
}

void start(uint32_t a0, Imm32 vel, Imm16 next) {
    object_write16(a0, start_state, object_read16(a0, slot::state));
    charge(20); // move.w $20(a0),$52(a0)
    object_write32(a0, slot::target_x, object_read32(a0, slot::x));
    object_write32(a0, slot::target_y, object_read32(a0, slot::y));
    charge(28 + 28); // move.l 8(a0),$38(a0); move.l $C(a0),$3C(a0)
    put32(a0, slot::vel_x, vel);
    set_state(a0, next);
    cycle_charge_return();
}

void slide(uint32_t a0, Imm16 limit, bool priority) {
    call(turning_mover_animate, a0);
    uint16_t d = start_distance(a0);
    if (priority) {
        set_bits(a0, slot::sprite_attr, 0x40);
        charge(8); // cmpi.w #16,d0
        if (!bcs_s(d < 16)) clear_bits(a0, slot::sprite_attr, 0x40);
    }
    charge(8); // cmpi.w #limit,d0
    if (!bcs_s(d < limit.value)) {
        put32(a0, slot::vel_x, 0);
        put16(a0, anim_word, 0);
        next_state(a0);
    }
    cycle_charge_return();
}

// One pass of an animation; at its end the flash cleared and the closing code.
enum class PlayEnd { restart_animation, pause_15, back_12 };
void play(uint32_t a0, uint32_t list, Imm16 code, PlayEnd end) {
    if (!bne_s(animate(a0, list, 7))) {
        put16(a0, slot::flash_code, 0);
        put16(a0, slot::sprite_code, code);
        if (end == PlayEnd::pause_15) put8(a0, timer, 0x0F);
        else put16(a0, anim_word, 0);
        if (end == PlayEnd::back_12) next_state(a0, -12);
        else next_state(a0, 4);
    }
    cycle_charge_return();
}

} // namespace

void turning_mover_animate(uint32_t a0) {
    animate(a0, slide_list, 7);
    cycle_charge_return();
}

// 0x068BAA: keeps its state and start, moves right at one pixel a frame, state 0x30
void turning_mover_start_068BAA(uint32_t a0) { start(a0, 0x00010000u, 0x30); }
// 0x068BCC: keeps its state and start, moves left at one pixel a frame, state 0x40
void turning_mover_start_068BCC(uint32_t a0) { start(a0, 0xFFFF0000u, 0x40); }
// 0x068BEE: keeps its state and start, moves right at one pixel a frame, state 0x50
void turning_mover_start_068BEE(uint32_t a0) { start(a0, 0x00010000u, 0x50); }
// 0x068C10: keeps its state and start, moves left at one pixel a frame, state 0x60
void turning_mover_start_068C10(uint32_t a0) { start(a0, 0xFFFF0000u, 0x60); }
// 0x068C32: animates while sliding; 64 pixels from its start it stops and goes on to the next state
void turning_mover_slide_out(uint32_t a0) { slide(a0, 64, false); }
// 0x068C5C, 0x068CA0: animates while sliding, drawn in front for its first 16 pixels; 56 pixels
// from its start it stops and goes on to the next state
void turning_mover_slide_near(uint32_t a0) { slide(a0, 56, true); }

// 0x068CE4: frees itself while withdrawing; else orbits round its place from here (state 0x10)
void turning_mover_start_orbit(uint32_t a0) {
    if (homing_withdrawing()) {
        free_slot(a0);
        cycle_charge_return();
        return;
    }
    object_write32(a0, slot::target_x, object_read32(a0, slot::x));
    object_write32(a0, slot::target_y, object_read32(a0, slot::y));
    charge(28 + 28); // move.l 8(a0),$38(a0); move.l $C(a0),$3C(a0)
    put16(a0, orbit_word, 0x40);
    put16(a0, timer, 0x1F00);
    set_state(a0, 0x10);
    cycle_charge_return();
}

void turning_mover_orbit_step(uint32_t a0) {
    add8(a0, slot::heading, 2);
    Velocity vx = velocity(from_field(a0, slot::heading), 0xA0);
    object_write32(a0, slot::x, object_read32(a0, slot::target_x) + vx.x);
    charge(16 + 8 + 16); // move.l $38(a0),d0; add.l d2,d0; move.l d0,8(a0)
    add8(a0, y_phase, 1);
    Velocity vy = velocity(from_field(a0, y_phase), 0x98);
    object_write32(a0, slot::y, object_read32(a0, slot::target_y) + vy.y);
    charge(16 + 8 + 16); // move.l $3C(a0),d0; add.l d3,d0; move.l d0,$C(a0)
    cycle_charge_return();
}

void turning_mover_orbit_timer(uint32_t a0) {
    if (homing_withdrawing()) return cycle_charge_return();
    if (count_wrapped8(a0, timer)) {
        put8_reg(a0, timer, uint8_t((random() & 0x1F) | 0x20));
        charge(8 + 8); // andi.b #$1F,d0; ori.b #$20,d0
        stop(a0);
        put16(a0, anim_word, 0);
        next_state(a0);
    }
    cycle_charge_return();
}

// 0x068D0E: the orbit: animates, steps round the orbit and counts the orbit time
void turning_mover_orbit(uint32_t a0) {
    call(turning_mover_animate, a0);
    call(turning_mover_orbit_step, a0);
    call(turning_mover_orbit_timer, a0);
    cycle_charge_return();
}

void turning_mover_fire_animation(uint32_t a0) {
    if (!bne_s(animate(a0, fire_list, 3))) {
        put16(a0, slot::flash_code, 0);
        put16(a0, slot::sprite_code, 0x0CC4);
        put16(a0, anim_word, 0);
        next_state(a0);
        return cycle_charge_return();
    }
    if (bne_s(get8(a0, anim_word) != 0)) return cycle_charge_return();
    uint32_t i = 2u * (object_read8(a0, slot::anim_index) & 0xFE);
    charge(12 + 8 + 4); // move.b $4F(a0),d0; andi.w #$FE,d0; add.w d0,d0
    charge(12 + 18); // lea action_table,a1; movea.l (a1,d0.w),a1
    uint32_t action = data32(action_table + i);
    charge_jsr_ind(); // jsr (a1)
    // the actions at 0x068E66, 0x068E70 and 0x068E7A each spawn their record
    if (action == 0x068E66) spawn_untested(a0, 0x37E0);
    else if (action == 0x068E70) spawn_untested(a0, 0x37D0);
    else if (action == 0x068E7A) spawn_untested(a0, 0x37C0);
    cycle_charge_return(); // the action's return
    cycle_charge_return();
}

void turning_mover_check_hit(uint32_t a0) {
    if (count_wrapped8(a0, hit_delay)) {
        put8(a0, hit_delay, 0);
        if (hitter(a0) != 0) {
            put8(a0, hit_delay, 3);
            pay(a0);
            put16(a0, anim_word, 0);
            set_state(a0, 0x20);
            spawn_untested(a0, 0x2460);
        }
    }
    cycle_charge_return();
}

// 0x068DD2: the fire animation, then the hit check
void turning_mover_fire_and_hit(uint32_t a0) {
    call(turning_mover_fire_animation, a0);
    call(turning_mover_check_hit, a0);
    cycle_charge_return();
}

// 0x068D9A: plays the list 0x068DC4; at its end sprite 0x0CC8 and state + 4
void turning_mover_play_068D9A(uint32_t a0) {
    play(a0, 0x068DC4, 0x0CC8, PlayEnd::restart_animation);
}
// 0x068F06: plays the list 0x068F2C; at its end sprite 0x0CDB, a pause of 15 and state + 4
void turning_mover_play_068F06(uint32_t a0) { play(a0, 0x068F2C, 0x0CDB, PlayEnd::pause_15); }
// 0x068F8C: plays the list 0x068FB8; at its end sprite 0x0CDC and state - 12
void turning_mover_play_068F8C(uint32_t a0) { play(a0, 0x068FB8, 0x0CDC, PlayEnd::back_12); }

// 0x068F36: when its timer runs out, 7 more frames and the next state
void turning_mover_pause(uint32_t a0) {
    if (count_wrapped8(a0, timer)) {
        put8(a0, timer, 7);
        next_state(a0);
    }
    cycle_charge_return();
}

// 0x068F4A: when its timer runs out, no sprite and the next state
void turning_mover_vanish(uint32_t a0) {
    if (count_wrapped8(a0, timer)) {
        put16(a0, slot::flash_code, 0);
        put16(a0, slot::sprite_code, 0);
        next_state(a0);
        put16_reg(a0, timer, uint16_t(random() & 0x1F));
        charge(8); // andi.w #$1F,d0
        if (beq_s(get16(a0, start_state) == 0)) free_slot(a0);
    }
    cycle_charge_return();
}

// 0x068F76: when its timer runs out, back to its first state at its start x
void turning_mover_restart(uint32_t a0) {
    if (count_wrapped(a0, timer)) {
        copy16(a0, slot::state, a0, start_state); // move.w $52(a0),$20(a0)
        object_write16(a0, slot::x, object_read16(a0, slot::target_x));
        charge(20); // move.w $38(a0),8(a0)
    }
    cycle_charge_return();
}

} // namespace t004302_steps

M68K_ROUTINE(0x068BAA, t004302_steps::turning_mover_start_068BAA);
M68K_ROUTINE(0x068BCC, t004302_steps::turning_mover_start_068BCC);
M68K_ROUTINE(0x068BEE, t004302_steps::turning_mover_start_068BEE);
M68K_ROUTINE(0x068C10, t004302_steps::turning_mover_start_068C10);
M68K_ROUTINE(0x068C32, t004302_steps::turning_mover_slide_out);
M68K_ROUTINE(0x068C5C, t004302_steps::turning_mover_slide_near);
M68K_ROUTINE(0x068CA0, t004302_steps::turning_mover_slide_near);
M68K_ROUTINE(0x068CE4, t004302_steps::turning_mover_start_orbit);
M68K_ROUTINE(0x068D0E, t004302_steps::turning_mover_orbit);
M68K_ROUTINE(0x068D9A, t004302_steps::turning_mover_play_068D9A);
M68K_ROUTINE(0x068DD2, t004302_steps::turning_mover_fire_and_hit);
M68K_ROUTINE(0x068F06, t004302_steps::turning_mover_play_068F06);
M68K_ROUTINE(0x068F36, t004302_steps::turning_mover_pause);
M68K_ROUTINE(0x068F4A, t004302_steps::turning_mover_vanish);
M68K_ROUTINE(0x068F76, t004302_steps::turning_mover_restart);
M68K_ROUTINE(0x068F8C, t004302_steps::turning_mover_play_068F8C);

// 0x068AF8: handler of the turning mover: runs the routine of its state, keys its draw from y and
// frees it 160 pixels or more off the view centre
void object_068AF8_update(uint32_t a0) {
    using namespace t004302_steps;
    dispatch(a0, table, state_set);
    key_from_y(a0);
    uint16_t d = uint16_t(ram_read16(camera::view_centre_x) - object_read16(a0, slot::x));
    charge(16 + 12); // move.w view_centre_x,d0; sub.w 8(a0),d0
    d = magnitude(d);
    charge(8); // cmpi.w #160,d0
    if (!bcs_s(d < 160)) free_slot(a0);
    cycle_charge_return();
}
M68K_ROUTINE(0x068AF8, object_068AF8_update);
