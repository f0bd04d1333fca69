// The two leftward flyers. 0x066DB4 flies in at -6.0, brakes near the view's centre, releases a
// burst of 20 children, sets the event trigger and leaves at -13.0 with a trail object every
// update. 0x067076 flies across at -6.0 with its sound, releasing an object every sixth update
// and, every update, a child whose record cycles through an eight-entry list.
#include "game/objects/runners.h"
#include "game/types/t01b998/t01b998.h"
#include "game/types/t062eb0/stage_steps.h"

using namespace rt;
using namespace t062eb0_steps;

namespace {

constexpr uint32_t burst_table = 0x066D90;   // ROM longs by state
constexpr uint32_t burst_sprites = 0x066F08; // ROM longs by state: sprite-code word lists
constexpr uint32_t cycle_records = 0x06705E; // ROM words: eight records
constexpr uint32_t cycle_table = 0x06706E;   // ROM longs by state
constexpr uint32_t step = 0x30;              // word: sprite index and step counter
constexpr uint32_t delay = 0x32;             // word
constexpr uint32_t cycle_index = 0x32;       // word: byte offset into the eight records
constexpr uint32_t side_delay = 0x34;        // word: updates to the next 0x33B0 object

constexpr uint32_t speed_in = 0xFFFA0000;  // -6.0
constexpr uint32_t speed_out = 0xFFF30000; // -13.0

// +0x30 := (+0x30 + 2) AND mask.
void step_masked(uint32_t a0, rt::Imm16 mask) {
    object_write16(a0, step, uint16_t((object_read16(a0, step) + 2) & mask.value));
    charge(12 + 4 + 8 + 12); // move.w $30(a0),d0; addq.w #2,d0; andi.w #mask,d0; move.w d0,$30(a0)
}

// 0x066DCA: set-up: flies in at -6.0, in front
void burst_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put32(a0, slot::vel_x, speed_in);
    set_state(a0, 12);
    set_bits(a0, slot::sprite_attr, 0x20);
    done();
}

// 0x066DE6: approach: two frames until x is at most view_centre_x + 72, then brakes
void approach(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    step_masked(a0, 2);
    charge(16 + 8 + 12); // move.w view_centre_x,d0; addi.w #72,d0; sub.w 8(a0),d0
    int16_t d = int16_t(ram_read16(camera::view_centre_x) + 72 - object_read16(a0, slot::x));
    if (bmi_s(d < 0)) return done();
    set_state(a0, 16);
    put16(a0, step, 0);
    put16(a0, delay, 1);
    done();
}

// 0x066E12: brake: 0.25 per update to a standstill
void brake(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!beq_s(add32(a0, slot::vel_x, 0x4000) == 0)) {
        uint16_t n = add16(a0, step, 2);
        charge(16); // cmpi.w #8,$30(a0)
        if (!bcs_s(n < 8)) put16(a0, step, 6);
        return done();
    }
    set_state(a0, 20);
    put16(a0, step, 0);
    put16(a0, delay, 3);
    done();
}

// 0x066E42: animates the burst frames, then drops its children
void animate_burst(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_below_zero(a0, delay)) return done();
    put16(a0, delay, 1);
    uint16_t n = add16(a0, step, 2);
    charge(16); // cmpi.w #24,$30(a0)
    if (bcs_s(n < 24)) return done();
    set_state(a0, 24);
    put16(a0, step, 0);
    put16(a0, delay, 3);
    done();
}

// A burst child 80 below the flyer, of record 0x25C0 or, with that pool full, 0x3FC0.
void release_burst_child(M68kRegs& r) {
    if (!spawn(r, 0x25C0) && !spawn(r, 0x3FC0)) return;
    uint32_t a1 = r.a[1];
    object_write16(a1, slot::y, uint16_t(object_read16(a1, slot::y) + 80));
    object_write16(a1, spawned_param_1, 80);
    object_write16(a1, spawned_param_2, 4);
    charge(20 + 16 + 16); // addi.w #80,$C(a1); move.w #80,$48(a1); move.w #4,$4A(a1)
}

// 0x066E6C: drops its children: one every update while the step counter is 4 or more
void drop_children(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(16); // cmpi.w #4,$30(a0); blt.s
    if (!blt_s(int16_t(object_read16(a0, step)) < 4)) release_burst_child(r);
    if (!count_below_zero(a0, delay)) return done();
    put16(a0, delay, 3);
    uint16_t n = add16(a0, step, 2);
    charge(16); // cmpi.w #14,$30(a0)
    if (bne_s(n != 14)) return done();
    set_state(a0, 28);
    put16(a0, step, 0);
    done();
}

