// The stage event controller 0x04F75A: a general-purpose slot whose state word, given by its
// spawn record and moved on by its state routines, selects one routine of the ROM table
// 0x04F770 per run. This file holds the handler, its small set-up states, the one-shot
// animations, the text line and the random fork; the colour states, the spawn waves, the
// timed spawners and the line-scroll wave have their own files.
#include <utility>

#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "game/types/t04ccca/local.h"

using namespace t04ccca_steps;

namespace {

constexpr uint32_t state_table = 0x04F770;
constexpr uint32_t count = 0x30; // word: spawn count of a ring, or the sound-played mark

// random_step: +0x25 := the low byte of the new seed.
void random_heading(M68kRegs& r) {
    uint16_t v = random(r);
    put8_reg(r.a[0], slot::heading, uint8_t(v)); // move.b d0,$25(a0)
}

void one_shot(M68kRegs& r, uint32_t list, Imm8 time) {
    if (!bne_s(animate(r, list, time))) free_slot(r.a[0]);
    cycle_charge_return();
}

void one_shot_with_sound(M68kRegs& r, uint32_t list) {
    uint32_t a0 = r.a[0];
    uint16_t mark = get16(a0, count);
    if (!bne_s(mark != 0)) {
        t04ccca_steps::sound(r, 0x4E);
        put16(a0, count, 0xFFFF);
    }
    one_shot(r, list, 3);
}

void chase_groups(uint32_t a0, Imm16 g1, Imm16 g2, Imm16 g3, Imm16 g4) {
    put16(a0, chase_g1, g1);
    put16(a0, chase_g2, g2);
    put16(a0, chase_g3, g3);
    put16(a0, chase_g4, g4);
    set_state(a0, 0x80);
}
// The same with the four group words of the ROM record in a1, read through (a1)+.
void chase_groups_from(uint32_t a0, uint32_t record) {
    for (uint32_t k = 0; k < 4; ++k) object_write16(a0, chase_g1 + 2 * k, data16(record + 2 * k));
    // move.w (a1)+,$30(a0); move.w (a1)+,$32(a0); move.w (a1)+,$34(a0); move.w (a1)+,$36(a0)
    charge(16 + 16 + 16 + 16);
    set_state(a0, 0x80);
}

} // namespace

// 0x04F870: loads the palette group list 0x04F880 and moves on to the next state
void load_group_list_a(M68kRegs& r) {
    palette_list_lo(r, 0x04F880);
    next_state(r.a[0]);
    cycle_charge_return();
}

// 0x04F8F4: loads the palette group list 0x04F904 and moves on to the next state
void load_group_list_b(M68kRegs& r) {
    palette_list_lo(r, 0x04F904);
    next_state(r.a[0]);
    cycle_charge_return();
}

// 0x04F9BC: plays the animation 0x04F9D0 once, then frees the slot
void one_shot_animation(M68kRegs& r) { one_shot(r, 0x04F9D0, 0); }
// 0x04F9EE: plays sound 0x4E once and the animation 0x04FA14 once, then frees the slot
void one_shot_animation_sound_a(M68kRegs& r) { one_shot_with_sound(r, 0x04FA14); }
// 0x05072C: plays sound 0x4E once and the animation 0x050752 once, then frees the slot
void one_shot_animation_sound_b(M68kRegs& r) { one_shot_with_sound(r, 0x050752); }

// 0x04F9E2: moves on to the next state and plays sound 0x3B
void sound_and_advance(M68kRegs& r) {
    next_state(r.a[0]);
    t04ccca_steps::sound(r, 0x3B);
    cycle_charge_return();
}

// 0x04FA36: clears the cull margin byte and moves on to the next state
void keep_on_screen(M68kRegs& r) {
    put8(r.a[0], slot::cull_margin, 0);
    next_state(r.a[0]);
    cycle_charge_return();
}

// 0x04FC22: plays sound 0x3B and moves to state 0x3C
void sound_and_jump_3c(M68kRegs& r) {
    t04ccca_steps::sound(r, 0x3B);
    set_state(r.a[0], 0x3C);
    cycle_charge_return();
}

// 0x04FC30: long ring's set-up: a random heading and a spawn count of 0x7FFF; moves to state 8
void long_ring_setup(M68kRegs& r) {
    random_heading(r);
    put16(r.a[0], count, 0x7FFF);
    set_state(r.a[0], 8);
    cycle_charge_return();
}

// 0x04FC46: short ring's set-up: a random heading and a spawn count of 31; moves on to the
// next state
void short_ring_setup(M68kRegs& r) {
    random_heading(r);
    put16(r.a[0], count, 0x1F);
    next_state(r.a[0]);
    cycle_charge_return();
}

// 0x04FCB8: centre burst's set-up: sound 0x3B, a random heading, a spawn count of 8 and the
// view centre as its position; moves on to the next state
void centre_burst_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    t04ccca_steps::sound(r, 0x3B);
    random_heading(r);
    put16(a0, count, 8);
    object_write16(a0, slot::x, ram_read16(camera::view_centre_x));
    object_write16(a0, slot::y, ram_read16(camera::view_centre_y));
    charge(24 + 24); // move.w view_centre_x,8(a0); move.w view_centre_y,$C(a0)
    next_state(a0);
    cycle_charge_return();
}

