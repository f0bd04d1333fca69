// The three-piece cluster of the largest structure: the set-up of a parent with two pieces in a
// row beside it, the hit states that report to the parent, the event states and the ends by time.
#include "game/objects/runners.h"
#include "game/types/t0552d4/local.h"

using namespace rt;
using namespace structure_0552D4;

namespace {

constexpr uint16_t event_record = 0x3A60;
constexpr uint32_t event_bits = 0x45; // byte of the parent: bits 0-2 tested by the event states

// 0x055A5E: the object becomes the cluster's parent, with a reaction to its pieces' reports.
void setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put_address(a0, slot::link, a0);
    put8(a0, member_mask, 0x07);
    put16(a0, slot::reaction_select, 0xF640);
    notify(r);
    set_state(a0, 0x220);
    key_from_y(r, a0);
    spawn_cluster_piece(r, -24, 0x224);
    spawn_cluster_piece(r, -48, 0x228);
    done();
}

// 0x055B84, 0x055B98 and 0x055BB0: a destroyed member clears its bit, then reports the hit.
template <uint32_t bit> void member_hit(M68kRegs& r) {
    if (register_steps::destroyed_by(structure_0552D4_take_block_hit, r)) {
        uint32_t owner = bit == 0 ? r.a[0] : register_steps::parent_of(r);
        clear_member_bit<bit>(r, owner);
        notify_hit(r);
    }
    done();
}

// 0x055AD6, 0x055B0A and 0x055B42: once the event bit is set, the member stands in the grid,
// spawns its effect and moves on.
template <uint32_t bit, bool own> void member_event(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t owner = own ? a0 : register_steps::parent_of(r);
    if (!beq_s(test_bits(owner, event_bits, uint8_t(1u << bit)))) {
        stamp_footprint(r, a0, block_footprint);
        spawn_record_untested(r, event_record); // the result is not used
        sound(r, 0x3B);
        put16(a0, slot::sprite_code, 0x0E0A);
        put16(a0, slot::hit_cooldown, 1);
        add_state(a0, 0x10);
    }
    done();
}

// 0x055C70: when its time runs out the parent leaves the mask and waits for its pieces; then
// state 0x30, freed when bit 0 of its spawn parameter asks for it.
void parent_end(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_wrapped(a0, slot::countdown)) {
        put16(a0, slot::countdown, 0);
        put16(a0, slot::sprite_code, 0);
        clear_member_bit<0>(r, a0);
        if (beq_s(get8(a0, member_mask) == 0)) {
            sound(r, 0x3B);
            set_state(a0, 0x30);
            if (!beq_s(test_bits(a0, slot::spawn_param, 0x01))) {
                key_max(r, a0);
                free_slot(a0);
            }
        }
    }
    done();
}

// 0x055CC0 and 0x055CDA: when its time runs out a piece leaves the mask and frees its slot.
template <uint32_t bit> void piece_end(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_wrapped(a0, slot::countdown)) {
        clear_member_bit<bit>(r, register_steps::parent_of(r));
        key_max(r, a0);
        free_slot(a0);
    }
    done();
}

} // namespace

M68K_ROUTINE(0x055A5E, setup);
M68K_ROUTINE(0x055B84, member_hit<0>);
M68K_ROUTINE(0x055B98, member_hit<1>);
M68K_ROUTINE(0x055BB0, member_hit<2>);
M68K_ROUTINE(0x055AD6, (member_event<2, true>));
M68K_ROUTINE(0x055B0A, (member_event<1, false>));
M68K_ROUTINE(0x055B42, (member_event<0, false>));
M68K_ROUTINE(0x055C70, parent_end);
M68K_ROUTINE(0x055CC0, piece_end<1>);
M68K_ROUTINE(0x055CDA, piece_end<2>);
