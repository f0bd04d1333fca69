// The shapes a branch leaves in the code, each fault beside a row of its shape that is right
// (marked `// control`).
#include "game/routine.h"

using namespace rt;

constexpr uint32_t small_step = 8;
constexpr uint32_t speed = 5;

// An arm that names its bra in a comment charges it: the charge folds it in, or the helper.
void named_jumps(uint32_t d0, uint32_t& d1) {
    if (beq_s(d0 == 0)) {
        charge(4); // addq.w #1,d1; bra.s done
    } else {
        charge(4); // subq.w #1,d1
    }
    charge(4); // move.w d1,d2
    if (beq_s(d0 == 0)) { // control
        charge(4 + 10); // addq.w #1,d1; bra.s done
    } else {
        charge(4); // subq.w #1,d1
    }
    charge(4); // move.w d1,d2
}

// "Each arm" holds where the port decides once on what each arm's own branch gave.
void each_arm(uint32_t d0, uint32_t& d1) {
    bool up;
    // Each arm ends in its own branch: the port decides once after the join.
    if (beq_s(d0 == 0)) { // control
        charge(4); // addq.w #1,d1
        up = bne_s(d1 != 0);
    } else {
        charge(4); // subq.w #1,d1
        up = bmi_s(int16_t(d1) < 0);
    }
    if (up) return;
    charge(4); // move.w d1,d2
    // The tail is written out on each arm.
    if (beq_s(d0 == 0)) {
        charge(4); // addq.w #1,d1
    } else {
        charge(4); // subq.w #1,d1
    }
    charge(4); // move.w d1,d2
}

// An if/else that ends a DBcc loop's body: the arm laid out first takes a bra.s to the dbf.
void loop_joins(uint32_t d0, uint32_t d7, uint32_t& d1) {
    do {
        if (beq_s(d0 == 0)) {
            charge(4); // addq.w #1,d1
        } else {
            charge(4); // subq.w #1,d1
        }
    } while (charge_dbcc(d7));
    do {
        if (beq_s(d0 == 0)) { // control
            charge(4); // addq.w #1,d1
            charge_bra();
        } else {
            charge(4); // subq.w #1,d1
        }
    } while (charge_dbcc(d7));
    do {
        if (beq_s(d0 == 0)) { // control
            d1 = 0;
        } else {
            charge(4); // subq.w #1,d1
        }
    } while (charge_dbcc(d7));
    for (int i = 0; i < 4; ++i) {
        if (beq_s(d0 == 0)) { // control
            charge(4); // addq.w #1,d1
        } else {
            charge(4); // subq.w #1,d1
        }
    }
}

uint32_t first_list(uint32_t a0) {
    charge(8); // lea 4(a0),a1
    return a0 + 4;
}
uint32_t second_list(uint32_t a0) {
    charge(8); // lea 8(a0),a1
    return a0 + 8;
}
uint32_t first_list_then_bra(uint32_t a0) {
    charge(8); // lea 4(a0),a1
    charge_bra();
    return a0 + 4;
}

// Operands chosen by ?: after a branch: two sequences of the board, the first ends in a bra.
void ternary_joins(uint32_t a0, uint32_t d0, uint32_t& a1) {
    a1 = beq_s(d0 == 0) ? first_list(a0) : second_list(a0);
    a1 = beq_s(d0 == 0) ? first_list_then_bra(a0) : second_list(a0); // control
    a1 = beq_s(d0 == 0) ? 0x001000 : 0x002000;
    bool zero = beq_s(d0 == 0);
    a1 = zero ? first_list(a0) : second_list(a0);
    zero ? first_list(a0) : second_list(a0); // control
    a1 = zero ? 0x001000 : 0x002000; // control
}
// The port's result of a decision: the value it hands back.
uint32_t ternary_result(uint32_t d0, uint32_t a0) {
    return beq_s(d0 == 0) ? 0 : a0; // control
}

