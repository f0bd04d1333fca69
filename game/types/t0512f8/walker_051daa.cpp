// The walkers 0x051DAA: four groups on a horizontal track around x 2560 that stand, look one
// step ahead in the collision grid every 16 calls and walk 32 pixels when the way is free and
// no player is near; they take hits only while standing inside the window, mark their group's
// kill byte when destroyed and come back at the start of the track while the group has
// re-entries left.
#include "game/routine.h"
#include "game/objects/runners.h"
#include "game/types/t0512f8/local.h"
#include "game/types/t0512f8/t0512f8.h"

using namespace rt;
using namespace t0512f8_steps;

namespace {

constexpr uint32_t state_table = 0x051DBE;   // ROM longs by state
constexpr uint32_t palette_blocks = 0x051DFE; // ROM, eight words per group
constexpr uint32_t start_points = 0x03;      // byte
constexpr uint32_t look_timer = 0x30;        // word
constexpr uint8_t step_toggle = 0x01;        // bit of spawn_param

struct Facing {
    int16_t step;
    uint16_t stand_code, hit_code, window_first, window_end;
    uint32_t walk_list;
    uint16_t edge;
    uint16_t reentry_x;
};
constexpr Facing right = {32, 1832, 1833, 2432, 2688, 0x052058, 2672, 2320};
constexpr Facing left = {-32, 1824, 1825, 2448, 2704, 0x052240, 2448, 2768};

// The group index k of the state's high nibble, from the state in d0 into d1.
uint32_t group_index(uint16_t state) {
    // moveq #0,d1; move.b d0,d1; andi.b #$F0,d1; subi.b #$20,d1; lsr.b #4,d1
    charge(4 + 4 + 8 + 8 + 14);
    return uint32_t(((state & 0xF0) - 0x20) >> 4) & 0xFF;
}

// object_051DAA_setup_group_20 / _30 / _40 / _50.
template <uint8_t Probe, uint16_t Stand> void setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put8(a0, slot::step_xy, Probe);
    grid_add(a0);
    object_write8(a0, start_points, object_read8(a0, slot::hit_points));
    charge(20); // move.b $11(a0),3(a0)
    set_state(a0, Stand);
    done();
}

// The look-ahead proper: steps only on every second free look, with no player within 32.
// The probe's result register is d5, which a point outside the grid window leaves as the
// player search left it.
template <const Facing& F> void look_ahead(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    register_steps::find_nearest(r);
    charge(8); // cmpi.w #32,d1
    if (bcs_s(rt::lo_w(r.d[1], 32))) return;
    uint16_t px = uint16_t(object_read16(a0, slot::x) + F.step);
    uint16_t py = object_read16(a0, slot::y);
    r.d[0] = set_low_word(r.d[0], px);
    r.d[1] = set_low_word(r.d[1], py);
    charge(12 + 8 + 12); // move.w 8(a0),d0; addi.w #step,d0; move.w $C(a0),d1
    charge_jsr_abs_l();
    grid_test_at_object(px, py, a0, r.d[5]);
    charge(4); // tst.b d5
    if (!beq_s((r.d[5] & 0xFF) == 0)) {
        charge(8); // andi.w #$300,d5
        if (!beq_s((r.d[5] & 0x0300) == 0)) return;
    }
    uint8_t p = object_read8(a0, slot::spawn_param);
    object_write8(a0, slot::spawn_param, uint8_t(p ^ step_toggle));
    charge(20); // bchg #0,$10(a0)
    if (bne_s((p & step_toggle) != 0)) return;
    add_state(a0, -4);
    grid_remove(a0);
    add16(a0, slot::x, F.step);
    grid_add(a0);
    add16(a0, slot::x, -F.step);
}

