// A small tree of charges, right and wrong, for the timing check's own test.
#include "game/routine.h"

using namespace rt;

void right_steps(uint32_t a0) {
    charge(16); // cmpi.w #$10,$20(a0) // control
    charge(12 + 16); // move.b $11(a0),d0; btst #3,$24(a0) // control
    charge(4 + 10); // add.w d1,d5; bra.s next // control
    charge(18 + 16); // movea.l 0(a0,d0.w),a0; jsr (a0) // control
    charge(6 + 2 * 8); // lsr.w #8,d0 // control
    charge(32); // add.b offset+1,d1 (twice) // control
    // move.w $12(a0),d6; move.w d6,d7;
    // or.w d6,d7
    charge(12 + 4 + 4); // control
    charge(2 * (16 + 24)); // move.l $38(a0),d0; add.l d0,$28(a0) // control
    charge(14 + 14 + 16); // andi.l #$FF,d0; cmpi.l #$100,d1; addi.l #1,d0 // control
    charge(6 + 4); charge_dbcc(a0); // st d0; sf d1; dbra d0,loop // control
    (void)a0;
}

void wrong_steps(uint32_t a0) {
    charge(12); // cmpi.w #$10,$20(a0)
    charge(32); // move.l $38(a0),8(a0)
    charge(16 + 20); // bclr #0,$24(a0); btst #n,$10(a0)
    charge(22); // ror.w #8,d0; sbcd d1,d0; ror.w #8,d0
    charge(4); // lsl.w #4,d1
    charge(2 * (16 + 28)); // move.l $38(a0),d0; add.l d0,$28(a0)
    (void)a0;
}

// A wrong charge for each irregular row of the published tables.
void irregular_steps(uint32_t a0) {
    charge(16 + 16); // andi.l #$FF,d0; cmpi.l #$100,d1
    charge(14 + 14 + 14 + 14); // addi.l #1,d0; subi.l #1,d0; ori.l #1,d0; eori.l #1,d0
    charge(8 + 8 + 8 + 8); // add.l (a0),d0; sub.l (a0),d0; and.l (a0),d0; or.l (a0),d0
    // add.l d1,d0; sub.l d1,d0; and.l d1,d0; or.l d1,d0;
    // add.l #1,d0; and.l #1,d0
    charge(6 + 6 + 6 + 6 + 14 + 14);
    charge(4 + 4 + 6 + 8); // adda.w d1,a0; suba.w d1,a0; adda.l d1,a0; suba.l (a1),a0
    charge(8 + 8); // cmpa.w d1,a0; cmpa.l d1,a0
    charge(4 + 4); // addq.w #1,a0; subq.l #1,a0
    charge(4 + 4 + 4); // clr.l d0; neg.l d0; not.l d0
    charge(4 + 6); // st d0; sf d0
    charge(8); // moveq #1,d0
    charge(14 + 14); // lsl.w #3,d0; asr.l #4,d1
    charge(4 + 8 + 4 + 8); // btst d1,d0; btst #1,d0; bchg d1,d0; bchg #1,d0
    charge(4 + 8 + 8 + 12); // bset d1,d0; bset #1,d0; bclr d1,d0; bclr #1,d0
    charge(4 + 8); // eor.w #1,d0; eor.l #1,d0
    charge(4 + 12); // subq.w #1,d1; dbra d0,loop
    charge(4 + 16); // tst.w d1; dbeq d0,loop
    charge(4 + 12); // tst.w d0; bne.s next
    charge(4 + 8); // tst.w d0; beq.w next
    // moveq #0,d0; jsr (a0); jsr 4(a0); jsr 4(a0,d0.w); jsr $1234.w; jsr $123456;
    // jsr 4(pc); jsr 4(pc,d0.w)
    charge(4 + 18 + 16 + 20 + 16 + 18 + 16 + 20);
    // moveq #0,d0; jmp (a0); jmp 4(a0); jmp 4(a0,d0.w); jmp $1234.w; jmp $123456;
    // jmp 4(pc); jmp 4(pc,d0.w)
    charge(4 + 10 + 8 + 12 + 12 + 10 + 12 + 12);
    (void)a0;
}

void untimed_steps(uint32_t a0) {
    charge(12 + 8); // move.w; andi.w #7
    charge(40); // divu #10,d0
    charge(8); // eor.w (a0),d0
    (void)a0;
}

void unnamed_steps(uint32_t a0) {
    charge(20); // the X flag is cleared for the subtraction
    charge(16);
    charge(8); // not taken
    (void)a0;
}

// Each branch helper's argument against its mnemonic.
void branch_steps(uint32_t d0, uint32_t d1, bool f) {
    if (beq_s(d0 != 0)) return;
    if (beq_s(d0 == 0)) return; // control
    if (bcc_s(d0 < d1)) return;
    if (bcc_s(d0 >= d1)) return; // control
    f = d0 != d1; if (bne_s(!f)) return;
    if (bne_s(f)) return; // control
    if (bmi_s(int16_t(d0) >= 0)) return;
    if (bmi_s(int16_t(d0) < 0)) return; // control
    if (bmi_s((d0 & 0x8000) != 0)) return; // control
    if (bpl_s((d0 & 0x40) == 0)) return;
    if (bne_s(f && d0 != 0)) return;
    if (bcs_s(int16_t(d0) < int16_t(d1))) return;
    if (blt_s(rt::lt_w(d0, // control
                       d1))) return; // control
    if (bge_s(rt::hs_w(d0, d1))) return;
    if (charge_branch_byte(f)) return;
}

