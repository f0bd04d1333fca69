// The multi-part enemy's handler: the state switch, then the trail record, the draw key and
// the hit flash and hit check in every call; its set-up with the five parts.
#include <initializer_list>
#include <utility>

#include "game/text/text.h"
#include "game/types/t0207ea/multipart_local.h"

using namespace rt;
using namespace multipart_body;
using namespace multipart;

namespace {

constexpr uint32_t hit_point_table = 0x020824; // ROM bytes by difficulty_offset
constexpr uint16_t first_part_record = 0x26D0;
constexpr rt::Imm16 part_record = 0x3990;

void run_state(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    int16_t s = int16_t(object_read16(a0, body_state));
    r.d[0] = set_low_word(r.d[0], uint16_t(s));
    charge(12 + 8); // move.w $30(a0),d0; cmpi.w #124,d0
    // A state between the table's entries (no multiple of 4) runs nothing: the port's own
    // guard `(s & 3) != 0`; the board's program tests only the bound (bhi.s).
    if (bhi_s(uint16_t(s) > 124) || (s & 3) != 0) return; // bhi.s
    charge(14); // move.w table(pc,d0.w),d0
    rt::charge_jsr_pc_index(); // jsr table(pc,d0.w)
    switch (s) {
    case 0: multipart_enemy_init(r); break;
    case 4: multipart_enemy_wait_for_start(r); break;
    case 8: case 12: case 16: multipart_enemy_walk_cycle(r, left_run_table); break;
    case 20: multipart_enemy_walk_cycle(r, right_run_table); break;
    case 24: multipart_enemy_follow_path(r); break;
    case 28: case 32: multipart_enemy_wait_for_child(r); break;
    case 36: multipart_enemy_walk_loop(r, left_run_table); break;
    case 40: multipart_enemy_walk_loop(r, right_run_table); break;
    case 44: case 48: multipart_enemy_contact_animation(r); break;
    case 52: multipart_enemy_start_drops(r); break;
    case 56: multipart_enemy_drop_sequence_a(r); break;
    case 60: multipart_enemy_drop_sequence_b(r); break;
    case 64: multipart_enemy_choose_attack(r); break;
    case 68: case 72: case 76: case 80: multipart_enemy_enter_last_phase(r); break;
    case 84: multipart_enemy_spin_up(r); break;
    case 88: multipart_enemy_rise(r); break;
    case 92: multipart_enemy_aim_swoop(r); break;
    case 96: multipart_enemy_swoop(r); break;
    case 100: multipart_enemy_after_swoop(r); break;
    case 104: case 108: case 112: multipart_enemy_wreck_drop(r); break;
    case 116: multipart_enemy_wreck_wait(r); break;
    case 120: multipart_enemy_wreck_frames(r); break;
    default: do_nothing(); break; // 124
    }
}

void hit_check(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint8_t flash = object_read8(a0, flash_count);
    charge(12); // tst.b $40(a0)
    if (!beq_s(flash == 0)) { // beq.s
        object_write8(a0, flash_count, uint8_t(flash - 1));
        object_write8(a0, slot::sprite_attr, object_read8(a0, slot::sprite_attr) ^ 0x08);
        charge(16 + 20); // subq.b #1,$40(a0); eori.b #8,$14(a0)
        return;
    }
    put8(a0, slot::sprite_attr, 0x8D);
    const Flags linked = rt::tst_w(object_read16(a0, slot::hit_partner));
    charge(12); // tst.w $18(a0)
    if (beq_s(linked)) return; // beq.s
    r.a[1] = object_read32(a0, slot::hit_partner);
    uint8_t c = object_read8(r.a[1], slot::hit_class);
    r.d[0] = set_low_byte(r.d[0], c);
    charge(16 + 12); // movea.l $18(a0),a1; move.b 6(a1),d0
    if (beq_s(c == 0)) return; // beq.s
    charge(8); // cmpi.b #8,d0
    if (bcc_s(c >= 8)) return; // bcc.s
    t0207ea_steps::sound(r, 0x5B);
    put8(a0, flash_count, 0x20);
    call_steps::pay(a0);
    uint32_t partner = object_read32(a0, slot::hit_partner);
    uint8_t damage = object_read8(partner, slot::hit_points);
    r.a[1] = partner;
    r.d[1] = set_low_byte(r.d[1], damage);
    uint16_t phase = object_read16(a0, damage_phase);
    charge(16 + 12 + 12); // movea.l $18(a0),a1; move.b $11(a1),d1; move.w $3A(a0),d0
    charge(4); // tst.w d0
    bool known = beq_s(phase == 0); // beq.s
    if (!known) {
        charge(8); // cmpi.w #4,d0
        known = beq_s(phase == 4); // beq.s
        if (!known) {
            charge(8); // cmpi.w #8,d0
            known = beq_s(phase == 8); // beq.s
        }
    }
    // Each beq.s leads to its phase's arm, laid out past the routine's end, whose call is
    // followed by its bra.s back to the copy below; another phase falls through to the copy.
    if (known) {
        charge_bsr_w();
        if (phase == 0) multipart_enemy_hit_first_phase(r, damage);
        else if (phase == 4) multipart_enemy_hit_second_phase(r, damage);
        else multipart_enemy_hit_last_phase(r, damage);
        charge_bra(); // bra.s copy
    }
    uint8_t hp = object_read8(a0, slot::hit_points);
    ram_write8(big_enemy_hit_points, hp);
    r.d[0] = set_low_byte(r.d[0], hp);
    // move.b $11(a0),big_enemy_hit_points; moveq #0,d0; move.b $11(a0),d0
    charge(24 + 4 + 12);
    charge_jsr_abs_l();
    update_boss_gauge(r.d[0], r.d[1], r.d[2]);
}

// spawn, then link := the body; a1 the part or 0. True when a slot came.
[[nodiscard]] bool spawn_part(M68kRegs& r, rt::Imm16 record) {
    bool got = t0207ea_steps::spawn(r, record);
    if (got) put_address(r.a[1], slot::link, r.a[0]);
    return got;
}

} // namespace

