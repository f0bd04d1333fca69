// The composite boss master 0x0363C8: its handler with the state dispatch and the hit step, its
// state routines from set-up to the round end, and the three damage reactions.
#include <utility>

#include "game/flow/flow.h"
#include "game/text/text.h"
#include "game/objects/port_guards.h"
#include "game/types/t032e7c/composite_local.h"

using namespace rt;
using namespace t032e7c_steps;
using namespace composite_boss;

namespace {

constexpr uint32_t pose_codes = 0x0363A6;   // ROM: sprite code word by pose
constexpr uint32_t cycle_modes = 0x0363B6;  // ROM: 18 bytes by cycle
constexpr uint32_t hit_point_table = 0x036410; // ROM: byte by difficulty
constexpr uint32_t unit_x = 0x03647E;       // ROM: word x by selector
constexpr uint32_t phase_colours = 0x036166; // ROM: 32 longs
constexpr uint32_t phase_palette = palette_ram + 0x1380;
constexpr uint32_t unit_picks = 0x0365D8;   // ROM: word unit offset A, word goal x
constexpr uint32_t second_units = 0x0365E8; // ROM: longs by unit offset A

inline void add_state(uint32_t a0, Imm16 n) { field_steps::add16(a0, master::state, n); }

// The face-player state's opening: aim, turn, turn the step, pick from list 0.
void face_and_pick(M68kRegs& r) {
    charge_bsr_w();
    uint8_t s = composite_boss_master_aim_sector(r);
    charge_bsr_w();
    composite_boss_master_turn_frame(r.a[0], s);
    charge_bsr_w();
    composite_boss_master_turn_step(s);
    charge(4); // moveq #0,d0
    charge_bsr_w();
    composite_boss_master_pick_pattern(r, 0);
}

// 0x00: publishes the master, spawns the two parts, hit points and the group's block.
void composite_boss_master_init(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    ram_write32(composite_boss_master_obj, a0);
    charge(20); // move.l a0,composite_boss_master_obj
    spawn_offset_untested(r, 0x2C70, 0, 0);
    spawn_offset_untested(r, 0x2C80, 0, 0);
    uint32_t x = 0;
    r.a[1] = hit_point_table;
    charge(12); // lea hit_point_table,a1
    charge_jsr_abs_l();
    set_initial_hit_points(r.d[0], a0, r.a[1], x);
    object_write8(a0, master::hp_threshold, uint8_t(object_read8(a0, slot::hit_points) >> 1));
    charge(12 + 8 + 12); // move.b $11(a0),d0; lsr.b #1,d0; move.b d0,$56(a0)
    ram_write8(composite_boss_flags, 0);
    ram_write16(composite_boss_step_index, 0);
    ram_write8(composite_boss_step, 8);
    // clr.b composite_boss_flags; clr.w composite_boss_step_index; move.b #8,composite_boss_step
    charge(20 + 20 + 20);
    put8(a0, master::pose, 8);
    set_bits(a0, slot::sprite_attr, 0x40);
    clear_bits(a0, slot::flags, slot_flag::hit_checks);
    ram_write8(composite_boss_selector, 0xFF);
    charge(20); // move.b #$FF,composite_boss_selector
    put16(a0, master::state, 0x04);
    cycle_charge_return();
}

// 0x04: waits for a selector; jumps to that unit's x at y 2000 and opens the unit.
void composite_boss_master_take_position(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint8_t s = ram_read8(composite_boss_selector);
    charge(16 + 8); // move.b composite_boss_selector,d0; cmpi.b #$FF,d0
    if (beq_s(s == 0xFF)) return cycle_charge_return();
    uint16_t offset = uint16_t(int8_t(s));
    object_write16(a0, slot::x, data16(unit_x + sign_extend16(offset)));
    charge(4 + 22); // ext.w d0; move.w unit_x(pc,d0.w),8(a0)
    put16(a0, slot::y, 2000);
    uint32_t u = unit_at(uint16_t(offset * 2));
    charge(4); // add.w d0,d0
    r.a[1] = u;
    put16(u, unit::state, 0x30);
    set_bits(a0, slot::sprite_attr, 0x40);
    announce_step(0);
    ram_write8(composite_boss_selector, 0xFF);
    charge(20); // move.b #$FF,composite_boss_selector
    put8(a0, master::timer, 0x40);
    put16(a0, master::state, 0x10);
    cycle_charge_return();
}

// 0x08-0x10: the wait ends; the body comes up 2 pixels a frame, and the rise counts at once.
void composite_boss_master_emerge(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped8(a0, master::timer)) return cycle_charge_return();
    set_step_and_pose(a0, 8);
    announce_step(2);
    put16(a0, slot::vel_y, 0xFFFE);
    put8(a0, master::timer, 0x40);
    add_state(a0, 4);
    charge_bsr_w();
    composite_boss_master_settle(r);
    cycle_charge_return();
}

