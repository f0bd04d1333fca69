// The wave generator's effect roles: the colour blink, cycle and table cycle, the column wave of
// the back layers, the flyer that circles a drifting anchor, and a sprite shown for 8 runs.
#include "game/types/t04ccca/t04ccca.h"
#include "game/types/t004302/local.h"

namespace t004302_steps {

namespace {

constexpr uint32_t cycle_lists = 0x067E48;  // ROM, 5 longs
constexpr uint32_t flyer_lists = 0x067F5E;  // ROM, 8 lists of 8 bytes
constexpr uint32_t colour_lists = 0x06838A; // ROM longs by state
constexpr uint32_t colour_tables = 0x0683CA; // ROM longs by state

constexpr uint32_t timer = 0x30;       // word (colour cycle), wobble phase (flyer)
constexpr uint32_t list_index = 0x32;  // word
constexpr uint32_t table_long = 0x30;  // long (colour table)
constexpr uint32_t table_index = 0x34; // word
constexpr uint32_t anchor_x = 0x38, anchor_y = 0x3C;
constexpr uint32_t drift_x = 0x40, drift_y = 0x44;
constexpr uint32_t direction = 0x51; // byte

constexpr uint32_t job_request_bits = text::hud_job_request + 2; // byte: bit 6 the column wave

bool vblank_bit(Imm8 mask) {
    charge(20); // btst #n,vblank_count+1
    return !beq_s((ram_read8(core::vblank_count + 1) & mask.value) == 0);
}

// The group word is in d0 (its callers charge loading it).
void group_hi(uint16_t group) {
    charge_jsr_abs_l();
    apply_palette_group_hi(group);
}

} // namespace

// 0x067DE6: the colours 0x067E08 or 0x067E0E by bit 2 of the frame count
void wave_generator_blink_colours(uint32_t a0) {
    uint32_t list = vblank_bit(0x04) ? 0x067E08 : 0x067E0E;
    charge(12); // lea list,a1
    charge_jsr_abs_l();
    apply_palette_group_list_lo(list);
    (void)a0;
    cycle_charge_return();
}

// 0x067E14: every other frame the next of the five colour lists
void wave_generator_cycle_colours(uint32_t a0) {
    if (count_wrapped(a0, timer)) {
        put16(a0, timer, 1);
        uint16_t i = get16(a0, list_index);
        charge(12 + 18); // lea cycle_lists,a1; movea.l (a1,d0.w),a1
        charge_jsr_abs_l();
        apply_palette_group_list_lo(data32(word_indexed(cycle_lists, i)));
        uint16_t next = add16(a0, list_index, 4);
        charge(16); // cmpi.w #20,$32(a0)
        if (!bcs_s(next < 20)) put16(a0, list_index, 0);
    }
    cycle_charge_return();
}

// 0x068356: the colour list and colour table of its state, then state 0x48
void wave_generator_set_colour_table(uint32_t a0) {
    uint16_t k = get16(a0, slot::state);
    charge(12 + 18); // lea colour_lists,a1; movea.l (a1,d0.w),a1
    charge_jsr_abs_l();
    apply_palette_group_list_hi(data32(word_indexed(colour_lists, k)));
    object_write32(a0, table_long, data32(word_indexed(colour_tables, k)));
    charge(12 + 12 + 30); // move.w $20(a0),d0; lea colour_tables,a1; move.l (a1,d0.w),$30(a0)
    set_state(a0, 0x48);
    cycle_charge_return();
}

// 0x0685E6: on every other pair of frames, steps the two colour groups through its colour table
void wave_generator_cycle_colour_table(uint32_t a0) {
    if (vblank_bit(0x02)) {
        uint32_t base = get32(a0, table_long);
        uint16_t i = get16(a0, table_index);
        charge(14 + 8); // move.w (a1,d0.w),d0; ori.w #$4000,d0
        group_hi(uint16_t(data16(word_indexed(base, i)) | 0x4000));
        uint16_t next = add16(a0, table_index, 2);
        charge(16); // cmpi.w #24,$34(a0)
        if (!bcs_s(next < 24)) {
            put16(a0, table_index, 0);
            next = 0;
        }
        uint32_t table = get32(a0, table_long);
        charge(12 + 14 + 8); // move.w $34(a0),d1; move.w (a1,d1.w),d0; ori.w #$8000,d0
        group_hi(uint16_t(data16(table + next) | 0x8000));
    }
    cycle_charge_return();
}

// 0x068188: starts the column wave: the rows' offsets and enables cleared, their phases spread, the
// line scroll cleared and the wave job requested; the next state
void wave_generator_start_column_wave(uint32_t a0) {
    uint32_t count = 23;
    // moveq #0,d0; lea wave_row_offsets,a1; lea column_wave_enables,a2; moveq #23,d7
    charge(4 + 12 + 12 + 4);
    for (uint32_t i = 0; i < 24; ++i) {
        ram_write32(wave_row_offsets + 4 * i, 0);
        ram_write8(text::column_wave_enables + i, 0);
        charge(12 + 12); // move.l d0,(a1)+; clr.b (a2)+
        if (!charge_dbcc(count)) break; // dbf d7
    }
    count = 23;
    charge(12 + 4 + 4); // lea wave_row_phases,a1; moveq #0,d0; moveq #23,d7
    for (uint32_t i = 0; i < 24; ++i) {
        ram_write8(wave_row_phases + i, uint8_t(16 * i));
        charge(8 + 8); // move.b d0,(a1)+; addi.b #16,d0
        if (!charge_dbcc(count)) break; // dbf d7
    }
    charge_jsr_abs_l();
    clear_line_scroll();
    ram_write8(job_request_bits, uint8_t(ram_read8(job_request_bits) | 0x40));
    charge(24); // bset #6,hud_job_request+2
    next_state(a0);
    cycle_charge_return();
}

// 0x0681D2: steps the column wave: each of the 32 rows moves by its phase's sway, fastest in the
// middle
void wave_generator_step_column_wave(uint32_t a0) {
    uint32_t d7 = 31;
    for (uint32_t i = 0;; ++i) {
        int distance = int(i) < 15 ? 15 - int(i) : int(i) - 15;
        uint8_t speed = uint8_t(88 - 2 * distance);
        uint8_t phase = ram_read8(wave_row_phases + i);
        charge(4 + 8); // move.w d6,d0; subi.w #15,d0
        if (!bpl_s(int(i) - 15 >= 0)) charge(4); // bpl.s; neg.w d0
        // add.w d0,d0; moveq #88,d1; sub.b d0,d1; move.b 0(a3,d6.w),d0
        charge(4 + 4 + 4 + 14);
        Velocity v = velocity(loaded(phase), loaded(speed));
        uint32_t a = wave_row_offsets + 4 * i;
        ram_write32(a, ram_read32(a) + v.x + 0x28000);
        ram_write8(wave_row_phases + i, uint8_t(phase + 4));
        // addi.l #$28000,d2; add.l d2,(a2)+; addq.b #4,0(a3,d6.w); addq.w #1,d6
        charge(16 + 20 + 18 + 4);
        if (!charge_dbcc(d7)) break; // dbf d7
    }
    (void)a0;
    cycle_charge_return();
}

// 0x067ED4: starts the flyer: its place as anchor, a drift along its direction (speed 0x58), x cull
// on, the next state
void wave_generator_start_flyer(uint32_t a0) {
    object_write32(a0, anchor_x, object_read32(a0, slot::x));
    object_write32(a0, anchor_y, object_read32(a0, slot::y));
    charge(28 + 28); // move.l 8(a0),$38(a0); move.l $C(a0),$3C(a0)
    Velocity v = velocity(loaded(get8(a0, direction)), 0x58, true);
    object_write32(a0, drift_x, v.x);
    object_write32(a0, drift_y, v.y);
    charge(16 + 16); // move.l d2,$40(a0); move.l d3,$44(a0)
    set_bits(a0, slot::flags, slot_flag::cull_x);
    next_state(a0);
    cycle_charge_return();
}

// 0x067EFE: the flyer: animates by direction, drifts its anchor and steers round it
void wave_generator_fly(uint32_t a0) {
    uint32_t s = ((object_read8(a0, direction) + 16) & 0xE0) >> 5;
    // move.b $51(a0),d0; addi.b #$10,d0; andi.b #$E0,d0; lsr.b #2,d0; andi.w #$FF,d0
    charge(12 + 8 + 8 + 10 + 8);
    charge(12 + 8); // lea flyer_lists,a1; adda.w d0,a1
    animate_list_in_a1(a0, flyer_lists + 8 * s, 7);
    charge(16 + 16); // move.l $40(a0),d0; move.l $44(a0),d1
    add32_reg(a0, anchor_x, object_read32(a0, drift_x));
    add32_reg(a0, anchor_y, object_read32(a0, drift_y));
    add16(a0, timer, 2);
    Velocity v = velocity(from_field(a0, timer + 1), 0x80);
    uint32_t gx = object_read32(a0, anchor_x) + v.x - object_read32(a0, slot::x);
    uint32_t gy = object_read32(a0, anchor_y) + v.y - object_read32(a0, slot::y);
    object_write32(a0, slot::vel_x, uint32_t(int32_t(gx) >> 4));
    object_write32(a0, slot::vel_y, uint32_t(int32_t(gy) >> 4));
    // move.l $38(a0),d0; add.l d2,d0; sub.l 8(a0),d0; asr.l #4,d0; move.l d0,$28(a0)
    charge(16 + 8 + 18 + 16 + 16);
    // move.l $3C(a0),d0; add.l d3,d0; sub.l $C(a0),d0; asr.l #4,d0; move.l d0,$2C(a0)
    charge(16 + 8 + 18 + 16 + 16);
    cycle_charge_return();
}

// 0x068AE0: keys its draw from y for 8 frames, then frees the slot
void wave_generator_show_briefly(uint32_t a0) {
    key_from_y(a0);
    uint8_t n = add8(a0, timer, 1);
    charge(16); // cmpi.b #8,$30(a0)
    if (!bcs_s(n < 8)) free_slot(a0);
    cycle_charge_return();
}

} // namespace t004302_steps

M68K_ROUTINE(0x067DE6, t004302_steps::wave_generator_blink_colours);
M68K_ROUTINE(0x067E14, t004302_steps::wave_generator_cycle_colours);
M68K_ROUTINE(0x068356, t004302_steps::wave_generator_set_colour_table);
M68K_ROUTINE(0x0685E6, t004302_steps::wave_generator_cycle_colour_table);
M68K_ROUTINE(0x068188, t004302_steps::wave_generator_start_column_wave);
M68K_ROUTINE(0x0681D2, t004302_steps::wave_generator_step_column_wave);
M68K_ROUTINE(0x067ED4, t004302_steps::wave_generator_start_flyer);
M68K_ROUTINE(0x067EFE, t004302_steps::wave_generator_fly);
M68K_ROUTINE(0x068AE0, t004302_steps::wave_generator_show_briefly);
