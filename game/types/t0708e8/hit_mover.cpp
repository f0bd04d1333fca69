// The hit-driven mover with its tally. Spawned in its first state it waits for a hit, falls at
// 3 pixels a call and, hit by hit class 10, is thrown back and slows to a stop under a constant
// acceleration, rests 33 calls and frees itself. Spawned in its third state it rises at 2
// pixels a call; a hit sends it at (3, 3) until x 617, where it turns back along y; the next hit
// adds one to the tally object's counter byte and it frees itself once its y is below 520. Its
// first hit in either course moves it to pool 0x70. Every call ends with the sprite code of its
// state's frame list and the draw key from y.
#include "game/routine.h"
#include "game/types/t01b998/t01b998.h"
#include "game/types/t0708e8/launch_demo_local.h"

using namespace rt;
using namespace launch_demo;

namespace {

constexpr uint32_t state_table = 0x072E0A; // ROM, 9 longs by the state word
constexpr uint32_t frame_table = 0x072F78; // ROM longs by the state word: 4-word frame lists
constexpr uint32_t anim_offset = 0x30;     // word: 0, 2, 4 or 6
constexpr uint32_t anim_delay = 0x32;      // word
constexpr uint32_t rest_countdown = 0x34;  // word
constexpr uint32_t throw_accel = 0x44;     // long
constexpr uint32_t tally_counter = 0x25;   // byte of the tally object
constexpr uint8_t throwing_class = 10;
constexpr uint8_t moved_pool = 0x70;
constexpr int16_t turn_line = 617, leave_line = 520;

// addq.w #2,$30(a0); andi.w #6,$30(a0).
void animation_step(uint32_t a0) {
    object_write16(a0, anim_offset, uint16_t((object_read16(a0, anim_offset) + 2) & 6));
    charge(16 + 20); // addq.w #2,$30(a0); andi.w #6,$30(a0)
}

// tst.l $18(a0); beq.s: true when a hit was recorded.
bool was_hit(uint32_t a0) {
    charge(16); // tst.l $18(a0)
    return !beq_s(object_read32(a0, slot::hit_partner) == 0);
}

// moveq #$70,d0; jsr move_object_to_pool.
void move_to_hit_pool(M68kRegs& r) {
    r.d[0] = moved_pool;
    charge(4); // moveq #$70,d0
    charge_jsr_abs_l();
    move_object_to_pool(r.d[0], r.a[0], r.a[1]);
}

// neg.l $2C(a0).
void reverse_y(uint32_t a0) {
    object_write32(a0, slot::vel_y, uint32_t(-object_read32(a0, slot::vel_y)));
    charge(24); // neg.l $2C(a0)
}

// 0x072E44: the first hit starts the fall.
void wait_for_hit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!was_hit(a0)) return done();
    set_state(a0, 4);
    put32(a0, slot::vel_y, 0x00030000);
    move_to_hit_pool(r);
    done();
}

// 0x072E66: the fall; a hit by hit class 10 throws it back.
void fall(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    animation_step(a0);
    if (!was_hit(a0)) return done();
    uint32_t a1 = get32(a0, slot::hit_partner);
    charge(16); // cmpi.b #10,6(a1)
    if (bne_s(object_read8(a1, slot::hit_class) != throwing_class)) return done();
    put32(a0, slot::hit_partner, 0);
    set_state(a0, 24);
    clear_bits(a0, slot::flags, 0x20);
    reverse_y(a0);
    put16(a0, anim_offset, 0);
    put32(a0, throw_accel, 0x00004000);
    done();
}

// 0x072EA2: the rise starts.
void start_rise(M68kRegs& r) {
    put32(r.a[0], slot::vel_y, 0xFFFE0000);
    set_state(r.a[0], 12);
    done();
}

// 0x072EB2: the rise, animated and tested for a hit every fourth call.
void rise(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t delay = add16(a0, anim_delay, -1);
    if (bpl_s(rt::tst_w(delay))) return done(); // bpl.s
    put16(a0, anim_delay, 3);
    animation_step(a0);
    if (!was_hit(a0)) return done();
    set_state(a0, 16);
    put32(a0, slot::vel_x, 0x00030000);
    put32(a0, slot::vel_y, 0x00030000);
    move_to_hit_pool(r);
    done();
}

