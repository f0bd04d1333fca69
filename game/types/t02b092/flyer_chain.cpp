// The bouncing chain of the homing flyer: a segment launches, flies with the grid probe on,
// and at a wall stops, works out the reflected direction and spawns the next segment.
#include "game/objects/objects.h"
#include "game/types/t02b092/flyer_local.h"

using namespace rt;
using namespace homing_flyer;

namespace {

constexpr uint32_t launch_lists = 0x02B3E4;  // ROM longs by sector
constexpr uint32_t flight_sprites = 0x02B434; // ROM words by sector
constexpr uint32_t bounce_nudges = 0x02B4EE;  // ROM word pairs by sector
constexpr uint32_t end_lists = 0x02B534;      // ROM longs by sector
constexpr uint32_t stop_sprites = 0x02B584;   // ROM words by sector
constexpr uint32_t segment_record = 0x3DE0;

constexpr uint32_t wall = 0x1F;      // byte: low byte of the probe result
constexpr uint32_t reflected = 0x30; // byte
constexpr uint32_t side = 0x33;      // byte: bit 6 picks the side of the turn
constexpr uint32_t to_spawn = 0x40;  // word: segments still to spawn

// The heading's sector ((heading + 0x10) >> 5) & 7, times 2 (shift 1) or 4 (shift 2), in d0:
// moveq #0,d0; move.b $25(a0),d0; addi.b #$10,d0; lsr.b #5,d0; lsl.w #n,d0.
template <uint32_t Shift> uint32_t sector_offset(M68kRegs& r) {
    static_assert(Shift == 1 || Shift == 2);
    uint32_t s = (uint8_t(object_read8(r.a[0], slot::heading) + 0x10) >> 5) & 7;
    r.d[0] = s << Shift;
    charge(4 + 12 + 8 + 16); // moveq #0,d0; move.b $25(a0),d0; addi.b #$10,d0; lsr.b #5,d0
    if constexpr (Shift == 1) charge(8); // lsl.w #1,d0
    else charge(10);                     // lsl.w #2,d0
    return r.d[0];
}

// The sector's list of a long table: lea table,a1; movea.l (a1,d0.w),a1.
uint32_t sector_list(M68kRegs& r, uint32_t table) {
    uint32_t o = sector_offset<2>(r);
    charge(12 + 18); // lea table,a1; movea.l (a1,d0.w),a1
    return data32(table + o);
}

// sprite_code := the sector's word of a table; flash_code := 0.
void sector_sprite(M68kRegs& r, uint32_t table) {
    uint32_t o = sector_offset<1>(r);
    r.a[1] = table;
    object_write16(r.a[0], slot::sprite_code, data16(table + o));
    object_write16(r.a[0], slot::flash_code, 0);
    charge(12 + 22 + 16); // lea table,a1; move.w (a1,d0.w),$26(a0); clr.w $22(a0)
}

// 0x02B36C: launch animation, then the flight velocity and probe offsets.
void flyer_chain_launch(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    object_write8(a0, slot::flags, uint8_t(object_read8(a0, slot::flags) | 0x60));
    charge(20); // ori.b #$60,$24(a0)
    uint32_t list = sector_list(r, launch_lists);
    if (bne_s(animate(r, list, 1))) { // bne.s done: Z clear, the list goes on
        cycle_charge_return();
        return;
    }
    sector_sprite(r, flight_sprites);
    load_heading(r);
    set_velocity(r, 0x68, false);
    load_heading(r);
    set_probe_offsets(r, 0x88, false);
    next_state(a0);
    cycle_charge_return();
}

// 0x02B35A: chain entry, running on into the launch in the same frame.
void flyer_chain_entry(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    object_write8(a0, slot::heading, object_read8(a0, slot::reaction_armed));
    object_write16(a0, to_spawn, 1);
    charge(20 + 16); // move.b $51(a0),$25(a0); move.w #1,$40(a0)
    next_state(a0);
    flyer_chain_launch(r);
}

// 0x02B444: the bounce at a wall.
void flyer_chain_bounce(M68kRegs& r) {
    uint32_t a0 = r.a[0];
    uint8_t kind = object_read8(a0, wall);
    r.d[2] = set_low_byte(r.d[2], kind);
    charge(12); // move.b $1F(a0),d2
    if (beq_s(kind == 0)) { // beq.s done
        cycle_charge_return();
        return;
    }
    load_heading(r);
    uint32_t x = 0;
    charge_jsr_abs_l();
    quantise_heading_value(r.d[0], r.d[1], r.d[2], r.a[1], x);
    uint8_t out = uint8_t(uint8_t(r.d[1] + 0x10) & 0xE0);
    r.d[1] = set_low_byte(r.d[1], out);
    object_write8(a0, reflected, out);
    charge(8 + 8 + 12); // addi.b #$10,d1; andi.b #$E0,d1; move.b d1,$30(a0)
    uint8_t back = uint8_t(out - 0x80);
    r.d[0] = set_low_byte(r.d[0], back);
    charge(4 + 8 + 12); // move.b d1,d0; subi.b #$80,d0; cmp.b $25(a0),d0
    if (!bne_s(back != object_read8(a0, slot::heading))) {
        const ZFlag side_bit = rt::btst_flag(object_read8(a0, side) & 0x40);
        charge(16); // btst #6,$33(a0)
        const bool minus = bne_s(side_bit);
        uint8_t turn = minus ? 0xE0 : 0x20;
        object_write8(a0, reflected, uint8_t(object_read8(a0, reflected) + turn));
        charge(20); // addi.b #turn,$30(a0)
        if (!minus) charge_bra();
    }
    // Nudge the segment by its sector's offsets.
    uint32_t o = sector_offset<2>(r);
    r.a[1] = bounce_nudges;
    uint16_t nx = data16(bounce_nudges + o), ny = data16(bounce_nudges + o + 2);
    object_write16(a0, slot::x, uint16_t(object_read16(a0, slot::x) + nx));
    object_write16(a0, slot::y, uint16_t(object_read16(a0, slot::y) + ny));
    r.d[1] = set_low_word(r.d[1], ny);
    // lea bounce_nudges,a1; move.w (a1,d0.w),d1; add.w d1,8(a0); move.w 2(a1,d0.w),d1;
    // add.w d1,$C(a0)
    charge(12 + 14 + 16 + 14 + 16);
    if (!count_wrapped(a0, to_spawn)) {
        uint32_t z = 0;
        r.d[0] = set_low_word(r.d[0], segment_record);
        charge(8); // move.w #$3DE0,d0
        charge_jsr_abs_l();
        spawn_child_object(r.d[0], r.d[1], a0, r.a[1], r.a[2], r.a[3], z);
        if (!beq_s(rt::z_word(z))) {
            object_write8(r.a[1], slot::heading, object_read8(a0, reflected));
            object_write16(r.a[1], to_spawn, object_read16(a0, to_spawn));
            charge(20 + 20); // move.b $30(a0),$25(a1); move.w $40(a0),$40(a1)
        }
    }
    sector_sprite(r, stop_sprites);
    stop(a0);
    object_write16(a0, slot::anim_timer, 0);
    charge(16); // clr.w $4E(a0)
    next_state(a0);
    cycle_charge_return();
}

// 0x02B50E: the end animation, then free.
void flyer_chain_end(M68kRegs& r) {
    uint32_t list = sector_list(r, end_lists);
    if (!bne_s(animate(r, list, 1))) free_slot(r.a[0]); // bne.s keep
    cycle_charge_return();
}

} // namespace

M68K_ROUTINE(0x02B35A, flyer_chain_entry);
M68K_ROUTINE(0x02B36C, flyer_chain_launch);
M68K_ROUTINE(0x02B444, flyer_chain_bounce);
M68K_ROUTINE(0x02B50E, flyer_chain_end);
