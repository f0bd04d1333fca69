// The player capture points: fixed points that take hold of a touching player by spawning a
// carrier linked to the player's slot with a step taken from the player's speed, and mark the
// player as held. Two four-state types wait for their camera height and a player in play and
// unfold first; two stateless twins blink and capture only at stage script steps 120 and 124.
#include <utility>

#include "game/routine.h"
#include "game/flow/flow.h"
#include "game/players/player_record.h"
#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "game/types/t04ccca/local.h"

using namespace t04ccca_steps;

namespace {

constexpr uint32_t frame_timer = 0x30; // word, reload 3; the twins' blink word
constexpr uint32_t carrier_step = 0x44; // long of the carrier
constexpr uint32_t carrier_speed_x = 0x48; // long of the carrier (twins)

// The touch test's partner checks: the touching player's slot, or 0.
uint32_t touching_player(uint32_t a0) {
    uint32_t p = get32(a0, slot::hit_partner);
    if (beq_s(p == 0)) return 0;
    uint16_t id = object_read16(p, slot::handler_id);
    charge(8); // move.w (a1),d0
    if (beq_s(id == 0)) return 0;
    charge(8); // cmpi.w #16,d0
    if (bcc_s(id >= 16)) return 0;
    int16_t cooldown = int16_t(object_read16(p, slot::hit_cooldown));
    charge(12 + 8); // move.w $4A(a1),d0; cmpi.w #$7000,d0
    if (bge_s(cooldown >= 0x7000)) return 0;
    return p;
}

// The shared start of a capture: the carrier linked to the player (0 when no slot came).
uint32_t start_capture(M68kRegs& r, rt::Imm16 record, uint32_t player) {
    uint32_t a1 = spawn(r, record);
    if (a1 == 0) return 0;
    put_address(a1, slot::link, player);
    return a1;
}

void mark_held(uint32_t player) {
    put16(player, slot::hit_cooldown, 0x7FFF);
    put16(player, slot::mode_word, 0);
}

// Some player slot with a non-zero hit class.
bool player_in_play() {
    for (uint32_t n = 0; n < player_slot_count; ++n) {
        charge(16); // tst.b player_slot+6
        if (!beq_s(ram_read8(object_slot_address(n) + slot::hit_class) == 0))
            return true;
    }
    return false;
}

// camera_y >= height and some player slot with a non-zero hit class.
bool ready(rt::Imm16 height) {
    uint16_t y = ram_read16(camera::camera_y);
    charge(16 + 8); // move.w camera_y,d0; cmpi.w #height,d0
    if (blt_s(rt::lt_w(y, height.value))) return false;
    return player_in_play();
}

void unfold(M68kRegs& r, rt::Imm16 limit, bool key) {
    uint32_t a0 = r.a[0];
    uint16_t t = add16(a0, frame_timer, -1);
    if (!bpl_s(int16_t(t) >= 0)) {
        put16(a0, frame_timer, 3);
        uint16_t code = add16(a0, slot::sprite_code, 1);
        charge(16); // cmpi.w #limit,$26(a0)
        if (!blt_s(rt::lt_w(code, limit.value))) set_state(a0, 0x0C);
    }
    if (key) key_max(r, a0);
    cycle_charge_return();
}

void twin(M68kRegs& r, rt::Imm16 threshold, rt::Imm16 record) {
    uint32_t a0 = r.a[0];
    uint16_t blink = uint16_t(~object_read16(a0, frame_timer));
    object_write16(a0, frame_timer, blink);
    charge(16); // not.w $30(a0)
    if (!bne_s(blink != 0)) {
        object_write16(a0, slot::sprite_code, uint16_t(object_read16(a0, slot::sprite_code) ^ 1));
        charge(20); // eori.w #1,$26(a0)
    }
    uint32_t p = touching_player(a0);
    if (p != 0) {
        uint16_t cy = ram_read16(camera::camera_y);
        int16_t px = int16_t(object_read16(p, slot::x));
        int16_t ox = int16_t(object_read16(a0, slot::x));
        // The position rule: below the threshold, left of the player and the player's heading
        // bit 7 clear, no capture.
        bool blocked = false;
        charge(16 + 8); // move.w camera_y,d0; cmpi.w #threshold,d0
        if (!bpl_s(rt::pl_w(cy, threshold.value))) {
            charge(12 + 12); // move.w 8(a1),d1; cmp.w 8(a0),d1
            if (!ble_s(rt::le_w(uint16_t(px), uint16_t(ox)))) {
                charge(16); // btst #7,$25(a1)
                blocked = beq_s(rt::btst_flag(object_read8(p, slot::heading) & 0x80));
            }
        }
        bool scripted = false;
        if (!blocked) {
            uint16_t step = ram_read16(flow::stage_script_step);
            charge(16 + 8); // move.w stage_script_step,d0; cmpi.w #120,d0
            scripted = beq_s(step == 120);
            if (!scripted) {
                charge(8); // cmpi.w #124,d0
                scripted = !bne_s(step != 124);
            }
        }
        if (scripted) {
            uint32_t a1 = start_capture(r, record, p);
            if (a1 != 0) {
                mark_held(p);
                copy32(a1, carrier_speed_x, p, slot::vel_x);
                uint32_t vy = object_read32(p, slot::vel_y);
                put32_reg(a1, carrier_step, vy);
                if (!bgt_s(int32_t(vy) > 0)) {
                    uint32_t n = uint32_t(-int32_t(vy));
                    object_write32(a1, carrier_step, n);
                    charge(24); // neg.l $44(a1)
                    if (!bne_s(n != 0)) put32(a1, carrier_step, 0x10000);
                }
            }
        }
    }
    charge_jsr_abs_l();
    clear_draw_key(r.d[0], a0);
    cycle_charge_return();
}

} // namespace

