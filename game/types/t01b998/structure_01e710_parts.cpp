// Structure 0x01E710: the damage step and the hit states of standing parts, the destroyed-part
// states that count the rebuilds and release a part on its sixth destruction, and the wait and
// rebuild states of parts that are down, which come back while their variant's bit of
// piece_flags is set.
#include "game/objects/objects.h"
#include "game/objects/port_guards.h"
#include "game/playfield/playfield.h"
#include "game/types/t01b998/structure_local.h"
#include "game/types/t01b998/t01b998.h"

using namespace rt;
using namespace structure_steps;

namespace {

constexpr uint16_t row_footprint = 0x10;
constexpr uint16_t follow_up_record = 0x29C0;

// --- hits -------------------------------------------------------------------------------

// The damage step: d0 -1 when this call destroyed the part (picture off, sound 0x3F, draw key
// at its maximum, state + 0x80), else 0.
bool structure_01E710_take_hit(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    if (land_shot(r) == 2) {
        object_write16(a0, slot::flash_code, 0);
        object_write16(a0, slot::sprite_code, 0);
        charge(16 + 16); // clr.w $22(a0); clr.w $26(a0)
        sound(r, 0x3F);
        key_max(r);
        object_write16(a0, slot::state, uint16_t(object_read16(a0, slot::state) + 0x80));
        r.d[0] = 0xFFFFFFFF;
        charge(20 + 4); // addi.w #$80,$20(a0); moveq #-1,d0
        cycle_charge_return();
        return true;
    }
    r.d[0] = 0;
    charge(4); // moveq #0,d0
    cycle_charge_return();
    return false;
}

struct HitMember {
    Imm8 bit;       // 0 the root's own bit, k piece k
    Imm16 group;    // colour code of the frame of destruction; 0: sprite 0x1A2 instead
};

constexpr HitMember hit_members[] = {
    {0, 0xC0F0}, {1, 0xC0F5}, {2, 0xC0FA}, {3, 0xC100}, {4, 0xC105}, // variant 0
    {0, 0xC10A}, {1, 0xC110}, {2, 0xC115}, {3, 0xC11A},              // variant 1
    {0, 0}, {1, 0}, {2, 0}, {3, 0},                                  // variant 2
};

template <int N>
void part_hit(M68kRegs& r) {
    constexpr const HitMember& m = hit_members[N];
    uint32_t a0 = r.a[0];
    const ZFlag drawn = rt::btst_flag(object_read8(a0, slot::flags) & slot_flag::drawn);
    charge(16); // btst #0,$24(a0)
    if (beq_s(drawn)) return cycle_charge_return();
    if (m.bit.value == 0) {
        object_write8(a0, parent_hit_byte, 0);
        charge(16); // clr.b $48(a0)
    }
    charge_bsr_w();
    if (beq_s(!structure_01E710_take_hit(r))) return cycle_charge_return();
    if (m.group.value) {
        group_hi(r, m.group);
    } else {
        object_write16(a0, slot::sprite_code, 0x1A2);
        charge(16); // move.w #$1A2,$26(a0)
    }
    clear_piece_bit(r, m.bit);
    notify_hit(r);
    cycle_charge_return();
}

// 0x01EC2E, 0x01EC58, 0x01EC82, 0x01ECAC, 0x01ECD6, 0x01F040, 0x01F06A, 0x01F094, 0x01F0BE,
// 0x01F392, 0x01F3BA, 0x01F3E2, 0x01F416: the hit states of the parts (one member of the table
// above per address)
template <int N> void part_hit_state(M68kRegs& r) { part_hit<N>(r); }

// --- destroyed parts --------------------------------------------------------------------------

void clear_permission(Imm8 variant) {
    ram_write8(structure::piece_flags,
               uint8_t(ram_read8(structure::piece_flags) & ~(1u << (variant.value & 7))));
    charge(24); // bclr #variant,piece_flags
}

// btst #variant,piece_flags: Z set while the variant's permission is withheld, for the caller's
// beq.s.
ZFlag permission(Imm8 variant) {
    uint8_t bits = ram_read8(structure::piece_flags) & uint8_t(1u << (variant.value & 7));
    charge(20); // btst #variant,piece_flags
    return btst_flag(bits);
}

struct DestroyedMember {
    Imm8 variant;
    Imm16 group;         // list 2 colour code (variants 0 and 1)
    uint16_t wait_state; // a root's fixed wait state; 0: a piece, state + 0x80
};

constexpr DestroyedMember destroyed_members[] = {
    {0, 0x80F0, 0x148}, {0, 0x80F5, 0}, {0, 0x80FA, 0}, {0, 0x8100, 0}, {0, 0x8105, 0},
    {1, 0x810A, 0x14C}, {1, 0x8110, 0}, {1, 0x8115, 0}, {1, 0x811A, 0},
    {2, 0, 0x150},      {2, 0, 0},
};

template <int N>
void part_destroyed(M68kRegs& r) {
    constexpr const DestroyedMember& m = destroyed_members[N];
    uint32_t a0 = r.a[0];
    clear_permission(m.variant);
    if (m.variant.value != 2) {
        group_hi(r, m.group);
    } else {
        object_write16(a0, slot::sprite_code, 0);
        charge(16); // clr.w $26(a0)
    }
    if (m.wait_state) {
        object_write16(a0, slot::state, m.wait_state);
        charge(16); // move.w #wait,$20(a0)
    } else {
        object_write16(a0, slot::state, uint16_t(object_read16(a0, slot::state) + 0x80));
        charge(20); // addi.w #$80,$20(a0)
    }
    if (m.variant.value != 2) {
        grid_remove(r);
    } else {
        r.d[0] = row_footprint;
        charge(4); // moveq #$10,d0
        charge_jsr_abs_l();
        grid_clear_footprint(r.d[0], a0);
    }
    uint16_t left = object_read16(a0, rebuilds_left);
    object_write16(a0, rebuilds_left, uint16_t(left - 1));
    charge(16); // subq.w #1,$02(a0)
    if (bcc_s(rt::hs_w(left, 1))) return cycle_charge_return(); // bcc.s: it was not 0
    // Released for good: a wreck picture and the release effect.
    if (m.variant.value != 2) {
        object_write16(a0, slot::sprite_code, m.variant.value == 0 ? 0xFBC : 0xFBD);
        object_write16(a0, slot::flash_source, uint16_t(m.group.value - 0x4000));
        object_write16(a0, slot::state, 0x20);
        charge(16 + 16 + 16); // move.w #sprite,$26(a0); move.w #flash,$30(a0); move.w #$20,$20(a0)
        structure_steps::spawn_offset_untested(r, 0x2740, 0, 32);
    } else {
        object_write16(a0, slot::sprite_code, 0xFBA);
        object_write16(a0, slot::state, 0);
        charge(16 + 16); // move.w #$FBA,$26(a0); clr.w $20(a0)
        spawn_record_untested(r, 0x2740);
    }
    cycle_charge_return();
}

// 0x01ED00, 0x01ED42, 0x01ED84, 0x01EDC6, 0x01EE08, 0x01F0E8, 0x01F12A, 0x01F16C, 0x01F1AE,
// 0x01F43E, 0x01F474, 0x01F4AA, 0x01F4EC: the destroyed-part states (one member of the table above
// per address)
template <int N> void part_destroyed_state(M68kRegs& r) { part_destroyed<N>(r); }

// --- down parts: rebuilds and the roots' waits ----------------------------------------------

// The object a variant 0 or 1 root left at its total loss, freed at its rebuild through the
// address in +0x34. Only while that slot still holds the follow-up's type is it written through,
// and +0x34 is cleared then, so no later rebuild frees a slot that another object has taken;
// both charge nothing, so the rebuild keeps the board's time on every path.
void free_recorded_follow_up(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint32_t recorded = r.a[1] = object_read32(a0, hit_tally);
    charge(16); // movea.l $34(a0),a1
    // The port's own guard `port_guards::port_holds_record_type(recorded, follow_up_record)`:
    // the board writes through the stored address unchecked.
    if (port_guards::port_holds_record_type(recorded, follow_up_record))
        object_write16(recorded, slot::handler_id, 0);
    charge(12); // clr.w (a1)
    object_write32(a0, hit_tally, 0); // the port's own clear of the stored address, uncharged
}

struct RebuildMember {
    Imm8 variant;
    Imm8 bit;          // bit of the root's mask set again
    uint16_t sprite;
    Imm16 group;       // list 1 colour code, 0 for none
};

constexpr RebuildMember rebuild_members[] = {
    {0, 0, 0x1A3, 0x40F0}, {0, 1, 0x1A3, 0x40F5}, {0, 2, 0x1A3, 0x40FA}, {0, 3, 0x1A3, 0x4100},
    {0, 4, 0x1A3, 0x4105}, {1, 0, 0x1A4, 0x410A}, {1, 1, 0x1A4, 0x4110}, {1, 2, 0x1A4, 0x4115},
    {1, 3, 0x1A4, 0x411A}, {2, 0, 0x19E, 0},      {2, 1, 0x19F, 0},      {2, 2, 0x1A0, 0},
    {2, 3, 0x1A1, 0},
};

template <int N>
void part_rebuild(M68kRegs& r) {
    constexpr const RebuildMember& m = rebuild_members[N];
    if (beq_s(permission(m.variant))) return cycle_charge_return();
    uint32_t a0 = r.a[0];
    if (m.bit.value == 0 && m.variant.value != 2) free_recorded_follow_up(r);
    if (m.variant.value == 0) {
        object_write16(a0, slot::hit_count_x16, 0);
        object_write16(a0, piece_mask, 0);
        charge(16 + 16); // clr.w $46(a0); clr.w $44(a0)
    }
    object_write16(a0, slot::sprite_code, m.sprite);
    object_write16(a0, slot::state, uint16_t(object_read16(a0, slot::state) - 0x100));
    object_write8(a0, slot::hit_points, 2);
    r.a[1] = object_read32(a0, slot::link);
    const uint8_t bit = uint8_t(1u << (m.bit.value & 7));
    object_write8(r.a[1], piece_mask, uint8_t(object_read8(r.a[1], piece_mask) | bit));
    // move.w #sprite,$26(a0); subi.w #$100,$20(a0); move.b #2,$11(a0); movea.l $40(a0),a1;
    // bset #bit,$44(a1)
    charge(16 + 20 + 16 + 16 + 20);
    notify(r);
    r.a[1] = object_read32(a0, slot::link);
    object_write8(r.a[1], slot::heading, 0);
    object_write16(r.a[1], slot::hit_count_x16, 0);
    charge(16 + 16 + 16); // movea.l $40(a0),a1; clr.b $25(a1); clr.w $46(a1)
    if (m.group.value) group_hi(r, m.group);
    key_from_y(r);
    cycle_charge_return();
}

// 0x01EEE0, 0x01EF28, 0x01EF6E, 0x01EFB4, 0x01EFFA, 0x01F268, 0x01F2AC, 0x01F2FA, 0x01F346,
// 0x01F57A, 0x01F5B0, 0x01F5EA, 0x01F624: the rebuild states of the down parts (one member of the
// table above per address)
template <int N> void part_rebuild_state(M68kRegs& r) { part_rebuild<N>(r); }

struct WaitMember {
    Imm8 variant;
    uint16_t sprite, standing; // the immediate rebuild
    Imm16 group;
    uint16_t total_loss;              // state when every part is gone
    uint16_t follow_up_state;         // of the 0x29C0 object (variants 0 and 1)
};

// A destroyed root: rebuilt at once while its variant may rebuild; otherwise, once every part is
// gone, it records a follow-up (variants 0 and 1) or signals structure_ready (variant 2).
constexpr WaitMember wait_members[] = {
    {0, 0x1A3, 0x60, 0x40F0, 0x160, 0x6C},
    {1, 0x1A4, 0x74, 0x410A, 0x174, 0x70},
    {2, 0x19E, 0x84, 0, 0x184, 0},
};

template <int N>
void parent_wait(M68kRegs& r) {
    constexpr const WaitMember& m = wait_members[N];
    uint32_t a0 = r.a[0];
    if (!beq_s(permission(m.variant))) { // beq.s: no permission
        object_write16(a0, slot::sprite_code, m.sprite);
        object_write16(a0, slot::state, m.standing);
        object_write8(a0, slot::hit_points, 2);
        object_write8(a0, slot::heading, 0);
        object_write8(a0, piece_mask, object_read8(a0, piece_mask) | 1);
        charge(16 + 16 + 16); // move.w #sprite,$26(a0); move.w #standing,$20(a0); move.b #2,$11(a0)
        charge(16 + 20); // clr.b $25(a0); bset #0,$44(a0)
        notify(r);
        object_write16(a0, slot::hit_count_x16, 0);
        charge(16); // clr.w $46(a0)
        if (m.group.value) group_hi(r, m.group);
        key_from_y(r);
        return cycle_charge_return();
    }
    charge(12); // tst.b $44(a0)
    if (bne_s(tst_b(object_read8(a0, piece_mask)))) return cycle_charge_return();
    if (m.variant.value == 2) {
        ram_write8(structure::structure_ready, 0xFF); // st structure_ready
        object_write16(a0, slot::state, m.total_loss);
        charge(20 + 16); // st.b structure_ready; move.w #state,$20(a0)
        return cycle_charge_return();
    }
    object_write16(a0, slot::state, m.total_loss);
    charge(16); // move.w #state,$20(a0)
    if (spawn_record(r, follow_up_record)) {
        object_write32(a0, hit_tally, r.a[1]);
        charge(16 + 16); // move.l a1,$34(a0); cmpi.b #$FF,$25(a0)
        if (!beq_s(cmp_b(object_read8(a0, slot::heading), 0xFF))) { // beq.s: no follow-up state
            object_write16(r.a[1], slot::state, m.follow_up_state);
            charge(16); // move.w #state,$20(a1)
        }
    }
    cycle_charge_return();
}

// 0x01EE66, 0x01F1F0, 0x01F522: the roots' waits while their parts are down (one member of the
// table above per address)
template <int N> void parent_wait_state(M68kRegs& r) { parent_wait<N>(r); }

} // namespace

