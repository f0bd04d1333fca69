// The composite boss units 0x035B40: the sequencer's intro (outer units, gauge, tile blocks,
// the first selector), the units' states (idle, open, close, pose, launch, rise, landing,
// destruction) with their animation clock and the sweep of group 4, and the followers.
#include <utility>

#include "game/routine.h"
#include "game/flow/flow.h"
#include "game/playfield/playfield.h"
#include "game/types/t01b998/t01b998.h"
#include "game/types/t032e7c/composite_local.h"

using namespace rt;
using namespace t032e7c_steps;
using namespace composite_boss;

namespace {

constexpr uint32_t unit_slot_no = 0x32;   // word: 0, 2, 4; low byte +0x33
constexpr uint32_t step_timer = 0x34;     // word
constexpr uint32_t anim_offset = 0x36;    // word
constexpr uint32_t block_timer = 0x38;    // byte
constexpr uint32_t block_offset = 0x39;   // byte
constexpr uint32_t hold_timer = 0x3A;     // word
constexpr uint32_t intro_state = 0x44;    // word
// Word of the two objects of record 0x2CC0 placed at the end of the intro: terrain_stream_alt
// at their placing.
constexpr uint32_t placed_stream_word = 0x50;
constexpr uint32_t unit_animation_table = 0x035A22; // ROM: sprite codes ending in 0
constexpr uint32_t unit_height_sprites = 0x035E38;  // ROM: six words
constexpr uint32_t unit_colours = 0x035BE2;         // ROM: a colour list
constexpr uint32_t unit_palette = palette_ram + 0x1900;
constexpr uint32_t group4_first = object_groups[4].first; // the 16 slots of runner group 4

inline void add_state(uint32_t a, Imm16 n) {
    object_write16(a, unit::state, uint16_t(object_read16(a, unit::state) + n.value));
    if (n.quick) charge(16); // addq.w #n,$30(a0)
    else charge(20);         // addi.w #n,$30(a0)
}

inline void set_nibble(uint32_t a, Imm8 v) {
    uint8_t attr = object_read8(a, slot::sprite_attr);
    object_write8(a, slot::sprite_attr, uint8_t((attr & 0xF0) | v.value));
    charge(20 + 20); // andi.b #$F0,$14(a0); ori.b #v,$14(a0)
}

// The master's hit points byte (through the block).
inline uint8_t master_hit_points(M68kRegs& r) {
    uint32_t m = held(composite_boss_master_obj);
    r.a[1] = m;
    charge(12); // move.b $11(a1),d0
    return object_read8(m, slot::hit_points);
}

// 0 -> 64 when the master's hit points are 0; a1: the master.
void composite_boss_master_dead_check(M68kRegs& r) {
    if (!bne_s(master_hit_points(r) != 0)) put16(r.a[0], unit::state, 64);
    cycle_charge_return();
}

// One animation step: timer 8, offset + 2, the sprite from the table (wrapping at a 0 word).
void composite_boss_anim_advance(uint32_t a0) {
    put16(a0, step_timer, 8);
    uint16_t o = uint16_t(object_read16(a0, anim_offset) + 2);
    object_write16(a0, anim_offset, o);
    charge(16 + 12); // addq.w #2,$36(a0); move.w $36(a0),d0
    uint16_t code = data16(word_indexed(unit_animation_table, o));
    object_write16(a0, slot::sprite_code, code);
    charge(14 + 12); // move.w unit_animation_table(pc,d0.w),d1; move.w d1,$26(a0)
    if (!bne_s(code != 0)) {
        object_write16(a0, anim_offset, 0);
        object_write16(a0, slot::sprite_code, data16(unit_animation_table));
        charge(16 + 20); // clr.w $36(a0); move.w unit_animation_table(pc),$26(a0)
    }
    cycle_charge_return();
}

// The animation clock, a subroutine of the units' states with its mode in d0: 0 loops, 4 holds
// at offset 6, 8 holds at offset 0. Each of its tests is a compare (tst for 0) with its branch,
// as the other tests of the units' states are, and every path ends in an rts:
//         subq.w #1,$34(a0); bcc.s out
//         move.w $36(a0),d1; tst.w d0; beq.s step
//         cmpi.w #4,d0; bne.s mode_8; cmpi.w #6,d1; beq.s hold
// step:   bsr.w composite_boss_anim_advance
// out:    rts
// mode_8: cmpi.w #8,d0; bne.s out; tst.w d1; bne.s step
// hold:   clr.w $34(a0); rts
// True when the timer passed 0.
bool composite_boss_step_timer(uint32_t a0, uint16_t mode) {
    if (!count_wrapped(a0, step_timer)) {
        cycle_charge_return();
        return false;
    }
    auto step = [a0] {
        charge_bsr_w();
        composite_boss_anim_advance(a0);
        cycle_charge_return();
    };
    auto hold = [a0] {
        put16(a0, step_timer, 0); // clr.w costs what move.w #0 does
        cycle_charge_return();
    };
    uint16_t o = object_read16(a0, anim_offset);
    charge(12 + 4); // move.w $36(a0),d1; tst.w d0
    if (beq_s(mode == 0)) {
        step();
        return true;
    }
    charge(8); // cmpi.w #4,d0
    if (!bne_s(mode != 4)) {
        charge(8); // cmpi.w #6,d1
        if (beq_s(o == 6)) hold();
        else step();
        return true;
    }
    charge(8); // cmpi.w #8,d0
    if (bne_s(mode != 8)) {
        cycle_charge_return();
        return true;
    }
    charge(4); // tst.w d1
    if (bne_s(o != 0)) step();
    else hold();
    return true;
}

// moveq #mode,d0; bsr.w composite_boss_step_timer: the clock run by a unit's state.
void run_step_timer(uint32_t a0, Imm8 mode) {
    charge(4); // moveq #mode,d0
    charge_bsr_w();
    composite_boss_step_timer(a0, mode.value);
}

} // namespace

