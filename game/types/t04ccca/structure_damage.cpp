// The damage routines of the structures' blocks: a hit every fourth call at most, from a
// partner of a class other than 0 and 4; score, sound 0x30, a flash and the damage; the hit
// that borrows from the hit points destroys the block, each structure in its own way.
#include <utility>

#include "game/text/text.h"
#include "game/types/t04ccca/local.h"

namespace t04ccca_steps {

namespace {

// The shared steps: true when the damage borrowed (the block falls in this call).
bool damage(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, slot::hit_cooldown)) return false;
    put16(a0, slot::hit_cooldown, 0);
    put16(a0, slot::flash_code, 0);
    uint32_t p = get32(a0, slot::hit_partner);    // move.l $18(a0),d0
    if (beq_s(p == 0)) return false; // beq.s
    r.a[1] = p;
    uint8_t cls = get8(p, slot::hit_class);
    charge(4); // movea.l d0,a1
    if (beq_s(cls == 0)) return false;
    charge(8); // cmpi.b #4,d0
    if (beq_s(cls == 4)) return false;
    call_steps::pay(a0);
    sound(r, 0x30);
    put16(a0, slot::hit_cooldown, 3);
    object_write16(a0, slot::flash_code, object_read16(a0, slot::flash_source));
    charge(20); // move.w $30(a0),$22(a0)
    uint8_t damage = object_read8(p, slot::hit_points);
    uint8_t hp = object_read8(a0, slot::hit_points);
    object_write8(a0, slot::hit_points, uint8_t(hp - damage));
    charge(12 + 16); // move.b $11(a1),d0; sub.b d0,$11(a0)
    return !bcc_s(rt::hs_b(hp, damage)); // bcc.s: no borrow, it survives
}

} // namespace

bool structure_04DBBE_take_hit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!damage(r)) return result(r, false);
    sound(r, 0x3E);
    put16(a0, slot::flash_code, 0);
    add16(a0, slot::state, 0x80);
    put16(a0, slot::countdown, 1);
    add16(a0, slot::sprite_code, 1);
    return result(r, true);
}

bool structure_04CECA_take_hit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!damage(r)) return result(r, false);
    put16(a0, slot::flash_code, 0);
    put16(a0, slot::sprite_code, 0);
    sound(r, 0x3F);
    add16(a0, slot::state, 0x40);
    return result(r, true);
}

uint32_t spawn_piece_untested(M68kRegs& r, rt::Imm16 record) {
    uint32_t a1 = spawn_record_untested(r, record);
    // A full pool gave no slot: the port's own guard `a1 == 0`, no branch of the board's.
    if (a1 == 0) return 0;
    put_address(a1, slot::link, r.a[0]); // move.l a0,$40(a1)
    return a1;
}

} // namespace t04ccca_steps
