// The composite enemy 0x0598C2: the handler runs the state routine that its ROM table names for
// the object's state and then takes the draw key from y; the damage step of its members; the
// timed ends and the group-cleared wait that both twins run, and the bare returns.
#include "game/objects/port_guards.h"
#include "game/objects/runners.h"
#include "game/types/t0598c2/local.h"

using namespace rt;
using namespace composite;

namespace {

constexpr uint32_t state_table = 0x0598E0; // ROM longs by state

// Every routine the state table can name, sorted ascending.
const uint32_t state_addresses[] = {
    0x004BFC, 0x0598DE, 0x059A90, 0x059AFE, 0x059C0A, 0x059C0C, 0x059C40, 0x059C74, 0x059CA8,
    0x059CCC, 0x059CF4, 0x059D1A, 0x059D40, 0x059D66, 0x059D8A, 0x059DAE, 0x059DD2, 0x059DEA,
    0x059EC2, 0x059EDC, 0x059EFA, 0x059F18, 0x059F2C, 0x059F3E, 0x059F50, 0x059F68, 0x05A040,
    0x05A05A, 0x05A078, 0x05A096, 0x05A0AA, 0x05A0BC, 0x05A0CE, 0x05A0E6, 0x05A110, 0x05A1E8,
    0x05A202, 0x05A220, 0x05A23E, 0x05A25A, 0x05A274, 0x05A28E, 0x05A2A6, 0x05A328, 0x05A368,
    0x05A3AC, 0x05A3F8, 0x05A3FA, 0x05A40C, 0x05A41E, 0x05A430, 0x05A432, 0x05A458, 0x05A47A,
    0x05A49C, 0x05A4BE, 0x05A50C, 0x05A55A, 0x05A582, 0x05A5AA, 0x05A5D2, 0x05A5FA, 0x05A60E,
    0x05A636, 0x05A65E, 0x05A686, 0x05A6AE, 0x05A6C2, 0x05A6F0, 0x05A73A, 0x05A768, 0x05A7B2,
    0x05A7E0, 0x05A82A, 0x05A858, 0x05A8AA, 0x05A8D8, 0x05A910, 0x05A92A, 0x05A958, 0x05A9A2,
    0x05A9D0, 0x05AA1A, 0x05AA48, 0x05AA92, 0x05AAC0, 0x05AB0C, 0x05AB3A, 0x05AB72,
};
constexpr size_t state_count = sizeof state_addresses / sizeof state_addresses[0];
static_assert(state_count == 89);
const M68kCallSet state_set = {state_addresses, state_count};

// The damage step of both twins: the cooldown in `cooldown`; while not cooling down the flash
// ends (and, where `restores` says so, the sprite goes back to the flash sprite - 1); a partner
// with a class scores, sounds 0x30, flashes and takes its damage off the hit points; a borrow
// destroys the member: the sprite 2 on, sound 0x3F, the state 0x80 on and the timer 1.
template <uint32_t cooldown, bool restores> bool take_hit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, cooldown)) return register_steps::result(r, false);
    put16(a0, cooldown, 0);
    put16(a0, slot::flash_code, 0);
    if (restores) {
        object_write16(a0, slot::sprite_code, uint16_t(object_read16(a0, slot::flash_source) - 1));
        charge(12 + 4 + 12); // move.w $30(a0),d0; subq.w #1,d0; move.w d0,$26(a0)
    }
    uint32_t h = partner(r);
    // h is 0 where partner's beq.s was taken (the high word of the partner is 0): the port's own
    // guard `port_guards::port_read16(a0, slot::hit_partner) == 0`, no branch of the board's.
    if (port_guards::port_read16(a0, slot::hit_partner) == 0 ||
        beq_s(get8(h, slot::hit_class) == 0))
        return register_steps::result(r, false);
    pay(r);
    sound(r, 0x30);
    put16(a0, cooldown, 3);
    object_write16(a0, slot::flash_code, object_read16(a0, slot::flash_source));
    charge(20); // move.w $30(a0),$22(a0)
    r.a[1] = get32(a0, slot::hit_partner);
    if (!take_damage(a0, r.a[1])) return register_steps::result(r, false);
    put16(a0, slot::flash_code, 0);
    add16(a0, slot::sprite_code, 2);
    sound(r, 0x3F);
    add_state(a0, 0x80);
    put16(a0, state_timer, 1);
    return register_steps::result(r, true);
}

// 0x059A90: run as a state, the damage step, its result not looked at.
void take_hit_state(M68kRegs& r) { composite_enemy_0598C2_take_hit(r); }

// The timed end: on the call that finds the timer at 0, the next sprite and the state `next`.
template <uint16_t next> void end_after_timer(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_wrapped(a0, state_timer)) {
        add16(a0, slot::sprite_code, 1);
        set_state(a0, next);
    }
    done();
}

} // namespace

// 0x059A90: the damage step of 0x0598C2's members, the cooldown in word +0x3C
bool composite_enemy_0598C2_take_hit(M68kRegs& r) {
    return take_hit<composite_hit_cooldown, true>(r);
}
bool composite_enemy_05AB8C_take_hit(M68kRegs& r) { return take_hit<slot::hit_cooldown, false>(r); }

// 0x059DD2, 0x05B3C6, 0x05B5E2, 0x05B7FE, 0x05B9F2: waits until the group's member bits are all
// clear, then state 0
void composite::composite_enemy_wait_group_cleared(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (beq_s(get8(a0, member_bits) == 0)) set_state(a0, 0);
    done();
}

// 0x059F2C, 0x05B9AC: timed end: once the timer runs out, the next sprite frame and state 0
void composite::composite_enemy_end_after_timer(M68kRegs& r) { end_after_timer<0>(r); }

// 0x0598C2: composite enemy: runs the routine of its state table for the object's state, then
// takes the draw key from y
void composite_enemy_0598C2_update(uint32_t& a0) {
    run_state_then_key(a0, state_table, state_set);
}

M68K_ROUTINE(0x0598C2, composite_enemy_0598C2_update);
M68K_ROUTINE(0x059A90, take_hit_state);
M68K_ROUTINE(0x059F18, end_after_timer<0x108>);
M68K_ROUTINE(0x059DD2, composite_enemy_wait_group_cleared);
M68K_ROUTINE(0x059F50, composite_enemy_wait_group_cleared);
M68K_ROUTINE(0x05A0CE, composite_enemy_wait_group_cleared);
M68K_ROUTINE(0x05A28E, composite_enemy_wait_group_cleared);
M68K_ROUTINE(0x059F2C, composite_enemy_end_after_timer);
M68K_ROUTINE(0x059F3E, composite_enemy_end_after_timer);
M68K_ROUTINE(0x05A0AA, composite_enemy_end_after_timer);
M68K_ROUTINE(0x05A0BC, composite_enemy_end_after_timer);
M68K_ROUTINE(0x05A3FA, composite_enemy_end_after_timer);
M68K_ROUTINE(0x05A40C, composite_enemy_end_after_timer);
M68K_ROUTINE(0x05A41E, composite_enemy_end_after_timer);
M68K_ROUTINE(0x05B3C6, composite_enemy_wait_group_cleared);
M68K_ROUTINE(0x05B5E2, composite_enemy_wait_group_cleared);
M68K_ROUTINE(0x05B7FE, composite_enemy_wait_group_cleared);
M68K_ROUTINE(0x05B9AC, composite_enemy_end_after_timer);
M68K_ROUTINE(0x05B9F2, composite_enemy_wait_group_cleared);
