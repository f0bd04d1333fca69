// The background pieces 0x065E04 (released by the stage countdown, hands over to an object it
// places once the camera leaves y 256), 0x065EA8 (a target that breaks up in two steps),
// 0x065FCE (a target of 12 hit points whose destruction the stage script waits for) and
// 0x0660A6 (steps its sprite code every call).
#include "game/objects/port_guards.h"
#include "game/types/t062eb0/pieces_local.h"

using namespace rt;
using namespace background_pieces;

namespace {

constexpr uint32_t table_065E04 = 0x065DF4; // ROM, four longs by the state word
constexpr uint32_t table_065EA8 = 0x065E98; // ROM, four longs by the state word
constexpr uint32_t table_065FCE = 0x065FC2; // ROM, three longs by piece_state

constexpr uint32_t linked_object = 0x30; // long of 0x065E04: the object placed at removal
constexpr uint32_t break_delay = 0x30;   // word of 0x065EA8: reloaded with 4
constexpr uint32_t break_step = 0x32;    // word of 0x065EA8: 1 and 2 place children, 3 ends
constexpr uint32_t piece_state = 0x30;   // word of 0x065FCE: its state word
constexpr uint32_t setup_record = 0x20;  // word of 0x065FCE: the first set-up child's record

constexpr rt::Imm16 handover_record = 0x2990;
constexpr Flash flash_065EA8 = {0x3807A4, 0x065AA2, 0x05E752};

// 0x065E12: set-up: clears the piece's release signal and the stage event word and stamps the
// footprint
void setup_065E04(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    set_state(a0, 4);
    set_word(stage_countdown::piece_release_signal, 0);
    set_word(flow::stage_event_word, 0);
    grid_add(a0);
    done();
}

// 0x065E28: on the countdown's release signal (left set), spawns the debris 24 lower and goes to
// its removal
void release_065E04(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (beq_s(ram_word(stage_countdown::piece_release_signal) == 0)) return done();
    set_state(a0, 8);
    spawn_offset_untested(r, debris, 0, 24);
    done();
}

// 0x065E44: removal: leaves the grid, erases its tile block, spawns debris and places the hand-over
// object, then reports to the stage; repeated whole until the hand-over object is placed
void remove_065E04(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    grid_remove(a0);
    erase_block(r, 0x100);
    spawn_offset_untested(r, debris, 0, 64);
    if (!register_steps::spawn_at(r, handover_record, 0x12A0, 0x0180)) return done();
    put_address(a0, linked_object, r.a[1]);
    report_done();
    set_state(a0, 12);
    done();
}

// 0x065E80: once the camera is off y 256, gives the placed object state 8 (while its slot still
// holds it) and frees the piece
void wait_camera_065E04(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(8); // cmpi.w #256,d0 (after the move of camera_y); beq.s
    if (beq_s(camera_y_word() == 256)) return done();
    uint32_t o = get32(a0, linked_object);
    // The placed object's slot may hold another object by now, whose state is left alone: the
    // port's own guard `port_guards::port_holds_record_type(o, handover_record.value)` sends
    // the move.w through address 0 (ROM, where it is dropped), charging nothing itself; the
    // move.w is charged on both paths, as the board runs it.
    put16(port_guards::port_holds_record_type(o, handover_record.value) ? o : 0, slot::state, 8);
    free_slot(a0);
    done();
}

// 0x065EB6: on the release signal, clears it and then places its child at a fixed point
void release_065EA8(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (beq_s(ram_word(flow::stage_event_word_2) == 0)) return done();
    set_word(flow::stage_event_word_2, 0);
    if (!register_steps::spawn_at(r, release_child, 0x1100, 0x0340)) return done();
    put_address(a0, first_child, r.a[1]);
    set_state(a0, 8);
    done();
}

// 0x065EE2: takes counted hits with a colour flash; destroyed, spawns the debris, frees its child,
// erases its tile block, places 0x2980 and breaks up
void take_hits_065EA8(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t p = counted_hitter<Rule::up_to_1>(r, &flash_065EA8);
    if (p == 0) return done();
    if (!take_counted_hit(r, p, Damage::partner)) {
        register_steps::copy_colours(r, flash_065EA8.hit, flash_065EA8.destination);
        return done();
    }
    spawn_record_untested(r, debris);
    free_child(a0, first_child, release_child);
    set_state(a0, 12);
    put16(a0, slot::sprite_code, 0);
    erase_block(r, 0x104);
    register_steps::spawn_at_untested(r, 0x2980, 0x1100, 0x0340);
    done();
}

// 0x065F5A: break-up: a step every fifth call; children at x +-24 and +-48 on steps 1 and 2, and on
// step 3 leaves the grid, frees its slot and reports to the stage
void break_up_065EA8(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_below_zero(a0, break_delay)) return done();
    put16(a0, break_delay, 4);
    uint16_t step = add16(a0, break_step, 1);
    charge(12 + 8); // move.w $32(a0),d0; cmpi.w #3,d0; bne.s
    if (!bne_s(step != 3)) {
        grid_remove(a0);
        free_slot(a0);
        report_done();
        return done();
    }
    charge(4);                                   // move.w d0,d1
    uint16_t dx = uint16_t(rt::mulu(step, 24, 4)); // mulu.w #24,d1
    for (int side = 0; side < 2; ++side) {
        if (!spawn(r, debris)) return done();
        uint32_t c = r.a[1];
        add16(c, slot::y, 18);
        uint16_t x = object_read16(c, slot::x);
        object_write16(c, slot::x, side == 0 ? uint16_t(x + dx) : uint16_t(x - dx));
        charge(16); // add.w d1,8(a1) (sub.w d1,8(a1) on the second side)
    }
    done();
}

