// The column group of the largest structure: five members one below the other with their
// footprints, the take-hit colour states that keep an in-order flag on the first member (member
// 4 falling last in order spawns two objects), and the colour steps that end each member.
#include "game/core/core.h"
#include "game/objects/runners.h"
#include "game/types/t0552d4/local.h"

using namespace rt;
using namespace structure_0552D4;

namespace {

constexpr uint16_t member_record = 0x38F0;
constexpr uint16_t prize_record = 0x2F60;
constexpr uint16_t reward_record = 0x35D0;
constexpr uint16_t column_footprint = 0x240;
constexpr uint8_t in_order_flag = 0x01; // bit 0 of the first member's notify_event

struct ColumnMember {
    bool shifted;   // x + 0x30
    Imm16 state;    // after the set-up
};
constexpr ColumnMember column_members[] = {
    {false, 0x80}, {true, 0x84}, {false, 0x88}, {true, 0x90}, {false, 0x94},
};

// Member N (1-4) of the column, each its own run of instructions.
template <uint16_t N> void column_member(M68kRegs& r, uint32_t a0) {
    if (!spawn(r, member_record)) return;
    uint32_t a1 = r.a[1];
    object_write32(a1, slot::link, a0);
    charge(16); // move.l a0,$40(a1)
    if constexpr (column_members[N].shifted) {
        object_write16(a1, slot::x, uint16_t(object_read16(a0, slot::x) + 0x30));
        charge(12 + 8 + 12); // move.w 8(a0),d0; addi.w #$30,d0; move.w d0,8(a1)
    }
    object_write16(a1, slot::y, uint16_t(object_read16(a0, slot::y) + 0x20 * N));
    object_write16(a1, slot::sprite_code, object_read16(a0, slot::sprite_code));
    // move.w $C(a0),d0; addi.w #$20*n,d0; move.w d0,$C(a1); move.w $26(a0),$26(a1)
    charge(12 + 8 + 12 + 20);
    put16(a1, slot::state, column_members[N].state);
    object_write16(a1, slot::flash_source, object_read16(a0, slot::flash_source));
    charge(20); // move.w $30(a0),$30(a1)
    if constexpr (N >= 2) put8(a1, slot::cull_margin, 0x7F);
    exchange();
    stamp_footprint(r, a1, column_footprint);
    key_from_y(r, a1);
    exchange();
}

// 0x056C60: the column's set-up: linked to itself, published and notified, into state 0x80.
void setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put_address(a0, slot::link, a0);
    put8(a0, member_mask, 0x1F);
    notify(r);
    set_state(a0, 0x80);
    object_write16(a0, slot::flash_source, uint16_t(object_read16(a0, slot::sprite_code) + 1));
    charge(12 + 4 + 12); // move.w $26(a0),d0; addq.w #1,d0; move.w d0,$30(a0)
    put8(a0, slot::cull_margin, 0x7F);
    set_bits(a0, slot::notify_event, in_order_flag);
    key_from_y(r, a0);
    stamp_footprint(r, a0, column_footprint);
    column_member<1>(r, a0);
    column_member<2>(r, a0);
    column_member<3>(r, a0);
    column_member<4>(r, a0);
    palette_list_hi(r, 0x056DC6);
    palette_list_hi(r, 0x056DCE);
    done();
}

// The take-hit colour states of members 0-3: a destroyed member loads its list-3 colour, clears
// its bit, reports, and clears the in-order flag unless exactly the members above it still stand.
template <uint32_t n, uint16_t group, uint8_t in_order_mask> void take_hit_colour(M68kRegs& r) {
    if (register_steps::destroyed_by(structure_0552D4_take_hit, r)) {
        palette_hi(r, group);
        uint32_t first = n == 0 ? r.a[0] : register_steps::parent_of(r);
        clear_member_bit<n>(r, first);
        notify_hit(r);
        first = n == 0 ? r.a[0] : register_steps::parent_of(r);
        charge(8); // cmpi.b #in_order_mask,d0
        if (!beq_s(get8(first, member_mask) == in_order_mask))
            clear_bits(first, slot::notify_event, in_order_flag);
    }
    done();
}

// 0x056F1A: member 4 falling last with the flag still set spawns two objects at its place; the
// second looks the other way in four frames of every sixteen.
void last_take_hit_colour(M68kRegs& r) {
    if (register_steps::destroyed_by(structure_0552D4_take_hit, r)) {
        palette_hi(r, 0xC055);
        uint32_t first = register_steps::parent_of(r);
        clear_member_bit<4>(r, first);
        notify_hit(r);
        first = register_steps::parent_of(r);
        // tst.b; bne.s past the spawns while members are left, then btst; beq.s past them.
        if (bne_s(get8(first, member_mask) != 0)) return done();
        if (beq_s(test_bits(first, slot::notify_event, in_order_flag))) return done();
        spawn_record_untested(r, prize_record); // nothing is written into it
        if (spawn(r, reward_record)) {
            uint32_t a1 = r.a[1];
            charge(16 + 8); // move.w vblank_count,d0; andi.w #$C,d0
            if (!bne_s((ram_read16(core::vblank_count) & 0x0C) != 0)) // bne.s past the turn
                put8(a1, slot::heading, 0xFF);
        }
    }
    done();
}

// The colour steps: after the countdown the list-2 colour and a blank sprite; the first member
// leaves the grid and goes on in 0x1D0, the others leave the grid and free their slots.
template <uint16_t group, bool first> void colour_step(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_wrapped(a0, slot::countdown)) {
        palette_hi(r, group);
        put16(a0, slot::sprite_code, 0);
        if (first) {
            set_state(a0, 0x1D0);
            clear_footprint(r, a0, column_footprint);
        } else {
            clear_footprint(r, a0, column_footprint);
            key_max(r, a0);
            free_slot(a0);
        }
    }
    done();
}

} // namespace

M68K_ROUTINE(0x056C60, setup);
M68K_ROUTINE(0x056DD4, (take_hit_colour<0, 0xC040, 0x1E>));
M68K_ROUTINE(0x056E00, (take_hit_colour<1, 0xC045, 0x1C>));
M68K_ROUTINE(0x056E34, (take_hit_colour<2, 0xC04A, 0x18>));
M68K_ROUTINE(0x056EE6, (take_hit_colour<3, 0xC050, 0x10>));
M68K_ROUTINE(0x056F1A, last_take_hit_colour);
M68K_ROUTINE(0x056E68, (colour_step<0x8040, true>));
M68K_ROUTINE(0x056E8C, (colour_step<0x8045, false>));
M68K_ROUTINE(0x056EB0, (colour_step<0x804A, false>));
M68K_ROUTINE(0x056F88, (colour_step<0x8050, false>));
M68K_ROUTINE(0x056FAC, (colour_step<0x8055, false>));
