// Parent reaction routines: the default bookkeeping of a piece hit plus a spawn step that makes
// special objects next to the piece when the hitter, a changed bit of the parent's published
// state and the player count allow it.
#include "game/objects/objects.h"
#include "game/objects/services_local.h"
#include "game/players/players.h"
#include "game/routine.h"

using rt::charge;
using rt::set_low_byte;
using namespace services;

namespace {

enum class Gate { none, solo, multi };
enum class Bit { none, bit1, bit2 };

// The class check of a spawn step: the hitter's class byte into the work register's low byte;
// false when it is 8 or more or its class bits are 0. a1 is left on the hitter.
bool class_check(uint32_t& d0, uint32_t a0, uint32_t& a1) {
    a1 = rt::read32(a0 + slot::hit_partner);
    uint8_t hit_class = rt::read8(a1 + slot::hit_class);
    d0 = set_low_byte(d0, hit_class);
    charge(16 + 12 + 8); // movea.l $18(a0),a1; move.b 6(a1),d0; cmpi.b #8,d0
    if (bcc_s(hit_class >= 8)) return false;
    charge(4 + 4); // moveq #3,d1; and.b d0,d1
    return !beq_s((hit_class & 3) == 0);
}

// The lsl.w #k,d0 that scales the table index by the stride 2, 4 or 8 (6 + 2k).
template <uint32_t stride> void charge_stride_shift() {
    static_assert(stride == 2 || stride == 4 || stride == 8);
    if constexpr (stride == 2) charge(8); // lsl.w #1,d0
    if constexpr (stride == 4) charge(10); // lsl.w #2,d0
    if constexpr (stride == 8) charge(12); // lsl.w #3,d0
}

// One spawn (sub-)step after the class check: gate, changed bits and bit test, table word and
// spawn. `mask` (the immediate of its andi.w) picks n from reaction_select; `skip_zero` makes a
// 0 table word spawn nothing.
template <uint32_t stride, uint32_t mask = 0x1F>
void spawn_substep(uint32_t& d0, uint32_t& d1, uint32_t& d2, uint32_t a0, uint32_t& a1,
                   uint32_t& a2, uint32_t& a3, Gate gate, Bit bit, uint32_t base,
                   bool skip_zero = false) {
    a1 = rt::read32(a0 + slot::link);
    charge(16); // movea.l $40(a0),a1
    if (gate != Gate::none) {
        bool multi = ram_read16(players::active_player_count) >= 2;
        charge(20); // cmpi.w #2,active_player_count
        if (bne_s(multi != (gate == Gate::multi))) return;
    }
    if (bit != Bit::none) {
        uint8_t changed = uint8_t(rt::read8(a1 + slot::last_published) ^
                                  rt::read8(a1 + slot::published_state));
        d0 = set_low_byte(d0, changed);
        uint8_t b =
            rt::read8(a1 + (bit == Bit::bit1 ? slot::reaction_bit_1 : slot::reaction_bit_2));
        // move.b $52(a1),d0; move.b $44(a1),d1; eor.b d1,d0; move.b $56(a1),d1; btst d1,d0
        charge(12 + 12 + 4 + 12 + 6);
        if (beq_s(((d0 >> (b & 31)) & 1) == 0)) return;
    }
    uint32_t n = rt::read8(a1 + slot::reaction_select) & mask;
    uint32_t word_address = base + stride * n;
    uint16_t record = rt::data16(word_address);
    d0 = rt::set_low_word(d0, record);
    charge(4 + 12 + 8); // moveq #0,d0; move.b $50(a1),d0; andi.w #mask,d0
    charge_stride_shift<stride>();
    charge(8 + 8 + 8); // lea base(pc),a2; adda.w d0,a2; move.w (a2),d0
    if (skip_zero) {
        a1 = word_address;
        charge(8); // lea base(pc),a1: the table word's address
        if (beq_s(record == 0)) return;
    }
    uint32_t z = 0;
    charge_bsr_w();
    spawn_child_object(d0, d1, a0, a1, a2, a3, z);
    if (!beq_s(rt::z_word(z))) {
        ram_write32(last_reaction_spawn, a1);
        d2 = 0xFFFFFFFF;
        charge(20 + 4); // move.l a1,last_reaction_spawn; moveq #-1,d2
    }
}

using Step = void (*)(uint32_t&, uint32_t&, uint32_t&, uint32_t, uint32_t&, uint32_t&, uint32_t&);

// A reaction routine: count, score, its spawn step, the fallback effect, placement, snapshot.
void piece_reaction(Step step, bool direct_fallback, uint32_t& d0, uint32_t& d1, uint32_t& d2,
                    uint32_t& d3, uint32_t a0, uint32_t& a1, uint32_t& a2, uint32_t& a3) {
    service_steps::start_piece_report(d0, d2, d3, a0, a1);
    charge_bsr_w();
    step(d0, d1, d2, a0, a1, a2, a3);
    charge(4); // tst.b d2
    if (beq_s((d2 & 0xFF) == 0)) {
        charge_bsr_w();
        if (direct_fallback) spawn_hit_effect(d0, d1, d2, a0, a1, a2, a3);
        else maybe_spawn_hit_effect(d0, d1, d2, a0, a1, a2, a3);
    }
    service_steps::finish_piece_report(d2, a0, a1);
    cycle_charge_return();
}

} // namespace

