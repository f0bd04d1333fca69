// Three small objects: the falling dropper 0x064C70, which sends a companion down, restarts
// 80 pixels above the view and drops its load 240 pixels below the view's top; the one-shot
// animation 0x064C04, which plays its list, blinks its end sprite and goes; and 0x064CDE,
// which goes once it is more than 288 pixels below the view's top.
#include "game/routine.h"
#include "game/types/t062eb0/stage_local.h"

using namespace rt;
using namespace t062eb0_steps;

namespace {

constexpr uint32_t dropper_state_table = 0x064C64; // ROM, longs by the dropper's +0x30
constexpr uint32_t oneshot_state_table = 0x064BFC; // ROM, longs by the state word
constexpr uint32_t oneshot_sprite_list = 0x064BEC; // ROM words; a negative word ends it
constexpr uint16_t dropper_companion = 0x3220;

constexpr uint32_t dropper_state = 0x30; // word: offset into dropper_state_table
constexpr uint32_t load_record = 0x20;   // word: the spawn record dropped at the bottom
constexpr uint32_t frame_timer = 0x30;   // word of the one-shot animation
constexpr uint32_t list_index = 0x32;    // word of the one-shot animation

// 0x064C8C: spawns the companion where the dropper stands, both falling at 4 pixels per update, and
// moves the dropper to 80 above the view
void dropper_start(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!spawn(r, dropper_companion)) return done();
    put32(r.a[1], slot::vel_y, 0x00040000);
    put32(a0, slot::vel_y, 0x00040000);
    uint16_t top = camera_y_word();
    charge(8); // subi.w #80,d0
    object_write16(a0, slot::y, uint16_t(top - 80));
    charge(12); // move.w d0,$C(a0)
    put16(a0, dropper_state, 4);
    done();
}

// 0x064CBA: at 240 below the view's top (signed) spawns the load; until that spawn succeeds the
// test repeats
void dropper_drop(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t line = uint16_t(camera_y_word() + 240);
    charge(8 + 12); // addi.w #240,d0; cmp.w $C(a0),d0; bgt.s
    if (bgt_s(rt::gt_w(line, object_read16(a0, slot::y)))) return done();
    if (!spawn_from_field(r, load_record)) return done();
    put16(a0, dropper_state, 8);
    done();
}

// 0x064C16: shows the next list word every second update; at the end mark goes to the blinking end
// sprite and the end wait
void oneshot_animate(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_below_zero(a0, frame_timer)) return done();
    put16(a0, frame_timer, 1);
    uint16_t index = add16(a0, list_index, 2);
    charge(12); // move.w $32(a0),d0
    uint16_t code = table_word(oneshot_sprite_list, index);
    object_write16(a0, slot::sprite_code, code);
    charge(12); // move.w d0,$26(a0); bpl.s
    if (bpl_s((code & 0x8000) == 0)) return done();
    put16(a0, slot::sprite_code, 0x08FF);
    set_bits(a0, slot::spawn_param, 0x20);
    put16(a0, frame_timer, 6);
    set_state(a0, 4);
    done();
}

// 0x064C50: end wait: frees the object once its timer runs out
void oneshot_end_wait(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_below_zero(a0, frame_timer)) free_slot(a0);
    done();
}

const uint32_t dropper_addresses[] = {0x064C8C, 0x064CBA, 0x064CDC};
const M68kCallSet dropper_set = m68k_call_set(dropper_addresses);
const uint32_t oneshot_addresses[] = {0x064C16, 0x064C50};
const M68kCallSet oneshot_set = m68k_call_set(oneshot_addresses);

} // namespace

// 0x064C70: falling dropper handler: runs its state, steps its sprite code and clears its draw key
void object_064C70_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    register_steps::dispatch_on(r, dropper_state, dropper_state_table, dropper_set);
    uint16_t code = uint16_t((object_read16(a0, slot::sprite_code) + 1) & 0x0DD3);
    object_write16(a0, slot::sprite_code, code);
    charge(12 + 4 + 8 + 12); // move.w $26(a0),d0; addq.w #1,d0; andi.w #$DD3,d0; move.w d0,$26(a0)
    key_clear(r, a0);
    done();
}

// 0x064C04: one-shot animation handler: runs its state and keys itself by its height
void object_064C04_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    register_steps::dispatch_on(r, slot::state, oneshot_state_table, oneshot_set);
    key_from_y(r, a0);
    done();
}

// 0x064CDE: frees the object once it is more than 288 pixels below the view's top, and clears its
// draw key
void object_064CDE_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    uint16_t line = uint16_t(camera_y_word() + 288);
    charge(8 + 12); // addi.w #288,d0; sub.w $C(a0),d0; bpl.s
    if (!bpl_s(int16_t(uint16_t(line - object_read16(a0, slot::y))) >= 0))
        free_slot(a0);
    key_clear(r, a0);
    done();
}

M68K_ROUTINE(0x064C8C, dropper_start);
M68K_ROUTINE(0x064CBA, dropper_drop);
M68K_ROUTINE(0x064C16, oneshot_animate);
M68K_ROUTINE(0x064C50, oneshot_end_wait);
M68K_ROUTINE(0x064C70, object_064C70_update);
M68K_ROUTINE(0x064C04, object_064C04_update);
M68K_ROUTINE(0x064CDE, object_064CDE_update);
