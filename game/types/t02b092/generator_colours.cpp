// The generator's colour states: the counted colour steps (cycle, once, advance, five), the
// group flashes, the gauge steps, and the clearable members and the lamp that free themselves
// while generator_clear is set.
#include <initializer_list>
#include <utility>

#include "game/objects/objects.h"
#include "game/playfield/playfield.h"
#include "game/types/t02b092/generator_local.h"

using namespace rt;
using namespace enemy_generator;

namespace {

constexpr uint32_t flash_counter = 0x30; // byte
constexpr uint32_t flash_group = 0x32;   // word
constexpr uint32_t flash_lifetime = 0x36; // word
constexpr uint32_t blink_pattern = 0x36; // word
constexpr uint32_t gauge_level = 0x32;   // word of the parent
constexpr uint32_t lamp_index = 0x30;    // four words
constexpr uint32_t lamp_blink_a = 0x48;  // word
constexpr uint32_t lamp_blink_b = 0x4A;  // word

enum class Variant { cycle, once };

void apply_indexed(M68kRegs& r, uint16_t offset, uint32_t table, bool hi) {
    r.d[0] = set_low_word(r.d[0], offset);
    r.a[1] = table;
    charge(12 + 12); // move.w field(a0),d0; lea table,a1
    charge_jsr_abs_l(); // jsr apply_palette_group_list_(lo|hi)_indexed
    if (hi) apply_palette_group_list_hi_indexed(offset, table);
    else apply_palette_group_list_lo_indexed(offset, table);
}

// subq.w #1,$36(a0); bcc.s: true on the step's update.
bool delay_ran_out(uint32_t a0) {
    uint16_t d = object_read16(a0, colour_delay);
    object_write16(a0, colour_delay, uint16_t(d - 1));
    charge(16); // subq.w #1,$36(a0)
    return !bcc_s(rt::hs_w(d, 1));
}

// addq.w #n,field(a0); cmpi.w #bound,field(a0); bcs.s: true when the bound was reached.
bool advance_index(uint32_t a0, uint32_t field, Imm16 n, Imm16 bound) {
    uint16_t i = uint16_t(object_read16(a0, field) + n.value);
    object_write16(a0, field, i);
    charge(16 + 16); // addq.w #n,field(a0); cmpi.w #bound,field(a0)
    return !bcs_s(i < bound.value);
}

// clr.w field(a0), a field of the object (not its handler id).
void clear_word(uint32_t a0, uint32_t field) {
    object_write16(a0, field, 0);
    charge(16); // clr.w field(a0)
}
// clr.w (a0): the object frees its own slot.
void clear_handler(uint32_t a0) {
    object_write16(a0, slot::handler_id, 0);
    charge(12); // clr.w (a0)
}

void colour_step(M68kRegs& r, Variant v, uint32_t table, bool hi, Imm16 bound) {
    uint32_t a0 = r.a[0];
    if (!delay_ran_out(a0)) return cycle_charge_return();
    object_write16(a0, colour_delay, 1);
    charge(16); // move.w #1,$36(a0)
    apply_indexed(r, object_read16(a0, colour_index), table, hi);
    if (advance_index(a0, colour_index, 4, bound)) {
        if (v == Variant::cycle) clear_word(a0, colour_index);
        else clear_handler(a0);
    }
    cycle_charge_return();
}

template <uint32_t Table, bool Hi, uint16_t Bound> void generator_colour_cycle(M68kRegs& r) {
    colour_step(r, Variant::cycle, Table, Hi, Bound);
}
template <uint32_t Table, bool Hi, uint16_t Bound> void generator_colour_once(M68kRegs& r) {
    colour_step(r, Variant::once, Table, Hi, Bound);
}

template <uint32_t Table, uint16_t Next> void generator_colour_advance(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!delay_ran_out(a0)) return cycle_charge_return();
    object_write16(a0, colour_delay, 0);
    object_write16(a0, slot::state, Next);
    charge(16 + 16); // clr.w $36(a0); move.w #next,$20(a0)
    uint16_t offset = object_read16(a0, colour_index) & 0x1C;
    charge(8); // andi.w #$1C,d0
    apply_indexed(r, offset, Table, false);
    if (advance_index(a0, colour_index, 1, 32)) clear_word(a0, colour_index);
    cycle_charge_return();
}