// A switch on a jump table's entry stands for the jmp that the entry is the target of.
void table_switch(uint32_t d0) {
    uint16_t entry = rt::data16(0x001240 + d0);
    charge(14); // move.w 6(pc,d0.w),d0
    switch (entry) {
    case 0: return;
    }
}
void table_switch_jumped(uint32_t d0) {
    uint16_t entry = rt::data16(0x001240 + d0);
    charge(14); // move.w 6(pc,d0.w),d0
    rt::charge_jmp_pc_index(); // jmp 2(pc,d0.w)
    switch (entry) { // control
    case 0: return;
    }
}
void routine_switch(uint32_t d0) {
    uint32_t routine = read32(0x001300 + 4 * d0);
    switch (routine) {
    case 0x001400: return;
    }
}
void state_switch(uint32_t d0) {
    switch (d0) { // control
    case 0: return;
    }
}

// A MOVEM restore takes its save's size and registers.
void movem_sizes() {
    charge(8 + 8 * 2); // movem.l d0-d1,-(sp)
    charge(12 + 4 * 2); // movem.w (sp)+,d0-d1
}
void movem_kept() {
    charge(8 + 8 * 2); // movem.l d0-d1,-(sp)
    charge(12 + 8 * 2); // movem.l (sp)+,d0-d1 // control
}
void movem_split_save() {
    charge(8 + 8 * 2); // movem.l d0-d1,-(sp)
}
void movem_split_restore() {
    charge(12 + 8 * 3); // movem.l (sp)+,d0-d2
}
void movem_split_kept() {
    charge(12 + 8 * 2); // movem.l (sp)+,d0-d1 // control
}

// The test comes before its branch, on both paths, not inside one arm.
void arm_tests(uint32_t d0, uint32_t& d1) {
    if (beq_s(d0 == 0)) {
        charge(4); // tst.w d0
        d1 = 1;
    }
}
void arm_tests_kept(uint32_t d0, uint32_t& d1) {
    charge(4); // tst.w d0 // control
    if (beq_s(d0 == 0)) {
        charge(4); // tst.w d1 // control
        if (bne_s(d1 != 0)) return;
        charge(4); // tst.w d0 // control
        if (bmi_s(int16_t(d0) < 0)) return;
    }
}

void arm_memory_tests(uint32_t a0) {
    if (beq_s(object_read16(a0, 0x20) == 0)) {
        charge(12); // tst.w $20(a0)
        object_write16(a0, 0x22, 0);
    }
    charge(12); // tst.w $20(a0) // control
    if (beq_s(object_read16(a0, 0x20) == 0)) {
        charge(12); // tst.w $24(a0) // control
        if (bne_s(object_read16(a0, 0x24) != 0)) return;
    }
}

uint16_t get16(uint32_t a0, uint32_t field) {
    charge(12); // move.w field(a0),d0
    return object_read16(a0, field);
}

// A field step's read in a branch is charged by the step, not again by a test beside it.
void field_tests(uint32_t a0) {
    charge(12); // tst.w $20(a0)
    if (beq_s(get16(a0, 0x20) == 0)) return;
    charge(12); // tst.w $20(a0) // control
    if (beq_s(object_read16(a0, 0x20) == 0)) return;
}

// A byte's immediate moved to a data register as a long is moveq; move.w keeps the high word.
void immediates(M68kRegs& r, Imm8 speed) {
    r.d[0] = 5;
    charge(12); // move.l #5,d0
    r.d[0] = 0x1000;
    charge(12); // move.l #$1000,d0 // control
    r.d[0] = small_step;
    charge(12); // move.l #small_step,d0
    r.d[1] = 5; charge(4); // moveq #5,d1 // control
    r.d[2] = rt::set_low_word(r.d[2], 7); charge(8); // move.w #7,d2 // control
    r.d[3] = 7; charge(8); // move.w #7,d3
    r.d[4] = rt::set_low_word(r.d[4], 7); charge(4); // moveq #7,d4
    if (!speed.moveq) charge(12); // move.l #speed,d1 // control
    r.d[5] = rt::set_low_word(r.d[5], 9);
    charge(4); // moveq #9,d5
    r.d[6] = 9;
    charge(4); // moveq #9,d6 // control
}

