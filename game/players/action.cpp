// The player action routine: the player's state routine, chosen by its state word through the
// state table, then the bookkeeping every state shares (hit partner dropped, direction history
// shifted, probe step refreshed, sprite frame looked up, draw key set). The short state
// routines that are part of it are carried out here.
#include <iterator>

#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/players/local.h"
#include "game/players/players.h"
#include "game/routine.h"

using namespace rt;

namespace {

// The state routines reached by 68000 address (the ones this routine does not carry out).
constexpr uint32_t state_routines[] = {
    0x00C0F4, 0x00C118, 0x00C1BC, 0x00C234, 0x00C26A, 0x00C2BC, 0x00C2F0, 0x00C352,
    0x00C39A, 0x00C3E6, 0x00C432, 0x00C47E, 0x00C4CA, 0x00C516, 0x00C562, 0x00C5AE,
    0x00C5FA, 0x00C646, 0x00C692, 0x00C6DE, 0x00C72A, 0x00C776, 0x00C7C2, 0x00C80E,
    0x00C848, 0x00C868, 0x00C89C, 0x00CC6E, 0x00CCAC, 0x00CCEC, 0x00CD22, 0x00CD88,
};
const M68kCallSet state_routine_set{state_routines, std::size(state_routines)};

constexpr uint32_t knockback_start_first = 0x00C388;
constexpr uint32_t knockback_spacing = 0x4C;
constexpr uint32_t knockback_kinds = 16;

// 0x00C0EC: state 1.
void state_one(uint32_t a0) {
    write16(a0 + slot::state, 1);
    charge(16); // move.w #1,$20(a0)
    cycle_charge_return();
}

// 0x00C2A8: the countdown that ends in state 11 with the request flags 0x0F (life loss,
// removal, no camera push, out of play).
void removal_countdown(uint32_t a0) {
    if (player_steps::count_down_running(a0)) return cycle_charge_return();
    write16(a0 + slot::state, 11);
    charge(16); // move.w #11,$20(a0)
    write8(a0 + player_slot::player_state_bits, 0x0F);
    charge(16); // move.b #$0F,$4E(a0)
    cycle_charge_return();
}

// 0x00C8E6: state 0, then the player's follower object.
void spawn_follower(uint32_t a0) {
    write16(a0 + slot::state, 0);
    charge(16); // clr.w $20(a0)
    uint32_t d0 = uint32_t(uint16_t(read16(a0 + slot::handler_id) * 4 + 0x3030));
    charge(8 + 4 + 4 + 8); // move.w (a0),d0; add.w d0,d0; add.w d0,d0; addi.w #$3030,d0
    uint32_t d1 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
    charge_jsr_abs_l();
    spawn_child_object(d0, d1, a0, a1, a2, a3, z);
    cycle_charge_return();
}

// 0x00D28A: the player's slot is freed.
void free_player_slot(uint32_t a0) {
    write16(a0 + slot::handler_id, 0);
    charge(12); // clr.w (a0)
    cycle_charge_return();
}

} // namespace

void run_player_state(uint32_t routine, uint32_t a0) {
    routine &= 0xFFFFFF;
    uint32_t k = (routine - knockback_start_first) / knockback_spacing;
    if (routine >= knockback_start_first && k < knockback_kinds &&
        routine == knockback_start_first + knockback_spacing * k) {
        return player_knockback_start(a0, k);
    }
    switch (routine) {
    case 0x00C0EC: return state_one(a0);
    case 0x00C2A8: return removal_countdown(a0);
    case 0x00C2E8:
    case 0x00C2EA:
    case 0x00C2EC:
    case 0x00C2EE: return cycle_charge_return(); // a bare return
    case 0x00C8E6: return spawn_follower(a0);
    case 0x00D28A: return free_player_slot(a0);
    default: break;
    }
    M68kRegs regs{};
    regs.a[object_register] = a0;
    m68k_call_known(state_routine_set, routine, regs);
}

