// The first homing enemy's handler: the state routine through homing_state_table, the draw
// key, the hit routine of the state it left (below 0x100) and the removal of an enemy 160
// pixels or more beside the view centre; with the two dispatches the later handlers share.
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/playfield/playfield.h"
#include "game/types/t027cac/homing_local.h"

using namespace rt;

namespace homing {

namespace {

const uint32_t state_addresses[] = {
    0x027CF4, 0x027E16, 0x027E48, 0x027E68, 0x027E90, 0x027EAC, 0x027ECE, 0x027EF0, 0x027F12,
    0x027F34, 0x027F56, 0x02805E, 0x028148, 0x02826A, 0x028300, 0x028364, 0x028446, 0x028460,
    0x028482, 0x0284A0, 0x0285EA, 0x028634, 0x028678, 0x028746, 0x0287A0, 0x0287F0, 0x0288A2,
    0x0288DC, 0x02894A, 0x028962, 0x028996, 0x0289D2, 0x028A9C, 0x028ABA, 0x028B14, 0x028B6E,
    0x028E74, 0x028FC6, 0x029118, 0x02915C, 0x02922A, 0x029278, 0x029294,
};
static_assert(sizeof state_addresses / sizeof state_addresses[0] == 43);

const uint32_t hit_addresses[] = {0x027CF4, 0x028BAA};

} // namespace

const M68kCallSet state_set = {state_addresses, 43};
const M68kCallSet hit_set = {hit_addresses, 2};

void run_state_routine(M68kRegs& r) {
    uint16_t state = object_read16(r.a[0], slot::state);
    r.d[0] = set_low_word(r.d[0], state);
    uint32_t routine = data32(state_table + sign_extend16(state));
    r.a[1] = routine;
    charge(12 + 12 + 18); // move.w $20(a0),d0; lea state_table,a1; movea.l 0(a1,d0.w),a1
    charge_jsr_ind();
    m68k_call_known(state_set, routine, r);
}

void run_hit_routine(M68kRegs& r) {
    uint16_t state = object_read16(r.a[0], slot::state);
    r.d[0] = set_low_word(r.d[0], state);
    charge(12 + 8); // move.w $20(a0),d0; cmpi.w #$100,d0
    if (bcc_s(state >= 0x100)) return;
    uint32_t routine = data32(word_indexed(hit_table, state));
    r.a[1] = routine;
    charge(12 + 18); // lea hit_table,a1; movea.l 0(a1,d0.w),a1
    charge_jsr_ind();
    m68k_call_known(hit_set, routine, r);
}

void free_when_beside_view(uint32_t a0, Imm16 limit) {
    uint16_t d = uint16_t(ram_read16(camera::view_centre_x) - object_read16(a0, slot::x));
    charge(16 + 12); // move.w view_centre_x,d0; sub.w $08(a0),d0
    if (!bpl_s(rt::tst_w(d))) { // bpl.s
        d = uint16_t(-d);
        charge(4); // neg.w d0
    }
    charge(8); // cmpi.w #limit,d0
    if (!bcs_s(d < limit.value)) free_slot(a0);
}

} // namespace homing

M68K_ROUTINE(0x027CAC, homing_enemy_027CAC_update);

// 0x027CAC: the first homing enemy's handler: its state and hit routines, the draw key from y,
// and its removal 160 pixels or more beside the view centre
void homing_enemy_027CAC_update(M68kRegs& r) {
    uint32_t a0 = r.a[object_register];
    homing::run_state_routine(r);
    charge_jsr_abs_l();
    set_draw_key_from_y(r.d[6], r.d[7], a0);
    homing::run_hit_routine(r);
    homing::free_when_beside_view(a0, 160);
    cycle_charge_return();
}
