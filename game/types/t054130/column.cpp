// The destructible column 0x05789C: a parent that builds one to three pieces straight below it,
// segments that flash and fall to hits one by one, clear their bit of the parent's piece mask
// and vanish, and a parent that waits hidden for an empty mask, frees itself and, in three
// kinds, leaves a follow-up object behind.
#include <utility>

#include "game/objects/runners.h"
#include "game/types/t054130/local.h"

using namespace rt;
using namespace t054130_steps;

namespace {

constexpr uint32_t flash_frame = 0x30; // word: the build frame + 1
constexpr uint32_t piece_mask = 0x44;  // byte, the parent's
constexpr uint16_t no_colour = 0xFFFF;

// structure_05789C_take_hit: true when the segment was destroyed in this call.
bool take_hit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, slot::hit_cooldown)) return false;
    put16(a0, slot::hit_cooldown, 0);
    put16(a0, slot::flash_code, 0);
    uint32_t a1 = partner(r);
    if (a1 == 0) return false;
    if (beq_s(get8(a1, slot::hit_class) == 0)) return false;
    pay(r);
    sound(r, 0x30);
    put16(a0, slot::hit_cooldown, 3);
    object_write16(a0, slot::flash_code, object_read16(a0, flash_frame));
    rt::charge(20); // move.w $30(a0),$22(a0)
    if (!take_damage(a0, a1)) return false;
    put16(a0, slot::flash_code, 0);
    put16(a0, slot::sprite_code, 0);
    sound(r, 0x3F);
    add_state(a0, 0x40);
    return true;
}

// The hit states: Bit 0 clears the own mask bit, 1-3 the link's.
template <uint16_t Colour, uint8_t Bit, bool Break> void segment_hit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (!drawn(a0)) return done();
    charge_bsr_w();
    if (beq_s(!take_hit(r))) return done();
    if (Break) {
        object_write16(a0, slot::sprite_code, uint16_t(object_read16(a0, flash_frame) + 1));
        rt::charge(12 + 4 + 12); // move.w $30(a0),d0; addq.w #1,d0; move.w d0,$26(a0)
        put16(a0, slot::hit_cooldown, 0);
    }
    if (Colour != no_colour) palette_hi(r, Colour);
    uint32_t owner = a0;
    if (Bit != 0) owner = get32(a0, slot::link);
    clear_bits(owner, piece_mask, uint8_t(1u << Bit));
    notify_hit(r);
    done();
}

// The vanish last steps of a piece.
template <uint16_t Colour> void vanish(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (Colour != no_colour) palette_hi(r, Colour);
    grid_remove(a0);
    key_max(r, a0);
    free_slot(a0);
    done();
}

// The parent-down last steps: the slot stays, hidden, in a wait state.
template <uint16_t Colour, uint16_t Next, bool ClearSprite> void parent_down(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (ClearSprite) put16(a0, slot::sprite_code, 0);
    palette_hi(r, Colour);
    set_state(a0, Next);
    grid_remove(a0);
    done();
}

// The wait routines: free in the first call that finds the mask empty; FollowUp 0 leaves none.
template <uint16_t FollowUp> void wait_cleared(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (bne_s(get8(a0, piece_mask) != 0)) return done();
    key_max(r, a0);
    free_slot(a0);
    if (FollowUp == 0) return done();
    if (beq_s(get8(a0, slot::heading) == 0xFF)) return done();
    if (spawn(r, 0x3690)) put16(r.a[1], slot::state, FollowUp);
    done();
}

struct Build {
    uint8_t mask, pieces;
    uint16_t record, distance;
    Imm16 piece_states[3]; // 0: computed from the build state
    uint16_t next;
    bool both_bytes, footprints;
    uint32_t palette_list;
};
constexpr Build builds[5] = {
    {0x07, 2, 0x3670, 16, {0xF4, 0xF8, 0}, 0xF0, true, false, 0x057D5C},
    {0x0F, 3, 0x3670, 16, {0xE4, 0xE8, 0xEC}, 0xE0, true, false, 0x057E70},
    {0x03, 1, 0x3670, 32, {0, 0, 0}, 0x40, true, true, 0x057EF2},
    {0x03, 1, 0x3660, 32, {0, 0, 0}, 0x30, false, true, 0x057F72},
    {0x0F, 3, 0x3660, 32, {0, 0, 0}, 0x20, false, true, 0x05807C}};

// Piece I (from 1) of build B, each its own run of instructions.
template <int B, uint16_t I> void build_piece(M68kRegs& r, uint32_t a0) {
    constexpr const Build& b = builds[B];
    r.a[0] = a0;
    // The board's program does not test the pieces' spawns; a piece that found no slot is not
    // made and its set-up steps are skipped.
    uint32_t a1 = spawn_record_untested(r, b.record);
    // The port's own guard `a1 == 0`.
    if (a1 == 0) return;
    field_steps::put_address(a1, slot::link, a0);
    object_write16(a1, slot::y, uint16_t(object_read16(a0, slot::y) + I * b.distance));
    rt::charge(12 + 8 + 12); // move.w $C(a0),d0; addi.w #i*distance,d0; move.w d0,$C(a1)
    object_write16(a1, slot::sprite_code, object_read16(a0, slot::sprite_code));
    object_write16(a1, flash_frame, object_read16(a0, flash_frame));
    rt::charge(20 + 20); // move.w $26(a0),$26(a1); move.w $30(a0),$30(a1)
    if constexpr (b.both_bytes) {
        object_write16(a1, slot::spawn_param, object_read16(a0, slot::spawn_param));
        rt::charge(20); // move.w $10(a0),$10(a1)
    } else {
        object_write8(a1, slot::hit_points, object_read8(a0, slot::hit_points));
        rt::charge(20); // move.b $11(a0),$11(a1)
    }
    if constexpr (b.piece_states[I - 1].value != 0) {
        set_state(a1, b.piece_states[I - 1]);
    } else {
        // The parent still holds its build state: 4s + 0x10 + 4i from its state word.
        uint16_t parent_state = get16(a0, slot::state); // move.w $20(a0),d0
        rt::charge(4 + 4 + 8); // add.w d0,d0; add.w d0,d0; addi.w #$10+4i,d0
        put16_reg(a1, slot::state, uint16_t(4 * parent_state + 0x10 + 4 * I));
    }
    if constexpr (!b.footprints) set_bits(a1, slot::flags, slot_flag::grid_level);
    else grid_add(a1);
    exchange();
    key_from_y(r, a1);
    exchange();
}
template <int B, uint16_t... I>
void build_pieces(M68kRegs& r, uint32_t a0, std::integer_sequence<uint16_t, I...>) {
    (build_piece<B, I + 1>(r, a0), ...);
}

