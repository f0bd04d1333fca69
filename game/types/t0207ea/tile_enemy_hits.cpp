// The breaks of the tile-animating enemies: by hits (with the colour flash or the sprite
// change and, for one member, the damage colour steps), by a stage event, or at once.
#include "game/objects/port_guards.h"
#include "game/types/t0207ea/tile_local.h"

using namespace rt;
using namespace tile_enemy;

namespace {

struct Flash {
    uint32_t destination; // palette RAM
    uint32_t normal;      // ROM colour lists
    uint32_t hit;
};

void call_tick(M68kRegs& r) {
    charge_jsr_abs_l();
    tick_hit_immunity(r.a[0]);
}

bool has_partner(uint32_t a0) {
    const Flags linked = rt::tst_l(object_read32(a0, slot::hit_partner));
    charge(16); // tst.l $18(a0)
    return !beq_s(linked); // beq.s
}

// The counted hit: a partner whose class, read signed, is at most 3 and odd takes 4 runs of
// immunity and deals its damage; a1 the partner. True for a counted hit; `destroyed` whether
// the hit points went negative.
bool counted_hit(M68kRegs& r, bool& destroyed, uint8_t& damage, bool sprite_member) {
    uint32_t a0 = r.a[0];
    r.a[1] = object_read32(a0, slot::hit_partner);
    int8_t c = int8_t(object_read8(r.a[1], slot::hit_class));
    r.d[0] = set_low_byte(r.d[0], uint8_t(c));
    charge(16 + 12 + 8); // movea.l $18(a0),a1; move.b 6(a1),d0; cmpi.b #3,d0
    if (bgt_s(c > 3)) return false; // bgt.s
    charge(10); // btst #0,d0
    if (beq_s((c & 1) == 0)) return false;
    if (sprite_member) put16(a0, slot::sprite_code, 0x0273);
    put16(a0, below::hit_immunity, 4);
    damage = object_read8(r.a[1], slot::hit_points);
    uint8_t left = uint8_t(object_read8(a0, slot::hit_points) - damage);
    object_write8(a0, slot::hit_points, left);
    r.d[0] = set_low_byte(r.d[0], damage);
    charge(12 + 16); // move.b $11(a1),d0; sub.b d0,$11(a0)
    destroyed = !bpl_s((left & 0x80) == 0); // bpl.s
    return true;
}

void break_sound_and_spawn(M68kRegs& r) {
    t0207ea_steps::sound(r, 0x37);
    t0207ea_steps::spawn_offset_untested(r, break_record, 0, 18);
}

void take_hits_flash(M68kRegs& r, const Flash& f) {
    uint32_t a0 = r.a[0];
    call_tick(r);
    if (!has_partner(a0)) {
        copy_colours(r, f.normal, f.destination);
        return cycle_charge_return();
    }
    bool destroyed = false;
    uint8_t damage = 0;
    if (!counted_hit(r, destroyed, damage, false)) return cycle_charge_return();
    if (!destroyed) {
        copy_colours(r, f.hit, f.destination);
        return cycle_charge_return();
    }
    put16(a0, step_countdown, 2);
    put16(a0, slot::state, 12);
    put16(a0, slot::sprite_code, 0);
    end_companion(r);
    t0207ea_steps::grid_remove(r);
    break_sound_and_spawn(r);
    cycle_charge_return();
}

} // namespace

namespace tile_enemy {
void end_companion(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t c = object_read32(a0, companion);
    r.a[1] = c;
    charge(16); // movea.l $4C(a0),a1
    // The board clears the word at the stored address whatever that slot now holds: the port's
    // own guard `port_guards::port_holds_record_type(c, companion_record)` sends the clr.w
    // through address 0 (ROM, where it is dropped) once the slot holds another type; the look
    // charges nothing and the clr.w is charged on both paths, as the board runs it.
    uint32_t held = port_guards::port_holds_record_type(c, companion_record) ? c : 0;
    object_write16(held, slot::handler_id, 0);
    charge(12); // clr.w (a1)
    // The port's own: the link of an ended companion is dropped, charging nothing (the port's
    // own guard `held != 0`).
    if (held != 0) object_write32(a0, companion, 0);
}
} // namespace tile_enemy

M68K_ROUTINE(0x021920, tile_enemy_take_hits_021920);
M68K_ROUTINE(0x021B76, tile_enemy_take_hits_021B76);
M68K_ROUTINE(0x021CA4, tile_enemy_take_hits_021CA4);
M68K_ROUTINE(0x021F9A, tile_enemy_take_hits_021F9A);
M68K_ROUTINE(0x02211E, tile_enemy_take_hits_02211E);
M68K_ROUTINE(0x021AD2, tile_enemy_await_event_021AD2);
M68K_ROUTINE(0x021E5E, tile_enemy_burst_021E5E);