namespace composite_boss {

// Group 4's objects near a rising unit: just above it they are launched off, around it they
// are sent to their state 0x48.
void composite_boss_sequencer_push_objects(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t lx = object_read16(a0, slot::x), ly = object_read16(a0, slot::y);
    // move.w $08(a0),d4; move.w $0C(a0),d5; lea $FEEF60.l,a1; moveq #15,d7
    charge(12 + 12 + 12 + 4);
    uint32_t d7 = 15;
    // One slot; every way out of it goes on to the next slot's lea $60(a1),a1; dbf d7.
    auto visit = [&](uint32_t s) {
        charge(8); // tst.w (a1)
        if (beq_s(ram_read16(s + slot::handler_id) == 0)) return;
        charge(16); // btst #0,$10(a1)
        if (bne_s((ram_read8(s + slot::spawn_param) & 1) != 0)) return;
        uint16_t sx = ram_read16(s + slot::x), sy = ram_read16(s + slot::y);
        charge(12 + 4); // move.w $08(a1),d0; cmp.w d0,d4
        // Each side has its own bound, so each arm makes its own compare with the unit's x
        // copied: slot x < x + 48 on the right, x - 48 < slot x on the left.
        if (!bcc_s(lx >= sx)) {
            charge(4 + 8 + 4); // move.w d4,d1; addi.w #48,d1; cmp.w d1,d0
            if (bcc_s(rt::hs_w(sx, uint16_t(lx + 48)))) return;
            charge_bra(); // bra.s to the vertical test, over the left side's compare
        } else {
            charge(4 + 8 + 4); // move.w d4,d1; subi.w #48,d1; cmp.w d0,d1
            if (bcc_s(rt::hs_w(uint16_t(lx - 48), sx))) return;
        }
        charge(12 + 8 + 4); // move.w $0C(a1),d0; addi.w #32,d0; cmp.w d0,d5
        if (bcs_s(rt::lo_w(ly + 32, sy))) {
            charge(8 + 4); // subi.w #144,d0; cmp.w d0,d5
            if (bcs_s(sy < uint16_t(ly + 144))) {
                ram_write16(s + slot::state, 0x48);
                charge(16); // move.w #$48,$20(a1)
            }
            return;
        }
        charge(8 + 4); // addi.w #80,d0; cmp.w d0,d5
        if (!bcs_s(rt::lo_w(ly - 80, sy))) return;
        charge(8 + 4); // subi.w #32,d0; cmp.w d0,d5
        if (bcs_s(rt::lo_w(ly - 48, sy))) {
            ram_write16(s + slot::state, 0x48);
            charge(16); // move.w #$48,$20(a1)
            return;
        }
        ram_write8(s + slot::spawn_param, uint8_t(ram_read8(s + slot::spawn_param) | 1));
        ram_write16(s + slot::state, 0x40);
        ram_write8(s + slot::sprite_attr, uint8_t(ram_read8(s + slot::sprite_attr) | 0x40));
        ram_write16(s + slot::vel_x, uint16_t(int16_t(uint16_t(lx - sx)) >> 4));
        ram_write16(s + slot::vel_y, 0xFFFE);
        // bset #0,$10(a1); move.w #$40,$20(a1); bset #6,$14(a1); move.w d4,d1; sub.w d0,d1;
        // asr.w #4,d1; move.w d1,$28(a1); move.w #$FFFE,$2C(a1)
        charge(20 + 16 + 20 + 4 + 4 + 14 + 12 + 16);
    };
    uint32_t s = group4_first;
    r.a[1] = s;
    do {
        visit(s);
        s += 0x60;
        r.a[1] = s;
        charge(8); // lea $60(a1),a1
    } while (charge_dbcc(d7)); // dbf d7
    cycle_charge_return();
}

} // namespace composite_boss

