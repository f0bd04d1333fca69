// The text pages 0x075AAA: from state 0 the object opens a box of the text layer (rows 3-28,
// columns 3-19) with a stepwise fill, draws its frame, shows four pages of large text 225 calls
// apart, closes the box with a second stepwise fill, sets text_pages_done and frees its slot;
// from state 16 it shows two pages of small text in the same place and then closes the box the
// same way. It never writes its draw key.
#include <utility>

#include "game/text/text.h"
#include "game/types/t0708e8/exit_local.h"

using namespace rt;
using namespace exit_steps;

namespace {

constexpr uint32_t page_timer = 0x30; // word: acts in the call in which it turns negative
constexpr uint32_t fill_index = 0x32; // word: offset into the current fill list

constexpr uint32_t state_table = 0x075A76; // ROM, 13 longs
constexpr uint32_t open_list = 0x075A50;   // ROM words, ended by one with bit 15 set
constexpr uint32_t close_list = 0x075A62;  // ROM words, ended by one with bit 15 set
constexpr uint16_t box_row = 3, box_col = 3, box_rows = 25, box_cols = 16;
constexpr uint16_t text_row = 4;

constexpr uint32_t small_line(uint32_t k) { return 0x0756F6 + 50 * k; }

// The wait: subq.w #1,$30(a0); bpl.s: true once the timer has turned negative.
bool waited(uint32_t a0) { return count_below_zero(a0, page_timer); }

// One line: the cursor, lea string,a0; jsr the printer.
void print_line(M68kRegs& r, rt::Imm16 col, uint32_t string, bool small) {
    set_cursor(text_row, col);
    r.a[0] = string;
    charge(12); // lea string,a0
    charge_jsr_abs_l();
    if (small) text_print_big_d(r.a[0], r.a[1]);
    else text_print_big(r.a[0], r.a[1]);
}

// The columns of the lines: a small page's eight at 18 down to 4, a large page's five at 17
// down to 5. Each line of a page is its own run of instructions with its own column.
constexpr rt::Imm16 small_columns[8] = {18, 16, 14, 12, 10, 8, 6, 4};
constexpr rt::Imm16 large_columns[5] = {17, 14, 11, 8, 5};

template <bool Small, size_t... I>
void print_lines(M68kRegs& r, const uint32_t (&strings)[sizeof...(I)], std::index_sequence<I...>) {
    if constexpr (Small) (print_line(r, small_columns[I], strings[I], true), ...);
    else (print_line(r, large_columns[I], strings[I], false), ...);
}

// The lines of a page; the object register is kept around the prints.
template <bool Small, size_t N> void print_page(M68kRegs& r, const uint32_t (&strings)[N]) {
    uint32_t a0 = r.a[0];
    charge(12); // move.l a0,-(sp)
    print_lines<Small>(r, strings, std::make_index_sequence<N>{});
    r.a[0] = a0;
    charge(12); // movea.l (sp)+,a0
}

// The stepwise fill of 0x075AD6 and 0x075F26: a word of the list fills the whole box every
// fifth call; at the end word the state moves on with the timer given.
void fill_step(M68kRegs& r, uint32_t list, Imm16 end_state, Imm16 end_timer) {
    uint32_t a0 = r.a[0];
    if (!waited(a0)) return done();
    put16(a0, page_timer, 4);
    uint16_t w = data16(list + sign_extend16(object_read16(a0, fill_index)));
    r.d[2] = set_low_word(r.d[2], w);
    charge(12 + 12 + 14); // move.w $32(a0),d0; lea list,a1; move.w (a1,d0.w),d2
    if (bmi_s(int16_t(w) < 0)) {
        set_state(a0, end_state);
        put16(a0, page_timer, end_timer);
        return done();
    }
    add16(a0, fill_index, 2);
    set_cursor(box_row, box_col);
    charge(12); // move.l a0,-(sp)
    r.d[0] = box_rows;
    r.d[1] = box_cols;
    charge(4 + 4); // moveq #box_rows,d0; moveq #box_cols,d1
    charge_jsr_abs_l();
    text_fill_at_cursor(r.d[0], r.d[1], r.d[2], r.a[0]);
    r.a[0] = a0; // the fill hands back its cell in a0
    charge(12); // movea.l (sp)+,a0
    done();
}

// 0x075AB8: text_pages_start_075AB8.
void start(M68kRegs& r) {
    put16(r.a[0], page_timer, 32);
    set_state(r.a[0], 4);
    done();
}

// 0x075AC6: after the opening fill's wait, goes on to the frame (state 8)
void wait_open(M68kRegs& r) {
    if (waited(r.a[0])) set_state(r.a[0], 8);
    done();
}
// 0x075CDE: after the last page's wait, starts the closing fill (state 44)
void wait_close(M68kRegs& r) {
    if (waited(r.a[0])) {
        set_state(r.a[0], 44);
        put16(r.a[0], fill_index, 0);
    }
    done();
}

// 0x075AD6: text_pages_open_075AD6 and text_pages_close_075F26.
void open(M68kRegs& r) { fill_step(r, open_list, 12, 32); }
// 0x075F26: the stepwise fill that closes the box, then state 48
void close(M68kRegs& r) { fill_step(r, close_list, 48, 0); }

// 0x075B1A: text_pages_frame_075B1A.
void frame(M68kRegs& r) {
    set_state(r.a[0], 28);
    set_cursor(box_row, box_col);
    r.d[0] = box_rows;
    r.d[1] = box_cols;
    charge(4 + 4); // moveq #box_rows,d0; moveq #box_cols,d1
    charge_jsr_abs_l();
    text_draw_frame(r.d[0], r.d[1]);
    done();
}

const uint32_t small_page_1[8] = {small_line(0), small_line(1), small_line(2), small_line(3),
                                  small_line(4), small_line(5), small_line(6), small_line(7)};
const uint32_t small_page_2[8] = {0x075886, 0x075886, 0x075886, 0x0758B8,
                                  0x0758EA, 0x075886, 0x075886, 0x075886};
const uint32_t big_page_1[5] = {0x07591C, 0x075930, 0x07594A, 0x075964, 0x075978};
const uint32_t big_page_2[5] = {0x075992, 0x075992, 0x0759AC, 0x075992, 0x075992};
const uint32_t big_page_3[5] = {0x0759C8, 0x0759E2, 0x0759F0, 0x075A0A, 0x075A24};
const uint32_t big_page_4[5] = {0x075992, 0x075992, 0x075A36, 0x075992, 0x075992};

// A page routine: the wait, then the next state and timer, then the lines.
template <const uint32_t (&Lines)[8], uint16_t Next, uint16_t Timer> void small_page(M68kRegs& r) {
    if (waited(r.a[0])) {
        set_state(r.a[0], Next);
        put16(r.a[0], page_timer, Timer);
        print_page<true>(r, Lines);
    }
    done();
}
template <const uint32_t (&Lines)[5], uint16_t Next, bool ClearIndex>
void big_page(M68kRegs& r) {
    if (waited(r.a[0])) {
        set_state(r.a[0], Next);
        put16(r.a[0], page_timer, 224);
        if (ClearIndex) put16(r.a[0], fill_index, 0);
        print_page<false>(r, Lines);
    }
    done();
}

// 0x075F6A: text_pages_end_075F6A.
void end(M68kRegs& r) {
    if (waited(r.a[0])) {
        store_word(t0708e8::text_pages_done, 0xFFFF);
        free_slot(r.a[0]);
    }
    done();
}

const uint32_t state_addresses[] = {0x075AB8, 0x075AC6, 0x075AD6, 0x075B1A, 0x075B36,
                                    0x075C0A, 0x075CDE, 0x075CF2, 0x075D7E, 0x075E0A,
                                    0x075E96, 0x075F26, 0x075F6A};
const M68kCallSet state_set = {state_addresses, 13};

} // namespace

// 0x075AAA: the text pages' handler: runs its state routine
void text_pages_update(uint32_t a0) {
    run_state_on(a0, slot::state, state_table, state_set);
}

M68K_ROUTINE(0x075AAA, text_pages_update);
M68K_ROUTINE(0x075AB8, start);
M68K_ROUTINE(0x075AC6, wait_open);
M68K_ROUTINE(0x075AD6, open);
M68K_ROUTINE(0x075B1A, frame);
M68K_ROUTINE(0x075B36, (small_page<small_page_1, 20, 512>));
M68K_ROUTINE(0x075C0A, (small_page<small_page_2, 24, 192>));
M68K_ROUTINE(0x075CDE, wait_close);
M68K_ROUTINE(0x075CF2, (big_page<big_page_1, 32, false>));
M68K_ROUTINE(0x075D7E, (big_page<big_page_2, 36, false>));
M68K_ROUTINE(0x075E0A, (big_page<big_page_3, 40, false>));
M68K_ROUTINE(0x075E96, (big_page<big_page_4, 24, true>));
M68K_ROUTINE(0x075F26, close);
M68K_ROUTINE(0x075F6A, end);