// 0x18: the sink ends; the next move from list 4.
void composite_boss_master_halt(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped8(a0, master::timer)) return cycle_charge_return();
    put32(a0, slot::vel_y, 0);
    charge(4); // moveq #4,d0
    charge_bsr_w();
    composite_boss_master_pick_pattern(r, 4);
    cycle_charge_return();
}

// 0x1C, 0x20: once the hit part is in its state 4, faces the nearest player and picks a move.
void composite_boss_master_face_player(M68kRegs& r) {
    uint32_t p = held(composite_boss_hit_part_obj);
    r.a[1] = p;
    charge(16); // cmpi.w #4,$30(a1); bne.s
    if (bne_s(object_read16(p, part::state) != 4)) return cycle_charge_return();
    face_and_pick(r);
    cycle_charge_return();
}

// 0x24-0x30: cycles of 18 steps of 9 frames; high up it picks units instead.
void composite_boss_master_sway(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(16); // cmpi.w #$740,$C(a0); bcc.s
    if (!bcc_s(object_read16(a0, slot::y) >= 0x740)) {
        put16(a0, master::state, 0x40);
        return cycle_charge_return();
    }
    if (!count_wrapped8(a0, master::cycle_timer)) return cycle_charge_return();
    put8(a0, master::cycle_timer, 8);
    uint8_t c = uint8_t(object_read8(a0, master::cycle) + 1);
    object_write8(a0, master::cycle, c);
    charge(16 + 16); // addq.b #1,$32(a0); cmpi.b #18,$32(a0); bcs.s
    if (!bcs_s(c < 18)) {
        object_write8(a0, master::cycle, 0);
        charge(16); // clr.b $32(a0)
        face_and_pick(r);
    }
    object_write8(a0, master::cycle_mode, data8(cycle_modes + object_read8(a0, master::cycle)));
    // moveq #0,d0; move.b $32(a0),d0; move.b cycle_modes(pc,d0.w),d1; move.b d1,$36(a0)
    charge(4 + 12 + 14 + 12);
    cycle_charge_return();
}

// 0x34-0x40: chooses unit A with its goal x and unit B; both take the pose state.
void composite_boss_master_pick_units(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t i = uint16_t(ram_read16(core::vblank_count) & 3);
    charge(16 + 8 + 4 + 4); // move.w vblank_count,d0; andi.w #3,d0; add.w d0,d0; add.w d0,d0
    uint16_t a = data16(unit_picks + 4 * i);
    put16_reg(a0, master::unit_a, a);
    put16_reg(a0, master::goal, data16(unit_picks + 2 + 4 * i));
    charge(14 + 14); // move.w unit_picks(pc,d0.w),d1; move.w unit_picks+2(pc,d0.w),d2
    uint32_t ua = unit_at(a);
    r.a[1] = ua;
    put16(ua, unit::state, 0x50);
    register_steps::random(r);
    uint16_t pick = uint16_t((r.d[0] >> 5) & 2);
    charge(16 + 8); // lsr.w #5,d0; andi.w #2,d0
    uint32_t list = data32(second_units + sign_extend16(a));
    uint16_t b = data16(list + pick);
    put16_reg(a0, master::unit_b, b);
    charge(18 + 14); // movea.l second_units(pc,d0.w),a1; move.w 0(a1,d1.w),d1
    uint32_t ub = unit_at(b);
    r.a[1] = ub;
    put16(ub, unit::state, 0x50);
    set_bits(ub, unit::flags, 0x80);
    announce_step(10);
    block_clear(composite_boss_flags, 0x80);
    put8(a0, master::fire_timer, 0);
    add_state(a0, 4);
    cycle_charge_return();
}

