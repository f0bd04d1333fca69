// The word indexes the code adds to an address without their sign, each fault beside a row of
// its shape that is right (marked `// control`).
#include "game/routine.h"

using namespace rt;

namespace {
constexpr uint32_t counts = 0xFF0200;
constexpr uint32_t index_word = 0xFF0300;
constexpr uint32_t lists = 0x012000;
} // namespace

// 0x001200: an index register's word, sign-extended by the instruction.
void word_indexes(uint32_t d0, uint32_t& d1, M68kRegs& r) {
    d1 = data16(0x001240 + uint16_t(d0));
    charge(14); // move.w 0x001240(pc,d0.w),d1
    d1 = data16(0x001240 + sign_extend16(d0)); // control
    charge(14); // move.w 0x001240(pc,d0.w),d1 // control
    d1 = ram_read8(counts + (d0 & 0xFFFF));
    charge(12 + 14); // lea counts,a1; move.b (a1,d0.w),d1
    d1 = ram_read8(word_indexed(counts, d0)); // control
    charge(12 + 14); // lea counts,a1; move.b (a1,d0.w),d1 // control
    d1 = ram_read8(counts + (d0 & 0xFFFF)); // control
    charge(14 + 14); // andi.l #$FFFF,d0; move.b (a1,d0.l),d1 // control
    r.a[1] = r.a[1] + ram_read16(index_word);
    charge(16 + 8); // move.w index_word,d0; adda.w d0,a1
    r.a[1] = word_indexed(r.a[1], ram_read16(index_word)); // control
    charge(16 + 8); // move.w index_word,d0; adda.w d0,a1 // control
}

// A uint16_t variable as the index: a word read, beside a byte and a masked word.
void word_variables(uint32_t& d1) {
    uint16_t k = ram_read16(index_word);
    charge(16); // move.w index_word,d0
    d1 = data32(lists + k);
    charge(12 + 18); // lea lists,a1; movea.l 0(a1,d0.w),a1
    uint16_t b = ram_read8(index_word); // control
    charge(4 + 16); // moveq #0,d0; move.b index_word,d0 // control
    d1 = data32(lists + b); // control
    charge(12 + 18); // lea lists,a1; movea.l 0(a1,d0.w),a1 // control
    uint16_t m = ram_read16(index_word) & 0x1C; // control
    charge(16 + 8); // move.w index_word,d0; andi.w #$1C,d0 // control
    d1 = data32(lists + m); // control
    charge(12 + 18); // lea lists,a1; movea.l 0(a1,d0.w),a1 // control
}

// An access made after the charge it stands for.
void accessed_after(uint32_t& d1) {
    uint16_t f = ram_read16(index_word);
    charge(16); // move.w index_word,d0
    charge(12 + 18); // lea lists,a1; movea.l 0(a1,d0.w),a1
    d1 = data32(lists + f);
}
void accessed_after_signed(uint32_t& d1) {
    uint16_t f = ram_read16(index_word); // control
    charge(16); // move.w index_word,d0 // control
    charge(12 + 18); // lea lists,a1; movea.l 0(a1,d0.w),a1 // control
    d1 = data32(word_indexed(lists, f)); // control
}

// A word scaled before it indexes: a word read times 4, beside the sign-extended one and a
// scaled byte.
void scaled_words(uint32_t& d1) {
    d1 = data32(lists + 4u * ram_read16(index_word));
    // move.w index_word,d0; lsl.w #2,d0; lea lists,a1; movea.l 0(a1,d0.w),a1
    charge(16 + 10 + 12 + 18);
    d1 = data32(word_indexed(lists, 4u * ram_read16(index_word))); // control
    // move.w index_word,d0; lsl.w #2,d0; lea lists,a1; movea.l 0(a1,d0.w),a1 // control
    charge(16 + 10 + 12 + 18); // control
    uint16_t b = ram_read8(index_word); // control
    charge(4 + 16); // moveq #0,d0; move.b index_word,d0 // control
    d1 = data32(lists + 4u * b); // control
    charge(10 + 12 + 18); // lsl.w #2,d0; lea lists,a1; movea.l 0(a1,d0.w),a1 // control
}
