// The frame waits: the hand-over of each frame to the vertical-blank handler, and the start
// of a credited game from the per-frame wait.
#include "game/attract/attract.h"
#include "game/core/core.h"
#include "game/core/local.h"
#include "game/flow/flow.h"
#include "game/objects/objects.h"
#include "game/objects/port_guards.h"
#include "game/playfield/playfield.h"
#include "game/text/text.h"

using namespace core;
using namespace rt;
using text::hud_job_request;

namespace {

// The start of both waits: frame_ready set, the count loaded into the low word of d0.
uint16_t begin_wait(uint32_t& d0) {
    ram_write16(frame_ready, 0xFFFF);
    charge(20); // move.w #$FFFF,frame_ready
    uint16_t entry = ram_read16(vblank_count);
    d0 = (d0 & 0xFFFF0000u) | entry;
    charge(16); // move.w vblank_count,d0
    return entry;
}

} // namespace

void wait_vblank(uint32_t& d0) {
    uint16_t entry = begin_wait(d0);
    for (;;) {
        uint16_t now = ram_read16(vblank_count);
        charge(16); // cmp.w vblank_count,d0
        if (!beq_s(now == entry)) break;
    }
    ram_write16(frame_ready, 0);
    charge(20); // clr.w frame_ready
    cycle_charge_return();
}

namespace {

// The new-game set-up; never returns: every credited game ends through end_game.
[[noreturn]] void start_credited_game(M68kRegs&) {
    ram_write16(difficulty_offset, ram_read16(difficulty_offset_saved));
    charge(28); // move.w difficulty_offset_saved,difficulty_offset
    ram_write16(difficulty_offset_w, ram_read16(difficulty_offset_saved + 2));
    charge(28); // move.w difficulty_offset_saved+2,difficulty_offset_w
    ram_write16(difficulty_offset_l, ram_read16(difficulty_offset_saved + 4));
    charge(28); // move.w difficulty_offset_saved+4,difficulty_offset_l
    ram_write16(demo_mode, 0);
    charge(20); // clr.w demo_mode
    for (uint32_t i = 0; i < 3; ++i) {
        ram_write16(forced_input_words + 2 * i, 0);
        charge(20); // clr.w forced_input_words
    }
    charge_bsr_w();
    reset_scroll_registers();
    ram_write8(hud_job_request + 2, ram_read8(hud_job_request + 2) & 0x1F);
    charge(24); // andi.b #$1F,hud_job_request+2
    charge_bsr_w();
    clear_line_scroll();
    bus_write16(layer_ctrl_a2, 0x3101);
    charge(20); // move.w #$3101,layer_ctrl_a2
    ram_write8(hud_job_request + 3, ram_read8(hud_job_request + 3) | 0x80);
    charge(24); // bset #7,hud_job_request+3
    bus_write32(cleared_entry, 0);
    charge(28); // clr.l cleared_entry
    ram_write32(camera::camera_step_y, 0);
    charge(28); // clr.l camera_step_y
    ram_write32(camera::camera_step_x, 0);
    charge(28); // clr.l camera_step_x
    charge(12); // lea xxx.l,a0 (an operation whose result nothing reads)
    charge_jsr_abs_l();
    build_draw_order_table();
    uint8_t flag = ram_read8(attract::title_credit_flag);
    charge(16); // tst.b title_credit_flag
    if (beq_w(flag == 0)) {
        charge_bsr_w();
        setup_credit_screen();
    } else {
        charge_bsr_w();
        copy_title_text_page();
        charge_bsr_w();
        copy_title_text_blocks();
        charge_bsr_w();
        park_title_object();
        charge_bra();
    }
    charge_bsr_w();
    load_default_palette();
    charge_bsr_w();
    launch_title_panels();
    charge_bsr_w();
    run_credited_game();
    charge_bsr_w();
    reset_panel_positions();
    for (;;) {
        charge_bsr_w();
        run_credited_game();
        charge_bra();
    }
}

} // namespace

void wait_frame_and_check_start(uint32_t& d0) {
    uint16_t entry = begin_wait(d0);
    for (;;) {
        // The count the compare reads.
        uint16_t now = ram_read16(vblank_count);
        // Turns that read the same count as the one in d0 and take no interrupt go by at once
        // (the port's own guard `port_guards::port_read16(vblank_count, 0) == uint16_t(d0)`, no
        // branch of the board's, a look that changes nothing of the board's): a turn is the
        // compare (16, checked at 12) and the taken branch (10, checked 6 in), 26 cycles whose
        // last check lies 22 in.
        if (port_guards::port_read16(vblank_count, 0) == uint16_t(d0)) m68k_idle_passes(26, 22);
        m68k_idle_mark();
        m68k_dispatch_interrupts();
        charge(16); // cmp.w vblank_count,d0
        if (!beq_s(now == entry)) break;
    }
    ram_write16(frame_ready, 0);
    charge(20); // clr.w frame_ready
    uint16_t active = ram_read16(game_active);
    charge(16); // tst.w game_active
    if (bne_w(active != 0)) return cycle_charge_return();
    uint8_t dip = ram_read8(dip_high_inverted);
    charge(20); // btst #4,dip_high_inverted
    bool start = false;
    // Each arm ends in its bne.s to the start and its own rts, charged once below.
    if (!bne_s(rt::btst_flag(dip & 0x10))) {
        uint16_t c = ram_read16(credits);
        charge(16); // tst.w credits
        start = bne_s(c != 0);
    } else {
        for (uint32_t i = 0; i < 3 && !start; ++i) {
            uint16_t c = ram_read16(chute_credits_1 + chute_stride * i);
            charge(16); // tst.w chute_credits_1
            start = bne_s(c != 0);
        }
    }
    if (!start) return cycle_charge_return();
    M68kRegs regs{};
    regs.d[0] = d0;
    m68k_hand_over(start_credited_game, regs);
}
