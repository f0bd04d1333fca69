// The animations of the tile-animating enemies: sprite codes counted up and down, tile blocks
// drawn from ROM lists, the wait for the players to pass, and the gate of member 0x021C4C.
#include "game/types/t0207ea/tile_local.h"

using namespace rt;
using namespace tile_enemy;

namespace {

enum class End {
    open_pf1_set,
    open_pf1_invert,
    open_pf2,
    close_pf1,
    close_free_invert,
    close_free
};

struct TileRun {
    bool back_pair;    // draw_tile_block_pf2, else pf1
    uint32_t list;     // ROM words by step_index
    uint16_t limit;
    uint16_t reload;   // 2 for an opening, 0 for a closing
    End end;
};

template <TileRun t> void tile_run(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!t0207ea_steps::count_below_zero(a0, step_countdown)) return cycle_charge_return();
    put16(a0, step_countdown, t.reload);
    uint16_t index = uint16_t(object_read16(a0, step_index) + 2);
    object_write16(a0, step_index, index);
    r.d[0] = set_low_word(r.d[0], index);
    charge(16 + 12 + 8); // addq.w #2,$34(a0); move.w $34(a0),d0; cmpi.w #limit,d0
    if (bcs_s(index < t.limit)) { // bcs.s: draw the block
        uint16_t block = data16(t.list + index);
        r.d[0] = set_low_word(r.d[0], block);
        charge(12 + 14); // lea list,a1; move.w (a1,d0.w),d0
        charge_jsr_abs_l();
        if (t.back_pair) draw_tile_block_pf2(r.d[0], r.a[3]);
        else draw_tile_block_pf1(r.d[0], r.a[3]);
        return cycle_charge_return();
    }
    switch (t.end) {
    case End::open_pf1_set:
        put16(a0, slot::state, 16);
        store_word(flow::stage_event_word, 0xFFFF);
        spawn_record_untested(r, opened_record);
        break;
    case End::open_pf1_invert:
        invert_stage_event();
        put16(a0, slot::state, 16);
        spawn_record_untested(r, opened_record);
        break;
    case End::open_pf2:
        put16(a0, slot::state, 16);
        t0207ea_steps::spawn_offset_untested(r, opened_record, 0, uint16_t(-24));
        r.a[0] = a0;
        t0207ea_steps::grid_remove(r);
        break;
    case End::close_pf1:
        put16(a0, slot::state, 24);
        put16(a0, slot::sprite_code, 0x0417);
        spawn_record_untested(r, closed_record);
        break;
    case End::close_free_invert:
        t0207ea_steps::free_slot(a0);
        invert_stage_event();
        spawn_record_untested(r, closed_record);
        break;
    case End::close_free:
        t0207ea_steps::free_slot(a0);
        spawn_record_untested(r, closed_record);
        break;
    }
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x0219CE, tile_enemy_open_0219CE);
M68K_ROUTINE(0x021A42, tile_enemy_close_021A42);
M68K_ROUTINE(0x021D1E, tile_enemy_open_021D1E);
M68K_ROUTINE(0x022008, tile_enemy_open_022008);
M68K_ROUTINE(0x02218C, tile_enemy_open_02218C);
M68K_ROUTINE(0x021E98, tile_enemy_open_021E98);
M68K_ROUTINE(0x021D74, tile_enemy_close_021D74);
M68K_ROUTINE(0x022046, tile_enemy_close_022046);
M68K_ROUTINE(0x0221CA, tile_enemy_close_0221CA);
M68K_ROUTINE(0x021ED8, tile_enemy_close_021ED8);
M68K_ROUTINE(0x021A0E, tile_enemy_await_players_021A0E);
M68K_ROUTINE(0x021DB2, tile_enemy_release_gate_021DB2);

