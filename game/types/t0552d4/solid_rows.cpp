// The solid rows of four of the largest structure (two twins alike but for their values): the
// set-up of four members standing in the collision grid, the take-hit colour states, the colour
// steps that take a member out of the grid and the group end with its successor.
#include "game/objects/runners.h"
#include "game/types/t0552d4/local.h"

using namespace rt;
using namespace structure_0552D4;

namespace {

constexpr uint16_t member_record = 0x38F0;
constexpr uint16_t successor_record = 0x3690;

// 0x056240, 0x05646E: the group set-up: the first member in state s0 and three more 24, 48
// and 72 pixels to its right in s0 + 4, + 8 and + 12, each in the grid with its draw key.
template <uint16_t s0, uint32_t list> void row_setup(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    put_address(a0, slot::link, a0);
    put8(a0, member_mask, 0x0F);
    notify(r);
    set_state(a0, s0);
    object_write16(a0, slot::flash_source, uint16_t(object_read16(a0, slot::sprite_code) + 1));
    charge(12 + 4 + 12); // move.w $26(a0),d0; addq.w #1,d0; move.w d0,$30(a0)
    put8(a0, slot::cull_margin, 7);
    grid_add(a0);
    key_from_y(r, a0);
    for (uint16_t n = 1; n <= 3; ++n) {
        if (!spawn(r, member_record)) continue;
        uint32_t a1 = r.a[1];
        object_write32(a1, slot::link, a0);
        object_write16(a1, slot::x, uint16_t(object_read16(a0, slot::x) + 24 * n));
        object_write16(a1, slot::sprite_code, object_read16(a0, slot::sprite_code));
        // move.l a0,$40(a1); move.w 8(a0),d0; addi.w #24*n,d0; move.w d0,8(a1)
        charge(16 + 12 + 8 + 12);
        charge(20); // move.w $26(a0),$26(a1)
        put16_reg(a1, slot::state, uint16_t(s0 + 4 * n));
        object_write16(a1, slot::flash_source, object_read16(a0, slot::flash_source));
        charge(20); // move.w $30(a0),$30(a1)
        put8(a1, slot::cull_margin, 7);
        exchange();
        grid_add(a1);
        key_from_y(r, a1);
        exchange();
    }
    palette_list_hi(r, list);
    done();
}

// The take-hit colour states: the first member takes hits only in runs after it was drawn; a
// destroyed member loads its list-3 colour, clears its bit and reports to the first member.
template <uint32_t bit, uint16_t group> void member_take_hit(M68kRegs& r) {
    // The port's own guard `bit == 0`: only the first member's state has this test (one
    // template stands for the members' take-hit states).
    if (bit == 0 && !drawn(r.a[0])) return done();
    if (register_steps::destroyed_by(structure_0552D4_take_hit, r)) {
        palette_hi(r, group);
        uint32_t owner = bit == 0 ? r.a[0] : register_steps::parent_of(r);
        clear_member_bit<bit>(r, owner);
        notify_hit(r);
    }
    done();
}

// The colour steps: after the countdown the list-2 colour and a blank sprite; the first member
// leaves the grid and goes on in `next`, the others leave the grid and free their slots.
template <uint16_t group, uint16_t next> void member_colour_step(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (count_wrapped(a0, slot::countdown)) {
        palette_hi(r, group);
        put16(a0, slot::sprite_code, 0);
        if (next != 0) {
            set_state(a0, next);
            grid_remove(a0);
        } else {
            grid_remove(a0);
            key_max(r, a0);
            free_slot(a0);
        }
    }
    done();
}

// 0x056442, 0x056670: the group end: once no member stands the first member frees its slot
// and, unless its heading is 0xFF, spawns the successor in `successor_state`.
template <uint16_t successor_state> void group_end(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!bne_s(get8(a0, member_mask) != 0)) {
        key_max(r, a0);
        free_slot(a0);
        charge(16); // cmpi.b #$FF,$25(a0)
        if (!beq_s(object_read8(a0, slot::heading) == 0xFF)) {
            if (spawn(r, successor_record)) put16(r.a[1], slot::state, successor_state);
        }
    }
    done();
}

} // namespace

M68K_ROUTINE(0x056240, (row_setup<0x40, 0x056332>));
M68K_ROUTINE(0x05646E, (row_setup<0x50, 0x056560>));
M68K_ROUTINE(0x05633C, (member_take_hit<0, 0xC080>));
M68K_ROUTINE(0x056362, (member_take_hit<1, 0xC085>));
M68K_ROUTINE(0x056382, (member_take_hit<2, 0xC08A>));
M68K_ROUTINE(0x0563A2, (member_take_hit<3, 0xC090>));
M68K_ROUTINE(0x05656A, (member_take_hit<0, 0xC0BA>));
M68K_ROUTINE(0x056590, (member_take_hit<1, 0xC0C0>));
M68K_ROUTINE(0x0565B0, (member_take_hit<2, 0xC0C5>));
M68K_ROUTINE(0x0565D0, (member_take_hit<3, 0xC0CA>));
M68K_ROUTINE(0x0563C2, (member_colour_step<0x8080, 0x1C0>));
M68K_ROUTINE(0x0563E2, (member_colour_step<0x8085, 0>));
M68K_ROUTINE(0x056402, (member_colour_step<0x808A, 0>));
M68K_ROUTINE(0x056422, (member_colour_step<0x8090, 0>));
M68K_ROUTINE(0x0565F0, (member_colour_step<0x80BA, 0x1C4>));
M68K_ROUTINE(0x056610, (member_colour_step<0x80C0, 0>));
M68K_ROUTINE(0x056630, (member_colour_step<0x80C5, 0>));
M68K_ROUTINE(0x056442, group_end<0x64>);
M68K_ROUTINE(0x056670, group_end<0x70>);
