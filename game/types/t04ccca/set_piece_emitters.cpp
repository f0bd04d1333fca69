// The set piece's emitters: each places a companion at set-up; a hit (from any partner, at
// most once every 8 steps) costs a hit point and sets a run of 16 to 31 steps in which the
// emitter animates and emits a child at every pass of its animation, some variants changing
// their colours as they go; the hit that borrows spawns a last child and leads to the timed
// removal that frees the emitter with its companion.
#include "game/text/text.h"
#include "game/types/t04ccca/local.h"

using namespace t04ccca_steps;

void set_piece_colour_flip(M68kRegs& r);

namespace {

constexpr uint32_t flags_byte = 0x10;  // byte from the spawn record
constexpr uint32_t run_count = 0x30;   // word: 0 at rest
constexpr uint32_t group_word = 0x50;  // word: palette group from the spawn record
constexpr uint32_t flash_timer = 0x52; // word, variant 2
constexpr uint16_t companion_record = 0x2CF0;
constexpr uint32_t child_word_48 = 0x48; // word of an emitted child, := 0x20; its own type reads it

struct Variant {
    uint32_t list;
    Imm16 companion_sprite;
    Imm16 companion_dx, companion_dy;
    Imm16 child_word; // +0x4A of each emitted child
    Imm16 destroyed_state;
};
constexpr Variant variant_1 = {0x04F16E, 0x288, 12, -10, 12, 0x0C};
constexpr Variant variant_2 = {0x04F27C, 0x289, -12, -12, 20, 0x1C};
constexpr Variant variant_3 = {0x04F16E, 0x288, 12, -10, 12, 0x0C};
constexpr Variant variant_4 = {0x04F27C, 0x289, -12, -12, 20, 0x1C};

// move.w $50(a0),d0; ori.w #list,d0; jsr apply_palette_group_hi / _lo.
void own_group(M68kRegs& r, Imm16 list_bits, bool high) {
    uint16_t g = uint16_t(get16(r.a[0], group_word) | list_bits.value);
    charge(8); // ori.w #list,d0
    if (high) group_hi_in_d0(r, g);
    else group_lo_in_d0(r, g);
}

template <const Variant& v>
void place_companion(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t a1 = spawn(r, companion_record);
    if (a1 == 0) return;
    put16(a1, slot::sprite_code, v.companion_sprite);
    add16(a1, slot::x, v.companion_dx);
    add16(a1, slot::y, v.companion_dy);
    put_address(a0, slot::link, a1);
}

// The child of a finished pass: +0x48 := 0x20, y + 32, +0x4A := the variant's word.
template <const Variant& v>
void mark_child(uint32_t a1) {
    put16(a1, child_word_48, 0x20);
    add16(a1, slot::y, 32);
    put16(a1, slot::hit_cooldown, v.child_word);
}

// Frame time 1 - (count >> 4) after the decrement, then one step of the list.
template <const Variant& v>
ZFlag animation_pass(M68kRegs& r) {
    uint16_t count = add16(r.a[0], run_count, -1);
    charge(4 + 12 + 14 + 4); // moveq #1,d1; move.w $30(a0),d0; lsr.w #4,d0; sub.w d0,d1
    return step_list_d1(r, v.list, uint16_t(1 - (count >> 4)));
}

void refresh_run_count(M68kRegs& r) {
    uint16_t rnd = random(r);
    charge(8 + 4 + 8); // andi.w #$F,d0; subq.w #8,d0; addi.w #24,d0
    put16_reg(r.a[0], run_count, uint16_t((rnd & 0x0F) - 8 + 24));
}

template <const Variant& v> void emitter_step(M68kRegs& r, void (*anim)(M68kRegs&)) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    anim(r);
    if (!count_wrapped(a0, slot::hit_cooldown)) {
        refresh_run_count(r);
        return cycle_charge_return();
    }
    put16(a0, slot::hit_cooldown, 0);
    if (t04ccca_steps::partner(a0) == 0) return cycle_charge_return();
    t04ccca_steps::sound(r, 0x40);
    call_steps::pay(a0);
    put16(a0, slot::hit_cooldown, 7);
    uint8_t hp = get8(a0, slot::hit_points);
    add8(a0, slot::hit_points, -1);
    if (!beq_s(hp == 0)) {
        refresh_run_count(r);
        return cycle_charge_return();
    }
    spawn_record_untested(r, 0x2720);
    put16(a0, slot::hit_cooldown, 7);
    set_state(a0, v.destroyed_state);
    put16(a0, slot::flash_code, 0);
    cycle_charge_return();
}

template <const Variant& v>
void plain_animation(M68kRegs& r, bool flashing) {
    uint32_t a0 = r.a[0];
    uint16_t count = get16(a0, run_count);
    if (beq_s(count == 0)) {
        put16(a0, slot::flash_code, 0);
        // The port's own guard `flashing`: only the flashing animation (emitter 2's) has this
        // test (one template stands for emitters 1 and 2).
        if (flashing && !beq_s(test_bits(a0, flags_byte, 0x01)))
            own_group(r, 0x4000, false);
        return cycle_charge_return();
    }
    // The port's own guard `flashing`: only the flashing animation (emitter 2's) has this test
    // (one template stands for emitters 1 and 2).
    if (flashing && !beq_s(test_bits(a0, flags_byte, 0x01))) {
        charge_bsr_w();
        set_piece_colour_flip(r);
    }
    if (!bne_s(animation_pass<v>(r))) {
        uint32_t a1 = spawn(r, 0x2590);
        if (a1 != 0) mark_child<v>(a1);
    }
    cycle_charge_return();
}

