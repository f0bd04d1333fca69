// The object types of the player block: the player's shots, the debris and impacts they turn
// into, short sprite effects, and two types that follow a linked player slot. The movement
// passes move them and probe the grid for them; the handlers animate, age and end them.
#include <iterator>

#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/players/players.h"
#include "game/routine.h"

using namespace rt;

namespace {

constexpr uint32_t probe_byte = slot::mode_word + 1; // +0x1F

// ROM tables of the types.
constexpr uint32_t attached_sprite_codes = 0x00D28E; // 8 words by the link's frame AND 7
constexpr uint32_t follower_states = 0x00D2C4;       // longs by state
constexpr uint32_t follower_velocities = 0x00D2CC;   // (vel_x, vel_y) by byte offset
constexpr uint32_t fade_states = 0x00D40E;           // longs by state
constexpr uint32_t debris_a_states = 0x00D4B2;       // longs by state
constexpr uint32_t flash_codes = 0x00D5D4;           // words by index 2-0x20

constexpr uint32_t follower_routines[] = {0x00D31E, 0x00D33A};
const M68kCallSet follower_state_set{follower_routines, std::size(follower_routines)};
constexpr uint32_t fade_routines[] = {0x00D424, 0x00D44A};
const M68kCallSet fade_state_set{fade_routines, std::size(fade_routines)};
constexpr uint32_t debris_a_routines[] = {0x00D4E0, 0x00D50E};
const M68kCallSet debris_a_state_set{debris_a_routines, std::size(debris_a_routines)};

// move.w $20(a0),d0; lea table,a1; movea.l 0(a1,d0.w),a1; jsr (a1): the state routine of the
// type's table, or nothing for an address outside the set.
void run_state(const M68kCallSet& set, uint32_t table, uint32_t a0) {
    uint16_t state = read16(a0 + slot::state);
    uint32_t routine = read32(table + sign_extend16(state));
    // move.w $20(a0),d0; lea table,a1; movea.l 0(a1,d0.w),a1; jsr (a1)
    charge(12 + 12 + 18 + 16);
    M68kRegs regs{};
    regs.a[object_register] = a0;
    if (!m68k_call_known(set, routine & 0xFFFFFF, regs)) cycle_charge_return();
}

void free_slot(uint32_t a0) {
    write16(a0 + slot::handler_id, 0);
    charge(12); // clr.w (a0)
}

// bchg #6,$24(a0): the movement pass probes the grid in every second call.
void toggle_probe(uint32_t a0) {
    write8(a0 + slot::flags, uint8_t(read8(a0 + slot::flags) ^ 0x40));
    charge(20); // bchg #6,$24(a0)
}

// Word +0x30 minus 1; true when it went below 0, after which it is reloaded.
bool frame_timer_ran_out(uint32_t a0, Imm16 reload) {
    int16_t t = int16_t(read16(a0 + shot_slot::frame_timer) - 1);
    write16(a0 + shot_slot::frame_timer, uint16_t(t));
    charge(16); // subq.w #1,$30(a0)
    if (bpl_s(t >= 0)) return false;
    write16(a0 + shot_slot::frame_timer, reload.value);
    charge(16); // move.w #reload,$30(a0)
    return true;
}

uint16_t next_sprite_code(uint32_t a0) {
    uint16_t code = uint16_t(read16(a0 + slot::sprite_code) + 1);
    write16(a0 + slot::sprite_code, code);
    charge(16 + 12); // addq.w #1,$26(a0); move.w $26(a0),d0
    return code;
}

void add_acceleration(uint32_t a0) {
    write32(a0 + slot::vel_x, read32(a0 + slot::vel_x) + read32(a0 + shot_slot::accel_x));
    write32(a0 + slot::vel_y, read32(a0 + slot::vel_y) + read32(a0 + shot_slot::accel_y));
    charge(2 * (16 + 24)); // move.l $38(a0),d0; add.l d0,$28(a0)
}

void draw_key_y_minus_32(uint32_t a0) {
    uint32_t d6 = 0, d7 = 0, x = 0;
    charge_jsr_abs_l();
    set_draw_key_from_y_minus_32(d6, d7, a0, x);
}

void draw_key_max(uint32_t a0) {
    uint32_t d7 = 0;
    charge_jsr_abs_l();
    set_draw_key_max(d7, a0);
}

void call_step(void (*step)(uint32_t), uint32_t a0) {
    charge_bsr_w();
    step(a0);
}


} // namespace

M68K_ROUTINE(0x00D31E, follower_launch_step);
M68K_ROUTINE(0x00D33A, object_00D30C_wait_step);
M68K_ROUTINE(0x00D44A, object_00D416_fade_step);

