// The gun carrier 0x02E7C0 and its gun, one type in two modes: the carrier spawns its gun,
// moves sideways on cues from the gun's frames and hands over to its follow-up object; the gun
// rides on it, blinks, animates, fires at two of its frames and later bobs. Also the
// byte-list animation step of the carrier's group.
#include <utility>

#include "game/types/t02df28/local.h"
#include "game/types/t02df28/stage_local.h"
#include "game/types/t02df28/t02df28.h"

using namespace rt;
using namespace t02df28_steps;

namespace stage_objects {

void anim_byte_frame(M68kRegs& r, const ByteAnimation& a) {
    uint32_t a0 = r.a[0];
    uint32_t list = a.list;
    if (a.second_list != 0) {
        charge(16); // btst #1,$4F(a0)
        if (!beq_s(btst_flag(object_read8(a0, gun_flags) & 2))) list = a.second_list; // beq.s
    }
    r.a[1] = list;
    charge(12); // lea list,a1
    uint16_t index = uint16_t(object_read16(a0, anim_index) + 1);
    object_write16(a0, anim_index, index);
    uint8_t b = data8(list + sign_extend16(index));
    charge(16 + 12 + 14); // addq.w #1,$36(a0); move.w $36(a0),d0; move.b (a1,d0.w),d0
    if (!bne_s(b != 0)) { // bne.s
        if (a.second_list != 0) {
            object_write8(a0, gun_flags, uint8_t(object_read8(a0, gun_flags) | 2));
            charge(20); // bset #1,$4F(a0)
        }
        object_write16(a0, anim_index, 0);
        b = data8(list);
        charge(16 + 8); // clr.w $36(a0); move.b (a1),d0
    }
    r.d[0] = set_low_byte(r.d[0], b);
    object_write16(a0, slot::sprite_code, uint16_t(object_read16(a0, sprite_base) + b));
    charge(8 + 12 + 12); // andi.w #$FF,d0; add.w $32(a0),d0; move.w d0,$26(a0)
}

// A shot from record 0x25C0, else 0x3FC0: the new slot, or 0 when both pools are full.
uint32_t spawn_shot(M68kRegs& r) {
    if (uint32_t s = spawn(r, 0x25C0)) return s;
    return spawn(r, 0x3FC0);
}

} // namespace stage_objects

using namespace stage_objects;

namespace {

constexpr ByteAnimation gun_animation = {0x02EAE8, 0x02EB13, 7};
constexpr uint32_t bob_table = 0x02E9B4;

constexpr uint32_t state_word = 0x30;  // word: the state of the carrier and of its gun
constexpr uint32_t pause_timer = 0x44; // word: the carrier's pause
constexpr uint32_t route = 0x38;       // word: the carrier's route, 1 or 2 moves
constexpr uint32_t blink_count = 0x36; // word: the gun's blink
constexpr uint32_t bob_index = 0x38;   // word: the gun's bob

void set_state(uint32_t a, Imm16 s) { put16(a, state_word, s); }

} // namespace

// The gun's animation step, firing at frames 0x98C (to +x) and 0x98A (to -x).
void object_02E7C0_anim_fire_step(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!anim_byte_step<gun_animation>(r)) return cycle_charge_return();
    uint16_t frame = object_read16(a0, slot::sprite_code);
    charge(12 + 8); // move.w $26(a0),d0; cmpi.w #$98C,d0
    // Each frame's beq.s is taken to its side's loads: the x step in d2 and the shot's word
    // +0x4A in d3, which outlast the spawn (it uses d0, d1 and a1 to a3); the +x side's loads
    // jump past the -x side's to the spawn with bra.s, as the sibling side part at 0x036F0E
    // loads its side's values before its shot's spawn.
    if (beq_s(frame == 0x98C)) {
        r.d[2] = 24;
        r.d[3] = 92;
        charge(4 + 4); // moveq #24,d2; moveq #92,d3
        charge_bra(); // bra.s past the -x side's loads to the spawn
    } else {
        charge(8); // cmpi.w #$98A,d0
        if (!beq_s(frame == 0x98A)) return cycle_charge_return();
        r.d[2] = sign_extend8(uint8_t(-24));
        r.d[3] = 96;
        charge(4 + 4); // moveq #-24,d2; moveq #96,d3
    }
    uint32_t shot = spawn_shot(r);
    charge(4); // tst.l d0 (the spawn's result); beq.s
    if (beq_s(shot == 0)) return cycle_charge_return();
    object_write16(shot, slot::x, uint16_t(object_read16(shot, slot::x) + r.d[2]));
    charge(16); // add.w d2,8(a1)
    object_write16(shot, slot::y, uint16_t(object_read16(shot, slot::y) + 40));
    charge(20); // addi.w #40,$C(a1)
    put16(shot, thrown_param_a, 40);
    put16_reg(shot, thrown_param_b, uint16_t(r.d[3]));
    put_address(shot, thrown_by, a0);
    sound(r, 0x6B);
    cycle_charge_return();
}

