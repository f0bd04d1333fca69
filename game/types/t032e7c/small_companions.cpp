// The layer boss group's small companions: a contact marker that vanishes when touched, two
// objects that only set their draw key, a delayed trigger that shakes the screen and spawns
// two objects, two frame-stepping animations that free themselves, a rider that sits on its
// carrier, and a burst spawner that follows its source.
#include "game/routine.h"
#include "game/playfield/playfield.h"
#include "game/types/t01b998/t01b998.h"
#include "game/types/t032e7c/local.h"

using namespace rt;
using namespace t032e7c_steps;

namespace {

constexpr uint32_t marker_states = 0x034700;    // ROM: 2 longs
constexpr uint32_t animation_states = 0x034860; // ROM: 3 longs

constexpr uint32_t countdown = 0x30;     // word (marker, animations, burst spawner)
constexpr uint32_t burst_count = 0x32;   // word
constexpr uint32_t trigger_delay = 0x40; // word
constexpr uint32_t trigger_done = 0x42;  // word
constexpr uint32_t burst_source = 0x40;  // long
constexpr uint32_t burst_dx = 0x44;      // word
constexpr uint32_t burst_dy = 0x46;      // word
constexpr uint32_t carrier = 0x4C;       // long
constexpr uint8_t finished = 0x20;       // bit 5 of +0x10

const uint32_t marker_addresses[] = {0x03471A, 0x034756};
const M68kCallSet marker_set = {marker_addresses, 2};
const uint32_t animation_addresses[] = {0x03487E, 0x0348A4};
const M68kCallSet animation_set = {animation_addresses, 2};

// 0x034756 and 0x0348A4: free the slot once +0x30 runs out.
void layer_boss_companion_removal(M68kRegs& r) {
    if (count_below_zero(r.a[0], countdown)) free_slot(r.a[0]);
    cycle_charge_return();
}

// 0x03471A: waits for a contact: class 0 or class 5 ends it after 3 or 32 frames (state 0x04)
void layer_boss_companion_034708_wait_contact(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t partner = object_read32(a0, slot::hit_partner);
    charge(16); // move.l $18(a0),d0; beq.s
    if (beq_s(partner == 0)) return cycle_charge_return();
    r.a[1] = partner;
    uint8_t hit_class = object_read8(partner, slot::hit_class);
    charge(4 + 12); // movea.l d0,a1; move.b 6(a1),d0
    // Each class that ends the wait is an arm of its own that writes all three fields and
    // ends in its own rts: class 0 at the beq.s's target, class 5 falling through the compare.
    if (!beq_s(hit_class == 0)) {
        charge(8); // cmpi.b #5,d0; bne.s
        if (bne_s(hit_class != 5)) return cycle_charge_return();
        put16(a0, slot::state, 0x04);
        put16(a0, countdown, 32);
        set_bits(a0, slot::spawn_param, finished);
        return cycle_charge_return();
    }
    put16(a0, slot::state, 0x04);
    put16(a0, countdown, 3);
    set_bits(a0, slot::spawn_param, finished);
    cycle_charge_return();
}

// 0x03487E: steps its sprite code every 5 frames; past 0x8FF it is finished (state 0x08)
void layer_boss_companion_03486C_animate(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_below_zero(a0, countdown)) {
        put16(a0, countdown, 4);
        uint16_t code = uint16_t(object_read16(a0, slot::sprite_code) + 1);
        object_write16(a0, slot::sprite_code, code);
        charge(16 + 12 + 8); // addq.w #1,$26(a0); move.w $26(a0),d0; subi.w #$8FF,d0; bmi.s
        if (!bmi_s(int16_t(uint16_t(code - 0x8FF)) < 0)) {
            put16(a0, slot::state, 0x08);
            set_bits(a0, slot::spawn_param, finished);
        }
    }
    cycle_charge_return();
}

} // namespace

// 0x034708: the contact marker's handler: its state routine, then the draw key cleared
void layer_boss_companion_034708_update(M68kRegs& r) {
    dispatch_offset(r, marker_states, object_read16(r.a[0], slot::state), marker_set);
    key_clear(r, r.a[0]);
    cycle_charge_return();
}

// 0x034678: sets the highest draw key, nothing else
void layer_boss_companion_034678_update(M68kRegs& r) {
    key_max(r, r.a[0]);
    cycle_charge_return();
}

// 0x034674: clears the draw key, nothing else
void layer_boss_companion_034674_update(M68kRegs& r) {
    key_clear(r, r.a[0]);
    cycle_charge_return();
}

