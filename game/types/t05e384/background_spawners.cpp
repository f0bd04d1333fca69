// The background spawners 0x05E384 and 0x05E564 and the deferred spawn 0x05E78E. A spawner
// stands in the playfield with a grid footprint, releases a child every 32 calls while no
// spawner has been destroyed, flashes its colours for a call when hit and, destroyed, frees its
// attached child, breaks up over 15 calls, releases two final children, swaps two tile blocks
// and signals the stage script once two completions are counted. The deferred spawn turns into
// a spawn once a spawner is destroyed.
#include <utility>

#include "game/routine.h"
#include "game/core/core.h"
#include "game/objects/port_guards.h"
#include "game/types/t05e384/target_local.h"

namespace t05e384_steps {

using namespace background_spawner;

namespace {

// Fields of a spawner.
constexpr uint32_t break_up_timer = 0x30; // word, signed
constexpr uint32_t break_up_step = 0x32;  // word
constexpr uint32_t spawn_timer = 0x42;    // word: 5-bit call counter
constexpr uint32_t setup_child_a = 0x48;  // long (type 0x05E384)
constexpr uint32_t setup_child_b = 0x4C;  // long (type 0x05E384)

constexpr uint32_t background_spawner_05E384_states = 0x05E364; // ROM, 8 longs by state
constexpr uint32_t background_spawner_05E564_states = 0x05E540; // ROM, 9 longs by state
constexpr uint32_t spawner_colours = 0x05E6EA; // ROM colour list: the normal colours
constexpr uint32_t spawner_flash_colours = 0x05E72E; // ROM colour list: the hit flash
constexpr uint32_t colour_entries = palette_ram + 0x600; // the spawners' colours
constexpr uint16_t attached_record = 0x29B0;

// What differs between the two spawner types.
struct Twin {
    uint32_t attached_child;       // field of the attached child
    uint16_t periodic;       // record released every 32 calls
    rt::Imm16 second_debris;  // record of the debris at -24n
    rt::Imm16 final_a, final_b;
    uint8_t erased, drawn;   // tile block offsets
};
constexpr Twin first_twin = {0x44, 0x3240, 0x2440, 0x2F20, 0x2F30, 0x38, 0x30};
constexpr Twin second_twin = {0x4C, 0x3250, 0x2730, 0x2F40, 0x2F50, 0x3C, 0x34};

const uint32_t first_addresses[] = {0x05E3B0, 0x05E402, 0x05E426, 0x05E488,
                                    0x05E500, 0x05E50C, 0x05E518, 0x05E536};
const M68kCallSet first_set = {first_addresses, 8};
const uint32_t second_addresses[] = {0x05E596, 0x05E5B2, 0x05E5C8, 0x05E622, 0x05E69A,
                                     0x05E6A6, 0x05E6B2, 0x05E6CC, 0x05E6D6};
const M68kCallSet second_set = {second_addresses, 9};

void copy_colours(uint32_t list) {
    uint32_t d0 = 0, a0 = list, a1 = colour_entries;
    charge(12 + 12); // lea list,a0; lea colour_entries,a1
    charge_jsr_abs_l();
    copy_long_list(d0, a0, a1);
}

// The one-call flash: the hit colours over the spawners' entries.
void spawner_hit_flash() { copy_colours(spawner_flash_colours); }

void spawner_periodic_spawn(uint32_t a0, rt::Imm16 record) {
    charge(16); // tst.w spawner_destroyed_flag
    if (!beq_s(ram_read16(spawner_destroyed_flag) == 0)) return cycle_charge_return();
    uint16_t t = uint16_t((object_read16(a0, spawn_timer) + 1) & 0x1F);
    object_write16(a0, spawn_timer, t);
    charge(12 + 4 + 8 + 12); // move.w $42(a0),d0; addq.w #1,d0; andi.w #$1F,d0; move.w d0,$42(a0)
    if (!bne_s(t != 0)) spawn_untested(a0, record);
    cycle_charge_return();
}

void immunity_step(uint32_t a0) {
    charge_jsr_abs_l();
    tick_hit_immunity(a0);
}

template <const Twin& t>
void take_hits(uint32_t a0) {
    charge(16); // tst.l $18(a0)
    if (beq_s(object_read32(a0, slot::hit_partner) == 0)) return;
    uint32_t p = get32(a0, slot::hit_partner);
    int8_t k = int8_t(get8(p, slot::hit_class));
    charge(8); // cmpi.b #7,d0
    if (bgt_s(k > 7)) return;
    put16(a0, below::hit_immunity, 4);
    uint8_t hp = uint8_t(object_read8(a0, slot::hit_points) - object_read8(p, slot::hit_points));
    object_write8(a0, slot::hit_points, hp);
    charge(12 + 16); // move.b $11(a1),d0; sub.b d0,$11(a0)
    if (bpl_s(rt::tst_b(hp))) { // bpl.s
        set_state(a0, 0x1C);
        spawner_hit_flash();
        return;
    }
    // Destroyed: the attached child goes. The board's program clears the handler word at the
    // stored address whatever the slot holds by then; a slot taken again by another type is not
    // freed: the port's own guard `port_guards::port_holds_record_type(child, attached_record)`
    // sends the clr.w (a1) through address 0 (ROM, where it is dropped). The look charges
    // nothing and the clr.w is charged on both paths, as the board runs it.
    uint32_t child = get32(a0, t.attached_child);
    uint32_t held = port_guards::port_holds_record_type(child, attached_record) ? child : 0;
    free_slot(held);
    // The port also clears the stored address of the child it freed, so no later look follows
    // it into a slot another object takes: a write of the port's, no instruction of the
    // board's, charging nothing (the port's own guard `held != 0`).
    if (held != 0) object_write32(a0, t.attached_child, 0);
    put16(a0, slot::sprite_code, 0);
    store_word(spawner_destroyed_flag, 0xFFFF);
    set_state(a0, 0x0C);
    put16(a0, break_up_timer, 4);
    grid_remove(a0);
    charge(8 + 4 + 4); // move.w #$2730,d0; moveq #0,d2; moveq #18,d3
    spawn_offset_loaded_untested(a0, 0x2730, 0, 18);
}

// One debris child of record `record`: 18 further in y and `dx` in x; false on a full pool.
[[nodiscard]] bool debris(uint32_t a0, rt::Imm16 record, int dx) {
    uint32_t c = spawn(a0, record);
    if (c == 0) return false;
    object_write16(c, slot::y, uint16_t(object_read16(c, slot::y) + 18));
    object_write16(c, slot::x, uint16_t(object_read16(c, slot::x) + dx));
    charge(20 + 16); // addi.w #18,$C(a1); add.w d1,8(a1)
    return true;
}

template <const Twin& t>
void break_up(uint32_t a0) {
    uint16_t timer = add16(a0, break_up_timer, -1);
    if (bpl_s(int16_t(timer) >= 0)) return cycle_charge_return();
    put16(a0, break_up_timer, 4);
    uint16_t n = add16(a0, break_up_step, 1);
    charge(12 + 8); // move.w $32(a0),d0; cmpi.w #3,d0
    if (!bne_s(n != 3)) {
        set_state(a0, 0x10);
        store_word(spawner_child_count, 0);
        spawn_untested(a0, t.final_a);
        spawn_untested(a0, t.final_b);
        return cycle_charge_return();
    }
    charge(4);                                // move.w d0,d1
    int dx = int(rt::mulu(uint16_t(n), 24, 4)); // mulu #24,d1
    if (debris(a0, 0x2730, dx)) {
        charge(4); // neg.w d1
        // The step's last spawn: its beq.s, like the fall-through, goes to the rts.
        if (!debris(a0, t.second_debris, -dx)) return cycle_charge_return();
    }
    cycle_charge_return();
}

void erase_block(uint32_t a0, rt::Imm8 block) {
    set_state(a0, 0x14);
    uint32_t a3 = 0;
    charge(4); // moveq #block,d0
    charge_jsr_abs_l();
    erase_tile_block_pf1(block.value, a3);
    cycle_charge_return();
}

void draw_block(uint32_t a0, rt::Imm8 block) {
    set_state(a0, 0x18);
    uint32_t a3 = 0;
    charge(4); // moveq #block,d0
    charge_jsr_abs_l();
    draw_tile_block_pf1(block.value, a3);
    cycle_charge_return();
}

void restore_colours(uint32_t a0) {
    set_state(a0, 8);
    copy_colours(spawner_colours);
    cycle_charge_return();
}

// cmpi.w #2,spawner_child_count; blt.s: true once two completions are counted.
bool children_done() {
    charge(20); // cmpi.w #2,spawner_child_count
    return !blt_s(rt::lt_w(ram_read16(spawner_child_count), 2));
}

} // namespace

// Type 0x05E384.

// 0x05E3B0: set-up: lights two groups, spawns the lamp and the two set-up children, takes 12 hit
// points and joins the grid
void spawner_05E384_setup(uint32_t a0) {
    palette_lo(0x4067);
    palette_lo(0x406A);
    // The lamp's spawn is not tested: the new slot, or 0 when its pool was full.
    uint32_t lamp = spawn_untested(a0, 0x31D0);
    uint32_t a = spawn(a0, 0x3340);
    if (a == 0) {
        // A full pool: what this call spawned goes, so the next call makes no duplicates. The
        // board's program leaves them and spawns them again; the frees are the port's, no
        // instruction of the board's, charging nothing (the port's own guard `lamp != 0`).
        if (lamp != 0) port_guards::port_free_slot(lamp);
        return cycle_charge_return();
    }
    put_address(a0, setup_child_a, a);
    uint32_t b = spawn(a0, 0x3350);
    if (b == 0) {
        // As above, with the first set-up child and its stored address, charging nothing (the
        // port's own guard `lamp != 0`).
        if (lamp != 0) port_guards::port_free_slot(lamp);
        port_guards::port_free_slot(a);
        object_write32(a0, setup_child_a, 0);
        return cycle_charge_return();
    }
    put_address(a0, setup_child_b, b);
    put8(a0, slot::hit_points, 12);
    set_state(a0, 4);
    store_word(flow::stage_event_word, 0);
    store_word(spawner_destroyed_flag, 0);
    grid_add(a0);
    cycle_charge_return();
}

// 0x05E402: once the camera reaches y 704, spawns the attached child below the spawner
void spawner_05E384_attach_child(uint32_t a0) {
    charge(16 + 8); // move.w camera_y,d0; cmpi.w #704,d0
    if (blt_s(rt::lt_w(ram_read16(camera::camera_y), 704))) return cycle_charge_return();
    charge(8 + 4 + 4); // move.w #attached_record,d0; moveq #0,d2; moveq #16,d3
    uint32_t c = spawn_offset_loaded(a0, attached_record, 0, 16);
    if (c == 0) return cycle_charge_return();
    put_address(a0, first_twin.attached_child, c);
    set_state(a0, 8);
    cycle_charge_return();
}

// 0x05E426: ticks the hit immunity and takes hits: a one-call flash, or the break-up when destroyed
void spawner_05E384_take_hits(uint32_t a0) {
    immunity_step(a0);
    take_hits<first_twin>(a0);
    cycle_charge_return();
}

// 0x05E488: break-up: every 5 calls a pair of debris further out, then the two final children
void spawner_05E384_break_up(uint32_t a0) { break_up<first_twin>(a0); }
// 0x05E500: erases the spawner's tile block
void spawner_05E384_erase_block(uint32_t a0) { erase_block(a0, first_twin.erased); }
// 0x05E50C: draws the tile block of the destroyed spawner
void spawner_05E384_draw_block(uint32_t a0) { draw_block(a0, first_twin.drawn); }

// 0x05E536: ends the hit flash: the spawner's own colours back, then hits again
void spawner_05E384_restore_colours(uint32_t a0) { restore_colours(a0); }

// 0x05E518: once two completions are counted, frees the spawner, signals the stage script and
// spawns 0x2980
void spawner_05E384_wait_children(uint32_t a0) {
    if (!children_done()) return cycle_charge_return();
    free_slot(a0);
    store_word(flow::stage_event_word, 0xFFFF);
    spawn_untested(a0, 0x2980);
    cycle_charge_return();
}

// Type 0x05E564.

// 0x05E596: set-up: takes 12 hit points, clears the destroyed flag and the stage signal and joins
// the grid
void spawner_05E564_setup(uint32_t a0) {
    store_word(spawner_destroyed_flag, 0);
    put8(a0, slot::hit_points, 12);
    set_state(a0, 4);
    store_word(flow::stage_event_word, 0);
    grid_add(a0);
    cycle_charge_return();
}

// 0x05E5B2: spawns the attached child
void spawner_05E564_attach_child(uint32_t a0) {
    uint32_t c = spawn(a0, attached_record);
    if (c != 0) {
        put_address(a0, second_twin.attached_child, c);
        set_state(a0, 8);
    }
    cycle_charge_return();
}

// 0x05E5C8: takes hits: a one-call flash, or the break-up when destroyed
void spawner_05E564_take_hits(uint32_t a0) {
    take_hits<second_twin>(a0);
    cycle_charge_return();
}

// 0x05E622: break-up: every 5 calls a pair of debris further out, then the two final children
void spawner_05E564_break_up(uint32_t a0) { break_up<second_twin>(a0); }
// 0x05E69A: erases the spawner's tile block
void spawner_05E564_erase_block(uint32_t a0) { erase_block(a0, second_twin.erased); }
// 0x05E6A6: draws the tile block of the destroyed spawner
void spawner_05E564_draw_block(uint32_t a0) { draw_block(a0, second_twin.drawn); }

// 0x05E6B2: once two completions are counted, spawns 0x2980 and goes on to wait for the stage
// script
void spawner_05E564_wait_children(uint32_t a0) {
    if (!children_done()) return cycle_charge_return();
    set_state(a0, 0x20);
    spawn_untested(a0, 0x2980);
    cycle_charge_return();
}

// 0x05E6CC: ends the hit flash: the spawner's own colours back, then hits again
void spawner_05E564_restore_colours(uint32_t a0) { restore_colours(a0); }

// 0x05E6D6: once the stage script's step reaches 24, frees the spawner and complements the stage
// signal
void spawner_05E564_wait_script_step(uint32_t a0) {
    charge(16 + 8); // move.w stage_script_step,d0; cmpi.w #24,d0
    if (blt_s(rt::lt_w(ram_read16(flow::stage_script_step), 24)))
        return cycle_charge_return();
    free_slot(a0);
    ram_write16(flow::stage_event_word, uint16_t(~ram_read16(flow::stage_event_word)));
    charge(20); // not.w stage_event_word
    cycle_charge_return();
}

} // namespace t05e384_steps

