// Colour-script states that release other objects: the room check, the blinks that turn into
// a child, the timed spawners, the random-interval spawners and the table emitter.
#include <utility>

#include "game/types/t05e384/colour_local.h"

namespace t05e384_steps {

using namespace colour;

namespace {

constexpr uint16_t blink_child = 0x30E0;
constexpr uint16_t stream_child = 0x3410;
constexpr uint32_t emitter_intervals = 0x061C1C; // ROM, up to 32 words

// A blink of one group every second call; on its (script_count + 1)-th list-1 toggle the object
// frees itself and spawns its child in state `child_state`.
template <bool High, uint16_t Group>
void blink_then_spawn(uint32_t a0, Imm16 child_state, bool child_mark) {
    if (!count_reloaded(a0, script_timer, 1)) return cycle_charge_return();
    uint16_t p = uint16_t(~object_read16(a0, script_phase));
    object_write16(a0, script_phase, p);
    charge(16); // not.w $32(a0)
    if (!beq_s(p == 0)) {
        if constexpr (High) palette_hi(0x8000 | Group);
        else palette_lo(0x8000 | Group);
        return cycle_charge_return();
    }
    if constexpr (High) palette_hi(0x4000 | Group);
    else palette_lo(0x4000 | Group);
    if (!count_wrapped(a0, script_count)) return cycle_charge_return();
    free_slot(a0);
    uint32_t c = spawn(a0, blink_child);
    if (c != 0) {
        put16(c, slot::state, child_state);
        if (child_mark) set_bits(c, slot::sprite_attr, 0x20);
    }
    cycle_charge_return();
}

// Every reload + 1 calls while the record's pool has `minimum` free slots: one child, set up
// by `setup`, and one spawn fewer to come.
void timed_spawner(uint32_t a0, Imm8 reload, Imm16 record, Imm8 minimum,
                   void (*setup)(uint32_t child)) {
    if (!count_wrapped8(a0, script_timer)) return cycle_charge_return();
    put8(a0, script_timer, reload);
    if (!free_slots_at_least(record, minimum)) return cycle_charge_return();
    uint32_t c = spawn(a0, record);
    if (c == 0) return cycle_charge_return();
    setup(c);
    uint8_t n = object_read8(a0, slot::hit_points);
    object_write8(a0, slot::hit_points, uint8_t(n - 1));
    charge(16); // subq.b #1,$11(a0); bcc.s
    if (!bcc_s(rt::hs_b(n, 1))) free_slot(a0);
    cycle_charge_return();
}

void stream_setup(uint32_t c, Imm8 heading) {
    put8(c, slot::heading, heading);
    put8(c, script_timer, 0x50);
    put8(c, slot::sprite_attr, 0x40);
}
void stream_up(uint32_t c) { stream_setup(c, 0x90); }
void stream_down(uint32_t c) { stream_setup(c, 0x50); }
void pair_states(uint32_t c) {
    uint16_t r = random();
    put16_reg(c, slot::state, uint16_t(0x128 + (r & 4)));
    charge(8 + 8); // andi.w #4,d0; addi.w #$128,d0
}
void quad_states(uint32_t c) {
    uint16_t r = random();
    put16_reg(c, slot::state, uint16_t(0x100 + (r & 0x0C)));
    charge(8 + 8); // andi.w #$C,d0; addi.w #$100,d0
}

// Every 65 to 96 calls one child of `record` while its pool has 13 free slots.
void interval_spawner(uint32_t a0, Imm16 record) {
    if (!count_wrapped(a0, script_timer)) return cycle_charge_return();
    uint16_t r = random();
    put16_reg(a0, script_timer, uint16_t((r & 0x1F) + 0x40));
    charge(8 + 8); // andi.w #$1F,d0; addi.w #$40,d0
    if (!free_slots_at_least(record, 13)) return cycle_charge_return();
    spawn_untested(a0, record);
    cycle_charge_return();
}

} // namespace

// 0x061C82: with room for thirteen more of record 0x30E0, goes on 0x10 in the state table with a
// count of 2; else frees the object
void colour_script_check_spawn_room(uint32_t a0) {
    if (free_slots_at_least(blink_child, 13)) {
        next_state(a0, 0x10);
        put16(a0, script_count, 2);
    } else {
        free_slot(a0);
    }
    cycle_charge_return();
}

// 0x061CA0: blinks high group 0x70, then frees the object and spawns 0x30E0 in state 0x17C
void colour_script_blink_then_spawn_70(uint32_t a0) {
    blink_then_spawn<true, 0x70>(a0, 0x17C, false);
}
// 0x061CE4: blinks high group 0x75, then frees the object and spawns 0x30E0 in state 0x178
void colour_script_blink_then_spawn_75(uint32_t a0) {
    blink_then_spawn<true, 0x75>(a0, 0x178, false);
}
// 0x061D28: blinks low group 0x71, then frees the object and spawns 0x30E0 in state 0x120, marked
void colour_script_blink_then_spawn_71(uint32_t a0) {
    blink_then_spawn<false, 0x71>(a0, 0x120, true);
}

// 0x062746: every 16 calls spawns an upward stream object of record 0x3410, as many as its count
void colour_script_timed_spawner_up(uint32_t a0) {
    timed_spawner(a0, 0x0F, stream_child, 1, stream_up);
}
// 0x06278C: every 16 calls spawns a downward stream object of record 0x3410, as many as its count
void colour_script_timed_spawner_down(uint32_t a0) {
    timed_spawner(a0, 0x0F, stream_child, 1, stream_down);
}
// 0x0627D2: every 16 calls, with room, spawns 0x30E0 in one of two random states, as many as its
// count
void colour_script_timed_spawner_pair(uint32_t a0) {
    timed_spawner(a0, 0x0F, blink_child, 13, pair_states);
}
// 0x06281C: every 32 calls, with room, spawns 0x30E0 in one of four random states, as many as its
// count
void colour_script_timed_spawner_quad(uint32_t a0) {
    timed_spawner(a0, 0x1F, blink_child, 13, quad_states);
}

// 0x0615A0: every 65 to 96 calls spawns record 0x41C0 while its pool has 13 free slots
void colour_script_interval_spawner_1c0(uint32_t a0) { interval_spawner(a0, 0x41C0); }
// 0x0615E4: every 65 to 96 calls spawns record 0x41D0 while its pool has 13 free slots
void colour_script_interval_spawner_1d0(uint32_t a0) { interval_spawner(a0, 0x41D0); }
// 0x061628: every 65 to 96 calls spawns record 0x41E0 while its pool has 13 free slots
void colour_script_interval_spawner_1e0(uint32_t a0) { interval_spawner(a0, 0x41E0); }
// 0x06166C: every 65 to 96 calls spawns record 0x41F0 while its pool has 13 free slots
void colour_script_interval_spawner_1f0(uint32_t a0) { interval_spawner(a0, 0x41F0); }

// 0x061BCE: spawns record 0x3310 at intervals from a ROM table until the table ends or the camera
// reaches x 0xD00
void colour_script_table_emitter(uint32_t a0) {
    charge(16 + 8); // move.w camera_x,d0; cmpi.w #$D00,d0
    if (!bcs_s(ram_read16(camera::camera_x) < 0x0D00)) {
        free_slot(a0);
        return cycle_charge_return();
    }
    if (!count_wrapped(a0, script_timer)) return cycle_charge_return();
    uint16_t i = get16(a0, script_phase) & 0x3E;
    add16(a0, script_phase, 2);
    charge(8 + 12); // andi.w #$3E,d0; lea table,a1
    uint16_t w = data16(emitter_intervals + i);
    put16_reg(a0, script_timer, w);
    charge(14); // move.w 0(a1,d0.w),d0
    if (!bpl_s(rt::tst_w(w))) { // bpl.s
        free_slot(a0);
        return cycle_charge_return();
    }
    charge(8 + 4 + 4); // move.w #$3310,d0; moveq #0,d2; moveq #0,d3
    uint32_t c = spawn_offset_loaded(a0, 0x3310, 0, 0);
    if (c != 0) {
        put16(c, slot::state, 0x60);
        set_bits(c, slot::sprite_attr, 0x40);
    }
    cycle_charge_return();
}

} // namespace t05e384_steps

