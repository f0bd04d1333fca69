// The tile reveal scene of the intro: a band of tiles on the text layer, then the blocks of a
// ROM list drawn onto the playfield layer one every four frames, while the glowing colours
// move. A skip ends it within the frame of the press.
#include "game/attract/attract.h"
#include "game/attract/local.h"
#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/playfield/playfield.h"
#include "game/routine.h"
#include "game/text/text.h"

using namespace attract;
using rt::charge;

namespace {

// The text cells at row 7 of the columns 13 down to 8.
constexpr uint32_t reveal_column_cells[] = {0x20039A, 0x200398, 0x200396,
                                            0x200394, 0x200392, 0x200390};

// The frame start of the scene: the skip poll with its frame wait and the start buttons. True
// when the intro has been skipped.
bool frame_skipped() {
    charge_jsr_abs_l();
    poll_scene_skip();
    uint32_t d0 = 0, a0 = 0, a1 = 0;
    charge_jsr_abs_l();
    handle_start_buttons(d0, a0, a1);
    uint8_t abort = ram_read8(core::scene_abort);
    charge(16); // tst.b abs.l
    return bne_w(rt::tst_b(abort));
}

} // namespace

void draw_reveal_columns() {
    for (uint32_t cell : reveal_column_cells) {
        uint32_t a0 = reveal_column_tiles, a1 = cell;
        charge(12 + 12); // lea list,a0; lea cell,a1
        charge_jsr_abs_l();
        text_put_tiles(a0, a1);
    }
    cycle_charge_return();
}

void run_tile_reveal_scene() {
    charge_bsr_w();
    draw_reveal_columns();
    if (frame_skipped()) return cycle_charge_return();
    attract_steps::scene_objects_frame();
    for (;;) {
        uint32_t counter = 3;
        charge(4); // moveq #3,d7
        do {
            if (frame_skipped()) return cycle_charge_return();
            charge_jsr_abs_l();
            animate_palette_glow();
        } while (charge_dbcc(counter));
        uint16_t index = uint16_t(ram_read16(reveal_step_index) + 2);
        ram_write16(reveal_step_index, index);
        charge(20); // addq.w #2,abs.l
        charge(16 + 12); // move.w abs.l,d0; lea list,a0
        uint32_t block = rt::read16(reveal_block_list + sign_extend16(index));
        charge(14); // move.w 0(a0,d0.w),d0
        if (beq_s(block == 0)) break;
        uint32_t a3 = 0;
        charge_jsr_abs_l();
        draw_tile_block_pf1(block, a3);
        charge_bra();
    }
    cycle_charge_return();
}
