// The per-player panels in columns 0-3: the character's picture, the weapon with its time,
// the lives, the balls and the ball icon, redrawn every fourth vertical blank; a player
// without a character, or out of play, has the panel wiped once per panel-clear request.
// The fixed player 1 panel of the round screens uses the same drawing at base row 12.
#include "game/core/core.h"
#include "game/objects/object_slot.h"
#include "game/players/player_record.h"
#include "game/routine.h"
#include "game/text/local.h"
#include "game/text/text.h"

using namespace rt;
using namespace text;
using namespace text_steps;

namespace {

constexpr uint32_t panel_weapon_icons = 0x070184; // ROM: longs by weapon kind, 4 x 2 blocks
constexpr uint32_t panel_clear_bits = text::hud_job_request + 3;

// One player's panel and its tables.
struct Panel {
    uint32_t slot, record;
    uint16_t base_row, attribute;
    uint8_t clear_bit; // of byte 0xFF2D5B
    uint32_t digit_table, state_icons, ball_icons, zero_text;
};

constexpr Panel p1 = {players::slot_address(0), players::record_address(0), 2, 0x0000, 0x10,
                      0x070024, 0x0700C4, 0x0701B0, 0x0702AC};
constexpr Panel p2_right = {players::slot_address(1), players::record_address(1), 22, 0x1000, 0x20,
                            0x07004C, 0x070104, 0x0701C4, 0x0702B2};
constexpr Panel p2_middle = {players::slot_address(1), players::record_address(1), 12, 0x1000, 0x20,
                             0x07004C, 0x070104, 0x0701C4, 0x0702B2};
constexpr Panel p3 = {players::slot_address(2), players::record_address(2), 22, 0x2000, 0x40,
                      0x070074, 0x070144, 0x0701D8, 0x0702B8};
constexpr Panel fixed_p1 = {players::slot_address(0), players::record_address(0), 12, 0x0000, 0,
                            0x070024, 0x0700C4, 0x0701B0, 0x0702AC};

// The wipe after a clear request: the bit taken, rows B to B + 7 of columns 0-3 := 0x0020.
template <const Panel& p> void wipe() {
    charge(20); // btst #bit,abs
    if (beq_s((ram_read8(panel_clear_bits) & p.clear_bit) == 0)) return;
    and_byte(panel_clear_bits, uint8_t(~p.clear_bit));
    set_cursor(p.base_row, 0);
    uint32_t a0 = 0;
    charge(4 + 4 + 8); // moveq #7,d0; moveq #3,d1; move.w #$20,d2
    charge_jsr_abs_l();
    text_fill_at_cursor(7, 3, 0x0020, a0);
}

// Lives, balls, weapon time, picture, weapon icon and ball icon.
template <const Panel& p> void draw() {
    constexpr uint16_t b = p.base_row;
    convert_word(p.record + player_record::lives);
    print_digits_at(b, 2, p.attribute);
    convert_word(p.record + player_record::balls);
    print_digits_at(uint16_t(b + 6), 2, p.attribute);

    uint16_t count = ram_read16(p.record + player_record::panel_count);
    charge(16); // tst.w panel_count
    if (!beq_s(count == 0)) {
        convert_word(p.record + player_record::panel_count);
        uint8_t digits = ram_read8(bcd_print_value + 3);
        charge(16 + 4 + 6 + 2 * 4); // move.b abs,d0; move.b d0,d1; lsr.b #4,d0
        copy_table_block(uint16_t(b + 3), 2, p.digit_table, digits >> 4, 0, 1);
        charge(8); // andi.w #$F,d1
        copy_table_block(uint16_t(b + 4), 2, p.digit_table, digits & 0x0F, 0, 1);
        charge_bra(); // bra.s past the zero text
    } else {
        set_cursor(uint16_t(b + 3), 2);
        charge(12); // lea text,a0
        charge_jsr_abs_l();
        text_print(p.zero_text);
    }

    uint16_t state = ram_read16(p.slot + slot::state);
    charge(16 + 8); // move.w abs,d0; andi.w #$F,d0
    copy_table_block(b, 0, p.state_icons, state & 0x0F, 1, 1);
    uint16_t weapon = ram_read16(p.slot + player_slot::weapon_kind);
    charge(16 + 8); // move.w abs,d0; andi.w #$F,d0
    copy_table_block(uint16_t(b + 2), 0, panel_weapon_icons, weapon & 0x0F, 3, 1);

    // The ball icon's entry: the ball-in-use arm follows the bne.s and jumps past the balls'
    // test with bra.s; of the balls' arms, the one of entry 1 follows the beq.s and jumps past
    // the moveq #0 with bra.s, and the one of entry 0 falls through to the copy.
    uint32_t entry;
    charge(20); // cmpi.w #5,abs
    if (!bne_s(state != 5)) {
        uint16_t anim = ram_read16(hud_anim_counter);
        charge(16 + 10 + 8 + 4); // move.w abs,d0; lsr.w #2,d0; andi.w #3,d0; addq.w #1,d0
        entry = 1 + ((anim >> 2) & 3);
        charge_bra(); // bra.s past the balls' test to the copy
    } else {
        uint16_t balls = ram_read16(p.record + player_record::balls);
        charge(16); // tst.w balls
        if (beq_s(balls == 0)) {
            entry = 0;
            charge(4); // moveq #0,d0
        } else {
            entry = 1;
            charge(4); // moveq #1,d0
            charge_bra(); // bra.s past the moveq #0 to the copy
        }
    }
    copy_table_block(uint16_t(b + 6), 0, p.ball_icons, entry, 1, 1);
}

// A panel routine: drawn while the player has a character in play, else wiped on request.
template <const Panel& p> void update() {
    uint16_t slot = ram_read16(p.slot);
    charge(16); // tst.w slot
    bool absent = beq_s(tst_w(slot));
    if (!absent) {
        uint8_t flags = ram_read8(p.record + player_record::flags);
        charge(20); // btst #3,flags
        absent = bne_s(btst_flag(flags & player_flag::out_of_play));
    }
    if (absent) {
        wipe<p>();
        return;
    }
    draw<p>();
}

} // namespace

