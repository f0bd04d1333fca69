// The composite boss parts that sit on the master: the hit part 0x0368CE with its cue scripts,
// the anchor 0x036DC8 that hangs the two chains on the master, and the two side parts
// 0x036F0E that show the hit part's cue and fire in its firing poses. All of them copy the
// master's colour and flash every frame and break away on a widening spiral once the master's
// hit points are 0.
#include <utility>

#include "game/objects/port_guards.h"
#include "game/types/t032e7c/composite_local.h"

using namespace rt;
using namespace t032e7c_steps;
using namespace composite_boss;

namespace {

// Fields of the hit part.
constexpr uint32_t timer = 0x32;      // byte: hit_part_timer
constexpr uint32_t script_pos = 0x33; // byte: hit_part_script_pos
constexpr uint32_t cue = 0x34;        // word: hit_part_cue, read by the side parts
constexpr uint32_t pose = 0x36;       // byte: hit_part_pose
constexpr uint32_t repeats = 0x37;    // byte: hit_part_repeats
constexpr uint32_t anim_timer = 0x51; // byte: hit_part_anim_timer
constexpr uint32_t anim_pos = 0x52;   // byte: hit_part_anim_pos
// A chain head's index (0) and a side part's shot's direction word (the facing step as a
// direction byte in its low byte).
constexpr uint32_t head_segment_index = 0x32; // word
constexpr uint32_t shot_direction = 0x32;     // word

// ROM tables of the hit part.
constexpr uint32_t idle_offsets = 0x0368C8;     // 3 words
constexpr uint32_t hit_part_sprites = 0x036D2A; // word by pose + 4 * step
constexpr uint32_t hit_part_turns = 0x036D30;   // byte by count >> 4
constexpr uint32_t hit_part_steps = 0x036D62;   // word state by step index
constexpr uint32_t script_52 = 0x036D72;
constexpr uint32_t script_56 = 0x036D7A;
constexpr uint32_t script_60 = 0x036D82;
constexpr uint32_t script_64 = 0x036D8C;
constexpr uint32_t script_68 = 0x036D94;
constexpr uint32_t script_84 = 0x036D9C;
constexpr uint32_t script_88 = 0x036DAA;

// ROM tables of the anchor and the side parts.
constexpr uint32_t anchor_sprites = 0x036F00; // word by step
constexpr uint32_t anchor_turns = 0x036EF6;
constexpr uint32_t side_turns = 0x037060;
constexpr uint32_t side_a_sprites = 0x03706A; // word by step - 4
constexpr uint32_t side_b_sprites = 0x037074;
constexpr uint32_t side_rows = 0x03707E;    // word by 4 (step - 4) + 4 (cue & 0xF) + side
constexpr uint32_t side_a_shots = 0x0370A6; // signed byte pairs by step - 4
constexpr uint32_t side_b_shots = 0x0370B0;

// addq.w #n,$30(a0) (addi.w above 8).
inline void add_state(uint32_t a0, Imm16 n) { field_steps::add16(a0, part::state, n); }

// The cue script entry at script + position; the position moves on by 2.
uint16_t next_entry(uint32_t a0, uint32_t script) {
    uint8_t at = object_read8(a0, script_pos);
    uint16_t w = data16(script + at);
    object_write8(a0, script_pos, uint8_t(at + 2));
    // moveq #0,d0; move.b $33(a0),d0; lea script,a1; move.w (a1,d0.w),d0; addq.b #2,$33(a0);
    // tst.w d0
    charge(4 + 12 + 12 + 14 + 16 + 4);
    return w;
}

// A looping script's end: back to entry 0, read at once. An entry 0 that is itself the end
// leaves the position at 0 and applies nothing, so such a script stays where it is.
bool restart_entry(uint32_t a0, uint32_t script, uint16_t& w) {
    put8(a0, script_pos, 0);
    w = next_entry(a0, script);
    if (!beq_s(w == 0)) return true;
    put8(a0, script_pos, 0);
    return false;
}

// cue := S; pose := F & 0x0F.
void apply_split(uint32_t a0, uint16_t w) {
    object_write16(a0, cue, uint16_t(w & 0xFF));
    object_write8(a0, pose, uint8_t((w >> 8) & 0x0F));
    // move.w d0,d1; andi.w #$FF,d1; move.w d1,$34(a0); lsr.w #8,d0; andi.b #$0F,d0;
    // move.b d0,$36(a0)
    charge(4 + 8 + 12 + 22 + 8 + 12);
}

// ---- The hit part's states ----

// 0: the two side parts, the part published, state 4.
void hit_part_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    auto side_part = [&](Imm8 side) {
        if (spawn_offset(r, 0x2C90, 0, 0)) put8(r.a[1], part::side, side);
    };
    side_part(0x00);
    side_part(0xFF);
    ram_write32(composite_boss_hit_part_obj, a0);
    charge(20); // move.l a0,composite_boss_hit_part_obj
    set_bits(a0, slot::sprite_attr, 0x40);
    add_state(a0, 4);
    cycle_charge_return();
}

