// The per-player steps at the end of every handed-over frame: the countdown of waiting
// players, and the status step and drop-out of players in the play.
#include "game/core/core.h"
#include "game/core/local.h"
#include "game/objects/object_slot.h"
#include "game/players/players.h"
#include "game/text/text.h"

using namespace core;
using namespace rt;

namespace {

constexpr uint32_t flags = 0x00;            // PlayerRecord: flag byte
constexpr uint32_t countdown = 0x04;        // PlayerRecord: word, signed
constexpr uint32_t countdown_timer = 0x06;  // PlayerRecord: word, signed
constexpr uint32_t status_inputs = 0x51;    // PlayerRecord: byte
constexpr uint32_t slot_handler = 0x00;     // ObjectSlot: handler id word
constexpr uint32_t slot_aux = 0x02;         // ObjectSlot: word
constexpr uint32_t slot_input = 0x30;       // ObjectSlot: input word

uint32_t slot_of(uint32_t i) {
    return player_slots + object_slot_size * i;
}
uint32_t record_of(uint32_t i) {
    return players::player_records + players::player_record_size * i;
}
// Player i's byte of player_inputs_new: player 1 in the lowest byte of the long.
uint32_t new_input_byte(uint32_t i) { return player_inputs_new + 3 - i; }

// Points at player i's slot and record and tests the flag byte: the flags.
uint8_t load_player_flags(uint32_t i) {
    cycle_charge_fixed(12, 8); // lea slot,a0
    cycle_charge_fixed(12, 8); // lea record,a1
    uint8_t f = read8(record_of(i) + flags);
    charge(8); // move.b (a1),d1
    return f;
}

// The status step of one player in the play: status inputs, update_player_status, drop-out.
// Each player's step is written out with its own id and number as immediates.
template <uint32_t i> void status_step_in_play() {
    uint32_t slot = slot_of(i), record = record_of(i);
    uint8_t f = load_player_flags(i);
    charge(10); // btst #4,d1
    if (beq_s((f & 0x10) == 0)) return;
    write16(slot + slot_aux, uint16_t(4 * (i + 1)));
    charge(16); // move.w #id,2(a0)
    write8(record + status_inputs, ram_read8(new_input_byte(i)));
    charge(24); // move.b player_inputs_new+3,$51(a1)
    charge_bsr_w();
    update_player_status(slot, record);
    charge(4); // moveq #i,d0
    charge_bsr_w();
    drop_out_player(i, slot, record);
}

} // namespace

void step_player_countdown(uint32_t a0, uint32_t a1) {
    int16_t count = int16_t(read16(a1 + countdown));
    charge(16); // cmpi.w #7,4(a1)
    if (!bge_s(count >= 7)) {
        uint8_t presses = read8(a0 + slot_input + 1);
        charge(12); // move.b $31(a0),d0
        charge(8); // andi.b #$30,d0
        if (!beq_s((presses & 0x30) == 0)) {
            write16(a1 + countdown_timer, 0);
            charge(16); // clr.w 6(a1)
        }
    }
    int16_t timer = int16_t(read16(a1 + countdown_timer) - 1);
    write16(a1 + countdown_timer, uint16_t(timer));
    charge(16); // subq.w #1,6(a1)
    if (bpl_s(timer >= 0)) return cycle_charge_return();
    write16(a1 + countdown_timer, 64);
    charge(16); // move.w #64,6(a1)
    count = int16_t(read16(a1 + countdown) - 1);
    write16(a1 + countdown, uint16_t(count));
    charge(16); // subq.w #1,4(a1)
    if (bpl_s(count >= 0)) return cycle_charge_return();
    write16(a1 + countdown, 0);
    charge(16); // clr.w 4(a1)
    write8(a1 + flags, read8(a1 + flags) ^ 0x50);
    charge(16); // eori.b #$50,(a1)
    cycle_charge_return();
}

void copy_inputs_to_player_objects() {
    for (uint32_t i = 0; i < 3; ++i) {
        uint32_t slot = slot_of(i), record = record_of(i);
        uint8_t f = load_player_flags(i);
        charge(10); // btst #4,d1
        if (bne_s((f & 0x10) != 0)) continue;
        charge(10); // btst #6,d1
        if (beq_s((f & 0x40) == 0)) continue;
        write8(slot + slot_input + 1, ram_read8(new_input_byte(i)));
        charge(24); // move.b player_inputs_new+3,$31(a0)
        charge_bsr_w();
        step_player_countdown(slot, record);
    }
    cycle_charge_return();
}

void drop_out_player(uint32_t d0, uint32_t a0, uint32_t a1) {
    uint8_t f = read8(a1 + flags);
    write8(a1 + flags, uint8_t(f & ~0x20));
    charge(16); // bclr #5,(a1)
    if (beq_s(rt::btst_flag(f & 0x20))) return cycle_charge_return();
    write8(a1 + flags, 0);
    charge(12); // clr.b (a1)
    uint32_t bit = d0 & 7;
    ram_write8(players::joined_players_mask,
               uint8_t(ram_read8(players::joined_players_mask) & ~(1u << bit)));
    charge(20); // bclr d0,joined_players_mask
    ram_write8(dropout_message_bits, uint8_t(ram_read8(dropout_message_bits) | (1u << bit)));
    charge(20); // bset d0,dropout_message_bits
    write16(a0 + slot_handler, 0);
    charge(12); // clr.w (a0)
    cycle_charge_return();
}

void run_player_status_steps_2_3() {
    status_step_in_play<1>();
    status_step_in_play<2>();
    cycle_charge_return();
}

void run_player_status_steps() {
    status_step_in_play<0>();
    charge_bra();
    run_player_status_steps_2_3();
}

// 0x0003B2: player 1's drop-out step followed by the status steps of players 2 and 3
void update_player_drop_and_status(uint32_t d0, uint32_t a0, uint32_t a1) {
    charge_bsr_w();
    drop_out_player(d0, a0, a1);
    charge_bra();
    run_player_status_steps_2_3();
}

namespace {
void update_player_drop_and_status_thunk(M68kRegs& r) {
    update_player_drop_and_status(r.d[0], r.a[0], r.a[1]);
}
} // namespace

M68K_ROUTINE(0x0003B2, update_player_drop_and_status_thunk);
