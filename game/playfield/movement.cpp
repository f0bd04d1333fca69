// The object movement passes: velocity added to position, after a look-ahead probe of the
// collision grid for objects that ask for it.
#include <initializer_list>

#include "game/playfield/local.h"
#include "game/playfield/playfield.h"

namespace {

// What pass does with the word a grid probe leaves in result: which of its bits hold the object
// still, and when the word is stored in the slot's mode_word. The rule also picks the probe, since
// group_0 alone looks ahead without the slot's step offsets.
enum class Rule { pool, group_0, group_2, group_5 };

// Works as a word-sized AND, so the upper half survives: 0x00120035 becomes 0x00120005.
uint32_t low_nibble_only(uint32_t result) {
    return (result & 0xFFFF0000u) | (result & 0xF);
}

// The ring offset is sign-extended, so an offset of 0x8000 or more puts ring_base below 0xFFC000;
// 0xFFF0 gives 0xFFBFF0. The two origins are zero-extended.
void read_grid_position(uint32_t& origin_x, uint32_t& origin_y, uint32_t& ring_base) {
    ring_base = 0xFFC000 + sign_extend16(ram_read16(grid::grid_ring_offset));
    origin_x = ram_read16(grid::grid_origin_x);
    origin_y = ram_read16(grid::grid_origin_y);
    // lea ring,a4; move.w grid_ring_offset,d0; adda.w d0,a4; move.w grid_origin_x,dn;
    // move.w grid_origin_y,dn
    cycle_charge_plain(12 + 16 + 8 + 16 + 16);
}

// Walks consecutive slots from s. The counter is the number of slots less one, so 0 still handles
// one slot. result is shared by the whole walk and handed back to the caller, so it leaves holding
// what the last probed object put there.
void pass(Rule rule, uint32_t origin_x, uint32_t origin_y, uint32_t counter, uint32_t ring_base,
          uint32_t s, uint32_t& result) {
    do {
        cycle_charge_plain(8); // tst.w (a0)
        // A zero handler_id marks a slot to skip. The continue still evaluates the loop condition,
        // so a skipped slot uses up one count, and s has to be advanced here first.
        if (beq_s(slot_read16(s, slot::handler_id) == 0)) {
            s += object_slot_size;
            cycle_charge_plain(8); // lea $60(a0),a0
            continue;
        }
        cycle_charge_plain(16); // btst #6,$24(a0)
        // Objects without the probe flag move unconditionally and leave both result and their
        // mode_word alone.
        if (!bne_s((slot_read8(s, slot::flags) & slot_flag::probe_grid) != 0)) {
            charge_bsr_w();
            apply_velocity(s);
            s += object_slot_size;
            cycle_charge_plain(8); // lea $60(a0),a0
            continue;
        }
        charge_bsr_w();
        if (rule == Rule::group_0)
            move_object_probe_centre(origin_x, origin_y, s, ring_base, result);
        else
            move_object_probe_grid(origin_x, origin_y, s, ring_base, result);
        uint16_t word = uint16_t(result);
        switch (rule) {
        case Rule::pool:
            slot_write16(s, slot::mode_word, word);
            cycle_charge_plain(12 + 4 + 8); // move.w d0,$1E(a0); move.w d0,d1; andi.w #$F,d1
            // Any bit in the low nibble keeps the object where it is. For example, 0x0030 is
            // stored and the object moves, while 0x0013 is stored and it stays, with result's low
            // word cut to 3.
            if (!bne_s((word & 0xF) != 0)) { // bne.s past the call
                charge_bsr_w();
                apply_velocity(s);
            }
            result = low_nibble_only(result);
            cycle_charge_plain(8); // andi.w #$F,d0
            break;
        case Rule::group_0:
            cycle_charge_plain(10); // btst #5,d0
            // Bit 5 decides only whether the word is stored; this group moves whatever the probe
            // reported.
            if (!beq_s((word & 0x20) == 0)) {
                slot_write16(s, slot::mode_word, word);
                cycle_charge_plain(12); // move.w d0,$1E(a0)
            }
            charge_bsr_w();
            apply_velocity(s);
            break;
        case Rule::group_2:
            cycle_charge_plain(10); // btst #7,d0
            // Bit 7 stores the word and cancels the move. Otherwise the object moves and its
            // mode_word keeps its earlier value.
            if (!beq_s(rt::btst_flag(word & 0x80))) {
                slot_write16(s, slot::mode_word, word);
                cycle_charge_plain(12); // move.w d0,$1E(a0)
                charge_bra();
            } else {
                charge_bsr_w();
                apply_velocity(s);
            }
            break;
        case Rule::group_5:
            slot_write16(s, slot::mode_word, word);
            cycle_charge_plain(12 + 10); // move.w d0,$1E(a0); btst #4,d0
            // Bit 4 is tested before the low nibble and overrides it: 0x0013 moves the object
            // here, though the same word would stop it under the pool rule. This path also leaves
            // result unmasked.
            if (!beq_s((word & 0x10) == 0)) {
                charge_bsr_w();
                apply_velocity(s);
                // The count's low word goes through RAM around apply_zone_surface, so a write to
                // that word during the call would change how many slots remain. The velocity is
                // added first, so the call sees the new position.
                ram_write16(move_pass_counter_save, uint16_t(counter));
                cycle_charge_plain(16); // move.w d7,move_pass_counter_save
                charge_bsr_w();
                apply_zone_surface(s);
                counter = (counter & 0xFFFF0000u) | ram_read16(move_pass_counter_save);
                cycle_charge_plain(16); // move.w move_pass_counter_save,d7
                // Origins and ring base are read again after the call, so the following slots are
                // probed against the current grid position. The parameters are by value, so the
                // refresh ends with this pass.
                read_grid_position(origin_x, origin_y, ring_base);
                charge_bra();
            } else {
                cycle_charge_plain(4 + 8); // move.w d0,d1; andi.w #$F,d1
                if (!bne_s((word & 0xF) != 0)) { // bne.s past the call
                    charge_bsr_w();
                    apply_velocity(s);
                }
                result = low_nibble_only(result);
                cycle_charge_plain(8); // andi.w #$F,d0
            }
            break;
        }
        s += object_slot_size;
        cycle_charge_plain(8); // lea $60(a0),a0
    } while (charge_dbcc(counter));
    cycle_charge_return();
}

// Looks at where the object would be after one step, without moving it when that point lies inside
// the window; the caller then decides from result.
void probe(bool offsets, uint32_t origin_x, uint32_t origin_y, uint32_t s, uint32_t ring_base,
           uint32_t& result) {
    // Full 16.16 sums, so a fraction can carry into the whole part: 0x0010C000 plus 0x00008000
    // gives whole 0x0011.
    uint32_t nx = m68k_read32(s + slot::x) + m68k_read32(s + slot::vel_x);
    uint32_t ny = m68k_read32(s + slot::y) + m68k_read32(s + slot::vel_y);
    // move.l 8(a0),d2; add.l $28(a0),d2; swap d2 (and the same for y into d3)
    cycle_charge_plain(2 * (16 + 18 + 4));
    uint16_t px = uint16_t(playfield_steps::whole(nx) - origin_x);
    uint16_t py = uint16_t(playfield_steps::whole(ny) - origin_y);
    if (offsets) {
        // The offsets are signed bytes, x first and y second, so 0xF8 shifts the probed point by
        // -8.
        px = uint16_t(px + sign_extend8(m68k_read8(s + slot::step_xy)));
        py = uint16_t(py + sign_extend8(m68k_read8(s + slot::step_xy + 1)));
        // move.b $1C(a0),d4; ext.w d4; add.w d4,d2 (and the same with $1D(a0) for y)
        cycle_charge_plain(2 * (12 + 4 + 4));
    }
    cycle_charge_plain(4 + 4); // sub.w dn,dn; sub.w dn,dn
    cycle_charge_plain(8);     // cmpi.w #512,dn (x)
    // One unsigned compare covers both edges, because a point left of the origin wraps: 0x00FF -
    // 0x0100 is 0xFFFF, well above 511. The y compare, and its cycles, are skipped once x fails.
    bool outside = bcc_s(rt::cmp_w(px, 512)); // bcc.s
    if (!outside) {
        cycle_charge_plain(8); // cmpi.w #512,dn (y)
        outside = bcc_s(rt::cmp_w(py, 512)); // bcc.s
    }
    // Outside the 512 by 512 window no cell is read: the velocity is added here and result keeps
    // its incoming value.
    if (outside) {
        charge_bsr_w();
        apply_velocity(s);
        cycle_charge_return();
        return;
    }
    charge_bsr_w();
    grid_probe_cell(px, py, origin_x, origin_y, s, ring_base, result);
    cycle_charge_return();
}

} // namespace

