// The set piece's score target (a hit sprite for 16 steps and a rising score per hit), its
// hit spawners (a child linked to the hitter per hit of a class 2 or 3 partner, at most once
// every 32 steps and only while the child's pool keeps 8 slots free) and its hit animator (one
// pass of an animation by the hitter's heading, a child by the hitter's class, and after its
// hit points a last child and its own end).
#include "game/text/text.h"
#include "game/types/t04ccca/local.h"

using namespace t04ccca_steps;

namespace {

constexpr uint32_t next_index = 0x34;  // word, score target
constexpr uint32_t hit_lock = 0x4A;    // byte of the score target, word of the animator
constexpr uint32_t hit_sprite = 0x50;  // word
constexpr uint32_t rest_sprite = 0x52; // word
constexpr uint32_t spawner_lock = 0x30; // word
constexpr uint32_t running = 0x30;     // word, animator
constexpr uint32_t direction = 0x32;   // word, animator

template <uint16_t record>
void hit_spawner(M68kRegs& r, bool scoring) {
    uint32_t a0 = r.a[0];
    if (scoring) put8(a0, slot::hit_class, 0xFF);
    if (!count_wrapped(a0, spawner_lock)) return cycle_charge_return();
    put16(a0, spawner_lock, 0);
    uint32_t p = t04ccca_steps::partner(a0);
    if (p == 0) return cycle_charge_return();
    uint8_t cls = object_read8(p, slot::hit_class);
    charge(16 + 12 + 8); // movea.l $18(a0),a1; move.b 6(a1),d0; cmpi.b #2,d0
    if (bcs_s(cls < 2)) return cycle_charge_return();
    charge(8); // cmpi.b #3,d0
    if (bhi_s(cls > 3)) return cycle_charge_return();
    if (scoring) {
        charge(8); // move.w #$50,d0
        charge_jsr_abs_l();
        add_player_score(0x50, a0);
    }
    put16(a0, spawner_lock, 0x1F);
    const Flags free_slots = free_spawn_slots(r, record, 8);
    charge(8); // cmpi.b #8,d0
    if (bcs_s(free_slots)) return cycle_charge_return();
    uint32_t a1 = spawn(r, record);
    if (a1 != 0) {
        object_write32(a1, slot::link, object_read32(a0, slot::hit_partner));
        charge(28); // move.l $18(a0),$40(a1)
    }
    cycle_charge_return();
}

} // namespace

// 0x04ED7E: score target's set-up: hit class 0xFF, flags bit 7, its resting sprite saved and
// the score index 2; moves to state 0x44
void set_piece_score_target_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    set_state(a0, 0x44);
    put8(a0, slot::hit_class, 0xFF);
    set_bits(a0, slot::flags, 0x80);
    object_write16(a0, rest_sprite, object_read16(a0, slot::sprite_code));
    charge(20); // move.w $26(a0),rest_sprite(a0)
    put16(a0, next_index, 2);
    cycle_charge_return();
}

// 0x04ED9E: score target alive: a hit shows its hit sprite for 16 steps, sounds and scores by
// a rising index (2, 3, then 4 from the third hit on)
void set_piece_score_target_step(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped8(a0, hit_lock)) return cycle_charge_return();
    put8(a0, hit_lock, 0);
    object_write16(a0, slot::sprite_code, object_read16(a0, rest_sprite));
    charge(20); // move.w rest_sprite(a0),$26(a0)
    uint32_t p = t04ccca_steps::partner(a0);
    if (p == 0) return cycle_charge_return();
    uint8_t cls = object_read8(p, slot::hit_class);
    uint8_t flags = object_read8(p, slot::flags);
    charge(16 + 12 + 8); // movea.l $18(a0),a1; move.b 6(a1),d0; cmpi.b #8,d0
    if (bcc_s(cls >= 8)) return cycle_charge_return();
    charge(8 + 8); // andi.b #3,d0; cmpi.b #1,d0
    if (beq_s((cls & 3) == 1)) return cycle_charge_return();
    charge(12); // tst.b $24(a1)
    if (bpl_s(int8_t(flags) >= 0)) return cycle_charge_return();
    put8(a0, hit_lock, 0x0F);
    t04ccca_steps::sound(r, 0x3E);
    object_write16(a0, slot::sprite_code, object_read16(a0, hit_sprite));
    charge(20); // move.w hit_sprite(a0),$26(a0)
    score_by_index(r, get16(a0, next_index));
    uint16_t n = add16(a0, next_index, 1);
    charge(16); // cmpi.w #5,next_index(a0)
    if (!bcs_s(n < 5)) put16(a0, next_index, 4);
    cycle_charge_return();
}

