// The layer boss's ending machine: hit points for the parts, counted hits through the side
// parts and the hit part, replacement of destroyed side parts, the last stand, the defeat with
// its blasts and the end of the round.
#include <utility>

#include "game/routine.h"
#include "game/flow/flow.h"
#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "game/players/player_record.h"
#include "game/types/t032e7c/local.h"

using namespace rt;
using namespace t032e7c_steps;

namespace {

constexpr uint32_t ending_table = 0x033642;      // ROM longs by layer_boss_state
constexpr uint32_t sides_done_table = 0x033666;  // ROM longs by layer_boss_side_flags
constexpr uint32_t hit_points_table = 0x033602;  // ROM rows of 4 bytes
constexpr uint32_t blast_list = 0x033676;        // ROM entries: word dx, word dy
constexpr uint32_t part_aa0 = 0x38;   // long of the controller
constexpr uint32_t part_ac0 = 0x40;   // long of the controller
constexpr uint32_t ending_count = 0x30; // word of the controller
constexpr uint32_t boss_hit_points = 0x4C; // word of the controller, signed
constexpr uint32_t hit_delay = 0x38;  // word of a side part or the hit part
constexpr uint32_t gun_step = 0x40;   // word of a gun
constexpr uint32_t replacement_state = 0x30; // word of a replacement part

const uint32_t ending_addresses[] = {0x0336C2, 0x033736, 0x0337CA, 0x03386C, 0x0338B8,
                                     0x033970, 0x033A46, 0x033ABE, 0x033B26};
const M68kCallSet ending_set = {ending_addresses, 9};
const uint32_t sides_done_addresses[] = {0x03379A, 0x03379C};
const M68kCallSet sides_done_set = {sides_done_addresses, 2};

void put_attr(uint32_t a, Imm8 v) { put8(a, slot::sprite_attr, v); }

// The step variables are cleared: guns_ready, phase and index.
void stop_steps() {
    store_word(layer_boss_guns_ready, 0);
    store_word(layer_boss_step_phase, 0);
    store_word(layer_boss_step_index, 0);
}

// move.l $18(a1),$18(a0); beq.s; movea.l $18(a0),a2; tst.b $06(a2); beq.s: the part's hitter
// becomes the controller's; 0 when there is none or it is harmless.
uint32_t take_hitter(M68kRegs& r, uint32_t part) {
    uint32_t hitter = object_read32(part, slot::hit_partner);
    object_write32(r.a[0], slot::hit_partner, hitter);
    charge(28); // move.l $18(a1),$18(a0)
    if (beq_s(hitter == 0)) return 0;
    r.a[2] = hitter;
    charge(16 + 12); // movea.l $18(a0),a2; tst.b $06(a2)
    if (beq_s(object_read8(hitter, slot::hit_class) == 0)) return 0;
    return hitter;
}

// d := the hitter's damage; controller's hit points -= d. Returns d.
uint8_t charge_boss(uint32_t a0, uint32_t hitter) {
    uint8_t d = object_read8(hitter, slot::hit_points);
    object_write16(a0, boss_hit_points, uint16_t(object_read16(a0, boss_hit_points) - d));
    charge(4 + 12 + 16); // moveq #0,d0; move.b $11(a2),d0; sub.w d0,$4C(a0)
    return d;
}

// jsr award_object_score with the controller.
void pay(uint32_t a0) {
    call_steps::pay(a0);
}

// Players out of hit checks: bit 5 of the flags byte and the hit partner of all three slots.
void players_out() {
    for (uint32_t n = 0; n < player_slot_count; ++n) {
        uint32_t p = player_slots + object_slot_size * n;
        ram_write8(p + slot::flags, uint8_t(ram_read8(p + slot::flags) & ~slot_flag::hit_checks));
        ram_write32(p + slot::hit_partner, 0);
        charge(24 + 28); // bclr #5,abs; clr.l abs
    }
}

// 0x03379C: both replacements attack in turn from now on.
void layer_boss_ending_sides_done(M68kRegs&) {
    uint32_t one = held(layer_boss_side_1_replacement);
    put16(one, replacement_state, 20);
    ram_write32(layer_boss_attacker_next, one);
    charge(20); // move.l a1,layer_boss_attacker_next
    uint32_t two = held(layer_boss_side_2_replacement);
    put16(two, replacement_state, 20);
    ram_write32(layer_boss_attacker_after, two);
    charge(20); // move.l a1,layer_boss_attacker_after
    store_word(layer_boss_state, 8);
    cycle_charge_return();
}

} // namespace