// 0x44: fires; on the chain's signal starts sideways toward the goal.
void composite_boss_master_start_traverse(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    composite_boss_master_fire_gun(r);
    ZFlag signal = rt::btst_flag(ram_read8(composite_boss_flags) & 0x80);
    block_clear(composite_boss_flags, 0x80);           // bclr #7,flags
    if (beq_s(signal)) return cycle_charge_return(); // beq.s
    ram_write8(composite_boss_beat_counter, 0);
    charge(20); // clr.b composite_boss_beat_counter
    set_step_and_pose(a0, 12);
    put32(a0, slot::vel_x, 0xFFFE0000);
    put32(a0, slot::vel_y, 0);
    charge(12 + 12); // move.w $38(a0),d0; cmp.w 8(a0),d0; bcs.s
    if (!bcs_s(object_read16(a0, master::goal) < object_read16(a0, slot::x))) {
        put32(a0, slot::vel_x, 0x00020000);
        set_step_and_pose(a0, 4);
    }
    put16(a0, master::state, 0x48);
    cycle_charge_return();
}

// 0x48: fires; on arrival stops at the goal, goes up and sends unit A up to meet it.
void composite_boss_master_traverse(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    composite_boss_master_fire_gun(r);
    uint16_t goal = object_read16(a0, master::goal);
    charge(12 + 8 + 12); // move.w $38(a0),d0; move.w #8,d1; move.w $08(a0),d2
    charge_bsr_w();
    // The result in d0: -1 within the tolerance, else 0.
    uint16_t d0 = composite_boss_within_tolerance(goal, 8, object_read16(a0, slot::x)) ? 0xFFFF : 0;
    charge(4); // tst.w d0
    if (!bne_s(tst_w(d0))) return cycle_charge_return();
    object_write16(a0, slot::x, goal);
    charge(20); // move.w $38(a0),$08(a0)
    set_step_and_pose(a0, 8);
    put32(a0, slot::vel_x, 0);
    put32(a0, slot::vel_y, 0xFFFE0000);
    uint32_t u = unit_at(object_read16(a0, master::unit_a));
    r.a[1] = u;
    put16(u, unit::state, 0x20);
    object_write32(a0, master::link, u);
    charge(16); // move.l a1,$40(a0)
    put16(a0, master::state, 0x4C);
    charge_bsr_w();
    composite_boss_master_await_lift(r);
    cycle_charge_return();
}

// 0x58: rides the unit up; high enough, waits for the next selector.
void composite_boss_master_ride_up(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t u = object_read32(a0, master::link);
    r.a[1] = u;
    object_write16(a0, slot::x, object_read16(u, slot::x));
    uint16_t y = uint16_t(object_read16(u, slot::y) - object_read16(a0, master::goal));
    object_write16(a0, slot::y, y);
    // movea.l $40(a0),a1; move.w $08(a1),$08(a0); move.w $0C(a1),d0; sub.w $38(a0),d0;
    // move.w d0,$0C(a0)
    charge(16 + 20 + 12 + 12 + 12);
    charge(8); // cmpi.w #$660,d0; bcc.s
    if (!bcc_s(y >= 0x660)) put16(a0, master::state, 0x04);
    cycle_charge_return();
}

