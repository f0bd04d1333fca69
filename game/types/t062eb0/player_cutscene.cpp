// The player cut-scene carrier 0x0664B6: started by the trigger chain, it comes to its stop,
// has the sliding pair open, walks every present player to its point under forced inputs, holds
// them in player state 89 while it carries them, the camera and group 0 along y (speeding up to
// 6.0 and braking to 1.0), has the pair at the destination open, releases the players with a
// short forced walk and hands control back to the stage script. The three player slots and
// their records are written whether the player is present or not.
#include <utility>

#include "game/routine.h"
#include "game/core/core.h"
#include "game/objects/runners.h"
#include "game/players/player_record.h"
#include "game/players/players.h"
#include "game/types/t062eb0/stage_steps.h"

using namespace rt;
using namespace t062eb0_steps;

namespace {

constexpr uint32_t state_table = 0x06648A;    // ROM longs by state
constexpr uint32_t target_x_table = 0x066480; // ROM words: the players' points
constexpr uint32_t counter = 0x30;            // word: present players; release countdown
constexpr uint32_t arrived = 0x32;            // word: players at their points; moved flag
constexpr uint32_t speed = 0x34;              // long 16.16: ride speed
constexpr uint32_t player_state_word_48 = 0x48;
constexpr uint32_t player_status = 0x4E; // byte

constexpr uint16_t stop_y = 1696;
constexpr uint16_t held_player_state = 89;
constexpr uint32_t player_offset_y = 0x00100000; // 16 pixels

uint32_t player(uint32_t n) {
    return player_slots + object_slot_size * n;
}
uint32_t forced_word(uint32_t n) {
    return core::forced_input_words + 2 * n;
}

// andi.b / ori.b / move.w #v to a field of all three player slots (absolute addresses).
void players_and8(uint32_t field, rt::Imm8 mask) {
    for (uint32_t n = 0; n < 3; ++n)
        ram_write8(player(n) + field, uint8_t(ram_read8(player(n) + field) & mask.value));
    // andi.b #mask,player_1_field; andi.b #mask,player_2_field; andi.b #mask,player_3_field
    charge(24 + 24 + 24);
}
void players_or8(uint32_t field, rt::Imm8 bits) {
    for (uint32_t n = 0; n < 3; ++n)
        ram_write8(player(n) + field, uint8_t(ram_read8(player(n) + field) | bits.value));
    // ori.b #bits,player_1_field; ori.b #bits,player_2_field; ori.b #bits,player_3_field
    charge(24 + 24 + 24);
}
void players_put16(uint32_t field, rt::Imm16 v) {
    for (uint32_t n = 0; n < 3; ++n)
        store_word(player(n) + field, v);
}
void forced_words(rt::Imm16 v) {
    for (uint32_t n = 0; n < 3; ++n)
        store_word(forced_word(n), v);
}
void records_put16(uint32_t field, rt::Imm16 v) {
    for (uint32_t n = 0; n < 3; ++n)
        store_word(players::record_address(n) + field, v);
}
void players_held() {
    players_put16(slot::state, held_player_state);
}

// True while the camera's whole y is below v (signed).
bool camera_below(rt::Imm16 v) {
    charge(16 + 8); // move.w camera_y,d0; cmpi.w #v,d0
    return blt_s(rt::lt_w(ram_read16(camera::camera_y), v.value));
}

// The ride's positions: the carrier at cutscene_y, the players 16 further along y.
void carry_to_cutscene_y(uint32_t a0) {
    uint32_t y = ram_read32(flow::cutscene_y);
    object_write32(a0, slot::y, y);
    charge(20 + 16); // move.l cutscene_y,d0; move.l d0,$C(a0)
    for (uint32_t n = 0; n < 3; ++n)
        ram_write32(player(n) + slot::y, y + player_offset_y);
    // addi.l #player_offset_y,d0; move.l d0,player_1_y; move.l d0,player_2_y; move.l d0,player_3_y
    charge(16 + 20 + 20 + 20);
}

// 0x0664C8: waits for the cut-scene's start flag, then stops the round timer and rises toward its
// stop at -1.0
void wait_start(M68kRegs& r) {
    if (beq_s(ram_word(flow::cutscene_start_flag) == 0)) return done();
    set_word(flow::timer_frame_count, 0x7FFF);
    set_word(flow::cutscene_y, stop_y);
    put32(r.a[0], slot::vel_y, 0xFFFF0000);
    set_state(r.a[0], 4);
    done();
}

// 0x0664F0: at its stop the carrier spawns its companion and asks the pair to open; without a slot
// it moves on and tries again
void arrive(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(16); // cmpi.w #1696,$C(a0); bgt.s
    if (bgt_s(rt::gt_w(object_read16(a0, slot::y), stop_y))) return done();
    if (!spawn(r, 0x38D0)) return done();
    object_write32(r.a[1], spawned_leader, a0);
    charge(16); // move.l a0,$4C(a1)
    set_word(cutscene::open_request, 0xFFFF);
    put32(a0, slot::vel_y, 0);
    set_state(a0, 8);
    done();
}

// 0x06651A: waits until the pair is open, then takes hold of the players and starts gathering them
void wait_opened(M68kRegs& r) {
    if (beq_s(ram_word(cutscene::slid_open) == 0)) return done();
    set_state(r.a[0], 0x0C);
    players_put16(player_state_word_48, 0);
    players_or8(player_status, 0x02);
    players_and8(slot::sprite_attr, 0x5F);
    players_and8(slot::flags, 0xBF);
    records_put16(player_record::panel_tick, 0x7FFF);
    done();
}

// player_cutscene_steer_player: the forced input that walks player n to the point at `entry`.
void steer_player(uint32_t a0, uint32_t n, uint32_t entry) {
    uint16_t target = data16(entry);
    int16_t d = int16_t(target - ram_read16(player(n) + slot::x));
    charge(16 + 16); // move.w entry,d0; sub.w player_x,d0
    if (bmi_s(d < 0)) return store_word(forced_word(n), 7);
    charge(8); // cmpi.w #1,d0
    if (bhi_s(d > 1)) return store_word(forced_word(n), 3);
    ram_write8(player(n) + slot::sprite_attr,
               uint8_t(ram_read8(player(n) + slot::sprite_attr) | 0x40));
    charge(24); // ori.b #$40,player_attr
    charge(20); // cmpi.w #1712,player y
    if (blt_s(rt::lt_w(ram_read16(player(n) + slot::y), 1712))) {
        return store_word(forced_word(n), 1);
    }
    add16(a0, arrived, 1);
    store_word(forced_word(n), 0xFFFF);
}

// 0x06658E: walks every present player to its point under forced inputs; ends once all are there
void gather_players(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    players_and8(slot::flags, 0xBF);
    players_and8(slot::sprite_attr, 0x5F);
    put16(a0, counter, 0);
    put16(a0, arrived, 0);
    for (uint32_t n = 0; n < 3; ++n) {
        charge(16); // tst.w player_slot
        if (beq_s(ram_read16(player(n)) == 0)) continue;
        add16(a0, counter, 1);
        // Players 1 and 2 test the cabinet: beq.s to the two-player entry; the three-player
        // call is followed by a bra.s past the other.
        bool three = false;
        if (n < 2) {
            charge(16); // tst.b three_player_cabinet
            three = !beq_s(ram_read8(core::three_player_cabinet) == 0);
        }
        charge_bsr_w();
        steer_player(a0, n, target_x_table + 2 * n + (n == 2 || three ? 4 : 0));
        cycle_charge_return();
        if (three) charge_bra(); // bra.s past the two-player call
    }
    uint16_t present = get16(a0, counter);
    if (beq_s(present == 0)) return done();
    charge(12); // cmp.w $32(a0),d0
    if (bne_s(present != object_read16(a0, arrived))) return done();
    forced_words(0);
    players_held();
    set_word(flow::cutscene_players_ready, 0xFFFF);
    set_word(cutscene::close_request, 0xFFFF);
    set_word(players::player_entry_hold, 0xFFFF);
    set_state(a0, 0x10);
    done();
}

// 0x06668E: once the pair closes, the camera moves on to 1568 and the carry starts
void wait_closing(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (beq_s(ram_word(cutscene::sliding_back) == 0)) return done();
    players_and8(slot::flags, 0xBF);
    players_and8(slot::sprite_attr, 0x5F);
    players_held();
    store_long(camera::scroll_request, 0x00010000);
    if (camera_below(1568)) return done();
    set_word(cutscene::open_request, 0);
    set_word(runner::group0_follows_camera, 0xFFFF);
    ram_write32(runner::group0_camera_y_prev, ram_read32(camera::camera_y));
    charge(36); // move.l camera_y,group0_camera_y_prev
    set_state(a0, 0x14);
    done();
}

// 0x066706: carries the players, the camera and group 0 up, speeding up by 1/32 pixel per update up
// to 6.0
void accelerate(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    players_and8(slot::flags, 0xBF);
    players_and8(slot::sprite_attr, 0x5F);
    players_or8(slot::sprite_attr, 0x40);
    players_held();
    uint32_t v = add32(a0, speed, 0x0800);
    charge(16 + 14); // move.l $34(a0),d1; cmpi.l #$60000,d1
    if (!bmi_s(int32_t(v - 0x60000) < 0)) {
        put32(a0, speed, 0x60000);
        v = 0x60000;
    }
    ram_write32(flow::cutscene_y, ram_read32(flow::cutscene_y) + v);
    charge(28); // add.l d1,cutscene_y
    carry_to_cutscene_y(a0);
    if (camera_below(3312)) {
        ram_write32(camera::scroll_request, v);
        charge(20); // move.l d1,scroll_request
        return done();
    }
    forced_words(0xFFFF);
    set_state(a0, 0x18);
    done();
}

// 0x0667CA: brakes by 1/8 pixel per update down to 1.0; ends on the first update in which neither
// the camera nor the carrier moved
void decelerate(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    players_and8(slot::flags, 0xBF);
    players_and8(slot::sprite_attr, 0x5F);
    players_held();
    put16(a0, arrived, 0);
    uint32_t v = add32(a0, speed, uint32_t(-0x2000));
    charge(16 + 14); // move.l $34(a0),d0; cmpi.l #$10000,d0
    if (blt_s(rt::lt_l(v, 0x00010000))) {
        put32(a0, speed, 0x00010000);
        v = 0x00010000;
    }
    if (camera_below(3456)) {
        ram_write32(camera::scroll_request, v);
        charge(20); // move.l d0,scroll_request
        put16(a0, arrived, 0xFFFF);
    }
    uint32_t y = ram_read32(flow::cutscene_y) + v;
    ram_write32(flow::cutscene_y, y);
    charge(28 + 16 + 8); // add.l d0,cutscene_y; move.w cutscene_y,d1; cmpi.w #3568,d1
    if (blt_s(rt::lt_w(y >> 16, 3568))) {
        carry_to_cutscene_y(a0);
        put16(a0, arrived, 0xFFFF);
    }
    if (!beq_s(get16(a0, arrived) == 0)) return done();
    set_word(cutscene::open_request, 0xFFFF);
    set_word(cutscene::slid_open, 0);
    set_word(runner::group0_follows_camera, 0);
    set_state(a0, 0x1C);
    done();
}

// 0x06689A: holds the players until the pair at the destination is open, then starts their forced
// walk out
void wait_reopened(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    players_held();
    players_and8(slot::sprite_attr, 0x5F);
    if (beq_s(ram_word(cutscene::slid_open) == 0)) return done();
    players_and8(slot::flags, 0xBF);
    forced_words(5);
    players_put16(slot::state, 2);
    set_state(a0, 0x20);
    put16(a0, counter, 6);
    done();
}

// 0x066914: after the walk's first updates, shows the players again and waits for their release
void release_delay(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_below_zero(a0, counter)) return done();
    players_and8(slot::sprite_attr, 0x1F);
    set_state(a0, 0x24);
    put16(a0, counter, 20);
    done();
}

