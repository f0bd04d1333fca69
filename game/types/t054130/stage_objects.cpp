// The fixed object, the spawner and the two bonus targets of the stage objects 0x054130. The
// fixed object stands at (640, 2848) with a companion, takes damage only from hitters of class
// 1 and blows up into a cluster of children before it draws its tile block and frees itself;
// the spawner emits a child on every call; the targets swap to their hit picture for 16 calls
// when struck and score rising amounts (target 1) or drop a falling object (target 2).
#include "game/objects/runners.h"
#include "game/types/t054130/local.h"

using namespace rt;
using namespace t054130_steps;

namespace {

constexpr uint16_t finish_tile_block = 0x324;
constexpr uint32_t hit_picture = 0x30;  // word: the targets' hit picture
constexpr uint32_t idle_picture_2 = 0x32; // word: target 2's idle picture
constexpr uint32_t score_index = 0x34;  // word: target 1's next score index, 2 to 4
constexpr uint32_t idle_picture_1 = 0x40; // word: target 1's idle picture
constexpr uint32_t spawn_wait = 0x48;   // word of the spawner's children

// subq.w #1,$4A(a0); bcc.s end; clr.w $4A(a0): the cooldown word, held at 0 once spent.
bool cooldown_spent(uint32_t a0) {
    if (!count_wrapped(a0, slot::hit_cooldown)) return false;
    put16(a0, slot::hit_cooldown, 0);
    return true;
}
// The same on the cooldown's high byte.
bool cooldown_byte_spent(uint32_t a0) {
    if (!handler_steps::count_wrapped8(a0, slot::hit_cooldown)) return false;
    put8(a0, slot::hit_cooldown, 0);
    return true;
}

// 0x0541FA: fixed_object_054130_setup: the fixed place, the companion 48 pixels above. A
// companion that found no slot leaves the link at 0.
void fixed_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put16(a0, slot::x, 640);
    put16(a0, slot::y, 2848);
    put16(a0, slot::hit_cooldown, 7);
    add_state_byte(a0, 4);
    if (spawn_offset(r, 0x2AB0, 0, -48)) {
        object_write32(a0, slot::link, r.a[1]);
        rt::charge(16); // move.l a1,$40(a0)
    }
    done();
}

// 0x054226: fixed_object_054130_take_hit: hits of class 1 only; the blow-up spawns its cluster
// and frees the companion (a missing companion's link 0 sends the clearing write to ROM).
void fixed_take_hit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!cooldown_spent(a0)) return done();
    uint32_t a1 = partner(r);
    if (a1 == 0) return done();
    if (bne_s(get8(a1, slot::hit_class) != 1)) return done();
    put16(a0, slot::hit_cooldown, 3);
    sound(r, 0x30);
    pay(r);
    if (!take_damage(a0, a1)) return done();
    put16(a0, slot::hit_cooldown, 15);
    spawn_offset_untested(r, 0x3F60, 16, 16);
    spawn_offset_untested(r, 0x2710, 0, 32);
    spawn_offset_untested(r, 0x2710, 0, 0);
    spawn_offset_untested(r, 0x2710, 64, 32);
    spawn_offset_untested(r, 0x2710, 64, 0);
    r.a[1] = get32(a0, slot::link);
    free_slot(r.a[1]);
    add_state_byte(a0, 4);
    if (spawn(r, 0x3F80)) put16(r.a[1], slot::state, 0x00AC);
    done();
}

// 0x0542D8: fixed_object_054130_finish: after the cooldown the tile block, then the free.
void fixed_finish(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!cooldown_spent(a0)) return done();
    r.d[0] = rt::set_low_word(r.d[0], finish_tile_block);
    rt::charge(8); // move.w #$324,d0
    charge_jsr_abs_l();
    draw_tile_block_pf1(r.d[0], r.a[3]);
    key_max(r, a0);
    free_slot(a0);
    done();
}

// 0x0542F4: spawner_054130_emit: the word reload 3 lands in the low byte, so the counter byte
// stays spent and every call tries a spawn: 0x25A0, else 0x3FA0.
void spawner_emit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!cooldown_byte_spent(a0)) return done();
    put16(a0, slot::hit_cooldown, 3);
    if (!spawn(r, 0x25A0) && !spawn(r, 0x3FA0)) return done();
    put16(r.a[1], slot::hit_cooldown, 8);
    put16(r.a[1], spawn_wait, 64);
    done();
}