// 0x02DE38: five lists at once, 0x10 apart in the table.
void generator_colour_cycle_five_02DE38(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!delay_ran_out(a0)) return cycle_charge_return();
    object_write16(a0, colour_delay, 1);
    charge(16); // move.w #1,$36(a0)
    uint16_t base = object_read16(a0, colour_index);
    apply_indexed(r, base, 0x02DEB0, false);
    for (uint16_t k = 1; k < 5; ++k) {
        uint16_t offset = uint16_t(base + 0x10 * k);
        r.d[0] = set_low_word(r.d[0], offset);
        charge(8); // addi.w #$10,d0
        charge_jsr_abs_l();
        apply_palette_group_list_lo_indexed(offset, 0x02DEB0);
    }
    uint16_t i = uint16_t(base + 4);
    object_write16(a0, colour_index, i);
    charge(16 + 16); // addq.w #4,$30(a0); cmpi.w #$10,$30(a0)
    if (!bne_s(i != 0x10)) clear_word(a0, colour_index); // bne.s
    cycle_charge_return();
}

// The group word with the mode's bits, through the group loader of the bank; then the
// lifetime's count. The value before the decrement is returned.
template <bool Hi> uint16_t flash_and_count(M68kRegs& r, Imm16 mode) {
    uint32_t a0 = r.a[0];
    uint16_t g = uint16_t(object_read16(a0, flash_group) | mode.value);
    r.d[0] = set_low_word(r.d[0], g);
    charge(12 + 8); // move.w $32(a0),d0; ori.w #mode,d0
    charge_jsr_abs_l();
    if (Hi) apply_palette_group_hi(g);
    else apply_palette_group_lo(g);
    uint16_t life = object_read16(a0, flash_lifetime);
    object_write16(a0, flash_lifetime, uint16_t(life - 1));
    charge(16); // subq.w #1,$36(a0)
    return life;
}

// The group flashes: mode 2 on updates whose counter has bit 1 set, else mode 1 and the
// lifetime's end test. Each mode is its own sequence to its rts: mode 2, which follows the
// branch, has no end test to share.
template <bool Hi> void generator_group_flash(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint8_t c = uint8_t(object_read8(a0, flash_counter) + 1);
    object_write8(a0, flash_counter, c);
    charge(16 + 16); // addq.b #1,$30(a0); btst #1,$30(a0)
    if (!beq_s((c & 0x02) == 0)) { // beq.s
        flash_and_count<Hi>(r, 0x8000);
        return cycle_charge_return();
    }
    uint16_t life = flash_and_count<Hi>(r, 0x4000);
    if (!bcc_s(life >= 1)) clear_handler(a0); // bcc.s: no borrow, the lifetime was not 0
    cycle_charge_return();
}

void gauge_step(M68kRegs& r, uint32_t table, const uint16_t (&groups)[3]) {
    uint32_t a0 = r.a[0];
    uint16_t p = object_read16(a0, blink_pattern);
    p = uint16_t(p << 1 | p >> 15);
    object_write16(a0, blink_pattern, p);
    charge(16 + 16); // rol.w $36(a0); btst #0,$36(a0)
    if (beq_s((p & 0x0100) == 0)) return cycle_charge_return(); // beq.s
    apply_indexed(r, object_read16(a0, colour_index), table, false);
    if (advance_index(a0, colour_index, 4, 12)) clear_word(a0, colour_index);
    r.a[1] = object_read32(a0, slot::link);
    uint16_t level = object_read16(r.a[1], gauge_level);
    r.d[1] = set_low_word(r.d[1], level);
    charge(16 + 12); // movea.l $40(a0),a1; move.w $32(a1),d1
    if (beq_s(level == 0)) return cycle_charge_return(); // beq.s
    for (int k = 0; k < 3; ++k) {
        r.d[0] = set_low_word(r.d[0], groups[k]);
        charge(8); // move.w #group,d0
        charge_jsr_abs_l();
        apply_palette_group_lo(groups[k]);
        if (k == 2) break;
        charge(8); // cmpi.w #k+1,d1
        if (beq_s(level == k + 1)) break; // beq.s
    }
    cycle_charge_return();
}

