// The stage countdown 0x0660CE and its pair trigger 0x06640E. The countdown runs ten seconds on
// the HUD until a pod cancels it or it runs out, then works through one of two spawn lists that
// put stage objects at fixed world positions, and ends with one or two objects of record
// 0x3880. The trigger stamps its footprint, waits for the countdown to arm it, asks for the pair,
// spawns the 0x2980 object and lets it go once the camera is left of x 4735.
#include "game/routine.h"
#include "game/objects/port_guards.h"
#include "game/objects/runners.h"
#include "game/types/t062eb0/stage_steps.h"

using namespace rt;
using namespace t062eb0_steps;

namespace {

constexpr uint32_t controller_table = 0x0660B2; // ROM longs by state
constexpr uint32_t trigger_table = 0x0663FE;    // ROM longs by state
constexpr uint32_t list_index = 0x30;           // word: byte offset into the list's records
constexpr uint32_t list_delay = 0x32;           // word: updates to the next entry
constexpr uint32_t trigger_child = 0x30;        // long: the 0x2980 object of the trigger

constexpr uint16_t final_record = 0x3880;
constexpr uint16_t trigger_record = 0x2980;
constexpr uint16_t list_tile_block = 0x140;
constexpr int16_t release_camera_x = 4735;

using stage_countdown::pair_trigger_arm;
using stage_countdown::piece_release_signal;

// 0x0660DC: starts the countdown with ten seconds on the HUD
void start_countdown(M68kRegs& r) {
    set_word(flow::countdown_expired_flag, 0);
    set_word(text::event_seconds, 10);
    set_word(flow::event_tick, 58);
    set_word(flow::event_running, 0xFFFF);
    or_word(text::hud_job_request, 0x0010);
    set_state(r.a[0], 4);
    done();
}

// 0x06610A: counts the ten seconds down; a pod cancels it first on every update, and the end or the
// cancel picks the spawn list
void countdown_update(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!beq_s(ram_word(flow::countdown_cancel_flag) == 0)) {
        redraw_hud();
        set_state(a0, 8);
        put16(a0, list_delay, 56);
        set_word(flow::pair_spawn_request, 0);
        return done();
    }
    if (bpl_s(int16_t(decrement_word(flow::event_tick)) >= 0)) return done();
    set_word(flow::event_tick, 58);
    if (bpl_s(int16_t(decrement_word(text::event_seconds)) >= 0)) return done();
    set_word(flow::countdown_expired_flag, 0xFFFF);
    redraw_hud();
    set_state(a0, 24);
    put16(a0, list_delay, 56);
    done();
}

struct SpawnList {
    uint32_t records, positions;
    uint16_t tile_block_index, end_state;
    bool release_signal;
};
constexpr SpawnList list_a = {0x066182, 0x0661FE, 40, 12, true};
constexpr SpawnList list_b = {0x066164, 0x0661C6, 26, 20, false};

// 0x06627E, 0x0663A2: spawn lists A and B: one entry every third update, each placed at its world
// position; the index moves on only after a spawn
template <const SpawnList& L> void spawn_list(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_below_zero(a0, list_delay)) return done();
    uint16_t index = get16(a0, list_index);
    r.d[0] = set_low_word(r.d[0], index);
    charge(8); // cmpi.w #n,d0
    if (!bne_s(index != L.tile_block_index)) {
        r.d[0] = set_low_word(r.d[0], list_tile_block);
        charge(8); // move.w #list_tile_block,d0
        charge_jsr_abs_l();
        draw_tile_block_pf1(r.d[0], r.a[3]);
    }
    if (L.release_signal) {
        charge(16); // cmpi.w #32,$30(a0); bne.s
        if (!bne_s(object_read16(a0, list_index) != 32))
            set_word(piece_release_signal, 0xFFFF);
    }
    put16(a0, list_delay, 2);
    index = object_read16(a0, list_index);
    uint16_t record = data16(L.records + sign_extend16(index));
    r.d[0] = set_low_word(r.d[0], record);
    charge(12 + 12 + 14); // move.w $30(a0),d0; lea records,a1; move.w (a1,d0.w),d0
    if (bmi_s(int16_t(record) < 0)) {
        set_word(flow::event_running, 0);
        set_state(a0, L.end_state);
        return done();
    }
    if (!spawn_record_in_d0(r)) return done();
    uint32_t place = data32(L.positions + 2 * sign_extend16(index));
    object_write16(r.a[1], slot::y, uint16_t(place));
    object_write16(r.a[1], slot::x, uint16_t(place >> 16));
    r.d[1] = place << 16 | place >> 16;
    // move.w $30(a0),d0; add.w d0,d0; lea positions,a2; move.l (a2,d0.w),d1; move.w d1,$C(a1);
    // swap d1; move.w d1,8(a1)
    charge(12 + 4 + 12 + 18 + 12 + 4 + 12);
    add16(a0, list_index, 2);
    done();
}

// 0x0662EA: after list A signals the stage script and arms the pair trigger
void arm_trigger(M68kRegs& r) {
    set_word(flow::stage_event_word_2, 0xFFFF);
    set_word(pair_trigger_arm, 0xFFFF);
    set_state(r.a[0], 16);
    done();
}

