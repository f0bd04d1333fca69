// The first three intro scenes of a credited game. Each spawns its actor, draws its picture
// block on the two back layers and prints its text, then runs a fixed chain of frame loops that
// move the actor in, step its sprite, hold it and move it out; the first loop also scrolls the
// backdrop. A skip ends a loop within its frame and the scene at once; the actor is freed at
// the end either way. Actor writes go through the bus, so a spawn that found no slot (address
// 0) writes only to program ROM, which ignores them.
#include <initializer_list>

#include "game/attract/attract.h"
#include "game/attract/local.h"
#include "game/core/core.h"
#include "game/objects/object_slot.h"
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/playfield/playfield.h"
#include "game/routine.h"
#include "game/text/text.h"

using namespace attract;
using rt::charge;
using rt::store_long;
using rt::store_word;

namespace {

constexpr uint32_t backdrop_speed_y = runner::scene_drift_speed_y;
constexpr uint32_t speed_2 = 0x00020000u;
constexpr uint32_t speed_8 = 0x00080000u;

// The object address a scene variable holds.
uint32_t actor_of(uint32_t variable) {
    uint32_t a0 = ram_read32(variable);
    charge(20); // movea.l abs.l,a0
    return a0;
}

// A 16.16 position long of the object at `variable` moved by step.
void move_actor(uint32_t variable, uint32_t field, rt::Imm32 step) {
    uint32_t a0 = actor_of(variable);
    rt::write32(a0 + field, rt::read32(a0 + field) + step.value);
    if (step.quick) charge(24); // addq.l #step,d16(a0)
    else charge(32);            // addi.l #step,d16(a0)
    cycle_charge_return();
}

// The sprite code of the object at `variable` one on or one back.
void step_sprite(uint32_t variable, int16_t step) {
    uint32_t a0 = actor_of(variable);
    rt::write16(a0 + slot::sprite_code, uint16_t(rt::read16(a0 + slot::sprite_code) + step));
    charge(16); // addq.w #1,$26(a0) or subq.w #1,$26(a0)
    cycle_charge_return();
}

// The steps of the loops (one call each per frame) and of the scene sequences.
void scroll_scene_backdrop_step() {
    store_long(backdrop_speed_y, speed_2);
    ram_write16(core::job_scroll_2_y, uint16_t(ram_read16(core::job_scroll_2_y) + 2));
    charge(20); // addq.w #2,abs.l
    cycle_charge_return();
}
void scene_1_actor_descend_step() { move_actor(scene_actor_1, slot::y, speed_2); }
void scene_1_actor_slide_right_step() { move_actor(scene_actor_1, slot::x, speed_8); }
void scene_1_actor_next_frame() { step_sprite(scene_actor_1, 1); }
void scene_2_actor_slide_left_step() { move_actor(scene_actor_2, slot::x, 0u - speed_8); }
void scene_2_actor_next_frame() { step_sprite(scene_actor_2, 1); }
void scene_2_actor_prev_frame() { step_sprite(scene_actor_2, -1); }
void scene_3_actor_slide_step() { move_actor(scene_actor_3, slot::x, speed_8); }

using Step = void (*)();

// One frame loop of the loop table. An enter or step loop (step_timer non-zero) counts the
// budget and then the step timer, and ends when the step timer reaches 0; a hold or exit loop
// counts the budget alone. The normal exit re-arms `rearm` with `rearm_value` (none when 0),
// then clears the backdrop speed when `stops_backdrop`; the skip exit only clears the speed.
struct SceneLoop {
    uint32_t frames, step_timer;
    Step steps[2];
    uint32_t rearm;
    rt::Imm16 rearm_value;
    bool stops_backdrop;
};

// A counter word counted down, with the flags of its subq.w (Z set when it has reached 0).
Flags count_down(uint32_t counter) {
    uint16_t before = ram_read16(counter);
    ram_write16(counter, uint16_t(before - 1));
    charge(20); // subq.w #1,abs.l
    return rt::cmp_w(before, 1);
}

// The frames of a loop: true when the intro was skipped.
bool run_scene_frames(const SceneLoop& loop) {
    for (;;) {
        charge_jsr_abs_l();
        poll_scene_skip();
        uint32_t d0 = 0, a0 = 0, a1 = 0;
        charge_jsr_abs_l();
        handle_start_buttons(d0, a0, a1);
        uint8_t abort = ram_read8(core::scene_abort);
        charge(16); // tst.b abs.l
        if (bne_w(rt::tst_b(abort))) return true;
        for (Step step : loop.steps) {
            if (!step) break;
            charge_bsr_w();
            step();
        }
        attract_steps::scene_objects_frame();
        Flags left = count_down(loop.frames);
        if (loop.step_timer) left = count_down(loop.step_timer);
        if (!bne_w(left)) return false; // bne.w back while the count is not out
    }
}

// Each loop of the table is a routine of its own, whose re-arm value is an immediate.
template <const SceneLoop& Loop> void run_scene_loop() {
    bool skipped = run_scene_frames(Loop);
    if (!skipped && Loop.rearm) store_word(Loop.rearm, Loop.rearm_value);
    if (Loop.stops_backdrop) store_long(backdrop_speed_y, 0);
    cycle_charge_return();
}

constexpr SceneLoop scene_1_enter_loop = {scene_1_frames, scene_1_step_timer,
                                          {scroll_scene_backdrop_step, scene_1_actor_descend_step},
                                          scene_1_step_timer, 10, true};
constexpr SceneLoop scene_1_step_loop = {scene_1_frames, scene_1_step_timer, {},
                                         scene_1_step_timer, 10, false};
constexpr SceneLoop scene_1_hold_loop = {scene_1_frames, 0, {}, scene_1_frames, 20, false};
constexpr SceneLoop scene_1_exit_loop = {scene_1_frames, 0, {scene_1_actor_slide_right_step},
                                         scene_1_frames, 20, true};
constexpr SceneLoop scene_2_enter_loop = {
    scene_2_frames, scene_2_step_timer,
    {scroll_scene_backdrop_step, scene_2_actor_slide_left_step},
    scene_2_step_timer, 5, true};
constexpr SceneLoop scene_2_step_loop = {scene_2_frames, scene_2_step_timer, {},
                                         scene_2_step_timer, 5, false};
constexpr SceneLoop scene_2_hold_loop = {scene_2_frames, 0, {}, scene_2_frames, 20, false};
constexpr SceneLoop scene_2_exit_loop = {scene_2_frames, 0, {scene_2_actor_slide_left_step},
                                         scene_2_frames, 20, true};
constexpr SceneLoop scene_3_enter_loop = {scene_3_frames, scene_3_step_timer,
                                          {scroll_scene_backdrop_step, scene_3_actor_slide_step},
                                          0, 0, true};
constexpr SceneLoop scene_3_hold_loop = {scene_3_frames, 0, {}, scene_3_frames, 20, false};
constexpr SceneLoop scene_3_exit_loop = {scene_3_frames, 0, {scene_3_actor_slide_step},
                                         scene_3_frames, 20, true};

// A scene's sequence: its loops, with actor steps between them. After each loop the scene ends
// at once when the intro has been skipped; at its end the actor's slot is freed.
struct SequenceItem {
    void (*loop)();
    Step step;
};

void run_sequence(std::initializer_list<SequenceItem> items, uint32_t actor_variable) {
    for (const SequenceItem& item : items) {
        if (item.step) {
            charge_bsr_w();
            item.step();
            continue;
        }
        charge_bsr_w();
        item.loop();
        uint8_t abort = ram_read8(core::scene_abort);
        charge(16); // tst.b scene_abort
        if (bne_w(rt::tst_b(abort))) break;
    }
    uint32_t a0 = actor_of(actor_variable);
    rt::write16(a0 + slot::handler_id, 0);
    charge(12); // clr.w (a0)
    cycle_charge_return();
}

// The values of one scene's set-up.
struct SceneSetUp {
    uint16_t spawn_record, first_code, x, y;
    uint32_t actor_variable;
    uint16_t block;
    void (*print_text)();
    uint32_t step_timer;
};

void set_up_scene(const SceneSetUp& s) {
    charge_bsr_w();
    reset_scene_backdrop();
    uint32_t d0 = s.spawn_record, d1 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
    charge(8); // move.w #record,d0
    charge_jsr_abs_l();
    spawn_object_at_view(d0, d1, a1, a2, a3, z);
    rt::write16(a1 + slot::sprite_code, s.first_code);
    charge(16); // move.w #code,$26(a1)
    rt::write16(a1 + slot::x, s.x);
    charge(16); // move.w #x,8(a1)
    rt::write16(a1 + slot::y, s.y);
    charge(16); // move.w #y,$C(a1)
    ram_write32(s.actor_variable, a1);
    charge(20); // move.l a1,abs.l
    uint32_t d7 = 0;
    charge(4); // movea.l a1,a0
    charge_jsr_abs_l();
    set_draw_key_max(d7, a1);
    d0 = s.block;
    charge(8); // move.w #block,d0
    charge_jsr_abs_l();
    draw_tile_block_pf2(d0, a3);
    charge_bsr_w();
    s.print_text();
    store_word(s.step_timer, 20);
    cycle_charge_return();
}

// A text printer's lines: a ROM list and the text cell its words go down from.
struct TextLine {
    uint32_t list, cell;
};

void print_lines(std::initializer_list<TextLine> lines) {
    for (const TextLine& line : lines) {
        uint32_t a0 = line.list, a1 = line.cell;
        charge(12 + 12); // lea list,a0; lea cell,a1
        charge_jsr_abs_l();
        text_put_tiles(a0, a1);
    }
    cycle_charge_return();
}

} // namespace

