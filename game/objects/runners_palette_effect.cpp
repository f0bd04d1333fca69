// The palette-effect object type: a one-shot sprite animation with colours of its own. Its
// start state saves the 32 colours 0x520-0x53F of palette RAM and loads 32 from the program
// ROM; its run state plays one pass of an animation list, puts the saved colours back and
// frees the slot.
#include "game/objects/objects.h"
#include "game/objects/runners.h"

using namespace runner;

namespace {

constexpr uint32_t palette_effect_states = 0x011E64;  // 16 longs, by state
constexpr uint32_t palette_effect_colours = 0x011EA4; // 32 longs
constexpr uint32_t effect_colour_count = 32;

const uint32_t palette_effect_state_addresses[] = {
    0x011E5E, 0x011F24, 0x011F58, 0x011FDC, 0x012010, 0x012088,
    0x0120BC, 0x01213C, 0x012170, 0x0121E4, 0x012218,
};
const M68kCallSet palette_effect_state_set = {palette_effect_state_addresses, 11};

// Copies 32 longs from `from` to `to` in ascending order.
void copy_colours(uint32_t from, uint32_t to) {
    cycle_charge_fixed(12, 8); // lea from,a1
    cycle_charge_fixed(12, 8); // lea to,a2
    cycle_charge_plain(4);     // moveq #31,d0
    uint32_t count = effect_colour_count - 1;
    for (uint32_t i = 0;; ++i) {
        uint32_t a = from + 4 * i, b = to + 4 * i;
        uint32_t v = work_ram_contains(a, 4) ? ram_read32(a) : bus_read32(a);
        if (work_ram_contains(b, 4)) ram_write32(b, v);
        else bus_write32(b, v);
        cycle_charge_fixed(20, 16); // move.l (a1)+,(a2)+
        if (!charge_dbcc(count)) break;
    }
}

template <uint16_t run_state> void start_effect(uint32_t a0) {
    copy_colours(effect_colour_block, saved_effect_colours);
    copy_colours(palette_effect_colours, effect_colour_block);
    object_write8(a0, slot::spawn_param, object_read8(a0, slot::spawn_param) | 0x10);
    cycle_charge_plain(20); // bset #4,$10(a0)
    object_write16(a0, slot::state, run_state);
    cycle_charge_plain(16); // move.w #state,$20(a0)
    cycle_charge_return();
}

void run_effect(uint32_t a0, uint32_t list) {
    cycle_charge_fixed(12, 8); // lea list,a1
    uint32_t d0 = 0, d1 = 4, z = 0;
    cycle_charge_plain(4); // moveq #4,d1
    charge_bsr_w();
    animate_object(d0, d1, a0, list, z);
    if (!bne_s(rt::z_word(z))) {
        // The list ended in this call: the saved colours go back and the slot is freed.
        copy_colours(saved_effect_colours, effect_colour_block);
        object_write16(a0, slot::handler_id, 0);
        cycle_charge_plain(12); // clr.w (a0)
    }
    cycle_charge_return();
}

#define STATE_THUNK(fn)                                                                            \
    void fn##_thunk(M68kRegs& r) { fn(r.a[object_register]); }
STATE_THUNK(palette_effect_start_011F24)
STATE_THUNK(palette_effect_start_011FDC)
STATE_THUNK(palette_effect_start_012088)
STATE_THUNK(palette_effect_start_01213C)
STATE_THUNK(palette_effect_start_0121E4)
STATE_THUNK(palette_effect_run_011F58)
STATE_THUNK(palette_effect_run_012010)
STATE_THUNK(palette_effect_run_0120BC)
STATE_THUNK(palette_effect_run_012170)
STATE_THUNK(palette_effect_run_012218)
#undef STATE_THUNK

} // namespace

M68K_ROUTINE(0x011E4E, palette_effect_011E4E_update);
M68K_ROUTINE(0x011F24, palette_effect_start_011F24_thunk);
M68K_ROUTINE(0x011FDC, palette_effect_start_011FDC_thunk);
M68K_ROUTINE(0x012088, palette_effect_start_012088_thunk);
M68K_ROUTINE(0x01213C, palette_effect_start_01213C_thunk);
M68K_ROUTINE(0x0121E4, palette_effect_start_0121E4_thunk);
M68K_ROUTINE(0x011F58, palette_effect_run_011F58_thunk);
M68K_ROUTINE(0x012010, palette_effect_run_012010_thunk);
M68K_ROUTINE(0x0120BC, palette_effect_run_0120BC_thunk);
M68K_ROUTINE(0x012170, palette_effect_run_012170_thunk);
M68K_ROUTINE(0x012218, palette_effect_run_012218_thunk);

// 0x011E4E: runs the state routine named at palette_effect_states + state.
void palette_effect_011E4E_update(uint32_t a0) {
    uint16_t state = object_read16(a0, slot::state);
    cycle_charge_plain(12);    // move.w $20(a0),d0
    cycle_charge_fixed(12, 8); // lea palette_effect_states,a1
    uint32_t routine =
        bus_read32((palette_effect_states + uint32_t(int32_t(int16_t(state)))) & 0xFFFFFF);
    cycle_charge_plain(18 + 16); // movea.l 0(a1,d0.w),a1; jsr (a1)
    M68kRegs regs{};
    regs.a[object_register] = a0;
    m68k_call_known(palette_effect_state_set, routine, regs);
    cycle_charge_return();
}

// 0x011F24: the effect's start state
void palette_effect_start_011F24(uint32_t a0) { start_effect<36>(a0); }
// 0x011FDC: the effect's start state
void palette_effect_start_011FDC(uint32_t a0) { start_effect<40>(a0); }
// 0x012088: the effect's start state
void palette_effect_start_012088(uint32_t a0) { start_effect<44>(a0); }
// 0x01213C: the effect's start state
void palette_effect_start_01213C(uint32_t a0) { start_effect<48>(a0); }
// 0x0121E4: the effect's start state
void palette_effect_start_0121E4(uint32_t a0) { start_effect<52>(a0); }

// 0x011F58: the effect's run state
void palette_effect_run_011F58(uint32_t a0) { run_effect(a0, 0x011F80); }
// 0x012010: the effect's run state
void palette_effect_run_012010(uint32_t a0) { run_effect(a0, 0x012038); }
// 0x0120BC: the effect's run state
void palette_effect_run_0120BC(uint32_t a0) { run_effect(a0, 0x0120E4); }
// 0x012170: the effect's run state
void palette_effect_run_012170(uint32_t a0) { run_effect(a0, 0x012198); }
// 0x012218: the effect's run state
void palette_effect_run_012218(uint32_t a0) { run_effect(a0, 0x012240); }
