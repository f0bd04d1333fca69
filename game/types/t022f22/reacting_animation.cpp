// The reacting animation 0x025C12: its sprite list at frame time 6, or at frame time 0 for the
// frames that another object asks for (bit 1 of +0x36 with a count in +0x31).
#include "game/types/t022f22/local.h"

using namespace t022f22_steps;

namespace {
constexpr uint32_t sprite_list = 0x025C36;
constexpr uint32_t wait = 0x31;        // byte: frames left of the fast animation
constexpr uint32_t react_flags = 0x36; // byte: bit 1 a reaction runs
} // namespace

M68K_ROUTINE(0x025C12, object_025C12_update);

// 0x025C12: handler of the reacting animation: animates from its sprite list every 6 frames, held
// still while bit 1 of its flags and its wait last
void object_025C12_update(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    bool held = false;
    if (!beq_s(test_bit(a0, react_flags, 0x02))) {
        if (count_to_zero8(a0, wait)) {
            clear_bits(a0, react_flags, 0x02);
            put16(a0, slot::anim_timer, 0);
        } else {
            held = true;
        }
    }
    if (held) animate(r, sprite_list, 0);
    else animate(r, sprite_list, 6);
    cycle_charge_return();
}
