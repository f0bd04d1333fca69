// Blocks that stamp a footprint into the collision grid: 0x0377C2 keeps its footprint for good;
// 0x0377E2 is four blocks in one, chosen by its starting state, three of which lift their
// footprint and free themselves when the terrain stream reaches their step.
#include <utility>

#include "game/playfield/playfield.h"
#include "game/types/t032e7c/local.h"

using namespace rt;
using namespace t032e7c_steps;

namespace {

constexpr uint32_t footprint_choice = 0x50; // word: the larger footprint when non-zero

// move.w #footprint,d0; jsr grid_stamp_footprint / grid_clear_footprint.
void stamp(uint32_t a0, Imm16 footprint) {
    charge(8); // move.w #footprint,d0
    charge_jsr_abs_l();
    grid_stamp_footprint(footprint.value, a0);
}
void lift(uint32_t a0, Imm16 footprint) {
    charge(8); // move.w #footprint,d0
    charge_jsr_abs_l();
    grid_clear_footprint(footprint.value, a0);
}

// The block that stays: footprint 0x200 or 0x250, sprite 0xE76, hit checks on, +0x20 += 4.
void object_0377C2_stamp(uint32_t a0) {
    uint16_t footprint = 0x200;
    charge(8 + 12); // move.w #$200,d0; tst.w $50(a0); beq.s
    if (!beq_s(object_read16(a0, footprint_choice) == 0)) {
        footprint = 0x250;
        charge(8); // move.w #$250,d0
    }
    charge_jsr_abs_l();
    grid_stamp_footprint(footprint, a0);
    put16(a0, slot::sprite_code, 0xE76);
    set_bits(a0, slot::flags, slot_flag::hit_checks);
    object_write16(a0, slot::state, uint16_t(object_read16(a0, slot::state) + 4));
    charge(16); // addq.w #4,$20(a0)
}

// Lifts the footprint and frees the slot when the terrain stream stands at `step`.
void release(uint32_t a0, Imm16 step, Imm16 footprint) {
    charge(20); // cmpi.w #step,terrain_step; bne.s
    if (bne_s(ram_read16(grid::terrain_step) != step.value)) return;
    lift(a0, footprint);
    free_slot(a0);
}

void object_0377E2_release_a(uint32_t a0) { release(a0, 24, 0x280); }
void object_0377E2_release_b(uint32_t a0) { release(a0, 28, 0x2A0); }
void object_0377E2_release_c(uint32_t a0) { release(a0, 24, 0x2B0); }

// Stamps a lifting block's footprint and moves on to its release state.
void stamp_and_wait(uint32_t a0, Imm16 footprint, Imm16 next) {
    stamp(a0, footprint);
    put16(a0, slot::state, next);
}

} // namespace

// 0x0377C2: the block that stays: stamps footprint 0x200 (0x250 with word +0x50 set), shows
// sprite 0xE76 with hit checks on and moves on 4 states
void object_0377C2_update(M68kRegs& r) {
    object_0377C2_stamp(r.a[0]);
    cycle_charge_return();
}

// 0x0377E2: four blocks by the starting state: state 0 is the block that stays; states 8, 16
// and 24 stamp footprint 0x280, 0x2A0 or 0x2B0 and lift it, freeing the slot, when the
// terrain stream reaches step 24, 28 or 24
void object_0377E2_update(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t state = object_read16(a0, slot::state);
    charge(12 + 8); // move.w $20(a0),d0; cmpi.w #28,d0; bhi.s
    if (bhi_s(state > 28)) return cycle_charge_return();
    rt::charge_jmp_pc_index(); // jmp 2(pc,d0.w), into the table of bra.w
    charge_bra();
    switch (state) {
    case 0: object_0377C2_stamp(a0); break;
    case 8: stamp_and_wait(a0, 0x280, 12); break;
    case 12: object_0377E2_release_a(a0); break;
    case 16: stamp_and_wait(a0, 0x2A0, 20); break;
    case 20: object_0377E2_release_b(a0); break;
    case 24: stamp_and_wait(a0, 0x2B0, 28); break;
    case 28: object_0377E2_release_c(a0); break;
    default: break; // 4 keeps the footprint; other values do nothing
    }
    cycle_charge_return();
}

M68K_ROUTINE(0x0377C2, object_0377C2_update);
M68K_ROUTINE(0x0377E2, object_0377E2_update);
