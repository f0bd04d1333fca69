// Colour-script states that watch the progress words of the enemy 0x0523BE: the order watcher at
// the view centre and the row watcher that answers each completed row with a row of spawns.
#include "game/objects/port_guards.h"
#include "game/types/t0512f8/t0512f8.h"
#include "game/types/t05e384/colour_local.h"

namespace t05e384_steps {

using namespace colour;

namespace {

constexpr uint32_t seen_done_bits = 0x30; // long
constexpr uint32_t row_routines = 0x06270C; // ROM, 4 longs by completion
constexpr uint16_t row_routine_bytes = 16;

// Fields of the spawned children's own types, written over their spawn records' values.
constexpr uint32_t cell_child_flags = 0x46;  // byte: bit 7 set for a cell child
constexpr uint32_t cell_child_word_a = 0x48; // word: 0x10 for a cell child
constexpr uint32_t cell_child_word_b = 0x4A; // word: 0x30 for a cell child
constexpr uint32_t released_child_word = 0x30; // word of the record 0x34A0's child: 0x10

const uint32_t row_routine_addresses[] = {0x061184, 0x06271C, 0x06271E, 0x062744};
const M68kCallSet row_routine_set = {row_routine_addresses, 4};

// Sets up a cell child.
void cell_setup(uint32_t c) {
    set_bits(c, cell_child_flags, 0x80);
    put16(c, cell_child_word_a, 0x10);
    put16(c, cell_child_word_b, 0x30);
}

void spawn_row(uint32_t a0) {
    uint16_t dy = get16(a0, script_timer); // move.w $30(a0),d3
    charge(8 + 4);                         // move.w #$2F60,d0; moveq #0,d2
    spawn_offset_loaded_untested(a0, 0x2F60, 0, dy);
    static const int16_t offsets[8] = {16, -16, 48, -48, 80, -80, 112, -112};
    for (int16_t dx : offsets) {
        uint16_t record = uint16_t(0x25A0 + object_read16(a0, script_phase));
        charge(12 + 8); // move.w $32(a0),d0; addi.w #$25A0,d0
        charge(4 + 12); // moveq #dx,d2; move.w $30(a0),d3
        uint32_t c = spawn_offset_loaded(a0, record, uint16_t(dx), dy);
        if (c != 0) cell_setup(c);
    }
    add16(a0, script_phase, 0x10);
    uint16_t i = get16(a0, script_count);
    bool past_table = port_guards::port_read16(a0, script_count) >= row_routine_bytes;
    add16(a0, script_count, 4);
    // The table holds four completions: a later one calls nothing, where the board's program
    // reads on past the table. The look at the count, before its add, charges nothing (the
    // port's own guard `past_table`).
    if (past_table) return cycle_charge_return();
    dispatch_offset(a0, row_routines, i, row_routine_set);
    cycle_charge_return();
}

} // namespace

// 0x06271E: spawns one more cell object at x offset 32 on the row just completed
void colour_script_row_extra_spawn(uint32_t a0) {
    uint16_t dy = get16(a0, script_timer); // move.w $30(a0),d3
    charge(8 + 4);                         // move.w #$26B0,d0; moveq #32,d2
    uint32_t c = spawn_offset_loaded(a0, 0x26B0, 32, dy);
    if (c != 0) cell_setup(c);
    cycle_charge_return();
}

// 0x062048: order watcher: follows the finished pieces; ends on one out of order, and after ten in
// order spawns records 0x3A50 and 0x34A0
void colour_script_piece_order_watch(uint32_t a0) {
    object_write16(a0, slot::x, ram_read16(camera::view_centre_x));
    object_write16(a0, slot::y, ram_read16(camera::view_centre_y));
    charge(24 + 24); // move.w view_centre_x,8(a0); move.w view_centre_y,$C(a0)
    uint32_t b = ram_read32(t0512f8::piece_done_bits);
    charge(20 + 18); // move.l done,d0; cmp.l $30(a0),d0
    if (beq_s(b == object_read32(a0, seen_done_bits))) return cycle_charge_return();
    uint32_t n = object_read16(a0, script_count) & 0x1F;
    charge(12 + 8 + 6); // move.w $34(a0),d1; andi.w #$1F,d1; btst d1,d0
    if (beq_s((b >> n & 1) == 0)) {
        free_slot(a0);
        return cycle_charge_return();
    }
    object_write32(a0, seen_done_bits, b);
    charge(16); // move.l d0,$30(a0)
    uint16_t count = add16(a0, script_count, 1);
    charge(16); // cmpi.w #10,$34(a0)
    if (bcs_s(count < 10)) return cycle_charge_return();
    spawn_untested(a0, 0x3A50);
    uint32_t c = spawn(a0, 0x34A0);
    if (c != 0) put16(c, released_child_word, 0x10);
    cycle_charge_return();
}

// 0x06251A: row watcher: answers each complete row of piece progress by clearing it and spawning a
// row of cell objects
void colour_script_row_watch(uint32_t a0) {
    static const uint16_t row_offsets[4] = {0x10, 0x30, 0x50, 0x70};
    for (uint32_t n = 0; n < 4; ++n) {
        uint32_t row = t0512f8::group_kill_bits + n;
        charge(16 + 4); // move.b row,d0; addq.b #1,d0
        if (bne_s(ram_read8(row) != 0xFF)) continue;
        store_byte(row, 0);
        put16_reg(a0, script_timer, row_offsets[n]);
        call(spawn_row, a0);
    }
    cycle_charge_return();
}

} // namespace t05e384_steps

M68K_ROUTINE(0x06271E, t05e384_steps::colour_script_row_extra_spawn);
M68K_ROUTINE(0x062048, t05e384_steps::colour_script_piece_order_watch);
M68K_ROUTINE(0x06251A, t05e384_steps::colour_script_row_watch);
