// The five spawner groups of the stage object 0x05BFFC. Each group cycles through four states:
// after a random wait it releases a child beside itself (no player within 32, enough free
// slots), plays a first animation and gives the child its first signal, holds for 32 updates
// and gives the second signal, then plays a second animation and waits again. A signal is
// written only while the child's serial still matches the one kept at the release.
#include <utility>

#include "game/routine.h"
#include "game/types/t05887a/stage_local.h"

using namespace rt;
using namespace stage_object;

namespace {

using Step = void (*)(M68kRegs& r);
using Release = bool (*)(M68kRegs& r);

struct Group {
    uint16_t check_record;
    uint8_t threshold;
    bool halts_on_goal;
    Release release;
    uint32_t first_list, second_list;
    Step first_signal, second_signal; // on the child a1, the object a0
};

constexpr uint32_t child_pointer_a = 0x34; // long of a child
constexpr uint32_t child_pointer_b = 0x38; // long of a child
constexpr uint16_t after_first = 0x1009;
constexpr uint16_t after_hold = 0x1005;
constexpr uint16_t after_second = 0x100B;

// The child's state word and heading.
void child_state(M68kRegs& r, Imm16 s) { put16(r.a[1], slot::state, s); }
void child_heading(M68kRegs& r, Imm8 h) { put8(r.a[1], slot::heading, h); }
void child_sprite(M68kRegs& r, Imm16 c) { put16(r.a[1], slot::sprite_code, c); }

// The 0x3B50 child at its release: state 0, bit 4 of +0x4C.
void arm_flyer(M68kRegs& r) {
    child_state(r, 0);
    set_bits(r.a[1], child_bits, 0x10);
}

[[nodiscard]] bool release_walker(M68kRegs& r) { // record 0x3D70
    if (!spawn(r, 0x3D70)) return false;
    child_state(r, 48);
    child_heading(r, 0x80);
    child_sprite(r, 0);
    return true;
}
[[nodiscard]] bool release_below(M68kRegs& r) { return spawn_offset(r, 0x3D80, 0, 8); }
[[nodiscard]] bool release_flyer(M68kRegs& r) {
    if (!spawn_offset(r, 0x3B50, 0, -8)) return false;
    arm_flyer(r);
    return true;
}
// Group 2: bit 0 of +0x52 flips at every attempt; it was 1: a 0x3D80 child, 0: a 0x3B50 one.
[[nodiscard]] bool release_alternating(M68kRegs& r) {
    uint8_t b = object_read8(r.a[0], kind_bit);
    object_write8(r.a[0], kind_bit, uint8_t(b ^ 1));
    charge(20); // bchg #0,$52(a0)
    if (!beq_s((b & 1) == 0)) return release_below(r);
    return release_flyer(r);
}

// The first signal of a 0x3B50 child: sprite attribute bit 5, heading, sprite, two pointers.
template <uint32_t Pointer> void launch_flyer(M68kRegs& r) {
    set_bits(r.a[1], slot::sprite_attr, 0x20);
    child_heading(r, 0x80);
    child_sprite(r, 0x0F04);
    put32(r.a[1], child_pointer_b, Pointer);
    put32(r.a[1], child_pointer_a, 0x000786CA);
}
void show_ready(M68kRegs& r) { child_sprite(r, 0x1210); }
template <uint16_t State> void to_state(M68kRegs& r) { child_state(r, State); }
template <uint8_t Heading, uint16_t State> void turn_and_go(M68kRegs& r) {
    child_heading(r, Heading);
    child_state(r, State);
}
// The kind of group 2's last release.
bool flyer_released(M68kRegs& r) {
    charge(16); // btst #0,$52(a0)
    return !beq_s((object_read8(r.a[0], kind_bit) & 1) == 0);
}
void alternating_first(M68kRegs& r) {
    if (flyer_released(r)) launch_flyer<0x0005C6EA>(r);
    else show_ready(r);
}
void alternating_second(M68kRegs& r) {
    if (flyer_released(r)) to_state<252>(r);
    else turn_and_go<0x80, 4>(r);
}

constexpr Group group_1 = {0x3D70, 13, false, release_walker, 0x05C540, 0x05C5B0,
                           to_state<52>, to_state<56>};
constexpr Group group_2 = {0x3B50, 4, false, release_alternating, 0x05C6D0, 0x05C770,
                           alternating_first, alternating_second};
constexpr Group group_3 = {0x3D80, 12, false, release_below, 0x05C836, 0x05C8AC, show_ready,
                           turn_and_go<0xC0, 12>};
constexpr Group group_4 = {0x3D80, 12, false, release_below, 0x05C95A, 0x05C9D0, show_ready,
                           turn_and_go<0x40, 12>};
constexpr Group group_5 = {0x3B50, 4, true, release_flyer, 0x05CAAE, 0x05CB24,
                           launch_flyer<0x0005CAC8>, to_state<252>};

// movea.l $40(a0),a1; move.w $5E(a1),d0; cmp.w $5E(a0),d0; bne.s: true while the child
// released last still holds the serial kept at its release.
bool child_still_there(M68kRegs& r) {
    r.a[1] = get32(r.a[0], slot::link);
    uint16_t s = object_read16(r.a[1], slot::serial);
    r.d[0] = set_low_word(r.d[0], s);
    charge(12 + 12); // move.w $5E(a1),d0; cmp.w $5E(a0),d0
    return !bne_s(s != object_read16(r.a[0], slot::serial));
}

// 0x05C4A0, 0x05C5CA, 0x05C7A2 (also 0x05C8C6), 0x05C9EA: the wait and the release.
template <const Group& G> void spawn_state(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (G.halts_on_goal) {
        charge(16); // tst.w event_goal_reached
        if (bne_s(ram_read16(flow::event_goal_reached) != 0)) return done();
    }
    key_clear(r, a0);
    if (!count_wrapped(a0, countdown)) return done();
    put16_reg(a0, countdown, uint16_t((random(r) & 0x1F) + 16));
    charge(8 + 8); // andi.w #$1F,d0; addi.w #16,d0
    register_steps::find_nearest(r);
    charge(8); // cmpi.w #32,d1
    if (bcs_s(rt::lo_w(r.d[1], 32))) return done();
    charge(8); // cmpi.b #threshold,d0
    if (bcs_s(free_spawn_slots(r, G.check_record, G.threshold)))
        return done();
    if (!G.release(r)) return done();
    put_address(a0, slot::link, r.a[1]);
    object_write16(a0, slot::serial, object_read16(r.a[1], slot::serial));
    charge(20); // move.w $5E(a1),$5E(a0)
    add_state(a0, 4);
    done();
}

// 0x05C504, 0x05C654, 0x05C7FA, 0x05C91E, 0x05CA56: the first list once, then the first signal.
template <const Group& G> void first_animation(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (bne_s(animate(r, G.first_list, 3))) return done();
    put16(a0, slot::flash_code, 0);
    put16(a0, slot::sprite_code, after_first);
    put16(a0, hold_timer, 31);
    add_state(a0, 4);
    if (child_still_there(r)) G.first_signal(r);
    done();
}

// 0x05C55A, 0x05C6F0, 0x05C850, 0x05C974, 0x05CACE: 32 updates, then the second signal.
template <const Group& G> void hold(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, hold_timer)) return done();
    key_from_y(r, a0);
    put16(a0, slot::anim_timer, 0x3F00); // timer 0x3F, index 0
    put16(a0, slot::sprite_code, after_hold);
    add_state(a0, 4);
    if (child_still_there(r)) G.second_signal(r);
    done();
}

