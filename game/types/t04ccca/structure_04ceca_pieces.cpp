// The blocks of the structure 0x04CECA from their set-up on. Standing: hits while drawn; the
// fall loads list 3 of the block's group, clears its mask bit and reports to the parent. In
// the two rebuilding colour sets (0xD5 and 0xC0) the frame after the fall clears the set's bit
// of piece_flags, loads list 2 and leaves the grid; the block then waits for that bit to stand
// up again with two hit points, at most five times (the sixth fall is final); the parent,
// when all four are down, drops an object that its next rise frees again. In the other two
// sets the pieces disappear after their fall.
#include "game/objects/port_guards.h"
#include "game/types/t01b998/t01b998.h"
#include "game/types/t04ccca/local.h"

using namespace t04ccca_steps;

namespace {

constexpr uint32_t dropped = 0x34;     // long, parent: the object of record 0x2CF0
constexpr uint32_t hit_counts = 0x46;  // word, parent: the hit-count bytes of notify_parent_hit
constexpr uint32_t hit_guard = 0x48;   // byte, piece 0 of the rebuilding sets
constexpr uint16_t dropped_record = 0x2CF0;

// A colour set that rises again.
struct RebuildSet {
    uint8_t flag;         // its bit of piece_flags
    Imm16 risen_code;  // sprite code of a risen block
    Imm16 wreck_code;  // sprite code after a final fall
    Imm16 parent_wait; // the parent's state after its fall
    Imm16 parent_risen;
    Imm16 all_down;      // the parent's state when every block is down
    Imm16 dropped_state; // given to the dropped object
};
constexpr RebuildSet set_d5 = {0x02, 0x029E, 0x0FBF, 0xAC, 0x50, 0xD0, 0xC4};
constexpr RebuildSet set_c0 = {0x01, 0x029C, 0x0FBE, 0xA8, 0x40, 0xC0, 0xC0};

struct HitStep {
    uint8_t piece;
    uint8_t group;
    bool guard; // clears +0x48 first
};
constexpr HitStep hit_steps[] = {
    {0, 0xD5, true},  {1, 0xDA, false}, {2, 0xE0, false}, {3, 0xE5, false}, // 0x04CFBC-0x04D03A
    {0, 0xC0, true},  {1, 0xC5, false}, {2, 0xCA, false}, {3, 0xD0, false}, // 0x04D2F2-0x04D370
    {0, 0x35, false}, {1, 0x3A, false}, {2, 0x40, false}, {3, 0x45, false}, // 0x04D90A-0x04D984
    {0, 0x6A, false}, {1, 0x70, false}, {2, 0x75, false}, {3, 0x7A, false}, // 0x04DA42-0x04DADE
};

// The parent of piece `piece` (the object itself for piece 0), in a1 for the others.
uint32_t parent_of(M68kRegs& r, uint8_t piece) {
    if (piece == 0) return r.a[0];
    r.a[1] = get32(r.a[0], slot::link);
    return r.a[1];
}

template <size_t I> void structure_04CECA_piece_hit_step(M68kRegs& r) {
    const HitStep& s = hit_steps[I];
    uint32_t a0 = r.a[0];
    if (beq_s(test_bits(a0, slot::flags, slot_flag::drawn)))
        return cycle_charge_return();
    if (s.guard) put8(a0, hit_guard, 0);
    if (!structure_04CECA_take_hit(r)) return cycle_charge_return();
    group_hi(r, uint16_t(0xC000 | s.group));
    clear_bits(parent_of(r, s.piece), live_block_mask, uint8_t(1u << s.piece));
    notify_hit(r);
    cycle_charge_return();
}

struct Step {
    const RebuildSet* set;
    uint8_t piece;
    Imm16 group;
};
constexpr Step ruin_steps[] = {
    {&set_d5, 0, 0xD5}, {&set_d5, 1, 0xDA}, {&set_d5, 2, 0xE0}, {&set_d5, 3, 0xE5}, // 0x04D064
    {&set_c0, 0, 0xC0}, {&set_c0, 1, 0xC5}, {&set_c0, 2, 0xCA}, {&set_c0, 3, 0xD0}, // 0x04D39A
};

template <size_t I> void structure_04CECA_piece_ruin_step(M68kRegs& r) {
    const Step& s = ruin_steps[I];
    uint32_t a0 = r.a[0];
    ram_write8(structure::piece_flags, uint8_t(ram_read8(structure::piece_flags) & ~s.set->flag));
    charge(24); // bclr #n,piece_flags
    group_hi(r, uint16_t(0x8000 | s.group.value));
    if (s.piece == 0) set_state(a0, s.set->parent_wait);
    else add16(a0, slot::state, 0x40);
    grid_remove(a0);
    if (count_wrapped(a0, slot::aux_word)) { // the final fall
        put16(a0, slot::sprite_code, s.set->wreck_code);
        put16(a0, slot::flash_source, uint16_t(0x4000 | s.group.value));
        set_state(a0, 0x18);
        spawn_offset_untested(r, 0x2740, 0, 32);
    }
    cycle_charge_return();
}

bool signal_set(const RebuildSet& set) {
    charge(20); // btst #n,piece_flags
    return !beq_s((ram_read8(structure::piece_flags) & set.flag) == 0);
}

// The rise of a block: the given state, two hit points, its mask bit, the report, the
// parent's words, the colours and the draw key (`piece`: the step's piece, whose bit is set).
template <const Step* steps, size_t I> void rise(M68kRegs& r, bool by_wait) {
    constexpr const Step& s = steps[I];
    constexpr uint8_t piece = s.piece;
    uint32_t a0 = r.a[0];
    put16(a0, slot::sprite_code, s.set->risen_code);
    if (by_wait) set_state(a0, s.set->parent_risen);
    else add16(a0, slot::state, -0x80);
    put8(a0, slot::hit_points, 2);
    if (piece == 0) {
        put8(a0, slot::heading, 0);
        set_bits(a0, live_block_mask, 0x01);
    } else {
        uint32_t p = get32(a0, slot::link);
        set_bits(p, live_block_mask, uint8_t(1u << piece));
    }
    uint32_t parent = notify(r);
    if (piece != 0) put8(parent, slot::heading, 0);
    put16(parent, hit_counts, 0);
    group_hi(r, group_with_bits<0x4000>(s.group));
    key_from_y(r, a0);
}

constexpr Step wait_steps[] = {{&set_d5, 0, 0xD5}, {&set_c0, 0, 0xC0}}; // 0x04D17C, 0x04D4A2

template <size_t I> void structure_04CECA_parent_wait_step(M68kRegs& r) {
    const Step& s = wait_steps[I];
    uint32_t a0 = r.a[0];
    if (signal_set(*s.set)) {
        rise<wait_steps, I>(r, true);
        return cycle_charge_return();
    }
    uint8_t mask = get8(a0, live_block_mask);
    if (bne_s(mask != 0)) return cycle_charge_return();
    set_state(a0, s.set->all_down);
    uint32_t a1 = spawn(r, dropped_record);
    if (a1 == 0) return cycle_charge_return();
    put_address(a0, dropped, a1);
    charge(16); // cmpi.b #$FF,$25(a0)
    if (!beq_s(object_read8(a0, slot::heading) == 0xFF))
        put16(a1, slot::state, s.set->dropped_state);
    cycle_charge_return();
}

constexpr Step rebuild_steps[] = {
    {&set_d5, 0, 0xD5}, {&set_d5, 1, 0xDA}, {&set_d5, 2, 0xE0}, {&set_d5, 3, 0xE5}, // 0x04D1E8
    {&set_c0, 0, 0xC0}, {&set_c0, 1, 0xC5}, {&set_c0, 2, 0xCA}, {&set_c0, 3, 0xD0}, // 0x04D50E
};

template <size_t I> void structure_04CECA_piece_rebuild_step(M68kRegs& r) {
    const Step& s = rebuild_steps[I];
    uint32_t a0 = r.a[0];
    if (!signal_set(*s.set)) return cycle_charge_return();
    if (s.piece == 0) {
        // The dropped object goes only while its slot still holds that object's type; the
        // stored address is spent either way. Neither charges anything: the board writes
        // through the stored address unchecked and keeps it.
        uint32_t d = get32(a0, dropped); // movea.l $34(a0),a1
        // The port's own guard `port_guards::port_holds_record_type(d, dropped_record)`.
        if (port_guards::port_holds_record_type(d, dropped_record))
            object_write16(d, slot::handler_id, 0);
        charge(12); // clr.w (a1)
        object_write32(a0, dropped, 0); // the port's own clear of the stored address
    }
    rise<rebuild_steps, I>(r, false);
    cycle_charge_return();
}

struct RemoveStep {
    uint8_t piece;
    uint8_t group;
};
constexpr RemoveStep remove_steps[] = {
    {0, 0x35}, {1, 0x3A}, {2, 0x40}, {3, 0x45}, // 0x04D9AE-0x04D9F6
    {1, 0x70}, {2, 0x75}, {3, 0x7A},            // 0x04DB1C-0x04DB5A
};

template <size_t I> void structure_04CECA_piece_remove_step(M68kRegs& r) {
    const RemoveStep& s = remove_steps[I];
    uint32_t a0 = r.a[0];
    group_hi(r, uint16_t(0x8000 | s.group));
    if (s.piece == 0) {
        set_state(a0, 0xA0);
        grid_remove(a0);
    } else {
        grid_remove(a0);
        key_max(r, a0);
        free_slot(a0);
    }
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x04CFBC, structure_04CECA_piece_hit_step<0>);
M68K_ROUTINE(0x04CFE6, structure_04CECA_piece_hit_step<1>);
M68K_ROUTINE(0x04D010, structure_04CECA_piece_hit_step<2>);
M68K_ROUTINE(0x04D03A, structure_04CECA_piece_hit_step<3>);
M68K_ROUTINE(0x04D2F2, structure_04CECA_piece_hit_step<4>);
M68K_ROUTINE(0x04D31C, structure_04CECA_piece_hit_step<5>);
M68K_ROUTINE(0x04D346, structure_04CECA_piece_hit_step<6>);
M68K_ROUTINE(0x04D370, structure_04CECA_piece_hit_step<7>);
M68K_ROUTINE(0x04D90A, structure_04CECA_piece_hit_step<8>);
M68K_ROUTINE(0x04D930, structure_04CECA_piece_hit_step<9>);
M68K_ROUTINE(0x04D95A, structure_04CECA_piece_hit_step<10>);
M68K_ROUTINE(0x04D984, structure_04CECA_piece_hit_step<11>);
M68K_ROUTINE(0x04DA42, structure_04CECA_piece_hit_step<12>);
M68K_ROUTINE(0x04DA74, structure_04CECA_piece_hit_step<13>);
M68K_ROUTINE(0x04DAAA, structure_04CECA_piece_hit_step<14>);
M68K_ROUTINE(0x04DADE, structure_04CECA_piece_hit_step<15>);

M68K_ROUTINE(0x04D064, structure_04CECA_piece_ruin_step<0>);
M68K_ROUTINE(0x04D0A6, structure_04CECA_piece_ruin_step<1>);
M68K_ROUTINE(0x04D0E8, structure_04CECA_piece_ruin_step<2>);
M68K_ROUTINE(0x04D12A, structure_04CECA_piece_ruin_step<3>);
M68K_ROUTINE(0x04D39A, structure_04CECA_piece_ruin_step<4>);
M68K_ROUTINE(0x04D3DC, structure_04CECA_piece_ruin_step<5>);
M68K_ROUTINE(0x04D41E, structure_04CECA_piece_ruin_step<6>);
M68K_ROUTINE(0x04D460, structure_04CECA_piece_ruin_step<7>);

M68K_ROUTINE(0x04D17C, structure_04CECA_parent_wait_step<0>);
M68K_ROUTINE(0x04D4A2, structure_04CECA_parent_wait_step<1>);

M68K_ROUTINE(0x04D1E8, structure_04CECA_piece_rebuild_step<0>);
M68K_ROUTINE(0x04D22C, structure_04CECA_piece_rebuild_step<1>);
M68K_ROUTINE(0x04D26E, structure_04CECA_piece_rebuild_step<2>);
M68K_ROUTINE(0x04D2B0, structure_04CECA_piece_rebuild_step<3>);
M68K_ROUTINE(0x04D50E, structure_04CECA_piece_rebuild_step<4>);
M68K_ROUTINE(0x04D552, structure_04CECA_piece_rebuild_step<5>);
M68K_ROUTINE(0x04D594, structure_04CECA_piece_rebuild_step<6>);
M68K_ROUTINE(0x04D5D6, structure_04CECA_piece_rebuild_step<7>);

M68K_ROUTINE(0x04D9AE, structure_04CECA_piece_remove_step<0>);
M68K_ROUTINE(0x04D9CE, structure_04CECA_piece_remove_step<1>);
M68K_ROUTINE(0x04D9E2, structure_04CECA_piece_remove_step<2>);
M68K_ROUTINE(0x04D9F6, structure_04CECA_piece_remove_step<3>);
M68K_ROUTINE(0x04DB1C, structure_04CECA_piece_remove_step<4>);
M68K_ROUTINE(0x04DB3C, structure_04CECA_piece_remove_step<5>);
M68K_ROUTINE(0x04DB5A, structure_04CECA_piece_remove_step<6>);
