// Turning the multi-mode aimer one facing a step toward its target facing within the arc of
// its mode (8-12, 4-8 or 4-12), the pose that the facing gives, the check that ends the aim
// phase, and the sprite of the pose.
#include "game/types/t0207ea/t0207ea.h"
#include "game/types/t022f22/aimer_local.h"
#include "game/types/t022f22/local.h"

using namespace t022f22_steps;
using namespace aimer;

namespace {

constexpr uint32_t pose_sprite_table_a = 0x02416A;
constexpr uint32_t pose_sprite_table_b = 0x024174;
constexpr uint32_t pose_sprite_table_c = 0x024186;

// The facing moved one unit by the sign of (target - facing) in 8 bits; not stored.
uint8_t object_022F22_facing_step_toward_target(uint32_t a0) {
    uint8_t f = get8(a0, facing);
    uint8_t d = uint8_t(get8(a0, target_facing) - f);
    charge(4); // sub.b d0,d1
    if (!beq_s(d == 0)) { // beq.s
        if (bmi_s((d & 0x80) != 0)) { // bmi.s
            f = uint8_t(f - 1);
            charge(4); // subq.b #1,d0
        } else {
            f = uint8_t(f + 1);
            charge(4); // addq.b #1,d0
            charge_bra(); // bra.s
        }
    }
    cycle_charge_return();
    return f;
}

// A facing just outside the arc [low, high] comes back to its edge; facing and pose stored.
template <uint8_t low, uint8_t high, uint8_t base> void clamp(uint32_t a0, uint8_t f) {
    static_assert(base >= 1 && base <= 8, "subq.b takes #1..8");
    charge(8); // cmpi.b #low-1,d0
    if (!bne_s(f != uint8_t(low - 1))) { // bne.s
        f = low;
        charge(4); // moveq #low,d0
    }
    charge(8); // cmpi.b #high+1,d0
    if (!bne_s(f != uint8_t(high + 1))) { // bne.s
        f = high;
        charge(4); // moveq #high,d0
    }
    object_write8(a0, facing, f);
    object_write8(a0, pose, uint8_t(f - base));
    charge(12 + 4 + 12); // move.b d0,$32(a0); subq.b #base,d0; move.b d0,$30(a0)
    cycle_charge_return();
}
void object_022F22_clamp_facing_8_12(uint8_t f, uint32_t a0) { clamp<8, 12, 8>(a0, f); }
void object_022F22_clamp_facing_4_8(uint8_t f, uint32_t a0) { clamp<4, 8, 4>(a0, f); }
void object_022F22_clamp_facing_4_12(uint8_t f, uint32_t a0) { clamp<4, 12, 4>(a0, f); }

void turn_step(M68kRegs& r, void (*clamp_routine)(uint8_t, uint32_t)) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    uint8_t f = object_022F22_facing_step_toward_target(a0);
    r.d[0] = set_low_byte(r.d[0], f);
    charge_bsr_w();
    clamp_routine(f, a0);
    next(a0, step);
    cycle_charge_return();
}

// 0x0235C4: turns one facing step toward the target, kept within facings 8-12, then the next step
void object_022F22_turn_8_12_step(M68kRegs& r) {
    turn_step(r, object_022F22_clamp_facing_8_12);
}
// 0x0235DE: turns one facing step toward the target, kept within facings 4-8, then the next step
void object_022F22_turn_4_8_step(M68kRegs& r) {
    turn_step(r, object_022F22_clamp_facing_4_8);
}
// 0x0235F8: turns one facing step toward the target, kept within facings 4-12, then the next step
void object_022F22_turn_4_12_step(M68kRegs& r) {
    turn_step(r, object_022F22_clamp_facing_4_12);
}

// 0x023626: phase 2 from step 0
void object_022F22_goto_phase_2(M68kRegs& r) {
    put8(r.a[0], phase, 2);
    put8(r.a[0], step, 0);
    cycle_charge_return();
}

// 0x023612: phase 2 from step 0 once the facing matches the target facing, else step 1
void object_022F22_turn_until_aligned(M68kRegs& r) {
    uint32_t z = 0;
    charge_jsr_abs_l();
    facing_matches_target(r.d[0], r.a[0], z);
    if (beq_s(rt::z_word(z))) {
        object_022F22_goto_phase_2(r);
        return;
    }
    put8(r.a[0], step, 1);
    cycle_charge_return();
}

void sprite_from_pose(uint32_t a0, uint32_t table) {
    charge(4); // moveq #0,d0
    uint32_t k = uint8_t(get8(a0, pose) * 2);
    charge(4 + 12 + 14); // add.b d0,d0; lea table,a1; move.w (a1,d0.w),d0
    put16_reg(a0, slot::sprite_code, data16(table + k));
    cycle_charge_return();
}

} // namespace

void object_022F22_sprite_from_pose_a(uint32_t a0) { sprite_from_pose(a0, pose_sprite_table_a); }
void object_022F22_sprite_from_pose_b(uint32_t a0) { sprite_from_pose(a0, pose_sprite_table_b); }
void object_022F22_sprite_from_pose_c(uint32_t a0) { sprite_from_pose(a0, pose_sprite_table_c); }

M68K_ROUTINE(0x0235C4, object_022F22_turn_8_12_step);
M68K_ROUTINE(0x0235DE, object_022F22_turn_4_8_step);
M68K_ROUTINE(0x0235F8, object_022F22_turn_4_12_step);
M68K_ROUTINE(0x023612, object_022F22_turn_until_aligned);
M68K_ROUTINE(0x023626, object_022F22_goto_phase_2);
