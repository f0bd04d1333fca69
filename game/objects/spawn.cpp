// Object spawning: a spawn record names a type, the type names a pool, and the first free slot
// of the pool in the routine's search order is filled from the record, the type and the parent.
#include "game/objects/objects.h"
#include "game/objects/services_local.h"
#include "game/players/players.h"
#include "game/playfield/playfield.h"
#include "game/routine.h"

using rt::charge;
using namespace services;

namespace service_steps {

// The fields of a SpawnRecord (ROM, 16 bytes) and of an ObjectTypeRecord (ROM, 16 bytes) that
// the spawns read.
namespace spawn_field {
constexpr uint32_t type_id = 0x06;         // word: the new object's handler id
constexpr uint32_t sprite_code = 0x08;     // word
constexpr uint32_t param_and_points = 0x0A; // word: spawn_param, hit_points
constexpr uint32_t reaction_bytes = 0x0C;  // word: reaction_select, reaction_armed
constexpr uint32_t initial_state = 0x0E;   // word
} // namespace spawn_field
namespace type_field {
constexpr uint32_t flags_and_heading = 0x00; // word: flags, heading
constexpr uint32_t view_extents = 0x02;      // word: view_extent_x, view_extent_y
constexpr uint32_t attr_and_margin = 0x04;   // word: sprite_attr, cull_margin
constexpr uint32_t pool = 0x06;              // byte
constexpr uint32_t hit_class = 0x07;         // byte
} // namespace type_field

// Finds the spawn record, its type record, the type's pool byte and the pool descriptor.
// Returns the type record address.
uint32_t locate_pool(uint32_t record, uint32_t& a2, uint32_t& a3, bool write_pool_offset) {
    a2 = record & 0xFFFFFF;
    uint16_t type_id = rt::read16(a2 + spawn_field::type_id);
    charge(12 + 10); // move.w 6(a2),d1; lsl.w #2,d1
    uint32_t type = word_indexed(object_type_table, type_id * 4);
    uint8_t pool = rt::data8(type + type_field::pool);
    charge(12 + 8 + 4 + 12); // lea table,a4; adda.w d1,a4; moveq #0,d1; move.b 6(a4),d1
    uint16_t pool_offset = uint16_t(pool * 2);
    charge(4); // add.w d1,d1
    if (write_pool_offset) {
        ram_write16(spawn_pool_offset, pool_offset);
        charge(16); // move.w d1,spawn_pool_offset
    }
    a3 = pool_table + pool_offset;
    charge(12 + 8); // lea pool_table,a3; adda.w d1,a3
    return type;
}

// The slot search: examines count + 1 slots from the start, stepping by +stride or -stride.
// Returns the free slot or 0; d1 ends as the DBF counter.
uint32_t search_pool(uint32_t a3, bool downward, uint32_t& d1) {
    uint16_t count = rt::data16(a3 + 4);
    int16_t stride = int16_t(rt::data16(a3 + 6));
    uint32_t slot = rt::data32(a3 + (downward ? 8 : 0)) & 0xFFFFFF;
    if (downward) {
        charge(12 + 12 + 16); // move.w 4(a3),d1; move.w 6(a3),d2; movea.l 8(a3),a1
        stride = int16_t(-stride);
        charge(4); // neg.w d2
    } else {
        charge(12 + 12 + 12); // move.w 4(a3),d1; move.w 6(a3),d2; movea.l (a3),a1
    }
    d1 = rt::set_low_word(d1, count);
    for (;;) {
        uint16_t id = rt::read16(slot);
        charge(8); // tst.w (a1)
        if (beq_s(id == 0)) return slot; // beq.s found
        slot = (slot + uint32_t(int32_t(stride))) & 0xFFFFFF;
        charge(8); // adda.w d2,a1
        if (!charge_dbcc(d1)) return 0; // dbf d1,search
    }
}

// Fills the new slot from the record, in address order: the record in a2, the type record in
// a4, the parent in a0, the new slot in a1, the position words in d0 and d1 (the callers
// charge their making).
void fill_slot(SpawnForm form, uint32_t slot, uint32_t record, uint32_t type, uint32_t parent,
               uint32_t record_offset, uint16_t x_word, uint16_t y_word) {
    rt::write16(slot + slot::handler_id, rt::read16(record + spawn_field::type_id));
    rt::write32(slot + slot::aux_word, 0);
    charge(16 + 24); // move.w 6(a2),(a1); clr.l 2(a1)
    rt::write8(slot + slot::hit_class, rt::data8(type + type_field::hit_class));
    charge(20); // move.b 7(a4),6(a1)
    if (form == SpawnForm::at_view) {
        rt::write8(slot + slot::owner_players, uint8_t(record_offset));
        charge(12); // move.b d7,7(a1) (the record offset's low byte)
    } else {
        rt::write8(slot + slot::owner_players, rt::read8(parent + slot::owner_players));
        charge(20); // move.b 7(a0),7(a1)
    }
    rt::write16(slot + slot::x, x_word);
    rt::write16(slot + slot::x + 2, 0);
    rt::write16(slot + slot::y, y_word);
    rt::write16(slot + slot::y + 2, 0);
    charge(12 + 16 + 12 + 16); // move.w d0,8(a1); clr.w $A(a1); move.w d1,$C(a1); clr.w $E(a1)
    rt::write16(slot + slot::spawn_param, rt::read16(record + spawn_field::param_and_points));
    charge(20); // move.w $A(a2),$10(a1)
    uint16_t attr = rt::data16(type + type_field::attr_and_margin);
    uint16_t flags = rt::data16(type + type_field::flags_and_heading);
    charge(12); // move.w 4(a4),d0
    if (form != SpawnForm::at_view) {
        attr |= rt::read16(parent + slot::sprite_attr) & 0x6000;
        charge(12 + 8 + 4); // move.w $14(a0),d1; andi.w #$6000,d1; or.w d1,d0
    }
    rt::write16(slot + slot::sprite_attr, attr);
    charge(12); // move.w d0,$14(a1)
    rt::write16(slot + slot::view_extent_x, rt::data16(type + type_field::view_extents));
    charge(20); // move.w 2(a4),$16(a1)
    rt::write32(slot + slot::hit_partner, 0);
    rt::write32(slot + slot::step_xy, 0); // step_xy and mode_word
    charge(24 + 24); // clr.l $18(a1); clr.l $1C(a1)
    rt::write16(slot + slot::state, rt::read16(record + spawn_field::initial_state));
    rt::write16(slot + slot::flash_code, 0);
    charge(20 + 16); // move.w $E(a2),$20(a1); clr.w $22(a1)
    charge(8);       // move.w (a4),d0
    if (form != SpawnForm::at_view) {
        flags |= rt::read16(parent + slot::flags) & 0x8000;
        charge(12 + 8 + 4); // move.w $24(a0),d1; andi.w #$8000,d1; or.w d1,d0
    }
    rt::write16(slot + slot::flags, flags);
    charge(12); // move.w d0,$24(a1)
    rt::write16(slot + slot::sprite_code, rt::read16(record + spawn_field::sprite_code));
    charge(20); // move.w 8(a2),$26(a1)
    charge(4);  // moveq #0,d0
    for (uint32_t f = slot::vel_x; f < slot::reaction_select; f += 4) {
        rt::write32(slot + f, 0);
        charge(16); // move.l d0,d16(a1)
    }
    rt::write16(slot + slot::reaction_select, rt::read16(record + spawn_field::reaction_bytes));
    charge(20); // move.w $C(a2),$50(a1)
    rt::write16(slot + slot::last_published, 0); // and +0x53
    rt::write32(slot + slot::notify_event, 0); // +0x54 to +0x57
    charge(12 + 16); // move.w d0,$52(a1); move.l d0,$54(a1)
}

} // namespace service_steps