namespace t032e7c_steps {

// The damage and destruction step of one side part.
void layer_boss_side_damage(M68kRegs& r, rt::Imm16 record, uint8_t bit, uint32_t part,
                            uint32_t store) {
    uint32_t a0 = r.a[0];
    charge(16); // btst d1,layer_boss_side_flags; bne.s
    if (bne_s(((ram_read8(layer_boss_side_flags) >> bit) & 1) != 0)) return;
    put_attr(part, 0x2E);
    charge(12); // tst.b $11(a1); bmi.s
    bool broken = bmi_s((object_read8(part, slot::hit_points) & 0x80) != 0);
    if (!broken) {
        if (!count_below_zero(part, hit_delay)) return;
        uint32_t hitter = take_hitter(r, part);
        if (hitter == 0) return;
        pay(a0);
        put16(part, hit_delay, 8);
        put_attr(part, 0x3E);
        uint8_t d = charge_boss(a0, hitter);
        uint8_t hp = uint8_t(object_read8(part, slot::hit_points) - d);
        object_write8(part, slot::hit_points, hp);
        charge(16); // sub.b d0,$11(a1)
        if (!bmi_s((hp & 0x80) != 0)) { // bmi.s destroyed
            sound_word(r, 0x5F);
            return;
        }
    }
    put16(part, slot::state, 0x20);
    if (spawn(r, record)) {
        ram_write32(store, r.a[1]);
        ram_write16(layer_boss_break_count, uint16_t(ram_read16(layer_boss_break_count) + 1));
        ram_write8(layer_boss_side_flags, uint8_t(ram_read8(layer_boss_side_flags) | 1u << bit));
        // move.l a1,(a3); addq.w #1,layer_boss_break_count; bset d1,layer_boss_side_flags
        charge(12 + 20 + 20);
        charge(16); // cmpi.w #$24,$20(a0); bge.s
        if (!bge_s(rt::ge_w(object_read16(a0, slot::state), 0x24))) {
            put16(a0, slot::state, 0x24);
            store_word(layer_boss_step_phase, 0);
            store_word(layer_boss_step_index, 0);
        }
    }
    sound_word(r, 0x5F);
}

} // namespace t032e7c_steps