// 0x05C58E, 0x05C74E, 0x05C88A, 0x05C9AE, 0x05CB02: the second list once, back to the wait.
template <const Group& G> void second_animation(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (bne_s(animate(r, G.second_list, 3))) return done();
    put16(a0, slot::flash_code, 0);
    put16(a0, slot::sprite_code, after_second);
    add_state(a0, -12);
    done();
}

} // namespace

M68K_ROUTINE(0x05C4A0, spawn_state<group_1>);
M68K_ROUTINE(0x05C504, first_animation<group_1>);
M68K_ROUTINE(0x05C55A, hold<group_1>);
M68K_ROUTINE(0x05C58E, second_animation<group_1>);
M68K_ROUTINE(0x05C5CA, spawn_state<group_2>);
M68K_ROUTINE(0x05C654, first_animation<group_2>);
M68K_ROUTINE(0x05C6F0, hold<group_2>);
M68K_ROUTINE(0x05C74E, second_animation<group_2>);
M68K_ROUTINE(0x05C7A2, spawn_state<group_3>);
M68K_ROUTINE(0x05C7FA, first_animation<group_3>);
M68K_ROUTINE(0x05C850, hold<group_3>);
M68K_ROUTINE(0x05C88A, second_animation<group_3>);
M68K_ROUTINE(0x05C8C6, spawn_state<group_3>);
M68K_ROUTINE(0x05C91E, first_animation<group_4>);
M68K_ROUTINE(0x05C974, hold<group_4>);
M68K_ROUTINE(0x05C9AE, second_animation<group_4>);
M68K_ROUTINE(0x05C9EA, spawn_state<group_5>);
M68K_ROUTINE(0x05CA56, first_animation<group_5>);
M68K_ROUTINE(0x05CACE, hold<group_5>);
M68K_ROUTINE(0x05CB02, second_animation<group_5>);