namespace {

using service_steps::SpawnForm;
using service_steps::fill_slot;
using service_steps::locate_pool;
using service_steps::search_pool;

// The four spawn routines.
void spawn(SpawnForm form, uint32_t& d0, uint32_t& d1, uint32_t extra_x, uint32_t extra_y,
           uint32_t parent, uint32_t& a1, uint32_t& a2, uint32_t& a3, uint32_t& z) {
    bool signed_offset = form == SpawnForm::child || form == SpawnForm::child_offset;
    uint32_t offset = signed_offset ? uint32_t(int32_t(int16_t(d0))) : (d0 & 0xFFFF);
    uint32_t record_offset = d0;
    if (signed_offset)
        charge(12 + 8); // lea spawn_record_table,a2; adda.w d0,a2
    else // the offset unsigned:
        // lea spawn_record_table,a2; moveq #0,d7; move.w d0,d7; adda.l d7,a2
        charge(12 + 4 + 4 + 8);
    uint32_t type = locate_pool(spawn_record_table + offset, a2, a3, true);
    bool downward = form == SpawnForm::child || form == SpawnForm::at_view;
    uint32_t slot = search_pool(a3, downward, d1);
    if (slot == 0) {
        a1 = 0;
        d0 = 0;
        z = 1;
        charge(8 + 4); // suba.l a1,a1; moveq #0,d0
        cycle_charge_return();
        return;
    }
    a1 = slot;
    uint16_t dx = rt::read16(a2 + 2);
    uint16_t dy = rt::read16(a2 + 4);
    uint16_t x_word = 0;
    uint16_t y_word = 0;
    switch (form) {
    case SpawnForm::child:
        x_word = uint16_t(rt::read16(parent + slot::x) + dx);
        y_word = uint16_t(rt::read16(parent + slot::y) + dy);
        // move.w 8(a0),d0; add.w 2(a2),d0; move.w $C(a0),d1; add.w 4(a2),d1
        charge(12 + 12 + 12 + 12);
        break;
    case SpawnForm::child_offset:
        x_word = uint16_t(rt::read16(parent + slot::x) + dx + extra_x);
        y_word = uint16_t(rt::read16(parent + slot::y) + dy + extra_y);
        // move.w 8(a0),d0; add.w 2(a2),d0; add.w d2,d0; move.w $C(a0),d1; add.w 4(a2),d1;
        // add.w d3,d1
        charge(12 + 12 + 4 + 12 + 12 + 4);
        break;
    case SpawnForm::at_point:
        x_word = uint16_t(extra_x);
        y_word = uint16_t(extra_y);
        charge(4 + 4); // move.w d2,d0; move.w d3,d1
        break;
    case SpawnForm::at_view:
        x_word = uint16_t(ram_read16(camera::view_centre_x) + dx);
        y_word = uint16_t(ram_read16(camera::view_centre_y) + dy);
        // move.w view_centre_x,d0; add.w 2(a2),d0; move.w view_centre_y,d1; add.w 4(a2),d1
        charge(16 + 12 + 16 + 12);
        break;
    }
    fill_slot(form, slot, a2, type, parent, record_offset, x_word, y_word);
    charge_bsr_w();
    finish_spawn(slot);
    d0 = 0xFFFFFFFF;
    z = 0;
    charge(4); // moveq #-1,d0
    cycle_charge_return();
}

} // namespace

