// Colour-cycling object types: the colour animator (three layered colour animations) and the
// colour cycler (one timed script of low palette-group lists). Neither moves or draws; both
// keep their counters in per-type bytes of the slot.
#include "game/objects/runners.h"

using namespace runner;
#include "game/playfield/playfield.h"
#include "game/routine.h"

namespace {

constexpr uint32_t colour_animator_script = 0x001880;   // (delay, action) byte pairs
constexpr uint32_t colour_animator_sparse_a = 0x00189C;
constexpr uint32_t colour_animator_sparse_b = 0x0018A6;
constexpr uint32_t colour_animator_sparse_c = 0x0018B0;
constexpr uint32_t colour_animator_hi_lists = 0x0018C2; // longs
constexpr uint32_t colour_animator_lo_lists = 0x001926; // longs
constexpr uint32_t colour_cycler_001A24_steps = 0x001A7A; // (delay, list offset) byte pairs
constexpr uint32_t colour_cycler_001A24_lists = 0x001AA0; // longs

// The animator's bytes of the slot.
constexpr uint32_t animator_hi_offset = 0x30;       // byte offset into colour_animator_hi_lists
constexpr uint32_t animator_step_countdown = 0x31;  // byte, reloaded with 8
constexpr uint32_t animator_lo_offset = 0x32;       // byte offset into colour_animator_lo_lists
constexpr uint32_t animator_script_position = 0x36; // byte offset of the pair in the script
constexpr uint32_t animator_script_countdown = 0x37; // byte
// The cycler's bytes of the slot.
constexpr uint32_t cycler_script_position = 0x30;  // byte offset of the pair in its steps
constexpr uint32_t cycler_script_countdown = 0x31; // byte

// bset #0,+0x4F(a0); beq: true on the object's first frame.
bool first_run(uint32_t a0) {
    uint8_t b = object_read8(a0, slot::anim_index);
    object_write8(a0, slot::anim_index, b | 1);
    cycle_charge_plain(20); // bset #0,$4F(a0)
    return !bne_s((b & 1) != 0);
}

// subq.b #1,field(a0); bcc: true when the countdown expired (it was 0).
bool countdown_expired(uint32_t a0, uint32_t field) {
    uint8_t b = object_read8(a0, field);
    object_write8(a0, field, uint8_t(b - 1));
    cycle_charge_plain(16); // subq.b #1,field(a0)
    return !bcc_s(rt::hs_b(b, 1));
}

// move.b #value,field(a0) (or clr.b field(a0)).
void write_byte(uint32_t a0, uint32_t field, rt::Imm8 value) {
    object_write8(a0, field, value.value);
    cycle_charge_plain(16); // move.b #value,field(a0)
}

// moveq #0,d0; move.b field(a0),d0
uint32_t read_offset(uint32_t a0, uint32_t field) {
    cycle_charge_plain(4); // moveq #0,d0
    uint32_t v = object_read8(a0, field);
    cycle_charge_plain(12); // move.b field(a0),d0
    return v;
}

void sparse_hi(uint32_t list, rt::Imm8 bank_offset) {
    cycle_charge_fixed(12, 8); // lea list,a0
    cycle_charge_plain(4);     // moveq #offset,d0
    charge_bsr_w();
    apply_palette_sparse_hi(bank_offset.value, list);
}

} // namespace

M68K_ROUTINE(0x00173A, colour_animator_00173A_update);
M68K_ROUTINE(0x001A24, colour_cycler_001A24_update);

// 0x00173A: the colour animator: runs its three layered colour animations
void colour_animator_00173A_update(uint32_t a0) {
    charge_bra();
    run_colour_animator(a0);
}