M68K_ROUTINE(0x0207EA, multipart_enemy_update);

// 0x0207EA: handler of the multipart enemy: runs the routine of its state, records its trail, keys
// its draw from y and checks for hits
void multipart_enemy_update(M68kRegs& r) {
    run_state(r);
    charge_bsr_w();
    multipart_enemy_record_trail(r);
    t0207ea_steps::key_from_y(r);
    hit_check(r);
    cycle_charge_return();
}

void multipart_enemy_init(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    store_byte(multipart_flags, 0);
    store_byte(multipart_end_flags, 0);
    r.a[1] = hit_point_table;
    charge(12); // lea table,a1
    uint32_t x = 0;
    charge_jsr_abs_l();
    set_initial_hit_points(r.d[0], a0, r.a[1], x);
    uint8_t hp = object_read8(a0, slot::hit_points);
    object_write8(a0, full_hit_points, hp);
    object_write8(a0, phase_threshold, uint8_t(hp >> 1));
    // move.b $11(a0),$45(a0); move.b $11(a0),d0; lsr.b #1,d0; move.b d0,$3D(a0)
    charge(20 + 12 + 8 + 12);
    put8(a0, slot::sprite_attr, 0x8D);
    object_write8(a0, slot::flags, object_read8(a0, slot::flags) & ~slot_flag::hit_checks);
    ram_write8(big_enemy_hit_points, hp);
    charge(20 + 24); // bclr #5,$24(a0); move.b $11(a0),big_enemy_hit_points
    t0207ea_steps::key_from_y(r);
    // The first part, 16 pixels to the left, written no further than its link.
    if (t0207ea_steps::spawn_offset(r, first_part_record, -16, 0))
        put_address(r.a[1], slot::link, r.a[0]);
    if (spawn_part(r, part_record)) {
        put8(r.a[1], slot::hit_points, 7);
        put8(r.a[1], slot::owner_players, 0x0C);
    }
    if (spawn_part(r, part_record)) {
        put16(r.a[1], body_state, 12);
        put16(r.a[1], slot::sprite_code, 0x0DBF);
    }
    auto follower = [&](Imm16 lag) {
        if (!spawn_part(r, part_record)) return;
        put16(r.a[1], body_state, 4);
        put16(r.a[1], step_timer, lag);
        object_write8(r.a[1], slot::sprite_attr, object_read8(a0, slot::sprite_attr));
        charge(20); // move.b $14(a0),$14(a1)
    };
    follower(0);
    follower(2);
    add_state(a0, 4);
    cycle_charge_return();
}