// 8-16: the cue opens at 4.
void hit_part_cue_open(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put16(a0, cue, 4);
    put8(a0, timer, 4);
    put16(a0, part::state, 4);
    cycle_charge_return();
}

// 20-32: the cue falls by one every 5 frames, to 0.
void hit_part_cue_close(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped8(a0, timer)) return cycle_charge_return();
    put8(a0, timer, 4);
    uint16_t c = uint16_t(object_read16(a0, cue) - 1);
    object_write16(a0, cue, c);
    charge(16); // subq.w #1,$34(a0); bne.s
    if (!bne_s(c != 0)) put16(a0, part::state, 4);
    cycle_charge_return();
}

// 36-48: clears and goes on by 4, or 8 on an odd random word; 1-8 repeats.
void hit_part_pick_script(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put16(a0, cue, 0);
    put8(a0, timer, 3);
    put8(a0, script_pos, 0);
    add_state(a0, 4);
    register_steps::random(r);
    charge(10); // btst #0,d0; beq.s
    if (!beq_s((r.d[0] & 1) == 0)) add_state(a0, 4);
    object_write8(a0, repeats, uint8_t((r.d[0] & 7) + 1));
    charge(8 + 4 + 12); // andi.w #7,d0; addq.b #1,d0; move.b d0,$37(a0)
    cycle_charge_return();
}

// 52 and 56: a cue script of 4 frames an entry; at its end state 60 from entry end_pos / 2.
void cue_script(M68kRegs& r, uint32_t script, Imm8 end_pos, Imm16 end_add) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped8(a0, timer)) return cycle_charge_return();
    put8(a0, timer, 3);
    uint16_t w = next_entry(a0, script);
    if (!bne_s(w != 0)) {
        put8(a0, script_pos, end_pos);
        add_state(a0, end_add);
        return cycle_charge_return();
    }
    if (bmi_s((w & 0x8000) != 0)) { // bmi.s
        apply_split(a0, w);
    } else {
        object_write16(a0, cue, w);
        charge(12); // move.w d0,$34(a0)
    }
    cycle_charge_return();
}

void hit_part_script_a(M68kRegs& r) {
    cue_script(r, script_52, 0, 8);
}
void hit_part_script_b(M68kRegs& r) {
    cue_script(r, script_56, 4, 4);
}

// 60: the sounding loop, 9 frames an entry; ends at its (repeats + 1)-th plain entry.
void hit_part_script_loop(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped8(a0, timer)) return cycle_charge_return();
    put8(a0, timer, 8);
    uint16_t w = next_entry(a0, script_60);
    if (!bne_s(w != 0) && !restart_entry(a0, script_60, w))
        return cycle_charge_return();
    if (bmi_s((w & 0x8000) != 0)) { // bmi.s
        object_write16(a0, cue, uint16_t(0x8000 + (w & 0xFF)));
        charge(4 + 8 + 8 + 12); // move.w d0,d1; andi.w #$FF,d1; ori.w #$8000,d1; move.w d1,$34(a0)
        uint8_t s = ram_read8(composite_boss_step);
        charge(20); // cmpi.b #4,composite_boss_step; beq.s
        bool side_on = beq_s(s == 4);
        if (!side_on) {
            charge(20); // cmpi.b #12,composite_boss_step; beq.s
            side_on = beq_s(s == 12);
        }
        object_write8(a0, pose, side_on ? uint8_t((w >> 8) & 0x0F) : 0);
        if (side_on) charge(22 + 8 + 12); // lsr.w #8,d0; andi.b #$0F,d0; move.b d0,$36(a0)
        else charge(16); // clr.b $36(a0)
        return cycle_charge_return();
    }
    apply_split(a0, w);
    sound_word(r, 0x58);
    if (!count_wrapped8(a0, repeats)) return cycle_charge_return();
    put8(a0, script_pos, 0);
    add_state(a0, 4);
    cycle_charge_return();
}

