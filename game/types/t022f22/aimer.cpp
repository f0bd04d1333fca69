// The multi-mode aimer 0x022F22: the handler with its mode table, the three set-ups of the gun
// modes and the hit state that every gun mode runs at the end of each frame.
#include "game/types/t0207ea/t0207ea.h"
#include "game/types/t022f22/aimer_local.h"
#include "game/types/t022f22/local.h"

using namespace t022f22_steps;
using namespace aimer;

namespace {

constexpr uint32_t mode_table = 0x022F42;
constexpr uint16_t wreck_record = 0x2720;

const uint32_t mode_addresses[] = {0x022F76, 0x022FB2, 0x022FEE, 0x02302A, 0x023066, 0x0230A2,
                                   0x0230DE, 0x02319A, 0x0231D6, 0x023212, 0x0238D4};
const M68kCallSet mode_set = {mode_addresses, 11};

struct Setup {
    uint8_t facing;
    uint16_t sprite_code;
    bool attr;
    uint8_t hit_timer, flash_attr, muzzle_index;
};

template <Setup s> void set_up(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put16(a0, slot::flash_code, 0);
    set_bits(a0, slot::flags, slot_flag::hit_checks);
    put8(a0, facing, s.facing);
    put16(a0, slot::sprite_code, s.sprite_code);
    if (s.attr) put8(a0, slot::sprite_attr, 0x1E);
    put8(a0, hit_timer, s.hit_timer);
    put8(a0, flash_attr, s.flash_attr);
    put8(a0, phase, 1);
    put8(a0, muzzle_index, s.muzzle_index);
    put8(a0, shot_count, 0);
    put16(a0, slot::hit_partner, 0);
    key_from_y(r, a0);
    grid_add(a0);
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x022F22, object_022F22_update);
M68K_ROUTINE(0x02324E, object_022F22_setup_a);
M68K_ROUTINE(0x0232A0, object_022F22_setup_b);
M68K_ROUTINE(0x0232F2, object_022F22_setup_c);

// 0x022F22: handler of the aiming gun: runs the mode routine that its mode byte names in the
// table 0x022F42
void object_022F22_update(M68kRegs& r) {
    dispatch(r, mode_table, masked_offset(r.a[0], mode), mode_set);
    cycle_charge_return();
}

// 0x02324E: set-up: facing 8, sprite 0x02A4, hit timer 0xF8, flash attribute 0x0F, muzzle 8, phase
// 1, the draw key and the footprint
void object_022F22_setup_a(M68kRegs& r) { set_up<Setup{8, 0x02A4, false, 0xF8, 0x0F, 0x08}>(r); }
// 0x0232A0: set-up: facing 4, sprite 0x02A0, hit timer 0xF8, flash attribute 0x0F, muzzle 8, phase
// 1, the draw key and the footprint
void object_022F22_setup_b(M68kRegs& r) { set_up<Setup{4, 0x02A0, false, 0xF8, 0x0F, 0x08}>(r); }
// 0x0232F2: set-up: facing 8, sprite 0x0764 with attribute 0x1E, hit timer 0xEC, flash attribute
// 0x15, muzzle 0x0C, phase 1, the draw key and the footprint
void object_022F22_setup_c(M68kRegs& r) { set_up<Setup{8, 0x0764, true, 0xEC, 0x15, 0x0C}>(r); }

void object_022F22_take_hit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t partner = hurting_partner(r, a0);
    if (partner == 0) return cycle_charge_return();
    if (take_damage(r, a0, partner)) {
        pay(a0);
        copy8(a0, saved_mode, a0, mode); // move.b $21(a0),$39(a0)
        put8(a0, mode, destroyed_mode);
        put8(a0, phase, 0);
        put8(a0, step, 0);
        clear_bits(a0, slot::flags, slot_flag::hit_checks);
        spawn_record_untested(r, wreck_record);
        return cycle_charge_return();
    }
    put8(a0, hit_timer, 0xFC);
    uint8_t i = uint8_t(ram_read8(aim::group_hit_index) + 1);
    ram_write8(aim::group_hit_index, i);
    charge(20 + 20); // addq.b #1,group_hit_index; cmpi.b #12,group_hit_index
    if (!bne_s(i != 12)) store_byte(aim::group_hit_index, 0);
    swap_bytes(r, a0, slot::sprite_attr, flash_attr);
    set_bits(a0, aim_flags, 0x40);
    pay(a0);
    put16(a0, slot::hit_partner, 0);
    cycle_charge_return();
}
