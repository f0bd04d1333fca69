// The part spawners, sprite set-ups and settle animations of the set piece 0x05887A. A part
// spawner puts up a companion of record 0x3D60 in state 0x5C beside the piece, linked to the
// piece or to the piece's own link; a sprite set-up gives the piece hit class 0x0C and sprite
// 0x11D9; a settle animation lets a piece that jumped away glide back to its rest y by one pixel
// an update while its animation plays once. Each ends with the next state.
#include "game/types/t05887a/set_piece_local.h"

using namespace rt;
using namespace set_piece;

namespace {

enum class Link { own_link, self };

// 0x058BF6, 0x058D36, 0x058E66, 0x058FA8. The spawn is not tested: a missing companion's
// writes are dropped and the piece still does its own steps.
template <Link To, uint16_t Sprite, int Dx, int Dy, bool Counter, bool Class>
void part_spawner(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t a1 = spawn_untested(r, 0x3D60);
    put_address(a1, slot::link, To == Link::self ? a0 : get32(a0, slot::link));
    put16(a1, slot::state, 0x5C);
    put16(a1, slot::sprite_code, Sprite);
    put16(a1, slot::flash_source, Sprite);
    if (Dx != 0) add16(a1, slot::x, Dx);
    add16(a1, slot::y, Dy);
    set_bits(a0, slot::flags, 0x02);
    if (Counter) put8(a0, slot::hit_points, 2);
    if (Class) put8(a0, slot::hit_class, 0x0C);
    key_max(r, a0);
    add_state(a0, 4);
    done();
}

// 0x0590E0, 0x0591E6 (which also gives the counter 2).
template <bool Counter> void sprite_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put8(a0, slot::hit_class, 0x0C);
    set_bits(a0, slot::flags, 0x02);
    if (Counter) put8(a0, slot::hit_points, 2);
    put16(a0, slot::sprite_code, 0x11D9);
    key_max(r, a0);
    add_state(a0, 4);
    done();
}

// The settle animations: one pixel of y an update back to the rest y while the list plays;
// when it restarts, the final sprite and the next state.
template <uint32_t List, uint16_t Final> void settle(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t y = get16(a0, slot::y);
    rt::charge(12); // cmp.w $38(a0),d0
    if (!beq_s(y == object_read16(a0, hits_scored))) add16(a0, slot::y, 1);
    if (bne_s(animate(r, List, 1))) return done();
    put16(a0, slot::flash_code, 0);
    put16(a0, slot::sprite_code, Final);
    add_state(a0, 4);
    done();
}

} // namespace

M68K_ROUTINE(0x058BF6, (part_spawner<Link::own_link, 0x1218, 20, -20, false, false>));
M68K_ROUTINE(0x058D36, (part_spawner<Link::self, 0x1220, 0, -24, true, false>));
M68K_ROUTINE(0x058E66, (part_spawner<Link::own_link, 0x1228, -20, -20, false, false>));
M68K_ROUTINE(0x058FA8, (part_spawner<Link::self, 0x1200, 8, -24, true, true>));
M68K_ROUTINE(0x0590E0, sprite_setup<false>);
M68K_ROUTINE(0x0591E6, sprite_setup<true>);
M68K_ROUTINE(0x058CE8, (settle<0x058D16, 0x0EC7>));
M68K_ROUTINE(0x058E18, (settle<0x058E46, 0x0EC7>));
M68K_ROUTINE(0x058F5A, (settle<0x058F88, 0x0EC7>));
M68K_ROUTINE(0x059086, (settle<0x0590B4, 0x0EB7>));
M68K_ROUTINE(0x05918C, (settle<0x0591BA, 0x0EC7>));
M68K_ROUTINE(0x059298, (settle<0x0592C6, 0x0EC7>));
