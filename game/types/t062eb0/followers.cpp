// Five single-routine types: two pinned to the view's centre in x (one replaying a velocity
// that its leader long names, one choosing its frame by the distance to its leader), a rising
// frame_countdown object, a frame-list object and a frame-cycling follower that copies its leader's
// velocity until the leader goes or reaches state 8.
#include "game/routine.h"
#include "game/objects/runners.h"
#include "game/types/t062eb0/stage_steps.h"

using namespace rt;
using namespace t062eb0_steps;

namespace {

constexpr uint32_t frame_countdown = 0x30;    // word
constexpr uint32_t list_index = 0x32;         // word: byte offset into the frame list
constexpr uint32_t leader = 0x4C;             // long: the leader's address
constexpr uint32_t distance_codes = 0x067412; // ROM, 32 sprite-code words
constexpr uint32_t frame_list = 0x0678A4;     // ROM, sprite-code words ended by a negative one

constexpr int16_t last_distance_offset = 62; // the 32nd word

} // namespace

// 0x0673C4: pinned to the view's centre in x, replays the long its leader address names as its y
// velocity and ends beyond the view's far edge while moving down
void object_0673C4_update(uint32_t a0) {
    M68kRegs r{};
    object_write16(a0, slot::x, uint16_t(ram_read16(camera::view_centre_x) - 16));
    charge(16 + 8 + 12); // move.w view_centre_x,d0; subi.w #16,d0; move.w d0,8(a0)
    r.a[1] = get32(a0, leader);
    object_write32(a0, slot::vel_y, object_read32(r.a[1], 0));
    charge(24); // move.l (a1),$2C(a0)
    if (count_below_zero(a0, frame_countdown)) {
        put16(a0, frame_countdown, 3);
        uint16_t code = object_read16(a0, slot::sprite_code);
        object_write16(a0, slot::sprite_code, uint16_t(((code + 1) & 0x0B43) | 0x000C));
        // move.w $26(a0),d0; addq.w #1,d0; andi.w #$B43,d0; ori.w #$C,d0; move.w d0,$26(a0)
        charge(12 + 4 + 8 + 8 + 12);
    }
    charge(16); // tst.l $2C(a0); bmi.s
    if (!bmi_s(int32_t(object_read32(a0, slot::vel_y)) < 0)) {
        charge(16 + 8 + 12); // move.w camera_y,d0; addi.w #320,d0; sub.w $C(a0),d0
        int16_t d = int16_t(ram_read16(camera::camera_y) + 320 - object_read16(a0, slot::y));
        if (bmi_s(d < 0)) free_slot(a0);
    }
    key_from_y(r, a0);
    cycle_charge_return();
}

// 0x067452: pinned to the view's centre in x, shows one frame per 32 pixels of distance to its
// leader; a leader above it or 1,024 pixels or more below takes the first or the last of the 32
// words
void object_067452_update(uint32_t a0) {
    M68kRegs r{};
    object_write16(a0, slot::x, ram_read16(camera::view_centre_x));
    charge(24); // move.w view_centre_x,8(a0)
    r.a[1] = get32(a0, leader);
    int16_t d = int16_t(object_read16(r.a[1], slot::y) - object_read16(a0, slot::y));
    int16_t offset = int16_t((d >> 4) & 0xFFFE);
    charge(12 + 12 + 14 + 8); // move.w $C(a1),d0; sub.w $C(a0),d0; asr.w #4,d0; andi.w #$FFFE,d0
    // A leader above it or 1,024 pixels or more below would index outside the 32 words: the
    // offset is held to the first or the last of them, the port's own guard `offset < 0` and
    // `offset > last_distance_offset`, charging nothing.
    if (offset < 0) offset = 0;
    if (offset > last_distance_offset) offset = last_distance_offset;
    object_write16(a0, slot::sprite_code, data16(distance_codes + uint32_t(offset)));
    charge(12 + 14 + 12); // lea distance_codes,a2; move.w (a2,d0.w),d0; move.w d0,$26(a0)
    key_max(r, a0);
    cycle_charge_return();
}

// 0x067884: rises ever faster, blinks once its countdown is down to 4 and ends when it runs out
void object_067884_update(uint32_t a0) {
    add32(a0, slot::vel_y, uint32_t(-0x4000));
    if (count_below_zero(a0, frame_countdown)) free_slot(a0);
    charge(16); // cmpi.w #4,$30(a0); bne.s
    if (!bne_s(object_read16(a0, frame_countdown) != 4))
        set_bits(a0, slot::spawn_param, 0x20);
    cycle_charge_return();
}

// 0x0678B2: shows the list's frames for nine updates each; the negative end word is shown and frees
// the object
void object_0678B2_update(uint32_t a0) {
    M68kRegs r{};
    if (count_below_zero(a0, frame_countdown)) {
        put16(a0, frame_countdown, 8);
        uint16_t index = object_read16(a0, list_index);
        uint16_t w = data16(frame_list + sign_extend16(index));
        charge(12 + 12 + 14); // move.w $32(a0),d0; lea frame_list,a1; move.w (a1,d0.w),d1
        add16(a0, list_index, 2);
        object_write16(a0, slot::sprite_code, w);
        charge(12); // move.w d1,$26(a0)
        if (bmi_s(int16_t(w) < 0)) free_slot(a0);
    }
    key_max(r, a0);
    cycle_charge_return();
}

// 0x067A56: cycles its frames 0x0EDC-0x0EE1, moves as its leader and ends once the leader is gone
// or in state 8 or beyond
void object_067A56_update(uint32_t a0) {
    uint16_t code = add16(a0, slot::sprite_code, 1);
    charge(16); // cmpi.w #$EE2,$26(a0)
    if (!blt_s(rt::lt_w(code, 0x0EE2))) put16(a0, slot::sprite_code, 0x0EDC);
    uint32_t a1 = get32(a0, leader);
    object_write32(a0, slot::vel_x, object_read32(a1, slot::vel_x));
    object_write32(a0, slot::vel_y, object_read32(a1, slot::vel_y));
    charge(28 + 28); // move.l $28(a1),$28(a0); move.l $2C(a1),$2C(a0)
    charge(16); // cmpi.w #8,$20(a1); bge.s
    if (bge_s(rt::ge_w(object_read16(a1, slot::state), 8))) {
        free_slot(a0);
    } else {
        charge(8); // tst.w (a1)
        if (beq_s(object_read16(a1, slot::handler_id) == 0)) free_slot(a0);
    }
    cycle_charge_return();
}

M68K_ROUTINE(0x0673C4, object_0673C4_update);
M68K_ROUTINE(0x067452, object_067452_update);
M68K_ROUTINE(0x067884, object_067884_update);
M68K_ROUTINE(0x0678B2, object_0678B2_update);
M68K_ROUTINE(0x067A56, object_067A56_update);
