// Player queries: the nearest active player by x + y or by y distance, and the in-play player
// standing inside a box.
#include "game/objects/field_steps.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/playfield/playfield.h"
#include "game/routine.h"

using rt::charge;
using rt::set_low_word;
using namespace services;

namespace {

using player_slot::player_state_bits;

uint32_t player_slot_of(uint32_t n) { return object_table + 0x60 * (n - 1); } // players 1-3

// The distances of the three players (0x7FFF when absent) and their id registers.
struct Distances {
    uint16_t d[4];
    bool present[4];
};

Distances measure(bool with_x, uint32_t a0, uint32_t& d4, uint32_t& d5, uint32_t& d6,
                  uint32_t& x) {
    Distances r{};
    uint8_t mask = ram_read8(players::active_players_mask);
    uint16_t ox = rt::read16(a0 + slot::x);
    uint16_t oy = rt::read16(a0 + slot::y);
    uint32_t* ids[4] = {nullptr, &d4, &d5, &d6};
    for (uint32_t n = 1; n <= 3; ++n) {
        r.present[n] = (mask >> (n - 1)) & 1;
        charge(20); // btst #n-1,active_players_mask
        if (!bne_s(((mask >> (n - 1)) & 1) != 0)) {
            r.d[n] = 0x7FFF;
            *ids[n] = 0;
            charge(8 + 4); // move.w #$7FFF,dn; moveq #0,dn
            continue;
        }
        *ids[n] = 4 * n;
        uint32_t p = player_slot_of(n);
        charge(4 + 12 + 16); // moveq #4n,dn; move.w $C(a0),dn; sub.w player_y,dn
        uint16_t dy = field_steps::magnitude(uint16_t(oy - ram_read16(p + slot::y)));
        if (with_x) {
            charge(12 + 16); // move.w 8(a0),dn; sub.w player_x,dn
            uint16_t dx = field_steps::magnitude(uint16_t(ox - ram_read16(p + slot::x)));
            uint32_t sum = uint32_t(dx) + dy;
            x = sum > 0xFFFF;
            r.d[n] = uint16_t(sum);
            charge(4); // add.w dn,dn
        } else {
            r.d[n] = dy;
        }
    }
    return r;
}

// The winner's player number by the fixed comparisons (ties as the game makes them).
uint32_t choose(const Distances& r) {
    charge(4); // cmp.w d2,d3
    if (bcs_s(r.d[3] < r.d[2])) {
        charge(4); // cmp.w d3,d1
        return bcs_s(r.d[1] < r.d[3]) ? 1 : 3;
    }
    charge(4); // cmp.w d2,d1
    return bcs_s(r.d[2] < r.d[1]) ? 2 : 1;
}

// Stand-by record at `record` holding the view centre.
void stand_by(uint32_t record, uint32_t& a1) {
    uint16_t cy = ram_read16(camera::view_centre_y);
    ram_write16(record + slot::x, ram_read16(camera::view_centre_x));
    ram_write16(record + slot::y, cy);
    a1 = record;
    // move.w view_centre_x,record+8; move.w view_centre_y,record+$C; lea record,a1
    charge(28 + 28 + 12);
}

} // namespace

void find_nearest_player(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t& d3, uint32_t& d4,
                         uint32_t& d5, uint32_t& d6, uint32_t a0, uint32_t& a1, uint32_t& z,
                         uint32_t& x) {
    Distances r = measure(true, a0, d4, d5, d6, x);
    d1 = set_low_word(d1, r.d[1]);
    d2 = set_low_word(d2, r.d[2]);
    d3 = set_low_word(d3, r.d[3]);
    uint32_t winner = choose(r);
    if (winner == 1 && !r.present[1]) {
        stand_by(no_player_target, a1);
        d0 = 0;
        d1 = 0;
        z = ram_read16(camera::view_centre_y) == 0 ? 1 : 0;
        charge(8); // moveq #0,d0; moveq #0,d1
        cycle_charge_return();
        return;
    }
    a1 = player_slot_of(winner);
    d0 = 4 * winner;
    d1 = set_low_word(d1, r.d[winner]);
    z = winner == 1 ? 0 : (r.d[winner] == 0 ? 1 : 0);
    charge(12 + 4 + 4); // lea slot,a1; move.w dn,d1; moveq #id,d0
    cycle_charge_return();
}

