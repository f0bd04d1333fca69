// Steps of the background pieces (0x065AD2-0x0660A6): stationary pieces of the stage that
// stamp their footprint, wait for a release signal, take counted hits with a colour flash,
// break up into children and report through the stage event words. The set-up, the finish and
// the hit step are shared by several of them.
#pragma once

#include <cstdint>

#include "game/types/t062eb0/stage_local.h"

namespace background_pieces {

using namespace t062eb0_steps;

// Fields of the pieces.
constexpr uint32_t break_index = 0x30;         // word: offset into break_offset_table; then
                                               // the finish countdown
constexpr uint32_t break_timer = 0x32;         // word: reloaded with 3
constexpr uint32_t hit_flash_countdown = 0x36; // word: hits count while negative
constexpr uint32_t second_child = 0x48;        // long: the second release child
constexpr uint32_t first_child = 0x4C;         // long: the release child

constexpr uint16_t release_child = 0x29B0; // the record of every first child
constexpr uint16_t debris = 0x2730;        // spawned at destruction and by the break-ups

// How a partner's class passes the hit rule (a signed byte).
enum class Rule { odd_up_to_3, up_to_1 };
// How much a counted hit takes.
enum class Damage { one, partner };

// The colours of a piece with a hit flash: its palette address and two colour lists.
struct Flash {
    uint32_t destination;
    uint32_t normal;
    uint32_t hit;
};

// background_piece_setup (0x065AE0).
void background_piece_setup(M68kRegs& r);
// background_piece_finish (0x065C70).
void background_piece_finish(M68kRegs& r);

// The first steps of a target state: the countdown, then a partner that passes the rule.
// Returns the partner (in a1) whose hit counts, or 0 when the call ends here (after the normal
// colours while the countdown is not negative).
// The rule is a template argument: it chooses the cmpi.b immediate and whether a btst follows.
template <Rule R> uint32_t counted_hitter(M68kRegs& r, const Flash* flash);
// hit_flash_countdown := 4 and the damage of a counted hit, an 8-bit subtraction: true when
// the piece is destroyed, the signed hit points less the signed damage being below 0 (so 0
// and 128-255 fall at the first hit of 1, and 12 less 144 leaves 124).
bool take_counted_hit(M68kRegs& r, uint32_t hitter, Damage damage);

// clr.w (a1) on the child recorded at `field`, only while its slot still holds the type that
// `record` made; the recorded address is then cleared.
void free_child(uint32_t a0, uint32_t field, uint16_t record);

// not.w stage_event_word: the piece reports that it is done.
void report_done();

// move.w #block,d0; jsr draw_tile_block_pf1 / erase_tile_block_pf1.
void draw_block(M68kRegs& r, rt::Imm16 block);
void erase_block(M68kRegs& r, rt::Imm16 block);

} // namespace background_pieces
