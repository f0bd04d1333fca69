// The slips the other rules leave alone, each fault beside a row of its shape that is right
// (marked `// control`): decisions.
#include "game/routine.h"

using namespace rt;

// A step that charges its test and leaves the decision to its caller's branch.
bool bit_set(uint32_t a0) {
    uint8_t v = object_read8(a0, 0x32);
    charge(16); // btst #1,$32(a0)
    return (v & 0x02) != 0;
}
// A step that charges its own branch.
bool bit_taken(uint32_t a0) {
    charge(16); // btst #1,$32(a0)
    return bne_s((object_read8(a0, 0x32) & 0x02) != 0);
}

// A decision on a board value goes through a branch helper, unless it is the port's own.
void plain_decisions(uint32_t a0, uint32_t d0) {
    if (bit_set(a0)) charge(4); // addq.w #1,d0
    if (bit_taken(a0)) charge(4); // addq.w #1,d0 // control
    charge(4); // tst.w d0
    if (int16_t(d0) < 0) return;
    charge(4); // tst.w d0 // control
    if (bmi_s(rt::tst_w(d0))) return; // control
    if (object_read16(a0, 0x20) == 0) return;
    // The port's own guard `object_read16(a0, 0x20) == 0`: a slot of address 0 holds nothing.
    if (object_read16(a0, 0x20) == 0) return; // control
}

// An if/else with code after its join: one arm jumps over the other (bra.s) or returns.
void joins(uint32_t d0, bool up, uint32_t& d1) {
    if (beq_s(d0 == 0)) {
        charge(4); // addq.w #1,d1
    } else {
        charge(4); // subq.w #1,d1
    }
    charge(4); // move.w d1,d2
    if (beq_s(d0 == 0)) { // control
        charge(4); // addq.w #1,d1
        charge_bra();
    } else {
        charge(4); // subq.w #1,d1
    }
    charge(4); // move.w d1,d2
    if (beq_s(d0 == 0)) { // control
        charge(4); // addq.w #1,d1
        return cycle_charge_return();
    } else {
        charge(4); // subq.w #1,d1
    }
    charge(4); // move.w d1,d2
    if (beq_s(d0 == 0)) // control
        d1 = 1;
    else
        charge(4); // subq.w #1,d1
    charge(4); // move.w d1,d2
    if (up) { // control
        charge(4); // addq.w #1,d1
    } else {
        charge(4); // subq.w #1,d1
    }
    charge(4); // move.w d1,d2
    if (beq_s(d0 == 0)) { // control
        charge(4); // addq.w #1,d1
    } else {
        charge(4); // subq.w #1,d1
    }
    cycle_charge_return();
}

// A test's width is the width of the code's test beside it.
void test_widths(uint32_t a0, uint32_t d0, uint32_t d1) {
    charge(4); // tst.w d0
    if (beq_s(rt::tst_b(d0))) return;
    charge(4); // tst.b d0 // control
    if (beq_s(rt::tst_b(d0))) return; // control
    charge(14); // cmpi.l #$10,d1
    if (bcs_s(rt::cmp_w(d1, 0x10))) return;
    charge(8); // cmpi.w #$10,d1 // control
    if (bcs_s(rt::cmp_w(d1, 0x10))) return; // control
    charge(4); // tst.l d0
    if (bne_s(object_read16(a0, 0x20) != 0)) return;
    charge(4); // tst.w d0 // control
    if (bne_s(object_read16(a0, 0x20) != 0)) return; // control
    charge(8); // cmpi.w #$10,d1; bcs.s // control
    if (bcs_s(rt::lo_w(d1, 0x10))) return; // control
    charge(16); // cmpi.b #$10,$20(a0); bcs.s
    if (bcs_s(rt::lo_w(object_read8(a0, 0x20), 0x10))) return;
}

// A branch decides on the register tested.
void tested_registers(uint32_t d0, uint32_t d1, M68kRegs& r) {
    charge(4); // tst.w d1
    if (beq_s(d0 == 0)) return;
    charge(4); // tst.w d0 // control
    if (beq_s(d0 == 0)) return; // control
    charge(8); // cmpi.w #5,d2
    if (bcs_s(uint16_t(r.d[1]) < 5)) return;
    charge(8); // cmpi.w #5,d1 // control
    if (bcs_s(uint16_t(r.d[1]) < 5)) return; // control
    charge(4); // cmp.w d0,d2 // control
    if (bhi_s(d0 > 5)) return; // control
}

// The way out of a DBcc loop is a branch of its own.
void loop_exits(uint32_t a0, uint32_t count, bool stop) {
    do {
        charge(8); // move.w (a0)+,d0
        if (stop) break;
        if (beq_s(object_read16(a0, 0) == 0)) break; // control
        if (stop) return; // bra.s done
        if (stop) { charge_bra(); return; } // control
        if (stop) { charge(10); return; } // bra.s done // control
        // The port's own guard `a0 == 0`, no branch of the board's: no slot lives at 0.
        if (a0 == 0) return; // control
    } while (charge_dbcc(count)); // dbf d7
    for (;;) {
        charge(8); // move.w (a0)+,d0
        if (stop) return;
        if (!charge_dbcc(count)) break; // control
    }
    while (stop) { // control
        charge(8 + 10); // move.w (a0)+,d0; bra.s loop // control
        if (stop) break; // control
    }
}