// The kill-bit step on the group's byte: the next bit above the highest set one (bit 0 when
// none is set); the kill number.
uint32_t mark_kill(uint32_t k) {
    uint32_t address = t0512f8::group_kill_bits + k;
    uint8_t bits = ram_read8(address);
    charge(12 + 14 + 4); // lea group_kill_bits,a1; move.b (a1,d1.w),d2; moveq #7,d3
    uint32_t n = 7;
    do {
        charge(6); // btst d3,d2
    } while (charge_dbne(n, btst_flag(bits & (1u << (n & 7))))); // dbne d3,loop
    uint32_t b = uint16_t(n + 1);
    charge(4); // addq.w #1,d3
    ram_write8(address, uint8_t(bits | 1u << (b & 7)));
    charge(18); // bset d3,(a1,d1.w)
    return b;
}

// object_051DAA_take_hit_right / _left.
template <const Facing& F> void take_hit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put16(a0, slot::sprite_code, F.stand_code);
    if (!count_wrapped(a0, slot::hit_cooldown)) return done();
    put16(a0, slot::hit_cooldown, 0);
    uint32_t h = partner(r);
    if (h == 0) return done();
    uint8_t c = get8(h, slot::hit_class);
    if (beq_s(c == 0)) return done();
    charge(8); // cmpi.b #8,d0
    if (!bcs_s(c < 8)) return done();
    uint16_t x = get16(a0, slot::x);
    charge(8); // cmpi.w #first,d0
    if (bcs_s(x < F.window_first)) return done(); // bcs.s
    charge(8); // cmpi.w #end,d0
    if (bcc_s(x >= F.window_end)) return done(); // bcc.s
    sound(r, 0x30);
    put16(a0, slot::hit_cooldown, 3);
    put16(a0, slot::sprite_code, F.hit_code);
    pay(r);
    if (!take_damage(a0, h)) return done();
    uint16_t s = uint16_t((get16(a0, slot::state) & 0xFFF0) | 8);
    object_write16(a0, slot::state, s);
    charge(8 + 8 + 12); // andi.w #$FFF0,d0; ori.w #8,d0; move.w d0,$20(a0)
    grid_remove(a0);
    uint32_t b = mark_kill(group_index(s));
    uint16_t w = data16(palette_blocks + (s & 0xF0) + 2 * (7 - (b & 7)));
    // andi.w #$F0,d0; andi.w #7,d3; moveq #7,d1; sub.w d3,d1; add.w d1,d1; add.w d1,d0;
    // lea palette_blocks,a1; move.w (a1,d0.w),d0
    charge(8 + 8 + 4 + 4 + 4 + 4 + 12 + 14);
    palette_lo<handler_steps::GroupLoad::masked_ori>(r, uint16_t((w & 0x0FFF) | 0x8000));
    spawn_record_untested(r, 0x3DD0);
    pay_by_index<handler_steps::IndexLoad::hit_class>(r, object_read8(h, slot::hit_class) & 3);
    done();
}

// object_051DAA_stand_right / _left: the look-ahead every 16 calls, then the take-hit.
template <const Facing& F> void stand(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_wrapped(a0, look_timer)) {
        put16(a0, look_timer, 15);
        charge_bsr_w();
        look_ahead<F>(r);
        done();
    }
    charge_bsr_w();
    take_hit<F>(r);
    done();
}