// 0x0544F6: target_054130_setup_1.
void target_setup_1(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    add_state_byte(a0, 4);
    put8(a0, slot::hit_class, 0xFF);
    set_bits(a0, slot::flags, 0x80);
    put16(a0, score_index, 2);
    object_write16(a0, idle_picture_1, object_read16(a0, slot::sprite_code));
    object_write16(a0, hit_picture, object_read16(a0, slot::reaction_select));
    rt::charge(20 + 20); // move.w $26(a0),$40(a0); move.w $50(a0),$30(a0)
    done();
}

// 0x0548C4: target_054130_setup_2.
void target_setup_2(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    object_write16(a0, hit_picture, object_read16(a0, slot::reaction_select));
    object_write16(a0, idle_picture_2, object_read16(a0, slot::sprite_code));
    rt::charge(20 + 20); // move.w $50(a0),$30(a0); move.w $26(a0),$32(a0)
    put8(a0, slot::hit_class, 0x0F);
    set_bits(a0, slot::flags, 0x80);
    add_state_byte(a0, 4);
    done();
}

// The targets' strike: after the 16-call cooldown the idle picture; a partner of class 7 or
// less, not of owner bits 1, with flags bit 7 set (and for target 1 a zero word +0x50) shows
// the hit picture. True when it struck.
bool target_struck(M68kRegs& r, uint32_t idle_picture, bool test_reaction_word) {
    uint32_t a0 = r.a[0];
    if (!cooldown_byte_spent(a0)) return false;
    object_write16(a0, slot::sprite_code, object_read16(a0, idle_picture));
    rt::charge(20); // move.w idle_picture(a0),$26(a0)
    uint32_t a1 = partner(r);
    if (a1 == 0) return false;
    uint8_t c = get8(a1, slot::hit_class);
    rt::charge(8); // cmpi.b #7,d0
    if (bhi_s(c > 7)) return false;
    rt::charge(4 + 8 + 4); // move.b d0,d1; andi.b #3,d1; subq.b #1,d1
    if (beq_s((c & 3) == 1)) return false;
    if (test_reaction_word) {
        rt::charge(12); // tst.w $50(a1)
        if (bne_s(object_read16(a1, slot::reaction_select) != 0)) return false;
    }
    if (beq_s(handler_steps::test_bits(a1, slot::flags, 0x80))) return false;
    put8(a0, slot::hit_cooldown, 0x0F);
    sound(r, 0x3E);
    object_write16(a0, slot::sprite_code, object_read16(a0, hit_picture));
    rt::charge(20); // move.w $30(a0),$26(a0)
    return true;
}

// 0x05451A: target_054130_take_hit_1: scores by index 2, 3, 4, 4, ...
void target_take_hit_1(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!target_struck(r, idle_picture_1, true)) return done();
    pay_by_index<handler_steps::IndexLoad::field>(r, object_read16(a0, score_index));
    uint16_t next = add16(a0, score_index, 1);
    rt::charge(16); // cmpi.w #5,$34(a0)
    if (!bcs_s(next < 5)) put16(a0, score_index, 4);
    done();
}

// 0x0548E2: target_054130_take_hit_2: drops a 0x2CE0 child falling at 1.0.
void target_take_hit_2(M68kRegs& r) {
    if (!target_struck(r, idle_picture_2, false)) return done();
    if (spawn(r, 0x2CE0)) {
        put16(r.a[1], slot::sprite_code, 0x054F);
        put32(r.a[1], slot::vel_y, 0x00010000);
    }
    done();
}

} // namespace

M68K_ROUTINE(0x0541FA, fixed_setup);
M68K_ROUTINE(0x054226, fixed_take_hit);
M68K_ROUTINE(0x0542D8, fixed_finish);
M68K_ROUTINE(0x0542F4, spawner_emit);
M68K_ROUTINE(0x0544F6, target_setup_1);
M68K_ROUTINE(0x05451A, target_take_hit_1);
M68K_ROUTINE(0x0548C4, target_setup_2);
M68K_ROUTINE(0x0548E2, target_take_hit_2);
