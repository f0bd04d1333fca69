// The homing enemies' path-script states: the two branch choices (toward the nearest player,
// or at random among four), and the states that walk their last legs and vanish, stand and set
// off on the grid, follow a script jump, stop after a leg, or pause before the next pair.
#include "game/objects/objects.h"
#include "game/types/t027cac/homing_local.h"

using namespace rt;
using namespace homing;

namespace homing {

// 0x0288DC: takes one of the path script's four branches at random, reads its first pair and
// sets off
void pick_script_branch(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t n = random(r);
    uint32_t list = object_read32(a0, path_script);
    object_write32(a0, path_script, data32(list + 4u * (n & 3)));
    // andi.w #3,d0; lsl.w #2,d0; movea.l $38(a0),a1; movea.l 0(a1,d0.w),a1; move.l a1,$38(a0)
    charge(8 + 10 + 16 + 18 + 16);
    read_script_pair(r);
    charge_bsr_w();
    set_velocity_8way_boosted(r);
    cycle_charge_return();
}

// 0x0288A2: takes the first of the script's three branches that heads toward the nearest
// player, else a random branch
void pick_script_branch_toward_player(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    find_nearest(r);
    uint32_t p = r.a[1];
    uint16_t px = object_read16(p, slot::x), py = object_read16(p, slot::y);
    charge(12 + 12); // move.w $C(a1),d0; move.w 8(a1),d1
    uint8_t a = angle_from_enemy(r, px, py);
    uint8_t dir = uint8_t((a + 8) & 0xE0);
    r.d[0] = set_low_byte(r.d[0], dir);
    charge(4 + 8); // addq.b #8,d0; andi.b #$E0,d0
    uint32_t list = object_read32(a0, path_script);
    charge(16 + 4); // movea.l $38(a0),a2; moveq #2,d7
    uint32_t d7 = 2;
    uint32_t i = 0;
    do {
        uint32_t pair = data32(list + 4 * i);
        uint8_t h = uint8_t(data8(pair + 1) & 0xE0);
        charge(12 + 12 + 8 + 4); // movea.l (a2)+,a1; move.b 1(a1),d1; andi.b #$E0,d1; cmp.b d0,d1
        if (!bne_s(h != dir)) {
            object_write32(a0, path_script, pair);
            charge(16); // move.l a1,$38(a0)
            read_script_pair(r);
            charge_bsr_w();
            set_velocity_8way_boosted(r);
            cycle_charge_return();
            return;
        }
        ++i;
    } while (charge_dbcc(d7));
    charge_bra();
    pick_script_branch(r);
}

} // namespace homing

namespace {

// 0x02894A: walks its legs; when a leg ends, counts its step count down and then frees the slot
void walk_legs_then_vanish(M68kRegs& r) {
    charge_bsr_w();
    walk_animation_step(r);
    charge_bsr_w();
    if (!advance_travel_mark(r)) return cycle_charge_return();
    if (count_wrapped8(r.a[0], step_count)) free_slot(r.a[0]);
    cycle_charge_return();
}

// 0x028962: stands facing its heading for 16 frames, then walks in that heading with grid probing
// (state 0xA8)
void stand_then_walk_on_grid(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    stop_and_face_heading(r);
    if (!count_up(a0, frame_count, 16)) return cycle_charge_return();
    put8(a0, frame_count, 0);
    copy8(a0, aim, a0, slot::heading);
    or8(a0, slot::flags, 0x40);
    set_state(a0, 0xA8);
    charge_bsr_w();
    set_velocity_8way_boosted(r);
    charge_bsr_w();
    set_step_from_heading(r);
    cycle_charge_return();
}

// 0x028996: walks a leg, then follows its path script's link to another script and starts that
// script's next pair
void walk_leg_then_jump_script(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    walk_animation_step(r);
    charge_bsr_w();
    if (!advance_travel_mark(r)) return cycle_charge_return();
    object_write32(a0, path_script, data32(object_read32(a0, path_script)));
    charge(16 + 12 + 16); // movea.l $38(a0),a1; movea.l (a1),a1; move.l a1,$38(a0)
    read_script_pair(r);
    charge_bsr_w();
    set_velocity_8way_boosted(r);
    cycle_charge_return();
}

// 0x028A9C: walks a leg, then stops facing its heading, aims its shots along it and goes to state
// 0xD8
void walk_leg_then_stop(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    walk_animation_step(r);
    charge_bsr_w();
    if (!advance_travel_mark(r)) return cycle_charge_return();
    charge_bsr_w();
    stop_and_face_heading(r);
    copy8(a0, shot_dir, a0, slot::heading);
    set_state(a0, 0xD8);
    cycle_charge_return();
}

// 0x028B6E: pauses 8 frames, then reads the next path-script pair and moves by it
void pause_then_next_script_pair(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_up(a0, frame_count, 8)) return cycle_charge_return();
    put8(a0, frame_count, 0);
    read_script_pair(r);
    charge_bsr_w();
    set_velocity_8way_boosted(r);
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x0288A2, homing::pick_script_branch_toward_player);
M68K_ROUTINE(0x0288DC, homing::pick_script_branch);
M68K_ROUTINE(0x02894A, walk_legs_then_vanish);
M68K_ROUTINE(0x028962, stand_then_walk_on_grid);
M68K_ROUTINE(0x028996, walk_leg_then_jump_script);
M68K_ROUTINE(0x028A9C, walk_leg_then_stop);
M68K_ROUTINE(0x028B6E, pause_then_next_script_pair);