// The first 0x3880 object at (4896, 575): state 12, sprite 0x128A, remembered as event object A.
[[nodiscard]] bool spawn_first(M68kRegs& r) {
    if (!register_steps::spawn_at(r, final_record, 4896, 575)) return false;
    uint32_t a1 = r.a[1];
    object_write16(a1, slot::state, 12);
    object_write16(a1, slot::sprite_code, 0x128A);
    ram_write32(flow::event_object_a, a1);
    charge(16 + 16 + 20); // move.w #12,$20(a1); move.w #$128A,$26(a1); move.l a1,event_object_a
    return true;
}

// The controller's end: the HUD is redrawn, the event is over and the controller frees itself.
void finish(M68kRegs& r) {
    redraw_hud();
    set_word(flow::event_running, 0);
    free_slot(r.a[0]);
    done();
}

// 0x066300: once the trigger asks for it, spawns both 0x3880 objects and ends; when the second
// finds no slot the first is freed again, so the retry of the next update makes no duplicate
void spawn_pair(M68kRegs& r) {
    if (beq_s(ram_word(flow::pair_spawn_request) == 0)) return done();
    if (!spawn_first(r)) return done();
    uint32_t first = r.a[1];
    if (!register_steps::spawn_at(r, final_record, 4768, 400)) {
        // The board's program leaves the first object and spawns it again on the next update;
        // the port takes it back out with its stored address: writes of the port's, no
        // instruction of the board's, charging nothing.
        port_guards::port_free_slot(first);
        ram_write32(flow::event_object_a, 0);
        return done();
    }
    object_write16(r.a[1], slot::state, 8);
    ram_write32(flow::event_object_b, r.a[1]);
    charge(16 + 20); // move.w #8,$20(a1); move.l a1,event_object_b
    finish(r);
}

// 0x066364: after the countdown ran out, spawns one 0x3880 object and ends
void spawn_single(M68kRegs& r) {
    set_word(pair_trigger_arm, 0xFFFF);
    if (!spawn_first(r)) return done();
    finish(r);
}

// 0x06641C: the trigger drops an earlier arm and stamps its footprint
void trigger_setup(M68kRegs& r) {
    set_word(pair_trigger_arm, 0);
    set_state(r.a[0], 4);
    grid_add(r.a[0]);
    done();
}

// 0x06642C: an armed trigger asks the countdown for the pair
void trigger_wait(M68kRegs& r) {
    if (beq_s(ram_word(pair_trigger_arm) == 0)) return done();
    set_word(flow::pair_spawn_request, 0xFFFF);
    set_state(r.a[0], 8);
    done();
}

// 0x066444: places the 0x2980 object at (4896, 512), keeps it and clears its own footprint; a full
// pool tries again
void trigger_spawn_child(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!register_steps::spawn_at(r, trigger_record, 4896, 512)) return done();
    object_write32(a0, trigger_child, r.a[1]);
    charge(16); // move.l a1,$30(a0)
    set_state(a0, 12);
    grid_remove(a0);
    done();
}

// 0x066466: once the camera's whole x (signed) is left of 4735, lets the object go (state 8) and
// frees itself
void trigger_release_child(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(20); // cmpi.w #$127F,camera_x; bge.s
    if (bge_s(rt::ge_w(ram_read16(camera::camera_x), release_camera_x))) return done();
    r.a[1] = get32(a0, trigger_child);
    object_write16(r.a[1], slot::state, 8);
    charge(16); // move.w #8,$20(a1)
    free_slot(a0);
    done();
}

const uint32_t controller_addresses[] = {0x0660DC, 0x06610A, 0x06627E, 0x0662EA,
                                         0x066300, 0x066364, 0x0663A2};
const M68kCallSet controller_set = {controller_addresses, 7};
const uint32_t trigger_addresses[] = {0x06641C, 0x06642C, 0x066444, 0x066466};
const M68kCallSet trigger_set = {trigger_addresses, 4};

} // namespace

// 0x0660CE: stage countdown handler: runs its state
void stage_flags_object_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    jump(r, controller_table, controller_set);
}

// 0x06640E: pair trigger handler: runs its state
void object_06640E_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    jump(r, trigger_table, trigger_set);
}

M68K_ROUTINE(0x0660CE, stage_flags_object_update);
M68K_ROUTINE(0x06640E, object_06640E_update);
M68K_ROUTINE(0x0660DC, start_countdown);
M68K_ROUTINE(0x06610A, countdown_update);
M68K_ROUTINE(0x06627E, spawn_list<list_a>);
M68K_ROUTINE(0x0662EA, arm_trigger);
M68K_ROUTINE(0x066300, spawn_pair);
M68K_ROUTINE(0x066364, spawn_single);
M68K_ROUTINE(0x0663A2, spawn_list<list_b>);
M68K_ROUTINE(0x06641C, trigger_setup);
M68K_ROUTINE(0x06642C, trigger_wait);
M68K_ROUTINE(0x066444, trigger_spawn_child);
M68K_ROUTINE(0x066466, trigger_release_child);