namespace {

void carrier_state(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    int s = state_index(r, state_word, 28);
    if (s < 0) return;
    uint32_t gun = s == 0 ? 0 : linked(a0, slot::link);
    r.a[1] = gun;
    switch (s) {
    case 0: {
        uint32_t g = spawn_record_untested(r, 0x34B0); // a missing gun is address 0
        put_address(g, slot::link, a0);
        put_address(a0, slot::link, g);
        object_write8(g, gun_flags, uint8_t(object_read8(g, gun_flags) | 1));
        charge(20); // bset #0,$4F(a1)
        put16(a0, anim_timer, 3);
        put8(a0, slot::sprite_attr, 0x10);
        put16(a0, slot::sprite_code, 0x992);
        set_state(a0, 4);
        break;
    }
    case 8 / 4:
    case 16 / 4: {
        // The states 8 and 16 are routines of their own, each comparing its own immediates:
        // first names the state, no decision of the board's.
        bool first = s == 8 / 4;
        charge(16); // cmpi.w #cue,$26(a1); bne.s
        if (bne_s(object_read16(gun, slot::sprite_code) != (first ? 0x97D : 0x983))) break;
        charge(16); // cmpi.w #n,$38(a0); bne.s
        if (!bne_s(object_read16(a0, route) != (first ? 1 : 2))) {
            if (first) put16(a0, slot::vel_x, 2);
            else put16(a0, slot::vel_x, 0xFFFE);
        }
        set_state(gun, 12);
        put16(a0, pause_timer, 24);
        if (first) set_state(a0, 12);
        else set_state(a0, 20);
        break;
    }
    case 12 / 4:
    case 20 / 4: {
        bool first = s == 12 / 4;
        if (!count_wrapped(a0, pause_timer)) break;
        if (first) set_state(gun, 8);
        else set_state(gun, 16);
        object_write32(a0, slot::vel_x, 0);
        charge(24); // clr.l $28(a0)
        if (first) set_state(a0, 16);
        else set_state(a0, 24);
        break;
    }
    case 24 / 4: {
        charge(16); // btst #1,$4F(a1); beq.s
        if (beq_s(btst_flag(object_read8(gun, gun_flags) & 2))) break;
        uint32_t next = spawn_offset_untested(r, 0x34A0, 0, 256); // 0 when none came
        put_address(next, slot::link, a0);
        set_state(a0, 28);
        break;
    }
    default: // 4 and 28: nothing
        break;
    }
    cycle_charge_return();
}

void gun_state(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    int s = state_index(r, state_word, 16);
    if (s < 0) return;
    switch (s) {
    case 0:
        put16(a0, sprite_base, 0x977);
        put16(a0, anim_timer, 0);
        put16(a0, blink_count, 64);
        put16(a0, slot::sprite_code, 0x978);
        object_write16(a0, slot::y, uint16_t(object_read16(a0, slot::y) + 6));
        charge(16); // addq.w #6,$C(a0)
        set_state(a0, 4);
        break;
    case 1:
        object_write16(a0, slot::y, uint16_t(object_read16(a0, slot::y) + 6));
        object_write16(a0, slot::sprite_code,
                       uint16_t(object_read16(a0, slot::sprite_code) ^ 0x978));
        charge(16 + 20); // addq.w #6,$C(a0); eori.w #$978,$26(a0)
        if (!count_wrapped(a0, blink_count)) break;
        put16(a0, slot::sprite_code, 0x978);
        {
            uint32_t carrier = linked(a0, slot::link);
            object_write16(carrier, state_word,
                           uint16_t(object_read16(carrier, state_word) + 4));
            charge(16); // addq.w #4,$30(a1)
        }
        set_state(a0, 8);
        break;
    case 2:
        charge_bsr_w();
        object_02E7C0_anim_fire_step(r);
        break;
    case 3:
        charge_jsr_abs_l();
        do_nothing();
        break;
    case 4: {
        charge(20); // btst #0,abs.l; bne.s
        if (!bne_s((ram_read8(core::vblank_count + 1) & 1) != 0)) {
            object_write16(a0, bob_index, uint16_t(object_read16(a0, bob_index) + 2));
            charge(16); // addq.w #2,$38(a0)
        }
        uint16_t i = object_read16(a0, bob_index);
        uint16_t f = data16(bob_table + sign_extend16(i));
        charge(12 + 12 + 14); // move.w $38(a0),d0; lea bob_table,a1; move.w (a1,d0.w),d1
        if (!bne_s(f != 0)) {
            object_write16(a0, bob_index, 0);
            f = data16(bob_table);
            charge(16 + 8); // clr.w $38(a0); move.w (a1),d1
        }
        r.d[1] = set_low_word(r.d[1], f);
        object_write16(a0, slot::y, uint16_t(object_read16(a0, slot::y) + f));
        charge(16); // add.w d1,$C(a0)
        charge_bsr_w();
        object_02E7C0_anim_fire_step(r);
        break;
    }
    default:
        break;
    }
    cycle_charge_return();
}

} // namespace

// 0x02E7C0: gun mode (bit 0 of +0x4F) rides on its carrier 24 pixels further in y; then the
// state routine of either mode and the mode's draw key.
void object_02E7C0_update(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(16); // btst #0,$4F(a0); beq.s carrier
    if (!beq_s(btst_flag(object_read8(a0, gun_flags) & 1))) {
        uint32_t carrier = linked(a0, slot::link);
        r.a[1] = carrier;
        object_write16(a0, slot::x, object_read16(carrier, slot::x));
        object_write16(a0, slot::y, object_read16(carrier, slot::y));
        object_write16(a0, slot::y, uint16_t(object_read16(a0, slot::y) + 24));
        charge(20 + 20 + 20); // move.w 8(a1),8(a0); move.w $C(a1),$C(a0); addi.w #24,$C(a0)
        gun_state(r);
        key_from_y(r);
    } else {
        carrier_state(r);
        key_max(r);
    }
    cycle_charge_return();
}

M68K_ROUTINE(0x02E7C0, object_02E7C0_update);
