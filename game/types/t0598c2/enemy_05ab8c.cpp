// The composite enemy 0x05AB8C: the handler runs the state routine that its ROM table names for
// the object's state and then takes the draw key from y; its state reset, its small states and
// the timed end and group-cleared waits it shares with 0x0598C2.
#include "game/objects/runners.h"
#include "game/types/t0598c2/local.h"

using namespace rt;
using namespace composite;

namespace {

constexpr uint32_t state_table = 0x05ABB4; // ROM longs by state

// Every routine the state table can name, sorted ascending.
const uint32_t state_addresses[] = {
    0x05ABA8, 0x05ABAA, 0x05ADC4, 0x05AF1A, 0x05B070, 0x05B096, 0x05B0B4, 0x05B0D2, 0x05B0F0,
    0x05B118, 0x05B132, 0x05B156, 0x05B17A, 0x05B19E, 0x05B2E8, 0x05B302, 0x05B320, 0x05B33E,
    0x05B35C, 0x05B378, 0x05B392, 0x05B3AC, 0x05B3C6, 0x05B3DE, 0x05B504, 0x05B51E, 0x05B53C,
    0x05B55A, 0x05B578, 0x05B594, 0x05B5AE, 0x05B5C8, 0x05B5E2, 0x05B5FA, 0x05B720, 0x05B73A,
    0x05B758, 0x05B776, 0x05B794, 0x05B7B0, 0x05B7CA, 0x05B7E4, 0x05B7FE, 0x05B816, 0x05B91C,
    0x05B936, 0x05B954, 0x05B972, 0x05B990, 0x05B9AC, 0x05B9BE, 0x05B9D8, 0x05B9F2, 0x05BA0A,
    0x05BB28, 0x05BB42, 0x05BB60, 0x05BB7E, 0x05BB9C, 0x05BBBC, 0x05BBDC, 0x05BBFC, 0x05BC1C,
    0x05BC66, 0x05BCA2, 0x05BCE2, 0x05BD22, 0x05BD62, 0x05BE40, 0x05BE5A, 0x05BE78, 0x05BE96,
    0x05BEB6, 0x05BED6, 0x05BEF6, 0x05BF40, 0x05BF7C, 0x05BFBC,
};
constexpr size_t state_count = sizeof state_addresses / sizeof state_addresses[0];
static_assert(state_count == 78);
const M68kCallSet state_set = {state_addresses, state_count};

// 0x05ABAA: the flags cleared.
void clear_flags(M68kRegs& r) {
    put8(r.a[0], slot::flags, 0);
    done();
}

// 0x05B17A: once the group is gone, the state reset.
void wait_group_cleared(M68kRegs& r) {
    if (beq_s(get8(r.a[0], member_bits) == 0)) {
        charge_bsr_w();
        composite_enemy_05AB8C_reset_state(r);
    }
    done();
}

} // namespace

void composite::composite_enemy_05AB8C_reset_state(M68kRegs& r) {
    set_state(r.a[0], 0);
    done();
}

// 0x05AB8C: composite enemy: runs the routine of its state table for the object's state, then
// takes the draw key from y
void composite_enemy_05AB8C_update(uint32_t& a0) {
    run_state_then_key(a0, state_table, state_set);
}

M68K_ROUTINE(0x05AB8C, composite_enemy_05AB8C_update);
M68K_ROUTINE(0x05ABAA, clear_flags);
M68K_ROUTINE(0x05B17A, wait_group_cleared);