namespace {

// 0x0336C2: waits for the end of the stage script, gives the parts their hit points and starts
// the gauge.
void layer_boss_ending_start(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(16); // tst.b script_end_flag; beq.s
    if (beq_s(ram_read8(flow::script_end_flag) == 0)) return cycle_charge_return();
    uint16_t row = uint16_t(ram_read16(core::difficulty_offset_l) * 4 +
                            ram_read16(players::active_player_count) * 4);
    // move.w difficulty_offset_l,d0; lsl.w #2,d0; move.w active_player_count,d1; lsl.w #2,d1;
    // add.w d1,d0
    charge(16 + 10 + 16 + 10 + 4);
    uint32_t at = hit_points_table + sign_extend16(row);
    uint8_t s = data8(at);
    uint8_t h = data8(at + 1);
    ram_write16(layer_boss_setup_word, data16(at + 2));
    ram_write16(layer_boss_side_hit_points, s);
    // lea hit_points_table,a1; move.b 0(a1,d0.w),d1; move.b 1(a1,d0.w),d2; move.w 2(a1,d0.w),d3;
    // move.w d3,layer_boss_setup_word; move.w d1,layer_boss_side_hit_points
    charge(12 + 14 + 14 + 14 + 16 + 16);
    object_write8(held(layer_boss_side_1), slot::hit_points, s);
    object_write8(held(layer_boss_side_2), slot::hit_points, s);
    object_write8(held(layer_boss_hit_part), slot::hit_points, h);
    charge(12 + 12 + 12); // move.b d1,$11(a1); move.b d1,$11(a1); move.b d2,$11(a1)
    uint16_t total = uint16_t(2 * s + 2 * h);
    object_write16(a0, boss_hit_points, total);
    charge(4 + 4 + 4 + 12); // add.w d0,d0; add.w d1,d1; add.w d1,d0; move.w d0,$4C(a0)
    store_word(layer_boss_state, 4);
    r.d[0] = set_low_word(r.d[0], total);
    charge(12); // move.w $4C(a0),d0; jsr start_boss_gauge
    charge_jsr_abs_l();
    start_boss_gauge(r.d[0], r.d[1]);
    cycle_charge_return();
}

// 0x033736: damage of both side parts once the parts have started; the pattern timer.
void layer_boss_ending_sides(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(16); // cmpi.w #$1C,$20(a0); blt.s
    if (blt_s(rt::lt_w(object_read16(a0, slot::state), 0x1C))) {
        return cycle_charge_return();
    }
    // move.w #$2E60,d0; moveq #2,d1; lea layer_boss_side_1_replacement,a3 (the part's
    // movea.l layer_boss_side_1,a1 is held's)
    charge(8 + 4 + 12);
    charge_bsr_w();
    layer_boss_side_damage(r, 0x2E60, 2, held(layer_boss_side_1), layer_boss_side_1_replacement);
    cycle_charge_return();
    // move.w #$2E70,d0; moveq #3,d1; lea layer_boss_side_2_replacement,a3
    charge(8 + 4 + 12);
    charge_bsr_w();
    layer_boss_side_damage(r, 0x2E70, 3, held(layer_boss_side_2), layer_boss_side_2_replacement);
    cycle_charge_return();
    charge(4 + 16); // moveq #0,d0; move.b layer_boss_side_flags,d0
    dispatch_offset<register_steps::StateLoad::in_d0>(r, sides_done_table,
                                                      ram_read8(layer_boss_side_flags),
                                                      sides_done_set);
    charge(16); // cmpi.w #$20,$20(a0); bne.s
    if (bne_s(object_read16(a0, slot::state) != 0x20)) return cycle_charge_return();
    if (ram_count_below_zero(layer_boss_pattern_timer)) {
        store_word(layer_boss_pattern_timer, 640);
        put16(a0, slot::state, 0x24);
    }
    cycle_charge_return();
}

// 0x0337CA: damage of the hit part against its own hit points.
void layer_boss_ending_hit_part(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t h = held(layer_boss_hit_part);
    uint32_t q = object_read32(a0, part_aa0);
    charge(16); // movea.l $38(a0),a3
    put_attr(h, 0x2E);
    put_attr(q, 0xCF);
    if (!count_below_zero(h, hit_delay)) return cycle_charge_return();
    uint32_t hitter = take_hitter(r, h);
    if (hitter == 0) return cycle_charge_return();
    put16(h, hit_delay, 8);
    put_attr(h, 0x3E);
    put_attr(q, 0xDF);
    uint8_t d = charge_boss(a0, hitter);
    uint8_t hp = uint8_t(object_read8(h, slot::hit_points) - d);
    object_write8(h, slot::hit_points, hp);
    charge(16); // sub.b d0,$11(a1)
    if (!bpl_s((hp & 0x80) == 0)) { // bpl.s
        store_word(layer_boss_state, 12);
        put16(h, slot::state, 0x20);
        stop_steps();
        for (uint32_t gun : {layer_boss_gun_1, layer_boss_gun_2}) {
            uint32_t g = held(gun);
            put16(g, slot::state, 4);
            put16(g, gun_step, 0);
        }
    }
    pay(a0);
    sound_word(r, 0x5F);
    cycle_charge_return();
}

// 0x03386C: waits for the hit part's break-up, then frees the two parts beside it.
void layer_boss_ending_wait_wreck(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    stop_steps();
    uint32_t h = held(layer_boss_hit_part);
    charge(16); // cmpi.w #$24,$20(a1); bne.s
    if (bne_s(object_read16(h, slot::state) != 0x24)) return cycle_charge_return();
    free_slot(object_read32(a0, part_aa0));
    free_slot(object_read32(a0, part_ac0));
    charge(16 + 16); // movea.l $38(a0),a1; movea.l $40(a0),a1 (each before its clr.w)
    put16(a0, slot::state, 0x24);
    ram_write16(layer_boss_min_y, uint16_t(ram_read16(camera::camera_y) + 0x108));
    charge(16 + 8 + 16); // move.w camera_y,d0; addi.w #$108,d0; move.w d0,layer_boss_min_y
    store_word(layer_boss_state, 16);
    cycle_charge_return();
}

// 0x0338B8: the last stand: the contact reaction, then hits through the hit part against the
// boss's hit points only.
void layer_boss_ending_last_stand(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t y = object_read16(a0, slot::y);
    charge(12 + 8); // move.w $0C(a0),d1; subi.w #$900,d1 (on a copy); bmi.s
    if (!bmi_s(int16_t(uint16_t(y - 0x900)) < 0)) {
        charge(16); // cmpi.w #$3C,$20(a0); bge.s
        if (!bge_s(rt::ge_w(object_read16(a0, slot::state), 0x3C))) {
            uint32_t x = 0;
            r.d[0] = set_low_word(r.d[0], object_read16(a0, slot::x));
            r.d[1] = set_low_word(r.d[1], uint16_t(y - 0xA0));
            r.d[2] = 0x40;
            r.d[3] = 0x20;
            // move.w $08(a0),d0; move.w $0C(a0),d1; subi.w #$A0,d1; moveq #$40,d2; moveq #$20,d3
            charge(12 + 12 + 8 + 4 + 4);
            charge_jsr_abs_l();
            hit_test_players(r.d[0], r.d[1], r.d[2], r.d[3], r.d[4], r.d[5], r.d[6], r.d[7],
                             r.a[1], r.a[2], x);
            charge(4); // tst.w d5; bmi.s
            if (!bmi_s(int16_t(r.d[5]) < 0)) {
                store_word(layer_boss_rest_timer, 0x7FFF);
                put16(a0, slot::state, 0x3C);
                r.d[0] = 10;
                charge(4); // moveq #10,d0
                charge_bsr_w();
                load_scene_step_pointers(r.d[0]);
            }
        }
    }
    uint32_t h = held(layer_boss_hit_part);
    put_attr(h, 0x2E);
    if (!count_below_zero(h, hit_delay)) return cycle_charge_return();
    uint32_t hitter = take_hitter(r, h);
    if (hitter == 0) return cycle_charge_return();
    put16(h, hit_delay, 8);
    put_attr(h, 0x3E);
    charge_boss(a0, hitter); // ... sub.w d0,$4C(a0)
    if (!bpl_s(int16_t(object_read16(a0, boss_hit_points)) >= 0)) { // bpl.s
        store_word(layer_boss_state, 20);
        stop_steps();
    }
    pay(a0);
    sound_word(r, 0x5F);
    cycle_charge_return();
}

// A blast of record 0x3AD0 at an offset from the controller.
void blast(M68kRegs& r, rt::Imm16 dx, rt::Imm16 dy) {
    spawn_offset_untested(r, 0x3AD0, dx, dy);
}

// 0x033970: the defeat, one frame.
void layer_boss_ending_defeat(M68kRegs& r) {
    store_word(layer_boss_guns_ready, 0);
    store_word(layer_boss_step_index, 0);
    store_word(layer_boss_step_phase, 16);
    store_word(layer_boss_state, 24);
    free_slot(held(layer_boss_side_1_replacement));
    free_slot(held(layer_boss_side_2_replacement));
    put_attr(held(layer_boss_hit_part), 0x2E);
    blast(r, -96, -104);
    blast(r, 96, -104);
    blast(r, -72, -64);
    blast(r, 72, -64);
    store_word(layer_boss_ending_timer, 16);
    uint32_t g = held(layer_boss_gun_1);
    object_write8(g, slot::sprite_attr, uint8_t(object_read8(g, slot::sprite_attr) & 0x7F));
    charge(20); // andi.b #$7F,$14(a1)
    put16(g, slot::state, 0x20);
    put16(g, slot::sprite_code, 0x04DA);
    g = held(layer_boss_gun_2);
    put16(g, slot::state, 0x20);
    put16(g, slot::sprite_code, 0x04DB);
    charge_bsr_w();
    players_out();
    cycle_charge_return();
    store_word(flow::timer_frame_count, 0x7FFF);
    store_word(flow::event_running, 0xFFFF);
    cycle_charge_return();
}

// 0x033A46: four blasts in the 17th frame after the defeat.
void layer_boss_ending_first_blasts(M68kRegs& r) {
    charge_bsr_w();
    players_out();
    cycle_charge_return();
    if (!ram_count_below_zero(layer_boss_ending_timer)) return cycle_charge_return();
    store_word(layer_boss_state, 28);
    store_word(core::vblank_oneshot_request, 8);
    put16(r.a[0], ending_count, 0);
    blast(r, -32, -104);
    blast(r, 32, -104);
    blast(r, 0, -80);
    blast(r, 0, -48);
    cycle_charge_return();
}

// 0x033ABE: one blast every 9 frames from the ROM list.
void layer_boss_ending_blast_list(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    players_out();
    cycle_charge_return();
    if (!ram_count_below_zero(layer_boss_ending_timer)) return cycle_charge_return();
    store_word(layer_boss_ending_timer, 8);
    uint16_t i = object_read16(a0, ending_count);
    uint16_t dx = data16(blast_list + sign_extend16(i));
    uint16_t dy = data16(blast_list + 2 + sign_extend16(i));
    // move.w $30(a0),d0; lea blast_list,a1; move.w 0(a1,d0.w),d2; move.w 2(a1,d0.w),d3
    charge(12 + 12 + 14 + 14);
    charge(4); // tst.w d3; bpl.s
    if (!bpl_s(int16_t(dy) >= 0)) {
        field_steps::add16(a0, ending_count, 4);
        // the offsets already in d2 and d3
        spawn_offset_untested<OffsetLoad::in_d2_d3>(r, 0x3AD0, dx, dy);
    } else {
        store_word(layer_boss_state, 32);
        put16(a0, ending_count, 0x42);
    }
    cycle_charge_return();
}

// 0x033B26: the beat sound, then round_flags bit 0.
void layer_boss_ending_round_end(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    players_out();
    cycle_charge_return();
    uint16_t n = object_read16(a0, ending_count);
    charge(12 + 8); // move.w $30(a0),d0; andi.w #$1F,d0; bne.s
    if (!bne_s((n & 0x1F) != 0)) sound_word(r, 0x34);
    n = object_read16(a0, ending_count);
    field_steps::add16(a0, ending_count, -1);
    charge(12 + 8); // move.w $30(a0),d0; cmpi.w #1,d0 (after the subq.w); bgt.s
    if (bgt_s(rt::gt_w(n, 1))) return cycle_charge_return();
    uint8_t before = ram_read8(flow::round_flags);
    ram_write8(flow::round_flags, uint8_t(before | 1));
    charge(24); // bset #0,round_flags; bne.s
    if (bne_s((before & 1) != 0)) return cycle_charge_return();
    store_word(core::vblank_scroll_job, 0);
    store_word(flow::event_running, 0xFFFF);
    spawn_record_untested(r, 0x3910);
    cycle_charge_return();
}

} // namespace

