// The credit screen's prompts, printed anew every frame from the credit words and the HUD blink
// phases, and the two steps with which a credited game leaves the screen: the 32-frame opening
// slide and the frame budgets of the intro scenes.
#include "game/attract/attract.h"
#include "game/attract/local.h"
#include "game/core/core.h"
#include "game/objects/runners.h"
#include "game/playfield/playfield.h"
#include "game/routine.h"
#include "game/text/text.h"

using namespace attract;
using rt::charge;
using rt::store_byte;
using rt::store_word;

namespace {

// The shared line's texts (word-coded ROM strings).
constexpr uint32_t shared_blank_text = 0x06E242;
constexpr uint32_t shared_short_credit_text = 0x06E21E;
constexpr uint32_t shared_start_text_a = 0x06E1FA;
constexpr uint32_t shared_start_text_b = 0x06E266;

// One player's line with separate chutes: its column, its credit word and its four texts.
struct PlayerPrompt {
    rt::Imm16 column;
    uint32_t chute_credits;
    uint32_t no_credit, blank, short_credit, start_a, start_b;
};
constexpr PlayerPrompt prompts[3] = {
    {13, core::chute_credits_1, 0x06D26C, 0x06D22E, 0x06D2AA, 0x06D2E8, 0x06D326},
    {11, core::chute_credits_1 + core::chute_stride, 0x06D3A2, 0x06D364, 0x06D3E0, 0x06D41E,
     0x06D45C},
    {9, core::chute_credits_1 + 2 * core::chute_stride, 0x06D4D8, 0x06D49A, 0x06D516, 0x06D554,
     0x06D592},
};

// Bit n of a work-RAM byte: btst #n,abs.l (20), Z set when the bit is clear, for the caller's
// branch.
ZFlag test_bit(uint32_t address, rt::Imm8 bit) {
    uint8_t bits = uint8_t(ram_read8(address) & (1u << bit.value));
    charge(20); // btst #n,abs.l
    return rt::btst_flag(bits);
}

// tst.b abs.l (16): the byte's flags, for the caller's branch.
Flags test_byte(uint32_t address) {
    uint8_t value = ram_read8(address);
    charge(16); // tst.b abs.l
    return rt::tst_b(value);
}

// The start text's form: A when the shot-to-start bit or the three-players bit is on (bit 6
// tested first), B when both are off.
uint32_t start_form(uint32_t form_a, uint32_t form_b) {
    if (bne_s(test_bit(core::dip_high_inverted, 6))) return form_a;
    if (bne_s(test_bit(core::dip_high_inverted, 5))) return form_a;
    return form_b;
}

// The cursor to the line, then text_print of the text.
void print_at(rt::Imm16 row, rt::Imm16 column, uint32_t text_address) {
    store_word(text::text_cursor_row, row);
    store_word(text::text_cursor_col, column);
    charge(12); // lea text,a0
    charge_jsr_abs_l();
    text_print(text_address);
}

// Each player's text routines are routines of their own, each with its column as an immediate.
template <uint32_t Player> void print_player_text(uint32_t text_address) {
    print_at(1, prompts[Player].column, text_address);
    cycle_charge_return();
}

template <uint32_t Player> void print_player_start() {
    const PlayerPrompt& p = prompts[Player];
    uint32_t text_address = start_form(p.start_a, p.start_b);
    charge(12); // lea text,an
    charge_bra();
    print_player_text<Player>(text_address);
}

using TextRoutine = void (*)();
struct PlayerTexts {
    TextRoutine no_credit, blank, short_credit, start;
};
constexpr PlayerTexts player_texts[3] = {
    {print_p1_no_credit_prompt, print_p1_blank_prompt, print_p1_short_credit_prompt,
     print_p1_start_prompt},
    {print_p2_no_credit_prompt, print_p2_blank_prompt, print_p2_short_credit_prompt,
     print_p2_start_prompt},
    {print_p3_no_credit_prompt, print_p3_blank_prompt, print_p3_short_credit_prompt,
     print_p3_start_prompt},
};

// An arm's end: bsr.w to its text routine, then the arm's own rts (as short as a bra.s to a
// shared one, so no arm jumps to a join).
void call_text(TextRoutine routine) {
    charge_bsr_w();
    routine();
    cycle_charge_return();
}

// One player's line: no credit (slow blink), one credit where two are needed (fast blink),
// else the steady start text. Each arm ends in its own call and return.
void print_player_prompt(uint32_t player) {
    const PlayerTexts& t = player_texts[player];
    uint16_t count = ram_read16(prompts[player].chute_credits);
    charge(16); // move.w abs.l,d0
    if (!bne_s(count != 0)) {
        if (beq_s(test_byte(text::blink_phase_slow))) return call_text(t.blank);
        return call_text(t.no_credit);
    }
    if (beq_s(test_bit(core::dip_low_inverted, 7))) return call_text(t.start);
    charge(4); // subq.w #2,d0
    if (bpl_s(int16_t(uint16_t(count - 2)) >= 0)) return call_text(t.start);
    if (beq_s(test_byte(text::blink_phase_fast))) return call_text(t.blank);
    call_text(t.short_credit);
}

} // namespace

