// The round timer: BCD seconds counted down once per call, 61 calls a second, with the
// 30-second tick object and sounds, the low-time music at 27 seconds and the time-out one
// second after zero. In the attract demo the same step first counts the demo timer, which
// ends the demo.
#include "game/attract/attract.h"
#include <initializer_list>

#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/flow/local.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/routine.h"

using namespace flow_steps;
using rt::charge;
using rt::store_word;

namespace {

constexpr uint16_t tick_object_record = 0x34D0;
constexpr uint16_t time_out_object_record = 0x2B20;

// One BCD digit pair minus one: the new pair and whether it borrowed (0x00 becomes 0x99).
uint8_t bcd_decrement(uint8_t v, bool& borrow) {
    borrow = v == 0;
    if (borrow) return 0x99;
    if ((v & 0x0F) == 0) return uint8_t(v - 0x07);
    return uint8_t(v - 1);
}

} // namespace

void reset_second_counter() {
    store_word(flow::timer_frame_count, 60);
    cycle_charge_return();
}

void step_round_timer_and_demo() {
    step_demo_timer(); // the demo part; it does not return when the demo ends
    if (bne_s(test_word(core::object_freeze))) return cycle_charge_return();
    if (bne_s(test_word(flow::event_running))) return cycle_charge_return();
    uint8_t bits = ram_read8(flow::round_flags);
    charge(20); // btst #0,abs.l
    if (bne_s((bits & 0x01) != 0)) return cycle_charge_return();
    uint16_t frames = uint16_t(ram_read16(flow::timer_frame_count) - 1);
    ram_write16(flow::timer_frame_count, frames);
    charge(20); // subq.w #1,abs.l
    if (bpl_s(int16_t(frames) >= 0)) return cycle_charge_return();
    charge_bsr_w();
    reset_second_counter();

    uint16_t before = ram_read16(flow::time_left);
    charge(16); // move.w time_left,d0
    bool borrow = false;
    uint8_t low = bcd_decrement(uint8_t(before), borrow);
    uint8_t high = uint8_t(before >> 8);
    charge(4 + 6); // moveq #0,d1; sbcd d1,d0 (with X set by a subtract of 1)
    // The sbcd of 1 borrows from a byte of 0x00 alone: bcc.s past the high byte without one.
    if (!bcc_s(uint8_t(before) >= 1)) {
        const uint8_t high_before = high;
        bool high_borrow = false;
        high = bcd_decrement(high, high_borrow);
        charge(22 + 6 + 22); // ror.w #8,d0; sbcd d1,d0; ror.w #8,d0
        ram_write8(flow::time_out_flag, high_borrow ? 0xFF : 0x00);
        charge(20); // scs $FEC556 (time_out_flag)
        if (bcs_s(high_before < 1)) return cycle_charge_return(); // bcs.s: the time ran out
    }
    uint16_t now = uint16_t(high << 8 | low);
    ram_write16(flow::time_left, now);
    charge(16); // move.w d0,time_left
    charge(8); // cmpi.w #$30,d0
    if (!bne_s(now != 0x0030)) {
        spawn_at_view(tick_object_record);
        sound(56);
        sound(122);
        return cycle_charge_return();
    }
    charge(8); // cmpi.w #$27,d0
    if (bne_s(now != 0x0027)) return cycle_charge_return();
    store_word(flow::low_time_music_on, 0xFFFF);
    uint32_t d0 = ram_read16(flow::low_time_music);
    charge(16); // move.w low_time_music,d0
    charge_jsr_abs_l();
    request_sound(d0);
    cycle_charge_return();
}

void set_player_time_out(uint32_t a0) {
    slot_write16(a0, slot::state, 7);
    charge(16); // move.w #7,$20(a0)
    slot_write32(a0, slot::vel_x, 0);
    charge(24); // clr.l $28(a0)
    slot_write32(a0, slot::vel_y, 0);
    charge(24); // clr.l $2C(a0)
    for (uint32_t field : {player_slot::anim_frame, player_slot::burst_count,
                           player_slot::weapon_kind, uint32_t(0x48)}) {
        slot_write16(a0, field, 0);
        charge(16); // clr.w $32(a0) (then $40, $44 and $48)
    }
    slot_write16(a0, player_slot::player_state_bits,
                 uint16_t(slot_read16(a0, player_slot::player_state_bits) | 0x0A81));
    charge(20); // ori.w #$0A81,$4E(a0)
    charge_jsr_abs_l();
    init_player_attributes(a0);
    cycle_charge_return();
}

void run_time_out_step() {
    if (bne_s(test_word(flow::time_out_done))) return cycle_charge_return();
    store_word(flow::time_out_done, 0x40);
    for (uint32_t i = 0; i < 3; ++i) {
        charge(12); // lea slot,a0
        charge_bsr_w();
        set_player_time_out(players::slot_address(i));
    }
    store_word(players::object_wipe, 0);
    sound(41);
    sound(123);
    spawn_at_view(time_out_object_record);
    cycle_charge_return();
}
