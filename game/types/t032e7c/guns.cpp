// The layer boss's two guns, twins that differ in their ROM tables, shot offset bases, the half
// of layer_boss_guns_ready they set and their draw keys: each waits for a step number, turns
// to the step's heading by 2 a frame, reports, and fires up to five bursts of two shots.
#include "game/routine.h"
#include "game/types/t032e7c/local.h"

using namespace rt;
using namespace t032e7c_steps;

namespace {

constexpr uint32_t shot_offsets = 0x034760; // ROM: word dx, word dy per entry
constexpr uint32_t anim_tick = 0x30;   // word
constexpr uint32_t anim_frame = 0x32;  // word, 0-2
constexpr uint32_t burst_count = 0x36; // word
constexpr uint32_t step_number = 0x40; // word
constexpr uint32_t target = 0x42;      // word
constexpr uint32_t anim_list = 0x44;   // word
constexpr uint32_t step_word = 0x46;   // word

struct GunType {
    uint32_t state_table;
    uint32_t target_table;
    uint32_t list_table;
    uint16_t first_base;
    uint16_t second_base;
    uint16_t ready_bits;
    bool own_keys; // the routines set the draw key themselves (type 0x033F96)
};
constexpr GunType gun_a = {0x0341A0, 0x034164, 0x0342EC, 32, 48, 0x00FF, false}; // 0x0341C8
constexpr GunType gun_b = {0x033F6E, 0x033F32, 0x0340E6, 0, 16, 0xFF00, true};   // 0x033F96

const uint32_t gun_a_addresses[] = {0x0340C2, 0x0340E4, 0x0341DA, 0x0341EA, 0x03420E, 0x034294};
const M68kCallSet gun_a_set = {gun_a_addresses, 6};
const uint32_t gun_b_addresses[] = {0x033FA4, 0x033FB8, 0x033FE0, 0x03406A, 0x0340C2, 0x0340E4};
const M68kCallSet gun_b_set = {gun_b_addresses, 6};

// Sprite code := the word of the animation list of +0x44 at the frame +0x32.
void set_sprite(M68kRegs& r, const GunType& t) {
    uint32_t a0 = r.a[0];
    uint32_t list = data32(t.list_table + sign_extend16(object_read16(a0, anim_list)));
    uint16_t code = data16(word_indexed(list, 2u * object_read16(a0, anim_frame)));
    object_write16(a0, slot::sprite_code, code);
    // move.w $44(a0),d0; lea list_table,a1; movea.l 0(a1,d0.w),a1; move.w $32(a0),d1;
    // add.w d1,d1; move.w 0(a1,d1.w),d2; move.w d2,$26(a0)
    charge(12 + 12 + 18 + 12 + 4 + 14 + 12);
    if (t.own_keys) key_from_y(r, a0);
}

// The sprite update of type 0x033F96 (with its draw key from y).
void layer_boss_gun_b_set_sprite(M68kRegs& r) {
    set_sprite(r, gun_b);
}

void sprite_update(M68kRegs& r, const GunType& t) {
    if (t.own_keys) {
        charge_bsr_w();
        layer_boss_gun_b_set_sprite(r);
        cycle_charge_return();
    } else {
        set_sprite(r, t);
    }
}

// The frame +0x32 advances: 0, 1, 2, 0. True when it wrapped to 0.
bool next_frame(uint32_t a0) {
    uint16_t f = uint16_t(object_read16(a0, anim_frame) + 1);
    charge(16 + 16); // addq.w #1,$32(a0); cmpi.w #3,$32(a0); bcs.s
    bool wrapped = !bcs_s(f < 3);
    if (wrapped) {
        f = 0;
        charge(16); // clr.w $32(a0)
    }
    object_write16(a0, anim_frame, f);
    return wrapped;
}

template <const GunType& T> void layer_boss_gun_init(M68kRegs& r) {
    put16(r.a[0], slot::state, 4);
    put16(r.a[0], anim_list, 8);
    sprite_update(r, T);
    cycle_charge_return();
}

template <const GunType& T> void layer_boss_gun_wait_step(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t step = object_read16(a0, step_number);
    charge(12); // move.w $40(a0),d0; beq.s
    if (!beq_s(step == 0)) {
        put16(a0, slot::state, 8);
        uint32_t at = word_indexed(T.target_table, 4u * step);
        object_write16(a0, target, data16(at));
        object_write16(a0, step_word, data16(at + 2));
        // lsl.w #2,d0; lea target_table,a1; move.w 0(a1,d0.w),$42(a0); move.w 2(a1,d0.w),$46(a0)
        charge(10 + 12 + 2 * 22);
    }
    sprite_update(r, T);
    cycle_charge_return();
}

template <const GunType& T> void layer_boss_gun_turn(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint8_t heading = object_read8(a0, slot::heading);
    uint16_t goal = object_read16(a0, target);
    charge(4 + 12 + 12); // moveq #0,d0; move.b $25(a0),d0; cmp.w $42(a0),d0; bne.s
    if (!bne_s(heading != goal)) {
        put16(a0, slot::state, 12);
        uint16_t ready = uint16_t(ram_read16(layer_boss_guns_ready) | T.ready_bits);
        ram_write16(layer_boss_guns_ready, ready);
        charge(24); // ori.w #bits,layer_boss_guns_ready
        put16(a0, burst_count, 0);
        charge_bra(); // bra.s past the turns to the tick
    } else if (!bmi_s(int16_t(uint16_t(heading - goal)) < 0)) { // bmi.s
        // The bpl.s goes straight to the tick; the clamp jumps past the turn up.
        heading = uint8_t(heading - 2);
        charge(4 + 12 + 8); // subq.b #2,d0; move.b d0,$25(a0); subi.b #$20,d0; bpl.s
        if (!bpl_s(int8_t(uint8_t(heading - 0x20)) >= 0)) {
            heading = 0x20;
            charge(16); // move.b #$20,$25(a0)
            charge_bra(); // bra.s past the turn up to the tick
        }
        object_write8(a0, slot::heading, heading);
    } else {
        heading = uint8_t(heading + 2);
        charge(4 + 12 + 8); // addq.b #2,d0; move.b d0,$25(a0); cmpi.b #$60,d0; ble.s
        if (!ble_s(rt::le_b(heading, 0x60))) {
            heading = 0x60;
            charge(16); // move.b #$60,$25(a0)
        }
        object_write8(a0, slot::heading, heading);
    }
    if (count_below_zero(a0, anim_tick)) {
        put16(a0, anim_tick, 0);
        next_frame(a0);
    }
    heading = object_read8(a0, slot::heading);
    uint16_t list = uint16_t((uint8_t(heading - 0x20) >> 2) & 0xFC);
    // moveq #0,d0; move.b $25(a0),d0; subi.b #$20,d0; lsr.b #2,d0; andi.b #$FC,d0; tst.w $46(a0)
    charge(4 + 12 + 8 + 10 + 8 + 12);
    if (!bpl_s(int16_t(object_read16(a0, step_word)) >= 0)) {
        list = uint16_t(list + 20);
        charge(8); // addi.w #20,d0
    }
    object_write16(a0, anim_list, list);
    charge(12); // move.w d0,$44(a0)
    sprite_update(r, T);
    cycle_charge_return();
}

// layer_boss_gun_place_shot: the shot moves by the offset entry; its priority bits go.
void layer_boss_gun_place_shot(uint16_t index, uint32_t shot) {
    uint32_t at = word_indexed(shot_offsets, 4u * index);
    object_write16(shot, slot::x, uint16_t(object_read16(shot, slot::x) + data16(at)));
    object_write16(shot, slot::y, uint16_t(object_read16(shot, slot::y) + data16(at + 2)));
    object_write8(shot, slot::sprite_attr, uint8_t(object_read8(shot, slot::sprite_attr) & 0x1F));
    // lsl.w #2,d0; lea shot_offsets,a2; move.w 0(a2,d0.w),d1; add.w d1,$08(a1);
    // move.w 2(a2,d0.w),d1; add.w d1,$0C(a1); andi.b #$1F,$14(a1)
    charge(10 + 12 + 14 + 16 + 14 + 16 + 20);
    cycle_charge_return();
}

template <const GunType& T> void layer_boss_gun_fire(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_below_zero(a0, anim_tick)) {
        put16(a0, anim_tick, 2);
        if (next_frame(a0)) {
            uint16_t n = uint16_t(object_read16(a0, burst_count) + 1);
            object_write16(a0, burst_count, n);
            charge(16 + 16); // addq.w #1,$36(a0); cmpi.w #6,$36(a0)
            if (!bcc_s(n >= 6) && spawn(r, 0x33B0)) {
                uint16_t step = object_read16(a0, step_number);
                charge(12 + 8); // move.w $40(a0),d0; addi.w #first_base,d0
                charge_bsr_w();
                layer_boss_gun_place_shot(uint16_t(step + T.first_base), r.a[1]);
                if (spawn(r, 0x33B0)) {
                    charge(12 + 8); // move.w $40(a0),d0; addi.w #second_base,d0
                    charge_bsr_w();
                    layer_boss_gun_place_shot(uint16_t(step + T.second_base), r.a[1]);
                }
            }
        }
    }
    sprite_update(r, T);
    cycle_charge_return();
}