M68K_ROUTINE(0x01EC2E, part_hit_state<0>);
M68K_ROUTINE(0x01EC58, part_hit_state<1>);
M68K_ROUTINE(0x01EC82, part_hit_state<2>);
M68K_ROUTINE(0x01ECAC, part_hit_state<3>);
M68K_ROUTINE(0x01ECD6, part_hit_state<4>);
M68K_ROUTINE(0x01F040, part_hit_state<5>);
M68K_ROUTINE(0x01F06A, part_hit_state<6>);
M68K_ROUTINE(0x01F094, part_hit_state<7>);
M68K_ROUTINE(0x01F0BE, part_hit_state<8>);
M68K_ROUTINE(0x01F392, part_hit_state<9>);
M68K_ROUTINE(0x01F3BA, part_hit_state<10>);
M68K_ROUTINE(0x01F3E2, part_hit_state<11>);
M68K_ROUTINE(0x01F416, part_hit_state<12>);
M68K_ROUTINE(0x01ED00, part_destroyed_state<0>);
M68K_ROUTINE(0x01ED42, part_destroyed_state<1>);
M68K_ROUTINE(0x01ED84, part_destroyed_state<2>);
M68K_ROUTINE(0x01EDC6, part_destroyed_state<3>);
M68K_ROUTINE(0x01EE08, part_destroyed_state<4>);
M68K_ROUTINE(0x01F0E8, part_destroyed_state<5>);
M68K_ROUTINE(0x01F12A, part_destroyed_state<6>);
M68K_ROUTINE(0x01F16C, part_destroyed_state<7>);
M68K_ROUTINE(0x01F1AE, part_destroyed_state<8>);
M68K_ROUTINE(0x01F43E, part_destroyed_state<9>);
M68K_ROUTINE(0x01F474, part_destroyed_state<10>);
M68K_ROUTINE(0x01F4AA, part_destroyed_state<10>);
M68K_ROUTINE(0x01F4EC, part_destroyed_state<10>);
M68K_ROUTINE(0x01EE66, parent_wait_state<0>);
M68K_ROUTINE(0x01F1F0, parent_wait_state<1>);
M68K_ROUTINE(0x01F522, parent_wait_state<2>);
M68K_ROUTINE(0x01EEE0, part_rebuild_state<0>);
M68K_ROUTINE(0x01EF28, part_rebuild_state<1>);
M68K_ROUTINE(0x01EF6E, part_rebuild_state<2>);
M68K_ROUTINE(0x01EFB4, part_rebuild_state<3>);
M68K_ROUTINE(0x01EFFA, part_rebuild_state<4>);
M68K_ROUTINE(0x01F268, part_rebuild_state<5>);
M68K_ROUTINE(0x01F2AC, part_rebuild_state<6>);
M68K_ROUTINE(0x01F2FA, part_rebuild_state<7>);
M68K_ROUTINE(0x01F346, part_rebuild_state<8>);
M68K_ROUTINE(0x01F57A, part_rebuild_state<9>);
M68K_ROUTINE(0x01F5B0, part_rebuild_state<10>);
M68K_ROUTINE(0x01F5EA, part_rebuild_state<11>);
M68K_ROUTINE(0x01F624, part_rebuild_state<12>);
