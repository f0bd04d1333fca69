// The handler 0x01CD14 with its two behaviours: a breakable block that pays 1,000 points when
// it falls, and a hidden counter of hits by id-164 objects that prints a block of six texts on
// its 4,096th counted hit and clears them 512 calls later.
#include <utility>

#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "game/types/t01b998/local.h"

using namespace rt;
using namespace t01b998_steps;

namespace {

constexpr uint32_t state_table = 0x01CD28; // ROM longs by state
constexpr uint32_t check_timer = 0x30;     // word: calls to the next check, then the text hold
constexpr uint32_t hits_needed = 0x32;     // word: counted hits still needed, less one
constexpr uint32_t type_param = 0x16;      // word
constexpr uint16_t counted_id = 164;

// 0x01CDCE: the block stamps its footprint.
void object_01CD14_block_setup(M68kRegs& r) {
    put16(r.a[0], slot::state, 8);
    register_steps::grid_add(r);
    cycle_charge_return();
}

// 0x01CDDA: the block falls to its (hit points + 1)th counted hit.
void object_01CD14_take_hits(M68kRegs& r) {
    uint32_t a0 = r.a[0], z = 0;
    charge_jsr_abs_l();
    check_link_timer(r.d[0], a0, r.a[1], z);
    if (beq_s(rt::z_word(z))) return cycle_charge_return();
    uint8_t points = object_read8(a0, slot::hit_points);
    object_write8(a0, slot::hit_points, uint8_t(points - 1));
    charge(16); // subq.b #1,$11(a0)
    if (bcc_s(points >= 1)) return cycle_charge_return(); // bcc.s
    r.d[0] = 0x1000;
    charge(12); // move.l #$1000,d0; jsr add_player_score
    charge_jsr_abs_l();
    add_player_score(r.d[0], a0);
    charge_jsr_abs_l();
    grid_remove_object(a0);
    spawn_offset_untested(r, 0x2460, 0, 16);
    free_slot(a0);
    cycle_charge_return();
}

// 0x01CD4A: the counter moves to the mirror image of its x about the view centre.
void object_01CD14_counter_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put16(a0, type_param, 0x1010);
    put16(a0, slot::sprite_code, 0x57);
    put16(a0, hits_needed, 0x0FFF);
    uint16_t centre = ram_read16(camera::view_centre_x);
    uint16_t x = uint16_t(2 * centre - object_read16(a0, slot::x));
    object_write16(a0, slot::x, x);
    // move.w view_centre_x,d0; add.w d0,d0; sub.w 8(a0),d0; move.w d0,8(a0)
    charge(16 + 4 + 12 + 12);
    object_write16(a0, slot::state, uint16_t(object_read16(a0, slot::state) + 4));
    charge(16); // addq.w #4,$20(a0)
    cycle_charge_return();
}

// lea source,a0; jsr fill_ffa000_table; the cursor at row, column; lea $FFA000,a0; jsr the
// printer (the tile printer where `tiles`).
void print_text_item(M68kRegs& r, uint32_t source, rt::Imm16 row, rt::Imm16 column,
                     bool tiles) {
    r.a[0] = source;
    charge(12); // lea source,a0; jsr fill_ffa000_table
    charge_jsr_abs_l();
    fill_ffa000_table(r.a[0]);
    store_word(text::text_cursor_row, row);
    store_word(text::text_cursor_col, column);
    r.a[0] = core::text_unpack_buffer;
    charge(12); // lea $FFA000,a0; jsr printer
    charge_jsr_abs_l();
    if (tiles) text_put_tiles_at_cursor(r.a[0], r.a[1]);
    else text_print(r.a[0], r.a[1]);
}

void print_object_01CD76_texts(M68kRegs& r) {
    print_text_item(r, 0x06E41A, 6, 26, false);
    print_text_item(r, 0x06E444, 6, 23, false);
    print_text_item(r, 0x06E470, 24, 23, true);
    print_text_item(r, 0x06E47A, 10, 20, false);
    print_text_item(r, 0x072DE8, 8, 17, false);
    print_text_item(r, 0x06E494, 2, 8, true);
    cycle_charge_return();
}

// 0x01CD76: counts id-164 hitters, one check every 4 calls once one was counted.
void object_01CD14_count_hits(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, check_timer)) return cycle_charge_return();
    put16(a0, check_timer, 0);
    uint32_t partner = object_read32(a0, slot::hit_partner);
    charge(12); // tst.w $18(a0); beq.s
    if (beq_s((partner >> 16) == 0)) return cycle_charge_return();
    r.a[1] = partner;
    charge(16 + 12); // movea.l $18(a0),a1; cmpi.w #164,(a1)
    if (bne_s(object_read16(partner, slot::handler_id) != counted_id)) // bne.s
        return cycle_charge_return();
    put16(a0, check_timer, 3);
    if (!count_wrapped(a0, hits_needed)) return cycle_charge_return();
    uint32_t own = r.a[0]; // the object register kept on the stack around the printing
    charge(12); // move.l a0,-(a7)
    charge_bsr_w();
    print_object_01CD76_texts(r);
    r.a[0] = own;
    charge(12); // movea.l (a7)+,a0
    put16(own, check_timer, 511);
    object_write16(own, slot::state, uint16_t(object_read16(own, slot::state) + 4));
    charge(16); // addq.w #4,$20(a0)
    put8(own, slot::cull_margin, 0);
    cycle_charge_return();
}

// 0x01CDBA: holds the texts for 512 calls, then asks for the text layer's reset.
void object_01CD14_show_texts(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, check_timer)) return cycle_charge_return();
    ram_write16(text::hud_job_request, uint16_t(ram_read16(text::hud_job_request) | 0x8000));
    charge(24); // bset #7,hud_job_request
    free_slot(a0);
    cycle_charge_return();
}

const uint32_t state_addresses[] = {0x004BFC, 0x01CD48, 0x01CD4A, 0x01CD76,
                                    0x01CDBA, 0x01CDCE, 0x01CDDA};
const M68kCallSet state_set = {state_addresses, 7};

} // namespace

// 0x01CD14: handler of the hit counter: runs the routine of its state, then keys its draw from y
void object_01CD14_update(M68kRegs& r) {
    dispatch(r, state_table, state_set);
    register_steps::key_from_y(r);
    cycle_charge_return();
}

M68K_ROUTINE(0x01CD14, object_01CD14_update);
M68K_ROUTINE(0x01CD4A, object_01CD14_counter_setup);
M68K_ROUTINE(0x01CD76, object_01CD14_count_hits);
M68K_ROUTINE(0x01CDBA, object_01CD14_show_texts);
M68K_ROUTINE(0x01CDCE, object_01CD14_block_setup);
M68K_ROUTINE(0x01CDDA, object_01CD14_take_hits);