// A branch or DBcc that a charge's comment names, against the helper that charges it.
void comment_steps(uint32_t d0, uint32_t count) {
    charge(4); // tst.w d0; beq.s
    if (bne_s(d0 != 0)) return;
    charge(4); // tst.w d0; beq.s // control
    if (beq_s(d0 == 0)) return; // control
    charge(4 + 10); // tst.w d0; bne.s next
    charge(4); // tst.w d0
    bne_s(d0 != 0); // beq.s
    bne_s(d0 != 0); // bne.s // control
    charge(12); // clr.w (a1)+; dbf d0,loop
    charge_dbcc(count, d0 == 0);
    charge(12); // clr.w (a1)+; dbf d0,loop // control
    charge_dbcc(count); // control
    charge(4); // tst.w d1; dbne d0,loop
    charge_dbcc(count, d0 == 0);
    charge(4); // tst.w d1; dbne d0,loop // control
    charge_dbcc(count, d0 != 0); // control
    charge(4); // tst.w d1; dbeq d0,loop
    charge_dbcc(count);
    charge(12); // clr.w (a1)+; dbf d0,loop
    (void)d0;
}

// Scc to a data register goes through its helper; to memory it takes one time.
void scc_steps(uint32_t d0) {
    charge(6); // sne d0
    scc_d(d0 != 0); // sne d0 // control
    charge(12); // sne (a0) // control
}

// Two tests need a branch (or an Scc) between them.
void test_steps(uint32_t d0) {
    charge(4 + 8); // tst.w d0; cmpi.w #1,d1
    charge(4 + 4 + 4); // tst.w d0; move.w d0,d1; tst.w d1
    charge(4 + 6 + 8); // tst.w d0; st d1; cmpi.w #1,d1 // control
    (void)d0;
}

// A .w absolute operand sign-extends: it reaches 0x000000-0x007FFF and 0xFF8000-0xFFFFFF.
void word_steps(uint32_t a1) {
    ram_write32(boss_child, a1);
    charge(16); // move.l a1,$2A70.w
    ram_write32(boss_child, a1);
    charge(20); // move.l a1,$FF2A70.l // control
    ram_write16(high_word, 0);
    charge(16); // move.w #0,$F010.w // control
    charge(12); // tst.w frame_count.w
    charge(12); // tst.w high_word.w // control
}

// Forms the 68000 does not have are refused, not timed.
void impossible_steps(uint32_t a0) {
    charge(4); // move.b d0,a0
    charge(4); // move.w d0,a0 // control
    charge(8); // addq.b #1,a0
    charge(4); // moveq #1,(a0)
    charge(12); // move.w d0,#4
    charge(6); // cmp.b a0,d0
    charge(4); // cmp.w a0,d0 // control
    charge(4); // clr.w a0
    charge(24); // lsl.w #9,d0
    charge(4); // addq.w #9,d0
    charge(12); // move.w d0,4(pc)
    (void)a0;
}

// One-line helpers hold charges like any line; a helper's charge of its own parameter is none.
inline void one_line_wrong() { charge(10); } // move.w d0,d1
inline void one_line_right() { charge(4); } // move.w d0,d1 // control
static void one_line_static() { cycle_charge_fixed(20, 16); } // move.w d0,d1
inline bool one_line_bool() { charge(12); return true; } // move.w (a0),d0
inline void charge_here(uint32_t n) { cycle_charge_plain(n); } // control

// A signed branch compares signed values.
void signed_steps(uint32_t d0, uint32_t d1) {
    if (blt_s(uint16_t(d0) < d1)) return;
    if (blt_s(int16_t(d0) < int16_t(d1))) return; // control
}

// The width a comment names, against the access the code makes at its operand.
void access_steps(uint32_t a0, uint32_t a1, uint32_t d0) {
    write32(a0 + 0x28, d0); charge(12); // move.w d0,$28(a0)
    write32(a0 + 0x28, d0); charge(16); // move.l d0,$28(a0) // control
    write32(a0 + 0x30, d0); charge(12); // move.w d0,$28(a0)
    d0 = object_read8(a0, 0x20);
    charge(16); // cmpi.w #1,$20(a0)
    d0 = object_read32(a0, 0x18);
    charge(12); // tst.w $18(a0) // control
    ram_write32(high_word, d0);
    charge(16); // move.w d0,high_word
    ram_write16(high_word, uint16_t(d0));
    charge(16); // move.b d0,high_word+1 // control
    write16(a1, uint16_t(d0 >> 16));
    write16(a1 + 2, uint16_t(d0));
    charge(12); // move.l d0,(a1)
    // The long as two word writes, high word first.
    write16(a1, uint16_t(d0 >> 16));
    write16(a1 + 2, uint16_t(d0));
    charge(12); // move.l d0,(a1) // control
    write32(boss_child + 4 * d0, a1); charge(8); // move.w a1,(a2)+
    write16(boss_child + 4 * d0, uint16_t(a1)); charge(8); // move.w a1,(a2)+ // control
    d0 = object_read8(a0, 0x44); charge(8); // move.w (a0),d1 // control
}
