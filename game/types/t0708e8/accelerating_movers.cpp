// The accelerating movers and their spawner: 0x075276 releases, while pull_mode is set and the
// objects are not frozen, a mover from record 0x3CB0 every 17 calls at one of eight ROM
// positions and a mover from record 0x3CE0 every 22 calls at x 5376 and the camera's y, with
// their velocities and accelerations (the side word +0x20 turns them the opposite way), and
// ends once pull_mode is clear. The movers 0x075360 (velocity and acceleration in y from ROM
// by its position index in its set-up) and 0x0753B6 add their accelerations every call and
// cycle their sprite codes 480-489.
#include "game/core/core.h"
#include "game/playfield/playfield.h"
#include "game/types/t0708e8/exit_local.h"

using namespace rt;
using namespace exit_steps;

namespace {

constexpr uint32_t side = 0x20;            // word of the spawner: 0 or not 0
constexpr uint32_t timer_a = 0x30;         // word of the spawner
constexpr uint32_t position_index = 0x32;  // word: of the spawner, and 0x075360's +0x30
constexpr uint32_t timer_b = 0x34;         // word of the spawner
constexpr uint32_t alternation = 0x36;     // word of the spawner: 0 or 0xFFFF
constexpr uint32_t child_index = 0x30;     // word of a mover A: its position index
constexpr uint32_t child_alternation = 0x32; // word of a mover B
constexpr uint32_t accel_x = 0x48;         // long
constexpr uint32_t accel_y = 0x4C;         // long

constexpr uint32_t start_positions = 0x075236; // ROM, (x, y) words by index + side
constexpr uint32_t start_vel_y = 0x0751F6;     // ROM longs by index
constexpr uint32_t start_accel_y = 0x075216;   // ROM longs by index
constexpr uint32_t mover_table = 0x075358;     // ROM, 2 longs

constexpr uint16_t record_a = 0x3CB0;
constexpr uint16_t record_b = 0x3CE0;
constexpr uint16_t first_code = 480;
constexpr uint16_t past_code = 490;
constexpr uint16_t stream_b_x = 0x1500;

// neg.l field(a1).
void negate(uint32_t a1, uint32_t field) {
    object_write32(a1, field, uint32_t(0) - object_read32(a1, field));
    charge(24); // neg.l field(a1)
}

// subq.w #1,field(a0); bpl.s: true when the timer has run out.
bool timer_out(uint32_t a0, uint32_t field) { return count_below_zero(a0, field); }

void release_a(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!timer_out(a0, timer_a)) return;
    if (!spawn(r, record_a)) return;
    uint32_t a1 = r.a[1];
    put16(a0, timer_a, 16);
    uint16_t index = uint16_t((object_read16(a0, position_index) + 4) & 0x1C);
    object_write16(a0, position_index, index);
    object_write16(a1, child_index, index);
    // move.w $32(a0),d0; addq.w #4,d0; andi.w #$1C,d0; move.w d0,$32(a0); move.w d0,$30(a1)
    charge(12 + 4 + 8 + 12 + 12);
    uint16_t i = uint16_t(index + object_read16(a0, side));
    r.d[0] = set_low_word(r.d[0], i);
    r.a[2] = start_positions;
    object_write16(a1, slot::x, data16(start_positions + sign_extend16(i)));
    object_write16(a1, slot::y, data16(start_positions + 2 + sign_extend16(i)));
    // add.w $20(a0),d0; lea positions,a2; move.w (a2,d0.w),8(a1); move.w 2(a2,d0.w),$C(a1)
    charge(12 + 12 + 22 + 22);
    put32(a1, slot::vel_x, 0x00030000);
    put32(a1, accel_x, 0x00001000);
    charge(12); // tst.w $20(a0); bne.s
    if (!bne_s(object_read16(a0, side) != 0)) {
        negate(a1, slot::vel_x);
        negate(a1, accel_x);
    }
}

