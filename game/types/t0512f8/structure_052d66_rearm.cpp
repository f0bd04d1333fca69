// The re-arming kinds of the multi-part structure 0x052D66: a destroyed part clears its kind's
// bit of piece_flags, goes down and counts a rebuild (or is wrecked when none is left); a down
// part arms again once the bit is set; a parent whose parts are all down keeps a follow-up
// object until it arms.
#include "game/types/t01b998/t01b998.h"
#include "game/types/t0512f8/structure_local.h"

using namespace rt;
using namespace t0512f8_steps;
using namespace structure_052D66;

namespace {

struct Kind {
    uint8_t bit;               // of piece_flags
    Imm16 parent_down;         // state of a down parent
    Imm16 parent_armed;        // state of an armed parent
    Imm16 parent_cleared;      // state of a parent whose parts are all down
    Imm16 armed_frame, wreck_frame;
};
constexpr Kind kinds[2] = {{0x01, 0x1CC, 0x90, 0x1C0, 0x0718, 0x128C},
                           {0x02, 0x1BC, 0x80, 0x1B0, 0x071A, 0x128D}};

// btst #bit,piece_flags: Z set while the kind's bit is clear, for the caller's beq.s.
ZFlag kind_bit_set(const Kind& k) {
    charge(20); // btst #bit,piece_flags
    return btst_flag(ram_read8(structure::piece_flags) & k.bit);
}

// The down routines: structure_052D66_parent_down_flag1 / _flag0 and
// structure_052D66_piece_down_flag1 / _flag0.
template <int K, bool Parent> void go_down(M68kRegs& r) {
    const Kind& k = kinds[K];
    uint32_t a0 = r.a[0];
    ram_write8(structure::piece_flags, uint8_t(ram_read8(structure::piece_flags) & ~k.bit));
    charge(24); // bclr #bit,piece_flags
    colour(r, 0x8000);
    if (Parent) set_state(a0, k.parent_down);
    else add_state(a0, 0x70);
    grid_remove(a0);
    if (!count_wrapped(a0, rebuilds_left)) return done();
    put16(a0, slot::sprite_code, k.wreck_frame);
    object_write16(a0, flash_frame, uint16_t(object_read16(a0, colour_group) | 0x4000));
    charge(12 + 8 + 12); // move.w $34(a0),d0; ori.w #$4000,d0; move.w d0,$30(a0)
    set_state(a0, 0x30);
    spawn_offset_untested(r, 0x2740, 0, 32);
    done();
}

// A parent arms: the armed frame, its armed state (or, once cleared, its state - 0x130), 2 hit
// points, its own bit, the published mask.
template <size_t K> void arm_parent(M68kRegs& r, bool from_cleared) {
    constexpr const Kind& k = kinds[K];
    uint32_t a0 = r.a[0];
    put16(a0, slot::sprite_code, k.armed_frame);
    if (from_cleared) add_state(a0, -0x130);
    else set_state(a0, k.parent_armed);
    put8(a0, slot::hit_points, 2);
    put8(a0, slot::heading, 0);
    set_bits(a0, parts_mask, 0x01);
    notify(r);
    put16(a0, parent_hits, 0);
    colour(r, 0x4000);
    key_from_y(r, a0);
}

// 0x053216, 0x053588: structure_052D66_parent_idle_flag1 / _flag0.
template <int K> void parent_idle(M68kRegs& r) {
    const Kind& k = kinds[K];
    uint32_t a0 = r.a[0];
    if (!beq_s(kind_bit_set(k))) {
        arm_parent<K>(r, false);
        return done();
    }
    if (!beq_s(get8(a0, parts_mask) == 0)) return done();
    set_state(a0, k.parent_cleared);
    if (spawn(r, 0x3000)) {
        object_write32(a0, follow_up, r.a[1]);
        charge(16); // move.l a1,$38(a0)
        uint8_t allowance = get8(a0, slot::heading);
        charge(8); // cmpi.b #$FF,d0
        if (!beq_s(allowance == 0xFF)) {
            object_write16(r.a[1], slot::state, object_read16(a0, build_state));
            charge(20); // move.w $36(a0),$20(a1)
        }
    }
    done();
}

// 0x053286, 0x0535F8: structure_052D66_parent_cleared_flag1 / _flag0. The follow-up is
// released only once: the long is cleared after the release, so a later clearing whose spawn
// failed frees no other object's slot.
template <int K> void parent_cleared(M68kRegs& r) {
    const Kind& k = kinds[K];
    uint32_t a0 = r.a[0];
    if (beq_s(kind_bit_set(k))) return done();
    uint32_t f = get32(a0, follow_up);
    r.a[1] = f;
    if (!beq_s(f == 0)) {
        object_write16(f, slot::handler_id, 0);
        charge(12); // clr.w (a1)
        // The port clears the long after the release, so a later clearing whose spawn failed
        // frees no other object's slot: a write of the port's, no instruction of the board's,
        // charging nothing.
        object_write32(a0, follow_up, 0);
    }
    arm_parent<K>(r, true);
    done();
}

// structure_052D66_piece1_rearm_flag1 / _flag0 and structure_052D66_piece2_rearm_flag1 /
// _flag0.
template <int K, uint8_t Bit> void piece_rearm(M68kRegs& r) {
    const Kind& k = kinds[K];
    uint32_t a0 = r.a[0];
    if (beq_s(kind_bit_set(k))) return done();
    put16(a0, slot::sprite_code, k.armed_frame);
    add_state(a0, -0x130);
    put8(a0, slot::hit_points, 2);
    uint32_t parent = get32(a0, slot::link);
    r.a[1] = parent;
    set_bits(parent, parts_mask, Bit);
    notify(r);
    parent = get32(a0, slot::link);
    r.a[1] = parent;
    put8(parent, slot::heading, 0);
    put16(parent, parent_hits, 0);
    colour(r, 0x4000);
    key_from_y(r, a0);
    done();
}

} // namespace

M68K_ROUTINE(0x0530E6, (go_down<1, true>));
M68K_ROUTINE(0x053132, (go_down<1, false>));
M68K_ROUTINE(0x05317E, (go_down<1, false>));
M68K_ROUTINE(0x053458, (go_down<0, true>));
M68K_ROUTINE(0x0534A4, (go_down<0, false>));
M68K_ROUTINE(0x0534F0, (go_down<0, false>));
M68K_ROUTINE(0x053216, parent_idle<1>);
M68K_ROUTINE(0x053286, parent_cleared<1>);
M68K_ROUTINE(0x0532CE, (piece_rearm<1, 0x02>));
M68K_ROUTINE(0x053314, (piece_rearm<1, 0x04>));
M68K_ROUTINE(0x053588, parent_idle<0>);
M68K_ROUTINE(0x0535F8, parent_cleared<0>);
M68K_ROUTINE(0x053640, (piece_rearm<0, 0x02>));
M68K_ROUTINE(0x053686, (piece_rearm<0, 0x04>));
