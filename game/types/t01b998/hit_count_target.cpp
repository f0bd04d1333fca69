// The hit-count target 0x01F6CC: six variants in three pairs, each with a set-up, a hit-count
// state, a destroyed state and a hit animation. Every counted hit spawns a 0x29C0 object,
// scores and plays sound 0x3D; the hit that finds the hit points at 0 starts 17 destroyed runs,
// after which the footprint goes and one more 0x29C0 object comes.
#include <utility>

#include "game/playfield/playfield.h"
#include "game/text/text.h"
#include "game/types/t01b998/local.h"

using namespace rt;
using namespace t01b998_steps;

namespace {

constexpr uint32_t state_table = 0x01F6DE; // ROM longs by state
constexpr uint32_t destroyed_countdown = 0x30; // word: 16 at the last hit
constexpr uint32_t setup_word_32 = 0x32;       // word, written at set-up only
constexpr uint32_t anim_running = 0x44;        // byte: bit 7 the hit animation runs
constexpr uint32_t setup_word_48 = 0x48;       // word, written at set-up only

enum class End { stay, free_and_count, free };

struct Variant {
    uint16_t sprite, count_state, word_48, word_32;
    uint32_t colours, sprites;
    bool held_by_suspension;
    uint16_t hit_child_state, destroyed_state;
    bool two_last_spawns; // 0x2930 and 0x2710, else 0x2710 40 pixels further along y
    End end;
    uint16_t end_sprite, end_child_state;
};

constexpr Variant variants[6] = {
    {0x190, 0x08, 0x18, 0x00, 0x01F78C, 0x01F856, false, 0x34, 0x0C, true, End::stay, 0x2EA, 0x3C},
    {0x193, 0x18, 0x1C, 0x00, 0x01F88A, 0x01F954, false, 0x38, 0x1C, true, End::stay, 0x2EB, 0x40},
    {0x183, 0x28, 0x38, 0x30, 0x01F98A, 0x01FA56, true, 0x58, 0x2C, false, End::free_and_count, 0,
     0x60},
    {0x186, 0x38, 0x3C, 0x30, 0x01FA8C, 0x01FB58, true, 0x5C, 0x3C, false, End::free_and_count, 0,
     0x64},
    {0x186, 0x48, 0x3C, 0x30, 0x01FB8E, 0x01FC4E, false, 0x74, 0x4C, false, End::free, 0, 0x7C},
    {0x183, 0x58, 0x38, 0x30, 0x01FC84, 0x01FD44, false, 0x78, 0x5C, false, End::free, 0, 0x80},
};

// hit_target_animate_1 to _6: the hit animation once through its list, frame time 0.
template <int V> void hit_target_animate(M68kRegs& r) {
    uint32_t a0 = r.a[0], z = 0;
    r.d[1] = 0;
    r.a[1] = variants[V].sprites;
    charge(4 + 12); // moveq #0,d1; lea list,a1
    charge_jsr_abs_l();
    animate_object(r.d[0], r.d[1], a0, r.a[1], z);
    if (!bne_s(rt::z_word(z))) { // bne.s: the list has not wrapped
        put16(a0, slot::flash_code, 0);
        clear_bits(a0, anim_running, 0x80);
    }
    cycle_charge_return();
}

template <int V> void run_animation_if_running(M68kRegs& r) {
    charge(16); // btst #7,$44(a0); beq.s
    if (beq_s(rt::btst_flag(object_read8(r.a[0], anim_running) & 0x80))) return;
    charge_bsr_w();
    hit_target_animate<V>(r);
}

// The 0x29C0 object's state, when the spawn found a slot.
void spawn_marker(M68kRegs& r, Imm16 state) {
    if (spawn(r, 0x29C0)) put16(r.a[1], slot::state, state);
}

// 0x01F762, 0x01F860, 0x01F95E, 0x01FA60, 0x01FB62, 0x01FC58: set-up of a hit-count target variant
// (one per address): the footprint, the draw key, its sprite, its counting state, its set-up words
// and colours
template <int V> void hit_target_setup(M68kRegs& r) {
    const Variant& v = variants[V];
    uint32_t a0 = r.a[0];
    charge_jsr_abs_l();
    grid_add_object(a0);
    charge_jsr_abs_l();
    set_draw_key_from_y(r.d[6], r.d[7], a0);
    put16(a0, slot::sprite_code, v.sprite);
    put16(a0, slot::state, v.count_state);
    put16(a0, setup_word_48, v.word_48);
    put16(a0, setup_word_32, v.word_32);
    r.a[1] = v.colours;
    charge(12); // lea list,a1; jsr apply_palette_group_list_lo
    charge_jsr_abs_l();
    apply_palette_group_list_lo(r.a[1]);
    cycle_charge_return();
}

// 0x01F796, 0x01F894, 0x01F992, 0x01FA94, 0x01FB98, 0x01FC8E: a hit-count target variant counts the
// hits it takes while drawn (and, for some, while hits are not suspended), falling when the count
// runs out
template <int V> void hit_target_count_hits(M68kRegs& r) {
    const Variant& v = variants[V];
    uint32_t a0 = r.a[0];
    if (v.held_by_suspension) {
        charge(16); // tst.w hits_suspended; bne.s
        if (bne_s(ram_read16(structure::hits_suspended) != 0))
            return cycle_charge_return();
    }
    charge(16); // btst #0,$24(a0); beq.s
    if (beq_s((object_read8(a0, slot::flags) & slot_flag::drawn) == 0))
        return cycle_charge_return();
    run_animation_if_running<V>(r);
    uint32_t z = 0;
    charge_jsr_abs_l();
    check_link_timer(r.d[0], a0, r.a[1], z);
    if (beq_s(rt::z_word(z))) return cycle_charge_return();
    spawn_marker(r, v.hit_child_state);
    call_steps::pay(a0);
    t01b998_steps::sound(r, 0x3D);
    set_bits(a0, anim_running, 0x80);
    put16(a0, slot::anim_timer, 0); // clr.w $4E(a0): timer and index
    put16(a0, slot::countdown, 0);
    uint8_t points = object_read8(a0, slot::hit_points);
    object_write8(a0, slot::hit_points, uint8_t(points - 1));
    charge(16); // subq.b #1,$11(a0)
    if (bcc_s(points >= 1)) return cycle_charge_return(); // bcc.s
    put16(a0, slot::state, v.destroyed_state);
    put16(a0, destroyed_countdown, 16);
    if (v.two_last_spawns) {
        spawn_record_untested(r, 0x2930);
        spawn_record_untested(r, 0x2710);
    } else {
        spawn_offset_untested(r, 0x2710, 0, 40);
    }
    cycle_charge_return();
}

// 0x01F802, 0x01F900, 0x01FA04, 0x01FB06, 0x01FC02, 0x01FCF8: a destroyed hit-count target variant:
// when its countdown runs out, the footprint out and its end (it stays with its end sprite, or
// leaves)
template <int V> void hit_target_destroyed(M68kRegs& r) {
    const Variant& v = variants[V];
    uint32_t a0 = r.a[0];
    run_animation_if_running<V>(r);
    if (!count_wrapped(a0, destroyed_countdown)) return cycle_charge_return();
    charge_jsr_abs_l();
    grid_remove_object(a0);
    switch (v.end) {
    case End::stay:
        put16(a0, slot::sprite_code, v.end_sprite);
        put16(a0, slot::state, 0);
        break;
    case End::free_and_count:
        free_slot(a0);
        ram_write16(structure::event_kill_count,
                    uint16_t(ram_read16(structure::event_kill_count) + 1));
        charge(20); // addq.w #1,event_kill_count
        break;
    case End::free:
        free_slot(a0);
        break;
    }
    spawn_marker(r, v.end_child_state);
    cycle_charge_return();
}

const uint32_t state_addresses[] = {
    0x004BFC, 0x01F6DC, 0x01F762, 0x01F796, 0x01F802, 0x01F860, 0x01F894,
    0x01F900, 0x01F95E, 0x01F992, 0x01FA04, 0x01FA60, 0x01FA94, 0x01FB06,
    0x01FB62, 0x01FB98, 0x01FC02, 0x01FC58, 0x01FC8E, 0x01FCF8,
};
static_assert(sizeof state_addresses / sizeof state_addresses[0] == 2 + 18);
const M68kCallSet state_set = {state_addresses, 20};

} // namespace

