// The vertical-blank handler: the game's clock. It latches the finished sprite lists and
// colours, polls coins and start buttons in every frame, runs the per-frame services in a frame
// that the game has handed over, and waits out the vertical-blank phase.
#include "game/core/core.h"
#include "game/core/local.h"
#include "game/flow/flow.h"
#include "game/objects/objects.h"
#include "game/playfield/playfield.h"
#include "game/text/text.h"

using namespace core;
using namespace rt;

namespace {

// The routines the shake and scroll-job tables may name; any other address runs nothing.
constexpr uint32_t shake_targets[] = {0x0006C6, 0x000704, 0x00073C, 0x00076E, 0x0007A6};
constexpr M68kCallSet shake_target_set = {shake_targets, 5};
constexpr uint32_t scroll_job_targets[] = {0x000824, 0x000826, 0x00086C};
constexpr M68kCallSet scroll_job_target_set = {scroll_job_targets, 3};

// tst.w abs.l (16): the word's flags, for the caller's branch.
Flags test_word(uint32_t address) {
    uint16_t v = ram_read16(address);
    charge(16); // tst.w abs.l
    return tst_w(v);
}

// A call through a ROM table of routine addresses, indexed by a word offset in work RAM.
void dispatch_through(uint32_t table, uint32_t offset_word, const M68kCallSet& set) {
    uint32_t target = read32(table + sign_extend16(ram_read16(offset_word)));
    charge(6 + 16 + 12 + 18); // clr.l d0; move.w offset,d0; lea table,a0; movea.l 0(a0,d0.l),a0
    charge_jsr_ind(); // jsr (a0)
    M68kRegs regs{};
    m68k_call_known(set, target, regs);
}

void handed_over_steps() {
    vblank_terrain_step();
    charge_jsr_abs_l();
    decode_player_inputs();
    charge_bsr_w();
    write_scroll_registers();
    charge_jsr_abs_l();
    run_stage_script();
    charge_jsr_abs_l();
    run_vblank_jobs();
    charge_bsr_w();
    clear_tilemap_on_request();
    charge_bsr_w();
    write_video_ctrl_requests();
    dispatch_through(shake_step_table, shake_step, shake_target_set);
    dispatch_through(vblank_scroll_job_table, vblank_scroll_job, scroll_job_target_set);
    charge_jsr_abs_l();
    scroll_playfield_layers();
    charge_bsr_w();
    run_stage_placement();
    charge_bsr_w();
    copy_inputs_to_player_objects();
    charge_bsr_w();
    run_player_status_steps();
    ram_write16(vblank_count, uint16_t(ram_read16(vblank_count) + 1));
    charge(20); // addq.w #1,vblank_count
}

} // namespace

// Terrain streams in every demo frame; in a game only while no shake runs and nothing is frozen.
// In line in the handler on the board (no call of its own), a function here so that its paths
// can be timed alone.
void vblank_terrain_step() {
    if (!bne_s(test_word(demo_mode))) {
        if (beq_s(test_word(game_active))) return;
        if (bne_s(test_word(shake_active))) return;
        if (bne_s(test_word(object_freeze))) return;
    }
    charge_jsr_abs_l();
    stream_terrain_step();
}

// 0x00015A: the level-6 interrupt: latches sprites and palette, polls coins and starts, runs the
// frame's services in handed-over frames
void vblank_handler() {
    if (!beq_s(test_word(frame_ready))) {
        bus_write16(sprite_latch_a, ram_read16(sprite_latch_value_a));
        charge(28); // move.w sprite_latch_value_a,sprite_latch_a
        bus_write16(sprite_latch_b, ram_read16(sprite_latch_value_b));
        charge(28); // move.w sprite_latch_value_b,sprite_latch_b
        bus_write16(palette_commit, 0);
        charge(16); // move.w d0,palette_commit (any word commits)
    }
    charge(128); // movem.l d0-d7/a0-a6,-(sp)
    charge_jsr_abs_l();
    process_coins();
    charge_jsr_abs_l();
    pulse_coin_meter();
    uint32_t d0 = 0;
    charge_jsr_abs_l();
    read_start_buttons(d0);
    if (!beq_s(test_word(frame_ready))) handed_over_steps();
    // The phase wait: ends only with a read made after the vertical-blank phase.
    uint16_t system = 0;
    for (;;) {
        system = bus_read16(system_port);
        charge(16); // move.w system_port,d0
        charge(10); // btst #3,d0
        if (!bne_s((system & 0x08) != 0)) break;
    }
    ram_write32(vblank_irq_count, ram_read32(vblank_irq_count) + 1);
    charge(28); // addq.l #1,vblank_irq_count
    bus_write16(irq_ack, system);
    charge(16); // move.w d0,irq_ack
    charge(132); // movem.l (sp)+,d0-d7/a0-a6
    m68k_rte();
    charge_rte();
}

M68K_ROUTINE(0x00015A, vblank_handler);