// 0x050C4C: object_050C3E's set-up: loads its low palette group and waits next
void object_050C3E_set_up(M68kRegs& r) {
    set_state(r.a[0], 4);
    group_lo(r, 0x406D);
    cycle_charge_return();
}

// 0x050C5A: object_050C3E's wait: unfolds once camera_y is 704 or more and a player is in
// play; keeps the draw key at its maximum
void object_050C3E_wait(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (ready(704)) {
        set_state(a0, 8);
        put16(a0, frame_timer, 3);
    }
    key_max(r, a0);
    cycle_charge_return();
}

// 0x050C8C: object_050C3E's unfolding: steps the sprite frame every fourth run up to 0x6E3,
// then captures; keeps the draw key at its maximum
void object_050C3E_unfold(M68kRegs& r) { unfold(r, 0x6E3, true); }
// 0x05119C: object_05110A's unfolding: steps the sprite frame every fourth run up to 0x73F,
// then captures
void object_05110A_unfold(M68kRegs& r) { unfold(r, 0x73F, false); }

// 0x050CAE: object_050C3E's capture: takes a touching player with heading 0 onto a carrier,
// blinks its last two frames and steps its draw key down
void object_050C3E_grab(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t p = touching_player(a0);
    // p is 0 where the touch test's branches found no player: the port's own guard `p != 0`,
    // no branch of the board's.
    if (p != 0 && !bne_s(get8(p, slot::heading) != 0)) {
        uint32_t a1 = start_capture(r, 0x2D80, p);
        if (a1 != 0) {
            copy32(a1, carrier_step, p, slot::vel_y);
            mark_held(p);
            clear_bits(p, slot::flags, 0x40);
        }
    }
    uint16_t t = add16(a0, frame_timer, -1);
    if (!bpl_s(int16_t(t) >= 0)) {
        put16(a0, frame_timer, 3);
        object_write16(a0, slot::sprite_code, uint16_t(object_read16(a0, slot::sprite_code) ^ 1));
        charge(20); // eori.w #1,$26(a0)
    }
    r.d[0] = rt::set_low_word(r.d[0], 0xFF00);
    uint32_t x = 0;
    charge(8); // move.w #$FF00,d0
    charge_jsr_abs_l();
    set_draw_key_from_object_key(r.d[0], r.d[6], r.d[7], a0, a0, x);
    cycle_charge_return();
}

// 0x051118: object_05110A's set-up: loads its low palette group, sets flags bit 7 and the
// maximum draw key, and waits next
void object_05110A_set_up(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    group_lo(r, 0x410D);
    set_state(a0, 4);
    set_bits(a0, slot::flags, 0x80);
    key_max(r, a0);
    cycle_charge_return();
}

