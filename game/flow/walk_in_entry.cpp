// The players' entry into the walk-in round: every object but the players cleared, each joined
// player still in the game put at its entry point of the path, and the players who join or
// continue during the walk-in brought in beside a partner who is already walking.
#include <initializer_list>

#include "game/flow/flow.h"
#include "game/flow/local.h"
#include "game/flow/walk_in.h"
#include "game/objects/object_slot.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/routine.h"
#include "game/text/text.h"

using namespace flow_steps;
using rt::charge;
using rt::read16;
using rt::read8;
using rt::store_word;
using rt::write16;
using rt::write32;
using rt::write8;

namespace {

constexpr uint32_t player_slots_longs = 72; // the three player slots

// A slot field set to a value.
void set_word(uint32_t a0, uint32_t field, rt::Imm16 value) {
    write16(a0 + field, value.value);
    charge(16); // move.w #imm,d16(a0) or clr.w d16(a0)
}
void set_long(uint32_t a0, uint32_t field, rt::Imm32 value) {
    write32(a0 + field, value.value);
    charge(24); // move.l #imm,d16(a0) or clr.l d16(a0)
}
void set_byte(uint32_t a0, uint32_t field, rt::Imm8 value) {
    write8(a0 + field, value.value);
    charge(16); // move.b #imm,d16(a0) or clr.b d16(a0)
}

// The three player slots copied, a long at a time.
void copy_player_slots(uint32_t from, uint32_t to) {
    charge(12 + 12 + 8); // lea from,a0; lea to,a1; move.w #71,d7
    uint32_t d7 = player_slots_longs - 1;
    do {
        write32(to, rt::read32(from));
        from += 4;
        to += 4;
        charge(20); // move.l (a0)+,(a1)+
    } while (charge_dbcc(d7));
}

// The two other player slots of player i, in order.
void other_slots(uint32_t i, uint32_t& a2, uint32_t& a3) {
    a2 = players::slot_address(i == 0 ? 1 : 0);
    a3 = players::slot_address(i == 2 ? 1 : 2);
}

using Bring = void (*)(uint32_t d0, uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3);

// For players 1-3: the request bit is noted and cleared; a set bit brings the player in when
// its record allows it (a respawn needs the continue countdown).
void serve_requests(uint32_t mask_address, bool needs_countdown, Bring bring) {
    for (uint32_t i = 0; i < players::player_count; ++i) {
        uint8_t bit = players::mask_bit(i);
        uint8_t mask = read8(mask_address);
        write8(mask_address, uint8_t(mask & ~bit));
        charge(24); // bclr #i,abs.l
        if (beq_s((mask & bit) == 0)) continue;
        uint32_t a1 = players::record_address(i);
        charge(12); // lea record,a1
        if (needs_countdown) {
            uint8_t flags = read8(a1 + player_record::flags);
            charge(12); // btst #6,(a1)
            if (beq_s((flags & player_flag::continue_running) == 0)) continue;
        }
        uint32_t a2 = 0, a3 = 0;
        other_slots(i, a2, a3);
        charge(4 + 12 + 12 + 12); // moveq #id,d0; lea slot,a0; lea other,a2; lea other,a3
        charge_bsr_w();
        bring(players::handler_id_of(i), players::slot_address(i), a1, a2, a3);
    }
    cycle_charge_return();
}

// The first steps of both ways in: a cleared slot with its handler id and the counters reset.
void fresh_walk_in_player(uint32_t d0, uint32_t a0, uint32_t a1) {
    charge_jsr_abs_l();
    clear_player_slot_header(a0);
    charge_jsr_abs_l();
    clear_player_slot_body(a0);
    write16(a0 + slot::handler_id, uint16_t(d0));
    charge(8); // move.w d0,(a0)
    charge_bsr_w();
    reset_walk_in_player_counters(a0, a1);
}

} // namespace

void clear_objects_keeping_players() {
    copy_player_slots(object_table, flow::player_slot_save_area);
    call(clear_object_slots);
    copy_player_slots(flow::player_slot_save_area, object_table);
    cycle_charge_return();
}

void round_transition_setup() {
    store_word(players::entry_index, 0);
    if (bne_s(test_word(players::regroup_request))) return cycle_charge_return();
    for (uint32_t i = 0; i < players::player_count; ++i) {
        uint8_t joined = read8(players::joined_players_mask);
        charge(20); // btst #i,abs.l
        if (beq_s((joined & players::mask_bit(i)) == 0)) continue;
        uint8_t flags = read8(players::record_address(i) + player_record::flags);
        charge(16 + 8); // move.b record,d1; andi.b #$18,d1
        if (bne_s((flags & (player_flag::name_entry | player_flag::out_of_play)) != 0))
            continue;
        charge(4 + 12 + 12); // moveq #id,d0; lea slot,a0; lea entry,a2
        charge_bsr_w();
        place_player_for_walk_in(players::handler_id_of(i), players::slot_address(i),
                                 flow::walk_in_start_x + 2 * i);
    }
    cycle_charge_return();
}