M68K_ROUTINE(0x05E3B0, t05e384_steps::spawner_05E384_setup);
M68K_ROUTINE(0x05E402, t05e384_steps::spawner_05E384_attach_child);
M68K_ROUTINE(0x05E426, t05e384_steps::spawner_05E384_take_hits);
M68K_ROUTINE(0x05E488, t05e384_steps::spawner_05E384_break_up);
M68K_ROUTINE(0x05E500, t05e384_steps::spawner_05E384_erase_block);
M68K_ROUTINE(0x05E50C, t05e384_steps::spawner_05E384_draw_block);
M68K_ROUTINE(0x05E518, t05e384_steps::spawner_05E384_wait_children);
M68K_ROUTINE(0x05E536, t05e384_steps::spawner_05E384_restore_colours);
M68K_ROUTINE(0x05E596, t05e384_steps::spawner_05E564_setup);
M68K_ROUTINE(0x05E5B2, t05e384_steps::spawner_05E564_attach_child);
M68K_ROUTINE(0x05E5C8, t05e384_steps::spawner_05E564_take_hits);
M68K_ROUTINE(0x05E622, t05e384_steps::spawner_05E564_break_up);
M68K_ROUTINE(0x05E69A, t05e384_steps::spawner_05E564_erase_block);
M68K_ROUTINE(0x05E6A6, t05e384_steps::spawner_05E564_draw_block);
M68K_ROUTINE(0x05E6B2, t05e384_steps::spawner_05E564_wait_children);
M68K_ROUTINE(0x05E6CC, t05e384_steps::spawner_05E564_restore_colours);
M68K_ROUTINE(0x05E6D6, t05e384_steps::spawner_05E564_wait_script_step);