constexpr uint16_t gauge_groups_a[3] = {0x802D, 0x802A, 0x8027};
constexpr uint16_t gauge_groups_b[3] = {0x8024, 0x8021, 0x801D};

// The clearable members: the clear test, then a counted colour step.
template <uint32_t Table, bool Hi, uint16_t Bound, bool Once>
void generator_clearable(M68kRegs& r) {
    if (freed_by_clear(r)) return cycle_charge_return();
    colour_step(r, Once ? Variant::once : Variant::cycle, Table, Hi, Bound);
}

// 0x02CCEC: the lamp set-up.
void generator_lamp_setup_02CCEC(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    object_write8(a0, slot::cull_margin, 0x20);
    object_write16(a0, slot::y, uint16_t(object_read16(a0, slot::y) - 0x40));
    charge(16 + 20); // move.b #$20,$15(a0); subi.w #$40,$C(a0)
    r.a[1] = 0x02CD16;
    charge(12); // lea list,a1
    charge_jsr_abs_l();
    apply_palette_group_list_lo(0x02CD16);
    object_write16(a0, lamp_blink_b, 0x8888);
    object_write16(a0, lamp_blink_a, 0xAAAA);
    object_write16(a0, slot::state, 0x88);
    charge(16 + 16 + 16); // move.w #$8888,$4A(a0); move.w #$AAAA,$48(a0); move.w #$88,$20(a0)
    cycle_charge_return();
}

constexpr uint32_t lamp_tables[4] = {0x02CDB8, 0x02CE4C, 0x02CEE0, 0x02CF74};

// Channel K of the lamp: one step per channel, each with its own btst #K.
template <uint32_t K> void generator_lamp_channel(M68kRegs& r) {
    static_assert(K < 4);
    uint32_t a0 = r.a[0];
    r.a[1] = object_read32(a0, slot::link);
    const ZFlag bit = rt::btst_flag(object_read8(r.a[1], slot::published_state) & (1u << K));
    charge(16 + 16); // movea.l $40(a0),a1; btst #k,$44(a1)
    const bool set = !beq_s(bit); // beq.s
    uint16_t p = object_read16(a0, set ? lamp_blink_b : lamp_blink_a);
    r.d[0] = set_low_word(r.d[0], p);
    charge(12); // move.w pattern(a0),d0
    if (set) charge_bra();
    charge(10); // btst #8,d0
    if (beq_s((p & 0x0100) == 0)) return cycle_charge_return(); // beq.s
    constexpr uint32_t field = lamp_index + 2 * K;
    apply_indexed(r, object_read16(a0, field), lamp_tables[K], false);
    if (advance_index(a0, field, 4, 16)) clear_word(a0, field);
    cycle_charge_return();
}

// 0x02CD30: the lamp update.
void generator_lamp_update_02CD30(M68kRegs& r) {
    if (freed_by_clear(r)) return cycle_charge_return();
    uint32_t a0 = r.a[0];
    for (uint32_t field : {lamp_blink_b, lamp_blink_a}) {
        uint16_t p = object_read16(a0, field);
        object_write16(a0, field, uint16_t(p << 1 | p >> 15));
        charge(16); // rol.w $4A(a0) (then rol.w $48(a0))
    }
    unrolled<4>([&]<size_t K>() {
        charge_bsr_w();
        generator_lamp_channel<K>(r);
    });
    cycle_charge_return();
}

} // namespace