void reset_scene_backdrop() {
    uint32_t a0 = actor_of(title_object_b_slot);
    rt::write16(a0 + slot::y, 0x00A0);
    charge(16); // move.w #$A0,$C(a0)
    store_long(backdrop_speed_y, 0);
    store_word(core::job_scroll_2_y, 0x0060);
    cycle_charge_return();
}

void set_up_intro_scene_1() {
    set_up_scene({0x3890, 0x0DB0, 0x0058, 0x004F, scene_actor_1, 0x148, print_intro_scene_1_text,
                  scene_1_step_timer});
}
void set_up_intro_scene_2() {
    set_up_scene({0x38A0, 0x0DB3, 0x00F8, 0x0077, scene_actor_2, 0x14C, print_intro_scene_2_text,
                  scene_2_step_timer});
}
void set_up_intro_scene_3() {
    set_up_scene({0x38B0, 0x0DB6, 0xFFB8, 0x0077, scene_actor_3, 0x150, print_intro_scene_3_text,
                  scene_3_step_timer});
}

void print_intro_scene_1_text() {
    print_lines({{0x06BD88, 0x20039A},
                 {0x06BD60, 0x200398},
                 {0x06BDB0, 0x200396},
                 {0x06BD60, 0x200394},
                 {0x06BDD8, 0x200392},
                 {0x06BE00, 0x200390}});
}
void print_intro_scene_2_text() {
    print_lines({{0x06C116, 0x20041A}, {0x06C13C, 0x200416},
                 {0x06C162, 0x200412}, {0x06C188, 0x200410}});
}
void print_intro_scene_3_text() {
    print_lines({{0x06C44C, 0x20041A}, {0x06C472, 0x200416},
                 {0x06C498, 0x200412}, {0x06C4BE, 0x200410}});
}

