// The spellings of a decision held in a variable, each beside a row of its shape that is right
// (its line ends in `// control`): a flag of any integer width, one tested beside another operand
// of its condition, one declared in brackets or with another, a goto that ends an arm, a flag set
// afresh at the top of a loop, one a step that branches gives, a ?: statement on it, a struct
// member and an array element, and a decision whose taken side goes on to a later one.
#include "game/routine.h"

using namespace rt;

// A step that charges its own branch and returns what it decided: true where d0 is 0 (the
// bne.s taken gives false).
bool zero_step(uint32_t d0) {
    charge(4); // tst.w d0
    return !bne_s(d0 != 0);
}

// A long, an unsigned char and a std::uint64_t.
void held_long(uint32_t d0, uint32_t& d1) {
    long hit = 0;
    if (!beq_s(d0 == 0)) {
        charge(4); // add.w d1,d1
        hit = 1;
    }
    if (!hit) charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d2
}
void held_unsigned_char(uint32_t d0, uint32_t& d1) {
    unsigned char hit = 0;
    if (!beq_s(d0 == 0)) {
        charge(4); // add.w d1,d1
        hit = 1;
    }
    if (!hit) charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d2
}
void held_uint64(uint32_t d0, uint32_t& d1) {
    std::uint64_t hit = 0;
    if (!beq_s(d0 == 0)) { // control
        charge(4); // add.w d1,d1
        charge_bra();
        hit = 1;
    }
    if (!hit) charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d2
}

// The flag beside another operand of its condition.
void held_joined(uint32_t d0, uint32_t& d1) {
    bool hit = false;
    if (!beq_s(d0 == 0)) {
        charge(4); // add.w d1,d1
        hit = true;
    }
    if (!hit && d1 != 0xFFFF) charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d2
}
void held_joined_bra(uint32_t d0, uint32_t& d1) {
    bool hit = false;
    if (!beq_s(d0 == 0)) { // control
        charge(4); // add.w d1,d1
        charge_bra();
        hit = true;
    }
    if (!hit && d1 != 0xFFFF) charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d2
}

// Declared in brackets, and as the second declarator of its declaration.
void held_bracketed(uint32_t d0, uint32_t& d1) {
    bool hit(false);
    if (!beq_s(d0 == 0)) {
        charge(4); // add.w d1,d1
        hit = true;
    }
    if (!hit) charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d2
}
void held_second_declarator(uint32_t d0, uint32_t& d1) {
    bool seen = false, hit = false;
    if (!beq_s(d0 == 0)) {
        charge(4); // add.w d1,d1
        hit = true;
    }
    if (!hit) charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d2
}
void held_second_declarator_bra(uint32_t d0, uint32_t& d1) {
    bool seen = false, hit(false);
    if (!beq_s(d0 == 0)) { // control
        charge(4); // add.w d1,d1
        charge_bra();
        hit = true;
    }
    if (!hit) charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d2
}

// A goto at the end of an arm is the port's jump: the board's is the bra, charged.
void held_goto(uint32_t d0, uint32_t& d1) {
    bool hit = false;
    if (!beq_s(d0 == 0)) {
        charge(4); // add.w d1,d1
        hit = true;
        goto join;
    }
    if (!hit) charge(4); // addq.w #1,d1
join:
    charge(4); // move.w d1,d2
}
void held_goto_bra(uint32_t d0, uint32_t& d1) {
    bool hit = false;
    if (!beq_s(d0 == 0)) { // control
        charge(4); // add.w d1,d1
        hit = true;
        charge_bra();
        goto join;
    }
    if (!hit) charge(4); // addq.w #1,d1
join:
    charge(4); // move.w d1,d2
}

// Set afresh at the top of each round of a loop.
void held_loop_reset(uint32_t d0, uint32_t& d1) {
    bool hit;
    for (uint32_t n = 0; n < 3; ++n) {
        hit = false;
        if (!beq_s((d0 & (1u << n)) == 0)) {
            charge(4); // add.w d1,d1
            hit = true;
        }
        if (!hit) charge(4); // addq.w #1,d1
        charge(4); // move.w d1,d2
    }
}
void held_loop_reset_bra(uint32_t d0, uint32_t& d1) {
    bool hit;
    for (uint32_t n = 0; n < 3; ++n) {
        hit = false;
        if (!beq_s((d0 & (1u << n)) == 0)) { // control
            charge(4); // add.w d1,d1
            charge_bra();
            hit = true;
        }
        if (!hit) charge(4); // addq.w #1,d1
        charge(4); // move.w d1,d2
    }
}

