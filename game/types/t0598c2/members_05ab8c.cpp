// The members of the composite enemy 0x05AB8C: the member states that report a destroyed member
// to the parent, the expiry that shows the wreck, gives up the footprint and writes the next
// state (clearing the group's revival flag in the last two phases), and the waiting states of
// those phases, in which a destroyed member revives once its revival flag is set again.
#include "game/types/t0598c2/local.h"

using namespace rt;
using namespace composite;

namespace {

constexpr uint16_t member_footprint = 0x0100;
constexpr int no_flag = -1;
constexpr int step_on = -1; // the next state is the state + 0x60

constexpr auto& hit_step = composite_enemy_05AB8C_take_hit;

// 0x05B070, 0x05B096, 0x05B0B4, 0x05B0D2, 0x05B2E8: the member states of bit `bit`: 0x05B070
// is a routine of its own, every other address a copy of the routine of its bit in the later
// blocks (`at` names the routine).
template <uint32_t at, uint32_t bit> void member_hit_at(M68kRegs& r) {
    member_hit<hit_step, bit, true>(r);
}

// bclr #bit,piece_flags / btst #bit,piece_flags.
void clear_revival_flag(Imm8 bit) {
    uint8_t v = ram_read8(structure::piece_flags);
    ram_write8(structure::piece_flags, uint8_t(v & ~(1u << (bit.value & 7))));
    charge(24); // bclr #bit,piece_flags
}
// Z set while the revival flag is clear, for the caller's bne.s.
ZFlag revival_flag(Imm8 bit) {
    charge(20); // btst #bit,piece_flags
    return btst_flag(ram_read8(structure::piece_flags) & uint8_t(1u << (bit.value & 7)));
}

enum class Lift { footprint, type_footprint };

// The expiry: on the call that finds the timer at 0 (the second after a destruction), the
// wreck sprite, the revival flag cleared where there is one, the next state and the footprint
// given up. `footprint_first` and `by_reset` tell the routines with the same outcome apart.
template <int flag, int next, Lift lift, bool footprint_first = false, bool by_reset = false>
void member_expire(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, state_timer)) return done();
    add16(a0, slot::sprite_code, 1);
    auto give_up = [&] {
        if (lift == Lift::footprint)
            clear_footprint(r, a0, member_footprint);
        else
            grid_remove(a0);
    };
    if (footprint_first) give_up();
    if constexpr (flag != no_flag) clear_revival_flag(flag);
    if (by_reset) {
        charge_bsr_w();
        composite_enemy_05AB8C_reset_state(r);
    } else if (next == step_on) {
        add_state(a0, 0x60);
    } else {
        set_state(a0, uint16_t(next));
    }
    if (!footprint_first) give_up();
    done();
}

// The waiting states: once the revival flag is set, the member shows 0x0DF8 with 2 hit points in
// its revival state, takes its bit back from the owner's destroyed bits and reports; the
// parent's hit count starts again. Two of them also end the wait with `gone_state` once the
// member's own group is gone.
template <int flag, uint32_t bit, int revived, int gone_state = -1>
void member_revive(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!bne_s(revival_flag(flag))) {
        // The port's own guard `gone_state >= 0`: only the two waits given a gone state
        // (0x05BC1C, 0x05BEF6) have this test (one template stands for the nine).
        if (gone_state >= 0 && beq_s(get8(a0, member_bits) == 0))
            set_state(a0, uint16_t(gone_state));
        return done();
    }
    put16(a0, slot::sprite_code, 0x0DF8);
    if (revived >= 0)
        set_state(a0, uint16_t(revived));
    else
        add_state(a0, -0xE0);
    put8(a0, slot::hit_points, 2);
    if (bit == 0) put8(a0, slot::heading, 0);
    uint32_t owner = bit == 0 ? a0 : register_steps::parent_of(r);
    set_bits(owner, member_bits, uint8_t(1u << bit));
    clear_bits(owner, destroyed_member_bits, uint8_t(1u << bit));
    notify(r);
    uint32_t parent = bit == 0 ? a0 : register_steps::parent_of(r);
    if (bit != 0) put8(parent, slot::heading, 0);
    put16(parent, hit_tally, 0);
    key_from_y(r, a0);
    done();
}

} // namespace

