// Steps shared by the shot and effect types: the lifetime step that ends a shot, the impact
// test that turns a shot into its impact, the view-edge test that frees a drifting piece, and
// the animation state routines of the two animated debris types.
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/players/players.h"
#include "game/playfield/playfield.h"
#include "game/routine.h"

using namespace rt;

namespace {

constexpr uint32_t probe_byte = slot::mode_word + 1; // +0x1F
constexpr uint32_t debris_a_steps = 0x00D48C;        // ROM words by step offset

// The start of a frame of the debris animation: the step of offset i added to the sprite
// code, the offset moved on by 2; true when the new offset reached the limit.
bool debris_step(uint32_t a0, Imm16 limit) {
    uint16_t i = read16(a0 + shot_slot::frame_timer);
    charge(12); // move.w $30(a0),d0
    uint16_t step = read16(debris_a_steps + sign_extend16(i));
    write16(a0 + slot::sprite_code, uint16_t(read16(a0 + slot::sprite_code) + step));
    charge(12 + 14 + 16); // lea steps,a1; move.w 0(a1,d0.w),d1; add.w d1,$26(a0)
    i = uint16_t(i + 2);
    write16(a0 + shot_slot::frame_timer, i);
    charge(4 + 12 + 8); // addq.w #2,d0; move.w d0,$30(a0); subi.w #limit,d0
    return !bmi_s(int16_t(uint16_t(i - limit.value)) < 0);
}

// Sprite code 0x380 and step offset 0: the loop starts again.
void restart_debris_loop(uint32_t a0) {
    write16(a0 + slot::sprite_code, 0x380);
    write16(a0 + shot_slot::frame_timer, 0);
    charge(16 + 16); // move.w #$380,$26(a0); clr.w $30(a0)
}


} // namespace

M68K_ROUTINE(0x00D424, object_00D416_advance_frame);
M68K_ROUTINE(0x00D4E0, debris_a_frames_once);
M68K_ROUTINE(0x00D50E, debris_a_frames_loop);

void shot_lifetime_step(uint32_t a0) {
    int16_t left = int16_t(read16(a0 + shot_slot::lifetime) - 1);
    write16(a0 + shot_slot::lifetime, uint16_t(left));
    charge(16); // subq.w #1,$46(a0)
    if (bpl_s(left >= 0)) return cycle_charge_return();
    uint16_t id = uint16_t(read16(a0 + slot::handler_id) - 0x14);
    write16(a0 + slot::handler_id, id);
    charge(16); // subi.w #$14,(a0)
    if (beq_s(id == 0)) return cycle_charge_return();
    write16(a0 + slot::handler_id, 0x200);
    charge(12); // move.w #$200,(a0)
    write16(a0 + slot::flags, uint16_t(read16(a0 + slot::flags) & 0x9FFF));
    charge(20); // andi.w #$9FFF,$24(a0)
    write32(a0 + slot::vel_x, 0);
    write32(a0 + slot::vel_y, 0);
    charge(24 + 24); // clr.l $28(a0); clr.l $2C(a0)
    write16(a0 + slot::sprite_code, 0x54);
    charge(16); // move.w #$54,$26(a0)
    cycle_charge_return();
}

void shot_impact_check(uint32_t a0) {
    uint8_t cell = read8(a0 + probe_byte);
    charge(12); // tst.b $1F(a0)
    if (beq_s(cell == 0)) {
        uint32_t partner = read32(a0 + slot::hit_partner);
        charge(16); // move.l $18(a0),d0
        if (beq_s(partner == 0)) return cycle_charge_return();
        int8_t k = int8_t(object_read8(partner, slot::hit_class));
        charge(4 + 12); // movea.l d0,a1; move.b 6(a1),d0
        if (ble_s(k <= 0)) return cycle_charge_return();
        charge(4); // subq.b #8,d0
        if (bmi_s(int8_t(k - 8) < 0)) return cycle_charge_return();
        charge(8); // cmpi.b #$13-8,d0
        if (beq_s(k == 0x13)) return cycle_charge_return();
    }
    write16(a0 + slot::handler_id, 0xA4);
    charge(12); // move.w #$A4,(a0)
    write16(a0 + slot::flags, uint16_t(read16(a0 + slot::flags) & 0xDFFF));
    charge(20); // andi.w #$DFFF,$24(a0)
    uint8_t h = read8(a0 + slot::heading);
    uint16_t code = uint16_t(0x450 + ((uint8_t(h + 8) >> 3) & 0x1C));
    // moveq #0,d0; move.b $25(a0),d0; addq.b #8,d0; lsr.b #3,d0; andi.b #$1C,d0; addi.w #$450,d0
    charge(4 + 12 + 4 + 12 + 8 + 8);
    write16(a0 + slot::sprite_code, code);
    charge(12); // move.w d0,$26(a0)
    cycle_charge_return();
}

void free_outside_view_x(uint32_t a0) {
    uint16_t cx = read16(camera::camera_x);
    uint16_t x = read16(a0 + slot::x);
    charge(16 + 4 + 12); // move.w camera_x,d0; subq.w #8,d0; sub.w 8(a0),d0
    if (!bmi_s(int16_t(uint16_t(cx - 8 - x)) < 0)) {
        write16(a0 + slot::handler_id, 0);
        charge(12); // clr.w (a0)
        return cycle_charge_return();
    }
    charge(16 + 8 + 12); // move.w camera_x,d0; addi.w #296,d0; sub.w 8(a0),d0
    if (!bpl_s(int16_t(uint16_t(cx + 296 - x)) >= 0)) {
        write16(a0 + slot::handler_id, 0);
        charge(12); // clr.w (a0)
    }
    cycle_charge_return();
}

// 0x00D4E0: steps the sprite code through the ROM steps, 16 once
void debris_a_frames_once(uint32_t a0) {
    if (debris_step(a0, 16)) {
        write16(a0 + slot::state, 4);
        charge(16); // move.w #4,$20(a0)
        restart_debris_loop(a0);
    }
    cycle_charge_return();
}

// 0x00D50E: the same steps with the limit 24, looping
void debris_a_frames_loop(uint32_t a0) {
    if (debris_step(a0, 24)) restart_debris_loop(a0);
    cycle_charge_return();
}

// 0x00D424: the next sprite code every third call
void object_00D416_advance_frame(uint32_t a0) {
    int16_t t = int16_t(read16(a0 + shot_slot::frame_timer) - 1);
    write16(a0 + shot_slot::frame_timer, uint16_t(t));
    charge(16); // subq.w #1,$30(a0)
    if (bpl_s(t >= 0)) return cycle_charge_return();
    write16(a0 + shot_slot::frame_timer, 2);
    charge(16); // move.w #2,$30(a0)
    uint16_t code = uint16_t(read16(a0 + slot::sprite_code) + 1);
    write16(a0 + slot::sprite_code, code);
    charge(16 + 16); // addq.w #1,$26(a0); btst #0,$27(a0)
    if (bne_s((code & 1) != 0)) return cycle_charge_return();
    write16(a0 + slot::state, 4);
    write16(a0 + slot::sprite_code, 0x388);
    charge(16 + 16); // move.w #4,$20(a0); move.w #$388,$26(a0)
    cycle_charge_return();
}
