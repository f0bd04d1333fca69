// The screen wipes: nine steps of four frames each fill the whole text layer, which lies above
// every other layer, with the next tile word of a ROM sequence before the next scene is drawn.
#include "game/core/core.h"
#include "game/core/local.h"
#include "game/core/steps.h"
#include "game/playfield/playfield.h"
#include "game/text/text.h"

using namespace core;
using namespace rt;

namespace {

constexpr uint32_t wipe_tiles_plain = 0x06DC50; // ROM, nine tile words
constexpr uint32_t wipe_tiles_hud = 0x06DD2C;   // ROM, nine tile words

// The nine wipe steps; the registers they use are saved and restored around every step.
void wipe_steps(uint32_t sequence) {
    uint32_t a1 = sequence;
    charge(12); // lea sequence,a1
    uint32_t d7 = 8;
    charge(4); // moveq #8,d7
    do {
        charge(8 + 8 * 5); // movem.l d0-d2/d7/a1,-(sp)
        for (uint32_t i = 0; i < 4; ++i) one_frame();
        uint32_t tile = read16(a1);
        a1 += 2;
        charge(8); // move.w (a1)+,d2
        charge(4); // moveq #31,d0
        charge(4); // moveq #63,d1
        uint32_t a0 = text::text_tilemap;
        charge(12); // lea $200000,a0
        charge_bsr_w();
        text_fill_rect(31, 63, tile, a0);
        charge(12 + 8 * 5); // movem.l (sp)+,d0-d2/d7/a1
    } while (charge_dbcc(d7));
}

} // namespace

void wipe_screen_and_reset_hud() {
    store_word(hud_jobs_hold, 0xFFFF);
    store_word(video_ctrl_request_1, 0xFFFF);
    one_frame();
    wipe_steps(wipe_tiles_hud);
    store_word(hud_jobs_hold, 0);
    store_word(text::frames_since_score_change, 0);
    store_word(text::blink_timer_slow, 0); // the timer and its phase
    store_word(text::blink_timer_fast, 0);
    store_word(text::hud_anim_counter, 0);
    cycle_charge_return();
}

void wipe_screen_for_ending() {
    store_word(hud_jobs_hold, 0xFFFF);
    one_frame();
    wipe_steps(wipe_tiles_plain);
    one_frame();
    cycle_charge_return();
}

void wipe_screen_and_clear_layers() {
    store_word(hud_jobs_hold, 0xFFFF);
    wipe_steps(wipe_tiles_plain);
    uint32_t a0 = 0, d0 = 0; // the clears' registers, which this routine keeps no value in
    charge_bsr_w();
    clear_tile_ram_1(a0, d0);
    charge_bsr_w();
    clear_tile_ram_2(a0, d0);
    charge_bsr_w();
    clear_tile_ram_3(a0, d0);
    charge_jsr_abs_l();
    clear_sprite_lists();
    one_frame();
    cycle_charge_return();
}