void release_b(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!timer_out(a0, timer_b)) return;
    if (!spawn(r, record_b)) return;
    uint32_t a1 = r.a[1];
    put16(a0, timer_b, 21);
    put16(a1, slot::x, stream_b_x);
    object_write16(a1, slot::y, ram_read16(camera::camera_y));
    charge(24); // move.w camera_y,$C(a1)
    put32(a1, slot::vel_y, 0x00040000);
    put32(a1, accel_y, 0xFFFFF800);
    put32(a1, accel_x, 0xFFFFFC00);
    put32(a1, slot::vel_x, 0xFFFF8000);
    uint16_t alt = uint16_t(~object_read16(a0, alternation));
    object_write16(a0, alternation, alt);
    int16_t d = 16;
    charge(16); // not.w $36(a0); bne.s
    if (!bne_s(alt != 0)) {
        put32(a1, slot::vel_x, 0xFFFE0000);
        d = 112;
        charge(4); // moveq #112,d1; bra.s
        charge_bra();
    } else {
        charge(4); // moveq #16,d1
    }
    object_write16(a1, child_alternation, alt);
    charge(20); // move.w $36(a0),$32(a1)
    charge(12); // tst.w $20(a0); beq.s
    if (!beq_s(object_read16(a0, side) == 0)) {
        negate(a1, slot::vel_x);
        negate(a1, accel_x);
        d = int16_t(-d);
        charge(4); // neg.w d1
    }
    r.d[1] = set_low_word(r.d[1], uint16_t(d));
    object_write16(a1, slot::x, uint16_t(object_read16(a1, slot::x) + d));
    charge(16); // add.w d1,8(a1)
}

// move.l field(a0),d0; add.l d0,field(a0).
void accelerate(uint32_t a0, uint32_t velocity, uint32_t acceleration) {
    object_write32(a0, velocity, object_read32(a0, velocity) + object_read32(a0, acceleration));
    charge(16 + 24); // move.l field(a0),d0; add.l d0,field(a0)
}

// addq.w #1,$26(a0); cmpi.w #490,$26(a0); blt.s; move.w #480,$26(a0); then clear_draw_key.
void cycle_code_and_key(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t code = add16(a0, slot::sprite_code, 1);
    charge(16); // cmpi.w #490,$26(a0)
    if (!blt_s(rt::lt_w(code, past_code))) put16(a0, slot::sprite_code, first_code);
    key_clear(r, a0);
    done();
}

// 0x075384: object_075360_setup_075384.
void mover_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t i = sign_extend16(object_read16(a0, child_index));
    r.d[0] = set_low_word(r.d[0], uint16_t(i));
    charge(12); // move.w $30(a0),d0
    object_write32(a0, slot::vel_y, data32(start_vel_y + i));
    charge(8 + 30); // lea start_vel_y(pc),a1; move.l 0(a1,d0.w),$2C(a0)
    object_write32(a0, accel_y, data32(start_accel_y + i));
    charge(8 + 30); // lea start_accel_y(pc),a1; move.l 0(a1,d0.w),$4C(a0)
    set_state(a0, 4);
    done();
}

// 0x0753A4: object_075360_move_0753A4.
void mover_move(M68kRegs& r) {
    accelerate(r.a[0], slot::vel_x, accel_x);
    accelerate(r.a[0], slot::vel_y, accel_y);
    done();
}

const uint32_t mover_addresses[] = {0x075384, 0x0753A4};
const M68kCallSet mover_set = {mover_addresses, 2};

} // namespace

// 0x075276: the spawner: while the objects are not frozen it releases the two movers as long
// as pull_mode is set, and frees itself once pull_mode is clear
void object_075276_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    if (!bne_s(ram_word(core::object_freeze) != 0)) {
        if (beq_s(ram_word(runner::pull_mode) == 0)) {
            free_slot(a0);
        } else {
            release_a(r);
            release_b(r);
        }
    }
    done();
}

// 0x075360: the mover from record 0x3CB0: its state routine, then its sprite code cycle and the
// draw key cleared
void object_075360_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    dispatch(r, mover_table, mover_set);
    cycle_code_and_key(r);
}

// 0x0753B6: the mover from record 0x3CE0: adds its accelerations to its velocity, then its
// sprite code cycle and the draw key cleared
void object_0753B6_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    accelerate(a0, slot::vel_y, accel_y);
    accelerate(a0, slot::vel_x, accel_x);
    cycle_code_and_key(r);
}

M68K_ROUTINE(0x075276, object_075276_update);
M68K_ROUTINE(0x075360, object_075360_update);
M68K_ROUTINE(0x0753B6, object_0753B6_update);
M68K_ROUTINE(0x075384, mover_setup);
M68K_ROUTINE(0x0753A4, mover_move);
