// The animated effect object: one state routine a frame through its ROM state table, then the
// draw key 32 above its y. The routines play a list once, throw the object on a falling path
// that ends blinking, drift it, count it out or make children while it animates.
#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/types/t0262a0/local.h"
#include "game/types/t0262a0/t0262a0.h"

using namespace rt;
using namespace t0262a0_steps;

namespace {

constexpr uint32_t state_table = 0x0262B8;   // ROM longs by state
constexpr uint32_t variant_lists = 0x02636C; // ROM longs by list_variant
constexpr uint32_t state_lists = 0x026442;   // ROM longs by state - 0x24
constexpr uint32_t throw_lists = 0x0264E0;   // four lists 0x20 bytes apart
constexpr uint32_t side_list = 0x026664;
constexpr uint32_t child_record = 0x3DD0;

constexpr uint32_t list_variant = 0x30; // word; its high byte the count_out frame counter
constexpr uint32_t out_count = 0x30;    // byte
constexpr uint32_t child_count_x4 = 0x32; // word
constexpr uint32_t spawn_delay = 0x34;  // word
constexpr uint32_t path_timer = 0x36;   // word
constexpr uint32_t path_list = 0x40;    // long: the list of a thrown path

// Every state routine of the type, sorted ascending.
const uint32_t effect_state_addresses[] = {
    0x026308, 0x026316, 0x026330, 0x0263E0, 0x026408, 0x026422, 0x0264A6, 0x0264B8,
    0x026560, 0x02657E, 0x02659C, 0x0265BA, 0x0265D8, 0x026608, 0x026628, 0x02668A,
};
static_assert(sizeof effect_state_addresses / sizeof effect_state_addresses[0] == 16);
const M68kCallSet effect_state_set = {effect_state_addresses, 16};

// The list of the variant played with frame time 2, freeing the slot at its end.
void animate_variant_once(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t v = object_read16(a0, list_variant);
    r.d[0] = v;
    r.a[1] = data32(variant_lists + sign_extend16(v));
    // moveq #0,d0; move.w $30(a0),d0; lea variant_lists,a1; movea.l 0(a1,d0.w),a1
    charge(4 + 12 + 12 + 18);
    if (!bne_s(animate(r, 2))) free_slot(a0); // bne.s keep: Z clear, the list goes on
}

// 0x026308: widens its cull margin to 0x7F and its view extent to 0x8080, in every frame until its
// state changes
void object_0262A0_widen_margins(M68kRegs& r) {
    object_write8(r.a[0], slot::cull_margin, 0x7F);
    object_write16(r.a[0], slot::view_extent_x, 0x8080);
    charge(16 + 16); // move.b #$7F,$15(a0); move.w #$8080,$16(a0)
    cycle_charge_return();
}

// The list variant from a draw.
void pick_variant(M68kRegs& r) {
    uint16_t v = uint16_t((r.d[0] & 1) << 2);
    r.d[0] = set_low_word(r.d[0], v);
    object_write16(r.a[0], list_variant, v);
    charge(8 + 10 + 12); // andi.w #1,d0; lsl.w #2,d0; move.w d0,$30(a0)
}

// 0x026316: requests sound 0x68, picks one of its two animation lists at random and goes to the
// next state
void object_0262A0_sound_pick_list(M68kRegs& r) {
    sound(r, 0x68);
    register_steps::random(r);
    pick_variant(r);
    add_state(r.a[0], 4);
    cycle_charge_return();
}

// 0x026330: spawns a child (record 0x3DD0, state 0x48) each time its spawn delay runs out; plays
// its list once, then frees the slot
void object_0262A0_animate_spawning(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_wrapped(a0, spawn_delay)) {
        object_write16(a0, spawn_delay, 1);
        r.d[0] = set_low_word(r.d[0], child_record);
        charge(16 + 8); // move.w #1,$34(a0); move.w #$3DD0,d0
        uint32_t z = 0;
        charge_jsr_abs_l();
        spawn_child_object(r.d[0], r.d[1], a0, r.a[1], r.a[2], r.a[3], z);
        if (!beq_s(rt::z_word(z))) { // beq.s animate
            object_write16(r.a[1], slot::state, 0x48);
            object_write16(a0, child_count_x4, uint16_t(object_read16(a0, child_count_x4) + 4));
            charge(16 + 16); // move.w #$48,$20(a1); addq.w #4,$32(a0)
        }
    }
    animate_variant_once(r);
    cycle_charge_return();
}

