// The phase builders of the composite enemy 0x05AB8C: in one call the parent becomes the first
// member of a column again, with a side piece beside it and two or three members 16 pixels
// apart below it, each starting in its member state.
//
// A column member that finds no free slot is left out: nothing is written for it and no
// footprint is stamped in its place.
#include "game/types/t0598c2/local.h"

using namespace rt;
using namespace composite;

namespace {

constexpr uint16_t side_record = 0x3D60, member_record = 0x3D50;
constexpr uint16_t member_footprint = 0x0100;
constexpr uint32_t aux_byte = slot::aux_word; // byte: the high byte of aux_word

struct Phase {
    int side_dx;
    uint16_t side_sprite, parent_state;
    uint32_t members;
    uint8_t mask;
    bool stamps, sets_aux;
};

template <const Phase& p> void build_phase(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!spawn(r, side_record)) return done();
    uint32_t side = r.a[1];
    add16(side, slot::x, p.side_dx);
    add16(side, slot::y, -8);
    put_address(side, slot::link, a0);
    put16(side, slot::flash_source, p.side_sprite);
    put16(side, slot::sprite_code, p.side_sprite);
    put16(side, slot::state, 0x50);
    found_group(r, p.mask);
    flash_from_sprite(a0);
    put8(a0, slot::cull_margin, 0x50);
    if (p.sets_aux) put8(a0, aux_byte, 5);
    set_state(a0, p.parent_state);
    if (p.stamps) stamp_footprint(r, a0, member_footprint);
    key_from_y(r, a0);
    for (uint32_t k = 1; k <= p.members; ++k) {
        // The board's program does not test the members' spawns; a member that found no slot
        // is skipped, nothing written through the missing slot.
        uint32_t a1 = spawn_record_untested(r, member_record);
        // The port's own guard `a1 == 0`.
        if (a1 == 0) continue;
        join_group(a0, a1);
        object_write16(a1, slot::y, uint16_t(object_read16(a0, slot::y) + 16 * k));
        object_write16(a1, slot::sprite_code, object_read16(a0, slot::sprite_code));
        charge(12 + 8 + 12); // move.w $C(a0),d0; addi.w #16*k,d0; move.w d0,$C(a1)
        charge(20);          // move.w $26(a0),$26(a1)
        // The member's state, the parent's + 4k, is made in d0 (which held its y) from the
        // parent's state word.
        object_write16(a1, slot::state, uint16_t(object_read16(a0, slot::state) + 4 * k));
        charge(12 + 8 + 12); // move.w $20(a0),d0; addi.w #4*k,d0; move.w d0,$20(a1)
        if (p.sets_aux) {
            object_write8(a1, aux_byte, object_read8(a0, aux_byte));
            charge(20); // move.b 2(a0),2(a1)
        }
        if (p.stamps) stamp_footprint(r, a1, member_footprint);
        exchange();
        key_from_y(r, a1);
        exchange();
    }
    done();
}

constexpr Phase phase_1 = {-34, 0x0C20, 0x40, 3, 0x0F, true, false};
constexpr Phase phase_2 = {-34, 0x0C30, 0xB0, 3, 0x0F, true, false};
constexpr Phase phase_3 = {-34, 0x0C10, 0x50, 3, 0x0F, true, false};
constexpr Phase phase_4 = {12, 0x0C00, 0x60, 3, 0x0F, true, false};
constexpr Phase phase_5 = {12, 0x0C00, 0x70, 3, 0x0F, true, false};
constexpr Phase phase_6 = {-34, 0x0C20, 0x80, 3, 0x0F, false, false};
constexpr Phase phase_7 = {12, 0x0C60, 0x90, 3, 0x0F, false, true};
constexpr Phase phase_8 = {-34, 0x0C70, 0xA0, 2, 0x07, false, true};

} // namespace

M68K_ROUTINE(0x05ADC4, build_phase<phase_1>);
M68K_ROUTINE(0x05AF1A, build_phase<phase_2>);
M68K_ROUTINE(0x05B19E, build_phase<phase_3>);
M68K_ROUTINE(0x05B3DE, build_phase<phase_4>);
M68K_ROUTINE(0x05B5FA, build_phase<phase_5>);
M68K_ROUTINE(0x05B816, build_phase<phase_6>);
M68K_ROUTINE(0x05BA0A, build_phase<phase_7>);
M68K_ROUTINE(0x05BD62, build_phase<phase_8>);
