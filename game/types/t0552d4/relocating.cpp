// The relocating blocks of the largest structure: a cluster of three on a diagonal at a fixed
// place, single blocks with a footprint, the delayed-hit states that make a block vulnerable
// once its countdown has run out, the relocations that carry a block with its footprint and its
// full hit points to a further fixed place, and the vanish. Every state but the set-ups cycles
// the block's attribute on each call.
#include "game/objects/runners.h"
#include "game/types/t0552d4/local.h"

using namespace rt;
using namespace structure_0552D4;

namespace {

constexpr uint32_t full_hit_points = 0x25; // byte: the block's hit points at its set-up
constexpr uint32_t hit_count_word = 0x46;  // word: hit_count_x16 and the hit count byte
constexpr uint16_t vulnerable_sprite = 0x0E08;
constexpr uint16_t flash_sprite = 0x0E09;
constexpr uint16_t standing_sprite = 0x0E0A;

// 0x056FE0: the object becomes the parent of a diagonal of three at (4884, 800).
void cluster_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put_address(a0, slot::link, a0);
    put16(a0, slot::reaction_select, 0xF940);
    put8(a0, member_mask, 0x07);
    notify(r);
    put16(a0, slot::x, 4884);
    put16(a0, slot::y, 800);
    set_state(a0, 0x220);
    key_from_y(r, a0);
    spawn_cluster_piece(r, -24, 0x224, true, 24);
    spawn_cluster_piece(r, -48, 0x228, true, 48);
    done();
}

// 0x057074, 0x057108, 0x057234: structure_0552D4_delayed_hit: the attribute cycle; once the
// countdown has run out the block shows its vulnerable sprite and takes hits on every call, and
// a destroying hit is reported.
// `at` names the 68000 routine: 0x057074 stands alone, 0x057108 is also 0x057192, and 0x057234
// is also 0x0572BA, 0x057340, 0x0573DE, 0x057464 and 0x0574EA.
template <uint32_t at, bool key_first> void delayed_hit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (key_first) key_from_y(r, a0);
    cycle_attribute(r);
    if (count_wrapped(a0, slot::countdown)) {
        put16(a0, slot::countdown, 0);
        put16(a0, slot::sprite_code, vulnerable_sprite);
        if (register_steps::destroyed_by(structure_0552D4_take_hit, r)) notify_hit(r);
    }
    done();
}

// structure_0552D4_relocate: when the countdown runs out the footprint moves to (X, Y), the
// full hit points come back, countdown 1, state S.
template <uint16_t X, uint16_t Y, uint16_t S> void relocate(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    cycle_attribute(r);
    if (count_wrapped(a0, slot::countdown)) {
        grid_remove(a0);
        put16(a0, slot::x, X);
        put16(a0, slot::y, Y);
        put16(a0, slot::sprite_code, standing_sprite);
        put16(a0, slot::countdown, 1);
        object_write8(a0, slot::hit_points, object_read8(a0, full_hit_points));
        charge(20); // move.b $25(a0),$11(a0)
        grid_add(a0);
        set_state(a0, S);
    }
    done();
}

// 0x0571CE, 0x057378: structure_0552D4_vanish: when the countdown runs out the footprint goes
// and the slot is freed.
void vanish(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    cycle_attribute(r);
    if (count_wrapped(a0, slot::countdown)) {
        grid_remove(a0);
        key_max(r, a0);
        free_slot(a0);
    }
    done();
}

// structure_0552D4_block_setup: a single block at (X, 1024) linked to itself, its hit points
// kept as its full ones, its hit count starting from two, its footprint stamped.
template <uint16_t X, uint16_t S> void block_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put16(a0, slot::x, X);
    put16(a0, slot::y, 1024);
    put16(a0, slot::sprite_code, standing_sprite);
    put16(a0, slot::countdown, 1);
    object_write8(a0, full_hit_points, object_read8(a0, slot::hit_points));
    charge(20); // move.b $11(a0),$25(a0)
    put16(a0, hit_count_word, 0x2002);
    put_address(a0, slot::link, a0);
    put16(a0, slot::flash_source, flash_sprite);
    grid_add(a0);
    set_state(a0, S);
    done();
}

} // namespace

M68K_ROUTINE(0x056FE0, cluster_setup);
M68K_ROUTINE(0x057074, (delayed_hit<0x057074, true>));
M68K_ROUTINE(0x057108, (delayed_hit<0x057108, true>));
M68K_ROUTINE(0x057192, (delayed_hit<0x057108, true>));
M68K_ROUTINE(0x057234, (delayed_hit<0x057234, false>));
M68K_ROUTINE(0x0572BA, (delayed_hit<0x057234, false>));
M68K_ROUTINE(0x057340, (delayed_hit<0x057234, false>));
M68K_ROUTINE(0x0573DE, (delayed_hit<0x057234, false>));
M68K_ROUTINE(0x057464, (delayed_hit<0x057234, false>));
M68K_ROUTINE(0x0574EA, (delayed_hit<0x057234, false>));
M68K_ROUTINE(0x0570BA, (relocate<4860, 824, 0xA4>));
M68K_ROUTINE(0x057144, (relocate<4836, 848, 0xA8>));
M68K_ROUTINE(0x05726C, (relocate<4749, 1056, 0xB4>));
M68K_ROUTINE(0x0572F2, (relocate<4749, 1088, 0xB8>));
M68K_ROUTINE(0x0571CE, vanish);
M68K_ROUTINE(0x057378, vanish);
M68K_ROUTINE(0x0571FA, (block_setup<4749, 0xB0>));
M68K_ROUTINE(0x0573A4, (block_setup<4789, 0xC0>));