void find_nearest_player_y(uint32_t& d0, uint32_t& d2, uint32_t& d3, uint32_t& d4, uint32_t& d5,
                           uint32_t& d6, uint32_t a0, uint32_t& a1) {
    uint32_t x = 0;
    Distances r = measure(false, a0, d4, d5, d6, x);
    d2 = set_low_word(d2, r.d[2]);
    d3 = set_low_word(d3, r.d[3]);
    uint32_t winner = choose(r);
    if (winner == 1 && !r.present[1]) {
        stand_by(no_player_target_y, a1);
        d0 = 0;
        charge(4); // moveq #0,d0
        cycle_charge_return();
        return;
    }
    a1 = player_slot_of(winner);
    d0 = 4 * winner;
    charge(12 + 4); // lea slot,a1; moveq #id,d0
    cycle_charge_return();
}

void rect_overlap(uint32_t d0, uint32_t d1, uint32_t d2, uint32_t d3, uint32_t& d4, uint32_t& d6,
                  uint32_t& d7, uint32_t a1, uint32_t& x) {
    d4 = 0;
    int16_t py = int16_t(rt::read16(a1 + slot::y));
    int16_t px = int16_t(rt::read16(a1 + slot::x));
    uint16_t top = uint16_t(d1 - d3);
    x = rt::lo_w(d1, d3);
    d6 = set_low_word(d6, top);
    charge(4 + 4 + 4 + 12); // moveq #0,d4; move.w d1,d6; sub.w d3,d6; cmp.w $C(a1),d6
    if (bgt_s(rt::gt_w(top, py))) {
        cycle_charge_return();
        return;
    }
    uint16_t bottom = uint16_t(d1 + d3);
    x = (uint32_t(uint16_t(d1)) + uint16_t(d3)) > 0xFFFF;
    d6 = set_low_word(d6, bottom);
    charge(4 + 4 + 12); // move.w d1,d6; add.w d3,d6; cmp.w $C(a1),d6
    if (bmi_s(rt::cmp_w(bottom, uint16_t(py)))) { // bmi.s
        cycle_charge_return();
        return;
    }
    uint16_t left = uint16_t(d0 - d2);
    x = rt::lo_w(d0, d2);
    d7 = set_low_word(d7, left);
    charge(4 + 4 + 12); // move.w d0,d7; sub.w d2,d7; cmp.w 8(a1),d7
    if (bgt_s(rt::gt_w(left, px))) {
        cycle_charge_return();
        return;
    }
    uint16_t right = uint16_t(d0 + d2);
    x = (uint32_t(uint16_t(d0)) + uint16_t(d2)) > 0xFFFF;
    d7 = set_low_word(d7, right);
    charge(4 + 4 + 12); // move.w d0,d7; add.w d2,d7; cmp.w 8(a1),d7
    if (!bmi_s(rt::cmp_w(right, uint16_t(px)))) { // bmi.s
        d4 = 0xFF;
        charge(6 + 14); // st d4; andi.l #$FF,d4
    }
    cycle_charge_return();
}

void hit_test_players(uint32_t d0, uint32_t d1, uint32_t d2, uint32_t d3, uint32_t& d4,
                      uint32_t& d5, uint32_t& d6, uint32_t& d7, uint32_t& a1, uint32_t& a2,
                      uint32_t& x) {
    ram_write32(hit_player_slot, player_slots);
    d5 = 0xFFFFFFFF;
    charge(28 + 4); // move.l #$FEC620,hit_player_slot; moveq #-1,d5
    uint8_t mask = ram_read8(players::active_players_mask);
    for (uint32_t n = 1; n <= 3; ++n) {
        charge(20); // btst #n-1,active_players_mask
        if (!bne_s((mask >> (n - 1)) & 1)) continue;
        a1 = player_slot_of(n);
        charge(12); // lea slot,a1
        charge_bsr_w();
        rect_overlap(d0, d1, d2, d3, d4, d6, d7, a1, x);
        charge(4); // tst.b d4
        if (beq_s(d4 == 0)) continue;
        charge(16); // btst #3,$4E(a1)
        if (bne_s((ram_read8(a1 + player_state_bits) & 0x08) != 0)) continue;
        d5 = n - 1;
        ram_write32(hit_player_slot, a1);
        a2 = players::player_records + 0x60 * (n - 1);
        charge(4 + 20 + 12); // moveq #n-1,d5; move.l a1,hit_player_slot; lea record,a2
    }
    a1 = ram_read32(hit_player_slot);
    charge(20); // movea.l hit_player_slot,a1
    cycle_charge_return();
}
