// The hand 0x04A534 that hangs from each arm of the layer enemy, and its cable segments
// (0x04A9CE). A hand swings at a fixed distance from its arm; when the swing meets the arm's
// target angle it launches on a cable of segments, stops at the flight limits with a shake,
// fires a ring of sixteen shots, flies back and swings again. Collapse or destruction bursts
// the cable segment by segment.
#include "game/objects/runners.h"
#include "game/types/t048bf0/local.h"

namespace round_boss_steps {

namespace {

constexpr uint32_t hit_point_table = 0x04A56A; // ROM bytes by difficulty
constexpr uint32_t ring_offsets = 0x04A7F8;    // ROM: x word, y word at + direction / 4
constexpr uint16_t cable_record = 0x3B90;

constexpr uint32_t angle = 0x32;       // byte
constexpr uint32_t upper = 0x33;       // byte
constexpr uint32_t lower = 0x34;       // byte
constexpr uint32_t swing_timer = 0x35; // byte
constexpr uint32_t target = 0x36;      // byte
constexpr uint32_t shot_timer = 0x37;  // byte
constexpr uint32_t flight = 0x38;      // word
constexpr uint32_t shot_direction = 0x3A; // byte
constexpr uint32_t frame = 0x3B;       // byte
constexpr uint32_t burst = 0x3C;       // byte
constexpr uint32_t segments = 0x3D;      // byte
constexpr uint32_t sound_timer = 0x3E; // byte
constexpr uint32_t newest = 0x44;      // long; then the saved x velocity
constexpr uint32_t saved_vy = 0x48;    // long
constexpr uint32_t segment_index = 0x32; // byte of a cable segment: 1 for the first
constexpr uint32_t flash = 0x4E;       // byte
constexpr uint32_t bits = 0x4F;        // byte

// The target met by the swing: the other hand's state read through the arm, the partner arm
// and its hand; unless it is launching, out or flying back, the launch (state 48).
bool meet_target(uint32_t a0, uint8_t t) {
    put8_reg(a0, target, t);
    charge(12 + 4); // move.b $32(a0),d1; cmp.b d0,d1
    if (!beq_s(t == object_read8(a0, angle))) return false;
    uint32_t other = linked(linked(linked(a0), 0x3C), 0x48);
    uint16_t s = get16(other, state_word);
    charge(8); // cmpi.w #48,d0
    if (!bcs_s(s < 48)) {
        charge(8); // cmpi.w #64,d0
        if (bcs_s(s < 64)) return false;
    }
    set_state(a0, 48);
    return true;
}

// The flight sound every 17 frames, the first at once.
void flight_sound(uint32_t a0) {
    if (count_wrapped8(a0, sound_timer)) {
        put8(a0, sound_timer, 16);
        sound(0x66);
    }
}

} // namespace

// The hand at the distance of speed code 0xA4 from its arm, in the direction of its angle.
void large_enemy_04A534_place_on_arm(uint32_t a0) {
    Velocity v = velocity(loaded(get8(a0, angle)), 0xA4, false);
    uint32_t arm = linked(a0);
    // swap d1; add.w 8(a1),d1; move.w d1,8(a0); swap d2; add.w $C(a1),d2; move.w d2,$C(a0)
    charge(4 + 12 + 12 + 4 + 12 + 12);
    object_write16(a0, slot::x, uint16_t(object_read16(arm, slot::x) + (v.x >> 16)));
    object_write16(a0, slot::y, uint16_t(object_read16(arm, slot::y) + (v.y >> 16)));
    cycle_charge_return();
}

// The frame 0-7 up while swinging down (bit 1), down otherwise; the second sprite set while
// stopped at a flight limit (bit 2).
void large_enemy_04A534_animate(uint32_t a0) {
    if (!beq_s(test_bits(a0, bits, 0x02))) {
        uint8_t f = add8(a0, frame, 1);
        charge(16); // cmpi.b #8,$3B(a0)
        if (!bne_s(f != 8)) { // bne.s to the join
            put8(a0, frame, 0);
            charge_bra(); // bra.s past the frame down
        }
    } else {
        uint8_t f = object_read8(a0, frame);
        object_write8(a0, frame, uint8_t(f - 1));
        charge(16); // subq.b #1,$3B(a0)
        if (!bcc_s(rt::hs_b(f, 1))) put8(a0, frame, 7); // bcc.s: 0 before
    }
    uint16_t base = 0x1050;
    charge(8); // move.w #$1050,d0
    if (!beq_s(test_bits(a0, bits, 0x04))) {
        base = 0x1058;
        charge(4); // addq.w #8,d0
    }
    charge(4 + 12 + 4); // moveq #0,d1; move.b $3B(a0),d1; add.w d1,d0
    put16_reg(a0, slot::sprite_code, uint16_t(base + object_read8(a0, frame)));
    cycle_charge_return();
}

// 0: sprite, angle 0x80, hit points; the second arm's hand swings over 0x78-0x98 starting
// upwards, the first's over 0x68-0x88 starting downwards.
void large_enemy_04A534_setup(uint32_t a0) {
    put16(a0, slot::sprite_code, 0x1050);
    put8(a0, angle, 0x80);
    initial_hit_points(a0, hit_point_table);
    if (!beq_s(test_bits(a0, bits, 0x01))) {
        put8(a0, upper, 0x98);
        put8(a0, lower, 0x78);
        set_state(a0, 16);
    } else {
        set_bits(a0, bits, 0x02);
        put8(a0, upper, 0x88);
        put8(a0, lower, 0x68);
        set_state(a0, 32);
    }
    cycle_charge_return();
}

// 4-16: the angle up every second frame; the launch at the target, the turn at the upper end.
void large_enemy_04A534_swing_up(uint32_t a0) {
    if (!count_wrapped8(a0, swing_timer)) {
        cycle_charge_return();
        return;
    }
    put8(a0, swing_timer, 1);
    uint8_t a = add8(a0, angle, 1);
    uint8_t t = get8(a0, target);
    if (!beq_s(t == 0)) {
        uint8_t up = get8(a0, upper), low = get8(a0, lower);
        if (!beq_s(test_bits(a0, bits, 0x01))) {
            charge(8); // cmpi.b #$80,d0
            if (!bcc_s(t >= 0x80)) {
                t = 0x80;
                charge(8); // move.b #$80,d0
            }
            charge(4); // cmp.b d1,d0
            if (!bcs_s(t < up)) {
                t = up;
                charge(4); // move.b d1,d0
            }
            charge_bra();
        } else {
            charge(8); // cmpi.b #$80,d0
            if (!bcs_s(t < 0x80)) {
                t = 0x80;
                charge(8); // move.b #$80,d0
            }
            charge(4); // cmp.b d2,d0
            if (!bcc_s(t >= low)) {
                t = low;
                charge(4); // move.b d2,d0
            }
        }
        if (meet_target(a0, t)) {
            cycle_charge_return();
            return;
        }
    }
    uint8_t up = get8(a0, upper);
    charge(4); // cmp.b d1,d0
    if (!bcs_s(a < up)) {
        set_bits(a0, bits, 0x02);
        put8_reg(a0, angle, up);
        set_state(a0, 32);
        cycle_charge_return();
        return;
    }
    call(large_enemy_04A534_place_on_arm, a0);
    call(large_enemy_04A534_animate, a0);
    cycle_charge_return();
}

// 20-32: the mirror: the angle down; the target clamped only on the 0x80 side; the turn below
// the lower end.
void large_enemy_04A534_swing_down(uint32_t a0) {
    if (!count_wrapped8(a0, swing_timer)) {
        cycle_charge_return();
        return;
    }
    put8(a0, swing_timer, 1);
    uint8_t a = add8(a0, angle, -1);
    uint8_t t = get8(a0, target);
    if (!beq_s(t == 0)) {
        if (!beq_s(test_bits(a0, bits, 0x01))) {
            charge(8); // cmpi.b #$80,d0
            if (!bcc_s(t >= 0x80)) {
                t = 0x80;
                charge(8); // move.b #$80,d0
            }
            charge_bra();
        } else {
            charge(8); // cmpi.b #$80,d0
            if (!bcs_s(t < 0x80)) {
                t = 0x80;
                charge(8); // move.b #$80,d0
            }
        }
        if (meet_target(a0, t)) {
            cycle_charge_return();
            return;
        }
    }
    uint8_t low = get8(a0, lower);
    charge(4); // cmp.b d2,d0
    if (!bcc_s(a >= low)) {
        clear_bits(a0, bits, 0x02);
        put8_reg(a0, angle, low);
        set_state(a0, 16);
        cycle_charge_return();
        return;
    }
    call(large_enemy_04A534_place_on_arm, a0);
    call(large_enemy_04A534_animate, a0);
    cycle_charge_return();
}

// 48: the first cable segment and the launch along the target; state 52. The spawn is not
// tested: a missing segment is slot 0, which reads ROM and takes no writes.
void large_enemy_04A534_launch(uint32_t a0) {
    uint32_t p = spawn_untested(a0, cable_record);
    put16(p, slot::sprite_code, 0x1066);
    put8(p, segment_index, 1);
    put_address(p, slot::link, a0);
    put_address(a0, newest, p);
    put8(a0, segments, 1);
    charge(12); // move.b $36(a0),d0
    set_velocity(a0, loaded(object_read8(a0, target)), 0x6A, true);
    put8(a0, target, 0);
    put16(a0, flight, 0);
    put8(a0, sound_timer, 0);
    set_state(a0, 52);
    call(large_enemy_04A534_animate, a0);
    cycle_charge_return();
}
void large_enemy_04A534_throw_entry_b(uint32_t a0) { enter(large_enemy_04A534_launch, a0); }
void large_enemy_04A534_throw_entry_a(uint32_t a0) { enter(large_enemy_04A534_throw_entry_b, a0); }

// 52: the flight out with its cable, to the first flight limit, where it stops with a shake.
void large_enemy_04A534_fly_out(uint32_t a0) {
    flight_sound(a0);
    uint32_t n = linked(a0, newest);
    uint16_t ny = uint16_t(get16(n, slot::y) - 14);
    charge(8 + 12); // subi.w #14,d0; cmp.w $C(a0),d0
    uint16_t hy = object_read16(a0, slot::y);
    if (bcc_s(ny >= hy)) {
        // Not tested either: a missing segment is slot 0, as at the launch.
        uint32_t q = spawn_offset_untested<OffsetLoad::zero_x_register_y>(
            a0, cable_record, 0, uint16_t(ny - hy));
        uint8_t count = add8(a0, segments, 1);
        put8_reg(q, segment_index, count);
        put16(q, slot::sprite_code, 0x1066);
        put_address(q, slot::link, a0);
        put_address(a0, newest, q);
    }
    uint16_t x = get16(a0, slot::x), y = get16(a0, slot::y);
    // The limits lie in their order, the last one's clamp directly before the stop; the bls.s
    // of the last one lands past the stop, on the flight count before the animation.
    charge(8); // cmpi.w #$958,d1
    if (!bcc_s(y >= 0x958)) {
        put16(a0, slot::y, 0x958);
        charge_bra(); // bra.s to the stop
    } else if (charge(8), !bcc_s(x >= 0x18A0)) { // cmpi.w #$18A0,d0
        put16(a0, slot::x, 0x18A0);
        charge_bra(); // bra.s to the stop
    } else if (charge(8), !bls_s(x <= 0x195F)) { // cmpi.w #$195F,d0
        put16(a0, slot::x, 0x1960);
    } else {
        add16(a0, flight, 1);
        call(large_enemy_04A534_animate, a0);
        return cycle_charge_return();
    }
    put32_reg(a0, newest, get32(a0, slot::vel_x));
    put32_reg(a0, saved_vy, get32(a0, slot::vel_y));
    stop(a0);
    shake();
    set_bits(a0, bits, 0x04);
    put8(a0, shot_timer, 16);
    put8(a0, shot_direction, 0x80);
    set_state(a0, 56);
    charge_bra(); // bra.s past the flight count to the animation
    call(large_enemy_04A534_animate, a0);
    cycle_charge_return();
}

// 56: sixteen shots, the first after 17 frames, then every 5; then the flight back with the
// reversed velocity.
void large_enemy_04A534_shot_ring(uint32_t a0) {
    if (count_wrapped8(a0, shot_timer)) {
        uint8_t d = get8(a0, shot_direction);
        charge(4 + 4 + 10); // moveq #0,d1; move.b d0,d1; lsr.w #2,d1
        charge(8 + 14 + 14); // lea ring_offsets(pc),a1; move.w (a1,d1.w),d2; move.w 2(a1,d1.w),d3
        uint32_t entry = ring_offsets + (d >> 2);
        uint32_t p = spawn_offset<OffsetLoad::in_d2_d3>(a0, 0x3BA0, data16(entry),
                                                                data16(entry + 2));
        if (p != 0) {
            set_velocity(p, in_register(d), 0x70, true);
            put16(p, slot::sprite_code, 0x10C0);
        }
        put8(a0, shot_timer, 4);
        uint8_t next = add8(a0, shot_direction, 0x10);
        charge(16); // cmpi.b #$80,$3A(a0)
        if (beq_s(next == 0x80)) {
            charge(16 + 6 + 16); // move.l $44(a0),d0; neg.l d0; move.l d0,$28(a0)
            charge(16 + 6 + 16); // move.l $48(a0),d1; neg.l d1; move.l d1,$2C(a0)
            object_write32(a0, slot::vel_x, uint32_t(-int32_t(object_read32(a0, newest))));
            object_write32(a0, slot::vel_y, uint32_t(-int32_t(object_read32(a0, saved_vy))));
            clear_bits(a0, bits, 0x04);
            clear_bits(linked(a0), bits, 0x08);
            put8(a0, sound_timer, 0);
            set_state(a0, 60);
        }
    }
    call(large_enemy_04A534_animate, a0);
    cycle_charge_return();
}

// 60: back for one frame more than the counted flight out; then the swing in its direction.
void large_enemy_04A534_fly_back(uint32_t a0) {
    flight_sound(a0);
    if (count_wrapped(a0, flight)) {
        stop(a0);
        if (!beq_s(test_bits(a0, bits, 0x02))) {
            set_state(a0, 32);
            charge_bra();
        } else {
            set_state(a0, 16);
        }
    }
    call(large_enemy_04A534_animate, a0);
    cycle_charge_return();
}

// 80 (set by the arm): the cable bursts from the launch end; state 84.
void large_enemy_04A534_collapse(uint32_t a0) {
    set_bits(a0, bits, 0x80);
    put8(a0, burst, 1);
    stop(a0);
    put16(a0, flight, 8);
    set_state(a0, 84);
    cycle_charge_return();
}
void large_enemy_04A534_rest_entry_c(uint32_t a0) { enter(large_enemy_04A534_collapse, a0); }
void large_enemy_04A534_rest_entry_b(uint32_t a0) { enter(large_enemy_04A534_rest_entry_c, a0); }
void large_enemy_04A534_rest_entry_a(uint32_t a0) { enter(large_enemy_04A534_rest_entry_b, a0); }

// 84: the next segment bursts every 9 frames; after the last the hand bursts; state 88.
void large_enemy_04A534_burst_cable(uint32_t a0) {
    if (count_wrapped(a0, flight)) {
        put16(a0, flight, 8);
        uint8_t b = add8(a0, burst, 1);
        charge(12 + 12); // move.b $3D(a0),d1; cmp.b $3C(a0),d1
        if (bcs_s(object_read8(a0, segments) < b)) {
            clear_bits(linked(a0), bits, 0x08);
            spawn_untested(a0, 0x2740);
            put16(a0, flight, 16);
            set_state(a0, 88);
        }
    }
    cycle_charge_return();
}

// 96 (set by the hit step): the cable bursts from the hand end; state 100.
void large_enemy_04A534_destroyed(uint32_t a0) {
    set_bits(a0, bits, 0x80);
    put8_reg(a0, burst, get8(a0, segments));
    spawn_untested(a0, 0x2740);
    stop(a0);
    put16(a0, flight, 8);
    set_state(a0, 100);
    cycle_charge_return();
}

// 100: invisible; one segment every 9 frames back toward the arm, then the slot is freed.
void large_enemy_04A534_fade_cable(uint32_t a0) {
    if (count_wrapped(a0, flight)) {
        put16(a0, slot::sprite_code, 0);
        put16(a0, flight, 8);
        uint8_t b = object_read8(a0, burst);
        object_write8(a0, burst, uint8_t(b - 1));
        charge(16); // subq.b #1,$3C(a0)
        if (beq_s(b == 1)) {
            clear_bits(linked(a0), bits, 0x08);
            put16(a0, flight, 16);
            free_slot(a0);
        }
    }
    cycle_charge_return();
}

} // namespace round_boss_steps

