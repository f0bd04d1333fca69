// The first two screens of every attract pass: the boot notice page, whose lines slide in from
// alternate sides (258 frames), and the logo (195 frames). Every wait may start a game.
#include "game/core/core.h"
#include "game/core/local.h"
#include "game/core/steps.h"
#include "game/objects/objects.h"
#include "game/playfield/playfield.h"
#include "game/text/text.h"

using namespace core;
using namespace rt;
using text::hud_job_request;

namespace {

constexpr uint32_t boot_page_header = 0x07BC92; // ROM: destination, attribute, text address
// The fields of a text page header.
constexpr uint32_t page_destination = 0; // long: the first cell
constexpr uint32_t page_attribute = 4;   // word: its low byte the tile attribute
constexpr uint32_t page_text = 6;        // long: the text's address
constexpr uint32_t boot_lines = 40;
constexpr uint32_t logo_palette = 0x0EB000;      // ROM, 256 colours
constexpr uint32_t logo_tiles_left = 0x0C1E00;   // ROM, 16 rows of 8 longs
constexpr uint32_t logo_tiles_right = 0x0C2000;

} // namespace

void setup_screen() {
    store_word(video_ctrl_request_2, 0xFFFF);
    charge_bsr_w();
    clear_low_work_ram();
    store_word(hud_job_request, 0xD020); // clear text, reset the line wipe, run it, 40 lines
    one_frame();
    store_word(layer_ctrl_a2, 0x2101);
    store_word(layer_ctrl_b2, 0x2101);
    charge(12); // lea boot_page_header,a0
    charge_bsr_w();
    // Line-break code 0x00 starts its columns from 0: the page's own lines break with 0x01.
    print_text_page(0, boot_page_header);
    charge_bsr_w();
    setup_boot_lines();
    store_word(video_ctrl_request_1, 0xFFFF);
    uint32_t d7 = 0x100;
    charge(8); // move.w #$100,d7
    do {
        charge_bsr_w();
        step_boot_lines();
        one_frame();
    } while (charge_dbcc(d7));
    store_word(hud_job_request, 0xC000); // clear the text and stop the line wipe
    cycle_charge_return();
}

void clear_low_work_ram() {
    uint32_t a0 = 0xFEC000;
    charge(12); // lea $FEC000,a0
    uint32_t d0 = 0x1FFF;
    charge(8); // move.w #$1FFF,d0
    do {
        ram_write32(a0, 0);
        a0 += 4;
        charge(20); // clr.l (a0)+
    } while (charge_dbcc(d0));
    cycle_charge_return();
}

void print_text_page(uint32_t d0, uint32_t a0) {
    uint32_t dest = read32(a0 + page_destination);
    charge(12); // movea.l (a0),a1
    uint8_t attribute = uint8_t(read16(a0 + page_attribute));
    charge(12); // move.w 4(a0),d1
    uint32_t text = read32(a0 + page_text);
    charge(16); // movea.l 6(a0),a2
    uint32_t line_start = dest;
    charge(4); // movea.l a1,a3
    for (;;) {
        uint8_t b = read8(text);
        ++text;
        charge(8); // move.b (a2)+,d2
        charge(8); // cmpi.b #1,d2
        if (beq_s(b == 0x01)) {
            line_start -= 2;
            charge(8); // subq.l #2,a3
            dest = line_start;
            charge(4); // movea.l a3,a1
            charge_bra();
            continue;
        }
        charge(4); // tst.b d2
        if (beq_s(b == 0x00)) {
            d0 = (d0 - 2) & ~0x0F80u;
            charge(8); // subq.l #2,d0
            charge(8); // andi.w #$F07F,d0
            dest = d0;
            charge(4); // movea.l d0,a1
            charge_bra();
            continue;
        }
        write8(dest, attribute);
        charge(8); // move.b d1,(a1)
        write8(dest + 1, b);
        charge(12); // move.b d2,1(a1)
        dest += 128;
        charge(8); // lea 128(a1),a1
        uint8_t next = read8(text);
        charge(12); // cmpi.b #2,(a2)
        if (!bne_s(next != 0x02)) break;
    }
    cycle_charge_return();
}

