// A decision held in a variable, in each spelling, beside a row of its shape that is right (its
// line ends in `// control`): every later test of the variable in its function is the join of
// the decision's two paths, and with code after that join one path charges the bra.s that jumps
// over the other, or leaves, or is the taken side of the branch and charges nothing.
#include "game/routine.h"

using namespace rt;

// Steps that charge their own instructions.
void step_a(uint32_t& d1) { charge(4); } // addq.w #1,d1
void step_b(uint32_t& d1) { charge(4); } // subq.w #1,d1

// An if/else on the flag.
void held_if_else(uint32_t d0, uint32_t& d1) {
    bool first = !beq_s(d0 == 0);
    if (first) charge(4); // addq.w #1,d1
    else charge(4); // subq.w #1,d1
    charge(4); // move.w d1,d2
}
void held_if_else_bra(uint32_t d0, uint32_t& d1) {
    bool first = !beq_s(d0 == 0); // control
    if (first) {
        charge(4); // addq.w #1,d1
        charge_bra();
    } else {
        charge(4); // subq.w #1,d1
    }
    charge(4); // move.w d1,d2
}

// `flag == false`.
void held_equal_false(uint32_t d0, uint32_t& d1) {
    bool done = false;
    if (beq_s(d0 == 0)) {
        charge(4); // add.w d1,d1
        done = true;
    }
    if (done == false) charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d2
}
void held_equal_false_bra(uint32_t d0, uint32_t& d1) {
    bool done = false;
    if (beq_s(d0 == 0)) { // control
        charge(4); // add.w d1,d1
        charge_bra();
        done = true;
    }
    if (done == false) charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d2
}

// An empty first arm: `if (flag) {} else ...`.
void held_empty_arm(uint32_t d0, uint32_t& d1) {
    bool found = false;
    if (!beq_s(d0 == 0)) found = true;
    if (found) {
    } else {
        charge(4); // addq.w #1,d1
    }
    charge(4); // move.w d1,d2
}
void held_empty_arm_taken(uint32_t d0, uint32_t& d1) {
    bool found = false;
    if (beq_s(d0 == 0)) found = true; // control
    if (found) {
    } else {
        charge(4); // addq.w #1,d1
    }
    charge(4); // move.w d1,d2
}

// An int set to 0 and 1.
void held_int(uint32_t d0, uint32_t& d1) {
    int hit = 0;
    if (!beq_s(d0 == 0)) {
        charge(4); // add.w d1,d1
        hit = 1;
    }
    if (!hit) charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d2
}
void held_int_bra(uint32_t d0, uint32_t& d1) {
    int hit = 0;
    if (!beq_s(d0 == 0)) { // control
        charge(4); // add.w d1,d1
        charge_bra();
        hit = 1;
    }
    if (!hit) charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d2
}

// A bool declared with braces.
void held_braced(uint32_t d0, uint32_t& d1) {
    bool hit{false};
    if (!beq_s(d0 == 0)) {
        charge(4); // add.w d1,d1
        hit = true;
    }
    if (!hit) charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d2
}
void held_braced_bra(uint32_t d0, uint32_t& d1) {
    bool hit{false};
    if (!beq_s(d0 == 0)) { // control
        charge(4); // add.w d1,d1
        charge_bra();
        hit = true;
    }
    if (!hit) charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d2
}

// A ?: on the flag past code both paths charge: the decision is read again after its join.
void held_choice(uint32_t d0, uint32_t& d1) {
    bool more = !beq_s(d0 == 0);
    if (more) charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d2
    d1 = more ? 1 : 2;
    charge(4); // move.w d1,d3
}
void held_choice_at_join(uint32_t d0, uint32_t& d1) {
    bool more = !beq_s(d0 == 0); // control
    if (more) charge(4); // addq.w #1,d1
    d1 = more ? 1 : 2;
    charge(4); // move.w d1,d3
}

