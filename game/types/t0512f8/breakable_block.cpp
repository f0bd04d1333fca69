// The breakable block 0x053EE6: a stationary object in the collision grid that spawns an
// effect child at set-up and on every hit, flashes through its list, breaks on the hit that
// finds its hit points at 0 and frees itself 17 calls later with a last effect child. Two
// variants differ only in their state values, the word +0x48 and the flash list.
#include "game/objects/runners.h"
#include "game/types/t0512f8/local.h"
#include "game/types/t0512f8/t0512f8.h"

using namespace rt;
using namespace t0512f8_steps;

namespace {

constexpr uint32_t state_table = 0x053EF8; // ROM longs by state
constexpr uint32_t break_countdown = 0x30; // word
constexpr uint32_t setup_word_32 = 0x32;   // word, written at set-up only
constexpr uint32_t child_state = 0x34;     // word: state of every 0x3000 child
constexpr uint32_t child_countdown = 0x36; // word: +0x30 of the hit and last children
constexpr uint32_t flash_running = 0x44;   // byte: bit 7 while the flash runs
constexpr uint32_t setup_word_48 = 0x48;   // word, written at set-up only
constexpr uint32_t reaction_word = 0x50;   // word from the object's spawn record

struct Variant {
    uint16_t take_hits_state, word_48, break_state;
    uint32_t flash_list;
};
constexpr Variant variants[2] = {{0x08, 0x18, 0x0C, 0x05401C}, {0x18, 0x1C, 0x1C, 0x054126}};

// The 0x3000 child of a hit or of the end: its state and its +0x30 from the object.
void start_effect_child(M68kRegs& r) {
    uint32_t a0 = r.a[0], a1 = r.a[1];
    object_write16(a1, slot::state, object_read16(a0, child_state));
    object_write16(a1, break_countdown, object_read16(a0, child_countdown));
    charge(20 + 20); // move.w $34(a0),$20(a1); move.w $36(a0),$30(a1)
}

// object_053EE6_flash_a / _b: the flash list once through at frame time 1.
template <int V> void flash(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!bne_s(animate(r, variants[V].flash_list, 1))) {
        put16(a0, slot::flash_code, 0);
        clear_bits(a0, flash_running, 0x80);
    }
    done();
}

template <int V> void flash_if_running(M68kRegs& r) {
    if (beq_s(test_bits(r.a[0], flash_running, 0x80))) return;
    charge_bsr_w();
    flash<V>(r);
}

// 0x053F1C, 0x054026: object_053EE6_setup_a / _b.
template <int V> void setup(M68kRegs& r) {
    const Variant& v = variants[V];
    uint32_t a0 = r.a[0];
    if (!spawn(r, 0x3000)) return done();
    uint16_t s = object_read16(a0, reaction_word);
    object_write16(a0, child_state, s);
    object_write16(r.a[1], slot::state, s);
    charge(20 + 20); // move.w $50(a0),$34(a0); move.w $34(a0),$20(a1)
    put16(a0, child_countdown, 4);
    grid_add(a0);
    set_state(a0, v.take_hits_state);
    put16(a0, setup_word_48, v.word_48);
    put16(a0, setup_word_32, 0);
    key_from_y(r, a0);
    done();
}

// 0x053F54, 0x05405E: object_053EE6_take_hits_a / _b.
template <int V> void take_hits(M68kRegs& r) {
    const Variant& v = variants[V];
    uint32_t a0 = r.a[0];
    if (!drawn(a0)) return done();
    flash_if_running<V>(r);
    uint32_t z = 0;
    charge_jsr_abs_l();
    check_link_timer(r.d[0], a0, r.a[1], z);
    if (beq_s(rt::z_word(z))) return done();
    if (spawn(r, 0x3000)) {
        start_effect_child(r);
        pay(r);
        sound(r, 0x3D);
        set_bits(a0, flash_running, 0x80);
        put16(a0, slot::anim_timer, 0); // clr.w $4E(a0): timer and index
        put16(a0, slot::countdown, 0);
    }
    if (!bcs_s(lose_point(a0))) return done();
    set_state(a0, v.break_state);
    put16(a0, break_countdown, 0x10);
    spawn_record_untested(r, 0x2710);
    spawn_record_untested(r, 0x2940);
    add16(a0, child_countdown, 4);
    done();
}

// 0x053FCA, 0x0540D4: object_053EE6_break_a / _b. The last child is spawned after the free,
// at the freed slot's position, and takes its fields from the freed slot.
template <int V> void break_up(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    flash_if_running<V>(r);
    if (!count_wrapped(a0, break_countdown)) return done();
    grid_remove(a0);
    free_slot(a0);
    if (spawn(r, 0x3000)) start_effect_child(r);
    done();
}

const uint32_t state_addresses[] = {0x004BFC, 0x053EF6, 0x053F1C, 0x053F54,
                                    0x053FCA, 0x054026, 0x05405E, 0x0540D4};
const M68kCallSet state_set = {state_addresses, 8};

} // namespace

// 0x053EE6: breakable block: runs the routine of its state table for the object's state
void object_053EE6_update(uint32_t a0) {
    M68kRegs r{};
    r.a[0] = a0;
    jump(r, state_table, state_set);
}

M68K_ROUTINE(0x053EE6, object_053EE6_update);
M68K_ROUTINE(0x053F1C, setup<0>);
M68K_ROUTINE(0x053F54, take_hits<0>);
M68K_ROUTINE(0x053FCA, break_up<0>);
M68K_ROUTINE(0x054026, setup<1>);
M68K_ROUTINE(0x05405E, take_hits<1>);
M68K_ROUTINE(0x0540D4, break_up<1>);
