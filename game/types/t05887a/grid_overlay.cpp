// The collision-grid overlay of the stage object 0x05BFFC: in 2 of every 16 frames it walks the
// view cell by cell with its own position as the probe and prints the low four bits of every
// collision cell on the text layer, a digit or an empty cell, one text column per probe row;
// it holds the vertical-blank HUD jobs for as long as it runs.
#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "game/types/t05887a/stage_local.h"

using namespace rt;
using namespace stage_object;

namespace {

constexpr uint32_t empty_cell_tiles = 0x05C182; // ROM, a 0-terminated tile list
constexpr uint32_t probe_rows = 40;
constexpr uint32_t cells_per_row = 32;
constexpr uint32_t digit_selector = 12;
constexpr uint32_t digit_attribute = 0x3000;

// The camera's x or y long into the object's, the whole part then 4 more.
void from_camera(uint32_t a0, uint32_t field, uint32_t camera) {
    object_write32(a0, field, ram_read32(camera));
    charge(32); // move.l camera,field(a0)
    add16(a0, field, 4);
}

// 0x05C0DC: the collision-grid overlay: holds the HUD jobs and prints the view's grid cells
// on the text layer in 2 of every 16 frames.
void grid_overlay(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    store_word(core::hud_jobs_hold, 0xFFFF);
    charge(16 + 8); // move.w vblank_count,d0; andi.w #$E,d0
    if (bne_s((ram_read16(core::vblank_count) & 0xE) != 0)) return done();
    store_word(text::text_cursor_row, 0);
    store_word(text::text_cursor_col, 0);
    from_camera(a0, slot::x, camera::camera_x);
    from_camera(a0, slot::y, camera::camera_y);
    // The probe's result starts 0: a cell outside the grid window prints as the one before.
    r.d[5] = 0;
    r.d[4] = probe_rows - 1;
    charge(4 + 4); // moveq #0,d5; moveq #39,d4
    do {
        r.d[3] = cells_per_row - 1;
        charge(4); // moveq #31,d3
        do {
            charge(12 + 12); // move.w 8(a0),d0; move.w $C(a0),d1
            charge_jsr_abs_l();
            grid_test_at_object(object_read16(a0, slot::x), object_read16(a0, slot::y), a0,
                                r.d[5]);
            uint32_t v = r.d[5] & 0xF;
            charge(4 + 4 + 8); // moveq #0,d0; move.b d5,d0; andi.b #$F,d0
            if (!beq_s(v == 0)) {
                ram_write32(text::bcd_print_value_b, v);
                r.d[0] = digit_selector;
                r.d[1] = set_low_word(r.d[1], digit_attribute);
                // move.l d0,bcd_print_value_b; moveq #12,d0; move.w #$3000,d1
                charge(20 + 4 + 8);
                charge_jsr_abs_l();
                text_print_bcd_b(r.d[1], r.d[0]);
                charge_bra(); // bra.s past the empty cell's tiles
            } else {
                uint32_t list = empty_cell_tiles;
                charge(12 + 12 + 12); // move.l a0,-(sp); lea list,a0; movea.l (sp)+,a0
                charge_jsr_abs_l();
                text_put_tiles_at_cursor(list, r.a[1]);
            }
            add16(a0, slot::x, 8);
        } while (charge_dbcc(r.d[3]));
        store_word(text::text_cursor_row, 0);
        ram_write16(text::text_cursor_col, uint16_t(ram_read16(text::text_cursor_col) + 1));
        charge(20); // addq.w #1,text_cursor_col
        from_camera(a0, slot::x, camera::camera_x);
        add16(a0, slot::y, 8);
    } while (charge_dbcc(r.d[4]));
    done();
}

} // namespace

M68K_ROUTINE(0x05C0DC, grid_overlay);