// Spawn steps.

void reaction_spawn_006816(REACTION_SPAWN_ARGS) {
    if (class_check(d0, a0, a1))
        spawn_substep<2>(d0, d1, d2, a0, a1, a2, a3, Gate::none, Bit::bit1, 0x00689A);
    cycle_charge_return();
}

void reaction_spawn_0068BA_bit1(REACTION_SPAWN_ARGS) {
    spawn_substep<4>(d0, d1, d2, a0, a1, a2, a3, Gate::none, Bit::bit1, 0x006988);
    cycle_charge_return();
}

void reaction_spawn_0068BA_bit2(REACTION_SPAWN_ARGS) {
    spawn_substep<4>(d0, d1, d2, a0, a1, a2, a3, Gate::none, Bit::bit2, 0x00698A);
    cycle_charge_return();
}

void reaction_spawn_0068BA(REACTION_SPAWN_ARGS) {
    if (class_check(d0, a0, a1)) {
        charge_bsr_w();
        reaction_spawn_0068BA_bit1(d0, d1, d2, a0, a1, a2, a3);
        charge_bsr_w();
        reaction_spawn_0068BA_bit2(d0, d1, d2, a0, a1, a2, a3);
    }
    cycle_charge_return();
}

void reaction_spawn_0069C8(REACTION_SPAWN_ARGS) {
    if (class_check(d0, a0, a1))
        spawn_substep<2>(d0, d1, d2, a0, a1, a2, a3, Gate::multi, Bit::bit1, 0x006A58);
    cycle_charge_return();
}

void reaction_spawn_006A78(REACTION_SPAWN_ARGS) {
    if (class_check(d0, a0, a1))
        spawn_substep<2>(d0, d1, d2, a0, a1, a2, a3, Gate::solo, Bit::bit1, 0x006B08);
    cycle_charge_return();
}

void reaction_spawn_006B28_solo(REACTION_SPAWN_ARGS) {
    spawn_substep<4>(d0, d1, d2, a0, a1, a2, a3, Gate::solo, Bit::bit1, 0x006C0E);
    cycle_charge_return();
}

void reaction_spawn_006B28_multi(REACTION_SPAWN_ARGS) {
    spawn_substep<4>(d0, d1, d2, a0, a1, a2, a3, Gate::multi, Bit::bit1, 0x006C10);
    cycle_charge_return();
}

void reaction_spawn_006B28(REACTION_SPAWN_ARGS) {
    if (class_check(d0, a0, a1)) {
        charge_bsr_w();
        reaction_spawn_006B28_solo(d0, d1, d2, a0, a1, a2, a3);
        charge_bsr_w();
        reaction_spawn_006B28_multi(d0, d1, d2, a0, a1, a2, a3);
    }
    cycle_charge_return();
}

void reaction_spawn_006C4E_solo(REACTION_SPAWN_ARGS) {
    spawn_substep<8>(d0, d1, d2, a0, a1, a2, a3, Gate::solo, Bit::bit1, 0x006D84);
    cycle_charge_return();
}

void reaction_spawn_006C4E_multi_bit1(REACTION_SPAWN_ARGS) {
    spawn_substep<8>(d0, d1, d2, a0, a1, a2, a3, Gate::multi, Bit::bit1, 0x006D88);
    cycle_charge_return();
}

void reaction_spawn_006C4E_multi_bit2(REACTION_SPAWN_ARGS) {
    spawn_substep<8>(d0, d1, d2, a0, a1, a2, a3, Gate::multi, Bit::bit2, 0x006D8A);
    cycle_charge_return();
}

