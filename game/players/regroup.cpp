// The regroup at a round start (joined players back into the entry formation, those out of
// play parked, those in the name entry marked) and the filing of each round's points.
#include <initializer_list>

#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/objects/object_slot.h"
#include "game/players/players.h"
#include "game/routine.h"
#include "game/text/text.h"

using namespace rt;

namespace {

// The round results lie at the record + 0x10 + round_result_offset (32 to 48).
constexpr uint32_t round_result_base = player_record::round_points_a;
// Bits 0-2 of the HUD request byte 0xFF2D5A: a player's name entry runs.
constexpr uint32_t name_entry_bits = text::hud_job_request + 2;
} // namespace

void regroup_players() {
    store_word(players::entry_index, 0);
    uint16_t request = read16(players::regroup_request);
    charge(16); // tst.w regroup_request
    if (bne_s(request != 0)) return cycle_charge_return();
    for (uint32_t i = 0; i < players::player_count; ++i) {
        uint8_t bit = players::mask_bit(i);
        uint8_t joined = read8(players::joined_players_mask);
        charge(20); // btst #i,joined_players_mask
        if (beq_s((joined & bit) == 0)) continue;
        uint32_t a0 = players::slot_address(i);
        uint32_t a1 = players::record_address(i);
        uint32_t id = players::handler_id_of(i);
        charge(12 + 12 + 4); // lea slot,a0; lea record,a1; moveq #id,d0
        uint8_t flags = read8(a1 + player_record::flags);
        charge(12); // btst #4,(a1)
        if (!beq_s((flags & player_flag::name_entry) == 0)) {
            charge_bsr_w();
            mark_player_game_over(id, a0, a1);
            continue;
        }
        charge(12); // btst #3,(a1)
        if (!beq_s((flags & player_flag::out_of_play) == 0)) {
            charge_bsr_w();
            park_player_slot(a0);
            continue;
        }
        write8(players::active_players_mask, uint8_t(read8(players::active_players_mask) | bit));
        charge(24); // bset #i,active_players_mask
        uint32_t a2 = core::forced_input_words + 2 * i;
        charge(12); // lea forced_word,a2
        charge_bsr_w();
        regroup_place_player(id, a0, a1, a2);
    }
    cycle_charge_return();
}

void regroup_place_player(uint32_t d0, uint32_t a0, uint32_t a1, uint32_t a2) {
    write16(a0 + slot::handler_id, uint16_t(d0));
    charge(8); // move.w d0,(a0)
    charge_jsr_abs_l();
    reset_player_slot_state(a0, a1);
    charge_jsr_abs_l();
    set_entry_position(a0);
    charge_jsr_abs_l();
    init_player_attributes(a0);
    write16(a2, 0xFFFF);
    charge(12); // move.w #$FFFF,(a2)
    write16(a0 + player_slot::countdown, 0);
    charge(16); // clr.w $4C(a0)
    cycle_charge_return();
}

void mark_player_game_over(uint32_t d0, uint32_t a0, uint32_t a1) {
    write16(a0 + slot::state, 88);
    charge(16); // move.w #88,$20(a0)
    write8(a1 + player_record::entry_flags, uint8_t(read8(a1 + player_record::entry_flags) | 0x02));
    charge(20); // bset #1,$50(a1)
    uint32_t bit = ((d0 - 4) / 4) & 7;
    charge(4 + 10); // subq.w #4,d0; lsr.w #2,d0
    write8(name_entry_bits, uint8_t(read8(name_entry_bits) | (1u << bit)));
    charge(20); // bset d0,name_entry_bits
    cycle_charge_return();
}

void park_player_slot(uint32_t a0) {
    write16(a0 + slot::state, 11);
    charge(16); // move.w #11,$20(a0)
    write32(a0 + slot::x, 0);
    write32(a0 + slot::y, 0);
    charge(24 + 24); // clr.l 8(a0); clr.l $C(a0)
    cycle_charge_return();
}

void store_player_round_results() {
    uint32_t offset = sign_extend16(read16(flow::round_result_offset));
    charge(16); // move.w round_result_offset,d0
    for (uint32_t i = 0; i < players::player_count; ++i) {
        uint32_t a1 = players::record_address(i);
        charge(12); // lea record,a1
        write32(a1 + round_result_base + offset, read32(a1 + player_record::round_points));
        charge(16 + 12 + 12); // move.l $1C(a1),d1; lea $10(a1,d0.w),a2; move.l d1,(a2)
        for (uint32_t field : {player_record::round_points_a, player_record::round_bonus_points,
                               player_record::round_points_b, player_record::round_points}) {
            write32(a1 + field, 0);
            charge(24); // clr.l d16(a1)
        }
    }
    cycle_charge_return();
}

void clear_one_slot(uint32_t& a0) {
    uint32_t d7 = 23;
    charge(4); // moveq #23,d7
    do {
        write32(a0, 0);
        a0 = (a0 + 4) & 0xFFFFFF;
        charge(20); // clr.l (a0)+
    } while (charge_dbcc(d7));
    cycle_charge_return();
}