// 0x066EBC: depart: after eight steps it leaves at -13.0 and sets the event trigger
void depart(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_below_zero(a0, delay)) return done();
    put16(a0, delay, 3);
    uint16_t n = add16(a0, step, 2);
    charge(16); // cmpi.w #16,$30(a0)
    if (bcs_s(n < 16)) return done();
    set_state(a0, 32);
    put32(a0, slot::vel_x, speed_out);
    put16(a0, delay, 0);
    put16(a0, step, 0);
    set_word(structure::event_trigger, 0xFFFF);
    set_bits(a0, slot::flags, slot_flag::cull_x);
    done();
}

// 0x066EF6: leaves a trail object every update
void trail(M68kRegs& r) {
    step_masked(r.a[0], 2);
    spawn_record_untested(r, 0x3850);
    done();
}

// 0x0670A6: set-up: flies across at -6.0, in front, with its sound
void cycle_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put32(a0, slot::vel_x, speed_in);
    set_bits(a0, slot::sprite_attr, 0x20);
    set_state(a0, 4);
    sound(r, 0x56);
    done();
}

// 0x0670C0: spawns the next of the eight records, 32 below, every update
void spawn_cycle(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t i = uint16_t((object_read16(a0, cycle_index) + 2) & 0x0E);
    object_write16(a0, cycle_index, i);
    charge(12 + 4 + 8 + 12); // move.w $32(a0),d0; addq.w #2,d0; andi.w #$E,d0; move.w d0,$32(a0)
    uint16_t record = data16(cycle_records + i);
    charge(12 + 14); // lea records,a1; move.w (a1,d0.w),d0
    if (register_steps::spawn_offset_in_d0(r, record, 0, 32) != 0) {
        object_write16(r.a[1], spawned_param_1, 64);
        object_write16(r.a[1], spawned_param_2, 40);
        charge(16 + 16); // move.w #64,$48(a1); move.w #40,$4A(a1)
    }
    done();
}

const uint32_t burst_addresses[] = {0x066DCA, 0x066DE6, 0x066E12, 0x066E42,
                                    0x066E6C, 0x066EBC, 0x066EF6};
const M68kCallSet burst_set = {burst_addresses, 7};
const uint32_t cycle_addresses[] = {0x0670A6, 0x0670C0};
const M68kCallSet cycle_set = {cycle_addresses, 2};

} // namespace

// 0x066DB4: burst flyer handler: runs its state and shows the sprite of its step
void object_066DB4_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    dispatch(r, burst_table, burst_set);
    uint16_t state = object_read16(a0, slot::state);
    uint32_t list = data32(burst_sprites + sign_extend16(state));
    object_write16(a0, slot::sprite_code, data16(list + sign_extend16(object_read16(a0, step))));
    // move.w $20(a0),d0; lea burst_sprites,a1; movea.l (a1,d0.w),a1; move.w $30(a0),d0;
    // move.w (a1,d0.w),d0; move.w d0,$26(a0)
    charge(12 + 12 + 18 + 12 + 14 + 12);
    key_from_y(r, a0);
    cycle_charge_return();
}

// 0x067076: cycling flyer handler: runs its state and releases an object every sixth update
void object_067076_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    object_write16(a0, slot::sprite_code, uint16_t(object_read16(a0, slot::sprite_code) ^ 1));
    charge(20); // bchg #0,$27(a0)
    dispatch(r, cycle_table, cycle_set);
    if (count_below_zero(a0, side_delay)) {
        put16(a0, side_delay, 5);
        spawn_offset_untested(r, 0x33B0, 32, 8);
    }
    key_from_y(r, a0);
    cycle_charge_return();
}

M68K_ROUTINE(0x066DB4, object_066DB4_update);
M68K_ROUTINE(0x067076, object_067076_update);
M68K_ROUTINE(0x066DCA, burst_setup);
M68K_ROUTINE(0x066DE6, approach);
M68K_ROUTINE(0x066E12, brake);
M68K_ROUTINE(0x066E42, animate_burst);
M68K_ROUTINE(0x066E6C, drop_children);
M68K_ROUTINE(0x066EBC, depart);
M68K_ROUTINE(0x066EF6, trail);
M68K_ROUTINE(0x0670A6, cycle_setup);
M68K_ROUTINE(0x0670C0, spawn_cycle);
