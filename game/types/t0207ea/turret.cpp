// The turret 0x02276A: three nested table levels (variant, mode, step), each a byte of the
// object times 4 into a ROM long table, then the hit steps in every frame.
#include "game/types/t0207ea/local.h"
#include "game/types/t0207ea/turret_local.h"

using namespace rt;
using namespace aim;
using t0207ea_steps::dispatch_byte;

namespace {

constexpr uint32_t turret_variant_table = 0x02278E;
constexpr uint32_t variant_a_modes = 0x0227CE;
constexpr uint32_t variant_b_modes = 0x022812;
constexpr uint32_t aim_cycle_a_steps = 0x022892;
constexpr uint32_t aim_cycle_b_steps = 0x0228CA;
constexpr uint32_t pattern_a_steps = 0x022902;
constexpr uint32_t pattern_b_steps = 0x02296E;
constexpr uint32_t spin_a_steps = 0x0229DA;
constexpr uint32_t spin_b_steps = 0x022ABE;

// The routines each table may name, sorted ascending.
const uint32_t variant_addresses[] = {0x001028, 0x02279E, 0x0227E2};
const uint32_t modes_a_addresses[] = {0x001028, 0x022826, 0x022872, 0x0228E2, 0x0229BA};
const uint32_t modes_b_addresses[] = {0x022826, 0x0228AA, 0x02294E, 0x022A9E};
const uint32_t aim_a_addresses[] = {0x001028, 0x022BAA, 0x022BBC, 0x022BCE,
                                    0x022BF0, 0x022C96, 0x022D28};
const uint32_t aim_b_addresses[] = {0x001028, 0x022BAA, 0x022BBC, 0x022BCE,
                                    0x022C06, 0x022C96, 0x022D28};
const uint32_t pattern_addresses[] = {0x001028, 0x022B82, 0x022C1C, 0x022C4E,
                                      0x022C96, 0x022D7A, 0x022D94};
const uint32_t spin_a_addresses[] = {0x001028, 0x022C4E, 0x022C62, 0x022D94};
const uint32_t spin_b_addresses[] = {0x022C1C, 0x022C30, 0x022D94};

const M68kCallSet variant_set = {variant_addresses, 3};
const M68kCallSet modes_a_set = {modes_a_addresses, 5};
const M68kCallSet modes_b_set = {modes_b_addresses, 4};
const M68kCallSet aim_a_set = {aim_a_addresses, 7};
const M68kCallSet aim_b_set = {aim_b_addresses, 7};
const M68kCallSet pattern_set = {pattern_addresses, 7};
const M68kCallSet spin_a_set = {spin_a_addresses, 4};
const M68kCallSet spin_b_set = {spin_b_addresses, 3};

// The hit steps of both variants, in every frame: the hit timer, the flash attribute, the
// take-hit step and the destruction.
void hit_steps(M68kRegs& r) {
    uint32_t a0 = r.a[0], z = 0;
    charge_bsr_w();
    tick_hit_timer(a0, z);
    charge_bsr_w();
    restore_flash_attribute(r.d[0], a0);
    charge_bsr_w();
    turret_take_hit(r.d[0], r.d[1], a0, r.a[1], r.a[2], r.a[3]);
    charge_bsr_w();
    destroy_turret(r.d[0], r.d[1], a0, r.a[1], r.a[2], r.a[3]);
}

void mode_routine(M68kRegs& r, uint32_t table, const M68kCallSet& set) {
    dispatch_byte<false>(r, turret_step, table, set);
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x02276A, turret_02276A_update);
M68K_ROUTINE(0x02279E, turret_variant_a_02279E);
M68K_ROUTINE(0x0227E2, turret_variant_b_0227E2);
M68K_ROUTINE(0x022826, turret_setup_022826);
M68K_ROUTINE(0x022872, turret_aim_cycle_022872);
M68K_ROUTINE(0x0228AA, turret_aim_cycle_0228AA);
M68K_ROUTINE(0x0228E2, turret_pattern_0228E2);
M68K_ROUTINE(0x02294E, turret_pattern_02294E);
M68K_ROUTINE(0x0229BA, turret_spin_0229BA);
M68K_ROUTINE(0x022A9E, turret_spin_022A9E);

// 0x02276A: handler of the turret: runs the routine of its variant byte
void turret_02276A_update(M68kRegs& r) {
    dispatch_byte<true>(r, turret_variant, turret_variant_table, variant_set);
    cycle_charge_return();
}

// 0x02279E: variant A of the turret: runs the routine of its mode byte, then its hit steps
void turret_variant_a_02279E(M68kRegs& r) {
    dispatch_byte<false>(r, turret_mode, variant_a_modes, modes_a_set);
    hit_steps(r);
    cycle_charge_return();
}

// 0x0227E2: variant B of the turret: runs the routine of its mode byte, then its hit steps
void turret_variant_b_0227E2(M68kRegs& r) {
    dispatch_byte<false>(r, turret_mode, variant_b_modes, modes_b_set);
    hit_steps(r);
    cycle_charge_return();
}

// 0x022826: set-up of the turret: grid probe and hit checks on, its facing from the sprite code's
// low nibble, the draw key, one more turret counted, modes 1 and 1 and the footprint
void turret_setup_022826(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    object_write8(a0, slot::flags, object_read8(a0, slot::flags) | slot_flag::probe_grid);
    object_write8(a0, slot::flags, object_read8(a0, slot::flags) | slot_flag::hit_checks);
    charge(20 + 20); // bset #6,$24(a0); bset #5,$24(a0)
    uint8_t f = object_read8(a0, slot::sprite_code + 1) & 0x0F;
    r.d[0] = set_low_byte(r.d[0], f);
    object_write8(a0, facing, f);
    object_write8(a0, saved_attr, 7);
    object_write8(a0, muzzle_index, 4);
    object_write16(a0, slot::hit_partner, 0);
    // move.b $27(a0),d0; andi.b #$0F,d0; move.b d0,$32(a0); move.b #7,$37(a0); move.b #4,$3F(a0)
    charge(12 + 8 + 12 + 16 + 16);
    charge(16); // clr.w $18(a0)
    t0207ea_steps::key_from_y(r);
    ram_write8(turret_count, uint8_t(ram_read8(turret_count) + 1));
    object_write16(a0, turret_mode, 0x0101);
    charge(20 + 16); // addq.b #1,turret_count; move.w #$0101,$38(a0)
    t0207ea_steps::grid_add(r);
    cycle_charge_return();
}

// 0x022872: aim cycle of variant A: runs the step of its step byte
void turret_aim_cycle_022872(M68kRegs& r) { mode_routine(r, aim_cycle_a_steps, aim_a_set); }
// 0x0228AA: aim cycle of variant B: runs the step of its step byte
void turret_aim_cycle_0228AA(M68kRegs& r) { mode_routine(r, aim_cycle_b_steps, aim_b_set); }
// 0x0228E2: firing pattern of variant A: runs the step of its step byte
void turret_pattern_0228E2(M68kRegs& r) { mode_routine(r, pattern_a_steps, pattern_set); }
// 0x02294E: firing pattern of variant B: runs the step of its step byte
void turret_pattern_02294E(M68kRegs& r) { mode_routine(r, pattern_b_steps, pattern_set); }
// 0x0229BA: spin of variant A: runs the step of its step byte
void turret_spin_0229BA(M68kRegs& r) { mode_routine(r, spin_a_steps, spin_a_set); }
// 0x022A9E: spin of variant B: runs the step of its step byte
void turret_spin_022A9E(M68kRegs& r) { mode_routine(r, spin_b_steps, spin_b_set); }