void reaction_spawn_006C4E(REACTION_SPAWN_ARGS) {
    if (class_check(d0, a0, a1)) {
        charge_bsr_w();
        reaction_spawn_006C4E_solo(d0, d1, d2, a0, a1, a2, a3);
        charge_bsr_w();
        reaction_spawn_006C4E_multi_bit1(d0, d1, d2, a0, a1, a2, a3);
        charge_bsr_w();
        reaction_spawn_006C4E_multi_bit2(d0, d1, d2, a0, a1, a2, a3);
    }
    cycle_charge_return();
}

void reaction_spawn_006E84(REACTION_SPAWN_ARGS) {
    spawn_substep<2>(d0, d1, d2, a0, a1, a2, a3, Gate::none, Bit::none, 0x006EDC);
    cycle_charge_return();
}

void reaction_spawn_006EFC_solo(REACTION_SPAWN_ARGS) {
    if (class_check(d0, a0, a1))
        spawn_substep<4>(d0, d1, d2, a0, a1, a2, a3, Gate::solo, Bit::bit1, 0x006FCE);
    cycle_charge_return();
}

void reaction_spawn_006EFC_multi(REACTION_SPAWN_ARGS) {
    spawn_substep<4>(d0, d1, d2, a0, a1, a2, a3, Gate::multi, Bit::none, 0x006FD0);
    cycle_charge_return();
}

void reaction_spawn_00700E(REACTION_SPAWN_ARGS) {
    spawn_substep<2, 0x0F>(d0, d1, d2, a0, a1, a2, a3, Gate::none, Bit::bit1, 0x00707E, true);
    cycle_charge_return();
}

// The nine reaction routines.

namespace {
void reaction_spawn_006EFC(REACTION_SPAWN_ARGS) {
    charge_bsr_w();
    reaction_spawn_006EFC_solo(d0, d1, d2, a0, a1, a2, a3);
    charge_bsr_w();
    reaction_spawn_006EFC_multi(d0, d1, d2, a0, a1, a2, a3);
    cycle_charge_return();
}
} // namespace

// 0x006816: a parent reaction: the piece hit counted and scored, then its spawn step
void piece_reaction_006816(PIECE_REACTION_ARGS) {
    piece_reaction(reaction_spawn_006816, false, d0, d1, d2, d3, a0, a1, a2, a3);
}
// 0x0068BA: a parent reaction: the piece hit counted and scored, then its spawn step
void piece_reaction_0068BA(PIECE_REACTION_ARGS) {
    piece_reaction(reaction_spawn_0068BA, false, d0, d1, d2, d3, a0, a1, a2, a3);
}
// 0x0069C8: a parent reaction: the piece hit counted and scored, then its spawn step
void piece_reaction_0069C8(PIECE_REACTION_ARGS) {
    piece_reaction(reaction_spawn_0069C8, false, d0, d1, d2, d3, a0, a1, a2, a3);
}
// 0x006A78: a parent reaction: the piece hit counted and scored, then its spawn step
void piece_reaction_006A78(PIECE_REACTION_ARGS) {
    piece_reaction(reaction_spawn_006A78, false, d0, d1, d2, d3, a0, a1, a2, a3);
}
// 0x006B28: a parent reaction: the piece hit counted and scored, then its spawn step
void piece_reaction_006B28(PIECE_REACTION_ARGS) {
    piece_reaction(reaction_spawn_006B28, false, d0, d1, d2, d3, a0, a1, a2, a3);
}
// 0x006C4E: a parent reaction: the piece hit counted and scored, then its spawn step
void piece_reaction_006C4E(PIECE_REACTION_ARGS) {
    piece_reaction(reaction_spawn_006C4E, false, d0, d1, d2, d3, a0, a1, a2, a3);
}
// 0x006E84: a parent reaction: the piece hit counted and scored, then its spawn step
void piece_reaction_006E84(PIECE_REACTION_ARGS) {
    piece_reaction(reaction_spawn_006E84, false, d0, d1, d2, d3, a0, a1, a2, a3);
}
// 0x006EFC: a parent reaction: the piece hit counted and scored, then its spawn step
void piece_reaction_006EFC(PIECE_REACTION_ARGS) {
    piece_reaction(reaction_spawn_006EFC, false, d0, d1, d2, d3, a0, a1, a2, a3);
}
// 0x00700E: a parent reaction: the piece hit counted and scored, then its spawn step
void piece_reaction_00700E(PIECE_REACTION_ARGS) {
    piece_reaction(reaction_spawn_00700E, true, d0, d1, d2, d3, a0, a1, a2, a3);
}