void multipart_enemy_record_trail(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t count = 14;
    charge(12 + 12 + 4); // lea multipart_trail+96,a1; lea multipart_trail+90,a2; moveq #14,d0
    for (uint32_t k = 15; k >= 1; --k) {
        uint32_t to = multipart_trail + 6 * k, from = to - 6;
        ram_write16(to + 4, ram_read16(from + 4));
        ram_write32(to, ram_read32(from));
        charge(14 + 22); // move.w -(a2),-(a1); move.l -(a2),-(a1)
        if (!charge_dbcc(count)) break; // dbra d0
    }
    const ZFlag recording = rt::btst_flag(ram_read8(multipart_flags) & 0x08);
    charge(20); // btst #3,abs
    if (!beq_s(recording)) { // beq.s
        ram_write16(multipart_trail, x_of(a0));
        ram_write16(multipart_trail + 2, y_of(a0));
        ram_write16(multipart_trail + 4, object_read16(a0, slot::sprite_code));
        charge(24 + 24); // move.w 8(a0),multipart_trail; move.w $C(a0),multipart_trail+2
        charge(24); // move.w $26(a0),multipart_trail+4
    } else {
        store_word(multipart_trail, 0);
    }
    cycle_charge_return();
}

namespace multipart_body {

namespace {
uint8_t angle_from_body_loaded(M68kRegs& r, uint16_t x, uint16_t y) {
    uint32_t a0 = r.a[0], cx = 0;
    r.d[0] = set_low_word(r.d[0], y);
    r.d[1] = set_low_word(r.d[1], x);
    r.d[2] = set_low_word(r.d[2], y_of(a0));
    r.d[3] = set_low_word(r.d[3], x_of(a0));
    charge(12 + 12 + 12); // move.w 8(a1),d1; move.w $C(a0),d2; move.w 8(a0),d3
    charge_jsr_abs_l();
    angle_to_point_scaled(r.d[0], r.d[1], r.d[2], r.d[3], r.d[4], r.d[5], r.d[6], r.a[1], cx);
    return uint8_t(r.d[0]);
}
} // namespace

uint8_t angle_from_body(M68kRegs& r, uint16_t x, uint16_t y) {
    charge(12); // move.w $C(a1),d0
    return angle_from_body_loaded(r, x, y);
}

uint8_t angle_from_body_to_y(M68kRegs& r, uint16_t x, Imm16 y) {
    charge(8); // move.w #y,d0
    return angle_from_body_loaded(r, x, y.value);
}

void spawn_debris(M68kRegs& r) {
    constexpr uint32_t debris_list = 0x020CFA;
    for (uint32_t e = debris_list;; e += 6) {
        uint16_t record = data16(e);
        charge(8); // move.w (a2)+,d0
        if (beq_s(record == 0)) break; // beq.s
        uint32_t z = 0;
        r.d[0] = set_low_word(r.d[0], record);
        r.d[2] = set_low_word(r.d[2], data16(e + 2));
        r.d[3] = set_low_word(r.d[3], data16(e + 4));
        r.a[2] = e + 6;
        charge(8 + 8); // move.w (a2)+,d2; move.w (a2)+,d3
        charge(12); // move.l a2,-(a7)
        charge_jsr_abs_l();
        uint32_t keep = r.a[2];
        spawn_child_object_offset(r.d[0], r.d[1], r.d[2], r.d[3], r.a[0], r.a[1], r.a[2], r.a[3],
                                  z);
        r.a[2] = keep;
        charge(12); // move.l (a7)+,a2
        charge_bra();
    }
}

} // namespace multipart_body
