// Scoring: packed BCD point amounts added to the player records, the multiplier of the hit
// that destroyed an object, the top score and the seven-digit score cap. Every award ends by
// raising the top score, capping the scores and marking the change for the score printers.
#include "game/objects/object_slot.h"
#include "game/players/players.h"
#include "game/core/core.h"
#include "game/routine.h"
#include "game/text/text.h"

using namespace rt;
using namespace text;

namespace {

constexpr uint32_t object_type_table = 0x01024E; // ROM, 16-byte type records by 4 x id

// The longs every award adds to, after the first one of the entry.
constexpr uint32_t award_longs[] = {player_record::round_points, player_record::score,
                                    player_record::points_counter};

// One packed BCD long `src` added into `dst`: four decimal byte steps from the least
// significant byte up, the carry cleared first and dropped at the top.
void bcd_add_long(uint32_t dst, uint32_t src) {
    charge(8 + 8 + 20); // lea 4(a1),a1; lea 4(a2),a2; andi #$EF,ccr
    uint32_t x = 0;
    for (uint32_t i = 4; i-- > 0;) {
        uint8_t d = read8(dst + i);
        uint8_t s = read8(src + i);
        uint32_t carry = bcd_add_carry(d, s, x);
        write8(dst + i, bcd_add_byte(d, s, x));
        x = carry;
        charge(18); // abcd -(a2),-(a1)
    }
}

// One addition into each of the four longs of an award: `first`, then round points, score and
// the points counter.
void add_to_record(uint32_t record, uint32_t first, uint32_t src) {
    bcd_add_long(record + first, src);
    for (uint32_t field : award_longs) bcd_add_long(record + field, src);
}

// The PlayerRecord of the owner bits (2-3) of the object's byte +0x07.
uint32_t owner_record(uint32_t object) {
    uint8_t owner = object_read8(object, slot::owner_players);
    charge(12); // move.b 7(a2),d0
    uint32_t record = data32(text::player_record_pointers + (owner & 0x0C));
    charge(8 + 12 + 18); // andi.w #$C,d0; lea player_record_pointers,a1; movea.l 0(a1,d0.w),a1
    return record;
}

// The record of the player whose shot (the object's hit partner) hit the object.
uint32_t partner_record(uint32_t a0, uint32_t& partner) {
    partner = object_read32(a0, slot::hit_partner);
    charge(16); // movea.l $18(a0),a2
    return owner_record(partner);
}

// The type record of the object's handler id: the id shifted left by two as a word, sign
// extended and added.
uint32_t type_record(uint32_t a0) {
    uint16_t id = object_read16(a0, slot::handler_id);
    charge(8); // move.w (a0),d0
    uint32_t record = object_type_table + sign_extend16(uint16_t(id << 2));
    charge(10 + 12 + 8); // lsl.w #2,d0; lea object_type_table,a1; adda.w d0,a1
    return record;
}

void add_type_points(uint32_t a0, uint32_t a1, uint32_t first) {
    uint32_t partner = 0;
    uint32_t record = partner_record(a0, partner);
    uint8_t hit_class = object_read8(partner, slot::hit_class);
    charge(12); // move.b 6(a2),d0
    charge(8); // cmpi.b #8,d0
    if (bcc_s(hit_class >= 8)) return cycle_charge_return();
    uint32_t code = hit_class & 3;
    charge(8); // andi.b #3,d0
    if (beq_s(code == 0)) return cycle_charge_return();
    uint32_t points = a1 + 8;
    charge(8); // lea 8(a1),a3
    add_to_record(record, first, points);
    charge(8); // cmpi.b #1,d0
    if (beq_s(code == 1)) return cycle_charge_return();
    add_to_record(record, first, points);
    charge(8); // cmpi.b #2,d0
    if (beq_s(code == 2)) return cycle_charge_return();
    // Code 3 doubles twice more: four passes in all.
    add_to_record(record, first, points);
    add_to_record(record, first, points);
    cycle_charge_return();
}

void closing_steps() {
    charge_bsr_w();
    update_top_score();
    charge_bsr_w();
    cap_player_scores();
    charge_bsr_w();
    mark_score_changed();
}

void type_points_a_thunk(M68kRegs& r) { add_type_points_a(r.a[0], r.a[1]); }
void type_points_b_thunk(M68kRegs& r) { add_type_points_b(r.a[0], r.a[1]); }

M68K_ROUTINE(0x002DFE, mark_score_changed);
M68K_ROUTINE(0x0032B8, type_points_a_thunk);
M68K_ROUTINE(0x003472, type_points_b_thunk);

constexpr uint32_t score_routines[] = {0x002DFE, 0x0032B8, 0x003472};
constexpr M68kCallSet score_routine_set = {score_routines, 3};

} // namespace

