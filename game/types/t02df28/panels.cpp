// The five panel objects: each copy's handler runs the routine that its ROM state table names
// for the panel's state, with the copy's own ROM data and literals (panel_local.h holds them);
// and the registrations of every copy's routine addresses.
#include "game/types/t02df28/local.h"
#include "game/types/t02df28/panel_local.h"
#include "game/types/t02df28/t02df28.h"

using namespace rt;

using namespace panel;

namespace {

// A copy's routine of the copy's ROM data, as the thunk of one of its addresses.
// The four routines that also take one of the copy's immediates are handed it here: the
// member each one takes, by the routine.
template <auto Routine> struct CopyImmediate {};
template <> struct CopyImmediate<&panel_box_wipe_in> {
    static constexpr auto member = &PanelCopy::box_time;
};
template <> struct CopyImmediate<&panel_strip_wipe_in> {
    static constexpr auto member = &PanelCopy::strip_time;
};
template <> struct CopyImmediate<&panel_strip_show> {
    static constexpr auto member = &PanelCopy::strip_end_spawn;
};
template <> struct CopyImmediate<&panel_slide9_start> {
    static constexpr auto member = &PanelCopy::slide9_sound;
};

template <auto Routine, int Copy> void on_copy(M68kRegs& r) {
    constexpr const PanelCopy& c = panel_copies[Copy];
    if constexpr (requires { CopyImmediate<Routine>::member; })
        Routine(r, c, c.*CopyImmediate<Routine>::member);
    else
        Routine(r, c);
}

// The routines of copy 1's state table, sorted ascending.
const uint32_t copy1_routines[] = {
    0x0307DA, 0x03085A, 0x030A30, 0x030A7E, 0x030B24, 0x030D9E, 0x030DE8, 0x030E98,
    0x030F60, 0x03102A, 0x03118C, 0x0311DA, 0x031322, 0x03135C, 0x03138A, 0x0313BC,
};
const M68kCallSet copy1_set = {copy1_routines, 16};

// The routines of copy 2's state table, sorted ascending.
const uint32_t copy2_routines[] = {
    0x02FB54, 0x02FBD4, 0x02FDAA, 0x02FDF8, 0x02FEA6, 0x030120, 0x03016A, 0x03021A,
    0x0302E2, 0x0303AC, 0x030518, 0x030566, 0x0306AE, 0x0306E8, 0x030716,
};
const M68kCallSet copy2_set = {copy2_routines, 15};

// The routines of copy 3's state table, sorted ascending.
const uint32_t copy3_routines[] = {
    0x02EE4A, 0x02EECA, 0x02F0A0, 0x02F0EE, 0x02F194, 0x02F46A, 0x02F4B4, 0x02F564,
    0x02F62C, 0x02F6F6, 0x02F85A, 0x02F8A8, 0x02F9F0, 0x02FA2A, 0x02FA58, 0x02FA8A,
};
const M68kCallSet copy3_set = {copy3_routines, 16};

// The routines of copy 4's state table, sorted ascending.
const uint32_t copy4_routines[] = {
    0x031486, 0x031506, 0x0316DC, 0x03172A, 0x0317D0, 0x031A4A, 0x031A94, 0x031B44,
    0x031C0C, 0x031CD6, 0x031E3A, 0x031E88, 0x031FD0, 0x03200A, 0x032038, 0x03206A,
};
const M68kCallSet copy4_set = {copy4_routines, 16};

// The routines of copy 5's state table, sorted ascending.
const uint32_t copy5_routines[] = {
    0x032134, 0x0321B4, 0x03238A, 0x0323D8, 0x03247E, 0x0326F8, 0x032742, 0x0327F2,
    0x0328BA, 0x032984, 0x032AEA, 0x032B38, 0x032C80, 0x032CBA, 0x032CE8, 0x032D1A,
};
const M68kCallSet copy5_set = {copy5_routines, 16};

// The routine of the state; an address outside the copy's routines (the handler's own rts
// among them) returns.
void run_panel(M68kRegs& r, const PanelCopy& c, const M68kCallSet& set) {
    uint16_t state = object_read16(r.a[0], slot::state);
    r.d[0] = set_low_word(r.d[0], state);
    uint32_t target = data32(c.state_table + sign_extend16(state));
    r.a[1] = target;
    charge(12 + 12 + 18); // move.w $20(a0),d0; lea table,a1; movea.l (a1,d0.w),a1
    rt::charge_jmp_ind(); // jmp (a1)
    if (!m68k_call_known(set, target, r)) cycle_charge_return();
}

} // namespace

// The five handlers differ only in their copy's ROM data and state table, as the program's
// five copies do.

// 0x030752: copy 1's panel handler: runs the routine its state table names for the state
void panel_030752_update(M68kRegs& r) { run_panel(r, panel_copies[0], copy1_set); }
// 0x02FACC: copy 2's panel handler (its block item is the block text)
void panel_02FACC_update(M68kRegs& r) { run_panel(r, panel_copies[1], copy2_set); }
// 0x02EDC2: copy 3's panel handler (its two display times exchanged)
void panel_02EDC2_update(M68kRegs& r) { run_panel(r, panel_copies[2], copy3_set); }
// 0x0313FE: copy 4's panel handler
void panel_0313FE_update(M68kRegs& r) { run_panel(r, panel_copies[3], copy4_set); }
// 0x0320AC: copy 5's panel handler
void panel_0320AC_update(M68kRegs& r) { run_panel(r, panel_copies[4], copy5_set); }