// 0x00D29E: a sprite that follows its linked slot: its code from the link's animation
// frame; freed when the link reaches state 0x12
void attached_sprite_update(uint32_t a0) {
    uint32_t link = read32(a0 + shot_slot::link);
    charge(16); // movea.l $30(a0),a1
    uint16_t frame = uint16_t(object_read16(link, player_slot::anim_frame) & 7);
    charge(12 + 8 + 4); // move.w $32(a1),d0; andi.w #7,d0; add.w d0,d0
    write16(a0 + slot::sprite_code, read16(attached_sprite_codes + 2 * frame));
    charge(12 + 22); // lea attached_sprite_codes,a2; move.w 0(a2,d0.w),$26(a0)
    uint16_t state = object_read16(link, slot::state);
    charge(16); // cmpi.w #$12,$20(a1)
    if (!bne_s(state != 0x12)) free_slot(a0);
    draw_key_max(a0);
    cycle_charge_return();
}
M68K_ROUTINE(0x00D29E, attached_sprite_update);

// 0x00D30C: a follower: launched once with a velocity from ROM, then waits and is
// freed when its linked slot reaches state 51
void object_00D30C_update(uint32_t a0) {
    run_state(follower_state_set, follower_states, a0);
    draw_key_max(a0);
    cycle_charge_return();
}
M68K_ROUTINE(0x00D30C, object_00D30C_update);

// 0x00D31E: the follower's velocity from ROM by its index, then state 4
void follower_launch_step(uint32_t a0) {
    uint16_t i = read16(a0 + shot_slot::velocity_index);
    uint32_t entry = follower_velocities + sign_extend16(i);
    charge(12 + 12); // move.w $34(a0),d0; lea follower_velocities,a1
    write32(a0 + slot::vel_x, read32(entry));
    write32(a0 + slot::vel_y, read32(entry + 4));
    charge(30 + 30); // move.l 0(a1,d0.w),$28(a0); move.l 4(a1,d0.w),$2C(a0)
    write16(a0 + slot::state, 4);
    charge(16); // move.w #4,$20(a0)
    cycle_charge_return();
}

// 0x00D33A: frees the follower when its linked slot reaches state 51
void object_00D30C_wait_step(uint32_t a0) {
    uint32_t link = read32(a0 + shot_slot::link);
    uint16_t state = object_read16(link, slot::state);
    charge(16 + 12 + 8); // movea.l $30(a0),a1; move.w $20(a1),d0; subi.w #51,d0
    if (!bmi_s(int16_t(uint16_t(state - 51)) < 0)) free_slot(a0);
    cycle_charge_return();
}

// 0x00D34A: a shot animating through codes 12-14 every third call, ended by its
// lifetime
void object_00D34A_update(uint32_t a0) {
    if (frame_timer_ran_out(a0, 2)) {
        uint16_t code = next_sprite_code(a0);
        charge(8); // subi.w #15,d0
        if (!bmi_s(int16_t(uint16_t(code - 15)) < 0)) {
            write16(a0 + slot::sprite_code, 12);
            charge(16); // move.w #12,$26(a0)
        }
    }
    call_step(shot_lifetime_step, a0);
    draw_key_y_minus_32(a0);
    cycle_charge_return();
}
M68K_ROUTINE(0x00D34A, object_00D34A_update);

// 0x00D370: a shot probing the grid every second call, ended by its lifetime or an
// impact
void object_00D370_update(uint32_t a0) {
    toggle_probe(a0);
    call_step(shot_lifetime_step, a0);
    call_step(shot_impact_check, a0);
    draw_key_y_minus_32(a0);
    cycle_charge_return();
}
M68K_ROUTINE(0x00D370, object_00D370_update);

// 0x00D382: accelerated debris that flickers; its lifetime running out, a wall or a
// hit partner turns it into handler id 0x1FC
void debris_b_update(uint32_t a0) {
    toggle_probe(a0);
    write8(a0 + slot::sprite_code + 1, uint8_t(read8(a0 + slot::sprite_code + 1) ^ 1));
    charge(20); // bchg #0,$27(a0)
    add_acceleration(a0);
    int16_t left = int16_t(read16(a0 + shot_slot::lifetime) - 1);
    write16(a0 + shot_slot::lifetime, uint16_t(left));
    charge(16); // subq.w #1,$46(a0)
    bool burst = bmi_s(left < 0);
    if (!burst) {
        uint8_t cell = read8(a0 + probe_byte);
        charge(12); // tst.b $1F(a0)
        burst = bne_s(cell != 0);
    }
    if (!burst) {
        uint32_t partner = read32(a0 + slot::hit_partner);
        charge(16); // move.l $18(a0),d0
        if (!beq_s(partner == 0)) {
            uint8_t k = object_read8(partner, slot::hit_class);
            charge(4 + 12); // movea.l d0,a1; move.b 6(a1),d0
            if (!bmi_s(rt::tst_b(k))) { // bmi.s
                charge(8); // cmpi.b #$13,d0
                burst = !beq_s(k == 0x13);
            }
        }
    }
    if (burst) {
        write16(a0 + slot::handler_id, 0x1FC);
        write16(a0 + slot::sprite_code, 0x218);
        charge(12 + 16); // move.w #$1FC,(a0); move.w #$218,$26(a0)
        write8(a0 + slot::hit_points, 1);
        charge(16); // move.b #1,$11(a0)
        write32(a0 + slot::vel_x, 0);
        write32(a0 + slot::vel_y, 0);
        write32(a0 + shot_slot::link, 0);
        charge(24 + 24 + 24); // clr.l $28(a0); clr.l $2C(a0); clr.l $30(a0)
    }
    draw_key_y_minus_32(a0);
    cycle_charge_return();
}
M68K_ROUTINE(0x00D382, debris_b_update);

