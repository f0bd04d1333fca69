// The eight-way burst of the homing flyer and its direction family: 24 launch routines, three
// for each eighth of a turn (delayed, straight and course).
#include <utility>

#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/types/t02b092/flyer_local.h"

using namespace rt;
using namespace homing_flyer;

namespace {

constexpr uint32_t round_attributes = 0x02BDAE;  // ROM words by round
constexpr uint32_t direction_records = 0x02BDD2; // ROM longs by direction
constexpr uint32_t state_sprites = 0x02BE2A;     // ROM longs by state - 0x34
constexpr uint32_t piece_record = 0x2D50;

constexpr uint32_t launch_delay = 0x30; // byte
constexpr uint32_t end_timer = 0x36;    // word
constexpr uint32_t course = 0x40;       // long

// addq.w / subq.w #n,field(a1); nothing for 0.
void nudge(uint32_t a1, uint32_t field, Imm16 d) {
    if (d.value == 0) return;
    object_write16(a1, field, uint16_t(object_read16(a1, field) + d.value));
    charge(16); // addq.w #n,field(a1)
}

// A piece around the burst slot: move.w #$2D50,d0; jsr spawn_child_object; beq.w done; then
// its launch delay, state and offsets. False when the pool was full (the burst is done).
bool launch_piece(M68kRegs& r, Imm16 state, Imm16 dx, Imm16 dy) {
    uint32_t z = 0;
    r.d[0] = set_low_word(r.d[0], piece_record);
    charge(8); // move.w #$2D50,d0
    charge_jsr_abs_l();
    spawn_child_object(r.d[0], r.d[1], r.a[0], r.a[1], r.a[2], r.a[3], z);
    if (beq_w(rt::z_word(z))) return false; // beq.w done
    uint32_t a1 = r.a[1];
    object_write8(a1, launch_delay, 7);
    object_write16(a1, slot::state, state.value);
    charge(16 + 16); // move.b #7,$30(a1); move.w #s,$20(a1)
    nudge(a1, slot::x, dx);
    nudge(a1, slot::y, dy);
    return true;
}

// 0x02BA20: the burst.
void flyer_burst(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    object_write8(a0, launch_delay, 7);
    object_write16(a0, slot::state, 4);
    object_write16(a0, slot::y, uint16_t(object_read16(a0, slot::y) + 8));
    charge(16 + 16 + 16); // move.b #7,$30(a0); move.w #4,$20(a0); addq.w #8,$0C(a0)
    // The seven pieces around the burst slot: state and whole-pixel offsets.
    launch_piece(r, 8, 6, -2) && launch_piece(r, 12, 8, -4) && launch_piece(r, 16, 6, -6) &&
        launch_piece(r, 20, 0, -8) && launch_piece(r, 24, -6, -6) &&
        launch_piece(r, 28, -8, -4) && launch_piece(r, 32, -6, -2);
    cycle_charge_return();
}

// flyer_set_course (d0 the direction): velocity at 0x5A, probe offsets of direction 0 at 0x68,
// end timer 48 - 8 x difficulty_offset.
void flyer_set_course(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    set_velocity(r, 0x5A, true);
    r.d[0] = 0;
    charge(4); // moveq #0,d0
    set_probe_offsets(r, 0x68, true);
    uint16_t difficulty = ram_read16(core::difficulty_offset);
    uint16_t t = uint16_t(48 - (difficulty << 3));
    r.d[1] = set_low_word(r.d[1], uint16_t(difficulty << 3));
    r.d[0] = set_low_word(r.d[0], t);
    object_write16(a0, end_timer, t);
    // move.w difficulty_offset,d1; moveq #48,d0; lsl.w #3,d1; sub.w d1,d0; move.w d0,$36(a0)
    charge(16 + 4 + 12 + 4 + 12);
    cycle_charge_return();
}

// flyer_launch_straight (d0 the direction).
void flyer_launch_straight(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    set_velocity(r, 0x72, true);
    grid_probe_off(a0);
    object_write8(a0, slot::sprite_attr, 9);
    object_write16(a0, end_timer, 64);
    charge(16 + 16); // move.b #9,$14(a0); move.w #64,$36(a0)
    cycle_charge_return();
}

// flyer_attr_for_round: sprite_attr := low byte of the round's word.
void flyer_attr_for_round(M68kRegs& r) {
    uint16_t i = uint16_t(ram_read16(homing_flyer::round_index) >> 1);
    uint16_t w = data16(round_attributes + i);
    r.a[1] = round_attributes;
    r.d[0] = set_low_word(r.d[0], w);
    object_write8(r.a[0], slot::sprite_attr, uint8_t(w));
    // move.w round_index,d0; lsr.w #1,d0; lea round_attributes,a1; move.w (a1,d0.w),d0;
    // move.b d0,$14(a0)
    charge(16 + 8 + 12 + 14 + 12);
    cycle_charge_return();
}

// flyer_load_direction_record: the long +0x40 from the heading's record.
void flyer_load_direction_record(M68kRegs& r) {
    uint32_t offset = object_read8(r.a[0], slot::heading) >> 3;
    r.d[0] = offset;
    r.a[1] = direction_records;
    object_write32(r.a[0], course, data32(direction_records + offset));
    // moveq #0,d0; move.b $25(a0),d0; lsr.b #3,d0; lea direction_records,a1;
    // move.l (a1,d0.w),$40(a0)
    charge(4 + 12 + 12 + 12 + 30);
    cycle_charge_return();
}

// flyer_sprite_for_state: the sprite word named by the state's pointer.
void flyer_sprite_for_state(M68kRegs& r) {
    uint16_t i = uint16_t(object_read16(r.a[0], slot::state) - 0x34);
    r.d[0] = set_low_word(r.d[0], i);
    r.a[1] = data32(state_sprites + sign_extend16(i));
    object_write16(r.a[0], slot::sprite_code, data16(r.a[1]));
    // move.w $20(a0),d0; subi.w #$34,d0; lea state_sprites,a1; movea.l (a1,d0.w),a1;
    // move.w (a1),$26(a0)
    charge(12 + 8 + 12 + 18 + 16);
    cycle_charge_return();
}

void head(M68kRegs& r, Imm8 d) {
    object_write8(r.a[0], slot::heading, d.value);
    r.d[0] = sign_extend8(d.value);
    charge(16 + 4); // move.b #d,$25(a0); moveq #d,d0
}

template <uint8_t D> void flyer_launch_delayed(M68kRegs& r) {
    if (!count_wrapped8(r.a[0], launch_delay)) {
        cycle_charge_return();
        return;
    }
    charge_bsr_w();
    flyer_attr_for_round(r);
    head(r, D);
    charge_bsr_w();
    flyer_set_course(r);
    set_state(r.a[0], 0x24);
    cycle_charge_return();
}

template <uint8_t D> void flyer_launch_straight_dir(M68kRegs& r) {
    head(r, D);
    charge_bsr_w();
    flyer_launch_straight(r);
    charge_bsr_w();
    flyer_sprite_for_state(r);
    set_state(r.a[0], 0x54);
    cycle_charge_return();
}

template <uint8_t D> void flyer_launch_course(M68kRegs& r) {
    head(r, D);
    charge_bsr_w();
    flyer_set_course(r);
    charge_bsr_w();
    flyer_load_direction_record(r);
    set_state(r.a[0], 0x80);
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x02BA20, flyer_burst);

M68K_ROUTINE(0x02BB14, flyer_launch_delayed<0x00>);
M68K_ROUTINE(0x02BB34, flyer_launch_straight_dir<0x00>);
M68K_ROUTINE(0x02BB4C, flyer_launch_course<0x00>);
M68K_ROUTINE(0x02BB64, flyer_launch_delayed<0x20>);
M68K_ROUTINE(0x02BB84, flyer_launch_straight_dir<0x20>);
M68K_ROUTINE(0x02BB9C, flyer_launch_course<0x20>);
M68K_ROUTINE(0x02BBB4, flyer_launch_delayed<0x40>);
M68K_ROUTINE(0x02BBD4, flyer_launch_straight_dir<0x40>);
M68K_ROUTINE(0x02BBEC, flyer_launch_course<0x40>);
M68K_ROUTINE(0x02BC04, flyer_launch_delayed<0x60>);
M68K_ROUTINE(0x02BC24, flyer_launch_straight_dir<0x60>);
M68K_ROUTINE(0x02BC3C, flyer_launch_course<0x60>);
M68K_ROUTINE(0x02BC54, flyer_launch_delayed<0x80>);
M68K_ROUTINE(0x02BC74, flyer_launch_straight_dir<0x80>);
M68K_ROUTINE(0x02BC8C, flyer_launch_course<0x80>);
M68K_ROUTINE(0x02BCA4, flyer_launch_delayed<0xA0>);
M68K_ROUTINE(0x02BCC4, flyer_launch_straight_dir<0xA0>);
M68K_ROUTINE(0x02BCDC, flyer_launch_course<0xA0>);
M68K_ROUTINE(0x02BCF4, flyer_launch_delayed<0xC0>);
M68K_ROUTINE(0x02BD14, flyer_launch_straight_dir<0xC0>);
M68K_ROUTINE(0x02BD2C, flyer_launch_course<0xC0>);
M68K_ROUTINE(0x02BD44, flyer_launch_delayed<0xE0>);
M68K_ROUTINE(0x02BD64, flyer_launch_straight_dir<0xE0>);
M68K_ROUTINE(0x02BD7C, flyer_launch_course<0xE0>);
