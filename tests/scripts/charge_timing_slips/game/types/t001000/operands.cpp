// The slips the other rules leave alone, each fault beside a row of its shape that is right
// (marked `// control`): operands.
#include "game/routine.h"

using namespace rt;

namespace {
constexpr uint32_t low_flag = 0xFF0100;  // work RAM a .w operand cannot reach
constexpr uint32_t high_flag = 0xFF8100; // work RAM a .w operand reaches
constexpr uint32_t far_table = 0x012000;
constexpr uint32_t near_table = 0x001300;
constexpr uint32_t mid_table = 0x002200; // 4 KB from 0x001200: in a d16's reach, not a d8's
} // namespace

// 0x001200: .w and (pc) operands at the constants of a source file.
void reaches(uint32_t& d0) {
    d0 = ram_read16(low_flag);
    charge(12); // tst.w low_flag.w
    d0 = ram_read16(high_flag); // control
    charge(12); // tst.w high_flag.w // control
    charge(8); // lea far_table(pc),a1
    charge(8); // lea near_table(pc),a1 // control
    charge(14); // move.w far_table(pc,d0.w),d0
    charge(14); // move.w near_table+2(pc,d0.w),d0 // control
    charge(14); // move.w mid_table(pc,d0.w),d0
    charge(8); // lea mid_table(pc),a1 // control
}

// A call's helper charges the form its comment names and the code makes.
void calls(M68kRegs& r, uint32_t routine) {
    charge_jsr_abs_l(); // jsr (a2)
    charge_jsr_ind(); // jsr (a2) // control
    charge_bsr_w(); // jsr step_routine
    charge_jsr_abs_l(); // jsr step_routine // control
    charge_bsr_s(); // bsr.w step_routine
    charge_bsr_w(); // bsr.w step_routine // control
    charge_jsr_abs_l();
    m68k_call_known(call_set, routine, r);
    charge_jsr_ind(); // control
    m68k_call_known(call_set, routine, r); // control
}

// st stores all ones, sf zero.
void set_and_clear(uint32_t a0, uint32_t& d4, bool& shown) {
    object_write8(a0, 0x32, 0);
    charge(16); // st $32(a0)
    object_write8(a0, 0x32, 0xFF); // control
    charge(16); // st $32(a0) // control
    shown = true;
    charge(4); // sf d4
    shown = false; // control
    charge(4); // sf d4 // control
    d4 = set_low_byte(d4, 0xFF);
    charge(4); // sf d4
}

// A shift by an immediate count is the code's shift.
void shifts(uint32_t& d0, uint32_t& d1) {
    d1 = d1 << 3;
    charge(14); // lsl.w #4,d1
    d1 = d1 << 4; // control
    charge(14); // lsl.w #4,d1 // control
    d0 = d0 >> 8;
    charge(6 + 2 * 8); // lsr.w #8,d0 // control
    d0 = (d0 & 0xE0) >> 5; // control
    charge(8 + 10); // andi.b #$E0,d0; lsr.b #2,d0 // control
    d0 = d0 >> 1;
    charge(6 + 2 * 8); // asr.w #8,d0
}

namespace {
constexpr uint32_t counts = 0xFF0200;
constexpr uint32_t pc_table = 0x001240;
} // namespace

// An indexed operand is read at an index.
void indexes(uint32_t d1, uint32_t& d2) {
    d2 = ram_read8(counts);
    charge(12 + 14); // lea counts,a1; move.b (a1,d1.w),d2
    d2 = ram_read8(counts + d1); // control
    charge(12 + 14); // lea counts,a1; move.b (a1,d1.w),d2 // control
    d2 = ram_read8(counts + 4);
    charge(14); // move.b 4(a1,d1.w),d2
    d2 = ram_read8(counts); // control
    charge(16); // move.b counts,d2 // control
    d2 = data16(pc_table);
    charge(14); // move.w pc_table(pc,d1.w),d2
    d2 = data16(pc_table + d1); // control
    charge(14); // move.w pc_table(pc,d1.w),d2 // control
}

// A shift by another count than the code's, beside a rotation written with both shifts.
void rotations(uint32_t d1) {
    d1 = ((d1 << 4) | (d1 >> 12)) & 0xFFFF;
    charge(14); // rol.w #4,d1 // control
    d1 = d1 << 3;
    charge(14); // lsl.w #4,d1
}