// A bool handed to a branch helper is followed to the value it holds.
void bool_conditions(uint32_t a0, uint32_t d0, bool given) {
    bool none = object_read16(a0, 0x18) == 0;
    charge(12); // tst.w $18(a0)
    if (bne_s(none)) return;
    if (beq_s(none)) return; // control
    if (bne_s(!none)) return; // control
    bool low = d0 < 15;
    charge(8); // cmpi.w #15,d0
    if (bne_s(low)) return;
    if (bcs_s(low)) return; // control
    bool set = (d0 & 0x80) != 0;
    charge(10); // btst #7,d0
    if (beq_s(set)) return;
    if (beq_s(!set)) return; // control
    bool odd = d0 != 0 && (d0 & 1) != 0;
    if (beq_s(!odd)) return;
    if (bne_s(given)) return;
    given = (d0 & 1) != 0; // control
    if (bne_s(given)) return; // control
    bool out = d0 == 0;
    out = d0 != 0; // control
    if (bne_s(out)) return; // control
}

// An arm that ends in its rts leaves the join too.
void join_by_return(uint32_t d0, uint32_t& d1) {
    if (beq_s(d0 == 0)) { // control
        charge(4); // addq.w #1,d1
        cycle_charge_return();
    } else {
        charge(4); // subq.w #1,d1
    }
    charge(4); // move.w d1,d2
}

// Steps that charge their own instructions.
void step_a(uint32_t& d1) { charge(4); } // addq.w #1,d1
void step_b(uint32_t& d1) { charge(4); } // subq.w #1,d1

// An if/else that ends an arm of an enclosing if joins where that one does.
void nested_joins(uint32_t d0, uint32_t& d1) {
    if (bne_s(d1 != 0)) {
        if (beq_s(d0 == 0)) {
            charge(4); // addq.w #1,d1
        } else {
            charge(4); // subq.w #1,d1
        }
    }
    charge(4); // move.w d1,d2
    if (bne_s(d1 != 0)) {
        if (beq_s(d0 == 0)) { // control
            step_a(d1);
        } else {
            step_b(d1);
        }
    }
    charge(4); // move.w d1,d2
    charge_bsr_w();
    if (beq_s(d0 == 0)) { // control
        charge(4); // addq.w #1,d1
    } else {
        charge(4); // subq.w #1,d1
    }
    charge(4); // move.w d1,d2
}

// A flag that skips code after an if on a branch makes that if an if/else: the arm that sets it
// jumps over the skipped code (bra.s), unless it is the branch's taken side and charges nothing
// (the branch itself lands past), or the skipped code, laid first, jumps over the arm.
void flag_joins(uint32_t a0, uint32_t d0, uint32_t& d1) {
    bool tripled = false;
    if (!beq_s(d0 == 0)) {
        charge(4); // add.w d1,d1
        tripled = true;
    }
    if (!tripled) charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d2
    bool message = true;
    if (bit_taken(a0)) message = false;
    if (message) charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d2
    bool skip = false;
    if (!beq_s(d0 == 0)) {
        charge(4); // add.w d1,d1
        charge_bra();
        skip = true; // control
    }
    if (!skip) charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d2
    bool found = false;
    if (beq_s(d0 == 0)) found = true; // control
    if (!found) charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d2
    bool done = false;
    if (beq_s(d0 == 0)) {
        charge(4); // add.w d1,d1
        done = true; // control
    }
    if (!done) {
        charge(4); // addq.w #1,d1
        charge_bra();
    }
    charge(4); // move.w d1,d2
    bool last = false;
    if (!beq_s(d0 == 0)) {
        charge(4); // add.w d1,d1
        last = true; // control
    }
    if (!last) charge(4); // addq.w #1,d1
    cycle_charge_return();
}

// Each arm ends in its own branch where a comment says so and the code after the join decides
// on what each arm's branch gave; unsaid, the join is refused.
void said_twice(uint32_t d0, uint32_t& d1) {
    bool hit;
    // The board branches on the count in each arm, twice.
    if (beq_s(d0 == 0)) { // control
        charge(4); // addq.w #1,d1
        hit = bne_s(d1 != 0);
    } else {
        charge(4); // subq.w #1,d1
        hit = bmi_s(int16_t(d1) < 0);
    }
    if (hit) charge(4); // move.w d1,d2
}
void unsaid_twice(uint32_t d0, uint32_t& d1) {
    bool hit;
    if (beq_s(d0 == 0)) {
        charge(4); // addq.w #1,d1
        hit = bne_s(d1 != 0);
    } else {
        charge(4); // subq.w #1,d1
        hit = bmi_s(int16_t(d1) < 0);
    }
    if (hit) charge(4); // move.w d1,d2
}
// A join followed only by a step that is the return (each arm ends in its rts), beside one
// followed by a step that charges.
void done() { cycle_charge_return(); }
void join_then_done(uint32_t d0, uint32_t& d1) {
    if (beq_s(d0 == 0)) { // control
        charge(4); // addq.w #1,d1
    } else {
        charge(4); // subq.w #1,d1
    }
    done();
}
void join_then_step(uint32_t d0, uint32_t& d1) {
    if (beq_s(d0 == 0)) {
        charge(4); // addq.w #1,d1
    } else {
        charge(4); // subq.w #1,d1
    }
    step_a(d1);
}