void run_colour_animator(uint32_t a0) {
    if (first_run(a0)) {
        uint32_t hi = rom_read32(colour_animator_hi_lists);
        cycle_charge_fixed(20, 16); // movea.l colour_animator_hi_lists,a0
        charge_bsr_w();
        apply_palette_group_list_hi(hi);
        uint32_t lo = rom_read32(colour_animator_lo_lists);
        cycle_charge_fixed(20, 16); // movea.l colour_animator_lo_lists,a0
        charge_bsr_w();
        apply_palette_group_list_lo(lo);
        write_byte(a0, animator_hi_offset, 0);
        write_byte(a0, animator_step_countdown, 8);
        write_byte(a0, animator_lo_offset, 8);
        object_write16(a0, animator_script_position, 0);
        cycle_charge_plain(16); // clr.w $36(a0)
    }
    // Every 9 frames: the next high list and the other low list.
    if (countdown_expired(a0, animator_step_countdown)) {
        write_byte(a0, animator_step_countdown, 8);
        uint8_t hi = uint8_t(object_read8(a0, animator_hi_offset) + 4);
        object_write8(a0, animator_hi_offset, hi);
        cycle_charge_plain(16); // addq.b #4,$30(a0)
        cycle_charge_plain(16); // cmpi.b #32,$30(a0)
        if (!bcs_s(hi < 32)) write_byte(a0, animator_hi_offset, 20);
        uint32_t offset = read_offset(a0, animator_hi_offset);
        cycle_charge_fixed(12, 8); // lea colour_animator_hi_lists,a1
        uint32_t list = rom_read32(colour_animator_hi_lists + offset);
        cycle_charge_plain(18); // movea.l 0(a1,d0.w),a0
        charge_bsr_w();
        apply_palette_group_list_hi(list);
        object_write8(a0, animator_lo_offset, object_read8(a0, animator_lo_offset) ^ 0x0C);
        cycle_charge_plain(20); // eori.b #$0C,$32(a0)
        offset = read_offset(a0, animator_lo_offset);
        cycle_charge_fixed(12, 8); // lea colour_animator_lo_lists,a1
        charge_bsr_w();
        apply_palette_group_list_lo_indexed(offset, colour_animator_lo_lists);
    }
    // The sparse colour script.
    if (countdown_expired(a0, animator_script_countdown)) {
        uint32_t p = read_offset(a0, animator_script_position);
        cycle_charge_fixed(12, 8); // lea colour_animator_script,a1
        uint8_t d = rom_read8(colour_animator_script + p);
        cycle_charge_plain(14); // move.b 0(a1,d0.w),d1
        if (!bne_s(d != 0)) {
            write_byte(a0, animator_script_position, 0);
            p = 0;
            cycle_charge_plain(4); // moveq #0,d0
            d = rom_read8(colour_animator_script);
            cycle_charge_plain(8); // move.b (a1),d1
        }
        object_write8(a0, animator_script_countdown, d); // the pair lasts d + 1 frames
        cycle_charge_plain(12); // move.b d1,$37(a0)
        uint8_t action = rom_read8(colour_animator_script + 1 + p);
        cycle_charge_plain(14); // move.b 1(a1,d0.w),d1
        // The tests come first, each beq.s to its action's code; no match jumps past the
        // actions, and each action but the last (12) jumps past those after it, to the join.
        cycle_charge_plain(4);  // tst.b d1
        if (beq_s(action == 0)) {
            sparse_hi(colour_animator_sparse_c, 4);
            charge_bra(); // bra.s past the later actions
        } else {
            cycle_charge_plain(8); // cmpi.b #4,d1
            if (beq_s(action == 4)) {
                charge_bsr_w();
                colour_animator_swap_a();
                charge_bra(); // bra.s past the later actions
            } else {
                cycle_charge_plain(8); // cmpi.b #8,d1
                if (beq_s(action == 8)) {
                    charge_bsr_w();
                    colour_animator_swap_b();
                    charge_bra(); // bra.s past the last action
                } else {
                    cycle_charge_plain(8); // cmpi.b #12,d1
                    if (beq_s(action == 12)) sparse_hi(colour_animator_sparse_c, 0);
                    else charge_bra(); // bra.s past the actions
                }
            }
        }
        object_write8(a0, animator_script_position,
                      uint8_t(object_read8(a0, animator_script_position) + 2));
        cycle_charge_plain(16); // addq.b #2,$36(a0)
    }
    cycle_charge_return();
}

void colour_animator_swap_a() {
    sparse_hi(colour_animator_sparse_a, 4);
    sparse_hi(colour_animator_sparse_b, 0);
    cycle_charge_return();
}

void colour_animator_swap_b() {
    sparse_hi(colour_animator_sparse_a, 0);
    sparse_hi(colour_animator_sparse_b, 4);
    cycle_charge_return();
}

// 0x001A24: the colour cycler: steps its timed script of low palette-group lists
void colour_cycler_001A24_update(uint32_t a0) {
    if (first_run(a0)) {
        cycle_charge_plain(4);     // moveq #0,d0
        cycle_charge_fixed(12, 8); // lea colour_cycler_001A24_lists,a1
        charge_bsr_w();
        apply_palette_group_list_lo_indexed(0, colour_cycler_001A24_lists);
        object_write16(a0, cycler_script_position, 0);
        cycle_charge_plain(16); // clr.w $30(a0)
    }
    if (countdown_expired(a0, cycler_script_countdown)) {
        uint32_t p = read_offset(a0, cycler_script_position);
        cycle_charge_fixed(12, 8); // lea colour_cycler_001A24_steps,a1
        uint8_t d = rom_read8(colour_cycler_001A24_steps + p);
        cycle_charge_plain(14); // move.b 0(a1,d0.w),d1
        object_write8(a0, cycler_script_countdown, d);
        cycle_charge_plain(12); // move.b d1,$31(a0)
        if (!bne_s(d != 0)) {
            write_byte(a0, cycler_script_position, 0);
            p = 0;
            cycle_charge_plain(4); // moveq #0,d0
            object_write8(a0, cycler_script_countdown, rom_read8(colour_cycler_001A24_steps));
            cycle_charge_plain(16); // move.b (a1),$31(a0)
        }
        uint32_t k = rom_read8(colour_cycler_001A24_steps + 1 + p);
        cycle_charge_plain(14); // move.b 1(a1,d0.w),d0
        object_write8(a0, cycler_script_position,
                      uint8_t(object_read8(a0, cycler_script_position) + 2));
        cycle_charge_plain(16);    // addq.b #2,$30(a0)
        cycle_charge_fixed(12, 8); // lea colour_cycler_001A24_lists,a1
        charge_bsr_w();
        apply_palette_group_list_lo_indexed(k, colour_cycler_001A24_lists);
    }
    cycle_charge_return();
}
