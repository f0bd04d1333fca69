// Draw keys: the word +0x12 by which the draw order sorts the slots. Position key in bits 0-11,
// the band bits 5-6 of sprite_attr in bits 13-14.
#include "game/objects/objects.h"
#include "game/routine.h"

using rt::charge;
using namespace services;
using rt::set_low_word;

namespace {
constexpr uint16_t band_mask = 0x6000;

// The band word (+0x14 AND 0x6000) into d7, ORed with the position key in d6, written to +0x12
// of `target`: move.w $14(an),d7; andi.w #$6000,d7; or.w d6,d7; move.w d7,$12(am); rts.
void write_key(uint32_t& d6, uint32_t& d7, uint32_t band_slot, uint32_t target) {
    uint16_t band = rt::read16(band_slot + slot::sprite_attr) & band_mask;
    uint16_t key = uint16_t(band | uint16_t(d6));
    d7 = set_low_word(d7, key);
    charge(12 + 8 + 4); // move.w $14(a1),d7; andi.w #$6000,d7; or.w d6,d7
    rt::write16(target + slot::draw_key, key);
    charge(12); // move.w d7,$12(a0)
    cycle_charge_return();
}
} // namespace

// 0x00165E: the draw key from the y word (low 12 bits) and the sprite band
void set_draw_key_from_y(uint32_t& d6, uint32_t& d7, uint32_t a0) {
    d6 = set_low_word(d6, rt::read16(a0 + slot::y) & 0x0FFF);
    charge(12 + 8); // move.w $0C(a0),d6; andi.w #$0FFF,d6
    write_key(d6, d7, a0, a0);
}

void set_draw_key_from_y_offset(uint32_t d0, uint32_t& d6, uint32_t& d7, uint32_t a0,
                                uint32_t& x) {
    uint32_t sum = uint32_t(rt::read16(a0 + slot::y)) + (d0 & 0xFFFF);
    x = sum > 0xFFFF;
    d6 = set_low_word(d6, sum & 0x0FFF);
    charge(12 + 4 + 8); // move.w $0C(a0),d6; add.w d0,d6; andi.w #$0FFF,d6
    write_key(d6, d7, a0, a0);
}

void set_draw_key_from_y_minus_32(uint32_t& d6, uint32_t& d7, uint32_t a0, uint32_t& x) {
    uint16_t position = rt::read16(a0 + slot::y) & 0x0FFF;
    x = position < 32;
    d6 = set_low_word(d6, uint16_t(position - 32));
    charge(12 + 8 + 8); // move.w $0C(a0),d6; andi.w #$0FFF,d6; subi.w #32,d6
    write_key(d6, d7, a0, a0);
}

// 0x001704: the draw key at its maximum in the sprite band
void set_draw_key_max(uint32_t& d7, uint32_t a0) {
    uint16_t key = (rt::read16(a0 + slot::sprite_attr) & band_mask) | 0x0FFF;
    d7 = set_low_word(d7, key);
    charge(12 + 8 + 8); // move.w $14(a0),d7; andi.w #$6000,d7; ori.w #$0FFF,d7
    rt::write16(a0 + slot::draw_key, key);
    charge(12); // move.w d7,$12(a0)
    cycle_charge_return();
}

// 0x0016F6: the draw key at 0 in the sprite band
void clear_draw_key(uint32_t& d0, uint32_t a0) {
    uint16_t key = rt::read16(a0 + slot::sprite_attr) & band_mask;
    d0 = set_low_word(d0, key);
    charge(12 + 8); // move.w $14(a0),d0; andi.w #$6000,d0
    rt::write16(a0 + slot::draw_key, key);
    charge(12); // move.w d0,$12(a0)
    cycle_charge_return();
}

void set_draw_key_from_object_y(uint32_t d0, uint32_t& d6, uint32_t& d7, uint32_t a0,
                                uint32_t a1, uint32_t& x) {
    uint32_t sum = uint32_t(rt::read16(a1 + slot::y)) + (d0 & 0xFFFF);
    x = sum > 0xFFFF;
    d6 = set_low_word(d6, sum & 0x0FFF);
    charge(12 + 4 + 8); // move.w $0C(a1),d6; add.w d0,d6; andi.w #$0FFF,d6
    write_key(d6, d7, a1, a0);
}

void set_draw_key_from_object_key(uint32_t d0, uint32_t& d6, uint32_t& d7, uint32_t a0,
                                  uint32_t a1, uint32_t& x) {
    uint16_t source = rt::read16(a0 + slot::draw_key);
    uint32_t sum = uint32_t(source) + (d0 & 0xFFFF);
    x = sum > 0xFFFF;
    d6 = set_low_word(d6, sum & 0x0FFF);
    uint16_t key = uint16_t((source & band_mask) | (sum & 0x0FFF));
    d7 = set_low_word(d7, key);
    // move.w $12(a0),d6; move.w d6,d7; add.w d0,d6; andi.w #$0FFF,d6; andi.w #$6000,d7;
    // or.w d6,d7
    charge(12 + 4 + 4 + 8 + 8 + 4);
    rt::write16(a1 + slot::draw_key, key);
    charge(12); // move.w d7,$12(a1)
    cycle_charge_return();
}

namespace {

// The computed-call forms: the registers the routines read.
void set_draw_key_from_y_thunk(M68kRegs& r) { set_draw_key_from_y(r.d[6], r.d[7], r.a[0]); }
void clear_draw_key_thunk(M68kRegs& r) { clear_draw_key(r.d[0], r.a[0]); }
void set_draw_key_max_thunk(M68kRegs& r) { set_draw_key_max(r.d[7], r.a[0]); }

} // namespace

// Object types name these three in their state tables and as their handlers: every computed
// call reaches them.
M68K_SHARED_ROUTINE(0x00165E, set_draw_key_from_y_thunk);
M68K_SHARED_ROUTINE(0x0016F6, clear_draw_key_thunk);
M68K_SHARED_ROUTINE(0x001704, set_draw_key_max_thunk);
