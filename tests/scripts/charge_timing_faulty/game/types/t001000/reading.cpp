// The rules that read what the code does: each fault beside the row it leaves alone.
#include "board/condition_codes.h"
#include "game/objects/field_steps.h"

using namespace rt;

// A DBcc helper is handed the condition its comment names.
void loop_conditions(uint32_t count, uint32_t d0, ZFlag z) {
    do {
    } while (charge_dbcc(count)); // dbne d0,loop
    do {
    } while (charge_dbcc(count, d0 != 0)); // dbne d0,loop // control
    do {
    } while (charge_dbeq(count, z)); // dbne d0,loop
    do {
    } while (charge_dbne(count, z)); // dbne d0,loop // control
    do {
    } while (charge_dbcc(count, d0 == 0)); // dbf d0,loop
    do {
    } while (charge_dbcc(count)); // dbf d0,loop // control
}

// An Scc helper's argument has its mnemonic's shape.
void scc_conditions(uint32_t d0, uint32_t d1, ZFlag z) {
    scc_d(d0 == d1); // sne d2
    scc_d(d0 != d1); // sne d2 // control
    scc_d(d0 < d1); // scs d2 // control
    scc_d(d0 != 0); // scs d2
    seq_d(z); // sne d2
    sne_d(z); // sne d2 // control
}

inline bool stepped(uint32_t d0) { return bne_s(d0 != 0); } // control

// A loop's back edge is a charged DBcc or Bcc.
void back_edges(uint32_t d0, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        charge(4); // addq.w #1,d0
    }
    for (uint32_t i = 0; i < count; ++i) { // control
        charge(4); // addq.w #1,d0
        if (!charge_dbcc(count)) break;
    }
    do {
        charge(4); // addq.w #1,d0
    } while (d0 < 8);
    do {
        charge(4 + 8); // addq.w #1,d0; cmpi.w #8,d0
    } while (bcs_s(d0 < 8)); // control
    while (d0 < 8) { // control
        charge(4 + 10); // addq.w #1,d0; bra.s loop
        ++d0;
    }
    do {
        charge(4); // addq.w #1,d0
    } while (stepped(d0)); // control
}

// A routine restores the registers it saved.
void saves_and_restores() {
    charge(8 + 8 * 3); // movem.l d0-d1/a0,-(sp)
    charge(12 + 8 * 3); // movem.l (sp)+,d0-d1/a0 // control
}
void restores_fewer() {
    charge(8 + 8 * 3); // movem.l d0-d1/a0,-(sp)
    charge(12 + 8 * 2); // movem.l (sp)+,d0-d1
}

// A branch compares with the constant of the test charged before it.
void branch_constants(uint32_t d0) {
    charge(8); // cmpi.b #8,d0
    if (bcc_s(rt::hs_b(d0, 9))) return;
    charge(8); // cmpi.b #8,d0
    if (bcc_s(rt::hs_b(d0, 8))) return; // control
    charge(8); // cmpi.w #$10C4,d0
    if (bls_s(d0 <= 0x10C3)) return;
    charge(8); // cmpi.w #$10C4,d0
    if (bls_s(d0 <= 0x10C4)) return; // control
    charge(8); // cmpi.b #-1,d0
    if (beq_s(uint8_t(d0) == 0xFF)) return; // control
    charge(4); // tst.w d0
    if (bne_s(d0 != 1)) return;
    charge(4); // tst.w d0
    if (bhi_s(rt::cmp_w(d0, 0))) return; // control
}

// A read that a field step charges is not charged again beside it.
void reads_charged_twice(uint32_t a0) {
    uint16_t v = get16(a0, 0x20);
    charge(12); // move.w $20(a0),d0
    uint16_t w = get16(a0, 0x22);
    charge(8); // cmpi.w #1,d0 // control
    if (bne_s(test_bits(a0, 0x26, 4))) return;
    charge(16); // btst #2,$26(a0)
    if (beq_s(test_bits(a0, 0x27, 4))) return;
    charge(12); // move.b $27(a0),d1 // control
    (void)v;
    (void)w;
}

// Each memory operand of a comment that names several, against the access at it.
void many_operands(uint32_t a0) {
    uint32_t x = object_read16(a0, 0x38);
    object_write32(a0, 0x28, object_read32(a0, 0x28) + x);
    charge(16 + 24); // move.l $38(a0),d0; add.l d0,$28(a0)
    uint32_t y = object_read32(a0, 0x38);
    object_write32(a0, 0x28, object_read32(a0, 0x28) + y);
    charge(16 + 24); // move.l $38(a0),d0; add.l d0,$28(a0) // control
}