namespace {

// The frame 0xA7E ends the wait: dead check, mode 0, then += 4.
void composite_boss_unit_await_sprite(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    composite_boss_master_dead_check(r);
    run_step_timer(a0, 0);
    charge(16); // cmpi.w #$A7E,$26(a0); bne.s
    if (!bne_s(object_read16(a0, slot::sprite_code) != 0x0A7E)) add_state(a0, 4);
    cycle_charge_return();
}

// A spawn whose new slot gets `link` := the object.
void spawn_linked(M68kRegs& r, rt::Imm16 record) {
    if (spawn(r, record)) {
        object_write32(r.a[1], slot::link, r.a[0]);
        charge(16); // move.l a0,$40(a1)
    }
}

// ---- The sequencer's intro ----

void composite_boss_seq_start(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    for (int side = 0; side < 2; ++side) {
        uint32_t entry = composite_boss_unit_objs + (side == 0 ? 0 : 8);
        // side picks the copy of the spawn that runs (the board's code has one for each side):
        // the port's own guard `side == 0`, no branch of the board's.
        if (side == 0 ? spawn_offset(r, 0x32B0, -64, 0) : spawn_offset(r, 0x32B0, 64, 0)) {
            uint32_t u = r.a[1];
            put16(u, unit::state, 16);
            if (side == 0) put16(u, unit_slot_no, 0);
            else put16(u, unit_slot_no, 4);
            set_bits(u, unit::flags, 0x01);
        }
        ram_write32(entry, r.a[1]);
        charge(20); // move.l a1,entry (0 when none came)
    }
    uint32_t a = unit_colours, d = unit_palette;
    charge(12 + 12); // lea unit_colours,a2; lea unit_palette,a3
    charge_jsr_abs_l();
    copy_long_list(r.d[0], a, d);
    r.a[0] = a0;
    put_address(a0, slot::link, a0);
    put16(a0, unit_slot_no, 2);
    put16(a0, unit::state, 16);
    ram_write32(composite_boss_unit_objs + 4, a0);
    charge(20); // move.l a0,composite_boss_unit_objs+4
    object_write16(a0, intro_state, uint16_t(object_read16(a0, intro_state) + 4));
    charge(16); // addq.w #4,$44(a0)
    cycle_charge_return();
}

void composite_boss_seq_await_script_end(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(16); // tst.b script_end_flag
    if (beq_s(ram_read8(flow::script_end_flag) == 0)) return cycle_charge_return();
    put8(a0, block_timer, 7);
    put8(a0, block_offset, 0);
    r.d[0] = set_low_byte(r.d[0], master_hit_points(r)); // move.b $11(a1),d0
    charge_jsr_abs_l();
    start_boss_gauge(r.d[0], r.d[1]);
    object_write16(a0, intro_state, uint16_t(object_read16(a0, intro_state) + 4));
    charge(16); // addq.w #4,$44(a0)
    cycle_charge_return();
}

// move.w d1,d0; addi.w #base,d0; jsr draw_tile_block_pf1: the block at base + the offset in d1.
void draw_block_at(M68kRegs& r, Imm16 base) {
    r.d[0] = set_low_word(r.d[0], uint16_t(r.d[1] + base.value));
    charge(4 + 8); // move.w d1,d0; addi.w #base,d0
    charge_jsr_abs_l();
    draw_tile_block_pf1(r.d[0], r.a[3]);
}

void composite_boss_seq_block_steps(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped8(a0, block_timer)) return cycle_charge_return();
    uint8_t n = object_read8(a0, block_offset);
    r.d[1] = n;
    charge(4 + 12); // moveq #0,d1; move.b $39(a0),d1
    draw_block_at(r, 0x298);
    draw_block_at(r, 0x2B8);
    n = uint8_t(n + 4);
    object_write8(a0, block_offset, n);
    charge(16); // addq.b #4,$39(a0)
    put8(a0, block_timer, 7);
    charge(16); // cmpi.b #32,$39(a0); bcs.s
    if (bcs_s(n < 32)) return cycle_charge_return();
    const uint16_t places[2][2] = {{0xB88, 0x6B0}, {0xC78, 0x710}};
    for (const auto& p : places) {
        if (spawn(r, 0x2CC0)) {
            object_write16(r.a[1], slot::x, p[0]);
            object_write16(r.a[1], slot::y, p[1]);
            object_write16(r.a[1], placed_stream_word, ram_read16(grid::terrain_stream_alt));
            // move.w (a2)+,$08(a1); move.w (a2)+,$0C(a1); move.w terrain_stream_alt,placed(a1)
            charge(16 + 16 + 24);
        }
    }
    set_bits(a0, unit::flags, 0x01);
    ram_write8(composite_boss_selector, 2);
    charge(20); // move.b #2,composite_boss_selector
    cycle_charge_return();
}