// 0x5C, 0x60: the beat; leaving the x window 0xB50..0xCAF stops and waits for a selector.
void composite_boss_master_drift(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint8_t beat = ram_read8(composite_boss_beat_counter);
    ram_write8(composite_boss_beat_counter, uint8_t(beat - 1));
    charge(20); // subq.b #1,composite_boss_beat_counter; bcc.s
    if (!bcc_s(beat >= 1)) {
        ram_write8(composite_boss_beat_counter, 7);
        charge(20); // move.b #7,composite_boss_beat_counter
    }
    uint16_t x = object_read16(a0, slot::x);
    charge(12 + 8); // move.w 8(a0),d0; cmpi.w #$B50,d0; bcs.s
    bool outside = bcs_s(x < 0xB50);
    if (!outside) {
        charge(8); // cmpi.w #$CB0,d0; bcs.s
        outside = !bcs_s(x < 0xCB0);
    }
    if (!outside) return cycle_charge_return();
    put32(a0, slot::vel_x, 0);
    put32(a0, slot::vel_y, 0);
    put16(a0, master::state, 0x04);
    cycle_charge_return();
}

// 0x64-0x70: the death countdown; a blast 32 pixels lower.
void composite_boss_master_death_blast(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, master::death_timer)) return cycle_charge_return();
    put16(a0, master::death_timer, 32);
    if (spawn(r, 0x2460)) {
        object_write16(r.a[1], slot::y, uint16_t(object_read16(r.a[1], slot::y) + 32));
        charge(20); // addi.w #32,$C(a1)
    }
    add_state(a0, 4);
    cycle_charge_return();
}

// 0x74: the final object, the end of the round and the slot freed, in one frame.
void composite_boss_master_finish(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, master::death_timer)) return cycle_charge_return();
    spawn_record_untested(r, 0x3920);
    ram_write8(flow::round_flags, uint8_t(ram_read8(flow::round_flags) | 0x01));
    charge(24); // bset #0,round_flags
    free_slot(a0);
    cycle_charge_return();
}

// h - d on the hit points; true when the result is below the threshold.
bool take_damage(uint32_t a0, uint8_t damage) {
    uint8_t hp = uint8_t(object_read8(a0, slot::hit_points) - damage);
    object_write8(a0, slot::hit_points, hp);
    charge(16 + 12 + 12); // sub.b d0,$11(a0); move.b $11(a0),d1; cmp.b $56(a0),d1; bcc.s
    return !bcc_s(hp >= object_read8(a0, master::hp_threshold));
}

// Reaction 0: below the threshold the colours change and the threshold halves.
void composite_boss_master_hit_phase1(M68kRegs& r, uint8_t damage) {
    uint32_t a0 = r.a[0];
    if (!take_damage(a0, damage)) return cycle_charge_return();
    object_write8(a0, master::reaction_select, 4);
    charge(16); // move.b #4,$50(a0)
    object_write8(a0, master::hp_threshold, uint8_t(object_read8(a0, master::hp_threshold) >> 1));
    charge(12 + 8 + 12); // move.b $56(a0),d0; lsr.b #1,d0; move.b d0,$56(a0)
    r.a[1] = phase_colours;
    r.a[2] = phase_palette;
    charge(12 + 12 + 4); // lea colours,a1; lea palette,a2; moveq #31,d1
    uint32_t d1 = 31;
    for (uint32_t i = 0; i < 32; ++i) {
        write32(phase_palette + 4 * i, data32(phase_colours + 4 * i));
        charge(20); // move.l (a1)+,(a2)+
        if (!charge_dbcc(d1)) break; // dbf d1
    }
    cycle_charge_return();
}

// Reaction 4: below the threshold the last phase begins.
void composite_boss_master_hit_phase2(M68kRegs& r, uint8_t damage) {
    uint32_t a0 = r.a[0];
    if (!take_damage(a0, damage)) return cycle_charge_return();
    object_write8(a0, master::reaction_select, 8);
    charge(16); // move.b #8,$50(a0)
    set_bits(a0, master::part_flags, 0x02);
    spawn_record_untested(r, 0x2740);
    r.a[1] = 0;
    cycle_charge_return();
}