// object_051DAA_walk_right / _left: the walk list once, then the step.
template <const Facing& F> void walk(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    // The list's result is left in d1's low byte (Z set when it restarted); the compare of the
    // sprite code sets Z again, so the restart is tested anew from d1 below.
    (void)animate(r, F.walk_list, 1, true);
    charge(12 + 8); // move.w $26(a0),d0; cmpi.w #hit,d0
    if (beq_s(object_read16(a0, slot::sprite_code) == F.hit_code)) {
        charge(12 + 8); // move.w 8(a0),d0; cmpi.w #edge,d0
        if (beq_s(object_read16(a0, slot::x) == F.edge))
            put8(a0, slot::sprite_attr, 0x20);
        return done();
    }
    charge(4); // tst.b d1
    if (bne_s(tst_b(r.d[1]))) return done();
    uint16_t x = get16(a0, slot::x);
    charge(8); // cmpi.w #limit,d0
    if constexpr (F.step > 0) {
        if (!bcs_s(x < 2672)) put16(a0, slot::x, 2352);
    } else {
        if (!bcc_s(x >= 2480)) put16(a0, slot::x, 2768);
    }
    add16(a0, slot::x, F.step);
    add_state(a0, 4);
    put16(a0, look_timer, 15);
    put16(a0, slot::hit_cooldown, 0);
    put8(a0, slot::sprite_attr, 0x00);
    uint16_t off = uint16_t(get16(a0, slot::x) - 2560);
    charge(8); // subi.w #2560,d0
    off = field_steps::magnitude(off);
    charge(8); // cmpi.w #128,d0
    if (!bcs_s(off < 128)) put8(a0, slot::sprite_attr, 0x20); // bcs.s
    done();
}

// object_051DAA_reenter_right / _left: after the cooldown, at the member's phase, back at the
// start of the track with its start hit points, or gone when the group has no re-entry left.
template <const Facing& F> void reenter(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, slot::hit_cooldown)) return done();
    put16(a0, slot::hit_cooldown, 0);
    put16(a0, slot::sprite_code, 0);
    put16(a0, slot::flash_code, 0);
    put16(a0, slot::anim_timer, 0); // clr.w $4E(a0): timer and index
    uint16_t phase = uint16_t((object_read16(a0, slot::x) - 128) & 0xF0);
    // move.w 8(a0),d0; subi.w #128,d0; andi.w #$F0,d0; move.w vblank_count,d1; andi.w #$F0,d1;
    // cmp.w d1,d0
    charge(12 + 8 + 8 + 16 + 8 + 4);
    if (bne_s(phase != (ram_read16(core::vblank_count) & 0xF0))) return done();
    uint32_t counter = t0512f8::group_reentry_counts + group_index(get16(a0, slot::state));
    uint8_t left = ram_read8(counter);
    charge(12 + 14); // lea group_reentry_counts,a1; move.b (a1,d1.w),d2
    if (beq_s(left == 0)) {
        key_max(r, a0);
        free_slot(a0);
        return done();
    }
    ram_write8(counter, uint8_t(left - 1));
    charge(18); // subq.b #1,(a1,d1.w)
    put16(a0, slot::x, F.reentry_x);
    put8(a0, slot::sprite_attr, 0x20);
    object_write8(a0, slot::hit_points, object_read8(a0, start_points));
    charge(20); // move.b 3(a0),$11(a0)
    put16(a0, look_timer, 0);
    add_state(a0, -4);
    done();
}

const uint32_t state_addresses[] = {0x004BFC, 0x051E60, 0x051EDE, 0x051F66, 0x051F7E, 0x051FA0,
                                    0x051FC2, 0x051FE4, 0x052068, 0x0521C2, 0x052250, 0x0523D4};
const M68kCallSet state_set = {state_addresses, 12};

} // namespace

// 0x051DAA: the state routine, then the draw key from y, also after a free.
void object_051DAA_update(uint32_t a0) {
    run_state_then_key(a0, state_table, state_set);
}

M68K_ROUTINE(0x051DAA, object_051DAA_update);
M68K_ROUTINE(0x051E60, reenter<right>);
M68K_ROUTINE(0x051EDE, reenter<left>);
M68K_ROUTINE(0x051F66, (setup<0x20, 0x24>));
M68K_ROUTINE(0x051F7E, (setup<0xE0, 0x34>));
M68K_ROUTINE(0x051FA0, (setup<0x20, 0x44>));
M68K_ROUTINE(0x051FC2, (setup<0xE0, 0x54>));
M68K_ROUTINE(0x051FE4, walk<right>);
M68K_ROUTINE(0x052068, stand<right>);
M68K_ROUTINE(0x0521C2, walk<left>);
M68K_ROUTINE(0x052250, stand<left>);
