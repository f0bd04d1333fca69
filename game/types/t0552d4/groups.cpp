// The piece groups of the largest structure (a row of three and four columns of two): their
// set-ups, the take-hit colour states that count destroyed pieces, the colour steps that end a
// piece and the row's clear wait; and the score piece that pays for three hits by a shot.
#include "game/objects/runners.h"
#include "game/types/t004302/t004302.h"
#include "game/types/t0552d4/local.h"

using namespace rt;
using namespace structure_0552D4;

namespace {

constexpr uint16_t member_record = 0x38F0;
constexpr uint16_t prize_record = 0x2F60;
constexpr uint32_t scoring_hits = 0x38; // word of the score piece (spawning clears it)

// A member of the row: linked to the first member, `dx` pixels right of it, with its sprite,
// spawn word, flash sprite and `state`; left out when no slot is free.
void spawn_row_member(M68kRegs& r, Imm16 dx, Imm16 state) {
    uint32_t a0 = r.a[0];
    if (!spawn(r, member_record)) return;
    uint32_t a1 = r.a[1];
    object_write32(a1, slot::link, a0);
    object_write16(a1, slot::x, uint16_t(object_read16(a0, slot::x) + dx.value));
    object_write16(a1, slot::sprite_code, object_read16(a0, slot::sprite_code));
    object_write16(a1, slot::spawn_param, object_read16(a0, slot::spawn_param));
    object_write16(a1, slot::state, state.value);
    object_write16(a1, slot::flash_source, object_read16(a0, slot::flash_source));
    charge(16 + 12 + 8 + 12); // move.l a0,$40(a1); move.w 8(a0),d0; addi.w #dx,d0; move.w d0,8(a1)
    charge(20 + 20);          // move.w $26(a0),$26(a1); move.w $10(a0),$10(a1)
    charge(16 + 20);          // move.w #state,$20(a1); move.w $30(a0),$30(a1)
    exchange();
    key_from_y(r, a1);
    exchange();
}

// 0x055CF4: the row of three.
void row_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put_address(a0, slot::link, a0);
    put8(a0, member_mask, 0x07);
    notify(r);
    object_write16(a0, slot::flash_source, uint16_t(object_read16(a0, slot::sprite_code) + 1));
    charge(12 + 4 + 12); // move.w $26(a0),d0; addq.w #1,d0; move.w d0,$30(a0)
    set_state(a0, 0xF0);
    key_from_y(r, a0);
    spawn_row_member(r, 32, 0xF4);
    spawn_row_member(r, 64, 0xF8);
    palette_list_hi(r, 0x055D96);
    done();
}

// The take-hit colour states: a destroyed piece loads its list-3 colour, counts as a destroyed
// piece, clears its member bit and reports to the first member.
template <uint32_t bit, uint16_t group> void member_take_hit(M68kRegs& r) {
    if (register_steps::destroyed_by(structure_0552D4_take_hit, r)) {
        palette_hi(r, group);
        uint32_t count = family_004302::destroyed_piece_count;
        ram_write16(count, uint16_t(ram_read16(count) + 1));
        charge(20); // addq.w #1,abs.l
        uint32_t owner = bit == 0 ? r.a[0] : register_steps::parent_of(r);
        clear_member_bit<bit>(r, owner);
        notify_hit(r);
    }
    done();
}

enum class Ending { row_first, row_other };

// The colour steps: after the countdown the list-2 colour, then the member's ending.
template <uint16_t group, Ending ending> void member_colour_step(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_wrapped(a0, slot::countdown)) {
        palette_hi(r, group);
        if (ending == Ending::row_first) {
            put16(a0, slot::sprite_code, 0);
            set_state(a0, 0x20C);
        } else {
            key_max(r, a0);
            free_slot(a0);
        }
    }
    done();
}

// 0x055E5A: the row's first member waits for every member bit to clear.
void row_clear_wait(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (beq_s(get8(a0, member_mask) == 0)) set_state(a0, 0);
    done();
}

// 0x0561B0: the score piece arms itself.
void score_arm(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put8(a0, slot::hit_class, 0x0C);
    put16(a0, slot::sprite_code, 0x57);
    add_state(a0, 4);
    done();
}