// ---- Followers and units ----

void composite_boss_follower_start(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put16(a0, slot::sprite_code, 0x0A7F);
    set_bits(a0, slot::sprite_attr, 0x40);
    key_max(r, a0);
    add_state(a0, 4);
    cycle_charge_return();
}

void composite_boss_follower_track(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!bne_s(master_hit_points(r) != 0)) {
        free_slot(a0);
        return cycle_charge_return();
    }
    uint32_t l = object_read32(a0, slot::link);
    r.a[1] = l;
    object_write16(a0, slot::x, object_read16(l, slot::x));
    object_write16(a0, slot::y, object_read16(l, slot::y));
    charge(16 + 20 + 20); // movea.l $40(a0),a1; move.w $08(a1),$08(a0); move.w $0C(a1),$0C(a0)
    cycle_charge_return();
}

void composite_boss_unit_start(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (spawn_offset(r, 0x32C0, 0, 0)) {
        object_write32(r.a[1], slot::link, a0);
        charge(16); // move.l a0,$40(a1)
        set_bits(r.a[1], unit::flags, 0x01);
    }
    put16(a0, slot::sprite_code, 0x0A7B);
    set_nibble(a0, 4);
    add_state(a0, 4);
    cycle_charge_return();
}

void composite_boss_unit_idle(M68kRegs& r) {
    charge_bsr_w();
    composite_boss_master_dead_check(r);
    run_step_timer(r.a[0], 0);
    cycle_charge_return();
}

void composite_boss_unit_launch(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put16(a0, slot::vel_y, 0xFFFC);
    sound_word(r, 0x5B);
    spawn_linked(r, 0x3B30);
    spawn_linked(r, 0x3DC0);
    add_state(a0, 4);
    cycle_charge_return();
}