void place_player_for_walk_in(uint32_t d0, uint32_t a0, uint32_t a2) {
    write16(a0 + slot::handler_id, uint16_t(d0));
    charge(8); // move.w d0,(a0)
    charge_bsr_w();
    reset_walk_in_player_motion(a0);
    set_word(a0, slot::y, walk_in::entry_y);
    write16(a0 + slot::x, read16(a2));
    charge(16); // move.w (a2),8(a0)
    charge_bsr_w();
    set_walk_in_player_attributes(a0);
    cycle_charge_return();
}

void set_walk_in_player_attributes(uint32_t a0) {
    uint32_t i = sign_extend16(uint16_t(read16(a0 + slot::handler_id) - 4));
    charge(8 + 4 + 12); // move.w (a0),d0; subq.w #4,d0; lea table,a1
    write16(a0 + slot::sprite_attr, rt::data16(walk_in::attr_table + i));
    write16(a0 + slot::hit_class, rt::data16(walk_in::attr_table + 2 + i));
    charge(22 + 22); // move.w 0(a1,d0.w),$14(a0); move.w 2(a1,d0.w),6(a0)
    set_word(a0, slot::state, 0);
    set_word(a0, slot::sprite_code, 0x04DC);
    cycle_charge_return();
}

void reset_walk_in_player_motion(uint32_t a0) {
    set_word(a0, slot::x + 2, 0);
    set_word(a0, slot::y + 2, 0);
    for (uint32_t offset : {0x28u, 0x2Cu, 0x30u, 0x34u, 0x38u}) set_long(a0, offset, 0);
    set_word(a0, player_slot::burst_count, 0);
    set_word(a0, player_slot::player_state_bits, 0);
    set_byte(a0, slot::hit_points, 1);
    set_byte(a0, slot::flags, 0x68);
    store_word(text::frames_since_score_change, 0);
    cycle_charge_return();
}

void reset_walk_in_player_counters(uint32_t a0, uint32_t a1) {
    set_word(a1, player_record::panel_count, 0);
    set_word(a0, player_slot::weapon_kind, 0);
    charge_bsr_w();
    reset_walk_in_player_motion(a0);
    cycle_charge_return();
}

void respawn_players_on_request_seq() {
    serve_requests(players::respawn_request_mask, true, respawn_player_for_walk_in);
}

void place_players_on_request_seq() {
    serve_requests(players::place_request_mask, false, place_joining_player_for_walk_in);
}

void respawn_player_for_walk_in(uint32_t d0, uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3) {
    fresh_walk_in_player(d0, a0, a1);
    charge_bsr_w();
    set_walk_in_player_attributes(a0);
    charge_jsr_abs_l();
    init_player_lives(a0, a1);
    charge_jsr_abs_l();
    clear_player_flags(a0, a1);
    charge_bsr_w();
    put_player_beside_partner(a0, a2, a3);
    charge_jsr_abs_l();
    init_player_balls(a0, a1);
    cycle_charge_return();
}

void place_joining_player_for_walk_in(uint32_t d0, uint32_t a0, uint32_t a1, uint32_t a2,
                                      uint32_t a3) {
    fresh_walk_in_player(d0, a0, a1);
    charge_jsr_abs_l();
    init_player_lives(a0, a1);
    charge_jsr_abs_l();
    clear_player_record_counters(a1);
    charge_bsr_w();
    set_walk_in_player_attributes(a0);
    charge_bsr_w();
    put_player_beside_partner(a0, a2, a3);
    charge_jsr_abs_l();
    init_player_balls(a0, a1);
    cycle_charge_return();
}

void put_player_beside_partner(uint32_t a0, uint32_t a2, uint32_t a3) {
    uint32_t source = a2;
    charge(8); // tst.w (a2)
    if (!bne_s(read16(a2 + slot::handler_id) != 0)) {
        source = a3;
        charge(4); // movea.l a3,a2
    }
    write16(a0 + slot::x, read16(source + slot::x));
    write16(a0 + slot::y, read16(source + slot::y));
    charge(20 + 20); // move.w 8(a2),8(a0); move.w $C(a2),$C(a0)
    set_long(a0, slot::vel_y, 0x00040000);
    set_byte(a0, slot::hit_class, 3);
    set_word(a0, slot::state, 8);
    cycle_charge_return();
}
