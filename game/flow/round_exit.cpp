// The round exit object: when every present player is out of play, or when the players still
// counted match the items collected, it ends the round at once and plays the rest of the game
// in a round loop of its own, from the round set-up. The loop runs as a hand-over: the runner
// that called the handler, and the loop that called the runner, are abandoned.
#include "game/flow/flow.h"
#include "game/flow/local.h"
#include "game/objects/object_slot.h"
#include "game/objects/runners.h"
#include "game/players/players.h"
#include "game/routine.h"

using namespace flow_steps;
using rt::charge;

namespace {

void round_loop_thunk(M68kRegs& regs) { run_round_loop(regs); }

} // namespace

void round_exit_test(uint32_t& z) {
    z = 0;
    if (beq_s(test_word(flow::collected_count))) return cycle_charge_return();
    uint16_t counted = 0;
    charge(4); // moveq #0,d1
    uint8_t active = ram_read8(players::active_players_mask);
    charge(16); // move.b active_players_mask,d0
    for (uint32_t i = 0; i < 3; ++i) {
        charge(10); // btst #i,d0
        if (beq_s((active & players::mask_bit(i)) == 0)) continue;
        uint8_t flags = ram_read8(players::record_address(i) + player_record::flags);
        charge(20); // btst #4,abs.l
        if (bne_s((flags & 0x10) != 0)) continue;
        ++counted;
        charge(4); // addq.w #1,d1
    }
    charge(4); // tst.w d1
    if (beq_s(counted == 0)) return cycle_charge_return();
    charge(16); // cmp.w collected_count,d1
    z = counted == ram_read16(flow::collected_count);
    cycle_charge_return();
}

// 0x074AC2: round exit object: once the players are out, or the players still in play match the
// items collected, advances the round, frees itself and hands over to the round loop
void round_exit_update(M68kRegs& regs) {
    uint32_t a0 = regs.a[object_register];
    if (!bne_s(test_word(flow::players_out_flag))) {
        uint32_t z = 0;
        charge_bsr_w();
        round_exit_test(z);
        if (bne_s(rt::z_word(z))) return cycle_charge_return();
    }
    uint32_t last = 0;
    charge_jsr_abs_l();
    advance_round(last);
    slot_write16(a0, slot::handler_id, 0);
    charge(12); // clr.w (a0)
    charge_jsr_abs_l(); // the loop from its round set-up
    m68k_hand_over(round_loop_thunk, regs);
}

M68K_ROUTINE(0x074AC2, round_exit_update);