void spawn_child_object(uint32_t& d0, uint32_t& d1, uint32_t a0, uint32_t& a1, uint32_t& a2,
                        uint32_t& a3, uint32_t& z) {
    spawn(SpawnForm::child, d0, d1, 0, 0, a0, a1, a2, a3, z);
}

void spawn_child_object_offset(uint32_t& d0, uint32_t& d1, uint32_t d2, uint32_t d3, uint32_t a0,
                               uint32_t& a1, uint32_t& a2, uint32_t& a3, uint32_t& z) {
    spawn(SpawnForm::child_offset, d0, d1, d2, d3, a0, a1, a2, a3, z);
}

void spawn_object_at(uint32_t& d0, uint32_t& d1, uint32_t d2, uint32_t d3, uint32_t a0,
                     uint32_t& a1, uint32_t& a2, uint32_t& a3, uint32_t& z) {
    spawn(SpawnForm::at_point, d0, d1, d2, d3, a0, a1, a2, a3, z);
}

void spawn_object_at_view(uint32_t& d0, uint32_t& d1, uint32_t& a1, uint32_t& a2, uint32_t& a3,
                          uint32_t& z) {
    spawn(SpawnForm::at_view, d0, d1, 0, 0, 0, a1, a2, a3, z);
}

void count_free_spawn_slots(uint32_t& d0, uint32_t& a2, uint32_t& a3) {
    uint32_t offset = uint32_t(int32_t(int16_t(d0)));
    charge(12 + 8); // lea spawn_record_table,a2; adda.w d0,a2
    locate_pool(spawn_record_table + offset, a2, a3, false);
    uint16_t count = rt::data16(a3 + 4);
    int16_t stride = int16_t(rt::data16(a3 + 6));
    uint32_t slot = rt::data32(a3) & 0xFFFFFF;
    d0 = 0;
    charge(12 + 12 + 12 + 4); // move.w 4(a3),dn; move.w 6(a3),dn; movea.l (a3),a1; moveq #0,d0
    uint32_t counter = count;
    for (;;) {
        uint16_t id = rt::read16(slot);
        charge(8); // tst.w (a1)
        if (!bne_s(id != 0)) { // bne.s next
            ++d0;
            charge(8); // addq.l #1,d0
        }
        slot = (slot + uint32_t(int32_t(stride))) & 0xFFFFFF;
        charge(8); // adda.w dn,a1
        if (!charge_dbcc(counter)) break;
    }
    cycle_charge_return();
}

