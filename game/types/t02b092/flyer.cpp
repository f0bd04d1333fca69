// The homing flyer's handler: one state routine through the ROM state table, then the draw key
// reset and the removal of a flyer under a wipe or 160 pixels or more beside the view centre.
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/playfield/playfield.h"
#include "game/types/t02b092/flyer_local.h"
#include "game/types/t02b092/t02b092.h"

using namespace rt;

namespace {

constexpr uint32_t homing_flyer_state_table = 0x02B0CC; // ROM longs by state

// Every state routine of the type, sorted ascending.
const uint32_t flyer_state_addresses[] = {
    0x02B0CA, 0x02B1BC, 0x02B208, 0x02B2A4, 0x02B35A, 0x02B36C, 0x02B444, 0x02B50E, 0x02B594,
    0x02B5CE, 0x02B656, 0x02B744, 0x02B77A, 0x02B79A, 0x02B830, 0x02B860, 0x02B870, 0x02B880,
    0x02B890, 0x02B8A0, 0x02B8DE, 0x02B962, 0x02B96E, 0x02B9A0, 0x02BA14, 0x02BA20, 0x02BB14,
    0x02BB34, 0x02BB4C, 0x02BB64, 0x02BB84, 0x02BB9C, 0x02BBB4, 0x02BBD4, 0x02BBEC, 0x02BC04,
    0x02BC24, 0x02BC3C, 0x02BC54, 0x02BC74, 0x02BC8C, 0x02BCA4, 0x02BCC4, 0x02BCDC, 0x02BCF4,
    0x02BD14, 0x02BD2C, 0x02BD44, 0x02BD64, 0x02BD7C, 0x02BECE, 0x02BEE8, 0x02BEF4, 0x02BF50,
};
static_assert(sizeof flyer_state_addresses / sizeof flyer_state_addresses[0] == 54);
const M68kCallSet flyer_state_set = {flyer_state_addresses, 54};

} // namespace

M68K_ROUTINE(0x02B092, homing_flyer_update);

// 0x02B092: the homing flyer's handler: one state routine, the draw key reset, and the removal
// of a flyer under a wipe or 160 pixels or more beside the view centre
void homing_flyer_update(M68kRegs& r) {
    uint32_t a0 = r.a[object_register];
    uint16_t state = object_read16(a0, slot::state);
    r.d[0] = set_low_word(r.d[0], state);
    charge(12); // move.w $20(a0),d0
    r.a[1] = homing_flyer_state_table;
    charge(12); // lea table,a1
    uint32_t routine = data32(homing_flyer_state_table + sign_extend16(state));
    r.a[1] = routine;
    charge(18); // movea.l (a1,d0.w),a1
    charge_jsr_ind(); // jsr (a1)
    m68k_call_known(flyer_state_set, routine, r);
    charge_bsr_w();
    clear_draw_key(r.d[0], a0);
    const Flags wipe = rt::tst_w(ram_read16(homing_flyer::object_wipe));
    charge(16); // tst.w object_wipe
    if (!beq_s(wipe)) {
        field_steps::free_slot(a0);
        cycle_charge_return();
        return;
    }
    uint16_t d = uint16_t(ram_read16(camera::view_centre_x) - object_read16(a0, slot::x));
    charge(16 + 12); // move.w view_centre_x,d0; sub.w $08(a0),d0
    if (!bpl_s(int16_t(d) >= 0)) { // bpl.s
        d = uint16_t(-d);
        charge(4); // neg.w d0
    }
    r.d[0] = set_low_word(r.d[0], d);
    charge(8); // cmpi.w #160,d0
    if (!bcs_s(d < 160)) field_steps::free_slot(a0); // bcs.s
    cycle_charge_return();
}

namespace homing_flyer {

void call_velocity(M68kRegs& r, bool boosted) {
    uint32_t x = 0;
    charge_jsr_abs_l();
    if (boosted) velocity_from_direction_boosted(r.d[0], r.d[1], r.d[2], r.d[3], r.a[1], x);
    else velocity_from_direction(r.d[0], r.d[1], r.d[2], r.d[3], r.a[1], x);
}

void set_velocity(M68kRegs& r, rt::Imm16 speed, bool boosted) {
    r.d[1] = set_low_word(r.d[1], speed.value);
    charge(8); // move.w #speed,d1
    call_velocity(r, boosted);
    store_velocity(r);
}

void set_probe_offsets(M68kRegs& r, rt::Imm16 speed, bool boosted) {
    r.d[1] = set_low_word(r.d[1], speed.value);
    charge(8); // move.w #speed,d1
    call_velocity(r, boosted);
    store_step(r);
}

ZFlag animate(M68kRegs& r, uint32_t list, rt::Imm8 reload) {
    uint32_t z = 0;
    r.a[1] = list;
    r.d[1] = uint32_t(int8_t(reload.value));
    charge(4); // moveq #reload,d1
    charge_jsr_abs_l();
    animate_object(r.d[0], r.d[1], r.a[0], r.a[1], z);
    return rt::z_word(z);
}

} // namespace homing_flyer