// Reaction 8: the hit that uses up the rest kills.
void composite_boss_master_hit_final(M68kRegs& r, uint8_t damage) {
    uint32_t a0 = r.a[0];
    uint8_t hp = object_read8(a0, slot::hit_points);
    charge(12); // cmp.b $11(a0),d0; bcc.s
    if (!bcc_s(damage >= hp)) {
        object_write8(a0, slot::hit_points, uint8_t(hp - damage));
        charge(16); // sub.b d0,$11(a0)
        return cycle_charge_return();
    }
    object_write8(a0, slot::hit_points, 0);
    charge(16); // clr.b $11(a0)
    for (uint32_t n = 0; n < player_slot_count; ++n) {
        uint32_t p = player_slots + object_slot_size * n + slot::flags;
        ram_write8(p, uint8_t(ram_read8(p) & ~slot_flag::hit_checks));
        charge(24); // bclr #5,abs.l (x3)
    }
    store_word(flow::timer_frame_count, 0x7FFF);
    object_write16(a0, master::death_x, object_read16(a0, slot::x));
    object_write16(a0, master::death_y, object_read16(a0, slot::y));
    charge(20 + 20); // move.w $08(a0),$4A(a0); move.w $0C(a0),$4C(a0)
    put16(a0, master::death_timer, 0xC0);
    spawn_record_untested(r, 0x2DE0);
    put16(a0, master::state, 0x70);
    cycle_charge_return();
}

// The hit step after the state: the flash, then hits through the hit part in steps 6 and 8.
void composite_boss_master_hit_step(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint8_t flash = object_read8(a0, master::flash_timer);
    charge(12); // tst.b $4E(a0); beq.s
    if (!beq_s(flash == 0)) {
        object_write8(a0, master::flash_timer, uint8_t(flash - 1));
        object_write8(a0, slot::sprite_attr, uint8_t(object_read8(a0, slot::sprite_attr) ^ 0x0F));
        object_write8(a0, master::part_flags, uint8_t(object_read8(a0, master::part_flags) ^ 0x01));
        charge(16 + 20 + 20); // subq.b #1,$4E(a0); eori.b #$0F,$14(a0); eori.b #1,$57(a0)
        return;
    }
    uint16_t index = ram_read16(composite_boss_step_index);
    charge(20); // cmpi.w #8,composite_boss_step_index; beq.s
    if (!beq_s(index == 8)) {
        charge(20); // cmpi.w #6,composite_boss_step_index; bne.s
        if (bne_s(index != 6)) return;
    }
    object_write8(a0, slot::sprite_attr, uint8_t(object_read8(a0, slot::sprite_attr) | 0x0F));
    charge(20); // ori.b #$0F,$14(a0)
    clear_bits(a0, master::part_flags, 0x01);
    uint32_t p = held(composite_boss_hit_part_obj);
    r.a[1] = p;
    charge(12); // tst.w $18(a1); beq.s
    if (beq_s(object_read16(p, slot::hit_partner) == 0)) return;
    uint32_t h = object_read32(p, slot::hit_partner);
    r.a[2] = h;
    uint8_t hit_class = object_read8(h, slot::hit_class);
    charge(16 + 12); // movea.l $18(a1),a2; move.b 6(a2),d0; beq.s
    if (beq_s(hit_class == 0)) return;
    charge(8); // cmpi.b #8,d0; bcc.s
    if (bcc_s(hit_class >= 8)) return;
    uint8_t damage = object_read8(h, slot::hit_points);
    r.d[0] = set_low_byte(r.d[0], damage);
    uint8_t reaction = object_read8(a0, master::reaction_select);
    charge(12 + 12 + 8); // move.b $11(a2),d0; move.b $50(a0),d1; andi.w #$FF,d1
    switch (reaction) { // the in-code reaction table
    case 0:
        charge_bra();   // bra.s
        charge_bsr_w(); // bsr.w composite_boss_master_hit_phase1
        composite_boss_master_hit_phase1(r, damage);
        break;
    case 4:
        charge_bra();   // bra.s
        charge_bsr_w(); // bsr.w composite_boss_master_hit_phase2
        composite_boss_master_hit_phase2(r, damage);
        break;
    case 8:
        charge_bra();   // bra.s
        charge_bsr_w(); // bsr.w composite_boss_master_hit_final
        composite_boss_master_hit_final(r, damage);
        break;
    default:
        break;
    }
    p = held(composite_boss_hit_part_obj);
    object_write32(a0, slot::hit_partner, object_read32(p, slot::hit_partner));
    charge(28); // move.l $18(a1),$18(a0)
    call_steps::pay(a0);
    charge(20); // cmpi.w #6,step_index; beq.s
    if (beq_s(ram_read16(composite_boss_step_index) == 6)) {
        put8(a0, master::flash_timer, 8);
    } else {
        put8(a0, master::flash_timer, 16);
        charge_bra(); // bra.s past the timer of step 6
    }
    r.d[0] = set_low_byte(r.d[0], object_read8(a0, slot::hit_points));
    charge(12); // move.b $11(a0),d0
    charge_jsr_abs_l();
    update_boss_gauge(r.d[0], r.d[1], r.d[2]);
}

} // namespace

