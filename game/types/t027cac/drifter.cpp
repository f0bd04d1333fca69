// The drifter: drifts by its velocity while its sprite code steps three times, then moves on
// along y only and frees itself; its draw key is cleared every frame.
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/types/t027cac/t027cac.h"
#include "game/routine.h"

using namespace rt;

namespace {

constexpr uint32_t drifter_state_table = 0x02BF7A; // ROM longs by state word
constexpr uint32_t drifter_tick = 0x30;            // word
constexpr uint32_t drifter_frame_steps = 0x32;     // word

const uint32_t drifter_state_addresses[] = {0x02BF82, 0x02BFC4};
const M68kCallSet drifter_state_set = {drifter_state_addresses, 2};

void add_long(uint32_t a0, uint32_t field, uint32_t v) {
    object_write32(a0, field, object_read32(a0, field) + v);
    charge(16 + 24); // move.l vel(a0),d0; add.l d0,pos(a0)
}

// 0x02BF82: drifts by its velocity, its sprite code one step every second frame; after three steps,
// state 4 with its tick at 15
void drifter_animate(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    add_long(a0, slot::x, object_read32(a0, slot::vel_x));
    add_long(a0, slot::y, object_read32(a0, slot::vel_y));
    uint16_t t = uint16_t(object_read16(a0, drifter_tick) + 1);
    object_write16(a0, drifter_tick, t);
    charge(16 + 16); // addq.w #1,$30(a0); cmpi.w #2,$30(a0)
    if (bcs_s(t < 2)) return cycle_charge_return();
    object_write16(a0, drifter_tick, 0);
    uint16_t steps = uint16_t(object_read16(a0, drifter_frame_steps) + 1);
    object_write16(a0, drifter_frame_steps, steps);
    charge(16 + 16 + 16); // clr.w $30(a0); addq.w #1,$32(a0); cmpi.w #4,$32(a0)
    if (!bcc_s(steps >= 4)) {
        object_write16(a0, slot::sprite_code, uint16_t(object_read16(a0, slot::sprite_code) + 1));
        charge(16); // addq.w #1,$26(a0)
        return cycle_charge_return();
    }
    object_write16(a0, drifter_tick, 15);
    object_write16(a0, slot::state, 4);
    charge(16 + 16); // move.w #15,$30(a0); move.w #4,$20(a0)
    cycle_charge_return();
}

// 0x02BFC4: moves along y by its velocity and counts its tick down; once the tick passes 0 the slot
// is freed
void drifter_move_y(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    add_long(a0, slot::y, object_read32(a0, slot::vel_y));
    uint16_t t = object_read16(a0, drifter_tick);
    object_write16(a0, drifter_tick, uint16_t(t - 1));
    charge(16); // subq.w #1,$30(a0)
    if (!bcc_s(t >= 1)) { // bcc.s
        object_write16(a0, slot::handler_id, 0);
        charge(12); // clr.w (a0)
    }
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x02BF64, drifter_update);
M68K_ROUTINE(0x02BF82, drifter_animate);
M68K_ROUTINE(0x02BFC4, drifter_move_y);

// 0x02BF64: runs the drifter's state routine through its state table, then clears its draw
// key
void drifter_update(M68kRegs& r) {
    uint32_t a0 = r.a[object_register];
    uint16_t state = object_read16(a0, slot::state);
    r.d[0] = set_low_word(r.d[0], state);
    uint32_t routine = data32(drifter_state_table + sign_extend16(state));
    r.a[1] = routine;
    charge(12 + 12 + 18); // move.w $20(a0),d0; lea drifter_state_table,a1; movea.l 0(a1,d0.w),a1
    charge_jsr_ind();
    m68k_call_known(drifter_state_set, routine, r);
    charge_bsr_w();
    clear_draw_key(r.d[0], a0);
    cycle_charge_return();
}