void composite_boss_unit_rise(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    composite_boss_master_dead_check(r);
    charge_bsr_w();
    composite_boss_sequencer_push_objects(r);
    uint16_t y = object_read16(a0, slot::y);
    charge(12 + 8); // move.w $0C(a0),d0; cmpi.w #$6E0,d0
    bool in_band = !bcs_s(y < 0x6E0);
    if (in_band) {
        charge(8); // cmpi.w #$730,d0
        in_band = !bcc_s(y >= 0x730);
    }
    if (in_band) {
        uint16_t at = uint16_t(((0x730 - y) & 0xFFF0) >> 3);
        object_write16(a0, slot::sprite_code, data16(unit_height_sprites + at));
        // move.w #$730,d1; sub.w d0,d1; andi.w #$FFF0,d1; lsr.w #3,d1;
        // move.w unit_height_sprites(pc,d1.w),d2; move.w d2,$26(a0)
        charge(8 + 4 + 8 + 12 + 14 + 12);
        // The band's sprite falls through both compares' branches to the clock and jumps over
        // it to the wrap test.
        charge_bra(); // bra.s
    } else {
        run_step_timer(a0, 4);
    }
    charge(16); // cmpi.w #$618,$0C(a0); bcc.s
    if (bcc_s(object_read16(a0, slot::y) >= 0x618)) return cycle_charge_return();
    put16(a0, slot::sprite_code, 0x0A7B);
    put16(a0, anim_offset, 0);
    put16(a0, slot::y, 0x810);
    add_state(a0, 4);
    cycle_charge_return();
}

void composite_boss_unit_return(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    composite_boss_master_dead_check(r);
    run_step_timer(a0, 8);
    charge(16); // cmpi.w #2000,$0C(a0); bcs.s
    if (!bcs_s(object_read16(a0, slot::y) < 2000)) return cycle_charge_return();
    ram_write16(structure::piece_flags, 0x00FF); // piece_flags 0, shake_request 0xFF
    charge(20); // move.w #$00FF,piece_flags
    uint8_t signals = object_read8(a0, unit::signals);
    clear_bits(a0, unit::signals, 0x01);
    if (!beq_s((signals & 1) == 0)) {
        ram_write8(structure::piece_flags, 0xFF);
        charge(20); // move.b #$FF,piece_flags
    }
    put16(a0, slot::vel_y, 0);
    put16(a0, slot::y, 2000);
    set_nibble(a0, 4);
    uint8_t flags = object_read8(a0, unit::flags);
    clear_bits(a0, unit::flags, 0x80);
    if (!bne_s(rt::btst_flag(flags & 0x80))) {
        ram_write8(composite_boss_selector, object_read8(a0, unit_slot_no + 1));
        charge(24); // move.b $33(a0),composite_boss_selector
    }
    put16(a0, unit::state, 20);
    cycle_charge_return();
}

void composite_boss_unit_open(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    composite_boss_master_dead_check(r);
    run_step_timer(a0, 4);
    uint32_t m = held(composite_boss_master_obj);
    charge(16); // cmpi.w #$18,$30(a1); bcs.s
    if (!bcs_s(object_read16(m, master::state) < 0x18)) add_state(a0, 4);
    cycle_charge_return();
}

void composite_boss_unit_close(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    composite_boss_master_dead_check(r);
    run_step_timer(a0, 8);
    charge(12); // tst.w $36(a0); bne.s
    if (!bne_s(object_read16(a0, anim_offset) != 0)) put16(a0, unit::state, 20);
    cycle_charge_return();
}

void composite_boss_unit_destroyed(M68kRegs& r) {
    spawn_record_untested(r, 0x2440);
    free_slot(r.a[0]);
    cycle_charge_return();
}

// The wait for the frame 0xA7E is a subroutine of its own, ending in its rts: the pose and
// its wait call it with bsr.w and then end in theirs.
void composite_boss_unit_pose(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    set_nibble(a0, 3);
    add_state(a0, 4);
    charge_bsr_w();
    composite_boss_unit_await_sprite(r);
    cycle_charge_return();
}

void composite_boss_unit_pose_wait(M68kRegs& r) {
    charge_bsr_w();
    composite_boss_unit_await_sprite(r);
    cycle_charge_return();
}

// States 92-104, which nothing sets: the pose, then a 128-frame hold and a launch unnamed.
void composite_boss_sequencer_lift_hold(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, hold_timer)) return cycle_charge_return();
    set_bits(a0, unit::flags, 0x80);
    put16(a0, unit::state, 32);
    cycle_charge_return();
}