// 0x0340C2: two wreck effects, the parked state, the hidden draw key.
void layer_boss_gun_wreck(M68kRegs& r) {
    spawn_offset_untested(r, 0x3AD0, 0, -8);
    spawn_offset_untested(r, 0x3AD0, 0, 8);
    put16(r.a[0], slot::state, 36);
    key_max(r, r.a[0]);
    cycle_charge_return();
}

} // namespace

// 0x0341C8: gun A's handler: its state routine, then the draw key from y
void layer_boss_companion_0341C8_update(M68kRegs& r) {
    dispatch_offset(r, gun_a.state_table, object_read16(r.a[0], slot::state), gun_a_set);
    key_from_y(r, r.a[0]);
    cycle_charge_return();
}

// 0x033F96: gun B's handler: its state routine only
void layer_boss_companion_033F96_update(M68kRegs& r) {
    dispatch_offset(r, gun_b.state_table, object_read16(r.a[0], slot::state), gun_b_set);
    cycle_charge_return();
}

M68K_ROUTINE(0x0341C8, layer_boss_companion_0341C8_update);
M68K_ROUTINE(0x033F96, layer_boss_companion_033F96_update);
M68K_ROUTINE(0x0341DA, layer_boss_gun_init<gun_a>);
M68K_ROUTINE(0x0341EA, layer_boss_gun_wait_step<gun_a>);
M68K_ROUTINE(0x03420E, layer_boss_gun_turn<gun_a>);
M68K_ROUTINE(0x034294, layer_boss_gun_fire<gun_a>);
M68K_ROUTINE(0x033FA4, layer_boss_gun_init<gun_b>);
M68K_ROUTINE(0x033FB8, layer_boss_gun_wait_step<gun_b>);
M68K_ROUTINE(0x033FE0, layer_boss_gun_turn<gun_b>);
M68K_ROUTINE(0x03406A, layer_boss_gun_fire<gun_b>);
M68K_ROUTINE(0x0340C2, layer_boss_gun_wreck);