// A switch on the flag.
void held_switch(uint32_t d0, uint32_t& d1) {
    bool odd = !beq_s(d0 == 0);
    switch (odd) {
    case true:
        charge(4); // addq.w #1,d1
        break;
    case false:
        charge(4); // subq.w #1,d1
        break;
    }
    charge(4); // move.w d1,d2
}
void held_switch_bra(uint32_t d0, uint32_t& d1) {
    bool odd = !beq_s(d0 == 0); // control
    switch (odd) {
    case true:
        charge(4); // addq.w #1,d1
        charge_bra();
        break;
    default:
        charge(4); // subq.w #1,d1
        break;
    }
    charge(4); // move.w d1,d2
}

// `|=`: the value set on one side of the branch.
void held_or(uint32_t d0, uint32_t& d1) {
    bool hit = false;
    if (!beq_s(d0 == 0)) {
        charge(4); // add.w d1,d1
        hit |= true;
    }
    if (!hit) charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d3
}
void held_or_bra(uint32_t d0, uint32_t& d1) {
    bool hit = false;
    if (!beq_s(d0 == 0)) { // control
        charge(4); // add.w d1,d1
        charge_bra();
        hit |= true;
    }
    if (!hit) charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d3
}

// A flag set after a continue, on the side of the branch that does not leave.
void held_after_continue(uint32_t d0, uint32_t& d1) {
    bool seen = false;
    for (uint32_t n = 0; n < 3; ++n) {
        charge(10); // btst #n,d0
        if (beq_s((d0 & (1u << n)) == 0)) continue;
        seen = true;
    }
    if (seen) charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d2
}
void held_after_continue_bra(uint32_t d0, uint32_t& d1) {
    bool seen = false;
    for (uint32_t n = 0; n < 3; ++n) {
        charge(10); // btst #n,d0
        if (beq_s((d0 & (1u << n)) == 0)) continue; // control
        seen = true;
    }
    if (seen) {
        charge(4); // addq.w #1,d1
        charge_bra();
    }
    charge(4); // move.w d1,d2
}

// A flag set in the else arm.
void held_else(uint32_t d0, uint32_t& d1) {
    bool plain = true;
    if (beq_s(d0 == 0)) charge(4); // addq.w #1,d1
    else plain = false;
    if (plain) charge(4); // subq.w #1,d1
    charge(4); // move.w d1,d2
}
void held_else_bra(uint32_t d0, uint32_t& d1) {
    bool plain = true;
    if (beq_s(d0 == 0)) { // control
        charge(4); // addq.w #1,d1
    } else {
        plain = false;
        charge_bra();
    }
    if (plain) charge(4); // subq.w #1,d1
    charge(4); // move.w d1,d2
}

// A skipped body that only calls steps that charge (the seeker's move step's shape).
void held_steps(uint32_t d0, uint32_t& d1) {
    bool tripled = false;
    if (!beq_s(d0 == 0)) {
        charge(4); // add.w d1,d1
        tripled = true;
    }
    if (!tripled) {
        step_a(d1);
        step_b(d1);
    }
    charge(4); // move.w d1,d2
}
void held_steps_bra(uint32_t d0, uint32_t& d1) {
    bool tripled = false;
    if (!beq_s(d0 == 0)) { // control
        charge(4); // add.w d1,d1
        charge_bra();
        tripled = true;
    }
    if (!tripled) {
        step_a(d1);
        step_b(d1);
    }
    charge(4); // move.w d1,d2
}

// The declaration is the function's own: a parameter of the name in another function is no
// held decision of the first one's.
void held_declared(uint32_t d0, uint32_t& d1) {
    bool gone = true;
    if (!beq_s(d0 == 0)) {
        charge(4); // add.w d1,d1
        gone = false;
    }
    if (gone) charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d2
}
void held_parameter(uint32_t d0, uint32_t& d1, bool gone) {
    if (!beq_s(d0 == 0)) { // control
        charge(4); // add.w d1,d1
        gone = false; // control
    }
    if (gone) charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d2
}