// 0x00D3DE: a shot animating up to code 103, then looping 101-103, ended by its
// lifetime or an impact
void object_00D3DE_update(uint32_t a0) {
    toggle_probe(a0);
    if (frame_timer_ran_out(a0, 1)) {
        uint16_t code = next_sprite_code(a0);
        charge(8); // cmpi.w #103,d0
        if (!ble_s(rt::le_w(code, 103))) {
            write16(a0 + slot::sprite_code, 101);
            charge(16); // move.w #101,$26(a0)
        }
    }
    call_step(shot_lifetime_step, a0);
    call_step(shot_impact_check, a0);
    draw_key_y_minus_32(a0);
    cycle_charge_return();
}
M68K_ROUTINE(0x00D3DE, object_00D3DE_update);

// 0x00D416: a fading effect run through its state table: slowed over cells, freed
// at code 0x390
void object_00D416_update(uint32_t a0) {
    run_state(fade_state_set, fade_states, a0);
    cycle_charge_return();
}
M68K_ROUTINE(0x00D416, object_00D416_update);

// 0x00D44A: slows over non-empty cells and steps the fade; freed at code 0x390
void object_00D416_fade_step(uint32_t a0) {
    uint32_t partner = read32(a0 + slot::hit_partner);
    charge(16); // tst.l $18(a0)
    if (!beq_s(partner == 0)) {
        write8(a0 + slot::hit_points, 1);
        charge(16); // move.b #1,$11(a0)
    }
    uint8_t cell = read8(a0 + probe_byte);
    charge(12); // tst.b $1F(a0)
    if (!beq_s(cell == 0)) {
        for (uint32_t field : {slot::vel_x, slot::vel_y}) {
            int32_t v = int32_t(read32(a0 + field));
            write32(a0 + field, uint32_t(v - (v >> 4)));
            // move.l field(a0),d0; move.l d0,d1; asr.l #4,d1; sub.l d1,field(a0)
            charge(16 + 4 + 16 + 24);
        }
    }
    if (frame_timer_ran_out(a0, 2)) {
        uint16_t code = next_sprite_code(a0);
        charge(8); // subi.w #$390,d0
        if (!bmi_s(int16_t(uint16_t(code - 0x390)) < 0)) free_slot(a0);
    }
    cycle_charge_return();
}

// 0x00D4BA: accelerated debris animated through its state table, freed when it
// leaves the view horizontally
void debris_a_update(uint32_t a0) {
    run_state(debris_a_state_set, debris_a_states, a0);
    add_acceleration(a0);
    call_step(free_outside_view_x, a0);
    draw_key_y_minus_32(a0);
    cycle_charge_return();
}
M68K_ROUTINE(0x00D4BA, debris_a_update);

// 0x00D5BA: a stopped effect stepping its sprite code each call, freed at a
// multiple of 4
void object_00D5BA_update(uint32_t a0) {
    write32(a0 + slot::vel_x, 0);
    write32(a0 + slot::vel_y, 0);
    charge(24 + 24); // clr.l $28(a0); clr.l $2C(a0)
    uint16_t code = next_sprite_code(a0);
    charge(8); // andi.w #3,d0
    if (!bne_s((code & 3) != 0)) free_slot(a0);
    cycle_charge_return();
}
M68K_ROUTINE(0x00D5BA, object_00D5BA_update);

// 0x00D5F6: a flash of 16 sprite codes from ROM, freed after 16 calls
void object_00D5F6_update(uint32_t a0) {
    uint16_t i = uint16_t(read16(a0 + shot_slot::anim_index) + 2);
    write16(a0 + shot_slot::anim_index, i);
    charge(16 + 12 + 8); // addq.w #2,$32(a0); move.w $32(a0),d0; cmpi.w #$20,d0
    if (!bne_s(i != 0x20)) free_slot(a0);
    write16(a0 + slot::sprite_code, read16(flash_codes + sign_extend16(i)));
    charge(12 + 22); // lea flash_codes,a1; move.w 0(a1,d0.w),$26(a0)
    draw_key_y_minus_32(a0);
    cycle_charge_return();
}
M68K_ROUTINE(0x00D5F6, object_00D5F6_update);

// 0x00D616: an effect with the heading from its state byte, stepping its code each
// call, freed at an even code
void object_00D616_update(uint32_t a0) {
    write8(a0 + slot::heading, read8(a0 + slot::state + 1));
    charge(20); // move.b $21(a0),$25(a0)
    uint16_t code = next_sprite_code(a0);
    charge(10); // btst #0,d0
    if (!bne_s((code & 1) != 0)) free_slot(a0);
    cycle_charge_return();
}
M68K_ROUTINE(0x00D616, object_00D616_update);