// A register operand where the code reads memory, and another displacement of the same base.
void operands(uint32_t a0, uint32_t d0) {
    d0 = object_read8(a0, 0x20); charge(4); // tst.b d0
    d0 = object_read8(a0, 0x20); charge(12); // tst.b $20(a0) // control
    d0 = object_read16(a0, 0x24); charge(12); // tst.w $20(a0)
    d0 = object_read16(a0, 0x20); charge(12); // tst.w $20(a0) // control
}

// The 68000's AND and OR take no address register.
void logic_sources() {
    charge(4); // and.w a0,d0
    charge(4); // or.w a1,d1
    charge(4 + 4); // and.w d1,d0; or.w d1,d0 // control
}

// Typed condition codes take any helper: the type makes it read the flag of its mnemonic.
void typed_conditions(uint32_t a0, uint32_t d0, uint32_t d1, uint32_t z,
                      uint32_t count) { // control
    charge(4); // tst.w d0 // control
    if (beq_s(rt::tst_w(d0))) return; // control
    charge(4); // cmp.w d1,d0 // control
    if (bhi_s(rt::cmp_w(d0, d1))) return; // control
    charge(6); // btst d1,d0 // control
    if (bne_s(rt::btst_flag(d0 & (1u << d1)))) return; // control
    if (bne_s(rt::z_word(z))) return; // bne.s // control
    if (bne_s(test_bits(a0, 0x24, 1))) return; // control
    Flags f = rt::tst_w(d0); // control
    if (bmi_s(f)) return; // control
    auto zf = rt::z_word(z); // control
    if (beq_s(zf)) return; // control
    do { // control
    } while (charge_dbeq(count, zf)); // dbeq d0,loop // control
    charge(8); // cmpi.w #8,d0 // control
    if (bcc_s(rt::cmp_w(d0, 9))) return;
    charge(8); // cmpi.w #8,d0 // control
    if (bcc_s(rt::cmp_w(d0, 8))) return; // control
} // control

// Loops of the port that stand for instructions written out one after another, and a loop whose
// exit and back edge are a helper's in its body.
template <const Burst& b> void unrolled(uint32_t a0, uint32_t n) { // control
    for (uint32_t i = 0; i < 3; ++i) charge(4); // nop // control
    for (uint32_t k = 16; k > 0; k -= 4) charge(22); // move.l -(a0),-(a1) // control
    for (uint32_t i = 0; i < b.children; ++i) charge(8); // move.w #record,d0 // control
    // The n moves written out.
    for (uint32_t i = 0; i < n; ++i) charge(20); // move.l (a1)+,(a2)+ // control
    for (uint32_t i = 0; i < n; ++i) charge(20); // move.l (a1)+,(a2)+
    for (;;) { // control
        charge(4); // addq.w #1,d0 // control
        if (stepped(a0)) break; // control
    } // control
} // control

// A branch after btst tests the bit the btst names.
void bit_tests(uint32_t d0, uint32_t flags) { // control
    charge(10); // btst #3,d0 // control
    if (bne_s((d0 & 0x10) != 0)) return;
    charge(10); // btst #3,d0 // control
    if (bne_s((d0 & 0x08) != 0)) return; // control
    charge(16); // btst #11,$24(a0) // control
    if (beq_s(rt::btst_flag(flags & 0x08))) return; // control
} // control

// The charge line above a field step is beside it too.
void reads_charged_above(uint32_t a0) {
    charge(12); // move.w $2C(a0),d0
    uint16_t v = get16(a0, 0x2C);
    charge(12); // move.w $2E(a0),d1 // control
    uint16_t w = get16(a0, 0x30); // control
    (void)v;
    (void)w;
}

// A range-for walks a table of the port, and a loop that charges nothing runs no instruction of
// the board's: no back edge, beside a counted loop that charges.
void port_loops(uint32_t d0, uint32_t count) {
    const uint16_t steps[2] = {1, 2};
    for (uint16_t s : steps) { // control
        charge(4); // addq.w #1,d0
        d0 += s;
    }
    for (uint32_t i = 0; i < count; ++i) { // control
        d0 += i;
    }
    for (uint32_t i = 0; i < count; ++i) {
        charge(4); // addq.w #1,d0
    }
}