uint32_t bcd_add_carry(uint32_t dst, uint32_t src, uint32_t x) {
    uint32_t s = (dst & 0xFF) + (src & 0xFF) + (x & 1);
    if ((dst & 0x0F) + (src & 0x0F) + (x & 1) > 9) s += 6;
    if (s > 0x9F) s += 0x60;
    return (s & 0x300) ? 1 : 0;
}

uint8_t bcd_add_byte(uint32_t dst, uint32_t src, uint32_t x) {
    uint32_t s = (dst & 0xFF) + (src & 0xFF) + (x & 1);
    if ((dst & 0x0F) + (src & 0x0F) + (x & 1) > 9) s += 6;
    if (s > 0x9F) s += 0x60;
    return uint8_t(s);
}

void award_object_score(uint32_t a0) {
    uint32_t a1 = type_record(a0);
    uint8_t pool = data8(a1 + 6);
    charge(12); // move.b 6(a1),d0
    uint32_t offset = (pool & 0xF8u) >> 1;
    charge(8 + 8); // andi.w #$F8,d0; lsr.w #1,d0
    uint32_t routine = data32(score_routine_table + offset);
    charge(12 + 18); // lea tbl,a2; movea.l 0(a2,d0.w),a2
    M68kRegs regs{};
    regs.a[0] = a0;
    regs.a[1] = a1;
    charge_jsr_ind(); // jsr (a2)
    if (!m68k_call_known(score_routine_set, routine, regs)) cycle_charge_return();
    closing_steps();
    cycle_charge_return();
}

// 0x0032B8: adds the type's point value times the hit's multiplier to the owner's first round
// points and its score totals
void add_type_points_a(uint32_t a0, uint32_t a1) {
    add_type_points(a0, a1, player_record::round_points_a);
}

// 0x003472: as 0x0032B8, with the second round points in place of the first
void add_type_points_b(uint32_t a0, uint32_t a1) {
    add_type_points(a0, a1, player_record::round_points_b);
}

// 0x002DFE: marks the score changed for the score printers
void mark_score_changed() {
    ram_write16(frames_since_score_change, 0);
    charge(20); // clr.w abs
    cycle_charge_return();
}

void add_player_score(uint32_t d0, uint32_t a0) {
    ram_write32(points_to_add, d0);
    charge(20); // move.l d0,abs
    uint32_t partner = 0;
    uint32_t record = partner_record(a0, partner);
    uint32_t src = points_to_add;
    charge(12); // lea abs,a3
    add_to_record(record, player_record::round_points_a, src);
    closing_steps();
    cycle_charge_return();
}

void add_score_all_players(uint32_t d0) {
    ram_write32(points_to_add, d0);
    charge(20); // move.l d0,points_to_add
    uint8_t mask = ram_read8(players::active_players_mask);
    charge(16); // move.b abs,d1
    for (uint32_t i = 0; i < 3; ++i) {
        charge(10); // btst #i,d1
        if (beq_s((mask >> i & 1) == 0)) continue;
        uint32_t record = players::record_address(i);
        charge(12); // lea abs,a1
        add_to_record(record, player_record::round_points_a, points_to_add);
    }
    closing_steps();
    cycle_charge_return();
}

void award_object_points_b(uint32_t a0) {
    uint32_t record = owner_record(a0);
    uint32_t a1 = type_record(a0);
    uint32_t points = a1 + 8;
    charge(8); // lea 8(a1),a3
    add_to_record(record, player_record::round_bonus_points, points);
    closing_steps();
    cycle_charge_return();
}

void update_top_score() {
    for (uint32_t i = 0; i < 3; ++i) {
        uint32_t score = ram_read32(players::record_address(i) + player_record::score);
        charge(20); // move.l abs,d0
        charge(22); // cmp.l abs,d0
        if (bcs_s(score < ram_read32(core::top_score))) continue;
        ram_write32(core::top_score, score);
        charge(20); // move.l d0,abs
    }
    cycle_charge_return();
}

void cap_player_scores() {
    for (uint32_t i = 0; i < 3; ++i) {
        uint32_t address = players::record_address(i) + player_record::score;
        uint32_t score = ram_read32(address);
        charge(20); // move.l abs,d0
        charge(14); // cmpi.l #$09999999,d0
        if (bcs_s(score < score_cap)) continue;
        ram_write32(core::top_score, score_cap);
        charge(28); // move.l #imm,abs
        ram_write32(address, score_cap);
        charge(28); // move.l #$09999999,abs
    }
    cycle_charge_return();
}
