// The three objects that start the player cut-scene. The target 0x066AB0 wakes once the camera
// is far enough, answers its first hit with a sprite run and then signals through the low word
// of cutscene_y; 0x066B9E steps its sprite down after that signal and sets the start flag that
// the carrier waits for; 0x066D5C clears the pair's step words when placed and frees itself on
// the signal. The target and 0x066B9E share a later state that counts hits of one kind after a
// timed event has finished and then spawns a child.
#include "game/routine.h"
#include "game/objects/runners.h"
#include "game/types/t062eb0/stage_steps.h"

using namespace rt;
using namespace t062eb0_steps;

namespace {

constexpr uint32_t target_table = 0x066A98;         // ROM longs by state
constexpr uint32_t countdown_table = 0x066B92;      // ROM longs by state
constexpr uint32_t clearer_table = 0x066D54;        // ROM longs by state
constexpr uint32_t player_slot_pointers = 0x00765C; // ROM longs by player number
constexpr uint32_t step_counter = 0x30;             // word
constexpr uint32_t qualifying_hits = 0x50;          // word
constexpr uint32_t player_word_44 = 0x44;           // word of a player slot: its weapon kind

// The low word of cutscene_y: 0xFFFF once the target's sprite run is over.
constexpr uint32_t trigger_signal = flow::cutscene_y + 2;

// 0x066AC8: the target waits for the camera to reach y 1472, then for its first hit
void wait_camera(M68kRegs& r) {
    charge(16 + 8); // move.w camera_y,d0; cmpi.w #1472,d0
    if (bcs_s(rt::lo_w(ram_read16(camera::camera_y), 1472))) return done(); // bcs.s
    set_state(r.a[0], 4);
    done();
}

// 0x066ADA: waits for a first hit by class 1 to 7 or 0x88 to 0xFF, then starts the sprite run
void wait_first_hit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t h = partner(r);
    if (h == 0) return done();
    uint8_t c = get8(h, slot::hit_class);
    if (beq_s(c == 0)) return done();
    charge(4); // subq.b #8,d0; bpl.s
    if (bpl_s((uint8_t(c - 8) & 0x80) == 0)) return done();
    set_state(a0, 8);
    put16(a0, step_counter, 0);
    done();
}

// 0x066AFC: sprite run: eight codes on every update up to 3063, then raises the trigger signal
void step_sprite(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_below_zero(a0, step_counter)) return done();
    put16(a0, step_counter, 0);
    uint16_t code = add16(a0, slot::sprite_code, 8);
    charge(16); // cmpi.w #3063,$26(a0)
    if (blt_s(rt::lt_w(code, 3063))) return done();
    set_state(a0, 0x0C);
    set_word(trigger_signal, 0xFFFF);
    done();
}

// read_owner_player_word_44: the word +0x44 of the player slot that bits 2-3 of the object's
// owner byte name.
uint16_t read_owner_player_word_44(uint32_t a) {
    uint32_t slot_address =
        data32(player_slot_pointers + (object_read8(a, slot::owner_players) & 0x0C));
    // moveq #0,d0; move.b 7(a1),d0; andi.w #$C,d0; lea player_slot_pointers,a2;
    // movea.l (a2,d0.w),a2
    charge(4 + 12 + 8 + 12 + 18);
    uint16_t w = object_read16(slot_address, player_word_44);
    charge(12); // move.w $44(a2),d0
    return w;
}

// 0x066B24: after a finished event, counts hits of class 1 whose player has no weapon kind; the
// ninth spawns the child and the object rests
void count_qualifying_hits(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (beq_s(ram_word(flow::event_finished) == 0)) return done();
    uint32_t h = partner(r);
    if (h == 0) return done();
    charge(16); // cmpi.b #1,6(a1); bne.s
    if (bne_s(object_read8(h, slot::hit_class) != 1)) return done();
    charge_bsr_w();
    uint16_t kind = read_owner_player_word_44(h);
    cycle_charge_return();
    if (bne_s(kind != 0)) return done();
    uint16_t n = add16(a0, qualifying_hits, 1);
    charge(12 + 8); // move.w $50(a0),d0; cmpi.w #9,d0
    if (blt_s(rt::lt_w(n, 9))) return done();
    if (!spawn_offset(r, 0x25C0, 0, -16)) return done();
    object_write8(r.a[1], slot::hit_points, 12);
    object_write16(r.a[1], slot::state, 0x100);
    charge(16 + 16); // move.b #12,$11(a1); move.w #$100,$20(a1)
    set_state(a0, 0x10);
    clear_bits(a0, slot::flags, slot_flag::hit_checks);
    put16(a0, slot::sprite_code, 3318);
    done();
}

