// The button indicators of the how-to-play demonstration, its timer and the attribute copier.
// The sprite indicators show the pressed picture 0x0FB3 in a call that takes their bit of the
// press flags; the lift indicators move up by 8 and step their sprite code through its loop of
// eight. The shot indicators rest again in the next call; the ball ones keep what a press did.
// The timer counts 348 calls after its set-up, then sets demo_countdown_done and frees itself.
#include "game/types/t0708e8/launch_demo_local.h"

using namespace rt;
using namespace launch_demo;

namespace {

constexpr uint16_t rest_sprite = 0x0FB2;
constexpr uint16_t pressed_sprite = 0x0FB3;
constexpr uint16_t shot_lift_rest_y = 500;
constexpr int16_t lift = 8;

constexpr uint32_t timer_table = 0x0715D0; // ROM, 2 longs by the state word
constexpr uint32_t timer_count = 0x30;     // word
constexpr uint16_t timer_calls = 348;
constexpr uint32_t copied_attr = 0x21;     // byte: the attribute copier's source

// bclr #bit,flags; beq.s: the press flag's bit taken; true when it was set.
bool take_press(uint32_t flags, rt::Imm8 bit) {
    uint8_t v = read8(flags);
    write8(flags, uint8_t(v & ~(1u << bit.value)));
    charge(24); // bclr #bit,demo_press_flags
    return !beq_s(((v >> bit.value) & 1) == 0);
}

// subq.w #8,$C(a0): the indicator lifted.
void lift_up(uint32_t a0) {
    object_write16(a0, slot::y, uint16_t(object_read16(a0, slot::y) - lift));
    charge(16); // subq.w #8,$C(a0)
}

// 0x0715E6: the count set, the next state.
void timer_setup(M68kRegs& r) {
    put16(r.a[0], timer_count, timer_calls);
    set_state(r.a[0], 4);
    done();
}

// 0x0715F4: when the count turns negative, the done word and the slot freed.
void timer_count_down(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t v = add16(a0, timer_count, -1);
    if (bpl_s(rt::tst_w(v))) return done(); // bpl.s
    store_word(demo::demo_countdown_done, 0xFFFF);
    free_slot(a0);
    done();
}

// sprite_code := ((sprite_code + 1) AND 0x0EEF) OR 8.
void step_demo_button_sprite(uint32_t a0) {
    uint16_t code = uint16_t(((object_read16(a0, slot::sprite_code) + 1) & 0x0EEF) | 8);
    object_write16(a0, slot::sprite_code, code);
    // move.w $26(a0),d0; addq.w #1,d0; andi.w #$EEF,d0; ori.w #8,d0; move.w d0,$26(a0)
    charge(12 + 4 + 8 + 8 + 12);
    cycle_charge_return();
}

const uint32_t timer_addresses[] = {0x0715E6, 0x0715F4};
const M68kCallSet timer_set = {timer_addresses, 2};

} // namespace

// 0x071E22: the shot button indicator: the rest picture, or the pressed one in a call that
// takes bit 0 of the shot press flags
void demo_indicator_a_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    put16(a0, slot::sprite_code, rest_sprite);
    if (take_press(demo::demo_shot_press_flags, 0)) put16(a0, slot::sprite_code, pressed_sprite);
    key_max(r, a0);
    done();
}

// 0x071E3C: the ball button indicator: the pressed picture once bit 0 of the ball press flags
// is taken, kept afterwards
void demo_indicator_b_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    if (take_press(demo::demo_ball_press_flags, 0)) put16(a0, slot::sprite_code, pressed_sprite);
    key_max(r, a0);
    done();
}

// 0x071E78: the shot lift indicator: at its rest y, lifted by 8 in a call that takes bit 1 of
// the shot press flags; steps its sprite code
void demo_indicator_c_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    put16(a0, slot::y, shot_lift_rest_y);
    if (take_press(demo::demo_shot_press_flags, 1)) lift_up(a0);
    charge_bsr_w();
    step_demo_button_sprite(a0);
    key_max(r, a0);
    done();
}

// 0x071E94: the ball lift indicator: lifted by 8 in a call that takes bit 1 of the ball press
// flags, kept afterwards; steps its sprite code
void demo_indicator_d_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    if (take_press(demo::demo_ball_press_flags, 1)) lift_up(a0);
    charge_bsr_w();
    step_demo_button_sprite(a0);
    key_max(r, a0);
    done();
}

// 0x0715D8: the demonstration timer's handler: runs its state routine
void demo_timer_update(uint32_t a0) {
    run_state_on(a0, slot::state, timer_table, timer_set);
}

// 0x07166E: the attribute copier: copies its byte +0x21 to its sprite attribute every call
void object_07166E_update(uint32_t a0) {
    object_write8(a0, slot::sprite_attr, object_read8(a0, copied_attr));
    charge(20); // move.b $21(a0),$14(a0)
    done();
}

M68K_ROUTINE(0x071E22, demo_indicator_a_update);
M68K_ROUTINE(0x071E3C, demo_indicator_b_update);
M68K_ROUTINE(0x071E78, demo_indicator_c_update);
M68K_ROUTINE(0x071E94, demo_indicator_d_update);
M68K_ROUTINE(0x0715D8, demo_timer_update);
M68K_ROUTINE(0x07166E, object_07166E_update);
M68K_ROUTINE(0x0715E6, timer_setup);
M68K_ROUTINE(0x0715F4, timer_count_down);