namespace enemy_generator {
void generator_gauge_step_a(M68kRegs& r) { gauge_step(r, 0x02C5D0, gauge_groups_a); }
void generator_gauge_step_b(M68kRegs& r) { gauge_step(r, 0x02C69E, gauge_groups_b); }
} // namespace enemy_generator

M68K_ROUTINE(0x02C6EE, (generator_colour_cycle<0x02C77C, false, 0x10>));
M68K_ROUTINE(0x02C71E, (generator_colour_cycle<0x02C7D2, false, 0x10>));
M68K_ROUTINE(0x02C74E, (generator_colour_once<0x02C77C, false, 0x10>));
M68K_ROUTINE(0x02C7A4, (generator_colour_once<0x02C7D2, false, 0x10>));
M68K_ROUTINE(0x02C7FA, (generator_colour_cycle<0x02C82A, true, 0x14>));
M68K_ROUTINE(0x02C85C, (generator_colour_cycle<0x02C88C, true, 0x10>));
M68K_ROUTINE(0x02C930, (generator_colour_advance<0x02C968, 0x94>));
M68K_ROUTINE(0x02C9A8, (generator_colour_cycle<0x02C9D8, false, 0x18>));
M68K_ROUTINE(0x02CA8C, (generator_colour_advance<0x02CAC4, 0xA4>));
M68K_ROUTINE(0x02CB14, (generator_colour_cycle<0x02CB44, false, 0x18>));
M68K_ROUTINE(0x02CC0C, (generator_colour_advance<0x02CC44, 0xB4>));
M68K_ROUTINE(0x02CC84, (generator_colour_cycle<0x02CCB4, false, 0x18>));
M68K_ROUTINE(0x02D138, (generator_colour_cycle<0x02D168, true, 0x14>));
M68K_ROUTINE(0x02D196, (generator_colour_cycle<0x02D1C6, true, 0x14>));
M68K_ROUTINE(0x02D1F4, (generator_colour_cycle<0x02D224, true, 0x10>));
M68K_ROUTINE(0x02D248, (generator_colour_cycle<0x02D278, true, 0x10>));
M68K_ROUTINE(0x02D29C, (generator_colour_cycle<0x02D2CC, true, 0x14>));
M68K_ROUTINE(0x02D2FA, (generator_colour_cycle<0x02D3E4, false, 0x14>));
M68K_ROUTINE(0x02D32A, (generator_colour_cycle<0x02D388, false, 0x14>));
M68K_ROUTINE(0x02D35A, (generator_colour_once<0x02D388, false, 0x14>));
M68K_ROUTINE(0x02D3B6, (generator_colour_once<0x02D3E4, false, 0x14>));
M68K_ROUTINE(0x02DA3C, (generator_colour_cycle<0x02DA6C, true, 0xAC>));
M68K_ROUTINE(0x02DE38, generator_colour_cycle_five_02DE38);
M68K_ROUTINE(0x02D412, generator_group_flash<false>);
M68K_ROUTINE(0x02D448, generator_group_flash<true>);
M68K_ROUTINE(0x02CFA4, (generator_clearable<0x02CFDE, true, 0x14, false>));
M68K_ROUTINE(0x02D00C, (generator_clearable<0x02D114, false, 0x10, false>));
M68K_ROUTINE(0x02D046, (generator_clearable<0x02D0B8, false, 0x10, false>));
M68K_ROUTINE(0x02D080, (generator_clearable<0x02D0B8, false, 0x10, true>));
M68K_ROUTINE(0x02D0DC, (generator_clearable<0x02D114, false, 0x10, true>));
M68K_ROUTINE(0x02CCEC, generator_lamp_setup_02CCEC);
M68K_ROUTINE(0x02CD30, generator_lamp_update_02CD30);