// 0x06693C: on the 21st update the players are let go and the stage script takes over
void release_players(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    players_and8(slot::flags, 0xBF);
    players_and8(slot::sprite_attr, 0x5F);
    if (!count_below_zero(a0, counter)) return done();
    players_put16(slot::y, 3541);
    forced_words(0);
    set_word(players::player_entry_hold, 0);
    players_and8(player_status, 0xFD);
    players_or8(slot::sprite_attr, 0xA0);
    players_or8(slot::flags, 0x40);
    records_put16(player_record::panel_tick, 64);
    set_word(flow::stage_event_word_2, 0xFFFF);
    set_word(cutscene::close_request, 0xFFFF);
    set_word(flow::timer_frame_count, 0xFFFF);
    put8(a0, slot::cull_margin, 0x7F);
    set_state(a0, 0x28);
    done();
}

// 0x066A0C: only returns, every update until the carrier is culled
void finished(M68kRegs&) {
    forced_words(0);
    set_word(players::player_entry_hold, 0);
    players_and8(player_status, 0xFD);
    players_or8(slot::flags, 0x40);
    set_word(players::object_wipe, 0);
    done();
}

const uint32_t state_addresses[] = {0x0664C8, 0x0664F0, 0x06651A, 0x06658E, 0x06668E, 0x066706,
                                    0x0667CA, 0x06689A, 0x066914, 0x06693C, 0x066A0C};
const M68kCallSet state_set = {state_addresses, 11};

} // namespace

// 0x0664B6: player cut-scene carrier handler: runs its state and keys itself by its height
void player_cutscene_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    dispatch(r, state_table, state_set);
    key_max(r, a0);
    cycle_charge_return();
}

M68K_ROUTINE(0x0664B6, player_cutscene_update);
M68K_ROUTINE(0x0664C8, wait_start);
M68K_ROUTINE(0x0664F0, arrive);
M68K_ROUTINE(0x06651A, wait_opened);
M68K_ROUTINE(0x06658E, gather_players);
M68K_ROUTINE(0x06668E, wait_closing);
M68K_ROUTINE(0x066706, accelerate);
M68K_ROUTINE(0x0667CA, decelerate);
M68K_ROUTINE(0x06689A, wait_reopened);
M68K_ROUTINE(0x066914, release_delay);
M68K_ROUTINE(0x06693C, release_players);
M68K_ROUTINE(0x066A0C, finished);