void finish_spawn(uint32_t a1) {
    uint16_t serial = uint16_t(ram_read16(spawn_serial) + 1);
    ram_write16(spawn_serial, serial);
    charge(20); // addq.w #1,spawn_serial
    rt::write16(a1 + slot::serial, serial);
    charge(24); // move.w spawn_serial,$5E(a1)
    uint32_t index = ram_read16(spawn_pool_offset) >> 2;
    uint32_t routine = rt::data32(post_spawn_routine_table + index);
    if (routine == 0x000F64 || routine == 0x0015F4) {
        // move.w spawn_pool_offset,d0; lsr.w #2,d0; lea table,a4; movea.l 0(a4,d0.w),a4;
        // jsr (a4)
        charge(16 + 10 + 12 + 18 + 16);
        if (routine == 0x000F64)
            scale_spawn_hit_points(a1);
        else
            cycle_charge_return();
    } else { // no routine there: nothing runs
        // move.w spawn_pool_offset,d0; lsr.w #2,d0; lea table,a4; movea.l 0(a4,d0.w),a4
        charge(16 + 10 + 12 + 18);
    }
    cycle_charge_return();
}

// 0x000F64: the spawned slot (a1) gets its draw key from its y
void scale_spawn_hit_points(uint32_t a1) {
    uint32_t d6 = 0, d7 = 0;
    charge(6); // exg a0,a1
    charge_bsr_w();
    set_draw_key_from_y(d6, d7, a1);
    charge(6); // exg a0,a1
    uint32_t index =
        (ram_read16(players::active_player_count) & 3) * 4;
    uint32_t routine = rt::data32(hit_point_scale_table + index);
    uint32_t map = 0;
    if (routine == 0x000F9C) map = hit_point_map_a;
    else if (routine == 0x000FAE) map = hit_point_map_b;
    if (routine == 0x000F9C || routine == 0x000FAE || routine == 0x0015F4) {
        // move.w active_player_count,d0; andi.w #3,d0; lsl.w #2,d0; lea table,a4;
        // movea.l 0(a4,d0.w),a4; jsr (a4)
        charge(16 + 8 + 10 + 12 + 18 + 16);
        if (map) {
            uint8_t hp = rt::read8(a1 + slot::hit_points);
            rt::write8(a1 + slot::hit_points, rt::data8(map + hp));
            // moveq #0,d0; move.b $11(a1),d0; lea map,a2; move.b 0(a2,d0.w),$11(a1)
            charge(4 + 12 + 12 + 22);
        }
        cycle_charge_return();
    } else { // no routine there: nothing runs
        // move.w active_player_count,d0; andi.w #3,d0; lsl.w #2,d0; lea table,a4;
        // movea.l 0(a4,d0.w),a4
        charge(16 + 8 + 10 + 12 + 18);
    }
    cycle_charge_return();
}

namespace {

// The computed-call form: the spawned slot is in a1.
void scale_spawn_hit_points_thunk(M68kRegs& r) { scale_spawn_hit_points(r.a[1]); }

} // namespace

M68K_ROUTINE(0x000F64, scale_spawn_hit_points_thunk);

namespace {

// jsr spawn_child_object with the record in d0, loaded and charged by the caller: the Z word it
// leaves, set when the pool was full.
uint32_t call_spawn_in_d0(M68kRegs& r, uint16_t record) {
    uint32_t z = 0;
    r.d[0] = rt::set_low_word(r.d[0], record);
    charge_jsr_abs_l();
    spawn_child_object(r.d[0], r.d[1], r.a[0], r.a[1], r.a[2], r.a[3], z);
    return z;
}

// move.w #record,d0 (8) first.
uint32_t call_spawn(M68kRegs& r, rt::Imm16 record) {
    charge(8); // move.w #record,d0
    return call_spawn_in_d0(r, record.value);
}

} // namespace

bool spawn_record(M68kRegs& r, rt::Imm16 record) {
    return !beq_s(rt::z_word(call_spawn(r, record))); // beq.s: Z set when the pool was full
}

uint32_t spawn_record_untested(M68kRegs& r, rt::Imm16 record) {
    // No branch follows the call: the result is the port's own look at a1.
    return call_spawn(r, record) != 0 ? 0 : r.a[1];
}

uint32_t spawn_in_d0_untested(M68kRegs& r, uint16_t record) {
    // No branch follows the call: the result is the port's own look at a1.
    return call_spawn_in_d0(r, record) != 0 ? 0 : r.a[1];
}
