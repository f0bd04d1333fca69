// The two row groups of the largest structure (twins alike but for their values): three members
// in a row with their footprints, the take-hit colour states, the colour steps that leave a
// member waiting, the first member's wait with its all-gone object, and the revivals that bring
// the members back once their group's bit of the shared piece flags is set again.
#include <utility>

#include "game/objects/port_guards.h"
#include "game/objects/runners.h"
#include "game/types/t01b998/t01b998.h"
#include "game/types/t0552d4/local.h"

using namespace rt;
using namespace structure_0552D4;

namespace {

constexpr uint16_t member_record = 0x38F0;
constexpr uint16_t all_gone_record = 0x3690;
constexpr uint16_t row_footprint = 0x240;
constexpr uint32_t all_gone_object = 0x34; // long of the first member
constexpr uint32_t hit_counts = 0x46;      // word of the first member, cleared by revivals

struct Group {
    uint16_t s0;         // member 0's state after the set-up; members 1 and 2 follow by 4
    uint32_t list;       // the set-up's palette list
    uint8_t flag;        // the group's bit of the piece flags
    uint16_t colour;     // member 0's palette group; members 1 and 2 follow by 5
    uint16_t cleared;    // member 0's state after its colour step
    uint16_t all_down;   // member 0's state once every member is down
    uint16_t gone_state; // the all-gone object's state
};
constexpr Group group_a = {0x60, 0x05674A, 0x01, 0x0E0, 0x1C8, 0x1E0, 0x84};
constexpr Group group_b = {0x70, 0x056A2C, 0x02, 0x0F0, 0x1CC, 0x1F0, 0x88};

constexpr uint16_t member_colour(const Group& g, uint32_t n) {
    return uint16_t(g.colour + 5 * n);
}

// btst #bit,piece_flags: the group's bit is set.
template <const Group& g> bool group_flag_set() {
    charge(20); // btst #bit,piece_flags
    return !beq_s((ram_read8(structure::piece_flags) & g.flag) == 0);
}

// One member of the set-up: linked to the first member, `dx` pixels right of it, with its
// sprite, flash sprite and state, in the grid with its draw key; left out without a slot.
void spawn_member(M68kRegs& r, Imm16 dx, Imm16 state) {
    uint32_t a0 = r.a[0];
    if (!spawn(r, member_record)) return;
    uint32_t a1 = r.a[1];
    object_write32(a1, slot::link, a0);
    object_write16(a1, slot::x, uint16_t(object_read16(a0, slot::x) + dx.value));
    object_write16(a1, slot::sprite_code, object_read16(a0, slot::sprite_code));
    object_write16(a1, slot::flash_source, object_read16(a0, slot::flash_source));
    charge(16 + 12 + 8 + 12); // move.l a0,$40(a1); move.w 8(a0),d0; addi.w #dx,d0; move.w d0,8(a1)
    charge(20 + 20);          // move.w $26(a0),$26(a1); move.w $30(a0),$30(a1)
    put16(a1, slot::state, state);
    exchange();
    stamp_footprint(r, a1, row_footprint);
    key_from_y(r, a1);
    exchange();
}

// 0x05669C and 0x05697E.
template <const Group& g> void setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put_address(a0, slot::link, a0);
    put8(a0, member_mask, 0x07);
    notify(r);
    set_state(a0, g.s0);
    object_write16(a0, slot::flash_source, uint16_t(object_read16(a0, slot::sprite_code) + 1));
    charge(12 + 4 + 12); // move.w $26(a0),d0; addq.w #1,d0; move.w d0,$30(a0)
    stamp_footprint(r, a0, row_footprint);
    key_from_y(r, a0);
    spawn_member(r, 0x20, uint16_t(g.s0 + 4));
    spawn_member(r, 0x40, uint16_t(g.s0 + 8));
    palette_list_hi(r, g.list);
    done();
}

// The take-hit colour states: a destroyed member loads its list-3 colour, clears its bit and
// reports to the first member.
template <const Group& g, uint32_t n> void take_hit_colour(M68kRegs& r) {
    if (register_steps::destroyed_by(structure_0552D4_take_hit, r)) {
        palette_hi(r, uint16_t(0xC000 | member_colour(g, n)));
        uint32_t owner = n == 0 ? r.a[0] : register_steps::parent_of(r);
        clear_member_bit<n>(r, owner);
        notify_hit(r);
    }
    done();
}

// The colour steps, on their first run: the list-2 colour, the group's flag cleared, a blank
// sprite, the waiting state and the footprint out of the grid.
template <const Group& g, uint32_t n> void colour_step(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    palette_hi(r, uint16_t(0x8000 | member_colour(g, n)));
    ram_write8(structure::piece_flags, uint8_t(ram_read8(structure::piece_flags) & ~g.flag));
    charge(24); // bclr #bit,piece_flags
    put16(a0, slot::sprite_code, 0);
    if (n == 0)
        set_state(a0, g.cleared);
    else
        add_state(a0, 0xC0);
    clear_footprint(r, a0, row_footprint);
    done();
}