// 0x05E384: background spawner handler: runs its state, then its child every 32 calls while no
// spawner is destroyed
void background_spawner_05E384_update(uint32_t a0) {
    using namespace t05e384_steps;
    dispatch(a0, background_spawner_05E384_states, first_set);
    charge_bsr_w();
    spawner_periodic_spawn(a0, first_twin.periodic);
    cycle_charge_return();
}
M68K_ROUTINE(0x05E384, background_spawner_05E384_update);

// 0x05E564: background spawner handler: ticks the hit immunity, runs its state, then its child
// every 32 calls while no spawner is destroyed
void background_spawner_05E564_update(uint32_t a0) {
    using namespace t05e384_steps;
    immunity_step(a0);
    dispatch(a0, background_spawner_05E564_states, second_set);
    charge_bsr_w();
    spawner_periodic_spawn(a0, second_twin.periodic);
    cycle_charge_return();
}
M68K_ROUTINE(0x05E564, background_spawner_05E564_update);

// 0x05E78E: deferred spawn handler: once a background spawner is destroyed, turns into a spawn of
// record 0x2730
void deferred_spawn_update(uint32_t a0) {
    using namespace t05e384_steps;
    charge(16); // tst.w spawner_destroyed_flag
    if (beq_s(ram_read16(background_spawner::spawner_destroyed_flag) == 0))
        return cycle_charge_return();
    free_slot(a0);
    spawn_untested(a0, 0x2730);
    cycle_charge_return();
}
M68K_ROUTINE(0x05E78E, deferred_spawn_update);