// Two bras on one path: the board jumps once.
void held_two_bras(uint32_t d0, uint32_t& d1) {
    bool far = false;
    if (!beq_s(d0 == 0)) {
        charge(4); // add.w d1,d1
        charge_bra();
        far = true;
    }
    if (far) charge_bra();
    else charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d2
}
void held_one_bra(uint32_t d0, uint32_t& d1) {
    bool far = false;
    if (!beq_s(d0 == 0)) { // control
        charge(4); // add.w d1,d1
        far = true;
    }
    if (far) charge_bra();
    else charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d2
}

// A literal handed back after the join is the routine going on there; a bare return is each
// path's own rts.
bool held_literal(uint32_t d0, uint32_t& d1) {
    bool snap = !beq_s(d0 == 0);
    if (snap) charge(4); // addq.w #1,d1
    else charge(4); // subq.w #1,d1
    return true;
}
void held_return(uint32_t d0, uint32_t& d1) {
    bool snap = !beq_s(d0 == 0); // control
    if (snap) charge(4); // addq.w #1,d1
    else charge(4); // subq.w #1,d1
    return;
}

// The taken side lands at the join: of every decision (each gives the skip on its taken side),
// or of the last one, every if around it left on the same side.
void held_every_taken(uint32_t d0, uint32_t d2, uint32_t& d1) {
    bool shift = !beq_s(d0 == 0); // control
    if (shift) {
        charge(4); // tst.w d2
        shift = !bne_s(d2 != 0);
    }
    if (shift) charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d3
}
void held_last_taken(uint32_t d0, uint32_t d2, uint32_t& d1) {
    bool burst = bmi_s(int16_t(d0) < 0); // control
    if (!burst) {
        charge(4); // tst.w d2
        burst = !beq_s(d2 == 0);
    }
    if (burst) charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d3
}
// The last decision's taken side lands at the join, but the first one's fall-through goes round
// it: that path jumps.
void held_around(uint32_t d0, uint32_t d2, uint32_t& d1) {
    bool more = beq_s(d0 == 0);
    if (more) {
        charge(4); // tst.w d2
        more = !bne_s(d2 != 0);
    }
    if (more) charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d3
}
// A decision inside the arm of a branch on its taken side: the fall-through round that arm keeps
// the first value and jumps, beside the arm on the branch's other side.
void held_around_branch(uint32_t d0, uint32_t d2, uint32_t& d1) {
    bool more = false;
    if (beq_s(d0 == 0)) {
        charge(4); // tst.w d2
        more = !bne_s(d2 != 0);
    }
    if (more) charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d3
}
void held_inside_branch(uint32_t d0, uint32_t d2, uint32_t& d1) {
    bool more = false;
    if (!beq_s(d0 == 0)) { // control
        charge(4); // tst.w d2
        more = !bne_s(d2 != 0); // control
    }
    if (more) charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d3
}

// Two bras one after the other on one path, beside a jmp into a table of bra.w and its bra.
void two_bras_in_a_row(uint32_t d0, uint32_t& d1) {
    charge(4); // addq.w #1,d1
    charge_bra();
    charge_bra();
}
void jmp_into_bras(uint32_t d0) {
    rt::charge_jmp_pc_index(); // jmp 2(pc,d0.w)
    charge_bra(); // control
}

// Two bras on one path where the second sits on the code both paths share: the path that jumps
// in its arm charges the shared one too.
void held_shared_bra(uint32_t d0, uint32_t& d1) {
    bool far = false;
    if (!beq_s(d0 == 0)) {
        charge(4); // add.w d1,d1
        charge_bra();
        far = true;
    }
    charge(4); // move.w d1,d2
    charge_bra();
    if (far) charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d3
}
void held_shared_bra_alone(uint32_t d0, uint32_t& d1) {
    bool far = false;
    if (!beq_s(d0 == 0)) { // control
        charge(4); // add.w d1,d1
        far = true;
    }
    charge(4); // move.w d1,d2
    charge_bra(); // control
    if (far) charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d3
}
