// Three small stage objects: the video-mode object 0x02E6BC, which sets the priority control,
// flies up, spawns the three gun carriers and ends with the second priority setting and the
// event trigger; the escort and strafer 0x02EB1A; and the preset animation 0x02ECD4.
#include <utility>

#include "game/playfield/playfield.h"
#include "game/types/t01b998/t01b998.h"
#include "game/types/t02df28/local.h"
#include "game/types/t02df28/stage_local.h"
#include "game/types/t02df28/t02df28.h"

using namespace rt;
using namespace t02df28_steps;
using namespace stage_objects;

namespace {

constexpr ByteAnimation video_mode_animation = {0x02E7B8, 0, 4};
constexpr ByteAnimation escort_animation = {0x02ECCA, 0, 3};

constexpr uint32_t state_word = 0x30;
constexpr uint32_t life_count = 0x38; // word: the video-mode object's life
constexpr uint32_t wait_count = 0x44; // word: the escort's wait, the strafer's fire countdown

void set_state_word(uint32_t a, Imm16 s) { put16(a, state_word, s); }

// move.w #v,priority_ctrl
void write_priority(rt::Imm16 v) { store_word(dsw3_port, v); }

} // namespace

void video_mode_object_anim_step(M68kRegs& r) {
    anim_byte_step<video_mode_animation>(r);
    cycle_charge_return();
}

void object_02EB1A_anim_step(M68kRegs& r) {
    anim_byte_step<escort_animation>(r);
    cycle_charge_return();
}

// 0x02E6BC: the state, the draw key 0, then the life countdown, which ends the object in its
// 769th call.
void video_mode_object_update(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    switch (state_index(r, state_word, 8)) {
    case 0:
        write_priority(0);
        put32(a0, slot::x, 0x0C000000);
        put32(a0, slot::y, 0x05200000);
        put16(a0, sprite_base, 0x995);
        put16(a0, anim_timer, 0);
        set_state_word(a0, 4);
        put16(a0, slot::vel_y, 0xFFFE);
        put16(a0, life_count, 768);
        cycle_charge_return();
        break;
    case 1: {
        charge_bsr_w();
        video_mode_object_anim_step(r);
        charge(16); // cmpi.w #976,$0C(a0); bcc.s
        if (!bcc_s(object_read16(a0, slot::y) >= 976)) {
            for (uint16_t n = 0; n < 3; ++n) {
                uint32_t carrier = spawn_record_untested(r, 0x34B0); // writes to 0 dropped
                put16_reg(carrier, life_count, n);
            }
            set_state_word(a0, 8);
        }
        cycle_charge_return();
        break;
    }
    case 2:
        charge_bsr_w();
        video_mode_object_anim_step(r);
        cycle_charge_return();
        break;
    default:
        break;
    }
    key_clear(r);
    if (count_wrapped(a0, life_count)) {
        write_priority(0x20);
        store_word(structure::event_trigger, 0xFFFF);
        free_slot(a0);
    }
    cycle_charge_return();
}

