// The player markers 0x062D70, 0x062DB8 and 0x062E00 and the follower marker 0x062E54: an
// animated sprite 56 below the object it goes with, for a lifetime, gone early when that object
// drops out of play. The player markers follow players 1 to 3 with their own sprite ranges; the
// follower follows the object its creator names, with a range from a ROM table.
#include <type_traits>

#include "game/routine.h"
#include "game/players/player_record.h"
#include "game/types/t05e384/target_local.h"

namespace t05e384_steps {

namespace {

constexpr uint32_t marker_lifetime = 0x20;          // word, signed: calls left
constexpr uint32_t marker_frame_timer = 0x30; // word, signed (player markers)
constexpr uint32_t followed_object = 0x30;   // long (follower)
constexpr uint32_t frame_range_offset = 0x34;      // word, signed (follower)
constexpr uint32_t follower_marker_frame_timer = 0x40; // word, signed (follower)
constexpr uint32_t marker_frame_ranges = 0x062E48;  // ROM: first code word, end code word
constexpr uint32_t status_flags = 0x4E;      // byte of the followed object: bit 3 out of play

// The marker step on the followed object `f` (in a1) with the frame timer at `timer` and the
// codes `first` up to before `end`: immediates of the player markers (Code Imm16), or the two
// words at a2 of the follower (Code uint16_t, read from the table at run time).
template <typename Code>
void marker_step(uint32_t a0, uint32_t f, uint32_t timer, Code first_code, Code end_code) {
    constexpr bool from_table = !std::is_same_v<Code, Imm16>;
    uint16_t first, end;
    if constexpr (from_table) {
        first = first_code;
        end = end_code;
    } else {
        first = first_code.value;
        end = end_code.value;
    }
    charge(16); // btst #3,$4E(a1)
    if (!beq_s(btst_flag(object_read8(f, status_flags) & 0x08))) { // beq.s: still in play
        free_slot(a0);
        charge_bra(); // bra.s: over the lifetime's count
    } else {
        uint16_t left = add16(a0, marker_lifetime, -1);
        if (!bpl_s(rt::tst_w(left))) free_slot(a0); // bpl.s
    }
    object_write16(a0, slot::x, object_read16(f, slot::x));
    object_write16(a0, slot::y, uint16_t(object_read16(f, slot::y) + 56));
    // move.w 8(a1),8(a0); move.w $C(a1),d0; addi.w #56,d0; move.w d0,$C(a0)
    charge(20 + 12 + 8 + 12);
    uint16_t t = add16(a0, timer, -1);
    if (bpl_s(rt::tst_w(t))) return cycle_charge_return(); // bpl.s
    put16(a0, timer, 1);
    uint16_t code = add16(a0, slot::sprite_code, 1);
    if constexpr (from_table) {
        charge(12 + 12); // move.w $26(a0),d0; cmp.w 2(a2),d0
    } else {
        charge(16); // cmpi.w #end,$26(a0)
    }
    if (!blt_s(rt::lt_w(code, end))) {
        object_write16(a0, slot::sprite_code, first);
        if constexpr (from_table) {
            charge(16); // move.w (a2),$26(a0)
        } else {
            charge(16); // move.w #first,$26(a0)
        }
    }
    cycle_charge_return();
}

template <uint16_t First> void player_marker(uint32_t a0, uint32_t index) {
    charge(12); // lea player_slot,a1
    marker_step<Imm16>(a0, players::slot_address(index), marker_frame_timer, First, First + 6);
}

} // namespace

} // namespace t05e384_steps

// 0x062D70: marker of player 1: follows 56 below the player, animated, for its lifetime
void player_marker_1_update(uint32_t a0) { t05e384_steps::player_marker<0x7E0>(a0, 0); }
M68K_ROUTINE(0x062D70, player_marker_1_update);
// 0x062DB8: marker of player 2: follows 56 below the player, animated, for its lifetime
void player_marker_2_update(uint32_t a0) { t05e384_steps::player_marker<0x7E6>(a0, 1); }
M68K_ROUTINE(0x062DB8, player_marker_2_update);
// 0x062E00: marker of player 3: follows 56 below the player, animated, for its lifetime
void player_marker_3_update(uint32_t a0) { t05e384_steps::player_marker<0x7EC>(a0, 2); }
M68K_ROUTINE(0x062E00, player_marker_3_update);

// 0x062E54: follower marker: follows 56 below the object its creator named, animated, for its
// lifetime
void follower_marker_update(uint32_t a0) {
    using namespace t05e384_steps;
    uint32_t f = get32(a0, followed_object);
    uint32_t range = marker_frame_ranges + sign_extend16(get16(a0, frame_range_offset));
    charge(12 + 8); // lea marker_frame_ranges,a2; adda.w d0,a2
    marker_step<uint16_t>(a0, f, follower_marker_frame_timer, data16(range),
                          data16(range + 2));
}
M68K_ROUTINE(0x062E54, follower_marker_update);
