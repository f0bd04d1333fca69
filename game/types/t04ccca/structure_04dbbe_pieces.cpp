// The blocks of the structure 0x04DBBE from their set-up on: the hit routines (while drawn, a
// fall loads list 3 of the block's colour group, clears its mask bit and reports to the
// parent), the destroyed routines (on the second call list 2 and out of the collision grid; a
// piece hides and frees itself, the parent waits with sprite code 0 in its end state) and the
// parents' end routines that free the parent once no block stands and drop a follow-up object.
#include <utility>

#include "game/types/t04ccca/local.h"

using namespace t04ccca_steps;

namespace {

enum class Bank { none, hi, lo };

struct HitStep {
    uint8_t bit;     // 0: the parent's own block; 1, 2: a piece's bit in the parent's mask
    Imm16 group;     // list 3 of the block's colour group
    Bank bank;
};

constexpr HitStep hit_steps[] = {
    {0, 0xC000, Bank::hi}, {1, 0xC005, Bank::hi}, {2, 0xC00A, Bank::hi}, // 0x04E39E-0x04E3EE
    {0, 0xC010, Bank::hi}, {1, 0xC015, Bank::hi}, {2, 0xC01A, Bank::hi}, // 0x04E4A4-0x04E4F4
    {0, 0xC04A, Bank::hi}, {1, 0xC050, Bank::hi}, {2, 0xC055, Bank::hi}, // 0x04E5AA-0x04E5FA
    {0, 0xC065, Bank::hi}, {1, 0xC060, Bank::hi}, {2, 0xC05A, Bank::hi}, // 0x04E6B4-0x04E704
    {0, 0xC0A0, Bank::hi}, {1, 0xC09A, Bank::hi}, {2, 0xC095, Bank::hi}, // 0x04E7BE-0x04E80E
    {0, 0xC13A, Bank::lo}, {1, 0xC134, Bank::lo},                        // 0x04E8C8, 0x04E8EE
};

void apply(M68kRegs& r, Bank bank, Imm16 group) {
    if (bank == Bank::hi) group_hi(r, group);
    else if (bank == Bank::lo) group_lo(r, group);
}

template <size_t I> void structure_04DBBE_piece_hit_step(M68kRegs& r) {
    const HitStep& s = hit_steps[I];
    uint32_t a0 = r.a[0];
    if (beq_s(test_bits(a0, slot::flags, slot_flag::drawn)))
        return cycle_charge_return();
    if (!structure_04DBBE_take_hit(r)) return cycle_charge_return();
    apply(r, s.bank, s.group);
    uint32_t parent = a0;
    if (s.bit != 0) {
        parent = get32(a0, slot::link); // movea.l $40(a0),a1
        r.a[1] = parent;
    }
    clear_bits(parent, live_block_mask, uint8_t(1u << s.bit));
    notify_hit(r);
    cycle_charge_return();
}

constexpr uint16_t type_footprint = 0; // grid_remove_object in place of a fixed footprint id
constexpr uint16_t slot_freed = 0;     // a piece: no end state, the slot is freed

struct RemoveStep {
    uint16_t group; // list 2 of the block's colour group; 0: no colours
    Bank bank;
    Imm16 footprint; // a fixed id, or type_footprint
    uint16_t end_state; // the parent's end state, or slot_freed for a piece
};

constexpr RemoveStep remove_steps[] = {
    {0, Bank::none, 0xE0, 0x2C},         {0, Bank::none, 0xE0, slot_freed},        // 0x04DDDC
    {0x8000, Bank::hi, type_footprint, 0x24}, {0x8005, Bank::hi, type_footprint, slot_freed},
    {0x800A, Bank::hi, type_footprint, slot_freed},                                // 0x04E418
    {0x8010, Bank::hi, type_footprint, 0x28}, {0x8015, Bank::hi, type_footprint, slot_freed},
    {0x801A, Bank::hi, type_footprint, slot_freed},                                // 0x04E51E
    {0x804A, Bank::hi, 0xD0, 0x30}, {0x8050, Bank::hi, 0xD0, slot_freed},
    {0x8055, Bank::hi, 0xD0, slot_freed},                                          // 0x04E624
    {0x8065, Bank::hi, 0xC0, 0x34}, {0x8060, Bank::hi, 0xC0, slot_freed},
    {0x805A, Bank::hi, 0xC0, slot_freed},                                          // 0x04E72E
    {0x80A0, Bank::hi, 0xC0, 0x38}, {0x809A, Bank::hi, 0xC0, slot_freed},
    {0x8095, Bank::hi, 0xC0, slot_freed},                                          // 0x04E838
    {0x813A, Bank::lo, 0xE0, 0x3C}, {0x8134, Bank::lo, 0xC0, slot_freed},          // 0x04E918
};

void remove_footprint(M68kRegs& r, Imm16 footprint) {
    if (footprint.value == type_footprint) grid_remove(r.a[0]);
    else footprint_clear(r, r.a[0], footprint);
}

template <size_t I> void structure_04DBBE_piece_remove_step(M68kRegs& r) {
    const RemoveStep& s = remove_steps[I];
    uint32_t a0 = r.a[0];
    if (!count_wrapped(a0, slot::countdown)) return cycle_charge_return();
    apply(r, s.bank, s.group);
    if (s.end_state != slot_freed) {
        put16(a0, slot::sprite_code, 0);
        set_state(a0, s.end_state);
        remove_footprint(r, s.footprint);
    } else {
        remove_footprint(r, s.footprint);
        key_max(r, a0);
        free_slot(a0);
    }
    cycle_charge_return();
}

constexpr uint16_t drop_states[] = {0x60, 0x64, 0x70, 0x78, 0x7C}; // 0x04E478-0x04E89C

template <size_t I> void structure_04DBBE_free_and_drop(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint8_t mask = get8(a0, live_block_mask);
    if (bne_s(mask != 0)) return cycle_charge_return();
    key_max(r, a0);
    free_slot(a0);
    charge(16); // cmpi.b #$FF,$25(a0)
    if (beq_s(object_read8(a0, slot::heading) == 0xFF)) return cycle_charge_return();
    uint32_t a1 = spawn(r, 0x2CF0);
    if (a1 != 0) put16(a1, slot::state, drop_states[I]);
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x04E39E, structure_04DBBE_piece_hit_step<0>);
M68K_ROUTINE(0x04E3C4, structure_04DBBE_piece_hit_step<1>);
M68K_ROUTINE(0x04E3EE, structure_04DBBE_piece_hit_step<2>);
M68K_ROUTINE(0x04E4A4, structure_04DBBE_piece_hit_step<3>);
M68K_ROUTINE(0x04E4CA, structure_04DBBE_piece_hit_step<4>);
M68K_ROUTINE(0x04E4F4, structure_04DBBE_piece_hit_step<5>);
M68K_ROUTINE(0x04E5AA, structure_04DBBE_piece_hit_step<6>);
M68K_ROUTINE(0x04E5D0, structure_04DBBE_piece_hit_step<7>);
M68K_ROUTINE(0x04E5FA, structure_04DBBE_piece_hit_step<8>);
M68K_ROUTINE(0x04E6B4, structure_04DBBE_piece_hit_step<9>);
M68K_ROUTINE(0x04E6DA, structure_04DBBE_piece_hit_step<10>);
M68K_ROUTINE(0x04E704, structure_04DBBE_piece_hit_step<11>);
M68K_ROUTINE(0x04E7BE, structure_04DBBE_piece_hit_step<12>);
M68K_ROUTINE(0x04E7E4, structure_04DBBE_piece_hit_step<13>);
M68K_ROUTINE(0x04E80E, structure_04DBBE_piece_hit_step<14>);
M68K_ROUTINE(0x04E8C8, structure_04DBBE_piece_hit_step<15>);
M68K_ROUTINE(0x04E8EE, structure_04DBBE_piece_hit_step<16>);

M68K_ROUTINE(0x04DDDC, structure_04DBBE_piece_remove_step<0>);
M68K_ROUTINE(0x04DDF8, structure_04DBBE_piece_remove_step<1>);
M68K_ROUTINE(0x04E418, structure_04DBBE_piece_remove_step<2>);
M68K_ROUTINE(0x04E438, structure_04DBBE_piece_remove_step<3>);
M68K_ROUTINE(0x04E458, structure_04DBBE_piece_remove_step<4>);
M68K_ROUTINE(0x04E51E, structure_04DBBE_piece_remove_step<5>);
M68K_ROUTINE(0x04E53E, structure_04DBBE_piece_remove_step<6>);
M68K_ROUTINE(0x04E55E, structure_04DBBE_piece_remove_step<7>);
M68K_ROUTINE(0x04E624, structure_04DBBE_piece_remove_step<8>);
M68K_ROUTINE(0x04E648, structure_04DBBE_piece_remove_step<9>);
M68K_ROUTINE(0x04E668, structure_04DBBE_piece_remove_step<10>);
M68K_ROUTINE(0x04E72E, structure_04DBBE_piece_remove_step<11>);
M68K_ROUTINE(0x04E752, structure_04DBBE_piece_remove_step<12>);
M68K_ROUTINE(0x04E772, structure_04DBBE_piece_remove_step<13>);
M68K_ROUTINE(0x04E838, structure_04DBBE_piece_remove_step<14>);
M68K_ROUTINE(0x04E85C, structure_04DBBE_piece_remove_step<15>);
M68K_ROUTINE(0x04E87C, structure_04DBBE_piece_remove_step<16>);
M68K_ROUTINE(0x04E918, structure_04DBBE_piece_remove_step<17>);
M68K_ROUTINE(0x04E93C, structure_04DBBE_piece_remove_step<18>);

M68K_ROUTINE(0x04E478, structure_04DBBE_free_and_drop<0>);
M68K_ROUTINE(0x04E57E, structure_04DBBE_free_and_drop<1>);
M68K_ROUTINE(0x04E688, structure_04DBBE_free_and_drop<2>);
M68K_ROUTINE(0x04E792, structure_04DBBE_free_and_drop<3>);
M68K_ROUTINE(0x04E89C, structure_04DBBE_free_and_drop<4>);