M68K_ROUTINE(0x030752, panel_030752_update);
M68K_ROUTINE(0x0307DA, (on_copy<panel_box_wipe_in, 0>));
M68K_ROUTINE(0x03085A, (on_copy<panel_box_show, 0>));
M68K_ROUTINE(0x030A30, (on_copy<panel_box_wipe_out, 0>));
M68K_ROUTINE(0x030A7E, (on_copy<panel_block_start, 0>));
M68K_ROUTINE(0x030B24, (on_copy<panel_slide9_start, 0>));
M68K_ROUTINE(0x030F60, (on_copy<panel_strip_wipe_in, 0>));
M68K_ROUTINE(0x03102A, (on_copy<panel_strip_show, 0>));
M68K_ROUTINE(0x03118C, (on_copy<panel_strip_wipe_out, 0>));
M68K_ROUTINE(0x0311DA, (on_copy<panel_slide8_start, 0>));
M68K_ROUTINE(0x02FACC, panel_02FACC_update);
M68K_ROUTINE(0x02FB54, (on_copy<panel_box_wipe_in, 1>));
M68K_ROUTINE(0x02FBD4, (on_copy<panel_box_show, 1>));
M68K_ROUTINE(0x02FDAA, (on_copy<panel_box_wipe_out, 1>));
M68K_ROUTINE(0x02FDF8, (on_copy<panel_block_text_start, 1>));
M68K_ROUTINE(0x02FEA6, (on_copy<panel_slide9_start, 1>));
M68K_ROUTINE(0x0302E2, (on_copy<panel_strip_wipe_in, 1>));
M68K_ROUTINE(0x0303AC, (on_copy<panel_strip_show, 1>));
M68K_ROUTINE(0x030518, (on_copy<panel_strip_wipe_out, 1>));
M68K_ROUTINE(0x030566, (on_copy<panel_slide8_start, 1>));
M68K_ROUTINE(0x02EDC2, panel_02EDC2_update);
M68K_ROUTINE(0x02EE4A, (on_copy<panel_box_wipe_in, 2>));
M68K_ROUTINE(0x02EECA, (on_copy<panel_box_show, 2>));
M68K_ROUTINE(0x02F0A0, (on_copy<panel_box_wipe_out, 2>));
M68K_ROUTINE(0x02F0EE, (on_copy<panel_block_start, 2>));
M68K_ROUTINE(0x02F194, (on_copy<panel_slide9_start, 2>));
M68K_ROUTINE(0x02F62C, (on_copy<panel_strip_wipe_in, 2>));
M68K_ROUTINE(0x02F6F6, (on_copy<panel_strip_show, 2>));
M68K_ROUTINE(0x02F85A, (on_copy<panel_strip_wipe_out, 2>));
M68K_ROUTINE(0x02F8A8, (on_copy<panel_slide8_start, 2>));
M68K_ROUTINE(0x0313FE, panel_0313FE_update);
M68K_ROUTINE(0x031486, (on_copy<panel_box_wipe_in, 3>));
M68K_ROUTINE(0x031506, (on_copy<panel_box_show, 3>));
M68K_ROUTINE(0x0316DC, (on_copy<panel_box_wipe_out, 3>));
M68K_ROUTINE(0x03172A, (on_copy<panel_block_start, 3>));
M68K_ROUTINE(0x0317D0, (on_copy<panel_slide9_start, 3>));
M68K_ROUTINE(0x031C0C, (on_copy<panel_strip_wipe_in, 3>));
M68K_ROUTINE(0x031CD6, (on_copy<panel_strip_show, 3>));
M68K_ROUTINE(0x031E3A, (on_copy<panel_strip_wipe_out, 3>));
M68K_ROUTINE(0x031E88, (on_copy<panel_slide8_start, 3>));
M68K_ROUTINE(0x0320AC, panel_0320AC_update);
M68K_ROUTINE(0x032134, (on_copy<panel_box_wipe_in, 4>));
M68K_ROUTINE(0x0321B4, (on_copy<panel_box_show, 4>));
M68K_ROUTINE(0x03238A, (on_copy<panel_box_wipe_out, 4>));
M68K_ROUTINE(0x0323D8, (on_copy<panel_block_start, 4>));
M68K_ROUTINE(0x03247E, (on_copy<panel_slide9_start, 4>));
M68K_ROUTINE(0x0328BA, (on_copy<panel_strip_wipe_in, 4>));
M68K_ROUTINE(0x032984, (on_copy<panel_strip_show, 4>));
M68K_ROUTINE(0x032AEA, (on_copy<panel_strip_wipe_out, 4>));
M68K_ROUTINE(0x032B38, (on_copy<panel_slide8_start, 4>));