M68K_ROUTINE(0x061C82, t05e384_steps::colour_script_check_spawn_room);
M68K_ROUTINE(0x061CA0, t05e384_steps::colour_script_blink_then_spawn_70);
M68K_ROUTINE(0x061CE4, t05e384_steps::colour_script_blink_then_spawn_75);
M68K_ROUTINE(0x061D28, t05e384_steps::colour_script_blink_then_spawn_71);
M68K_ROUTINE(0x062746, t05e384_steps::colour_script_timed_spawner_up);
M68K_ROUTINE(0x06278C, t05e384_steps::colour_script_timed_spawner_down);
M68K_ROUTINE(0x0627D2, t05e384_steps::colour_script_timed_spawner_pair);
M68K_ROUTINE(0x06281C, t05e384_steps::colour_script_timed_spawner_quad);
M68K_ROUTINE(0x0615A0, t05e384_steps::colour_script_interval_spawner_1c0);
M68K_ROUTINE(0x0615E4, t05e384_steps::colour_script_interval_spawner_1d0);
M68K_ROUTINE(0x061628, t05e384_steps::colour_script_interval_spawner_1e0);
M68K_ROUTINE(0x06166C, t05e384_steps::colour_script_interval_spawner_1f0);
M68K_ROUTINE(0x061BCE, t05e384_steps::colour_script_table_emitter);