void setup_boot_lines() {
    uint32_t d1 = 0xFFF8;
    charge(8); // move.w #$FFF8,d1
    // lea line_delays,a0; lea line_fx_position,a1; lea line_fx_speed,a2; moveq #39,d7
    charge(12 + 12 + 12 + 4);
    uint32_t d7 = boot_lines - 1;
    for (uint32_t i = 0;; ++i) {
        ram_write16(line_wipe::line_delays + 2 * i, uint16_t(d1));
        charge(8); // move.w d1,(a0)+
        d1 += 2;
        charge(4); // addq.w #2,d1
        charge(10); // btst #0,d7
        if (!bne_s((i & 1) != 0)) {
            ram_write32(line_wipe::line_fx_position + 4 * i, 0xFF040000u);
            charge(20); // move.l #$FF040000,(a1)+
            ram_write32(line_wipe::line_fx_speed + 4 * i, 0x00060000u);
            charge(20); // move.l #$60000,(a2)+
            charge_bra();
        } else {
            ram_write32(line_wipe::line_fx_position + 4 * i, 0x00FC0000u);
            charge(20); // move.l #$FC0000,(a1)+
            ram_write32(line_wipe::line_fx_speed + 4 * i, 0xFFFA0000u);
            charge(20); // move.l #$FFFA0000,(a2)+
        }
        if (!charge_dbcc(d7)) break;
    }
    cycle_charge_return();
}

void step_boot_lines() {
    // lea line_fx_position,a0; lea line_fx_speed,a1; lea line_delays,a2; lea line_fx_state,a3
    charge(12 + 12 + 12 + 12);
    uint32_t d7 = boot_lines - 1;
    charge(4); // moveq #39,d7
    uint32_t i = 0;
    do {
        uint16_t whole = ram_read16(line_wipe::line_fx_position + 4 * i);
        charge(8); // tst.w (a0)
        if (!bne_s(whole != 0)) {
            ram_write32(line_wipe::line_fx_speed + 4 * i, 0);
            charge(20); // clr.l (a1)
            ram_write32(line_wipe::line_fx_position + 4 * i, 0);
            charge(20); // clr.l (a0)
            charge_bra();
        } else {
            uint16_t delay = ram_read16(line_wipe::line_delays + 2 * i);
            charge(8); // tst.w (a2)
            if (!bne_s(delay != 0)) {
                ram_write8(line_wipe::line_fx_state + i, 4); // the line starts moving
                charge(12); // move.b #4,(a3)
            }
            ram_write16(line_wipe::line_delays + 2 * i, uint16_t(delay - 1));
            charge(12); // subq.w #1,(a2)
        }
        charge(8 + 8 + 8 + 8); // addq.l #4,a0; addq.l #4,a1; addq.l #2,a2; addq.l #1,a3
        ++i;
    } while (charge_dbcc(d7));
    cycle_charge_return();
}

void show_logo_screen() {
    store_word(video_ctrl_request_2, 0xFFFF);
    charge_jsr_abs_l();
    clear_sprite_lists();
    one_frame();
    charge_jsr_abs_l();
    clear_object_slots();
    uint32_t a0 = 0, d0 = 0; // the clear's registers, which this routine keeps no value in
    charge_bsr_w();
    clear_text_tilemap(a0, d0);
    store_word(vblank_scroll_job, 0);
    store_word(camera::camera_x, 0);
    store_word(camera::camera_y, 0);
    ram_write8(layer2_follows_camera, 0xFF);
    charge(20); // move.b #$FF,layer2_follows_camera
    ram_write8(layer3_follows_camera, 0xFF);
    charge(20); // move.b #$FF,layer3_follows_camera
    charge_bsr_w();
    draw_logo_screen();
    store_word(video_ctrl_request_1, 0xFFFF);
    one_frame();
    // The hold: the count lives in logo_timer across each wait; 192 down through 0 is 193 frames.
    uint32_t d7 = 192;
    charge(8); // move.w #192,d7
    do {
        ram_write16(logo_timer, uint16_t(d7));
        charge(16); // move.w d7,logo_timer
        one_frame();
        d7 = (d7 & 0xFFFF0000u) | ram_read16(logo_timer);
        charge(16); // move.w logo_timer,d7
    } while (charge_dbcc(d7));
    cycle_charge_return();
}

void draw_logo_screen() {
    store_word(layer_ctrl_a2, 0x2101);
    uint32_t a0 = logo_palette, a1 = 0x380400;
    charge(12); // lea logo_palette,a0
    charge(12); // lea $380400,a1
    charge_bsr_w();
    copy_1k_block(a0, a1);
    for (uint32_t half = 0; half < 2; ++half) {
        charge(4); // moveq #15,d0
        charge(4); // moveq #7,d1
        a0 = half ? logo_tiles_right : logo_tiles_left;
        charge(12); // lea logo_tiles_left,a0
        a1 = half ? 0x202020 : 0x202000;
        charge(12); // lea $202000,a1
        charge_bsr_w();
        copy_tile_block(15, 7, a0, a1);
    }
    ram_write8(hud_job_request + 2, ram_read8(hud_job_request + 2) & 0x0F);
    charge(24); // andi.b #$F,hud_job_request+2
    charge_jsr_abs_l();
    clear_line_scroll();
    cycle_charge_return();
}