// 64 and 68: cue and pose from each entry, 9 frames an entry; at the end cue 0 and state 4.
void closing_script(M68kRegs& r, uint32_t script) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped8(a0, timer)) return cycle_charge_return();
    put8(a0, timer, 8);
    uint16_t w = next_entry(a0, script);
    if (!bne_s(w != 0)) {
        put16(a0, cue, 0);
        put16(a0, part::state, 4);
        return cycle_charge_return();
    }
    apply_split(a0, w);
    cycle_charge_return();
}

void hit_part_script_c(M68kRegs& r) {
    closing_script(r, script_64);
}
void hit_part_script_d(M68kRegs& r) {
    closing_script(r, script_68);
}

// 72-80: cleared, one frame per value, then 84.
void hit_part_script_reset(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put16(a0, cue, 0);
    put8(a0, timer, 3);
    put8(a0, script_pos, 0);
    add_state(a0, 4);
    cycle_charge_return();
}

// 84: whole words into the cue, 9 frames an entry; then 88.
void hit_part_script_e(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped8(a0, timer)) return cycle_charge_return();
    put8(a0, timer, 8);
    uint16_t w = next_entry(a0, script_84);
    if (!bne_s(w != 0)) {
        put8(a0, script_pos, 0);
        add_state(a0, 4);
        return cycle_charge_return();
    }
    object_write16(a0, cue, w);
    charge(12); // move.w d0,$34(a0)
    cycle_charge_return();
}

// 88: the looping word script; only a new step ends it.
void hit_part_script_f(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped8(a0, timer)) return cycle_charge_return();
    put8(a0, timer, 8);
    uint16_t w = next_entry(a0, script_88);
    if (!bne_s(w != 0) && !restart_entry(a0, script_88, w))
        return cycle_charge_return();
    object_write16(a0, cue, w);
    charge(12); // move.w d0,$34(a0)
    cycle_charge_return();
}

// 92, 96: cue 0, timer 4, on by 4.
void hit_part_cue_rise_start(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put16(a0, cue, 0);
    put8(a0, timer, 4);
    add_state(a0, 4);
    cycle_charge_return();
}

// 100: the cue rises by one every 5 frames; at 4 back to state 4.
void hit_part_cue_rise(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped8(a0, timer)) return cycle_charge_return();
    put8(a0, timer, 4);
    uint16_t c = uint16_t(object_read16(a0, cue) + 1);
    object_write16(a0, cue, c);
    charge(16 + 16); // addq.w #1,$34(a0); cmpi.w #4,$34(a0)
    if (!bne_s(c != 4)) put16(a0, part::state, 4);
    cycle_charge_return();
}

// The in-code state table of the hit part (0-100); values that share a routine come in
// through lead-ins that only take time.
void hit_part_dispatch(M68kRegs& r, uint16_t v) {
    r.d[0] = set_low_word(r.d[0], v);
    charge(12 + 8); // move.w $30(a0),d0; cmpi.w #100,d0; bhi.s
    // A state between the table's entries (no multiple of 4) runs nothing: the port's own
    // guard `(v & 3) != 0`; the board's program tests only the bound (bhi.s).
    if (bhi_s(v > 100) || (v & 3) != 0) return;
    call_through_table();
    auto lead_in = [](int n) { for (int i = 0; i < n; ++i) charge_bra(); }; // bra.s
    switch (v) {
    case 0:
        hit_part_setup(r);
        break;
    case 4:
        cycle_charge_return();
        break;
    case 8:
    case 12:
        lead_in(1);
        [[fallthrough]];
    case 16:
        hit_part_cue_open(r);
        break;
    case 20:
    case 24:
        lead_in(1);
        [[fallthrough]];
    case 28:
        lead_in(1);
        [[fallthrough]];
    case 32:
        hit_part_cue_close(r);
        break;
    case 36:
    case 40:
        lead_in(1);
        [[fallthrough]];
    case 44:
        lead_in(1);
        [[fallthrough]];
    case 48:
        hit_part_pick_script(r);
        break;
    case 52:
        hit_part_script_a(r);
        break;
    case 56:
        hit_part_script_b(r);
        break;
    case 60:
        hit_part_script_loop(r);
        break;
    case 64:
        hit_part_script_c(r);
        break;
    case 68:
        hit_part_script_d(r);
        break;
    case 72:
    case 76:
        lead_in(1);
        [[fallthrough]];
    case 80:
        hit_part_script_reset(r);
        break;
    case 84:
        hit_part_script_e(r);
        break;
    case 88:
        hit_part_script_f(r);
        break;
    case 92:
    case 96:
        hit_part_cue_rise_start(r);
        break;
    default:
        hit_part_cue_rise(r);
        break; // 100
    }
}