// 0x0363C8: the composite boss master's handler: its state routine by the state word +0x30,
// the sprite of its pose and the hit step
void composite_boss_master_update(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    block_clear(composite_boss_flags, 0x01);
    uint16_t state = object_read16(a0, master::state);
    r.d[0] = set_low_word(r.d[0], state);
    charge(12 + 8); // move.w $30(a0),d0; cmpi.w #$74,d0; bhi.s
    // A state between the table's entries (no multiple of 4) runs nothing: the port's own
    // guard `(port_guards::port_read16(a0, master::state) & 3) == 0`; the board's program
    // tests only the bound (bhi.s).
    if (!bhi_s(state > 0x74) && (port_guards::port_read16(a0, master::state) & 3) == 0) {
        call_through_table();
        auto lead_in = [](int n) { for (int i = 0; i < n; ++i) charge_bra(); }; // bra.s
        switch (state) {
        case 0x00: composite_boss_master_init(r); break;
        case 0x04: composite_boss_master_take_position(r); break;
        case 0x08: case 0x0C: lead_in(1); [[fallthrough]];
        case 0x10: composite_boss_master_emerge(r); break;
        case 0x14: composite_boss_master_settle(r); break;
        case 0x18: composite_boss_master_halt(r); break;
        case 0x1C: case 0x20: composite_boss_master_face_player(r); break;
        case 0x24: case 0x28: lead_in(1); [[fallthrough]];
        case 0x2C: lead_in(1); [[fallthrough]];
        case 0x30: composite_boss_master_sway(r); break;
        case 0x34: case 0x38: lead_in(1); [[fallthrough]];
        case 0x3C: lead_in(1); [[fallthrough]];
        case 0x40: composite_boss_master_pick_units(r); break;
        case 0x44: composite_boss_master_start_traverse(r); break;
        case 0x48: composite_boss_master_traverse(r); break;
        case 0x4C: composite_boss_master_await_lift(r); break;
        case 0x50: composite_boss_master_board_lift(r); break;
        case 0x54: composite_boss_master_ride_lift(r); break;
        case 0x58: composite_boss_master_ride_up(r); break;
        case 0x5C: case 0x60: composite_boss_master_drift(r); break;
        case 0x64: case 0x68: lead_in(1); [[fallthrough]];
        case 0x6C: lead_in(1); [[fallthrough]];
        case 0x70: composite_boss_master_death_blast(r); break;
        default: composite_boss_master_finish(r); break; // 0x74
        }
        r.a[0] = a0;
    }
    uint8_t pose = object_read8(a0, master::pose);
    object_write16(a0, slot::sprite_code, data16(pose_codes + pose));
    // moveq #0,d0; move.b $34(a0),d0; move.w table(pc,d0.w),d0; move.w d0,$26(a0)
    charge(4 + 12 + 14 + 12);
    key_from_y(r, a0);
    composite_boss_master_hit_step(r);
    cycle_charge_return();
}

M68K_ROUTINE(0x0363C8, composite_boss_master_update);