// 0x0561C2: each partner uses up one of the hits the piece reacts to; hits of class 2 or 3
// score by index 1 and 2, and the third pays 500 points and turns the piece into the type 0x108.
void score_count(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t h = partner(r);
    if (h == 0) return done();
    uint8_t left = get8(a0, slot::heading);
    if (beq_s(left == 0)) return done();
    object_write8(a0, slot::heading, uint8_t(left - 1));
    charge(16); // subq.b #1,$25(a0)
    uint8_t cls = get8(h, slot::hit_class);
    charge(8); // cmpi.b #2,d0
    if (bcs_s(cls < 2)) return done();
    charge(8); // cmpi.b #3,d0
    if (bhi_s(cls > 3)) return done();
    uint16_t hits = get16(a0, scoring_hits);
    charge(8); // cmpi.w #2,d0
    if (!bcc_s(hits >= 2)) {
        sound(r, 0x62);
        uint16_t n = add16(a0, scoring_hits, 1);
        pay_by_index<handler_steps::IndexLoad::field>(r, n);
        return done();
    }
    pay_amount(r, 0x00000500);
    spawn_record_untested(r, prize_record); // nothing is written into it
    put16(a0, slot::handler_id, 0x108);
    set_state(a0, 0x38);
    if (spawn(r, member_record)) put16(r.a[1], slot::state, 0x1C);
    done();
}

} // namespace

M68K_ROUTINE(0x055CF4, row_setup);
M68K_ROUTINE(0x055E68, (two_member_setup<0x0E79, 0xD0, 0x0E7C, 0xD4, 0x055EB8>));
M68K_ROUTINE(0x055F3A, (two_member_setup<0x0EA1, 0xD8, 0x0EA4, 0xDC, 0x055F8A>));
M68K_ROUTINE(0x05600C, (two_member_setup<0x0E79, 0xE0, 0x0E7C, 0xE4, 0x05605C>));
M68K_ROUTINE(0x0560DE, (two_member_setup<0x0EA1, 0xE8, 0x0EA4, 0xEC, 0x05612E>));
M68K_ROUTINE(0x055DA0, (member_take_hit<0, 0xC12A>));
M68K_ROUTINE(0x055DC2, (member_take_hit<1, 0xC130>));
M68K_ROUTINE(0x055DE8, (member_take_hit<2, 0xC135>));
M68K_ROUTINE(0x055EBE, (member_take_hit<0, 0xC11A>));
M68K_ROUTINE(0x055EE0, (member_take_hit<1, 0xC115>));
M68K_ROUTINE(0x055F90, (member_take_hit<0, 0xC100>));
M68K_ROUTINE(0x055FB2, (member_take_hit<1, 0xC105>));
M68K_ROUTINE(0x056062, (member_take_hit<0, 0xC125>));
M68K_ROUTINE(0x056084, (member_take_hit<1, 0xC120>));
M68K_ROUTINE(0x056134, (member_take_hit<0, 0xC10A>));
M68K_ROUTINE(0x056156, (member_take_hit<1, 0xC110>));
M68K_ROUTINE(0x055E0E, (member_colour_step<0x812A, Ending::row_first>));
M68K_ROUTINE(0x055E2A, (member_colour_step<0x8130, Ending::row_other>));
M68K_ROUTINE(0x055E42, (member_colour_step<0x8135, Ending::row_other>));
M68K_ROUTINE(0x055F06, two_member_colour_step<0x811A>);
M68K_ROUTINE(0x055F20, two_member_colour_step<0x8115>);
M68K_ROUTINE(0x055FD8, two_member_colour_step<0x8100>);
M68K_ROUTINE(0x055FF2, two_member_colour_step<0x8105>);
M68K_ROUTINE(0x0560AA, two_member_colour_step<0x8125>);
M68K_ROUTINE(0x0560C4, two_member_colour_step<0x8120>);
M68K_ROUTINE(0x05617C, two_member_colour_step<0x810A>);
M68K_ROUTINE(0x056196, two_member_colour_step<0x8110>);
M68K_ROUTINE(0x055E5A, row_clear_wait);
M68K_ROUTINE(0x0561B0, score_arm);
M68K_ROUTINE(0x0561C2, score_count);
