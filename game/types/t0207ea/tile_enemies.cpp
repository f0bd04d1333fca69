// The seven tile-animating enemies: their handlers, set-ups and arming states.
#include <utility>

#include "game/types/t0207ea/tile_local.h"

using namespace rt;
using namespace tile_enemy;

namespace {

// The routines each member's state table may name, sorted ascending.
const uint32_t set_0218C4[] = {0x0218D2, 0x0218F2, 0x021920, 0x0219CE,
                               0x021A0E, 0x021A42, 0x021A6C};
const uint32_t set_021A8A[] = {0x0219CE, 0x021A0E, 0x021A42, 0x021A6C,
                               0x021A98, 0x021AAE, 0x021AD2};
const uint32_t set_021B44[] = {0x0219CE, 0x021A0E, 0x021A42, 0x021A6C,
                               0x021A98, 0x021B52, 0x021B76};
const uint32_t set_021C4C[] = {0x021A0E, 0x021C5A, 0x021C80, 0x021CA4,
                               0x021D1E, 0x021D74, 0x021DB2};
const uint32_t set_021F54[] = {0x021A0E, 0x021F62, 0x021F7A, 0x021F9A, 0x022008, 0x022046};
const uint32_t set_021E26[] = {0x021A0E, 0x021A98, 0x021E48, 0x021E5E, 0x021E98, 0x021ED8};
const uint32_t set_0220D2[] = {0x021A0E, 0x0220E0, 0x0220F8, 0x02211E, 0x02218C, 0x0221CA};

const M68kCallSet call_0218C4 = {set_0218C4, 7};
const M68kCallSet call_021A8A = {set_021A8A, 7};
const M68kCallSet call_021B44 = {set_021B44, 7};
const M68kCallSet call_021C4C = {set_021C4C, 7};
const M68kCallSet call_021F54 = {set_021F54, 6};
const M68kCallSet call_021E26 = {set_021E26, 6};
const M68kCallSet call_0220D2 = {set_0220D2, 6};

void handler(M68kRegs& r, uint32_t table, const M68kCallSet& set) {
    t0207ea_steps::dispatch_state_word(r, table, set);
    cycle_charge_return();
}

// The common end of the set-ups: state 4, the stage event word cleared, the footprint.
void setup_end(M68kRegs& r) {
    put16(r.a[0], slot::state, 4);
    store_word(flow::stage_event_word, 0);
}

void draw_block(M68kRegs& r, rt::Imm16 block) {
    r.d[0] = set_low_word(r.d[0], block.value);
    charge(8); // move.w #block,d0
    charge_jsr_abs_l();
    draw_tile_block_pf1(r.d[0], r.a[3]);
}

// Arming with a companion: the camera threshold, then the companion spawn; a full pool tries
// again in the next run.
[[nodiscard]] bool arm_with_companion(M68kRegs& r, rt::Imm16 threshold, bool offset) {
    if (!camera_reached(threshold)) return false;
    bool got = offset ? t0207ea_steps::spawn_offset(r, companion_record, 0, uint16_t(-12))
                      : t0207ea_steps::spawn(r, companion_record);
    if (!got) return false;
    object_write32(r.a[0], companion, r.a[1]);
    charge(16); // move.l a1,$4C(a0)
    return true;
}

} // namespace

M68K_ROUTINE(0x0218C4, tile_enemy_0218C4_update);
M68K_ROUTINE(0x021A8A, tile_enemy_021A8A_update);
M68K_ROUTINE(0x021B44, tile_enemy_021B44_update);
M68K_ROUTINE(0x021C4C, tile_enemy_021C4C_update);
M68K_ROUTINE(0x021F54, tile_enemy_021F54_update);
M68K_ROUTINE(0x021E26, tile_enemy_021E26_update);
M68K_ROUTINE(0x0220D2, tile_enemy_0220D2_update);
M68K_ROUTINE(0x0218D2, tile_enemy_setup_0218D2);
M68K_ROUTINE(0x021A98, tile_enemy_setup_021A98);
M68K_ROUTINE(0x021C5A, tile_enemy_setup_021C5A);
M68K_ROUTINE(0x021F62, tile_enemy_setup_021F62);
M68K_ROUTINE(0x0220E0, tile_enemy_setup_0220E0);
M68K_ROUTINE(0x0218F2, tile_enemy_arm_0218F2);
M68K_ROUTINE(0x021AAE, tile_enemy_arm_021AAE);
M68K_ROUTINE(0x021B52, tile_enemy_arm_021B52);
M68K_ROUTINE(0x021C80, tile_enemy_arm_021C80);
M68K_ROUTINE(0x021F7A, tile_enemy_arm_021F7A);
M68K_ROUTINE(0x0220F8, tile_enemy_arm_0220F8);
M68K_ROUTINE(0x021E48, tile_enemy_await_signal_021E48);