// 0x01F6CC: handler of the hit-count target: jumps to the routine of its state
void hit_count_target_update(M68kRegs& r) {
    register_steps::jump(r, state_table, state_set); // move.w $20(a0),d0; ...; jmp (a1)
}

M68K_ROUTINE(0x01F6CC, hit_count_target_update);
M68K_ROUTINE(0x01F762, hit_target_setup<0>);
M68K_ROUTINE(0x01F796, hit_target_count_hits<0>);
M68K_ROUTINE(0x01F802, hit_target_destroyed<0>);
M68K_ROUTINE(0x01F860, hit_target_setup<1>);
M68K_ROUTINE(0x01F894, hit_target_count_hits<1>);
M68K_ROUTINE(0x01F900, hit_target_destroyed<1>);
M68K_ROUTINE(0x01F95E, hit_target_setup<2>);
M68K_ROUTINE(0x01F992, hit_target_count_hits<2>);
M68K_ROUTINE(0x01FA04, hit_target_destroyed<2>);
M68K_ROUTINE(0x01FA60, hit_target_setup<3>);
M68K_ROUTINE(0x01FA94, hit_target_count_hits<3>);
M68K_ROUTINE(0x01FB06, hit_target_destroyed<3>);
M68K_ROUTINE(0x01FB62, hit_target_setup<4>);
M68K_ROUTINE(0x01FB98, hit_target_count_hits<4>);
M68K_ROUTINE(0x01FC02, hit_target_destroyed<4>);
M68K_ROUTINE(0x01FC58, hit_target_setup<5>);
M68K_ROUTINE(0x01FC8E, hit_target_count_hits<5>);
M68K_ROUTINE(0x01FCF8, hit_target_destroyed<5>);
