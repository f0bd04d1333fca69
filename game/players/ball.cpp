// The ball attack started by a new ball press, the firing pose after a shot, and the four
// sub-steps that move a player travelling as a bouncing body: the view-edge marks, the
// deflection off hitters, zone cells and terrain, the speed decay above the cap and the heading
// from the velocity.
#include "game/core/core.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/playfield/playfield.h"
#include "game/routine.h"

using namespace rt;

namespace {

constexpr uint32_t terrain_byte = slot::mode_word + 1; // +0x1F
constexpr uint32_t previous_terrain = slot::cull_margin; // +0x15

// A view-edge rebound: the terrain byte marks the edge, the shared sound timer is loaded with
// 1 and a power countdown that has run out is set to 1.
void mark_edge(uint32_t a0, Imm8 mark) {
    write8(a0 + terrain_byte, mark.value);
    charge(16); // move.b #mark,$1F(a0)
    store_word(players::bounce_sound_timer, 1);
    int16_t power = int16_t(read16(a0 + player_slot::contact_timer));
    charge(12); // tst.w $4A(a0)
    if (bgt_s(power > 0)) return;
    write16(a0 + player_slot::contact_timer, 1);
    charge(16); // move.w #1,$4A(a0)
}

// Signed 16-bit compare of a whole position with a camera word plus a margin.
int16_t edge_of(uint32_t camera, Imm16 margin) {
    int16_t e = int16_t(uint16_t(read16(camera) + margin.value));
    charge(16 + 8); // move.w camera,d0; addi.w #margin,d0
    return e;
}

// The edge test of one axis: at the low edge moving toward it, or (only when the position is
// past the low edge line) at the high edge moving toward that.
bool at_edge(uint32_t a0, uint32_t position, uint32_t velocity, uint32_t camera, Imm16 low,
             Imm16 high) {
    int16_t p = int16_t(read16(a0 + position));
    int16_t e = edge_of(camera, low);
    charge(12); // cmp.w position(a0),d0
    if (!bgt_s(p > e)) {
        int32_t v = int32_t(read32(a0 + velocity));
        charge(16); // tst.l velocity(a0)
        return !bpl_s(v >= 0);
    }
    e = edge_of(camera, high);
    charge(12); // cmp.w position(a0),d0
    if (blt_s(p < e)) return false;
    int32_t v = int32_t(read32(a0 + velocity));
    charge(16); // tst.l velocity(a0)
    return !ble_s(v <= 0);
}

// A velocity long lowered by 0x1000 toward 0 when its magnitude is 0x31001 or more. The two
// signs have paths of their own; the negative one, laid out first, ends with a bra.s.
void decay_component(uint32_t a0, uint32_t field) {
    int32_t v = int32_t(read32(a0 + field));
    charge(16); // move.l field(a0),d0
    if (beq_s(v == 0)) return;
    if (bpl_s(v >= 0)) { // bpl.s
        charge(14);                   // cmpi.l #$31001,d0
        if (blt_s(v < 0x31001)) return;
        write32(a0 + field, uint32_t(v) - 0x1000u);
        charge(32); // subi.l #$1000,field(a0)
        return;
    }
    int32_t magnitude = int32_t(0u - uint32_t(v));
    charge(6);  // neg.l d0
    charge(14); // cmpi.l #$31001,d0
    if (blt_s(magnitude < 0x31001)) return;
    write32(a0 + field, uint32_t(v) + 0x1000u);
    charge(32); // addi.l #$1000,field(a0)
    charge_bra();
}

} // namespace