// 0x072EEC: the diagonal run to x 617, where it turns back along y. The long written to `link`
// is the dispatch register: the state word in its low word, 0 in its high word.
void run_to_turn(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    animation_step(a0);
    charge(12 + 8); // move.w 8(a0),d0; cmpi.w #617,d0
    if (blt_s(rt::lt_w(object_read16(a0, slot::x), turn_line))) return done();
    object_write32(a0, slot::link, r.d[0] & 0xFFFF);
    charge(16); // move.l d0,$40(a0)
    set_bits(a0, slot::sprite_attr, 0x40);
    set_state(a0, 20);
    put32(a0, slot::vel_x, 0);
    reverse_y(a0);
    done();
}

// 0x072F18: the next hit counts into the tally.
void count_hit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    animation_step(a0);
    if (!was_hit(a0)) return done();
    uint32_t a1 = ram_object(structure::tally_object);
    object_write8(a1, tally_counter, uint8_t(object_read8(a1, tally_counter) + 1));
    charge(16); // addq.b #1,$25(a1)
    set_state(a0, 32);
    done();
}

// 0x072F3A: the thrown mover slows until its y velocity is exactly 0.
void slow_down(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t v = object_read32(a0, slot::vel_y) + object_read32(a0, throw_accel);
    object_write32(a0, slot::vel_y, v);
    charge(16 + 24); // move.l $44(a0),d0; add.l d0,$2C(a0)
    if (bne_s(v != 0)) return done();
    set_state(a0, 28);
    set_bits(a0, slot::spawn_param, 0x20);
    put16(a0, rest_countdown, 32);
    done();
}

// 0x072F58: 33 calls of rest, then the slot freed.
void rest(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t left = add16(a0, rest_countdown, -1);
    if (bpl_s(rt::tst_w(left))) return done(); // bpl.s
    free_slot(a0);
    done();
}

// 0x072F62: the run up and away until y is below 520.
void leave(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    animation_step(a0);
    charge(12 + 8); // move.w $C(a0),d0; cmpi.w #520,d0
    if (bge_s(rt::ge_w(object_read16(a0, slot::y), leave_line))) return done();
    free_slot(a0);
    done();
}

const uint32_t state_addresses[] = {0x072E44, 0x072E66, 0x072EA2, 0x072EB2, 0x072EEC,
                                    0x072F18, 0x072F3A, 0x072F58, 0x072F62};
const M68kCallSet state_set = {state_addresses, 9};

} // namespace

// 0x072E2E: the hit mover's handler: its state routine, the sprite code of its state's frame
// list, and the draw key from y
void object_072E2E_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    register_steps::dispatch_on(r, slot::state, state_table, state_set);
    uint16_t state = object_read16(a0, slot::state);
    uint32_t list = data32(frame_table + sign_extend16(state));
    charge(12 + 12 + 18); // move.w $20(a0),d0; lea frame_table,a1; movea.l 0(a1,d0.w),a1
    uint16_t offset = object_read16(a0, anim_offset);
    object_write16(a0, slot::sprite_code, data16(word_indexed(list, offset)));
    charge(12 + 14 + 12); // move.w $30(a0),d0; move.w 0(a1,d0.w),d0; move.w d0,$26(a0)
    key_from_y(r, a0);
    done();
}

M68K_ROUTINE(0x072E2E, object_072E2E_update);
M68K_ROUTINE(0x072E44, wait_for_hit);
M68K_ROUTINE(0x072E66, fall);
M68K_ROUTINE(0x072EA2, start_rise);
M68K_ROUTINE(0x072EB2, rise);
M68K_ROUTINE(0x072EEC, run_to_turn);
M68K_ROUTINE(0x072F18, count_hit);
M68K_ROUTINE(0x072F3A, slow_down);
M68K_ROUTINE(0x072F58, rest);
M68K_ROUTINE(0x072F62, leave);
