// The player lowering 0x074A7C pushes every present player above the line y 0x860 down by 4
// pixels a call and ends in the call that finds none left above it; the players-out countdown
// 0x074D9E counts only the calls that have a present player in play and, once it runs out,
// sets players_out_flag in every such call.
#include "game/flow/flow.h"
#include "game/types/t0708e8/exit_local.h"

using namespace rt;
using namespace exit_steps;

namespace {

constexpr uint32_t done_count = 0x30; // word: player slots done in this call
constexpr uint32_t calls_left = 0x20; // word: calls left, from the spawn record's state word
constexpr uint16_t lowest_line = 0x0860;

// lower_player_step: tst.w (a1); beq.s; move.w $C(a1),d0; subi.w #$860,d0; bpl.s;
// addq.w #4,$C(a1); rts; or addq.w #1,$30(a0); rts.
void lower_player_step(uint32_t a0, uint32_t a1, uint32_t& d0) {
    if (present(a1)) {
        uint16_t v = uint16_t(object_read16(a1, slot::y) - lowest_line);
        d0 = set_low_word(d0, v);
        charge(12 + 8); // move.w $0C(a1),d0; subi.w #lowest_line,d0
        if (!bpl_s(int16_t(v) >= 0)) {
            add16(a1, slot::y, 4);
            return done();
        }
    }
    add16(a0, done_count, 1);
    done();
}

} // namespace

// 0x074A7C: lowers every present player above y 0x860 by 4 and frees itself once none is left
// above it
void object_074A7C_update(uint32_t a0) {
    uint32_t d0 = 0;
    put16(a0, done_count, 0);
    for (uint32_t i = 0; i < players::player_count; ++i) {
        uint32_t a1 = player_slot_at(i);
        charge_bsr_s();
        lower_player_step(a0, a1, d0);
    }
    uint16_t n = uint16_t(object_read16(a0, done_count) - 3);
    charge(12 + 4); // move.w $30(a0),d0; subq.w #3,d0
    if (!bmi_s(int16_t(n) < 0)) free_slot(a0);
    done();
}

// 0x074D9E: counts down the calls that find a present player in play; once it runs out it sets
// players_out_flag
void players_out_test_update(uint32_t a0) {
    uint32_t n = 0;
    charge(4); // moveq #0,d0
    for (uint32_t i = 0; i < players::player_count; ++i) {
        uint32_t a1 = player_slot_at(i);
        if (present(a1) && in_play(a1)) {
            ++n;
            charge(4); // addq.w #1,d0
        }
    }
    charge(4); // tst.w d0
    if (beq_s(n == 0)) return done();
    uint16_t left = add16(a0, calls_left, -1);
    if (!bpl_s(int16_t(left) >= 0)) store_word(flow::players_out_flag, 0xFFFF);
    done();
}

M68K_ROUTINE(0x074A7C, object_074A7C_update);
M68K_ROUTINE(0x074D9E, players_out_test_update);