void composite_boss_sequencer_lift_arm(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    composite_boss_master_dead_check(r);
    run_step_timer(a0, 0);
    charge(16); // cmpi.w #$A7E,$26(a0); bne.s
    if (bne_s(object_read16(a0, slot::sprite_code) != 0x0A7E)) return cycle_charge_return();
    put16(a0, hold_timer, 128);
    add_state(a0, 4);
    composite_boss_sequencer_lift_hold(r);
}

void composite_boss_sequencer_lift_arm_start(M68kRegs& r) {
    set_nibble(r.a[0], 3);
    add_state(r.a[0], 4);
    composite_boss_sequencer_lift_arm(r);
}

bool rerunning = false; // the handler is running again from its state 108

void composite_boss_sequencer_restart(M68kRegs& r);

// The unit dispatch (values 0-108; the intro's values 16-124 land here too).
void unit_dispatch(M68kRegs& r, uint16_t v) {
    charge(8); // cmpi.w #108,d0; bhi.s
    // A state between the table's entries (no multiple of 4) runs nothing: the port's own
    // guard `(v & 3) != 0`; the board's program tests only the bound (bhi.s).
    if (bhi_s(v > 108) || (v & 3) != 0) return;
    call_through_table();
    auto lead_in = [](int n) { for (int i = 0; i < n; ++i) charge_bra(); }; // bra.s
    switch (v) {
    case 0: composite_boss_follower_start(r); break;
    case 4: composite_boss_follower_track(r); break;
    case 8: case 12: lead_in(1); [[fallthrough]];
    case 16: composite_boss_unit_start(r); break;
    case 20: composite_boss_unit_idle(r); break;
    case 24: case 28: lead_in(1); [[fallthrough]];
    case 32: composite_boss_unit_launch(r); break;
    case 36: composite_boss_unit_rise(r); break;
    case 40: composite_boss_unit_return(r); break;
    case 44: lead_in(1); [[fallthrough]];
    case 48: composite_boss_unit_open(r); break;
    case 52: composite_boss_unit_close(r); break;
    case 56: case 60: lead_in(1); [[fallthrough]];
    case 64: composite_boss_unit_destroyed(r); break;
    case 68: case 72: case 76: lead_in(1); [[fallthrough]];
    case 80: composite_boss_unit_pose(r); break;
    case 84: composite_boss_unit_pose_wait(r); break;
    case 88: do_nothing(); break;
    case 92: case 96: composite_boss_sequencer_lift_arm_start(r); break;
    case 100: composite_boss_sequencer_lift_arm(r); break;
    case 104: composite_boss_sequencer_lift_hold(r); break;
    default: composite_boss_sequencer_restart(r); break; // 108
    }
}

void intro_dispatch(M68kRegs& r, uint16_t v) {
    switch (v) {
    case 0: call_through_table(); composite_boss_seq_start(r); break;
    case 4: call_through_table(); composite_boss_seq_await_script_end(r); break;
    case 8: call_through_table(); composite_boss_seq_block_steps(r); break;
    case 12: break; // nothing leads here
    default:
        if (v >= 16) unit_dispatch(r, uint16_t(v - 16));
        break;
    }
}

} // namespace

// 0x035B40: the units' handler: the sequencer's intro state until flags bit 0 is set, then the
// unit's own state routine
void composite_boss_sequencer_update(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge(16); // btst #0,$4F(a0); bne.s
    if (!bne_s((object_read8(a0, unit::flags) & 1) != 0)) {
        uint16_t v = object_read16(a0, intro_state);
        charge(12); // move.w $44(a0),d0
        intro_dispatch(r, v);
        r.a[0] = a0;
    }
    uint16_t v = object_read16(a0, unit::state);
    charge(12); // move.w $30(a0),d0
    unit_dispatch(r, v);
    r.a[0] = a0;
    cycle_charge_return();
}

namespace {

// State 108 (intro 124): the handler once more. A second arrival within one call runs nothing,
// so the routine cannot call itself without end.
void composite_boss_sequencer_restart(M68kRegs& r) {
    if (rerunning) return cycle_charge_return();
    rerunning = true;
    charge_bsr_w();
    composite_boss_sequencer_update(r);
    rerunning = false;
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x035B40, composite_boss_sequencer_update);
