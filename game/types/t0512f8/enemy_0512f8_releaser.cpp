// The releasers of the enemy type 0x0512F8: each links a companion, animates and releases an
// object every time its animation starts over while its activity count runs, blinks after a
// hit and ends through the timed removal with its companion; an idle releaser above y 1024
// removes itself and its companion at once.
#include "game/types/t04ccca/t04ccca.h"
#include "game/types/t0512f8/enemy_local.h"

using namespace rt;
using namespace t0512f8_steps;
using namespace enemy_0512F8;

namespace {

constexpr uint32_t activity = 0x30;    // word: calls of activity left; the companion's: 0x1F
constexpr uint32_t blink_timer = 0x32; // word
constexpr uint32_t blink_count = 0x34; // byte

struct Variant {
    uint16_t lit, dark, companion_sprite, destroyed_state;
    uint32_t sprites;
    uint16_t child_word_4a;
};
constexpr Variant variants[2] = {{0x4074, 0x8074, 0x1AE, 0x0C, 0x051BF4, 20},
                                 {0x4077, 0x8077, 0x1AF, 0x1C, 0x051D54, 12}};

// 0x051AEC, 0x051C4C: object_0512F8_releaser_setup_a / _b.
template <int V> void releaser_setup(M68kRegs& r) {
    const Variant& v = variants[V];
    uint32_t a0 = r.a[0];
    put8(a0, slot::cull_margin, 0);
    palette_lo(r, v.lit);
    if (!spawn(r, 0x3000)) return done();
    uint32_t a1 = r.a[1];
    put16(a1, slot::state, 0x10C);
    put16(a1, slot::sprite_code, v.companion_sprite);
    put16(a1, activity, 0x1F);
    add16(a1, slot::y, -8);
    object_write32(a0, slot::link, a1);
    charge(16); // move.l a1,$40(a0)
    add_state(a0, 4);
    done();
}

// object_0512F8_releaser_animate_a / _b.
template <int V> void releaser_animate(M68kRegs& r) {
    const Variant& v = variants[V];
    uint32_t a0 = r.a[0];
    uint16_t n = get16(a0, activity);
    if (!beq_s(n == 0)) {
        n = add16(a0, activity, -1);
        uint32_t z = 0;
        r.d[1] = uint16_t(1 - (n >> 4));
        r.a[1] = v.sprites;
        // moveq #1,d1; move.w $30(a0),d0; lsr.w #4,d0; sub.w d0,d1; lea sprites,a1
        charge(4 + 12 + 14 + 4 + 12);
        charge_jsr_abs_l();
        step_animation_list(r.d[0], r.d[1], r.d[2], r.d[3], a0, r.a[1], z);
        if (!bne_s(rt::z_word(z)) && spawn(r, 0x2590)) {
            uint32_t a1 = r.a[1];
            put16(a1, child_word_48, 0x20);
            add16(a1, slot::y, 32);
            put16(a1, slot::hit_cooldown, v.child_word_4a);
        }
        return done();
    }
    put16(a0, slot::flash_code, 0);
    charge(12 + 8); // move.w $C(a0),d0; cmpi.w #1024,d0
    if (bcc_s(object_read16(a0, slot::y) >= 1024)) return done();
    uint32_t companion = get32(a0, slot::link);
    r.a[1] = companion;
    object_write16(companion, slot::handler_id, 0);
    charge(12); // clr.w (a1)
    key_max(r, a0);
    free_slot(a0);
    done();
}

// object_0512F8_releaser_blink_a / _b: every 2nd call the lit and dark colours in turn.
template <int V> void releaser_blink(M68kRegs& r) {
    const Variant& v = variants[V];
    uint32_t a0 = r.a[0];
    if (count_wrapped(a0, blink_timer)) {
        put16(a0, blink_timer, 1);
        uint8_t b = add8(a0, blink_count, 1);
        charge(16); // btst #0,$34(a0)
        if (!beq_s(btst_flag(b & 1))) {
            palette_lo(r, v.lit);
            charge_bra(); // bra.s: past the dark colour
        } else {
            palette_lo(r, v.dark);
        }
    }
    done();
}

// A new activity count of 16 to 31 calls.
void restart_activity(M68kRegs& r) {
    uint16_t d = random(r);
    object_write16(r.a[0], activity, uint16_t(16 + (d & 15)));
    charge(8 + 8 + 12); // andi.w #$F,d0; addi.w #16,d0; move.w d0,$30(a0)
}

// 0x051B24, 0x051C84: object_0512F8_releaser_active_a / _b.
template <int V> void releaser_active(M68kRegs& r) {
    const Variant& v = variants[V];
    uint32_t a0 = r.a[0];
    uint32_t companion = get32(a0, slot::link);
    r.a[1] = companion;
    put16(companion, activity, 0x1F);
    charge_bsr_w();
    releaser_animate<V>(r);
    charge_bsr_w();
    releaser_blink<V>(r);
    if (!count_wrapped(a0, slot::hit_cooldown)) {
        restart_activity(r);
        return done();
    }
    put16(a0, slot::hit_cooldown, 0);
    palette_lo(r, v.lit);
    if (partner(r) == 0) return done();
    sound(r, 0x40);
    pay(r);
    put16(a0, slot::hit_cooldown, 7);
    if (!bcs_s(lose_point(a0))) {
        restart_activity(r);
        return done();
    }
    spawn_offset_untested(r, 0x2700, 0, 16);
    set_state(a0, v.destroyed_state);
    put16(a0, slot::flash_code, 0);
    done();
}

// 0x051C06, 0x051D66: the releasers' end states: the timed removal with the companion (record
// 0x3000).
void free_releaser_on_timeout(M68kRegs& r) { free_with_link_on_timeout(r, 0x3000); }

} // namespace

M68K_ROUTINE(0x051C06, free_releaser_on_timeout);
M68K_ROUTINE(0x051D66, free_releaser_on_timeout);
M68K_ROUTINE(0x051AEC, releaser_setup<0>);
M68K_ROUTINE(0x051C4C, releaser_setup<1>);
M68K_ROUTINE(0x051B24, releaser_active<0>);
M68K_ROUTINE(0x051C84, releaser_active<1>);