// 0x0263E0: picks an animation list and a random direction, drifts along it at speed 0x48 and goes
// to the next state
void object_0262A0_pick_drift(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    register_steps::random(r);
    pick_variant(r);
    register_steps::random(r);
    r.d[1] = set_low_word(r.d[1], 0x48);
    charge(8); // move.w #$48,d1
    uint32_t x = 0;
    charge_jsr_abs_l();
    velocity_from_direction(r.d[0], r.d[1], r.d[2], r.d[3], r.a[1], x);
    register_steps::store_velocity(r);
    add_state(a0, 4);
    cycle_charge_return();
}

// 0x026408: plays its picked animation list once (frame time 2), then frees the slot
void object_0262A0_animate_list(M68kRegs& r) {
    animate_variant_once(r);
    cycle_charge_return();
}

// 0x026422: plays the animation list of its state once (frame time 1), then frees the slot
void object_0262A0_animate_by_state(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t i = uint16_t(object_read16(a0, slot::state) - 0x24);
    r.d[0] = set_low_word(r.d[0], i);
    r.a[1] = data32(state_lists + sign_extend16(i));
    // move.w $20(a0),d0; subi.w #$24,d0; lea state_lists,a1; movea.l 0(a1,d0.w),a1
    charge(12 + 8 + 12 + 18);
    if (!bne_s(animate(r, 1))) free_slot(a0); // bne.s keep
    cycle_charge_return();
}

// 0x0264A6: counts 7 frames, then frees the slot
void object_0262A0_count_out(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint8_t n = uint8_t(object_read8(a0, out_count) + 1);
    object_write8(a0, out_count, n);
    charge(16 + 16); // addq.b #1,$30(a0); cmpi.b #7,$30(a0)
    if (!bcs_s(n < 7)) free_slot(a0); // bcs.s keep
    cycle_charge_return();
}

// 0x0264B8: picks one of four states and one of four throw animation lists at random
void object_0262A0_pick_throw(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t s = uint16_t((register_steps::random(r) & 3) << 2);
    r.d[0] = set_low_word(r.d[0], s);
    object_write16(a0, slot::state, s);
    charge(8 + 10 + 12); // andi.w #3,d0; lsl.w #2,d0; move.w d0,$20(a0)
    uint32_t list = throw_lists + (register_steps::random(r) & 0x60);
    r.d[0] = list;
    object_write32(a0, path_list, list);
    charge(14 + 16 + 16); // andi.l #$60,d0; addi.l #list,d0; move.l d0,$40(a0)
    cycle_charge_return();
}

// 0x026560, 0x02657E, 0x02659C, 0x0265BA: the four throws: velocities, then state 0x10 with a path
// of 16 frames.
template <uint32_t VX, uint32_t VY> void object_0262A0_throw(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    object_write32(a0, slot::vel_x, VX);
    object_write32(a0, slot::vel_y, VY);
    charge(24 + 24); // move.l #vx,$28(a0); move.l #vy,$2C(a0)
    set_state(a0, 0x10);
    object_write16(a0, path_timer, 16);
    charge(16); // move.w #16,$36(a0)
    cycle_charge_return();
}

// The shared start of fly and fly_out: the fall, the looping list, the countdown. True when
// the countdown ran out.
bool fly_step(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    object_write32(a0, slot::vel_y, object_read32(a0, slot::vel_y) - 0x2000);
    r.a[1] = object_read32(a0, path_list);
    charge(32 + 16); // subi.l #$2000,$2C(a0); movea.l $40(a0),a1
    animate(r, 3);
    return count_wrapped(a0, path_timer);
}