// Handles groups 0, 3 and 1 in that order, passing one result through all three.
void move_objects_a(uint32_t& result) {
    uint32_t origin_x, origin_y, ring_base;
    read_grid_position(origin_x, origin_y, ring_base);
    charge_bsr_w();
    move_group_0_objects(origin_x, origin_y, ring_base, result);
    cycle_charge_plain(12 + 4); // lea group,a0; moveq #count,d7
    charge_bsr_w();
    move_object_pool(origin_x, origin_y, object_groups[3].count - 1, ring_base,
                     object_groups[3].first, result);
    cycle_charge_plain(12 + 4); // lea group,a0; moveq #count,d7
    charge_bsr_w();
    move_object_pool(origin_x, origin_y, object_groups[1].count - 1, ring_base,
                     object_groups[1].first, result);
    cycle_charge_return();
}

// Handles groups 2, 4, 5, 6, 8 and 9 in that order. The origins and ring base read at the start
// serve every call.
void move_objects_b(uint32_t& result) {
    uint32_t origin_x, origin_y, ring_base;
    read_grid_position(origin_x, origin_y, ring_base);
    charge_bsr_w();
    move_group_2_objects(origin_x, origin_y, ring_base, result);
    cycle_charge_plain(12 + 4); // lea group,a0; moveq #count,d7
    charge_bsr_w();
    move_object_pool(origin_x, origin_y, object_groups[4].count - 1, ring_base,
                     object_groups[4].first, result);
    charge_bsr_w();
    move_group_5_objects(origin_x, origin_y, ring_base, result);
    for (int g : {6, 8, 9}) {
        cycle_charge_plain(12 + 4); // lea group,a0; moveq #count,d7
        charge_bsr_w();
        move_object_pool(origin_x, origin_y, object_groups[g].count - 1, ring_base,
                         object_groups[g].first, result);
    }
    cycle_charge_return();
}