// 0x03467C: the delayed trigger: after its delay, once it stands 128 or more below the camera,
// shakes the screen and spawns 0x3AD0 and 0x3AC0 120 pixels above it
void layer_boss_companion_03467C_update(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_below_zero(a0, trigger_delay)) return cycle_charge_return();
    charge(12); // tst.w $42(a0); bne.s
    if (!bne_s(object_read16(a0, trigger_done) != 0)) {
        uint16_t line = uint16_t(ram_read16(camera::camera_y) + 128);
        charge(16 + 8 + 12); // move.w camera_y,d0; addi.w #128,d0; cmp.w $C(a0),d0; ble.s
        if (!ble_s(rt::le_w(line, object_read16(a0, slot::y)))) {
            put16(a0, trigger_done, 0xFFFF);
            store_word(structure::piece_flags, 0xFFFF); // piece_flags and shake_request
            spawn_offset_untested(r, 0x3AD0, 0, -120);
            spawn_offset_untested(r, 0x3AC0, 0, -120);
        }
    }
    object_write8(a0, slot::sprite_attr, uint8_t(object_read8(a0, slot::sprite_attr) & 0x9F));
    charge(20); // andi.b #$9F,$14(a0)
    key_clear(r, a0);
    cycle_charge_return();
}

// 0x03486C: the first frame-stepping animation's handler: its state routine, then the draw key
// cleared
void layer_boss_companion_03486C_update(M68kRegs& r) {
    dispatch_offset(r, animation_states, object_read16(r.a[0], slot::state), animation_set);
    key_clear(r, r.a[0]);
    cycle_charge_return();
}

// 0x0348AE: the second frame-stepping animation: steps its sprite code every 5 frames and frees
// itself past 0xFD4
void layer_boss_companion_0348AE_update(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_below_zero(a0, countdown)) {
        put16(a0, countdown, 4);
        uint16_t code = uint16_t(object_read16(a0, slot::sprite_code) + 1);
        object_write16(a0, slot::sprite_code, code);
        charge(16 + 12 + 8); // addq.w #1,$26(a0); move.w $26(a0),d0; cmpi.w #$FD4,d0
        if (!bmi_s(int16_t(uint16_t(code - 0xFD4)) < 0)) free_slot(a0);
    }
    cycle_charge_return();
}

// 0x0346CA: the rider: sits 16 above its carrier, hit checks only below y 0x880, freed at y
// 0x800 or above
void layer_boss_companion_0346CA_update(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t c = object_read32(a0, carrier);
    r.a[1] = c;
    object_write16(a0, slot::x, object_read16(c, slot::x));
    uint16_t y = uint16_t(object_read16(c, slot::y) - 16);
    object_write16(a0, slot::y, y);
    // movea.l $4C(a0),a1; move.w 8(a1),8(a0); move.w $C(a1),d0; subi.w #16,d0; move.w d0,$C(a0)
    charge(16 + 20 + 12 + 8 + 12);
    clear_bits(a0, slot::flags, slot_flag::hit_checks);
    charge(8); // cmpi.w #$880,d0; bge.s
    if (!bge_s(rt::ge_w(y, 0x880))) set_bits(a0, slot::flags, slot_flag::hit_checks);
    charge(8); // cmpi.w #$800,d0; bgt.s
    if (!bgt_s(rt::gt_w(y, 0x800))) free_slot(a0);
    cycle_charge_return();
}

// 0x033C1A: the burst spawner: every 3 frames sits on its source and spawns 0x3B10 at its
// offset, freed after the third
void layer_boss_companion_033C1A_update(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_below_zero(a0, countdown)) {
        put16(a0, countdown, 2);
        uint16_t n = uint16_t(object_read16(a0, burst_count) + 1);
        object_write16(a0, burst_count, n);
        charge(16 + 16); // addq.w #1,$32(a0); cmpi.w #4,$32(a0); bge.s
        if (!bge_s(rt::ge_w(n, 4))) {
            uint32_t source = object_read32(a0, burst_source);
            r.a[1] = source;
            charge(16); // movea.l $40(a0),a1
            object_write32(a0, slot::x, object_read32(source, slot::x));
            object_write32(a0, slot::y, object_read32(source, slot::y));
            charge(28 + 28); // move.l 8(a1),8(a0); move.l $C(a1),$C(a0)
            // The offsets come from the slot: move.w $44(a0),d2; move.w $46(a0),d3.
            if (spawn_offset<OffsetLoad::fields>(
                    r, 0x3B10, int16_t(object_read16(a0, burst_dx)),
                    int16_t(object_read16(a0, burst_dy)))) {
                put16(r.a[1], countdown, 4);
            }
        } else {
            free_slot(a0);
        }
    }
    cycle_charge_return();
}

M68K_ROUTINE(0x033C1A, layer_boss_companion_033C1A_update);
M68K_ROUTINE(0x034674, layer_boss_companion_034674_update);
M68K_ROUTINE(0x034678, layer_boss_companion_034678_update);
M68K_ROUTINE(0x03467C, layer_boss_companion_03467C_update);
M68K_ROUTINE(0x0346CA, layer_boss_companion_0346CA_update);
M68K_ROUTINE(0x034708, layer_boss_companion_034708_update);
M68K_ROUTINE(0x03486C, layer_boss_companion_03486C_update);
M68K_ROUTINE(0x0348AE, layer_boss_companion_0348AE_update);
M68K_ROUTINE(0x03471A, layer_boss_companion_034708_wait_contact);
M68K_ROUTINE(0x034756, layer_boss_companion_removal);
M68K_ROUTINE(0x03487E, layer_boss_companion_03486C_animate);
M68K_ROUTINE(0x0348A4, layer_boss_companion_removal);