// 0x066B7C: steps the sprite code by one every update up to 3321, then rests
void run_on(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t code = add16(a0, slot::sprite_code, 1);
    charge(16); // cmpi.w #3321,$26(a0)
    if (!blt_s(rt::lt_w(code, 3321))) set_state(a0, 0x14);
    done();
}

// 0x066BB6: waits for the target's signal, then counts its sprite down
void wait_signal(M68kRegs& r) {
    if (beq_s(ram_word(trigger_signal) == 0)) return done();
    set_state(r.a[0], 4);
    put16(r.a[0], step_counter, 32);
    done();
}

// 0x066BCC: one code down every 33 updates; at 3192 or below starts the carrier
void count_down_sprite(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_below_zero(a0, step_counter)) return done();
    put16(a0, step_counter, 32);
    uint16_t code = add16(a0, slot::sprite_code, -1);
    charge(16); // cmpi.w #3192,$26(a0)
    if (bgt_s(rt::gt_w(code, 3192))) return done();
    set_word(flow::cutscene_start_flag, 0xFFFF);
    set_state(a0, 8);
    done();
}

// 0x066D6A: clears the pair's step words (the sliding-back word is left alone) and waits for the
// signal
void clear_step_words(M68kRegs& r) {
    set_word(cutscene::open_request, 0);
    set_word(cutscene::close_request, 0);
    set_word(cutscene::slid_open, 0);
    set_state(r.a[0], 4);
    done();
}

// 0x066D84: frees the object once the target's signal is raised
void free_on_signal(M68kRegs& r) {
    if (!beq_s(ram_word(trigger_signal) == 0)) free_slot(r.a[0]);
    done();
}

const uint32_t target_addresses[] = {0x066AC8, 0x066ADA, 0x066AFC, 0x066B24, 0x066B7C, 0x066B90};
const M68kCallSet target_set = {target_addresses, 6};
const uint32_t countdown_addresses[] = {0x066B24, 0x066BB6, 0x066BCC};
const M68kCallSet countdown_set = {countdown_addresses, 3};
const uint32_t clearer_addresses[] = {0x066D6A, 0x066D84};
const M68kCallSet clearer_set = {clearer_addresses, 2};

} // namespace

// 0x066AB0: cut-scene target handler: runs its state, then sets attribute bit 5 and the largest
// draw key
void object_066AB0_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    dispatch(r, target_table, target_set);
    set_bits(a0, slot::sprite_attr, 0x20);
    key_max(r, a0);
    cycle_charge_return();
}

// 0x066B9E: handler of the object that starts the carrier: runs its state, then sets attribute bit
// 5 and clears its draw key
void object_066B9E_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    dispatch(r, countdown_table, countdown_set);
    set_bits(a0, slot::sprite_attr, 0x20);
    key_clear(r, a0);
    cycle_charge_return();
}

// 0x066D5C: handler of the step-word clearer: runs its state
void object_066D5C_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    jump(r, clearer_table, clearer_set);
}

M68K_ROUTINE(0x066AB0, object_066AB0_update);
M68K_ROUTINE(0x066B9E, object_066B9E_update);
M68K_ROUTINE(0x066D5C, object_066D5C_update);
M68K_ROUTINE(0x066AC8, wait_camera);
M68K_ROUTINE(0x066ADA, wait_first_hit);
M68K_ROUTINE(0x066AFC, step_sprite);
M68K_ROUTINE(0x066B24, count_qualifying_hits);
M68K_ROUTINE(0x066B7C, run_on);
M68K_ROUTINE(0x066BB6, wait_signal);
M68K_ROUTINE(0x066BCC, count_down_sprite);
M68K_ROUTINE(0x066D6A, clear_step_words);
M68K_ROUTINE(0x066D84, free_on_signal);
