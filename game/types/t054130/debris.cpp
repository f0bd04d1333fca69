// The break-up of a blown-up countdown pod of 0x054130 and the debris pieces: a decelerating
// flight while animating, then a last animation and the free.
#include "game/objects/runners.h"
#include "game/types/t054130/local.h"

using namespace rt;
using namespace t054130_steps;

namespace {

constexpr uint32_t slowdown = 0x30;    // long: taken off vel_y each call, grows by 0x1800
constexpr uint32_t flight_calls = 0x34; // word: flight calls left

// 0x054ADA: pod_054130_break_up: after the cooldown the pod flies, with a second piece while
// the countdown has not run out.
void break_up(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, slot::hit_cooldown)) return done();
    key_max(r, a0);
    put16(a0, slot::flash_code, 0);
    put16(a0, slot::sprite_code, 0);
    put16(a0, slot::anim_timer, 0); // timer and index
    put16(a0, slot::countdown, 0);
    put32(a0, slowdown, 0);
    put16(a0, flight_calls, 12);
    put32(a0, slot::vel_x, 0x00024000);
    put32(a0, slot::vel_y, 0x00028000);
    set_state_byte(a0, 0x28);
    rt::charge(16); // tst.w countdown_expired_flag
    if (bne_s(rt::read16(flow::countdown_expired_flag) != 0)) return done();
    if (spawn(r, 0x38C0)) {
        uint32_t a1 = r.a[1];
        put16(a1, flight_calls, 12);
        put32(a1, slot::vel_x, 0xFFFF0000u);
        put32(a1, slot::vel_y, 0x00034000);
    }
    done();
}

// 0x054858: debris_054130_fly.
void fly(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put8(a0, slot::sprite_attr, 0x0A);
    uint32_t s = object_read32(a0, slowdown);
    object_write32(a0, slot::vel_y, object_read32(a0, slot::vel_y) - s);
    object_write32(a0, slowdown, s + 0x1800);
    // move.l $30(a0),d0; sub.l d0,$2C(a0); addi.l #$1800,d0; move.l d0,$30(a0)
    rt::charge(16 + 24 + 16 + 16);
    animate(r, 0x054894, 3);
    if (!count_wrapped(a0, flight_calls)) return done();
    put32(a0, slot::vel_x, 0);
    put32(a0, slot::vel_y, 0);
    put16(a0, slot::anim_timer, 0); // timer and index
    add_state_byte(a0, 4);
    done();
}

// 0x05489A: debris_054130_finish.
void finish(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (bne_s(animate(r, 0x0548B2, 7))) return done();
    key_max(r, a0);
    free_slot(a0);
    done();
}

} // namespace

M68K_ROUTINE(0x054ADA, break_up);
M68K_ROUTINE(0x054858, fly);
M68K_ROUTINE(0x05489A, finish);
