// The linked carrier pieces 0x004876: pieces of a group that share the hit points of their owner
// (the object at their link). Passive until the camera reaches 992 in y; then every hit on any
// piece counts on the owner, and the hit that finds the pool empty releases that piece, the
// others following once the pool has wrapped.
#include <utility>

#include "game/types/t004302/local.h"

namespace t004302_steps {

namespace {

constexpr uint32_t table = 0x004886; // ROM longs by state
constexpr uint16_t camera_gate = 0x3E0;

constexpr uint32_t end_countdown = 0x30; // word
constexpr uint32_t setup_word = 0x32;    // word
constexpr uint32_t piece_word = 0x48;    // word
constexpr uint32_t owner_hits = 0x32;    // word of the owner
constexpr uint32_t owner_ends = 0x34;    // word of the owner

const uint32_t addresses[] = {0x0048AE, 0x004910, 0x004972, 0x0049CA, 0x004A52, 0x004BFC};
const M68kCallSet state_set = {addresses, 6};

void piece_setup(uint32_t a0, uint32_t colours, Imm16 state, Imm16 word) {
    put16(a0, slot::sprite_code, 0x182);
    charge(16); // btst #0,$24(a0)
    if (beq_s((object_read8(a0, slot::flags) & slot_flag::drawn) == 0)) {
        cycle_charge_return();
        return;
    }
    charge(12); // lea list,a1
    charge_jsr_abs_l();
    apply_palette_group_list_lo(colours);
    charge_jsr_abs_l();
    grid_add_object(a0);
    key_from_y(a0);
    object_write32(a0, slot::target_x, object_read32(a0, slot::x));
    object_write32(a0, slot::target_y, object_read32(a0, slot::y));
    charge(28 + 28); // move.l 8(a0),$38(a0); move.l $C(a0),$3C(a0)
    set_state(a0, state);
    put16(a0, piece_word, word);
    put16(a0, setup_word, 0x28);
    uint32_t owner = get32(a0, slot::link);
    object_write8(a0, slot::hit_points, object_read8(owner, slot::hit_points));
    charge(20); // move.b $11(a1),$11(a0)
    cycle_charge_return();
}

void piece_release(uint32_t a0) {
    set_state(a0, 0x1C);
    put16(a0, end_countdown, 16);
    spawn_offset_untested(a0, 0x2700, 0, 16);
    uint32_t c = spawn(a0, 0x2920);
    if (c != 0) {
        put16(c, 0x30, 0x30);
        put8(c, slot::hit_points, 5);
    }
}

} // namespace

// 0x0048AE: set-up of a piece, once drawn: sprite 0x182, the colours 0x004904, the footprint, the
// draw key, its start as target, state 0x10, piece word 0x40 and the owner's hit points
void ease_release_setup_0048AE(uint32_t a0) { piece_setup(a0, 0x004904, 0x10, 0x40); }
// 0x004910: set-up of a piece, once drawn: sprite 0x182, the colours 0x00495C, the footprint, the
// draw key, its start as target, state 0x14, piece word 0x44 and the owner's hit points
void ease_release_setup_004910(uint32_t a0) { piece_setup(a0, 0x00495C, 0x14, 0x44); }
// 0x004972: set-up of a piece, once drawn: sprite 0x182, the colours 0x0049BE, the footprint, the
// draw key, its start as target, state 0x18, piece word 0x48 and the owner's hit points
void ease_release_setup_004972(uint32_t a0) { piece_setup(a0, 0x0049BE, 0x18, 0x48); }

// 0x0049CA: from camera y 0x3E0 on: eases back along x and takes hits for its owner (the owner's
// hit count, the score, sound 0x3C, a push of 2 to the right); released when the owner is
// destroyed, by a class-4 hit or when the owner's hit points run out
void ease_release_piece_hit_0049CA(uint32_t a0) {
    charge(20); // cmpi.w #$3E0,camera_y
    if (bcs_s(ram_read16(camera::camera_y) < camera_gate)) {
        cycle_charge_return();
        return;
    }
    uint32_t owner = get32(a0, slot::link); // the owner is trusted: the group spawned it
    charge(16);                             // btst #7,$11(a1)
    if (!beq_s(rt::btst_flag(object_read8(owner, slot::hit_points) & 0x80))) {
        piece_release(a0);
        cycle_charge_return();
        return;
    }
    ease_x(a0);
    uint32_t d0 = 0, a1 = 0, z = 0;
    charge_jsr_abs_l();
    check_link_timer(d0, a0, a1, z);
    if (beq_s(rt::z_word(z))) {
        cycle_charge_return();
        return;
    }
    owner = get32(a0, slot::link);
    add16(owner, owner_hits, 1);
    pay(a0);
    sound(0x3C);
    add32(a0, slot::vel_x, 0x00020000);
    uint32_t partner = get32(a0, slot::hit_partner);
    charge(16); // cmpi.b #4,6(a1)
    if (beq_s(object_read8(partner, slot::hit_class) == 4)) {
        piece_release(a0);
    } else {
        owner = get32(a0, slot::link);
        if (count_wrapped8(owner, slot::hit_points)) piece_release(a0);
    }
    cycle_charge_return();
}

// 0x004A52: eases back along x; when its end countdown runs out, the footprint out, sprite 0x2E9,
// state 0 and one more end counted in the owner
void ease_release_piece_end_004A52(uint32_t a0) {
    ease_x(a0);
    if (count_wrapped(a0, end_countdown)) {
        charge_jsr_abs_l();
        grid_remove_object(a0);
        put16(a0, slot::sprite_code, 0x2E9);
        set_state(a0, 0);
        add16(get32(a0, slot::link), owner_ends, 1);
    }
    cycle_charge_return();
}

} // namespace t004302_steps

M68K_ROUTINE(0x0048AE, t004302_steps::ease_release_setup_0048AE);
M68K_ROUTINE(0x004910, t004302_steps::ease_release_setup_004910);
M68K_ROUTINE(0x004972, t004302_steps::ease_release_setup_004972);
M68K_ROUTINE(0x0049CA, t004302_steps::ease_release_piece_hit_0049CA);
M68K_ROUTINE(0x004A52, t004302_steps::ease_release_piece_end_004A52);

// 0x004876: handler of the carrier's pieces: runs the routine of its state
void ease_release_004876_update(uint32_t a0) {
    t004302_steps::dispatch(a0, t004302_steps::table, t004302_steps::state_set);
    cycle_charge_return();
}
M68K_ROUTINE(0x004876, ease_release_004876_update);
