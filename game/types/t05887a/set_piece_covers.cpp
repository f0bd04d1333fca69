// The covers of the set piece 0x05887A: a cover plays its animation once and stands with sprite
// 0x0DFC, takes hits (each one flashing it with 0x0DFD for four updates) until the damage is
// greater than its hit points, then steps its sprite by 2 and, two updates later, by 1 and goes
// to state 0. The first two of the three chains drive a published stage object: after the
// animation its count word := 0x7FFF, at the end its sprite := its base code + 15 and its state
// := 0. The published long is written through whatever it holds: the stage object stores its
// own slot there, and a long of 0 addresses the program ROM, where the writes do nothing.
#include "game/types/t05887a/set_piece_local.h"

using namespace rt;
using namespace set_piece;

namespace {

constexpr uint16_t standing_sprite = 0x0DFC, flash_sprite = 0x0DFD;


// 0x05898A, 0x058A44, 0x05982A: the animation, then the standing sprite and the next state.
template <uint32_t List, uint32_t Published> void cover_open(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (bne_s(animate(r, List, 3))) return done();
    put16(a0, slot::flash_code, 0);
    put16(a0, slot::sprite_code, standing_sprite);
    if constexpr (Published != 0) put16(read_object_long(Published), count_word, 0x7FFF);
    add_state(a0, 4);
    done();
}

// 0x0589C0, 0x058A7A, 0x059854: one counted hit in four updates; destroyed when the damage
// exceeds the hit points.
void cover_take_hit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, slot::hit_cooldown)) return done();
    put16(a0, slot::hit_cooldown, 0);
    put16(a0, slot::flash_code, 0);
    uint32_t a1 = partner(r);
    if (a1 == 0) return done();
    if (beq_s(get8(a1, slot::hit_class) == 0)) return done();
    sound(r, 0x30);
    put16(a0, slot::hit_cooldown, 3);
    put16(a0, slot::flash_code, flash_sprite);
    if (!take_damage(a0, a1)) return done();
    sound(r, 0x3E);
    put16(a0, slot::flash_code, 0);
    add_state(a0, 4);
    put16(a0, slot::countdown, 1);
    add16(a0, slot::sprite_code, 2);
    done();
}

// 0x058A1C, 0x058AD6, 0x0598B0: two updates after the destruction the last sprite and state 0,
// and the published object back to its state 0 with its base code + 15.
template <uint32_t Published> void cover_end(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, slot::countdown)) return done();
    if constexpr (Published != 0) {
        uint32_t a1 = read_object_long(Published);
        object_write16(a1, slot::sprite_code, uint16_t(object_read16(a1, slot::flash_source) + 15));
        rt::charge(12 + 8 + 12); // move.w $30(a1),d0; addi.w #15,d0; move.w d0,$26(a1)
        set_state(a1, 0);
    }
    add16(a0, slot::sprite_code, 1);
    set_state(a0, 0);
    done();
}

} // namespace

M68K_ROUTINE(0x05898A, (cover_open<0x0589B8, published_object_a>));
M68K_ROUTINE(0x058A44, (cover_open<0x058A72, published_object_b>));
M68K_ROUTINE(0x05982A, (cover_open<0x05984C, 0>));
M68K_ROUTINE(0x0589C0, cover_take_hit);
M68K_ROUTINE(0x058A7A, cover_take_hit);
M68K_ROUTINE(0x059854, cover_take_hit);
M68K_ROUTINE(0x058A1C, cover_end<published_object_a>);
M68K_ROUTINE(0x058AD6, cover_end<published_object_b>);
M68K_ROUTINE(0x0598B0, cover_end<0>);
