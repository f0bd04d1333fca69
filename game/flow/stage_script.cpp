// The stage camera script: once per game frame the vertical blank runs the step routine that
// the script table lists at the current step offset. This file holds the dispatcher and the
// fixed steps, which test nothing.
#include <algorithm>
#include <iterator>

#include "game/flow/script_ops.h"

using namespace script;
using flow_steps::test_word;
using rt::charge;

namespace {

// Every step routine of the scripts, ascending; another address in a script runs nothing.
constexpr uint32_t step_addresses[] = {
    0x00E62A, 0x00E650, 0x00E68E, 0x00E6F0, 0x00E724, 0x00E766, 0x00E7B2, 0x00E7F0, 0x00E868,
    0x00E896, 0x00E8D0, 0x00E8EA, 0x00E928, 0x00E962, 0x00E9C4, 0x00EA14, 0x00EA4E, 0x00EACA,
    0x00EAFA, 0x00EB26, 0x00EB5E, 0x00EBD6, 0x00EC14, 0x00EC1C, 0x00EC54, 0x00ECA2, 0x00ED04,
    0x00ED4A, 0x00ED8C, 0x00ED9A, 0x00EE22, 0x00EE64, 0x00EE78, 0x00EECC, 0x00EF20, 0x00EF5E,
    0x00EF7E, 0x00EFAC, 0x00F02E, 0x00F070, 0x00F0A4, 0x00F106, 0x00F16E, 0x00F1AC, 0x00F1D2,
    0x00F1EA, 0x00F218, 0x00F220, 0x00F256, 0x00F280, 0x00F294, 0x00F2CE, 0x00F326, 0x00F33A,
    0x00F39A, 0x00F3C8, 0x00F40C, 0x00F446, 0x00F4AA, 0x00F4E8, 0x00F514, 0x00F56A, 0x00F5A2,
    0x00F604, 0x00F65A, 0x00F674, 0x00F6B6, 0x00F6DA, 0x00F746, 0x00F760, 0x00F798, 0x00F802,
    0x00F840, 0x00F85A, 0x00F882, 0x00F8C0, 0x00F8EA, 0x00F928, 0x00F952, 0x00F990, 0x00F9CE,
    0x00FA28, 0x00FA76, 0x00FA8A, 0x00FACA, 0x00FB02, 0x00FB40, 0x00FB9A, 0x00FBD0, 0x00FC10,
    0x00FC4E, 0x00FC86, 0x00FCC4, 0x00FD1E, 0x00FD66, 0x00FD82, 0x00FEAE, 0x00FEB0, 0x00FEC4,
    0x00FF08, 0x00FF46, 0x00FFA0, 0x00FFF2, 0x010006, 0x01001A, 0x01002C};
static_assert(std::is_sorted(std::begin(step_addresses), std::end(step_addresses)));
constexpr M68kCallSet step_set = {step_addresses, std::size(step_addresses)};

} // namespace

void run_stage_script() {
    if (!bne_s(test_word(core::demo_mode))) {
        if (beq_s(test_word(core::game_active))) return cycle_charge_return();
        if (bne_s(test_word(core::object_freeze))) return cycle_charge_return();
    }
    uint32_t base = ram_read32(flow::stage_script_base);
    charge(20); // movea.l stage_script_base,a0
    uint32_t offset = sign_extend16(ram_read16(flow::stage_script_step));
    charge(16); // move.w stage_script_step,d0
    uint32_t entry = base + offset;
    uint32_t high = rt::read16(entry), low = rt::read16(entry + 2);
    charge(18); // movea.l 0(a0,d0.w),a0
    uint32_t routine = (high << 16 | low) & 0xFFFFFF;
    rt::charge_jsr_ind(); // jsr (a0)
    M68kRegs regs{};
    m68k_call_known(step_set, routine, regs);
    cycle_charge_return();
}

// ---------------------------------------------------------------------------------------------
// Fixed steps. Two addresses on one routine share it.
// ---------------------------------------------------------------------------------------------

namespace {

// 0x00E8D0, 0x00F840: end step: holds all directions and sets the script end flag
void stage_step_00E8D0() { hold_all(), end_flag(), cycle_charge_return(); }
// 0x00EC14, 0x00F218: end step: sets the script end flag
void stage_step_00EC14() { end_flag(), cycle_charge_return(); }
// 0x00ED8C: holds x
void stage_step_00ED8C() { hold_l(), hold_r(), cycle_charge_return(); }
// 0x00F280, 0x01001A: holds y, left and right
void stage_step_00F280() { hold_y(), hold_l(), hold_r(), cycle_charge_return(); }
// 0x00FA76: holds y, right and left
void stage_step_00FA76() { hold_y(), hold_r(), hold_l(), cycle_charge_return(); }
// 0x00FD82: holds left, right and y
void stage_step_00FD82() { hold_l(), hold_r(), hold_y(), cycle_charge_return(); }
// 0x00FFF2: holds right, left and y
void stage_step_00FFF2() { hold_r(), hold_l(), hold_y(), cycle_charge_return(); }
// 0x00FD66: keeps the round timer from ticking and holds all directions
void stage_step_00FD66() {
    store_word(flow::timer_frame_count, 0x7FFF);
    hold_y(), hold_r(), hold_l(), cycle_charge_return();
}
// 0x00EE64, 0x00F326: holds y and frees x
void stage_step_00EE64() { hold_y(), free_l(), free_r(), cycle_charge_return(); }
// 0x00FEB0, 0x010006: holds x and frees y
void stage_step_00FEB0() { hold_r(), hold_l(), free_y(), cycle_charge_return(); }
// 0x00F1D2: plays sound 21, goes on to step 84 and sets stage direction mode 128
void stage_step_00F1D2() { sound(21), next(84), auto_mode(128), cycle_charge_return(); }

} // namespace

M68K_ROUTINE(0x00E8D0, stage_step_00E8D0);
M68K_ROUTINE(0x00F840, stage_step_00E8D0);
M68K_ROUTINE(0x00EC14, stage_step_00EC14);
M68K_ROUTINE(0x00F218, stage_step_00EC14);
M68K_ROUTINE(0x00ED8C, stage_step_00ED8C);
M68K_ROUTINE(0x00F280, stage_step_00F280);
M68K_ROUTINE(0x01001A, stage_step_00F280);
M68K_ROUTINE(0x00FA76, stage_step_00FA76);
M68K_ROUTINE(0x00FD82, stage_step_00FD82);
M68K_ROUTINE(0x00FFF2, stage_step_00FFF2);
M68K_ROUTINE(0x00FD66, stage_step_00FD66);
M68K_ROUTINE(0x00EE64, stage_step_00EE64);
M68K_ROUTINE(0x00F326, stage_step_00EE64);
M68K_ROUTINE(0x00FEB0, stage_step_00FEB0);
M68K_ROUTINE(0x010006, stage_step_00FEB0);
M68K_ROUTINE(0x00F1D2, stage_step_00F1D2);
