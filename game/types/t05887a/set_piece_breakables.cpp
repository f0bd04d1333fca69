// The breakable targets of the set piece 0x05887A: a target with a partner object of record
// 0x3A40 that mirrors its sprite, and in two set-ups a display piece (record 0x3CF0) that shows
// the damage and a third piece (record 0x3DB0). Every hit counts once in eight updates, plays
// sound 0x40, pays the type's points and starts a hit animation that releases children of
// record 0x2590; the hit that finds no hit point left breaks the target (a child of record
// 0x2720), and eight updates later the target frees itself and its partner and sends its
// display piece to its last state.
#include <utility>

#include "game/types/t05887a/set_piece_local.h"

using namespace rt;
using namespace set_piece;

namespace {

constexpr uint8_t no_display = 0x01; // spawn_param bit: the target has no display piece
constexpr uint16_t display_first = 0x11D0, display_last = 0x11D7;
constexpr uint32_t record_word = 0x50;   // word a spawn writes from its record's +0xC
constexpr uint32_t child_word_48 = 0x48; // word of a released child, read by its own type

// The partner of record 0x3A40: spawn_param bit 5, the target's cull margin, 16 pixels up,
// the set-up's sprite; the target's partner long names it (0 when the pool was full).
void make_partner(uint32_t a0, uint32_t a1, Imm16 sprite) {
    set_bits(a1, slot::spawn_param, 0x20);
    copy8(a1, slot::cull_margin, a0, slot::cull_margin);
    add16(a1, slot::y, -16);
    put16(a1, slot::sprite_code, sprite);
    put_address(a0, partner_object, a1);
}

// 0x0592E6, 0x0594EE: partner, display piece and third piece, none of the spawns tested.
template <uint16_t PartnerSprite, int DisplayDx, uint16_t DisplayState, uint16_t ThirdWord,
          int ThirdDx, uint16_t Next>
void setup_three_pieces(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    make_partner(a0, spawn_untested(r, 0x3A40), PartnerSprite);
    uint32_t g = spawn_untested(r, 0x3CF0);
    add8(g, slot::cull_margin, 16);
    add16(g, slot::x, DisplayDx);
    add16(g, slot::y, 16);
    put16(g, slot::sprite_code, display_first);
    put16(g, slot::state, DisplayState);
    put8(g, slot::hit_points, 2);
    put_address(a0, slot::link, g);
    uint32_t t = spawn_untested(r, 0x3DB0);
    put_address(get32(a0, slot::link), slot::link, t);
    put16(t, slot::state, 0x14);
    put16(t, slot::sprite_code, 0x0DF3);
    put16(t, record_word, ThirdWord);
    add16(t, slot::x, ThirdDx);
    add16(t, slot::y, 16);
    put8(a0, slot::hit_class, 0x0F);
    put8(a0, slot::hit_points, 7);
    set_state(a0, Next);
    done();
}

// 0x05937C, 0x059584, 0x0596F6: the partner only; a full pool leaves the state for a retry.
template <uint16_t PartnerSprite, bool SevenPoints, uint16_t Next, bool NoDisplay>
void setup_partner_only(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!spawn(r, 0x3A40)) return done();
    make_partner(a0, r.a[1], PartnerSprite);
    put8(a0, slot::hit_class, 0x0F);
    if (SevenPoints) put8(a0, slot::hit_points, 7);
    set_state(a0, Next);
    if (NoDisplay) set_bits(a0, slot::spawn_param, no_display);
    done();
}