// 0x00C062: the player's behaviour: runs its state routine by the state word, then
// the tail every state shares (hit partner, direction history, probe step, frame, draw key)
void player_action_update(uint32_t a0) {
    write8(a0 + slot::cull_margin, 0);
    charge(16); // clr.b $15(a0)
    uint16_t state = read16(a0 + slot::state);
    charge(12 + 4 + 4); // move.w $20(a0),d0; add.w d0,d0 (twice)
    uint32_t offset = sign_extend16(uint16_t(state * 4));
    uint32_t routine = read32(players::player_state_table + offset);
    charge(12 + 18 + 16); // lea player_state_table,a1; movea.l 0(a1,d0.w),a1; jsr (a1)
    run_player_state(routine, a0);

    // The tail.
    write32(a0 + slot::hit_partner, 0);
    charge(24); // clr.l $18(a0)
    write16(a0 + player_slot::direction + 4, read16(a0 + player_slot::direction + 2));
    charge(20); // move.w $38(a0),$3A(a0)
    write16(a0 + player_slot::direction + 2, read16(a0 + player_slot::direction));
    charge(20); // move.w $36(a0),$38(a0)
    write16(a0 + slot::step_xy, 0);
    charge(16); // clr.w $1C(a0)
    uint8_t hit_class = read8(a0 + slot::hit_class);
    charge(12); // tst.b 6(a0)
    // Each arm ends in its branch past the step (beq.s, bne.s). The arm of a hit class lies
    // first, after the beq.s: when its bne.s goes on, a bra.s takes it past the other arm to
    // the step. The step is the whole refresh, the direction's load with it: a skipped step
    // loads nothing.
    bool refresh;
    if (beq_s(hit_class == 0)) {
        uint8_t presses = read8(a0 + player_slot::input_word + 1);
        charge(12 + 8); // move.b $31(a0),d0; andi.b #$0F,d0
        refresh = !beq_s((presses & 0x0F) == 0);
    } else {
        uint8_t hold = read8(a0 + slot::cull_margin);
        charge(16); // btst #4,$15(a0)
        refresh = !bne_s((hold & 0x10) != 0);
        if (refresh) charge_bra(); // bra.s to the step
    }
    if (refresh) {
        const uint16_t direction = read16(a0 + player_slot::direction);
        charge(12 + 4); // move.w $36(a0),d0; add.w d0,d0
        uint32_t step = players::player_step_table + sign_extend16(uint16_t(direction * 2));
        write16(a0 + slot::step_xy, read16(step));
        charge(12 + 22); // lea step_table,a1; move.w 0(a1,d0.w),$1C(a0)
    }

    // Sprite frame: state list, frame list, direction list.
    state = read16(a0 + slot::state);
    charge(12 + 4 + 4); // move.w $20(a0),d0; add.w d0,d0; add.w d0,d0
    uint32_t p = read32(players::player_sprite_table + sign_extend16(uint16_t(state * 4)));
    charge(12 + 18); // lea player_sprite_table,a1; movea.l 0(a1,d0.w),a1
    uint16_t frame = read16(a0 + player_slot::anim_frame);
    charge(12 + 4 + 4); // move.w $32(a0),d0; add.w d0,d0; add.w d0,d0
    uint32_t q = read32(p + sign_extend16(uint16_t(frame * 4)));
    charge(18); // movea.l 0(a1,d0.w),a1
    const uint16_t direction = read16(a0 + player_slot::direction);
    charge(12 + 4); // move.w $36(a0),d0; add.w d0,d0
    write16(a0 + slot::sprite_code, read16(q + sign_extend16(uint16_t(direction * 2))));
    charge(22); // move.w 0(a1,d0.w),$26(a0)

    state = read16(a0 + slot::state);
    charge(16); // cmpi.w #17,$20(a0)
    if (!beq_s(state == 17)) {
        uint32_t d6 = 0, d7 = 0;
        charge_jsr_abs_l();
        set_draw_key_from_y(d6, d7, a0);
    }
    cycle_charge_return();
}
M68K_ROUTINE(0x00C062, player_action_update);