void player_use_ball(uint32_t a0) {
    uint16_t wipe = read16(players::object_wipe);
    charge(16); // tst.w object_wipe
    if (bne_s(wipe != 0)) return cycle_charge_return();
    uint8_t presses = read8(a0 + player_slot::input_word + 1);
    charge(16); // btst #5,$31(a0)
    if (beq_s((presses & 0x20) == 0)) return cycle_charge_return();
    int16_t stock = int16_t(read16(a0 + player_slot::ball_stock));
    charge(12); // tst.w $46(a0)
    if (ble_s(stock <= 0)) return cycle_charge_return();
    write16(a0 + player_slot::ball_stock, uint16_t(stock - 1));
    charge(16); // subq.w #1,$46(a0)
    write16(a0 + slot::state, 5);
    charge(16); // move.w #5,$20(a0)
    write8(a0 + slot::flags, uint8_t(read8(a0 + slot::flags) & ~0x08));
    charge(20); // bclr #3,$24(a0)
    write32(a0 + slot::vel_x, 0);
    write32(a0 + slot::vel_y, 0);
    charge(24 + 24); // clr.l $28(a0); clr.l $2C(a0)
    write16(a0 + player_slot::input_word, 0);
    write16(a0 + player_slot::anim_frame, 0);
    write16(a0 + player_slot::anim_timer, 0);
    charge(16 + 16 + 16); // clr.w $30(a0); clr.w $32(a0); clr.w $34(a0)
    write16(a0 + player_slot::direction, 1);
    write16(a0 + player_slot::volley_timer, 0x41);
    write16(a0 + player_slot::volley_direction, 1);
    charge(16 + 16 + 16); // move.w #1,$36(a0); move.w #$41,$3C(a0); move.w #1,$3E(a0)
    store_word(players::object_wipe, 0xFFFF);
    write32(a0 + slot::hit_partner, 0);
    charge(24); // clr.l $18(a0)
    uint32_t d0 = players::ball_sound;
    charge(4); // moveq #$27,d0
    charge_jsr_abs_l();
    request_sound(d0);
    // The attack goes on when the record's pool is full.
    uint32_t d1 = 0, a1 = 0, a2 = 0, a3 = 0, z = 0;
    d0 = players::ball_record;
    charge(8); // move.w #$28A0,d0
    charge_jsr_abs_l();
    spawn_child_object(d0, d1, a0, a1, a2, a3, z);
    cycle_charge_return();
}

void player_shot_pose(uint32_t a0) {
    uint16_t input = read16(a0 + player_slot::input_word);
    charge(12 + 8); // move.w $30(a0),d0; andi.w #$F,d0
    if (bne_s((input & 0x0F) != 0)) return cycle_charge_return();
    uint16_t state = read16(a0 + slot::state);
    charge(16); // cmpi.w #$59,$20(a0)
    if (beq_s(state == 0x59)) return cycle_charge_return();
    write16(a0 + slot::state, 6);
    write16(a0 + player_slot::anim_frame, 0);
    charge(16 + 16); // move.w #6,$20(a0); clr.w $32(a0)
    cycle_charge_return();
}

void player_check_view_edges(uint32_t a0) {
    write8(a0 + previous_terrain, read8(a0 + terrain_byte));
    charge(20); // move.b $1F(a0),$15(a0)
    if (at_edge(a0, slot::x, slot::vel_x, camera::camera_x, 20, 236)) {
        mark_edge(a0, 2);
        return cycle_charge_return();
    }
    if (at_edge(a0, slot::y, slot::vel_y, camera::camera_y, 16, 280)) mark_edge(a0, 1);
    cycle_charge_return();
}