namespace t032e7c_steps {

void layer_boss_ending_machine(M68kRegs& r) {
    dispatch_offset<register_steps::StateLoad::ram>(r, ending_table, ram_read16(layer_boss_state),
                                                    ending_set);
    store_byte(layer_boss_bound_hits, 0);
    uint16_t v = object_read16(r.a[0], boss_hit_points);
    charge(12); // move.w $4C(a0),d0; bpl.s
    if (!bpl_s(int16_t(v) >= 0)) {
        v = 0;
        charge(4); // moveq #0,d0
    }
    r.d[0] = set_low_word(r.d[0], v);
    charge_jsr_abs_l();
    update_boss_gauge(r.d[0], r.d[1], r.d[2]);
    cycle_charge_return();
}

} // namespace t032e7c_steps

M68K_ROUTINE(0x0336C2, layer_boss_ending_start);
M68K_ROUTINE(0x033736, layer_boss_ending_sides);
M68K_ROUTINE(0x03379C, layer_boss_ending_sides_done);
M68K_ROUTINE(0x0337CA, layer_boss_ending_hit_part);
M68K_ROUTINE(0x03386C, layer_boss_ending_wait_wreck);
M68K_ROUTINE(0x0338B8, layer_boss_ending_last_stand);
M68K_ROUTINE(0x033970, layer_boss_ending_defeat);
M68K_ROUTINE(0x033A46, layer_boss_ending_first_blasts);
M68K_ROUTINE(0x033ABE, layer_boss_ending_blast_list);
M68K_ROUTINE(0x033B26, layer_boss_ending_round_end);
