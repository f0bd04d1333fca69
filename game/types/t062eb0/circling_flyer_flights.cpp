// The circling flyer's straight flights: x shuttles between 2464 and 2656 that slow after a
// touch, a y shuttle between 1008 and 1088 whose sprite follows its height, a sway about a
// reference x, and a rise that starts again from y 1200 each time it passes y 928.
#include "game/types/t062eb0/flyer_local.h"

using namespace rt;
using namespace t062eb0_steps;
using namespace circling_flyer;

namespace {

constexpr uint32_t rise_animation_table = 0x06510C; // ROM, two longs by +0x30
constexpr uint32_t height_sprite_table = 0x065752;  // ROM words
constexpr uint16_t x_left = 0x9A0;                  // 2464
constexpr uint16_t x_right = 0xA60;                 // 2656

const uint32_t animation_addresses[] = {animate_a_address, animate_b_address};
const M68kCallSet animation_set = m68k_call_set(animation_addresses);

// circling_flyer_sprite_by_height: one sprite per 16 pixels of height.
void sprite_by_height(uint32_t a0) {
    uint16_t offset = uint16_t(((1128 - object_read16(a0, slot::y)) & 0xFFF0) >> 3);
    charge(8 + 12 + 8 + 12); // move.w #1128,d0; sub.w $C(a0),d0; andi.w #$FFF0,d0; lsr.w #3,d0
    put16_reg(a0, slot::sprite_code, table_word(height_sprite_table, offset));
    done();
}

enum class Shuttle { fast_plus, fast_minus, slow_plus, slow_minus };

// 0x0655FC, 0x06562E, 0x065660, 0x065690: x shuttles (fast rightward, fast leftward, slow
// rightward, slow leftward): the speed byte less the touch countdown, then the turn at the limit
template <Shuttle Kind> void x_shuttle(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    constexpr bool plus = Kind == Shuttle::fast_plus || Kind == Shuttle::slow_plus;
    constexpr bool fast = Kind == Shuttle::fast_plus || Kind == Shuttle::fast_minus;
    constexpr uint8_t direction = plus ? 0x40 : 0xC0;
    charge_bsr_w();
    hit_countdown_step(r);
    put8(a0, slot::heading, direction);
    uint8_t speed = uint8_t((fast ? 104 : 96) - get8(a0, touch_countdown));
    charge(4 + 4); // moveq #base,d1; sub.b d0,d1
    charge(4);     // moveq #direction,d0
    call_steps::Velocity v = velocity_of_loaded(direction, speed, true);
    object_write32(a0, slot::vel_x, v.x);
    charge(16); // move.l d2,$28(a0)
    uint16_t x = x_of(a0);
    charge(8); // cmpi.w #limit,d0
    if (plus) {
        if (bcs_s(x < x_right)) return done();
        put16(a0, slot::x, x_right);
    } else {
        if (bcc_s(x >= x_left)) return done();
        put16(a0, slot::x, x_left);
    }
    if (fast)
        set_state(a0, plus ? 0x34 : 0x30);
    else
        add_state(a0, plus ? 4 : -4);
    done();
}

// 0x0655E4, 0x0655F0: shuttle set-ups: its own address into the link, then state 0x30
template <uint32_t Self> void shuttle_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(8); // lea (pc),a1
    put32(a0, slot::link, Self);
    set_state(a0, 0x30);
    done();
}

// 0x0656C0, 0x0656F0: y shuttles (up, down) between 1008 and 1088, the sprite by the height
template <bool Up> void y_shuttle(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    constexpr uint8_t direction = Up ? 0x80 : 0x00;
    charge_bsr_w();
    hit_countdown_step(r);
    charge_bsr_w();
    sprite_by_height(a0);
    put8(a0, slot::heading, direction);
    charge(4 + 4); // moveq #direction,d0; moveq #speed,d1
    call_steps::Velocity v = velocity_of_loaded(direction, Up ? 104 : 68, true);
    object_write32(a0, slot::vel_y, v.y);
    charge(16); // move.l d3,$2C(a0)
    uint16_t y = y_of(a0);
    charge(8); // cmpi.w #limit,d0
    if (Up) {
        if (bcc_s(y >= 0x3F0)) return done();
        put16(a0, slot::y, 0x3F0);
        add_state(a0, 4);
    } else {
        if (bcs_s(y < 0x440)) return done();
        put16(a0, slot::y, 0x440);
        add_state(a0, -4);
    }
    done();
}