using namespace round_boss_steps;

M68K_ROUTINE(0x04A534, large_enemy_04A534_update);
M68K_ROUTINE(0x04A9CE, object_04A9CE_update);

namespace {
// 88: the last countdown, then the slot is freed.
void last_countdown(uint32_t a0) {
    if (count_wrapped(a0, flight)) free_slot(a0);
    cycle_charge_return();
}
} // namespace

// 0x04A534: the hand's handler: its state routine, the draw key from y and the flash; while the
// body fights (state 32 or more) a hit costs the hand hit points
void large_enemy_04A534_update(uint32_t a0) {
    // States 104 and 108 would rerun the handler with the state unchanged, without end: they
    // run nothing.
    static const StateCase cases[] = {
        {0, large_enemy_04A534_setup},           {4, large_enemy_04A534_swing_up},
        {8, large_enemy_04A534_swing_up},        {12, large_enemy_04A534_swing_up},
        {16, large_enemy_04A534_swing_up},       {20, large_enemy_04A534_swing_down},
        {24, large_enemy_04A534_swing_down},     {28, large_enemy_04A534_swing_down},
        {32, large_enemy_04A534_swing_down},     {36, large_enemy_04A534_launch},
        {40, large_enemy_04A534_throw_entry_a},  {44, large_enemy_04A534_throw_entry_b},
        {48, large_enemy_04A534_launch},         {52, large_enemy_04A534_fly_out},
        {56, large_enemy_04A534_shot_ring},      {60, large_enemy_04A534_fly_back},
        {64, large_enemy_04A534_rest_entry_a},   {68, large_enemy_04A534_rest_entry_a},
        {72, large_enemy_04A534_rest_entry_b},   {76, large_enemy_04A534_rest_entry_c},
        {80, large_enemy_04A534_collapse},       {84, large_enemy_04A534_burst_cable},
        {88, last_countdown},                    {92, large_enemy_04A534_destroyed},
        {96, large_enemy_04A534_destroyed},      {100, large_enemy_04A534_fade_cable},
    };
    run_state(a0, cases);
    key_from_y(a0);
    if (flash_step(a0, flash, 0x07)) {
        cycle_charge_return();
        return;
    }
    put8(a0, slot::sprite_attr, 0x14);
    charge(12); // tst.w $18(a0)
    if (!bne_s(object_read16(a0, slot::hit_partner) != 0)) {
        cycle_charge_return();
        return;
    }
    uint32_t body = linked(linked(a0));
    charge(12 + 8); // move.w $30(a1),d0; cmpi.w #32,d0
    if (!bcc_s(object_read16(body, state_word) >= 32)) {
        cycle_charge_return();
        return;
    }
    uint32_t p = hitter(a0);
    if (p == 0) {
        cycle_charge_return();
        return;
    }
    round_boss_steps::sound(0x5F);
    put8(a0, flash, 0x10);
    pay(a0);
    uint8_t damage = get8(p, slot::hit_points);
    uint8_t before = object_read8(a0, slot::hit_points);
    add8_reg(a0, slot::hit_points, uint8_t(-damage)); // sub.b d0,$11(a0)
    if (!bhi_s(before > damage)) {
        round_boss_steps::set_bits(linked(a0), bits, 0x10);
        round_boss_steps::set_state(a0, 96);
    }
    cycle_charge_return();
}

// 0x04A9CE: a cable segment: takes the draw key from y on its first run; then it bursts
// (record 0x3AB0) when the bursting hand's count reaches its index, or is dropped once the
// hand is not above it
void object_04A9CE_update(uint32_t a0) {
    if (!bne_s(round_boss_steps::set_bits(a0, bits, 0x01))) {
        key_from_y(a0);
        cycle_charge_return();
        return;
    }
    uint32_t hand = linked(a0);
    if (!beq_s(test_bits(hand, bits, 0x80))) {
        uint8_t i = get8(a0, segment_index);
        charge(12); // cmp.b $3C(a1),d0
        if (beq_s(i == object_read8(hand, burst))) {
            spawn_untested(a0, 0x3AB0);
            free_slot(a0);
        }
    } else {
        charge(12 + 12); // move.w $C(a1),d0; cmp.w $C(a0),d0
        if (!bcs_s(object_read16(hand, slot::y) < object_read16(a0, slot::y))) {
            add8(hand, segments, -1);
            free_slot(a0);
        }
    }
    cycle_charge_return();
}
