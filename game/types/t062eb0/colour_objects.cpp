// The colour objects: the two palette loaders 0x0635A4 and 0x0635D6, which load four palette
// lines of list 1 (colour 0 of each line kept) in one update and go; the colour cycler
// 0x064E2C with its three channels of (delay, value) steps; and 0x064C5A, which starts the
// colour-switch script and goes.
#include "game/types/t05e384/t05e384.h"
#include "game/types/t062eb0/stage_local.h"

using namespace rt;
using namespace t062eb0_steps;

namespace {

constexpr uint32_t first_group = 0x20; // word: the loaders' first colour group

constexpr uint32_t cycle_list_table = 0x064F3E; // ROM longs: palette group lists
constexpr uint32_t cycle_steps_1 = 0x064E8E;    // ROM byte pairs (delay, value), channel 1
constexpr uint32_t cycle_steps_2 = 0x064EE2;    // channel 2: colour-list offsets for group 0x44
constexpr uint32_t cycle_steps_3 = 0x064F2C;    // channel 3: colour-list offsets for group 0x41
constexpr uint32_t cycle_started = 0x4F;        // byte: bit 0 set from the first update on
// The cycler's channels: an index byte (into the channel's steps) and the timer byte after it.
constexpr uint32_t channel_1 = 0x30;
constexpr uint32_t channel_2 = 0x32;
constexpr uint32_t channel_3 = 0x34;

// The loaders: `count` groups of `step` colours from the first group on, skipping colour 0 of
// every line they step onto, then the slot is freed.
template <bool Hi> void load_lines(uint32_t a0) {
    constexpr uint32_t count = Hi ? 12 : 20;
    constexpr uint16_t step = Hi ? 5 : 3;
    M68kRegs r{};
    r.a[0] = a0;
    uint16_t g = get16(a0, first_group); // move.w $20(a0),d2
    r.d[3] = count - 1;
    charge(4); // moveq #count-1,d3
    for (;;) {
        r.d[2] = set_low_word(r.d[2], g);
        uint16_t word = uint16_t(g | 0x4000);
        if (Hi)
            // move.w d2,d0; ori.w #$4000,d0
            palette_hi<handler_steps::GroupLoad::register_ori>(r, word);
        else
            // move.w d2,d0; ori.w #$4000,d0
            palette_lo<handler_steps::GroupLoad::register_ori>(r, word);
        g = uint16_t(g + step);
        charge(4 + 4 + 8); // addq.w #step,d2; move.w d2,d0; andi.w #$F,d0; bne.s
        if (!bne_s((g & 0x0F) != 0)) {
            g = uint16_t(g + 1);
            charge(4); // addq.w #1,d2
        }
        if (!charge_dbcc(r.d[3])) break;
    }
    free_slot(a0);
    done();
}

// One channel step on the index byte at `index` and the timer byte after it.
template <int Channel> void channel_step(M68kRegs& r, uint32_t index, uint32_t steps) {
    uint32_t a0 = r.a[0];
    uint32_t timer = index + 1;
    uint8_t t = object_read8(a0, timer);
    object_write8(a0, timer, uint8_t(t - 1));
    charge(16); // subq.b #1,timer(a0); bcc.s
    if (bcc_s(rt::hs_b(t, 1))) return;
    uint8_t i = get8(a0, index);
    charge(12 + 14); // lea steps,a1; move.b (a1,d0.w),d1
    uint8_t delay = data8(steps + i);
    object_write8(a0, timer, delay);
    charge(12); // move.b d1,timer(a0); bne.s
    if (!bne_s(delay != 0)) {
        i = 0;
        object_write8(a0, index, 0);
        object_write8(a0, timer, data8(steps));
        charge(16 + 4 + 16); // clr.b index(a0); moveq #0,d0; move.b (a1),timer(a0)
    }
    uint8_t value = data8(steps + i + 1);
    charge(14); // move.b 1(a1,d0.w),d0
    add8(a0, index, 2);
    charge_jsr_abs_l();
    if (Channel == 1) {
        charge(12); // lea cycle_list_table,a1
        apply_palette_group_list_lo_indexed(value, cycle_list_table);
    } else {
        charge(4); // moveq #group,d0
        write_palette_group_lo(Channel == 2 ? 0x44 : 0x41, value);
    }
}

} // namespace

// 0x0635A4: palette loader: loads twenty low-area groups of list 1 from its first group on,
// skipping colour 0 of each line, and frees its slot
void palette_set_object_update(uint32_t a0) {
    load_lines<false>(a0);
}

// 0x0635D6: palette loader: loads twelve high-area groups of list 1 from its first group on,
// skipping colour 0 of each line, and frees its slot
void palette_set_object_hi_update(uint32_t a0) {
    load_lines<true>(a0);
}

// 0x064E2C: colour cycler: applies the first group list once, then steps its three channels of
// (delay, value) steps every call
void colour_cycle_object_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    uint8_t started = object_read8(a0, cycle_started);
    object_write8(a0, cycle_started, uint8_t(started | 1));
    charge(20); // bset #0,$4F(a0); bne.s
    if (!bne_s((started & 1) != 0)) {
        charge(4 + 12); // moveq #0,d0; lea cycle_list_table,a1
        charge_jsr_abs_l();
        apply_palette_group_list_lo_indexed(0, cycle_list_table);
        put16(a0, channel_1, 0);
        put16(a0, channel_2, 0);
        put16(a0, channel_3, 0);
    }
    channel_step<1>(r, channel_1, cycle_steps_1);
    channel_step<2>(r, channel_2, cycle_steps_2);
    channel_step<3>(r, channel_3, cycle_steps_3);
    done();
}

// 0x064C5A: starts the colour-switch script's 48-step pattern and frees its slot
void object_064C5A_update(uint32_t a0) {
    charge_jsr_abs_l();
    init_colour_switch_script();
    free_slot(a0);
    done();
}

M68K_ROUTINE(0x0635A4, palette_set_object_update);
M68K_ROUTINE(0x0635D6, palette_set_object_hi_update);
M68K_ROUTINE(0x064E2C, colour_cycle_object_update);
M68K_ROUTINE(0x064C5A, object_064C5A_update);
