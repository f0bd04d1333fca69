// The block formations of the largest structure: the two builders, the block hit states, the
// timed spawn after a destruction, the formation's end and the states that hide and free an
// object.
#include <utility>

#include "game/flow/flow.h"
#include "game/objects/runners.h"
#include "game/types/t0552d4/local.h"

using namespace rt;
using namespace structure_0552D4;

namespace {

constexpr uint16_t block_record = 0x38F0;
constexpr uint16_t timed_record = 0x3A60;

struct Placement {
    Imm16 x, y, state, countdown;
};

// The parent's place first, then its blocks in the order they are spawned.
constexpr Placement formation_a[] = {
    {4748, 1184, 0x2C0, 31}, {4748, 1160, 0x2C4, 15}, {4788, 1184, 0x2C8, 39},
    {4788, 1160, 0x2CC, 23}, {4788, 1136, 0x2D0, 7},
};
constexpr Placement formation_b[] = {
    {4748, 1088, 0x260, 39}, {4748, 1056, 0x264, 23}, {4748, 1024, 0x268, 7},
    {4788, 1088, 0x26C, 47}, {4788, 1056, 0x270, 31}, {4788, 1024, 0x274, 15},
};
constexpr uint32_t formation_b_colours = 0x055914; // ROM palette word list

// The fields every member of a formation gets: its place, first state and timer, grid level 1.
template <const Placement* rows, size_t K> void place(uint32_t a) {
    constexpr const Placement& p = rows[K];
    put16(a, slot::state, p.state);
    put16(a, slot::x, p.x);
    put16(a, slot::y, p.y);
    put16(a, slot::countdown, p.countdown);
    set_bits(a, slot::flags, slot_flag::grid_level);
}

// 0x055616 and 0x055782: the object becomes the formation's parent and spawns its blocks. A
// block that finds no slot is left out, with nothing written for it.
// Block K of a formation (K from 1), each its own run of instructions.
template <const Placement* rows, size_t K> void formation_block(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t a1 = spawn_record_untested(r, block_record);
    // The board's program does not test the spawn; a block that found no slot would have its
    // fields and its footprint written through whatever a1 holds: the port's own guard
    // `a1 == 0` leaves it out, charging nothing.
    if (a1 == 0) return;
    object_write32(a1, slot::link, a0);
    charge(16); // move.l a0,$40(a1)
    place<rows, K>(a1);
    if constexpr (K == 1) {
        object_write8(a0, slot::hit_points, object_read8(a1, slot::hit_points));
        charge(20); // move.b $11(a1),$11(a0)
    }
    exchange();
    stamp_footprint(r, a1, block_footprint);
    key_from_y(r, a1);
    exchange();
}
template <const Placement* rows, size_t... K>
void formation_blocks(M68kRegs& r, std::index_sequence<K...>) {
    (formation_block<rows, K + 1>(r), ...);
}

template <const Placement* rows, size_t count, bool colours> void build_formation(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    ram_write16(t0552d4::block_kill_count, 0);
    charge(20); // clr.w abs.l
    put_address(a0, slot::link, a0);
    put8(a0, member_mask, 0x3F);
    notify(r);
    place<rows, 0>(a0);
    stamp_footprint(r, a0, block_footprint);
    key_from_y(r, a0);
    formation_blocks<rows>(r, std::make_index_sequence<count - 1>{});
    if (colours) palette_list_lo(r, formation_b_colours);
    done();
}

// 0x055960 and 0x055982-0x0559F2: a destroyed block clears its bit in the mask (of the parent,
// or of the object itself for bit 0) and loads its palette group.
template <uint32_t bit, uint16_t group> void block_hit(M68kRegs& r) {
    if (register_steps::destroyed_by(structure_0552D4_take_block_hit, r)) {
        uint32_t owner = bit == 0 ? r.a[0] : register_steps::parent_of(r);
        clear_member_bit<bit>(r, owner);
        palette_lo(r, group);
    }
    done();
}

// 0x055762: a block whose destruction leaves the mask alone.
void lone_block_hit(M68kRegs& r) {
    register_steps::destroyed_by(structure_0552D4_take_block_hit, r);
    done();
}

// 0x055922: when the countdown runs out, a child of record 0x3A60 (a full pool changes nothing
// else), sound 0x3E, the destroyed block's sprite and the next state.
void timed_spawn(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_wrapped(a0, slot::countdown)) {
        spawn_record_untested(r, timed_record); // the result is not used
        sound(r, 0x3E);
        put16(a0, slot::sprite_code, 0x0E0A);
        put16(a0, slot::hit_cooldown, 1);
        add_state(a0, 0x20);
    }
    done();
}

// 0x055A0E: after its countdown the parent waits for every member's bit to clear, then raises
// the structure's signal.
void formation_end(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_wrapped(a0, slot::countdown)) {
        put16(a0, slot::countdown, 0);
        put16(a0, slot::sprite_code, 0);
        if (beq_s(get8(a0, member_mask) == 0)) {
            sound(r, 0x3B);
            ram_write16(flow::big_structure_signal, 0xFFFF);
            charge(20); // move.w #-1,abs.l
            set_state(a0, 0x240);
        }
    }
    done();
}

// 0x0552E4: hidden and freed at once.
void hide_and_free(M68kRegs& r) {
    key_max(r, r.a[0]);
    free_slot(r.a[0]);
    done();
}

// 0x055768 and 0x055A46 (two routines alike, `at` names each): hidden and freed when the
// countdown runs out.
template <uint32_t at> void hide_and_free_after_countdown(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_wrapped(a0, slot::countdown)) {
        key_max(r, a0);
        free_slot(a0);
    }
    done();
}

} // namespace

M68K_ROUTINE(0x055616, (build_formation<formation_a, 5, false>));
M68K_ROUTINE(0x055782, (build_formation<formation_b, 6, true>));
M68K_ROUTINE(0x055960, (block_hit<0, 0x8041>));
M68K_ROUTINE(0x055982, (block_hit<1, 0x803D>));
M68K_ROUTINE(0x05599E, (block_hit<2, 0x803A>));
M68K_ROUTINE(0x0559BA, (block_hit<3, 0x804A>));
M68K_ROUTINE(0x0559D6, (block_hit<4, 0x8047>));
M68K_ROUTINE(0x0559F2, (block_hit<5, 0x804A>));
M68K_ROUTINE(0x055762, lone_block_hit);
M68K_ROUTINE(0x055922, timed_spawn);
M68K_ROUTINE(0x055A0E, formation_end);
M68K_ROUTINE(0x0552E4, hide_and_free);
M68K_ROUTINE(0x055768, hide_and_free_after_countdown<0x055768>);
M68K_ROUTINE(0x055A46, hide_and_free_after_countdown<0x055A46>);