// 0x021CA4: takes counted hits, flashing the colours 0x380700 from 0x05E72E while hit (0x022210
// otherwise); when its hit points run out it breaks: state 12, companion ended, footprint out,
// sound 0x37 and the break spawn
void tile_enemy_take_hits_021CA4(M68kRegs& r) {
    take_hits_flash(r, {0x380700, 0x022210, 0x05E72E});
}
// 0x021F9A: takes counted hits, flashing the colours 0x3806A4 from 0x05E752 while hit (0x022254
// otherwise); when its hit points run out it breaks: state 12, companion ended, footprint out,
// sound 0x37 and the break spawn
void tile_enemy_take_hits_021F9A(M68kRegs& r) {
    take_hits_flash(r, {0x3806A4, 0x022254, 0x05E752});
}
// 0x02211E: takes counted hits, flashing the colours 0x380740 from 0x05E72E while hit (0x022274
// otherwise); when its hit points run out it breaks: state 12, companion ended, footprint out,
// sound 0x37 and the break spawn
void tile_enemy_take_hits_02211E(M68kRegs& r) {
    take_hits_flash(r, {0x380740, 0x022274, 0x05E72E});
}

// 0x021920: takes counted hits with the hit sprite, stepping the damage colours as the damage adds
// up; when its hit points run out it breaks into state 12
void tile_enemy_take_hits_021920(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    call_tick(r);
    put16(a0, slot::sprite_code, 0x02EF);
    if (!has_partner(a0)) return cycle_charge_return();
    bool destroyed = false;
    uint8_t damage = 0;
    if (!counted_hit(r, destroyed, damage, true)) return cycle_charge_return();
    if (!destroyed) {
        uint8_t stored = uint8_t(object_read8(a0, damage_taken) + damage);
        object_write8(a0, damage_taken, stored);
        charge(16); // add.b d0,$38(a0)
        for (;;) {
            uint8_t less = uint8_t(stored - 2);
            charge(12 + 4); // move.b $38(a0),d0; subq.b #2,d0
            if (bmi_s((less & 0x80) != 0)) break; // bmi.s
            stored = less;
            object_write8(a0, damage_taken, stored);
            uint16_t offset = uint16_t(object_read16(a0, damage_colour) + 4);
            object_write16(a0, damage_colour, offset);
            r.d[0] = set_low_word(r.d[0], offset);
            r.a[1] = damage_colour_table;
            // move.b d0,$38(a0); addq.w #4,$3A(a0); move.w $3A(a0),d0; lea table,a1
            charge(12 + 16 + 12 + 12);
            charge_jsr_abs_l();
            apply_palette_group_list_lo_indexed(r.d[0], r.a[1]);
            charge_bra();
        }
        return cycle_charge_return();
    }
    put16(a0, slot::sprite_code, 0x02EF);
    r.d[0] = 24;
    r.a[1] = damage_colour_table;
    charge(4 + 12); // moveq #24,d0; lea table,a1
    charge_jsr_abs_l();
    apply_palette_group_list_lo_indexed(r.d[0], r.a[1]);
    put16(a0, step_countdown, 2);
    put16(a0, slot::state, 12);
    end_companion(r);
    t0207ea_steps::grid_remove(r);
    break_sound_and_spawn(r);
    cycle_charge_return();
}

// 0x021B76: takes counted hits with the hit sprite; when its hit points run out it breaks into
// state 12
void tile_enemy_take_hits_021B76(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    call_tick(r);
    put16(a0, slot::sprite_code, 0x02EF);
    if (!has_partner(a0)) return cycle_charge_return();
    bool destroyed = false;
    uint8_t damage = 0;
    // destroyed holds the bpl.s of counted_hit, charged there: the port's own guard
    // `destroyed`, no branch of the board's.
    if (!counted_hit(r, destroyed, damage, true) || !destroyed) return cycle_charge_return();
    put16(a0, slot::sprite_code, 0x02EF);
    t0207ea_steps::grid_remove(r);
    put16(a0, step_countdown, 2);
    put16(a0, slot::state, 12);
    end_companion(r);
    t0207ea_steps::sound(r, 0x37);
    invert_stage_event();
    t0207ea_steps::spawn_offset_untested(r, break_record, 0, 18);
    cycle_charge_return();
}

// 0x021AD2: waits for the event trigger or the second stage event word; then breaks into state 12:
// stage event word inverted, footprint out, the respawn line at its y, sound 0x37 and the break
// spawn
void tile_enemy_await_event_021AD2(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    const Flags trigger = rt::tst_w(ram_read16(structure::event_trigger));
    charge(16); // tst.w event_trigger
    if (!bne_s(trigger)) { // bne.s
        const Flags signal = rt::tst_w(ram_read16(flow::stage_event_word_2));
        charge(16); // tst.w stage_event_word_2
        if (beq_s(signal)) return cycle_charge_return(); // beq.s
    }
    put16(a0, step_countdown, 2);
    put16(a0, slot::state, 12);
    invert_stage_event();
    t0207ea_steps::grid_remove(r);
    move_respawn_line(a0);
    break_sound_and_spawn(r);
    cycle_charge_return();
}

// 0x021E5E: breaks at once into state 12: sprite 0, stage event word inverted, footprint out, sound
// 0x37 and the break spawn 18 pixels down
void tile_enemy_burst_021E5E(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put16(a0, step_countdown, 2);
    put16(a0, slot::state, 12);
    put16(a0, slot::sprite_code, 0);
    invert_stage_event();
    t0207ea_steps::grid_remove(r);
    break_sound_and_spawn(r);
    cycle_charge_return();
}