// 0x065FDC: set-up: 12 hit points, the two children of its record word, the footprint and its
// colours
void setup_065FCE(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put8(a0, slot::hit_points, 12);
    put16(a0, piece_state, 4);
    spawn_from_field_untested(r, setup_record);
    r.d[0] = set_low_word(r.d[0], uint16_t(object_read16(a0, setup_record) + 0x10));
    charge(12 + 8); // move.w $20(a0),d0; addi.w #$10,d0
    spawn_in_d0_untested(r, uint16_t(r.d[0]));
    grid_add(a0);
    register_steps::copy_colours(r, 0x05E72E, 0x381980);
    done();
}

// 0x066010: on the release signal, spawns its child and then clears the signal
void release_065FCE(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (beq_s(ram_word(flow::stage_event_word_2) == 0)) return done();
    if (!spawn(r, release_child)) return done();
    put_address(a0, first_child, r.a[1]);
    put16(a0, piece_state, 8);
    set_word(flow::stage_event_word_2, 0);
    done();
}

// 0x066034: takes counted hits, flashing through the sprite attribute with sound 0x30 on each;
// destroyed, frees itself and its child, raises the signal the stage script waits for and spawns
// its remains
void take_hits_065FCE(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put8(a0, slot::sprite_attr, 0x17);
    uint32_t p = counted_hitter<Rule::up_to_1>(r, nullptr);
    if (p == 0) return done();
    put8(a0, slot::sprite_attr, 0x16);
    sound(r, 0x30);
    if (!take_counted_hit(r, p, Damage::partner)) return done();
    grid_remove(a0);
    free_child(a0, first_child, release_child);
    free_slot(a0);
    set_word(flow::blocker_destroyed_flag, 0xFFFF);
    spawn_offset_untested(r, 0x2440, 0, 18);
    charge(16); // cmpi.w #$32D0,$20(a0)
    if (!bne_s(object_read16(a0, setup_record) != 0x32D0)) spawn_offset_untested(r, 0x29A0, 0, 16);
    else spawn_offset_untested(r, handover_record, 0, 16);
    done();
}

const uint32_t addresses_065E04[] = {0x065E12, 0x065E28, 0x065E44, 0x065E80};
const M68kCallSet set_065E04 = m68k_call_set(addresses_065E04);
const uint32_t addresses_065EA8[] = {0x065AE0, 0x065EB6, 0x065EE2, 0x065F5A};
const M68kCallSet set_065EA8 = m68k_call_set(addresses_065EA8);
const uint32_t addresses_065FCE[] = {0x065FDC, 0x066010, 0x066034};
const M68kCallSet set_065FCE = m68k_call_set(addresses_065FCE);

void run(uint32_t a0, uint32_t field, uint32_t table, const M68kCallSet& set) {
    M68kRegs r{};
    r.a[0] = a0;
    register_steps::dispatch_on(r, field, table, set);
    done();
}

} // namespace

// 0x065E04: background piece handler: released by the stage countdown, hands over to the object it
// places
void object_065E04_update(uint32_t a0) {
    run(a0, slot::state, table_065E04, set_065E04);
}

// 0x065EA8: background piece handler: a target released on the stage's signal that breaks up in two
// steps
void object_065EA8_update(uint32_t a0) {
    run(a0, slot::state, table_065EA8, set_065EA8);
}

// 0x065FCE: background piece handler: a target of 12 hit points whose destruction the stage script
// waits for
void object_065FCE_update(uint32_t a0) {
    run(a0, piece_state, table_065FCE, set_065FCE);
}

// 0x0660A6: steps its sprite code every call (bits 3 and 8 kept clear)
void object_0660A6_update(uint32_t a0) {
    uint16_t code = uint16_t((object_read16(a0, slot::sprite_code) + 1) & 0x0EF7);
    object_write16(a0, slot::sprite_code, code);
    charge(12 + 4 + 8 + 12); // move.w $26(a0),d0; addq.w #1,d0; andi.w #$EF7,d0; move.w d0,$26(a0)
    done();
}

M68K_ROUTINE(0x065E04, object_065E04_update);
M68K_ROUTINE(0x065EA8, object_065EA8_update);
M68K_ROUTINE(0x065FCE, object_065FCE_update);
M68K_ROUTINE(0x0660A6, object_0660A6_update);
M68K_ROUTINE(0x065E12, setup_065E04);
M68K_ROUTINE(0x065E28, release_065E04);
M68K_ROUTINE(0x065E44, remove_065E04);
M68K_ROUTINE(0x065E80, wait_camera_065E04);
M68K_ROUTINE(0x065EB6, release_065EA8);
M68K_ROUTINE(0x065EE2, take_hits_065EA8);
M68K_ROUTINE(0x065F5A, break_up_065EA8);
M68K_ROUTINE(0x065FDC, setup_065FCE);
M68K_ROUTINE(0x066010, release_065FCE);
M68K_ROUTINE(0x066034, take_hits_065FCE);