// 0x05007C: writes the text line 0x0500B2 from column 63 of row 0, starts the line effect
// and moves on to the next state
void start_text_line(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    store_word(text::text_cursor_col, 63);
    store_word(text::text_cursor_row, 0);
    uint32_t list = 0x0500B2;
    charge(12); // lea $0500B2,a1
    charge_jsr_abs_l();
    text_put_tiles_at_cursor(list, r.a[1]);
    store_byte(line_wipe::line_fx_state, 4);
    store_long(line_wipe::line_fx_position, 0x00F80000);
    put8(a0, slot::cull_margin, 0);
    next_state(a0);
    cycle_charge_return();
}

// 0x05047E: chooses one of two blink states by random for its pair, or frees the slot when
// record 0x30D0's pool has fewer than 5 slots free
void random_state_fork(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    const Flags n = free_spawn_slots(r, 0x30D0, 5);
    charge(8); // cmpi.b #5,d0
    if (bcs_s(n)) {
        free_slot(a0);
        return cycle_charge_return();
    }
    uint16_t b = random(r) & 1;
    uint16_t s = state_of(a0);
    uint8_t pair = uint8_t(2 * uint8_t(s - 0x48));
    // andi.w #1,d0; subi.b #$48,d1; add.b d1,d1; add.w d0,d0; add.w d0,d0; addi.w #$90,d0;
    // add.w d1,d0
    charge(8 + 8 + 4 + 4 + 4 + 8 + 4);
    put16_reg(a0, slot::state, uint16_t(0x90 + 4 * b + pair));
    cycle_charge_return();
}

// 0x050598: loads the chase's four groups from the record its state word picks in 0x0505C2
// and starts the chase (state 0x80)
void load_chase_groups(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t s = state_of(a0);
    uint32_t record = data32(0x0505C2 + sign_extend16(uint16_t(s - 0x60)));
    charge(8 + 12 + 18); // subi.w #$60,d0; lea $0505C2,a1; movea.l 0(a1,d0.w),a1
    chase_groups_from(a0, record);
    cycle_charge_return();
}

// 0x050622: loads the chase groups 0xC0, 0xC5, 0xCA, 0xD0 and starts the chase
void chase_setup_a(M68kRegs& r) {
    chase_groups(r.a[0], 0xC0, 0xC5, 0xCA, 0xD0);
    cycle_charge_return();
}

// 0x050642: loads the chase groups 0xD5, 0xDA, 0xE0, 0xE5 and starts the chase
void chase_setup_b(M68kRegs& r) {
    chase_groups(r.a[0], 0xD5, 0xDA, 0xE0, 0xE5);
    cycle_charge_return();
}

namespace {
constexpr uint32_t states_04F75A[] = {
    0x04F76A, 0x04F870, 0x04F88E, 0x04F8F4, 0x04F912, 0x04F978, 0x04F9BC, 0x04F9E2,
    0x04F9EE, 0x04FA36, 0x04FA40, 0x04FC22, 0x04FC30, 0x04FC46, 0x04FC5A, 0x04FCB8, 0x04FCE2,
    0x04FD32, 0x04FD7E, 0x04FE62, 0x04FEFE, 0x04FF9A, 0x04FFE4, 0x05007C, 0x0500F4, 0x0500F6,
    0x0501D8, 0x050258, 0x0502E0, 0x05032C, 0x0503BC, 0x0503D2, 0x050418, 0x050448, 0x05047E,
    0x0504B0, 0x050598, 0x050622, 0x050642, 0x050662, 0x050694, 0x0506C2, 0x0506FE, 0x05072C,
    0x05076C, 0x050860, 0x0508DE, 0x050950};
constexpr M68kCallSet state_set = {states_04F75A, sizeof states_04F75A / sizeof states_04F75A[0]};
} // namespace

// 0x04F75A: stage event controller: runs the routine of its state table 0x04F770
void stage_event_controller_update(M68kRegs& r) {
    dispatch(r, state_table, state_set);
    cycle_charge_return();
}

M68K_ROUTINE(0x04F75A, stage_event_controller_update);
M68K_ROUTINE(0x04F870, load_group_list_a);
M68K_ROUTINE(0x04F8F4, load_group_list_b);
M68K_ROUTINE(0x04F9BC, one_shot_animation);
M68K_ROUTINE(0x04F9E2, sound_and_advance);
M68K_ROUTINE(0x04F9EE, one_shot_animation_sound_a);
M68K_ROUTINE(0x04FA36, keep_on_screen);
M68K_ROUTINE(0x04FC22, sound_and_jump_3c);
M68K_ROUTINE(0x04FC30, long_ring_setup);
M68K_ROUTINE(0x04FC46, short_ring_setup);
M68K_ROUTINE(0x04FCB8, centre_burst_setup);
M68K_ROUTINE(0x05007C, start_text_line);
M68K_ROUTINE(0x05047E, random_state_fork);
M68K_ROUTINE(0x050598, load_chase_groups);
M68K_ROUTINE(0x050622, chase_setup_a);
M68K_ROUTINE(0x050642, chase_setup_b);
M68K_ROUTINE(0x05072C, one_shot_animation_sound_b);