// 0x0265D8: flies by its looping list, its y speed 1/8 less each frame; when its path timer runs
// out, timer 8, spawn bit 5, state 0x14
void object_0262A0_fly(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (fly_step(r)) {
        object_write16(a0, path_timer, 8);
        object_write8(a0, slot::spawn_param, object_read8(a0, slot::spawn_param) | 0x20);
        charge(16 + 20); // move.w #8,$36(a0); bset #5,$10(a0)
        set_state(a0, 0x14);
    }
    cycle_charge_return();
}

// 0x026608: flies as object_0262A0_fly does; when its path timer runs out, frees the slot
void object_0262A0_fly_out(M68kRegs& r) {
    if (fly_step(r)) free_slot(r.a[0]);
    cycle_charge_return();
}

// 0x026628: thrown to a random side: list 0x026664, state 0x10, path timer 16, y speed 4.0, x speed
// 3.0 or -3.0
void object_0262A0_throw_random_side(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    object_write32(a0, path_list, side_list);
    charge(24); // move.l #list,$40(a0)
    set_state(a0, 0x10);
    object_write16(a0, path_timer, 16);
    object_write32(a0, slot::vel_y, 0x00040000);
    object_write32(a0, slot::vel_x, 0xFFFD0000);
    charge(16 + 24 + 24); // move.w #16,$36(a0); move.l #$40000,$2C(a0); move.l #-$30000,$28(a0)
    uint16_t d = register_steps::random(r);
    charge(10); // btst #0,d0
    if (!bne_s((d & 1) != 0)) { // bne.s done
        object_write32(a0, slot::vel_x, 0x00030000);
        charge(24); // move.l #$30000,$28(a0)
    }
    cycle_charge_return();
}

} // namespace

namespace t0262a0_steps {

uint32_t state_routine(M68kRegs& r, uint32_t table) {
    uint16_t state = object_read16(r.a[0], slot::state);
    r.d[0] = set_low_word(r.d[0], state);
    charge(12); // move.w $20(a0),d0
    r.a[1] = table;
    charge(12); // lea table,a1
    uint32_t routine = data32(table + sign_extend16(state));
    r.a[1] = routine;
    charge(18); // movea.l 0(a1,d0.w),a1
    return routine;
}

} // namespace t0262a0_steps

M68K_ROUTINE(0x0262A0, object_0262A0_update);

// 0x0262A0: handler of the effect: runs the routine of its state, then keys its draw from y - 32
void object_0262A0_update(M68kRegs& r) {
    uint32_t routine = state_routine(r, state_table);
    charge_jsr_ind();
    m68k_call_known(effect_state_set, routine, r);
    uint32_t x = 0;
    charge_jsr_abs_l();
    set_draw_key_from_y_minus_32(r.d[6], r.d[7], r.a[0], x);
    cycle_charge_return();
}

M68K_ROUTINE(0x026308, object_0262A0_widen_margins);
M68K_ROUTINE(0x026316, object_0262A0_sound_pick_list);
M68K_ROUTINE(0x026330, object_0262A0_animate_spawning);
M68K_ROUTINE(0x0263E0, object_0262A0_pick_drift);
M68K_ROUTINE(0x026408, object_0262A0_animate_list);
M68K_ROUTINE(0x026422, object_0262A0_animate_by_state);
M68K_ROUTINE(0x0264A6, object_0262A0_count_out);
M68K_ROUTINE(0x0264B8, object_0262A0_pick_throw);
M68K_ROUTINE(0x026560, (object_0262A0_throw<0xFFFD0000, 0x00040000>));
M68K_ROUTINE(0x02657E, (object_0262A0_throw<0x00030000, 0x00040000>));
M68K_ROUTINE(0x02659C, (object_0262A0_throw<0xFFFD8000, 0x00030000>));
M68K_ROUTINE(0x0265BA, (object_0262A0_throw<0x00028000, 0x00030000>));
M68K_ROUTINE(0x0265D8, object_0262A0_fly);
M68K_ROUTINE(0x026608, object_0262A0_fly_out);
M68K_ROUTINE(0x026628, object_0262A0_throw_random_side);
