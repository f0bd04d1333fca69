// The breakable obstacle 0x05CD68: the handler runs the state routine that its ROM table names
// and then takes the draw key from y. Two kinds stand on the playfield with a main piece (and a
// companion or a second piece), make their area solid and take the players' shots: the fixed
// kind scores 8 points and runs a short hit animation, the knock-back kind is pushed by each hit
// and eases back home. When the hit points are spent, or at once when the running event's goal
// is reached, the obstacle releases its two children; eight runs later it hands its main piece
// over to the type 0x04EC and frees itself.
#include <utility>

#include "game/objects/runners.h"
#include "game/types/t0598c2/local.h"

using namespace rt;
using namespace composite;

namespace {

constexpr uint32_t state_table = 0x05CD84; // ROM longs by state
constexpr uint32_t hit_frames = 0x05CFF0;  // ROM, 0-terminated sprite codes of the hit animation

constexpr uint32_t second_piece = 0x44; // long: the knock-back kind's second piece
constexpr uint32_t word_48 = 0x48;      // word, written at set-up only
constexpr uint32_t saved_points = 0x4C; // byte: the hit points at set-up
constexpr uint32_t anim_word = 0x4E;    // anim_timer and anim_index as one word

constexpr uint16_t companion_record = 0x3D60, piece_record = 0x3A20;
constexpr rt::Imm16 debris_record = 0x2710, release_record = 0x2940;
constexpr uint16_t handed_over_type = 0x04EC;
constexpr uint16_t release_cooldown = 7;

const uint32_t state_addresses[] = {
    0x004BFC, 0x05CD82, 0x05CE34, 0x05CEC0, 0x05CF42, 0x05CFBA, 0x05CFFE, 0x05D02E, 0x05D05E,
    0x05D0E0, 0x05D16E, 0x05D206, 0x05D244, 0x05D2D0, 0x05D35C, 0x05D39A, 0x05D412,
};
constexpr size_t state_count = sizeof state_addresses / sizeof state_addresses[0];
static_assert(state_count == 17);
const M68kCallSet state_set = {state_addresses, state_count};

// movea.l $40(a0),a1: the main piece.
uint32_t main_piece(M68kRegs& r) {
    r.a[1] = get32(r.a[0], slot::link);
    return r.a[1];
}

// The main piece shows its flash sprite (its sprite code + 1), or no flash.
void flash_main_piece(M68kRegs& r) {
    uint32_t a1 = main_piece(r);
    object_write16(a1, slot::flash_code, uint16_t(object_read16(a1, slot::sprite_code) + 1));
    charge(12 + 4 + 12); // move.w $26(a1),d0; addq.w #1,d0; move.w d0,$22(a1)
}
void unflash_main_piece(M68kRegs& r) {
    uint32_t a1 = main_piece(r);
    put16(a1, slot::flash_code, 0);
}

// A piece of record 0x3A20 with the obstacle's cull margin and sprite attribute 0x08.
void dress_piece(uint32_t a0, uint32_t a1, Imm16 sprite) {
    put16(a1, slot::sprite_code, sprite);
    put8(a1, slot::sprite_attr, 0x08);
    object_write8(a1, slot::cull_margin, object_read8(a0, slot::cull_margin));
    charge(20); // move.b $15(a0),$15(a1)
}

// addi.w #dx,8(a1); addi.w #dy,$C(a1): moves the slot a by whole pixels.
void move_by(uint32_t a, Imm16 dx, Imm16 dy) {
    if (dx.value != 0) add16(a, slot::x, dx);
    if (dy.value != 0) add16(a, slot::y, dy);
}

void save_hit_points(uint32_t a0) {
    object_write8(a0, saved_points, object_read8(a0, slot::hit_points));
    charge(20); // move.b $11(a0),$4C(a0)
}

// The release: the next state, the removal countdown and the two children, the second one with
// the hit points saved at set-up.
void release(M68kRegs& r, rt::Imm16 debris_dy) {
    uint32_t a0 = r.a[0];
    add_state(a0, 4);
    put16(a0, slot::hit_cooldown, release_cooldown);
    spawn_offset_untested(r, debris_record, 0, debris_dy); // whatever its result
    if (spawn(r, release_record)) {
        object_write8(r.a[1], slot::hit_points, object_read8(a0, saved_points));
        charge(20); // move.b $4C(a0),$11(a1)
    }
}

// The main piece becomes an object of the type 0x04EC in its state 4.
void hand_over_main_piece(M68kRegs& r) {
    uint32_t a1 = main_piece(r);
    put16(a1, slot::handler_id, handed_over_type);
    put16(a1, slot::state, 4);
}

// 0x05CE34 and its mirror 0x05CEC0: the companion and the main piece, the footprint, the saved
// hit points and the hit phase. A missing companion ends the step; a missing main piece frees
// the companion made in the same run; either way the step runs again on the next run.
template <int16_t side, uint16_t companion_sprite, uint16_t footprint, uint16_t next_state>
void fixed_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!spawn(r, companion_record)) return done();
    uint32_t companion = r.a[1];
    move_by(companion, int16_t(21 * side), -20);
    put16(companion, slot::sprite_code, companion_sprite);
    put16(companion, slot::flash_source, companion_sprite);
    put_address(companion, slot::link, a0);
    put16(companion, slot::state, 0x98);
    if (!spawn(r, piece_record)) {
        free_slot(companion);
        return done();
    }
    uint32_t a1 = r.a[1];
    move_by(a1, int16_t(13 * side), -8);
    object_write8(a1, slot::spawn_param, object_read8(a0, slot::spawn_param));
    charge(20); // move.b $10(a0),$10(a1)
    dress_piece(a0, a1, 0x103B);
    put_address(a0, slot::link, a1);
    stamp_footprint(r, a0, footprint);
    save_hit_points(a0);
    set_state(a0, next_state);
    done();
}

