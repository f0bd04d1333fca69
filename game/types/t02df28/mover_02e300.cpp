// The scripted mover 0x02E300: the twin of 0x02DF28 at four other spots, with its own frames,
// scripts and sprites. Its door and its follower are objects of type 0x02DF28, and its
// placement also spawns a third object from record 0x3A40.
#include "game/types/t02df28/local.h"
#include "game/types/t02df28/t02df28.h"

using namespace rt;
using namespace t02df28_steps;
using namespace mover;

namespace {

constexpr MoverType mover_02E300 = {
    {0x02E51C, 0xB54, 0xE60}, 0x02E564, 0x02E426, 0x02E5C6, 0xB47,
};

// Places the mover and spawns its door (x - 1) and the third object. Once the door is out the
// mover waits for it in state 0x20, also when the third object finds no slot: the door
// releases it later, so it must still hold its mover then.
void mover_place(M68kRegs& r) { place_mover(r, -1, 0, 0x20, 0xB59, 0x3A40, 0x11D8); }

// The mirrored spots: the movement script's x values negated and the facing turned; the
// sprite flag of spawn_param stays as the spawn left it.
void mover_place_mirrored(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    object_write8(a0, move_flags, uint8_t(object_read8(a0, move_flags) | 4));
    object_write8(a0, mover_facing, uint8_t(object_read8(a0, mover_facing) | 1));
    charge(20 + 20); // ori.b #4,$4F(a0); ori.b #1,$36(a0)
    mover_place(r); // falls through into the placement
}

} // namespace

// 0x02E300: the state routine of mover_state (0x00-0x20), then the draw key from y.
void scripted_mover_02E300_update(M68kRegs& r) {
    switch (state_index(r, mover::mover_state, 0x20)) {
    case 0x00 / 4: place_at(r, 0x14A0, 0x770, mover_place); break;
    case 0x04 / 4: place_at(r, 0x14D0, 0x7B0, mover_place); break;
    case 0x08 / 4: place_at(r, 0x1560, 0x770, mover_place_mirrored); break;
    case 0x0C / 4: place_at(r, 0x1530, 0x7B0, mover_place_mirrored); break;
    case 0x10 / 4: mover_emerge<mover_02E300>(r); break;
    case 0x14 / 4:
    case 0x1C / 4: mover_perform(r, mover_02E300); break;
    case 0x18 / 4: mover_exit(r, mover_02E300); break;
    case 0x20 / 4: cycle_charge_return(); break; // waits for its door
    default: break;
    }
    key_from_y(r);
    cycle_charge_return();
}

M68K_ROUTINE(0x02E300, scripted_mover_02E300_update);
