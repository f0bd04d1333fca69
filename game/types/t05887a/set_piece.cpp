// The handler of the set piece 0x05887A: it runs the routine that its ROM state table names for
// the object's state word and nothing after it; with it the waiting state and the two resets
// of spawn_param.
#include "game/objects/runners.h"
#include "game/types/t05887a/set_piece_local.h"

using namespace rt;
using namespace set_piece;

namespace {

constexpr uint32_t state_table = 0x058892; // ROM, 62 longs by the state word (0x00-0xF4)

const uint32_t state_addresses[] = {
    0x058890, 0x05898A, 0x0589C0, 0x058A1C, 0x058A44, 0x058A7A, 0x058AD6, 0x058AFE,
    0x058B22, 0x058B92, 0x058BF6, 0x058C34, 0x058CE8, 0x058D36, 0x058D70, 0x058E18, 0x058E66,
    0x058EA4, 0x058F5A, 0x058FA8, 0x058FEE, 0x059086, 0x0590D4, 0x0590E0, 0x0590FC, 0x05918C,
    0x0591DA, 0x0591E6, 0x059208, 0x059298, 0x0592E6, 0x05937C, 0x0593BE, 0x0594C4, 0x0594EE,
    0x059584, 0x0595C6, 0x0596CC, 0x0596F6, 0x05972C, 0x059814, 0x05982A, 0x059854, 0x0598B0};
static_assert(sizeof state_addresses / sizeof state_addresses[0] == 44);
const M68kCallSet state_set = {state_addresses, 44};

// 0x0590D4 and 0x0591DA: spawn_param := the variant's value; state := 0.
template <uint8_t Param> void reset(M68kRegs& r) {
    put8(r.a[0], slot::spawn_param, Param);
    set_state(r.a[0], 0);
    done();
}

} // namespace

// 0x05887A: set piece: runs the routine of its state table for the object's state word
void object_05887A_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    dispatch(r, state_table, state_set);
    done();
}

M68K_ROUTINE(0x05887A, object_05887A_update);
M68K_ROUTINE(0x0590D4, reset<0x00>);
M68K_ROUTINE(0x0591DA, reset<0x80>);