template <const Variant& v>
void cycling_animation(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t count = get16(a0, run_count);
    if (beq_s(count == 0)) {
        own_group(r, 0x4000, true);
        put16(a0, slot::flash_code, 0);
        return cycle_charge_return();
    }
    if (!bne_s(animation_pass<v>(r))) {
        uint8_t f = get8(a0, flags_byte);
        object_write8(a0, flags_byte, uint8_t(f ^ 0x01));
        charge(20); // bchg #0,$10(a0)
        // The bit clear before the flip: list 0x8000, then bra.s past the other list.
        if (!bne_s((f & 0x01) != 0)) {
            own_group(r, 0x8000, true);
            charge_bra(); // bra.s past the other list
        } else {
            own_group(r, 0x4000, true);
        }
        uint32_t a1 = spawn(r, 0x3FB0);
        if (a1 == 0) a1 = spawn(r, 0x25B0);
        if (a1 != 0) mark_child<v>(a1);
    }
    cycle_charge_return();
}

template <const Variant& v>
void set_up(M68kRegs& r, bool coloured) {
    uint32_t a0 = r.a[0];
    if (!coloured) put8(a0, slot::hit_class, 0x0F);
    else own_group(r, 0x4000, true);
    next_state(a0);
    key_from_y(r, a0);
    // The port's own guard `&v == &variant_2`: only emitter 2's set-up has this test (one
    // template stands for the four set-ups).
    if (&v == &variant_2 && !beq_s(test_bits(a0, flags_byte, 0x01)))
        own_group(r, 0x4000, false);
    place_companion<v>(r);
    cycle_charge_return();
}

} // namespace

// The flash of variant 2: every second call the other list of its group, in the low bank.
void set_piece_colour_flip(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, flash_timer)) return cycle_charge_return();
    put16(a0, flash_timer, 1);
    uint8_t f = get8(a0, flags_byte);
    object_write8(a0, flags_byte, uint8_t(f ^ 0x02));
    charge(20); // bchg #1,$10(a0)
    // The bit set before the flip: list 0x8000, then bra.s past the other list.
    if (!beq_s((f & 0x02) == 0)) {
        own_group(r, 0x8000, false);
        charge_bra(); // bra.s past the other list
    } else {
        own_group(r, 0x4000, false);
    }
    cycle_charge_return();
}

void set_piece_emitter_anim_1(M68kRegs& r) { plain_animation<variant_1>(r, false); }
void set_piece_emitter_anim_2(M68kRegs& r) { plain_animation<variant_2>(r, true); }
void set_piece_emitter_anim_3(M68kRegs& r) { cycling_animation<variant_3>(r); }
void set_piece_emitter_anim_4(M68kRegs& r) { cycling_animation<variant_4>(r); }

// 0x04F2A4: emitter 1's set-up: hit class 0x0F, draw key from y, its companion placed at
// x + 12, y - 10; moves on to the next state
void set_piece_emitter_setup_1(M68kRegs& r) { set_up<variant_1>(r, false); }
// 0x04F392: emitter 2's set-up: like emitter 1's, with its own group shown when byte +0x10
// bit 0 is set and the companion at x - 12, y - 12
void set_piece_emitter_setup_2(M68kRegs& r) { set_up<variant_2>(r, false); }
// 0x04F4F2: emitter 3's set-up: its own group in the high bank, draw key from y, the
// companion at x + 12, y - 10; moves on to the next state
void set_piece_emitter_setup_3(M68kRegs& r) { set_up<variant_3>(r, true); }
// 0x04F626: emitter 4's set-up: like emitter 3's with the companion at x - 12, y - 12
void set_piece_emitter_setup_4(M68kRegs& r) { set_up<variant_4>(r, true); }

// 0x04F2D8: emitter 1 alive: animates; a hit at most every 8 runs sounds, scores and starts a
// run of 16 to 31 steps; the last hit spawns a final child and leads to state 0x0C
void set_piece_emitter_step_1(M68kRegs& r) { emitter_step<variant_1>(r, set_piece_emitter_anim_1); }
// 0x04F3E2: emitter 2 alive, like emitter 1 with its flashing animation and state 0x1C at the
// end
void set_piece_emitter_step_2(M68kRegs& r) { emitter_step<variant_2>(r, set_piece_emitter_anim_2); }
// 0x04F52E: emitter 3 alive, like emitter 1 with its colour-changing animation
void set_piece_emitter_step_3(M68kRegs& r) { emitter_step<variant_3>(r, set_piece_emitter_anim_3); }
// 0x04F662: emitter 4 alive, like emitter 3 with state 0x1C at the end
void set_piece_emitter_step_4(M68kRegs& r) { emitter_step<variant_4>(r, set_piece_emitter_anim_4); }

M68K_ROUTINE(0x04F2A4, set_piece_emitter_setup_1);
M68K_ROUTINE(0x04F2D8, set_piece_emitter_step_1);
M68K_ROUTINE(0x04F392, set_piece_emitter_setup_2);
M68K_ROUTINE(0x04F3E2, set_piece_emitter_step_2);
M68K_ROUTINE(0x04F4F2, set_piece_emitter_setup_3);
M68K_ROUTINE(0x04F52E, set_piece_emitter_step_3);
M68K_ROUTINE(0x04F626, set_piece_emitter_setup_4);
M68K_ROUTINE(0x04F662, set_piece_emitter_step_4);