// 0x05D05E, 0x05D244, 0x05D2D0 and 0x05D39A: the second piece and the main piece, the home
// point, the footprint and the hit phase; a missing main piece frees the second piece.
template <bool waits, int16_t second_dy, uint16_t second_sprite, int16_t main_dy,
          uint16_t main_sprite, int word48, uint16_t footprint, uint16_t next_state>
void knockback_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    // The port's own guard `waits`: only the set-ups that wait to be drawn have this test (one
    // template stands for the four).
    if (waits && !drawn(a0)) return done();
    if (!spawn(r, piece_record)) return done();
    uint32_t second = r.a[1];
    move_by(second, 0, second_dy);
    dress_piece(a0, second, second_sprite);
    put_address(a0, second_piece, second);
    if (!spawn(r, piece_record)) {
        free_slot(second);
        return done();
    }
    uint32_t a1 = r.a[1];
    move_by(a1, 0, main_dy);
    dress_piece(a0, a1, main_sprite);
    put_address(a0, slot::link, a1);
    object_write32(a0, slot::target_x, object_read32(a0, slot::x));
    object_write32(a0, slot::target_y, object_read32(a0, slot::y));
    charge(28 + 28); // move.l 8(a0),$38(a0); move.l $C(a0),$3C(a0)
    if (word48 >= 0) put16(a0, word_48, uint16_t(word48));
    save_hit_points(a0);
    stamp_footprint(r, a0, footprint);
    set_state(a0, next_state);
    done();
}

// 0x05D0E0 and 0x05D16E: eases home, takes knock-back hits and releases on the hit that finds
// the hit points at 0, or at once on the event's goal.
template <int16_t debris_dy> void knockback_hits(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!word_set(flow::event_goal_reached)) {
        register_steps::ease_x(r);
        register_steps::ease_y(r);
        if (beq_s(get16(a0, slot::hit_cooldown) == 0)) unflash_main_piece(r);
        if (word_set(structure::hits_suspended)) {
            unflash_main_piece(r);
            return done();
        }
        if (!knockback_hit(r)) return done();
        flash_main_piece(r);
        pay(r);
        sound(r, 0x3C);
        if (!bcs_s(lose_point(a0))) return done();
    }
    release(r, debris_dy);
    done();
}