// The hit animation of a live state (0x0594B2, 0x0596BA, 0x059802): while its count runs, the
// list steps every update above 15 and every second one below, the partner mirrors the sprite
// and flash (+8), and each restart of the list releases a 0x2590 child.
template <uint32_t List, uint16_t ChildWait> void hit_animation(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (beq_s(get16(a0, hit_anim_count) == 0)) {
        put16(a0, slot::flash_code, 0);
        put16(get32(a0, partner_object), slot::flash_code, 0);
        return done();
    }
    // The list's result is also in d1 (step_animation_list ends with move.b d0,d1), which the
    // partner's words below leave alone: it is tested again before its branch, since the
    // moves and the flash test between leave other flags.
    ZFlag restarted = step_burst(r, hit_anim_count, List);
    uint32_t p = get32(a0, partner_object);
    uint16_t flash = get16(a0, slot::flash_code);
    if (!beq_s(flash == 0)) {
        flash = uint16_t(flash + 8);
        rt::charge(4); // addq.w #8,d0
    }
    object_write16(p, slot::flash_code, flash);
    object_write16(p, slot::sprite_code, uint16_t(object_read16(a0, slot::sprite_code) + 8));
    // move.w d0,$22(a1); move.w $26(a0),d0; addq.w #8,d0; move.w d0,$26(a1)
    rt::charge(12 + 12 + 4 + 12);
    rt::charge(4); // tst.b d1
    if (bne_s(restarted)) return done();
    if (spawn(r, 0x2590)) {
        uint32_t a1 = r.a[1];
        put16(a1, child_word_48, 16);
        add16(a1, slot::y, 16);
        put16(a1, slot::hit_cooldown, ChildWait);
    }
    done();
}

// 0x0593BE, 0x0595C6, 0x05972C: a hit counts once the cooldown of 7 has run out; a hit with
// no hit point left breaks the target.
template <uint32_t List, uint16_t ChildWait, bool Display> void live(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    charge_bsr_w();
    hit_animation<List, ChildWait>(r);
    if (!count_wrapped(a0, slot::hit_cooldown)) {
        register_steps::random_count(r, hit_anim_count);
        return done();
    }
    put16(a0, slot::hit_cooldown, 0);
    if (partner(r) == 0) return done();
    put16(a0, slot::hit_cooldown, 7);
    // The port's own guard `Display`: only the two targets with a display piece (0x0593BE,
    // 0x0595C6) have this test (one template stands for the three).
    if (Display && !bne_s(test_bits(a0, slot::spawn_param, no_display))) {
        uint32_t g = get32(a0, slot::link);
        uint8_t left = get8(a0, slot::hit_points) & 7;
        object_write16(g, slot::sprite_code, uint16_t(display_last - left));
        // move.w #display_last,d1; andi.w #7,d0; sub.w d0,d1; move.w d1,$26(a1)
        rt::charge(8 + 8 + 4 + 12);
    }
    sound(r, 0x40);
    pay(r);
    if (!bcs_s(lose_point(a0))) {
        register_steps::random_count(r, hit_anim_count);
        return done();
    }
    spawn_untested(r, 0x2720); // the result is not used
    put16(a0, slot::hit_cooldown, 7);
    add_state(a0, 4);
    put16(a0, slot::flash_code, 0);
    put16(get32(a0, partner_object), slot::flash_code, 0);
    done();
}

// 0x0594C4, 0x0596CC, 0x059814: on the eighth update the partner and the target freed, and the
// display piece (when there is one) sent to `DisplayState`.
template <uint16_t DisplayState> void removal(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, slot::hit_cooldown)) return done();
    free_slot(get32(a0, partner_object));
    key_max(r, a0);
    free_slot(a0);
    // The port's own guard `DisplayState != 0`: only the removals of the two targets with a
    // display piece (0x0594C4, 0x0596CC) have this test (one template stands for the three).
    if (DisplayState != 0 && !bne_s(test_bits(a0, slot::spawn_param, no_display)))
        set_state(get32(a0, slot::link), DisplayState);
    done();
}

} // namespace

M68K_ROUTINE(0x0592E6, (setup_three_pieces<0x11F8, 24, 0xF4, 0xF930, -20, 0x50>));
M68K_ROUTINE(0x0594EE, (setup_three_pieces<0x1028, -24, 0xF0, 0xF430, 21, 0x40>));
M68K_ROUTINE(0x05937C, (setup_partner_only<0x11F8, true, 0x58, true>));
M68K_ROUTINE(0x059584, (setup_partner_only<0x1028, true, 0x48, true>));
M68K_ROUTINE(0x0596F6, (setup_partner_only<0x1018, false, 0x30, false>));
M68K_ROUTINE(0x0593BE, (live<0x0594B2, 12, true>));
M68K_ROUTINE(0x0595C6, (live<0x0596BA, 20, true>));
M68K_ROUTINE(0x05972C, (live<0x059802, 8, false>));
M68K_ROUTINE(0x0594C4, removal<0x70>);
M68K_ROUTINE(0x0596CC, removal<0x60>);
M68K_ROUTINE(0x059814, removal<0>);