void move_object_pool(uint32_t origin_x, uint32_t origin_y, uint32_t count_less_one,
                      uint32_t ring_base, uint32_t first_slot, uint32_t& result) {
    pass(Rule::pool, origin_x, origin_y, count_less_one, ring_base, first_slot, result);
}

void move_group_0_objects(uint32_t origin_x, uint32_t origin_y, uint32_t ring_base,
                          uint32_t& result) {
    cycle_charge_plain(12 + 4); // lea group,a0; moveq #count,d7
    pass(Rule::group_0, origin_x, origin_y, object_groups[0].count - 1, ring_base,
         object_groups[0].first, result);
}

void move_group_2_objects(uint32_t origin_x, uint32_t origin_y, uint32_t ring_base,
                          uint32_t& result) {
    cycle_charge_plain(12 + 4); // lea group,a0; moveq #count,d7
    pass(Rule::group_2, origin_x, origin_y, object_groups[2].count - 1, ring_base,
         object_groups[2].first, result);
}

void move_group_5_objects(uint32_t origin_x, uint32_t origin_y, uint32_t ring_base,
                          uint32_t& result) {
    cycle_charge_plain(12 + 4); // lea group,a0; moveq #count,d7
    pass(Rule::group_5, origin_x, origin_y, object_groups[5].count - 1, ring_base,
         object_groups[5].first, result);
}

// Adds both velocities as whole longs with no bounds check. Negative speeds work by wraparound:
// 0x00100000 plus 0xFFFF8000 gives 0x000F8000, half a unit back.
void apply_velocity(uint32_t s) {
    m68k_write32(s + slot::x, m68k_read32(s + slot::x) + m68k_read32(s + slot::vel_x));
    cycle_charge_plain(16 + 24); // move.l $28(a0),d0; add.l d0,8(a0)
    m68k_write32(s + slot::y, m68k_read32(s + slot::y) + m68k_read32(s + slot::vel_y));
    cycle_charge_plain(16 + 24); // move.l $2C(a0),d0; add.l d0,$C(a0)
    cycle_charge_return();
}

// Probes the point shifted by the slot's step_xy bytes.
void move_object_probe_grid(uint32_t origin_x, uint32_t origin_y, uint32_t s, uint32_t ring_base,
                            uint32_t& result) {
    probe(true, origin_x, origin_y, s, ring_base, result);
}

// Probes the object's own next position, with step_xy ignored.
void move_object_probe_centre(uint32_t origin_x, uint32_t origin_y, uint32_t s, uint32_t ring_base,
                              uint32_t& result) {
    probe(false, origin_x, origin_y, s, ring_base, result);
}
