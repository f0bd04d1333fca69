// The score targets of the set piece 0x05887A, which pay a rising score (index 2, 3, then 4)
// for each hit of a player's shot and show their hit sprite for 16 updates, and the pair set-up,
// which suspends the hit targets and places two linked objects of record 0x3CF0.
#include <utility>

#include "game/types/t05887a/set_piece_local.h"

using namespace rt;
using namespace set_piece;

namespace {

constexpr uint32_t hit_delay = slot::hit_cooldown; // byte
constexpr uint32_t base_sprite = slot::link;       // word
constexpr uint32_t hit_sprite_source = 0x50;       // word, from the spawn

// 0x058AFE: hit class 0xFF, flags bit 7, score index 2, the base and hit sprites kept.
void score_target_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    add_state(a0, 4);
    put8(a0, slot::hit_class, 0xFF);
    set_bits(a0, slot::flags, 0x80);
    put16(a0, count_word, 2);
    copy16(a0, base_sprite, a0, slot::sprite_code);
    copy16(a0, slot::flash_source, a0, hit_sprite_source);
    done();
}

// 0x058B22: a hit of a class below 8 whose low bits are not 1, by a hitter with flags bit 7.
void score_target_take_hit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped8(a0, hit_delay)) return done();
    put8(a0, hit_delay, 0);
    copy16(a0, slot::sprite_code, a0, base_sprite);
    uint32_t a1 = partner(r);
    if (a1 == 0) return done();
    uint8_t k = get8(a1, slot::hit_class);
    rt::charge(8); // cmpi.b #8,d0
    if (bcc_s(k >= 8)) return done();
    rt::charge(8 + 4); // andi.b #3,d0; subq.b #1,d0
    if (beq_s((k & 3) == 1)) return done();
    if (beq_s(test_bits(a1, slot::flags, 0x80))) return done();
    put8(a0, hit_delay, 0x0F);
    sound(r, 0x3E);
    copy16(a0, slot::sprite_code, a0, slot::flash_source);
    pay_by_index<handler_steps::IndexLoad::field>(r, object_read16(a0, count_word));
    uint16_t next = add16(a0, count_word, 1);
    rt::charge(16); // cmpi.w #5,$34(a0)
    if (!bcs_s(next < 5)) put16(a0, count_word, 4);
    done();
}

// One object of the pair, linked to this piece, with its sprite and hit class 0x0C.
void place_pair_object(M68kRegs& r, Imm16 state, Imm16 x) {
    uint32_t a0 = r.a[0];
    uint32_t a1 = spawn_untested(r, 0x3CF0);
    put16(a1, slot::state, state);
    copy16(a1, slot::sprite_code, a0, slot::sprite_code);
    put16(a1, slot::x, x);
    put_address(a1, slot::link, a0);
    put8(a1, slot::hit_class, 0x0C);
}

// 0x058B92: hits suspended, state 0xD0, and two objects of record 0x3CF0 at x 5289 (state 0xC0)
// and 5463 (state 0xE0), linked to this piece, with its sprite and hit class 0x0C. The spawns
// are not tested: a missing object's writes are dropped.
void pair_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    store_word(structure::hits_suspended, 0xFFFF);
    set_state(a0, 0xD0);
    put8(a0, slot::hit_class, 0x0C);
    place_pair_object(r, 0xC0, 5289);
    place_pair_object(r, 0xE0, 5463);
    done();
}

} // namespace

M68K_ROUTINE(0x058AFE, score_target_setup);
M68K_ROUTINE(0x058B22, score_target_take_hit);
M68K_ROUTINE(0x058B92, pair_setup);