void update_player_panels() {
    uint16_t anim = ram_read16(hud_anim_counter);
    charge(16 + 8); // move.w abs,d0; andi.w #3,d0
    if (bne_s((anim & 3) != 0)) return cycle_charge_return();
    charge_bsr_w();
    update_panel_p1();
    // The three-player arm ends in its own rts (as short as a bra.s past the other arm to a
    // shared one); the beq.s is taken to the two-player arm.
    charge(16); // tst.b abs
    if (!beq_s(rt::tst_b(ram_read8(core::three_player_cabinet)))) {
        charge_bsr_w();
        update_panel_p2_middle();
        charge_bsr_w();
        update_panel_p3();
        return cycle_charge_return();
    }
    charge_bsr_w();
    update_panel_p2_right();
    cycle_charge_return();
}

void update_panel_p1() {
    uint16_t slot = ram_read16(p1.slot);
    charge(16); // tst.w slot
    bool absent = beq_s(tst_w(slot));
    if (!absent) {
        uint8_t flags = ram_read8(p1.record);
        charge(20); // btst #3,flags
        absent = bne_s(btst_flag(flags & player_flag::out_of_play));
    }
    if (absent) {
        charge_bsr_w();
        clear_panel_p1();
        return cycle_charge_return();
    }
    draw<p1>();
    cycle_charge_return();
}

void clear_panel_p1() {
    wipe<p1>();
    cycle_charge_return();
}

void update_panel_p2_right() {
    update<p2_right>();
    cycle_charge_return();
}

void update_panel_p2_middle() {
    update<p2_middle>();
    cycle_charge_return();
}

void update_panel_p3() {
    update<p3>();
    cycle_charge_return();
}

void draw_player1_panel() {
    draw<fixed_p1>();
    cycle_charge_return();
}