// 0x021D1E: opens through the tile blocks of the list 0x021C0A on playfield 1, every third frame;
// at the end state 16, the stage event word set and the opened spawn
void tile_enemy_open_021D1E(M68kRegs& r) {
    tile_run<TileRun{false, 0x021C0A, 34, 2, End::open_pf1_set}>(r);
}
// 0x022008: opens through the tile blocks of the list 0x021F24 on playfield 1, every third frame;
// at the end the stage event word inverted, state 16 and the opened spawn
void tile_enemy_open_022008(M68kRegs& r) {
    tile_run<TileRun{false, 0x021F24, 24, 2, End::open_pf1_invert}>(r);
}
// 0x02218C: opens through the tile blocks of the list 0x0220A4 on playfield 1, every third frame;
// at the end the stage event word inverted, state 16 and the opened spawn
void tile_enemy_open_02218C(M68kRegs& r) {
    tile_run<TileRun{false, 0x0220A4, 24, 2, End::open_pf1_invert}>(r);
}
// 0x021E98: opens through the tile blocks of the list 0x021DF8 on playfield 2, every third frame;
// at the end state 16, the opened spawn 24 pixels up and the footprint out
void tile_enemy_open_021E98(M68kRegs& r) {
    tile_run<TileRun{true, 0x021DF8, 22, 2, End::open_pf2}>(r);
}
// 0x021D74: closes through the tile blocks of the list 0x021C2A on playfield 1, one a frame; at the
// end state 24, sprite 0x0417 and the closed spawn
void tile_enemy_close_021D74(M68kRegs& r) {
    tile_run<TileRun{false, 0x021C2A, 34, 0, End::close_pf1}>(r);
}
// 0x022046: closes through the tile blocks of the list 0x021F3C on playfield 1, one a frame; at the
// end the enemy freed, the stage event word inverted and the closed spawn
void tile_enemy_close_022046(M68kRegs& r) {
    tile_run<TileRun{false, 0x021F3C, 24, 0, End::close_free_invert}>(r);
}
// 0x0221CA: closes through the tile blocks of the list 0x0220BA on playfield 1, one a frame; at the
// end the enemy freed, the stage event word inverted and the closed spawn
void tile_enemy_close_0221CA(M68kRegs& r) {
    tile_run<TileRun{false, 0x0220BA, 24, 0, End::close_free_invert}>(r);
}
// 0x021ED8: closes through the tile blocks of the list 0x021E0E on playfield 2, one a frame; at the
// end the enemy freed and the closed spawn
void tile_enemy_close_021ED8(M68kRegs& r) {
    tile_run<TileRun{true, 0x021E0E, 24, 0, End::close_free}>(r);
}

// 0x0219CE: opens by counting its sprite code up every third frame; after 16 steps the opened
// spawn, state 16, the stage event word inverted and the footprint out
void tile_enemy_open_0219CE(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!t0207ea_steps::count_below_zero(a0, step_countdown)) return cycle_charge_return();
    put16(a0, step_countdown, 2);
    object_write16(a0, slot::sprite_code, uint16_t(object_read16(a0, slot::sprite_code) + 1));
    uint16_t index = uint16_t(object_read16(a0, step_index) + 1);
    object_write16(a0, step_index, index);
    charge(16 + 16 + 16); // addq.w #1,$26(a0); addq.w #1,$34(a0); cmpi.w #16,$34(a0)
    if (bne_s(index != 16)) return cycle_charge_return();
    spawn_record_untested(r, opened_record);
    put16(a0, slot::state, 16);
    invert_stage_event();
    r.a[0] = a0;
    t0207ea_steps::grid_remove(r);
    cycle_charge_return();
}

// 0x021A42: closes by counting its sprite code down one a frame; after 16 steps state 24 and the
// closed spawn
void tile_enemy_close_021A42(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!t0207ea_steps::count_below_zero(a0, step_countdown)) return cycle_charge_return();
    put16(a0, step_countdown, 0);
    object_write16(a0, slot::sprite_code, uint16_t(object_read16(a0, slot::sprite_code) - 1));
    uint16_t index = uint16_t(object_read16(a0, step_index) + 1);
    object_write16(a0, step_index, index);
    charge(16 + 16 + 16); // subq.w #1,$26(a0); addq.w #1,$34(a0); cmpi.w #16,$34(a0)
    if (bne_s(index != 16)) return cycle_charge_return();
    put16(a0, slot::state, 24);
    spawn_record_untested(r, closed_record);
    cycle_charge_return();
}

// 0x021A0E: waits until no player is below the enemy; then moves the respawn line, puts the
// footprint back, state 20 with its steps reset and sound 0x36
void tile_enemy_await_players_021A0E(M68kRegs& r) {
    uint32_t a0 = r.a[0], z = 0;
    charge_jsr_abs_l();
    count_players_below(r.d[0], r.d[1], a0, r.a[1], z);
    if (bne_s(rt::z_word(z))) return cycle_charge_return(); // bne.s
    move_respawn_line(a0);
    t0207ea_steps::grid_add(r);
    put16(a0, slot::state, 20);
    put16(a0, step_countdown, 0);
    put16(a0, step_index, 0);
    t0207ea_steps::sound(r, 0x36);
    cycle_charge_return();
}

// 0x021DB2: once the camera reaches 1976, opens the stage gate, holds the vertical scroll, frees
// the enemy and draws tile block 0x218 on playfield 2
void tile_enemy_release_gate_021DB2(M68kRegs& r) {
    if (!camera_reached(1976)) return cycle_charge_return();
    store_word(flow::stage_gate_open, 0xFFFF);
    store_word(camera::scroll_hold_y, 0xFFFF);
    t0207ea_steps::free_slot(r.a[0]);
    r.d[0] = set_low_word(r.d[0], 0x218);
    charge(8); // move.w #$218,d0
    charge_jsr_abs_l();
    draw_tile_block_pf2(r.d[0], r.a[3]);
    cycle_charge_return();
}