// A bra charged at the end of an arm jumps over the other arm.
void idle_bras(uint32_t d0, uint32_t& d1, bool& seen) {
    if (beq_s(d0 == 0)) {
        seen = true;
    } else {
        charge(4); // subq.w #1,d1
        charge_bra();
    }
    charge(4); // move.w d1,d2
    if (beq_s(d0 == 0)) {
        charge(4 + 4); // addq.w #1,d1; addq.w #1,d2
        charge_bra();
    } else {
        d1 = 0;
        charge(4); // clr.w d1
        charge_bra();
    }
    charge(4); // move.w d1,d2
    if (beq_s(d0 == 0)) {
        charge(4); // addq.w #1,d1
    } else {
        charge(4); // subq.w #1,d1
        charge_bra();
    } // control
    charge(4); // move.w d1,d2
}

// A bool that its own function gives no branch's result: a choice of the port's.
void ternary_elsewhere(uint32_t a0, bool zero, uint32_t& a1) {
    a1 = zero ? first_list(a0) : second_list(a0); // control
}

// A branch after subq reads the result's flags: a decision on the value before goes through the
// borrow (bcc, bcs), or compares the value before as the result does.
void counts_before(uint32_t a0, uint16_t at) {
    uint8_t t = object_read8(a0, 0x30);
    object_write8(a0, 0x30, uint8_t(t - 1));
    charge(16); // subq.b #1,$30(a0)
    if (bne_s(t != 0)) return;
    uint16_t w = object_read16(a0, 0x32);
    object_write16(a0, 0x32, uint16_t(w - 1));
    charge(16); // subq.w #1,$32(a0)
    if (bmi_s(rt::tst_w(w))) return;
    uint32_t left = at - 1u;
    charge(4 + 4); // move.w d0,d4; subq.w #1,d4
    if (beq_s(at == 0)) return;
    object_write8(a0, 0x30, uint8_t(t - 1));
    charge(16); // subq.b #1,$30(a0)
    if (bcc_s(rt::hs_b(t, 1))) return; // control
    object_write16(a0, 0x32, uint16_t(w - 1));
    charge(16); // subq.w #1,$32(a0)
    if (bne_s(w != 1)) return; // control
    charge(4 + 4); // move.w d0,d4; subq.w #1,d4
    if (bpl_s(rt::cmp_w(at, 1))) return; // control
    uint16_t v = uint16_t(object_read16(a0, 0x34) - 1);
    object_write16(a0, 0x34, v);
    charge(16); // subq.w #1,$34(a0)
    if (bne_s(v != 0)) return; // control
    left = uint16_t(left + 1);
    charge(4); // addq.w #1,d4
    if (beq_s(left == 0)) return; // control
}

// One value chosen both ways is one load: no path of its own.
void one_value(uint32_t d0, uint32_t& a1) {
    a1 = beq_s(d0 == 0) ? 0x001000 : 0x001000; // control
    a1 = beq_s(d0 == 0) ? 0x001000 : 0x002000;
}

// A moveq of a comment where another instruction of it writes the register too: the statement
// may be that one's.
void two_writes(M68kRegs& r) {
    r.d[0] = rt::set_low_word(r.d[0], 6);
    charge(4 + 4); // moveq #5,d0; addq.w #1,d0 // control
    r.d[1] = rt::set_low_word(r.d[1], 9);
    charge(4); // moveq #9,d1
}

// A bra that ends an arm jumps past an enclosing if's other arm, or back to a loop's head.
void outer_bras(uint32_t d0, uint32_t d3, uint32_t& d1) {
    if (bne_s(d3 != 0)) {
        if (beq_s(d0 == 0)) {
            d1 = 0;
        } else {
            charge(4); // subq.w #1,d1
            charge_bra();
        } // control
    } else {
        charge(4); // addq.w #1,d1
    }
    charge(4); // move.w d1,d2
    if (beq_s(d0 == 0)) {
        d1 = 0;
    } else {
        charge(4); // subq.w #1,d1
        charge_bra();
    }
    charge(4); // move.w d1,d2
}
