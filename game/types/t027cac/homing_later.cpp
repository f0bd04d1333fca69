// The four later homing handlers: below state 0x100 the shared state and hit routines, the
// draw key and (three types) the side-distance removal; at 0x100 or more a one-frame start that
// places the enemy from a start record, aims it at the nearest player with a probe of the way
// ahead, or faces it along the heading written in the state word.
#include "game/objects/objects.h"
#include "game/objects/runners.h"
#include "game/playfield/playfield.h"
#include "game/types/t027cac/homing_local.h"

using namespace rt;
using namespace homing;

namespace {

enum class Start { record, aimed, facing_only, script_only, facing_and_script, none };

struct LaterType {
    uint32_t records;       // start-record table
    uint16_t aimed_end;     // first state past the aimed starts (0 = up to 0xFFFF)
    uint32_t type_table;    // value of type_table
    uint32_t direction_table;
    uint16_t distance;      // 0: never freed by distance
};

// Start states past the aimed range, by type.
Start heading_start_kind(uint32_t handler, uint16_t s) {
    switch (handler) {
    case 0x063196: return s < 0x400 ? Start::facing_only : Start::script_only;
    case 0x06360A: return Start::facing_and_script;
    case 0x064544: return Start::facing_and_script;
    default: return Start::none;
    }
}

void record_start(M68kRegs& r, uint32_t handler, const LaterType& t, uint16_t s) {
    uint32_t a0 = r.a[0];
    uint32_t rec = t.records + 4u * uint32_t(s - 0x100);
    r.a[1] = rec;
    charge(8 + 10 + 12 + 8); // subi.w #$100,d0; lsl.w #2,d0; lea records,a1; adda.w d0,a1
    set_state(a0, 0xFC);
    uint16_t x = data16(rec), y = data16(rec + 2);
    if (handler == 0x06360A) {
        x = uint16_t(x + object_read16(a0, slot::vel_x));
        y = uint16_t(y + object_read16(a0, slot::vel_y));
        object_write16(a0, slot::vel_x, 0);
        object_write16(a0, slot::vel_y, 0);
        // add.w $28(a0),d0; add.w $2C(a0),d1; clr.w $28(a0); clr.w $2C(a0)
        charge(12 + 12 + 16 + 16);
    }
    object_write16(a0, slot::x, x);
    object_write16(a0, slot::y, y);
    object_write16(a0, slot::sprite_code, data16(rec + 4));
    object_write16(a0, type_flags, data16(rec + 6));
    object_write32(a0, type_table, data32(rec + 8));
    object_write32(a0, path_script, data32(rec + 12));
    // move.w (a1)+,$08(a0); move.w (a1)+,$0C(a0); move.w (a1)+,$26(a0); move.w (a1)+,$4C(a0);
    // move.l (a1)+,$34(a0); move.l (a1)+,$38(a0)
    charge(16 + 16 + 16 + 16 + 24 + 24);
    switch (handler) {
    case 0x063196: or8(a0, slot::sprite_attr, 0x20); break;
    case 0x064544:
    case 0x0648FC:
        object_write8(a0, slot::sprite_attr, data8(rec + 7));
        charge(20); // move.b 7(a1),$14(a0)
        charge_jsr_abs_l();
        set_draw_key_max(r.d[7], a0);
        break;
    default: break;
    }
}

template <const LaterType& t> void aimed_start(M68kRegs& r, uint32_t handler) {
    uint32_t a0 = r.a[0];
    find_nearest(r);
    uint32_t p = r.a[1];
    uint16_t px = object_read16(p, slot::x), py = object_read16(p, slot::y);
    charge(12 + 12); // move.w $C(a1),d0; move.w 8(a1),d1
    uint8_t a = angle_from_enemy(r, px, py); // leaves the quadrant flag in d5
    uint8_t h = octant(a);
    r.d[0] = set_low_byte(r.d[0], h);
    object_write8(a0, slot::heading, h);
    charge(8 + 8 + 12); // addi.b #$10,d0; andi.b #$E0,d0; move.b d0,$25(a0)
    object_write32(a0, path_script, t.direction_table + (h >> 3));
    charge(12 + 12 + 8 + 16); // lsr.b #3,d0; lea table,a1; adda.w d0,a1; move.l a1,$38(a0)
    put32(a0, homing::type_table, t.type_table);
    set_state(a0, 0xFC);
    if (handler == 0x064544) {
        put16(a0, type_flags, 0xE0AC);
        put8(a0, slot::sprite_attr, 0xAC);
    } else if (handler == 0x0648FC) {
        or8(a0, slot::sprite_attr, 0x20);
        or8(a0, type_flags, 0x10);
    }
    // The way ahead at six speeds; a point outside the grid window leaves d5 as it was.
    static constexpr uint8_t speeds[6] = {0x60, 0x70, 0x80, 0x90, 0xA0, 0xB0};
    for (uint8_t s : speeds) {
        charge(4); // moveq #speed,d1
        velocity(r, object_read8(a0, slot::heading), s, false);
        uint32_t px32 = object_read32(a0, slot::x) + r.d[2];
        uint32_t py32 = object_read32(a0, slot::y) + r.d[3];
        charge(18 + 4 + 18 + 4); // add.l $08(a0),d2; swap d2; add.l $0C(a0),d3; swap d3
        charge_jsr_abs_l();
        grid_test_at_object(px32 >> 16, py32 >> 16, a0, r.d[5]);
        charge(4); // tst.b d5
        if (!beq_s((r.d[5] & 0xFF) == 0)) {
            free_slot(a0);
            return;
        }
    }
}

template <const LaterType& t>
void heading_start(M68kRegs& r, uint32_t handler, Start kind, uint16_t s) {
    uint32_t a0 = r.a[0];
    put32(a0, homing::type_table, t.type_table);
    uint8_t h = uint8_t(s);
    r.d[0] = set_low_byte(r.d[0], h);
    object_write8(a0, slot::heading, h);
    charge(12); // move.b d0,$25(a0)
    if (kind != Start::script_only) {
        object_write16(a0, slot::sprite_code, facing_frame(a0, h));
        charge(12); // move.w d1,$26(a0)
        or8(a0, slot::flags, 0x60);
    }
    if (kind != Start::facing_only) {
        if (kind != Start::script_only) charge(12); // move.b $25(a0),d0
        object_write32(a0, path_script, t.direction_table + (octant(h) >> 3));
        charge(8 + 8 + 12); // addi.b #$10,d0; andi.w #$E0,d0; lsr.b #3,d0
        charge(12 + 8 + 16); // lea table,a1; adda.w d0,a1; move.l a1,$38(a0)
    }
    if (handler == 0x064544) put16(a0, type_flags, 0xE0AC);
    if (kind == Start::facing_only) set_state(a0, 0x24);
    else set_state(a0, 0x14);
}

template <const LaterType& t> void later_update(M68kRegs& r, uint32_t handler) {
    uint32_t a0 = r.a[object_register];
    uint16_t state = object_read16(a0, slot::state);
    charge(12 + 8); // move.w $20(a0),d0; cmpi.w #$100,d0
    if (bcs_s(state < 0x100)) {
        run_state_routine(r);
        run_hit_routine(r);
        charge_jsr_abs_l();
        set_draw_key_from_y(r.d[6], r.d[7], a0);
        if (t.distance != 0) free_when_beside_view(a0, t.distance);
        cycle_charge_return();
        return;
    }
    uint16_t s = uint16_t(state & 0xFFFC);
    r.d[0] = set_low_word(r.d[0], s);
    charge(8 + 8); // andi.w #$FFFC,d0; cmpi.w #$200,d0; bcc.s
    if (!bcc_s(s >= 0x200)) {
        record_start(r, handler, t, s);
        return cycle_charge_return();
    }
    bool aimed = true; // a type without heading starts has no compare here
    if (t.aimed_end != 0) {
        charge(8); // cmpi.w #aimed_end,d0
        aimed = !bcc_s(s >= t.aimed_end);
    }
    if (aimed) {
        aimed_start<t>(r, handler);
    } else {
        Start kind = heading_start_kind(handler, s);
        if (kind != Start::none) heading_start<t>(r, handler, kind, s);
    }
    cycle_charge_return();
}

constexpr LaterType type_063196 = {0x063222, 0x300, 0x07812A, 0x063330, 0};
constexpr LaterType type_06360A = {0x0636BC, 0x400, 0x07828A, 0x06392A, 192};
constexpr LaterType type_064544 = {0x0645EE, 0x300, 0x07856A, 0x0647C8, 160};
constexpr LaterType type_0648FC = {0x06499A, 0, 0x0786CA, 0x064A2C, 160};

} // namespace

M68K_ROUTINE(0x063196, homing_enemy_063196_update);
M68K_ROUTINE(0x06360A, homing_enemy_06360A_update);
M68K_ROUTINE(0x064544, homing_enemy_064544_update);
M68K_ROUTINE(0x0648FC, homing_enemy_0648FC_update);

// 0x063196: later homing handler with aimed starts below state 0x300 and heading starts after
// them; never freed by distance
void homing_enemy_063196_update(M68kRegs& r) { later_update<type_063196>(r, 0x063196); }
// 0x06360A: later homing handler whose record starts add the velocity words to the position;
// aimed starts below 0x400, freed 192 pixels or more beside the view centre
void homing_enemy_06360A_update(M68kRegs& r) { later_update<type_06360A>(r, 0x06360A); }
// 0x064544: later homing handler with type flags 0xE0AC on aimed and heading starts; freed 160
// pixels or more beside the view centre
void homing_enemy_064544_update(M68kRegs& r) { later_update<type_064544>(r, 0x064544); }
// 0x0648FC: later homing handler with record and aimed starts only; freed 160 pixels or more
// beside the view centre
void homing_enemy_0648FC_update(M68kRegs& r) { later_update<type_0648FC>(r, 0x0648FC); }