namespace {

void escort_state(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    int s = state_index(r, state_word, 28);
    if (s < 0) return;
    switch (s) {
    case 0: { // close in on the carrier's y + 56 over 64 steps
        uint32_t carrier = linked(a0, slot::link);
        int32_t d =
            int32_t(object_read32(carrier, slot::y) - object_read32(a0, slot::y) + 0x380000);
        object_write32(a0, slot::vel_y, uint32_t(d >> 6));
        // move.l $C(a1),d0; sub.l $C(a0),d0; addi.l #$380000,d0; asr.l #6,d0; move.l d0,$2C(a0)
        charge(16 + 18 + 16 + 20 + 16);
        put16(a0, wait_count, 31);
        put16(a0, sprite_base, 0x99A);
        put16(a0, anim_timer, 0);
        set_state_word(a0, 4);
        break;
    }
    case 1:
        if (!count_wrapped(a0, wait_count)) break;
        put16(a0, wait_count, 31);
        set_state_word(a0, 8);
        break;
    case 2: {
        if (!count_wrapped(a0, wait_count)) break;
        put32(a0, slot::vel_y, 0x00020000);
        uint32_t carrier = linked(a0, slot::link);
        put16(carrier, slot::vel_y, 2);
        uint32_t gun = linked(carrier, slot::link);
        r.a[1] = gun;
        put16(gun, slot::vel_y, 2);
        put16(gun, state_word, 12);
        put16(gun, slot::sprite_code, 0x98F);
        set_state_word(a0, 12);
        break;
    }
    case 3: {
        charge(16); // cmpi.w #1248,$0C(a0); bcs.s
        if (bcs_s(object_read16(a0, slot::y) < 1248)) break;
        uint32_t carrier = linked(a0, slot::link);
        uint32_t gun = linked(carrier, slot::link);
        r.a[1] = gun;
        free_slot(carrier);
        free_slot(gun);
        free_slot(a0);
        break;
    }
    case 4: {
        uint16_t x = uint16_t(ram_read16(camera::camera_x) + 288);
        object_write16(a0, slot::x, x);
        charge(16 + 8 + 12); // move.w camera_x,d0; addi.w #288,d0; move.w d0,8(a0)
        put16(a0, slot::y, 1904);
        put32(a0, slot::vel_x, 0xFFFC0000);
        put16(a0, sprite_base, 0x99A);
        put16(a0, anim_timer, 0);
        set_state_word(a0, 20);
        break;
    }
    case 5: {
        uint16_t centre = uint16_t(ram_read16(camera::camera_x) + 128);
        charge(16 + 8 + 12); // move.w camera_x,d0; addi.w #128,d0; cmp.w $08(a0),d0; bcs.s
        if (bcs_s(centre < object_read16(a0, slot::x))) break;
        object_write32(a0, slot::vel_x, 0);
        charge(24); // clr.l $28(a0)
        put16(a0, wait_count, 0);
        set_state_word(a0, 24);
        break;
    }
    case 6: {
        if (!count_wrapped(a0, wait_count)) break;
        put16(a0, wait_count, 2);
        uint32_t shot = spawn_shot(r);
        charge(4); // tst.l d0
        if (!beq_s(shot == 0)) {
            object_write16(shot, slot::y, uint16_t(object_read16(shot, slot::y) + 24));
            charge(20); // addi.w #24,$C(a1)
            put16(shot, thrown_param_a, 24);
            put16(shot, thrown_param_b, 4);
            break;
        }
        put32(a0, slot::vel_x, 0xFFFC0000); // both pools full: the strafer leaves
        set_state_word(a0, 28);
        break;
    }
    case 7: {
        charge(16); // cmpi.w #2816,$08(a0); bcc.s
        if (!bcc_s(object_read16(a0, slot::x) >= 2816)) free_slot(a0);
        break;
    }
    default:
        break;
    }
    cycle_charge_return();
}

// The preset animation's routines, reached through its ROM state table.
constexpr uint32_t preset_state_table = 0x02ECEA;
constexpr uint32_t preset_positions = 0x02ED48;

// 0x02ED1A: k := state - 16; the preset's whole x and y words; state 4 or 8.
void preset_place(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t state = object_read16(a0, slot::state);
    uint16_t k = uint16_t(state - 16);
    r.d[0] = set_low_word(r.d[0], k);
    object_write16(a0, slot::x, data16(preset_positions + sign_extend16(k)));
    object_write16(a0, slot::y, data16(preset_positions + 2 + sign_extend16(k)));
    // move.w $20(a0),d0; subi.w #16,d0; lea preset_positions,a1; move.w (a1,d0.w),8(a0)
    charge(12 + 8 + 12 + 22);
    charge(22); // move.w 2(a1,d0.w),$C(a0)
    put16_reg(a0, slot::state, uint16_t((state & 4) + 4));
    charge(8 + 4); // andi.w #4,d0; addq.w #4,d0
    cycle_charge_return();
}

// The play-once animation: on the call in which the list ends, the final frame and state 0.
template <uint32_t List, uint16_t Final> void preset_animate(M68kRegs& r) {
    uint32_t a0 = r.a[0], z = 0;
    r.a[1] = List;
    r.d[1] = 7;
    charge(12 + 4); // lea List,a1; moveq #7,d1
    charge_jsr_abs_l();
    step_animation_list(r.d[0], r.d[1], r.d[2], r.d[3], a0, r.a[1], z);
    if (bne_s(rt::z_word(z))) return cycle_charge_return(); // bne.s
    put16(a0, slot::flash_code, 0);
    put16(a0, slot::sprite_code, Final);
    put16(a0, slot::state, 0);
    cycle_charge_return();
}

const uint32_t preset_routines[] = {0x02ECE8, 0x02ED1A, 0x02ED68, 0x02ED94};
const M68kCallSet preset_set = {preset_routines, 4};

} // namespace

// 0x02EB1A: the state, the animation step and the draw key 0 (also on a slot the state has
// just freed).
void object_02EB1A_update(M68kRegs& r) {
    escort_state(r);
    charge_bsr_w();
    object_02EB1A_anim_step(r);
    key_clear(r);
    cycle_charge_return();
}

// 0x02ECD4: the routine of the ROM state table, then the draw key at its maximum.
void object_02ECD4_update(M68kRegs& r) {
    uint16_t state = object_read16(r.a[0], slot::state);
    r.d[0] = set_low_word(r.d[0], state);
    uint32_t target = data32(preset_state_table + sign_extend16(state));
    r.a[1] = target;
    charge(12 + 12 + 18); // move.w $20(a0),d0; lea preset_state_table,a1; movea.l (a1,d0.w),a1
    rt::charge_jsr_ind(); // jsr (a1)
    m68k_call_known(preset_set, target, r);
    key_max(r);
    cycle_charge_return();
}

M68K_ROUTINE(0x02E6BC, video_mode_object_update);
M68K_ROUTINE(0x02EB1A, object_02EB1A_update);
M68K_ROUTINE(0x02ECD4, object_02ECD4_update);
M68K_ROUTINE(0x02ED1A, preset_place);
M68K_ROUTINE(0x02ED68, (preset_animate<0x02ED8C, 0x2D2>));
M68K_ROUTINE(0x02ED94, (preset_animate<0x02EDB8, 0x2B4>));