// ---- The anchor's states ----

// 0: the two chain heads, linked to the master; out of the hit checks; state 16.
void anchor_part_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    auto chain_head = [&](Imm8 side) {
        if (!spawn_offset(r, 0x2CA0, 0, 0)) return;
        uint32_t head = r.a[1];
        put16(head, part::state, 0);
        put8(head, part::side, side);
        put16(head, head_segment_index, 0);
        object_write32(head, slot::link, ram_read32(composite_boss_master_obj));
        charge(32); // move.l composite_boss_master_obj,$40(a1)
    };
    chain_head(0x00);
    chain_head(0xFF);
    set_bits(a0, slot::sprite_attr, 0x40);
    clear_bits(a0, slot::flags, slot_flag::hit_checks);
    put16(a0, part::state, 16);
    cycle_charge_return();
}

// 8-16: on the master's position.
void anchor_part_follow(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t m = held(composite_boss_master_obj);
    r.a[1] = m;
    object_write16(a0, slot::x, object_read16(m, slot::x));
    object_write16(a0, slot::y, object_read16(m, slot::y));
    charge(20 + 20); // move.w $08(a1),$08(a0); move.w $0C(a1),$0C(a0)
    cycle_charge_return();
}

// ---- The side parts ----

// The sprite from the hit part's cue: cue + the side's base, or a row entry for a marked cue.
uint32_t composite_boss_part_036F0E_set_sprite(M68kRegs& r, uint16_t side_offset, uint32_t table) {
    uint32_t a0 = r.a[0];
    uint32_t h = held(composite_boss_hit_part_obj);
    r.a[1] = h;
    uint16_t f = object_read16(h, cue);
    uint16_t s = uint16_t(ram_read8(composite_boss_step) - 4);
    // move.w $34(a1),d0; moveq #0,d1; move.b composite_boss_step,d1; subq.w #4,d1; tst.w d0; bmi.s
    charge(12 + 4 + 16 + 4 + 4);
    if (!bmi_s((f & 0x8000) != 0)) {
        object_write16(a0, slot::sprite_code, uint16_t(f + data16(word_indexed(table, s))));
        charge(14 + 4 + 12); // move.w 0(a2,d1.w),d2; add.w d2,d0; move.w d0,$26(a0)
        cycle_charge_return();
        return h;
    }
    uint16_t at = uint16_t(4 * s + 4 * (f & 0x0F) + side_offset);
    object_write16(a0, slot::sprite_code, data16(word_indexed(side_rows, at)));
    // andi.w #$0F,d0; lsl.w #2,d0; lsl.w #2,d1; add.w d1,d0; add.w d2,d0;
    // move.w side_rows(pc,d0.w),d1; move.w d1,$26(a0)
    charge(8 + 10 + 10 + 4 + 4 + 14 + 12);
    cycle_charge_return();
    return h;
}

} // namespace