// 0x065114: sway set-up: starts at +2.0 in x
void sway_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put32(a0, slot::vel_x, 0x00020000);
    add_state(a0, 4);
    done();
}

// 0x06512E, 0x065160: sways toward plus and minus x: speeding up by 1/32 until the distance past
// the reference is reached on that side, then one unit the other way
template <bool Plus> void sway(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    if (Plus)
        animate_a(r);
    else
        animate_b(r);
    charge_bsr_w();
    hit_countdown_step(r);
    add32(a0, slot::vel_x, Plus ? 0x800 : uint32_t(-0x800));
    uint16_t x = x_of(a0), ref = get16(a0, phase);
    uint16_t d = Plus ? uint16_t(x - ref) : uint16_t(ref - x);
    charge(4); // sub.w d1,d0; bmi.s
    if (bmi_s((d & 0x8000) != 0)) return done();
    charge(12); // cmp.w $32(a0),d0; bcs.s
    if (bcs_s(d < object_read16(a0, sway_distance))) return done();
    put32(a0, slot::vel_x, Plus ? 0xFFFF0000 : 0x00010000);
    add_state(a0, Plus ? 4 : -4);
    done();
}

// 0x0650AA: rise set-up: rising, one of the two animations picked at random, priority by height
void rise_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(4 + 4); // moveq #-128,d0; moveq #$60,d1
    call_steps::Velocity v = velocity_of_loaded(0x80, 0x60, true);
    object_write32(a0, slot::vel_y, v.y);
    charge(16); // move.l d3,$2C(a0)
    uint16_t pick = uint16_t(random(r) & 4);
    object_write16(a0, phase, pick);
    charge(8 + 12); // andi.w #4,d0; move.w d0,$30(a0)
    put8(a0, slot::heading, 0x80);
    charge_bsr_w();
    set_priority_by_height(a0);
    add_state(a0, 4);
    done();
}

// 0x0650D6: rise: climbs ever faster with its animation; past y 928 starts again from y 1200
void rise(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    add32(a0, slot::vel_y, uint32_t(-0x800));
    uint16_t pick = get16(a0, phase);
    charge(12 + 18); // lea table,a1; movea.l (a1,d0.w),a1
    uint32_t routine = data32(rise_animation_table + sign_extend16(pick));
    charge_jsr_ind(); // jsr (a1)
    m68k_call_known(animation_set, routine, r);
    charge_bsr_w();
    hit_countdown_step(r);
    charge_bsr_w();
    set_priority_by_height(a0);
    uint16_t y = y_of(a0);
    charge(8); // cmpi.w #$3A0,d0
    if (bcc_s(y >= 0x3A0)) return done();
    put16(a0, slot::y, 0x4B0);
    add_state(a0, -4);
    done();
}

} // namespace

M68K_ROUTINE(0x0655FC, x_shuttle<Shuttle::fast_plus>);
M68K_ROUTINE(0x06562E, x_shuttle<Shuttle::fast_minus>);
M68K_ROUTINE(0x065660, x_shuttle<Shuttle::slow_plus>);
M68K_ROUTINE(0x065690, x_shuttle<Shuttle::slow_minus>);
M68K_ROUTINE(0x0655E4, shuttle_setup<0x0655E4>);
M68K_ROUTINE(0x0655F0, shuttle_setup<0x0655F0>);
M68K_ROUTINE(0x0656C0, y_shuttle<true>);
M68K_ROUTINE(0x0656F0, y_shuttle<false>);
M68K_ROUTINE(0x065114, sway_setup);
M68K_ROUTINE(0x06512E, sway<true>);
M68K_ROUTINE(0x065160, sway<false>);
M68K_ROUTINE(0x0650AA, rise_setup);
M68K_ROUTINE(0x0650D6, rise);