// The member states, block by block: bit 0 the member itself, bits 1 to 3 through the link.
M68K_ROUTINE(0x05B070, (member_hit_at<0x05B070, 0>));
M68K_ROUTINE(0x05B096, (member_hit_at<0x05B096, 1>));
M68K_ROUTINE(0x05B0B4, (member_hit_at<0x05B0B4, 2>));
M68K_ROUTINE(0x05B0D2, (member_hit_at<0x05B0D2, 3>));
M68K_ROUTINE(0x05B2E8, (member_hit_at<0x05B2E8, 0>));
M68K_ROUTINE(0x05B302, (member_hit_at<0x05B096, 1>));
M68K_ROUTINE(0x05B320, (member_hit_at<0x05B0B4, 2>));
M68K_ROUTINE(0x05B33E, (member_hit_at<0x05B0D2, 3>));
M68K_ROUTINE(0x05B504, (member_hit_at<0x05B2E8, 0>));
M68K_ROUTINE(0x05B51E, (member_hit_at<0x05B096, 1>));
M68K_ROUTINE(0x05B53C, (member_hit_at<0x05B0B4, 2>));
M68K_ROUTINE(0x05B55A, (member_hit_at<0x05B0D2, 3>));
M68K_ROUTINE(0x05B720, (member_hit_at<0x05B2E8, 0>));
M68K_ROUTINE(0x05B73A, (member_hit_at<0x05B096, 1>));
M68K_ROUTINE(0x05B758, (member_hit_at<0x05B0B4, 2>));
M68K_ROUTINE(0x05B776, (member_hit_at<0x05B0D2, 3>));
M68K_ROUTINE(0x05B91C, (member_hit_at<0x05B2E8, 0>));
M68K_ROUTINE(0x05B936, (member_hit_at<0x05B096, 1>));
M68K_ROUTINE(0x05B954, (member_hit_at<0x05B0B4, 2>));
M68K_ROUTINE(0x05B972, (member_hit_at<0x05B0D2, 3>));
M68K_ROUTINE(0x05BB28, (member_hit_at<0x05B2E8, 0>));
M68K_ROUTINE(0x05BB42, (member_hit_at<0x05B096, 1>));
M68K_ROUTINE(0x05BB60, (member_hit_at<0x05B0B4, 2>));
M68K_ROUTINE(0x05BB7E, (member_hit_at<0x05B0D2, 3>));
M68K_ROUTINE(0x05BE40, (member_hit_at<0x05B2E8, 0>));
M68K_ROUTINE(0x05BE5A, (member_hit_at<0x05B096, 1>));
M68K_ROUTINE(0x05BE78, (member_hit_at<0x05B0B4, 2>));

// The expiries.
M68K_ROUTINE(0x05B0F0, (member_expire<no_flag, 0x140, Lift::footprint>));
M68K_ROUTINE(0x05B118, (member_expire<no_flag, 0, Lift::footprint>));
M68K_ROUTINE(0x05B378, (member_expire<no_flag, 0, Lift::footprint>));
M68K_ROUTINE(0x05B392, (member_expire<no_flag, 0, Lift::footprint>));
M68K_ROUTINE(0x05B3AC, (member_expire<no_flag, 0, Lift::footprint>));
M68K_ROUTINE(0x05B594, (member_expire<no_flag, 0, Lift::footprint>));
M68K_ROUTINE(0x05B5AE, (member_expire<no_flag, 0, Lift::footprint>));
M68K_ROUTINE(0x05B5C8, (member_expire<no_flag, 0, Lift::footprint>));
M68K_ROUTINE(0x05B7B0, (member_expire<no_flag, 0, Lift::footprint>));
M68K_ROUTINE(0x05B7CA, (member_expire<no_flag, 0, Lift::footprint>));
M68K_ROUTINE(0x05B7E4, (member_expire<no_flag, 0, Lift::footprint>));
M68K_ROUTINE(0x05B9BE, (member_expire<no_flag, 0, Lift::footprint>));
M68K_ROUTINE(0x05B9D8, (member_expire<no_flag, 0, Lift::footprint>));
M68K_ROUTINE(0x05B132, (member_expire<no_flag, 0, Lift::footprint, false, true>));
M68K_ROUTINE(0x05B156, (member_expire<no_flag, 0, Lift::footprint, true>));
M68K_ROUTINE(0x05B35C, (member_expire<no_flag, 0x144, Lift::footprint>));
M68K_ROUTINE(0x05B578, (member_expire<no_flag, 0x148, Lift::footprint>));
M68K_ROUTINE(0x05B794, (member_expire<no_flag, 0x14C, Lift::footprint>));
M68K_ROUTINE(0x05B990, (member_expire<no_flag, 0x150, Lift::footprint>));
M68K_ROUTINE(0x05BB9C, (member_expire<0, 0x154, Lift::type_footprint>));
M68K_ROUTINE(0x05BBBC, (member_expire<0, step_on, Lift::type_footprint>));
M68K_ROUTINE(0x05BBDC, (member_expire<0, step_on, Lift::type_footprint>));
M68K_ROUTINE(0x05BBFC, (member_expire<0, step_on, Lift::type_footprint>));
M68K_ROUTINE(0x05BE96, (member_expire<1, 0x158, Lift::type_footprint>));
M68K_ROUTINE(0x05BEB6, (member_expire<1, step_on, Lift::type_footprint>));
M68K_ROUTINE(0x05BED6, (member_expire<1, step_on, Lift::type_footprint>));

// The waiting states.
M68K_ROUTINE(0x05BC1C, (member_revive<0, 0, 0x90, 0x170>));
M68K_ROUTINE(0x05BC66, (member_revive<0, 0, -1>));
M68K_ROUTINE(0x05BCA2, (member_revive<0, 1, -1>));
M68K_ROUTINE(0x05BCE2, (member_revive<0, 2, -1>));
M68K_ROUTINE(0x05BD22, (member_revive<0, 3, -1>));
M68K_ROUTINE(0x05BEF6, (member_revive<1, 0, 0xA0, 0x180>));
M68K_ROUTINE(0x05BF40, (member_revive<1, 0, -1>));
M68K_ROUTINE(0x05BF7C, (member_revive<1, 1, -1>));
M68K_ROUTINE(0x05BFBC, (member_revive<1, 2, -1>));