namespace composite_boss {

void composite_boss_part_place(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    r.d[0] = set_low_byte(r.d[0], object_read8(a0, part::scatter_dir));
    r.d[1] = set_low_byte(r.d[1], object_read8(a0, part::scatter_count));
    charge(12 + 12); // move.b $49(a0),d0; move.b $48(a0),d1
    uint32_t x = 0;
    charge_jsr_abs_l();
    velocity_from_direction(r.d[0], r.d[1], r.d[2], r.d[3], r.a[1], x);
    uint16_t px = uint16_t(object_read16(a0, part::scatter_base_x) + (r.d[2] >> 16));
    uint16_t py = uint16_t(object_read16(a0, part::scatter_base_y) + (r.d[3] >> 16));
    object_write16(a0, slot::x, px);
    object_write16(a0, slot::y, py);
    charge(2 * (4 + 12 + 12)); // swap d2; add.w $4A(a0),d2; move.w d2,8(a0)
    cycle_charge_return();
}

void composite_boss_part_scatter(M68kRegs& r, uint32_t turns, bool clear_hits) {
    uint32_t a0 = r.a[0];
    uint8_t f = object_read8(a0, part::flags);
    object_write8(a0, part::flags, uint8_t(f | 0x80));
    charge(20); // bset #7,$4F(a0); bne.s
    if (!bne_s(rt::btst_flag(f & 0x80))) {
        if (clear_hits) clear_bits(a0, slot::flags, slot_flag::hit_checks);
        put8(a0, part::scatter_count, 0);
        object_write16(a0, part::scatter_base_x, object_read16(a0, slot::x));
        object_write16(a0, part::scatter_base_y, object_read16(a0, slot::y));
        charge(20 + 20); // move.w $08(a0),$4A(a0); move.w $0C(a0),$4C(a0)
        put8(a0, part::scatter_dir, 0);
    }
    uint8_t count = object_read8(a0, part::scatter_count);
    uint8_t turn = data8(turns + (count >> 4));
    object_write8(a0, part::scatter_dir, uint8_t(object_read8(a0, part::scatter_dir) + turn));
    // moveq #0,d0; move.b $48(a0),d0; lsr.b #4,d0; lea turns,a1; move.b 0(a1,d0.w),d1;
    // add.b d1,$49(a0)
    charge(4 + 12 + 14 + 12 + 14 + 16);
    count = uint8_t(count + 1);
    object_write8(a0, part::scatter_count, count);
    charge(16 + 16); // addq.b #1,$48(a0); cmpi.b #$E0,$48(a0)
    if (!bcc_s(count >= 0xE0)) {
        charge_bsr_w();
        composite_boss_part_place(r);
    } else {
        free_slot(a0);
    }
}

bool composite_boss_part_take_step(uint32_t a0, uint32_t table) {
    charge(20); // btst #0,composite_boss_flags; beq.s
    if (beq_s(rt::btst_flag(ram_read8(composite_boss_flags) & 1))) return false;
    uint16_t w = data16(table + sign_extend16(ram_read16(composite_boss_step_index)));
    charge(16 + 14); // move.w index,d0; move.w table(pc,d0.w),d0; beq.s
    if (beq_s(w == 0)) return false;
    object_write16(a0, part::state, w);
    charge(12); // move.w d0,$30(a0)
    return true;
}

uint32_t composite_boss_part_follow_attr(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t m = held(composite_boss_master_obj);
    r.a[1] = m;
    uint8_t attr = uint8_t((object_read8(m, slot::sprite_attr) & 0xF0) | 0x0E);
    charge(12 + 8 + 8); // move.b $14(a1),d0; andi.b #$F0,d0; ori.b #$E,d0
    charge(16);         // btst #0,$57(a1); beq.s
    if (!beq_s((object_read8(m, master::part_flags) & 1) == 0)) {
        attr &= 0xF0;
        charge(8); // andi.b #$F0,d0
    }
    object_write8(a0, slot::sprite_attr, attr);
    charge(12); // move.b d0,$14(a0)
    return m;
}

void composite_boss_part_key(M68kRegs& r, uint32_t master, uint16_t offset) {
    uint32_t x = 0;
    r.d[0] = set_low_word(r.d[0], offset);
    r.a[1] = master;
    charge(20); // movea.l composite_boss_master_obj,a1 (the caller has loaded d0)
    charge_jsr_abs_l();
    set_draw_key_from_object_y(r.d[0], r.d[6], r.d[7], r.a[0], master, x);
}

} // namespace composite_boss