void print_credit_prompts() {
    if (bne_w(test_bit(core::dip_high_inverted, 4))) {
        charge_bsr_w();
        print_player1_prompt();
        charge_bsr_w();
        print_player2_prompt();
        if (!beq_s(test_byte(core::three_player_cabinet))) {
            charge_bsr_w();
            print_player3_prompt();
        }
        return cycle_charge_return();
    }
    // The shared line: each text's lea, the ones laid before the blank text's with a bra.s to
    // the print after it.
    uint32_t text_address = shared_blank_text;
    bool short_of_two = false;
    if (!beq_s(test_bit(core::dip_low_inverted, 7))) {
        uint16_t count = ram_read16(core::credits);
        charge(16 + 4); // move.w abs.l,d0; subq.w #2,d0
        short_of_two = !bpl_s(int16_t(uint16_t(count - 2)) >= 0);
    }
    if (short_of_two) {
        if (!beq_s(test_byte(text::blink_phase_slow))) {
            text_address = shared_short_credit_text;
            charge(12); // lea text,a0
            charge_bra(); // bra.s to the print
        } else {
            charge(12); // lea text,a0
        }
    } else if (!beq_s(test_byte(text::blink_phase_fast))) {
        text_address = start_form(shared_start_text_a, shared_start_text_b);
        charge(12); // lea text,a0
        charge_bra(); // bra.s to the print
    } else {
        charge(12); // lea text,a0
    }
    print_at(7, 9, text_address);
    cycle_charge_return();
}

void print_player1_prompt() { print_player_prompt(0); }
void print_player2_prompt() { print_player_prompt(1); }
void print_player3_prompt() { print_player_prompt(2); }

void print_p1_no_credit_prompt() { print_player_text<0>(prompts[0].no_credit); }
void print_p1_blank_prompt() { print_player_text<0>(prompts[0].blank); }
void print_p1_short_credit_prompt() { print_player_text<0>(prompts[0].short_credit); }
void print_p1_start_prompt() { print_player_start<0>(); }
void print_p2_no_credit_prompt() { print_player_text<1>(prompts[1].no_credit); }
void print_p2_blank_prompt() { print_player_text<1>(prompts[1].blank); }
void print_p2_short_credit_prompt() { print_player_text<1>(prompts[1].short_credit); }
void print_p2_start_prompt() { print_player_start<1>(); }
void print_p3_no_credit_prompt() { print_player_text<2>(prompts[2].no_credit); }
void print_p3_blank_prompt() { print_player_text<2>(prompts[2].blank); }
void print_p3_short_credit_prompt() { print_player_text<2>(prompts[2].short_credit); }
void print_p3_start_prompt() { print_player_start<2>(); }

void run_opening_slide() {
    for (;;) {
        uint32_t d0 = 0, a0 = 0, a1 = 0;
        charge_jsr_abs_l();
        wait_vblank(d0);
        charge_jsr_abs_l();
        handle_start_buttons(d0, a0, a1);
        attract_steps::scene_objects_frame();
        uint16_t before = ram_read16(title_phase_timer);
        ram_write16(title_phase_timer, uint16_t(before - 1));
        charge(20); // subq.w #1,abs.l
        if (!bne_w(before != 1)) break;
    }
    charge_jsr_abs_l();
    reset_panel_positions();
    cycle_charge_return();
}

void setup_intro_durations() {
    if (!beq_s(test_byte(core::three_player_cabinet))) {
        store_word(scene_1_frames, 66);
        store_word(scene_2_frames, 66);
        store_word(scene_3_frames, 66);
        store_byte(third_scene_enabled, 0xFF);
        return cycle_charge_return();
    }
    store_word(scene_1_frames, 120);
    store_word(scene_2_frames, 120);
    cycle_charge_return();
}