void player_deflect(uint32_t a0) {
    uint8_t terrain = read8(a0 + terrain_byte);
    charge(16); // btst #4,$1F(a0)
    if (!beq_s((terrain & 0x10) == 0)) {
        charge_jsr_abs_l();
        bounce_object_by_zone(a0);
        return cycle_charge_return();
    }
    write16(a0 + slot::aux_word, 0);
    charge(16); // clr.w 2(a0)
    uint32_t partner = read32(a0 + slot::hit_partner);
    charge(16); // move.l $18(a0),d0
    if (!beq_s(partner == 0)) {
        uint8_t k = object_read8(partner, slot::hit_class);
        charge(4 + 12 + 8); // movea.l d0,a1; move.b 6(a1),d0; cmpi.b #12,d0
        if (bcc_s(k >= 12)) return cycle_charge_return();
        charge(8); // cmpi.b #8,d0
        if (bcs_s(k < 8)) return cycle_charge_return();
        charge(4); // move.b d0,d7
        uint32_t d0 = 0, d1 = 0, d2 = 0, d3 = 0, d4 = 0, d5 = 0, d6 = 0, a1 = partner, x = 0;
        uint32_t a2 = 0, a3 = 0;
        charge_jsr_abs_l();
        bounce_heading_off_object(d0, d1, d2, d3, d4, d5, d6, a0, a1, x);
        d0 = read32(a0 + slot::vel_y);
        d1 = read32(a0 + slot::vel_x);
        charge(16 + 16); // move.l $2C(a0),d0; move.l $28(a0),d1
        charge_jsr_abs_l();
        direction_of_velocity(d0, d1, d2, d3, d4, d5, d6, a0, a1, a2, a3, x);
        charge(8); // cmpi.b #9,d7 (the class kept)
        if (!bhi_s(k > 9)) {
            d1 = set_low_byte(d1, 0x77);
            charge(8); // move.b #$77,d1
        }
        uint8_t s = uint8_t(d1);
        charge(8); // cmpi.b #$78,d1
        if (!bmi_s(rt::mi_b(s, 0x78))) {
            d1 = set_low_byte(d1, 0x70);
            charge(8); // move.b #$70,d1
        }
        d0 = read8(a0 + slot::heading);
        charge(4 + 12); // moveq #0,d0; move.b $25(a0),d0
        charge_jsr_abs_l();
        velocity_from_direction(d0, d1, d2, d3, a1, x);
        write32(a0 + slot::vel_x, d2);
        write32(a0 + slot::vel_y, d3);
        charge(16 + 16); // move.l d2,$28(a0); move.l d3,$2C(a0)
        return cycle_charge_return();
    }
    uint16_t word = read16(a0 + slot::mode_word);
    charge(12 + 8); // move.w $1E(a0),d0; andi.w #$BF,d0
    if (beq_s((word & 0x00BF) == 0)) return cycle_charge_return();
    uint32_t d0 = 0, d1 = 0, d2 = 0, d3 = 0, d4 = 0, d5 = 0, d6 = 0, a1 = 0, a2 = 0, a3 = 0;
    uint32_t x = 0;
    charge_jsr_abs_l();
    rebuild_velocity_from_heading(d0, d1, d2, d3, d4, d5, d6, a0, a1, a2, a3, x);
    int16_t timer = int16_t(read16(players::bounce_sound_timer));
    charge(16); // tst.w bounce_sound_timer
    if (bgt_s(timer > 0)) return cycle_charge_return();
    store_word(players::bounce_sound_timer, 64);
    d0 = read16(players::bounce_sound_id);
    charge(16); // move.w bounce_sound_id,d0
    charge_jsr_abs_l();
    request_sound(d0);
    cycle_charge_return();
}

void player_decay_speed(uint32_t a0) {
    uint8_t before = read8(a0 + previous_terrain);
    charge(16); // btst #4,$15(a0)
    if (!beq_s((before & 0x10) == 0)) return cycle_charge_return();
    decay_component(a0, slot::vel_x);
    decay_component(a0, slot::vel_y);
    cycle_charge_return();
}

void player_face_velocity(uint32_t a0) {
    uint32_t x = read32(a0 + slot::x), y = read32(a0 + slot::y);
    uint32_t vx = read32(a0 + slot::vel_x), vy = read32(a0 + slot::vel_y);
    // move.l 8(a0),d3; move.l $C(a0),d2; move.l $28(a0),d1; move.l $2C(a0),d0
    charge(16 + 16 + 16 + 16);
    uint32_t tx = x + (vx << 4), ty = y + (vy << 4);
    charge(16 + 16 + 8 + 8); // lsl.l #4,d1; lsl.l #4,d0; add.l d3,d1; add.l d2,d0
    uint32_t d0 = ty >> 16, d1 = tx >> 16, d2 = y >> 16, d3 = x >> 16;
    charge(4 + 4 + 4 + 4); // swap d0; swap d1; swap d2; swap d3
    uint32_t d4 = 0, d5 = 0, d6 = 0, a1 = 0, xf = 0;
    charge_jsr_abs_l();
    angle_to_point_scaled(d0, d1, d2, d3, d4, d5, d6, a1, xf);
    uint8_t h = uint8_t(d0);
    write8(a0 + slot::heading, h);
    charge(12); // move.b d0,$25(a0)
    write16(a0 + player_slot::direction, uint16_t(h >> 5));
    charge(8 + 16 + 12); // andi.w #$FF,d0; lsr.w #5,d0; move.w d0,$36(a0)
    cycle_charge_return();
}