// 0x0368CE: the hit part's handler: copies the master's colour, scatters once the master's hit
// points are 0, else takes the master's step, runs its cue state and shows the sprite of its
// pose and step
void composite_boss_part_0368CE_update(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t m = composite_boss_part_follow_attr(r);
    charge(12); // tst.b $11(a1); bne.s
    if (!bne_s(object_read8(m, slot::hit_points) != 0)) {
        composite_boss_part_scatter(r, hit_part_turns, true);
        return cycle_charge_return();
    }
    composite_boss_part_take_step(a0, hit_part_steps);
    hit_part_dispatch(r, object_read16(a0, part::state));
    r.a[0] = a0;
    uint8_t p = object_read8(a0, pose);
    uint8_t s = ram_read8(composite_boss_step);
    uint16_t at = uint16_t(p + 4 * s);
    uint16_t code = data16(hit_part_sprites + sign_extend16(at));
    // moveq #0,d0; move.b $36(a0),d0; moveq #0,d1; move.b composite_boss_step,d1; lsl.w #2,d1;
    // add.w d1,d0; move.w table(pc,d0.w),d2
    charge(4 + 12 + 4 + 16 + 10 + 4 + 14);
    m = held(composite_boss_master_obj);
    r.a[1] = m;
    charge(16); // btst #1,$57(a1); beq.s
    if (!beq_s((object_read8(m, master::part_flags) & 2) == 0)) {
        code = uint16_t(code + 15);
        charge(8); // addi.w #15,d0
    }
    charge(4); // tst.b d0 (the pose); bne.s
    if (!bne_s(p != 0)) {
        code = uint16_t(code + data16(idle_offsets + object_read8(a0, anim_pos)));
        // moveq #0,d1; move.b $52(a0),d1; move.w idle_offsets(pc,d1.w),d1; add.w d1,d0
        charge(4 + 12 + 14 + 4);
        if (count_wrapped8(a0, anim_timer)) {
            put8(a0, anim_timer, 3);
            uint8_t n = uint8_t(object_read8(a0, anim_pos) + 2);
            charge(12 + 4 + 8); // move.b $52(a0),d0; addq.b #2,d0; cmpi.b #5,d0; bls.s
            if (!bls_s(n <= 5)) {
                n = 0;
                charge(4); // moveq #0,d0
            }
            object_write8(a0, anim_pos, n);
            charge(12); // move.b d0,$52(a0)
        }
    }
    object_write16(a0, slot::sprite_code, code);
    object_write16(a0, slot::x, object_read16(m, slot::x));
    object_write16(a0, slot::y, object_read16(m, slot::y));
    charge(12 + 20 + 20); // move.w d0,$26(a0); move.w $08(a1),$08(a0); move.w $0C(a1),$0C(a0)
    charge(8);            // move.w #3,d0
    composite_boss_part_key(r, m, 3);
    cycle_charge_return();
}

// 0x036DC8: the anchor's handler: copies the master's colour, scatters once the master's hit
// points are 0, else sets up or follows the master, with the sprite of the master's step
void composite_boss_part_036DC8_update(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t m = composite_boss_part_follow_attr(r);
    charge(12); // tst.b $11(a1); bne.s
    if (!bne_s(object_read8(m, slot::hit_points) != 0)) {
        composite_boss_part_scatter(r, anchor_turns, false);
        return cycle_charge_return();
    }
    uint16_t v = object_read16(a0, part::state);
    r.d[0] = set_low_word(r.d[0], v);
    charge(12 + 8); // move.w $30(a0),d0; cmpi.w #16,d0; bhi.s
    // A state between the table's entries (no multiple of 4) runs nothing: the port's own
    // guard `(port_guards::port_read16(a0, part::state) & 3) == 0`; the board's program tests
    // only the bound (bhi.s).
    if (!bhi_s(v > 16) && (port_guards::port_read16(a0, part::state) & 3) == 0) {
        call_through_table();
        switch (v) {
        case 0:
            anchor_part_setup(r);
            break;
        case 4:
            cycle_charge_return();
            break;
        case 8:
            charge_bra(); // bra.s
            [[fallthrough]];
        case 12:
            charge_bra(); // bra.s
            [[fallthrough]];
        default:
            anchor_part_follow(r);
            break; // 16
        }
        r.a[0] = a0;
    }
    uint8_t s = ram_read8(composite_boss_step);
    object_write16(a0, slot::sprite_code, data16(anchor_sprites + s));
    // moveq #0,d0; move.b composite_boss_step,d0; move.w anchor_sprites(pc,d0.w),d1;
    // move.w d1,$26(a0)
    charge(4 + 16 + 14 + 12);
    charge(8); // move.w #5,d0
    composite_boss_part_key(r, ram_read32(composite_boss_master_obj), 5);
    cycle_charge_return();
}