// The revived look of every member: hit class 0x0A, sprite 0x0B28, 7 hit points, and its
// state: 0x180 back from its down state (`from_down`), else `state`.
void revive_fields(uint32_t a, bool from_down, Imm16 state) {
    put8(a, slot::hit_class, 0x0A);
    put16(a, slot::sprite_code, 0x0B28);
    if (from_down)
        add_state(a, -0x180);
    else
        set_state(a, state);
    put8(a, slot::hit_points, 7);
}

// The first member comes back: its bit, its own notification, the group's counts and heading
// cleared, 31 calls without damage, the list-1 colour and its draw key.
template <const Group& g> void revive_first(M68kRegs& r, bool from_down) {
    uint32_t a0 = r.a[0];
    revive_fields(a0, from_down, g.s0);
    put8(a0, slot::heading, 0);
    set_bits(a0, member_mask, 0x01);
    notify(r);
    put16(a0, hit_counts, 0);
    put16(a0, slot::hit_cooldown, 0x1F);
    palette_hi(r, uint16_t(0x4000 | member_colour(g, 0)));
    key_from_y(r, a0);
}

// 0x05681A and 0x056AFC: the first member revives when its group's flag is set; with every
// member down it spawns the all-gone object once and moves to the all-down state.
template <const Group& g> void leader_wait(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (group_flag_set<g>()) {
        revive_first<g>(r, false);
        return done();
    }
    if (!bne_s(get8(a0, member_mask) != 0)) {
        set_state(a0, g.all_down);
        if (spawn(r, all_gone_record)) {
            uint32_t a1 = r.a[1];
            put_address(a0, all_gone_object, a1);
            charge(16); // cmpi.b #$FF,$25(a0)
            if (!beq_s(object_read8(a0, slot::heading) == 0xFF))
                put16(a1, slot::state, g.gone_state);
        }
    }
    done();
}

// 0x056892 and 0x056B74: out of the all-down state the first member frees the all-gone object
// (only while its slot still holds that object: the address stays after the free and the slot
// may since hold another) and revives.
template <const Group& g> void leader_revive(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (group_flag_set<g>()) {
        uint32_t gone = r.a[1] = get32(a0, all_gone_object); // movea.l $34(a0),a1
        // The port's own guard `port_guards::port_holds_record_type(gone, all_gone_record)`:
        // the board writes through the stored address unchecked; the look charges nothing.
        if (port_guards::port_holds_record_type(gone, all_gone_record))
            object_write16(gone, slot::handler_id, 0);
        charge(12); // clr.w (a1)
        revive_first<g>(r, true);
    }
    done();
}

// 0x0568E2, 0x056930, 0x056BC4 and 0x056C12: a waiting member comes back, its bit set again in
// the first member, whose heading and counts it clears.
template <const Group& g, uint32_t n> void member_revive(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (group_flag_set<g>()) {
        revive_fields(a0, true, 0);
        set_bits(register_steps::parent_of(r), member_mask, uint8_t(1u << n));
        notify(r);
        uint32_t first = r.a[1];
        put8(first, slot::heading, 0);
        put16(first, hit_counts, 0);
        put16(a0, slot::hit_cooldown, 0x1F);
        palette_hi(r, uint16_t(0x4000 | member_colour(g, n)));
        key_from_y(r, a0);
    }
    done();
}

} // namespace

M68K_ROUTINE(0x05669C, setup<group_a>);
M68K_ROUTINE(0x05697E, setup<group_b>);
M68K_ROUTINE(0x056752, (take_hit_colour<group_a, 0>));
M68K_ROUTINE(0x05676E, (take_hit_colour<group_a, 1>));
M68K_ROUTINE(0x05678E, (take_hit_colour<group_a, 2>));
M68K_ROUTINE(0x056A34, (take_hit_colour<group_b, 0>));
M68K_ROUTINE(0x056A50, (take_hit_colour<group_b, 1>));
M68K_ROUTINE(0x056A70, (take_hit_colour<group_b, 2>));
M68K_ROUTINE(0x0567AE, (colour_step<group_a, 0>));
M68K_ROUTINE(0x0567D2, (colour_step<group_a, 1>));
M68K_ROUTINE(0x0567F6, (colour_step<group_a, 2>));
M68K_ROUTINE(0x056A90, (colour_step<group_b, 0>));
M68K_ROUTINE(0x056AB4, (colour_step<group_b, 1>));
M68K_ROUTINE(0x056AD8, (colour_step<group_b, 2>));
M68K_ROUTINE(0x05681A, leader_wait<group_a>);
M68K_ROUTINE(0x056AFC, leader_wait<group_b>);
M68K_ROUTINE(0x056892, leader_revive<group_a>);
M68K_ROUTINE(0x056B74, leader_revive<group_b>);
M68K_ROUTINE(0x0568E2, (member_revive<group_a, 1>));
M68K_ROUTINE(0x056930, (member_revive<group_a, 2>));
M68K_ROUTINE(0x056BC4, (member_revive<group_b, 1>));
M68K_ROUTINE(0x056C12, (member_revive<group_b, 2>));
