// The homing enemy 0x05E7A2 on foot: the set-up that faces the nearest player and gives up on
// a blocked way, the re-aims with a random error, the timed chase, the child dropped behind it,
// the swing to heading 0x80, and the shared movement step and walking animation.
#include "game/types/t05e384/homing_local.h"

namespace t05e384_steps {

using namespace seeker;

namespace {

// The heading at the nearest player's y + 16 with an error of -32 to +31.
void aim_near_player(uint32_t a0) {
    uint32_t p = nearest_player(a0);
    uint16_t ty = uint16_t(object_read16(p, slot::y) + 16);
    charge(8); // addi.w #16,d0
    put8_reg(a0, slot::heading,
             angle(object_read16(a0, slot::x), object_read16(a0, slot::y),
               object_read16(p, slot::x), ty));
    uint16_t r = random();
    object_write8(a0, slot::heading, uint8_t(object_read8(a0, slot::heading) + (r & 0x3F) - 32));
    charge(8 + 8 + 16); // andi.w #$3F,d0; subi.w #32,d0; add.b d0,$25(a0)
}

// step_timer := 16 to 47.
void reload_step_timer(uint32_t a0) {
    uint16_t r = random();
    put8_reg(a0, step_timer, uint8_t((r & 0x1F) + 16));
    charge(8 + 8); // andi.w #$1F,d0; addi.w #16,d0
}

} // namespace

void seeker_walk_animation(uint32_t a0) {
    call_steps::animate_list_in_a1(a0, list_for_heading(a0, walk_lists), 0);
    cycle_charge_return();
}

void seeker_move_step(uint32_t a0) {
    bool tripled = false;
    if (count_wrapped8(a0, contact_guard)) {
        put8(a0, contact_guard, 0);
        if (probe_contact(a0)) {
            put8(a0, contact_guard, 7);
            turn_off_wall(a0);
            uint32_t vx = object_read32(a0, slot::vel_x), vy = object_read32(a0, slot::vel_y);
            object_write32(a0, slot::vel_x, vx + vx + vx);
            object_write32(a0, slot::vel_y, vy + vy + vy);
            // move.l $28(a0),d0; move.l d0,d1; add.l d0,d0; add.l d1,d0; move.l d0,$28(a0);
            // the same for $2C(a0)
            charge(2 * (16 + 4 + 8 + 8 + 16));
            // The tripled velocity goes on to the look-ahead past the velocity from the
            // heading: its bra.s, as seeker_knock_reaction's low-class arm jumps over the other.
            charge_bra();
            tripled = true;
        }
    }
    if (!tripled) {
        uint8_t g = rounded_heading(a0);
        set_velocity_in_d0_d1(a0, g, get8(a0, move_speed), true);
    }
    uint8_t g = rounded_heading(a0);
    charge(4); // moveq #$78,d1
    set_step(a0, velocity_in_d0_d1(g, 0x78, true));
    cycle_charge_return();
}

// 0x05E90C: set-up: faces the nearest player, starts walking and frees itself when the way ahead is
// blocked
void seeker_aim_and_probe(uint32_t a0) {
    uint32_t p = nearest_player(a0);
    uint8_t h = uint8_t((angle_to(a0, p) + 0x10) & 0xE0);
    charge(8 + 8); // addi.b #$10,d0; andi.b #$E0,d0
    put8_reg(a0, slot::heading, h);
    put8(a0, slot::sprite_attr, 0);
    set_bits(a0, slot::flags, slot_flag::hit_checks | slot_flag::probe_grid);
    set_state(a0, 0x10);
    put8(a0, move_speed, 0x50);
    for (uint8_t s = 0x60; s <= 0xB0; s = uint8_t(s + 0x10)) {
        uint8_t heading = get8(a0, slot::heading); // move.b $25(a0),d0
        charge(4);                                 // moveq #speed,d1
        Velocity v = velocity_in_d0_d1(heading, s);
        uint16_t px = uint16_t((object_read32(a0, slot::x) + v.x) >> 16);
        uint16_t py = uint16_t((object_read32(a0, slot::y) + v.y) >> 16);
        charge(2 * (16 + 8 + 4)); // move.l 8(a0),d0; add.l d2,d0; swap d0
        // A point outside the grid's window has no cell: it counts as free.
        uint32_t cell = 0;
        charge(4); // moveq #0,d5
        charge_jsr_abs_l();
        grid_test_at_object(px, py, a0, cell);
        charge(4); // tst.b d5
        if (!beq_s((cell & 0xFF) == 0)) {
            free_slot(a0);
            return cycle_charge_return();
        }
    }
    cycle_charge_return();
}

// 0x05ED82: once its timer runs out, re-aims near the nearest player with a random error and walks
// on
void seeker_timed_reaim(uint32_t a0) {
    if (!count_wrapped8(a0, step_timer)) return cycle_charge_return();
    reload_step_timer(a0);
    aim_near_player(a0);
    set_state(a0, 0x10);
    call(seeker_move_step, a0);
    cycle_charge_return();
}

// 0x05EDDA: re-aims near the nearest player with a random error and goes to the timed re-aim
void seeker_reaim(uint32_t a0) {
    call(seeker_walk_animation, a0);
    reload_step_timer(a0);
    aim_near_player(a0);
    set_state(a0, 0x1C);
    cycle_charge_return();
}

// 0x05E98C: chase: walks on its heading for a count set by the difficulty, then turns to heading
// 0x80
void seeker_chase(uint32_t a0) {
    call(seeker_walk_animation, a0);
    put8(a0, contact_guard, 0x0F);
    call(seeker_move_step, a0);
    uint16_t n = add16(a0, phase_count, 1);
    uint16_t limit = uint16_t(39 - 2 * ram_read16(core::difficulty_offset));
    // moveq #39,d0; move.w difficulty_offset,d1; add.w d1,d1; sub.w d1,d0; move.w $38(a0),d1;
    // cmp.w d0,d1
    charge(4 + 16 + 4 + 4 + 12 + 4);
    if (bhi_s(n > limit)) {
        put8(a0, slot::sprite_attr, 0);
        set_bits(a0, slot::flags, slot_flag::hit_checks | slot_flag::probe_grid);
        set_state(a0, 0x10);
        put8(a0, slot::heading, 0x80);
        put8(a0, move_speed, 0x50);
    }
    cycle_charge_return();
}

// 0x05EE2A: drops a child of record 0x2DF0 heading the other way and walks on
void seeker_drop_child(uint32_t a0) {
    call(seeker_walk_animation, a0);
    set_state(a0, 0x10);
    uint32_t c = spawn(a0, 0x2DF0);
    if (c != 0) {
        object_write8(c, slot::heading, uint8_t(object_read8(a0, slot::heading) + 0x80));
        charge(12 + 8 + 12); // move.b $25(a0),d0; addi.b #$80,d0; move.b d0,$25(a1)
    }
    cycle_charge_return();
}

// 0x05E9D2: swings its heading toward 0x80 while walking; on a wall contact or once there, state
// 0x34
void seeker_turn_to_fixed_heading(uint32_t a0) {
    set_bits(a0, slot::flags, slot_flag::probe_grid);
    if (probe_contact(a0)) {
        set_state(a0, 0x34);
        return cycle_charge_return();
    }
    uint8_t heading = get8(a0, slot::heading); // move.b $25(a0),d0
    charge(4);                                 // moveq #$50,d1
    set_velocity_in_d0_d1(a0, heading, 0x50, true);
    uint32_t d0 = object_read8(a0, slot::heading), d1 = 0xFFFFFF80u, d2 = 0, a1 = 0;
    charge(12 + 4); // move.b $25(a0),d0; moveq #-128,d1
    charge_jsr_abs_l();
    turn_toward_dir16(d0, d1, d2, a1);
    uint8_t t = uint8_t(d0);
    object_write8(a0, slot::heading, uint8_t(object_read8(a0, slot::heading) + t));
    charge(16); // add.b d0,$25(a0)
    charge(4); // tst.b d0
    if (beq_s(t == 0)) set_state(a0, 0x34);
    cycle_charge_return();
}

} // namespace t05e384_steps

M68K_ROUTINE(0x05E90C, t05e384_steps::seeker_aim_and_probe);
M68K_ROUTINE(0x05ED82, t05e384_steps::seeker_timed_reaim);
M68K_ROUTINE(0x05EDDA, t05e384_steps::seeker_reaim);
M68K_ROUTINE(0x05E98C, t05e384_steps::seeker_chase);
M68K_ROUTINE(0x05EE2A, t05e384_steps::seeker_drop_child);
M68K_ROUTINE(0x05E9D2, t05e384_steps::seeker_turn_to_fixed_heading);