// Given by a step that branches, after a branch helper's value.
void held_from_step(uint32_t d0, uint32_t d2, uint32_t& d1) {
    bool hit = !beq_s(d2 == 0);
    if (hit) hit = zero_step(d0);
    if (hit) charge(4); // addq.w #1,d1
    else charge(4); // subq.w #1,d1
    charge(4); // move.w d1,d2
}
void held_from_step_taken(uint32_t d0, uint32_t& d1) {
    bool hit = zero_step(d0); // control
    if (hit) charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d2
}

// A ?: statement on the flag: its two values are its two paths.
void held_choice_statement(uint32_t d0, uint32_t& d1) {
    bool hit = !beq_s(d0 == 0);
    hit ? zero_step(d1) : zero_step(d0);
    charge(4); // move.w d1,d2
}
void held_choice_statement_bra(uint32_t d0, uint32_t& d1) {
    bool hit = !beq_s(d0 == 0); // control
    hit ? (charge_bra(), zero_step(d1)) : zero_step(d0);
    charge(4); // move.w d1,d2
}

// A struct member and an array element.
struct Seen {
    bool hit;
};
void held_member(uint32_t d0, uint32_t& d1, Seen& s) {
    s.hit = false;
    if (!beq_s(d0 == 0)) {
        charge(4); // add.w d1,d1
        s.hit = true;
    }
    if (!s.hit) charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d2
}
void held_element(uint32_t d0, uint32_t& d1, bool* hits) {
    hits[0] = false;
    if (!beq_s(d0 == 0)) {
        charge(4); // add.w d1,d1
        hits[0] = true;
    }
    if (!hits[0]) charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d2
}
void held_element_bra(uint32_t d0, uint32_t& d1, bool* hits) {
    hits[0] = false;
    if (!beq_s(d0 == 0)) { // control
        charge(4); // add.w d1,d1
        charge_bra();
        hits[0] = true;
    }
    if (!hits[0]) charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d2
}

// The taken side of the first decision goes on to the second: the fall-through goes round it to
// the code of the other side, with a bra.s; the same in one condition (`!beq_s(t) || step`).
void held_round(uint32_t d0, uint32_t d2, uint32_t& d1) {
    bool stop = !beq_s(d0 == 0);
    if (!stop) stop = zero_step(d2);
    if (stop) charge(4); // addq.w #1,d1
    cycle_charge_return();
}
void held_round_bra(uint32_t d0, uint32_t d2, uint32_t& d1) {
    bool stop = !beq_s(d0 == 0); // control
    if (stop) charge_bra(); // bra.s past the second test
    if (!stop) stop = zero_step(d2);
    if (stop) charge(4); // addq.w #1,d1
    cycle_charge_return();
}
void held_round_joined(uint32_t d0, uint32_t d2, uint32_t& d1) {
    bool stop = !beq_s(d0 == 0) || zero_step(d2);
    if (stop) charge(4); // addq.w #1,d1
    cycle_charge_return();
}
void held_round_joined_taken(uint32_t d0, uint32_t d2, uint32_t& d1) {
    bool stop = bne_s(d0 != 0) || zero_step(d2); // control
    if (stop) charge(4); // addq.w #1,d1
    cycle_charge_return();
}

// The flag beside another operand of an `||`: the arm runs wherever the flag is set.
void held_either(uint32_t d0, uint32_t& d1) {
    bool hit = false;
    if (!beq_s(d0 == 0)) {
        charge(4); // add.w d1,d1
        hit = true;
    }
    if (hit || d1 == 0xFFFF) charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d2
}
void held_either_bra(uint32_t d0, uint32_t& d1) {
    bool hit = false;
    if (!beq_s(d0 == 0)) { // control
        charge(4); // add.w d1,d1
        charge_bra();
        hit = true;
    }
    if (hit || d1 == 0xFFFF) charge(4); // addq.w #1,d1
    charge(4); // move.w d1,d2
}