// The build routines; the object register comes back unchanged.
template <int B> void build(M68kRegs& r) {
    const Build& b = builds[B];
    uint32_t a0 = r.a[0];
    field_steps::put_address(a0, slot::link, a0);
    put8(a0, piece_mask, b.mask);
    notify(r);
    object_write16(a0, flash_frame, uint16_t(object_read16(a0, slot::sprite_code) + 1));
    rt::charge(12 + 4 + 12); // move.w $26(a0),d0; addq.w #1,d0; move.w d0,$30(a0)
    if (!b.footprints) {
        set_state(a0, b.next);
        set_bits(a0, slot::flags, slot_flag::grid_level);
    } else {
        grid_add(a0);
    }
    key_from_y(r, a0);
    build_pieces<B>(r, a0, std::make_integer_sequence<uint16_t, builds[B].pieces>{});
    r.a[0] = a0;
    if (b.footprints) set_state(a0, b.next);
    palette_list_hi(r, b.palette_list);
    done();
}

} // namespace

M68K_ROUTINE(0x057C90, build<0>);
M68K_ROUTINE(0x057D64, build<1>);
M68K_ROUTINE(0x057E7A, build<2>);
M68K_ROUTINE(0x057EFA, build<3>);
M68K_ROUTINE(0x057F78, build<4>);
M68K_ROUTINE(0x057A0E, (segment_hit<0xC095, 0, false>));
M68K_ROUTINE(0x057A3E, (segment_hit<0xC09A, 1, false>));
M68K_ROUTINE(0x057A72, (segment_hit<0xC0A0, 2, false>));
M68K_ROUTINE(0x057AA8, (segment_hit<0xC0A5, 3, false>));
M68K_ROUTINE(0x057B62, (segment_hit<0xC0AA, 0, false>));
M68K_ROUTINE(0x057B94, (segment_hit<0xC0B0, 1, false>));
M68K_ROUTINE(0x057BCA, (segment_hit<0xC0B5, 2, false>));
M68K_ROUTINE(0x057BF4, (segment_hit<no_colour, 3, false>));
M68K_ROUTINE(0x0580E4, (segment_hit<0xC000, 0, true>));
M68K_ROUTINE(0x058118, (segment_hit<0xC005, 1, true>));
M68K_ROUTINE(0x058150, (segment_hit<0xC00A, 2, true>));
M68K_ROUTINE(0x058188, (segment_hit<0xC010, 3, true>));
M68K_ROUTINE(0x058270, (segment_hit<0xC075, 0, true>));
M68K_ROUTINE(0x0582A4, (segment_hit<0xC07A, 1, true>));
M68K_ROUTINE(0x05834C, (segment_hit<0xC06A, 0, true>));
M68K_ROUTINE(0x058380, (segment_hit<0xC070, 1, true>));
M68K_ROUTINE(0x057AD2, (parent_down<0x8095, 0x150, false>));
M68K_ROUTINE(0x057C16, (parent_down<0x80AA, 0x154, false>));
M68K_ROUTINE(0x0581CC, (parent_down<0x8000, 0xA0, true>));
M68K_ROUTINE(0x0582E8, (parent_down<0x8075, 0xA4, true>));
M68K_ROUTINE(0x0583C4, (parent_down<0x806A, 0xA8, true>));
M68K_ROUTINE(0x057AF2, vanish<0x809A>);
M68K_ROUTINE(0x057B12, vanish<0x80A0>);
M68K_ROUTINE(0x057B26, vanish<0x80A5>);
M68K_ROUTINE(0x057C36, vanish<0x80B0>);
M68K_ROUTINE(0x057C4A, vanish<0x80B5>);
M68K_ROUTINE(0x057C5E, vanish<no_colour>);
M68K_ROUTINE(0x0581F0, vanish<0x8005>);
M68K_ROUTINE(0x058210, vanish<0x800A>);
M68K_ROUTINE(0x058230, vanish<0x8010>);
M68K_ROUTINE(0x05830C, vanish<0x807A>);
M68K_ROUTINE(0x0583E8, vanish<0x8070>);
M68K_ROUTINE(0x057B46, wait_cleared<0>);
M68K_ROUTINE(0x057C74, wait_cleared<0>);
M68K_ROUTINE(0x058244, wait_cleared<0x50>);
M68K_ROUTINE(0x058320, wait_cleared<0x74>);
M68K_ROUTINE(0x0583FC, wait_cleared<0x78>);