// 0x036F0E: a side part's handler: sits on the master with its colour, shows the hit part's cue
// and fires shot 0x3260 on every fourth timer tick of its firing pose; scatters once the
// master's hit points are 0
void composite_boss_part_036F0E_update(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t m = held(composite_boss_master_obj);
    r.a[1] = m;
    object_write8(a0, slot::sprite_attr, object_read8(m, slot::sprite_attr));
    charge(20 + 12); // move.b $14(a1),$14(a0); tst.b $11(a1); bne.s
    if (!bne_s(object_read8(m, slot::hit_points) != 0)) {
        composite_boss_part_scatter(r, side_turns, true);
        return cycle_charge_return();
    }
    object_write16(a0, slot::x, object_read16(m, slot::x));
    object_write16(a0, slot::y, object_read16(m, slot::y));
    charge(20 + 20); // move.w $08(a1),$08(a0); move.w $0C(a1),$0C(a0)
    charge(8);       // move.w #1,d0
    composite_boss_part_key(r, m, 1);
    // The side's values: its offset in d2 and its sprite table in a2 for the sprite step, which
    // uses d0 to d2; its firing pose in d3 and its shot table in a4, which outlast that step and
    // the spawn (that uses a2 and a3). Side A's loads follow the branch and jump past side B's
    // to the call with bra.s, the form of the family's other two-way loads.
    charge(12); // tst.b $4E(a0)
    uint16_t firing = 16, side_offset = 2;
    uint32_t shots = side_b_shots, sprites = side_b_sprites;
    if (!bne_s(object_read8(a0, part::side) != 0)) { // bne.s
        firing = 14;
        side_offset = 0;
        shots = side_a_shots;
        sprites = side_a_sprites;
        // moveq #0,d2; move.w #14,d3; lea side_a_shots,a4; lea side_a_sprites,a2
        charge(4 + 8 + 12 + 12);
        charge_bra(); // bra.s past side B's loads
    } else {
        // moveq #2,d2; move.w #16,d3; lea side_b_shots,a4; lea side_b_sprites,a2
        charge(4 + 8 + 12 + 12);
    }
    charge_bsr_w();
    uint32_t h = composite_boss_part_036F0E_set_sprite(r, side_offset, sprites);
    charge(12); // cmp.w $34(a1),d3
    if (bne_s(object_read16(h, cue) != firing)) return cycle_charge_return(); // bne.s
    charge(12 + 8); // move.b $32(a1),d0; andi.b #3,d0; bne.s
    if (bne_s((object_read8(h, timer) & 3) != 0)) return cycle_charge_return();
    if (!spawn_offset(r, 0x3260, 0, 0)) return cycle_charge_return();
    uint32_t shot = r.a[1];
    uint8_t s = ram_read8(composite_boss_step);
    uint16_t at = uint16_t(s - 4);
    int8_t dx = int8_t(data8(word_indexed(shots, at))),
           dy = int8_t(data8(word_indexed(shots, at) + 1));
    object_write16(shot, slot::x, uint16_t(object_read16(shot, slot::x) + dx));
    object_write16(shot, slot::y, uint16_t(object_read16(shot, slot::y) + dy));
    // moveq #0,d1; move.b composite_boss_step,d1; subq.w #4,d1; move.b 0(a4,d1.w),d0; ext.w d0;
    // add.w d0,$08(a1); move.b 1(a4,d1.w),d0; ext.w d0; add.w d0,$0C(a1) (the table is in a4)
    charge(4 + 16 + 4 + 14 + 4 + 16 + 14 + 4 + 16);
    object_write16(shot, shot_direction, uint16_t(s * 16));
    charge(14 + 12); // lsl.w #4,d1; move.w d1,$32(a1)
    cycle_charge_return();
}

M68K_ROUTINE(0x0368CE, composite_boss_part_0368CE_update);
M68K_ROUTINE(0x036DC8, composite_boss_part_036DC8_update);
M68K_ROUTINE(0x036F0E, composite_boss_part_036F0E_update);
