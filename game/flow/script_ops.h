// The write and test forms of the stage camera script's steps, each charged as the one or two
// instructions that carry it out. A step is a short run of these, then its return.
#pragma once

#include <cstdint>

#include "game/core/core.h"
#include "game/flow/flow.h"
#include "game/flow/local.h"
#include "game/objects/field_steps.h"
#include "game/objects/objects.h"
#include "game/playfield/playfield.h"
#include "game/routine.h"

namespace script {

using rt::store_byte;
using rt::store_long;
using rt::store_word;
// The script's values are written into its instructions: constants of the program.
using Imm8 = field_steps::Imm8;
using Imm16 = field_steps::Imm16;

inline void hold_r() { store_word(camera::scroll_hold_right, 0xFFFF); }
inline void hold_l() { store_word(camera::scroll_hold_left, 0xFFFF); }
inline void hold_y() { store_word(camera::scroll_hold_y, 0xFFFF); }
inline void free_r() { store_word(camera::scroll_hold_right, 0); }
inline void free_l() { store_word(camera::scroll_hold_left, 0); }
inline void free_y() { store_word(camera::scroll_hold_y, 0); }
inline void hold_all() { hold_r(), hold_l(), hold_y(); }
inline void free_all() { free_r(), free_l(), free_y(); }

// Requests: whole pixels into the high word of the 16.16 long.
inline void up(Imm16 n) { store_word(camera::scroll_request, n); }
inline void right_only(Imm16 n) { store_word(camera::scroll_request_right, n); }
inline void left_only(Imm16 n) { store_word(camera::scroll_request_left, n); }
inline void right(Imm16 n) { right_only(n), store_long(camera::scroll_request_left, 0); }
inline void left(Imm16 n) { left_only(n), store_long(camera::scroll_request_right, 0); }

inline void limit_l(Imm16 v) { store_word(camera::scroll_limit_left, v); }
inline void limit_r(Imm16 v) { store_word(camera::scroll_limit_right, v); }
inline void limit_y(Imm16 v) { store_word(camera::scroll_limit_y, v); }

inline void next(Imm16 step) { store_word(flow::stage_script_step, step); }
inline void ev1_clear() { store_word(flow::stage_event_word, 0); }
inline void ev2_set() { store_word(flow::stage_event_word_2, 0xFFFF); }
inline void ev2_clear() { store_word(flow::stage_event_word_2, 0); }
inline void auto_mode(Imm8 m) { store_byte(flow::auto_scroll_mode, m); }
inline void side_set() { store_word(flow::side_spawn_mode, 0xFFFF); }
inline void side_clear() { store_word(flow::side_spawn_mode, 0); }
inline void sound(Imm16 id) { flow_steps::sound(id); }
inline void end_flag() { store_byte(flow::script_end_flag, 0xFF); }

// The whole words of a camera position and of the precise position it is moved from.
inline void pin_x(Imm16 x) {
    store_word(camera::scroll_x, x);
    store_word(camera::camera_x, x);
}
inline void pin_y(Imm16 y) {
    store_word(camera::camera_y, y);
    store_word(camera::scroll_y, y);
}

// The flags of the camera's whole word compared with v, for the caller's branch.
inline Flags camera_difference(uint32_t camera, Imm16 v) {
    uint16_t whole = ram_read16(camera);
    rt::charge(16 + 8); // move.w camera,d0; cmpi.w #v,d0
    return rt::cmp_w(whole, v.value);
}
inline bool y_ge(Imm16 v) {
    return !bmi_s(camera_difference(camera::camera_y, v));
}
inline bool x_ge(Imm16 v) {
    return !bmi_s(camera_difference(camera::camera_x, v));
}
inline bool x_lt(Imm16 v) {
    return !bpl_s(camera_difference(camera::camera_x, v));
}
inline bool x_le(Imm16 v) {
    return !bgt_s(camera_difference(camera::camera_x, v));
}
// A signal word tested, then the branch.
inline bool is_set(uint32_t word) { return !beq_s(flow_steps::test_word(word)); }
inline bool ev1() { return is_set(flow::stage_event_word); }

// spawn_object_at_view with a spawn record; beq.s over the writes when it gives no slot (a1 is
// then 0), else its whole x and y words through a1.
inline void place_spawn(Imm16 record, Imm16 x, Imm16 y, uint32_t& a1) {
    uint32_t d0 = record.value, d1 = 0, a2 = 0, a3 = 0, z = 0;
    a1 = 0;
    rt::charge(8); // move.w #record,d0
    charge_jsr_abs_l();
    spawn_object_at_view(d0, d1, a1, a2, a3, z);
    if (beq_s(rt::z_word(z))) return;
    object_write16(a1, slot::x, x.value);
    rt::charge(16); // move.w #x,8(a1)
    object_write16(a1, slot::y, y.value);
    rt::charge(16); // move.w #y,$C(a1)
}
// The same where nothing after it reads the slot: its beq.s decides the two writes alone.
inline void spawn_placed(Imm16 record, Imm16 x, Imm16 y) {
    uint32_t a1 = 0;
    place_spawn(record, x, y, a1);
}
// The same for the steps that go on only with a slot: true when a slot came (in a1).
[[nodiscard]] inline bool spawn_at(Imm16 record, Imm16 x, Imm16 y, uint32_t& a1) {
    place_spawn(record, x, y, a1);
    return a1 != 0;
}
// The same, and the slot's state word set.
[[nodiscard]] inline bool spawn_at(Imm16 record, Imm16 x, Imm16 y, Imm16 state) {
    uint32_t a1 = 0;
    if (!spawn_at(record, x, y, a1)) return false;
    object_write16(a1, slot::state, state.value);
    rt::charge(16); // move.w #state,$20(a1)
    return true;
}

} // namespace script
