// The script branch object: a player walking into it sends the stage camera script to another
// section with new holds, limits, stage direction and placement list, and removes the objects
// placed for the same choice.
#include "game/flow/script_ops.h"
#include "game/objects/runners.h"

using namespace script;
using rt::charge;

namespace {

// 0x00FD96: branch: holds right, switches the terrain stream, turns side spawning on, limits x to
// 2416-3472, installs the placement list 0x0179F4 and goes on to step 24 in mode 132
void script_branch_00FD96() {
    hold_r();
    store_word(grid::terrain_stream_alt, 0xFFFF);
    side_set(), limit_l(2416), limit_r(3472);
    store_long(services::placement_list_ptr, 0x0179F4);
    auto_mode(132), next(24);
    cycle_charge_return();
}
// 0x00FDD6: branch: holds left, turns side spawning on, limits x to 2416-3472 and goes on to step
// 48 in mode 136
void script_branch_00FDD6() {
    hold_l(), side_set(), limit_l(2416), limit_r(3472), auto_mode(136), next(48);
    cycle_charge_return();
}
// 0x00FE06: branch: holds y, limits left to 4224, installs the placement list 0x018654 in mode 132,
// turns side spawning on, switches the terrain stream and goes on to step 32
void script_branch_00FE06() {
    hold_y(), limit_l(4224);
    store_long(services::placement_list_ptr, 0x018654);
    auto_mode(132), side_set();
    store_word(grid::terrain_stream_alt, 0xFFFF);
    next(32);
    cycle_charge_return();
}
// 0x00FE3E: branch: holds left, limits y to 1216 and goes on to step 8
void script_branch_00FE3E() { hold_l(), limit_y(1216), next(8), cycle_charge_return(); }
// 0x00FE58: branch: goes on to step 36
void script_branch_00FE58() { next(36), cycle_charge_return(); }
// 0x00FE62: branch: installs the placement list 0x0191E4 in mode 136, turns on the group 8 grid
// test, the other terrain stream, side spawning, layer 3 following the camera and playfield
// streaming, limits right to 5776 and goes on to step 52
void script_branch_00FE62() {
    store_long(services::placement_list_ptr, 0x0191E4);
    auto_mode(136);
    store_word(runner::group8_probe_flag, 0xFFFF);
    store_word(grid::terrain_stream_alt, 0xFFFF);
    side_set();
    store_byte(core::layer3_follows_camera, 0xFF);
    store_byte(tilemap_stream::playfield_scroll_flags, 11);
    limit_r(5776), next(52);
    cycle_charge_return();
}

constexpr uint32_t branch_addresses[] = {0x00FD96, 0x00FDD6, 0x00FE06,
                                         0x00FE3E, 0x00FE58, 0x00FE62};
constexpr M68kCallSet branch_set = {branch_addresses, 6};

// Frees the slot a remembered address names, when there is one.
void free_remembered(uint32_t word) {
    uint32_t a1 = ram_read32(word);
    charge(20); // move.l abs.l,d0
    if (beq_s(a1 == 0)) return;
    charge(4); // movea.l d0,a1
    object_write32(a1, slot::handler_id, 0);
    charge(20); // clr.l (a1)
}

} // namespace

M68K_ROUTINE(0x00FD96, script_branch_00FD96);
M68K_ROUTINE(0x00FDD6, script_branch_00FDD6);
M68K_ROUTINE(0x00FE06, script_branch_00FE06);
M68K_ROUTINE(0x00FE3E, script_branch_00FE3E);
M68K_ROUTINE(0x00FE58, script_branch_00FE58);
M68K_ROUTINE(0x00FE62, script_branch_00FE62);

M68K_ROUTINE(0x06CC72, object_06CC72_update);

// 0x06CC72: the script branch object: when a player walks into it, runs the camera-script branch of
// its state and removes the remembered event objects
void object_06CC72_update(uint32_t a0) {
    uint32_t partner = object_read32(a0, slot::hit_partner);
    charge(16); // move.l $18(a0),d0
    if (beq_s(partner == 0)) return cycle_charge_return();
    charge(4); // movea.l d0,a1
    uint8_t hit_class = object_read8(partner, slot::hit_class);
    charge(12); // tst.b 6(a1)
    if (bne_s(hit_class != 0)) return cycle_charge_return();
    M68kRegs regs{};
    uint16_t state = object_read16(a0, slot::state);
    charge(12 + 12); // move.w $20(a0),d0; lea table,a1
    flow_steps::call_from_table(branch_set, flow::branch_routine_table, state, regs);
    free_remembered(flow::event_object_b);
    free_remembered(flow::event_object_a);
    store_long(flow::event_object_b, 0);
    store_long(flow::event_object_a, 0);
    cycle_charge_return();
}