void run_intro_scene_1() {
    store_word(text::text_cursor_row, 0);
    store_word(text::text_cursor_col, 9);
    uint32_t a0 = 0;
    charge(4 + 4 + 4); // moveq #31,d0; moveq #5,d1; moveq #0,d2
    charge_jsr_abs_l();
    text_fill_at_cursor(31, 5, 0, a0);
    charge_bsr_w();
    set_up_intro_scene_1();
    run_sequence({{run_scene_loop<scene_1_enter_loop>, nullptr},
                  {run_scene_loop<scene_1_step_loop>, nullptr},
                  {run_scene_loop<scene_1_step_loop>, nullptr},
                  {nullptr, scene_1_actor_next_frame},
                  {run_scene_loop<scene_1_step_loop>, nullptr},
                  {nullptr, scene_1_actor_next_frame},
                  {run_scene_loop<scene_1_hold_loop>, nullptr},
                  {run_scene_loop<scene_1_exit_loop>, nullptr},
                  {run_scene_loop<scene_1_hold_loop>, nullptr}},
                 scene_actor_1);
}

void run_intro_scene_2() {
    charge_bsr_w();
    set_up_intro_scene_2();
    run_sequence({{run_scene_loop<scene_2_enter_loop>, nullptr},
                  {run_scene_loop<scene_2_step_loop>, nullptr},
                  {nullptr, scene_2_actor_next_frame},
                  {run_scene_loop<scene_2_step_loop>, nullptr},
                  {nullptr, scene_2_actor_next_frame},
                  {run_scene_loop<scene_2_step_loop>, nullptr},
                  {nullptr, scene_2_actor_prev_frame},
                  {run_scene_loop<scene_2_step_loop>, nullptr},
                  {nullptr, scene_2_actor_prev_frame},
                  {run_scene_loop<scene_2_hold_loop>, nullptr},
                  {run_scene_loop<scene_2_exit_loop>, nullptr},
                  {run_scene_loop<scene_2_hold_loop>, nullptr}},
                 scene_actor_2);
}

void run_intro_scene_3() {
    charge_bsr_w();
    set_up_intro_scene_3();
    run_sequence({{run_scene_loop<scene_3_enter_loop>, nullptr},
                  {run_scene_loop<scene_3_hold_loop>, nullptr},
                  {run_scene_loop<scene_3_exit_loop>, nullptr},
                  {run_scene_loop<scene_3_hold_loop>, nullptr}},
                 scene_actor_3);
}
