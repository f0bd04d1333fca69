// The multi-piece structure 0x01CE08: the handler, a jump to the state routine that the ROM
// state table names for the part's state word, and its empty state.
#include "game/objects/runners.h"
#include "game/types/t01b998/structure_local.h"
#include "game/types/t01b998/t01b998.h"

using namespace rt;

namespace {

constexpr uint32_t structure_01CE08_state_table = 0x01CE2A; // ROM longs by state

// Every routine the state table can name besides the draw-key services, sorted ascending.
const uint32_t structure_01CE08_states[] = {
    0x004BFC, 0x01CE28, 0x01CF8A, 0x01D032, 0x01D0DA, 0x01D1F2, 0x01D24A, 0x01D270,
    0x01D2E6, 0x01D490, 0x01D52E, 0x01D5EA, 0x01D6AC, 0x01D77E, 0x01D850, 0x01D950, 0x01D9B4,
    0x01DA90, 0x01DAF6, 0x01DB5C, 0x01DC2A, 0x01DC4E, 0x01DC74, 0x01DCA0, 0x01DCCC, 0x01DCFA,
    0x01DD2C, 0x01DD5E, 0x01DD90, 0x01DDB0, 0x01DDD0, 0x01DDF0, 0x01DE10, 0x01DE3C, 0x01DE58,
    0x01DEA4, 0x01DEF0, 0x01DF62, 0x01DFF8, 0x01E0A4, 0x01E0E6, 0x01E11A, 0x01E154, 0x01E18E,
    0x01E1D4, 0x01E220, 0x01E26C, 0x01E292, 0x01E2BC, 0x01E2E6, 0x01E306, 0x01E326, 0x01E346,
    0x01E372, 0x01E398, 0x01E3C2, 0x01E3EC, 0x01E40C, 0x01E42C, 0x01E44C, 0x01E478, 0x01E4A8,
    0x01E4DC, 0x01E510, 0x01E544, 0x01E56A, 0x01E590, 0x01E5B6, 0x01E5DC, 0x01E608, 0x01E63E,
    0x01E678, 0x01E6B2, 0x01E6D0, 0x01E6F0,
};
static_assert(sizeof structure_01CE08_states / sizeof structure_01CE08_states[0] == 1 + 74);
const M68kCallSet structure_01CE08_state_set = {structure_01CE08_states, 1 + 74};

} // namespace

M68K_ROUTINE(0x01CE08, structure_01CE08_update);

// 0x01CE08: handler of the structure: jumps to the routine of its state
void structure_01CE08_update(M68kRegs& r) {
    structure_steps::jump(r, structure_01CE08_state_table, structure_01CE08_state_set);
}