// 0x0218C4: handler of a tile enemy: runs the routine that its state table 0x021866 names
void tile_enemy_0218C4_update(M68kRegs& r) { handler(r, 0x021866, call_0218C4); }
// 0x021A8A: handler of a tile enemy: runs the routine that its state table 0x021A6E names
void tile_enemy_021A8A_update(M68kRegs& r) { handler(r, 0x021A6E, call_021A8A); }
// 0x021B44: handler of a tile enemy: runs the routine that its state table 0x021B28 names
void tile_enemy_021B44_update(M68kRegs& r) { handler(r, 0x021B28, call_021B44); }
// 0x021C4C: handler of a tile enemy: runs the routine that its state table 0x021BEE names
void tile_enemy_021C4C_update(M68kRegs& r) { handler(r, 0x021BEE, call_021C4C); }
// 0x021F54: handler of a tile enemy: runs the routine that its state table 0x021F0C names
void tile_enemy_021F54_update(M68kRegs& r) { handler(r, 0x021F0C, call_021F54); }
// 0x021E26: handler of a tile enemy: runs the routine that its state table 0x021DE0 names
void tile_enemy_021E26_update(M68kRegs& r) { handler(r, 0x021DE0, call_021E26); }
// 0x0220D2: handler of a tile enemy: runs the routine that its state table 0x02208C names
void tile_enemy_0220D2_update(M68kRegs& r) { handler(r, 0x02208C, call_0220D2); }

// 0x0218D2: set-up: 12 hit points, state 4, the stage event word cleared, the first damage colours
// and the footprint
void tile_enemy_setup_0218D2(M68kRegs& r) {
    object_write8(r.a[0], slot::hit_points, 12);
    charge(16); // move.b #12,$11(a0)
    setup_end(r);
    r.d[0] = 0;
    r.a[1] = damage_colour_table;
    charge(4 + 12); // moveq #0,d0; lea damage_colour_table,a1
    charge_jsr_abs_l();
    apply_palette_group_list_lo_indexed(r.d[0], r.a[1]);
    t0207ea_steps::grid_add(r);
    cycle_charge_return();
}

// 0x021A98: set-up: 12 hit points, state 4, the stage event word cleared and the footprint
void tile_enemy_setup_021A98(M68kRegs& r) {
    object_write8(r.a[0], slot::hit_points, 12);
    charge(16); // move.b #12,$11(a0)
    setup_end(r);
    t0207ea_steps::grid_add(r);
    cycle_charge_return();
}

// 0x021C5A: set-up: draws tile block 0x40, state 4, the stage event word and the stage gate
// cleared, and the footprint
void tile_enemy_setup_021C5A(M68kRegs& r) {
    draw_block(r, 0x40);
    setup_end(r);
    store_word(flow::stage_gate_open, 0);
    t0207ea_steps::grid_add(r);
    cycle_charge_return();
}

// 0x021F62: set-up: draws tile block 0x84, state 4, the stage event word cleared and the footprint
void tile_enemy_setup_021F62(M68kRegs& r) {
    draw_block(r, 0x84);
    setup_end(r);
    t0207ea_steps::grid_add(r);
    cycle_charge_return();
}

// 0x0220E0: set-up: draws tile block 0x10C, state 4, the stage event word cleared and the footprint
void tile_enemy_setup_0220E0(M68kRegs& r) {
    draw_block(r, 0x10C);
    setup_end(r);
    t0207ea_steps::grid_add(r);
    cycle_charge_return();
}

// 0x0218F2: once the camera reaches 512, spawns the companion 12 pixels up and goes on to state 8
void tile_enemy_arm_0218F2(M68kRegs& r) {
    if (arm_with_companion(r, 512, true)) put16(r.a[0], slot::state, 8);
    cycle_charge_return();
}

// 0x021B52: once the camera reaches 1152, spawns the companion 12 pixels up and goes on to state 8
void tile_enemy_arm_021B52(M68kRegs& r) {
    if (arm_with_companion(r, 1152, true)) put16(r.a[0], slot::state, 8);
    cycle_charge_return();
}

// 0x021C80: once the camera reaches 1664, spawns the companion 12 pixels up and goes on to state 8
void tile_enemy_arm_021C80(M68kRegs& r) {
    if (arm_with_companion(r, 1664, true)) put16(r.a[0], slot::state, 8);
    cycle_charge_return();
}

// 0x021F7A: once the camera reaches 1400, spawns the companion and goes on to state 8
void tile_enemy_arm_021F7A(M68kRegs& r) {
    if (arm_with_companion(r, 1400, false)) put16(r.a[0], slot::state, 8);
    cycle_charge_return();
}

// 0x0220F8: once the camera reaches 3456, spawns the companion, clears the cutscene start flag and
// goes on to state 8
void tile_enemy_arm_0220F8(M68kRegs& r) {
    if (arm_with_companion(r, 3456, false)) {
        store_word(flow::cutscene_start_flag, 0);
        put16(r.a[0], slot::state, 8);
    }
    cycle_charge_return();
}

// 0x021AAE: once the camera reaches 832 and no event runs, goes on to state 8
void tile_enemy_arm_021AAE(M68kRegs& r) {
    if (camera_reached(832)) {
        const Flags running = rt::tst_w(ram_read16(flow::event_running));
        charge(16); // tst.w event_running
        if (!bne_s(running)) put16(r.a[0], slot::state, 8); // bne.s
    }
    cycle_charge_return();
}

// 0x021E48: waits for the second stage event word; when it is set, clears it and goes on to state 8
void tile_enemy_await_signal_021E48(M68kRegs& r) {
    const Flags signalled = rt::tst_w(ram_read16(flow::stage_event_word_2));
    charge(16); // tst.w stage_event_word_2
    if (!beq_s(signalled)) { // beq.s
        store_word(flow::stage_event_word_2, 0);
        put16(r.a[0], slot::state, 8);
    }
    cycle_charge_return();
}