// 0x04EE24: hit spawner: a hit of class 2 or 3 at most every 32 steps spawns record 0x3290
// linked to the hitter while that pool keeps 8 slots free
void set_piece_hit_spawner_a(M68kRegs& r) { hit_spawner<0x3290>(r, false); }
// 0x04EE7A: hit spawner like set_piece_hit_spawner_a with record 0x3280
void set_piece_hit_spawner_b(M68kRegs& r) { hit_spawner<0x3280>(r, false); }
// 0x04EED0: hit spawner like set_piece_hit_spawner_a with record 0x3270 that also scores 50
// points for each hit it takes
void set_piece_scoring_hit_spawner(M68kRegs& r) { hit_spawner<0x3270>(r, true); }

// 0x04EF32: hit animator's set-up: sprite attributes 0x1A, hit class 0xFF, its draw key
// stepped down by 0x30; moves to state 0x28
void set_piece_hit_animator_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put8(a0, slot::sprite_attr, 0x1A);
    put8(a0, slot::hit_class, 0xFF);
    set_state(a0, 0x28);
    r.d[0] = rt::set_low_word(r.d[0], 0xFFD0);
    r.a[1] = a0;
    uint32_t x = 0;
    charge(8 + 4); // move.w #$FFD0,d0; movea.l a0,a1
    charge_jsr_abs_l();
    set_draw_key_from_object_key(r.d[0], r.d[6], r.d[7], a0, a0, x);
    cycle_charge_return();
}

void set_piece_hit_animator_sprite(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint16_t on = get16(a0, running);
    if (beq_s(on == 0)) {
        put16(a0, slot::flash_code, 0);
        put16(a0, slot::sprite_code, 0x28E);
        return cycle_charge_return();
    }
    uint16_t way = get16(a0, direction);
    // bne.s to the lea of 0x04F032; the lea of 0x04F062 lies before it and jumps over it.
    uint32_t list = 0x04F032;
    if (!bne_s(way != 0)) {
        list = 0x04F062;
        charge_bra(); // bra.s past the other lea
    }
    if (!bne_s(animate(r, list, 3))) put16(a0, running, 0);
    cycle_charge_return();
}

// 0x04EF4E: hit animator alive: a hit of class 2 or 3 plays one pass of an animation by the
// hitter's heading and spawns a child by its class; the last hit spawns a final child and ends
void set_piece_hit_animator_step(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    set_piece_hit_animator_sprite(r);
    if (!count_wrapped(a0, hit_lock)) return cycle_charge_return();
    put16(a0, hit_lock, 0);
    uint32_t p = t04ccca_steps::partner(a0);
    if (p == 0) return cycle_charge_return();
    uint8_t cls = object_read8(p, slot::hit_class);
    charge(16 + 12 + 8); // movea.l $18(a0),a1; move.b 6(a1),d0; cmpi.b #8,d0
    if (bcc_s(cls >= 8)) return cycle_charge_return();
    charge(8 + 8); // andi.b #3,d0; cmpi.b #2,d0
    if (bcs_s((cls & 3) < 2)) return cycle_charge_return();
    uint16_t record = 0x31E0;
    charge(8 + 8); // move.w #$31E0,d1; cmpi.b #3,d0
    if (!bne_s((cls & 3) != 3)) {
        record = 0x31F0;
        charge(8); // move.w #$31F0,d1
    }
    put16(a0, direction, 0);
    uint8_t heading = object_read8(p, slot::heading);
    charge(12 + 8); // move.b $25(a1),d0; addi.b #$40,d0
    if (!bcs_s(uint8_t(heading + 0x40) < 0x80)) put16(a0, direction, 0xFFFF);
    put16(a0, hit_lock, 0x3F);
    put16(a0, slot::anim_timer, 0);
    put16(a0, running, 1);
    spawn_from_register_untested(r, record);
    uint8_t hp = get8(a0, slot::hit_points);
    add8(a0, slot::hit_points, -1);
    if (!beq_s(hp == 0)) return cycle_charge_return();
    spawn_record_untested(r, 0x2440);
    key_max(r, a0);
    free_slot(a0);
    cycle_charge_return();
}

M68K_ROUTINE(0x04ED7E, set_piece_score_target_setup);
M68K_ROUTINE(0x04ED9E, set_piece_score_target_step);
M68K_ROUTINE(0x04EE24, set_piece_hit_spawner_a);
M68K_ROUTINE(0x04EE7A, set_piece_hit_spawner_b);
M68K_ROUTINE(0x04EED0, set_piece_scoring_hit_spawner);
M68K_ROUTINE(0x04EF32, set_piece_hit_animator_setup);
M68K_ROUTINE(0x04EF4E, set_piece_hit_animator_step);