// 0x051130: object_05110A's wait: unfolds once camera_y is 1384 or more and a player is in
// play; below that height it turns back shots of class 2 or 3 that hit it and scores for them
void object_05110A_wait(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t y = ram_read16(camera::camera_y);
    charge(16 + 8); // move.w camera_y,d0; cmpi.w #1384,d0
    if (!blt_s(rt::lt_w(y, 1384))) {
        if (player_in_play()) {
            set_state(a0, 8);
            put16(a0, frame_timer, 3);
        }
        return cycle_charge_return();
    }
    uint32_t p = get32(a0, slot::hit_partner);
    if (beq_s(p == 0)) return cycle_charge_return();
    charge(8); // tst.w (a1)
    if (beq_s(object_read16(p, slot::handler_id) == 0)) return cycle_charge_return();
    uint8_t cls = object_read8(p, slot::hit_class);
    charge(12 + 8); // move.b 6(a1),d0; cmpi.b #3,d0
    if (!beq_s(cls == 3)) {
        charge(8); // cmpi.b #2,d0
        if (bne_s(cls != 2)) return cycle_charge_return();
    }
    uint8_t heading = get8(p, slot::heading);
    if (bpl_s(rt::tst_b(heading))) return cycle_charge_return(); // bpl.s
    put8_reg(p, slot::heading, uint8_t(heading + 0x80));
    object_write32(p, slot::vel_x, uint32_t(-int32_t(object_read32(p, slot::vel_x))));
    charge(8 + 24); // addi.b #$80,d0; neg.l $28(a1)
    charge(8);      // move.w #$10,d0
    charge_jsr_abs_l();
    add_player_score(0x10, a0);
    t04ccca_steps::sound(r, 0x5F);
    cycle_charge_return();
}

// 0x0511BC: object_05110A's capture: takes a touching player whose heading has bit 7 set onto
// a carrier
void object_05110A_grab(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t p = touching_player(a0);
    // p is 0 where the touch test's branches found no player: the port's own guard `p != 0`,
    // no branch of the board's.
    if (p != 0 && !bpl_s(rt::tst_b(get8(p, slot::heading)))) { // bpl.s
        uint32_t a1 = start_capture(r, 0x31B0, p);
        if (a1 != 0) {
            copy32(a1, carrier_step, p, slot::vel_x);
            mark_held(p);
            clear_bits(p, slot::flags, 0x40);
            clear_bits(p, slot::flags, 0x20);
            set_bits(p, player_slot::player_state_bits, 0x10);
        }
    }
    cycle_charge_return();
}

// 0x050DD4: capture twin that blinks and takes a touching player onto a carrier at stage script
// steps 120 and 124 (camera height 1080, record 0x3A80)
void object_050DD4_update(M68kRegs& r) { twin(r, 0x438, 0x3A80); }
// 0x050E66: capture twin like object_050DD4 with camera height 1176 and record 0x3A90
void object_050E66_update(M68kRegs& r) { twin(r, 0x498, 0x3A90); }

namespace {
constexpr uint32_t states_050C3E[] = {0x050C4C, 0x050C5A, 0x050C8C, 0x050CAE};
constexpr M68kCallSet set_050C3E = {states_050C3E, 4};
constexpr uint32_t states_05110A[] = {0x051118, 0x051130, 0x05119C, 0x0511BC};
constexpr M68kCallSet set_05110A = {states_05110A, 4};
} // namespace

// 0x050C3E: capture point that waits for its camera height: runs the routine of its state
// table 0x050C2E
void object_050C3E_update(M68kRegs& r) {
    dispatch(r, 0x050C2E, set_050C3E);
    cycle_charge_return();
}

// 0x05110A: capture point that turns back shots until its camera height: runs the routine of
// its state table 0x0510FA
void object_05110A_update(M68kRegs& r) {
    dispatch(r, 0x0510FA, set_05110A);
    cycle_charge_return();
}

M68K_ROUTINE(0x050C3E, object_050C3E_update);
M68K_ROUTINE(0x050C4C, object_050C3E_set_up);
M68K_ROUTINE(0x050C5A, object_050C3E_wait);
M68K_ROUTINE(0x050C8C, object_050C3E_unfold);
M68K_ROUTINE(0x050CAE, object_050C3E_grab);
M68K_ROUTINE(0x05110A, object_05110A_update);
M68K_ROUTINE(0x051118, object_05110A_set_up);
M68K_ROUTINE(0x051130, object_05110A_wait);
M68K_ROUTINE(0x05119C, object_05110A_unfold);
M68K_ROUTINE(0x0511BC, object_05110A_grab);
M68K_ROUTINE(0x050DD4, object_050DD4_update);
M68K_ROUTINE(0x050E66, object_050E66_update);
