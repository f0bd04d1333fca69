// Structure 0x01CE08: the building states that make the running object a root, spawn and
// place its pieces and the objects that go with some structures, and the state that spawns a
// pair of companions once hits are no longer suspended. A spawn that finds its pool full
// leaves that object out: nothing is written through the missing slot, no footprint stamped.
// The board's program tests only the last spawn of 0x01D850; the other skips are the port's
// own guards, charging nothing.
#include <cstddef>

#include "game/objects/objects.h"
#include "game/types/t01b998/structure_local.h"
#include "game/types/t01b998/t01b998.h"

using namespace rt;
using namespace structure_steps;

namespace {

enum BuildFlags : uint32_t {
    column = 1,     // pieces below the root; no footprints, no sprite copy, +0x46 preset
    four_mark = 2,  // structure_piece_mask := 15 and cull margin 7 on every member
    spawn_mark = 4, // bit 0 of spawn_param set on every member
};

// Root set-up: its own link, the mask, a notification of itself, the state and flash code.
void root_setup(M68kRegs& r, Imm8 mask, Imm16 state, Imm16 flash,
                uint32_t flags) {
    uint32_t a0 = r.a[0];
    object_write32(a0, slot::link, a0);
    object_write8(a0, piece_mask, mask.value);
    charge(16 + 16); // move.l a0,$40(a0); move.b #mask,$44(a0)
    notify(r);
    if (flags & four_mark) {
        ram_write8(structure::structure_piece_mask, 15);
        charge(20); // move.b #15,structure_piece_mask
    }
    object_write16(a0, slot::state, state.value);
    object_write16(a0, slot::flash_source, flash.value);
    charge(16 + 16); // move.w #state,$20(a0); move.w #flash,$30(a0)
    if (flags & column) {
        object_write16(a0, slot::hit_count_x16, 0x2002);
        charge(16); // move.w #$2002,$46(a0)
    }
    if (flags & four_mark) {
        object_write8(a0, slot::cull_margin, 7);
        charge(16); // move.b #7,$15(a0)
    }
    if (flags & spawn_mark) {
        object_write8(a0, slot::spawn_param, object_read8(a0, slot::spawn_param) | 1);
        charge(20); // bset #0,$10(a0)
    }
    if (!(flags & column)) grid_add(r);
    key_from_y(r);
}

// One piece from record 0x2400 at the root's x (rows) or y (columns) plus `offset`.
void piece_setup(M68kRegs& r, Imm16 offset, Imm16 state, uint32_t flags) {
    uint32_t a0 = r.a[0];
    uint32_t a1 = spawn_record_untested(r, 0x2400);
    // A full pool gave no slot: the port's own guard `a1 == 0`, no branch of the board's.
    if (a1 == 0) return;
    object_write32(a1, slot::link, a0);
    uint32_t axis = (flags & column) ? slot::y : slot::x;
    object_write16(a1, axis, uint16_t(object_read16(a0, axis) + offset.value));
    // move.l a0,$40(a1); move.w axis(a0),d0; addi.w #offset,d0; move.w d0,axis(a1)
    charge(16 + 12 + 8 + 12);
    if (!(flags & column)) {
        object_write16(a1, slot::sprite_code, object_read16(a0, slot::sprite_code));
        charge(20); // move.w $26(a0),$26(a1)
    }
    object_write16(a1, slot::state, state.value);
    object_write16(a1, slot::flash_source, object_read16(a0, slot::flash_source));
    charge(16 + 20); // move.w #state,$20(a1); move.w $30(a0),$30(a1)
    if (flags & four_mark) {
        object_write8(a1, slot::cull_margin, 7);
        charge(16); // move.b #7,$15(a1)
    }
    if (flags & spawn_mark) {
        object_write8(a1, slot::spawn_param, object_read8(a1, slot::spawn_param) | 1);
        charge(20); // bset #0,$10(a1)
    }
    place_new_part(r, !(flags & column));
}

// An object from record 0x29C0 at a fixed place, linked to the root.
void place_extra(M68kRegs& r, Imm8 hit_points, Imm16 state, Imm16 x,
                 Imm16 y) {
    uint32_t a1 = spawn_record_untested(r, 0x29C0);
    // A full pool gave no slot: the port's own guard `a1 == 0`, no branch of the board's.
    if (a1 == 0) return;
    object_write32(a1, slot::link, r.a[0]);
    object_write8(a1, slot::hit_points, hit_points.value);
    object_write16(a1, slot::state, state.value);
    object_write16(a1, slot::x, x.value);
    object_write16(a1, slot::y, y.value);
    charge(16 + 16 + 16); // move.l a0,$40(a1); move.b #hp,$11(a1); move.w #state,$20(a1)
    charge(16 + 16); // move.w #x,8(a1); move.w #y,$C(a1)
}

struct RowBuild {
    Imm8 mask;
    Imm16 state, flash;
    Imm16 piece_states[3]; // 0 ends the list
    uint32_t palette_list;
    uint32_t flags;
};

// The pieces at x + 24, + 48 and + 72, each written out with its own offset and state.
template <const RowBuild& B> void row_pieces(M68kRegs& r) {
    unrolled<3>([&]<size_t I>() {
        constexpr Imm16 dx = 24 * (I + 1);
        if constexpr (B.piece_states[I].value != 0) piece_setup(r, dx, B.piece_states[I], B.flags);
    });
}

template <const RowBuild& B> void root_setup(M68kRegs& r) {
    root_setup(r, B.mask, B.state, B.flash, B.flags);
}

constexpr RowBuild build_01CF8A = {7, 0x64, 0x1A9, {0x68, 0x6C, 0}, 0x01D776, 0};
constexpr RowBuild build_01D032 = {7, 0x70, 0x1A9, {0x74, 0x78, 0}, 0x01D848, 0};
constexpr RowBuild build_01D0DA = {15, 0x40, 0x1A7, {0x44, 0x48, 0x4C}, 0x01D486,
                                   four_mark | spawn_mark};
constexpr RowBuild build_01D2E6 = {15, 0x40, 0x1A7, {0x44, 0x48, 0x4C}, 0x01D486, four_mark};
constexpr RowBuild build_01D850 = {15, 0x34, 0x1A7, {0x80, 0x84, 0x88}, 0x01D946, 0};

// 0x01CF8A, 0x01D032, 0x01D0DA: rows of three and of four without extras.
template <const RowBuild& B> void structure_01CE08_build_row(M68kRegs& r) {
    root_setup<B>(r);
    row_pieces<B>(r);
    palette_list_hi(r, B.palette_list);
    cycle_charge_return();
}

// 0x01D6AC, 0x01D77E: a row of three with a 0x29C0 object placed before the pieces.
template <const RowBuild& B, uint16_t ExtraState, uint16_t ExtraX>
void structure_01CE08_build_row_extra(M68kRegs& r) {
    root_setup<B>(r);
    place_extra(r, 4, ExtraState, ExtraX, 704);
    row_pieces<B>(r);
    palette_list_hi(r, B.palette_list);
    cycle_charge_return();
}

// 0x01D2E6: a row of four, with four 0x2C50 objects above it unless bit 0 of spawn_param is
// set; the bit is cleared either way.
void structure_01CE08_build_row_of_four_with_row(M68kRegs& r) {
    constexpr const RowBuild& b = build_01D2E6;
    root_setup<b>(r);
    uint32_t a0 = r.a[0];
    const ZFlag marked = rt::btst_flag(object_read8(a0, slot::spawn_param) & 1);
    charge(16); // btst #0,$10(a0)
    if (!bne_s(marked)) {
        // Four spawns written out, each with its own move.w #x,8(a1).
        static constexpr Imm16 xs[] = {464, 496, 528, 560};
        unrolled<4>([&]<size_t I>() {
            uint32_t a1 = spawn_record_untested(r, 0x2C50);
            // A full pool gave no slot: the port's own guard `a1 == 0`, no branch of the board's.
            if (a1 == 0) return;
            object_write16(a1, slot::sprite_code, 0x37C);
            object_write16(a1, slot::state, 0x104);
            object_write32(a1, slot::link, a0);
            object_write16(a1, slot::y, uint16_t(object_read16(a1, slot::y) - 48));
            object_write16(a1, slot::x, xs[I].value);
            charge(16 + 16 + 16); // move.w #$37C,$26(a1); move.w #$104,$20(a1); move.l a0,$40(a1)
            charge(20 + 16); // subi.w #48,$C(a1); move.w #x,8(a1)
        });
    }
    object_write8(a0, slot::spawn_param, object_read8(a0, slot::spawn_param) & 0xFE);
    charge(20); // bclr #0,$10(a0)
    row_pieces<b>(r);
    palette_list_hi(r, b.palette_list);
    cycle_charge_return();
}

// 0x01D850: a row of four, then one 0x29C0 object where the spawn puts it.
void structure_01CE08_build_row_of_four_extra(M68kRegs& r) {
    constexpr const RowBuild& b = build_01D850;
    root_setup<b>(r);
    row_pieces<b>(r);
    palette_list_hi(r, b.palette_list);
    // The one spawn of the builds that the board's program tests (its beq.s).
    if (spawn_record(r, 0x29C0)) {
        object_write16(r.a[1], slot::state, 0x84);
        object_write32(r.a[1], slot::link, r.a[0]);
        charge(16 + 16); // move.w #$84,$20(a1); move.l a0,$40(a1)
    }
    cycle_charge_return();
}

// 0x01D9B4: a root and one piece 96 pixels to its right, with two 0x29C0 objects.
void structure_01CE08_build_row_of_two(M68kRegs& r) {
    root_setup(r, 3, 0x8C, 0x1A8, 0);
    // Two spawns written out, each with its own move.w #state and move.w #x.
    static constexpr Imm16 states[] = {0x130, 0x134}, xs[] = {364, 660};
    unrolled<2>([&]<size_t I>() {
        uint32_t a1 = spawn_record_untested(r, 0x29C0);
        // A full pool gave no slot: the port's own guard `a1 == 0`, no branch of the board's.
        if (a1 == 0) return;
        object_write32(a1, slot::link, r.a[0]);
        object_write8(a1, slot::hit_points, 8);
        object_write16(a1, slot::state, states[I].value);
        object_write16(a1, slot::x, xs[I].value);
        object_write16(a1, slot::y, 1376);
        object_write8(a1, slot::cull_margin, 0);
        charge(16 + 16 + 16); // move.l a0,$40(a1); move.b #8,$11(a1); move.w #state,$20(a1)
        charge(16 + 16 + 16); // move.w #x,8(a1); move.w #1376,$C(a1); clr.b $15(a1)
    });
    piece_setup(r, 96, 0x90, 0);
    palette_list_hi(r, 0x01DA80);
    call_palette_sparse(r, 0x01DA88, 0);
    cycle_charge_return();
}

// 0x01DA90: a root and one piece of hit class 0xFF; no mask, notification, footprint or key.
void structure_01CE08_build_pair(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    object_write32(a0, slot::link, a0);
    object_write16(a0, slot::state, 0x118);
    object_write8(a0, slot::heading, 0);
    object_write8(a0, slot::hit_class, 0xFF);
    // move.l a0,$40(a0); move.w #$118,$20(a0); clr.b $25(a0); move.b #$FF,6(a0)
    charge(16 + 16 + 16 + 16);
    uint32_t a1 = spawn_record_untested(r, 0x2400);
    // A full pool gave no slot: the port's own guard `a1 != 0`, no branch of the board's.
    if (a1 != 0) {
        object_write32(a1, slot::link, a0);
        object_write16(a1, slot::x, uint16_t(object_read16(a0, slot::x) + 96));
        object_write16(a1, slot::sprite_code, object_read16(a0, slot::sprite_code));
        object_write16(a1, slot::state, 0x11C);
        object_write8(a1, slot::heading, 0);
        object_write8(a1, slot::hit_class, 0xFF);
        object_write8(a1, slot::hit_points, object_read8(a0, slot::hit_points));
        charge(16 + 12 + 8); // move.l a0,$40(a1); move.w 8(a0),d0; addi.w #96,d0
        charge(12 + 20 + 16); // move.w d0,8(a1); move.w $26(a0),$26(a1); move.w #$11C,$20(a1)
        charge(16 + 16 + 20); // clr.b $25(a1); move.b #$FF,6(a1); move.b $11(a0),$11(a1)
    }
    palette_list_hi(r, 0x01DAEE);
    cycle_charge_return();
}

// 0x01D52E, 0x01D5EA: a tally target first (0x01D5EA publishes it), then a column of a root
// and two pieces.
template <uint16_t TargetState, uint16_t TargetX, bool Publish>
void structure_01CE08_build_column(M68kRegs& r) {
    uint32_t a1 = spawn_record_untested(r, 0x2400);
    // A full pool gave no slot: the port's own guard `a1 != 0`, no branch of the board's.
    if (a1 != 0) {
        object_write32(a1, slot::link, r.a[0]);
        object_write16(a1, slot::state, TargetState);
        object_write16(a1, slot::sprite_code, 0x57);
        object_write8(a1, slot::hit_class, 0x0C);
        object_write8(a1, slot::hit_points, 4);
        object_write16(a1, slot::x, TargetX);
        object_write16(a1, slot::y, 560);
        charge(16 + 16 + 16); // move.l a0,$40(a1); move.w #state,$20(a1); move.w #$57,$26(a1)
        charge(16 + 16 + 16); // move.b #$0C,6(a1); move.b #4,$11(a1); move.w #x,8(a1)
        charge(16); // move.w #560,$C(a1)
    }
    // The target is published whatever the spawn gave, as on the board: 0 where none came, so
    // that no address of an earlier target, whose slot may hold another object by now, stays.
    if (Publish) {
        ram_write32(structure::tally_object, a1);
        charge(20); // move.l a1,tally_object
    }
    root_setup(r, 7, 0xA0, 0x1AA, column);
    piece_setup(r, 32, 0xA4, column);
    piece_setup(r, 64, 0xA8, column);
    cycle_charge_return();
}

// 0x01D950: once hits are no longer suspended, state 0x7C and two companions of 16 points.
void structure_01CE08_spawn_pair(M68kRegs& r) {
    const Flags held = rt::tst_w(ram_read16(structure::hits_suspended));
    charge(16); // tst.w hits_suspended; bne.s
    if (bne_s(held)) return cycle_charge_return();
    object_write16(r.a[0], slot::state, 0x7C);
    charge(16); // move.w #$7C,$20(a0)
    place_extra(r, 16, 0x100, 384, 1056);
    place_extra(r, 16, 0x104, 640, 1056);
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x01CF8A, structure_01CE08_build_row<build_01CF8A>);
M68K_ROUTINE(0x01D032, structure_01CE08_build_row<build_01D032>);
M68K_ROUTINE(0x01D0DA, structure_01CE08_build_row<build_01D0DA>);
M68K_ROUTINE(0x01D2E6, structure_01CE08_build_row_of_four_with_row);
M68K_ROUTINE(0x01D6AC, (structure_01CE08_build_row_extra<build_01CF8A, 0xE8, 364>));
M68K_ROUTINE(0x01D77E, (structure_01CE08_build_row_extra<build_01D032, 0xEC, 660>));
M68K_ROUTINE(0x01D850, structure_01CE08_build_row_of_four_extra);
M68K_ROUTINE(0x01D9B4, structure_01CE08_build_row_of_two);
M68K_ROUTINE(0x01DA90, structure_01CE08_build_pair);
M68K_ROUTINE(0x01D52E, (structure_01CE08_build_column<0x20, 404, false>));
M68K_ROUTINE(0x01D5EA, (structure_01CE08_build_column<0x24, 619, true>));
M68K_ROUTINE(0x01D950, structure_01CE08_spawn_pair);