// 0x05CF42: fixed hits with the link timer, 8 points each and the hit animation's state. The
// event's goal releases with a step of 4 only, so the hit animation runs next and, while the
// goal holds, steps back into another release.
void fixed_hits(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!word_set(flow::event_goal_reached)) {
        if (word_set(structure::hits_suspended)) return done();
        if (!register_steps::link_timer_hit(r)) return done();
        pay_amount(r, 0x00000008);
        sound(r, 0x3D);
        flash_main_piece(r);
        put16(a0, anim_word, 0);
        add_state(a0, 4);
        if (!bcs_s(lose_point(a0))) return done();
    }
    release(r, 0);
    done();
}

// 0x05CFBA: the hit animation; when its list starts over the flashes end, the sprite and the
// cooldown go back and the state returns to the hit routine's.
void hit_animation(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (bne_s(animate(r, hit_frames, 1))) return done();
    unflash_main_piece(r);
    put16(a0, slot::flash_code, 0);
    put16(a0, slot::sprite_code, 0x1034);
    put16(a0, slot::hit_cooldown, 0);
    add_state(a0, -4);
    done();
}

// 0x05CFFE and 0x05D02E: on the eighth run the main piece is handed over, the footprint
// cleared and the slot freed.
template <uint16_t footprint> void fixed_removal(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, slot::hit_cooldown)) return done();
    hand_over_main_piece(r);
    clear_footprint(r, a0, footprint);
    key_max(r, a0);
    free_slot(a0);
    done();
}

// 0x05D206, 0x05D35C and 0x05D412: the same while easing home, and the second piece freed.
template <uint16_t footprint> void knockback_removal(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    register_steps::ease_x(r);
    register_steps::ease_y(r);
    if (!count_wrapped(a0, slot::hit_cooldown)) return done();
    hand_over_main_piece(r);
    free_slot(get32(a0, second_piece));
    clear_footprint(r, a0, footprint);
    key_max(r, a0);
    free_slot(a0);
    done();
}

} // namespace

// 0x05CD68: breakable obstacle: runs the routine of its state table for the object's state,
// then takes the draw key from y
void object_05CD68_update(uint32_t a0) {
    run_state_then_key(a0, state_table, state_set);
}

M68K_ROUTINE(0x05CD68, object_05CD68_update);
M68K_ROUTINE(0x05CE34, (fixed_setup<1, 0x12F0, 0x50, 0x90>));
M68K_ROUTINE(0x05CEC0, (fixed_setup<-1, 0x12E0, 0x40, 0xA0>));
M68K_ROUTINE(0x05CF42, fixed_hits);
M68K_ROUTINE(0x05CFBA, hit_animation);
M68K_ROUTINE(0x05CFFE, fixed_removal<0x50>);
M68K_ROUTINE(0x05D02E, fixed_removal<0x40>);
M68K_ROUTINE(0x05D05E, (knockback_setup<false, 16, 0x1030, -24, 0x1039, -1, 0x220, 0x40>));
M68K_ROUTINE(0x05D244, (knockback_setup<true, 0, 0x1036, -12, 0x103D, 0x40, 0x230, 0x50>));
M68K_ROUTINE(0x05D2D0, (knockback_setup<true, 0, 0x1036, -12, 0x103D, 0x48, 0x230, 0x58>));
M68K_ROUTINE(0x05D39A, (knockback_setup<false, 0, 0x1038, -12, 0x11EE, 0x08, 0x210, 0x60>));
M68K_ROUTINE(0x05D0E0, knockback_hits<-16>);
M68K_ROUTINE(0x05D16E, knockback_hits<16>);
M68K_ROUTINE(0x05D206, knockback_removal<0x220>);
M68K_ROUTINE(0x05D35C, knockback_removal<0x230>);
M68K_ROUTINE(0x05D412, knockback_removal<0x210>);
